// Who may start a conversation in a session: the host keeps one dialog lock.
// A client asks for it ('D''R') and the host answers ('D''r'); the host
// asks a holder that has been outside any conversation for a while whether
// it still talks ('D''K'); a holder gives the lock back ('D''C'). Without a
// session nothing is asked and nothing is sent. Only the host knows who
// holds the lock: the other machines know a conversation by what they show
// of it.
#include "KestraTalvik.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/GamePermission.h"
#include "messages/KestraMessage.h"
#include "messages/Message.h"
#include "messages/MessageAuthority.h"
#include "messages/MessageAuthorityChecks.h"
#include "messages/MultiplayerSettings.h"
#include "net/TkNetwork.h"
#include "net/TkPeerLog.h"
#include "objects/GameObjectArray.h"
#include "screens/ScreenWorldDoor.h"
#include "script/AIAction.h"

namespace {

// The answers: refused, granted, still waiting, refused for the lock or
// the permission.
constexpr BYTE ANSWER_REFUSED = 0;
constexpr BYTE ANSWER_GRANTED = 1;
constexpr BYTE ANSWER_WAITING = 2;
constexpr BYTE ANSWER_LOCKED = 3;
// Message passes an answer waits to be collected before it is given back.
constexpr LONG COLLECT_PASSES = 5;
// The script actions that begin a conversation; the talk order (139) is
// the party's, and needs the Dialog permission.
constexpr SHORT SCRIPT_DIALOG_ACTIONS[] = {8, 137, 168, 198};
constexpr BYTE SUBTYPE_START_DIALOG = 22;

BOOL InDialogMode(CVntGame* pGame) {
    return pGame != nullptr && (pGame->m_nInputMode == CGameDialog::INPUT_MODE_LOCAL ||
                                pGame->m_nInputMode == CGameDialog::INPUT_MODE_REMOTE);
}

BOOL WorldPaused() {
    CScreenWorldDoor* pWorld = World();
    return pWorld != nullptr && pWorld->m_bPaused;
}

void TakeLock(CMultiplayerSettings& cSettings, DWORD nOwner) {
    cSettings.m_nDialogCounter = 0;
    cSettings.m_bDialogLocked = 1;
    cSettings.m_nDialogOwner = nOwner;
}

// Whether a script of an object of the player's holds an action that begins
// a conversation.
BOOL ScriptsBeginConversations(DWORD nPlayer) {
    for (SHORT nAction : SCRIPT_DIALOG_ACTIONS) {
        if (CMessageAuthority::ScriptsOfPlayerHold(nPlayer, nAction, [](const CAIAction&) { return TRUE; })) {
            return TRUE;
        }
    }
    return FALSE;
}

void FreeLock(CMultiplayerSettings& cSettings) {
    cSettings.m_nDialogCounter = 0;
    cSettings.m_bDialogLocked = 0;
    cSettings.m_nDialogOwner = 0;
}

}  // namespace

BYTE CKestraMessage::RequestDialogStart(BYTE nKind) {
    CVntGame* pGame = Game();
    CNetwork* pNet = Network();
    if (!SessionOpen() || pGame == nullptr || pNet == nullptr) {
        m_bDialogRequestPending = 0;
        return ANSWER_REFUSED;
    }
    CMultiplayerSettings& cSettings = *pGame->GetMultiplayerSettings();
    if (Hosting()) {
        if (WorldPaused() || InDialogMode(pGame)) {
            m_bDialogRequestPending = 0;
            return ANSWER_REFUSED;
        }
        if (cSettings.m_bDialogLocked) return ANSWER_LOCKED;
        TakeLock(cSettings, pNet->GetLocalPlayerID());
        m_bDialogRequestPending = 1;
        m_nDialogReply = ANSWER_GRANTED;
        m_bDialogReplyReceived = 1;
        m_nDialogReplyCountdown = COLLECT_PASSES;
        return ANSWER_GRANTED;
    }
    const CString sHost = GetHostName();
    if (sHost.IsEmpty()) {
        m_bDialogRequestPending = 0;
        return ANSWER_REFUSED;
    }
    // A host that changed while the request waited never answers it.
    if (m_bDialogRequestPending && !m_bDialogReplyReceived && sHost != m_sDialogRequestHost) {
        ResetDialogStartRequest();
        return ANSWER_REFUSED;
    }
    if (!m_bDialogRequestPending) {
        m_sDialogRequestHost = sHost;
        if (!SendToHost('D', 'R', &nKind, 1)) {
            m_bDialogRequestPending = 0;
            return ANSWER_REFUSED;
        }
        m_bDialogRequestPending = 1;
        m_bDialogReplyReceived = 0;
        m_nDialogReplyCountdown = 0;
        return ANSWER_WAITING;
    }
    BYTE nResult;
    if (m_bDialogReplyReceived) {
        nResult = m_nDialogReply;
        m_bDialogReplyReceived = 0;
        m_nDialogReplyCountdown = 0;
    } else {
        if (!pNet->PeekSpecificMessage(sHost, 'D', 'r')) return ANSWER_WAITING;
        DWORD nSize = 0;
        BYTE* pPacket = pNet->FetchSpecificMessage(sHost, 'D', 'r', nSize);
        if (pPacket == nullptr) return ANSWER_WAITING;
        nResult = OnDialogStartReply(static_cast<SHORT>(pNet->FindPlayerLocationByName(sHost, FALSE)), pPacket, nSize);
        m_bDialogReplyReceived = 0;
        delete[] pPacket;
    }
    m_bDialogRequestPending = 0;
    return nResult;
}

