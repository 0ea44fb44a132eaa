// The party's moves between areas in a session, decided by the host: to a
// point of an area ('X': request, answer, the host's announcement) and
// through a transition object ('x': the same three). A client asks and
// polls the answer once per action tick; the host performs the move when it
// is free and the asking player holds the right to move the party.
//
// 'X' body: the creature's controller and object id, x, y (32 bits each), a
// 16-bit facing, then the loading picture's and the area's names, each a
// length byte and its characters. 'x' body: the creature's and the
// transition object's controller and object id, then the area's name as a
// length byte and its characters. An answer is one byte.
#include <vector>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "base/TkReader.h"
#include "creatures/GameSprite.h"
#include "dialog/GameDialog.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/GamePermission.h"
#include "messages/KestraMessage.h"
#include "messages/KestraMessageBody.h"
#include "net/TkNetwork.h"
#include "net/TkPeerLog.h"
#include "objects/GameObject.h"
#include "objects/GameObjectArray.h"
#include "screens/ScreenWorldDoor.h"

namespace {

using KestraMessageBody::Put32;
using KestraMessageBody::PutName;
using KestraMessageBody::ReadName;

const DWORD ALL = CNetwork::SEND_ALL_PLAYERS | CNetwork::SEND_SPECIAL;
constexpr int MAX_NAME = 255;
constexpr SHORT FEEDBACK_VIEWING_CHARACTER = 59;

// Area and picture names from a peer become file names in the temporary
// save folder: resource-name characters only (a picture may be absent).
BOOL IsAreaName(const CString& s) {
    return CKestraMessage::IsResourceName(reinterpret_cast<const BYTE*>(static_cast<LPCSTR>(s)),
                                          static_cast<DWORD>(s.GetLength()));
}

// The remote identity of an object; FALSE when it cannot be had.
BOOL Identity(LONG nId, LONG& nPlayer, LONG& nRemote) {
    return KestraMessageBody::ReadIdentity(Game(), nId, nPlayer, nRemote);
}

LONG MapIdentity(DWORD nPlayer, DWORD nRemote) {
    CVntGame* pGame = Game();
    LONG nLocal = CGameObjectArray::INVALID_INDEX;
    if (pGame == nullptr ||
        !pGame->m_cRemoteObjectArray.Find(static_cast<LONG>(nPlayer), static_cast<LONG>(nRemote), &nLocal)) {
        return CGameObjectArray::INVALID_INDEX;
    }
    return nLocal;
}

// The host's answer of the kind, taken off the network and handed to the
// handler once it has come; FALSE while it has not.
template <class F>
BOOL TakeHostReply(BYTE nKind, F&& fnHandle) {
    CNetwork* pNet = Network();
    const CString sHost = CKestraMessage::GetHostName();
    if (pNet == nullptr || !pNet->PeekSpecificMessage(sHost, nKind, 'r')) return FALSE;
    DWORD nSize = 0;
    BYTE* pPacket = pNet->FetchSpecificMessage(sHost, nKind, 'r', nSize);
    if (pPacket == nullptr) return FALSE;
    fnHandle(pPacket, nSize);
    delete[] pPacket;
    return TRUE;
}

BOOL WorldStopped() {
    CScreenWorldDoor* pWorld = World();
    return pWorld != nullptr && pWorld->m_bPaused;
}

// A conversation runs or holds the dialog lock.
BOOL InDialog() {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return FALSE;
    return pGame->m_nInputMode == CGameDialog::INPUT_MODE_LOCAL ||
           pGame->m_nInputMode == CGameDialog::INPUT_MODE_REMOTE || pGame->m_cMultiplayerSettings.m_bDialogLocked;
}

BOOL AreaLoaded(const CString& sArea) {
    CVntGame* pGame = Game();
    return pGame != nullptr && pGame->GetArea(CResRef(sArea)) != nullptr;
}

// The creature a player's request names must be one that player controls;
// and the player must hold the right to move the party.
BOOL MayMoveParty(SHORT nPlayerSlot, LONG nCreatureId, DWORD nSenderId) {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return FALSE;
    if (!pGame->m_cMultiplayerSettings.GetPermission(nPlayerSlot, CGamePermission::AREA_TRANSITION)) {
        PeerLog("Party move from player slot %d refused: no Area Transition permission", nPlayerSlot);
        return FALSE;
    }
    LONG nPlayer = 0, nRemote = 0;
    if (!Identity(nCreatureId, nPlayer, nRemote) || nPlayer != static_cast<LONG>(nSenderId)) {
        PeerLog("Party move from player slot %d refused: not its creature", nPlayerSlot);
        return FALSE;
    }
    return TRUE;
}

// Someone views a character: the requesting creature says so and the move
// waits.
BOOL SomeoneViewsCharacter(LONG nCreatureId) {
    CVntGame* pGame = Game();
    if (pGame == nullptr || pGame->m_cMultiplayerSettings.GetNumPlayersViewingOwnCharacter() < 1) return FALSE;
    CGameObject* pObject = nullptr;
    if (nCreatureId != CGameObjectArray::INVALID_INDEX &&
        pGame->m_cObjectArray.GetShareWaiting(nCreatureId, CGameObjectArray::THREAD_ASYNCH, &pObject) ==
            CGameObjectArray::SUCCESS) {
        if (pObject->GetObjectType() == CGameObject::TYPE_SPRITE) {
            static_cast<CGameSprite*>(pObject)->FeedBack(FEEDBACK_VIEWING_CHARACTER, 0, 0, 0, -1, 0);
        }
        pGame->m_cObjectArray.ReleaseShare(nCreatureId, CGameObjectArray::THREAD_ASYNCH);
    }
    return TRUE;
}

struct SMove {
    LONG nCreature = CGameObjectArray::INVALID_INDEX;
    LONG x = 0, y = 0;
    SHORT nFacing = 0;
    CString sPicture, sArea;
};

std::vector<BYTE> BuildMove(LONG nPlayer, LONG nRemote, LONG x, LONG y, SHORT nFacing, const CString& sArea,
                            const CString& sPicture) {
    std::vector<BYTE> a;
    Put32(a, static_cast<DWORD>(nPlayer));
    Put32(a, static_cast<DWORD>(nRemote));
    Put32(a, static_cast<DWORD>(x));
    Put32(a, static_cast<DWORD>(y));
    a.push_back(static_cast<BYTE>(nFacing & 0xFF));
    a.push_back(static_cast<BYTE>((nFacing >> 8) & 0xFF));
    PutName(a, sPicture);
    PutName(a, sArea);
    return a;
}

BOOL ReadMove(const BYTE* pPacket, DWORD nSize, SMove& c) {
    CReader r(pPacket, nSize);
    DWORD nPlayer = 0, nRemote = 0, x = 0, y = 0;
    WORD nFacing = 0;
    if (pPacket == nullptr || !r.Seek(CKestraMessage::HEADER_LENGTH) || !r.ReadDword(nPlayer) ||
        !r.ReadDword(nRemote) || !r.ReadDword(x) || !r.ReadDword(y) || !r.ReadWord(nFacing) ||
        !ReadName(r, c.sPicture) || !ReadName(r, c.sArea) || r.GetRemaining() != 0 || !IsAreaName(c.sArea) ||
        (!c.sPicture.IsEmpty() && !IsAreaName(c.sPicture))) {
        PeerLog("Area move of %u bytes refused", nSize);
        return FALSE;
    }
    c.nCreature = MapIdentity(nPlayer, nRemote);
    c.x = static_cast<LONG>(x);
    c.y = static_cast<LONG>(y);
    c.nFacing = static_cast<SHORT>(nFacing);
    return TRUE;
}

struct STransition {
    LONG nCreature = CGameObjectArray::INVALID_INDEX;
    LONG nTransition = CGameObjectArray::INVALID_INDEX;
    CString sArea;
};

BOOL ReadTransition(const BYTE* pPacket, DWORD nSize, STransition& c) {
    CReader r(pPacket, nSize);
    DWORD a[4] = {};
    if (pPacket == nullptr || !r.Seek(CKestraMessage::HEADER_LENGTH) || !r.ReadDword(a[0]) || !r.ReadDword(a[1]) ||
        !r.ReadDword(a[2]) || !r.ReadDword(a[3]) || !ReadName(r, c.sArea) || r.GetRemaining() != 0 ||
        !IsAreaName(c.sArea)) {
        PeerLog("Area transition of %u bytes refused", nSize);
        return FALSE;
    }
    c.nCreature = MapIdentity(a[0], a[1]);
    c.nTransition = MapIdentity(a[2], a[3]);
    return TRUE;
}

BOOL ReadAnswer(const BYTE* pPacket, DWORD nSize, BYTE& nAnswer) {
    if (pPacket == nullptr || nSize != CKestraMessage::HEADER_LENGTH + 1) {
        PeerLog("Move answer of %u bytes refused", nSize);
        return FALSE;
    }
    nAnswer = pPacket[CKestraMessage::HEADER_LENGTH];
    return TRUE;
}

}  // namespace

