// The questions scripts ask of a container's items.
#include "KestraTalvik.h"
#include "creatures/Item.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "objects/GameContainer.h"

// Answers questions about a container by walking its slot list from the head, holding m_csSlots
// for the whole walk so that no slot changes under it. A slot may be empty, which the list keeps
// as a null pointer. Positions found here are the slot numbers that SetItem takes.
SHORT CGameContainer::FindItemIndex(const CResRef& cName) const {
    CSingleLock cLock(&m_csSlots, TRUE);
    SHORT nSlot = 0;
    // nSlot advances on empty slots too, so with a null in slot 0 and the item in slot 1 the
    // answer is 1.
    for (POSITION pos = m_lstItems.GetHeadPosition(); pos != nullptr; nSlot++) {
        const CItem* pItem = m_lstItems.GetNext(pos);
        if (pItem != nullptr && !pItem->GetResRef().IsNotEqual(cName)) return nSlot;
    }
    return -1;
}

WORD CGameContainer::CountItem(const CString& sName) const {
    CSingleLock cLock(&m_csSlots, TRUE);
    WORD nCount = 0;
    for (POSITION pos = m_lstItems.GetHeadPosition(); pos != nullptr;) {
        const CItem* pItem = m_lstItems.GetNext(pos);
        if (pItem == nullptr || !pItem->IsNamed(sName)) continue;
        // A stackable item counts by its units, any other as one: a stack of 20 and two single
        // items of that name give 22.
        nCount = static_cast<WORD>(nCount + (pItem->GetMaxStackable() > 1 ? pItem->m_useCount1 : 1));
    }
    return nCount;
}

CString CGameContainer::DescribeItems() const {
    CSingleLock cLock(&m_csSlots, TRUE);
    CString s;
    for (POSITION pos = m_lstItems.GetHeadPosition(); pos != nullptr;) {
        const CItem* pItem = m_lstItems.GetNext(pos);
        if (pItem == nullptr) continue;
        if (!s.IsEmpty()) s += ", ";
        s += pItem->DescribeForLog();
    }
    return s.IsEmpty() ? CString("nothing") : s;
}

WORD CGameContainer::CountItemsExcept(const CString& sName) const {
    CVntGame* pGame = Game();
    CSingleLock cLock(&m_csSlots, TRUE);
    WORD nCount = 0;
    for (POSITION pos = m_lstItems.GetHeadPosition(); pos != nullptr;) {
        const CItem* pItem = m_lstItems.GetNext(pos);
        if (pItem == nullptr) break;
        // An empty name excludes nothing.
        if (!sName.IsEmpty() && pItem->IsNamed(sName)) continue;
        DWORD nUnits = 1;
        if (pItem->GetMaxStackable() > 1) {
            nUnits = pItem->m_useCount1;
        } else if (pItem->GetItemType() == CItem::TYPE_BAG) {
            // A bag counts for what it holds and not for itself; without a game it adds 0.
            nUnits = pGame != nullptr ? pGame->GetNumberOfItemsInBag(pItem->GetResRef(), sName) : 0;
        }
        nCount = static_cast<WORD>(nCount + nUnits);
    }
    return nCount;
}
