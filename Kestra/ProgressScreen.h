// The loading progress display: replaces the active screen's drawing while a
// long load runs, with the progress of every player of a session.
#pragma once

#include <atomic>

#include "WinTypes.h"

class CProgressScreen {
public:
    CProgressScreen();
    ~CProgressScreen();

    // Doubles the display's fixed coordinates for the double-size resolutions.
    void SetDoubleSize(BOOL bDoubleSize);
    // One frame of the display with the record's values.
    void Update(BOOL bShow, int nDisplayValue1, int nProgress, int nTarget, BOOL bDisplayMode, int nDisplayValue2,
                BOOL bStatusFlag, int nStatusValue, BOOL bFinished, BOOL bRemoteFlag, int nStatusCode);

    // Set when the program becomes active again while the display is up; the
    // next update acts on it.
    std::atomic<BOOL> m_bRedraw;
    BOOL m_bDoubleSize;
    BOOL m_bShown;
    int m_nProgress;
    int m_nTarget;
};
