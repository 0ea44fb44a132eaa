// The list pass makes the plain statistic increments and skips the waiting
// delays itself, without the effect's class: for every class that lets it,
// over every mode, timing and width of amount, a pass must leave the
// creature and the effect exactly as the class's own timing check and apply
// leave them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "EffectsTestSupport.h"
#include "WinRandom.h"
#include "rules/DerivedStats.h"

namespace {

// The opcodes whose class hands its passing increment to the pass, and some
// that do not, beside them.
const WORD s_anOpcodes[] = {0,  1,  6,  10, 15, 18, 19, 21, 22, 23, 27, 28, 29, 30, 33, 34,  35,  36,  37,  44,
                            49, 54, 59, 86, 87, 88, 89, 90, 91, 92, 93, 94, 95, 96, 97, 104, 105, 106, 108, 253};
const LONG s_anModes[] = {0, 1, 2, 3, 4, 16};
const LONG s_anAmounts[] = {3, -4, 0x12345, -70000};

struct STiming {
    const char* szName;
    DWORD nMode;
    // The end tick against the clock at 1000.
    DWORD nDuration;
};

const STiming s_aTimings[] = {
    {"while equipped", CGameEffect::TIMING_WHILE_EQUIPPED, 0},
    {"stored", CGameEffect::TIMING_STORED, 0},
    {"running", CGameEffect::TIMING_RUNNING, 1500},
    {"running at its end", CGameEffect::TIMING_RUNNING, 1000},
    {"lasting", CGameEffect::TIMING_PERMANENT, 0},
    {"timed, first pass", CGameEffect::TIMING_DURATION, 10},
    {"delay waiting", CGameEffect::TIMING_DELAYED_PERMANENT, 1200},
    {"delay over", CGameEffect::TIMING_DELAYED_WHILE_EQUIPPED, 1000},
    {"delay to start", CGameEffect::TIMING_DELAY_DURATION, 5},
};

class EffectPassRoadTest : public EffectsTest {
protected:
    CGameSprite* Subject() {
        CGameSprite* p = Creature();
        p->SetBaseHitPoints(20);
        // Stored statistics away from their limits, so that a change shows.
        for (int n = 72; n <= 131; n++) p->BaseStat(n) = static_cast<BYTE>(n % 7 + 3);
        for (int n = 564; n <= 576; n++) p->BaseStat(n) = 12;
        p->m_bonusStats.m_nArmorClass = 5;
        p->m_bonusStats.m_nSTR = 3;
        p->m_derivedStats.m_nMaxHitPoints = 30;
        p->m_lastDerivedStats.m_nMaxHitPoints = 30;
        return p;
    }

