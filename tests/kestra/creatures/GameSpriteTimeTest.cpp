// A creature over game time: morale, fatigue, the jump over skipped time
// (timers, expiry, morale, the rest that survives, presence by the hour, the
// dead and the long-absent), the party's healing before rest, and joining the
// game's lasting creatures.
#include <gtest/gtest.h>

#include "CreatureRulesTestSupport.h"
#include "effects/GameEffect.h"
#include "messages/MessageBaseActions.h"
#include "messages/MessageEffect.h"
#include "messages/MessageParty.h"
#include "objects/GameAIBase.h"

namespace {

// Puts sample creatures through jumps of game time and single updates, then checks the state left
// behind. Most tests follow one path: a helper builds the creature, the test writes the stat,
// clock or action under test, calls CompressTime, UpdateMorale, UpdateFatigue or
// HealPartyWithSpells, and reads back fields or queued messages. The game clock and the message
// queue are shared state, so the clock is set back after a test and messages are dropped where an
// earlier step could have left some. Times are in ticks: 15 to a second of a timer, 4500 to a game
// hour. The second fixture adds written spells and party casters to the first one's helpers.
constexpr SHORT ACTION_MOVE = 23;
constexpr SHORT ACTION_REST = 96;
constexpr DWORD MORALE = 575;
constexpr DWORD FATIGUE = 107;
constexpr DWORD INTOXICATION = 108;

// Sets the clock back after a test and holds the helpers that build creatures and count what sits
// in their lists.
class GameSpriteTimeTest : public CreatureRulesTest {
protected:
    // Several tests move the game's clock, and expiry, schedule and fatigue are judged against it,
    // so a value left behind would change the outcome of a later test. The clock goes back to 0
    // before the base class takes its own things down.
    void TearDown() override {
        Game()->m_worldTime.m_gameTime = 0;
        CreatureRulesTest::TearDown();
    }
    static CAIAction Action(SHORT nId) {
        CAIAction c;
        c.m_nId = nId;
        return c;
    }
    static std::vector<SHORT> QueueIds(CGameSprite* p) {
        std::vector<SHORT> a;
        // GetNext returns the element at pos and moves pos on, so it may be called only once per
        // round. An empty queue has a null head position and gives an empty vector.
        for (POSITION pos = p->m_actionQueue.GetHeadPosition(); pos != nullptr;) {
            a.push_back(p->m_actionQueue.GetNext(pos)->m_nId);
        }
        return a;
    }
    static int PendingTriggers(CGameSprite* p, SHORT nId) {
        int n = 0;
        for (POSITION pos = p->m_pendingTriggers.GetHeadPosition(); pos != nullptr;) {
            if (p->m_pendingTriggers.GetNext(pos)->m_nId == nId) n++;
        }
        return n;
    }
    static int EffectsOf(CGameSprite* p, DWORD nOpcode) {
        int n = 0;
        for (POSITION pos = p->m_timedEffects.GetHeadPosition(); pos != nullptr;) {
            if (p->m_timedEffects.GetNext(pos)->m_effectId == nOpcode) n++;
        }
        return n;
    }
    // The area is made on the first call and used again afterwards, so two creatures of one test
    // stand in the same area. Returns null when the creature could not be made, which callers
    // assert on before using it.
    CGameSprite* InArea(const char* szCreature, const POINT& pt) {
        if (m_pArea == nullptr) m_pArea = AddArea("AR0100");
        CGameSprite* p = Make(SampleFile(szCreature));
        if (p != nullptr) p->AddToArea(m_pArea, pt, 0, CGameObject::LIST_FRONT);
        return p;
    }
    // Null until InArea is first called. GoogleTest builds a new fixture object for each test, so
    // no area pointer carries over from one test to the next.
    CGameArea* m_pArea = nullptr;
};

TEST_F(GameSpriteTimeTest, AJumpOfAMinuteOrLessCountsOnlyTheTimers) {
    CGameSprite* p = InArea("QFIGHTER", {100, 100});
    ASSERT_NE(p, nullptr);
    // 900 ticks at 15 a second are 60 seconds, so the timer of 100 is left at 40.
    p->m_timers.AddTail(new CAITimer(1, 100));
    Base(p, MORALE) = 14;
    p->m_currAction = Action(ACTION_MOVE);
    // The clock stands far past the expiry of 10, so the creature is already due to go. The jump
    // of 900 must leave it in place all the same, and one tick more must remove it from its area
    // and return FALSE.
    Game()->m_worldTime.m_gameTime = 50000;
    p->m_expiryTime = 10;
    EXPECT_TRUE(p->CompressTime(900));
    EXPECT_EQ(p->m_timers.GetHead()->m_nSeconds, 40);
    EXPECT_EQ(Base(p, MORALE), 14);
    EXPECT_EQ(p->m_currAction.m_nId, ACTION_MOVE);
    EXPECT_EQ(p->m_pArea, m_pArea) << "even past its expiry";
    EXPECT_FALSE(p->CompressTime(901)) << "a longer jump sees the expiry";
    EXPECT_EQ(p->m_pArea, nullptr);
}

// Both divisions drop their remainder. With recovery 60 a step costs 900 half-ticks: 7200 ticks
// give 3600 / 900 = 4 steps, 1801 give 900 / 900 = 1, and 1799 give 899 / 900 = 0. Low morale
// climbs the same way, 2 + 3 = 5 over 5400 ticks. A recovery of 0 goes straight to 10 with no
// division, and the 50 steps of 90000 ticks do not carry a morale of 10 past it.
TEST_F(GameSpriteTimeTest, MoraleReturnsTowardsTenByItsRecoveryTime) {
    struct SCase {
        BYTE nMorale;
        DWORD nRecovery;
        DWORD nTicks;
        BYTE nExpected;
    };
    // Over a jump of t ticks morale moves (t / 2) / (recovery x 15).
    const SCase aCases[] = {{14, 60, 7200, 10}, {14, 60, 1801, 13}, {3, 60, 7200, 7}, {2, 60, 5400, 5},
                            {12, 60, 1799, 12}, {18, 0, 1000, 10}, {10, 60, 90000, 10}};
    for (const SCase& c : aCases) {
        CGameSprite* p = Make(SampleFile("QFIGHTER"));
        ASSERT_NE(p, nullptr);
        Base(p, MORALE) = c.nMorale;
        p->m_derivedStats.m_nMoraleRecoveryTime = c.nRecovery;
        p->CompressTime(c.nTicks);
        EXPECT_EQ(Base(p, MORALE), c.nExpected) << int(c.nMorale) << " over " << c.nTicks;
    }
}

TEST_F(GameSpriteTimeTest, MoraleHoldsWhileAboveItsBreakingPoint) {
    struct SCase {
        BYTE nMorale;
        DWORD nRecovery;
        DWORD nBreak;
        BYTE nAfter;
        BOOL bNerve;
    };
    // In order: 25 is cut to 20; a recovery of 0 puts 4 at 10 before it is compared with the
    // breaking point, so nerve holds; morale equal to the breaking point counts as lost; one point
    // above it holds.
    const SCase aCases[] = {{25, 60, 5, 20, TRUE}, {4, 0, 5, 10, TRUE}, {5, 60, 5, 5, FALSE}, {6, 60, 5, 6, TRUE}};
    for (const SCase& c : aCases) {
        CGameSprite* p = Make(SampleFile("QFIGHTER"));
        ASSERT_NE(p, nullptr);
        // At tick 1 no periodic step is due, so the 6 of the last case stays 6 instead of moving
        // towards 10.
        p->m_nTicks = 1;
        Base(p, MORALE) = c.nMorale;
        p->m_derivedStats.m_nMoraleRecoveryTime = c.nRecovery;
        p->m_derivedStats.m_nMoraleBreak = c.nBreak;
        EXPECT_EQ(p->UpdateMorale(), c.bNerve) << int(c.nMorale);
        EXPECT_EQ(Base(p, MORALE), c.nAfter) << int(c.nMorale);
    }
    // Every recovery time's worth of updates morale steps once.
    CGameSprite* p = Make(SampleFile("QFIGHTER"));
    Base(p, MORALE) = 14;
    p->m_derivedStats.m_nMoraleRecoveryTime = 2;
    // A recovery of 2 makes a step due every 2 x 15 = 30 ticks, and tick 30 is one of them: 14
    // becomes 13.
    p->m_nTicks = 30;
    p->UpdateMorale();
    EXPECT_EQ(Base(p, MORALE), 13);
    // A foe in Nightmare Mode never loses its nerve.
    Game()->m_bNightmareMode = TRUE;
    p->m_typeAI.m_nEA = 255;
    // A breaking point of 30 lies above the 20 that morale is cut to, so without the mode this
    // creature would lose its nerve.
    p->m_derivedStats.m_nMoraleBreak = 30;
    EXPECT_TRUE(p->UpdateMorale());
    // The fixture's own TearDown sets back only the clock, so the flag is cleared here. A failed
    // EXPECT does not leave the test, so this line is reached either way.
    Game()->m_bNightmareMode = FALSE;
}

TEST_F(GameSpriteTimeTest, OfWhatACreatureWasDoingOnlyARestSurvivesAJump) {
    struct SCase {
        SHORT nCurrent;
        std::vector<SHORT> aQueue;
        std::vector<SHORT> aAfter;
        int nRested;
    };
    // The rest is found whether it is the current action or waits in the queue, and it ends up in
    // the queue with the current action cleared to 0. Moves are dropped from both places, and with
    // no rest among them the queue ends empty and no trigger 147 is pending.
    const SCase aCases[] = {{ACTION_MOVE, {ACTION_REST, ACTION_MOVE}, {ACTION_REST}, 1},
                            {ACTION_REST, {ACTION_MOVE}, {ACTION_REST}, 1},
                            {0, {ACTION_REST, ACTION_MOVE}, {ACTION_REST}, 1},
                            {ACTION_MOVE, {ACTION_MOVE}, {}, 0}};
    for (const SCase& c : aCases) {
        CGameSprite* p = Make(SampleFile("QFIGHTER"));
        ASSERT_NE(p, nullptr);
        p->m_currAction = Action(c.nCurrent);
        for (SHORT nId : c.aQueue) p->AddAction(Action(nId));
        EXPECT_TRUE(p->CompressTime(4500));
        EXPECT_EQ(QueueIds(p), c.aAfter) << c.nCurrent;
        EXPECT_EQ(p->m_currAction.m_nId, 0);
        EXPECT_EQ(PendingTriggers(p, 147), c.nRested) << "the rest's own event comes with it";
    }
}

TEST_F(GameSpriteTimeTest, ADeadCreatureIsGoneAfterAnHourUnlessItsFileKeepsIt) {
    struct SCase {
        DWORD nFlags;
        DWORD nTicks;
        BOOL bStays;
    };
    // The limit is strict: at 4500 ticks the dead creature still stays, at 4501 it goes. Flag 0x4
    // keeps it at either length, and even over 90000 ticks.
    const SCase aCases[] = {{0, 4501, FALSE}, {0x4, 4501, TRUE}, {0, 4500, TRUE}, {0x4, 90000, TRUE}};
    for (const SCase& c : aCases) {
        nlohmann::json j = Source("creatures", "WOLF");
        j["flags"] = c.nFlags;
        j["state"] = 0x800;
        CGameSprite* p = Make(File(j));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->CompressTime(c.nTicks), c.bStays) << c.nFlags << " " << c.nTicks;
    }
}

