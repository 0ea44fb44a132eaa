#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "ScriptTestSupport.h"
#include "script/AIScriptFile.h"

namespace {

// Each test gets a new file object in SetUp, so text and errors from one test do not reach the
// next.
class DecompilerTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseProjectIdLists();
        m_pFile.reset(new CAIScriptFile());
    }
    std::string Text() const { return static_cast<LPCSTR>(m_pFile->m_sDecompiled); }
    std::string Errors() const { return static_cast<LPCSTR>(m_pFile->GetErrors()); }
    // Empties the text first, so each call returns one object's text alone. Errors are not
    // emptied, so a single check of Errors() at the end of a test covers all its calls.
    std::string Object(const CAIObjectType& c) {
        m_pFile->m_sDecompiled.Empty();
        m_pFile->DecompileObject(c);
        return Text();
    }
    // The source compiled (sFirst, the compiled script's text), that text
    // read back as the game reads a script and decompiled (sDecompiled).
    void CompileAndDecompile(const std::string& sSource, const std::string& sWhat, std::string& sFirst,
                             std::string& sDecompiled);

    std::unique_ptr<CAIScriptFile> m_pFile;
};

// Slots are filled from the innermost function outwards: {27, 10} is written LastAssailant(Hero),
// where 27 is Hero and 10 is the function around it. Slots that are not given keep 0, which means
// no function. The list must not be longer than m_identifiers.
CAIObjectType WithFunctions(std::initializer_list<BYTE> aSlots) {
    CAIObjectType c;
    int i = 0;
    for (BYTE n : aSlots) {
        c.m_identifiers[i++] = n;
    }
    return c;
}

TEST_F(DecompilerTest, BlocksAndResponses) {
    CAIScript cEmpty;
    m_pFile->DecompileScript(cEmpty);
    EXPECT_EQ(Text(), "");

    // One block with no triggers and no responses still gets its frame of keywords, while a script
    // without blocks gives no text at all.
    cEmpty.AddConditionResponse(CAICondition(), CAIResponseSet());
    m_pFile->DecompileScript(cEmpty);
    EXPECT_EQ(Text(), "IF\nTHEN\nEND\n\n");

    m_pFile->m_sDecompiled.Empty();
    CAIResponse cResponse;
    m_pFile->DecompileResponse(cResponse);
    EXPECT_EQ(Text(), "\tRESPONSE #-1\n") << "an unset weight";
}

TEST_F(DecompilerTest, TriggerLines) {
    CAITrigger cNever(0x4030, 0);
    // Flag 1 negates the trigger and is written as the exclamation mark.
    cNever.m_dwFlags = 1;
    m_pFile->DecompileTrigger(cNever);
    CAITrigger cVariable(0x400F, 4);
    // The compiled form keeps scope and name in one string, with the scope in the first six
    // characters. The source form splits them and puts the name first: \"DoorOpen\",\"GLOBAL\".
    cVariable.m_sParam1 = "GLOBALDoorOpen";
    m_pFile->DecompileTrigger(cVariable);
    // Identifier 1 is Myself, and the number 255 is written by its allegiance name, HOSTILE.
    CAITrigger cAllegiance(0x400B, WithFunctions({1}), 255);
    m_pFile->DecompileTrigger(cAllegiance);
    CAITrigger cCarries(0x4042, 0);
    cCarries.m_sParam1 = "Gem";
    m_pFile->DecompileTrigger(cCarries);
    EXPECT_EQ(Text(),
              "\t!Never()\n"
              "\tVariableEquals(\"DoorOpen\",\"GLOBAL\",4)\n"
              "\tAllegianceIs(Myself,HOSTILE)\n"
              "\tPartyCarries(\"Gem\")\n");
    EXPECT_EQ(Errors(), "");
}

