// Polymorph: the creature takes the shape's animation, armour class,
// strength and attacks, keeps its intelligence and hit points, and an empty
// shape ends every polymorph.
#include <gtest/gtest.h>

#include <cstring>

#include "animations/GameAnimationType.h"
#include "areas/AreaFileTestSupport.h"
#include "creatures/GameSprite.h"
#include "creatures/GameSpriteEquipment.h"
#include "effects/GameEffect.h"
#include "objects/GameObjectArray.h"
#include "rules/DerivedStats.h"
#include "screens/VntButtonArray.h"

namespace {

// Builds a creature and a shape from resources and lets the polymorph effect run through the
// creature's own effect list. Evaluate() stands for one pass; the statistics are worked out again
// in it, so what the shape gives must hold over several passes and vanish once the effect is gone.
// Polymorph() builds the effect for a shape name.
class PolymorphEffectTest : public AreaFileTest {
protected:
    void SetUp() override {
        AreaFileTest::SetUp();
        Game()->m_worldTime.m_gameTime = 1000;
        // The two creatures differ in each value given here, so a statistic checked later tells at
        // once whether it came from the shape or from the hero.
        AddCreature("QSHAPE", {{"animation", 0xE400}, {"str", 18}, {"int", 3}, {"armorClass", 3}, {"attacks", 2},
                               {"hitPoints", 70}, {"maxHitPoints", 70}});
        AddCreature("QHERO", {{"animation", 0x6000}, {"str", 9}, {"int", 17}, {"armorClass", 8}, {"attacks", 1},
                              {"hitPoints", 20}, {"maxHitPoints", 20}});
        m_pSprite = CGameSprite::CreateFromResource(CResRef("QHERO"), 0, CGameSprite::NO_REMOVAL, 0, 0, 0x7FFFFFFF,
                                                    0, 0, 0);
        ASSERT_NE(m_pSprite, nullptr);
    }
    CGameEffect* Polymorph(const char* szShape) {
        ITEM_EFFECT e;
        memset(static_cast<void*>(&e), 0, sizeof(e));
        CGameEffect::ClearItemEffect(&e, 135);
        // The name field holds eight bytes and needs no ending zero. A shorter name is followed by
        // the zeros of the memset above.
        memcpy(e.res, szShape, strnlen(szShape, 8));
        e.durationType = 1;
        return CGameEffect::CreateFromItemEffect(&e, POINT{-1, -1}, -1, POINT{-1, -1});
    }
    void Evaluate() {
        // Set again before each pass, so that the effects are evaluated even when nothing has
        // changed since the last one.
        m_pSprite->m_bEvaluateEffects = TRUE;
        m_pSprite->ProcessEffectList();
    }
    CGameSprite* m_pSprite = nullptr;
};

TEST_F(PolymorphEffectTest, TheCreatureTakesTheShapesBodyAndKeepsItsMind) {
    // One pass before the effect is added, so that the derived statistics hold the hero's own
    // strength of 9 to compare with.
    Evaluate();
    const CDerivedStats& d = m_pSprite->m_derivedStats;
    ASSERT_EQ(d.m_nSTR, 9);
    const LONG nRegistered = Objects().GetArrayMax();
    m_pSprite->AddEffect(Polymorph("QSHAPE"), 1, TRUE, 0);
    // Repeated passes show that the shape's values are set and not added up: strength stays 18,
    // and the intelligence and hit points are still the hero's.
    for (int i = 0; i < 3; i++) {
        Evaluate();
        EXPECT_EQ(m_pSprite->m_animation.m_animation->m_animationID, 0xE400);
        EXPECT_EQ(d.m_nSTR, 18);
        EXPECT_EQ(d.m_nArmorClass, 3);
        EXPECT_EQ(d.m_nNumberOfAttacks, 2);
        EXPECT_EQ(d.m_nINT, 17) << "its own mind";
        EXPECT_EQ(m_pSprite->GetBaseHitPoints(), 20) << "its own hit points";
        EXPECT_TRUE(d.m_abDisabledSpellTypes[0]);
    }
    // The shape is read through a temporary creature that takes a place in the object array. One
    // more place is allowed for; if each of the three passes left its creature behind, the array
    // would grow past that.
    EXPECT_LE(Objects().GetArrayMax(), nRegistered + 1) << "the temporary creature is gone again";
    // The end of the shape: every polymorph goes, and the statistics and
    // the body with it.
    m_pSprite->AddEffect(Polymorph(""), 1, TRUE, 0);
    Evaluate();
    // The ending effect must remove itself as well as the polymorph, so the list is empty and not
    // down to one.
    EXPECT_EQ(m_pSprite->m_timedEffects.GetCount(), 0);
    EXPECT_EQ(d.m_nSTR, 9);
    EXPECT_EQ(m_pSprite->m_animation.m_animation->m_animationID, 0x6000) << "its own body again";
}

// A bar left on the weapon list when the shape comes goes back to what it
// showed before, and stays there while the shape lasts.
TEST_F(PolymorphEffectTest, TheActionBarLeavesTheListTheShapeTakesAway) {
    CVntButtonArray& cBar = Game()->m_cButtonArray;
    // The order matters: the group state has to be showing before the weapon list is opened, since
    // that is the state the bar goes back to.
    cBar.SetState(CVntButtonArray::STATE_GROUP);
    cBar.SetState(CVntButtonArray::STATE_WEAPON_ABILITY);
    m_pSprite->AddEffect(Polymorph("QSHAPE"), 1, TRUE, 0);
    for (int i = 0; i < 3; i++) {
        Evaluate();
        EXPECT_EQ(cBar.m_nState, CVntButtonArray::STATE_GROUP) << "pass " << i;
    }
    // The bar belongs to the game and outlives this test's creature, so its state is put back.
    cBar.SetState(0);
}

// Neither a shape with animation 0xFFFF nor a missing file gives a body to take. The effect is
// still not marked done, so it would stay on the creature like a working polymorph.
TEST_F(PolymorphEffectTest, AShapeWithoutAnAnimationOrAFileLeavesTheCreaturesOwnBody) {
    AddCreature("QNOBODY", {{"animation", 0xFFFF}, {"str", 18}});
    for (const char* szShape : {"QNOBODY", "NOSUCH"}) {
        CGameEffect* p = Polymorph(szShape);
        p->ApplyEffect(m_pSprite);
        EXPECT_EQ(m_pSprite->m_animation.m_animation->m_animationID, 0x6000) << szShape;
        EXPECT_FALSE(p->m_done);
        delete p;
    }
}

}  // namespace
