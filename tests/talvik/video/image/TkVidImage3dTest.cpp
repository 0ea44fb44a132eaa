// Images on the OpenGL road: cells in every drawing mode, mosaics, tiles,
// bitmaps and FX compositions drawn through OpenGL, read back and compared
// with the 32-bit software road; frames and bitmaps larger than the FX
// texture cut into blocks; what the road refuses.
#include <algorithm>

#include "GLTestSupport.h"
#include "video/TkVidPoly.h"
#include "video/image/TkVidBitmap.h"
#include "video/image/TkVidCell.h"
#include "video/image/TkVidMosaic.h"
#include "video/image/TkVidTile.h"

namespace {

// Red goes in the lowest byte and blue in the third, so Rgb(30, 50, 90) is 0x5A321E. Frames read
// back from the screen hold red in the third byte instead, where the same colour is 0x1E325A; mind
// the difference when comparing a pixel with a literal.
DWORD Rgb(DWORD r, DWORD g, DWORD b) { return r | (g << 8) | (b << 16); }

// Palette entry 0 is the transparent green, 1 the shadow's black; no other
// entry is pure green.
std::vector<DWORD> Colors() {
    // The loop fills entries 2 to 31, which gives 32 in all. Their lowest byte is i * 8, from 16
    // to 248, so it is not 0 and no later entry can repeat the green or the black. The index
    // functions below must stay under 32.
    std::vector<DWORD> a = {0x00FF00, 0x000000};
    for (DWORD i = 2; i < 32; i++)
        a.push_back(((i * 8) & 0xFF) | (((255 - i * 6) & 0xFF) << 8) | (((i * 29) & 0xFF) << 16));
    return a;
}

// A creature-like frame: transparent around it, a shadow at its feet, a
// lopsided body (so that mirroring shows) in many colours.
BYTE CellIndex(int x, int y, int w, int h) {
    // The order of the tests decides what wins: the shadow band comes first and cuts through the
    // body's lower edge. For 40 by 50 it covers rows 44 to 49 and columns 4 to 35.
    if (y >= h - 6 && x >= 4 && x < w - 4) return 1;
    // This empty corner is what makes the frame lopsided. At 40 by 50 it takes columns 0 to 9 of
    // rows 0 to 15, so a mirrored frame has its gap on the other side.
    if (x < w / 4 && y < h / 3) return 0;
    if ((x - w / 2) * (x - w / 2) + (y - h / 2) * (y - h / 2) > (w / 2) * (w / 2)) return 0;
    // The remainder is 0 to 29, so body pixels use entries 2 to 31 and stay clear of the
    // transparent and shadow entries. At (20, 25) the sum is 6 + 6 = 12, giving entry 14.
    return static_cast<BYTE>(2 + (x / 3 + y / 4) % 30);
}

SCellFrameSource CellFrame(int w, int h, int cx, int cy, bool bRaw) {
    std::vector<uint8_t> a;
    // Pixels are laid down row by row from the top, without padding, so the vector holds exactly w
    // * h indices.
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) a.push_back(CellIndex(x, y, w, h));
    }
    return FrameOf(w, h, cx, cy, a, bRaw);
}

BYTE MosaicIndex(int u, int v) {
    // A hole of 10 by 10 pixels in entry 0, placed inside the source rectangles that the mosaic
    // test draws, so that transparent and plain drawing both meet it.
    if (u >= 100 && u < 110 && v >= 70 && v < 80) return 0;
    return static_cast<BYTE>(((u / 8 + v / 4) % 30) + 2);
}

class Image3dTest : public GLTest {
protected:
    void SetUp() override {
        // The base fixture has to be ready first, since the resources below are added through its
        // helpers.
        GLTest::SetUp();
        SCellSource c;
        c.aPalette = PaletteOf(Colors());
        // The two frames differ in size, centre and storage: the first is not raw, the second is.
        // A test that picks frame 1 therefore also exercises the raw path.
        c.aFrames.push_back(CellFrame(40, 50, 20, 44, false));
        c.aFrames.push_back(CellFrame(36, 30, 10, 25, true));
        c.aSequences = {{0, 1}};
        AddCell("CREATURE", c);
        // The same without its shadow: the black that passes through the
        // palette unconverted stays opaque in translucent drawing on OpenGL.
        for (SCellFrameSource& f : c.aFrames) {
            // The same source is changed in place and added a second time, so CREATURE has to be
            // added before this loop. Index 1 becomes 0, which leaves the shadow's pixels
            // transparent.
            for (uint8_t& n : f.aPixels) {
                if (n == 1) n = 0;
            }
        }
        AddCell("GHOST", c);

        AddResource("BACK.MOS", MosaicOf(Colors(), MosaicIndex));
    }

