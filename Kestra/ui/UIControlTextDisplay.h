// The scrolling text area of the panels: message logs, dialog and book
// texts, and selectable lists. Owners hand it labelled strings; each string
// is broken once into lines that fit the width, and the lines are kept in a
// list (at most 256 strings: the oldest goes first). A string may carry a
// marker: hovering highlights it, clicking reports the marker to the owner.
// The view scrolls by pages, to a knob position, to the end, and smoothly
// line by line, keeping a linked scroll bar in step.
//
// Threads: owners and message handlers change the strings on the update
// thread; the drawing runs on the main thread under the manager's UI lock.
// Every operation that changes the lines or the view takes the UI lock too
// (it is re-entrant, so calls from the manager's own input paths nest), and
// the list lock keeps a line from being deleted while it is drawn.
// Lock order: UI lock, then the list lock, then the render lock.
#pragma once

#include "AfxColl.h"
#include "AfxString.h"
#include "WinSync.h"
#include "ui/UIControlBase.h"
#include "ui/UIControlInfo.h"
#include "video/TkVidFont.h"

// The most strings a display keeps.
#define CUICONTROLTEXTDISPLAY_MAX_STRINGS 256
// Pixels each smooth-scroll update moves the rows.
#define CUICONTROLTEXTDISPLAY_SCROLL_STEP 3
// The widest indent of a continuation line under a label.
#define CUICONTROLTEXTDISPLAY_MAX_LABEL_INDENT 40
// Left margin of labels and lines, doubled in double-size mode.
#define CUICONTROLTEXTDISPLAY_MARGIN 3

// One displayed line. All lines of a string are consecutive and share the
// position of the string's first line.
class CTextDisplayLine {
public:
    CTextDisplayLine(const CString& sLabel, const CString& sText, DWORD rgbLabelColor, DWORD rgbTextColor,
                     SHORT nIndent, SHORT nLineIndex, LONG nMarker)
        : m_sLabel(sLabel),
          m_sText(sText),
          m_posBoss(nullptr),
          m_nMarker(nMarker),
          m_rgbLabelColor(rgbLabelColor),
          m_rgbTextColor(rgbTextColor),
          m_nLineCount(0),
          m_nIndent(nIndent),
          m_nLineIndex(nLineIndex) {}

    POSITION GetBossPos() const { return m_posBoss; }

    // The label with its separator; only on a string's first line.
    CString m_sLabel;
    CString m_sText;
    POSITION m_posBoss;
    // -1: the string cannot be highlighted.
    LONG m_nMarker;
    DWORD m_rgbLabelColor;
    DWORD m_rgbTextColor;
    // On the first line: the string's number of lines; 0 on the others.
    LONG m_nLineCount;
    // Pixels from the control's left edge to the text.
    SHORT m_nIndent;
    SHORT m_nLineIndex;
};

class CUIControlTextDisplay : public CUIControlBase {
public:
    // bOwnList FALSE: the display starts without a list and shows another
    // display's later (CopyFrom), never deleting it.
    CUIControlTextDisplay(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord, BOOL bOwnList = TRUE);
    ~CUIControlTextDisplay() override;

    void SetActive(BYTE bActive) override;
    void OnMouseMove(int x, int y) override;
    // Takes the left capture, so that the release comes back here.
    BOOL OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    // Ends a highlight the pointer left, then runs the smooth scroll.
    void OnMouseOver(BYTE bOver) override;
    void InvalidateRect() override { SetRedrawCount(); }
    BOOL Render(BOOL bForce) override;
    BOOL NeedRender() override;
    // Paints the string (by its first line) in the highlight colour.
    virtual void SetHighlight(POSITION posBossItem);
    virtual void ClearHighlight();
    // Maps a click (panel coordinates) to a line and reports its marker.
    virtual void OnItemClick(int x, int y);
    // The owner's reaction to a clicked string's marker (also -1).
    virtual void OnItemSelected(LONG /*nMarker*/) {}

    // ---- Strings (positions are those of strings' first lines) ----
    // Shows the other display's lines in this one's size; for displays that
    // do not own a list.
    void CopyFrom(CUIControlTextDisplay* pOldDisplay);
    // Appends a string; the view follows (smoothly) unless the owner looks at
    // older lines while the scroll bar's knob is held.
    POSITION DisplayString(const CString& sLabel, const CString& sText, DWORD rgbLabelColor, DWORD rgbTextColor,
                           LONG nMarker = -1, BOOL bToTop = FALSE);
    POSITION InsertString(POSITION posAfter, const CString& sLabel, const CString& sText, DWORD rgbLabelColor,
                          DWORD rgbTextColor, LONG nMarker = -1);
    void RemoveString(POSITION posBossItem);
    void RemoveAll();
    void SetItemMarker(POSITION posBossItem, LONG nMarker);
    void SetItemLabelColor(POSITION posBossItem, DWORD rgbColor);
    void SetItemTextColor(POSITION posBossItem, DWORD rgbColor);
    // Every line of the string gets the text or label as it is.
    void SetItemText(POSITION posBossItem, const CString& sText);
    void SetItemLabel(POSITION posBossItem, const CString& sLabel);

