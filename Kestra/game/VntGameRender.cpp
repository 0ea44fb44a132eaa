// What the main thread does for the game once a frame: a save's pictures,
// items handed over for deletion go when no frame can draw them any more;
// the party's gold.
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "creatures/Item.h"
#include "game/GameAccess.h"
#include "game/SavePictures.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "messages/MessageHandler.h"
#include "messages/MessageParty.h"

void CVntGame::SynchronousUpdate() {
    CSavePictures::Take(*this);
    DeleteDisposableItems();
}

void CVntGame::AddDisposableItem(CItem* pItem) {
    if (pItem == nullptr) return;
    CSingleLock lock(&m_cDisposableItemsLock, TRUE);
    m_lstDisposableItems.AddTail(pItem);
}

// The list is looked at under its lock: other threads append while this one
// empties it.
void CVntGame::DeleteDisposableItems() {
    {
        CSingleLock lock(&m_cDisposableItemsLock, TRUE);
        if (m_lstDisposableItems.IsEmpty()) return;
        while (!m_lstDisposableItems.IsEmpty()) m_lstDisposing.AddTail(m_lstDisposableItems.RemoveHead());
    }
    while (!m_lstDisposing.IsEmpty()) delete static_cast<CItem*>(m_lstDisposing.RemoveHead());
}

void CVntGame::AddPartyGold(LONG nAmount) {
    if (nAmount == 0) return;
    if (SessionOpen()) {
        if (g_pKestraTalvik != nullptr) {
            g_pKestraTalvik->m_cMessageHandler.AddMessage(
                new CMessagePartyGold(TRUE, FALSE, nAmount, CGameObjectArray::INVALID_INDEX,
                                         CGameObjectArray::INVALID_INDEX),
                FALSE);
        }
        return;
    }
    if (nAmount < 0 && static_cast<DWORD>(-static_cast<int64_t>(nAmount)) > m_nPartyGold) {
        m_nPartyGold = 0;
    } else {
        m_nPartyGold += static_cast<DWORD>(nAmount);
    }
}
