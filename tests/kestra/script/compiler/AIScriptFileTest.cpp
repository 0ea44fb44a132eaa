#include <gtest/gtest.h>
#include <random>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "ScriptTestSupport.h"
#include "script/AIScriptFile.h"
#include "script/compiler/AIScriptText.h"

namespace {

// A compiler over the project's identifier lists.
class CompilerTest : public ::testing::Test {
protected:
    // The identifier lists are put in place before the compiler is constructed, the same order
    // that DeclarationListTest keeps. The caller owns the returned object; SetUp hands it to the
    // unique_ptr, so each test starts with a fresh compiler.
    static CAIScriptFile* MakeCompiler() {
        UseProjectIdLists();
        return new CAIScriptFile();
    }
    void SetUp() override { m_pCompiler.reset(MakeCompiler()); }

    // Copies the text into a std::string, so that comparisons go by content and a failed one
    // prints both texts.
    std::string Errors() const { return static_cast<LPCSTR>(m_pCompiler->GetErrors()); }
    // The one trigger that a line of trigger text compiles to.
    const CAITrigger* Trigger(const char* szLine) {
        // The result is ignored on purpose: a rejected line leaves the condition empty and gives
        // null here, and the tests then look at Errors(). The returned pointer belongs to the
        // compiler's condition, so finish with it before the next call, which compiles a new
        // condition.
        m_pCompiler->ParseConditionString(szLine);
        return m_pCompiler->m_pCondition->IsEmpty() ? nullptr : m_pCompiler->m_pCondition->GetHead();
    }

