// What the one-line and the multi-line text fields share: the look they
// read from their control record (three backgrounds, a caret, the text's
// offset and font), the case rule and input mode, the text with the copy
// that editing began with, the keyboard capture they end, and the right
// click that ends editing outside the text area.
//
// Threads: as its fields: keys and the mouse arrive under the manager's UI
// lock, the drawing runs under it.
#pragma once

#include "AfxString.h"
#include "ui/UIControlBase.h"
#include "ui/UIControlInfo.h"
#include "video/TkVidFont.h"
#include "video/image/TkVidCell.h"
#include "video/image/TkVidMosaic.h"

class CKestraScreenDoor;

class CUIControlEditBase : public CUIControlBase {
public:
    void SetActive(BYTE bActive) override;
    BOOL OnRButtonDown(int x, int y) override;
    void InvalidateRect() override { SetRedrawCount(); }
    BOOL NeedRender() override { return IsShown() && m_nRedraw > 0; }

    // ---- State, read by tests and owners ----
    UI_EDIT_INFO m_cInfo;
    CVidMosaic m_cBackground1;
    CVidMosaic m_cBackground2;
    CVidMosaic m_cBackground3;
    CVidCell m_cCaret;
    LONG m_nTextX;
    LONG m_nTextY;
    CVidFont m_cVidFont;
    WORD m_nTextCase;
    WORD m_nInputMode;
    BOOL m_bEditing;
    CString m_sText;
    CString m_sBackup;
    BOOL m_bRestoreOnOutsideClick;

protected:
    CUIControlEditBase(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord, BOOL bRestoreOnOutsideClick);
    // Reads the look, the case rule, the input mode and the first text from
    // the control record; FALSE, the field left blank, when the record has
    // no edit part. Backgrounds 2 and 3 follow the screen's double size
    // (bTextBackgroundsScaled), or keep their own size and are asked for at
    // once.
    BOOL ReadRecord(const UI_CONTROL_INFO* pRecord, BOOL bTextBackgroundsScaled);
    CKestraScreenDoor* OwnerScreen() const;
    // The text area: background 2 while editing, else background 3.
    SIZE TextArea();
    // Gives the keyboard back to the manager (the field's KillFocus runs).
    void EndEditing();
    // A key neither field takes for itself: F3 and F4 redraw the panel; a
    // key that types a character gives it in sTyped by the case rule (none
    // while bFull). FALSE when the field refuses the key: it is not redrawn.
    BOOL TakeOtherKey(SHORT nKey, BOOL bShift, BOOL bFull, CString& sTyped);
    // One pending redraw done, counted under the manager's render lock.
    void RedrawDone();
};
