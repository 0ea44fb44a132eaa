// The character creation screen on the sample data: its layout and pop-up
// stack, the step flow by class, the summary text, the identity choices, a
// new character's body, and starting and accepting a character in each
// mode; character files' values outside the tables through the accept.
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "screens/CreateCharScreenFixture.h"
#include "WinMessages.h"
#include "areas/GameArea.h"
#include "creatures/GameSprite.h"
#include "creatures/GameSpriteEquipment.h"
#include "creatures/Item.h"
#include "game/VntGame.h"
#include "messages/MultiplayerSettings.h"
#include "rules/RuleTables.h"
#include "screens/VntScreenConnection.h"
#include "screens/VntScreenCreateChar.h"
#include "screens/VntScreenSinglePlayer.h"
#include "screens/VntScreenStart.h"
#include "screens/controls/CreateCharControls.h"
#include "script/AIAction.h"
#include "script/AIResponse.h"
#include "script/AIScript.h"
#include "script/AITrigger.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlEdit.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIPanel.h"

namespace {

// Drives the creation screen either through its own buttons and keys or by writing straight into
// the creature and the step counter, then reads back panels, summary and game state. A case first
// calls Start, which puts a creature behind Sprite(). Whatever is then written directly shows on
// the main panel only after Refresh. ChooseIdentity walks the first steps by clicks, while
// ReadyToAccept jumps to the last one. GoogleTest builds a new fixture object for each test, so
// m_pTaken starts null each time.
class CreateCharScreenTest : public CreateCharScreenFixture {
protected:
    // Writes the keys from index 0 of the screen's own key array and passes how many there are, so
    // the handler gets one batch in list order. Two keys in one call are therefore one OnKeyDown,
    // not two.
    void Keys(std::initializer_list<BYTE> lKeys) {
        SHORT n = 0;
        for (BYTE nKey : lKeys) m_pCreate->GetVirtualKeysFlags()[n++] = nKey;
        m_pCreate->OnKeyDown(n);
    }
    // The lines of the summary, label and text joined as shown.
    std::vector<std::string> Summary() {
        // The cast is used unchecked, so control 9 of the main panel has to be the text display.
        CUIControlTextDisplay* p = dynamic_cast<CUIControlTextDisplay*>(Control(0, 9));
        std::vector<std::string> l;
        for (LONG i = 0; i < p->GetStringCount(); i++) {
            CString sLabel, sText;
            p->GetString(i, sLabel, sText);
            CString sLine = sLabel + sText;
            // An instruction or heading may end in blanks once label and text are joined. Trimming
            // them lets a whole line be compared for equality with a fetched string.
            sLine.TrimRight();
            l.push_back(static_cast<LPCSTR>(sLine));
        }
        return l;
    }
    // Looks at one line at a time, so a text that runs over two display lines is not found. The
    // lines are read afresh on each call, but they change only when the panel has been updated.
    BOOL SummaryHas(const char* sz) {
        for (const std::string& s : Summary()) {
            if (s.find(sz) != std::string::npos) return TRUE;
        }
        return FALSE;
    }
    // Counts lines, not occurrences: a line that holds the text twice still adds 1. This is how a
    // test shows that a line stands exactly once.
    int SummaryCount(const char* sz) {
        int n = 0;
        for (const std::string& s : Summary()) n += s.find(sz) != std::string::npos ? 1 : 0;
        return n;
    }
    // Needed after a test sets m_nStep or a statistic by hand, because such a write goes past the
    // screen's handlers and leaves buttons and summary as they were.
    void Refresh() {
        m_pCreate->WithCreature([this](CGameSprite& c) { m_pCreate->UpdateMainPanel(c); });
    }
    // The steps up to the class, by the pop-ups' own buttons.
    void ChooseIdentity(DWORD nGenderToggle, DWORD nRaceToggle) {
        // Button 0 opens the gender pop-up, whose Done leads on to the portrait; the portrait's
        // Done ends step 0. Button 1 then opens the race pop-up on panel 8, and its Done brings
        // the step to 2. The toggles are control numbers, not stored values: gender toggle 3
        // stores 2, race toggle 5 stores 6.
        Click(0, 0);
        // A failed ASSERT leaves only this helper, not the test that called it. The caller goes on
        // unless it wraps the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(TopPopup(), CSCREENCREATECHAR_PANEL_GENDER);
        Click(1, nGenderToggle);
        Click(1, 0);
        ASSERT_EQ(TopPopup(), CSCREENCREATECHAR_PANEL_PORTRAIT);
        Click(11, 0);
        ASSERT_EQ(m_pCreate->m_nStep, 1);
        Click(0, 1);
        Click(8, nRaceToggle);
        Click(8, 0);
        ASSERT_EQ(m_pCreate->m_nStep, 2);
    }
    // Sets the class without the class pop-up. ResetAIType has to follow the write, so that it
    // works from the new class.
    void SetClass(BYTE nClass) {
        Sprite()->m_startType.m_nClass = nClass;
        Sprite()->ResetAIType();
    }
    WORD Kit() {
        WORD n = 0;
        // BaseStat gives a reference to a single byte of the statistics. Wider values are copied
        // out from their first byte with memcpy, which needs no alignment: two bytes for the kit,
        // four for the gold.
        memcpy(&n, &Sprite()->BaseStat(CSCREENCREATECHAR_AT_KIT), 2);
        return n;
    }
    // Takes the creature as an argument, because gold is also read after an accept, when the
    // creation has let go of its character and only the saved id finds it.
    DWORD Gold(CGameSprite* p) {
        DWORD n = 0;
        memcpy(&n, &p->BaseStat(CSCREENCREATECHAR_AT_GOLD), 4);
        return n;
    }
    // A creature made through every step, as accepting needs it.
    void ReadyToAccept(BYTE nClass) {
        // Fills in by hand what the steps would have chosen. The gold is left alone, so a new
        // creature still has none and the accept gives it its starting equipment.
        CGameSprite* p = Sprite();
        p->m_startType.m_nGender = 1;
        p->m_startType.m_nRace = 1;
        p->m_startType.m_nClass = nClass;
        p->m_startType.m_nAlign = 0x22;
        p->m_sName = "Brannoc";
        // Comes after gender, race, class and alignment are set, so that the reset sees the
        // finished start type.
        p->ResetAIType();
        // Step 8 is the one past the last choice. The refresh that follows is what turns the
        // accept button on for tests that click it.
        m_pCreate->m_nStep = 8;
        Refresh();
    }
    // A fighter made for the party's slot 1, ready to accept, though another
    // character (m_pTaken) holds the slot already.
    void ReadyForATakenSlot() {
        // The creation starts while slot 1 is still free, and the slot is filled only afterwards.
        // The clash is thus met by the accept, not by the start.
        Start(1, CSCREENCREATECHAR_MODE_PARTY);
        ReadyToAccept(2);
        m_pTaken = CGameSprite::CreateFromResource(CResRef("CHARBASE"), 0, CGameSprite::EXPIRY_NEVER, 0, 0, 0x7FFFFFFF,
                                                   -1, -1, 0);
        ASSERT_NE(m_pTaken, nullptr);
        ASSERT_TRUE(Game()->SetCharacterSlot(1, m_pTaken->GetId()));
    }

