// The class questions the rules ask of a creature's specifier: is it
// dual-classed, and which classes count for it.
#include "rules/DerivedStats.h"
#include "rules/RuleTables.h"
#include "script/AIObjectType.h"

namespace {

struct SFormerClassFlag {
    DWORD nFlag;
    BYTE nClass;
};

const SFormerClassFlag s_aFormerClassFlags[] = {
    {0x08, CRULETABLES_FIGHTER}, {0x10, CRULETABLES_MAGE},  {0x20, CRULETABLES_CLERIC},
    {0x40, CRULETABLES_THIEF},   {0x80, CRULETABLES_DRUID}, {0x100, CRULETABLES_RANGER},
};

}  // namespace

void CAIObjectType::GetDualClassesFromFlags(BYTE nClass, DWORD nFlags, BYTE& nNewClass, BYTE& nOldClass) {
    nNewClass = nClass;
    nOldClass = nClass;
    BYTE aParts[CRULETABLES_MAX_CLASS_PARTS];
    if (CRuleTables::GetClassParts(nClass, aParts) != 2) return;
    for (const SFormerClassFlag& cFlag : s_aFormerClassFlags) {
        if ((nFlags & cFlag.nFlag) == 0) continue;
        if (cFlag.nClass == aParts[0] || cFlag.nClass == aParts[1]) {
            nOldClass = cFlag.nClass;
            nNewClass = cFlag.nClass == aParts[0] ? aParts[1] : aParts[0];
            return;
        }
    }
}

// A dual-classed specifier names a live creature by its instance, whose
// dual-class flags say which class it left. Creatures are not in the object
// registry yet, so no specifier names one, and every specifier is taken as
// its class byte.
void CAIObjectType::GetDualClasses(BYTE* pNewClass, BYTE* pOldClass) const {
    BYTE nNewClass = m_nClass;
    BYTE nOldClass = m_nClass;
    GetDualClassesFromFlags(m_nClass, 0, nNewClass, nOldClass);
    if (pNewClass != nullptr) *pNewClass = nNewClass;
    if (pOldClass != nullptr) *pOldClass = nOldClass;
}

BOOL CAIObjectType::HasActiveClass(BYTE nTest, BOOL /*bAccess*/) const {
    BYTE nNewClass = m_nClass;
    BYTE nOldClass = m_nClass;
    GetDualClasses(&nNewClass, &nOldClass);
    return HasActiveClass(m_nClass, nNewClass, nOldClass, nullptr, nTest);
}

BOOL CAIObjectType::HasActiveClass(BYTE nClass, BYTE nNewClass, BYTE nOldClass, const CDerivedStats* pStats,
                                   BYTE nTest) {
    if (nNewClass != nOldClass) {
        if (pStats == nullptr) return FALSE;
        if (nTest == nNewClass) return TRUE;
        return nTest == nOldClass &&
               pStats->GetClassLevel(nClass, nOldClass) < pStats->GetClassLevel(nClass, nNewClass);
    }
    if (nTest == nClass) return TRUE;
    BYTE aParts[CRULETABLES_MAX_CLASS_PARTS];
    int nParts = CRuleTables::GetClassParts(nClass, aParts);
    if (nParts < 2) return FALSE;
    for (int i = 0; i < nParts; i++) {
        if (aParts[i] == nTest) return TRUE;
    }
    return FALSE;
}
