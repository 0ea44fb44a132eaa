// Rebuilding a creature's statistics: afresh from its base statistics, then
// with the bonus record its effects filled, then clamped into range.
#include <type_traits>

#include "base/TkReader.h"
#include "creatures/GameSprite.h"
#include "rules/DerivedStats.h"
#include "rules/RuleTables.h"

namespace {

// Opcodes a class is immune to.
const LONG OPCODE_PANIC = 24;
const LONG OPCODE_POISON = 25;
const LONG OPCODE_DISEASE = 78;
const LONG OPCODE_FATIGUE = 93;

// The base statistics by creature-file offset. The block has a fixed size, so
// every read lies inside it; the reader says so all the same.
class CBaseStatsReader {
public:
    // The parameter is a reference to an array of the exact block size, so a buffer of another
    // length does not compile.
    explicit CBaseStatsReader(const BYTE (&aBaseStats)[CGAMESPRITE_BASESTATS_SIZE])
        : m_cReader(aBaseStats, CGAMESPRITE_BASESTATS_SIZE) {}

    // Offsets count from the start of the creature file, and the subtraction makes them relative
    // to the block. A null pointer from the reader leaves the result at 0.
    BYTE Byte(DWORD nFileOffset) {
        BYTE n = 0;
        const BYTE* p = m_cReader.GetPointer(nFileOffset - CGAMESPRITE_BASESTATS_FILE_OFFSET, 1);
        if (p != nullptr) n = *p;
        return n;
    }
    // The detour through signed char extends the sign: a stored 0xFF becomes -1, where Byte gives
    // 255.
    SHORT SignedByte(DWORD nFileOffset) { return static_cast<signed char>(Byte(nFileOffset)); }
    // The result starts at 0 because the outcome of the read is not tested here.
    WORD Word(DWORD nFileOffset) {
        WORD n = 0;
        m_cReader.WordAt(nFileOffset - CGAMESPRITE_BASESTATS_FILE_OFFSET, n);
        return n;
    }
    DWORD Dword(DWORD nFileOffset) {
        DWORD n = 0;
        m_cReader.DwordAt(nFileOffset - CGAMESPRITE_BASESTATS_FILE_OFFSET, n);
        return n;
    }

private:
    CReader m_cReader;
};

// Adds b to a in a's width, wrapping as the field does.
template <class T>
inline void AddWrapped(T& a, T b) {
    // The sum is made in the unsigned type because overflow of a signed LONG has no defined result
    // in C++. A SHORT of 32767 plus 1 comes out as -32768. Both arguments must have the same type,
    // or T cannot be deduced.
    typedef typename std::make_unsigned<T>::type U;
    a = static_cast<T>(static_cast<U>(static_cast<U>(a) + static_cast<U>(b)));
}

// Both bounds are themselves allowed values. They have a type of their own so that plain int
// literals work with fields of different widths.
template <class T, class TBound>
inline void Clamp(T& n, TBound nLow, TBound nHigh) {
    if (n < nLow) {
        n = static_cast<T>(nLow);
    } else if (n > nHigh) {
        n = static_cast<T>(nHigh);
    }
}

}  // namespace

