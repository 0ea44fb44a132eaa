// Saving throws and the to-hit base: the best (lowest) value over the class
// parts that count, and for saves the racial constitution bonus.
#include "WinDebug.h"
#include "base/TkUtil.h"
#include "rules/DerivedStats.h"
#include "rules/RuleTables.h"
#include "rules/RuleTablesLabels.h"
#include "script/AIObjectType.h"

namespace {

// Saves and the to-hit base take the same path: GetCountingParts lists the parts that count, each
// is read at its own level, and the smallest value is kept. Saves then lose the race bonus and are
// held within the limits below. Some GetSavingThrows overloads return one save, while others fill
// an array with all of them and look up tables and columns only once. The two forms repeat the
// same rule, so a change to one has to be made in the other. Nothing is stored between calls.
constexpr LONG s_nSaveMin = -20;
constexpr LONG s_nSaveMax = 20;
// Paladins save better than the warriors whose table they share.
constexpr LONG s_nPaladinSaveBonus = 2;

// These are row keys, and their order is the order of the anSaves array: element 0 is DEATH and
// element 4 is SPELL.
constexpr C2DArrayLabel s_aSaveKeys[CRULETABLES_SAVE_COUNT] = {
    C2DArrayLabel("DEATH"),  C2DArrayLabel("WANDS"), C2DArrayLabel("POLY"),
    C2DArrayLabel("BREATH"), C2DArrayLabel("SPELL"),
};

// The saves table of a class part and what the part adds to its values; none
// for a part that has no saves.
const C2DArray* PartSaveTable(const CRuleTables& cRules, BYTE nPart, LONG& nAdjust) {
    // Cleared first, so a part without an adjustment or without a table never leaves the caller's
    // earlier value in place.
    nAdjust = 0;
    switch (nPart) {
        case CRULETABLES_MAGE:
            return &cRules.m_tSaveWiz;
        case CRULETABLES_FIGHTER:
        case CRULETABLES_RANGER:
            return &cRules.m_tSaveWar;
        case CRULETABLES_PALADIN:
            // A lower save is better, so the bonus is negative: a warrior cell of 14 counts as 12
            // for a paladin.
            nAdjust = -s_nPaladinSaveBonus;
            return &cRules.m_tSaveWar;
        case CRULETABLES_CLERIC:
        case CRULETABLES_DRUID:
            return &cRules.m_tSavePrs;
        case CRULETABLES_THIEF:
        case CRULETABLES_BARD:
            return &cRules.m_tSaveRog;
        default:
            return nullptr;
    }
}

void LogPartWithoutSaves(BYTE nClass, BYTE nPart) {
    PlatformLog("Rules: part %u of class %u has no saving throws", static_cast<unsigned>(nPart),
                static_cast<unsigned>(nClass));
}

// The table of a race's constitution bonus to saves; none for a race
// without one.
const C2DArray* RaceSaveTable(const CRuleTables& cRules, BYTE nRace) {
    switch (nRace) {
        case 4:  // dwarf
        case 5:  // halfling
            return &cRules.m_tSaveCnDH;
        case 6:  // gnome
            return &cRules.m_tSaveCnG;
        case 1:
        case 2:
        case 3:
            // These races are known and simply have no table, so they return without the log line
            // that an unknown race causes.
            return nullptr;
        default:
            // Races come from creature files: one outside the six gets no
            // bonus instead of ending the game.
            PlatformLog("Rules: race %u is none of the six races; it has no constitution bonus to saves",
                        static_cast<unsigned>(nRace));
            return nullptr;
    }
}

LONG HoldSave(LONG nBest, LONG nBonus) {
    // The bonus lowers the save, and the limits apply to the result, not to the cell: 3 with a
    // bonus of 5 gives -2, while 12 with -10 gives 22 and is held at 20. The 64-bit difference
    // keeps extreme cells from overflowing before the limits are applied.
    long long nSave = static_cast<long long>(nBest) - nBonus;
    if (nSave < s_nSaveMin) nSave = s_nSaveMin;
    if (nSave > s_nSaveMax) nSave = s_nSaveMax;
    return static_cast<LONG>(nSave);
}

// The cell of a column found before and the save's row.
LONG SaveCell(const C2DArray& cTable, int x, const C2DArrayLabel& cSave) {
    // When the column was not found, the row search is skipped and both positions go in as -1.
    return cTable.GetLongAt(x, x >= 0 ? cTable.FindRow(cSave) : -1);
}

}  // namespace

const C2DArrayLabel* RuleTablesLabels::SaveKeys() { return s_aSaveKeys; }

LONG CRuleTables::GetClassSavingThrow(BYTE nClass, BYTE nPart, const CDerivedStats& cStats,
                                      const CString& sSave) const {
    return GetClassSavingThrow(nClass, nPart, cStats, C2DArrayLabel(sSave, static_cast<size_t>(sSave.GetLength())));
}

LONG CRuleTables::GetClassSavingThrow(BYTE nClass, BYTE nPart, const CDerivedStats& cStats,
                                      const C2DArrayLabel& cSave) const {
    LONG nAdjust = 0;
    const C2DArray* pTable = PartSaveTable(*this, nPart, nAdjust);
    if (pTable == nullptr) {
        LogPartWithoutSaves(nClass, nPart);
        // This 0 takes part in the comparison of parts like any other value.
        return 0;
    }
    LONG nSave = GetLong(*pTable, NumberText(cStats.GetClassLevel(nClass, nPart)), cSave);
    // The value is not yet held to the save limits; HoldSave does that once, after the best part
    // is chosen and the race bonus is known.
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
    return GetSavingThrows(nClass, nNewClass, nOldClass, nRace, cStats, nCON,
                           C2DArrayLabel(sSave, static_cast<size_t>(sSave.GetLength())));
}

