// The character record screen on the sample data: its layout and keys, the
// record page's texts, the pop-up stack with its Done and Cancel, the
// message pop-ups and the rest question, levelling up the sample party, and
// the equipment check after a class change; creatures whose race, class or
// alignment bytes lie outside the tables.
#include <cstring>
#include <string>

#include "screens/CharacterScreenFixture.h"
#include "WinMessages.h"
#include "areas/GameArea.h"
#include "creatures/CreatureFile.h"
#include "creatures/GameSprite.h"
#include "creatures/GameSpriteEquipment.h"
#include "creatures/Item.h"
#include "effects/GameEffect.h"
#include "effects/QuorvelMisc.h"
#include "game/VntGame.h"
#include "messages/MessageHandler.h"
#include "rules/DerivedStats.h"
#include "rules/RuleTables.h"
#include "screens/VntScreenCharacter.h"
#include "screens/VntScreenWorld.h"
#include "screens/controls/CharacterControls.h"
#include "screens/controls/WorldControls.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlEditMultiLine.h"
#include "ui/UIControlLabel.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIPanel.h"

namespace {

// The order here is the party order. JoinParty adds the names one after another, so the constants
// below double as slot numbers: FIGHTER is 0 and finds QRFIGHT, FIGHTER_MAGE is 5 and finds
// QRFGTMG. A name inserted in the middle needs its constant at the same place.
const char* const PARTY[] = {"QRFIGHT", "QRTHIEF", "QRRANGR", "QRBARD", "QRCLERC", "QRFGTMG"};
enum { FIGHTER, THIEF, RANGER, BARD, CLERIC, FIGHTER_MAGE };

class CharacterScreenTest : public CharacterScreenFixture {
protected:
    // A fatal assertion in a called function returns only from that function. The wrapper macros
    // stop this SetUp as well; without them it would go on to select a member on a null screen or
    // in a half-made party.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(CharacterScreenFixture::SetUp());
        ASSERT_NO_FATAL_FAILURE(JoinParty(PARTY));
        m_pScreen->SelectCharacter(0);
    }
    // A control that does not exist counts as inactive, so a FALSE from here does not tell a
    // hidden control from a missing one.
    BOOL Active(DWORD nPanel, DWORD nID) {
        CUIControlBase* p = Control(nPanel, nID);
        return p != nullptr && p->m_bActive;
    }
    // Writes the keys into the screen's own key buffer from index 0 and then passes their number,
    // so several keys in one call reach the screen as a single key event, not as one event after
    // another.
    void Keys(std::initializer_list<BYTE> lKeys) {
        SHORT n = 0;
        for (BYTE nKey : lKeys) m_pScreen->GetVirtualKeysFlags()[n++] = nKey;
        m_pScreen->OnKeyDown(n);
    }
    CString Label(DWORD nPanel, DWORD nID) {
        CUIControlLabel* p = dynamic_cast<CUIControlLabel*>(Control(nPanel, nID));
        return p != nullptr ? p->m_sText : CString("<none>");
    }
    // The defaults name the record page's text display. Label and text of an entry are joined into
    // one string, so a search for "name: value" works across the two. If the control is no text
    // display, the null check ends the loop at once and the list is empty.
    std::vector<std::string> Lines(DWORD nPanel = 2, DWORD nID = 45) {
        CUIControlTextDisplay* p = dynamic_cast<CUIControlTextDisplay*>(Control(nPanel, nID));
        std::vector<std::string> l;
        for (LONG i = 0; p != nullptr && i < p->GetStringCount(); i++) {
            CString sLabel, sText;
            p->GetString(i, sLabel, sText);
            l.push_back(static_cast<LPCSTR>(sLabel + sText));
        }
        return l;
    }
    BOOL Has(const std::vector<std::string>& l, const std::string& s) {
        for (const std::string& t : l) {
            if (t.find(s) != std::string::npos) return TRUE;
        }
        return FALSE;
    }
    // The labels and lines keep what the last update wrote. A test that changes a creature, a
    // table or a rule directly must come through here before it reads the page again.
    void Refresh(int nSlot) {
        m_pScreen->SelectCharacter(nSlot);
        m_pScreen->UpdateMainPanel(TRUE);
    }
    // The value takes two bytes in the raw statistics, while BaseStat refers to one. Copying both
    // bytes avoids reading a SHORT through a byte reference at an offset that need not be aligned.
    // This is the base value, before effects.
    SHORT HitPoints(int nSlot) {
        SHORT n = 0;
        memcpy(&n, &Sprite(nSlot)->BaseStat(CGAMESPRITE_BASESTATS_HITPOINTS), 2);
        return n;
    }
};

// ---- Layout and table ----

TEST_F(CharacterScreenTest, TheLayoutGivesEachRecordControlItsClass) {
    struct SCase {
        DWORD nPanel;
        DWORD nID;
        // A dynamic_cast needs its type at compile time, so each row brings its own test. The
        // lambdas capture nothing, which lets them convert to this plain function pointer.
        bool (*pfnIs)(CUIControlBase*);
    };
    // The casts also accept derived classes. The row for panel 22 therefore asks only that the
    // control is some kind of button, while the others ask for the particular class that carries
    // the control's behaviour.
    const SCase aCases[] = {
        {2, 37, [](CUIControlBase* p) { return dynamic_cast<CUIControlButtonCharacterLevelUp*>(p) != nullptr; }},
        {2, 1, [](CUIControlBase* p) { return dynamic_cast<CUIControlButtonCharacterInformation*>(p) != nullptr; }},
        {1, 3, [](CUIControlBase* p) { return dynamic_cast<CUIControlButtonPortrait*>(p) != nullptr; }},
        {3, 1, [](CUIControlBase* p) { return dynamic_cast<CUIControlButtonCharacterLevelUpProficiency*>(p) != nullptr; }},
        {3, 151, [](CUIControlBase* p) { return dynamic_cast<CUIControlButtonCharacterLevelUpProficiency*>(p) != nullptr; }},
        {3, 163, [](CUIControlBase* p) { return dynamic_cast<CUIControlButtonCharacterLevelUpProficiency*>(p) != nullptr; }},
        {3, 20, [](CUIControlBase* p) { return dynamic_cast<CUIControlButtonCharacterLevelUpSkill*>(p) != nullptr; }},
        {3, 115, [](CUIControlBase* p) {
             return dynamic_cast<CUIControlButtonCharacterLevelUpProficiencyLevel*>(p) != nullptr;
         }},
        {3, 149, [](CUIControlBase* p) {
             return dynamic_cast<CUIControlButtonCharacterLevelUpProficiencyLevel*>(p) != nullptr;
         }},
        {9, 0, [](CUIControlBase* p) { return dynamic_cast<CUIControlButtonCharacterPopup*>(p) != nullptr; }},
        {50, 2, [](CUIControlBase* p) { return dynamic_cast<CUIControlButtonCharacterPopup*>(p) != nullptr; }},
        {22, 1, [](CUIControlBase* p) { return dynamic_cast<CUIControlButton*>(p) != nullptr; }},
        {51, 1, [](CUIControlBase* p) { return dynamic_cast<CUIControlButtonCharacterDone*>(p) != nullptr; }},
    };
    for (const SCase& c : aCases) {
        CUIControlBase* p = Control(c.nPanel, c.nID);
        EXPECT_TRUE(p != nullptr && c.pfnIs(p)) << "panel " << c.nPanel << " id " << c.nID;
    }
}