    std::unique_ptr<CAIScriptFile> m_pCompiler;
};

// ---- Statement machine ----

struct CMachineCase {
    // Printed when a check fails, to tell which row of the table it was.
    const char* szWhat;
    const char* szSource;
    // The whole expected error text, with a line feed after each message; empty means a clean
    // compile.
    const char* szErrors;
    // Blocks expected in the script afterwards. A block can be added although its lines had
    // errors, so this is not simply 0 for a failing source.
    int nBlocks;
};

class StatementMachineTest : public CompilerTest, public ::testing::WithParamInterface<CMachineCase> {};

TEST_P(StatementMachineTest, ReportsAndBuilds) {
    const CMachineCase& c = GetParam();
    BOOL bClean = m_pCompiler->ParseScriptString(c.szSource);
    EXPECT_EQ(Errors(), c.szErrors) << c.szWhat;
    // The return value and the error text must agree: true exactly when nothing was reported.
    EXPECT_EQ(bClean, *c.szErrors == '\0') << c.szWhat;
    EXPECT_EQ(m_pCompiler->m_pScript->m_blocks.GetCount(), c.nBlocks) << c.szWhat;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StatementMachineTest,
    ::testing::Values(
        CMachineCase{"a lower-case if is no keyword", "if\n", "Statement out side of IF END. Line Number:1\n", 0},
        CMachineCase{"comments and blank lines",
                     "// heading\n\nIF // open\n  Always() // yes\nTHEN\n"
                     "  RESPONSE #80\n    CarryOn()\nEND\n",
                     "", 1},
        CMachineCase{"a block left open adds nothing", "IF\nAlways()\nTHEN\nRESPONSE #1\nCarryOn()\n", "", 0},
        CMachineCase{"THEN out of place breaks the machine", "THEN\nIF\nAlways()\nEND\n\nRESPONSE\n",
                     "Misplaced THEN. Line Number:1\n"
                     "Can not nest IF statements. Check for missing END. Line Number:2\n"
                     "Unknown Mode Line Number:3\n"
                     "Misplaced END. Line Number:4\n"
                     "Misplaced RESPONSE. Line Number:6\n",
                     0},
        CMachineCase{"nested IF", "IF\nIF\nTHEN\nRESPONSE#1\nEND\n",
                     "Can not nest IF statements. Check for missing END. Line Number:2\n", 1},
        CMachineCase{"RESPONSE and END out of place", "RESPONSE#1\nEND\nIF\nRESPONSE\nEND\n",
                     "Misplaced RESPONSE. Line Number:1\nMisplaced END. Line Number:2\n"
                     "Misplaced RESPONSE. Line Number:4\nMisplaced END. Line Number:5\n",
                     0},
        CMachineCase{"an action before any RESPONSE", "IF\nTHEN\nCarryOn()\nEND\n",
                     "Action outside of a RESPONSE. Line Number:3\n", 1},
        CMachineCase{"every error of a line is reported", "IF\nNoSuch()\nAlways\nTHEN\nRESPONSE#1\nNoSuch()\nEND\n",
                     "Trigger:NoSuch Not found.  Check for proper brackets. Line Number:2\n"
                     "Invalid trigger: Nothing after opening bracket '(' Line Number:3\n"
                     "Action:NoSuch Not found.  Check for proper brackets. Line Number:6\n",
                     1}));

TEST_F(CompilerTest, AWholeBlockWithTwoResponses) {
    ASSERT_TRUE(
        m_pCompiler->ParseScriptString("IF\n  Always()\n  !Never()\nTHEN\n  RESPONSE #60\n"
                                       "    HoldPosition(3)\n    CarryOn()\n  RESPONSE #40\n"
                                       "    Interrupt()\nEND\n"))
        << Errors();
    // The script stays the compiler's property; the pointers below only look into it.
    CAIScript* pScript = m_pCompiler->m_pScript;
    ASSERT_EQ(pScript->m_blocks.GetCount(), 1);
    const CAIConditionResponse* pBlock = pScript->m_blocks.GetHead();
    // The negated trigger counts like a plain one, so the two lines under IF give two entries.
    EXPECT_EQ(pBlock->m_condition.GetCount(), 2);
    EXPECT_EQ(pBlock->m_responseSet.GetCount(), 2);
    // The set keeps the sum of its responses' weights: 60 + 40 = 100.
    EXPECT_EQ(pBlock->m_responseSet.m_nTotalWeight, 100);
    // Responses and actions keep their source order, so the head is the first RESPONSE, with
    // weight 60 and two actions, and the tail is the one that holds Interrupt, id 133.
    EXPECT_EQ(pBlock->m_responseSet.GetHead()->m_nWeight, 60);
    EXPECT_EQ(pBlock->m_responseSet.GetHead()->m_actions.GetCount(), 2);
    EXPECT_EQ(pBlock->m_responseSet.GetTail()->m_actions.GetHead()->m_nId, 133);
}

struct CWeightCase {
    // The RESPONSE line as written, including whatever follows the keyword.
    const char* szLine;
    // Weights are held in 16 bits, so larger numbers wrap around.
    SHORT nWeight;
    const char* szWarning;
};

class ResponseWeightTest : public CompilerTest, public ::testing::WithParamInterface<CWeightCase> {};

TEST_P(ResponseWeightTest, ReadsADecimalWeight) {
    // The tested line is the third of the source, hence "Line Number:3" in the warning. The block
    // has no triggers and no actions, which is still enough for END to add it.
    std::string sSource = std::string("IF\nTHEN\n") + GetParam().szLine + "\nEND\n";
    m_pCompiler->ParseScriptString(sSource.c_str());
    EXPECT_EQ(Errors(), GetParam().szWarning);
    // The first block and its first response are read without a check, so a row here must be a
    // line that opens a response, even when it also draws a warning.
    EXPECT_EQ(m_pCompiler->m_pScript->m_blocks.GetHead()->m_responseSet.GetHead()->m_nWeight, GetParam().nWeight);
}

// Without a number the weight is 0, and a minus sign is accepted. 70000 does not fit 16 bits and
// becomes 70000 - 65536 = 4464 without a warning, while letters after the digits are dropped with
// one.
INSTANTIATE_TEST_SUITE_P(Cases, ResponseWeightTest,
                         ::testing::Values(CWeightCase{"RESPONSE", 0, ""}, CWeightCase{"RESPONSE #-5", -5, ""},
                                           CWeightCase{"RESPONSE #70000", 4464, ""},
                                           CWeightCase{"RESPONSE#12abc", 12,
                                                       "Warning: Text after a number ignored:12abc Line Number:3\n"}));

// Action text needs no IF or THEN around it. A RESPONSE line inside it starts a new response in
// place of the one being filled, so HoldPosition(1) is lost and the single action left has
// parameter 2.
TEST_F(CompilerTest, ActionTextKeepsOnlyTheLastResponse) {
    ASSERT_TRUE(m_pCompiler->ParseResponseString("HoldPosition(1)\nRESPONSE #7\nHoldPosition(2)\n")) << Errors();
    ASSERT_NE(m_pCompiler->m_pResponse, nullptr);
    EXPECT_EQ(m_pCompiler->m_pResponse->m_nWeight, 7);
    ASSERT_EQ(m_pCompiler->m_pResponse->m_actions.GetCount(), 1);
    EXPECT_EQ(m_pCompiler->m_pResponse->m_actions.GetHead()->m_nParam1, 2);

    // With no RESPONSE line the weight is 100. The last line also counts although no line feed
    // ends it.
    ASSERT_TRUE(m_pCompiler->ParseResponseString("HoldPosition(1)\nCarryOn()")) << Errors();
    EXPECT_EQ(m_pCompiler->m_pResponse->m_nWeight, 100);
    EXPECT_EQ(m_pCompiler->m_pResponse->m_actions.GetCount(), 2);
}

TEST_F(CompilerTest, EndInActionTextClosesTheMachine) {
    EXPECT_FALSE(m_pCompiler->ParseResponseString("CarryOn()\nEND\nCarryOn()\n"));
    EXPECT_EQ(Errors(), "Statement out side of IF END. Line Number:3\n");
    EXPECT_TRUE(m_pCompiler->m_pScript->m_blocks.IsEmpty());
}

// Covers carriage returns before the line feeds and a last line with neither. The condition keeps
// the order of the lines, and AnyOf compiles to the id that CAITrigger names OR_MARKER.
TEST_F(CompilerTest, TriggerTextJoinsEveryLineIntoOneCondition) {
    ASSERT_TRUE(m_pCompiler->ParseConditionString("Always()\r\n!HourIs(3)\r\nAnyOf(2)")) << Errors();
    ASSERT_EQ(m_pCompiler->m_pCondition->GetCount(), 3);
    EXPECT_EQ(m_pCompiler->m_pCondition->GetTail()->m_nId, CAITrigger::OR_MARKER);
}

TEST_F(CompilerTest, FilesCompileEveryLineAndCountFromOne) {
    // The random number in the name keeps test runs that share a temporary folder from writing to
    // the same file.
    std::string sPath = ::testing::TempDir() + "qv-source-" + std::to_string(std::random_device{}()) + ".src";
    {
        // Binary mode writes the line feeds unchanged on each platform. The inner scope closes the
        // stream, so its content is on the disc before the compiler opens the file.
        std::ofstream cOut(sPath, std::ios::binary);
        cOut << "IF\nAlways()\nTHEN\nRESPONSE #5\nCarryOn()\nEND\nstray";
    }
    EXPECT_FALSE(m_pCompiler->ParseScriptFile(sPath.c_str()));
    EXPECT_EQ(Errors(), "Statement out side of IF END. Line Number:7\n");
    EXPECT_EQ(m_pCompiler->m_pScript->m_blocks.GetCount(), 1);
    EXPECT_EQ(m_pCompiler->m_nLineNumber, 7);
    {
        std::ofstream cOut(sPath, std::ios::binary);
        cOut << "IF\nAlways()\nTHEN\nRESPONSE #5\nCarryOn()\nEND\n";
    }
    // The same path is written anew for each step, and a clean result here also shows that the
    // earlier error was not carried over.
    EXPECT_TRUE(m_pCompiler->ParseScriptFile(sPath.c_str()));
    EXPECT_EQ(m_pCompiler->m_nLineNumber, 7) << "a final line feed adds an empty line";
    {
        std::ofstream cOut(sPath, std::ios::binary);
        cOut << "Always()\nHourIs(2)\n";
    }
    EXPECT_TRUE(m_pCompiler->ParseConditionFile(sPath.c_str()));
    EXPECT_EQ(m_pCompiler->m_pCondition->GetCount(), 2);
    {
        std::ofstream cOut(sPath, std::ios::binary);
        cOut << "RESPONSE #3\nCarryOn()\nRESPONSE #4\nCarryOn()\n";
    }
    EXPECT_TRUE(m_pCompiler->ParseResponseSetFile(sPath.c_str()));
    // Two RESPONSE lines still give a set of one. It follows the rule for action text: the later
    // response replaces the earlier, so the weight read next is 4.
    EXPECT_EQ(m_pCompiler->m_pResponseSet->GetCount(), 1);
    EXPECT_EQ(m_pCompiler->m_pResponse->m_nWeight, 4);
    EXPECT_TRUE(m_pCompiler->ParseResponseFile(sPath.c_str()));
    EXPECT_EQ(m_pCompiler->m_pResponse->m_nWeight, 4);
    std::remove(sPath.c_str());

    // A file that cannot be opened makes the call return false and leaves a message. The test
    // looks for a part of that message and not for the whole text.
    EXPECT_FALSE(m_pCompiler->ParseScriptFile("/nonexistent-folder-for-qv/none.src"));
    EXPECT_NE(Errors().find("Can't open file"), std::string::npos);
}

// A source larger than any script is refused before it is read into memory.
// The file is sparse: it takes no room on the disc.
TEST_F(CompilerTest, SourcesPastTheCapAreRefusedUnread) {
    std::string sPath = ::testing::TempDir() + "qv-huge-" + std::to_string(std::random_device{}()) + ".src";
    {
        std::ofstream cOut(sPath, std::ios::binary);
        // The file begins with a valid block, so compiling it would leave 1 block and a line count
        // above 0, and the checks below would notice. The closing slashes turn the padding that
        // follows into a comment.
        cOut << "IF\nAlways()\nTHEN\nRESPONSE #5\nCarryOn()\nEND\n//";
    }
    // One byte over the limit is the smallest size that must be refused.
    std::filesystem::resize_file(sPath, CAIScriptFile::MAX_SOURCE_SIZE + 1);
    EXPECT_FALSE(m_pCompiler->ParseScriptFile(sPath.c_str()));
    EXPECT_NE(Errors().find("Source file too large"), std::string::npos) << Errors();
    EXPECT_EQ(m_pCompiler->m_pScript->m_blocks.GetCount(), 0);
    EXPECT_EQ(m_pCompiler->m_nLineNumber, 0) << "no line was compiled";
    std::remove(sPath.c_str());
}

// Text that a statement leaves unread is reported as a warning with its
// line, so the compile is not clean; the Parts' own messages stay as they are.
TEST_F(CompilerTest, IgnoredTextIsWarnedAbout) {
    // Blanks are taken out of a line before it is parsed, so the quoted leftovers have none.
    // "HourIs(5) HourIs(6)" warns twice: the statement ends at its own closing bracket, but the
    // argument is cut at the last bracket of the line and becomes "5)HourIs(6", which reads as 5.
    // In "[1.2]x" the point's last character is dropped whatever it is, so Y is read from "2]".
    struct {
        const char* szStatement;  // a trigger, or an action after a tab
        const char* szWarning;
    } aCases[] = {
        {"Always() garbage ))) \"x", "Warning: Text after the statement ignored:garbage)))\"x Line Number:2\n"},
        {"HourIs(5) HourIs(6)",
         "Warning: Text after the statement ignored:HourIs(6) Line Number:2\n"
         "Warning: Text after a number ignored:5)HourIs(6 Line Number:2\n"},
        {"Sees([[[[COMPANION]]]])",
         "Warning: Text after an object type list ignored:]]] Line Number:2\n"
         "Warning: Neither a number nor a value name, read as 0:[[[COMPANION Line Number:2\n"
         "Warning: A region is two to four numbers in brackets:[[[COMPANION]]]] Line Number:2\n"},
        {"HourIs(99999999999)", "Warning: Number out of range, read as 2147483647:99999999999 Line Number:2\n"},
        {"Present(\"Guard\"x)", "Warning: Text after a string ignored:x Line Number:2\n"},
        {"PartyItemCount(\"Gem\"x,2)", "Warning: Text after a string ignored:x Line Number:2\n"},
        {"PartyCarries(\"Gem\"x)", "Warning: Text after a string ignored:x Line Number:2\n"},
        {"TimerAt(\"A\",\"B\"x)", "Warning: Text after a string ignored:x Line Number:2\n"},
        {"\tCarryOn() CarryOn()", "Warning: Text after the statement ignored:CarryOn() Line Number:5\n"},
        {"\tPlaySound(\"abc\")junk", "Warning: Text after the statement ignored:junk Line Number:5\n"},
        {"\tCommand(Hero,CarryOn()x)", "Warning: Text after the statement ignored:x Line Number:5\n"},
        {"\tWalkTo([1.2]x)",
         "Warning: Text after a number ignored:2] Line Number:5\n"
         "Warning: A point is written [X.Y]:[1.2]x Line Number:5\n"},
    };
    for (const auto& c : aCases) {
        std::string sStatement = c.szStatement;
        std::string sSource = sStatement[0] == '\t'
                                  ? "IF\nAlways()\nTHEN\nRESPONSE #1\n" + sStatement.substr(1) + "\nEND\n"
                                  : "IF\n" + sStatement + "\nTHEN\nRESPONSE #1\nCarryOn()\nEND\n";
        // A warning alone makes the call return false, the same as an error.
        EXPECT_FALSE(m_pCompiler->ParseScriptString(sSource.c_str())) << c.szStatement;
        EXPECT_EQ(Errors(), c.szWarning) << c.szStatement;
    }
    // Quoted brackets and nested actions end where their statement does.
    EXPECT_TRUE(m_pCompiler->ParseScriptString(
        "IF\nPartyCarries(\"a)b(\")\nTHEN\nRESPONSE #1\nCommand(Hero,Command(Myself,CarryOn()))\nEND\n"))
        << Errors();
}

// ---- Trigger statements ----

TEST_F(CompilerTest, NegationSetsTheFlag) {
    // The exclamation mark is taken off before the name is looked up and is kept as bit 1 of the
    // flags.
    EXPECT_EQ(Trigger("!Sees(Myself)")->m_dwFlags, 1u);
    EXPECT_EQ(Trigger("Sees(Myself)")->m_dwFlags, 0u);
}

TEST_F(CompilerTest, RejectedTriggersAppendNothing) {
    // Each row expects nothing but its own messages, which works without Clear because
    // ParseConditionString starts the error text afresh. The messages are compared letter for
    // letter. "(x)" and "!" give the same one, since both leave no name to look up. HourIs takes
    // one argument and finds it empty.
    struct {
        const char* szLine;
        const char* szErrors;
    } aCases[] = {
        {"Always", "Invalid trigger: Nothing after opening bracket '(' Line Number:1\n"},
        {"Nope", "Trigger:Nope Not found.  Check for proper brackets. Line Number:1\n"},
        {"(x)", "Invlaid trigger: No Opening bracket '(' Line Number:1\n"},
        {"!", "Invlaid trigger: No Opening bracket '(' Line Number:1\n"},
        {"HourIs()", "Missing First Parameter Line Number:1\n"},
        // The only argument is cut at a comma that is not there and keeps
        // the statement's closing bracket.
        {"ChanceIs(3)",
         "Warning: Too few parameters:ChanceIs(3) Line Number:1\n"
         "Warning: Text after a number ignored:3) Line Number:1\n"
         "Missing First Parameter Line Number:1\n"},
        // The first argument is cut at a comma that is not there, so it
        // keeps the closing bracket and names no object function.
        {"AllegianceIs(Myself)",
         "Warning: Too few parameters:AllegianceIs(Myself) Line Number:1\n"
         "Special Case:Myself) Not found.  Check for proper brackets. Line Number:1\n"
         "Missing Second Parameter Line Number:1\n"},
    };
    for (const auto& c : aCases) {
        // A null here means the condition stayed empty: a rejected trigger is not added in a
        // half-filled state.
        EXPECT_EQ(Trigger(c.szLine), nullptr) << c.szLine;
        EXPECT_EQ(Errors(), c.szErrors) << c.szLine;
    }
}

// Surplus arguments are counted and reported but not stored, so the trigger keeps its id and a
// first parameter of 0.
TEST_F(CompilerTest, ExtraArgumentsWarnButCompile) {
    const CAITrigger* p = Trigger("Always(1,2)");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->m_nId, 0x4023);
    EXPECT_EQ(p->m_nParam1, 0);
    EXPECT_EQ(Errors(), "Warning: Too many parameters:Always(1,2) Line Number:1\n");
}

