// The selection group's orders: what each member's queue holds after a
// move, a guard, an attack, a stop, and the group's order of members.
#include <gtest/gtest.h>

#include "GameStateTestSupport.h"
#include "game/GameGroup.h"
#include "messages/MessageDoor.h"

namespace {

// Gives orders to the selected group and reads back what each member's action queue, current
// action and destination marker hold. Selected makes a member and adds it to the group, a group
// call hands out the actions, and Queue and PointOf show the outcome. Moves and guards can be read
// at once, while attacks and general actions arrive through messages that must be run first. The
// clock matters too: while it runs, a formation order begins with a short wait, and while it is
// stopped it does not. This point stands for an order given without a drag.
const POINT NO_DRAG = {-1, -1};

class GroupOrdersTest : public GameStateTest {
protected:
    CGameGroup& Group() { return Game().m_group; }
    // The order of calls sets the order of portraits as well as of the group, so the first one
    // selected is the leader in these tests.
    CGameSprite* Selected(const POINT& pt) {
        CGameSprite* p = Member(pt);
        Group().Add(p->GetId());
        return p;
    }
    // Gives the point of the action at a position in the queue. A queue too short for it yields
    // (-9, -9), which matches no expected point, so the comparison fails without reading past the
    // end.
    static POINT PointOf(CGameSprite* p, int nAt) {
        POSITION pos = p->m_actionQueue.FindIndex(nAt);
        return pos != nullptr ? p->m_actionQueue.GetAt(pos)->m_ptParam : POINT{-9, -9};
    }
};

TEST_F(GroupOrdersTest, PartyMembersComeFirstInPortraitOrder) {
    CGameSprite* pOutsider = Creature();
    CGameSprite* pFirst = Member();
    CGameSprite* pSecond = Member();
    // Members are added in the reverse of the expected order, so the result cannot come from the
    // order of adding.
    Group().Add(pOutsider->GetId());
    Group().Add(pSecond->GetId());
    Group().Add(pFirst->GetId());
    std::vector<LONG> aIds;
    Group().GetMemberIds(aIds);
    EXPECT_EQ(aIds, (std::vector<LONG>{pFirst->GetId(), pSecond->GetId(), pOutsider->GetId()}));
    Game().SwapCharacterPortraits(0, 1);
    // The test sorts the group again after the portraits are swapped. The id vector is reused, so
    // GetMemberIds has to replace its contents rather than append to them.
    Group().Sort();
    Group().GetMemberIds(aIds);
    EXPECT_EQ(aIds, (std::vector<LONG>{pSecond->GetId(), pFirst->GetId(), pOutsider->GetId()}));
    Group().Add(pSecond->GetId());
    EXPECT_EQ(Group().GetCount(), 3) << "a member is in the group once";
}

TEST_F(GroupOrdersTest, ALoneMemberGoesToThePointWhateverTheFormationAndTheDrag) {
    CGameSprite* p = Selected({100, 100});
    Game().m_worldTime.m_active = TRUE;
    // The drag is long enough to set a direction and formation 4 has places of its own, yet a
    // single member gets the bare point, with neither a wait nor a facing.
    Group().GroupMove({400, 300}, FALSE, 4, {200, 250});
    EXPECT_EQ(Queue(p), std::vector<SHORT>{CGameGroup::ACTION_MOVE});
    EXPECT_EQ(PointOf(p, 0).x, 400);
    EXPECT_EQ(PointOf(p, 0).y, 300);
    EXPECT_TRUE(p->m_bInterruptPending);
    EXPECT_EQ(p->m_nCommandPause, CGameGroup::COMMAND_PAUSE);
}

TEST_F(GroupOrdersTest, AQueuedMoveDoesNotInterruptAMemberAlreadyWalking) {
    CGameSprite* p = Selected({100, 100});
    p->SetCurrAction(CAIAction(CGameGroup::ACTION_MOVE, POINT{10, 10}, 0, -1));
    // Cleared after the current action is set, so a flag found raised later would come from the
    // group move.
    p->m_bInterruptPending = 0;
    Group().GroupMove({400, 300}, TRUE, 1, NO_DRAG);
    EXPECT_FALSE(p->m_bInterruptPending);
    // The walk under way is the current action and is not in the queue, so the one move seen here
    // is the new one.
    EXPECT_EQ(Queue(p), std::vector<SHORT>{CGameGroup::ACTION_MOVE});
}

TEST_F(GroupOrdersTest, EachMemberWaitsMovesToItsPlaceAndFacesTheFormationsWay) {
    CGameSprite* pLeader = Selected({100, 300});
    CGameSprite* pSecond = Selected({100, 340});
    const std::vector<SHORT> aOrder = {CGameGroup::ACTION_SHORT_WAIT, CGameGroup::ACTION_MOVE, CGameGroup::ACTION_FACE};
    const std::vector<SHORT> aStopped = {CGameGroup::ACTION_MOVE, CGameGroup::ACTION_FACE};
    // The formation faces the way from the drag's start to the point, or,
    // for a drag shorter than 12 by 9 pixels (a click), from the leader to
    // the point. Formation 1 faces 8, and each quarter turn adds 4; the
    // table's second place (4, 0) squares turns with it.
    const struct {
        // Squares are 16 by 12 pixels. Facing 12 is one quarter turn from 8, so (4, 0) becomes (0,
        // 4), 48 pixels below the point: y 348. Facing 4 turns the other way to (0, -4), y 252.
        // Facing 0 is a half turn to (-4, 0), 64 pixels to the left: x 436.
        const char* szCase;
        POINT ptDrag;
        POINT ptSecond;
        LONG nFacing;
    } aCases[] = {
        {"a drag of 11 by 8 is a click: +x", {511, 308}, {500, 348}, 12},
        {"a drag of 12 to the left: -x", {512, 300}, {500, 252}, 4},
        {"a drag of 9 down: +y", {500, 291}, {436, 300}, 0},
    };
    for (const auto& c : aCases) {
        // The stopped clock comes last on purpose of the check after this loop: without a leading
        // wait, the facing then sits at index 1.
        for (BOOL bRunning : {TRUE, FALSE}) {
            Game().m_worldTime.m_active = bRunning;
            // Both queues are emptied for each round, since a plain move keeps what is already
            // queued behind it.
            pLeader->ClearActions(FALSE);
            pSecond->ClearActions(FALSE);
            Group().GroupMove({500, 300}, FALSE, 1, c.ptDrag);
            EXPECT_EQ(Queue(pLeader), bRunning ? aOrder : aStopped) << c.szCase;
            EXPECT_EQ(Queue(pSecond), bRunning ? aOrder : aStopped) << c.szCase;
            // The wait in front shifts the move to index 1 while the clock runs.
            const int nMove = bRunning ? 1 : 0;
            EXPECT_EQ(PointOf(pLeader, nMove).x, 500) << c.szCase;
            EXPECT_EQ(PointOf(pLeader, nMove).y, 300) << c.szCase;
            EXPECT_EQ(PointOf(pSecond, nMove).x, c.ptSecond.x) << c.szCase;
            EXPECT_EQ(PointOf(pSecond, nMove).y, c.ptSecond.y) << c.szCase;
        }
        POSITION pos = pLeader->m_actionQueue.FindIndex(1);
        EXPECT_EQ(pLeader->m_actionQueue.GetAt(pos)->GetParam1(), c.nFacing) << c.szCase;
    }
}

// With something already queued, a queued move of the formation goes behind
// it in its own order, and a plain move or a guard goes in front of it.
TEST_F(GroupOrdersTest, AFormationOrderGoesBehindOrInFrontOfWhatIsQueued) {
    using G = CGameGroup;
    // Stands for an action the member already had; the tests use it to see on which side the new
    // actions land.
    constexpr SHORT OWN = 31;
    CGameSprite* pLeader = Selected({100, 300});
    CGameSprite* pSecond = Selected({100, 340});
    const struct {
        BOOL bGuard;
        BOOL bQueue;
        BOOL bRunning;
        std::vector<SHORT> aExpected;
        // The new actions keep their own order in front as well as behind, so putting each one
        // separately at the head would come out reversed unless done from last to first.
        const char* szWhy;
    } aCases[] = {
        {FALSE, TRUE, TRUE, {OWN, G::ACTION_SHORT_WAIT, G::ACTION_MOVE, G::ACTION_FACE}, "queued, clock running"},
        {FALSE, TRUE, FALSE, {OWN, G::ACTION_MOVE, G::ACTION_FACE}, "queued, clock stopped"},
        {FALSE, FALSE, TRUE, {G::ACTION_SHORT_WAIT, G::ACTION_MOVE, G::ACTION_FACE, OWN}, "not queued"},
        {TRUE, FALSE, TRUE, {G::ACTION_SHORT_WAIT, G::ACTION_GUARD, G::ACTION_FACE, OWN}, "a guard"},
        {TRUE, FALSE, FALSE, {G::ACTION_GUARD, G::ACTION_FACE, OWN}, "a guard, clock stopped"},
    };
    for (const auto& c : aCases) {
        Game().m_worldTime.m_active = c.bRunning;
        for (CGameSprite* p : {pLeader, pSecond}) {
            // Each case starts with exactly one earlier action in both queues.
            p->ClearActions(FALSE);
            p->AddAction(CAIAction(OWN, POINT{1, 1}, 0, -1));
        }
        if (c.bGuard) {
            // The 7 is carried through as the guard action's first parameter, which is checked
            // below.
            Group().GroupGuardPoint({500, 300}, 1, NO_DRAG, 7);
        } else {
            Group().GroupMove({500, 300}, c.bQueue, 1, NO_DRAG);
        }
        EXPECT_EQ(Queue(pLeader), c.aExpected) << c.szWhy;
        EXPECT_EQ(Queue(pSecond), c.aExpected) << c.szWhy;
        // The second member's place is the table's (4, 0) turned a quarter:
        // 48 pixels below the point.
        POSITION pos = pSecond->m_actionQueue.GetHeadPosition();
        // The move or guard sits at index 0, 1 or 2 depending on the case, so it is looked up by
        // its id instead of by position.
        while (pos != nullptr) {
            const CAIAction* pAction = pSecond->m_actionQueue.GetNext(pos);
            if (pAction->m_nId == G::ACTION_MOVE || pAction->m_nId == G::ACTION_GUARD) {
                EXPECT_EQ(pAction->m_ptParam.x, 500) << c.szWhy;
                EXPECT_EQ(pAction->m_ptParam.y, 348) << c.szWhy;
                if (c.bGuard) {
                    EXPECT_EQ(pAction->GetParam1(), 7) << c.szWhy;
                }
            }
        }
    }
}

// The overloaded member stands between two others, so the test shows both that it is passed over
// and that the actions meant for it do not spill onto the next member, who would then hold more
// than three.
TEST_F(GroupOrdersTest, AnOverloadedMemberIsToldAndTheNextTakesOnlyItsOwnActions) {
    Text(19504, "Too heavy");
    CGameSprite* pLeader = Selected({100, 300});
    CGameSprite* pLoaded = Selected({100, 340});
    CGameSprite* pLast = Selected({100, 380});
    pLoaded->AddAction(CAIAction(CGameGroup::ACTION_GUARD, POINT{1, 1}, 0, -1));
    // At this level of encumbrance the member is not moved. Its earlier guard order must survive,
    // so the check has to come before anything in its queue is cleared.
    pLoaded->m_derivedStats.m_nEncumberance = 2;
    Game().m_worldTime.m_active = TRUE;
    Group().GroupMove({500, 300}, FALSE, 1, NO_DRAG);
    EXPECT_EQ(Queue(pLoaded), std::vector<SHORT>{CGameGroup::ACTION_GUARD}) << "its queue as it was";
    EXPECT_EQ(Queue(pLast).size(), 3u);
    EXPECT_EQ(Queue(pLeader).size(), 3u);
    // The one message is the line for the overloaded member; the moves themselves go into the
    // queues without posting any.
    ASSERT_EQ(Posted().size(), 1u);
    const CMessageDisplayTextRef* pLine = dynamic_cast<CMessageDisplayTextRef*>(Posted()[0]);
    ASSERT_NE(pLine, nullptr);
    EXPECT_EQ(pLine->m_nTextRef, 19504);
    EXPECT_EQ(pLine->m_targetId, pLoaded->GetId());
}

TEST_F(GroupOrdersTest, AnAttackByTwoQueuesTheAttackAndThenTheTargetsKind) {
    CGameSprite* pFirst = Selected({100, 300});
    CGameSprite* pSecond = Selected({100, 340});
    CGameSprite* pEnemy = Creature({300, 300});
    Group().GroupAttack(pEnemy->GetId());
    // The attack reaches the queues through messages, so they have to run before the queues are
    // read.
    RunMessages();
    for (CGameSprite* p : {pFirst, pSecond}) {
        EXPECT_EQ(Queue(p), (std::vector<SHORT>{CGameGroup::ACTION_ATTACK, CGameGroup::ACTION_ATTACK_KIND}));
        // The first action names the enemy itself. The one after it carries the instance -1, so it
        // is tied to no particular creature and can follow once the first is over.
        EXPECT_EQ(p->m_actionQueue.GetHead()->GetTarget().m_nInstance, pEnemy->GetId());
        EXPECT_EQ(p->m_actionQueue.GetTail()->GetTarget().m_nInstance, -1);
    }
}

TEST_F(GroupOrdersTest, TheFirstActionGoesToTheFirstMemberOnly) {
    CGameSprite* pFirst = Selected({100, 300});
    CGameSprite* pSecond = Selected({100, 340});
    const CAIAction cOwn(CGameGroup::ACTION_GUARD, POINT{7, 7}, 0, -1);
    // The separate action replaces the shared one for the first member instead of being added to
    // it, so each member ends up with a single action.
    Group().GroupAction(CAIAction(CGameGroup::ACTION_SHORT_WAIT, POINT{-1, -1}, 1, -1), TRUE, &cOwn);
    RunMessages();
    EXPECT_EQ(Queue(pFirst), std::vector<SHORT>{CGameGroup::ACTION_GUARD});
    EXPECT_EQ(Queue(pSecond), std::vector<SHORT>{CGameGroup::ACTION_SHORT_WAIT});
}

TEST_F(GroupOrdersTest, AGuardAlwaysTakesOverAndAStopLeavesEveryoneIdle) {
    CGameSprite* pFirst = Selected({100, 300});
    CGameSprite* pSecond = Selected({100, 340});
    Game().m_worldTime.m_active = FALSE;
    // With the clock stopped there is no wait, so the guard is at the head of the queue.
    Group().GroupGuardPoint({500, 300}, 0, NO_DRAG, 7);
    for (CGameSprite* p : {pFirst, pSecond}) {
        EXPECT_EQ(Queue(p), (std::vector<SHORT>{CGameGroup::ACTION_GUARD, CGameGroup::ACTION_FACE}));
        EXPECT_EQ(p->m_actionQueue.GetHead()->GetParam1(), 7);
        EXPECT_TRUE(p->m_bInterruptPending);
    }
    EXPECT_EQ(PointOf(pSecond, 0).y, 348) << "formation 0 guards in formation 1's places";
    // Gives the first member something in progress, so the stop has to end a current action as
    // well as empty the queues.
    pFirst->SetCurrAction(CAIAction(CGameGroup::ACTION_GUARD, POINT{500, 300}, 7, -1));
    Group().GroupStop();
    for (CGameSprite* p : {pFirst, pSecond}) {
        EXPECT_TRUE(Queue(p).empty());
        EXPECT_EQ(p->m_currAction.m_nId, 0);
        // An x of -1 means that no order marker is set.
        EXPECT_EQ(p->m_posOrderMarker.x, -1);
    }
    EXPECT_TRUE(Posted().empty()) << "the stop is sent to the other machines only";
}

TEST_F(GroupOrdersTest, FormationMarkersShowEachPlaceAndAreTakenAway) {
    CGameSprite* pLeader = Selected({100, 300});
    CGameSprite* pSecond = Selected({100, 340});
    // The markers use the same places as a move: facing +x, the second member's (4, 0) turns to 4
    // squares of 12 pixels below the point, 300 + 48 = 348.
    Group().SetFormationMarkers({500, 300}, 1, NO_DRAG);
    EXPECT_TRUE(pSecond->m_bDestMarkerShown);
    EXPECT_EQ(pSecond->m_posOrderMarker.y, 348);
    EXPECT_TRUE(Queue(pLeader).empty()) << "markers give no actions";
    Group().ClearFormationMarkers();
    EXPECT_FALSE(pSecond->m_bDestMarkerShown);
    // Clearing resets the marker's point along with the flag, so no old place is left behind.
    EXPECT_EQ(pSecond->m_posOrderMarker.x, -1);
}

}  // namespace
