// The expansion's composite damage: what each opcode hands its target, by
// the target's kind and resistances, and the repeats it queues.
#include <gtest/gtest.h>

#include "EffectsTestSupport.h"
#include "effects/GameEffectClasses.h"
#include "messages/MessageEffect.h"
#include "creatures/CreatureFile.h"
#include "rules/DerivedStats.h"

namespace {

// Tests effects that are made of other effects. The target only records what it is given, so its
// timed list is the result to check. What an effect sends by message, to the source or to the
// target, waits in the queue and is read with Posted.
class ExpansionDamageTest : public EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        m_pTarget = new CGivenCreature();
        // The target needs an id of its own in the object array, which the base SetUp has to make
        // first.
        ASSERT_EQ(Objects().Add(&m_pTarget->m_id, m_pTarget), CGameObjectArray::SUCCESS);
        SetTime(T0);
    }
    // The effect from the test's creature, applied to the target.
    std::unique_ptr<CGameEffect> Apply(WORD nOpcode, LONG nParam1, LONG nParam2, LONG nDice, LONG nSize,
                                       LONG nSourceId = -2) {
        ITEM_EFFECT e = Entry(nOpcode);
        e.effectAmount = nParam1;
        e.dwFlags = nParam2;
        e.numDice = nDice;
        e.diceSize = nSize;
        e.spellLevel = 3;
        memcpy(e.res, "SPWI999", 7);
        // A source id of -2 means the test's own creature. It cannot be -1, which the other calls
        // here use for no source.
        std::unique_ptr<CGameEffect> p(CGameEffect::CreateFromItemEffect(
            &e, POINT{-1, -1}, nSourceId == -2 ? m_pSprite->m_id : nSourceId, POINT{-1, -1}));
        // The spell's name and the caster's level are set on the finished effect, before it is
        // applied, so that the parts it makes can take them over.
        p->m_sourceRes = CResRef("SPWI999");
        p->m_casterLevel = m_nCasterLevel;
        // The answer goes into a member because the effect itself is returned; a test that checks
        // it must do so before the next Apply.
        m_bApplied = p->ApplyEffect(m_pTarget);
        return p;
    }
    // In the order given, since the target adds each effect at the tail. The tests compare the
    // whole sequence, so a change in the order of the parts fails them.
    std::vector<DWORD> Opcodes() {
        std::vector<DWORD> a;
        for (CGameEffect* p : Given(m_pTarget)) a.push_back(p->m_effectId);
        return a;
    }
    void SetRace(BYTE nRace) { m_pTarget->m_typeAI.m_nRace = nRace; }

    static constexpr DWORD T0 = 2000;
    CGivenCreature* m_pTarget = nullptr;
    LONG m_nCasterLevel = 1;
    BOOL m_bApplied = FALSE;
};

using V = std::vector<DWORD>;

