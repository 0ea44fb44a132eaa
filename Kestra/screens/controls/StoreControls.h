// The controls of the store screen's layout "GUISTORE": the bottom bar, the
// rows of the lists, the trade and service buttons, the portraits and the
// pop-up buttons. Each hands its click to the store screen.
#pragma once

#include "res/TkResRef.h"
#include "screens/controls/InventoryPopupControls.h"
#include "screens/controls/WorldControls.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlEdit.h"
#include "ui/UIControlScrollBar.h"

class CItem;
class CScreenStore;

// The done button of either bottom bar.
class CUIControlButtonStoreDone : public CUIControlButton {
public:
    CUIControlButtonStoreDone(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
};

// Bottom buttons 1 to 4: the sub-panel behind the button becomes the main
// one.
class CUIControlButtonStoreButtonBar : public CUIControlButtonToggle {
public:
    CUIControlButtonStoreButtonBar(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
    // Draws the picture of the sub-panel the button opens: the sequence of
    // its cell that the store gives it.
    BOOL Render(BOOL bForce) override;
};

// What an item row draws: the item's icon at its left end with the item's
// count and the count chosen, greyed while the row is disabled, and over it
// the marks of an unidentified item, of one the customer cannot use and of
// one that was made unidentified. The panel's refresh gives the row what it
// shows; the row keeps its own copy, so drawing never reaches an item that a
// list rebuilt meanwhile has let go.
class CUIControlButtonStoreItemRow : public CUIControlButtonToggle {
public:
    CUIControlButtonStoreItemRow(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    BOOL Render(BOOL bForce) override;
    // The item shown (null for none), the count drawn on its icon (0 for
    // none) and the count chosen (drawn when 2 or more); the row is drawn
    // again when any of it changed.
    void SetItem(const CItem* pItem, WORD nCount, WORD nChosen);

    CResRef m_cIcon;
    WORD m_nCount = 0;
    WORD m_nChosen = 0;
    BOOL m_bIdentified = TRUE;
    BOOL m_bUnidentifiedWhenMade = FALSE;
};

// A row of the store's stock (ids 5 to 8 of the buy and sell panel) or of
// the customer's side (13 to 16; 8 to 11 of identify): a click toggles the
// entry, a double click on a stock row asks for a count, a right click
// describes the row's item.
class CUIControlButtonStoreStoreItem : public CUIControlButtonStoreItemRow {
public:
    CUIControlButtonStoreStoreItem(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
    void OnLButtonDoubleClick(int x, int y) override;
    void OnRButtonClick(int x, int y) override;
};

class CUIControlButtonStoreGroupItem : public CUIControlButtonStoreItemRow {
public:
    CUIControlButtonStoreGroupItem(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
    void OnLButtonDoubleClick(int x, int y) override;
    void OnRButtonClick(int x, int y) override;
};

// A temple's cure row: choosing one deselects the others and shows the
// cure's description beside the list, a right click the cure's description
// pop-up. The row draws the cure's icon, and over it the unusable mark while
// the cure does nothing for the customer.
class CUIControlButtonStoreSpellItem : public CUIControlButtonToggle {
public:
    CUIControlButtonStoreSpellItem(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
    void OnRButtonClick(int x, int y) override;
    BOOL Render(BOOL bForce) override;
    // The cure the row shows, empty for none; the row is drawn again when
    // it changed.
    void SetSpell(const CResRef& cSpell);

    CResRef m_cSpell;
    // The icon the row draws: the cure's own, with the last letter "B".
    CResRef m_cIcon;
};

// The room pictures (0 to 3) and names (4 to 7) choose room id % 4 + 1.
class CUIControlButtonStoreRoom : public CUIControlButtonToggle {
public:
    CUIControlButtonStoreRoom(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
};

// The action buttons: buy, sell, identify, buy a cure, rent, a drink (by
// its panel and id), and the buttons of the pop-ups.
class CUIControlButtonStoreAction : public CUIControlButton {
public:
    CUIControlButtonStoreAction(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
};

// Done of the item description (panel 12 control 4) and of the cure's
// description (panel 14 control 5).
class CUIControlButtonStoreInfoDone : public CUIControlButton {
public:
    CUIControlButtonStoreInfoDone(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
};

// Panel 12 control 9: opens the described bag in place of the backpack.
class CUIControlButtonStoreOpenBag : public CUIControlButton {
public:
    CUIControlButtonStoreOpenBag(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
};

// The quantity pop-up (panel 20): the icon of the entry counted (control 0)
// is drawn as the inventory's split icon is.
class CUIControlButtonStoreQuantityIcon : public CUIControlButtonInventoryQuantityIcon {
public:
    using CUIControlButtonInventoryQuantityIcon::CUIControlButtonInventoryQuantityIcon;
};

// Control 1.
class CUIControlButtonStoreQuantityCancel : public CUIControlButton {
public:
    CUIControlButtonStoreQuantityCancel(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
};

// Control 2.
class CUIControlButtonStoreQuantityDone : public CUIControlButton {
public:
    CUIControlButtonStoreQuantityDone(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
};

// Controls 3 (one more) and 4 (one fewer), repeating while held.
class CUIControlButtonStoreQuantityPlusMinus : public CUIControlButtonAutoRepeat {
public:
    CUIControlButtonStoreQuantityPlusMinus(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnRepeat() override;
};

// Control 6: the typed count, checked when the field is left or Enter is
// pressed in it.
class CUIControlEditStoreQuantity : public CUIControlEdit {
public:
    CUIControlEditStoreQuantity(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void KillFocus() override;
    void OnEditReturn(const CString& sText) override;
};

class CUIControlButtonStorePortrait : public CUIControlButtonPortrait {
public:
    CUIControlButtonStorePortrait(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
        : CUIControlButtonPortrait(pPanel, pRecord) {}
};

// The scroll bar of one of the store's lists: its arrows, its track, the
// knob and the mouse wheel move the list's first shown row, and the
// sub-panel is shown again from there. A list that fits its rows does not
// move.
class CUIControlScrollBarStoreList : public CUIControlScrollBar {
public:
    CUIControlScrollBarStoreList(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord, LONG nVisible, const char* szList);
    void OnKnobMoved() override;
    void OnScrollUp() override;
    void OnScrollDown() override;
    void OnPageUp(SHORT nLines) override;
    void OnPageDown(SHORT nLines) override;
    // The knob where the list's first shown row is.
    void UpdateScrollBar();
    // The sub-panel shown again, under the screen's lock.
    void RefreshScreen();

protected:
    virtual LONG GetTop(const CScreenStore& cScreen) const = 0;
    virtual LONG GetCount(const CScreenStore& cScreen) const = 0;
    virtual void SetTop(CScreenStore& cScreen, LONG nTop) const = 0;
    // What row n of the list shows, for the log.
    virtual CString GetRowName(const CScreenStore& cScreen, LONG n) const = 0;

private:
    LONG GetMaxTop(const CScreenStore& cScreen) const;
    // Stores the new top and shows the list from it; a top that stays is
    // shown again only when bAlways says so.
    void MoveTo(LONG nTop, BOOL bAlways);

