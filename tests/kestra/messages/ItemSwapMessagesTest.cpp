// Item swaps made by the machine that controls the object ('I' 'R' / 'I'
// 'r'): the controller makes the swap a peer asks for, and the requester
// takes the answer; bodies whose lengths lie are refused whole.
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "JsonLibrary.h"

#include "LoopbackTestSupport.h"
#include "MessagesTestSupport.h"
#include "WinDebug.h"
#include "ItemWriter.h"
#include "MessageBytesTestSupport.h"
#include "messages/MessageSetInventory.h"
#include "creatures/GameSprite.h"
#include "creatures/Item.h"
#include "game/VntGame.h"
#include "messages/GamePermission.h"
#include "objects/GameContainer.h"
#include "objects/GameObjectArray.h"
#include "objects/GameRemoteObjectArray.h"

namespace {

// A fixture with the stacks the swaps move, as items the game can read.
template <class Base>
class WithSwapItems : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        std::filesystem::create_directories(this->PathOf("items"));
        for (const auto& c : {std::make_pair("QARROW", 40), std::make_pair("QPOTION", 5)}) {
            std::vector<uint8_t> a;
            std::string sError;
            const nlohmann::json j = {{"name", 1}, {"unidentifiedName", 1}, {"category", 5}, {"maxStack", c.second},
                                      {"flags", 4}};
            ASSERT_TRUE(CItemWriter::ItemFromJson(j, a, sError)) << sError;
            this->WriteFile(std::string("items/") + c.first + ".ITM", std::string(a.begin(), a.end()));
        }
        ASSERT_TRUE(this->m_pApp->cDimm.AddToDirectoryList(CString(this->PathOf("items").c_str()), TRUE));
    }
    // An item as the swap messages carry it: its name, its count and its
    // flags.
    static void PutSwapItem(std::vector<BYTE>& a, const std::string& sName, WORD nCount) {
        a.push_back(static_cast<BYTE>(sName.size()));
        a.insert(a.end(), sName.begin(), sName.end());
        a.insert(a.end(), {static_cast<BYTE>(nCount), 0, 0, 0, 0, 0, 0, 0});
        Base::Put32(a, 1);
    }
};

