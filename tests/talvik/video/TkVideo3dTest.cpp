// The OpenGL video mode: the pixel format and the full-screen display change
// it asks for, the error check, deferred texture deletion, activation and
// deactivation, the read-back into screenshot images, the pointer drawn into
// the frame, and particle trails.
#include <fstream>
#include <iterator>

#include "GLTestSupport.h"
#include "WinDisplay.h"
#include "video/TkParticle.h"
#include "video/TkVidPrim3d.h"
#include "video/image/TkVidCell.h"

namespace {

// Packs red into the low byte, as COLORREF does: Rgb(1, 2, 3) is 0x030201. Nothing is masked, so a
// component above 255 would spill into the next one.
DWORD Rgb(DWORD r, DWORD g, DWORD b) { return r | (g << 8) | (b << 16); }

std::vector<std::string> g_lMessages;

// Stands in for the message box, so a failure path neither shows a window nor waits. Null text is
// stored as an empty string, because a std::string must not be built from null.
int RecordMessage(HWND, LPCSTR lpText, LPCSTR, UINT) {
    g_lMessages.push_back(lpText != nullptr ? lpText : "");
    return IDOK;
}

// Counting stand-ins for entries of the tables, each forwarding to the real one.
int g_nGetErrorCalls = 0;
// Errors to hand out, lowest index first; GL_NO_ERROR marks an empty slot.
GLenum g_aQueuedErrors[4] = {};
// Gives back one queued error per call and clears its slot, then GL_NO_ERROR once the queue is
// empty, which is how a caller that loops until no error is left comes to an end.
GLenum CountingGetError() {
    g_nGetErrorCalls++;
    for (GLenum& e : g_aQueuedErrors) {
        if (e != GL_NO_ERROR) {
            GLenum n = e;
            e = GL_NO_ERROR;
            return n;
        }
    }
    return GL_NO_ERROR;
}

std::vector<GLuint> g_lDeleted;
GLS_PFN_glDeleteTextures g_pfnDelete = nullptr;
// Notes the names in the order they are passed, also across several calls, then lets the real
// deletion happen so that glIsTexture still answers truthfully.
void CountingDeleteTextures(GLsizei n, const GLuint* pNames) {
    for (GLsizei i = 0; i < n; i++) g_lDeleted.push_back(pNames[i]);
    g_pfnDelete(n, pNames);
}

int g_nTexImages = 0;
GLS_PFN_glTexImage2D g_pfnTexImage = nullptr;
// Counts uploads; the arguments go on untouched, so the textures are really made.
void CountingTexImage(GLenum a, GLint b, GLint c, GLsizei d, GLsizei e, GLint f, GLenum g, GLenum h, const GLvoid* p) {
    g_nTexImages++;
    g_pfnTexImage(a, b, c, d, e, f, g, h, p);
}

BYTE g_nAskedColorBits = 0;
int (*g_pfnChoose)(HDC, const PIXELFORMATDESCRIPTOR*) = nullptr;
// Keeps the colour bits asked for, not those of the format that was found.
int RecordingChoosePixelFormat(HDC hDC, const PIXELFORMATDESCRIPTOR* pfd) {
    g_nAskedColorBits = pfd->cColorBits;
    return g_pfnChoose(hDC, pfd);
}

// Catches message boxes and gives the two display errors known texts, so a test can tell by the
// text which step failed.
class Video3dTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        g_lMessages.clear();
        SetMessageBoxHandler(RecordMessage);
        RegisterStringResource(9, "Can not set game resolution.");
        RegisterStringResource(10, "Can not set game bit depth.");
        // These ids must match the two strings registered above, as the tests compare the texts.
        m_pApp->m_nGameResolutionErrorId = 9;
        m_pApp->m_nGameBitDepthErrorId = 10;
    }
    void TearDown() override {
        SetMessageBoxHandler(nullptr);
        // Lifts a refusal a test may have left before the base class shuts down, so that going
        // back to the desktop is not refused as well.
        PlatformRefuseDisplayChanges(0);
        GLTest::TearDown();
    }
    static DEVMODEA CurrentDisplay() {
        DEVMODEA m = {};
        // EnumDisplaySettings needs dmSize filled in before the call.
        m.dmSize = sizeof(m);
        EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &m);
        return m;
    }
};

