// The creature's per-tick AI: when its script passes run, what a failing
// morale does, the order delay, the paused game, the instant actions and
// the absent creature.
#include "CreatureAITestSupport.h"
#include "QueuedMessages.h"
#include "WinRandom.h"
#include "areas/AreasTestSupport.h"
#include "effects/GameEffect.h"
#include "game/VntGame.h"
#include "messages/MessageDoor.h"
#include "rules/RuleTables.h"

namespace {

constexpr SHORT ACTION_CARRY_ON = 36;
constexpr SHORT ACTION_PAUSE_TICKS = 83;
constexpr SHORT ACTION_MOVE_TO_POINT = 23;
constexpr SHORT ACTION_ATTACK = 3;
constexpr SHORT TRIGGER_HEARD = 47;
constexpr SHORT TRIGGER_HIT = 32;

class CreatureDriverTest : public CreatureAITest {
protected:
    // A present creature outside the registry with the id the test names:
    // the staggering counts by id.
    CAICreature* WithId(LONG nId) {
        CAICreature* p = new CAICreature();
        p->m_id = nId;
        p->SetAITypeAll(CAIObjectType(128), TRUE, TRUE);
        p->m_bConHPBonusNew = FALSE;
        m_aUnregistered.emplace_back(p);
        return p;
    }
    // The ticks (m_nTicks after each) on which a script pass ran.
    static std::vector<DWORD> PassTicks(CAICreature* p, int nTicks) {
        std::vector<DWORD> a;
        for (int i = 0; i < nTicks; i++) {
            const int nBefore = p->m_nPasses;
            p->ProcessAI();
            if (p->m_nPasses != nBefore) a.push_back(p->m_nTicks);
        }
        return a;
    }

    std::vector<std::unique_ptr<CAICreature>> m_aUnregistered;
};

TEST_F(CreatureDriverTest, ScriptPassesAreStaggeredByIdAndABusyCreatureOffScreenWaits) {
    Run(TRUE);
    CAICreature* p = WithId(5);
    p->m_nTicks = 20;
    EXPECT_EQ(PassTicks(p, 17), (std::vector<DWORD>{21, 37})) << "21 and 37 mod 16 meet 5";

    // Busy, without events and off every screen: one opportunity in 121.
    CAICreature* pBusy = WithId(5);
    pBusy->m_nTicks = 4;
    pBusy->m_currAction.m_nId = ACTION_MOVE_TO_POINT;
    pBusy->m_pendingTriggers.DeleteAll();
    const std::vector<DWORD> aPasses = PassTicks(pBusy, 16 * 242);
    ASSERT_EQ(aPasses.size(), 2u);
    EXPECT_EQ(aPasses[1] - aPasses[0], 16u * 121);
    EXPECT_EQ(pBusy->m_nScriptChances, 242);
}

TEST_F(CreatureDriverTest, AMoraleRollChoosesStoppingRunningOrFrenzy) {
    struct SCase {
        LONG nRoll;
        SHORT nAction;
        LONG nText;
        BOOL bPanic;
        BOOL bFrenzy;
    };
    const SCase aCases[] = {
        {0, 24, 20568, TRUE, FALSE},  {9, 24, 20568, TRUE, FALSE},   {10, 184, 20569, TRUE, FALSE},
        {89, 184, 20569, TRUE, FALSE}, {90, 124, 20570, FALSE, TRUE}, {99, 124, 20570, FALSE, TRUE},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.nRoll);
        CAICreature* p = Creature();
        p->AddAction(CAIAction(ACTION_PAUSE_TICKS, POINT{0, 0}, 10, 0));
        p->BreakMorale(c.nRoll);
        EXPECT_TRUE(p->m_bMoraleBroken);
        EXPECT_TRUE(p->m_bInterruptPending);
        EXPECT_EQ(QueueOf(p), (std::vector<SHORT>{c.nAction})) << "the queue gives way to it";
        EXPECT_EQ(p->m_actionQueue.GetHead()->m_nParam1, c.nAction == 24 ? 0 : 0x7FFFFFFF);
        EXPECT_EQ((BaseState(p) & 0x4) != 0, c.bPanic != FALSE);
        EXPECT_EQ(p->m_bFrenzy != 0, c.bFrenzy != FALSE);
        std::vector<CMessage*> aLines = Queued(CMessageDisplayTextRef::SUBTYPE_DISPLAY);
        ASSERT_EQ(aLines.size(), 1u);
        EXPECT_EQ(static_cast<CMessageDisplayTextRef*>(aLines[0])->m_nTextRef, c.nText);
        DropMessages();
    }
}

