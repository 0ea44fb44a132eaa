// The control factory's session tables: the class of a control by layout
// name, panel id and control id alone, labels from 0x0FFFFFFF on in any
// layout, and what a layout, panel or control the tables do not list gets.
#include <memory>
#include <typeinfo>

#include "UIFactoryFixture.h"
#include "screens/controls/ConnectionControls.h"
#include "screens/controls/PartyControls.h"
#include "screens/controls/SessionControls.h"
#include "screens/controls/StartControls.h"
#include "ui/UIControlLabel.h"

namespace {

using UIControlFactoryTest = UIFactoryTest;

struct SRow {
    const char* szLayout;
    DWORD nPanel;
    DWORD nID;
    const std::type_info* pType;
};

TEST_F(UIControlFactoryTest, SessionLayoutsGetTheirClassesByPanelAndId) {
    const SRow aRows[] = {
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
    for (const SRow& r : aRows) ExpectClass(r.szLayout, r.nPanel, r.nID, r.pType);
}

TEST_F(UIControlFactoryTest, TheConnectionFieldsKnowTheSettingTheyEdit) {
    struct Case {
        DWORD nPanel, nID;
        int nSetting;
    };
    const Case aCases[] = {{6, 0, 0}, {6, 4, 1}, {7, 2, 1}, {6, 1, 2}, {8, 5, 2}, {5, 1, 3}, {12, 1, 4}};
    for (const Case& c : aCases) {
        std::unique_ptr<CUIControlBase> p = Make("GUICONN", c.nPanel, c.nID);
        CUIControlEditConnectionField* pField = dynamic_cast<CUIControlEditConnectionField*>(p.get());
        ASSERT_NE(pField, nullptr) << c.nPanel << " " << c.nID;
        EXPECT_EQ(pField->m_nSetting, c.nSetting);
    }
}

TEST_F(UIControlFactoryTest, LabelIdsMakeLabelsInAnyLayoutAndUnknownLayoutsMakeNothing) {
    const SRow aRows[] = {
        {"NOSUCH", 0, 0x0FFFFFFF, &typeid(CUIControlLabel)},
        {"NOSUCH", 0, 0xFFFFFFFF, &typeid(CUIControlLabel)},
        {"GUICONN", 0, 0x10000000, &typeid(CUIControlLabel)},
        {"NOSUCH", 0, 0x0FFFFFFE, nullptr},
        {"GUIW", 0, 0, nullptr},                                     // a table that is not built
        {"guiconn", 0, 1, &typeid(CUIControlButtonConnectionExit)},  // case does not matter
        {"GUICON", 0, 1, nullptr},                                   // a prefix is another name
    };
    for (const SRow& r : aRows) ExpectClass(r.szLayout, r.nPanel, r.nID, r.pType);
    std::string sLog = Log();
    EXPECT_NE(sLog.find("Panel layout NOSUCH: the control factory knows no layout of that name"), std::string::npos);
    EXPECT_NE(sLog.find("Panel layout GUIW:"), std::string::npos);
}

TEST_F(UIControlFactoryTest, AnUnlistedIdIsLoggedAndLeftOut) {
    ExpectClass("GUICONN", 20, 3, nullptr);
    ExpectClass("GUISP", 0, 24, nullptr);
    std::string sLog = Log();
    EXPECT_NE(sLog.find("Panel layout GUICONN: panel 20 has no control of id 3; left out"), std::string::npos);
    EXPECT_NE(sLog.find("Panel layout GUISP: panel 0 has no control of id 24; left out"), std::string::npos);
}

TEST_F(UIControlFactoryTest, ARecordThatCannotHoldItsKindMakesNothing) {
    CUIManager* pManager = LoadedManager("GUICONN");
    (void)pManager;
    CUIPanel* pPanel = Panel(0, 0, 0, 640, 480);
    UI_CONTROL_INFO r = ControlRecord(1, 0, 0, 10, 10);  // a button's 32 bytes
    std::unique_ptr<CUIControlBase> pButton(CreateUIControl(pPanel, &r));
    EXPECT_NE(pButton.get(), nullptr);
    r.m_nExtensionSize = 17;
    std::unique_ptr<CUIControlBase> pShort(CreateUIControl(pPanel, &r));
    EXPECT_EQ(pShort.get(), nullptr);
    r.m_nID = 0x10000000;  // a label's 36 bytes, but no font in them
    r.m_nExtensionSize = 22;
    std::unique_ptr<CUIControlBase> pLabel(CreateUIControl(pPanel, &r));
    EXPECT_EQ(pLabel.get(), nullptr);
}

}  // namespace