// ---------------------------------------------------------------------------
// To a point ('X')

BYTE CKestraMessage::RequestAreaMove(LONG nCreatureId, LONG x, LONG y, SHORT nFacing, const CString& sArea,
                                     const CString& sPicture) {
    CVntGame* pGame = Game();
    if (!SessionOpen() || pGame == nullptr) {
        m_bAreaMoveRequestPending = 0;
        return MOVE_REFUSED;
    }
    if (Hosting()) {
        m_bAreaMoveRequestPending = 0;
        if (WorldStopped()) return MOVE_NOT_NOW;
        if (InDialog()) return MOVE_REFUSED;
        if (AreaLoaded(sArea)) return MOVE_YOURSELF;
        pGame->MultiplayerMoveCharacterToArea(nCreatureId, x, y, nFacing, sArea, sPicture);
        return MOVE_DONE;
    }
    if (GetHostName().IsEmpty()) {
        m_bAreaMoveRequestPending = 0;
        return MOVE_REFUSED;
    }
    if (m_bAreaMoveRequestPending) {
        if (!m_bAreaMoveReplyReceived) {
            TakeHostReply('X',
                          [this](const BYTE* p, DWORD n) { OnAreaMoveReply(static_cast<SHORT>(GetHostSlot()), p, n); });
            if (!m_bAreaMoveReplyReceived) return MOVE_WAITING;
        }
        m_bAreaMoveReplyReceived = 0;
        m_bAreaMoveRequestPending = 0;
        return m_nAreaMoveReply;
    }
    LONG nPlayer = 0, nRemote = 0;
    if (sArea.GetLength() > MAX_NAME || sPicture.GetLength() > MAX_NAME || !Identity(nCreatureId, nPlayer, nRemote)) {
        m_bAreaMoveRequestPending = 0;
        return MOVE_REFUSED;
    }
    const std::vector<BYTE> a = BuildMove(nPlayer, nRemote, x, y, nFacing, sArea, sPicture);
    if (!SendToHost('X', 'R', a.data(), static_cast<DWORD>(a.size()))) return MOVE_REFUSED;
    m_bAreaMoveRequestPending = 1;
    m_bAreaMoveReplyReceived = 0;
    return MOVE_WAITING;
}

