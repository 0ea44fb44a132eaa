// Hit points rolled per level and class part, the constitution bonus to hit
// points, and a new character's starting gold.
#include "WinDebug.h"
#include "WinRandom.h"
#include "base/TkUtil.h"
#include "creatures/GameSprite.h"
#include "rules/DerivedStats.h"
#include "rules/RuleTables.h"
#include "rules/RuleTablesContext.h"
#include "script/AIObjectType.h"

namespace {

// Levels past these in the former class of a dual-classed creature add no
// constitution hit points.
constexpr BYTE s_nConCapRogueOrMage = 10;
constexpr BYTE s_nConCapOther = 9;
// A multi-class counts its constitution bonus for at most this many levels
// per part.
constexpr LONG s_nConLevelsPerPart = 9;
// Columns of the constitution table; its rows are the constitution scores.
constexpr C2DArrayLabel s_cWarrior("WARRIOR");
constexpr C2DArrayLabel s_cOther("OTHER");
constexpr C2DArrayLabel s_cMinRoll("MIN_ROLL");

// Bounds only the upper end, which limits how long a faulty table row can keep the roll loops
// busy. Zero passes through unchanged, and RollDice relies on that to recognise a row without
// dice.
LONG BoundDice(LONG nDice, const char* szWhat) {
    if (nDice <= CRULETABLES_MAX_DICE) return nDice;
    PlatformLog("Rules: %s asks for %d dice; %d are rolled", szWhat, static_cast<int>(nDice), CRULETABLES_MAX_DICE);
    return CRULETABLES_MAX_DICE;
}

// One die: 1..sides, or 0 for a die without sides.
LONG RollOne(LONG nSides) { return nSides != 0 ? WinRand() % nSides + 1 : 0; }

// Expects a single class, not a multi-class, and gives null for anything else, so callers must
// test the result. The pointer refers to a member of cRules and lives no longer than it does.
const C2DArray* HitDiceTable(const CRuleTables& cRules, BYTE nPart) {
    switch (nPart) {
        case CRULETABLES_MAGE:
            return &cRules.m_tHPWiz;
        case CRULETABLES_FIGHTER:
        case CRULETABLES_PALADIN:
        case CRULETABLES_RANGER:
            return &cRules.m_tHPWar;
        case CRULETABLES_CLERIC:
        case CRULETABLES_DRUID:
            return &cRules.m_tHPPrs;
        case CRULETABLES_THIEF:
        case CRULETABLES_BARD:
            return &cRules.m_tHPRog;
        default:
            return nullptr;
    }
}

}  // namespace

// At level 1 every die counts its full sides. Above that each die is rolled twice, the better roll
// is kept and then raised to nMinRoll: rolls of 3 and 5 with a minimum of 6 count as 6.
LONG CRuleTables::RollDice(LONG nSides, LONG nDice, LONG nLevel, LONG nMinRoll, LONG nModifier) {
    nDice = BoundDice(nDice, "a hit-dice level");
    long long nHitPoints = 0;
    if (nLevel > 1) {
        for (LONG i = 0; i < nDice; i++) {
            LONG nFirst = RollOne(nSides);
            LONG nSecond = RollOne(nSides);
            LONG nRoll = nFirst > nSecond ? nFirst : nSecond;
            nHitPoints += nRoll < nMinRoll ? nMinRoll : nRoll;
        }
    } else {
        nHitPoints = static_cast<long long>(nSides) * nDice;
    }
    // The modifier counts only on a row without dice, where it is the whole gain; a row with dice
    // ignores it.
    if (nDice == 0) nHitPoints += nModifier;
    return ClampToLong(nHitPoints);
}

// Sums the levels above nFrom up to and including nTo, so 3 to 5 reads rows 4 and 5, and an nTo
// not above nFrom gives 0.
LONG CRuleTables::GetHitPointsForLevels(const C2DArray& cTable, BYTE nFrom, BYTE nTo, LONG nMinRoll,
                                        LONG nDivisor) const {
    if (nDivisor < 1) nDivisor = 1;
    BOOL bMaxHP = RuleTablesContext::IsMaxHP();
    long long nTotal = 0;
    // The counter is an int because a BYTE would wrap at 255 and never pass an nTo of 255.
    for (int nLevel = nFrom + 1; nLevel <= nTo; nLevel++) {
        const CNumberText sLevel = NumberText(nLevel);
        LONG nSides = GetLong(cTable, "SIDES", sLevel);
        LONG nRolls = GetLong(cTable, "ROLLS", sLevel);
        LONG nModifier = GetLong(cTable, "MODIFIER", sLevel);
        LONG nHitPoints = 0;
        // With the option on nothing is random and nMinRoll plays no part.
        if (bMaxHP) {
            nHitPoints = nRolls == 0 ? nModifier : ClampToLong(static_cast<long long>(nSides) * nRolls);
        } else {
            nHitPoints = RollDice(nSides, nRolls, nLevel, nMinRoll, nModifier);
        }
        // Division and the floor of 1 apply to each level, not to the sum: with a divisor of 3,
        // gains of 5 and 2 become 1 and 0, and the 0 is raised to 1.
        nHitPoints /= nDivisor;
        nTotal += nHitPoints < 1 ? 1 : nHitPoints;
    }
    return ClampToLong(nTotal);
}