// Each case offers a list of modes and checks both the display that results and the cap. With
// 16-bit textures and a cap of 85, the 75 Hz mode is passed over for its 32 bits, so the display
// ends at 16 bits and 70 Hz.
TEST_F(Video3dTest, TheFullScreenChangeTakesTheFastestModeOfTheGameSizeUnderTheCap) {
    struct {
        const char* m_szCase;
        // The highest refresh rate allowed, in Hz.
        DWORD m_nCap;
        BOOL m_b16Bit;
        std::vector<PLATFORMDISPLAYMODE> m_lModes;
        // The display expected afterwards; the rate is also what the cap must have become.
        DWORD m_nWidth, m_nBits, m_nRate;
    } aCases[] = {
        {"the later of two at the cap",
         75,
         FALSE,
         {{320, 240, 32, 60, FALSE},
          {320, 240, 32, 72, FALSE},
          {320, 240, 32, 75, FALSE},
          {320, 240, 16, 85, FALSE},
          {320, 240, 32, 75, FALSE}},
         320,
         32,
         75},
        {"a low cap",
         60,
         FALSE,
         {{320, 240, 32, 72, FALSE}, {320, 240, 32, 60, FALSE}, {320, 240, 32, 75, FALSE}},
         320,
         32,
         60},
        {"16-bit textures", 85, TRUE, {{320, 240, 32, 75, FALSE}, {320, 240, 16, 70, FALSE}}, 320, 16, 70},
        // None qualifies: the first mode is tried.
        {"no mode of the game size", 60, FALSE, {{640, 480, 32, 60, FALSE}, {320, 240, 24, 60, FALSE}}, 640, 32, 60},
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.m_szCase);
        OfferModes(c.m_lModes);
        // Set again for each case because a successful change overwrites it.
        g_nRefreshRateCap = c.m_nCap;
        m_pApp->m_b16BitTextures = c.m_b16Bit;
        EXPECT_TRUE(m_pApp->cVideo.SetDisplayMode3d());
        DEVMODEA m = CurrentDisplay();
        EXPECT_EQ(m.dmPelsWidth, c.m_nWidth);
        EXPECT_EQ(m.dmBitsPerPel, c.m_nBits);
        EXPECT_EQ(m.dmDisplayFrequency, c.m_nRate);
        // The cap is replaced by the rate in use, for example 85 by 70 in the 16-bit case.
        EXPECT_EQ(g_nRefreshRateCap, c.m_nRate);
        // A null mode returns the display to the desktop's settings, so the next case does not
        // start from this one's mode.
        ChangeDisplaySettingsA(nullptr, 0);
    }
    // Falling back to the first mode is not treated as an error, so the last case shows no message
    // either.
    EXPECT_TRUE(g_lMessages.empty());
}

// Walks the fallback in three stages by refusing more fields of the change each time.
TEST_F(Video3dTest, ADisplayThatRefusesRefreshRatesIsChangedBySizeAndThenByDepth) {
    OfferModes({{320, 240, 32, 60, FALSE}, {320, 240, 16, 60, FALSE}});
    g_nRefreshRateCap = 60;
    // Rates and depths refused: the size alone is set, and the depth is the
    // desktop's already (32 bits).
    PlatformRefuseDisplayChanges(DM_DISPLAYFREQUENCY | DM_BITSPERPEL);
    EXPECT_TRUE(m_pApp->cVideo.SetDisplayMode3d());
    EXPECT_EQ(CurrentDisplay().dmPelsWidth, 320u);
    EXPECT_TRUE(g_lMessages.empty());
    ChangeDisplaySettingsA(nullptr, 0);
    // 16 colour bits need a depth change, which is refused: the desktop comes back.
    m_pApp->m_b16BitTextures = TRUE;
    EXPECT_FALSE(m_pApp->cVideo.SetDisplayMode3d());
    ASSERT_EQ(g_lMessages.size(), 1u);
    EXPECT_EQ(g_lMessages[0], "Can not set game bit depth.");
    EXPECT_EQ(CurrentDisplay().dmBitsPerPel, 32u);
    // The size had already been changed when the depth was refused, so a width other than 320
    // shows that the change was undone.
    EXPECT_NE(CurrentDisplay().dmPelsWidth, 320u);
    // A refused size is the resolution message.
    g_lMessages.clear();
    // 16-bit textures are still on, yet the one message is about the resolution: the size comes
    // first, and its refusal ends the attempt before the depth is reached.
    PlatformRefuseDisplayChanges(DM_DISPLAYFREQUENCY | DM_BITSPERPEL | DM_PELSWIDTH);
    EXPECT_FALSE(m_pApp->cVideo.SetDisplayMode3d());
    ASSERT_EQ(g_lMessages.size(), 1u);
    EXPECT_EQ(g_lMessages[0], "Can not set game resolution.");
}

