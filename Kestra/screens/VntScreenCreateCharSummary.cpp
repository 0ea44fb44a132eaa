// The creation screen's main panel: the step buttons follow the step
// counter, and the summary text tells every choice made so far.
#include <cstring>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "base/TkAssert.h"
#include "base/TkOneOf.h"
#include "creatures/CreatureFile.h"
#include "creatures/GameSprite.h"
#include "creatures/Spell.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "rules/RuleTables.h"
#include "screens/VntScreenCreateChar.h"
#include "screens/controls/CreateCharLookControls.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlScrollBar.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIPanel.h"

namespace {

// One race and its two string references: one for the summary text, one for the list to choose
// from. The same race has a different string in each, so the two lookups below are not
// interchangeable.
struct SRaceText {
    BYTE m_nRace;
    LONG m_nSummary;
    LONG m_nList;
};

const SRaceText s_aHatedRaceTexts[] = {
    {104, 15966, 15940}, {107, 15969, 15939}, {108, 59, 3284},     {109, 15971, 15931}, {110, 15972, 15932},
    {111, 15973, 15930}, {112, 15974, 15929}, {113, 15975, 15933}, {115, 3273, 3283},   {116, 3274, 3286},
    {153, 61, 3279},     {155, 29518, 3280},  {157, 3275, 3281},   {160, 3271, 3282},   {161, 3272, 3290},
    {165, 3276, 3288},   {166, 3277, 3289},   {167, 3278, 3285},   {168, 30849, 30850},
};

// The proficiency lines in the order printed: label, weapon category.
const struct {
    LONG m_nLabel;
    SHORT m_nCategory;
} s_aProficiencyLines[] = {
    {8733, 2},   {16033, 14}, {9403, 5},   {9402, 4},  {16029, 12}, {16013, 7}, {16020, 10}, {16015, 8},
    {16022, 11}, {16017, 9},  {8734, 3},   {16031, 13}, {16011, 6}, {8668, 0},  {8732, 1},
};

}  // namespace

// Returns the string of the first row with this race, or -1 for a race not in the table. Callers
// must test for -1 before fetching the text.
LONG CScreenCreateChar::GetHatedRaceSummaryStrRef(BYTE nRace) {
    for (const SRaceText& r : s_aHatedRaceTexts) {
        if (r.m_nRace == nRace) return r.m_nSummary;
    }
    return -1;
}

LONG CScreenCreateChar::GetHatedRaceListStrRef(BYTE nRace) {
    for (const SRaceText& r : s_aHatedRaceTexts) {
        if (r.m_nRace == nRace) return r.m_nList;
    }
    return -1;
}

void CScreenCreateChar::AppendProficiencyLine(CUIControlTextDisplay* pText, LONG nLabel, int nValue) {
    // A value of 0 prints no line at all, and values above 19 are left out as well.
    if (nValue < 1 || nValue > 19) return;
    // One plus sign for each point: a value of 3 prints the label followed by "+++".
    CString sPlus('+', nValue);
    TextAreaPrintf(pText, "%s %s", static_cast<LPCSTR>(FetchString(nLabel)), static_cast<LPCSTR>(sPlus));
}