    // A cell of one frame w by h: raw or run-length coded.
    void AddLargeCell(const char* szName, int w, int h) {
        SCellSource c;
        c.aPalette = PaletteOf(Colors());
        std::vector<uint8_t> a;
        // Index 0 makes slanted gaps five columns wide that come back every 100 columns, since x /
        // 5 has to advance by 20. In rows 0 to 6 they are columns 0 to 4, 100 to 104 and so on. A
        // wide frame thus has transparent runs on both sides of a block boundary.
        for (int y = 0; y < h; y++) {
            for (int x = 0; x < w; x++)
                a.push_back(static_cast<uint8_t>((x / 5 + y / 7) % 20 == 0 ? 0 : 2 + (x / 16 + y / 8) % 30));
        }
        // With the centre at (0, 0) the position given to a draw is the frame's top left corner,
        // which keeps the coordinates in the tests plain.
        c.aFrames.push_back(FrameOf(w, h, 0, 0, a, false));
        c.aSequences = {{0}};
        AddCell(szName, c);
    }

    // The mosaic behind everything, so that translucency and shadows show.
    static void Background(CVidVnt* pMode) {
        // The four mosaic pieces below cover 300 by 200 pixels. On a screen of 320 by 240 this
        // colour stays visible in the strip at the right and the one at the bottom, so it has to
        // be drawn first.
        pMode->FillRect(CVIDVNT_SURFACE_BACK, Rgb(30, 50, 90), 0, nullptr);
        CVidMosaic cBack("BACK", FALSE);
        const RECT rAll = {0, 0, g_nScreenWidth, g_nScreenHeight};
        cBack.Render(CVIDVNT_SURFACE_BACK, 0, 0, RECT{0, 0, 150, 100}, rAll, 0, FALSE);
        cBack.Render(CVIDVNT_SURFACE_BACK, 150, 0, RECT{0, 0, 150, 100}, rAll, 0, FALSE);
        cBack.Render(CVIDVNT_SURFACE_BACK, 0, 100, RECT{0, 0, 150, 100}, rAll, 0, FALSE);
        cBack.Render(CVIDVNT_SURFACE_BACK, 150, 100, RECT{0, 0, 150, 100}, rAll, 0, FALSE);
    }
};

