// Poison, disease and regeneration over time on a creature whose effect
// lists and persistent entries run as the game runs them, and the state,
// charm, colour, spell-state, slay, dispel, hold and mirror-image effects
// on a single pass.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "EffectPassSupport.h"
#include "animations/ColorEffects.h"
#include "animations/GameAnimationType.h"
#include "creatures/CreatureFile.h"
#include "effects/EffectStates.h"
#include "effects/GameEffectClasses.h"
#include "effects/PersistentEffects.h"
#include "game/VntGame.h"
#include "messages/MessageEffect.h"
#include "messages/MessageSpriteState.h"
#include "rules/DerivedStats.h"

namespace {

// Stands in for a real animation and records the colour calls it receives: how many came and the
// values of the last one. The overrides do not call the base class, so the colour tests see
// exactly what the effects ask of the animation.
class CPlainAnimation : public CGameAnimationType {
public:
    explicit CPlainAnimation(WORD nId = 0x7F00) { m_animationID = nId; }
    void SetColorRange(BYTE nRange, BYTE nValue) override { m_nRanges++, m_nLastRange = nRange, m_nLastValue = nValue; }
    void SetColorEffect(BYTE nKind, BYTE nRange, DWORD nColor, BYTE nPeriod) override {
        m_nEffects++;
        m_nLastKind = nKind;
        m_nLastRange = nRange;
        m_nLastColor = nColor;
        m_nLastPeriod = nPeriod;
    }
    int m_nRanges = 0;
    int m_nEffects = 0;
    BYTE m_nLastKind = 0, m_nLastRange = 0, m_nLastValue = 0, m_nLastPeriod = 0;
    DWORD m_nLastColor = 0;
};

// Tests here go one of two ways. Give and Run add an effect to the creature and step the clock, so
// the lists, the persistent entries and the expiry take part. ApplyOnce applies an effect that
// stays outside the lists and hands it back, for tests that look at one application and its
// finished flag.
class StateEffectsTest : public EffectPassTest {
protected:
    void SetUp() override {
        EffectPassTest::SetUp();
        // The creature uses the animation from here on. The fixture keeps the pointer only to read
        // the recorded calls and does not delete it.
        m_pAnimation = new CPlainAnimation();
        m_pSprite->m_animation.SetAnimationType(m_pAnimation);
        SetHitPoints(m_pSprite, 50);
    }
    void TearDown() override {
        // The party's death is kept in the shared game object and stops slaying, so a test that
        // sets it must not pass it on to the next.
        Game().m_bPartyDeath = 0;
        EffectPassTest::TearDown();
    }
    // The maximum is fixed at 100, so hit points can be read as a percentage. It goes into the
    // stored record and into both sets of derived stats, because an effect may look at any of them
    // before the next evaluation.
    static void SetHitPoints(CGameSprite* p, SHORT n) {
        p->SetBaseHitPoints(n);
        const SHORT nMax = 100;
        // The constants count from a different start than m_baseStats does, so the offset of the
        // file part is subtracted to reach the right bytes.
        memcpy(p->m_baseStats + (CGAMESPRITE_BASESTATS_MAX_HITPOINTS - CGAMESPRITE_BASESTATS_FILE_OFFSET), &nMax, 2);
        p->m_lastDerivedStats.m_nMaxHitPoints = nMax;
        p->m_derivedStats.m_nMaxHitPoints = nMax;
    }
    // Appends the creature at the current count and raises the count afterwards, so it can be
    // called again for further members.
    void JoinParty(CGameSprite* p) {
        Game().m_aCharacters[Game().m_nCharacters] = Game().m_aCharacterPortraits[Game().m_nCharacters] = p->GetId();
        Game().m_nCharacters++;
    }
    void SetBaseState(DWORD n) { memcpy(&m_pSprite->BaseStat(CGAMESPRITE_BASESTATS_STATE), &n, 4); }

    // Given to the creature as the running game gives it: taking hold at
    // once, evaluated with the creature's lists on its next tick.
    void Give(ITEM_EFFECT e, LONG nSource = -1, CGameSprite* p = nullptr) {
        CGameSprite* pTarget = p != nullptr ? p : m_pSprite;
        CGameEffect* pEffect = CGameEffect::CreateFromItemEffect(&e, POINT{-1, -1}, nSource, POINT{-1, -1});
        // The clock counts as active just for the time of the call. Afterwards the effect belongs
        // to the creature, which may already have ended and freed it, so the pointer is not used
        // again.
        Game().m_worldTime.m_active = TRUE;
        pTarget->AddEffect(pEffect, 1, TRUE, TRUE);
        Game().m_worldTime.m_active = FALSE;
    }
    // The hit points after each of nSeconds seconds of the running game:
    // the creature's effect pass on every tick, which evaluates its lists
    // when something changed or is due and steps its persistent entries.
    std::vector<SHORT> Run(int nSeconds, CGameSprite* p = nullptr) {
        CGameSprite* pTarget = p != nullptr ? p : m_pSprite;
        Game().m_worldTime.m_active = TRUE;
        std::vector<SHORT> a;
        for (int s = 0; s < nSeconds; s++) {
            for (DWORD t = 0; t < TICKS; t++) {
                // The time moves before the pass, so the first pass sees the tick after the one
                // the effect was given on. m_nNow is kept between calls, and a second Run goes on
                // where the first stopped.
                SetTime(++m_nNow);
                pTarget->m_nTicks = m_nNow;
                pTarget->ProcessEffectList();
            }
            a.push_back(pTarget->GetBaseHitPoints());
        }
        Game().m_worldTime.m_active = FALSE;
        return a;
    }
    // The change of hit points in each second.
    std::vector<int> Changes(int nSeconds, CGameSprite* p = nullptr) {
        CGameSprite* pTarget = p != nullptr ? p : m_pSprite;
        // The starting value is read before Run moves the clock, so the first entry is the change
        // made by the first second.
        SHORT nLast = pTarget->GetBaseHitPoints();
        std::vector<int> a;
        for (SHORT n : Run(nSeconds, pTarget)) {
            a.push_back(n - nLast);
            nLast = n;
        }
        return a;
    }
    static int Sum(const std::vector<int>& a) {
        int n = 0;
        for (int x : a) n += x;
        return n;
    }
    DWORD Derived() const { return m_pSprite->m_derivedStats.m_generalState; }

    // An effect applied once to the creature as a pass does; the test owns it.
    CGameEffect* ApplyOnce(ITEM_EFFECT e, LONG nSource = -1, CGameSprite* p = nullptr) {
        CGameEffect* pEffect = CGameEffect::CreateFromItemEffect(&e, POINT{-1, -1}, nSource, POINT{-1, -1});
        pEffect->ApplyEffect(p != nullptr ? p : m_pSprite);
        return pEffect;
    }

