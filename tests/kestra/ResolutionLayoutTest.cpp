// The screen layout of each resolution.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ResolutionLayout.h"

namespace {

// The tests compute the layout for a resolution and compare it with literal values: screen size,
// viewports, tile count and the four border panels. Compute fills in everything, so it has to run
// before a field is read. Rectangles and panel names are turned into strings first, so that one
// comparison covers a whole rectangle and a failure prints it in full.
std::string Rect(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// The name is a field of eight bytes that need not end in a zero; the ninth byte of the cleared
// buffer supplies one.
std::string Name(const UI_PANEL_INFO& r) {
    char szName[9] = {};
    memcpy(szName, r.m_refBackground, 8);
    return szName;
}

TEST(ResolutionLayout, EachResolutionGivesItsScreenViewportsTilesAndBorders) {
    struct Case {
        WORD nResolution, nWidth, nHeight;
        BOOL bDoubleSize;
        const char* szSuffix;
        WORD nTiles;
        const char* szA;
        const char* szF;
        const char* szCentred;
        const char* szLeftBorder;
        int nLeftWidth, nBottomY;
    };
    // From 1280 on, the layout is that of half the size, doubled: viewport A's 64,0,576,390
    // becomes 128,0,1152,780, while border sizes stay in undoubled units, so 1600 has the 80 and
    // 540 of 800. The centred viewport keeps its 512 x 384 and moves by half the spare room: at
    // 800, x is 64 + (800 - 640) / 2 = 144 and y is 6 + (600 - 480) / 2 = 66. The unlisted widths
    // 1152 and 0 fall back to 640 x 480.
    const Case cases[] = {
        {640, 640, 480, FALSE, "", 148, "64,0,576,390", "64,0,576,234", "64,6,576,390", "", 0, 480},
        {800, 800, 600, FALSE, "08", 231, "64,0,736,510", "64,0,736,354", "144,66,656,450", "STON08L", 80, 540},
        {1024, 1024, 768, FALSE, "10", 331, "64,0,960,678", "64,0,960,522", "256,150,768,534", "STON10L", 192, 624},
        {1280, 1280, 960, TRUE, "", 504, "128,0,1152,780", "128,0,1152,468", "384,246,896,630", "", 0, 480},
        {1600, 1600, 1200, TRUE, "08", 780, "128,0,1472,1020", "128,0,1472,708", "544,366,1056,750", "STON08L", 80,
         540},
        {2048, 2048, 1536, TRUE, "10", 1237, "128,0,1920,1356", "128,0,1920,1044", "768,534,1280,918", "STON10L", 192,
         624},
        {1152, 640, 480, FALSE, "", 148, "64,0,576,390", "64,0,576,234", "64,6,576,390", "", 0, 480},
        {0, 640, 480, FALSE, "", 148, "64,0,576,390", "64,0,576,234", "64,6,576,390", "", 0, 480},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nResolution);
        // A fresh layout for each case keeps values of the one before from hiding a field that
        // Compute leaves unset.
        CResolutionLayout cLayout;
        cLayout.Compute(c.nResolution);
        EXPECT_EQ(cLayout.m_nScreenWidth, c.nWidth);
        EXPECT_EQ(cLayout.m_nScreenHeight, c.nHeight);
        EXPECT_EQ(cLayout.m_bDoubleSize, c.bDoubleSize);
        EXPECT_EQ(cLayout.m_bDoubleSizePanels, c.bDoubleSize);
        EXPECT_STREQ(static_cast<LPCSTR>(cLayout.m_sWorldPanelSuffix), c.szSuffix);
        EXPECT_EQ(cLayout.m_nTileCacheCount, c.nTiles);
        EXPECT_EQ(Rect(cLayout.m_aViewports[VIEWPORT_INDEX_A]), c.szA);
        EXPECT_EQ(Rect(cLayout.m_aViewports[VIEWPORT_INDEX_F]), c.szF);
        EXPECT_EQ(Rect(cLayout.m_aViewports[VIEWPORT_INDEX_CENTRED]), c.szCentred);
        EXPECT_EQ(Rect(cLayout.m_aViewports[VIEWPORT_INDEX_FULL]),
                  "0,0," + std::to_string(c.nWidth) + "," + std::to_string(c.nHeight));
        const UI_PANEL_INFO& left = cLayout.m_aBorderPanels[0];
        const UI_PANEL_INFO& bottom = cLayout.m_aBorderPanels[3];
        EXPECT_EQ(left.m_nID, BORDER_PANEL_LEFT);
        EXPECT_EQ(Name(left), c.szLeftBorder);
        EXPECT_EQ(left.m_nWidth, c.nLeftWidth);
        EXPECT_EQ(left.m_nHeight, cLayout.m_nInterfaceHeight);
        // The flag is set even where the border has no width, as at 640.
        EXPECT_EQ(left.m_bHasBackground, 1);
        EXPECT_EQ(bottom.m_nID, BORDER_PANEL_BOTTOM);
        EXPECT_EQ(bottom.m_nY, c.nBottomY);
    }
}

TEST(ResolutionLayout, TheBordersOfEightHundredSurroundTheInterface) {
    CResolutionLayout cLayout;
    cLayout.Compute(800);
    const char* const aNames[4] = {"STON08L", "STON08R", "STON08T", "STON08B"};
    // X, y, width and height around a 640 x 480 interface: the sides are (800 - 640) / 2 = 80
    // wide, top and bottom (600 - 480) / 2 = 60 high. The right one starts at 80 + 640 = 720, the
    // bottom one at 60 + 480 = 540. The sides take the full height and the others just the 640
    // between them, so no corner is covered twice.
    const int aExpected[4][4] = {{0, 0, 80, 600}, {720, 0, 80, 600}, {80, 0, 640, 60}, {80, 540, 640, 60}};
    for (int i = 0; i < 4; i++) {
        const UI_PANEL_INFO& r = cLayout.m_aBorderPanels[i];
        EXPECT_EQ(Name(r), aNames[i]);
        EXPECT_EQ(r.m_nX, aExpected[i][0]);
        EXPECT_EQ(r.m_nY, aExpected[i][1]);
        EXPECT_EQ(r.m_nWidth, aExpected[i][2]);
        EXPECT_EQ(r.m_nHeight, aExpected[i][3]);
        EXPECT_EQ(r.m_nControls, 0);
    }
}

}  // namespace
