// The sample areas as a party first meets them: each file's explored block
// holds the room the game starts in and the ground round every entrance a
// party arrives at, whole and without gaps, and leaves the rest dark until
// the party walks there.
#include <gtest/gtest.h>

#include <vector>

#include "SampleGameTestSupport.h"

namespace {

class SampleAreaExploredTest : public SampleGameTest {};

struct SSeenRect {
    RECT r;  // area pixels, right and bottom excluded
    BOOL bExplored;
};

struct SExploredCase {
    const char* szArea;
    std::vector<const char*> aEntrances;
    std::vector<SSeenRect> aRects;
};

TEST_F(SampleAreaExploredTest, EachAreaStartsWithItsArrivalsSeenAndTheRestDark) {
    const std::vector<SExploredCase> aCases = {
        // The upper room the game starts in, walls included; the yard and the
        // road south beyond its door are found by walking.
        {"AR0100",
         {"Start", "FromAR0200"},
         {{{0, 0, 656, 252}, TRUE}, {{0, 288, 1920, 1380}, FALSE}, {{700, 0, 1920, 1600}, FALSE}}},
        // Its upper room, where the road from AR0100 and AR0110 arrives, and
        // the east end of the lower room by the road from AR0300.
        {"AR0200",
         {"FromAR0100", "FromAR0110", "FromAR0300"},
         {{{0, 0, 832, 252}, TRUE}, {{0, 288, 500, 640}, FALSE}}},
        {"AR0110", {"Start", "FromAR0200"}, {{{0, 0, 832, 252}, TRUE}, {{600, 288, 832, 640}, FALSE}}},
        {"AR0300", {"Start", "FromAR0200"}, {{{0, 0, 300, 640}, FALSE}}},
        {"AR1000", {"Start"}, {{{1000, 1000, 5120, 3840}, FALSE}}},
        // A new area with no block: nothing is seen before a party stands there.
        {"AR0700", {}, {{{0, 0, 1536, 1152}, FALSE}}},
    };
    for (const SExploredCase& c : aCases) {
        CGameArea* pArea = Game()->LoadArea(CResRef(c.szArea), 255, 0, 0);
        ASSERT_NE(pArea, nullptr) << c.szArea;
        const CVisibilityMap& cMap = pArea->m_cVisibility;
        // The map is the area's pixels / 32 + 1 tiles each way: a block made
        // for another size would shift every row after the first.
        EXPECT_EQ(cMap.GetWidth(), pArea->GetWidth() / 32 + 1) << c.szArea;
        for (const char* szEntrance : c.aEntrances) {
            POINT pt = {0, 0};
            SHORT nFacing = 0;
            ASSERT_TRUE(CGameArea::GetEntryPointFromFile(CResRef(c.szArea), szEntrance, pt, nFacing))
                << c.szArea << " " << szEntrance;
            // The arrival point and the ground a member's length round it.
            for (const POINT& d : {POINT{0, 0}, POINT{-48, -36}, POINT{48, -36}, POINT{-48, 36}, POINT{48, 36}}) {
                const POINT p = {pt.x + d.x, pt.y + d.y};
                if (p.x < 0 || p.y < 0 || p.x >= pArea->GetWidth() || p.y >= pArea->GetHeight()) continue;
                EXPECT_TRUE(cMap.IsExplored(p)) << c.szArea << " " << szEntrance << " at " << p.x << ", " << p.y;
            }
        }
        for (const SSeenRect& s : c.aRects) {
            LONG nWrong = 0;
            POINT ptWrong = {-1, -1};
            for (LONG y = s.r.top; y < s.r.bottom; y += 16) {
                for (LONG x = s.r.left; x < s.r.right; x += 16) {
                    if (cMap.IsExplored({x, y}) == s.bExplored) continue;
                    if (nWrong++ == 0) ptWrong = {x, y};
                }
            }
            EXPECT_EQ(nWrong, 0) << c.szArea << ": " << (s.bExplored ? "unexplored" : "explored") << " points in "
                                 << s.r.left << ", " << s.r.top << " to " << s.r.right << ", " << s.r.bottom
                                 << ", the first at " << ptWrong.x << ", " << ptWrong.y;
        }
    }
}

}  // namespace
