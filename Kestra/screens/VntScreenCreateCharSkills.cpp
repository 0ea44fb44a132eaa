// The creation screen's thief skill pop-up (thirty points over four skills),
// the hated race list's scrolling, and the first-level spells a new mage
// learns and a new caster memorises.
#include <cstring>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "base/TkAssert.h"
#include "creatures/GameSprite.h"
#include "creatures/Spell.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "rules/RuleTables.h"
#include "screens/VntScreenCreateChar.h"
#include "screens/controls/CreateCharNumberControls.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlLabel.h"
#include "ui/UIControlScrollBar.h"
#include "ui/UIPanel.h"

namespace {

// Run this before reading m_derivedStats when base values may have changed. The flag has to be set
// before ProcessEffectList, as it is what asks for the evaluation.
void Reevaluate(CGameSprite& cSprite) {
    cSprite.m_bEvaluateEffects = TRUE;
    cSprite.ProcessEffectList();
}

// The kit fills two bytes of the byte-addressed base statistics; memcpy reads them as one word
// without relying on alignment.
WORD Kit(CGameSprite& cSprite) {
    WORD n = 0;
    memcpy(&n, &cSprite.BaseStat(CSCREENCREATECHAR_AT_KIT), 2);
    return n;
}

// One row serves a pair of buttons. m_nAt is the skill's place in the base statistics and m_nHelp
// the text shown on a press. The rows follow the order of the buttons, while the minimums have an
// order of their own, hence m_nMinimum: stealth is row 0 here but minimum 3.
struct SSkillButtons {
    int m_nAt;
    int m_nMinimum;  // index into the screen's minimums
    LONG m_nHelp;
};

// Buttons 11/12, 13/14, 15/16 and 17/18, raise then lower.
const SSkillButtons s_aSkillButtons[4] = {
    {CSCREENCREATECHAR_AT_STEALTH, 3, 9600},
    {CSCREENCREATECHAR_AT_FIND_TRAPS, 2, 9599},
    {CSCREENCREATECHAR_AT_PICK_POCKETS, 0, 9597},
    {CSCREENCREATECHAR_AT_OPEN_LOCKS, 1, 9598},
};

const DWORD POINTS_LEFT_COLOR = 0xFFFF;

// The most a skill is raised to on the pop-up.
const int SKILL_TOP = 100;

// How many first-level spells the new character may memorise. The level's
// record is made or widened to the class's own count; the wisdom bonus is
// not written there, as the derived statistics add it to that count.
int FirstLevelSlots(CGameSprite& cSprite, BOOL bMage) {
    // The creature's derived statistics must be up to date on entry, as the rule tables work from
    // them; both memorise panels call Reevaluate first.
    const CRuleTables& cRules = Game()->m_cRuleTables;
    LONG n = 0;
    if (bMage) {
        n = cRules.GetMaxMemorizedMageSpells(*cSprite.GetAIType(), cSprite.m_derivedStats, Kit(cSprite), 1);
    } else {
        LONG nBonus = 0;
        n = cRules.GetMaxMemorizedPriestSpells(*cSprite.GetAIType(), cSprite.m_derivedStats, 1, nBonus);
    }
    // The count is brought into the range of a WORD before the casts below. A negative answer
    // becomes 0, and then no record is made.
    if (n < 0) n = 0;
    if (n > 0xFFFF) n = 0xFFFF;
    const WORD nType = bMage ? CCreatureFileLayout::TYPE_WIZARD : CCreatureFileLayout::TYPE_PRIEST;
    CMemorizationLevel* pLevel = cSprite.GetMemorizationLevel(nType, 0);
    // The record is widened but never narrowed: with a class count of 1 and a record of 2, the 2
    // stays. Level index 0 is the first spell level.
    if (n > 0 && (pLevel == nullptr || pLevel->m_nMaxMemorizable < n)) {
        if (bMage) {
            cSprite.SetMemorizationLevelMage(0, static_cast<WORD>(n));
        } else {
            cSprite.SetMemorizationLevelPriest(0, static_cast<WORD>(n));
        }
        // Without this the limit read below would still be that of the old record, and the player
        // would be offered too few spells.
        Reevaluate(cSprite);
    }
    // What the derived statistics allow is what memorising checks.
    const CMemorizationLevel& cLimit =
        bMage ? cSprite.m_derivedStats.m_aWizardLevels[0] : cSprite.m_derivedStats.m_aPriestLevels[0];
    return cLimit.m_nMaxMemorizable;
}

// Rows of the hated race list and how many show at once.
const int HATED_RACE_VISIBLE = 6;

}  // namespace