// ---- Keys ----

// Every proficiency row of the level-up and dual-class pop-ups names the
// weapon its buttons change: a label on the row's line, in the row order the
// buttons follow.
TEST_F(CharacterScreenTest, EachProficiencyRowIsNamedOnItsLine) {
    // The three arrays run in parallel: entry i is the name's string number, the plus button in
    // panel 3 and the help button in panel 15. The ids do not follow one formula, so they are
    // listed; entry 8, for example, pairs string 16022 with button 150 and button 128, after 15
    // and 73 in the entry before.
    const LONG aNames[15] = {8733, 16033, 9403, 9402, 16029, 16013, 16020, 16015,
                             16022, 16017, 8734, 16031, 16011, 8668, 8732};
    const DWORD aLevelUpPlus[15] = {1, 3, 5, 7, 9, 11, 13, 15, 150, 152, 154, 156, 158, 160, 162};
    const DWORD aDualClassHelp[15] = {66, 67, 68, 69, 70, 71, 72, 73, 128, 130, 132, 134, 136, 138, 140};
    // The texts of the labels whose line (top to bottom) holds y.
    auto labelsOnLine = [this](DWORD nPanel, LONG y) {
        std::vector<std::string> l;
        CUIPanel* pPanel = Panel(nPanel);
        for (POSITION pos = pPanel->m_lControls.GetHeadPosition(); pos != nullptr;) {
            CUIControlLabel* p = dynamic_cast<CUIControlLabel*>(
                static_cast<CUIControlBase*>(pPanel->m_lControls.GetNext(pos)));
            // The top edge belongs to the label and the bottom edge does not. A label at y 100
            // with height 20 holds 100 to 119, so a y of 120 counts only for a label that starts
            // there and adjoining rows do not both match.
            if (p != nullptr && y >= p->m_nY && y < p->m_nY + p->m_nHeight) l.push_back(static_cast<LPCSTR>(p->m_sText));
        }
        return l;
    };
    for (int i = 0; i < 15; i++) {
        const std::string sName = static_cast<LPCSTR>(FetchString(aNames[i]));
        const CUIControlBase* pPlus = Control(3, aLevelUpPlus[i]);
        ASSERT_NE(pPlus, nullptr) << i;
        EXPECT_EQ(labelsOnLine(3, pPlus->m_nY + pPlus->m_nHeight / 2), std::vector<std::string>{sName}) << "row " << i;
        const CUIControlBase* pHelp = Control(15, aDualClassHelp[i]);
        ASSERT_NE(pHelp, nullptr) << i;
        EXPECT_EQ(labelsOnLine(15, pHelp->m_nY + pHelp->m_nHeight / 2), std::vector<std::string>{sName}) << "row " << i;
    }
}

TEST_F(CharacterScreenTest, EscapeClosesTheTopPopupOrLeavesForTheWorld) {
    m_pScreen->SelectCharacter(0);
    Click(2, 37);
    ASSERT_EQ(TopPopup(), 3);
    // The rest question opens over the level-up, giving a stack of two. Escape must then take off
    // one pop-up at a time, the question first.
    m_pScreen->RequestRest();
    ASSERT_EQ(TopPopup(), 50);
    Keys({VK_ESCAPE});
    EXPECT_EQ(TopPopup(), 3);
    Keys({VK_ESCAPE});
    EXPECT_EQ(TopPopup(), -1);
    // The Escape that closes the last pop-up must not also leave the screen; only the next one,
    // pressed with the stack empty, goes to the world.
    EXPECT_EQ(m_pApp->GetActiveScreen(), m_pScreen);
    Keys({VK_ESCAPE});
    EXPECT_EQ(m_pApp->GetActiveScreen(), static_cast<CScreenWorld*>(m_pApp->GetScreenWorld()));
}

TEST_F(CharacterScreenTest, DigitsSelectMembersOnlyWithoutAPopup) {
    // Digits count from one and slots from zero, so '3' selects slot 2.
    Keys({'3'});
    EXPECT_EQ(m_pScreen->GetSelectedCharacter(), 2);
    Click(2, 1);
    ASSERT_EQ(TopPopup(), 4);
    // With pop-up 4 open the digit is ignored and slot 2 stays selected; otherwise the pop-up
    // would be showing one member while another is selected.
    Keys({'1'});
    EXPECT_EQ(m_pScreen->GetSelectedCharacter(), 2);
    Keys({VK_RETURN});
    EXPECT_EQ(TopPopup(), -1);
    // With two members left, '5' asks for slot 4, which is not filled, and the slot 2 selected
    // before is not filled either. The selection has to end on slot 0, not on a slot past the
    // party.
    Game()->m_nCharacters = 2;
    Keys({'5'});
    EXPECT_EQ(m_pScreen->GetSelectedCharacter(), 0);
    Game()->m_nCharacters = 6;
}

TEST_F(CharacterScreenTest, EnterLeavesTheBiographyEditorOpen) {
    // The editor is opened directly, without going through the buttons that lead to it.
    // WithShownCreature hands over the selected member, and SummonPopup gets its address.
    m_pScreen->WithShownCreature(TRUE, [&](CGameSprite& c) { m_pScreen->SummonPopup(51, &c); });
    ASSERT_EQ(TopPopup(), 51);
    // Return closes pop-up 4 in the digits test but must not act as Done here, where it would end
    // the editing of a text that can run over several lines. Escape still closes the editor.
    Keys({VK_RETURN});
    EXPECT_EQ(TopPopup(), 51);
    Keys({VK_ESCAPE});
    EXPECT_EQ(TopPopup(), -1);
}

TEST_F(CharacterScreenTest, LeavingForAnotherScreenNeverPausesTheGame) {
    CScreenWorld* pWorld = static_cast<CScreenWorld*>(m_pApp->GetScreenWorld());
    // The flag is read first and compared afterwards, so the test holds whether the game starts
    // paused or running.
    BOOL bPaused = pWorld->m_bPaused;
    m_pScreen->SelectSideBarScreen(0);
    EXPECT_EQ(m_pApp->GetActiveScreen(), pWorld);
    EXPECT_EQ(pWorld->m_bPaused, bPaused);
}

// ---- The page ----

TEST_F(CharacterScreenTest, TheStrengthAndAttacksTextsFollowTheirCodes) {
    // The second number counts only with a strength of 18. There 100 is written as 00, 0 adds
    // nothing and 76 is written as it is; with 17 the 50 is dropped.
    EXPECT_STREQ(CScreenCharacter::GetStrengthText(18, 100), "18/00");
    EXPECT_STREQ(CScreenCharacter::GetStrengthText(18, 0), "18");
    EXPECT_STREQ(CScreenCharacter::GetStrengthText(18, 76), "18/76");
    EXPECT_STREQ(CScreenCharacter::GetStrengthText(17, 50), "17");
    struct SCase {
        LONG nAttacks;
        const char* szText;
    };
    // Codes 1 and 2 stand for themselves, while those from 6 up carry a half: taking 6 away gives
    // the whole part, so 7 is one and a half and 10 is four and a half. Code 6 has no whole part
    // and shows the half sign alone, without a leading 0. The sign is the single byte 0xBD of the
    // Western code page.
    const SCase aCases[] = {{1, "1"}, {6, "\xBD"}, {7, "1\xBD"}, {10, "4\xBD"}, {2, "2"}};
    for (const SCase& c : aCases) EXPECT_STREQ(CScreenCharacter::GetAttacksText(c.nAttacks), c.szText) << c.nAttacks;
}

