// The party's membership and its characters' texts between the machines of
// a session. The host settles the membership and sends it to everyone
// ('p' 'A'); a client whose scripts change the party asks the host first
// ('p' 'R'); the host's closing of the party-reform panel is repeated
// everywhere ('p' 'P'). A character's long text is set by the host and sent
// to everyone ('b' 'C'); a client asks the host ('b' 'c').
//
// The arrangement body: for each character slot 0..5 the controller's
// player id and the object id on its machine (0 and -1 for none), a count
// byte m and m such pairs for the waiting creatures: 52 + 8m bytes.
// The text body: a 32-bit length n, the n bytes and the slot byte.
#include <vector>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "base/TkReader.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/GamePermission.h"
#include "messages/KestraMessage.h"
#include "messages/KestraMessageBody.h"
#include "messages/MessageAuthority.h"
#include "messages/MultiplayerSettings.h"
#include "net/TkNetwork.h"
#include "net/TkPeerLog.h"
#include "objects/GameObject.h"
#include "objects/GameObjectArray.h"
#include "screens/KestraScreenDoor.h"
#include "screens/ScreenWorldDoor.h"
#include "ui/UIManager.h"

namespace {

using KestraMessageBody::Put32;
using KestraMessageBody::PutText;

const DWORD ALL = CNetwork::SEND_ALL_PLAYERS | CNetwork::SEND_SPECIAL;
constexpr DWORD ARRANGEMENT_MIN = 52;
// The waiting creatures one count byte can say.
constexpr int WAITING_MAX = 255;

// The remote identity of an object, (0, -1) when it cannot be read.
void PutIdentity(std::vector<BYTE>& a, CVntGame* pGame, LONG nId) {
    LONG nPlayer = 0, nRemote = CGameObjectArray::INVALID_INDEX;
    KestraMessageBody::ReadIdentity(pGame, nId, nPlayer, nRemote);
    Put32(a, static_cast<DWORD>(nPlayer));
    Put32(a, static_cast<DWORD>(nRemote));
}

std::vector<BYTE> BuildArrangement(CVntGame* pGame) {
    std::vector<BYTE> a;
    for (LONG nId : pGame->m_aCharacters) PutIdentity(a, pGame, nId);
    const INT_PTR nWaiting = pGame->m_aPendingPartyIds.GetSize();
    if (nWaiting > WAITING_MAX)
        PlatformLog("Party: %d waiting creatures; the first 255 are sent", static_cast<int>(nWaiting));
    const int nCount = nWaiting > WAITING_MAX ? WAITING_MAX : static_cast<int>(nWaiting);
    a.push_back(static_cast<BYTE>(nCount));
    for (int i = 0; i < nCount; i++) PutIdentity(a, pGame, static_cast<LONG>(pGame->m_aPendingPartyIds[i]));
    return a;
}

// The arrangement of a packet mapped to local ids (-1 where none); FALSE,
// with a log line, for a body whose count does not match its size.
BOOL ReadArrangement(CVntGame* pGame, const BYTE* pPacket, DWORD nSize, LONG aSlots[CVNTGAME_MAX_CHARACTERS],
                     std::vector<LONG>& aWaiting) {
    CReader r(pPacket, nSize);
    BYTE nCount = 0;
    if (pPacket == nullptr || !r.ByteAt(ARRANGEMENT_MIN - 1, nCount) || nSize != ARRANGEMENT_MIN + 8u * nCount) {
        PeerLog("Party arrangement of %u bytes refused", nSize);
        return FALSE;
    }
    auto Map = [&](DWORD nOffset) {
        DWORD nPlayer = 0, nRemote = 0;
        LONG nLocal = CGameObjectArray::INVALID_INDEX;
        r.DwordAt(nOffset, nPlayer);
        r.DwordAt(nOffset + 4, nRemote);
        if (static_cast<LONG>(nRemote) == CGameObjectArray::INVALID_INDEX ||
            !pGame->m_cRemoteObjectArray.Find(static_cast<LONG>(nPlayer), static_cast<LONG>(nRemote), &nLocal)) {
            nLocal = CGameObjectArray::INVALID_INDEX;
        }
        return nLocal;
    };
    for (int i = 0; i < CVNTGAME_MAX_CHARACTERS; i++) aSlots[i] = Map(CKestraMessage::HEADER_LENGTH + 8u * i);
    aWaiting.clear();
    for (DWORD j = 0; j < nCount; j++) aWaiting.push_back(Map(ARRANGEMENT_MIN + 8u * j));
    return TRUE;
}

std::vector<BYTE> BuildText(BYTE nSlot, const CString& sText) {
    std::vector<BYTE> a;
    PutText(a, sText);
    a.push_back(nSlot);
    return a;
}

// The text body; its length must be what the body holds.
BOOL ReadText(const BYTE* pPacket, DWORD nSize, BYTE& nSlot, CString& sText) {
    CReader r(pPacket, nSize);
    DWORD nLength = 0;
    if (pPacket == nullptr || !r.DwordAt(CKestraMessage::HEADER_LENGTH, nLength) ||
        nLength != nSize - CKestraMessage::HEADER_LENGTH - 5 || !r.ByteAt(nSize - 1, nSlot)) {
        PeerLog("Character text of %u bytes refused", nSize);
        return FALSE;
    }
    if (nSlot >= CVNTGAME_MAX_CHARACTERS) {
        PeerLog("Character text for slot %u refused", nSlot);
        return FALSE;
    }
    sText =
        CString(reinterpret_cast<const char*>(pPacket + CKestraMessage::HEADER_LENGTH + 4), static_cast<int>(nLength));
    return TRUE;
}

// Whether the player controls the object.
BOOL ControlsObject(CVntGame* pGame, LONG nId, DWORD nPlayerId) {
    CGameObject* pObject = nullptr;
    if (nId == CGameObjectArray::INVALID_INDEX ||
        pGame->m_cObjectArray.GetShareWaiting(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) !=
            CGameObjectArray::SUCCESS) {
        return FALSE;
    }
    const BOOL bTheirs = static_cast<DWORD>(pObject->m_remotePlayerID) == nPlayerId;
    pGame->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
    return bTheirs;
}

}  // namespace

