// A creature's whole inventory on the wire and on the machine that receives
// it: the bytes a peer sends, bodies a peer could lie in, and a receiver's
// copy brought into line slot by slot.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "creatures/GameSprite.h"
#include "creatures/Item.h"
#include "game/VntGame.h"
#include "messages/Message.h"
#include "messages/MessageBytesTestSupport.h"
#include "messages/MessageSetInventory.h"
#include "objects/GameObjectArray.h"
#include "objects/ScriptedTestSupport.h"

namespace {

using E = CGameSpriteEquipment;

constexpr LONG REMOTE_ID = 0x21;

// Items without a file; the usage counts they hold travel as they are (a
// stack of one), and the wear word tells copies apart.
CItem* Item(const char* szName, WORD nWear = 0, DWORD dwFlags = 0) {
    return new CItem(CResRef(szName), 1, 0, 0, nWear, dwFlags);
}

class InventoryMessageTest : public ScriptedTest {
protected:
    CGameSprite* MappedCreature(LONG nRemote = REMOTE_ID) { return Mapped(Make<CGameSprite>(), nRemote); }
    // What the controller of a creature would send for these slots.
    std::vector<BYTE> SentFor(std::initializer_list<std::pair<SHORT, CItem*>> aSlots, BYTE nWeapon = E::SLOT_FIST) {
        CGameSprite* pSender = MappedCreature(0x50);
        for (const auto& c : aSlots) pSender->m_equipment.m_items[c.first] = c.second;
        pSender->m_equipment.m_selectedWeapon = nWeapon;
        CMessageSetInventory c(pSender, pSender->GetId(), pSender->GetId());
        std::vector<BYTE> a = MessagePacket(c);
        // Addressed to the receiver's creature.
        a[7] = static_cast<BYTE>(REMOTE_ID);
        return a;
    }
};

TEST_F(InventoryMessageTest, TheBodyIsTheFilledSlotsInOrderAfterTheSelection) {
    CGameSprite* p = MappedCreature();
    CMessageSetInventory cEmpty(p, p->GetId(), p->GetId());
    // No items: the address, a count of 0, the fist and ability 0.
    EXPECT_EQ(AsHex(MessagePacket(cEmpty)), "FF4337" "04000000" "21000000" "0000" "0A" "0000");
    p->m_equipment.m_items[35] = Item("SW1H01", 3, 0x9);
    p->m_equipment.m_items[3] = Item("BOOT");
    p->m_equipment.m_selectedWeapon = 35;
    p->m_equipment.m_selectedWeaponAbility = 1;
    CMessageSetInventory c(p, p->GetId(), p->GetId());
    EXPECT_EQ(AsHex(MessagePacket(c)),
              "FF4337"
              "04000000"
              "21000000"
              "0200"
              "23"
              "0100"
              "0300"
              "04"
              "424F4F54"
              "0100"
              "0000"
              "0000"
              "0000"
              "01000000"
              "2300"
              "06"
              "535731483031"
              "0100"
              "0000"
              "0000"
              "0300"
              "09000000");
    // The message only borrowed them: the creature's items are still whole.
    EXPECT_STREQ(p->m_equipment.m_items[3]->GetResRef().GetResRefString(), "BOOT");
    // A creature gone on the sender sends nothing.
    CMessageSetInventory cGone(nullptr, 999, 999);
    EXPECT_EQ(MessagePacket(cGone).size(), 3u);
}

TEST_F(InventoryMessageTest, ReadItemsComeBackInTheirSlotsWithTheirValues) {
    CGameSprite* p = MappedCreature();
    const std::vector<BYTE> a = SentFor({{0, Item("AMUL01", 2, 0x80000001)}, {38, Item("STAF01")}}, 38);
    CMessageSetInventory r;
    ASSERT_TRUE(ReadMessage(r, a));
    EXPECT_EQ(r.m_targetId, p->GetId());
    EXPECT_EQ(r.m_nSelectedWeapon, 38);
    ASSERT_NE(r.m_items[0], nullptr);
    EXPECT_STREQ(r.m_items[0]->GetResRef().GetResRefString(), "AMUL01");
    EXPECT_EQ(r.m_items[0]->m_wear, 2);
    EXPECT_EQ(r.m_items[0]->m_flags, 0x80000001u);
    ASSERT_NE(r.m_items[38], nullptr);
    for (SHORT i = 1; i < 38; i++) EXPECT_EQ(r.m_items[i], nullptr) << "slot " << i;
    // A creature not mapped here reads as none: the Run finds nobody.
    std::vector<BYTE> aUnmapped = a;
    aUnmapped[3] = 9;
    CMessageSetInventory rUnmapped;
    ASSERT_TRUE(ReadMessage(rUnmapped, aUnmapped));
    EXPECT_EQ(rUnmapped.m_targetId, CGameObjectArray::INVALID_INDEX);
    rUnmapped.Run();
}

// The size of a stack is its first usage count, which an item without
// abilities (the party's gold) has too: it arrives whole.
TEST_F(InventoryMessageTest, AStackOfAnItemWithoutAbilitiesKeepsItsSize) {
    MappedCreature();
    const std::vector<BYTE> a = SentFor({{18, new CItem(CResRef("MISC07"), 25, 0, 0, 0, 0)}});
    CMessageSetInventory r;
    ASSERT_TRUE(ReadMessage(r, a));
    ASSERT_NE(r.m_items[18], nullptr);
    EXPECT_EQ(r.m_items[18]->GetKnownUsageCount(0), 25);
}

TEST_F(InventoryMessageTest, BodiesThatAreShortLongOrLyingAreRefused) {
    MappedCreature();
    const std::vector<BYTE> aGood = SentFor({{3, Item("BOOT")}, {18, Item("POTN01")}});
    CMessageSetInventory rGood;
    ASSERT_TRUE(ReadMessage(rGood, aGood));
    for (size_t n = 0; n < aGood.size(); n++) {
        CMessageSetInventory r;
        EXPECT_FALSE(ReadMessage(r, std::vector<BYTE>(aGood.begin(), aGood.begin() + static_cast<long>(n))))
            << "cut to " << n;
    }
    std::vector<BYTE> aLonger = aGood;
    aLonger.push_back(0);
    CMessageSetInventory rLonger;
    EXPECT_FALSE(ReadMessage(rLonger, aLonger)) << "a byte left over";

    // Offsets: 11 the count, 13 the weapon slot, 16 the first entry's slot,
    // 18 its name length; the second entry's slot follows its 17 bytes.
    const size_t SECOND = 16 + 2 + 13 + 4;
    struct SCase {
        const char* szName;
        size_t nAt;
        std::vector<BYTE> aValue;
    } aCases[] = {
        {"a count of one for two entries", 11, {1, 0}},
        {"a count of three for two entries", 11, {3, 0}},
        {"a count past the 39 slots", 11, {40, 0}},
        {"a negative count", 11, {0xFF, 0xFF}},
        {"a weapon slot past the slots", 13, {39}},
        {"a slot past the slots", 16, {39, 0}},
        {"a negative slot", 16, {0xFF, 0xFF}},
        {"the same slot twice", SECOND, {3, 0}},
        {"slots out of order", SECOND, {2, 0}},
        {"a name of nine letters", 18, {9}},
        {"a name longer than what is left", 18, {8}},
        // The name is looked up as a resource.
        {"a zero inside the name", 20, {0}},
        {"a path in the name", 20, {'/'}},
    };
    for (const SCase& c : aCases) {
        std::vector<BYTE> a = aGood;
        for (size_t i = 0; i < c.aValue.size(); i++) a[c.nAt + i] = c.aValue[i];
        CMessageSetInventory r;
        EXPECT_FALSE(ReadMessage(r, a)) << c.szName;
    }
    // Any four bytes made huge are still read within the body.
    for (size_t nAt = 3; nAt + 3 < aGood.size(); nAt++) {
        std::vector<BYTE> a = aGood;
        for (size_t i = 0; i < 4; i++) a[nAt + i] = 0xFF;
        CMessageSetInventory r;
        ReadMessage(r, a);
    }
    // The dispatcher builds it from its subtype.
    std::unique_ptr<CMessage> pMade(CMessage::CreateFromSubType(55));
    ASSERT_NE(dynamic_cast<CMessageSetInventory*>(pMade.get()), nullptr);
}

TEST_F(InventoryMessageTest, AReceiverTakesOnlyTheSlotsThatDiffer) {
    CGameSprite* p = MappedCreature();
    E& e = p->m_equipment;
    CItem* pKept = Item("POTN01", 5);
    e.m_items[18] = pKept;
    e.m_items[19] = Item("SCRL01", 1, 0);
    e.m_items[20] = Item("RING01");
    // The sender's potion is the same; its scroll's flags differ; its ring
    // is gone; it holds a new sword in the first weapon slot, selected.
    const std::vector<BYTE> a =
        SentFor({{18, Item("POTN01", 5)}, {19, Item("SCRL01", 1, 0x1)}, {35, Item("SW1H01")}}, 35);
    CMessageSetInventory r;
    ASSERT_TRUE(ReadMessage(r, a));
    r.Run();
    EXPECT_EQ(e.m_items[18], pKept) << "an equal slot keeps the receiver's own item";
    ASSERT_NE(e.m_items[19], nullptr);
    EXPECT_EQ(e.m_items[19]->m_flags, 0x1u);
    EXPECT_EQ(e.m_items[20], nullptr);
    ASSERT_NE(e.m_items[35], nullptr);
    EXPECT_STREQ(e.m_items[35]->GetResRef().GetResRefString(), "SW1H01");
    for (CItem* pItem : r.m_items) EXPECT_EQ(pItem, nullptr) << "the message gave every item up";

    // An empty inventory empties every slot of the copy.
    CMessageSetInventory rEmpty;
    ASSERT_TRUE(ReadMessage(rEmpty, SentFor({})));
    rEmpty.Run();
    for (SHORT i = 0; i < E::NUM_SLOTS; i++) EXPECT_EQ(e.m_items[i], nullptr) << "slot " << i;
    EXPECT_EQ(e.m_selectedWeapon, E::SLOT_FIST);
}

TEST_F(InventoryMessageTest, ANonCreatureTargetTakesNothingAndLeaksNothing) {
    CFakeScripted* pOther = Scripted();
    pOther->m_remotePlayerID = 4;
    pOther->m_remoteObjectID = REMOTE_ID;
    Game().m_cRemoteObjectArray.Add(4, REMOTE_ID, pOther->GetId(), 0);
    CMessageSetInventory r;
    ASSERT_TRUE(ReadMessage(r, SentFor({{18, Item("POTN01")}})));
    r.Run();
    // The sanitizer's leak check holds the message to freeing its copy.
}

}  // namespace
