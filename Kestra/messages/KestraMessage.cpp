// The frame of the multiplayer message layer: its members, addressing,
// waiting for answers, serving requests meanwhile, and the routing of every
// two-letter pair to its handler.
#include "messages/KestraMessage.h"

#include <cstring>
#include <vector>

#include "GameSettings.h"
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinThread.h"
#include "WinTime.h"
#include "game/VntGame.h"
#include "messages/GamePermission.h"
#include "net/TkNetwork.h"

BYTE g_bAlternateEnding = 0;

namespace {

using M = CKestraMessage;

// Every pair the dispatcher serves, with who may send it.
const M::SRoute s_aRoutes[] = {
    {'A', 'a', M::ORIGIN_HOST, &M::OnAreaNote, FALSE},
    {'A', 'n', M::ORIGIN_CLIENT, &M::OnAreaNoteRequest, FALSE},
    {'B', 'S', M::ORIGIN_ANY, &M::OnProgressBarStatus, FALSE},
    {'D', 'C', M::ORIGIN_CLIENT, &M::OnDialogRelease, FALSE},
    {'D', 'K', M::ORIGIN_HOST, &M::OnDialogCheck, FALSE},
    {'D', 'R', M::ORIGIN_CLIENT, &M::OnDialogStartRequest, FALSE},
    {'D', 'r', M::ORIGIN_HOST, &M::OnDialogStartReply, FALSE},
    {'I', 'R', M::ORIGIN_ANY, &M::OnItemSwapRequest, FALSE},
    {'J', 'a', M::ORIGIN_HOST, &M::OnChapter, FALSE},
    {'J', 'r', M::ORIGIN_CLIENT, &M::OnChapterRequest, FALSE},
    {'K', 'H', M::ORIGIN_HOST, &M::OnKicked, FALSE},
    {'K', 'R', M::ORIGIN_CLIENT, &M::OnKickRequest, FALSE},
    {'K', 'S', M::ORIGIN_HOST, &M::OnKickNotice, FALSE},
    {'M', '6', M::ORIGIN_CLIENT, &M::OnLowerGameOptions, FALSE},
    {'M', '9', M::ORIGIN_CLIENT, &M::OnRequestRestrictStore, FALSE},
    {'M', 'D', M::ORIGIN_CLIENT, &M::OnDemandSettings, FALSE},
    {'M', 'L', M::ORIGIN_CLIENT, &M::OnRequestCharacterArbitration, FALSE},
    {'M', 'N', M::ORIGIN_HOST, &M::OnNightmareMode, FALSE},
    {'M', 'S', M::ORIGIN_HOST, &M::OnSettings, TRUE},
    {'M', 'a', M::ORIGIN_HOST, &M::OnGameLoaded, FALSE},
    {'M', 'c', M::ORIGIN_CLIENT, &M::OnRequestCharacterControl, FALSE},
    {'M', 'i', M::ORIGIN_CLIENT, &M::OnRequestImportingCharacters, FALSE},
    {'M', 'j', M::ORIGIN_CLIENT, &M::OnRequestListenToJoinRequests, FALSE},
    {'M', 'l', M::ORIGIN_HOST, &M::OnCharacterArbitration, FALSE},
    {'M', 'n', M::ORIGIN_CLIENT, &M::OnNightmareModeRequest, FALSE},
    {'M', 'p', M::ORIGIN_CLIENT, &M::OnRequestPermission, FALSE},
    {'M', 'r', M::ORIGIN_CLIENT, &M::OnRequestCharacterReady, FALSE},
    {'M', 's', M::ORIGIN_CLIENT, &M::OnRequestCharacterStatus, FALSE},
    {'M', 'y', M::ORIGIN_CLIENT, &M::OnRequestPlayerReady, FALSE},
    {'N', 'A', M::ORIGIN_HOST, &M::OnMovie, FALSE},
    {'N', 'E', M::ORIGIN_CLIENT, &M::OnEndGameRequest, FALSE},
    {'N', 'R', M::ORIGIN_CLIENT, &M::OnMovieRequest, FALSE},
    {'O', 'A', M::ORIGIN_ANY, &M::OnObjectAdd, FALSE},
    {'O', 'C', M::ORIGIN_HOST, &M::OnObjectControlChanges, FALSE},
    {'O', 'D', M::ORIGIN_HOST, &M::OnObjectDelete, FALSE},
    {'O', 'c', M::ORIGIN_CLIENT, &M::OnObjectControlRequest, FALSE},
    {'O', 'd', M::ORIGIN_CLIENT, &M::OnObjectDeleteRequest, FALSE},
    {'O', 's', M::ORIGIN_HOST, &M::OnGiveObjectControl, FALSE},
    {'P', 'D', M::ORIGIN_ANY, &M::OnDemandCharacterSlot, FALSE},
    {'P', 'F', M::ORIGIN_ANY, &M::OnCharacterEffectsRequest, FALSE},
    {'P', 'U', M::ORIGIN_ANY, &M::OnCharacterUpdateRequest, FALSE},
    {'P', 'd', M::ORIGIN_ANY, &M::OnCharacterSlot, TRUE},
    {'P', 'f', M::ORIGIN_ANY, &M::OnCharacterEffects, FALSE},
    {'P', 'u', M::ORIGIN_ANY, &M::OnCharacterUpdate, FALSE},
    {'Q', 'A', M::ORIGIN_HOST, &M::OnPauseState, FALSE},
    {'Q', 'R', M::ORIGIN_CLIENT, &M::OnPauseRequest, FALSE},
    {'R', 'C', M::ORIGIN_CLIENT, &M::OnResourceFromClient, FALSE},
    {'R', 'D', M::ORIGIN_CLIENT, &M::OnDemandResource, FALSE},
    {'R', 'R', M::ORIGIN_HOST, &M::OnResourceReply, FALSE},
    {'R', 'S', M::ORIGIN_ANY, &M::OnLoadResource, FALSE},
    {'S', 'R', M::ORIGIN_HOST, &M::OnSynchronizationRequest, FALSE},
    {'S', 'S', M::ORIGIN_ANY, &M::OnSynchronizationSignal, FALSE},
    {'T', 'c', M::ORIGIN_CLIENT, &M::OnTimeChangeRequest, FALSE},
    {'T', 't', M::ORIGIN_HOST, &M::OnTimeChange, FALSE},
    {'V', 's', M::ORIGIN_HOST, &M::OnVersion, TRUE},
    {'W', 'w', M::ORIGIN_HOST, &M::OnWeather, FALSE},
    {'X', 'A', M::ORIGIN_HOST, &M::OnAreaMove, FALSE},
    {'X', 'P', M::ORIGIN_CLIENT, &M::OnPendingAreaMove, FALSE},
    {'X', 'R', M::ORIGIN_CLIENT, &M::OnAreaMoveRequest, FALSE},
    {'X', 'r', M::ORIGIN_HOST, &M::OnAreaMoveReply, FALSE},
    {'Y', 'y', M::ORIGIN_CLIENT, &M::OnEmptyMessage, FALSE},
    {'b', 'C', M::ORIGIN_HOST, &M::OnCharacterName, FALSE},
    {'b', 'c', M::ORIGIN_CLIENT, &M::OnCharacterNameRequest, FALSE},
    {'j', 'A', M::ORIGIN_HOST, &M::OnJournalEntry, FALSE},
    {'j', 'C', M::ORIGIN_HOST, &M::OnJournalNoteChange, FALSE},
    {'j', 'E', M::ORIGIN_CLIENT, &M::OnJournalEntryRequest, FALSE},
    {'j', 'U', M::ORIGIN_HOST, &M::OnJournalNote, FALSE},
    {'j', 'c', M::ORIGIN_CLIENT, &M::OnJournalNoteChangeRequest, FALSE},
    {'j', 'u', M::ORIGIN_CLIENT, &M::OnJournalNoteRequest, FALSE},
    {'k', 'd', M::ORIGIN_HOST, &M::OnAreaReleaseDecision, FALSE},
    {'k', 'r', M::ORIGIN_CLIENT, &M::OnAreaReleaseAnswer, FALSE},
    {'k', 's', M::ORIGIN_HOST, &M::OnAreaReleaseQuery, FALSE},
    {'m', 'Q', M::ORIGIN_CLIENT, &M::OnWorldMapTravelRequest, FALSE},
    {'m', 'R', M::ORIGIN_ANY, &M::OnRevealWorldMapArea, FALSE},
    {'m', 'a', M::ORIGIN_HOST, &M::OnWorldMapTravel, FALSE},
    {'m', 'c', M::ORIGIN_CLIENT, &M::OnWorldMapCloseRequest, FALSE},
    {'m', 'r', M::ORIGIN_CLIENT, &M::OnWorldMapRequest, FALSE},
    {'m', 's', M::ORIGIN_HOST, &M::OnWorldMapScreenState, FALSE},
    {'p', 'A', M::ORIGIN_HOST, &M::OnPartyReform, FALSE},
    {'p', 'P', M::ORIGIN_HOST, &M::OnPartyReformDone, FALSE},
    {'p', 'R', M::ORIGIN_CLIENT, &M::OnPartyReformRequest, FALSE},
    {'q', 'r', M::ORIGIN_CLIENT, &M::OnWorldPanelRequest, FALSE},
    {'q', 's', M::ORIGIN_HOST, &M::OnWorldPanel, FALSE},
    {'r', 'A', M::ORIGIN_HOST, &M::OnRest, FALSE},
    {'r', 'R', M::ORIGIN_CLIENT, &M::OnRestRequest, FALSE},
    {'s', 'P', M::ORIGIN_HOST, &M::OnScriptSyncPassed, FALSE},
    {'s', 'R', M::ORIGIN_CLIENT, &M::OnScriptSyncRequest, FALSE},
    {'x', 'A', M::ORIGIN_HOST, &M::OnAreaTransition, FALSE},
    {'x', 'R', M::ORIGIN_CLIENT, &M::OnAreaTransitionRequest, FALSE},
    {'x', 'r', M::ORIGIN_HOST, &M::OnAreaTransitionReply, FALSE},
};

// The requests a waiting machine still answers, in the order it serves them.
const BYTE s_aBlockingPairs[][2] = {{'R', 'D'}, {'M', 'D'}, {'P', 'U'}, {'P', 'D'}, {'I', 'R'},
                                    {'D', 'R'}, {'X', 'R'}, {'x', 'R'}, {'M', 'n'}, {'P', 'F'}};

}  // namespace