// What source text cannot say is written as far as it goes and reported with
// the line of the text it is on, so that the tool can tell text was lost.
TEST_F(DecompilerTest, WhatSourceCannotSayIsReportedWithItsLine) {
    CAIScript cScript;
    CAICondition cCondition;
    cCondition.AddTrigger(CAITrigger(0x4023, 0));
    // 0x3FFF is 16383 in decimal, the form in which the warning names it. Neither this number nor
    // -5 has a declaration, so each is written as bare parentheses on a line of its own.
    cCondition.AddTrigger(CAITrigger(0x3FFF, 0));
    cCondition.AddTrigger(CAITrigger(-5, 0));
    CAIResponse cResponse;
    cResponse.m_nWeight = 10;
    cResponse.AddAction(CAIAction(3, WithFunctions({99}), 0, 0, 0));
    cResponse.AddAction(CAIAction(9999, CAIObjectType(), 0, 0, 0));
    CAIResponseSet cResponses;
    cResponses.AddResponse(cResponse);
    cScript.AddConditionResponse(cCondition, cResponses);
    m_pFile->DecompileScript(cScript);
    EXPECT_EQ(Text(), "IF\n\tAlways()\n\t()\n\t()\nTHEN\n\tRESPONSE #10\n\t\tStrike()\n\t\t()\nEND\n\n");
    // Lines count from 1 at IF: Always() is on 2, the two unknown triggers on 3 and 4, THEN on 5,
    // RESPONSE on 6, Strike() on 7 and the unknown action on 8. A part that cannot be written must
    // therefore still take up its line, or the later numbers would be wrong.
    EXPECT_EQ(Errors(),
              "Warning: Trigger without a declaration:16383 Line Number:3\n"
              "Warning: Trigger without a declaration:-5 Line Number:4\n"
              "Warning: Object function without a name:99 Line Number:7\n"
              "Warning: Action without a declaration:9999 Line Number:8\n");
}

TEST_F(DecompilerTest, ActionLines) {
    // The declaration decides how many of the numbers are written. PassTime takes two, so the
    // third, 0, does not appear, while CreateItemUses below writes all three after its string.
    CAIAction cPass(70, CAIObjectType(), 2, 30, 0);
    m_pFile->DecompileAction(cPass);
    CAIAction cUses(82, CAIObjectType(), 1, 2, 3);
    cUses.m_sParam1 = "Wand";
    m_pFile->DecompileAction(cUses);
    // A point is written with a dot between its coordinates, and the value 8 is written by its
    // name, NORTH.
    CAIAction cStep(91, POINT{5, -6}, 8, 0);
    m_pFile->DecompileAction(cStep);
    CAIAction cCommand(96, CAIObjectType(), 0, 0, 0);
    m_pFile->DecompileAction(cCommand);
    EXPECT_EQ(Text(),
              "\t\tPassTime(2,30)\n"
              "\t\tCreateItemUses(\"Wand\",1,2,3)\n"
              "\t\tStepToFacing([5.-6],NORTH)\n"
              "\t\tCommand()\n");
    EXPECT_EQ(Errors(), "") << "an action of an unwritten kind is no error";
}

TEST_F(DecompilerTest, ObjectForms) {
    EXPECT_EQ(Object(WithFunctions({27, 10})), "LastAssailant(Hero)");
    CAIObjectType cNamed = WithFunctions({10});
    cNamed.m_sName = "Guard";
    // A name takes the place of the type list, so this allegiance does not show up in the text.
    cNamed.m_nEA = 255;
    EXPECT_EQ(Object(cNamed), "LastAssailant(\"Guard\")");
    // One set field is enough to write all seven; the others get the names that stand for no
    // restriction, and a dot follows the last one too.
    EXPECT_EQ(Object(CAIObjectType(255)),
              "[HOSTILE.ANY_KIND.ANY_RACE.ANY_CLASS.NO_SPECIFIC.ANY_GENDER.ANY_ALIGNMENT.]");
    CAIObjectType cTyped = WithFunctions({12});
    cTyped.m_nEA = 200;
    cTyped.m_nClass = 3;
    EXPECT_EQ(Object(cTyped),
              "ClosestFoe([HOSTILE_LIMIT.ANY_KIND.ANY_RACE.SHRINE.NO_SPECIFIC.ANY_GENDER.ANY_ALIGNMENT.])");
    EXPECT_EQ(Errors(), "");
}