TEST_F(Image3dTest, CellsInEveryModeMatchTheSoftwareRoad) {
    g_bTranslucentShadows = TRUE;
    CFrame cBack;
    CompareRoads(
        [&](CVidVnt* pMode) {
            Background(pMode);
            // The scene runs once for each road. The background is kept from the OpenGL pass,
            // because it is compared further down with that road's finished frame.
            if (OnGL()) cBack = ReadGL(Screen());
            CVidCell cCell("CREATURE", FALSE);
            CVidCell cGhost("GHOST", FALSE);
            const RECT rAll = {0, 0, g_nScreenWidth, g_nScreenHeight};
            struct {
                DWORD m_dwFlags;
                int m_nTransVal;
                int m_nFrame;
            } aModes[] = {
                {0, 0, 0},
                {CVIDCELL_MIRROR_X, 0, 0},
                {CVIDCELL_MIRROR_Y, 0, 1},
                {CVIDCELL_MIRROR_X | CVIDCELL_MIRROR_Y, 0, 1},
                {CVIDCELL_SHADOW, 0, 0},
                {CVIDIMG_TRANSLUCENT, 128, 0},
                {CVIDIMG_TRANSLUCENT, 64, 1},
                {CVIDPAL_IMAGE_TINT, 0, 0},
                {CVIDPAL_BRIGHTEN, 0, 0},
                {CVIDPAL_LIGHTEN, 0, 1},
            };
            cCell.SetTintColor(Rgb(255, 120, 60));
            cCell.SetLightenColor(Rgb(90, 40, 0));
            cCell.SetBrightenColor(12, 4, 0);
            int i = 0;
            for (const auto& m : aModes) {
                // Translucent entries switch to the shadowless cell, since the shadow's black
                // would come out differently on the two roads.
                CVidCell& c = (m.m_dwFlags & CVIDIMG_TRANSLUCENT) ? cGhost : cCell;
                c.SetFrame(static_cast<SHORT>(m.m_nFrame));
                // Six modes to a row, 50 pixels apart, enough for the 40 pixel frame. Entry 7, the
                // tint, lands at x = 25 + 1 * 50 = 75 and y = 60 + 1 * 90 = 150.
                int x = 25 + (i % 6) * 50;
                int y = 60 + (i / 6) * 90;
                EXPECT_TRUE(
                    c.RenderOnSurface(CVIDVNT_SURFACE_BACK, x, y, rAll, nullptr, 0, m.m_dwFlags, m.m_nTransVal));
                i++;
            }
            // Cut by the clip, and at the screen's edges.
            cCell.SetFrame(0);
            // With its centre at (20, 44) the frame drawn at (230, 190) covers columns 210 to 249
            // and rows 146 to 195. The clip keeps its full width but only the frame's rows 4 to
            // 23.
            RECT rClip = {210, 150, 250, 170};
            cCell.RenderOnSurface(CVIDVNT_SURFACE_BACK, 230, 190, rClip, nullptr, 0, 0, 0);
            // This draw crosses the left edge while mirrored, and the next one crosses the right
            // and top edges: at (315, 20) the frame begins at column 295 and row -24.
            cCell.RenderOnSurface(CVIDVNT_SURFACE_BACK, 5, 230, rAll, nullptr, 0, CVIDCELL_MIRROR_X, 0);
            cCell.RenderOnSurface(CVIDVNT_SURFACE_BACK, 315, 20, rAll, nullptr, 0, 0, 0);
            // A wall in front of the creature cuts it out, mirrored or not.
            CVidPolyVertex aWall[4] = {{270, 150}, {290, 150}, {290, 230}, {270, 230}};
            CVidPoly cWall;
            cWall.SetVertices(aWall, 4);
            // The frame covers columns 260 to 299, so the wall hides its middle 20 and leaves 10
            // on either side. The mirrored draw below is shifted 20 pixels left, so the wall hides
            // only part of its right side.
            cCell.RenderOnSurface(CVIDVNT_SURFACE_BACK, 280, 225, rAll, &cWall, 1, 0, 0);
            cCell.RenderOnSurface(CVIDVNT_SURFACE_BACK, 260, 225, rAll, &cWall, 1, CVIDCELL_MIRROR_X, 0);
        },
        2);
    // Two roads that both drew nothing would match. Counting the pixels that differ from the bare
    // background shows that the cells really appeared.
    int nDrawn = 0;
    CompareFrames(m_cGL, cBack, 0, 0, &nDrawn);
    EXPECT_GT(nDrawn, 10000);
}

