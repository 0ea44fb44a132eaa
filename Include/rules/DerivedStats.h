// A creature's derived statistics: every number that scripts, effects,
// combat and the screens read about a creature, rebuilt from its base
// statistics and then changed by its effects, with the lists of immunities,
// bonuses, restrictions, colours and persistent effects that effects add.
//
// The scalar statistics are marshalled as a block of 310 bytes, little-endian,
// without padding, that travels to the other players of a session; statistic
// numbers 1 to 88 name them for scripts, effects and the console.
//
// A creature keeps three records (current, last, bonus); one thread, the
// update thread, changes them. The record owns everything it holds.
#pragma once

#include <cstring>
#include <set>

#include "WinTypes.h"
#include "animations/ColorEffects.h"
#include "creatures/CreatureFile.h"
#include "creatures/MemorizationLevel.h"
#include "effects/Immunities.h"
#include "objects/PersistentEffectList.h"
#include "res/TkResRef.h"

class CGameSprite;
class CRuleTables;

#define CDERIVEDSTATS_BLOCK_SIZE 310
#define CDERIVEDSTATS_MAX_STAT 88
#define CDERIVEDSTATS_SPELL_LEVEL_COUNT 10
#define CDERIVEDSTATS_PAIR_COUNT 10
#define CDERIVEDSTATS_WIZARD_LEVELS 9
#define CDERIVEDSTATS_PRIEST_LEVELS 7
#define CDERIVEDSTATS_DISABLED_BUTTONS 7
#define CDERIVEDSTATS_DISABLED_SPELLTYPES 3
// The dead bit of the state word, and the bits a dead creature keeps.
#define CDERIVEDSTATS_STATE_DEAD 0x800
#define CDERIVEDSTATS_STATE_DEAD_MASK 0xFC0

// The statistic numbers that do not follow the order of the block.
#define CDERIVEDSTATS_STAT_LEVEL1 34
#define CDERIVEDSTATS_STAT_LEVEL2 68
#define CDERIVEDSTATS_STAT_LEVEL3 69
#define CDERIVEDSTATS_STAT_TRANSLUCENT 60

