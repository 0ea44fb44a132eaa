// A tile set's tiles drawn on the OpenGL road (through their cache textures
// and through the FX texture) with the fog of war drawn as shaded quads,
// against the same tiles on the 32-bit software road, where the fog is baked
// into the pictures.
#include "GLTestSupport.h"
#include "MosaicWriter.h"
#include "areas/TileSet.h"
#include "areas/VRamTileCache.h"

namespace {

class TileSet3dTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        g_nScreenWidth = 640;
        g_nScreenHeight = 480;
        // Two flat tiles: blue-grey and ochre.
        std::vector<STileSource> aTiles(2);
        const DWORD aColors[2] = {0x806040, 0x2080C0};
        for (size_t k = 0; k < aTiles.size(); k++) {
            aTiles[k].aPalette[4] = static_cast<uint8_t>(aColors[k] >> 16);
            aTiles[k].aPalette[5] = static_cast<uint8_t>(aColors[k] >> 8);
            aTiles[k].aPalette[6] = static_cast<uint8_t>(aColors[k]);
            aTiles[k].aPixels.assign(4096, 1);
        }
        AddResource("TEST.TIS", CMosaicWriter::WriteTileSet(aTiles));
    }

    // The back surface cleared to white and the test's tile set loaded, its
    // first tile held in a cache of the mode's.
    void StartDrawing(CVidVnt* pMode, CTileSet& cSet, CVRamTileCache& cCache) {
        const RECT rAll = Screen();
        pMode->FillRect(CVIDVNT_SURFACE_BACK, 0xFFFFFF, 0, &rAll);
        const CResRef cName("TEST");
        ASSERT_TRUE(cSet.Load(m_pApp->cDimm.GetResID(cName, CRES_TYPE_TIS), cName, 0, CResRef()));
        ASSERT_TRUE(cCache.Init(pMode));
        cSet.m_pTileCache = &cCache;
        ASSERT_EQ(cSet.AcquireTile(0), 1);
    }
    // Each fog stamp over each tile, cached and not, in a row of squares.
    void DrawTiles(CVidVnt* pMode) {
        CTileSet cSet;
        CVRamTileCache cCache;
        ASSERT_NO_FATAL_FAILURE(StartDrawing(pMode, cSet, cCache));
        const RECT rAll = Screen();
        const BYTE aStamps[][4] = {{0, 0, 0, 0}, {0x0F, 0x0F, 0x0F, 0x0F}, {0xF0, 0xF0, 0xF0, 0xF0}};
        int i = 0;
        for (const BYTE* pStamp : aStamps) {
            for (LONG nTile = 0; nTile < 2; nTile++, i++) {
                ASSERT_TRUE(cSet.RenderTile(pMode, CVIDVNT_SURFACE_BACK, nTile, -1, rAll, 10 + i * 70, 20, pStamp, 0, 0,
                                            CTileSet::VARIANT_PLAIN));
            }
        }
        cSet.ReleaseTile(0);
    }
};

TEST_F(TileSet3dTest, TilesAndTheirFogMatchTheSoftwareRoad) {
    CompareRoads([this](CVidVnt* pMode) { DrawTiles(pMode); }, 4);
    // The tiles are there: a clear one in its colour, a fully fogged one
    // black, a half-fogged one darker.
    auto sum = [](DWORD rgb) { return ChannelOf(rgb, 0) + ChannelOf(rgb, 1) + ChannelOf(rgb, 2); };
    const DWORD nClear = m_cGL.At(10 + 32, 20 + 32);
    EXPECT_GT(sum(nClear), 0xC0);
    EXPECT_LT(sum(nClear), 3 * 0xFF);
    EXPECT_EQ(m_cGL.At(10 + 2 * 70 + 32, 20 + 32), 0u);
    const DWORD nHalf = m_cGL.At(10 + 4 * 70 + 32, 20 + 32);
    EXPECT_LT(sum(nHalf), sum(nClear));
    EXPECT_GT(sum(nHalf), 0);
}

// A view whose width is no multiple of a tile (672 pixels at 800 by 600)
// ends inside its last column: the tiles, their fog and the black tiles
// beyond the area stop at the view's edges on both roads, and the panel
// beside the view keeps its pixels.
TEST_F(TileSet3dTest, TilesStopAtTheEdgesOfTheirView) {
    const RECT rView = {40, 30, 40 + 3 * 64, 30 + 64 + 24};
    auto draw = [this, rView](CVidVnt* pMode) {
        CTileSet cSet;
        CVRamTileCache cCache;
        ASSERT_NO_FATAL_FAILURE(StartDrawing(pMode, cSet, cCache));
        const BYTE aClear[4] = {0, 0, 0, 0};
        const BYTE aHalf[4] = {0xF0, 0xF0, 0xF0, 0xF0};
        // Columns from half a tile left of the view past its right edge, rows
        // past its bottom; tile 0 is cached, tile 1 goes through the FX
        // texture; the last column's lower tile is beyond the area.
        for (LONG r = 0; r < 2; r++) {
            for (LONG c = 0; c < 4; c++) {
                const LONG x = rView.left - 32 + c * 64;
                const LONG y = rView.top + r * 64;
                if (c == 3 && r == 1) {
                    CTileSet::RenderBlackTile(pMode, CVIDVNT_SURFACE_BACK, rView, x, y);
                    continue;
                }
                ASSERT_TRUE(cSet.RenderTile(pMode, CVIDVNT_SURFACE_BACK, c == 3 ? 0 : (c + r) % 2, -1, rView, x, y,
                                            r == 0 ? aClear : aHalf, 0, 0, CTileSet::VARIANT_PLAIN));
            }
        }
        cSet.ReleaseTile(0);
    };
    CompareRoads(draw, 4);
    const DWORD nWhite = 0xFFFFFF;
    for (const POINT pt : {POINT{rView.right + 5, rView.top + 10}, POINT{rView.right, rView.top + 70},
                           POINT{rView.left - 1, rView.top + 10}, POINT{rView.left + 10, rView.bottom + 3},
                           POINT{rView.right + 20, rView.bottom + 20}}) {
        EXPECT_EQ(m_cGL.At(pt.x, pt.y), nWhite) << pt.x << "," << pt.y;
    }
    // Inside the view every pixel is drawn.
    EXPECT_NE(m_cGL.At(rView.right - 1, rView.top + 10), nWhite);
    EXPECT_NE(m_cGL.At(rView.left, rView.bottom - 1), nWhite);
}

}  // namespace
