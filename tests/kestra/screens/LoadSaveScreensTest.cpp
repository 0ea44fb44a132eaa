// The load and save screens on a game of the sample data: a save into the
// empty slot takes the next number, one over a saved game keeps its number
// and removes the old folder only once the new one is whole, a save that
// fails keeps the old save, the game and the screen; a load marks itself
// while it runs, and one that fails leaves for the connection screen.
#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <filesystem>
#include <chrono>
#include <thread>

#include "areas/GameArea.h"
#include "creatures/GameSprite.h"
#include "game/SampleGameTestSupport.h"
#include "game/VntGame.h"
#include "screens/VntScreenConnection.h"
#include "screens/VntScreenLoad.h"
#include "screens/VntScreenOptions.h"
#include "screens/VntScreenSave.h"
#include "screens/VntScreenStart.h"
#include "screens/VntScreenWorld.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlEdit.h"
#include "ui/UIControlLabel.h"
#include "ui/UIControlScrollBar.h"
#include "ui/UIControlSlider.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIPanel.h"
#include "WinMessages.h"

namespace {

// Starts the tests from a running game with one party member in area AR0100 and a save folder with
// no saves in it. Tests call the screens' handlers directly and then read the active screen, the
// open pop-ups and the files on disk. Screens belong to the application object, so what one step
// leaves in a screen is still there for the next step of the same test.
class LoadSaveScreensTest : public SampleGameTest {
protected:
    void SetUp() override {
        // A fatal failure in the base set-up would only return from that function; the macro makes
        // this one stop too, before Game() is used.
        ASSERT_NO_FATAL_FAILURE(SampleGameTest::SetUp());
        CGameArea* pArea = Game()->LoadArea(CResRef("AR0100"), 255, 0, 0);
        ASSERT_NE(pArea, nullptr);
        ASSERT_NE(AddMember(pArea, {300, 260}), nullptr);
        // The time is 9000, which the slot labels are expected to show as "Day 0, hour 2".
        // Changing it breaks that check in the slot text test.
        Game()->m_worldTime.m_gameTime = 15 * 600;
        std::filesystem::create_directories(PathOf("save"));
    }
    // The casts in these accessors are unchecked, so the screen number and the class have to
    // agree.
    CScreenOptions* Options() { return static_cast<CScreenOptions*>(m_pApp->GetScreen(KESTRA_SCREEN_OPTIONS)); }
    // The save screen shown with its layout, as the options screen opens it.
    void OpenSaveScreen(int nMode) {
        // The order matters: the layout is loaded first, StartSave then sets the mode and builds
        // the slot list, and only then is the screen shown. A failed assertion here returns from
        // this helper alone, and the calling test runs on.
        Save()->OnThreadsStarted();
        ASSERT_TRUE(Save()->m_cUIManager.m_bLoaded);
        Save()->StartSave(nMode);
        m_pApp->SelectScreen(Save());
    }
    // Keys as the engine reports them pressed in one update.
    void Press(std::initializer_list<BYTE> lKeys) {
        // The keys fill the array from index 0 and OnKeyDown gets their count, so entries left
        // over from an earlier, longer press are outside the count.
        SHORT n = 0;
        for (BYTE nKey : lKeys) Save()->m_aPressedKeys[n++] = nKey;
        Save()->OnKeyDown(n);
    }
    // Turns text into key codes. Letter keys carry the code of the capital letter and Shift
    // decides the case: 'R' is sent as 'R' with Shift, 'o' as 'O' without. Other characters go out
    // as their own code, which suits digits and blanks; punctuation needs a case of its own, as
    // '?' has.
    void Type(const char* szText) {
        for (const char* p = szText; *p != 0; p++) {
            const BOOL bUpper = *p >= 'A' && *p <= 'Z';
            Save()->SetSystemKeyShift(bUpper);
            BYTE nKey = static_cast<BYTE>(*p >= 'a' && *p <= 'z' ? *p - 'a' + 'A' : *p);
            if (*p == '?') {
                Save()->SetSystemKeyShift(TRUE);
                // On a US keyboard '?' is Shift with the key 0xBF; the character's own code would
                // name a different key.
                nKey = 0xBF;
            }
            // One update for each character, because the Shift state set above applies to the
            // whole update.
            Press({nKey});
        }
        // Shift is let go, so that an Enter or Escape pressed next arrives plain.
        Save()->SetSystemKeyShift(FALSE);
    }
    // Control 7 of the name pop-up is its Save button. The result is null if the layout has
    // another kind of control there; the panel itself must exist.
    CUIControlButton* NameSaveButton() {
        return dynamic_cast<CUIControlButton*>(Save()->m_cUIManager.GetPanel(CSCREENSAVE_PANEL_NAME)->GetControl(7));
    }
    // Control 3 of the same panel is the text field, with the same null result for a control of
    // another kind.
    CUIControlEdit* NameField() {
        return dynamic_cast<CUIControlEdit*>(Save()->m_cUIManager.GetPanel(CSCREENSAVE_PANEL_NAME)->GetControl(3));
    }
    CScreenSave* Save() { return static_cast<CScreenSave*>(m_pApp->GetScreen(KESTRA_SCREEN_SAVE)); }
    CScreenLoad* Load() { return static_cast<CScreenLoad*>(m_pApp->GetScreen(KESTRA_SCREEN_LOAD)); }
    // Takes the place of the game's free disk space query and reports 1000 bytes, too little for a
    // save. A test that installs it puts Plenty back afterwards.
    static ULONGLONG Little(const CString&) { return 1000; }
    // Looks for the game record inside the folder, so a folder left behind without its record does
    // not count as a save.
    bool Saved(const std::string& sFolder) { return Exists("save/" + sFolder + "/QUORVEL.GAM"); }
    // Saves through the game and not through the save screen: the folder name is used exactly as
    // given, with no number chosen for it. It also leaves m_sSaveGame naming this save, which
    // later checks of the current save rely on.
    void SaveAs(const std::string& sFolder) {
        Game()->m_sSaveGame = sFolder.c_str();
        ASSERT_TRUE(Game()->SaveGame(0, 0, 0)) << sFolder;
    }
    // The entry of a folder name in the save screen's list.
    int EntryOf(const char* szFolder) {
        // The index counts from the start of the whole list, not from the first visible row. An
        // empty name finds the empty slot; -1 means no match.
        for (int i = 0; i < Save()->m_nNumGameSlots; i++) {
            if (Save()->GetGameSlot(i)->m_sFileName == szFolder) return i;
        }
        return -1;
    }
    // The same in the load screen's list.
    int LoadEntryOf(const char* szFolder) {
        for (int i = 0; i < Load()->m_nNumGameSlots; i++) {
            if (Load()->GetGameSlot(i)->m_sFileName == szFolder) return i;
        }
        return -1;
    }
};

TEST_F(LoadSaveScreensTest, ASaveIntoTheEmptySlotTakesTheNextNumberAndReturnsToTheGame) {
    SaveAs("000000000-Auto-Save");
    SaveAs("000000001-Quick-Save");
    // StartSave by itself builds the slot list. Tests that read controls go through
    // OpenSaveScreen, which loads the layout as well.
    Save()->StartSave(CScreenSave::MODE_SAVE);
    // Two saved games and the empty slot, which comes last.
    ASSERT_EQ(Save()->m_nNumGameSlots, 3);
    // Three entries fit into the four visible rows, so the list is not scrolled.
    EXPECT_EQ(Save()->m_nTopGameSlot, 0);
    ASSERT_TRUE(Save()->SaveGame(2, "Road"));
    // The highest number in use is 1, yet the new save gets 3: numbers for new saves start there,
    // leaving 0 to 2 alone.
    EXPECT_TRUE(Saved("000000003-Road"));
    EXPECT_STREQ(Game()->m_sSaveGame, "000000003-Road");
    EXPECT_EQ(m_pApp->GetActiveScreen(), static_cast<CScreenWorld*>(m_pApp->GetScreenWorld()));

    SaveAs("000000005-Harbour");
    Save()->StartSave(CScreenSave::MODE_SAVE);
    // The saves are now numbered 0, 1, 3 and 5, and the last entry is again the empty slot. The
    // next number is one above the highest, 5 + 1 = 6, and the gap at 4 is not filled.
    ASSERT_TRUE(Save()->SaveGame(Save()->m_nNumGameSlots - 1, "Bridge"));
    EXPECT_TRUE(Saved("000000006-Bridge"));
}

TEST_F(LoadSaveScreensTest, AnOverwrittenSaveKeepsItsNumberAndGoesOnlyAfterTheNewOneIsWhole) {
    // Two folder names that do not have the usual nine digits: one with a short number, one with
    // no number at all.
    SaveAs("12-word");
    SaveAs("word");
    Save()->StartSave(CScreenSave::MODE_SAVE);
    ASSERT_TRUE(Save()->SaveGame(EntryOf("12-word"), "Road"));
    // The number is kept as it was written, "12" and not "000000012".
    EXPECT_TRUE(Saved("12-Road"));
    EXPECT_FALSE(Exists("save/12-word"));
    // The list is built anew, because the save before it renamed a folder the old list still
    // names.
    Save()->StartSave(CScreenSave::MODE_SAVE);
    ASSERT_TRUE(Save()->SaveGame(EntryOf("word"), "Lane"));
    // "word" has no number to keep, so it is treated like a new save: the highest in use is 12,
    // the next is 13, written with nine digits.
    EXPECT_TRUE(Saved("000000013-Lane"));
    EXPECT_FALSE(Exists("save/word"));
    // The same name again: the save replaces itself.
    Save()->StartSave(CScreenSave::MODE_SAVE);
    // Old and new folder have the same name here, so removing the old one after the save would
    // delete the save just made. The check below catches that.
    ASSERT_TRUE(Save()->SaveGame(EntryOf("12-Road"), "Road"));
    EXPECT_TRUE(Saved("12-Road"));
}

TEST_F(LoadSaveScreensTest, AFailedSaveKeepsTheOldSaveTheGameAndTheScreen) {
    SaveAs("000000004-Harbour");
    Game()->m_sSaveGame = "000000004-Harbour";
    m_pApp->SelectScreen(Save());
    // Both modes are tried because the second goes on to leave the game after a save; a failed
    // save must not get that far.
    for (int nMode : {CScreenSave::MODE_SAVE, CScreenSave::MODE_SAVE_AND_QUIT}) {
        Save()->StartSave(nMode);
        // The short disk lasts for the one call only; Plenty is put back before the checks and
        // before the next pass.
        Game()->m_pfnFreeDiskBytes = Little;
        EXPECT_FALSE(Save()->SaveGame(0, "Dock")) << nMode;
        Game()->m_pfnFreeDiskBytes = Plenty;
        EXPECT_TRUE(Saved("000000004-Harbour"));
        // Entry 0 has number 4, so the new folder would have been 000000004-Dock. Nothing of it
        // may remain.
        EXPECT_FALSE(Exists("save/000000004-Dock"));
        // The game must go on naming the save that exists, not the one that failed.
        EXPECT_STREQ(Game()->m_sSaveGame, "000000004-Harbour");
        EXPECT_EQ(m_pApp->GetActiveScreen(), Save());
        EXPECT_EQ(Game()->m_nCharacters, 1) << "the game goes on";
        EXPECT_EQ(Save()->m_strErrorText, CVntGame::STRREF_SAVE_NO_SPACE);
        // The error pop-up is closed so that the second mode starts from the same state as the
        // first.
        Save()->ClosePopups();
    }
}

TEST_F(LoadSaveScreensTest, ALoadMarksItselfAndAFailedOneLeavesForTheConnectionScreen) {
    SaveAs("000000003-Road");
    // With the running game gone, the one character counted after the load can only have come from
    // the save.
    Game()->DestroyGame();
    Load()->StartLoad(CScreenLoad::MODE_GAME);
    ASSERT_EQ(Load()->m_nNumGameSlots, 1);
    Load()->LoadGame(0);
    // The flag has to be down again once LoadGame returns, after a good load as well as after a
    // failed one.
    EXPECT_EQ(Load()->m_bLoadInProgress, 0);
    EXPECT_EQ(Game()->m_nCharacters, 1);
    EXPECT_EQ(m_pApp->GetActiveScreen(), static_cast<CScreenWorld*>(m_pApp->GetScreenWorld()));

    // A record the game refuses: no game to enter.
    WriteFile("save/000000003-Road/QUORVEL.GAM", "GAMEV1.1 cut short");
    Load()->StartLoad(CScreenLoad::MODE_GAME);
    // The damaged save is still listed, so it is LoadGame that has to find the damage.
    ASSERT_EQ(Load()->m_nNumGameSlots, 1);
    Load()->LoadGame(0);
    EXPECT_EQ(Load()->m_bLoadInProgress, 0);
    EXPECT_EQ(Game()->m_nCharacters, 0);
    EXPECT_EQ(m_pApp->GetActiveScreen(), m_pApp->GetScreen(KESTRA_SCREEN_CONNECTION));
    CScreenConnection* pConnection = static_cast<CScreenConnection*>(m_pApp->GetScreen(KESTRA_SCREEN_CONNECTION));
    EXPECT_EQ(pConnection->m_strErrorText, CScreenConnection::STRREF_LOAD_FAILED_NAMED) << "and says so there";
    // The name is put into the text when the string is fetched, and it is the list's name: "Road",
    // without the number in front.
    EXPECT_EQ(std::string(static_cast<LPCSTR>(FetchString(pConnection->m_strErrorText))),
              "The saved game \"Road\" could not be loaded.")
        << "naming the save as the list shows it";

    // A world map in the save that does not read: the load is abandoned,
    // not made with an empty map.
    m_pApp->SelectScreen(Load());
    // The failed load left no game. A new one is set up and marked as loaded so that there is
    // something to save.
    Game()->InitGame();
    Game()->m_bGameLoaded = TRUE;
    SaveAs("000000005-Map");
    Game()->DestroyGame();
    // Makes sure the save does contain this file, so that the next line damages a part of the save
    // and does not just add a stray file.
    ASSERT_TRUE(std::filesystem::exists(PathOf("save/000000005-Map/WORLDMAP.WMP")));
    WriteFile("save/000000005-Map/WORLDMAP.WMP", "WMAPV1.0 and nothing after");
    Load()->StartLoad(CScreenLoad::MODE_GAME);
    // Looked up by name, because the damaged "Road" save is still in the folder and in the list.
    const int nMap = LoadEntryOf("000000005-Map");
    ASSERT_GE(nMap, 0);
    Load()->LoadGame(nMap);
    EXPECT_EQ(Game()->m_nCharacters, 0);
    EXPECT_EQ(m_pApp->GetActiveScreen(), m_pApp->GetScreen(KESTRA_SCREEN_CONNECTION));
    EXPECT_EQ(std::string(static_cast<LPCSTR>(FetchString(pConnection->m_strErrorText))),
              "The saved game \"Map\" could not be loaded.");

    // A save pack that does not unpack abandons the load the same way.
    m_pApp->SelectScreen(Load());
    Game()->InitGame();
    Game()->m_bGameLoaded = TRUE;
    SaveAs("000000004-Pack");
    Game()->DestroyGame();
    // The same precaution as for the world map: the pack has to be there before it is spoiled.
    ASSERT_TRUE(std::filesystem::exists(PathOf("save/000000004-Pack/QUORVEL.SAV")));
    WriteFile("save/000000004-Pack/QUORVEL.SAV", "no pack at all");
    Load()->StartLoad(CScreenLoad::MODE_GAME);
    const int nPack = LoadEntryOf("000000004-Pack");
    ASSERT_GE(nPack, 0);
    Load()->LoadGame(nPack);
    EXPECT_EQ(Load()->m_bLoadInProgress, 0);
    EXPECT_EQ(Game()->m_nCharacters, 0);
    EXPECT_EQ(m_pApp->GetActiveScreen(), m_pApp->GetScreen(KESTRA_SCREEN_CONNECTION));

    // A folder gone since the list was made is not loaded; nothing changes.
    m_pApp->SelectScreen(Load());
    // The list is made first and the folder removed after it. Entry 0, the lowest number, is then
    // the save that has just gone.
    Load()->StartLoad(CScreenLoad::MODE_GAME);
    std::filesystem::remove_all(PathOf("save/000000003-Road"));
    Load()->LoadGame(0);
    // Unlike a damaged save, a missing one leaves the player on the load screen, where another can
    // be chosen.
    EXPECT_EQ(m_pApp->GetActiveScreen(), Load());
}

}  // namespace

