// The senders of the pause pair; the handlers come with the pause family.
#include "messages/KestraMessage.h"
#include "net/TkNetwork.h"

// Both senders pack a small fixed body and return FALSE unless this machine has the right role: a
// request needs an open session hosted elsewhere, an announcement needs this machine to be the
// host.
BOOL CKestraMessage::RequestPause(BYTE nKind, BYTE bWanted) {
    if (!GetSessionOpen() || GetSessionHosting()) return FALSE;
    const BYTE aBody[2] = {nKind, static_cast<BYTE>(bWanted != 0 ? 1 : 0)};
    return SendToHost('Q', 'R', aBody, sizeof(aBody));
}

BOOL CKestraMessage::SendPauseState(BYTE nKind, BYTE bPaused, DWORD nPlayerId) {
    if (!GetSessionHosting()) return FALSE;
    // The id travels low byte first: 0x01020304 fills the last four bytes as 04 03 02 01.
    const BYTE aBody[6] = {nKind,
                           static_cast<BYTE>(bPaused != 0 ? 1 : 0),
                           static_cast<BYTE>(nPlayerId),
                           static_cast<BYTE>(nPlayerId >> 8),
                           static_cast<BYTE>(nPlayerId >> 16),
                           static_cast<BYTE>(nPlayerId >> 24)};
    return Send(CString(), CNetwork::SEND_ALL_PLAYERS | CNetwork::SEND_SPECIAL, 'Q', 'A', aBody, sizeof(aBody));
}