    // The character that sits in slot 1 ahead of the created one; null until ReadyForATakenSlot
    // has run.
    CGameSprite* m_pTaken = nullptr;
};

TEST_F(CreateCharScreenTest, ANewCreationFacesByItsSlotAndShowsOnlyTheFirstStep) {
    struct {
        int nSlot;
        SHORT nFacing;
    } aCases[] = {{0, 12}, {1, 8}, {2, 6}, {3, 0}, {4, 0}, {5, 14}};
    // Each case aborts its creation before the next one starts, so a facing can't carry over from
    // the slot before: slot 0 faces 12, slot 1 faces 8.
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.nSlot);
        Start(c.nSlot);
        ASSERT_NE(Sprite(), nullptr);
        EXPECT_EQ(Sprite()->m_nDirection, c.nFacing);
        EXPECT_TRUE(Sprite()->m_bGlobal);
        m_pCreate->AbortCreateChar();
    }
    Start(0);
    EXPECT_TRUE(Enabled(0, 0));
    // Buttons 1 to 7 open the later steps and 8 accepts, so at step 0 only button 0 may be live.
    for (DWORD n = 1; n <= 8; n++) EXPECT_FALSE(Enabled(0, n)) << n;
    const std::vector<std::string> l = Summary();
    ASSERT_EQ(l.size(), 1u) << "at step 0 only the instruction";
    EXPECT_EQ(l[0], std::string(FetchString(16575)));
    DWORD nBio = 0;
    // The value starts at 0 and must come back with every bit set, so the new creature's field has
    // really been written.
    memcpy(&nBio, &Sprite()->BaseStat(CSCREENCREATECHAR_AT_BIOGRAPHY), 4);
    EXPECT_EQ(nBio, 0xFFFFFFFFu);
    CString sAccept;
    // The label depends on the mode: here it is text 11962, in the export-only mode text 13956.
    static_cast<CUIControlButton*>(Control(0, 8))->GetText(sAccept);
    EXPECT_STREQ(sAccept, FetchString(11962));
}

TEST_F(CreateCharScreenTest, ThePopupStackDisablesWhatLiesBelowAndEscapeCancelsTheTop) {
    Start(0);
    // Both keys go in one batch, and neither may open a pop-up or move the step.
    Keys({VK_ESCAPE, VK_RETURN});
    EXPECT_EQ(TopPopup(), -1) << "with no pop-up Escape and Enter do nothing";
    EXPECT_EQ(m_pCreate->m_nStep, 0);
    Click(0, 0);
    EXPECT_EQ(TopPopup(), CSCREENCREATECHAR_PANEL_GENDER);
    // The top pop-up is active and the main panel beneath it disabled. Closing the pop-up has to
    // undo both, which is checked after the Escape below.
    EXPECT_TRUE(Panel(1)->m_bActive);
    EXPECT_FALSE(Panel(0)->m_bEnabled);
    EXPECT_FALSE(Enabled(1, 0)) << "no gender chosen yet";
    // Enter stands for the top pop-up's Done and obeys its enabled state, so it can't be used to
    // skip a choice.
    Keys({VK_RETURN});
    EXPECT_EQ(TopPopup(), CSCREENCREATECHAR_PANEL_GENDER) << "done is inactive";
    Click(1, 3);
    EXPECT_EQ(Sprite()->m_startType.m_nGender, 2);
    EXPECT_TRUE(Enabled(1, 0));
    Keys({VK_RETURN});
    EXPECT_EQ(TopPopup(), CSCREENCREATECHAR_PANEL_PORTRAIT);
    // Done on the gender replaced that pop-up with the portrait instead of stacking on it. One
    // Escape therefore empties the stack and doesn't fall back to the gender.
    Keys({VK_ESCAPE});
    EXPECT_EQ(TopPopup(), -1);
    EXPECT_TRUE(Panel(0)->m_bEnabled);
    EXPECT_FALSE(Panel(1)->m_bActive);
    EXPECT_EQ(m_pCreate->m_nStep, 0) << "cancelling changes no step";
    // Summoning the gender panel again clears the choice.
    Click(0, 0);
    // The 2 chosen before the cancel must be gone, otherwise Done would be live at once with a
    // choice the player has given up.
    EXPECT_EQ(Sprite()->m_startType.m_nGender, 0);
    m_pCreate->ClosePopups();
    EXPECT_EQ(TopPopup(), -1);
}

TEST_F(CreateCharScreenTest, BackNeverGoesBelowTheFirstStep) {
    Start(0);
    Click(0, 11);
    EXPECT_EQ(m_pCreate->m_nStep, 0);
    // The floor is m_nFirstStep, not 0. With 5 as the first step, Back goes from 6 to 5 and the
    // next click leaves it at 5.
    m_pCreate->m_nFirstStep = 5;
    m_pCreate->m_nStep = 6;
    Click(0, 11);
    EXPECT_EQ(m_pCreate->m_nStep, 5);
    Click(0, 11);
    EXPECT_EQ(m_pCreate->m_nStep, 5);
    EXPECT_TRUE(Enabled(0, 5));
}

TEST_F(CreateCharScreenTest, TheProficiencyStepLeadsOnByClass) {
    // Each row lists what comes on top after each Enter. Class 7 goes from the proficiencies to
    // learning mage spells, then to memorising them, then to -1. Class 14 has the priest spells to
    // memorise as well, and class 18 ends on the hated race, which needs a click of its own.
    struct {
        BYTE nClass;
        std::vector<LONG> lPanels;  // after the proficiencies, until the step ends (-1)
    } aCases[] = {
        {2, {-1}},
        {7, {CSCREENCREATECHAR_PANEL_MAGE_SPELLS, CSCREENCREATECHAR_PANEL_MEMORIZE_MAGE, -1}},
        {18, {CSCREENCREATECHAR_PANEL_MEMORIZE_PRIEST, CSCREENCREATECHAR_PANEL_HATED_RACE}},
        {14, {CSCREENCREATECHAR_PANEL_MAGE_SPELLS, CSCREENCREATECHAR_PANEL_MEMORIZE_MAGE,
              CSCREENCREATECHAR_PANEL_MEMORIZE_PRIEST, -1}},
    };
    for (const auto& c : aCases) {
        // The class is a BYTE, which a stream would print as a character, so it is cast to get a
        // number in the failure text.
        SCOPED_TRACE(static_cast<int>(c.nClass));
        Start(0);
        SetClass(c.nClass);
        // Jumps straight to the proficiency step; without the refresh button 5 would still be
        // disabled and the click would open nothing.
        m_pCreate->m_nStep = 5;
        Refresh();
        Click(0, 5);
        ASSERT_EQ(TopPopup(), CSCREENCREATECHAR_PANEL_PROFICIENCIES);
        for (LONG nNext : c.lPanels) {
            // What the pop-up gives to spend counts as spent: the flow is
            // what is tried here.
            m_pCreate->m_nProficiencyPoints = 0;
            m_pCreate->m_nSpellsToChoose = 0;
            Keys({VK_RETURN});
            EXPECT_EQ(TopPopup(), nNext);
        }
        // Only class 18 gets here. Its list ends with this pop-up and not with -1, because Done
        // stays off until a race is picked; toggle 4 stores 155.
        if (TopPopup() == CSCREENCREATECHAR_PANEL_HATED_RACE) {
            EXPECT_FALSE(Enabled(15, 11)) << "no hated race yet";
            Click(15, 4);
            EXPECT_EQ(Sprite()->BaseStat(CSCREENCREATECHAR_AT_HATED_RACE), 155);
            Click(15, 11);
            EXPECT_EQ(TopPopup(), -1);
        }
        EXPECT_EQ(m_pCreate->m_nStep, 6);
        // The equipment is given as the step ends, before any accept, so the gold is already there
        // at step 6.
        EXPECT_GT(Gold(Sprite()), 0u) << "the starting equipment's gold";
        m_pCreate->AbortCreateChar();
    }
}

