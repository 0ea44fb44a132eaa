// The derived statistics record: building, emptying and copying it, its
// marshalled block and the statistics by number.
#include "rules/DerivedStats.h"

#include <cstddef>

#include "WinDebug.h"
#include "base/TkReader.h"

namespace {

// Marshal, Unmarshal and SetStat need only the width; the sign matters when GetStat widens a
// 16-bit field to a LONG.
enum EFieldKind : BYTE { FIELD_S16, FIELD_U16, FIELD_S32, FIELD_U32 };

// One field of the marshalled block: where it lies there and in memory, its
// width and sign, and its statistic number (0 for none).
struct SBlockField {
    // Offsets in the block need not be aligned: the 32-bit field at 182 is not on a multiple of 4,
    // which is why the block is written byte by byte.
    WORD nWireOffset;
    // Counted from the start of CDerivedStatsTemplate, so it may be added only to a pointer to
    // that part of the record.
    WORD nMemberOffset;
    EFieldKind nKind;
    BYTE nStat;
};

// Takes the memory offset from the compiler, so members can move in the structure without changing
// the block. The kind is written by hand and must match the member's width, or a copy would touch
// its neighbour.
#define FIELD(wire, member, kind, stat) \
    { wire, offsetof(CDerivedStatsTemplate, member), kind, stat }

// The rows run in block order, each starting where the one before ends, and fill bytes 0 to 309.
// Marshal does not zero its buffer, so a gap here would leave bytes unset. A row's place and width
// are the exchange format: changing one shifts what the receiver reads. Rows with number 0 travel
// in the block but cannot be reached by SetStat or GetStat.
const SBlockField s_aBlockFields[] = {
    FIELD(0, m_generalState, FIELD_U32, 0),
    FIELD(4, m_nMaxHitPoints, FIELD_S16, 1),
    FIELD(6, m_nArmorClass, FIELD_S16, 2),
    FIELD(8, m_nACCrushingMod, FIELD_S16, 3),
    FIELD(10, m_nACMissileMod, FIELD_S16, 4),
    FIELD(12, m_nACPiercingMod, FIELD_S16, 5),
    FIELD(14, m_nACSlashingMod, FIELD_S16, 6),
    FIELD(16, m_nTHAC0, FIELD_S16, 7),
    FIELD(18, m_nNumberOfAttacks, FIELD_S16, 8),
    FIELD(20, m_nSaveVSDeath, FIELD_S16, 9),
    FIELD(22, m_nSaveVSWands, FIELD_S16, 10),
    FIELD(24, m_nSaveVSPoly, FIELD_S16, 11),
    FIELD(26, m_nSaveVSBreath, FIELD_S16, 12),
    FIELD(28, m_nSaveVSSpell, FIELD_S16, 13),
    FIELD(30, m_nResistFire, FIELD_S16, 14),
    FIELD(32, m_nResistCold, FIELD_S16, 15),
    FIELD(34, m_nResistElectricity, FIELD_S16, 16),
    FIELD(36, m_nResistAcid, FIELD_S16, 17),
    FIELD(38, m_nResistMagic, FIELD_S16, 18),
    FIELD(40, m_nResistMagicFire, FIELD_S16, 19),
    FIELD(42, m_nResistMagicCold, FIELD_S16, 20),
    FIELD(44, m_nResistSlashing, FIELD_S16, 21),
    FIELD(46, m_nResistCrushing, FIELD_S16, 22),
    FIELD(48, m_nResistPiercing, FIELD_S16, 23),
    FIELD(50, m_nResistMissile, FIELD_S16, 24),
    FIELD(52, m_nLore, FIELD_S16, 25),
    FIELD(54, m_nLockPicking, FIELD_S16, 26),
    FIELD(56, m_nMoveSilently, FIELD_S16, 27),
    FIELD(58, m_nTraps, FIELD_S16, 28),
    FIELD(60, m_nPickPocket, FIELD_S16, 29),
    FIELD(62, m_nFatigue, FIELD_S16, 30),
    FIELD(64, m_nIntoxication, FIELD_S16, 31),
    FIELD(66, m_nLuck, FIELD_S16, 32),
    FIELD(68, m_nTracking, FIELD_S16, 33),
    FIELD(70, m_nLevel1, FIELD_U16, CDERIVEDSTATS_STAT_LEVEL1),
    FIELD(72, m_nLevel2, FIELD_U16, CDERIVEDSTATS_STAT_LEVEL2),
    FIELD(74, m_nLevel3, FIELD_U16, CDERIVEDSTATS_STAT_LEVEL3),
    FIELD(76, m_nSex, FIELD_S16, 35),
    FIELD(78, m_nSTR, FIELD_S16, 36),
    FIELD(80, m_nSTRExtra, FIELD_S16, 37),
    FIELD(82, m_nINT, FIELD_S16, 38),
    FIELD(84, m_nWIS, FIELD_S16, 39),
    FIELD(86, m_nDEX, FIELD_S16, 40),
    FIELD(88, m_nCON, FIELD_S16, 41),
    FIELD(90, m_nCHR, FIELD_S16, 42),
    FIELD(92, m_nXPValue, FIELD_U32, 43),
    FIELD(96, m_nXP, FIELD_U32, 44),
    FIELD(100, m_nGold, FIELD_U32, 45),
    FIELD(104, m_nMoraleBreak, FIELD_U32, 46),
    FIELD(108, m_nMoraleRecoveryTime, FIELD_U32, 47),
    FIELD(112, m_nReputation, FIELD_S16, 48),
    FIELD(114, m_nHatedRace, FIELD_S16, 49),
    FIELD(116, m_nDamageBonus, FIELD_S16, 50),
    FIELD(118, m_nSpellFailureMage, FIELD_S16, 51),
    FIELD(120, m_nSpellFailurePriest, FIELD_S16, 52),
    FIELD(122, m_nSpellDurationModMage, FIELD_S16, 53),
    FIELD(124, m_nSpellDurationModPriest, FIELD_S16, 54),
    FIELD(126, m_nTurnUndeadLevel, FIELD_S16, 55),
    FIELD(128, m_nBackstabDamageMultiplier, FIELD_S16, 56),
    FIELD(130, m_nLayOnHandsAmount, FIELD_S16, 57),
    FIELD(132, m_anFlagWords[0], FIELD_S32, 58),
    FIELD(136, m_anFlagWords[1], FIELD_S32, 59),
    FIELD(140, m_anFlagWords[2], FIELD_S32, 61),
    FIELD(144, m_anFlagWords[3], FIELD_S32, 62),
    FIELD(148, m_anFlagWords[4], FIELD_S32, 63),
    FIELD(152, m_anFlagWords[5], FIELD_S32, 64),
    FIELD(156, m_anFlagWords[6], FIELD_S32, 65),
    FIELD(160, m_anFlagWords[7], FIELD_S32, 66),
    FIELD(164, m_anFlagWords[8], FIELD_S32, 67),
    FIELD(168, m_anFlagWords[9], FIELD_S32, 70),
    FIELD(172, m_nTranslucent, FIELD_S16, CDERIVEDSTATS_STAT_TRANSLUCENT),
    FIELD(174, m_nEncumberance, FIELD_S16, 71),
    FIELD(176, m_nMissileTHAC0Bonus, FIELD_S16, 72),
    FIELD(178, m_nMagicDamageResistance, FIELD_S16, 73),
    FIELD(180, m_nResistPoison, FIELD_S16, 74),
    FIELD(182, m_anEffectValues[0], FIELD_S32, 75),
    FIELD(186, m_anEffectValues[1], FIELD_S32, 76),
    FIELD(190, m_nMentalSpeed, FIELD_S16, 77),
    FIELD(192, m_nPhysicalSpeed, FIELD_S16, 78),
    FIELD(194, m_nCastingLevelBonusMage, FIELD_S16, 79),
    FIELD(196, m_nCastingLevelBonusCleric, FIELD_S16, 80),
    FIELD(198, m_bSeeInvisible, FIELD_S32, 81),
    FIELD(202, m_bIgnoreDialogPause, FIELD_S32, 82),
    FIELD(206, m_nMinHitPoints, FIELD_S32, 83),
    FIELD(210, m_nTHAC0BonusRight, FIELD_S32, 84),
    FIELD(214, m_nTHAC0BonusLeft, FIELD_S32, 85),
    FIELD(218, m_nDamageBonusRight, FIELD_S32, 86),
    FIELD(222, m_nDamageBonusLeft, FIELD_S32, 87),
    FIELD(226, m_nSaveCheckValue, FIELD_S32, 88),
    FIELD(230, m_anExtraFlagWords[0], FIELD_S32, 0),
    FIELD(234, m_anExtraFlagWords[1], FIELD_S32, 0),
    FIELD(238, m_anExtraFlagWords[2], FIELD_S32, 0),
    FIELD(242, m_anExtraFlagWords[3], FIELD_S32, 0),
    FIELD(246, m_anExtraFlagWords[4], FIELD_S32, 0),
    FIELD(250, m_anExtraFlagWords[5], FIELD_S32, 0),
    FIELD(254, m_anExtraFlagWords[6], FIELD_S32, 0),
    FIELD(258, m_anExtraFlagWords[7], FIELD_S32, 0),
    FIELD(262, m_anExtraFlagWords[8], FIELD_S32, 0),
    FIELD(266, m_anExtraFlagWords[9], FIELD_S32, 0),
    FIELD(270, m_anExtraFlagWords[10], FIELD_S32, 0),
    FIELD(274, m_anExtraFlagWords[11], FIELD_S32, 0),
    FIELD(278, m_anExtraFlagWords[12], FIELD_S32, 0),
    FIELD(282, m_anExtraFlagWords[13], FIELD_S32, 0),
    FIELD(286, m_anExtraFlagWords[14], FIELD_S32, 0),
    FIELD(290, m_anDamageMods[0], FIELD_S16, 0),
    FIELD(292, m_anDamageMods[1], FIELD_S16, 0),
    FIELD(294, m_anDamageMods[2], FIELD_S16, 0),
    FIELD(296, m_anDamageMods[3], FIELD_S16, 0),
    FIELD(298, m_anDamageMods[4], FIELD_S16, 0),
    FIELD(300, m_anDamageMods[5], FIELD_S16, 0),
    FIELD(302, m_anDamageMods[6], FIELD_S16, 0),
    FIELD(304, m_anDamageMods[7], FIELD_S16, 0),
    FIELD(306, m_anDamageMods[8], FIELD_S16, 0),
    FIELD(308, m_anDamageMods[9], FIELD_S16, 0),
};

#undef FIELD

DWORD FieldWidth(EFieldKind nKind) { return nKind == FIELD_S16 || nKind == FIELD_U16 ? 2 : 4; }

// The field of each statistic number, built once from the block's fields.
struct SStatIndex {
    // One entry more than the highest number, so that number is itself a valid index. Entry 0
    // stays null, as do numbers no row carries.
    const SBlockField* apByStat[CDERIVEDSTATS_MAX_STAT + 1] = {};
    SStatIndex() {
        for (const SBlockField& cField : s_aBlockFields) {
            // The number is used as an index without a test, so rows must stay at or below
            // CDERIVEDSTATS_MAX_STAT. If two rows shared a number, the later one would win.
            if (cField.nStat != 0) apByStat[cField.nStat] = &cField;
        }
    }
};

const SStatIndex& StatIndex() {
    // Built at the first call and shared by all records; its pointers lead into the constant
    // table, which lives as long as the program.
    static const SStatIndex s_cIndex;
    return s_cIndex;
}

// A spell level with its number set and all else zero.
const CMemorizationLevel DefaultSpellLevel(WORD nLevel) {
    CMemorizationLevel cLevel = {};
    cLevel.m_spellLevel = nLevel;
    return cLevel;
}

}  // namespace

