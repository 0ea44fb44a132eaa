// What the OpenGL tests share: the image test application brought up on the
// OpenGL road (on the virtual display the test program runs on), frames read
// back from OpenGL and from the software road's 32-bit back surface, and their
// comparison within a tolerance.
#pragma once

#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "ImageTestSupport.h"
#include "WinProfile.h"
#include "video/TkVidGL.h"
#include "video/TkVidVnt.h"
#include "video/TkVideo.h"

// A frame read back: 0xRRGGBB words (red in the high byte), row after row.
struct CFrame {
    int m_nWidth = 0;
    int m_nHeight = 0;
    std::vector<DWORD> m_aPixels;
    DWORD At(int x, int y) const { return m_aPixels[static_cast<size_t>(y) * m_nWidth + x]; }
};

inline int ChannelOf(DWORD rgb, int n) { return static_cast<int>((rgb >> (8 * n)) & 0xFF); }

inline std::string RgbText(DWORD rgb) {
    char sz[16];
    std::snprintf(sz, sizeof(sz), "%06X", static_cast<unsigned>(rgb & 0xFFFFFF));
    return sz;
}

// Pixels of two frames whose channels differ by more than the tolerance. With
// nReach, a pixel also agrees when one within nReach pixels of it in the other
// frame matches (the rasterisers place an edge's pixels differently).
inline std::string CompareFrames(const CFrame& a, const CFrame& b, int nTolerance, int nReach = 0,
                                 int* pMismatches = nullptr) {
    std::ostringstream s;
    int nBad = 0;
    if (a.m_nWidth != b.m_nWidth || a.m_nHeight != b.m_nHeight) return "the frames differ in size";
    auto near = [&](DWORD p, DWORD q) {
        for (int c = 0; c < 3; c++) {
            if (std::abs(ChannelOf(p, c) - ChannelOf(q, c)) > nTolerance) return false;
        }
        return true;
    };
    auto matchesAround = [&](const CFrame& f, int x, int y, DWORD v) {
        for (int dy = -nReach; dy <= nReach; dy++) {
            for (int dx = -nReach; dx <= nReach; dx++) {
                int xx = x + dx, yy = y + dy;
                if (xx < 0 || yy < 0 || xx >= f.m_nWidth || yy >= f.m_nHeight) continue;
                if (near(f.At(xx, yy), v)) return true;
            }
        }
        return false;
    };
    for (int y = 0; y < a.m_nHeight; y++) {
        for (int x = 0; x < a.m_nWidth; x++) {
            DWORD p = a.At(x, y), q = b.At(x, y);
            if (near(p, q)) continue;
            if (nReach > 0 && matchesAround(b, x, y, p) && matchesAround(a, x, y, q)) continue;
            if (nBad < 8) s << " (" << x << "," << y << ") " << RgbText(p) << " vs " << RgbText(q);
            nBad++;
        }
    }
    if (pMismatches != nullptr) *pMismatches = nBad;
    if (nBad == 0) return std::string();
    return std::to_string(nBad) + " pixels differ:" + s.str();
}

class GLTest : public ImageTest {
protected:
    void SetUp() override {
        ImageTest::SetUp();
        // The system road unless a test asks for the driver-selection module.
        SetOption("Use GLSetup", "0");
        m_pApp->cVideo.m_b3dAccelerated = TRUE;
    }

    void SetOption(const char* szKey, const char* szValue) {
        WritePrivateProfileStringA("Program Options", szKey, szValue, m_pApp->GetIniFileName());
    }

    // Loads OpenGL (unless the test did), makes the window and brings the
    // game mode up on OpenGL.
    CVidVnt* StartGL(BOOL bFullScreen = FALSE) {
        if (g_glRenderer.wglCreateContext == nullptr && !m_pApp->LoadOpenGL()) return nullptr;
        HWND hWnd = m_pApp->m_wnd.GetSafeHwnd();
        if (hWnd == nullptr) hWnd = MakeWindow();
        m_pApp->m_bFullScreen = m_pApp->m_bFullScreenRequested = bFullScreen ? 1 : 0;
        if (!m_pApp->cVideo.Initialize3d(hWnd, bFullScreen ? 1 : 0, FALSE)) return nullptr;
        CVidVnt* pMode = static_cast<CVidVnt*>(m_pApp->cVideo.GetVidMode(0));
        if (!pMode->Activate(nullptr, hWnd, bFullScreen)) return nullptr;
        return pMode;
    }

    // Takes the OpenGL road down and brings the 32-bit software road up in the
    // same window.
    CVidVnt* SwitchToSoftware32() {
        m_pApp->cVideo.Shutdown();
        m_pApp->cVideo.m_b3dAccelerated = FALSE;
        return Start(AllDepths()[3]);
    }

    // The OpenGL back buffer's rectangle as 0xRRGGBB words, top row first.
    static CFrame ReadGL(const RECT& r) {
        CFrame f;
        f.m_nWidth = r.right - r.left;
        f.m_nHeight = r.bottom - r.top;
        std::vector<BYTE> a(static_cast<size_t>(f.m_nWidth) * f.m_nHeight * 4);
        glsEntry.glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glsEntry.glReadBuffer(GL_BACK);
        glsEntry.glReadPixels(r.left, g_nScreenHeight - r.bottom, f.m_nWidth, f.m_nHeight, GL_RGBA, GL_UNSIGNED_BYTE,
                              a.data());
        f.m_aPixels.resize(a.size() / 4);
        for (int y = 0; y < f.m_nHeight; y++) {
            const BYTE* p = a.data() + static_cast<size_t>(f.m_nHeight - 1 - y) * f.m_nWidth * 4;
            for (int x = 0; x < f.m_nWidth; x++, p += 4) {
                f.m_aPixels[static_cast<size_t>(y) * f.m_nWidth + x] =
                    (static_cast<DWORD>(p[0]) << 16) | (static_cast<DWORD>(p[1]) << 8) | p[2];
            }
        }
        return f;
    }

    // The 32-bit back surface's rectangle the same way.
    static CFrame ReadSoftware(CVidMode* pMode, const RECT& r) {
        CFrame f;
        f.m_nWidth = r.right - r.left;
        f.m_nHeight = r.bottom - r.top;
        f.m_aPixels = Pixels(pMode, CVIDVNT_SURFACE_BACK, r);
        for (DWORD& v : f.m_aPixels) v &= 0xFFFFFF;
        return f;
    }

    static RECT Screen() { return RECT{0, 0, g_nScreenWidth, g_nScreenHeight}; }

    // Draws a scene on the OpenGL road, then on the 32-bit software road, and
    // compares the frames; fnScene knows the road by the 3D flag. The frames
    // are kept for further checks.
    void CompareRoads(const std::function<void(CVidVnt*)>& fnScene, int nTolerance, int nReach = 0) {
        CVidVnt* pMode = StartGL();
        ASSERT_NE(pMode, nullptr);
        fnScene(pMode);
        m_cGL = ReadGL(Screen());
        pMode = SwitchToSoftware32();
        ASSERT_NE(pMode, nullptr);
        fnScene(pMode);
        m_cSoftware = ReadSoftware(pMode, Screen());
        EXPECT_EQ(CompareFrames(m_cGL, m_cSoftware, nTolerance, nReach), "");
    }

    BOOL OnGL() const { return m_pApp->cVideo.Is3dAccelerated(); }

    CFrame m_cGL;
    CFrame m_cSoftware;
};