// A function around a bracket list that holds only an allegiance every object
// fits still writes the list: left out, the allegiance would be lost.
TEST_F(DecompilerTest, AFunctionKeepsItsTypeListAndRegion) {
    CAIObjectType cFriendly = WithFunctions({18});
    cFriendly.m_nEA = 4;
    EXPECT_EQ(Object(cFriendly),
              "LastSighted([FRIENDLY_SIDE.ANY_KIND.ANY_RACE.ANY_CLASS.NO_SPECIFIC.ANY_GENDER.ANY_ALIGNMENT.])");
    // The region alone also brings out the type list, with ANYBODY for the allegiance 0, because
    // the region is written after the list.
    CAIObjectType cRegion = WithFunctions({18});
    cRegion.SetRectangle(RECT{1, 2, 3, 4});
    EXPECT_EQ(Object(cRegion),
              "LastSighted([ANYBODY.ANY_KIND.ANY_RACE.ANY_CLASS.NO_SPECIFIC.ANY_GENDER.ANY_ALIGNMENT.][1.2.3.4])");
    CAIObjectType cCircle(255);
    // A circle is written as its centre and then its radius, three numbers where a rectangle has
    // four.
    cCircle.SetCircle(POINT{5, 40});
    cCircle.SetRadius(7);
    EXPECT_EQ(Object(cCircle), "[HOSTILE.ANY_KIND.ANY_RACE.ANY_CLASS.NO_SPECIFIC.ANY_GENDER.ANY_ALIGNMENT.][5.40.7]");
}

TEST_F(DecompilerTest, ALoneIdentifierIsWrittenBare) {
    // Written with brackets, the nearest-enemy selector would compile back
    // as the nearest enemy of Myself: another specifier.
    EXPECT_EQ(Object(WithFunctions({12})), "ClosestFoe");
    EXPECT_EQ(Object(WithFunctions({29})), "FoeRankTwo");
    ASSERT_TRUE(m_pFile->ParseConditionString("Present(ClosestFoe)")) << Errors();
    const CAIObjectType& c = m_pFile->m_pCondition->GetHead()->m_object;
    // Slot 0 holds the selector itself and slot 1 is empty. Had the text been read as a function
    // of Myself, Myself would be in slot 0 and the selector in slot 1.
    EXPECT_EQ(c.m_identifiers[0], 12);
    EXPECT_EQ(c.m_identifiers[1], 0);
}

TEST_F(DecompilerTest, AnObjectWithoutFunctionsIsNeverWrittenAsNothing) {
    // Nothing between the brackets would compile back as Myself.
    EXPECT_EQ(Object(CAIObjectType()), "[ANYBODY.ANY_KIND.ANY_RACE.ANY_CLASS.NO_SPECIFIC.ANY_GENDER.ANY_ALIGNMENT.]");
    EXPECT_EQ(Object(CAIObjectType(30)),
              "[FRIENDLY_LIMIT.ANY_KIND.ANY_RACE.ANY_CLASS.NO_SPECIFIC.ANY_GENDER.ANY_ALIGNMENT.]");
}

// The four results run together in one string: HOSTILE, 77, 255 and -4. A number stays decimal
// when the list lacks it, when no list is named, and when the list does not exist.
TEST_F(DecompilerTest, ValuesWithoutNamesAreDecimal) {
    m_pFile->DecompileValue(255, "EA");
    m_pFile->DecompileValue(77, "EA");
    m_pFile->DecompileValue(255, "");
    m_pFile->DecompileValue(-4, "NOSUCH");
    EXPECT_EQ(Text(), "HOSTILE77255-4");
}

// ---- Round trips ----

