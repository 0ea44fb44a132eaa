// The journal screen on the sample layout: the chapter it opens on, paging
// between chapters, the page's title and entries, the exports, the keys
// under a pop-up, and the control table of "GUIJRNL".
#include <filesystem>
#include <memory>
#include <typeinfo>

#include "SampleData.h"
#include "KestraFixture.h"
#include "KestraTalvik.h"
#include "creatures/GameSprite.h"
#include "game/VntGame.h"
#include "screens/VntScreenJournal.h"
#include "screens/controls/JournalControls.h"
#include "screens/controls/WorldControls.h"
#include "script/Variable.h"
#include "ui/UIControlScrollBar.h"
#include "ui/UIPanel.h"

namespace {

class JournalScreenTest : public KestraFolderTest {
protected:
    void SetUp() override {
        KestraFolderTest::SetUp();
        ASSERT_TRUE(BuildSampleData(std::filesystem::path(m_sBase)));
        m_pApp = new CKestraTalvik();
        m_pApp->Init(nullptr);
        ASSERT_NE(Game(), nullptr);
        g_sCurrentSaveName = "default";
        std::filesystem::create_directories(PathOf("save/default"));
    }
    void TearDown() override {
        delete m_pApp;
        KestraFolderTest::TearDown();
    }
    CVntGame* Game() { return m_pApp->GetObjectGame(); }
    CScreenJournal* Journal() { return static_cast<CScreenJournal*>(m_pApp->GetScreen(KESTRA_SCREEN_JOURNAL)); }
    CUIPanel* Panel(DWORD n) { return Journal()->GetManager()->GetPanel(n); }
    void SetChapterVariable(LONG nValue) {
        CVariable cVariable;
        cVariable.SetName("CHAPTER");
        cVariable.m_nValue = nValue;
        Game()->GetVariables()->AddKey(cVariable);
    }
    void Open() {
        Journal()->LoadInterface();
        ASSERT_TRUE(Journal()->GetManager()->m_bLoaded);
        Journal()->OnActivated();
    }
    void PressKey(BYTE nKey) {
        Journal()->m_aKeyFlags[0] = nKey;
        Journal()->OnKeyDown(1);
    }
    CString Title() {
        CString sLabel;
        CString sText;
        auto* pTitle = dynamic_cast<CUIControlTextDisplay*>(Panel(CSCREENJOURNAL_PANEL_PAGE)->GetControl(5));
        if (pTitle != nullptr) pTitle->GetString(0, sLabel, sText);
        std::string s = static_cast<LPCSTR>(sText);
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return CString(s.c_str());
    }