// Every spell pop-up of a new caster can be filled from the sample spells:
// the priest count is the class's first-level slot and the wisdom bonus
// once, each offered spell memorises once, and Done takes when none are
// left.
TEST_F(CreateCharScreenTest, EveryCastersSpellPopupsCanBeFilledAndDone) {
    // Wisdom 12 leaves class 3 with its single slot, while wisdom 16 or 18 gives 1 + 2 = 3. A
    // bonus added twice would show as 5. Class 1 has wisdom 18 and still no priest pop-up, so the
    // bonus alone opens none.
    struct {
        BYTE nClass;
        BYTE nWisdom;
        int nPriestSlots;  // 0: no priest pop-up
        int nMageSlots;    // 0: no mage pop-ups
    } aCases[] = {
        {3, 16, 3, 0}, {3, 12, 1, 0}, {3, 18, 3, 0}, {11, 14, 3, 0}, {11, 9, 1, 0}, {1, 18, 0, 1}, {14, 18, 3, 1},
    };
    // Clicks the spell toggles 2 to 13 in order until nothing is left to choose. Each is clicked
    // at most once and the loop ends even with too few spells, so the caller must check that the
    // count has reached 0.
    auto Fill = [this](DWORD nPanel) {
        for (DWORD n = 2; n <= 13 && m_pCreate->m_nSpellsToChoose > 0; n++) {
            if (Enabled(nPanel, n)) Click(nPanel, n);
        }
    };
    // The class's toggle on the class pop-up, or on its multi-class one.
    auto ChooseClass = [this](BYTE nClass) {
        Click(0, 2);
        for (DWORD n = 2; n <= 9; n++) {
            // Controls in this range are known by their type and not by their number. Any other
            // kind casts to null and is passed over.
            auto* p = dynamic_cast<CUIControlButtonCharGenClass*>(Control(CSCREENCREATECHAR_PANEL_CLASS, n));
            if (p != nullptr && p->GetClass() == nClass) {
                Click(CSCREENCREATECHAR_PANEL_CLASS, n);
                Click(CSCREENCREATECHAR_PANEL_CLASS, 0);
                // Without this return the search would go on to the multi-class pop-up although
                // the class has been taken.
                return;
            }
        }
        // Reached only when no single-class toggle carries the class; button 10 opens the
        // multi-class pop-up. If that doesn't offer it either, nothing is chosen and the class
        // check after the call fails.
        Click(CSCREENCREATECHAR_PANEL_CLASS, 10);
        for (DWORD n = 2; n <= 11; n++) {
            auto* p = dynamic_cast<CUIControlButtonCharGenMultiClass*>(Control(CSCREENCREATECHAR_PANEL_MULTICLASS, n));
            if (p != nullptr && p->GetClass() == nClass) {
                Click(CSCREENCREATECHAR_PANEL_MULTICLASS, n);
                Click(CSCREENCREATECHAR_PANEL_MULTICLASS, 0);
                return;
            }
        }
    };
    for (const auto& c : aCases) {
        // Class and wisdom are joined in one number: class 11 with wisdom 14 reads 1114, class 14
        // with wisdom 18 reads 1418.
        SCOPED_TRACE(static_cast<int>(c.nClass) * 100 + c.nWisdom);
        Start(0);
        ChooseIdentity(2, c.nClass == 14 ? 3 : 2);  // a human, or a half-elf for the multi-class
        ChooseClass(c.nClass);
        ASSERT_EQ(Sprite()->m_startType.m_nClass, c.nClass);
        ASSERT_EQ(m_pCreate->m_nStep, 3);
        // The alignment pop-up is passed over: its value is written by hand and the step moved
        // from 3 to 4.
        Sprite()->m_startType.m_nAlign = 0x22;
        m_pCreate->m_nStep = 4;
        Refresh();
        // The rolled abilities, with the wisdom of the case, taken by the
        // ability pop-up's Done, which gives the class its spell slots.
        Click(0, 4);
        ASSERT_EQ(TopPopup(), CSCREENCREATECHAR_PANEL_ABILITIES);
        Sprite()->BaseStat(CSCREENCREATECHAR_AT_WIS) = c.nWisdom;
        // The points still to spend are set to 0, so that Done is taken without spreading them
        // over the abilities. The same is done for the proficiencies below.
        m_pCreate->m_nAbilityPoints = 0;
        Click(CSCREENCREATECHAR_PANEL_ABILITIES, 0);
        ASSERT_EQ(m_pCreate->m_nStep, 5);
        Click(0, 5);
        ASSERT_EQ(TopPopup(), CSCREENCREATECHAR_PANEL_PROFICIENCIES);
        m_pCreate->m_nProficiencyPoints = 0;
        Keys({VK_RETURN});
        if (c.nMageSlots > 0) {
            ASSERT_EQ(TopPopup(), CSCREENCREATECHAR_PANEL_MAGE_SPELLS);
            Fill(CSCREENCREATECHAR_PANEL_MAGE_SPELLS);
            EXPECT_EQ(m_pCreate->m_nSpellsToChoose, 0) << "enough first mage spells to choose from";
            // Done moves from learning to memorising, and m_nSpellsToChoose changes its meaning
            // with it: first the spells still to learn, then the slots still to fill.
            Click(CSCREENCREATECHAR_PANEL_MAGE_SPELLS, 0);
            ASSERT_EQ(TopPopup(), CSCREENCREATECHAR_PANEL_MEMORIZE_MAGE);
            EXPECT_EQ(m_pCreate->m_nSpellsToChoose, c.nMageSlots);
            Fill(CSCREENCREATECHAR_PANEL_MEMORIZE_MAGE);
            EXPECT_EQ(m_pCreate->m_nSpellsToChoose, 0);
            EXPECT_TRUE(Enabled(CSCREENCREATECHAR_PANEL_MEMORIZE_MAGE, 0));
            Click(CSCREENCREATECHAR_PANEL_MEMORIZE_MAGE, 0);
        }
        if (c.nPriestSlots > 0) {
            ASSERT_EQ(TopPopup(), CSCREENCREATECHAR_PANEL_MEMORIZE_PRIEST);
            EXPECT_EQ(m_pCreate->m_nSpellsToChoose, c.nPriestSlots);
            // Done must be off while slots are empty; after the filling the same button has to be
            // on.
            EXPECT_FALSE(Enabled(CSCREENCREATECHAR_PANEL_MEMORIZE_PRIEST, 0));
            Fill(CSCREENCREATECHAR_PANEL_MEMORIZE_PRIEST);
            EXPECT_EQ(m_pCreate->m_nSpellsToChoose, 0) << "enough first priest spells to memorise";
            // Probes index after index at spell level 0, the first, until the creature returns
            // null. The count comes from the creature itself, so it shows that the clicks were
            // stored and not just counted down on the screen.
            int nMemorised = 0;
            while (Sprite()->GetMemorizedSpellPriest(0, static_cast<SHORT>(nMemorised)) != nullptr) nMemorised++;
            EXPECT_EQ(nMemorised, c.nPriestSlots);
            EXPECT_TRUE(Enabled(CSCREENCREATECHAR_PANEL_MEMORIZE_PRIEST, 0));
            Click(CSCREENCREATECHAR_PANEL_MEMORIZE_PRIEST, 0);
        }
        EXPECT_EQ(TopPopup(), -1);
        EXPECT_EQ(m_pCreate->m_nStep, 6);
        m_pCreate->AbortCreateChar();
    }
}

TEST_F(CreateCharScreenTest, ABardOrRangerGetsItsFirstLevelSkillBeforeTheProficiencies) {
    struct {
        BYTE nClass;
        int nAt;
    } aCases[] = {{5, CSCREENCREATECHAR_AT_PICK_POCKETS}, {12, CSCREENCREATECHAR_AT_STEALTH}};
    for (const auto& c : aCases) {
        Start(0);
        SetClass(c.nClass);
        // The four skills start at 33, so the zeros expected further down prove that the step
        // clears them and not that they were empty already.
        for (int nAt : {0x67, 0x68, 0x69, 0x6A}) Sprite()->BaseStat(nAt) = 33;
        m_pCreate->m_nStep = 5;
        Refresh();
        Click(0, 5);
        EXPECT_EQ(TopPopup(), CSCREENCREATECHAR_PANEL_PROFICIENCIES);
        // The expected value is read from the same rule tables the game uses, so the test doesn't
        // depend on the number in the sample data.
        LONG nSkill = 0;
        if (c.nClass == 5) {
            Game()->m_cRuleTables.GetBardSkill(1, nSkill);
        } else {
            Game()->m_cRuleTables.GetRangerSkill(1, nSkill);
        }
        for (int nAt : {0x67, 0x68, 0x69, 0x6A}) {
            EXPECT_EQ(Sprite()->BaseStat(nAt), nAt == c.nAt ? nSkill : 0) << std::hex << nAt;
        }
        m_pCreate->AbortCreateChar();
    }
}