    CPlainAnimation* m_pAnimation = nullptr;
};

// ---------------------------------------------------------------------------
// Over time

struct SOverTime {
    const char* szCase;
    WORD nOpcode;
    LONG nMode;
    LONG nParam1;
    DWORD nSeconds;
    SHORT nHitPoints;
    int nSecondsRun;
    int nTotal;        // the change over the run
    // 0 stands for no change at all, as in the row of regeneration mode 5. The seconds count from
    // 1 to leave 0 free for that.
    int nFirstChange;  // the second (1-based) of the first change
    int nLastChange;   // the second of the last change
};

class OverTimeTest : public StateEffectsTest, public ::testing::WithParamInterface<SOverTime> {};

// Comparing the total with the first and last change also fixes the rhythm. Regeneration mode 4
// gives 2 points every 7 seconds: within its 30 seconds that is at 7, 14, 21 and 28, so the total
// is 8, the first change comes in second 7 and the last in second 28.
TEST_P(OverTimeTest, HitPointsFollowTheModeTable) {
    const SOverTime& c = GetParam();
    SetHitPoints(m_pSprite, c.nHitPoints);
    Give(Timed(c.nOpcode, c.nParam1, c.nMode, c.nSeconds));
    const std::vector<int> a = Changes(c.nSecondsRun);
    EXPECT_EQ(Sum(a), c.nTotal) << c.szCase;
    int nFirst = 0;
    int nLast = 0;
    for (size_t i = 0; i < a.size(); i++) {
        if (a[i] == 0) continue;
        // Set once, at the first second with a change, while nLast moves on with each later one.
        if (nFirst == 0) nFirst = static_cast<int>(i) + 1;
        nLast = static_cast<int>(i) + 1;
    }
    EXPECT_EQ(nFirst, c.nFirstChange) << c.szCase;
    EXPECT_EQ(nLast, c.nLastChange) << c.szCase;
}

// The tests are named by index because gtest allows only letters, digits and underscores in these
// names, and the case texts contain spaces. The text appears in the failure messages instead.
INSTANTIATE_TEST_SUITE_P(
    Modes, OverTimeTest,
    ::testing::Values(
        // The effect is evaluated from the tick after it is given, so the
        // period that would end on its last tick is not dealt: D seconds
        // of a period p give D / p - 1 periods.
        // Cut from 60 to 10 seconds by the start hook: one point a second.
        SOverTime{"poison mode 0", 25, 0, 10, 60, 50, 30, -9, 1, 9},
        SOverTime{"poison mode 2", 25, 2, 3, 10, 50, 12, -27, 1, 9},
        SOverTime{"poison mode 3", 25, 3, 4, 20, 50, 25, -4, 4, 16},
        SOverTime{"disease mode 2", 78, 2, 3, 10, 50, 12, -27, 1, 9},
        SOverTime{"disease mode 0 cut to its amount", 78, 0, 10, 60, 50, 30, -9, 1, 9},
        SOverTime{"regeneration mode 4", 98, 4, 2, 30, 50, 32, 8, 7, 28},
        // Half of 20 hit points: at most 10 seconds of one point a second.
        SOverTime{"regeneration mode 1 at 20 hit points", 98, 1, 50, 60, 20, 60, 9, 1, 9},
        SOverTime{"regeneration mode 0 cut to its amount", 98, 0, 5, 60, 50, 60, 4, 1, 4},
        SOverTime{"regeneration mode 5 heals nothing", 98, 5, 5, 60, 50, 10, 0, 0, 0}),
    [](const ::testing::TestParamInfo<SOverTime>& i) { return "case" + std::to_string(i.index); });

// The effect lasts 3 seconds. The first look comes after 1 second and the second after 5, when the
// evaluation has rebuilt the state without it.
TEST_F(StateEffectsTest, PoisonMarksTheCreatureUntilItEnds) {
    Give(Timed(25, 2, 2, 3));
    Run(1);
    EXPECT_NE(Derived() & 0x4000, 0u);
    Run(4);
    EXPECT_EQ(Derived() & 0x4000, 0u) << "gone at the first pass after the effect";
}

// The same creature is tried at level 9 and at level 8, so the limit lies exactly between them.
TEST_F(StateEffectsTest, SomeCreaturesAreNotPoisonedOrDiseased) {
    m_pSprite->m_typeAI.m_nClass = 11;
    Settle(m_pSprite);
    m_pSprite->BaseStat(CGAMESPRITE_BASESTATS_LEVEL1) = 9;
    // The level in the record reaches the derived stats through an evaluation, so one is run after
    // each change and before the poison is given.
    Evaluate(m_pSprite);
    Give(Timed(25, 1, 2, 10));
    EXPECT_EQ(Count(25), 0) << "a priest of level 9 is not poisoned";
    EXPECT_EQ(Sum(Changes(3)), 0);
    m_pSprite->BaseStat(CGAMESPRITE_BASESTATS_LEVEL1) = 8;
    Evaluate(m_pSprite);
    Give(Timed(25, 1, 2, 10));
    EXPECT_EQ(Count(25), 1) << "level 8 is";

    CGameSprite* p = Creature();
    p->m_typeAI.m_nClass = 6;
    // All the modes are tried, including those that work by pulses, since the immunity has to come
    // before the mode is looked at.
    for (LONG nMode = 0; nMode <= 12; nMode++) {
        CGameEffect* pEffect = ApplyOnce(Timed(78, 2, nMode, 10), -1, p);
        EXPECT_TRUE(pEffect->m_done) << nMode;
        delete pEffect;
    }
    EXPECT_EQ(p->m_derivedStats.m_generalState & 0x80000, 0u);
}

// Awaken and calm clear their bit in both words, whether or not it was
// set, and take away every effect that sets it with its icon.
TEST_F(StateEffectsTest, AwakenAndCalmClearTheirStateAndItsEffects) {
    struct SCase {
        const char* szName;
        WORD nOpcode;
        DWORD nBit;
        bool bSet;
        WORD nCause;
        LONG nIcon;
    };
    const SCase aCases[] = {
        {"awaken on a sleeper", 2, 0x1, true, 39, 14},
        {"awaken on a waking creature", 2, 0x1, false, 39, 14},
        {"calm on a lasting berserk", 4, 0x2, true, 3, 4},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szName);
        m_pSprite->m_timedEffects.ClearAll();
        m_pSprite->m_equippedEffects.ClearAll();
        SetBaseState(c.bSet ? c.nBit : 0);
        m_pSprite->m_derivedStats.m_generalState = c.bSet ? c.nBit : 0;
        // Both lists get the state's effect, its icon and a foreign icon. The cure must clean both
        // lists, and the foreign icon is therefore counted twice at the end.
        for (CGameEffectList* pList : {&m_pSprite->m_equippedEffects, &m_pSprite->m_timedEffects}) {
            pList->AddTail(Make(Timed(c.nCause, 0, 1, 30)));
            pList->AddTail(Make(Timed(142, 0, c.nIcon, 30)));
            pList->AddTail(Make(Timed(142, 0, 7, 30)));
        }
        CGameEffect* p = ApplyOnce(Timed(c.nOpcode, 0, 0, 0));
        EXPECT_TRUE(p->m_done);
        delete p;
        EXPECT_EQ(m_pSprite->GetBaseState() & c.nBit, 0u);
        EXPECT_EQ(Derived() & c.nBit, 0u);
        EXPECT_EQ(Count(c.nCause), 0);
        EXPECT_EQ(Count(142, c.nIcon), 0);
        EXPECT_EQ(Count(142, 7), 2) << "other icons stay";
    }
}

// Three cases in turn: outside the party nothing happens and the effect waits, a permanent berserk
// writes the stored state and ends, and a passing one writes just the derived state and stays.
TEST_F(StateEffectsTest, BerserkTakesOnlyPartyMembersAndArmsThemOnce) {
    CGameEffect* p = ApplyOnce(Timed(3, 0, 1, 30));
    EXPECT_EQ(Derived() & 0x2, 0u) << "outside the party nothing changes";
    EXPECT_FALSE(p->m_done) << "and the effect stays";
    delete p;

    JoinParty(m_pSprite);
    p = ApplyOnce(Timed(3, 0, 0, 30, 1));
    EXPECT_NE(m_pSprite->GetBaseState() & 0x2, 0u);
    EXPECT_NE(Derived() & 0x2, 0u);
    EXPECT_TRUE(p->m_done);
    delete p;
    // The permanent berserk left its bit in the stored word. It is cleared so that the passing one
    // can be shown not to write there.
    SetBaseState(0);

    ITEM_EFFECT e = Timed(3, 0, 1, 30);
    // One and the same effect object goes through both passes, because it has to remember that the
    // weapon was already chosen. A new object would choose again.
    std::unique_ptr<CGameEffect> pWild(Make(e));
    for (int nPass = 0; nPass < 2; nPass++) {
        SCOPED_TRACE(nPass);
        DropMessages();
        // A real evaluation rebuilds the derived state for each pass. Clearing it here shows that
        // the second application sets the bit again by itself.
        m_pSprite->m_derivedStats.m_generalState = 0;
        pWild->ApplyEffect(m_pSprite);
        EXPECT_EQ(Derived() & 0x2, 0x2u);
        EXPECT_EQ(m_pSprite->GetBaseState() & 0x2, 0u) << "a passing berserk leaves the file's state";
        EXPECT_NE(m_pSprite->m_derivedStats.GetSecondFlagWord() & 0x2000, 0u);
        EXPECT_FALSE(pWild->m_done);
        // Taking up the most damaging melee weapon readies the creature.
        EXPECT_EQ(Posted(50).empty(), nPass > 0) << "the weapon changes on the first pass only";
    }
}

