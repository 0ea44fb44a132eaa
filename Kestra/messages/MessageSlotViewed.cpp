#include "messages/MessageSlotViewed.h"

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "game/VntGame.h"
#include "messages/MultiplayerSettings.h"

void CMessageCharacterSlotBeingViewed::Run() {
    if (g_pKestraTalvik == nullptr || !g_pKestraTalvik->cNetwork.GetSessionHosting()) return;
    CVntGame* pGame = g_pKestraTalvik->GetObjectGame();
    if (pGame == nullptr) return;
    if (m_nSlot < -1 || m_nSlot >= CVNTGAME_MAX_CHARACTERS) {
        PlatformLog("Viewed character slot %d of player %u refused: no such slot", m_nSlot,
                    static_cast<unsigned>(m_nPlayerId));
        return;
    }
    pGame->m_cMultiplayerSettings.SetCharacterSlotBeingViewed(m_nPlayerId, m_nSlot);
}