TEST_F(CreateCharScreenTest, ANameIsTrimmedAndLosesItsAngleBrackets) {
    // Outer spaces go and each angle bracket becomes an underscore, so the ten characters come out
    // as the six of \"_Mira_\".
    EXPECT_STREQ(CScreenCreateChar::CleanName("  <Mira>  "), "_Mira_");
    Start(0);
    m_pCreate->m_nStep = 7;
    Refresh();
    Click(0, 7);
    ASSERT_EQ(TopPopup(), CSCREENCREATECHAR_PANEL_NAME);
    CUIControlEdit* pEdit = dynamic_cast<CUIControlEdit*>(Control(5, 2));
    ASSERT_NE(pEdit, nullptr);
    // Trimmed, this name is empty, so Enter must leave the pop-up open and the step at 7.
    pEdit->SetText("   ");
    Keys({VK_RETURN});
    EXPECT_EQ(TopPopup(), CSCREENCREATECHAR_PANEL_NAME) << "a name of spaces is no name";
    pEdit->SetText(" <Mira> ");
    Keys({VK_RETURN});
    EXPECT_EQ(TopPopup(), -1);
    EXPECT_STREQ(Sprite()->m_sName, "_Mira_");
    EXPECT_EQ(m_pCreate->m_nStep, 8);
    EXPECT_TRUE(Enabled(0, 8)) << "accept after the last step";
}

TEST_F(CreateCharScreenTest, TheSummaryFollowsTheSteps) {
    Start(0);
    ChooseIdentity(2, 2);
    EXPECT_TRUE(SummaryHas(FetchString(1050)));
    EXPECT_TRUE(SummaryHas(FetchString(1096)));
    CGameSprite* p = Sprite();
    p->BaseStat(CSCREENCREATECHAR_AT_STR) = 18;
    // An exceptional part of 100 is shown as 00, and 0 shows no part at all. Going from 100 to 0
    // also proves that a refresh removes the old part.
    struct {
        BYTE nExtra;
        const char* szLine;
    } aStrength[] = {{100, ": 18/00"}, {0, ": 18"}, {55, ": 18/55"}};
    m_pCreate->m_nStep = 5;
    for (const auto& c : aStrength) {
        p->BaseStat(CSCREENCREATECHAR_AT_STR_EXTRA) = c.nExtra;
        Refresh();
        std::string sWant = std::string(FetchString(1145)) + c.szLine;
        EXPECT_EQ(SummaryCount(sWant.c_str()), 1) << sWant;
        // \": 18\" is also contained in \": 18/55\", so the count above can't tell that the part
        // is missing. This check does.
        if (c.nExtra == 0) {
            EXPECT_FALSE(SummaryHas("18/")) << "no exceptional part";
        }
    }
    m_pCreate->m_nStep = 6;
    // Class 2 has no skill line, classes 5 and 12 have one and class 4 has four. Only class 12
    // shows a hated race.
    struct {
        BYTE nClass;
        int nSkillLines;
        BOOL bHatedRace;
    } aSkills[] = {{2, 0, FALSE}, {5, 1, FALSE}, {12, 1, TRUE}, {4, 4, FALSE}};
    for (const auto& c : aSkills) {
        SCOPED_TRACE(static_cast<int>(c.nClass));
        p->m_startType.m_nClass = c.nClass;
        // The hated race is set for each class alike, so where its line is missing the class
        // decided that, not an empty value.
        p->BaseStat(CSCREENCREATECHAR_AT_HATED_RACE) = 108;
        Refresh();
        int nLines = 0;
        // The colon is added so that only a skill's own line counts, not a mention of its name
        // elsewhere.
        for (LONG n : {9461, 9462, 9463, 9460}) nLines += SummaryCount((std::string(FetchString(n)) + ":").c_str());
        EXPECT_EQ(nLines, c.nSkillLines);
        EXPECT_EQ(SummaryHas(FetchString(8442)), c.nSkillLines > 0);
        EXPECT_EQ(SummaryHas(FetchString(15982)), c.bHatedRace);
        if (c.nClass == 12) {
            EXPECT_TRUE(SummaryHas(FetchString(9461)));
        }
        EXPECT_TRUE(SummaryHas(FetchString(9466))) << "the proficiency heading stands always";
        EXPECT_FALSE(SummaryHas(FetchString(11027))) << "no first-level mage spell is known";
    }
}

TEST_F(CreateCharScreenTest, RacesOfferTheirClassesAndMultiClasses) {
    Start(0);
    ChooseIdentity(2, 2);  // a human
    Click(0, 2);
    ASSERT_EQ(TopPopup(), CSCREENCREATECHAR_PANEL_CLASS);
    // Eight toggles for eight single classes, the same eight that the first row of the table below
    // lists for race 1.
    for (DWORD n = 2; n <= 9; n++) EXPECT_TRUE(Enabled(2, n)) << n;
    EXPECT_FALSE(Enabled(2, 10)) << "a human takes no multi-class";
    m_pCreate->ClosePopups();
    struct {
        BYTE nRace;
        std::vector<BYTE> lClasses;
        std::vector<BYTE> lMulti;
    } aCases[] = {{1, {1, 2, 3, 4, 5, 6, 11, 12}, {}}, {5, {2, 3, 4}, {9}}, {2, {1, 2, 3, 4, 11, 12}, {7, 9, 10, 13}}};
    for (const auto& c : aCases) {
        for (BYTE nClass = 1; nClass <= 18; nClass++) {
            // Classes 1 to 6, 11 and 12 are single, the rest up to 18 are multi-classes, and each
            // kind is asked of its own function. For race 5, class 9 is looked up in lMulti and
            // allowed, while class 7 is not in it and must be refused.
            const BOOL bSingle = nClass <= 6 || nClass == 11 || nClass == 12;
            BOOL bWant = FALSE;
            for (BYTE v : (bSingle ? c.lClasses : c.lMulti)) bWant |= v == nClass;
            if (bSingle) {
                EXPECT_EQ(CScreenCreateChar::IsClassAllowedForRace(nClass, c.nRace), bWant) << int(nClass);
            } else {
                EXPECT_EQ(CScreenCreateChar::IsMultiClassAllowedForRace(nClass, c.nRace), bWant) << int(nClass);
            }
        }
    }
    EXPECT_FALSE(CScreenCreateChar::IsClassAllowedForRace(2, 7)) << "a race outside the tables gets nothing";
}

