// OpenGL pixel formats and contexts, window device contexts and display
// settings under SDL's dummy video driver (which has no OpenGL: the windows
// refuse a format), and the display modes a full-screen change is checked
// against.
#include <gtest/gtest.h>

#include <cstdlib>

#include "WinDisplay.h"
#include "WinDraw.h"
#include "WinGL.h"
#include "WinMessages.h"
#include "WinSystem.h"
#include "WinWindow.h"

namespace {

// Runs each test against a fresh visible 64 by 48 popup window, made in SetUp and torn down with
// the display state afterwards. Tests take a device context from the window or the screen, pass it
// to the pixel format, context or capability calls, and check the answers, refusals included. The
// display mode test works on state shared through the platform layer: the fake mode list, the
// refused fields and the mode in effect. TearDown therefore resets these, so that one test's
// settings do not reach the next.
class WinGLTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SDL reads this variable when its video starts, so it must be set before the window is
        // created. The final 1 overrides a value from the environment.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        WNDCLASSEXA wc = {};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "GLTestClass";
        RegisterClassExA(&wc);
        m_hWnd = CreateWindowExA(0, "GLTestClass", "", WS_POPUP | WS_VISIBLE, 0, 0, 64, 48, nullptr, nullptr, nullptr,
                                 nullptr);
        ASSERT_NE(m_hWnd, nullptr);
    }
    void TearDown() override {
        // A test may already have destroyed the window itself.
        if (IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
        PlatformSetFakeDisplayModes(nullptr, 0);
        PlatformRefuseDisplayChanges(0);
        ChangeDisplaySettingsA(nullptr, 0);
        PlatformShutdownVideo();
    }
    // Fields not set here stay zero, so a test varies just the flags, the pixel type and the
    // colour depth.
    static PIXELFORMATDESCRIPTOR Descriptor(DWORD dwFlags, BYTE nType, BYTE nBits) {
        PIXELFORMATDESCRIPTOR pfd = {};
        pfd.nSize = sizeof(pfd);
        pfd.nVersion = 1;
        pfd.dwFlags = dwFlags;
        pfd.iPixelType = nType;
        pfd.cColorBits = nBits;
        return pfd;
    }
    HWND m_hWnd = nullptr;
};

TEST_F(WinGLTest, AWindowsDeviceContextLastsUntilItIsReleased) {
    HDC hDC = GetDC(m_hWnd);
    ASSERT_NE(hDC, nullptr);
    EXPECT_NE(hDC, GetDC(nullptr));
    EXPECT_GT(GetDeviceCaps(hDC, BITSPIXEL), 0);
    EXPECT_EQ(ReleaseDC(m_hWnd, hDC), 1);
    // The first release ended the handle, so a second one returns 0 and a query on it reports 0.
    EXPECT_EQ(ReleaseDC(m_hWnd, hDC), 0);
    EXPECT_EQ(GetDeviceCaps(hDC, BITSPIXEL), 0);
    // A context of a window that is gone reports nothing.
    hDC = GetDC(m_hWnd);
    DestroyWindow(m_hWnd);
    EXPECT_EQ(GetDeviceCaps(hDC, BITSPIXEL), 0);
    // The handle outlives its window: it reports a depth of 0 but can still be released once, here
    // without naming the window.
    EXPECT_EQ(ReleaseDC(nullptr, hDC), 1);
    EXPECT_EQ(GetDC(m_hWnd), nullptr);
}

TEST_F(WinGLTest, TheOnePixelFormatIsADoubleBufferedRgbaWindowFormat) {
    HDC hDC = GetDC(m_hWnd);
    struct {
        DWORD m_dwFlags;
        BYTE m_nType;
        BYTE m_nBits;
        // 1 is the index of the single format, 0 a refusal.
        int m_nWant;
    } aCases[] = {
        {PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER, PFD_TYPE_RGBA, 32, 1},
        {PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER, PFD_TYPE_RGBA, 16, 1},
        {PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL, PFD_TYPE_RGBA, 32, 1},
        {PFD_DRAW_TO_WINDOW | PFD_DOUBLEBUFFER, PFD_TYPE_RGBA, 32, 0},
        {PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_STEREO, PFD_TYPE_RGBA, 32, 0},
        {PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL, PFD_TYPE_COLORINDEX, 8, 0},
        {PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL, PFD_TYPE_RGBA, 0, 0},
        {PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL, PFD_TYPE_RGBA, 48, 0},
    };
    // The match is loose on depth and buffering: 16 bits or a missing double-buffer flag still
    // gives format 1. Missing OpenGL support, stereo, colour index, and depths of 0 or 48 give 0.
    for (const auto& c : aCases) {
        PIXELFORMATDESCRIPTOR pfd = Descriptor(c.m_dwFlags, c.m_nType, c.m_nBits);
        EXPECT_EQ(ChoosePixelFormat(hDC, &pfd), c.m_nWant) << std::hex << c.m_dwFlags << " " << int(c.m_nBits);
    }
    EXPECT_EQ(ChoosePixelFormat(hDC, nullptr), 0);
    EXPECT_EQ(ChoosePixelFormat(nullptr, nullptr), 0);
    ReleaseDC(m_hWnd, hDC);
}