// ---------------------------------------------------------------------------
// The membership ('p')

BOOL CKestraMessage::RequestPartyReform() {
    CVntGame* pGame = Game();
    if (!SessionOpen() || pGame == nullptr) return FALSE;
    if (Hosting()) return SendPartyReform();
    const std::vector<BYTE> a = BuildArrangement(pGame);
    return SendToHost('p', 'R', a.data(), static_cast<DWORD>(a.size()));
}

BOOL CKestraMessage::SendPartyReform() {
    CVntGame* pGame = Game();
    if (!Hosting() || pGame == nullptr) return FALSE;
    SendSettings(CString());
    const std::vector<BYTE> a = BuildArrangement(pGame);
    Send(CString(), ALL, 'p', 'A', a.data(), static_cast<DWORD>(a.size()));
    return TRUE;
}

BOOL CKestraMessage::OnPartyReformRequest(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize) {
    CVntGame* pGame = Game();
    if (!Hosting() || pGame == nullptr) return FALSE;
    LONG aSlots[CVNTGAME_MAX_CHARACTERS];
    std::vector<LONG> aWaiting;
    if (!ReadArrangement(pGame, pPacket, nSize, aSlots, aWaiting)) return FALSE;
    // Rearranging the party is the leader's to do.
    if (!HasLeader(nPlayerSlot)) {
        PeerLog("Party arrangement from player slot %d refused: no Leader permission", nPlayerSlot);
        SendPartyReform();
        return FALSE;
    }
    pGame->ApplyPartyMembership(aSlots, static_cast<SHORT>(aWaiting.size()), aWaiting.data());
    return TRUE;
}

