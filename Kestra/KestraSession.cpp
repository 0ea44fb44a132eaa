// The application's answers to the network, matchmaking, progress and disc
// prompt: the engine reports events and asks questions, the game acts.
#include <cstring>

#include "KestraTalvik.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "screens/VntScreen.h"
#include "screens/VntScreenMultiPlayer.h"
#include "screens/VntScreenWorld.h"
#include "screens/VntScreenWorldMap.h"

// Values of bShow other than 0 and 1 touch neither the bar's shown flag nor its display mode; they
// only pass the figures on to the progress screen.
void CKestraTalvik::UpdateProgress(BOOL bShow, int nDisplayValue1, int nProgress, int nTarget, BOOL bDisplayMode,
                                   int nDisplayValue2, BOOL bStatusFlag, int nStatusValue, BOOL bFinished,
                                   BOOL bRemoteFlag, int nStatusCode) {
    if (bShow == 1) {
        m_cProgressBar.m_bShown = 1;
        m_cProgressBar.m_bDisplayMode = static_cast<BYTE>(bDisplayMode);
    }
    // The screen gets this call before the bar is reset below, so the closing update with bShow 0
    // is handled while the bar still holds its last figures.
    m_cProgressScreen.Update(bShow, nDisplayValue1, nProgress, nTarget, bDisplayMode, nDisplayValue2, bStatusFlag,
                             nStatusValue, bFinished, bRemoteFlag, nStatusCode);
    if (bShow == 0) {
        // The loading sequence is over: the resource thread reads again.
        if (m_pObjectGame != nullptr) m_pObjectGame->ReleaseResourceLoader();
        m_cProgressBar.Reset();
        // These two follow Reset so that the caller's display mode is what stays in the bar,
        // whatever Reset leaves there.
        m_cProgressBar.m_bShown = 0;
        m_cProgressBar.m_bDisplayMode = static_cast<BYTE>(bDisplayMode);
    }
}

// The figures come from the bar's own members, not from the arguments of UpdateProgress, so the
// others are told what the bar holds at the moment of the call. Outside an open session nothing is
// sent.
void CKestraTalvik::BroadcastProgress() {
    if (!SessionOpen()) return;
    m_cKestraMessage.SendProgressBarStatus(static_cast<LONG>(m_cProgressBar.m_nActionProgress.load()),
                                           static_cast<LONG>(m_cProgressBar.m_nActionTarget.load()),
                                           m_cProgressBar.m_bStatusFlag, m_cProgressBar.m_nStatusValue,
                                           m_cProgressBar.m_bRemoteFlag, m_cProgressBar.m_nStatusCode);
}

// The disc number and the state are cut to a byte on the way to the status display: 0 to 255 pass
// unchanged, while 256 would arrive as 0.
void CKestraTalvik::OnSwitchCD(BOOL bShow, BOOL bRedraw, int nDisc, const CString& sDrive, int nState,
                               BOOL bSingleMedia, BOOL bVolumeFound) {
    m_cSwitchCDStatus.Update(bShow, bRedraw, static_cast<BYTE>(nDisc), sDrive, static_cast<BYTE>(nState), bSingleMedia,
                             bVolumeFound);
}

// A hosted TCP/IP session is reported to the matchmaking service when the
// player wants it; the session's texts are handed out and the chat of the
// old session goes now.
void CKestraTalvik::OnSessionReset(CString& sText1, CString& sText2, CString& sText3) {
    int nType = CNetwork::PROVIDER_NONE;
    // The tests run from left to right: nType is only looked at once NetworkProviderType has
    // succeeded, and the settings are only read for a hosted TCP/IP session.
    if (Hosting() && NetworkProviderType(nType) &&
        nType == CNetwork::PROVIDER_TCPIP &&
        CGameSettings(GetIniFileName()).ReadRawInt(SETTING_MATCHMAKER_ENABLED) != 0) {
        cMatchmakingClient.Start();
    }
    // The texts are fetched for hosts and clients alike. FetchText empties its output when a
    // reference has no text, so the caller never keeps an old string.
    FetchText(10236, sText1);
    FetchText(10245, sText2);
    FetchText(10246, sText3);
    ClearChat();
}

// A player that is still joining has its slot too.
int CKestraTalvik::FindPlayerSlot(DWORD nPlayerId) { return cNetwork.FindPlayerLocationByID(nPlayerId, TRUE); }

// Only a flag is raised in the message layer; the loss is not acted on within this call.
void CKestraTalvik::OnSessionLost() { m_cKestraMessage.m_bSessionLost = 1; }

// Called as the session starts to shut down, while it still says whether
// this machine hosts it.
void CKestraTalvik::OnSessionClose() {
    // The heartbeat comes before Stop, while the client has not yet been told to end. Both calls
    // are made even if OnSessionReset did not start the client.
    cMatchmakingClient.SendHeartbeat(TRUE);
    cMatchmakingClient.Stop();
    m_cKestraMessage.m_bClosedWhileHosting = Hosting() ? 1 : 0;
    m_cKestraMessage.m_bSessionClosed = 1;
}

void CKestraTalvik::OnMultiplayerJoin(DWORD /*nPlayerId*/, const CString& sName) {
    // Only the host greets a newcomer; the other machines also get past here without sending
    // anything. The greeting is addressed by name, which is why the id goes unused.
    if (!SessionOpen() || !Hosting()) return;
    if (m_pObjectGame != nullptr) m_pObjectGame->m_bNewPlayerJoined = 1;
    m_cKestraMessage.SendVersion(sName);
    m_cKestraMessage.SendNightmareMode(sName);
}

