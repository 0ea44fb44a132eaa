// Buying and selling items, and the store messages that keep a session's
// copies of the store in step.
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "areas/AreaFileRecords.h"
#include "creatures/Item.h"
#include "creatures/Store.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageHandler.h"
#include "messages/MessageStore.h"
#include "screens/VntScreenInventory.h"
#include "screens/VntScreenStore.h"
#include "ui/UIManager.h"

void CScreenStore::PostStoreRemove(const CResRef& cStore, const CResRef& cItem, DWORD dwFlags, BOOL bOnlyWhenFound) {
    if (!SessionOpen()) return;
    g_pKestraTalvik->m_cMessageHandler.AddMessage(new CMessageStoreRemoveItem(cStore, cItem, dwFlags), 0);
    CVntGame* pGame = Game();
    if (Hosting()) {
        CStore* pServer = pGame != nullptr ? pGame->GetServerStore(cStore) : nullptr;
        if (pServer != nullptr && (!bOnlyWhenFound || pServer->FindItemIndex(cItem) != CStore::NOT_FOUND)) {
            pServer->RemoveItem(cItem, dwFlags);
        }
    } else {
        MarkStoreCopyStale(cStore);
    }
}

void CScreenStore::PostStoreAdd(const CResRef& cStore, const CItem& cItem) {
    if (!SessionOpen()) return;
    g_pKestraTalvik->m_cMessageHandler.AddMessage(new CMessageStoreAddItem(cStore, cItem), 0);
    CVntGame* pGame = Game();
    if (Hosting()) {
        if (CStore* pServer = pGame != nullptr ? pGame->GetServerStore(cStore) : nullptr) pServer->AddItem(cItem);
    } else {
        MarkStoreCopyStale(cStore);
    }
}

