/*
 * Connects the record screen's buttons to CScreenCharacter: a click or repeat finds the screen
 * through the application object, decodes the control's own id where one class serves several
 * controls, and calls one screen operation. Point changes go through WithShownCreature, while
 * drawing reads the member through WithShownShared. The plus, minus and star controls of the
 * level-up pop-up share one table of rows, so a button and the stars beside it agree on their
 * category.
 */
#include "screens/controls/CharacterControls.h"

#include "KestraTalvik.h"
#include "base/TkAssert.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "rules/RuleTables.h"
#include "screens/VntScreen.h"
#include "screens/VntScreenCharacter.h"
#include "screens/controls/CharacterLookControls.h"
#include "script/AIObjectType.h"
#include "ui/UIPanel.h"

namespace {

// Proficiency rows of the level-up pop-up: category, plus id, first star.
const int s_aRows[CSCREENCHARACTER_PROFICIENCIES][3] = {
    {2, 1, 48},     {14, 3, 53},    {5, 5, 58},     {4, 7, 63},     {12, 9, 68},   {7, 11, 73},   {10, 13, 78}, {8, 15, 83},
    {11, 150, 115}, {9, 152, 120},  {3, 154, 125},  {13, 156, 130}, {6, 158, 135}, {0, 160, 140}, {1, 162, 145}};

// For handlers that cannot work without the screen: its absence is asserted, not handled. Code
// that may run without it calls GetCharacterScreen and tests for null.
CScreenCharacter* Screen() {
    CScreenCharacter* pCharacter = GetCharacterScreen();
    TK_ASSERT(pCharacter != nullptr);
    return pCharacter;
}

}  // namespace

// Null before the application object exists, and also when the screen under that number is of
// another type, as dynamic_cast then yields null.
CScreenCharacter* GetCharacterScreen() {
    if (g_pKestraTalvik == nullptr) return nullptr;
    return dynamic_cast<CScreenCharacter*>(g_pKestraTalvik->GetScreen(KESTRA_SCREEN_CHARACTER));
}

// A render that comes before the screen or the game exists gets FALSE. fn has then not run, so
// callers give their result variables a starting value before the call.
BOOL WithShownShared(const std::function<void(CGameSprite&)>& fn) {
    CScreenCharacter* pScreen = GetCharacterScreen();
    if (pScreen == nullptr || Game() == nullptr) return FALSE;
    return WithCreatureForDrawing(pScreen->GetShownCharacterId(), fn);
}

CUIControlButtonCharacter::CUIControlButtonCharacter(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord, LONG nCaption)
    : CUIControlButton(pPanel, pRecord) {
    if (nCaption != -1) SetText(FetchString(nCaption));
}

// Expands to one button class's constructor and click handler. The call argument is pasted behind
// Screen()-> inside the member function, so it may use members such as m_nID, as the pop-up answer
// does.
#define QV_CHARACTER_BUTTON_BODY(name, caption, call)                                                        \
    name::name(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord) : CUIControlButtonCharacter(pPanel, pRecord, caption) {} \
    void name::OnLButtonClick(int /*x*/, int /*y*/) { Screen()->call; }

// The three Done classes all end in OnDoneButtonClick, which gets no argument telling which button
// was pressed.
QV_CHARACTER_BUTTON_BODY(CUIControlButtonCharacterDualClass, 7174, OnDualClassButtonClick())
QV_CHARACTER_BUTTON_BODY(CUIControlButtonCharacterInformation, 11946, OnInformationButtonClick())
QV_CHARACTER_BUTTON_BODY(CUIControlButtonCharacterExport, 13956, OnExportButtonClick())
QV_CHARACTER_BUTTON_BODY(CUIControlButtonCharacterLevelUp, 7175, OnLevelUpButtonClick())
QV_CHARACTER_BUTTON_BODY(CUIControlButtonCharacterCustomize, 10645, OnCustomizeButtonClick())
QV_CHARACTER_BUTTON_BODY(CUIControlButtonCharacterWriteDescription, 16559, WriteCharacterSheet())
QV_CHARACTER_BUTTON_BODY(CUIControlButtonCharacterDone, 11973, OnDoneButtonClick())
QV_CHARACTER_BUTTON_BODY(CUIControlButtonCharacterCancel, 13727, OnCancelButtonClick())
QV_CHARACTER_BUTTON_BODY(CUIControlButtonCharacterLevelUpDone, 11962, OnDoneButtonClick())
QV_CHARACTER_BUTTON_BODY(CUIControlButtonCharacterInformationDone, 11973, OnDoneButtonClick())
QV_CHARACTER_BUTTON_BODY(CUIControlButtonCharacterDescription, 18003, OnBiographyButtonClick())
QV_CHARACTER_BUTTON_BODY(CUIControlButtonCharacterPopup, -1, OnErrorButtonClick(static_cast<int>(m_nID)))
QV_CHARACTER_BUTTON_BODY(CUIControlButtonCharacterBiographyClear, 18622, OnBiographyClear())
QV_CHARACTER_BUTTON_BODY(CUIControlButtonCharacterBiographyDefault, 2240, OnBiographyDefault())
#undef QV_CHARACTER_BUTTON_BODY

