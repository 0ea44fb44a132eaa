// The multiplayer party screen's game start and the party download of a
// player who has just joined. The host enters the starting area, saves the
// game under "default" and serves it; every other machine fetches and
// loads it; the signals 'C' '@' (saved), 'S' 'A' (loaded) and 'C' 'B'
// (begin) keep them in step.
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinThread.h"
#include "WinTime.h"
#include "areas/GameArea.h"
#include "base/TkAssert.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "messages/MultiplayerSettings.h"
#include "res/TkDimm.h"
#include "screens/PartySheet.h"
#include "screens/VntScreenConnection.h"
#include "screens/VntScreenMultiPlayer.h"
#include "screens/VntScreenStart.h"
#include "screens/displays/DisplayImage.h"
#include "ui/UIPanel.h"

namespace {

const char* const MPTEMP_FOLDER = ".\\mptemp\\";
const char* const TEMP_FOLDER = ".\\temp\\";
// What a client is told when the saved game of the session cannot be
// replaced by the host's.
const LONG STRREF_SAVE_FOLDER_LOCKED = 26930;

void Poll(DWORD nMilliseconds) {
    g_pKestraTalvik->m_bRenderRequested = TRUE;
    SleepEx(nMilliseconds, FALSE);
}

int VisiblePlayers() {
    CNetwork& cNetwork = *Network();
    int n = 0;
    for (int i = 0; i < CNETWORK_MAX_PLAYERS; i++) {
        if (cNetwork.GetPlayerID(i) != 0) n++;
    }
    return n;
}

void SendProgress(CKestraMessage& cMessage) {
    if (!SessionOpen()) return;
    CProgressBar& cBar = g_pKestraTalvik->m_cProgressBar;
    cMessage.SendProgressBarStatus(static_cast<LONG>(cBar.m_nActionProgress.load()),
                                   static_cast<LONG>(cBar.m_nActionTarget.load()), cBar.m_bWaiting,
                                   cBar.m_nStatusValue, cBar.m_bRemoteFlag, cBar.m_nStatusCode);
}

}  // namespace

void CScreenMultiPlayer::TakeProgressMessages() {
    CKestraMessage& cMessage = *MessageLayer();
    SHORT nSlot = -1;
    DWORD nSize = 0;
    while (BYTE* pPacket = cMessage.FetchMessageFromAnyPlayer('B', 'S', nSlot, nSize)) {
        cMessage.OnProgressBarStatus(nSlot, pPacket, nSize);
        delete[] pPacket;
    }
}

// ---------------------------------------------------------------------------
// The party download