TEST_F(CreatureDriverTest, AMoraleThatFailsBreaksOnceAndAnotherTickDoesNotInsertAgain) {
    Run(TRUE);
    CAICreature* p = Creature();
    p->m_derivedStats.m_nMoraleBreak = 5;
    p->m_derivedStats.m_nMoraleRecoveryTime = 1000;
    p->ProcessAI();
    ASSERT_TRUE(p->m_bMoraleBroken);
    ASSERT_EQ(p->m_actionQueue.GetCount(), 1);
    const SHORT nInserted = p->m_actionQueue.GetHead()->m_nId;
    EXPECT_TRUE(nInserted == 24 || nInserted == 184 || nInserted == 124) << nInserted;
    EXPECT_EQ(p->m_nPasses, 0) << "a creature whose morale failed runs no scripts";
}

// A lasting effect that holds its creature in place (so that what the tick
// queues stays in the queue) and puts it into the given states.
class CForcedStateEffect : public CGameEffect {
public:
    CForcedStateEffect(DWORD nStates, LONG nSecondFlags) : m_nStates(nStates), m_nSecondFlags(nSecondFlags) {
        m_effectId = 0;
        m_durationType = TIMING_PERMANENT;
    }
    BOOL ApplyEffect(CGameSprite* pSprite) override {
        pSprite->m_derivedStats.m_generalState |= m_nStates;
        pSprite->m_derivedStats.m_anExtraFlagWords[0] |= m_nSecondFlags;
        pSprite->m_derivedStats.SetStat(58, 1);
        if (m_nEA != 0) pSprite->m_typeAI.m_nEA = m_nEA;
        return TRUE;
    }
    DWORD m_nStates;
    LONG m_nSecondFlags;
    // A charm's allegiance, taken anew at every evaluation.
    BYTE m_nEA = 0;
};

