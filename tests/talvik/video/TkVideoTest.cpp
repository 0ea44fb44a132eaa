// The display object and the game mode's surfaces: start-up over a fake mode
// list, the refresh-rate choice, depths, activation full screen and windowed,
// lost surfaces and the display rebuilds.
#include <algorithm>
#include <atomic>
#include <iterator>

#include "VideoTestSupport.h"
#include "base/TkAssert.h"
#include "video/image/TkVidImage.h"

namespace {

// Offers the game's screen size at several refresh rates and starts the display object under a
// cap. Initialize stores the highest rate that is not above the cap, then writes the cap itself
// back. In these cases the new cap is the stored rate, but not below 60.
TEST_F(VideoTest, RefreshRateIsTheBestAtOrBelowTheCap) {
    struct Case {
        std::vector<DWORD> m_lRates;
        DWORD m_nCap;
        // 0 stands for no rate chosen, either because every offered rate is above the cap or
        // because the mode list gives its rate as 0.
        DWORD m_nStored;
        DWORD m_nNewCap;
    };
    // With 60, 75 and 85 offered, a cap of 100 picks 85 and comes down to 85. With 56 and 59 under
    // a cap of 60, 59 is stored but the cap stays 60. With 85 and 100 under 75 nothing fits, so 0
    // is stored and the cap becomes 60.
    const Case cases[] = {
        {{60, 75, 85}, 75, 75, 75}, {{60, 75, 85}, 100, 85, 85}, {{85, 100}, 75, 0, 60},
        {{0}, 60, 0, 60},           {{56, 59}, 60, 59, 60},
    };
    MakeWindow();
    for (const Case& c : cases) {
        std::vector<PLATFORMDISPLAYMODE> lModes;
        for (DWORD n : c.m_lRates) lModes.push_back({g_nScreenWidth, g_nScreenHeight, 16, n, FALSE});
        lModes.push_back({640, 480, 16, 70, FALSE});  // another size never counts
        OfferModes(lModes);
        // Initialize rewrites this global, so each round has to set it again before starting.
        g_nRefreshRateCap = c.m_nCap;
        CVideo& video = m_pApp->cVideo;
        ASSERT_TRUE(video.Initialize(m_pApp->m_wnd.GetSafeHwnd(), 1));
        EXPECT_EQ(video.m_nRefreshRate16, c.m_nStored) << c.m_nCap;
        EXPECT_EQ(g_nRefreshRateCap, c.m_nNewCap) << c.m_nCap;
        EXPECT_TRUE(video.m_bSupports16);
        EXPECT_FALSE(video.m_bSupports24);
        EXPECT_FALSE(video.m_bSupports32);
        video.Shutdown();
    }
}

TEST_F(VideoTest, DepthRequestsFollowWhatTheDisplayOffers) {
    OfferModes({{g_nScreenWidth, g_nScreenHeight, 16, 60, FALSE}});
    MakeWindow();
    CVideo& video = m_pApp->cVideo;
    ASSERT_TRUE(video.Initialize(m_pApp->m_wnd.GetSafeHwnd(), 1));
    EXPECT_EQ(video.RequestBitDepth(16), 1);
    EXPECT_EQ(video.m_nNextBitsPerPixel, 16);
    EXPECT_FALSE(video.IsBitDepthSupported(8));
    // A depth the display does not offer changes neither the current nor the next depth, and with
    // FALSE nothing is saved.
    video.SetBitDepth(8, FALSE);
    EXPECT_EQ(video.m_nBitsPerPixel, 16);
    EXPECT_EQ(video.m_nNextBitsPerPixel, 16);
    EXPECT_TRUE(m_pApp->m_lSaved.empty());
    // With TRUE the depth is saved even though the display offers 16 bits only.
    video.SetBitDepth(24, TRUE);
    ASSERT_EQ(m_pApp->m_lSaved.size(), 1u);
    EXPECT_EQ(m_pApp->m_lSaved[0], 24);
    // Asking for a mode that does not exist gives null and leaves its slot empty, while mode 0 is
    // the same object on every request.
    EXPECT_EQ(video.GetVidMode(1), nullptr);
    EXPECT_EQ(video.m_pVidModes[1], nullptr);
    EXPECT_EQ(video.GetVidMode(0), video.GetVidMode(0));
}

// The whole start-up stands inside the exit check because the failed assertion ends the process.
// It runs in the child process of the death test, so the other tests go on.
TEST_F(VideoTest, AskingForADepthTheDisplayLacksIsAFailedCheck) {
    EXPECT_EXIT(
        {
            OfferModes({{g_nScreenWidth, g_nScreenHeight, 16, 60, FALSE}});
            MakeWindow();
            m_pApp->cVideo.Initialize(m_pApp->m_wnd.GetSafeHwnd(), 1);
            m_pApp->cVideo.RequestBitDepth(32);
        },
        ::testing::ExitedWithCode(TALVIK_ASSERT_EXIT_CODE), "");
}

// A smaller request keeps both the buffer and its recorded size: after 1000, asking for 500 leaves
// 1000 and the same pointer. Only the request for 2000 raises the size.
TEST_F(VideoTest, DoubleSizeBufferOnlyGrows) {
    CVideo& video = m_pApp->cVideo;
    video.AllocDoubleSizeData(1000);
    BYTE* pFirst = video.m_doubleSizeData;
    video.AllocDoubleSizeData(500);
    EXPECT_EQ(video.m_doubleSizeData, pFirst);
    EXPECT_EQ(video.m_nDoubleSizeDataSize, 1000u);
    video.AllocDoubleSizeData(2000);
    EXPECT_EQ(video.m_nDoubleSizeDataSize, 2000u);
    // Any id other than -1 will do here. It shows that freeing the buffer also forgets which image
    // its contents belonged to.
    video.m_nDoubleSizeId = 3;
    video.FreeDoubleSizeData();
    EXPECT_EQ(video.m_doubleSizeData, nullptr);
    EXPECT_EQ(video.m_nDoubleSizeId, -1);
}

std::atomic<int> g_nBoxes{0};
// Takes the place of the message box, so a start-up that reports an error neither waits for a user
// nor goes uncounted.
int CountBox(HWND, LPCSTR, LPCSTR, UINT) {
    g_nBoxes++;
    return IDOK;
}

// When the exclusive level is refused, Initialize answers FALSE after exactly one message, and
// neither DirectDraw pointer is left set.
TEST_F(VideoTest, ARefusedExclusiveLevelIsToldAndStartsNothing) {
    OfferModes({{g_nScreenWidth, g_nScreenHeight, 16, 60, FALSE}});
    MakeWindow();
    SetMessageBoxHandler(CountBox);
    PlatformFailExclusiveLevel(DDERR_EXCLUSIVEMODEALREADYSET);
    EXPECT_FALSE(m_pApp->cVideo.Initialize(m_pApp->m_wnd.GetSafeHwnd(), 1));
    SetMessageBoxHandler(nullptr);
    EXPECT_EQ(g_nBoxes, 1);
    EXPECT_EQ(m_pApp->cVideo.m_pDirectDraw, nullptr);
    EXPECT_EQ(m_pApp->cVideo.m_pDirectDraw2, nullptr);
}

// The game mode comes up at every depth, full screen at the configured depth
// and windowed at the desktop's; a fill with pure green is the colour key.
TEST_F(VideoTest, GameModeComesUpAtEveryDepth) {
    for (int i = 0; i < 4; i++) {
        const CDepthCase& d = AllDepths()[i];
        SCOPED_TRACE(d.m_szName);
        // The mode list and the saved depth have to be in place before BringUp, which chooses the
        // depth from them.
        OfferDepth(d);
        WriteDepth(d.m_nBits);
        CVidVnt* pMode = BringUp(TRUE);
        ASSERT_NE(pMode, nullptr);
        EXPECT_EQ(m_pApp->cVideo.GetBitsPerPixels(), d.m_nBits);
        EXPECT_EQ(m_pApp->cVideo.m_pCurrentVidMode, pMode);
        EXPECT_EQ(pMode->m_dwGreenMask, d.m_dwGreenMask);
        // Pure green has every green bit set and no others, so the packed key equals the green
        // mask. At 5-6-5 both are 0x07E0.
        EXPECT_EQ(pMode->m_dwColorKey, d.m_dwGreenMask);
        EXPECT_FALSE(pMode->m_bPrimaryInSystemMemory);
        for (UINT n : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u}) EXPECT_NE(pMode->GetSurface(n), nullptr) << n;
        EXPECT_EQ(pMode->GetTileSurfaceCount(), CVIDVNT_MAX_TILE_SURFACES);
        EXPECT_EQ(m_pApp->m_nDesktopWidth, g_nScreenWidth);

        ASSERT_TRUE(pMode->FillSurface(CVIDVNT_SURFACE_BACK, 0x00FF00));
        EXPECT_EQ(Pixel(pMode, CVIDVNT_SURFACE_BACK, 10, 10), pMode->m_dwColorKey);
        // Surface numbers run from 0 to the count less one, so the count itself is refused.
        EXPECT_FALSE(pMode->FillSurface(pMode->GetNumSurfaces(), 0));
        RECT r = {0, 0, 10, 10};
        // Colours passed to the mode have red in the low byte, so 0x0000FF is red. The square
        // covers 0 to 9 in both directions: the pixel at 5,5 turns red and the one at 50,50 keeps
        // the green of the fill.
        pMode->FillRect(CVIDVNT_SURFACE_BACK, 0x0000FF, 0, &r);
        DWORD nBefore = PlatformPresentedFrameCount();
        ASSERT_TRUE(pMode->Flip(FALSE));
        EXPECT_EQ(PlatformPresentedFrameCount(), nBefore + 1);
        DWORD nRgb = 0;
        ASSERT_TRUE(PlatformReadPresentedPixel(m_pApp->m_wnd.GetSafeHwnd(), 5, 5, &nRgb));
        // Pixels read back have red in the high byte. The mask keeps the top five bits of each
        // channel, so one expected value serves every depth, however a 5-bit channel is widened to
        // 8.
        EXPECT_EQ(nRgb & 0xF8F8F8, 0xF80000u);  // red, as the window shows it
        ASSERT_TRUE(PlatformReadPresentedPixel(m_pApp->m_wnd.GetSafeHwnd(), 50, 50, &nRgb));
        EXPECT_EQ(nRgb & 0xF8F8F8, 0x00F800u);
        m_pApp->cVideo.Shutdown();
        // Shutdown releases the mode's surfaces but not the mode object, which can still be asked.
        EXPECT_EQ(pMode->GetNumSurfaces(), 0u);
    }

