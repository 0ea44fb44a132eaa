/*
 * Turns a screen width into a full set of layout values by looking it up in a table of five
 * resolutions, with 640x480 as the fallback. The constructor computes the 640 layout, so an object
 * is filled in from the start, and a later Compute overwrites every field. View rectangles and the
 * tile count are in screen pixels, while the border panels stay in undoubled interface units.
 */
#include "ResolutionLayout.h"

#include <cstring>

CString g_sWorldPanelSuffix;

namespace {

struct SResolution {
    WORD m_nWidth;
    WORD m_nHeight;
    int m_nInterfaceWidth;
    int m_nInterfaceHeight;
    BOOL m_bDoubleSize;
    const char* m_szSuffix;
    const char* m_szBorderSet;  // the border mosaics are this + L, R, T, B
};

const SResolution s_aResolutions[] = {
    {800, 600, 800, 600, FALSE, "08", "STON08"},   {1024, 768, 1024, 768, FALSE, "10", "STON10"},
    {1280, 960, 640, 480, TRUE, "", ""},           {1600, 1200, 800, 600, TRUE, "08", "STON08"},
    {2048, 1536, 1024, 768, TRUE, "10", "STON10"},
};
const SResolution s_cDefaultResolution = {640, 480, 640, 480, FALSE, "", ""};

// The bottom of view rectangles A to F at 640x480.
const int s_aViewportBottom[6] = {390, 198, 326, 341, 370, 234};

// The background name is the set plus the side letter: STON08 and L give STON08L. An empty set
// leaves the name untouched, so the caller must have zeroed the record.
void SetBorder(UI_PANEL_INFO& r, LONG nID, int x, int y, int w, int h, const char* szSet, char cSide) {
    r.m_nID = nID;
    r.m_nX = static_cast<WORD>(x);
    r.m_nY = static_cast<WORD>(y);
    r.m_nWidth = static_cast<WORD>(w);
    r.m_nHeight = static_cast<WORD>(h);
    r.m_bHasBackground = 1;
    r.m_nControls = 0;
    if (szSet[0] != 0) {
        char szName[CRESREF_SIZE + 1] = {};
        size_t nLength = strlen(szSet);
        if (nLength > CRESREF_SIZE - 1) nLength = CRESREF_SIZE - 1;
        memcpy(szName, szSet, nLength);
        szName[nLength] = cSide;
        memcpy(r.m_refBackground, szName, CRESREF_SIZE);
    }
}

}  // namespace

CResolutionLayout::CResolutionLayout() { Compute(640); }

void CResolutionLayout::Compute(WORD nResolution) {
    const SResolution* pCase = &s_cDefaultResolution;
    for (const SResolution& c : s_aResolutions) {
        if (c.m_nWidth == nResolution) pCase = &c;
    }
    m_nScreenWidth = pCase->m_nWidth;
    m_nScreenHeight = pCase->m_nHeight;
    m_nInterfaceWidth = pCase->m_nInterfaceWidth;
    m_nInterfaceHeight = pCase->m_nInterfaceHeight;
    m_bDoubleSize = pCase->m_bDoubleSize;
    m_bDoubleSizePanels = pCase->m_bDoubleSize;
    m_sWorldPanelSuffix = pCase->m_szSuffix;

    const int s = m_bDoubleSize ? 2 : 1;
    const int W = m_nInterfaceWidth;
    const int H = m_nInterfaceHeight;
    const int w = m_nScreenWidth;
    const int h = m_nScreenHeight;
    for (int i = VIEWPORT_INDEX_A; i <= VIEWPORT_INDEX_F; i++) {
        // Worked in interface units, then scaled: A at 800x600 is (64, 0, 736, 510), and at
        // 1600x1200 each value doubles.
        SetRect(&m_aViewports[i], 64 * s, 0, (W - 64) * s, (s_aViewportBottom[i] + H - 480) * s);
    }
    RECT& rCentred = m_aViewports[VIEWPORT_INDEX_CENTRED];
    rCentred.left = (w - 512) / 2;
    rCentred.top = (h - 480) / 2 + 6;
    rCentred.right = rCentred.left + 512;
    rCentred.bottom = rCentred.top + 384;
    SetRect(&m_aViewports[VIEWPORT_INDEX_FULL], 0, 0, w, h);

    // Partial tiles round up and each axis gets one spare, then half as many again: 640x480 gives
    // 11 * 9 * 3 / 2 = 148.
    m_nTileCacheCount = static_cast<WORD>(((w + 63) / 64 + 1) * ((h + 63) / 64 + 1) * 3 / 2);

    memset(m_aBorderPanels, 0, sizeof(m_aBorderPanels));
    // Margins around the centred 640x480 area: 1024x768 gives 192 and 144. A 640x480 interface
    // gives 0, so its panels have no area.
    const int m = (W - 640) / 2;
    const int n = (H - 480) / 2;
    const char* szSet = pCase->m_szBorderSet;
    SetBorder(m_aBorderPanels[0], BORDER_PANEL_LEFT, 0, 0, m, H, szSet, 'L');
    SetBorder(m_aBorderPanels[1], BORDER_PANEL_RIGHT, m + 640, 0, m, H, szSet, 'R');
    SetBorder(m_aBorderPanels[2], BORDER_PANEL_TOP, m, 0, 640, n, szSet, 'T');
    SetBorder(m_aBorderPanels[3], BORDER_PANEL_BOTTOM, m, n + 480, 640, n, szSet, 'B');
}
