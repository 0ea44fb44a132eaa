// An experience table from data: every class raised from a few amounts of
// experience and starting levels, as the walk must end on any table.
#include <cstddef>
#include <cstdint>

#include "FuzzLoaded.h"
#include "rules/DerivedStats.h"
#include "rules/RuleTables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    if (nSize > FUZZ_MAX_INPUT) return 0;
    static CRuleTables s_cRules;
    static CDerivedStats s_cStats;
    s_cRules.m_tXPLevel.ParseText(CString(reinterpret_cast<const char*>(pData), static_cast<int>(nSize)));
    for (BYTE nClass = 0; nClass <= CRULETABLES_CLASS_COUNT + 1; nClass++) {
        for (DWORD nXP : {0u, 5000u, 0xFFFFFFFFu}) {
            for (WORD nLevel : {0, 254, 300}) {
                s_cStats.m_nXP = nXP;
                s_cStats.m_nLevel1 = s_cStats.m_nLevel2 = s_cStats.m_nLevel3 = nLevel;
                s_cRules.ComputeLevelsFromXP(nClass, nClass, nClass, s_cStats);
                BYTE aParts[CRULETABLES_MAX_CLASS_PARTS];
                if (CRuleTables::GetClassParts(nClass, aParts) == 2) {
                    s_cRules.ComputeLevelsFromXP(nClass, aParts[1], aParts[0], s_cStats);
                }
            }
        }
        s_cRules.GetXPForLevel(nClass, 1);
    }
    return 0;
}