TEST_F(CharacterScreenTest, FiveStarsAddFivePlusSigns) {
    CUIControlTextDisplay* pText = dynamic_cast<CUIControlTextDisplay*>(Control(2, 45));
    // The set-up has already shown a member here, so the display is emptied first; the entry
    // counts below start from zero.
    pText->RemoveAll();
    // A count of 0 and the out-of-range count of 20 must add no entry at all, rather than a name
    // without stars or a long run of plus signs.
    m_pScreen->DisplayProficiencyLine(pText, 0, 8733);
    m_pScreen->DisplayProficiencyLine(pText, 20, 8733);
    EXPECT_EQ(pText->GetStringCount(), 0);
    m_pScreen->DisplayProficiencyLine(pText, 5, 8733);
    ASSERT_EQ(pText->GetStringCount(), 1);
    // The two searches together fix the length of the run: five plus signs are found, and six in a
    // row are not.
    EXPECT_NE(Lines()[0].find("+++++"), std::string::npos);
    EXPECT_EQ(Lines()[0].find("++++++"), std::string::npos);
}

TEST_F(CharacterScreenTest, ThePageShowsTheMembersRecord) {
    Refresh(FIGHTER);
    EXPECT_STREQ(Label(2, 0x1000002F), "16");
    EXPECT_STREQ(Label(2, 0x1000000E), Sprite(FIGHTER)->GetName());
    // The wanted text comes from the member's base statistics rather than a fixed number, so a
    // change to the sample creature's hit points does not break the check.
    EXPECT_STREQ(Label(2, 0x10000029), std::to_string(HitPoints(FIGHTER)).c_str());
    EXPECT_FALSE(Lines().empty());
    EXPECT_TRUE(Enabled(2, 37));
    EXPECT_TRUE(Enabled(2, 1));
    EXPECT_TRUE(Enabled(2, 51));

    // While the effect that hides hit points is in the member's list.
    ITEM_EFFECT e;
    // The record is cleared as a whole before ClearItemEffect prepares it for effect 282, so a
    // field that call does not set is zero and not left over from the stack.
    memset(static_cast<void*>(&e), 0, sizeof(e));
    CGameEffect::ClearItemEffect(&e, 282);
    e.duration = 60;
    Sprite(FIGHTER)->AddEffect(CGameEffect::CreateFromItemEffect(&e, POINT{-1, -1}, -1, POINT{-1, -1}), 1, TRUE, TRUE);
    Refresh(FIGHTER);
    EXPECT_STREQ(Label(2, 0x10000029), "?");
}

// The thief's backstab line gives way to the sneak-attack dice under the
// game's sneak-attack rule; the penalty line comes only with the rule.
TEST_F(CharacterScreenTest, TheThiefsAttackLinesFollowTheSneakAttackRule) {
    // The separators are part of the search texts, so a match means the line itself and not the
    // same words elsewhere on the page. The backstab text stops after the "x" and leaves the
    // multiplier open.
    const std::string sDice = static_cast<LPCSTR>(FetchString(24898) + ": ");
    const std::string sPenalty = static_cast<LPCSTR>(FetchString(24897) + ": ");
    const std::string sBackstab = static_cast<LPCSTR>(FetchString(12128) + ": x");
    for (BOOL bRule : {FALSE, TRUE}) {
        Game()->m_cOptions.m_b3EThiefSneakAttack = bRule;
        Refresh(THIEF);
        const std::vector<std::string> l = Lines();
        EXPECT_EQ(Has(l, sBackstab), !bRule) << "rule " << bRule;
        EXPECT_EQ(Has(l, sDice), bRule) << "rule " << bRule;
        EXPECT_EQ(Has(l, sPenalty), bRule) << "rule " << bRule;
        if (bRule) {
            CString sWanted;
            // The wanted line is built from the rule functions, so it follows the thief's level: a
            // count of 3 and a die size of 6 would give "3d6". The casts matter because Format
            // takes variable arguments and does not convert them to the int that %d reads.
            sWanted.Format("%s: %dd%d", static_cast<LPCSTR>(FetchString(24898)),
                           static_cast<int>(GetSneakAttackDiceCount(Sprite(THIEF))),
                           static_cast<int>(GetSneakAttackDieSize()));
            EXPECT_TRUE(Has(l, static_cast<LPCSTR>(sWanted)));
        }
        // The fighter is checked under both settings of the rule, so neither of the two lines may
        // depend on the rule alone without looking at the class.
        Refresh(FIGHTER);
        EXPECT_FALSE(Has(Lines(), sDice)) << "only a thief";
        EXPECT_FALSE(Has(Lines(), sBackstab)) << "only a thief";
    }
    Game()->m_cOptions.m_b3EThiefSneakAttack = FALSE;
}

// A fighter who went on as a mage: the dual-class heading, the mage's line
// with its level and next level, then the fighter's, inactive until the mage
// passes its level; a multi-class fighter/mage names both its parts.
TEST_F(CharacterScreenTest, TheClassSectionNamesEachClassOfADualAndAMultiClass) {
    CGameSprite* pDual = CGameSprite::CreateFromResource(CResRef("QDUAL"), 0, CGameSprite::EXPIRY_NEVER, 0, 0,
                                                         0x7FFFFFFF, -1, -1, 0);
    ASSERT_NE(pDual, nullptr);
    pDual->m_bGlobal = TRUE;
    // The dual-class member takes over the last slot. Both party arrays and m_aIds must change
    // together: the screen finds the member through the game, while Sprite() finds it through
    // m_aIds.
    Game()->m_aCharacters[FIGHTER_MAGE] = Game()->m_aCharacterPortraits[FIGHTER_MAGE] = pDual->m_id;
    // Only the id of the multi-class member is kept; the creature itself is not freed here, and
    // the second half of the test puts it back by this id.
    const LONG nMulti = m_aIds[FIGHTER_MAGE];
    m_aIds[FIGHTER_MAGE] = pDual->m_id;
    Refresh(FIGHTER_MAGE);
    std::vector<std::string> l = Lines();
    CString sMage, sFighter;
    CRuleTables::GetClassName(1, 0, 0, sMage);
    CRuleTables::GetClassName(2, 0, 0, sFighter);
    // The lines are read by index below, up to l[4], so a short page has to stop the test here
    // instead of reading past the end of the list.
    ASSERT_GE(l.size(), 6u);
    EXPECT_EQ(l[0].rfind(static_cast<LPCSTR>(FetchString(19722)), 0), 0u) << l[0];
    EXPECT_EQ(l[2].rfind(std::string(static_cast<LPCSTR>(sMage)) + ": level 3, experience", 0), 0u) << l[2];
    EXPECT_EQ(l[4].rfind(static_cast<LPCSTR>(FetchString(19719)), 0), 0u) << "the fighter's five levels wait for the mage";

    Game()->m_aCharacters[FIGHTER_MAGE] = Game()->m_aCharacterPortraits[FIGHTER_MAGE] = nMulti;
    m_aIds[FIGHTER_MAGE] = nMulti;
    Refresh(FIGHTER_MAGE);
    l = Lines();
    ASSERT_GE(l.size(), 6u);
    EXPECT_EQ(l[0].rfind(static_cast<LPCSTR>(FetchString(19721)), 0), 0u) << l[0];
    // The order differs between the two kinds: the multi-class page lists the fighter before the
    // mage, while the dual-class page above begins with the mage, the class now being advanced.
    EXPECT_EQ(l[2].rfind(std::string(static_cast<LPCSTR>(sFighter)) + ": level ", 0), 0u) << l[2];
    EXPECT_EQ(l[4].rfind(std::string(static_cast<LPCSTR>(sMage)) + ": level ", 0), 0u) << l[4];
}

