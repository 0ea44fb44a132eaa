// The store screen over a small area with a proprietor and party members:
// the kinds and their bottom buttons, leaving, the lists and their
// selection, buying and selling with their refusals, the services, bags,
// and the store messages of a session.
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "CellWriter.h"
#include "DialogWriter.h"
#include "FakeSession.h"
#include "ItemWriter.h"
#include "LayoutWriter.h"
#include "SpellWriter.h"
#include "StoreWriter.h"
#include "WinDebug.h"
#include "creatures/Store.h"
#include "game/ItemsTestSupport.h"
#include "messages/GamePermission.h"
#include "messages/MessageDestroySlotItem.h"
#include "messages/MessageDoor.h"
#include "messages/MessageSprite.h"
#include "messages/MessageStore.h"
#include "messages/MultiplayerSettings.h"
#include "net/TkNetwork.h"
#include "screens/VntScreenStore.h"
#include "screens/VntScreenWorld.h"
#include "screens/controls/InventoryPopupControls.h"
#include "screens/controls/SpellBookControls.h"
#include "screens/controls/StoreControls.h"
#include "screens/controls/WorldControls.h"
#include "ui/UIControlEdit.h"
#include "ui/UIControlLabel.h"
#include "ui/UIControlScrollBar.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIPanel.h"

namespace {

// The alias lets fixtures and tests reach the screen's static functions and constants, such as
// S::GetKindButtons, S::PANEL_MESSAGE and S::STRREF_OK, without opening a store first.
typedef CScreenStore S;
// The value does double duty here: it marks an unused bottom button in the tables of expected
// panels, and it is what GetTopPopup gives while no pop-up is open, so comparing with NONE is how
// a test proves that nothing was refused.
const DWORD NONE = S::NO_PANEL;

// The stage for the store tests: 500 gold, three sample items, the price tables and a proprietor
// in the area. A test writes its store file with AddStore or AddShop, makes a Customer, then calls
// Open or Visit. With reputation 100 and charisma 10 a markup of 100 leaves an item's price
// unchanged, so a blade costs 100 and expected sums stay easy to follow.
class StoreScreenTest : public ItemsTest {
protected:
    // The base fixture must run first, since the items, the game, the area and the object array
    // used below come from it.
    void SetUp() override {
        ItemsTest::SetUp();
        // The three categories, 20, 35 and 24, are those AddShop lists under "buys", so the sample
        // shop takes back what it sells. The prices 100, 10 and 2 lie far enough apart for a sum
        // of gold to tell which item moved.
        AddItem("TBLADE", {{"category", 20}, {"flags", 4}, {"price", 100}, {"abilities", {{{"type", 1}}}}});
        AddItem("TSTONE", {{"category", 35}, {"flags", 4}, {"price", 10}});
        AddItem("TDART", {{"category", 24}, {"flags", 4}, {"price", 2}, {"maxStack", 20}});
        // Several tests count from this sum, for example 500 less two blades at 100 leaves 300. A
        // test that needs poverty or more money sets its own amount before it buys.
        Game()->m_nPartyGold = 500;
        // A game is running: the party may go into stores.
        Game()->m_bGameLoaded = TRUE;
        // What a store asks depends on these two tables, one for charisma and one for reputation.
        // They must be filled before a store is opened, because the rows carry their price from
        // the moment the list is built.
        LoadTable(Game()->m_cRuleTables.m_tCHRMODST, "CHRMODST");
        LoadTable(Game()->m_cRuleTables.m_tREPMODST, "REPMODST");
        // The price functions take a tenth of this number, so 100 here is the reputation of 10 at
        // which the table adds nothing.
        Game()->m_nReputation = 100;
        // The proprietor stands in the area but does not join the party. That is why a test can
        // also offer him as a customer and expect a refusal.
        m_pOwner = new CFakeCreature(Objects());
        m_pOwner->Enter(m_pArea, {200, 200}, FALSE);
        m_aCreatures.push_back(m_pOwner);
    }
    // The visit is ended before the base fixture takes the creatures away, and the queue is
    // emptied after StopStore, because ending a visit can leave messages behind. The session flags
    // are cleared by hand since tests set them directly on the application's network object.
    void TearDown() override {
        Screen()->StopStore();
        Screen()->OnGameEnded();
        DropMessages();
        m_pApp->cNetwork.m_bSessionOpen = FALSE;
        m_pApp->cNetwork.m_bSessionHosting = FALSE;
        ItemsTest::TearDown();
    }
    S* Screen() { return static_cast<S*>(m_pApp->GetScreen(KESTRA_SCREEN_STORE)); }
    // The sample layout, loaded as the game's start loads it.
    void LoadLayout() {
        // A fatal assertion inside a helper ends that helper alone. The wrapper makes this one
        // stop too, so that OnGameStarted does not run without its layout.
        ASSERT_NO_FATAL_FAILURE(AddSampleLayout("GUISTORE"));
        // This is the step that loads the panels, so a layout has to be in place before it. Tests
        // that leave LoadLayout out work on the lists and gold alone and can read a refusal from
        // m_strrefError.
        Screen()->OnGameStarted();
        ASSERT_TRUE(Screen()->GetManager()->m_bLoaded);
    }
    // Finds a label by panel and id and gives its text. A missing panel, a missing control and a
    // control of another class all end as "(none)", because a dynamic_cast of null is null; a
    // wrong id therefore shows up as a text mismatch and not as a crash.
    CString Label(DWORD nPanel, DWORD nId) {
        CUIPanel* pPanel = Screen()->GetManager()->GetPanel(nPanel);
        auto* p = pPanel != nullptr ? dynamic_cast<CUIControlLabel*>(pPanel->GetControl(nId)) : nullptr;
        return p != nullptr ? p->m_sText : CString("(none)");
    }
    // Turns the JSON into the bytes of a store file and places it under the name with ".STO"
    // added. Loops use the same name again for each case, and the next opening then reads the new
    // bytes, provided the earlier visit was stopped.
    void AddStore(const std::string& sName, nlohmann::json j) {
        std::vector<uint8_t> a;
        std::string sError;
        ASSERT_TRUE(CStoreWriter::StoreFromJson(j, a, sError)) << sError;
        AddMapFile(sName + ".STO", std::string(a.begin(), a.end()));
    }
    // A shop that sells and buys blades, stones and darts.
    void AddShop(nlohmann::json aStock, DWORD nFlags = 3) {
        // AddShop({}) hands over a JSON null, not an empty list. It is replaced here so that the
        // "stock" field is an array in either case and the shop simply has nothing to sell.
        if (aStock.is_null()) aStock = nlohmann::json::array();
        AddStore("TSHOP", {{"type", 0},
                           {"flags", nFlags},
                           {"sellMarkup", 100},
                           {"buyMarkup", 50},
                           {"stock", aStock},
                           {"buys", {20, 35, 24}}});
    }
    // Item gives a new object that the caller owns. The unique_ptr frees it once the copy is made,
    // so a message can be built from the returned value without anyone having to delete it.
    static CItem Made(const char* sz, WORD nCount = 1) {
        std::unique_ptr<CItem> p(Item(sz, nCount));
        return CItem(*p);
    }
    // A store is started with creature types, not pointers, and the instance number in the type is
    // what leads back to the creature. The live type is copied and the sprite's id written into
    // the copy, so the creature itself is left as it was.
    static CAIObjectType Type(CGameSprite* p) {
        CAIObjectType c = p->m_liveType;
        c.m_nInstance = p->GetId();
        return c;
    }
    // Begins a visit without choosing a sub-panel. FALSE means that the store could not be opened
    // or the customer was refused, which is why tests of refusals call this and not Visit.
    BOOL Open(const char* szStore, CGameSprite* pCustomer) {
        return Screen()->StartStore(Type(m_pOwner), Type(pCustomer), CResRef(szStore));
    }
    // Opens and shows the first sub-panel.
    void Visit(const char* szStore, CGameSprite* pCustomer) {
        // A refusal is a fatal failure here and the panel is then not chosen. On success the first
        // sub-panel of the store's kind is shown, which is the state a player meets on walking in.
        ASSERT_TRUE(Open(szStore, pCustomer));
        Screen()->SetMainPanel(Screen()->GetDefaultMainPanel());
    }
    // Adds a new party member, with 10 of 20 hit points by default so that a cure has something to
    // heal, and charisma 10 so that prices stay at the markup. Each call makes the party larger,
    // so loops remove their member at the end of a case.
    CFakeCreature* Customer(SHORT nHitPoints = 10) {
        CFakeCreature* p = Member({120, 120});
        p->m_derivedStats.m_nMaxHitPoints = 20;
        p->m_derivedStats.m_nCHR = 10;
        p->BaseStat(CGAMESPRITE_BASESTATS_HITPOINTS) = static_cast<BYTE>(nHitPoints);
        return p;
    }
    // Puts an item into the first nPlaces backpack slots. The old item is deleted first, because
    // the slot holds a plain pointer and overwriting it would lose the object; deleting null is
    // harmless.
    void Fill(CGameSprite* p, int nPlaces, const char* szItem = "TSTONE") {
        for (int i = 0; i < nPlaces; i++) {
            delete p->m_equipment.m_items[S::FIRST_BACKPACK_SLOT + i];
            p->m_equipment.m_items[S::FIRST_BACKPACK_SLOT + i] = Item(szItem);
        }
    }
    // Counts the slots that hold the named item, not the units in them: a stack of five darts
    // counts as 1. The comparison gives 0 or 1, which is added directly.
    int Backpack(CGameSprite* p, const char* szItem) {
        int n = 0;
        for (int i = 0; i < S::BACKPACK_SIZE; i++) {
            const CItem* pItem = p->m_equipment.m_items[S::FIRST_BACKPACK_SLOT + i];
            n += pItem != nullptr && pItem->IsNamed(szItem);
        }
        return n;
    }
    // Gives the position in the screen's list, which SelectStoreItem and GetStoreItem take, or -1
    // if no row holds the item. It is not the index inside the store, which FindItemIndex gives,
    // so the two must not be mixed.
    LONG StoreIndex(const char* szItem) {
        for (LONG i = 0; i < Screen()->GetNumStoreItems(); i++) {
            CStoreListItem c;
            Screen()->GetStoreItem(i, c);
            if (c.m_pItem != nullptr && c.m_pItem->IsNamed(szItem)) return i;
        }
        return -1;
    }
    // Reads the units from the store itself and not from the rows shown. A line that has gone and
    // a line with no units both count as 0, so a test need not know whether a sold-out line is
    // removed.
    DWORD Stock(const char* szItem) {
        CStore* p = Screen()->GetStore();
        const LONG n = p->FindItemIndex(CResRef(szItem));
        return n == CStore::NOT_FOUND ? 0 : p->GetItemStock(n);
    }
    // Reads a table of the source tree and parses it into the game's rule tables, so the prices
    // and limits the tests expect follow the rule data found there.
    void LoadTable(C2DArray& cTable, const char* szName) {
        std::ifstream cIn(std::string(QV_SOURCE_DIR) + "/data/rules/" + szName + ".2DA");
        std::stringstream ss;
        ss << cIn.rdbuf();
        cTable.ParseText(CString(ss.str().c_str()));
    }

