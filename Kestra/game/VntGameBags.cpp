// Bags: an item of the bag category keeps its contents as a store named after
// it. Each operation opens the bag's store by name (the resource manager finds
// the running game's copy in the temporary folder before the one in the
// archives), reads or changes it and, when it changed, writes it back into
// the temporary folder, which a save packs with the game.
//
// On the host of a session the stores that players use are kept loaded in
// the server store slots, counted by demands; a bag operation there holds a
// demand for its length and changes the server copy with its working copy.
// Every change in a session is told to the other players as a store message:
// the host's copy follows a client's change, and every other copy is marked
// out of date, so that a unit taken from a bag on one machine is gone on all.
// A client holds a demand of the host's copy while it changes it, from its
// fetch or from a demand it posts before its first change, and releases it
// when it closes the bag.
#include <algorithm>
#include <cstring>
#include <memory>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "creatures/Item.h"
#include "creatures/Store.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "messages/MessageDoor.h"
#include "messages/MessageHandler.h"
#include "messages/MessageStore.h"
#include "objects/GameContainer.h"
#include "res/TkResTypes.h"

namespace {

DWORD Saturated(ULONGLONG nValue) { return nValue > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<DWORD>(nValue); }

// The most units a bag holds (header offset 156); 0 for no limit.
WORD BagCapacity(const CStore& cStore) {
    const BYTE* p = cStore.m_header + 156 - 8;
    return static_cast<WORD>(p[0] | (p[1] << 8));
}

DWORD UnitsOf(const CItem& cItem) { return cItem.GetMaxStackable() > 1 ? cItem.m_useCount1 : 1; }

}  // namespace

// ---- Server stores ----

int CVntGame::FindServerStore(const CResRef& cName) const {
    for (int i = 0; i < CVNTGAME_NUM_SERVER_STORES; i++) {
        if (m_aServerStore[i] != nullptr && !m_aServerStore[i]->m_resRef.IsNotEqual(cName)) {
            return i;
        }
    }
    return -1;
}

// Demands come from clients' messages as well as from the host's own bag
// operations, so a thirteenth store is refused with a line rather than taken
// for a programmer's error.
BOOL CVntGame::DemandServerStore(const CResRef& cName, BOOL bWrite) {
    if (cName.IsEmpty()) return FALSE;
    const int nFound = FindServerStore(cName);
    if (nFound >= 0) {
        if (bWrite && !m_aServerStore[nFound]->Marshal(m_sTempDir)) {
            PlatformLog("Server store %s could not be written", static_cast<LPCSTR>(cName.GetResRefString()));
        }
        if (m_nServerStoreDemands[nFound] < 0xFF) m_nServerStoreDemands[nFound]++;
        return TRUE;
    }
    for (int i = 0; i < CVNTGAME_NUM_SERVER_STORES; i++) {
        if (m_aServerStore[i] != nullptr) continue;
        CStore* pStore = new CStore();
        if (!pStore->Unmarshal(cName)) {
            // A store that did not load leaves the slot free.
            delete pStore;
            return FALSE;
        }
        m_aServerStore[i] = pStore;
        m_nServerStoreDemands[i] = 1;
        return TRUE;
    }
    static BOOL s_bLogged = FALSE;
    if (!s_bLogged) PlatformLog("Server store %s refused: all slots in use", static_cast<LPCSTR>(cName.GetResRefString()));
    s_bLogged = TRUE;
    return FALSE;
}

// A release of a store no slot holds is ignored; the count never goes
// below what a loaded slot needs.
void CVntGame::ReleaseServerStore(const CResRef& cName) {
    const int n = FindServerStore(cName);
    if (n < 0) return;
    if (m_nServerStoreDemands[n] > 1) {
        m_nServerStoreDemands[n]--;
        return;
    }
    if (!m_aServerStore[n]->Marshal(m_sTempDir)) {
        PlatformLog("Server store %s could not be written", static_cast<LPCSTR>(cName.GetResRefString()));
    }
    delete m_aServerStore[n];
    m_aServerStore[n] = nullptr;
    m_nServerStoreDemands[n] = 0;
}

CStore* CVntGame::GetServerStore(const CResRef& cName) const {
    const int n = FindServerStore(cName);
    return n >= 0 ? m_aServerStore[n] : nullptr;
}

void CVntGame::WriteServerStores() {
    for (CStore* pStore : m_aServerStore) {
        if (pStore != nullptr && !pStore->Marshal(m_sTempDir)) {
            PlatformLog("Server store %s could not be written", static_cast<LPCSTR>(pStore->m_resRef.GetResRefString()));
        }
    }
}