TEST_F(GameSpriteTimeTest, AfterEightHoursACreatureIsHomeHealedAndRested) {
    CGameSprite* p = InArea("QCLERIC", {100, 100});
    ASSERT_NE(p, nullptr);
    // The range centre is the home the creature is put back to.
    p->m_posRangeCentre = {300, 200};
    p->SetBaseHitPoints(3);
    // 36000 is exactly 8 x 4500 and the limit is strict, so nothing happens here. The next jump,
    // one tick longer, moves the creature.
    EXPECT_TRUE(p->CompressTime(36000));
    EXPECT_EQ(p->m_pos.x, 100) << "eight hours are not enough";
    EXPECT_TRUE(p->CompressTime(36001));
    EXPECT_EQ(p->m_pos.x, 300);
    EXPECT_EQ(p->m_pos.y, 200);
    // One message in all also shows that the jump of 36000 queued no heal. It is an assertion
    // because the next line indexes the list. The amount is the largest signed 32-bit number, so
    // it covers any wound.
    ASSERT_EQ(Queued(1).size(), 1u) << "a heal from itself";
    const CGameEffect* pHeal = static_cast<CMessageAddEffect*>(Queued(1)[0])->m_pEffect;
    EXPECT_EQ(pHeal->m_effectId, 17u);
    EXPECT_EQ(pHeal->m_effectAmount, 2147483647);
    for (POSITION pos = p->m_memorizedSpellsPriest[0].GetHeadPosition(); pos != nullptr;) {
        EXPECT_NE(p->m_memorizedSpellsPriest[0].GetNext(pos)->m_flags & CMemorizedSpell::FLAG_MEMORIZED, 0);
    }

    // One built without an area record has no home to go to.
    CGameSprite* pWithout = InArea("QFIGHTER", {120, 100});
    ASSERT_NE(pWithout, nullptr);
    // A centre of -1 marks the missing home. The creature must keep its place rather than be moved
    // to -1.
    ASSERT_EQ(pWithout->m_posRangeCentre.x, -1);
    EXPECT_TRUE(pWithout->CompressTime(36001));
    EXPECT_EQ(pWithout->m_pos.x, 120);
    EXPECT_EQ(pWithout->m_pos.y, 100);
}

