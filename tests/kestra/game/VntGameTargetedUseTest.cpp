// The selected creature's current button used on a point or an object: the
// action each button kind queues, at the front of an emptied queue, and a
// selection of other than one creature doing nothing.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "ItemsTestSupport.h"
#include "SpellWriter.h"
#include "script/AIAction.h"

namespace {

// Uses the selected creature's button through UseAbilityAtPoint and UseSelectedOnObject, then
// reads the creature's action queue to see what came of it. Selected prepares a creature whose
// queue holds just action 23, so a button that queues something leaves a different list and one
// that does nothing leaves {23}. The selection belongs to the game and not to the creature, so the
// looping tests empty it with UnselectAll before the next pass selects again.
class VntGameTargetedUseTest : public ItemsTest {
protected:
    // Walks from head to tail without removing anything. GetNext hands back the element at pos and
    // moves pos on, so the loop ends after the tail, and an empty queue gives an empty vector.
    static std::vector<SHORT> Queue(CGameAIBase* p) {
        std::vector<SHORT> a;
        for (POSITION pos = p->m_actionQueue.GetHeadPosition(); pos != nullptr;) {
            a.push_back(p->m_actionQueue.GetNext(pos)->m_nId);
        }
        return a;
    }
    // A selected member with a button of that kind and an action waiting.
    CFakeCreature* Selected(SHORT nKind, CFakeCreature* p = nullptr) {
        if (p == nullptr) p = Member();
        Game()->GetGroup()->Add(p->GetId());
        p->ClearActions(FALSE);
        // Both fields start cleared, so the 75 and TRUE checked later can come only from the use
        // of the button.
        p->m_nCommandPause = 0;
        p->m_bInterruptPending = FALSE;
        p->m_currentButton.m_abilityRef.m_kind = nKind;
        // Slot and ability index come back as the first and second parameter of a kind 2 action;
        // the other queued kinds carry the spell name set below instead.
        p->m_currentButton.m_abilityRef.m_slot = 16;
        p->m_currentButton.m_abilityRef.m_abilityIndex = 1;
        p->m_currentButton.m_abilityRef.m_spellRes = CResRef("SPWI112");
        p->InsertAction(CAIAction(23, POINT{5, 5}, 0, 0));
        return p;
    }
};

TEST_F(VntGameTargetedUseTest, EachButtonKindQueuesItsActionFirst) {
    struct SCase {
        SHORT nKind;
        SHORT nAtPoint;   // -1: nothing queued
        SHORT nOnObject;
    };
    // Kind 3, for example, queues 192 at a point and 191 on an object.
    const SCase aCases[] = {{2, 97, 34}, {3, 192, 191}, {4, 114, 113}, {1, 95, 31}, {5, -1, -1}};
    CFakeCreature* p = Member();
    for (const SCase& c : aCases) {
        for (BOOL bObject : {FALSE, TRUE}) {
            Selected(c.nKind, p);
            // Any value but -1 would do: the check below needs to see it change to -1.
            Game()->m_nTargetingItemSlot = 3;
            if (bObject) {
                Game()->UseSelectedOnObject(p->GetId());
            } else {
                Game()->UseAbilityAtPoint({200, 120});
            }
            const SHORT nExpected = bObject ? c.nOnObject : c.nAtPoint;
            if (nExpected == -1) {
                EXPECT_EQ(Queue(p), (std::vector<SHORT>{23})) << "kind " << c.nKind << " queues nothing";
            } else {
                // One element proves two things: the new action is at the front and the waiting 23
                // is gone. As an assertion it also keeps GetHead from being called on an empty
                // queue.
                ASSERT_EQ(Queue(p), (std::vector<SHORT>{nExpected})) << "kind " << c.nKind;
                const CAIAction* pAction = p->m_actionQueue.GetHead();
                EXPECT_EQ(p->m_nCommandPause, 75);
                EXPECT_TRUE(p->m_bInterruptPending);
                EXPECT_EQ(Game()->m_nTargetingItemSlot, -1);
                if (c.nKind == 2) {
                    EXPECT_EQ(pAction->GetParam1(), 16);
                    EXPECT_EQ(pAction->GetParam2(), 1);
                } else {
                    EXPECT_STREQ(pAction->m_sParam1, "SPWI112");
                }
                if (bObject) {
                    EXPECT_EQ(pAction->GetTarget().m_nInstance, p->GetId());
                } else {
                    EXPECT_EQ(pAction->m_ptParam.x, 200);
                    EXPECT_EQ(pAction->m_ptParam.y, 120);
                }
            }
            Game()->UnselectAll();
        }
    }
}

// A special immediate button has no action to queue: its spell lands at
// once, on the object or at the point chosen, and is fired for the other
// players to see.
TEST_F(VntGameTargetedUseTest, AnImmediateButtonLandsItsSpellAtOnce) {
    std::ifstream cIn(std::string(QV_SOURCE_DIR) + "/data/spells/PRBLESS.json");
    std::vector<uint8_t> aBytes;
    std::string sError;
    ASSERT_TRUE(CSpellWriter::SpellFromJson(nlohmann::json::parse(cIn), aBytes, sError)) << sError;
    AddMapFile("PRBLESS.SPL", std::string(aBytes.begin(), aBytes.end()));
    CFakeCreature* p = Member();
    CFakeCreature* pOther = Member();
    for (int nTarget = 0; nTarget < 3; nTarget++) {
        SCOPED_TRACE(nTarget == 0 ? "on itself" : nTarget == 1 ? "on another" : "at a point");
        // Posted counts what is waiting, so messages of the previous target must go first for the
        // count of 1 to hold.
        DropMessages();
        Selected(5, p);
        // Selected has just written SPWI112 into the button, so the name has to be replaced after
        // that call.
        p->m_currentButton.m_abilityRef.m_spellRes = CResRef("PRBLESS");
        if (nTarget == 2) {
            Game()->UseAbilityAtPoint({200, 120});
        } else {
            Game()->UseSelectedOnObject(nTarget == 0 ? p->GetId() : pOther->GetId());
        }
        EXPECT_EQ(Queue(p), (std::vector<SHORT>{23})) << "nothing is queued";
        EXPECT_EQ(Posted(26), 1u) << "the spell is fired";
        Game()->UnselectAll();
    }
    DropMessages();
}

TEST_F(VntGameTargetedUseTest, NothingHappensUnlessExactlyOneCreatureIsSelected) {
    // Each call without a creature makes a new member and adds it to the group, which gives a
    // selection of two.
    CFakeCreature* pFirst = Selected(2);
    CFakeCreature* pSecond = Selected(2);
    Game()->UseAbilityAtPoint({200, 120});
    Game()->UseSelectedOnObject(pFirst->GetId());
    EXPECT_EQ(Queue(pFirst), (std::vector<SHORT>{23}));
    EXPECT_EQ(Queue(pSecond), (std::vector<SHORT>{23}));
    Game()->UnselectAll();
    // The first creature still has its kind 2 button, so the empty selection alone explains why
    // its queue stays {23}.
    Game()->UseAbilityAtPoint({200, 120});
    EXPECT_EQ(Queue(pFirst), (std::vector<SHORT>{23}));
}

}  // namespace
