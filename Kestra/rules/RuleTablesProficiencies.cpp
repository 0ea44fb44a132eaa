// Weapon proficiency slots by level, the thief skills' race and dexterity
// modifiers, and the backstab multiplier.
#include "WinDebug.h"
#include "base/TkUtil.h"
#include "rules/DerivedStats.h"
#include "rules/RuleTables.h"
#include "rules/RuleTablesLabels.h"
#include "script/AIObjectType.h"

namespace {

// Turns levels, race and dexterity into slots, skill modifiers and a multiplier, with the figures
// taken from rule tables. The overloads that take only a CAIObjectType and stats unpack the class
// and the dual-class pair, then pass them to the overload with class bytes, which holds the rule.
// Slots are the difference between two levels, so the caller supplies the stats from before and
// after the gain. For thief skills, GetThiefSkillBonuses works out signed bonuses and
// GetThiefSkillModifiers adds them to values the caller already holds. The label order below is
// also the order of the skill arrays.
constexpr C2DArrayLabel s_aSkillColumns[CRULETABLES_THIEF_SKILL_COUNT] = {
    C2DArrayLabel("PICK_POCKETS"), C2DArrayLabel("OPEN_LOCKS"), C2DArrayLabel("FIND_TRAPS"), C2DArrayLabel("STEALTH")};
constexpr C2DArrayLabel s_cThief("THIEF");

// The part whose levels earn a class its proficiency slots; 0 for a class
// outside 1..18. Part 2 of the cleric-ranger is its ranger part.
BYTE ProficiencyPart(BYTE nClass) {
    switch (nClass) {
        case CRULETABLES_FIGHTER_MAGE:
        case CRULETABLES_FIGHTER_CLERIC:
        case CRULETABLES_FIGHTER_THIEF:
        case CRULETABLES_FIGHTER_MAGE_THIEF:
        case CRULETABLES_FIGHTER_DRUID:
        case CRULETABLES_FIGHTER_MAGE_CLERIC:
        case CRULETABLES_CLERIC_RANGER:
            return CRULETABLES_FIGHTER;
        case CRULETABLES_MAGE_THIEF:
            return CRULETABLES_THIEF;
        case CRULETABLES_CLERIC_MAGE:
        case CRULETABLES_CLERIC_THIEF:
            return CRULETABLES_CLERIC;
        default:
            // A single class is its own part. The 0 is what GetProficiencySlots tests for before
            // it builds a key.
            return CRuleTables::IsSingleClass(nClass) ? nClass : 0;
    }
}

LONG SlotsBetween(const C2DArray& cProfs, const CString& sKey, DWORD nOldLevel, DWORD nNewLevel) {
    // Only the exact step from 0 to 1 reads FIRST_LEVEL; a step such as 0 to 3 is counted by RATE
    // alone.
    if (nOldLevel == 0 && nNewLevel == 1) return CRuleTables::GetLong(cProfs, "FIRST_LEVEL", sKey);
    // A rate of 0 (or a class without a row, when the default is 0) gives no
    // further slots rather than a division by zero.
    DWORD nRate = static_cast<DWORD>(CRuleTables::GetLong(cProfs, "RATE", sKey));
    if (nRate == 0) return 0;
    // Each level is divided before the subtraction, so slots fall on multiples of the rate. With a
    // rate of 3, going from 5 to 9 gives 3 - 1 = 2 slots, and from 3 to 5 gives none. The signed
    // 64-bit difference lets a drop in level come out negative instead of wrapping round.
    return ClampToLong(static_cast<long long>(nNewLevel / nRate) - (nOldLevel / nRate));
}

}  // namespace

// The pointer carries no length: it leads to CRULETABLES_THIEF_SKILL_COUNT labels that live as
// long as the program.
const C2DArrayLabel* RuleTablesLabels::SkillColumns() { return s_aSkillColumns; }

LONG CRuleTables::GetProficiencySlots(const CAIObjectType& cType, const CDerivedStats& cOld,
                                      const CDerivedStats& cNew) const {
    BYTE nNewClass = 0;
    BYTE nOldClass = 0;
    cType.GetDualClasses(&nNewClass, &nOldClass);
    return GetProficiencySlots(cType.GetClass(), nNewClass, nOldClass, cOld, cNew);
}