// The amount counts all the burns, the present one included: 3 gives two repeats, at 7 and 14,
// ahead of the four parts of the burn that happens now.
TEST_F(ExpansionDamageTest, AFireFrenzyBurnsNowAndQueuesItsRepeatsSevenSecondsApart) {
    std::unique_ptr<CGameEffect> p = Apply(247, 3, 0, 2, 6);
    EXPECT_TRUE(p->m_done);
    ASSERT_EQ(Opcodes(), (V{247, 247, 12, 3, 142, 139}));
    std::vector<CGameEffect*> a = Given(m_pTarget);
    for (int i = 0; i < 2; i++) {
        EXPECT_EQ(a[i]->m_durationType, CGameEffect::TIMING_DELAY_PERMANENT);
        EXPECT_EQ(a[i]->m_duration, static_cast<DWORD>(7 * (i + 1)));
        EXPECT_EQ(a[i]->m_effectAmount, 0) << "a repeat makes no repeats";
        EXPECT_NE(a[i]->m_flags & CGameEffect::FLAG_BYPASS_RESISTANCE, 0u);
    }
    EXPECT_EQ(a[2]->m_numDice, 2);
    EXPECT_EQ(a[2]->m_dwFlags, 0x80000);
    EXPECT_EQ(a[3]->m_dwFlags, 1) << "the berserk";
    EXPECT_EQ(a[4]->m_dwFlags, 4) << "the icon";
    EXPECT_EQ(a[5]->m_effectAmount, 14036);
    // Starts at index 2, past the repeats, because only the parts of the present burn are checked
    // for the spell's name.
    for (int i = 2; i < 6; i++) EXPECT_EQ(a[i]->m_sourceRes.GetResRefString(), CString("SPWI999"));

    for (LONG nRepeats : {0, 1}) {
        // Given returns its own list of pointers, so the effects can be deleted through it.
        // RemoveAll must follow before the target is used again, or its list would point at freed
        // effects. The same two steps clear the target throughout these tests.
        for (CGameEffect* pGiven : Given(m_pTarget)) delete pGiven;
        m_pTarget->m_timedEffects.RemoveAll();
        Apply(247, nRepeats, 0, 2, 6);
        EXPECT_EQ(Opcodes(), (V{12, 3, 142, 139})) << nRepeats;
    }
}

TEST_F(ExpansionDamageTest, AFrenzyOnTheDeadDoesNothingAndRepeatsFromDataAreHeld) {
    m_pTarget->m_derivedStats.m_generalState = 0x800;
    Apply(247, 3, 0, 2, 6);
    EXPECT_TRUE(Opcodes().empty());
    m_pTarget->m_derivedStats.m_generalState = 0;
    // An amount of n makes n - 1 repeats, so 59 repeats are what an amount of 60 would give: a
    // huge count is held there. The other 4 are the parts of the burn itself.
    Apply(247, 0x7FFFFFFF, 0, 2, 6);
    EXPECT_EQ(Opcodes().size(), 59u + 4u);
}

TEST_F(ExpansionDamageTest, FireByRaceIsHalvedAndBlindsOutsideTheSetAndWholeTwiceInIt) {
    Apply(252, 5, 0, 3, 6);
    ASSERT_EQ(Opcodes(), (V{12, 12, 74, 139, 142}));
    std::vector<CGameEffect*> a = Given(m_pTarget);
    for (int i = 0; i < 2; i++) {
        // Halves are rounded down: 3 dice become 1 and an amount of 5 becomes 2. The two damages
        // differ in their save, the first allowing none and the second having save 1.
        EXPECT_EQ(a[i]->m_numDice, 1);
        EXPECT_EQ(a[i]->m_effectAmount, 2);
        EXPECT_EQ(a[i]->m_savingThrow, static_cast<DWORD>(i));
    }
    // The length is rolled, so only its range of 1 to 6 can be checked.
    EXPECT_GE(a[2]->m_duration, 1u);
    EXPECT_LE(a[2]->m_duration, 6u);
    EXPECT_EQ(a[4]->m_duration, a[2]->m_duration) << "the icon lasts as long as the blindness";
    EXPECT_EQ(a[3]->m_effectAmount, 14674);

    for (CGameEffect* pGiven : Given(m_pTarget)) delete pGiven;
    m_pTarget->m_timedEffects.RemoveAll();
    // For a race of the set the same entry keeps its 3 dice and its 5 in both damages, and no
    // blindness, text or icon follows.
    SetRace(115);
    Apply(252, 5, 0, 3, 6);
    ASSERT_EQ(Opcodes(), (V{12, 12}));
    EXPECT_EQ(Given(m_pTarget)[0]->m_numDice, 3);
    EXPECT_EQ(Given(m_pTarget)[1]->m_effectAmount, 5);
}

