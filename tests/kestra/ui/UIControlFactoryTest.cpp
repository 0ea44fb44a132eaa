// The control factory's session tables: the class of a control by layout
// name, panel id and control id alone, labels from 0x0FFFFFFF on in any
// layout, and what a layout, panel or control the tables do not list gets.
#include <memory>
#include <typeinfo>
#include <vector>

#include "UIFactoryFixture.h"
#include "screens/controls/ConnectionControls.h"
#include "screens/controls/PartyControls.h"
#include "screens/controls/SessionControls.h"
#include "screens/controls/StartControls.h"
#include "ui/UIControlLabel.h"

namespace {

using UIControlFactoryTest = UIFactoryTest;

// Each row is one question, put by ExpectClass through Make. Make names the screen's manager after
// the row's layout and adds the panel when GetPanel finds none. It does not remove the panel
// again, so later rows with the same panel id use it even under another layout name; they can,
// because the answer hangs on the name and the two ids.
TEST_F(UIControlFactoryTest, SessionLayoutsGetTheirClassesByPanelAndId) {
    // Several rows ask on both sides of a limit: GUILOAD panel 0 has a control 4 and no control 5,
    // GUISAVE panel 1 has 45 and no 46. A null type means that nothing may be made. A row needs
    // the exact class, since typeid of the made control is compared and a base class does not
    // match.
    const SFactoryRow aRows[] = {
        {"START", 0, 3, &typeid(CUIControlButtonStartMenu)},
        {"START", 0, 4, nullptr},
        {"START", 2, 0, &typeid(CUIControlTextDisplay)},
        {"START", 3, 2, &typeid(CUIControlButtonStartPopup)},
        {"START", 4, 1, &typeid(CUIControlScrollBar)},
        {"START", 4, 2, &typeid(CUIControlButtonStartPopupDone)},
        {"START", 5, 0, nullptr},
        {"GUIMOVIE", 0, 0, &typeid(CUIControlTextDisplayMoviesList)},
        {"GUIMOVIE", 0, 3, &typeid(CUIControlButtonMoviesCredits)},
        {"GUILOAD", 0, 4, &typeid(CUIControlButtonLoadSlot)},
        {"GUILOAD", 0, 5, nullptr},
        {"GUILOAD", 0, 25, &typeid(CUIControlScrollBarLoadSlots)},
        {"GUILOAD", 0, 63, &typeid(CUIControlButtonLoadPortrait)},
        {"GUILOAD", 2, 1, &typeid(CUIControlTextDisplay)},
        {"GUILOAD", 2, 10, &typeid(CUIControlButtonLoadPopup)},
        {"GUILOAD", 2, 0, &typeid(CUIControlScrollBar)},  // every other id of panel 2
        {"GUILOAD", 2, 12345, &typeid(CUIControlScrollBar)},
        {"GUISAVE", 1, 0, &typeid(CUIControlButtonSaveSlot)},
        {"GUISAVE", 1, 3, &typeid(CUIControlEditSaveName)},
        {"GUISAVE", 1, 45, &typeid(CUIControlButtonSavePortrait)},
        {"GUISAVE", 1, 46, nullptr},
        {"GUISAVE", 3, 2, &typeid(CUIControlButtonSavePopup)},
        {"GUICHAP", 0, 2, &typeid(CUIControlTextDisplayChapter)},
        {"GUICHAP", 61, 3, &typeid(CUIControlButtonChapterReplay)},
        {"GUICHAP", 100, 0, &typeid(CUIControlButtonChapterDone)},
        {"GUICHAP", 9, 0, nullptr},
        {"GUICHAP", 62, 0, nullptr},
        {"GUICONN", 0, 1, &typeid(CUIControlButtonConnectionExit)},
        {"GUICONN", 0, 4, nullptr},
        {"GUICONN", 1, 10, &typeid(CUIControlButtonConnectionProtocol)},
        {"GUICONN", 1, 4, nullptr},
        {"GUICONN", 4, 11, &typeid(CUIControlButtonConnectionBaudRate)},
        {"GUICONN", 5, 1, &typeid(CUIControlEditConnectionField)},
        {"GUICONN", 11, 1, &typeid(CUIControlTextDisplayConnectionList)},
        {"GUICONN", 20, 2, &typeid(CUIControlButtonConnectionPopup)},
        {"GUICONN", 20, 3, nullptr},  // logged and left out, the program goes on
        {"GUICONN", 22, 0, &typeid(CUIControlTextDisplay)},
        {"GUICONN", 24, 6, &typeid(CUIControlButtonConnectionGameKind)},
        {"GUICONN", 25, 2, &typeid(CUIControlButtonConnectionAnswer)},
        {"GUICONN", 2, 0, nullptr},
        {"GUIMP", 9, 17, &typeid(CUIControlButtonMultiPlayerPlayer)},
        {"GUIMP", 0, 24, nullptr},
        {"GUIMP", 1, 42, &typeid(CUIControlButtonMultiPlayerPermission)},
        {"GUIMP", 1, 43, nullptr},
        {"GUIMP", 1, 49, &typeid(CUIControlButtonMultiPlayerPermission)},
        {"GUIMP", 1, 70, &typeid(CUIControlButtonClickArea)},
        {"GUIMP", 2, 17, &typeid(CUIControlButtonMultiPlayerHelp)},
        {"GUIMP", 8, 4, &typeid(CUIControlScrollBar)},
        {"GUISP", 0, 27, &typeid(CUIControlEditSinglePlayerChat)},
        {"GUISP", 4, 6, &typeid(CUIControlButtonSinglePlayerModifyPlayerCancel)},
        {"GUISP", 0, 24, nullptr},  // an unlisted id never ends the program
        {"GUISP", 10, 0, nullptr},
    };
    // The ASSERT_NE inside ExpectClass leaves that helper and not this loop, so the rows after a
    // failed one are still checked, and the trace names the row that failed.
    for (const SFactoryRow& r : aRows) ExpectClass(r.szLayout, r.nPanel, r.nID, r.pType);
}

// Every control of the connection screen's layout, panel by panel: a list
// area where the panel lists sessions or modems, the framework's plain text
// areas and scroll bars elsewhere (a scroll bar of the store's would move
// the store's list), and nothing for the panels that hold no controls.
TEST_F(UIControlFactoryTest, EveryConnectionControlGetsTheClassOfItsPanel) {
    const std::type_info* const pText = &typeid(CUIControlTextDisplay);
    const std::type_info* const pScroll = &typeid(CUIControlScrollBar);
    const std::type_info* const pDone = &typeid(CUIControlButtonConnectionDone);
    const std::type_info* const pCancel = &typeid(CUIControlButtonConnectionCancel);
    const std::type_info* const pField = &typeid(CUIControlEditConnectionField);
    const std::type_info* const pProtocol = &typeid(CUIControlButtonConnectionProtocol);
    const std::type_info* const pPopup = &typeid(CUIControlButtonConnectionPopup);
    // A vector and not an array as above, because the loops below append the regular runs of ids.
    // Panel 1 has the ids 0 to 10 here without 4; the test above expects nothing for 4.
    std::vector<SFactoryRow> aRows = {
        {"GUICONN", 0, 0, &typeid(CUIControlButtonConnectionProtocols)},
        {"GUICONN", 0, 1, &typeid(CUIControlButtonConnectionExit)},
        {"GUICONN", 0, 2, &typeid(CUIControlButtonConnectionNewGame)},
        {"GUICONN", 0, 3, &typeid(CUIControlButtonConnectionJoinGame)},
        {"GUICONN", 0, 7, &typeid(CUIControlButtonConnectionLoadGame)},
        {"GUICONN", 0, 8, &typeid(CUIControlButtonConnectionMovies)},
        {"GUICONN", 1, 0, pProtocol},
        {"GUICONN", 1, 1, pProtocol},
        {"GUICONN", 1, 2, pProtocol},
        {"GUICONN", 1, 3, pProtocol},
        {"GUICONN", 1, 10, pProtocol},
        {"GUICONN", 1, 5, pCancel},
        {"GUICONN", 1, 6, pDone},
        {"GUICONN", 1, 7, pText},
        {"GUICONN", 1, 8, pScroll},
        {"GUICONN", 1, 9, &typeid(CUIControlButtonConnectionSettings)},
        {"GUICONN", 3, 2, &typeid(CUIControlTextDisplayConnectionChoices)},
        {"GUICONN", 3, 3, pScroll},
        {"GUICONN", 3, 5, pCancel},
        {"GUICONN", 3, 6, pDone},
        {"GUICONN", 3, 7, pText},
        {"GUICONN", 3, 8, pScroll},
        {"GUICONN", 4, 14, pCancel},
        {"GUICONN", 4, 15, pDone},
        {"GUICONN", 5, 1, pField},
        {"GUICONN", 5, 2, pCancel},
        {"GUICONN", 5, 3, pDone},
        {"GUICONN", 5, 6, &typeid(CUIControlTextDisplayConnectionSessions)},
        {"GUICONN", 5, 7, pScroll},
        {"GUICONN", 6, 0, pField},
        {"GUICONN", 6, 1, pField},
        {"GUICONN", 6, 4, pField},
        {"GUICONN", 6, 6, pCancel},
        {"GUICONN", 6, 10, &typeid(CUIControlButtonConnectionSessionAccept)},
        {"GUICONN", 6, 13, pText},
        {"GUICONN", 6, 14, pScroll},
        {"GUICONN", 6, 15, &typeid(CUIControlButtonConnectionNewCharacter)},
        {"GUICONN", 7, 0, pCancel},
        {"GUICONN", 7, 1, pDone},
        {"GUICONN", 7, 2, pField},
        {"GUICONN", 8, 3, pText},
        {"GUICONN", 8, 4, pScroll},
        {"GUICONN", 8, 5, pField},
        {"GUICONN", 8, 6, pCancel},
        {"GUICONN", 8, 7, pDone},
        {"GUICONN", 11, 1, &typeid(CUIControlTextDisplayConnectionList)},
        {"GUICONN", 11, 2, pScroll},
        {"GUICONN", 11, 3, pCancel},
        {"GUICONN", 11, 4, pDone},
        {"GUICONN", 11, 5, pText},
        {"GUICONN", 11, 6, pScroll},
        {"GUICONN", 12, 1, pField},
        {"GUICONN", 12, 2, pCancel},
        {"GUICONN", 12, 3, pDone},
        {"GUICONN", 23, 0, pText},
        {"GUICONN", 23, 1, pDone},
        {"GUICONN", 23, 2, pScroll},
        {"GUICONN", 24, 1, pCancel},
        {"GUICONN", 24, 2, pDone},
        {"GUICONN", 24, 3, pText},
        {"GUICONN", 24, 4, &typeid(CUIControlButtonConnectionGameKind)},
        {"GUICONN", 24, 5, &typeid(CUIControlButtonConnectionGameKind)},
        {"GUICONN", 24, 6, &typeid(CUIControlButtonConnectionGameKind)},
        {"GUICONN", 24, 7, pScroll},
        {"GUICONN", 25, 0, pText},
        {"GUICONN", 25, 1, &typeid(CUIControlButtonConnectionAnswer)},
        {"GUICONN", 25, 2, &typeid(CUIControlButtonConnectionAnswer)},
        {"GUICONN", 25, 3, pCancel},
        {"GUICONN", 25, 4, pScroll},
    };
    // Panel 4 changes class between id 3 and id 4, and both loops include their upper bound.
    for (DWORD nID = 0; nID <= 3; nID++) {
        aRows.push_back({"GUICONN", 4, nID, &typeid(CUIControlButtonConnectionSerialPort)});
    }
    for (DWORD nID = 4; nID <= 11; nID++) {
        aRows.push_back({"GUICONN", 4, nID, &typeid(CUIControlButtonConnectionBaudRate)});
    }
    for (DWORD nPanel : {19, 20, 22}) {
        aRows.push_back({"GUICONN", nPanel, 0, pText});
        aRows.push_back({"GUICONN", nPanel, 1, pPopup});
        aRows.push_back({"GUICONN", nPanel, 2, pPopup});
    }
    // The game-start panel, which the sample layout holds and no road opens.
    for (DWORD nID = 1; nID <= 3; nID++) {
        aRows.push_back({"GUICONN", 21, nID, &typeid(CUIControlButtonConnectionGameStart)});
    }
    aRows.push_back({"GUICONN", 21, 4, pText});
    aRows.push_back({"GUICONN", 21, 5, pScroll});
    // The ids on either side of the run 1 to 5 give nothing, which fixes both ends of the panel's
    // list.
    aRows.push_back({"GUICONN", 21, 0, nullptr});
    aRows.push_back({"GUICONN", 21, 6, nullptr});
    // The panels without controls.
    for (DWORD nPanel : {2, 9, 10, 13, 14, 15, 16, 17, 18}) {
        // Nine panels with six ids each add 54 rows. Make sees to it that the manager has a panel
        // of the asked id, so a null answer comes from the factory and not from a missing panel.
        for (DWORD nID : {0, 1, 2, 3, 4, 5}) aRows.push_back({"GUICONN", nPanel, nID, nullptr});
    }
    for (const SFactoryRow& r : aRows) ExpectClass(r.szLayout, r.nPanel, r.nID, r.pType);
}

// These controls share one class, so ExpectClass cannot tell them apart; the factory also has to
// give each the number of its setting. The seven cases are the panel and id pairs that the test
// above lists with pField.
TEST_F(UIControlFactoryTest, TheConnectionFieldsKnowTheSettingTheyEdit) {
    struct Case {
        DWORD nPanel, nID;
        int nSetting;
    };
    // Settings 1 and 2 are each edited from two places: 1 in panels 6 and 7, 2 in panels 6 and 8.
    // Ids do not follow the settings: in panel 6, id 4 has setting 1 and id 1 has setting 2.
    const Case aCases[] = {{6, 0, 0}, {6, 4, 1}, {7, 2, 1}, {6, 1, 2}, {8, 5, 2}, {5, 1, 3}, {12, 1, 4}};
    for (const Case& c : aCases) {
        std::unique_ptr<CUIControlBase> p = Make("GUICONN", c.nPanel, c.nID);
        // The cast gives null for a control of another class and for no control at all, so the one
        // assertion below covers both. It has to be an ASSERT, as the line after it reads through
        // the pointer.
        CUIControlEditConnectionField* pField = dynamic_cast<CUIControlEditConnectionField*>(p.get());
        ASSERT_NE(pField, nullptr) << c.nPanel << " " << c.nID;
        EXPECT_EQ(pField->m_nSetting, c.nSetting);
    }
}

TEST_F(UIControlFactoryTest, LabelIdsMakeLabelsInAnyLayoutAndUnknownLayoutsMakeNothing) {
    // 0x0FFFFFFE and 0x0FFFFFFF stand on the two sides of the limit under the same unknown layout,
    // so the id alone decides between nothing and a label. 0xFFFFFFFF is the largest DWORD;
    // compared as a signed number it would be -1 and fall below the limit. GUICON is asked for a
    // control that GUICONN has, so that a match on the first letters would show.
    const SFactoryRow aRows[] = {
        {"NOSUCH", 0, 0x0FFFFFFF, &typeid(CUIControlLabel)},
        {"NOSUCH", 0, 0xFFFFFFFF, &typeid(CUIControlLabel)},
        {"GUICONN", 0, 0x10000000, &typeid(CUIControlLabel)},
        {"NOSUCH", 0, 0x0FFFFFFE, nullptr},
        {"GUIW", 0, 0, nullptr},                                     // a table that is not built
        {"guiconn", 0, 1, &typeid(CUIControlButtonConnectionExit)},  // case does not matter
        {"GUICON", 0, 1, nullptr},                                   // a prefix is another name
    };
    for (const SFactoryRow& r : aRows) ExpectClass(r.szLayout, r.nPanel, r.nID, r.pType);
    // The log is read once, after the rows have run. The searches show that a message was written,
    // not how often or by which row.
    std::string sLog = Log();
    EXPECT_NE(sLog.find("Panel layout NOSUCH: the control factory knows no layout of that name"), std::string::npos);
    EXPECT_NE(sLog.find("Panel layout GUIW:"), std::string::npos);
}

// The first test asks the same two questions; new here is the log line, which has to name the
// layout, the panel and the id in this exact wording.
TEST_F(UIControlFactoryTest, AnUnlistedIdIsLoggedAndLeftOut) {
    ExpectClass("GUICONN", 20, 3, nullptr);
    ExpectClass("GUISP", 0, 24, nullptr);
    std::string sLog = Log();
    EXPECT_NE(sLog.find("Panel layout GUICONN: panel 20 has no control of id 3; left out"), std::string::npos);
    EXPECT_NE(sLog.find("Panel layout GUISP: panel 0 has no control of id 24; left out"), std::string::npos);
}

// The record is built here because Make stretches its records to UI_CONTROL_MAX_EXTENSION, which
// would hide a short one. One record serves the three calls and is changed between them.
TEST_F(UIControlFactoryTest, ARecordThatCannotHoldItsKindMakesNothing) {
    // Called for its effect: it puts the name GUICONN on the screen's manager, to which Panel then
    // adds. The factory chooses the class by that name, so it has to be set before
    // CreateUIControl.
    CUIManager* pManager = LoadedManager("GUICONN");
    (void)pManager;
    CUIPanel* pPanel = Panel(0, 0, 0, 640, 480);
    UI_CONTROL_INFO r = ControlRecord(1, 0, 0, 10, 10);  // a button's 32 bytes
    std::unique_ptr<CUIControlBase> pButton(CreateUIControl(pPanel, &r));
    EXPECT_NE(pButton.get(), nullptr);
    // The label below has 36 bytes with an extension of 22, so 14 bytes come before the extension.
    // A button's 32 bytes then need 18 there, and 17 is one too few.
    r.m_nExtensionSize = 17;
    std::unique_ptr<CUIControlBase> pShort(CreateUIControl(pPanel, &r));
    EXPECT_EQ(pShort.get(), nullptr);
    // The id now asks for a label. The size is raised to the label's full 22 as well, so that the
    // null answer comes from the content of the record and not from its length.
    r.m_nID = 0x10000000;  // a label's 36 bytes, but no font in them
    r.m_nExtensionSize = 22;
    std::unique_ptr<CUIControlBase> pLabel(CreateUIControl(pPanel, &r));
    EXPECT_EQ(pLabel.get(), nullptr);
}

}  // namespace
