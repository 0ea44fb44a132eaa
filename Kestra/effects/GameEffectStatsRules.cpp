// The statistic effects with rules of their own beside the modifier modes:
// armour class, attacks, morale, magic damage resistance, the rolled
// dexterity and strength, spell failure and slots, damage bonuses, the
// spell-duration percentages and the statistics that effects simply set.
#include <cstddef>
#include <cstring>

#include "WinDebug.h"
#include "WinRandom.h"
#include "base/TkUtil.h"
#include "creatures/CreatureFile.h"
#include "creatures/GameSprite.h"
#include "effects/EffectStates.h"
#include "effects/GameEffectClasses.h"
#include "effects/StatisticModifiers.h"
#include "rules/DerivedStats.h"

namespace {

// Offsets into the creature's stored statistics, handed to ReadBaseStat, WriteBaseStat or
// BaseStat. A change made through them outlasts the effect, while m_derivedStats and m_bonusStats
// hold what passing effects contribute.
constexpr WORD BASE_AC = 72;
constexpr WORD BASE_ATTACKS = 83;
constexpr WORD BASE_MAGIC_RESISTANCE = 93;
constexpr WORD BASE_STR = 568;
constexpr WORD BASE_STR_EXTRA = 569;
constexpr WORD BASE_MORALE = 575;

LONG Clamp(LONG n, LONG nLow, LONG nHigh) { return n < nLow ? nLow : (n > nHigh ? nHigh : n); }
// The three readers below narrow a 32-bit parameter the way its field expects. The amount 0xFF is
// 255 through Low8U but -1 through Low8S, and 0xFFFF is -1 through Low16S, so swapping one for
// another changes what negative amounts do.
LONG Low8U(LONG n) { return n & 0xFF; }
LONG Low8S(LONG n) { return static_cast<signed char>(n & 0xFF); }
LONG Low16S(LONG n) { return static_cast<SHORT>(n & 0xFFFF); }
BOOL IsPermanent(const CGameEffect& c) { return c.m_durationType == CGameEffect::TIMING_PERMANENT; }

// For permanent changes that have just been written to the stored statistics. Without m_done the
// same amount would be applied to the stored value again the next time the effect runs.
void FinishPermanent(CGameEffect& c) {
    c.m_done = TRUE;
    c.m_repass = TRUE;
}

// The armour class field selected by parameter 2 (0, 1, 2, 4, 8), as a
// creature-file offset and a member.
struct CArmorField {
    // Compared with parameter 2 for equality, not as a bit mask: a value of 3 matches no row and
    // changes nothing.
    LONG m_nMode;
    WORD m_nBase;
    // A pointer to member, so the row names the field and the caller picks the object; ApplyEffect
    // uses it on m_bonusStats.
    SHORT CDerivedStatsTemplate::*m_pField;
};
const CArmorField s_aArmorFields[] = {
    {0, 72, &CDerivedStatsTemplate::m_nArmorClass},    {1, 74, &CDerivedStatsTemplate::m_nACCrushingMod},
    {2, 76, &CDerivedStatsTemplate::m_nACMissileMod},  {4, 78, &CDerivedStatsTemplate::m_nACPiercingMod},
    {8, 80, &CDerivedStatsTemplate::m_nACSlashingMod},
};

}  // namespace

// Mode 0 takes the amount off the armour class.
void CGameEffectAC::SetPassBonus() {
    // An offset carries no width, so a change of the field's type has to stop the build here. The
    // -1 makes the shared pass subtract the amount.
    static_assert(sizeof(CDerivedStatsTemplate::m_nArmorClass) == 2, "the pass changes 16-bit statistics");
    ::SetPassBonus(*this, offsetof(CDerivedStatsTemplate, m_nArmorClass), -1);
}

BOOL CGameEffectAC::ApplyEffect(CGameSprite* pSprite) {
    const LONG nAmount = Low16S(m_effectAmount);
    if (m_dwFlags == 16) {
        // Set if better: lower armour class is better.
        if (IsPermanent(*this)) {
            const LONG nBase = static_cast<LONG>(ReadBaseStat(pSprite, BASE_AC, 2, true));
            // With a stored 5, an amount of 3 writes 3 and an amount of 7 writes 5 back. The
            // effect is finished either way, even when it brought no improvement.
            WriteBaseStat(pSprite, BASE_AC, 2, Clamp(nAmount < nBase ? nAmount : nBase, -20, 20));
            FinishPermanent(*this);
        } else if (nAmount < pSprite->m_derivedStats.m_nArmorClass) {
            pSprite->m_derivedStats.m_nArmorClass = static_cast<SHORT>(nAmount);
        }
        return TRUE;
    }
    for (const CArmorField& c : s_aArmorFields) {
        if (c.m_nMode != m_dwFlags) continue;
        if (IsPermanent(*this)) {
            const LONG nBase = static_cast<LONG>(ReadBaseStat(pSprite, c.m_nBase, 2, true));
            // The amount is an improvement, so it is subtracted: a stored 4 with amount 2 becomes
            // 2, and -19 with amount 5 stops at -20.
            WriteBaseStat(pSprite, c.m_nBase, 2, Clamp(nBase - nAmount, -20, 20));
            FinishPermanent(*this);
        } else {
            // Passing changes gather in m_bonusStats, apart from the value in force that mode 16
            // compares and sets, and no range is applied to them here.
            SHORT& n = pSprite->m_bonusStats.*c.m_pField;
            n = static_cast<SHORT>(n - nAmount);
            // A passing effect has to stay in force, so an end flag that is already up is taken
            // down again.
            if (m_done) m_done = FALSE;
        }
    }
    return TRUE;
}

