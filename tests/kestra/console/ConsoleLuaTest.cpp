// What a Lua chunk run in the console's interpreter sees: the classes, their
// methods' defaults and conversions, the fields and constants, and errors
// raised before anything is called.
#include "ConsoleTestSupport.h"
#include "console/LUAConsole.h"
#include "console/VntConsole.h"
#include "screens/KestraScreenDoor.h"

namespace {

using Lines_t = std::vector<std::string>;

// Runs Lua chunks in the console's interpreter and checks what they changed in the game or wrote
// to the message area. Run() empties the lines, runs one chunk and keeps the error report in
// m_sError, which the tests print when a chunk should have worked and search when it should have
// failed. The interpreter lives inside the game's lifetime: it starts after the base fixture is up
// and ends before that fixture is taken down.
class ConsoleLuaTest : public ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        InitConsoleScripting();
    }
    void TearDown() override {
        ShutdownConsoleScripting();
        ConsoleTest::TearDown();
    }
    // Runs a chunk; on failure the handler's report is kept in m_sError.
    bool Run(const char* szText) {
        // Lines() therefore holds the output of the latest chunk only, and a test that needs
        // earlier lines must read them before the next Run().
        World()->m_lTextLines.clear();
        bool bOk = RunConsoleText(szText);
        // A chunk that works empties the report, so the text of an earlier failure cannot satisfy
        // a later search.
        m_sError = bOk ? "" : static_cast<const char*>(GetLastConsoleError());
        return bOk;
    }
    std::string m_sError;
};

TEST_F(ConsoleLuaTest, CreateItemTakesItsDefaultCounts) {
    AddItems({"POTN08"});
    CGameSprite* p = Member();
    // The call is made on the class itself, with no object created, and the lower-case name still
    // finds the item. The counts left out become 1, 0 and 0.
    ASSERT_TRUE(Run("CLUAConsole:CreateItem('potn08')")) << m_sError;
    // The same method on an object made with new(). The numbers lose their fraction and then all
    // but 16 bits: 2.9 gives 2, -2.9 gives -2, stored as 65534, and 65538 is 65536 + 2 and leaves
    // 2.
    ASSERT_TRUE(Run("local c = CLUAConsole:new(); c:CreateItem('POTN08', 2.9, -2.9, 65538)")) << m_sError;
    // The member's backpack starts empty, so the two items take its first slots, 18 and 19, in the
    // order they were made.
    CItem* pFirst = p->m_equipment.m_items[18];
    CItem* pSecond = p->m_equipment.m_items[19];
    ASSERT_NE(pFirst, nullptr);
    ASSERT_NE(pSecond, nullptr);
    EXPECT_EQ(pFirst->m_useCount1, 1);
    EXPECT_EQ(pFirst->m_useCount2, 0);
    EXPECT_EQ(pFirst->m_useCount3, 0);
    EXPECT_EQ(pSecond->m_useCount1, 2) << "truncated toward zero";
    EXPECT_EQ(pSecond->m_useCount2, static_cast<WORD>(-2));
    EXPECT_EQ(pSecond->m_useCount3, 2) << "a short keeps its low 16 bits";
}

TEST_F(ConsoleLuaTest, NumbersAreTruncatedTowardZeroAndPassThroughASingleFloat) {
    const struct {
        const char* szValue;
        // 16777217 is 2^24 + 1, one more than a single float can hold exactly, so it arrives as
        // 16777216. A value passed on as a double would keep the last 1.
        LONG nStored;
    } aCases[] = {{"2.9", 2}, {"-2.9", -2}, {"16777217", 16777216}, {"0.5", 0}};
    for (const auto& c : aCases) {
        std::string s = std::string("CLUAConsole:SetGlobal('V', 'GLOBAL', ") + c.szValue + ")";
        ASSERT_TRUE(Run(s.c_str())) << m_sError;
        // From the second case on V already exists, so finding it proves little; the stored value
        // shows that the new call replaced the old one.
        CVariable* pVariable = GameObject()->GetVariables()->FindKey("V");
        ASSERT_NE(pVariable, nullptr);
        EXPECT_EQ(pVariable->m_nValue, c.nStored) << c.szValue;
    }
}