void CKestraTalvik::OnMultiplayerPlayerVisible(DWORD nPlayerId) {
    if (!SessionOpen() || !Hosting() || m_pObjectGame == nullptr) return;
    int nSlot = FindPlayerSlot(nPlayerId);
    // FindPlayerSlot gives -1 for an unknown id, so the slot is checked at both ends before it
    // picks a set of permissions.
    if (nSlot < 0 || nSlot >= MAX_PLAYERS) return;
    m_pObjectGame->GetMultiplayerSettings()->ApplyDefaultPermissions(nSlot, FALSE);
}

void CKestraTalvik::OnMultiplayerLeave(DWORD nPlayerId, const CString& /*sName*/) {
    if (!SessionOpen()) return;
    int nSlot = FindPlayerSlot(nPlayerId);
    if (nSlot == -1 || m_pObjectGame == nullptr) return;
    CMultiplayerSettings* pSettings = m_pObjectGame->GetMultiplayerSettings();
    if (Hosting()) {
        // The others learn the settings without the leaver from the
        // session duties of the next pass, once for all that left.
        const BOOL bInGame = pSettings->IsPlayerIdReady(nPlayerId);
        // The ready state is read above, before OnPlayerLeave takes the player out of the
        // settings, and travels with the id into the queue.
        pSettings->ApplyDefaultPermissions(nSlot, FALSE);
        pSettings->OnPlayerLeave(nPlayerId);
        m_cKestraMessage.QueuePlayerLeft(nPlayerId, bInGame);
    } else {
        // A client only brings its own copy of the settings up to date; resetting permissions and
        // telling the others is left to the host.
        pSettings->OnPlayerLeave(nPlayerId);
    }
}

BOOL CKestraTalvik::IsSpecialMessage(const BYTE* pData, DWORD nSize) {
    return m_cMessageHandler.IsSpecialMessage(pData, nSize);
}

// Kinds 0 to 3 each pick one reply. FALSE means a null output pointer or an unknown kind, and in
// the latter case the outputs are already null and 0.
BOOL CKestraTalvik::OnMatchmakingQuery(int nKind, char** ppAnswer, int* pLength) {
    if (ppAnswer == nullptr || pLength == nullptr) return FALSE;
    *ppAnswer = nullptr;
    *pLength = 0;
    CString sAnswer;
    switch (nKind) {
        case 0:
            m_cKestraMessage.GetBasicQueryReply(sAnswer);
            break;
        case 1:
            m_cKestraMessage.GetInfoQueryReply(sAnswer);
            break;
        case 2:
            m_cKestraMessage.GetRulesQueryReply(sAnswer);
            break;
        case 3:
            m_cKestraMessage.GetPlayersQueryReply(sAnswer);
            break;
        default:
            return FALSE;
    }
    *pLength = sAnswer.GetLength();
    // An empty reply still returns TRUE, with a null buffer and length 0, so the caller must go by
    // the length.
    if (*pLength != 0) {
        // The caller owns the buffer and deletes it; no terminating zero.
        *ppAnswer = new char[static_cast<size_t>(*pLength)];
        memcpy(*ppAnswer, static_cast<LPCSTR>(sAnswer), static_cast<size_t>(*pLength));
    }
    return TRUE;
}

WORD CKestraTalvik::GetMatchmakingPort() {
    CGameSettings s(GetIniFileName());
    // The setting is cut to 16 bits before the test, and only the value 1 yields a port; for
    // anything else the answer is 0.
    if (static_cast<WORD>(s.ReadRawInt(SETTING_MATCHMAKER_ENABLED)) != 1) return 0;
    return static_cast<WORD>(s.ReadInt(SETTING_MATCHMAKER_PORT));
}

void CKestraTalvik::GetMatchmakingServerName(CString& sName) {
    sName = CGameSettings(GetIniFileName()).ReadText(SETTING_MATCHMAKER_SERVER);
}

WORD CKestraTalvik::GetMatchmakingServerPort() {
    return static_cast<WORD>(CGameSettings(GetIniFileName()).ReadInt(SETTING_MATCHMAKER_SERVER_PORT));
}

WORD CKestraTalvik::GetMultiplayerPort() {
    return static_cast<WORD>(CGameSettings(GetIniFileName()).ReadInt(SETTING_MULTIPLAYER_PORT));
}

void CKestraTalvik::ClearChat() {
    m_cKestraMessage.m_cChatBuffer.Clear();
    // The chat is held in the message buffer and also in three screens, and all of them must be
    // cleared together or old lines would stay visible. The null tests allow a call before Init
    // has made the screens.
    CScreenWorld* pWorld = CScreenWorld::Get();
    if (pWorld != nullptr) pWorld->m_nChatMessageCount = 0;
    CScreenMultiPlayer* pMulti = static_cast<CScreenMultiPlayer*>(m_pScreens[KESTRA_SCREEN_MULTIPLAYER]);
    if (pMulti != nullptr) pMulti->ClearChat();
    CScreenWorldMap* pWorldMap = static_cast<CScreenWorldMap*>(m_pScreens[KESTRA_SCREEN_WORLD_MAP]);
    if (pWorldMap != nullptr) pWorldMap->ResetChatLine();
}