TEST_F(GameSpriteTimeTest, AJumpWithdrawsACreatureOutOfItsHoursAndBringsItBack) {
    CGameSprite* p = InArea("QFIGHTER", {100, 100});
    ASSERT_NE(p, nullptr);
    // Game hour 2.
    Game()->m_worldTime.m_gameTime = 2 * 4500 + 10;
    // The schedule has one bit per hour. 9010 / 4500 is hour 2, and 0x00FFFFFB has just bit 2
    // clear among its low 24, so the creature is out of its hours.
    p->m_schedule = 0x00FFFFFB;
    // Keeps the expiry out of the test: a creature that had expired would be removed rather than
    // withdrawn.
    p->m_expiryTime = CGameSprite::EXPIRY_NEVER;
    // More than the 900 ticks up to which a jump counts only the timers. With a shorter one the
    // schedule would not be looked at.
    p->CompressTime(1000);
    EXPECT_FALSE(p->m_bActiveBySchedule);
    p->m_schedule = 0x00FFFFFF;
    p->CompressTime(1000);
    EXPECT_TRUE(p->m_bActiveBySchedule);
}

TEST_F(GameSpriteTimeTest, IntoxicationWearsOffByTheHour) {
    // The hourly rate is read from this table by constitution, so it has to be loaded before the
    // first jump.
    LoadTable(Rules().m_tIntoxCON, "INTOXCON");
    struct SCase {
        BYTE nIntoxication;
        DWORD nTicks;
        BYTE nExpected;
    };
    // The sample fighter's constitution (15) sobers 3 points an hour.
    const SCase aCases[] = {{10, 3 * 4500, 1}, {10, 4499, 10}, {2, 5 * 4500, 0}, {10, 4500 + 4499, 7}};
    for (const SCase& c : aCases) {
        CGameSprite* p = Make(SampleFile("QFIGHTER"));
        ASSERT_NE(p, nullptr);
        Base(p, INTOXICATION) = c.nIntoxication;
        p->CompressTime(c.nTicks);
        EXPECT_EQ(Base(p, INTOXICATION), c.nExpected) << c.nTicks;
    }
}