// What Clear leaves, set once: the lists and sets are born empty, and every
// creature builds three of these records.
CDerivedStats::CDerivedStats() {
    ClearBlock();
    for (int i = 0; i < CDERIVEDSTATS_SPELL_LEVEL_COUNT; i++) {
        m_anImmunitiesSpellLevel[i] = 0;
        m_anImmunitiesSpellLevel2[i] = 0;
    }
    for (CDerivedStatsPair& cPair : m_aPairs1) cPair = CDerivedStatsPair{0, 0};
    for (CDerivedStatsPair& cPair : m_aPairs2) cPair = CDerivedStatsPair{0, 0};
    ResetSpellLevels();
    // These two arrays start at zero here. Clear leaves them as they are, while Copy takes them
    // over from the other record.
    for (LONG& b : m_abDisabledButtons) b = 0;
    for (LONG& b : m_abDisabledSpellTypes) b = 0;
}

// The members destroy themselves in reverse order; each owning list deletes
// its records as it goes.
CDerivedStats::~CDerivedStats() {}

// Assigns a fresh value to the base part alone, so the lists, sets and arrays of the derived
// record are untouched.
void CDerivedStats::ClearBlock() { *static_cast<CDerivedStatsTemplate*>(this) = CDerivedStatsTemplate{}; }