    // Windowed, the depth is the desktop's whatever the ini says.
    WriteDepth(16);
    OfferDepth(AllDepths()[0]);
    CVidVnt* pMode = BringUp(FALSE);
    ASSERT_NE(pMode, nullptr);
    // The device context of the whole screen reports the desktop's real depth, and has to be
    // released after use.
    HDC hDC = GetDC(nullptr);
    EXPECT_EQ(m_pApp->cVideo.GetBitsPerPixels(), GetDeviceCaps(hDC, BITSPIXEL));
    ReleaseDC(nullptr, hDC);
    EXPECT_FALSE(pMode->m_bPrimaryInSystemMemory);
    EXPECT_EQ(pMode->GetSurface(CVIDVNT_SURFACE_POINTER2), nullptr);
    RECT rClient;
    // A client rectangle starts at 0,0, so right and bottom are its width and height. The picture
    // area must be exactly the game's size, with the window's borders outside it.
    GetClientRect(m_pApp->m_wnd.GetSafeHwnd(), &rClient);
    EXPECT_EQ(rClient.right, g_nScreenWidth);
    EXPECT_EQ(rClient.bottom, g_nScreenHeight);
    ASSERT_TRUE(pMode->FillSurface(CVIDVNT_SURFACE_BACK, 0x0000FF));
    ASSERT_TRUE(pMode->Flip(FALSE));
    DWORD nRgb = 0;
    ASSERT_TRUE(PlatformReadPresentedPixel(m_pApp->m_wnd.GetSafeHwnd(), 100, 100, &nRgb));
    EXPECT_EQ(nRgb & 0xF8F8F8, 0xF80000u);
}