namespace {

// Attacks keep within the range they are in: 0..5 (or 1..5 for a
// percentage) below six, 6..10 above.
LONG AttacksPercent(LONG nBase, LONG nAmount, bool bLowRange) {
    // Integer division drops the fraction before the clamp. In the low range 3 at 150 percent
    // gives 4, and 4 gives 6, held to 5. In the high range only the part above 5 is scaled: 8 at
    // 150 percent is 3 * 150 / 100 + 5 = 9, and 6 at 50 percent gives 5, held to 6.
    if (bLowRange) return Clamp(nBase * nAmount / 100, 1, 5);
    return Clamp((nBase - 5) * nAmount / 100 + 5, 6, 10);
}

}  // namespace

BOOL CGameEffectAttackNo::ApplyEffect(CGameSprite* pSprite) {
    const LONG nBase = static_cast<LONG>(ReadBaseStat(pSprite, BASE_ATTACKS, 1, false));
    const LONG nAmount = Low16S(m_effectAmount);
    if (m_dwFlags < 0 || m_dwFlags > 2) return TRUE;
    if (IsPermanent(*this)) {
        LONG nValue;
        if (m_dwFlags == 0) {
            // The range is chosen from the stored value before the addition, so a sum can't cross
            // between the two: 5 plus 2 stays at 5, and 6 minus 3 stays at 6. Only the set mode
            // below can move a value from one range to the other.
            nValue = nBase <= 5 ? Clamp(nBase + Low8S(m_effectAmount), 0, 5)
                                : Clamp(nBase + Low8S(m_effectAmount), 6, 10);
        } else if (m_dwFlags == 1) {
            nValue = Clamp(Low8U(m_effectAmount), 0, 10);
        } else {
            nValue = AttacksPercent(nBase, nAmount, nBase <= 5);
        }
        WriteBaseStat(pSprite, BASE_ATTACKS, 1, nValue);
        FinishPermanent(*this);
        return TRUE;
    }
    SHORT& nDerived = pSprite->m_derivedStats.m_nNumberOfAttacks;
    if (m_dwFlags == 0) {
        // The sum goes to the bonuses and isn't held to either range here.
        pSprite->m_bonusStats.m_nNumberOfAttacks = static_cast<SHORT>(pSprite->m_bonusStats.m_nNumberOfAttacks + nAmount);
    } else if (m_dwFlags == 1) {
        nDerived = static_cast<SHORT>(Clamp(Low8U(m_effectAmount), 0, 10));
    } else {
        // The range follows the value in force, the amount the stored one.
        nDerived = static_cast<SHORT>(AttacksPercent(nBase, nAmount, nDerived <= 5));
    }
    if (m_done) m_done = FALSE;
    return TRUE;
}

BOOL CGameEffectDEX::ApplyEffect(CGameSprite* pSprite) {
    // Looked up once, on the first call, and dereferenced without a test, so the descriptor table
    // must keep a row for 15.
    static const CStatDescriptor* const s_pRow = FindStatDescriptor(15);
    if (m_dwFlags != 3) return ApplyStatModifier(*this, pSprite, *s_pRow);
    SHORT& nDex = pSprite->m_derivedStats.m_nDEX;
    if (m_done) m_done = FALSE;
    // Leaving before the roll keeps an amount of 0 as it is, so the die is thrown on a later pass
    // if dexterity is then below 20.
    if (nDex >= 20) return TRUE;
    if (m_effectAmount == 0) {
        const BYTE nClass = pSprite->m_typeAI.GetClass();
        // The class number picks a die of 4, 6 or 8 sides; 6 serves the classes not listed.
        int nSides = 6;
        if (nClass == 3 || nClass == 11) {
            nSides = 4;
        } else if (nClass == 4 || nClass == 5 || nClass == 9 || nClass == 10 || nClass == 13 || nClass == 15) {
            nSides = 8;
        }
        // The roll is kept in the effect itself, so later passes add the same number instead of
        // rolling anew. A roll is at least 1, which leaves 0 free to mean that nothing has been
        // rolled yet.
        m_effectAmount = WinRand() % nSides + 1;
    }
    // Added in 64 bits, since an amount from data near the 32-bit limit would overflow a LONG. The
    // gain stops at 20: 18 with a roll of 4 gives 20, not 22.
    const LONGLONG nValue = nDex + LONGLONG{m_effectAmount};
    nDex = ClampToShort(nValue < 20 ? nValue : 20);
    return TRUE;
}