LONG CRuleTables::GetClassHitPoints(BYTE nClass, BYTE nPart, const CDerivedStats& cOld, const CDerivedStats& cNew,
                                    LONG nMinRoll, LONG nDivisor) const {
    const C2DArray* pTable = HitDiceTable(*this, nPart);
    if (pTable == nullptr) {
        PlatformLog("Rules: part %u of class %u has no hit dice", static_cast<unsigned>(nPart),
                    static_cast<unsigned>(nClass));
        return 0;
    }
    return GetHitPointsForLevels(*pTable, cOld.GetClassLevel(nClass, nPart), cNew.GetClassLevel(nClass, nPart),
                                 nMinRoll, nDivisor);
}

// A class out of range is only logged; the lookup still runs. The minimum roll depends on the
// score alone, not on the class.
void CRuleTables::GetConHPBonus(BYTE nClass, BYTE nCON, LONG& nBonus, LONG& nMinRoll) const {
    if (nClass < 1 || nClass > CRULETABLES_CLASS_COUNT) {
        PlatformLog("Rules: class %u is none of the known classes; its constitution bonus is not a warrior's",
                    static_cast<unsigned>(nClass));
    }
    const CNumberText sCON = NumberText(nCON);
    nBonus = GetLong(m_tHPCONBon, HasWarriorPart(nClass) ? s_cWarrior : s_cOther, sCON);
    nMinRoll = GetLong(m_tHPCONBon, s_cMinRoll, sCON);
}

LONG CRuleTables::GetConHPBonusTotal(const CAIObjectType& cType, const CDerivedStats& cStats, BYTE nCON) const {
    BYTE nNewClass = 0;
    BYTE nOldClass = 0;
    cType.GetDualClasses(&nNewClass, &nOldClass);
    return GetConHPBonusTotal(cType.GetClass(), nNewClass, nOldClass, cStats, nCON);
}

// Works the bonus out afresh from the current levels. A dual-classed creature, whose two classes
// differ, counts its former levels first; any other adds up its parts and takes their share.
LONG CRuleTables::GetConHPBonusTotal(BYTE nClass, BYTE nNewClass, BYTE nOldClass, const CDerivedStats& cStats,
                                     BYTE nCON) const {
    LONG nBonus = 0;
    LONG nMinRoll = 0;
    if (nNewClass != nOldClass) {
        BYTE nCap = nOldClass == CRULETABLES_MAGE || nOldClass == CRULETABLES_THIEF || nOldClass == CRULETABLES_BARD
                        ? s_nConCapRogueOrMage
                        : s_nConCapOther;
        BYTE nFormer = cStats.GetClassLevel(nClass, nOldClass);
        GetConHPBonus(nOldClass, nCON, nBonus, nMinRoll);
        // A former class at its cap uses up all the levels that count, so the new class adds
        // nothing however high it rises.
        if (nFormer >= nCap) return ClampToLong(static_cast<long long>(nCap) * nBonus);
        long long nTotal = static_cast<long long>(nFormer) * nBonus;
        if (CAIObjectType::HasActiveClass(nClass, nNewClass, nOldClass, &cStats, nOldClass)) {
            BYTE nNew = cStats.GetClassLevel(nClass, nNewClass);
            LONG nNewBonus = 0;
            GetConHPBonus(nNewClass, nCON, nNewBonus, nMinRoll);
            // The new class fills only the gap between the former level and the cap, at its own
            // bonus. With a cap of 9, former level 5 at +3 and new level 12 at +2 give 15 + 4 * 2
            // = 23.
            nTotal += static_cast<long long>((nNew < nCap ? nNew : nCap) - nFormer) * nNewBonus;
        }
        return ClampToLong(nTotal);
    }
    BYTE aParts[CRULETABLES_MAX_CLASS_PARTS];
    int nParts = GetClassParts(nClass, aParts);
    if (nParts == 0) return 0;
    long long nLevels = 0;
    for (int i = 0; i < nParts; i++) nLevels += cStats.GetClassLevel(nClass, aParts[i]);
    // The limit applies to the sum, not to each part: with two parts, levels 12 and 4 all count,
    // as 16 is below 18.
    if (nLevels > s_nConLevelsPerPart * nParts) nLevels = s_nConLevelsPerPart * nParts;
    GetConHPBonus(nClass, nCON, nBonus, nMinRoll);
    // Multiplying first keeps the fraction until the end: 13 levels at +3 over two parts give 39 /
    // 2 = 19.
    return ClampToLong(nLevels * nBonus / nParts);
}