// The configured 32 bits are not offered, so the mode comes up at 16. Saving 16 once means the
// next start no longer asks for 32.
TEST_F(VideoTest, AMissingDepthFallsBackTo16AndSavesIt) {
    OfferModes({{g_nScreenWidth, g_nScreenHeight, 16, 60, FALSE}});
    WriteDepth(32);
    CVidVnt* pMode = BringUp(TRUE);
    ASSERT_NE(pMode, nullptr);
    EXPECT_EQ(m_pApp->cVideo.GetBitsPerPixels(), 16);
    ASSERT_EQ(m_pApp->m_lSaved.size(), 1u);
    EXPECT_EQ(m_pApp->m_lSaved[0], 16);
}

TEST_F(VideoTest, NoUsableDepthClosesTheWindow) {
    // The game's size is offered at 32 bits only, and the 16-bit mode has another size. Neither
    // the configured 24 nor the fallback of 16 is usable, and 32 is not taken in their place.
    OfferModes({{g_nScreenWidth, g_nScreenHeight, 32, 60, FALSE}, {640, 480, 16, 60, FALSE}});
    WriteDepth(24);
    EXPECT_EQ(BringUp(TRUE), nullptr);
    EXPECT_TRUE(m_pApp->m_bInputSuspended);
    MSG msg;
    // The loop below empties the queue without dispatching, so the message is seen but not acted
    // on. The flag gathers over all messages because others may come before or after.
    bool bDestroyPosted = false;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) bDestroyPosted |= msg.message == WM_DESTROY;
    EXPECT_TRUE(bDestroyPosted);
}