TEST_F(WinGLTest, AWindowWithoutOpenGLTakesNoFormatContextOrSwap) {
    // The dummy driver has no OpenGL at all.
    EXPECT_FALSE(PlatformUseOpenGLWindows());
    HDC hDC = GetDC(m_hWnd);
    // Type 0 is PFD_TYPE_RGBA, so this is the request that ChoosePixelFormat answers with 1; the
    // refusal below comes from the window, not the descriptor.
    PIXELFORMATDESCRIPTOR pfd = Descriptor(PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER, 0, 32);
    EXPECT_FALSE(SetPixelFormat(hDC, 1, &pfd));
    EXPECT_FALSE(SetPixelFormat(GetDC(nullptr), 1, &pfd));
    EXPECT_EQ(wglCreateContext(hDC), nullptr);
    EXPECT_FALSE(SwapBuffers(hDC));
    // The descriptor's address serves as a non-null handle that wglCreateContext never returned.
    EXPECT_FALSE(wglMakeCurrent(hDC, reinterpret_cast<HGLRC>(&pfd)));
    EXPECT_FALSE(wglDeleteContext(reinterpret_cast<HGLRC>(&pfd)));
    // Clearing the current context succeeds even when none is current.
    EXPECT_TRUE(wglMakeCurrent(nullptr, nullptr));
    EXPECT_EQ(wglGetCurrentDC(), nullptr);
    ReleaseDC(m_hWnd, hDC);
}

TEST_F(WinGLTest, AWindowReportsItsStylesAndItsRectangleNeedsNoFrame) {
    // WS_POPUP is the top bit and GetWindowLongA returns a signed value, hence the casts to DWORD.
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(m_hWnd, GWL_STYLE)) & WS_POPUP, static_cast<DWORD>(WS_POPUP));
    EXPECT_EQ(GetWindowLongA(m_hWnd, GWL_EXSTYLE), 0);
    EXPECT_EQ(GetWindowLongA(m_hWnd, 12345), 0);
    EXPECT_EQ(GetMenu(m_hWnd), nullptr);
    RECT r = {0, 0, 320, 240};
    EXPECT_TRUE(AdjustWindowRectEx(&r, WS_POPUP, FALSE, 0));
    EXPECT_EQ(r.right, 320);
    EXPECT_EQ(r.bottom, 240);
    EXPECT_TRUE(OpenIcon(m_hWnd));
}

TEST_F(WinGLTest, DisplaySettingsAreTheModeListAndAChangeMustAgreeWithAMode) {
    // Two entries share 320 by 240, so only depth and frequency tell them apart.
    const PLATFORMDISPLAYMODE aModes[3] = {
        {320, 240, 32, 60, FALSE}, {320, 240, 16, 75, FALSE}, {640, 480, 32, 60, FALSE}};
    PlatformSetFakeDisplayModes(aModes, 3);
    DEVMODEA m = {};
    m.dmSize = sizeof(m);
    ASSERT_TRUE(EnumDisplaySettingsA(nullptr, 1, &m));
    EXPECT_EQ(m.dmPelsWidth, 320u);
    EXPECT_EQ(m.dmBitsPerPel, 16u);
    EXPECT_EQ(m.dmDisplayFrequency, 75u);
    EXPECT_EQ(m.dmFields, static_cast<DWORD>(DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY));
    // Indices start at 0, so 3 is one past the end. The failed calls must leave m holding entry 1,
    // because the changes below build on it.
    EXPECT_FALSE(EnumDisplaySettingsA(nullptr, 3, &m));
    EXPECT_FALSE(EnumDisplaySettingsA("other", 0, &m));
    EXPECT_FALSE(EnumDisplaySettingsA(nullptr, 0, nullptr));

    const int nDesktopBits = GetDeviceCaps(GetDC(nullptr), BITSPIXEL);
    DWORD nChanges = PlatformDisplayChangeCount();
    // m still says 16 bits, but without DM_BITSPERPEL that value is ignored: 320 by 240 at 60
    // matches the first entry, which is why the depth read back is 32.
    m.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY;
    m.dmDisplayFrequency = 60;
    // CDS_TEST only checks the mode, so the change count stays put.
    EXPECT_EQ(ChangeDisplaySettingsA(&m, CDS_TEST), DISP_CHANGE_SUCCESSFUL);
    EXPECT_EQ(PlatformDisplayChangeCount(), nChanges);
    EXPECT_EQ(ChangeDisplaySettingsA(&m, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
    DEVMODEA cur = {};
    ASSERT_TRUE(EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &cur));
    EXPECT_EQ(cur.dmPelsWidth, 320u);
    EXPECT_EQ(cur.dmBitsPerPel, 32u);
    // 320 by 240 at 16 bits runs at 75 only.
    m.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_DISPLAYFREQUENCY;
    m.dmBitsPerPel = 16;
    EXPECT_EQ(ChangeDisplaySettingsA(&m, CDS_FULLSCREEN), DISP_CHANGE_BADMODE);
    m.dmDisplayFrequency = 75;
    EXPECT_EQ(ChangeDisplaySettingsA(&m, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
    // The screen's context reports the depth in effect.
    EXPECT_EQ(GetDeviceCaps(GetDC(nullptr), BITSPIXEL), 16);
    // The request that just succeeded names the frequency, so it now fails.
    PlatformRefuseDisplayChanges(DM_DISPLAYFREQUENCY);
    EXPECT_EQ(ChangeDisplaySettingsA(&m, CDS_FULLSCREEN), DISP_CHANGE_BADMODE);
    // A null mode names no fields, so the return to the desktop mode goes through while the
    // refusal is still in force.
    EXPECT_EQ(ChangeDisplaySettingsA(nullptr, 0), DISP_CHANGE_SUCCESSFUL);
    EXPECT_EQ(GetDeviceCaps(GetDC(nullptr), BITSPIXEL), nDesktopBits);
}

}  // namespace