// ---------------------------------------------------------------------------
// Portraits

CUIControlButtonCharacterPortraitPicture::CUIControlButtonCharacterPortraitPicture(CUIPanel* pPanel,
                                                                                   const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord, 0, FALSE) {}

void CUIControlButtonCharacterPortraitPicture::SetPortrait(const CResRef& cPortrait) {
    // Setting the same name again costs no redraw; only a new name is stored and invalidates the
    // button.
    if (m_resPortrait.IsEqualString(cPortrait.GetResRefString())) return;
    m_resPortrait = cPortrait;
    InvalidateRect();
}

// ---------------------------------------------------------------------------
// Level-up points

CUIControlButtonCharacterLevelUpProficiency::CUIControlButtonCharacterLevelUpProficiency(
    CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButtonAutoRepeat(pPanel, pRecord) {}

// Each row owns two adjacent ids, plus then minus. Id 14 is 13 + 1, so it gives category 10 with
// bPlus FALSE. The outputs stay untouched when no row matches.
BOOL CUIControlButtonCharacterLevelUpProficiency::GetRow(DWORD nId, int& nCategory, BOOL& bPlus) {
    for (const int* pRow : s_aRows) {
        if (nId == static_cast<DWORD>(pRow[1]) || nId == static_cast<DWORD>(pRow[1] + 1)) {
            nCategory = pRow[0];
            bPlus = nId == static_cast<DWORD>(pRow[1]);
            return TRUE;
        }
    }
    return FALSE;
}

void CUIControlButtonCharacterLevelUpProficiency::OnRepeat() {
    int nCategory = 0;
    BOOL bPlus = FALSE;
    if (!GetRow(m_nID, nCategory, bPlus)) return;
    CScreenCharacter* pScreen = Screen();
    // TRUE takes the creature exclusively, as the operation may change it.
    pScreen->WithShownCreature(TRUE,
                               [&](CGameSprite& cSprite) { pScreen->OnProficiencyButton(cSprite, nCategory, bPlus); });
}

CUIControlButtonCharacterLevelUpSkill::CUIControlButtonCharacterLevelUpSkill(CUIPanel* pPanel,
                                                                             const UI_CONTROL_INFO* pRecord)
    : CUIControlButtonAutoRepeat(pPanel, pRecord) {}

void CUIControlButtonCharacterLevelUpSkill::OnRepeat() {
    if (m_nID < 17 || m_nID > 24) return;
    // The ids pair up from 17: id 20 is offset 3, so row 1 and its minus; id 21 is offset 4, row 2
    // and its plus.
    const int nRow = static_cast<int>(m_nID - 17) / 2;
    const BOOL bPlus = (m_nID - 17) % 2 == 0;
    CScreenCharacter* pScreen = Screen();
    pScreen->WithShownCreature(TRUE, [&](CGameSprite& cSprite) { pScreen->OnSkillButton(cSprite, nRow, bPlus); });
}

CUIControlButtonCharacterLevelUpProficiencyLevel::CUIControlButtonCharacterLevelUpProficiencyLevel(
    CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord) {}

BOOL CUIControlButtonCharacterLevelUpProficiencyLevel::GetStar(DWORD nId, int& nCategory, int& nStar) {
    // Column 2 holds the first star id: id 55 falls in the run 53 to 57, giving category 14 and
    // star 2.
    return FindProficiencyStar(s_aRows, 2, nId, nCategory, nStar);
}

BOOL CUIControlButtonCharacterLevelUpProficiencyLevel::Render(BOOL bForce) {
    int nCategory = 0;
    int nStar = 0;
    if (!GetStar(m_nID, nCategory, nStar)) return FALSE;
    CVntGame* pGame = Game();
    if (pGame == nullptr) return FALSE;
    BOOL bDrawn = FALSE;
    WithShownShared([&](CGameSprite& cSprite) {
        // Stars count from 0: with a proficiency of 2, stars 0 and 1 go on and star 2 stays
        // undrawn.
        if (nStar >= cSprite.GetProficiency(static_cast<SHORT>(nCategory))) return;
        CAIObjectType& cType = *cSprite.GetAIType();
        BYTE nActive = 0;
        BYTE nOriginal = 0;
        cType.GetDualClasses(&nActive, &nOriginal);
        // The kit lies in two base stats, low byte first: 0x34 and 0x12 make 0x1234.
        WORD nKit = static_cast<WORD>(cSprite.BaseStat(CGAMESPRITE_BASESTATS_KIT) |
                                      (cSprite.BaseStat(CGAMESPRITE_BASESTATS_KIT + 1) << 8));
        BOOL bAllowed = pGame->m_cRuleTables.IsWeaponAllowed(cType.GetClass(), nActive, nOriginal,
                                                             cType.HasActiveClass(nOriginal, TRUE), nCategory,
                                                             nKit) != 0;
        // Frame 1 marks a star in a category that the member's classes or kit do not allow.
        m_cVidCell.SetFrame(bAllowed ? 0 : 1);
        bDrawn = TRUE;
    });
    // Drawing waits until the share is released; bDrawn carries the decision out of the lambda.
    return bDrawn ? CUIControlButton::Render(bForce) : FALSE;
}
