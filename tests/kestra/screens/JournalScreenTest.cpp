// The journal screen on the sample layout: the chapter it opens on, paging
// between chapters, the page's title and entries, the exports, the keys
// under a pop-up, the control table of "GUIJRNL", and the entry editor: its
// set-up by the entry's kind, its four buttons, and the click that opens it.
#include <filesystem>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "SampleAppFixture.h"
#include "KestraTalvik.h"
#include "creatures/GameSprite.h"
#include "game/VntGame.h"
#include "screens/VntScreenJournal.h"
#include "screens/controls/JournalControls.h"
#include "screens/controls/WorldControls.h"
#include "script/Variable.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlEditMultiLine.h"
#include "ui/UIControlScrollBar.h"
#include "ui/UIPanel.h"

namespace {

// Drives the journal screen through the sample application the base fixture starts, and reads the
// result back from the screen's members, its controls, the game's journal and the string table. A
// test first prepares the CHAPTER variable, the party and the journal, and then calls Open(),
// which loads the layout and activates the screen. Keys and button clicks are fed straight to the
// screen's handlers, so neither input devices nor a message loop are involved. A test that sets
// m_nChapter itself must have the page refreshed before it reads the page's controls.
class JournalScreenTest : public SampleAppTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(SampleAppTest::SetUp());
        // The save name and the folder below belong together: the export test looks for its file
        // under save/default.
        g_sCurrentSaveName = "default";
        std::filesystem::create_directories(PathOf("save/default"));
    }
    CVntGame* Game() { return m_pApp->GetObjectGame(); }
    // The cast is unchecked, so it relies on the application holding a CScreenJournal under this
    // screen number.
    CScreenJournal* Journal() { return static_cast<CScreenJournal*>(m_pApp->GetScreen(KESTRA_SCREEN_JOURNAL)); }
    CUIPanel* Panel(DWORD n) { return Journal()->GetManager()->GetPanel(n); }
    // May be called again in the same test: the value added last is the one read, as the cases 9,
    // -3, 2 and 6 in a row show.
    void SetChapterVariable(LONG nValue) {
        CVariable cVariable;
        cVariable.SetName("CHAPTER");
        cVariable.m_nValue = nValue;
        Game()->GetVariables()->AddKey(cVariable);
    }
    // The layout has to be loaded before the screen is activated. A failed assertion returns from
    // this helper only; the calling test goes on. Calling it again on an open screen is allowed
    // and picks the chapter anew.
    void Open() {
        Journal()->LoadInterface();
        ASSERT_TRUE(Journal()->GetManager()->m_bLoaded);
        Journal()->OnActivated();
    }
    // Puts the key in the first slot of the screen's key list and reports a list of one key. In
    // these tests 34 pages forward, 33 pages back, 27 closes the pop-up and 13 is Enter. Ctrl is
    // not part of the key; it is set on the screen separately.
    void PressKey(BYTE nKey) {
        Journal()->m_aKeyFlags[0] = nKey;
        Journal()->OnKeyDown(1);
    }
    // Reads the first string of control 5 and cuts the spaces at its end, so a title padded with
    // blanks still equals the table's text. It is also empty when the control is not a text
    // display, so an empty title proves something only next to a check that finds a real one.
    CString Title() {
        CString sLabel;
        CString sText;
        auto* pTitle = dynamic_cast<CUIControlTextDisplay*>(Panel(CSCREENJOURNAL_PANEL_PAGE)->GetControl(5));
        if (pTitle != nullptr) pTitle->GetString(0, sLabel, sText);
        std::string s = static_cast<LPCSTR>(sText);
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return CString(s.c_str());
    }

    // One member this machine controls, so that the page shows the entries,
    // and the string table's override for the players' texts.
    void AddMemberAndOverride() {
        CGameSprite* pMember = new CGameSprite();
        // The array gets the address of the sprite's id, and GetId() is read only afterwards, so
        // the sprite has to be added before the party slots are filled.
        Game()->m_cObjectArray.Add(&pMember->m_id, pMember);
        Game()->m_aCharacters[0] = Game()->m_aCharacterPortraits[0] = pMember->GetId();
        Game()->m_nCharacters = 1;
        ASSERT_TRUE(m_pApp->m_cTlkTable.CreateOverride(PathOf("default.toh").c_str(), PathOf("default.tot").c_str()));
    }
    // By their number: 1 is done, 2 cancel, 3 revert and 4 delete. OnEntryButtonClick() takes the
    // same numbers.
    CUIControlButton* EditorButton(DWORD n) {
        return dynamic_cast<CUIControlButton*>(Panel(CSCREENJOURNAL_PANEL_EDITOR)->GetControl(n));
    }
    CUIControlEditMultiLine* EditorText() {
        return dynamic_cast<CUIControlEditMultiLine*>(Panel(CSCREENJOURNAL_PANEL_EDITOR)->GetControl(0));
    }
    CUIControlTextDisplayJournal* Entries() {
        return dynamic_cast<CUIControlTextDisplayJournal*>(Panel(CSCREENJOURNAL_PANEL_PAGE)->GetControl(1));
    }
    // The text a reference reads as now, the override first.
    CString TextOf(LONG nRef) {
        STR_RES cRes;
        m_pApp->m_cTlkTable.Fetch(static_cast<DWORD>(nRef), cRes);
        return cRes.szText;
    }
    // Lists the string references in the order the journal holds them, with the notes this machine
    // does not show. Its indexes can therefore differ from the positions the editor takes.
    // GetNext() both returns the entry and moves pos on, which is why the loop has no step of its
    // own.
    std::vector<LONG> ChapterRefs(LONG nChapter) {
        std::vector<LONG> a;
        auto* pList = Game()->m_cJournal.GetChapter(nChapter);
        for (POSITION pos = pList->GetHeadPosition(); pos != nullptr;) a.push_back(pList->GetNext(pos)->m_strText);
        return a;
    }
    // Whether a string of the page holds the text.
    BOOL PageShows(const char* szText) {
        CString sLabel;
        CString sText;
        for (LONG n = 0; n < Entries()->GetStringCount(); n++) {
            Entries()->GetString(n, sLabel, sText);
            if (std::string(sText).find(szText) != std::string::npos) return TRUE;
        }
        return FALSE;
    }
};

