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
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/GamePermission.h"
#include "messages/Message.h"
#include "messages/MessageAuthority.h"
#include "messages/SessionJoiners.h"
#include "net/TkNetwork.h"
#include "net/TkPeerLog.h"
#include "objects/GameObjectArray.h"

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

// What a player that is not yet ready sends on its way in: its readiness,
// its characters and their state on the party screen, the settings and
// character updates it is asked for, its answers to synchronisation
// requests, its progress and the empty keep-alive. Everything else from it
// waits until it is ready; a character's biography is written in play.
const BYTE s_aJoiningPairs[][2] = {{'M', 'S'}, {'V', 's'}, {'P', 'd'}, {'P', 'D'}, {'P', 'u'}, {'P', 'U'}, {'P', 'f'},
                                   {'P', 'F'}, {'M', 'y'}, {'M', 'r'}, {'M', 's'}, {'M', 'c'}, {'M', 'i'}, {'M', 'D'},
                                   {'M', 'L'}, {'M', 'n'}, {'M', '6'}, {'S', 'S'}, {'B', 'S'}, {'Y', 'y'}};

// Who may send each state-change subtype: its communication type (1 a
// request to the target's controller, 2 and 3 a broadcast by the target's
// controller, 4 and 5 a forced broadcast) and the permission a forced
// broadcast needs of its sender. Party gold and the store's stock change
// only by buying and selling; the conversation's states, its start, its
// end, its loaded dialog and the replies chosen come from a player that may
// talk.
const CMessageAuthority::SSubtypeRule s_aSubtypeRules[] = {
    {0, 1, CMessageAuthority::NO_PERMISSION},   {1, 1, CMessageAuthority::NO_PERMISSION},
    {2, 1, CMessageAuthority::NO_PERMISSION},   {3, 3, CMessageAuthority::NO_PERMISSION},
    {4, 2, CMessageAuthority::NO_PERMISSION},   {5, 1, CMessageAuthority::NO_PERMISSION},
    {6, 1, CMessageAuthority::NO_PERMISSION},   {7, 2, CMessageAuthority::NO_PERMISSION},
    {8, 1, CMessageAuthority::NO_PERMISSION},   {9, 3, CMessageAuthority::NO_PERMISSION},
    {10, 3, CMessageAuthority::NO_PERMISSION},  {11, 2, CMessageAuthority::NO_PERMISSION},
    {12, 1, CMessageAuthority::NO_PERMISSION},  {13, 3, CMessageAuthority::NO_PERMISSION},
    {14, 4, CMessageAuthority::NO_PERMISSION},  {15, 4, CMessageAuthority::NO_PERMISSION},
    {16, 4, CMessageAuthority::NO_PERMISSION},  {17, 4, CMessageAuthority::NO_PERMISSION},
    {18, 1, CMessageAuthority::NO_PERMISSION},  {19, 4, CMessageAuthority::NO_PERMISSION},
    {20, 2, CMessageAuthority::NO_PERMISSION},  {21, 4, CGamePermission::DIALOG},
    {22, 5, CGamePermission::DIALOG},           {23, 5, CMessageAuthority::NO_PERMISSION},
    {24, 5, CGamePermission::DIALOG},           {25, 5, CMessageAuthority::NO_PERMISSION},
    {26, 2, CMessageAuthority::NO_PERMISSION},  {27, 1, CMessageAuthority::NO_PERMISSION},
    {28, 1, CMessageAuthority::NO_PERMISSION},  {29, 1, CMessageAuthority::NO_PERMISSION},
    {30, 4, CGamePermission::DIALOG},           {31, 4, CGamePermission::BUY_SELL},
    {32, 4, CMessageAuthority::NO_PERMISSION},  {33, 5, CMessageAuthority::NO_PERMISSION},
    {34, 1, CMessageAuthority::NO_PERMISSION},  {35, 4, CGamePermission::DIALOG},
    {36, 5, CMessageAuthority::NO_PERMISSION},  {37, 2, CMessageAuthority::NO_PERMISSION},
    {38, 2, CMessageAuthority::NO_PERMISSION},  {39, 1, CMessageAuthority::NO_PERMISSION},
    {40, 1, CMessageAuthority::NO_PERMISSION},  {41, 2, CMessageAuthority::NO_PERMISSION},
    {42, 5, CMessageAuthority::NO_PERMISSION},  {43, 1, CMessageAuthority::NO_PERMISSION},
    {44, 1, CMessageAuthority::NO_PERMISSION},  {45, 1, CMessageAuthority::NO_PERMISSION},
    {46, 2, CMessageAuthority::NO_PERMISSION},  {47, 4, CMessageAuthority::NO_PERMISSION},
    {48, 4, CMessageAuthority::NO_PERMISSION},  {49, 2, CMessageAuthority::NO_PERMISSION},
    {50, 2, CMessageAuthority::NO_PERMISSION},  {51, 2, CMessageAuthority::NO_PERMISSION},
    {52, 1, CMessageAuthority::NO_PERMISSION},  {53, 4, CMessageAuthority::NO_PERMISSION},
    {54, 3, CMessageAuthority::NO_PERMISSION},  {55, 3, CMessageAuthority::NO_PERMISSION},
    {56, 3, CMessageAuthority::NO_PERMISSION},  {57, 3, CMessageAuthority::NO_PERMISSION},
    {58, 1, CMessageAuthority::NO_PERMISSION},  {59, 2, CMessageAuthority::NO_PERMISSION},
    {60, 3, CMessageAuthority::NO_PERMISSION},  {61, 1, CMessageAuthority::NO_PERMISSION},
    {62, 4, CMessageAuthority::NO_PERMISSION},  {63, 1, CMessageAuthority::NO_PERMISSION},
    {64, 2, CMessageAuthority::NO_PERMISSION},  {65, 2, CMessageAuthority::NO_PERMISSION},
    {66, 2, CMessageAuthority::NO_PERMISSION},  {67, 2, CMessageAuthority::NO_PERMISSION},
    {68, 3, CMessageAuthority::NO_PERMISSION},  {69, 5, CMessageAuthority::NO_PERMISSION},
    {70, 1, CMessageAuthority::NO_PERMISSION},  {71, 2, CMessageAuthority::NO_PERMISSION},
    {72, 2, CMessageAuthority::NO_PERMISSION},  {73, 4, CMessageAuthority::NO_PERMISSION},
    {74, 3, CMessageAuthority::NO_PERMISSION},  {75, 2, CMessageAuthority::NO_PERMISSION},
    {76, 1, CMessageAuthority::NO_PERMISSION},  {77, 2, CMessageAuthority::NO_PERMISSION},
    {78, 5, CGamePermission::BUY_SELL},         {79, 5, CGamePermission::BUY_SELL},
    {80, 4, CMessageAuthority::NO_PERMISSION},  {81, 5, CMessageAuthority::NO_PERMISSION},
    {82, 5, CMessageAuthority::NO_PERMISSION},  {83, 3, CMessageAuthority::NO_PERMISSION},
    {84, 3, CMessageAuthority::NO_PERMISSION},  {85, 2, CMessageAuthority::NO_PERMISSION},
    {86, 3, CMessageAuthority::NO_PERMISSION},  {87, 4, CMessageAuthority::NO_PERMISSION},
    {88, 2, CMessageAuthority::NO_PERMISSION},  {89, 2, CMessageAuthority::NO_PERMISSION},
    {90, 3, CMessageAuthority::NO_PERMISSION},  {91, 2, CMessageAuthority::NO_PERMISSION},
    {92, 2, CMessageAuthority::NO_PERMISSION},  {93, 2, CMessageAuthority::NO_PERMISSION},
    {94, 3, CMessageAuthority::NO_PERMISSION},  {95, 2, CMessageAuthority::NO_PERMISSION},
    {96, 2, CMessageAuthority::NO_PERMISSION},  {97, 3, CMessageAuthority::NO_PERMISSION},
    {98, 5, CMessageAuthority::NO_PERMISSION},  {99, 4, CMessageAuthority::NO_PERMISSION},
    {100, 4, CMessageAuthority::NO_PERMISSION}, {101, 4, CMessageAuthority::NO_PERMISSION},
    {102, 3, CMessageAuthority::NO_PERMISSION}, {103, 4, CMessageAuthority::NO_PERMISSION},
    {104, 3, CMessageAuthority::NO_PERMISSION}, {105, 1, CMessageAuthority::NO_PERMISSION},
    {106, 2, CMessageAuthority::NO_PERMISSION}, {107, 4, CMessageAuthority::NO_PERMISSION},
};