    CFakeCreature* m_pOwner = nullptr;
};

// GetKindButtons is static and works from the type and flags alone, so this table needs neither a
// store file nor a layout.
TEST_F(StoreScreenTest, EachKindOffersItsBottomButtonsInOrder) {
    struct SCase {
        const char* szWhat;
        DWORD nType;
        DWORD nFlags;
        DWORD aPanels[4];
    };
    // The kind's own service comes first and trading, identifying and the rest follow. An inn
    // (type 2) with flags 1 | 64 gives rooms 7, then trade 2, then drinks 8. The shop with 1 | 2 |
    // 4 | 8 | 32 gives 2, 4 and 5: bits 1 and 2 share one trade button and bit 8 adds none.
    const SCase aCases[] = {
        {"a tavern with no flags: drinks alone", 1, 0, {8, NONE, NONE, NONE}},
        {"a tavern that trades and identifies", 1, 2 | 4, {8, 2, 4, NONE}},
        {"an inn that sells and pours", 2, 1 | 64, {7, 2, 8, NONE}},
        {"an inn with no flags: rooms alone", 2, 0, {7, NONE, NONE, NONE}},
        {"a store that would let the party steal shows no such button", 0, 8, {2, NONE, NONE, NONE}},
        {"a store with every service", 0, 1 | 2 | 4 | 8 | 32, {2, 4, 5, NONE}},
        {"a temple that buys", 3, 2, {5, 2, NONE, NONE}},
        {"a temple that identifies", 3, 4, {5, 4, NONE, NONE}},
        {"a bag", 4, 4, {2, 4, NONE, NONE}},
        {"type 5: nothing", 5, 0xFF, {NONE, NONE, NONE, NONE}},
        {"a type no kind knows: nothing", 9, 0xFF, {NONE, NONE, NONE, NONE}},
    };
    for (const SCase& c : aCases) {
        // The array is left without values on purpose of the check below: the function has to
        // write all four places, NONE included, for the comparison to hold.
        DWORD a[4];
        S::GetKindButtons(c.nType, c.nFlags, a);
        for (int i = 0; i < 4; i++) EXPECT_EQ(a[i], c.aPanels[i]) << c.szWhat << ", button " << i;
    }
}

// Opens one store of each type under the same name. Panel, picture and tool tip are all read from
// the open store, so each visit is stopped before the next file takes its place.
TEST_F(StoreScreenTest, AStoreOpensOnItsKindsFirstSubPanelWithItsPicture) {
    CFakeCreature* p = Customer();
    struct SCase {
        DWORD nType;
        DWORD nFlags;
        DWORD nPanel;
        const char* szPicture;
        LONG nFirstTip;
    };
    // The inn has flags 65, that is 1 and 64, so it also trades and pours, yet it opens on its
    // rooms because the first button decides. Type 5 does open, but with no panel, an empty
    // picture name and -1 as its tip.
    const SCase aCases[] = {
        {0, 3, S::PANEL_BUYSELL, "STORSTOR", 14288}, {1, 0, S::PANEL_DRINKS, "STORTVRN", 14289},
        {2, 65, S::PANEL_RENT, "STORINN", 14287},    {3, 0, S::PANEL_HEALING, "STORTMPL", 12138},
        {4, 0, S::PANEL_BUYSELL, "STORSTOR", 14288}, {5, 3, NONE, "", -1},
    };
    for (const SCase& c : aCases) {
        AddStore("TKIND", {{"type", c.nType}, {"flags", c.nFlags}});
        ASSERT_TRUE(Open("TKIND", p)) << c.nType;
        EXPECT_EQ(Screen()->GetDefaultMainPanel(), c.nPanel) << c.nType;
        EXPECT_EQ(std::string(Screen()->GetBottomButtonImage().GetResRefString()), c.szPicture) << c.nType;
        EXPECT_EQ(Screen()->GetBottomButtonToolTip(0), c.nFirstTip) << c.nType;
        Screen()->StopStore();
        EXPECT_EQ(Screen()->GetBottomButtonPanel(0), NONE) << "no store, no buttons";
    }
}

// Three different refusals: a file cut off after its signature, a name with no file, and a
// customer who is not in the party. After them no store may be left behind in the screen.
TEST_F(StoreScreenTest, AStoreThatCannotBeReadOrACustomerOutsideThePartyOpensNothing) {
    CFakeCreature* p = Customer();
    // The signature and version are the accepted ones, so it is the missing header that has to be
    // noticed.
    AddMapFile("TBROKEN.STO", "STORV9.0 short");
    EXPECT_FALSE(Open("TBROKEN", p));
    EXPECT_FALSE(Open("TNOSUCH", p));
    AddShop({});
    EXPECT_FALSE(Open("TSHOP", m_pOwner)) << "the proprietor is no party member";
    EXPECT_EQ(Screen()->GetStore(), nullptr);
}

// A damaged store file is refused, the log naming the file and what is
// wrong with it, and the visit never begins; the game goes on.
TEST_F(StoreScreenTest, ADamagedStoreFileIsNamedInTheLogAndOpensNothing) {
    // The cases below are made from one good file by changing one thing in each, so the reason in
    // the log can be traced to that change.
    CFakeCreature* p = Customer();
    std::vector<uint8_t> aGood;
    std::string sError;
    ASSERT_TRUE(CStoreWriter::StoreFromJson({{"type", 0},
                                             {"flags", 3},
                                             {"stock", {{{"item", "TBLADE"}, {"units", 3}}, {{"item", "TSTONE"}, {"units", 1}}}},
                                             {"buys", {20}}},
                                            aGood, sError))
        << sError;
    const std::string sGood(aGood.begin(), aGood.end());
    // Gives a copy of the good file with four bytes replaced at an offset. The good bytes stay
    // untouched, so the cases do not add up.
    auto with32 = [&sGood](size_t nAt, DWORD n) {
        std::string s = sGood;
        memcpy(&s[nAt], &n, 4);
        return s;
    };
    const char* const SECTIONS = "whose sections do not add up to its size; read as empty";
    struct SCase {
        const char* szName;
        std::string sBytes;
        const char* szWhy;
    };
    // The length has to match exactly: one byte fewer (QVCUT) and one byte more (QVTAIL) are both
    // refused. QVOLD keeps 8 bytes of signature and 92 of the rest, which is the 100 bytes named
    // in its message. The very large count and offset test that the sums over the sections do not
    // wrap round to something believable.
    const SCase aCases[] = {
        {"QVSHORT", sGood.substr(0, 6), "6 bytes, too short for the signature"},
        {"QVSIGN", "STOXV9.0" + sGood.substr(8), "signature \"STOX\""},
        {"QVVERS", "STORV2.0" + sGood.substr(8), "version \"V2.0\""},
        // The old version is converted first; one cut inside its header is not.
        {"QVOLD", "STORV1.0" + sGood.substr(8, 92), "old store of 100 bytes is shorter than its"},
        {"QVHEAD", sGood.substr(0, 200), SECTIONS},
        {"QVCUT", sGood.substr(0, sGood.size() - 1), SECTIONS},
        {"QVTAIL", sGood + '\0', SECTIONS},
        {"QVCOUNT", with32(0x38, 0xFFFFFFFFu), SECTIONS},
        {"QVOFFSET", with32(0x34, 0x7FFFFFF0u), SECTIONS},
        {"QVSPELLS", with32(0x74, 1), SECTIONS},
    };
    for (const SCase& c : aCases) AddMapFile(std::string(c.szName) + ".STO", c.sBytes);
    for (const SCase& c : aCases) {
        // Each case writes to a log of its own, so a line left by an earlier file cannot satisfy
        // the search for a later one.
        const std::string sLog = std::string(c.szName) + ".log";
        PlatformSetLogFile(PathOf(sLog).c_str());
        EXPECT_FALSE(Open(c.szName, p)) << c.szName;
        // The log is detached before it is read back, and nothing after the opening can add to it.
        PlatformSetLogFile(nullptr);
        EXPECT_EQ(Screen()->GetStore(), nullptr) << c.szName;
        const std::string sText = ReadFile(sLog);
        // The colon belongs to the search: the file's name has to stand as the start of the
        // complaint, not merely appear somewhere in the text.
        const std::string sFile = std::string(c.szName) + ".STO: ";
        EXPECT_NE(sText.find(sFile), std::string::npos) << c.szName << ": " << sText;
        EXPECT_NE(sText.find(c.szWhy), std::string::npos) << c.szName << ": " << sText;
    }
    // The good file beside them opens.
    AddMapFile("QVGOOD.STO", sGood);
    // This is the counter-check: the unchanged bytes open with both lines, so the refusals above
    // come from the damage and not from the sample store.
    ASSERT_TRUE(Open("QVGOOD", p));
    EXPECT_EQ(Screen()->GetStore()->GetNumUniqueItems(), 2);
}

// Asks ShouldLeave after an opening that succeeded, with one thing wrong in each case. The temple
// appears beside the shop because its healing panel is the exception for a dead customer and for
// another player's customer.
TEST_F(StoreScreenTest, TheVisitEndsWhenCustomerOrProprietorCanNoLongerTrade) {
    AddShop({});
    AddStore("TTEMPLE", {{"type", 3}, {"flags", 0}});
    struct SCase {
        const char* szWhat;
        const char* szStore;
        BOOL bCustomerDead;
        BYTE nOwnerAllegiance;
        BOOL bOwnerDead;
        BOOL bLeave;
        // With -1 no session is set up at all, so the cases that leave it out run as a game alone.
        LONG nPlayer = -1;  // in a session hosted by Hal (100): the customer's player
    };
    // The healing exception covers the customer but not the proprietor: a dead customer may stay
    // at the temple while its proprietor has allegiance 128, and must go once that is 255. Player
    // 100 is the local one in the faked session, so 101 stands for somebody else's member.
    const SCase aCases[] = {
        {"all well", "TSHOP", FALSE, 128, FALSE, FALSE},
        {"a dead customer", "TSHOP", TRUE, 128, FALSE, TRUE},
        {"a dead customer on the healing panel stays", "TTEMPLE", TRUE, 128, FALSE, FALSE},
        {"a hostile proprietor", "TSHOP", FALSE, 255, FALSE, TRUE},
        {"a hostile proprietor closes even the healing panel", "TTEMPLE", TRUE, 255, FALSE, TRUE},
        {"a dead proprietor", "TSHOP", FALSE, 128, TRUE, TRUE},
        {"in a session, this player's customer", "TSHOP", FALSE, 128, FALSE, FALSE, 100},
        // A machine that only watches another player trade goes back to the
        // world at its next update, save on the healing panel.
        {"in a session, another player's customer", "TSHOP", FALSE, 128, FALSE, TRUE, 101},
        {"in a session, another player's customer on the healing panel", "TTEMPLE", FALSE, 128, FALSE, FALSE, 101},
    };
    for (const SCase& c : aCases) {
        CFakeCreature* p = Customer();
        if (c.nPlayer >= 0) {
            FakeSessionHostedByHal(m_pApp->cNetwork);
            p->m_remotePlayerID = c.nPlayer;
        }
        // Both the live type and the stored type get the allegiance, so they agree whichever of
        // them is read. The proprietor is shared by all cases, so his state is written again for
        // each.
        m_pOwner->m_liveType.m_nEA = c.nOwnerAllegiance;
        m_pOwner->m_typeAI.m_nEA = c.nOwnerAllegiance;
        m_pOwner->m_derivedStats.m_generalState = c.bOwnerDead ? S::STATE_DEAD : 0;
        Visit(c.szStore, p);
        // The customer dies only after the visit has begun, so the case tests the end of a visit
        // and not the refusal to open one.
        p->m_derivedStats.m_generalState = c.bCustomerDead ? S::STATE_DEAD : 0;
        EXPECT_EQ(Screen()->ShouldLeave(), c.bLeave) << c.szWhat;
        Screen()->StopStore();
        DropMessages();
        m_pApp->cNetwork.m_bSessionOpen = FALSE;
        m_pApp->cNetwork.m_bSessionHosting = FALSE;
        m_pApp->cNetwork.m_nServiceProvider = 0;
        // Each case adds a member, so this one has to go before the next, or the following
        // customer would stand in a later slot of a growing party.
        Game()->RemoveCharacterFromParty(p->GetId(), nullptr);
    }
}

// The bag item and the bag's store have the same name, and this is the link that is tested: with
// the item in the backpack the visit goes on, and once it is deleted the visit has to end although
// customer and proprietor are well.
TEST_F(StoreScreenTest, ABagStoreEndsWhenTheCustomerNoLongerCarriesTheBag) {
    CFakeCreature* p = Customer();
    AddBag("TBAG", {{"TSTONE", 2}}, 0);
    p->m_equipment.m_items[S::FIRST_BACKPACK_SLOT] = Item("TBAG");
    Visit("TBAG", p);
    EXPECT_FALSE(Screen()->ShouldLeave());
    delete p->m_equipment.m_items[S::FIRST_BACKPACK_SLOT];
    // The slot is cleared right after the delete, since the screen looks through these pointers in
    // the next call.
    p->m_equipment.m_items[S::FIRST_BACKPACK_SLOT] = nullptr;
    EXPECT_TRUE(Screen()->ShouldLeave());
}

// Blades do not stack, so each one bought needs a free place of its own. The unlimited stone line
// is there to show the cap on a count that no stock limits.
TEST_F(StoreScreenTest, BuyingNeedsRoomInTheBackpackAndAnUnlimitedLineAllowsSixteen) {
    CFakeCreature* p = Customer();
    AddShop({{{"item", "TBLADE"}, {"units", 5}}, {{"item", "TSTONE"}, {"units", 1}, {"unlimited", true}}});
    // Fourteen of the sixteen places are taken. Three blades would need 17 places and are refused,
    // two fill the backpack exactly, and one leaves a place over.
    Fill(p, 14);
    Visit("TSHOP", p);
    const LONG nBlade = StoreIndex("TBLADE");
    const LONG nStone = StoreIndex("TSTONE");
    CStoreListItem c;
    Screen()->GetStoreItem(nStone, c);
    EXPECT_EQ(c.m_nStoreCount, CStore::STOCK_UNLIMITED);
    EXPECT_EQ(c.m_nMaxCount, 16u) << "unlimited: one backpack's worth";
    struct SCase {
        DWORD nCount;
        BOOL bCanBuy;
    };
    for (const SCase& k : {SCase{3, FALSE}, SCase{2, TRUE}, SCase{1, TRUE}}) {
        // Selecting a row and setting its count are separate steps. The row is selected in each
        // round, and the new count replaces the one before.
        Screen()->SelectStoreItem(nBlade, TRUE);
        Screen()->SetStoreItemCount(nBlade, k.nCount);
        EXPECT_EQ(Screen()->CanBuy(), k.bCanBuy) << k.nCount << " with 14 of 16 places used";
    }
    // With the selection gone there is still room and gold, so the FALSE can come only from having
    // nothing to buy.
    Screen()->SelectAllStoreItems(FALSE);
    EXPECT_FALSE(Screen()->CanBuy()) << "nothing chosen";
}

// What a line costs the customer: the item's worth (a stack's count times
// its price) at the store's sell markup, changed by the party's reputation
// (10 here: REPMODST 100) and the customer's charisma (CHRMODST), at least 1.
TEST_F(StoreScreenTest, WhatTheStoreAsksIsItsMarkupChangedByReputationAndCharisma) {
    struct SCase {
        const char* szWhat;
        const char* szItem;
        WORD nPerUnit;
        DWORD nMarkup;
        BYTE nCharisma;
        DWORD nPrice;
    };
    // Ammunition: a stack whose count a store line sets through its ability.
    AddItem("TBOLTS", {{"category", 31}, {"flags", 4}, {"price", 2}, {"maxStack", 40}, {"abilities", {{{"type", 2}}}}});
    // The sums, each cut to a whole number: 20 bolts at 2 are 40, and 150 per cent of that is 60.
    // At charisma 5 the blade's 150 becomes 187.5 and so 187; at 15 it becomes 135. A stone of 10
    // at markup 5 would be 0.5, cut to 0, and is raised to 1.
    const SCase aCases[] = {
        {"a stack of 20 at 2 each, markup 150, R + C = 100", "TBOLTS", 20, 150, 10, 60},
        {"one blade at markup 150, R + C = 100", "TBLADE", 0, 150, 10, 150},
        {"charisma 5 adds 25: 150 x 125 / 100", "TBLADE", 0, 150, 5, 187},
        {"charisma 15 takes 10: 150 x 90 / 100", "TBLADE", 0, 150, 15, 135},
        {"a markup that rounds to nothing still asks 1", "TSTONE", 0, 5, 10, 1},
    };
    for (const SCase& c : aCases) {
        CFakeCreature* p = Customer();
        // Charisma has to be set before the visit, because the screen takes it when the store
        // opens and prices its rows from that copy.
        p->m_derivedStats.m_nCHR = c.nCharisma;
        // The first number of "usage" is how many pieces one unit of the line holds, so a single
        // unit of bolts is a stack of 20 and is priced as such.
        AddStore("TPRICE", {{"type", 0},
                            {"flags", 3},
                            {"sellMarkup", c.nMarkup},
                            {"stock", {{{"item", c.szItem}, {"units", 1}, {"usage", {c.nPerUnit, 0, 0}}}}}});
        Visit("TPRICE", p);
        CStoreListItem cLine;
        const LONG nLine = StoreIndex(c.szItem);
        ASSERT_GE(nLine, 0) << c.szWhat;
        Screen()->GetStoreItem(nLine, cLine);
        EXPECT_EQ(cLine.m_nSingleValue, c.nPrice) << c.szWhat;
        Screen()->StopStore();
        // What StopStore posted is run while the customer is still in the party; removing the
        // member first would leave messages addressed to a creature that has gone.
        RunMessages();
        Game()->RemoveCharacterFromParty(p->GetId(), nullptr);
    }
}

// Follows gold, backpack and stock through a purchase and a sale. With three blades in stock at
// 100 each, buying two leaves 300 gold and one in stock; selling one back leaves two in stock and
// adds whatever the party's row offered.
TEST_F(StoreScreenTest, APurchaseMovesGoldItemAndStockAndASaleMovesThemBack) {
    CFakeCreature* p = Customer();
    AddShop({{{"item", "TBLADE"}, {"units", 3}}});
    Visit("TSHOP", p);
    const LONG nBlade = StoreIndex("TBLADE");
    CStoreListItem c;
    Screen()->GetStoreItem(nBlade, c);
    const DWORD nPrice = c.m_nSingleValue;
    ASSERT_GT(nPrice, 0u);
    Screen()->SelectStoreItem(nBlade, TRUE);
    Screen()->SetStoreItemCount(nBlade, 2);
    // Selecting rows and changing counts does not by itself bring m_nStoreCost up to date; this
    // call adds up the selected rows, here 2 times the single price.
    Screen()->UpdateStoreCost();
    EXPECT_EQ(Screen()->m_nStoreCost, 2 * nPrice);
    Screen()->BuyItems();
    EXPECT_EQ(Game()->m_nPartyGold, 500 - 2 * nPrice);
    EXPECT_EQ(Backpack(p, "TBLADE"), 2);
    EXPECT_EQ(Stock("TBLADE"), 1u);
    EXPECT_EQ(Screen()->GetTopPopup(), NONE) << "no refusal";
    // The purchase has already rebuilt the party's rows, so the two new blades can be sold without
    // another update by the test.
    ASSERT_EQ(Screen()->GetNumGroupItems(), 2);
    Screen()->GetGroupItem(0, c);
    // The offer is read before the sale, since the row disappears with the blade. The test takes
    // the store's own figure and so does not fix how the buying price is worked out.
    const DWORD nPaid = c.m_nSingleValue;
    Screen()->SelectGroupItem(0, TRUE);
    Screen()->UpdateGroupCost();
    Screen()->SellItems();
    EXPECT_EQ(Game()->m_nPartyGold, 500 - 2 * nPrice + nPaid);
    EXPECT_EQ(Backpack(p, "TBLADE"), 1);
    EXPECT_EQ(Stock("TBLADE"), 2u);
}

// Three visits to one store: buy two of three, come back and find one, sell one, come back and
// find two. The stock therefore has to outlive the screen's copy of the store.
TEST_F(StoreScreenTest, AloneWhatWasBoughtAndSoldIsStillSoOnTheNextVisit) {
    CFakeCreature* p = Customer();
    AddShop({{{"item", "TBLADE"}, {"units", 3}}});
    Visit("TSHOP", p);
    const LONG nBlade = StoreIndex("TBLADE");
    Screen()->SelectStoreItem(nBlade, TRUE);
    Screen()->SetStoreItemCount(nBlade, 2);
    Screen()->UpdateStoreCost();
    Screen()->BuyItems();
    ASSERT_EQ(Stock("TBLADE"), 1u);
    Screen()->StopStore();
    // The visit is over and its messages have run before the store is opened again, so the count
    // that follows comes from what was kept and not from a store still held by the screen.
    RunMessages();
    Visit("TSHOP", p);
    EXPECT_EQ(Stock("TBLADE"), 1u) << "the two blades bought are not there again";
    Screen()->SelectGroupItem(0, TRUE);
    Screen()->UpdateGroupCost();
    Screen()->SellItems();
    Screen()->StopStore();
    RunMessages();
    Visit("TSHOP", p);
    EXPECT_EQ(Stock("TBLADE"), 2u) << "the blade sold back stays";
}

// The refusal is for the whole selection. Either choice alone could be paid for, so a screen that
// bought line by line until the gold ran out would fail here.
TEST_F(StoreScreenTest, APurchaseAboveTheGoldIsRefusedWhole) {
    LoadLayout();  // the message pop-ups are panels of the layout
    CFakeCreature* p = Customer();
    AddShop({{{"item", "TBLADE"}, {"units", 9}}, {{"item", "TSTONE"}, {"units", 9}}});
    // One blade at 100 and six stones at 10 come to 160, just above these 150. The blade alone or
    // the stones alone would be within it.
    Game()->m_nPartyGold = 150;
    Visit("TSHOP", p);
    Screen()->SelectStoreItem(StoreIndex("TBLADE"), TRUE);
    Screen()->SetStoreItemCount(StoreIndex("TBLADE"), 1);
    Screen()->SelectStoreItem(StoreIndex("TSTONE"), TRUE);
    Screen()->SetStoreItemCount(StoreIndex("TSTONE"), 6);
    Screen()->UpdateStoreCost();
    ASSERT_GT(Screen()->m_nStoreCost, 150u);
    Screen()->BuyItems();
    EXPECT_EQ(Screen()->GetTopPopup(), S::PANEL_MESSAGE);
    EXPECT_EQ(Screen()->m_strrefError, S::STRREF_BUY_TOO_DEAR);
    EXPECT_EQ(Screen()->GetErrorButtonText(0), S::STRREF_OK);
    EXPECT_EQ(Game()->m_nPartyGold, 150u);
    // Nothing may have moved: no item arrived, the gold is whole and the stock still has its nine
    // blades.
    EXPECT_EQ(Backpack(p, "TBLADE") + Backpack(p, "TSTONE"), 0);
    EXPECT_EQ(Stock("TBLADE"), 9u);
    // Closing the message is a step of its own, and the pop-up stays the top one until it is done.
    Screen()->OnPopupDone();
    EXPECT_EQ(Screen()->GetTopPopup(), NONE);
}

// Unlike a purchase, a sale goes item by item in the order of the rows and is not taken back. What
// stands before the stolen item is sold, and the walk ends there.
TEST_F(StoreScreenTest, AStolenItemStopsTheSaleAfterTheEarlierItemsArePaid) {
    CFakeCreature* p = Customer();
    AddShop({});
    p->m_equipment.m_items[S::FIRST_BACKPACK_SLOT] = Item("TSTONE");
    // The third argument of Item replaces its usual flags, so the identified flag has to be given
    // again beside the stolen one. Otherwise the blade could be refused for being unidentified and
    // the case would prove nothing about theft.
    p->m_equipment.m_items[S::FIRST_BACKPACK_SLOT + 1] =
        Item("TBLADE", 1, CItem::FLAG_IDENTIFIED | S::ITEM_FLAG_STOLEN);
    // An honest blade after the stolen one shows that the sale stops and does not merely skip the
    // item it may not take.
    p->m_equipment.m_items[S::FIRST_BACKPACK_SLOT + 2] = Item("TBLADE");
    Visit("TSHOP", p);
    ASSERT_EQ(Screen()->GetNumGroupItems(), 3);
    CStoreListItem c;
    Screen()->GetGroupItem(0, c);
    // The stone's price is read first, because its row is gone after the sale. It is the only
    // payment expected.
    const DWORD nStone = c.m_nSingleValue;
    Screen()->SelectAllGroupItems(TRUE);
    Screen()->SellItems();
    EXPECT_EQ(Screen()->m_strrefError, S::STRREF_CANNOT_SELL);
    EXPECT_EQ(Game()->m_nPartyGold, 500 + nStone) << "the stone before the stolen blade is paid";
    EXPECT_EQ(Backpack(p, "TSTONE"), 0);
    EXPECT_EQ(Backpack(p, "TBLADE"), 2) << "the stolen blade and the one after it stay";
}

// The blade is sold with no flags at all, so the identified flag found in the store afterwards
// must have been added by the sale.
TEST_F(StoreScreenTest, ASoldItemIsIdentifiedInTheStoresCopy) {
    CFakeCreature* p = Customer();
    AddShop({});
    p->m_equipment.m_items[S::FIRST_BACKPACK_SLOT] = Item("TBLADE", 1, 0);
    Visit("TSHOP", p);
    Screen()->SelectAllGroupItems(TRUE);
    Screen()->SellItems();
    // The shop began with an empty stock, so its single line is the blade just sold and index 0 is
    // certain to be it.
    ASSERT_EQ(Screen()->GetStore()->GetNumUniqueItems(), 1);
    EXPECT_NE(Screen()->GetStore()->m_aItems[0].m_itemFlags & CItem::FLAG_IDENTIFIED, 0u);
    EXPECT_EQ(Backpack(p, "TBLADE"), 0);
}

// The store has an ordinary markup of 100, so a blade taken out as from a shop would cost 100
// gold. Type 4 is what makes it free.
TEST_F(StoreScreenTest, TakingFromABagStoreCostsNothing) {
    CFakeCreature* p = Customer();
    AddStore("TBAG", {{"type", 4}, {"flags", 3}, {"sellMarkup", 100}, {"stock", {{{"item", "TBLADE"}, {"units", 2}}}}});
    p->m_equipment.m_items[S::FIRST_BACKPACK_SLOT + 5] = Item("TBAG");
    Visit("TBAG", p);
    Screen()->SelectStoreItem(0, TRUE);
    Screen()->UpdateStoreCost();
    Screen()->BuyItems();
    EXPECT_EQ(Game()->m_nPartyGold, 500u);
    EXPECT_EQ(Backpack(p, "TBLADE"), 1);
}

// A rebuild makes the rows anew, so the selection has to be carried over by the item's name. The
// count that was chosen is kept as far as the stock still allows.
TEST_F(StoreScreenTest, ASelectionSurvivesARebuildByNameWithItsCountCut) {
    CFakeCreature* p = Customer();
    AddShop({{{"item", "TSTONE"}, {"units", 9}}, {{"item", "TBLADE"}, {"units", 2}}});
    Visit("TSHOP", p);
    const LONG nStone = StoreIndex("TSTONE");
    Screen()->SelectStoreItem(nStone, TRUE);
    Screen()->SetStoreItemCount(nStone, 7);
    // Another player took units: the line now holds 4.
    Screen()
        ->GetStore()
        ->m_aItems[static_cast<size_t>(Screen()->GetStore()->FindItemIndex(CResRef("TSTONE")))]
        .m_nInStock = 4;
    // Seven had been chosen and four are left, so the count becomes 4 and the value of the row is
    // worked out again from it. The blade's row, which was not selected, must not pick up the
    // selection.
    Screen()->UpdateStoreItems();
    CStoreListItem c;
    Screen()->GetStoreItem(StoreIndex("TSTONE"), c);
    EXPECT_TRUE(c.m_bSelected);
    EXPECT_EQ(c.m_nCount, 4u);
    EXPECT_EQ(c.m_nValue, 4 * c.m_nSingleValue);
    Screen()->GetStoreItem(StoreIndex("TBLADE"), c);
    EXPECT_FALSE(c.m_bSelected);
}

// The screen may keep what it knows of a line between rebuilds, but must notice three changes: the
// units, the item's own data and the customer's charisma.
TEST_F(StoreScreenTest, ARebuildTakesAChangedLineAndANewCharismaAfresh) {
    CFakeCreature* p = Customer();
    AddShop({{{"item", "TBLADE"}, {"units", 3}}, {{"item", "TSTONE"}, {"units", 3}}});
    Visit("TSHOP", p);
    CStoreListItem cBefore;
    Screen()->GetStoreItem(StoreIndex("TBLADE"), cBefore);
    CStore* pStore = Screen()->GetStore();
    // This reference points into the store's list and is used across several rebuilds. That works
    // because the test changes the line in place and adds or removes none.
    CStoreItem& cLine = pStore->m_aItems[static_cast<size_t>(pStore->FindItemIndex(CResRef("TBLADE")))];
    cLine.m_nInStock = 2;
    Screen()->UpdateStoreItems();
    CStoreListItem c;
    Screen()->GetStoreItem(StoreIndex("TBLADE"), c);
    EXPECT_EQ(c.m_nStoreCount, 2u) << "the units are read again";
    EXPECT_EQ(c.m_nMaxCount, 2u);
    cLine.m_wear = 7;
    // The units and prices could be refreshed in an existing row, but a change of wear concerns
    // the item object the row points at, so that object has to be made again.
    Screen()->UpdateStoreItems();
    Screen()->GetStoreItem(StoreIndex("TBLADE"), c);
    EXPECT_EQ(c.m_pItem->m_wear, 7) << "a changed line gives a new item";
    // The field is written directly because a visit takes the charisma once, at its start. Three
    // is worse than the 10 the first price was made with, so the same blade must now cost more.
    Screen()->m_nCustomerCharisma = 3;
    Screen()->UpdateStoreItems();
    Screen()->GetStoreItem(StoreIndex("TBLADE"), c);
    EXPECT_GT(c.m_nSingleValue, cBefore.m_nSingleValue) << "a poorer charisma pays more";
}

// Rows are asked for by number without a check by the caller, so an index past the end has to give
// a harmless entry: no item, slot -1, a count of 1 and not enabled.
TEST_F(StoreScreenTest, ListsOutsideTheirRangeGiveTheDefaultEntryAndAMissingCustomerAnEmptyList) {
    CFakeCreature* p = Customer();
    AddShop({});
    Fill(p, 3);
    Visit("TSHOP", p);
    EXPECT_EQ(Screen()->GetNumGroupItems(), 3);
    CStoreListItem c;
    // There are three rows, 0 to 2, so 7 lies well beyond them.
    Screen()->GetGroupItem(7, c);
    EXPECT_EQ(c.m_pItem, nullptr);
    EXPECT_EQ(c.m_nSlot, -1);
    EXPECT_EQ(c.m_nMaxCount, 1u);
    EXPECT_FALSE(c.m_bEnabled);
    // The customer's slot now lies beyond the party.
    Screen()->m_nSelectedCharacter = 4;
    // With a party of one, slot 4 names nobody. The update must empty both lists, since rows left
    // from the earlier customer would still point at his items.
    Screen()->UpdateGroupItems();
    Screen()->UpdateIdentifyItems();
    EXPECT_EQ(Screen()->GetNumGroupItems(), 0);
    EXPECT_EQ(Screen()->GetNumIdentifyItems(), 0);
}

// Three members with different charisma tell which one sets the price: 10 for the one elsewhere,
// 17 for the first who is here, 4 for the customer. Any mistake in the choice gives a number of
// its own.
TEST_F(StoreScreenTest, AloneThePricesUseTheFirstMemberWhoMayTradeHere) {
    CFakeCreature* pAway = Customer();
    CFakeCreature* pHere = Customer();
    CFakeCreature* pCustomer = Customer();
    // A missing area is enough to count as absent. It is put back as soon as the store is open,
    // because the charisma has been taken by then.
    pAway->m_pArea = nullptr;  // the first member stands elsewhere
    pHere->m_derivedStats.m_nCHR = 17;
    pCustomer->m_derivedStats.m_nCHR = 4;
    AddShop({});
    ASSERT_TRUE(Open("TSHOP", pCustomer));
    pAway->m_pArea = m_pArea;
    EXPECT_EQ(Screen()->m_nCustomerCharisma, 17);
    Screen()->StopStore();
    // The same store and the same party in a session: now the customer's own 4 counts, although a
    // member with 17 stands beside him.
    m_pApp->cNetwork.m_bSessionOpen = TRUE;
    m_pApp->cNetwork.m_bSessionHosting = TRUE;
    ASSERT_TRUE(Open("TSHOP", pCustomer));
    EXPECT_EQ(Screen()->m_nCustomerCharisma, 4) << "in a session the customer's own";
}

// The first half checks prices, the second whether a cure helps. Ordinary cures cost what the
// store says; the two raisings ignore the store's price and follow the rule table.
TEST_F(StoreScreenTest, RaisingCostsByLevelAndHelpsOnlyTheDead) {
    LoadTable(Game()->m_cRuleTables.m_tRaisDead, "RAISDEAD");
    CFakeCreature* p = Customer();
    // Both raisings are listed at 1 gold. As the table's cost is asserted to be above 1, a screen
    // that used the listed price could not pass.
    AddStore("TTEMPLE", {{"type", 3},
                         {"spells",
                          {{{"spell", "SPPR103"}, {"price", 40}},
                           {{"spell", "SPPR504"}, {"price", 1}},
                           {{"spell", "SPPR712"}, {"price", 1}}}}});
    Visit("TTEMPLE", p);
    // The cost is asked from the rules for this very customer, so the expectation holds whatever
    // level the sample member has. SPPR504 costs it once, SPPR712 twice.
    const DWORD nRaise = static_cast<DWORD>(Game()->m_cRuleTables.GetRaiseDeadCost(p->m_liveType, p->m_derivedStats));
    ASSERT_GT(nRaise, 1u);
    CStoreListItem c;
    Screen()->GetSpellItem(0, c);
    EXPECT_EQ(c.m_nValue, 40u);
    Screen()->GetSpellItem(1, c);
    EXPECT_EQ(c.m_nValue, nRaise);
    Screen()->GetSpellItem(2, c);
    EXPECT_EQ(c.m_nValue, 2 * nRaise);
    struct SCase {
        const char* szSpell;
        BOOL bDead;
        BYTE nRace;
        SHORT nHitPoints;
        BOOL bUseful;
    };
    // All hit points are out of 20. SPPR103 helps at 10, not at 20 and not the dead; SPPR214 helps
    // at 11 and no longer at 12. SPPR504 raises race 1 but not race 2, while SPPR712 raises race 2
    // as well. SPPR999, a name with no rule of its own, counts as useful.
    const SCase aCases[] = {
        {"SPPR103", FALSE, 1, 10, TRUE},  {"SPPR103", FALSE, 1, 20, FALSE}, {"SPPR103", TRUE, 1, 0, FALSE},
        {"SPPR504", TRUE, 1, 0, TRUE},    {"SPPR504", TRUE, 2, 0, FALSE},   {"SPPR504", FALSE, 1, 10, FALSE},
        {"SPPR712", TRUE, 2, 0, TRUE},    {"SPPR712", FALSE, 1, 10, FALSE}, {"SPPR214", FALSE, 1, 11, TRUE},
        {"SPPR214", FALSE, 1, 12, FALSE}, {"SPPR999", TRUE, 1, 0, TRUE},
    };
    for (const SCase& k : aCases) {
        // State, race and hit points are all written in each round, so no case inherits anything
        // from the one before.
        p->m_derivedStats.m_generalState = k.bDead ? S::STATE_DEAD : 0;
        p->m_liveType.m_nRace = k.nRace;
        p->BaseStat(CGAMESPRITE_BASESTATS_HITPOINTS) = static_cast<BYTE>(k.nHitPoints);
        EXPECT_EQ(Screen()->IsSpellUseful(0, CResRef(k.szSpell)), k.bUseful)
            << k.szSpell << " dead " << k.bDead << " race " << int(k.nRace) << " hp " << k.nHitPoints;
    }
}

// A cure is paid here but cast elsewhere: the purchase takes the gold and posts a message for the
// customer. The second half repeats it with too little gold.
TEST_F(StoreScreenTest, ATempleCurePaysAndSendsTheCastToTheCustomer) {
    CFakeCreature* p = Customer();
    AddStore("TTEMPLE", {{"type", 3}, {"spells", {{{"spell", "SPPR103"}, {"price", 40}}}}});
    Visit("TTEMPLE", p);
    Screen()->SelectSpellItem(0, TRUE);
    Screen()->UpdateSpellCost();
    // The queue is emptied so that the count below holds what the purchase posted and nothing left
    // from opening the store.
    DropMessages();
    Screen()->BuySpells();
    EXPECT_EQ(Game()->m_nPartyGold, 460u);
    EXPECT_EQ(Posted(27), 1u) << "the cure goes to the customer as an action";
    Game()->m_nPartyGold = 10;
    // The cure is selected again for the second try, so the refusal comes from the 10 gold against
    // a price of 40 and not from an empty selection.
    Screen()->SelectSpellItem(0, TRUE);
    Screen()->UpdateSpellCost();
    Screen()->BuySpells();
    EXPECT_EQ(Screen()->m_strrefError, S::STRREF_CURE_TOO_DEAR);
    EXPECT_EQ(Game()->m_nPartyGold, 10u);
}

// The limit comes from the intoxication table by constitution. A drink is served below it and
// refused at it, and a refusal costs nothing.
TEST_F(StoreScreenTest, ADrinkIsServedBelowTheLimitAndRumoursFollowTheirChance) {
    LoadTable(Game()->m_cRuleTables.m_tIntoxCON, "INTOXCON");
    CFakeCreature* p = Customer();
    // Constitution is set in the derived and in the base stats, so the limit asked for below and
    // the one the screen works with agree even if stats are worked out again after a drink.
    p->m_derivedStats.m_nCON = 15;
    p->BaseStat(CGAMESPRITE_BASESTATS_CON) = 15;
    LONG nAdds = 0, nFall = 0, nLimit = 0;
    Game()->m_cRuleTables.GetIntoxicationInfo(15, nAdds, nFall, nLimit);
    // The case "one below the limit" needs a value above 0, or it would be the same as the sober
    // case.
    ASSERT_GT(nLimit, 1);
    AddStore("TTAVERN",
             {{"type", 1},
              {"drinks",
               {{{"name", 1}, {"price", 3}, {"rumourRate", 0}}, {{"name", 1}, {"price", 3}, {"rumourRate", 100}}}}});
    Visit("TTAVERN", p);
    struct SCase {
        int nDrink;
        LONG nBefore;
        BOOL bServed;
    };
    // One below the limit is still served, the limit itself is not, and 0 shows that an earlier
    // refusal has no lasting effect.
    const SCase aCases[] = {{0, nLimit - 1, TRUE}, {0, nLimit, FALSE}, {0, 0, TRUE}};
    for (const SCase& k : aCases) {
        // Base stat 108 is where the tests read and write how drunk the member is, the number that
        // is held against the limit.
        p->BaseStat(108) = static_cast<BYTE>(k.nBefore);
        const DWORD nGold = Game()->m_nPartyGold;
        // The text of earlier drinks is cleared, so the size checked afterwards belongs to this
        // drink: a refusal writes two entries, a served drink with rumour rate 0 none.
        Screen()->m_aServiceText.clear();
        Screen()->BuyDrink(k.nDrink);
        EXPECT_EQ(Game()->m_nPartyGold, k.bServed ? nGold - 3 : nGold) << k.nBefore;
        // The effect pass that follows the drink may take an hour's
        // sobering off at once; the drink still shows.
        if (k.bServed) {
            EXPECT_GT(p->BaseStat(108), k.nBefore) << k.nBefore;
        } else {
            EXPECT_EQ(p->BaseStat(108), k.nBefore);
        }
        EXPECT_EQ(Screen()->m_aServiceText.size(), k.bServed ? 0u : 2u) << "rate 0 draws no rumour";
    }
    // The last case left the customer nearly sober, so with 2 gold against a price of 3 it is the
    // money that refuses the second drink.
    Game()->m_nPartyGold = 2;
    Screen()->BuyDrink(1);
    EXPECT_EQ(Screen()->m_strrefError, S::STRREF_DRINK_TOO_DEAR);
}

// Rates 0 and 100 take the chance out of it: no seed is needed, since one must never draw and the
// other must draw at once.
TEST_F(StoreScreenTest, ARumourChanceOfAHundredAlwaysDrawsOneAndNoneNever) {
    LoadTable(Game()->m_cRuleTables.m_tIntoxCON, "INTOXCON");
    std::ifstream cIn(std::string(QV_SOURCE_DIR) + "/data/dialogs/QRUMOUR.json");
    std::stringstream ss;
    ss << cIn.rdbuf();
    std::vector<uint8_t> a;
    std::string sError;
    // The rumours are a dialogue file made from the source tree's JSON. Without it a drink at 100
    // would have nothing to draw from.
    ASSERT_TRUE(CDialogWriter::DialogFromJson(nlohmann::json::parse(ss.str()), "QRUMOUR", a, sError)) << sError;
    AddMapFile("QRUMOUR.DLG", std::string(a.begin(), a.end()));
    CFakeCreature* p = Customer();
    p->m_derivedStats.m_nCON = 15;
    p->BaseStat(CGAMESPRITE_BASESTATS_CON) = 15;
    AddStore("TTAVERN",
             {{"type", 1},
              {"drinkRumours", "QRUMOUR"},
              {"drinks",
               {{{"name", 1}, {"price", 1}, {"rumourRate", 0}}, {{"name", 1}, {"price", 1}, {"rumourRate", 100}}}}});
    Visit("TTAVERN", p);
    for (int i = 0; i < 5; i++) {
        // The customer is sobered before each drink, so the limit cannot refuse one and hide
        // whether a rumour was drawn.
        p->BaseStat(108) = 0;
        Screen()->BuyDrink(0);
    }
    EXPECT_EQ(Screen()->m_nDrinkRumour, -1) << "a chance of 0 never draws";
    // The two rumours in turn: every drink at 100 moves on to the next.
    for (int i = 1; i <= 3; i++) {
        // Before the first round this is still -1, left by the five drinks at rate 0. Later rounds
        // compare with the rumour before, so drawing the same one twice in a row fails.
        const LONG nBefore = Screen()->m_nDrinkRumour;
        p->BaseStat(108) = 0;
        Screen()->BuyDrink(1);
        EXPECT_NE(Screen()->m_nDrinkRumour, -1) << "drink " << i;
        EXPECT_NE(Screen()->m_nDrinkRumour, nBefore) << "drink " << i;
    }
}

TEST_F(StoreScreenTest, ARoomIsConfirmedThenPaysAndPassesEightHours) {
    LoadLayout();  // the message pop-ups are panels of the layout
    // A party rests only in a game that could be saved now.
    Game()->m_bGameLoaded = TRUE;
    CFakeCreature* p = Customer();
    // The rooms cost 5 and 9. With the second room the party keeps 491 of its 500, so a charge for
    // the wrong room would show as 495.
    AddStore("TINN", {{"type", 2}, {"flags", 65}, {"rooms", 3}, {"roomPrices", {5, 9, 0, 0}}});
    Visit("TINN", p);
    EXPECT_EQ(Screen()->m_nRoomType, 1) << "the rent panel starts on the first room";
    Screen()->m_nRoomType = 2;
    // RentRoom only asks at this point. The gold and the clock must not move until the first
    // button of the question is pressed.
    Screen()->RentRoom();
    ASSERT_EQ(Screen()->GetTopPopup(), S::PANEL_QUESTION);
    EXPECT_EQ(Screen()->m_strrefError, S::STRREF_REST_QUESTION);
    // The time is taken after the question has come up and before it is answered, so the
    // difference is the rest alone.
    const DWORD nBefore = Game()->m_worldTime.m_gameTime;
    Screen()->OnErrorButtonClick(0);
    EXPECT_EQ(Game()->m_nPartyGold, 491u);
    EXPECT_EQ(Game()->m_worldTime.m_gameTime - nBefore, S::REST_TICKS);
    EXPECT_EQ(Screen()->m_nRoomType, 0);
    EXPECT_EQ(Screen()->GetStore(), nullptr) << "the rest ends the visit as Done would";
    Game()->m_nPartyGold = 1;
    // The rest ended the visit, so the inn has to be entered again before the price can be
    // refused: 1 gold against the 5 of the first room.
    Visit("TINN", p);
    Screen()->m_nRoomType = 1;
    Screen()->RentRoom();
    EXPECT_EQ(Screen()->m_strrefError, S::STRREF_ROOM_TOO_DEAR);
}

TEST_F(StoreScreenTest, LeavingWithTheLeaveScreenFlagEndsTheVisitOfTheCreatureInItPlayedHere) {
    LoadLayout();
    AddShop({});
    // The world screen is where the player ends up after a visit, and the flag m_bPaused checked
    // below is kept there.
    CScreenWorld* pWorld = static_cast<CScreenWorld*>(m_pApp->GetScreenWorld());
    ASSERT_NE(pWorld, nullptr);
    struct SCase {
        const char* szWhat;
        BOOL bSession;
        BOOL bPlayedHere;
        BOOL bInStore;  // the creature's flag before the message
        BYTE bLeaveScreen;
        BOOL bVisitEnds;
        BOOL bAnotherMember = FALSE;  // the one leaving is not the customer
    };
    // Two things are told apart: the creature's in-store flag, which the message clears in every
    // row, and the visit on this machine, which ends only in the rows marked so. In the last one a
    // member other than the customer leaves, so the customer's visit must go on.
    const SCase aCases[] = {
        {"the customer leaves with the flag", FALSE, TRUE, TRUE, 1, TRUE},
        {"without the flag only the count follows", FALSE, TRUE, TRUE, 0, FALSE},
        {"a creature in no store leaves nothing", FALSE, TRUE, FALSE, 1, FALSE},
        {"in a session, played here", TRUE, TRUE, TRUE, 1, TRUE},
        {"in a session, another player's creature", TRUE, FALSE, TRUE, 1, FALSE},
        {"in a session, a member handed over here from a player who left", TRUE, TRUE, TRUE, 1, FALSE, TRUE},
    };
    for (const SCase& c : aCases) {
        CFakeCreature* pCustomer = Customer();
        CFakeCreature* pOther = c.bAnotherMember ? Customer() : nullptr;
        CFakeCreature* p = pOther != nullptr ? pOther : pCustomer;
        // OpenSession makes this machine player 1, so the id it had before is kept and put back at
        // the end of the case.
        const DWORD nLocal = m_pApp->cNetwork.GetLocalPlayerID();
        if (c.bSession) OpenSession(1, TRUE);
        // Player 1 is this machine and 2 is another. The customer gets the same owner, so the
        // visit and the creature that leaves belong together.
        p->m_remotePlayerID = c.bPlayedHere ? 1 : 2;
        pCustomer->m_remotePlayerID = p->m_remotePlayerID;
        Visit("TSHOP", pCustomer);
        // The other member is marked as trading too. Otherwise his message would be that of a
        // creature in no store, which is a case of its own.
        if (pOther != nullptr) pOther->SetInStore(1, 0);
        RunMessages();
        ASSERT_EQ(p->m_bInStore, 1) << c.szWhat;
        // Clearing the flag before the message makes the case of a creature that is in no store;
        // the count below is taken after this.
        if (!c.bInStore) p->SetInStore(0, 0);
        // The store screen is made the active one, so that a return to the world can be seen and
        // is not simply the state the test began with.
        m_pApp->SelectScreen(Screen());
        pWorld->m_bPaused = TRUE;  // as the world screen's hand-over leaves it
        // The count is kept for the whole class of sprites and not per store. It must fall by one
        // if the creature was marked and stay the same if not, so that leaving twice does not
        // count twice.
        const LONG nCount = CGameSprite::GetInStoreCount();
        m_pApp->m_cMessageHandler.AddMessage(new CMessageSetInStore(p->GetId(), p->GetId(), 0, c.bLeaveScreen), 0);
        RunMessages();
        EXPECT_EQ(p->m_bInStore, 0) << c.szWhat;
        EXPECT_EQ(CGameSprite::GetInStoreCount(), c.bInStore ? nCount - 1 : nCount) << c.szWhat;
        EXPECT_EQ(Screen()->GetStore() == nullptr, c.bVisitEnds) << c.szWhat;
        EXPECT_EQ(m_pApp->GetActiveScreen() == pWorld, c.bVisitEnds) << c.szWhat;
        if (c.bVisitEnds && !c.bSession) {
            EXPECT_FALSE(pWorld->m_bPaused) << c.szWhat << ": the world's clock runs again";
        }
        // Puts back what the case changed: the screen, the visit, the session and the party. Cases
        // in which the visit goes on would otherwise hand an open store to the next one.
        if (m_pApp->GetActiveScreen() != pWorld) m_pApp->SelectScreen(pWorld);
        Screen()->StopStore();
        RunMessages();
        m_pApp->cNetwork.m_bSessionOpen = FALSE;
        m_pApp->cNetwork.m_bSessionHosting = FALSE;
        m_pApp->cNetwork.m_idLocalPlayer = nLocal;
        if (pOther != nullptr) {
            pOther->SetInStore(0, 0);
            Game()->RemoveCharacterFromParty(pOther->GetId(), nullptr);
        }
        Game()->RemoveCharacterFromParty(pCustomer->GetId(), nullptr);
    }
}

// Rest in a rented room moves the whole party on, so members in other stores have to come out as
// well, or the count of those in stores would stay above 0 after the visit.
TEST_F(StoreScreenTest, ARestInARoomTakesEveryMemberOutOfTheStores) {
    LoadLayout();
    Game()->m_bGameLoaded = TRUE;
    CFakeCreature* p = Customer();
    CFakeCreature* pOther = Customer();
    AddStore("TINN", {{"type", 2}, {"flags", 1}, {"rooms", 1}, {"roomPrices", {5, 0, 0, 0}}});
    Visit("TINN", p);
    // The flag is set directly; this member has no open store on this screen, which is just the
    // situation that must still be cleaned up.
    pOther->SetInStore(1, 0);  // trading in another store, as in a session
    RunMessages();
    ASSERT_EQ(CGameSprite::GetInStoreCount(), 2);
    m_pApp->SelectScreen(Screen());
    Screen()->RentRoom();
    ASSERT_EQ(Screen()->GetTopPopup(), S::PANEL_QUESTION);
    // The first button accepts the room. Payment, rest and the end of the visit all follow from
    // this one press, and what it posts runs next.
    Screen()->OnErrorButtonClick(0);
    RunMessages();
    EXPECT_EQ(p->m_bInStore, 0);
    EXPECT_EQ(pOther->m_bInStore, 0) << "every member leaves, not only the customer";
    EXPECT_EQ(CGameSprite::GetInStoreCount(), 0);
    EXPECT_EQ(Screen()->GetStore(), nullptr);
    EXPECT_EQ(m_pApp->GetActiveScreen(), static_cast<CScreenWorld*>(m_pApp->GetScreenWorld()));
}

// The host's rest for everybody runs with the game's pause lifted and puts
// the pause back afterwards; a shared store whose pause the rest's room ended
// leaves the game running, its clock going.
TEST_F(StoreScreenTest, TheHostsRestForAllKeepsThePauseItFoundUnlessItEndedTheStoresPause) {
    LoadLayout();
    Game()->m_bGameLoaded = TRUE;
    AddStore("TINN", {{"type", 2}, {"flags", 1}, {"rooms", 1}, {"roomPrices", {5, 0, 0, 0}}});
    CNetwork& n = m_pApp->cNetwork;
    CScreenWorld* pWorld = static_cast<CScreenWorld*>(m_pApp->GetScreenWorld());
    CMultiplayerSettings* pSettings = Game()->GetMultiplayerSettings();
    struct SCase {
        const char* szWhat;
        BOOL bPausedBefore;
        BOOL bInTheInn;  // the host's member rents a room of a shared inn under Restrict Stores
        BOOL bPausedAfter;
    };
    const SCase aCases[] = {
        {"paused by a player: paused again after the rest", TRUE, FALSE, TRUE},
        {"running: running after the rest", FALSE, FALSE, FALSE},
        {"the inn's pause goes with the visit the rest ended", FALSE, TRUE, FALSE},
    };
    for (const SCase& c : aCases) {
        // The session is made anew for each case. The first player slot gets the right to trade,
        // and the member is given player 100, the local host, so the store may be opened from
        // here.
        FakeSessionHostedByHal(n);
        pSettings->m_bRestrictStore = 1;
        pSettings->SetPermission(0, CGamePermission::BUY_SELL, 1, FALSE);
        CFakeCreature* p = Customer();
        p->m_remotePlayerID = 100;
        m_pApp->SelectScreen(pWorld);
        pWorld->m_bPaused = c.bPausedBefore;
        // The pause flag and the clock are two things and have to be set together. The test later
        // checks that they still agree after the rest.
        c.bPausedBefore ? Game()->m_worldTime.StopTime() : Game()->m_worldTime.StartTime();
        if (c.bInTheInn) {
            // Under Restrict Stores this start pauses the world itself. The case began unpaused,
            // so the pause seen afterwards is the store's and not a player's.
            ASSERT_TRUE(pWorld->StartStore(Type(m_pOwner), Type(p), CResRef("TINN"), TRUE)) << c.szWhat;
            ASSERT_TRUE(pWorld->m_bPaused) << c.szWhat << ": the shared inn pauses the session";
        }
        const DWORD nBefore = Game()->m_worldTime.m_gameTime;
        // The second argument tells whether the rest takes place in a room. In that case the visit
        // ends with the rest, and the store's pause must go with it.
        pWorld->RestForAll(1, static_cast<BYTE>(c.bInTheInn), 0);
        RunMessages();
        // The full rest has to pass in the paused case too, so the pause cannot have been left in
        // force while it ran.
        EXPECT_EQ(Game()->m_worldTime.m_gameTime - nBefore, S::REST_TICKS) << c.szWhat;
        EXPECT_EQ(pWorld->m_bPaused, c.bPausedAfter) << c.szWhat;
        EXPECT_EQ(Game()->m_worldTime.m_active, !c.bPausedAfter) << c.szWhat << ": the clock follows the pause";
        EXPECT_EQ(Screen()->GetStore(), nullptr) << c.szWhat;
        DropMessages();
        Game()->RemoveCharacterFromParty(p->GetId(), nullptr);
    }
    // The restriction belongs to the game's settings and the provider to the network object, so
    // both are put back when the loop is done.
    pSettings->m_bRestrictStore = 0;
    n.m_nServiceProvider = 0;
}

// A bag that holds anything is not chosen by a click on its row, and is not
// sold if it was chosen another way: its contents would stay behind in a
// store nobody carries. An empty bag is chosen and sold like any item.
TEST_F(StoreScreenTest, ABagThatHoldsItemsIsNeitherChosenNorSold) {
    LoadLayout();
    // Both bag items are the same apart from their stores: TBAG holds three stones and TPOUCH
    // nothing. Any difference in what happens to them comes from the contents.
    for (const char* sz : {"TBAG", "TPOUCH"}) AddItem(sz, {{"category", 58}, {"flags", 4}, {"price", 20}});
    AddBag("TBAG", {{"TSTONE", 3}}, 0);
    AddBag("TPOUCH", {}, 0);
    CFakeCreature* p = Customer();
    p->m_equipment.m_items[S::FIRST_BACKPACK_SLOT] = Item("TBAG");
    p->m_equipment.m_items[S::FIRST_BACKPACK_SLOT + 1] = Item("TPOUCH");
    AddShop({});
    Visit("TSHOP", p);
    CUIPanel* pPanel = Screen()->GetManager()->GetPanel(S::PANEL_BUYSELL);
    ASSERT_NE(pPanel, nullptr);
    ASSERT_EQ(Screen()->GetNumGroupItems(), 2);
    CStoreListItem c;
    // Controls 13 and 14 are the first two rows of the party's side. The click handler is called
    // directly, so the test does not depend on where the layout puts the rows.
    static_cast<CUIControlButton*>(pPanel->GetControl(13))->OnLButtonClick(0, 0);
    Screen()->GetGroupItem(0, c);
    EXPECT_FALSE(c.m_bSelected) << "the full bag";
    static_cast<CUIControlButton*>(pPanel->GetControl(14))->OnLButtonClick(0, 0);
    Screen()->GetGroupItem(1, c);
    EXPECT_TRUE(c.m_bSelected) << "the empty bag";
    // Selecting through the screen goes round the check in the row's click. The sale therefore
    // needs a check of its own, and this is how it is reached.
    Screen()->SelectGroupItem(0, TRUE);
    Screen()->UpdateGroupCost();
    const DWORD nGold = Game()->m_nPartyGold;
    Screen()->SellItems();
    EXPECT_EQ(Backpack(p, "TBAG"), 1) << "the full bag stays with its owner";
    EXPECT_EQ(Backpack(p, "TPOUCH"), 0);
    // Gold rises although the first of the two selected rows was kept back, so the full bag does
    // not stop the sale of what comes after it, as a stolen item would.
    EXPECT_GT(Game()->m_nPartyGold, nGold) << "the empty bag is paid for";
}

// Two ways of being no bag: a store file that is not of the bag kind, and no file at all. Both
// must leave the shop open and no bag behind it.
TEST_F(StoreScreenTest, ABagWithoutABagsStoreIsRefusedAndTheStoreGoesOn) {
    CFakeCreature* p = Customer();
    AddShop({{{"item", "TSTONE"}, {"units", 1}, {"unlimited", true}}});
    AddBag("TNOTBAG", {}, 0, 0);
    Visit("TSHOP", p);
    struct SCase {
        const char* szBag;
    };
    for (const SCase& c : {SCase{"TNOTBAG"}, SCase{"TNOSTORE"}}) {
        EXPECT_FALSE(Screen()->OpenBag(CResRef(c.szBag))) << c.szBag;
        EXPECT_EQ(Screen()->GetBag(), nullptr);
        EXPECT_EQ(Screen()->m_strrefError, S::STRREF_NOT_A_BAG);
        // The message is closed before the next try, so the second refusal is not judged by a
        // pop-up left from the first.
        Screen()->OnPopupDone();
    }
    AddBag("TREALBAG", {{"TSTONE", 3}}, 0);
    ASSERT_TRUE(Screen()->OpenBag(CResRef("TREALBAG")));
    // OpenBag does not rebuild the lists by itself here, so both are updated before they are read.
    // From then on the party's side lists the bag's stock, whose three stones give the counts
    // below.
    Screen()->UpdateGroupItems();
    Screen()->UpdateStoreItems();
    CStoreListItem c;
    Screen()->GetGroupItem(0, c);
    EXPECT_EQ(c.m_nStoreCount, 3u);
    EXPECT_EQ(c.m_nMaxCount, 3u);
    Screen()->GetStoreItem(0, c);
    // The cap of sixteen for an unlimited line comes from the backpack's places. With a bag as the
    // target that measure does not apply, and 999 takes its place.
    EXPECT_EQ(c.m_nMaxCount, 999u) << "an unlimited line into an open bag";
}

// Checks which class the screen builds for each pair of panel and control id. The behaviour of a
// control hangs on its class, so a wrong entry would show a button that does nothing useful.
TEST_F(StoreScreenTest, TheControlTableGivesEachIdItsClass) {
    LoadLayout();
    struct SCase {
        DWORD nPanel;
        DWORD nId;
        const char* szKind;  // "" none
    };
    // The ids at the edges of a range matter most: on panel 2 the stock rows are 5 to 8, so 4 and
    // 9 must be absent, and the party's rows 13 to 16 end before 17.
    const SCase aCases[] = {
        {2, 4, ""},          {2, 5, "store"},       {2, 8, "store"},
        {2, 9, ""},          {2, 13, "group"},      {2, 16, "group"},
        {2, 17, ""},         {2, 11, "stock list"}, {2, 2, "action"},
        {2, 3, "action"},    {20, 5, ""},           {20, 1, "quantity cancel"},
        {20, 4, "quantity step"}, {3, 0, "done"},   {3, 1, "bar"},
        {3, 4, "bar"},       {15, 0, "done"},       {1, 0, "portrait"},
        {1, 5, "portrait"},  {5, 8, "spell"},       {4, 8, "group"},
        {7, 0, "room"},      {7, 7, "room"},        {6, 4, "store"},
        {6, 11, "group"},    {2, 12, "party list"}, {4, 7, "identify list"},
        {5, 7, "cure list"}, {8, 5, "drink list"},  {4, 24, "scroll"},
        {7, 13, "scroll"},
    };
    for (const SCase& c : aCases) {
        CUIPanel* pPanel = Screen()->GetManager()->GetPanel(c.nPanel);
        ASSERT_NE(pPanel, nullptr) << c.nPanel;
        CUIControlBase* p = pPanel->GetControl(c.nId);
        const std::string sKind = c.szKind;
        const char* szWhere = "panel/id";
        if (sKind.empty()) {
            EXPECT_EQ(p, nullptr) << szWhere << " " << c.nPanel << "/" << c.nId;
            continue;
        }
        ASSERT_NE(p, nullptr) << c.nPanel << "/" << c.nId;
        // The answer starts as FALSE, so a kind misspelt in the table matches none of the tests
        // below and fails, and does not pass unseen.
        BOOL bRight = FALSE;
        if (sKind == "store") bRight = dynamic_cast<CUIControlButtonStoreStoreItem*>(p) != nullptr;
        if (sKind == "group") bRight = dynamic_cast<CUIControlButtonStoreGroupItem*>(p) != nullptr;
        if (sKind == "scroll") {
            // The list bars are themselves scroll bars, so the first cast alone would accept them.
            // A plain bar has to pass the first cast and fail the second.
            bRight = dynamic_cast<CUIControlScrollBar*>(p) != nullptr &&
                     dynamic_cast<CUIControlScrollBarStoreList*>(p) == nullptr;
        }
        if (sKind == "stock list") bRight = dynamic_cast<CUIControlScrollBarStoreStock*>(p) != nullptr;
        if (sKind == "party list") bRight = dynamic_cast<CUIControlScrollBarStoreGroup*>(p) != nullptr;
        if (sKind == "identify list") bRight = dynamic_cast<CUIControlScrollBarStoreIdentify*>(p) != nullptr;
        if (sKind == "cure list") bRight = dynamic_cast<CUIControlScrollBarStoreSpell*>(p) != nullptr;
        if (sKind == "drink list") bRight = dynamic_cast<CUIControlScrollBarStoreDrink*>(p) != nullptr;
        if (sKind == "action") bRight = dynamic_cast<CUIControlButtonStoreAction*>(p) != nullptr;
        if (sKind == "quantity cancel") bRight = dynamic_cast<CUIControlButtonStoreQuantityCancel*>(p) != nullptr;
        if (sKind == "quantity step") bRight = dynamic_cast<CUIControlButtonStoreQuantityPlusMinus*>(p) != nullptr;
        if (sKind == "done") bRight = dynamic_cast<CUIControlButtonStoreDone*>(p) != nullptr;
        if (sKind == "bar") bRight = dynamic_cast<CUIControlButtonStoreButtonBar*>(p) != nullptr;
        if (sKind == "portrait") bRight = dynamic_cast<CUIControlButtonStorePortrait*>(p) != nullptr;
        if (sKind == "spell") bRight = dynamic_cast<CUIControlButtonStoreSpellItem*>(p) != nullptr;
        if (sKind == "room") bRight = dynamic_cast<CUIControlButtonStoreRoom*>(p) != nullptr;
        EXPECT_TRUE(bRight) << c.nPanel << "/" << c.nId << " is no " << c.szKind;
    }
}

TEST_F(StoreScreenTest, RowsShowACountedStockAndGroupCountsOnlyWithABagOpen) {
    LoadLayout();
    CFakeCreature* p = Customer();
    AddShop({{{"item", "TBLADE"}, {"units", 3}}, {{"item", "TSTONE"}, {"units", 1}, {"unlimited", true}}});
    p->m_equipment.m_items[S::FIRST_BACKPACK_SLOT] = Item("TSTONE");
    Visit("TSHOP", p);
    // The labels of the stock rows follow one another from 0x10000012, so the row's number is
    // added. This holds while the list has not been scrolled.
    const std::string sBlade(Label(2, 0x10000012 + static_cast<DWORD>(StoreIndex("TBLADE"))));
    const std::string sStone(Label(2, 0x10000012 + static_cast<DWORD>(StoreIndex("TSTONE"))));
    EXPECT_NE(sBlade.find(" (3)"), std::string::npos) << sBlade;
    // A row's text may have one bracket of its own, for example around the price. First and last
    // bracket being the same one means that no second bracket with a count was added.
    EXPECT_EQ(sStone.find('('), sStone.rfind('(')) << "unlimited: no count " << sStone;
    // 0x1000001E is the first label of the party's side. The single stone there must show no
    // count, because the counts on this side belong to an open bag.
    EXPECT_EQ(std::string(Label(2, 0x1000001E)).find(" (1)"), std::string::npos) << "no bag open: no count";
    EXPECT_EQ(std::string(Label(2, 0x1000002A)), "500");
    // The done button and the kind's bottom button.
    CUIPanel* pBar = Screen()->GetManager()->GetPanel(S::PANEL_BAR);
    // The bar is a panel beside the main one. Its control 1 is the first bottom button of the kind
    // and is in use; control 2 would be the next service, which this shop lacks.
    ASSERT_NE(pBar, nullptr);
    EXPECT_TRUE(pBar->m_bActive);
    EXPECT_TRUE(pBar->GetControl(1)->m_bActive);
    EXPECT_FALSE(pBar->GetControl(2)->m_bActive) << "a shop without identify has one bottom button";
}

// Each item row shows its item's icon: a stack its count and the count
// chosen of it, a potion on the store's side no count (on the customer's
// its count), an unidentified item the unidentified mark and an item the
// customer cannot use the unusable one; a row beyond the list shows nothing.
TEST_F(StoreScreenTest, ItemRowsShowTheItemsIconsWithTheirCountsAndMarks) {
    LoadLayout();
    // A stack whose count is set by the line's usage, through an ability of type 2. The draught
    // below has no such ability and shows the other side of the rule.
    AddItem("TSPIKE", {{"category", 24},
                       {"flags", 4},
                       {"price", 2},
                       {"maxStack", 20},
                       {"icon", "ISPIKE"},
                       {"abilities", {{{"type", 2}}}}});
    AddItem("TDRAFT", {{"category", 9}, {"flags", 4}, {"price", 5}, {"maxStack", 5}, {"icon", "IDRAFT"}});
    CFakeCreature* p = Customer();
    p->m_equipment.m_items[S::FIRST_BACKPACK_SLOT] = Item("TDRAFT", 3, 0);
    AddShop({{{"item", "TSPIKE"}, {"units", 4}, {"usage", {12, 0, 0}}, {"flags", 1}},
             {{"item", "TDRAFT"}, {"units", 2}, {"usage", {4, 0, 0}}, {"flags", 1}},
             {{"item", "TLEVEL"}, {"units", 1}, {"flags", 1}}},
            3);
    Visit("TSHOP", p);
    CUIPanel* pPanel = Screen()->GetManager()->GetPanel(S::PANEL_BUYSELL);
    // Control 5 is the first stock row and 13 the first of the party. The cast gives null for a
    // control of another class, which the loop after it rules out before a row is used.
    auto Row = [pPanel](DWORD nId) { return dynamic_cast<CUIControlButtonStoreItemRow*>(pPanel->GetControl(nId)); };
    for (DWORD nId : {5u, 6u, 7u, 8u, 13u, 14u, 15u, 16u}) ASSERT_NE(Row(nId), nullptr) << nId;
    const LONG nSpike = StoreIndex("TSPIKE");
    // The row's control id is 5 plus the index in the list. That is right only because nothing has
    // been scrolled, so the first entry stands in the first row.
    CUIControlButtonStoreItemRow* pSpikes = Row(5 + static_cast<DWORD>(nSpike));
    CUIControlButtonStoreItemRow* pDrafts = Row(5 + static_cast<DWORD>(StoreIndex("TDRAFT")));
    CUIControlButtonStoreItemRow* pHeavy = Row(5 + static_cast<DWORD>(StoreIndex("TLEVEL")));
    EXPECT_TRUE(pSpikes->m_cIcon.IsEqualText("ISPIKE"));
    EXPECT_EQ(pSpikes->m_nCount, 12) << "a stack shows its count";
    EXPECT_EQ(pSpikes->m_nChosen, 0) << "one chosen shows no second number";
    EXPECT_EQ(pDrafts->m_nCount, 0) << "a potion on the store's side shows none";
    EXPECT_TRUE(pDrafts->m_bIdentified);
    EXPECT_TRUE(pSpikes->m_bUsable);
    EXPECT_FALSE(pHeavy->m_bUsable) << "beyond the customer's level";
    EXPECT_EQ(pHeavy->m_nCount, 0) << "a blade does not stack";
    EXPECT_TRUE(Row(8)->m_cIcon.IsEmpty()) << "three lines, four rows";
    Screen()->SelectStoreItem(nSpike, TRUE);
    Screen()->SetStoreItemCount(nSpike, 3);
    // The rows keep their own copies of icon and counts. Choosing three units changes the list
    // alone, and this call carries it into the rows.
    Screen()->UpdateMainPanel();
    EXPECT_EQ(pSpikes->m_nChosen, 3) << "three of the four units chosen";
    // The customer's side: the unidentified draughts, with their count.
    CUIControlButtonStoreItemRow* pOwn = Row(13);
    EXPECT_TRUE(pOwn->m_cIcon.IsEqualText("IDRAFT"));
    EXPECT_EQ(pOwn->m_nCount, 3);
    EXPECT_FALSE(pOwn->m_bIdentified);
    EXPECT_TRUE(Row(14)->m_cIcon.IsEmpty());
}

// Single play runs in a session of its own; only a game over the network
// trades with the chat beside the bottom buttons.
TEST_F(StoreScreenTest, OnlyAGameOverTheNetworkShowsTheBarWithTheChat) {
    LoadLayout();
    CFakeCreature* p = Customer();
    AddShop({});
    struct SCase {
        const char* szWhat;
        BOOL bSession;
        int nProvider;
        DWORD nBar;
    };
    // A session alone is not enough for the chat bar, as the second row shows; the service
    // provider has to be other than 0 as well.
    const SCase aCases[] = {
        {"no session", FALSE, 0, S::PANEL_BAR},
        {"single play", TRUE, 0, S::PANEL_BAR},
        {"a game over the network", TRUE, 1, S::PANEL_BAR_CHAT},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        m_pApp->cNetwork.m_bSessionOpen = c.bSession;
        m_pApp->cNetwork.m_bSessionHosting = c.bSession;
        m_pApp->cNetwork.m_nServiceProvider = c.nProvider;
        Visit("TSHOP", p);
        // Both bars are looked at, the expected one and its counterpart, so that two bars showing
        // at once would also fail.
        const DWORD nOther = c.nBar == S::PANEL_BAR ? S::PANEL_BAR_CHAT : S::PANEL_BAR;
        EXPECT_TRUE(Screen()->GetManager()->GetPanel(c.nBar)->m_bActive);
        EXPECT_FALSE(Screen()->GetManager()->GetPanel(nOther)->m_bActive);
        Screen()->StopStore();
    }
    // StopStore leaves the provider as the last case set it, so it is put back for whatever runs
    // next.
    m_pApp->cNetwork.m_nServiceProvider = 0;
}

// The buy-and-sell panel's encumbrance shows the customer's load against
// the allowance of his strength and his backpack's use; with a bag open, no
// load but the bag's stock against its capacity, none counting as any.
TEST_F(StoreScreenTest, TheEncumbranceShowsTheCustomersLoadOrTheOpenBagsStock) {
    LoadLayout();
    // The allowance is worked out from these two strength tables. They are loaded only here, as
    // the other tests do not look at the load.
    LoadTable(Game()->m_cRuleTables.m_tSTRMOD, "STRMOD");
    LoadTable(Game()->m_cRuleTables.m_tSTRMODEX, "STRMODEX");
    // Two of these at weight 7 give the load of 14, and two slots used out of 16.
    AddItem("TANVIL", {{"category", 35}, {"flags", 4}, {"price", 10}, {"weight", 7}});
    CFakeCreature* p = Customer();
    p->m_derivedStats.m_nSTR = 16;
    p->m_equipment.m_items[S::FIRST_BACKPACK_SLOT] = Item("TANVIL");
    p->m_equipment.m_items[S::FIRST_BACKPACK_SLOT + 1] = Item("TANVIL");
    AddShop({});
    Visit("TSHOP", p);
    auto* pLoad = dynamic_cast<CUIControlButtonEncumbrance*>(Screen()->GetManager()->GetPanel(2)->GetControl(44));
    ASSERT_NE(pLoad, nullptr);
    DWORD nWeight = 0;
    DWORD nAllowance = 0;
    // The allowance is taken from the member's own reckoning and compared with the control, so the
    // test does not repeat the numbers of the strength tables.
    p->CarriedWeight(nWeight, nAllowance);
    EXPECT_GT(nAllowance, 0u) << "the sample strength tables give an allowance";
    EXPECT_EQ(pLoad->m_nValue, 14);
    EXPECT_EQ(pLoad->m_nLimit, static_cast<LONG>(nAllowance));
    EXPECT_EQ(pLoad->m_nIconValue, 2);
    EXPECT_EQ(pLoad->m_nIconLimit, S::BACKPACK_SIZE);
    struct SCase {
        WORD nCapacity;
        LONG nIconLimit;
    };
    // A capacity of 5 is shown as 5. A capacity of 0 means no limit and is shown as 2147483647,
    // the largest signed 32-bit number.
    for (const SCase& c : {SCase{5, 5}, SCase{0, 2147483647}}) {
        SCOPED_TRACE(c.nCapacity);
        // Each capacity gets a bag of its own name, so the second round cannot be served from the
        // first bag's store.
        const std::string sBag = "TBAG" + std::to_string(c.nCapacity);
        AddBag(sBag, {{"TSTONE", 3}}, c.nCapacity);
        // As the open-bag button does: the lists become the bag's.
        ASSERT_TRUE(Screen()->OpenBag(CResRef(sBag.c_str())));
        Screen()->UpdateStoreItems();
        Screen()->UpdateGroupItems();
        Screen()->UpdateMainPanel();
        EXPECT_EQ(pLoad->m_nValue, 0);
        EXPECT_EQ(pLoad->m_nLimit, 0);
        EXPECT_EQ(pLoad->m_nIconValue, 3);
        EXPECT_EQ(pLoad->m_nIconLimit, c.nIconLimit);
        // After closing, the lists and then the panel are rebuilt in the same order as after
        // opening. The panel comes last because it shows what the lists hold.
        Screen()->CloseBag(FALSE);
        Screen()->UpdateStoreItems();
        Screen()->UpdateGroupItems();
        Screen()->UpdateMainPanel();
        EXPECT_EQ(pLoad->m_nValue, 14) << "the customer's load is back";
    }
}

// Three starts are compared by two signs, the pause and the number of starts sent to the peers: a
// bag, a shop opened from here, and a shop opened by a peer.
TEST_F(StoreScreenTest, ABagStoreIsNeverSharedNorPausesASessionAndAPeersStartIsNotPassedOn) {
    CFakeCreature* p = Customer();
    CScreenWorld* pWorld = static_cast<CScreenWorld*>(m_pApp->GetScreenWorld());
    ASSERT_NE(pWorld, nullptr);
    AddBag("TBAG", {{"TSTONE", 2}}, 0);
    AddShop({});
    p->m_equipment.m_items[S::FIRST_BACKPACK_SLOT] = Item("TBAG");
    m_pApp->cNetwork.m_bSessionOpen = TRUE;
    m_pApp->cNetwork.m_bSessionHosting = TRUE;
    // With the provider at 1 and Restrict Stores on, an ordinary store would be shared and would
    // pause, so the bag has every occasion to do it wrongly.
    m_pApp->cNetwork.m_nServiceProvider = 1;
    Game()->GetMultiplayerSettings()->m_bRestrictStore = 1;
    p->m_remotePlayerID = static_cast<LONG>(m_pApp->cNetwork.GetLocalPlayerID());
    pWorld->m_bPaused = FALSE;
    DropMessages();
    EXPECT_TRUE(pWorld->StartStore(Type(m_pOwner), Type(p), CResRef("TBAG"), TRUE));
    EXPECT_FALSE(pWorld->m_bStoreShared);
    EXPECT_FALSE(pWorld->m_bPaused) << "a bag does not pause a session";
    // The counter is kept by the world screen, so the later checks are made against this value.
    const DWORD nSent = pWorld->m_nStoreStartsSent;
    EXPECT_EQ(nSent, 0u) << "a bag is never shared";
    pWorld->StopStore();
    DropMessages();
    EXPECT_TRUE(pWorld->StartStore(Type(m_pOwner), Type(p), CResRef("TSHOP"), TRUE));
    EXPECT_TRUE(pWorld->m_bPaused) << "a shared store under Restrict Stores pauses";
    EXPECT_EQ(pWorld->m_nStoreStartsSent, nSent + 1) << "the initiator tells the peers";
    pWorld->StopStore();
    EXPECT_FALSE(pWorld->m_bPaused);
    DropMessages();
    // The last argument says whether this machine began the visit. With FALSE the start came from
    // a peer; sending it on again would make the machines answer one another without end.
    EXPECT_TRUE(pWorld->StartStore(Type(m_pOwner), Type(p), CResRef("TSHOP"), FALSE));
    EXPECT_EQ(pWorld->m_nStoreStartsSent, nSent + 1) << "a peer's start is never passed on";
    pWorld->StopStore();
    m_pApp->cNetwork.m_nServiceProvider = -1;
    Game()->GetMultiplayerSettings()->m_bRestrictStore = 0;
}

// ---------------------------------------------------------------------------
// Messages

std::vector<BYTE> Packet(BYTE nSubType, const std::string& sBody) {
    // The three bytes before the body are the same for all the messages here apart from the
    // subtype, and Unmarshal expects to be given the packet with them.
    std::vector<BYTE> a = {0xFF, 'C', nSubType};
    a.insert(a.end(), sBody.begin(), sBody.end());
    return a;
}

std::string Name(const char* sz) {
    // Names in a message are 8 bytes wide. A shorter one is filled with zeros and a longer one
    // would be cut, so a test that wants a bad name has to build it within these 8 bytes.
    std::string s(sz);
    s.resize(8, '\0');
    return s;
}

// Unmarshal is the gate for what other machines send. It must refuse a wrong length and any store
// name that could lead outside the plain file names, and it is called here without Run, so nothing
// in the game changes.
TEST_F(StoreScreenTest, StoreMessagesReadOnlyExactBodiesWithPlainStoreNames) {
    // The length is given explicitly, because a string built from the literal alone would end at
    // the first zero byte.
    const std::string sFlags("\x01\0\0\0", 4);
    const std::string sItem = Name("TSTONE") + std::string(12, '\0');
    struct SCase {
        const char* szWhat;
        BYTE nSubType;
        std::string sBody;
        BOOL bRead;
    };
    // A whole 78 has 8 + 20 = 28 bytes, so 27 and 29 are refused; a whole 79 has 8 + 8 + 4 = 20.
    // Backslash, slash, colon and dot are refused in names, as are an empty store name and bytes
    // after the closing zero. The 23 with a full body fails because its creatures do not exist.
    const SCase aCases[] = {
        {"78 whole", 78, Name("TSHOP") + sItem, TRUE},
        {"78 short", 78, Name("TSHOP") + sItem.substr(0, 19), FALSE},
        {"78 long", 78, Name("TSHOP") + sItem + "x", FALSE},
        {"78 empty", 78, "", FALSE},
        {"78 a path for a store name", 78, Name("..\\A") + sItem, FALSE},
        {"78 an item name with a separator", 78, Name("TSHOP") + Name("A/B") + std::string(12, '\0'), FALSE},
        {"79 whole", 79, Name("TSHOP") + Name("TSTONE") + sFlags, TRUE},
        {"79 short", 79, Name("TSHOP") + Name("TSTONE"), FALSE},
        {"79 bytes after the name's end", 79, std::string("TSH\0P\0\0\0", 8) + Name("TSTONE") + sFlags, FALSE},
        {"79 no store name", 79, std::string(8, '\0') + Name("TSTONE") + sFlags, FALSE},
        {"87 whole", 87, Name("TSHOP"), TRUE},
        {"87 short", 87, "TSHOP", FALSE},
        {"87 a drive prefix", 87, Name("C:X"), FALSE},
        {"100 whole", 100, Name("TBAG-1"), TRUE},
        {"100 long", 100, Name("TBAG") + "1", FALSE},
        {"100 a dot", 100, Name("A.STO"), FALSE},
        {"23 short", 23, std::string(16, '\0'), FALSE},
        {"23 unknown creatures", 23, std::string(16, '\x7F') + Name("TSHOP"), FALSE},
        {"25 short", 25, "1234", FALSE},
    };
    for (const SCase& c : aCases) {
        std::unique_ptr<CMessage> p(CMessage::CreateFromSubType(c.nSubType));
        // A subtype the factory does not know would give null, so this also proves that each of
        // the listed messages can be made from its number.
        ASSERT_NE(p, nullptr) << c.szWhat;
        const std::vector<BYTE> a = Packet(c.nSubType, c.sBody);
        EXPECT_EQ(p->Unmarshal(a.data(), static_cast<DWORD>(a.size())), c.bRead) << c.szWhat;
    }
}

// Sends each message through its own writing and reading. If the two sides ever disagree about the
// length or layout of a body, the strict reading tested above refuses it.
TEST_F(StoreScreenTest, StoreMessagesWriteTheBodiesTheyRead) {
    CItem cItem(CResRef("TDART"));
    cItem.m_useCount1 = 7;
    cItem.m_flags = 1;
    CMessageStoreAddItem cAdd(CResRef("TSHOP"), cItem);
    // The flags are given as 0x101, with a bit outside the low byte, so that the last check can
    // tell whether more than that byte is taken.
    CMessageStoreRemoveItem cRemove(CResRef("TSHOP"), CResRef("TDART"), 0x101);
    CMessageStoreRelease cRelease(CResRef("TBAG"));
    CMessageStoreDemand cDemand(CResRef("TBAG"));
    for (CMessage* p : std::initializer_list<CMessage*>{&cAdd, &cRemove, &cRelease, &cDemand}) {
        std::vector<BYTE> a(CMessage::STATICBUFFERSIZE);
        // Marshal gets the address of the pointer and of the length. The buffer stays with the
        // vector, and nBody tells how much of it was filled.
        BYTE* pBody = a.data();
        DWORD nBody = 0;
        p->Marshal(&pBody, &nBody);
        std::vector<BYTE> aPacket = {0xFF, 'C', p->GetMsgSubType()};
        aPacket.insert(aPacket.end(), a.begin(), a.begin() + nBody);
        std::unique_ptr<CMessage> pRead(CMessage::CreateFromSubType(p->GetMsgSubType()));
        EXPECT_TRUE(pRead->Unmarshal(aPacket.data(), static_cast<DWORD>(aPacket.size()))) << int(p->GetMsgSubType());
    }
    std::vector<BYTE> a(CMessage::STATICBUFFERSIZE);
    BYTE* pBody = a.data();
    DWORD nBody = 0;
    cRemove.Marshal(&pBody, &nBody);
    std::vector<BYTE> aPacket = {0xFF, 'C', 79};
    aPacket.insert(aPacket.end(), a.begin(), a.begin() + nBody);
    // Read into an object made for the purpose and not through the factory, because its flags
    // field has to be looked at afterwards.
    CMessageStoreRemoveItem cRead;
    ASSERT_TRUE(cRead.Unmarshal(aPacket.data(), static_cast<DWORD>(aPacket.size())));
    EXPECT_EQ(cRead.m_dwFlags, 1u) << "only the low byte of the flags is read";
}

// The host holds a store of its own while somebody trades there: a demand brings it in, adding and
// removing change it, and the last release lets it go.
TEST_F(StoreScreenTest, TheHostKeepsItsCopiesAndIgnoresStoresNobodyHasOpen) {
    AddShop({{{"item", "TSTONE"}, {"units", 1}}, {{"item", "TBLADE"}, {"units", 1}, {"unlimited", true}}});
    m_pApp->cNetwork.m_bSessionOpen = TRUE;
    m_pApp->cNetwork.m_bSessionHosting = TRUE;
    // Messages for a store that was not demanded must not bring it in. Otherwise a late message
    // would leave a copy on the host that nobody releases.
    CMessageStoreAddItem(CResRef("TNOBODY"), CItem(CResRef("TSTONE"))).Run();
    CMessageStoreRemoveItem(CResRef("TNOBODY"), CResRef("TSTONE"), 1).Run();
    EXPECT_EQ(Game()->GetServerStore(CResRef("TNOBODY")), nullptr);
    CMessageStoreDemand(CResRef("TSHOP")).Run();
    CStore* pServer = Game()->GetServerStore(CResRef("TSHOP"));
    // The pointer is used through the whole table below, which is allowed because the release that
    // frees the store comes after the last use.
    ASSERT_NE(pServer, nullptr);
    struct SCase {
        const char* szWhat;
        const char* szItem;
        DWORD dwFlags;
        DWORD nStoneAfter;
    };
    // The rows run in order on the same store. The stone's single unit survives the first, goes
    // with the second, and the third finds none and must not count below 0. In the last row the
    // blade is unlimited, and the stones are looked at only to see that they stay at 0.
    const SCase aCases[] = {
        {"flags that differ in bit 0 from every line remove nothing", "TSTONE", 0, 1},
        {"the unit goes", "TSTONE", 1, 0},
        {"the last unit taken twice: the host's stock stands", "TSTONE", 1, 0},
        {"an unlimited line never runs out", "TBLADE", 1, 0},
    };
    for (const SCase& c : aCases) {
        CMessageStoreRemoveItem(CResRef("TSHOP"), CResRef(c.szItem), c.dwFlags).Run();
        // A line may be gone altogether once its units are used up, so a missing line is counted
        // as 0 here.
        const LONG n = pServer->FindItemIndex(CResRef("TSTONE"));
        EXPECT_EQ(n == CStore::NOT_FOUND ? 0u : pServer->GetItemStock(n), c.nStoneAfter) << c.szWhat;
    }
    CMessageStoreAddItem(CResRef("TSHOP"), Made("TDART", 5)).Run();
    EXPECT_NE(pServer->FindItemIndex(CResRef("TDART")), CStore::NOT_FOUND);
    CMessageStoreRelease(CResRef("TSHOP")).Run();
    EXPECT_EQ(Game()->GetServerStore(CResRef("TSHOP")), nullptr) << "the last release frees it";
}

// Two players take the last unit at the same moment: the host, which sold it
// to its own customer first, finds none left for the other player's
// purchase and undoes it, the unit taken back from the backpack the other
// machine's inventory message filled, whether it lies alone in a slot or
// joined a stack the buyer held, and its price back to the party; a unit
// out of a bag cost nothing and brings nothing back. One unit stays sold.
TEST_F(StoreScreenTest, TheLastUnitBoughtOnTwoMachinesAtOnceIsSoldOnce) {
    // Each case is played in three parts: the host's member buys the unit, the same purchase is
    // set up by hand for the other machine, and then that machine's removal message arrives too
    // late.
    struct SCase {
        const char* szWhat;
        const char* szItem;
        WORD nHeldBefore;  // of the buyer's stack before the purchase, 0 none
        DWORD nType;
        BYTE nTraderCharisma;  // of another member of the buyer's at the counter, 0 none
    };
    const SCase aCases[] = {
        {"a unit alone in its slot", "TBLADE", 0, 0, 0},
        {"a unit joined to the buyer's stack", "TDART", 7, 0, 0},
        {"a unit out of a bag", "TBLADE", 0, S::TYPE_BAG, 0},
        {"a unit bought by one member and handed to another", "TBLADE", 0, 0, 3},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        // Player 1 is the host and player 2 the other machine. The owner of a member is what
        // decides which purchase has to be undone.
        CFakeCreature* pHosts = Customer();
        pHosts->m_remotePlayerID = 1;
        CFakeCreature* pOthers = Customer();
        pOthers->m_remotePlayerID = 2;
        CFakeCreature* pTrader = nullptr;
        if (c.nTraderCharisma != 0) {
            pTrader = Customer();
            pTrader->m_remotePlayerID = 2;
            pTrader->m_derivedStats.m_nCHR = c.nTraderCharisma;
        }
        // The line has one unit only, with a usage of 5, so for the darts the unit is a stack of
        // five.
        AddStore("TSHOP", {{"type", c.nType},
                           {"flags", 3},
                           {"sellMarkup", 100},
                           {"buyMarkup", 50},
                           {"stock", {{{"item", c.szItem}, {"units", 1}, {"usage", {5, 0, 0}}}}},
                           {"buys", {20, 35, 24}}});
        OpenSession(1, TRUE);
        m_pApp->cNetwork.SetVisiblePlayer(0, 1, "Hal");
        m_pApp->cNetwork.SetVisiblePlayer(1, 2, "Ann");
        Visit("TSHOP", pHosts);
        // The host needs its own copy of the store, since it is this copy that has run out when
        // the late message comes.
        CMessageStoreDemand(CResRef("TSHOP")).Run();
        const LONG nRow = StoreIndex(c.szItem);
        ASSERT_GE(nRow, 0);
        CStoreListItem cRow;
        Screen()->GetStoreItem(nRow, cRow);
        const DWORD nPrice = c.nType == S::TYPE_BAG ? 0 : cRow.m_nSingleValue;
        // Enough gold for both purchases, so that neither can fail for want of money.
        Game()->m_nPartyGold = 1000;
        Screen()->SelectStoreItem(nRow, TRUE);
        Screen()->UpdateStoreCost();
        Screen()->BuyItems();
        ASSERT_EQ(Backpack(pHosts, c.szItem), 1);
        DropMessages();
        // Taken after the host's purchase and before the other one. At the end the gold has to be
        // back at this sum: the first unit stays paid and the second is given back.
        const DWORD nGold = Game()->m_nPartyGold;
        // The other machine bought the same unit: its member holds it, alone
        // or in its stack, its gold went, and its removal comes after.
        const CItem* pBought = nullptr;
        for (int i = 0; i < S::BACKPACK_SIZE && pBought == nullptr; i++) {
            const CItem* pItem = pHosts->m_equipment.m_items[S::FIRST_BACKPACK_SLOT + i];
            if (pItem != nullptr && pItem->IsNamed(c.szItem)) pBought = pItem;
        }
        ASSERT_NE(pBought, nullptr);
        // The other machine's unit is a copy of the one the host sold. For the darts the seven
        // held before are added, 5 + 7 = 12, so that the purchase has to be found inside a larger
        // stack.
        CItem* pTheirs = new CItem(*pBought);
        pTheirs->m_useCount1 = static_cast<WORD>(pTheirs->m_useCount1 + c.nHeldBefore);
        pOthers->m_equipment.m_items[S::FIRST_BACKPACK_SLOT + 3] = pTheirs;
        DWORD nTheirPrice = nPrice;
        if (pTrader != nullptr) {
            // The other machine's customer paid by its own charisma.
            pTrader->m_bInStore = 1;
            CStore* pHeld = Game()->GetServerStore(CResRef("TSHOP"));
            ASSERT_NE(pHeld, nullptr);
            CItem cUnit;
            ASSERT_TRUE(pHeld->GetItem(pHeld->FindItemIndex(CResRef(c.szItem)), cUnit));
            // Reputation goes in as a tenth, 100 giving 10. Charisma 3 makes the price differ from
            // the host's, which the next check insists on, since equal prices could not show whose
            // charisma was used.
            nTheirPrice = pHeld->GetSellPrice(cUnit, c.nTraderCharisma, static_cast<SHORT>(Game()->m_nReputation / 10));
            ASSERT_NE(nTheirPrice, nPrice) << "the two customers' prices must differ for the case to tell";
        }
        Game()->m_nPartyGold -= nTheirPrice;
        CMessageStoreRemoveItem cLate(CResRef("TSHOP"), CResRef(c.szItem),
                                      c.nType == S::TYPE_BAG ? 0 : CItem::FLAG_IDENTIFIED);
        // Slot 1 was given to player 2 above, so this is what names the sender and with it the
        // buyer whose purchase is undone.
        cLate.m_nSenderSlot = 1;
        cLate.Run();
        CStore* pServer = Game()->GetServerStore(CResRef("TSHOP"));
        ASSERT_NE(pServer, nullptr);
        const LONG n = pServer->FindItemIndex(CResRef(c.szItem));
        EXPECT_EQ(n == CStore::NOT_FOUND ? 0u : pServer->GetItemStock(n), 0u) << "the host's stock: one unit sold";
        // The gold goes back on every machine; the take-back and the text
        // are the buyer's machine's to run, sent to it.
        EXPECT_EQ(Posted(31), c.nType == S::TYPE_BAG ? 0u : 1u);
        // The host must not do the other machine's part itself. It posts the gold, which concerns
        // everybody, and leaves the taking back to the owner of the member.
        EXPECT_EQ(Posted(34) + Posted(2) + Posted(70), 0u) << "nothing of the buyer's member runs on the host";
        RunMessages();
        EXPECT_EQ(Backpack(pHosts, c.szItem), 1) << "the first buyer keeps it";
        EXPECT_EQ(Game()->m_nPartyGold, nGold) << "one unit paid for";
        Screen()->StopStore();
        CMessageStoreRelease(CResRef("TSHOP")).Run();
        DropMessages();
        m_pApp->cNetwork.m_bSessionOpen = FALSE;
        m_pApp->cNetwork.m_bSessionHosting = FALSE;
        // The trader exists only in one case, so the list may hold a null, which the loop leaves
        // out.
        for (CGameSprite* p : {static_cast<CGameSprite*>(pHosts), static_cast<CGameSprite*>(pOthers),
                               static_cast<CGameSprite*>(pTrader)}) {
            if (p != nullptr) Game()->RemoveCharacterFromParty(p->GetId(), nullptr);
        }
    }
}

// A message from another machine takes an item from the customer's backpack
// while the store is shown (the host undoing a purchase of a unit it had
// sold already): by the screen's next update the party's rows and the
// identify list are built anew and point at none of it, and a selection of
// another row survives. A sale, which walks the party's rows while it moves
// items out of the backpack, is never cut short by the rebuild.
TEST_F(StoreScreenTest, AnItemTakenFromTheCustomerByAMessageLeavesTheListsAtOnce) {
    CFakeCreature* p = Customer();
    // Two stones first, the second then exchanged for a blade. The stone in the first slot is the
    // one taken away, so the blade's row has to move up from 1 to 0.
    Fill(p, 2);
    delete p->m_equipment.m_items[S::FIRST_BACKPACK_SLOT + 1];
    p->m_equipment.m_items[S::FIRST_BACKPACK_SLOT + 1] = Item("TBLADE");
    AddShop({{{"item", "TDART"}, {"units", 1}}});
    Visit("TSHOP", p);
    // The screen is made the active one, as it would be for a player whose store is showing when
    // the message comes.
    m_pApp->SelectScreen(Screen());
    Screen()->UpdateIdentifyItems();
    ASSERT_EQ(Screen()->GetNumGroupItems(), 2);
    ASSERT_EQ(Screen()->GetNumIdentifyItems(), 2);
    Screen()->SelectGroupItem(1, TRUE);
    // The address is kept only to be compared later. The object is deleted by the message, so it
    // must not be read through this pointer afterwards.
    const CItem* pTaken = p->m_equipment.m_items[S::FIRST_BACKPACK_SLOT];
    m_pApp->m_cMessageHandler.AddMessage(
        new CMessageDestroySlotItem(static_cast<SHORT>(S::FIRST_BACKPACK_SLOT), p->GetId(), p->GetId()), 0);
    RunMessages();
    ASSERT_EQ(p->m_equipment.m_items[S::FIRST_BACKPACK_SLOT], nullptr);
    // The screen's update comes before the next drawing.
    Screen()->UpdateScreen();
    ASSERT_EQ(Screen()->GetNumGroupItems(), 1);
    CStoreListItem c;
    Screen()->GetGroupItem(0, c);
    EXPECT_NE(c.m_pItem, pTaken);
    ASSERT_NE(c.m_pItem, nullptr);
    EXPECT_TRUE(c.m_pItem->IsNamed("TBLADE"));
    EXPECT_TRUE(c.m_bSelected) << "the blade's row stays selected";
    EXPECT_EQ(Screen()->GetNumIdentifyItems(), 1);
    Screen()->UpdateGroupCost();
    // The selection made at row 1 now sits at row 0. Selling it shows that the rebuilt row leads
    // to the right slot and not to the number it had before.
    Screen()->SellItems();
    EXPECT_EQ(Backpack(p, "TBLADE"), 0) << "the selected blade is sold";
    EXPECT_EQ(Screen()->GetNumGroupItems(), 0);
    Screen()->UpdateScreen();
    EXPECT_EQ(Screen()->GetNumGroupItems(), 0);
    // The world screen is put back before the visit is stopped, so the application is not left on
    // a screen without a store.
    m_pApp->SelectScreen(CScreenWorld::Get());
    Screen()->StopStore();
}

TEST_F(StoreScreenTest, OnAClientStoreMessagesTouchOnlyTheShownStoreAndNoServerCopy) {
    CFakeCreature* p = Customer();
    AddShop({{{"item", "TSTONE"}, {"units", 2}}});
    // The visit begins before the session flags are set. A client would have to ask a host for the
    // store, and there is none here, so the shown store is opened alone.
    Visit("TSHOP", p);
    m_pApp->cNetwork.m_bSessionOpen = TRUE;
    m_pApp->cNetwork.m_bSessionHosting = FALSE;
    // On a host these two would bring in a copy and free it. On a client there is no such copy to
    // keep, so even the demand must leave none behind.
    CMessageStoreDemand(CResRef("TSHOP")).Run();
    CMessageStoreRelease(CResRef("TSHOP")).Run();
    EXPECT_EQ(Game()->GetServerStore(CResRef("TSHOP")), nullptr) << "87 and 100 change nothing on a client";
    const LONG nLines = Screen()->GetStore()->GetNumUniqueItems();
    AddStore("TOTHER", {{"type", 0}});
    // The client's copy, as fetched from the host.
    ASSERT_TRUE(CStore(CResRef("TOTHER")).Marshal(Game()->m_sTempDir));
    // The store named here is not the one shown. Its file in the temporary folder is marked, and
    // the eight bytes checked below are all that is left of it, so it cannot be read as a store
    // later.
    CMessageStoreAddItem(CResRef("TOTHER"), Made("TBLADE")).Run();
    EXPECT_EQ(Screen()->GetStore()->GetNumUniqueItems(), nLines) << "a store not shown is only reloaded";
    EXPECT_EQ(ReadFile("temp/TOTHER.STO"), "STOOV9.0") << "its copy is marked stale";
    CMessageStoreAddItem(CResRef("TSHOP"), Made("TBLADE")).Run();
    EXPECT_NE(StoreIndex("TBLADE"), -1) << "the shown store takes the item and its rows follow";
    // One of the two stones goes, because the flags 1 match the line in their lowest bit. This
    // time the change is made to the shown store itself.
    CMessageStoreRemoveItem(CResRef("TSHOP"), CResRef("TSTONE"), 1).Run();
    EXPECT_EQ(Stock("TSTONE"), 1u);
}

}  // namespace