TEST_F(CharacterScreenTest, AMemberThePlayerMayNotModifyShowsNameAndPortraitOnly) {
    // Another player controls the member in an open session.
    Sprite(THIEF)->m_remotePlayerID = 12345;
    // The session is open only while the page is rebuilt. That is when the permission is worked
    // out; the page keeps its result, and the rest of the test and the teardown run without a
    // session.
    m_pApp->cNetwork.m_bSessionOpen = TRUE;
    Refresh(THIEF);
    m_pApp->cNetwork.m_bSessionOpen = FALSE;
    EXPECT_FALSE(m_pScreen->m_bCanModify);
    EXPECT_STREQ(Label(2, 0x1000000E), Sprite(THIEF)->GetName());
    EXPECT_STREQ(Label(2, 0x1000002F), "");
    EXPECT_STREQ(Label(2, 0x10000029), "");
    EXPECT_TRUE(Lines().empty());
    EXPECT_FALSE(Enabled(2, 1));
    // This button stays enabled here and for the dead member in the next test, unlike the buttons
    // that show or change the record.
    EXPECT_TRUE(Enabled(2, 51));
    EXPECT_FALSE(Enabled(2, 37));
}

TEST_F(CharacterScreenTest, ADeadMembersButtonsAreDisabled) {
    // The bit is added to the state and the other bits are kept. It is set on the derived
    // statistics, since the member is not killed through the game.
    Sprite(FIGHTER)->m_derivedStats.m_generalState |= CDERIVEDSTATS_STATE_DEAD;
    Refresh(FIGHTER);
    for (DWORD nButton : {37u, 0u, 36u, 50u}) EXPECT_FALSE(Enabled(2, nButton)) << nButton;
    EXPECT_TRUE(Enabled(2, 51));
}

// Race, class and alignment bytes from files and peers outside the tables.
TEST_F(CharacterScreenTest, ValuesOutsideTheTablesShowEmptyTexts) {
    struct SCase {
        BYTE nRace;
        BYTE nClass;
        BYTE nAlignment;
    };
    // The first three rows put one byte each outside its table, which shows that one bad value
    // does not depend on another. The last row has all three out at once, with class 0 as the low
    // end.
    const SCase aCases[] = {{200, 2, 18}, {1, 99, 18}, {1, 2, 77}, {255, 0, 255}};
    for (const SCase& c : aCases) {
        CGameSprite* p = Sprite(BARD);
        // The same member serves all the rows. Each round writes all three bytes again, so no bad
        // value carries over from the round before.
        p->GetAIType()->m_nRace = c.nRace;
        p->GetAIType()->m_nClass = c.nClass;
        p->GetAIType()->m_nAlign = c.nAlignment;
        // The creature holds its type twice. Both copies get the same bytes, so the result does
        // not depend on which of them the page reads.
        p->m_liveType = *p->GetAIType();
        Refresh(BARD);
        if (c.nRace > 6) {
            EXPECT_STREQ(Label(2, 0x1000000F), "");
        }
        if (c.nAlignment == 77 || c.nAlignment == 255) {
            EXPECT_STREQ(Label(2, 0x10000010), "");
        }
        if (c.nClass == 99 || c.nClass == 0) {
            EXPECT_STREQ(Label(2, 0x10000030), "");
        }
        // The level-up of such a member runs and cancels without harm.
        m_pScreen->WithShownCreature(TRUE, [&](CGameSprite& s) { m_pScreen->SummonPopup(3, &s); });
        EXPECT_EQ(TopPopup(), 3);
        m_pScreen->OnCancelButtonClick();
        EXPECT_EQ(TopPopup(), -1);
    }
}

TEST_F(CharacterScreenTest, ThePriestBlockStopsAtTheFirstLevelWithoutSlots) {
    // Lines of the cleric's record with a spell table giving slots to the
    // first n levels: the block is a blank, a heading and one line a level.
    auto RecordLines = [&](int nLevels) {
        // The text follows the 2DA layout: signature, default value, column names, then one line
        // per row. The twenty rows are alike, so the cleric's level does not matter.
        // RecordLines(2) makes rows such as "1 1 1 0 0 0 0 0 0 0", the first number being the
        // row's name.
        CString sTable = "2DA V1.0\n0\n   1 2 3 4 5 6 7 8 9\n";
        for (int nRow = 1; nRow <= 20; nRow++) {
            CString sRow;
            sRow.Format("%d", nRow);
            for (int n = 1; n <= 9; n++) sRow += n <= nLevels ? " 1" : " 0";
            sTable += sRow + "\n";
        }
        Game()->m_cRuleTables.m_tMxSplPrs.ParseText(sTable);
        Refresh(CLERIC);
        return static_cast<int>(Lines().size());
    };
    // The page without any slots is the measure for the other cases, so the rest of the cleric's
    // record may grow or shrink without breaking them. The first 2 in each sum is the blank and
    // the heading.
    const int nNone = RecordLines(0);
    EXPECT_EQ(RecordLines(2), nNone + 2 + 2);
    EXPECT_EQ(RecordLines(5), nNone + 2 + 5);
    // Nine columns have slots, but the block ends at the seventh spell level, so seven lines are
    // expected and not nine.
    EXPECT_EQ(RecordLines(9), nNone + 2 + 7);
}

// ---- Pop-ups ----

TEST_F(CharacterScreenTest, OpeningAndClosingPopupsDisablesAndRestoresTheMainPanels) {
    Click(2, 1);
    ASSERT_EQ(TopPopup(), 4);
    EXPECT_FALSE(Panel(2)->m_bEnabled);
    Click(4, 26);
    ASSERT_EQ(TopPopup(), 12);
    // The pop-up below is disabled but still drawn.
    EXPECT_FALSE(Panel(4)->m_bEnabled);
    EXPECT_TRUE(Panel(4)->m_bInactiveRender);
    Click(12, 2);
    EXPECT_EQ(TopPopup(), 4);
    // Closing the upper pop-up makes the one below usable again. The main panel is checked after
    // the last pop-up has gone, when the stack is empty.
    EXPECT_TRUE(Panel(4)->m_bEnabled);
    Click(4, 24);
    EXPECT_EQ(TopPopup(), -1);
    EXPECT_TRUE(Panel(2)->m_bEnabled);
    EXPECT_FALSE(Panel(4)->m_bActive);
}

