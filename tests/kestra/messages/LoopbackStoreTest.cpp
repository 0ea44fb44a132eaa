// Two players take the last unit of a store at the same moment, seen by the
// buyer's machine over loopback: the host, which sold the unit to its own
// customer first, hears the other player's removal with none left, and tells
// that player's machine to give one unit back out of its member's backpack,
// whatever stacks the unit joined there, gives the unit's price back to the
// party (a bag's units cost nothing) and tells the buyer why.
#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "JsonLibrary.h"

#include "CreatureWriter.h"
#include "ItemWriter.h"
#include "LoopbackTestSupport.h"
#include "StoreWriter.h"
#include "creatures/GameSprite.h"
#include "creatures/GameSpriteEquipment.h"
#include "creatures/Item.h"
#include "creatures/Store.h"
#include "game/VntGame.h"
#include "objects/GameRemoteObjectArray.h"
#include "screens/VntScreenStore.h"
#include "screens/VntScreenWorld.h"

namespace {

using E = CGameSpriteEquipment;

class LoopbackStoreTest : public LoopbackTest {
protected:
    void SetUp() override {
        LoopbackTest::SetUp();
        MakeReady(Net().GetLocalPlayerID());
        std::filesystem::create_directories(PathOf("res"));
        AddWritten(CItemWriter::ItemFromJson, "TBLADE.ITM",
                   {{"name", 1}, {"unidentifiedName", 1}, {"category", 20}, {"flags", 4}, {"price", 100}});
        AddWritten(CItemWriter::ItemFromJson, "TDART.ITM",
                   {{"name", 1},
                    {"unidentifiedName", 1},
                    {"category", 24},
                    {"flags", 4},
                    {"price", 2},
                    {"maxStack", 20},
                    {"abilities", {{{"type", 2}}}}});
        // The tables the prices are taken from.
        for (auto [pTable, szName] : {std::pair{&Game()->m_cRuleTables.m_tCHRMODST, "CHRMODST"},
                                      std::pair{&Game()->m_cRuleTables.m_tREPMODST, "REPMODST"}}) {
            std::ifstream cIn(std::string(QV_SOURCE_DIR) + "/data/rules/" + szName + ".2DA");
            std::stringstream ss;
            ss << cIn.rdbuf();
            pTable->ParseText(CString(ss.str().c_str()));
        }
        Game()->m_nReputation = 100;
    }
    void TearDown() override {
        Game()->DeleteDisposableItems();
        LoopbackTest::TearDown();
    }
    template <class F>
    void AddWritten(F fnWrite, const std::string& sFile, const nlohmann::json& j) {
        std::vector<uint8_t> a;
        std::string sError;
        ASSERT_TRUE(fnWrite(j, a, sError)) << sFile << ": " << sError;
        WriteFile("res/" + sFile, std::string(a.begin(), a.end()));
        // The folder is listed again with the new file.
        Relist("res");
    }
    // A party member; one the peer controls under its remote id.
    CGameSprite* Member(DWORD nPlayer, LONG nRemote) {
        CGameSprite* p = NewCreature(CreatureFile({{"allegiance", 2}, {"hitPoints", 8}}));
        if (nPlayer != Net().GetLocalPlayerID()) {
            p->m_remotePlayerID = static_cast<LONG>(nPlayer);
            p->m_remoteObjectID = nRemote;
            Game()->m_cRemoteObjectArray.AddLocal(static_cast<LONG>(nPlayer), nRemote, p->m_id);
        }
        EXPECT_TRUE(Game()->AddCharacterToParty(p->m_id, -1));
        return p;
    }
    static CAIObjectType Type(CGameSprite* p) {
        CAIObjectType c = p->m_liveType;
        c.m_nInstance = p->GetId();
        return c;
    }
    // A shop with nothing to sell and its proprietor.
    CGameSprite* Shop() {
        AddWritten(CStoreWriter::StoreFromJson, "TSHOP.STO",
                   {{"type", 0}, {"flags", 3}, {"sellMarkup", 100}, {"stock", nlohmann::json::array()}});
        return NewCreature(CreatureFile({{"allegiance", 128}, {"hitPoints", 8}}));
    }
    CScreenStore* StoreScreen() { return static_cast<CScreenStore*>(m_pApp->GetScreen(KESTRA_SCREEN_STORE)); }
    static CItem* Held(const char* szItem, WORD nCount) {
        auto* p = new CItem(CResRef(szItem));
        p->m_useCount1 = nCount;
        p->m_flags = CItem::FLAG_IDENTIFIED;
        return p;
    }
    // What the peer receives of the take-back until the text shown to the
    // buyer alone, the host running its posted messages meanwhile:
    // destroyed slots, given items and gold.
    struct STaken {
        std::vector<LONG> aMembers;  // the remote ids the slots are emptied of
        std::vector<WORD> aSlots;
        std::vector<WORD> aGivenCounts;
        std::vector<LONG> aGold;
        bool bTold = false;
    };
    STaken TakeBack() {
        STaken c;
        std::vector<BYTE> a;
        while (!c.bTold && ReceiveRunning(a, [](const BYTE* p, DWORD n) {
            return n >= 3 && p[1] == 'C' && (p[2] == 2 || p[2] == 31 || p[2] == 34 || p[2] == 70);
        })) {
            if (a[2] == 34 && a.size() == 3 + 8 + 2) {
                c.aMembers.push_back(
                    static_cast<LONG>(a[7] | (a[8] << 8) | (a[9] << 16) | (static_cast<DWORD>(a[10]) << 24)));
                c.aSlots.push_back(static_cast<WORD>(a[11] | (a[12] << 8)));
            }
            // After the address: the name's length, the name, the usage counts.
            if (a[2] == 2 && a.size() > 12) {
                const size_t nAt = 3 + 8 + 1 + a[11];
                if (nAt + 1 < a.size()) c.aGivenCounts.push_back(static_cast<WORD>(a[nAt] | (a[nAt + 1] << 8)));
            }
            if (a[2] == 31 && a.size() == 3 + 6) {
                c.aGold.push_back(
                    static_cast<LONG>(a[3] | (a[4] << 8) | (a[5] << 16) | (static_cast<DWORD>(a[6]) << 24)));
            }
            if (a[2] == 70) c.bTold = true;
        }
        return c;
    }
};

TEST_F(LoopbackStoreTest, TheLastUnitTwoPlayersTookIsTakenBackOnceFromWhereverItWent) {
    struct SCase {
        const char* szWhat;
        const char* szItem;
        DWORD nType;
        // The buyer's backpack after its purchase, from its first slot on.
        std::vector<WORD> aHeld;
        std::vector<WORD> aSlots;  // emptied
        std::vector<WORD> aGiven;  // what is given back of a stack that keeps part
        LONG nGold;                // -1: none
    };
    const SCase aCases[] = {
        {"a unit alone in its slot", "TBLADE", 0, {1}, {E::SLOT_BACKPACK}, {}, 100},
        {"a unit joined to a stack", "TDART", 0, {12}, {E::SLOT_BACKPACK}, {7}, 10},
        {"a unit that topped a stack up and took a slot of its own",
         "TDART",
         0,
         {20, 3},
         {E::SLOT_BACKPACK + 1, E::SLOT_BACKPACK},
         {18},
         10},
        {"a unit out of a bag", "TBLADE", CStore::TYPE_BAG, {1}, {E::SLOT_BACKPACK}, {}, -1},
    };
    LONG nRemote = 40;
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        const std::string sStore = c.nType == CStore::TYPE_BAG ? "TBAGSTOR" : "TSHOP";
        AddWritten(CStoreWriter::StoreFromJson, sStore + ".STO",
                   {{"type", c.nType},
                    {"flags", 3},
                    {"sellMarkup", 100},
                    {"stock", {{{"item", c.szItem}, {"units", 1}, {"usage", {5, 0, 0}}, {"flags", 1}}}}});
        const CResRef cStore(sStore.c_str());
        ASSERT_TRUE(Game()->DemandServerStore(cStore, FALSE));
        // The host's own customer took the unit first.
        CStore* pServer = Game()->GetServerStore(cStore);
        ASSERT_NE(pServer, nullptr);
        ASSERT_TRUE(pServer->RemoveItem(CResRef(c.szItem), CItem::FLAG_IDENTIFIED));
        CGameSprite* pHosts = Member(Net().GetLocalPlayerID(), 0);
        CGameSprite* pIdle = Member(PeerId(), nRemote++);
        CGameSprite* pTrader = Member(PeerId(), nRemote++);
        pTrader->SetInStore(1, 0);
        // The buyer's member before the one who trades holds the same item:
        // it keeps it.
        pIdle->m_equipment.m_items[E::SLOT_BACKPACK] = Held(c.szItem, c.aHeld[0]);
        for (size_t i = 0; i < c.aHeld.size(); i++) {
            pTrader->m_equipment.m_items[E::SLOT_BACKPACK + i] = Held(c.szItem, c.aHeld[i]);
        }
        std::vector<BYTE> aRemoval(16, 0);
        cStore.CopyToBytes(aRemoval.data());
        CResRef(c.szItem).CopyToBytes(aRemoval.data() + 8);
        Put32(aRemoval, CItem::FLAG_IDENTIFIED);
        ASSERT_TRUE(m_cPeer.SendSpecificMessage("Hal", CNetwork::SEND_SPECIAL, 'C', 79, aRemoval.data(),
                                                static_cast<DWORD>(aRemoval.size())));
        const STaken cTaken = TakeBack();
        EXPECT_TRUE(cTaken.bTold) << "the buyer is told";
        EXPECT_EQ(cTaken.aSlots, c.aSlots);
        EXPECT_EQ(cTaken.aMembers, std::vector<LONG>(c.aSlots.size(), pTrader->m_remoteObjectID))
            << "out of the backpack of the member who trades";
        EXPECT_EQ(cTaken.aGivenCounts, c.aGiven);
        EXPECT_EQ(cTaken.aGold, c.nGold < 0 ? std::vector<LONG>{} : std::vector<LONG>{c.nGold});
        EXPECT_EQ(pServer->GetItemStock(pServer->FindItemIndex(CResRef(c.szItem))), 0u) << "the host sold one";
        pTrader->SetInStore(0, 0);
        for (CGameSprite* p : {pHosts, pTrader, pIdle}) Game()->RemoveCharacterFromParty(p->m_id, nullptr);
        Game()->ReleaseServerStore(cStore);
    }
}