// ---------------------------------------------------------------------------
// Thief skills

void CScreenCreateChar::ResetSkillPanel(CGameSprite& cSprite) {
    // Starts the distribution over: the skills go back to their starting values and the pool to
    // thirty points. The effects are evaluated first because ClearThiefSkills works from the
    // derived statistics.
    Reevaluate(cSprite);
    BYTE aSkills[CRULETABLES_THIEF_SKILL_COUNT];
    CRuleTables::ClearThiefSkills(cSprite.m_startType, cSprite.m_derivedStats, aSkills);
    cSprite.BaseStat(CSCREENCREATECHAR_AT_PICK_POCKETS) = aSkills[CRULETABLES_PICK_POCKETS];
    cSprite.BaseStat(CSCREENCREATECHAR_AT_OPEN_LOCKS) = aSkills[CRULETABLES_OPEN_LOCKS];
    cSprite.BaseStat(CSCREENCREATECHAR_AT_FIND_TRAPS) = aSkills[CRULETABLES_FIND_TRAPS];
    cSprite.BaseStat(CSCREENCREATECHAR_AT_STEALTH) = aSkills[CRULETABLES_STEALTH];
    m_nSkillPoints = 30;
    // The minimums are taken after the skills have been written, so they equal the starting values
    // and points cannot be drawn out of those. From here on the points spent above the minimums
    // and m_nSkillPoints together make thirty.
    m_aSkillMinimums[0] = cSprite.BaseStat(CSCREENCREATECHAR_AT_PICK_POCKETS);
    m_aSkillMinimums[1] = cSprite.BaseStat(CSCREENCREATECHAR_AT_OPEN_LOCKS);
    m_aSkillMinimums[2] = cSprite.BaseStat(CSCREENCREATECHAR_AT_FIND_TRAPS);
    m_aSkillMinimums[3] = cSprite.BaseStat(CSCREENCREATECHAR_AT_STEALTH);
    SetNumberToken(30);
    UpdateHelp(CSCREENCREATECHAR_PANEL_SKILLS, 19, 17248);
}

// Hands the minimums out in the order they are stored in: pick pockets, open locks, find traps,
// stealth. SSkillButtons::m_nMinimum counts in this same order.
void CScreenCreateChar::GetSkillMinimums(int& nPickPockets, int& nOpenLocks, int& nFindTraps, int& nStealth) const {
    nPickPockets = m_aSkillMinimums[0];
    nOpenLocks = m_aSkillMinimums[1];
    nFindTraps = m_aSkillMinimums[2];
    nStealth = m_aSkillMinimums[3];
}

