// The pause pair: a client asks the host to pause or resume ('Q''R'); the
// host toggles its own game and tells every player the new state and who
// changed it ('Q''A'), and each client follows.
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "game/VntGame.h"
#include "messages/GamePermission.h"
#include "messages/KestraMessage.h"
#include "messages/MultiplayerSettings.h"
#include "net/TkNetwork.h"
#include "screens/VntScreenWorld.h"

namespace {

constexpr DWORD HEADER_SIZE = 3;
constexpr DWORD REQUEST_SIZE = HEADER_SIZE + 2;
constexpr DWORD STATE_SIZE = HEADER_SIZE + 6;
constexpr WORD INPUT_MODE_DIALOG_WATCHED = 386;
constexpr WORD INPUT_MODE_DIALOG_OWNED = 1282;

}  // namespace

BOOL CKestraMessage::RequestPause(BYTE nKind, BYTE bWanted) {
    if (!GetSessionOpen() || GetSessionHosting()) return FALSE;
    const BYTE aBody[2] = {nKind, static_cast<BYTE>(bWanted != 0 ? 1 : 0)};
    return SendToHost('Q', 'R', aBody, sizeof(aBody));
}

BOOL CKestraMessage::SendPauseState(BYTE nKind, BYTE bPaused, DWORD nPlayerId) {
    if (!GetSessionOpen() || !GetSessionHosting()) return FALSE;
    const BYTE aBody[6] = {nKind,
                           static_cast<BYTE>(bPaused != 0 ? 1 : 0),
                           static_cast<BYTE>(nPlayerId),
                           static_cast<BYTE>(nPlayerId >> 8),
                           static_cast<BYTE>(nPlayerId >> 16),
                           static_cast<BYTE>(nPlayerId >> 24)};
    return Send(CString(), CNetwork::SEND_ALL_PLAYERS | CNetwork::SEND_SPECIAL, 'Q', 'A', aBody, sizeof(aBody));
}

// A refused request is dropped without an answer: the client's screen only
// changes when the host's announcement comes.
BOOL CKestraMessage::OnPauseRequest(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize) {
    if (!GetSessionHosting() || g_pKestraTalvik == nullptr) return FALSE;
    if (pPacket == nullptr || nSize < REQUEST_SIZE) {
        PlatformLog("Pause request of %u bytes from player slot %d dropped", nSize, static_cast<int>(nPlayerSlot));
        return FALSE;
    }
    CVntGame* pGame = g_pKestraTalvik->GetObjectGame();
    CScreenWorld* pWorld = g_pKestraTalvik->GetScreenWorld();
    if (pGame == nullptr || pWorld == nullptr) return FALSE;
    const BYTE nKind = pPacket[HEADER_SIZE];
    const BOOL bWanted = pPacket[HEADER_SIZE + 1] != 0;
    CMultiplayerSettings* pSettings = pGame->GetMultiplayerSettings();
    if (pGame->m_nInputMode == INPUT_MODE_DIALOG_WATCHED || pGame->m_nInputMode == INPUT_MODE_DIALOG_OWNED) return FALSE;
    if (pSettings->m_bDialogLocked) return FALSE;
    if (!pSettings->GetPermission(nPlayerSlot, CGamePermission::PAUSING)) return FALSE;
    if (pWorld->m_bPaused && pWorld->m_bWaitingForSync) return FALSE;
    if ((pWorld->m_bPaused != FALSE) == bWanted) return FALSE;
    const DWORD nSender = GetNetwork()->GetPlayerID(nPlayerSlot);
    return pWorld->TogglePauseGame(static_cast<char>(nKind), TRUE, static_cast<LONG>(nSender));
}

// The client ends in the announced state whatever it showed: a flag that
// already matches is turned over first, so the toggle lands on it again
// and the notice names who paused.
BOOL CKestraMessage::OnPauseState(SHORT /*nPlayerSlot*/, const BYTE* pPacket, DWORD nSize) {
    if (!GetSessionOpen() || GetSessionHosting() || g_pKestraTalvik == nullptr) return FALSE;
    if (pPacket == nullptr || nSize < STATE_SIZE) {
        PlatformLog("Pause state of %u bytes dropped", nSize);
        return FALSE;
    }
    CScreenWorld* pWorld = g_pKestraTalvik->GetScreenWorld();
    if (pWorld == nullptr) return FALSE;
    const BOOL bPaused = pPacket[HEADER_SIZE + 1] != 0;
    const DWORD nPlayer = static_cast<DWORD>(pPacket[HEADER_SIZE + 2]) |
                          static_cast<DWORD>(pPacket[HEADER_SIZE + 3]) << 8 |
                          static_cast<DWORD>(pPacket[HEADER_SIZE + 4]) << 16 |
                          static_cast<DWORD>(pPacket[HEADER_SIZE + 5]) << 24;
    if ((pWorld->m_bPaused != FALSE) == bPaused) pWorld->m_bPaused = !pWorld->m_bPaused;
    return pWorld->TogglePauseGame(0, 0, static_cast<LONG>(nPlayer));
}