TEST_F(VideoTest, WithoutVideoMemoryEverySurfaceGoesToSystemMemory) {
    OfferDepth(AllDepths()[0]);
    WriteDepth(16);
    // The first figure limits video memory and the second system memory: 0 leaves none and -1 sets
    // no limit. It must be set before the surfaces are made.
    PlatformSetSurfaceMemory(0, -1);
    CVidVnt* pMode = BringUp(TRUE);
    ASSERT_NE(pMode, nullptr);
    EXPECT_TRUE(pMode->m_bPrimaryInSystemMemory);
    EXPECT_EQ(pMode->GetSurface(CVIDVNT_SURFACE_POINTER2), nullptr);
    EXPECT_EQ(pMode->GetSurface(CVIDVNT_SURFACE_FXMIRROR), nullptr);
    // In system memory the configured number of tile surfaces applies, where video memory gets
    // CVIDVNT_MAX_TILE_SURFACES.
    EXPECT_EQ(pMode->GetTileSurfaceCount(), g_nTileSurfaces);
    DDSURFACEDESC d;
    std::memset(&d, 0, sizeof(d));
    // DirectDraw requires the structure's size to be filled in before it will describe a surface.
    d.dwSize = sizeof(d);
    pMode->GetSurface(CVIDVNT_SURFACE_FX)->GetSurfaceDesc(&d);
    EXPECT_TRUE(d.ddsCaps.dwCaps & DDSCAPS_SYSTEMMEMORY);
}

TEST_F(VideoTest, TileSurfacesStopAtTheFirstThatDoesNotFit) {
    OfferDepth(AllDepths()[3]);
    WriteDepth(32);
    // More tiles are asked for than the memory below can hold, so memory and not this setting ends
    // the row.
    g_nTileSurfaces = 100;
    PlatformSetSurfaceMemory(0, -1);
    // Without video memory: the chain (two screens), one pointer surface, the
    // FX surface without its mirror, two corner-cell surfaces; 4 bytes a pixel.
    const LONGLONG nTile = 64 * 64 * 4;
    const LONGLONG nScreen = 320LL * 240 * 4;
    const LONGLONG nOthers = 2 * nScreen + 256 * 64 * 4 + 512 * 512 * 4 + 2 * 64 * 64 * 4;
    // The other surfaces take 1,761,280 bytes and 60 tiles of 16,384 bytes take 983,040. The limit
    // of 2,744,320 leaves nothing for a 61st.
    PlatformSetSurfaceMemory(0, nOthers + 60 * nTile);
    CVidVnt* pMode = BringUp(TRUE);
    ASSERT_NE(pMode, nullptr);
    EXPECT_EQ(pMode->GetTileSurfaceCount(), 60);
    EXPECT_EQ(pMode->GetTileSurface(60), nullptr);
}

