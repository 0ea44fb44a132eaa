// Actions 194 and 219: a creature of a file takes the acting creature's
// place, facing, hit points and timed effects, in a small area with the
// creature files the builder's writer makes.
#include <gtest/gtest.h>

#include <cstring>

#include "QueuedMessages.h"
#include "areas/AreaFileTestSupport.h"
#include "creatures/GameSprite.h"
#include "effects/GameEffect.h"
#include "game/VntGame.h"
#include "messages/Message.h"
#include "messages/MessageEffect.h"
#include "objects/GameObjectArray.h"
#include "script/Variable.h"
#include "script/VariableHash.h"

namespace {

// Runs the shape change actions on a villager in a small loaded area and looks at what they leave
// there. Change executes the action directly, after which Of finds the new creatures by their
// resource name and PostedEffects reads the visual effects still waiting in the message queue.
// Since that queue is shared with everything else the area does, tests that count effects empty it
// just before the change.
class ShapeChangeTest : public AreaFileTest {
protected:
    // The search bitmap bears the area's name with SR added and is in place before LoadArea. The
    // villager has 9 of 12 hit points and the wolf 30, so a result of 9 can come neither from the
    // wolf's file nor from the villager's maximum.
    void SetUp() override {
        AreaFileTest::SetUp();
        AddBitmap("SHAPSR", SearchRows(Room(30, 30)));
        AddCreature("VILLAGER", {{"scriptName", "Villager"}, {"hitPoints", 9}, {"maxHitPoints", 12}});
        AddCreature("WOLF", {{"scriptName", "Wolf"}, {"hitPoints", 30}, {"maxHitPoints", 30}});
        m_pArea = LoadArea("SHAP");
        ASSERT_NE(m_pArea, nullptr);
    }
    // The base class goes last, because dropping the messages and emptying the area still work on
    // the application and area it set up.
    void TearDown() override {
        DropMessages();
        EmptyPartyAndArea(m_pArea);
        AreaFileTest::TearDown();
    }

    CGameSprite* Creature(const char* szName, POINT pt, SHORT nFacing) {
        return PlaceCreature(m_pArea, szName, pt, nFacing);
    }
    // The creature to become travels in the action's string parameter. The action runs once,
    // outside the game's own tick, and its status is returned.
    static SHORT Change(CGameSprite* p, SHORT nAction, const char* szInto) {
        CAIAction c;
        c.m_nId = nAction;
        c.m_sParam1 = szInto;
        p->SetCurrAction(c);
        return p->ExecuteAction();
    }
    // A running duration effect of opcode 0 the creature owns.
    static CGameEffect* Effect(DWORD nTiming, LONG nAmount) {
        ITEM_EFFECT e;
        memset(static_cast<void*>(&e), 0, sizeof(e));
        CGameEffect::ClearItemEffect(&e, 0);
        // The amount serves as a mark by which a test recognises the effect again: 7 on the timed
        // one, 3 on the equipped one.
        e.effectAmount = nAmount;
        e.durationType = static_cast<WORD>(nTiming);
        return CGameEffect::CreateFromItemEffect(&e, POINT{-1, -1}, -1, POINT{-1, -1});
    }
    std::vector<CGameSprite*> Of(const char* szRes) {
        std::vector<CGameSprite*> a;
        for (CGameSprite* p : ObjectsOf<CGameSprite>(m_pArea, CGameObject::TYPE_SPRITE)) {
            // Both names pass through CResRef, so they are compared in the same form.
            if (p->GetResRef().GetResRefString() == CResRef(szRes).GetResRefString()) a.push_back(p);
        }
        return a;
    }
    // Walks the queue in posting order and takes nothing out. The pointers still belong to the
    // queue and must not be used after DropMessages.
    std::vector<CMessageAddEffect*> PostedEffects() {
        std::vector<CMessageAddEffect*> a;
        CPtrList& l = m_pApp->m_cMessageHandler.m_lMessages;
        for (POSITION pos = l.GetHeadPosition(); pos != nullptr;) {
            CMessage* p = static_cast<CMessage*>(l.GetNext(pos));
            if (auto* pEffect = dynamic_cast<CMessageAddEffect*>(p)) a.push_back(pEffect);
        }
        return a;
    }
    void DropMessages() { DropQueuedMessages(m_pApp); }