// The requests that no machine sends to another: the triggers cleared, a
// creature joining the party and a reaction value.
const BYTE s_aRequestAskers[][2] = {{8, CMessageAuthority::ASK_NOBODY},
                                    {29, CMessageAuthority::ASK_NOBODY},
                                    {44, CMessageAuthority::ASK_NOBODY}};

// The requests a waiting machine still answers, in the order it serves them.
const BYTE s_aBlockingPairs[][2] = {{'R', 'D'}, {'M', 'D'}, {'P', 'U'}, {'P', 'D'}, {'I', 'R'},
                                    {'D', 'R'}, {'X', 'R'}, {'x', 'R'}, {'M', 'n'}, {'P', 'F'}};

}  // namespace

// Everything starts idle: no replay, no pending request and an empty signal queue. The client
// timeout gets its default here so that WaitForAnswer has a usable limit even before
// ReadClientTimeout has run.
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
      m_bAreaReleaseVoteActive(0),
      m_nAreaReleaseDeadline(0),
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
      m_bScriptSyncRequested(0),
      m_bScriptSyncPassed(0),
      m_bScriptSyncActive(0),
      m_bScriptSyncComplete(0),
      m_nScriptSyncRequesters(0),
      m_nScriptSyncAskedAt(0),
      m_bVersionMismatch(0),
      m_nVersionMismatchKind(0),
      m_nClientTimeout(DEFAULT_CLIENT_TIMEOUT),
      m_nKickGraceMs(500),
      m_nNextControlOffer(0),
      m_bPlayersLeftPending(0),
      m_bLeaverWasInGame(0),
      m_nLeaverGoldLogged(-1) {
    // An offer slot without an object is marked by the invalid index, because zero is not the
    // value used here for no object.
    for (SControlOffer& r : m_aControlOffers) r = {CGameObjectArray::INVALID_INDEX, 0};
    // Each signal slot is marked free explicitly through its player field; the kind and value are
    // merely cleared along with it.
    for (int i = 0; i < SIGNAL_SLOTS; i++) {
        m_aSignalPlayer[i] = SIGNAL_FREE;
        m_aSignalKind[i] = 0;
        m_aSignalValue[i] = 0;
    }
    for (int i = 0; i < 6; i++) {
        m_anAreaReleaseAnswer[i] = 'e';
        m_aidAreaReleasePlayer[i] = 0;
        m_pnPlayersLeft[i] = 0;
    }
}