TEST_F(StateEffectsTest, APassingBlurShowsOnEveryPass) {
    std::unique_ptr<CGameEffect> p(Make(Timed(65, 0, 0, 30)));
    for (int nPass = 0; nPass < 2; nPass++) {
        // Emptied on each pass, so the single overlay message counted below belongs to this
        // application.
        DropMessages();
        m_pSprite->m_derivedStats.m_generalState = 0;
        p->ApplyEffect(m_pSprite);
        EXPECT_NE(Derived() & 0x20000000, 0u);
        EXPECT_EQ(m_pSprite->GetBaseState() & 0x20000000, 0u);
        EXPECT_FALSE(p->m_done);
        std::vector<CMessage*> a = Posted(67);
        ASSERT_EQ(a.size(), 1u) << nPass;
        EXPECT_EQ(static_cast<CMessageSetOverlay*>(a[0])->m_nKind, 0);
        EXPECT_EQ(static_cast<CMessageSetOverlay*>(a[0])->m_nValue, 1);
    }
    // Shown already before the creature's first evaluation: nothing to say.
    DropMessages();
    m_pSprite->m_bBlur = 1;
    // Before the first evaluation a creature already marked as blurred posts no overlay. With the
    // flag set again the same effect posts one, although the blur was showing all along.
    m_pSprite->m_effectsEvaluated = FALSE;
    p->ApplyEffect(m_pSprite);
    EXPECT_TRUE(Posted(67).empty());
    m_pSprite->m_effectsEvaluated = TRUE;
    p->ApplyEffect(m_pSprite);
    EXPECT_EQ(Posted(67).size(), 1u) << "once evaluated, every pass shows it";
    std::unique_ptr<CGameEffect> pLasting(Make(Timed(65, 0, 0, 0, 1)));
    pLasting->ApplyEffect(m_pSprite);
    EXPECT_NE(m_pSprite->GetBaseState() & 0x20000000, 0u);
    EXPECT_TRUE(pLasting->m_done);
}

// Poison and disease each take one point a second. After the cure the loss is 1 a second and not
// 2, which shows that the poison's persistent entry was stopped as well as its effect.
TEST_F(StateEffectsTest, CurePoisonEndsPoisonButNotDisease) {
    Give(Timed(25, 1, 2, 30));
    Give(Timed(78, 1, 2, 30));
    Give(Timed(142, 0, 6, 30));
    Give(Timed(142, 0, 7, 30));
    Run(2);
    Give(Timed(11, 0, 0, 0));
    EXPECT_EQ(Count(25), 0);
    EXPECT_EQ(Count(142, 6), 0);
    EXPECT_EQ(Count(78), 1);
    EXPECT_EQ(Count(142, 7), 1);
    EXPECT_EQ(Derived() & 0x4000, 0u);
    // The running poison entry deals nothing more: only the disease hurts.
    EXPECT_EQ(Changes(3), (std::vector<int>{-1, -1, -1}));
}

TEST_F(StateEffectsTest, DiseaseLowersStatisticsForThePass) {
    // A loss of 2 takes strength 18 with an extra of 76 down to 18 with an extra of 1. The extra
    // part falls by steps and not by points, and strength itself has not dropped yet.
    m_pSprite->BaseStat(568) = 18;
    m_pSprite->BaseStat(569) = 76;
    Give(Timed(78, 2, 4, 30));
    Evaluate(m_pSprite);
    EXPECT_EQ(m_pSprite->m_derivedStats.m_nSTR, 18);
    EXPECT_EQ(m_pSprite->m_derivedStats.m_nSTRExtra, 1);
    EXPECT_NE(Derived() & 0x80000, 0u);
    Give(Timed(78, 3, 5, 30));
    // Dexterity is the plain case, where 15 less 3 gives 12. The base value is set after the
    // effect was given, so the evaluation below is what applies the loss to it.
    m_pSprite->BaseStat(572) = 15;
    Evaluate(m_pSprite);
    EXPECT_EQ(m_pSprite->m_derivedStats.m_nDEX, 12);
}

TEST_F(StateEffectsTest, ADiseaseOfMode12PulsesFourTimes) {
    CGameSprite* pSource = Creature();
    Give(Timed(78, 4, 12, 0, 1), pSource->GetId());
    // Four delayed pulses, of 4, 3, 2 and 1 dice, 7 seconds apart.
    std::vector<std::pair<DWORD, LONG>> a;
    for (POSITION pos = m_pSprite->m_timedEffects.GetHeadPosition(); pos != nullptr;) {
        const CGameEffect* p = m_pSprite->m_timedEffects.GetNext(pos);
        // With 15 ticks to the second, 7 seconds are 105 ticks, so the pulses fall due at 105,
        // 210, 315 and 420 after the start. The flag check below covers everything in the list:
        // nothing but pulses of mode 11 was added.
        if (p->m_effectId == 78) a.push_back({p->m_duration, p->m_effectAmount});
        EXPECT_EQ(p->m_dwFlags, 11);
    }
    EXPECT_EQ(a, (std::vector<std::pair<DWORD, LONG>>{{T0 + 105, 4}, {T0 + 210, 3}, {T0 + 315, 2}, {T0 + 420, 1}}));

    // Each pulse posts its magic damage and ends.
    DropMessages();
    // The last pulse is due at 28 seconds, so a run of 29 goes past all four.
    Run(29);
    std::vector<CMessage*> aPosted = Posted(1);
    ASSERT_EQ(aPosted.size(), 4u);
    EXPECT_EQ(Count(78), 0);

    // Counts out of range are held: no pulses below 0, at most 20.
    CGameEffect* pNone = ApplyOnce(Timed(78, -5, 12, 0, 1), pSource->GetId());
    EXPECT_EQ(Count(78), 0);
    delete pNone;
    CGameEffect* pMany = ApplyOnce(Timed(78, 1000000, 12, 0, 1), pSource->GetId());
    EXPECT_EQ(Count(78), 20);
    delete pMany;
}

TEST_F(StateEffectsTest, APulseWithoutItsSourceDealsNothing) {
    DropMessages();
    // No creature stands behind the id 12345. A pulse needs its source to deal damage, so it ends
    // without posting any.
    CGameEffect* p = ApplyOnce(Timed(78, 3, 11, 0, 1), 12345);
    EXPECT_TRUE(p->m_done);
    EXPECT_TRUE(Posted(1).empty());
    delete p;
}

// ---------------------------------------------------------------------------
// States

TEST_F(StateEffectsTest, HasteAndSlowCancelEachOther) {
    // The slow bit is set in both sets of derived stats: the one from the last evaluation and the
    // one of the pass being built.
    m_pSprite->m_lastDerivedStats.m_generalState = 0x10000;
    m_pSprite->m_derivedStats.m_generalState = 0x10000;
    CGameEffect* p = ApplyOnce(Timed(16, 0, 0, 30));
    EXPECT_EQ(Derived() & 0x18000, 0u) << "the slow bit goes and no haste comes";
    EXPECT_FALSE(p->m_done);
    delete p;

    m_pSprite->m_lastDerivedStats.m_generalState = 0x8000;
    memset(&m_pSprite->BaseStat(CGAMESPRITE_BASESTATS_STATE), 0, 4);
    // The state is a little-endian word, so 0x80 in its second byte is the haste bit 0x8000. The
    // four bytes were cleared first to leave that bit alone in the word.
    m_pSprite->BaseStat(CGAMESPRITE_BASESTATS_STATE + 1) = 0x80;
    p = ApplyOnce(Timed(40, 0, 0, 0, 1));
    EXPECT_EQ(m_pSprite->GetBaseState() & 0x8000, 0u);
    EXPECT_FALSE(p->m_done) << "a permanent slow that cancels a haste stays";
    delete p;
}

// Falling asleep adds a second effect that plays the waking sequence when the sleep runs out.
// Later passes must not add another, or the creature would get up several times.
TEST_F(StateEffectsTest, SleepSchedulesOneWakingAndDamageEndsIt) {
    Give(Timed(39, 0, 0, 30));
    EXPECT_EQ(Count(39), 1);
    ASSERT_EQ(Count(138), 1);
    for (POSITION pos = m_pSprite->m_timedEffects.GetHeadPosition(); pos != nullptr;) {
        const CGameEffect* p = m_pSprite->m_timedEffects.GetNext(pos);
        if (p->m_effectId != 138) continue;
        EXPECT_EQ(p->m_dwFlags, 1);
        EXPECT_EQ(p->m_duration, T0 + 30 * TICKS) << "the Awake sequence 30 seconds ahead";
    }
    Run(2);
    EXPECT_EQ(Count(138), 1) << "later passes schedule nothing more";
    // Either of the bits 0x1 and 0x20 satisfies this check.
    EXPECT_NE(Derived() & 0x21, 0u);
    Give(Timed(12, 1, 0, 0));
    EXPECT_EQ(Count(39), 0) << "the first damage wakes the sleeper";

    Give(Timed(39, 0, 1, 30));
    Run(1);
    Give(Timed(12, 1, 0, 0));
    EXPECT_EQ(Count(39), 1) << "parameter 2 = 1 survives damage";
}

