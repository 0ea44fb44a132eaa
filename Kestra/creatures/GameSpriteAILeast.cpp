// What the AI asks of the other parts of a creature, in the least form they
// need: the persistent effects over skipped time.
#include "creatures/GameSprite.h"

// Timed effects end by the game time their next pass sees.
void CGameSprite::AdvanceTimedLists(DWORD nTicks) {
    m_persistentEffects.AIUpdate(this, static_cast<LONG>(nTicks > 0x7FFFFFFF ? 0x7FFFFFFF : nTicks));
}