TEST_F(CreateCharScreenTest, ClassAndSchoolChoicesSetTheSchoolWord) {
    Start(0);
    ChooseIdentity(2, 5);  // a gnome (race 6)
    ASSERT_EQ(Sprite()->m_startType.m_nRace, 6);
    Click(0, 2);
    Click(2, 10);
    ASSERT_EQ(TopPopup(), CSCREENCREATECHAR_PANEL_MULTICLASS);
    // For race 6 the mage part brings the school with it: the word becomes 1024 with no visit to
    // the school pop-up.
    Click(10, 4);  // fighter/mage
    EXPECT_EQ(Sprite()->m_startType.m_nClass, 7);
    EXPECT_EQ(Kit(), 1024);
    Click(10, 2);  // fighter/thief: no mage part
    EXPECT_EQ(Kit(), 0x4000);
    Click(10, 0);
    EXPECT_EQ(TopPopup(), -1) << "done on the multi-class closes the class panel too";
    EXPECT_EQ(m_pCreate->m_nStep, 3);
    // Steps back by hand, so that the class pop-up can be opened a second time on the same
    // creature.
    m_pCreate->m_nStep = 2;
    Refresh();
    Click(0, 2);
    Click(2, 11);
    ASSERT_EQ(TopPopup(), CSCREENCREATECHAR_PANEL_SCHOOL);
    Click(12, 6);  // illusionist
    EXPECT_EQ(Sprite()->m_startType.m_nClass, 1);
    EXPECT_EQ(Kit(), 1024);
    // Takes only the school pop-up off the stack. The class pop-up beneath is on top again, which
    // the next click relies on.
    m_pCreate->OnCancelPopup();
    Click(2, 2);  // fighter
    EXPECT_EQ(Kit(), 0x4000) << "any class click resets the school";
    // An elf's fighter/mage keeps no school.
    Sprite()->m_startType.m_nRace = 2;
    Click(2, 10);
    // The same toggle gave 1024 for race 6, so the school depends on the race as well as the
    // class.
    Click(10, 4);
    EXPECT_EQ(Kit(), 0x4000);
}

TEST_F(CreateCharScreenTest, ANewCharactersBodyComesFromClassRaceAndGender) {
    // In the first row the digits after the 6 follow class, gender and race: class 1, gender 2 and
    // race 2 give 0x6211, class 3, gender 2 and race 4 give 0x6012. The second row puts one value
    // at a time out of range, and each must give 0.
    struct {
        BYTE nClass, nRace, nGender;
        WORD nId;
    } aCases[] = {
        {2, 1, 1, 0x6100}, {1, 2, 2, 0x6211}, {4, 5, 1, 0x6303}, {3, 4, 2, 0x6012}, {18, 6, 1, 0x6104},
        {0, 1, 1, 0},      {19, 1, 1, 0},     {2, 0, 1, 0},      {2, 7, 1, 0},      {2, 1, 3, 0},
    };
    for (const auto& c : aCases) {
        EXPECT_EQ(CScreenCreateChar::GetAnimationId(c.nClass, c.nRace, c.nGender), c.nId)
            << int(c.nClass) << " " << int(c.nRace) << " " << int(c.nGender);
    }
    Start(0);
    CGameSprite* p = Sprite();
    p->m_startType.m_nClass = 2;
    p->m_startType.m_nRace = 1;
    p->m_startType.m_nGender = 1;
    // The outer check proves that the creature was found and the callback run; the inner one
    // checks the result. Without the outer one a callback that never ran would pass unnoticed.
    EXPECT_TRUE(m_pCreate->WithCreature([this](CGameSprite& c) { EXPECT_TRUE(m_pCreate->ApplyClassChoice(c)); }));
    DWORD nAnimation = 0;
    memcpy(&nAnimation, &p->BaseStat(CSCREENCREATECHAR_AT_ANIMATION), 4);
    EXPECT_EQ(nAnimation, 0x6100u);
    EXPECT_EQ(p->BaseStat(CSCREENCREATECHAR_AT_COLORS + 1), 39) << "the default colours";
    // Outside the tables the creature keeps its appearance.
    p->m_startType.m_nRace = 9;
    // Race 9 is refused as a whole: the earlier 0x6100 must still be there, not a 0 or a
    // half-built id.
    m_pCreate->WithCreature([this](CGameSprite& c) { EXPECT_FALSE(m_pCreate->ApplyClassChoice(c)); });
    memcpy(&nAnimation, &p->BaseStat(CSCREENCREATECHAR_AT_ANIMATION), 4);
    EXPECT_EQ(nAnimation, 0x6100u);
}

TEST_F(CreateCharScreenTest, AStatisticsOnlyImportUndoesADualClass) {
    // The flag names the class that was left. For class 7, 0x010 leads back to 1 and 0x008 to 2,
    // while 0x020 belongs to neither part and changes nothing. A single class such as 2 keeps its
    // class whatever the flag.
    struct {
        BYTE nClass;
        DWORD nFlags;
        BYTE nAfter;
    } aCases[] = {{7, 0x010, 1}, {7, 0x008, 2}, {7, 0x020, 7}, {18, 0x100, 12}, {2, 0x010, 2}, {7, 0, 7}};
    Start(0);
    for (const auto& c : aCases) {
        CGameSprite* p = Sprite();
        p->m_startType.m_nClass = c.nClass;
        memcpy(&p->BaseStat(CSCREENCREATECHAR_AT_FLAGS), &c.nFlags, 4);
        m_pCreate->WithCreature([this](CGameSprite& s) { m_pCreate->UndoDualClass(s); });
        EXPECT_EQ(p->m_startType.m_nClass, c.nAfter) << int(c.nClass) << " " << c.nFlags;
        DWORD nFlags = 0;
        memcpy(&nFlags, &p->BaseStat(CSCREENCREATECHAR_AT_FLAGS), 4);
        // The mask covers the six bits from 0x008 to 0x100. They must be cleared in each case,
        // even where the class stayed the same, or a later reader would still see a dual class.
        EXPECT_EQ(nFlags & 0x1F8u, 0u);
    }
}

TEST_F(CreateCharScreenTest, AcceptingANewGamesCharacterJoinsThePartyAndLeadsIt) {
    StartFrames();
    ASSERT_TRUE(Game()->NewGame(0, 0));
    Start(0);
    ReadyToAccept(2);
    // The id is saved now because the accept ends the creation, after which the screen no longer
    // leads to the character.
    const LONG nId = m_pCreate->m_nCharacterId;
    const DWORD nGoldBefore = Game()->m_nPartyGold;
    // The equipment and its gold go only to a character that has no gold yet, so the rise in the
    // party's gold below depends on this 0.
    ASSERT_EQ(Gold(Sprite()), 0u);
    Click(0, 8);
    EXPECT_EQ(Game()->m_aCharacters[0], nId);
    EXPECT_EQ(Game()->m_idProtagonist, nId);
    EXPECT_EQ(m_pCreate->m_nMode, CSCREENCREATECHAR_MODE_NONE);
    EXPECT_EQ(m_pCreate->m_nCharacterSlot, -1);
    // The gold reaches the party through the message queue, so it can be checked only after the
    // queue has been processed.
    m_pApp->m_cMessageHandler.ProcessMessages();
    EXPECT_GT(Game()->m_nPartyGold, nGoldBefore) << "the character's starting gold joins the party's";
    EXPECT_EQ(m_pApp->GetActiveScreen(), m_pApp->GetScreen(KESTRA_SCREEN_WORLD));
    CResRef cArea;
    POINT pt;
    Game()->m_cRuleTables.GetStartArea(cArea, pt);
    CGameSprite* p = Sprite(nId);
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p->m_pArea, nullptr) << "the character stands in the starting area";
    EXPECT_TRUE(p->m_pArea->m_resRef.IsEqualText(cArea.GetResRefString()));
    const POINT ptStart = Game()->m_cRuleTables.GetStartPoint(0);
    EXPECT_EQ(p->m_pos.x, ptStart.x);
    EXPECT_EQ(p->m_pos.y, ptStart.y);
}

// A starting area that cannot be loaded ends the new game at the connection
// screen with the failed load's text, not on an empty world screen.
TEST_F(CreateCharScreenTest, ANewGameWhoseStartingAreaCannotBeLoadedEndsAtTheConnectionScreen) {
    StartFrames();
    ASSERT_TRUE(Game()->NewGame(0, 0));
    // Replaces the table after NewGame and before the accept, so the game itself starts well and
    // only entering the area fails.
    Game()->m_cRuleTables.m_tSTARTARE.ParseText(
        "2DA V1.0\n*\n VALUE\nSTART_AREA NOWHERE\nSTART_XPOS 100\nSTART_YPOS 100\n");
    Start(0);
    ReadyToAccept(2);
    EXPECT_FALSE(m_pCreate->OnAcceptButtonClick());
    CScreenConnection* pConnection = m_pApp->GetScreenConnection();
    EXPECT_EQ(m_pApp->GetActiveScreen(), pConnection);
    EXPECT_EQ(pConnection->m_strErrorText, CScreenConnection::STRREF_LOAD_FAILED);
    EXPECT_FALSE(Game()->m_bGameLoaded) << "the game that could not be entered is gone";
}