// The states that take a creature's actions from it, through its tick:
// frenzy attacks wildly unless it attacks already, confusion stops what it
// does, a creature out of control of no side is left as it is, a charmed
// member turned hostile attacks the party and one turned friendly stops;
// none runs its scripts, and the tick after the state ends stops what it
// was made to do.
TEST_F(CreatureDriverTest, TheStatesThatTakeACreaturesActionsFromIt) {
    constexpr DWORD STATE_BERSERK = 0x2;
    constexpr DWORD STATE_CHARMED = 0x2000;
    constexpr DWORD STATE_CONFUSED = 0x100000;
    constexpr LONG OUT_OF_CONTROL = 0x800;
    Run(TRUE);
    struct SCase {
        const char* szWhat;
        DWORD nStates;
        LONG nSecondFlags;
        BOOL bFrenzy;
        BYTE nEA;
        SHORT nCurrent;
        std::vector<SHORT> aQueued;
        BYTE nTargetEA;
    };
    const SCase aCases[] = {
        {"frenzy, attacking", STATE_BERSERK, 0, TRUE, 128, ACTION_ATTACK, {}, 0},
        {"frenzy, walking", STATE_BERSERK, 0, TRUE, 128, ACTION_MOVE_TO_POINT, {124}, 0},
        {"berserk without frenzy", STATE_BERSERK, 0, FALSE, 128, ACTION_MOVE_TO_POINT, {}, 0},
        {"confused, walking", STATE_CONFUSED, 0, FALSE, 128, ACTION_MOVE_TO_POINT, {0}, 0},
        {"confused, idle", STATE_CONFUSED, 0, FALSE, 128, 0, {}, 0},
        {"out of control, a member", 0, OUT_OF_CONTROL, FALSE, 2, ACTION_MOVE_TO_POINT, {134}, 200},
        {"out of control, an enemy", 0, OUT_OF_CONTROL, FALSE, 255, ACTION_MOVE_TO_POINT, {134}, 30},
        {"out of control, of no side", 0, OUT_OF_CONTROL, FALSE, 128, ACTION_MOVE_TO_POINT, {}, 0},
        {"a member charmed hostile", STATE_CHARMED, 0, FALSE, 255, ACTION_MOVE_TO_POINT, {134}, 30},
        {"a member charmed friendly", STATE_CHARMED, 0, FALSE, 254, ACTION_MOVE_TO_POINT, {0}, 0},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        const BOOL bCharm = c.nStates == STATE_CHARMED;
        CAICreature* p = Creature(bCharm ? 2 : c.nEA);
        CForcedStateEffect* pState = new CForcedStateEffect(c.nStates, c.nSecondFlags);
        if (bCharm) pState->m_nEA = c.nEA;
        p->m_timedEffects.AddTail(pState);
        p->m_bEvaluateEffects = TRUE;
        p->m_bFrenzy = c.bFrenzy;
        p->m_derivedStats.m_nMoraleBreak = 0;
        p->ProcessEffectList();
        p->m_currAction = CAIAction(c.nCurrent, POINT{0, 0}, 0, 0);
        for (int i = 0; i < 16; i++) p->ProcessAI();
        EXPECT_EQ(QueueOf(p), c.aQueued);
        if (!c.aQueued.empty() && c.aQueued[0] == 134 && !p->m_actionQueue.IsEmpty()) {
            EXPECT_EQ(p->m_actionQueue.GetHead()->m_target.m_nEA, c.nTargetEA);
        }
        const BOOL bForced = c.nStates != STATE_BERSERK || c.bFrenzy;
        EXPECT_EQ(p->m_nPasses == 0, bForced != 0) << "a forced creature runs no scripts";
        if (!bForced) continue;
        // The state ends: a creature still busy is stopped.
        pState->m_nStates = 0;
        pState->m_nSecondFlags = 0;
        pState->m_nEA = 0;
        p->m_bEvaluateEffects = TRUE;
        p->ProcessEffectList();
        p->ClearActions(FALSE);
        p->m_currAction = CAIAction(ACTION_MOVE_TO_POINT, POINT{0, 0}, 0, 0);
        p->ProcessAI();
        EXPECT_EQ(QueueOf(p), std::vector<SHORT>({0})) << "the tick after";
    }
}

// A creature stands facing the one who clicked it until it is struck: a
// blow or a hit first in its events ends the pause, one behind another
// event does not yet.
TEST_F(CreatureDriverTest, AStrikeFirstAmongTheEventsEndsThePauseFacingATalker) {
    Run(TRUE);
    struct SCase {
        std::vector<SHORT> aTriggers;
        SHORT nWaitAfter;
    };
    const SCase aCases[] = {
        {{}, 19}, {{TRIGGER_HIT}, 0}, {{2}, 0}, {{TRIGGER_HEARD, TRIGGER_HIT}, 19},
    };
    for (const SCase& c : aCases) {
        CAICreature* p = Creature();
        p->m_nTalkWait = 20;
        p->m_bTalkWaitAllowed = 1;
        p->m_pendingTriggers.DeleteAll();
        for (SHORT nId : c.aTriggers) p->m_pendingTriggers.AddTail(new CAITrigger(nId, 0));
        p->ProcessAI();
        EXPECT_EQ(p->m_nTalkWait, c.nWaitAfter) << (c.aTriggers.empty() ? -1 : c.aTriggers[0]);
        p->m_pendingTriggers.DeleteAll();
    }
}

