// Spell slots by caster level and wisdom, spells per spell level, and the
// names of the standard spells.
#include <cstdio>

#include "WinDebug.h"
#include "base/TkUtil.h"
#include "rules/DerivedStats.h"
#include "rules/RuleTables.h"
#include "script/AIObjectType.h"

namespace {

// Spell levels come from spells and memorisation records as well as from
// the code's own loops, so one below 1 is refused rather than taken for an
// internal fault.
BOOL IsSpellLevel(LONG nSpellLevel, const char* szLookup) {
    if (nSpellLevel > 0) return TRUE;
    PlatformLog("Rules: spell level %d has no %s", static_cast<int>(nSpellLevel), szLookup);
    return FALSE;
}

CResRef StandardSpell(const char* szPrefix, LONG nSpellLevel, LONG nIndex) {
    // A refused level gives a default CResRef, so no name is ever built from a level of 0 or
    // below.
    if (!IsSpellLevel(nSpellLevel, "standard spells")) return CResRef();
    char szName[48];
    // nIndex counts from 0 and the number in the name from 1, padded to two digits: SPWI with
    // level 3 and index 3 gives SPWI304. Widening nIndex keeps the added 1 from overflowing.
    snprintf(szName, sizeof(szName), "%s%d%02lld", szPrefix, static_cast<int>(nSpellLevel),
             static_cast<long long>(nIndex) + 1);
    return CResRef(szName);
}

}  // namespace

LONG CRuleTables::GetMaxMemorizedPriestSpells(const CAIObjectType& cType, const CDerivedStats& cStats, LONG nSpellLevel,
                                              LONG& nWisdomBonus) const {
    BYTE nNewClass = 0;
    BYTE nOldClass = 0;
    cType.GetDualClasses(&nNewClass, &nOldClass);
    return GetMaxMemorizedPriestSpells(cType.GetClass(), nNewClass, nOldClass, cStats, nSpellLevel, nWisdomBonus);
}

// A later source of slots replaces an earlier one only when it alone exceeds
// the earlier total with its wisdom bonus; paladin and ranger slots carry no
// wisdom bonus.
LONG CRuleTables::GetMaxMemorizedPriestSpells(BYTE nClass, BYTE nNewClass, BYTE nOldClass, const CDerivedStats& cStats,
                                              LONG nSpellLevel, LONG& nWisdomBonus) const {
    const CNumberText sSpellLevel = NumberText(nSpellLevel);
    LONG nBase = 0;
    LONG nBonus = 0;
    auto counts = [&](BYTE nTest) {
        return CAIObjectType::HasActiveClass(nClass, nNewClass, nOldClass, &cStats, nTest);
    };
    // The comparison is strict, so on a tie the earlier source stays. The sum is widened so that
    // base and bonus cannot overflow together.
    auto exceeds = [&](LONG n) { return static_cast<long long>(n) > static_cast<long long>(nBase) + nBonus; };

    if (counts(CRULETABLES_CLERIC) || counts(CRULETABLES_DRUID)) {
        LONG n = GetLong(m_tMxSplPrs, sSpellLevel, NumberText(cStats.GetPriestLevel(nClass)));
        // Base and bonus are still 0 here, so only a count above 0 gets through. Wisdom therefore
        // adds to slots the class already has and never opens a spell level by itself.
        if (exceeds(n)) {
            nBase = n;
            nBonus = n > 0 ? GetLong(m_tMxSplWIS, sSpellLevel, NumberText(cStats.m_nWIS)) : 0;
        }
    }
    const CNumberText sWarriorLevel = NumberText(cStats.GetWarriorLevel(nClass));
    if (counts(CRULETABLES_PALADIN)) {
        LONG n = GetLong(m_tMxSplPal, sSpellLevel, sWarriorLevel);
        if (exceeds(n)) {
            nBase = n;
            // The bonus belonged to the priest slots just replaced; if it were kept, it would be
            // counted on top of the paladin slots.
            nBonus = 0;
        }
    }
    if (counts(CRULETABLES_RANGER)) {
        LONG n = GetLong(m_tMxSplRan, sSpellLevel, sWarriorLevel);
        // Cleric slots of 3 with a bonus of 2 make 5, so 4 ranger slots change nothing, while 6
        // would replace both and leave a bonus of 0.
        if (exceeds(n)) {
            nBase = n;
            nBonus = 0;
        }
    }
    // The bonus is handed back apart from the base: the return value does not contain it, and the
    // full number of slots is the sum of the two. Since nWisdomBonus is set here on every path,
    // the caller need not clear it.
    nWisdomBonus = nBonus;
    return nBase;
}

LONG CRuleTables::GetMaxMemorizedMageSpells(const CAIObjectType& cType, const CDerivedStats& cStats, WORD nKit,
                                            LONG nSpellLevel) const {
    BYTE nNewClass = 0;
    BYTE nOldClass = 0;
    cType.GetDualClasses(&nNewClass, &nOldClass);
    return GetMaxMemorizedMageSpells(cType.GetClass(), nNewClass, nOldClass, cStats, nKit, nSpellLevel);
}

LONG CRuleTables::GetMaxMemorizedMageSpells(BYTE nClass, BYTE nNewClass, BYTE nOldClass, const CDerivedStats& cStats,
                                            WORD nKit, LONG nSpellLevel) const {
    // A spell level below 1 is logged and gives 0 slots before any table is read.
    if (!IsSpellLevel(nSpellLevel, "mage slots")) return 0;
    const CNumberText sSpellLevel = NumberText(nSpellLevel);
    LONG nResult = 0;
    if (CAIObjectType::HasActiveClass(nClass, nNewClass, nOldClass, &cStats, CRULETABLES_MAGE)) {
        LONG n = GetLong(m_tMxSplWiz, sSpellLevel, NumberText(cStats.GetWizardLevel(nClass)));
        // A specialist has one slot more at every level it has any.
        if (nKit != CRULETABLES_NO_KIT && n > 0) n = ClampToLong(static_cast<long long>(n) + 1);
        if (n > nResult) nResult = n;
    }
    if (CAIObjectType::HasActiveClass(nClass, nNewClass, nOldClass, &cStats, CRULETABLES_BARD)) {
        LONG n = GetLong(m_tMxSplBrd, sSpellLevel, NumberText(cStats.GetRogueLevel(nClass)));
        // Mage and bard slots are compared, not added. The bard count is read at the rogue level
        // and gets no extra slot for a kit.
        if (n > nResult) nResult = n;
    }
    return nResult;
}

LONG CRuleTables::GetPriestSpellCount(LONG nSpellLevel) const {
    // The count is 0 for a refused level, so a loop that runs up to it does nothing.
    if (!IsSpellLevel(nSpellLevel, "priest spells")) return 0;
    return GetLong(m_tSPELLS, NumberText(nSpellLevel), "PRIEST");
}

LONG CRuleTables::GetMageSpellCount(LONG nSpellLevel) const {
    if (!IsSpellLevel(nSpellLevel, "mage spells")) return 0;
    return GetLong(m_tSPELLS, NumberText(nSpellLevel), "MAGE");
}

CResRef CRuleTables::GetPriestSpellResRef(LONG nSpellLevel, LONG nIndex) {
    // The name is built without a table and without regard to GetPriestSpellCount. Level 1 with
    // index 0 gives SPPR101.
    return StandardSpell("SPPR", nSpellLevel, nIndex);
}

CResRef CRuleTables::GetMageSpellResRef(LONG nSpellLevel, LONG nIndex) {
    return StandardSpell("SPWI", nSpellLevel, nIndex);
}
