// Identifier-list text from data, with and without the direct index, and the
// lookups over what it gave.
#include <cstddef>
#include <cstdint>

#include "script/AIIdList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    if (nSize > CAIIdList::MAX_TEXT_SIZE) {
        return 0;
    }
    const char* pText = reinterpret_cast<const char*>(pData);
    for (BOOL bArray : {FALSE, TRUE}) {
        CAIIdList cList;
        cList.LoadFromText(pText, static_cast<int>(nSize), bArray);
        for (POSITION pos = cList.m_idList.GetHeadPosition(); pos != nullptr;) {
            CAIId* pEntry = cList.m_idList.GetNext(pos);
            cList.FindById(pEntry->m_nId);
            cList.FindByName(pEntry->m_text, FALSE);
        }
        cList.FindById(0);
        cList.FindById(-1);
        cList.FindById(0x7FFFFFFF);
    }
    return 0;
}