    static std::string Bytes(const void* p, size_t n) { return std::string(static_cast<const char*>(p), n); }
    // The pass deletes what is done; what stays is as the class left it.
    static void ExpectKeptAsApplied(CGameEffectList& cList, const CGameEffect* pApplied) {
        ASSERT_EQ(cList.GetCount(), pApplied->m_done ? 0 : 1);
        if (cList.IsEmpty()) return;
        const CGameEffect* pKept = cList.GetHead();
        EXPECT_EQ(Bytes(static_cast<const CGameEffectBase*>(pKept), sizeof(CGameEffectBase)),
                  Bytes(static_cast<const CGameEffectBase*>(pApplied), sizeof(CGameEffectBase)));
        EXPECT_EQ(pKept->m_firstCall, pApplied->m_firstCall);
    }
    static std::string Stats(const CDerivedStats& c) {
        return Bytes(static_cast<const CDerivedStatsTemplate*>(&c), sizeof(CDerivedStatsTemplate));
    }
};

TEST_F(EffectPassRoadTest, PassMatchesTheClassOwnTimingAndApply) {
    SetTime(1000);
    CGameSprite* pByPass = Subject();
    CGameSprite* pByClass = Subject();
    for (WORD nOpcode : s_anOpcodes) {
        for (LONG nMode : s_anModes) {
            for (LONG nAmount : s_anAmounts) {
                for (const STiming& t : s_aTimings) {
                    SCOPED_TRACE("opcode " + std::to_string(nOpcode) + " mode " + std::to_string(nMode) + " amount " +
                                 std::to_string(nAmount) + " " + t.szName);
                    ITEM_EFFECT e = Entry(nOpcode);
                    e.effectAmount = nAmount;
                    e.dwFlags = nMode;
                    CGameEffect* pPassed = Make(e);
                    ASSERT_NE(pPassed, nullptr);
                    pPassed->m_durationType = t.nMode;
                    pPassed->m_duration = t.nDuration;
                    CGameEffect* pApplied = pPassed->Copy();
                    pApplied->m_durationType = t.nMode;
                    pApplied->m_duration = t.nDuration;

                    CGameEffectList& cList = pByPass->m_timedEffects;
                    cList.AddTail(pPassed);
                    WinSrand(7);
                    const BOOL bPassed = cList.Process(pByPass);
                    WinSrand(7);
                    const BOOL bApplied = pApplied->CheckTimingAndApply(pByClass);

                    EXPECT_EQ(bPassed, bApplied);
                    EXPECT_EQ(Stats(pByPass->m_bonusStats), Stats(pByClass->m_bonusStats));
                    EXPECT_EQ(Stats(pByPass->m_derivedStats), Stats(pByClass->m_derivedStats));
                    EXPECT_EQ(
                        Bytes(&pByPass->BaseStat(CGAMESPRITE_BASESTATS_FILE_OFFSET), sizeof(pByPass->m_baseStats)),
                        Bytes(&pByClass->BaseStat(CGAMESPRITE_BASESTATS_FILE_OFFSET), sizeof(pByClass->m_baseStats)));
                    EXPECT_EQ(pByPass->GetBaseHitPoints(), pByClass->GetBaseHitPoints());
                    EXPECT_EQ(cList.m_repass, pApplied->m_repass);
                    ASSERT_NO_FATAL_FAILURE(ExpectKeptAsApplied(cList, pApplied));
                    cList.ClearAll();
                    delete pApplied;
                }
            }
        }
    }
}

// A mixed list: plain increments, an apply of a class of its own, a waiting
// delay and an effect that ends, in one pass, leave the same statistics as
// the effects applied one by one.
TEST_F(EffectPassRoadTest, MixedListPassMatchesEffectsAppliedOneByOne) {
    SetTime(1000);
    CGameSprite* pByPass = Subject();
    CGameSprite* pByClass = Subject();
    struct SMade {
        WORD nOpcode;
        LONG nMode;
        LONG nAmount;
        DWORD nTiming;
        DWORD nDuration;
    };
    const SMade aMade[] = {
        {6, 0, 2, CGameEffect::TIMING_WHILE_EQUIPPED, 0},
        {54, 0, 3, CGameEffect::TIMING_RUNNING, 1500},
        {1, 0, 1, CGameEffect::TIMING_RUNNING, 1500},
        {0, 0, 2, CGameEffect::TIMING_STORED, 0},
        {13, 0, 0, CGameEffect::TIMING_DELAYED_PERMANENT, 2000},
        {33, 0, -1, CGameEffect::TIMING_RUNNING, 900},
        {44, 0, 4, CGameEffect::TIMING_WHILE_EQUIPPED, 0},
        {15, 1, 17, CGameEffect::TIMING_WHILE_EQUIPPED, 0},
        {15, 0, 1, CGameEffect::TIMING_WHILE_EQUIPPED, 0},
        {37, 0, 2, CGameEffect::TIMING_RUNNING, 1500},
    };
    std::vector<CGameEffect*> aApplied;
    for (const SMade& m : aMade) {
        ITEM_EFFECT e = Entry(m.nOpcode);
        e.effectAmount = m.nAmount;
        e.dwFlags = m.nMode;
        CGameEffect* p = Make(e);
        p->m_durationType = m.nTiming;
        p->m_duration = m.nDuration;
        CGameEffect* q = p->Copy();
        q->m_durationType = m.nTiming;
        q->m_duration = m.nDuration;
        pByPass->m_timedEffects.AddTail(p);
        aApplied.push_back(q);
    }
    EXPECT_TRUE(pByPass->m_timedEffects.Process(pByPass));
    int nKept = 0;
    for (CGameEffect* q : aApplied) {
        EXPECT_TRUE(q->CheckTimingAndApply(pByClass));
        if (!q->m_done) nKept++;
        delete q;
    }
    EXPECT_EQ(Stats(pByPass->m_bonusStats), Stats(pByClass->m_bonusStats));
    EXPECT_EQ(Stats(pByPass->m_derivedStats), Stats(pByClass->m_derivedStats));
    // The effect past its end tick went.
    EXPECT_EQ(pByPass->m_timedEffects.GetCount(), nKept);
    EXPECT_EQ(nKept, 9);
}

}  // namespace

