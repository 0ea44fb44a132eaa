/*
 * Passes presses, repeats and clicks from the creation pop-ups on to the creation screen, which
 * changes the character, and draws the proficiency marks and spell icons. The plus and minus
 * buttons put a press to the screen first and reach the auto-repeat base class when the screen
 * accepts it. The hated race scroll bar turns a gesture into a new top row, reading the old one
 * with GetTopRow and handing over the new one with ScrollTo. A proficiency mark reads the creature
 * anew when it draws, while a spell button keeps the icon name found by SetSpell for its later
 * Render calls. The mouse handlers look up the screen on every call and do nothing without one.
 */
#include "screens/controls/CreateCharNumberControls.h"

#include "KestraTalvik.h"
#include "creatures/GameSprite.h"
#include "creatures/Spell.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "screens/VntScreen.h"
#include "screens/VntScreenCreateChar.h"
#include "screens/controls/CreateCharControls.h"
#include "ui/Icon.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"

namespace {

// Rows of the hated race list beyond the six shown.
const int HATED_RACE_LAST_TOP = CSCREENCREATECHAR_NUM_HATEDRACES - 6;

// The plus and minus buttons need this test of their own, because they tell the screen of a press
// before the base class gets to see it.
BOOL TakesLeftPress(const CUIControlButton& c) { return c.m_bActive && (c.m_nMouseButtons & CUICONTROLBUTTON_LEFT); }

}  // namespace

// ---------------------------------------------------------------------------
// Abilities

BOOL CUIControlButtonCharGenAbilityPlusMinus::OnLButtonDown(int x, int y) {
    CScreenCreateChar* p = GetCreateCharScreen();
    if (p == nullptr || !TakesLeftPress(*this)) return FALSE;
    // A press the screen refuses stops here and counts as not handled, so the base class's press
    // handling is never entered.
    if (!p->OnAbilityButtonPress(m_nID)) return FALSE;
    return CUIControlButtonAutoRepeat::OnLButtonDown(x, y);
}

void CUIControlButtonCharGenAbilityPlusMinus::OnRepeat() {
    if (CScreenCreateChar* p = GetCreateCharScreen()) p->OnAbilityButtonRepeat(m_nID);
}

CUIControlButtonCharGenReroll::CUIControlButtonCharGenReroll(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord) {
    SetText(FetchString(11982));
}

void CUIControlButtonCharGenReroll::OnLButtonClick(int /*x*/, int /*y*/) {
    if (CScreenCreateChar* p = GetCreateCharScreen()) p->OnRerollClick();
}

CUIControlButtonCharGenStoreAbilities::CUIControlButtonCharGenStoreAbilities(CUIPanel* pPanel,
                                                                             const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord) {
    SetText(FetchString(17373));
}

void CUIControlButtonCharGenStoreAbilities::OnLButtonClick(int /*x*/, int /*y*/) {
    if (CScreenCreateChar* p = GetCreateCharScreen()) p->OnStoreAbilitiesClick();
}

CUIControlButtonCharGenRecallAbilities::CUIControlButtonCharGenRecallAbilities(CUIPanel* pPanel,
                                                                               const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord) {
    SetText(FetchString(17374));
}

void CUIControlButtonCharGenRecallAbilities::OnLButtonClick(int /*x*/, int /*y*/) {
    if (CScreenCreateChar* p = GetCreateCharScreen()) p->OnRecallAbilitiesClick();
}

// ---------------------------------------------------------------------------
// Proficiencies

BOOL CUIControlButtonCharGenProficiencyPlusMinus::OnLButtonDown(int x, int y) {
    CScreenCreateChar* p = GetCreateCharScreen();
    if (p == nullptr || !TakesLeftPress(*this)) return FALSE;
    // As with the abilities, the screen has the first say and a refusal keeps the base class out.
    if (!p->OnProficiencyButtonPress(m_nID)) return FALSE;
    return CUIControlButtonAutoRepeat::OnLButtonDown(x, y);
}

void CUIControlButtonCharGenProficiencyPlusMinus::OnRepeat() {
    if (CScreenCreateChar* p = GetCreateCharScreen()) p->OnProficiencyButtonRepeat(m_nID);
}

CUIControlButtonCharGenProficiencyStar::CUIControlButtonCharGenProficiencyStar(CUIPanel* pPanel,
                                                                               const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord) {}

