// The least of the link table that an unsummoned creature needs: its link,
// if it has one, is emptied.
#include "effects/CreatureLinkTable.h"

void CCreatureLinkTable::RemoveLinkOf(LONG nLinkedId) {
    for (CCreatureLink& cLink : m_aLinks) {
        if (cLink.m_nLinkedId == nLinkedId) cLink = CCreatureLink{0, 0, 0};
    }
}