TEST_F(VideoTest, SwitchingScreensOfOneModeKeepsItsSurfaces) {
    OfferDepth(AllDepths()[0]);
    WriteDepth(16);
    CVidVnt* pMode = BringUp(TRUE);
    ASSERT_NE(pMode, nullptr);
    IDirectDrawSurface* pBack = pMode->GetSurface(CVIDVNT_SURFACE_BACK);
    // Naming the same mode as the one that follows, and then as the one that went before, tells
    // both calls that nothing changes hands. The surfaces stay, and the back surface keeps its
    // address.
    EXPECT_TRUE(pMode->Deactivate(pMode));
    EXPECT_TRUE(pMode->Activate(pMode, m_pApp->m_wnd.GetSafeHwnd(), TRUE));
    EXPECT_EQ(pMode->GetSurface(CVIDVNT_SURFACE_BACK), pBack);
    RECT r;
    // A cell number out of range gives an empty rectangle instead of a wrong one. Cell 5 begins at
    // x 32 and ends at y 32.
    CVidVnt::GetCornerCellRect(8, &r);
    EXPECT_TRUE(IsRectEmpty(&r));
    CVidVnt::GetCornerCellRect(5, &r);
    EXPECT_EQ(r.left, 32);
    EXPECT_EQ(r.bottom, 32);
}

