// The dual-class wizard's steps on the record screen: choosing the new class
// (and a mage's school), spending the new class's first proficiency stars,
// and the step a thief (skills), a mage (first spells) or a ranger (hated
// race) takes after them. Each step changes the creature directly; the
// wizard's Done or Cancel makes it final or takes it back.
#include <cstring>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "base/TkAssert.h"
#include "creatures/GameSprite.h"
#include "creatures/Spell.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "rules/DerivedStats.h"
#include "rules/RuleTables.h"
#include "screens/VntScreenCharacter.h"
#include "screens/controls/CharacterDualClassControls.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlScrollBar.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIPanel.h"

namespace {

// The AT_ values are places in the creature's base stats and are used only through BaseStat(),
// which hands back a byte that can be read or written.
const int AT_OPEN_LOCKS = 0x67;
const int AT_STEALTH = 0x68;
const int AT_FIND_TRAPS = 0x69;
const int AT_PICK_POCKETS = 0x6A;
const int AT_HATED_RACE = 0x241;
// The entries are not in rising order: index i must name the same ability as index i of the
// minimums that GetDualClassTargetRequirements() fills. Sorting the list would compare, say,
// minimum 1 with the byte at 0x238 instead of the one at 0x23C.
const int AT_ABILITIES[CRULETABLES_ABILITY_COUNT] = {0x238, 0x23C, 0x23D, 0x23A, 0x23B, 0x23E};
// The value of m_nMageSchool when no special school is chosen. It is the bit just above the eight
// school bits, so it never equals an entry of s_aSchools.
const WORD GENERALIST = 0x4000;
// One bit for each school, in button order: entry i is 0x40 << i. The same bits are tested against
// a spell's exclusion flags, so the values must stay single bits.
const WORD s_aSchools[8] = {0x40, 0x80, 0x100, 0x200, 0x400, 0x800, 0x1000, 0x2000};
// The last top row of the six race buttons over the twelve races.
const int HATED_RACE_LAST_TOP = 6;

// The kit takes two bytes, while BaseStat() gives a reference to one. Copying them with memcpy
// avoids reading a WORD through a byte address that may not be aligned for it.
WORD Kit(CGameSprite& cSprite) {
    WORD n = 0;
    memcpy(&n, &cSprite.BaseStat(CGAMESPRITE_BASESTATS_KIT), 2);
    return n;
}

BOOL MeetsMinimums(CGameSprite& cSprite, const CRuleTables& cRules, BYTE nClass, WORD nSchool) {
    // Starting from zeros means an ability the rules leave unset asks for nothing.
    LONG aMinimums[CRULETABLES_ABILITY_COUNT] = {};
    cRules.GetDualClassTargetRequirements(nClass, nSchool, aMinimums);
    for (int i = 0; i < CRULETABLES_ABILITY_COUNT; i++) {
        // A score equal to its minimum passes; the first one below it settles the answer.
        if (cSprite.BaseStat(AT_ABILITIES[i]) < aMinimums[i]) return FALSE;
    }
    return TRUE;
}

// The talk table's "number" token, which a step's help names.
void SetNumberToken(int n) {
    // The talk table belongs to the application object, so without that object there is nowhere to
    // put the token.
    if (g_pKestraTalvik == nullptr) return;
    CString s;
    s.Format("%d", n);
    g_pKestraTalvik->m_cTlkTable.SetToken("number", s);
}

// Each pop-up gives its Done button a different control number, so the caller passes it. The
// control must exist and be a button.
void EnableDone(CUIPanel* pPanel, DWORD nDone, BOOL bEnabled) {
    CUIControlButton* pDone = dynamic_cast<CUIControlButton*>(pPanel->GetControl(nDone));
    TK_ASSERT(pDone != nullptr);
    pDone->SetEnabled(bEnabled);
}

}  // namespace

// ---------------------------------------------------------------------------
// Tables of the steps

BYTE CScreenCharacter::GetDualClassChoiceClass(DWORD nControl) {
    // The index is the control number, and entry 0 only fills the gap because the buttons count
    // from 1. Control 3, for example, gives class 1, the mage. 0 means the control is no class
    // button, and OnClassChoice() ignores it.
    static const BYTE s_aClasses[7] = {0, 2, 3, 1, 4, 11, 12};
    return nControl >= 1 && nControl <= 6 ? s_aClasses[nControl] : 0;
}

WORD CScreenCharacter::GetMageSchoolChoice(DWORD nControl) {
    // Control 1 is entry 0 of the table, so control 3 gives 0x100. 0 means the control is no
    // school button.
    return nControl >= 1 && nControl <= 8 ? s_aSchools[nControl - 1] : 0;
}

