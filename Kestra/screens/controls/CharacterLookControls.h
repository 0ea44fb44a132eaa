// The record screen's controls of a character's looks: the customise menu,
// the built-in portrait arrows, the portrait file lists, the colour parts
// with their palette and the colour preview; and the drawing of a portrait
// picture that the creation screen's pictures share.
#pragma once

#include <functional>

#include "res/TkResRef.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlEdit.h"
#include "ui/UIControlTextDisplay.h"

class CGameSprite;
class CVidCell;
class CVidPalette;

// Draws the portrait cName in the button's rectangle: nothing for an empty
// name or "NONE"; szDefault for a missing picture or one that is neither 8
// nor 24 bits. A picture larger than the button is cut from its top-left
// corner; with bCentre a smaller one is centred. FALSE when nothing was
// drawn. A place given in pPlace (screen coordinates) takes the button's:
// the picture starts at its corner and is cut to it.
BOOL RenderPortraitPicture(CUIControlButton& cButton, const CResRef& cName, const char* szDefault, BOOL bCentre,
                           const RECT* pPlace = nullptr);

// Runs fn on the creature of registry entry nId, held shared for a render
// without waiting; FALSE when it is not to be had now or not a creature.
BOOL WithCreatureForDrawing(LONG nId, const std::function<void(CGameSprite&)>& fn);

// A button of both screens' colour choices that draws its colour with the
// "COLGRAD" decal at its corner: a part of the character (hair, skin, major,
// minor) in frames 0 and 1, or an entry of the palette in frames 2 and 3
// (the second of each pair while pressed).
class CUIControlButtonColorSwatch : public CUIControlButton {
public:
    CUIControlButtonColorSwatch(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord, BYTE bRedrawBackground,
                                BOOL bPaletteEntry);
    ~CUIControlButtonColorSwatch() override;
    BOOL Render(BOOL bForce) override;
    // The colour to draw; FALSE draws the plain button.
    virtual BOOL GetSwatchColor(BYTE& nColor) = 0;
    // The colour index of the part button nId in a row of four from nFirst
    // (hair, skin, major, minor); 0 for an id outside the row.
    static BYTE GetPartIndex(DWORD nId, DWORD nFirst);
    CVidCell* m_pDecal;
    CVidPalette* m_pPalette;

private:
    int m_nFrame;
};

// The body layer's paper-doll picture of a creature and its palette; FALSE
// when the animation has none.
BOOL GetPaperDoll(CGameSprite& cSprite, CString& sBody, CVidPalette& cPalette);
// Draws that picture at the button's corner: its first frame, and its third
// 80 pixels lower (160 in double size).
BOOL RenderPaperDoll(CUIControlButton& cButton, const CString& sBody, const CVidPalette& cPalette);

// Customise pop-up 17: 0 portraits, 1 sound set, 2 colours, 3 script,
// 9 biography.
class CUIControlButtonCharacterCustomizeMenu : public CUIControlButton {
public:
    CUIControlButtonCharacterCustomizeMenu(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
};

// Pop-up 18, control 5: the portrait files.
class CUIControlButtonCharacterCustomPortraits : public CUIControlButton {
public:
    CUIControlButtonCharacterCustomPortraits(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
};

// Pop-up 18, controls 1 and 2: the previous and next built-in portrait.
class CUIControlButtonPortraitPrevious : public CUIControlButton {
public:
    CUIControlButtonPortraitPrevious(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
};
class CUIControlButtonPortraitNext : public CUIControlButton {
public:
    CUIControlButtonPortraitNext(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
};

// Pop-up 19, lists 2 (large pictures) and 3 (small pictures).
class CUIControlTextDisplayCharacterPortraits : public CUIControlTextDisplay {
public:
    CUIControlTextDisplayCharacterPortraits(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnItemSelected(LONG nMarker) override;
};

// Pop-up 21, control 0: the character's paper doll in its colours.
class CUIControlButtonColorPreview : public CUIControlButton {
public:
    CUIControlButtonColorPreview(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    BOOL Render(BOOL bForce) override;
};

// Pop-up 21, controls 3 to 6: hair, skin, major and minor colour.
class CUIControlButtonCharacterColorPart : public CUIControlButtonColorSwatch {
public:
    CUIControlButtonCharacterColorPart(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
    BOOL GetSwatchColor(BYTE& nColor) override;
    // The colour index a part button edits; 0 for an id outside 3 to 6.
    static BYTE GetColorIndex(DWORD nId) { return GetPartIndex(nId, 3); }
};

// Palette pop-up 22, controls 1 to 34.
class CUIControlButtonCharacterColor : public CUIControlButtonColorSwatch {
public:
    CUIControlButtonCharacterColor(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
    BOOL GetSwatchColor(BYTE& nColor) override { return GetColor(nColor); }
    BOOL GetColor(BYTE& nColor);
};

// Sound set pop-up 20: the list (5) and the sample player (7).
class CUIControlTextDisplayCharacterSounds : public CUIControlTextDisplay {
public:
    CUIControlTextDisplayCharacterSounds(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnItemSelected(LONG nMarker) override;
};
class CUIControlButtonCharacterPlaySound : public CUIControlButton {
public:
    CUIControlButtonCharacterPlaySound(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
};

// Script pop-up 11: the list (2), an entry's marker its index.
class CUIControlTextDisplayCharacterScripts : public CUIControlTextDisplay {
public:
    CUIControlTextDisplayCharacterScripts(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnItemSelected(LONG nMarker) override;
};

// Export pop-up 13: the characters exported before (0) and the file name
// (6), whose typing leaves the list's choice.
class CUIControlTextDisplayCharacterExport : public CUIControlTextDisplay {
public:
    CUIControlTextDisplayCharacterExport(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnItemSelected(LONG nMarker) override;
};
class CUIControlEditCharacterExport : public CUIControlEdit {
public:
    CUIControlEditCharacterExport(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnKeyDown(SHORT nKey) override;
    void OnEditReturn(const CString& sText) override;
};
