// A summoning effect that reaches a door, a region or a container calls its
// creature up beside the target point, for the effect's time.
#include "areas/AreaFileTestSupport.h"
#include "creatures/GameSprite.h"
#include "effects/GameEffect.h"
#include "game/VntGame.h"
#include "objects/GameContainer.h"
#include "objects/GameObjectArray.h"
#include "objects/GameTrigger.h"

namespace {

// Loads a small room, hands a chest or a region a summoning effect, and looks at the creatures
// that then stand in the area. The effect is built with its timing already filled in and goes
// straight to AddEffect, so the tests read the outcome of that call. Creatures that were called up
// are dismissed before the object that called them leaves the area.
class SummonTest : public AreaFileTest {
protected:
    void SetUp() override {
        AreaFileTest::SetUp();
        AddBitmap("CALLSR", SearchRows(Room(30, 30)));
        AddCreature("IMP", {{"xpValue", 5}});
        m_pArea = LoadArea("CALL");
        ASSERT_NE(m_pArea, nullptr);
    }
    CGameEffect* Summon(const char* szName, DWORD nTiming, DWORD nUntil) {
        CGameEffect* p = new CGameEffect();
        p->m_effectId = CGameEffect::OPCODE_SUMMON_CREATURE;
        p->m_res = CResRef(szName);
        p->m_target = {160, 120};
        // Both values go in as they stand: with timing 0 the caller gives an end tick of the game
        // clock, not a length.
        p->m_durationType = nTiming;
        p->m_duration = nUntil;
        return p;
    }
    std::vector<CGameSprite*> Summoned() {
        // The lists are brought up to date first, so that creatures just called up or just
        // dismissed are counted rightly.
        m_pArea->UpdateSortedLists();
        return ObjectsOf<CGameSprite>(m_pArea, CGameObject::TYPE_SPRITE);
    }
    void Dismiss(const std::vector<CGameSprite*>& a) {
        for (CGameSprite* p : a) {
            // A creature of the area ends as it leaves it.
            p->RemoveFromArea();
        }
    }
    CGameArea* m_pArea = nullptr;
};

TEST_F(SummonTest, TheCreatureAppearsOnTheTargetSquareForTheEffectsTime) {
    CAreaFileContainer r;
    memset(static_cast<void*>(&r), 0, sizeof(r));
    r.m_containerType = 2;
    const WORD aBox[4] = {90, 90, 110, 110};
    memcpy(r.m_bounds, aBox, sizeof(aBox));
    CGameContainer* pChest = new CGameContainer(m_pArea, r, nullptr, 0, nullptr, 0);
    ASSERT_NE(pChest->m_id, CGameObjectArray::INVALID_INDEX);
    Game()->m_worldTime.m_gameTime = 1000;
    // The end tick lies 15 * 60 = 900 ticks past the clock's 1000. At 15 ticks a second the
    // creature is left 60 seconds.
    pChest->AddEffect(Summon("IMP", 0, 1000 + 15 * 60), 0, FALSE, 0);
    std::vector<CGameSprite*> a = Summoned();
    ASSERT_EQ(a.size(), 1u);
    CGameSprite* pImp = a[0];
    EXPECT_EQ(pImp->GetResRef().GetResRefString(), CString("IMP"));
    EXPECT_EQ(pImp->m_pos.x, 160);
    EXPECT_EQ(pImp->m_pos.y, 120);
    // It is asked to appear; its animation shows the sequence it has for it.
    EXPECT_EQ(pImp->m_animation.m_nRequestedSequence, 1);
    // This has to stop the test on failure, because the next line takes the head of the list.
    ASSERT_EQ(pImp->m_timedEffects.GetCount(), 1);
    const CGameEffect* pStay = static_cast<const CGameEffect*>(pImp->m_timedEffects.GetHead());
    EXPECT_EQ(pStay->m_effectId, CGameEffect::OPCODE_SUMMONED);
    EXPECT_EQ(pStay->m_duration, 60u) << "the seconds the summoning has left";
    EXPECT_EQ(pStay->m_durationType, 4u);
    Dismiss(a);
    pChest->RemoveFromArea();
}

TEST_F(SummonTest, APermanentSummoningStaysAndAMissingCreatureIsLeftOut) {
    CAreaFileTrigger r;
    memset(static_cast<void*>(&r), 0, sizeof(r));
    const WORD aBox[4] = {100, 100, 200, 160};
    memcpy(r.m_bounds, aBox, sizeof(aBox));
    CGameTrigger* pRegion = new CGameTrigger(m_pArea, r, nullptr, 0);
    ASSERT_NE(pRegion->m_id, CGameObjectArray::INVALID_INDEX);
    pRegion->AddEffect(Summon("IMP", 1, 0), 0, FALSE, 0);
    std::vector<CGameSprite*> a = Summoned();
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0]->m_timedEffects.GetCount(), 0) << "a permanent summoning gives no time limit";
    Dismiss(a);
    pRegion->AddEffect(Summon("NOSUCH", 0, 0), 0, FALSE, 0);
    // The first creature was dismissed above, so one found here could come only from this second
    // call.
    EXPECT_TRUE(Summoned().empty());
    EXPECT_NE(ReadFile("test.log").find("NOSUCH cannot be made"), std::string::npos);
    pRegion->RemoveFromArea();
}

}  // namespace