LONG CRuleTables::GetHitPointsGained(const CAIObjectType& cType, const CDerivedStats& cOld, const CDerivedStats& cNew,
                                     BYTE nCON) const {
    BYTE nNewClass = 0;
    BYTE nOldClass = 0;
    cType.GetDualClasses(&nNewClass, &nOldClass);
    return GetHitPointsGained(cType.GetClass(), nNewClass, nOldClass, cOld, cNew, nCON);
}

// Returns only the hit dice. Of the constitution lookup just the minimum roll is used here; the
// bonus itself comes from GetConHPBonusTotal.
LONG CRuleTables::GetHitPointsGained(BYTE nClass, BYTE nNewClass, BYTE nOldClass, const CDerivedStats& cOld,
                                     const CDerivedStats& cNew, BYTE nCON) const {
    LONG nBonus = 0;
    LONG nMinRoll = 0;
    if (nNewClass != nOldClass) {
        GetConHPBonus(nNewClass, nCON, nBonus, nMinRoll);
        BYTE nFrom = cOld.GetClassLevel(nClass, nNewClass);
        BYTE nTo = cNew.GetClassLevel(nClass, nNewClass);
        BYTE nFormer = cOld.GetClassLevel(nClass, nOldClass);
        // The new class's levels give nothing until they pass the former
        // class's; then only the levels beyond it count.
        if (nTo < nFormer) return 0;
        // Former level 5 and a rise from 4 to 7 count levels 6 and 7. Reaching exactly 5 leaves an
        // empty range and gives 0.
        if (nFrom < nFormer) nFrom = nFormer;
        const C2DArray* pTable = HitDiceTable(*this, nNewClass);
        if (pTable == nullptr) {
            PlatformLog("Rules: class %u has no hit dice", static_cast<unsigned>(nNewClass));
            return 0;
        }
        return GetHitPointsForLevels(*pTable, nFrom, nTo, nMinRoll, 1);
    }
    BYTE aParts[CRULETABLES_MAX_CLASS_PARTS];
    int nParts = GetClassParts(nClass, aParts);
    if (nParts == 0) {
        PlatformLog("Rules: class %u is none of the known classes; it gains no hit points",
                    static_cast<unsigned>(nClass));
        return 0;
    }
    GetConHPBonus(nClass, nCON, nBonus, nMinRoll);
    // No levels at all before marks a new character. Its parts are added undivided and the sum is
    // divided once, so less is lost to rounding: 10, 8 and 6 give 24 / 3 = 8, where dividing each
    // would give 7.
    BOOL bNew = cOld.m_nLevel1 == 0 && cOld.m_nLevel2 == 0 && cOld.m_nLevel3 == 0;
    long long nTotal = 0;
    for (int i = 0; i < nParts; i++) {
        nTotal += GetClassHitPoints(nClass, aParts[i], cOld, cNew, nMinRoll, bNew ? 1 : nParts);
    }
    if (bNew) nTotal /= nParts;
    return ClampToLong(nTotal);
}

// The modifier is added to each die, not once to the sum: rolls of 3 and 1 with modifier 1 and
// multiplier 10 give (4 + 2) * 10 = 60.
LONG CRuleTables::RollGoldDice(LONG nSides, LONG nDice, LONG nModifier, LONG nMultiplier) {
    nDice = BoundDice(nDice, "a gold roll");
    long long nGold = 0;
    for (LONG i = 0; i < nDice; i++) nGold += static_cast<long long>(RollOne(nSides)) + nModifier;
    // Clamping the sum first keeps the product within 64 bits.
    return ClampToLong(static_cast<long long>(ClampToLong(nGold)) * nMultiplier);
}

LONG CRuleTables::GetStartingGold(const CGameSprite& cSprite) const {
    BYTE nNewClass = 0;
    BYTE nOldClass = 0;
    cSprite.m_typeAI.GetDualClasses(&nNewClass, &nOldClass);
    return GetStartingGold(cSprite.m_typeAI.GetClass(), nNewClass, cSprite.m_derivedStats);
}

// The table row follows the whole class, while the average level is asked for with the new class.
LONG CRuleTables::GetStartingGold(BYTE nClass, BYTE nNewClass, const CDerivedStats& cStats) const {
    CString sKey = GetClassKey(nClass, CRULETABLES_NO_KIT);
    long long nGold = RollGoldDice(GetLong(m_tStrtGold, "SIDES", sKey), GetLong(m_tStrtGold, "ROLLS", sKey),
                                   GetLong(m_tStrtGold, "MODIFIER", sKey), GetLong(m_tStrtGold, "MULTIPLIER", sKey));
    BYTE nAverage = cStats.GetAverageLevel(nNewClass);
    // Levels beyond the first add a flat amount, so an average of 4 adds three times the bonus.
    // The test keeps an average of 0 from subtracting gold.
    if (nAverage > 1) nGold += static_cast<long long>(nAverage - 1) * GetLong(m_tStrtGold, "BONUS_PER_LEVEL", sKey);
    return ClampToLong(nGold);
}