// Overwrites the record in stages: the base statistics, neutral values for what the effects add,
// the memorization levels, and last the immunities that come from the class. Bonuses are not
// applied here; AddBonuses does that on top of the result. The sprite, both level arrays and the
// entries in those arrays may be null.
void CDerivedStats::Reload(CGameSprite* pSprite, const BYTE (&aBaseStats)[CGAMESPRITE_BASESTATS_SIZE],
                           CMemorizationLevel* const* ppWizardLevels, CMemorizationLevel* const* ppPriestLevels) {
    CBaseStatsReader cBase(aBaseStats);
    m_generalState = cBase.Dword(32);
    // Word gives an unsigned value, and the cast brings back the sign: 0xFFFF becomes -1. The
    // armor class and its modifiers need this, since they may be negative.
    m_nMaxHitPoints = static_cast<SHORT>(cBase.Word(38));
    m_nArmorClass = static_cast<SHORT>(cBase.Word(72));
    m_nACCrushingMod = static_cast<SHORT>(cBase.Word(74));
    m_nACMissileMod = static_cast<SHORT>(cBase.Word(76));
    m_nACPiercingMod = static_cast<SHORT>(cBase.Word(78));
    m_nACSlashingMod = static_cast<SHORT>(cBase.Word(80));
    // Fields read with SignedByte can be negative in the file; those read with Byte, such as the
    // attacks and the skills, run from 0 to 255.
    m_nTHAC0 = cBase.SignedByte(82);
    m_nNumberOfAttacks = cBase.Byte(83);
    m_nSaveVSDeath = cBase.SignedByte(84);
    m_nSaveVSWands = cBase.SignedByte(85);
    m_nSaveVSPoly = cBase.SignedByte(86);
    m_nSaveVSBreath = cBase.SignedByte(87);
    m_nSaveVSSpell = cBase.SignedByte(88);
    m_nResistFire = cBase.SignedByte(89);
    m_nResistCold = cBase.SignedByte(90);
    m_nResistElectricity = cBase.SignedByte(91);
    m_nResistAcid = cBase.SignedByte(92);
    m_nResistMagic = cBase.SignedByte(93);
    m_nResistMagicFire = cBase.SignedByte(94);
    m_nResistMagicCold = cBase.SignedByte(95);
    m_nResistSlashing = cBase.SignedByte(96);
    m_nResistCrushing = cBase.SignedByte(97);
    m_nResistPiercing = cBase.SignedByte(98);
    m_nResistMissile = cBase.SignedByte(99);
    m_nLore = cBase.Byte(102);
    m_nLockPicking = cBase.Byte(103);
    m_nMoveSilently = cBase.Byte(104);
    m_nTraps = cBase.Byte(105);
    m_nPickPocket = cBase.Byte(106);
    m_nFatigue = cBase.Byte(107);
    m_nIntoxication = cBase.Byte(108);
    m_nLuck = cBase.SignedByte(109);
    m_nTracking = cBase.Byte(131);
    // The levels have to be in place before the immunities at the end, which read them back when
    // this record is the sprite's own.
    m_nLevel1 = cBase.Byte(564);
    m_nLevel2 = cBase.Byte(565);
    m_nLevel3 = cBase.Byte(566);
    m_nSex = cBase.Byte(567);
    m_nSTR = cBase.Byte(568);
    m_nSTRExtra = cBase.Byte(569);
    m_nINT = cBase.Byte(570);
    m_nWIS = cBase.Byte(571);
    m_nDEX = cBase.Byte(572);
    m_nCON = cBase.Byte(573);
    m_nCHR = cBase.Byte(574);
    // Each read names its own offset, so going back from 574 to 20 does no harm and these lines do
    // not depend on file order.
    m_nXPValue = cBase.Dword(20);
    m_nXP = cBase.Dword(24);
    m_nGold = cBase.Dword(28);
    m_nMoraleRecoveryTime = cBase.Word(578);
    m_nReputation = static_cast<SHORT>(cBase.Word(68));
    m_nMoraleBreak = cBase.Byte(576);
    m_nHatedRace = cBase.Byte(577);

    // From here to the lists the fields get fixed starting values instead of values from the base
    // block, so that nothing from an earlier rebuild is left in them.
    m_nDamageBonus = 0;
    m_nSpellFailureMage = 0;
    m_nSpellFailurePriest = 0;
    m_nTurnUndeadLevel = 0;
    // The duration modifiers start at 100 rather than 0. AddBonuses adds to that, so a bonus of
    // -50 leaves 50, and a bonus record with 0 leaves them unchanged.
    m_nSpellDurationModMage = 100;
    m_nSpellDurationModPriest = 100;
    // AddBonuses can only switch flag bits on, so a bit not cleared here would outlive the effect
    // that set it.
    for (LONG& n : m_anFlagWords) n = 0;
    for (LONG& n : m_anExtraFlagWords) n = 0;
    m_dwNonCumulativeFlags = 0;
    m_dwExpansionStateFlags = 0;
    m_nTranslucent = 0;
    m_nEncumberance = 0;
    m_nMissileTHAC0Bonus = 0;
    m_nMagicDamageResistance = 0;
    m_nResistPoison = 0;
    m_anEffectValues[0] = 0;
    m_anEffectValues[1] = 0;
    m_nMentalSpeed = 0;
    m_nPhysicalSpeed = 0;
    m_nCastingLevelBonusMage = 0;
    m_nCastingLevelBonusCleric = 0;
    m_bSeeInvisible = 0;
    m_bIgnoreDialogPause = 0;
    m_nMinHitPoints = 0;
    m_nTHAC0BonusRight = 0;
    m_nTHAC0BonusLeft = 0;
    m_nDamageBonusRight = 0;
    m_nDamageBonusLeft = 0;
    m_nSaveCheckValue = 0;
    for (SHORT& n : m_anDamageMods) n = 0;

    ClearLists();

    // A stored level is copied whole. Where the array or its entry is null, the slot gets an empty
    // level instead, so no slot keeps data from an earlier rebuild.
    for (int i = 0; i < CDERIVEDSTATS_WIZARD_LEVELS; i++) {
        const CMemorizationLevel* pLevel = ppWizardLevels != nullptr ? ppWizardLevels[i] : nullptr;
        if (pLevel != nullptr) {
            m_aWizardLevels[i] = *pLevel;
        } else {
            m_aWizardLevels[i] = CMemorizationLevel{};
            // Index 0 stands for spell level 1, so an empty entry still carries its right number.
            m_aWizardLevels[i].m_spellLevel = static_cast<WORD>(i + 1);
        }
    }
    // The priest levels follow the same rules, with their own array and count.
    for (int i = 0; i < CDERIVEDSTATS_PRIEST_LEVELS; i++) {
        const CMemorizationLevel* pLevel = ppPriestLevels != nullptr ? ppPriestLevels[i] : nullptr;
        if (pLevel != nullptr) {
            m_aPriestLevels[i] = *pLevel;
        } else {
            m_aPriestLevels[i] = CMemorizationLevel{};
            m_aPriestLevels[i].m_spellLevel = static_cast<WORD>(i + 1);
        }
    }
    for (LONG& b : m_abDisabledButtons) b = 0;
    for (LONG& b : m_abDisabledSpellTypes) b = 0;

    // Without a creature there is no class to ask, so the record ends up complete except for the
    // class immunities.
    if (pSprite == nullptr) return;
    // The levels are the creature's current ones: this record itself when it
    // is the one being rebuilt, as it is on every effect pass.
    const CDerivedStats& cLevels = pSprite->m_derivedStats;
    BYTE nClass = pSprite->GetAIType()->GetClass();
    // A paladin is immune to disease at any level and to panic from level 3.
    if (nClass == CRULETABLES_PALADIN) {
        m_setImmuneOpcodes.insert(OPCODE_DISEASE);
        if (cLevels.GetClassLevel(nClass, CRULETABLES_PALADIN) >= 3) m_setImmuneOpcodes.insert(OPCODE_PANIC);
    } else if (nClass == CRULETABLES_DRUID || nClass == CRULETABLES_FIGHTER_DRUID) {
        // Asking for the druid part reads m_nLevel1 for a druid and m_nLevel2 for a fighter-druid,
        // so fighter levels do not count. At druid level 12 only the poison immunity is given; at
        // 15 both are.
        BYTE nDruidLevel = cLevels.GetClassLevel(nClass, CRULETABLES_DRUID);
        if (nDruidLevel >= 9) m_setImmuneOpcodes.insert(OPCODE_POISON);
        if (nDruidLevel >= 15) m_setImmuneOpcodes.insert(OPCODE_FATIGUE);
    }
}

