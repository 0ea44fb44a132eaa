// The rule table set: every numeric rule of the game (saving throws, to-hit
// bases, hit dice, spell slots, experience levels, ability modifiers, start
// areas, summoning lists and more) as text tables of named rows and columns,
// and three identifier lists. The game object builds one set, first of all
// its members, and every table is loaded then, in a fixed order; afterwards
// the set is only read, from the update and main threads, without a lock.
//
// A table that is missing stays empty: every cell read from it is its empty
// default value, and every number read from a cell that holds none is 0.
// Lookups format numeric keys as decimal text and upper-case every key.
#pragma once

#include <memory>

#include "AfxList.h"
#include "AfxString.h"
#include "WinTypes.h"
#include "game/TimerWorld.h"
#include "res/types/Tk2DArray.h"
#include "script/AIIdList.h"

class CAIObjectType;
class CDerivedStats;
class CGameSprite;
class CItem;

// Game ticks in eight and in four game hours: resting, inns and travel count
// in them.
constexpr DWORD CRULETABLES_TIME_EIGHT_HOURS =
    8 * CTimerWorld::TIMESCALE_MSEC_PER_SEC * CTimerWorld::TIMESCALE_SEC_PER_MIN * CTimerWorld::TIMESCALE_MIN_PER_HOUR;
constexpr DWORD CRULETABLES_TIME_FOUR_HOURS =
    4 * CTimerWorld::TIMESCALE_MSEC_PER_SEC * CTimerWorld::TIMESCALE_SEC_PER_MIN * CTimerWorld::TIMESCALE_MIN_PER_HOUR;

// Class numbers: single classes, then the multi-classes made of them.
#define CRULETABLES_MAGE 1
#define CRULETABLES_FIGHTER 2
#define CRULETABLES_CLERIC 3
#define CRULETABLES_THIEF 4
#define CRULETABLES_BARD 5
#define CRULETABLES_PALADIN 6
#define CRULETABLES_FIGHTER_MAGE 7
#define CRULETABLES_FIGHTER_CLERIC 8
#define CRULETABLES_FIGHTER_THIEF 9
#define CRULETABLES_FIGHTER_MAGE_THIEF 10
#define CRULETABLES_DRUID 11
#define CRULETABLES_RANGER 12
#define CRULETABLES_MAGE_THIEF 13
#define CRULETABLES_CLERIC_MAGE 14
#define CRULETABLES_CLERIC_THIEF 15
#define CRULETABLES_FIGHTER_DRUID 16
#define CRULETABLES_FIGHTER_MAGE_CLERIC 17
#define CRULETABLES_CLERIC_RANGER 18
#define CRULETABLES_CLASS_COUNT 18
#define CRULETABLES_MAX_CLASS_PARTS 3

// The kit word of a class without specialisation: its plain class key.
#define CRULETABLES_NO_KIT 0x4000

// The thief skills, always in this order.
#define CRULETABLES_PICK_POCKETS 0
#define CRULETABLES_OPEN_LOCKS 1
#define CRULETABLES_FIND_TRAPS 2
#define CRULETABLES_STEALTH 3
#define CRULETABLES_THIEF_SKILL_COUNT 4

// The saving throws, always in this order: "DEATH", "WANDS", "POLY",
// "BREATH", "SPELL".
#define CRULETABLES_SAVE_COUNT 5

// The abilities of the requirement tables, in their column order: strength,
// dexterity, constitution, intelligence, wisdom, charisma.
#define CRULETABLES_ABILITY_COUNT 6

// Weapon kinds that proficiencies are put into, 0 to 14.
#define CRULETABLES_WEAPON_KIND_COUNT 15

// The text of a failed tracking attempt: the ranger finds no trail.
#define CRULETABLES_TRACKING_NOTHING 19534

// The most dice one roll counts: a table asking for more is a faulty table,
// and rolling billions of dice would stall the game.
#define CRULETABLES_MAX_DICE 1000

// Sound kinds of a character's sound set, 0 to 40.
#define CRULETABLES_SOUND_KIND_COUNT 41

// How many tables and identifier lists the set loads.
#define CRULETABLES_TABLE_COUNT 109
#define CRULETABLES_LIST_COUNT 3

// A reverb environment for the listener: the environment's id, then its
// volume, decay time in seconds and damping.
struct CRuleTablesReverbPreset {
    LONG m_nEnvironment;
    float m_fVolume;
    float m_fDecayTime;
    float m_fDamping;
};

