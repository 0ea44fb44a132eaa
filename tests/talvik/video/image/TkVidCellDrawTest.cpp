// Cell drawing at every depth: one table of drawing modes run at 16 (5-6-5
// and 5-5-5), 24 and 32 bits, on run-length and plain frames, compared with
// pixels this test computes from the channel rules; clipping, the FX road
// with mirroring and wall polygons, and frames whose bytes lie.
#include <algorithm>

#include "ImageTestSupport.h"
#include "video/TkVidPoly.h"
#include "video/image/TkVidCell.h"

namespace {

// 0 transparent, 1 the shadow index, then colours (red in the low byte).
const std::vector<DWORD> PALETTE = {0x00FF00, 0x000080, 0xFFFFFF, 0x3264C8, 0x000000, 0x5AC80A};
const int W = 6;
const int H = 4;
// Row 0 ends and row 1 starts with transparent pixels: one run across rows.
const std::vector<uint8_t> PIXELS = {2, 3, 0, 0, 0, 0,  //
                                     0, 0, 1, 1, 4, 5,  //
                                     5, 0, 2, 3, 1, 0,  //
                                     0, 0, 0, 0, 0, 2};

// Channels of a packed pixel of the mode, in the mode's own units.
struct CFormat {
    DWORD aMask[3];
    DWORD aShift[3];
    DWORD aLoss[3];
    DWORD dwKey;
    int nBytes;
    explicit CFormat(CVidMode* p, int nBits)
        : aMask{p->m_dwRedMask, p->m_dwGreenMask, p->m_dwBlueMask},
          aShift{p->m_nShiftRed, p->m_nShiftGreen, p->m_nShiftBlue},
          aLoss{p->m_nLossRed, p->m_nLossGreen, p->m_nLossBlue},
          dwKey(p->m_dwColorKey),
          nBytes(nBits / 8) {}
    DWORD Get(DWORD v, int c) const { return (v & aMask[c]) >> aShift[c]; }
    DWORD Make(DWORD r, DWORD g, DWORD b) const { return (r << aShift[0]) | (g << aShift[1]) | (b << aShift[2]); }
    DWORD Pack(DWORD rgb) const {
        return Make((rgb & 0xFF) >> aLoss[0], ((rgb >> 8) & 0xFF) >> aLoss[1], ((rgb >> 16) & 0xFF) >> aLoss[2]);
    }
    DWORD Max(int c) const { return aMask[c] >> aShift[c]; }
};

enum EMode { PLAIN, SHADOW, SHADOW_OFF, BRIGHTEST, TRANSLUCENT, BLEND };

struct CCase {
    const char* m_szName;
    EMode m_eMode;
    DWORD m_dwFlags;
    int m_nTransVal;
};

const CCase CASES[] = {
    {"plain", PLAIN, 0, 0},
    {"shadow", SHADOW, CVIDCELL_SHADOW, 0},
    {"shadow index hidden", SHADOW_OFF, CVIDCELL_SHADOW, 0},
    {"brightest", BRIGHTEST, CVIDCELL_BRIGHTEST, 0},
    {"translucent 0", TRANSLUCENT, CVIDIMG_TRANSLUCENT, 0},
    {"translucent 100", TRANSLUCENT, CVIDIMG_TRANSLUCENT, 100},
    {"translucent 256", TRANSLUCENT, CVIDIMG_TRANSLUCENT, 256},
    {"blend", BLEND, CVIDCELL_BLEND, 0},
};

// What a pixel of the frame (index) over the background d becomes.
DWORD Expected(const CFormat& f, const CCase& c, BYTE nIndex, DWORD d) {
    DWORD s = f.Pack(PALETTE[nIndex]);
    const bool b16 = f.nBytes == 2;
    switch (c.m_eMode) {
        case PLAIN:
            return s;
        case SHADOW:
            if (nIndex == 1) return f.Make(f.Get(d, 0) >> 1, f.Get(d, 1) >> 1, f.Get(d, 2) >> 1);
            return s;
        case SHADOW_OFF:
            return nIndex == 1 ? f.dwKey : s;
        case BRIGHTEST:
            return f.Make(std::max(f.Get(d, 0), f.Get(s, 0)), std::max(f.Get(d, 1), f.Get(s, 1)),
                          std::max(f.Get(d, 2), f.Get(s, 2)));
        case TRANSLUCENT: {
            if (s == f.dwKey) return d;
            DWORD a[3];
            for (int k = 0; k < 3; k++) {
                DWORD dc = f.Get(d, k), sc = f.Get(s, k);
                if (b16) {
                    DWORD l = std::min(c.m_nTransVal >> 3, 31);
                    a[k] = (dc * 2 * l + sc * (64 - 2 * l)) >> 6;
                } else {
                    a[k] = (sc * (256 - c.m_nTransVal) + dc * c.m_nTransVal) >> 8;
                }
            }
            return f.Make(a[0], a[1], a[2]);
        }
        case BLEND: {
            DWORD a[3];
            if (b16) {
                DWORD nF = (f.Get(s, 0) + f.Get(s, 1) + f.Get(s, 2)) / 3;
                for (int k = 0; k < 3; k++) a[k] = (f.Get(d, k) * (41 - nF) + f.Get(s, k) * nF) / 41;
            } else {
                DWORD nA = (f.Get(s, 0) + f.Get(s, 1) + f.Get(s, 2)) / 3;
                DWORD nK = (f.Get(d, 0) + f.Get(d, 1) + f.Get(d, 2)) >> 3;
                if (nA < nK) return d;
                for (int k = 0; k < 3; k++) a[k] = (f.Get(s, k) * nA + f.Get(d, k) * (255 - nA)) >> 8;
            }
            return f.Make(a[0], a[1], a[2]);
        }
    }
    return 0;
}

class CellDrawTest : public ImageTest, public ::testing::WithParamInterface<int> {
protected:
    void TearDown() override {
        m_cell.SetResRef(CResRef(), FALSE, FALSE);
        ImageTest::TearDown();
    }
    const CDepthCase& Depth() const { return AllDepths()[GetParam()]; }

