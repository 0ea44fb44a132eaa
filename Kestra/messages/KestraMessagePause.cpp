// The pause pair: a client asks the host to pause or resume ('Q''R'); the
// host tells every player the new state and who changed it ('Q''A').
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/GamePermission.h"
#include "messages/KestraMessage.h"
#include "messages/MultiplayerSettings.h"
#include "net/TkNetwork.h"
#include "screens/ScreenWorldDoor.h"

namespace {

constexpr DWORD PAUSE_REQUEST_SIZE = 3 + 2;
constexpr DWORD PAUSE_STATE_SIZE = 3 + 6;
constexpr WORD INPUT_MODE_DIALOG_WATCHED = 386;
constexpr WORD INPUT_MODE_DIALOG_OWNED = 1282;

}  // namespace

BOOL CKestraMessage::RequestPause(BYTE nKind, BYTE bWanted) {
    if (DecidesHere()) return FALSE;
    const BYTE aBody[2] = {nKind, static_cast<BYTE>(bWanted != 0 ? 1 : 0)};
    return SendToHost('Q', 'R', aBody, sizeof(aBody));
}

BOOL CKestraMessage::SendPauseState(BYTE nKind, BYTE bPaused, DWORD nPlayerId) {
    if (!Hosting()) return FALSE;
    const BYTE aBody[6] = {nKind,
                           static_cast<BYTE>(bPaused != 0 ? 1 : 0),
                           static_cast<BYTE>(nPlayerId),
                           static_cast<BYTE>(nPlayerId >> 8),
                           static_cast<BYTE>(nPlayerId >> 16),
                           static_cast<BYTE>(nPlayerId >> 24)};
    return Send(CString(), CNetwork::SEND_ALL_PLAYERS | CNetwork::SEND_SPECIAL, 'Q', 'A', aBody, sizeof(aBody));
}

// Host: a player's wish to pause or resume. A refused wish is dropped with
// no answer; a granted one goes through the host's own toggle, which tells
// every player. The toggle names the player the session binds to the
// sender's slot, never one the body could name.
BOOL CKestraMessage::OnPauseRequest(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize) {
    CVntGame* pGame = Game();
    if (!Hosting() || pGame == nullptr || g_pKestraTalvik == nullptr) return FALSE;
    if (!CheckSize(pPacket, nSize, PAUSE_REQUEST_SIZE, FALSE)) return FALSE;
    CScreenWorldDoor* pWorld = World();
    if (pWorld == nullptr || nPlayerSlot < 0) return FALSE;
    const BYTE nKind = pPacket[3];
    const BOOL bWanted = pPacket[4] != 0;
    if (pGame->m_nInputMode == INPUT_MODE_DIALOG_WATCHED || pGame->m_nInputMode == INPUT_MODE_DIALOG_OWNED) {
        return FALSE;
    }
    if (pGame->GetMultiplayerSettings()->m_bDialogLocked) return FALSE;
    if (!pGame->GetMultiplayerSettings()->GetPermission(nPlayerSlot, CGamePermission::PAUSING)) return FALSE;
    if (pWorld->m_bPaused && pWorld->m_bWaitingForSync) return FALSE;
    if ((pWorld->m_bPaused != FALSE) == bWanted) return FALSE;
    CNetwork* pNet = Network();
    const DWORD nPlayerId = pNet != nullptr ? pNet->GetPlayerID(nPlayerSlot) : 0;
    return pWorld->TogglePauseGame(static_cast<char>(nKind != 0), TRUE, static_cast<LONG>(nPlayerId));
}

// Client: the host's pause state. The local flag is turned so that the
// toggle lands on the announced state whatever this machine showed.
BOOL CKestraMessage::OnPauseState(SHORT /*nPlayerSlot*/, const BYTE* pPacket, DWORD nSize) {
    if (DecidesHere() || g_pKestraTalvik == nullptr) return FALSE;
    if (!CheckSize(pPacket, nSize, PAUSE_STATE_SIZE, FALSE)) return FALSE;
    CScreenWorldDoor* pWorld = World();
    if (pWorld == nullptr) return FALSE;
    const BOOL bPaused = pPacket[4] != 0;
    const DWORD nPlayerId = static_cast<DWORD>(pPacket[5]) | static_cast<DWORD>(pPacket[6]) << 8 |
                            static_cast<DWORD>(pPacket[7]) << 16 | static_cast<DWORD>(pPacket[8]) << 24;
    if ((pWorld->m_bPaused != FALSE) == bPaused) pWorld->m_bPaused = !pWorld->m_bPaused;
    return pWorld->TogglePauseGame(0, 0, static_cast<LONG>(nPlayerId));
}