// String references, as the chapter texts hand them out.
class CRuleTablesStrRefList : public CListCore<LONG, LONG> {
public:
    CRuleTablesStrRefList() : CListCore(10) {}
};

class CRuleTables {
public:
    // Loads every table and list, in the fixed order.
    CRuleTables();
    ~CRuleTables();
    CRuleTables(const CRuleTables&) = delete;
    CRuleTables& operator=(const CRuleTables&) = delete;

    // ---- Class, race and alignment keys ----
    // The row or column key of a class: the kit's key for a kit of classes
    // 1, 2, 6 and 12, else the class's own; "" outside 1..18.
    static LPCSTR GetClassKey(BYTE nClass, WORD nKit);
    // The same key as a label worked out beforehand, for lookups.
    static const C2DArrayLabel& GetClassKeyLabel(BYTE nClass, WORD nKit);
    // "" outside 1..6.
    static LPCSTR GetRaceKey(BYTE nRace);
    static const C2DArrayLabel& GetRaceKeyLabel(BYTE nRace);
    // One of the nine alignments; a code outside them is logged and gives "".
    static LPCSTR GetAlignmentKey(BYTE nAlignment);
    // The parts of a class in the order the lookups visit them (a single
    // class is its own part); the count, 0 outside 1..18.
    static int GetClassParts(BYTE nClass, BYTE (&aParts)[CRULETABLES_MAX_CLASS_PARTS]);
    static BOOL IsSingleClass(BYTE nClass);
    static BOOL HasWarriorPart(BYTE nClass);

    // ---- Cells ----
    // A cell scanned as a decimal number: leading blanks, a sign, digits up
    // to the first other character; 0 when it holds no number.
    static LONG GetLong(const C2DArray& cTable, LPCSTR szColumn, LPCSTR szRow);
    static LONG ScanLong(const CString& sCell);
    // The cell of column x and row y scanned the same way; the table's
    // default value when the cell is outside the table.
    static LONG GetLongAt(const C2DArray& cTable, int x, int y) { return cTable.GetLongAt(x, y); }
    // A cell scanned as a decimal fraction ("0.25", "-1.5e2"); 0 when it
    // holds none.
    static float ScanFloat(const CString& sCell);
    static float GetFloatAt(const C2DArray& cTable, int x, int y);
    // A number as the decimal text that keys tables, kept in the value
    // itself so that a lookup by number allocates nothing.
    // The text is written when it is first asked for: a lookup by number
    // needs none.
    class CNumberText {
    public:
        explicit CNumberText(LONG nNumber) : m_nNumber(nNumber), m_sz{} {}
        operator LPCSTR() const;
        LONG GetNumber() const { return m_nNumber; }

    private:
        LONG m_nNumber;
        mutable char m_sz[12];
    };
    static CNumberText NumberText(LONG nNumber) { return CNumberText(nNumber); }
    // The same lookups with a key that is a number: found by number.
    static LONG GetLong(const C2DArray& cTable, const CNumberText& cColumn, LPCSTR szRow);
    static LONG GetLong(const C2DArray& cTable, LPCSTR szColumn, const CNumberText& cRow);
    static LONG GetLong(const C2DArray& cTable, const CNumberText& cColumn, const CNumberText& cRow);
    // The same lookups with keys worked out beforehand.
    static LONG GetLong(const C2DArray& cTable, const C2DArrayLabel& cColumn, const C2DArrayLabel& cRow);
    static LONG GetLong(const C2DArray& cTable, const CNumberText& cColumn, const C2DArrayLabel& cRow);
    static LONG GetLong(const C2DArray& cTable, const C2DArrayLabel& cColumn, const CNumberText& cRow);

    // ---- Experience and levels ----
    // The experience a level needs: the "XPLevel" cell of (level, key).
    LONG GetXPForLevelByKey(const CString& sKey, BYTE nLevel) const;
    // The same for single classes 1..6, 11 and 12; 0 (logged) for any other.
    LONG GetXPForLevel(BYTE nClass, BYTE nLevel) const;
    // The highest level the "XPLevel" table has a column for (at most 255);
    // no level is ever raised past it.
    BYTE GetLastXPLevel() const;
    // Raises one part's level as far as its share of the experience reaches;
    // levels never go down.
    void SetClassLevelFromXP(BYTE nClass, BYTE nPart, BYTE nNewClass, BYTE nOldClass, CDerivedStats& cStats) const;
    // Raises every part that counts: only the new class of a dual-classed
    // creature. A class outside 1..18 is logged and changes nothing.
    void ComputeLevelsFromXP(const CAIObjectType& cType, CDerivedStats& cStats) const;
    void ComputeLevelsFromXP(BYTE nClass, BYTE nNewClass, BYTE nOldClass, CDerivedStats& cStats) const;