CKestraMessage::~CKestraMessage() {}

// ---------------------------------------------------------------------------
// The session as the layer sees it

int CKestraMessage::GetHostSlot() {
    CNetwork* pNet = Network();
    return pNet != nullptr ? pNet->GetHostSlot() : -1;
}

// Returns 0 when there is no network or no host. Callers must test for that before comparing,
// since 0 is also the id of an empty player slot.
DWORD CKestraMessage::GetHostId() {
    CNetwork* pNet = Network();
    int nSlot = GetHostSlot();
    return pNet != nullptr && nSlot >= 0 ? pNet->GetPlayerID(nSlot) : 0;
}

// The name stays empty when no host is known, and SendToHost relies on that to refuse the send.
CString CKestraMessage::GetHostName() {
    CString sName;
    CNetwork* pNet = Network();
    int nSlot = GetHostSlot();
    if (pNet != nullptr && nSlot >= 0) pNet->GetPlayerName(nSlot, sName);
    return sName;
}

CString CKestraMessage::GetLocalName() {
    CString sName;
    CNetwork* pNet = Network();
    if (pNet != nullptr) pNet->GetPlayerName(pNet->GetLocalSlot(), sName);
    return sName;
}

// Compares player ids and not slot numbers. The slot is checked first, so a message without a
// sender, slot -1, is simply not from the host.
BOOL CKestraMessage::IsFromHost(SHORT nPlayerSlot) {
    CNetwork* pNet = Network();
    if (pNet == nullptr || nPlayerSlot < 0 || nPlayerSlot >= CNETWORK_MAX_PLAYERS) return FALSE;
    DWORD nHost = GetHostId();
    // Without the test for 0, an empty slot would pass as the host whenever no host is known,
    // because both ids would be 0.
    return nHost != 0 && pNet->GetPlayerID(nPlayerSlot) == nHost;
}

