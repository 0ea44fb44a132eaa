// The effects that change a creature's animation, sex, specifier fields and
// alignment: which of its three specifiers each writes, what a permanent
// change stores, and animation ids no animation draws.
#include <gtest/gtest.h>

#include <cstring>

#include "EffectPassSupport.h"
#include "animations/GameAnimationType.h"
#include "creatures/CreatureFile.h"
#include "effects/EffectIdentity.h"
#include "effects/GameEffectClasses.h"

namespace {

// Applies identity effects to a creature and compares what it shows with what it has stored. Its
// type is read from three specifiers, the current, the live and the start one, and its animation
// from both the drawn object and the base statistic. Most tests set a known state, let Settle
// carry it through, apply one effect for a single pass and read the results; the last one lets
// effects run out on the clock. Permanent changes reach the stored values, while timed ones leave
// them alone.
class IdentityEffectsTest : public EffectPassTest {
protected:
    DWORD BaseAnimation() const {
        DWORD n;
        // Copying the bytes reads a full DWORD whatever type the statistic is declared with;
        // SetBaseAnimation writes it the same way.
        memcpy(&n, &m_pSprite->BaseStat(CGAMESPRITE_BASESTATS_ANIMATION), sizeof(n));
        return n;
    }
    void SetBaseAnimation(DWORD n) { memcpy(&m_pSprite->BaseStat(CGAMESPRITE_BASESTATS_ANIMATION), &n, sizeof(n)); }
    void SetAnimation(WORD nId) {
        // The stored id and the drawn animation are set together, so that a later difference
        // between them comes from the effect under test.
        SetBaseAnimation(nId);
        const BYTE aColors[CGAMESPRITE_BASESTATS_COLOR_COUNT] = {};
        m_pSprite->m_animation.SetAnimationType(CGameAnimationType::Create(nId, aColors, 0));
    }
    WORD ShownAnimation() { return m_pSprite->m_animation.m_animation->m_animationID; }
    void SetGender(BYTE n) {
        m_pSprite->m_typeAI.m_nGender = n;
        // Without this step only m_typeAI would hold the new value, and the tests compare the
        // specifiers derived from it.
        Settle(m_pSprite);
    }
    // Gender of the current, live and start specifiers.
    std::vector<int> Genders() {
        return {m_pSprite->GetAIType()->m_nGender, m_pSprite->m_liveType.m_nGender, m_pSprite->m_startType.m_nGender};
    }
    std::vector<int> Alignments() {
        return {m_pSprite->GetAIType()->m_nAlign, m_pSprite->m_liveType.m_nAlign, m_pSprite->m_startType.m_nAlign};
    }
};

// Each hex digit from 1 to 3 is mirrored about 2, that is, n becomes 4 - n. So 0x12 gives 0x32 and
// 0x21 gives 0x23, while 0x22 stays as it is. A digit outside that range, in either place, makes
// the whole result 0.
TEST(ReverseAlignmentTest, TurnsLawAndGoodAbout) {
    const std::pair<int, int> aCases[] = {
        {0x11, 0x33}, {0x12, 0x32}, {0x13, 0x31}, {0x21, 0x23}, {0x22, 0x22}, {0x23, 0x21},
        {0x31, 0x13}, {0x32, 0x12}, {0x33, 0x11}, {0x00, 0},    {0x14, 0},    {0x41, 0},
        {0x10, 0},    {0x01, 0},    {0xFF, 0},
    };
    for (const auto& c : aCases) EXPECT_EQ(ReverseAlignment(static_cast<BYTE>(c.first)), c.second) << c.first;
}

TEST_F(IdentityEffectsTest, AlignmentEffectsWriteTheStartSpecifierOnlyWhenPermanent) {
    struct SCase {
        WORD nOpcode;
        LONG nParam2;
        WORD nTiming;
        std::vector<int> aAlignments;
        bool bDone;
    };
    // Opcode 56 turns the 0x31 set below into 0x13. Opcode 57 takes the low byte of its second
    // parameter, so 0x122 gives 0x22. With timing 0 the start specifier keeps 0x31 and the effect
    // is not done.
    const SCase aCases[] = {
        {56, 0, 1, {0x13, 0x13, 0x13}, true},
        {56, 0, 0, {0x13, 0x13, 0x31}, false},
        {57, 0x22, 1, {0x22, 0x22, 0x22}, true},
        {57, 0x122, 0, {0x22, 0x22, 0x31}, false},
    };
    for (const SCase& c : aCases) {
        m_pSprite->m_typeAI.m_nAlign = 0x31;
        Settle(m_pSprite);
        CGameEffect* p = ApplyOnce(Timed(c.nOpcode, 0, c.nParam2, 10, c.nTiming));
        EXPECT_EQ(Alignments(), c.aAlignments) << c.nOpcode << " timing " << c.nTiming;
        EXPECT_EQ(p->m_done != 0, c.bDone);
        delete p;
    }
}

TEST_F(IdentityEffectsTest, AnAIChangeOfThePassLeavesTheStartSpecifierAsTheLiveOneWas) {
    m_pSprite->m_typeAI.m_nEA = 128;
    Settle(m_pSprite);
    // The start specifier gets a value found nowhere else, so that 128 afterwards can only have
    // been copied from the live one.
    m_pSprite->m_startType.m_nEA = 5;
    delete ApplyOnce(Timed(72, 255, 0, 10));
    EXPECT_EQ(m_pSprite->GetAIType()->m_nEA, 255);
    EXPECT_EQ(m_pSprite->m_liveType.m_nEA, 255);
    EXPECT_EQ(m_pSprite->m_startType.m_nEA, 128) << "the old live specifier";
    struct SCase {
        LONG nField;
        BYTE CAIObjectType::*pField;
    };
    const SCase aFields[] = {{1, &CAIObjectType::m_nGeneral}, {2, &CAIObjectType::m_nRace},
                             {3, &CAIObjectType::m_nClass},   {4, &CAIObjectType::m_nSpecific},
                             {5, &CAIObjectType::m_nGender},  {6, &CAIObjectType::m_nAlign}};
    for (const SCase& c : aFields) {
        // A new creature for each field keeps an earlier change from hiding a failure in a later
        // one.
        CGameSprite* p = Creature();
        Settle(p);
        delete ApplyOnce(Timed(72, 77, c.nField, 10, 1), p);
        EXPECT_EQ(p->GetAIType()->*c.pField, 77) << c.nField;
        EXPECT_EQ(p->m_liveType.*c.pField, 77) << c.nField;
        // With timing 1 the start specifier takes the new value too, unlike in the timed case
        // above.
        EXPECT_EQ(p->m_startType.*c.pField, 77) << c.nField;
    }
    // A field the table does not have changes nothing.
    CGameSprite* p = Creature();
    Settle(p);
    delete ApplyOnce(Timed(72, 77, 7, 10, 1), p);
    EXPECT_EQ(p->m_liveType.m_nEA, 128);
    EXPECT_EQ(p->m_liveType.m_nAlign, 0);
}

TEST_F(IdentityEffectsTest, SexChangesTheAnimationAndTheGender) {
    struct SCase {
        LONG nParam1;
        LONG nParam2;
        BYTE nGender;
        DWORD nStored;
        std::vector<int> aGenders;
    };
    // With a second parameter of 0 the sex is swapped: 1 becomes 2, 2 becomes 1, and 3 stays 3.
    // The animation goes from 0x6000 to 0x6010 in all three. With 1 the first parameter is the new
    // sex, and only sex 2 brings 0x6010. A second parameter of 7 changes nothing.
    const SCase aCases[] = {
        {0, 0, 1, 0x6010, {2, 2, 2}},
        {0, 0, 2, 0x6010, {1, 1, 1}},
        {0, 0, 3, 0x6010, {3, 3, 3}},
        {2, 1, 1, 0x6010, {2, 2, 2}},
        {1, 1, 1, 0x6000, {1, 1, 1}},
        {3, 1, 1, 0x6000, {3, 3, 3}},
        {2, 7, 1, 0x6000, {1, 1, 1}},
    };
    for (const SCase& c : aCases) {
        SetAnimation(0x6000);
        SetGender(c.nGender);
        CGameEffect* p = ApplyOnce(Timed(71, c.nParam1, c.nParam2, 10, 1));
        EXPECT_EQ(BaseAnimation(), c.nStored) << c.nParam1 << " " << c.nParam2;
        EXPECT_EQ(Genders(), c.aGenders) << c.nParam1 << " " << c.nParam2;
        delete p;
    }
}

TEST_F(IdentityEffectsTest, AnAnimationChangeToAnIdNoAnimationDrawsKeepsTheOldOne) {
    SetAnimation(0x6000);
    ASSERT_TRUE(CGameAnimationType::IsKnownId(0x6000));
    ASSERT_FALSE(CGameAnimationType::IsKnownId(0xFFFF));
    CGameEffect* p = ApplyOnce(Timed(53, 0xFFFF, 0, 10, 1));
    EXPECT_EQ(ShownAnimation(), 0x6000);
    EXPECT_EQ(BaseAnimation(), 0x6000u) << "the file keeps its animation too";
    // A permanent change is used up even though its id was turned down.
    EXPECT_TRUE(p->m_done);
    delete p;
    p = ApplyOnce(Timed(53, 0x6010, 0, 10, 0));
    EXPECT_EQ(ShownAnimation(), 0x6010);
    EXPECT_EQ(BaseAnimation(), 0x6000u) << "a timed change leaves the file's";
    EXPECT_FALSE(p->m_done);
    delete p;
    // The timed change before this already shows 0x6010, so only the stored id can tell the
    // permanent one apart.
    p = ApplyOnce(Timed(53, 0x6010, 0, 10, 1));
    EXPECT_EQ(BaseAnimation(), 0x6010u);
    delete p;
}

// A passing shape or sex holds while its effect lasts; the evaluation
// after its end gives the creature its own animation back.
TEST_F(IdentityEffectsTest, APassingShapeLastsItsTimeAndTheOwnOneComesBack) {
    struct SCase {
        WORD nOpcode;
        LONG nParam1;
    };
    // Both rows lead from 0x6000 to 0x6010, the first by naming the id and the second by swapping
    // the sex, so the same checks serve for both.
    const SCase aCases[] = {{53, 0x6010}, {71, 0}};
    for (const SCase& c : aCases) {
        SetAnimation(0x6000);
        SetGender(1);
        Give(Timed(c.nOpcode, c.nParam1, 0, 2));
        EXPECT_EQ(ShownAnimation(), 0x6010) << c.nOpcode;
        Seconds(1);
        EXPECT_EQ(ShownAnimation(), 0x6010) << c.nOpcode << " while it lasts";
        // Four seconds have now passed in all, well beyond the two the effect was given.
        Seconds(3);
        EXPECT_EQ(Count(c.nOpcode), 0) << c.nOpcode;
        EXPECT_EQ(ShownAnimation(), 0x6000) << c.nOpcode << " after its end";
        EXPECT_EQ(BaseAnimation(), 0x6000u) << c.nOpcode;
    }
}

}  // namespace