    // Lookups that walk a creature's class parts take its specifier and
    // statistics; the same lookups with the class, its new class and its
    // former class given (equal when it is not dual-classed) serve callers
    // that know them. A class outside 1..18 from a creature's data is logged
    // and counts no part.

    // ---- Proficiency slots, thief skills and backstab ----
    // The proficiency slots gained from the old record's level to the new
    // one's, counted in the class's counting part.
    LONG GetProficiencySlots(const CAIObjectType& cType, const CDerivedStats& cOld, const CDerivedStats& cNew) const;
    LONG GetProficiencySlots(BYTE nClass, BYTE nNewClass, BYTE nOldClass, const CDerivedStats& cOld,
                             const CDerivedStats& cNew) const;
    // The same for a class and two levels given directly: "FIRST_LEVEL" from
    // level 0 to 1, else one slot per "RATE" levels; a rate of 0 gives none.
    LONG GetProficiencySlotsForClass(BYTE nClass, DWORD nOldLevel, DWORD nNewLevel) const;
    // Every base skill is 0.
    static void GetBaseThiefSkills(const CAIObjectType& cType, const CDerivedStats& cStats,
                                   BYTE (&aSkills)[CRULETABLES_THIEF_SKILL_COUNT]);
    // The race plus dexterity modifier of each skill.
    void GetThiefSkillBonuses(const CAIObjectType& cType, const CDerivedStats& cStats,
                              LONG (&aBonuses)[CRULETABLES_THIEF_SKILL_COUNT]) const;
    // Adds those modifiers to four skill values: never below 0, no cap.
    void GetThiefSkillModifiers(const CAIObjectType& cType, const CDerivedStats& cStats,
                                WORD (&aSkills)[CRULETABLES_THIEF_SKILL_COUNT]) const;
    // 0 for a creature that does not count as a thief.
    LONG GetBackstabMultiplier(const CAIObjectType& cType, const CDerivedStats& cStats) const;
    LONG GetBackstabMultiplier(BYTE nClass, BYTE nNewClass, BYTE nOldClass, const CDerivedStats& cStats) const;

    // ---- Saving throws and to-hit base ----
    // Save names: "DEATH", "WANDS", "POLY", "BREATH", "SPELL".
    LONG GetClassSavingThrow(BYTE nClass, BYTE nPart, const CDerivedStats& cStats, const CString& sSave) const;
    LONG GetClassSavingThrow(BYTE nClass, BYTE nPart, const CDerivedStats& cStats, const C2DArrayLabel& cSave) const;
    // The best (lowest) save over the parts that count, less the racial
    // constitution bonus, held to -20..20.
    LONG GetSavingThrows(const CAIObjectType& cType, const CDerivedStats& cStats, BYTE nCON,
                         const CString& sSave) const;
    LONG GetSavingThrows(BYTE nClass, BYTE nNewClass, BYTE nOldClass, BYTE nRace, const CDerivedStats& cStats,
                         BYTE nCON, const CString& sSave) const;
    // The same with the save's name as a label: each of the tables the save
    // reads is searched for it without working it out again.
    LONG GetSavingThrows(BYTE nClass, BYTE nNewClass, BYTE nOldClass, BYTE nRace, const CDerivedStats& cStats,
                         BYTE nCON, const C2DArrayLabel& cSave) const;
    // All five, in the order of CRULETABLES_SAVE_COUNT, each as the lookup
    // by its name gives it. A rebuild wants the five: the parts that count,
    // their levels and their tables' columns are found once for them.
    void GetSavingThrows(const CAIObjectType& cType, const CDerivedStats& cStats, BYTE nCON,
                         LONG (&anSaves)[CRULETABLES_SAVE_COUNT]) const;
    void GetSavingThrows(BYTE nClass, BYTE nNewClass, BYTE nOldClass, BYTE nRace, const CDerivedStats& cStats,
                         BYTE nCON, LONG (&anSaves)[CRULETABLES_SAVE_COUNT]) const;
    LONG GetClassTHAC0(BYTE nClass, BYTE nPart, const CDerivedStats& cStats) const;
    // The best (lowest) to-hit base over the parts that count; not clamped.
    LONG GetTHAC0(const CAIObjectType& cType, const CDerivedStats& cStats) const;
    LONG GetTHAC0(BYTE nClass, BYTE nNewClass, BYTE nOldClass, const CDerivedStats& cStats) const;

