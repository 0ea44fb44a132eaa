// The world screen's store hand-over: who enters a store in a session,
// whether the game pauses, and the store screen's preparation.
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "creatures/GameSprite.h"
#include "creatures/Store.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "messages/MessageDoor.h"
#include "messages/MessageHandler.h"
#include "messages/MessageStore.h"
#include "messages/MultiplayerSettings.h"
#include "objects/GameObjectArray.h"
#include "screens/VntScreenStore.h"
#include "screens/VntScreenWorld.h"

namespace {

constexpr LONG STRREF_NO_TRADE = 10847;
// The multiplayer permission to buy and sell.
constexpr int PERMISSION_BUY_SELL = 0;

void Notice(LONG nText) {
    g_pKestraTalvik->m_cMessageHandler.AddMessage(
        new CMessageDisplayTextRef(CMessageDisplayTextRef::SUBTYPE_DISPLAY, CGameObjectArray::INVALID_INDEX,
                                   CGameObjectArray::INVALID_INDEX, -1, nText, 255, 255, -1, 0),
        0);
}

// The refusal of a store that the party enters together, while it stands
// spread over areas.
constexpr LONG STRREF_GATHER_PARTY = 20690;

// Whether every party member the registry gives stands in one area.
BOOL IsPartyInOneArea(CVntGame* pGame) {
    BOOL bFirst = TRUE;
    const CGameArea* pShared = nullptr;
    for (int i = 0; i < pGame->m_nCharacters && i < CVNTGAME_MAX_CHARACTERS; i++) {
        const LONG nId = pGame->GetPortraitCharacterId(i);
        CGameObject* pObject = nullptr;
        if (nId == CGameObjectArray::INVALID_INDEX ||
            pGame->m_cObjectArray.GetShareWaiting(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) !=
                CGameObjectArray::SUCCESS) {
            continue;
        }
        const CGameArea* pArea = pObject->m_pArea;
        pGame->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
        if (bFirst) {
            bFirst = FALSE;
            pShared = pArea;
        } else if (pArea != pShared) {
            return FALSE;
        }
    }
    return TRUE;
}

}  // namespace