// Rebuilds the panel from m_nStep and the creature, so it has to run after a change to either. The
// counter works as a threshold: a line appears once the step that chose its value has been passed,
// so at step 3 gender, race and class are shown but not the alignment. At step 0 it also writes to
// the creature.
void CScreenCreateChar::UpdateMainPanel(CGameSprite& cSprite) {
    CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENCREATECHAR_PANEL_MAIN);
    TK_ASSERT(pPanel != nullptr);
    // Kept in the member on each update; it is null if the control is not a scroll bar.
    m_pWheelScrollBar = dynamic_cast<CUIControlScrollBar*>(pPanel->GetControl(10));
    for (DWORD n = 0; n < 8; n++) {
        CUIControlButton* pStep = dynamic_cast<CUIControlButton*>(pPanel->GetControl(n));
        if (pStep == nullptr) continue;
        // Exactly one button is enabled for steps 0 to 7. Beyond 7 none is, and the accept button
        // below becomes available instead.
        pStep->SetEnabled(static_cast<int>(n) == m_nStep);
        pStep->InvalidateRect();
    }
    CUIControlButton* pAccept = dynamic_cast<CUIControlButton*>(pPanel->GetControl(8));
    TK_ASSERT(pAccept != nullptr);
    pAccept->SetEnabled(m_nStep > 7);
    if (auto* pPortrait = dynamic_cast<CUIControlButtonCharGenPortrait*>(pPanel->GetControl(12))) {
        // The portrait shown is the one stored 8 bytes after the small one, as a resource name
        // takes 8 bytes.
        pPortrait->SetPortrait(CResRef(&cSprite.BaseStat(CGAMESPRITE_BASESTATS_PORTRAIT_SMALL + 8)));
    }
    CUIControlButton* pBiography = dynamic_cast<CUIControlButton*>(pPanel->GetControl(16));
    if (pBiography != nullptr) {
        pBiography->SetActive(TRUE);
        pBiography->SetInactiveRender(TRUE);
        pBiography->SetEnabled(m_nStep > 6);
    }
    CUIControlTextDisplay* pText = dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(9));
    TK_ASSERT(pText != nullptr);
    pText->RemoveAll();
    if (m_nStep == 0) {
        const DWORD nNone = 0xFFFFFFFF;
        // Resets the biography reference to 0xFFFFFFFF, so that a creation back at its start does
        // not keep the text of an earlier pass.
        memcpy(&cSprite.BaseStat(CSCREENCREATECHAR_AT_BIOGRAPHY), &nNone, 4);
        pText->DisplayString(CString(), FetchString(16575), pText->m_rgbLabelColor, pText->m_rgbTextColor, -1, FALSE);
        pText->SetTopString(pText->GetStringPosition(0));
        return;
    }
    const CAIObjectType& cType = cSprite.m_startType;
    const BYTE nClass = cType.m_nClass;
    WORD nKit = 0;
    // Copied out by memcpy because the kit and the flags lie at byte offsets that need not be
    // aligned. Both are needed to name the class.
    memcpy(&nKit, &cSprite.BaseStat(CSCREENCREATECHAR_AT_KIT), 2);
    DWORD nFlags = 0;
    memcpy(&nFlags, &cSprite.BaseStat(CSCREENCREATECHAR_AT_FLAGS), 4);
    // The strings fetched here are temporaries that live until the call ends, so their pointers
    // may be passed on but not stored.
    auto Line = [&](LONG nLabel, const CString& sValue) {
        TextAreaPrintf(pText, "%s: %s", static_cast<LPCSTR>(FetchString(nLabel)), static_cast<LPCSTR>(sValue));
    };
    auto Number = [&](LONG nLabel, int nValue) {
        TextAreaPrintf(pText, "%s: %d", static_cast<LPCSTR>(FetchString(nLabel)), nValue);
    };
    auto Blank = [&]() { TextAreaPrintf(pText, "%s", ""); };
    auto Heading = [&](LONG nLabel) { TextAreaPrintf(pText, "%s", static_cast<LPCSTR>(FetchString(nLabel))); };
    CString s;
    if (m_nStep > 7) Line(1047, cSprite.GetName());
    CRuleTables::GetGenderName(cType.m_nGender, s);
    Line(12135, s);
    // The class is printed above the race although it is chosen after it, hence the higher
    // threshold comes first.
    if (m_nStep > 2) {
        CRuleTables::GetClassName(nClass, nKit, nFlags, s);
        Line(12136, s);
    }
    if (m_nStep > 1) {
        CRuleTables::GetRaceName(cType.m_nRace, s);
        Line(1048, s);
    }
    if (m_nStep > 3) {
        CRuleTables::GetAlignmentName(cType.m_nAlign, s);
        Line(1049, s);
    }
    if (m_nStep > 4) {
        Blank();
        const BYTE nStr = cSprite.BaseStat(CSCREENCREATECHAR_AT_STR);
        const BYTE nStrExtra = cSprite.BaseStat(CSCREENCREATECHAR_AT_STR_EXTRA);
        if (nStr == 18 && nStrExtra != 0) {
            // The remainder turns an exceptional strength of 100 into "18/00", while 7 prints as
            // "18/07". A plain 18 takes the other branch.
            TextAreaPrintf(pText, "%s: %d/%02d", static_cast<LPCSTR>(FetchString(1145)), nStr, nStrExtra % 100);
        } else {
            Number(1145, nStr);
        }
        Number(1151, cSprite.BaseStat(CSCREENCREATECHAR_AT_DEX));
        Number(1178, cSprite.BaseStat(CSCREENCREATECHAR_AT_CON));
        Number(1179, cSprite.BaseStat(CSCREENCREATECHAR_AT_INT));
        Number(1180, cSprite.BaseStat(CSCREENCREATECHAR_AT_WIS));
        Number(1181, cSprite.BaseStat(CSCREENCREATECHAR_AT_CHR));
    }
    // A character file may carry a class outside the tables: the blocks
    // that depend on the class are left out for it.
    if (m_nStep > 5 && nClass >= 1 && nClass <= 18) {
        // The skill block: base value and the race and dexterity modifiers.
        WORD aSkills[CRULETABLES_THIEF_SKILL_COUNT] = {
            cSprite.BaseStat(CSCREENCREATECHAR_AT_PICK_POCKETS), cSprite.BaseStat(CSCREENCREATECHAR_AT_OPEN_LOCKS),
            cSprite.BaseStat(CSCREENCREATECHAR_AT_FIND_TRAPS), cSprite.BaseStat(CSCREENCREATECHAR_AT_STEALTH)};
        CVntGame* pGame = Game();
        // Adjusts the four values in place. Without a game the base values are shown unmodified.
        if (pGame != nullptr) pGame->m_cRuleTables.GetThiefSkillModifiers(cType, cSprite.m_derivedStats, aSkills);
        auto Skill = [&](LONG nLabel, WORD nValue) {
            TextAreaPrintf(pText, "%s: %d%%", static_cast<LPCSTR>(FetchString(nLabel)), nValue);
        };
        if (IsOneOf(nClass, {4, 9, 10, 13, 15})) {
            Blank();
            Heading(8442);
            Skill(9461, aSkills[3]);
            Skill(9462, aSkills[2]);
            Skill(9463, aSkills[0]);
            Skill(9460, aSkills[1]);
        } else if (nClass == 5) {
            Blank();
            Heading(8442);
            Skill(9463, aSkills[0]);
        } else if (nClass == 12 || nClass == 18) {
            Blank();
            Heading(8442);
            Skill(9461, aSkills[3]);
            Blank();
            const LONG nRace = GetHatedRaceSummaryStrRef(cSprite.BaseStat(CSCREENCREATECHAR_AT_HATED_RACE));
            // A race without a summary string gives -1, and the line is left out.
            if (nRace != -1) Line(15982, FetchString(nRace));
        }
        auto SpellBlock = [&](LONG nHeading, SHORT nLevels, BOOL bMage) {
            // The first spell of the first level stands for the whole block: without it neither
            // the blank line nor the heading is printed.
            if ((bMage ? cSprite.GetKnownSpellMage(0, 0) : cSprite.GetKnownSpellPriest(0, 0)) == nullptr) return;
            Blank();
            Heading(nHeading);
            for (SHORT nLevel = 0; nLevel < nLevels; nLevel++) {
                // Has no upper bound of its own; the first null entry ends the level.
                for (SHORT n = 0;; n++) {
                    CKnownSpell* pKnown =
                        bMage ? cSprite.GetKnownSpellMage(nLevel, n) : cSprite.GetKnownSpellPriest(nLevel, n);
                    if (pKnown == nullptr) break;
                    CSpell cSpell(pKnown->m_resRef);
                    if (cSpell.Demand()) {
                        // The name is read between Demand and Release, while the spell is loaded,
                        // and a spell that cannot be loaded is passed over without a line.
                        const LONG nName = cSpell.GetName();
                        TextAreaPrintf(pText, "%s", static_cast<LPCSTR>(FetchString(nName)));
                    }
                    cSpell.Release();
                }
            }
        };
        // The same classes whose mage spells FinishCharacter keeps. The next line matches its
        // priest classes, so 14 and 17 get both blocks.
        if (IsOneOf(nClass, {1, 5, 7, 10, 13, 14, 17})) SpellBlock(11027, 9, TRUE);
        if (IsOneOf(nClass, {3, 6, 8, 11, 12, 14, 15, 16, 17, 18})) SpellBlock(11028, 7, FALSE);
        Blank();
        Heading(9466);
        for (const auto& r : s_aProficiencyLines) {
            AppendProficiencyLine(pText, r.m_nLabel, cSprite.GetProficiency(r.m_nCategory));
        }
    }
    // Adding lines may have moved the view, so the text is put back to its beginning.
    pText->SetTopString(pText->GetStringPosition(0));
}
