// Resting the party (least form: the rules that refuse a rest and the
// healing of a rest come with the party rest itself).
#include "game/VntGame.h"

BOOL g_bRestUntilHealed = FALSE;

namespace {
// A night's rest.
const DWORD REST_TICKS = 8 * 4500;
}  // namespace

BOOL CVntGame::CanRestParty(LONG& nReason, BOOL /*bInDialog*/, BOOL /*bForce*/) {
    nReason = -1;
    return m_nCharacters > 0;
}

void CVntGame::RestParty(BYTE /*nMovie*/, BOOL /*bHeal*/, BOOL /*bQuiet*/) { m_worldTime.AdvanceTime(REST_TICKS); }