TEST_F(CompilerTest, TriggerArgumentsFillTheirFields) {
    const CAITrigger* p = Trigger("VariableEquals(\"a\",\"b\",1)");
    ASSERT_NE(p, nullptr);
    // A pair of strings shares one field, the second in front: "a","b" becomes "ba". Some
    // statements put a colon between them, and then the result is "b:a", as in the next case.
    EXPECT_STREQ(p->m_sParam1, "ba");
    EXPECT_EQ(p->m_nParam1, 1);

    p = Trigger("VariableBits(\"a\",\"b\",1,BIT_OR)");
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p->m_sParam1, "b:a");
    EXPECT_EQ(p->m_nParam1, 1);
    // A name such as BIT_OR is looked up in the value list that the declaration gives for that
    // parameter. The letter case does not matter, as the lower-case names further down show.
    EXPECT_EQ(p->m_nParam2, 2);

    p = Trigger("VariablesCombine(\"a\",\"b\",\"c\",\"d\",bit_xor)");
    ASSERT_NE(p, nullptr);
    // Four strings are joined in pairs, the first two into one field and the last two into the
    // other, each with its second string leading.
    EXPECT_STREQ(p->m_sParam1, "b:a");
    EXPECT_STREQ(p->m_sParam2, "d:c");
    EXPECT_EQ(p->m_nParam1, 3);

    p = Trigger("StandsNear(Hero,10,20,3)");
    ASSERT_NE(p, nullptr);
    // Object arguments go to m_object and take no integer field, so the numbers after Hero fill
    // the parameters from the first one on.
    EXPECT_EQ(p->m_object.m_identifiers[0], 27);
    EXPECT_EQ(p->m_nParam1, 10);
    EXPECT_EQ(p->m_nParam2, 20);
    EXPECT_EQ(p->m_nParam3, 3);

    p = Trigger("StatEquals(Myself,12,first_class_level)");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->m_nParam1, 12);
    EXPECT_EQ(p->m_nParam2, 34);

    p = Trigger("HoldsItem(\"Key\",\"Guard\")");
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p->m_sParam1, "Key");
    // A quoted object is kept as a name in m_object, apart from the item string in the first
    // parameter.
    EXPECT_STREQ(p->m_object.m_sName, "Guard");

    p = Trigger("TimerAt(\"t\",\"LOCALS\")");
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p->m_sParam1, "t");
    // Two strings with no number after them are not joined; each keeps its own field.
    EXPECT_STREQ(p->m_sParam2, "LOCALS");

    p = Trigger("PartyItemCount(\"Gem\",4)");
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p->m_sParam1, "Gem");
    EXPECT_EQ(p->m_nParam1, 4);

    p = Trigger("DifficultyIs(harsh,LESS_THAN)");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->m_nParam1, 3);
    EXPECT_EQ(p->m_nParam2, 2);
    EXPECT_EQ(Errors(), "");
}

