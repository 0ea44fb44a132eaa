// What a class may be or use: weapon proficiencies, multi-class pairs,
// dual-class minimums, mage schools by race, alignments and quick weapon
// slots.
#include <initializer_list>

#include "WinDebug.h"
#include "rules/RuleTables.h"

namespace {

// Answers come from two kinds of source. Weapon use, dual-class minimums and alignments are read
// from rule tables through GetLong, with the class key as the row, so they follow the table
// contents. Multi-class pairs, mage schools and quick weapon slots are fixed by lists and switches
// in the code and read no table. A weapon kind is a position in the array below, so reordering its
// names would change which column each kind reads.
const char* const s_aszWeaponKinds[CRULETABLES_WEAPON_KIND_COUNT] = {
    "LARGE_SWORD", "SMALL_SWORD", "BOW",   "SPEAR",  "AXE",  "MISSILE",       "GREAT_SWORD", "DAGGER",
    "HALBERD",     "MACE",        "FLAIL", "HAMMER", "CLUB", "QUARTER_STAFF", "CROSSBOW",
};

// Position i here is also position i in the caller's minimums array, so this order fixes which
// ability each output element belongs to.
const char* const s_aszAbilityMinimums[CRULETABLES_ABILITY_COUNT] = {"MIN_STR", "MIN_DEX", "MIN_CON",
                                                                     "MIN_INT", "MIN_WIS", "MIN_CHR"};

struct SMultiClass {
    BYTE nFirst;
    BYTE nSecond;
    BYTE nClass;
};

// Each pair is listed in one order only, because GetMultiClass tries both.
const SMultiClass s_aMultiClasses[] = {
    {CRULETABLES_MAGE, CRULETABLES_FIGHTER, CRULETABLES_FIGHTER_MAGE},
    {CRULETABLES_MAGE, CRULETABLES_CLERIC, CRULETABLES_CLERIC_MAGE},
    {CRULETABLES_MAGE, CRULETABLES_THIEF, CRULETABLES_MAGE_THIEF},
    {CRULETABLES_FIGHTER, CRULETABLES_CLERIC, CRULETABLES_FIGHTER_CLERIC},
    {CRULETABLES_FIGHTER, CRULETABLES_THIEF, CRULETABLES_FIGHTER_THIEF},
    {CRULETABLES_FIGHTER, CRULETABLES_DRUID, CRULETABLES_FIGHTER_DRUID},
    {CRULETABLES_CLERIC, CRULETABLES_THIEF, CRULETABLES_CLERIC_THIEF},
    {CRULETABLES_CLERIC, CRULETABLES_RANGER, CRULETABLES_CLERIC_RANGER},
};

void ReadMinimums(const C2DArray& cTable, const CString& sKey, LONG (&aMinimums)[CRULETABLES_ABILITY_COUNT]) {
    for (int i = 0; i < CRULETABLES_ABILITY_COUNT; i++) {
        aMinimums[i] = CRuleTables::GetLong(cTable, s_aszAbilityMinimums[i], sKey);
    }
}

BOOL IsKitAmong(WORD nKit, std::initializer_list<WORD> aKits) {
    for (WORD n : aKits) {
        if (n == nKit) return TRUE;
    }
    return FALSE;
}

}  // namespace

LONG CRuleTables::IsWeaponAllowed(BYTE nClass, BYTE nNewClass, BYTE nOldClass, BOOL bWaiver, LONG nWeaponKind,
                                  WORD nKit) const {
    // An unknown kind is logged but does not end the call: the lookup goes on with the column
    // NONE, so the answer still comes from the table.
    CString sColumn = "NONE";
    if (nWeaponKind >= 0 && nWeaponKind < CRULETABLES_WEAPON_KIND_COUNT) {
        sColumn = s_aszWeaponKinds[nWeaponKind];
    } else {
        PlatformLog("Rules: weapon kind %d is none of the %d kinds", static_cast<int>(nWeaponKind),
                    CRULETABLES_WEAPON_KIND_COUNT);
    }
    LONG nAllowed = GetLong(m_tCLASWEAP, sColumn, GetClassKey(nClass, nKit));
    // Equal new and old classes mean there is no dual class, and the cell is returned as it
    // stands. A 0 also ends here, so bWaiver cannot open a weapon that the whole class is refused.
    if (nNewClass == nOldClass || nAllowed == 0) return nAllowed;
    // The class left behind no longer opens a weapon the new class cannot use.
    BOOL bNewClass = GetLong(m_tCLASWEAP, sColumn, GetClassKey(nNewClass, nKit)) != 0;
    // From here the answer is only 0 or 1. If the new class has a 0 cell, the result is 0 without
    // the waiver and 1 with it.
    return bNewClass || bWaiver ? 1 : 0;
}

