// Class parts and levels: which level field holds which part of a class, the
// levels the rules ask for, and each part's share of the experience.
#include "rules/DerivedStats.h"
#include "rules/RuleTables.h"

namespace {

// Tells the callers below whether exactly two level fields count. Single classes and unknown codes
// both give FALSE, so a caller that must tell those apart asks CRuleTables::IsSingleClass as well.
BOOL IsTwoPartClass(BYTE nClass) {
    switch (nClass) {
        case CRULETABLES_FIGHTER_MAGE:
        case CRULETABLES_FIGHTER_CLERIC:
        case CRULETABLES_FIGHTER_THIEF:
        case CRULETABLES_MAGE_THIEF:
        case CRULETABLES_CLERIC_MAGE:
        case CRULETABLES_CLERIC_THIEF:
        case CRULETABLES_FIGHTER_DRUID:
        case CRULETABLES_CLERIC_RANGER:
            return TRUE;
        default:
            return FALSE;
    }
}

BOOL IsThreePartClass(BYTE nClass) {
    return nClass == CRULETABLES_FIGHTER_MAGE_THIEF || nClass == CRULETABLES_FIGHTER_MAGE_CLERIC;
}

// The part of a class that learns wizard spells; 0 for none.
BYTE WizardPart(BYTE nClass) {
    // A bard falls to the default and gets 0, which is why GetWizardCastingLevel deals with the
    // bard before it asks here.
    switch (nClass) {
        case CRULETABLES_MAGE:
        case CRULETABLES_FIGHTER_MAGE:
        case CRULETABLES_FIGHTER_MAGE_THIEF:
        case CRULETABLES_MAGE_THIEF:
        case CRULETABLES_CLERIC_MAGE:
        case CRULETABLES_FIGHTER_MAGE_CLERIC:
            return CRULETABLES_MAGE;
        default:
            return 0;
    }
}

// The part of a class that prays for priest spells; 0 for none (a paladin's
// and a ranger's casting level is counted apart).
BYTE PriestPart(BYTE nClass) {
    switch (nClass) {
        case CRULETABLES_CLERIC:
        case CRULETABLES_DRUID:
            return nClass;
        case CRULETABLES_FIGHTER_CLERIC:
        case CRULETABLES_CLERIC_MAGE:
        case CRULETABLES_CLERIC_THIEF:
        case CRULETABLES_FIGHTER_MAGE_CLERIC:
        case CRULETABLES_CLERIC_RANGER:
            return CRULETABLES_CLERIC;
        case CRULETABLES_FIGHTER_DRUID:
            return CRULETABLES_DRUID;
        default:
            return 0;
    }
}

// Slots run from 1 to 3 and say which of m_nLevel1, m_nLevel2 and m_nLevel3 holds the level of a
// part. A part that the class does not have gets slot 1 rather than an error. For a
// fighter-mage-thief the mage part gives 2, the thief part 3 and anything else 1. It is constexpr
// so that the table below can be filled from it at build time.
constexpr int LevelSlotOf(BYTE nClass, BYTE nPart) {
    switch (nClass) {
        case CRULETABLES_FIGHTER_MAGE:
        case CRULETABLES_CLERIC_MAGE:
            return nPart == CRULETABLES_MAGE ? 2 : 1;
        case CRULETABLES_FIGHTER_CLERIC:
            return nPart == CRULETABLES_CLERIC ? 2 : 1;
        case CRULETABLES_FIGHTER_THIEF:
        case CRULETABLES_MAGE_THIEF:
        case CRULETABLES_CLERIC_THIEF:
            return nPart == CRULETABLES_THIEF ? 2 : 1;
        case CRULETABLES_FIGHTER_MAGE_THIEF:
            if (nPart == CRULETABLES_MAGE) return 2;
            return nPart == CRULETABLES_THIEF ? 3 : 1;
        case CRULETABLES_FIGHTER_DRUID:
            // The cleric part names the druid part too.
            return nPart == CRULETABLES_DRUID || nPart == CRULETABLES_CLERIC ? 2 : 1;
        case CRULETABLES_FIGHTER_MAGE_CLERIC:
            if (nPart == CRULETABLES_MAGE) return 2;
            return nPart == CRULETABLES_CLERIC ? 3 : 1;
        case CRULETABLES_CLERIC_RANGER:
            // The fighter part names the ranger part too.
            return nPart == CRULETABLES_RANGER || nPart == CRULETABLES_FIGHTER ? 2 : 1;
        // Single classes have one level, so the part does not matter; unknown classes land here
        // too.
        default:
            return 1;
    }
}

// The slots of the classes and parts the rules know, looked up rather than
// worked out: the rules ask for a level many times a rebuild.
constexpr int LEVEL_SLOT_PARTS = CRULETABLES_CLASS_COUNT + 1;

struct SLevelSlots {
    BYTE a[CRULETABLES_CLASS_COUNT + 1][LEVEL_SLOT_PARTS];
    // Before C++20 a constexpr constructor must initialise its members ahead of the body, hence
    // the a{}.
    constexpr SLevelSlots() : a{} {
        for (int c = 0; c <= CRULETABLES_CLASS_COUNT; c++) {
            for (int p = 0; p < LEVEL_SLOT_PARTS; p++) {
                a[c][p] = static_cast<BYTE>(LevelSlotOf(static_cast<BYTE>(c), static_cast<BYTE>(p)));
            }
        }
    }
};

constexpr SLevelSlots s_cLevelSlots;

}  // namespace