TEST_F(Image3dTest, BrightestAndBlendedCellsAddToTheFrameAsOpenGLBlends) {
    // The software road's brightest takes each channel's maximum and its blend
    // weighs by brightness; OpenGL's are the blending functions: the source
    // times one minus the destination plus the destination, and the source
    // times itself plus the destination.
    CVidVnt* pMode = StartGL();
    ASSERT_NE(pMode, nullptr);
    CVidCell cCell("CREATURE", FALSE);
    const RECT rAll = Screen();
    Background(pMode);
    // The background is drawn afresh before each of the three cells, so that this one frame is the
    // destination for all the formulas below.
    CFrame cBack = ReadGL(rAll);
    cCell.RenderOnSurface(CVIDVNT_SURFACE_BACK, 60, 60, rAll, nullptr, 0, 0, 0);
    // The plain drawing supplies the source colour as it reaches the screen, after palette
    // conversion, so the formulas need not repeat that conversion.
    CFrame cPlain = ReadGL(rAll);
    Background(pMode);
    cCell.RenderOnSurface(CVIDVNT_SURFACE_BACK, 60, 60, rAll, nullptr, 0, CVIDCELL_BRIGHTEST, 0);
    CFrame cBrightest = ReadGL(rAll);
    Background(pMode);
    cCell.RenderOnSurface(CVIDVNT_SURFACE_BACK, 60, 60, rAll, nullptr, 0, CVIDCELL_BLEND, 0);
    CFrame cBlend = ReadGL(rAll);
    int nCovered = 0;
    // A cell drawn at (60, 60) with its centre at (20, 44) has its corner at (40, 16), hence the
    // bounds 40 to 79 and 16 to 65.
    for (int y = 16; y < 66; y++) {
        for (int x = 40; x < 80; x++) {
            BYTE n = CellIndex(x - 40, y - 16, 40, 50);
            // Transparent and shadow pixels are passed over, because the formulas hold for body
            // colours.
            if (n < 2) continue;
            nCovered++;
            for (int c = 0; c < 3; c++) {
                // For s = 100 and d = 50, brightest expects 100 * 205 / 255 + 50 = 130 and blend
                // expects 100 * 100 / 255 + 50 = 89. Integer division drops fractions here, and
                // the tolerance of 2 takes up that rounding.
                int s = ChannelOf(cPlain.At(x, y), c), d = ChannelOf(cBack.At(x, y), c);
                EXPECT_NEAR(ChannelOf(cBrightest.At(x, y), c), std::min(255, s * (255 - d) / 255 + d), 2)
                    << x << "," << y;
                EXPECT_NEAR(ChannelOf(cBlend.At(x, y), c), std::min(255, s * s / 255 + d), 2) << x << "," << y;
            }
        }
    }
    // Guards against a loop that skipped nearly everything, for instance if the frame's indices
    // changed.
    EXPECT_GT(nCovered, 500);
}

