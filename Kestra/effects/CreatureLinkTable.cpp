#include "effects/CreatureLinkTable.h"

namespace {

CCreatureLinkTable* s_pLinkTable = nullptr;

}  // namespace

CCreatureLinkTable::CCreatureLinkTable() {
    for (CCreatureLink& cLink : m_aLinks) cLink = CCreatureLink{0, 0, 0};
}

LONG CCreatureLinkTable::CountOccupiedLinks() const {
    LONG nCount = 0;
    for (const CCreatureLink& cLink : m_aLinks) {
        if (cLink.m_nLinkedId != 0 && cLink.m_nOwnerId != 0) nCount++;
    }
    return nCount;
}

CCreatureLinkTable* GetCreatureLinkTable() {
    if (s_pLinkTable == nullptr) s_pLinkTable = new CCreatureLinkTable();
    return s_pLinkTable;
}

void FreeCreatureLinkTable() {
    delete s_pLinkTable;
    s_pLinkTable = nullptr;
}
