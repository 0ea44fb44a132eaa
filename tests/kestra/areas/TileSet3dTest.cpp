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

    // Each fog stamp over each tile, cached and not, in a row of squares.
    void DrawTiles(CVidVnt* pMode) {
        const RECT rAll = Screen();
        pMode->FillRect(CVIDVNT_SURFACE_BACK, 0xFFFFFF, 0, &rAll);
        CTileSet cSet;
        const CResRef cName("TEST");
        ASSERT_TRUE(cSet.Load(m_pApp->cDimm.GetResID(cName, CRES_TYPE_TIS), cName, 0, CResRef()));
        CVRamTileCache cCache;
        ASSERT_TRUE(cCache.Init(pMode));
        cSet.m_pTileCache = &cCache;
        ASSERT_EQ(cSet.AcquireTile(0), 1);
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

}  // namespace
