// The mouse pointer and tooltip object of the application.
#pragma once

#include "WinTypes.h"
#include "res/TkResRef.h"

class CVidMode;

class CVntCursor {
public:
    CVntCursor();
    ~CVntCursor();

    // Loads the pointer resources once the display exists.
    void Initialize();
    // Selects a cursor number (0..46 standard, 100 item, 101 tooltip, 102
    // custom); without force an unchanged number does nothing.
    void SetCursor(int nCursor, BOOL bForce);
    // Shows an item or spell icon as the pointer (cursor 102).
    void SetCustomCursor(const CResRef& cIcon, int nFrame, BOOL bGreyScale, int nSequence);
    // Tints the pointer grey, or restores it.
    void SetGreyScale(BOOL bGreyScale);
    // Draws the pointer for the current number, or removes it when hidden.
    void CursorUpdate(CVidMode* pVidMode);

    BOOL m_bVisible;
    BOOL m_bPressed;
    int m_nCurrentCursor;
    BOOL m_bInitialized;
    // The icon of the custom pointer and whether the pointer is grey.
    CResRef m_customIcon;
    BOOL m_bGreyScale;
};