// Takes b as a record of differences, not of final values: numbers are added, flag words are
// merged, and strength follows its own scale. Fields not named here keep what they had. The sums
// may leave their ranges on the way, as they are clamped once, at the end.
void CDerivedStats::AddBonuses(const CDerivedStats& b) {
    AddWrapped(m_nMaxHitPoints, b.m_nMaxHitPoints);
    AddWrapped(m_nArmorClass, b.m_nArmorClass);
    AddWrapped(m_nACCrushingMod, b.m_nACCrushingMod);
    AddWrapped(m_nACMissileMod, b.m_nACMissileMod);
    AddWrapped(m_nACPiercingMod, b.m_nACPiercingMod);
    AddWrapped(m_nACSlashingMod, b.m_nACSlashingMod);
    AddWrapped(m_nTHAC0, b.m_nTHAC0);
    AddWrapped(m_nNumberOfAttacks, b.m_nNumberOfAttacks);
    AddWrapped(m_nSaveVSDeath, b.m_nSaveVSDeath);
    AddWrapped(m_nSaveVSWands, b.m_nSaveVSWands);
    AddWrapped(m_nSaveVSPoly, b.m_nSaveVSPoly);
    AddWrapped(m_nSaveVSBreath, b.m_nSaveVSBreath);
    AddWrapped(m_nSaveVSSpell, b.m_nSaveVSSpell);
    AddWrapped(m_nResistFire, b.m_nResistFire);
    AddWrapped(m_nResistCold, b.m_nResistCold);
    AddWrapped(m_nResistElectricity, b.m_nResistElectricity);
    AddWrapped(m_nResistAcid, b.m_nResistAcid);
    AddWrapped(m_nResistMagic, b.m_nResistMagic);
    AddWrapped(m_nResistMagicFire, b.m_nResistMagicFire);
    AddWrapped(m_nResistMagicCold, b.m_nResistMagicCold);
    AddWrapped(m_nResistSlashing, b.m_nResistSlashing);
    AddWrapped(m_nResistCrushing, b.m_nResistCrushing);
    AddWrapped(m_nResistPiercing, b.m_nResistPiercing);
    AddWrapped(m_nResistMissile, b.m_nResistMissile);
    AddWrapped(m_nLore, b.m_nLore);
    AddWrapped(m_nLockPicking, b.m_nLockPicking);
    AddWrapped(m_nMoveSilently, b.m_nMoveSilently);
    AddWrapped(m_nTraps, b.m_nTraps);
    AddWrapped(m_nPickPocket, b.m_nPickPocket);
    AddWrapped(m_nFatigue, b.m_nFatigue);
    AddWrapped(m_nIntoxication, b.m_nIntoxication);
    AddWrapped(m_nLuck, b.m_nLuck);
    AddWrapped(m_nTracking, b.m_nTracking);
    // Level bonuses go straight into the fields by slot, without regard to which class part a slot
    // belongs to.
    AddWrapped(m_nLevel1, b.m_nLevel1);
    AddWrapped(m_nLevel2, b.m_nLevel2);
    AddWrapped(m_nLevel3, b.m_nLevel3);
    AddWrapped(m_nSTRExtra, b.m_nSTRExtra);
    // Strength is missing from this run because it is raised by ApplyStrengthBonus further down,
    // not by plain addition.
    AddWrapped(m_nINT, b.m_nINT);
    AddWrapped(m_nWIS, b.m_nWIS);
    AddWrapped(m_nDEX, b.m_nDEX);
    AddWrapped(m_nCON, b.m_nCON);
    AddWrapped(m_nCHR, b.m_nCHR);
    AddWrapped(m_nXPValue, b.m_nXPValue);
    AddWrapped(m_nXP, b.m_nXP);
    AddWrapped(m_nGold, b.m_nGold);
    AddWrapped(m_nMoraleBreak, b.m_nMoraleBreak);
    AddWrapped(m_nMoraleRecoveryTime, b.m_nMoraleRecoveryTime);
    AddWrapped(m_nReputation, b.m_nReputation);
    AddWrapped(m_nDamageBonus, b.m_nDamageBonus);
    AddWrapped(m_nSpellFailureMage, b.m_nSpellFailureMage);
    AddWrapped(m_nSpellFailurePriest, b.m_nSpellFailurePriest);
    AddWrapped(m_nSpellDurationModMage, b.m_nSpellDurationModMage);
    AddWrapped(m_nSpellDurationModPriest, b.m_nSpellDurationModPriest);
    AddWrapped(m_nTurnUndeadLevel, b.m_nTurnUndeadLevel);
    AddWrapped(m_nBackstabDamageMultiplier, b.m_nBackstabDamageMultiplier);
    AddWrapped(m_nLayOnHandsAmount, b.m_nLayOnHandsAmount);
    AddWrapped(m_nTranslucent, b.m_nTranslucent);
    AddWrapped(m_nSaveCheckValue, b.m_nSaveCheckValue);
    for (int i = 0; i < 10; i++) AddWrapped(m_anDamageMods[i], b.m_anDamageMods[i]);

    // After the exceptional strength: the scale reads it.
    ApplyStrengthBonus(m_nSTR, m_nSTRExtra, b.m_nSTR);

    // With OR a bonus can set a flag but never clear one that is already set.
    for (int i = 0; i < 10; i++) m_anFlagWords[i] |= b.m_anFlagWords[i];
    for (int i = 0; i < 15; i++) m_anExtraFlagWords[i] |= b.m_anExtraFlagWords[i];
    m_dwExpansionStateFlags |= b.m_dwExpansionStateFlags;

    // Has to come last, since the additions above can wrap or pass the limits.
    Limit();
}

