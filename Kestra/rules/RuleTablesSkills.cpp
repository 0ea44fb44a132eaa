// Values of a creature's class and abilities: bard and ranger skills, lay on
// hands, starting reputation, the experience cap, lore, intoxication,
// intelligence modifiers and a ranger's tracking.
#include "WinDebug.h"
#include "WinRandom.h"
#include "base/TkUtil.h"
#include "rules/DerivedStats.h"
#include "rules/RuleTables.h"
#include "script/AIObjectType.h"

namespace {

// Values come from rule tables, looked up by text keys or, for intoxication, intelligence and part
// of tracking, by column and row number. Lore multiplies level by rate for each class part that
// counts and keeps the largest product. Lay on hands is worked out from the level without a table.
// Tracking builds a chance from wisdom, level and the area's row and rolls against it, so the same
// arguments can give different answers; the other results depend only on the tables and the
// arguments.
constexpr LONG s_nLoreMax = 200;
constexpr C2DArrayLabel s_cRate("RATE");
constexpr C2DArrayLabel s_cValue("VALUE");

LONG LoreOfPart(const CRuleTables& cRules, BYTE nClass, BYTE nPart, const CDerivedStats& cStats) {
    LONG nRate =
        CRuleTables::GetLong(cRules.m_tLore, s_cRate, CRuleTables::GetClassKeyLabel(nPart, CRULETABLES_NO_KIT));
    // Level 7 with a rate of 3 gives 21; the product is formed in 64 bits and clamped to LONG.
    return ClampToLong(static_cast<long long>(cStats.GetClassLevel(nClass, nPart)) * nRate);
}

}  // namespace

void CRuleTables::GetBardSkill(BYTE nLevel, LONG& nValue) const {
    nValue = GetLong(m_tSkillBrd, "PICK_POCKETS", NumberText(nLevel));
}

void CRuleTables::GetRangerSkill(BYTE nLevel, LONG& nValue) const {
    nValue = GetLong(m_tSkillRng, "STEALTH", NumberText(nLevel));
}

LONG CRuleTables::GetLayOnHandsAmount(const CAIObjectType& cType, const CDerivedStats& cStats) {
    if (cType.GetClass() != CRULETABLES_PALADIN) return 0;
    // Two points for each paladin level, so level 5 gives 10.
    return 2 * static_cast<LONG>(cStats.GetWarriorLevel(CRULETABLES_PALADIN));
}

BYTE CRuleTables::GetStartingReputation(BYTE nAlignment) const {
    // The cast keeps only the low 8 bits, so the table values have to lie within 0 to 255.
    return static_cast<BYTE>(GetLong(m_tRepstart, "VALUE", GetAlignmentKey(nAlignment)));
}

LONG CRuleTables::GetXPCap(const CAIObjectType& cType) const {
    BYTE nNewClass = 0;
    BYTE nOldClass = 0;
    cType.GetDualClasses(&nNewClass, &nOldClass);
    return GetXPCap(cType.GetClass(), nNewClass);
}

LONG CRuleTables::GetXPCap(BYTE nClass, BYTE nNewClass) const {
    if (nClass < 1 || nClass > CRULETABLES_CLASS_COUNT) return -1;
    // The row is picked by nNewClass; nClass serves only for the range check above, which answers
    // -1 without reading the table.
    return GetLong(m_tXpcap, s_cValue, GetClassKeyLabel(nNewClass, CRULETABLES_NO_KIT));
}

BYTE CRuleTables::GetLore(const CAIObjectType& cType, const CDerivedStats& cStats) const {
    BYTE nNewClass = 0;
    BYTE nOldClass = 0;
    cType.GetDualClasses(&nNewClass, &nOldClass);
    return GetLore(cType.GetClass(), nNewClass, nOldClass, cStats);
}