    CKestraTalvik* m_pApp = nullptr;
};

TEST_F(JournalScreenTest, TheChapterVariableChoosesTheChapterHeldToTheSeven) {
    const struct {
        LONG nVariable;
        LONG nChapter;
    } aCases[] = {{9, 6}, {-3, 0}, {2, 2}, {6, 6}};
    for (const auto& c : aCases) {
        SetChapterVariable(c.nVariable);
        Open();
        EXPECT_EQ(Journal()->m_nChapter, c.nChapter) << c.nVariable;
    }
}

TEST_F(JournalScreenTest, PagingStopsSilentlyAtTheFirstAndLastChapter) {
    SetChapterVariable(6);
    Open();
    PressKey(34);
    EXPECT_EQ(Journal()->m_nChapter, 6);
    PressKey(33);
    EXPECT_EQ(Journal()->m_nChapter, 5);
    Journal()->m_nChapter = 0;
    PressKey(33);
    EXPECT_EQ(Journal()->m_nChapter, 0);
    PressKey(34);
    EXPECT_EQ(Journal()->m_nChapter, 1);
    PressKey(33);
    EXPECT_EQ(Title(), FetchString(20390)) << "chapter 0's title";
    // Chapter 5 has no row of its own in the table: an empty title.
    Journal()->m_nChapter = 5;
    Journal()->UpdateMainPanel();
    EXPECT_EQ(Title(), CString());
    EXPECT_EQ(static_cast<CUIControlBase*>(Journal()->m_pWheelScrollBar),
              Panel(CSCREENJOURNAL_PANEL_PAGE)->GetControl(2))
        << "the wheel scrolls the entries";
}

TEST_F(JournalScreenTest, TheEntriesOfTheShownChapterAreOnThePage) {
    CGameSprite* pMember = new CGameSprite();
    Game()->m_cObjectArray.Add(&pMember->m_id, pMember);
    Game()->m_aCharacters[0] = Game()->m_aCharacterPortraits[0] = pMember->GetId();
    Game()->m_nCharacters = 1;
    const std::string sEntry = static_cast<LPCSTR>(FetchString(20391));
    ASSERT_FALSE(sEntry.empty());
    Game()->m_cJournal.AddEntryToChapter(20391, 2, 0, 0);
    SetChapterVariable(2);
    Open();
    auto* pText = dynamic_cast<CUIControlTextDisplay*>(Panel(CSCREENJOURNAL_PANEL_PAGE)->GetControl(1));
    ASSERT_NE(pText, nullptr);
    CString sLabel;
    CString sText;
    BOOL bFound = FALSE;
    for (LONG n = 0; n < pText->GetStringCount(); n++) {
        pText->GetString(n, sLabel, sText);
        if (std::string(sText).find(sEntry) != std::string::npos) bFound = TRUE;
    }
    EXPECT_TRUE(bFound);
    Journal()->m_nChapter = 3;
    Journal()->UpdateMainPanel();
    bFound = FALSE;
    for (LONG n = 0; n < pText->GetStringCount(); n++) {
        pText->GetString(n, sLabel, sText);
        if (std::string(sText).find(sEntry) != std::string::npos) bFound = TRUE;
    }
    EXPECT_FALSE(bFound) << "another chapter";
}

TEST_F(JournalScreenTest, CtrlSExportsTheShownChapterAlsoUnderAPopup) {
    SetChapterVariable(4);
    Open();
    // No party: the rest is refused, which is a pop-up too.
    Journal()->RequestRest();
    ASSERT_EQ(Journal()->GetTopPopup(), CSCREENJOURNAL_PANEL_MESSAGE1);
    PressKey(34);
    EXPECT_EQ(Journal()->m_nChapter, 4) << "no paging under a pop-up";
    Journal()->SetSystemKeyCtrl(TRUE);
    PressKey('S');
    Journal()->SetSystemKeyCtrl(FALSE);
    EXPECT_TRUE(Exists("save/default/Chapter 4.txt"));
    EXPECT_EQ(Journal()->GetTopPopup(), CSCREENJOURNAL_PANEL_MESSAGE1) << "the export leaves the message open";
    PressKey(27);
    EXPECT_EQ(Journal()->GetTopPopup(), -1);
}

TEST_F(JournalScreenTest, ARestWithoutAPartyIsRefusedWithItsReasonAndOneButton) {
    Open();
    const DWORD nBefore = Game()->m_worldTime.m_gameTime;
    Journal()->RequestRest();
    ASSERT_EQ(Journal()->GetTopPopup(), CSCREENJOURNAL_PANEL_MESSAGE1);
    EXPECT_EQ(Journal()->GetErrorButtonText(0), 11973);
    Journal()->OnErrorButtonClick(1);
    EXPECT_EQ(Journal()->GetTopPopup(), CSCREENJOURNAL_PANEL_MESSAGE1) << "a button the message does not have";
    Journal()->OnErrorButtonClick(0);
    EXPECT_EQ(Journal()->GetTopPopup(), -1);
    EXPECT_EQ(Game()->m_worldTime.m_gameTime, nBefore);
}

TEST_F(JournalScreenTest, TheLayoutsControlsAreTheTablesClasses) {
    Open();
    struct SRow {
        DWORD nPanel;
        DWORD nID;
        const std::type_info* pType;
    };
    const SRow aRows[] = {
        {0, 2, &typeid(CUIControlButtonSideBarJournal)},  {1, 0, &typeid(CUIControlButtonPortrait)},
        {1, 6, &typeid(CUIControlButtonSideBarRest)},     {2, 1, &typeid(CUIControlTextDisplayJournal)},
        {2, 2, &typeid(CUIControlScrollBar)},             {2, 3, &typeid(CUIControlButtonJournalChapter)},
        {2, 4, &typeid(CUIControlButtonJournalChapter)},  {2, 5, &typeid(CUIControlTextDisplay)},
        {7, 0, &typeid(CUIControlButtonJournalError)},    {7, 3, &typeid(CUIControlTextDisplay)},
        {8, 1, &typeid(CUIControlButtonJournalError)},    {9, 0, &typeid(CUIControlEditMultiLineJournal)},
        {9, 4, &typeid(CUIControlButtonJournalEntry)},    {50, 2, &typeid(CUIControlButtonJournalError)},
        {50, 3, &typeid(CUIControlTextDisplay)},
    };
    for (const SRow& r : aRows) {
        CUIControlBase* p = Panel(r.nPanel)->GetControl(r.nID);
        ASSERT_NE(p, nullptr) << r.nPanel << "/" << r.nID;
        EXPECT_EQ(typeid(*p), *r.pType) << r.nPanel << "/" << r.nID;
    }
}

}  // namespace
