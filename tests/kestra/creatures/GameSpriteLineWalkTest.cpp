// Tests of walks without a search: a straight line's steps and its end in
// Ready, an arc's centre, radius and end, the walks that cannot be walked,
// and the mark that stays where the walk began.
#include <gtest/gtest.h>

#include "CreatureWalkTestSupport.h"

namespace {

class GameSpriteLineWalkTest : public CreatureAreaTest {
public:
    // The positions of each tick while the walk lasts, at most n ticks.
    std::vector<POINT> Walk(CGameSprite* p, int n) {
        std::vector<POINT> a;
        for (int i = 0; i < n && p->m_nSequence == CGameSprite::SEQ_WALK; i++) {
            p->FollowLineOrArc();
            a.push_back(p->m_pos);
        }
        return a;
    }
};

TEST_F(GameSpriteLineWalkTest, AStraightWalkStepsAlongItsFacingAndEndsReadyBeforeItsLastStep) {
    struct SCase {
        SHORT nFacing;
        SHORT nDistance;
        std::vector<POINT> aSteps;
    };
    // Step 8 from (200, 200): 24 pixels take three ticks, of which the
    // third is never set; 8 pixels one tick, which is set.
    const SCase aCases[] = {
        {0, 24, {{200, 206}, {200, 212}}},
        {4, 24, {{192, 200}, {184, 200}}},
        {8, 24, {{200, 194}, {200, 188}}},
        {12, 24, {{208, 200}, {216, 200}}},
        {12, 8, {{208, 200}}},
        {4, 20, {{190, 200}}},
    };
    for (const SCase& c : aCases) {
        CWalker* p = Placed({200, 200});
        p->SetDirectionNow(c.nFacing);
        p->StartLineOrArcWalk(0, 1, c.nDistance);
        EXPECT_EQ(p->m_nSequence, CGameSprite::SEQ_WALK);
        const std::vector<POINT> a = Walk(p, 10);
        ASSERT_EQ(a.size(), c.aSteps.size()) << c.nFacing << " " << c.nDistance;
        for (size_t i = 0; i < a.size(); i++) {
            EXPECT_EQ(a[i].x, c.aSteps[i].x) << c.nFacing << " step " << i;
            EXPECT_EQ(a[i].y, c.aSteps[i].y) << c.nFacing << " step " << i;
        }
        EXPECT_EQ(p->m_nSequence, CGameSprite::SEQ_READY);
        p->RemoveFromArea();
    }
}

// The hop action starts the walk and the creature's own tick carries it,
// one step a tick, until the switch to Ready ends the action.
TEST_F(GameSpriteLineWalkTest, TheTickWalksAHopStepByStepAndTheHopEndsWithReady) {
    CWalker* p = Placed(Centre(5, 10));
    p->SetDirectionNow(12);
    CAIObjectType cHop;
    cHop.m_nEA = 1;
    cHop.m_nGeneral = 0;
    // The action runs from the creature's place in the sorted lists.
    m_pArea->UpdateSortedLists();
    p->InsertAction(CAIAction(101, cHop, 64, -1, 0));
    std::vector<LONG> aX;
    for (int i = 0; i < 40 && (i == 0 || p->m_currAction.m_nId != 0); i++) {
        Tick(p);
        if (aX.empty() || aX.back() != p->m_pos.x) aX.push_back(p->m_pos.x);
        // No cell is marked on the way.
        if (p->m_nSequence == CGameSprite::SEQ_WALK) {
            EXPECT_EQ(p->m_cellMarked.x, 5) << "tick " << i;
        }
    }
    // 64 pixels at 8 a tick: eight ticks, the eighth never set; the tick
    // that starts the hop takes its first step.
    const LONG x0 = Centre(5, 10).x;
    EXPECT_EQ(aX, (std::vector<LONG>{x0 + 8, x0 + 16, x0 + 24, x0 + 32, x0 + 40, x0 + 48, x0 + 56}));
    EXPECT_EQ(p->m_currAction.m_nId, 0);
    EXPECT_EQ(p->m_nSequence, CGameSprite::SEQ_READY);
    EXPECT_EQ(p->m_pos.y, Centre(5, 10).y);
}

TEST_F(GameSpriteLineWalkTest, AnArcCirclesItsCentreToTheSideAndEndsBelowItsTotal) {
    CWalker* p = Placed({200, 240});
    p->SetDirectionNow(0);
    p->StartLineOrArcWalk(1, 1, 40);
    // Facing 0, sense 1: the centre lies 40 pixels toward larger x, the
    // walk starts at half a turn and goes toward larger y.
    EXPECT_EQ(p->m_posLast.x, 240);
    EXPECT_EQ(p->m_posLast.y, 240);
    EXPECT_DOUBLE_EQ(p->m_fLineAngle, 3.1415926535);
    EXPECT_NEAR(p->m_nLineTotal, 3.1415926535 * 40 / 8 / 2, 1e-9);
    p->FollowLineOrArc();
    EXPECT_EQ(p->m_pos.x, 201);
    EXPECT_EQ(p->m_pos.y, 245);
    EXPECT_EQ(p->m_nDirectionWanted, 0);
    // A total of 7.85 ticks: the walk ends after the step of tick 7.
    const std::vector<POINT> a = Walk(p, 20);
    EXPECT_EQ(a.size(), 6u);
    EXPECT_EQ(p->m_nSequence, CGameSprite::SEQ_READY);
    EXPECT_DOUBLE_EQ(p->m_nLineDone, 7.0);
    // Every step stays on the circle, heights by 3/4.
    for (const POINT& pt : a) {
        const double dx = pt.x - 240.0;
        const double dy = (pt.y - 240.0) * 4 / 3;
        EXPECT_NEAR(dx * dx + dy * dy, 1600.0, 150.0);
    }
}

TEST_F(GameSpriteLineWalkTest, WalksThatCannotBeWalkedEndAtOnceInReady) {
    struct SCase {
        const char* szWhy;
        BYTE nStep;
        SHORT nFacing;
        SHORT nQuarters;
        SHORT nSense;
        SHORT nDistance;
    };
    const SCase aCases[] = {
        {"no step", 0, 0, 0, 1, 40},         {"no step, arc", 0, 0, 1, 1, 40}, {"no distance", 8, 0, 1, 1, 0},
        {"shorter than a step", 8, 0, 0, 1, 5}, {"between facings", 8, 2, 0, 1, 40}, {"no sense", 8, 0, 2, 0, 40},
        {"backwards quarters", 8, 0, -1, 1, 40},
    };
    for (const SCase& c : aCases) {
        CWalker* p = Placed({200, 200}, c.nStep);
        p->SetDirectionNow(c.nFacing);
        p->StartLineOrArcWalk(c.nQuarters, c.nSense, c.nDistance);
        EXPECT_NE(p->m_nSequence, CGameSprite::SEQ_WALK) << c.szWhy;
        EXPECT_FALSE(p->m_nLineDone < p->m_nLineTotal) << c.szWhy;
        p->FollowLineOrArc();
        EXPECT_EQ(p->m_pos.x, 200) << c.szWhy;
        EXPECT_EQ(p->m_pos.y, 200) << c.szWhy;
        p->RemoveFromArea();
    }
}

TEST_F(GameSpriteLineWalkTest, TheMarkStaysWhereTheWalkBeganAndComesOutThere) {
    CWalker* p = Placed(Centre(5, 10));
    p->SetDirectionNow(12);
    p->StartLineOrArcWalk(0, 1, 160);
    Walk(p, 40);
    EXPECT_GT(p->m_pos.x, Centre(5, 10).x + 100);
    EXPECT_NE(Cell({5, 10}) & CSearchBitmap::CELL_OCCUPANTS, 0);
    p->RemoveFromArea();
    EXPECT_EQ(Cell({5, 10}) & CSearchBitmap::CELL_OCCUPANTS, 0);
    for (LONG x = 0; x < 40; x++) EXPECT_EQ(Cell({x, 10}) & CSearchBitmap::CELL_OCCUPANTS, 0) << x;
}

TEST_F(GameSpriteLineWalkTest, AWalkOffTheMapStillTakesItsMarkOutWhereItWentIn) {
    CWalker* p = Placed(Centre(2, 10));
    p->SetDirectionNow(4);
    p->StartLineOrArcWalk(0, 1, 200);
    Walk(p, 40);
    EXPECT_LT(p->m_pos.x, 0);
    p->RemoveFromArea();
    EXPECT_EQ(Cell({2, 10}) & CSearchBitmap::CELL_OCCUPANTS, 0);
}

}  // namespace