namespace {

// The shop's file does exist on this machine, so only the missing host can be the reason for the
// refusal. Opening the client's own file would show a stock that differs from the one the others
// trade with.
TEST_F(StoreScreenTest, AClientWhoseHostCannotGiveTheStoreOpensNothingAndLeavesTheSession) {
    CFakeCreature* p = Customer();
    AddShop({{{"item", "TSTONE"}, {"units", 2}}});
    OpenSession(1, FALSE);  // a client with no host to ask
    EXPECT_FALSE(Open("TSHOP", p)) << "its own file is not the host's stock";
    EXPECT_EQ(Screen()->GetStore(), nullptr);
    // The name of the store is cleared as well, so nothing later can take the failed visit for one
    // in progress.
    EXPECT_TRUE(Screen()->m_cResStore.IsEmpty());
    EXPECT_FALSE(m_pApp->cNetwork.GetSessionOpen()) << "the session ends";
}

// The host records who trades as the owner of the customer, here player 100, together with a lock.
// Both are cleared when the store closes, so that somebody else can trade next.
TEST_F(StoreScreenTest, TheHostKeepsWhoTradesUntilTheStoreCloses) {
    LoadLayout();
    AddShop({});
    CFakeCreature* pCustomer = Customer();
    CNetwork& n = m_pApp->cNetwork;
    FakeSessionHostedByHal(n);
    pCustomer->m_remotePlayerID = 100;
    CMultiplayerSettings* pSettings = Game()->GetMultiplayerSettings();
    // Slot 0 is given the right to buy and sell; the call that starts the store follows with this
    // machine as the one that began it.
    pSettings->SetPermission(0, CGamePermission::BUY_SELL, 1, FALSE);
    CScreenWorld* pWorld = static_cast<CScreenWorld*>(m_pApp->GetScreenWorld());
    ASSERT_TRUE(pWorld->StartStore(Type(m_pOwner), Type(pCustomer), CResRef("TSHOP"), TRUE));
    EXPECT_TRUE(pSettings->m_bStoreLocked);
    EXPECT_EQ(pSettings->m_nStoreOwner, 100u);
    pWorld->StopStore();
    EXPECT_FALSE(pSettings->m_bStoreLocked);
    EXPECT_EQ(pSettings->m_nStoreOwner, 0u);
    n.m_nServiceProvider = 0;
}

// In single play the whole party goes into a store: only together, and only
// when it might save the game, whose refusal gives the text shown.
TEST_F(StoreScreenTest, ThePartyGoesIntoAStoreTogetherAndOnlyWhenItMightSave) {
    LoadLayout();
    AddShop({});
    AddBag("TBAG", {{"TSTONE", 2}}, 0);
    CFakeCreature* pCustomer = Customer();
    CFakeCreature* pOther = Customer();
    CGameArea* pElsewhere = LoadArea("ITEMS");
    ASSERT_NE(pElsewhere, nullptr);
    // The second area is given a name of its own, so that it differs from the first by name as
    // well as by object.
    pElsewhere->m_resRef = CResRef("ELSEWHER");
    // A hostile creature the area keeps awake.
    CFakeCreature* pEnemy = new CFakeCreature(Objects());
    m_aCreatures.push_back(pEnemy);
    // This allegiance makes the creature hostile, but it counts only while it stands in the area
    // and is awake, which the loop arranges for the cases that need an enemy.
    pEnemy->GetAIType()->m_nEA = 255;
    CScreenWorld* pWorld = CScreenWorld::Get();
    struct SCase {
        const char* szWhat;
        const char* szStore;
        BOOL bSplit;
        BOOL bEnemy;
        BOOL bNoSaveArea;
        BYTE bCutScene;
        LONG nText;  // -1: the store opens
    } aCases[] = {
        {"together, saving allowed", "TSHOP", FALSE, FALSE, FALSE, 0, -1},
        {"in two areas", "TSHOP", TRUE, FALSE, FALSE, 0, 20690},
        {"an enemy near", "TSHOP", FALSE, TRUE, FALSE, 0, 20049},
        {"an area that is never saved", "TSHOP", FALSE, FALSE, TRUE, 0, 261},
        {"in a cut scene", "TSHOP", FALSE, FALSE, FALSE, 1, 10847},
        {"the save refused and the party apart", "TSHOP", TRUE, TRUE, FALSE, 0, 20049},
        {"a bag is only looked into", "TBAG", TRUE, TRUE, FALSE, 0, -1},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        // Both creatures leave and enter again in each round, so their places follow the table and
        // not the round before.
        pOther->Leave();
        pOther->Enter(c.bSplit ? pElsewhere : m_pArea, {140, 140}, FALSE);
        pEnemy->Leave();
        if (c.bEnemy) {
            pEnemy->Enter(m_pArea, {160, 160}, FALSE);
            pEnemy->m_nStayActiveTicks = 30;
        }
        // The area's lists follow the comings and goings, as its tick would.
        m_pArea->UpdateSortedLists();
        // Bit 1 in the area's header is what forbids saving there. It is written in every round,
        // so the one case that sets it does not affect the next.
        m_pArea->m_header.m_dwFlags = c.bNoSaveArea ? 1 : 0;
        Game()->m_bCutScene = c.bCutScene;
        // The text is looked for in the queue, so what Leave, Enter or the last visit posted has
        // to be gone first.
        DropMessages();
        const BOOL bOpened = pWorld->StartStore(Type(m_pOwner), Type(pCustomer), CResRef(c.szStore), TRUE);
        EXPECT_EQ(bOpened != FALSE, c.nText == -1);
        LONG nText = -1;
        CPtrList& l = m_pApp->m_cMessageHandler.m_lMessages;
        // The messages are read where they lie and not run. Subtype 17 is the one that shows a
        // text by number, which is what makes the cast right; if none is found the -1 stays and
        // means that nothing was said.
        for (POSITION pos = l.GetHeadPosition(); pos != nullptr;) {
            CMessage* pMessage = static_cast<CMessage*>(l.GetNext(pos));
            if (pMessage->GetMsgSubType() == 17) nText = static_cast<CMessageDisplayTextRef*>(pMessage)->m_nTextRef;
        }
        EXPECT_EQ(nText, c.nText);
        // A store that opened is closed again, so the next case does not start inside a visit.
        if (bOpened) pWorld->StopStore();
    }
    pEnemy->Leave();
    m_pArea->m_header.m_dwFlags = 0;
    Game()->m_bCutScene = 0;
    DropMessages();
}

// Under Restrict Stores everyone goes into the store, so the party must be
// in one area; a store that does not open leaves the host's record of who
// trades empty, and a peer's customer the host cannot reach trades as
// nobody's only where everyone goes in.
TEST_F(StoreScreenTest, ARestrictedStoreOpensOnlyForAPartyInOneAreaAndTheHostKeepsWhoTrades) {
    LoadLayout();
    AddShop({});
    CFakeCreature* pCustomer = Customer();
    CFakeCreature* pOther = Customer();
    CGameArea* pElsewhere = LoadArea("ITEMS");
    ASSERT_NE(pElsewhere, nullptr);
    // A creature is registered, its type taken, and then it is removed and deleted. The type left
    // over carries an id that leads to nobody, which is how a customer out of reach looks to the
    // host.
    CGameSprite* pGone = new CGameSprite();
    ASSERT_EQ(Objects().Add(&pGone->m_id, pGone), CGameObjectArray::SUCCESS);
    CAIObjectType cGone = Type(pGone);
    ASSERT_EQ(Objects().Delete(pGone->GetId(), CGameObjectArray::THREAD_ASYNCH, nullptr), CGameObjectArray::SUCCESS);
    // Taking the object out of the array does not free it, so this has to be done here as well.
    delete pGone;
    CNetwork& n = m_pApp->cNetwork;
    FakeSessionHostedByHal(n);
    // Both members belong to the host's player, so the party apart is the only obstacle in the
    // split cases.
    pCustomer->m_remotePlayerID = pOther->m_remotePlayerID = 100;
    CMultiplayerSettings* pSettings = Game()->GetMultiplayerSettings();
    pSettings->SetPermission(0, CGamePermission::BUY_SELL, 1, FALSE);
    CScreenWorld* pWorld = CScreenWorld::Get();
    struct SCase {
        const char* szWhat;
        BOOL bSplit;
        BOOL bReachable;
        BOOL bInitiator;
        BYTE bRestricted;
        bool bOpens;
        LONG nText;  // -1: none
        BYTE bLocked;
        DWORD nOwner;
    };
    // A failed start by this machine leaves lock and owner at 0, even though an older entry was
    // there. Under the restriction a peer's unreachable customer locks the store with owner 0,
    // nobody. Without it the old 55 stays as it was.
    const SCase aCases[] = {
        {"restricted, the party in two areas", TRUE, TRUE, TRUE, 1, false, 20690, 0, 0},
        {"restricted, the party together", FALSE, TRUE, TRUE, 1, true, -1, 1, 100},
        {"unrestricted, the party in two areas", TRUE, TRUE, TRUE, 0, true, -1, 1, 100},
        {"the initiator's customer cannot be reached", FALSE, FALSE, TRUE, 1, false, 10847, 0, 0},
        {"a peer's customer out of reach, restricted", FALSE, FALSE, FALSE, 1, false, -1, 1, 0},
        {"a peer's customer out of reach, unrestricted", FALSE, FALSE, FALSE, 0, false, -1, 0, 55},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        pOther->Leave();
        pOther->Enter(c.bSplit ? pElsewhere : m_pArea, {140, 140}, FALSE);
        pSettings->m_bRestrictStore = c.bRestricted;
        // What an earlier visit left.
        pSettings->m_bStoreLocked = c.bInitiator ? 1 : 0;
        pSettings->m_nStoreOwner = 55;
        DropMessages();
        const BOOL bOpened =
            pWorld->StartStore(Type(m_pOwner), c.bReachable ? Type(pCustomer) : cGone, CResRef("TSHOP"), c.bInitiator);
        // For a customer out of reach only the text and the record are compared, not the result of
        // the start.
        if (c.bReachable) {
            EXPECT_EQ(bOpened != FALSE, c.bOpens);
        }
        LONG nText = -1;
        CPtrList& l = m_pApp->m_cMessageHandler.m_lMessages;
        for (POSITION pos = l.GetHeadPosition(); pos != nullptr;) {
            CMessage* pMessage = static_cast<CMessage*>(l.GetNext(pos));
            if (pMessage->GetMsgSubType() == 17) nText = static_cast<CMessageDisplayTextRef*>(pMessage)->m_nTextRef;
        }
        EXPECT_EQ(nText, c.nText);
        // A peer's start without the restriction does not touch the record, so for that case the
        // check is that the owner is still the one put in above.
        if (c.bInitiator || c.bRestricted) {
            EXPECT_EQ(pSettings->m_bStoreLocked, c.bLocked);
            EXPECT_EQ(pSettings->m_nStoreOwner, c.nOwner);
        } else {
            EXPECT_EQ(pSettings->m_nStoreOwner, c.nOwner) << "untouched";
        }
        if (bOpened) pWorld->StopStore();
    }
    DropMessages();
    pSettings->m_bRestrictStore = 0;
    n.m_nServiceProvider = 0;
    n.m_bSessionOpen = FALSE;
    n.m_bSessionHosting = FALSE;
}

}  // namespace