// Mode 0 adds to strength as a plain number, without the exceptional steps.
void CGameEffectSTR::SetPassBonus() {
    static_assert(sizeof(CDerivedStatsTemplate::m_nSTR) == 2, "the pass changes 16-bit statistics");
    ::SetPassBonus(*this, offsetof(CDerivedStatsTemplate, m_nSTR), 1);
}

BOOL CGameEffectSTR::ApplyEffect(CGameSprite* pSprite) {
    const LONG nMode = m_dwFlags;
    if (nMode < 0 || nMode > 3) return TRUE;
    CDerivedStats& cStats = pSprite->m_derivedStats;
    const LONG nBase = pSprite->BaseStat(BASE_STR);
    if (nMode == 3) {
        if (m_done) m_done = FALSE;
        // Exactly 18 goes on, because a class with the 8-sided die can still gain exceptional
        // strength from there.
        if (cStats.m_nSTR > 18) return TRUE;
        const BYTE nClass = pSprite->m_typeAI.GetClass();
        int nSides = 8;
        if (nClass == 1) {
            nSides = 4;
        } else if (nClass < 1 || nClass > 18 || nClass == 3 || nClass == 4 || nClass == 5 || nClass == 11 ||
                   nClass == 13 || nClass == 14 || nClass == 15) {
            nSides = 6;
        }
        if (m_effectAmount == 0) m_effectAmount = WinRand() % nSides + 1;
        // A roll from data is summed wide and held to the 16-bit statistics.
        LONGLONG nRoll = m_effectAmount;
        // For the 4- and 6-sided dice the part of the roll above 18 is lost: 16 with a roll of 5
        // ends at 18.
        if (nSides != 8) {
            const LONGLONG n = cStats.m_nSTR + nRoll;
            cStats.m_nSTR = ClampToShort(n < 18 ? n : 18);
        } else if (cStats.m_nSTR + nRoll <= 18) {
            cStats.m_nSTR = ClampToShort(cStats.m_nSTR + nRoll);
        } else {
            // What is left after reaching 18 turns into exceptional strength at 10 a point. From
            // 17, a roll of 4 spends 1 to reach 18 and adds 30; with 80 already there the sum of
            // 110 is held to 100. The subtraction must come before m_nSTR is set to 18, or the
            // whole roll would be counted as left over.
            nRoll -= 18 - cStats.m_nSTR;
            cStats.m_nSTR = 18;
            const LONGLONG nExtra = cStats.m_nSTRExtra + nRoll * 10;
            cStats.m_nSTRExtra = ClampToShort(nExtra < 100 ? nExtra : 100);
        }
        return TRUE;
    }
    if (IsPermanent(*this)) {
        if (nMode == 0) {
            // The stored strength and its exceptional part are separate bytes and are passed
            // together, unlike the passing mode 0, which adds to m_nSTR alone.
            AdjustStrengthBytes(pSprite->BaseStat(BASE_STR), pSprite->BaseStat(BASE_STR_EXTRA), m_effectAmount);
        } else if (nMode == 1) {
            pSprite->BaseStat(BASE_STR) = static_cast<BYTE>(Clamp(Low8U(m_effectAmount), 1, 25));
        } else {
            pSprite->BaseStat(BASE_STR) = static_cast<BYTE>(Clamp(nBase * Low16S(m_effectAmount) / 100, 1, 25));
        }
        FinishPermanent(*this);
        return TRUE;
    }
    if (nMode == 0) {
        pSprite->m_bonusStats.m_nSTR = static_cast<SHORT>(pSprite->m_bonusStats.m_nSTR + Low16S(m_effectAmount));
    } else if (nMode == 1) {
        cStats.m_nSTR = static_cast<SHORT>(Clamp(Low8U(m_effectAmount), 1, 25));
    } else {
        // Taken from the stored strength, not the one in force, so repeated passes don't compound,
        // and whatever earlier effects left in m_nSTR is replaced. A stored 18 at 150 percent is
        // 27, held to 25; a percentage of 0 gives 1.
        cStats.m_nSTR = static_cast<SHORT>(Clamp(nBase * Low16S(m_effectAmount) / 100, 1, 25));
    }
    if (m_done) m_done = FALSE;
    return TRUE;
}