TEST_F(StateEffectsTest, StunByHealthLastsBySeveralDice) {
    CGameSprite* pSource = Creature();
    // The maximum is 100, so 70 is a creature at 70 percent of its health. It is stunned for 3 * 4
    // * 7 = 84 seconds, while at 95 below it is not stunned.
    SetHitPoints(m_pSprite, 70);
    m_pSprite->m_lastDerivedStats.m_nLuck = 0;
    CGameEffect* p = ApplyOnce(Timed(45, 0, 2, 0, 1), pSource->GetId());
    EXPECT_TRUE(p->m_done);
    delete p;
    int nFound = 0;
    for (POSITION pos = m_pSprite->m_timedEffects.GetHeadPosition(); pos != nullptr;) {
        const CGameEffect* pEffect = m_pSprite->m_timedEffects.GetNext(pos);
        // The stun and its icon are separate effects and must run out together, so both are
        // checked for the same end.
        if (pEffect->m_effectId == 45 || (pEffect->m_effectId == 142 && pEffect->m_dwFlags == 44)) {
            EXPECT_EQ(pEffect->m_duration, T0 + 84 * TICKS) << pEffect->m_effectId;
            nFound++;
        }
    }
    EXPECT_EQ(nFound, 2) << "the stun and its icon, three dice of 4 times 7 seconds";

    SetHitPoints(m_pSprite, 95);
    p = ApplyOnce(Timed(45, 0, 2, 0, 1), pSource->GetId());
    EXPECT_TRUE(p->m_done);
    // The one stun counted is still the first one. A second would have made it two.
    EXPECT_EQ(Count(45), 1) << "a healthy creature is not stunned";
    delete p;
}

// The states that take a creature's will or its wits first take off what
// its "cannot die" items give, and nothing any other item gives.
TEST_F(StateEffectsTest, PanicConfusionStunAndHoldTakeOffTheLastHitPointItems) {
    for (WORD nOpcode : {24, 45, 109, 128}) {
        SCOPED_TRACE(nOpcode);
        m_pSprite->m_timedEffects.ClearAll();
        m_pSprite->m_equippedEffects.ClearAll();
        for (const char* szItem : {"MIN1HP", "OTHERHP"}) {
            // The two worn effects are alike except for the item they come from, so what is
            // removed can be decided only by the item's name.
            CGameEffect* pWorn = Make(Timed(208, 1, 0, 0, static_cast<WORD>(CGameEffect::TIMING_WHILE_EQUIPPED)));
            pWorn->m_sourceRes = CResRef(szItem);
            m_pSprite->m_equippedEffects.AddTail(pWorn);
        }
        Give(Timed(nOpcode, 0, 0, 30));
        std::vector<CString> aLeft;
        for (POSITION pos = m_pSprite->m_equippedEffects.GetHeadPosition(); pos != nullptr;) {
            aLeft.push_back(m_pSprite->m_equippedEffects.GetNext(pos)->m_sourceRes.GetResRefString());
        }
        // This guards the read of the first element below. If both items had gone, or neither, the
        // test stops here.
        ASSERT_EQ(aLeft.size(), 1u);
        EXPECT_STREQ(static_cast<LPCSTR>(aLeft[0]), "OTHERHP");
        EXPECT_EQ(Count(nOpcode), 1) << "the state itself stays";
    }
}

// Each state effect by its timing: a permanent one in the stored word (and
// ended, but for the stun), a passing one in the pass's word only, staying.
TEST_F(StateEffectsTest, StatesByTheirTiming) {
    struct SCase {
        const char* szName;
        WORD nOpcode;
        LONG nParam2;
        WORD nTiming;
        DWORD nBase;
        DWORD nDerived;
        bool bStays;
    };
    const SCase aCases[] = {
        {"permanent panic", 24, 0, 1, 0x4, 0x4, false},
        {"passing panic", 24, 0, 0, 0, 0x4, true},
        {"permanent invisibility", 20, 0, 1, 0x10, 0x10, false},
        {"passing invisibility", 20, 0, 0, 0, 0x10, true},
        {"invisibility of mode 2", 20, 2, 0, 0, 0, true},
        {"permanent stun", 45, 0, 1, 0x8, 0x28, true},
        {"passing stun", 45, 0, 0, 0, 0x28, true},
        {"stun of mode 3", 45, 3, 0, 0, 0, true},
        {"passing blindness", 74, 0, 0, 0, 0x40000, true},
        {"permanent feeblemindedness", 76, 0, 1, 0x100000, 0x100000, false},
    };
    // The mask is wider than what a single row expects, so a state that sets a neighbouring bit as
    // well is caught. For example, 0x400000 appears in no row, and ordinary invisibility must not
    // set it.
    const DWORD nWatched = 0x4 | 0x8 | 0x10 | 0x20 | 0x40000 | 0x100000 | 0x400000;
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szName);
        m_pSprite->m_timedEffects.ClearAll();
        m_pSprite->SetBaseState(0);
        Give(Timed(c.nOpcode, 0, c.nParam2, 30, c.nTiming));
        // Giving the effect applies it once. The evaluation then rebuilds the derived word, so a
        // permanent state must come back from the stored word and a passing one from its effect in
        // the list.
        Evaluate(m_pSprite);
        EXPECT_EQ(m_pSprite->GetBaseState() & nWatched, c.nBase);
        EXPECT_EQ(Derived() & nWatched, c.nDerived);
        EXPECT_EQ(Count(c.nOpcode), c.bStays ? 1 : 0);
    }
}

// What else the states bring: a stun holds the creature and breaks its
// action, mode 1 letting a blow end it; a blindness costs 4 of armour
// class and of THAC0 while it passes; a permanent feeblemindedness stores
// an intelligence of 3; invisibility of any mode is shown to the others.
TEST_F(StateEffectsTest, TheStatesCarryTheirOwnRules) {
    for (LONG nMode : {0, 1}) {
        SCOPED_TRACE(nMode);
        m_pSprite->m_timedEffects.ClearAll();
        Give(Timed(45, 0, nMode, 30));
        // Giving the stun may already have broken the action. The flag is cleared so that it shows
        // what the evaluation does.
        m_pSprite->m_actionBreak = FALSE;
        Evaluate(m_pSprite);
        EXPECT_EQ(m_pSprite->m_derivedStats.GetStat(58), 1);
        EXPECT_TRUE(m_pSprite->m_actionBreak);
        EXPECT_EQ(EffectStates::SecondFlags(m_pSprite->m_derivedStats) & 0x10000u, nMode == 1 ? 0x10000u : 0u);
    }

    m_pSprite->m_timedEffects.ClearAll();
    Evaluate(m_pSprite);
    // The values without any effect are noted first. A higher number is worse for both armour
    // class and THAC0, so the penalty appears as plus 4.
    const SHORT nAC = m_pSprite->m_derivedStats.m_nArmorClass;
    const SHORT nTHAC0 = m_pSprite->m_derivedStats.m_nTHAC0;
    Give(Timed(74, 0, 0, 30));
    Evaluate(m_pSprite);
    EXPECT_EQ(m_pSprite->m_derivedStats.m_nArmorClass, nAC + 4);
    EXPECT_EQ(m_pSprite->m_derivedStats.m_nTHAC0, nTHAC0 + 4);

    m_pSprite->m_timedEffects.ClearAll();
    m_pSprite->BaseStat(570) = 14;
    Give(Timed(76, 0, 0, 0, 1));
    // The lists are emptied before the evaluation, so the intelligence of 3 can come only from the
    // stored record.
    m_pSprite->m_timedEffects.ClearAll();
    Evaluate(m_pSprite);
    EXPECT_EQ(m_pSprite->BaseStat(570), 3);
    EXPECT_EQ(m_pSprite->m_derivedStats.m_nINT, 3);

    for (LONG nMode : {0, 2}) {
        SCOPED_TRACE(nMode);
        m_pSprite->m_timedEffects.ClearAll();
        // The creature is marked as visible again for each mode, so the overlay message is not
        // skipped because it already shows as invisible.
        m_pSprite->m_bInvisible = 0;
        DropMessages();
        Give(Timed(20, 0, nMode, 30));
        bool bShown = false;
        for (CMessage* p : Posted(67)) {
            auto* pOverlay = static_cast<CMessageSetOverlay*>(p);
            if (pOverlay->m_nKind == 2 && pOverlay->m_nValue == 1) bShown = true;
        }
        EXPECT_TRUE(bShown);
    }
}

