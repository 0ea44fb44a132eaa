// A door's record: building the door from it and writing it back.
#include "objects/GameDoor.h"

#include <cstring>

#include "AreaObjectSupport.h"
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "areas/GameArea.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "objects/GameObjectArray.h"
#include "script/AIScript.h"

namespace {

// Builds a door from its area record and the area's shared point table, and writes it back to a
// record. Construction checks the point ranges, copies the points, registers the door, and only
// then enters it in the area's tiled objects, search bitmap, object list and names. A check that
// fails ends construction early, leaving an object that can still be destroyed. The area keeps a
// pointer to the door's own tiled object, so leaving the area and destruction both withdraw it.
BOOL Fits(DWORD nStart, DWORD nCount, WORD maxPts) {
    // Subtracting from maxPts, rather than adding start and count, keeps a huge start from
    // wrapping round to a small sum. With maxPts 10, start 8 and count 5, 5 is compared with 2 and
    // refused. A count of zero passes whatever its start.
    return nCount == 0 || (nStart <= maxPts && nCount <= maxPts - nStart);
}

// Halfway between entries 0 and 2, at the height of entry 3: {100, 40, 140, 90} gives (120, 90).
POINT AnchorOf(const WORD* pBounds) { return {(pBounds[0] + pBounds[2]) / 2, pBounds[3]}; }

}  // namespace