TEST_F(CharacterScreenTest, CancelClosesAPopupWhoseMemberIsGone) {
    Click(2, 37);
    ASSERT_EQ(TopPopup(), 3);
    // The member leaves the game (a session takes it away).
    LONG nId = m_aIds[FIGHTER];
    // With no valid id in the portrait slot, the screen cannot find the member whose level-up is
    // open. ClosePopups must still empty the stack and drop both temporary copies, though there is
    // no creature left to restore from them.
    Game()->m_aCharacterPortraits[0] = CGameObjectArray::INVALID_INDEX;
    m_pScreen->ClosePopups();
    EXPECT_EQ(TopPopup(), -1);
    EXPECT_EQ(m_pScreen->m_pTempBaseStats, nullptr);
    EXPECT_EQ(m_pScreen->m_pTempDerivedStats, nullptr);
    Game()->m_aCharacterPortraits[0] = nId;
    // A later level-up starts afresh, without the copies left behind.
    m_pScreen->SelectCharacter(THIEF);
    Click(2, 37);
    EXPECT_EQ(TopPopup(), 3);
}

// The information pop-up shows the member's tallies as the game keeps them:
// its share of each party counter, its strongest kill, its favourites.
TEST_F(CharacterScreenTest, TheInformationPopupShowsTheMembersKillsAndFavourites) {
    // The two arrays run in parallel, a share beside its count. Entries 0 and 2 are about
    // experience, entries 1 and 3 about the number of kills.
    const DWORD SHARES[] = {0x1000000F, 0x10000010, 0x10000013, 0x10000014};
    const DWORD COUNTS[] = {0x10000011, 0x10000012, 0x10000015, 0x10000016};
    Click(2, 1);
    ASSERT_EQ(TopPopup(), 4);
    // Before a kill the totals behind the shares are zero, so the share must read 0% and not come
    // from a division by zero.
    for (DWORD n : SHARES) EXPECT_STREQ(Label(4, n), "0%") << "nothing killed yet";
    for (DWORD n : COUNTS) EXPECT_STREQ(Label(4, n), "0");
    for (DWORD n : {0x10000005u, 0x10000007u, 0x10000008u}) EXPECT_STREQ(Label(4, n), "") << std::hex << n;
    EXPECT_STREQ(Label(4, 0x10000000), Sprite(FIGHTER)->GetName());
    EXPECT_TRUE(Enabled(4, 24));
    Click(4, 24);

    // The fighter kills the stronger of two victims, the thief the other.
    CGameSprite* pStrong = Sprite(BARD);
    CGameSprite* pWeak = Sprite(CLERIC);
    pStrong->m_derivedStats.m_nXPValue = 300;
    pWeak->m_derivedStats.m_nXPValue = 100;
    // The tallies are fed directly and no one dies. The experience values set above are what gets
    // counted: the fighter has 300 of 400, which is 75%, and the thief 100 of 400, which is 25%;
    // with one kill each, both have 50% of the kills.
    Sprite(FIGHTER)->m_stats.RecordKill(pStrong);
    Sprite(THIEF)->m_stats.RecordKill(pWeak);
    // The favourite is what was used most often. The sword beats the arrow two to one for the
    // fighter, and for the thief three arrows beat the single use of NOITEM.
    for (int i = 0; i < 2; i++) Sprite(FIGHTER)->m_stats.RecordWeaponUse(CResRef("QSWORD"));
    Sprite(FIGHTER)->m_stats.RecordWeaponUse(CResRef("QARROW"));
    Sprite(FIGHTER)->m_stats.RecordSpellCast(CResRef("NOSPELL"));
    for (int i = 0; i < 3; i++) Sprite(THIEF)->m_stats.RecordWeaponUse(CResRef("QARROW"));
    Sprite(THIEF)->m_stats.RecordSpellCast(CResRef("INGLOW"));
    Sprite(THIEF)->m_stats.RecordWeaponUse(CResRef("NOITEM"));

    struct SCase {
        int nSlot;
        const char* szShares[4];
        const char* szCounts[4];
        const char* szSpell;
        const char* szWeapon;
    };
    // A null spell name stands for the game's own string 54, expected for the thief's INGLOW. The
    // fighter's NOSPELL must give a readable text as well, not an empty label.
    const SCase aCases[] = {
        {FIGHTER, {"75%", "50%", "75%", "50%"}, {"300", "1", "300", "1"}, "Bad spell resref", "Short sword"},
        {THIEF, {"25%", "50%", "25%", "50%"}, {"100", "1", "100", "1"}, nullptr, "Arrow, shot from a bow"},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.nSlot);
        m_pScreen->SelectCharacter(c.nSlot);
        Click(2, 1);
        ASSERT_EQ(TopPopup(), 4);
        for (int i = 0; i < 4; i++) {
            EXPECT_STREQ(Label(4, SHARES[i]), c.szShares[i]) << i;
            EXPECT_STREQ(Label(4, COUNTS[i]), c.szCounts[i]) << i;
        }
        LONG nVictimName = -1;
        // The victim's name is stored as a four-byte string number in its base statistics. The
        // label must show that string for the member's own victim: the bard for the fighter and
        // the cleric for the thief.
        memcpy(&nVictimName, &(c.nSlot == FIGHTER ? pStrong : pWeak)->BaseStat(CGAMESPRITE_BASESTATS_LONG_NAME), 4);
        EXPECT_STREQ(Label(4, 0x10000005), FetchString(nVictimName));
        EXPECT_STREQ(Label(4, 0x10000007), c.szSpell != nullptr ? CString(c.szSpell) : FetchString(54));
        EXPECT_STREQ(Label(4, 0x10000008), c.szWeapon);
        Click(4, 24);
        EXPECT_EQ(TopPopup(), -1);
    }
}

// A biography written in the editor is what the information pop-up's
// Biography shows, every line of it.
TEST_F(CharacterScreenTest, TheBiographyPopupShowsTheWrittenBiographyWhole) {
    const CString sText =
        "Born in the marsh towns, she learned to read the water before she learned her letters. "
        "She left when the ferry stopped running, with a staff, a lamp and no map, and she has not "
        "gone back since.\nShe keeps a list of every bridge she has crossed.";
    // The game's own texts, where a stored biography lives, as a game has them.
    CTlkTable& cTlk = m_pApp->m_cTlkTable;
    ASSERT_TRUE(cTlk.CreateOverride(Game()->m_sTempDir + "bio.toh", Game()->m_sTempDir + "bio.tot"));
    m_pScreen->WithShownCreature(TRUE, [&](CGameSprite& c) { m_pScreen->SummonPopup(51, &c); });
    ASSERT_EQ(TopPopup(), 51);
    auto* pEdit = dynamic_cast<CUIControlEditMultiLine*>(Control(51, 4));
    ASSERT_NE(pEdit, nullptr);
    pEdit->SetText(sText);
    // Done has to store the text, because the information pop-up opened next reads the member's
    // biography anew and not the editor.
    Click(51, 1);
    ASSERT_EQ(TopPopup(), -1);

    Click(2, 1);
    ASSERT_EQ(TopPopup(), 4);
    Click(4, 26);
    ASSERT_EQ(TopPopup(), 12);
    auto* pText = dynamic_cast<CUIControlTextDisplay*>(Control(12, 0));
    ASSERT_NE(pText, nullptr);
    // The whole biography is one entry, although it holds a line break. GetStringCount counts
    // entries and GetLineCount counts lines after wrapping, so the first is 1 here while the
    // second is at least 4.
    ASSERT_EQ(pText->GetStringCount(), 1);
    CString sLabel, sShown;
    pText->GetString(0, sLabel, sShown);
    const std::string sWhole = static_cast<LPCSTR>(sShown);
    EXPECT_EQ(sWhole.rfind("Born in the marsh towns,", 0), 0u) << sWhole;
    EXPECT_NE(sWhole.find("she has not gone back since."), std::string::npos) << sWhole;
    EXPECT_NE(sWhole.find("She keeps a list of every bridge she has crossed."), std::string::npos) << sWhole;
    EXPECT_GE(pText->GetLineCount(), 4) << "the text wraps over the display's lines";
    Click(12, 2);
    EXPECT_EQ(TopPopup(), 4);
}

