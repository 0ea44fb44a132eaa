// The party's moves between areas in a session: every machine moves the
// characters it controls, the host first telling every player.
#include "KestraTalvik.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "net/TkNetwork.h"

// The least form: the move is announced to the other players; loading the
// destination, placing the characters and meeting the other machines come
// with the area loading and the saved games.
void CVntGame::MultiplayerMoveCharacterToArea(LONG nId, LONG x, LONG y, SHORT nFacing, const CString& sArea,
                                              const CString& sPicture) {
    if (g_pKestraTalvik == nullptr || !g_pKestraTalvik->cNetwork.GetSessionOpen()) return;
    if (g_pKestraTalvik->cNetwork.GetSessionHosting()) {
        g_pKestraTalvik->GetKestraMessage()->SendAreaMove(nId, x, y, nFacing, sArea, sPicture);
    }
}

void CVntGame::MultiplayerMovePartyToArea(LONG nLeaderId, LONG nTriggerId, const CString& sArea) {
    if (g_pKestraTalvik == nullptr || !g_pKestraTalvik->cNetwork.GetSessionOpen()) return;
    if (g_pKestraTalvik->cNetwork.GetSessionHosting()) {
        g_pKestraTalvik->GetKestraMessage()->SendAreaTransition(nLeaderId, nTriggerId, sArea);
    }
}