void CScreenCreateChar::UpdateSkillPanel(CGameSprite& cSprite) {
    CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENCREATECHAR_PANEL_SKILLS);
    TK_ASSERT(pPanel != nullptr);
    Reevaluate(cSprite);
    LONG nPickPockets = 0, nOpenLocks = 0, nFindTraps = 0, nStealth = 0;
    Game()->m_cRuleTables.GetThiefSkillModifierValues(cSprite.m_startType, cSprite.m_derivedStats, nPickPockets,
                                                      nOpenLocks, nFindTraps, nStealth);
    // A label that the panel does not have is skipped, so the panel layout may leave some out.
    auto Label = [&](DWORD nId, LONG nValue, BOOL bPercent) {
        if (dynamic_cast<CUIControlLabel*>(pPanel->GetControl(nId)) == nullptr) return;
        if (bPercent) {
            LabelPrintf(pPanel, nId, "%d%%", static_cast<int>(nValue));
        } else {
            LabelPrintf(pPanel, nId, "%d", static_cast<int>(nValue));
        }
    };
    Label(0x10000005, m_nSkillPoints, FALSE);
    if (pPanel->GetControl(0x10000005) != nullptr) {
        SetLabelColor(pPanel, 0x10000005, m_nSkillPoints > 0, POINTS_LEFT_COLOR);
    }
    // The percentages show the base skill plus its modifier, while the raise and lower limits look
    // at the base alone. A base of 100 with a modifier of 15 therefore reads 115%, and a skill can
    // show a different number from the one the limits see.
    Label(0x10000001, cSprite.BaseStat(CSCREENCREATECHAR_AT_STEALTH) + nStealth, TRUE);
    Label(0x10000002, cSprite.BaseStat(CSCREENCREATECHAR_AT_FIND_TRAPS) + nFindTraps, TRUE);
    Label(0x10000003, cSprite.BaseStat(CSCREENCREATECHAR_AT_PICK_POCKETS) + nPickPockets, TRUE);
    Label(0x10000004, cSprite.BaseStat(CSCREENCREATECHAR_AT_OPEN_LOCKS) + nOpenLocks, TRUE);
    CUIControlButton* pDone = dynamic_cast<CUIControlButton*>(pPanel->GetControl(0));
    TK_ASSERT(pDone != nullptr);
    pDone->SetEnabled(IsDoneButtonActive(cSprite));
}

// A press just explains the skill; the points move in OnSkillButtonRepeat. Both buttons of a pair
// find the same row: 13 gives (13 - 11) / 2 = 1, and 14 gives 3 / 2, which is also 1.
BOOL CScreenCreateChar::OnSkillButtonPress(DWORD nID) {
    if (nID < 11 || nID > 18) {
        PlatformLog("Character creation: skill button %u is none of 11..18", nID);
        return FALSE;
    }
    UpdateHelp(CSCREENCREATECHAR_PANEL_SKILLS, 19, s_aSkillButtons[(nID - 11) / 2].m_nHelp);
    return TRUE;
}

void CScreenCreateChar::OnSkillButtonRepeat(DWORD nID) {
    if (nID < 11 || nID > 18) return;
    const SSkillButtons& b = s_aSkillButtons[(nID - 11) / 2];
    // Odd ids raise and even ids lower, following the pairs 11/12 to 17/18.
    const BOOL bRaise = (nID % 2) == 1;
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    int aMinimums[4];
    GetSkillMinimums(aMinimums[0], aMinimums[1], aMinimums[2], aMinimums[3]);
    WithCreature([&](CGameSprite& cSprite) {
        // A reference into the creature's base statistics, so the steps below change the character
        // directly. The limits are tested before each step, which also keeps the byte from
        // wrapping.
        BYTE& nSkill = cSprite.BaseStat(b.m_nAt);
        if (bRaise) {
            // An empty pool is tested before the top, so with no points left a raise does nothing
            // at all, even on a skill that stands at 100.
            if (m_nSkillPoints <= 0) return;
            if (nSkill >= SKILL_TOP) {
                UpdateHelp(CSCREENCREATECHAR_PANEL_SKILLS, 19, 14841);
                return;
            }
            nSkill++;
            m_nSkillPoints--;
            UpdatePopupPanel(CSCREENCREATECHAR_PANEL_SKILLS, cSprite);
        } else if (nSkill > aMinimums[b.m_nMinimum]) {
            nSkill--;
            m_nSkillPoints++;
            UpdatePopupPanel(CSCREENCREATECHAR_PANEL_SKILLS, cSprite);
        } else {
            UpdateHelp(CSCREENCREATECHAR_PANEL_SKILLS, 19, 14842);
        }
    });
}

// ---------------------------------------------------------------------------
// The hated race list