// ---- Message pop-ups and rest ----

TEST_F(CharacterScreenTest, ReturnOnTheRestQuestionRestsAndEscapeDoesNot) {
    // The game clock tells whether the party rested: Escape must leave it where it was, and Return
    // must move it forward.
    DWORD nTime = Game()->m_worldTime.m_gameTime;
    m_pScreen->RequestRest();
    ASSERT_EQ(TopPopup(), 50);
    Keys({VK_ESCAPE});
    EXPECT_EQ(TopPopup(), -1);
    EXPECT_EQ(Game()->m_worldTime.m_gameTime, nTime);
    m_pScreen->RequestRest();
    Keys({VK_RETURN});
    EXPECT_EQ(TopPopup(), -1);
    EXPECT_GT(Game()->m_worldTime.m_gameTime, nTime);
    EXPECT_FALSE(g_bRestUntilHealed);
}

// ---- Level-up ----

TEST_F(CharacterScreenTest, ALevelUpIsKeptAfterDoneAndThePageShowsTheNewLevel) {
    m_pScreen->SelectCharacter(FIGHTER);
    // Level and hit points are read before the click, because the level-up is applied to the
    // member as the pop-up opens and not at Done. The checks right after the click already see the
    // new values.
    WORD nLevel = Sprite(FIGHTER)->m_derivedStats.m_nLevel1;
    SHORT nHP = HitPoints(FIGHTER);
    Click(2, 37);
    ASSERT_EQ(TopPopup(), 3);
    EXPECT_GT(Sprite(FIGHTER)->m_derivedStats.m_nLevel1, nLevel);
    EXPECT_GE(HitPoints(FIGHTER), nHP + 1);
    // Points left: Done does nothing.
    while (m_pScreen->m_nProficiencyPoints > 0) {
        int nPoints = m_pScreen->m_nProficiencyPoints;
        // Spends the points through the buttons. When a press on the first row changes nothing,
        // the row of button 5 is tried, and when that does not help either the loop ends, so it
        // cannot run forever once the stars are at their limit.
        Step(3, 1);
        if (m_pScreen->m_nProficiencyPoints == nPoints) Step(3, 5);
        if (m_pScreen->m_nProficiencyPoints == nPoints) break;
    }
    // Points that could not be spent are cleared, since Done refuses to close the pop-up while any
    // are left.
    m_pScreen->m_nProficiencyPoints = 0;
    Click(3, 0);
    EXPECT_EQ(TopPopup(), -1);
    EXPECT_EQ(m_pScreen->m_pTempBaseStats, nullptr);
    EXPECT_GT(Sprite(FIGHTER)->m_derivedStats.m_nLevel1, nLevel);
    EXPECT_GE(HitPoints(FIGHTER), nHP + 1);
    EXPECT_FALSE(Enabled(2, 37));
}

TEST_F(CharacterScreenTest, DoneWithPointsLeftDoesNothing) {
    m_pScreen->SelectCharacter(THIEF);
    Click(2, 37);
    ASSERT_EQ(TopPopup(), 3);
    // The test means nothing if the thief has no skill points to spend, so this has to hold before
    // Done is tried. Return must be refused for the same reason as the button.
    ASSERT_GT(m_pScreen->m_nSkillPoints, 0);
    Click(3, 0);
    EXPECT_EQ(TopPopup(), 3);
    Keys({VK_RETURN});
    EXPECT_EQ(TopPopup(), 3);
}

TEST_F(CharacterScreenTest, CancelAndReopenGiveTheSameHitPoints) {
    m_pScreen->SelectCharacter(FIGHTER);
    SHORT nHP = HitPoints(FIGHTER);
    LONG nBonus = Sprite(FIGHTER)->m_nConHPBonus;
    // As the level-up finds it: evaluated.
    Sprite(FIGHTER)->m_bEvaluateEffects = TRUE;
    Sprite(FIGHTER)->ProcessEffectList();
    // A copy of all the base statistics, compared byte by byte after Cancel. A field that the
    // level-up changes and Cancel forgets then shows up with its offset.
    std::vector<BYTE> aBefore(Sprite(FIGHTER)->m_baseStats, Sprite(FIGHTER)->m_baseStats + CGAMESPRITE_BASESTATS_SIZE);
    Click(2, 37);
    SHORT nFirst = HitPoints(FIGHTER);
    Step(3, 1);
    // A star is spent and the bonus is moved by 7 before Cancel, so both must be brought back. The
    // bonus lies outside the base statistics and the byte comparison would not notice it.
    Sprite(FIGHTER)->m_nConHPBonus = nBonus + 7;
    Click(2, 0);
    m_pScreen->OnCancelButtonClick();
    EXPECT_EQ(HitPoints(FIGHTER), nHP);
    EXPECT_EQ(Sprite(FIGHTER)->m_nConHPBonus, nBonus);
    for (int i = 0; i < CGAMESPRITE_BASESTATS_SIZE; i++) {
        EXPECT_EQ(Sprite(FIGHTER)->m_baseStats[i], aBefore[i]) << "base statistics byte " << i;
    }
    for (int i = 0; i < 3; i++) {
        Click(2, 37);
        // Opening the level-up again must give the hit points of the first time. If they were
        // rolled afresh, a player could cancel and reopen until the roll was high.
        EXPECT_EQ(HitPoints(FIGHTER), nFirst);
        m_pScreen->OnCancelButtonClick();
    }
}

TEST_F(CharacterScreenTest, AThiefRisingTwoLevelsGetsAtMostFortyPoints) {
    m_pScreen->SelectCharacter(THIEF);
    Click(2, 37);
    ASSERT_EQ(TopPopup(), 3);
    EXPECT_GT(m_pScreen->m_nSkillPoints, 0);
    EXPECT_LE(m_pScreen->m_nSkillPoints, 40);
    // Skill points spent and kept; a minus never goes below the start.
    BYTE nStart = Sprite(THIEF)->BaseStat(0x68);
    // Control 18 is the minus to control 17's plus, and both work on the byte at 0x68. No points
    // have been spent yet, so three presses must leave the value as it was.
    Step(3, 18, 3);
    EXPECT_EQ(Sprite(THIEF)->BaseStat(0x68), nStart);
    int nPoints = m_pScreen->m_nSkillPoints;
    // Five presses more than there are points: the extra ones must neither take the points below
    // zero nor raise the skill for nothing.
    Step(3, 17, nPoints + 5);
    EXPECT_EQ(m_pScreen->m_nSkillPoints, 0);
    EXPECT_LE(Sprite(THIEF)->BaseStat(0x68), 100);
    BYTE nSpent = Sprite(THIEF)->BaseStat(0x68);
    m_pScreen->m_nProficiencyPoints = 0;
    Click(3, 0);
    EXPECT_EQ(TopPopup(), -1);
    EXPECT_EQ(Sprite(THIEF)->BaseStat(0x68), nSpent);
}