// The point arrays start as null with zero counts, so the destructor can run after any early
// return below. A zero m_storedWord1 is replaced by its default, which Marshal then writes in
// place of the zero. The highlight time and broadcast counter do not come from the record and are
// not written back.
CGameDoor::CGameDoor(CGameArea* pArea, const CAreaFileDoorObject& cRecord, const CAreaFilePoint* pPoints, WORD maxPts)
    : m_rOpenBounds(AreaObject::BoundsOf(cRecord.m_openBounds)),
      m_rClosedBounds(AreaObject::BoundsOf(cRecord.m_closedBounds)),
      m_cursorType(cRecord.m_cursorType),
      m_dwFlags(cRecord.m_dwFlags),
      m_pOpenPolygon(nullptr),
      m_nOpenPolygon(0),
      m_pClosedPolygon(nullptr),
      m_nClosedPolygon(0),
      m_pOpenSearchSquares(nullptr),
      m_nOpenSearchSquares(0),
      m_pClosedSearchSquares(nullptr),
      m_nClosedSearchSquares(0),
      m_ptUse1{cRecord.m_use1X, cRecord.m_use1Y},
      m_ptUse2{cRecord.m_use2X, cRecord.m_use2Y},
      m_storedWord1(cRecord.m_storedWord1 != 0 ? cRecord.m_storedWord1 : STORED_WORD1_DEFAULT),
      m_storedWord2(cRecord.m_storedWord2),
      m_openSound(cRecord.m_openSound),
      m_closeSound(cRecord.m_closeSound),
      m_trapDetectionDifficulty(cRecord.m_trapDetectionDifficulty),
      m_trapRemovalDifficulty(cRecord.m_trapRemovalDifficulty),
      m_trapped(cRecord.m_trapped),
      m_trapDetected(cRecord.m_trapDetected),
      m_ptTrapLaunchX(cRecord.m_trapLaunchX),
      m_ptTrapLaunchY(cRecord.m_trapLaunchY),
      m_keyType(cRecord.m_keyType),
      m_secretDetectionDifficulty(cRecord.m_secretDetectionDifficulty),
      m_lockDifficulty(cRecord.m_lockDifficulty),
      m_highlightTime(0),
      m_ptOpenPos(AnchorOf(cRecord.m_openBounds)),
      m_ptClosedPos(AnchorOf(cRecord.m_closedBounds)),
      m_statusBroadcastCounter(0) {
    m_objectType = TYPE_DOOR;
    m_sName = AreaObject::NameOf(cRecord.m_name);
    m_tiledDoorName.AssignBytes(cRecord.m_tiledDoorName);
    memcpy(m_trapScriptName, cRecord.m_trapScriptName, sizeof(m_trapScriptName));
    CVntGame* pGame = Game();
    if (pArea == nullptr || pGame == nullptr) return;
    // All four ranges are checked before any is read, because the copies below index pPoints with
    // them unchecked. A null table is accepted only with maxPts 0, and then each count has to be
    // zero as well.
    if (!Fits(cRecord.m_openSelectionPointStart, cRecord.m_openSelectionPointCount, maxPts) ||
        !Fits(cRecord.m_closedSelectionPointStart, cRecord.m_closedSelectionPointCount, maxPts) ||
        !Fits(cRecord.m_openSearchSquaresStart, cRecord.m_openSearchSquaresCount, maxPts) ||
        !Fits(cRecord.m_closedSearchSquaresStart, cRecord.m_closedSearchSquaresCount, maxPts) ||
        (pPoints == nullptr && maxPts != 0)) {
        PlatformLog("Door %s: its points lie beyond the area's vertex table; refused", static_cast<LPCSTR>(m_sName));
        return;
    }
    // Set only once the ranges have passed, so a door refused for its points gets no script here.
    SetScript(0, new CAIScript(CResRef(m_trapScriptName)));
    m_pOpenPolygon = AreaObject::LoadPolygon(pPoints, cRecord.m_openSelectionPointStart,
                                             cRecord.m_openSelectionPointCount, m_nOpenPolygon);
    m_pClosedPolygon = AreaObject::LoadPolygon(pPoints, cRecord.m_closedSelectionPointStart,
                                               cRecord.m_closedSelectionPointCount, m_nClosedPolygon);
    m_pOpenSearchSquares = AreaObject::CopyPoints(pPoints, cRecord.m_openSearchSquaresStart,
                                                  cRecord.m_openSearchSquaresCount, m_nOpenSearchSquares);
    m_pClosedSearchSquares = AreaObject::CopyPoints(pPoints, cRecord.m_closedSearchSquaresStart,
                                                    cRecord.m_closedSearchSquaresCount, m_nClosedSearchSquares);
    // Registered before the area is touched, so that a door the registry
    // refuses leaves no marks and no tiles behind.
    if (pGame->m_cObjectArray.Add(&m_id, this) != CGameObjectArray::SUCCESS) {
        PlatformLog("Door %s: the object registry is full; refused", static_cast<LPCSTR>(m_sName));
        // The copied points stay with the refused door until its destructor frees them.
        m_id = CGameObjectArray::INVALID_INDEX;
        return;
    }
    // The list takes the address of a member, not a separate object, so the entry must be gone
    // before the door's memory is. Its position is handed on to Initialize.
    POSITION posTiles = pArea->m_lTiledObjects.AddTail(&m_tiledObject);
    m_tiledObject.Initialize(pArea->m_pResWED, m_tiledDoorName, posTiles,
                             IsOpen() ? CTiledObject::STATE_PRIMARY : CTiledObject::STATE_SECONDARY);
    // Only the squares of the door's present state go into the search bitmap; those of the other
    // state stay in their array. A state without squares adds nothing.
    if (IsOpen()) {
        if (m_nOpenSearchSquares != 0) pArea->m_cSearchBitmap.AddDoor(m_pOpenSearchSquares, m_nOpenSearchSquares);
    } else if (m_nClosedSearchSquares != 0) {
        pArea->m_cSearchBitmap.AddDoor(m_pClosedSearchSquares, m_nClosedSearchSquares);
    }
    // The door's position depends on its state too: each has its own anchor, worked out from its
    // own bounds.
    AddToArea(pArea, IsOpen() ? m_ptOpenPos : m_ptClosedPos, 0, LIST_FRONT);
    m_typeAI.m_sName = m_sName;
    // Needs m_id, which is valid only after the registry has accepted the door.
    AreaObject::EnterName(pArea, m_sName, m_id);
    // Outlines are prepared for both states, whichever the door starts in. They are built from the
    // bounds and the copied polygons, so they must follow the loading above.
    m_closedOutlineRects = AreaObject::BuildOutlineRects(m_rClosedBounds);
    m_openOutlineRects = AreaObject::BuildOutlineRects(m_rOpenBounds);
    m_closedOutline = AreaObject::BuildOutlineVertices(m_pClosedPolygon, m_nClosedPolygon);
    m_openOutline = AreaObject::BuildOutlineVertices(m_pOpenPolygon, m_nOpenPolygon);
}

CGameDoor::~CGameDoor() {
    // A door that was refused or never entered an area has no tiled object to withdraw.
    if (m_pArea != nullptr) m_pArea->RemoveTiledObject(&m_tiledObject);
    FreePoints();
}

