// Experience and levels: what a level needs, and raising class levels as far
// as a creature's experience reaches.
#include <cstdio>

#include "WinDebug.h"
#include "rules/DerivedStats.h"
#include "rules/RuleTables.h"
#include "script/AIObjectType.h"

namespace {

CString LevelText(BYTE nLevel) {
    char szLevel[8];
    snprintf(szLevel, sizeof(szLevel), "%u", static_cast<unsigned>(nLevel));
    return CString(szLevel);
}

// The number a label names when it is all decimal digits; -1 otherwise.
LONG LevelOfLabel(const CString& sLabel) {
    if (sLabel.IsEmpty() || sLabel.GetLength() > 9) return -1;
    LONG nLevel = 0;
    for (int i = 0; i < sLabel.GetLength(); i++) {
        char c = sLabel[i];
        if (c < '0' || c > '9') return -1;
        nLevel = nLevel * 10 + (c - '0');
    }
    return nLevel;
}

}  // namespace

LONG CRuleTables::GetXPForLevelByKey(const CString& sKey, BYTE nLevel) const {
    return GetLong(m_tXPLevel, LevelText(nLevel), sKey);
}

// The former class of a dual-classed creature and the screens ask this; both
// pass a class from a creature's data, so a class that has no row of its own
// is refused rather than taken for an internal fault.
LONG CRuleTables::GetXPForLevel(BYTE nClass, BYTE nLevel) const {
    if (!IsSingleClass(nClass)) {
        PlatformLog("Rules: class %u is not a single class; the experience of its levels is 0",
                    static_cast<unsigned>(nClass));
        return 0;
    }
    return GetXPForLevelByKey(GetClassKey(nClass, CRULETABLES_NO_KIT), nLevel);
}

BYTE CRuleTables::GetLastXPLevel() const {
    LONG nLast = 0;
    for (int x = 0; x < m_tXPLevel.GetColumnCount(); x++) {
        LONG nLevel = LevelOfLabel(m_tXPLevel.GetColumnLabel(x));
        if (nLevel > nLast) nLast = nLevel;
    }
    return static_cast<BYTE>(nLast > 255 ? 255 : nLast);
}

// The walk stops at the table's last level column: past it every threshold
// is the table's default, which need not end the walk, and the 8-bit level
// would wrap around.
void CRuleTables::SetClassLevelFromXP(BYTE nClass, BYTE nPart, BYTE nNewClass, BYTE nOldClass,
                                      CDerivedStats& cStats) const {
    BYTE nLevel = cStats.GetClassLevel(nClass, nPart);
    DWORD nXP = cStats.GetClassXP(nClass, nPart, nNewClass, nOldClass, *this);
    CString sKey = GetClassKey(nPart, CRULETABLES_NO_KIT);
    BYTE nLast = GetLastXPLevel();
    while (nLevel < nLast) {
        LONG nThreshold = GetXPForLevelByKey(sKey, static_cast<BYTE>(nLevel + 1));
        if (nThreshold == -1 || nXP < static_cast<DWORD>(nThreshold)) break;
        nLevel++;
    }
    cStats.SetClassLevel(nClass, nPart, nLevel);
}

void CRuleTables::ComputeLevelsFromXP(const CAIObjectType& cType, CDerivedStats& cStats) const {
    BYTE nNewClass = 0;
    BYTE nOldClass = 0;
    cType.GetDualClasses(&nNewClass, &nOldClass);
    ComputeLevelsFromXP(cType.GetClass(), nNewClass, nOldClass, cStats);
}

void CRuleTables::ComputeLevelsFromXP(BYTE nClass, BYTE nNewClass, BYTE nOldClass, CDerivedStats& cStats) const {
    if (nNewClass != nOldClass) {
        SetClassLevelFromXP(nClass, nNewClass, nNewClass, nOldClass, cStats);
        return;
    }
    BYTE aParts[CRULETABLES_MAX_CLASS_PARTS];
    int nParts = GetClassParts(nClass, aParts);
    if (nParts == 0) {
        PlatformLogOnce("Rules: class %u has no levels to raise", static_cast<unsigned>(nClass));
        return;
    }
    for (int i = 0; i < nParts; i++) SetClassLevelFromXP(nClass, aParts[i], nNewClass, nOldClass, cStats);
}