// There is no passing form: whatever the duration type, the stored morale byte is changed and the
// effect ends.
BOOL CGameEffectMorale::ApplyEffect(CGameSprite* pSprite) {
    if (m_dwFlags < 0 || m_dwFlags > 2) return TRUE;
    const LONG nBase = static_cast<LONG>(ReadBaseStat(pSprite, BASE_MORALE, 1, false));
    LONG nValue;
    if (m_dwFlags == 0) {
        nValue = nBase + Low8S(m_effectAmount);
    } else if (m_dwFlags == 1) {
        nValue = Low8U(m_effectAmount);
    } else {
        nValue = nBase * Low16S(m_effectAmount) / 100;
    }
    WriteBaseStat(pSprite, BASE_MORALE, 1, Clamp(nValue, 0, 20));
    // The result is already stored, so another run would add or scale it a second time.
    m_done = TRUE;
    return TRUE;
}

BOOL CGameEffectResistMagic::ApplyEffect(CGameSprite* pSprite) {
    SHORT& nDerived = pSprite->m_derivedStats.m_nMagicDamageResistance;
    // The value from m_lastDerivedStats serves as the reference for the percentage and for the
    // test for full resistance, since the current one is still being built up while effects apply.
    const LONG nLast = pSprite->m_lastDerivedStats.m_nMagicDamageResistance;
    if (m_dwFlags == 0) {
        // A penalty is ignored while the last value stood at 100, so full resistance can't be worn
        // down by mode 0.
        if (!(m_effectAmount < 0 && nLast == 100)) {
            SHORT& n = pSprite->m_bonusStats.m_nMagicDamageResistance;
            n = ClampToShort(n + LONGLONG{m_effectAmount});
        }
    } else if (m_dwFlags == 1) {
        // Only ever asked to raise: with 30 in force an amount of 50 sets 50, with 60 in force
        // nothing happens.
        if (nDerived < m_effectAmount) nDerived = static_cast<SHORT>(Clamp(Low8U(m_effectAmount), 0, 100));
    } else if (m_dwFlags == 2) {
        // A last value of 40 at 150 percent gives 60. This replaces what earlier effects put into
        // the current value.
        nDerived = static_cast<SHORT>(Clamp(nLast * Low16S(m_effectAmount) / 100, 0, 100));
    } else {
        return TRUE;
    }
    if (m_done) m_done = FALSE;
    return TRUE;
}

BOOL CGameEffectMagicResistance::ApplyEffect(CGameSprite* pSprite) {
    // The stored byte and the value in force are both written back within 0 to 100 at the end of
    // each call, also when the mode matched no branch.
    BYTE* pBase = &pSprite->BaseStat(BASE_MAGIC_RESISTANCE);
    SHORT& nDerived = pSprite->m_derivedStats.m_nResistMagic;
    // Read as signed, so a stored byte of 0xFF counts as -1 and is written back as 0.
    LONG nStored = static_cast<signed char>(*pBase);
    if (m_dwFlags == 0 && IsPermanent(*this)) {
        nStored = Clamp(nStored + Low8S(m_effectAmount), 0, 100);
        FinishPermanent(*this);
    } else if (m_dwFlags == 0) {
        nDerived = static_cast<SHORT>(nDerived + Low16S(m_effectAmount));
    } else if (m_dwFlags == 1 && IsPermanent(*this)) {
        nStored = Low8S(m_effectAmount);
        FinishPermanent(*this);
    } else if (m_dwFlags == 1) {
        nDerived = static_cast<SHORT>(Low16S(m_effectAmount));
    }
    *pBase = static_cast<BYTE>(Clamp(nStored, 0, 100));
    // The clamp follows each effect rather than the final sum, so the order in the list matters:
    // 90 plus 20 is held to 100, and a following -20 gives 80, not 90.
    nDerived = static_cast<SHORT>(Clamp(nDerived, 0, 100));
    return TRUE;
}

// Sets instead of adding, so of several effects with the same mode the last applied holds. Modes
// other than 0 and 1 change neither value.
BOOL CGameEffectCastingFailure::ApplyEffect(CGameSprite* pSprite) {
    if (m_dwFlags == 0) pSprite->m_derivedStats.m_nSpellFailureMage = static_cast<SHORT>(Low8U(m_effectAmount));
    if (m_dwFlags == 1) pSprite->m_derivedStats.m_nSpellFailurePriest = static_cast<SHORT>(Low8U(m_effectAmount));
    return TRUE;
}