TEST_F(VideoTest, LostSurfacesAreRestoredOrGivenUpWithoutSpinning) {
    OfferDepth(AllDepths()[3]);
    WriteDepth(32);
    CVidVnt* pMode = BringUp(TRUE);
    ASSERT_NE(pMode, nullptr);
    PlatformLoseAllSurfaces();
    DDSURFACEDESC d;
    // Locking one lost surface brings back all of them, which is why the front surface and a tile
    // are checked after a lock of the FX surface.
    ASSERT_TRUE(pMode->LockSurface(CVIDVNT_SURFACE_FX, &d, nullptr));
    pMode->UnlockSurface(CVIDVNT_SURFACE_FX, d.lpSurface);
    EXPECT_EQ(pMode->GetSurface(CVIDVNT_SURFACE_FRONT)->IsLost(), DD_OK);
    EXPECT_EQ(pMode->GetTileSurface(3)->IsLost(), DD_OK);
    // Keyed surfaces get their key back.
    DDCOLORKEY key;
    ASSERT_EQ(pMode->GetSurface(CVIDVNT_SURFACE_POINTER)->GetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
    EXPECT_EQ(key.dwColorSpaceLowValue, pMode->m_dwColorKey);

    // Another program keeps the display: everything fails, and returns.
    PlatformRefuseSurfaceRestore(TRUE);
    PlatformLoseAllSurfaces();
    EXPECT_FALSE(pMode->LockSurface(CVIDVNT_SURFACE_FX, &d, nullptr));
    // Unlike LockSurface, filling and flipping answer TRUE while the surfaces stay lost, so a
    // caller cannot learn of the loss from them.
    EXPECT_TRUE(pMode->FillSurface(CVIDVNT_SURFACE_BACK, 0));
    EXPECT_TRUE(pMode->Flip(TRUE));
    PlatformRefuseSurfaceRestore(FALSE);
    // Once restoring is allowed again, the next lock recovers by itself, with no new activation.
    ASSERT_TRUE(pMode->LockSurface(CVIDVNT_SURFACE_BACK, &d, nullptr));
    pMode->UnlockSurface(CVIDVNT_SURFACE_BACK, d.lpSurface);
}

TEST_F(VideoTest, AWindowedDepthRequestIsOnlySavedForTheNextStart) {
    OfferDepth(AllDepths()[0]);
    CVidVnt* pMode = BringUp(FALSE);
    ASSERT_NE(pMode, nullptr);
    WORD nDepth = m_pApp->cVideo.GetBitsPerPixels();
    // Picks a depth that differs from the current one whatever the desktop has, so there is a
    // change to apply.
    m_pApp->cVideo.m_nNextBitsPerPixel = nDepth == 16 ? 32 : 16;
    IDirectDrawSurface* pBack = pMode->GetSurface(CVIDVNT_SURFACE_BACK);
    // In a window the request is saved once and then dropped: the next depth returns to the
    // current one and the surfaces are not rebuilt.
    m_pApp->cVideo.ApplyBitDepthChange();
    EXPECT_EQ(m_pApp->cVideo.GetBitsPerPixels(), nDepth);
    EXPECT_EQ(m_pApp->cVideo.m_nNextBitsPerPixel, nDepth);
    ASSERT_EQ(m_pApp->m_lSaved.size(), 1u);
    EXPECT_EQ(pMode->GetSurface(CVIDVNT_SURFACE_BACK), pBack);
}

// Windowed, the mode runs at the desktop's depth whatever "BitsPerPixel"
// says, and its surfaces are in the desktop's format.
TEST_F(VideoTest, WindowedTheModeRunsAtTheDesktopsDepth) {
    for (int i = 0; i < 4; i++) {
        const CDepthCase& d = AllDepths()[i];
        SCOPED_TRACE(d.m_szName);
        PlatformSetFakeDesktopDepth(d.m_nBits, d.m_b555);
        // The saved depth is made to differ from the desktop's, so a mode that followed the
        // setting would fail the check.
        WriteDepth(d.m_nBits == 16 ? 32 : 16);
        OfferDepth(d);
        CVidVnt* pMode = BringUp(FALSE);
        ASSERT_NE(pMode, nullptr);
        EXPECT_EQ(m_pApp->cVideo.GetBitsPerPixels(), d.m_nBits);
        EXPECT_EQ(pMode->m_dwGreenMask, d.m_dwGreenMask);
        ASSERT_TRUE(pMode->FillSurface(CVIDVNT_SURFACE_BACK, 0x0000FF));
        ASSERT_TRUE(pMode->Flip(FALSE));
        DWORD nRgb = 0;
        ASSERT_TRUE(PlatformReadPresentedPixel(m_pApp->m_wnd.GetSafeHwnd(), 10, 10, &nRgb));
        EXPECT_EQ(nRgb & 0xF8F8F8, 0xF80000u);
        m_pApp->cVideo.Shutdown();
    }
    PlatformSetFakeDesktopDepth(0, FALSE);
}

TEST_F(VideoTest, AFullScreenDepthChangeRebuildsTheSurfacesAtTheNewDepth) {
    OfferModes({{g_nScreenWidth, g_nScreenHeight, 16, 60, FALSE}, {g_nScreenWidth, g_nScreenHeight, 32, 60, FALSE}});
    WriteDepth(16);
    CVidVnt* pMode = BringUp(TRUE);
    ASSERT_NE(pMode, nullptr);
    CRecordingScreen screen;
    screen.m_pVidMode = pMode;
    // ApplyBitDepthChange tells the active screen before and after the rebuild, so one has to be
    // set.
    m_pApp->m_pActiveScreen = &screen;
    EXPECT_EQ(m_pApp->cVideo.RequestBitDepth(32), 1);
    m_pApp->cVideo.ApplyBitDepthChange();
    // The screen is local to this test. The application lets go of it before any check that could
    // return early.
    m_pApp->m_pActiveScreen = nullptr;
    EXPECT_EQ(m_pApp->cVideo.GetBitsPerPixels(), 32);
    // The mode object stays the same through the change; its masks and surfaces are made anew at
    // 32 bits.
    EXPECT_EQ(m_pApp->cVideo.m_pCurrentVidMode, pMode);
    EXPECT_EQ(pMode->m_dwGreenMask, 0x00FF00u);
    DDPIXELFORMAT pf;
    ASSERT_EQ(pMode->GetSurface(CVIDVNT_SURFACE_FX)->GetPixelFormat(&pf), DD_OK);
    EXPECT_EQ(pf.dwRGBBitCount, 32u);
    EXPECT_FALSE(m_pApp->m_bInputSuspended);
    EXPECT_FALSE(m_pApp->m_bChangingDisplay);
    ASSERT_EQ(screen.m_lEvents.size(), 2u);
    EXPECT_EQ(screen.m_lEvents[0], "Deactivated");
    EXPECT_EQ(screen.m_lEvents[1], "Activated");
}

// Alt+Enter: the application rebuilds window and display, full screen to
// windowed and back, at every depth.
TEST_F(VideoTest, TheFullScreenToggleRebuildsTheDisplayAtEveryDepth) {
    for (int i = 0; i < 4; i++) {
        const CDepthCase& d = AllDepths()[i];
        SCOPED_TRACE(d.m_szName);
        OfferDepth(d);
        WriteDepth(d.m_nBits);
        m_pApp->m_bFullScreen = m_pApp->m_bFullScreenRequested = 1;
        // The window class is registered once; later rounds make the window.
        ASSERT_TRUE(i == 0 ? m_pApp->RegisterWindowClass(nullptr, 1) : m_pApp->CreateMainWindow());
        class CModeScreen : public CRecordingScreen {
        public:
            // The screen names its video mode before it is selected, since SelectScreen brings
            // that mode up.
            CModeScreen() { SelectVideoMode(0); }
        } screen;
        m_pApp->SelectScreen(&screen);
        CVidMode* pMode = m_pApp->GetCurrentVideoMode();
        ASSERT_NE(pMode, nullptr);
        EXPECT_EQ(m_pApp->cVideo.GetBitsPerPixels(), d.m_nBits);
        EXPECT_EQ(pMode->m_dwGreenMask, d.m_dwGreenMask);

        ASSERT_TRUE(m_pApp->ChangeDisplayMode(1));
        EXPECT_EQ(m_pApp->m_bFullScreen, 0);
        // The toggle replaces window and surfaces but keeps the mode object, so pMode is still
        // good. Surface pointers taken before must not be used.
        EXPECT_EQ(m_pApp->GetCurrentVideoMode(), pMode);
        EXPECT_FALSE(m_pApp->cVideo.m_bFullScreenInit);
        ASSERT_NE(pMode->GetSurface(CVIDVNT_SURFACE_BACK), nullptr);
        EXPECT_TRUE(pMode->FillSurface(CVIDVNT_SURFACE_BACK, 0x0000FF));
        EXPECT_TRUE(pMode->Flip(TRUE));

        // The same call toggles back. The depth and green mask must again be those of the case,
        // not the desktop's.
        ASSERT_TRUE(m_pApp->ChangeDisplayMode(1));
        EXPECT_EQ(m_pApp->m_bFullScreen, 1);
        EXPECT_TRUE(m_pApp->cVideo.m_bFullScreenInit);
        EXPECT_EQ(m_pApp->cVideo.GetBitsPerPixels(), d.m_nBits);
        EXPECT_EQ(pMode->m_dwGreenMask, d.m_dwGreenMask);
        EXPECT_TRUE(pMode->FillSurface(CVIDVNT_SURFACE_BACK, 0x0000FF));
        EXPECT_TRUE(pMode->Flip(TRUE));
        DWORD nRgb = 0;
        ASSERT_TRUE(PlatformReadPresentedPixel(m_pApp->m_wnd.GetSafeHwnd(), 3, 3, &nRgb));
        EXPECT_EQ(nRgb & 0xF8F8F8, 0xF80000u);

        // The display is shut down while its window still exists. Then the screen, which ends with
        // this round, is forgotten, and the window handle is detached and destroyed.
        m_pApp->ShutDownSoundAndVideo();
        m_pApp->m_pActiveScreen = nullptr;
        HWND hWnd = m_pApp->m_wnd.Detach();
        m_pApp->m_bChangingDisplay = 1;  // the window goes without ending the program
        DestroyWindow(hWnd);
        m_pApp->m_bChangingDisplay = 0;
    }
}

}  // namespace

