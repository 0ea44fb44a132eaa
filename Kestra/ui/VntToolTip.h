// The tooltip: a small scroll drawn from the animation "TOOLTIP" (sequence
// 0 the middle strip, 1 the left end, 2 the right end) with one or two
// lines of text in "TOOLFONT". It becomes the mouse pointer while it shows,
// so the video mode draws it at the mouse position through the cell
// operations it replaces.
//
// Threads: the text is set on the update thread and drawn on the main
// thread; every member below is read and written under the tooltip's lock.
#pragma once

#include "AfxString.h"
#include "WinSync.h"
#include "WinTypes.h"
#include "video/TkVidFont.h"
#include "video/image/TkVidCell.h"

#define CVNTTOOLTIP_STATE_OPENING 0
#define CVNTTOOLTIP_STATE_OPEN 2
#define CVNTTOOLTIP_STATE_CLOSED 3
#define CVNTTOOLTIP_MAX_WIDTH 256

class CVntToolTip : public CVidCell {
public:
    CVntToolTip();
    ~CVntToolTip() override;

    // Once the display exists: the font, the end frames and the widths.
    void Initialize();
    // Closed, both ends on their first frame.
    void Reset();
    // Breaks the tooltip text into at most two lines: a string reference
    // (-1 for none) followed by sText, or with bSeparateFirstLine the
    // string's text as line 1 and sText wrapped after it.
    void SetText(LONG nStrRef, const CString& sText, BOOL bSeparateFirstLine);
    void SetState(BYTE nState);

    // One frame of the scroll opening; the width follows the text.
    BOOL NextFrame() override;
    // Draws the scroll with the mouse at (x, y), kept inside the clip.
    BOOL RenderOnSurface(UINT nSurface, int x, int y, const RECT& rClip, CVidPoly* pPolys, int nPolys, DWORD dwFlags,
                         int nTransVal) override;
    // Saves what lies under the scroll into (0, 0) of the other surface; the
    // drawn width is taken from the current one here.
    BOOL CopyFrameRect(UINT nSrcSurface, UINT nDestSurface, int x, int y, const RECT& rClip, RECT* pRect,
                       BYTE bMargin) override;
    // The screen rectangle CopyFrameRect would save, which the OpenGL road
    // asks of the pointer; the scroll keeps no margin for a number.
    void GetFrameBounds(int x, int y, const RECT& rClip, RECT* pRect, BYTE bMargin) override;

    // Snapshots for the tests and the drawing.
    CString GetLine1();
    CString GetLine2();
    WORD GetTextWidth();
    WORD GetWidth();
    BYTE GetState();

    CVidFont m_cFont;

private:
    // The width of a frame of a sequence; 0 when it is not there.
    int FrameWidth(SHORT nSequence, SHORT nFrame);
    int FrameHeight(SHORT nSequence, SHORT nFrame);
    int TextWidth(const CString& sText);
    // The scroll's rectangle on the screen for the pointer at (x, y).
    RECT Placement(int x, int y, const RECT& rClip, int nDrawnWidth);
    // The width of the two ends' halves.
    int HalfEnds();

    CCriticalSection m_cs;
    WORD m_nLeftFrame;
    WORD m_nRightFrame;
    WORD m_nWidth;
    WORD m_nDrawnWidth;
    BYTE m_nState;
    WORD m_nMaxWidth;
    WORD m_nTextWidth;
    WORD m_nLeftFrames;
    WORD m_nRightFrames;
    CString m_sLine1;
    CString m_sLine2;
};