// Brings the fields into range in place. A second run changes nothing, so it may be called again
// at no risk to the values.
void CDerivedStats::Limit() {
    // A dead creature keeps only the state bits in the mask; a living one keeps them all.
    if ((m_generalState & CDERIVEDSTATS_STATE_DEAD) != 0) m_generalState &= CDERIVEDSTATS_STATE_DEAD_MASK;
    // There is a floor but no ceiling: 6 points with a bonus of -10 give -4, which becomes 1.
    if (m_nMaxHitPoints < 1) m_nMaxHitPoints = 1;
    // An armor class of 10 with a bonus of -35 comes to -25 and is stored as -20.
    Clamp(m_nArmorClass, -20, 20);
    Clamp(m_nACCrushingMod, -20, 20);
    Clamp(m_nACMissileMod, -20, 20);
    Clamp(m_nACPiercingMod, -20, 20);
    Clamp(m_nACSlashingMod, -20, 20);
    Clamp(m_nTHAC0, -255, 255);
    Clamp(m_nNumberOfAttacks, 0, 10);
    Clamp(m_nSaveVSDeath, -20, 20);
    Clamp(m_nSaveVSWands, -20, 20);
    Clamp(m_nSaveVSPoly, -20, 20);
    Clamp(m_nSaveVSBreath, -20, 20);
    Clamp(m_nSaveVSSpell, -20, 20);
    // The resistances are held in SHORT fields but kept to the range of a signed byte, the width
    // they have in the creature file.
    Clamp(m_nResistFire, -128, 127);
    Clamp(m_nResistCold, -128, 127);
    Clamp(m_nResistElectricity, -128, 127);
    Clamp(m_nResistAcid, -128, 127);
    Clamp(m_nResistMagic, -128, 127);
    Clamp(m_nResistMagicFire, -128, 127);
    Clamp(m_nResistMagicCold, -128, 127);
    Clamp(m_nResistSlashing, -128, 127);
    Clamp(m_nResistCrushing, -128, 127);
    Clamp(m_nResistPiercing, -128, 127);
    Clamp(m_nResistMissile, -128, 127);
    Clamp(m_nLore, 0, 255);
    Clamp(m_nLockPicking, 0, 255);
    Clamp(m_nMoveSilently, 0, 255);
    Clamp(m_nTraps, 0, 255);
    Clamp(m_nPickPocket, 0, 255);
    Clamp(m_nFatigue, 0, 100);
    Clamp(m_nIntoxication, 0, 100);
    Clamp(m_nLuck, -20, 20);
    Clamp(m_nTracking, 0, 255);
    // The cap of 50 also lets GetClassLevel and the other getters return a BYTE without losing
    // bits.
    Clamp(m_nLevel1, 0, 50);
    Clamp(m_nLevel2, 0, 50);
    Clamp(m_nLevel3, 0, 50);
    // Ability scores never reach 0. The exceptional strength on the next line is a separate scale
    // that does start at 0.
    Clamp(m_nSTR, 1, 25);
    Clamp(m_nSTRExtra, 0, 100);
    Clamp(m_nINT, 1, 25);
    Clamp(m_nWIS, 1, 25);
    Clamp(m_nDEX, 1, 25);
    Clamp(m_nCON, 1, 25);
    Clamp(m_nCHR, 1, 25);
    if (m_nMoraleBreak > 20) m_nMoraleBreak = 20;
    // The floor is 10, so a reputation of 0 comes out as 10.
    Clamp(m_nReputation, 10, 200);
    Clamp(m_nDamageBonus, -128, 127);
    Clamp(m_nSpellFailureMage, 0, 100);
    Clamp(m_nSpellFailurePriest, 0, 100);
    Clamp(m_nSpellDurationModMage, 0, 255);
    Clamp(m_nSpellDurationModPriest, 0, 255);
    // 32767 is the largest signed 16-bit value, so for a number of that width this bound and the
    // next two change negative values only.
    Clamp(m_nTurnUndeadLevel, 0, 32767);
    Clamp(m_nBackstabDamageMultiplier, 0, 32767);
    Clamp(m_nLayOnHandsAmount, 0, 32767);
    Clamp(m_nTranslucent, 0, 255);
}