namespace {

// The start screen's two load buttons open the load screen in its own mode
// (a load goes into the world, a cancel back to the start screen's page);
// the second also shows the notice. Both only logged that there was none.
TEST_F(LoadSaveScreensTest, TheStartScreensLoadButtonsOpenTheLoadScreen) {
    SaveAs("000000003-Road");
    Game()->DestroyGame();
    CScreenStart* pStart = static_cast<CScreenStart*>(m_pApp->GetScreen(KESTRA_SCREEN_START));
    // The load screen's panels have to exist before a start screen button opens it, as the second
    // button brings up a pop-up.
    Load()->OnThreadsStarted();
    for (DWORD nButton : {1u, 2u}) {
        SCOPED_TRACE(nButton);
        m_pApp->SelectScreen(pStart);
        // Set by hand so that the cancel below has a page to come back to.
        pStart->m_nMenuPage = 1;
        pStart->OnMenuButtonClick(nButton);
        ASSERT_EQ(m_pApp->GetActiveScreen(), Load());
        EXPECT_EQ(Load()->m_nLoadMode, CScreenLoad::MODE_START);
        // GetTopPopup gives -1 when no pop-up is open.
        EXPECT_EQ(Load()->GetTopPopup(), nButton == 2 ? CSCREENLOAD_PANEL_NOTICE : -1);
        // The request for the notice is used up by opening the screen; left set, it would show the
        // notice again the next time.
        EXPECT_EQ(Game()->m_bShowLoadNotice, 0);
        if (Load()->GetTopPopup() != -1) Load()->ClosePopup();
        // Only the first pass cancels. The second leaves the load screen open, and the load after
        // the loop starts from there.
        if (nButton == 1) {
            Load()->OnCancelButtonClick();
            EXPECT_EQ(m_pApp->GetActiveScreen(), pStart);
            EXPECT_EQ(pStart->m_nMenuPage, 1);
        }
    }
    ASSERT_EQ(Load()->m_nNumGameSlots, 1);
    Load()->LoadGame(0);
    EXPECT_EQ(Game()->m_nCharacters, 1);
    EXPECT_EQ(m_pApp->GetActiveScreen(), static_cast<CScreenWorld*>(m_pApp->GetScreenWorld()));
}

// Each visible slot shows its name and its chapter and time; slots past the
// list show nothing. The notice waits for the button that asks for it.
TEST_F(LoadSaveScreensTest, EachSlotShowsItsNameAndTimeAndTheNoticeWaitsForItsButton) {
    SaveAs("000000003-Road");
    SaveAs("000000004-Harbour Gate");
    Game()->DestroyGame();
    Load()->OnThreadsStarted();
    CUIPanel* pNotice = Load()->m_cUIManager.GetPanel(CSCREENLOAD_PANEL_NOTICE);
    ASSERT_NE(pNotice, nullptr);
    // The layout must not leave the notice visible by itself; it is checked again once the screen
    // is shown without a request for it.
    EXPECT_FALSE(pNotice->m_bActive);
    Load()->StartLoad(CScreenLoad::MODE_START);
    m_pApp->SelectScreen(Load());
    EXPECT_FALSE(pNotice->m_bActive);
    CUIPanel* pMain = Load()->m_cUIManager.GetPanel(CSCREENLOAD_PANEL_MAIN);
    ASSERT_NE(pMain, nullptr);
    // Reads a row's label: names start at 0x10000008 and times at 0x10000010, one control for each
    // row. A missing label gives "(no label)", so it cannot pass for the empty text expected of
    // unused rows.
    auto Text = [pMain](DWORD nLabel) {
        auto* pLabel = dynamic_cast<CUIControlLabel*>(pMain->GetControl(nLabel));
        return pLabel != nullptr ? std::string(static_cast<LPCSTR>(pLabel->m_sText)) : std::string("(no label)");
    };
    EXPECT_EQ(Text(0x10000008), "Road");
    EXPECT_EQ(Text(0x10000009), "Harbour Gate");
    // The clock's minute token counts fifths of an hour: the line names the
    // hour alone rather than a time such as "2:0".
    const std::string sFirst = Text(0x10000010);
    // The test has to stop here if "Day " is missing, because substr throws when it is given npos.
    ASSERT_NE(sFirst.find("Day "), std::string::npos) << sFirst;
    // Only the part from "Day " on is compared; the chapter in front of it is left out of the
    // check.
    EXPECT_EQ(sFirst.substr(sFirst.find("Day ")), "Day 0, hour 2") << sFirst;
    EXPECT_NE(Text(0x10000011).find("Day "), std::string::npos) << Text(0x10000011);
    // Two saves fill rows 0 and 1, so rows 2 and 3 have to be blank.
    for (DWORD n : {2u, 3u}) {
        EXPECT_EQ(Text(0x10000008 + n), "") << n;
        EXPECT_EQ(Text(0x10000010 + n), "") << n;
    }
}

// The save screen names its empty slot.
TEST_F(LoadSaveScreensTest, TheSaveScreensEmptySlotSaysSo) {
    SaveAs("000000003-Road");
    OpenSaveScreen(0);
    CUIPanel* pMain = Save()->m_cUIManager.GetPanel(CSCREENSAVE_PANEL_MAIN);
    ASSERT_NE(pMain, nullptr);
    // Turns the list index into a visible row. With one save the empty slot is entry 1 and the top
    // is 0, so its name label is 0x10000008 + 1.
    const int nEmpty = EntryOf("") - Save()->m_nTopGameSlot;
    ASSERT_GE(nEmpty, 0);
    ASSERT_LT(nEmpty, 4);
    auto* pName = dynamic_cast<CUIControlLabel*>(pMain->GetControl(0x10000008 + static_cast<DWORD>(nEmpty)));
    ASSERT_NE(pName, nullptr);
    EXPECT_STREQ(static_cast<LPCSTR>(pName->m_sText), "Empty slot");
}

TEST_F(LoadSaveScreensTest, TheNamePopupTakesTypingAndSavesIntoANewSlot) {
    SaveAs("000000000-Auto-Save");
    SaveAs("000000001-Quick-Save");
    OpenSaveScreen(CScreenSave::MODE_SAVE);
    ASSERT_EQ(Save()->m_nNumGameSlots, 3);
    // The empty slot is the last one shown.
    Save()->OnSaveButtonClick(2);
    ASSERT_EQ(Save()->GetTopPopup(), CSCREENSAVE_PANEL_NAME);
    ASSERT_NE(NameField(), nullptr);
    // Its picture reaches down to its Save and Cancel buttons: a shorter
    // one left them hanging below the pop-up's frame.
    CUIPanel* pPopup = Save()->m_cUIManager.GetPanel(CSCREENSAVE_PANEL_NAME);
    // The picture has to match the panel in both directions, not merely cover it.
    SIZE szPicture = {0, 0};
    ASSERT_TRUE(pPopup->m_cBackground.GetSize(&szPicture, FALSE));
    EXPECT_EQ(szPicture.cx, pPopup->m_nWidth);
    EXPECT_EQ(szPicture.cy, pPopup->m_nHeight);
    EXPECT_STREQ(NameField()->GetText(), "");
    EXPECT_FALSE(NameSaveButton()->m_bEnabled) << "no name yet";
    // Two blanks in a single update; both have to reach the field, since two Backspaces take them
    // out again below.
    Press({VK_SPACE, VK_SPACE});
    EXPECT_FALSE(NameSaveButton()->m_bEnabled) << "blanks are no name";
    Press({VK_RETURN});
    EXPECT_EQ(Save()->GetTopPopup(), CSCREENSAVE_PANEL_NAME) << "Enter does nothing without a name";
    // Without this the name would begin with two blanks, and the folder would not be
    // 000000003-Road.
    Press({VK_BACK, VK_BACK});
    Type("Road");
    EXPECT_STREQ(NameField()->GetText(), "Road");
    EXPECT_TRUE(NameSaveButton()->m_bEnabled);
    // With a name in the field, Enter does the same as the Save button.
    Press({VK_RETURN});
    EXPECT_TRUE(Saved("000000003-Road"));
    EXPECT_EQ(m_pApp->GetActiveScreen(), static_cast<CScreenWorld*>(m_pApp->GetScreenWorld()));
    EXPECT_TRUE(Save()->m_lOpenPopups.IsEmpty());
}

// Windows reserves "con" and "prn" as device names in any mix of case, and does not allow '?' in a
// file name. The two kinds of refusal have different texts.
TEST_F(LoadSaveScreensTest, RefusedNamesShowWhyAndBringTheNameBack) {
    struct {
        const char* szName;
        LONG nRefusal;
    } aCases[] = {{"Con", 17132}, {"prn", 17132}, {"Why?", 17133}};
    for (const auto& c : aCases) {
        OpenSaveScreen(CScreenSave::MODE_SAVE);
        // Nothing has been saved, so row 0 is the empty slot in each pass.
        Save()->OnSaveButtonClick(0);
        Type(c.szName);
        Press({VK_RETURN});
        EXPECT_EQ(Save()->GetTopPopup(), CSCREENSAVE_PANEL_ERROR) << c.szName;
        EXPECT_EQ(Save()->m_strErrorText, c.nRefusal) << c.szName;
        // The error's button leads back to the name pop-up with the refused text still in it, for
        // the player to correct.
        Save()->OnErrorButtonClick(0);
        EXPECT_EQ(Save()->GetTopPopup(), CSCREENSAVE_PANEL_NAME) << c.szName;
        EXPECT_STREQ(NameField()->GetText(), c.szName);
        // The field takes typing again.
        Type("x");
        // One character more than the refused name, for example 4 for "Con": the field has the
        // keyboard again and has kept its text.
        EXPECT_EQ(NameField()->GetText().GetLength(), static_cast<int>(strlen(c.szName)) + 1) << c.szName;
        Press({VK_ESCAPE});
        EXPECT_TRUE(Save()->m_lOpenPopups.IsEmpty()) << c.szName;
        EXPECT_EQ(m_pApp->GetActiveScreen(), Save()) << "Escape closed only the pop-up";
    }
    // The one entry is the empty slot.
    EXPECT_EQ(Save()->m_nNumGameSlots, 1) << "nothing was saved";
}

TEST_F(LoadSaveScreensTest, CancellingTheNamePopupShowsTheSlotsOwnValuesAgain) {
    SaveAs("000000004-Harbour");
    // The save carries the time 9000 while the game moves on to 12000, so the slot shows plainly
    // which of the two it is displaying.
    const DWORD nSavedAt = Game()->m_worldTime.m_gameTime;
    Game()->m_worldTime.m_gameTime = nSavedAt + 3000;
    OpenSaveScreen(CScreenSave::MODE_SAVE);
    Save()->OnSaveButtonClick(0);
    EXPECT_EQ(Save()->GetGameSlot(0)->m_nGameTime, nSavedAt + 3000) << "the running game shows";
    EXPECT_STREQ(NameField()->GetText(), "Harbour");
    Save()->OnCancelPopup();
    // Opening the pop-up had put the running game's values into the slot; cancelling must bring
    // back those of the save on disk.
    EXPECT_EQ(Save()->GetGameSlot(0)->m_nGameTime, nSavedAt);
    EXPECT_TRUE(Save()->m_lOpenPopups.IsEmpty());
}

TEST_F(LoadSaveScreensTest, DeletingAskedFirstAndAFailedDeleteIsSaid) {
    SaveAs("000000004-Harbour");
    SaveAs("000000005-Dock");
    OpenSaveScreen(CScreenSave::MODE_SAVE);
    ASSERT_EQ(Save()->m_nNumGameSlots, 3);
    // Row 2 is the empty slot, which has no folder to delete.
    Save()->OnDeleteButtonClick(2);
    EXPECT_TRUE(Save()->m_lOpenPopups.IsEmpty()) << "the empty slot cannot be deleted";
    Save()->OnDeleteButtonClick(0);
    ASSERT_EQ(Save()->GetTopPopup(), CSCREENSAVE_PANEL_DELETE);
    // Button 1 of the question is Cancel and button 0 confirms; OnDonePopup below confirms as
    // well.
    Save()->OnErrorButtonClick(1);
    EXPECT_TRUE(Saved("000000004-Harbour")) << "cancelled";
    Save()->OnDeleteButtonClick(0);
    Save()->OnDonePopup();
    EXPECT_FALSE(Exists("save/000000004-Harbour"));
    // Dock and the empty slot remain, and Dock has moved up to entry 0, which the next delete
    // uses.
    EXPECT_EQ(Save()->m_nNumGameSlots, 2);
    EXPECT_TRUE(Save()->m_lOpenPopups.IsEmpty());
    // Gone behind the screen's back: the delete fails, and says so.
    Save()->OnDeleteButtonClick(0);
    // The folder goes after the question is asked and before it is answered, so the failure comes
    // from the delete itself.
    std::filesystem::remove_all(PathOf("save/000000005-Dock"));
    Save()->OnErrorButtonClick(0);
    EXPECT_EQ(Save()->GetTopPopup(), CSCREENSAVE_PANEL_ERROR);
    EXPECT_EQ(Save()->m_strErrorText, 26901);

    // The load screen's delete asks and reports a failure the same way.
    SaveAs("000000006-Lane");
    Load()->OnThreadsStarted();
    ASSERT_TRUE(Load()->m_cUIManager.m_bLoaded);
    Load()->StartLoad(CScreenLoad::MODE_GAME);
    m_pApp->SelectScreen(Load());
    // The load screen's list has no empty slot, so the one save is the whole list.
    ASSERT_EQ(Load()->m_nNumGameSlots, 1);
    ASSERT_STREQ(Load()->GetGameSlot(0)->m_sFileName, "000000006-Lane");
    Load()->OnDeleteButtonClick(0);
    // This screen asks its question in the error panel, the same panel that reports a failure. The
    // number of buttons tells them apart: two for the question, one for the report.
    ASSERT_EQ(Load()->GetTopPopup(), CSCREENLOAD_PANEL_ERROR);
    EXPECT_EQ(Load()->m_nNumErrorButtons, 2);
    std::filesystem::remove_all(PathOf("save/000000006-Lane"));
    Load()->OnErrorButtonClick(0);
    EXPECT_EQ(Load()->GetTopPopup(), CSCREENLOAD_PANEL_ERROR);
    EXPECT_EQ(Load()->m_strErrorText, CScreenLoad::STRREF_DELETE_FAILED);
    EXPECT_EQ(Load()->m_nNumErrorButtons, 1);
    Load()->OnErrorButtonClick(0);
    EXPECT_EQ(Load()->GetTopPopup(), -1) << "its Done closes the notice";
}

}  // namespace

