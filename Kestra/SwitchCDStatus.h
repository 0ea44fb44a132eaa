// The disc-change status: replaces the active screen's drawing while the
// game waits for the disc that holds a missing archive.
#pragma once

#include <atomic>

#include "AfxString.h"
#include "WinTypes.h"

class CSwitchCDStatus {
public:
    CSwitchCDStatus();
    ~CSwitchCDStatus();

    // Doubles the display's fixed coordinates for the double-size resolutions.
    void SetDoubleSize(BOOL bDoubleSize);
    void Update(BOOL bShow, BOOL bRedraw, int nDisc, const CString& sDrive, int nState, BOOL bSingleMedia,
                BOOL bVolumeFound);

    std::atomic<BOOL> m_bRedraw;
    BOOL m_bDoubleSize;
    BOOL m_bShown;
    int m_nDisc;
};
