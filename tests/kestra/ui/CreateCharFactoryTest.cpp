// The control factory's table of the character creation layout "GUICG":
// the class of a control by panel and id alone, and ids the table leaves
// without a control.
#include <memory>
#include <typeinfo>

#include "UIFactoryFixture.h"
#include "screens/controls/CreateCharControls.h"
#include "screens/controls/CreateCharLookControls.h"
#include "screens/controls/CreateCharNumberControls.h"
#include "ui/UIControlButtonClickArea.h"
#include "ui/UIControlEditMultiLine.h"
#include "ui/UIControlScrollBar.h"
#include "ui/UIControlTextDisplay.h"

namespace {

using CreateCharFactoryTest = UIFactoryTest;

// Each row names a panel, an id and the class expected for them, and the same id gives different
// results on different panels: id 7 is a step button on panel 0, a race button on panel 8, a name
// field on panel 21 and nothing on panel 20. A class can also serve several panels, as
// CUIControlButtonCharGenDone does on 1, 15, 18 and 51.
TEST_F(CreateCharFactoryTest, EveryPanelGetsItsClassesByPanelAndId) {
    struct SRow {
        DWORD nPanel;
        DWORD nID;
        // Holds a pointer because a type_info cannot be copied; the object typeid yields lives
        // until the program ends, so the pointer stays valid. A null pointer marks an id that must
        // give no control.
        const std::type_info* pType;
    };
    // The rows are samples, many taken at the edges of a run of ids: on panel 14 id 33 still gives
    // a colour button and id 34 gives none. Panel 9 mixes its classes, with plus/minus buttons at
    // 11 and 140, stars at 27 and 126, and nothing at 80. Rows need no order, since each is
    // checked by itself.
    const SRow aRows[] = {
        {0, 0, &typeid(CUIControlButtonCharGenStep)},
        {0, 7, &typeid(CUIControlButtonCharGenStep)},
        {0, 8, &typeid(CUIControlButtonCharGenAccept)},
        {0, 9, &typeid(CUIControlTextDisplay)},
        {0, 10, &typeid(CUIControlScrollBar)},
        {0, 11, &typeid(CUIControlButtonCharGenStepBack)},
        {0, 13, &typeid(CUIControlButtonCharGenImport)},
        {0, 14, nullptr},
        {0, 15, &typeid(CUIControlButtonCharGenExit)},
        {0, 16, &typeid(CUIControlButtonCharGenDescription)},
        {0, 17, nullptr},
        {1, 0, &typeid(CUIControlButtonCharGenDone)},
        {1, 3, &typeid(CUIControlButtonCharGenGender)},
        {1, 6, &typeid(CUIControlButtonCharGenCancel)},
        {1, 7, nullptr},
        {2, 9, &typeid(CUIControlButtonCharGenClass)},
        {2, 10, &typeid(CUIControlButtonCharGenChooseMultiClass)},
        {2, 11, &typeid(CUIControlButtonCharGenChooseSchool)},
        {3, 10, &typeid(CUIControlButtonCharGenAlignment)},
        {3, 1, nullptr},
        {4, 30, &typeid(CUIControlButtonClickArea)},
        {5, 2, &typeid(CUIControlEditCharGenName)},
        {8, 7, &typeid(CUIControlButtonCharGenRace)},
        {9, 80, nullptr},
        {10, 11, &typeid(CUIControlButtonCharGenMultiClass)},
        {12, 2, &typeid(CUIControlButtonCharGenSchool)},
        {14, 33, &typeid(CUIControlButtonCharGenColor)},
        {14, 34, nullptr},
        {15, 1, &typeid(CUIControlScrollBarCharGenHatedRace)},
        {15, 7, &typeid(CUIControlButtonCharGenHatedRace)},
        {15, 10, &typeid(CUIControlButtonCharGenCancel)},
        {15, 11, &typeid(CUIControlButtonCharGenDone)},
        {15, 0, nullptr},
        {18, 6, &typeid(CUIControlButtonCharGenDone)},
        {19, 48, nullptr},
        {21, 7, &typeid(CUIControlEditCharGenName)},
        {20, 7, nullptr},
        {51, 1, &typeid(CUIControlButtonCharGenDone)},
        {51, 3, &typeid(CUIControlScrollBarMultiLine)},
        {51, 4, &typeid(CUIControlEditMultiLineScroll)},
        {22, 0, nullptr},
        {4, 2, &typeid(CUIControlButtonCharGenReroll)},
        {4, 16, &typeid(CUIControlButtonCharGenAbilityPlusMinus)},
        {4, 27, &typeid(CUIControlButtonCharGenAbilityPlusMinus)},
        {4, 37, &typeid(CUIControlButtonCharGenStoreAbilities)},
        {4, 38, &typeid(CUIControlButtonCharGenRecallAbilities)},
        {6, 11, &typeid(CUIControlButtonCharGenSkillPlusMinus)},
        {6, 18, &typeid(CUIControlButtonCharGenSkillPlusMinus)},
        {7, 2, &typeid(CUIControlButtonCharGenMageSpell)},
        {7, 25, &typeid(CUIControlButtonCharGenMageSpell)},
        {9, 11, &typeid(CUIControlButtonCharGenProficiencyPlusMinus)},
        {9, 140, &typeid(CUIControlButtonCharGenProficiencyPlusMinus)},
        {9, 27, &typeid(CUIControlButtonCharGenProficiencyStar)},
        {9, 126, &typeid(CUIControlButtonCharGenProficiencyStar)},
        {16, 13, &typeid(CUIControlButtonCharGenMemorizeMage)},
        {17, 2, &typeid(CUIControlButtonCharGenMemorizePriest)},
    };
    // The layout name is the same for each row, so a new row needs just panel, id and class.
    for (const SRow& row : aRows) ExpectClass("GUICG", row.nPanel, row.nID, row.pType);
}

}  // namespace