// A broken morale that holds again ends at the next tick: the creature's
// panic goes from its file and its state, and what the failure made it do
// gives way.
TEST_F(CreatureDriverTest, AMoraleThatHoldsAgainEndsThePanic) {
    Run(TRUE);
    CAICreature* p = Creature();
    p->BreakMorale(0);
    ASSERT_TRUE(p->m_bMoraleBroken);
    ASSERT_NE(BaseState(p) & 0x4, 0u);
    p->m_derivedStats.m_generalState |= 0x4;
    p->m_derivedStats.m_nMoraleBreak = 5;
    p->m_derivedStats.m_nMoraleRecoveryTime = 1000;
    p->BaseStat(CGAMESPRITE_BASESTATS_MORALE) = 15;
    DropMessages();
    p->ProcessAI();
    EXPECT_FALSE(p->m_bMoraleBroken);
    EXPECT_EQ(BaseState(p) & 0x4, 0u);
    EXPECT_EQ(p->m_derivedStats.m_generalState & 0x4, 0u);
    EXPECT_TRUE(QueueOf(p).empty()) << "the stand it was made to take is gone";
    EXPECT_NE(p->m_currAction.m_nId, 24);
    EXPECT_FALSE(Queued(20).empty()) << "its path is cleared";
}

// Who the player may order: not the dead, the locked, those outside the
// party's allegiances, the broken, the held, frozen, stoned, panicked,
// raging, out of control, helpless, charmed or confused; in a cut scene
// only the one that holds it.
TEST_F(CreatureDriverTest, WhoTakesOrders) {
    struct SCase {
        const char* szWhat;
        DWORD nState;
        LONG nSecondFlags;
        BYTE nEA;
        LONG nLock;
        BOOL bBroken;
        BOOL bFrenzy;
        int nCutScene;  // 0 none, 1 held by itself, 2 by another
        BOOL bTakes;
    };
    const SCase aCases[] = {
        {"a member", 0, 0, 2, 0, FALSE, FALSE, 0, TRUE},
        {"the last party allegiance", 0, 0, 30, 0, FALSE, FALSE, 0, TRUE},
        {"a neutral", 0, 0, 31, 0, FALSE, FALSE, 0, FALSE},
        {"dead", 0x800, 0, 2, 0, FALSE, FALSE, 0, FALSE},
        {"locked", 0, 0, 2, 1, FALSE, FALSE, 0, FALSE},
        {"broken", 0, 0, 2, 0, TRUE, FALSE, 0, FALSE},
        {"frozen", 0x40, 0, 2, 0, FALSE, FALSE, 0, FALSE},
        {"stone", 0x80, 0, 2, 0, FALSE, FALSE, 0, FALSE},
        {"state 0x20", 0x20, 0, 2, 0, FALSE, FALSE, 0, FALSE},
        {"state 0x8", 0x8, 0, 2, 0, FALSE, FALSE, 0, FALSE},
        {"panic", 0x4, 0, 2, 0, FALSE, FALSE, 0, FALSE},
        {"berserk in frenzy", 0x2, 0, 2, 0, FALSE, TRUE, 0, FALSE},
        {"berserk alone", 0x2, 0, 2, 0, FALSE, FALSE, 0, TRUE},
        {"out of control", 0, 0x800, 2, 0, FALSE, FALSE, 0, FALSE},
        {"helpless", 0x1, 0, 2, 0, FALSE, FALSE, 0, FALSE},
        {"charmed", 0x2000, 0, 2, 0, FALSE, FALSE, 0, FALSE},
        {"charmed to allegiance 5", 0x2000, 0, 5, 0, FALSE, FALSE, 0, TRUE},
        {"charmed to allegiance 7", 0x2000, 0, 7, 0, FALSE, FALSE, 0, TRUE},
        {"confused", 0x100000, 0, 2, 0, FALSE, FALSE, 0, FALSE},
        {"feebleminded", 0x80000000, 0, 2, 0, FALSE, FALSE, 0, FALSE},
        {"holding the cut scene", 0, 0, 2, 0, FALSE, FALSE, 1, TRUE},
        {"in another's cut scene", 0, 0, 2, 0, FALSE, FALSE, 2, FALSE},
    };
    for (const SCase& c : aCases) {
        CAICreature* p = Creature(c.nEA);
        p->m_derivedStats.m_generalState = c.nState;
        p->m_derivedStats.m_anExtraFlagWords[0] = c.nSecondFlags;
        p->m_nOrdersLockTicks = c.nLock;
        p->m_bMoraleBroken = c.bBroken;
        p->m_bFrenzy = c.bFrenzy;
        Game().m_bCutSceneLock = c.nCutScene != 0;
        Game().m_idCutSceneLock = c.nCutScene == 1 ? p->GetId() : c.nCutScene == 2 ? p->GetId() + 1 : -1;
        EXPECT_EQ(p->CanAcceptOrders(FALSE) != FALSE, c.bTakes != FALSE) << c.szWhat;
    }
    Game().m_bCutSceneLock = FALSE;
    Game().m_idCutSceneLock = -1;
}