    // ---- Hit points, dice and starting gold ----
    // One level's hit points: the maximum at level 1 or less; above, each
    // die the better of two rolls and at least the minimum roll. The
    // modifier counts only for a level without dice; a die of 0 sides rolls 0.
    static LONG RollDice(LONG nSides, LONG nDice, LONG nLevel, LONG nMinRoll, LONG nModifier);
    // The hit points of levels nFrom + 1 to nTo of a hit-dice table, each
    // level divided by the divisor and worth at least 1; the game's
    // "Maximum HP" option gives every die its maximum.
    LONG GetHitPointsForLevels(const C2DArray& cTable, BYTE nFrom, BYTE nTo, LONG nMinRoll, LONG nDivisor) const;
    // What one part gains from its level in the old record to the new one.
    LONG GetClassHitPoints(BYTE nClass, BYTE nPart, const CDerivedStats& cOld, const CDerivedStats& cNew, LONG nMinRoll,
                           LONG nDivisor) const;
    // The hit points per level and the minimum roll of a constitution.
    void GetConHPBonus(BYTE nClass, BYTE nCON, LONG& nBonus, LONG& nMinRoll) const;
    // The constitution hit points of all the creature's levels.
    LONG GetConHPBonusTotal(const CAIObjectType& cType, const CDerivedStats& cStats, BYTE nCON) const;
    LONG GetConHPBonusTotal(BYTE nClass, BYTE nNewClass, BYTE nOldClass, const CDerivedStats& cStats, BYTE nCON) const;
    // The rolled hit points gained from the old record to the new one,
    // without the constitution bonus.
    LONG GetHitPointsGained(const CAIObjectType& cType, const CDerivedStats& cOld, const CDerivedStats& cNew,
                            BYTE nCON) const;
    LONG GetHitPointsGained(BYTE nClass, BYTE nNewClass, BYTE nOldClass, const CDerivedStats& cOld,
                            const CDerivedStats& cNew, BYTE nCON) const;
    // The sum over the dice of a roll of 1..sides (0 for a die of 0 sides)
    // plus the modifier, times the multiplier.
    static LONG RollGoldDice(LONG nSides, LONG nDice, LONG nModifier, LONG nMultiplier);
    // A new character's gold: its class's dice, and a bonus for each
    // average level above the first.
    LONG GetStartingGold(const CGameSprite& cSprite) const;
    LONG GetStartingGold(BYTE nClass, BYTE nNewClass, const CDerivedStats& cStats) const;

    // ---- Spell slots, counts and names ----
    // The base priest slots of a spell level; the wisdom bonus slots come
    // back in nWisdomBonus for the caller to add.
    LONG GetMaxMemorizedPriestSpells(const CAIObjectType& cType, const CDerivedStats& cStats, LONG nSpellLevel,
                                     LONG& nWisdomBonus) const;
    LONG GetMaxMemorizedPriestSpells(BYTE nClass, BYTE nNewClass, BYTE nOldClass, const CDerivedStats& cStats,
                                     LONG nSpellLevel, LONG& nWisdomBonus) const;
    // The mage slots of a spell level, with a specialist's extra slot. A
    // spell level below 1 is logged and has none.
    LONG GetMaxMemorizedMageSpells(const CAIObjectType& cType, const CDerivedStats& cStats, WORD nKit,
                                   LONG nSpellLevel) const;
    LONG GetMaxMemorizedMageSpells(BYTE nClass, BYTE nNewClass, BYTE nOldClass, const CDerivedStats& cStats, WORD nKit,
                                   LONG nSpellLevel) const;
    // How many spells a spell level has; 0 (logged) below level 1.
    LONG GetPriestSpellCount(LONG nSpellLevel) const;
    LONG GetMageSpellCount(LONG nSpellLevel) const;
    // The standard spells' names: level 3, index 0 is "SPPR301" and
    // "SPWI301". A spell level below 1 is logged and gives the empty name.
    static CResRef GetPriestSpellResRef(LONG nSpellLevel, LONG nIndex);
    static CResRef GetMageSpellResRef(LONG nSpellLevel, LONG nIndex);