TEST_F(CreateCharScreenTest, APartyScreensCharacterTakesItsSlotAndReturns) {
    Start(3, CSCREENCREATECHAR_MODE_PARTY);
    ReadyToAccept(4);
    CGameSprite* pSprite = Sprite();
    const DWORD nOwn = 250;
    // Gold of its own marks a character that has been equipped before, so the accept must not give
    // it the starting equipment and its gold.
    memcpy(&pSprite->BaseStat(CSCREENCREATECHAR_AT_GOLD), &nOwn, 4);
    const LONG nId = m_pCreate->m_nCharacterId;
    const LONG nProtagonist = Game()->m_idProtagonist;
    m_pApp->cNetwork.m_nServiceProvider = 0;
    EXPECT_TRUE(m_pCreate->OnAcceptButtonClick());
    EXPECT_EQ(Game()->m_aCharacters[3], nId);
    EXPECT_EQ(Game()->m_idProtagonist, nProtagonist) << "only slot 0 makes the protagonist";
    EXPECT_EQ(Gold(Sprite(nId)), nOwn) << "a character with gold keeps its own";
    EXPECT_EQ(m_pApp->GetActiveScreen(), m_pApp->GetScreen(KESTRA_SCREEN_SINGLEPLAYER));
    EXPECT_EQ(static_cast<CScreenSinglePlayer*>(m_pApp->GetScreen(KESTRA_SCREEN_SINGLEPLAYER))->m_nPartyMode, 1);
}

// Accepting into a slot the game refuses posts nothing: no gold for the
// party, no protagonist, the creation still running.
TEST_F(CreateCharScreenTest, ATakenSlotAddsNothing) {
    // The wrapper stops the test here if the helper's own ASSERTs fail; otherwise m_pTaken could
    // be null further down.
    ASSERT_NO_FATAL_FAILURE(ReadyForATakenSlot());
    const DWORD nGoldBefore = Game()->m_nPartyGold;
    const LONG nId = m_pCreate->m_nCharacterId;
    EXPECT_FALSE(m_pCreate->OnAcceptButtonClick());
    // Runs the queue so that anything the refused accept had posted would take effect. Without
    // this the gold would be unchanged in either case and the check would prove nothing.
    m_pApp->m_cMessageHandler.ProcessMessages();
    EXPECT_EQ(Game()->m_nPartyGold, nGoldBefore);
    EXPECT_EQ(Game()->m_aCharacters[1], m_pTaken->GetId());
    EXPECT_EQ(m_pCreate->m_nMode, CSCREENCREATECHAR_MODE_PARTY);
    EXPECT_EQ(m_pCreate->m_nCharacterId, nId);
    EXPECT_EQ(m_pApp->GetActiveScreen(), m_pCreate);
}

TEST_F(CreateCharScreenTest, TheExportOnlyModeAddsNothingAndLeavesNoCreatureBehind) {
    // An export belongs to no party slot, hence the -1.
    Start(-1, CSCREENCREATECHAR_MODE_EXPORT);
    CString sAccept;
    static_cast<CUIControlButton*>(Control(0, 8))->GetText(sAccept);
    EXPECT_STREQ(sAccept, FetchString(13956));
    ReadyToAccept(2);
    const LONG nId = m_pCreate->m_nCharacterId;
    EXPECT_TRUE(m_pCreate->OnAcceptButtonClick());
    // The accept doesn't leave the screen in this mode: it opens the export pop-up, and the
    // creation runs on until EndCreateChar.
    EXPECT_EQ(TopPopup(), CSCREENCREATECHAR_PANEL_EXPORT);
    EXPECT_EQ(Game()->m_nCharacters, 0);
    for (LONG n : Game()->m_aCharacters) EXPECT_NE(n, nId);
    m_pCreate->ClosePopups();
    m_pCreate->EndCreateChar();
    EXPECT_EQ(Sprite(nId), nullptr) << "the creature of an export goes with its creation";
    // Cancelling ends on the connection screen and deletes the creature too.
    Start(-1, CSCREENCREATECHAR_MODE_EXPORT);
    const LONG nSecond = m_pCreate->m_nCharacterId;
    Click(0, 15);
    EXPECT_EQ(m_pApp->GetActiveScreen(), m_pApp->GetScreen(KESTRA_SCREEN_CONNECTION));
    EXPECT_EQ(Sprite(nSecond), nullptr);
}

// Values a character file may bring that no table knows: the accept does
// nothing and the summary leaves the class blocks out, and nothing asserts.
TEST_F(CreateCharScreenTest, ValuesOutsideTheTablesAreRefusedThroughTheAccept) {
    struct {
        BYTE nClass, nRace, nGender;
        WORD nKit;
        BOOL bAccepted;
    } aCases[] = {
        {0, 1, 1, 0x4000, FALSE},  {19, 1, 1, 0x4000, FALSE}, {255, 1, 1, 0x4000, FALSE},
        {2, 77, 1, 0x4000, TRUE},  {2, 1, 9, 0x4000, TRUE},   {1, 1, 1, 0x1234, TRUE},
    };
    // Moves on only after an accepted case. The three refused classes all try slot 0, and the
    // accepted ones then take slots 0, 1 and 2.
    int nSlot = 0;
    for (const auto& c : aCases) {
        SCOPED_TRACE(testing::Message() << int(c.nClass) << " " << int(c.nRace) << " " << int(c.nGender));
        Start(nSlot, CSCREENCREATECHAR_MODE_PARTY);
        ReadyToAccept(c.nClass);
        CGameSprite* p = Sprite();
        // ReadyToAccept has set race and gender to 1, so the case's own values have to be written
        // after it.
        p->m_startType.m_nRace = c.nRace;
        p->m_startType.m_nGender = c.nGender;
        memcpy(&p->BaseStat(CSCREENCREATECHAR_AT_KIT), &c.nKit, 2);
        m_pCreate->m_nStep = 8;
        Refresh();
        // Of the values tried, only a class outside 1 to 18 stops the accept. An unknown race,
        // gender or kit is let through, as the TRUE rows show.
        if (c.nClass < 1 || c.nClass > 18) {
            EXPECT_FALSE(SummaryHas(FetchString(9466)));
        }
        // The result is not looked at, since it differs between the rows; what counts is that the
        // call gets through with such values.
        m_pCreate->WithCreature([this](CGameSprite& s) { m_pCreate->ApplyClassChoice(s); });
        const LONG nId = m_pCreate->m_nCharacterId;
        EXPECT_EQ(m_pCreate->OnAcceptButtonClick(), c.bAccepted);
        EXPECT_EQ(Game()->m_aCharacters[nSlot] == nId, c.bAccepted);
        if (c.bAccepted) {
            nSlot++;
            // An accepted character takes the game to another screen, so the creation screen is
            // selected again for the next case. A refused one is still being created and has to be
            // aborted instead.
            m_pApp->SelectScreen(m_pCreate);
        } else {
            m_pCreate->AbortCreateChar();
        }
    }
}

