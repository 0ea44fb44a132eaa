// Using an item's ability at a creature: which item the action names, what
// refuses it, the wait of the casting cycle (none for a potion), the
// invisibility a user gives up on another creature, the projectile that
// carries the effects, and the charge spent.
#include <gtest/gtest.h>

#include <string>

#include "CreatureWalkTestSupport.h"
#include "ItemWriter.h"
#include "QueuedMessages.h"
#include "creatures/Item.h"
#include "effects/GameEffect.h"
#include "messages/Message.h"
#include "messages/MessageEffect.h"
#include "messages/MessageHandler.h"
#include "messages/MessageScriptState.h"
#include "messages/MessageSpriteState.h"
#include "script/AITrigger.h"

namespace {

constexpr SHORT ACTION_USE_ITEM = 34;

class GameSpriteItemUseTest : public CreatureAreaTest {
public:
    void SetUp() override {
        CreatureAreaTest::SetUp();
        // A wand of five charges that heals its target from afar, a potion
        // drunk by its user, and a rod that cannot be used once spent.
        WriteItem("QTWAND", R"({"category": 35, "abilities": [{"type": 3, "target": 1, "range": 10, "charges": 5,
            "depletion": 0, "projectile": 1, "features": [{"opcode": 17, "target": 2, "parameter1": 3}]}]})");
        WriteItem("QTDRINK", R"({"category": 9, "abilities": [{"type": 3, "target": 5, "range": 1, "charges": 1,
            "depletion": 1, "projectile": 1, "features": [{"opcode": 17, "target": 1, "parameter1": 8}]}]})");
        WriteItem("QTROD", R"({"category": 35, "abilities": [{"type": 3, "target": 1, "range": 10, "charges": 5,
            "depletion": 3, "projectile": 1, "features": [{"opcode": 17, "target": 2, "parameter1": 3}]}]})");
        // A staff of unlimited use.
        WriteItem("QTSTAFF", R"({"category": 35, "abilities": [{"type": 3, "target": 1, "range": 10, "charges": 0,
            "depletion": 0, "projectile": 1, "features": [{"opcode": 17, "target": 2, "parameter1": 3}]}]})");
        // Everything in sight, as a lit and watched room is.
        CVisibilityMap& cSight = m_pArea->m_cVisibility;
        for (LONG i = 0; i < cSight.GetWidth() * cSight.GetHeight(); i++) cSight.m_pMap[i].store(0x81);
        Relist("maps");
    }
    void TearDown() override {
        Clear();
        CreatureAreaTest::TearDown();
    }
    void WriteItem(const char* szName, const char* szJson) {
        std::vector<uint8_t> aBytes;
        std::string sError;
        ASSERT_TRUE(CItemWriter::ItemFromJson(nlohmann::json::parse(szJson), aBytes, sError)) << sError;
        WriteFile(std::string("maps/") + szName + ".ITM", std::string(aBytes.begin(), aBytes.end()));
    }
    void Clear() {
        DropQueuedMessages(m_pApp);
    }
    template <class T>
    int Count(LONG nTo, WORD nOpcode = 0xFFFF) {
        int n = 0;
        CPtrList& l = m_pApp->m_cMessageHandler.m_lMessages;
        for (POSITION pos = l.GetHeadPosition(); pos != nullptr;) {
            T* p = dynamic_cast<T*>(static_cast<CMessage*>(l.GetNext(pos)));
            if (p == nullptr || p->m_targetId != nTo) continue;
            if constexpr (std::is_same_v<T, CMessageAddEffect>) {
                if (nOpcode != 0xFFFF && p->m_pEffect->m_effectId != nOpcode) continue;
            }
            n++;
        }
        return n;
    }
    // A user with the item in backpack slot 18 (or none), turned toward the
    // target, its action naming the item by name or by slot.
    CWalker* User(const char* szItem, WORD nCharges, const char* szName, LONG nSlot) {
        CWalker* p = Placed({100, 100});
        if (szItem != nullptr) {
            p->m_equipment.m_items[18] = new CItem(CResRef(szItem), nCharges, 0, 0, 0, CItem::FLAG_IDENTIFIED);
        }
        p->m_currAction = CAIAction(ACTION_USE_ITEM, CAIObjectType(), nSlot, 0, 0);
        p->m_currAction.m_sParam1 = szName;
        p->m_nActionTicks = 0;
        p->m_nCastingTicks = -1;
        return p;
    }
    SHORT UseAt(CWalker* p, CGameObject* pTarget, LONG nTicks) {
        p->m_nDirection = p->GetDirection(*pTarget->GetPos());
        p->m_nActionTicks = nTicks;
        return p->UseItemAbilityOnObject(pTarget);
    }
};