TEST_F(Image3dTest, MosaicsBitmapsAndTilesMatchTheSoftwareRoad) {
    // Bitmaps of 8 and 24 bits, 24 with the see-through green and the shadow.
    std::vector<DWORD> aPalette = Colors();
    std::vector<uint8_t> a8, a24;
    // The widths 61 and 53 are odd on purpose for the file format: BMP rows are padded to four
    // bytes, so 61 bytes become 64, and 53 * 3 = 159 become 160.
    for (int y = 0; y < 40; y++) {
        for (int x = 0; x < 61; x++) a8.push_back(static_cast<uint8_t>(2 + (x + y) % 30));
    }
    for (int y = 0; y < 30; y++) {
        for (int x = 0; x < 53; x++) {
            // Columns 21 to 29 are green down the whole height, since that test comes before the
            // black of rows 25 to 29. The pixel at (0, 0) is pure green too, as Rgb(0, 255, 0).
            DWORD rgb = (x > 20 && x < 30) ? 0x00FF00 : (y > 24 ? 0 : Rgb(x * 4, 255 - y * 8, (x * y) & 0xFF));
            // A 24-bit BMP stores blue, green, red. Blue is the third byte of an Rgb value, so it
            // is taken out first.
            a24.push_back(static_cast<uint8_t>(rgb >> 16));
            a24.push_back(static_cast<uint8_t>(rgb >> 8));
            a24.push_back(static_cast<uint8_t>(rgb));
        }
    }
    AddResource("PIC8.BMP", BitmapFile(8, 61, 40, aPalette, a8));
    AddResource("PIC24.BMP", BitmapFile(24, 53, 30, {}, a24));
    std::vector<STileSource> aTiles(2);
    for (int t = 0; t < 2; t++) {
        aTiles[t].aPalette = PaletteOf(Colors());
        for (int i = 0; i < 4096; i++) {
            // The first row and column get an entry of their own, 2 or 3 by tile, so a tile drawn
            // one pixel off shows at its border. The rest uses entries 3 to 30, so no pixel here
            // is transparent or shadow.
            int x = i % 64, y = i / 64;
            aTiles[t].aPixels[i] = static_cast<uint8_t>(x == 0 || y == 0 ? 2 + t : 3 + (x / 8 + y / 8 + t) % 28);
        }
    }
    AddResource("TILES.TIS", CMosaicWriter::WriteTileSet(aTiles));

    CompareRoads(
        [this](CVidVnt* pMode) {
            pMode->FillRect(CVIDVNT_SURFACE_BACK, Rgb(30, 50, 90), 0, nullptr);
            const RECT rAll = Screen();
            CVidMosaic cBack("BACK", FALSE);
            cBack.Render(CVIDVNT_SURFACE_BACK, 5, 5, RECT{0, 0, 150, 100}, rAll, CVIDIMG_TRANSPARENT, FALSE);
            // The piece would cover columns 150 to 219 and rows 5 to 84. The clip takes away its
            // first 10 columns and everything from row 70 down.
            cBack.Render(CVIDVNT_SURFACE_BACK, 150, 5, RECT{70, 10, 140, 90}, RECT{160, 0, 320, 70}, 0, FALSE);
            CVidBitmap c8("PIC8", FALSE);
            c8.Render(CVIDVNT_SURFACE_BACK, 10, 110, rAll, 0, FALSE);
            // The bitmap would cover columns 50 to 110 and rows 130 to 169; the clip leaves
            // columns 60 to 99 and rows 130 to 159, cutting three sides at once.
            c8.Render(CVIDVNT_SURFACE_BACK, 50, 130, RECT{60, 120, 100, 160}, 0, FALSE);
            CVidBitmap c24("PIC24", FALSE, CVIDBITMAP_24BIT);
            c24.Render(CVIDVNT_SURFACE_BACK, 120, 110, rAll, 0, FALSE);
            c24.Render(CVIDVNT_SURFACE_BACK, 190, 110, rAll, CVIDIMG_TRANSPARENT | CVIDCELL_SHADOW, FALSE);
            // 280 + 53 and 215 + 30 pass the edges of a 320 by 240 screen by 13 columns and 5
            // rows.
            c24.Render(CVIDVNT_SURFACE_BACK, 280, 215, rAll, CVIDIMG_TRANSPARENT, FALSE);

            CResTile aRes[2];
            // Tiles are named by number within their set. The mask clears the low 20 bits of the
            // set's ID, and the loop puts the tile's number there.
            DWORD nFolder = m_pApp->cDimm.GetResID(CResRef("TILES"), CRES_TYPE_TIS) & 0xFFF00000u;
            for (int i = 0; i < 2; i++) {
                aRes[i].SetResRef("TILES");
                aRes[i].SetID(nFolder | static_cast<DWORD>(i));
            }
            // (Stencilled tiles differ by design: the software road leaves every
            // other pixel out, OpenGL makes them all translucent.)
            CVidTile cTile;
            IDirectDrawSurface* pBack = pMode->GetSurface(CVIDVNT_SURFACE_BACK);
            // Three draws share two resources: tiles 0, 1 and 0 again, the last one with the
            // dither flag. Each draw has its own texture or tile surface, so the later upload of
            // tile 0 does not replace the earlier one.
            for (int i = 0; i < 3; i++) {
                cTile.SetRes(&aRes[i % 2]);
                const int x = 20 + i * 70, y = 160;
                const DWORD dwFlags = i == 2 ? CVIDTILE_DITHER : 0;
                if (OnGL()) {
                    const DWORD nTexture = VIDGL_TEXTURE_FIRST_TILE + static_cast<DWORD>(i);
                    EXPECT_TRUE(cTile.Upload3d(nTexture, dwFlags | CVIDIMG_TRANSPARENT, 255));
                    cTile.Render3d(nTexture, rAll, x, y, CVIDIMG_TRANSPARENT);
                } else {
                    IDirectDrawSurface* pTile = pMode->GetTileSurface(i);
                    ASSERT_NE(pTile, nullptr);
                    // Both ends of the key range are the same, so one colour is keyed. DirectDraw
                    // takes a source key from the source surface, so it must be set on the tile
                    // before the keyed BltFast.
                    DDCOLORKEY key = {pMode->m_dwColorKey, pMode->m_dwColorKey};
                    pTile->SetColorKey(DDCKEY_SRCBLT, &key);
                    const RECT rTile = {0, 0, 64, 64};
                    cTile.Render(pTile, 0, 0, rTile, dwFlags);
                    RECT rSource = rTile;
                    m_pApp->cVideo.cSoftBlt.BltFast(pBack, static_cast<DWORD>(x), static_cast<DWORD>(y), pTile,
                                                    &rSource, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT);
                }
            }
        },
        1);
}