void CScreenCreateChar::SetTopHatedRace(int nRow) {
    // The accepted rows run from 0 up to and including the number of races. The lines after the
    // assertion hold the value to that range should execution get past it.
    TK_ASSERT(0 <= nRow && nRow <= GetNumHatedRaces());
    if (nRow < 0) nRow = 0;
    if (nRow > GetNumHatedRaces()) nRow = GetNumHatedRaces();
    m_nTopHatedRace = nRow;
}

void CScreenCreateChar::ScrollHatedRaces(int nTop) {
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    // The top row is set before the panel is refreshed, so the refresh works with the new
    // position.
    SetTopHatedRace(nTop);
    WithCreature([this](CGameSprite& cSprite) { UpdatePopupPanel(CSCREENCREATECHAR_PANEL_HATED_RACE, cSprite); });
    CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENCREATECHAR_PANEL_HATED_RACE);
    CUIControlScrollBar* pBar = pPanel != nullptr ? dynamic_cast<CUIControlScrollBar*>(pPanel->GetControl(1)) : nullptr;
    // The bar is given m_nTopHatedRace and not nTop, so it shows the row that was accepted after
    // clamping. It comes last, and a panel without the bar is tolerated.
    if (pBar != nullptr) pBar->AdjustScrollBar(m_nTopHatedRace, GetNumHatedRaces(), HATED_RACE_VISIBLE);
}

// Maps a race to the text describing it by a plain search; a race that is not in the table gives
// -1.
LONG CScreenCreateChar::GetHatedRaceHelpStrRef(BYTE nRace) {
    static const struct {
        BYTE m_nRace;
        LONG m_nHelp;
    } s_aHelp[] = {{108, 3304}, {153, 3291}, {155, 3292}, {157, 3293}, {160, 3294}, {161, 3295},
                   {115, 3296}, {167, 3297}, {116, 3298}, {165, 3299}, {166, 3300}, {168, 3301}};
    for (const auto& h : s_aHelp) {
        if (h.m_nRace == nRace) return h.m_nHelp;
    }
    return -1;
}

// ---------------------------------------------------------------------------
// First spells

void CScreenCreateChar::ResetMageSpellPanel(CGameSprite& cSprite) {
    // A plain mage picks two spells; a kit word other than CSCREENCREATECHAR_NO_KIT earns a third.
    // The known spells are forgotten and the buttons below deselected together, since
    // OnMageSpellClick treats a selected button as a spell already learned.
    m_nSpellsToChoose = Kit(cSprite) == CSCREENCREATECHAR_NO_KIT ? 2 : 3;
    cSprite.ForgetAllMageSpells();
    CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENCREATECHAR_PANEL_MAGE_SPELLS);
    TK_ASSERT(pPanel != nullptr);
    for (DWORD n = 2; n <= 25; n++) {
        CUIControlButtonToggle* pButton = dynamic_cast<CUIControlButtonToggle*>(pPanel->GetControl(n));
        TK_ASSERT(pButton != nullptr);
        if (pButton != nullptr) pButton->SetSelected(FALSE);
    }
    SetNumberToken(m_nSpellsToChoose);
    UpdateHelp(CSCREENCREATECHAR_PANEL_MAGE_SPELLS, 27, 17250);
}

