// The control factory's table of the options layout: every id of the
// settings pages gets the class of its row (check boxes, choice groups,
// sliders, help areas, done and cancel), and the ids between them none.
#include <memory>
#include <set>
#include <typeinfo>
#include <vector>

#include "UIFactoryFixture.h"
#include "screens/controls/OptionsControls.h"
#include "ui/UIControlScrollBar.h"
#include "ui/UIControlTextDisplay.h"

namespace {

using OptionsFactoryTest = UIFactoryTest;

// One row of the expected table: ids of one panel that share a class. A panel may have several
// rows in any order, because the test picks rows by panel number.
struct SIdRun {
    DWORD nPanel;
    std::vector<DWORD> aIds;
    // Can be kept as a bare pointer, since the object typeid refers to lives until the program
    // ends.
    const std::type_info* pType;
};

// Expands inclusive ranges, so {{5, 7}} gives 5, 6, 7, and a range whose first id is above its
// second adds nothing. A range must end below the largest DWORD, or n would wrap to 0 and the loop
// would not end.
std::vector<DWORD> Ids(std::initializer_list<std::pair<DWORD, DWORD>> aRanges) {
    std::vector<DWORD> a;
    for (const auto& r : aRanges) {
        for (DWORD n = r.first; n <= r.second; n++) a.push_back(n);
    }
    return a;
}

// Checks each panel twice: first the ids in its rows against their class, then the remaining ids
// from 0 to 64 against no class at all.
TEST_F(OptionsFactoryTest, EverySettingsPageIdGetsTheClassOfItsRowAndTheRestNone) {
    const std::type_info* const pCheck = &typeid(CUIControlButtonOptionsToggle);
    const std::type_info* const pRadio = &typeid(CUIControlButtonOptionsRadio);
    const std::type_info* const pSlider = &typeid(CUIControlSliderOptions);
    const std::type_info* const pHelp = &typeid(CUIControlButtonOptionsHelp);
    const std::type_info* const pDone = &typeid(CUIControlButtonOptionsDone);
    const std::type_info* const pCancel = &typeid(CUIControlButtonOptionsCancel);
    const std::type_info* const pMenu = &typeid(CUIControlButtonOptionsMenu);
    const std::type_info* const pText = &typeid(CUIControlTextDisplay);
    const std::type_info* const pScroll = &typeid(CUIControlScrollBar);
    // Leaving an id out is itself an expectation. Panel 6 lists 3 and 5 but not 4, so 4 must give
    // no control, and an id newly handled by the factory needs a row here.
    const SIdRun aRuns[] = {
        {6, {3, 22}, pSlider},
        {6, Ids({{5, 7}}), pRadio},
        {6, {9, 40, 41, 42, 51, 56, 57}, pCheck},
        {6, {21}, pDone},
        {6, {32}, pCancel},
        {6, {33}, pText},
        {6, {34}, pScroll},
        {6, {35, 36, 37, 38, 44, 46, 48, 50, 52, 54}, pHelp},
        {7, {1, 2, 3, 4, 22}, pSlider},
        {7, {13}, pMenu},
        {7, {14}, pText},
        {7, {15}, pScroll},
        {7, {16, 17, 18, 19, 20, 28}, pHelp},
        {7, {24}, pDone},
        {7, {25}, pCancel},
        {7, {26}, pCheck},
        {8, {1, 2, 3, 12}, pSlider},
        {8, {5, 6}, pMenu},
        {8, {7}, pDone},
        {8, {14, 19, 42, 47, 50}, pCheck},
        {8, {20}, pCancel},
        {8, {21, 22, 23, 24, 25, 27, 44, 46, 49}, pHelp},
        {8, {40}, pText},
        {8, {41}, pScroll},
        {9, {8, 9}, pSlider},
        {9, Ids({{10, 15}}), pCheck},
        {9, {26}, pDone},
        {9, {27}, pCancel},
        {9, {28}, pText},
        {9, {29}, pScroll},
        {9, Ids({{30, 37}}), pHelp},
        {10, {1, 2, 3, 4, 5, 13, 25, 26, 30, 33, 36}, pCheck},
        {10, {11}, pDone},
        {10, {14}, pCancel},
        {10, {15}, pText},
        {10, {16}, pScroll},
        {10, {17, 18, 19, 20, 21, 22, 24, 28, 31, 34, 37}, pHelp},
        {12, {5, 6, 7}, pCheck},
        {12, {8, 9, 10, 58, 59, 60}, pRadio},
        {12, {16}, pText},
        {12, {17}, pScroll},
        {12, {18, 19, 20, 21, 57}, pHelp},
        {12, {24}, pDone},
        {12, {25}, pCancel},
    };
    for (DWORD nPanel : {6u, 7u, 8u, 9u, 10u, 12u}) {
        std::set<DWORD> aListed;
        for (const SIdRun& r : aRuns) {
            if (r.nPanel != nPanel) continue;
            for (DWORD nID : r.aIds) {
                // Checking and listing go together, so an id tested for a class here is skipped by
                // the sweep below.
                ExpectClass("GUIOPT", nPanel, nID, r.pType);
                aListed.insert(nID);
            }
        }
        // The bound lies above the highest id in the table, 60 on panel 12, so the sweep also
        // covers ids just past the last row. A row with an id over 64 would need a higher bound to
        // have its neighbours checked.
        for (DWORD nID = 0; nID <= 64; nID++) {
            if (aListed.count(nID) == 0) ExpectClass("GUIOPT", nPanel, nID, nullptr);
        }
    }
    // Panel 11 and those between the pop-ups and the settings pages hold none.
    for (DWORD nPanel : {11u, 13u, 49u, 51u}) ExpectClass("GUIOPT", nPanel, 5, nullptr);
}

}  // namespace
