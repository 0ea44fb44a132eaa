// A monster drawn over an area's tiles at each depth and read back: with its
// palette bitmap's colours, with its file's colours when the bitmap is
// missing, and mirrored when "Sprite Mirror" draws the east side from the
// west cells.
#include "../areas/AreaDrawTestSupport.h"
#include "KestraTalvik.h"
#include "animations/GameAnimationType.h"

namespace {

class MonsterDrawTest : public AreaDrawTest {
protected:
    // The wolf's cells: every sequence one frame of 20 by 20 around (10, 19),
    // its left half palette entry 3 (blue), its right half entry 2 (red);
    // the palette bitmap MBER_BL gives 3 yellow and 2 cyan.
    void AddWolf() {
        SCellSource c;
        c.aPalette[2 * 4 + 2] = 0xFF;
        c.aPalette[3 * 4 + 0] = 0xFF;
        SCellFrameSource f;
        f.nWidth = 20;
        f.nHeight = 20;
        f.nCenterX = 10;
        f.nCenterY = 19;
        for (int y = 0; y < 20; y++) {
            for (int x = 0; x < 20; x++) f.aPixels.push_back(x < 10 ? 3 : 2);
        }
        c.aFrames.push_back(f);
        for (int s = 0; s < 48; s++) c.aSequences.push_back({0});
        for (const char* sz : {"MBERG1", "MBERG2"}) {
            AddResource(std::string(sz) + ".BAM", CCellWriter::WriteCell(c));
            AddResource(std::string(sz) + ".BAH", CCellWriter::WriteHeader(c));
        }
        nlohmann::json j = {{"width", 1}, {"height", 1}, {"bits", 8}, {"background", 0}};
        j["palette"] = {{0, 0, 0}, {0, 0, 0}, {0, 200, 200}, {200, 200, 0}};
        AddBitmap("MBER_BL", j);
    }
};

TEST_P(MonsterDrawTest, TheWolfShowsItsPaletteBitmapOrItsFilesColoursAndMirrors) {
    AddWolf();
    CVidMode* pMode = nullptr;
    CGameArea* pArea = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartOnColorArea(pMode, pArea));
    CVantorel& v = pArea->m_cVantorel;
    const DWORD nRed = 0x0000FF, nBlue = 0xFF0000, nCyan = 0xC8C800, nYellow = 0x00C8C8;
    struct SCase {
        WORD nId;
        BOOL bSpriteMirror;
        SHORT nFacing;
        DWORD rgbLeft, rgbRight;
    } aCases[] = {
        {0x7200, FALSE, 0, nYellow, nCyan},
        {0x7202, FALSE, 0, nBlue, nRed},
        {0x7200, TRUE, 12, nCyan, nYellow},
        {0x7200, TRUE, 4, nYellow, nCyan},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.nId << " mirror " << c.bSpriteMirror << std::dec << " facing "
                                        << c.nFacing);
        g_bSpriteMirror = c.bSpriteMirror;
        const BYTE aColors[7] = {};
        std::unique_ptr<CGameAnimationType> p(CGameAnimationType::Create(c.nId, aColors, c.nFacing));
        ASSERT_NE(p, nullptr);
        RECT rScreen;
        ASSERT_NO_FATAL_FAILURE(DrawFigure(pMode, v, *p, {100, 130}, &rScreen));
        EXPECT_EQ(rScreen.left, 90);
        const POINT ptLeft = v.WorldToScreen({93, 120});
        const POINT ptRight = v.WorldToScreen({105, 120});
        EXPECT_EQ(Pixel(pMode, ptLeft.x, ptLeft.y), WantTile(pMode, c.rgbLeft));
        EXPECT_EQ(Pixel(pMode, ptRight.x, ptRight.y), WantTile(pMode, c.rgbRight));
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, MonsterDrawTest, ::testing::ValuesIn(DEPTHS), DepthName);

}  // namespace