LONG CScreenCharacter::GetHatedRaceText(BYTE nRace) {
    static const LONG s_aTexts[][2] = {{104, 15940}, {107, 15939}, {108, 3284},  {109, 15931}, {110, 15932},
                                       {111, 15930}, {112, 15929}, {113, 15933}, {115, 3283},  {116, 3286},
                                       {153, 3279},  {155, 3280},  {157, 3281},  {160, 3282},  {161, 3290},
                                       {165, 3288},  {166, 3289},  {167, 3285},  {168, 30850}};
    // Each p points at one pair: the race, then the string that names it. A race that is not
    // listed falls through to -1.
    for (const LONG* p : s_aTexts) {
        if (p[0] == nRace) return p[1];
    }
    return -1;
}

LONG CScreenCharacter::GetHatedRaceHelp(BYTE nRace) {
    // Fewer races have a help text than have a name: 104 is in the table above but not here, so
    // its help is -1.
    static const LONG s_aHelp[][2] = {{108, 3304}, {153, 3291}, {155, 3292}, {157, 3293}, {160, 3294}, {161, 3295},
                                      {115, 3296}, {167, 3297}, {116, 3298}, {165, 3299}, {166, 3300}, {168, 3301}};
    for (const LONG* p : s_aHelp) {
        if (p[0] == nRace) return p[1];
    }
    return -1;
}

BYTE CScreenCharacter::GetHatedRace(int nIndex) const {
    TK_ASSERT(0 <= nIndex && nIndex < CSCREENCHARACTER_NUM_HATEDRACES);
    return m_nHatedRaces[nIndex];
}

void CScreenCharacter::SetTopHatedRace(int nTop) {
    // The top may equal the number of races. The panel then finds every row past the end and
    // blanks it, so no race is looked up out of range.
    TK_ASSERT(0 <= nTop && nTop <= CSCREENCHARACTER_NUM_HATEDRACES);
    m_nTopHatedRace = nTop;
}

// ---------------------------------------------------------------------------
// Resets, updates and Done rules of pop-ups 6, 7, 8, 14, 15 and 16

BOOL CScreenCharacter::ResetDualClassStepPopup(DWORD nPanel, CGameSprite* pSprite) {
    CVntGame* pGame = Game();
    // Each case puts a step back to its starting state, so that its counters and the creature
    // agree again. TRUE says the pop-up was one of these steps; FALSE leaves it to the caller.
    switch (nPanel) {
        case CSCREENCHARACTER_PANEL_CLASSCHOICE:
            // Class 0 is no choice, which keeps Done disabled until a button is clicked.
            m_nNewClass = 0;
            m_nMageSchool = GENERALIST;
            SetPopupText(nPanel, 9, 10949);
            return TRUE;
        case CSCREENCHARACTER_PANEL_MAGESCHOOL:
            // The class and school are left as the class choice had them. While the school is
            // still GENERALIST, none of the eight buttons is lit and Done stays disabled.
            SetPopupText(nPanel, 9, 10942);
            return TRUE;
        case CSCREENCHARACTER_PANEL_DUALPROFICIENCIES: {
            TK_ASSERT(pSprite != nullptr && pGame != nullptr);
            // The stars must go when the points are dealt afresh. Otherwise each reset would add
            // new points on top of stars already placed.
            for (SHORT n = 0; n < CSCREENCHARACTER_PROFICIENCIES; n++) pSprite->SetKeptProficiency(n, 0);
            const CRuleTables& cRules = pGame->m_cRuleTables;
            m_nProficiencyPoints = cRules.GetProficiencySlotsForClass(m_nNewClass, 0, 1);
            // Done asks for exactly 0 points left, which a negative count could never reach by
            // spending.
            if (m_nProficiencyPoints < 0) m_nProficiencyPoints = 0;
            m_nProficiencyStarLimit =
                CRuleTables::GetLong(cRules.m_tProfsMax, "FIRST_LEVEL", CRuleTables::GetClassKey(m_nNewClass, GENERALIST));
            // Stars live in a 3-bit field.
            if (m_nProficiencyStarLimit > 7) m_nProficiencyStarLimit = 7;
            if (m_nProficiencyStarLimit < 0) m_nProficiencyStarLimit = 0;
            // The token is set before the help text that names it, so the text cannot pick up a
            // number left by another step.
            SetNumberToken(m_nProficiencyPoints);
            SetPopupText(nPanel, 74, 9588);
            return TRUE;
        }
        case CSCREENCHARACTER_PANEL_DUALSKILLS:
            TK_ASSERT(pSprite != nullptr);
            pSprite->m_bEvaluateEffects = TRUE;
            pSprite->ProcessEffectList();
            // Only the base values are cleared. The bonuses are added when the panel is drawn, so
            // a skill can show more than 0% before a point is spent.
            for (int nAt : {AT_PICK_POCKETS, AT_OPEN_LOCKS, AT_FIND_TRAPS, AT_STEALTH}) pSprite->BaseStat(nAt) = 0;
            m_nSkillPoints = 30;
            // Floors of 0 match the cleared skills, so every point spent in this step can be taken
            // back.
            for (int& n : m_aSkillMinimums) n = 0;
            // The help, as creation's, names the points to spend.
            SetNumberToken(m_nSkillPoints);
            SetPopupText(nPanel, 22, 17248);
            return TRUE;
        case CSCREENCHARACTER_PANEL_DUALSPELLS: {
            TK_ASSERT(pSprite != nullptr);
            // A specialist chooses one spell more than a generalist: 3 against 2.
            m_nMageSpellsToChoose = m_nMageSchool == GENERALIST ? 2 : 3;
            // Known spells, selected buttons and the count left must start together.
            // OnDualSpellButton() looks only at the button's state to decide whether a click
            // learns or forgets the spell.
            pSprite->ForgetAllMageSpells();
            CUIPanel* pPanel = m_cUIManager.GetPanel(nPanel);
            TK_ASSERT(pPanel != nullptr);
            for (DWORD n = 0; n < 24; n++) {
                CUIControlButtonToggle* pButton = dynamic_cast<CUIControlButtonToggle*>(pPanel->GetControl(n));
                TK_ASSERT(pButton != nullptr);
                pButton->SetSelected(FALSE);
            }
            SetNumberToken(m_nMageSpellsToChoose);
            SetPopupText(nPanel, 26, 17250);
            return TRUE;
        }
        case CSCREENCHARACTER_PANEL_DUALHATEDRACE:
            TK_ASSERT(pSprite != nullptr);
            // 255 stands for no race chosen; the Done rule tests for this value.
            pSprite->BaseStat(AT_HATED_RACE) = 255;
            SetTopHatedRace(0);
            SetPopupText(nPanel, 8, 17256);
            return TRUE;
        default:
            return FALSE;
    }
}