BYTE CRuleTables::GetLore(BYTE nClass, BYTE nNewClass, BYTE nOldClass, const CDerivedStats& cStats) const {
    LONG nLore = 0;
    if (nNewClass != nOldClass) {
        nLore = LoreOfPart(*this, nClass, nNewClass, cStats);
        // The new class counts at once, the old one only while HasActiveClass reports it active.
        // With 12 from the new class and 30 from the old, lore is 12 before that and 30 after.
        if (CAIObjectType::HasActiveClass(nClass, nNewClass, nOldClass, &cStats, nOldClass)) {
            LONG nFormer = LoreOfPart(*this, nClass, nOldClass, cStats);
            if (nFormer > nLore) nLore = nFormer;
        }
    } else {
        BYTE aParts[CRULETABLES_MAX_CLASS_PARTS];
        int nParts = GetClassParts(nClass, aParts);
        if (nParts == 0) {
            PlatformLogOnce("Rules: class %u is none of the known classes; its lore is 0", static_cast<unsigned>(nClass));
        }
        for (int i = 0; i < nParts; i++) {
            LONG nPart = LoreOfPart(*this, nClass, aParts[i], cStats);
            // The parts are compared, not added: 21 and 10 give 21.
            if (i == 0 || nPart > nLore) nLore = nPart;
        }
    }
    // The cap has to come before the cast to BYTE: 260 would otherwise be cut to 4.
    if (nLore >= s_nLoreMax) nLore = s_nLoreMax;
    return static_cast<BYTE>(nLore & 0xFF);
}

LONG CRuleTables::GetLoreBonus(BYTE nScoreA, BYTE nScoreB) const {
    return ClampToLong(static_cast<long long>(GetLong(m_tLoreBon, "VALUE", NumberText(nScoreA))) +
                       GetLong(m_tLoreBon, "VALUE", NumberText(nScoreB)));
}

void CRuleTables::GetIntoxicationInfo(BYTE nCON, LONG& nFirst, LONG& nSecond, LONG& nThird) const {
    // Rows count from 0 and constitution from 1, so a score of 9 reads row 8.
    int nRow = nCON - 1;
    nFirst = GetLongAt(m_tIntoxCON, 0, nRow);
    nSecond = GetLongAt(m_tIntoxCON, 1, nRow);
    nThird = GetLongAt(m_tIntoxCON, 2, nRow);
}

// Intelligence is used as the row number directly, without the shift by one that constitution gets
// above.
LONG CRuleTables::GetIntModFirst(const CDerivedStats& cStats) const { return GetLongAt(m_tINTMOD, 1, cStats.m_nINT); }

LONG CRuleTables::GetIntModSecond(const CDerivedStats& cStats) const { return GetLongAt(m_tINTMOD, 2, cStats.m_nINT); }

LONG CRuleTables::GetTrackingText(const CAIObjectType& cType, const CDerivedStats& cStats, const CResRef& cArea) const {
    POINT ptFound = {0, -1};
    if (!m_tTRACKING.Find(cArea.GetResRefString(), ptFound, TRUE) || ptFound.y < 0) return CRULETABLES_TRACKING_NOTHING;
    BYTE nClass = cType.GetClass();
    if (nClass != CRULETABLES_RANGER && nClass != CRULETABLES_CLERIC_RANGER) return CRULETABLES_TRACKING_NOTHING;
    long long nWisdom = cStats.m_nWIS;
    long long nLevel = cStats.GetClassLevel(nClass, CRULETABLES_RANGER);
    // Integer division gives 5 points for every three full levels. Wisdom 14, level 7 and an area
    // value of 10 make 70 + 10 + 10 - 50 = 40.
    long long nChance = 5 * nWisdom + 5 * (nLevel / 3) + GetLongAt(m_tTRACKING, 1, ptFound.y) - 50;
    LONG nRoll = WinRand() % 100 + 1;
    // A roll equal to the chance succeeds: at 40, a roll of 40 finds tracks and 41 does not. A
    // chance of 100 or more cannot fail.
    if (nChance < nRoll) return CRULETABLES_TRACKING_NOTHING;
    return GetLongAt(m_tTRACKING, 0, ptFound.y);
}
