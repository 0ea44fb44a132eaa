// A label: one text from the string table, replaced by its screen at run
// time, broken into lines that fit its width and placed by alignment flags.
// It takes no input and keeps the base's tooltip handling.
#pragma once

#include "AfxString.h"
#include "ui/UIControlBase.h"
#include "video/TkVidFont.h"

// Label flags (the record's, with word wrap always added).
#define CUICONTROLLABEL_USE_COLORS 0x0001
#define CUICONTROLLABEL_CENTER_WRAPPED 0x0004
#define CUICONTROLLABEL_LEFT 0x0008
#define CUICONTROLLABEL_RIGHT 0x0010
#define CUICONTROLLABEL_TOP 0x0020
#define CUICONTROLLABEL_BOTTOM 0x0080
#define CUICONTROLLABEL_WORD_WRAP 0x0100

class CUIControlLabel : public CUIControlBase {
public:
    CUIControlLabel(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    ~CUIControlLabel() override;

    void InvalidateRect() override { SetRedrawCount(); }
    BOOL Render(BOOL bForce) override;
    BOOL NeedRender() override { return IsShown() && m_nRedraw >= 1; }

    // Replaces the text; redraws, with the panel behind it, when it changed.
    void SetText(const CString& sText);
    // Only for a label that uses its record's colours.
    void SetForegroundColor(DWORD rgbColor);

    CString m_sText;
    CVidFont m_cVidFont;
    WORD m_nTextFlags;
    SHORT m_nTextLines;

private:
    // The text broken as the flags say, into m_sText and m_nTextLines.
    void BreakText(const CString& sText);
    // The text last given, before breaking, once its glyphs could be
    // measured: the same text again needs no new layout. A screen's refresh
    // sets its labels each time, and breaking measures every word.
    CString m_sLaidOutSource;
    BOOL m_bLaidOut = FALSE;
};
