/*
 * Drives the dual-class wizard's pop-ups from their controls: a click, press or repeat turns the
 * control's id into a class, school, skill row, category or race row and hands it to
 * CScreenCharacter, which carries out the step. The plus and minus buttons work in two stages, the
 * press showing the row's help and the repeat changing the value. Changes to the member run inside
 * WithShownCreature, while the stars read it shared. One table of proficiency rows ties together
 * button ids, star ids and help texts, so a new id layout has to be entered there.
 */
#include "screens/controls/CharacterDualClassControls.h"

#include "KestraTalvik.h"
#include "base/TkAssert.h"
#include "creatures/GameSprite.h"
#include "game/VntGame.h"
#include "rules/RuleTables.h"
#include "screens/VntScreenCharacter.h"
#include "screens/controls/CharacterControls.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"

namespace {

// The proficiency rows of pop-up 15: category, plus id, first star, help.
const int s_aRows[CSCREENCHARACTER_PROFICIENCIES][4] = {
    {2, 50, 0, 9591},    {14, 52, 5, 18323},   {5, 54, 10, 9596},    {4, 56, 15, 9595},   {12, 58, 20, 18324},
    {7, 60, 25, 18325},  {10, 62, 30, 18326},  {8, 64, 35, 18327},   {11, 78, 92, 18328}, {9, 80, 97, 18329},
    {3, 82, 102, 9592},  {13, 84, 107, 18330}, {6, 86, 112, 18331},  {0, 88, 117, 9589},  {1, 90, 122, 9590},
};
// The skill rows of pop-up 7: help text, by row.
const LONG s_aSkillHelp[4] = {9600, 9599, 9597, 9598};

// Asserts the screen for the handlers that need it. The hated race scroll bar uses
// GetCharacterScreen instead and copes with null.
CScreenCharacter* Screen() {
    CScreenCharacter* pCharacter = GetCharacterScreen();
    TK_ASSERT(pCharacter != nullptr);
    return pCharacter;
}

// Tested before a press touches the help text, so that an inactive control, or one not set for the
// left button, leaves the pop-up as it was.
BOOL TakesLeftPress(const CUIControlButton& c) { return c.m_bActive && (c.m_nMouseButtons & CUICONTROLBUTTON_LEFT); }

}  // namespace

// ---------------------------------------------------------------------------
// Pop-up 5

CUIControlButtonCharacterDualClassStep::CUIControlButtonCharacterDualClassStep(CUIPanel* pPanel,
                                                                               const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord) {
    // Id 3 gets one caption and any other id the second, while the click handler answers to ids 3
    // and 4 alone.
    SetText(FetchString(m_nID == 3 ? 11959 : 17372));
}

void CUIControlButtonCharacterDualClassStep::OnLButtonClick(int /*x*/, int /*y*/) {
    if (m_nID == 3 || m_nID == 4) Screen()->OnDualClassStepButton(m_nID);
}

CUIControlButtonCharacterDualClassBack::CUIControlButtonCharacterDualClassBack(CUIPanel* pPanel,
                                                                               const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord) {
    SetToolTipStrRef(12896);
}

void CUIControlButtonCharacterDualClassBack::OnLButtonClick(int /*x*/, int /*y*/) { Screen()->OnDualClassBackButton(); }

// ---------------------------------------------------------------------------
// Pop-ups 6 and 14

CUIControlButtonCharacterDualClassChoice::CUIControlButtonCharacterDualClassChoice(CUIPanel* pPanel,
                                                                                   const UI_CONTROL_INFO* pRecord)
    : CUIControlButtonToggle(pPanel, pRecord) {
    m_nSelectedFrame = 0;
    CString sText;
    // An id without a class gives 0; the lookup is then skipped and the caption is an empty text.
    // The school choices below follow the same pattern.
    const BYTE nClass = CScreenCharacter::GetDualClassChoiceClass(m_nID);
    if (nClass != 0) CRuleTables::GetClassDescription(nClass, 0x4000, 0, sText);
    SetText(sText);
}

void CUIControlButtonCharacterDualClassChoice::OnLButtonClick(int /*x*/, int /*y*/) {
    // The toggle's own click handler is not called here, unlike in the school choice; the
    // selection shows through the pop-up's update.
    Screen()->OnClassChoice(m_nID);
}

CUIControlButtonCharacterMageSchool::CUIControlButtonCharacterMageSchool(CUIPanel* pPanel,
                                                                         const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord) {
    SetText(FetchString(11994));
}