// Fills the 24 buttons, 2 to 25, from the rule tables' list and then settles whether Done can be
// pressed. Selection is not touched here, so the panel can be refreshed after each click.
void CScreenCreateChar::UpdateMageSpellPanel(CGameSprite& cSprite) {
    CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENCREATECHAR_PANEL_MAGE_SPELLS);
    TK_ASSERT(pPanel != nullptr);
    m_pWheelScrollBar = dynamic_cast<CUIControlScrollBar*>(pPanel->GetControl(26));
    if (dynamic_cast<CUIControlLabel*>(pPanel->GetControl(0x1000001B)) != nullptr) {
        LabelPrintf(pPanel, 0x1000001B, "%d", m_nSpellsToChoose);
    }
    const CRuleTables& cRules = Game()->m_cRuleTables;
    const LONG nCount = cRules.GetMageSpellCount(1);
    const WORD nKit = Kit(cSprite);
    // Declared outside the button loop so that each button carries on where the previous one
    // stopped. If entry 0 is usable, button 2 takes it and j becomes 1; if entry 1 then fails to
    // load, button 3 skips it and takes entry 2.
    LONG j = 0;
    for (DWORD n = 2; n <= 25; n++) {
        CUIControlButtonCharGenMageSpell* pButton = dynamic_cast<CUIControlButtonCharGenMageSpell*>(pPanel->GetControl(n));
        TK_ASSERT(pButton != nullptr);
        if (pButton == nullptr) continue;
        BOOL bGiven = FALSE;
        for (; j < nCount && !bGiven; j++) {
            const CResRef cName = CRuleTables::GetMageSpellResRef(1, j);
            CSpell cSpell(cName);
            // A spell that cannot be loaded uses up no button. Those that do load are released at
            // the end of the pass, whether or not their level fits.
            if (!cSpell.Demand()) continue;
            if (cSpell.GetLevel() == 1) {
                pButton->SetSpell(cName);
                // The exclusion flags are matched bit by bit against the kit word, and one shared
                // bit bars the spell. Flags 0x0041 with kit 0x0040 leave 0x0040, so the button is
                // disabled; with kit 0x0080 they leave 0, so it is enabled. A barred spell still
                // fills its button.
                pButton->SetEnabled((cSpell.GetExclusionFlags() & nKit) == 0);
                bGiven = TRUE;
            }
            cSpell.Release();
        }
        // Once the list has run out, the remaining buttons are emptied and disabled, so no spell
        // from an earlier filling stays clickable.
        if (!bGiven) {
            pButton->SetSpell(CResRef());
            pButton->SetEnabled(FALSE);
        }
    }
    CUIControlButton* pDone = dynamic_cast<CUIControlButton*>(pPanel->GetControl(0));
    TK_ASSERT(pDone != nullptr);
    pDone->SetEnabled(IsDoneButtonActive(cSprite));
}

void CScreenCreateChar::ResetMemorizeMagePanel(CGameSprite& cSprite) {
    // FirstLevelSlots reads the derived statistics, so they are brought up to date first.
    Reevaluate(cSprite);
    m_nSpellsToChoose = FirstLevelSlots(cSprite, TRUE);
    // m_nSpellsToChoose holds the full allowance, not what is left of it, so the spells already
    // memorised have to go and the buttons be cleared; otherwise the count would offer places that
    // are taken.
    cSprite.UnmemorizeMageLevel1();
    CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENCREATECHAR_PANEL_MEMORIZE_MAGE);
    TK_ASSERT(pPanel != nullptr);
    for (DWORD n = 2; n <= 13; n++) {
        CUIControlButtonToggle* pButton = dynamic_cast<CUIControlButtonToggle*>(pPanel->GetControl(n));
        if (pButton != nullptr) pButton->SetSelected(FALSE);
    }
    SetNumberToken(m_nSpellsToChoose);
    UpdateHelp(CSCREENCREATECHAR_PANEL_MEMORIZE_MAGE, 27, 17253);
}

void CScreenCreateChar::ResetMemorizePriestPanel(CGameSprite& cSprite) {
    Reevaluate(cSprite);
    // The known priest spells are rebuilt from nothing, as the player does not choose them: the
    // old ones are dropped before LearnPriestSpells fills the list that the panel's buttons are
    // drawn from.
    cSprite.ForgetAllPriestSpells();
    cSprite.LearnPriestSpells();
    m_nSpellsToChoose = FirstLevelSlots(cSprite, FALSE);
    CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENCREATECHAR_PANEL_MEMORIZE_PRIEST);
    TK_ASSERT(pPanel != nullptr);
    for (DWORD n = 2; n <= 13; n++) {
        CUIControlButtonToggle* pButton = dynamic_cast<CUIControlButtonToggle*>(pPanel->GetControl(n));
        if (pButton != nullptr) pButton->SetSelected(FALSE);
    }
    SetNumberToken(m_nSpellsToChoose);
    UpdateHelp(CSCREENCREATECHAR_PANEL_MEMORIZE_PRIEST, 27, 17254);
}

