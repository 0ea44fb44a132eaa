// A one-line text field: a short text typed while the field holds the
// manager's keyboard capture, scrolled sideways so that the caret stays in
// view. Enter hands the text to the owner (and remembers it in a small
// history that Up and Down recall), Escape restores the text editing began
// with, Ctrl+C and Ctrl+V copy and paste through the clipboard. Letters
// follow the field's case rule; digits and punctuation the US keyboard's
// Shift layers. In double-byte mode the field takes the input method's
// finished text and shows its state in boxes below itself.
//
// Threads: keys and the mouse arrive through the manager under its UI lock
// (update thread), the drawing under it (main thread); owners read and set
// the text through GetText and SetText, which take the same lock.
#pragma once

#include "AfxString.h"
#include "ui/UIControlEditBase.h"

#define CUICONTROLEDIT_HISTORY 10
// Text cases: as the keyboard gives, lower case; any other value is upper.
#define CUICONTROLEDIT_CASE_KEYBOARD 0
#define CUICONTROLEDIT_CASE_LOWER 2
// The input mode that refuses letters and blanks.
#define CUICONTROLEDIT_MODE_NO_LETTERS 2
// The colours the field's font starts with.
#define CUICONTROLEDIT_TEXT_COLOR 0xC8C8C8
#define CUICONTROLEDIT_BACK_COLOR 0x3C3C3C

// The character a key makes, by the keyboard's US layers: letters as given
// (upper case), digits and numeric-pad keys, and punctuation; 0 for a key
// that makes none. Shift chooses the upper layer of digits and punctuation.
char UIEditKeyCharacter(SHORT nKey, BOOL bShift);
// The letter a letter key makes in a field of the case rule nTextCase:
// cUpper is the key's upper-case letter; the keyboard rule gives lower case
// when Shift and Caps Lock agree.
char UIEditLetter(char cUpper, WORD nTextCase, BOOL bShift, BOOL bCaps);
// Puts sText on the clipboard as text; FALSE when the clipboard cannot be had.
BOOL UIEditCopy(const CString& sText);
// Inserts the clipboard's text into sText at nCaret (a caret outside the
// text: at its end) and answers the number of bytes inserted.
LONG UIEditPaste(CString& sText, LONG nCaret);

class CUIControlEdit : public CUIControlEditBase {
public:
    CUIControlEdit(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord, BOOL bRestoreOnOutsideClick = FALSE);
    ~CUIControlEdit() override;

    void KillFocus() override;
    void SetFocus() override;
    BOOL OnLButtonDown(int x, int y) override;
    void OnKeyDown(SHORT nKey) override;
    BOOL Render(BOOL bForce) override;
    // Enter was pressed; sText is a copy of the text.
    virtual void OnEditReturn(const CString& /*sText*/) {}
    virtual CString GetText();
    virtual void SetText(const CString& sText);

    // ---- State, read by tests and owners ----
    LONG m_nX2;
    LONG m_nY2;
    WORD m_nMaxLength;
    SHORT m_nCaret;
    LONG m_nFirstVisible;
    CString m_aHistory[CUICONTROLEDIT_HISTORY];
    BYTE m_nHistoryCount;
    BYTE m_nHistoryIndex;
    BYTE m_bEndEditOnReturn;
    BYTE m_bFontNotPrepared;

protected:
    // Keeps the caret inside the text area.
    void ScrollToCaret();
    void InsertText(const CString& sText);
    // Pastes at the caret, within the maximum length.
    void Paste();

private:
    // The input method's finished text while it is on; TRUE when it took
    // the key.
    BOOL OnImeKey(SHORT nKey);
    // The input method's state in boxes below (or above) the field.
    void RenderImeWindow(POINT ptText, POINT ptClip);
};