namespace {

// The screen hands the pointer to its panels: a click on the store's first
// row selects it and a click on Buy buys it, as a player does it.
TEST_F(StoreScreenTest, ThePointerSelectsARowAndBuysThroughTheScreen) {
    LoadLayout();
    CFakeCreature* p = Customer();
    AddShop({{{"item", "TBLADE"}, {"units", 2}}});
    Visit("TSHOP", p);
    ASSERT_EQ(Screen()->GetMainPanel(), 2u);
    // The engine delivers only what the screen asks for.
    EXPECT_TRUE(Screen()->CheckMouseMove());
    EXPECT_TRUE(Screen()->CheckMouseLButton());
    EXPECT_TRUE(Screen()->CheckMouseRButton());
    CUIPanel* pPanel = Screen()->GetManager()->GetPanel(2);
    ASSERT_NE(pPanel, nullptr);
    // A click in the middle of a control of panel 2, where the layout puts
    // it on the screen.
    auto click = [this, pPanel](DWORD nControl) {
        CUIControlBase* pControl = pPanel->GetControl(nControl);
        ASSERT_NE(pControl, nullptr) << nControl;
        const RECT r = pPanel->GetControlRect(pControl);
        const int x = static_cast<int>((r.left + r.right) / 2);
        const int y = static_cast<int>((r.top + r.bottom) / 2);
        Screen()->OnMouseMove(x, y);
        Screen()->OnLButtonDown(x, y);
        Screen()->OnLButtonUp(x, y);
    };
    click(5);  // the store's first row
    CStoreListItem c;
    Screen()->GetStoreItem(0, c);
    EXPECT_TRUE(c.m_bSelected) << "the row took the click";
    const DWORD nGold = Game()->m_nPartyGold;
    click(2);  // Buy
    EXPECT_LT(Game()->m_nPartyGold, nGold) << "Buy took the click";
    // The purchase went through with the price of the row that was clicked: one of the two blades
    // is left, and the gold has fallen.
    EXPECT_EQ(Stock("TBLADE"), 1u);
}

}  // namespace