TEST_F(GameSpriteItemUseTest, WhatTheActionNamesAndWhatRefusesIt) {
    CWalker* pTarget = Placed({150, 100});
    const struct {
        const char* szWhat;
        const char* szItem;
        const char* szName;
        LONG nSlot;
        SHORT nStatus;
    } aCases[] = {
        {"the name wins over the slot", "QTWAND", "QTWAND", 3, CGameAIBase::ACTION_INTERRUPTABLE},
        {"by slot", "QTWAND", "", 18, CGameAIBase::ACTION_INTERRUPTABLE},
        {"slot -1", "QTWAND", "", -1, CGameAIBase::ACTION_ERROR},
        {"an empty slot", "QTWAND", "", 5, CGameAIBase::ACTION_ERROR},
        {"a slot past the inventory", "QTWAND", "", 39, CGameAIBase::ACTION_ERROR},
        {"a slot far past it", "QTWAND", "", 100000, CGameAIBase::ACTION_ERROR},
        {"no such item", "QTWAND", "QTOTHER", 18, CGameAIBase::ACTION_ERROR},
        {"nothing carried", nullptr, "QTWAND", 18, CGameAIBase::ACTION_ERROR},
    };
    for (const auto& c : aCases) {
        CWalker* p = User(c.szItem, 5, c.szName, c.nSlot);
        EXPECT_EQ(UseAt(p, pTarget, 0), c.nStatus) << c.szWhat;
        Clear();
    }
    CWalker* p = User("QTWAND", 5, "QTWAND", 18);
    EXPECT_EQ(p->UseItemAbilityOnObject(nullptr), CGameAIBase::ACTION_ERROR) << "no target";
    p->m_currAction.m_nParam2 = 1;
    EXPECT_EQ(UseAt(p, pTarget, 0), CGameAIBase::ACTION_ERROR) << "no second ability";
}

TEST_F(GameSpriteItemUseTest, ASpentItemThatNeedsChargesRaisesItsTriggerAndIsNotUsed) {
    CWalker* pTarget = Placed({150, 100});
    CWalker* p = User("QTROD", 0, "QTROD", 18);
    EXPECT_EQ(UseAt(p, pTarget, 25), CGameAIBase::ACTION_ERROR);
    CPtrList& l = m_pApp->m_cMessageHandler.m_lMessages;
    ASSERT_EQ(l.GetCount(), 1);
    auto* pTrigger = dynamic_cast<CMessageAddTrigger*>(static_cast<CMessage*>(l.GetHead()));
    ASSERT_NE(pTrigger, nullptr);
    EXPECT_EQ(pTrigger->m_targetId, p->GetId());
    EXPECT_EQ(pTrigger->m_trigger.m_nId, 9);
    EXPECT_STREQ(static_cast<LPCSTR>(pTrigger->m_trigger.m_sParam1), "QTROD");
}