BOOL CScreenWorld::StartStore(const CAIObjectType& cProprietor, const CAIObjectType& cCustomer,
                              const CResRef& cStore, BOOL bInitiator) {
    CVntGame* pGame = Game();
    auto* pScreen = static_cast<CScreenStore*>(g_pKestraTalvik != nullptr
                                                   ? g_pKestraTalvik->GetScreen(KESTRA_SCREEN_STORE)
                                                   : nullptr);
    if (pGame == nullptr || pScreen == nullptr || cStore.IsEmpty()) return FALSE;
    CNetwork& cNetwork = *Network();
    const BOOL bSession = SessionOpen();
    const BOOL bHost = bSession && Hosting();
    m_bStoreShared = bSession && !PlaysAlone();
    // Only the store's kind is wanted here: the store screen reads it again.
    CStore cKind(cStore);
    if (cKind.GetType() == CStore::TYPE_BAG) m_bStoreShared = FALSE;
    CMultiplayerSettings* pSettings = pGame->GetMultiplayerSettings();
    const BOOL bRestricted = m_bStoreShared && pSettings->m_bRestrictStore;
    BOOL bLocal = TRUE;
    BOOL bReached = TRUE;
    DWORD nCustomerPlayer = 0;
    // A store that does not open leaves the host's record of who trades
    // empty, so nobody is kept waiting for it.
    auto refuse = [&](LONG nText) {
        Notice(nText);
        if (bHost) {
            pSettings->m_bStoreLocked = 0;
            pSettings->m_nStoreOwner = 0;
        }
        return FALSE;
    };
    // Where the whole party goes into a store it goes only when it might
    // save the game, and together. A bag is only looked into, and a store
    // that only the customer's player sees leaves the others where they
    // are: neither asks.
    const BOOL bPartyEnters = cKind.GetType() != CStore::TYPE_BAG && (!m_bStoreShared || bRestricted);
    LONG nEntryRefusal = -1;
    if (bInitiator && bPartyEnters && !pGame->CanEnterStore(nEntryRefusal)) return refuse(nEntryRefusal);
    if (bSession) {
        CGameObject* pObject = nullptr;
        const LONG nId = cCustomer.m_nInstance;
        if (pGame->m_cObjectArray.GetShareWaiting(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) !=
            CGameObjectArray::SUCCESS) {
            if (bInitiator) return refuse(STRREF_NO_TRADE);
            bReached = FALSE;
        } else {
            const DWORD nPlayer = static_cast<DWORD>(pObject->m_remotePlayerID);
            pGame->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
            bLocal = nPlayer == cNetwork.GetLocalPlayerID();
            nCustomerPlayer = nPlayer;
            if (bInitiator && m_bStoreShared) {
                const int nSlot = cNetwork.FindPlayerLocationByID(nPlayer, FALSE);
                if (nSlot >= 0 && !pSettings->GetPermission(nSlot, PERMISSION_BUY_SELL)) return refuse(STRREF_NO_TRADE);
                // Everyone goes into a restricted store: the party must be
                // together for it.
                if (bRestricted && !IsPartyInOneArea(pGame)) return refuse(STRREF_GATHER_PARTY);
            }
        }
    }
    // The host keeps who trades, so a player leaving frees the store; a
    // peer's customer it cannot reach trades as nobody's, and only where
    // everyone goes in.
    if (bHost && (bReached ? bRestricted || bLocal : bRestricted)) {
        pSettings->m_bStoreLocked = 1;
        pSettings->m_nStoreOwner = nCustomerPlayer;
    }
    // A peer's start (no initiator) is never passed on again.
    if (bInitiator && (bRestricted || !bLocal)) {
        m_nStoreStartsSent++;
        g_pKestraTalvik->m_cMessageHandler.AddMessage(
            new CMessageStartStore(cProprietor, cCustomer, cStore), 0);
    }
    if (!bRestricted && !bLocal) return FALSE;
    m_bStoreIsLocal = static_cast<BYTE>(bLocal);
    pScreen->m_bStoreOwner = bLocal;
    if (!bSession || bRestricted) {
        pGame->m_worldTime.StopTime();
        m_bPaused = TRUE;
    }
    if (!pScreen->StartStore(cProprietor, cCustomer, cStore)) {
        if (!bSession || bRestricted) {
            pGame->m_worldTime.StartTime();
            m_bPaused = FALSE;
        }
        return FALSE;
    }
    const DWORD nPanel = pScreen->GetDefaultMainPanel();
    if (nPanel != CScreenStore::NO_PANEL) pScreen->SetMainPanel(nPanel);
    SelectScreen(pScreen);
    return TRUE;
}

void CScreenWorld::StopStore() {
    CVntGame* pGame = Game();
    auto* pScreen = static_cast<CScreenStore*>(g_pKestraTalvik != nullptr
                                                   ? g_pKestraTalvik->GetScreen(KESTRA_SCREEN_STORE)
                                                   : nullptr);
    if (pGame == nullptr || pScreen == nullptr || pScreen->GetStore() == nullptr) return;
    const BOOL bSession = SessionOpen();
    const BOOL bRestricted = m_bStoreShared && pGame->GetMultiplayerSettings()->m_bRestrictStore;
    if (m_bStoreIsLocal && bRestricted) {
        g_pKestraTalvik->m_cMessageHandler.AddMessage(new CMessageStopStore(pScreen->GetCustomerId()), 0);
    }
    if (bSession && Hosting()) {
        pGame->GetMultiplayerSettings()->m_bStoreLocked = 0;
        pGame->GetMultiplayerSettings()->m_nStoreOwner = 0;
    } else if (bSession) {
        MessageLayer()->SendEmptyMessageToServer();
    }
    if (!bSession || bRestricted) {
        pGame->m_worldTime.StartTime();
        m_bPaused = FALSE;
    }
    pScreen->StopStore();
}