// Follows one full-screen start through to Shutdown, then starts again with 16-bit textures on the
// same window.
TEST_F(Video3dTest, FullScreenSizesTheWindowToTheGameAndShutdownGivesTheDesktopBack) {
    OfferModes({{320, 240, 32, 60, FALSE}});
    g_nRefreshRateCap = 60;
    // The renderer's table has to be filled before its ChoosePixelFormat entry can be saved and
    // replaced, and the replacement must be in place before StartGL picks a format.
    ASSERT_TRUE(m_pApp->LoadOpenGL());
    g_pfnChoose = g_glRenderer.ChoosePixelFormat;
    g_glRenderer.ChoosePixelFormat = RecordingChoosePixelFormat;
    CVidVnt* pMode = StartGL(TRUE);
    ASSERT_NE(pMode, nullptr);
    EXPECT_EQ(g_nAskedColorBits, 32);
    RECT r;
    ASSERT_TRUE(GetWindowRect(m_pApp->m_wnd.GetSafeHwnd(), &r));
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, 320);
    EXPECT_EQ(r.bottom, 240);
    EXPECT_EQ(CurrentDisplay().dmPelsWidth, 320u);
    EXPECT_EQ(m_pApp->cVideo.m_pCurrentVidMode, pMode);
    m_pApp->cVideo.Shutdown();
    // The handles and the current mode must be cleared along with the display, or the second start
    // below would meet stale ones.
    EXPECT_NE(CurrentDisplay().dmPelsWidth, 320u);
    EXPECT_EQ(m_pApp->cVideo.m_hGLRC, nullptr);
    EXPECT_EQ(m_pApp->cVideo.m_hDC3d, nullptr);
    EXPECT_EQ(m_pApp->cVideo.m_pCurrentVidMode, nullptr);
    // The 16-bit setting asks the pixel format for 16 colour bits.
    m_pApp->m_b16BitTextures = TRUE;
    OfferModes({{320, 240, 16, 60, FALSE}});
    EXPECT_TRUE(m_pApp->cVideo.Initialize3d(m_pApp->m_wnd.GetSafeHwnd(), 0, FALSE));
    // The recorder was not installed again, so this also shows that the table entry outlives
    // Shutdown.
    EXPECT_EQ(g_nAskedColorBits, 16);
}

TEST_F(Video3dTest, TheErrorCheckReadsErrorsOnlyWhenAskedTo) {
    CVidVnt* pMode = StartGL();
    ASSERT_NE(pMode, nullptr);
    GLS_PFN_glGetError pfnReal = glsEntry.glGetError;
    // Installed after StartGL, so calls made during start-up are not counted.
    glsEntry.glGetError = CountingGetError;
    pMode->FillRect(CVIDVNT_SURFACE_BACK, Rgb(1, 2, 3), 0, nullptr);
    pMode->DrawLine(0, 0, 50, 50, CVIDVNT_SURFACE_BACK, Screen(), 0xFFFFFF);
    // Neither the fill nor the line may have asked for an error.
    EXPECT_EQ(g_nGetErrorCalls, 0);
    EXPECT_TRUE(pMode->CheckGLError(TRUE));
    // With nothing pending, a single call is enough to find that out.
    EXPECT_EQ(g_nGetErrorCalls, 1);
    g_aQueuedErrors[0] = GL_INVALID_ENUM;
    g_aQueuedErrors[1] = GL_INVALID_VALUE;
    EXPECT_FALSE(pMode->CheckGLError(TRUE));
    // The check drains the queue: two calls return the errors and a third finds none, which with
    // the earlier call makes four.
    EXPECT_EQ(g_nGetErrorCalls, 4);
    glsEntry.glGetError = pfnReal;
}