TEST_F(GameSpriteItemUseTest, AWandWaitsTwentyTicksOfItsCycleAndSpendsACharge) {
    CWalker* pTarget = Placed({150, 100});
    CWalker* p = User("QTWAND", 5, "QTWAND", 18);
    EXPECT_EQ(UseAt(p, pTarget, 0), CGameAIBase::ACTION_INTERRUPTABLE);
    EXPECT_EQ(p->m_nCastingTicks, 0) << "its own cycle starts";
    EXPECT_EQ(UseAt(p, pTarget, 19), CGameAIBase::ACTION_INTERRUPTABLE);
    EXPECT_EQ(UseAt(p, pTarget, 20), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(p->m_equipment.m_items[18]->GetUsageCount(0), 4);

    // A cycle still running when the action begins must end first.
    CWalker* pLate = User("QTWAND", 5, "QTWAND", 18);
    pLate->m_nCastingTicks = 50;
    EXPECT_EQ(UseAt(pLate, pTarget, 0), CGameAIBase::ACTION_INTERRUPTABLE);
    EXPECT_EQ(UseAt(pLate, pTarget, 30), CGameAIBase::ACTION_INTERRUPTABLE) << "the old cycle still runs";
    pLate->m_nCastingTicks = -1;
    EXPECT_EQ(UseAt(pLate, pTarget, 31), CGameAIBase::ACTION_DONE);
}

TEST_F(GameSpriteItemUseTest, APotionNeedsNoWaitAndAnInvisibleUserShowsItselfOnlyForAnother) {
    CWalker* pFriend = Placed({120, 100});
    const struct {
        const char* szWhat;
        BOOL bOnSelf;
        int nRevealed;
    } aCases[] = {
        {"drunk", TRUE, 0},
        {"given to another", FALSE, 1},
    };
    for (const auto& c : aCases) {
        CWalker* p = User("QTDRINK", 1, "QTDRINK", 18);
        p->m_derivedStats.m_generalState |= 0x10;
        CGameObject* pTarget = c.bOnSelf ? static_cast<CGameObject*>(p) : pFriend;
        EXPECT_EQ(UseAt(p, pTarget, 0), CGameAIBase::ACTION_DONE) << c.szWhat;
        EXPECT_EQ(Count<CMessageAddEffect>(p->GetId(), 136), c.nRevealed) << c.szWhat;
        EXPECT_EQ(Count<CMessageAddEffect>(p->GetId(), 17), 1) << c.szWhat << ": the user's own effect";
        Clear();
    }
}

// The wand's reach: a target past it is walked to (the action goes on), one
// cell more reaches it once the swing has begun, and a dead target is used
// on from where the user stands.
TEST_F(GameSpriteItemUseTest, AUserOutOfReachWalksAndInASwingReachesOneCellFarther) {
    // The nearest cell along the row that the wand does not reach.
    LONG nFirstOut = -1;
    for (LONG nCells = 1; nCells < 30 && nFirstOut == -1; nCells++) {
        CWalker* pTarget = Placed({100 + 16 * nCells, 100});
        CWalker* p = User("QTWAND", 5, "QTWAND", 18);
        if (UseAt(p, pTarget, 25) == CGameAIBase::ACTION_INTERRUPTABLE) nFirstOut = nCells;
        p->DropSearchRequest();
        p->FreeCurrentPath();
        Clear();
    }
    ASSERT_GT(nFirstOut, 1);
    struct SCase {
        const char* szWhat;
        LONG nCells;
        BOOL bInSwing;
        BOOL bDead;
        SHORT nStatus;
    };
    const SCase aCases[] = {
        {"out of reach: it walks", nFirstOut, FALSE, FALSE, CGameAIBase::ACTION_INTERRUPTABLE},
        {"in a swing one cell more", nFirstOut, TRUE, FALSE, CGameAIBase::ACTION_DONE},
        {"in a swing two cells more", nFirstOut + 1, TRUE, FALSE, CGameAIBase::ACTION_INTERRUPTABLE},
        {"a dead target far off", nFirstOut + 10, FALSE, TRUE, CGameAIBase::ACTION_DONE},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        CWalker* pTarget = Placed({100 + 16 * c.nCells, 100});
        if (c.bDead) {
            DWORD nState = 0x800;
            memcpy(&pTarget->BaseStat(CGAMESPRITE_BASESTATS_STATE), &nState, 4);
        }
        CWalker* p = User("QTWAND", 5, "QTWAND", 18);
        p->m_bInSwing = c.bInSwing;
        EXPECT_EQ(UseAt(p, pTarget, 25), c.nStatus);
        const bool bUsed = c.nStatus == CGameAIBase::ACTION_DONE;
        EXPECT_EQ(p->m_equipment.m_items[18]->GetUsageCount(0), bUsed ? 4 : 5);
        EXPECT_EQ(QueuedMessages(m_pApp, 26).size(), bUsed ? 1u : 0u) << "the projectile fired";
        p->DropSearchRequest();
        p->FreeCurrentPath();
        Clear();
    }
}

// A user not yet facing the target turns first and waits; at a point the
// action walks there if it must and fires at no object.
TEST_F(GameSpriteItemUseTest, AUserTurnsFirstAndAtAPointFiresAtNoObject) {
    CWalker* pTarget = Placed({150, 100});
    CWalker* p = User("QTWAND", 5, "QTWAND", 18);
    p->m_nDirection = static_cast<SHORT>((p->GetDirection(*pTarget->GetPos()) + 8) % 16);
    p->m_nActionTicks = 25;
    EXPECT_EQ(p->UseItemAbilityOnObject(pTarget), CGameAIBase::ACTION_NORMAL);
    EXPECT_EQ(Count<CMessageSetDirectionToward>(p->GetId()), 1);
    EXPECT_EQ(p->m_equipment.m_items[18]->GetUsageCount(0), 5) << "nothing used while it turns";
    Clear();

    struct SCase {
        const char* szWhat;
        POINT pt;
        SHORT nStatus;
    };
    const SCase aCases[] = {
        {"a point in reach", {150, 100}, CGameAIBase::ACTION_DONE},
        {"a point far off", {600, 100}, CGameAIBase::ACTION_INTERRUPTABLE},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        CWalker* pUser = User("QTWAND", 5, "QTWAND", 18);
        CAIAction cAction(97, c.pt, 0, 0);
        cAction.m_sParam1 = "QTWAND";
        pUser->SetCurrAction(cAction);
        pUser->m_nDirection = pUser->GetDirection(c.pt);
        pUser->m_nActionTicks = 25;
        pUser->m_nCastingTicks = -1;
        EXPECT_EQ(pUser->ExecuteAction(), c.nStatus);
        std::vector<CMessage*> aFired = QueuedMessages(m_pApp, 26);
        if (c.nStatus == CGameAIBase::ACTION_DONE) {
            ASSERT_EQ(aFired.size(), 1u);
            auto* pFire = static_cast<CMessageFireProjectile*>(aFired[0]);
            EXPECT_EQ(pFire->m_nProjectileTargetId, CGameObjectArray::INVALID_INDEX);
            EXPECT_EQ(pFire->m_ptTarget.x, c.pt.x);
            EXPECT_EQ(pFire->m_ptTarget.y, c.pt.y);
        } else {
            EXPECT_TRUE(aFired.empty());
        }
        pUser->DropSearchRequest();
        pUser->FreeCurrentPath();
        Clear();
    }
}

// Using an item on another ends the user's sanctuary; a quick button of an
// item with charges counts one fewer, one of unlimited use keeps its count.
TEST_F(GameSpriteItemUseTest, AUseEndsSanctuaryAndCountsOnlyAChargedItemsButtons) {
    CWalker* pTarget = Placed({150, 100});
    struct SCase {
        const char* szItem;
        SHORT nButtonAfter;
    };
    for (const SCase& c : {SCase{"QTWAND", 2}, SCase{"QTSTAFF", 3}}) {
        SCOPED_TRACE(c.szItem);
        CWalker* p = User(c.szItem, 5, c.szItem, 18);
        JoinParty(p);
        p->m_derivedStats.SetStat(63, 1);
        CButtonData cButton;
        cButton.m_abilityRef.m_kind = CButtonAbility::KIND_ITEM;
        cButton.m_abilityRef.m_slot = 18;
        cButton.m_abilityRef.m_abilityIndex = 0;
        cButton.m_useCount = 3;
        p->SetQuickItemButton(0, cButton);
        EXPECT_EQ(UseAt(p, pTarget, 25), CGameAIBase::ACTION_DONE);
        EXPECT_EQ(Count<CMessageAddEffect>(p->GetId(), 160), 1);
        EXPECT_EQ(p->GetQuickItemButton(0).m_useCount, c.nButtonAfter);
        Clear();
        Game()->m_nCharacters = 0;
    }
}

// A frame may still draw the potion while the update thread drinks it: the
// slot is emptied at once, the item itself lives until the frame's disposal.
TEST_F(GameSpriteItemUseTest, ADrunkPotionIsFreedByTheNextFrameNotByTheDrink) {
    Game()->DeleteDisposableItems();
    CWalker* p = User("QTDRINK", 1, "QTDRINK", 18);
    CItem* pPotion = p->m_equipment.m_items[18];
    ASSERT_NE(pPotion, nullptr);
    EXPECT_EQ(UseAt(p, p, 0), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(p->m_equipment.m_items[18], nullptr) << "the slot is empty";
    CPtrList& l = Game()->m_lstDisposableItems;
    ASSERT_EQ(l.GetCount(), 1);
    EXPECT_EQ(l.GetHead(), pPotion);
    EXPECT_STREQ(static_cast<LPCSTR>(pPotion->GetResRef().GetResRefString()), "QTDRINK") << "still readable";
    Game()->SynchronousUpdate();
    EXPECT_TRUE(l.IsEmpty()) << "the frame disposes of it";
}

}  // namespace