TEST_F(JournalScreenTest, TheChapterVariableChoosesTheChapterHeldToTheSeven) {
    // 9 lies above the last chapter and is held to 6, -3 lies below the first and is held to 0; 2
    // and 6 pass unchanged.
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
    // Only the member changes here, not the page. Paging to 1 and back to 0 below redraws it, so
    // the title read afterwards is chapter 0's.
    Journal()->m_nChapter = 0;
    PressKey(33);
    EXPECT_EQ(Journal()->m_nChapter, 0);
    PressKey(34);
    EXPECT_EQ(Journal()->m_nChapter, 1);
    PressKey(33);
    EXPECT_EQ(Title(), FetchString(20390)) << "chapter 0's title";
    // Chapter 5 has no row of its own in the table: an empty title.
    Journal()->m_nChapter = 5;
    // Without this refresh the page would still carry the title of chapter 0.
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
    // An empty text would be found in whatever string the page holds, and the search below would
    // prove nothing.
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
    // Has to be reset, or the hit in chapter 2 would count for chapter 3 as well.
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
    // Ctrl stays set until it is cleared, and the Esc below has to arrive as a plain key.
    Journal()->SetSystemKeyCtrl(FALSE);
    // The file is named after the chapter shown, 4, and lies in the folder of the current save.
    EXPECT_TRUE(Exists("save/default/Chapter 4.txt"));
    EXPECT_EQ(Journal()->GetTopPopup(), CSCREENJOURNAL_PANEL_MESSAGE1) << "the export leaves the message open";
    PressKey(27);
    EXPECT_EQ(Journal()->GetTopPopup(), -1);
}

TEST_F(JournalScreenTest, ARestWithoutAPartyIsRefusedWithItsReasonAndOneButton) {
    Open();
    // Taken before the request, so that the comparison at the end shows a refused rest lets no
    // game time pass.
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
        // A pointer, because std::type_info cannot be copied into the table.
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
        // Must stop the test on null: typeid applied to a null pointer's target throws.
        ASSERT_NE(p, nullptr) << r.nPanel << "/" << r.nID;
        // Compares the exact class of the object. A dynamic_cast would also accept a derived
        // class, and so could not tell a plain text display from the journal's own.
        EXPECT_EQ(typeid(*p), *r.pType) << r.nPanel << "/" << r.nID;
    }
}