namespace {

// The first number stands before the point, the second and third are joined after it, and the
// fourth is dropped: "2, 0, 11, 4" gives v2.011. Missing numbers count as 0, so an empty version
// gives v0.00, and the brackets stay even with no stamp.
TEST(OptionsScreenVersion, ReadsThreeNumbersAndTheStamp) {
    struct {
        const char* szVersion;
        const char* szStamp;
        const char* szShown;
    } aCases[] = {
        {"1, 2, 3, 0", "031509", "v1.23 (031509)"},
        {"1, 2, 3, 0", "", "v1.23 ()"},
        {"2, 0, 11, 4", "X", "v2.011 (X)"},
        {"", "", "v0.00 ()"},
    };
    for (const auto& c : aCases) {
        EXPECT_STREQ(CScreenOptions::FormatVersion(c.szVersion, c.szStamp), c.szShown) << c.szVersion;
    }
}

// Adds the options screen, loaded and active, to the running game. The save and load helpers
// remain usable, but the layouts of those two screens are not loaded here; a test that needs them
// calls their OnThreadsStarted.
class OptionsScreenTest : public LoadSaveScreensTest {
protected:
    void SetUp() override {
        LoadSaveScreensTest::SetUp();
        Options()->OnGameStarted();
        ASSERT_TRUE(Options()->m_cUIManager.m_bLoaded);
        m_pApp->SelectScreen(Options());
    }
    // The options screen reads its keys from m_aKeyFlags, so Press, which fills the save screen's
    // array, does not reach it.
    void PressOptions(BYTE nKey) {
        Options()->m_aKeyFlags[0] = nKey;
        Options()->OnKeyDown(1);
    }
    // The tests use 5 for Load, 6 for Save, 9 for the game play settings and 10 for Quit.
    CUIControlButton* MainButton(DWORD nId) {
        return dynamic_cast<CUIControlButton*>(Options()->m_cUIManager.GetPanel(CSCREENOPTIONS_PANEL_MAIN)->GetControl(nId));
    }
};

TEST_F(OptionsScreenTest, QuitAsksByWhetherTheGameChangedSinceItWasSaved) {
    SaveAs("000000003-Road");
    // No game time has passed since the save, so the question has two buttons and no offer to
    // save.
    Options()->OnMenuButtonClick(10);
    EXPECT_EQ(Options()->GetTopPopupId(), CSCREENOPTIONS_PANEL_MESSAGE2);
    EXPECT_EQ(Options()->m_nErrorState, CScreenOptions::STATE_QUIT_UNCHANGED);
    EXPECT_EQ(Options()->m_nNumErrorButtons, 2);
    PressOptions(VK_ESCAPE);
    EXPECT_EQ(Options()->GetTopPopupId(), -1) << "Escape closes without quitting";
    EXPECT_EQ(m_pApp->GetActiveScreen(), Options());

    // Moving the clock on is enough for the game to count as changed.
    Game()->m_worldTime.m_gameTime += 100;
    Options()->OnMenuButtonClick(10);
    EXPECT_EQ(Options()->GetTopPopupId(), CSCREENOPTIONS_PANEL_MESSAGE3);
    EXPECT_EQ(Options()->m_nErrorState, CScreenOptions::STATE_QUIT_SAVE);
    EXPECT_EQ(Options()->m_nNumErrorButtons, 3);
    // In the question of two buttons Enter confirms; with three there is no answer it could stand
    // for, so the pop-up has to stay.
    PressOptions(VK_RETURN);
    EXPECT_EQ(Options()->GetTopPopupId(), CSCREENOPTIONS_PANEL_MESSAGE3) << "Enter picks none of three";
    // Button 1 is the answer that ends the game and goes to the connection screen.
    Options()->OnErrorButtonClick(1);
    EXPECT_EQ(m_pApp->GetActiveScreen(), m_pApp->GetScreen(KESTRA_SCREEN_CONNECTION));
    EXPECT_EQ(Game()->m_nCharacters, 0) << "the game has ended";
}

// In an open session only the host may load or save; a client has the session open without hosting
// it.
TEST_F(OptionsScreenTest, AClientFindsLoadAndSaveOff) {
    struct {
        BOOL bSession;
        BOOL bHost;
        BOOL bEnabled;
    } aCases[] = {{TRUE, FALSE, FALSE}, {TRUE, TRUE, TRUE}};
    for (const auto& c : aCases) {
        m_pApp->cNetwork.m_bSessionOpen = c.bSession;
        m_pApp->cNetwork.m_bSessionHosting = c.bHost;
        // The buttons do not follow the session flags by themselves here; the panel has to be
        // updated after each change.
        Options()->UpdateMainPanel();
        EXPECT_EQ(MainButton(5)->m_bEnabled, c.bEnabled) << c.bHost;
        EXPECT_EQ(MainButton(6)->m_bEnabled, c.bEnabled) << c.bHost;
        EXPECT_TRUE(MainButton(10)->m_bEnabled) << "Quit stays";
    }
    // The session flags are cleared again, so that the fixture is taken down as a game without a
    // session.
    m_pApp->cNetwork.m_bSessionOpen = FALSE;
    m_pApp->cNetwork.m_bSessionHosting = FALSE;
}

// The player's road: save from the options screen into a new slot, quit to
// the menu, load the save and play on.
TEST_F(OptionsScreenTest, SaveQuitAndLoadAgain) {
    // The options screen switches to the save screen by itself, so the save screen's layout has to
    // be loaded beforehand.
    Save()->OnThreadsStarted();
    Options()->OnMenuButtonClick(6);
    ASSERT_EQ(m_pApp->GetActiveScreen(), Save());
    EXPECT_EQ(Save()->m_nSaveMode, CScreenSave::MODE_SAVE);
    // The row of the last entry, which is the empty slot. With no saves it is 1 - 1 - 0 = 0.
    Save()->OnSaveButtonClick(Save()->m_nNumGameSlots - 1 - Save()->m_nTopGameSlot);
    Type("Road");
    Press({VK_RETURN});
    ASSERT_TRUE(Saved("000000003-Road"));
    ASSERT_EQ(m_pApp->GetActiveScreen(), static_cast<CScreenWorld*>(m_pApp->GetScreenWorld()));

    m_pApp->SelectScreen(Options());
    Options()->OnMenuButtonClick(10);
    ASSERT_EQ(Options()->m_nErrorState, CScreenOptions::STATE_QUIT_UNCHANGED) << "just saved";
    PressOptions(VK_RETURN);
    ASSERT_EQ(m_pApp->GetActiveScreen(), m_pApp->GetScreen(KESTRA_SCREEN_CONNECTION));
    ASSERT_EQ(Game()->m_nCharacters, 0);

    // Loading from a game that runs again: the load question first.
    Game()->InitGame();
    m_pApp->SelectScreen(Options());
    Options()->OnMenuButtonClick(5);
    ASSERT_EQ(Options()->m_nErrorState, CScreenOptions::STATE_LOAD);
    Options()->OnErrorButtonClick(0);
    ASSERT_EQ(m_pApp->GetActiveScreen(), Load());
    EXPECT_EQ(Load()->m_nLoadMode, CScreenLoad::MODE_GAME);
    ASSERT_EQ(Load()->m_nNumGameSlots, 1);
    Load()->LoadGame(0);
    EXPECT_EQ(m_pApp->GetActiveScreen(), static_cast<CScreenWorld*>(m_pApp->GetScreenWorld()));
    // The character is back from the save: the game had none after quitting.
    EXPECT_EQ(Game()->m_nCharacters, 1);
    EXPECT_STREQ(Game()->m_sSaveGame, "000000003-Road");

    // Quitting right after the load loses nothing: the question of two buttons.
    m_pApp->SelectScreen(Options());
    Options()->OnMenuButtonClick(10);
    EXPECT_EQ(Options()->GetTopPopupId(), CSCREENOPTIONS_PANEL_MESSAGE2);
    EXPECT_EQ(Options()->m_nErrorState, CScreenOptions::STATE_QUIT_UNCHANGED);
    EXPECT_EQ(Options()->m_nNumErrorButtons, 2);
}

// Load from a single-player game's options, then Cancel (its button or
// Escape), with no saved game listed and with one: the player is back in
// the same game. A load chosen afterwards still replaces it.
TEST_F(OptionsScreenTest, CancellingTheLoadScreenReturnsToTheRunningGame) {
    Load()->OnThreadsStarted();
    ASSERT_TRUE(Load()->m_cUIManager.m_bLoaded);
    CUIPanel* pQuestion = Options()->m_cUIManager.GetPanel(CSCREENOPTIONS_PANEL_MESSAGE2);
    ASSERT_NE(pQuestion, nullptr);
    auto* pLoadAnswer = dynamic_cast<CUIControlButton*>(pQuestion->GetControl(0));
    ASSERT_NE(pLoadAnswer, nullptr);
    auto* pCancel = dynamic_cast<CUIControlButton*>(Load()->m_cUIManager.GetPanel(CSCREENLOAD_PANEL_MAIN)->GetControl(34));
    ASSERT_NE(pCancel, nullptr);
    // The member's object index is kept, because a count of one character would look the same
    // after a reload.
    const LONG nMember = Game()->GetCharacterSlot(0);
    ASSERT_NE(nMember, CGameObjectArray::INVALID_INDEX);
    const DWORD nTime = Game()->m_worldTime.m_gameTime;
    struct {
        const char* szCase;
        bool bSaved;
        bool bEscape;
    } aCases[] = {{"no saved game, Cancel button", false, false}, {"one saved game, Escape", true, true}};
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.szCase);
        // The save is made at nTime and the clock then moves on by 100, so the time shows later
        // whether the running game was kept or the save was loaded.
        if (c.bSaved) {
            SaveAs("000000003-Road");
            Game()->m_worldTime.m_gameTime = nTime + 100;
        }
        m_pApp->SelectScreen(Options());
        // The click goes through the button control and not straight to the screen's handler, so
        // the link between the two is tested as well.
        MainButton(5)->OnLButtonClick(0, 0);
        ASSERT_EQ(Options()->m_nErrorState, CScreenOptions::STATE_LOAD);
        pLoadAnswer->OnLButtonClick(0, 0);
        ASSERT_EQ(m_pApp->GetActiveScreen(), Load());
        EXPECT_EQ(Load()->m_nLoadMode, CScreenLoad::MODE_GAME);
        EXPECT_EQ(Load()->m_nNumGameSlots, c.bSaved ? 1 : 0);
        if (c.bEscape) {
            Load()->m_aPressedKeys[0] = VK_ESCAPE;
            Load()->OnKeyDown(1);
        } else {
            pCancel->OnLButtonClick(0, 0);
        }
        EXPECT_EQ(m_pApp->GetActiveScreen(), static_cast<CScreenWorld*>(m_pApp->GetScreenWorld()));
        EXPECT_EQ(Game()->m_nCharacters, 1);
        EXPECT_EQ(Game()->GetCharacterSlot(0), nMember) << "the same member, not a reloaded one";
        EXPECT_NE(Game()->GetVisibleArea(), nullptr);
    }
    // A cancel that had loaded the save would have set the clock back to nTime.
    EXPECT_EQ(Game()->m_worldTime.m_gameTime, nTime + 100) << "nothing was loaded";

    m_pApp->SelectScreen(Options());
    MainButton(5)->OnLButtonClick(0, 0);
    pLoadAnswer->OnLButtonClick(0, 0);
    ASSERT_EQ(m_pApp->GetActiveScreen(), Load());
    ASSERT_EQ(Load()->m_nNumGameSlots, 1);
    Load()->LoadGame(0);
    EXPECT_EQ(m_pApp->GetActiveScreen(), static_cast<CScreenWorld*>(m_pApp->GetScreenWorld()));
    EXPECT_EQ(Game()->m_nCharacters, 1);
    // The clock goes back by the 100 added after the save, which shows that this time the save did
    // replace the game.
    EXPECT_EQ(Game()->m_worldTime.m_gameTime, nTime) << "the saved game's time";
    EXPECT_STREQ(Game()->m_sSaveGame, "000000003-Road");
}

}  // namespace

