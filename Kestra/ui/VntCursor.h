// The mouse pointer and tooltip object of the application. It does not draw:
// it chooses the picture for a cursor number and hands it to the current
// video mode, which draws it at the mouse position. Cursor numbers: 0 to 46
// even, a sequence of "CURSORS" (the odd one after it while a button is
// held); 100 the scroll arrow of "CURSARW"; 101 the tooltip; 102 a custom
// pointer; any other number hides the pointer.
//
// Threads: SetCursor, SetToolTip and the pressed flag belong to the update
// thread, CursorUpdate to the main thread. Every change of the video mode's
// pointer, and of the cells it may be drawing, happens under the mode's
// pointer lock; the tooltip control under the object's own lock, taken
// after the mode's.
#pragma once

#include <atomic>

#include "AfxString.h"
#include "WinSync.h"
#include "WinTypes.h"
#include "ui/VntToolTip.h"
#include "video/image/TkVidCell.h"

class CVidMode;
class CUIControlBase;

#define CVNTCURSOR_ARROW 100
#define CVNTCURSOR_TOOLTIP 101
#define CVNTCURSOR_CUSTOM 102
#define CVNTCURSOR_LAST_STANDARD 46
// The pointer render flags of a greyed pointer: grey, then tinted.
#define CVNTCURSOR_GREY_FLAGS 0xA0000
#define CVNTCURSOR_GREY_TINT 0xB4B4B4

class CVntCursor {
public:
    CVntCursor();
    ~CVntCursor();
    CVntCursor(const CVntCursor&) = delete;
    CVntCursor& operator=(const CVntCursor&) = delete;

    // Binds the pointer pictures once the display exists.
    void Initialize();
    // Each frame, after the panels are drawn: steps the pointer's animation.
    void CursorUpdate(CVidMode* pVidMode);
    // Chooses the pointer; without force an unchanged number only removes
    // the greying.
    void SetCursor(int nCursor, BOOL bForce);
    void SetGreyScale(BOOL bGrey);
    // Asks for a tooltip: nothing for reference -1 with no text; otherwise
    // the tooltip text is prepared, the control remembered and the game's
    // cursor number becomes 101.
    void SetToolTip(LONG nStrRef, CUIControlBase* pControl, const CString& sText, BOOL bSeparateFirstLine);
    // A pointer from an animation (with "NOICON", then pointer 0 as the
    // fall-backs); answers the number that was current before.
    int SetCustomCursor(const CResRef& cName, BOOL bAnimate, int nCount);
    CVidCell* GetCurrentCell();
    void SetScrollArrowSequence();

    // The control whose tooltip shows is told its tooltip went, and
    // forgotten.
    void ResetToolTipControl();
    // Forgets a control that is going, without telling it.
    void ForgetToolTipControl(CUIControlBase* pControl);
    CUIControlBase* GetToolTipControl();

    // The sequence of "CURSARW" for a scroll direction 0 to 7.
    static SHORT ArrowSequence(int nDirection);

    // Cleared by the displays that hide the pointer while they are up.
    std::atomic<BOOL> m_bVisible;
    BOOL m_bInitialized;
    CVidCell m_cArrow;
    CVidCell m_cStandard;
    CVidCell m_cCustom;
    CVntToolTip m_cToolTip;
    // Written on the update thread, read by each frame's step.
    std::atomic<int> m_nCurrentCursor;
    std::atomic<int> m_nScrollDirection;
    std::atomic<BOOL> m_bPressed;
    BYTE m_bCustomAnimate;
    // The picture the last custom pointer asked for, and whether the pointer
    // is greyed.
    CResRef m_customIcon;
    BOOL m_bGreyScale;

private:
    // The mode of the active screen, or null.
    static CVidMode* CurrentMode();
    // The video mode draws the pointer again.
    static void PointerChanged();
    // Before the mode's pointer is replaced while it is the tooltip.
    void LeavingToolTip(CVidMode* pMode);

    CCriticalSection m_csControl;
    CUIControlBase* m_pToolTipControl;
    // The pointer was hidden because the object was made invisible.
    BOOL m_bHiddenByVisibility;
    BOOL m_bReportedNoCustom;
};