TEST_F(ExpansionDamageTest, ColdAndCrushingGrowWithResistanceAndRace) {
    struct SCase {
        WORD nOpcode;
        BYTE nRace;
        SHORT nResistFire;
        LONG nDice, nSize, nAmount;
        LONG nDamageType;
    };
    // Every row starts from 2 dice of 6 plus 4. For 234 a fire resistance of 100 doubles the die
    // size and the amount, to 2 dice of 12 plus 8, while 99 changes nothing. For 237 race 167
    // doubles the number of dice and the amount, to 4 dice of 6 plus 8.
    const SCase aCases[] = {
        {234, 0, 100, 2, 12, 8, 0x20000}, {234, 0, 99, 2, 6, 4, 0x20000},
        {237, 167, 0, 4, 6, 8, 0},        {237, 1, 0, 2, 6, 4, 0},
    };
    for (const SCase& c : aCases) {
        for (CGameEffect* pGiven : Given(m_pTarget)) delete pGiven;
        m_pTarget->m_timedEffects.RemoveAll();
        SetRace(c.nRace);
        // Written straight into the derived statistics, which hold because no pass runs on the
        // target before the effect is applied.
        m_pTarget->m_derivedStats.m_nResistFire = c.nResistFire;
        Apply(c.nOpcode, 4, 0, 2, 6);
        ASSERT_EQ(Opcodes(), (V{12})) << c.nOpcode;
        const CGameEffect* pDamage = Given(m_pTarget)[0];
        EXPECT_EQ(pDamage->m_numDice, c.nDice) << c.nOpcode << " race " << int(c.nRace);
        EXPECT_EQ(pDamage->m_diceSize, c.nSize) << c.nOpcode;
        EXPECT_EQ(pDamage->m_effectAmount, c.nAmount) << c.nOpcode;
        EXPECT_EQ(pDamage->m_dwFlags, c.nDamageType);
        EXPECT_EQ(pDamage->m_sourceId, m_pSprite->m_id) << "built at the source";
    }
}

TEST_F(ExpansionDamageTest, ColdOrPanicPanicsTheSetForSevenSecondsAStep) {
    m_nCasterLevel = 5;
    SetRace(108);
    // The length is random, so several rolls are checked against the same bounds.
    for (int i = 0; i < 8; i++) {
        for (CGameEffect* pGiven : Given(m_pTarget)) delete pGiven;
        m_pTarget->m_timedEffects.RemoveAll();
        Apply(236, 4, 0, 2, 6);
        ASSERT_EQ(Opcodes(), (V{24}));
        const DWORD n = Given(m_pTarget)[0]->m_duration;
        // The lengths allowed are 42, 49, 56 and 63, which is 6 to 9 steps of 7. At caster level 5
        // that is the level plus 1 to 4.
        EXPECT_TRUE(n >= 42 && n <= 63 && n % 7 == 0) << n;
    }
    for (CGameEffect* pGiven : Given(m_pTarget)) delete pGiven;
    m_pTarget->m_timedEffects.RemoveAll();
    SetRace(1);
    Apply(236, 4, 0, 2, 6);
    ASSERT_EQ(Opcodes(), (V{12, 54}));
    EXPECT_EQ(Given(m_pTarget)[1]->m_effectAmount, -1);
    EXPECT_EQ(Given(m_pTarget)[1]->m_duration, 420u);
}

TEST_F(ExpansionDamageTest, ColdAndHoldNeverTouchesTheSet) {
    SetRace(167);
    Apply(251, 6, 0, 5, 8);
    EXPECT_TRUE(Opcodes().empty());
    SetRace(2);
    Apply(251, 6, 0, 5, 8);
    ASSERT_EQ(Opcodes(), (V{12, 175}));
    const CGameEffect* pDamage = Given(m_pTarget)[0];
    // No dice are left on the damage because they were rolled when it was made: 5 dice of 8 give 5
    // to 40. The entry's amount of 6 is not added to them; it comes back as the length of the
    // hold.
    EXPECT_EQ(pDamage->m_numDice, 0);
    EXPECT_GE(pDamage->m_effectAmount, 5) << "the dice rolled into the amount";
    EXPECT_LE(pDamage->m_effectAmount, 40);
    EXPECT_EQ(Given(m_pTarget)[1]->m_duration, 6u);
}