void CKestraMessage::ResetDialogStartRequest() {
    m_bDialogRequestPending = 0;
    m_bDialogReplyReceived = 0;
    m_nDialogReplyCountdown = 0;
    m_sDialogRequestHost.Empty();
}

BYTE CKestraMessage::AnswerDialogStartRequest(SHORT nPlayerSlot, BYTE nKind) {
    CVntGame* pGame = Game();
    CNetwork* pNet = Network();
    if (!SessionOpen() || !Hosting() || pGame == nullptr || pNet == nullptr) return ANSWER_REFUSED;
    CMultiplayerSettings& cSettings = *pGame->GetMultiplayerSettings();
    BYTE nAnswer = ANSWER_GRANTED;
    if (m_bInBlockingHandler || WorldPaused() || InDialogMode(pGame) || cSettings.m_bDialogLocked) {
        nAnswer = ANSWER_REFUSED;
    }
    const BOOL bMayTalk = cSettings.GetPermission(nPlayerSlot, CGamePermission::DIALOG);
    if (nKind == 1 && !bMayTalk) nAnswer = ANSWER_LOCKED;
    // The kind is the requester's own word: a player without the right is
    // granted a script's lock only when a script of its objects begins
    // conversations, as its honest guest peers hold it to (a start shown
    // from a player that holds no such script is refused there).
    if (nKind != 1 && !bMayTalk && !ScriptsBeginConversations(pNet->GetPlayerID(nPlayerSlot))) {
        PeerLog("Dialog start request from player slot %d refused: the player may not talk and no script of its "
                "objects begins a conversation",
                nPlayerSlot);
        CMessageAuthority::CountRefusal(nPlayerSlot);
        nAnswer = ANSWER_LOCKED;
    }
    if (nAnswer == ANSWER_GRANTED) TakeLock(cSettings, pNet->GetPlayerID(nPlayerSlot));
    return nAnswer;
}

BOOL CKestraMessage::OnDialogStartRequest(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize) {
    CNetwork* pNet = Network();
    if (!SessionOpen() || !Hosting() || pNet == nullptr) return FALSE;
    if (!CheckSize(pPacket, nSize, HEADER_LENGTH + 1, FALSE)) return FALSE;
    BYTE nAnswer = AnswerDialogStartRequest(nPlayerSlot, pPacket[HEADER_LENGTH]);
    CString sName;
    pNet->GetPlayerName(nPlayerSlot, sName);
    Send(sName, 0, 'D', 'r', &nAnswer, 1);
    return TRUE;
}

BOOL CKestraMessage::OnDialogStartReply(SHORT /*nPlayerSlot*/, const BYTE* pPacket, DWORD nSize) {
    if (DecidesHere()) return ANSWER_REFUSED;
    if (!CheckSize(pPacket, nSize, HEADER_LENGTH + 1, FALSE)) return ANSWER_REFUSED;
    m_nDialogReply = pPacket[HEADER_LENGTH];
    m_bDialogReplyReceived = 1;
    m_nDialogReplyCountdown = COLLECT_PASSES;
    return m_nDialogReply;
}

