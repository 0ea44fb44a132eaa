// An effect's timing on its creature: durations turned into game ticks,
// delays waited out, its start with the attack triggers of a hostile source,
// and its text.
#include <memory>

#include "EffectsTestSupport.h"
#include "messages/MessageDoor.h"
#include "messages/MessageScriptState.h"

namespace {

// Runs probe effects against a creature by hand, moving the game clock and calling
// CheckTimingAndApply at chosen ticks. The probe counts how often it was started and applied,
// while its duration type and duration show the state it has passed into. A duration in seconds
// becomes an end tick at the first check, and later checks compare the clock with that tick.
// Messages posted on the way are read by their type number, and dropped where the next step must
// begin with none.
class GameEffectTimingTest : public EffectsTest {
protected:
    // The entry holds its duration in seconds; it becomes ticks only when the probe is first
    // checked.
    std::unique_ptr<CProbeEffect> Timed(DWORD nTiming, DWORD nSeconds, WORD nOpcode = 214) {
        ITEM_EFFECT e = Entry(nOpcode);
        e.durationType = static_cast<WORD>(nTiming);
        e.duration = nSeconds;
        return std::make_unique<CProbeEffect>(e);
    }
};

TEST_F(GameEffectTimingTest, ATimedEffectRunsUntilItsEndTickAndEndsUnapplied) {
    auto p = Timed(CGameEffect::TIMING_DURATION, 6);
    SetTime(1000);
    EXPECT_TRUE(p->CheckTimingAndApply(m_pSprite));
    EXPECT_EQ(p->m_durationType, CGameEffect::TIMING_RUNNING);
    // Six seconds at 15 ticks each are 90 ticks, added to the clock: 1000 + 90 = 1090.
    EXPECT_EQ(p->m_duration, 1090u);
    EXPECT_EQ(p->m_nApplied, 1);
    // Tick 1089 is the last on which the effect is applied; the end tick itself already counts as
    // over.
    SetTime(1089);
    EXPECT_TRUE(p->CheckTimingAndApply(m_pSprite));
    EXPECT_EQ(p->m_nApplied, 2);
    EXPECT_FALSE(p->m_done);
    SetTime(1090);
    // The result stays true at the end as well. Expiry is told by m_done, not by the return value.
    EXPECT_TRUE(p->CheckTimingAndApply(m_pSprite));
    EXPECT_TRUE(p->m_done);
    EXPECT_EQ(p->m_nApplied, 2) << "not applied at its end";
    EXPECT_EQ(p->m_nStarted, 0) << "the start work of a timed effect is its admission's";
}

TEST_F(GameEffectTimingTest, ADelayedTimedEffectWaitsThenRunsForItsDurationWithItsStartAndText) {
    SetFeedback(0x8);
    auto p = Timed(CGameEffect::TIMING_DELAY_DURATION, 4, 39);
    SetTime(0);
    EXPECT_TRUE(p->CheckTimingAndApply(m_pSprite));
    EXPECT_EQ(p->m_durationType, CGameEffect::TIMING_DELAYED_DURATION);
    // 4 * 15 = 60 ticks from clock 0, here the end of the wait and not yet of the effect.
    EXPECT_EQ(p->m_duration, 60u);
    SetTime(59);
    EXPECT_TRUE(p->CheckTimingAndApply(m_pSprite));
    EXPECT_EQ(p->m_nApplied, 0);
    EXPECT_TRUE(Posted(17).empty());
    SetTime(60);
    // A single check at the end of the wait does everything: it starts the effect, shows its text,
    // applies it, and sets a new end tick from the clock, 60 + 60 = 120.
    EXPECT_TRUE(p->CheckTimingAndApply(m_pSprite));
    EXPECT_EQ(p->m_durationType, CGameEffect::TIMING_RUNNING);
    EXPECT_EQ(p->m_duration, 120u) << "the delay and the running time are both the entry's duration";
    EXPECT_EQ(p->m_nStarted, 1);
    EXPECT_EQ(p->m_nApplied, 1);
    std::vector<CMessage*> aTexts = Posted(17);
    ASSERT_EQ(aTexts.size(), 1u);
    EXPECT_EQ(static_cast<CMessageDisplayTextRef*>(aTexts[0])->m_nTextRef, 14040);
    SetTime(120);
    EXPECT_TRUE(p->CheckTimingAndApply(m_pSprite));
    EXPECT_TRUE(p->m_done);
}

TEST_F(GameEffectTimingTest, DelayedLastingEffectsNeverExpireOnceStarted) {
    struct SCase {
        DWORD nDelayed;
        DWORD nWaiting;
        DWORD nRunning;
    };
    for (const SCase& c : {SCase{CGameEffect::TIMING_DELAY_PERMANENT, 7, CGameEffect::TIMING_PERMANENT},
                           SCase{CGameEffect::TIMING_DELAY_WHILE_EQUIPPED, 8, CGameEffect::TIMING_WHILE_EQUIPPED}}) {
        // Two seconds are 30 ticks, so a wait begun at tick 100 ends at 130, the time set further
        // down.
        auto p = Timed(c.nDelayed, 2);
        SetTime(100);
        p->CheckTimingAndApply(m_pSprite);
        EXPECT_EQ(p->m_durationType, c.nWaiting);
        EXPECT_TRUE(p->IsDue() == FALSE);
        SetTime(130);
        EXPECT_TRUE(p->IsDue());
        p->CheckTimingAndApply(m_pSprite);
        EXPECT_EQ(p->m_durationType, c.nRunning);
        EXPECT_EQ(p->m_nStarted, 1);
        SetTime(1000000);
        EXPECT_FALSE(p->IsDue());
        p->CheckTimingAndApply(m_pSprite);
        EXPECT_FALSE(p->m_done) << c.nDelayed;
        // The check at 100 only began the wait; the ones at 130 and 1000000 each applied the
        // effect.
        EXPECT_EQ(p->m_nApplied, 2);
    }
}

TEST_F(GameEffectTimingTest, OnlyRunningAndWaitingEffectsFallDue) {
    struct SCase {
        DWORD nTiming;
        DWORD nEnd;
        bool bDue;
    };
    const SCase aCases[] = {
        {CGameEffect::TIMING_PERMANENT, 0, false},        {CGameEffect::TIMING_DURATION, 0, false},
        {CGameEffect::TIMING_DELAYED_DURATION, 500, true}, {CGameEffect::TIMING_RUNNING, 500, true},
        {CGameEffect::TIMING_RUNNING, 501, false},         {CGameEffect::TIMING_STORED, 0, false},
    };
    // With the clock at 500, an end of 500 is due and one of 501 is not. The permanent, plain
    // duration and stored rows have an end of 0, long past, and still must not fall due, so the
    // timing type decides before the tick does.
    SetTime(500);
    for (const SCase& c : aCases) {
        CProbeEffect e;
        e.m_durationType = c.nTiming;
        e.m_duration = c.nEnd;
        EXPECT_EQ(e.IsDue() != FALSE, c.bDue) << c.nTiming << " " << c.nEnd;
    }
}

TEST_F(GameEffectTimingTest, AnObjectWithoutAScriptIdentityTakesNoEffect) {
    // The type must be changed before the check, which turns the creature away before its timing
    // is converted or the probe applied.
    m_pSprite->m_typeAI = CAIObjectType::PLAIN_OBJECT;
    auto p = Timed(CGameEffect::TIMING_DURATION, 6);
    EXPECT_FALSE(p->CheckTimingAndApply(m_pSprite));
    EXPECT_EQ(p->m_durationType, CGameEffect::TIMING_DURATION) << "nothing changes";
    EXPECT_EQ(p->m_nApplied, 0);
}

TEST_F(GameEffectTimingTest, TheTextShowsOnlyWithTheOptionAndARow) {
    struct SCase {
        LONG nOptions;
        WORD nOpcode;
        bool bShown;
    };
    // 0x37 has each of the low six bits except 0x8, so the second row shows that no other of them
    // brings up the text. Opcodes 17 and 215 show nothing even with the option on.
    const SCase aCases[] = {{0x8, 39, true}, {0x37, 39, false}, {0x8, 17, false}, {0x8, 215, false}};
    for (const SCase& c : aCases) {
        SetFeedback(c.nOptions);
        CProbeEffect e(c.nOpcode);
        e.DisplayEffectText(m_pSprite);
        std::vector<CMessage*> a = Posted(17);
        ASSERT_EQ(a.size(), c.bShown ? 1u : 0u) << c.nOptions << " " << c.nOpcode;
        if (c.bShown) {
            const CMessageDisplayTextRef* pText = static_cast<CMessageDisplayTextRef*>(a[0]);
            EXPECT_EQ(pText->m_targetId, m_pSprite->GetId());
            EXPECT_EQ(pText->m_nNameRef, m_pSprite->GetNameRef());
            EXPECT_EQ(pText->m_nNameColor, m_pSprite->GetNameColor());
            EXPECT_EQ(pText->m_nTextColor, CGameEffect::TEXT_COLOR);
            EXPECT_EQ(pText->m_nMarker, -1);
        }
        // Each case counts the messages posted, so those of one case must not be left for the
        // next.
        DropMessages();
    }
}

TEST_F(GameEffectTimingTest, AHostileSourceSendsItsTriggersBeforeTheStartHook) {
    CGameSprite* pSource = Creature();
    // The value 255 has to turn up in the object of both triggers, which shows that it is filled
    // from the source.
    pSource->m_typeAI.m_nEA = 255;
    CProbeEffect e;
    e.m_sourceFlags = CGameEffect::SOURCE_FLAG_HOSTILE;
    e.m_sourceId = pSource->GetId();
    e.StartEffect(m_pSprite);
    std::vector<CMessage*> a = Posted(52);
    ASSERT_EQ(a.size(), 2u);
    // The order counts: trigger 32 is posted ahead of trigger 2.
    const SHORT aIds[] = {32, 2};
    for (size_t i = 0; i < 2; i++) {
        const CMessageAddTrigger* pTrigger = static_cast<CMessageAddTrigger*>(a[i]);
        EXPECT_EQ(pTrigger->m_trigger.m_nId, aIds[i]);
        EXPECT_EQ(pTrigger->m_trigger.m_object.m_nEA, 255);
        EXPECT_EQ(pTrigger->m_targetId, m_pSprite->GetId());
        EXPECT_EQ(pTrigger->m_sourceId, pSource->GetId());
    }
    EXPECT_EQ(e.m_nStarted, 1);
    DropMessages();

    // No source: the hook alone. A source that is gone: nothing at all.
    CProbeEffect cNoSource;
    cNoSource.m_sourceFlags = CGameEffect::SOURCE_FLAG_HOSTILE;
    cNoSource.StartEffect(m_pSprite);
    EXPECT_TRUE(Posted(52).empty());
    EXPECT_EQ(cNoSource.m_nStarted, 1);
    // The id is read while the source still exists, because it is needed after the object has been
    // freed.
    const LONG nGone = pSource->GetId();
    CGameObject* pOut = nullptr;
    // Delete takes the object out of the array and hands it back through pOut, and the test then
    // frees it. The id kept above now leads to nothing.
    ASSERT_EQ(Objects().Delete(nGone, CGameObjectArray::THREAD_ASYNCH, &pOut), CGameObjectArray::SUCCESS);
    delete pOut;
    CProbeEffect cGone;
    cGone.m_sourceFlags = CGameEffect::SOURCE_FLAG_HOSTILE;
    cGone.m_sourceId = nGone;
    cGone.StartEffect(m_pSprite);
    EXPECT_TRUE(Posted(52).empty());
    EXPECT_EQ(cGone.m_nStarted, 0);
}

}  // namespace