namespace {

// The maximum hit point effect leaves its passing increment to the pass only
// once its first call is past, without dice, on a creature that stands: over
// repeated passes, each mode, dice count, timing and state of the creature
// leaves the same creature and effect as the class's own timing check does.
TEST_F(EffectPassRoadTest, MaxHitPointsOverRepeatedPassesMatchTheClass) {
    struct SState {
        const char* szName;
        SHORT nHitPoints;
        DWORD nLastState;
    };
    const SState aStates[] = {{"standing", 20, 0}, {"at 0 hit points", 0, 0}, {"dead", 20, 0x800}, {"stone", 20, 0x80}};
    const LONG anModes[] = {0, 3, 1, 2};
    const LONG anDice[] = {0, 2, -1};
    const int PASSES = 3;
    SetTime(1000);
    CGameSprite* pByPass = Subject();
    CGameSprite* pByClass = Subject();
    for (const SState& st : aStates) {
        for (LONG nMode : anModes) {
            for (LONG nDice : anDice) {
                for (const STiming& t : s_aTimings) {
                    SCOPED_TRACE(std::string(st.szName) + " mode " + std::to_string(nMode) + " dice " +
                                 std::to_string(nDice) + " " + t.szName);
                    for (CGameSprite* p : {pByPass, pByClass}) {
                        p->SetBaseHitPoints(st.nHitPoints);
                        p->m_lastDerivedStats.m_generalState = st.nLastState;
                    }
                    ITEM_EFFECT e = Entry(18);
                    e.effectAmount = 7;
                    e.dwFlags = nMode;
                    CGameEffect* pPassed = Make(e);
                    ASSERT_NE(pPassed, nullptr);
                    pPassed->m_durationType = t.nMode;
                    pPassed->m_duration = t.nDuration;
                    pPassed->m_numDice = nDice;
                    pPassed->m_diceSize = 4;
                    CGameEffect* pApplied = pPassed->Copy();
                    pApplied->m_durationType = t.nMode;
                    pApplied->m_duration = t.nDuration;
                    pApplied->m_numDice = nDice;
                    pApplied->m_diceSize = 4;
                    CGameEffectList& cList = pByPass->m_timedEffects;
                    cList.AddTail(pPassed);
                    for (int nPass = 0; nPass < PASSES && !pApplied->m_done; nPass++) {
                        SCOPED_TRACE("pass " + std::to_string(nPass + 1));
                        WinSrand(11 + nPass);
                        const BOOL bPassed = cList.Process(pByPass);
                        WinSrand(11 + nPass);
                        EXPECT_EQ(bPassed, pApplied->CheckTimingAndApply(pByClass));
                        EXPECT_EQ(Stats(pByPass->m_derivedStats), Stats(pByClass->m_derivedStats));
                        EXPECT_EQ(pByPass->GetBaseHitPoints(), pByClass->GetBaseHitPoints());
                        EXPECT_EQ(cList.m_repass, pApplied->m_repass);
                        ASSERT_NO_FATAL_FAILURE(ExpectKeptAsApplied(cList, pApplied));
                    }
                    cList.ClearAll();
                    delete pApplied;
                }
            }
        }
    }
}

// An effect that wounds the creature to 0 hit points in a pass stops the
// maximum hit point effects after it in that same pass, as their own apply
// would: the pass asks again whether the creature stands.
TEST_F(EffectPassRoadTest, MaxHitPointsStopOnceAnEarlierEffectDownsTheCreature) {
    SetTime(1000);
    CGameSprite* pSprite = Subject();
    CGameEffectList& cList = pSprite->m_timedEffects;
    auto Equipped = [&](WORD nOpcode, LONG nAmount, LONG nMode) {
        ITEM_EFFECT e = Entry(nOpcode);
        e.effectAmount = nAmount;
        e.dwFlags = nMode;
        CGameEffect* p = Make(e);
        p->m_durationType = CGameEffect::TIMING_WHILE_EQUIPPED;
        return p;
    };
    cList.AddTail(Equipped(18, 5, 0));
    // Its first pass done, the effect would take the pass's road.
    ASSERT_TRUE(cList.Process(pSprite));
    ASSERT_EQ(cList.GetCount(), 1);
    const SHORT nMax = pSprite->m_derivedStats.m_nMaxHitPoints;
    // Before it, a heal that sets the current hit points to 0 (mode 1).
    cList.AddHead(Equipped(17, 0, 1));
    ASSERT_TRUE(cList.Process(pSprite));
    EXPECT_EQ(pSprite->GetBaseHitPoints(), 0);
    EXPECT_EQ(pSprite->m_derivedStats.m_nMaxHitPoints, nMax);
    EXPECT_TRUE(cList.IsEmpty());
}

}  // namespace