    CGameArea* m_pArea = nullptr;
};

TEST_F(ShapeChangeTest, TheNewCreatureTakesThePlaceFacingHitPointsAndTimedEffects) {
    CGameSprite* p = Creature("VILLAGER", {160, 120}, 5);
    ASSERT_NE(p, nullptr);
    p->m_timedEffects.AddTail(Effect(CGameEffect::TIMING_DURATION, 7));
    p->m_equippedEffects.AddTail(Effect(CGameEffect::TIMING_WHILE_EQUIPPED, 3));
    // Copied by value, so the comparison does not depend on what the change does to the old
    // creature.
    const POINT ptWas = *p->GetPos();
    DropMessages();

    ASSERT_EQ(Change(p, 194, "WOLF"), CGameAIBase::ACTION_DONE);
    const std::vector<CGameSprite*> a = Of("WOLF");
    ASSERT_EQ(a.size(), 1u);
    CGameSprite* pWolf = a[0];
    // Places are compared by search map cell, 16 by 12 pixels: from (160, 120), any point with x
    // 160 to 175 and y 120 to 131 is accepted.
    EXPECT_EQ(pWolf->GetPos()->x / 16, ptWas.x / 16);
    EXPECT_EQ(pWolf->GetPos()->y / 12, ptWas.y / 12);
    EXPECT_EQ(pWolf->m_nDirection, 5);
    EXPECT_EQ(pWolf->GetBaseHitPoints(), 9) << "the acting creature's hit points, not the file's";
    ASSERT_EQ(pWolf->m_timedEffects.GetCount(), 1) << "a copy of the timed effect";
    // The two lists must not share one effect object, or removing it from one creature would leave
    // the other with a dead pointer.
    EXPECT_NE(pWolf->m_timedEffects.GetHead(), p->m_timedEffects.GetHead());
    EXPECT_EQ(pWolf->m_timedEffects.GetHead()->m_effectAmount, 7);
    EXPECT_EQ(p->m_timedEffects.GetCount(), 1) << "the original keeps its own";
    EXPECT_EQ(pWolf->m_equippedEffects.GetCount(), 0) << "equipped effects come from its own items";
    EXPECT_TRUE(p->m_bRemovePending) << "a creature outside the party leaves on its next tick";

    // The area's table of named creatures must lead from the new creature's script name to its
    // object id.
    CVariable* pEntry = m_pArea->GetNamedCreatures()->FindKey(CString("Wolf"));
    ASSERT_NE(pEntry, nullptr);
    EXPECT_EQ(pEntry->m_nValue, pWolf->GetId());

    const std::vector<CMessageAddEffect*> aVisuals = PostedEffects();
    // Fatal on purpose: the loop below indexes three kinds by position, and their order, 14 then
    // 12 then 13, is part of the check.
    ASSERT_EQ(aVisuals.size(), 3u) << "194 marks the change";
    const LONG anKinds[] = {14, 12, 13};
    for (size_t i = 0; i < aVisuals.size(); i++) {
        EXPECT_EQ(aVisuals[i]->m_targetId, pWolf->GetId());
        ASSERT_NE(aVisuals[i]->m_pEffect, nullptr);
        EXPECT_EQ(aVisuals[i]->m_pEffect->m_effectId, 141u);
        EXPECT_EQ(aVisuals[i]->m_pEffect->m_dwFlags, anKinds[i]) << i;
    }
}

TEST_F(ShapeChangeTest, AQuietChangeMakesTheSameCreatureWithoutVisuals) {
    CGameSprite* p = Creature("VILLAGER", {160, 120}, 2);
    ASSERT_NE(p, nullptr);
    // Messages left from placing the villager would otherwise count as visuals of the change.
    DropMessages();
    ASSERT_EQ(Change(p, 219, "WOLF"), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(Of("WOLF").size(), 1u);
    EXPECT_TRUE(PostedEffects().empty());
}

TEST_F(ShapeChangeTest, APartyMemberStaysBesideItsNewShape) {
    CGameSprite* p = Creature("VILLAGER", {160, 120}, 0);
    ASSERT_NE(p, nullptr);
    Join(p);
    ASSERT_EQ(Change(p, 219, "WOLF"), CGameAIBase::ACTION_DONE);
    // The same action marks a creature outside the party for removal; membership alone keeps this
    // one in the area.
    EXPECT_FALSE(p->m_bRemovePending);
    EXPECT_EQ(p->m_pArea, m_pArea);
    EXPECT_EQ(Of("WOLF").size(), 1u);
}

TEST_F(ShapeChangeTest, AnUnknownCreatureIsAnErrorButTheActorStillLeaves) {
    CGameSprite* p = Creature("VILLAGER", {160, 120}, 0);
    ASSERT_NE(p, nullptr);
    // The count can stay equal although the actor is leaving, because removal is only marked here
    // and carried out on a later tick. A creature made by mistake would raise it.
    const size_t nBefore = ObjectsOf<CGameSprite>(m_pArea, CGameObject::TYPE_SPRITE).size();
    EXPECT_EQ(Change(p, 194, "NOSUCH"), CGameAIBase::ACTION_ERROR);
    // An empty name fails in the same way as one without a file.
    EXPECT_EQ(Change(p, 194, ""), CGameAIBase::ACTION_ERROR);
    EXPECT_TRUE(p->m_bRemovePending);
    EXPECT_EQ(ObjectsOf<CGameSprite>(m_pArea, CGameObject::TYPE_SPRITE).size(), nBefore);
}

}  // namespace