LONG CRuleTables::GetProficiencySlots(BYTE nClass, BYTE nNewClass, BYTE nOldClass, const CDerivedStats& cOld,
                                      const CDerivedStats& cNew) const {
    BYTE nPart = 0;
    CString sKey;
    // For a dual-classed creature the new class supplies both the table row and the level, so
    // levels of the old class earn nothing here.
    if (nNewClass != nOldClass) {
        nPart = nNewClass;
        sKey = GetClassKey(nNewClass, CRULETABLES_NO_KIT);
    } else {
        nPart = ProficiencyPart(nClass);
        if (nPart == 0) {
            PlatformLog("Rules: class %u is none of the known classes; it gains no proficiency slots",
                        static_cast<unsigned>(nClass));
            return 0;
        }
        // The row belongs to the whole class while the level belongs to the part: a fighter-mage
        // is read in its own row at its fighter level.
        sKey = GetClassKey(nClass, CRULETABLES_NO_KIT);
    }
    return SlotsBetween(m_tProfs, sKey, cOld.GetClassLevel(nClass, nPart), cNew.GetClassLevel(nClass, nPart));
}

LONG CRuleTables::GetProficiencySlotsForClass(BYTE nClass, DWORD nOldLevel, DWORD nNewLevel) const {
    // No part is chosen and no dual class is considered here; the caller decides whose levels to
    // pass.
    return SlotsBetween(m_tProfs, GetClassKey(nClass, CRULETABLES_NO_KIT), nOldLevel, nNewLevel);
}

void CRuleTables::GetBaseThiefSkills(const CAIObjectType& /*cType*/, const CDerivedStats& /*cStats*/,
                                     BYTE (&aSkills)[CRULETABLES_THIEF_SKILL_COUNT]) {
    for (BYTE& nSkill : aSkills) nSkill = 0;
}

void CRuleTables::GetThiefSkillBonuses(const CAIObjectType& cType, const CDerivedStats& cStats,
                                       LONG (&aBonuses)[CRULETABLES_THIEF_SKILL_COUNT]) const {
    // Each table's row once, then the skills' columns in it.
    const int nRaceRow = m_tSKillRac.FindRow(GetRaceKeyLabel(cType.m_nRace));
    const int nDexRow = m_tSkillDex.FindRow(static_cast<LONG>(cStats.m_nDEX));
    for (int i = 0; i < CRULETABLES_THIEF_SKILL_COUNT; i++) {
        const int xRace = m_tSKillRac.FindColumn(s_aSkillColumns[i]);
        const int xDex = m_tSkillDex.FindColumn(s_aSkillColumns[i]);
        // If a column is missing, the row is passed as -1 too, so GetLongAt never gets a valid row
        // with an invalid column. A race cell of -5 and a dexterity cell of 10 give 5.
        aBonuses[i] = ClampToLong(static_cast<long long>(m_tSKillRac.GetLongAt(xRace, xRace >= 0 ? nRaceRow : -1)) +
                                  m_tSkillDex.GetLongAt(xDex, xDex >= 0 ? nDexRow : -1));
    }
}

void CRuleTables::GetThiefSkillModifiers(const CAIObjectType& cType, const CDerivedStats& cStats,
                                         WORD (&aSkills)[CRULETABLES_THIEF_SKILL_COUNT]) const {
    LONG aBonuses[CRULETABLES_THIEF_SKILL_COUNT];
    GetThiefSkillBonuses(cType, cStats, aBonuses);
    for (int i = 0; i < CRULETABLES_THIEF_SKILL_COUNT; i++) {
        long long nSum = static_cast<long long>(aSkills[i]) + aBonuses[i];
        // The result is stored unsigned, so a negative sum has to be held at 0 first: 10 with a
        // bonus of -15 would otherwise become 65531.
        if (nSum < 0) nSum = 0;
        aSkills[i] = static_cast<WORD>(nSum & 0xFFFF);
    }
}

LONG CRuleTables::GetBackstabMultiplier(const CAIObjectType& cType, const CDerivedStats& cStats) const {
    BYTE nNewClass = 0;
    BYTE nOldClass = 0;
    cType.GetDualClasses(&nNewClass, &nOldClass);
    return GetBackstabMultiplier(cType.GetClass(), nNewClass, nOldClass, cStats);
}

LONG CRuleTables::GetBackstabMultiplier(BYTE nClass, BYTE nNewClass, BYTE nOldClass,
                                        const CDerivedStats& cStats) const {
    // Without an active thief part the result is 0 and the table is not read. Otherwise the THIEF
    // row is used for multi-class thieves as well, and only the thief level picks the column.
    if (!CAIObjectType::HasActiveClass(nClass, nNewClass, nOldClass, &cStats, CRULETABLES_THIEF)) return 0;
    return GetLong(m_tBackstab, NumberText(cStats.GetClassLevel(nClass, CRULETABLES_THIEF)), s_cThief);
}
