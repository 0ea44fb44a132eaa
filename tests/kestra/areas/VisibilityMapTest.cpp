// The fog of war: a viewer's ellipse of 14 by 10 tiles lit by rays over the
// search map's terrain, walls and tall blockers, the extra last column and
// row, viewer slots, the explored block of the area file and fog codes.
#include <set>
#include <utility>

#include "AreasTestSupport.h"
#include "WinDebug.h"
#include "game/VntGame.h"

namespace {

const BYTE SIGHT[16] = {255, 5, 5, 5, 5, 5, 5, 5, 5, 5, 255, 5, 5, 255, 5, 5};

// The filled span of dx for each row dy = -10..10 of the view ellipse.
const int SPAN[21][2] = {{-4, 5},   {-7, 8},   {-9, 10},  {-10, 11}, {-11, 12}, {-11, 12}, {-12, 13},
                         {-12, 13}, {-13, 14}, {-13, 14}, {-13, 14}, {-13, 14}, {-13, 14}, {-12, 13},
                         {-12, 13}, {-11, 12}, {-11, 12}, {-10, 11}, {-9, 10},  {-7, 8},   {-4, 5}};

class VisibilityMapTest : public AreaTest {
protected:
    // A map of open floor, square columns and rows given, with walls of a
    // code drawn in as rectangles of squares.
    struct SWall {
        int x, y, nWidth, nHeight;
        char cCode;
    };
    CGameArea* Ground(const char* szName, int nWidth, int nHeight, const std::vector<SWall>& aWalls) {
        std::vector<std::string> aRows(nHeight, std::string(nWidth, '.'));
        for (const SWall& w : aWalls) {
            for (int y = w.y; y < w.y + w.nHeight; y++) {
                for (int x = w.x; x < w.x + w.nWidth; x++) aRows[y][x] = w.cCode;
            }
        }
        AddBitmap(std::string(szName) + "SR", SearchRows(aRows));
        return LoadArea(szName);
    }
    static BYTE Tile(CGameArea* pArea, LONG x, LONG y) { return pArea->m_cVisibility.GetTile(x, y); }
    static POINT TileCentre(LONG tx, LONG ty) { return {tx * 32 + 16, ty * 32 + 16}; }
    static void SetTile(CGameArea* pArea, LONG nIndex, BYTE nValue) {
        pArea->m_cVisibility.m_pMap[nIndex].store(nValue);
    }
    // A fog of war of the given size in tiles over no search map.
    static void SizeFog(CGameArea& cArea, LONG nWidthTiles, LONG nHeightTiles) {
        cArea.m_cVantorel.m_nAreaWidth = (nWidthTiles - 1) * 32;
        cArea.m_cVantorel.m_nAreaHeight = (nHeightTiles - 1) * 32;
        cArea.m_cVisibility.Init(&cArea);
    }
};

TEST_F(VisibilityMapTest, TheEllipseStepsComeFromTheVideoModesEllipseRoutine) {
    CVisibilityMap cMap;
    const BYTE aX[12] = {0, 0, 0, 0, 1, 0, 0, 1, 0, 1, 1, 1};
    const BYTE aY[6] = {0, 0, 1, 0, 1, 1};
    ASSERT_EQ(cMap.m_nStepsX, 12);
    ASSERT_EQ(cMap.m_nStepsY, 6);
    for (int i = 0; i < 12; i++) EXPECT_EQ(cMap.m_pStepsX[i], aX[i]) << i;
    for (int i = 0; i < 6; i++) EXPECT_EQ(cMap.m_pStepsY[i], aY[i]) << i;
}

TEST_F(VisibilityMapTest, OnOpenGroundAViewerLightsItsEllipseAndLeavingClearsItAll) {
    // 64 by 64 squares: 33 by 65 tiles, the viewer well inside.
    CGameArea* pArea = Ground("OPEN", 64, 64, {});
    CVisibilityMap& cMap = pArea->m_cVisibility;
    ASSERT_EQ(cMap.GetWidth(), 33);
    ASSERT_EQ(cMap.GetHeight(), 25);
    const POINT ptViewer = TileCentre(16, 12);
    ASSERT_TRUE(cMap.AddCharacter(ptViewer, 77, SIGHT));
    EXPECT_EQ(cMap.GetViewerBit(77), 1);
    for (int dy = -12; dy <= 12; dy++) {
        int nMin = 99, nMax = -99;
        for (int x = 0; x < cMap.GetWidth(); x++) {
            const BYTE n = Tile(pArea, x, 12 + dy);
            if (n == 0) continue;
            EXPECT_EQ(n, 0x81) << x << "," << dy;
            nMin = std::min(nMin, x - 16);
            nMax = std::max(nMax, x - 16);
        }
        if (dy < -10 || dy > 10) {
            EXPECT_EQ(nMax, -99) << "row " << dy << " lies outside the ellipse";
            continue;
        }
        EXPECT_EQ(nMin, SPAN[dy + 10][0]) << "row " << dy;
        EXPECT_EQ(nMax, SPAN[dy + 10][1]) << "row " << dy;
    }
    cMap.RemoveCharacter(ptViewer, 77);
    EXPECT_FALSE(cMap.IsViewer(77));
    for (int y = 0; y < cMap.GetHeight(); y++) {
        for (int x = 0; x < cMap.GetWidth(); x++) {
            EXPECT_EQ(Tile(pArea, x, y) & CVisibilityMap::VIEWERS, 0) << x << "," << y;
        }
    }
    EXPECT_TRUE(Tile(pArea, 16, 12) & CVisibilityMap::EXPLORED);
}

TEST_F(VisibilityMapTest, AWallIsSeenButNothingBehindIt) {
    // A wall two squares thick filling tile column 20, the viewer at 16.
    CGameArea* pArea = Ground("WALL", 64, 64, {{40, 0, 2, 64, '#'}});
    ASSERT_TRUE(pArea->m_cVisibility.AddCharacter(TileCentre(16, 12), 1, SIGHT));
    for (int dy = -4; dy <= 4; dy++) {
        EXPECT_TRUE(Tile(pArea, 19, 12 + dy) & 1) << dy;
        EXPECT_TRUE(Tile(pArea, 20, 12 + dy) & 1) << dy;
        for (int x = 21; x <= 30; x++) EXPECT_EQ(Tile(pArea, x, 12 + dy), 0) << x << "," << dy;
    }
}

TEST_F(VisibilityMapTest, ATallBlockerAboveTheViewerShowsTheTwoTilesAboveItAndAWallDoesNot) {
    // Square rows 21 to 23 are tile row 8; the viewer stands on row 12.
    struct SCase {
        char cCode;
        bool bAbove;
    };
    const SCase aCases[] = {{'T', true}, {'#', false}};
    int n = 0;
    for (const SCase& c : aCases) {
        std::string sName = "TALL" + std::to_string(n++);
        CGameArea* pArea = Ground(sName.c_str(), 64, 64, {{0, 21, 64, 3, c.cCode}});
        ASSERT_TRUE(pArea->m_cVisibility.AddCharacter(TileCentre(16, 12), 1, SIGHT));
        EXPECT_TRUE(Tile(pArea, 16, 8) & 1) << c.cCode;
        EXPECT_EQ((Tile(pArea, 16, 7) & 1) != 0, c.bAbove) << c.cCode;
        EXPECT_EQ((Tile(pArea, 16, 6) & 1) != 0, c.bAbove) << c.cCode;
        EXPECT_EQ(Tile(pArea, 16, 5), 0) << c.cCode;
        // Below the viewer blockers show no wall above themselves.
    }
}

TEST_F(VisibilityMapTest, ATableThatBlocksACodeNoSightKindNamesIsRefusedOnceAndSeesThrough) {
    // A table that blocks codes 8, 12 and 14 as well (the walking table), over
    // a row of code 12 squares filling tile column 20.
    const BYTE WALKING[16] = {255, 5, 5, 5, 5, 5, 5, 5, 255, 5, 255, 5, 255, 255, 255, 5};
    PlatformSetLogFile(PathOf("sight.log").c_str());
    CGameArea* pArea = Ground("POND", 64, 64, {{40, 0, 2, 64, '^'}});
    ASSERT_TRUE(pArea->m_cVisibility.AddCharacter(TileCentre(16, 12), 1, WALKING));
    pArea->m_cVisibility.UpdateCharacter(TileCentre(16, 12), TileCentre(16, 11), 1, WALKING);
    PlatformSetLogFile(nullptr);
    for (int x = 19; x <= 24; x++) EXPECT_TRUE(Tile(pArea, x, 11) & 1) << x;
    const std::string sLog = ReadFile("sight.log");
    const std::string sLine = "terrain code 12 blocks sight";
    const size_t nAt = sLog.find(sLine);
    ASSERT_NE(nAt, std::string::npos) << sLog;
    EXPECT_EQ(sLog.find(sLine, nAt + 1), std::string::npos) << "logged more than once:\n" << sLog;
    EXPECT_EQ(CSearchBitmap::GetSightBlockKind(12), CSearchBitmap::SIGHT_BLOCK_NONE);
    EXPECT_EQ(CSearchBitmap::GetSightBlockKind(-1), CSearchBitmap::SIGHT_BLOCK_NONE);
}

TEST_F(VisibilityMapTest, RaysTowardTheExtraLastColumnLightTheirWholePathThroughWalls) {
    // 40 by 40 squares: 21 by 16 tiles, the last column 20. A wall fills tile
    // column 17; the viewer stands at 14.
    CGameArea* pArea = Ground("EDGE", 40, 40, {{34, 0, 2, 40, '#'}});
    ASSERT_EQ(pArea->m_cVisibility.GetWidth(), 21);
    ASSERT_TRUE(pArea->m_cVisibility.AddCharacter(TileCentre(14, 7), 1, SIGHT));
    EXPECT_TRUE(Tile(pArea, 18, 7) & 1);
    EXPECT_TRUE(Tile(pArea, 19, 7) & 1);
    EXPECT_TRUE(Tile(pArea, 20, 7) & 1);
}

TEST_F(VisibilityMapTest, RemovingAViewerClearsOnlyItsOwnBitAndAddingAgainKeepsItsSlot) {
    CGameArea* pArea = Ground("TWO", 64, 64, {});
    CVisibilityMap& cMap = pArea->m_cVisibility;
    const POINT ptA = TileCentre(10, 12);
    const POINT ptB = TileCentre(14, 12);
    ASSERT_TRUE(cMap.AddCharacter(ptA, 100, SIGHT));
    ASSERT_TRUE(cMap.AddCharacter(ptB, 200, SIGHT));
    EXPECT_EQ(Tile(pArea, 12, 12) & CVisibilityMap::VIEWERS, 3);
    cMap.RemoveCharacter(ptA, 100);
    EXPECT_EQ(Tile(pArea, 12, 12), 0x82);
    EXPECT_EQ(Tile(pArea, 0, 12), 0x80);  // A's far edge stays explored
    // B asks again while slot 0 is free: it keeps slot 1, so one removal
    // takes its whole view away.
    ASSERT_TRUE(cMap.AddCharacter(ptB, 200, SIGHT));
    EXPECT_EQ(cMap.GetViewerBit(200), 2);
    cMap.RemoveCharacter(ptB, 200);
    for (int y = 0; y < cMap.GetHeight(); y++) {
        for (int x = 0; x < cMap.GetWidth(); x++) EXPECT_EQ(Tile(pArea, x, y) & CVisibilityMap::VIEWERS, 0);
    }
    // Moving a view clears the old ellipse and lights the new one.
    ASSERT_TRUE(cMap.AddCharacter(ptA, 100, SIGHT));
    cMap.UpdateCharacter(ptA, TileCentre(20, 12), 100, SIGHT);
    EXPECT_EQ(Tile(pArea, 0, 12) & 1, 0);
    EXPECT_EQ(Tile(pArea, 33 - 1, 12) & 1, 1);
    cMap.UpdateCharacter(ptA, ptB, 999, SIGHT);  // no slot: nothing
    EXPECT_EQ(Tile(pArea, 0, 12) & 1, 0);
}

TEST_F(VisibilityMapTest, ASeventhViewerIsRefusedAndSeesNothing) {
    CGameArea* pArea = Ground("SIX", 64, 64, {});
    CVisibilityMap& cMap = pArea->m_cVisibility;
    for (LONG nId = 1; nId <= 6; nId++) ASSERT_TRUE(cMap.AddCharacter(TileCentre(4, 4), nId, SIGHT));
    EXPECT_FALSE(cMap.AddCharacter(TileCentre(28, 20), 7, SIGHT));
    EXPECT_EQ(cMap.GetViewerBit(7), 255);
    EXPECT_EQ(Tile(pArea, 28, 20), 0);
    EXPECT_EQ(Tile(pArea, 4, 4), 0xBF);
}

TEST_F(VisibilityMapTest, TheExploredBlockHoldsOneBitATileAndLoadingItNeverUnexplores) {
    CGameArea cArea(0);
    SizeFog(cArea, 3, 3);
    CVisibilityMap& cMap = cArea.m_cVisibility;
    SetTile(&cArea, 0, 0x80);
    SetTile(&cArea, 3, 0x81);
    SetTile(&cArea, 8, 0x80);
    BYTE* pData = nullptr;
    LONG nData = 0;
    cMap.Marshal(&pData, &nData);
    ASSERT_EQ(nData, 2);
    EXPECT_EQ(pData[0], 0x09);
    EXPECT_EQ(pData[1], 0x01);  // tile 8 is bit 0 of the second byte
    delete[] pData;

    // Tiles 1 and 8 explored by the block; tile 3 stays explored.
    const BYTE aBlock[2] = {0x02, 0x01};
    cMap.Unmarshal(aBlock, 2);
    const BYTE aExpected[9] = {0x80, 0x80, 0, 0x81, 0, 0, 0, 0, 0x80};
    for (int i = 0; i < 9; i++) EXPECT_EQ(cMap.m_pMap[i].load(), aExpected[i]) << i;
    // A short block explores no more tiles than it holds; an empty one none.
    cMap.ClearAreaExplored();
    const BYTE aAll[1] = {0xFF};
    cMap.Unmarshal(aAll, 1);
    EXPECT_EQ(cMap.m_pMap[7].load() & 0x80, 0x80);
    EXPECT_EQ(cMap.m_pMap[8].load() & 0x80, 0);
    cMap.Unmarshal(aAll, 0);
    EXPECT_EQ(cMap.m_pMap[8].load() & 0x80, 0);
    // A length near the largest a block can give counts its tiles without
    // overflowing: the map's own size bounds what is read.
    cMap.ClearAreaExplored();
    cMap.Unmarshal(aBlock, 0x7FFFFFFF);
    EXPECT_EQ(cMap.m_pMap[1].load() & 0x80, 0x80);
    EXPECT_EQ(cMap.m_pMap[8].load() & 0x80, 0x80);
    EXPECT_EQ(cMap.m_pMap[0].load() & 0x80, 0);
    cMap.SetAreaExplored();
    for (int i = 0; i < 9; i++) EXPECT_TRUE(cMap.m_pMap[i].load() & 0x80);
}

TEST_F(VisibilityMapTest, FogCodesTellWhichCornersAreUnexploredAndWhichUnseen) {
    // 5 by 3 tiles: two area tiles a row; area tile 2 starts on the last row.
    CGameArea cArea(0);
    SizeFog(cArea, 5, 3);
    CVisibilityMap& cMap = cArea.m_cVisibility;
    EXPECT_EQ(cMap.GetTileIndex(0), 0);
    EXPECT_EQ(cMap.GetTileIndex(1), 2);
    EXPECT_EQ(cMap.GetTileIndex(2), 10);
    // Row 0: explored and seen, explored, nothing, seen only, explored.
    const BYTE aRow0[5] = {0x81, 0x80, 0x00, 0x01, 0x80};
    for (int i = 0; i < 5; i++) SetTile(&cArea, i, aRow0[i]);
    for (int i = 5; i < 15; i++) SetTile(&cArea, i, 0x81);
    // Tile 0: top-left explored and seen, top-right explored but unseen.
    EXPECT_EQ(cMap.GetTileFogCode(0), 0x80);
    // Tile 1: top-left unseen, top-right unexplored and unseen.
    EXPECT_EQ(cMap.GetTileFogCode(1), 0x10 | 0x08 | 0x80);
    BYTE aCodes[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    cMap.GetFogCodes(0, aCodes);
    EXPECT_EQ(aCodes[0], cMap.GetTileFogCode(0));
    EXPECT_EQ(aCodes[1], cMap.GetTileFogCode(1));
    EXPECT_EQ(aCodes[2], cMap.GetTileFogCode(5));
    EXPECT_EQ(aCodes[3], cMap.GetTileFogCode(6));
    // On the last row the lower quarters lie off the map: they keep what the
    // caller put there, and the corners below the map count as fog.
    BYTE aLast[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    cMap.GetFogCodes(2, aLast);
    EXPECT_EQ(aLast[0], 0x02 | 0x04 | 0x20 | 0x40);
    EXPECT_EQ(aLast[1], 0x02 | 0x04 | 0x20 | 0x40);
    EXPECT_EQ(aLast[2], 0xEE);
    EXPECT_EQ(aLast[3], 0xEE);
    // The last column's right corners are off the map too.
    EXPECT_EQ(cMap.GetTileFogCode(9), 0x08 | 0x04 | 0x80 | 0x40);
    BYTE aOff[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    cMap.GetFogCodes(40, aOff);
    EXPECT_EQ(aOff[0], 0xEE);
}

TEST_F(VisibilityMapTest, AFirstViewOfTheVisibleAreaAsksTheViewToPlaceTheListener) {
    CGameArea* pArea = Ground("LISTEN", 64, 64, {});
    Game()->m_visibleArea = pArea->m_nAreaIndex;
    struct SCase {
        POINT ptListener;
        BOOL bVisible;
        BOOL bAsked;
    };
    const SCase aCases[] = {
        {{-1, -1}, TRUE, TRUE},
        {{100, 100}, TRUE, FALSE},
        {{-1, -1}, FALSE, FALSE},
    };
    for (const SCase& c : aCases) {
        Game()->m_visibleArea = c.bVisible ? pArea->m_nAreaIndex : static_cast<BYTE>(pArea->m_nAreaIndex + 1);
        m_pApp->cSoundMixer.SetListenerPosition(c.ptListener.x, c.ptListener.y, 0);
        pArea->m_cVantorel.m_bPositionChanged = FALSE;
        pArea->m_cVisibility.AddCharacter(TileCentre(10, 10), 5, SIGHT);
        EXPECT_EQ(pArea->m_cVantorel.m_bPositionChanged, c.bAsked);
        pArea->m_cVisibility.RemoveCharacter(TileCentre(10, 10), 5);
    }
}

}  // namespace