// The test keeps both codes inside the table. Codes beyond it are worked out directly: an unknown
// class gives slot 1, and so does an out-of-range part of a known class.
int CDerivedStats::GetClassLevelSlot(BYTE nClass, BYTE nPart) {
    if (nClass <= CRULETABLES_CLASS_COUNT && nPart < LEVEL_SLOT_PARTS) return s_cLevelSlots.a[nClass][nPart];
    return LevelSlotOf(nClass, nPart);
}

// Gives a reference so that SetClassLevel can write through it. Slots other than 2 and 3 mean
// m_nLevel1.
WORD& CDerivedStats::LevelField(int nSlot) { return nSlot == 3 ? m_nLevel3 : nSlot == 2 ? m_nLevel2 : m_nLevel1; }

WORD CDerivedStats::LevelField(int nSlot) const { return nSlot == 3 ? m_nLevel3 : nSlot == 2 ? m_nLevel2 : m_nLevel1; }

// Cuts the WORD to its low byte, which loses nothing once Limit has capped the levels at 50.
BYTE CDerivedStats::GetClassLevel(BYTE nClass, BYTE nPart) const {
    return static_cast<BYTE>(LevelField(GetClassLevelSlot(nClass, nPart)));
}

// Stores the level without clamping it. A part that has no slot of its own resolves to slot 1, so
// naming one writes m_nLevel1.
void CDerivedStats::SetClassLevel(BYTE nClass, BYTE nPart, BYTE nLevel) {
    LevelField(GetClassLevelSlot(nClass, nPart)) = nLevel;
}

// A single class reports its level as it is; the others divide with truncation and then add 1.
// Levels 7 and 4 give 11 / 2 + 1 = 6, and levels 6, 6 and 7 give 19 / 3 + 1 = 7. An unknown class
// gives 0.
BYTE CDerivedStats::GetAverageLevel(BYTE nClass) const {
    if (CRuleTables::IsSingleClass(nClass)) return static_cast<BYTE>(m_nLevel1);
    DWORD nSum = static_cast<DWORD>(m_nLevel1) + m_nLevel2;
    if (IsTwoPartClass(nClass)) return static_cast<BYTE>(nSum / 2 + 1);
    if (IsThreePartClass(nClass)) return static_cast<BYTE>((nSum + m_nLevel3) / 3 + 1);
    return 0;
}

