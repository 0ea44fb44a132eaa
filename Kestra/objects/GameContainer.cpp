// A container's record: building the container from it, writing it back,
// and the data that announces it to the other players.
#include "objects/GameContainer.h"

#include <cstring>
#include <new>

#include "AreaObjectSupport.h"
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "areas/GameArea.h"
#include "creatures/Item.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "objects/GameObjectArray.h"
#include "script/AIScript.h"

namespace {

// A pile without a box of its own takes the box of its search square.
const LONG SQUARE_WIDTH = 16;
const LONG SQUARE_HEIGHT = 12;

void AppendBytes(std::vector<BYTE>& a, const void* p, size_t n) {
    const BYTE* pBytes = static_cast<const BYTE*>(p);
    a.insert(a.end(), pBytes, pBytes + n);
}

// The low byte goes first: 0x0102 is stored as 02 01.
void AppendWord(std::vector<BYTE>& a, WORD n) {
    a.push_back(static_cast<BYTE>(n));
    a.push_back(static_cast<BYTE>(n >> 8));
}

}  // namespace

// The record constructor runs this one first. Its early returns therefore leave a null outline and
// an empty list, which the destructor can handle.
CGameContainer::CGameContainer()
    : m_rBounds{0, 0, 0, 0},
      m_pPolygon(nullptr),
      m_nPolygon(0),
      m_lstItems(10),
      m_containerType(0),
      m_trapScriptName{},
      m_lockDifficulty(0),
      m_dwFlags(0),
      m_trapDetectionDifficulty(0),
      m_trapRemovalDifficulty(0),
      m_trapped(0),
      m_trapDetected(0),
      m_ptTrapLaunch{0, 0},
      m_storedWord(0),
      m_trapNotifyName{},
      m_storedDword(0),
      m_highlightTime(0),
      m_bRemoveFromArea(0),
      m_bBehindClosedDoor(FALSE),
      m_bSeenByParty(FALSE),
      m_nPileCells(0) {
    m_objectType = TYPE_CONTAINER;
}

