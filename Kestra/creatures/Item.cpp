#include "creatures/Item.h"

#include <cstring>

CItem::CItem(const CAreaFileItem& cRecord)
    : m_wValue(cRecord.m_wValue),
      m_usageCount{cRecord.m_usageCount[0], cRecord.m_usageCount[1], cRecord.m_usageCount[2]},
      m_dwFlags(cRecord.m_dwFlags),
      m_cResRef(cRecord.m_resRef) {}

void CItem::Marshal(CAreaFileItem& cRecord) const {
    memset(static_cast<void*>(&cRecord), 0, sizeof(cRecord));
    m_cResRef.CopyToBytes(cRecord.m_resRef);
    cRecord.m_wValue = m_wValue;
    for (int i = 0; i < 3; i++) cRecord.m_usageCount[i] = m_usageCount[i];
    cRecord.m_dwFlags = m_dwFlags;
}
