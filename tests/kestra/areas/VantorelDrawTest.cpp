// The area view drawn into the game's video mode at each depth and read back:
// each cell shows its tile at the screen point the view position gives it,
// cells outside the area and cells without a tile are black, a closed door's
// cell shows its secondary tile, and the fog darkens what no one sees.
#include "AreaDrawTestSupport.h"
#include "WinTime.h"
#include "areas/TileSet.h"
#include "areas/VRamTileCache.h"
#include "video/image/TkVidCell.h"

namespace {

class VantorelDrawTest : public AreaDrawTest {};

TEST_P(VantorelDrawTest, CellsLandWhereTheViewPositionPutsThem) {
    CVidMode* pMode = StartVideo();
    ASSERT_NE(pMode, nullptr);
    CGameArea* pArea = LoadColorArea(10, 8);
    ASSERT_NE(pArea, nullptr);
    CVantorel& v = pArea->m_cVantorel;
    ASSERT_GT(Game()->m_cTileCache.GetCount(), 0);
    ASSERT_TRUE(v.InitViewport(VIEW));
    auto tileAt = [](LONG c, LONG r) { return TILE_COLORS[(r * 10 + c) % 4]; };

    struct SCase {
        LONG x, y;
    };
    for (const SCase& k : {SCase{0, 0}, SCase{10, 20}, SCase{64, 64}, SCase{127, 127}, SCase{100, 3}}) {
        v.SetViewPosition(k.x, k.y, TRUE);
        pMode->FillSurface(CVIDVNT_SURFACE_BACK, 0xFFFFFF);
        ASSERT_EQ(v.Render(pMode, CVIDVNT_SURFACE_BACK, 0, &m_cNoFog), 1);
        LONG vx, vy;
        v.GetViewPosition(vx, vy);
        for (LONG sy = VIEW.top; sy < VIEW.bottom; sy += 29) {
            for (LONG sx = VIEW.left; sx < VIEW.right; sx += 31) {
                const POINT pt = v.ScreenToWorld({sx, sy});
                ASSERT_EQ(pt.x, sx - VIEW.left + vx);
                const LONG c = pt.x / 64, r = pt.y / 64;
                DWORD nWant = WantTile(pMode, tileAt(c, r));
                if (c == 2 && r == 2) nWant = Want(pMode, 3 | (1 << 8) | (3 << 16));
                if (c == 3 && r == 3) nWant = WantTile(pMode, TILE_COLORS[5]);
                ASSERT_EQ(Pixel(pMode, sx, sy), nWant) << "view " << k.x << "," << k.y << " at " << sx << "," << sy;
            }
        }
        // Nothing outside the view rectangle is drawn.
        EXPECT_EQ(Pixel(pMode, VIEW.left - 1, VIEW.top + 10), Want(pMode, 0xFFFFFF));
        EXPECT_EQ(Pixel(pMode, VIEW.right, VIEW.top + 10), Want(pMode, 0xFFFFFF));
        EXPECT_EQ(Pixel(pMode, VIEW.left + 10, VIEW.bottom), Want(pMode, 0xFFFFFF));
    }
    // The view is clamped to the area: 640 - 512 and 512 - 384 at most.
    v.SetViewPosition(5000, 5000, TRUE);
    LONG vx, vy;
    v.GetViewPosition(vx, vy);
    EXPECT_EQ(vx, 128);
    EXPECT_EQ(vy, 128);
}

TEST_P(VantorelDrawTest, CellsBeyondASmallAreaAreBlack) {
    CVidMode* pMode = nullptr;
    CGameArea* pArea = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartOnColorArea(pMode, pArea, 6, 4));
    CVantorel& v = pArea->m_cVantorel;
    ASSERT_EQ(v.Render(pMode, CVIDVNT_SURFACE_BACK, 0, &m_cNoFog), 1);
    const DWORD nBlack = Want(pMode, 3 | (1 << 8) | (3 << 16));
    EXPECT_EQ(Pixel(pMode, VIEW.left + 6 * 64 + 3, VIEW.top + 3), nBlack);
    EXPECT_EQ(Pixel(pMode, VIEW.left + 3, VIEW.top + 4 * 64 + 3), nBlack);
    EXPECT_EQ(Pixel(pMode, VIEW.left + 6 * 64 - 1, VIEW.top + 4 * 64 - 1),
              WantTile(pMode, TILE_COLORS[(3 * 10 + 5) % 4]));
}