void CVntGame::ClearBagStores() {
    for (int i = 0; i < CVNTGAME_NUM_SERVER_STORES; i++) {
        delete m_aServerStore[i];
        m_aServerStore[i] = nullptr;
        m_nServerStoreDemands[i] = 0;
    }
}

// ---- Opening and closing a bag ----

// The bag's working copy: on the host after a demand (the server copy just
// written is what it reads), on a client fetched from the host when the temp
// copy is missing or out of date. Null when a client cannot fetch it; the
// session is closed then.
CStore* CVntGame::OpenBag(const CResRef& cBag, BOOL& bDemanded) {
    bDemanded = FALSE;
    if (Hosting()) bDemanded = DemandServerStore(cBag, TRUE);
    std::unique_ptr<CStore> pStore(new CStore());
    if (!pStore->Unmarshal(cBag) && SessionGuest()) {
        if (!g_pKestraTalvik->m_cKestraMessage.DemandResourceFromServer(cBag.GetResRefString(), CRES_TYPE_STO, TRUE,
                                                                       TRUE, TRUE)) {
            PlatformLog("Bag %s could not be fetched from the host", static_cast<LPCSTR>(cBag.GetResRefString()));
            Network()->CloseSession(TRUE);
            return nullptr;
        }
        // The host demanded its copy to answer the fetch.
        bDemanded = TRUE;
        pStore->Unmarshal(cBag);
    }
    return pStore.release();
}

void CVntGame::CloseBag(CStore* pStore, BOOL bChanged, BOOL bDemanded) {
    if (pStore == nullptr) return;
    if (Hosting()) {
        if (bDemanded) ReleaseServerStore(pStore->m_resRef);
    } else if (SessionOpen()) {
        // A client's copy is out of date once it changed: the next opening
        // fetches the host's. A bag with no copy in the temporary folder
        // has none to mark.
        if (bChanged) pStore->LoadStore(m_sTempDir);
        if (bDemanded) MessagePosting::Post(new CMessageStoreRelease(pStore->m_resRef));
    } else if (bChanged && !pStore->Marshal(m_sTempDir)) {
        PlatformLog("Bag %s could not be written", static_cast<LPCSTR>(pStore->m_resRef.GetResRefString()));
    }
    delete pStore;
}

// The host's server copy follows every change of a working copy.
CStore* CVntGame::ServerCopyOf(const CResRef& cBag) {
    if (!Hosting()) return nullptr;
    CStore* pServer = GetServerStore(cBag);
    if (pServer == nullptr) PlatformLog("Bag %s has no server store; the change stays local", static_cast<LPCSTR>(cBag.GetResRefString()));
    return pServer;
}

// Tells the other players of one change of the bag; nothing outside a
// session. A client without a demand of the host's copy demands it first,
// as the host changes only the copies it holds.
void CVntGame::PostBagChange(const CResRef& cBag, BOOL& bDemanded, CMessage* pChange) {
    if (!SessionOpen()) {
        delete pChange;
        return;
    }
    if (!Hosting() && !bDemanded) {
        MessagePosting::Post(new CMessageStoreDemand(cBag));
        bDemanded = TRUE;
    }
    MessagePosting::Post(pChange);
}

// ---- Bag operations ----

BOOL CVntGame::AddItemToBag(const CResRef& cBag, CItem* pItem, LONG* pStrRef) {
    LONG nRefused = -1;
    if (pStrRef == nullptr) pStrRef = &nRefused;
    *pStrRef = -1;
    if (cBag.IsEmpty() || pItem == nullptr) return FALSE;
    BOOL bDemanded = FALSE;
    CStore* pStore = OpenBag(cBag, bDemanded);
    if (pStore == nullptr) return FALSE;
    BOOL bChanged = FALSE;
    if (pStore->GetType() != CStore::TYPE_BAG || !pStore->WillBuyItem(*pItem)) {
        *pStrRef = STRREF_BAG_REFUSED;
    } else if (BagCapacity(*pStore) > 0 &&
               static_cast<ULONGLONG>(pStore->GetTotalStock()) + UnitsOf(*pItem) > BagCapacity(*pStore)) {
        *pStrRef = STRREF_BAG_FULL;
    } else {
        pStore->AddItem(*pItem);
        if (CStore* pServer = ServerCopyOf(cBag)) pServer->AddItem(*pItem);
        PostBagChange(cBag, bDemanded, new CMessageStoreAddItem(cBag, *pItem));
        bChanged = TRUE;
    }
    CloseBag(pStore, bChanged, bDemanded);
    return *pStrRef == -1;
}

