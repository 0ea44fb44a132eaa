// The world panel (the party-overflow panel) in a session: a client may ask
// the host for it ('q''r'); the host opens it for every player ('q''s').
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "game/GameAccess.h"
#include "messages/KestraMessage.h"
#include "net/TkNetwork.h"
#include "net/TkPeerLog.h"
#include "screens/ScreenWorldDoor.h"

namespace {

constexpr DWORD WORLD_PANEL_REQUEST_SIZE = 3;
constexpr DWORD WORLD_PANEL_SIZE = 3 + 1;

}  // namespace

BOOL CKestraMessage::RequestWorldPanel() {
    if (DecidesHere()) return FALSE;
    return SendToHost('q', 'r', nullptr, 0);
}

BOOL CKestraMessage::SendWorldPanel() {
    if (!SessionOpen() || !Hosting()) return FALSE;
    const BYTE aBody[1] = {1};
    return Send(CString(), CNetwork::SEND_ALL_PLAYERS | CNetwork::SEND_SPECIAL, 'q', 's', aBody, sizeof(aBody));
}

// Host: only a leader may open the panel for everybody; a busy host keeps
// the wish for its next free tick.
BOOL CKestraMessage::OnWorldPanelRequest(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize) {
    if (!Hosting() || g_pKestraTalvik == nullptr) return FALSE;
    if (!CheckSize(pPacket, nSize, WORLD_PANEL_REQUEST_SIZE, FALSE)) return FALSE;
    if (!HasLeader(nPlayerSlot)) {
        PeerLog("World panel request from player slot %d refused: not a leader", static_cast<int>(nPlayerSlot));
        return FALSE;
    }
    CScreenWorldDoor* pWorld = World();
    if (pWorld == nullptr) return FALSE;
    if (pWorld->IsHostFree()) {
        pWorld->OpenWorldPanelForAll();
    } else {
        pWorld->SetPendingWorldPanel();
    }
    return TRUE;
}

// Client: the host opened the panel; this machine shows it too, with the
// buttons that are the host's to press turned off.
BOOL CKestraMessage::OnWorldPanel(SHORT /*nPlayerSlot*/, const BYTE* pPacket, DWORD nSize) {
    if (DecidesHere() || g_pKestraTalvik == nullptr) return FALSE;
    if (!CheckSize(pPacket, nSize, WORLD_PANEL_SIZE, FALSE)) return FALSE;
    CScreenWorldDoor* pWorld = World();
    if (pWorld == nullptr) return FALSE;
    pWorld->ServeOverflowRequest();
    return TRUE;
}