LONG CRuleTables::GetSavingThrows(BYTE nClass, BYTE nNewClass, BYTE nOldClass, BYTE nRace, const CDerivedStats& cStats,
                                  BYTE nCON, const C2DArrayLabel& cSave) const {
    BYTE aParts[CRULETABLES_MAX_CLASS_PARTS];
    int nParts = GetCountingParts(nClass, nNewClass, nOldClass, cStats, aParts, "saving throw");
    LONG nBest = 0;
    for (int i = 0; i < nParts; i++) {
        LONG nSave = GetClassSavingThrow(nClass, aParts[i], cStats, cSave);
        // The first part has to set nBest whatever its value, since the starting 0 would otherwise
        // beat every positive save. Parts with 14 and 11 give 11. With no counting part nBest
        // stays 0, and the race bonus is still applied to it.
        if (i == 0 || nSave < nBest) nBest = nSave;
    }
    const C2DArray* pRace = RaceSaveTable(*this, nRace);
    // Constitution picks the column and the save picks the row; a race without a table contributes
    // 0.
    const LONG nBonus = pRace != nullptr ? GetLong(*pRace, NumberText(nCON), cSave) : 0;
    return HoldSave(nBest, nBonus);
}

void CRuleTables::GetSavingThrows(const CAIObjectType& cType, const CDerivedStats& cStats, BYTE nCON,
                                  LONG (&anSaves)[CRULETABLES_SAVE_COUNT]) const {
    BYTE nNewClass = 0;
    BYTE nOldClass = 0;
    cType.GetDualClasses(&nNewClass, &nOldClass);
    GetSavingThrows(cType.GetClass(), nNewClass, nOldClass, cType.m_nRace, cStats, nCON, anSaves);
}

void CRuleTables::GetSavingThrows(BYTE nClass, BYTE nNewClass, BYTE nOldClass, BYTE nRace, const CDerivedStats& cStats,
                                  BYTE nCON, LONG (&anSaves)[CRULETABLES_SAVE_COUNT]) const {
    BYTE aParts[CRULETABLES_MAX_CLASS_PARTS];
    const int nParts = GetCountingParts(nClass, nNewClass, nOldClass, cStats, aParts, "saving throw");
    // Each part's table and level column, found once for the five saves.
    const C2DArray* apTables[CRULETABLES_MAX_CLASS_PARTS] = {};
    LONG anAdjust[CRULETABLES_MAX_CLASS_PARTS] = {};
    // For a part without a table the entry stays 0 and is never used, because the loop over the
    // saves tests apTables first.
    int anColumns[CRULETABLES_MAX_CLASS_PARTS] = {};
    for (int i = 0; i < nParts; i++) {
        apTables[i] = PartSaveTable(*this, aParts[i], anAdjust[i]);
        if (apTables[i] == nullptr) {
            // Logging here, outside the loop over the saves, gives one line per part instead of
            // one for each save.
            LogPartWithoutSaves(nClass, aParts[i]);
        } else {
            anColumns[i] = apTables[i]->FindColumn(static_cast<LONG>(cStats.GetClassLevel(nClass, aParts[i])));
        }
    }
    const C2DArray* pRace = RaceSaveTable(*this, nRace);
    // The -1 is only a filler: without a race table, the loop below passes a bonus of 0 and does
    // not read xRace.
    const int xRace = pRace != nullptr ? pRace->FindColumn(static_cast<LONG>(nCON)) : -1;
    for (int s = 0; s < CRULETABLES_SAVE_COUNT; s++) {
        const C2DArrayLabel& cSave = s_aSaveKeys[s];
        LONG nBest = 0;
        for (int i = 0; i < nParts; i++) {
            // Mirrors GetClassSavingThrow: the adjustment is added to the cell and clamped to
            // LONG, and a part without a table counts as 0.
            const LONG nSave =
                apTables[i] != nullptr
                    ? ClampToLong(static_cast<long long>(SaveCell(*apTables[i], anColumns[i], cSave)) + anAdjust[i])
                    : 0;
            if (i == 0 || nSave < nBest) nBest = nSave;
        }
        // The race bonus comes off after the parts are compared, so it is applied once however
        // many parts there are.
        anSaves[s] = HoldSave(nBest, pRace != nullptr ? SaveCell(*pRace, xRace, cSave) : 0);
    }
}

LONG CRuleTables::GetClassTHAC0(BYTE nClass, BYTE nPart, const CDerivedStats& cStats) const {
    // The level is that of nPart within nClass, but the row is the part's own. Each class is
    // looked up by its own key, so unlike the saves this needs no choice of table and no paladin
    // adjustment.
    return GetLong(m_tTHAC0, NumberText(cStats.GetClassLevel(nClass, nPart)),
                   GetClassKeyLabel(nPart, CRULETABLES_NO_KIT));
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
        // As with the saves, the first part replaces the starting 0: parts with 17 and 20 give 17.
        // The result has no race bonus and no limits, and it is 0 when no part counts.
        if (i == 0 || nTHAC0 < nBest) nBest = nTHAC0;
    }
    return nBest;
}