namespace {

// Lists longer than their rows, each entry named in the talk file so that a
// row tells which entry it shows: a shop of six lines that also identifies
// and cures (six cures, the last useful only to the dead), a customer
// carrying six items, and a tavern of seven drinks. The scroll bars' arrows
// are drawn from the sample data's picture, so that they have their height.
class StoreListsTest : public StoreScreenTest {
protected:
    // The texts for the entries take the seven numbers from 700 to 706, one for each drink; the
    // six items and the six cures use the first six of them. The description at 720 lies clear of
    // these.
    static constexpr uint32_t NAME = 700;
    static constexpr uint32_t DESCRIPTION = 720;
    void WriteTalkFiles() override {
        // Text 10162 is the pattern for a priced row. The name and the cost are put in place of
        // the two marks, which gives lines such as "Entry 1 (10 gold)".
        std::map<uint32_t, std::string> mapTexts = {{1, "One"}, {10162, "<ITEMNAME> (<ITEMCOST> gold)"}};
        for (uint32_t i = 0; i < 7; i++) mapTexts[NAME + i] = "Entry " + std::to_string(i + 1);
        mapTexts[DESCRIPTION] = "What the second cure does.";
        WriteFile("dialog.tlk", TalkFile(mapTexts));
    }
    void SetUp() override {
        StoreScreenTest::SetUp();
        // The bar's arrows take their size from this picture. Without it they would have no
        // height, and a click at their middle could not be told from one beside them.
        std::ifstream cIn(std::string(QV_SOURCE_DIR) + "/data/art/GUISCRL.json");
        SCellSource cCell;
        std::string sError;
        ASSERT_TRUE(CCellWriter::FromJson(nlohmann::json::parse(cIn), cCell, sError)) << sError;
        const std::vector<uint8_t> aCell = CCellWriter::WriteCell(cCell);
        AddMapFile("GUISCRL.BAM", std::string(aCell.begin(), aCell.end()));
        nlohmann::json aStock = nlohmann::json::array();
        nlohmann::json aCures = nlohmann::json::array();
        nlohmann::json aDrinks = nlohmann::json::array();
        for (int i = 0; i < 6; i++) {
            // The items are TITEM1 to TITEM6 at 10 to 60 gold. Both names of an item are the same
            // text, so a row shows "Entry n" whether the item is identified or not.
            const std::string sItem = "TITEM" + std::to_string(i + 1);
            std::vector<uint8_t> a;
            ASSERT_TRUE(CItemWriter::ItemFromJson({{"name", NAME + i},
                                                   {"unidentifiedName", NAME + i},
                                                   {"category", 20},
                                                   {"flags", 4},
                                                   {"price", 10 * (i + 1)}},
                                                  a, sError))
                << sError;
            AddMapFile(sItem + ".ITM", std::string(a.begin(), a.end()));
            aStock.push_back({{"item", sItem}, {"units", 1}, {"flags", 1}});
            // Any cure but a raising helps the living.
            const std::string sCure = i == 5 ? std::string("SPPR504") : "TCURE" + std::to_string(i + 1);
            ASSERT_TRUE(CSpellWriter::SpellFromJson(
                {{"name", NAME + i}, {"description", -1}, {"type", 2}, {"level", 1}, {"icon", "TCUREC"}}, a, sError))
                << sError;
            AddMapFile(sCure + ".SPL", std::string(a.begin(), a.end()));
            aCures.push_back({{"spell", sCure}, {"price", 10 * (i + 1)}});
        }
        for (int i = 0; i < 7; i++) aDrinks.push_back({{"name", NAME + i}, {"price", i + 1}, {"rumourRate", 0}});
        // The flags 3, 4 and 0x20 give trade, identifying and cures in one store, so four of the
        // five lists can be tested in a single shop. Each of these lists has six entries.
        AddStore("TLONG", {{"type", 0},
                           {"flags", 3 | 4 | 0x20},
                           {"sellMarkup", 100},
                           {"buyMarkup", 50},
                           {"lore", 100},
                           {"identifyPrice", 5},
                           {"stock", aStock},
                           {"buys", {20}},
                           {"spells", aCures}});
        AddStore("TTAVERN", {{"type", 1}, {"drinks", aDrinks}});
        // The cures carry -1 as their own description, so the text can come from this table alone.
        // Only TCURE2 has a row; the other cures fall back to the table's -1.
        Game()->m_cRuleTables.m_tSpelDesc.ParseText(
            CString(("2DA V1.0\n-1\n          DESCRIPTION\nTCURE2    " + std::to_string(DESCRIPTION) + "\n").c_str()));
        LoadLayout();
        m_pCustomer = Customer();
        // The customer's items carry no flags and so are unidentified, which puts the same six
        // into the party's list and into the list to identify.
        for (int i = 0; i < 6; i++) {
            m_pCustomer->m_equipment.m_items[S::FIRST_BACKPACK_SLOT + i] =
                Item(("TITEM" + std::to_string(i + 1)).c_str(), 1, 0);
        }
    }
    CUIPanel* Panel(DWORD nPanel) { return Screen()->GetManager()->GetPanel(nPanel); }
    // A press and release at the middle of a rectangle of the screen.
    void Click(const RECT& r) {
        // The middle is found by whole-number division, so a rectangle one pixel high still gives
        // that very line. The track tests rely on this.
        const int x = static_cast<int>((r.left + r.right) / 2);
        const int y = static_cast<int>((r.top + r.bottom) / 2);
        Screen()->OnMouseMove(x, y);
        Screen()->OnLButtonDown(x, y);
        Screen()->OnLButtonUp(x, y);
    }
    // Gives null for a missing panel or a control that is not one of the list bars, so tests can
    // check for it before they use the arrows.
    CUIControlScrollBarStoreList* Bar(DWORD nPanel, DWORD nId) {
        CUIPanel* pPanel = Panel(nPanel);
        return pPanel != nullptr ? dynamic_cast<CUIControlScrollBarStoreList*>(pPanel->GetControl(nId)) : nullptr;
    }
    // What row n (0 to 3, 4 for a drink) of a list's panel shows.
    std::string Row(const char* szList, int n) {
        // Three panels show their rows as labels with ids that follow one another from a base of
        // their own; the drinks are buttons and are asked for their text. An id that fits nothing
        // gives "(none)" or an empty text.
        const std::string sList = szList;
        if (sList == "stock") return std::string(Label(2, 0x10000012 + static_cast<DWORD>(n)));
        if (sList == "party") return std::string(Label(2, 0x1000001E + static_cast<DWORD>(n)));
        if (sList == "identify") return std::string(Label(4, 0x1000000C + static_cast<DWORD>(n)));
        if (sList == "cure") return std::string(Label(5, 0x1000000C + static_cast<DWORD>(n)));
        auto* p = dynamic_cast<CUIControlButton*>(Panel(8)->GetControl(static_cast<DWORD>(n)));
        CString s;
        if (p != nullptr) p->GetText(s);
        return std::string(s);
    }
    // Gives the number of the entry shown in the first row, from the field the screen keeps for
    // that list. Any name not listed is taken as the drinks.
    LONG Top(const char* szList) {
        const std::string sList = szList;
        if (sList == "stock") return Screen()->m_nTopStoreItem;
        if (sList == "party") return Screen()->m_nTopGroupItem;
        if (sList == "identify") return Screen()->m_nTopIdentifyItem;
        if (sList == "cure") return Screen()->m_nTopSpellItem;
        return Screen()->m_nTopDrinkItem;
    }