BOOL CKestraMessage::OnPartyReform(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize) {
    CVntGame* pGame = Game();
    if (DecidesHere() || pGame == nullptr || !IsFromHost(nPlayerSlot)) return FALSE;
    LONG aSlots[CVNTGAME_MAX_CHARACTERS];
    std::vector<LONG> aWaiting;
    if (!ReadArrangement(pGame, pPacket, nSize, aSlots, aWaiting)) return FALSE;
    pGame->ApplyPartyMembership(aSlots, static_cast<SHORT>(aWaiting.size()), aWaiting.data());
    pGame->m_nPendingPartyCount = static_cast<SHORT>(aWaiting.size());
    if (g_pKestraTalvik != nullptr) {
        CScreenWorldDoor* pWorld = World();
        if (pWorld != nullptr && g_pKestraTalvik->GetActiveScreen() == WorldScreen()) {
            // The overflow panel shows the party as the host now has it.
            if (pWorld->IsOverflowPanelShown()) pWorld->ReloadOverflowList();
            WorldScreen()->GetManager()->InvalidateRect(nullptr);
        }
    }
    return TRUE;
}

BOOL CKestraMessage::SendPartyReformDone(BYTE bStayStopped) {
    if (!Hosting()) return FALSE;
    Send(CString(), ALL, 'p', 'P', &bStayStopped, 1);
    return TRUE;
}

BOOL CKestraMessage::OnPartyReformDone(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize) {
    if (DecidesHere() || !IsFromHost(nPlayerSlot)) return FALSE;
    if (!CheckSize(pPacket, nSize, HEADER_LENGTH + 1, FALSE)) return FALSE;
    CScreenWorldDoor* pWorld = World();
    if (pWorld == nullptr || g_pKestraTalvik->GetActiveScreen() != WorldScreen() || !pWorld->IsOverflowPanelShown()) {
        return TRUE;
    }
    // The host's play stays stopped when it was stopped before the panel.
    pWorld->EndOverflow(pPacket[HEADER_LENGTH] != 0);
    return TRUE;
}

// ---------------------------------------------------------------------------
// The characters' texts ('b')

BOOL CKestraMessage::SendCharacterText(BYTE nSlot, const CString& sText) {
    if (!Hosting()) return FALSE;
    const std::vector<BYTE> a = BuildText(nSlot, sText);
    Send(CString(), ALL, 'b', 'C', a.data(), static_cast<DWORD>(a.size()));
    return TRUE;
}

BOOL CKestraMessage::SendCharacterTextToServer(BYTE nSlot, const CString& sText) {
    if (DecidesHere()) return FALSE;
    const std::vector<BYTE> a = BuildText(nSlot, sText);
    return SendToHost('b', 'c', a.data(), static_cast<DWORD>(a.size()));
}

BOOL CKestraMessage::OnCharacterNameRequest(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize) {
    CVntGame* pGame = Game();
    CNetwork* pNet = Network();
    if (!Hosting() || pGame == nullptr || pNet == nullptr) return FALSE;
    BYTE nSlot = 0;
    CString sText;
    if (!ReadText(pPacket, nSize, nSlot, sText)) return FALSE;
    // The text is written on the character's record, which only the player
    // who plays the character opens for writing.
    const DWORD nSender = pNet->GetPlayerID(nPlayerSlot);
    if (pGame->GetMultiplayerSettings()->GetCharacterControllerId(nSlot) != nSender &&
        !ControlsObject(pGame, pGame->GetCharacterSlot(nSlot), nSender)) {
        PeerLog("Character text from player slot %d refused: the character is another player's", nPlayerSlot);
        CMessageAuthority::CountRefusal(nPlayerSlot);
        return FALSE;
    }
    pGame->SetCharacterText(nSlot, sText);
    return TRUE;
}

BOOL CKestraMessage::OnCharacterName(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize) {
    CVntGame* pGame = Game();
    if (DecidesHere() || pGame == nullptr || !IsFromHost(nPlayerSlot)) return FALSE;
    BYTE nSlot = 0;
    CString sText;
    if (!ReadText(pPacket, nSize, nSlot, sText)) return FALSE;
    m_bReplayingCharacterName = 1;
    pGame->SetCharacterText(nSlot, sText);
    m_bReplayingCharacterName = 0;
    return TRUE;
}