TEST_F(ConsoleLuaTest, TheEngineObjectsShowTheirFieldsAndConstants) {
    // Set from C++ and read back by the chunk as m_soundMusicVolume: the names Lua sees differ
    // from the members' names, and both must reach the same field.
    GameObject()->m_cOptions.m_nVolumeMusic = 55;
    ASSERT_TRUE(Run("local g = GetKestraTalvik():GetObjectGame()\n"
                    "CLUAConsole:DisplayText(tostring(g:GetWorldTimer().TIME_NIGHT))\n"
                    "CLUAConsole:DisplayText(tostring(CVANTOREL_WEATHER_TYPE_SNOW))\n"
                    "local o = g:GetOptions()\n"
                    "o.m_guiFeedBackLevel = CGAMEOPTIONS_GUIFEEDBACK_HIGH\n"
                    "o.m_gore = 3.7\n"
                    "CLUAConsole:DisplayText(tostring(o.m_soundMusicVolume))"))
        << m_sError;
    EXPECT_EQ(Lines(), (Lines_t{"99000", "2", "55"}));
    EXPECT_EQ(Lines()[0], "99000");
    EXPECT_EQ(Lines()[1], "2");
    EXPECT_EQ(GameObject()->m_cOptions.m_nGuiFeedbackLevel, 4);
    // Fields convert like arguments do: 3.7 is cut to 3, not rounded to 4.
    EXPECT_EQ(GameObject()->m_cOptions.m_nGore, 3);

    // A string does not fit a number field. The assignment raises the error before anything is
    // stored, so the 3 from the first chunk stays.
    EXPECT_FALSE(Run("GetKestraTalvik():GetObjectGame():GetOptions().m_gore = 'lots'"));
    EXPECT_NE(m_sError.find("tolua: incompatible variable type."), std::string::npos) << m_sError;
    EXPECT_EQ(GameObject()->m_cOptions.m_nGore, 3);

    // Writing to a constant fails, and the next chunk reads it again to show that the value has
    // not moved.
    EXPECT_FALSE(Run("GetKestraTalvik():GetObjectGame():GetWorldTimer().TIME_NIGHT = 1"));
    ASSERT_TRUE(Run("CLUAConsole:DisplayText(tostring(GetKestraTalvik():GetObjectGame():GetWorldTimer().TIME_NIGHT))"));
    EXPECT_EQ(Lines(), Lines_t{"99000"});
}

TEST_F(ConsoleLuaTest, AWrongCallRaisesAnErrorAndCallsNothing) {
    AddItems({"POTN08"});
    CGameSprite* p = Member();
    // A dot in place of the colon passes the first argument as self, so 'POTN08' is refused there,
    // and so is CLUACheats given to a CLUAConsole method. CVntGame is a class without an object
    // behind it, unlike what GetObjectGame() returns.
    const struct {
        const char* szChunk;
        const char* szError;
    } aCases[] = {
        {"CLUAConsole:DisplayText('a', 'b')", "too many arguments"},
        {"CLUAConsole:CreateItem('POTN08', 'x')", "argument #2 is 'string'; 'short' expected."},
        {"CLUAConsole:CreateItem(5)", "argument #1 is 'number'; 'char*' expected."},
        {"CLUAConsole:CreateItem('POTN08', 1, 0, 0, 9)", "too many arguments"},
        {"CLUAConsole.CreateItem('POTN08')", "invalid 'self'"},
        {"CLUACheats:new(1)", "too many arguments"},
        {"CLUAConsole.SetWaterAlpha(CLUACheats, 3)", "invalid 'self'"},
        {"CVntGame:GetOptions()", "names no object"},
    };
    for (const auto& c : aCases) {
        EXPECT_FALSE(Run(c.szChunk)) << c.szChunk;
        EXPECT_NE(m_sError.find(c.szError), std::string::npos) << c.szChunk << ": " << m_sError;
        // rfind() from position 0 can match only at the start, so this asks whether the line
        // begins with "lua: ". A line such as "a" would mean that DisplayText had run in spite of
        // its extra argument.
        for (const std::string& s : Lines()) EXPECT_EQ(s.rfind("lua: ", 0), 0u) << c.szChunk << ": " << s;
    }
    // Slot 18 is the first an item would take, so an empty one shows that none of the CreateItem
    // calls got through. The alpha does the same for SetWaterAlpha, which would have left 3.
    EXPECT_EQ(p->m_equipment.m_items[18], nullptr);
    EXPECT_EQ(g_nWaterAlpha, 128);
}

TEST_F(ConsoleLuaTest, TheCheatKeysAndStringReferencesAreSwitchedByTheirMethods) {
    // Without an argument the keys are switched on; the next chunk needs an explicit 0 to switch
    // them off.
    ASSERT_TRUE(Run("CLUAConsole:EnableCheatKeys()")) << m_sError;
    EXPECT_EQ(World()->m_bCheatKeys, 1);
    ASSERT_TRUE(Run("CLUAConsole:EnableCheatKeys(0) CLUAConsole:StrrefOn()")) << m_sError;
    EXPECT_EQ(World()->m_bCheatKeys, 0);
    // The texts the game fetches show their references, and the flag the
    // application writes back at exit is the one switched.
    EXPECT_STREQ(FetchString(1001), "1001 : Hello there");
    // The flag is checked beside the fetched text because the two could drift apart: one is what
    // the player sees, the other what is saved.
    EXPECT_TRUE(g_bStrrefOn);
    ASSERT_TRUE(Run("CLUAConsole:StrrefOff() CLUACheats:new():Midas()")) << m_sError;
    EXPECT_STREQ(FetchString(1001), "Hello there");
    EXPECT_FALSE(g_bStrrefOn);
    EXPECT_EQ(GameObject()->m_nPartyGold, 500u);
}

}  // namespace
