// The creation screen's controls of a character's looks: the portrait
// pictures, the built-in portrait arrows, the portrait file lists, the
// colour choices with their palette and the body preview.
#pragma once

#include "res/TkResRef.h"
#include "screens/controls/CharacterLookControls.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlTextDisplay.h"

// 0:12 the character's large portrait, 18:0 and 18:1 the chosen files.
class CUIControlButtonCharGenPortrait : public CUIControlButton {
public:
    CUIControlButtonCharGenPortrait(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    // Stores the name and redraws; the same name again changes nothing.
    void SetPortrait(const CResRef& cName);
    BOOL Render(BOOL bForce) override;
    CResRef m_resPortrait;
};

// 11:1: the built-in portrait, centred when smaller than the control.
class CUIControlButtonLargePortrait : public CUIControlButton {
public:
    CUIControlButtonLargePortrait(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void SetPortrait(const CResRef& cName);
    BOOL Render(BOOL bForce) override;
    CResRef m_resPortrait;
};

// 11:2 and 11:3.
class CUIControlButtonCharGenPortraitPrevious : public CUIControlButton {
public:
    CUIControlButtonCharGenPortraitPrevious(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
};
class CUIControlButtonCharGenPortraitNext : public CUIControlButton {
public:
    CUIControlButtonCharGenPortraitNext(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
};

// 11:6: the portrait files.
class CUIControlButtonCharGenCustomPortrait : public CUIControlButton {
public:
    CUIControlButtonCharGenCustomPortrait(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
};

// 18:2 (large pictures) and 18:4 (small pictures).
class CUIControlTextDisplayCharGenPortraits : public CUIControlTextDisplay {
public:
    CUIControlTextDisplayCharGenPortraits(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnItemSelected(LONG nMarker) override;
};

// 13:1: the body in its colours.
class CUIControlButtonCharGenAppearance : public CUIControlButton {
public:
    CUIControlButtonCharGenAppearance(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    BOOL Render(BOOL bForce) override;
};

// 13:2 to 13:5: hair, skin, major and minor colour.
class CUIControlButtonCharGenColorChoice : public CUIControlButtonColorSwatch {
public:
    CUIControlButtonCharGenColorChoice(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
    BOOL GetSwatchColor(BYTE& nColor) override;
    // The colour index a choice edits; 0 for an id outside 2 to 5.
    static BYTE GetColorIndex(DWORD nId) { return GetPartIndex(nId, 2); }
};

// 14:0 to 14:33.
class CUIControlButtonCharGenColor : public CUIControlButtonColorSwatch {
public:
    CUIControlButtonCharGenColor(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
    BOOL GetSwatchColor(BYTE& nColor) override { return GetColor(nColor); }
    BOOL GetColor(BYTE& nColor);
};

// 19:45, the sound sets, and 19:47, the sample player.
class CUIControlTextDisplayCharGenSounds : public CUIControlTextDisplay {
public:
    CUIControlTextDisplayCharGenSounds(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnItemSelected(LONG nMarker) override;
};
class CUIControlButtonCharGenPlaySound : public CUIControlButton {
public:
    CUIControlButtonCharGenPlaySound(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
};

// 20:2 and 21:2, the character files.
class CUIControlTextDisplayCharGenImport : public CUIControlTextDisplay {
public:
    CUIControlTextDisplayCharGenImport(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnItemSelected(LONG nMarker) override;
};
class CUIControlTextDisplayCharGenExport : public CUIControlTextDisplay {
public:
    CUIControlTextDisplayCharGenExport(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnItemSelected(LONG nMarker) override;
};
