/*
 * Forwards the rule lookups' questions to the global game object and string table, testing each
 * pointer on every call, so a missing one yields zero, empty text or no action.
 */
#include "rules/RuleTablesContext.h"

#include "KestraTalvik.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"

namespace RuleTablesContext {

BOOL IsMaxHP() {
    CVntGame* pGame = Game();
    return pGame != nullptr && pGame->m_cOptions.m_bMaxHP;
}

BYTE GetExpansionStart() {
    CVntGame* pGame = Game();
    return pGame != nullptr ? pGame->m_bExpansionStart : 0;
}

LONG GetCurrentChapter() {
    CVntGame* pGame = Game();
    return pGame != nullptr ? pGame->GetCurrentChapter() : 0;
}

void FetchText(LONG nStrRef, CString& sText) {
    // Emptied before the test, so a caller's old text never survives when there is no application.
    sText.Empty();
    if (g_pKestraTalvik != nullptr) g_pKestraTalvik->FetchText(nStrRef, sText);
}

void SetToken(const CString& sName, const CString& sValue) {
    if (g_pKestraTalvik == nullptr) return;
    g_pKestraTalvik->m_cTlkTable.m_bTokensSet = 1;
    g_pKestraTalvik->m_cTlkTable.SetToken(sName, sValue);
}

}  // namespace RuleTablesContext
