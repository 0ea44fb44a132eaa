// Saving throws and the to-hit base: the best (lowest) value over the class
// parts that count, and for saves the racial constitution bonus.
#include "WinDebug.h"
#include "rules/DerivedStats.h"
#include "rules/RuleTables.h"
#include "script/AIObjectType.h"

namespace {

constexpr LONG s_nSaveMin = -20;
constexpr LONG s_nSaveMax = 20;
// Paladins save better than the warriors whose table they share.
constexpr LONG s_nPaladinSaveBonus = 2;

}  // namespace

LONG CRuleTables::GetClassSavingThrow(BYTE nClass, BYTE nPart, const CDerivedStats& cStats,
                                      const CString& sSave) const {
    const C2DArray* pTable = nullptr;
    LONG nAdjust = 0;
    switch (nPart) {
        case CRULETABLES_MAGE:
            pTable = &m_tSaveWiz;
            break;
        case CRULETABLES_FIGHTER:
        case CRULETABLES_RANGER:
            pTable = &m_tSaveWar;
            break;
        case CRULETABLES_PALADIN:
            pTable = &m_tSaveWar;
            nAdjust = -s_nPaladinSaveBonus;
            break;
        case CRULETABLES_CLERIC:
        case CRULETABLES_DRUID:
            pTable = &m_tSavePrs;
            break;
        case CRULETABLES_THIEF:
        case CRULETABLES_BARD:
            pTable = &m_tSaveRog;
            break;
        default:
            PlatformLog("Rules: part %u of class %u has no saving throws", static_cast<unsigned>(nPart),
                        static_cast<unsigned>(nClass));
            return 0;
    }
    LONG nSave = GetLong(*pTable, NumberText(cStats.GetClassLevel(nClass, nPart)), sSave);
    return ClampToLong(static_cast<long long>(nSave) + nAdjust);
}

LONG CRuleTables::GetSavingThrows(const CAIObjectType& cType, const CDerivedStats& cStats, BYTE nCON,
                                  const CString& sSave) const {
    BYTE nNewClass = 0;
    BYTE nOldClass = 0;
    cType.GetDualClasses(&nNewClass, &nOldClass);
    return GetSavingThrows(cType.GetClass(), nNewClass, nOldClass, cType.m_nRace, cStats, nCON, sSave);
}

LONG CRuleTables::GetSavingThrows(BYTE nClass, BYTE nNewClass, BYTE nOldClass, BYTE nRace, const CDerivedStats& cStats,
                                  BYTE nCON, const CString& sSave) const {
    BYTE aParts[CRULETABLES_MAX_CLASS_PARTS];
    int nParts = GetCountingParts(nClass, nNewClass, nOldClass, cStats, aParts, "saving throw");
    LONG nBest = 0;
    for (int i = 0; i < nParts; i++) {
        LONG nSave = GetClassSavingThrow(nClass, aParts[i], cStats, sSave);
        if (i == 0 || nSave < nBest) nBest = nSave;
    }

    LONG nBonus = 0;
    switch (nRace) {
        case 4:  // dwarf
        case 5:  // halfling
            nBonus = GetLong(m_tSaveCnDH, NumberText(nCON), sSave);
            break;
        case 6:  // gnome
            nBonus = GetLong(m_tSaveCnG, NumberText(nCON), sSave);
            break;
        case 1:
        case 2:
        case 3:
            break;
        default:
            // Races come from creature files: one outside the six gets no
            // bonus instead of ending the game.
            PlatformLog("Rules: race %u is none of the six races; it has no constitution bonus to saves",
                        static_cast<unsigned>(nRace));
            break;
    }
    long long nSave = static_cast<long long>(nBest) - nBonus;
    if (nSave < s_nSaveMin) nSave = s_nSaveMin;
    if (nSave > s_nSaveMax) nSave = s_nSaveMax;
    return static_cast<LONG>(nSave);
}

LONG CRuleTables::GetClassTHAC0(BYTE nClass, BYTE nPart, const CDerivedStats& cStats) const {
    return GetLong(m_tTHAC0, NumberText(cStats.GetClassLevel(nClass, nPart)), GetClassKey(nPart, CRULETABLES_NO_KIT));
}

LONG CRuleTables::GetTHAC0(const CAIObjectType& cType, const CDerivedStats& cStats) const {
    BYTE nNewClass = 0;
    BYTE nOldClass = 0;
    cType.GetDualClasses(&nNewClass, &nOldClass);
    return GetTHAC0(cType.GetClass(), nNewClass, nOldClass, cStats);
}

LONG CRuleTables::GetTHAC0(BYTE nClass, BYTE nNewClass, BYTE nOldClass, const CDerivedStats& cStats) const {
    BYTE aParts[CRULETABLES_MAX_CLASS_PARTS];
    int nParts = GetCountingParts(nClass, nNewClass, nOldClass, cStats, aParts, "to-hit base");
    LONG nBest = 0;
    for (int i = 0; i < nParts; i++) {
        LONG nTHAC0 = GetClassTHAC0(nClass, aParts[i], cStats);
        if (i == 0 || nTHAC0 < nBest) nBest = nTHAC0;
    }
    return nBest;
}