BOOL CScreenCharacter::UpdateDualClassStepPopup(DWORD nPanel, CGameSprite* pSprite) {
    // Sends the refresh to the panel's own method. As with the reset, FALSE means the pop-up is
    // none of these steps.
    switch (nPanel) {
        case CSCREENCHARACTER_PANEL_CLASSCHOICE:
            UpdateClassChoicePanel(pSprite);
            return TRUE;
        case CSCREENCHARACTER_PANEL_MAGESCHOOL:
            UpdateMageSchoolPanel(pSprite);
            return TRUE;
        case CSCREENCHARACTER_PANEL_DUALPROFICIENCIES:
            UpdateDualProficiencyPanel(pSprite);
            return TRUE;
        case CSCREENCHARACTER_PANEL_DUALSKILLS:
            UpdateDualSkillPanel(pSprite);
            return TRUE;
        case CSCREENCHARACTER_PANEL_DUALSPELLS:
            UpdateDualSpellPanel(pSprite);
            return TRUE;
        case CSCREENCHARACTER_PANEL_DUALHATEDRACE:
            UpdateDualHatedRacePanel(pSprite);
            return TRUE;
        default:
            return FALSE;
    }
}

// bClickable is written only when the result is TRUE; for another pop-up it keeps the caller's
// value. The steps that deal out points or spells need all of them used, not just some.
BOOL CScreenCharacter::IsDualClassStepDoneClickable(DWORD nPanel, CGameSprite* pSprite, BOOL& bClickable) {
    switch (nPanel) {
        case CSCREENCHARACTER_PANEL_CLASSCHOICE:
            bClickable = m_nNewClass != 0;
            return TRUE;
        case CSCREENCHARACTER_PANEL_MAGESCHOOL:
            // Neither no choice nor the generalist is a school.
            bClickable = GetMageSchoolIndex(m_nMageSchool) >= 0;
            return TRUE;
        case CSCREENCHARACTER_PANEL_DUALPROFICIENCIES:
            bClickable = m_nProficiencyPoints == 0;
            return TRUE;
        case CSCREENCHARACTER_PANEL_DUALSKILLS:
            bClickable = m_nSkillPoints == 0;
            return TRUE;
        case CSCREENCHARACTER_PANEL_DUALSPELLS:
            bClickable = m_nMageSpellsToChoose == 0;
            return TRUE;
        case CSCREENCHARACTER_PANEL_DUALHATEDRACE:
            bClickable = pSprite != nullptr && pSprite->BaseStat(AT_HATED_RACE) != 255;
            return TRUE;
        default:
            return FALSE;
    }
}

