// Item swaps made by the machine that controls the object ('I' 'R' / 'I'
// 'r'): the controller makes the swap a peer asks for, and the requester
// takes the answer; bodies whose lengths lie are refused whole.
#include <string>
#include <vector>

#include "MessagesTestSupport.h"
#include "creatures/GameSprite.h"
#include "creatures/Item.h"
#include "game/VntGame.h"
#include "messages/GamePermission.h"
#include "objects/GameContainer.h"
#include "objects/GameObjectArray.h"
#include "objects/GameRemoteObjectArray.h"

namespace {

class ItemSwapTest : public MessagesTest {
protected:
    void TearDown() override {
        Net().m_bSessionOpen = FALSE;
        MessagesTest::TearDown();
    }
    static void Item(std::vector<BYTE>& a, const std::string& sName, WORD nCount) {
        a.push_back(static_cast<BYTE>(sName.size()));
        a.insert(a.end(), sName.begin(), sName.end());
        a.insert(a.end(), {static_cast<BYTE>(nCount), 0, 0, 0, 0, 0, 0, 0});
        Put32(a, 1);
    }
    static std::vector<BYTE> Reply(BYTE nResult, int nCursor, const std::string& sName, DWORD nValue) {
        std::vector<BYTE> a{nResult};
        if (nCursor >= 0) a.push_back(static_cast<BYTE>(nCursor));
        if (!sName.empty()) Item(a, sName, 3);
        Put32(a, nValue);
        return Packet('I', 'r', a);
    }
};

TEST_F(ItemSwapTest, AnAnswerGivesTheCursorItsItemOnlyWhenItHolds) {
    struct SCase {
        const char* szWhat;
        std::vector<BYTE> aPacket;
        BYTE nResult;
        bool bItem;
        LONG nValue;
    };
    const SCase aCases[] = {
        {"made, an item back", Reply(1, 1, "QARROW", 7), 1, true, 7},
        {"made, the cursor empty", Reply(1, 0, "", 9), 1, false, 9},
        {"not made", Reply(0, -1, "", 5), 0, false, 5},
        {"a name too long", Reply(1, 1, "QARROWXYZ", 7), 0, false, -1},
        {"a name with a path", Reply(1, 1, "..\\A", 7), 0, false, -1},
        {"a cursor byte of 2", Reply(1, 2, "", 7), 0, false, -1},
        {"no value", Packet('I', 'r', {1, 0}), 0, false, -1},
        {"bytes left over", Packet('I', 'r', {0, 1, 0, 0, 0, 0}), 0, false, -1},
    };
    for (const SCase& c : aCases) {
        CItem cSent;
        CItem* pItem = &cSent;
        LONG nValue = 0;
        EXPECT_EQ(CKestraMessage::ReadItemSwapReply(c.aPacket.data(), static_cast<DWORD>(c.aPacket.size()), &pItem,
                                                    &nValue),
                  c.nResult)
            << c.szWhat;
        EXPECT_EQ(nValue, c.nValue) << c.szWhat;
        if (c.nResult != 1) {
            EXPECT_EQ(pItem, &cSent) << c.szWhat << ": the cursor keeps its item";
        } else if (c.bItem) {
            ASSERT_NE(pItem, nullptr) << c.szWhat;
            EXPECT_STREQ(pItem->GetResRef().GetResRefString(), "QARROW");
            EXPECT_EQ(pItem->m_useCount1, 3);
            delete pItem;
        } else {
            EXPECT_EQ(pItem, nullptr) << c.szWhat;
        }
    }
}

TEST_F(ItemSwapTest, TheControllerPutsTheSentItemIntoItsContainer) {
    OpenSession(1, 0);
    MakeReady(IdOf(1));
    CGameContainer* pChest = new CGameContainer();
    ASSERT_EQ(Game()->m_cObjectArray.Add(&pChest->m_id, pChest), CGameObjectArray::SUCCESS);
    ASSERT_EQ(pChest->m_remotePlayerID, static_cast<LONG>(IdOf(1)));
    std::vector<BYTE> aBody{'G'};
    Put32(aBody, IdOf(1));
    Put32(aBody, static_cast<DWORD>(pChest->m_remoteObjectID));
    aBody.insert(aBody.end(), {0, 0, 1, 0, 1});
    Item(aBody, "QARROW", 4);
    const std::vector<BYTE> aGood = Packet('I', 'R', aBody);
    // Cut or lengthened, or naming an object not mapped, it changes nothing.
    std::vector<BYTE> aCut(aGood.begin(), aGood.end() - 1);
    std::vector<BYTE> aLong = aGood;
    aLong.push_back(0);
    std::vector<BYTE> aOther = aGood;
    aOther[8] ^= 0x40;
    for (const std::vector<BYTE>* p : {&aCut, &aLong, &aOther}) {
        Layer().OnItemSwapRequest(2, p->data(), static_cast<DWORD>(p->size()));
        EXPECT_EQ(pChest->GetItem(0), nullptr);
    }
    // A machine waiting for its own answer does not change the object.
    Layer().m_bInBlockingHandler = 1;
    EXPECT_TRUE(Layer().OnItemSwapRequest(2, aGood.data(), static_cast<DWORD>(aGood.size())));
    Layer().m_bInBlockingHandler = 0;
    EXPECT_EQ(pChest->GetItem(0), nullptr);
    EXPECT_TRUE(Layer().OnItemSwapRequest(2, aGood.data(), static_cast<DWORD>(aGood.size())));
    Handler().ProcessMessages();
    ASSERT_NE(pChest->GetItem(0), nullptr);
    EXPECT_STREQ(pChest->GetItem(0)->GetResRef().GetResRefString(), "QARROW");
}

// A member's items are handled by another player only with the right to
// modify characters, which that player's inventory asks; without it an item
// still goes into a free slot of the backpack, as an inventory closing with
// an item on the cursor and a purchase put it there. The host is heard
// whatever its rights, and a container is open to everyone.
TEST_F(ItemSwapTest, AnotherPlayersMemberIsHandledOnlyWithTheRightToModifyCharacters) {
    OpenSession(1, 0);
    for (int i = 0; i < 3; i++) MakeReady(IdOf(i));
    CGameSprite* pMember = new CGameSprite();
    ASSERT_EQ(Game()->m_cObjectArray.Add(&pMember->m_id, pMember), CGameObjectArray::SUCCESS);
    ASSERT_TRUE(Game()->AddCharacterToParty(pMember->m_id, -1));
    CItem*(&aItems)[CGameSpriteEquipment::NUM_SLOTS] = pMember->m_equipment.m_items;
    aItems[18] = new CItem(CResRef("QARROW"), 5, 0, 0, 0, CItem::FLAG_IDENTIFIED);
    aItems[1] = new CItem(CResRef("QHELM"), 0, 0, 0, 0, CItem::FLAG_IDENTIFIED);
    for (int i = 0; i < 3; i++) Settings().m_pPlayerPermissions[i].SetPermission(CGamePermission::MODIFY_CHARACTERS, 0);
    const auto Swap = [&](int nSender, BYTE nKind, WORD nSlot, const char* szItem) {
        std::vector<BYTE> aBody{nKind};
        Put32(aBody, IdOf(1));
        Put32(aBody, static_cast<DWORD>(pMember->m_remoteObjectID));
        aBody.insert(aBody.end(), {static_cast<BYTE>(nSlot & 0xFF), static_cast<BYTE>(nSlot >> 8), 0xFF, 0xFF,
                                   static_cast<BYTE>(szItem != nullptr ? 1 : 0)});
        if (szItem != nullptr) Item(aBody, szItem, 1);
        const std::vector<BYTE> a = Packet('I', 'R', aBody);
        Layer().OnItemSwapRequest(static_cast<SHORT>(nSender), a.data(), static_cast<DWORD>(a.size()));
        Handler().ProcessMessages();
    };
    const auto Holds = [&](int nSlot) {
        return aItems[nSlot] == nullptr ? std::string() : std::string(aItems[nSlot]->GetResRef().GetResRefString());
    };
    Swap(2, 'g', 18, nullptr);
    EXPECT_EQ(Holds(18), "QARROW") << "taken out without the right";
    Swap(2, 'P', 1, nullptr);
    EXPECT_EQ(Holds(1), "QHELM") << "an equipment slot without the right";
    Swap(2, 'g', 18, "QPOTION");
    EXPECT_EQ(Holds(18), "QARROW") << "put over what the slot holds";
    Swap(2, 'g', 19, "QPOTION");
    EXPECT_EQ(Holds(19), "QPOTION") << "put into a free slot";
    Swap(2, 'g', CVntGame::SLOT_ANY_BACKPACK, "QRING");
    EXPECT_EQ(Holds(20), "QRING") << "put into any free slot";
    Swap(0, 'g', 19, nullptr);
    EXPECT_EQ(Holds(19), "") << "the host takes it out";
    Settings().m_pPlayerPermissions[2].SetPermission(CGamePermission::MODIFY_CHARACTERS, 1);
    Swap(2, 'g', 20, nullptr);
    EXPECT_EQ(Holds(20), "") << "taken out with the right";
}

}  // namespace
