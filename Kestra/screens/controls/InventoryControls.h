// The controls of the inventory's layout "GUIINV": the item slots, the
// paper doll, the ground list's scroll bar and the party's portraits.
//
// Threads: input and the hover pass run on the update thread; there the
// slot buttons and the doll copy what they show out of the game (icon
// names, counts, the doll's layer names). The drawing on the main thread
// reads only those copies, under the manager's UI lock, never an item the
// update thread may take away meanwhile.
#pragma once

#include "res/TkResRef.h"
#include "screens/controls/WorldControls.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlScrollBar.h"
#include "video/TkVidPal.h"
#include "video/image/TkVidBitmap.h"

class CScreenInventory;

// One item slot of the main panel: equipment, quick weapon, quick item,
// quiver, backpack or ground; the control id names the slot.
class CUIControlButtonInventorySlot : public CUIControlButton {
public:
    CUIControlButtonInventorySlot(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnMouseMove(int x, int y) override;
    BOOL OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    BOOL OnLButtonDblClk(int x, int y) override;
    void OnMouseOver(BYTE bOver) override;
    BOOL Render(BOOL bForce) override;
    // Opens the item's description pop-up for the player who controls the
    // member; the ground slots have none.
    void OnRButtonClick(int x, int y) override;

    // Frame 0 normal, 1 takes the held item, 2 takes it under the pointer,
    // 3 the selected weapon or its launcher; redrawn on a change only.
    void SetHighlightFrame(WORD nFrame);
    // The frame the highlight rules give now (update thread).
    WORD ComputeHighlightFrame();
    // Copies what the slot shows out of the game (update thread).
    void RefreshShown();

    BOOL m_bDragActive = FALSE;
    BOOL m_bPointerLeft = FALSE;
    WORD m_nHighlightFrame = 0;
    // What the drawing shows; written under the UI lock.
    CResRef m_cShownIcon;
    WORD m_nShownCount = 0;
    BOOL m_bShownIdentified = TRUE;
    BOOL m_bShownUsable = TRUE;
    BOOL m_bShownUnidentifiedWhenMade = FALSE;
    BOOL m_bShownItem = FALSE;
    BOOL m_bShownEnabled = TRUE;

private:
    CScreenInventory* Screen() const;
};

// The figure of the member: body, weapon, helmet and shield, each the
// layer's animation with "INV" added, frame 0 above and frame 2 below.
class CUIControlButtonInventoryPaperDoll : public CUIControlButton {
public:
    CUIControlButtonInventoryPaperDoll(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    // The doll never changes frame.
    void OnMouseMove(int /*x*/, int /*y*/) override {}
    // Puts the held item where its category belongs; no capture, no sound.
    BOOL OnLButtonDown(int x, int y) override;
    void OnMouseOver(BYTE bOver) override;
    BOOL Render(BOOL bForce) override;
    // Copies the layers' names out of the viewed member (update thread).
    void RefreshLayers();
    // The layers in drawing order: body, weapon, helmet, shield.
    static constexpr int NUM_LAYERS = 4;
    static const BYTE LAYERS[NUM_LAYERS];
    // The cell names ("<layer name>INV"); empty for an absent layer.
    CResRef m_aLayerNames[NUM_LAYERS];
    // How many times a layer cell was bound to a new name (for the tests).
    LONG m_nRebinds = 0;
    // The layers' colours as the body wears them (entries of the doll's
    // own, copied with the names); a layer without a range palette keeps
    // its cell's.
    CVidPalette m_aPalettes[NUM_LAYERS];
    BOOL m_abPalette[NUM_LAYERS] = {FALSE, FALSE, FALSE, FALSE};
    // The helmet's recoloured picture, written into the game's temporary
    // folder under this name.
    static const char* const HELMET_PICTURE;
    // How many times the helmet's picture was rendered anew (for the tests).
    LONG m_nHelmetRenders = 0;
    // TRUE when the helmet is drawn from its recoloured picture: the picture
    // of the same name and colours is on disk, or has just been written.
    BOOL PrepareHelmetPicture();

private:
    // The helmet's place in LAYERS.
    static constexpr int HELMET = 2;
    CVidCell m_aCells[NUM_LAYERS];
    CVidBitmap m_cHelmetPicture;
    // The colours of the picture the game's name for it stands for; a new
    // game empties that name, so a picture is never taken from another game.
    BYTE m_aHelmetColors[7] = {};
};

// The ground list's scroll bar: it moves the screen's first ground entry.
class CUIControlScrollBarInventoryGround : public CUIControlScrollBar {
public:
    CUIControlScrollBarInventoryGround(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnKnobMoved() override;
    void OnScrollUp() override;
    void OnScrollDown() override;
    void OnPageUp(SHORT nLines) override;
    void OnPageDown(SHORT nLines) override;
    void InvalidateGroundSlots();
    // The knob for n + 5 lines, five of them visible, from the top.
    void UpdateScrollBar();

private:
    // The entries of the viewed member's pile; FALSE without a pile.
    BOOL GetEntries(LONG& nEntries);
    void Moved();
};

// A party portrait of the inventory: with an item held a click hands it to
// that member's backpack, else it shows that member; a right click goes back
// to the world screen centred on the member.
class CUIControlButtonInventoryPortrait : public CUIControlButtonPortrait {
public:
    CUIControlButtonInventoryPortrait(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
    void OnLButtonDoubleClick(int x, int y) override;
    BOOL m_bDropped = FALSE;
};