    CFakeCreature* m_pCustomer = nullptr;
};

// One row for each of the five lists, so that the same steps can be run on all of them: which
// store and panel show the list, and which control is its bar.
struct SList {
    const char* szList;
    const char* szStore;
    DWORD nPanel;
    DWORD nBar;
    int nLastRow;  // the row that shows the fifth entry once the list moved one down
    // The highest first entry that still fills the rows: six entries in four rows give 6 - 4 = 2,
    // and seven drinks on five buttons give 7 - 5 = 2.
    LONG nMaxTop;
};
const SList LISTS[] = {
    {"stock", "TLONG", 2, 11, 3, 2}, {"party", "TLONG", 2, 12, 3, 2},  {"identify", "TLONG", 4, 7, 3, 2},
    {"cure", "TLONG", 5, 7, 3, 2},   {"drink", "TTAVERN", 8, 5, 3, 2},
};

// A list's down arrow shows it from the next entry on, so that its fourth
// row shows the fifth entry (a drink's fourth button the fifth drink); the
// up arrow at the top and the down arrow at the last page change nothing,
// and a press on the track turns a page, never past the last.
TEST_F(StoreListsTest, EachListsArrowsAndTrackMoveItsRows) {
    for (const SList& c : LISTS) {
        SCOPED_TRACE(c.szList);
        Visit(c.szStore, m_pCustomer);
        Screen()->SetMainPanel(c.nPanel);
        CUIControlScrollBarStoreList* pBar = Bar(c.nPanel, c.nBar);
        ASSERT_NE(pBar, nullptr);
        ASSERT_GT(pBar->m_pDownArrow->m_nHeight, 0) << "the arrows have their picture";
        CUIPanel* pPanel = Panel(c.nPanel);
        const std::string sFifth = "Entry 5";
        // At the start the fourth row shows the fourth entry. The check makes sure of it, so that
        // finding the fifth there later proves that the list has moved.
        EXPECT_EQ(Row(c.szList, c.nLastRow).find(sFifth), std::string::npos) << Row(c.szList, c.nLastRow);
        Click(pPanel->GetControlRect(pBar->m_pUpArrow));
        EXPECT_EQ(Top(c.szList), 0) << "nothing above the first";
        Click(pPanel->GetControlRect(pBar->m_pDownArrow));
        EXPECT_EQ(Top(c.szList), 1);
        EXPECT_NE(Row(c.szList, c.nLastRow).find(sFifth), std::string::npos) << Row(c.szList, c.nLastRow);
        // One step out of nMaxTop, which is 2 for these lists, puts the knob at half its range;
        // after the last step it stands at the end of it.
        EXPECT_EQ(pBar->m_nKnobOffset, pBar->m_nKnobRange / static_cast<SHORT>(c.nMaxTop)) << "the knob follows";
        // Four more presses, of which only the first can still move the list, from 1 to 2. The
        // other three test the stop at the last page.
        for (int i = 0; i < 4; i++) Click(pPanel->GetControlRect(pBar->m_pDownArrow));
        EXPECT_EQ(Top(c.szList), c.nMaxTop) << "the last page shows the last entry in the last row";
        EXPECT_EQ(pBar->m_nKnobOffset, pBar->m_nKnobRange);
        // The track above the knob, between the up arrow and the knob.
        const RECT rBar = pPanel->GetControlRect(pBar);
        // One pixel below the up arrow. The knob stands at the lower end after the presses before,
        // so this point is on the free track above it, and the rectangle is a single line high to
        // hit just that.
        const LONG yTrack = rBar.top + pBar->m_pUpArrow->m_nHeight + 1;
        Click(RECT{rBar.left, yTrack, rBar.right, yTrack + 1});
        EXPECT_EQ(Top(c.szList), 0) << "a page up from the last page";
        Screen()->StopStore();
    }
}

// The wheel scrolls the list the pointer is at on the buy and sell panel,
// the stock on the screen's left half and the party's on the right, by the
// lines a notch scrolls and no further than the last page; on every other
// panel its one list.
TEST_F(StoreListsTest, TheWheelScrollsTheListThePointerIsAt) {
    Visit("TLONG", m_pCustomer);
    CUIPanel* pTrade = Panel(2);
    // The rectangles of the two bars are used to place the pointer: the left edge of a bar and 20
    // pixels down lie inside it, which is on the side of the list it belongs to.
    const RECT rStock = pTrade->GetControlRect(Bar(2, 11));
    const RECT rParty = pTrade->GetControlRect(Bar(2, 12));
    ASSERT_TRUE(Screen()->CheckMouseWheel()) << "the stock's bar is the wheel's before the pointer moved";
    // The first argument is TRUE for upwards, then come the notches and the lines for each. One
    // notch of one line moves the stock from 0 to 1.
    Screen()->OnMouseWheel(FALSE, 1, 1, 0);
    EXPECT_EQ(Screen()->m_nTopStoreItem, 1);
    Screen()->OnMouseMove(static_cast<int>(rParty.left), static_cast<int>(rParty.top + 20));
    Screen()->OnMouseWheel(FALSE, 1, 3, 0);
    EXPECT_EQ(Screen()->m_nTopGroupItem, 2) << "three lines a notch, but two rows to go";
    // The stock keeps its place while the party's list moves, so the wheel went to the list under
    // the pointer and not to both.
    EXPECT_EQ(Screen()->m_nTopStoreItem, 1);
    EXPECT_NE(Row("party", 3).find("Entry 6"), std::string::npos) << Row("party", 3);
    Screen()->OnMouseMove(static_cast<int>(rStock.left), static_cast<int>(rStock.top + 20));
    // Two lines up from the first entry but one: the list goes back to 0 and stops there, not at
    // -1.
    Screen()->OnMouseWheel(TRUE, 2, 1, 0);
    EXPECT_EQ(Screen()->m_nTopStoreItem, 0);
    EXPECT_EQ(Screen()->m_nTopGroupItem, 2);
    struct SPanel {
        DWORD nPanel;
        const char* szList;
    };
    for (const SPanel& c : {SPanel{4, "identify"}, SPanel{5, "cure"}}) {
        // These panels have one list each, and its bar is control 7 on both. The pointer is still
        // moved onto the list, as it would be in play.
        Screen()->SetMainPanel(c.nPanel);
        const RECT rList = Panel(c.nPanel)->GetControlRect(Bar(c.nPanel, 7));
        Screen()->OnMouseMove(static_cast<int>(rList.left), static_cast<int>(rList.top + 20));
        Screen()->OnMouseWheel(FALSE, 1, 1, 0);
        EXPECT_EQ(Top(c.szList), 1) << c.szList;
    }
    Screen()->StopStore();
    Visit("TTAVERN", m_pCustomer);
    // Four notches of one line would reach entry 4, but seven drinks on five buttons end at 2, and
    // the last button then shows the seventh.
    Screen()->OnMouseWheel(FALSE, 4, 1, 0);
    EXPECT_EQ(Screen()->m_nTopDrinkItem, 2) << "seven drinks, five buttons";
    EXPECT_NE(Row("drink", 4).find("Entry 7"), std::string::npos) << Row("drink", 4);
}

// A list that its rows hold does not move: its arrows, track and wheel keep
// the first entry in the first row.
TEST_F(StoreListsTest, AListOfThreeCannotScroll) {
    // Three lines in four rows leave one row free, so there is no second page to go to.
    AddShop(
        {{{"item", "TBLADE"}, {"units", 1}}, {{"item", "TSTONE"}, {"units", 1}}, {{"item", "TDART"}, {"units", 1}}});
    Visit("TSHOP", m_pCustomer);
    CUIControlScrollBarStoreList* pBar = Bar(2, 11);
    ASSERT_NE(pBar, nullptr);
    CUIPanel* pPanel = Panel(2);
    Click(pPanel->GetControlRect(pBar->m_pDownArrow));
    const RECT rBar = pPanel->GetControlRect(pBar);
    // A point on the track just above the down arrow, well below a knob that stands at the top. In
    // a longer list a press here would turn a page down.
    const LONG yTrack = rBar.bottom - pBar->m_pDownArrow->m_nHeight - 2;
    Click(RECT{rBar.left, yTrack, rBar.right, yTrack + 1});
    Screen()->OnMouseWheel(FALSE, 3, 3, 0);
    EXPECT_EQ(Screen()->m_nTopStoreItem, 0);
    EXPECT_EQ(pBar->m_nKnobOffset, 0);
}

// A cure's row takes the click only while the cure helps the customer: the
// row is chosen alone and the cure's description shows in the text area
// beside the list; a cure that does not help (a raising for the living) is
// shown greyed, disabled and marked unusable.
TEST_F(StoreListsTest, ACureRowShowsItsDescriptionAndAUselessCureIsMarked) {
    Visit("TLONG", m_pCustomer);
    Screen()->SetMainPanel(S::PANEL_HEALING);
    CUIPanel* pPanel = Panel(S::PANEL_HEALING);
    auto* pText = dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(23));
    ASSERT_NE(pText, nullptr);
    // The name covers the fixture's Row within this test: here the row's control itself is wanted,
    // with its cure, icon and marks, and not its text.
    auto Row = [pPanel](DWORD nId) { return dynamic_cast<CUIControlButtonStoreSpellItem*>(pPanel->GetControl(nId)); };
    ASSERT_NE(Row(8), nullptr);
    EXPECT_TRUE(Row(8)->m_cSpell.IsEqualText("TCURE1"));
    // This label comes from the pattern of text 10162, with the entry's name and the first cure's
    // price of 10 filled in.
    EXPECT_EQ(std::string(Label(5, 0x1000000C)), "Entry 1 (10 gold)");
    EXPECT_TRUE(Row(8)->m_cIcon.IsEqualText("TCUREB")) << "the cure's icon, its last letter B";
    // Two rows are clicked one after the other. The second has to take the choice away from the
    // first, so the cost ends at 20 and not at 10 + 20 = 30.
    Click(pPanel->GetControlRect(Row(8)));
    Click(pPanel->GetControlRect(Row(9)));
    CStoreListItem c;
    Screen()->GetSpellItem(0, c);
    EXPECT_FALSE(c.m_bSelected) << "one cure at a time";
    Screen()->GetSpellItem(1, c);
    EXPECT_TRUE(c.m_bSelected);
    EXPECT_EQ(Screen()->m_nSpellCost, 20u);
    ASSERT_EQ(pText->GetLineCount(), 1);
    CString sLabel;
    CString sLine;
    pText->GetString(0, sLabel, sLine);
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // line begins with the text and lets anything after it pass.
    EXPECT_EQ(std::string(sLine).rfind("What the second cure does.", 0), 0u) << sLine;
    // The raising is the sixth cure: the list shows it from the third on.
    for (int i = 0; i < 2; i++) Click(pPanel->GetControlRect(Bar(S::PANEL_HEALING, 7)->m_pDownArrow));
    ASSERT_EQ(Screen()->m_nTopSpellItem, 2);
    // With the third cure in the first row, the fourth row, control 11, shows index 2 + 3 = 5,
    // which is the raising.
    CUIControlButtonStoreSpellItem* pRaise = Row(11);
    EXPECT_TRUE(pRaise->m_cSpell.IsEqualText("SPPR504"));
    EXPECT_FALSE(pRaise->m_bUsable);
    EXPECT_FALSE(pRaise->m_bEnabled);
    EXPECT_TRUE(Row(10)->m_bUsable);
    // The press goes through the screen like the others. The row being disabled is what has to
    // stop it, so the list entry must stay unselected.
    Click(pPanel->GetControlRect(pRaise));
    Screen()->GetSpellItem(5, c);
    EXPECT_FALSE(c.m_bSelected) << "the raising cannot be chosen";
    // Dead, the customer may have the raising.
    m_pCustomer->m_derivedStats.m_generalState = S::STATE_DEAD;
    // The customer's state is only looked at when the panel is brought up to date, so without this
    // call the row would still be marked for the living.
    Screen()->UpdateMainPanel();
    EXPECT_TRUE(pRaise->m_bUsable);
    EXPECT_TRUE(pRaise->m_bEnabled);
}

