// The world screen's dialog mode on the sample layouts and the sample
// keeper's dialogs: the windows that give way and come back, the replies
// chosen by clicks, the speaker tokens, and what a conversation that never
// opens leaves behind.
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "screens/WorldScreenFixture.h"
#include "KestraTalvik.h"
#include "ResolutionLayout.h"
#include "ScriptTestSupport.h"
#include "creatures/GameSprite.h"
#include "game/VntGame.h"
#include "messages/Message.h"
#include "messages/MessageHandler.h"
#include "screens/VntScreenWorld.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIPanel.h"

namespace {

class WorldDialogModeTest : public WorldScreenFixture {
protected:
    void BeforeStart() override { UseProjectIdLists(); }
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(WorldScreenFixture::SetUp());
        Game()->m_nInputMode = 0xFFFF;
        m_pMember = Creature();
        // Named by its own name, as a created character is.
        const DWORD nNoText = 0xFFFFFFFF;
        memcpy(&m_pMember->BaseStat(CGAMESPRITE_BASESTATS_LONG_NAME), &nNoText, 4);
        m_pMember->m_sName = "Tamsin";
        Game()->m_aCharacters[0] = Game()->m_aCharacterPortraits[0] = m_pMember->GetId();
        Game()->m_nCharacters = 1;
        m_pKeeper = Creature();
        m_pKeeper->m_dialog = CResRef("QTALK");
        // The keeper speaks the dialog its reply leads to as well.
        m_pKeeper->m_secondDialog = CResRef("QTALK2");
    }
    void TearDown() override {
        WorldScreenFixture::TearDown();
        CAIIdList::SetSourceFolder(CString());
    }
    CUIControlTextDisplay* Display(DWORD nPanel, DWORD nId) {
        return dynamic_cast<CUIControlTextDisplay*>(Panel(nPanel)->GetControl(nId));
    }
    CGameSprite* Creature() {
        CGameSprite* p = new CGameSprite();
        Game()->m_cObjectArray.Add(&p->m_id, p);
        return p;
    }
    void RunMessages() {
        CPtrList& l = m_pApp->m_cMessageHandler.m_lMessages;
        for (int n = 0; n < 1000 && !l.IsEmpty(); n++) {
            CMessage* p = static_cast<CMessage*>(l.RemoveHead());
            p->Run();
            delete p;
        }
    }
    // The strings of the display as "label|text".
    std::vector<std::string> Strings(CUIControlTextDisplay* p) {
        std::vector<std::string> a;
        for (LONG i = 0;; i++) {
            CString sLabel;
            CString sText;
            if (!p->GetString(i, sLabel, sText)) break;
            a.push_back(std::string(sLabel) + "|" + std::string(sText));
        }
        return a;
    }
    // A reply listed under its number (the display adds its separator to
    // the label).
    static bool Listed(const std::vector<std::string>& a, const std::string& sNumber, const std::string& sText) {
        for (const std::string& t : a) {
            const size_t n = t.find('|');
            if (t.compare(0, sNumber.size(), sNumber) == 0 && t.compare(n + 1, sText.size(), sText) == 0) return true;
        }
        return false;
    }
    static bool Holds(const std::vector<std::string>& a, const std::string& s) {
        for (const std::string& t : a) {
            if (t.find(s) != std::string::npos) return true;
        }
        return false;
    }
    // A click on the reply listed under that number, as the dialog window
    // reports it, and the tick that carries it out.
    void ClickReply(LONG nReply) {
        World()->OnDialogTextSelected(nReply, m_nNow += 1000);
        World()->m_dialog.AsynchronousUpdate();
        RunMessages();
    }

    CGameSprite* m_pMember = nullptr;
    CGameSprite* m_pKeeper = nullptr;
    DWORD m_nNow = 5000;
};