TEST_F(JournalScreenTest, TheEntryEditorIsSetUpByTheEntrysKindAndWhetherItCanBeReverted) {
    AddMemberAndOverride();
    SetChapterVariable(2);
    Open();
    // Read before a case adds an override, as it serves as the game's own text in the comparisons
    // below.
    const CString sGameText = FetchString(20391);
    ASSERT_FALSE(sGameText.IsEmpty());
    // Done is on for a new entry and for the kinds 0, 1, 2 and 4. Revert needs a changed text and
    // kind 1, 2 or 4, so a changed entry of kind 0 does not offer it. Delete is on for the kinds
    // 0, 2 and 4, changed or not, but not for a new entry. Kind 3 and the unknown 200 leave all
    // three off.
    const struct {
        BOOL bNew;
        WORD wKind;
        BOOL bChanged;  // a player replaced the game's text
        BOOL bDone, bRevert, bDelete;
    } aCases[] = {
        {TRUE, 0, FALSE, TRUE, FALSE, FALSE},     {FALSE, 0, FALSE, TRUE, FALSE, TRUE},
        {FALSE, 0, TRUE, TRUE, FALSE, TRUE},      {FALSE, 1, FALSE, TRUE, FALSE, FALSE},
        {FALSE, 1, TRUE, TRUE, TRUE, FALSE},      {FALSE, 2, FALSE, TRUE, FALSE, TRUE},
        {FALSE, 2, TRUE, TRUE, TRUE, TRUE},       {FALSE, 4, FALSE, TRUE, FALSE, TRUE},
        {FALSE, 4, TRUE, TRUE, TRUE, TRUE},       {FALSE, 3, TRUE, FALSE, FALSE, FALSE},
        {FALSE, 200, FALSE, FALSE, FALSE, FALSE},
    };
    for (const auto& c : aCases) {
        // Each case starts from a chapter without entries and a text without override. Otherwise
        // the entry would not stand at position 0, and a case with an unchanged text would read
        // the words of the case before.
        Game()->m_cJournal.ClearAll();
        m_pApp->m_cTlkTable.RemoveOverride(20391);
        Game()->m_cJournal.AddEntryToChapter(20391, 2, 0, c.wKind);
        STR_RES cChanged;
        cChanged.szText = "a player's words";
        if (c.bChanged) m_pApp->m_cTlkTable.AddOverride(20391, cChanged);
        Journal()->m_nChapter = 2;
        // -1 asks for a new entry; 0 is the position of the only entry in the chapter.
        Journal()->OpenEntryEditor(c.bNew ? -1 : 0);
        ASSERT_EQ(Journal()->GetTopPopup(), CSCREENJOURNAL_PANEL_EDITOR);
        const std::string sCase = "new " + std::to_string(c.bNew) + " kind " + std::to_string(c.wKind) + " changed " +
                                  std::to_string(c.bChanged);
        EXPECT_STREQ(EditorText()->GetText(), c.bNew       ? "New Entry"
                                              : c.bChanged ? "a player's words"
                                                           : static_cast<LPCSTR>(sGameText))
            << sCase;
        EXPECT_EQ(EditorButton(1)->m_bEnabled, c.bDone) << sCase;
        // Cancel stays on in every case, so the editor can be left even where done is disabled.
        EXPECT_TRUE(EditorButton(2)->m_bEnabled) << sCase << ": cancel";
        EXPECT_EQ(EditorButton(3)->m_bEnabled, c.bRevert) << sCase;
        EXPECT_EQ(EditorButton(4)->m_bEnabled, c.bDelete) << sCase;
        const struct {
            DWORD nButton;
            LONG nStrRef;
        } aLabels[] = {{1, 11973}, {2, 13727}, {3, 2240}, {4, 13957}};
        for (const auto& l : aLabels) {
            CString sLabel;
            EditorButton(l.nButton)->GetText(sLabel);
            EXPECT_EQ(sLabel, FetchString(l.nStrRef)) << sCase << " button " << l.nButton;
        }
        Journal()->OnCancel();
        // The next case needs the editor closed, since it checks which pop-up is on top after
        // opening its own.
        ASSERT_EQ(Journal()->GetTopPopup(), -1);
    }
    m_pApp->m_cTlkTable.RemoveOverride(20391);
}

