// The controls of the world screen's container panel (panel 8): the slots
// of the open container and of its opener's backpack, the two scroll bars,
// the container's picture and Done. Each hands its work to the world screen,
// which keeps the rows shown and moves the items.
#pragma once

#include "ui/UIControlButton.h"
#include "ui/UIControlScrollBar.h"

// Slots 0 to 5 show the container's items from the top row on, three a row;
// slots 10 to 13 the opener's backpack, two a row. A click moves the item to
// the other side at once.
class CUIControlButtonWorldContainerSlot : public CUIControlButton {
public:
    CUIControlButtonWorldContainerSlot(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    // Pressed like any button but silent: the move that follows has the
    // item's own sound.
    BOOL OnLButtonDown(int x, int y) override;
    void OnLButtonClick(int x, int y) override;
    // The button, then the item's icon with its count and the marks of an
    // unidentified or unusable item.
    BOOL Render(BOOL bForce) override;

    static constexpr DWORD STRREF_CONTAINER_SLOT = 12011;
    static constexpr DWORD STRREF_BACKPACK_SLOT = 12013;
};

// The picture of the container's kind, given by the world screen when it
// opens the panel; an empty name shows none.
class CUIControlButtonWorldContainerIcon : public CUIControlButton {
public:
    CUIControlButtonWorldContainerIcon(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    BOOL Render(BOOL bForce) override;
    void SetIcon(const CResRef& cIcon);

    CResRef m_cIcon;
};

class CUIControlButtonWorldContainerDone : public CUIControlButton {
public:
    CUIControlButtonWorldContainerDone(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
};

// Control 52 scrolls the container's rows, 53 the backpack's.
class CUIControlScrollBarWorldContainer : public CUIControlScrollBar {
public:
    CUIControlScrollBarWorldContainer(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnKnobMoved() override;
    void OnScrollUp() override;
    void OnScrollDown() override;
    void OnPageUp(SHORT nLines) override;
    void OnPageDown(SHORT nLines) override;

private:
    BOOL IsContainers() const;
    // The list's top row and the furthest it may go.
    LONG Top() const;
    LONG Limit() const;
    void MoveTo(LONG nTop);
};