TEST_F(CompilerTest, StringArgumentQuirks) {
    // Blanks go with the line filter; an unquoted string loses its first
    // character; as the only argument it keeps the closing bracket.
    const CAITrigger* p = Trigger("PartyCarries(\"Red Gem\")");
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p->m_sParam1, "RedGem");
    p = Trigger("PartyCarries(Gem)");
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p->m_sParam1, "em)");
    // Quotes do not shield a comma. The text is cut into "a and b",2, so the string is just a. The
    // second argument takes the rest of the list, which is no number and reads as 0, and the count
    // comes to three where two are declared.
    p = Trigger("PartyItemCount(\"a,b\",2)");
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p->m_sParam1, "a");
    EXPECT_EQ(Errors(),
              "Warning: Too many parameters:PartyItemCount(\"a,b\",2) Line Number:1\n"
              "Warning: Neither a number nor a value name, read as 0:b\",2 Line Number:1\n");
    // A missing first name is reported, yet the trigger is still appended with the second name
    // alone.
    p = Trigger("VariableEquals(,\"b\",1)");
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p->m_sParam1, "b");
    EXPECT_EQ(Errors(), "Must specify first name Line Number:1\n");
}

// ---- Odd declarations, in lists of the test's own ----

class DeclarationListTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The letter before the colon gives the kind of a parameter. These two triggers are odd on
        // purpose: one takes a point, and the other uses a lower-case letter, which matches no
        // kind.
        m_cFolder.Write("TRIGGER", "0x4100 AtPoint(P:Where*)\n0x4101 Lower(o:Who*)\n");
        m_cFolder.Write("ACTION",
                        "5 Odd(S:a*,S:b*,P:c*)\n6 Carry(O:Actor*,A:Action*)\n7 Wait(I:T*)\n"
                        "8 Show(S:a*,S:b*,S:c*,S:d*,I:e*)\n9 Mark(S:Name*,S:Scope*,I:Value*)\n");
        m_cFolder.Write("OBJECT", "0 None\n1 Myself\n8 Fn\n");
        // Built after the three lists are written, so that it works from them and not from the
        // project's lists.
        m_pCompiler.reset(new CAIScriptFile());
    }
    std::string Errors() const { return static_cast<LPCSTR>(m_pCompiler->GetErrors()); }

    // Declared before the compiler, so it is destroyed after it and the lists outlive their user.
    CIdListFolder m_cFolder;
    std::unique_ptr<CAIScriptFile> m_pCompiler;
};

// The name is found, so the trigger is added with its id and its negation flag. Its arguments are
// not read: the object stays at 0 although the second line names Myself. Each such line gets its
// own message.
TEST_F(DeclarationListTest, ATriggerOfAnUnreadKindIsAppendedEmpty) {
    m_pCompiler->ParseConditionString("!AtPoint([1.2])\nLower(Myself)");
    ASSERT_EQ(m_pCompiler->m_pCondition->GetCount(), 2);
    const CAITrigger* p = m_pCompiler->m_pCondition->GetHead();
    EXPECT_EQ(p->m_nId, 0x4100);
    EXPECT_EQ(p->m_dwFlags, 1u);
    EXPECT_EQ(p->m_object.m_identifiers[0], 0);
    EXPECT_EQ(Errors(),
              "Parser Error: Unknown statement Line Number:1\n"
              "Parser Error: Unknown statement Line Number:2\n");
}