// Empties what lies outside the block, apart from the spell levels and the two arrays of disabled
// buttons and spell types. A new list member needs a line here and in Copy, or old entries outlive
// a Clear.
void CDerivedStats::ClearLists() {
    m_cImmunitiesProjectile.ClearAll();
    m_cImmunitiesEffect.ClearAll();
    m_cImmunitiesAIType.ClearAll();
    m_cImmunitiesWeapon.ClearAll();
    m_cToHitBonusList.ClearAll();
    m_cDamageBonusList.ClearAll();
    m_cItemRestrictions.ClearAll();
    m_cItemTypeRestrictions.ClearAll();
    m_cItemRestrictionsWithEffect.ClearAll();
    m_cItemTypeRestrictionsWithEffect.ClearAll();
    m_cImmunitiesProjectile2.ClearAll();
    m_cImmunitiesEffect2.ClearAll();
    for (CValueList& cList : m_acValues) cList.ClearAll();
    m_cItemRestrictions3.ClearAll();
    m_cItemTypeRestrictions3.ClearAll();
    // The test only spares the call for a set that is already empty; the outcome is the same.
    if (!m_setImmuneResources.empty()) m_setImmuneResources.clear();
    if (!m_setImmuneOpcodes.empty()) m_setImmuneOpcodes.clear();
    for (CPairList& cList : m_acPairLists) cList.ClearAll();
    for (CIdPairList& cList : m_acIdPairLists) cList.ClearAll();
    m_cPersistentEffects.ClearAll();
    m_cColorRanges.ClearAll();
    m_cColorEffects.ClearAll();
    // The plain arrays have no ClearAll and are zeroed by hand, the same values the constructor
    // gives them.
    for (int i = 0; i < CDERIVEDSTATS_SPELL_LEVEL_COUNT; i++) {
        m_anImmunitiesSpellLevel[i] = 0;
        m_anImmunitiesSpellLevel2[i] = 0;
    }
    for (int i = 0; i < CDERIVEDSTATS_PAIR_COUNT; i++) {
        m_aPairs1[i] = CDerivedStatsPair{0, 0};
        m_aPairs2[i] = CDerivedStatsPair{0, 0};
    }
}

