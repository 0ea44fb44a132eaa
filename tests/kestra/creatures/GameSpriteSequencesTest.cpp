// The small actions: sequences, facing and waiting, the movement orders and
// saved locations, statistic changes and local counters, and leaving the
// area off screen.
#include <gtest/gtest.h>

#include <climits>

#include "CreatureAITestSupport.h"
#include "CreatureWalkTestSupport.h"
#include "messages/MessageParty.h"
#include "messages/MessageSpriteState.h"
#include "objects/GameTrigger.h"

namespace {

constexpr SHORT ACTION_MOVE_TO_POINT = 23;
constexpr SHORT ACTION_ATTACK = 3;
constexpr SHORT ACTION_WANDER = 85;
constexpr SHORT ACTION_PAUSE_SECONDS = 63;

// An animation whose attack table answers one code everywhere.
class CTableAnimation : public CGameAnimationType {
public:
    BYTE LookupRandomBase(BYTE, BYTE, BYTE) override { return m_nCode; }
    BOOL IsShown() override { return m_bShown; }
    BYTE m_nCode = 0;
    BOOL m_bShown = TRUE;
};

class CTableCreature : public CAICreature {
public:
    CTableCreature() {
        m_pTable = new CTableAnimation();
        m_animation.SetAnimationType(m_pTable);
    }
    CTableAnimation* m_pTable;
};

class SmallActionsTest : public CreatureAITest {
protected:
    CTableCreature* Table() {
        CTableCreature* p = Make<CTableCreature>();
        p->SetAITypeAll(CAIObjectType(128, 0, 0, 0, 0, 0, 0, p->GetId()), TRUE, TRUE);
        p->m_bConHPBonusNew = FALSE;
        return p;
    }
    // The sequences posted since the last call, oldest first.
    std::vector<int> Sequences() {
        std::vector<int> a;
        for (CMessage* p : Queued(50)) a.push_back(static_cast<CMessageSetSequence*>(p)->m_nSequence);
        DropMessages();
        return a;
    }
    // One step of an action made current, with its step count.
    static SHORT Step(CGameSprite* p, const CAIAction& c, SHORT nTicks = 0) {
        p->m_currAction = c;
        p->m_nActionTicks = nTicks;
        return p->ExecuteAction();
    }
    // Further steps of the action already current.
    static SHORT Again(CGameSprite* p) {
        p->m_nActionTicks++;
        return p->ExecuteAction();
    }
};

TEST_F(SmallActionsTest, SequenceActionsByTheirEdgeCases) {
    CTableCreature* p = Table();
    p->SetBaseHitPoints(10);
    p->m_nSequence = CGameSprite::SEQ_TURN;

    // 38: without attacks always Ready and 1; with them the table's code.
    struct SSwing {
        LONG nAttacks;
        BYTE nCode;
        SHORT nStatus;
        std::vector<int> aSequences;
    };
    const SSwing aSwings[] = {{0, 15, 1, {7}}, {2, 0, 1, {7}}, {2, 6, 0, {0}}, {2, 9, 0, {0}},
                              {2, 15, -1, {}},  {2, 3, 0, {}}};
    for (const SSwing& c : aSwings) {
        p->m_derivedStats.m_nNumberOfAttacks = static_cast<SHORT>(c.nAttacks);
        p->m_pTable->m_nCode = c.nCode;
        EXPECT_EQ(Step(p, CAIAction(38, POINT{0, 0}, 0, 0)), c.nStatus) << c.nAttacks << "/" << int(c.nCode);
        EXPECT_EQ(Sequences(), c.aSequences) << c.nAttacks << "/" << int(c.nCode);
        EXPECT_GE(p->m_nAttackRow, 2);
        EXPECT_LE(p->m_nAttackRow, 7);
    }

    // 40: a count of 0 or below ends on the first run, after its sequence;
    // a count of 2 holds two steps.
    for (LONG nCount : std::vector<LONG>{0, -5}) {
        EXPECT_EQ(Step(p, CAIAction(40, POINT{0, 0}, nCount, 0)), CGameAIBase::ACTION_DONE) << nCount;
        EXPECT_EQ(Sequences(), (std::vector<int>{5, 1})) << nCount;
    }
    EXPECT_EQ(Step(p, CAIAction(40, POINT{0, 0}, 2, 0)), CGameAIBase::ACTION_NORMAL);
    EXPECT_EQ(Again(p), CGameAIBase::ACTION_NORMAL);
    EXPECT_EQ(Again(p), CGameAIBase::ACTION_DONE);

    // 39: at 0 hit points it ends at once unless its count already runs.
    DropMessages();
    p->SetBaseHitPoints(0);
    p->m_nSequenceCount = 0;
    EXPECT_EQ(Step(p, CAIAction(39, POINT{0, 0}, 0, 0)), CGameAIBase::ACTION_DONE);
    EXPECT_TRUE(Sequences().empty());
    p->m_nSequenceCount = 3;
    EXPECT_EQ(Step(p, CAIAction(39, POINT{0, 0}, 0, 0)), CGameAIBase::ACTION_NORMAL);
    EXPECT_EQ(Sequences(), (std::vector<int>{4}));
    p->m_bSequenceEnded = TRUE;
    EXPECT_EQ(Again(p), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(p->m_nSequenceCount, 0);
    EXPECT_FALSE(p->m_bSequenceEnded);
    EXPECT_EQ(Sequences(), (std::vector<int>{4, 7})) << "Ready again at the end";

    // 128 and 129 by whether the animation shows itself.
    struct SShow {
        SHORT nId;
        BOOL bShown;
        SHORT nStatus;
        std::vector<int> aSequences;
    };
    const SShow aShows[] = {{128, TRUE, -1, {}}, {128, FALSE, 0, {14}}, {129, TRUE, 0, {15}}, {129, FALSE, -1, {}}};
    for (const SShow& c : aShows) {
        p->m_pTable->m_bShown = c.bShown;
        EXPECT_EQ(Step(p, CAIAction(c.nId, POINT{0, 0}, 0, 0)), c.nStatus) << c.nId << "/" << c.bShown;
        EXPECT_EQ(Sequences(), c.aSequences) << c.nId << "/" << c.bShown;
    }
    // A sequence the creature shows already is not posted again.
    p->m_nSequence = 15;
    p->m_pTable->m_bShown = TRUE;
    EXPECT_EQ(Step(p, CAIAction(129, POINT{0, 0}, 0, 0)), CGameAIBase::ACTION_NORMAL);
    EXPECT_TRUE(Sequences().empty());
}

TEST_F(SmallActionsTest, StoppingFacingAndWaitingForASignal) {
    CAICreature* p = Creature();
    CAICreature* pOther = Creature();
    p->m_nSequence = CGameSprite::SEQ_READY;

    // 24: the path cleared and Ready posted (even when shown) on the first
    // step only; a look about goes in front.
    EXPECT_EQ(Step(p, CAIAction(24, POINT{0, 0}, 0, 0)), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(Queued(20).size(), 1u);
    EXPECT_EQ(Sequences(), (std::vector<int>{7}));
    ASSERT_EQ(QueueOf(p), (std::vector<SHORT>{ACTION_WANDER}));
    EXPECT_EQ(p->m_actionQueue.GetHead()->m_nParam2, -1);
    EXPECT_EQ(p->m_actionQueue.GetHead()->m_ptParam.x, -1);
    p->ClearActions(FALSE);
    EXPECT_EQ(Step(p, CAIAction(24, POINT{0, 0}, 0, 0), 3), CGameAIBase::ACTION_DONE);
    EXPECT_TRUE(Queued(20).empty());
    EXPECT_TRUE(Sequences().empty());
    p->ClearActions(FALSE);

    // 84 and 206 face the number, 229 the target (none: failed).
    p->m_pos = {100, 100};
    EXPECT_EQ(Step(p, CAIAction(84, POINT{0, 0}, 5, 0)), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(p->m_nDirectionWanted, 5);
    EXPECT_EQ(Step(p, CAIAction(206, POINT{0, 0}, 19, 0)), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(p->m_nDirectionWanted, 3);
    pOther->m_pos = {300, 100};
    EXPECT_EQ(Step(p, CAIAction(229, Naming(pOther), 0, 0, 0)), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(p->m_nDirectionWanted, p->GetDirection(pOther->m_pos));
    EXPECT_EQ(Step(p, CAIAction(229, CAIObjectType::UNRESOLVED, 0, 0, 0)), CGameAIBase::ACTION_ERROR);

    // 99 waits, interruptible, until the member ahead releases it, and uses
    // the release up.
    EXPECT_EQ(Step(p, CAIAction(99, POINT{0, 0}, 0, 0)), CGameAIBase::ACTION_INTERRUPTABLE);
    CMessageSetWaitSignal(p->m_id, pOther->m_id).Run();
    EXPECT_EQ(Again(p), CGameAIBase::ACTION_DONE);
    EXPECT_FALSE(p->m_bSignal);
}

TEST_F(SmallActionsTest, MovementOrdersPutAMoveInFront) {
    CAICreature* p = Creature();
    p->m_pos = {200, 120};
    EXPECT_EQ(Step(p, CAIAction(88, POINT{40, 50}, 7, 0)), CGameAIBase::ACTION_DONE);
    EXPECT_TRUE(p->m_bShareGroupPath) << "the path it finds goes to the group";
    EXPECT_EQ(p->m_bShareGroupPath2, 7) << "with the order's add-to-queue flag";
    ASSERT_EQ(QueueOf(p), (std::vector<SHORT>{ACTION_MOVE_TO_POINT}));
    const CAIAction* pMove = p->m_actionQueue.GetHead();
    EXPECT_EQ(pMove->m_ptParam.x, 40);
    EXPECT_EQ(pMove->m_ptParam.y, 50);
    EXPECT_EQ(pMove->m_nParam1, 0);
    EXPECT_EQ(pMove->m_nParam2, -1);
    p->ClearActions(FALSE);

    // 107: an offset in cells; an order in front interrupts it.
    EXPECT_EQ(Step(p, CAIAction(107, POINT{-2, 3}, 0, 0)), CGameAIBase::ACTION_DONE);
    ASSERT_EQ(QueueOf(p), (std::vector<SHORT>{ACTION_MOVE_TO_POINT}));
    EXPECT_EQ(p->m_actionQueue.GetHead()->m_ptParam.x, 200 - 32);
    EXPECT_EQ(p->m_actionQueue.GetHead()->m_ptParam.y, 120 + 36);
    p->ClearActions(FALSE);
    EXPECT_EQ(Step(p, CAIAction(107, POINT{INT_MAX, INT_MIN}, 0, 0)), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(p->m_actionQueue.GetHead()->m_ptParam.x, INT_MAX) << "a far offset stays within a point";
    p->ClearActions(FALSE);
    p->m_bInterruptPending = TRUE;
    EXPECT_EQ(Step(p, CAIAction(107, POINT{1, 1}, 0, 0)), CGameAIBase::ACTION_INTERRUPTABLE);
    EXPECT_TRUE(QueueOf(p).empty());
    p->m_bInterruptPending = FALSE;

    // 124: a count of 1 ends on its first call, and so does one without
    // frenzy; in frenzy outside every area it waits six seconds or goes on.
    p->m_bFrenzy = TRUE;
    EXPECT_EQ(Step(p, CAIAction(124, POINT{0, 0}, 1, 0)), CGameAIBase::ACTION_DONE);
    EXPECT_TRUE(QueueOf(p).empty());
    p->m_bFrenzy = FALSE;
    EXPECT_EQ(Step(p, CAIAction(124, POINT{0, 0}, 9, 0)), CGameAIBase::ACTION_DONE);
    EXPECT_TRUE(QueueOf(p).empty());
    p->m_bFrenzy = TRUE;
    for (int n = 0; n < 20; n++) {
        EXPECT_EQ(Step(p, CAIAction(124, POINT{0, 0}, 9, 0)), CGameAIBase::ACTION_DONE);
        const std::vector<SHORT> a = QueueOf(p);
        EXPECT_TRUE(a == (std::vector<SHORT>{124}) || a == (std::vector<SHORT>{ACTION_PAUSE_SECONDS, 124}));
        EXPECT_EQ(p->m_actionQueue.GetTail()->m_nParam1, 8) << "the count goes down";
        p->ClearActions(FALSE);
    }

    // 249 and 237: nothing saved (x or y 0) ends at once.
    EXPECT_EQ(Step(p, CAIAction(249, CAIObjectType(), 0, 80, 3)), CGameAIBase::ACTION_DONE);
    POINT ptSaved;
    SHORT nFacing;
    p->GetSavedLocation(ptSaved, nFacing);
    EXPECT_EQ(ptSaved.y, 80);
    EXPECT_EQ(nFacing, 3);
    EXPECT_EQ(Step(p, CAIAction(237, POINT{0, 0}, 0, 0)), CGameAIBase::ACTION_DONE);
    EXPECT_FALSE(p->m_bRemovePending);
}

TEST_F(SmallActionsTest, StatisticsAndCounters) {
    CAICreature* p = Creature();
    // Statistics not handled change nothing.
    for (SHORT nStat : {58, 70, 0, 88, -1, 61, 75}) EXPECT_FALSE(p->ChangeStatistic(nStat, 5, 1)) << nStat;

    // A byte field wraps within its 8 bits; the derived statistic does not.
    p->BaseStat(567 + 1) = 250;
    p->m_derivedStats.m_nSTR = 250;
    EXPECT_TRUE(p->ChangeStatistic(36, 10, 1));
    EXPECT_EQ(p->BaseStat(568), 4);
    EXPECT_EQ(p->m_derivedStats.GetStat(36), 260);
    // Set, not add, by any other mode; a derived-only statistic.
    EXPECT_TRUE(p->ChangeStatistic(36, 12, 0));
    EXPECT_EQ(p->BaseStat(568), 12);
    EXPECT_EQ(p->m_derivedStats.GetStat(36), 12);
    EXPECT_TRUE(p->ChangeStatistic(72, 3, 2));
    EXPECT_EQ(p->m_derivedStats.GetStat(72), 3);
    // 32-bit fields: the gold.
    EXPECT_TRUE(p->ChangeStatistic(45, 70000, 0));
    EXPECT_EQ(p->BaseStat(28) | (p->BaseStat(29) << 8) | (p->BaseStat(30) << 16), 70000);

    // Action 242 on the target; 239 sets and 240 adds, truncated to 16 bits.
    EXPECT_EQ(Step(p, CAIAction(242, Naming(p), 36, 1, 0x101)), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(p->m_derivedStats.GetStat(36), 13);
    EXPECT_EQ(Step(p, CAIAction(239, Naming(p), 2, 65535, 0)), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(p->GetLocalCounter(2), 65535);
    EXPECT_EQ(Step(p, CAIAction(240, Naming(p), 2, 1, 0)), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(p->GetLocalCounter(2), 0);
    EXPECT_EQ(Step(p, CAIAction(239, Naming(p), 4, 70000, 0)), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(p->GetLocalCounter(4), 70000 - 65536);
    for (LONG nIndex : std::vector<LONG>{-1, 5, INT_MAX}) {
        EXPECT_EQ(Step(p, CAIAction(239, Naming(p), nIndex, 9, 0)), CGameAIBase::ACTION_DONE);
        EXPECT_EQ(p->GetLocalCounter(nIndex), 0);
    }
    EXPECT_EQ(p->BaseStat(628 + 8), static_cast<BYTE>(70000 - 65536)) << "the counters are the file's";
}

// ---- In a room ----

class MovesInRoomTest : public CreatureAreaTest {
protected:
    static SHORT Step(CGameSprite* p, const CAIAction& c, SHORT nTicks = 0) {
        p->m_currAction = c;
        p->m_nActionTicks = nTicks;
        return p->ExecuteAction();
    }
};

TEST_F(MovesInRoomTest, ReturningToTheSavedLocationAndLeavingOnArrival) {
    // Each pass in a row of its own: the first walker still stands where it
    // arrived, and a jump onto a taken cell lands beside it.
    LONG nRow = 10;
    for (SHORT nId : {237, 262}) {
        CWalker* p = Placed(Centre(5, nRow));
        const POINT ptSaved = Centre(8, nRow);
        nRow += 4;
        EXPECT_EQ(Step(p, CAIAction(249, CAIObjectType(), ptSaved.x, ptSaved.y, 12)), CGameAIBase::ACTION_DONE);
        EXPECT_EQ(Step(p, CAIAction(nId, POINT{0, 0}, 0, 0)), CGameAIBase::ACTION_INTERRUPTABLE) << nId;
        EXPECT_EQ(p->m_nLastActionId, ACTION_MOVE_TO_POINT);
        EXPECT_FALSE(p->m_bRemovePending);
        p->JumpToPoint(ptSaved, TRUE);
        EXPECT_EQ(Step(p, CAIAction(nId, POINT{0, 0}, 0, 0), 1), CGameAIBase::ACTION_DONE) << nId;
        EXPECT_EQ(p->m_nDirectionWanted, 12);
        EXPECT_EQ(p->m_bRemovePending != 0, nId == 262) << nId;
        p->m_bRemovePending = FALSE;
    }
}

TEST_F(MovesInRoomTest, LeavingOffScreenEndsByTimeSightOrArrival) {
    CWalker* p = Placed(Centre(10, 10));
    p->m_nStayActiveTicks = 100;
    // Within the time a walk starts toward a point past the view's edge.
    EXPECT_EQ(Step(p, CAIAction(108, POINT{0, 0}, 0, 0)), CGameAIBase::ACTION_NORMAL);
    EXPECT_FALSE(p->m_bRemovePending);
    EXPECT_TRUE(p->m_bLeaving);
    EXPECT_EQ(p->m_expiryTime, Game()->m_worldTime.m_gameTime);

    struct STime {
        SHORT nId;
        LONG nSeconds;
        SHORT nTicks;
        BOOL bRemoved;
    };
    const STime aTimes[] = {{108, 0, 119, FALSE}, {108, 0, 120, TRUE}, {176, 4, 59, FALSE}, {176, 4, 60, TRUE},
                            {176, 0, 0, TRUE},    {176, INT_MAX, 1000, FALSE}};
    for (const STime& c : aTimes) {
        p->m_bRemovePending = FALSE;
        const SHORT nStatus = Step(p, CAIAction(c.nId, POINT{0, 0}, c.nSeconds, 0), c.nTicks);
        EXPECT_EQ(p->m_bRemovePending != 0, c.bRemoved) << c.nId << " after " << c.nTicks;
        if (c.bRemoved) {
            EXPECT_EQ(nStatus, CGameAIBase::ACTION_DONE);
        }
    }
    // One with no time left to stay active goes at once.
    p->m_bRemovePending = FALSE;
    p->m_nStayActiveTicks = 0;
    EXPECT_EQ(Step(p, CAIAction(108, POINT{0, 0}, 0, 0)), CGameAIBase::ACTION_DONE);
    EXPECT_TRUE(p->m_bRemovePending);

    // Already outside the visible rectangle: removed on the first step.
    p->m_bRemovePending = FALSE;
    p->m_nStayActiveTicks = 100;
    m_pArea->m_cVantorel.m_ptViewPos = {400, 0};
    EXPECT_EQ(Step(p, CAIAction(108, POINT{0, 0}, 0, 0)), CGameAIBase::ACTION_DONE);
    EXPECT_TRUE(p->m_bRemovePending);
}

// A travel region in sight is the way out: the creature walks to it and is
// gone once it stands beside it.
TEST_F(MovesInRoomTest, LeavingOffScreenMakesForATravelRegionInSight) {
    CWalker* p = Placed(Centre(10, 10));
    p->m_nStayActiveTicks = 100;
    CGameTrigger* pRegion = new CGameTrigger();
    Objects().Add(&pRegion->m_id, pRegion);
    pRegion->AddToArea(m_pArea, Centre(16, 10), 0, CGameObject::LIST_BACK);
    pRegion->m_triggerType = CGameTrigger::KIND_TRAVEL;
    m_pArea->UpdateSortedLists();
    ASSERT_EQ(m_pArea->GetNearestTravelRegion(p->m_id, p->GetVisualRange(), p->GetVisibleTerrainTable(), FALSE),
              pRegion->m_id);

    EXPECT_EQ(Step(p, CAIAction(108, POINT{0, 0}, 0, 0)), CGameAIBase::ACTION_NORMAL);
    EXPECT_FALSE(p->m_bRemovePending);
    EXPECT_TRUE(p->m_currentSearchRequest != nullptr || p->m_pPath != nullptr) << "a walk toward the region";

    p->JumpToPoint(Centre(15, 10), TRUE);
    EXPECT_EQ(Step(p, CAIAction(108, POINT{0, 0}, 0, 0), 1), CGameAIBase::ACTION_DONE);
    EXPECT_TRUE(p->m_bRemovePending) << "arrived";
}

// A creature shut in a pocket of floor far from every edge of the view: no
// point of the view's border has open ground near it, so it leaves at once.
class ShutInPocketTest : public MovesInRoomTest {
protected:
    std::vector<std::string> Rows() override {
        std::vector<std::string> a(30, std::string(40, '#'));
        for (int y = 13; y < 18; y++) {
            for (int x = 18; x < 23; x++) a[y][x] = '.';
        }
        return a;
    }
};

TEST_F(ShutInPocketTest, LeavingOffScreenWithNoOpenBorderPointEndsAtOnce) {
    CWalker* p = Placed(Centre(20, 15));
    p->m_nStayActiveTicks = 100;
    EXPECT_EQ(Step(p, CAIAction(108, POINT{0, 0}, 0, 0)), CGameAIBase::ACTION_DONE);
    EXPECT_TRUE(p->m_bRemovePending);
    EXPECT_EQ(p->m_pPath, nullptr) << "no walk starts";
}

}  // namespace
