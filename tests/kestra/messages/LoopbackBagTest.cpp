// A unit given out of a bag a creature carries, seen by the other player over
// loopback: the bag's contents live in a store, so what leaves the bag goes
// out as store messages; a client holds a demand of the host's copy while it
// takes the unit and releases it after.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "JsonLibrary.h"

#include "CreatureWriter.h"
#include "ItemWriter.h"
#include "LoopbackTestSupport.h"
#include "creatures/GameSprite.h"
#include "creatures/GameSpriteActionBodies.h"
#include "creatures/GameSpriteEquipment.h"
#include "creatures/Item.h"
#include "creatures/ItemTestSupport.h"
#include "creatures/Store.h"
#include "game/VntGame.h"
#include "objects/GameAIBase.h"

namespace {

class LoopbackBagTest : public LoopbackTest {
protected:
    void SetUp() override {
        LoopbackTest::SetUp();
        MakeReady(Net().GetLocalPlayerID());
        std::filesystem::create_directories(PathOf("res"));
        AddItem("TBAG", {{"category", 58}, {"flags", 4}});
        AddItem("TPOTION", {{"category", 9}, {"flags", 4}});
        WriteFile("res/TBAG.STO", StoreFile({{"TPOTION", 2, 0}, {"TARROW", 1, 0}}));
        ASSERT_TRUE(m_pApp->cDimm.AddToDirectoryList(CString(PathOf("res").c_str()), TRUE));
    }
    void TearDown() override {
        Game()->DeleteDisposableItems();
        LoopbackTest::TearDown();
    }
    void AddItem(const std::string& sName, const nlohmann::json& j) {
        WriteFile("res/" + sName + ".ITM", NamedItemFile(j));
    }
    CGameSprite* Creature() { return NewCreature(CreatureFile({{"allegiance", 2}, {"hitPoints", 8}})); }
    // A creature with the bag in its backpack gives a potion out of it to
    // another creature.
    void GivePotionFromBag() {
        CGameSprite* pGiver = Creature();
        CGameSprite* pTaker = Creature();
        pGiver->m_equipment.m_items[CGameSpriteEquipment::SLOT_BACKPACK] = new CItem(CResRef("TBAG"));
        pGiver->m_currAction.m_sParam1 = "TPOTION";
        ASSERT_EQ(CreatureActionBodies::GiveItemToTarget(*pGiver, pTaker), CGameAIBase::ACTION_DONE);
        Handler().ProcessMessages();
        const CItem* pGot = pTaker->m_equipment.m_items[CGameSpriteEquipment::SLOT_BACKPACK];
        ASSERT_NE(pGot, nullptr);
        EXPECT_STREQ(pGot->GetResRef().GetResRefString(), "TPOTION");
        ASSERT_NE(pGiver->m_equipment.m_items[CGameSpriteEquipment::SLOT_BACKPACK], nullptr) << "the bag stays";
    }
    // The store messages the peer receives until the last of the subtype
    // given ends them, the host running its posted messages meanwhile.
    std::vector<std::vector<BYTE>> StoreMessagesUntil(BYTE nLast) {
        std::vector<std::vector<BYTE>> aGot;
        std::vector<BYTE> a;
        while (ReceiveRunning(a, [](const BYTE* p, DWORD n) {
            return n >= 3 && p[1] == 'C' && (p[2] == 78 || p[2] == 79 || p[2] == 87 || p[2] == 100);
        })) {
            aGot.push_back(a);
            if (a[2] == nLast) break;
        }
        return aGot;
    }
    static std::vector<BYTE> Name(const char* sz) {
        std::vector<BYTE> a(8, 0);
        for (size_t i = 0; sz[i] != 0 && i < 8; i++) a[i] = static_cast<BYTE>(sz[i]);
        return a;
    }
    static std::vector<BYTE> Removal(const char* szStore, const char* szItem, DWORD nFlags) {
        std::vector<BYTE> a = Name(szStore);
        const std::vector<BYTE> aItem = Name(szItem);
        a.insert(a.end(), aItem.begin(), aItem.end());
        Put32(a, nFlags);
        return Packet('C', 79, a);
    }
};

class LoopbackClientBagTest : public LoopbackBagTest {
protected:
    LoopbackClientBagTest() { m_bGameHosts = false; }
};

// The host takes the unit out of its own copy and tells the others, whose
// copies then go out of date; it demands nothing of anyone.
TEST_F(LoopbackBagTest, AUnitTheHostGivesOutOfABagLeavesItForEveryone) {
    ASSERT_TRUE(Net().GetSessionHosting());
    GivePotionFromBag();
    const std::vector<std::vector<BYTE>> aGot = StoreMessagesUntil(79);
    const std::vector<std::vector<BYTE>> aExpected = {Removal("TBAG", "TPOTION", 0)};
    EXPECT_EQ(aGot, aExpected);
    EXPECT_EQ(Game()->GetServerStore(CResRef("TBAG")), nullptr) << "the bag's demand ended with the gift";
    EXPECT_EQ(Game()->CountItemInBag(CResRef("TBAG"), "TPOTION", FALSE), 1u) << "the host's own copy lost the unit";
}

// A client demands the host's copy before it takes the unit, tells the host
// which unit left, and releases the copy: the host, which changes only the
// copies it holds, takes the same unit out of its own.
TEST_F(LoopbackClientBagTest, AUnitAClientGivesOutOfABagIsTakenOutOfTheHostsCopy) {
    ASSERT_FALSE(Net().GetSessionHosting());
    // The copy the client fetched from the host before.
    ASSERT_TRUE(CStore(CResRef("TBAG")).Marshal(Game()->m_sTempDir));
    GivePotionFromBag();
    const std::vector<std::vector<BYTE>> aGot = StoreMessagesUntil(87);
    const std::vector<std::vector<BYTE>> aExpected = {
        Packet('C', 100, Name("TBAG")), Removal("TBAG", "TPOTION", 0), Packet('C', 87, Name("TBAG"))};
    EXPECT_EQ(aGot, aExpected);
    EXPECT_EQ(ReadFile("temp/TBAG.STO").substr(0, 8), "STOOV9.0") << "the client's copy is fetched again when next read";
}

}  // namespace