TEST_F(DeclarationListTest, UnhandledAndNestedActions) {
    // Two strings and a point are a known form, but no action fills its fields from it. The id
    // stays and the strings remain empty. The line number is 0 because ParseAction is called
    // directly and no lines are counted.
    CAIAction c = m_pCompiler->ParseAction("Odd(\"a\",\"b\",[1.2])");
    EXPECT_EQ(c.m_nId, 5);
    EXPECT_TRUE(c.m_sParam1.IsEmpty());
    EXPECT_EQ(Errors(), "Unknown Action:Odd Line Number:0\n");

    m_pCompiler->Clear();
    // An action argument replaces the action around it: the result is Wait, id 7 with parameter 5.
    // Only the actor of the outermost Carry is kept, so Fn from the inner one is dropped.
    c = m_pCompiler->ParseAction("Carry(\"Guard\",Carry(Fn,Wait(5)))");
    EXPECT_EQ(c.m_nId, 7);
    EXPECT_EQ(c.m_nParam1, 5);
    EXPECT_STREQ(c.m_actor.m_sName, "Guard") << "the outermost actor stays";
    EXPECT_EQ(Errors(), "");

    // An unknown inner action gives id 0, but the outer actor has been set already and stays.
    c = m_pCompiler->ParseAction("Carry(\"Guard\",Nope(1))");
    EXPECT_EQ(c.m_nId, 0);
    EXPECT_STREQ(c.m_actor.m_sName, "Guard");

    m_pCompiler->Clear();
    // Without the second argument nothing is nested, so the outer id 6 is kept and not even the
    // actor is filled in.
    c = m_pCompiler->ParseAction("Carry(\"Guard\")");
    EXPECT_EQ(c.m_nId, 6);
    EXPECT_TRUE(c.m_actor.m_sName.IsEmpty());
    EXPECT_EQ(Errors(), "Too few Parameters Line Number:0\n");
}

TEST_F(DeclarationListTest, DeepNestingIsCutOff) {
    std::string sLine = "Wait(1)";
    // Wraps the line from the inside out, 100 levels around Wait(1).
    for (int i = 0; i < 100; ++i) {
        sLine = "Carry(Myself," + sLine + ")";
    }
    CAIAction c = m_pCompiler->ParseAction(sLine.c_str());
    // Past the depth limit the result is the empty action, id 0, and not the Wait at the bottom.
    EXPECT_EQ(c.m_nId, 0);
    EXPECT_NE(Errors().find("Too many nested actions."), std::string::npos);
}

TEST_F(DeclarationListTest, JoinedStringsAndTheirMessages) {
    CAIAction c = m_pCompiler->ParseAction("Mark(\"AB\",\"CD\",1)");
    // Two strings and an integer are joined as in a trigger, second string first and without a
    // colon: "CD" + "AB".
    EXPECT_STREQ(c.m_sParam1, "CDAB");
    // With four strings a missing first one stops the filling, and the action keeps nothing but
    // its id.
    c = m_pCompiler->ParseAction("Show(,\"b\",\"c\",\"d\",1)");
    EXPECT_EQ(c.m_nId, 8);
    EXPECT_TRUE(c.m_sParam1.IsEmpty()) << "the id only";
    m_pCompiler->Clear();
    // A missing second or fourth string is reported but does not stop the filling. The joined
    // texts then begin with the colon, and the integer after them is still read.
    c = m_pCompiler->ParseAction("Show(\"a\",,\"c\",,1)");
    EXPECT_STREQ(c.m_sParam1, ":a");
    EXPECT_STREQ(c.m_sParam2, ":c");
    EXPECT_EQ(c.m_nParam1, 1);
    EXPECT_EQ(Errors(), "Must specify second string Line Number:0\nMust specify fourth string Line Number:0\n");
}

// ---- Action statements ----

TEST_F(CompilerTest, ActionLookupFailures) {
    // The name is looked up before the bracket is checked, so "Strike" has its id 3 even though
    // the statement is incomplete. An unknown name or none at all gives id 0.
    CAIAction c = m_pCompiler->ParseAction("Strike");
    EXPECT_EQ(c.m_nId, 3);
    EXPECT_EQ(Errors(), "Invalid action: Nothing after opening bracket '(' Line Number:0\n");
    // ParseAction adds to the error text, so it is emptied before each new failure.
    m_pCompiler->Clear();
    c = m_pCompiler->ParseAction("Nope");
    EXPECT_EQ(c.m_nId, 0);
    EXPECT_EQ(Errors(), "Action:Nope Not found.  Check for proper brackets. Line Number:0\n");
    m_pCompiler->Clear();
    c = m_pCompiler->ParseAction("(Myself)");
    EXPECT_EQ(c.m_nId, 0);
    EXPECT_EQ(Errors(), "Invalid action: No Opening bracket '(' Line Number:0\n");
    m_pCompiler->Clear();
    c = m_pCompiler->ParseAction("CarryOn(1,2)");
    EXPECT_EQ(c.m_nId, 36);
    EXPECT_EQ(Errors(), "Warning: Too many parameters:CarryOn(1,2) Line Number:0\n");
    m_pCompiler->Clear();
    // Gives two messages: the count of arguments draws the warning, then the filling gives up and
    // leaves the parameter at 0.
    c = m_pCompiler->ParseAction("PassTime(1)");
    EXPECT_EQ(c.m_nParam1, 0) << "the id only";
    EXPECT_EQ(Errors(), "Warning: Too few parameters:PassTime(1) Line Number:0\nToo few Parameters Line Number:0\n");
}

TEST_F(CompilerTest, ActionArgumentsFillTheirFields) {
    CAIAction c = m_pCompiler->ParseAction("HandOver(Myself,3,\"Guard\")");
    // With an object, a number and an object, the first goes to the target and the last to the
    // third object. The actor is left alone; Carry in the other fixture shows that it is set by an
    // action that carries another.
    EXPECT_EQ(c.m_target.m_identifiers[0], 1);
    EXPECT_EQ(c.m_nParam1, 3);
    EXPECT_STREQ(c.m_third.m_sName, "Guard");
    EXPECT_EQ(c.m_actor.m_identifiers[0], 0);

    c = m_pCompiler->ParseAction("StepToFacing([10.20],north_west)");
    EXPECT_EQ(c.m_ptParam.x, 10);
    EXPECT_EQ(c.m_ptParam.y, 20);
    // The direction may be written in lower case and is stored as its number in the list, 6 for
    // north_west; the point has its own field and does not use up an integer one.
    EXPECT_EQ(c.m_nParam1, 6);

    c = m_pCompiler->ParseAction("SpawnFacing(\"Wolf\",[1.2],EAST)");
    EXPECT_STREQ(c.m_sParam1, "Wolf");
    EXPECT_EQ(c.m_nParam1, 12);

    c = m_pCompiler->ParseAction("CreateItemFor(\"Ring\",Hero,1,2,3)");
    EXPECT_EQ(c.m_target.m_identifiers[0], 27);
    EXPECT_EQ(c.m_nParam1, 1);
    EXPECT_EQ(c.m_nParam3, 3);

    c = m_pCompiler->ParseAction("TravelTo(\"Town\",\"Gate\",[3.4],SOUTH)");
    EXPECT_STREQ(c.m_sParam2, "Gate");
    EXPECT_EQ(c.m_ptParam.y, 4);

    // The middle argument is declared as a number, so the quoted text is read as 0 and draws the
    // first of the warnings checked at the end of this test.
    c = m_pCompiler->ParseAction("SetTimerRange(1,\"x\",30)");
    EXPECT_EQ(c.m_nParam3, 30);

    c = m_pCompiler->ParseAction("Tint(Myself,1,2,3)");
    EXPECT_EQ(c.m_nParam3, 3);

    c = m_pCompiler->ParseAction("CombineVariablesLater(\"a\",\"b\",\"c\",\"d\",BIT_AND,9)");
    // The same pairing as in the trigger with four strings; the operation's number and the last
    // integer follow in the first and second parameters.
    EXPECT_STREQ(c.m_sParam1, "b:a");
    EXPECT_STREQ(c.m_sParam2, "d:c");
    EXPECT_EQ(c.m_nParam1, 1);
    EXPECT_EQ(c.m_nParam2, 9);

    c = m_pCompiler->ParseAction("ApplyBits(\"AB\",\"CD\",5,BIT_CLEAR)");
    EXPECT_STREQ(c.m_sParam1, "CD:AB");
    EXPECT_EQ(c.m_nParam2, 6);

    c = m_pCompiler->ParseAction("FireSpellAt(\"Bolt\",ClosestFoe,[7.8])");
    EXPECT_EQ(c.m_ptParam.x, 7);

    c = m_pCompiler->ParseAction("CreateItemUses(\"Wand\",1,2)");
    EXPECT_EQ(c.m_nParam3, 0) << "a missing plain integer reads as 0";

    // The blank before "extra" survives, since a direct call skips the line filter, and it shows
    // up in the warning.
    c = m_pCompiler->ParseAction("PlaySound(\"Bell\" extra)");
    EXPECT_STREQ(c.m_sParam1, "Bell");
    // Nothing was cleared since the start of the test, so this is the full list for the calls
    // above, in their order, and it also proves that the other calls were silent.
    EXPECT_EQ(Errors(),
              "Warning: Neither a number nor a value name, read as 0:\"x\" Line Number:0\n"
              "Warning: Too few parameters:CreateItemUses(\"Wand\",1,2) Line Number:0\n"
              "Warning: Text after a string ignored: extra Line Number:0\n");
}