TEST_F(CreatureDriverTest, AfterAnOrderNoScriptPassRunsAndArrivingEventsAreDropped) {
    Run(TRUE);
    CAICreature* p = WithId(1);
    p->m_nOrderScriptDelay = CGameSprite::ORDER_SCRIPT_DELAY;
    BYTE* pFlags = &p->BaseStat(CGAMESPRITE_BASESTATS_FLAGS);
    for (int i = 0; i < CGameSprite::ORDER_SCRIPT_DELAY; i++) {
        SCOPED_TRACE(i);
        pFlags[3] |= 0x80;
        p->m_pendingTriggers.AddTrigger(CAITrigger(TRIGGER_HEARD, 0));
        p->ProcessAI();
        EXPECT_EQ(p->GetBaseFlags() & 0x80000000u, 0u) << "the order switches the scripts on";
        if (i < CGameSprite::ORDER_SCRIPT_DELAY - 1) {
            EXPECT_TRUE(p->m_pendingTriggers.IsEmpty());
            EXPECT_EQ(p->m_nPasses, 0);
        }
    }
    PassTicks(p, 16);
    EXPECT_EQ(p->m_nPasses, 1) << "the delay over, the scripts run again";
}

TEST_F(CreatureDriverTest, WhilePausedAnOrderTakesOverAtOnceAndOnlyAnInstantActionSteps) {
    Run(FALSE);
    CAICreature* p = Creature(2);
    p->SetCurrAction(CAIAction(ACTION_PAUSE_TICKS, POINT{0, 0}, 10, 0));
    p->InsertAction(CAIAction(ACTION_MOVE_TO_POINT, POINT{100, 100}, 0, 0));
    p->m_bInterruptPending = TRUE;
    p->ProcessAI();
    EXPECT_EQ(p->m_currAction.m_nId, ACTION_MOVE_TO_POINT);
    EXPECT_EQ(p->m_nActionTicks, 0) << "a move takes no step while the game stands";

    CAICreature* q = Creature(2);
    q->SetCurrAction(CAIAction(ACTION_CARRY_ON, POINT{0, 0}, 0, 0));
    q->AddAction(CAIAction(ACTION_PAUSE_TICKS, POINT{0, 0}, 10, 0));
    q->ProcessAI();
    EXPECT_EQ(q->m_currAction.m_nId, ACTION_PAUSE_TICKS) << "the instant action stepped and ended";
    EXPECT_EQ(q->m_currAction.m_nParam1, 10) << "one step a paused tick";
}

// An instant action that queues itself again at every step.
class CLoopingCreature : public CAICreature {
public:
    SHORT ExecuteAction() override {
        m_nSteps++;
        InsertAction(CAIAction(ACTION_CARRY_ON, POINT{0, 0}, 0, 0));
        return ACTION_DONE;
    }
    int m_nSteps = 0;
};

