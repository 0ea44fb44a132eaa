// Protection from a named spell under a condition: every one of the tests
// parameter 2 picks, kept while it passes and ended at once when it fails,
// and the spell's effects refused while it lasts.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "EffectPassSupport.h"
#include "animations/GameAnimationType.h"
#include "effects/GameEffectClasses.h"

namespace {

// An animation that carries nothing but an id, for the conditions that look at the shape of the
// protected creature. Keeps hands a new one to the creature for each case, so no case sees the
// shape of another.
class CIdAnimation : public CGameAnimationType {
public:
    explicit CIdAnimation(WORD nId) { m_animationID = nId; }
};

// What a case sets on the protected creature and on the effect's source.
struct SSubjectSetup {
    // A case changes just the fields its condition reads and leaves the rest at these defaults.
    // The defaults also serve as a case themselves, when NOTHING is given as the failing setup.
    BYTE nRace = 0, nAlign = 0, nClass = 0, nGender = 0, nEA = 128;
    WORD nAnimation = 0x7F00;
    SHORT nResistFire = 0, nResistCold = 0;
    DWORD nState = 0, nSecondFlags = 0;
    BYTE nSourceAlign = 0, nSourceEA = 128;
    bool bIsSource = false;
    BYTE nRogueLevel = 0;
    // A save of 1 is met by any roll of the die, so the evasion cases do not depend on chance
    // unless they raise it.
    SHORT nSaveVSBreath = 1;
};
using FSetup = std::function<void(SSubjectSetup&)>;

// Both setups are run against the condition and against the even number after it, which is its
// opposite. Race 115, for instance, keeps the protection for condition 1 and ends it for condition
// 2, and race 116 does the reverse.
struct SCondition {
    LONG nCondition;  // the odd one of its pair: must hold
    FSetup fHolds;
    FSetup fFails;
};

class SpellProtectionTest : public EffectPassTest {
protected:
    // Whether the protection of the condition stays on a creature set up so.
    bool Keeps(LONG nCondition, const SSubjectSetup& c) {
        // Both creatures are new for each call, so stats and immunities from an earlier condition
        // cannot decide this one.
        CGameSprite* p = Creature();
        CGameSprite* pSource = Creature();
        p->m_typeAI = CAIObjectType(c.nEA, 0, c.nRace, c.nClass, 0, c.nGender, c.nAlign, -1);
        pSource->m_typeAI.m_nAlign = c.nSourceAlign;
        pSource->m_typeAI.m_nEA = c.nSourceEA;
        p->m_animation.SetAnimationType(new CIdAnimation(c.nAnimation));
        CDerivedStats& d = p->m_derivedStats;
        d.m_nResistFire = c.nResistFire;
        d.m_nResistCold = c.nResistCold;
        d.m_generalState = c.nState;
        d.m_anExtraFlagWords[0] = static_cast<LONG>(c.nSecondFlags);
        d.m_nSaveVSBreath = c.nSaveVSBreath;
        // The level is written only when a case asks for one. The other cases leave the class
        // without a level.
        if (c.nRogueLevel != 0) d.SetClassLevel(c.nClass, 4, c.nRogueLevel);
        ITEM_EFFECT e = Timed(206, 0, nCondition, 60);
        // The protection has to name a spell here: one without a name finishes even when its test
        // passes, and m_done could no longer tell the two outcomes apart.
        memcpy(e.res, "SPWI304", 7);
        CGameEffect* pEffect = CGameEffect::CreateFromItemEffect(
            &e, POINT{-1, -1}, c.bIsSource ? p->m_id : pSource->m_id, POINT{-1, -1});
        // The application returns TRUE whether the condition holds or fails. The outcome is read
        // from m_done, so a failed condition must not be mistaken for a failed application.
        EXPECT_TRUE(pEffect->ApplyEffect(p));
        const bool bKept = !pEffect->m_done;
        // The immunity and the finished flag must agree: a protection that stays has its spell in
        // the set, and one that ended must not leave it behind.
        EXPECT_EQ(d.m_setImmuneResources.count(CResRef("SPWI304")) != 0, bKept) << nCondition;
        delete pEffect;
        return bKept;
    }
};

// Gives back a setup step for the table. The value is captured by copy because the step runs long
// after this function has returned.
FSetup Race(BYTE n) {
    return [n](SSubjectSetup& c) { c.nRace = n; };
}
FSetup Align(BYTE n) {
    return [n](SSubjectSetup& c) { c.nAlign = n; };
}
FSetup Anim(WORD n) {
    return [n](SSubjectSetup& c) { c.nAnimation = n; };
}
const FSetup NOTHING = [](SSubjectSetup&) {};

// The failing setup is often a near miss. Fire resistance 100 holds and 99 does not, which fixes
// the limit at 100, and many race and animation rows fail on the neighbouring number.
TEST_F(SpellProtectionTest, EachConditionKeepsTheProtectionOnlyWhileItsTestPasses) {
    const SCondition aCases[] = {
        {1, Race(115), Race(116)},
        {3, [](SSubjectSetup& c) { c.nResistFire = 100; }, [](SSubjectSetup& c) { c.nResistFire = 99; }},
        {5, Race(160), Race(7)},
        {7, Race(117), Race(118)},
        {9, Race(152), Race(153)},
        {11, Race(162), Race(161)},
        {13, Anim(0xF41B), Anim(0xF41C)},
        {15, Race(2), Race(3)},
        {17, Race(166), Race(165)},
        {19, Race(3), Race(2)},
        {21, Race(105), Race(104)},
        {23, [](SSubjectSetup& c) { c.nState = 0x40000; }, [](SSubjectSetup& c) { c.nState = 0x20000; }},
        {25, [](SSubjectSetup& c) { c.nResistCold = 120; }, [](SSubjectSetup& c) { c.nResistCold = 50; }},
        {27, Race(156), Race(155)},
        {29, Anim(0xE708), Anim(0xE709)},
        {31, Race(159), Race(160)},
        {33, Align(0x21), Align(0x13)},
        {35, Align(0x32), Align(0x11)},
        {37, Align(0x23), Align(0x22)},
        {39, [](SSubjectSetup& c) { c.nClass = 6; }, [](SSubjectSetup& c) { c.nClass = 7; }},
        {41, [](SSubjectSetup& c) { c.nAlign = 0x13, c.nSourceAlign = 0x33; },
         [](SSubjectSetup& c) { c.nAlign = 0x13, c.nSourceAlign = 0x12; }},
        {43, [](SSubjectSetup& c) { c.bIsSource = true; }, NOTHING},
        {45, Anim(0xE3A8), Anim(0xE048)},
        {47, Anim(0x7F00), Anim(0xEB08)},
        {49, [](SSubjectSetup& c) { c.nEA = 2, c.nSourceEA = 30; },
         [](SSubjectSetup& c) { c.nEA = 2, c.nSourceEA = 128; }},
        {51, [](SSubjectSetup& c) { c.nEA = 255, c.nSourceEA = 4; },
         [](SSubjectSetup& c) { c.nEA = 255, c.nSourceEA = 200; }},
        {53, [](SSubjectSetup& c) { c.nResistCold = 100; }, NOTHING},
        {55, Anim(0xEBCD), Anim(0xE048)},
        {57, [](SSubjectSetup& c) { c.nGender = 1; }, [](SSubjectSetup& c) { c.nGender = 2; }},
        {59, Align(0x12), Align(0x22)},
        {61, Align(0x33), Align(0x23)},
    };
    for (const SCondition& c : aCases) {
        SSubjectSetup cHolds;
        c.fHolds(cHolds);
        SSubjectSetup cFails;
        c.fFails(cFails);
        EXPECT_TRUE(Keeps(c.nCondition, cHolds)) << "condition " << c.nCondition << " holding";
        EXPECT_FALSE(Keeps(c.nCondition, cFails)) << "condition " << c.nCondition << " failing";
        // The opposite condition is tested with the same setups, so a condition that always passed
        // or always failed would be caught.
        EXPECT_FALSE(Keeps(c.nCondition + 1, cHolds)) << "condition " << c.nCondition + 1 << " holding";
        EXPECT_TRUE(Keeps(c.nCondition + 1, cFails)) << "condition " << c.nCondition + 1 << " failing";
    }
    // The pairs whose odd member must not hold.
    struct SReversed {
        LONG nCondition;
        FSetup fHolds;
        FSetup fFails;
    };
    const SReversed aReversed[] = {
        {64, Race(160), Race(161)},
        {66, [](SSubjectSetup& c) { c.nSecondFlags = 0x20000; }, [](SSubjectSetup& c) { c.nSecondFlags = 0x10000; }},
    };
    for (const SReversed& c : aReversed) {
        SSubjectSetup cHolds;
        c.fHolds(cHolds);
        SSubjectSetup cFails;
        c.fFails(cFails);
        EXPECT_TRUE(Keeps(c.nCondition, cHolds)) << c.nCondition;
        EXPECT_FALSE(Keeps(c.nCondition, cFails)) << c.nCondition;
        EXPECT_FALSE(Keeps(c.nCondition + 1, cHolds)) << c.nCondition + 1;
        EXPECT_TRUE(Keeps(c.nCondition + 1, cFails)) << c.nCondition + 1;
    }
    // Condition 0 makes no demand, so a creature with the plain defaults keeps the protection.
    EXPECT_TRUE(Keeps(0, SSubjectSetup{}));
}

// Starts from a case that passes, class 4 at level 7, and then spoils one thing at a time: the
// level drops to 6, state 0x20 is set, the creature becomes its own source, or the class is 5.
// Class 13 at level 9 passes as well.
TEST_F(SpellProtectionTest, AnEvasionNeedsAnUnheldRogueOfLevelSevenWhoIsNotTheSource) {
    auto Rogue = [](BYTE nClass, BYTE nLevel, DWORD nState, bool bSource) {
        SSubjectSetup c;
        c.nClass = nClass;
        c.nRogueLevel = nLevel;
        c.nState = nState;
        c.bIsSource = bSource;
        return c;
    };
    // Every roll reaches a save of 1.
    EXPECT_TRUE(Keeps(63, Rogue(4, 7, 0, false)));
    EXPECT_TRUE(Keeps(63, Rogue(13, 9, 0, false)));
    EXPECT_FALSE(Keeps(63, Rogue(4, 6, 0, false)));
    EXPECT_FALSE(Keeps(63, Rogue(4, 7, 0x20, false)));
    EXPECT_FALSE(Keeps(63, Rogue(4, 7, 0, true)));
    EXPECT_FALSE(Keeps(63, Rogue(5, 7, 0, false)));
    // A save above the die's 20 no roll reaches.
    SSubjectSetup cHard = Rogue(4, 7, 0, false);
    cHard.nSaveVSBreath = 21;
    // The roll is random, so it is repeated. A rule that let a high roll pass could slip through a
    // single try.
    for (int i = 0; i < 20; i++) EXPECT_FALSE(Keeps(63, cHard)) << i;
}

TEST_F(SpellProtectionTest, ConditionsTheGameDoesNotHaveEndTheEffect) {
    // 68 is the first number past the last pair, 66 and 67. The negative and the large one check
    // both ends of the range.
    for (LONG n : {68, 1000, -1}) EXPECT_FALSE(Keeps(n, SSubjectSetup{})) << n;
}

// The same offer is made during and after the protection. Three seconds outlast its two, and the
// evaluation afterwards rebuilds the derived stats without the immunity.
TEST_F(SpellProtectionTest, TheNamedSpellsEffectsAreRefusedWhileItLasts) {
    ITEM_EFFECT e = Timed(206, 0, 0, 2);
    memcpy(e.res, "SPWI304", 7);
    Give(e);
    auto Offer = [this](const char* szSource) {
        CGameEffect* p = Make(Timed(17, 5, 0, 0, 1));
        p->m_sourceRes = CResRef(szSource);
        // An effect accepted earlier may still be in the list, so the offer is judged by whether
        // the count grew. The effect itself is not touched after AddEffect, since the creature may
        // have refused it.
        const int nBefore = Count(17);
        m_pSprite->AddEffect(p, 1, FALSE, 0);
        return Count(17) > nBefore;
    };
    EXPECT_FALSE(Offer("SPWI304"));
    EXPECT_TRUE(Offer("SPWI305"));
    Seconds(3);
    Evaluate(m_pSprite);
    EXPECT_TRUE(Offer("SPWI304")) << "once the protection has gone";
}

TEST_F(SpellProtectionTest, AnUnnamedProtectionEndsAfterItsTest) {
    // Condition 0 passes for any creature, so it is the missing name and not the test that ends
    // this effect.
    CGameEffect* p = Make(Timed(206, 0, 0, 60));
    p->ApplyEffect(m_pSprite);
    EXPECT_TRUE(p->m_done);
    EXPECT_TRUE(m_pSprite->m_derivedStats.m_setImmuneResources.empty());
    delete p;
}

}  // namespace