// ---- Object references ----

TEST_F(CompilerTest, ObjectReferences) {
    CAIObjectType c = m_pCompiler->ParseObject("Myself");
    EXPECT_EQ(c.m_identifiers[0], 1);
    // An empty reference means Myself, id 1.
    EXPECT_EQ(m_pCompiler->ParseObject("").m_identifiers[0], 1);

    c = m_pCompiler->ParseObject("\"Gate Keeper\"");
    // The blank in the name is kept here because no line filter ran. A name alone leaves the type
    // fields at 0 and the instance at -1.
    EXPECT_STREQ(c.m_sName, "Gate Keeper");
    EXPECT_EQ(c.m_nEA, 0);
    EXPECT_EQ(c.m_nInstance, -1);

    c = m_pCompiler->ParseObject("[HOSTILE]");
    EXPECT_EQ(c.m_nEA, 255);
    EXPECT_EQ(c.m_nClass, 0);
    // List fields are separated by dots and stored in eight bits: 256 becomes 0 without a warning.
    // The class is the fourth field, and it may be given by name. Fields left out stay 0, as in
    // the one-field list before.
    c = m_pCompiler->ParseObject("[256.2.0.any_spell]");
    EXPECT_EQ(c.m_nEA, 0) << "values keep their low eight bits";
    EXPECT_EQ(c.m_nGeneral, 2);
    EXPECT_EQ(c.m_nClass, 203);

    // Functions are stored from the inside out: Hero in slot 0 and the function around it in slot
    // 1. A quoted name or a type list takes no slot, so in the next two cases the function itself
    // comes first. Empty brackets stand for Myself, which does take one.
    c = m_pCompiler->ParseObject("LastAssailant(Hero)");
    EXPECT_EQ(c.m_identifiers[0], 27);
    EXPECT_EQ(c.m_identifiers[1], 10);
    c = m_pCompiler->ParseObject("LastAssailant(\"Guard\")");
    EXPECT_EQ(c.m_identifiers[0], 10);
    EXPECT_STREQ(c.m_sName, "Guard");
    c = m_pCompiler->ParseObject("LastAssailant([HOSTILE])");
    EXPECT_EQ(c.m_identifiers[0], 10);
    EXPECT_EQ(c.m_nEA, 255);
    c = m_pCompiler->ParseObject("LastAssailant()");
    EXPECT_EQ(c.m_identifiers[0], 1);
    EXPECT_EQ(c.m_identifiers[1], 10);
    c = m_pCompiler->ParseObject("LastAssailant(Nobody)");
    EXPECT_EQ(c.m_identifiers[0], 10) << "an identifier of id 0 leaves its slot free";
    EXPECT_EQ(Errors(), "");
}

// Region values stay as the source gives them, heights included.
TEST_F(CompilerTest, ObjectRegions) {
    struct {
        const char* szObject;
        LONG nKind;
        LONG aValues[4];  // circle: x, y, radius; rectangle: left, top, right, bottom
        const char* szWarning;
    } aCases[] = {
        {"[HOSTILE][100.30]", CAIObjectType::REGION_CIRCLE, {100, 30, 0, 0}, ""},
        {"[0][100.30.12]", CAIObjectType::REGION_CIRCLE, {100, 30, 12, 0}, ""},
        {"[0][1.3.5.6]", CAIObjectType::REGION_RECTANGLE, {1, 3, 5, 6}, ""},
        {"[0][7]",
         CAIObjectType::REGION_NONE,
         {0, 0, 0, 0},
         "Warning: A region is two to four numbers in brackets:[7] Line Number:0\n"},
        {"[0][x.y]",
         CAIObjectType::REGION_NONE,
         {0, 0, 0, 0},
         "Warning: A region is two to four numbers in brackets:[x.y] Line Number:0\n"},
        {"[0][1.2.3.4.5]",
         CAIObjectType::REGION_RECTANGLE,
         {1, 2, 3, 4},
         "Warning: A region is two to four numbers in brackets:[1.2.3.4.5] Line Number:0\n"},
        {"[0][1.99999999999]",
         CAIObjectType::REGION_CIRCLE,
         {1, 2147483647, 0, 0},
         "Warning: A region is two to four numbers in brackets:[1.99999999999] Line Number:0\n"},
        // What compiled text would read back as another region, or none.
        {"[0][10.0.5.20]",
         CAIObjectType::REGION_RECTANGLE,
         {10, 0, 5, 20},
         "Warning: Compiled script text cannot keep this region:[10.0.5.20] Line Number:0\n"},
        {"[0][1.2.3.-4]",
         CAIObjectType::REGION_RECTANGLE,
         {1, 2, 3, -4},
         "Warning: Compiled script text cannot keep this region:[1.2.3.-4] Line Number:0\n"},
        {"[0][-5.3]",
         CAIObjectType::REGION_CIRCLE,
         {-5, 3, 0, 0},
         "Warning: Compiled script text cannot keep this region:[-5.3] Line Number:0\n"},
        {"[0]x[1.2]",
         CAIObjectType::REGION_CIRCLE,
         {1, 2, 0, 0},
         "Warning: Text after an object type list ignored:x Line Number:0\n"},
    };
    for (const auto& c : aCases) {
        // ParseObject adds to the error text, so each row starts by emptying it.
        m_pCompiler->Clear();
        CAIObjectType o = m_pCompiler->ParseObject(c.szObject);
        EXPECT_EQ(o.m_nRegionKind, c.nKind) << c.szObject;
        // Just the fields of the kind at hand are compared. Where no region is expected, its kind
        // and the warning are the whole check.
        if (c.nKind == CAIObjectType::REGION_CIRCLE) {
            EXPECT_EQ(o.m_ptCenter.x, c.aValues[0]) << c.szObject;
            EXPECT_EQ(o.m_ptCenter.y, c.aValues[1]) << c.szObject;
            EXPECT_EQ(o.m_nRadius, c.aValues[2]) << c.szObject;
        } else if (c.nKind == CAIObjectType::REGION_RECTANGLE) {
            EXPECT_EQ(o.m_rcRegion.left, c.aValues[0]) << c.szObject;
            EXPECT_EQ(o.m_rcRegion.top, c.aValues[1]) << c.szObject;
            EXPECT_EQ(o.m_rcRegion.right, c.aValues[2]) << c.szObject;
            EXPECT_EQ(o.m_rcRegion.bottom, c.aValues[3]) << c.szObject;
        }
        EXPECT_EQ(Errors(), c.szWarning) << c.szObject;
    }

    // Compiled text keeps heights in its own units: the game reads the
    // source's values back.
    ASSERT_TRUE(m_pCompiler->ParseConditionString("Present([HOSTILE][100.40.50])")) << Errors();
    // Y = 40 is written as 30, while X and the radius stay the same, and the fourth value -1 marks
    // a circle. Reading the text must give 40 again.
    CString sText;
    m_pCompiler->m_pCondition->WriteToString(sText);
    EXPECT_NE(std::string(sText).find("[100.30.50.-1]"), std::string::npos) << sText;
    CAICondition cRead;
    // The span leaves out three characters at each end of the written condition, so Read gets what
    // lies between them.
    ASSERT_TRUE(cRead.Read(CAITextSpan(static_cast<LPCSTR>(sText) + 3, sText.GetLength() - 6)));
    EXPECT_EQ(cRead.GetHead()->m_object.m_ptCenter.y, 40);
}