CKestraMessage::CKestraMessage()
    : m_bBuildingObject(0),
      m_bRemovingObject(0),
      m_bReplayingRest(0),
      m_bReplayingJournal(0),
      m_bReplayingAreaNote(0),
      m_bReplayingCharacterName(0),
      m_bReplayingReputation(0),
      m_bReplayingHighlight(0),
      m_bInBlockingHandler(0),
      m_bSessionLost(0),
      m_bSessionClosed(0),
      m_bClosedWhileHosting(0),
      m_nSignalSlots(SIGNAL_SLOTS),
      m_nSignalHead(0),
      m_nSignalTail(0),
      m_bVoteActive(0),
      m_nVoteDeadline(0),
      m_bDialogRequestPending(0),
      m_bDialogReplyReceived(0),
      m_nDialogReply(0),
      m_nDialogReplyCountdown(0),
      m_bAreaMoveRequestPending(0),
      m_bAreaMoveReplyReceived(0),
      m_nAreaMoveReply(0),
      m_bTransitionRequestPending(0),
      m_bTransitionReplyReceived(0),
      m_nTransitionReply(0),
      m_bScriptSyncSent(0),
      m_bScriptSyncPassed(0),
      m_bHostScriptSyncActive(0),
      m_bHostAllScriptSynced(0),
      m_nScriptSyncRequester(255),
      m_bVersionMismatch(0),
      m_nVersionMismatchKind(0),
      m_nClientTimeout(DEFAULT_CLIENT_TIMEOUT),
      m_nKickGraceMs(500),
      m_bPlayersLeftPending(0) {
    for (int i = 0; i < SIGNAL_SLOTS; i++) {
        m_aSignalPlayer[i] = SIGNAL_FREE;
        m_aSignalKind[i] = 0;
        m_aSignalValue[i] = 0;
    }
    for (int i = 0; i < 6; i++) {
        m_pbVoteStatus[i] = 'e';
        m_pnVotePlayer[i] = 0;
        m_pnPlayersLeft[i] = 0;
    }
}