// Levels count from 1 and the arrays from 0, so entry 0 holds level 1. Wizard and priest levels
// have separate counts and need separate loops.
void CDerivedStats::ResetSpellLevels() {
    for (int i = 0; i < CDERIVEDSTATS_WIZARD_LEVELS; i++)
        m_aWizardLevels[i] = DefaultSpellLevel(static_cast<WORD>(i + 1));
    for (int i = 0; i < CDERIVEDSTATS_PRIEST_LEVELS; i++)
        m_aPriestLevels[i] = DefaultSpellLevel(static_cast<WORD>(i + 1));
}

// Brings a used record back to its starting values in three parts: the block, the lists with their
// arrays, and the spell levels.
void CDerivedStats::Clear() {
    ClearBlock();
    ClearLists();
    ResetSpellLevels();
}

void CDerivedStats::Copy(const CDerivedStats& cOther) {
    // Needed for more than speed: the persistent effects are cleared before they are copied, so a
    // record copied onto itself would lose them.
    if (&cOther == this) return;
    *static_cast<CDerivedStatsTemplate*>(this) = cOther;
    m_cImmunitiesProjectile.CopyFrom(cOther.m_cImmunitiesProjectile);
    m_cImmunitiesEffect.CopyFrom(cOther.m_cImmunitiesEffect);
    m_cImmunitiesAIType.CopyFrom(cOther.m_cImmunitiesAIType);
    m_cImmunitiesWeapon.CopyFrom(cOther.m_cImmunitiesWeapon);
    m_cToHitBonusList.CopyFrom(cOther.m_cToHitBonusList);
    m_cDamageBonusList.CopyFrom(cOther.m_cDamageBonusList);
    m_cItemRestrictions.CopyFrom(cOther.m_cItemRestrictions);
    m_cItemTypeRestrictions.CopyFrom(cOther.m_cItemTypeRestrictions);
    m_cItemRestrictionsWithEffect.CopyFrom(cOther.m_cItemRestrictionsWithEffect);
    m_cItemTypeRestrictionsWithEffect.CopyFrom(cOther.m_cItemTypeRestrictionsWithEffect);
    m_cImmunitiesProjectile2.CopyFrom(cOther.m_cImmunitiesProjectile2);
    m_cImmunitiesEffect2.CopyFrom(cOther.m_cImmunitiesEffect2);
    // The literal bounds here and in the two loops below must follow the array sizes in the class.
    // ClearLists walks the same arrays by range and adapts by itself.
    for (int i = 0; i < 4; i++) m_acValues[i].CopyFrom(cOther.m_acValues[i]);
    m_cItemRestrictions3.CopyFrom(cOther.m_cItemRestrictions3);
    m_cItemTypeRestrictions3.CopyFrom(cOther.m_cItemTypeRestrictions3);
    m_setImmuneResources = cOther.m_setImmuneResources;
    m_setImmuneOpcodes = cOther.m_setImmuneOpcodes;
    for (int i = 0; i < 2; i++) m_acPairLists[i].CopyFrom(cOther.m_acPairLists[i]);
    for (int i = 0; i < 4; i++) m_acIdPairLists[i].CopyFrom(cOther.m_acIdPairLists[i]);
    // This list is emptied first and then filled by Copy, unlike its neighbours, which take their
    // contents through CopyFrom.
    m_cPersistentEffects.ClearAll();
    m_cPersistentEffects.Copy(cOther.m_cPersistentEffects);
    m_cColorRanges.CopyFrom(cOther.m_cColorRanges);
    m_cColorEffects.CopyFrom(cOther.m_cColorEffects);
    for (int i = 0; i < CDERIVEDSTATS_SPELL_LEVEL_COUNT; i++) {
        m_anImmunitiesSpellLevel[i] = cOther.m_anImmunitiesSpellLevel[i];
        m_anImmunitiesSpellLevel2[i] = cOther.m_anImmunitiesSpellLevel2[i];
    }
    for (int i = 0; i < CDERIVEDSTATS_PAIR_COUNT; i++) {
        m_aPairs1[i] = cOther.m_aPairs1[i];
        m_aPairs2[i] = cOther.m_aPairs2[i];
    }
    for (int i = 0; i < CDERIVEDSTATS_WIZARD_LEVELS; i++) m_aWizardLevels[i] = cOther.m_aWizardLevels[i];
    for (int i = 0; i < CDERIVEDSTATS_PRIEST_LEVELS; i++) m_aPriestLevels[i] = cOther.m_aPriestLevels[i];
    // Copied although they are in neither the block nor Clear, so the copy has the same buttons
    // and spell types disabled as its source.
    for (int i = 0; i < CDERIVEDSTATS_DISABLED_BUTTONS; i++) m_abDisabledButtons[i] = cOther.m_abDisabledButtons[i];
    for (int i = 0; i < CDERIVEDSTATS_DISABLED_SPELLTYPES; i++) {
        m_abDisabledSpellTypes[i] = cOther.m_abDisabledSpellTypes[i];
    }
}