TEST_F(CompilerTest, TooManyFunctions) {
    // There are five slots. The list takes none, so five of the six functions fit and the sixth is
    // reported; the list inside is still read, as its first field shows.
    CAIObjectType c = m_pCompiler->ParseObject("Hero(Hero(Hero(Hero(Hero(Hero([HOSTILE]))))))");
    EXPECT_EQ(c.m_identifiers[4], 27);
    EXPECT_EQ(c.m_nEA, 255);
    EXPECT_EQ(Errors(), "Too many nested functions. Line Number:0\n");
    m_pCompiler->Clear();
    // Myself uses one of the five slots, so here the fifth function is already one too many.
    c = m_pCompiler->ParseObject("Hero(Hero(Hero(Hero(Hero(Myself)))))");
    EXPECT_EQ(c.m_identifiers[0], 1);
    EXPECT_EQ(Errors(), "Too many nested functions. Line Number:0\n");
    m_pCompiler->Clear();
    c = m_pCompiler->ParseObject("Unknown(Myself)");
    // An unknown function does not void the reference: its argument keeps slot 0 and its own slot
    // gets 255.
    EXPECT_EQ(c.m_identifiers[1], 255);
    EXPECT_EQ(Errors(), "Special Case:Unknown Not found.  Check for proper brackets. Line Number:0\n");
    m_pCompiler->Clear();
    m_pCompiler->ParseObject("[1.2.3.4.5.6.7.8]");
    EXPECT_EQ(Errors(), "Too many fields in an object type list. Line Number:0\n");

    // Deep nesting from data ends, without recursion, in time linear in it.
    m_pCompiler->Clear();
    std::string sDeep;
    for (int i = 0; i < 1000; ++i) {
        sDeep += "Hero(";
    }
    // However deep the text goes, the innermost identifier lands in slot 0, and the last slot
    // holds one of the functions nearest to it.
    c = m_pCompiler->ParseObject((sDeep + "Myself" + std::string(1000, ')')).c_str());
    EXPECT_EQ(c.m_identifiers[0], 1);
    EXPECT_EQ(c.m_identifiers[4], 27);
}

// ---- Declarations and values ----

struct CKindCase {
    // A bare declaration. The letter before each colon decides the kind; the names after it do not
    // matter.
    const char* szDeclaration;
    // The kind that selects how a statement's arguments are read, or -1 for a form that is not
    // known.
    SHORT nKind;
    // The argument count that comes with the kind. It can be lower than the number declared.
    LONG nCount;
};

class SignatureKindTest : public ::testing::TestWithParam<CKindCase> {};

TEST_P(SignatureKindTest, Classifies) {
    // Starts at a value that no row expects, so a call that fails to set the count is noticed,
    // even where the right count is 0.
    LONG nCount = 99;
    EXPECT_EQ(CAIScriptFile::GetSignatureKind(GetParam().szDeclaration, nCount), GetParam().nKind)
        << GetParam().szDeclaration;
    EXPECT_EQ(nCount, GetParam().nCount) << GetParam().szDeclaration;
}

// Order and letter case count: "X(p:a)" and "X(I:a,S:b)" are unknown and give -1 with a count of
// 0. Different forms can share a kind, such as 30, whose third parameter may be a string or an
// integer. Kind 8 declares three parameters but counts 2, and kind 10, which nests an action, has
// -1 for its count.
INSTANTIATE_TEST_SUITE_P(
    Cases, SignatureKindTest,
    ::testing::Values(CKindCase{"X(P:a)", 1, 1}, CKindCase{"X(P:a,I:b*L)", 2, 2}, CKindCase{"X(P:a,I:b,S:c)", 2, 2},
                      CKindCase{"X(O:a,I:b,O:c)", 3, 3}, CKindCase{"X(O:a)", 4, 1}, CKindCase{"X()", 5, 0},
                      CKindCase{"X", 5, 0}, CKindCase{"X(I:a)", 6, 1}, CKindCase{"X(O:a,P:b)", 7, 2},
                      CKindCase{"X(O:a,O:b,I:c)", 8, 2}, CKindCase{"X(O:a,I:b)", 9, 2}, CKindCase{"X(O:a,A:b)", 10, -1},
                      CKindCase{"X(S:a)", 11, 1}, CKindCase{"X(S:a,I:b)", 12, 2}, CKindCase{"X(S:a,S:b,I:c)", 13, 3},
                      CKindCase{"X(I:a,I:b)", 14, 2}, CKindCase{"X(S:a,O:b)", 15, 2}, CKindCase{"X(S:a,P:b)", 16, 2},
                      CKindCase{"X(S:a,P:b,I:c)", 17, 3}, CKindCase{"X(S:a,S:b)", 18, 2},
                      CKindCase{"X(O:a,I:b,I:c)", 19, 3}, CKindCase{"X(S:a,I:b,I:c)", 20, 3},
                      CKindCase{"X(S:a,I:b,I:c,I:d)", 21, 4}, CKindCase{"X(S:a,O:b,I:c)", 22, 3},
                      CKindCase{"X(S:a,O:b,I:c,I:d)", 23, 4}, CKindCase{"X(S:a,O:b,I:c,I:d,I:e)", 24, 5},
                      CKindCase{"X(S:a,S:b,P:c,I:d)", 25, 4}, CKindCase{"X(S:a,S:b,P:c)", 26, 3},
                      CKindCase{"X(S:a,O:b,P:c)", 27, 3}, CKindCase{"X(I:a,S:b,I:c)", 28, 3},
                      CKindCase{"X(O:a,I:b,I:c,I:d)", 29, 4}, CKindCase{"X(S:a,S:b,S:c,S:d,I:e)", 30, 5},
                      CKindCase{"X(S:a,S:b,I:c,S:d,I:e)", 30, 5}, CKindCase{"X(S:a,S:b,S:c,S:d)", 31, 4},
                      CKindCase{"X(S:a,S:b,I:c,S:d)", 31, 4}, CKindCase{"X(S:a,S:b,S:c)", 32, 3},
                      CKindCase{"X(S:a,S:b,I:c,I:d)", 33, 4}, CKindCase{"X(S:a,S:b,S:c,S:d,I:e,I:f)", 34, 6},
                      CKindCase{"X(S:a,S:b,I:c,S:d,I:e,I:f)", 34, 6}, CKindCase{"X(p:a)", -1, 0},
                      CKindCase{"X(S:a,S:b,I:c,P:d)", -1, 0}, CKindCase{"X(I:a,S:b)", -1, 0},
                      CKindCase{"X(P:a,O:b)", -1, 0}, CKindCase{"X(:a)", -1, 0}, CKindCase{"X(A:a)", -1, 0},
                      CKindCase{"X(S:a,S:b,S:c,S:d,I:e,S:f)", -1, 0}, CKindCase{"X(S:a,I:b,S:c)", -1, 0}));

