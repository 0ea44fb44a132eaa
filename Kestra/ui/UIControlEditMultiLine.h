// The multi-line text field: a text of several lines wrapped to the width of
// its text area by soft breaks (carriage returns) it keeps inside the text,
// besides the hard breaks (line feeds) typed or given. It shows a window of
// whole lines that follows the caret; Up and Down keep the caret's column,
// a click places it, Enter breaks the line. The scrollable kind drives a
// scroll bar of its panel and answers its requests.
//
// Threads: as the one-line field: keys and the mouse under the manager's UI
// lock, owners' calls take it, the drawing runs under it.
#pragma once

#include <vector>

#include "AfxString.h"
#include "ui/UIControlEditBase.h"

// Pixels the wrap keeps clear of the text area's right edge.
#define CUICONTROLEDITMULTILINE_WRAP_MARGIN 10

class CUIControlEditMultiLine : public CUIControlEditBase {
public:
    CUIControlEditMultiLine(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord, BOOL bRestoreOnOutsideClick = FALSE);
    ~CUIControlEditMultiLine() override;

    void KillFocus() override;
    void SetFocus() override;
    BOOL OnLButtonDown(int x, int y) override;
    void OnKeyDown(SHORT nKey) override;
    BOOL Render(BOOL bForce) override;
    virtual void SetTextColor(DWORD rgbForeground, DWORD rgbBackground);
    // Not called by the field; a subclass may.
    virtual void OnEditReturn(const CString& /*sText*/) {}
    // The text without its soft breaks.
    virtual CString GetText();
    virtual void SetText(const CString& sText);

    // Removes nCount bytes at nPosition (a count below 1: to the end; a
    // position below 1 with it: everything).
    void DeleteText(LONG nPosition, LONG nCount);
    // Re-wraps the text (the quick form only when the caret is at the end
    // and the last line still fits); answers the line count.
    LONG Reflow(BOOL bQuick);
    // Moves the top line so that the caret's line shows.
    void ScrollToCaret();

    // ---- State, read by tests and owners ----
    LONG m_nCaret;
    LONG m_nTopLine;
    BYTE m_bMetricsNeeded;
    // Lines are counted in 32 bits: a pasted text can hold any number.
    LONG m_nVisibleLines;
    LONG m_nLineCount;

protected:
    // A line of the text: its first byte and the byte after its last
    // character (its break, or the end of the text).
    struct SLine {
        LONG m_nStart;
        LONG m_nEnd;
    };
    std::vector<SLine> Lines() const;
    // The index of the line the caret is on.
    LONG CaretLine() const;
    void ComputeMetrics();
    SHORT LineHeight();

private:
    void InsertText(const CString& sText);
    // Moves the caret to the line, as near its old column as the line lets.
    void MoveToLine(LONG nTarget);
    BOOL OnCtrlKey(SHORT nKey);
};

// The multi-line field beside its scroll bar (control 3 of its panel).
class CUIControlEditMultiLineScroll : public CUIControlEditMultiLine {
public:
    CUIControlEditMultiLineScroll(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);

    virtual void ScrollToCaretAndUpdate();

    // ---- Requests of the scroll bar ----
    void ScrollUp();
    void ScrollDown();
    // The knob stands at nPosition of nRange.
    void ScrollToPosition(SHORT nPosition, SHORT nRange);
    // By that many lines (0: a page), at most a page.
    void PageUp(SHORT nLines);
    void PageDown(SHORT nLines);
    // Tells the scroll bar where the field stands.
    void UpdateScrollBar();

    DWORD m_nScrollBarId;
};