// The sample journal of chapter 2: a note of another player's first (not
// shown here), an entry of kind 2, a quest of kind 1 and a note of this
// player's. Positions count what this machine sees.
TEST_F(JournalScreenTest, TheEditorsButtonsChangeTheShownEntryAndCloseIt) {
    AddMemberAndOverride();
    SetChapterVariable(2);
    CGameJournal& cJournal = Game()->m_cJournal;
    // The fifth argument decides who sees a note: 0x02 keeps this one from the local player, 0x01
    // below shows the other. The journal holds four entries at indexes 0 to 3, but the editor
    // counts 20391 as 0, 20393 as 1 and "mine" as 2.
    ASSERT_TRUE(cJournal.InsertNote("someone else's", 0, 2, 0, 0x02, 0));
    cJournal.AddEntryToChapter(20391, 2, 0, 2);
    cJournal.AddEntryToChapter(20393, 2, 0, 1);
    ASSERT_TRUE(cJournal.InsertNote("mine", CGameJournal::POSITION_END, 2, 0, 0x01, 0));
    // The note was just added at the end, so the last reference is its own. It is kept because it
    // cannot be read from the journal any more once the note is deleted.
    const LONG nMine = ChapterRefs(2).back();
    const CString sGameText = FetchString(20391);
    Open();
    ASSERT_EQ(Journal()->m_nChapter, 2);

    // Cancel keeps everything, also what was typed.
    Journal()->OpenEntryEditor(0);
    EXPECT_STREQ(EditorText()->GetText(), sGameText) << "the first entry shown, not the hidden note";
    EditorText()->SetText("typed, then cancelled");
    Journal()->OnEntryButtonClick(2);
    EXPECT_EQ(Journal()->GetTopPopup(), -1);
    EXPECT_EQ(TextOf(20391), sGameText);

    // Enter does not act as done; Esc closes as cancel does.
    Journal()->OpenEntryEditor(0);
    EditorText()->SetText("the road, retold");
    // The typed text has to survive this key unchanged, without a line break added, as the done
    // button below stores it and the comparison is exact.
    PressKey(13);
    EXPECT_EQ(Journal()->GetTopPopup(), CSCREENJOURNAL_PANEL_EDITOR);
    EXPECT_EQ(TextOf(20391), sGameText);
    // Done replaces the text; the page shows it once the editor is closed.
    Journal()->OnEntryButtonClick(1);
    EXPECT_EQ(Journal()->GetTopPopup(), -1);
    EXPECT_STREQ(TextOf(20391), "the road, retold");
    EXPECT_TRUE(PageShows("the road, retold"));
    EXPECT_TRUE(cJournal.CanRevertEntry(0));

    // Revert gives back the game's text, with nothing more to revert.
    Journal()->OpenEntryEditor(0);
    EXPECT_TRUE(EditorButton(3)->m_bEnabled);
    Journal()->OnEntryButtonClick(3);
    EXPECT_EQ(TextOf(20391), sGameText);
    CString sHeld;
    // Reading the game's text again is not enough: the override itself has to be gone, not merely
    // hold the same words.
    EXPECT_FALSE(m_pApp->m_cTlkTable.FetchOverride(20391, sHeld));
    EXPECT_FALSE(cJournal.CanRevertEntry(0));
    EXPECT_TRUE(PageShows(sGameText));

    // The quest may not be deleted: neither by its button nor by an empty
    // text; a button that is disabled leaves the editor open.
    Journal()->OpenEntryEditor(1);
    Journal()->OnEntryButtonClick(4);
    EXPECT_EQ(Journal()->GetTopPopup(), CSCREENJOURNAL_PANEL_EDITOR);
    EditorText()->SetText("");
    // Done with an empty text closes the editor here, but the entry stays. The count of four below
    // includes the hidden note.
    Journal()->OnEntryButtonClick(1);
    EXPECT_EQ(Journal()->GetTopPopup(), -1);
    EXPECT_EQ(ChapterRefs(2).size(), 4u);

    // Delete takes the player's note and its text.
    Journal()->OpenEntryEditor(2);
    EXPECT_STREQ(EditorText()->GetText(), "mine");
    Journal()->OnEntryButtonClick(4);
    EXPECT_EQ(Journal()->GetTopPopup(), -1);
    EXPECT_EQ(ChapterRefs(2).size(), 3u);
    // The note's text lived in the override table under its own reference, so deleting the note
    // has to remove that row too.
    EXPECT_FALSE(m_pApp->m_cTlkTable.FetchOverride(static_cast<DWORD>(nMine), sHeld));
    EXPECT_FALSE(PageShows("mine"));

    // A new entry goes to the end of the chapter the CHAPTER variable
    // names, whichever chapter is shown.
    SetChapterVariable(4);
    // Gives chapter 4 an entry to begin with, so that adding at the end can be told from adding at
    // the front.
    cJournal.AddEntryToChapter(20395, 4, 0, 2);
    Journal()->OpenEntryEditor(-1);
    EditorText()->SetText("a thought of my own");
    Journal()->OnEntryButtonClick(1);
    EXPECT_EQ(Journal()->GetTopPopup(), -1);
    const std::vector<LONG> aFour = ChapterRefs(4);
    ASSERT_EQ(aFour.size(), 2u);
    EXPECT_EQ(aFour[0], 20395);
    EXPECT_STREQ(TextOf(aFour[1]), "a thought of my own");
    // An entry the player writes is stored as kind 0.
    EXPECT_EQ(cJournal.GetChapter(4)->GetTail()->m_wType, 0);
    EXPECT_EQ(ChapterRefs(2).size(), 3u);
    // Revert and delete of a new entry are disabled and do nothing.
    Journal()->OpenEntryEditor(-1);
    Journal()->OnEntryButtonClick(4);
    Journal()->OnEntryButtonClick(3);
    EXPECT_EQ(Journal()->GetTopPopup(), CSCREENJOURNAL_PANEL_EDITOR);
    PressKey(27);
    EXPECT_EQ(Journal()->GetTopPopup(), -1);
    EXPECT_EQ(ChapterRefs(4).size(), 2u);
}