// Each cure clears its state from both words and deletes what set it, and
// the icons that told of it; what it does not name stays.
TEST_F(StateEffectsTest, EachCureEndsItsStateAndTheEffectsThatSetIt) {
    struct SEffect {
        WORD nOpcode;
        LONG nParam2;
    };
    struct SCase {
        const char* szName;
        WORD nCure;
        SEffect cSetter;
        DWORD nBits;
        SEffect aAlsoGone[3];
        SEffect cKept;
    };
    const SCase aCases[] = {
        {"unstun", 46, {45, 0}, 0x8, {{142, 44}, {109, 0}, {142, 13}}, {142, 6}},
        {"vocalize", 48, {38, 0}, 0x1000, {}, {}},
        {"infravision off", 64, {63, 0}, 0x20000, {}, {}},
        {"end of non-detection", 70, {69, 0}, 0x200000, {}, {}},
        {"cure blindness", 75, {74, 0}, 0x40000, {}, {}},
        {"cure feeblemindedness", 77, {76, 0}, 0x100000, {{142, 54}}, {142, 6}},
        {"force visible", 136, {20, 0}, 0x10, {}, {20, 1}},
        {"visible", 47, {20, 0}, 0x10 | 0x400000, {{20, 1}}, {}},
        {"dispel invisible", 116, {20, 0}, 0x10 | 0x400000, {{20, 1}}, {}},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szName);
        m_pSprite->m_timedEffects.ClearAll();
        m_pSprite->SetBaseState(0);
        // The state is set twice: a permanent effect writes the stored word and a timed one stays
        // in the list. A cure that cleared the word but left the timed effect would see the state
        // return at the next evaluation.
        Give(Timed(c.cSetter.nOpcode, 0, c.cSetter.nParam2, 0, 1));
        Give(Timed(c.cSetter.nOpcode, 0, c.cSetter.nParam2, 30));
        for (const SEffect& e : c.aAlsoGone) {
            // The table leaves unused places zero, and opcode 0 marks them as empty.
            if (e.nOpcode != 0) Give(Timed(e.nOpcode, 0, e.nParam2, 30));
        }
        if (c.cKept.nOpcode != 0) Give(Timed(c.cKept.nOpcode, 0, c.cKept.nParam2, 30));
        Evaluate(m_pSprite);
        // The bit 0x400000 is left out of the check on the stored word because the effects that
        // give it here are timed ones, which write just the derived word.
        ASSERT_EQ(m_pSprite->GetBaseState() & c.nBits & ~0x400000u, c.nBits & ~0x400000u);
        ASSERT_EQ(Derived() & c.nBits, c.nBits);

        Give(Timed(c.nCure, 0, 0, 0));
        EXPECT_EQ(Count(c.nCure), 0) << "the cure ends";
        EXPECT_EQ(m_pSprite->GetBaseState() & c.nBits, 0u);
        EXPECT_EQ(Count(c.cSetter.nOpcode, c.cSetter.nParam2), 0);
        for (const SEffect& e : c.aAlsoGone) {
            if (e.nOpcode != 0) {
                EXPECT_EQ(Count(e.nOpcode, e.nParam2), 0) << e.nOpcode << " " << e.nParam2;
            }
        }
        if (c.cKept.nOpcode != 0) {
            EXPECT_EQ(Count(c.cKept.nOpcode, c.cKept.nParam2), 1);
        }
        Evaluate(m_pSprite);
        // Force visible takes ordinary invisibility and leaves the improved kind, so 0x400000 must
        // survive there while 0x10 goes. In the other rows nothing of the watched bits may be
        // left.
        const DWORD nKeptBit = c.cKept.nOpcode == 20 ? 0x400000u : 0u;
        EXPECT_EQ(Derived() & (c.nBits | nKeptBit), nKeptBit);
    }
}

// Invisibility that a non-detection hides stays through a plain call to be
// seen.
TEST_F(StateEffectsTest, NonDetectionKeepsTheInvisibleFromBeingMadeVisible) {
    for (WORD nOpcode : {47, 116}) {
        SCOPED_TRACE(nOpcode);
        m_pSprite->m_timedEffects.ClearAll();
        // Non-detection is given before the invisibility and both run for 30 seconds, so it is in
        // force when the attempt to reveal the creature comes.
        Give(Timed(69, 0, 0, 30));
        Give(Timed(20, 0, 0, 30));
        Evaluate(m_pSprite);
        Give(Timed(nOpcode, 0, 0, 0));
        EXPECT_EQ(Count(nOpcode), 0) << "refused, it ends all the same";
        EXPECT_EQ(Count(20), 1);
        Evaluate(m_pSprite);
        EXPECT_NE(Derived() & 0x10, 0u);
    }
}

// A cure of disease ends the disease, its running entries and its icon;
// deafness costs half of every spell, twice over for two, until cured.
TEST_F(StateEffectsTest, CuresOfDiseaseAndDeafness) {
    Give(Timed(78, 1, 2, 30));
    Give(Timed(142, 0, 7, 30));
    Run(2);
    ASSERT_NE(Derived() & 0x80000, 0u);
    Give(Timed(79, 0, 0, 0));
    // Counts cannot be negative, so a sum of 0 means that each of them is 0.
    EXPECT_EQ(Count(78) + Count(142, 7) + Count(79), 0);
    EXPECT_EQ(m_pSprite->GetBaseState() & 0x80000, 0u);
    EXPECT_EQ(Changes(3), (std::vector<int>{0, 0, 0})) << "the running entry deals nothing more";
    EXPECT_EQ(Derived() & 0x80000, 0u);

    Give(Timed(80, 0, 0, 30));
    Give(Timed(80, 0, 0, 30));
    Run(1);
    // A reference to the live stats, so the checks after the cure read the values of the later
    // evaluation.
    const CDerivedStats& d = m_pSprite->m_derivedStats;
    // Each deafness adds 50, and two of them make 100 for both kinds of caster.
    EXPECT_EQ(d.m_nSpellFailureMage, 100);
    EXPECT_EQ(d.m_nSpellFailurePriest, 100);
    EXPECT_NE(EffectStates::SecondFlags(m_pSprite->m_derivedStats) & 0x20000u, 0u);
    EXPECT_EQ(Count(80), 2) << "deafness lasts its time";
    Give(Timed(81, 0, 0, 0));
    EXPECT_EQ(Count(80) + Count(81), 0);
    Evaluate(m_pSprite);
    EXPECT_EQ(d.m_nSpellFailureMage, 0);
    EXPECT_EQ(d.m_nSpellFailurePriest, 0);
    EXPECT_EQ(EffectStates::SecondFlags(m_pSprite->m_derivedStats) & 0x20000u, 0u);
}

// The removals of a sanctuary, a panic, a movement rate and drunkenness,
// each with its icon, and the creature's removal, which waits for its tick.
TEST_F(StateEffectsTest, RemovalsTakeTheirEffectsAndWhatTheyLeft) {
    Give(Timed(153, 0, 0, 30));
    Evaluate(m_pSprite);
    ASSERT_EQ(m_pSprite->m_derivedStats.GetStat(63), 1);
    Give(Timed(160, 0, 0, 0));
    // Read without another evaluation: the removal clears the derived value at once as well as
    // deleting the effect that set it.
    EXPECT_EQ(m_pSprite->m_derivedStats.GetStat(63), 0);
    EXPECT_EQ(Count(153) + Count(160), 0);

    Give(Timed(24, 0, 0, 0, 1));
    Give(Timed(24, 0, 0, 30));
    Give(Timed(142, 0, 36, 30));
    Evaluate(m_pSprite);
    ASSERT_NE(m_pSprite->GetBaseState() & 0x4, 0u);
    Give(Timed(161, 0, 0, 0));
    EXPECT_EQ(m_pSprite->GetBaseState() & 0x4, 0u);
    EXPECT_EQ(Count(24) + Count(142, 36) + Count(161), 0);
    Evaluate(m_pSprite);
    EXPECT_EQ(Derived() & 0x4, 0u);

    // Both the default and the current rate are 9. The effect lowers the current one to 3, and its
    // removal must bring back the default straight away.
    m_pAnimation->m_moveScaleDefault = 9;
    m_pAnimation->m_moveScale = 9;
    Give(Timed(126, 3, 1, 30));
    Evaluate(m_pSprite);
    ASSERT_EQ(m_pAnimation->m_moveScale, 3);
    Give(Timed(163, 0, 0, 0));
    EXPECT_EQ(m_pAnimation->m_moveScale, 9);
    EXPECT_EQ(Count(126) + Count(163), 0);

    constexpr int BASE_INTOXICATION = 108;
    // Drunkenness has two parts here, 40 in the stored record and 20 from a timed effect. The cure
    // has to clear both, or the next evaluation would bring the rest back.
    m_pSprite->BaseStat(BASE_INTOXICATION) = 40;
    Give(Timed(94, 20, 0, 30));
    Give(Timed(142, 0, 5, 30));
    Evaluate(m_pSprite);
    Give(Timed(164, 0, 0, 0));
    EXPECT_EQ(m_pSprite->BaseStat(BASE_INTOXICATION), 0);
    EXPECT_EQ(m_pSprite->m_derivedStats.m_nIntoxication, 0);
    EXPECT_EQ(Count(94) + Count(142, 5) + Count(164), 0);

    Give(Timed(168, 0, 0, 0));
    EXPECT_TRUE(m_pSprite->m_bRemovePending);
    EXPECT_EQ(Count(168), 1) << "the removal is the creature's to carry out";
    // The request is withdrawn, so that the fixture tears down a creature that is not waiting to
    // be removed.
    m_pSprite->m_bRemovePending = FALSE;
}