// The pop-ups the rows summon: a right click on an item row describes its
// item, on a cure row the cure; a double click on a stock row asks for a
// count. Each is reached by the pointer as a player reaches it and left by
// its button or by Enter and Escape.
class StorePopupsTest : public StoreListsTest {
protected:
    // The texts of the pop-ups take 760 to 765, clear of the numbers the parent class uses for its
    // entries and its description.
    static constexpr uint32_t POP = 760;
    // This replaces the parent's version, so the parent's texts are listed again. Its set-up still
    // runs and needs them for the names of items, cures and drinks.
    void WriteTalkFiles() override {
        std::map<uint32_t, std::string> mapTexts = {{1, "One"}, {10162, "<ITEMNAME> (<ITEMCOST> gold)"}};
        for (uint32_t i = 0; i < 7; i++) mapTexts[NAME + i] = "Entry " + std::to_string(i + 1);
        mapTexts[DESCRIPTION] = "What the second cure does.";
        mapTexts[POP] = "Long Knife";
        mapTexts[POP + 1] = "A knife of some length.";
        mapTexts[POP + 2] = "Strange Knife";
        mapTexts[POP + 3] = "Nobody knows this knife.";
        mapTexts[POP + 4] = "Mending";
        mapTexts[POP + 5] = "The mending mends.";
        mapTexts[17108] = "Not identified";
        WriteFile("dialog.tlk", TalkFile(mapTexts));
    }
    void SetUp() override {
        StoreListsTest::SetUp();
        std::vector<uint8_t> a;
        std::string sError;
        // The two names and the two descriptions all differ here, unlike those of the parent's
        // items, so the pop-up shows by its text whether it treated the knife as identified.
        ASSERT_TRUE(CItemWriter::ItemFromJson({{"unidentifiedName", POP + 2},
                                               {"name", POP},
                                               {"description", POP + 1},
                                               {"unidentifiedDescription", POP + 3},
                                               {"category", 20},
                                               {"flags", 4},
                                               {"price", 10},
                                               {"icon", "TKNIFEIC"},
                                               {"descriptionPicture", "TKNIFEPC"}},
                                              a, sError))
            << sError;
        AddMapFile("TKNIFE.ITM", std::string(a.begin(), a.end()));
        ASSERT_TRUE(CSpellWriter::SpellFromJson(
            {{"name", POP + 4}, {"description", POP + 5}, {"type", 2}, {"level", 1}, {"icon", "TMENDC"}}, a, sError))
            << sError;
        AddMapFile("TMEND.SPL", std::string(a.begin(), a.end()));
        // Two lines of stock leave the lower two rows empty, which one of the tests uses. The
        // knife has five units, the upper limit of the count pop-up, and its flags 1 make it
        // identified.
        AddStore("TPOP", {{"type", 0},
                          {"flags", 3 | 0x20},
                          {"sellMarkup", 100},
                          {"buyMarkup", 50},
                          {"stock", {{{"item", "TKNIFE"}, {"units", 5}, {"flags", 1}},
                                     {{"item", "TITEM1"}, {"units", 1}, {"flags", 1}}}},
                          {"buys", {20}},
                          {"spells", {{{"spell", "TMEND"}, {"price", 10}}}}});
        // The customer's first item is exchanged for an unidentified knife, so row 5 shows the
        // known one in the shop and row 13 the unknown one in the backpack.
        delete m_pCustomer->m_equipment.m_items[S::FIRST_BACKPACK_SLOT];
        m_pCustomer->m_equipment.m_items[S::FIRST_BACKPACK_SLOT] = Item("TKNIFE", 1, 0);
        // The set-up ends with the store open on its trade panel, so the tests can begin with a
        // click.
        Visit("TPOP", m_pCustomer);
    }
    // Gives the middle of a control in screen coordinates. It is asked for again at each click, so
    // a change of panel in between does no harm.
    POINT Middle(DWORD nPanel, DWORD nId) {
        CUIPanel* pPanel = Panel(nPanel);
        const RECT r = pPanel->GetControlRect(pPanel->GetControl(nId));
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    void RightClick(DWORD nPanel, DWORD nId) {
        const POINT pt = Middle(nPanel, nId);
        Screen()->OnMouseMove(pt.x, pt.y);
        Screen()->OnRButtonDown(pt.x, pt.y);
        Screen()->OnRButtonUp(pt.x, pt.y);
    }
    // The order is the one in which Windows reports a double click: press, release, then the
    // double-click message in place of a second press, and the second release.
    void DoubleClick(DWORD nPanel, DWORD nId) {
        const POINT pt = Middle(nPanel, nId);
        Screen()->OnMouseMove(pt.x, pt.y);
        Screen()->OnLButtonDown(pt.x, pt.y);
        Screen()->OnLButtonUp(pt.x, pt.y);
        Screen()->OnLButtonDblClk(pt.x, pt.y);
        Screen()->OnLButtonUp(pt.x, pt.y);
    }
    void ClickControl(DWORD nPanel, DWORD nId) { Click(Panel(nPanel)->GetControlRect(Panel(nPanel)->GetControl(nId))); }
    void Key(BYTE nKey) {
        // The screen reads the pressed keys from its own buffer and is told how many there are, so
        // the key goes into the first place and the count is 1.
        Screen()->GetVirtualKeysFlags()[0] = nKey;
        Screen()->OnKeyDown(1);
    }
    // Gives the first line of a text area, or an empty text if there is none or the control is of
    // another class. Longer texts may run over several lines, so callers compare the beginning.
    std::string TextOf(DWORD nPanel, DWORD nId) {
        auto* p = dynamic_cast<CUIControlTextDisplay*>(Panel(nPanel)->GetControl(nId));
        if (p == nullptr || p->GetLineCount() == 0) return "";
        CString sLabel;
        CString sLine;
        p->GetString(0, sLabel, sLine);
        return std::string(sLine);
    }
    // Reads the count as it stands in the edit field of the quantity pop-up, which is what the
    // player sees, and not the number the screen keeps.
    std::string Field() {
        auto* p = dynamic_cast<CUIControlEdit*>(Panel(S::PANEL_QUANTITY)->GetControl(6));
        return p != nullptr ? std::string(p->GetText()) : "(none)";
    }
};

// The item description shows the row's item: its icon and picture, its
// name, its description, and the note under the name for an item not yet
// identified; Enter, Escape and the pop-up's button each close it.
TEST_F(StorePopupsTest, ARightClickOnAnItemRowDescribesItsItem) {
    struct SCase {
        DWORD nRow;
        const char* szName;
        const char* szText;
        const char* szNote;
        const char* szClose;  // "done", "enter", "escape"
    };
    // The same knife from both sides: identified in the shop, with its real name and no note, and
    // unidentified in the backpack, with the other name and the note. The third row repeats the
    // first so that all three ways of closing are used.
    const SCase aCases[] = {
        {5, "Long Knife", "A knife of some length.", "", "done"},
        {13, "Strange Knife", "Nobody knows this knife.", "Not identified", "escape"},
        {5, "Long Knife", "A knife of some length.", "", "enter"},
    };
    for (const SCase& c : aCases) {
        RightClick(S::PANEL_BUYSELL, c.nRow);
        ASSERT_EQ(Screen()->GetTopPopup(), S::PANEL_ITEM_DESCRIPTION) << c.nRow;
        EXPECT_EQ(std::string(Label(12, 0x10000000)), c.szName);
        EXPECT_EQ(std::string(Label(12, 0x10000007)), c.szNote);
        EXPECT_EQ(TextOf(12, 5).rfind(c.szText, 0), 0u) << TextOf(12, 5);
        auto* pIcon = dynamic_cast<CUIControlButtonInventoryDescriptionIcon*>(Panel(12)->GetControl(2));
        ASSERT_NE(pIcon, nullptr);
        EXPECT_TRUE(pIcon->m_cIcon.IsEqualText("TKNIFEIC"));
        auto* pPicture = dynamic_cast<CUIControlButtonInventoryDescriptionPicture*>(Panel(12)->GetControl(7));
        ASSERT_NE(pPicture, nullptr);
        EXPECT_TRUE(pPicture->m_cPicture.IsEqualText("TKNIFEPC"));
        // The control that opens a bag belongs to the same pop-up and is hidden for an ordinary
        // item.
        EXPECT_FALSE(Panel(12)->GetControl(9)->IsShown()) << "a knife is no bag to open";
        const std::string sClose = c.szClose;
        if (sClose == "done") ClickControl(S::PANEL_ITEM_DESCRIPTION, 4);
        if (sClose == "enter") Key(VK_RETURN);
        if (sClose == "escape") Key(VK_ESCAPE);
        EXPECT_EQ(Screen()->GetTopPopup(), NONE) << c.szClose;
        // The pointer to the described item has to be cleared on closing, since the item may be
        // sold or deleted afterwards.
        EXPECT_EQ(Screen()->m_pItemDescription, nullptr);
    }
    // Row 8 is the fourth of the stock and the store has two lines, so there is no item behind it.
    RightClick(S::PANEL_BUYSELL, 8);
    EXPECT_EQ(Screen()->GetTopPopup(), NONE) << "an empty row describes nothing";
}

// The cure shows the same way as an item, but by the spell's name, which the screen keeps while
// the pop-up is open and clears on closing.
TEST_F(StorePopupsTest, ARightClickOnACureRowDescribesTheCure) {
    Screen()->SetMainPanel(S::PANEL_HEALING);
    RightClick(S::PANEL_HEALING, 8);
    ASSERT_EQ(Screen()->GetTopPopup(), S::PANEL_SPELL_DESCRIPTION);
    EXPECT_EQ(std::string(Label(14, 0x10000000)), "Mending");
    EXPECT_EQ(TextOf(14, 3).rfind("The mending mends.", 0), 0u) << TextOf(14, 3);
    auto* pIcon = dynamic_cast<CUIControlButtonWizSpellInfoIcon*>(Panel(14)->GetControl(2));
    ASSERT_NE(pIcon, nullptr);
    // The spell names its icon with a C at the end, and the pop-up shows the one with a B, as the
    // rows of the list do.
    EXPECT_TRUE(pIcon->m_cIcon.IsEqualText("TMENDB"));
    ClickControl(S::PANEL_SPELL_DESCRIPTION, 5);
    EXPECT_EQ(Screen()->GetTopPopup(), NONE);
    EXPECT_TRUE(Screen()->m_cResSpellDescription.IsEmpty());
}

// The count asked for shows in the field with the stock's icon; + and -
// change it within 1 and the stock, and done buys that many.
TEST_F(StorePopupsTest, TheQuantityPopupShowsItsCountAndDoneBuysThatMany) {
    // The double click selects the row and opens the pop-up in one go, and the count starts at 1.
    DoubleClick(S::PANEL_BUYSELL, 5);
    ASSERT_EQ(Screen()->GetTopPopup(), S::PANEL_QUANTITY);
    EXPECT_EQ(Field(), "1");
    auto* pIcon = dynamic_cast<CUIControlButtonStoreQuantityIcon*>(Panel(20)->GetControl(0));
    ASSERT_NE(pIcon, nullptr);
    EXPECT_TRUE(pIcon->m_cIcon.IsEqualText("TKNIFEIC"));
    struct SStep {
        const char* szPress;  // "+" the button, "-" the button, "add" the pad's +, "typed"
        const char* szField;
    };
    // From 1 the presses give 2, 3, back to 2, then 3 by the key, 4 and 5. A further + stays at 5,
    // the stock. A typed 9 is cut to 5 as well, and the last - gives 4.
    const SStep aSteps[] = {{"+", "2"}, {"+", "3"}, {"-", "2"}, {"add", "3"}, {"+", "4"}, {"+", "5"},
                            {"+", "5"}, {"typed", "5"}, {"-", "4"}};
    for (const SStep& c : aSteps) {
        const std::string sPress = c.szPress;
        auto* pPlus = dynamic_cast<CUIControlButtonStoreQuantityPlusMinus*>(Panel(20)->GetControl(3));
        auto* pMinus = dynamic_cast<CUIControlButtonStoreQuantityPlusMinus*>(Panel(20)->GetControl(4));
        ASSERT_NE(pPlus, nullptr);
        ASSERT_NE(pMinus, nullptr);
        // The button's step is called directly, without a press by the pointer, so the result does
        // not depend on how long a button is held.
        if (sPress == "+") pPlus->OnRepeat();
        if (sPress == "-") pMinus->OnRepeat();
        if (sPress == "add") Key(VK_ADD);
        if (sPress == "typed") Screen()->OnQuantityTyped(CString("9"));
        EXPECT_EQ(Field(), c.szField) << c.szPress;
    }
    // 0 is below the least count of 1 and is not raised to it: the field goes back to the 4 it had
    // before.
    Screen()->OnQuantityTyped(CString("0"));
    EXPECT_EQ(Field(), "4") << "0 leaves the count";
    const DWORD nGold = Game()->m_nPartyGold;
    // Done closes the pop-up and leaves the row selected with its count. Nothing is bought yet;
    // that takes the Buy button on the panel below.
    ClickControl(S::PANEL_QUANTITY, 2);
    EXPECT_EQ(Screen()->GetTopPopup(), NONE);
    CStoreListItem c;
    Screen()->GetStoreItem(0, c);
    EXPECT_TRUE(c.m_bSelected);
    EXPECT_EQ(c.m_nCount, 4u);
    ClickControl(S::PANEL_BUYSELL, 2);
    EXPECT_EQ(Stock("TKNIFE"), 1u) << "four of five bought";
    EXPECT_LT(Game()->m_nPartyGold, nGold);
    // Four bought and the one the customer had from the start make five. They have different
    // flags, so they are counted by name alone.
    EXPECT_EQ(Backpack(m_pCustomer, "TKNIFE"), 5);
}

// Leaving without done must undo the selection that the double click made, or the next press on
// Buy would buy a unit the player had decided against.
TEST_F(StorePopupsTest, TheQuantityPopupsCancelLeavesTheRowUnchosen) {
    DoubleClick(S::PANEL_BUYSELL, 5);
    ASSERT_EQ(Screen()->GetTopPopup(), S::PANEL_QUANTITY);
    // Escape and the cancel button are tried in turn, each on a pop-up opened anew, since both
    // have to lead to the same end.
    Key(VK_ESCAPE);
    EXPECT_EQ(Screen()->GetTopPopup(), NONE);
    CStoreListItem c;
    Screen()->GetStoreItem(0, c);
    EXPECT_FALSE(c.m_bSelected);
    DoubleClick(S::PANEL_BUYSELL, 5);
    ClickControl(S::PANEL_QUANTITY, 1);
    EXPECT_EQ(Screen()->GetTopPopup(), NONE) << "the cancel button";
}

}  // namespace