int CScreenCharacter::GetMageSchoolIndex(WORD nSchool) {
    // Gives 0 to 7, so 0x200 is 3. Both 0 and GENERALIST give -1, and the Done rule of the school
    // pop-up relies on that.
    for (int i = 0; i < 8; i++) {
        if (s_aSchools[i] == nSchool) return i;
    }
    return -1;
}

BOOL CScreenCharacter::OnDualClassStepDone(DWORD nPanel, CGameSprite& cSprite) {
    switch (nPanel) {
        case CSCREENCHARACTER_PANEL_CLASSCHOICE:
        case CSCREENCHARACTER_PANEL_DUALSKILLS:
        case CSCREENCHARACTER_PANEL_DUALSPELLS:
        case CSCREENCHARACTER_PANEL_DUALHATEDRACE:
            // The step is counted before the pop-up closes, so anything refreshed by the closing
            // already sees the new step.
            IncrementDualClassStep();
            DismissPopup(&cSprite);
            return TRUE;
        case CSCREENCHARACTER_PANEL_MAGESCHOOL:
            // The school is the class choice's answer as well.
            IncrementDualClassStep();
            DismissPopup(&cSprite);
            // The school pop-up is opened from the class choice and lies on top of it, so both
            // must close. The ID is checked so that no other pop-up is dismissed by mistake.
            if (CUIPanel* pTop = GetTopPopup()) {
                if (pTop->m_nID == CSCREENCHARACTER_PANEL_CLASSCHOICE) DismissPopup(&cSprite);
            }
            return TRUE;
        case CSCREENCHARACTER_PANEL_DUALPROFICIENCIES:
            // The classes with a further pop-up do not count the step here; that pop-up's own Done
            // does. Counting in both places would move a mage, thief or ranger on by two. The
            // proficiency pop-up is closed before the next one opens, so they do not stack.
            switch (m_nNewClass) {
                case 1:
                    DismissPopup(&cSprite);
                    SummonPopup(CSCREENCHARACTER_PANEL_DUALSPELLS, &cSprite);
                    break;
                case 4:
                    DismissPopup(&cSprite);
                    SummonPopup(CSCREENCHARACTER_PANEL_DUALSKILLS, &cSprite);
                    break;
                case 12:
                    DismissPopup(&cSprite);
                    SummonPopup(CSCREENCHARACTER_PANEL_DUALHATEDRACE, &cSprite);
                    break;
                default:
                    // Fighter, cleric and druid have no step of their own;
                    // no other class reaches here (the choice offers none).
                    IncrementDualClassStep();
                    DismissPopup(&cSprite);
                    break;
            }
            return TRUE;
        default:
            return FALSE;
    }
}

void CScreenCharacter::UpdateClassChoicePanel(CGameSprite* pSprite) {
    CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENCHARACTER_PANEL_CLASSCHOICE);
    CVntGame* pGame = Game();
    if (pPanel == nullptr || pSprite == nullptr || pGame == nullptr) return;
    const CRuleTables& cRules = pGame->m_cRuleTables;
    m_pWheelScrollBar = dynamic_cast<CUIControlScrollBar*>(pPanel->GetControl(10));
    for (DWORD n = 1; n <= 6; n++) {
        CUIControlButtonToggle* pButton = dynamic_cast<CUIControlButtonToggle*>(pPanel->GetControl(n));
        if (pButton == nullptr) continue;
        const BYTE nClass = GetDualClassChoiceClass(n);
        // The mage button stands for the generalist only. Once a school such as 0x100 is picked,
        // m_nNewClass is 1 but this button stays unlit.
        pButton->SetSelected(nClass == m_nNewClass && (nClass != 1 || m_nMageSchool == GENERALIST));
        pButton->SetEnabled(CanTakeDualClass(*pSprite, nClass, m_nMageSchool));
    }
    const BYTE nClass = pSprite->GetAIType()->GetClass();
    // Only a creature whose present class is 2, 3 or 4 can get the school button, and its race
    // must pass the check for school 0.
    BOOL bSchool = (nClass == 2 || nClass == 3 || nClass == 4) &&
                   CRuleTables::IsMageSchoolAllowed(0, pSprite->GetAIType()->m_nRace);
    if (bSchool) {
        bSchool = FALSE;
        // One school whose ability minimums are met is enough to enable the button. The school
        // pop-up then tests each school by itself.
        for (WORD nSchool : s_aSchools) bSchool = bSchool || MeetsMinimums(*pSprite, cRules, 1, nSchool);
    }
    if (CUIControlButton* pSchool = dynamic_cast<CUIControlButton*>(pPanel->GetControl(11))) {
        pSchool->SetEnabled(bSchool);
    }
    EnableDone(pPanel, 8, IsDoneButtonClickable(pSprite));
}

