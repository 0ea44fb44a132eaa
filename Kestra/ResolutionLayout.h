// The screen layout of one resolution: the screen size, the world screen's
// view rectangles, the four border panels around the 640x480 interface, the
// double-size flags, the world panel suffix and the tile surface count. It is
// fixed once at start; a new resolution takes effect at the next start.
#pragma once

#include "AfxString.h"
#include "WinTypes.h"
#include "ui/UIControlInfo.h"

#define BORDER_PANEL_LEFT (-5)
#define BORDER_PANEL_RIGHT (-4)
#define BORDER_PANEL_TOP (-3)
#define BORDER_PANEL_BOTTOM (-2)

// The world screen's view rectangles, in the order A to F, centred, full.
enum {
    VIEWPORT_INDEX_A,
    VIEWPORT_INDEX_B,
    VIEWPORT_INDEX_C,
    VIEWPORT_INDEX_D,
    VIEWPORT_INDEX_E,
    VIEWPORT_INDEX_F,
    VIEWPORT_INDEX_CENTRED,
    VIEWPORT_INDEX_FULL,
    VIEWPORT_COUNT
};

class CResolutionLayout {
public:
    CResolutionLayout();

    // The layout for a "Resolution" value; a width it does not know gives 640x480.
    void Compute(WORD nResolution);

    WORD m_nScreenWidth;
    WORD m_nScreenHeight;
    int m_nInterfaceWidth;
    int m_nInterfaceHeight;
    BOOL m_bDoubleSize;
    BOOL m_bDoubleSizePanels;
    CString m_sWorldPanelSuffix;
    WORD m_nTileCacheCount;
    RECT m_aViewports[VIEWPORT_COUNT];
    // Left, right, top, bottom.
    UI_PANEL_INFO m_aBorderPanels[4];
};

// The suffix of the world screen's panel layout: "GUIW" + suffix.
extern CString g_sWorldPanelSuffix;
