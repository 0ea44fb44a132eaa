// An effect's ground glow on the OpenGL road: the game's glow cell, tinted by
// what the glow adds to the light, drawn through the FX chain under the
// object.
#include <fstream>

#include "JsonLibrary.h"

#include "CellWriter.h"
#include "GLTestSupport.h"
#include "areas/Vantorel.h"

namespace {

class VantorelGlow3dTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        g_nScreenWidth = 640;
        g_nScreenHeight = 480;
        std::ifstream cFile(QV_SOURCE_DIR "/data/art/GRNDGLOW.json");
        ASSERT_TRUE(cFile.good());
        SCellSource cSource;
        std::string sError;
        ASSERT_TRUE(CCellWriter::FromJson(nlohmann::json::parse(cFile), cSource, sError)) << sError;
        AddCell("GRNDGLOW", cSource);
    }
};

TEST_F(VantorelGlow3dTest, AGlowLightsTheGroundUnderAnObjectFromItsCell) {
    CVidVnt* pMode = StartGL();
    ASSERT_NE(pMode, nullptr);
    CVantorel v;
    v.m_rViewport = Screen();
    v.m_pVidMode = pMode;
    const DWORD GREY = 0x808080;
    const RECT rFx = {0, 0, 40, 40};
    const POINT ptCenter = {20, 20};
    const POINT pt = {200, 150};
    // Glow width 15 takes the cell's third frame, a disc of radius 15.
    const SIZE sizeGlow = {15, 10};
    struct SCase {
        DWORD rgbGlow;
        DWORD rgbLight;
        BOOL bLit;
    };
    // A glow of 64 or less over white light has nothing to add, but a dim
    // light leaves it room; no glow colour at all draws none.
    for (const SCase& k :
         {SCase{0xC8C8C8, 0xFFFFFF, TRUE}, SCase{0x0000FF, 0xFFFFFF, TRUE}, SCase{0x303030, 0xFFFFFF, FALSE},
          SCase{0x303030, 0x404040, TRUE}, SCase{0, 0xFFFFFF, FALSE}}) {
        pMode->m_nTintColor = 0xFFFFFF;
        const RECT rAll = Screen();
        pMode->FillRect(CVIDVNT_SURFACE_BACK, GREY, 0, &rAll);
        ASSERT_TRUE(
            v.PrepareFxSurfaceWithGlow(rFx, CVIDVNT_SURFACE_BACK, pt, ptCenter, sizeGlow, k.rgbGlow, k.rgbLight, 0));
        ASSERT_TRUE(v.UnlockFxSurface(0, nullptr, 0));
        ASSERT_TRUE(v.BltFxToBack(CVIDVNT_SURFACE_BACK, rFx, pt.x, pt.y, ptCenter.x, ptCenter.y, 0));
        const CFrame f = ReadGL(Screen());
        const DWORD nCentre = f.At(pt.x, pt.y);
        if (k.bLit) {
            EXPECT_NE(nCentre, GREY) << std::hex << k.rgbGlow << " over " << k.rgbLight;
            if (k.rgbGlow == 0x0000FF) {
                // Red alone raises red alone (the frame reads 0xRRGGBB).
                EXPECT_EQ(nCentre & 0x00FFFF, GREY & 0x00FFFF);
                EXPECT_GT(nCentre & 0xFF0000, GREY & 0xFF0000);
            }
        } else {
            EXPECT_EQ(nCentre, GREY) << std::hex << k.rgbGlow;
        }
        // Beyond the disc the ground is as it was.
        EXPECT_EQ(f.At(pt.x - 18, pt.y - 18), GREY) << std::hex << k.rgbGlow;
        EXPECT_EQ(f.At(pt.x, pt.y + 17), GREY) << std::hex << k.rgbGlow;
    }
}

}  // namespace
