// The control factory's table of the character record layout "GUIREC": the
// class of a control by panel and id alone, and the ids it leaves without a
// control (a panel the table does not know included: logged, never fatal).
#include <memory>
#include <typeinfo>

#include "UIFactoryFixture.h"
#include "screens/controls/CharacterControls.h"
#include "screens/controls/CharacterLookControls.h"
#include "screens/controls/WorldControls.h"
#include "ui/UIControlEditMultiLine.h"
#include "ui/UIControlLabel.h"
#include "ui/UIControlScrollBar.h"
#include "ui/UIControlTextDisplay.h"

namespace {

using CharacterFactoryTest = UIFactoryTest;

// The same id means different things on different panels. Id 0 gives a portrait button on panel 1,
// the dual-class button on panel 2, a done button on panel 3 and no control on panel 22.
TEST_F(CharacterFactoryTest, EveryPanelGetsItsClassesByPanelAndId) {
    struct SRow {
        DWORD nPanel;
        DWORD nID;
        // A null pointer stands for an id that must give no control. The rows keep pointers
        // because type_info objects cannot be copied; those that typeid yields live until the
        // program ends.
        const std::type_info* pType;
    };
    // Many rows sit at the ends of a run of ids, where a wrong bound would show. On panel 3, ids
    // 115 and 149 give the proficiency level class, 150 and 163 the proficiency class, and their
    // neighbours 114 and 164 nothing. When a range in the factory's table changes, change both its
    // end rows and the rows just outside it.
    const SRow aRows[] = {
        {0, 4, &typeid(CUIControlButtonSideBarCharacter)},
        {1, 0, &typeid(CUIControlButtonPortrait)},
        {1, 6, &typeid(CUIControlButtonSideBarRest)},
        {2, 0, &typeid(CUIControlButtonCharacterDualClass)},
        {2, 2, &typeid(CUIControlButtonCharacterPortraitPicture)},
        {2, 3, nullptr},
        {2, 35, nullptr},
        {2, 37, &typeid(CUIControlButtonCharacterLevelUp)},
        {2, 45, &typeid(CUIControlTextDisplay)},
        {2, 46, &typeid(CUIControlScrollBar)},
        {2, 47, nullptr},
        {2, 51, &typeid(CUIControlButtonCharacterWriteDescription)},
        {3, 0, &typeid(CUIControlButtonCharacterLevelUpDone)},
        {3, 16, &typeid(CUIControlButtonCharacterLevelUpProficiency)},
        {3, 17, &typeid(CUIControlButtonCharacterLevelUpSkill)},
        {3, 25, nullptr},
        {3, 48, &typeid(CUIControlButtonCharacterLevelUpProficiencyLevel)},
        {3, 88, nullptr},
        {3, 114, nullptr},
        {3, 115, &typeid(CUIControlButtonCharacterLevelUpProficiencyLevel)},
        {3, 149, &typeid(CUIControlButtonCharacterLevelUpProficiencyLevel)},
        {3, 150, &typeid(CUIControlButtonCharacterLevelUpProficiency)},
        {3, 163, &typeid(CUIControlButtonCharacterLevelUpProficiency)},
        {3, 164, nullptr},
        {4, 24, &typeid(CUIControlButtonCharacterInformationDone)},
        {4, 26, &typeid(CUIControlButtonCharacterDescription)},
        {9, 0, &typeid(CUIControlButtonCharacterPopup)},
        {9, 4, nullptr},
        {10, 4, nullptr},
        {10, 3, &typeid(CUIControlTextDisplay)},
        {15, 127, nullptr},
        {22, 0, nullptr},
        {22, 1, &typeid(CUIControlButtonCharacterColor)},
        {22, 34, &typeid(CUIControlButtonCharacterColor)},
        {23, 0, nullptr},
        {36, 1, nullptr},
        {49, 2, nullptr},
        {30, 0, nullptr},
        {30, 0x10000003, &typeid(CUIControlLabel)},
        {50, 3, &typeid(CUIControlTextDisplay)},
        {50, 4, nullptr},
        {52, 0, nullptr},
        {60, 1, nullptr},
        {51, 2, &typeid(CUIControlButtonCharacterCancel)},
        {51, 3, &typeid(CUIControlScrollBarMultiLine)},
        {51, 4, &typeid(CUIControlEditMultiLineScroll)},
    };
    // Each row is looked up by its own panel and id, so the order of the rows does not matter and
    // a new one can go anywhere.
    for (const SRow& row : aRows) ExpectClass("GUIREC", row.nPanel, row.nID, row.pType);
}

}  // namespace