// In a session the customer chosen is priced as its player has it now: the
// host asks the player of another's member for it before reading it.
TEST_F(LoopbackStoreTest, ChoosingAnotherPlayersMemberAsTheCustomerAsksItsPlayerForIt) {
    CGameSprite* pOwner = Shop();
    CGameSprite* pHosts = Member(Net().GetLocalPlayerID(), 0);
    CGameSprite* pAnns = Member(PeerId(), 41);
    SHORT nAnnsSlot = -1;
    for (SHORT i = 0; i < CVNTGAME_MAX_CHARACTERS; i++) {
        if (Game()->GetSlotCharacterId(i) == pAnns->m_id) nAnnsSlot = i;
    }
    ASSERT_GE(nAnnsSlot, 0);
    Settings().m_pnCharacterControlledByPlayer[nAnnsSlot] = PeerId();
    CScreenStore* pScreen = StoreScreen();
    ASSERT_TRUE(pScreen->StartStore(Type(pOwner), Type(pHosts), CResRef("TSHOP")));
    // Ann answers that she has nothing new to tell.
    std::vector<SHORT> aAsked;
    std::atomic<bool> bStop{false};
    std::thread cAnn([&] {
        ServePeerUntil(bStop, Net(), m_cPeer, [&](const BYTE* p, DWORD n) {
            if (n != 5 || p[1] != 'P' || p[2] != 'U') return;
            aAsked.push_back(static_cast<SHORT>(p[3] | p[4] << 8));
            BYTE aAnswer[3] = {p[3], p[4], 0};
            m_cPeer.SendSpecificMessage("Hal", CNetwork::SEND_SPECIAL, 'P', 'u', aAnswer, sizeof(aAnswer));
        });
    });
    pScreen->SelectCharacter(Game()->GetCharacterPortraitNum(pAnns->m_id));
    bStop = true;
    cAnn.join();
    EXPECT_EQ(aAsked, std::vector<SHORT>{nAnnsSlot});
    EXPECT_EQ(pScreen->GetCustomerId(), pAnns->m_id);
    pScreen->StopStore();
    for (CGameSprite* p : {pHosts, pAnns}) Game()->RemoveCharacterFromParty(p->m_id, nullptr);
}