TEST_F(WorldDialogModeTest, TheKeepersConversationRunsInTheDialogWindowAndEndsBackInPlay) {
    Game()->m_worldTime.StartTime();
    ASSERT_TRUE(World()->StartDialog(m_pMember, m_pKeeper, TRUE, FALSE));
    RunMessages();
    // The action bar and the small window give way.
    EXPECT_FALSE(Panel(3)->m_bActive);
    EXPECT_FALSE(Panel(4)->m_bActive);
    EXPECT_TRUE(Panel(7)->m_bActive);
    EXPECT_TRUE(Panel(9)->m_bActive);
    EXPECT_EQ(World()->GetBottomPanelId(), 7);
    EXPECT_EQ(World()->m_pActiveMessageDisplay, Display(7, 1));
    EXPECT_EQ(World()->m_nRestoreMessagePanelId, 4);
    EXPECT_TRUE(World()->m_bPaused);
    EXPECT_FALSE(Game()->m_worldTime.m_active);
    EXPECT_EQ(Game()->m_nInputMode, CGameDialog::INPUT_MODE_LOCAL);

    std::vector<std::string> a = Strings(Display(7, 1));
    EXPECT_TRUE(Holds(a, "Well met, Tamsin.")) << "the keeper greets the protagonist by name";
    EXPECT_TRUE(Listed(a, "    1:", "Hard enough. Can you spare anything?"));
    EXPECT_TRUE(Listed(a, "    2:", "Nothing. Farewell."));

    // The first reply leads on; its numbered lines go and it is repeated.
    ClickReply(0);
    a = Strings(Display(7, 1));
    EXPECT_FALSE(Holds(a, "Nothing. Farewell.")) << "the replies not taken are gone";
    EXPECT_TRUE(Holds(a, "|Hard enough. Can you spare anything?"));
    EXPECT_TRUE(Holds(a, "Take these coins"));
    const WORD nEntries = Game()->m_cJournal.GetCount();

    // The second state's reply adds the journal entry, hands the keeper the
    // coins it promised to give and leads into QTALK2.
    Game()->m_nPartyGold = 30;
    ClickReply(0);
    EXPECT_EQ(Game()->m_cJournal.GetCount(), nEntries + 1);
    CAIAction cNext;
    m_pKeeper->SetCurrAction(m_pKeeper->GetNextAction(cNext));
    m_pKeeper->ExecuteAction();
    RunMessages();
    EXPECT_EQ(Game()->m_nPartyGold, 80u) << "the keeper gives the party 50 gold";
    EXPECT_TRUE(Holds(Strings(Display(7, 1)), "Ask my sister by the well"));
    EXPECT_TRUE(World()->m_bInDialog);

    // Its end reply: back in play, the small window and the action bar return.
    ClickReply(1);
    EXPECT_FALSE(World()->m_bInDialog);
    EXPECT_FALSE(World()->m_bPaused);
    EXPECT_TRUE(Game()->m_worldTime.m_active);
    EXPECT_EQ(Game()->m_nInputMode, 0xFFFF);
    EXPECT_TRUE(Panel(3)->m_bActive);
    EXPECT_TRUE(Panel(4)->m_bActive);
    EXPECT_FALSE(Panel(7)->m_bActive);
    EXPECT_FALSE(Panel(9)->m_bActive);
    EXPECT_EQ(World()->m_pActiveMessageDisplay, Display(4, 3));
    EXPECT_EQ(World()->GetBottomPanelId(), -1);
    EXPECT_EQ(World()->m_nDialogEndDelay, 30);
    // No target choice is left pending: the pointer may rest on the keeper
    // and the keeper may be clicked again, and the game goes on.
    EXPECT_EQ(Game()->m_nTargetingMode, 0);
    m_pKeeper->SetCursor(0);
    m_pKeeper->OnActionButton(*m_pKeeper->GetPos());
}

TEST_F(WorldDialogModeTest, TheMessageWindowThatWasShownComesBack) {
    CString sLong;
    for (int i = 0; i < 40; i++) sLong += "many words ";
    World()->DisplayTextColored(CString(), sLong, 255, 255, -1, FALSE);
    ASSERT_TRUE(Panel(12)->m_bActive);
    ASSERT_TRUE(World()->StartDialog(m_pMember, m_pKeeper, FALSE, FALSE));
    RunMessages();
    EXPECT_EQ(World()->m_nRestoreMessagePanelId, 12);
    EXPECT_FALSE(Panel(12)->m_bActive);
    World()->EndDialog(FALSE, TRUE);
    EXPECT_TRUE(Panel(12)->m_bActive);
    EXPECT_FALSE(Panel(4)->m_bActive);
    EXPECT_EQ(World()->m_pActiveMessageDisplay, Display(12, 1));
}