BOOL CKestraMessage::OnAreaMoveRequest(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize) {
    CVntGame* pGame = Game();
    CNetwork* pNet = Network();
    if (!Hosting() || pGame == nullptr || pNet == nullptr) return FALSE;
    SMove c;
    if (!ReadMove(pPacket, nSize, c)) return FALSE;
    BYTE nAnswer = MOVE_DONE;
    BOOL bNotNow = FALSE;
    if (SomeoneViewsCharacter(c.nCreature)) nAnswer = MOVE_REFUSED;
    if (WorldStopped()) {
        nAnswer = MOVE_REFUSED;
        bNotNow = TRUE;
    }
    if (InDialog()) nAnswer = MOVE_REFUSED;
    if (nAnswer == MOVE_DONE) {
        if (AreaLoaded(c.sArea)) nAnswer = MOVE_YOURSELF;
    } else if (m_bInBlockingHandler) {
        nAnswer = MOVE_YOURSELF;
    }
    if (bNotNow) nAnswer = MOVE_NOT_NOW;
    // The same right the transition request asks for, and the player's own
    // creature: the body's ids do not speak for the sender.
    if (!MayMoveParty(nPlayerSlot, c.nCreature, pNet->GetPlayerID(nPlayerSlot))) nAnswer = MOVE_REFUSED;
    CString sName;
    pNet->GetPlayerName(nPlayerSlot, sName);
    Send(sName, CNetwork::SEND_SPECIAL, 'X', 'r', &nAnswer, 1);
    if (nAnswer == MOVE_DONE)
        pGame->MultiplayerMoveCharacterToArea(c.nCreature, c.x, c.y, c.nFacing, c.sArea, c.sPicture);
    return TRUE;
}