// Decides whose account the log lines of a message go to. Only the host or a player already marked
// ready gets its own slot and id; for a sender still joining, say slot 3 and not yet ready, the
// result is SLOT_NONE and id 0. Both outputs are written in every case.
void CKestraMessage::GetLogAccount(SHORT nPlayerSlot, int& nLogSlot, DWORD& nLogId) {
    CNetwork* pNet = Network();
    CVntGame* pGame = Game();
    const DWORD nSender = pNet != nullptr && nPlayerSlot >= 0 ? pNet->GetPlayerID(nPlayerSlot) : 0;
    const BOOL bIn = nSender != 0 && (IsFromHost(nPlayerSlot) ||
                                      (pGame != nullptr && pGame->GetMultiplayerSettings()->IsPlayerIdReady(nSender)));
    nLogSlot = bIn ? nPlayerSlot : CPeerLog::SLOT_NONE;
    nLogId = bIn ? nSender : 0;
}

// With no game or no sender the answer is FALSE, so a caller need not check either before asking.
BOOL CKestraMessage::HasLeader(SHORT nPlayerSlot) {
    CVntGame* pGame = Game();
    if (pGame == nullptr || nPlayerSlot < 0) return FALSE;
    return pGame->GetMultiplayerSettings()->GetPermission(nPlayerSlot, CGamePermission::LEADER) != 0;
}

// Lets a handler check the length before it reads the body. With 12 bytes expected, 12 pass, 14
// pass only if bAtLeast is set, and 11 fail. A null packet fails whatever its stated size.
BOOL CKestraMessage::CheckSize(const BYTE* pPacket, DWORD nSize, DWORD nExpected, BOOL bAtLeast) {
    if (pPacket != nullptr && (nSize == nExpected || (bAtLeast && nSize > nExpected))) return TRUE;
    // The pair is logged only when the packet is long enough to contain it; a shorter one is
    // reported by its size alone, so the log itself does not read past the end.
    if (pPacket != nullptr && nSize >= HEADER_LENGTH) {
        PeerLog("Session message '%c' '%c' of %u bytes refused: %s%u expected", pPacket[1], pPacket[2], nSize,
                bAtLeast ? "at least " : "", nExpected);
    } else {
        PeerLog("Session message of %u bytes refused", nSize);
    }
    return FALSE;
}

// The client timeout is kept in seconds in this object, while the join timeout goes to a static
// setter of CSessionJoiners and so is not tied to this instance.
void CKestraMessage::ReadClientTimeout(const CGameSettings& cSettings) {
    // The setting's own rule turns 30 or less, or above 9999, into 200.
    m_nClientTimeout = cSettings.ReadInt(SETTING_CLIENT_TIMEOUT);
    CSessionJoiners::SetTimeout(static_cast<DWORD>(cSettings.ReadInt(SETTING_JOIN_TIMEOUT)));
}

// ---------------------------------------------------------------------------
// Addressing

BOOL CKestraMessage::Send(const CString& sPlayerName, DWORD dwFlags, BYTE nFirst, BYTE nSecond, const BYTE* pBody,
                          DWORD nSize) {
    CNetwork* pNet = Network();
    // Checked on each send, so callers may send without testing the session themselves and learn
    // from FALSE that nothing went out.
    if (pNet == nullptr || !SessionOpen()) return FALSE;
    // SEND_SPECIAL is added whatever the caller passed, so a message with a two-letter pair cannot
    // go out without that flag.
    return pNet->SendSpecificMessage(sPlayerName, dwFlags | CNetwork::SEND_SPECIAL, nFirst, nSecond, pBody, nSize);
}

// Looks the host up by name at the moment of sending, so a change of host slot needs no update
// here. FALSE means that no host name was found or that the send itself failed.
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

// These CMessageAuthority lookups are defined here because the tables they read are local to this
// source file.
BOOL CMessageAuthority::IsJoiningPair(BYTE nFirst, BYTE nSecond) {
    for (const BYTE* pPair : s_aJoiningPairs) {
        if (pPair[0] == nFirst && pPair[1] == nSecond) return TRUE;
    }
    return FALSE;
}

// Indexes the table directly, so row n must be the rule of subtype n. The assertion checks the
// number of rows but not their order: a new subtype needs its row at the matching position as well
// as a higher MAX_SUBTYPE. A subtype above the maximum gets a null pointer, which the caller must
// handle.
const CMessageAuthority::SSubtypeRule* CMessageAuthority::FindSubtypeRule(BYTE nSubType) {
    static_assert(sizeof(s_aSubtypeRules) / sizeof(s_aSubtypeRules[0]) == CMessage::MAX_SUBTYPE + 1,
                  "one rule for each subtype");
    return nSubType <= CMessage::MAX_SUBTYPE ? &s_aSubtypeRules[nSubType] : nullptr;
}