    // ---- Start points and chapter texts ----
    // Where a new game starts: the expansion's rows when the game object's
    // expansion-start byte is 1.
    void GetStartArea(CResRef& cArea, POINT& ptStart) const;
    // Where party slot 0..5 stands at the start; a slot outside them is
    // logged and gives (0, 0).
    POINT GetStartPoint(LONG nSlot) const;
    // The title and text string references of a chapter (255: the current
    // one) from the named chapter table.
    std::unique_ptr<CRuleTablesStrRefList> GetChapterText(const CResRef& cTable, BYTE nChapter) const;

    // ---- Class, race, alignment and gender texts ----
    // Each sets the tokens "MAGESCHOOL" (the kit's school) and "FIGHTERTYPE"
    // (by bits 0x200 and 0x400 of nFlags) and fetches the class's text. A
    // class outside 1..18 is logged and has the empty text.
    static void GetClassName(BYTE nClass, WORD nKit, DWORD nFlags, CString& sText);
    static void GetClassDescription(BYTE nClass, WORD nKit, DWORD nFlags, CString& sText);
    static void GetClassLabel(BYTE nClass, WORD nKit, CString& sText);
    // Codes outside their tables have the empty text; alignments and genders
    // from data are logged.
    static void GetRaceName(BYTE nRace, CString& sText);
    static void GetAlignmentName(BYTE nAlignment, CString& sText);
    static void GetGenderName(BYTE nGender, CString& sText);
    // The school number of a kit, 1 to 9; 0 for a kit that is no school.
    static BYTE GetMageSchool(WORD nKit);
    // Whether a caster of the kit works in its own school: a specialist's
    // kit and an effect of that school. A caster of no school has none, so
    // effects of no school are not his own.
    static BOOL CastsInOwnSchool(WORD nKit, BYTE nSchool);

    // ---- Description and tooltip texts ----
    // A script without both texts of its own takes the "CUSTOM" row's; the
    // token "script" names the script.
    void GetScriptDescription(const CString& sScript, CString& sTitle, CString& sDescription) const;
    void GetStatDescription(LONG nStat, CString& sText) const;
    void GetMovieDescription(const CString& sMovie, CString& sText) const;
    void GetSpellDescription(const CString& sName, CString& sText) const;
    // The tooltip of ability nAbility (from 0) of an item or spell.
    LONG GetTooltip(const CResRef& cName, LONG nAbility) const;
    LONG GetReputationText(SHORT nReputation) const;

    // ---- Class permissions and requirements ----
    // Whether the class may put proficiency into a weapon kind; a
    // dual-classed creature's new class must allow it too, unless waived.
    LONG IsWeaponAllowed(BYTE nClass, BYTE nNewClass, BYTE nOldClass, BOOL bWaiver, LONG nWeaponKind, WORD nKit) const;
    // The multi-class of two single classes, in either order.
    static BOOL GetMultiClass(BYTE nFirst, BYTE nSecond, BYTE& nClass);
    // The minimum abilities to leave a class (source) and to take one up
    // (target), in the order of CRULETABLES_ABILITY_COUNT.
    void GetDualClassSourceRequirements(BYTE nClass, WORD nKit, LONG (&aMinimums)[CRULETABLES_ABILITY_COUNT]) const;
    void GetDualClassTargetRequirements(BYTE nClass, WORD nKit, LONG (&aMinimums)[CRULETABLES_ABILITY_COUNT]) const;
    static BOOL IsMageSchoolAllowed(WORD nKit, BYTE nRace);
    LONG IsAlignmentAllowed(BYTE nClass, BYTE nAlignment) const;
    static LONG GetQuickWeaponSlotCount(BYTE nClass, BYTE nNewClass, BYTE nOldClass, BOOL bBothClasses);