BOOL CKestraMessage::OnAreaMoveReply(SHORT /*nPlayerSlot*/, const BYTE* pPacket, DWORD nSize) {
    BYTE nAnswer = 0;
    if (DecidesHere() || !ReadAnswer(pPacket, nSize, nAnswer)) return FALSE;
    m_nAreaMoveReply = nAnswer;
    m_bAreaMoveReplyReceived = 1;
    return TRUE;
}

BOOL CKestraMessage::SendAreaMove(LONG nCreatureId, LONG x, LONG y, SHORT nFacing, const CString& sArea,
                                  const CString& sPicture) {
    LONG nPlayer = 0, nRemote = 0;
    if (!Hosting() || sArea.GetLength() > MAX_NAME || sPicture.GetLength() > MAX_NAME ||
        !Identity(nCreatureId, nPlayer, nRemote)) {
        return FALSE;
    }
    const std::vector<BYTE> a = BuildMove(nPlayer, nRemote, x, y, nFacing, sArea, sPicture);
    Send(CString(), ALL, 'X', 'A', a.data(), static_cast<DWORD>(a.size()));
    return TRUE;
}

BOOL CKestraMessage::OnAreaMove(SHORT /*nPlayerSlot*/, const BYTE* pPacket, DWORD nSize) {
    CVntGame* pGame = Game();
    SMove c;
    if (DecidesHere() || pGame == nullptr || !ReadMove(pPacket, nSize, c)) return FALSE;
    pGame->MultiplayerMoveCharacterToArea(c.nCreature, c.x, c.y, c.nFacing, c.sArea, c.sPicture);
    return TRUE;
}

void CKestraMessage::CancelAreaMoveRequest() {
    m_bAreaMoveRequestPending = 0;
    m_bAreaMoveReplyReceived = 0;
    m_nAreaMoveReply = 0;
}

// ---------------------------------------------------------------------------
// Through a transition object ('x')

BYTE CKestraMessage::RequestAreaTransition(LONG nCreatureId, LONG nTransitionId, const CString& sArea) {
    CVntGame* pGame = Game();
    if (!SessionOpen() || pGame == nullptr) {
        m_bTransitionRequestPending = 0;
        return MOVE_REFUSED;
    }
    if (Hosting()) {
        m_bTransitionRequestPending = 0;
        if (WorldStopped() || InDialog()) return MOVE_REFUSED;
        pGame->MultiplayerMovePartyToArea(nCreatureId, nTransitionId, sArea);
        return MOVE_DONE;
    }
    const CString sHost = GetHostName();
    if (sHost.IsEmpty()) {
        m_bTransitionRequestPending = 0;
        return MOVE_REFUSED;
    }
    // A host that changed while the request waited never answers it.
    if (m_bTransitionRequestPending && !m_bTransitionReplyReceived && sHost != m_sTransitionRequestHost) {
        CancelAreaTransitionRequest();
        return MOVE_REFUSED;
    }
    if (m_bTransitionRequestPending) {
        if (!m_bTransitionReplyReceived) {
            TakeHostReply('x', [this](const BYTE* p, DWORD n) {
                OnAreaTransitionReply(static_cast<SHORT>(GetHostSlot()), p, n);
            });
            if (!m_bTransitionReplyReceived) return MOVE_WAITING;
        }
        m_bTransitionReplyReceived = 0;
        m_bTransitionRequestPending = 0;
        return m_nTransitionReply;
    }
    LONG nPlayer = 0, nRemote = 0, nTransPlayer = 0, nTransRemote = 0;
    if (sArea.GetLength() > MAX_NAME || !Identity(nCreatureId, nPlayer, nRemote) ||
        !Identity(nTransitionId, nTransPlayer, nTransRemote)) {
        m_bTransitionRequestPending = 0;
        return MOVE_REFUSED;
    }
    std::vector<BYTE> a;
    for (LONG n : {nPlayer, nRemote, nTransPlayer, nTransRemote}) Put32(a, static_cast<DWORD>(n));
    PutName(a, sArea);
    if (!SendToHost('x', 'R', a.data(), static_cast<DWORD>(a.size()))) return MOVE_REFUSED;
    m_sTransitionRequestHost = sHost;
    m_bTransitionRequestPending = 1;
    m_bTransitionReplyReceived = 0;
    return MOVE_WAITING;
}