// Compares the mark's place in its row, counted from 0, with the stars the creature has. With two
// stars, places 0 and 1 are lit and place 2 is dark. No screen, no game, an id outside the rows or
// an object that can't be shared gives a dark mark.
BOOL CUIControlButtonCharGenProficiencyStar::IsLit() {
    CScreenCreateChar* pScreen = GetCreateCharScreen();
    CVntGame* pGame = Game();
    const int nRow = CScreenCreateChar::GetProficiencyRowOfMark(m_nID);
    if (pScreen == nullptr || pGame == nullptr || nRow < 0) return FALSE;
    const LONG nId = pScreen->GetSpriteId();
    if (nId == CGameObjectArray::INVALID_INDEX) return FALSE;
    CGameObject* pObject = nullptr;
    const BYTE nResult = pGame->m_cObjectArray.GetShareForDrawing(nId, &pObject);
    if (nResult != CGameObjectArray::SUCCESS) return FALSE;
    BOOL bLit = FALSE;
    // The object may be used only until the share is released, so the answer goes into bLit first.
    // An object that is no sprite also falls through to the release.
    if (CGameSprite* pSprite = dynamic_cast<CGameSprite*>(pObject)) {
        const DWORD nStar = m_nID - CScreenCreateChar::GetProficiencyRowFirstMark(nRow);
        bLit = nStar < pSprite->GetProficiency(CScreenCreateChar::GetProficiencyRowCategory(nRow));
    }
    pGame->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_SYNCH);
    return bLit;
}

BOOL CUIControlButtonCharGenProficiencyStar::Render(BOOL bForce) {
    // Tested before IsLit, so that a mark with nothing to redraw does not take a share of the
    // creature.
    if (!IsShown() || (m_nRedraw <= 0 && !bForce)) return FALSE;
    if (!IsLit()) {
        // The dark mark is the panel's background.
        BeginRender(bForce);
        return FALSE;
    }
    return CUIControlButton::Render(bForce);
}

// ---------------------------------------------------------------------------
// Thief skills

BOOL CUIControlButtonCharGenSkillPlusMinus::OnLButtonDown(int x, int y) {
    CScreenCreateChar* p = GetCreateCharScreen();
    if (p == nullptr || !TakesLeftPress(*this)) return FALSE;
    if (!p->OnSkillButtonPress(m_nID)) return FALSE;
    return CUIControlButtonAutoRepeat::OnLButtonDown(x, y);
}

void CUIControlButtonCharGenSkillPlusMinus::OnRepeat() {
    if (CScreenCreateChar* p = GetCreateCharScreen()) p->OnSkillButtonRepeat(m_nID);
}

// ---------------------------------------------------------------------------
// The hated race list

void CUIControlScrollBarHatedRace::OnScrollUp() {
    const int nTop = GetTopRow();
    // Covers both the first row and the -1 of a missing screen.
    if (nTop > 0) ScrollTo(nTop - 1);
}

void CUIControlScrollBarHatedRace::OnScrollDown() {
    const int nTop = GetTopRow();
    // The test for -1 has to be written out here, since -1 would pass as a row above the last one.
    if (nTop >= 0 && nTop < HATED_RACE_LAST_TOP) ScrollTo(nTop + 1);
}

void CUIControlScrollBarHatedRace::OnPageUp(SHORT nLines) {
    const int nTop = GetTopRow();
    if (nTop <= 0) return;
    // A count of 0 stands for a full page of six rows. From row 4 that gives -2, which becomes row
    // 0.
    const int nNew = nTop - (nLines == 0 ? 6 : nLines);
    ScrollTo(nNew < 0 ? 0 : nNew);
}

void CUIControlScrollBarHatedRace::OnPageDown(SHORT nLines) {
    const int nTop = GetTopRow();
    if (nTop < 0 || nTop >= HATED_RACE_LAST_TOP) return;
    // From row 3 a full page gives 9, which is cut to 6, the last top row of a list of twelve.
    const int nNew = nTop + (nLines == 0 ? 6 : nLines);
    ScrollTo(nNew > HATED_RACE_LAST_TOP ? HATED_RACE_LAST_TOP : nNew);
}