    LONG m_nVisible;
    const char* m_szList;
};

// Control 11 of the buy and sell panel: the store's stock.
class CUIControlScrollBarStoreStock : public CUIControlScrollBarStoreList {
public:
    CUIControlScrollBarStoreStock(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);

protected:
    LONG GetTop(const CScreenStore& cScreen) const override;
    LONG GetCount(const CScreenStore& cScreen) const override;
    void SetTop(CScreenStore& cScreen, LONG nTop) const override;
    CString GetRowName(const CScreenStore& cScreen, LONG n) const override;
};

// Control 12 of the buy and sell panel: the customer's backpack, or the
// open bag.
class CUIControlScrollBarStoreGroup : public CUIControlScrollBarStoreList {
public:
    CUIControlScrollBarStoreGroup(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);

protected:
    LONG GetTop(const CScreenStore& cScreen) const override;
    LONG GetCount(const CScreenStore& cScreen) const override;
    void SetTop(CScreenStore& cScreen, LONG nTop) const override;
    CString GetRowName(const CScreenStore& cScreen, LONG n) const override;
};

// Control 7 of the identify panel: the customer's items to identify.
class CUIControlScrollBarStoreIdentify : public CUIControlScrollBarStoreList {
public:
    CUIControlScrollBarStoreIdentify(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);

protected:
    LONG GetTop(const CScreenStore& cScreen) const override;
    LONG GetCount(const CScreenStore& cScreen) const override;
    void SetTop(CScreenStore& cScreen, LONG nTop) const override;
    CString GetRowName(const CScreenStore& cScreen, LONG n) const override;
};

// Control 7 of the healing panel: the temple's cures.
class CUIControlScrollBarStoreSpell : public CUIControlScrollBarStoreList {
public:
    CUIControlScrollBarStoreSpell(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);

protected:
    LONG GetTop(const CScreenStore& cScreen) const override;
    LONG GetCount(const CScreenStore& cScreen) const override;
    void SetTop(CScreenStore& cScreen, LONG nTop) const override;
    CString GetRowName(const CScreenStore& cScreen, LONG n) const override;
};

// Control 5 of the drinks panel: the drinks, five shown.
class CUIControlScrollBarStoreDrink : public CUIControlScrollBarStoreList {
public:
    CUIControlScrollBarStoreDrink(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);

protected:
    LONG GetTop(const CScreenStore& cScreen) const override;
    LONG GetCount(const CScreenStore& cScreen) const override;
    void SetTop(CScreenStore& cScreen, LONG nTop) const override;
    CString GetRowName(const CScreenStore& cScreen, LONG n) const override;
};
