// Push buttons and toggle buttons: a picture from an animation with a
// normal, a pressed and a disabled frame, an optional text centred on it in
// "STONESML", and click notifications that derived classes fill in. A press
// takes the manager's capture of its mouse button; the release inside the
// button clicks.
#pragma once

#include "AfxString.h"
#include "ui/UIControlBase.h"
#include "video/TkVidFont.h"
#include "video/image/TkVidCell.h"

// Mouse buttons a button accepts.
#define CUICONTROLBUTTON_LEFT 1
#define CUICONTROLBUTTON_RIGHT 2
// Text flag: wrap the text into lines that fit the button.
#define CUICONTROLBUTTON_TEXT_WRAP 0x0100
// The tint of a disabled button's text.
#define CUICONTROLBUTTON_DISABLED_TINT 0xB4B4B4

class CUIControlButton : public CUIControlBase {
public:
    CUIControlButton(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord, BYTE nMouseButtons = CUICONTROLBUTTON_LEFT,
                     BYTE bRedrawBackground = FALSE);
    ~CUIControlButton() override;

    void KillFocus() override;
    void OnMouseMove(int x, int y) override;
    BOOL OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    BOOL OnLButtonDblClk(int x, int y) override;
    BOOL OnRButtonDown(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    void InvalidateRect() override { SetRedrawCount(); }
    BOOL Render(BOOL bForce) override;
    BOOL NeedRender() override { return IsShown() && m_nRedraw > 0; }
    // A completed left click, a left double click, a completed right click;
    // points in panel coordinates.
    virtual void OnLButtonClick(int /*x*/, int /*y*/) {}
    virtual void OnLButtonDoubleClick(int /*x*/, int /*y*/) {}
    virtual void OnRButtonClick(int /*x*/, int /*y*/) {}

    void SetEnabled(BOOL bEnabled);
    // Lays the text out; redraws (with the panel behind it) when it changed.
    void SetText(const CString& sText);
    void LayoutText(const CString& sText);
    // The text without its line breaks.
    void GetText(CString& sText) const;
    void SetUsable(BOOL bUsable);
    // Whether a panel point lies on the button (all four edges in).
    BOOL IsInside(int x, int y) const;

    CVidCell m_cVidCell;
    WORD m_nNormalFrame;
    WORD m_nPressedFrame;
    WORD m_nDisabledFrame;
    BOOL m_bPressed;
    BYTE m_nMouseButtons;
    CString m_sText;
    CVidFont m_cVidFont;
    POINT m_ptPressedOffset;
    BOOL m_bEnabled;
    SHORT m_nTextLines;
    BOOL m_bGrey;
    BOOL m_bUsable;
    WORD m_nTextFlags;

protected:
    // The frame shown, under the UI lock (the drawing reads it).
    void ShowFrame(WORD nFrame);
    // The left press without its click sound: the pressed frame, the
    // manager's left capture and the tooltip stopped. FALSE when the button
    // does not take the left button now.
    BOOL PressLeft();

private:
    void PlaySound(const CResRef& cSound);
    // Draws the text lines with pos the button's top-left, relative to the
    // locked rectangle.
    void RenderText(class CVidVnt* pVnt, POINT pos, const RECT& rDraw);

    BOOL m_bReportedDrawFailure;
};

class CUIControlButtonToggle : public CUIControlButton {
public:
    CUIControlButtonToggle(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord, BYTE nMouseButtons = CUICONTROLBUTTON_LEFT,
                           BYTE bRedrawBackground = FALSE);

    BOOL Render(BOOL bForce) override;
    void OnLButtonClick(int x, int y) override;
    // Redraws when the state changes.
    void SetSelected(BOOL bSelected);

    WORD m_nSelectedFrame;
    WORD m_nNotSelectedFrame;
    BOOL m_bSelected;
};

// The plus and minus buttons of the screens: the action runs when the left
// button goes down and, held, again on every update from the twentieth on.
class CUIControlButtonAutoRepeat : public CUIControlButton {
public:
    CUIControlButtonAutoRepeat(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);

    void KillFocus() override;
    BOOL OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    BOOL OnLButtonDblClk(int x, int y) override { return OnLButtonDown(x, y); }
    void OnMouseOver(BYTE bOver) override;
    // The action, on the press and on every repeat.
    virtual void OnRepeat() = 0;

    // 0 while not held; 1 on the press, counting to 20 and staying there.
    LONG m_nRepeat;
};

// Updates a held auto-repeat button (or scroll arrow) counts before it acts
// again on every update.
#define CUICONTROLBUTTONAUTOREPEAT_DELAY 20
