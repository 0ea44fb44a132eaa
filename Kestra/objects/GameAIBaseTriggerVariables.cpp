// Status triggers that read script variables: a variable compared with a
// number, a variable that holds the game time a timer runs out at, a
// variable combined bit by bit with a number or with another variable, and
// the death counter kept for every script name. None of them creates or
// changes a variable.
#include "GameAIBaseTriggers.h"
#include "game/GameAccess.h"
#include "objects/GameAIBase.h"
#include "script/Variable.h"
#include "script/VariableHash.h"

namespace {

// The scope of the prefix and timer forms: the string's first six
// characters.
constexpr int SCOPE_PREFIX_LENGTH = 6;

// The variable a name form gave, once its table was found.
struct CNamedVariable {
    // The scope named a table.
    BOOL bTable;
    // The variable, or null when the table lacks it.
    const CVariable* pVariable;
    LONG Value() const { return pVariable != nullptr ? pVariable->m_nValue : 0; }
};

}  // namespace

LONG CGameAIBase::EvaluateVariableTrigger(const CAITrigger& cTrigger) {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return 0;
    // Finds the variable of a scope and a name; a scope that names no table
    // (LOCALS of an object that is no creature, an area not loaded) fails
    // the trigger.
    auto Find = [this](const CString& sScope, const CString& sName) {
        CVariableHash* pTable = GetScopeVariables(sScope);
        return CNamedVariable{pTable != nullptr, pTable != nullptr ? pTable->FindKey(sName) : nullptr};
    };
    const LONG nParam1 = cTrigger.m_nParam1;
    const LONG nParam2 = cTrigger.m_nParam2;
    switch (cTrigger.m_nId) {
        case 0x400F:
        case 0x4034:
        case 0x4035: {
            // The prefix form: "GLOBALCHAPTER" is the global CHAPTER.
            CString sText = cTrigger.m_sParam1;
            sText.MakeUpper();
            const int nLength = sText.GetLength();
            const CString sName = nLength > SCOPE_PREFIX_LENGTH ? sText.Mid(SCOPE_PREFIX_LENGTH) : CString();
            const CNamedVariable cFound = Find(sText.Left(SCOPE_PREFIX_LENGTH), sName);
            if (!cFound.bTable) return 0;
            const LONG nValue = cFound.Value();
            return cTrigger.m_nId == 0x400F   ? nValue == nParam1
                   : cTrigger.m_nId == 0x4034 ? nValue > nParam1
                                              : nValue < nParam1;
        }
        case 0x403F:
        case 0x4040:
        case 0x4041: {
            // The timer form: the scope from the second string.
            CString sScope = cTrigger.m_sParam2;
            sScope.MakeUpper();
            const CNamedVariable cFound = Find(sScope.Left(SCOPE_PREFIX_LENGTH), cTrigger.m_sParam1);
            if (!cFound.bTable) return 0;
            const DWORD nNow = pGame->m_worldTime.m_gameTime;
            // A timer that was never set has run out.
            if (cFound.pVariable == nullptr) return cTrigger.m_nId == 0x4040;
            const DWORD nTimer = static_cast<DWORD>(cFound.pVariable->m_nValue);
            return cTrigger.m_nId == 0x403F ? nTimer == nNow : cTrigger.m_nId == 0x4040 ? nTimer < nNow : nNow < nTimer;
        }
        case 0x40A5: {
            CString sScope;
            CString sName;
            SplitScopedName(cTrigger.m_sParam1, sScope, sName);
            const CNamedVariable cFound = Find(sScope, sName);
            if (!cFound.bTable) return 0;
            if (cFound.pVariable == nullptr) return nParam1 == 0;
            LONG nResult = 0;
            return CombineBits(cFound.pVariable->m_nValue, nParam1, nParam2, nResult) && nResult != 0;
        }
        case 0x40A6: {
            CString sScope;
            CString sName;
            // The operand is 0 when its variable or its table is missing.
            SplitScopedName(cTrigger.m_sParam2, sScope, sName);
            const LONG nOperand = Find(sScope, sName).Value();
            SplitScopedName(cTrigger.m_sParam1, sScope, sName);
            const CNamedVariable cFound = Find(sScope, sName);
            if (!cFound.bTable) return 0;
            if (cFound.pVariable == nullptr) return nParam1 == 0;
            LONG nResult = 0;
            return CombineBits(cFound.pVariable->m_nValue, nOperand, nParam1, nResult) && nResult != 0;
        }
        default: {
            // The death counters (0x4051, 0x4071 to 0x4073): global variables
            // named after the script name, cut where a variable name ends.
            const CString sCounter = (CString(SPRITE_IS_DEAD) + cTrigger.m_sParam1).Left(CVariable::NAME_SIZE);
            const CVariable* pCounter = pGame->GetVariables()->FindKey(sCounter);
            const LONG nCount = pCounter != nullptr ? pCounter->m_nValue : 0;
            switch (cTrigger.m_nId) {
                case 0x4051:
                    return pCounter != nullptr && nCount >= 1;
                case 0x4071:
                    return nCount == nParam1;
                case 0x4072:
                    return nCount > nParam1;
                default:
                    return nCount < nParam1;
            }
        }
    }
}
