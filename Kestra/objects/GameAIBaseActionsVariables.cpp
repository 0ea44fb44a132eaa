// Action bodies that write script variables by scope. The write happens here
// at once; C/53 then carries the final value (set, never add) to every
// machine, so running it here again changes nothing.
#include <cstdint>

#include "KestraTalvik.h"
#include "areas/GameArea.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageScriptState.h"
#include "objects/GameAIBase.h"
#include "script/AIObjectAccess.h"
#include "script/Variable.h"
#include "script/VariableHash.h"

namespace {

// The scope of an action 30, 109 or 115 string is its first six letters.
constexpr int SCOPE_LENGTH = 6;
constexpr LONG TICKS_PER_SECOND = 15;

BOOL Assign(LONG /*nOld*/, LONG nOperand, LONG /*nCode*/, LONG& nNew) {
    nNew = nOperand;
    return TRUE;
}

BOOL Add(LONG nOld, LONG nOperand, LONG /*nCode*/, LONG& nNew) {
    nNew = static_cast<LONG>(static_cast<DWORD>(nOld) + static_cast<DWORD>(nOperand));
    return TRUE;
}

// The scope as C/53 names it: "MYAREA" becomes the area's own name.
CString ResolvedScope(const CString& sScope, const CString& sAreaName) {
    return sScope == "MYAREA" ? sAreaName : sScope;
}

}  // namespace

BOOL CGameAIBase::CombineBits(LONG nOld, LONG nOperand, LONG nCode, LONG& nNew) {
    switch (nCode) {
        case 1:
            nNew = nOld & nOperand;
            return TRUE;
        case 2:
            nNew = nOld | nOperand;
            return TRUE;
        case 3:
            nNew = nOld ^ nOperand;
            return TRUE;
        default:
            return FALSE;
    }
}

BOOL CGameAIBase::WriteVariable(CVariableHash* pTable, const CString& sName, LONG nOperand, LONG nCode,
                                VariableOperation pOp, LONG& nNew) {
    CVariable* pVariable = pTable->FindKey(sName);
    if (!pOp(pVariable != nullptr ? pVariable->m_nValue : 0, nOperand, nCode, nNew)) return FALSE;
    if (pVariable != nullptr) {
        pVariable->m_nValue = nNew;
    } else {
        // A name that is empty once blanks go is refused by the table; the
        // other machines are told all the same.
        CVariable cNew;
        cNew.SetName(sName);
        cNew.m_nValue = nNew;
        pTable->AddKey(cNew);
    }
    return TRUE;
}

void CGameAIBase::PostVariable(const CString& sScope, const CString& sName, LONG nValue) {
    g_pKestraTalvik->m_cMessageHandler.AddMessage(new CMessageSetVariable(m_id, m_id, sScope, sName, nValue, 0), 0);
}

namespace {

// Splits an action 30, 109 or 115 string into its scope and name.
void SplitSixLetterScope(const CString& sText, CString& sScope, CString& sName) {
    CString sUpper = sText;
    sUpper.MakeUpper();
    sScope = sUpper.Left(SCOPE_LENGTH);
    sName = sUpper.GetLength() > SCOPE_LENGTH ? sUpper.Mid(SCOPE_LENGTH) : CString();
}

}  // namespace

SHORT CGameAIBase::AssignScopedVariable() {
    CString sScope, sName;
    SplitSixLetterScope(m_currAction.m_sParam1, sScope, sName);
    CVariableHash* pTable = GetScopeVariables(sScope);
    LONG nNew = 0;
    if (pTable == nullptr || !WriteVariable(pTable, sName, m_currAction.m_nParam1, 0, Assign, nNew)) return ACTION_DONE;
    PostVariable(ResolvedScope(sScope, GetAreaName()), sName, nNew);
    return ACTION_DONE;
}

SHORT CGameAIBase::AddToScopedVariable() {
    CString sScope, sName;
    SplitSixLetterScope(m_currAction.m_sParam1, sScope, sName);
    CVariableHash* pTable = GetScopeVariables(sScope);
    LONG nNew = 0;
    if (pTable == nullptr || !WriteVariable(pTable, sName, m_currAction.m_nParam1, 0, Add, nNew)) return ACTION_DONE;
    PostVariable(ResolvedScope(sScope, GetAreaName()), sName, nNew);
    return ACTION_DONE;
}