TEST_F(Image3dTest, FxCompositionsMatchTheSoftwareRoad) {
    // The part handed to the unlock (an object drawn in fog) differs by
    // design: the software road keys out every other pixel, OpenGL halves the
    // alpha of them all. Both must still show the image there, not wipe it.
    // Its screen rectangles, the corner column and row included, with and
    // without the mirror.
    const RECT aKeyed[2] = {{30, 70, 71, 111}, {170, 70, 211, 111}};
    // The mode is a parameter because the scene is drawn first with the OpenGL mode and later with
    // the one returned by the switch to software.
    auto fnScene = [&](CVidVnt* pMode) {
        Background(pMode);
        CVidCell cCell("CREATURE", FALSE);
        const RECT rFx = {0, 0, 80, 70};
        for (DWORD dwMirror : {0u, static_cast<DWORD>(CVIDCELL_MIRROR_X)}) {
            const int x = dwMirror ? 200 : 60;
            // The steps depend on each other: the surface is prepared, locked, drawn on, unlocked
            // with the part to be keyed, and only then copied to the back buffer. The mirror flag
            // goes to all four surface calls.
            ASSERT_TRUE(pMode->PrepareFxSurface(rFx, CVIDCELL_FXPREP_CLEARFILL | dwMirror, POINT{x, 120},
                                                POINT{40, 60}, Screen()));
            ASSERT_TRUE(pMode->LockFxSurface(rFx, dwMirror));
            cCell.SetFrame(0);
            cCell.ConvertPalette(0);
            pMode->RenderCellOnFx(&cCell, 40, 60, RECT{0, 0, 80, 70}, FALSE, 0);
            cCell.SetFrame(1);
            cCell.ConvertPalette(0);
            // The second frame starts at column 50 of the surface and overlaps the first, which
            // ends at column 59. It is 36 wide, so the clip cuts it at column 80.
            pMode->RenderCellOnFx(&cCell, 60, 40, RECT{0, 0, 80, 70}, FALSE, 0);
            RECT rClear = {10, 10, 50, 50};
            ASSERT_TRUE(pMode->UnlockFxSurface(dwMirror, &rClear, 0));
            ASSERT_TRUE(pMode->BltFxToBack(rFx, x, 120, 40, 60, Screen(), dwMirror));
        }
    };
    auto fnBackground = [&](CVidVnt* pMode) { Background(pMode); };
    CVidVnt* pMode = StartGL();
    ASSERT_NE(pMode, nullptr);
    fnBackground(pMode);
    const CFrame cBackGL = ReadGL(Screen());
    fnScene(pMode);
    CFrame cGL = ReadGL(Screen());
    pMode = SwitchToSoftware32();
    ASSERT_NE(pMode, nullptr);
    fnBackground(pMode);
    // Each road gets a background of its own, so that the counts below measure what the scene drew
    // and not differences between the roads.
    const CFrame cBackSoftware = ReadSoftware(pMode, Screen());
    fnScene(pMode);
    CFrame cSoftware = ReadSoftware(pMode, Screen());

    // The image shows in the keyed parts on both roads, and differs from the
    // background at fewer of their pixels on the software road (every other
    // one is keyed).
    auto drawnIn = [](const CFrame& f, const CFrame& back, const RECT& r) {
        int n = 0;
        for (LONG y = r.top; y < r.bottom; y++)
            for (LONG x = r.left; x < r.right; x++) n += f.At(x, y) != back.At(x, y) ? 1 : 0;
        return n;
    };
    for (const RECT& r : aKeyed) {
        const int nGL = drawnIn(cGL, cBackGL, r), nSoftware = drawnIn(cSoftware, cBackSoftware, r);
        EXPECT_GT(nSoftware, 0) << "the keyed part was wiped";
        EXPECT_GT(nGL, nSoftware) << "the software road keyed out no pixel";
        for (LONG y = r.top; y < r.bottom; y++) {
            for (LONG x = r.left; x < r.right; x++) {
                // Pixels lie row after row: with a width of 320, (30, 70) is element 70 * 320 + 30
                // = 22430. One index serves both frames, so they must have the same size. Blanking
                // the keyed parts in both leaves the rest to be compared.
                const size_t i = static_cast<size_t>(y) * cGL.m_nWidth + static_cast<size_t>(x);
                cGL.m_aPixels[i] = cSoftware.m_aPixels[i] = 0;
            }
        }
    }
    EXPECT_EQ(CompareFrames(cGL, cSoftware, 0), "");
    int nDrawn = 0;
    CompareFrames(cGL, cBackGL, 0, 0, &nDrawn);
    EXPECT_GT(nDrawn, 2000);
}

