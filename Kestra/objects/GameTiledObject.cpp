/*
 * Puts a set of tiles with two states into an area and keeps the search bitmap in step with the
 * state it is in. Construction copies a list of squares for each state, registers the object,
 * lists its tile entry with the area and blocks the squares of the current state; ToggleState
 * later swaps flag, tiles and squares together. The area's list points at a member of this object,
 * so that entry has to be withdrawn before the object goes, which both the destructor and
 * RemoveFromArea attend to.
 */
#include "objects/GameTiledObject.h"

#include <cstring>

#include "AreaObjectSupport.h"
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "areas/GameArea.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "objects/GameObjectArray.h"

namespace {

// Tests a range without adding start and count, since the sum could wrap: start 5 with count
// 0xFFFFFFFF would add up to 4. With 100 points, start 90 and count 10 fit and count 11 does not.
// An empty range fits whatever its start.
BOOL Fits(DWORD nStart, DWORD nCount, WORD maxPts) {
    return nCount == 0 || (nStart <= maxPts && nCount <= maxPts - nStart);
}

}  // namespace

CGameTiledObject::CGameTiledObject(CGameArea* pArea, const CAreaFileTiledObject& cRecord, const CAreaFilePoint* pPoints,
                                   WORD maxPts)
    : m_resId(cRecord.m_tiledObjectId),
      m_dwFlags(cRecord.m_dwFlags),
      m_pPrimarySearch(nullptr),
      m_nPrimarySearch(0),
      m_pSecondarySearch(nullptr),
      m_nSecondarySearch(0) {
    m_objectType = TYPE_TILED_OBJECT;
    m_sName = AreaObject::NameOf(cRecord.m_name);
    CVntGame* pGame = Game();
    if (pArea == nullptr || pGame == nullptr) return;
    // Both ranges are checked before either is copied, so a refused record leaves both lists empty
    // and the area untouched. A null table is accepted only when it is said to hold no points.
    if (!Fits(cRecord.m_primarySearchSquaresStart, cRecord.m_primarySearchSquaresCount, maxPts) ||
        !Fits(cRecord.m_secondarySearchSquaresStart, cRecord.m_secondarySearchSquaresCount, maxPts) ||
        (pPoints == nullptr && maxPts != 0)) {
        PlatformLog("Tiled object %s: its squares lie beyond the area's vertex table; refused",
                    static_cast<LPCSTR>(m_sName));
        return;
    }
    m_pPrimarySearch = AreaObject::CopyPoints(pPoints, cRecord.m_primarySearchSquaresStart,
                                              cRecord.m_primarySearchSquaresCount, m_nPrimarySearch);
    m_pSecondarySearch = AreaObject::CopyPoints(pPoints, cRecord.m_secondarySearchSquaresStart,
                                                cRecord.m_secondarySearchSquaresCount, m_nSecondarySearch);
    // Registration comes before the first change to the area. If it fails, the copied squares stay
    // with the object until the destructor frees them.
    if (pGame->m_cObjectArray.Add(&m_id, this) != CGameObjectArray::SUCCESS) {
        PlatformLog("Tiled object %s: the object registry is full; refused", static_cast<LPCSTR>(m_sName));
        m_id = CGameObjectArray::INVALID_INDEX;
        return;
    }
    POSITION posTiles = pArea->m_lTiledObjects.AddTail(&m_tiledObject);
    m_tiledObject.Initialize(pArea->m_pResWED, m_resId, posTiles,
                             IsSecondary() ? CTiledObject::STATE_SECONDARY : CTiledObject::STATE_PRIMARY);
    // Squares of the current state alone go into the search bitmap; the other list waits for
    // ToggleState.
    if (IsSecondary()) {
        if (m_nSecondarySearch != 0) pArea->m_cSearchBitmap.AddDoor(m_pSecondarySearch, m_nSecondarySearch);
    } else if (m_nPrimarySearch != 0) {
        pArea->m_cSearchBitmap.AddDoor(m_pPrimarySearch, m_nPrimarySearch);
    }
    AddToArea(pArea, {0, 0}, 0, LIST_FRONT);
    m_typeAI.m_sName = m_sName;
    AreaObject::EnterName(pArea, m_sName, m_id);
}

CGameTiledObject::~CGameTiledObject() {
    if (m_pArea != nullptr) m_pArea->RemoveTiledObject(&m_tiledObject);
    delete[] m_pPrimarySearch;
    delete[] m_pSecondarySearch;
}

void CGameTiledObject::Marshal(CAreaFileTiledObject& cRecord,
                               std::vector<CAreaFilePoint> (&aSquares)[NUM_SQUARE_LISTS]) const {
    // Clearing the record first supplies the zeros that follow the name, which is copied without
    // its terminator. The start indices also stay zero here: the counts go into the record and the
    // squares into aSquares.
    memset(static_cast<void*>(&cRecord), 0, sizeof(cRecord));
    memcpy(cRecord.m_name, static_cast<LPCSTR>(m_sName), static_cast<size_t>(m_sName.GetLength()));
    m_resId.CopyToBytes(cRecord.m_tiledObjectId);
    cRecord.m_dwFlags = m_dwFlags;
    AreaObject::PutPoints(m_pPrimarySearch, m_nPrimarySearch, aSquares[SQUARES_PRIMARY]);
    AreaObject::PutPoints(m_pSecondarySearch, m_nSecondarySearch, aSquares[SQUARES_SECONDARY]);
    cRecord.m_primarySearchSquaresCount = m_nPrimarySearch;
    cRecord.m_secondarySearchSquaresCount = m_nSecondarySearch;
}

void CGameTiledObject::ToggleState() {
    CSearchBitmap* pSearch = m_pArea != nullptr ? &m_pArea->m_cSearchBitmap : nullptr;
    // The new state is worked out once, before the flag changes, and the choices below rest on it.
    // Going from primary to secondary frees the primary squares and blocks the secondary ones.
    const BOOL bToSecondary = !IsSecondary();
    POINT* pFree = bToSecondary ? m_pPrimarySearch : m_pSecondarySearch;
    const WORD nFree = bToSecondary ? m_nPrimarySearch : m_nSecondarySearch;
    POINT* pBlock = bToSecondary ? m_pSecondarySearch : m_pPrimarySearch;
    const WORD nBlock = bToSecondary ? m_nSecondarySearch : m_nPrimarySearch;
    if (bToSecondary) {
        m_dwFlags |= FLAG_SECONDARY;
    } else {
        m_dwFlags &= ~FLAG_SECONDARY;
    }
    m_tiledObject.SetWantedState(bToSecondary ? CTiledObject::STATE_SECONDARY : CTiledObject::STATE_PRIMARY);
    if (pSearch == nullptr) return;
    // Freeing comes before blocking, so a square found in both lists ends up blocked.
    if (nFree != 0) pSearch->RemoveDoor(pFree, nFree);
    if (nBlock != 0) pSearch->AddDoor(pBlock, nBlock);
}

BOOL CGameTiledObject::CanSaveGame(LONG& strRef) {
    strRef = -1;
    return TRUE;
}

void CGameTiledObject::RemoveFromArea() {
    if (m_pArea != nullptr) m_pArea->RemoveTiledObject(&m_tiledObject);
    AreaObject::LeaveForGood(this);
}
