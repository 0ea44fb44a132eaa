// An application with a window and a fake display for the video tests: the
// display offers the game size at the depths a test asks for, and the game
// mode can be brought up full screen or windowed.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "TestApp.h"
#include "TestWindow.h"
#include "WinDraw.h"
#include "WinFiles.h"
#include "WinMessages.h"
#include "WinProfile.h"
#include "WinSystem.h"
#include "WinWindow.h"
#include "video/TkVidMode.h"
#include "video/TkVidVnt.h"
#include "video/TkVideo.h"

// Keeps the depth it is told to save where GetBitsPerPixel reads it, and
// records how many presentation buffers the video mode reports.
class CVideoTestApp : public CTestTalvik {
public:
    void OnVideoEvent(BYTE nBuffers) override { m_lBuffers.push_back(nBuffers); }
    std::vector<BYTE> m_lBuffers;
    void SaveBitsPerPixel(WORD nBitsPerPixel) override {
        m_lSaved.push_back(nBitsPerPixel);
        WritePrivateProfileStringA("Program Options", "BitsPerPixel", std::to_string(nBitsPerPixel).c_str(),
                                   GetIniFileName());
    }
    std::vector<WORD> m_lSaved;

    // The string resources of the display's failure messages (the engine's 0
    // unless a test sets them).
    UINT GetErrorIdOpenGLDll() override { return m_nOpenGLErrorId; }
    UINT GetErrorIdChoosePixelFormat() override { return m_nChoosePixelFormatErrorId; }
    UINT GetErrorIdSetPixelFormat() override { return m_nSetPixelFormatErrorId; }
    UINT GetErrorIdGameResolution() override { return m_nGameResolutionErrorId; }
    UINT GetErrorIdGameBitDepth() override { return m_nGameBitDepthErrorId; }
    UINT m_nOpenGLErrorId = 0;
    UINT m_nChoosePixelFormatErrorId = 0;
    UINT m_nSetPixelFormatErrorId = 0;
    UINT m_nGameResolutionErrorId = 0;
    UINT m_nGameBitDepthErrorId = 0;
};

// One display depth: the bits and, for 16 bits, whether it is 5-5-5.
struct CDepthCase {
    const char* m_szName;
    WORD m_nBits;
    BOOL m_b555;
    DWORD m_dwGreenMask;
};

inline const CDepthCase* AllDepths() {
    static const CDepthCase s_aDepths[4] = {{"565", 16, FALSE, 0x07E0},
                                            {"555", 16, TRUE, 0x03E0},
                                            {"24", 24, FALSE, 0x00FF00},
                                            {"32", 32, FALSE, 0x00FF00}};
    return s_aDepths;
}

class VideoTest : public ::testing::Test {
protected:
    void SetUp() override {
        char szTemplate[] = "/tmp/qvvideoXXXXXX";
        ASSERT_NE(mkdtemp(szTemplate), nullptr);
        m_sBase = szTemplate;
        SetBaseFolder(m_sBase.c_str());
        g_nScreenWidth = 320;
        g_nScreenHeight = 240;
        g_nTileSurfaces = 8;
        g_nRefreshRateCap = 60;
        m_pApp = new CVideoTestApp();
    }

    void TearDown() override {
        CloseVideoApp(m_pApp);
        PlatformSetFakeDisplayModes(nullptr, 0);
        PlatformSetFakeDesktopDepth(0, FALSE);
        PlatformSetSurfaceMemory(-1, -1);
        PlatformRefuseSurfaceRestore(FALSE);
        PlatformFailExclusiveLevel(DD_OK);
        (void)system(("rm -rf '" + m_sBase + "'").c_str());
    }

    // The display offers the game size at these depths.
    static void OfferModes(const std::vector<PLATFORMDISPLAYMODE>& lModes) {
        PlatformSetFakeDisplayModes(lModes.data(), static_cast<int>(lModes.size()));
    }
    static void OfferDepth(const CDepthCase& d) {
        OfferModes({{g_nScreenWidth, g_nScreenHeight, d.m_nBits, 60, d.m_b555}});
    }

    void WriteDepth(WORD nBits) {
        WritePrivateProfileStringA("Program Options", "BitsPerPixel", std::to_string(nBits).c_str(),
                                   m_pApp->GetIniFileName());
    }

    HWND MakeWindow() {
        HWND hWnd = MakeTestWindow("VideoTestWindow", "video");
        m_pApp->m_wnd.Attach(hWnd);
        return hWnd;
    }

    // Brings the display and the game mode up; the mode, or null.
    CVidVnt* BringUp(BOOL bFullScreen) {
        HWND hWnd = m_pApp->m_wnd.GetSafeHwnd();
        if (hWnd == nullptr) hWnd = MakeWindow();
        m_pApp->m_bFullScreen = m_pApp->m_bFullScreenRequested = bFullScreen ? 1 : 0;
        if (!m_pApp->cVideo.Initialize(hWnd, bFullScreen ? 1 : 0)) return nullptr;
        CVidVnt* pMode = static_cast<CVidVnt*>(m_pApp->cVideo.GetVidMode(0));
        if (!pMode->Activate(nullptr, hWnd, bFullScreen)) return nullptr;
        m_pApp->cVideo.cSoftBlt.SelectRoutines();
        return pMode;
    }

    // A pixel of a numbered surface, as stored.
    static DWORD Pixel(CVidMode* pMode, UINT nSurface, int x, int y) {
        DDSURFACEDESC d;
        RECT r = {x, y, x + 1, y + 1};
        if (!pMode->LockSurface(nSurface, &d, &r)) return 0xDEADBEEF;
        int nBytes = static_cast<int>(d.ddpfPixelFormat.dwRGBBitCount / 8);
        DWORD v = 0;
        for (int i = 0; i < nBytes; i++) v |= static_cast<DWORD>(static_cast<BYTE*>(d.lpSurface)[i]) << (8 * i);
        pMode->UnlockSurface(nSurface, d.lpSurface);
        return v;
    }

    std::string m_sBase;
    CVideoTestApp* m_pApp = nullptr;
};
