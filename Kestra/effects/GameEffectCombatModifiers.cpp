// The expansion's modifiers of to-hit, damage and the saving throws: four
// bonuses and penalties that count once a pass however many there are, one
// change of all five saving throws at once, and a slowing of the poison
// that runs on a creature.
#include <algorithm>
#include <array>
#include <cstring>

#include "WinDebug.h"
#include "creatures/GameSprite.h"
#include "effects/GameEffectClasses.h"
#include "effects/PersistentEffects.h"
#include "effects/StatisticModifiers.h"
#include "rules/DerivedStats.h"

namespace {

constexpr DWORD NON_CUMULATIVE_COMBAT_BONUS = 0x1;
constexpr DWORD NON_CUMULATIVE_COMBAT_PENALTY = 0x2;
constexpr DWORD NON_CUMULATIVE_ATTACK_SAVE_BONUS = 0x4;
constexpr DWORD NON_CUMULATIVE_ATTACK_SAVE_PENALTY = 0x8;
constexpr DWORD OPCODE_SAVE_VS_DEATH = 33;
constexpr int SAVE_COUNT = 5;

LONG LowByteSigned(LONG n) { return static_cast<signed char>(n & 0xFF); }

// Lowers THAC0 and the five saves by nAmount and, with bDamage, raises the
// damage bonus by it, once a pass for the mark.
void ApplyOncePerPass(CGameSprite* pSprite, DWORD nMark, LONG nAmount, BOOL bDamage) {
    CDerivedStats& c = pSprite->m_derivedStats;
    if ((c.m_dwNonCumulativeFlags & nMark) != 0) return;
    c.m_dwNonCumulativeFlags |= nMark;
    if (bDamage) c.m_nDamageBonus = static_cast<SHORT>(c.m_nDamageBonus + nAmount);
    c.m_nTHAC0 = static_cast<SHORT>(c.m_nTHAC0 - nAmount);
    for (SHORT* p : {&c.m_nSaveVSDeath, &c.m_nSaveVSWands, &c.m_nSaveVSPoly, &c.m_nSaveVSBreath, &c.m_nSaveVSSpell}) {
        *p = static_cast<SHORT>(*p - nAmount);
    }
}

}  // namespace

BOOL CGameEffectCombatBonus::ApplyEffect(CGameSprite* pSprite) {
    ApplyOncePerPass(pSprite, NON_CUMULATIVE_COMBAT_BONUS, LowByteSigned(m_effectAmount), TRUE);
    return TRUE;
}

BOOL CGameEffectCombatPenalty::ApplyEffect(CGameSprite* pSprite) {
    ApplyOncePerPass(pSprite, NON_CUMULATIVE_COMBAT_PENALTY, -LowByteSigned(m_effectAmount), TRUE);
    return TRUE;
}

BOOL CGameEffectAttackSaveBonus::ApplyEffect(CGameSprite* pSprite) {
    ApplyOncePerPass(pSprite, NON_CUMULATIVE_ATTACK_SAVE_BONUS, LowByteSigned(m_effectAmount), FALSE);
    return TRUE;
}

BOOL CGameEffectAttackSavePenalty::ApplyEffect(CGameSprite* pSprite) {
    ApplyOncePerPass(pSprite, NON_CUMULATIVE_ATTACK_SAVE_PENALTY, -LowByteSigned(m_effectAmount), FALSE);
    return TRUE;
}

// The single saving-throw opcodes' rules, for all five at once. The mode
// comes from data: one that is none of the three ends the effect.
BOOL CGameEffectAllSavingThrows::ApplyEffect(CGameSprite* pSprite) {
    if (m_dwFlags < 0 || m_dwFlags > 2) {
        PlatformLog("All saving throws from %s: mode %d is none of add, set or percentage; ended",
                    static_cast<LPCSTR>(m_sourceRes.GetResRefString()), m_dwFlags);
        m_done = TRUE;
        return TRUE;
    }
    // Looked up once: the effect runs on every pass of every creature that
    // wears it, and mostly adds its amount to the five bonus saves, which it
    // then does itself.
    struct SRows {
        std::array<const CStatDescriptor*, SAVE_COUNT> apRows{};
        bool bPlainAdd = true;
    };
    static const SRows s_cRows = [] {
        SRows c;
        for (DWORD i = 0; i < SAVE_COUNT; i++) {
            const CStatDescriptor* pRow = FindStatDescriptor(OPCODE_SAVE_VS_DEATH + i);
            c.apRows[i] = pRow;
            c.bPlainAdd = c.bPlainAdd && pRow != nullptr && pRow->m_nFieldSize == 2 && pRow->m_eIncrement == STAT_AMOUNT_16S;
        }
        return c;
    }();
    if (s_cRows.bPlainAdd && m_dwFlags == 0 && m_durationType != TIMING_PERMANENT) {
        BYTE* pBonus = reinterpret_cast<BYTE*>(static_cast<CDerivedStatsTemplate*>(&pSprite->m_bonusStats));
        const LONG nAmount = static_cast<SHORT>(m_effectAmount & 0xFFFF);
        for (const CStatDescriptor* pRow : s_cRows.apRows) {
            SHORT nValue;
            memcpy(&nValue, pBonus + pRow->m_nField, sizeof(nValue));
            nValue = static_cast<SHORT>(nValue + ((pRow->m_nFlags & STAT_SUBTRACT) != 0 ? -nAmount : nAmount));
            memcpy(pBonus + pRow->m_nField, &nValue, sizeof(nValue));
        }
        if (m_done) m_done = FALSE;  // a clean line stays clean
        return TRUE;
    }
    for (const CStatDescriptor* pRow : s_cRows.apRows) {
        if (pRow != nullptr) ApplyStatModifier(*this, pSprite, *pRow);
    }
    return TRUE;
}

// A factor below 1 would divide by nothing or turn the poison's period
// backwards: the poison is then left as it runs.
BOOL CGameEffectSlowPoison::ApplyEffect(CGameSprite* pSprite) {
    m_done = TRUE;
    const LONG nFactor = m_effectAmount;
    if (nFactor < 1) return TRUE;
    CPersistentEffectList& l = pSprite->m_derivedStats.m_cPersistentEffects;
    for (POSITION pos = l.GetHeadPosition(); pos != nullptr;) {
        CPersistentEffect* pEntry = l.GetNext(pos);
        if (pEntry->m_nType != CPersistentEffectPoison::TYPE || pEntry->m_bDone) continue;
        CPersistentEffectDamageOverTime* pPoison = static_cast<CPersistentEffectDamageOverTime*>(pEntry);
        pPoison->m_nAmount = 1;
        pPoison->m_nPeriod = static_cast<SHORT>(std::min<LONGLONG>(static_cast<LONGLONG>(pPoison->m_nPeriod) * nFactor,
                                                                   0x7FFF));
        pPoison->m_nRemaining /= nFactor;
    }
    return TRUE;
}