    CVidVnt* Start() {
        CVidVnt* pMode = ImageTest::Start(Depth());
        if (pMode == nullptr) return nullptr;
        SCellSource cSource;
        cSource.aPalette = PaletteOf(PALETTE);
        cSource.aFrames.push_back(FrameOf(W, H, 2, 3, PIXELS, false));
        cSource.aFrames.push_back(FrameOf(W, H, 2, 3, PIXELS, true));
        cSource.aSequences = {{0}, {1}};
        AddCell("CREATURE", cSource);
        m_cell.SetResRef("CREATURE", FALSE, TRUE);
        g_bTranslucentShadows = TRUE;
        g_bTranslucentBlts = TRUE;
        return pMode;
    }

    // A background that differs from pixel to pixel, in native units.
    DWORD Background(const CFormat& f, int x, int y) const {
        return f.Pack(static_cast<DWORD>((x * 37) & 0xFF) | (static_cast<DWORD>((y * 53 + 20) & 0xFF) << 8) |
                      (static_cast<DWORD>((x * y * 11 + 90) & 0xFF) << 16));
    }
    void PaintBackground(CVidMode* pMode, const CFormat& f, const RECT& r) {
        DDSURFACEDESC d;
        RECT rLock = r;
        ASSERT_TRUE(pMode->LockSurface(CVIDVNT_SURFACE_BACK, &d, &rLock));
        for (LONG y = r.top; y < r.bottom; y++) {
            for (LONG x = r.left; x < r.right; x++) {
                DWORD v = Background(f, x, y);
                std::memcpy(static_cast<BYTE*>(d.lpSurface) + (y - r.top) * d.lPitch + (x - r.left) * f.nBytes, &v,
                            static_cast<size_t>(f.nBytes));
            }
        }
        pMode->UnlockSurface(CVIDVNT_SURFACE_BACK, d.lpSurface);
    }
    // The 20 by 15 pixels of the area of the back surface, each the one
    // fnWant(x, y) gives for it (x and y from the area's corner).
    template <class Want>
    void ExpectArea(CVidVnt* pMode, const RECT& rArea, Want fnWant) {
        const std::vector<DWORD> a = Pixels(pMode, CVIDVNT_SURFACE_BACK, rArea);
        for (int y = 0; y < 15; y++) {
            for (int x = 0; x < 20; x++) ASSERT_EQ(a[y * 20 + x], fnWant(x, y)) << "at " << x << "," << y;
        }
    }