// A sleeper already falling dead keeps its sequence.
TEST_F(StateEffectsTest, SleepLeavesADyingCreaturesSequence) {
    m_pSprite->SetSequence(CGameAnimationType::SEQ_DIE);
    ASSERT_EQ(m_pSprite->m_nSequence, CGameAnimationType::SEQ_DIE);
    Give(Timed(39, 0, 0, 30));
    EXPECT_EQ(m_pSprite->m_nSequence, CGameAnimationType::SEQ_DIE);
    // The same sleep is given to the same creature once it is no longer dying, which shows that
    // the dying sequence was what held the first one back.
    m_pSprite->SetSequence(CGameAnimationType::SEQ_READY);
    Give(Timed(39, 0, 0, 30));
    EXPECT_EQ(m_pSprite->m_nSequence, CGameAnimationType::SEQ_SLEEP);
}

// The stuns that remaining health gives are timed stuns a dispel takes; the
// one of opcode 45 also bypasses resistance, as its icon does.
TEST_F(StateEffectsTest, TheStunsOfRemainingHealthAreDispellable) {
    CGameSprite* pSource = Creature();
    SetHitPoints(m_pSprite, 20);
    m_pSprite->m_lastDerivedStats.m_nLuck = 0;
    Give(Timed(45, 0, 2, 0, 1), pSource->GetId());
    const CGameEffect* pStun = nullptr;
    for (POSITION pos = m_pSprite->m_timedEffects.GetHeadPosition(); pos != nullptr;) {
        const CGameEffect* pEffect = m_pSprite->m_timedEffects.GetNext(pos);
        // The effect that was given has mode 2 and the stun it makes has mode 0, so the mode tells
        // them apart.
        if (pEffect->m_effectId == 45 && pEffect->m_dwFlags == 0) pStun = pEffect;
    }
    ASSERT_NE(pStun, nullptr);
    // Both low flag bits are required here, but only the first one for the stun of opcode 210
    // below, so the two stuns differ in whether resistance can stop them.
    EXPECT_EQ(pStun->m_flags & 0x3, 0x3u) << "dispellable and bypassing resistance";
    EXPECT_EQ(pStun->m_sourceId, pSource->GetId());
    EXPECT_EQ(pStun->m_targetType, 2u);
    Give(Timed(58, 0, 0, 0));
    EXPECT_EQ(Count(45, 0), 0) << "a dispel of dispellable effects takes the stun";

    DropMessages();
    // This opcode posts its stun as a message instead of adding it to the creature's list, so the
    // result is looked for in the queue.
    delete ApplyOnce(Timed(210, 0, 0, 0, 1), pSource->GetId());
    const std::vector<CMessage*> a = Posted(1);
    ASSERT_EQ(a.size(), 1u);
    const CGameEffect* pPosted = static_cast<CMessageAddEffect*>(a[0])->m_pEffect;
    EXPECT_EQ(pPosted->m_effectId, 45u);
    EXPECT_EQ(pPosted->m_dwFlags, 0);
    EXPECT_EQ(pPosted->m_flags & 0x3, 0x1u) << "dispellable";
    EXPECT_EQ(pPosted->m_spellLevel, 7u);
    EXPECT_EQ(pPosted->m_sourceId, pSource->GetId());
    DropMessages();
}

// A stun whose source is gone finishes, and the effects after it still run.
TEST_F(StateEffectsTest, AStunWithoutItsSourceEndsAndTheListGoesOn) {
    Give(Timed(45, 0, 2, 0, 1), 12345);
    Give(Timed(38, 0, 0, 30));
    Evaluate(m_pSprite);
    EXPECT_EQ(Count(45), 0);
    EXPECT_NE(Derived() & 0x1000, 0u) << "the silence after it applied";
}

TEST_F(StateEffectsTest, CharmGivesTheCharmersSide) {
    struct SCase {
        BYTE nSourceEA;
        LONG nMode;
        BYTE nEA;
    };
    // Mode 0 gives 7 for a charmer of side 2, and 254 for one of side 255 or 128. Mode 2 gives 5
    // and 255 instead.
    for (const SCase& c : {SCase{2, 0, 7}, SCase{255, 0, 254}, SCase{128, 0, 254}, SCase{2, 2, 5}, SCase{255, 2, 255}}) {
        CGameSprite* pSource = Creature();
        pSource->m_typeAI.m_nEA = c.nSourceEA;
        CGameSprite* pTarget = Creature();
        pTarget->m_typeAI.m_nEA = 128;
        ITEM_EFFECT e = Timed(5, 0, c.nMode, 30);
        CGameEffect* p = CGameEffect::CreateFromItemEffect(&e, POINT{-1, -1}, pSource->GetId(), POINT{-1, -1});
        // The start hook is called before the application, in the order in which an effect added
        // to a creature would meet them.
        p->OnStart(pTarget);
        p->ApplyEffect(pTarget);
        EXPECT_EQ(pTarget->GetAIType()->m_nEA, c.nEA) << int(c.nSourceEA) << " mode " << c.nMode;
        EXPECT_NE(pTarget->m_derivedStats.m_generalState & 0x2000, 0u);
        delete p;
    }
    // A charmer that is gone counts as a friend: mode 0 gives 7.
    ITEM_EFFECT e = Timed(5, 0, 0, 30);
    CGameEffect* p = CGameEffect::CreateFromItemEffect(&e, POINT{-1, -1}, 12345, POINT{-1, -1});
    p->OnStart(m_pSprite);
    p->ApplyEffect(m_pSprite);
    EXPECT_EQ(m_pSprite->GetAIType()->m_nEA, 7);
    delete p;
}

// A party member's passing mode-1 charm of an enemy holds it on the
// party's side while it lasts and leaves it hostile to the party after.
TEST_F(StateEffectsTest, APartyCharmOfAnEnemyLeavesItHostileOnceItEnds) {
    CGameSprite* pSource = Creature();
    pSource->m_typeAI.m_nEA = 2;
    JoinParty(pSource);
    m_pSprite->m_typeAI.m_nEA = 255;
    Settle(m_pSprite);
    Give(Timed(5, 0, 1, 2), pSource->GetId());
    EXPECT_EQ(m_pSprite->GetAIType()->m_nEA, 7);
    // The starting type is changed to 200 as soon as the charm takes hold, while the live type
    // shows 7. It is the value the creature falls back to when the charm ends.
    EXPECT_EQ(m_pSprite->m_startType.m_nEA, 200);
    Run(1);
    EXPECT_EQ(m_pSprite->GetAIType()->m_nEA, 7) << "while it lasts";
    // With the second already run this makes 4 seconds, well past the charm's 2.
    Run(3);
    EXPECT_EQ(Count(5), 0);
    EXPECT_EQ(m_pSprite->GetAIType()->m_nEA, 200) << "hostile to the party afterwards";
    EXPECT_EQ(Derived() & 0x2000, 0u);
}

// A charm that does not fit its target: the wrong general kind waits and
// tries again on the next pass, mode 5 ends at once on any other shape.
TEST_F(StateEffectsTest, ACharmThatDoesNotFitChangesNothing) {
    struct SCase {
        const char* szName;
        LONG nGeneral;  // the charm's parameter 1
        LONG nMode;
        WORD nAnimation;
        BYTE nEA;
        bool bDone;
    };
    const SCase aCases[] = {
        {"general 4 on a general 1", 4, 0, 0x7F00, 128, false},
        {"general 1 on a general 1", 1, 0, 0x7F00, 7, false},
        {"mode 5 on another shape", 0, 5, 0x7F00, 128, true},
        {"mode 5 on its own shape", 0, 5, 0xE228, 7, false},
    };
    CGameSprite* pSource = Creature();
    pSource->m_typeAI.m_nEA = 2;
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szName);
        m_pSprite->m_typeAI.m_nEA = 128;
        m_pSprite->m_typeAI.m_nGeneral = 1;
        // The creature is shared by the rows, so its side, its general kind and its state are put
        // back each time. Otherwise a charm from one row would show in the next.
        Settle(m_pSprite);
        m_pSprite->m_derivedStats.m_generalState = 0;
        m_pAnimation->m_animationID = c.nAnimation;
        ITEM_EFFECT e = Timed(5, c.nGeneral, c.nMode, 30);
        std::unique_ptr<CGameEffect> p(
            CGameEffect::CreateFromItemEffect(&e, POINT{-1, -1}, pSource->GetId(), POINT{-1, -1}));
        p->OnStart(m_pSprite);
        p->ApplyEffect(m_pSprite);
        EXPECT_EQ(m_pSprite->GetAIType()->m_nEA, c.nEA);
        EXPECT_EQ(p->m_done != 0, c.bDone);
        // In these rows side 7 means that the charm took hold, so the charmed bit must be set in
        // exactly those.
        EXPECT_EQ((Derived() & 0x2000) != 0, c.nEA == 7);
    }
}