void CScreenCharacter::UpdateMageSchoolPanel(CGameSprite* pSprite) {
    CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENCHARACTER_PANEL_MAGESCHOOL);
    CVntGame* pGame = Game();
    if (pPanel == nullptr || pSprite == nullptr || pGame == nullptr) return;
    m_pWheelScrollBar = dynamic_cast<CUIControlScrollBar*>(pPanel->GetControl(10));
    for (DWORD n = 1; n <= 8; n++) {
        CUIControlButtonToggle* pButton = dynamic_cast<CUIControlButtonToggle*>(pPanel->GetControl(n));
        if (pButton == nullptr) continue;
        const WORD nSchool = GetMageSchoolChoice(n);
        pButton->SetSelected(nSchool == m_nMageSchool);
        // A school needs both the race and the ability scores. The minimums are asked for class 1,
        // since every school is a form of mage.
        pButton->SetEnabled(CRuleTables::IsMageSchoolAllowed(nSchool, pSprite->GetAIType()->m_nRace) &&
                            MeetsMinimums(*pSprite, pGame->m_cRuleTables, 1, nSchool));
    }
    EnableDone(pPanel, 11, IsDoneButtonClickable(pSprite));
}

void CScreenCharacter::UpdateDualProficiencyPanel(CGameSprite* pSprite) {
    CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENCHARACTER_PANEL_DUALPROFICIENCIES);
    CVntGame* pGame = Game();
    if (pPanel == nullptr || pSprite == nullptr || pGame == nullptr) return;
    m_pWheelScrollBar = dynamic_cast<CUIControlScrollBar*>(pPanel->GetControl(75));
    LabelPrintf(pPanel, 0x10000028, "%d", m_nProficiencyPoints);
    // The condition is true while points are left to spend, so the label's colour follows the same
    // count as the Done button.
    SetLabelColor(pPanel, 0x10000028, m_nProficiencyPoints > 0, 0x00FFFF);
    const BYTE nClass = pSprite->GetAIType()->GetClass();
    // 0 means no combined class. If it is still 0 after the lookup, every row below is disabled.
    BYTE nCombination = 0;
    if (!GetDualClassCombination(nClass, m_nNewClass, nCombination)) {
        // The class choice offers only pairs that combine.
        PlatformLog("Character record: class %u and %u make no dual class", nClass, m_nNewClass);
    }
    for (int nRow = 0; nRow < CSCREENCHARACTER_PROFICIENCIES; nRow++) {
        int nCategory = 0;
        DWORD nPlus = 0;
        // Turns the row into its weapon category and the control number of its plus button. Use
        // nCategory, not nRow, for rules, as the two need not be the same.
        CUIControlButtonCharacterProficiencyDualClass::GetRowOf(nRow, nCategory, nPlus);
        const BOOL bAllowed = nCombination != 0 && pGame->m_cRuleTables.IsWeaponAllowed(nCombination, m_nNewClass, nClass,
                                                                                         FALSE, nCategory, Kit(*pSprite)) != 0;
        // The plus and minus buttons of a row are switched together, found from the plus button's
        // number.
        SetButtonPairActive(pPanel, bAllowed, nPlus);
    }
    EnableDone(pPanel, 76, IsDoneButtonClickable(pSprite));
}

void CScreenCharacter::UpdateDualSkillPanel(CGameSprite* pSprite) {
    CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENCHARACTER_PANEL_DUALSKILLS);
    CVntGame* pGame = Game();
    if (pPanel == nullptr || pSprite == nullptr || pGame == nullptr) return;
    // The bonuses are worked out from m_derivedStats, so the effects are processed before they are
    // read.
    pSprite->m_bEvaluateEffects = TRUE;
    pSprite->ProcessEffectList();
    m_pWheelScrollBar = dynamic_cast<CUIControlScrollBar*>(pPanel->GetControl(23));
    LONG aBonus[CRULETABLES_THIEF_SKILL_COUNT] = {};
    pGame->m_cRuleTables.GetThiefSkillBonuses(*pSprite->GetAIType(), pSprite->m_derivedStats, aBonus);
    LabelPrintf(pPanel, 0x10000008, "%d", m_nSkillPoints);
    // aBonus is ordered pick pockets, open locks, find traps, stealth, which differs from the
    // order of the labels; hence the indexes 3, 2, 0, 1. The label shows base plus bonus, while a
    // click changes only the base: a base of 20 with a bonus of 15 reads 35%.
    LabelPrintf(pPanel, 0x10000009, "%d%%", static_cast<int>(pSprite->BaseStat(AT_STEALTH) + aBonus[3]));
    LabelPrintf(pPanel, 0x1000000A, "%d%%", static_cast<int>(pSprite->BaseStat(AT_FIND_TRAPS) + aBonus[2]));
    LabelPrintf(pPanel, 0x1000000B, "%d%%", static_cast<int>(pSprite->BaseStat(AT_PICK_POCKETS) + aBonus[0]));
    LabelPrintf(pPanel, 0x1000000C, "%d%%", static_cast<int>(pSprite->BaseStat(AT_OPEN_LOCKS) + aBonus[1]));
    EnableDone(pPanel, 25, IsDoneButtonClickable(pSprite));
}