namespace {

// The common body of the mage and priest panels. It is a free function that works on the screen
// passed to it; bMage must agree with nPanel, as it selects the list of known spells the buttons
// show.
void UpdateMemorizePanel(CScreenCreateChar& cScreen, DWORD nPanel, CGameSprite& cSprite, BOOL bMage) {
    CUIPanel* pPanel = cScreen.m_cUIManager.GetPanel(nPanel);
    TK_ASSERT(pPanel != nullptr);
    cScreen.m_pWheelScrollBar = dynamic_cast<CUIControlScrollBar*>(pPanel->GetControl(26));
    if (dynamic_cast<CUIControlLabel*>(pPanel->GetControl(0x1000001B)) != nullptr) {
        cScreen.LabelPrintf(pPanel, 0x1000001B, "%d", cScreen.m_nSpellsToChoose);
    }
    for (DWORD n = 2; n <= 13; n++) {
        CUIControlButtonCharGenMemorize* pButton = dynamic_cast<CUIControlButtonCharGenMemorize*>(pPanel->GetControl(n));
        if (pButton == nullptr) continue;
        // Button ids begin at 2 and known spells at 0, so button 2 shows spell 0 and button 13
        // shows spell 11. OnMemorizeClick uses the same offset, and the two must change together.
        // A button with no known spell behind it is emptied and disabled.
        const SHORT nKnown = static_cast<SHORT>(n - 2);
        CKnownSpell* pKnown = bMage ? cSprite.GetKnownSpellMage(0, nKnown) : cSprite.GetKnownSpellPriest(0, nKnown);
        pButton->SetSpell(pKnown != nullptr ? pKnown->m_resRef : CResRef());
        pButton->SetEnabled(pKnown != nullptr);
    }
    CUIControlButton* pDone = dynamic_cast<CUIControlButton*>(pPanel->GetControl(0));
    TK_ASSERT(pDone != nullptr);
    pDone->SetEnabled(cScreen.IsDoneButtonActive(cSprite));
}

}  // namespace

void CScreenCreateChar::UpdateMemorizeMagePanel(CGameSprite& cSprite) {
    UpdateMemorizePanel(*this, CSCREENCREATECHAR_PANEL_MEMORIZE_MAGE, cSprite, TRUE);
}

void CScreenCreateChar::UpdateMemorizePriestPanel(CGameSprite& cSprite) {
    UpdateMemorizePanel(*this, CSCREENCREATECHAR_PANEL_MEMORIZE_PRIEST, cSprite, FALSE);
}

// Learns or drops one spell. The button's selection, m_nSpellsToChoose and the creature's known
// spells change together, so the count stays equal to the picks still open. With two picks, two
// clicks bring it to 0, a third unselected spell just shows its description, and clicking a
// selected one brings it back to 1.
void CScreenCreateChar::OnMageSpellClick(DWORD nID) {
    CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENCREATECHAR_PANEL_MAGE_SPELLS);
    if (pPanel == nullptr) return;
    CUIControlButtonCharGenMageSpell* pButton = dynamic_cast<CUIControlButtonCharGenMageSpell*>(pPanel->GetControl(nID));
    if (pButton == nullptr) return;
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    WithCreature([&](CGameSprite& cSprite) {
        CSpell cSpell(pButton->m_cSpell);
        // An empty button never reaches Demand. bPresent therefore records that the spell is
        // loaded, and the reads of its flags and description and the final Release all depend on
        // it.
        const BOOL bPresent = !pButton->m_cSpell.IsEmpty() && cSpell.Demand();
        // Dropping a spell comes first and needs neither a free pick nor a loaded spell, so a
        // choice can be undone when the count stands at 0.
        if (pButton->m_bSelected) {
            pButton->SetSelected(FALSE);
            m_nSpellsToChoose++;
            cSprite.RemoveKnownSpellMage(pButton->m_cSpell, 0);
        } else if (m_nSpellsToChoose > 0 && bPresent) {
            // The same test that disables the button in UpdateMageSpellPanel, made again here so
            // that a barred spell is not learned even if the click arrives.
            if ((cSpell.GetExclusionFlags() & Kit(cSprite)) == 0) {
                pButton->SetSelected(TRUE);
                m_nSpellsToChoose--;
                cSprite.AddKnownSpellMage(pButton->m_cSpell, 0);
            }
        }
        UpdateHelp(CSCREENCREATECHAR_PANEL_MAGE_SPELLS, 27, bPresent ? cSpell.GetDescription() : 0);
        UpdatePopupPanel(CSCREENCREATECHAR_PANEL_MAGE_SPELLS, cSprite);
        // Released last, because the description above is read from the loaded spell.
        if (bPresent) cSpell.Release();
    });
}