// Without a session every matching line counts, identified or not.
DWORD CVntGame::CountItemInBag(const CResRef& cBag, const CString& sItem, BOOL bIdentifiedOnly) {
    if (cBag.IsEmpty()) return 0;
    BOOL bDemanded = FALSE;
    CStore* pStore = OpenBag(cBag, bDemanded);
    if (pStore == nullptr) return 0;
    const CResRef cItem(sItem);
    const BOOL bOnlyIdentified = bIdentifiedOnly && SessionOpen();
    ULONGLONG nCount = 0;
    for (LONG i = 0; i < pStore->GetNumUniqueItems(); i++) {
        if (pStore->GetItemResRef(i).IsNotEqual(cItem)) continue;
        if (bOnlyIdentified) {
            CItem cLine;
            pStore->GetItem(i, cLine);
            if ((cLine.m_flags & CItem::FLAG_IDENTIFIED) == 0) continue;
        }
        nCount += pStore->GetItemStock(i);
    }
    CloseBag(pStore, FALSE, bDemanded);
    return Saturated(nCount);
}

DWORD CVntGame::GetNumberOfItemsInBag(const CResRef& cBag, const CString& sExcluded) {
    if (cBag.IsEmpty()) return 0;
    BOOL bDemanded = FALSE;
    CStore* pStore = OpenBag(cBag, bDemanded);
    if (pStore == nullptr) return 0;
    ULONGLONG nCount = 0;
    for (LONG i = 0; i < pStore->GetNumUniqueItems(); i++) {
        if (sExcluded.IsEmpty() || !pStore->GetItemResRef(i).IsEqualText(sExcluded)) nCount += pStore->GetItemStock(i);
    }
    CloseBag(pStore, FALSE, bDemanded);
    return Saturated(nCount);
}

DWORD CVntGame::GetBagWeight(const CResRef& cBag) {
    if (cBag.IsEmpty()) return 0;
    BOOL bDemanded = FALSE;
    CStore* pStore = OpenBag(cBag, bDemanded);
    if (pStore == nullptr) return 0;
    ULONGLONG nWeight = 0;
    for (LONG i = 0; i < pStore->GetNumUniqueItems(); i++) {
        CItem cLine;
        pStore->GetItem(i, cLine);
        nWeight += static_cast<ULONGLONG>(cLine.GetWeight()) * pStore->GetItemStock(i);
    }
    CloseBag(pStore, FALSE, bDemanded);
    return Saturated(nWeight);
}

DWORD CVntGame::RemoveItemFromBag(const CResRef& cBag, const CString& sItem, DWORD nCount) {
    if (cBag.IsEmpty() || nCount == 0) return 0;
    BOOL bDemanded = FALSE;
    CStore* pStore = OpenBag(cBag, bDemanded);
    if (pStore == nullptr) return 0;
    CStore* pServer = ServerCopyOf(cBag);
    const CResRef cItem(sItem);
    DWORD nRemoved = 0;
    for (LONG i = 0; i < pStore->GetNumUniqueItems() && nRemoved < nCount; i++) {
        CStoreItem& cLine = pStore->m_aItems[static_cast<size_t>(i)];
        if (cLine.m_resRef.IsNotEqual(cItem)) continue;
        // A line that never runs out gives as many as are asked for.
        const BOOL bUnlimited = (cLine.m_dwFlags & CStore::ITEM_FLAG_UNLIMITED) != 0;
        while (nRemoved < nCount && (bUnlimited || cLine.m_nInStock > 0)) {
            if (!bUnlimited) cLine.m_nInStock--;
            if (pServer != nullptr) pServer->RemoveItem(cLine.m_resRef, cLine.m_itemFlags);
            PostBagChange(cBag, bDemanded, new CMessageStoreRemoveItem(cBag, cLine.m_resRef, cLine.m_itemFlags));
            nRemoved++;
        }
    }
    // Written even when nothing matched, as the bag was opened for a change.
    CloseBag(pStore, TRUE, bDemanded);
    return nRemoved;
}