TEST_F(GameSpriteTimeTest, TwentyHoursWithoutRestAreTheFifthPeriodOfFatigue) {
    LoadTable(Rules().m_tFATIGMOD, "FATIGMOD");
    CGameSprite* p = Make(SampleFile("QFIGHTER"));
    ASSERT_NE(p, nullptr);
    p->m_fatigueTime = 0;
    // A period of fatigue is 18000 ticks, four hours, so 90000 ticks since the rest at 0 make
    // 90000 / 18000 = 5.
    Game()->m_worldTime.m_gameTime = 20 * 4500;
    p->UpdateFatigue();
    ASSERT_EQ(Queued(1).size(), 1u);
    const CGameEffect* pFatigue = static_cast<CMessageAddEffect*>(Queued(1)[0])->m_pEffect;
    EXPECT_EQ(pFatigue->m_effectId, 93u);
    EXPECT_EQ(pFatigue->m_effectAmount, 5);
    EXPECT_EQ(pFatigue->m_dwFlags, 1);
    EXPECT_EQ(p->m_derivedStats.m_nLuck, -1) << "the table's row 5";
    ASSERT_EQ(p->m_portraitIcons.GetCount(), 1);
    // The icon list stores plain numbers in its pointer slots, so the head is turned back into an
    // integer and must not be dereferenced.
    EXPECT_EQ(reinterpret_cast<intptr_t>(p->m_portraitIcons.GetHead()), 39);
    p->UpdateFatigue();
    EXPECT_EQ(p->m_portraitIcons.GetCount(), 1) << "one icon";

    // Immune to fatigue: nothing.
    CGameSprite* pTireless = Make(SampleFile("QFIGHTER"));
    pTireless->m_fatigueTime = 0;
    // 93 is the effect id that the tired fighter's message carried above. The clock still stands
    // at 20 hours, so only the immunity separates the two.
    pTireless->m_derivedStats.m_setImmuneOpcodes.insert(93);
    // The first fighter's effect messages would otherwise be counted as this one's.
    DropMessages();
    pTireless->UpdateFatigue();
    EXPECT_TRUE(Queued(1).empty());
    EXPECT_EQ(pTireless->m_derivedStats.m_nLuck, 0);

    // A fatigue greater than the time says moves the time of the last rest.
    CGameSprite* pWeary = Make(SampleFile("QFIGHTER"));
    Base(pWeary, FATIGUE) = 6;
    Game()->m_worldTime.m_gameTime = 200000;
    // Two periods have passed by the clock, but the fatigue says 6. The larger wins, and the rest
    // time moves back from 164000 to 200000 - 108000 = 92000.
    pWeary->m_fatigueTime = 200000 - 2 * 18000;
    pWeary->UpdateFatigue();
    EXPECT_EQ(pWeary->m_fatigueTime, 200000u - 6 * 18000);
}