void CScreenCharacter::UpdateDualSpellPanel(CGameSprite* pSprite) {
    CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENCHARACTER_PANEL_DUALSPELLS);
    CVntGame* pGame = Game();
    if (pPanel == nullptr || pSprite == nullptr || pGame == nullptr) return;
    m_pWheelScrollBar = dynamic_cast<CUIControlScrollBar*>(pPanel->GetControl(27));
    LabelPrintf(pPanel, 0x10000018, "%d", m_nMageSpellsToChoose);
    const LONG nCount = pGame->m_cRuleTables.GetMageSpellCount(1);
    // Runs on from button to button, so no row of the table is offered twice. It must not restart
    // inside the loop.
    LONG nNext = 0;
    for (DWORD n = 0; n < 24; n++) {
        CUIControlButtonCharacterMageSpell* pButton =
            dynamic_cast<CUIControlButtonCharacterMageSpell*>(pPanel->GetControl(n));
        TK_ASSERT(pButton != nullptr);
        CResRef cFound;
        DWORD nExclusion = 0;
        // Skips rows whose spell cannot be loaded or is not of level 1, so a button's number need
        // not match its row. If row 0 is skipped, button 0 takes row 1. Once the table runs out,
        // the remaining buttons get an empty name.
        while (cFound.IsEmpty() && nNext < nCount) {
            const CResRef cName = CRuleTables::GetMageSpellResRef(1, nNext++);
            CSpell cSpell(cName);
            if (cSpell.Demand() && cSpell.GetLevel() == 1) {
                cFound = cName;
                nExclusion = cSpell.GetExclusionFlags();
            }
            // Each spell tried is released, whether or not it was taken; its level and flags have
            // to be read before this.
            cSpell.Release();
        }
        pButton->SetSpell(cFound);
        // The school bits lie in the low word of the flags. A spell that excludes the chosen
        // school is still shown, but its button is disabled.
        pButton->SetEnabled(!cFound.IsEmpty() && (static_cast<WORD>(nExclusion) & m_nMageSchool) == 0);
    }
    EnableDone(pPanel, 29, IsDoneButtonClickable(pSprite));
}

void CScreenCharacter::UpdateDualHatedRacePanel(CGameSprite* pSprite) {
    CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENCHARACTER_PANEL_DUALHATEDRACE);
    if (pPanel == nullptr || pSprite == nullptr) return;
    CUIControlScrollBar* pScrollBar = dynamic_cast<CUIControlScrollBar*>(pPanel->GetControl(1));
    TK_ASSERT(pScrollBar != nullptr);
    m_pWheelScrollBar = pScrollBar;
    for (int i = 0; i < 6; i++) {
        // Control 1 is the scroll bar, so the six race buttons are controls 2 to 7.
        CUIControlButtonToggle* pButton = dynamic_cast<CUIControlButtonToggle*>(pPanel->GetControl(static_cast<DWORD>(i + 2)));
        TK_ASSERT(pButton != nullptr);
        const int nIndex = m_nTopHatedRace + i;
        // Rows past the last race are blanked, since the buttons would otherwise keep the text of
        // an earlier refresh.
        if (nIndex >= CSCREENCHARACTER_NUM_HATEDRACES) {
            pButton->SetText(CString());
            pButton->SetSelected(FALSE);
            continue;
        }
        const BYTE nRace = GetHatedRace(nIndex);
        pButton->SetText(FetchString(GetHatedRaceText(nRace)));
        // The selection is read from the creature and not from the button, so it stays with the
        // race when the list scrolls.
        pButton->SetSelected(nRace == pSprite->BaseStat(AT_HATED_RACE));
    }
    pScrollBar->AdjustScrollBar(static_cast<SHORT>(m_nTopHatedRace), CSCREENCHARACTER_NUM_HATEDRACES, 6);
    EnableDone(pPanel, 10, IsDoneButtonClickable(pSprite));
}