// Activation answers FALSE, and the start-up passes that on, when the display
// refuses the mode or the surfaces cannot be made.
TEST_F(VideoTest, ActivationFailsWhenTheModeOrTheSurfacesCannotBeHad) {
    OfferDepth(AllDepths()[0]);
    WriteDepth(16);
    CVidVnt* pMode = BringUp(TRUE);
    ASSERT_NE(pMode, nullptr);
    HWND hWnd = m_pApp->m_wnd.GetSafeHwnd();
    ASSERT_EQ(m_pApp->cVideo.m_pCurrentVidMode, pMode);

    // No memory for any surface: the primary cannot be made.
    PlatformSetSurfaceMemory(0, 0);
    m_pApp->cVideo.Shutdown();
    // With a current mode in place, Initialize also has to activate it, and so meets the missing
    // surface memory and answers FALSE.
    m_pApp->cVideo.m_pCurrentVidMode = pMode;
    EXPECT_FALSE(m_pApp->cVideo.Initialize(hWnd, 1));
    EXPECT_EQ(pMode->GetSurface(CVIDVNT_SURFACE_FRONT), nullptr);
    EXPECT_FALSE(pMode->Activate(nullptr, hWnd, TRUE));
    PlatformSetSurfaceMemory(-1, -1);

    // The display no longer offers the game's size when the mode is made
    // again (another program changed it): nothing is made for a mode that is
    // not shown, even while the display still holds the mode set before.
    m_pApp->cVideo.Shutdown();
    ASSERT_TRUE(m_pApp->cVideo.Initialize(hWnd, 1));
    // Null as the earlier mode means there are no surfaces to take over, so they are all made.
    ASSERT_TRUE(pMode->Activate(nullptr, hWnd, TRUE));
    OfferModes({{640, 480, 16, 60, FALSE}});
    // The failed activation also leaves none of the surfaces that the successful one before it had
    // made.
    EXPECT_FALSE(pMode->Activate(nullptr, hWnd, TRUE));
    EXPECT_EQ(pMode->GetSurface(CVIDVNT_SURFACE_FRONT), nullptr);
    EXPECT_EQ(pMode->GetSurface(CVIDVNT_SURFACE_BACK), nullptr);

    // Once it offers the size again, all is well.
    OfferDepth(AllDepths()[0]);
    // A failed activation needs no new Initialize: the same call succeeds as soon as the size is
    // offered again.
    EXPECT_TRUE(pMode->Activate(nullptr, hWnd, TRUE));
    EXPECT_NE(pMode->GetSurface(CVIDVNT_SURFACE_BACK), nullptr);
}