// From seven periods without rest a character complains (voice kind 3, its
// text shown and its speech countdown set), whether the periods come from the
// time since its rest or from a fatigue that moves that time.
TEST_F(GameSpriteTimeTest, SevenPeriodsWithoutRestMakeACharacterComplain) {
    LoadTable(Rules().m_tFATIGMOD, "FATIGMOD");
    struct {
        DWORD nHours;
        BYTE nFatigue;
        bool bComplains;
    } aCases[] = {{24, 0, false}, {28, 0, true}, {40, 0, true}, {0, 6, false}, {0, 7, true}, {4, 9, true}};
    for (const auto& c : aCases) {
        CGameSprite* p = Make(SampleFile("QFIGHTER"));
        ASSERT_NE(p, nullptr);
        Base(p, FATIGUE) = c.nFatigue;
        // Late enough that the longest wait, 40 x 4500 = 180000, can be subtracted without the
        // unsigned result wrapping below zero.
        Game()->m_worldTime.m_gameTime = 200000;
        p->m_fatigueTime = 200000 - c.nHours * 4500;
        DropMessages();
        p->UpdateFatigue();
        const std::vector<CMessage*> aVoices = Queued(32);
        ASSERT_EQ(aVoices.size(), c.bComplains ? 1u : 0u) << c.nHours << " hours, fatigue " << int(c.nFatigue);
        // A silent case has no voice message, so the element read below would not exist.
        if (!c.bComplains) continue;
        const CMessagePlayVoiceKind* pVoice = static_cast<CMessagePlayVoiceKind*>(aVoices[0]);
        EXPECT_EQ(pVoice->m_nKind, 3);
        EXPECT_TRUE(pVoice->m_bFlag1);
        EXPECT_TRUE(pVoice->m_bFlag2);
        EXPECT_EQ(pVoice->m_targetId, p->m_id);
        EXPECT_EQ(pVoice->m_sourceId, p->m_id);
    }
    DropMessages();
}