void CUIControlButtonCharacterMageSchool::OnLButtonClick(int /*x*/, int /*y*/) { Screen()->OnMageSchoolButtonClick(); }

CUIControlButtonCharacterMageSchoolChoice::CUIControlButtonCharacterMageSchoolChoice(CUIPanel* pPanel,
                                                                                     const UI_CONTROL_INFO* pRecord)
    : CUIControlButtonToggle(pPanel, pRecord) {
    m_nSelectedFrame = 0;
    CString sText;
    const WORD nSchool = CScreenCharacter::GetMageSchoolChoice(m_nID);
    // Class 1 goes with each school, as choosing a school makes the new class mage. The school
    // takes the argument where the class choices pass 0x4000.
    if (nSchool != 0) CRuleTables::GetClassDescription(1, nSchool, 0, sText);
    SetText(sText);
}

void CUIControlButtonCharacterMageSchoolChoice::OnLButtonClick(int x, int y) {
    // The base handler runs first, so the button's own click handling is over when the screen acts
    // on the school.
    CUIControlButtonToggle::OnLButtonClick(x, y);
    Screen()->OnMageSchoolChoice(m_nID);
}

// ---------------------------------------------------------------------------
// Pop-up 7

BOOL CUIControlButtonCharacterThiefSkillDualClass::OnLButtonDown(int x, int y) {
    // The range test also guards the help table: ids 14 and 15 give index 0, ids 20 and 21 index
    // 3, and an id beyond them would index outside its four entries.
    if (!TakesLeftPress(*this) || m_nID < 14 || m_nID > 21) return FALSE;
    Screen()->SetPopupText(CSCREENCHARACTER_PANEL_DUALSKILLS, 22, s_aSkillHelp[(m_nID - 14) / 2]);
    return CUIControlButtonAutoRepeat::OnLButtonDown(x, y);
}

void CUIControlButtonCharacterThiefSkillDualClass::OnRepeat() {
    if (m_nID < 14 || m_nID > 21) return;
    // Offsets count from 14: id 17 is offset 3, so row 1 and its minus; id 18 is offset 4, row 2
    // and its plus.
    const int nRow = static_cast<int>(m_nID - 14) / 2;
    const BOOL bPlus = (m_nID - 14) % 2 == 0;
    CScreenCharacter* pScreen = Screen();
    pScreen->WithShownCreature(TRUE, [&](CGameSprite& cSprite) { pScreen->OnDualSkillButton(cSprite, nRow, bPlus); });
}

// ---------------------------------------------------------------------------
// Pop-up 8

void CUIControlButtonCharacterMageSpell::OnLButtonClick(int /*x*/, int /*y*/) {
    CScreenCharacter* pScreen = Screen();
    // A copy, so the name handed over stays the same even if this icon's m_cSpell is changed
    // during the call, which also receives the icon itself.
    const CResRef cSpell = m_cSpell;
    pScreen->WithShownCreature(TRUE,
                               [&](CGameSprite& cSprite) { pScreen->OnDualSpellButton(cSprite, *this, cSpell); });
}

// ---------------------------------------------------------------------------
// Pop-up 15

BOOL CUIControlButtonCharacterProficiencyDualClass::GetRow(DWORD nId, int& nCategory, BOOL& bPlus) {
    // Searching the table copes with the gap between ids 65 and 78. Id 83 is 82 + 1, so it gives
    // category 3 and the minus.
    for (const int* pRow : s_aRows) {
        if (nId == static_cast<DWORD>(pRow[1]) || nId == static_cast<DWORD>(pRow[1] + 1)) {
            nCategory = pRow[0];
            bPlus = nId == static_cast<DWORD>(pRow[1]);
            return TRUE;
        }
    }
    return FALSE;
}

void CUIControlButtonCharacterProficiencyDualClass::GetRowOf(int nRow, int& nCategory, DWORD& nPlus) {
    // Takes a row number, not an id: one out of range is asserted, where GetRow answers a stray id
    // with FALSE. Row 8 gives category 11 and plus id 78.
    TK_ASSERT(nRow >= 0 && nRow < CSCREENCHARACTER_PROFICIENCIES);
    nCategory = s_aRows[nRow][0];
    nPlus = static_cast<DWORD>(s_aRows[nRow][1]);
}

