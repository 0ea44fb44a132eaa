// The effects a sample creature of AR0100 carries, as the sample data builder
// writes them: the knight's plate sets his armour class while he wears it,
// and the strength his file gives him for a minute runs out; written back,
// he carries the same lists.
#include <gtest/gtest.h>

#include "SampleGameTestSupport.h"
#include <cstring>

#include "creatures/Item.h"
#include "effects/GameEffect.h"
#include "script/Variable.h"

namespace {

class SampleAreaEffectsTest : public SampleGameTest {
protected:
    static int Count(const CGameEffectList& l, DWORD nOpcode) {
        int n = 0;
        for (POSITION pos = l.GetHeadPosition(); pos != nullptr;) n += l.GetNext(pos)->m_effectId == nOpcode ? 1 : 0;
        return n;
    }
};

TEST_F(SampleAreaEffectsTest, TheKnightsArmourHoldsWhileHisMinuteOfStrengthRunsOut) {
    CGameArea* pArea = Game()->LoadArea(CResRef("AR0100"), 255, 0, 0);
    ASSERT_NE(pArea, nullptr);
    CGameSprite* pKnight = Named(pArea, "CORVIN");
    ASSERT_NE(pKnight, nullptr);
    StartPlay(pArea);
    for (int i = 0; i < 30; i++) Tick(pArea);

    EXPECT_EQ(Count(pKnight->m_equippedEffects, 0), 1) << "the plate's armour class, while he wears it";
    EXPECT_EQ(pKnight->m_derivedStats.m_nArmorClass, 2);
    EXPECT_EQ(Count(pKnight->m_timedEffects, 44), 1);
    EXPECT_EQ(pKnight->m_derivedStats.m_nSTR, 18) << "17 and the minute's 1";

    // Written back as a saved game writes him while the minute runs, the
    // strength goes with him and the armour stays with the plate.
    std::vector<BYTE> aFile;
    WORD nFacing = 0;
    pKnight->Marshal(aFile, nFacing, TRUE, TRUE);
    CGameSprite* pCopy = new CGameSprite(aFile.data(), static_cast<DWORD>(aFile.size()), 0, CGameSprite::EXPIRY_NEVER,
                                         0, 0, CGameSprite::SCHEDULE_ALWAYS, -1, -1, nFacing);
    ASSERT_NE(pCopy->m_id, CGameObjectArray::INVALID_INDEX);
    EXPECT_EQ(Count(pCopy->m_timedEffects, 44), 1);
    EXPECT_EQ(Count(pCopy->m_timedEffects, 0), 0) << "the plate's effect is not a timed one";
    ASSERT_NE(pCopy->m_equipment.m_items[1], nullptr) << "the plate goes with him, and its armour class with it";
    EXPECT_TRUE(pCopy->m_equipment.m_items[1]->GetResRef().IsEqualText("QPLATE"));
    BYTE nResult;
    do {
        nResult = Game()->m_cObjectArray.Delete(pCopy->m_id, CGameObjectArray::THREAD_ASYNCH, nullptr);
    } while (nResult == CGameObjectArray::SHARED);
    delete pCopy;

    for (int i = 0; i < 61 * 15; i++) Tick(pArea);
    EXPECT_EQ(Count(pKnight->m_timedEffects, 44), 0) << "the minute is over";
    EXPECT_EQ(pKnight->m_derivedStats.m_nSTR, 17);
    EXPECT_EQ(pKnight->m_derivedStats.m_nArmorClass, 2) << "the plate is still worn";
}

// The message window names who speaks each line: the poisoned wolf's
// damage lines came out without a speaker while its name had no text.
TEST_F(SampleAreaEffectsTest, TheAreasCreaturesHaveNamesForTheirLines) {
    CGameArea* pArea = Game()->LoadArea(CResRef("AR0100"), 255, 0, 0);
    ASSERT_NE(pArea, nullptr);
    for (const char* szName : {"WOLF_ALPHA", "BRANNOC", "KEEPER", "CORVIN"}) {
        CGameSprite* p = Named(pArea, szName);
        ASSERT_NE(p, nullptr) << szName;
        EXPECT_FALSE(p->GetName().IsEmpty()) << szName;
    }
}

// The sample party member who carries a lasting poison and its icon: a
// hit point a second and the icon on his portrait, until a cure takes both
// or he dies of it. Each ending runs in a game of its own.
class SamplePoisonedMemberTest : public SampleAreaEffectsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SamplePoisonedMemberTest, SuffersAndShowsTheIconUntilCuredOrDead) {
    const bool bCure = GetParam();
    CGameArea* pArea = Game()->LoadArea(CResRef("AR0100"), 255, 0, 0);
    ASSERT_NE(pArea, nullptr);
    CGameSprite* pSick = Named(pArea, "BRANNOC");
    ASSERT_NE(pSick, nullptr);
    ASSERT_TRUE(Game()->AddCharacterToParty(pSick->GetId(), -1));
    // Someone of the party lives on: the death of the whole party ends the
    // game, and with it the creature this test looks at.
    CGameSprite* pKeeper = Named(pArea, "KEEPER");
    ASSERT_NE(pKeeper, nullptr);
    ASSERT_TRUE(Game()->AddCharacterToParty(pKeeper->GetId(), -1));
    StartPlay(pArea);
    for (int i = 0; i < 15; i++) Tick(pArea);
    const auto HasIcon = [pSick](LONG n) {
        return pSick->m_portraitIcons.Find(reinterpret_cast<void*>(static_cast<intptr_t>(n))) != nullptr;
    };
    EXPECT_TRUE(HasIcon(6)) << "poisoned";
    EXPECT_NE(pSick->m_derivedStats.m_generalState & 0x4000, 0u);
    const SHORT nBefore = pSick->GetBaseHitPoints();
    for (int i = 0; i < 5 * 15; i++) Tick(pArea);
    EXPECT_NEAR(nBefore - pSick->GetBaseHitPoints(), 5, 1) << "a hit point a second";
    if (bCure) {
        ITEM_EFFECT e;
        memset(static_cast<void*>(&e), 0, sizeof(e));
        CGameEffect::ClearItemEffect(&e, 11);
        e.durationType = 1;
        pSick->AddEffect(CGameEffect::CreateFromItemEffect(&e, POINT{-1, -1}, -1, POINT{-1, -1}), 1, TRUE, TRUE);
    } else {
        pSick->SetBaseHitPoints(3);
    }
    for (int i = 0; i < 6 * 15; i++) Tick(pArea);
    EXPECT_FALSE(HasIcon(6)) << (bCure ? "cured" : "dead");
    EXPECT_EQ(Count(pSick->m_timedEffects, 25), 0);
    const SHORT nAfter = pSick->GetBaseHitPoints();
    for (int i = 0; i < 3 * 15; i++) Tick(pArea);
    EXPECT_EQ(pSick->GetBaseHitPoints(), nAfter) << "no more poison";
    if (!bCure) {
        EXPECT_NE(pSick->m_derivedStats.m_generalState & 0x800, 0u) << "dead of it";
    }
}

INSTANTIATE_TEST_SUITE_P(Endings, SamplePoisonedMemberTest, ::testing::Bool());

}  // namespace
