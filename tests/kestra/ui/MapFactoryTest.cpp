// The control factory's tables of the area map and of the two side-bar-only
// layouts: the class of a control by layout, panel and id, and the ids that
// get none (logged and left out, never an end of the program), also those
// of the priest book's and the journal's pop-ups.
#include <memory>
#include <string>
#include <typeinfo>

#include "UIFactoryFixture.h"
#include "screens/controls/MapControls.h"
#include "screens/controls/WorldControls.h"
#include "ui/UIControlTextDisplay.h"

namespace {

using MapFactoryTest = UIFactoryTest;

struct SRow {
    const char* szLayout;
    DWORD nPanel;
    DWORD nID;
    const std::type_info* pType;
};

TEST_F(MapFactoryTest, TheSideBarOnlyLayoutsBuildTheSideBarPortraitsAndRestButtonAlone) {
    const std::type_info* aSideBar[9] = {
        &typeid(CUIControlButtonSideBarWorld),       &typeid(CUIControlButtonSideBarMap),
        &typeid(CUIControlButtonSideBarJournal),     &typeid(CUIControlButtonSideBarInventory),
        &typeid(CUIControlButtonSideBarCharacter),   &typeid(CUIControlButtonSideBarWizSpell),
        &typeid(CUIControlButtonSideBarPriestSpell), &typeid(CUIControlButtonSideBarOptions),
        &typeid(CUIControlButtonSideBarParty)};
    for (const char* szLayout : {"GUIBASE", "GUITEST", "GUIMAP"}) {
        for (DWORD nID = 0; nID < 9; nID++) {
            SCOPED_TRACE(testing::Message() << szLayout << " side bar " << nID);
            std::unique_ptr<CUIControlBase> p = Make(szLayout, 0, nID);
            ASSERT_NE(p.get(), nullptr);
            EXPECT_EQ(typeid(*p), *aSideBar[nID]);
        }
        for (DWORD nID = 0; nID < 6; nID++) {
            std::unique_ptr<CUIControlBase> p = Make(szLayout, 1, nID);
            ASSERT_NE(p.get(), nullptr) << szLayout << " portrait " << nID;
            EXPECT_EQ(typeid(*p), typeid(CUIControlButtonPortrait));
        }
        std::unique_ptr<CUIControlBase> pRest = Make(szLayout, 1, 6);
        ASSERT_NE(pRest.get(), nullptr);
        EXPECT_EQ(typeid(*pRest), typeid(CUIControlButtonSideBarRest));
        EXPECT_EQ(Make(szLayout, 0, 9), nullptr) << szLayout;
        EXPECT_EQ(Make(szLayout, 1, 7), nullptr) << szLayout;
    }
    for (const char* szLayout : {"GUIBASE", "GUITEST"}) {
        for (DWORD nPanel : {2u, 3u, 5u, 50u}) {
            for (DWORD nID : {0u, 1u, 2u, 3u, 10u}) {
                EXPECT_EQ(Make(szLayout, nPanel, nID), nullptr) << szLayout << " panel " << nPanel << " id " << nID;
            }
        }
    }
}

TEST_F(MapFactoryTest, TheAreaMapsPanelsGetTheirClassesAndOtherIdsNone) {
    const SRow aRows[] = {
        {"GUIMAP", 2, 0, nullptr},
        {"GUIMAP", 2, 1, &typeid(CUIControlButtonMapWorld)},
        {"GUIMAP", 2, 2, &typeid(CUIControlButtonAreaMap)},
        {"GUIMAP", 2, 3, &typeid(CUIControlButtonMapNotesToggle)},
        {"GUIMAP", 2, 4, nullptr},
        {"GUIMAP", 2, 9, nullptr},
        {"GUIMAP", 2, 10, &typeid(CUIControlButtonMapNote)},
        {"GUIMAP", 2, 5000, &typeid(CUIControlButtonMapNote)},
        {"GUIMAP", 3, 0, &typeid(CUIControlButtonMapError)},
        {"GUIMAP", 4, 1, &typeid(CUIControlButtonMapError)},
        {"GUIMAP", 4, 2, nullptr},
        {"GUIMAP", 4, 3, &typeid(CUIControlTextDisplay)},
        {"GUIMAP", 4, 4, nullptr},
        {"GUIMAP", 50, 2, &typeid(CUIControlButtonMapError)},
        {"GUIMAP", 50, 3, &typeid(CUIControlTextDisplay)},
        {"GUIMAP", 5, 0, &typeid(CUIControlButtonMapNoteDone)},
        {"GUIMAP", 5, 1, &typeid(CUIControlEditMultiLineMapNote)},
        {"GUIMAP", 5, 2, &typeid(CUIControlButtonMapNoteCancel)},
        {"GUIMAP", 5, 3, &typeid(CUIControlButtonMapNoteDelete)},
        // The table's assertion rows: logged and left out.
        {"GUIMAP", 5, 4, nullptr},
        {"GUIMAP", 6, 0, nullptr},
    };
    for (const SRow& r : aRows) ExpectClass(r.szLayout, r.nPanel, r.nID, r.pType);
    EXPECT_NE(Log().find("Panel layout GUIMAP: panel 5 has no control of id 4; left out"), std::string::npos);
}

// The ids the priest book's and the journal's tables mark as faults of the
// layout give no control: each is logged and left out, and the program goes
// on; the ids beside them still get theirs.
TEST_F(MapFactoryTest, TheIdsThePriestBookAndJournalTablesRefuseAreLoggedAndLeftOut) {
    const struct {
        const char* szLayout;
        DWORD nPanel;
        DWORD nID;
    } aRefused[] = {{"GUIPR", 50, 4}, {"GUIPR", 50, 9}, {"GUIJRNL", 7, 2}, {"GUIJRNL", 7, 4}, {"GUIJRNL", 8, 2},
                    {"GUIJRNL", 8, 9}};
    for (const auto& r : aRefused) {
        SCOPED_TRACE(testing::Message() << r.szLayout << " panel " << r.nPanel << " id " << r.nID);
        EXPECT_EQ(Make(r.szLayout, r.nPanel, r.nID), nullptr);
        const std::string sLine = std::string("Panel layout ") + r.szLayout + ": panel " + std::to_string(r.nPanel) +
                                  " has no control of id " + std::to_string(r.nID) + "; left out";
        EXPECT_NE(Log().find(sLine), std::string::npos);
    }
    EXPECT_NE(Make("GUIPR", 50, 3), nullptr) << "the pop-up's text beside them";
    EXPECT_NE(Make("GUIJRNL", 8, 3), nullptr);
}

}  // namespace