BOOL CScreenMultiPlayer::DownloadParty() {
    CVntGame* pGame = Game();
    CMultiplayerSettings& cSettings = pGame->m_cMultiplayerSettings;
    CNetwork& cNetwork = *Network();
    CKestraMessage& cMessage = *MessageLayer();
    {
        CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
        cSettings.m_bJoined = 0;
        m_nErrorState = CSCREENMULTIPLAYER_ERROR_PARTY_DOWNLOAD;
        m_strErrorText = 10247;
        OpenPopup(CSCREENPARTY_PANEL_NOTICE);
        // Nothing can be clicked until the party is here.
        DisplayCommon::ShowPointer(m_pVidMode, FALSE);
    }
    g_pKestraTalvik->m_bRenderRequested = TRUE;
    pGame->WaitForRender(TRUE);

    // The waits run without the UI lock, so the notice and the chat go on
    // being drawn; the whole download never takes longer than the client
    // time-out, whatever the number of slots and tries.
    const int nHostSlot = cNetwork.GetHostSlot();
    const CString sHost = CKestraMessage::GetHostName();
    const DWORD nLimit = static_cast<DWORD>(cMessage.m_nClientTimeout) * 1000u;
    const DWORD nBegin = GetTickCount();
    BOOL bFailed = FALSE;
    for (int nSlot = 0; nSlot < CVNTGAME_MAX_CHARACTERS && !bFailed; nSlot++) {
        BOOL bReply = FALSE;
        for (int nTry = 0; nTry < CSCREENMULTIPLAYER_DOWNLOAD_TRIES && !bReply && !bFailed; nTry++) {
            cMessage.DemandCharacterSlot(nSlot, FALSE, nHostSlot);
            const DWORD nStart = GetTickCount();
            for (;;) {
                const ULONGLONG nSeen = CKestraMessage::ArrivalsSeen();
                if (!sHost.IsEmpty() && cNetwork.PeekSpecificMessage(sHost, 'P', 'd')) {
                    DWORD nSize = 0;
                    BYTE* pPacket = cNetwork.FetchSpecificMessage(sHost, 'P', 'd', nSize);
                    if (pPacket != nullptr) {
                        cMessage.OnCharacterSlot(static_cast<SHORT>(nHostSlot), pPacket, nSize);
                        delete[] pPacket;
                        bReply = TRUE;
                        break;
                    }
                }
                const DWORD nNow = GetTickCount();
                if (nNow - nStart >= CSCREENMULTIPLAYER_DOWNLOAD_TRY_MS) break;
                if (nNow - nBegin >= nLimit) {
                    PlatformLog("Multiplayer party screen: the party did not arrive within %d seconds",
                                static_cast<int>(cMessage.m_nClientTimeout));
                    bFailed = TRUE;
                    break;
                }
                cMessage.HandleBlockingMessages();
                // The host's answer ends the poll as soon as it is here.
                CKestraMessage::WaitOnePoll(nSeen);
                if (!SessionWaitGoesOn()) {
                    bFailed = TRUE;
                    break;
                }
            }
        }
        if (!bReply && !bFailed) {
            PlatformLog("Multiplayer party screen: the host did not send character slot %d", nSlot);
            bFailed = TRUE;
        }
    }
    if (bFailed && SessionOpen()) cNetwork.CloseSession(TRUE);
    {
        CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
        ClosePopup();
        DisplayCommon::ShowPointer(m_pVidMode, TRUE);
    }
    return !bFailed;
}

// ---------------------------------------------------------------------------
// The game start

void CScreenMultiPlayer::StartGame() {
    const DWORD nTarget = BeginStart();
    if (nTarget == 0) return;
    m_nStartFailureText = -1;
    const BOOL bGameThere =
        Hosting() ? StartGameHost(nTarget) : StartGameClient(nTarget);
    if (SessionOpen()) {
        TakeProgressMessages();
        Poll(200);
    }
    FinishStart(bGameThere);
}

void CScreenMultiPlayer::ServeStartDemands() {
    CKestraMessage& cMessage = *MessageLayer();
    int nPlayers = VisiblePlayers();
    // The saved game and the world map, two demands of every other player;
    // the third ("EXPMAP") is answered while the host waits for the loads.
    int nPolls = CSCREENMULTIPLAYER_SERVE_POLLS;
    int nServed = 0;
    while (nPolls > 0 && nServed < 2 * nPlayers - 2) {
        SHORT nSlot = -1;
        DWORD nSize = 0;
        if (BYTE* pPacket = cMessage.FetchMessageFromAnyPlayer('R', 'D', nSlot, nSize)) {
            cMessage.OnDemandResource(nSlot, pPacket, nSize);
            delete[] pPacket;
            nServed++;
        }
        Poll(CSCREENMULTIPLAYER_POLL_MS);
        nPolls--;
        nPlayers = VisiblePlayers();
    }
    if (nPlayers > 1) {
        for (; nPolls > 0; nPolls--) Poll(CSCREENMULTIPLAYER_POLL_MS);
    }
}