void CScreenStore::BuyItems() {
    CVntGame* pGame = Game();
    if (pGame == nullptr || m_pStore == nullptr) return;
    CSingleLock cLock(m_cUIManager.GetUILock(), TRUE);
    DWORD nGold = pGame->m_nPartyGold;
    LONG nNewStoreTop = -1;
    LONG nNewGroupTop = -1;
    const BOOL bFree = m_pStore->GetType() == TYPE_BAG;
    if (bFree) m_nStoreCost = 0;
    if (!CanBuy()) return;
    if (m_nStoreCost > nGold) {
        Refuse(STRREF_BUY_TOO_DEAR);
        return;
    }
    const SHORT nPortrait = static_cast<SHORT>(m_nSelectedCharacter);
    CItem* pFirst = nullptr;
    for (LONG nEntry = 0; nEntry < GetNumStoreItems(); nEntry++) {
        CStoreListItem* pEntry = m_lStoreItems[static_cast<size_t>(nEntry)];
        const DWORD nUnit = bFree ? 0 : pEntry->m_nSingleValue;
        if (!pEntry->m_bSelected || nUnit > nGold) continue;
        const DWORD nCount = pEntry->m_nCount;
        for (DWORD nUnitNo = 0; nUnitNo < nCount && nUnit <= nGold; nUnitNo++) {
            SHORT nSlot = -1;
            if (m_pBag == nullptr) {
                nSlot = pGame->GetFreePersonalSlot(nPortrait);
                if (nSlot < 0) continue;
            }
            CItem* pItem = new CItem();
            if (!m_pStore->GetItem(pEntry->m_nSlot, *pItem)) {
                pGame->AddDisposableItem(pItem);
                continue;
            }
            // The unit is taken by the line's own flags: the item made from
            // it may show identified what the line keeps unidentified (a
            // bag's line of an item that needs no lore), and a shop's lines
            // all count as identified.
            const CResRef cName = pItem->GetResRef();
            DWORD dwFlags = m_pStore->m_aItems[static_cast<size_t>(pEntry->m_nSlot)].m_itemFlags;
            if (!bFree) dwFlags |= CItem::FLAG_IDENTIFIED;
            if (!m_pStore->RemoveItem(cName, dwFlags)) {
                pGame->AddDisposableItem(pItem);
                continue;
            }
            // The first unit bought gives the sound; the unit itself may be
            // joined to a stack and gone by then.
            CItem* pCopy = pFirst == nullptr ? new CItem(*pItem) : nullptr;
            if (m_pBag == nullptr) {
                // A member another player controls takes the unit on that
                // player's machine, which puts in only an item it saw its
                // giver take: the store hears of the sale first, and has the
                // unit back when the member's machine refuses it. The buyer's
                // own member shows the unit before the sale is told, which is
                // what the host finds when two buy the last unit at once.
                const BOOL bElsewhere = !IsCustomerLocal();
                if (bElsewhere) PostStoreRemove(m_cResStore, cName, dwFlags, FALSE);
                CItem* pCursor = pItem;
                if (!pGame->SwapItemPersonalInventory(nPortrait, &pCursor, nSlot, nullptr, 0xFFFF, FALSE, TRUE)) {
                    m_pStore->AddItem(*pItem);
                    if (bElsewhere) PostStoreAdd(m_cResStore, *pItem);
                    pGame->AddDisposableItem(pItem);
                    delete pCopy;
                    continue;
                }
                // Joined to a stack already there: the cursor holds what is
                // left, nothing.
                if (pCursor != nullptr && pCursor != pItem) pGame->AddDisposableItem(pCursor);
                if (!bElsewhere) PostStoreRemove(m_cResStore, cName, dwFlags, FALSE);
                if (nNewGroupTop < 0) nNewGroupTop = nSlot - FIRST_BACKPACK_SLOT;
            } else {
                m_pBag->AddItem(*pItem);
                PostStoreAdd(m_cResBag, *pItem);
                PostStoreRemove(m_cResStore, cName, dwFlags, TRUE);
                pGame->AddDisposableItem(pItem);
            }
            if (pCopy != nullptr) pFirst = pCopy;
            nGold -= nUnit;
            PlatformLog("Store screen: bought %s for %lu gold", static_cast<LPCSTR>(cName.GetResRefString()),
                        static_cast<unsigned long>(nUnit));
            pEntry->m_bSelected = FALSE;
            if (nNewStoreTop < 0) nNewStoreTop = nEntry;
        }
    }
    if (!bFree) pGame->AddPartyGold(static_cast<LONG>(nGold) - static_cast<LONG>(pGame->m_nPartyGold));
    RefreshTradeLists(nNewStoreTop, nNewGroupTop);
    if (pFirst != nullptr) {
        if (auto* pInventory = static_cast<CScreenInventory*>(g_pKestraTalvik->GetScreen(KESTRA_SCREEN_INVENTORY))) {
            pInventory->PlaySwapSound(pFirst, nullptr);
        }
        pGame->AddDisposableItem(pFirst);
    }
    UpdateMainPanel();
}