// A restricted store whose trader's player leaves is the host's to lead: its
// Done button works and the game takes the host's input again.
TEST_F(LoopbackStoreTest, AStoreWhoseTradersPlayerLeavesIsLedByTheHost) {
    CGameSprite* pOwner = Shop();
    CGameSprite* pHosts = Member(Net().GetLocalPlayerID(), 0);
    CGameSprite* pTrader = Member(PeerId(), 40);
    Settings().m_bRestrictStore = 1;
    auto* pWorld = static_cast<CScreenWorld*>(m_pApp->GetScreenWorld());
    ASSERT_TRUE(pWorld->StartStore(Type(pOwner), Type(pTrader), CResRef("TSHOP"), FALSE));
    CScreenStore* pScreen = StoreScreen();
    ASSERT_EQ(m_pApp->GetActiveScreen(), pScreen);
    ASSERT_FALSE(pScreen->CanLeave()) << "Ann's member trades";
    EXPECT_EQ(Settings().m_nStoreOwner, PeerId());
    Game()->m_nInputMode = 0;
    m_cPeer.CloseSession(TRUE);
    ASSERT_TRUE(Until([&] { return Net().FindPlayerIDByName("Ann", TRUE) == 0; }, 60000));
    Handler().ProcessMessages();
    EXPECT_EQ(Settings().m_nStoreOwner, Net().GetLocalPlayerID());
    EXPECT_TRUE(pScreen->CanLeave());
    EXPECT_EQ(Game()->m_nInputMode, CVNTGAME_INPUT_ALL);
    pWorld->StopStore();
    Settings().m_bRestrictStore = 0;
    for (CGameSprite* p : {pHosts, pTrader}) Game()->RemoveCharacterFromParty(p->m_id, nullptr);
}

}  // namespace