// ---------------------------------------------------------------------------
// Colours and overlays

TEST_F(StateEffectsTest, ColourEffectsFollowTheirRangeTables) {
    CGameEffect* p = ApplyOnce(Timed(7, 12, 255, 30));
    // Range code 255 stands for all ranges. The stats keep an entry for each of the 22, and the
    // animation is told of each one.
    EXPECT_EQ(m_pSprite->m_derivedStats.m_cColorRanges.GetCount(), 22);
    EXPECT_EQ(m_pAnimation->m_nRanges, 22);
    EXPECT_EQ(m_pAnimation->m_nLastValue, 12);
    EXPECT_FALSE(p->m_done);
    delete p;

    p = ApplyOnce(Timed(51, 0xFF00, 255, 30));
    CColorEffects& l = m_pSprite->m_derivedStats.m_cColorEffects;
    EXPECT_EQ(l.GetCount(), 17);
    for (POSITION pos = l.GetHeadPosition(); pos != nullptr;) {
        const CColorEffect* e = l.GetNext(pos);
        EXPECT_NE(e->m_nRange, 0x10);
        EXPECT_EQ(e->m_nKind, 0);
        // The colour sits in the upper three bytes of the parameter, so 0xFF00 arrives as 0xFF and
        // the 0x00FF0000 below arrives as 0xFF00.
        EXPECT_EQ(e->m_nColor, 0xFFu);
    }
    delete p;

    // The shield move: the weapon layer's range goes to the shield.
    ITEM_EFFECT e = Timed(8, 0x00FF0000, 0x14, 30);
    p = CGameEffect::CreateFromItemEffect(&e, POINT{-1, -1}, -1, POINT{-1, -1});
    // Slot 9 turns range 0x14 into 0x24. The new range is also written back into the effect, so
    // the test sets the parameter again before it tries 0x04, which is not moved.
    p->m_slotNum = 9;
    p->ApplyEffect(m_pSprite);
    EXPECT_EQ(m_pAnimation->m_nLastRange, 0x24);
    EXPECT_EQ(m_pAnimation->m_nLastColor, 0xFF00u) << "pure green";
    EXPECT_EQ(p->m_dwFlags, 0x24);
    p->m_dwFlags = 0x04;
    p->ApplyEffect(m_pSprite);
    EXPECT_EQ(m_pAnimation->m_nLastRange, 0x04);
    delete p;

    // The two halves of parameter 2 are separate: the high word is the period of 10 and the low
    // word is the range code 255.
    p = ApplyOnce(Timed(9, 0xFF00, (10 << 16) | 255, 30));
    EXPECT_EQ(m_pAnimation->m_nLastPeriod, 10);
    delete p;
}

// A single colour pulse over every range hands its fade to a persistent
// entry that starts from black, and is itself gone after one application.
TEST_F(StateEffectsTest, AColourPulseHandsItsFadeToAnEntryAndEnds) {
    struct SCase {
        LONG nParam2;
        SHORT nSteps;
    };
    for (const SCase& c : {SCase{16 << 16, 16}, SCase{0x1234, 0}}) {
        SCOPED_TRACE(c.nParam2);
        m_pSprite->m_persistentEffects.RemoveAll();
        m_pSprite->m_clearColorEffectsRequested = FALSE;
        // The lowest byte, 0x99, is no part of the colour. The rest of 0x30201099 gives 0x10 for
        // red, 0x20 for green and 0x30 for blue. The fade length comes from the high word of
        // parameter 2, so 0x1234 gives 0 steps.
        std::unique_ptr<CGameEffect> p(ApplyOnce(Timed(50, static_cast<LONG>(0x30201099), c.nParam2, 30)));
        EXPECT_TRUE(p->m_done);
        EXPECT_TRUE(m_pSprite->m_clearColorEffectsRequested) << "the colours are rebuilt";
        ASSERT_EQ(m_pSprite->m_persistentEffects.GetCount(), 1);
        auto* pFade = dynamic_cast<CPersistentEffectColorFade*>(m_pSprite->m_persistentEffects.GetHead());
        ASSERT_NE(pFade, nullptr);
        EXPECT_EQ(pFade->m_anBase[CPersistentEffectColorFade::RED], 0x10);
        EXPECT_EQ(pFade->m_anBase[CPersistentEffectColorFade::GREEN], 0x20);
        EXPECT_EQ(pFade->m_anBase[CPersistentEffectColorFade::BLUE], 0x30);
        for (BYTE n : pFade->m_anCurrent) EXPECT_EQ(n, 0) << "from black";
        EXPECT_EQ(pFade->m_nFadeSteps, c.nSteps);
        EXPECT_TRUE(pFade->m_bClearAtEnd);
        EXPECT_EQ(pFade->m_nMode, 1) << "brightening";
        EXPECT_EQ(pFade->m_sourceId, -1);
        // Emptying the list drops the pointer without freeing the entry, so the test deletes it
        // afterwards.
        m_pSprite->m_persistentEffects.RemoveAll();
        delete pFade;
    }
}

// Five colour opcodes are tried with each code. A refused code must reach neither the animation
// nor the lists in the derived stats, from which the colours could be shown later.
TEST_F(StateEffectsTest, RangeCodesWithoutALayerAreRefused) {
    for (LONG nCode : {0x40, 0x66, 0xF3}) {
        const int nBefore = m_pAnimation->m_nRanges + m_pAnimation->m_nEffects;
        for (WORD nOpcode : {7, 8, 9, 51, 52}) delete ApplyOnce(Timed(nOpcode, 0xFF00, nCode, 30));
        EXPECT_EQ(m_pAnimation->m_nRanges + m_pAnimation->m_nEffects, nBefore) << nCode;
    }
    EXPECT_EQ(m_pSprite->m_derivedStats.m_cColorRanges.GetCount(), 0);
    EXPECT_EQ(m_pSprite->m_derivedStats.m_cColorEffects.GetCount(), 0);
}

// Entangle is stat 62 and grease is stat 66, and they exclude each other. Both effects stay in the
// list, so the order there decides, and the later one switches the earlier one off on each pass.
TEST_F(StateEffectsTest, TheLaterOfEntangleAndGreaseWins) {
    Give(Timed(154, 0, 0, 30));
    Give(Timed(158, 0, 0, 30));
    Evaluate(m_pSprite);
    EXPECT_EQ(m_pSprite->m_derivedStats.GetStat(62), 0);
    EXPECT_EQ(m_pSprite->m_derivedStats.GetStat(66), 1);
    EXPECT_EQ(Count(154) + Count(158), 2) << "both stay";
    DropMessages();
    Evaluate(m_pSprite);
    // Starts at a value no overlay message here uses, so a message that never came fails the check
    // instead of passing as 0.
    BYTE nEntangle = 0xFF;
    BYTE nGrease = 0xFF;
    for (CMessage* p : Posted(67)) {
        auto* pOverlay = static_cast<CMessageSetOverlay*>(p);
        if (pOverlay->m_nKind == 1) nEntangle = pOverlay->m_nValue;
        if (pOverlay->m_nKind == 8) nGrease = pOverlay->m_nValue;
    }
    EXPECT_EQ(nEntangle, 0);
    EXPECT_EQ(nGrease, 1);
}

TEST_F(StateEffectsTest, RemoveHoldDeletesEveryHold) {
    Give(Timed(109, 0, 0, 30));
    Give(Timed(175, 0, 0, 30));
    Give(Timed(142, 0, 13, 30));
    // An icon that does not belong to a hold. It must still be there after the removal, which
    // takes icon 13 along with the two holds.
    Give(Timed(142, 0, 14, 30));
    Give(Timed(162, 0, 0, 0));
    EXPECT_EQ(Count(109) + Count(175) + Count(142, 13), 0);
    EXPECT_EQ(Count(142, 14), 1);
}

TEST_F(StateEffectsTest, AShieldOnTheDeadEndsAtOnce) {
    // 0x08 in the second byte of the little-endian state is the bit 0x800, which marks the dead.
    m_pSprite->BaseStat(CGAMESPRITE_BASESTATS_STATE + 1) = 0x08;
    DropMessages();
    CGameEffect* p = ApplyOnce(Timed(156, 0, 0, 30));
    EXPECT_TRUE(p->m_done);
    EXPECT_EQ(m_pSprite->m_derivedStats.GetStat(65), 0);
    EXPECT_TRUE(Posted(67).empty());
    delete p;
}