// The application learns how many buffers show in turn: two for a flipping
// chain in video memory, one where frames are copied to the screen; and the
// pixel values realised for earlier surfaces are forgotten.
TEST_F(VideoTest, ActivationTellsTheBufferCountAndForgetsRealisedColours) {
    struct CCase {
        const char* szName;
        BOOL bFullScreen;
        LONGLONG nVideoMemory;
        BYTE nBuffers;
    };
    const CCase CASES[] = {
        {"full screen flipping", TRUE, -1, 2},
        {"full screen without video memory", TRUE, 0, 1},
        {"windowed", FALSE, -1, 1},
    };
    for (const CCase& c : CASES) {
        SCOPED_TRACE(c.szName);
        OfferDepth(AllDepths()[3]);
        WriteDepth(32);
        PlatformSetSurfaceMemory(c.nVideoMemory, -1);
        // Emptied so that the last entry can only come from this round's activation.
        m_pApp->m_lBuffers.clear();
        // Any value other than 0xFFFFFFFF, the mark of an entry not yet realised, shows whether
        // activation really resets the whole table.
        std::fill(std::begin(g_rgbPixelTable), std::end(g_rgbPixelTable), 0x12345678u);
        ASSERT_NE(BringUp(c.bFullScreen), nullptr);
        ASSERT_FALSE(m_pApp->m_lBuffers.empty());
        EXPECT_EQ(m_pApp->m_lBuffers.back(), c.nBuffers);
        for (DWORD v : g_rgbPixelTable) ASSERT_EQ(v, 0xFFFFFFFFu);
        m_pApp->cVideo.Shutdown();
    }
}