BOOL CGameEffectDurationMod::ApplyEffect(CGameSprite* pSprite) {
    if (m_dwFlags == 0) pSprite->m_derivedStats.m_nSpellDurationModMage = static_cast<SHORT>(Low8U(m_effectAmount));
    if (m_dwFlags == 1) pSprite->m_derivedStats.m_nSpellDurationModPriest = static_cast<SHORT>(Low8U(m_effectAmount));
    return TRUE;
}

BOOL CGameEffectDamageMod::ApplyEffect(CGameSprite* pSprite) {
    CDerivedStats& c = pSprite->m_derivedStats;
    if (m_dwFlags == 0) {
        c.m_nDamageBonus = static_cast<SHORT>(Clamp(c.m_nDamageBonus + Low16S(m_effectAmount), -20, 20));
    } else if (m_dwFlags >= 1 && m_dwFlags <= 10) {
        // Modes 1 to 10 map to entries 0 to 9, so the array needs at least ten. These entries add
        // up without the limit of 20 either way that mode 0 has.
        SHORT& n = c.m_anDamageMods[m_dwFlags - 1];
        n = static_cast<SHORT>(n + Low16S(m_effectAmount));
    }
    if (m_done) m_done = FALSE;
    return TRUE;
}

BOOL CGameEffectResistMagicFire::ApplyEffect(CGameSprite* /*pSprite*/) {
    // The effect changes no statistic and ends the first time it is applied.
    m_done = TRUE;
    return TRUE;
}

BOOL CGameEffectResistMagicCold::ApplyEffect(CGameSprite* /*pSprite*/) {
    m_done = TRUE;
    return TRUE;
}

// ---- Spell slots ----

namespace {

// Both counts are 16-bit and wrap, which is what lets a negative amount take slots away: 3 plus
// 0xFFFF is 65538, stored as 2.
void AddCounts(CMemorizationLevel& cEntry, WORD nSlots, WORD nMemorized) {
    cEntry.m_nMaxMemorizable = static_cast<WORD>(cEntry.m_nMaxMemorizable + nSlots);
    cEntry.m_nMaxMemorizableAfterEffects = static_cast<WORD>(cEntry.m_nMaxMemorizableAfterEffects + nMemorized);
}

// Mode 0 raises levels 1..n, 512 (0x200) one level, any other mode is a mask
// of levels whose slots grow by parameter 1. FALSE for a single level out of
// range, which ends the effect.
BOOL AdjustSlots(CGameEffect& cEffect, CMemorizationLevel* pEntries, CMemorizationLevel* const* ppRecords,
                 int nLevels) {
    // With a record the added amount is a fixed count, so effects on one level add evenly: 3, 6,
    // 9. Without one the current count is doubled and repeated effects multiply: 3, 6, 12. A null
    // entry in the list of records falls back to the second way.
    auto Double = [&](int i) {
        const CMemorizationLevel* pRecord = ppRecords != nullptr ? ppRecords[i] : nullptr;
        if (pRecord != nullptr) {
            AddCounts(pEntries[i], pRecord->m_nMaxMemorizable, pRecord->m_nMaxMemorizableAfterEffects);
        } else {
            AddCounts(pEntries[i], pEntries[i].m_nMaxMemorizable, pEntries[i].m_nMaxMemorizableAfterEffects);
        }
    };
    const LONG nParam = cEffect.m_effectAmount;
    if (cEffect.m_dwFlags == 0) {
        // An amount of 3 raises entries 0 to 2. Zero or a negative amount raises none, and a large
        // one stops at the last level.
        for (int i = 0; i < nLevels && i < nParam; i++) Double(i);
    } else if (cEffect.m_dwFlags == 0x200) {
        if (nParam > nLevels) {
            cEffect.m_done = TRUE;
            return FALSE;
        }
        // Levels count from 1 and entries from 0. An amount below 1 changes nothing but, unlike
        // one that is too high, leaves the effect running.
        if (nParam >= 1) Double(nParam - 1);
    } else {
        const WORD nAdd = static_cast<WORD>(nParam & 0xFFFF);
        for (int i = 0; i < nLevels; i++) {
            // Bit 0 stands for level 1, so a mask of 5 means levels 1 and 3. A level without slots
            // gains none.
            if ((cEffect.m_dwFlags & (1 << i)) != 0 && pEntries[i].m_nMaxMemorizable > 0) {
                AddCounts(pEntries[i], nAdd, nAdd);
            }
        }
    }
    return TRUE;
}

}  // namespace

