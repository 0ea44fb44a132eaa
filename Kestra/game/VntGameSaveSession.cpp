// The session's share of a save: the host holds the game still and asks
// every player to confirm before the game runs on, fetches the players'
// characters first and, once its files are written, waits for the players'
// answers while serving their requests. A player that never answers is
// removed by the world screen after the client time-out, so the wait ends.
#include "KestraTalvik.h"
#include "TkProgressBar.h"
#include "WinDebug.h"
#include "WinThread.h"
#include "effects/CreatureLinkTable.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "screens/KestraScreenDoor.h"
#include "screens/ScreenPartyFormationDoor.h"
#include "creatures/GameSprite.h"
#include "objects/GameObjectArray.h"
#include "screens/ScreenWorldDoor.h"

namespace {

constexpr LONG STRREF_WAITING_FOR_PLAYERS = 19714;
constexpr LONG STRREF_SAVE_NOTICE = 19716;

}  // namespace

BOOL CVntGame::IsSessionSave() const {
    if (g_pKestraTalvik == nullptr || !SessionOpen()) return FALSE;
    // Single play runs in a session of the local provider, which nobody else
    // can join: there is no player to wait for.
    if (PlaysAlone()) return FALSE;
    // Either party screen's start saves on every machine at once; it waits
    // for the players itself.
    for (int nScreen : {KESTRA_SCREEN_SINGLEPLAYER, KESTRA_SCREEN_MULTIPLAYER}) {
        auto* pParty = dynamic_cast<CScreenPartyFormationDoor*>(g_pKestraTalvik->GetScreen(nScreen));
        if (pParty != nullptr && pParty->m_bStartingGame) return FALSE;
    }
    return TRUE;
}

void CVntGame::BeginSessionSave(BOOL bProgress) {
    CKestraMessage* pLayer = MessageLayer();
    if (Hosting()) {
        if (CScreenWorldDoor* pWorld = World()) pWorld->BeginSaveSyncWait(STRREF_SAVE_NOTICE);
    }
    pLayer->RequestCharacterUpdates(TRUE, 0, bProgress);
    if (Hosting()) pLayer->ProcessPlayersLeft();
    pLayer->SendCharacterUpdates(TRUE, 0, bProgress);
    // Every player answers 'S' '1' when it has taken the notice.
    pLayer->SendSynchronizationRequest(CKestraMessage::SYNC_SAVE);
}

BOOL CVntGame::WaitForSessionSave(BOOL bProgress) {
    CScreenWorldDoor* pWorld = World();
    CKestraMessage* pLayer = MessageLayer();
    CProgressBar& cBar = g_pKestraTalvik->m_cProgressBar;
    const BOOL bNetwork = NetworkGame();
    if (bNetwork) {
        cBar.m_nStatusValue = STRREF_WAITING_FOR_PLAYERS;
        cBar.m_bStatusFlag = 1;
    }
    while (pWorld != nullptr && pWorld->m_bWaitingForSync) {
        const ULONGLONG nSeen = CKestraMessage::ArrivalsSeen();
        if (!SessionWaitGoesOn()) {
            PlatformLog("Saving the game: the session closed while the players were confirming the save");
            if (bProgress) g_pKestraTalvik->UpdateProgress(FALSE, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255);
            cBar.m_bStatusFlag = 0;
            return FALSE;
        }
        pWorld->EndSyncWait();
        if (!pWorld->m_bWaitingForSync) break;
        pLayer->HandleBlockingMessages();
        g_pKestraTalvik->m_bRenderRequested = TRUE;
        if (bNetwork) {
            CKestraMessage::WaitOnePoll(nSeen);
        } else {
            // The frame serves what the render side owes the save; this
            // thread never draws.
            WaitForRender(TRUE);
        }
    }
    cBar.m_bStatusFlag = 0;
    g_pKestraTalvik->m_cProgressScreen.Reset();
    return TRUE;
}

// The portrait slots hold the members without gaps; the character slots may
// keep one where a member left. A member busy at the moment is waited for:
// one in a store must not be missed.
int CVntGame::GetNumCharactersInStore() const {
    auto& cObjects = const_cast<CGameObjectArray&>(m_cObjectArray);
    int nCount = 0;
    for (int i = 0; i < m_nCharacters && i < CVNTGAME_MAX_CHARACTERS; i++) {
        const LONG nId = m_aCharacterPortraits[i];
        CGameObject* pObject = nullptr;
        if (cObjects.GetShareWaiting(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) != CGameObjectArray::SUCCESS) {
            continue;
        }
        if (pObject->GetObjectType() == CGameObject::TYPE_SPRITE && static_cast<CGameSprite*>(pObject)->m_bInStore) {
            nCount++;
        }
        cObjects.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
    }
    return nCount;
}

// What only the session and the screens know of whether a save may be made
// now: the tests that follow the input mode and the dialog lock.
LONG CVntGame::GetSessionSaveRefusal(BYTE bHostForced, BYTE bIgnoreDialogDelay) const {
    if (g_pKestraTalvik == nullptr) return -1;
    CScreenWorldDoor* pWorld = World();
    const CTalvikScreen* pActive = g_pKestraTalvik->GetActiveScreen();
    auto IsActive = [&](int nPlace) { return pActive != nullptr && pActive == g_pKestraTalvik->GetScreen(nPlace); };
    if (pWorld != nullptr && pWorld->m_nDialogEndDelay > 0 && !bIgnoreDialogDelay) return STRREF_SAVE_NOT_NOW;
    if (m_cMultiplayerSettings.m_bDialogLocked) return STRREF_SAVE_IN_DIALOG;
    if (pWorld != nullptr && pWorld->m_bWaitingForSync) return STRREF_SAVE_BUSY;
    if (IsActive(KESTRA_SCREEN_MOVIES) || IsActive(KESTRA_SCREEN_CHAPTER)) return STRREF_SAVE_BUSY;
    if (m_bCutScene) return STRREF_SAVE_BUSY;
    if (!bHostForced && IsActive(KESTRA_SCREEN_STORE)) return STRREF_SAVE_IN_STORE;
    const BOOL bSession = SessionOpen();
    if (bSession && !bHostForced && GetNumCharactersInStore() > 0) return STRREF_SAVE_IN_STORE;
    if (bSession && !bHostForced &&
        const_cast<CMultiplayerSettings&>(m_cMultiplayerSettings).GetNumPlayersViewingOwnCharacter() > 0) {
        return STRREF_SAVE_VIEWING;
    }
    return -1;
}