// ---------------------------------------------------------------------------
// What the steps' controls do

void CScreenCharacter::OnDualClassStepButton(DWORD nControl) {
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    WithShownCreature(TRUE, [&](CGameSprite& cSprite) {
        // Controls 3 and 4 are the buttons of steps 0 and 1.
        const int nStep = static_cast<int>(nControl) - 3;
        // Only the button of the step reached opens its pop-up.
        if (nStep != m_nDualClassStep) return;
        SummonPopup(nStep == 0 ? CSCREENCHARACTER_PANEL_CLASSCHOICE : CSCREENCHARACTER_PANEL_DUALPROFICIENCIES,
                    &cSprite);
    });
}

void CScreenCharacter::OnDualClassBackButton() {
    WithShownCreature(TRUE, [&](CGameSprite& cSprite) {
        // At step 0 there is nothing to go back to.
        if (m_nDualClassStep <= 0) return;
        DecrementDualClassStep();
        UpdatePopup(CSCREENCHARACTER_PANEL_DUALCLASS, &cSprite);
    });
}

void CScreenCharacter::OnClassChoice(DWORD nControl) {
    // Indexed by control number like the class table, with -1 filling entry 0. The check for class
    // 0 below also keeps nControl within 1 to 6 before it is used here.
    static const LONG s_aHelp[7] = {-1, 9556, 10938, 10940, 10941, 10939, 9557};
    const BYTE nClass = GetDualClassChoiceClass(nControl);
    if (nClass == 0) return;
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    WithShownCreature(TRUE, [&](CGameSprite& cSprite) {
        m_nNewClass = nClass;
        // A plain class click drops any school picked earlier, so clicking the mage button means a
        // generalist.
        m_nMageSchool = GENERALIST;
        SetPopupText(CSCREENCHARACTER_PANEL_CLASSCHOICE, 9, s_aHelp[nControl]);
        UpdatePopup(CSCREENCHARACTER_PANEL_CLASSCHOICE, &cSprite);
    });
}

void CScreenCharacter::OnMageSchoolButtonClick() {
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    WithShownCreature(FALSE, [&](CGameSprite& cSprite) { SummonPopup(CSCREENCHARACTER_PANEL_MAGESCHOOL, &cSprite); });
}

void CScreenCharacter::OnMageSchoolChoice(DWORD nControl) {
    const WORD nSchool = GetMageSchoolChoice(nControl);
    if (nSchool == 0) return;
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    WithShownCreature(TRUE, [&](CGameSprite& cSprite) {
        // Picking a school also picks the mage class, so the class choice needs no click of its
        // own.
        m_nNewClass = 1;
        m_nMageSchool = nSchool;
        // The eight help strings follow each other in button order: control 1 gives 9564 and
        // control 8 gives 9571.
        SetPopupText(CSCREENCHARACTER_PANEL_MAGESCHOOL, 9, 9564 + static_cast<LONG>(nControl) - 1);
        UpdatePopup(CSCREENCHARACTER_PANEL_MAGESCHOOL, &cSprite);
    });
}

void CScreenCharacter::OnDualProficiencyButton(CGameSprite& cSprite, int nCategory, BOOL bPlus) {
    if (nCategory < 0 || nCategory >= CSCREENCHARACTER_PROFICIENCIES) return;
    const int nStars = cSprite.GetKeptProficiency(static_cast<SHORT>(nCategory));
    if (bPlus) {
        // With no points left the click does nothing. The star limit is tested after this, so its
        // message appears only while points remain.
        if (m_nProficiencyPoints <= 0) return;
        if (nStars >= m_nProficiencyStarLimit) {
            SetPopupText(CSCREENCHARACTER_PANEL_DUALPROFICIENCIES, 74, 15986);
            return;
        }
        // Stars placed and points left always change by one in opposite directions, so their sum
        // stays what the reset dealt out. The Done rule depends on it.
        cSprite.SetKeptProficiency(static_cast<SHORT>(nCategory), static_cast<BYTE>(nStars + 1));
        m_nProficiencyPoints--;
    } else {
        if (nStars <= 0) return;
        cSprite.SetKeptProficiency(static_cast<SHORT>(nCategory), static_cast<BYTE>(nStars - 1));
        m_nProficiencyPoints++;
    }
    UpdatePopup(CSCREENCHARACTER_PANEL_DUALPROFICIENCIES, &cSprite);
    if (CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENCHARACTER_PANEL_DUALPROFICIENCIES)) {
        // A null rectangle stands for the whole panel, so the row's stars are redrawn as well as
        // the controls that the update touched.
        pPanel->InvalidateRect(nullptr);
    }
}