BOOL CGameEffectSpellMemorizationMage::ApplyEffect(CGameSprite* pSprite) {
    // The records for the wizard levels begin at entry 7 of the creature's list, which lines entry
    // 0 of m_aWizardLevels up with its own record.
    return AdjustSlots(*this, pSprite->m_derivedStats.m_aWizardLevels, pSprite->m_memorizationLevels + 7,
                       CDERIVEDSTATS_WIZARD_LEVELS);
}

BOOL CGameEffectSpellMemorizationCleric::ApplyEffect(CGameSprite* pSprite) {
    // Priest slots double themselves in the statistics in force.
    return AdjustSlots(*this, pSprite->m_derivedStats.m_aPriestLevels, nullptr, CDERIVEDSTATS_PRIEST_LEVELS);
}

// ---- Statistics that effects set ----

// A passing translucency holds while the effect lasts; a fade in or out is
// stored with the creature, and the creature's own tick moves its fade
// level by the stored step until it is opaque or gone.
BOOL CGameEffectTranslucent::ApplyEffect(CGameSprite* pSprite) {
    constexpr DWORD STATE_FADING_IN = 0x2000000;
    constexpr DWORD STATE_FADING_OUT = 0x4000000;
    if (m_dwFlags == 0) {
        pSprite->m_derivedStats.m_nTranslucent = static_cast<SHORT>(Low8U(m_effectAmount));
    } else if (m_dwFlags == 1 || m_dwFlags == 2) {
        // Only the one bit is added and the rest of the stored state is carried through. Mode 1
        // fades in and mode 2 fades out.
        pSprite->SetBaseState(pSprite->GetBaseState() | (m_dwFlags == 1 ? STATE_FADING_IN : STATE_FADING_OUT));
        pSprite->BaseStat(CGAMESPRITE_BASESTATS_FADE_STEP) = static_cast<BYTE>(Low8U(m_effectAmount));
        m_done = TRUE;
    }
    return TRUE;
}

BOOL CGameEffectMissileThac0Bonus::ApplyEffect(CGameSprite* pSprite) {
    pSprite->m_derivedStats.m_nMissileTHAC0Bonus = static_cast<SHORT>(Low8U(m_effectAmount));
    return TRUE;
}

BOOL CGameEffectResistPoison::ApplyEffect(CGameSprite* pSprite) {
    SHORT& n = pSprite->m_derivedStats.m_nResistPoison;
    // The highest resistance wins instead of a sum: with 30 in force, 50 replaces it and 20 is
    // ignored.
    if (n < m_effectAmount) n = static_cast<SHORT>(Low8U(m_effectAmount));
    return TRUE;
}

BOOL CGameEffectNoJumpSpaceCheck::ApplyEffect(CGameSprite* pSprite) {
    // The value comes from parameter 2, not the amount. Entry 0 of the shared array belongs to
    // this effect and entry 1 to the next one, so the indexes must stay in step with whoever reads
    // them.
    pSprite->m_derivedStats.m_anEffectValues[0] = m_dwFlags;
    return TRUE;
}

BOOL CGameEffectCastClearsItemTimer::ApplyEffect(CGameSprite* pSprite) {
    pSprite->m_derivedStats.m_anEffectValues[1] = m_dwFlags;
    return TRUE;
}

BOOL CGameEffectMentalSpeed::ApplyEffect(CGameSprite* pSprite) {
    // Read as signed, so 0xFE is -2 and the speed can be changed in both directions.
    pSprite->m_derivedStats.m_nMentalSpeed = static_cast<SHORT>(Low8S(m_effectAmount));
    return TRUE;
}

BOOL CGameEffectPhysicalSpeed::ApplyEffect(CGameSprite* pSprite) {
    pSprite->m_derivedStats.m_nPhysicalSpeed = static_cast<SHORT>(Low8S(m_effectAmount));
    return TRUE;
}

BOOL CGameEffectCastingLevelBonus::ApplyEffect(CGameSprite* pSprite) {
    if (m_dwFlags == 0) pSprite->m_derivedStats.m_nCastingLevelBonusMage = static_cast<SHORT>(Low8S(m_effectAmount));
    if (m_dwFlags == 1) pSprite->m_derivedStats.m_nCastingLevelBonusCleric = static_cast<SHORT>(Low8S(m_effectAmount));
    return TRUE;
}

BOOL CGameEffectSeeInvisible::ApplyEffect(CGameSprite* pSprite) {
    pSprite->m_derivedStats.m_bSeeInvisible = m_dwFlags;
    return TRUE;
}

BOOL CGameEffectMinimumHitPoints::ApplyEffect(CGameSprite* pSprite) {
    // One value a pass: the first effect in list order sets it.
    if (pSprite->m_derivedStats.m_nMinHitPoints > 0) {
        // A later effect that finds the value taken ends for good instead of waiting. The field
        // must therefore be back at zero when a pass begins, or an effect would meet its own
        // earlier value and end itself.
        m_done = TRUE;
    } else {
        pSprite->m_derivedStats.m_nMinHitPoints = m_effectAmount;
    }
    return TRUE;
}