BOOL CScreenMultiPlayer::StartGameHost(DWORD nTarget) {
    CVntGame* pGame = Game();
    CMultiplayerSettings& cSettings = pGame->m_cMultiplayerSettings;
    CProgressBar& cBar = g_pKestraTalvik->m_cProgressBar;
    CKestraMessage& cMessage = *MessageLayer();
    BYTE bListen = 0;
    const BOOL bSaved = EnterAndSaveStart(&bListen);
    if (NetworkGame()) {
        cBar.m_nStatusValue = 16617;
        cBar.m_bWaiting = 1;
    }
    ServeStartDemands();
    cBar.m_bWaiting = 0;
    g_pKestraTalvik->m_cProgressScreen.Reset();
    // The game is read back from what was saved only when the save worked:
    // ending it after a failed save would lose the party.
    BOOL bGameThere = TRUE;
    if (m_bStartAreaLost) {
        bGameThere = FALSE;
    } else if (bSaved) {
        pGame->DestroyGame(FALSE, TRUE);
        bGameThere = pGame->LoadGame(0, 1);
        if (!bGameThere) PlatformLog("Multiplayer party screen: the started game cannot be read back");
    } else {
        PlatformLog("Multiplayer party screen: the started game is not saved; it goes on as it stands");
    }
    cBar.m_nActionProgress = nTarget - 1;
    g_pKestraTalvik->m_bRenderRequested = TRUE;
    pGame->WaitForRender(TRUE);
    cBar.m_nActionProgress = nTarget;
    // Every other player's load, with the seconds left counting down on
    // every machine and the silent players removed at the end.
    if (bGameThere && NetworkGame()) cMessage.TimedWaitForSynchronizationSignals('S', 'A');
    g_pKestraTalvik->m_cProgressBar.m_bRemoteFlag = 0;
    cMessage.SendSynchronizationSignal('C', 'B');
    cSettings.SetListenToJoinRequests(bListen, FALSE);
    return bGameThere;
}

BOOL CScreenMultiPlayer::StartGameClient(DWORD nTarget) {
    CVntGame* pGame = Game();
    CProgressBar& cBar = g_pKestraTalvik->m_cProgressBar;
    CKestraMessage& cMessage = *MessageLayer();
    CDimm& cDimm = g_pKestraTalvik->cDimm;
    CTlkTable& cTlk = g_pKestraTalvik->m_cTlkTable;
    DropFocus();
    // This player's string-table overrides are kept across the load of the
    // host's game.
    cTlk.SaveOverride();
    cTlk.CloseOverride();
    CString sResolved;
    cDimm.CreateDirectoryPath(CString(MPTEMP_FOLDER) + "foo.bar", sResolved);
    cDimm.CopyMatchingFiles(TEMP_FOLDER, "default.*", MPTEMP_FOLDER);
    if (pGame->m_bGameLoaded) pGame->DestroyGame(FALSE, TRUE);
    const CString sFolder = pGame->GetMultiplayerSaveGameFolder();
    if (!cDimm.DirectoryRemoveFiles(sFolder)) {
        // A saved game that cannot be replaced would be loaded as the
        // host's: the player leaves the session and is told why.
        PlatformLog("Multiplayer party screen: %s cannot be emptied; the session is left",
                    static_cast<LPCSTR>(sFolder));
        AbandonClientStart();
        m_nStartFailureText = STRREF_SAVE_FOLDER_LOCKED;
        return FALSE;
    }
    cDimm.RestoreKeyTable();
    if (NetworkGame()) {
        cBar.m_nStatusValue = 16618;
        cBar.m_bWaiting = 1;
    }
    BOOL bFetched = cMessage.WaitForSynchronizationSignals('C', '@');
    bFetched = bFetched && cMessage.DemandResourceFromServer("QUORVEL", CKestraMessage::RESOURCE_GAME, TRUE, TRUE, FALSE);
    bFetched =
        bFetched && cMessage.DemandResourceFromServer("WORLDMAP", CKestraMessage::RESOURCE_WORLDMAP, TRUE, TRUE, FALSE);
    if (bFetched) cMessage.DemandResourceFromServer("EXPMAP", CKestraMessage::RESOURCE_WORLDMAP, TRUE, TRUE, FALSE);
    if (!bFetched) {
        PlatformLog("Multiplayer party screen: the host's game could not be fetched");
        AbandonClientStart();
        return FALSE;
    }
    cBar.m_bWaiting = 0;
    g_pKestraTalvik->m_cProgressScreen.Reset();
    const BOOL bLoaded = pGame->LoadGame(0, 1);
    cTlk.CloseOverride();
    cDimm.CopyMatchingFiles(MPTEMP_FOLDER, "default.*", TEMP_FOLDER);
    cTlk.OpenOverride(pGame->m_sTempDir + "default.toh", pGame->m_sTempDir + "default.tot");
    cDimm.DirectoryRemoveFiles(MPTEMP_FOLDER);
    if (!bLoaded) {
        // Nothing to play: leave rather than tell the host this machine is ready.
        PlatformLog("Multiplayer party screen: the host's game could not be loaded");
        AbandonClientStart();
        return FALSE;
    }
    cBar.m_nActionProgress = nTarget - 1;
    g_pKestraTalvik->m_bRenderRequested = TRUE;
    pGame->WaitForRender(TRUE);
    SendProgress(cMessage);
    cDimm.RemoveFromDirectoryList(sFolder, TRUE);
    cMessage.SendSynchronizationSignal('S', 'A');
    cBar.m_nActionProgress = nTarget;
    for (;;) {
        const ULONGLONG nSeen = CKestraMessage::ArrivalsSeen();
        if (cMessage.CheckSynchronizationSignals('C', 'B') || !SessionWaitGoesOn()) break;
        TakeProgressMessages();
        CKestraMessage::WaitOnePoll(nSeen);
    }
    return TRUE;
}

