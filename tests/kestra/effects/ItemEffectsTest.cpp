// Item effects: restrictions filled on every pass, and remove curse taking
// cursed items to the pack or, with no room there, to the ground.
#include <gtest/gtest.h>

#include <cstring>

#include "ItemWriter.h"
#include "EffectEntry.h"
#include "areas/AreaFileTestSupport.h"
#include "creatures/GameSprite.h"
#include "creatures/GameSpriteEquipment.h"
#include "creatures/Item.h"
#include "effects/GameEffect.h"
#include "messages/Message.h"
#include "objects/GameContainer.h"
#include "objects/GameObjectArray.h"
#include "rules/DerivedStats.h"

namespace {

// Puts one creature with an id, a place in the party and a position into a small loaded area, then
// applies item effects to it directly. Remove curse needs this whole setting: it works on the
// equipment slots, and with a full pack it reaches the ground only through a queued message. The
// restriction test reads the lists in the derived statistics instead.
class ItemEffectsTest : public AreaFileTest {
protected:
    void SetUp() override {
        AreaFileTest::SetUp();
        // Two items that differ only in their flags: QRING carries 0x10 and is the one remove
        // curse moves, QROCK carries none and stays where it is.
        for (const auto& c : {std::make_pair("QRING", 0x10u), std::make_pair("QROCK", 0u)}) {
            std::vector<uint8_t> a;
            std::string sError;
            ASSERT_TRUE(CItemWriter::ItemFromJson({{"flags", c.second}, {"category", 10}}, a, sError)) << sError;
            AddResource(std::string(c.first) + ".ITM", a);
        }
        AddBitmap("PACKSR", SearchRows(Room(20, 20)));
        m_pArea = LoadArea("PACK");
        ASSERT_NE(m_pArea, nullptr);
        m_pSprite = new CGameSprite();
        ASSERT_EQ(Objects().Add(&m_pSprite->m_id, m_pSprite), CGameObjectArray::SUCCESS);
        m_pSprite->m_bGlobal = TRUE;
        m_pSprite->EnterAreaAt(m_pArea, {100, 100}, 0);
        // The party slot holds the creature's id, so it can be filled only after Objects().Add has
        // given one out.
        Game()->m_aCharacters[0] = Game()->m_aCharacterPortraits[0] = m_pSprite->m_id;
        Game()->m_nCharacters = 1;
    }
    void TearDown() override {
        // The party entries live in the game and not in the fixture, so they are emptied before
        // the creature they name leaves the area.
        Game()->m_aCharacters[0] = Game()->m_aCharacterPortraits[0] = -1;
        Game()->m_nCharacters = 0;
        m_pSprite->RemoveFromArea();
        AreaFileTest::TearDown();
    }
    CGameEffect* Effect(WORD nOpcode, LONG nParam1, LONG nParam2, const char* szRes = "") {
        ITEM_EFFECT e = Entry(nOpcode, nParam1, nParam2, szRes);
        // The effect has no source object (-1) and no real source or target point, so the results
        // rest on the creature it is applied to.
        return CGameEffect::CreateFromItemEffect(&e, POINT{-1, -1}, -1, POINT{-1, -1});
    }
    // A reference to the pointer in the slot, so that a test can fill a slot and later look at
    // what the effect left in it.
    CItem*& Slot(SHORT n) { return m_pSprite->m_equipment.m_items[n]; }
    CGameArea* m_pArea = nullptr;
    CGameSprite* m_pSprite = nullptr;
};

// The item leaves its slot while the effect is applied, but the pile receives it only when the
// queued message runs. That is why the slot is checked before the queue is worked off and the pile
// after it.
TEST_F(ItemEffectsTest, RemoveCurseDropsTheRingToTheGroundWhenThePackIsFull) {
    Slot(CGameSpriteEquipment::SLOT_RING_LEFT) = new CItem(CResRef("QRING"));
    // Fills the backpack to its last slot with items that are not cursed; a single free slot would
    // take the ring and no pile would be made.
    for (SHORT i = 0; i < CGameSpriteEquipment::NUM_BACKPACK_SLOTS; i++) {
        Slot(CGameSpriteEquipment::SLOT_BACKPACK + i) = new CItem(CResRef("QROCK"));
    }
    CGameEffect* p = Effect(26, 0, 0);
    p->ApplyEffect(m_pSprite);
    EXPECT_TRUE(p->m_done);
    delete p;
    EXPECT_EQ(Slot(CGameSpriteEquipment::SLOT_RING_LEFT), nullptr);
    // The pile takes the ring as its message runs.
    CPtrList& l = m_pApp->m_cMessageHandler.m_lMessages;
    // Runs until the queue is empty instead of over a fixed count, so messages posted by a running
    // message are handled too. Each one is taken off the list before it runs and is deleted
    // afterwards.
    while (!l.IsEmpty()) {
        CMessage* pMessage = static_cast<CMessage*>(l.RemoveHead());
        pMessage->Run();
        delete pMessage;
    }
    const LONG nPile = m_pArea->FindGroundPile(m_pSprite->m_pos);
    ASSERT_NE(nPile, CGameObjectArray::INVALID_INDEX);
    CGameObject* pObject = nullptr;
    ASSERT_EQ(Objects().GetShare(nPile, CGameObjectArray::THREAD_ASYNCH, &pObject), CGameObjectArray::SUCCESS);
    CGameContainer* pPile = static_cast<CGameContainer*>(pObject);
    ASSERT_NE(pPile->GetItem(0), nullptr);
    EXPECT_EQ(pPile->GetItem(0)->GetResRef().GetResRefString(), CString("QRING"));
    // Pairs with the GetShare above, for the same index and thread, and comes before the pile is
    // taken out of the area.
    Objects().ReleaseShare(nPile, CGameObjectArray::THREAD_ASYNCH);
    pPile->RemoveFromArea();
}

// The flagged item starts in backpack slot 5, so an item already in the pack is moved as well.
// Slot 0 is taken by a QROCK, which makes slot 1 the first free one: the item must turn up there
// and slot 5 must be empty.
TEST_F(ItemEffectsTest, RemoveCurseMovesACursedItemToTheFirstFreeBackpackSlot) {
    Slot(CGameSpriteEquipment::SLOT_BACKPACK + 5) = new CItem(CResRef("QRING"));
    Slot(CGameSpriteEquipment::SLOT_BACKPACK) = new CItem(CResRef("QROCK"));
    Slot(CGameSpriteEquipment::SLOT_RING_RIGHT) = new CItem(CResRef("QROCK"));
    CGameEffect* p = Effect(26, 0, 0);
    p->ApplyEffect(m_pSprite);
    delete p;
    ASSERT_NE(Slot(CGameSpriteEquipment::SLOT_BACKPACK + 1), nullptr);
    EXPECT_EQ(Slot(CGameSpriteEquipment::SLOT_BACKPACK + 1)->GetResRef().GetResRefString(), CString("QRING"));
    EXPECT_EQ(Slot(CGameSpriteEquipment::SLOT_BACKPACK + 5), nullptr);
    EXPECT_NE(Slot(CGameSpriteEquipment::SLOT_RING_RIGHT), nullptr) << "an uncursed ring stays on";
}

// For 180 the second parameter picks the list: 0 goes to m_cItemRestrictions, 1 to
// m_cItemRestrictions3. For 181 the entry with 0 is found under type 0 in the first list, while
// the one with 3 is missing there and counted in m_cItemTypeRestrictions3.
TEST_F(ItemEffectsTest, RestrictionsGoToTheListTheirParameterNames) {
    CDerivedStats& d = m_pSprite->m_derivedStats;
    for (CGameEffect* p : {Effect(180, 10000, 0, "QSWORD"), Effect(180, 5, 1, "QSWORD"), Effect(181, 7, 0),
                           Effect(181, 7, 3)}) {
        p->ApplyEffect(m_pSprite);
        EXPECT_FALSE(p->m_done);
        delete p;
    }
    LONG nValue = 0;
    CGameEffect* pEffect = nullptr;
    // OnList hands back the first parameter of the entry it finds, 10000 here; the 5 of the other
    // QSWORD entry would show that the two lists were mixed up.
    EXPECT_TRUE(d.m_cItemRestrictions.OnList(CResRef("QSWORD"), nValue, pEffect));
    EXPECT_EQ(nValue, 10000);
    EXPECT_EQ(d.m_cItemRestrictions.GetCount(), 1);
    EXPECT_EQ(d.m_cItemRestrictions3.GetCount(), 1);
    EXPECT_TRUE(d.m_cItemTypeRestrictions.OnList(0, nValue, pEffect));
    EXPECT_FALSE(d.m_cItemTypeRestrictions.OnList(3, nValue, pEffect));
    EXPECT_EQ(d.m_cItemTypeRestrictions3.GetCount(), 1);
}

}  // namespace