TEST_F(GameSpriteTimeTest, JoiningTheGameListsACreatureOnceAndLetsItTravel) {
    CGameSprite* p = InArea("QFIGHTER", {100, 100});
    ASSERT_NE(p, nullptr);
    CGameArea* pOther = AddArea("AR0200");
    // Run directly instead of being queued, so its result can be checked on the next line. The
    // same message is run again after joining, and only then does the creature change area.
    CMessageMoveToArea(p->m_id, p->m_id, "AR0200", POINT{50, 60}).Run();
    EXPECT_EQ(p->m_pArea, m_pArea) << "kept with its area, it stays";

    // The second call must add nothing: the list of lasting creatures still counts 1.
    p->JoinGame();
    p->JoinGame();
    EXPECT_TRUE(p->m_bGlobal);
    EXPECT_EQ(Game()->m_lstGlobalCreatures.GetCount(), 1);
    const CVariable* pNamed = Game()->GetNamedCreatures()->FindKey("Garrod");
    ASSERT_NE(pNamed, nullptr);
    EXPECT_EQ(pNamed->m_nValue, p->m_id);
    CMessageMoveToArea(p->m_id, p->m_id, "AR0200", POINT{50, 60}).Run();
    EXPECT_EQ(p->m_pArea, pOther);
    EXPECT_EQ(p->m_pos.x, 50);
}

// Adds three small healing spells and casters whose ready spells are exactly those a test names.
class GameSpriteHealingTest : public GameSpriteTimeTest {
protected:
    void SetUp() override {
        GameSpriteTimeTest::SetUp();
        struct SSpell {
            const char* szName;
            WORD nType;
            WORD nTiming;
        };
        // The spells differ in type and in the timing of their healing feature. QHEAL and QWHEAL
        // heal 8 points with timing 1; QHEALNOW has timing 0, which the healing before rest passes
        // over.
        for (const SSpell& c : {SSpell{"QHEAL", 2, 1}, SSpell{"QHEALNOW", 2, 0}, SSpell{"QWHEAL", 1, 1}}) {
            nlohmann::json j = {{"name", -1},
                                {"type", c.nType},
                                {"level", 1},
                                {"abilities",
                                 {{{"target", 1},
                                   {"minLevel", 1},
                                   {"features",
                                    {{{"opcode", 17}, {"target", 2}, {"parameter1", 8}, {"timing", c.nTiming}},
                                     {{"opcode", 0}, {"target", 2}, {"timing", 1}}}}}}}};
            AddWritten(CSpellWriter::SpellFromJson, std::string(c.szName) + ".SPL", j);
        }
    }
    // A party member holding ready copies of the spells.
    CGameSprite* Caster(const char* szCreature, WORD nType, const std::vector<const char*>& aSpells) {
        nlohmann::json j = Source("creatures", szCreature);
        nlohmann::json aCopies = nlohmann::json::array();
        for (const char* sz : aSpells) aCopies.push_back({{"spell", sz}, {"ready", 1}});
        j["memorization"] = {{{"type", nType}, {"level", 0}, {"max", 4}, {"spells", aCopies}}};
        j["knownSpells"] = nlohmann::json::array();
        CGameSprite* p = Make(File(j));
        if (p != nullptr) JoinParty(p);
        return p;
    }
    // Counts the copies whose memorized flag is set, not the entries of the list.
    static int Ready(CTypedPtrList<CPtrList, CMemorizedSpell*>& lSpells) {
        int n = 0;
        for (POSITION pos = lSpells.GetHeadPosition(); pos != nullptr;) {
            if ((lSpells.GetNext(pos)->m_flags & CMemorizedSpell::FLAG_MEMORIZED) != 0) n++;
        }
        return n;
    }
};

