// Resolving a specifier relative to the object that runs the script.
//
// What stands here is the part that needs nothing but the caller itself.
// Script names are looked up in the named-object tables of the caller's area
// and of the game, and most selectors move to another object (a party member,
// a remembered object, the nearest enemy) through the object registry; none
// of those exists yet, so no table knows a name and every selector that
// moves finds no object. Both end in UNRESOLVED, as a failed lookup does.
#include "script/AIObjectType.h"

#include "base/TkAssert.h"
#include "objects/GameAIBase.h"

namespace {

// Applies a selector that stays on the caller; FALSE for one that moves.
BOOL ApplyStaySelector(BYTE nSelector, CGameAIBase* pCaller, CAIObjectType& cWorking) {
    switch (nSelector) {
        case 1:
            cWorking = *pCaller->GetAIType();
            cWorking.m_nInstance = pCaller->GetId();
            return TRUE;
        case 3:
        case 14:
        case 15:
            cWorking = *pCaller->GetAIType();
            return TRUE;
        default:
            if (nSelector >= 49) {
                cWorking = *pCaller->GetAIType();
                return TRUE;
            }
            return FALSE;
    }
}

}  // namespace

void CAIObjectType::Decode(CGameAIBase* pCaller) {
    TK_ASSERT(pCaller != nullptr);
    BOOL bSelectors = m_identifiers[0] != 0;
    if (!m_sName.IsEmpty() && m_nInstance == -1) {
        *this = UNRESOLVED;
        return;
    }
    if (!bSelectors || m_nInstance >= 0) {
        return;
    }
    CAIObjectType cWorking(*this);
    cWorking.m_nInstance = pCaller->GetId();
    for (BYTE nSelector : m_identifiers) {
        if (nSelector == 0) {
            break;
        }
        if (!ApplyStaySelector(nSelector, pCaller, cWorking)) {
            *this = UNRESOLVED;
            return;
        }
    }
    *this = cWorking;
}