TEST_F(CreateCharScreenTest, APaladinKeepsItsPriestSpellsAndLosesWizardOnes) {
    Start(0);
    CGameSprite* p = Sprite();
    p->m_startType.m_nClass = 6;
    p->m_startType.m_nAlign = 0x11;
    SHORT nIndex = 0;
    // Slots of both kinds are opened first, as a spell can be memorised only where there is a slot
    // for it.
    p->SetMemorizationLevelPriest(0, 2);
    p->SetMemorizationLevelMage(0, 2);
    const BOOL bPriest = p->MemorizeSpellPriest(0, 0, nIndex);
    const BOOL bMage = p->MemorizeSpellMage(0, 0, nIndex);
    m_pCreate->WithCreature([this](CGameSprite& s) { EXPECT_TRUE(m_pCreate->FinishCharacter(s)); });
    EXPECT_EQ(p->GetMemorizedSpellMage(0, 0), nullptr);
    // The priest spell is checked only if it could be memorised. The mage spell must be absent
    // either way, so that check needs no condition.
    if (bPriest) {
        EXPECT_NE(p->GetMemorizedSpellPriest(0, 0), nullptr);
    }
    (void)bMage;
    EXPECT_GT(Gold(p), 0u);
}

// Each finished character gets its own copy of the player script, block for
// block as the text reads, however many characters are finished.
TEST_F(CreateCharScreenTest, EachFinishedCharacterGetsItsOwnCopyOfThePlayerScript) {
    // Builds a script of two blocks, one with a trigger and one with an empty condition, each with
    // responses weighted 80 and 20. A copy that drops or reorders a block, weight or parameter
    // then gives a different text.
    CAIScript cSource;
    CAICondition cCondition;
    cCondition.AddTrigger(CAITrigger(0x4035, CAIObjectType(255), 5));
    CAIResponseSet cResponses;
    CAIResponse cResponse;
    cResponse.m_nWeight = 80;
    CAIAction cAction(3, CAIObjectType(255), 1, 2, 3);
    cAction.m_sParam1 = "SPWI105";
    cResponse.AddAction(cAction);
    cResponses.AddResponse(cResponse);
    cResponse.m_nWeight = 20;
    cResponses.AddResponse(cResponse);
    cSource.AddConditionResponse(cCondition, cResponses);
    cSource.AddConditionResponse(CAICondition(), cResponses);
    CString sText;
    cSource.WriteToString(sText);
    // Makes sure the write replaces a script that the sample data has. It must be done before the
    // first character is finished, since that is when the script is read.
    ASSERT_TRUE(std::filesystem::exists(PathOf("override/DPLAYER3.BCS")));
    WriteFile("override/DPLAYER3.BCS", static_cast<LPCSTR>(sText));

    Start(0);
    ReadyToAccept(2);
    // Owns the two extra creatures, while the first belongs to the game. The plain pointers in
    // aFinished stay valid as this vector grows, because only the unique_ptrs move and not the
    // creatures.
    std::vector<std::unique_ptr<CGameSprite>> aOthers;
    std::vector<CGameSprite*> aFinished = {Sprite()};
    m_pCreate->WithCreature([this](CGameSprite& s) { EXPECT_TRUE(m_pCreate->FinishCharacter(s)); });
    for (BYTE nClass : {1, 3}) {
        aOthers.push_back(std::make_unique<CGameSprite>());
        CGameSprite& c = *aOthers.back();
        c.m_startType.m_nClass = nClass;
        c.m_startType.m_nAlign = 0x22;
        // Called directly rather than through WithCreature, because these creatures are not the
        // one the screen is creating.
        EXPECT_TRUE(m_pCreate->FinishCharacter(c));
        aFinished.push_back(&c);
    }
    for (size_t i = 0; i < aFinished.size(); i++) {
        SCOPED_TRACE(testing::Message() << "character " << i);
        CAIScript* pScript = aFinished[i]->GetScript(6);
        ASSERT_NE(pScript, nullptr);
        EXPECT_TRUE(pScript->m_resRef.IsEqualText("DPLAYER3"));
        CString sCopy;
        pScript->WriteToString(sCopy);
        EXPECT_STREQ(static_cast<LPCSTR>(sCopy), static_cast<LPCSTR>(sText));
        // Compares with each earlier character, so every pair is covered once. Equal text alone
        // would not show that two characters share one script.
        for (size_t j = 0; j < i; j++) EXPECT_NE(pScript, aFinished[j]->GetScript(6));
    }
    // One character's script goes; the others' blocks are their own.
    aFinished[0]->SetScript(6, nullptr);
    // Starts at 1, since character 0 has no script left. Shared blocks would have gone with that
    // script and spoiled the text here.
    for (size_t i = 1; i < aFinished.size(); i++) {
        CString sCopy;
        aFinished[i]->GetScript(6)->WriteToString(sCopy);
        EXPECT_STREQ(static_cast<LPCSTR>(sCopy), static_cast<LPCSTR>(sText)) << i;
    }
}