LONG CUIControlButtonCharacterProficiencyDualClass::GetHelp(DWORD nId) {
    for (const int* pRow : s_aRows) {
        if (nId == static_cast<DWORD>(pRow[1]) || nId == static_cast<DWORD>(pRow[1] + 1)) return pRow[3];
    }
    // -1 cannot be mistaken for a help text, as the numbers in the table are all positive;
    // OnLButtonDown relies on that.
    return -1;
}

BOOL CUIControlButtonCharacterProficiencyDualClass::OnLButtonDown(int x, int y) {
    // The help lookup doubles as the id check: an id outside the rows gives -1, and the press is
    // refused before the base sees it.
    const LONG nHelp = GetHelp(m_nID);
    if (!TakesLeftPress(*this) || nHelp < 0) return FALSE;
    Screen()->SetPopupText(CSCREENCHARACTER_PANEL_DUALPROFICIENCIES, 74, nHelp);
    return CUIControlButtonAutoRepeat::OnLButtonDown(x, y);
}

void CUIControlButtonCharacterProficiencyDualClass::OnRepeat() {
    int nCategory = 0;
    BOOL bPlus = FALSE;
    if (!GetRow(m_nID, nCategory, bPlus)) return;
    CScreenCharacter* pScreen = Screen();
    // Exclusive access, as the operation may change the member. The screen gets category and
    // direction, so it needs no knowledge of the button ids.
    pScreen->WithShownCreature(
        TRUE, [&](CGameSprite& cSprite) { pScreen->OnDualProficiencyButton(cSprite, nCategory, bPlus); });
}

CUIControlButtonCharacterDualProficiencyStar::CUIControlButtonCharacterDualProficiencyStar(
    CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord) {}

BOOL CUIControlButtonCharacterDualProficiencyStar::GetStar(DWORD nId, int& nCategory, int& nStar) {
    // Id 17 lies in the run 15 to 19, so it is star 2 of category 4; id 92 is star 0 of category
    // 11. The template takes the row width from the array, so the extra help column does no harm.
    return FindProficiencyStar(s_aRows, 2, nId, nCategory, nStar);
}

BOOL CUIControlButtonCharacterDualProficiencyStar::Render(BOOL bForce) {
    int nCategory = 0;
    int nStar = 0;
    if (!GetStar(m_nID, nCategory, nStar)) return FALSE;
    BOOL bLit = FALSE;
    // Reads the kept proficiency, not the current one that the level-up stars read. A kept value
    // of 3 lights stars 0 to 2; bLit stays FALSE when the member cannot be had.
    WithShownShared(
        [&](CGameSprite& cSprite) { bLit = nStar < cSprite.GetKeptProficiency(static_cast<SHORT>(nCategory)); });
    if (!bLit) return FALSE;
    m_cVidCell.SetFrame(0);
    return CUIControlButton::Render(bForce);
}

// ---------------------------------------------------------------------------
// Pop-up 16

CUIControlButtonCharacterHatedRace::CUIControlButtonCharacterHatedRace(CUIPanel* pPanel,
                                                                       const UI_CONTROL_INFO* pRecord)
    : CUIControlButtonToggle(pPanel, pRecord) {
    m_nSelectedFrame = 0;
}

void CUIControlButtonCharacterHatedRace::OnLButtonClick(int /*x*/, int /*y*/) {
    if (m_nID < 2 || m_nID > 7) return;
    CScreenCharacter* pScreen = Screen();
    // Ids 2 to 7 become rows 0 to 5. This is the row on the pop-up, not the race; the scroll
    // position is kept by the screen in m_nTopHatedRace.
    const int nRow = static_cast<int>(m_nID) - 2;
    pScreen->WithShownCreature(TRUE, [&](CGameSprite& cSprite) { pScreen->OnHatedRaceButton(cSprite, nRow); });
}

int CUIControlScrollBarCharacterHatedRace::GetTopRow() {
    CScreenCharacter* p = GetCharacterScreen();
    // -1 stands for a missing screen, since a real top row starts at 0.
    return p != nullptr ? p->m_nTopHatedRace : -1;
}

void CUIControlScrollBarCharacterHatedRace::ScrollTo(int nTop) {
    // The screen does the scrolling and owns the top row that GetTopRow reads, so the bar keeps no
    // position of its own here.
    if (CScreenCharacter* p = GetCharacterScreen()) p->ScrollDualHatedRaces(nTop);
}