// A constructor cannot return a failure, so a refused container is logged and left with its plain
// fields copied but without a place in the area. The two table checks come before the script,
// outline and items are made, so those refusals have nothing to undo.
CGameContainer::CGameContainer(CGameArea* pArea, const CAreaFileContainer& cRecordIn, const CAreaFilePoint* pPoints,
                               WORD maxPts, const CItemRecord* pItems, WORD maxItems)
    : CGameContainer() {
    // The bounds may be filled in below, so the work is done on a copy and the caller's record
    // stays as it was.
    CAreaFileContainer cRecord = cRecordIn;
    m_containerName = AreaObject::NameOf(cRecord.m_name);
    if (cRecord.m_containerType == KIND_PILE && cRecord.m_bounds[0] == 0 && cRecord.m_bounds[1] == 0 &&
        cRecord.m_bounds[2] == 0 && cRecord.m_bounds[3] == 0) {
        // A pile at (100, 50) lies in column 6, row 4. Its box becomes 96 to 111 across and 48 to
        // 59 down; the -1 keeps it off the next square.
        const LONG nColumn = cRecord.m_posX / SQUARE_WIDTH;
        const LONG nRow = cRecord.m_posY / SQUARE_HEIGHT;
        cRecord.m_bounds[0] = static_cast<WORD>(nColumn * SQUARE_WIDTH);
        cRecord.m_bounds[2] = static_cast<WORD>((nColumn + 1) * SQUARE_WIDTH - 1);
        cRecord.m_bounds[1] = static_cast<WORD>(nRow * SQUARE_HEIGHT);
        cRecord.m_bounds[3] = static_cast<WORD>((nRow + 1) * SQUARE_HEIGHT - 1);
    }
    m_rBounds = AreaObject::BoundsOf(cRecord.m_bounds);
    memcpy(m_trapScriptName, cRecord.m_trapScriptName, sizeof(m_trapScriptName));
    m_lockDifficulty = cRecord.m_lockDifficulty;
    m_dwFlags = cRecord.m_dwFlags;
    AreaObject::TakeTrap(*this, cRecord);
    m_storedWord = cRecord.m_storedWord;
    memcpy(m_trapNotifyName, cRecord.m_trapNotifyName, sizeof(m_trapNotifyName));
    m_keyType.AssignBytes(cRecord.m_keyType);
    m_storedDword = cRecord.m_storedDword;
    m_containerType = cRecord.m_containerType;
    CVntGame* pGame = Game();
    if (pArea == nullptr || pGame == nullptr) return;
    const DWORD nStart = cRecord.m_pickPointStart;
    const DWORD nCount = cRecord.m_pickPointCount;
    // The start is checked first so that maxPts - nStart cannot drop below 0, and nothing is
    // added, since a sum of two large DWORDs could wrap. With 10 points, start 8 and count 3, 3
    // exceeds 2 and is refused. A count of 0 passes with any start.
    if ((nCount != 0 && (nStart > maxPts || nCount > maxPts - nStart)) || (pPoints == nullptr && maxPts != 0)) {
        PlatformLog("Container %s: its outline lies beyond the area's vertex table; refused",
                    static_cast<LPCSTR>(m_containerName));
        return;
    }
    const DWORD nFirstItem = cRecord.m_startingItem;
    const DWORD nItems = cRecord.m_itemCount;
    if ((nItems != 0 && (nFirstItem > maxItems || nItems > maxItems - nFirstItem)) ||
        (pItems == nullptr && maxItems != 0)) {
        PlatformLog("Container %s: its items lie beyond the area's item table; refused",
                    static_cast<LPCSTR>(m_containerName));
        return;
    }
    SetScript(0, new CAIScript(CResRef(m_trapScriptName)));
    m_pPolygon = AreaObject::LoadPolygon(pPoints, nStart, cRecord.m_pickPointCount, m_nPolygon);
    for (DWORD i = 0; i < nItems; i++) {
        // An item that cannot be allocated is left out and the rest still load. The list owns the
        // items.
        CItem* pItem = new (std::nothrow) CItem(pItems[nFirstItem + i]);
        if (pItem != nullptr) m_lstItems.AddTail(pItem);
    }
    if (m_containerType == KIND_PILE) {
        // A pile sits at the centre of its box, not at the recorded point: the box 96 to 111 by 48
        // to 59 gives (103, 53).
        m_pos = {(cRecord.m_bounds[0] + cRecord.m_bounds[2]) / 2, (cRecord.m_bounds[1] + cRecord.m_bounds[3]) / 2};
        RefreshRenderPile();
    } else {
        m_pos = {cRecord.m_posX, cRecord.m_posY};
    }
    const POINT ptPlace = m_pos;
    // The announcement to the other players names the area.
    m_pArea = pArea;
    // Outline, items and position have to be complete by now, because the announcement is built
    // from them. m_pArea is set for this call only; without it MarshalForMessage would send an
    // empty area name.
    const BYTE nResult = pGame->m_cObjectArray.Add(&m_id, this);
    m_pArea = nullptr;
    if (nResult != CGameObjectArray::SUCCESS) {
        PlatformLog("Container %s: the object registry is full; refused", static_cast<LPCSTR>(m_containerName));
        // The id is marked invalid so that it cannot be taken for a registered object's.
        m_id = CGameObjectArray::INVALID_INDEX;
        return;
    }
    // The instance number and the name entry below both need the id that Add has just given out.
    m_typeAI.m_nInstance = m_id;
    AddToArea(pArea, ptPlace, 0, LIST_BACK);
    m_typeAI.m_sName = m_containerName;
    AreaObject::EnterName(pArea, m_containerName, m_id);
    m_outlineRects = AreaObject::BuildOutlineRects(m_rBounds);
    m_outlineVertices = AreaObject::BuildOutlineVertices(m_pPolygon, m_nPolygon);
}

// The container owns its items and its outline, so both are freed here. A pointer obtained from
// GetItem is no longer valid afterwards.
CGameContainer::~CGameContainer() {
    while (!m_lstItems.IsEmpty()) delete m_lstItems.RemoveHead();
    delete[] m_pPolygon;
}

CItem* CGameContainer::GetItem(SHORT nSlotNum) const {
    if (nSlotNum < 0) return nullptr;
    CSingleLock cLock(&m_csSlots, TRUE);
    // The slot number is the item's place in the list, counted from 0. A number past the end finds
    // nothing and gives null. The item returned still belongs to the container.
    POSITION pos = m_lstItems.FindIndex(nSlotNum);
    return pos != nullptr ? m_lstItems.GetAt(pos) : nullptr;
}

void CGameContainer::FillRecord(CAreaFileContainer& cRecord) const {
    // Clearing first leaves zeros behind a short name and in every field not set below, including
    // the starts and counts of points and items.
    memset(static_cast<void*>(&cRecord), 0, sizeof(cRecord));
    AreaObject::PutBounds(m_rBounds, cRecord.m_bounds);
    cRecord.m_containerType = m_containerType;
    cRecord.m_posX = static_cast<WORD>(m_pos.x);
    cRecord.m_posY = static_cast<WORD>(m_pos.y);
    memcpy(cRecord.m_trapScriptName, m_trapScriptName, sizeof(m_trapScriptName));
    memcpy(cRecord.m_name, static_cast<LPCSTR>(m_containerName), static_cast<size_t>(m_containerName.GetLength()));
    cRecord.m_lockDifficulty = m_lockDifficulty;
    cRecord.m_dwFlags = m_dwFlags;
    AreaObject::PutTrap(*this, cRecord);
    cRecord.m_storedWord = m_storedWord;
    cRecord.m_storedDword = m_storedDword;
    memcpy(cRecord.m_trapNotifyName, m_trapNotifyName, sizeof(m_trapNotifyName));
    m_keyType.CopyToBytes(cRecord.m_keyType);
}