// The statistics and equipment a new character gets on its way through the
// steps, and what the accept adds, for each kind of class: hit points and
// saves from the abilities, slots by class, a staff in the first weapon slot
// in place of whatever it carried, healed and rested on joining.
TEST_F(CreateCharScreenTest, ANewCharacterGetsItsStatisticsAndEquipmentThroughTheAccept) {
    struct {
        BYTE nClass;
        BOOL bMageSlots;
        BOOL bPriestSlots;
    } aCases[] = {
        {2, FALSE, FALSE}, {1, TRUE, FALSE}, {3, FALSE, TRUE}, {4, FALSE, FALSE}, {7, TRUE, FALSE},
    };
    int nSlot = 0;
    for (const auto& c : aCases) {
        SCOPED_TRACE(testing::Message() << "class " << int(c.nClass));
        Start(nSlot, CSCREENCREATECHAR_MODE_PARTY);
        ReadyToAccept(c.nClass);
        CGameSprite* p = Sprite();
        const LONG nId = m_pCreate->m_nCharacterId;
        // Strength 17 with an exceptional part of 50 is a pair that may not last: applying the
        // scores must set the part to 0.
        p->BaseStat(CSCREENCREATECHAR_AT_STR) = 17;
        p->BaseStat(CSCREENCREATECHAR_AT_STR_EXTRA) = 50;
        p->BaseStat(CSCREENCREATECHAR_AT_CON) = 16;
        // Something it carried before: the starting equipment replaces it.
        p->m_equipment.m_items[CGameSpriteEquipment::SLOT_BACKPACK] = new CItem(CResRef("QRING"), 0, 0, 0, 0, 0);
        const DWORD nRich = 99999;
        memcpy(&p->BaseStat(CSCREENCREATECHAR_AT_GOLD), &nRich, 4);
        // The class comes first and the scores second, as in the steps themselves.
        m_pCreate->WithCreature([this](CGameSprite& s) {
            m_pCreate->ApplyClassChoice(s);
            m_pCreate->ApplyAbilityScores(s);
        });
        EXPECT_EQ(p->BaseStat(CSCREENCREATECHAR_AT_STR_EXTRA), 0) << "only strength 18 keeps its exceptional part";
        SHORT nMax = 0, nCurrent = 0;
        memcpy(&nMax, &p->BaseStat(CSCREENCREATECHAR_AT_MAX_HITPOINTS), 2);
        memcpy(&nCurrent, &p->BaseStat(CSCREENCREATECHAR_AT_HITPOINTS), 2);
        EXPECT_GT(nMax, 0);
        EXPECT_EQ(nCurrent, nMax);
        LONG anSaves[CRULETABLES_SAVE_COUNT] = {};
        // The 16 is the constitution set above and has to change with it, or the expected saves no
        // longer match the creature's.
        Game()->m_cRuleTables.GetSavingThrows(p->m_startType, p->m_derivedStats, 16, anSaves);
        for (int i = 0; i < CRULETABLES_SAVE_COUNT; i++) {
            // A save is stored in one byte and may be negative. The cast restores the sign before
            // the comparison with the LONG from the tables.
            EXPECT_EQ(static_cast<signed char>(p->BaseStat(CSCREENCREATECHAR_AT_SAVES + i)), anSaves[i]) << i;
            EXPECT_NE(anSaves[i], 0) << "save " << i << " comes from the class tables";
        }
        LONG nWisdom = 0;
        // Asked of the rule tables and, below, of the creature's derived statistics at index 0,
        // the first spell level. Both must agree, so a slot the tables grant can't be lost on the
        // way to the creature.
        const LONG nMage = Game()->m_cRuleTables.GetMaxMemorizedMageSpells(p->m_startType, p->m_derivedStats,
                                                                           p->GetKit(), 1);
        const LONG nPriest =
            Game()->m_cRuleTables.GetMaxMemorizedPriestSpells(p->m_startType, p->m_derivedStats, 1, nWisdom);
        EXPECT_EQ(nMage > 0, c.bMageSlots);
        EXPECT_EQ(nPriest > 0, c.bPriestSlots);
        EXPECT_EQ(p->m_derivedStats.m_aWizardLevels[0].m_nMaxMemorizable > 0, c.bMageSlots);
        EXPECT_EQ(p->m_derivedStats.m_aPriestLevels[0].m_nMaxMemorizable > 0, c.bPriestSlots);

        m_pCreate->WithCreature([this](CGameSprite& s) { m_pCreate->GiveStartingEquipment(s); });
        for (SHORT n = 0; n < CGameSpriteEquipment::NUM_SLOTS; n++) {
            CItem* pItem = p->m_equipment.m_items[n];
            if (n == CGameSpriteEquipment::SLOT_WEAPON) {
                ASSERT_NE(pItem, nullptr);
                EXPECT_TRUE(pItem->GetResRef().IsEqualText("STAF01"));
            } else if (n != CGameSpriteEquipment::SLOT_FIST) {
                EXPECT_EQ(pItem, nullptr) << "slot " << n;
            }
        }
        EXPECT_EQ(p->m_equipment.m_selectedWeapon, CGameSpriteEquipment::SLOT_WEAPON);
        CButtonData cButton;
        p->GetQuickWeaponButton(0, cButton);
        EXPECT_EQ(cButton.m_abilityRef.m_slot, CGameSpriteEquipment::SLOT_WEAPON) << "the staff is quick weapon 1";
        // Had the starting gold been added to the 99999, the sum could not be lower than that.
        EXPECT_LT(Gold(p), nRich) << "the starting gold replaces what it had";

        // Wounded and tired when accepted: the accept heals and rests it.
        const SHORT nWounded = 1;
        memcpy(&p->BaseStat(CSCREENCREATECHAR_AT_HITPOINTS), &nWounded, 2);
        p->BaseStat(0x6B) = 5;
        EXPECT_TRUE(m_pCreate->OnAcceptButtonClick());
        // Looked up again by id, since the creation has ended and Sprite() without an id no longer
        // stands for this character.
        p = Sprite(nId);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(Game()->m_aCharacters[nSlot], nId);
        EXPECT_EQ(p->GetBaseHitPoints(), p->m_derivedStats.m_nMaxHitPoints);
        EXPECT_EQ(p->BaseStat(0x6B), 0) << "fatigue";
        nSlot++;
        m_pApp->SelectScreen(m_pCreate);
    }
}

// A refused accept gives the effects nothing to pile up on: a wounded
// character stays wounded until it really joins.
TEST_F(CreateCharScreenTest, ARefusedAcceptGivesNoEffects) {
    ASSERT_NO_FATAL_FAILURE(ReadyForATakenSlot());
    CGameSprite* p = Sprite();
    // Gives the creature its real hit points first, so that a heal by mistake would show as a
    // change from the 1 set below.
    m_pCreate->WithCreature([this](CGameSprite& s) {
        m_pCreate->ApplyClassChoice(s);
        m_pCreate->ApplyAbilityScores(s);
    });
    const SHORT nWounded = 1;
    memcpy(&p->BaseStat(CSCREENCREATECHAR_AT_HITPOINTS), &nWounded, 2);
    p->BaseStat(0x6B) = 5;
    EXPECT_FALSE(m_pCreate->OnAcceptButtonClick());
    // Both values must be just as they were set. Any healing or rest here would be given again at
    // each further try.
    EXPECT_EQ(p->GetBaseHitPoints(), 1);
    EXPECT_EQ(p->BaseStat(0x6B), 5);
}

}  // namespace

namespace {

// What a player sees: the start screen's new game opens the creation
// screen, drawn over the whole layout; the first step's pop-up comes over
// the darkened main panel.
TEST_F(CreateCharScreenTest, TheStartScreensNewGameOpensTheCreationScreen) {
    CScreenStart* pStart = static_cast<CScreenStart*>(m_pApp->GetScreen(KESTRA_SCREEN_START));
    // The start screen is told that the threads run before it is selected, and the frames start
    // only after that.
    pStart->OnThreadsStarted();
    m_pApp->SelectScreen(pStart);
    StartFrames();
    // The same button number does two things: the first click changes the menu, so the second one
    // meets the new game entry.
    pStart->OnMenuButtonClick(0);  // single player
    pStart->OnMenuButtonClick(0);  // new game
    ASSERT_EQ(m_pApp->GetActiveScreen(), m_pCreate);
    EXPECT_EQ(m_pCreate->m_nMode, CSCREENCREATECHAR_MODE_NEW_GAME);
    EXPECT_EQ(m_pCreate->m_nCharacterSlot, 0);
    ASSERT_EQ(Summary().size(), 1u);
    const DWORD BACKGROUND = Rgb(14, 22, 30);  // GUICONBG below its top third
    const DWORD POPUP_EDGE = Rgb(170, 140, 80);  // GUIPOPBG's inner frame
    // Clears the back buffer, so a colour found after the drawing comes from this Render and not
    // from an earlier frame.
    FillBack(0);
    m_pCreate->GetManager()->Render();
    EXPECT_EQ(Pixel(190, 300), BACKGROUND);
    EXPECT_NE(Pixel(30, 70), BACKGROUND) << "the first step button";
    // Pixel (190, 300) is sampled again after the pop-up opens. The same point turning a different
    // colour is what shows the darkening.
    Click(0, 0);
    m_pCreate->GetManager()->Render();
    EXPECT_NE(Pixel(190, 300), BACKGROUND) << "the main panel darkens under the pop-up";
    bool bEdge = false;
    // Tries x from 70 to 75 at height 200, so the test holds if the frame is a few pixels wide or
    // slightly shifted.
    for (int d = 0; d < 6 && !bEdge; d++) bEdge = Pixel(70 + d, 200) == POPUP_EDGE;
    EXPECT_TRUE(bEdge) << "the gender pop-up's frame";
    // The pop-up's picture covers all of it, so nothing of the screen
    // below shows through its right and lower parts.
    bool bRight = false, bBottom = false;
    // The same search over ten pixels for the far sides: x from 560 to 569 at height 300, and y
    // from 430 to 439 at x 400.
    for (int d = 0; d < 10; d++) {
        bRight = bRight || Pixel(560 + d, 300) == POPUP_EDGE;
        bBottom = bBottom || Pixel(400, 430 + d) == POPUP_EDGE;
    }
    EXPECT_TRUE(bRight) << "the gender pop-up's right edge";
    EXPECT_TRUE(bBottom) << "the gender pop-up's lower edge";
    // Cancelling the creation of a new game ends the game on the
    // connection screen.
    m_pCreate->ClosePopups();
    // Saved before the cancel, because afterwards only this id can show that the creature was
    // deleted.
    const LONG nId = m_pCreate->m_nCharacterId;
    Click(0, 15);
    EXPECT_EQ(m_pApp->GetActiveScreen(), m_pApp->GetScreen(KESTRA_SCREEN_CONNECTION));
    EXPECT_EQ(Sprite(nId), nullptr);
}

}  // namespace
