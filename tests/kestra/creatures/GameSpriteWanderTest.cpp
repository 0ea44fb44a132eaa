// Wanderers in the walled room: off screen they only wait, within a wander
// limit they pick points around their home, and looking about never walks;
// random hops snap to a main facing and each queues one hop, which holds
// the creature's scripts until it ends.
#include <gtest/gtest.h>

#include "CreatureWalkTestSupport.h"
#include "creatures/CreatureFile.h"
#include "messages/Message.h"
#include "messages/MessageHandler.h"

namespace {

// Action numbers as they appear in a queued action's m_nId; the tests both start actions with them
// and compare the queue against them.
constexpr SHORT ACTION_MOVE_TO_POINT = 23;
constexpr SHORT ACTION_PAUSE_SECONDS = 63;
constexpr SHORT ACTION_FACE = 84;
constexpr SHORT ACTION_WANDER = 85;
constexpr SHORT ACTION_LOOK_ABOUT = 130;
constexpr SHORT ACTION_WANDER_ON = 200;
constexpr SHORT ACTION_MOVE_RANDOMLY = 100;
constexpr SHORT ACTION_MOVE_BY_DISTANCE = 101;
constexpr SHORT ACTION_SET_HOME_POINT = 269;

class GameSpriteWanderTest : public CreatureAreaTest {
public:
    // The queue, front first, emptied.
    static std::vector<CAIAction> Drain(CGameSprite* p) {
        // The queue holds heap-allocated actions, so each one is copied out and then deleted here.
        // Emptying it on every round lets the size checks count only what the latest call queued.
        std::vector<CAIAction> a;
        while (!p->m_actionQueue.IsEmpty()) {
            CAIAction* pAction = p->m_actionQueue.RemoveHead();
            a.push_back(*pAction);
            delete pAction;
        }
        return a;
    }
};

TEST_F(GameSpriteWanderTest, AWandererOffScreenWaitsOneToFortySeconds) {
    CWalker* p = Placed(Centre(5, 15));
    // Moves the view far from the walker, which puts it off screen; that is the case in which
    // Wander queues a wait and no walk.
    m_pArea->m_cVantorel.m_ptViewPos = {2000, 2000};
    // The wait is random, so the bounds are checked over many rounds.
    for (int n = 0; n < 30; n++) {
        p->SetCurrAction(CAIAction(ACTION_WANDER, POINT{-1, -1}, 0, -1));
        EXPECT_EQ(p->Wander(), CGameAIBase::ACTION_DONE);
        const std::vector<CAIAction> a = Drain(p);
        ASSERT_EQ(a.size(), 2u);
        EXPECT_EQ(a[0].m_nId, ACTION_PAUSE_SECONDS);
        EXPECT_GE(a[0].m_nParam1, 1);
        EXPECT_LE(a[0].m_nParam1, 40);
        // The action queues itself again behind the pause, which is what keeps a wanderer going.
        EXPECT_EQ(a[1].m_nId, ACTION_WANDER);
    }
}

TEST_F(GameSpriteWanderTest, AWanderLimitKeepsThePointsAroundTheHomePoint) {
    CWalker* p = Placed(Centre(5, 10));
    const POINT ptHome = {260, 200};
    // The home point is the one a script gives (action 269), not the point
    // the creature first stood on.
    p->SetCurrAction(CAIAction(ACTION_SET_HOME_POINT, ptHome, 0, -1));
    // The home point must be set before the loop, because the loop replaces the current action
    // with the wandering one.
    p->ExecuteAction();
    // The range is the full width of the square, not its radius: 100 gives offsets of -50 to 49,
    // so with home at (260, 200) x runs from 210 to 309 and y from 150 to 249.
    p->m_nWanderRange = 100;
    for (int n = 0; n < 40; n++) {
        p->SetCurrAction(CAIAction(ACTION_WANDER_ON, POINT{-1, -1}, 0, -1));
        EXPECT_EQ(p->WanderContinuously(), CGameAIBase::ACTION_DONE);
        const std::vector<CAIAction> a = Drain(p);
        ASSERT_EQ(a.size(), 2u);
        EXPECT_EQ(a[0].m_nId, ACTION_MOVE_TO_POINT);
        EXPECT_EQ(a[0].m_nParam1, -2) << "an exact search";
        EXPECT_GE(a[0].m_ptParam.x - ptHome.x, -50);
        EXPECT_LE(a[0].m_ptParam.x - ptHome.x, 49);
        EXPECT_GE(a[0].m_ptParam.y - ptHome.y, -50);
        EXPECT_LE(a[0].m_ptParam.y - ptHome.y, 49);
        EXPECT_EQ(a[1].m_nId, ACTION_WANDER_ON);
    }
}

TEST_F(GameSpriteWanderTest, LookingAboutWaitsAndTurnsButNeverWalks) {
    CWalker* p = Placed(Centre(5, 15));
    for (int n = 0; n < 30; n++) {
        p->SetCurrAction(CAIAction(ACTION_LOOK_ABOUT, POINT{-1, -1}, 0, -1));
        // Wander serves this action as well; the current action's number decides that it queues a
        // pause and a turn instead of a walk.
        EXPECT_EQ(p->Wander(), CGameAIBase::ACTION_DONE);
        const std::vector<CAIAction> a = Drain(p);
        ASSERT_EQ(a.size(), 3u);
        EXPECT_EQ(a[0].m_nId, ACTION_PAUSE_SECONDS);
        EXPECT_GE(a[0].m_nParam1, 1);
        EXPECT_LE(a[0].m_nParam1, 10);
        EXPECT_EQ(a[1].m_nId, ACTION_FACE);
        // Facings run from 0 to 15.
        EXPECT_LT(a[1].m_nParam1, 16);
        EXPECT_EQ(a[2].m_nId, ACTION_LOOK_ABOUT);
    }
}

TEST_F(GameSpriteWanderTest, AnInterruptEndsWanderingBeforeAnythingIsQueued) {
    CWalker* p = Placed(Centre(5, 15));
    p->SetCurrAction(CAIAction(ACTION_WANDER, POINT{-1, -1}, 0, -1));
    p->m_bInterruptPending = TRUE;
    EXPECT_EQ(p->Wander(), CGameAIBase::ACTION_INTERRUPTABLE);
    // With nothing queued, not even the action itself, the wandering does not resume.
    EXPECT_TRUE(p->m_actionQueue.IsEmpty());
}

TEST_F(GameSpriteWanderTest, RandomHopsSnapToAMainFacingAndQueueOneHopAhead) {
    // Main facings are the multiples of 4, wrapping at 16. Facing 6 lies halfway between 4 and 8
    // and becomes 8, 14 wraps round to 0, and 9 falls back to 8.
    struct SCase {
        SHORT nFacing;
        SHORT nSnapped;
    };
    // Halfway facings go to the next main facing clockwise, as the line
    // walk that carries the hop out rounds them.
    const SCase aCases[] = {{6, 8}, {1, 0}, {2, 4}, {14, 0}, {10, 12}, {9, 8}};
    for (const SCase& c : aCases) {
        CWalker* p = Placed(Centre(20, 28));
        for (int n = 0; n < 20; n++) {
            // Set anew each round, since the call leaves the creature on the snapped facing and
            // later rounds would otherwise start from there.
            p->SetDirectionNow(c.nFacing);
            p->SetCurrAction(CAIAction(ACTION_MOVE_RANDOMLY, POINT{-1, -1}, 0, -1));
            EXPECT_EQ(p->MoveRandomly(), CGameAIBase::ACTION_DONE);
            EXPECT_EQ(p->m_nDirection, c.nSnapped) << c.nFacing;
            EXPECT_EQ(p->m_nDirectionWanted, c.nSnapped) << c.nFacing;
            const std::vector<CAIAction> a = Drain(p);
            ASSERT_EQ(a.size(), 2u);
            EXPECT_EQ(a[0].m_nId, ACTION_MOVE_BY_DISTANCE);
            EXPECT_GE(a[0].m_nParam1, 128);
            EXPECT_LE(a[0].m_nParam1, 1023);
            // The hop's shape travels in the fields of the action's target object, which here
            // names no creature.
            const CAIObjectType& cHop = a[0].GetTarget();
            EXPECT_TRUE(cHop.m_nEA == 1 || cHop.m_nEA == 0xFF) << static_cast<int>(cHop.m_nEA);
            EXPECT_LE(cHop.m_nGeneral, 4);
            EXPECT_EQ(a[1].m_nId, ACTION_MOVE_RANDOMLY);
        }
        // Takes this walker away before the next case places another on the same spot.
        p->RemoveFromArea();
    }
}

TEST_F(GameSpriteWanderTest, AHopWalksItsLineAndFreesTheScriptsOnlyAtItsEnd) {
    CWalker* p = Placed({100, 200});
    p->SetDirectionNow(12);
    // A reference into the base stats, so the later checks see what MoveByDistance does to the
    // flag.
    BYTE& nFlags = p->BaseStat(CGAMESPRITE_BASESTATS_FLAGS + 3);
    nFlags |= 0x80;
    CAIObjectType cHop;
    cHop.m_nEA = 1;
    cHop.m_nGeneral = 0;
    p->SetCurrAction(CAIAction(ACTION_MOVE_BY_DISTANCE, cHop, 128, -1, 0));
    // Tick 0 marks the first call, which starts the walk. The test calls the action directly, so
    // it advances the ticks itself before each later call.
    p->m_nActionTicks = 0;
    EXPECT_EQ(p->MoveByDistance(), CGameAIBase::ACTION_NORMAL);
    EXPECT_EQ(p->m_nSequence, CGameSprite::SEQ_WALK);
    int nSteps = 0;
    // FollowLineOrArc does the moving and leaves the walk sequence when the line ends; the cap of
    // 40 steps stops the loop if that never happens.
    for (; nSteps < 40 && p->m_nSequence == CGameSprite::SEQ_WALK; nSteps++) {
        p->m_nActionTicks++;
        EXPECT_EQ(p->MoveByDistance(), CGameAIBase::ACTION_NORMAL);
        EXPECT_NE(nFlags & 0x80, 0) << "held while the hop lasts";
        p->FollowLineOrArc();
    }
    EXPECT_LT(nSteps, 40);
    // The hop asks for a distance of 128, and the check accepts any end beyond x = 196.
    EXPECT_GT(p->m_pos.x, 100 + 96) << "a straight hop east";
    EXPECT_EQ(p->m_pos.y, 200);
    p->m_nActionTicks++;
    // The end of the walk alone does not release the flag: it takes one more call, which finds the
    // walk over, clears the bit and reports the action done.
    EXPECT_EQ(p->MoveByDistance(), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(nFlags & 0x80, 0);
}

}  // namespace