void CKestraMessage::UpdateDialogLock() {
    CVntGame* pGame = Game();
    if (!SessionOpen() || !Hosting() || pGame == nullptr) return;
    CMultiplayerSettings& cSettings = *pGame->GetMultiplayerSettings();
    if (!cSettings.m_bDialogLocked) return;
    if (InDialogMode(pGame)) {
        cSettings.m_nDialogCounter = 0;
        return;
    }
    if (++cSettings.m_nDialogCounter >= DIALOG_CHECK_TICKS) {
        CheckDialogOwner();
        cSettings.m_nDialogCounter = 0;
    }
}

BOOL CKestraMessage::CheckDialogOwner() {
    CVntGame* pGame = Game();
    CNetwork* pNet = Network();
    if (!SessionOpen() || !Hosting() || pGame == nullptr || pNet == nullptr) return FALSE;
    CMultiplayerSettings& cSettings = *pGame->GetMultiplayerSettings();
    const int nSlot = pNet->FindPlayerLocationByID(cSettings.m_nDialogOwner, FALSE);
    // A holder that left answers nothing, and the host asks itself nothing.
    // Outside any conversation the host holds the lock only when a leaver's
    // passed to it; kept, it would refuse every conversation, and the host's
    // pause and resume, for good.
    if (nSlot < 0) {
        FreeLock(cSettings);
        return TRUE;
    }
    if (pNet->GetPlayerID(nSlot) == pNet->GetLocalPlayerID()) return ReleaseDialog();
    CString sName;
    pNet->GetPlayerName(nSlot, sName);
    return Send(sName, 0, 'D', 'K', nullptr, 0);
}

BOOL CKestraMessage::OnDialogCheck(SHORT /*nPlayerSlot*/, const BYTE* /*pPacket*/, DWORD /*nSize*/) {
    if (DecidesHere()) return FALSE;
    if (!InDialogMode(Game())) ReleaseDialog();
    return TRUE;
}

BOOL CKestraMessage::ReleaseDialog() {
    CVntGame* pGame = Game();
    CNetwork* pNet = Network();
    if (!SessionOpen() || pGame == nullptr || pNet == nullptr) return FALSE;
    if (Hosting()) {
        CMultiplayerSettings& cSettings = *pGame->GetMultiplayerSettings();
        if (cSettings.m_nDialogOwner == pNet->GetLocalPlayerID()) FreeLock(cSettings);
    } else {
        const BYTE nOne = 1;
        SendToHost('D', 'C', &nOne, 1);
    }
    m_bDialogRequestPending = 0;
    m_nDialogReply = 0;
    m_bDialogReplyReceived = 0;
    m_nDialogReplyCountdown = 0;
    return TRUE;
}

BOOL CKestraMessage::SendEmptyMessageToServer() {
    if (DecidesHere() || !(SessionOpen() && !PlaysAlone())) return FALSE;
    return SendToHost('Y', 'y', nullptr, 0);
}

BOOL CKestraMessage::OnDialogRelease(SHORT nPlayerSlot, const BYTE* /*pPacket*/, DWORD /*nSize*/) {
    CVntGame* pGame = Game();
    CNetwork* pNet = Network();
    if (!SessionOpen() || !Hosting() || pGame == nullptr || pNet == nullptr) return FALSE;
    CMultiplayerSettings& cSettings = *pGame->GetMultiplayerSettings();
    if (cSettings.m_nDialogOwner == pNet->GetPlayerID(nPlayerSlot)) FreeLock(cSettings);
    return TRUE;
}

BOOL CKestraMessage::TalksInScriptConversation(DWORD nSender, CMessage* pMessage) {
    CVntGame* pGame = Game();
    CScreenWorldDoor* pWorld = World();
    if (pGame == nullptr || pWorld == nullptr || pMessage == nullptr || nSender == 0) return FALSE;
    const CMultiplayerSettings& cSettings = *pGame->GetMultiplayerSettings();
    if (Hosting() && cSettings.m_bDialogLocked && cSettings.m_nDialogOwner == nSender) return TRUE;
    const LONG idShown = pWorld->GetDialogSpeaker();
    if (pMessage->GetMsgSubType() == SUBTYPE_START_DIALOG) {
        // The host granted the lock to one player, and knows which; a guest
        // knows only that no conversation is shown and what the sender's
        // scripts may begin.
        if (Hosting() || idShown != CGameObjectArray::INVALID_INDEX) return FALSE;
        return ScriptsBeginConversations(nSender);
    }
    if (idShown == CGameObjectArray::INVALID_INDEX) return FALSE;
    if (m_nDialogStarter == nSender) return TRUE;
    DWORD nLeader = 0;
    return AuthorityChecks::ControllerOf(pGame, idShown, nLeader) && nLeader == nSender;
}
