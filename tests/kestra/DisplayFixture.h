// The game on the sample data folder with its window and a 32-bit video mode
// up, an active screen, and helpers that read the back surface: for the
// displays that replace the active screen (loading progress, disc request).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "SampleData.h"
#include "TestWindow.h"
#include "KestraFixture.h"
#include "KestraTalvik.h"
#include "ResolutionLayout.h"
#include "WinDraw.h"
#include "WinProfile.h"
#include "WinWindow.h"
#include "game/VntGame.h"
#include "screens/VntScreen.h"
#include "video/TkVidVnt.h"
#include "video/TkVideo.h"

// Colours as a 32-bit surface stores them.
inline DWORD Rgb(int r, int g, int b) {
    return (static_cast<DWORD>(r) << 16) | (static_cast<DWORD>(g) << 8) | static_cast<DWORD>(b);
}

class DisplayTest : public KestraFolderTest {
protected:
    void SetUp() override {
        KestraFolderTest::SetUp();
        ASSERT_TRUE(BuildSampleData(std::filesystem::path(m_sBase)));
    }
    void TearDown() override {
        CloseVideoApp(m_pApp);
        PlatformSetFakeDisplayModes(nullptr, 0);
        KestraFolderTest::TearDown();
    }

    // The game at a resolution of the layout table, its video mode up at 32
    // bits (or the depth given) and the script mosaic screen active. Files
    // named in lRemove are taken out of the data folder first.
    void StartGame(WORD nResolution = 640, const std::vector<std::string>& lRemove = {}, DWORD nBits = 32) {
        for (const std::string& sName : lRemove) std::filesystem::remove(PathOf(sName));
        g_nTlkVariantMale = 0;
        g_nTlkVariantFemale = 1;
        m_pApp = new CKestraTalvik();
        m_pApp->Init(nullptr);
        CResolutionLayout cLayout;
        cLayout.Compute(nResolution);
        g_nScreenWidth = cLayout.m_nScreenWidth;
        g_nScreenHeight = cLayout.m_nScreenHeight;
        m_pApp->m_bDoubleSize = cLayout.m_bDoubleSize;
        for (int i = 0; i < 4; i++) m_pApp->m_borderPanels[i] = cLayout.m_aBorderPanels[i];
        m_pApp->m_cProgressScreen.AdjustLayout(cLayout.m_bDoubleSize);
        m_pApp->m_cSwitchCDStatus.AdjustLayout(cLayout.m_bDoubleSize);

        PLATFORMDISPLAYMODE aModes[1] = {{g_nScreenWidth, g_nScreenHeight, nBits, 60, FALSE}};
        PlatformSetFakeDisplayModes(aModes, 1);
        HWND hWnd = MakeTestWindow("DisplayTestWindow", "display");
        ASSERT_NE(hWnd, nullptr);
        m_pApp->m_wnd.Attach(hWnd);
        // The window takes the desktop's 32 bits; another depth is the full
        // screen's, as the settings ask for it.
        BYTE bFullScreen = nBits != 32 ? 1 : 0;
        if (bFullScreen) {
            WritePrivateProfileStringA("Program Options", "BitsPerPixel", std::to_string(nBits).c_str(),
                                       m_pApp->GetIniFileName());
        }
        m_pApp->m_bFullScreen = m_pApp->m_bFullScreenRequested = bFullScreen;
        ASSERT_TRUE(m_pApp->cVideo.Initialize(hWnd, bFullScreen));
        m_pScreen = static_cast<CKestraScreen*>(m_pApp->GetScreen(KESTRA_SCREEN_SCRIPT_MOSAIC));
        m_pApp->SelectScreen(m_pScreen);
        m_pMode = dynamic_cast<CVidVnt*>(m_pScreen->m_pVidMode);
        ASSERT_NE(m_pMode, nullptr);
        ASSERT_EQ(m_pApp->cVideo.GetBitsPerPixels(), nBits);
        ASSERT_NE(m_pMode->GetSurface(CVIDVNT_SURFACE_BACK), nullptr);
    }

    // The first and last columns and rows of a rectangle that hold a pixel
    // other than black; -1s when there is none.
    RECT Ink(const RECT& r) {
        RECT rInk = {-1, -1, -1, -1};
        for (int y = r.top; y < r.bottom; y++) {
            for (int x = r.left; x < r.right; x++) {
                if (Pixel(x, y) == 0) continue;
                if (rInk.left == -1 || x < rInk.left) rInk.left = x;
                if (x > rInk.right) rInk.right = x;
                if (rInk.top == -1) rInk.top = y;
                rInk.bottom = y;
            }
        }
        return rInk;
    }
    // A pixel of the back surface, as stored (0x00RRGGBB).
    DWORD Pixel(int x, int y) {
        DDSURFACEDESC d;
        RECT r = {x, y, x + 1, y + 1};
        if (!m_pMode->LockSurface(CVIDVNT_SURFACE_BACK, &d, &r)) return 0xDEADBEEF;
        DWORD v = 0;
        for (int i = 0; i < 3; i++) v |= static_cast<DWORD>(static_cast<BYTE*>(d.lpSurface)[i]) << (8 * i);
        m_pMode->UnlockSurface(CVIDVNT_SURFACE_BACK, d.lpSurface);
        return v;
    }
    void FillBack(DWORD nRgb) { m_pMode->FillSurface(CVIDVNT_SURFACE_BACK, nRgb); }
    // The rows of a rectangle holding at least one pixel other than rgbPlain.
    std::vector<int> MarkedRows(const RECT& r, DWORD rgbPlain) {
        std::vector<int> lRows;
        for (int y = r.top; y < r.bottom; y++) {
            for (int x = r.left; x < r.right; x++) {
                if (Pixel(x, y) != rgbPlain) {
                    lRows.push_back(y);
                    break;
                }
            }
        }
        return lRows;
    }
    // The screen's layout let go for one empty panel over 640 x 480, for
    // controls that the test builds itself.
    CUIPanel* EmptyPanel() {
        CUIManager* pManager = m_pScreen->GetManager();
        pManager->Unload();
        pManager->m_cResRef = CResRef("GUITEST");
        pManager->m_pScreen = m_pScreen;
        pManager->m_bLoaded = TRUE;
        UI_PANEL_INFO r = {};
        r.m_nWidth = 640;
        r.m_nHeight = 480;
        return pManager->AddPanel(&r);
    }
    std::string Log() const { return ReadFile("Quorvel.log"); }
    static size_t Count(const std::string& sText, const std::string& sPart) {
        size_t n = 0;
        for (size_t at = sText.find(sPart); at != std::string::npos; at = sText.find(sPart, at + 1)) n++;
        return n;
    }

    CKestraTalvik* m_pApp = nullptr;
    CKestraScreen* m_pScreen = nullptr;
    CVidVnt* m_pMode = nullptr;
};