TEST_F(GameSpriteHealingTest, HealingBeforeRestStopsOnceTheMemberIsWhole) {
    CGameSprite* pFirst = Caster("QCLERIC", 0, {"QHEAL", "QHEAL"});
    CGameSprite* pSecond = Caster("QCLERIC", 0, {"QHEAL"});
    CGameSprite* pTarget = Make(SampleFile("QFIGHTER"));
    ASSERT_TRUE(pFirst != nullptr && pSecond != nullptr && pTarget != nullptr);
    JoinParty(pTarget);

    // Whole already: the first spell is the last one spent.
    const LONG nMax = pTarget->m_derivedStats.m_nMaxHitPoints;
    // With the target already whole, one spell is still cast, since the check for wholeness comes
    // after a cast. The first caster drops from 2 ready copies to 1 and the second is not reached.
    pTarget->SetBaseHitPoints(static_cast<SHORT>(nMax));
    pTarget->HealPartyWithSpells();
    EXPECT_EQ(Ready(pFirst->m_memorizedSpellsPriest[0]), 1);
    EXPECT_EQ(Ready(pSecond->m_memorizedSpellsPriest[0]), 1);
    EXPECT_EQ(pTarget->GetBaseHitPoints(), nMax) << "a heal never raises past the maximum";
    EXPECT_TRUE(pFirst->m_stats.GetFavouriteSpell().IsEqualText("QHEAL"));

    // Wounded: every ready heal goes, each adding its 8 points at once.
    pTarget->SetBaseHitPoints(1);
    pTarget->HealPartyWithSpells();
    EXPECT_EQ(Ready(pFirst->m_memorizedSpellsPriest[0]), 0);
    EXPECT_EQ(Ready(pSecond->m_memorizedSpellsPriest[0]), 0);
    EXPECT_EQ(pTarget->GetBaseHitPoints(), std::min<LONG>(nMax, 1 + 3 * 8));
}

TEST_F(GameSpriteHealingTest, AHealOfNoDurationIsNeverUsedAndAFailedSpellIsStillSpent) {
    CGameSprite* pPriest = Caster("QCLERIC", 0, {"QHEALNOW"});
    CGameSprite* pMage = Caster("QFIGHTMG", 1, {"QWHEAL"});
    CGameSprite* pTarget = Make(SampleFile("QFIGHTER"));
    ASSERT_TRUE(pPriest != nullptr && pMage != nullptr && pTarget != nullptr);
    JoinParty(pTarget);
    // A failure chance of 100 makes the outcome certain. The copy is used up and the spell is
    // counted in the caster's statistics, yet no healing effect reaches the target.
    pMage->m_derivedStats.m_nSpellFailureMage = 100;
    pTarget->SetBaseHitPoints(1);
    pTarget->HealPartyWithSpells();
    EXPECT_EQ(Ready(pPriest->m_memorizedSpellsPriest[0]), 1) << "nothing of it heals lastingly";
    EXPECT_EQ(Ready(pMage->m_memorizedSpellsMage[0]), 0) << "cast, and failed";
    EXPECT_TRUE(pMage->m_stats.GetFavouriteSpell().IsEqualText("QWHEAL"));
    EXPECT_EQ(EffectsOf(pTarget, 17), 0);
}

}  // namespace