// The two starts stay 0 from FillRecord, so the record's counts refer to the two vectors handed
// back with it, not to an area's shared tables.
void CGameContainer::Marshal(CAreaFileContainer& cRecord, std::vector<CAreaFilePoint>& aPolygon,
                             std::vector<CItemRecord>& aItems) const {
    FillRecord(cRecord);
    AreaObject::PutPoints(m_pPolygon, m_nPolygon, aPolygon);
    cRecord.m_pickPointCount = m_nPolygon;
    aItems.clear();
    POSITION pos = m_lstItems.GetHeadPosition();
    while (pos != nullptr) {
        const CItem* pItem = m_lstItems.GetNext(pos);
        if (pItem == nullptr) continue;
        CItemRecord cItem;
        pItem->Marshal(cItem);
        aItems.push_back(cItem);
    }
    // The count is taken from the vector because null entries were skipped: a list of five with
    // one null gives 4.
    cRecord.m_itemCount = static_cast<DWORD>(aItems.size());
}

// On TRUE the caller owns the buffer and frees it with delete[]. On FALSE the pointer is null and
// the size 0.
BOOL CGameContainer::MarshalForMessage(BYTE** ppData, DWORD* pnSize) {
    *ppData = nullptr;
    *pnSize = 0;
    CAreaFileContainer cRecord;
    std::vector<CAreaFilePoint> aPolygon;
    std::vector<CItemRecord> aItems;
    Marshal(cRecord, aPolygon, aItems);
    const CString sArea = m_pArea != nullptr ? m_pArea->m_resRef.GetResRefString() : CString();
    // The sum follows the order of writing below: a length byte, the area name, two words of
    // counts, the record, the points, the items. For a six-letter area, 1 + 6 + 4 = 11 bytes come
    // before the record. A change to the layout has to be made in both places.
    const size_t nSize = 1 + static_cast<size_t>(sArea.GetLength()) + 4 + sizeof(cRecord) +
                         aPolygon.size() * sizeof(CAreaFilePoint) + aItems.size() * sizeof(CItemRecord);
    // The item count travels as a WORD, so more than 65535 items could not be stated even if the
    // bytes fitted.
    if (nSize > STATICBUFFERSIZE_CGAMECONTAINER || aItems.size() > 0xFFFF) {
        PlatformLog("Container %s: its %u bytes are too many to announce; not sent",
                    static_cast<LPCSTR>(m_containerName), static_cast<unsigned>(nSize));
        return FALSE;
    }
    std::vector<BYTE> a;
    a.reserve(nSize);
    a.push_back(static_cast<BYTE>(sArea.GetLength()));
    AppendBytes(a, static_cast<LPCSTR>(sArea), static_cast<size_t>(sArea.GetLength()));
    AppendWord(a, m_nPolygon);
    AppendWord(a, static_cast<WORD>(aItems.size()));
    AppendBytes(a, &cRecord, sizeof(cRecord));
    if (!aPolygon.empty()) AppendBytes(a, aPolygon.data(), aPolygon.size() * sizeof(CAreaFilePoint));
    if (!aItems.empty()) AppendBytes(a, aItems.data(), aItems.size() * sizeof(CItemRecord));
    *ppData = new BYTE[a.size()];
    memcpy(*ppData, a.data(), a.size());
    *pnSize = static_cast<DWORD>(a.size());
    return TRUE;
}

BOOL CGameContainer::CanSaveGame(LONG& strRef) {
    strRef = -1;
    return TRUE;
}

void CGameContainer::RemoveFromArea() { AreaObject::LeaveForGood(this); }

void CGameContainer::SetScriptResRef(CString sName) {
    memset(m_trapScriptName, 0, sizeof(m_trapScriptName));
    // At most eight characters are kept and shorter names are filled up with zeros: "ABCDEFGHIJ"
    // is stored as "ABCDEFGH". Eight characters leave no closing zero among them. Only the stored
    // name changes here; the script set by the constructor is not replaced.
    const int nLength = sName.GetLength() < 8 ? sName.GetLength() : 8;
    memcpy(m_trapScriptName, static_cast<LPCSTR>(sName), static_cast<size_t>(nLength));
}
