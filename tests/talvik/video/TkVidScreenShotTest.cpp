// Screenshots and surface capture: the BMP bytes at every depth, row padding,
// the reduced capture, the numbered files in the screenshot folder.
#include <fstream>
#include <iterator>

#include "ImageTestSupport.h"
#include "video/image/TkVidCell.h"

namespace {

// Captures the back surface as a BMP image, in memory through GetSurfaceBitmap or on disk through
// PrintScreen and Flip, and checks the bytes by their offsets in the file. Start brings the mode
// up at one depth, a test paints known colours, and Capture or ReadFile returns the image as a
// byte vector. Multi-byte header fields are stored low byte first, so they are read through Le32
// and Le16 instead of a struct. Pixel rows follow the 54 header bytes from the bottom row to the
// top, in blue, green, red order.
DWORD Le32(const BYTE* p) {
    return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
           (static_cast<DWORD>(p[3]) << 24);
}
WORD Le16(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }

// ReadFile looks in the ScrnShot folder under m_sBase, the place where PrintScreen leaves its
// files.
class ScreenShotTest : public ImageTest {
protected:
    // The depth has to be offered and written before BringUp. The pointer can be null, which the
    // tests check before using it.
    CVidVnt* Start(const CDepthCase& d) {
        OfferDepth(d);
        WriteDepth(d.m_nBits);
        return BringUp(TRUE);
    }
    // Writes a pixel of the back surface from an RGB word.
    static void PutRgb(CVidVnt* pMode, int x, int y, DWORD nRgb) {
        // The right and bottom edges are exclusive, so this rectangle is a single pixel.
        RECT r = {x, y, x + 1, y + 1};
        pMode->FillRect(CVIDVNT_SURFACE_BACK, nRgb, 0, &r);
    }
    static std::vector<BYTE> Capture(CVidVnt* pMode, RECT r, WORD nScale) {
        BYTE* pImage = nullptr;
        DWORD nSize = 0;
        // On success the caller owns the array and frees it with delete[] after copying it. A
        // refused capture gives an empty vector, and there is nothing to free.
        if (!pMode->GetSurfaceBitmap(&pImage, CVIDVNT_SURFACE_BACK, r, &nSize, nScale)) return {};
        std::vector<BYTE> v(pImage, pImage + nSize);
        delete[] pImage;
        return v;
    }
    std::vector<BYTE> ReadFile(const std::string& sName) {
        // A file that cannot be opened gives an empty vector, which the size checks in the tests
        // then report.
        std::ifstream f(m_sBase + "/ScrnShot/" + sName, std::ios::binary);
        return std::vector<BYTE>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    }
};

TEST_F(ScreenShotTest, HeadersRowsAndZeroPaddingForEveryWidth) {
    CVidVnt* pMode = Start(AllDepths()[3]);
    ASSERT_NE(pMode, nullptr);
    ASSERT_TRUE(pMode->FillSurface(CVIDVNT_SURFACE_BACK, 0xFFFFFF));
    PutRgb(pMode, 10, 20, 0x030201);  // bottom-left pixel of the captures below
    for (LONG w = 1; w <= 9; w++) {
        SCOPED_TRACE(w);
        // Three rows, 18 to 20, so the marked pixel at (10,20) is the first one stored.
        RECT r = {10, 18, 10 + w, 21};
        std::vector<BYTE> v = Capture(pMode, r, 1);
        // BMP rows are filled up to a multiple of four bytes. A width of 1 needs 3 + 1 = 4 bytes
        // per row and 54 + 12 = 66 in total; a width of 4 needs 12 and no padding.
        const DWORD nPad = (3 * w) % 4 == 0 ? 0 : 4 - (3 * w) % 4;
        const DWORD nRow = 3 * w + nPad;
        ASSERT_EQ(v.size(), 54 + nRow * 3);
        EXPECT_EQ(Le16(&v[0]), 0x4D42);
        EXPECT_EQ(Le32(&v[2]), v.size());
        EXPECT_EQ(Le32(&v[6]), 0u);
        EXPECT_EQ(Le32(&v[10]), 54u);
        EXPECT_EQ(Le32(&v[14]), 40u);
        EXPECT_EQ(Le32(&v[18]), static_cast<DWORD>(w));
        // The height is positive, which in a BMP means rows stored bottom-up.
        EXPECT_EQ(Le32(&v[22]), 3u);
        EXPECT_EQ(Le16(&v[26]), 1);
        EXPECT_EQ(Le16(&v[28]), 24);
        EXPECT_EQ(Le32(&v[30]), 0u);
        EXPECT_EQ(Le32(&v[34]), 0u);
        EXPECT_EQ(Le32(&v[46]), 0u) << "colours used: no colour table";
        EXPECT_EQ(Le32(&v[50]), 0u);
        // The first stored row is the bottom one: blue, green, red.
        EXPECT_EQ(v[54], 0x03);
        EXPECT_EQ(v[55], 0x02);
        EXPECT_EQ(v[56], 0x01);
        for (DWORD row = 0; row < 3; row++) {
            for (DWORD i = 0; i < nPad; i++) EXPECT_EQ(v[54 + row * nRow + 3 * w + i], 0) << "row " << row;
        }
        EXPECT_EQ(v[54 + 2 * nRow], 0xFF);  // the top row is white
    }
}

TEST_F(ScreenShotTest, EachDepthGivesEightBitChannels) {
    struct Case {
        int m_nDepth;
        DWORD m_nRgb;
        BYTE m_aBgr[3];
    };
    const Case cases[] = {
        {0, 0xFFFFFF, {248, 252, 248}}, {0, 0x0000FF, {0, 0, 248}},        {1, 0xFFFFFF, {248, 248, 248}},
        {1, 0x00FF00, {0, 248, 0}},     {2, 0x123456, {0x12, 0x34, 0x56}}, {3, 0x123456, {0x12, 0x34, 0x56}},
    };
    for (const Case& c : cases) {
        const CDepthCase& d = AllDepths()[c.m_nDepth];
        SCOPED_TRACE(d.m_szName);
        CVidVnt* pMode = Start(d);
        ASSERT_NE(pMode, nullptr);
        ASSERT_TRUE(pMode->FillSurface(CVIDVNT_SURFACE_BACK, c.m_nRgb));
        std::vector<BYTE> v = Capture(pMode, {0, 0, 4, 4}, 1);
        ASSERT_EQ(v.size(), 54u + 12 * 4);
        EXPECT_EQ(v[54], c.m_aBgr[0]);
        EXPECT_EQ(v[55], c.m_aBgr[1]);
        EXPECT_EQ(v[56], c.m_aBgr[2]);
        // Each case brings the mode up anew at its own depth, so the previous one is shut down
        // first.
        m_pApp->cVideo.Shutdown();
    }
}

// 640 by 480 at scale 5 is 128 by 96; every pixel is the average of its block,
// the last column's block also takes the columns left over.
TEST_F(ScreenShotTest, TheReducedCaptureAveragesBlocksBottomUp) {
    // The size is set before Start so that the surfaces are created with it.
    g_nScreenWidth = 640;
    g_nScreenHeight = 480;
    CVidVnt* pMode = Start(AllDepths()[3]);
    ASSERT_NE(pMode, nullptr);
    DDSURFACEDESC d;
    ASSERT_TRUE(pMode->LockSurface(CVIDVNT_SURFACE_BACK, &d, nullptr));
    for (int y = 0; y < 480; y++) {
        DWORD* pRow = reinterpret_cast<DWORD*>(static_cast<BYTE*>(d.lpSurface) + y * d.lPitch);
        // Red varies inside a block, green names the block row.
        for (int x = 0; x < 640; x++) pRow[x] = (static_cast<DWORD>((x % 5) * 10 + y % 5) << 16) | ((y / 5) << 8);
    }
    pMode->UnlockSurface(CVIDVNT_SURFACE_BACK, d.lpSurface);

    std::vector<BYTE> v = Capture(pMode, {0, 0, 640, 480}, 5);
    ASSERT_EQ(Le32(&v[18]), 128u);
    ASSERT_EQ(Le32(&v[22]), 96u);
    ASSERT_EQ(v.size(), 54u + 128 * 3 * 96);
    for (DWORD row : {0u, 50u, 95u}) {
        const BYTE* p = &v[54 + row * 128 * 3];
        EXPECT_EQ(p[2], 22);        // (0+10+20+30+40)/5 + (0+1+2+3+4)/5
        // Green held y / 5, so block row 95 is the first row of the file and block row 0 the last.
        EXPECT_EQ(p[1], 95 - row);  // the bottom row of the file is the last block row
        EXPECT_EQ(p[127 * 3 + 2], 22);
    }
    // 638 wide: 127 columns, the last one 8 source columns wide.
    v = Capture(pMode, {0, 0, 638, 480}, 5);
    ASSERT_EQ(Le32(&v[18]), 127u);
    const DWORD nRow = 127 * 3 + 3;
    EXPECT_EQ(v[54 + 126 * 3 + 2], 18);  // (5 * 130 + 8 * 10) / 40
    EXPECT_EQ(v[54 + 127 * 3], 0);       // padding
    EXPECT_EQ(v.size(), 54u + nRow * 96);
}

TEST_F(ScreenShotTest, BadCapturesAreRefused) {
    CVidVnt* pMode = Start(AllDepths()[0]);
    ASSERT_NE(pMode, nullptr);
    // Both outputs start with values no refusal would leave, so the checks below prove that a
    // refused call clears them.
    BYTE* pImage = reinterpret_cast<BYTE*>(1);
    DWORD nSize = 7;
    // The refusals in order: a scale of zero, a right edge past the 320 columns, a negative left
    // edge, an area smaller than one 5 by 5 block, and a surface number that does not exist.
    EXPECT_FALSE(pMode->GetSurfaceBitmap(&pImage, CVIDVNT_SURFACE_BACK, {0, 0, 10, 10}, &nSize, 0));
    EXPECT_EQ(pImage, nullptr);
    EXPECT_FALSE(pMode->GetSurfaceBitmap(&pImage, CVIDVNT_SURFACE_BACK, {300, 0, 330, 10}, &nSize, 1));
    EXPECT_FALSE(pMode->GetSurfaceBitmap(&pImage, CVIDVNT_SURFACE_BACK, {-1, 0, 10, 10}, &nSize, 1));
    EXPECT_FALSE(pMode->GetSurfaceBitmap(&pImage, CVIDVNT_SURFACE_BACK, {0, 0, 4, 4}, &nSize, 5));
    EXPECT_FALSE(pMode->GetSurfaceBitmap(&pImage, 99, {0, 0, 4, 4}, &nSize, 1));
    EXPECT_EQ(pImage, nullptr);
    EXPECT_EQ(nSize, 0u);
}

TEST_F(ScreenShotTest, FilesTakeTheNextFreeNumber) {
    CVidVnt* pMode = Start(AllDepths()[2]);
    ASSERT_NE(pMode, nullptr);
    ASSERT_TRUE(pMode->FillSurface(CVIDVNT_SURFACE_BACK, 0x00FF00));
    ASSERT_TRUE(CreateDirectoryA(".\\ScrnShot", nullptr));
    // The names differ in case on purpose: scrn001.BMP must count as taken, or the next shot would
    // get number 1 instead of 3.
    for (const char* sz : {"Scrn000.bmp", "scrn001.BMP", "Scrn002.bmp"}) {
        std::ofstream(m_sBase + "/ScrnShot/" + sz) << "x";
    }
    ASSERT_TRUE(pMode->PrintScreen());
    // The counter holds the number just used, not the next one.
    EXPECT_EQ(pMode->m_nScreenShotCount, 3);
    std::vector<BYTE> v = ReadFile("Scrn003.bmp");
    ASSERT_EQ(v.size(), 54u + 320 * 3 * 240);
    // Nothing is drawn between the shot and this capture, so the file must match the in-memory
    // image byte for byte.
    EXPECT_EQ(v, Capture(pMode, {0, 0, 320, 240}, 1));
    ASSERT_TRUE(pMode->PrintScreen());
    EXPECT_EQ(pMode->m_nScreenShotCount, 4);
    EXPECT_EQ(ReadFile("Scrn004.bmp").size(), v.size());
}

TEST_F(ScreenShotTest, AFileNamedLikeTheFolderStopsScreenshots) {
    CVidVnt* pMode = Start(AllDepths()[2]);
    ASSERT_NE(pMode, nullptr);
    std::ofstream(m_sBase + "/ScrnShot") << "not a folder";
    EXPECT_FALSE(pMode->PrintScreen());
}

TEST_F(ScreenShotTest, ARequestedScreenshotIsTakenAtTheFlipWithoutThePointer) {
    CVidVnt* pMode = Start(AllDepths()[3]);
    ASSERT_NE(pMode, nullptr);
    SCellSource cSource;
    // The frame uses index 1 throughout, so the pointer is a solid red square on a green screen.
    cSource.aPalette = PaletteOf({0x00FF00, 0x0000FF});
    cSource.aFrames.push_back(FrameOf(10, 10, 0, 0, std::vector<uint8_t>(100, 1)));
    cSource.aSequences = {{0}};
    AddCell("SHOTPTR", cSource);
    CVidCell cell("SHOTPTR");
    pMode->SetPointerCell(&cell, 0, 0);
    pMode->m_bPointerShown = TRUE;
    m_pApp->m_ptMouse = {0, 0};
    ASSERT_TRUE(pMode->FillSurface(CVIDVNT_SURFACE_BACK, 0x00FF00));
    pMode->RequestScreenShot();
    // The flip writes the file before the pointer is drawn and clears the request, so one request
    // gives one file.
    ASSERT_TRUE(pMode->Flip(TRUE));
    EXPECT_FALSE(pMode->m_bScreenShotRequested);
    std::vector<BYTE> v = ReadFile("Scrn000.bmp");
    ASSERT_EQ(v.size(), 54u + 320 * 3 * 240);
    // The top-left pixel is the last row of the file: green, no pointer.
    const BYTE* pTopLeft = &v[54 + 239 * 320 * 3];
    EXPECT_EQ(pTopLeft[0], 0);
    EXPECT_EQ(pTopLeft[1], 255);
    EXPECT_EQ(pTopLeft[2], 0);
    // The front surface does show the red pointer at the same spot, which proves that it was drawn
    // in this flip and merely left out of the file.
    EXPECT_EQ(Pixel(pMode, CVIDVNT_SURFACE_FRONT, 0, 0), pMode->RGBToPixel(0x0000FF));
}

}  // namespace