// Memorises or gives up one first-level spell, for either panel; the panel id alone decides
// between mage and priest. Ids outside 2 to 13 are dropped before the id becomes an index.
void CScreenCreateChar::OnMemorizeClick(DWORD nPanel, DWORD nID) {
    CUIPanel* pPanel = m_cUIManager.GetPanel(nPanel);
    if (pPanel == nullptr || nID < 2 || nID > 13) return;
    CUIControlButtonToggle* pButton = dynamic_cast<CUIControlButtonToggle*>(pPanel->GetControl(nID));
    if (pButton == nullptr) return;
    const BOOL bMage = nPanel == CSCREENCREATECHAR_PANEL_MEMORIZE_MAGE;
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    WithCreature([&](CGameSprite& cSprite) {
        const SHORT n = static_cast<SHORT>(nID - 2);
        CKnownSpell* pKnown = bMage ? cSprite.GetKnownSpellMage(0, n) : cSprite.GetKnownSpellPriest(0, n);
        if (pKnown == nullptr) return;
        const CResRef cName = pKnown->m_resRef;
        // Stays -1 when the known spell has no name, and becomes 0 when it has one that cannot be
        // loaded.
        LONG nDescription = -1;
        if (!cName.IsEmpty()) {
            CSpell cSpell(cName);
            nDescription = cSpell.Demand() ? cSpell.GetDescription() : 0;
            cSpell.Release();
        }
        if (pButton->m_bSelected) {
            // The button's number is a place among the known spells, not among the memorised ones,
            // so the entry is looked up by name. The search ends at the first match, giving up one
            // memorised spell per click, or at the null that marks the end of the list.
            for (SHORT i = 0;; i++) {
                CMemorizedSpell* pMemorized =
                    bMage ? cSprite.GetMemorizedSpellMage(0, i) : cSprite.GetMemorizedSpellPriest(0, i);
                if (pMemorized == nullptr) break;
                if (!pMemorized->m_spellId.IsNotEqual(cName)) {
                    if (bMage) {
                        cSprite.UnmemorizeSpellMage(0, i);
                    } else {
                        cSprite.UnmemorizeSpellPriest(0, i);
                    }
                    break;
                }
            }
            m_nSpellsToChoose++;
            pButton->SetSelected(FALSE);
        } else if (m_nSpellsToChoose > 0) {
            SHORT nIndex = 0;
            // A level that holds no more keeps the count and the button as
            // they were.
            const BOOL bDone = bMage ? cSprite.MemorizeSpellMage(0, n, nIndex) : cSprite.MemorizeSpellPriest(0, n, nIndex);
            // The count and the button follow the creature's answer, so a selected button stands
            // for a spell that was really memorised.
            if (bDone) {
                m_nSpellsToChoose--;
                pButton->SetSelected(TRUE);
            }
        }
        UpdateHelp(nPanel, 27, nDescription);
        UpdatePopupPanel(nPanel, cSprite);
    });
}