TEST(AIScriptFileDeclarations, Parameters) {
    const char* szDeclaration = "Name( S:Label*LIST , I:Value ,O:Who*)";
    // Parameters are numbered from 1 and come back without the blanks around them; a number past
    // the last gives an empty string.
    EXPECT_STREQ(CAIScriptFile::GetParameter(szDeclaration, 1), "S:Label*LIST");
    EXPECT_STREQ(CAIScriptFile::GetParameter(szDeclaration, 2), "I:Value");
    EXPECT_STREQ(CAIScriptFile::GetParameter(szDeclaration, 3), "O:Who*");
    EXPECT_STREQ(CAIScriptFile::GetParameter(szDeclaration, 4), "");
    EXPECT_STREQ(CAIScriptFile::GetParameterKind("S:Label*LIST"), "S");
    // The list name is what follows the star. A parameter without a star has none, so its value
    // can be written just as a number.
    EXPECT_STREQ(CAIScriptFile::GetParameterListName("S:Label*LIST"), "LIST");
    EXPECT_STREQ(CAIScriptFile::GetParameterListName("I:Value"), "");
    // If the character is missing, the text before it is the whole string and the text after it is
    // empty. The empty list name of "I:Value" above fits this rule.
    EXPECT_STREQ(CAIScriptFile::TextBefore("abc", 'x'), "abc");
    EXPECT_STREQ(CAIScriptFile::TextAfter("abc", 'x'), "");
}

// Values read as the Parts say; text that a number leaves unread, a name
// that is no value and a number past 32 bits are warned about.
TEST_F(CompilerTest, NumbersAndPoints) {
    // A text is first a number and otherwise a name in the given list, in either letter case. An
    // empty text is 0 without a warning, which is why a missing integer in an action adds no
    // message of its own. A list that does not exist finds no name and also gives 0. Values past
    // 32 bits stop at the nearest limit.
    struct {
        const char* szText;
        const char* szList;
        LONG nValue;
        const char* szWarning;
    } aNumbers[] = {
        {"-12", "EA", -12, ""},
        {"hostile", "EA", 255, ""},
        {"", "EA", 0, ""},
        {"12abc", "EA", 12, "Warning: Text after a number ignored:12abc Line Number:0\n"},
        {"nothing", "EA", 0, "Warning: Neither a number nor a value name, read as 0:nothing Line Number:0\n"},
        {"HOSTILE", "NOLIST", 0, "Warning: Neither a number nor a value name, read as 0:HOSTILE Line Number:0\n"},
        {"hostile", "ea_and_more_than_eight", 0,
         "Warning: Neither a number nor a value name, read as 0:hostile Line Number:0\n"},
        {"99999999999", "", 2147483647, "Warning: Number out of range, read as 2147483647:99999999999 Line Number:0\n"},
        {"-99999999999", "", -2147483647 - 1,
         "Warning: Number out of range, read as -2147483648:-99999999999 Line Number:0\n"},
    };
    for (const auto& c : aNumbers) {
        m_pCompiler->Clear();
        EXPECT_EQ(m_pCompiler->ParseNumber(c.szText, c.szList), c.nValue) << c.szText;
        EXPECT_EQ(Errors(), c.szWarning) << c.szText;
    }

    m_pCompiler->Clear();
    POINT pt = m_pCompiler->ParsePoint("[10.20]");
    EXPECT_EQ(pt.x, 10);
    EXPECT_EQ(pt.y, 20);
    // Coordinates are kept in 16 bits, so 70000 becomes 4464, and no range warning comes because
    // the number still fits 32 bits.
    pt = m_pCompiler->ParsePoint("[70000.5]");
    EXPECT_EQ(pt.x, 4464);
    EXPECT_EQ(Errors(), "");
    // There must be text on both sides of the dot. Otherwise the point is refused with a single
    // message.
    const char* aBad[] = {"[.5]", "[5.]", "[5]", "[", ""};
    for (const char* szBad : aBad) {
        m_pCompiler->Clear();
        pt = m_pCompiler->ParsePoint(szBad);
        EXPECT_EQ(pt.x, 0) << szBad;
        EXPECT_EQ(Errors(), "Illegal Point.  Proper format: [X.Y] Line Number:0\n") << szBad;
    }
    // Read as the Parts say, with what was left unread reported.
    struct {
        const char* szText;
        LONG nX, nY;
        const char* szWarning;
    } aLoose[] = {
        {"[1.2.3]", 1, 2, "Warning: Text after a number ignored:2.3 Line Number:0\n"},
        {"[1.23", 1, 2, "Warning: A point is written [X.Y]:[1.23 Line Number:0\n"},
        {"x1.2]", 1, 2, "Warning: A point is written [X.Y]:x1.2] Line Number:0\n"},
    };
    for (const auto& c : aLoose) {
        m_pCompiler->Clear();
        pt = m_pCompiler->ParsePoint(c.szText);
        EXPECT_EQ(pt.x, c.nX) << c.szText;
        EXPECT_EQ(pt.y, c.nY) << c.szText;
        EXPECT_EQ(Errors(), c.szWarning) << c.szText;
    }
}

}  // namespace
