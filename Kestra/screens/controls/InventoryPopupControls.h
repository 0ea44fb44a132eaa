// The controls of the inventory's pop-up panels (layout "GUIINV"): the
// quantity pop-up's icon, buttons and field, the item description's icon,
// picture and action buttons, the ability choices, the message buttons, and
// the colour buttons of the main panel with the colour pop-up's choices.
//
// Threads: clicks and keys arrive on the update thread; the drawing on the
// main thread reads only names and records the controls copied there.
#pragma once

#include "creatures/Item.h"
#include "res/TkResRef.h"
#include "screens/ButtonData.h"
#include "screens/controls/CharacterLookControls.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlEdit.h"

class CScreenInventory;

// Panel 4 control 0: the icon of the stack being split.
class CUIControlButtonInventoryQuantityIcon : public CUIControlButton {
public:
    CUIControlButtonInventoryQuantityIcon(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void SetIcon(const CResRef& cIcon);
    BOOL Render(BOOL bForce) override;
    CResRef m_cIcon;
};

// Panel 4 control 1 (cancel) and 2 (done).
class CUIControlButtonInventoryQuantityCancel : public CUIControlButton {
public:
    CUIControlButtonInventoryQuantityCancel(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
};
class CUIControlButtonInventoryQuantityDone : public CUIControlButton {
public:
    CUIControlButtonInventoryQuantityDone(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
};

// Panel 4 controls 3 (one more) and 4 (one fewer), repeating while held.
class CUIControlButtonInventoryQuantityPlusMinus : public CUIControlButtonAutoRepeat {
public:
    CUIControlButtonInventoryQuantityPlusMinus(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnRepeat() override;
};

// Panel 4 control 6: the typed quantity, checked when the field is left.
class CUIControlEditInventoryQuantity : public CUIControlEdit {
public:
    CUIControlEditInventoryQuantity(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void KillFocus() override;
    void OnEditReturn(const CString& sText) override;
};

// Panel 5 control 2: the described item's icon, from a copy of the item.
class CUIControlButtonInventoryDescriptionIcon : public CUIControlButton {
public:
    CUIControlButtonInventoryDescriptionIcon(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void SetItem(const CItem* pItem);
    BOOL Render(BOOL bForce) override;
    CResRef m_cItemName;
    CResRef m_cIcon;
    BOOL m_bItem = FALSE;
};

// Panel 5 control 7: the description picture's name; draws nothing itself.
class CUIControlButtonInventoryDescriptionPicture : public CUIControlButton {
public:
    CUIControlButtonInventoryDescriptionPicture(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void SetPicture(const CResRef& cPicture);
    BOOL Render(BOOL /*bForce*/) override { return TRUE; }
    CResRef m_cPicture;
};

// Done of the description (panel 5 control 4) and of the abilities (panel 6
// control 7); cancel of the abilities (panel 6 control 10).
class CUIControlButtonInventoryDone : public CUIControlButton {
public:
    CUIControlButtonInventoryDone(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
};
class CUIControlButtonInventoryCancel : public CUIControlButton {
public:
    CUIControlButtonInventoryCancel(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
};

// Panel 5 control 8 (abilities or identify) and 9 (use).
class CUIControlButtonInventoryAbilities : public CUIControlButton {
public:
    CUIControlButtonInventoryAbilities(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
};
class CUIControlButtonInventoryUse : public CUIControlButton {
public:
    CUIControlButtonInventoryUse(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
};

// Panel 6 controls 1 to 3: one usable ability each.
class CUIControlButtonInventoryAbility : public CUIControlButtonToggle {
public:
    CUIControlButtonInventoryAbility(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void SetButtonData(const CButtonData& cButton);
    // 0, 1, 2 for controls 1, 2, 3.
    LONG GetAbilityIndex() const;
    void OnLButtonClick(int x, int y) override;
    BOOL Render(BOOL bForce) override;
    CButtonData m_cButtonData;
};

// Controls 0 to 2 of the message panels 7, 8, 9 and 50.
class CUIControlButtonInventoryError : public CUIControlButton {
public:
    CUIControlButtonInventoryError(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
};

// Main panel controls 62 (colour 2) and 63 (colour 1): a swatch of the
// viewed member's colour that opens the colour pop-up for it.
class CUIControlButtonInventoryColor : public CUIControlButtonColorSwatch {
public:
    CUIControlButtonInventoryColor(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
    // The colour of the seven that this button changes.
    BYTE GetColorRange() const;
    // The member's colour, read under a share for the render; FALSE (the
    // plain button) when the member cannot be had.
    BOOL GetSwatchColor(BYTE& nColor) override;
};

// Colour pop-up controls 0 to 33: a swatch of one colour value each.
class CUIControlButtonInventoryColorChoice : public CUIControlButtonColorSwatch {
public:
    static constexpr DWORD FIRST_COLOR = 0;
    static constexpr DWORD LAST_COLOR = 33;
    CUIControlButtonInventoryColorChoice(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
    // Ids 0 to 30 give 36 to 66, ids 31 to 33 give 21 to 23.
    static BYTE GetColorValue(DWORD nId);
    BOOL GetSwatchColor(BYTE& nColor) override;
};