// ---------------------------------------------------------------------------
// Slay, dispel, hold, mirror images

TEST_F(StateEffectsTest, SlayAndHoldPickTheirKind) {
    struct SCase {
        LONG nParam2;
        LONG nParam1;
        BYTE nAlign;
        bool bSlain;
    };
    // With parameter 2 at 8 the victim is picked by alignment, and a zero digit in parameter 1
    // matches anything. 16 is 0x10, so it slays 0x11, 0x12 and 0x13 but not 0x21, while 0 slays
    // any alignment.
    const SCase aCases[] = {{8, 16, 0x11, true}, {8, 16, 0x12, true}, {8, 16, 0x13, true}, {8, 16, 0x21, false},
                            {8, 0, 0x21, true},  {3, 0, 0x21, true},  {9, 0, 0x21, false}};
    for (const SCase& c : aCases) {
        CGameSprite* p = Creature();
        p->m_animation.SetAnimationType(new CPlainAnimation());
        SetHitPoints(p, 20);
        p->m_typeAI.m_nAlign = c.nAlign;
        delete ApplyOnce(Timed(55, c.nParam1, c.nParam2, 0), -1, p);
        EXPECT_EQ((p->GetBaseState() & 0x800) != 0, c.bSlain) << c.nParam2 << " " << c.nParam1 << " " << int(c.nAlign);
    }
    // The other digit of the same rule: 3 is 0x03, so the hold takes 0x13, 0x23 and 0x33 whatever
    // their high digit. A creature that does not match is not held, yet the effect stays with it.
    for (BYTE nAlign : {0x11, 0x13, 0x23, 0x33, 0x32}) {
        CGameSprite* p = Creature();
        p->m_typeAI.m_nAlign = nAlign;
        CGameEffect* pHold = ApplyOnce(Timed(109, 3, 8, 30), -1, p);
        EXPECT_EQ(p->m_derivedStats.GetStat(58), (nAlign & 0x0F) == 3 ? 1 : 0) << int(nAlign);
        EXPECT_FALSE(pHold->m_done);
        delete pHold;
    }
    // Set last, because the slayings above need a party that still stands.
    Game().m_bPartyDeath = 1;
    delete ApplyOnce(Timed(55, 0, 3, 0));
    EXPECT_EQ(m_pSprite->GetBaseState() & 0x800, 0u) << "no slaying while the party has fallen";
}

TEST_F(StateEffectsTest, DispelGoesByCastingLevel) {
    for (LONG nLevel : {5, 15, 16, 17}) {
        ITEM_EFFECT e = Timed(38, 0, 0, 30);
        CGameEffect* p = CGameEffect::CreateFromItemEffect(&e, POINT{-1, -1}, -1, POINT{-1, -1});
        p->m_casterLevel = nLevel;
        // The effects go straight to the list, so the flag is set by hand. The last check relies
        // on it too, where a dispel that ignores levels must take what is left.
        p->m_flags |= CGameEffect::FLAG_DISPELLABLE;
        m_pSprite->m_timedEffects.AddTail(p);
    }
    // The level rule, with the roll this test cannot choose taken as 80.
    m_pSprite->m_timedEffects.Dispel(nullptr, TRUE, TRUE, 80, 10);
    std::vector<LONG> a;
    for (POSITION pos = m_pSprite->m_timedEffects.GetHeadPosition(); pos != nullptr;) {
        a.push_back(m_pSprite->m_timedEffects.GetNext(pos)->m_casterLevel);
    }
    EXPECT_EQ(a, (std::vector<LONG>{16, 17})) << "15 goes, 16 and 17 stay, 5 (below the dispel level) goes";

    // Without the roll every dispellable effect goes, never the dispel.
    Give(Timed(58, 0, 0, 0));
    EXPECT_EQ(m_pSprite->m_timedEffects.GetCount(), 0);
}

TEST_F(StateEffectsTest, MirrorImagesRollOneToFour) {
    // The number of images is random, so it is rolled 40 times to give a value outside 1 to 4 a
    // fair chance to show.
    for (int i = 0; i < 40; i++) {
        DropMessages();
        delete ApplyOnce(Timed(119, 0, 0, 30));
        std::vector<CMessage*> a = Posted(1);
        ASSERT_EQ(a.size(), 1u);
        const CGameEffect* p = static_cast<CMessageAddEffect*>(a[0])->m_pEffect;
        EXPECT_EQ(p->m_effectId, 159u);
        EXPECT_GE(p->m_effectAmount, 1);
        EXPECT_LE(p->m_effectAmount, 4);
    }
    DropMessages();
    delete ApplyOnce(Timed(119, 7, 0, 30));
    // An amount of 7 in the record comes out as 8: a given amount replaces the roll and is posted
    // with one added.
    EXPECT_EQ(static_cast<CMessageAddEffect*>(Posted(1)[0])->m_pEffect->m_effectAmount, 8);
}

}  // namespace

namespace {

// What the apply fuzz target does with its seeds for these opcodes, on a
// creature that is not in the game, with its own lists.
TEST(StateEffectsBareTest, ExtremeRecordsRunOnABareCreature) {
    struct SRecord {
        WORD nOpcode;
        WORD nTiming;
        LONG nParam1;
        LONG nParam2;
    };
    const SRecord aRecords[] = {
        {25, 0, 10, 0},   {25, 1, -32768, 7}, {78, 0, 0x7FFFFFFF, 12}, {78, 1, -3, 11}, {78, 0, 40, 4},
        {98, 2, 0, 3},    {98, 0, 50, 1},     {7, 0, 12, 255},         {8, 0, -1, 247}, {9, 0, 0xFF00, 0xFFFFFF},
        {50, 1, -256, -65536}, {51, 0, 255, 64}, {5, 0, 0, 5},         {5, 1, 4, 1},    {39, 0, 0, 1},
        {45, 0, 0, 2},    {16, 1, 0, 0},      {40, 1, 0, 0},           {55, 1, 16, 8},  {58, 1, 0, 1},
        {109, 0, 48, 8},  {119, 0, 0x7FFFFFFF, 0}, {159, 0, -1, 0},    {154, 0, 0, 0},  {158, 0, 0, 0},
        {157, 0, 0, 0},   {162, 1, 0, 0},     {11, 1, 0, 0},           {79, 1, 0, 0},   {46, 1, 0, 0},
    };
    // The creature stands on the stack and is never added to the object array or to an area, so an
    // effect that relies on either being there would show up here.
    CGameSprite cSprite;
    cSprite.m_typeAI.m_nEA = 128;
    cSprite.m_startType = cSprite.m_typeAI;
    cSprite.m_animation.SetAnimationType(new CGameAnimationType());
    for (const SRecord& c : aRecords) {
        ITEM_EFFECT e = Entry(c.nOpcode);
        e.durationType = c.nTiming;
        e.duration = 30;
        e.effectAmount = c.nParam1;
        e.dwFlags = c.nParam2;
        CGameEffect* p = CGameEffect::CreateFromItemEffect(&e, POINT{-1, -1}, -1, POINT{-1, -1});
        ASSERT_NE(p, nullptr) << c.nOpcode;
        (c.nTiming == CGameEffect::TIMING_WHILE_EQUIPPED ? cSprite.m_equippedEffects : cSprite.m_timedEffects)
            .AddTail(p);
    }
    for (int nPass = 0; nPass < 3; nPass++) {
        // The evaluation is asked for before each pass, since a pass on which nothing changed or
        // fell due might skip the lists.
        cSprite.m_bEvaluateEffects = TRUE;
        cSprite.ProcessEffectList();
    }
    // One record asks for 0x7FFFFFFF pulses. The limit on the list's length shows that such a
    // count is held back and that repeated passes do not keep adding effects.
    EXPECT_LE(cSprite.m_timedEffects.GetCount(), 40);
}

}  // namespace

namespace {

TEST_F(StateEffectsTest, ThePoisonIconShowsUntilTheCure) {
    // Both effects last 600 seconds, far longer than the run, so it is the cure and not their end
    // that takes the icon away.
    Give(Timed(25, 1, 0, 600));
    Give(Timed(142, 0, 6, 600));
    Run(2);
    // The icons are kept as numbers in a list of pointers, so the number 6 is cast to a pointer to
    // look it up. It is never followed.
    EXPECT_NE(m_pSprite->m_portraitIcons.Find(reinterpret_cast<void*>(static_cast<intptr_t>(6))), nullptr);
    Give(Timed(11, 0, 0, 0));
    Evaluate(m_pSprite);
    EXPECT_EQ(m_pSprite->m_portraitIcons.Find(reinterpret_cast<void*>(static_cast<intptr_t>(6))), nullptr);
    EXPECT_EQ(Count(25) + Count(142), 0);
}

}  // namespace