void CScreenMultiPlayer::AbandonClientStart() {
    CVntGame* pGame = Game();
    CDimm& cDimm = g_pKestraTalvik->cDimm;
    g_pKestraTalvik->m_cProgressBar.m_bWaiting = 0;
    g_pKestraTalvik->m_cProgressScreen.Reset();
    Network()->CloseSession(TRUE);
    cDimm.RemoveFromDirectoryList(pGame->GetMultiplayerSaveGameFolder(), TRUE);
    cDimm.DirectoryRemoveFiles(MPTEMP_FOLDER);
}

void CScreenMultiPlayer::OnGameStarted() {
    CNetwork& cNetwork = *Network();
    if (Hosting() || !NetworkGame()) return;
    CVntGame* pGame = Game();
    CMultiplayerSettings& cSettings = pGame->m_cMultiplayerSettings;
    for (int nSlot = 0; nSlot < CVNTGAME_MAX_CHARACTERS; nSlot++) {
        int nController = cSettings.GetCharacterControlledByPlayer(nSlot);
        if (nController < 0) nController = 0;
        const LONG nId = pGame->GetCharacterSlot(nSlot);
        if (cNetwork.GetPlayerID(nController) != cNetwork.GetLocalPlayerID() ||
            cSettings.GetCharacterStatus(nSlot) != 1 || nId == -1) {
            continue;
        }
        auto* pSprite = static_cast<CGameSprite*>(pGame->m_cObjectArray.Share(
            nId, CGameObjectArray::SHARE_WAIT | CGameObjectArray::SHARE_CREATURE));
        if (pSprite == nullptr) continue;
        CGameArea* pArea = pSprite->m_pArea;
        pGame->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
        if (pArea == nullptr) continue;
        for (int nPlace = 0; nPlace < CVNTGAME_MAX_AREAS; nPlace++) {
            if (pGame->m_gameAreas[nPlace] == pArea) pGame->m_visibleArea = static_cast<BYTE>(nPlace);
        }
        return;
    }
}

void CScreenMultiPlayer::ShowStartFailure(CScreenConnection* pConnection) {
    if (pConnection != nullptr && m_nStartFailureText != -1) {
        pConnection->ShowErrorMessage(m_nStartFailureText);
    } else {
        CScreenPartyFormation::ShowStartFailure(pConnection);
    }
    m_nStartFailureText = -1;
}
