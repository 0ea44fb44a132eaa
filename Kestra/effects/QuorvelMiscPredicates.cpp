// The creature predicates of the expansion's effects, and a spell's first
// ability as the effects it gives.
#include <algorithm>
#include <iterator>

#include "creatures/GameSprite.h"
#include "creatures/Spell.h"
#include "effects/GameEffect.h"
#include "effects/QuorvelMisc.h"
#include "rules/DerivedStats.h"

namespace {

constexpr SHORT FULL_RESISTANCE = 100;
// Any one of these bits is enough for IsCreatureDead.
constexpr DWORD STATE_DEATH_BITS = 0x800 | 0x80 | 0x40;

BYTE RaceOf(CGameSprite* pSprite) { return pSprite->GetAIType()->m_nRace; }

constexpr BYTE EA_GOOD_CUTOFF = 30;
constexpr BYTE EA_EVIL_CUTOFF = 200;

const WORD ANIMATIONS_GROUP_A[] = {0xA000, 0xE048, 0xE050, 0xE108, 0xE118, 0xE138, 0xE218, 0xE228,
                                   0xE238, 0xE518, 0xE528, 0xE759, 0xE7F9, 0xE89A, 0xEB39, 0xEB52,
                                   0xEB8A, 0xEC0B, 0xEC1D, 0xED09, 0xED19, 0xF308, 0xF41B};

}  // namespace

BOOL IsRaceOneOf108_115_167(CGameSprite* pSprite) {
    const BYTE n = RaceOf(pSprite);
    return n == 108 || n == 115 || n == 167;
}

BOOL HasFullFireResistance(CGameSprite* pSprite) { return pSprite->m_derivedStats.m_nResistFire >= FULL_RESISTANCE; }

BOOL HasFullColdResistance(CGameSprite* pSprite) { return pSprite->m_derivedStats.m_nResistCold >= FULL_RESISTANCE; }

BOOL IsCreatureDead(CGameSprite* pSprite) { return (pSprite->m_derivedStats.m_generalState & STATE_DEATH_BITS) != 0; }

BOOL HasAnimationGroupA(CGameSprite* pSprite) {
    const WORD nAnimation = pSprite->m_animation.GetAnimationId();
    return std::find(std::begin(ANIMATIONS_GROUP_A), std::end(ANIMATIONS_GROUP_A), nAnimation) !=
           std::end(ANIMATIONS_GROUP_A);
}

// Gives the same answer in either order of the two sprites. Values from 31 to 199 oppose nobody:
// 30 against 200 is opposed, 30 against 128 is not.
BOOL IsOpposingSide(CGameSprite* pA, CGameSprite* pB) {
    const BYTE a = pA->GetAIType()->m_nEA;
    const BYTE b = pB->GetAIType()->m_nEA;
    return (a <= EA_GOOD_CUTOFF && b >= EA_EVIL_CUTOFF) || (a >= EA_EVIL_CUTOFF && b <= EA_GOOD_CUTOFF);
}

// Creates the effects of the spell's first ability with pSprite as their source. They are returned
// as plain pointers and not applied, so the caller has to deal with each of them. The list is
// empty if the ability cannot be read.
std::vector<CGameEffect*> GetSpellAbilityEffects(CGameSprite* pSprite, const CResRef& cSpell) {
    std::vector<CGameEffect*> a;
    CSpell cBound;
    cBound.SetResRef(cSpell, FALSE, TRUE);
    cBound.Demand();
    CSpellAbility cAbility;
    if (cBound.GetAbility(0, cAbility)) {
        for (WORD n = 0; n < cAbility.GetFeatureCount(); n++) {
            CGameEffect* pEffect = cBound.GetAbilityEffect(0, n, nullptr);
            // Effects that could not be made are left out, so the list can be shorter than the
            // feature count and its positions need not match feature numbers.
            if (pEffect == nullptr) continue;
            pEffect->m_source = pSprite->m_pos;
            pEffect->m_sourceId = pSprite->GetId();
            a.push_back(pEffect);
        }
    }
    cBound.Release();
    return a;
}