BOOL CKestraMessage::OnAreaTransitionRequest(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize) {
    CVntGame* pGame = Game();
    CNetwork* pNet = Network();
    if (!Hosting() || pGame == nullptr || pNet == nullptr) return FALSE;
    STransition c;
    if (!ReadTransition(pPacket, nSize, c)) return FALSE;
    BYTE nAnswer = MOVE_DONE;
    if (SomeoneViewsCharacter(c.nCreature)) nAnswer = MOVE_REFUSED;
    if (m_bInBlockingHandler || WorldStopped() || InDialog()) nAnswer = MOVE_REFUSED;
    if (nAnswer == MOVE_DONE && !MayMoveParty(nPlayerSlot, c.nCreature, pNet->GetPlayerID(nPlayerSlot))) {
        nAnswer = MOVE_REFUSED;
    }
    if (nAnswer == MOVE_DONE) pGame->MultiplayerMovePartyToArea(c.nCreature, c.nTransition, c.sArea);
    CString sName;
    pNet->GetPlayerName(nPlayerSlot, sName);
    Send(sName, CNetwork::SEND_SPECIAL, 'x', 'r', &nAnswer, 1);
    return TRUE;
}

BOOL CKestraMessage::OnAreaTransitionReply(SHORT /*nPlayerSlot*/, const BYTE* pPacket, DWORD nSize) {
    BYTE nAnswer = 0;
    if (DecidesHere() || !ReadAnswer(pPacket, nSize, nAnswer)) return FALSE;
    m_nTransitionReply = nAnswer;
    m_bTransitionReplyReceived = 1;
    return TRUE;
}

BOOL CKestraMessage::SendAreaTransition(LONG nCreatureId, LONG nTransitionId, const CString& sArea) {
    LONG nPlayer = 0, nRemote = 0, nTransPlayer = 0, nTransRemote = 0;
    if (!Hosting() || sArea.GetLength() > MAX_NAME || !Identity(nCreatureId, nPlayer, nRemote) ||
        !Identity(nTransitionId, nTransPlayer, nTransRemote)) {
        return FALSE;
    }
    std::vector<BYTE> a;
    for (LONG n : {nPlayer, nRemote, nTransPlayer, nTransRemote}) Put32(a, static_cast<DWORD>(n));
    PutName(a, sArea);
    Send(CString(), ALL, 'x', 'A', a.data(), static_cast<DWORD>(a.size()));
    return TRUE;
}

BOOL CKestraMessage::OnAreaTransition(SHORT /*nPlayerSlot*/, const BYTE* pPacket, DWORD nSize) {
    CVntGame* pGame = Game();
    STransition c;
    if (DecidesHere() || pGame == nullptr || !ReadTransition(pPacket, nSize, c)) {
        return FALSE;
    }
    pGame->MultiplayerMovePartyToArea(c.nCreature, c.nTransition, c.sArea);
    // The crossing asked for here is done: the move emptied the asker's
    // queue, so nobody would take the host's answer, and a later crossing
    // must ask afresh rather than read this one's.
    CancelAreaTransitionRequest();
    return TRUE;
}

void CKestraMessage::CancelAreaTransitionRequest() {
    m_bTransitionRequestPending = 0;
    m_bTransitionReplyReceived = 0;
    m_nTransitionReply = 0;
}