// Queues names, flushes them, and then shows that asking for a new name flushes as well.
TEST_F(Video3dTest, QueuedTexturesAreDeletedOnceWhenTheMainThreadFlushes) {
    CVidVnt* pMode = StartGL();
    ASSERT_NE(pMode, nullptr);
    g_pfnDelete = glsEntry.glDeleteTextures;
    glsEntry.glDeleteTextures = CountingDeleteTextures;
    pMode->QueueTextureDelete(900);
    pMode->QueueTextureDelete(901);
    // A repeat of the first name; it must neither raise the count nor be deleted twice.
    pMode->QueueTextureDelete(900);
    EXPECT_EQ(pMode->GetDeferredTextureCount(), 2);
    // Queueing alone must not touch OpenGL.
    EXPECT_TRUE(g_lDeleted.empty());
    pMode->FlushTextureDeletes();
    // The names go out in the order they were queued. OpenGL ignores names that are not textures,
    // so made-up numbers do no harm.
    EXPECT_EQ(g_lDeleted, (std::vector<GLuint>{900, 901}));
    EXPECT_EQ(pMode->GetDeferredTextureCount(), 0);
    // A new name comes after the queue is empty.
    pMode->QueueTextureDelete(902);
    EXPECT_NE(pMode->GenTexture(), 0u);
    // No flush was asked for here, so GenTexture itself must have deleted 902.
    EXPECT_EQ(g_lDeleted.back(), 902u);
    glsEntry.glDeleteTextures = g_pfnDelete;
}

// The mode passed to Activate and Deactivate decides the work done: with another mode the textures
// stay, with null they are deleted or made again.
TEST_F(Video3dTest, AChangeBetweenGameModesKeepsEverythingAndDeactivationDeletesTheModesTextures) {
    CVidVnt* pMode = StartGL();
    ASSERT_NE(pMode, nullptr);
    // OpenGL shows frames from two buffers in turn.
    ASSERT_FALSE(m_pApp->m_lBuffers.empty());
    EXPECT_EQ(m_pApp->m_lBuffers.back(), 2);
    g_pfnTexImage = glsEntry.glTexImage2D;
    // Installed once the mode is running, so its own start-up uploads do not count.
    glsEntry.glTexImage2D = CountingTexImage;
    g_pfnDelete = glsEntry.glDeleteTextures;
    glsEntry.glDeleteTextures = CountingDeleteTextures;
    // Never started itself; it serves as the mode being left and then as the one being entered.
    CVidVnt cOther;
    EXPECT_TRUE(pMode->Activate(&cOther, m_pApp->m_wnd.GetSafeHwnd(), FALSE));
    EXPECT_TRUE(pMode->Deactivate(&cOther));
    EXPECT_EQ(g_nTexImages, 0);
    EXPECT_TRUE(g_lDeleted.empty());
    EXPECT_TRUE(glsEntry.glIsTexture(VIDGL_TEXTURE_FX));
    EXPECT_TRUE(pMode->Deactivate(nullptr));
    EXPECT_FALSE(glsEntry.glIsTexture(VIDGL_TEXTURE_FX));
    // The FX texture, then every name below the tile-texture count.
    ASSERT_EQ(g_lDeleted.size(), 1u + CVIDVNT_MAX_TILE_SURFACES);
    EXPECT_EQ(g_lDeleted[0], static_cast<GLuint>(VIDGL_TEXTURE_FX));
    EXPECT_EQ(g_lDeleted.back(), static_cast<GLuint>(CVIDVNT_MAX_TILE_SURFACES - 1));
    // Activating again makes the FX texture anew.
    EXPECT_TRUE(pMode->Activate(nullptr, m_pApp->m_wnd.GetSafeHwnd(), FALSE));
    EXPECT_EQ(g_nTexImages, 1);
    glsEntry.glTexImage2D = g_pfnTexImage;
    glsEntry.glDeleteTextures = g_pfnDelete;
    // The layout of texels: red in the low byte, alpha on top.
    EXPECT_EQ(pMode->m_nShiftRed, 0u);
    EXPECT_EQ(pMode->m_nShiftBlue, 16u);
    EXPECT_EQ(pMode->m_dwColorKey, 0u);
    // Rgb(1, 2, 3) is already 0x030201 with red lowest, so the conversion only has to add the
    // opaque alpha byte.
    EXPECT_EQ(pMode->RGBToPixel(Rgb(1, 2, 3)), 0xFF030201u);
}