TEST_F(ExpansionDamageTest, LifeTransferRaisesOneAndDamagesTheOtherByTheSameAmount) {
    // With second parameter 1 the target gains and the source pays. The gain is given to the
    // target directly, while the damage travels as a message, so the two are looked for in
    // different places.
    Apply(241, 7, 1, 0, 0);
    ASSERT_EQ(Opcodes(), (V{18}));
    EXPECT_EQ(Given(m_pTarget)[0]->m_effectAmount, 7);
    EXPECT_EQ(Given(m_pTarget)[0]->m_duration, 420u);
    std::vector<CMessage*> aSent = Posted(1);
    ASSERT_EQ(aSent.size(), 1u);
    EXPECT_EQ(aSent[0]->m_targetId, m_pSprite->m_id) << "the source takes the damage";
    EXPECT_EQ(static_cast<CMessageAddEffect*>(aSent[0])->m_pEffect->m_effectId, 12u);
    EXPECT_EQ(static_cast<CMessageAddEffect*>(aSent[0])->m_pEffect->m_effectAmount, 7);
}

TEST_F(ExpansionDamageTest, ADirectionThatIsNoneOrAMissingSourceEndsWithNothingGiven) {
    // A second parameter of 5 is no known direction, so the effect ends without touching either
    // creature.
    std::unique_ptr<CGameEffect> p = Apply(241, 7, 5, 0, 0);
    EXPECT_TRUE(p->m_done);
    EXPECT_TRUE(Opcodes().empty());
    EXPECT_TRUE(Posted(1).empty());
    for (WORD nOpcode : {234, 236, 237, 241, 247, 251, 252}) {
        // No object is registered under 0x7FF00. Each of these effects must then end without
        // giving anything, and of them only 236 answers FALSE.
        p = Apply(nOpcode, 1, 0, 1, 4, 0x7FF00);
        EXPECT_TRUE(p->m_done) << nOpcode;
        EXPECT_EQ(m_bApplied, nOpcode != 236) << nOpcode;
    }
    EXPECT_TRUE(Opcodes().empty());
}

}  // namespace