// The scalar statistics, in the order of the marshalled block (the comment is
// the byte offset there and the statistic number). Kept with natural
// alignment in memory; Marshal and Unmarshal move each field on its own.
struct CDerivedStatsTemplate {
    DWORD m_generalState;               //   0      state flags
    SHORT m_nMaxHitPoints;              //   4   1
    SHORT m_nArmorClass;                //   6   2
    SHORT m_nACCrushingMod;             //   8   3
    SHORT m_nACMissileMod;              //  10   4
    SHORT m_nACPiercingMod;             //  12   5
    SHORT m_nACSlashingMod;             //  14   6
    SHORT m_nTHAC0;                     //  16   7
    SHORT m_nNumberOfAttacks;           //  18   8
    SHORT m_nSaveVSDeath;               //  20   9
    SHORT m_nSaveVSWands;               //  22  10
    SHORT m_nSaveVSPoly;                //  24  11
    SHORT m_nSaveVSBreath;              //  26  12
    SHORT m_nSaveVSSpell;               //  28  13
    SHORT m_nResistFire;                //  30  14
    SHORT m_nResistCold;                //  32  15
    SHORT m_nResistElectricity;         //  34  16
    SHORT m_nResistAcid;                //  36  17
    SHORT m_nResistMagic;               //  38  18
    SHORT m_nResistMagicFire;           //  40  19
    SHORT m_nResistMagicCold;           //  42  20
    SHORT m_nResistSlashing;            //  44  21
    SHORT m_nResistCrushing;            //  46  22
    SHORT m_nResistPiercing;            //  48  23
    SHORT m_nResistMissile;             //  50  24
    SHORT m_nLore;                      //  52  25
    SHORT m_nLockPicking;               //  54  26
    SHORT m_nMoveSilently;              //  56  27 "STEALTH"
    SHORT m_nTraps;                     //  58  28
    SHORT m_nPickPocket;                //  60  29
    SHORT m_nFatigue;                   //  62  30
    SHORT m_nIntoxication;              //  64  31
    SHORT m_nLuck;                      //  66  32
    SHORT m_nTracking;                  //  68  33
    WORD m_nLevel1;                     //  70  34
    WORD m_nLevel2;                     //  72  68
    WORD m_nLevel3;                     //  74  69
    SHORT m_nSex;                       //  76  35
    SHORT m_nSTR;                       //  78  36
    SHORT m_nSTRExtra;                  //  80  37
    SHORT m_nINT;                       //  82  38
    SHORT m_nWIS;                       //  84  39
    SHORT m_nDEX;                       //  86  40
    SHORT m_nCON;                       //  88  41
    SHORT m_nCHR;                       //  90  42
    DWORD m_nXPValue;                   //  92  43
    DWORD m_nXP;                        //  96  44
    DWORD m_nGold;                      // 100  45
    DWORD m_nMoraleBreak;               // 104  46
    DWORD m_nMoraleRecoveryTime;        // 108  47
    SHORT m_nReputation;                // 112  48
    SHORT m_nHatedRace;                 // 114  49
    SHORT m_nDamageBonus;               // 116  50
    SHORT m_nSpellFailureMage;          // 118  51
    SHORT m_nSpellFailurePriest;        // 120  52
    SHORT m_nSpellDurationModMage;      // 122  53
    SHORT m_nSpellDurationModPriest;    // 124  54
    SHORT m_nTurnUndeadLevel;           // 126  55
    SHORT m_nBackstabDamageMultiplier;  // 128 56
    SHORT m_nLayOnHandsAmount;          // 130  57
    // 132..168: statistics 58, 59, 61 to 67 and 70, words effects set bits in.
    LONG m_anFlagWords[10];
    SHORT m_nTranslucent;              // 172  60
    SHORT m_nEncumberance;             // 174  71
    SHORT m_nMissileTHAC0Bonus;        // 176  72
    SHORT m_nMagicDamageResistance;    // 178  73
    SHORT m_nResistPoison;             // 180  74
    LONG m_anEffectValues[2];          // 182  75, 76
    SHORT m_nMentalSpeed;              // 190  77
    SHORT m_nPhysicalSpeed;            // 192  78
    SHORT m_nCastingLevelBonusMage;    // 194  79
    SHORT m_nCastingLevelBonusCleric;  // 196 80
    LONG m_bSeeInvisible;              // 198  81
    LONG m_bIgnoreDialogPause;         // 202  82
    LONG m_nMinHitPoints;              // 206  83
    LONG m_nTHAC0BonusRight;           // 210  84
    LONG m_nTHAC0BonusLeft;            // 214  85
    LONG m_nDamageBonusRight;          // 218  86
    LONG m_nDamageBonusLeft;           // 222  87
    LONG m_nSaveCheckValue;            // 226  88
    LONG m_anExtraFlagWords[15];       // 230  words without numbers
    SHORT m_anDamageMods[10];          // 290  set by the damage modifier effect
    // Kept in memory only, like every word here rebuilt on each pass: the
    // marks of the expansion's non-cumulative bonuses applied in the pass
    // (0x1, 0x2, 0x4, 0x8) and the expansion state flags.
    DWORD m_dwNonCumulativeFlags;
    DWORD m_dwExpansionStateFlags;
};

// Resource names in byte order, for the set of immune resources.
struct CDerivedStatsResRefLess {
    bool operator()(const CResRef& a, const CResRef& b) const {
        return memcmp(a.GetData(), b.GetData(), CRESREF_SIZE) < 0;
    }
};

// Two values that effects keep together.
struct CDerivedStatsPair {
    LONG m_nFirst;
    LONG m_nSecond;
};

class CDerivedStats : public CDerivedStatsTemplate {
public:
    // What Clear leaves (every list empty, the block, pairs and spell-level
    // immunities zero, spell-level records at their defaults), and disabled
    // flags 0.
    CDerivedStats();
    ~CDerivedStats();
    CDerivedStats(const CDerivedStats&) = delete;
    CDerivedStats& operator=(const CDerivedStats&) = delete;

    // Zeroes the block, empties every list and set, zeroes the counter and
    // pair arrays and resets the spell-level records. The disabled-button and
    // disabled-spell-type flags are left as they are.
    void Clear();
    // Full assignment from another record: block, lists (separate copies),
    // arrays, sets, spell-level records and disabled flags.
    void Copy(const CDerivedStats& cOther);

    // The block in its marshalled form; the caller frees the buffer with
    // delete[]. The size is always CDERIVEDSTATS_BLOCK_SIZE.
    void Marshal(BYTE** ppData, LONG* pnSize) const;
    // Sets the block from received bytes; lists, sets and arrays are left
    // alone. Anything but a whole block is refused (FALSE, logged) and
    // changes nothing.
    BOOL Unmarshal(const BYTE* pData, DWORD nSize);