TEST_F(Video3dTest, TheModesFontIsBoundAtTheApplicationsDoubleSize) {
    const BOOL bSaved = g_bFontDoubleSize;
    for (BOOL bDouble : {FALSE, TRUE}) {
        // Has to be set before StartGL, because the mode's font takes its size during start-up.
        g_bFontDoubleSize = bDouble;
        CVidVnt* pMode = StartGL();
        ASSERT_NE(pMode, nullptr);
        EXPECT_EQ(pMode->m_font.m_bDoubleSize, bDouble);
        // Ends the mode so that the next pass builds its font afresh with the other setting.
        m_pApp->cVideo.Shutdown();
    }
    g_bFontDoubleSize = bSaved;
}

// Ten pixels do not divide by blocks of three, so the test also fixes where the remainder goes:
// the last column takes one pixel more, while the top row is dropped.
TEST_F(Video3dTest, TheReadBackAveragesBlocksIntoABottomUpImageWithZeroPadding) {
    CVidVnt* pMode = StartGL();
    ASSERT_NE(pMode, nullptr);
    // Columns 0..9 of rows 0..9: red = 20 x column, green = 20 x row, blue 7.
    for (int y = 0; y < 10; y++) {
        for (int x = 0; x < 10; x++) {
            // One-pixel rectangles give each position its own colour, so an average tells which
            // pixels went into it. The largest component is 180, so none overflows.
            FillRect3d(Rgb(20 * x, 20 * y, 7), RECT{100 + x, 50 + y, 101 + x, 51 + y});
        }
    }
    BYTE* pImage = nullptr;
    DWORD nSize = 0;
    // The last argument is the side of the block averaged into one pixel. The image comes back as
    // a new array that the caller frees with delete[].
    ASSERT_TRUE(pMode->GetSurfaceBitmap(&pImage, CVIDVNT_SURFACE_BACK, RECT{100, 50, 110, 60}, &nSize, 3));
    // 3 by 3 pixels, rows of 9 bytes padded by 3: 90 bytes.
    ASSERT_EQ(nSize, 90u);
    // Puts together a little-endian value from single bytes, because header fields such as the one
    // at offset 2 are not aligned for a direct read.
    auto u32 = [&](int at) {
        return pImage[at] | (pImage[at + 1] << 8) | (pImage[at + 2] << 16) | (pImage[at + 3] << 24);
    };
    EXPECT_EQ(pImage[0], 'B');
    EXPECT_EQ(pImage[1], 'M');
    EXPECT_EQ(u32(2), 90);
    EXPECT_EQ(u32(18), 3);
    EXPECT_EQ(u32(22), 3);
    EXPECT_EQ(u32(46), 0) << "colours used: no colour table";
    // The first row stored is the bottom one (rows 7..9), the top row (0) unused.
    const BYTE* p = pImage + 54;
    EXPECT_EQ(p[0], 7);            // blue
    EXPECT_EQ(p[1], 20 * 8);       // green: rows 7, 8, 9
    EXPECT_EQ(p[2], 20 * 1);       // red: columns 0, 1, 2
    // Columns 6 to 9 average 7.5, times 20 gives 150; taking three columns would have given 140.
    EXPECT_EQ(p[2 * 3 + 2], 150);  // the last column takes columns 6 to 9
    EXPECT_EQ(p[12 + 1], 20 * 5);  // the second row: rows 4..6
    EXPECT_EQ(p[24 + 1], 20 * 2);  // the third: rows 1..3
    for (int nRow = 0; nRow < 3; nRow++) {
        // Bytes 9 to 11 of each 12-byte row are padding and must be zeroed, not left as the
        // allocation had them.
        for (int i = 9; i < 12; i++) EXPECT_EQ(pImage[54 + nRow * 12 + i], 0) << nRow << " " << i;
    }
    delete[] pImage;
}