void CScreenCharacter::OnDualSkillButton(CGameSprite& cSprite, int nRow, BOOL bPlus) {
    // Rows: move silently, find traps, pick pockets, open locks.
    static const int s_aAt[4] = {AT_STEALTH, AT_FIND_TRAPS, AT_PICK_POCKETS, AT_OPEN_LOCKS};
    // The minimums are ordered pick pockets, open locks, find traps, stealth, so each row needs
    // its own index: row 0, stealth, reads entry 3. Change this table together with s_aAt.
    static const int s_aMinimum[4] = {3, 2, 0, 1};
    if (nRow < 0 || nRow >= 4) return;
    // A reference, so the steps below write straight into the creature's base stat.
    BYTE& nValue = cSprite.BaseStat(s_aAt[nRow]);
    if (bPlus) {
        // The cap is on the base value without its bonus. It is tested before the points, so a
        // full skill gives its message even when none are left.
        if (nValue >= 100) {
            SetPopupText(CSCREENCHARACTER_PANEL_DUALSKILLS, 22, 14841);
            return;
        }
        if (m_nSkillPoints <= 0) return;
        nValue++;
        m_nSkillPoints--;
    } else {
        int aMinimums[4];
        GetThiefSkillMinimums(&aMinimums[0], &aMinimums[1], &aMinimums[2], &aMinimums[3]);
        // Points can be taken back only down to the floor; a skill already at it gives a message
        // instead.
        if (nValue <= aMinimums[s_aMinimum[nRow]]) {
            SetPopupText(CSCREENCHARACTER_PANEL_DUALSKILLS, 22, 14842);
            return;
        }
        nValue--;
        m_nSkillPoints++;
    }
    UpdatePopup(CSCREENCHARACTER_PANEL_DUALSKILLS, &cSprite);
}

void CScreenCharacter::OnDualSpellButton(CGameSprite& cSprite, CUIControlButtonToggle& cButton, const CResRef& cName) {
    if (cName.IsEmpty()) return;
    CSpell cSpell(cName);
    const BOOL bExists = cSpell.Demand();
    // Unselecting comes first and asks for neither a free choice nor a loadable spell, so a choice
    // can be undone even when the count is 0.
    if (cButton.m_bSelected) {
        cButton.SetSelected(FALSE);
        m_nMageSpellsToChoose++;
        cSprite.RemoveKnownSpellMage(cName, 0);
    } else if (m_nMageSpellsToChoose > 0 && bExists &&
               (static_cast<WORD>(cSpell.GetExclusionFlags()) & m_nMageSchool) == 0) {
        cButton.SetSelected(TRUE);
        m_nMageSpellsToChoose--;
        cSprite.AddKnownSpellMage(cName, 0);
    }
    // The description is read while the spell is still loaded, so this has to stay ahead of
    // Release(). A spell that did not load gives -1.
    SetPopupText(CSCREENCHARACTER_PANEL_DUALSPELLS, 26, bExists ? cSpell.GetDescription() : -1);
    cSpell.Release();
    UpdatePopup(CSCREENCHARACTER_PANEL_DUALSPELLS, &cSprite);
}

void CScreenCharacter::OnHatedRaceButton(CGameSprite& cSprite, int nRow) {
    const int nIndex = m_nTopHatedRace + nRow;
    // Clicks on a blank row below the last race are ignored, which also keeps the index in range
    // for GetHatedRace().
    if (nRow < 0 || nRow >= 6 || nIndex >= CSCREENCHARACTER_NUM_HATEDRACES) return;
    const BYTE nRace = GetHatedRace(nIndex);
    // Overwrites the earlier choice or the 255 of the reset, and with that Done becomes available.
    cSprite.BaseStat(AT_HATED_RACE) = nRace;
    SetPopupText(CSCREENCHARACTER_PANEL_DUALHATEDRACE, 8, GetHatedRaceHelp(nRace));
    UpdatePopup(CSCREENCHARACTER_PANEL_DUALHATEDRACE, &cSprite);
}

void CScreenCharacter::ScrollDualHatedRaces(int nTop) {
    if (nTop < 0) nTop = 0;
    // Stopping at 6 keeps all six rows filled: a request for 9 becomes 6 and shows races 6 to 11.
    // A negative request becomes 0.
    if (nTop > HATED_RACE_LAST_TOP) nTop = HATED_RACE_LAST_TOP;
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    SetTopHatedRace(nTop);
    WithShownCreature(TRUE, [&](CGameSprite& cSprite) { UpdatePopup(CSCREENCHARACTER_PANEL_DUALHATEDRACE, &cSprite); });
}