struct CRoundTripCase {
    const char* szWhat;
    const char* szStatement;  // a trigger when it does not start with a tab
};

class RoundTripTest : public DecompilerTest, public ::testing::WithParamInterface<CRoundTripCase> {};

std::string CompiledText(const CAIScript& cScript) {
    CString s;
    cScript.WriteToString(s);
    return static_cast<LPCSTR>(s);
}

// The results go out through references because the fatal ASSERT macros need a function that
// returns void. A failed ASSERT leaves only this function, so callers wrap the call in
// ASSERT_NO_FATAL_FAILURE to stop as well.
void DecompilerTest::CompileAndDecompile(const std::string& sSource, const std::string& sWhat, std::string& sFirst,
                                         std::string& sDecompiled) {
    ASSERT_TRUE(m_pFile->ParseScriptString(sSource.c_str())) << sWhat << ": " << Errors();
    sFirst = CompiledText(*m_pFile->m_pScript);
    CAIScript cRead;
    ASSERT_TRUE(cRead.ReadFromBuffer(sFirst.c_str(), static_cast<DWORD>(sFirst.size())));
    m_pFile->m_sDecompiled.Empty();
    m_pFile->DecompileScript(cRead);
    sDecompiled = Text();
}

// Source compiles, is written as compiled text, read back, decompiled, and
// compiled again: the compiled text is the same, and so is the source that
// the second script decompiles to.
TEST_P(RoundTripTest, CompilesToTheSameText) {
    const CRoundTripCase& c = GetParam();
    std::string sStatement = c.szStatement;
    // The leading tab is the only mark of an action. An action goes into the response under an
    // Always() condition; a trigger goes first in the condition, with Always() after it and
    // CarryOn() as the response.
    bool bAction = sStatement[0] == '\t';
    std::string sSource = bAction ? "IF\n\tAlways()\nTHEN\n\tRESPONSE #40\n\t" + sStatement + "\nEND\n"
                                  : "IF\n\t" + sStatement + "\n\tAlways()\nTHEN\n\tRESPONSE #40\n\t\tCarryOn()\nEND\n";
    std::string sFirst, sDecompiled;
    ASSERT_NO_FATAL_FAILURE(CompileAndDecompile(sSource, c.szWhat, sFirst, sDecompiled));
    EXPECT_EQ(Errors(), "") << c.szWhat;

    ASSERT_TRUE(m_pFile->ParseScriptString(sDecompiled.c_str())) << c.szWhat << ": " << Errors() << sDecompiled;
    // Compiled texts are compared because the source may be spelled differently: [HOSTILE] comes
    // back with all seven fields written out.
    EXPECT_EQ(CompiledText(*m_pFile->m_pScript), sFirst) << c.szWhat << "\n" << sDecompiled;

    m_pFile->m_sDecompiled.Empty();
    m_pFile->DecompileScript(*m_pFile->m_pScript);
    EXPECT_EQ(Text(), sDecompiled) << c.szWhat;
}

