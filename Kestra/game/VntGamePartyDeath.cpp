// The party's defeat: when its last member with hit points dies, the game
// takes the player's input as in a cut scene, and the end-of-game screen
// follows once the countdown has run out.
#include "game/VntGame.h"
#include "game/GameAccess.h"

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "areas/GameArea.h"
#include "screens/KestraScreenDoor.h"
#include "screens/ScreenWorldDoor.h"
#include "ui/VntCursor.h"

namespace {

// Cut-scene input.
constexpr WORD INPUT_PARTY_DEATH = 0x142;
// Ten seconds of game ticks (15 a second): the world screen counts it down on
// the updates that move the clock on, every second one of its 30 a second.
constexpr LONG GAME_OVER_TICKS = 150;

}  // namespace

// The pointer goes back to the plain one and the area lets go of what it
// found under it: nothing may be clicked meanwhile. The death panel belongs
// to the world screen, which reads the flag and the countdown.
void CVntGame::BeginPartyDeath() {
    m_nInputMode = INPUT_PARTY_DEATH;
    m_bCutScene = 1;
    m_bPartyDeath = 1;
    if (g_pKestraTalvik != nullptr && g_pKestraTalvik->m_pCursor != nullptr) {
        g_pKestraTalvik->m_pCursor->SetCursor(0, FALSE);
    }
    m_nCurrentCursor = CVNTGAME_CURSOR_NORMAL;
    if (CGameArea* pVisible = GetVisibleArea()) pVisible->m_bPicked = 0;
    m_nGameOverCountdown = GAME_OVER_TICKS;
    PlatformLog("The party has fallen: the game ends in %d ticks", static_cast<int>(GAME_OVER_TICKS));
}

// The countdown has run out: play is back on the world screen, whose next
// tick opens the game-over panel.
void CVntGame::EndPartyDeath() {
    if (m_nInputMode == INPUT_PARTY_DEATH) m_nInputMode = CVNTGAME_INPUT_ALL;
    m_bCutScene = 0;
    CScreenWorldDoor* pWorld = World();
    if (pWorld == nullptr) return;
    CTalvikScreen* pActive = g_pKestraTalvik->GetActiveScreen();
    if (pActive != nullptr && pActive != WorldScreen()) pActive->SelectScreen(WorldScreen());
    pWorld->m_bShowGameOverPanel = TRUE;
}