SHORT CGameAIBase::ArmScopedVariableTimer() {
    CString sScope, sName;
    SplitSixLetterScope(m_currAction.m_sParam1, sScope, sName);
    CVariableHash* pTable = GetScopeVariables(sScope);
    CVntGame* pGame = Game();
    if (pTable == nullptr || pGame == nullptr) return ACTION_DONE;
    // Seconds from a script: a timer set beyond the clock's range runs until
    // its end, one set before the clock's start has run out.
    const long long nWanted = static_cast<long long>(pGame->m_worldTime.m_gameTime) +
                              static_cast<long long>(m_currAction.m_nParam1) * TICKS_PER_SECOND;
    const long long nClamped = nWanted < 0 ? 0 : nWanted > UINT32_MAX ? UINT32_MAX : nWanted;
    const LONG nTime = static_cast<LONG>(static_cast<DWORD>(nClamped));
    LONG nNew = 0;
    if (!WriteVariable(pTable, sName, nTime, 0, Assign, nNew)) return ACTION_DONE;
    PostVariable(ResolvedScope(sScope, GetAreaName()), sName, nNew);
    return ACTION_DONE;
}

SHORT CGameAIBase::CombineVariableBits() {
    CString sScope, sName;
    SplitScopedName(m_currAction.m_sParam1, sScope, sName);
    CVariableHash* pTable = GetScopeVariables(sScope);
    if (pTable == nullptr) return ACTION_DONE;
    LONG nNew = 0;
    if (!WriteVariable(pTable, sName, m_currAction.m_nParam1, m_currAction.m_nParam2, CombineBits, nNew)) {
        return ACTION_ERROR;
    }
    PostVariable(ResolvedScope(sScope, GetAreaName()), sName, nNew);
    return ACTION_DONE;
}

SHORT CGameAIBase::CombineVariableBitsWithVariable() {
    CString sScope, sName, sSourceScope, sSourceName;
    SplitScopedName(m_currAction.m_sParam1, sScope, sName);
    SplitScopedName(m_currAction.m_sParam2, sSourceScope, sSourceName);
    const LONG nOperand = ReadScopedVariable(sSourceScope, sSourceName);
    CVariableHash* pTable = GetScopeVariables(sScope);
    if (pTable == nullptr) return ACTION_DONE;
    LONG nNew = 0;
    if (!WriteVariable(pTable, sName, nOperand, m_currAction.m_nParam1, CombineBits, nNew)) return ACTION_ERROR;
    PostVariable(ResolvedScope(sScope, GetAreaName()), sName, nNew);
    return ACTION_DONE;
}

namespace {

// A "SCOPE:NAME" string of action 243, upper-cased, cut at its first colon
// and trimmed of blanks on both parts.
void SplitTrimmed(const CString& sText, CString& sScope, CString& sName) {
    CGameAIBase::SplitScopedName(sText, sScope, sName);
    sScope.TrimLeft();
    sScope.TrimRight();
    sName.TrimLeft();
    sName.TrimRight();
}

}  // namespace

SHORT CGameAIBase::StepOnceOnlyVariable() {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return ACTION_DONE;
    CString sScope, sName, sSecondScope, sSecondName;
    SplitTrimmed(m_currAction.m_sParam1, sScope, sName);
    SplitTrimmed(m_currAction.m_sParam2, sSecondScope, sSecondName);
    // Only the game's variables and those of a loaded area count here.
    CVariableHash* pTable = nullptr;
    if (sScope == "GLOBAL") {
        pTable = pGame->GetVariables();
    } else if (!sScope.IsEmpty()) {
        CGameArea* pArea = pGame->GetArea(CResRef(sScope));
        if (pArea != nullptr) pTable = pArea->GetVariables();
    }
    const CVariable* pVariable = pTable != nullptr ? pTable->FindKey(sName) : nullptr;
    if (pVariable != nullptr && pVariable->m_nValue == 1) return ACTION_DONE;
    const LONG nAmount = m_currAction.m_nParam1;
    m_currAction.m_sParam1 = sScope + sName;
    m_currAction.m_nParam1 = 1;
    AssignScopedVariable();
    m_currAction.m_sParam1 = sSecondScope + sSecondName;
    m_currAction.m_nParam1 = nAmount;
    AddToScopedVariable();
    return ACTION_DONE;
}