// Hands the caller a new array, to be freed with delete[], and its length. Only the block goes in:
// the lists, sets, spell levels and disabled flags are not part of it.
void CDerivedStats::Marshal(BYTE** ppData, LONG* pnSize) const {
    BYTE* pData = new BYTE[CDERIVEDSTATS_BLOCK_SIZE];
    // Converted to the base type before the bytes are addressed, since the member offsets count
    // from there.
    const BYTE* pThis = reinterpret_cast<const BYTE*>(static_cast<const CDerivedStatsTemplate*>(this));
    for (const SBlockField& cField : s_aBlockFields) {
        DWORD nValue = 0;
        if (FieldWidth(cField.nKind) == 2) {
            // Read as an unsigned word, so a negative value keeps its 16 bits: -2 is taken as
            // 0xFFFE.
            WORD nWord;
            memcpy(&nWord, pThis + cField.nMemberOffset, 2);
            nValue = nWord;
        } else {
            memcpy(&nValue, pThis + cField.nMemberOffset, 4);
        }
        for (DWORD i = 0; i < FieldWidth(cField.nKind); i++) {
            // The lowest byte goes first whatever the machine's own order: 300, which is 0x012C,
            // is written as 2C 01.
            pData[cField.nWireOffset + i] = static_cast<BYTE>(nValue >> (8 * i));
        }
    }
    *ppData = pData;
    *pnSize = CDERIVEDSTATS_BLOCK_SIZE;
}