TEST_F(CharacterScreenTest, EachClassSeesOnlyItsSkillPairs) {
    struct SCase {
        int nSlot;
        BOOL aPairs[4];  // move silently, find traps, pick pockets, open locks
    };
    const SCase aCases[] = {{RANGER, {TRUE, FALSE, FALSE, FALSE}},
                            {BARD, {FALSE, FALSE, TRUE, FALSE}},
                            {FIGHTER, {FALSE, FALSE, FALSE, FALSE}},
                            {THIEF, {TRUE, TRUE, TRUE, TRUE}}};
    for (const SCase& c : aCases) {
        m_pScreen->SelectCharacter(c.nSlot);
        Click(2, 37);
        ASSERT_EQ(TopPopup(), 3) << c.nSlot;
        // These plus buttons stand in the order of aPairs, so entry i of one belongs to entry i of
        // the other.
        const DWORD aPlus[4] = {17, 19, 21, 23};
        for (int i = 0; i < 4; i++) {
            EXPECT_EQ(Active(3, aPlus[i]), c.aPairs[i]) << c.nSlot << " pair " << i;
        }
        // Cancelling undoes the level-up and empties the stack, so the next member starts from the
        // main panel, where the level-up button can be clicked.
        m_pScreen->OnCancelButtonClick();
    }
}

TEST_F(CharacterScreenTest, ProficienciesTwoAndFourteenStopAtThreeStars) {
    m_pScreen->SelectCharacter(FIGHTER);
    Click(2, 37);
    ASSERT_EQ(TopPopup(), 3);
    // The general limit is raised to 5, so that a stop at three stars can come only from the
    // proficiency itself. Proficiency 5, raised further down, does reach five and shows that the
    // general limit is not what held the others back.
    m_pScreen->m_nProficiencyStarLimit = 5;
    for (DWORD nPlus : {1u, 3u}) {
        // Ten points and ten presses are more than the stars allow, so neither runs out first. The
        // points are filled up again for each proficiency, because the one before has used some.
        m_pScreen->m_nProficiencyPoints = 10;
        Step(3, nPlus, 10);
    }
    EXPECT_EQ(Sprite(FIGHTER)->GetProficiency(2), 3);
    EXPECT_EQ(Sprite(FIGHTER)->GetProficiency(14), 3);
    m_pScreen->m_nProficiencyPoints = 10;
    Step(3, 5, 10);
    EXPECT_EQ(Sprite(FIGHTER)->GetProficiency(5), 5);
    // The minus stops at the stars the member had.
    Step(3, 2, 10);
    EXPECT_EQ(Sprite(FIGHTER)->GetProficiency(2), m_pScreen->m_aProficiencyMinimums[2]);
}

TEST_F(CharacterScreenTest, InASessionOnlyTheControllerLevelsUp) {
    m_pScreen->SelectCharacter(FIGHTER);
    Sprite(FIGHTER)->m_remotePlayerID = 999;
    m_pApp->cNetwork.m_bSessionOpen = TRUE;
    m_pApp->cNetwork.m_bSessionHosting = TRUE;
    // The permissions are worked out from the session flags, so they must be updated after the
    // flags change. As host the player may modify the member, but levelling up still belongs to
    // the player who controls it.
    m_pScreen->UpdatePermissions();
    EXPECT_TRUE(m_pScreen->m_bCanModify);
    EXPECT_FALSE(m_pScreen->CanLevelUp(Sprite(FIGHTER)));
    m_pApp->cNetwork.m_bSessionOpen = FALSE;
    m_pApp->cNetwork.m_bSessionHosting = FALSE;
}

// ---- Equipment after a class change ----

TEST_F(CharacterScreenTest, TheEquipmentCheckFindsWhatTheNewClassCannotUse) {
    m_pScreen->SelectCharacter(FIGHTER_MAGE);
    // The fighter part inactive: a mage's plate.
    EXPECT_EQ(m_pScreen->CheckUnusableItems(7, 1, 2, FALSE), CSCREENCHARACTER_ITEMS_REMOVABLE);
    // The same member gives the opposite answer once nothing is inactive: with the fighter part
    // counted in, the plate may stay on.
    EXPECT_EQ(m_pScreen->CheckUnusableItems(7, 7, 7, TRUE), CSCREENCHARACTER_ITEMS_USABLE);
    m_pScreen->SelectCharacter(CLERIC);
    // The cleric wears a cursed ring, which cannot be taken off, so the answer is stuck and not
    // removable.
    EXPECT_EQ(m_pScreen->CheckUnusableItems(3, 3, 3, TRUE), CSCREENCHARACTER_ITEMS_STUCK);
}

TEST_F(CharacterScreenTest, ACursedItemKeepsTheLevelUpOpen) {
    m_pScreen->SelectCharacter(CLERIC);
    Click(2, 37);
    ASSERT_EQ(TopPopup(), 3);
    // With no points left, Done gets as far as the equipment check. That check opens message 9
    // over the level-up instead of closing it.
    m_pScreen->m_nProficiencyPoints = 0;
    m_pScreen->m_nSkillPoints = 0;
    Click(3, 0);
    EXPECT_EQ(TopPopup(), 9);
    Keys({VK_RETURN});
    EXPECT_EQ(TopPopup(), 3);
    // The temporary copies must outlive the message, because the level-up is still open and Cancel
    // needs them to restore the member.
    EXPECT_NE(m_pScreen->m_pTempBaseStats, nullptr);
}