BOOL CGameEffectProtectiveLayers::ApplyEffect(CGameSprite* pSprite) {
    pSprite->m_derivedStats.m_nSaveCheckValue = m_effectAmount;
    return TRUE;
}

// ---- Blessing, chant, aid and luck ----

namespace {

// One bit for each kind of effect, kept in m_generalState: different kinds stack, while a second
// effect of the same kind finds its bit taken.
constexpr DWORD STATE_AID = 0x8000000;
constexpr DWORD STATE_BLESS = 0x800000;
constexpr DWORD STATE_CHANT = 0x1000000;
constexpr DWORD STATE_CHANT_BAD = 0x10000000;

// Lowers THAC0 and the saves and raises the damage bonus by nAmount (a
// negative amount worsens them), once a pass for the marker bit.
BOOL MarkPass(CDerivedStats& c, DWORD nMarker) {
    // Only the first caller for a bit gets TRUE. The bit has to be clear again at the next pass,
    // or the effect would no longer count.
    if ((c.m_generalState & nMarker) != 0) return FALSE;
    c.m_generalState |= nMarker;
    return TRUE;
}

// Lower is better for THAC0 and the saves, hence the opposite signs. An amount of 2 takes THAC0
// from 15 to 13 and a save from 12 to 10, and raises the damage bonus by 2.
void AddCombat(CDerivedStats& c, LONG nAmount, BOOL bSaves) {
    c.m_nDamageBonus = static_cast<SHORT>(c.m_nDamageBonus + nAmount);
    c.m_nTHAC0 = static_cast<SHORT>(c.m_nTHAC0 - nAmount);
    if (!bSaves) return;
    for (SHORT* p : {&c.m_nSaveVSDeath, &c.m_nSaveVSWands, &c.m_nSaveVSPoly, &c.m_nSaveVSBreath, &c.m_nSaveVSSpell}) {
        *p = static_cast<SHORT>(*p - nAmount);
    }
}

}  // namespace

BOOL CGameEffectNonCumulativeAid::ApplyEffect(CGameSprite* pSprite) {
    CDerivedStats& c = pSprite->m_derivedStats;
    // Tested before the marker is taken, so a creature without hit points doesn't use up the bit.
    if (pSprite->GetBaseHitPoints() <= 0) return TRUE;
    if (!MarkPass(c, STATE_AID)) return TRUE;
    const LONG nAmount = Low8S(m_effectAmount);
    AddCombat(c, nAmount, TRUE);
    // Reached only by the effect that got the marker, so a second aid keeps its roll until it is
    // the one that counts. The dice are thrown once and their sum is kept in m_dwFlags. With
    // amount 2 and rolls of 5 and 3, the stored hit points rise by 8 this one time.
    if (m_firstCall) {
        m_firstCall = FALSE;
        LONG nSum = 0;
        for (LONG i = 0; i < nAmount; i++) nSum += WinRand() % 8 + 1;
        m_dwFlags = nSum;
        pSprite->SetBaseHitPoints(static_cast<SHORT>(pSprite->GetBaseHitPoints() + nSum));
    }
    // The derived maximum is raised by the kept sum in each pass where the effect counts, while
    // the stored hit points above are not touched again.
    c.m_nMaxHitPoints = static_cast<SHORT>(c.m_nMaxHitPoints + m_dwFlags);
    return TRUE;
}

BOOL CGameEffectNonCumulativeBless::ApplyEffect(CGameSprite* pSprite) {
    CDerivedStats& c = pSprite->m_derivedStats;
    if (!MarkPass(c, STATE_BLESS)) return TRUE;
    // FALSE leaves the saves alone; only THAC0 and the damage bonus change.
    AddCombat(c, Low8S(m_effectAmount), FALSE);
    BYTE& nMorale = pSprite->BaseStat(BASE_MORALE);
    nMorale = static_cast<BYTE>(nMorale + Low8U(m_effectAmount));
    return TRUE;
}

BOOL CGameEffectNonCumulativeChant::ApplyEffect(CGameSprite* pSprite) {
    if (MarkPass(pSprite->m_derivedStats, STATE_CHANT)) AddCombat(pSprite->m_derivedStats, Low8S(m_effectAmount), TRUE);
    return TRUE;
}

BOOL CGameEffectNonCumulativeChantBad::ApplyEffect(CGameSprite* pSprite) {
    if (MarkPass(pSprite->m_derivedStats, STATE_CHANT_BAD)) {
        // The amount is given as a positive penalty and negated: 1 raises THAC0 and the saves by 1
        // and lowers the damage bonus by 1.
        AddCombat(pSprite->m_derivedStats, -Low8S(m_effectAmount), TRUE);
    }
    return TRUE;
}