    // ---- What the creation pop-ups read (RuleTablesCreation.cpp) ----
    // The thief skills a new character starts from: all four 0.
    static void ClearThiefSkills(const CAIObjectType& cType, const CDerivedStats& cStats,
                                 BYTE (&aSkills)[CRULETABLES_THIEF_SKILL_COUNT]);
    // The race plus dexterity modifier of each skill, not limited at 0.
    void GetThiefSkillModifierValues(const CAIObjectType& cType, const CDerivedStats& cStats, LONG& nPickPockets,
                                     LONG& nOpenLocks, LONG& nFindTraps, LONG& nStealth) const;
    // The "CLASWEAP" allowance of a weapon kind for a class (its two parts
    // given when they differ, the flag waiving the second).
    LONG GetWeaponClassAllowance(BYTE nClass, BYTE nFirstPart, BYTE nSecondPart, BOOL bFlag, LONG nWeaponKind,
                                 WORD nKit) const;
    // The most stars one weapon kind may have at the first level ("ProfsMax",
    // "FIRST_LEVEL"); 0, logged, for a class outside 1..18.
    LONG GetFirstLevelProficiencyMaximum(BYTE nClass) const;

    // ---- Skills, lore, reputation and tracking ----
    void GetBardSkill(BYTE nLevel, LONG& nValue) const;
    void GetRangerSkill(BYTE nLevel, LONG& nValue) const;
    // Twice the warrior level of a paladin; 0 for any other class.
    static LONG GetLayOnHandsAmount(const CAIObjectType& cType, const CDerivedStats& cStats);
    BYTE GetStartingReputation(BYTE nAlignment) const;
    // -1 for a class outside 1..18.
    LONG GetXPCap(const CAIObjectType& cType) const;
    LONG GetXPCap(BYTE nClass, BYTE nNewClass) const;
    // The best level times lore rate over the parts that count, at most 200.
    BYTE GetLore(const CAIObjectType& cType, const CDerivedStats& cStats) const;
    BYTE GetLore(BYTE nClass, BYTE nNewClass, BYTE nOldClass, const CDerivedStats& cStats) const;
    LONG GetLoreBonus(BYTE nScoreA, BYTE nScoreB) const;
    void GetIntoxicationInfo(BYTE nCON, LONG& nFirst, LONG& nSecond, LONG& nThird) const;
    LONG GetIntModFirst(const CDerivedStats& cStats) const;
    LONG GetIntModSecond(const CDerivedStats& cStats) const;
    // A ranger's find in an area, by chance: the area's text, or
    // CRULETABLES_TRACKING_NOTHING.
    LONG GetTrackingText(const CAIObjectType& cType, const CDerivedStats& cStats, const CResRef& cArea) const;

    // ---- Store, treasure and sound ----
    BYTE GetDonationPercent(DWORD nValue) const;
    // The price after the reputation and charisma modifiers (percent each).
    void ApplyStorePriceModifiers(BYTE nCHR, SHORT nReputation, DWORD& nPrice) const;
    LONG GetRaiseDeadCost(const CAIObjectType& cType, const CDerivedStats& cStats) const;
    LONG IsItemExcluded(const CItem* pItem) const;
    // A random treasure list's name becomes one of its entries; any other
    // name is left alone.
    void GetRandomTreasure(CString& sName) const;
    // -1 for an empty name, a kind outside 0..40 or a set without a row.
    LONG GetCharacterStringIndex(const CString& sSoundSet, LONG nKind) const;
    // How many sounds of a kind a set has; sSuffix the kind's file suffix.
    LONG GetSoundKindCount(CString& sSuffix, BYTE nKind) const;
    LONG GetSoundChannelValue(LONG nChannel) const;
    float GetChannelReverbVolume(LONG nChannel, LONG nPreset) const;
    // Fills a preset from row nIndex (modulo the rows) of the reverb table
    // and returns the row used; a table without rows gives the preset its
    // default value names.
    LONG GetReverbPreset(CRuleTablesReverbPreset& cPreset, LONG nIndex) const;