INSTANTIATE_TEST_SUITE_P(
    Triggers, RoundTripTest,
    ::testing::Values(CRoundTripCase{"object (4)", "Present(Myself)"},
                      CRoundTripCase{"named object", "Present(\"GateKeeper\")"},
                      CRoundTripCase{"type list", "Present([HOSTILE.HUMANOID.0.ANY_SPELL.0.FEMALE.ANY_WILD])"},
                      CRoundTripCase{"all-zero type list", "Present([0])"},
                      CRoundTripCase{"allegiance a wildcard passes", "Present([FRIENDLY_LIMIT])"},
                      CRoundTripCase{"function of an identifier", "StruckBy(LastAssailant(Hero))"},
                      CRoundTripCase{"function of Myself written empty", "StruckBy(LastAssailant())"},
                      CRoundTripCase{"lone nearest enemy", "Present(ClosestFoe)"},
                      CRoundTripCase{"lone n-th nearest", "Present(RankThree)"},
                      CRoundTripCase{"five functions", "Present(Hero(Hero(Hero(Hero(FoeRankTwo)))))"},
                      CRoundTripCase{"function of a type list", "Present(LastSighted([HOSTILE]))"},
                      CRoundTripCase{"none (5)", "!Never()"}, CRoundTripCase{"integer (6)", "HourIs(12)"},
                      CRoundTripCase{"marker", "AnyOf(1)"},
                      CRoundTripCase{"object and named value (9)", "AlignmentIs(LastAssailant,STRICT_BENIGN)"},
                      CRoundTripCase{"object and number (9)", "!HealthBelow(\"Guard\",-10)"},
                      CRoundTripCase{"scoped variable (13)", "VariableEquals(\"DoorOpen\",\"GLOBAL\",1)"},
                      CRoundTripCase{"allegiance a wildcard passes, under a function",
                                     "Present(LastSighted([FRIENDLY_SIDE]))"},
                      CRoundTripCase{"other such allegiances", "Sees(ClosestFoe([NOT_HOSTILE]))"},
                      CRoundTripCase{"circle", "Present([HOSTILE][100.30])"},
                      CRoundTripCase{"circle with a radius", "Present([0][100.31.12])"},
                      CRoundTripCase{"rectangle", "Present([0][1.3.5.6])"},
                      CRoundTripCase{"region under functions", "Present(Hero(LastSighted([0][1.2.3.4])))"},
                      CRoundTripCase{"string (11)", "PartyCarries(\"Gem\")"},
                      CRoundTripCase{"string and integer (12)", "PartyItemCount(\"Gem\",3)"},
                      CRoundTripCase{"two integers (14)", "ChanceIs(6,2)"},
                      CRoundTripCase{"two named integers (14)", "DifficultyIs(HARSH,LESS_THAN)"},
                      CRoundTripCase{"string and object (15)", "HoldsItem(\"Sword\",LastAssailant(Hero))"},
                      CRoundTripCase{"two strings (18)", "TimerAt(\"Bell\",\"GLOBAL\")"},
                      CRoundTripCase{"object and two integers (19)", "StatEquals(Myself,3,MAX_HEALTH)"},
                      CRoundTripCase{"object and three integers (29)", "StandsNear(\"Door\",10,-20,30)"},
                      CRoundTripCase{"four strings and an integer (30)",
                                     "VariablesCombine(\"A\",\"LOCALS\",\"B\",\"GLOBAL\",BIT_XOR)"},
                      CRoundTripCase{"two strings and two integers (33)", "VariableBits(\"A\",\"LOCALS\",5,BIT_OR)"}));