TEST_P(VantorelDrawTest, UnexploredGroundIsDarkAndTheCacheKeepsPictures) {
    CVidMode* pMode = nullptr;
    CGameArea* pArea = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartOnColorArea(pMode, pArea));
    CVantorel& v = pArea->m_cVantorel;
    // Nothing explored: every quarter of every tile is black.
    ASSERT_EQ(v.Render(pMode, CVIDVNT_SURFACE_BACK, 0, &pArea->m_cVisibility), 1);
    EXPECT_EQ(Pixel(pMode, VIEW.left + 20, VIEW.top + 20), Want(pMode, 0));
    // Explored but seen by no one: darker than the tile, not black.
    pArea->m_cVisibility.SetAreaExplored();
    ASSERT_EQ(v.Render(pMode, CVIDVNT_SURFACE_BACK, 0, &pArea->m_cVisibility), 1);
    const DWORD nShaded = Pixel(pMode, VIEW.left + 20, VIEW.top + 20);
    EXPECT_NE(nShaded, Want(pMode, 0));
    EXPECT_NE(nShaded, WantTile(pMode, TILE_COLORS[0]));
    // The visible cells hold cache slots; a tile shown by several cells holds
    // one.
    const CVRamTileCache& cCache = Game()->m_cTileCache;
    EXPECT_GT(cCache.GetUsedCount(), 0);
    EXPECT_LE(cCache.GetUsedCount(), 6);
    // Detaching gives every slot back.
    pArea->m_cVantorel.DetachWED();
    EXPECT_EQ(cCache.GetUsedCount(), 0);
}

TEST_P(VantorelDrawTest, AnAreaWithItsOwnNightTilesDrawsAndAsksForThemAtNight) {
    CVidMode* pMode = nullptr;
    CGameArea* pArea = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartOnColorArea(pMode, pArea, 10, 8, CVantorel::AREA_TYPE_DAYNIGHT | CVantorel::AREA_TYPE_EXTENDED_NIGHT));
    CVantorel& v = pArea->m_cVantorel;
    ASSERT_EQ(v.Render(pMode, CVIDVNT_SURFACE_BACK, 0, &m_cNoFog), 1);
    EXPECT_EQ(Pixel(pMode, VIEW.left + 3, VIEW.top + 3), WantTile(pMode, TILE_COLORS[0]));
    v.SetNight();
    ASSERT_EQ(v.Render(pMode, CVIDVNT_SURFACE_BACK, 0, &m_cNoFog), 1);
    EXPECT_EQ(v.m_nTileSetLoaded, CVantorel::TILESET_NIGHT);
    // The night layout's own tiles in the night light.
    const DWORD rgbLight = v.GetGlobalTint();
    DWORD rgbWant = 0;
    for (int c = 0; c < 3; c++) {
        rgbWant |= ((((NIGHT_COLOR >> (8 * c)) & 0xFF) * ((rgbLight >> (8 * c)) & 0xFF)) >> 8) << (8 * c);
    }
    EXPECT_EQ(Pixel(pMode, VIEW.left + 3, VIEW.top + 3), pMode->RGBToPixel(rgbWant));
    // The tiles around the view are asked for in the background at night too.
    CTileSet* pSet = v.GetTileSet(0);
    ASSERT_NE(pSet, nullptr);
    EXPECT_GT(pSet->GetTile(0)->GetRequests(), 0);
    // And back by day.
    v.SetDay();
    ASSERT_EQ(v.Render(pMode, CVIDVNT_SURFACE_BACK, 0, &m_cNoFog), 1);
    EXPECT_EQ(Pixel(pMode, VIEW.left + 3, VIEW.top + 3), WantTile(pMode, TILE_COLORS[0]));
}