CItem* CVntGame::TakeItemFromBag(const CResRef& cBag, const CString& sItem) {
    if (cBag.IsEmpty()) return nullptr;
    BOOL bDemanded = FALSE;
    CStore* pStore = OpenBag(cBag, bDemanded);
    if (pStore == nullptr) return nullptr;
    const CResRef cItem(sItem);
    CItem* pItem = nullptr;
    for (LONG i = 0; i < pStore->GetNumUniqueItems() && pItem == nullptr; i++) {
        CStoreItem& cLine = pStore->m_aItems[static_cast<size_t>(i)];
        if (cLine.m_resRef.IsNotEqual(cItem) || pStore->GetItemStock(i) == 0) continue;
        pItem = new CItem();
        pStore->GetItem(i, *pItem);
        if ((cLine.m_dwFlags & CStore::ITEM_FLAG_UNLIMITED) == 0) cLine.m_nInStock--;
        if (CStore* pServer = ServerCopyOf(cBag)) pServer->RemoveItem(cLine.m_resRef, cLine.m_itemFlags);
        PostBagChange(cBag, bDemanded, new CMessageStoreRemoveItem(cBag, cLine.m_resRef, cLine.m_itemFlags));
    }
    CloseBag(pStore, pItem != nullptr, bDemanded);
    return pItem;
}

BOOL CVntGame::ChangeItemChargesInBag(const CResRef& cBag, const CString& sItem, SHORT nAmount, SHORT nAbility) {
    if (cBag.IsEmpty()) return FALSE;
    BOOL bDemanded = FALSE;
    CStore* pStore = OpenBag(cBag, bDemanded);
    if (pStore == nullptr) return FALSE;
    const CResRef cItem(sItem);
    BOOL bFound = FALSE;
    for (LONG i = 0; i < pStore->GetNumUniqueItems() && !bFound; i++) {
        if (pStore->GetItemResRef(i).IsNotEqual(cItem)) continue;
        bFound = TRUE;
        CItem cUnit;
        pStore->GetItem(i, cUnit);
        const DWORD nFlags = pStore->m_aItems[static_cast<size_t>(i)].m_itemFlags;
        CStore* pServer = ServerCopyOf(cBag);
        pStore->RemoveItem(cItem, nFlags);
        if (pServer != nullptr) pServer->RemoveItem(cItem, nFlags);
        PostBagChange(cBag, bDemanded, new CMessageStoreRemoveItem(cBag, cItem, nFlags));
        const LONG nNew = static_cast<LONG>(cUnit.GetUsageCount(nAbility)) + nAmount;
        cUnit.SetUsageCount(nAbility, static_cast<WORD>(nNew > 0 ? std::min<LONG>(nNew, 0xFFFF) : 1));
        pStore->AddItem(cUnit);
        if (pServer != nullptr) pServer->AddItem(cUnit);
        PostBagChange(cBag, bDemanded, new CMessageStoreAddItem(cBag, cUnit));
    }
    CloseBag(pStore, bFound, bDemanded);
    return bFound;
}

// A bag left in a ground pile through a long skip of time: what lasts of its
// contents (header flag bit 0) is put into the pile, so that the pile stays,
// and one unit of each line leaves the bag. Taking a unit changes a line's
// stock only, so the lines keep their places while they are walked.
BOOL CVntGame::EmptyBagIntoPile(const CResRef& cBag, LONG nPileId) {
    if (cBag.IsEmpty()) return FALSE;
    BOOL bDemanded = FALSE;
    CStore* pStore = OpenBag(cBag, bDemanded);
    if (pStore == nullptr) return FALSE;
    BOOL bChanged = FALSE;
    BOOL bKept = FALSE;
    if (pStore->GetType() == CStore::TYPE_BAG) {
        CStore* pServer = ServerCopyOf(cBag);
        for (LONG i = 0; i < pStore->GetNumUniqueItems(); i++) {
            const CStoreItem cLine = pStore->m_aItems[static_cast<size_t>(i)];
            CItem cItem;
            pStore->GetItem(i, cItem);
            if ((cItem.GetFlags() & 0x1) != 0 && g_pKestraTalvik != nullptr) {
                g_pKestraTalvik->m_cMessageHandler.AddMessage(
                    new CMessageSetContainerItem(nPileId, &cItem, CGameContainer::SLOT_APPEND, 0), 0);
                bKept = TRUE;
            }
            pStore->RemoveItem(cLine.m_resRef, cLine.m_itemFlags);
            if (pServer != nullptr) pServer->RemoveItem(cLine.m_resRef, cLine.m_itemFlags);
            PostBagChange(cBag, bDemanded, new CMessageStoreRemoveItem(cBag, cLine.m_resRef, cLine.m_itemFlags));
            bChanged = TRUE;
        }
    }
    CloseBag(pStore, bChanged, bDemanded);
    return bKept;
}
