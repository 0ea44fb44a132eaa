// The spell slots a creature's classes and levels give it: what a new level,
// a class change or a new character recomputes.
#include <algorithm>

#include "KestraTalvik.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "rules/DerivedStats.h"
#include "rules/RuleTables.h"

namespace {

WORD HeldToWord(LONG n) { return static_cast<WORD>(std::max<LONG>(0, std::min<LONG>(0xFFFF, n))); }

}  // namespace

void CGameSprite::ComputeSpellSlots(const CDerivedStats& cOld) {
    CVntGame* pGame = Game();
    if (pGame != nullptr) {
        const CRuleTables& cRules = pGame->m_cRuleTables;
        BYTE nNew = m_startType.m_nClass;
        BYTE nOld = m_startType.m_nClass;
        GetDualClassesOf(m_startType, nNew, nOld);
        // A class byte outside the tables answers no slots from the lookups
        // (they log it), so such a creature's levels are emptied.
        for (SHORT i = 0; i < 9; i++) {
            SetMemorizationLevelMage(
                i, HeldToWord(cRules.GetMaxMemorizedMageSpells(m_startType.m_nClass, nNew, nOld, m_derivedStats,
                                                               GetKit(), i + 1)));
        }
        for (SHORT i = 0; i < 7; i++) {
            // The wisdom bonus goes to the derived copy in the class tables'
            // pass, not into the base maximum.
            LONG nWisdom = 0;
            SetMemorizationLevelPriest(
                i, HeldToWord(cRules.GetMaxMemorizedPriestSpells(m_startType.m_nClass, nNew, nOld, m_derivedStats,
                                                                 i + 1, nWisdom)));
        }
    }
    GrantClassAbilities(cOld);
}
