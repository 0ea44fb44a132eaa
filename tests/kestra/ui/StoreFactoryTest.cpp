// The control factory's table of the store layout: the class of a control
// by panel and id, the multiplayer bar's chat line among them, and the ids
// that get none.
#include <memory>
#include <typeinfo>
#include <vector>

#include "UIFactoryFixture.h"
#include "screens/controls/InventoryPopupControls.h"
#include "screens/controls/PartyControls.h"
#include "screens/controls/SpellBookControls.h"
#include "screens/controls/StoreControls.h"
#include "screens/controls/WorldControls.h"
#include "ui/UIControlButtonIcon.h"
#include "ui/UIControlScrollBar.h"
#include "ui/UIControlTextDisplay.h"

namespace {

using StoreFactoryTest = UIFactoryTest;

// Collects rows of layout, panel, id and expected class, first the single ids and then the runs,
// and checks them all in one loop at the end. Unlike the options test it does not sweep the gaps:
// an id without a row, such as 9 on panel 2, is not checked.
TEST_F(StoreFactoryTest, EveryStorePanelGetsTheClassesOfItsIds) {
    // These three classes recur across several panels and get a short name; the others are named
    // in their rows.
    const std::type_info* const pText = &typeid(CUIControlTextDisplay);
    const std::type_info* const pScroll = &typeid(CUIControlScrollBar);
    const std::type_info* const pAction = &typeid(CUIControlButtonStoreAction);
    // Not const, because the loops below append to it. A row with nullptr expects no control, and
    // several of them mark the edge of a run: id 4 on panel 2 lies between the actions 2 and 3 and
    // the items from 5 on.
    std::vector<SFactoryRow> aRows = {
        {"GUISTORE", 0, 0, &typeid(CUIControlButtonSideBarWorld)},
        {"GUISTORE", 0, 8, &typeid(CUIControlButtonSideBarParty)},
        {"GUISTORE", 0, 9, nullptr},
        {"GUISTORE", 1, 6, nullptr},  // the store's portrait column has no rest button
        {"GUISTORE", 2, 2, pAction},
        {"GUISTORE", 2, 3, pAction},
        {"GUISTORE", 2, 4, nullptr},
        {"GUISTORE", 2, 11, &typeid(CUIControlScrollBarStoreStock)},
        {"GUISTORE", 2, 12, &typeid(CUIControlScrollBarStoreGroup)},
        {"GUISTORE", 2, 44, &typeid(CUIControlButtonEncumbrance)},
        {"GUISTORE", 2, 50, pAction},
        {"GUISTORE", 3, 0, &typeid(CUIControlButtonStoreDone)},
        {"GUISTORE", 3, 5, &typeid(CUIControlButtonIcon)},
        {"GUISTORE", 4, 7, &typeid(CUIControlScrollBarStoreIdentify)},
        {"GUISTORE", 4, 23, pText},
        {"GUISTORE", 5, 7, &typeid(CUIControlScrollBarStoreSpell)},
        {"GUISTORE", 5, 24, pScroll},
        {"GUISTORE", 6, 9, &typeid(CUIControlScrollBarStoreStock)},
        {"GUISTORE", 6, 37, &typeid(CUIControlButtonEncumbrance)},
        {"GUISTORE", 7, 11, pAction},
        {"GUISTORE", 7, 12, pText},
        {"GUISTORE", 8, 5, &typeid(CUIControlScrollBarStoreDrink)},
        {"GUISTORE", 8, 12, &typeid(CUIControlButtonIcon)},
        {"GUISTORE", 9, 10, &typeid(CUIControlButtonAnimation)},
        {"GUISTORE", 10, 3, pText},
        {"GUISTORE", 11, 1, pAction},
        // The item description draws the item as the inventory's does.
        {"GUISTORE", 12, 2, &typeid(CUIControlButtonInventoryDescriptionIcon)},
        {"GUISTORE", 12, 4, &typeid(CUIControlButtonStoreInfoDone)},
        {"GUISTORE", 12, 5, pText},
        {"GUISTORE", 12, 6, pScroll},
        {"GUISTORE", 12, 7, &typeid(CUIControlButtonInventoryDescriptionPicture)},
        {"GUISTORE", 12, 8, nullptr},
        {"GUISTORE", 12, 9, &typeid(CUIControlButtonStoreOpenBag)},
        {"GUISTORE", 13, 0, nullptr},
        {"GUISTORE", 14, 2, &typeid(CUIControlButtonWizSpellInfoIcon)},
        {"GUISTORE", 14, 3, pText},
        {"GUISTORE", 14, 4, pScroll},
        {"GUISTORE", 14, 5, &typeid(CUIControlButtonStoreInfoDone)},
        {"GUISTORE", 15, 0, &typeid(CUIControlButtonStoreDone)},
        {"GUISTORE", 15, 6, pText},
        {"GUISTORE", 15, 7, pScroll},
        // The multiplayer bar's line sends what is typed to the session's chat.
        {"GUISTORE", 15, 8, &typeid(CUIControlEditMultiPlayerChat)},
        {"GUISTORE", 15, 9, nullptr},
        {"GUISTORE", 20, 0, &typeid(CUIControlButtonStoreQuantityIcon)},
        {"GUISTORE", 20, 1, &typeid(CUIControlButtonStoreQuantityCancel)},
        {"GUISTORE", 20, 2, &typeid(CUIControlButtonStoreQuantityDone)},
        {"GUISTORE", 20, 3, &typeid(CUIControlButtonStoreQuantityPlusMinus)},
        {"GUISTORE", 20, 4, &typeid(CUIControlButtonStoreQuantityPlusMinus)},
        {"GUISTORE", 20, 5, nullptr},
        {"GUISTORE", 20, 6, &typeid(CUIControlEditStoreQuantity)},
    };
    // The bounds are inclusive, giving six portraits. The table's row for id 6 expects none and so
    // fixes where the run ends.
    for (DWORD nID = 0; nID <= 5; nID++) aRows.push_back({"GUISTORE", 1, nID, &typeid(CUIControlButtonStorePortrait)});
    // Two separate runs of four on panel 2, the store's items at 5 to 8 and the group's at 13 to
    // 16. The scroll bars at 11 and 12 lie between them, so the runs cannot be joined into one.
    for (DWORD nID = 5; nID <= 8; nID++) aRows.push_back({"GUISTORE", 2, nID, &typeid(CUIControlButtonStoreStoreItem)});
    for (DWORD nID = 13; nID <= 16; nID++) {
        aRows.push_back({"GUISTORE", 2, nID, &typeid(CUIControlButtonStoreGroupItem)});
    }
    // Panels 3 and 15 share the button bar at ids 1 to 4, and both have a done button at id 0,
    // which has its own row in the table.
    for (DWORD nID = 1; nID <= 4; nID++) {
        aRows.push_back({"GUISTORE", 3, nID, &typeid(CUIControlButtonStoreButtonBar)});
        aRows.push_back({"GUISTORE", 15, nID, &typeid(CUIControlButtonStoreButtonBar)});
    }
    // The same four ids give a group item on panel 4 and a spell item on panel 5, so the id alone
    // does not decide the class. In both panels id 7, just before the run, is a scroll bar of the
    // panel's own class.
    for (DWORD nID = 8; nID <= 11; nID++) {
        aRows.push_back({"GUISTORE", 4, nID, &typeid(CUIControlButtonStoreGroupItem)});
        aRows.push_back({"GUISTORE", 5, nID, &typeid(CUIControlButtonStoreSpellItem)});
    }
    // Eight rooms, 0 to 7. The action button of this panel comes later, at id 11.
    for (DWORD nID = 0; nID <= 7; nID++) aRows.push_back({"GUISTORE", 7, nID, &typeid(CUIControlButtonStoreRoom)});
    // Stops at 4 because id 5 on this panel is the scroll bar of the drinks.
    for (DWORD nID = 0; nID <= 4; nID++) aRows.push_back({"GUISTORE", 8, nID, pAction});
    // Has to stay after the loops above: a row appended later would not be checked, and the test
    // would still pass.
    for (const SFactoryRow& r : aRows) ExpectClass(r.szLayout, r.nPanel, r.nID, r.pType);
}

}  // namespace
