// The search map: loading and refusing search images, terrain costs, door and
// occupant marks with personal space, the nearest open square, and the path
// search's snapshot.
#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "AreasTestSupport.h"
#include "WinDebug.h"
#include "game/VntGame.h"

namespace {

const BYTE MOVE[16] = {255, 5, 5, 5, 5, 5, 5, 5, 255, 5, 255, 5, 255, 255, 255, 5};
const BYTE SIGHT[16] = {255, 5, 5, 5, 5, 5, 5, 5, 5, 5, 255, 5, 5, 255, 5, 5};
// Every code costs its own number; 0 is a door's cost, 8 the outside's.
const BYTE NUMBERED[16] = {100, 1, 2, 3, 4, 5, 6, 7, 108, 9, 10, 11, 12, 13, 14, 15};

class SearchBitmapTest : public AreaTest {
protected:
    CSearchBitmap& Map(CGameArea* pArea) { return pArea->m_cSearchBitmap; }
    // Blocking and yielding counts of a square.
    static int Blocking(CSearchBitmap& c, LONG x, LONG y) {
        return (c.GetCell(x, y) & CSearchBitmap::CELL_BLOCKING_MASK) >> CSearchBitmap::CELL_BLOCKING_SHIFT;
    }
    static int Yielding(CSearchBitmap& c, LONG x, LONG y) {
        return c.GetCell(x, y) & CSearchBitmap::CELL_YIELDING_MASK;
    }
    CGameArea* Floor(int nWidth, int nHeight) {
        AddBitmap("TESTSR", SearchRows(Room(nWidth, nHeight)));
        return LoadArea("TEST");
    }
};

TEST_F(SearchBitmapTest, TheSampleAreaLoadsItsSearchMapFromTheBuilder) {
    CGameArea* pArea = LoadSampleArea();
    CSearchBitmap& c = Map(pArea);
    EXPECT_EQ(c.GetGridSize().cx, 120);
    EXPECT_EQ(c.GetGridSize().cy, 134);
    EXPECT_EQ(c.GetTerrainCode(0, 0), 0);
    EXPECT_EQ(c.GetTerrainCode(5, 5), 1);
    EXPECT_EQ(c.GetTerrainCode(9, 9), 13);
    EXPECT_EQ(c.GetTerrainCode(27, 29), 10);
    EXPECT_EQ(c.GetTerrainCode(29, 11), 8);
    EXPECT_EQ(c.GetTerrainCode(6, 30), 12);
    EXPECT_EQ(c.GetTerrainCode(19, 20), 1);  // the doorway
    EXPECT_EQ(c.GetTerrainCode(17, 20), 0);
}

TEST_F(SearchBitmapTest, SearchImagesThatCannotBeWalkedAreRefusedWhenTheyLoad) {
    struct SCase {
        const char* szName;
        int nWidth;
        int nHeight;
        int nBits;
        BOOL bLoads;
    };
    const SCase aCases[] = {
        {"FULLSR", 320, 320, 4, TRUE},  // the largest the path search holds
        {"WIDESR", 321, 10, 4, FALSE},  // one square wider than the snapshot
        {"TALLSR", 10, 321, 8, FALSE},  //
        {"DEEPSR", 10, 10, 24, FALSE},  // no terrain codes in a true-colour image
        {"EIGHTSR", 10, 10, 8, TRUE},   //
    };
    for (const SCase& c : aCases) {
        // Floor everywhere: code 1.
        nlohmann::json j = {
            {"width", c.nWidth}, {"height", c.nHeight}, {"bits", c.nBits}, {"background", c.nBits == 8 ? 0x10 : 1}};
        if (c.nBits == 24) j["background"] = nlohmann::json::array({1, 2, 3});
        AddBitmap(c.szName, j);
        CGameArea cArea(0);
        std::string sName(c.szName);
        sName.resize(sName.size() - 2);
        EXPECT_EQ(cArea.LoadMaps(CResRef(sName.c_str())), c.bLoads) << c.szName;
        const SIZE& grid = cArea.m_cSearchBitmap.GetGridSize();
        EXPECT_EQ(grid.cx, c.bLoads ? c.nWidth : 0) << c.szName;
        EXPECT_EQ(cArea.m_cSearchBitmap.m_pDynamicCost != nullptr, c.bLoads) << c.szName;
        // A refused map answers every square as outside the grid.
        SHORT nCode = 0;
        EXPECT_EQ(cArea.m_cSearchBitmap.GetCost({1, 1}, NUMBERED, nCode, FALSE), c.bLoads ? 1 : 108) << c.szName;
    }
    CGameArea cMissing(1);
    EXPECT_FALSE(cMissing.LoadMaps(CResRef("NOWHERE")));
}

TEST_F(SearchBitmapTest, TerrainCostsComeFromTheTableByCodeWithDoorsAndTheOutsideAsTheirEntries) {
    AddBitmap("TESTSR", SearchRows({"#.o~", "^T.."}, 8));
    CGameArea* pArea = LoadArea("TEST");
    CSearchBitmap& c = Map(pArea);
    const POINT aDoor[1] = {{3, 1}};
    c.AddDoor(aDoor, 1);
    struct SCase {
        POINT pt;
        BOOL bDoorAsCode8;
        BYTE nCost;
        SHORT nCode;
    };
    const SCase aCases[] = {
        {{0, 0}, FALSE, 100, 0},   // the high nibble of an 8-bit pixel
        {{1, 0}, FALSE, 1, 1},     //
        {{2, 0}, FALSE, 108, 8},   //
        {{3, 0}, FALSE, 10, 10},   //
        {{0, 1}, FALSE, 12, 12},   //
        {{1, 1}, FALSE, 13, 13},   //
        {{3, 1}, FALSE, 100, 0},   // a closed door costs entry 0
        {{3, 1}, TRUE, 108, 8},    // or entry 8 where doors count as code 8
        {{4, 0}, FALSE, 108, 8},   // past the last column
        {{0, 2}, FALSE, 108, 8},   // past the last row
        {{-1, 0}, FALSE, 108, 8},  //
    };
    for (const SCase& t : aCases) {
        SHORT nCode = -1;
        EXPECT_EQ(c.GetCost(t.pt, NUMBERED, nCode, t.bDoorAsCode8), t.nCost) << t.pt.x << "," << t.pt.y;
        EXPECT_EQ(nCode, t.nCode) << t.pt.x << "," << t.pt.y;
    }
}

TEST_F(SearchBitmapTest, EachSquareOfAFourBitMapHasItsOwnPixelsCodeUpToTheLastOfAnOddRow) {
    // Two squares share a byte, the left one in the high half; an odd row
    // ends in half a byte.
    const std::map<char, SHORT> mapCodes = {{'#', 0}, {'.', 1}, {'o', 8}, {'~', 10}, {'^', 12}, {'T', 13}};
    const std::vector<std::string> aRows = {"#.o~^T.", "T^~o.#~", ".#T^o~#"};
    AddBitmap("TESTSR", SearchRows(aRows));
    CSearchBitmap& c = Map(LoadArea("TEST"));
    ASSERT_EQ(c.GetGridSize().cx, 7);
    for (LONG y = 0; y < static_cast<LONG>(aRows.size()); y++) {
        for (LONG x = 0; x < 7; x++) EXPECT_EQ(c.GetTerrainCode(x, y), mapCodes.at(aRows[y][x])) << x << "," << y;
    }
}

TEST_F(SearchBitmapTest, TerrainHuggingRaisesTheCostOfAnEightBitSquareByItsModifier) {
    // Low nibbles 0, 2, 14 on code 1; 14 on code 9, whose cost overflows.
    AddBitmap("HUGSR", {{"width", 4},
                        {"height", 1},
                        {"bits", 8},
                        {"legend", {{"a", 0x10}, {"b", 0x12}, {"c", 0x1E}, {"d", 0x9E}}},
                        {"rows", {"abcd"}}});
    const BYTE aTable[16] = {255, 5, 5, 5, 5, 5, 5, 5, 255, 40, 255, 5, 255, 255, 255, 5};
    struct SCase {
        BOOL bHugging;
        LONG x;
        BYTE nCost;
    };
    const SCase aCases[] = {
        {FALSE, 2, 5},   // off: the table's cost
        {TRUE, 0, 5},    // 5 * (0 + 2) / 2
        {TRUE, 1, 10},   // 5 * (2 + 2) / 2
        {TRUE, 2, 40},   // 5 * 16 / 2
        {TRUE, 3, 254},  // 40 * 16 / 2 = 320, above 253
    };
    for (const SCase& t : aCases) {
        Game()->m_cOptions.m_bTerrainHugging = t.bHugging;
        CGameArea cArea(0);
        ASSERT_TRUE(cArea.LoadMaps(CResRef("HUG")));
        SHORT nCode;
        EXPECT_EQ(cArea.m_cSearchBitmap.GetCostForSize({t.x, 0}, aTable, 1, nCode, TRUE), t.nCost) << t.x;
        // The plain cost never hugs.
        EXPECT_EQ(cArea.m_cSearchBitmap.GetCost({t.x, 0}, aTable, nCode, FALSE), t.x == 3 ? 40 : 5);
    }
}

TEST_F(SearchBitmapTest, AnOccupantMarksItsPersonalSpaceOnceAndOthersAreTestedOverTheirSmallerBlock) {
    CGameArea* pArea = Floor(20, 20);
    CSearchBitmap& c = Map(pArea);
    BYTE nMarked = 0;
    c.AddObject({10, 10}, 3, FALSE, &nMarked);
    EXPECT_EQ(nMarked, 1);
    c.AddObject({10, 10}, 3, FALSE, &nMarked);  // marked already: nothing
    for (LONG y = 8; y <= 12; y++) {
        for (LONG x = 8; x <= 12; x++) {
            const bool bInside = x >= 9 && x <= 11 && y >= 9 && y <= 11;
            EXPECT_EQ(Blocking(c, x, y), bInside ? 1 : 0) << x << "," << y;
            EXPECT_EQ(Yielding(c, x, y), 0);
        }
    }
    // A mover of size 3 tests only its own square; size 5 its 3 by 3 block;
    // size 1 its square; size 0 nothing.
    struct SCase {
        POINT pt;
        BYTE nSize;
        BYTE nCost;
    };
    const SCase aCases[] = {
        {{12, 10}, 3, 5}, {{11, 10}, 3, 255}, {{12, 10}, 5, 255},
        {{13, 10}, 5, 5}, {{11, 11}, 1, 255}, {{11, 11}, 0, 5},
    };
    for (const SCase& t : aCases) {
        SHORT nCode;
        EXPECT_EQ(c.GetCostForSize(t.pt, MOVE, t.nSize, nCode, FALSE), t.nCost)
            << t.pt.x << "," << t.pt.y << " size " << int(t.nSize);
    }
    c.RemoveObject({10, 10}, 3, FALSE, &nMarked);
    EXPECT_EQ(nMarked, 0);
    c.RemoveObject({10, 10}, 3, FALSE, &nMarked);  // not marked: nothing
    EXPECT_EQ(Blocking(c, 10, 10), 0);
    EXPECT_EQ(Blocking(c, 9, 9), 0);
}

TEST_F(SearchBitmapTest, YieldingOccupantsBlockOnlyWhenTheCallerCountsThem) {
    CGameArea* pArea = Floor(10, 10);
    CSearchBitmap& c = Map(pArea);
    BYTE nMarked = 0;
    c.AddObject({5, 5}, 3, TRUE, &nMarked);
    EXPECT_EQ(Yielding(c, 5, 5), 1);
    EXPECT_EQ(Blocking(c, 5, 5), 0);
    SHORT nCode;
    EXPECT_EQ(c.GetCostForSize({5, 5}, MOVE, 3, nCode, TRUE), 255);
    EXPECT_EQ(c.GetCostForSize({5, 5}, MOVE, 3, nCode, FALSE), 5);
    EXPECT_EQ(c.CheckPersonalSpace({5, 5}, NUMBERED, 3, TRUE), 108);
    EXPECT_EQ(c.CheckPersonalSpace({5, 5}, NUMBERED, 3, FALSE), 0);
    // A door in the block answers entry 0 before any occupant.
    const POINT aDoor[1] = {{4, 4}};
    c.AddDoor(aDoor, 1);
    EXPECT_EQ(c.CheckPersonalSpace({5, 5}, NUMBERED, 4, TRUE), 100);
    // Impassable terrain anywhere in the mover's block closes the square.
    EXPECT_EQ(c.GetCostForSize({1, 5}, MOVE, 4, nCode, FALSE), 255);
    EXPECT_EQ(c.GetCostForSize({2, 5}, MOVE, 4, nCode, FALSE), 5);
}

// Three bits a counter wrapped at eight occupants and let the square read
// free; the counters now hold far more and stop rather than wrap.
TEST_F(SearchBitmapTest, ACrowdedSquareStaysTakenUntilEveryOccupantHasLeft) {
    CGameArea* pArea = Floor(12, 12);
    CSearchBitmap& c = Map(pArea);
    for (BOOL bYielding : {FALSE, TRUE}) {
        for (int nCrowd : {8, 9, 40}) {
            std::vector<BYTE> aMarked(nCrowd, 0);
            for (BYTE& n : aMarked) c.AddObject({6, 6}, 1, bYielding, &n);
            EXPECT_EQ(bYielding ? Yielding(c, 6, 6) : Blocking(c, 6, 6), nCrowd);
            for (int i = 0; i < nCrowd; i++) {
                SHORT nCode;
                EXPECT_EQ(c.GetCostForSize({6, 6}, MOVE, 3, nCode, TRUE), 255) << nCrowd << " less " << i;
                c.RemoveObject({6, 6}, 1, bYielding, &aMarked[i]);
            }
            EXPECT_EQ(c.GetCell(6, 6), 0);
        }
    }
    // Past the counter's reach the count stops at its top.
    std::vector<BYTE> aMarked(300, 0);
    for (BYTE& n : aMarked) c.AddObject({3, 3}, 1, FALSE, &n);
    EXPECT_EQ(Blocking(c, 3, 3), 127);
    EXPECT_EQ(Yielding(c, 3, 3), 0);
}

TEST_F(SearchBitmapTest, MarksAreClippedToTheGridAndABlockOffTheGridMarksNothing) {
    CGameArea* pArea = Floor(10, 8);
    CSearchBitmap& c = Map(pArea);
    BYTE nCorner = 0;
    c.AddObject({0, 0}, 5, FALSE, &nCorner);
    EXPECT_EQ(Blocking(c, 0, 0), 1);
    EXPECT_EQ(Blocking(c, 2, 2), 1);
    EXPECT_EQ(Blocking(c, 3, 0), 0);
    // Inside 0..319 but past the grid: clipping both bounds would have marked
    // the last column.
    BYTE nOff = 0;
    c.AddObject({30, 4}, 3, FALSE, &nOff);
    for (LONG y = 0; y < 8; y++) EXPECT_EQ(c.GetCell(9, y), 0) << y;
    c.RemoveObject({30, 4}, 3, FALSE, &nOff);
    EXPECT_EQ(nOff, 0);
    // Past 319 nothing is marked and the flag stays clear.
    BYTE nFar = 0;
    c.AddObject({320, 1}, 3, FALSE, &nFar);
    EXPECT_EQ(nFar, 0);
}

TEST_F(SearchBitmapTest, DoorsCloseTheirSquaresAndMayCloseOnlyWhileNobodyStandsThere) {
    CGameArea* pArea = Floor(10, 10);
    CSearchBitmap& c = Map(pArea);
    // The area file's squares may lie anywhere; those off the grid are passed over.
    const POINT aDoor[4] = {{3, 3}, {3, 4}, {-5, 2}, {400, 400}};
    EXPECT_TRUE(c.CanCloseDoor(aDoor, 4));
    c.AddDoor(aDoor, 4);
    EXPECT_TRUE(c.GetCell(3, 3) & CSearchBitmap::CELL_DOOR);
    EXPECT_TRUE(c.CanCloseDoor(aDoor, 4));  // the door bit itself does not count
    SHORT nCode;
    EXPECT_EQ(c.GetCostForSize({3, 4}, MOVE, 3, nCode, FALSE), 255);
    c.RemoveDoor(aDoor, 4);
    EXPECT_EQ(c.GetCell(3, 3), 0);
    for (BOOL bYielding : {FALSE, TRUE}) {
        BYTE nMarked = 0;
        c.AddObject({3, 5}, 1, bYielding, &nMarked);
        EXPECT_TRUE(c.CanCloseDoor(aDoor, 4));
        c.RemoveObject({3, 5}, 1, bYielding, &nMarked);
        c.AddObject({3, 4}, 1, bYielding, &nMarked);
        EXPECT_FALSE(c.CanCloseDoor(aDoor, 4));
        c.RemoveObject({3, 4}, 1, bYielding, &nMarked);
    }
}

TEST_F(SearchBitmapTest, TheNearestOpenSquareWidensRingByRingAndLooksToOneSideFirst) {
    AddBitmap("OPENSR", SearchRows({
                            "..........",
                            "..........",
                            "...####...",
                            "...####...",
                            "...####...",
                            "..........",
                        }));
    CGameArea* pArea = LoadArea("OPEN");
    CSearchBitmap& c = Map(pArea);
    struct SCase {
        POINT pt;
        SHORT nDirection;
        POINT ptResult;
    };
    const SCase aCases[] = {
        {{1, 1}, -1, {1, 1}},  // open already
        {{4, 3}, -1, {2, 1}},  // ring 2, its top row first, from the left
        {{4, 3}, 8, {2, 1}},   // rows above only
        {{4, 3}, 0, {2, 3}},   // rows below only: the ring's first row is the point's
        {{4, 3}, 4, {2, 1}},   // columns to the left
        {{5, 3}, 12, {5, 1}},  // columns to the right
        {{5, 3}, -1, {3, 1}},  //
        {{4, 3}, 3, {2, 1}},   // odd facings search whole rings
    };
    for (const SCase& t : aCases) {
        POINT pt = {-9, -9};
        c.GetNearestOpenSquare(pt, t.pt.x, t.pt.y, MOVE, 1, t.nDirection);
        EXPECT_EQ(pt.x, t.ptResult.x) << t.pt.x << "," << t.pt.y << " facing " << t.nDirection;
        EXPECT_EQ(pt.y, t.ptResult.y) << t.pt.x << "," << t.pt.y << " facing " << t.nDirection;
    }
}

TEST_F(SearchBitmapTest, WithNothingOpenOnItsSideTheSearchStartsAgainOnWholeRings) {
    // Only row 3 has an open square; above the start there is none.
    AddBitmap("SIDESR", SearchRows({"#####", "#####", "#####", "###.#"}));
    CGameArea* pArea = LoadArea("SIDE");
    POINT pt = {-1, -1};
    Map(pArea).GetNearestOpenSquare(pt, 2, 2, MOVE, 1, 8);
    EXPECT_EQ(pt.x, 3);
    EXPECT_EQ(pt.y, 3);
    // Nothing open at all: the point itself.
    AddBitmap("SHUTSR", SearchRows({"###", "###"}));
    CGameArea* pShut = LoadArea("SHUT");
    Map(pShut).GetNearestOpenSquare(pt, 1, 1, MOVE, 1, 8);
    EXPECT_EQ(pt.x, 1);
    EXPECT_EQ(pt.y, 1);
}

TEST_F(SearchBitmapTest, TheSnapshotIsACopyThatCostsYieldingOccupantsAndKeepsTheGoodSideToExploredGround) {
    CGameArea* pArea = Floor(12, 12);
    CSearchBitmap& c = Map(pArea);
    BYTE nYielding = 0, nBlocking = 0;
    c.AddObject({4, 4}, 3, TRUE, &nYielding);
    c.AddObject({8, 8}, 3, FALSE, &nBlocking);
    std::vector<WORD> aSnapshot(12 * 12, 0xFFFF);
    // An enemy ignores exploration.
    c.SnapshotInit(MOVE, aSnapshot.data(), aSnapshot.size(), 255, 3);
    EXPECT_EQ(aSnapshot[4 * 12 + 4], 1);
    EXPECT_EQ(c.GetCostSnapshot(4, 4, TRUE), 5 + 50);
    EXPECT_EQ(c.GetCostSnapshot(4, 4, FALSE), 255);
    EXPECT_EQ(c.GetCostSnapshot(8, 8, TRUE), 255);
    EXPECT_EQ(c.GetCostSnapshot(6, 6, TRUE), 5);
    EXPECT_EQ(c.GetCostSnapshot(0, 6, TRUE), 255);
    // Two yielding occupants on one square cost twice; the total stops at 254.
    BYTE nSecond = 0;
    c.AddObject({4, 4}, 1, TRUE, &nSecond);
    c.SnapshotInit(MOVE, aSnapshot.data(), aSnapshot.size(), 255, 3);
    EXPECT_EQ(c.GetCostSnapshot(4, 4, TRUE), 5 + 100);
    const BYTE aDear[16] = {255, 60, 5, 5, 5, 5, 5, 5, 255, 5, 255, 5, 255, 255, 255, 5};
    c.SnapshotInit(aDear, aSnapshot.data(), aSnapshot.size(), 255, 3);
    EXPECT_EQ(c.GetCostSnapshot(4, 4, TRUE), 254);
    // Later marks do not reach a snapshot already taken.
    BYTE nLate = 0;
    c.AddObject({6, 6}, 1, FALSE, &nLate);
    EXPECT_EQ(c.GetCostSnapshot(6, 6, TRUE), 60);
    // The good side walks only on explored ground.
    c.SnapshotInit(MOVE, aSnapshot.data(), aSnapshot.size(), 2, 3);
    EXPECT_EQ(c.GetCostSnapshot(2, 2, TRUE), 255);
    pArea->m_cVisibility.SetAreaExplored();
    EXPECT_EQ(c.GetCostSnapshot(2, 2, TRUE), 5);
}

TEST_F(SearchBitmapTest, TheSearchTakesItsOwnMarksOutOfTheSnapshotAndPutsBackTheCorners) {
    CGameArea* pArea = Floor(12, 12);
    CSearchBitmap& c = Map(pArea);
    BYTE nMarked = 0;
    c.AddObject({5, 5}, 3, FALSE, &nMarked);
    std::vector<WORD> aSnapshot(12 * 12, 0);
    c.SnapshotInit(MOVE, aSnapshot.data(), aSnapshot.size(), 255, 3);
    c.SnapshotRemoveObject(5, 5, 3, FALSE);
    for (WORD n : aSnapshot) EXPECT_EQ(n, 0);
    EXPECT_EQ(Blocking(c, 5, 5), 1);  // the live map keeps the mark
    c.SnapshotRestoreCorners(5, 5, 3, FALSE);
    const LONG aCorners[4][2] = {{4, 4}, {4, 6}, {6, 4}, {6, 6}};
    for (const auto& xy : aCorners) EXPECT_EQ(aSnapshot[xy[1] * 12 + xy[0]] >> 8, 1);
    EXPECT_EQ(aSnapshot[5 * 12 + 5], 0);
    // Size 0 and points past 319 change nothing.
    c.SnapshotRemoveObject(4, 4, 0, FALSE);
    c.SnapshotRemoveObject(400, 4, 3, FALSE);
    EXPECT_EQ(aSnapshot[4 * 12 + 4] >> 8, 1);
}

// The update thread marks and unmarks while the path-search thread copies:
// every copy holds whole occupants only, nine marked squares each.
TEST_F(SearchBitmapTest, ASnapshotTakenWhileOccupantsMoveIsAlwaysWhole) {
    CGameArea* pArea = Floor(20, 20);
    CSearchBitmap& c = Map(pArea);
    std::atomic<bool> bDone{false};
    std::thread cMover([&] {
        BYTE aMarked[4] = {0, 0, 0, 0};
        for (int i = 0; i < 2000; i++) {
            const POINT pt = {4 + (i % 4) * 3, 10};
            c.AddObject(pt, 3, i % 2, &aMarked[i % 4]);
            c.RemoveObject(pt, 3, i % 2, &aMarked[i % 4]);
            c.AddObject(pt, 3, i % 2, &aMarked[i % 4]);
            if (i % 3 == 0) c.RemoveObject(pt, 3, i % 2, &aMarked[i % 4]);
        }
        bDone = true;
    });
    std::vector<WORD> aSnapshot(20 * 20);
    int nTaken = 0;
    while (!bDone || nTaken < 10) {
        c.SnapshotInit(MOVE, aSnapshot.data(), aSnapshot.size(), 255, 3);
        int nMarks = 0;
        for (WORD n : aSnapshot) nMarks += (n >> 8) + (n & 0xFF);
        EXPECT_EQ(nMarks % 9, 0);
        nTaken++;
    }
    cMover.join();
}

}  // namespace