TEST_P(VantorelDrawTest, TheTilesAskedForWhileTheViewScrollsAreWithdrawnAsTheyWereAsked) {
    // The view as the area's loading set it up, with its first requests.
    CVidMode* pMode = StartVideo();
    ASSERT_NE(pMode, nullptr);
    CGameArea* pArea = LoadColorArea(30, 20);
    ASSERT_NE(pArea, nullptr);
    CVantorel& v = pArea->m_cVantorel;
    auto Requests = [&v]() {
        int n = 0;
        for (int s = 0; s < CVantorel::NUM_TILE_SETS; s++) {
            CTileSet* pSet = v.GetTileSet(s);
            for (LONG t = 0; pSet != nullptr && t < pSet->GetTileCount(); t++) n += pSet->GetTile(t)->GetRequests();
        }
        return n;
    };
    ASSERT_EQ(v.Render(pMode, CVIDVNT_SURFACE_BACK, 0, &m_cNoFog), 1);
    EXPECT_GT(Requests(), 0);
    // Each direction moves the view and asks for its edge; a stop asks for
    // the ring around the view again.
    for (int nDirection : {3, 4, 5, 2, 1, 8, 7, 6, 0, 3, 0}) {
        v.m_nScrollRamp = 0;
        v.m_nLastScrollTick = GetTickCount() - 100;
        const POINT ptBefore = v.m_ptViewPos;
        ASSERT_EQ(v.Render(pMode, CVIDVNT_SURFACE_BACK, nDirection, &m_cNoFog), 1) << nDirection;
        if (nDirection != 0) {
            ASSERT_TRUE(v.m_ptViewPos.x != ptBefore.x || v.m_ptViewPos.y != ptBefore.y) << nDirection;
        }
        EXPECT_EQ(v.m_nPrefetchDirection, nDirection);
        EXPECT_GT(Requests(), 0) << nDirection;
    }
    v.CancelPrefetch(v.m_nPrefetchFlags);
    EXPECT_EQ(Requests(), 0) << "every request withdrawn";
}

TEST_P(VantorelDrawTest, AWallHidesTheObjectPixelsItCoversOnlyWhenTheObjectStandsNorthOfIt) {
    CVidMode* pMode = StartVideo();
    ASSERT_NE(pMode, nullptr);
    // A red block of 20 by 40 pixels, its reference 10 across and 30 down.
    SCellSource cSource;
    cSource.aPalette[8 + 2] = 0xFF;
    SCellFrameSource cFrame;
    cFrame.nWidth = 20;
    cFrame.nHeight = 40;
    cFrame.aPixels.assign(20 * 40, 2);
    cSource.aFrames.push_back(cFrame);
    cSource.aSequences = {{0}};
    AddResource("BLOCK.BAM", CCellWriter::WriteCell(cSource));
    CGameArea* pArea = LoadColorArea(10, 8);
    ASSERT_NE(pArea, nullptr);
    CVantorel& v = pArea->m_cVantorel;
    ASSERT_TRUE(v.InitViewport(VIEW));
    CVidCell cCell;
    cCell.SetResRef(CResRef("BLOCK"), FALSE, TRUE);
    const RECT rFx = {0, 0, 20, 40};
    const POINT ptCenter = {10, 30};
    // In the view's white light, as the tiles are.
    const DWORD nRed = WantTile(pMode, 0x0000FF);
    // Standing at y 239 (north of the base line) the rows from 240 on are the
    // wall's; at y 245 (south of it) the whole block shows.
    for (LONG y : {239L, 245L}) {
        ASSERT_EQ(v.Render(pMode, CVIDVNT_SURFACE_BACK, 0, &m_cNoFog), 1);
        const POINT pt = {100, y};
        const RECT rObject = {pt.x - ptCenter.x, pt.y - ptCenter.y, pt.x - ptCenter.x + 20, pt.y - ptCenter.y + 40};
        ASSERT_TRUE(v.PrepareFxSurface(rFx, CVantorel::FX_COPY_BACKGROUND, CVIDVNT_SURFACE_BACK, pt, ptCenter));
        ASSERT_TRUE(v.LockFxSurface(rFx, 0));
        // Colours are converted into the one shared table right before a cell
        // is drawn: the tiles drawn before used it too.
        cCell.ConvertPalette(0);
        ASSERT_TRUE(v.RenderCellOnFx(&cCell, 0, 0, CVantorel::FX_NO_TINT, 0));
        EXPECT_EQ(v.RenderClippingPolysOnFx(pt.x, pt.y, 0, ptCenter, rObject, FALSE, 0), y < 240);
        ASSERT_TRUE(v.UnlockFxSurface(0, nullptr, 0));
        ASSERT_TRUE(v.BltFxToBack(CVIDVNT_SURFACE_BACK, rFx, pt.x, pt.y, ptCenter.x, ptCenter.y, 0));
        for (LONG ay = rObject.top; ay < rObject.bottom; ay += 3) {
            const POINT s = v.WorldToScreen({rObject.left + 5, ay});
            const BOOL bHidden = y < 240 && ay >= 240;
            const DWORD nTile = WantTile(pMode, TILE_COLORS[(ay / 64 * 10 + 1) % 4]);
            EXPECT_EQ(Pixel(pMode, s.x, s.y), bHidden ? nTile : nRed) << "standing at " << y << ", row " << ay;
        }
    }
}