TEST_F(Image3dTest, AFrameWiderThanTheTextureIsDrawnInBlocks) {
    // The size is set before the roads are started, so both run with it. The frame, 600 by 300 at
    // (20, 90), then ends at column 619 and row 389 and is wholly on the screen.
    g_nScreenWidth = 640;
    g_nScreenHeight = 480;
    AddLargeCell("WIDE", 600, 300);
    CompareRoads(
        [](CVidVnt* pMode) {
            pMode->FillRect(CVIDVNT_SURFACE_BACK, Rgb(30, 50, 90), 0, nullptr);
            CVidCell cCell("WIDE", FALSE);
            RECT rLock = {0, 0, 640, 480};
            ASSERT_TRUE(pMode->LockBackSurface(rLock));
            EXPECT_TRUE(pMode->RenderCellEffectsOnBack(&cCell, 20, 90, 0, 0));
            pMode->UnlockBackSurface();
        },
        0);
    // The block right of 512 pixels shows (20 + 512 = 532 on).
    EXPECT_NE(m_cGL.At(560, 120), 0x1E325Au);
}

TEST_F(Image3dTest, AFrameLargerThanTheFxTextureIsRefusedAndTheDrawingGoesOn) {
    AddLargeCell("TOOWIDE", 513, 20);
    AddLargeCell("FITS", 512, 20);
    CVidVnt* pMode = StartGL();
    ASSERT_NE(pMode, nullptr);
    CVidCell cTooWide("TOOWIDE", FALSE);
    CVidCell cFits("FITS", FALSE);
    const RECT rAll = Screen();
    EXPECT_FALSE(cTooWide.RenderOnSurface(CVIDVNT_SURFACE_BACK, 0, 0, rAll, nullptr, 0, 0, 0));
    // The refusal is repeated to show that the first one left nothing behind. The demand count
    // below confirms that a refused draw gives back the cell's data just as a finished one does.
    EXPECT_FALSE(cTooWide.RenderOnSurface(CVIDVNT_SURFACE_BACK, 0, 0, rAll, nullptr, 0, 0, 0));
    EXPECT_EQ(cTooWide.GetResCell()->GetDemands(), 0);
    EXPECT_TRUE(cFits.RenderOnSurface(CVIDVNT_SURFACE_BACK, 0, 0, rAll, nullptr, 0, 0, 0));
    EXPECT_EQ(cFits.GetResCell()->GetDemands(), 0);
}

TEST_F(Image3dTest, ABitmapLargerThanTheTextureIsDrawnInBlocksFromItsBottom) {
    g_nScreenWidth = 640;
    g_nScreenHeight = 480;
    std::vector<uint8_t> a;
    for (int y = 0; y < 700; y++) {
        for (int x = 0; x < 1000; x++) {
            // One step to the right changes this byte by 7 and one step down by 1, wrapping at
            // 256, so a block put one pixel off shows up. The two slower bytes tell apart places
            // where it repeats.
            a.push_back(static_cast<uint8_t>(x * 7 + y));
            a.push_back(static_cast<uint8_t>(y / 3));
            a.push_back(static_cast<uint8_t>(x / 4));
        }
    }
    AddResource("HUGE.BMP", BitmapFile(24, 1000, 700, {}, a));
    CompareRoads(
        [](CVidVnt*) {
            CVidBitmap cHuge("HUGE", FALSE, CVIDBITMAP_24BIT);
            // Blocks meet at x = 212 and at y = 88 (the top 188 rows are the
            // second row of blocks).
            EXPECT_TRUE(cHuge.Render(CVIDVNT_SURFACE_BACK, -300, -100, Screen(), 0, FALSE));
        },
        0);
}