TEST_F(Video3dTest, AScreenshotOfTheOpenGLFrameIsWrittenAsABitmap) {
    // Set before StartGL. 322 is not a multiple of four, so the rows need padding.
    g_nScreenWidth = 322;
    CVidVnt* pMode = StartGL();
    ASSERT_NE(pMode, nullptr);
    pMode->FillRect(CVIDVNT_SURFACE_BACK, Rgb(10, 200, 30), 0, nullptr);
    // A single white pixel in the top left corner shows both the row order and the column order in
    // the file.
    FillRect3d(Rgb(255, 255, 255), RECT{0, 0, 1, 1});
    ASSERT_TRUE(pMode->PrintScreen());
    std::ifstream file(m_sBase + "/ScrnShot/Scrn000.bmp", std::ios::binary);
    ASSERT_TRUE(file.good());
    std::vector<BYTE> a((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // 322 pixels: rows of 966 bytes and 2 of padding.
    ASSERT_EQ(a.size(), 54u + 968u * 240u);
    // Rows are stored from the bottom up, so the top row of the screen is the last of the 240.
    const BYTE* pTop = a.data() + 54 + 968 * 239;
    EXPECT_EQ(pTop[0], 255);
    // The second pixel has the fill colour, stored as blue, green, red.
    EXPECT_EQ(pTop[3], 30);
    EXPECT_EQ(pTop[4], 200);
    EXPECT_EQ(pTop[5], 10);
    EXPECT_EQ(pTop[966], 0);
    EXPECT_EQ(pTop[967], 0);
}

TEST_F(Video3dTest, ThePointerIsDrawnOnceAFrameAtTheMouseAndItsRectanglePassedOn) {
    SCellSource c;
    c.aPalette = PaletteOf({0x00FF00, 0, Rgb(250, 250, 10)});
    // All 64 pixels use palette entry 2. The two ones move the image up and left of the mouse, so
    // with the mouse at (100, 60) it starts at (99, 59).
    c.aFrames.push_back(FrameOf(8, 8, 1, 1, std::vector<uint8_t>(64, 2)));
    c.aSequences = {{0}};
    AddCell("ARROW", c);
    CVidVnt* pMode = StartGL();
    ASSERT_NE(pMode, nullptr);
    struct CViewportScreen : CTalvikScreen {
        // Copies the rectangle instead of keeping the pointer, so it can be checked after the
        // call.
        void SetViewport(const RECT* pRect) override { m_r = *pRect; }
        RECT m_r = {};
    } cScreen;
    m_pApp->m_pActiveScreen = &cScreen;
    CVidCell cArrow("ARROW", FALSE);
    pMode->SetPointerCell(&cArrow, 0, 0);
    pMode->m_bPointerShown = TRUE;
    m_pApp->m_ptMouse = POINT{100, 60};
    pMode->FillRect(CVIDVNT_SURFACE_BACK, 0, 0, nullptr);
    m_pApp->m_bPointerCurrent = FALSE;
    EXPECT_TRUE(pMode->DrawPointer(CVIDVNT_SURFACE_BACK));
    // A second call in the same frame draws nothing and says so.
    EXPECT_FALSE(pMode->DrawPointer(CVIDVNT_SURFACE_BACK));
    CFrame f = ReadGL(Screen());
    EXPECT_EQ(f.At(99, 59), 0xFAFA0Au);
    // The last lit pixel: eight pixels from 99 end at 106, which makes 107 the exclusive right
    // edge below.
    EXPECT_EQ(f.At(106, 66), 0xFAFA0Au);
    EXPECT_EQ(f.At(98, 59), 0u);
    EXPECT_EQ(cScreen.m_r.left, 99);
    EXPECT_EQ(cScreen.m_r.top, 59);
    EXPECT_EQ(cScreen.m_r.right, 107);
    EXPECT_EQ(cScreen.m_r.bottom, 67);
    // Each flip shows the frame and lets the pointer be drawn again.
    DWORD nShown = PlatformPresentedFrameCount();
    EXPECT_TRUE(pMode->Flip(TRUE));
    EXPECT_EQ(PlatformPresentedFrameCount(), nShown + 1);
    EXPECT_TRUE(m_pApp->m_bPointerCurrent);
    m_pApp->m_pActiveScreen = nullptr;
    // The cell is a local object, so the mode has to let go of it before the test returns.
    pMode->SetPointerCell(nullptr, 0, 0);
}

TEST_F(Video3dTest, ParticleTrailsArePointsOrSegmentsReplayedBackwards) {
    CVidVnt* pMode = StartGL();
    ASSERT_NE(pMode, nullptr);
    // One pixel in the particle's fixed-point units.
    const int S = 1 << CPOINTPARTICLE_SHIFT;
    CPointParticle p;
    p.m_nRed = 255;
    p.m_nGreen = 128;
    p.m_nX = 100 * S;
    p.m_nY = 80 * S;  // drawn at three quarters: row 60
    p.m_nDX = 4 * S;
    p.m_nSteps = 10;
    p.m_nTrailLength = 3;
    const RECT rAll = Screen();
    // The calls to RenderParticleOnBack below run between this lock and the unlock at the end.
    ASSERT_TRUE(pMode->LockBackSurface(rAll));
    for (WORD nKind : {1, 3}) {
        SCOPED_TRACE(nKind);
        pMode->FillRect(CVIDVNT_SURFACE_BACK, 0, 0, nullptr);
        EXPECT_TRUE(pMode->RenderParticleOnBack(&p, rAll, nKind, 0));
        CFrame f = ReadGL(rAll);
        // Four points: 100, 96, 92, 88; stepping back undoes the fall, so the
        // earlier points lie lower.
        int nLit = static_cast<int>(f.m_aPixels.size() - std::count(f.m_aPixels.begin(), f.m_aPixels.end(), 0u));
        // Kind 3 draws nothing, yet the call still reports success.
        EXPECT_EQ(nLit, nKind == 1 ? 4 : 0);
        if (nKind == 1) {
            EXPECT_EQ(f.At(100, 60), 0xFF8000u);
            EXPECT_EQ(f.At(96, 60), 0xFF8000u);
            EXPECT_EQ(f.At(92, 61), 0xFF8000u);
            EXPECT_EQ(f.At(88, 63), 0xFF8000u);
        }
    }
    // Points outside the visible rectangle are skipped but the trail goes on.
    pMode->FillRect(CVIDVNT_SURFACE_BACK, 0, 0, nullptr);
    // The right edge at 97 cuts off the first point at 100 but keeps the one at 96.
    pMode->RenderParticleOnBack(&p, RECT{0, 0, 97, 240}, 1, 0);
    CFrame f = ReadGL(rAll);
    EXPECT_EQ(f.At(100, 60), 0u);
    EXPECT_EQ(f.At(96, 60), 0xFF8000u);
    // Large points keep their size set afterwards.
    pMode->RenderParticleOnBack(&p, rAll, 2, 4);
    GLint nSize = 0;
    glsEntry.glGetIntegerv(0x0B11 /* GL_POINT_SIZE */, &nSize);
    EXPECT_EQ(nSize, 2);
    // Segments join the points, one before the first step back.
    p.m_nSteps = 0;
    pMode->FillRect(CVIDVNT_SURFACE_BACK, 0, 0, nullptr);
    pMode->RenderParticleOnBack(&p, rAll, 0, 0);
    f = ReadGL(rAll);
    // Column 98 lies between the points at 100 and 96, so a segment has to have lit it.
    EXPECT_EQ(f.At(98, 60), 0xFF8000u);
    pMode->UnlockBackSurface();
}

}  // namespace
