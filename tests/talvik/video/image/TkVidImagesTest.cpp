// Mosaics, tiles and bitmaps at every depth: partial blocks, checkerboards
// and stencils, 8- and 24-bit bitmaps with their row padding and clipping,
// and bitmaps read pixel by pixel.
#include "ImageTestSupport.h"
#include "video/image/TkVidBitmap.h"
#include "video/image/TkVidMosaic.h"
#include "video/image/TkVidTile.h"

namespace {

// Colours of the test palettes: no pure green but entry 0.
std::vector<DWORD> Colors() {
    // Entry 0 is the pure green of see-through pixels: where index 0 is drawn without the
    // transparent flag, the tests expect the mode's colour key.
    std::vector<DWORD> a = {0x00FF00};
    // Entry i has red 16i, green 255 - 12i and blue 7i, so entry 5 is 80, 195, 35, or 0x23C350.
    // Red and blue are above zero from entry 1 on, which keeps these entries apart from the key.
    for (DWORD i = 1; i < 16; i++) a.push_back((i * 16) | ((255 - i * 12) << 8) | ((i * 7) << 16));
    return a;
}

// The test parameter is an index into AllDepths(), and Start() brings the mode up at that depth.
// Expected colours go through Native(), as one RGB value can make different pixels at different
// depths.
class ImagesTest : public ImageTest, public ::testing::WithParamInterface<int> {
protected:
    const CDepthCase& Depth() const { return AllDepths()[GetParam()]; }
    CVidVnt* Start() { return ImageTest::Start(Depth()); }
    DWORD Native(CVidMode* pMode, DWORD rgb) { return pMode->RGBToPixel(rgb); }
    DWORD Key(CVidMode* pMode) { return pMode->m_dwColorKey; }
    // Its green, 48, is below the lowest in the test palettes, 75, so an untouched pixel cannot
    // pass for one drawn from them.
    static const DWORD BACKGROUND = 0x203040;
};

// ---- Mosaics ----

// Mosaic pixel index: stripes, with a see-through patch at (100..109, 70..79).
BYTE MosaicIndex(int u, int v) {
    if (u >= 100 && u < 110 && v >= 70 && v < 80) return 0;
    // The remainder runs from 0 to 14 and the added 1 keeps index 0 for the patch alone: (64, 0)
    // gives 8 + 0 + 1 = 9.
    return static_cast<BYTE>(((u / 8 + v / 4) % 15) + 1);
}

void AddMosaic(ImageTest* pTest, const char* szName) {
    pTest->AddResource(std::string(szName) + ".MOS", MosaicOf(Colors(), MosaicIndex));
}

// The picture takes three columns and two rows of 64-pixel blocks, the last column 22 pixels wide
// and the last row 36 high. The area read back leaves background on all four sides, so a block
// drawn past its partial size would show.
TEST_P(ImagesTest, AMosaicDrawsItsPartialBlocksWithOrWithoutTheKey) {
    CVidVnt* pMode = Start();
    ASSERT_NE(pMode, nullptr);
    AddMosaic(this, "BACK");
    CVidMosaic cMosaic("BACK", FALSE);
    SIZE size;
    ASSERT_TRUE(cMosaic.GetSize(&size, FALSE));
    EXPECT_EQ(size.cx, 150);
    EXPECT_EQ(size.cy, 100);
    // The direct index queries run between a Demand and its Release, so the count at the end of
    // the test shows whether Render gave back what it took.
    cMosaic.m_resMosaic.Demand();
    // Blocks count along the rows: (149, 99) is in column 2 of row 1, hence 1 * 3 + 2 = 5.
    EXPECT_EQ(cMosaic.GetBlockIndex(149, 99), 5u);
    EXPECT_EQ(cMosaic.GetBlockIndex(64, 0), 1u);
    cMosaic.m_resMosaic.Release();
    const RECT rAll = {0, 0, 320, 240};
    const RECT rSource = {0, 0, 150, 100};
    for (DWORD dwFlags : {0u, static_cast<DWORD>(CVIDIMG_TRANSPARENT)}) {
        // Without a fresh background the key pixels of the unflagged pass would still fill the
        // patch that the transparent pass must skip.
        ASSERT_TRUE(pMode->FillSurface(CVIDVNT_SURFACE_BACK, BACKGROUND));
        ASSERT_TRUE(cMosaic.Render(CVIDVNT_SURFACE_BACK, 10, 20, rSource, rAll, dwFlags, FALSE));
        std::vector<DWORD> a = Pixels(pMode, CVIDVNT_SURFACE_BACK, {0, 0, 170, 130});
        for (int y = 0; y < 130; y++) {
            for (int x = 0; x < 170; x++) {
                int u = x - 10, v = y - 20;
                DWORD nWant = Native(pMode, BACKGROUND);
                if (u >= 0 && u < 150 && v >= 0 && v < 100) {
                    BYTE n = MosaicIndex(u, v);
                    if (n != 0) {
                        nWant = Native(pMode, Colors()[n]);
                    } else if (dwFlags == 0) {
                        nWant = Key(pMode);
                    }
                }
                ASSERT_EQ(a[y * 170 + x], nWant) << dwFlags << " at " << x << "," << y;
            }
        }
    }
    EXPECT_EQ(cMosaic.m_resMosaic.GetRes()->GetDemands(), 0);
}

// Asking for ten by ten pixels draws columns 64 to 127, the full width of their block. Rows 64 to
// 89 fall to the clip, and the picture itself ends before row 100.
TEST_P(ImagesTest, AMosaicSourceInsideABlockDrawsTheWholeBlockInsideTheClip) {
    CVidVnt* pMode = Start();
    ASSERT_NE(pMode, nullptr);
    AddMosaic(this, "BACK");
    CVidMosaic cMosaic("BACK", FALSE);
    ASSERT_TRUE(pMode->FillSurface(CVIDVNT_SURFACE_BACK, BACKGROUND));
    // The source lies in block 4 (column 1, row 1); the clip cuts its top.
    const RECT rClip = {0, 90, 320, 240};
    ASSERT_TRUE(cMosaic.Render(CVIDVNT_SURFACE_BACK, 0, 0, {70, 70, 80, 80}, rClip, 0, FALSE));
    std::vector<DWORD> a = Pixels(pMode, CVIDVNT_SURFACE_BACK, {0, 0, 160, 110});
    for (int y = 0; y < 110; y++) {
        for (int x = 0; x < 160; x++) {
            bool bBlock = x >= 64 && x < 128 && y >= 90 && y < 100;
            DWORD nWant = Native(pMode, BACKGROUND);
            if (bBlock) nWant = MosaicIndex(x, y) != 0 ? Native(pMode, Colors()[MosaicIndex(x, y)]) : Key(pMode);
            ASSERT_EQ(a[y * 160 + x], nWant) << x << "," << y;
        }
    }
    // An all-zero clip draws nothing and succeeds.
    ASSERT_TRUE(pMode->FillSurface(CVIDVNT_SURFACE_BACK, BACKGROUND));
    EXPECT_TRUE(cMosaic.Render(CVIDVNT_SURFACE_BACK, 0, 0, {0, 0, 150, 100}, {0, 0, 0, 0}, 0, FALSE));
    EXPECT_EQ(Pixels(pMode, CVIDVNT_SURFACE_BACK, {5, 5, 6, 6})[0], Native(pMode, BACKGROUND));
}

// Each source pixel covers two by two on the surface: (201, 141) reads source (100, 70), the
// corner of the patch, and must be the key.
TEST_P(ImagesTest, ADoubledMosaicIsTwiceAsLargeWithDoubledBlocks) {
    CVidVnt* pMode = Start();
    ASSERT_NE(pMode, nullptr);
    AddMosaic(this, "BACK");
    CVidMosaic cMosaic("BACK", TRUE);
    SIZE size;
    ASSERT_TRUE(cMosaic.GetSize(&size, FALSE));
    EXPECT_EQ(size.cx, 300);
    EXPECT_EQ(size.cy, 200);
    ASSERT_TRUE(pMode->FillSurface(CVIDVNT_SURFACE_BACK, BACKGROUND));
    ASSERT_TRUE(cMosaic.Render(CVIDVNT_SURFACE_BACK, 0, 0, {0, 0, 300, 200}, {0, 0, 320, 240}, 0, FALSE));
    std::vector<DWORD> a = Pixels(pMode, CVIDVNT_SURFACE_BACK, {0, 0, 300, 200});
    // A step of 3 lands on even and odd coordinates in turn, so both halves of doubled pixels are
    // sampled.
    for (int y = 0; y < 200; y += 3) {
        for (int x = 0; x < 300; x += 3) {
            BYTE n = MosaicIndex(x / 2, y / 2);
            ASSERT_EQ(a[y * 300 + x], n != 0 ? Native(pMode, Colors()[n]) : Key(pMode)) << x << "," << y;
        }
    }
}

// ---- Tiles ----

class TileFixture {
public:
    // Tile 0: indices by position; tile 1: a stencil (0 in its left half).
    static void Add(ImageTest* pTest) {
        std::vector<STileSource> a(2);
        a[0].aPalette = PaletteOf(Colors());
        // This must stay the same formula as Index(), which the drawn pixels are compared with. It
        // yields 1 to 15, so a key pixel on the surface comes from the checkerboard and not from
        // the tile.
        for (int i = 0; i < 4096; i++) a[0].aPixels[i] = static_cast<uint8_t>((i % 64 * 3 + i / 64) % 15 + 1);
        for (int i = 0; i < 4096; i++) a[1].aPixels[i] = i % 64 < 32 ? 0 : 1;
        pTest->AddResource("FLOOR.TIS", CMosaicWriter::WriteTileSet(a));
    }
    static BYTE Index(int x, int y) { return static_cast<BYTE>((x * 3 + y) % 15 + 1); }
};

TEST_P(ImagesTest, TilesDrawWholeCheckeredCutAndStencilled) {
    CVidVnt* pMode = Start();
    ASSERT_NE(pMode, nullptr);
    TileFixture::Add(this);
    // The mask clears the low 20 bits of the resource id, where the number within the set then
    // goes: 0 for the tile, 1 for the stencil.
    DWORD nFolder = m_pApp->cDimm.GetResID(CResRef("FLOOR"), CRES_TYPE_TIS) & 0xFFF00000u;
    CResTile cTile, cStencil;
    cTile.SetResRef("FLOOR");
    cTile.SetID(nFolder | 0);
    cStencil.SetResRef("FLOOR");
    cStencil.SetID(nFolder | 1);
    IDirectDrawSurface* pSurface = pMode->GetTileSurface(0);
    ASSERT_NE(pSurface, nullptr);
    const UINT nTile = 0;
    (void)nTile;
    CVidTile cVidTile(&cTile);
    auto read = [&]() {
        std::vector<DWORD> a;
        DDSURFACEDESC d;
        std::memset(&d, 0, sizeof(d));
        d.dwSize = sizeof(d);
        EXPECT_EQ(pSurface->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
        int nBytes = Depth().m_nBits / 8;
        for (int y = 0; y < 64; y++) {
            for (int x = 0; x < 64; x++) {
                // Zeroed first because at 24 bits just three bytes are copied, and the fourth must
                // not disturb the comparison with a native pixel.
                DWORD v = 0;
                // Rows lie lPitch bytes apart, which can be more than 64 pixels take.
                std::memcpy(&v, static_cast<BYTE*>(d.lpSurface) + y * d.lPitch + x * nBytes,
                            static_cast<size_t>(nBytes));
                a.push_back(v);
            }
        }
        // Blt refuses a locked surface, so the next clear() depends on this.
        pSurface->Unlock(d.lpSurface);
        return a;
    };
    auto clear = [&]() {
        DDBLTFX fx = {sizeof(DDBLTFX), 0, pMode->RGBToPixel(BACKGROUND)};
        pSurface->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
    };
    const DWORD nBack = Native(pMode, BACKGROUND);

    clear();
    ASSERT_TRUE(cVidTile.Render(pSurface, 0, 0, {0, 0, 64, 64}, 0));
    std::vector<DWORD> a = read();
    for (int i = 0; i < 4096; i++) ASSERT_EQ(a[i], Native(pMode, Colors()[TileFixture::Index(i % 64, i / 64)])) << i;

    clear();
    ASSERT_TRUE(cVidTile.Render(pSurface, 0, 0, {0, 0, 64, 64}, CVIDTILE_DITHER));
    a = read();
    // Where x + y is even the tile shows, where it is odd the key: a[64] is (0, 1) and a[65] is
    // (1, 1).
    EXPECT_EQ(a[0], Native(pMode, Colors()[TileFixture::Index(0, 0)]));
    EXPECT_EQ(a[1], Key(pMode));
    EXPECT_EQ(a[64], Key(pMode));
    EXPECT_EQ(a[65], Native(pMode, Colors()[TileFixture::Index(1, 1)]));

    // Ten columns cut at the right: each row still comes from its own tile row.
    clear();
    ASSERT_TRUE(cVidTile.Render(pSurface, 0, 0, {0, 0, 52, 64}, 0));
    a = read();
    for (int y = 0; y < 64; y++) {
        // Column 51 is the last inside the clip. The source must then skip the 12 pixels left in
        // its row: at y = 1 the index is (153 + 1) % 15 + 1 = 5, while a source that ran straight
        // on would be at (39, 1) and give 14.
        EXPECT_EQ(a[y * 64 + 51], Native(pMode, Colors()[TileFixture::Index(51, y)])) << y;
        EXPECT_EQ(a[y * 64 + 52], nBack) << y;
    }

    // The stencil's uncovered left half is a checkerboard; its right half whole.
    clear();
    ASSERT_TRUE(cVidTile.RenderStencil(pSurface, 0, 0, &cStencil, {0, 0, 64, 64}, 0));
    a = read();
    EXPECT_EQ(a[0], Native(pMode, Colors()[TileFixture::Index(0, 0)]));
    EXPECT_EQ(a[1], Key(pMode));
    // (33, 0) has an odd sum and would be the key in a checkerboard, so this is the pixel that
    // proves the right half whole.
    EXPECT_EQ(a[33], Native(pMode, Colors()[TileFixture::Index(33, 0)]));
    EXPECT_EQ(a[64 + 33], Native(pMode, Colors()[TileFixture::Index(33, 1)]));

    // Widths a depth cannot write whole; an empty clip demands nothing.
    clear();
    // At 24 bits 62 pixels are 186 bytes, not a whole number of DWORDs, and the call must fail;
    // the 52 pixels above make 156 and pass.
    EXPECT_EQ(cVidTile.Render(pSurface, 0, 0, {0, 0, 62, 64}, 0), Depth().m_nBits != 24);
    // A tile reports an empty clip as failure, whereas a mosaic given an all-zero clip reports
    // success.
    EXPECT_FALSE(cVidTile.Render(pSurface, 0, 0, {10, 10, 10, 20}, 0));
    // Read after the failing calls too, so a failure path that kept its demand would show here.
    EXPECT_EQ(cTile.GetDemands(), 0);
    EXPECT_EQ(cStencil.GetDemands(), 0);
}

// ---- Bitmaps ----

TEST_P(ImagesTest, EightBitBitmapsDrawEveryPixelFromTheirPalette) {
    CVidVnt* pMode = Start();
    ASSERT_NE(pMode, nullptr);
    std::vector<uint8_t> aPixels;
    for (int i = 0; i < 15; i++) aPixels.push_back(static_cast<uint8_t>(i % 15 + 1));
    // Five one-byte pixels need three bytes of padding to reach the four-byte row boundary of the
    // BMP format; a reader that ignored them would go wrong from its second row.
    AddResource("PICTURE.BMP", BitmapFile(8, 5, 3, Colors(), aPixels));
    CVidBitmap cBitmap("PICTURE", FALSE);
    ASSERT_TRUE(pMode->FillSurface(CVIDVNT_SURFACE_BACK, BACKGROUND));
    ASSERT_TRUE(cBitmap.Render(CVIDVNT_SURFACE_BACK, 7, 9, {0, 0, 320, 240}, 0, FALSE));
    std::vector<DWORD> a = Pixels(pMode, CVIDVNT_SURFACE_BACK, {7, 9, 12, 12});
    for (int i = 0; i < 15; i++) EXPECT_EQ(a[i], Native(pMode, Colors()[i % 15 + 1])) << i;
    EXPECT_EQ(cBitmap.m_nBitCount, 8);
    DWORD nColor = 0;
    ASSERT_TRUE(cBitmap.GetPixelColor(nColor, 4, 0, FALSE));
    // The colour comes back with red and blue swapped against the palette's order: entry 5 is
    // 0x23C350 and 0x50C323 is expected. The top byte is left out of the test.
    EXPECT_EQ(nColor & 0xFFFFFF, ((Colors()[5] & 0xFF) << 16) | (Colors()[5] & 0xFF00) | ((Colors()[5] >> 16) & 0xFF));
    EXPECT_EQ(cBitmap.GetPixelIndex(4, 0, FALSE), 5);
    EXPECT_EQ(cBitmap.GetPixelIndex(-1, 0, FALSE), 0);
}

// Pixel i of the area read back is column i % 3 of row i / 3, so a[1] is the green pixel and a[5]
// the black one.
TEST_P(ImagesTest, TrueColourBitmapsAreCutByRowsAndColumnsAndKeepTheKeyOut) {
    CVidVnt* pMode = Start();
    ASSERT_NE(pMode, nullptr);
    // 3 by 2, blue-green-red bytes; (1, 0) pure green, (2, 1) black.
    const DWORD aRgb[6] = {0x0000FF, 0x00FF00, 0xFF0000, 0x808080, 0x102030, 0x000000};
    std::vector<uint8_t> aPixels;
    for (DWORD c : aRgb) {
        aPixels.push_back(static_cast<uint8_t>(c >> 16));
        aPixels.push_back(static_cast<uint8_t>(c >> 8));
        aPixels.push_back(static_cast<uint8_t>(c));
    }
    AddResource("TRUE.BMP", BitmapFile(24, 3, 2, {}, aPixels));
    CVidBitmap cBitmap("TRUE", FALSE);
    const DWORD nBack = Native(pMode, BACKGROUND);

    ASSERT_TRUE(pMode->FillSurface(CVIDVNT_SURFACE_BACK, BACKGROUND));
    ASSERT_TRUE(cBitmap.Render(CVIDVNT_SURFACE_BACK, 20, 20, {0, 0, 320, 240}, 0, FALSE));
    std::vector<DWORD> a = Pixels(pMode, CVIDVNT_SURFACE_BACK, {20, 20, 23, 22});
    for (int i = 0; i < 6; i++) EXPECT_EQ(a[i], Native(pMode, aRgb[i])) << i;

    // Keyed, with shadows: green leaves the background, black halves it.
    ASSERT_TRUE(pMode->FillSurface(CVIDVNT_SURFACE_BACK, BACKGROUND));
    ASSERT_TRUE(
        cBitmap.Render(CVIDVNT_SURFACE_BACK, 20, 20, {0, 0, 320, 240}, CVIDIMG_TRANSPARENT | CVIDCELL_SHADOW, FALSE));
    a = Pixels(pMode, CVIDVNT_SURFACE_BACK, {20, 20, 23, 22});
    // At 32 bits the fourth byte tells drawn (255) and shadow (128) pixels apart.
    if (Depth().m_nBits == 32) {
        EXPECT_EQ(a[0] >> 24, 255u);
        EXPECT_EQ(a[5] >> 24, 128u);
        // With the fourth byte gone, the comparisons below can use native values at this depth as
        // at the others.
        for (DWORD& v : a) v &= 0xFFFFFF;
    }
    EXPECT_EQ(a[1], nBack);
    EXPECT_EQ(a[0], Native(pMode, aRgb[0]));
    // Shifting a whole pixel drops the lowest bit of one channel into the top of the next; a mask
    // ANDed with itself shifted clears that top bit. With eight-bit channels 0x203040 becomes
    // 0x101820.
    DWORD nHalf = ((nBack >> 1) & (((pMode->m_dwRedMask >> 1) & pMode->m_dwRedMask) |
                                   ((pMode->m_dwGreenMask >> 1) & pMode->m_dwGreenMask) |
                                   ((pMode->m_dwBlueMask >> 1) & pMode->m_dwBlueMask)));
    EXPECT_EQ(a[5], nHalf);

    // One column cut at the right and the bottom row cut: the top row is drawn
    // from the right source row.
    ASSERT_TRUE(pMode->FillSurface(CVIDVNT_SURFACE_BACK, BACKGROUND));
    // A BMP normally stores its bottom row first, so cutting that row means skipping source data,
    // not just stopping early.
    ASSERT_TRUE(cBitmap.Render(CVIDVNT_SURFACE_BACK, 20, 20, {0, 0, 22, 21}, 0, FALSE));
    a = Pixels(pMode, CVIDVNT_SURFACE_BACK, {20, 20, 23, 22});
    EXPECT_EQ(a[0], Native(pMode, aRgb[0]));
    EXPECT_EQ(a[1], Native(pMode, aRgb[1]));
    EXPECT_EQ(a[2], nBack);
    EXPECT_EQ(a[3], nBack);
    // The left column and the top row cut instead.
    ASSERT_TRUE(pMode->FillSurface(CVIDVNT_SURFACE_BACK, BACKGROUND));
    ASSERT_TRUE(cBitmap.Render(CVIDVNT_SURFACE_BACK, 20, 20, {21, 21, 320, 240}, 0, FALSE));
    a = Pixels(pMode, CVIDVNT_SURFACE_BACK, {20, 20, 23, 22});
    EXPECT_EQ(a[0], nBack);
    EXPECT_EQ(a[4], Native(pMode, aRgb[4]));
    EXPECT_EQ(a[5], Native(pMode, aRgb[5]));

    // Grey with affects: white would be 191.
    ASSERT_TRUE(pMode->FillSurface(CVIDVNT_SURFACE_BACK, BACKGROUND));
    ASSERT_TRUE(cBitmap.Render(CVIDVNT_SURFACE_BACK, 20, 20, {0, 0, 320, 240}, 0x80000, FALSE));
    a = Pixels(pMode, CVIDVNT_SURFACE_BACK, {20, 20, 23, 22});
    // Three quarters of 0x80 is 0x60 (128 to 96), the ratio that takes 255 to 191.
    EXPECT_EQ(a[3], Native(pMode, 0x606060));
}

// Index lookups unpack the nibbles, but Render must refuse this depth and leave the surface and
// the demand count as they were.
TEST_P(ImagesTest, FourBitBitmapsAreReadButNotDrawn) {
    CVidVnt* pMode = Start();
    ASSERT_NE(pMode, nullptr);
    // 4 by 2: bytes 0x12 0x34 on the top row.
    AddResource("NIBBLE.BMP", BitmapFile(4, 4, 2, Colors(), {0x12, 0x34, 0x56, 0x78}));
    CVidBitmap cBitmap("NIBBLE", TRUE);
    EXPECT_EQ(cBitmap.GetPixelIndex(0, 0, FALSE), 1);
    EXPECT_EQ(cBitmap.GetPixelIndex(1, 0, FALSE), 2);
    // Two pixels share a byte, the left one in the high nibble, so (3, 1) is the low nibble of
    // 0x78.
    EXPECT_EQ(cBitmap.GetPixelIndex(3, 1, FALSE), 8);
    SIZE size;
    ASSERT_TRUE(cBitmap.GetSize(&size, FALSE));
    EXPECT_EQ(size.cx, 4);
    ASSERT_TRUE(pMode->FillSurface(CVIDVNT_SURFACE_BACK, BACKGROUND));
    EXPECT_FALSE(cBitmap.Render(CVIDVNT_SURFACE_BACK, 0, 0, {0, 0, 320, 240}, 0, FALSE));
    EXPECT_EQ(Pixels(pMode, CVIDVNT_SURFACE_BACK, {0, 0, 1, 1})[0], Native(pMode, BACKGROUND));
    EXPECT_EQ(cBitmap.m_resBitmap.GetRes()->GetDemands(), 0);
}

// Range leaves out its end: the parameters are 0 to 3, and AllDepths() needs at least four
// entries.
INSTANTIATE_TEST_SUITE_P(Depths, ImagesTest, ::testing::Range(0, 4), [](const ::testing::TestParamInfo<int>& info) {
    return std::string("Depth") + AllDepths()[info.param].m_szName;
});

}  // namespace