    CVidCell m_cell;
};

// Every mode on both frame stores, drawn into a locked piece of the back
// surface, against the rules computed here.
TEST_P(CellDrawTest, EveryModeGivesThePixelsOfItsRule) {
    CVidVnt* pMode = Start();
    ASSERT_NE(pMode, nullptr);
    CFormat f(pMode, Depth().m_nBits);
    const RECT rArea = {40, 30, 60, 45};
    for (const CCase& c : CASES) {
        for (int nSequence = 0; nSequence < 2; nSequence++) {
            SCOPED_TRACE(std::string(c.m_szName) + (nSequence == 0 ? " run-length" : " plain"));
            PaintBackground(pMode, f, rArea);
            m_cell.SetSequence(static_cast<SHORT>(nSequence));
            m_cell.m_bShadowOn = c.m_eMode != SHADOW_OFF;
            ASSERT_TRUE(pMode->LockBackSurface(rArea));
            // The centre (2, 3) at (7, 5): the frame's corner at (5, 2) of the lock.
            BOOL bDrawn = m_cell.RenderToBuffer(pMode->GetLockedPointer(), pMode->GetLockedPitch(), 20, 15, 7, 5,
                                                c.m_dwFlags, c.m_nTransVal);
            pMode->UnlockBackSurface();
            ASSERT_TRUE(bDrawn);
            ASSERT_NO_FATAL_FAILURE(ExpectArea(pMode, rArea, [&](int x, int y) {
                int fx = x - 5, fy = y - 2;
                DWORD d = Background(f, rArea.left + x, rArea.top + y);
                DWORD nWant = d;
                if (fx >= 0 && fx < W && fy >= 0 && fy < H && PIXELS[fy * W + fx] != 0) {
                    nWant = Expected(f, c, PIXELS[fy * W + fx], d);
                }
                return nWant;
            }));
        }
    }
}

// A white pixel blended in 5-6-5 replaces the background, a black one keeps it.
TEST_P(CellDrawTest, BlendOfWhiteCoversAndBlackKeeps) {
    CVidVnt* pMode = Start();
    ASSERT_NE(pMode, nullptr);
    CFormat f(pMode, Depth().m_nBits);
    const RECT rArea = {0, 0, 8, 8};
    ASSERT_TRUE(pMode->FillSurface(CVIDVNT_SURFACE_BACK, 0x000000));
    ASSERT_TRUE(pMode->LockBackSurface(rArea));
    ASSERT_TRUE(
        m_cell.RenderToBuffer(pMode->GetLockedPointer(), pMode->GetLockedPitch(), 8, 8, 2, 3, CVIDCELL_BLEND, 0));
    pMode->UnlockBackSurface();
    // Frame pixel (0, 0) is white.
    DWORD nWhite = Pixels(pMode, CVIDVNT_SURFACE_BACK, rArea)[0];
    if (Depth().m_nBits == 16) {
        EXPECT_EQ(nWhite, Depth().m_b555 ? f.Make(31 * 31 / 41, 31 * 31 / 41, 31 * 31 / 41) : f.Pack(0xFFFFFF));
    } else {
        EXPECT_EQ(nWhite, f.Make(254, 254, 254));
    }
}

TEST_P(CellDrawTest, ClippedCopyDrawsExactlyInsideTheClipFromTheSourcePoint) {
    CVidVnt* pMode = Start();
    ASSERT_NE(pMode, nullptr);
    CFormat f(pMode, Depth().m_nBits);
    const RECT rArea = {100, 100, 120, 115};
    for (int nSequence = 0; nSequence < 2; nSequence++) {
        SCOPED_TRACE(nSequence);
        PaintBackground(pMode, f, rArea);
        m_cell.SetSequence(static_cast<SHORT>(nSequence));
        m_cell.ConvertPalette(0);
        ASSERT_TRUE(pMode->LockBackSurface(rArea));
        // Cut on all four sides, and the copy starts at frame pixel (1, 1).
        RECT rClip = {6, 3, 9, 5};
        ASSERT_TRUE(
            m_cell.Render(pMode->GetLockedPointer(), pMode->GetLockedPitch(), 7, 5, rClip, FALSE, 0, POINT{1, 1}));
        pMode->UnlockBackSurface();
        ASSERT_NO_FATAL_FAILURE(ExpectArea(pMode, rArea, [&](int x, int y) {
            DWORD nWant = Background(f, rArea.left + x, rArea.top + y);
            int fx = x - 5 + 1, fy = y - 2 + 1;
            bool bInside = x >= rClip.left && x < rClip.right && y >= rClip.top && y < rClip.bottom;
            if (bInside && fx < W && fy < H && PIXELS[fy * W + fx] != 0) nWant = f.Pack(PALETTE[PIXELS[fy * W + fx]]);
            return nWant;
        }));
    }
}

// Through the FX surface: mirrored left-right, cut by the clip at the left,
// with a wall polygon over the right half of the frame's first column.
TEST_P(CellDrawTest, OnASurfaceMirroredClippedAndCutByAWall) {
    CVidVnt* pMode = Start();
    ASSERT_NE(pMode, nullptr);
    CFormat f(pMode, Depth().m_nBits);
    const RECT rArea = {200, 100, 220, 115};
    for (DWORD dwFlags : {0u, static_cast<DWORD>(CVIDCELL_MIRROR_X), static_cast<DWORD>(CVIDCELL_MIRROR_Y)}) {
        SCOPED_TRACE(dwFlags);
        PaintBackground(pMode, f, rArea);
        m_cell.SetSequence(0);
        // The frame's corner at (205, 102); the clip leaves out its first column.
        RECT rClip = {206, 0, 320, 240};
        // A wall over the screen rectangle (208..210, 102..104) takes those pixels out.
        CVidPolyVertex aWall[4] = {{208, 102}, {210, 102}, {210, 104}, {208, 104}};
        CVidPoly cWall;
        cWall.SetVertices(aWall, 4);
        ASSERT_TRUE(m_cell.RenderOnSurface(CVIDVNT_SURFACE_BACK, 207, 105, rClip, &cWall, 1, dwFlags, 0));
        ASSERT_NO_FATAL_FAILURE(ExpectArea(pMode, rArea, [&](int x, int y) {
            int sx = rArea.left + x, sy = rArea.top + y;
            DWORD nWant = Background(f, sx, sy);
            int fx = sx - 205, fy = sy - 102;
            // The wall stands where the screen has it, however the image is mirrored.
            bool bWall = CVidPoly::ContainsPoint(aWall, 4, POINT{sx, sy});
            if (dwFlags & CVIDCELL_MIRROR_X) fx = W - 1 - fx;
            if (dwFlags & CVIDCELL_MIRROR_Y) fy = H - 1 - fy;
            if (sx >= rClip.left && fx >= 0 && fx < W && fy >= 0 && fy < H && !bWall && PIXELS[fy * W + fx] != 0) {
                nWant = f.Pack(PALETTE[PIXELS[fy * W + fx]]);
            }
            return nWant;
        }));
    }
}

// The translucent road mixes with the background it copied into the FX
// surface, mirrored on the way in and out.
TEST_P(CellDrawTest, OnASurfaceTranslucentAndMirroredMixesWithWhatIsUnder) {
    CVidVnt* pMode = Start();
    ASSERT_NE(pMode, nullptr);
    CFormat f(pMode, Depth().m_nBits);
    const RECT rArea = {10, 150, 30, 165};
    const CCase c = {"translucent", TRANSLUCENT, CVIDIMG_TRANSLUCENT, 128};
    PaintBackground(pMode, f, rArea);
    m_cell.SetSequence(1);
    RECT rAll = {0, 0, 320, 240};
    ASSERT_TRUE(m_cell.RenderOnSurface(CVIDVNT_SURFACE_BACK, 17, 155, rAll, nullptr, 0,
                                       CVIDIMG_TRANSLUCENT | CVIDCELL_MIRROR_X, 128));
    ExpectArea(pMode, rArea, [&](int x, int y) {
        int sx = rArea.left + x, sy = rArea.top + y;
        DWORD d = Background(f, sx, sy);
        int fx = W - 1 - (sx - 15), fy = sy - 152;
        DWORD nWant = d;
        if (sx >= 15 && sx < 15 + W && fy >= 0 && fy < H && PIXELS[fy * W + fx] != 0) {
            nWant = Expected(f, c, PIXELS[fy * W + fx], d);
        }
        return nWant;
    });
}

INSTANTIATE_TEST_SUITE_P(Depths, CellDrawTest, ::testing::Range(0, 4), [](const ::testing::TestParamInfo<int>& info) {
    return std::string("Depth") + AllDepths()[info.param].m_szName;
});

// ---------------------------------------------------------------------------
// Frames whose bytes lie, and frames that do not fit.

class CellDataTest : public ImageTest {
protected:
    void TearDown() override {
        m_cell.SetResRef(CResRef(), FALSE, FALSE);
        ImageTest::TearDown();
    }
    CVidCell m_cell;
};

TEST_F(CellDataTest, ARunLengthFrameThatEndsEarlyIsRefusedWithoutReadingPastIt) {
    CVidVnt* pMode = Start(AllDepths()[3]);
    ASSERT_NE(pMode, nullptr);
    SCellSource cSource;
    cSource.aPalette = PaletteOf(PALETTE);
    cSource.aFrames.push_back(FrameOf(W, H, 0, 0, PIXELS, false));
    cSource.aSequences = {{0}};
    std::vector<uint8_t> aBytes = CCellWriter::WriteCell(cSource);
    // The frame's bytes are the last of the file: cut the final run short.
    aBytes.resize(aBytes.size() - 3);
    AddResource("SHORT.BAM", aBytes);
    m_cell.SetResRef("SHORT", FALSE, TRUE);
    ASSERT_TRUE(pMode->FillSurface(CVIDVNT_SURFACE_BACK, 0x000000));
    ASSERT_TRUE(pMode->LockBackSurface({0, 0, 16, 16}));
    BOOL bDrawn = m_cell.RenderToBuffer(pMode->GetLockedPointer(), pMode->GetLockedPitch(), 16, 16, 0, 0, 0, 0);
    pMode->UnlockBackSurface();
    EXPECT_FALSE(bDrawn);
}

TEST_F(CellDataTest, AFrameReachingPastTheBufferIsCutToIt) {
    CVidVnt* pMode = Start(AllDepths()[0]);
    ASSERT_NE(pMode, nullptr);
    SCellSource cSource;
    cSource.aPalette = PaletteOf(PALETTE);
    cSource.aFrames.push_back(FrameOf(W, H, 0, 0, std::vector<uint8_t>(W * H, 2), false));
    cSource.aSequences = {{0}};
    AddCell("EDGE", cSource);
    m_cell.SetResRef("EDGE", FALSE, TRUE);
    ASSERT_TRUE(pMode->FillSurface(CVIDVNT_SURFACE_BACK, 0x000000));
    ASSERT_TRUE(pMode->LockBackSurface({0, 0, 8, 8}));
    // Half of the frame lies left of and above the buffer, half right of it.
    EXPECT_TRUE(m_cell.RenderToBuffer(pMode->GetLockedPointer(), pMode->GetLockedPitch(), 4, 4, -3, -2, 0, 0));
    EXPECT_TRUE(m_cell.RenderToBuffer(pMode->GetLockedPointer(), pMode->GetLockedPitch(), 4, 4, 1, 1, 0, 0));
    pMode->UnlockBackSurface();
    std::vector<DWORD> a = Pixels(pMode, CVIDVNT_SURFACE_BACK, {0, 0, 8, 8});
    DWORD nWhite = pMode->RGBToPixel(0xFFFFFF);
    for (int y = 0; y < 8; y++) {
        for (int x = 0; x < 8; x++) {
            bool bFirst = x < 3 && y < 2;
            bool bSecond = x >= 1 && x < 4 && y >= 1 && y < 4;
            EXPECT_EQ(a[y * 8 + x], bFirst || bSecond ? nWhite : 0u) << x << "," << y;
        }
    }
}

TEST_F(CellDataTest, AFrameLargerThanTheFxSurfaceIsRefusedOnASurface) {
    CVidVnt* pMode = Start(AllDepths()[3]);
    ASSERT_NE(pMode, nullptr);
    SCellSource cSource;
    cSource.aPalette = PaletteOf(PALETTE);
    cSource.aFrames.push_back(FrameOf(600, 2, 0, 0, std::vector<uint8_t>(1200, 2), true));
    cSource.aSequences = {{0}};
    AddCell("WIDE", cSource);
    m_cell.SetResRef("WIDE", FALSE, TRUE);
    RECT rAll = {0, 0, 320, 240};
    EXPECT_FALSE(m_cell.RenderOnSurface(CVIDVNT_SURFACE_BACK, 0, 0, rAll, nullptr, 0, 0, 0));
    // The demand of the refused draw is given back.
    EXPECT_EQ(m_cell.GetResCell()->GetDemands(), 0);
}

TEST_F(CellDataTest, AMirroredFrameAtTheSurfaceEdgeShowsItsVisiblePartOnly) {
    CVidVnt* pMode = Start(AllDepths()[3]);
    ASSERT_NE(pMode, nullptr);
    SCellSource cSource;
    cSource.aPalette = PaletteOf(PALETTE);
    cSource.aFrames.push_back(FrameOf(W, H, 0, 0, PIXELS, false));
    cSource.aSequences = {{0}};
    AddCell("EDGE", cSource);
    m_cell.SetResRef("EDGE", FALSE, TRUE);
    ASSERT_TRUE(pMode->FillSurface(CVIDVNT_SURFACE_BACK, 0x000000));
    // Two columns hang past the right edge; the clip is larger than the surface.
    RECT rClip = {0, 0, 1000, 1000};
    ASSERT_TRUE(m_cell.RenderOnSurface(CVIDVNT_SURFACE_BACK, 316, 10, rClip, nullptr, 0,
                                       CVIDIMG_TRANSLUCENT | CVIDCELL_MIRROR_X, 0));
    std::vector<DWORD> a = Pixels(pMode, CVIDVNT_SURFACE_BACK, {316, 10, 320, 14});
    for (int y = 0; y < H; y++) {
        for (int x = 0; x < 4; x++) {
            BYTE nIndex = PIXELS[y * W + (W - 1 - x)];
            DWORD nWant = nIndex != 0 ? pMode->RGBToPixel(PALETTE[nIndex]) : 0u;
            EXPECT_EQ(a[y * 4 + x], nWant) << x << "," << y;
        }
    }
}

}  // namespace
