// The controls of the store screen's layout "GUISTORE": the bottom bar, the
// rows of the lists, the trade and service buttons, the portraits and the
// pop-up buttons. Each hands its click to the store screen.
#pragma once

#include "screens/controls/WorldControls.h"
#include "ui/UIControlButton.h"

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

// A row of the store's stock (ids 5 to 8 of the buy and sell panel) or of
// the customer's side (13 to 16; 8 to 11 of identify): a click toggles the
// entry, a double click on a stock row asks for a count.
class CUIControlButtonStoreStoreItem : public CUIControlButtonToggle {
public:
    CUIControlButtonStoreStoreItem(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
    void OnLButtonDoubleClick(int x, int y) override;
};

class CUIControlButtonStoreGroupItem : public CUIControlButtonToggle {
public:
    CUIControlButtonStoreGroupItem(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
    void OnLButtonDoubleClick(int x, int y) override;
};

// A temple's cure row: choosing one deselects the others.
class CUIControlButtonStoreSpellItem : public CUIControlButtonToggle {
public:
    CUIControlButtonStoreSpellItem(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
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

class CUIControlButtonStorePortrait : public CUIControlButtonPortrait {
public:
    CUIControlButtonStorePortrait(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
        : CUIControlButtonPortrait(pPanel, pRecord) {}
};
