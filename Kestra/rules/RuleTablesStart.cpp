// Where a new game starts and where its party stands, and a chapter's texts.
#include "WinDebug.h"
#include "game/VntGame.h"
#include "rules/RuleTables.h"
#include "rules/RuleTablesContext.h"

void CRuleTables::GetStartArea(CResRef& cArea, POINT& ptStart) const {
    BOOL bExpansion = RuleTablesContext::GetExpansionStart() == 1;
    const char* szArea = bExpansion ? "START_AREA_EXPANSION" : "START_AREA";
    const char* szX = bExpansion ? "START_XPOS_EXPANSION" : "START_XPOS";
    const char* szY = bExpansion ? "START_YPOS_EXPANSION" : "START_YPOS";
    cArea = CResRef(m_tSTARTARE.GetAt("VALUE", szArea));
    ptStart.x = GetLong(m_tSTARTARE, "VALUE", szX);
    ptStart.y = GetLong(m_tSTARTARE, "VALUE", szY);
}

// The party code asks for each of its slots in turn; a slot outside them is
// refused with the origin rather than ending the game.
POINT CRuleTables::GetStartPoint(LONG nSlot) const {
    POINT ptStart = {0, 0};
    if (nSlot < 0 || nSlot >= CVNTGAME_MAX_CHARACTERS) {
        PlatformLog("Rules: party slot %d has no start point", static_cast<int>(nSlot));
        return ptStart;
    }
    BOOL bExpansion = RuleTablesContext::GetExpansionStart() == 1;
    const CNumberText sSlot = NumberText(nSlot + 1);
    ptStart.x = GetLong(m_tSTARTPOS, sSlot, bExpansion ? "START_XPOS_EXPANSION" : "START_XPOS");
    ptStart.y = GetLong(m_tSTARTPOS, sSlot, bExpansion ? "START_YPOS_EXPANSION" : "START_YPOS");
    return ptStart;
}

std::unique_ptr<CRuleTablesStrRefList> CRuleTables::GetChapterText(const CResRef& cTable, BYTE nChapter) const {
    C2DArray cChapters;
    cChapters.Load(cTable);
    auto pList = std::make_unique<CRuleTablesStrRefList>();
    if (nChapter == 255) nChapter = static_cast<BYTE>(RuleTablesContext::GetCurrentChapter() & 0xFF);
    pList->AddTail(GetLongAt(cChapters, 0, nChapter + 1));
    pList->AddTail(GetLongAt(cChapters, 1, nChapter + 1));
    return pList;
}