CKestraMessage::~CKestraMessage() {}

// ---------------------------------------------------------------------------
// The session as the layer sees it

CNetwork* CKestraMessage::GetNetwork() { return g_pKestraTalvik != nullptr ? &g_pKestraTalvik->cNetwork : nullptr; }

CVntGame* CKestraMessage::GetGame() { return g_pKestraTalvik != nullptr ? g_pKestraTalvik->GetObjectGame() : nullptr; }

BOOL CKestraMessage::GetSessionOpen() {
    CNetwork* pNet = GetNetwork();
    return pNet != nullptr && pNet->GetSessionOpen();
}

BOOL CKestraMessage::GetSessionHosting() {
    CNetwork* pNet = GetNetwork();
    return pNet != nullptr && pNet->GetSessionOpen() && pNet->GetSessionHosting();
}

BOOL CKestraMessage::IsNetworkGame() {
    CNetwork* pNet = GetNetwork();
    return pNet != nullptr && pNet->GetSessionOpen() && pNet->m_nServiceProvider != 0;
}

int CKestraMessage::GetHostSlot() {
    CNetwork* pNet = GetNetwork();
    return pNet != nullptr ? pNet->GetHostSlot() : -1;
}

DWORD CKestraMessage::GetHostId() {
    CNetwork* pNet = GetNetwork();
    int nSlot = GetHostSlot();
    return pNet != nullptr && nSlot >= 0 ? pNet->GetPlayerID(nSlot) : 0;
}

