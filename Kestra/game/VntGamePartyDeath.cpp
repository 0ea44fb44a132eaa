// The party's defeat: when its last member with hit points dies, the game
// takes the player's input as in a cut scene, and the end-of-game screen
// follows once the countdown has run out.
#include "game/VntGame.h"

namespace {

// Cut-scene input; every input again.
constexpr WORD INPUT_PARTY_DEATH = 0x142;
constexpr WORD INPUT_ALL = 0xFFFF;
// Ten seconds of game ticks.
constexpr LONG GAME_OVER_TICKS = 150;

}  // namespace

// The pointer, the area cursor and the death panel belong to the world
// screen, which reads the flag and the countdown.
void CVntGame::BeginPartyDeath() {
    m_nInputMode = INPUT_PARTY_DEATH;
    m_bCutScene = 1;
    m_bPartyDeath = 1;
    m_nGameOverCountdown = GAME_OVER_TICKS;
}

void CVntGame::EndPartyDeath() {
    if (m_nInputMode == INPUT_PARTY_DEATH) m_nInputMode = INPUT_ALL;
    m_bCutScene = 0;
}