TEST_F(Image3dTest, TilesHaveTexturesOfTheirOwnNamedTwoOrEightAndAbove) {
    std::vector<STileSource> aTiles(2);
    for (int t = 0; t < 2; t++) {
        aTiles[t].aPalette = PaletteOf({0x00FF00, 0, Rgb(200, 100, 40), Rgb(20, 40, 250)});
        aTiles[t].aPixels.assign(4096, static_cast<uint8_t>(t == 0 ? 2 : 0));
    }
    // The stencil's left half is 0.
    for (int i = 0; i < 4096; i++) aTiles[1].aPixels[i] = static_cast<uint8_t>(i % 64 < 32 ? 0 : 3);
    AddResource("TILES.TIS", CMosaicWriter::WriteTileSet(aTiles));
    CVidVnt* pMode = StartGL();
    ASSERT_NE(pMode, nullptr);
    CResTile aRes[2];
    DWORD nFolder = m_pApp->cDimm.GetResID(CResRef("TILES"), CRES_TYPE_TIS) & 0xFFF00000u;
    for (int i = 0; i < 2; i++) {
        aRes[i].SetResRef("TILES");
        aRes[i].SetID(nFolder | static_cast<DWORD>(i));
    }
    CVidTile cTile(&aRes[0]);
    for (DWORD n : {0u, 1u, 5u, 7u}) EXPECT_FALSE(cTile.Upload3d(n, 0, 255)) << n;
    EXPECT_TRUE(cTile.Upload3d(VIDGL_TEXTURE_FX, 0, 255));
    EXPECT_TRUE(cTile.Upload3d(VIDGL_TEXTURE_FIRST_TILE, 0, 255));
    // Under a stencil of 0 the tile shows through at most at the alpha given.
    pMode->FillRect(CVIDVNT_SURFACE_BACK, Rgb(0, 0, 0), 0, nullptr);
    EXPECT_TRUE(cTile.UploadStencil3d(VIDGL_TEXTURE_FIRST_TILE + 1, &aRes[1], 0, 128));
    cTile.Render3d(VIDGL_TEXTURE_FIRST_TILE + 1, Screen(), 10, 10, CVIDIMG_TRANSLUCENT);
    CFrame f = ReadGL(Screen());
    // The tile is drawn at (10, 10), so this is its column 10, under the stencil's 0: red 200 *
    // 128 / 255 = 100. Column 60 of the screen is tile column 50, where the stencil is 3 and the
    // full 200 remains. Channel 2 is red in frames read back.
    EXPECT_NEAR(ChannelOf(f.At(20, 20), 2), 100, 2) << RgbText(f.At(20, 20));
    EXPECT_NEAR(ChannelOf(f.At(60, 20), 2), 200, 2) << RgbText(f.At(60, 20));
    // A tile without data is refused, not drawn.
    CResTile cMissing;
    CVidTile cNoData(&cMissing);
    EXPECT_FALSE(cNoData.Upload3d(VIDGL_TEXTURE_FIRST_TILE + 2, 0, 255));
}

TEST_F(Image3dTest, TheFrameBoundsOfThePointerReachSixteenPixelsPastItsHotSpot) {
    SCellSource c;
    c.aPalette = PaletteOf(Colors());
    c.aFrames.push_back(FrameOf(10, 10, 0, 0, std::vector<uint8_t>(100, 2)));
    c.aSequences = {{0}};
    AddCell("ARROW", c);
    CVidCell cArrow("ARROW", FALSE);
    RECT r;
    const RECT rAll = {0, 0, 320, 240};
    // The last argument selects the pointer's bounds: 16 pixels from the hot spot, 100 + 16 = 116,
    // although the frame is 10 wide. With FALSE the frame's own size counts, giving 110.
    cArrow.GetFrameBounds(100, 50, rAll, &r, TRUE);
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.top, 50);
    EXPECT_EQ(r.right, 116);
    EXPECT_EQ(r.bottom, 66);
    cArrow.GetFrameBounds(100, 50, rAll, &r, FALSE);
    EXPECT_EQ(r.right, 110);
    // 310 + 16 = 326 and 235 + 16 = 251 pass the given rectangle, so the bounds are cut to 320 and
    // 240.
    cArrow.GetFrameBounds(310, 235, rAll, &r, TRUE);
    EXPECT_EQ(r.right, 320);
    EXPECT_EQ(r.bottom, 240);
    // A cell without a resource has no frame to measure and must give an empty rectangle, not the
    // one left in r by the calls above.
    CVidCell cNone;
    cNone.GetFrameBounds(10, 10, rAll, &r, TRUE);
    EXPECT_TRUE(IsRectEmpty(&r));
}

}  // namespace