    LONG GetStringLineCount(POSITION posBossItem);
    POSITION GetStringPosition(LONG nString);
    // The n-th string's label and its lines' texts joined; FALSE (both empty)
    // when there is none.
    BOOL GetString(LONG nString, CString& sLabel, CString& sText);
    BOOL GetStringTextColor(LONG nString, DWORD& rgbColor);
    POSITION GetLinePosition(LONG nLine);
    POSITION GetLineBossPosition(LONG nLine);
    // The number of the string the line belongs to, or -1 for no such line.
    LONG GetLineStringIndex(LONG nLine);
    void GetLineText(LONG nLine, CString& sText);
    LONG GetStringCount() const { return m_nStringCount; }
    LONG GetLineCount() const { return m_plstStrings != nullptr ? m_plstStrings->GetCount() : 0; }

    // ---- View ----
    SHORT GetTopLineIndex() const { return m_nTopLine; }
    void SetTopString(POSITION pos);
    void ScrollToBottom();
    // By a page (0) or a count of lines.
    void PageDown(SHORT nLines);
    void PageUp(SHORT nLines);
    // The linked scroll bar's knob stands at nPosition of 0..nRange.
    void ScrollToPosition(SHORT nPosition, SHORT nRange);
    // A smooth one-line scroll; asked again while one runs, it goes on
    // until the continue flag is cleared.
    void ScrollDown();
    void ScrollUp();
    void UpdateScrollBar();
    void UpdateTopLineIndex();
    BOOL IsScrollBarDragging();
    // Ends the continued scroll of a direction (an arrow was released).
    void ClearScrollContinue(BOOL bUp) { (bUp ? m_bScrollUpContinue : m_bScrollDownContinue) = FALSE; }
    SHORT GetVisibleLines() const { return m_nVisibleLines; }
    SHORT GetRowPitch();

    // Settings the owners write directly.
    DWORD m_rgbHighlightColor;
    CString m_sSeparator;
    WORD m_nLabelIndentLines;

    // ---- State, read by tests and owners ----
    CPtrList* m_plstStrings;
    BOOL m_bOwnList;
    POSITION m_posTopString;
    SHORT m_nTopLine;
    CVidFont m_cTextFont;
    CVidFont m_cLabelFont;
    SHORT m_nLineHeight;
    SHORT m_nVisibleLines;
    SHORT m_nPixelOffset;
    BYTE m_nScrollDownCount;
    BYTE m_nScrollUpCount;
    BYTE m_bScrollDownContinue;
    BYTE m_bScrollUpContinue;
    SHORT m_nMaxStrings;
    LONG m_nStringCount;
    DWORD m_nScrollBarId;
    DWORD m_rgbLabelColor;
    DWORD m_rgbBackgroundColor;
    DWORD m_rgbTextColor;
    BOOL m_bLabelFontOwnColors;
    BOOL m_bTextFontOwnColors;
    POSITION m_posHighlighted;
    DWORD m_rgbSavedLabelColor;
    DWORD m_rgbSavedTextColor;

protected:
    // The font labels are measured and drawn in: the label font when the
    // record named one, else the text font.
    CVidFont& LabelFont() { return m_bHasLabelFont ? m_cLabelFont : m_cTextFont; }
    BOOL LabelFontOwnColors() const { return m_bHasLabelFont ? m_bLabelFontOwnColors : m_bTextFontOwnColors; }
    LONG Margin() const;
    // The line index under a point (panel coordinates), or -1.
    LONG LineAtPoint(int x, int y);

private:
    // Breaks a string into lines linked in at the tail (posInsertAfter null)
    // or after posInsertAfter; gives the first line's position.
    LONG BreakIntoLines(const CString& sLabel, const CString& sText, DWORD rgbLabelColor, DWORD rgbTextColor,
                        LONG nMarker, POSITION posInsertAfter, POSITION& posFirst);
    // The line's indent by its number within its string.
    LONG IndentFor(LONG nLine, LONG nLabelIndent, BOOL bInsert) const;
    // The control's rectangle redrawn in the panel, and the control.
    void InvalidateInPanel();
    CTextDisplayLine* LineAt(POSITION pos) { return static_cast<CTextDisplayLine*>(m_plstStrings->GetAt(pos)); }
    // Moves the top to the index's line; TRUE when it changed.
    BOOL MoveTopTo(LONG nIndex);
    CUIControlBase* LinkedScrollBar();
    // Draws one line's label or text with the colour switch.
    void DrawLineText(class CVidVnt* pVnt, CVidFont& cFont, BOOL bOwnColors, DWORD rgbColor, const CString& sText,
                      int x, int y, const RECT& rDraw);

    BOOL m_bHasLabelFont;
    CCriticalSection m_csList;
    // The lock of the list shown: the display's own, or the owner's while it
    // shows another display's lines, so that the owner's changes and this
    // display's drawing exclude each other.
    CCriticalSection* m_pListLock = &m_csList;
};
