// The video mode's drawing through surface device contexts: text in the
// system font or at a chosen height, in its GDI colour on a transparent
// background, and polygons filled and outlined in one colour; at every depth.
#include <algorithm>

#include "VideoTestSupport.h"
#include "WinGdi.h"

namespace {

const DWORD BACKGROUND = 0x203040;  // RGB words: red in the low byte
const DWORD INK = 0x00FFFFFF;       // white
const DWORD FILL = 0x000000FF;      // red, as GDI and the RGB words both write it

// Where a colour shows in a rectangle of a surface: the bounding box of its
// pixels, empty when it shows nowhere.
RECT Extent(CVidMode* pMode, UINT nSurface, const RECT& rArea, DWORD nPixel) {
    RECT r = {0, 0, 0, 0};
    DDSURFACEDESC d;
    RECT rLock = rArea;
    if (!pMode->LockSurface(nSurface, &d, &rLock)) return r;
    const int nBytes = static_cast<int>(d.ddpfPixelFormat.dwRGBBitCount / 8);
    bool bAny = false;
    for (LONG y = 0; y < rArea.bottom - rArea.top; y++) {
        for (LONG x = 0; x < rArea.right - rArea.left; x++) {
            const BYTE* p = static_cast<BYTE*>(d.lpSurface) + y * d.lPitch + x * nBytes;
            DWORD v = 0;
            for (int i = 0; i < nBytes; i++) v |= static_cast<DWORD>(p[i]) << (8 * i);
            if (v != nPixel) continue;
            LONG px = rArea.left + x, py = rArea.top + y;
            if (!bAny) {
                SetRect(&r, px, py, px + 1, py + 1);
                bAny = true;
            }
            r.left = std::min(r.left, px);
            r.top = std::min(r.top, py);
            r.right = std::max(r.right, px + 1);
            r.bottom = std::max(r.bottom, py + 1);
        }
    }
    pMode->UnlockSurface(nSurface, d.lpSurface);
    return r;
}

class VidGdiTest : public VideoTest {
protected:
    CVidVnt* Start(const CDepthCase& d) {
        OfferDepth(d);
        WriteDepth(d.m_nBits);
        CVidVnt* pMode = BringUp(TRUE);
        if (pMode != nullptr) pMode->FillSurface(CVIDVNT_SURFACE_BACK, BACKGROUND);
        return pMode;
    }
    RECT Screen() const { return {0, 0, static_cast<LONG>(g_nScreenWidth), static_cast<LONG>(g_nScreenHeight)}; }
};

TEST_F(VidGdiTest, TextIsWrittenInItsColourFromItsTopLeftAtEveryDepth) {
    for (int i = 0; i < 4; i++) {
        const CDepthCase& d = AllDepths()[i];
        SCOPED_TRACE(d.m_szName);
        CVidVnt* pMode = Start(d);
        ASSERT_NE(pMode, nullptr);
        const DWORD nInk = pMode->RGBToPixel(INK);
        pMode->TextOut(CVIDVNT_SURFACE_BACK, "Hello", 30, 30, INK);
        RECT rText = Extent(pMode, CVIDVNT_SURFACE_BACK, Screen(), nInk);
        ASSERT_FALSE(IsRectEmpty(&rText)) << "no text drawn";
        // The system font's cell starts at (30, 30); its letters lie inside
        // the cell, and five of them are wider than high.
        EXPECT_GE(rText.left, 30);
        EXPECT_LE(rText.left, 33);
        EXPECT_GE(rText.top, 30);
        EXPECT_LE(rText.bottom, 30 + GDI_SYSTEM_FONT_HEIGHT);
        EXPECT_GT(rText.right - rText.left, rText.bottom - rText.top);
        // The background is not painted: beside the letters it stays.
        EXPECT_EQ(Pixel(pMode, CVIDVNT_SURFACE_BACK, 29, 35), pMode->RGBToPixel(BACKGROUND));

        // At a chosen character height the letters grow with it.
        pMode->FillSurface(CVIDVNT_SURFACE_BACK, BACKGROUND);
        pMode->TextOutFont(CVIDVNT_SURFACE_BACK, "Hello", 30, 30, INK, -40);
        RECT rLarge = Extent(pMode, CVIDVNT_SURFACE_BACK, Screen(), nInk);
        EXPECT_GE(rLarge.top, 30);
        EXPECT_GT(rLarge.bottom - rLarge.top, 25);
        EXPECT_GT(rLarge.right - rLarge.left, 2 * (rText.right - rText.left) - 4);

        // A surface that does not exist is left alone.
        pMode->TextOut(pMode->GetNumSurfaces(), "Hello", 0, 0, INK);
        pMode->TextOutFont(99, "Hello", 0, 0, INK, -20);
        m_pApp->cVideo.Shutdown();
    }
}

TEST_F(VidGdiTest, APolygonIsFilledAndOutlinedInOneColourAtEveryDepth) {
    for (int i = 0; i < 4; i++) {
        const CDepthCase& d = AllDepths()[i];
        SCOPED_TRACE(d.m_szName);
        CVidVnt* pMode = Start(d);
        ASSERT_NE(pMode, nullptr);
        const POINT aPoints[3] = {{20, 20}, {60, 20}, {20, 50}};
        ASSERT_TRUE(pMode->FillPolygonGdi(CVIDVNT_SURFACE_BACK, aPoints, 3, FILL));
        RECT rShape = Extent(pMode, CVIDVNT_SURFACE_BACK, Screen(), pMode->RGBToPixel(FILL));
        // The outline reaches every corner, both ends included.
        EXPECT_EQ(rShape.left, 20);
        EXPECT_EQ(rShape.top, 20);
        EXPECT_EQ(rShape.right, 61);
        EXPECT_EQ(rShape.bottom, 51);
        EXPECT_EQ(Pixel(pMode, CVIDVNT_SURFACE_BACK, 30, 30), pMode->RGBToPixel(FILL));
        EXPECT_EQ(Pixel(pMode, CVIDVNT_SURFACE_BACK, 55, 45), pMode->RGBToPixel(BACKGROUND));

        EXPECT_FALSE(pMode->FillPolygonGdi(pMode->GetNumSurfaces(), aPoints, 3, FILL));
        // A surface held locked gives no device context.
        DDSURFACEDESC desc;
        ASSERT_TRUE(pMode->LockSurface(CVIDVNT_SURFACE_FX, &desc, nullptr));
        EXPECT_FALSE(pMode->FillPolygonGdi(CVIDVNT_SURFACE_FX, aPoints, 3, FILL));
        pMode->UnlockSurface(CVIDVNT_SURFACE_FX, desc.lpSurface);
        m_pApp->cVideo.Shutdown();
    }
}

}  // namespace