    // ---- The tables and lists, in load order ----
    C2DArray m_tRModCHR;
    C2DArray m_tRModRep;
    C2DArray m_tReputati;
    CAIIdList m_lNoDecode;
    C2DArray m_tProfs;
    C2DArray m_tProfsMax;
    C2DArray m_tSKillRac;
    C2DArray m_tSkillDex;
    C2DArray m_tSkillBrd;
    C2DArray m_tSkillRng;
    C2DArray m_tAbRaceRq;
    C2DArray m_tAbRaceAd;
    C2DArray m_tAbClasRq;
    C2DArray m_tAbDCScRq;
    C2DArray m_tAbDCDsRq;
    C2DArray m_tSavePrs;
    C2DArray m_tSaveWar;
    C2DArray m_tSaveWiz;
    C2DArray m_tSaveRog;
    C2DArray m_tSaveCnDH;
    C2DArray m_tSaveCnG;
    C2DArray m_tHPWar;
    C2DArray m_tHPWiz;
    C2DArray m_tHPPrs;
    C2DArray m_tHPRog;
    C2DArray m_tHPCONBon;
    C2DArray m_tStrtGold;
    C2DArray m_tTHAC0;
    C2DArray m_tMxSplPrs;
    C2DArray m_tMxSplPal;
    C2DArray m_tMxSplRan;
    C2DArray m_tMxSplWIS;
    C2DArray m_tMxSplWiz;
    C2DArray m_tMxSplBrd;
    C2DArray m_tBackstab;
    C2DArray m_tXPLevel;
    C2DArray m_tLayHands;
    CAIIdList m_lInstant;
    C2DArray m_tMSummo1;
    C2DArray m_tMSummo2;
    C2DArray m_tMSummo3;
    C2DArray m_tMSummo4;
    C2DArray m_tMSummo5;
    C2DArray m_tMSummo6;
    C2DArray m_tMSummoM;
    C2DArray m_tMSummo7;
    C2DArray m_tASummo1;
    C2DArray m_tASummo2;
    C2DArray m_tASummo3;
    C2DArray m_tSMonste;
    C2DArray m_tDSMonst;
    C2DArray m_tShades;
    C2DArray m_tADead;
    C2DArray m_tADeadL;
    C2DArray m_tGInsect;
    C2DArray m_tCDoom;
    C2DArray m_tCFElemW;
    C2DArray m_tCEElemW;
    C2DArray m_tCEElemM;
    C2DArray m_tCWElemW;
    C2DArray m_tCFElemP;
    C2DArray m_tCEElemP;
    C2DArray m_tSShadow;
    C2DArray m_tIStalke;
    C2DArray m_tSLizard;
    C2DArray m_tSTrolls;
    C2DArray m_tSTRMOD;
    C2DArray m_tSTRMODEX;
    C2DArray m_tINTOXMOD;
    C2DArray m_tFATIGMOD;
    C2DArray m_tEFFTEXT;
    C2DArray m_tSPELLS;
    C2DArray m_tTOOLTIP;
    C2DArray m_tSTARTARE;
    C2DArray m_tSTARTPOS;
    C2DArray m_tSPRKLCLR;
    C2DArray m_tYEARS;
    C2DArray m_tMONTHS;
    C2DArray m_tDEXMOD;
    C2DArray m_tPDIALOG;
    C2DArray m_tCHARSND;
    C2DArray m_tRndtres;
    C2DArray m_tINTMOD;
    C2DArray m_tDONARUMR;
    C2DArray m_tCLASWEAP;
    C2DArray m_tAREALINK;
    C2DArray m_tCACHVALD;
    C2DArray m_tScrpDesc;
    C2DArray m_tStatDesc;
    C2DArray m_tMastArea;
    C2DArray m_tMoviDesc;
    C2DArray m_tSpelDesc;
    C2DArray m_tAlignmnt;
    C2DArray m_tREPMODST;
    C2DArray m_tRepstart;
    C2DArray m_tXpcap;
    C2DArray m_tWeaponProficiency;
    C2DArray m_tWSPATCK;
    C2DArray m_tLore;
    C2DArray m_tLoreBon;
    C2DArray m_tCHRMODST;
    C2DArray m_tRaisDead;
    C2DArray m_tHAPPY;
    C2DArray m_tRepTxt;
    C2DArray m_tIntoxCON;
    C2DArray m_tCSOUND;
    C2DArray m_tItemexcl;
    C2DArray m_tSNDCHANN;
    C2DArray m_tREVERB;
    CAIIdList m_lEAXENVIR;
    C2DArray m_tCHARSTR;
    C2DArray m_tTRACKING;

private:
    // The parts whose values a creature's lookup weighs: the new class alone
    // for a dual-classed creature whose former class does not count yet,
    // else every part of the class. The count; 0 (logged) outside 1..18.
    static int GetCountingParts(BYTE nClass, BYTE nNewClass, BYTE nOldClass, const CDerivedStats& cStats,
                                BYTE (&aParts)[CRULETABLES_MAX_CLASS_PARTS], const char* szLookup);
};
