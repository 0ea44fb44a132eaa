#include "creatures/Store.h"

#include <cstring>

#include "KestraResTypes.h"
#include "WinDebug.h"
#include "base/TkReader.h"

namespace {

// Where the header keeps each section: offset and count, and the size of one
// entry.
struct CStoreSection {
    DWORD nOffsetAt;
    DWORD nCountAt;
    DWORD nEntrySize;
};
constexpr CStoreSection STORE_STOCK = {0x34, 0x38, 28};
constexpr CStoreSection STORE_SECTIONS[] = {STORE_STOCK, {0x2C, 0x30, 4}, {0x4C, 0x50, 20}, {0x70, 0x74, 12}};
constexpr DWORD STORE_TYPE_AT = 0x08;

}  // namespace

CStore::CStore() { Clear(); }

CStore::CStore(const CResRef& cName) {
    Clear();
    Unmarshal(cName);
}

void CStore::Clear() {
    memset(m_header, 0, sizeof(m_header));
    m_aItems.clear();
}

void CStore::Unmarshal(const CResRef& cName) {
    Clear();
    m_resRef = cName;
    CResHandleSTO cHandle;
    cHandle.SetResRef(cName, FALSE, FALSE);
    const BYTE* pData = cHandle.Demand();
    if (pData != nullptr) UnmarshalData(pData, cHandle.GetRes()->GetResSizeActual());
    cHandle.Release();
}

BOOL CStore::UnmarshalData(const BYTE* pData, DWORD nSize) {
    Clear();
    CReader cReader(pData, nSize);
    // A stale copy ("STOO") reads as an empty store by design.
    if (!cReader.Matches(0, "STORV9.0", 8)) return FALSE;
    ULONGLONG nExpected = HEADER_SIZE;
    BOOL bWhole = cReader.HasRoom(0, HEADER_SIZE);
    for (const CStoreSection& cSection : STORE_SECTIONS) {
        DWORD nOffset = 0;
        DWORD nCount = 0;
        if (!bWhole || !cReader.DwordAt(cSection.nOffsetAt, nOffset) || !cReader.DwordAt(cSection.nCountAt, nCount) ||
            !cReader.HasRoomFor(nOffset, nCount, cSection.nEntrySize)) {
            bWhole = FALSE;
            break;
        }
        nExpected += static_cast<ULONGLONG>(nCount) * cSection.nEntrySize;
    }
    if (!bWhole || nExpected != nSize) {
        PlatformLog("%s: a store of %u bytes whose sections do not add up to its size; read as empty",
                    static_cast<LPCSTR>(m_resRef.GetResRefString()), nSize);
        return FALSE;
    }
    memcpy(m_header, pData + 8, sizeof(m_header));
    DWORD nOffset = 0;
    DWORD nCount = 0;
    cReader.DwordAt(STORE_STOCK.nOffsetAt, nOffset);
    cReader.DwordAt(STORE_STOCK.nCountAt, nCount);
    m_aItems.reserve(nCount);
    cReader.Seek(nOffset);
    for (DWORD i = 0; i < nCount; i++) {
        BYTE aName[CRESREF_SIZE];
        CStoreItem cItem;
        cReader.ReadBytes(aName, CRESREF_SIZE);
        cItem.m_resRef = CResRef(aName);
        cReader.ReadWord(cItem.m_wear);
        for (WORD& nUsage : cItem.m_usageCount) cReader.ReadWord(nUsage);
        cReader.ReadDword(cItem.m_itemFlags);
        cReader.ReadDword(cItem.m_nInStock);
        cReader.ReadDword(cItem.m_dwFlags);
        m_aItems.push_back(cItem);
    }
    return TRUE;
}

DWORD CStore::GetType() const {
    const BYTE* p = m_header + STORE_TYPE_AT - 8;
    return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
           (static_cast<DWORD>(p[3]) << 24);
}

DWORD CStore::GetItemStock(LONG n) const {
    if (n < 0 || n >= GetNumUniqueItems()) return 0;
    const CStoreItem& cItem = m_aItems[static_cast<size_t>(n)];
    return (cItem.m_dwFlags & ITEM_FLAG_UNLIMITED) != 0 ? STOCK_UNLIMITED : cItem.m_nInStock;
}

CResRef CStore::GetItemResRef(LONG n) const {
    return n >= 0 && n < GetNumUniqueItems() ? m_aItems[static_cast<size_t>(n)].m_resRef : CResRef();
}