namespace {

TEST(OptionsScreenSliders, PositionsMapOntoTheSettingsRanges) {
    // The mouse scroll speed's nine positions.
    const LONG aSpeeds[] = {6, 11, 17, 22, 28, 33, 39, 44, 50};
    // The values fit 6 + position * 44 / 8, rounded down: position 1 gives 6 + 5 = 11, position 8
    // gives 50. Going back has to undo that rounding, since 11 lies slightly below the exact step
    // and would otherwise fall to position 0.
    for (SHORT p = 0; p < 9; p++) {
        EXPECT_EQ(CScreenOptions::SliderValue(p, 9, 44, 6), aSpeeds[p]) << p;
        EXPECT_EQ(CScreenOptions::SliderPosition(aSpeeds[p], 9, 44, 6), p) << p;
    }
    // Values between two positions go to the higher one: 28 is exactly position 4, 29 already
    // shows as 5. Values outside 6 to 50 stop at the ends, 0 and 8.
    struct {
        LONG nValue;
        SHORT nShown;
    } aShown[] = {{5, 0}, {7, 1}, {28, 4}, {29, 5}, {50, 8}, {51, 8}, {1000, 8}};
    for (const auto& c : aShown) EXPECT_EQ(CScreenOptions::SliderPosition(c.nValue, 9, 44, 6), c.nShown) << c.nValue;
}

TEST_F(OptionsScreenTest, TheGamePlaySlidersWriteTheirSettingsAndCancelRollsBack) {
    Game()->m_cOptions.m_nMouseScrollSpeed = 28;
    Game()->m_cOptions.m_nTooltips = 50;
    Options()->OnMenuButtonClick(9);
    ASSERT_EQ(Options()->GetTopPopupId(), CSCREENOPTIONS_PANEL_GAMEPLAY);
    CUIPanel* pPanel = Options()->m_cUIManager.GetPanel(CSCREENOPTIONS_PANEL_GAMEPLAY);
    auto* pSpeed = dynamic_cast<CUIControlSlider*>(pPanel->GetControl(2));
    auto* pTips = dynamic_cast<CUIControlSlider*>(pPanel->GetControl(1));
    ASSERT_NE(pSpeed, nullptr);
    ASSERT_NE(pTips, nullptr);
    // 28 is the middle of the nine positions.
    EXPECT_EQ(pSpeed->GetPosition(), 4);
    // The arguments are the panel, the slider, its new position and the number of positions, so 8
    // of 9 is the far end.
    Options()->OnSliderChanged(CSCREENOPTIONS_PANEL_GAMEPLAY, 2, 8, 9);
    Options()->OnSliderChanged(CSCREENOPTIONS_PANEL_GAMEPLAY, 1, 8, 9);
    EXPECT_EQ(Game()->m_cOptions.m_nMouseScrollSpeed, 50);
    EXPECT_EQ(Game()->m_cOptions.m_nTooltips, INT_MAX) << "the far end: no tooltips";
    EXPECT_EQ(pTips->GetPosition(), 8);
    // The sliders write to the settings at once, so Cancel has to restore them from the backup
    // taken when the panel opened.
    PressOptions(VK_ESCAPE);
    EXPECT_EQ(Options()->GetTopPopupId(), -1);
    EXPECT_EQ(Game()->m_cOptions.m_nMouseScrollSpeed, 28) << "Cancel rolls back";
    EXPECT_EQ(Game()->m_cOptions.m_nTooltips, 50);
    // The backup must be gone after use; one left behind would be there when the panel is next
    // cancelled.
    EXPECT_TRUE(Options()->m_lOptionsBackups.IsEmpty());

    Options()->OnMenuButtonClick(9);
    Options()->OnSliderChanged(CSCREENOPTIONS_PANEL_GAMEPLAY, 2, 1, 9);
    PressOptions(VK_RETURN);
    EXPECT_EQ(Options()->GetTopPopupId(), -1);
    EXPECT_EQ(Game()->m_cOptions.m_nMouseScrollSpeed, 11) << "Done keeps";
    // Done drops the backup without applying it.
    EXPECT_TRUE(Options()->m_lOptionsBackups.IsEmpty());
}

}  // namespace