void CScreenStore::SellItems() {
    CVntGame* pGame = Game();
    if (pGame == nullptr || m_pStore == nullptr) return;
    CSingleLock cLock(m_cUIManager.GetUILock(), TRUE);
    DWORD nGold = pGame->m_nPartyGold;
    if (!CanSell()) return;
    const BOOL bBagStore = m_pStore->GetType() == TYPE_BAG;
    const SHORT nPortrait = static_cast<SHORT>(m_nSelectedCharacter);
    LONG nNewStoreTop = -1;
    LONG nNewGroupTop = -1;
    BOOL bSold = FALSE;
    BOOL bStop = FALSE;
    for (size_t nEntry = 0; nEntry < m_lGroupItems.size() && !bStop; nEntry++) {
        CStoreListItem* pEntry = m_lGroupItems[nEntry];
        if (!pEntry->m_bSelected) continue;
        if (m_pBag != nullptr) {
            if (pEntry->m_nSlot < 0 || pEntry->m_nSlot >= m_pBag->GetNumUniqueItems()) continue;
            for (DWORD nUnitNo = 0; nUnitNo < pEntry->m_nCount; nUnitNo++) {
                CItem cItem;
                if (!m_pBag->GetItem(pEntry->m_nSlot, cItem)) continue;
                const DWORD dwFlags = cItem.m_flags;
                if (!m_pBag->RemoveItem(cItem.GetResRef(), dwFlags)) {
                    Refuse(STRREF_CANNOT_SELL);
                    break;
                }
                cItem.m_flags |= CItem::FLAG_IDENTIFIED;
                const LONG nAt = m_pStore->AddItem(cItem);
                PostStoreAdd(m_cResStore, cItem);
                PostStoreRemove(m_cResBag, cItem.GetResRef(), dwFlags, TRUE);
                nGold += pEntry->m_nSingleValue;
                pEntry->m_bSelected = FALSE;
                bSold = TRUE;
                if (nNewStoreTop < 0) nNewStoreTop = nAt;
                if (nNewGroupTop < 0) nNewGroupTop = pEntry->m_nSlot;
            }
            continue;
        }
        if (pEntry->m_nSlot < 0 || pEntry->m_nSlot >= BACKPACK_SIZE) continue;
        const SHORT nSlot = static_cast<SHORT>(FIRST_BACKPACK_SLOT + pEntry->m_nSlot);
        CItem* pHeld = nullptr;
        pGame->GetInventoryItemInfo(nPortrait, nSlot, &pHeld, nullptr, nullptr, nullptr, nullptr);
        if (pHeld == nullptr) continue;
        if (BagHoldsItems(*pHeld)) {
            // Its contents would stay in a store named after a bag nobody
            // has: it is not sold, the rest is.
            PlatformLog("Store screen: %s holds items and is not sold",
                        static_cast<LPCSTR>(pHeld->GetResRef().GetResRefString()));
            pEntry->m_bSelected = FALSE;
            continue;
        }
        if ((pHeld->m_flags & ITEM_FLAG_STOLEN) != 0) {
            // Nobody here takes stolen goods: the sale stops at this item,
            // what went before it is paid.
            Refuse(STRREF_CANNOT_SELL);
            bStop = TRUE;
            break;
        }
        CItem* pItem = nullptr;
        if (!pGame->SwapItemPersonalInventory(nPortrait, &pItem, nSlot, nullptr, 0, FALSE, FALSE) || pItem == nullptr) {
            continue;
        }
        const DWORD dwFlags = pItem->m_flags;
        // The store's copy is known for what it is once sold.
        if (!bBagStore) pItem->m_flags |= CItem::FLAG_IDENTIFIED;
        PostStoreAdd(m_cResStore, *pItem);
        const LONG nAt = m_pStore->AddItem(*pItem);
        nGold += pEntry->m_nSingleValue;
        PlatformLog("Store screen: sold %s for %lu gold", static_cast<LPCSTR>(pItem->GetResRef().GetResRefString()),
                    static_cast<unsigned long>(pEntry->m_nSingleValue));
        pEntry->m_bSelected = FALSE;
        pEntry->m_pItem = nullptr;
        pItem->m_flags = dwFlags;
        pGame->AddDisposableItem(pItem);
        bSold = TRUE;
        if (nNewStoreTop < 0) nNewStoreTop = nAt;
        if (nNewGroupTop < 0) nNewGroupTop = pEntry->m_nSlot;
    }
    if (!bBagStore) pGame->AddPartyGold(static_cast<LONG>(nGold) - static_cast<LONG>(pGame->m_nPartyGold));
    RefreshTradeLists(nNewStoreTop, nNewGroupTop);
    if (bSold) PlayGuiSound(CResRef("ACT_03D"));
    UpdateMainPanel();
}