TEST_P(VantorelDrawTest, AGlowLightsTheGroundUnderAnObjectInsideItsEllipseOnly) {
    CVidMode* pMode = nullptr;
    CGameArea* pArea = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartOnColorArea(pMode, pArea));
    CVantorel& v = pArea->m_cVantorel;
    v.SetViewPosition(0, 0, TRUE);
    const DWORD GREY = 0x808080;
    const RECT rFx = {0, 0, 40, 40};
    const POINT ptCenter = {20, 20};
    const POINT pt = {200, 150};
    // The glow's half-axes: 15 across, 10 down.
    const SIZE sizeGlow = {15, 10};
    struct SCase {
        DWORD rgbGlow;
        BOOL bLit;
    };
    // A glow of 64 or less over white light has nothing to add; no glow
    // colour at all draws none.
    for (const SCase& k : {SCase{0xC8C8C8, TRUE}, SCase{0x0000FF, TRUE}, SCase{0x303030, FALSE}, SCase{0, FALSE}}) {
        ASSERT_EQ(v.Render(pMode, CVIDVNT_SURFACE_BACK, 0, &m_cNoFog), 1);
        pMode->m_nTintColor = 0xFFFFFF;
        pMode->FillSurface(CVIDVNT_SURFACE_BACK, GREY);
        ASSERT_TRUE(
            v.PrepareFxSurfaceWithGlow(rFx, CVIDVNT_SURFACE_BACK, pt, ptCenter, sizeGlow, k.rgbGlow, 0xFFFFFF, 0));
        ASSERT_TRUE(v.UnlockFxSurface(0, nullptr, 0));
        ASSERT_TRUE(v.BltFxToBack(CVIDVNT_SURFACE_BACK, rFx, pt.x, pt.y, ptCenter.x, ptCenter.y, 0));
        const POINT s = v.WorldToScreen(pt);
        const DWORD nCentre = Pixel(pMode, s.x, s.y);
        if (k.bLit) {
            EXPECT_NE(nCentre, Want(pMode, GREY)) << std::hex << k.rgbGlow;
            // Red alone raises red alone.
            if (k.rgbGlow == 0x0000FF) {
                EXPECT_EQ(nCentre & pMode->m_dwGreenMask, Want(pMode, GREY) & pMode->m_dwGreenMask);
                EXPECT_GT(nCentre & pMode->m_dwRedMask, Want(pMode, GREY) & pMode->m_dwRedMask);
            }
        } else {
            EXPECT_EQ(nCentre, Want(pMode, GREY)) << std::hex << k.rgbGlow;
        }
        // Outside the ellipse the ground is as it was.
        EXPECT_EQ(Pixel(pMode, s.x - 18, s.y - 18), Want(pMode, GREY)) << std::hex << k.rgbGlow;
        EXPECT_EQ(Pixel(pMode, s.x, s.y + 14), Want(pMode, GREY)) << std::hex << k.rgbGlow;
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, VantorelDrawTest, ::testing::ValuesIn(DEPTHS), DepthName);

}  // namespace