TEST_F(CreatureDriverTest, AnInstantActionThatQueuesItselfEndsTheTickAfterACap) {
    Run(TRUE);
    CLoopingCreature* p = Make<CLoopingCreature>();
    p->SetAITypeAll(CAIObjectType(128), TRUE, TRUE);
    // Off its schedule only instant actions run: the loop of instant steps.
    p->m_bActive = FALSE;
    p->SetCurrAction(CAIAction(ACTION_CARRY_ON, POINT{0, 0}, 0, 0));
    p->ProcessAI();
    EXPECT_EQ(p->m_nSteps, CGameSprite::MAX_INSTANT_STEPS);
    p->ProcessAI();
    EXPECT_EQ(p->m_nSteps, 2 * CGameSprite::MAX_INSTANT_STEPS) << "the next tick goes on";
}

TEST_F(CreatureDriverTest, AnAbsentCreatureDropsWhatIsNotInstant) {
    Run(TRUE);
    CAICreature* p = Creature();
    p->m_bActiveBySchedule = FALSE;
    p->SetCurrAction(CAIAction(ACTION_PAUSE_TICKS, POINT{0, 0}, 10, 0));
    p->AddAction(CAIAction(ACTION_CARRY_ON, POINT{0, 0}, 0, 0));
    p->ProcessAI();
    EXPECT_EQ(p->m_currAction.m_nId, ACTION_CARRY_ON);
    p->ProcessAI();
    EXPECT_TRUE(p->IsIdle());
}

// A party member that stands still is put down again at its own place at
// its status broadcast: on a square another creature holds, it moves to a
// free one. A creature outside the party stays where it was put.
class CreatureDriverAreaTest : public AreaTest {
protected:
    void TearDown() override {
        for (CFakeCreature* p : m_apCreatures) p->Leave();
        for (int i = 0; i < CVNTGAME_MAX_CHARACTERS; i++) Game()->m_aCharacters[i] = CGameObjectArray::INVALID_INDEX;
        Game()->m_nCharacters = 0;
        DropQueuedMessages(m_pApp);
        AreaTest::TearDown();
    }
    CFakeCreature* Placed(CGameArea* pArea, const POINT& pt) {
        CFakeCreature* p = new CFakeCreature(Objects());
        p->SetAITypeAll(CAIObjectType(2), TRUE, TRUE);
        p->Enter(pArea, pt, FALSE);
        m_apCreatures.push_back(p);
        return p;
    }
    std::vector<CFakeCreature*> m_apCreatures;
};

TEST_F(CreatureDriverAreaTest, AStillMemberIsPutDownOnAFreeSquareAtItsBroadcast) {
    AddBitmap("UDRIVESR", SearchRows(Room(20, 16)));
    CGameArea* pArea = LoadArea("UDRIVE");
    ASSERT_NE(pArea, nullptr);
    Game()->m_worldTime.m_active = TRUE;
    for (BOOL bMember : {TRUE, FALSE}) {
        SCOPED_TRACE(bMember ? "a member" : "no member");
        const POINT pt = Centre(8, 8);
        Placed(pArea, pt);
        CFakeCreature* p = Placed(pArea, pt);
        if (bMember) {
            ASSERT_TRUE(Game()->AddCharacterToParty(p->GetId(), -1));
        }
        p->m_nSequence = CGameSprite::SEQ_READY;
        // Sixteen ticks hold one broadcast of a member.
        for (int i = 0; i < 16; i++) p->ProcessAI();
        const BOOL bMoved = p->m_pos.x != pt.x || p->m_pos.y != pt.y;
        EXPECT_EQ(bMoved, bMember);
        if (bMember) {
            EXPECT_NE(CFakeCreature::SquareOf(p->m_pos).x * 100 + CFakeCreature::SquareOf(p->m_pos).y, 808)
                << "off the square the other holds";
            BOOL bWaiting = FALSE;
            Game()->RemoveCharacterFromParty(p->GetId(), &bWaiting);
        }
        for (CFakeCreature* pPlaced : m_apCreatures) pPlaced->Leave();
    }
}

}  // namespace