// Each statement here must begin with a tab, or the test would place it among the triggers. The
// nested Command cases check that an action given to another actor keeps that actor through the
// trip.
INSTANTIATE_TEST_SUITE_P(
    Actions, RoundTripTest,
    ::testing::Values(
        CRoundTripCase{"point (1)", "\tWalkTo([100.-200])"},
        CRoundTripCase{"point and value (2)", "\tStepToFacing([5.6],NORTH)"},
        CRoundTripCase{"object, integer, object (3)", "\tHandOver(Myself,3,PartySlotOne)"},
        CRoundTripCase{"object (4)", "\tStrike(ClosestFoe)"}, CRoundTripCase{"none (5)", "\tCarryOn()"},
        CRoundTripCase{"integer (6)", "\tHoldPosition(15)"},
        CRoundTripCase{"object and point (7)", "\tPlaceAt(\"Chest\",[10.20])"},
        CRoundTripCase{"two objects (8)", "\tEscort(Myself,Hero)"},
        CRoundTripCase{"object and value (9)", "\tChangeAllegiance(LastAssailant,HOSTILE)"},
        CRoundTripCase{"string (11)", "\tPlaySound(\"Bell\")"},
        CRoundTripCase{"string and integer (12)", "\tCreateItems(\"Coin\",5)"},
        CRoundTripCase{"scoped variable (13)", "\tSetVariable(\"DoorOpen\",\"MYAREA\",1)"},
        CRoundTripCase{"two integers (14)", "\tPassTime(2,30)"},
        CRoundTripCase{"string and two integers (20)", "\tPlaySongPart(\"Tune\",1,2)"},
        CRoundTripCase{"string and three integers (21)", "\tCreateItemUses(\"Wand\",1,2,-3)"},
        CRoundTripCase{"allegiance a wildcard passes, under a function", "\tStrike(LastSighted([NOT_HOSTILE]))"},
        CRoundTripCase{"another actor (10)", "\tCommand(Hero,Strike(ClosestFoe))"},
        CRoundTripCase{"the outermost actor stays (10)", "\tCommand([HOSTILE],Command(Myself,HoldPosition(3)))"},
        CRoundTripCase{"string and object (15)", "\tGiveItemTo(\"Coin\",Hero)"},
        CRoundTripCase{"string and point (16)", "\tSpawnAt(\"Ogre\",[1.-2])"},
        CRoundTripCase{"string, point and integer (17)", "\tSpawnFacing(\"Ogre\",[1.2],NORTH)"},
        CRoundTripCase{"two strings (18)", "\tCopyVariable(\"From\",\"To\")"},
        CRoundTripCase{"object and two integers (19)", "\tChangeStat(Myself,3,FIRST_CLASS_LEVEL)"},
        CRoundTripCase{"string, object, integer (22)", "\tGiveItemsTo(\"Coin\",Hero,3)"},
        CRoundTripCase{"string, object, two integers (23)", "\tCastSpellAt(\"Bolt\",ClosestFoe,1,2)"},
        CRoundTripCase{"string, object, three integers (24)", "\tCreateItemFor(\"Wand\",Hero,1,2,3)"},
        CRoundTripCase{"two strings, point, integer (25)", "\tTravelTo(\"Town\",\"Gate\",[3.4],SOUTH_EAST)"},
        CRoundTripCase{"string, object, point (27)", "\tFireSpellAt(\"Bolt\",ClosestFoe,[7.8])"},
        CRoundTripCase{"three integers (28)", "\tSetTimerRange(1,2,30)"},
        CRoundTripCase{"object and three integers (29)", "\tTint(Myself,1,2,3)"},
        CRoundTripCase{"four strings and an integer (30)", "\tCombineVariables(\"a\",\"b\",\"c\",\"d\",BIT_AND)"},
        CRoundTripCase{"two strings and two integers (33)", "\tApplyBits(\"AB\",\"CD\",5,BIT_CLEAR)"},
        CRoundTripCase{"four strings and two integers (34)",
                       "\tCombineVariablesLater(\"a\",\"b\",\"c\",\"d\",BIT_AND,9)"}));

// Every sample script of the data folder survives the same round trip.
TEST_F(DecompilerTest, TheSampleScriptsRoundTrip) {
    int nScripts = 0;
    for (const auto& entry : std::filesystem::directory_iterator(QV_SOURCE_DIR "/data/scripts")) {
        // Binary mode passes the bytes of the file to the parser without any translation of line
        // ends.
        std::ifstream cIn(entry.path(), std::ios::binary);
        // The extra parentheses around the first iterator keep the line from being read as the
        // declaration of a function.
        std::string sSource((std::istreambuf_iterator<char>(cIn)), std::istreambuf_iterator<char>());
        std::string sFirst, sDecompiled;
        ASSERT_NO_FATAL_FAILURE(CompileAndDecompile(sSource, entry.path().string(), sFirst, sDecompiled));
        ASSERT_TRUE(m_pFile->ParseScriptString(sDecompiled.c_str())) << entry.path() << ": " << Errors();
        EXPECT_EQ(CompiledText(*m_pFile->m_pScript), sFirst) << entry.path() << "\n" << sDecompiled;
        nScripts++;
    }
    // Without this check an empty folder would pass, since the loop would have nothing to compare.
    EXPECT_GT(nScripts, 0);
}

}  // namespace