CString CKestraMessage::GetHostName() {
    CString sName;
    CNetwork* pNet = GetNetwork();
    int nSlot = GetHostSlot();
    if (pNet != nullptr && nSlot >= 0) pNet->GetPlayerName(nSlot, sName);
    return sName;
}

CString CKestraMessage::GetLocalName() {
    CString sName;
    CNetwork* pNet = GetNetwork();
    if (pNet != nullptr) pNet->GetPlayerName(pNet->GetLocalSlot(), sName);
    return sName;
}

BOOL CKestraMessage::IsFromHost(SHORT nPlayerSlot) {
    CNetwork* pNet = GetNetwork();
    if (pNet == nullptr || nPlayerSlot < 0 || nPlayerSlot >= CNETWORK_MAX_PLAYERS) return FALSE;
    DWORD nHost = GetHostId();
    return nHost != 0 && pNet->GetPlayerID(nPlayerSlot) == nHost;
}

BOOL CKestraMessage::HasLeader(SHORT nPlayerSlot) {
    CVntGame* pGame = GetGame();
    if (pGame == nullptr || nPlayerSlot < 0) return FALSE;
    return pGame->GetMultiplayerSettings()->GetPermission(nPlayerSlot, CGamePermission::LEADER) != 0;
}

BOOL CKestraMessage::CheckSize(const BYTE* pPacket, DWORD nSize, DWORD nExpected, BOOL bAtLeast) {
    if (pPacket != nullptr && (nSize == nExpected || (bAtLeast && nSize > nExpected))) return TRUE;
    if (pPacket != nullptr && nSize >= HEADER_LENGTH) {
        PlatformLog("Session message '%c' '%c' of %u bytes refused: %s%u expected", pPacket[1], pPacket[2], nSize,
                    bAtLeast ? "at least " : "", nExpected);
    } else {
        PlatformLog("Session message of %u bytes refused", nSize);
    }
    return FALSE;
}

void CKestraMessage::ReadClientTimeout(const CGameSettings& cSettings) {
    // The setting's own rule turns 30 or less, or above 9999, into 200.
    m_nClientTimeout = cSettings.ReadInt(SETTING_CLIENT_TIMEOUT);
}

// ---------------------------------------------------------------------------
// Addressing

BOOL CKestraMessage::Send(const CString& sPlayerName, DWORD dwFlags, BYTE nFirst, BYTE nSecond, const BYTE* pBody,
                          DWORD nSize) {
    CNetwork* pNet = GetNetwork();
    if (pNet == nullptr || !pNet->GetSessionOpen()) return FALSE;
    return pNet->SendSpecificMessage(sPlayerName, dwFlags | CNetwork::SEND_SPECIAL, nFirst, nSecond, pBody, nSize);
}

BOOL CKestraMessage::SendToHost(BYTE nFirst, BYTE nSecond, const BYTE* pBody, DWORD nSize) {
    CString sHost = GetHostName();
    if (sHost.IsEmpty()) return FALSE;
    return Send(sHost, CNetwork::SEND_SPECIAL, nFirst, nSecond, pBody, nSize);
}

// ---------------------------------------------------------------------------
// Receiving

const CKestraMessage::SRoute* CKestraMessage::FindRoute(BYTE nFirst, BYTE nSecond) {
    for (const SRoute& r : s_aRoutes) {
        if (r.nFirst == nFirst && r.nSecond == nSecond) return &r;
    }
    return nullptr;
}

