// Script variables named by a scope word: the table each scope names for an
// object, reading a variable by scope and name, and the find-or-make service
// of the area and spawn code.
#include "KestraTalvik.h"
#include "areas/GameArea.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "objects/GameAIBase.h"
#include "script/AIObjectAccess.h"
#include "script/Variable.h"
#include "script/VariableHash.h"

namespace {

// The loaded area a scope names; none for an empty scope.
CGameArea* ScopeArea(CVntGame* pGame, const CString& sScope) {
    return sScope.IsEmpty() ? nullptr : pGame->GetArea(CResRef(sScope));
}

}  // namespace

CString CGameAIBase::GetAreaName() const {
    // The name comes from the area header's m_wedName. Without an area it is empty, which
    // ScopeArea turns into no table when the scope is MYAREA.
    return m_pArea != nullptr ? m_pArea->m_header.m_wedName.GetResRefString() : CString();
}

CVariableHash* CGameAIBase::GetScopeVariables(const CString& sScopeWord) {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return nullptr;
    CString sScope = sScopeWord;
    // The scope words are compared exactly, so the copy is put in capitals first: "Locals" and
    // "LOCALS" name the same table.
    sScope.MakeUpper();
    if (sScope == "GLOBAL") return pGame->GetVariables();
    if (sScope == "LOCALS") {
        CGameSprite* pSprite = GetObjectType() == TYPE_SPRITE ? dynamic_cast<CGameSprite*>(this) : nullptr;
        return pSprite != nullptr ? pSprite->GetLocalVariables() : nullptr;
    }
    // MYAREA is swapped for the area's name and then looked up like any scope that names an area.
    if (sScope == "MYAREA") sScope = GetAreaName();
    CGameArea* pArea = ScopeArea(pGame, sScope);
    return pArea != nullptr ? pArea->GetVariables() : nullptr;
}

LONG CGameAIBase::ReadScopedVariable(const CString& sScope, const CString& sName) {
    CVariableHash* pTable = GetScopeVariables(sScope);
    const CVariable* pVariable = pTable != nullptr ? pTable->FindKey(sName) : nullptr;
    // A missing table, a missing variable and a stored 0 all read as 0. EvaluateVariableTrigger
    // does its own lookup because it has to tell them apart.
    return pVariable != nullptr ? pVariable->m_nValue : 0;
}

void CGameAIBase::SplitScopedName(const CString& sText, CString& sScope, CString& sName) {
    CString sUpper = sText;
    sUpper.MakeUpper();
    // Only the first colon splits: "Global:Chapter" gives GLOBAL and CHAPTER. Without a colon the
    // scope is empty and so names no table.
    const int nColon = sUpper.Find(':');
    if (nColon < 0) {
        sScope.Empty();
        sName = sUpper;
        return;
    }
    sScope = sUpper.Left(nColon);
    sName = sUpper.Mid(nColon + 1);
}

CVariable* GetScopedVariable(CString sScope, CString sName) {
    CVntGame* pGame = Game();
    if (pGame == nullptr || CVariableHash::NormalizeName(sName).IsEmpty()) return nullptr;
    sScope.MakeUpper();
    sName.MakeUpper();
    if (sScope != "GLOBAL") {
        CGameArea* pArea = ScopeArea(pGame, sScope);
        CVariable* pVariable = pArea != nullptr ? pArea->GetVariables()->FindKey(sName) : nullptr;
        // An area variable wins over a global of the same name. If the area or the variable is
        // missing, the search goes on to the globals, where a new variable is also made.
        if (pVariable != nullptr) return pVariable;
    }
    CVariableHash* pGlobals = pGame->GetVariables();
    CVariable* pVariable = pGlobals->FindKey(sName);
    if (pVariable == nullptr) {
        CVariable cNew;
        cNew.SetName(sName);
        pGlobals->AddKey(cNew);
        // The second lookup returns the table's own entry; cNew is gone at the end of this block.
        pVariable = pGlobals->FindKey(sName);
    }
    return pVariable;
}