BOOL CRuleTables::GetMultiClass(BYTE nFirst, BYTE nSecond, BYTE& nClass) {
    for (const SMultiClass& c : s_aMultiClasses) {
        if ((c.nFirst == nFirst && c.nSecond == nSecond) || (c.nFirst == nSecond && c.nSecond == nFirst)) {
            nClass = c.nClass;
            return TRUE;
        }
    }
    // nClass keeps whatever the caller put in it, so it is meaningful only after TRUE.
    return FALSE;
}

void CRuleTables::GetDualClassSourceRequirements(BYTE nClass, WORD nKit,
                                                 LONG (&aMinimums)[CRULETABLES_ABILITY_COUNT]) const {
    ReadMinimums(m_tAbDCScRq, GetClassKey(nClass, nKit), aMinimums);
}

void CRuleTables::GetDualClassTargetRequirements(BYTE nClass, WORD nKit,
                                                 LONG (&aMinimums)[CRULETABLES_ABILITY_COUNT]) const {
    ReadMinimums(m_tAbDCDsRq, GetClassKey(nClass, nKit), aMinimums);
}

BOOL CRuleTables::IsMageSchoolAllowed(WORD nKit, BYTE nRace) {
    switch (nRace) {
        case 1:  // human
            return TRUE;
        case 2:  // elf
            // Kits are compared as whole values, not as bit masks: 0x0300 is refused here although
            // 0x0100 and 0x0200 are both listed.
            return IsKitAmong(nKit, {0, 0x0100, 0x0200, 0x4000});
        case 3:  // half-elf
            return IsKitAmong(nKit, {0, 0x0080, 0x0100, 0x0200, 0x2000, 0x4000});
        case 6:  // gnome
            return IsKitAmong(nKit, {0, 0x0400, 0x4000});
        default:  // dwarves and halflings are no mages at all
            return FALSE;
    }
}

LONG CRuleTables::IsAlignmentAllowed(BYTE nClass, BYTE nAlignment) const {
    // The kit is fixed to none, so all kits of a class share one answer.
    return GetLong(m_tAlignmnt, GetAlignmentKey(nAlignment), GetClassKey(nClass, CRULETABLES_NO_KIT));
}

LONG CRuleTables::GetQuickWeaponSlotCount(BYTE nClass, BYTE nNewClass, BYTE nOldClass, BOOL bBothClasses) {
    // A dual-classed creature counts by its new class until bBothClasses is set. With
    // CRULETABLES_FIGHTER_MAGE, new class fighter and old class mage, the count is 4 at first and
    // 2 once both classes count.
    BYTE nCounting = nNewClass != nOldClass && !bBothClasses ? nNewClass : nClass;
    switch (nCounting) {
        case CRULETABLES_FIGHTER:
            return 4;
        case CRULETABLES_PALADIN:
        case CRULETABLES_RANGER:
            return 3;
        case CRULETABLES_FIGHTER_MAGE_THIEF:
        case CRULETABLES_MAGE_THIEF:
        case CRULETABLES_CLERIC_THIEF:
            return 1;
        default:
            // Class numbers in range that have no case above get 2; a number outside the range
            // gets 4.
            return nCounting >= 1 && nCounting <= CRULETABLES_CLASS_COUNT ? 2 : 4;
    }
}