void CUIControlScrollBarHatedRace::OnKnobMoved() {
    if (GetTopRow() < 0) return;
    // A knob without travel would otherwise divide by zero.
    const int nRange = m_nKnobRange > 0 ? m_nKnobRange : 1;
    // Multiplied before dividing to keep the fraction: with a last top row of 6, offset 50 of a
    // range of 100 gives 300 / 100 = row 3, where 50 / 100 alone would be 0. The division rounds
    // down, so the last row is reached only at the end of the travel.
    int nTop = m_nKnobOffset * HATED_RACE_LAST_TOP / nRange;
    if (nTop < 0) nTop = 0;
    if (nTop > HATED_RACE_LAST_TOP) nTop = HATED_RACE_LAST_TOP;
    ScrollTo(nTop);
}

int CUIControlScrollBarCharGenHatedRace::GetTopRow() {
    CScreenCreateChar* p = GetCreateCharScreen();
    return p != nullptr ? p->m_nTopHatedRace : -1;
}

void CUIControlScrollBarCharGenHatedRace::ScrollTo(int nTop) {
    if (CScreenCreateChar* p = GetCreateCharScreen()) p->ScrollHatedRaces(nTop);
}

// ---------------------------------------------------------------------------
// Spells

CUIControlButtonCharGenSpellIcon::CUIControlButtonCharGenSpellIcon(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButtonToggle(pPanel, pRecord) {
    m_nSelectedFrame = 0;
}

void CUIControlButtonCharGenSpellIcon::SetSpell(const CResRef& cSpell) {
    // Setting the same spell again costs neither a load nor a redraw.
    if (!cSpell.IsNotEqual(m_cSpell)) return;
    m_cSpell = cSpell;
    // Cleared first, so that a spell that can't be loaded or names no icon doesn't keep the icon
    // of the spell before it.
    m_cIcon = CResRef();
    if (!cSpell.IsEmpty()) {
        CSpell c(cSpell);
        LONG nName = 0;
        if (c.Demand()) {
            CResRef cIcon;
            if (c.GetIcon(cIcon) && !cIcon.IsEmpty()) {
                // The list shows the icon's book form: its last letter "B".
                CString s = cIcon.GetResRefString();
                if (!s.IsEmpty()) s.SetAt(s.GetLength() - 1, 'B');
                m_cIcon = CResRef(s);
            }
            nName = c.GetName();
            // Pairs with the successful Demand; the icon and the name are copied out before it.
            // After a failed Demand nName is still 0.
            c.Release();
        }
        SetToolTipStrRef(static_cast<DWORD>(nName));
    } else {
        SetToolTipStrRef(0);
    }
    InvalidateRect();
}

BOOL CUIControlButtonCharGenSpellIcon::Render(BOOL bForce) {
    if (!IsShown() || (m_nRedraw <= 0 && !bForce)) return FALSE;
    // The button itself is drawn first and the icon on top of it.
    if (!CUIControlButtonToggle::Render(bForce)) return FALSE;
    if (m_cSpell.IsEmpty() || m_cIcon.IsEmpty()) return TRUE;
    RECT r = GetScreenRect();
    // Only the icon's position follows the pressed button; the rectangle passed along with it
    // stays that of the control.
    if (m_bPressed) OffsetRect(&r, m_ptPressedOffset.x, m_ptPressedOffset.y);
    const BOOL bDouble = GetManager() != nullptr && GetManager()->m_bDoubleSize;
    CIcon::RenderIcon(POINT{r.left, r.top}, SIZE{m_nWidth, m_nHeight}, GetScreenRect(), m_cIcon, bDouble,
                      m_bEnabled ? 0 : CICON_LOOK_DISABLED, 0, FALSE, 0, FALSE);
    return TRUE;
}

void CUIControlButtonCharGenMageSpell::OnLButtonClick(int /*x*/, int /*y*/) {
    if (CScreenCreateChar* p = GetCreateCharScreen()) p->OnMageSpellClick(m_nID);
}

void CUIControlButtonCharGenMemorize::OnLButtonClick(int /*x*/, int /*y*/) {
    // The mage and priest buttons share this handler, so the panel's id goes along with the
    // button's.
    if (CScreenCreateChar* p = GetCreateCharScreen()) p->OnMemorizeClick(m_pPanel->m_nID, m_nID);
}