TEST_F(WorldDialogModeTest, ClicksChooseOnlyForTheLeaderAndNotTwiceWithin600Milliseconds) {
    ASSERT_TRUE(World()->StartDialog(m_pMember, m_pKeeper, FALSE, FALSE));
    RunMessages();
    CGameDialog& d = World()->m_dialog;
    World()->OnDialogTextSelected(1, 10000);
    EXPECT_EQ(d.m_nChosenReply, 1);
    World()->OnDialogTextSelected(0, 10600);
    EXPECT_EQ(d.m_nChosenReply, 1) << "600 ms later is still too soon";
    World()->OnDialogTextSelected(-1, 10600);
    EXPECT_EQ(d.m_nChosenReply, -1) << "a line without a reply chooses nothing at once";
    World()->OnDialogTextSelected(0, 10601);
    EXPECT_EQ(d.m_nChosenReply, 0);
    // A watcher's clicks choose nothing.
    d.m_nChosenReply = -1;
    Game()->m_nInputMode = CGameDialog::INPUT_MODE_REMOTE;
    World()->OnDialogTextSelected(1, 20000);
    EXPECT_EQ(d.m_nChosenReply, -1);
}

TEST_F(WorldDialogModeTest, AHostileTargetAndADialogThatNeverOpensLeaveTheScreenAsItWas) {
    const struct {
        const char* szDialog;
        BYTE nEA;
        BOOL bCheckHostile;
    } CASES[] = {
        {"QTALK", 255, TRUE},      // an enemy asked to talk
        {"NOSUCH", 128, FALSE},    // a dialog that is not there
    };
    for (const auto& c : CASES) {
        m_pKeeper->m_dialog = CResRef(c.szDialog);
        m_pKeeper->GetAIType()->m_nEA = c.nEA;
        World()->DisplayTextColored(CString(), "Before.", 0, 0, -1, FALSE);
        const LONG nStrings = Display(4, 3)->GetStringCount();
        EXPECT_FALSE(World()->StartDialog(m_pMember, m_pKeeper, c.bCheckHostile, FALSE)) << c.szDialog;
        RunMessages();
        EXPECT_FALSE(World()->m_bInDialog) << c.szDialog;
        EXPECT_TRUE(Panel(3)->m_bActive) << c.szDialog;
        EXPECT_TRUE(Panel(4)->m_bActive) << c.szDialog;
        EXPECT_FALSE(Panel(7)->m_bActive) << c.szDialog;
        EXPECT_EQ(World()->m_pActiveMessageDisplay, Display(4, 3)) << c.szDialog;
        EXPECT_EQ(Display(4, 3)->GetStringCount(), nStrings) << "no line is left behind: " << c.szDialog;
        EXPECT_EQ(Game()->m_nInputMode, 0xFFFF) << c.szDialog;
    }
}

TEST_F(WorldDialogModeTest, TheSpeakerTokensFollowRaceAndGender) {
    const struct {
        BYTE nRace;
        BYTE nGender;
        LONG strRace;
        BYTE nVariant;
    } CASES[] = {{1, 1, 7193, 0}, {6, 2, 7196, 1}, {7, 2, -1, 1}, {0, 0, -1, 0}};
    for (const auto& c : CASES) {
        EXPECT_EQ(CScreenWorld::RaceTokenStrRef(c.nRace), c.strRace) << int(c.nRace);
        World()->SetDialogSpeakerTokens("Ardo", c.nRace, c.nGender);
        CString s;
        EXPECT_TRUE(m_pApp->m_cTlkTable.GetToken("GABBER", s));
        EXPECT_STREQ(s, "Ardo");
        EXPECT_EQ(m_pApp->m_cTlkTable.GetVariant(), c.nVariant) << int(c.nGender);
    }
}

}  // namespace