// Only exceptions are listed in the table; a subtype without a row, such as 5, falls back to
// ASK_INVOLVED.
BYTE CMessageAuthority::FindAsker(BYTE nSubType) {
    for (const BYTE* pAsker : s_aRequestAskers) {
        if (pAsker[0] == nSubType) return pAsker[1];
    }
    return ASK_INVOLVED;
}

// Checks the frame, finds the route, checks the sender against the route's origin and only then
// calls the handler. FALSE can mean an unknown pair, a refused sender or the handler's own result,
// so it does not tell them apart. The packet is borrowed: it is not freed here, and its body
// length is left to the handler to check.
BOOL CKestraMessage::Dispatch(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize) {
    // The size is tested before the marker byte and the pair are read, because a shorter packet
    // does not hold a full header.
    if (pPacket == nullptr || nSize < HEADER_LENGTH || pPacket[0] != 0xFF) return FALSE;
    const SRoute* pRoute = FindRoute(pPacket[1], pPacket[2]);
    if (pRoute == nullptr) return FALSE;
    BOOL bHosting = Hosting();
    // A host message is taken on a client and from the host's slot only. The hosting machine
    // refuses these pairs from everyone, and a message without a sender fails too, since
    // IsFromHost is FALSE for a negative slot.
    if (pRoute->eOrigin == ORIGIN_HOST && (bHosting || !IsFromHost(nPlayerSlot))) {
        PeerLog("Session message '%c' '%c' from player slot %d refused: only the host sends it", pPacket[1], pPacket[2],
                nPlayerSlot);
        return FALSE;
    }
    // The mirror of the rule above: the machine must be hosting and the sender must be a real slot
    // other than the host's own. For example 'O' 'd' from slot 2 is served on the host but refused
    // on every client.
    if (pRoute->eOrigin == ORIGIN_CLIENT && (!bHosting || nPlayerSlot < 0 || IsFromHost(nPlayerSlot))) {
        PeerLog("Session message '%c' '%c' from player slot %d refused: only the host takes it", pPacket[1], pPacket[2],
                nPlayerSlot);
        return FALSE;
    }
    // Any machine may send these pairs, but the handler is still given a sender slot, so one must
    // exist.
    if (pRoute->eOrigin == ORIGIN_ANY && nPlayerSlot < 0) {
        PeerLog("Session message '%c' '%c' without a sender refused", pPacket[1], pPacket[2]);
        return FALSE;
    }
    return (this->*pRoute->pfnHandler)(nPlayerSlot, pPacket, nSize);
}

// Scans the slots from 0 upwards and takes the first waiting packet of the pair, so lower slots
// are served first. The caller owns the returned buffer and must release it with delete[]. When
// nothing is waiting, the slot and size are left as the caller set them.
BYTE* CKestraMessage::FetchMessageFromAnyPlayer(BYTE nFirst, BYTE nSecond, SHORT& nPlayerSlot, DWORD& nSize) {
    CNetwork* pNet = Network();
    if (pNet == nullptr) return nullptr;
    for (int i = 0; i < CNETWORK_MAX_PLAYERS; i++) {
        // An id of 0 marks an empty slot, which has no name to ask the queue with.
        if (pNet->GetPlayerID(i) == 0) continue;
        CString sName;
        pNet->GetPlayerName(i, sName);
        if (!pNet->PeekSpecificMessage(sName, nFirst, nSecond)) continue;
        DWORD nLength = 0;
        BYTE* pPacket = pNet->FetchSpecificMessage(sName, nFirst, nSecond, nLength);
        // A fetch may still give nothing after a successful peek; the scan then moves on to the
        // next player instead of giving up.
        if (pPacket == nullptr) continue;
        nPlayerSlot = static_cast<SHORT>(i);
        nSize = nLength;
        return pPacket;
    }
    return nullptr;
}