// Pointers and counts are cleared together, so no count outlives its array and a second call does
// nothing.
void CGameDoor::FreePoints() {
    delete[] m_pOpenPolygon;
    delete[] m_pClosedPolygon;
    delete[] m_pOpenSearchSquares;
    delete[] m_pClosedSearchSquares;
    m_pOpenPolygon = m_pClosedPolygon = m_pOpenSearchSquares = m_pClosedSearchSquares = nullptr;
    m_nOpenPolygon = m_nClosedPolygon = m_nOpenSearchSquares = m_nClosedSearchSquares = 0;
}

// The points go to four separate lists, one for each outline and set of squares, and only their
// counts go into the record. The four start indices are not filled in here and keep the zero of
// the memset.
void CGameDoor::Marshal(CAreaFileDoorObject& cRecord, std::vector<CAreaFilePoint> (&aLists)[NUM_POINT_LISTS]) const {
    // Must come first: it also supplies the zero bytes after the name, which is copied below by
    // its length alone, without a terminator.
    memset(static_cast<void*>(&cRecord), 0, sizeof(cRecord));
    AreaObject::PutPoints(m_pOpenPolygon, m_nOpenPolygon, aLists[POINTS_OPEN_OUTLINE]);
    AreaObject::PutPoints(m_pClosedPolygon, m_nClosedPolygon, aLists[POINTS_CLOSED_OUTLINE]);
    AreaObject::PutPoints(m_pOpenSearchSquares, m_nOpenSearchSquares, aLists[POINTS_OPEN_SQUARES]);
    AreaObject::PutPoints(m_pClosedSearchSquares, m_nClosedSearchSquares, aLists[POINTS_CLOSED_SQUARES]);
    cRecord.m_openSelectionPointCount = m_nOpenPolygon;
    cRecord.m_closedSelectionPointCount = m_nClosedPolygon;
    cRecord.m_openSearchSquaresCount = m_nOpenSearchSquares;
    cRecord.m_closedSearchSquaresCount = m_nClosedSearchSquares;
    memcpy(cRecord.m_name, static_cast<LPCSTR>(m_sName), static_cast<size_t>(m_sName.GetLength()));
    m_tiledDoorName.CopyToBytes(cRecord.m_tiledDoorName);
    cRecord.m_dwFlags = m_dwFlags;
    AreaObject::PutBounds(m_rOpenBounds, cRecord.m_openBounds);
    AreaObject::PutBounds(m_rClosedBounds, cRecord.m_closedBounds);
    cRecord.m_storedWord1 = m_storedWord1;
    cRecord.m_storedWord2 = m_storedWord2;
    m_openSound.CopyToBytes(cRecord.m_openSound);
    m_closeSound.CopyToBytes(cRecord.m_closeSound);
    cRecord.m_cursorType = m_cursorType;
    cRecord.m_trapDetectionDifficulty = m_trapDetectionDifficulty;
    cRecord.m_trapRemovalDifficulty = m_trapRemovalDifficulty;
    cRecord.m_trapped = m_trapped;
    cRecord.m_trapDetected = m_trapDetected;
    cRecord.m_trapLaunchX = m_ptTrapLaunchX;
    cRecord.m_trapLaunchY = m_ptTrapLaunchY;
    m_keyType.CopyToBytes(cRecord.m_keyType);
    // The script name is kept as the raw bytes of the record, so it goes back exactly as it was
    // read.
    memcpy(cRecord.m_trapScriptName, m_trapScriptName, sizeof(m_trapScriptName));
    cRecord.m_secretDetectionDifficulty = m_secretDetectionDifficulty;
    cRecord.m_lockDifficulty = m_lockDifficulty;
    // The use points are held as LONG; only the low 16 bits of each coordinate are written.
    cRecord.m_use1X = static_cast<WORD>(m_ptUse1.x);
    cRecord.m_use1Y = static_cast<WORD>(m_ptUse1.y);
    cRecord.m_use2X = static_cast<WORD>(m_ptUse2.x);
    cRecord.m_use2Y = static_cast<WORD>(m_ptUse2.y);
}

// A door does not hold up saving. strRef is set on every call, so the caller is not left with an
// old value.
BOOL CGameDoor::CanSaveGame(LONG& strRef) {
    strRef = -1;
    return TRUE;
}

// The tiled object is withdrawn first, while m_pArea still names the area that lists it. Nothing
// of the door is touched after LeaveForGood.
void CGameDoor::RemoveFromArea() {
    if (m_pArea != nullptr) m_pArea->RemoveTiledObject(&m_tiledObject);
    AreaObject::LeaveForGood(this);
}