namespace {

using ExpansionTurningTest = ExpansionDamageTest;

// The cast is not checked, so pass only messages of subtype 1, which carry an effect. The effects
// stay with their messages and are gone after DropMessages.
std::vector<DWORD> PostedOpcodes(const std::vector<CMessage*>& a) {
    std::vector<DWORD> v;
    for (CMessage* p : a) v.push_back(static_cast<CMessageAddEffect*>(p)->m_pEffect->m_effectId);
    return v;
}

TEST_F(ExpansionTurningTest, TurningDestroysCommandsTurnsOrFailsByTheLevels) {
    m_pTarget->m_derivedStats.m_nLevel1 = 4;
    struct SCase {
        SHORT nTurnLevel;
        BYTE nAlign;
        std::vector<DWORD> aOpcodes;
        size_t nTriggers;
    };
    // The target is of level 4. A turn level of 12 destroys or commands it, depending on the
    // alignment, 7 only makes it run, and 3 is too low to do anything.
    const SCase aCases[] = {
        {12, 0x11, {13}, 0},
        {12, 0x33, {263}, 0},
        {7, 0x11, {141}, 1},
        {3, 0x11, {}, 0},
    };
    // The caster is a cleric of the level its pass turns at.
    CAIObjectType cCleric = m_pSprite->m_typeAI;
    cCleric.m_nClass = 3;
    m_pSprite->SetAITypeAll(cCleric, TRUE, TRUE);
    for (const SCase& c : aCases) {
        // The turn level is derived and not stored, so the base level is set and a pass is run to
        // work it out. The assertion below stops the test if the pass gave another level, before
        // the outcome of the turning is judged.
        m_pSprite->BaseStat(CGAMESPRITE_BASESTATS_LEVEL1) = static_cast<BYTE>(c.nTurnLevel);
        m_pSprite->m_bEvaluateEffects = TRUE;
        m_pSprite->ProcessEffectList();
        ASSERT_EQ(m_pSprite->m_derivedStats.m_nTurnUndeadLevel, c.nTurnLevel);
        // Set after the pass, so that this is the alignment in force when the effect is applied.
        m_pSprite->m_typeAI.m_nAlign = c.nAlign;
        std::unique_ptr<CGameEffect> p = Apply(280, 0, 0, 0, 0);
        EXPECT_TRUE(p->m_done);
        EXPECT_EQ(PostedOpcodes(Posted(1)), c.aOpcodes) << c.nTurnLevel << " " << int(c.nAlign);
        EXPECT_EQ(Posted(52).size(), c.nTriggers);
        EXPECT_EQ(Posted(0).size(), c.nTriggers) << "the turned run";
        if (c.aOpcodes == V{263}) {
            const CGameEffect* pCommand = static_cast<CMessageAddEffect*>(Posted(1)[0])->m_pEffect;
            EXPECT_EQ(pCommand->m_dwFlags, 4);
            EXPECT_EQ(pCommand->m_duration, 60u);
        }
        // The queue would otherwise carry this case's messages into the counts of the next one.
        DropMessages();
    }
    std::unique_ptr<CGameEffect> p = Apply(280, 0, 0, 0, 0, 0x7FF00);
    EXPECT_FALSE(m_bApplied) << "no caster";
}

TEST_F(ExpansionTurningTest, SlayingAndRaceStrikesByRace) {
    SetRace(108);
    m_pTarget->BaseStat(CGAMESPRITE_BASESTATS_LEVEL1) = 3;
    Apply(284, 0, 0, 0, 0);
    // Both effects go out as messages, in this order, and the death is read at index 1 below.
    ASSERT_EQ(PostedOpcodes(Posted(1)), (V{233, 13}));
    const CGameEffect* pDeath = static_cast<CMessageAddEffect*>(Posted(1)[1])->m_pEffect;
    EXPECT_EQ(pDeath->m_dwFlags, 8);
    EXPECT_EQ(pDeath->m_sourceId, m_pSprite->m_id) << "the caster kills";
    DropMessages();
    SetRace(1);
    // Race 1 is tried with both opcodes before the queue is looked at once, so neither may have
    // sent anything.
    Apply(284, 0, 0, 0, 0);
    Apply(291, 0, 0, 0, 0);
    EXPECT_TRUE(Posted(1).empty()) << "other races are spared";
    SetRace(156);
    Apply(291, 0, 0, 0, 0);
    ASSERT_EQ(Posted(1).size(), 1u);
}

TEST_F(ExpansionTurningTest, ADrainThatDoesNotKillRewardsNoOne) {
    Apply(277, 0, 0, 0, 0);
    ASSERT_EQ(Opcodes(), (V{12}));
    EXPECT_EQ(Given(m_pTarget)[0]->m_dwFlags, 0x10000000);
    // Three dice, although the entry passed in has none: the drain brings its own.
    EXPECT_EQ(Given(m_pTarget)[0]->m_numDice, 3);
    EXPECT_TRUE(Posted(1).empty());
    // The target only records its damage and cannot die of it, so the dead state is set by hand.
    // The drain sees it after dealing its damage and sends its four rewards.
    m_pTarget->m_derivedStats.m_generalState = 0x800;
    Apply(277, 0, 0, 0, 0);
    EXPECT_EQ(PostedOpcodes(Posted(1)), (V{44, 15, 10, 259}));
    const CGameEffect* pRaise = static_cast<CMessageAddEffect*>(Posted(1)[3])->m_pEffect;
    EXPECT_EQ(pRaise->m_res.GetResRefString(), CString("AD3SKLM"));
    EXPECT_EQ(pRaise->m_duration, 100000u);
    EXPECT_NE(pRaise->m_flags & CGameEffect::FLAG_BYPASS_RESISTANCE, 0u);
}

}  // namespace