// Serves the few requests that other machines may be blocked on while this one is waiting itself.
// Each call takes at most one packet of each listed pair, so a busy sender cannot hold the waiting
// loop here for long; whatever remains is picked up on the next poll.
void CKestraMessage::HandleBlockingMessages() {
    // The flag is up while the handlers run, so code they call can tell that it is being served
    // from inside a wait.
    m_bInBlockingHandler = 1;
    for (const BYTE* pPair : s_aBlockingPairs) {
        SHORT nSlot = -1;
        DWORD nSize = 0;
        BYTE* pPacket = FetchMessageFromAnyPlayer(pPair[0], pPair[1], nSlot, nSize);
        if (pPacket == nullptr) continue;
        int nLogSlot = CPeerLog::SLOT_NONE;
        DWORD nLogId = 0;
        GetLogAccount(nSlot, nLogSlot, nLogId);
        // The scope must be opened before the sender check and the dispatch, so that log lines
        // written by either are put to this sender's account. It ends with the loop pass.
        CPeerLog::CScope cServing(nLogSlot, nLogId);
        // A request served during a wait goes through the sender check as well as the origin check
        // in Dispatch; being blocked does not relax the rules.
        if (CMessageAuthority::TakesFromSender(nSlot, pPair[0], pPair[1])) Dispatch(nSlot, pPacket, nSize);
        // Freed whether the message was dispatched or refused. A handler that needs the data after
        // it returns has to copy it.
        delete[] pPacket;
    }
    m_bInBlockingHandler = 0;
}

ULONGLONG CKestraMessage::ArrivalsSeen() {
    CNetwork* pNet = Network();
    return pNet != nullptr ? pNet->GetArrivalCount() : 0;
}

// One pause of a waiting loop, at most about WAIT_POLL_MS long. The caller passes the arrival
// count it read before looking at its queue, so that a message that came in since then can be
// recognised as new.
void CKestraMessage::WaitOnePoll(ULONGLONG nSeen) {
    // The waiting loop holds up the normal flow of the game, so a redraw is asked for on every
    // poll.
    if (g_pTalvik != nullptr) g_pTalvik->m_bRenderRequested = TRUE;
    CNetwork* pNet = Network();
    if (pNet == nullptr) {
        // Without a network there is no arrival to wait for; the plain sleep keeps a calling loop
        // from spinning.
        SleepEx(WAIT_POLL_MS, FALSE);
        return;
    }
    pNet->WaitForArrival(nSeen, WAIT_POLL_MS);
}

// What follows from silence depends on the role. The host kicks the player, and a client closes
// the session if the silent one is the host. A client waiting on another client only logs it,
// since it has no say over that player's place in the session.
void CKestraMessage::DropSilentPeer(const CString& sPlayerName) {
    PlatformLog("%s did not answer within %d seconds", static_cast<LPCSTR>(sPlayerName),
                static_cast<int>(m_nClientTimeout));
    CNetwork* pNet = Network();
    if (pNet == nullptr || !SessionOpen()) return;
    if (Hosting()) {
        KickPlayer(sPlayerName);
    } else if (sPlayerName == GetHostName()) {
        // A host that stopped answering leaves this client nothing to play.
        pNet->CloseSession(TRUE);
    }
}

// Blocks until the named player's message of this pair arrives and hands the buffer to the caller,
// who must delete[] it. A null result means that the network is missing, the wait was called off,
// the player left or the time ran out; in the last case DropSilentPeer has already acted, so the
// session may be closed on return.
BYTE* CKestraMessage::WaitForAnswer(const CString& sPlayerName, BYTE nFirst, BYTE nSecond, DWORD& nSize) {
    CNetwork* pNet = Network();
    if (pNet == nullptr) return nullptr;
    const DWORD nStart = GetTickCount();
    for (;;) {
        // Read before the peek on purpose. A packet that lands between the peek and the wait is
        // then not included in nSeen, whereas a count read afterwards would include it and the
        // wait could sleep through the answer.
        const ULONGLONG nSeen = ArrivalsSeen();
        if (pNet->PeekSpecificMessage(sPlayerName, nFirst, nSecond)) {
            BYTE* pPacket = pNet->FetchSpecificMessage(sPlayerName, nFirst, nSecond, nSize);
            if (pPacket != nullptr) return pPacket;
        }
        // Tested after the peek, so an answer that has already arrived is still returned even if
        // the session or the player has gone in the meantime.
        if (!SessionWaitGoesOn() || pNet->FindPlayerLocationByName(sPlayerName, FALSE) < 0) return nullptr;
        // The limit runs from the start of the wait and is not extended by other traffic. A
        // setting of 200 gives 200000 ms, and the unsigned difference stays right when the tick
        // count wraps.
        if (GetTickCount() - nStart >= static_cast<DWORD>(m_nClientTimeout) * 1000u) {
            DropSilentPeer(sPlayerName);
            return nullptr;
        }
        // Two machines can be waiting for each other's answer at the same time. Unless each serves
        // the other's request here, both would sit until the timeout.
        HandleBlockingMessages();
        WaitOnePoll(nSeen);
    }
}
