// The creature predicates of the expansion's effects.
#include "creatures/GameSprite.h"
#include "effects/QuorvelMisc.h"
#include "rules/DerivedStats.h"

namespace {

constexpr SHORT FULL_RESISTANCE = 100;
constexpr DWORD STATE_DEATH_BITS = 0x800 | 0x80 | 0x40;

BYTE RaceOf(CGameSprite* pSprite) { return pSprite->GetAIType()->m_nRace; }

}  // namespace

BOOL IsRaceOneOf108_115_167(CGameSprite* pSprite) {
    const BYTE n = RaceOf(pSprite);
    return n == 108 || n == 115 || n == 167;
}

BOOL HasFullFireResistance(CGameSprite* pSprite) { return pSprite->m_derivedStats.m_nResistFire >= FULL_RESISTANCE; }

BOOL HasFullColdResistance(CGameSprite* pSprite) { return pSprite->m_derivedStats.m_nResistCold >= FULL_RESISTANCE; }

BOOL IsCreatureDead(CGameSprite* pSprite) { return (pSprite->m_derivedStats.m_generalState & STATE_DEATH_BITS) != 0; }