// The block arrives from another player: only a whole block is taken, so a
// short body can never be read past its end and a long one is not a block.
BOOL CDerivedStats::Unmarshal(const BYTE* pData, DWORD nSize) {
    // The length must match exactly. The test comes before the first write, so a refused block
    // leaves the record as it was.
    if (pData == nullptr || nSize != CDERIVEDSTATS_BLOCK_SIZE) {
        PlatformLog("Derived statistics: a block of %u bytes is not the %d of the statistics; refused",
                    static_cast<unsigned>(pData != nullptr ? nSize : 0), CDERIVEDSTATS_BLOCK_SIZE);
        return FALSE;
    }
    CReader cReader(pData, nSize);
    BYTE* pThis = reinterpret_cast<BYTE*>(static_cast<CDerivedStatsTemplate*>(this));
    // Walks the same table as Marshal, which keeps the two in step. Only the block's fields are
    // replaced; lists and spell levels keep what they had.
    for (const SBlockField& cField : s_aBlockFields) {
        if (FieldWidth(cField.nKind) == 2) {
            WORD nWord = 0;
            cReader.WordAt(cField.nWireOffset, nWord);
            // The raw 16 bits are stored and the member's own type gives them their sign: the
            // bytes FE FF become 0xFFFE, which a signed field holds as -2.
            memcpy(pThis + cField.nMemberOffset, &nWord, 2);
        } else {
            DWORD nDword = 0;
            cReader.DwordAt(cField.nWireOffset, nDword);
            memcpy(pThis + cField.nMemberOffset, &nDword, 4);
        }
    }
    return TRUE;
}

// Stores a value by statistic number. A number out of range or without a field is ignored without
// a message, so the caller gets no sign that nothing was stored.
void CDerivedStats::SetStat(SHORT nStat, LONG nValue) {
    if (nStat < 1 || nStat > CDERIVEDSTATS_MAX_STAT) return;
    const SBlockField* pField = StatIndex().apByStat[nStat];
    if (pField == nullptr) return;
    BYTE* pThis = reinterpret_cast<BYTE*>(static_cast<CDerivedStatsTemplate*>(this));
    if (pField->nKind == FIELD_S16 || pField->nKind == FIELD_U16) {
        // Only the low 16 bits are kept: 70000 is stored as 70000 - 65536 = 4464.
        const WORD n = static_cast<WORD>(nValue);
        memcpy(pThis + pField->nMemberOffset, &n, 2);
    } else {
        memcpy(pThis + pField->nMemberOffset, &nValue, 4);
    }
}

// The counterpart of SetStat. An unknown number gives 0, which cannot be told from a field that
// holds 0.
LONG CDerivedStats::GetStat(SHORT nStat) const {
    if (nStat < 1 || nStat > CDERIVEDSTATS_MAX_STAT) return 0;
    const SBlockField* pField = StatIndex().apByStat[nStat];
    if (pField == nullptr) return 0;
    const BYTE* pThis = reinterpret_cast<const BYTE*>(static_cast<const CDerivedStatsTemplate*>(this));
    // The kind decides how 16 bits widen: 0xFFFF comes back as -1 from a signed field and as 65535
    // from an unsigned one such as a level.
    switch (pField->nKind) {
        case FIELD_S16: {
            SHORT n;
            memcpy(&n, pThis + pField->nMemberOffset, 2);
            return n;
        }
        case FIELD_U16: {
            WORD n;
            memcpy(&n, pThis + pField->nMemberOffset, 2);
            return n;
        }
        // Both 32-bit kinds end here. The result is a signed LONG, so an unsigned field above
        // 2147483647 comes back negative with the same bits.
        default: {
            LONG n;
            memcpy(&n, pThis + pField->nMemberOffset, 4);
            return n;
        }
    }
}