// Level fields the class does not use are left out, so a value left in m_nLevel2 cannot raise a
// single class. An unknown class gives m_nLevel1 here.
BYTE CDerivedStats::GetHighestLevel(BYTE nClass) const {
    WORD nHighest = m_nLevel1;
    if (IsTwoPartClass(nClass) || IsThreePartClass(nClass)) {
        if (m_nLevel2 > nHighest) nHighest = m_nLevel2;
    }
    if (IsThreePartClass(nClass) && m_nLevel3 > nHighest) nHighest = m_nLevel3;
    return static_cast<BYTE>(nHighest);
}

BYTE CDerivedStats::GetWarriorLevel(BYTE nClass) const {
    if (!CRuleTables::HasWarriorPart(nClass)) return 0;
    if (CRuleTables::IsSingleClass(nClass)) return GetClassLevel(nClass, nClass);
    // The cleric-ranger's warrior part is its ranger part.
    return GetClassLevel(nClass, nClass == CRULETABLES_CLERIC_RANGER ? CRULETABLES_RANGER : CRULETABLES_FIGHTER);
}

BYTE CDerivedStats::GetWizardLevel(BYTE nClass) const {
    const BYTE nPart = WizardPart(nClass);
    return nPart != 0 ? GetClassLevel(nClass, nPart) : 0;
}

BYTE CDerivedStats::GetRogueLevel(BYTE nClass) const {
    switch (nClass) {
        case CRULETABLES_THIEF:
        case CRULETABLES_BARD:
            return GetClassLevel(nClass, nClass);
        case CRULETABLES_FIGHTER_THIEF:
        case CRULETABLES_FIGHTER_MAGE_THIEF:
        case CRULETABLES_MAGE_THIEF:
        case CRULETABLES_CLERIC_THIEF:
            return GetClassLevel(nClass, CRULETABLES_THIEF);
        default:
            return 0;
    }
}

BYTE CDerivedStats::GetPriestLevel(BYTE nClass) const {
    const BYTE nPart = PriestPart(nClass);
    return nPart != 0 ? GetClassLevel(nClass, nPart) : 0;
}

// A paladin, a ranger or a class without a priest part gets at least 1, while GetPriestLevel gives
// 0 for all of them.
BYTE CDerivedStats::GetPriestCastingLevel(BYTE nClass) const {
    if (nClass == CRULETABLES_PALADIN || nClass == CRULETABLES_RANGER) {
        BYTE nLevel = GetClassLevel(nClass, nClass);
        return nLevel < 1 ? 1 : nLevel;
    }
    const BYTE nPart = PriestPart(nClass);
    return nPart != 0 ? GetClassLevel(nClass, nPart) : 1;
}

// The bard comes first because WizardPart has no part for it. Other classes without a wizard part
// get 1, not 0.
BYTE CDerivedStats::GetWizardCastingLevel(BYTE nClass) const {
    if (nClass == CRULETABLES_BARD) return GetClassLevel(nClass, CRULETABLES_BARD);
    const BYTE nPart = WizardPart(nClass);
    return nPart != 0 ? GetClassLevel(nClass, nPart) : 1;
}

DWORD CDerivedStats::GetClassXP(BYTE nClass, BYTE nPart, BYTE nNewClass, BYTE nOldClass,
                                const CRuleTables& cRules) const {
    // Three parts share evenly and the remainder is dropped: 100000 gives each part 33333.
    if (IsThreePartClass(nClass)) return m_nXP / 3;
    if (!IsTwoPartClass(nClass)) return m_nXP;
    // A new class equal to the whole class code means that both parts advance together, so each
    // has half, rounded down.
    if (nClass == nNewClass) return m_nXP / 2;
    // From here on the parts advance one after the other, and the new one owns the whole total.
    if (nPart == nNewClass) return m_nXP;
    // The former class stopped where its frozen level's threshold lies.
    return static_cast<DWORD>(cRules.GetXPForLevel(nOldClass, GetClassLevel(nClass, nOldClass)));
}