BOOL CKestraMessage::Dispatch(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize) {
    if (pPacket == nullptr || nSize < HEADER_LENGTH || pPacket[0] != 0xFF) return FALSE;
    const SRoute* pRoute = FindRoute(pPacket[1], pPacket[2]);
    if (pRoute == nullptr) return FALSE;
    BOOL bHosting = GetSessionHosting();
    if (pRoute->eOrigin == ORIGIN_HOST && (bHosting || !IsFromHost(nPlayerSlot))) {
        PlatformLog("Session message '%c' '%c' from player slot %d refused: only the host sends it", pPacket[1],
                    pPacket[2], nPlayerSlot);
        return FALSE;
    }
    if (pRoute->eOrigin == ORIGIN_CLIENT && (!bHosting || nPlayerSlot < 0 || IsFromHost(nPlayerSlot))) {
        PlatformLog("Session message '%c' '%c' from player slot %d refused: only the host takes it", pPacket[1],
                    pPacket[2], nPlayerSlot);
        return FALSE;
    }
    if (pRoute->eOrigin == ORIGIN_ANY && nPlayerSlot < 0) {
        PlatformLog("Session message '%c' '%c' without a sender refused", pPacket[1], pPacket[2]);
        return FALSE;
    }
    return (this->*pRoute->pfnHandler)(nPlayerSlot, pPacket, nSize);
}

BYTE* CKestraMessage::FetchMessageFromAnyPlayer(BYTE nFirst, BYTE nSecond, SHORT& nPlayerSlot, DWORD& nSize) {
    CNetwork* pNet = GetNetwork();
    if (pNet == nullptr) return nullptr;
    for (int i = 0; i < CNETWORK_MAX_PLAYERS; i++) {
        if (pNet->GetPlayerID(i) == 0) continue;
        CString sName;
        pNet->GetPlayerName(i, sName);
        if (!pNet->PeekSpecificMessage(sName, nFirst, nSecond)) continue;
        DWORD nLength = 0;
        BYTE* pPacket = pNet->FetchSpecificMessage(sName, nFirst, nSecond, nLength);
        if (pPacket == nullptr) continue;
        nPlayerSlot = static_cast<SHORT>(i);
        nSize = nLength;
        return pPacket;
    }
    return nullptr;
}

void CKestraMessage::HandleBlockingMessages() {
    m_bInBlockingHandler = 1;
    for (const BYTE* pPair : s_aBlockingPairs) {
        SHORT nSlot = -1;
        DWORD nSize = 0;
        BYTE* pPacket = FetchMessageFromAnyPlayer(pPair[0], pPair[1], nSlot, nSize);
        if (pPacket == nullptr) continue;
        Dispatch(nSlot, pPacket, nSize);
        delete[] pPacket;
    }
    m_bInBlockingHandler = 0;
}

ULONGLONG CKestraMessage::ArrivalsSeen() {
    CNetwork* pNet = GetNetwork();
    return pNet != nullptr ? pNet->GetArrivalCount() : 0;
}

void CKestraMessage::WaitOnePoll(ULONGLONG nSeen) {
    if (g_pTalvik != nullptr) g_pTalvik->m_bRenderRequested = TRUE;
    CNetwork* pNet = GetNetwork();
    if (pNet == nullptr) {
        SleepEx(WAIT_POLL_MS, FALSE);
        return;
    }
    pNet->WaitForArrival(nSeen, WAIT_POLL_MS);
}

void CKestraMessage::DropSilentPeer(const CString& sPlayerName) {
    PlatformLog("%s did not answer within %d seconds", static_cast<LPCSTR>(sPlayerName),
                static_cast<int>(m_nClientTimeout));
    CNetwork* pNet = GetNetwork();
    if (pNet == nullptr || !pNet->GetSessionOpen()) return;
    if (GetSessionHosting()) {
        KickPlayer(sPlayerName);
    } else if (sPlayerName == GetHostName()) {
        // A host that stopped answering leaves this client nothing to play.
        pNet->CloseSession(TRUE);
    }
}

BYTE* CKestraMessage::WaitForAnswer(const CString& sPlayerName, BYTE nFirst, BYTE nSecond, DWORD& nSize) {
    CNetwork* pNet = GetNetwork();
    if (pNet == nullptr) return nullptr;
    const DWORD nStart = GetTickCount();
    for (;;) {
        const ULONGLONG nSeen = ArrivalsSeen();
        if (pNet->PeekSpecificMessage(sPlayerName, nFirst, nSecond)) {
            BYTE* pPacket = pNet->FetchSpecificMessage(sPlayerName, nFirst, nSecond, nSize);
            if (pPacket != nullptr) return pPacket;
        }
        if (!pNet->GetSessionOpen() || pNet->FindPlayerLocationByName(sPlayerName, FALSE) < 0) return nullptr;
        if (GetTickCount() - nStart >= static_cast<DWORD>(m_nClientTimeout) * 1000u) {
            DropSilentPeer(sPlayerName);
            return nullptr;
        }
        HandleBlockingMessages();
        WaitOnePoll(nSeen);
    }
}