class ItemSwapTest : public WithSwapItems<MessagesTest> {
protected:
    void TearDown() override {
        Net().m_bSessionOpen = FALSE;
        MessagesTest::TearDown();
    }
    static void Item(std::vector<BYTE>& a, const std::string& sName, WORD nCount) { PutSwapItem(a, sName, nCount); }
    // A creature of Bob's (slot 2) as this machine knows it, and Bob's own
    // copy of it, whose inventory Bob's broadcast tells.
    void MakeBobsCreature(std::initializer_list<std::pair<SHORT, CItem*>> aItems) {
        m_pBobs = new CGameSprite();
        m_pBobsOwn = new CGameSprite();
        for (CGameSprite* p : {m_pBobs, m_pBobsOwn}) {
            ASSERT_EQ(Game()->m_cObjectArray.Add(&p->m_id, p), CGameObjectArray::SUCCESS);
            p->m_remotePlayerID = static_cast<LONG>(IdOf(2));
            p->m_remoteObjectID = 0x50;
        }
        Game()->m_cRemoteObjectArray.AddLocal(static_cast<LONG>(IdOf(2)), 0x50, m_pBobs->m_id);
        for (const auto& c : aItems) {
            m_pBobs->m_equipment.m_items[c.first] = new CItem(*c.second);
            m_pBobsOwn->m_equipment.m_items[c.first] = c.second;
        }
    }
    // Bob's broadcast of its creature once the slot holds nCount of the
    // item (none for 0).
    void BobsSlotBecomes(SHORT nSlot, WORD nCount) {
        CItem*& pItem = m_pBobsOwn->m_equipment.m_items[nSlot];
        if (nCount == 0) {
            delete pItem;
            pItem = nullptr;
        } else {
            pItem->m_useCount1 = nCount;
        }
        CMessageSetInventory c(m_pBobsOwn, m_pBobsOwn->m_id, m_pBobsOwn->m_id);
        Deliver(2, MessagePacket(c));
        Handler().ProcessMessages();
    }
    // A swap request of Bob's for the object's slot, with the item on its
    // cursor (none for a null name).
    void BobSwaps(BYTE nKind, const CGameObject* pObject, WORD nSlot, const char* szItem, WORD nCount) {
        std::vector<BYTE> aBody{nKind};
        Put32(aBody, static_cast<DWORD>(pObject->m_remotePlayerID));
        Put32(aBody, static_cast<DWORD>(pObject->m_remoteObjectID));
        aBody.insert(aBody.end(), {static_cast<BYTE>(nSlot & 0xFF), static_cast<BYTE>(nSlot >> 8), 0xFF, 0xFF,
                                   static_cast<BYTE>(szItem != nullptr ? 1 : 0)});
        if (szItem != nullptr) Item(aBody, szItem, nCount);
        Deliver(2, Packet('I', 'R', aBody));
        Handler().ProcessMessages();
    }
    // What the game logs while fn runs.
    std::string LogOf(const std::function<void()>& fn) {
        PlatformSetLogFile(PathOf("itemswaps.log").c_str());
        fn();
        PlatformSetLogFile(nullptr);
        std::ifstream cLog(PathOf("itemswaps.log"));
        std::stringstream ss;
        ss << cLog.rdbuf();
        return ss.str();
    }
    static std::string Holds(const CItem* p) {
        return p == nullptr ? std::string() : std::string(p->GetResRef().GetResRefString()) + "x" +
                                                  std::to_string(p->m_useCount1);
    }
    CGameSprite* m_pBobs = nullptr;
    CGameSprite* m_pBobsOwn = nullptr;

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
    // The arrows on the sender's cursor are the ones its creature let go of.
    MakeBobsCreature({{19, new CItem(CResRef("QARROW"), 4, 0, 0, 0, 1)}});
    BobsSlotBecomes(19, 0);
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
// it holds still goes into a free slot of the backpack, as an inventory
// closing with an item on the cursor and a purchase put it there. The host is heard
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
    // What the sender gives, its own creature let go of.
    MakeBobsCreature({{18, new CItem(CResRef("QPOTION"), 1, 0, 0, 0, 1)}, {19, new CItem(CResRef("QRING"), 1, 0, 0, 0, 1)}});
    BobsSlotBecomes(18, 0);
    BobsSlotBecomes(19, 0);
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

// A player's cursor holds only what it took from somewhere: an item its
// swap gives is taken where this machine saw it leave one of the player's
// creatures, or handed it itself, and only as much of it as went; what is
// taken out of a container open to everyone needs nothing.
TEST_F(ItemSwapTest, AGiftGoesInOnlyWhenThisMachineSawTheGiverTakeIt) {
    OpenSession(1, 0);
    for (int i = 0; i < 3; i++) MakeReady(IdOf(i));
    Settings().m_pPlayerPermissions[2].SetPermission(CGamePermission::MODIFY_CHARACTERS, 0);
    CGameSprite* pMember = new CGameSprite();
    ASSERT_EQ(Game()->m_cObjectArray.Add(&pMember->m_id, pMember), CGameObjectArray::SUCCESS);
    ASSERT_TRUE(Game()->AddCharacterToParty(pMember->m_id, -1));
    CGameContainer* pChest = new CGameContainer();
    ASSERT_EQ(Game()->m_cObjectArray.Add(&pChest->m_id, pChest), CGameObjectArray::SUCCESS);
    MakeBobsCreature({{18, new CItem(CResRef("QPOTION"), 1, 0, 0, 0, 1)},
                      {19, new CItem(CResRef("QARROW"), 5, 0, 0, 0, 1)}});
    CItem** aBackpack = pMember->m_equipment.m_items;
    const std::string sLine = "Item swap from player slot 2 refused: nothing shows that the sender held the QRING it gives";
    const std::string sLog = LogOf([&] { BobSwaps('g', pMember, 20, "QRING", 1); });
    EXPECT_NE(sLog.find(sLine), std::string::npos) << sLog;

    struct SStep {
        const char* szWhat;
        std::function<void()> fnStep;
        std::function<std::string()> fnHolds;
        std::string sHolds;
    };
    const auto Backpack = [&](int n) { return [&aBackpack, n] { return Holds(aBackpack[n]); }; };
    const auto Chest = [&](int n) { return [pChest, n] { return Holds(pChest->GetItem(static_cast<SHORT>(n))); }; };
    const SStep aSteps[] = {
        {"an item it never had, into the backpack", [&] { BobSwaps('g', pMember, 20, "QRING", 1); }, Backpack(20), ""},
        {"an item it never had, into a container", [&] { BobSwaps('G', pChest, 0, "QRING", 1); }, Chest(0), ""},
        {"the potion its creature still holds", [&] { BobSwaps('g', pMember, 20, "QPOTION", 1); }, Backpack(20), ""},
        {"its creature lets the potion go", [&] { BobsSlotBecomes(18, 0); }, Backpack(20), ""},
        {"the potion it let go of", [&] { BobSwaps('g', pMember, 20, "QPOTION", 1); }, Backpack(20), "QPOTIONx1"},
        {"that potion once more", [&] { BobSwaps('g', pMember, 21, "QPOTION", 1); }, Backpack(21), ""},
        {"its creature lets three arrows go", [&] { BobsSlotBecomes(19, 2); }, Chest(0), ""},
        {"more arrows than went", [&] { BobSwaps('G', pChest, 0, "QARROW", 4); }, Chest(0), ""},
        {"the arrows that went, into a container", [&] { BobSwaps('G', pChest, 0, "QARROW", 3); }, Chest(0),
         "QARROWx3"},
        {"taken out of the container", [&] { BobSwaps('G', pChest, 0, nullptr, 0); }, Chest(0), ""},
        {"the arrows the container handed it", [&] { BobSwaps('g', pMember, 22, "QARROW", 3); }, Backpack(22),
         "QARROWx3"},
        {"those arrows once more", [&] { BobSwaps('G', pChest, 0, "QARROW", 3); }, Chest(0), ""},
    };
    for (const SStep& c : aSteps) {
        c.fnStep();
        EXPECT_EQ(c.fnHolds(), c.sHolds) << c.szWhat;
    }
}

class LoopbackItemSwapTest : public WithSwapItems<LoopbackTest> {};

// A swap on a container the peer controls is made by the peer: the cursor
// takes the item of its answer, and the item sent is handed to the frame's
// deletion, since a frame may still be drawing it on the cursor.
TEST_F(LoopbackItemSwapTest, TheCursorTakesTheControllersAnswerAndTheSentItemGoesAfterTheFrame) {
    CGameContainer* pChest = new CGameContainer();
    ASSERT_EQ(Game()->m_cObjectArray.Add(&pChest->m_id, pChest), CGameObjectArray::SUCCESS);
    pChest->m_remotePlayerID = static_cast<LONG>(PeerId());
    pChest->m_remoteObjectID = 0x60;
    CItem* pSent = new CItem(CResRef("QPOTION"));
    CItem* pCursor = pSent;
    std::atomic<bool> bStop{false};
    std::atomic<int> nAsked{0};
    std::thread cPeer([&] {
        ServePeerUntil(bStop, Net(), m_cPeer, [&](const BYTE* p, DWORD nSize) {
            if (nSize < 3 || p[0] != 0xFF || p[1] != 'I' || p[2] != 'R') return;
            nAsked++;
            std::vector<BYTE> a{1, 1};
            PutSwapItem(a, "QARROW", 3);
            Put32(a, 0);
            m_cPeer.SendSpecificMessage("Hal", CNetwork::SEND_SPECIAL, 'I', 'r', a.data(),
                                        static_cast<DWORD>(a.size()));
        });
    });
    LONG nRef = 0;
    const BOOL bMade = Game()->SwapItemContainer(pChest->m_id, 0, &pCursor, &nRef, 1, FALSE);
    bStop = true;
    cPeer.join();
    ASSERT_TRUE(bMade);
    EXPECT_EQ(nAsked, 1);
    ASSERT_NE(pCursor, nullptr);
    EXPECT_STREQ(pCursor->GetResRef().GetResRefString(), "QARROW");
    EXPECT_EQ(pCursor->m_useCount1, 3);
    EXPECT_NE(Game()->m_lstDisposableItems.Find(pSent), nullptr) << "the sent item waits for the frame";
    Game()->DeleteDisposableItems();
    delete pCursor;
}

}  // namespace
