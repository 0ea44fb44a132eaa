#include "creatures/Item.h"

#include <cstring>

#include "KestraResTypes.h"
#include "base/TkReader.h"

namespace {

// Where the item resource's header keeps what items are asked about.
constexpr DWORD ITEM_HEADER_FLAGS = 0x18;
constexpr DWORD ITEM_HEADER_CATEGORY = 0x1C;
constexpr DWORD ITEM_HEADER_MAX_STACK = 0x38;
constexpr DWORD ITEM_HEADER_GROUND_ICON = 0x44;
const char* const DEFAULT_GROUND_ICON = "GSACK01";

}  // namespace

CItem::CItem(const CAreaFileItem& cRecord)
    : m_wValue(cRecord.m_wValue),
      m_usageCount{cRecord.m_usageCount[0], cRecord.m_usageCount[1], cRecord.m_usageCount[2]},
      m_dwFlags(cRecord.m_dwFlags),
      m_cResRef(cRecord.m_resRef) {}

void CItem::Marshal(CAreaFileItem& cRecord) const {
    memset(static_cast<void*>(&cRecord), 0, sizeof(cRecord));
    m_cResRef.CopyToBytes(cRecord.m_resRef);
    cRecord.m_wValue = m_wValue;
    for (int i = 0; i < NUM_USAGE_COUNTS; i++) cRecord.m_usageCount[i] = m_usageCount[i];
    cRecord.m_dwFlags = m_dwFlags;
}

WORD CItem::GetUsageCount(int nAbility) const {
    return nAbility >= 0 && nAbility < NUM_USAGE_COUNTS ? m_usageCount[nAbility] : 0;
}

void CItem::SetUsageCount(int nAbility, WORD nCount) {
    if (nAbility >= 0 && nAbility < NUM_USAGE_COUNTS) m_usageCount[nAbility] = nCount;
}

WORD CItem::GetItemType() const { return GetHeaderWord(ITEM_HEADER_CATEGORY); }

WORD CItem::GetMaxStackable() const { return GetHeaderWord(ITEM_HEADER_MAX_STACK); }

DWORD CItem::GetFlags() const {
    return static_cast<DWORD>(GetHeaderWord(ITEM_HEADER_FLAGS)) |
           (static_cast<DWORD>(GetHeaderWord(ITEM_HEADER_FLAGS + 2)) << 16);
}

CResRef CItem::GetGroundIcon() const {
    CResRef cIcon;
    if (!m_cResRef.IsEmpty()) {
        CResHandleITM cHandle;
        cHandle.SetResRef(m_cResRef, FALSE, FALSE);
        const BYTE* pData = cHandle.Demand();
        if (pData != nullptr) {
            CReader cReader(pData, cHandle.GetRes()->GetResSizeActual());
            const BYTE* pName = cReader.GetPointer(ITEM_HEADER_GROUND_ICON, 8);
            if (pName != nullptr) cIcon = CResRef(pName);
        }
        cHandle.Release();
    }
    return cIcon.IsEmpty() ? CResRef(DEFAULT_GROUND_ICON) : cIcon;
}

BOOL CItem::IsNamed(const CString& sName) const { return m_cResRef.IsEqualText(sName); }

// The resource is demanded only for the read and given back at once: items
// are many and their resources stay cached by the resource manager.
WORD CItem::GetHeaderWord(DWORD nOffset) const {
    if (m_cResRef.IsEmpty()) return 0;
    CResHandleITM cHandle;
    cHandle.SetResRef(m_cResRef, FALSE, FALSE);
    const BYTE* pData = cHandle.Demand();
    WORD nValue = 0;
    if (pData != nullptr) {
        CReader cReader(pData, cHandle.GetRes()->GetResSizeActual());
        if (!cReader.WordAt(nOffset, nValue)) nValue = 0;
    }
    cHandle.Release();
    return nValue;
}
