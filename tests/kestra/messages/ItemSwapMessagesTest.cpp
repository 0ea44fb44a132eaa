// Item swaps made by the machine that controls the object ('I' 'R' / 'I'
// 'r'): the controller makes the swap a peer asks for, and the requester
// takes the answer; bodies whose lengths lie are refused whole.
#include <vector>

#include "MessagesTestSupport.h"
#include "creatures/Item.h"
#include "game/VntGame.h"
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

}  // namespace