BOOL CGameEffectNonCumulativeLuck::ApplyEffect(CGameSprite* pSprite) {
    // No marker is taken here, so several of these effects add up.
    SHORT& n = pSprite->m_derivedStats.m_nLuck;
    n = static_cast<SHORT>(n + Low8S(m_effectAmount));
    return TRUE;
}

// ---- Movement step and confusion ----

namespace {

constexpr DWORD OPCODE_EXPANSION_MOVEMENT_RATE = 266;

}  // namespace

BOOL CGameEffectMovementRate::ApplyEffect(CGameSprite* pSprite) {
    if (m_effectId == OPCODE_EXPANSION_MOVEMENT_RATE) return ApplyExpansionRate(pSprite);
    // A creature that does not move keeps not moving.
    if (pSprite->m_animation.GetMoveScale() == 0) return TRUE;
    // Every mode starts from the default step or sets the step outright, never from the current
    // one, so repeated passes don't speed the creature up further. A default of 9 at 150 percent
    // gives 13.
    const LONG nDefault = pSprite->m_animation.GetMoveScaleDefault();
    // Wide, so that no amount from data overflows before the step's byte is
    // taken.
    LONGLONG nStep;
    if (m_dwFlags == 0) {
        nStep = nDefault + LONGLONG{m_effectAmount};
    } else if (m_dwFlags == 1) {
        nStep = m_effectAmount & 0xFF;
    } else if (m_dwFlags == 2) {
        nStep = nDefault * LONGLONG{m_effectAmount} / 100;
    } else {
        return TRUE;
    }
    pSprite->m_animation.SetMoveScale(static_cast<BYTE>(nStep & 0xFF));
    // The path planned at the old step is dropped once, so that the walk is
    // planned again at the new one.
    if (m_firstCall) {
        pSprite->FreeCurrentPath();
        m_firstCall = FALSE;
    }
    return TRUE;
}

// The expansion's rate (266) starts from the animation's own step, and a
// creature whose animation has none is left alone. Its path is dropped when
// the effect first applies, so that it walks at the new rate at once. A
// mode from data that is none of the three ends the effect.
BOOL CGameEffectMovementRate::ApplyExpansionRate(CGameSprite* pSprite) {
    if (m_dwFlags < 0 || m_dwFlags > 2) {
        PlatformLog("Movement rate from %s: mode %d is none of the three; ended",
                    static_cast<LPCSTR>(m_sourceRes.GetResRefString()), m_dwFlags);
        m_done = TRUE;
        return TRUE;
    }
    const LONG nDefault = pSprite->m_animation.GetMoveScaleDefault();
    // Only the default step is tested, so a creature halted with a current step of 0 is given a
    // new one here, unlike in the branch for the other opcode. Returning early also leaves
    // m_firstCall set.
    if (nDefault == 0) return TRUE;
    const LONGLONG nStep = m_dwFlags == 0
                               ? nDefault + LONGLONG{m_effectAmount}
                               : (m_dwFlags == 1 ? (m_effectAmount & 0xFF) : nDefault * LONGLONG{m_effectAmount} / 100);
    pSprite->m_animation.SetMoveScale(static_cast<BYTE>(nStep & 0xFF));
    if (m_firstCall) {
        pSprite->FreeCurrentPath();
        m_firstCall = FALSE;
    }
    return TRUE;
}

BOOL CGameEffectConfusion::ApplyEffect(CGameSprite* pSprite) {
    constexpr DWORD STATE_CONFUSED = 0x80000000;
    EffectStates::RemoveMinHitPointItemEffects(pSprite);
    if (m_durationType == TIMING_PERMANENT) {
        DWORD n;
        BYTE* pState = &pSprite->BaseStat(CGAMESPRITE_BASESTATS_STATE);
        // The state is a 32-bit value reached through a byte reference, so it is copied out and
        // back instead of being read through a cast pointer, which could break alignment and
        // aliasing rules.
        memcpy(&n, pState, 4);
        n |= STATE_CONFUSED;
        memcpy(pState, &n, 4);
        // The stored state alone would not show in the statistics already built for this pass, so
        // the bit is set in both places.
        pSprite->m_derivedStats.m_generalState |= STATE_CONFUSED;
        pSprite->ClearActions(0);
        m_done = TRUE;
    } else {
        // Nothing is stored for a passing confusion; it lasts only as long as the effect keeps
        // setting the bit, and the creature's actions are not cleared here.
        pSprite->m_derivedStats.m_generalState |= STATE_CONFUSED;
    }
    return TRUE;
}
