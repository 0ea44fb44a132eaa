// A summoning and a polymorph on the sample party member Brannoc in AR0100,
// in play as the sample data builder writes it: the imp comes beside him on
// his side and goes when its time is up; in the wyvern's body he moves with
// the wyvern's animation, strength and armour class, keeps his own mind and
// hit points, and comes back to himself. Each runs in a game of its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "../effects/EffectEntry.h"
#include "SampleGameTestSupport.h"
#include "animations/GameAnimationType.h"
#include "effects/GameEffect.h"

namespace {

constexpr int TICKS_PER_SECOND = 15;
constexpr LONG SECONDS = 4;

class SampleSummonAndShapeTest : public SampleGameTest {
protected:
    void SetUp() override {
        SampleGameTest::SetUp();
        m_pArea = Game()->LoadArea(CResRef("AR0100"), 255, 0, 0);
        ASSERT_NE(m_pArea, nullptr);
        m_pCaster = Named(m_pArea, "BRANNOC");
        ASSERT_NE(m_pCaster, nullptr);
        ASSERT_TRUE(Game()->AddCharacterToParty(m_pCaster->GetId(), -1));
        // On the party's side, as a member that joined would be.
        CAIObjectType cSide(*m_pCaster->GetAIType());
        cSide.m_nEA = 2;
        m_pCaster->SetAITypeAll(cSide, FALSE, FALSE);
        m_pCaster->m_startType.m_nEA = 2;
        m_pCaster->m_liveType.m_nEA = 2;
        StartPlay(m_pArea);
        Ticks(TICKS_PER_SECOND);
    }
    // Creatures take their turn on some updates of the program only.
    void Ticks(int n) {
        for (int i = 0; i < n; i++) {
            m_pApp->m_nUpdateTicks++;
            Tick(m_pArea);
        }
    }
    // The effect as a spell's would reach him, for its seconds, or (timing
    // 4) once they are over.
    void Cast(WORD nOpcode, const char* szResource, WORD nTiming = 0) {
        ITEM_EFFECT e = Entry(nOpcode, 0, 0, szResource);
        e.durationType = nTiming;
        e.duration = SECONDS;
        m_pCaster->AddEffect(CGameEffect::CreateFromItemEffect(&e, m_pCaster->m_pos, m_pCaster->GetId(),
                                                               m_pCaster->m_pos),
                             1, TRUE, TRUE);
    }
    // The area's creatures made from the resource.
    std::vector<CGameSprite*> Made(const char* szResource) {
        m_pArea->UpdateSortedLists();
        return MadeFrom(m_pArea, szResource);
    }
    WORD AnimationOf(CGameSprite* p) {
        return p->m_animation.m_animation != nullptr ? p->m_animation.m_animation->m_animationID : 0;
    }

    CGameArea* m_pArea = nullptr;
    CGameSprite* m_pCaster = nullptr;
};

TEST_F(SampleSummonAndShapeTest, TheImpComesBesideHimOnHisSideAndGoesWhenItsTimeIsUp) {
    ASSERT_TRUE(Made("QIMP").empty());
    Cast(67, "QIMP");
    Ticks(TICKS_PER_SECOND);
    std::vector<CGameSprite*> a = Made("QIMP");
    ASSERT_EQ(a.size(), 1u) << "one imp";
    CGameSprite* pImp = a[0];
    EXPECT_LT(std::abs(pImp->m_pos.x - m_pCaster->m_pos.x) + std::abs(pImp->m_pos.y - m_pCaster->m_pos.y), 96)
        << "beside him";
    EXPECT_EQ(pImp->m_liveType.m_nEA, 4) << "a party member's summoning is an ally";
    EXPECT_EQ(AnimationOf(pImp), 0xE400) << "drawn as the imp";

    Ticks((SECONDS + 2) * TICKS_PER_SECOND);
    EXPECT_TRUE(Made("QIMP").empty()) << "gone once its seconds are over";
}

TEST_F(SampleSummonAndShapeTest, InTheWyvernsBodyHeKeepsHisMindAndComesBack) {
    const WORD nOwn = AnimationOf(m_pCaster);
    ASSERT_EQ(nOwn, 0x6000);
    const SHORT nInt = m_pCaster->m_derivedStats.m_nINT;
    const SHORT nStr = m_pCaster->m_derivedStats.m_nSTR;
    const SHORT nAC = m_pCaster->m_derivedStats.m_nArmorClass;
    ASSERT_EQ(nStr, 12);
    ASSERT_EQ(nAC, 9);
    // The body lasts while its effect does; a spell brings it back with a
    // shape of no name when its time is over.
    Cast(135, "QSHAPE");
    Cast(135, "", 4);
    Ticks(TICKS_PER_SECOND);
    EXPECT_EQ(AnimationOf(m_pCaster), 0x1000) << "the wyvern's animation";
    EXPECT_EQ(m_pCaster->m_derivedStats.m_nINT, nInt) << "his own mind, not the wyvern's 3";
    EXPECT_EQ(m_pCaster->m_derivedStats.m_nSTR, 18) << "the wyvern's strength";
    EXPECT_EQ(m_pCaster->m_derivedStats.m_nArmorClass, 3) << "the wyvern's armour class";
    EXPECT_GT(m_pCaster->GetBaseHitPoints(), 20) << "his own hit points, not the wyvern's 20";

    Ticks((SECONDS + 2) * TICKS_PER_SECOND);
    EXPECT_EQ(AnimationOf(m_pCaster), nOwn) << "himself again";
    EXPECT_EQ(m_pCaster->m_derivedStats.m_nSTR, nStr);
    EXPECT_EQ(m_pCaster->m_derivedStats.m_nArmorClass, nAC);
}

}  // namespace