TEST_F(JournalScreenTest, AClickedStringIsCountedFromTheEndToItsEntry) {
    const LONG NEW = CUIControlTextDisplayJournal::ENTRY_NEW;
    const LONG NONE = CUIControlTextDisplayJournal::ENTRY_NONE;
    // Each entry takes two strings, its text and an empty line, and counting from the end still
    // works when the display has dropped its oldest strings. String 0 of 256 with 130 entries lies
    // 256 strings, or 128 entries, before the end: 130 - 128 = 2. String 254 lies one entry before
    // it: 130 - 1 = 129. An odd string is an empty line and belongs to no entry, except the last
    // one, which asks for a new entry, as does -1.
    const struct {
        LONG nString, nStrings, nEntries, nEntry;
        const char* szWhy;
    } aCases[] = {
        {0, 4, 2, 0, "the first entry's line"},
        {1, 4, 2, NONE, "the empty line between two entries"},
        {2, 4, 2, 1, "the last entry's line"},
        {3, 4, 2, NEW, "the empty line below the last entry"},
        {-1, 4, 2, NEW, "a row past the last line"},
        {-1, 0, 0, NEW, "an empty chapter"},
        // 130 entries, of which the display kept the last 128.
        {0, 256, 130, 2, "the first string the display still holds"},
        {254, 256, 130, 129, "the last entry of a long chapter"},
    };
    for (const auto& c : aCases) {
        EXPECT_EQ(CUIControlTextDisplayJournal::EntryOfString(c.nString, c.nStrings, c.nEntries), c.nEntry) << c.szWhy;
    }
}