namespace {

TEST_F(ExpansionDamageTest, ShocksAndPanicsScheduleTheirLaterPulsesAsCopiesThatMakeNoCopies) {
    struct SCase {
        WORD nOpcode;
        LONG nPulses;
        std::vector<DWORD> aDelays;
    };
    // A count of n gives n - 1 later pulses, each one step after the last: 3 pulses of 264 come at
    // 70 and 140, and 4 of 265 at 3, 6 and 9. Counts of 1 and 0 both leave only the present pulse.
    const SCase aCases[] = {
        {264, 3, {70, 140}}, {264, 1, {}}, {264, 0, {}}, {265, 4, {3, 6, 9}}, {265, 1, {}},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(testing::Message() << c.nOpcode << " with " << c.nPulses);
        std::unique_ptr<CGameEffect> p = Apply(c.nOpcode, c.nPulses, 0, 6, 6);
        EXPECT_TRUE(p->m_done);
        std::vector<DWORD> aDelays;
        for (CGameEffect* pGiven : Given(m_pTarget)) {
            EXPECT_EQ(pGiven->m_effectId, c.nOpcode);
            EXPECT_EQ(pGiven->m_durationType, CGameEffect::TIMING_DELAY_PERMANENT);
            EXPECT_EQ(pGiven->m_effectAmount, 0) << "a copy makes no copies";
            EXPECT_EQ(pGiven->m_numDice, 6);
            aDelays.push_back(pGiven->m_duration);
            delete pGiven;
        }
        m_pTarget->m_timedEffects.RemoveAll();
        EXPECT_EQ(aDelays, c.aDelays);
    }
    // A count from data is held; a dead creature pulses no more.
    Apply(264, 100000, 0, 6, 6);
    // Held at the same limit as the fire frenzy's repeats, 60 pulses with the present one.
    EXPECT_EQ(Given(m_pTarget).size(), 59u);
    for (CGameEffect* pGiven : Given(m_pTarget)) delete pGiven;
    m_pTarget->m_timedEffects.RemoveAll();
    m_pTarget->m_derivedStats.m_generalState |= 0x800;
    Apply(265, 3, 0, 0, 0);
    EXPECT_TRUE(Given(m_pTarget).empty());
}

TEST_F(ExpansionDamageTest, AurasPulseAgainInSevenSecondsUntilTheCreatureDies) {
    struct SCase {
        WORD nOpcode;
        LONG nParam2;
        size_t nCopies;
    };
    // An elemental aura of neither fire nor cold is bad data: it ends.
    const SCase aCases[] = {{255, 0, 1}, {255, 1, 1}, {255, 2, 0}, {256, 0, 1}};
    for (const SCase& c : aCases) {
        SCOPED_TRACE(testing::Message() << c.nOpcode << " kind " << c.nParam2);
        std::unique_ptr<CGameEffect> p = Apply(c.nOpcode, 20, c.nParam2, 2, 6);
        // Done in every case, the bad kind too. Whether the aura goes on shows only in the copy.
        EXPECT_TRUE(p->m_done);
        const std::vector<CGameEffect*> a = Given(m_pTarget);
        ASSERT_EQ(a.size(), c.nCopies);
        for (CGameEffect* pGiven : a) {
            EXPECT_EQ(pGiven->m_effectId, c.nOpcode);
            EXPECT_EQ(pGiven->m_durationType, CGameEffect::TIMING_DELAY_PERMANENT);
            EXPECT_EQ(pGiven->m_duration, 7u);
            // Unlike the pulses of a shock, which are all queued at the start with an amount of 0,
            // an aura queues one copy at a time with its amount unchanged, so each pulse can queue
            // the next.
            EXPECT_EQ(pGiven->m_effectAmount, 20) << "the next pulse is the same aura";
            delete pGiven;
        }
        m_pTarget->m_timedEffects.RemoveAll();
    }
    m_pTarget->m_derivedStats.m_generalState |= 0x800;
    Apply(255, 0, 0, 2, 6);
    Apply(256, 20, 0, 0, 0);
    EXPECT_TRUE(Given(m_pTarget).empty());
}

TEST_F(ExpansionDamageTest, ASpreadingFlameBurnsSchedulesItsRepeatsAndEndsOnBadData) {
    struct SCase {
        LONG nGenerations, nMode;
        std::vector<DWORD> aOpcodes;
    };
    // What a single burn gives, in order. Repeats, if there are some, stand in front of it.
    const V BURN = {12, 288, 242, 8, 206};
    const SCase aCases[] = {
        {3, 1, {278, 278, 12, 288, 242, 8, 206}}, {3, 0, BURN}, {1, 1, BURN}, {0, 1, {}}, {3, 2, {}},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(testing::Message() << c.nGenerations << " generations, mode " << c.nMode);
        Apply(278, c.nGenerations, c.nMode, 0, 0);
        EXPECT_EQ(Opcodes(), c.aOpcodes);
        const std::vector<CGameEffect*> a = Given(m_pTarget);
        for (size_t i = 0; i < a.size(); i++) {
            if (a[i]->m_effectId == 278) {
                // Repeats stand first in the list, so the index gives their step: from 3
                // generations the first comes at 7 with 2 left and the second at 14 with 1 left.
                // Their mode is 0, which burns without queueing more, as the row {3, 0} shows.
                EXPECT_EQ(a[i]->m_duration, 7u * static_cast<DWORD>(i + 1));
                EXPECT_EQ(a[i]->m_effectAmount, c.nGenerations - static_cast<LONG>(i + 1));
                EXPECT_EQ(a[i]->m_dwFlags, 0) << "a repeat burns once";
            } else {
                EXPECT_TRUE(a[i]->m_sourceRes.IsEqualText("SpWi511"));
            }
            EXPECT_NE(a[i]->m_flags & 0x2u, 0u) << "past magic resistance";
            delete a[i];
        }
        m_pTarget->m_timedEffects.RemoveAll();
    }
}

TEST_F(ExpansionDamageTest, AcidEatsTwoDiceLessEverySevenSeconds) {
    Apply(281, 0, 0, 5, 4);
    // The repeat comes first, with 5 - 2 = 3 dice, and the present 5 dice are split into 3 without
    // a save and 2 with one. The next round would leave 1 die, and that is the last.
    ASSERT_EQ(Opcodes(), (V{281, 12, 12}));
    std::vector<CGameEffect*> a = Given(m_pTarget);
    EXPECT_EQ(a[0]->m_numDice, 3);
    EXPECT_EQ(a[0]->m_duration, 7u);
    EXPECT_EQ(a[0]->m_durationType, CGameEffect::TIMING_DELAY_PERMANENT);
    EXPECT_EQ(a[1]->m_numDice, 3) << "half rounded up, no save";
    EXPECT_EQ(a[1]->m_savingThrow, 0u);
    EXPECT_EQ(a[2]->m_numDice, 2);
    EXPECT_EQ(a[2]->m_savingThrow, 1u);
    EXPECT_EQ(a[1]->m_dwFlags, 0x10000);
    for (CGameEffect* p : Given(m_pTarget)) delete p;
    m_pTarget->m_timedEffects.RemoveAll();
    Apply(281, 0, 0, 1, 4);
    EXPECT_EQ(Opcodes(), (V{12, 12})) << "the last die queues nothing";
}

}  // namespace
