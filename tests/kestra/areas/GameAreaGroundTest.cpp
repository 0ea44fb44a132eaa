// The area's answers about the ground, on the sample area and on small built
// maps: lines of sight and walkable lines, pulling a target back to open
// ground, height with square marks, light interpolated between squares, and
// entrances.
#include <cstring>

#include "AreasTestSupport.h"
#include "game/VntGame.h"

namespace {

// Two cost tables of 16 entries, handed to the line checks below. Each entry that is 255 in SIGHT
// is 255 here too, but not the reverse, so in the sample cases a line can be open to sight and
// closed to walking, never the other way round.
const BYTE MOVE[16] = {255, 5, 5, 5, 5, 5, 5, 5, 255, 5, 255, 5, 255, 255, 255, 5};
const BYTE SIGHT[16] = {255, 5, 5, 5, 5, 5, 5, 5, 5, 5, 255, 5, 5, 255, 5, 5};

class GameAreaGroundTest : public AreaTest {
protected:
    // Packs red into bits 0 to 7, green into 8 to 15 and blue into 16 to 23, so Rgb(200, 100, 0)
    // is 0x0064C8. Nothing is masked: an argument above 255 would spill into the next colour.
    static DWORD Rgb(int r, int g, int b) { return static_cast<DWORD>(r | (g << 8) | (b << 16)); }
};

TEST_F(GameAreaGroundTest, SightAndWalkingFollowTheTerrainOfTheSampleArea) {
    CGameArea* pArea = LoadSampleArea();
    struct SCase {
        POINT ptFrom;
        POINT ptTo;
        BOOL bSight;
        BOOL bWalk;
        const char* szWhat;
    };
    // Points are in pixels, with squares 16 wide and 12 high. That is why {0, 0} and {15, 11}
    // share a square, and why the point written out by hand is the middle of column 5, row 40.
    const SCase aCases[] = {
        {Centre(5, 15), Centre(5, 25), FALSE, FALSE, "through the wall"},
        {Centre(19, 15), Centre(19, 25), TRUE, TRUE, "through the doorway"},
        {Centre(26, 11), Centre(32, 11), TRUE, FALSE, "across the pit"},
        {Centre(24, 30), Centre(34, 30), FALSE, FALSE, "across the pond"},
        {Centre(8, 29), Centre(8, 31), TRUE, FALSE, "over the fence, which stops walkers only"},
        {Centre(5, 9), Centre(8, 9), TRUE, TRUE, "into the pillar: the end square is never tested"},
        {Centre(5, 9), Centre(12, 9), FALSE, FALSE, "past the pillar"},
        {Centre(2, 2), Centre(37, 2), FALSE, FALSE, "farther than the visual range"},
        {Centre(5, 1), Centre(5, 19), TRUE, TRUE, "vertical distance shrunk by 3/4"},
        {{-40, 10}, {-40, 10}, TRUE, TRUE, "one point, even off the map"},
        {{0, 0}, {15, 11}, TRUE, TRUE, "within one square, even a wall"},
        {Centre(5, 5), {5 * 16 + 8, 40 * 12 + 6}, FALSE, FALSE, "to a square off the grid"},
        {{-3, 20}, Centre(2, 2), FALSE, FALSE, "from left of the area"},
    };
    for (const SCase& t : aCases) {
        // The last argument turns off the visibility test, so nothing has to be explored first and
        // terrain and distance alone decide.
        EXPECT_EQ(pArea->CheckLineOfSight(t.ptFrom, t.ptTo, SIGHT, FALSE), t.bSight) << t.szWhat;
        EXPECT_EQ(pArea->CheckWalkable(t.ptFrom, t.ptTo, MOVE, 3, FALSE), t.bWalk) << t.szWhat;
    }
}

TEST_F(GameAreaGroundTest, WalkingLinesPassYieldingOccupantsButNotBlockingOnes) {
    CGameArea* pArea = LoadSampleArea();
    CFakeCreature* pYielding = new CFakeCreature(Objects());
    pYielding->m_bCanBeShoved = TRUE;
    // The yielding creature stands on the line alone for the first check. The blocking one enters
    // only afterwards, so the change from TRUE to FALSE can come from it alone.
    pYielding->Enter(pArea, Centre(10, 5), FALSE);
    EXPECT_TRUE(pArea->CheckWalkable(Centre(5, 5), Centre(15, 5), MOVE, 3, FALSE));
    CFakeCreature* pBlocking = new CFakeCreature(Objects());
    pBlocking->Enter(pArea, Centre(12, 5), FALSE);
    EXPECT_FALSE(pArea->CheckWalkable(Centre(5, 5), Centre(15, 5), MOVE, 3, FALSE));
    // Sight passes over both; a walker whose end square is taken still gets there.
    EXPECT_TRUE(pArea->CheckLineOfSight(Centre(5, 5), Centre(15, 5), SIGHT, FALSE));
    // The line ends on square 11, one short of the blocking creature's centre at 12, and still
    // passes the yielding one at 10.
    EXPECT_TRUE(pArea->CheckWalkable(Centre(5, 5), Centre(11, 5), MOVE, 3, FALSE));
}

TEST_F(GameAreaGroundTest, WithTheVisibilityTestLinesNeedExploredGroundAndAnEndThePartySees) {
    CGameArea* pArea = LoadSampleArea();
    CVisibilityMap& cMap = pArea->m_cVisibility;
    const POINT ptFrom = Centre(5, 5);
    const POINT ptTo = Centre(15, 5);
    // Nothing has been explored yet. The steps below add one condition at a time, first explored
    // ground and then a viewer, so their order matters.
    EXPECT_FALSE(pArea->CheckLineOfSight(ptFrom, ptTo, SIGHT, TRUE));
    cMap.SetAreaExplored();
    EXPECT_FALSE(pArea->CheckLineOfSight(ptFrom, ptTo, SIGHT, TRUE));  // explored, but nobody sees the end
    CFakeCreature* pViewer = new CFakeCreature(Objects());
    // The third argument is TRUE here and FALSE for the creatures that merely stand in the way.
    // With it the creature counts as a viewer, and from (14, 7) it sees the end square (15, 5).
    pViewer->Enter(pArea, Centre(14, 7), TRUE);
    EXPECT_TRUE(pArea->CheckLineOfSight(ptFrom, ptTo, SIGHT, TRUE));
    EXPECT_TRUE(pArea->CheckWalkable(ptFrom, ptTo, MOVE, 3, TRUE));
    // A square on the way whose tile is no longer explored stops the line.
    cMap.m_pMap[(5 * 12 / 32) * cMap.GetWidth() + 10 * 16 / 32].store(0x01);
    // The tile changed above comes from the upper left pixel of square (10, 5): 160 / 32 is column
    // 5 and 60 / 32 is row 1. The square's middle, at y 66, would already fall in row 2.
    EXPECT_FALSE(pArea->CheckLineOfSight(ptFrom, ptTo, SIGHT, TRUE));
    // The same line without the visibility test ignores the changed tile.
    EXPECT_TRUE(pArea->CheckLineOfSight(ptFrom, ptTo, SIGHT, FALSE));
}

TEST_F(GameAreaGroundTest, ATargetIsPulledBackToTheFirstExploredOpenSquareTowardTheStart) {
    CGameArea* pArea = LoadSampleArea();
    pArea->m_cVisibility.SetAreaExplored();
    struct SCase {
        POINT ptStart;
        POINT ptTarget;
        WORD nSteps;
        BOOL bResult;
        POINT ptAfter;
    };
    // Coordinates here are squares, not pixels. A failed call leaves the target as it was. From
    // (9, 9) the search passes (8, 9) and stops at (7, 9). The step limit is tighter than it
    // looks: (5, 19) is one square from (5, 20), yet a limit of 1 fails.
    const SCase aCases[] = {
        {{5, 5}, {5, 5}, 10, FALSE, {5, 5}},    // the start itself
        {{5, 5}, {12, 5}, 10, TRUE, {12, 5}},   // open already
        {{5, 9}, {9, 9}, 10, TRUE, {7, 9}},     // out of the pillar
        {{5, 15}, {5, 20}, 10, TRUE, {5, 19}},  // off the wall
        {{5, 15}, {5, 20}, 1, FALSE, {5, 20}},  // too few steps
        {{5, 1}, {5, 0}, 10, FALSE, {5, 0}},    // nothing open before the start
    };
    for (const SCase& t : aCases) {
        // AdjustTarget writes its answer into the point it is given, so each case works on a copy.
        POINT pt = t.ptTarget;
        EXPECT_EQ(pArea->AdjustTarget(t.ptStart.x, t.ptStart.y, pt, 3, t.nSteps), t.bResult)
            << t.ptTarget.x << "," << t.ptTarget.y;
        EXPECT_EQ(pt.x, t.ptAfter.x);
        EXPECT_EQ(pt.y, t.ptAfter.y);
    }
    // Unexplored squares do not count.
    pArea->m_cVisibility.ClearAreaExplored();
    POINT pt = {12, 5};
    // This target was accepted unchanged in the table above; only the exploration differs.
    EXPECT_FALSE(pArea->AdjustTarget(5, 5, pt, 3, 10));
    // The path search's twin reads only its snapshot.
    const SIZE& grid = pArea->m_cSearchBitmap.GetGridSize();
    // One WORD for each square of the grid. The search call below is not handed this buffer, so
    // the vector has to stay alive until that call has returned.
    std::vector<WORD> aSnapshot(static_cast<size_t>(grid.cx * grid.cy));
    pArea->m_cSearchBitmap.SnapshotInit(MOVE, aSnapshot.data(), aSnapshot.size(), 255, 3);
    pt = {5, 20};
    // The area is still unexplored at this point, so success shows that this variant does not ask
    // the visibility map.
    EXPECT_TRUE(pArea->AdjustTargetForSearch(5, 15, pt, TRUE, 10));
    EXPECT_EQ(pt.y, 19);
}

TEST_F(GameAreaGroundTest, HeightComesFromTheHeightMapAndAMarkedSquareLowersTheFrontList) {
    // Resources are found by area name plus suffix, here SR for the search map and HT for the
    // heights, so they have to be added before LoadArea.
    AddBitmap("HIGHSR", SearchRows(Room(6, 2)));
    AddBitmap("HIGHHT", {{"width", 6},
                         {"height", 2},
                         {"bits", 8},
                         {"legend", {{"a", 0}, {"b", 1}, {"c", 8}, {"d", 15}, {"e", 200}, {"f", 5}}},
                         {"rows", {"abcdef", "cccccc"}}});
    CGameArea* pArea = LoadArea("HIGH");
    struct SCase {
        LONG sx;
        SHORT nHeight;
    };
    // The expected heights fit 8 minus the map value, held between -7 and 7: 5 gives 3, 0 gives 7
    // instead of 8, and 200 gives -7.
    const SCase aCases[] = {{0, 7}, {1, 7}, {2, 0}, {3, -7}, {4, -7}, {5, 3}};
    for (const SCase& t : aCases) {
        EXPECT_EQ(pArea->GetHeight(Centre(t.sx, 0), CGameObject::LIST_FRONT), t.nHeight) << t.sx;
        EXPECT_EQ(pArea->GetHeight(Centre(t.sx, 0), CGameObject::LIST_TEXT), 0);
    }
    // Squares 4 and 5 of row 0 share a mark byte.
    pArea->MarkSquare(Centre(5, 0));
    pArea->MarkSquare(Centre(5, 0));
    // The mark takes 7 off the height, 3 - 7 = -4, and marking twice takes off no more than once.
    // Square 4 shares the mark but already stands at the lowest value, -7.
    EXPECT_EQ(pArea->GetHeight(Centre(5, 0), CGameObject::LIST_FRONT), -4);
    EXPECT_EQ(pArea->GetHeight(Centre(4, 0), CGameObject::LIST_FRONT), -7);
    EXPECT_EQ(pArea->GetHeight(Centre(1, 0), CGameObject::LIST_FRONT), 7);
    EXPECT_EQ(pArea->GetHeight(Centre(5, 0), CGameObject::LIST_BACK), 3);
    // Marks are not counted: one unmark, made through the neighbour in the same byte, undoes both
    // marks made on square 5.
    pArea->UnmarkSquare(Centre(4, 0));
    EXPECT_EQ(pArea->GetHeight(Centre(5, 0), CGameObject::LIST_FRONT), 3);
    // Points off the grid have no mark and read no height.
    pArea->MarkSquare({-20, 5});
    // Pixel 800 is square 50 of a grid six squares wide. Both calls must simply do nothing.
    pArea->MarkSquare({16 * 50, 5});
    EXPECT_EQ(pArea->GetHeight({-20, 5}, CGameObject::LIST_FRONT), 0);
    // Without a height map the ground is level.
    AddBitmap("FLATSR", SearchRows(Room(4, 4)));
    EXPECT_EQ(LoadArea("FLAT")->GetHeight(Centre(1, 1), CGameObject::LIST_FRONT), 0);
}

TEST_F(GameAreaGroundTest, LightIsInterpolatedBetweenSquaresWithRedInTheLowByte) {
    AddBitmap("LITSR", SearchRows(Room(4, 4)));
    // The light map covers two squares of one row in a 4 by 4 area, so the cases can reach
    // neighbours and points beyond its edge.
    AddBitmap("LITLM", {{"width", 2},
                        {"height", 1},
                        {"bits", 24},
                        {"legend", {{"a", {200, 100, 0}}, {"b", {100, 50, 40}}}},
                        {"rows", {"ab"}}});
    CGameArea* pArea = LoadArea("LIT");
    struct SCase {
        POINT pt;
        DWORD nColor;
    };
    // For {4, 6} the upper pair blends a quarter of the way across, red 200 x 3/4 + 100 x 1/4 =
    // 175. The lower pair are both the square's own 200. Halfway down, that makes 187.5, cut to
    // 187.
    const SCase aCases[] = {
        {{0, 0}, Rgb(200, 100, 0)},
        {{8, 0}, Rgb(150, 75, 20)},   // halfway to the right neighbour
        {{4, 6}, Rgb(187, 93, 5)},    // the lower neighbours lie off the map: they take the square's colour
        {{16, 0}, Rgb(100, 50, 40)},  // the second square, its right neighbour off the map
    };
    for (const SCase& t : aCases) {
        EXPECT_EQ(pArea->GetTintColor(t.pt, CGameObject::LIST_FRONT), t.nColor) << t.pt.x << "," << t.pt.y;
    }
    // Text stays untinted white at the very point where the front list gets the map's colour.
    EXPECT_EQ(pArea->GetTintColor({0, 0}, CGameObject::LIST_TEXT), 0xFFFFFFu);
    EXPECT_EQ(pArea->GetTintColor({40, 0}, CGameObject::LIST_FRONT), 0xFFFFFFu);  // past the light map
    AddBitmap("DARKSR", SearchRows(Room(4, 4)));
    EXPECT_EQ(LoadArea("DARK")->GetTintColor({0, 0}, CGameObject::LIST_FRONT), 0xFFFFFFu);
}

TEST_F(GameAreaGroundTest, AnAreaWithExtendedNightTakesTheViewsChoiceOfLightMaps) {
    AddBitmap("NITESR", SearchRows(Room(4, 4)));
    // Each map is a single square of one colour, so interpolation changes nothing and the result
    // shows only which map was chosen.
    AddBitmap("NITELM", {{"width", 1}, {"height", 1}, {"bits", 24}, {"background", {200, 160, 120}}});
    AddBitmap("NITELN", {{"width", 1}, {"height", 1}, {"bits", 24}, {"background", {40, 60, 100}}});
    CGameArea* pArea = LoadArea("NITE", CGameArea::TYPE_EXTENDED_NIGHT);
    CVantorel& cView = pArea->m_cVantorel;
    struct SCase {
        BYTE nState;
        BYTE nDaylight;
        DWORD nColor;
    };
    // With only one state set, the daylight value has no effect: night alone gives the pure night
    // colour even at 255. The blend works out to Rgb(119, 109, 109), red being (25600 + 5080) >>
    // 8. The weights add up to 255 but the divisor is 256, so a blend comes out slightly dark.
    const SCase aCases[] = {
        {CVantorel::LIGHT_DAY, 255, Rgb(200, 160, 120)},
        {CVantorel::LIGHT_NIGHT, 255, Rgb(40, 60, 100)},
        // Both: day x f + night x (255 - f), over 256.
        {CVantorel::LIGHT_DAY | CVantorel::LIGHT_NIGHT, 128,
         Rgb((200 * 128 + 40 * 127) >> 8, (160 * 128 + 60 * 127) >> 8, (120 * 128 + 100 * 127) >> 8)},
    };
    for (const SCase& t : aCases) {
        cView.m_nLightState = t.nState;
        cView.m_nDaylight = t.nDaylight;
        // The cast makes a failure print the state as a number; a BYTE would be streamed as a
        // character.
        EXPECT_EQ(pArea->GetTintColor({5, 5}, CGameObject::LIST_FRONT), t.nColor) << int(t.nState);
    }
    // Without the extended night the day map alone lights the area.
    AddBitmap("DAYSR", SearchRows(Room(4, 4)));
    AddBitmap("DAYLM", {{"width", 1}, {"height", 1}, {"bits", 24}, {"background", {10, 20, 30}}});
    CGameArea* pDay = LoadArea("DAY");
    // The night state is set on purpose to show that the area's type outranks it.
    pDay->m_cVantorel.m_nLightState = CVantorel::LIGHT_NIGHT;
    EXPECT_EQ(pDay->GetTintColor({5, 5}, CGameObject::LIST_FRONT), Rgb(10, 20, 30));
}

TEST_F(GameAreaGroundTest, EntrancesAreFoundByNameInAnyCase) {
    CGameArea* pArea = LoadSampleArea();
    CAreaEntrance* pEntrance = new CAreaEntrance();
    // Clearing the object bytewise is valid only while the entrance holds plain data; a member
    // with a constructor or a virtual method would be overwritten.
    memset(pEntrance, 0, sizeof(*pEntrance));
    strcpy(pEntrance->m_name, "Exit North");
    pEntrance->m_x = 300;
    pEntrance->m_y = 40;
    pEntrance->m_facing = 8;
    pArea->m_lEntrances.AddTail(pEntrance);
    // A full 32-character name without a terminator.
    CAreaEntrance* pLong = new CAreaEntrance();
    memset(pLong->m_name, 'Q', sizeof(pLong->m_name));
    pLong->m_x = 7;
    pLong->m_y = 9;
    pLong->m_facing = 2;
    pArea->m_lEntrances.AddTail(pLong);
    POINT pt = {0, 0};
    SHORT nFacing = 0;
    // The outputs start at zero, unlike the stored 300, 40 and 8, so the checks below prove they
    // were written. A failed lookup ends the test here.
    ASSERT_TRUE(pArea->GetEntryPoint("EXIT NORTH", pt, nFacing));
    EXPECT_EQ(pt.x, 300);
    EXPECT_EQ(pt.y, 40);
    EXPECT_EQ(nFacing, 8);
    // The stored name fills its array, so the comparison has to stop at 32 characters instead of
    // looking for a terminator.
    EXPECT_TRUE(pArea->GetEntryPoint(CString(std::string(32, 'q').c_str()), pt, nFacing));
    EXPECT_EQ(pt.x, 7);
    // The whole name must match: neither a shorter beginning of a stored name nor a longer name
    // that starts with one is accepted.
    EXPECT_FALSE(pArea->GetEntryPoint("Exit", pt, nFacing));
    EXPECT_FALSE(pArea->GetEntryPoint("Exit North Gate", pt, nFacing));
}

}  // namespace