    // The statistic of that number, 16-bit fields sign-extended (the three
    // levels zero-extended); 0 for a number outside 1..88.
    LONG GetStat(SHORT nStat) const;
    // Stores a value into the statistic of that number, truncated to its
    // field's width; a number without a field changes nothing.
    void SetStat(SHORT nStat, LONG nValue);
    // The second flag word, which no statistic number reads and effects set
    // bits in (0x800 out of control, 0x1000 hit points hidden, 0x20000
    // deaf): the first of the unnumbered words.
    DWORD GetSecondFlagWord() const { return static_cast<DWORD>(m_anExtraFlagWords[0]); }

    // Starts the record afresh from a creature's base statistics (720 bytes in
    // file layout), its wizard (9) and priest (7) memorisation records (either
    // array, or any entry, may be null) and, with a creature, its class
    // immunities.
    void Reload(CGameSprite* pSprite, const BYTE (&aBaseStats)[CGAMESPRITE_BASESTATS_SIZE],
                CMemorizationLevel* const* ppWizardLevels, CMemorizationLevel* const* ppPriestLevels);
    // Adds a bonus record into this one, then clamps it.
    void AddBonuses(const CDerivedStats& cBonus);
    // Clamps every statistic into its range.
    void Limit();

    // ---- Class parts and levels ----
    // Which level field holds a part of a class: 1, 2 or 3.
    static int GetClassLevelSlot(BYTE nClass, BYTE nPart);
    // The low 8 bits of the part's level field.
    BYTE GetClassLevel(BYTE nClass, BYTE nPart) const;
    void SetClassLevel(BYTE nClass, BYTE nPart, BYTE nLevel);
    BYTE GetAverageLevel(BYTE nClass) const;
    BYTE GetHighestLevel(BYTE nClass) const;
    BYTE GetWarriorLevel(BYTE nClass) const;
    BYTE GetWizardLevel(BYTE nClass) const;
    BYTE GetRogueLevel(BYTE nClass) const;
    BYTE GetPriestLevel(BYTE nClass) const;
    BYTE GetPriestCastingLevel(BYTE nClass) const;
    BYTE GetWizardCastingLevel(BYTE nClass) const;
    // The share of the experience that counts for one part. The rule tables
    // give the threshold of a dual-classed creature's frozen former class.
    DWORD GetClassXP(BYTE nClass, BYTE nPart, BYTE nNewClass, BYTE nOldClass, const CRuleTables& cRules) const;

    CImmunitiesLong m_cImmunitiesProjectile;
    CImmunitiesEffect m_cImmunitiesEffect;
    CImmunitiesAIType m_cImmunitiesAIType;
    LONG m_anImmunitiesSpellLevel[CDERIVEDSTATS_SPELL_LEVEL_COUNT];
    CImmunitiesWeapon m_cImmunitiesWeapon;
    CSelectiveBonusList m_cToHitBonusList;
    CSelectiveBonusList m_cDamageBonusList;
    CItemRestrictionList m_cItemRestrictions;
    CItemTypeRestrictionList m_cItemTypeRestrictions;
    CItemRestrictionList m_cItemRestrictionsWithEffect;
    CItemTypeRestrictionList m_cItemTypeRestrictionsWithEffect;
    CImmunitiesLong m_cImmunitiesProjectile2;
    CImmunitiesEffect m_cImmunitiesEffect2;
    LONG m_anImmunitiesSpellLevel2[CDERIVEDSTATS_SPELL_LEVEL_COUNT];
    CDerivedStatsPair m_aPairs1[CDERIVEDSTATS_PAIR_COUNT];
    CDerivedStatsPair m_aPairs2[CDERIVEDSTATS_PAIR_COUNT];
    CValueList m_acValues[4];
    CItemRestrictionList m_cItemRestrictions3;
    CItemTypeRestrictionList m_cItemTypeRestrictions3;
    // Resources and effect opcodes the creature is immune to.
    std::set<CResRef, CDerivedStatsResRefLess> m_setImmuneResources;
    std::set<LONG> m_setImmuneOpcodes;
    CPairList m_acPairLists[2];
    CIdPairList m_acIdPairLists[4];
    CPersistentEffectList m_cPersistentEffects;
    CColorRanges m_cColorRanges;
    CColorEffects m_cColorEffects;
    CMemorizationLevel m_aWizardLevels[CDERIVEDSTATS_WIZARD_LEVELS];
    CMemorizationLevel m_aPriestLevels[CDERIVEDSTATS_PRIEST_LEVELS];
    LONG m_abDisabledButtons[CDERIVEDSTATS_DISABLED_BUTTONS];
    LONG m_abDisabledSpellTypes[CDERIVEDSTATS_DISABLED_SPELLTYPES];

private:
    void ClearBlock();
    void ClearLists();
    void ResetSpellLevels();
    WORD& LevelField(int nSlot);
    WORD LevelField(int nSlot) const;
};