// A fighter/mage whose fighter class has gone inactive may not wear its
// plate: it goes to the backpack; with no room there, to the ground pile under
// the member; with no ground under it either, it stays worn rather than being
// lost. A sword in a quick-weapon slot the mage no longer has goes the same
// way, and keeps its quick-weapon record while it stays.
TEST_F(CharacterScreenTest, UnusableEquipmentMovesToTheBackpackAndIsNeverLost) {
    m_pScreen->SelectCharacter(FIGHTER_MAGE);
    struct SCase {
        BOOL bFull;
        BOOL bOnGround;
        const char* szWhat;
    };
    // The order of the rounds matters. The area case comes last because the member stays in the
    // area once it has been added, and the round without ground needs it outside one.
    const SCase aCases[] = {{FALSE, FALSE, "backpack with room"},
                            {TRUE, FALSE, "backpack full, no ground"},
                            {TRUE, TRUE, "backpack full, standing in an area"}};
    for (const SCase& c : aCases) {
        const BOOL bFull = c.bFull;
        SCOPED_TRACE(c.szWhat);
        CGameSprite* p = Sprite(FIGHTER_MAGE);
        if (c.bOnGround) {
            CGameArea* pArea = Game()->LoadArea(CResRef("AR0100"), 255, 0, 0);
            ASSERT_NE(pArea, nullptr);
            p->AddToArea(pArea, POINT{300, 260}, 0, CGameObject::LIST_FRONT);
        }
        for (SHORT n = CGameSpriteEquipment::SLOT_BACKPACK;
             n < CGameSpriteEquipment::SLOT_BACKPACK + CGameSpriteEquipment::NUM_BACKPACK_SLOTS; n++) {
            // The slots are filled directly, and an item from the round before is freed first. In
            // the second round this also removes the plate and the sword that the first round
            // moved here, which is why they are made anew below.
            delete p->m_equipment.m_items[n];
            p->m_equipment.m_items[n] = bFull ? new CItem(CResRef("QPOTION"), 1, 0, 0, 0, 0) : nullptr;
        }
        // Worn again after the first round took it off.
        if (p->m_equipment.m_items[CGameSpriteEquipment::SLOT_ARMOR] == nullptr) {
            p->m_equipment.m_items[CGameSpriteEquipment::SLOT_ARMOR] = new CItem(CResRef("QRPLATE"), 0, 0, 0, 0, 0);
        }
        DWORD nFlags = 0;
        memcpy(&nFlags, &p->BaseStat(CGAMESPRITE_BASESTATS_FLAGS), 4);
        // The flag marks the fighter class as the one left behind. The four bytes are read,
        // changed and written back, so the other flags stay. With both levels at 3 the mage has
        // not passed the fighter, and the fighter part remains inactive.
        nFlags |= 0x08;
        memcpy(&p->BaseStat(CGAMESPRITE_BASESTATS_FLAGS), &nFlags, 4);
        p->BaseStat(CGAMESPRITE_BASESTATS_LEVEL1) = 3;
        p->BaseStat(CGAMESPRITE_BASESTATS_LEVEL1 + 1) = 3;
        // The class and weapon-slot checks below depend on evaluated statistics, so the effects
        // are run again after the raw bytes have changed.
        p->m_bEvaluateEffects = TRUE;
        p->ProcessEffectList();
        ASSERT_FALSE(p->GetAIType()->HasActiveClass(2, TRUE)) << "the fighter part waits for the mage part";
        EXPECT_EQ(m_pScreen->CheckUnusableItems(7, 1, 2, FALSE), CSCREENCHARACTER_ITEMS_REMOVABLE);
        // The third weapon slot, index 2. The assertion after it makes sure that the mage has two
        // at most, so the sword really lies in a slot the member no longer has.
        const SHORT nSwordSlot = CGameSpriteEquipment::SLOT_WEAPON + 2;
        ASSERT_LE(p->GetNumQuickWeaponSlots(), 2) << "a mage has no third weapon slot";
        if (p->m_equipment.m_items[nSwordSlot] == nullptr) {
            p->m_equipment.m_items[nSwordSlot] = new CItem(CResRef("QSWORD"), 0, 0, 0, 0, CItem::FLAG_IDENTIFIED);
        }
        CButtonData cSword;
        cSword.m_abilityRef.m_kind = CButtonAbility::KIND_ITEM;
        cSword.m_abilityRef.m_slot = nSwordSlot;
        p->SetQuickWeaponButton(2, cSword);
        // Both pointers are taken before the removal, so the loop below looks for these very items
        // and not for others of the same kind. It only compares the addresses and does not read
        // through them, since an item may have left the member by then.
        CItem* pSword = p->m_equipment.m_items[nSwordSlot];
        CItem* pPlate = p->m_equipment.m_items[CGameSpriteEquipment::SLOT_ARMOR];
        m_pScreen->RemoveUnusableItems();
        int nPlates = 0;
        int nSwords = 0;
        // Counting over all the slots catches both mistakes: 0 means the item was lost, and 2
        // means it was moved without being taken from its old slot.
        for (SHORT n = 0; n < CGameSpriteEquipment::NUM_SLOTS; n++) {
            if (p->m_equipment.m_items[n] == pPlate) nPlates++;
            if (p->m_equipment.m_items[n] == pSword) nSwords++;
        }
        // True only in the second round, with a full backpack and no ground. The sword then stays
        // where it is and its record must still point to it; in the other rounds the record is
        // cleared to -1.
        const BOOL bStays = bFull && !c.bOnGround;
        EXPECT_EQ(p->m_quickWeapons[2].m_abilityRef.m_slot, bStays ? nSwordSlot : -1)
            << "the record goes only with the sword";
        if (!c.bOnGround) {
            EXPECT_EQ(nPlates, 1) << "the plate is somewhere on the member";
            EXPECT_EQ(nSwords, 1) << "the sword is somewhere on the member";
            // A full backpack leaves the plate worn, and one with room takes it. Together with the
            // count of one above, this means that in the first round it lies in another of the
            // member's slots.
            EXPECT_EQ(p->m_equipment.m_items[CGameSpriteEquipment::SLOT_ARMOR] == pPlate, bFull);
            EXPECT_EQ(p->m_equipment.m_items[nSwordSlot] == pSword, bFull);
            continue;
        }
        EXPECT_EQ(nPlates, 0) << "no longer worn or carried";
        // The pile takes the item as the swap's message runs.
        m_pApp->m_cMessageHandler.ProcessMessages();
        const LONG nPile = Game()->GetGroundPile(p->GetId());
        ASSERT_NE(nPile, -1);
        BOOL bOnPile = FALSE;
        for (SHORT n = 0; n < static_cast<SHORT>(Game()->GetNumContainerItems(nPile)); n++) {
            CItem* pItem = nullptr;
            LONG nName = 0;
            CResRef cIcon, cName;
            WORD nCount = 0;
            Game()->GetContainerItemInfo(nPile, n, &pItem, &nName, &cIcon, &cName, &nCount);
            // The pile is searched by resource name. Once the plate has been found the result
            // stays true, whatever items follow it.
            bOnPile = bOnPile || cName.IsEqualText("QRPLATE");
        }
        EXPECT_TRUE(bOnPile) << "the plate lies on the ground pile under the member";
    }
}

// Done on a level-up gives the slots and spells of the levels gained: a
// cleric that has forgotten its first-level prayers knows them again.
TEST_F(CharacterScreenTest, ALevelUpsDoneLearnsThePriestSpellsOfItsSlots) {
    m_pScreen->SelectCharacter(CLERIC);
    CGameSprite* p = Sprite(CLERIC);
    // Without the cursed ring, so that Done goes through.
    delete p->m_equipment.m_items[CGameSpriteEquipment::SLOT_RING_LEFT];
    p->m_equipment.m_items[CGameSpriteEquipment::SLOT_RING_LEFT] = nullptr;
    delete p->m_equipment.m_items[CGameSpriteEquipment::SLOT_RING_RIGHT];
    p->m_equipment.m_items[CGameSpriteEquipment::SLOT_RING_RIGHT] = nullptr;
    p->ForgetAllPriestSpells();
    // A negative index means the spell is not known. Checking this first makes sure that finding
    // it after Done is the work of the level-up and not a leftover from the sample creature.
    ASSERT_LT(p->FindKnownSpellPriest(CResRef("SPPR101"), 0), 0);
    Click(2, 37);
    ASSERT_EQ(TopPopup(), 3);
    m_pScreen->m_nProficiencyPoints = 0;
    m_pScreen->m_nSkillPoints = 0;
    Click(3, 0);
    EXPECT_EQ(TopPopup(), -1);
    EXPECT_GE(p->FindKnownSpellPriest(CResRef("SPPR101"), 0), 0);
    // Index 0 is the first spell level. A known prayer is of use only with a slot to memorize it
    // in, so Done has to provide both.
    EXPECT_GT(p->m_derivedStats.m_aPriestLevels[0].m_nMaxMemorizable, 0);
}

}  // namespace
