// The lookups the creation pop-ups make of the rule tables: the thief skills
// a new character starts from, their race and dexterity modifiers as shown
// while they are spent, which weapon kinds a class may put stars into and
// how many stars one kind may have at the first level.
#include "WinDebug.h"
#include "rules/RuleTables.h"

void CRuleTables::ClearThiefSkills(const CAIObjectType& /*cType*/, const CDerivedStats& /*cStats*/,
                                   BYTE (&aSkills)[CRULETABLES_THIEF_SKILL_COUNT]) {
    for (BYTE& n : aSkills) n = 0;
}

void CRuleTables::GetThiefSkillModifierValues(const CAIObjectType& cType, const CDerivedStats& cStats,
                                              LONG& nPickPockets, LONG& nOpenLocks, LONG& nFindTraps,
                                              LONG& nStealth) const {
    LONG aBonuses[CRULETABLES_THIEF_SKILL_COUNT] = {};
    GetThiefSkillBonuses(cType, cStats, aBonuses);
    nPickPockets = aBonuses[CRULETABLES_PICK_POCKETS];
    nOpenLocks = aBonuses[CRULETABLES_OPEN_LOCKS];
    nFindTraps = aBonuses[CRULETABLES_FIND_TRAPS];
    nStealth = aBonuses[CRULETABLES_STEALTH];
}

LONG CRuleTables::GetWeaponClassAllowance(BYTE nClass, BYTE nFirstPart, BYTE nSecondPart, BOOL bFlag,
                                          LONG nWeaponKind, WORD nKit) const {
    return IsWeaponAllowed(nClass, nFirstPart, nSecondPart, bFlag, nWeaponKind, nKit);
}

LONG CRuleTables::GetFirstLevelProficiencyMaximum(BYTE nClass) const {
    LPCSTR szKey = GetClassKey(nClass, CRULETABLES_NO_KIT);
    if (szKey[0] == 0) {
        PlatformLog("Rules: class %u has no proficiency maximum", nClass);
        return 0;
    }
    return GetLong(m_tProfsMax, "FIRST_LEVEL", szKey);
}