namespace {

// The notice pop-up says where saved games are kept: its text reaches the
// text area the layout gives it.
TEST_F(LoadSaveScreensTest, TheLoadNoticeShowsItsText) {
    Game()->DestroyGame();
    Load()->OnThreadsStarted();
    Load()->StartLoad(CScreenLoad::MODE_START);
    // Has to be set before the screen is selected, since that is when the request is read.
    Game()->m_bShowLoadNotice = 1;
    m_pApp->SelectScreen(Load());
    ASSERT_EQ(Load()->GetTopPopup(), CSCREENLOAD_PANEL_NOTICE);
    CUIPanel* pNotice = Load()->m_cUIManager.GetPanel(CSCREENLOAD_PANEL_NOTICE);
    auto* pText = dynamic_cast<CUIControlTextDisplay*>(pNotice->GetControl(1));
    ASSERT_NE(pText, nullptr);
    // The display holds the text as separate lines, so they are joined before the search; a phrase
    // broken across two lines would be missed in either one alone.
    CString sAll;
    for (LONG i = 0; i < pText->GetLineCount(); i++) {
        CString sLine;
        pText->GetLineText(i, sLine);
        sAll += sLine;
    }
    EXPECT_NE(std::string(static_cast<LPCSTR>(sAll)).find("save folder"), std::string::npos) << sAll;
    auto* pButton = dynamic_cast<CUIControlButton*>(pNotice->GetControl(10));
    ASSERT_NE(pButton, nullptr);
    EXPECT_STREQ(static_cast<LPCSTR>(pButton->m_sText), "Done");
    Load()->ClosePopups();
}

// Six saved games: the list opens on its last page with the knob at the
// bottom; steps, pages and a drag move the list and the knob with it, and
// the bar takes the mouse wheel.
TEST_F(LoadSaveScreensTest, TheSlotListsScrollBarFollowsTheList) {
    SaveAs("000000003-Road");
    // Numbers 4 to 8 make five copies, six saves with the original. The format gives nine digits
    // only while n has a single digit.
    for (int n = 4; n <= 8; n++) {
        char szName[32];
        snprintf(szName, sizeof szName, "save/00000000%d-Road", n);
        std::filesystem::copy(PathOf("save/000000003-Road"), PathOf(szName),
                              std::filesystem::copy_options::recursive);
    }
    Game()->DestroyGame();
    Load()->OnThreadsStarted();
    Load()->StartLoad(CScreenLoad::MODE_START);
    m_pApp->SelectScreen(Load());
    ASSERT_EQ(Load()->m_nNumGameSlots, 6);
    auto* pBar = dynamic_cast<CUIControlScrollBar*>(
        Load()->m_cUIManager.GetPanel(CSCREENLOAD_PANEL_MAIN)->GetControl(25));
    ASSERT_NE(pBar, nullptr);
    // The checks below halve the range, which says nothing if the knob can hardly move.
    ASSERT_GT(pBar->m_nKnobRange, 1);
    EXPECT_EQ(Load()->m_pWheelScrollBar, pBar);
    // Six entries in four rows: the last page starts at 6 - 4 = 2.
    EXPECT_EQ(Load()->m_nTopGameSlot, 2);
    EXPECT_EQ(pBar->m_nKnobOffset, pBar->m_nKnobRange) << "the last page shows";

    pBar->OnScrollDown();
    EXPECT_EQ(Load()->m_nTopGameSlot, 2) << "no page past the last";
    pBar->OnScrollUp();
    EXPECT_EQ(Load()->m_nTopGameSlot, 1);
    // Top entry 1 of at most 2 puts the knob halfway.
    EXPECT_EQ(pBar->m_nKnobOffset, pBar->m_nKnobRange / 2);
    // Only one entry is left above, so the page stops at 0.
    pBar->OnPageUp(0);
    EXPECT_EQ(Load()->m_nTopGameSlot, 0);
    EXPECT_EQ(pBar->m_nKnobOffset, 0);
    pBar->ScrollDown(1);
    EXPECT_EQ(Load()->m_nTopGameSlot, 1) << "the wheel by its lines";
    pBar->OnPageDown(0);
    EXPECT_EQ(Load()->m_nTopGameSlot, 2);
    // Just short of halfway. With a travel of 100 the knob is at 49, and 2 * 49 / 100 is 0 in
    // whole numbers, so the list has to show its first page.
    pBar->m_nKnobOffset = static_cast<SHORT>(pBar->m_nKnobRange / 2 - 1);
    pBar->OnKnobMoved();
    EXPECT_EQ(Load()->m_nTopGameSlot, 0) << "2 x (half the travel less 1) / travel";
    // At the full travel the same sum gives exactly 2, the last page.
    pBar->m_nKnobOffset = pBar->m_nKnobRange;
    pBar->OnKnobMoved();
    EXPECT_EQ(Load()->m_nTopGameSlot, 2);

    // The save screen's list holds the empty slot as well.
    Save()->OnThreadsStarted();
    Save()->StartSave(CScreenSave::MODE_SAVE);
    m_pApp->SelectScreen(Save());
    auto* pSaveBar = dynamic_cast<CUIControlScrollBar*>(
        Save()->m_cUIManager.GetPanel(CSCREENSAVE_PANEL_MAIN)->GetControl(25));
    ASSERT_NE(pSaveBar, nullptr);
    // Six saves and the empty slot are seven entries, so the last page starts at 7 - 4 = 3.
    EXPECT_EQ(Save()->m_nTopGameSlot, 3);
    EXPECT_EQ(pSaveBar->m_nKnobOffset, pSaveBar->m_nKnobRange);
    pSaveBar->OnPageUp(2);
    // The page moved the list by two entries, 3 - 2 = 1; a step of all four rows would have
    // stopped at 0.
    EXPECT_EQ(Save()->m_nTopGameSlot, 1);
}

}  // namespace
