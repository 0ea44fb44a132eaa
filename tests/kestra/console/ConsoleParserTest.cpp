// The typed console line: the console word, the command words, the argument
// list's reading and the messages of every refusal.
#include "ConsoleTestSupport.h"
#include "GameSettings.h"

namespace {

using Lines_t = std::vector<std::string>;

// Checks the typed line in two stages. ParseParameters() alone turns the text behind the opening
// parenthesis into a list of numbers and a list of strings, and needs no running game.
// ParseCommand(), reached through Type(), first compares the console word, then looks for the
// command word and a fitting argument pattern, and only then runs the command. A wrong console
// word ends the line with a single message, whatever follows it.
TEST(ConsoleParameterTest, TheArgumentListIsReadAsTheLineHandsItOver) {
    // Reading is lenient inside an entry and strict about the frame. "12x" gives 12, a lone minus
    // gives 0, the bare word abc is passed over, and numbers behind the closing parenthesis still
    // count. 4294967297 is 2^32 + 1 and wraps to 1. A missing parenthesis, an unclosed quote
    // before other text or a comma inside quotes refuses the whole list, and numbers already read,
    // as in "1, 2", are not kept.
    const struct {
        const char* szText;
        std::vector<LONG> aInts;
        std::vector<std::string> aStrings;
        LONG nCommand;  // after the reading: 0 read, -1 refused (reported)
    } aCases[] = {
        {"1, abc, 2)", {1}, {}, 0},
        {"12x)", {12}, {}, 0},
        {"-)", {0}, {}, 0},
        {"\"\")", {}, {""}, 0},
        {"1)2", {1, 2}, {}, 0},
        {"1),2)", {1, 2}, {}, 0},
        {"  7 ,  \"AB\"  )  ", {7}, {"AB"}, 0},
        {"-2147483648, 4294967297)", {INT32_MIN, 1}, {}, 0},
        {"\"A,B\")", {}, {}, -1},
        {"\"AB)", {}, {}, -1},
        {"1, 2", {}, {}, -1},
        {"", {}, {}, -1},
        {"   ", {}, {}, -1},
        {")", {}, {}, 0},
        {"\")", {}, {}, 0},
    };
    for (const auto& c : aCases) {
        CLUAConsoleParser cParser;
        cParser.ParseParameters(c.szText);
        EXPECT_EQ(cParser.m_aIntParams, c.aInts) << c.szText;
        // The count is kept apart from the list, and the two must agree after a refusal too.
        EXPECT_EQ(cParser.m_nIntParams, static_cast<LONG>(c.aInts.size())) << c.szText;
        std::vector<std::string> aStrings;
        for (const CString& s : cParser.m_aStringParams) aStrings.push_back(static_cast<const char*>(s));
        EXPECT_EQ(aStrings, c.aStrings) << c.szText;
        EXPECT_EQ(cParser.m_nCommand, c.nCommand) << c.szText;
    }
}

TEST(ConsoleParameterTest, TheClosingParenthesisMayStandAtPosition128ButNotLater) {
    for (int nAt : {127, 128, 129, 200}) {
        // The 1 stands at index 0 and nAt - 1 blanks follow, so the parenthesis has index nAt,
        // counted from zero. With 128 it is the 129th character and still accepted; with 129 the
        // list is refused, although its 1 could be read.
        std::string s = "1" + std::string(static_cast<size_t>(nAt - 1), ' ') + ")";
        CLUAConsoleParser cParser;
        cParser.ParseParameters(s.c_str());
        const bool bAccepted = nAt <= 128;
        EXPECT_EQ(cParser.m_nCommand, bAccepted ? 0 : -1) << nAt;
        EXPECT_EQ(cParser.m_nIntParams, bAccepted ? 1 : 0) << nAt;
    }
}

TEST(ConsoleParameterTest, ScramblingChangesEveryByteAndKeepsTheLength) {
    CString s = CLUAConsoleParser::Scramble("KESTRA");
    EXPECT_EQ(s.GetLength(), 6);
    // The setting is written as hex, two digits to a byte, so six letters give twelve digits. The
    // word is given in lower case and must equal the built-in one, so case is evened out before
    // scrambling.
    EXPECT_EQ(CLUAConsoleParser::ConsoleWordSetting("kestra"), CString("F2B49ACF65E0"));
    EXPECT_EQ(CLUAConsoleParser::ScrambledConsoleWordHex(), CString("F2B49ACF65E0"));
}

// Adds nothing to the base fixture but a suite name; the tests below need its running game because
// their commands act on it.
class ConsoleParserTest : public ConsoleTest {};

TEST_F(ConsoleParserTest, TheConsoleWordAndTheCommandWordDecideWhatRuns) {
    // Case does not matter, but blanks do: "KESTRA " is not the console word, and " MIDAS" and
    // "MIDAS " are unknown commands, reported with their blank. Without a parenthesis no command
    // word is found, so the message ends empty. NOPE(1 has two faults and gets two lines. MIDAS
    // takes any arguments, while ADDGOLD wants exactly one number.
    const struct {
        const char* szLine;
        Lines_t aLines;
        // Gold after the line, counted from zero. Taking 5 from nothing leaves 0 and does not wrap
        // around.
        DWORD nGold;
    } aCases[] = {
        {"kestra:midas()", {}, 500},
        {"Kestra:Midas(1, \"any\")", {}, 500},
        {"KESTRA", {"Nice try cheater!"}, 0},
        {":MIDAS()", {"Nice try cheater!"}, 0},
        {"OTHER:MIDAS()", {"Nice try cheater!"}, 0},
        {"KESTRA :MIDAS()", {"Nice try cheater!"}, 0},
        {"KESTRA:MIDAS", {"Command not found : "}, 0},
        {"KESTRA:(1)", {"Command not found : "}, 0},
        {"KESTRA: MIDAS()", {"Command not found :  MIDAS"}, 0},
        {"KESTRA:MIDAS ()", {"Command not found : MIDAS "}, 0},
        {"KESTRA:NOPE(1", {"Command not found : NOPE", WRONG_PARAMETERS}, 0},
        {"KESTRA:NOPE(1)", {"Command not found : NOPE"}, 0},
        {"KESTRA:ADDGOLD(\"10\")", {WRONG_PARAMETERS}, 0},
        {"KESTRA:ADDGOLD(10, 20)", {WRONG_PARAMETERS}, 0},
        {"KESTRA:ADDGOLD(75)", {}, 75},
        {"KESTRA:ADDGOLD(-5)", {}, 0},
        {"", {}, 0},
    };
    for (const auto& c : aCases) {
        World()->m_lTextLines.clear();
        // Each case starts from no gold; otherwise the 500 of the first would show up in the cases
        // that expect 0.
        GameObject()->m_nPartyGold = 0;
        Type(c.szLine);
        EXPECT_EQ(Lines(), c.aLines) << c.szLine;
        EXPECT_EQ(GameObject()->m_nPartyGold, c.nGold) << c.szLine;
    }
}

TEST_F(ConsoleParserTest, TheConsoleWordIsASetting) {
    // Type() makes a new parser for each line, and the line right after the write already answers
    // to the new word, with no restart.
    CGameSettings(m_pApp->GetIniFileName()).WriteText(SETTING_CONSOLE_WORD, CLUAConsoleParser::ConsoleWordSetting("wren"));
    Type("WREN:ADDGOLD(3)");
    EXPECT_EQ(GameObject()->m_nPartyGold, 3u);
    // The setting replaces the built-in word and does not add a second one, so this line is
    // refused and the gold stays at 3.
    Type("KESTRA:ADDGOLD(3)");
    EXPECT_EQ(Lines(), Lines_t{"Nice try cheater!"});
    EXPECT_EQ(GameObject()->m_nPartyGold, 3u);

    // A value that is no scrambled word leaves the built-in one in force.
    CGameSettings(m_pApp->GetIniFileName()).WriteText(SETTING_CONSOLE_WORD, "XYZ");
    // 3 + 4 = 7 shows that this line ran, where the same word was refused a moment ago.
    Type("KESTRA:ADDGOLD(4)");
    EXPECT_EQ(GameObject()->m_nPartyGold, 7u);
}

TEST_F(ConsoleParserTest, CommandsTakeTheirDefaultsWhenArgumentsAreLeftOut) {
    Type("KESTRA:ENABLECHEATKEYS()");
    EXPECT_EQ(World()->m_bCheatKeys, 1);
    // Switching the keys off here also makes the next check mean something, since they have to
    // come on again from 0.
    Type("KESTRA:ENABLECHEATKEYS(0)");
    EXPECT_EQ(World()->m_bCheatKeys, 0);
    Type("KESTRA:ENABLECHEATKEYS(\"X\", 4, 5)");
    EXPECT_EQ(World()->m_bCheatKeys, 1) << "any other pattern switches them on";

    AddItems({"POTN08"});
    CGameSprite* p = Member();
    Type("KESTRA:CREATEITEM(\"potn08\")");
    // The third count is left out and falls back to its default. 70000 does not fit 16 bits and is
    // stored as 70000 - 65536 = 4464.
    Type("KESTRA:CREATEITEM(\"POTN08\", 3, 70000)");
    CItem* pFirst = p->m_equipment.m_items[18];
    CItem* pSecond = p->m_equipment.m_items[19];
    ASSERT_NE(pFirst, nullptr);
    ASSERT_NE(pSecond, nullptr);
    EXPECT_TRUE(pFirst->GetResRef().IsEqualText("POTN08")) << "quoted arguments arrive in upper case";
    EXPECT_EQ(pFirst->m_useCount1, 1);
    EXPECT_EQ(pFirst->m_useCount2, 0);
    EXPECT_EQ(pSecond->m_useCount1, 3);
    EXPECT_EQ(pSecond->m_useCount2, static_cast<WORD>(70000 & 0xFFFF));
    // CREATEITEM wants a quoted name first. The lines are not cleared during this test, so finding
    // just this one also shows that the commands before it wrote nothing.
    Type("KESTRA:CREATEITEM(1, 2)");
    EXPECT_EQ(Lines(), Lines_t{WRONG_PARAMETERS});
}

TEST_F(ConsoleParserTest, AVariableSetFromTheConsoleIsShownWithItsStoredName) {
    // The name is set with a blank and found below without it, so blanks do not count in a
    // variable's name; "global" in lower case reaches the same scope as GLOBAL.
    Type("KESTRA:SETGLOBAL(\"DOORS OPEN\", \"global\", 7)");
    Type("KESTRA:SHOWVARIABLE(\"DOORSOPEN\", \"GLOBAL\")");
    Type("KESTRA:SHOWVARIABLE(\"NONE\", \"GLOBAL\")");
    // AR0100 names an area's own variables, and no such area is loaded here, so the command asks
    // for the area instead of saying that the variable is missing.
    Type("KESTRA:SHOWVARIABLE(\"NONE\", \"AR0100\")");
    Type("KESTRA:SETGLOBAL(\"X\", \"AR0100\", 7)");
    Lines_t aLines = Lines();
    // Five commands leave three lines: the two SETGLOBALs write none, not even the last one, whose
    // area is not there. The size is asserted first because the checks below index into the list.
    ASSERT_EQ(aLines.size(), 3u);
    // Only the scope at the start and the value behind the name are pinned down; how the stored
    // name is spelled between them is left open.
    EXPECT_EQ(aLines[0].rfind("GLOBAL::", 0), 0u) << aLines[0];
    EXPECT_NE(aLines[0].find(" = 7"), std::string::npos) << aLines[0];
    EXPECT_EQ(aLines[1], "No variable called GLOBAL::NONE");
    EXPECT_EQ(aLines[2], "Need to be in area specified when checking local!");
}

}  // namespace