TEST_F(JournalScreenTest, AClickOnTheEntriesOpensTheEditorOnTheEntryOrForANewOne) {
    AddMemberAndOverride();
    SetChapterVariable(2);
    std::string sLong;
    // Twelve times 42 characters, about 500, so that the entry needs more than one row.
    for (int i = 0; i < 12; i++) sLong += "a long entry that runs over several lines ";
    ASSERT_TRUE(Game()->m_cJournal.InsertNote(sLong.c_str(), 0, 2, 0, 0x01, 0));
    Game()->m_cJournal.AddEntryToChapter(20391, 2, 0, 2);
    Open();
    CUIControlTextDisplayJournal* pText = Entries();
    ASSERT_NE(pText, nullptr);
    // Two entries with an empty line after each.
    ASSERT_EQ(pText->GetStringCount(), 4);
    // The rows of the first entry, from which the table below is worked out. If it wraps to 5
    // rows, they are 0 to 4, row 5 is empty, row 6 is the second entry and row 7 is the empty line
    // below it. This counts on the second entry fitting in one row.
    const LONG nWrapped = pText->GetStringLineCount(pText->GetStringPosition(0));
    ASSERT_GT(nWrapped, 1) << "the first entry wraps";
    // rowY() counts from the upper edge of the control, which equals the row of the text only
    // while nothing is scrolled away.
    ASSERT_EQ(pText->GetTopLineIndex(), 0) << "both entries fit the page";
    // The last case clicks row GetLineCount() + 1, which must still lie within the visible rows.
    ASSERT_LT(pText->GetLineCount() + 1, pText->GetVisibleLines()) << "an empty row stands below them";
    const int x = pText->m_nX + 10;
    // One pixel below the row's upper edge, so the click falls inside the row and not on the
    // border with the one above.
    auto rowY = [pText](LONG nRow) { return pText->m_nY + static_cast<int>(nRow) * pText->GetRowPitch() + 1; };
    // nEntry counts only where the editor opens on an existing entry; the other rows leave it at
    // 0.
    const struct {
        LONG nRow;
        BOOL bOpens, bNew;
        int nEntry;
        const char* szWhy;
    } aCases[] = {
        {0, TRUE, FALSE, 0, "the first line"},
        {nWrapped - 1, TRUE, FALSE, 0, "a line inside the wrapped entry"},
        {nWrapped, FALSE, FALSE, 0, "the empty line between the entries"},
        {nWrapped + 1, TRUE, FALSE, 1, "the second entry"},
        {nWrapped + 2, TRUE, TRUE, 0, "the empty line below the last entry"},
        {pText->GetLineCount() + 1, TRUE, TRUE, 0, "an empty row further down"},
    };
    for (const auto& c : aCases) {
        pText->OnItemClick(x, rowY(c.nRow));
        if (!c.bOpens) {
            EXPECT_EQ(Journal()->GetTopPopup(), -1) << c.szWhy;
            // Nothing was opened, so there is no editor to check or to cancel.
            continue;
        }
        ASSERT_EQ(Journal()->GetTopPopup(), CSCREENJOURNAL_PANEL_EDITOR) << c.szWhy;
        EXPECT_EQ(Journal()->m_bNewEntry, c.bNew ? 1 : 0) << c.szWhy;
        if (!c.bNew) {
            EXPECT_EQ(Journal()->m_nSelectedEntry, c.nEntry) << c.szWhy;
        }
        // Closes the editor, so that the next click starts with no pop-up open.
        Journal()->OnCancel();
    }
}

// In a session the host alone writes the journal: a client's revert asks
// the host with the game's own text and changes nothing until the host's
// word comes back; that word, a change to the game's own text, ends the
// player's text.
TEST_F(JournalScreenTest, ARevertTravelsAsAChangeToTheGamesOwnText) {
    AddMemberAndOverride();
    Game()->m_cJournal.AddEntryToChapter(20391, 2, 0, 2);
    STR_RES cMine;
    cMine.szText = "my version";
    m_pApp->m_cTlkTable.AddOverride(20391, cMine);
    // Set by hand because this test does not open the screen; the calls below take a position and
    // no chapter.
    Journal()->m_nChapter = 2;
    ASSERT_TRUE(Game()->m_cJournal.CanRevertEntry(0));
    // These two flags alone make the machine a client in a session; no connection is set up.
    m_pApp->cNetwork.m_bSessionOpen = TRUE;
    m_pApp->cNetwork.m_bSessionHosting = FALSE;
    EXPECT_TRUE(Game()->m_cJournal.CanRevertEntry(0)) << "the client's member sees the entry";
    Game()->m_cJournal.RevertEntry(0);
    // The session ends before the text is changed below, so that change is made locally, in place
    // of the host's word.
    m_pApp->cNetwork.m_bSessionOpen = FALSE;
    EXPECT_STREQ(TextOf(20391), "my version") << "the client waits for the host";
    CString sGameText;
    // An ordinary fetch would return "my version" here, as the override comes first.
    ASSERT_TRUE(m_pApp->m_cTlkTable.FetchFromTalkFile(20391, sGameText));
    EXPECT_STRNE(sGameText, "my version") << "the talk file's text, past the override";
    // Setting the text to the game's own drops the override instead of storing a second copy, so
    // afterwards there is nothing left to revert.
    Game()->m_cJournal.ChangeNoteInChapter(0, sGameText, 2, CGAMEJOURNAL_MASK_ALL);
    CString sHeld;
    EXPECT_FALSE(m_pApp->m_cTlkTable.FetchOverride(20391, sHeld));
    EXPECT_FALSE(Game()->m_cJournal.CanRevertEntry(0));
}

}  // namespace
