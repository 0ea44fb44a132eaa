// The console's commands and cheats on a small party: where items go, what
// the cheats give, and who may change the shared game in a session.
#include "ConsoleTestSupport.h"
#include "console/LUACheats.h"
#include "console/LUAConsole.h"
#include "net/TkNetwork.h"

namespace {

using Lines_t = std::vector<std::string>;
using Names_t = std::vector<std::string>;

// Runs the console's item, cheat, gold, water, sound, sprite and spell commands, some called
// directly and some as typed lines, then looks at backpacks, party gold, globals and message
// lines. Member() adds a new sprite to the party, and FillBackpack() puts MISC01 into the slots
// that are to count as taken, an item Backpack() leaves out, so a backpack list names just what a
// command gave. The session test sets two network flags that TearDown() has to clear again.
class ConsoleCommandsTest : public ConsoleTest {
protected:
    void TearDown() override {
        // The session is closed before the base class takes the game down, so a test that failed
        // halfway through cannot leave it open.
        m_pApp->cNetwork.m_bSessionOpen = FALSE;
        m_pApp->cNetwork.m_bSessionHosting = FALSE;
        ConsoleTest::TearDown();
    }
    // Lines() is compared as whole strings, so the newline at the end counts. The name appears as
    // the command got it, which is why the cheats' missing files are expected in lower case.
    static std::string Missing(const char* szName) { return std::string("Error File ") + szName + " does not exist\n"; }
};

TEST_F(ConsoleCommandsTest, AnItemGoesToTheFirstFreeBackpackSlotInPartyOrder) {
    AddItems({"POTN08"});
    CGameSprite* pFirst = Member();
    CGameSprite* pSecond = Member();
    FillBackpack(pFirst, 0);
    // One free slot means slots 18 to 32 are filled and only 33, the last, is open. The first
    // member has no room, so the item must pass on to the second.
    FillBackpack(pSecond, 1);
    CLUAConsole cConsole;
    cConsole.CreateItem("POTN08", 1, 0, 0);
    EXPECT_EQ(Backpack(pFirst), Names_t{});
    EXPECT_EQ(Backpack(pSecond), Names_t{"POTN08"});
    // Slot 33 now holds the first potion, so this call finds no room in either member. It must
    // neither replace an item nor write a line.
    cConsole.CreateItem("POTN08", 1, 0, 0);
    EXPECT_EQ(Backpack(pSecond), Names_t{"POTN08"}) << "every backpack full: nothing happens";
    EXPECT_EQ(Lines(), Lines_t{});

    cConsole.CreateItem("NOSUCH", 1, 0, 0);
    cConsole.CreateItem("POTN08XYZ", 1, 0, 0);
    EXPECT_EQ(Lines(), (Lines_t{Missing("NOSUCH"), Missing("POTN08XYZ")}))
        << "a name longer than a resource name is not cut down to one";
}

TEST_F(ConsoleCommandsTest, TheCheatsGiveTheirItemsOneByOne) {
    AddItems({"POTN08", "POTN20", "SCRLPET", "MISC78", "SCRL3F"});
    const struct {
        const char* szCheat;
        // A pointer to member lets the one loop below call a different cheat for each case, on a
        // temporary CLUACheats.
        void (CLUACheats::*pfn)();
        int nFree;
        Names_t aItems;
        Lines_t aLines;
    } aCases[] = {
        {"FirstAid, one free slot", &CLUACheats::FirstAid, 1, {"POTN08"}, {}},
        {"FirstAid, none free", &CLUACheats::FirstAid, 0, {}, {}},
        {"FirstAid, room", &CLUACheats::FirstAid, 5, {"POTN08", "POTN20", "SCRLPET"}, {}},
        {"CriticalItems, one missing", &CLUACheats::CriticalItems, 5, {"MISC78", "SCRL3F"}, {Missing("scrl2k")}},
        {"CowKill, missing", &CLUACheats::CowKill, 5, {}, {Missing("scrlzz")}},
    };
    for (const auto& c : aCases) {
        World()->m_lTextLines.clear();
        CGameSprite* p = Member();
        // With one free slot only the first of FirstAid's three items fits; the other two are
        // dropped without a message. A missing file does not stop a cheat: CriticalItems reports
        // scrl2k and still gives the items that exist.
        FillBackpack(p, c.nFree);
        (CLUACheats().*c.pfn)();
        EXPECT_EQ(Backpack(p), c.aItems) << c.szCheat;
        EXPECT_EQ(Lines(), c.aLines) << c.szCheat;
        // The member must leave before the next case, since items go to the first free slot in
        // party order. After "FirstAid, room" slots 32 and 33 are still free and would take the
        // two CriticalItems meant for the next member.
        GameObject()->RemoveCharacterFromParty(p->GetId(), nullptr);
    }
    CGameSprite* p = Member();
    // Two free slots are 32 and 33, so FirstAid's first item, the potion, lies in 32 and carries a
    // count of 5.
    FillBackpack(p, 2);
    CLUACheats().FirstAid();
    CItem* pPotion = p->m_equipment.m_items[32];
    ASSERT_NE(pPotion, nullptr);
    EXPECT_EQ(pPotion->m_useCount1, 5);
}

TEST_F(ConsoleCommandsTest, MidasAddsFiveHundredGoldThroughThePartyGold) {
    GameObject()->m_nPartyGold = 20;
    CLUACheats().Midas();
    EXPECT_EQ(GameObject()->m_nPartyGold, 520u);
}

TEST_F(ConsoleCommandsTest, OnlySinglePlayOrTheHostMayChangeTheSharedGame) {
    AddItems({"POTN08"});
    CGameSprite* p = Member();
    // An open session that is not hosted here makes this game a guest, the one state in which the
    // shared game is closed to the console.
    m_pApp->cNetwork.m_bSessionOpen = TRUE;
    m_pApp->cNetwork.m_bSessionHosting = FALSE;
    GameObject()->m_nPartyGold = 0;
    // Midas, FirstAid, CREATEITEM and SETGLOBAL are refused, which makes the four lines expected
    // below. FirstAid would give three items yet writes one refusal, so the question is asked once
    // for the command, not for each item. ENABLECHEATKEYS changes only the world screen's own flag
    // and goes through.
    CLUACheats().Midas();
    CLUACheats().FirstAid();
    Type("KESTRA:CREATEITEM(\"POTN08\")");
    Type("KESTRA:SETGLOBAL(\"X\", \"GLOBAL\", 1)");
    Type("KESTRA:ENABLECHEATKEYS(1)");
    EXPECT_EQ(GameObject()->m_nPartyGold, 0u);
    EXPECT_EQ(Backpack(p), Names_t{});
    EXPECT_EQ(GameObject()->GetVariables()->FindKey("X"), nullptr);
    EXPECT_EQ(Lines(), Lines_t(4, CLUAConsole::CONSOLE_REFUSAL_TEXT)) << "one refusal a command, none for local ones";
    EXPECT_EQ(World()->m_bCheatKeys, 1);

    World()->m_lTextLines.clear();
    m_pApp->cNetwork.m_bSessionHosting = TRUE;
    Type("KESTRA:CREATEITEM(\"POTN08\")");
    EXPECT_EQ(Backpack(p), Names_t{"POTN08"});
    EXPECT_EQ(Lines(), Lines_t{});
}

TEST_F(ConsoleCommandsTest, WaterAlphaAndSoundFrequencyStayInTheirRanges) {
    const struct {
        LONG nAlpha;
        LONG nStored;
    } aAlpha[] = {{300, 255}, {-1, 255}, {0, 0}, {255, 255}, {77, 77}};
    // A value outside 0 to 255 becomes 255 on either side: -1 is stored as 255, not as the nearer
    // 0.
    for (const auto& c : aAlpha) {
        CLUAConsole().SetWaterAlpha(c.nAlpha);
        EXPECT_EQ(g_nWaterAlpha, c.nStored) << c.nAlpha;
    }
    // The alpha is a global that outlives the test, and the Lua tests expect to find 128 in it.
    g_nWaterAlpha = 128;
    EXPECT_EQ(CLUAConsole::PlaybackFrequency(22000), 22000);
    // Frequencies go down to a multiple of 500: 700 gives 500 and 499 gives 0. A negative one is
    // divided as unsigned, so -1 becomes 4294967295, then 4294967000, which a 32-bit LONG holds as
    // -296.
    EXPECT_EQ(CLUAConsole::PlaybackFrequency(700), 500);
    EXPECT_EQ(CLUAConsole::PlaybackFrequency(499), 0);
    EXPECT_EQ(CLUAConsole::PlaybackFrequency(-1), static_cast<LONG>(0xFFFFFFFFu / 500u * 500u));
}

TEST_F(ConsoleCommandsTest, AnExclusiveAccessThatNeverComesEndsAfterItsTries) {
    CGameSprite* p = Member();
    CGameObject* pObject = nullptr;
    // The share taken here stands in the way of exclusive access, so DenySprite() has to give up
    // and return null.
    ASSERT_EQ(GameObject()->m_cObjectArray.GetShare(p->GetId(), CGameObjectArray::THREAD_SYNCH, &pObject),
              CGameObjectArray::SUCCESS);
    EXPECT_EQ(CLUAConsole::DenySprite(p->GetId()), nullptr) << "a share held elsewhere: refused, not waited on for ever";
    GameObject()->m_cObjectArray.ReleaseShare(p->GetId(), CGameObjectArray::THREAD_SYNCH);
    // With the share released the same call succeeds. Exclusive access is then held and must be
    // given back with ReleaseSprite().
    EXPECT_EQ(CLUAConsole::DenySprite(p->GetId()), p);
    CLUAConsole::ReleaseSprite(p->GetId());
}

TEST_F(ConsoleCommandsTest, AddSpellWithoutAPickedCreatureSaysSoOncePerExistingSpell) {
    // The content does not matter here; the entry only makes SPPR101 a known spell. SPPR999 has
    // none, so its line is about the missing file and not about the missing creature.
    AddResource("SPPR101.SPL", std::string(100, '\0'));
    CLUAConsole().AddSpell("SPPR101", 10);
    CLUAConsole().AddSpell("SPPR999", 10);
    EXPECT_EQ(Lines(), (Lines_t{"Make sure to have someone highlighted when using this command", Missing("SPPR999")}));
}

}  // namespace
