// Reading an area's spawn settings: the events and their order, critter
// entries and the keys that make them valid, the value forms (lists, hour
// masks, point lists, variables) and the variable that names nothing.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "KestraAppFixture.h"
#include "WinDebug.h"
#include "game/VntGame.h"
#include "objects/Spawn.h"
#include "script/Variable.h"
#include "script/VariableHash.h"
#include "res/types/TkMemINI.h"

namespace {

// Fixture that keeps one parsed document plus the list or single entry last built from it. Because
// the log goes to a file, a test can check both what was built and how many lines were logged
// while building it.
class SpawnTest : public KestraAppTest {
protected:
    void SetUp() override {
        KestraAppTest::SetUp();
        // From here on log lines land in the file that ReadLog reads back, so counts of log lines
        // cover the whole test and not just its latest step.
        PlatformSetLogFile(PathOf("test.log").c_str());
    }
    void TearDown() override {
        PlatformSetLogFile(nullptr);
        KestraAppTest::TearDown();
    }
    // A document of the text, and the list built from it.
    CSpawnList* List(const std::string& sText) {
        // The document is not cleared here or in Critter. The table loops clear it themselves at
        // the end of each case.
        m_cIni.ParseBytes(reinterpret_cast<const BYTE*>(sText.data()), static_cast<DWORD>(sText.size()));
        // The list of the previous call is deleted here, so a pointer returned earlier must not be
        // used after the next call.
        m_pList.reset(new CSpawnList(&m_cIni));
        return m_pList.get();
    }
    // One critter section read on its own.
    CSpawnCritter* Critter(const std::string& sKeys) {
        // The keys are put under a section header because an entry is built from a section, not
        // from bare keys. Callers pass key lines alone.
        const std::string sText = "[c]\n" + sKeys;
        m_cIni.ParseBytes(reinterpret_cast<const BYTE*>(sText.data()), static_cast<DWORD>(sText.size()));
        // This replaces the entry of the previous call, whose pointer ends with it. The entry may
        // be invalid: unlike a list, which drops such entries, it is handed back so that a test
        // can look at mbValid.
        m_pCritter.reset(new CSpawnCritter(m_cIni.GetSection("c")));
        return m_pCritter.get();
    }
    // Gives the section names in the order the list holds them. The enter and exit events are kept
    // outside the list, so their names do not show up here.
    static std::vector<std::string> Names(CSpawnList* p) {
        std::vector<std::string> a;
        // GetEvent moves the position on to the next event, which is what ends the loop. An empty
        // list has a null head and gives an empty vector.
        POSITION pos = p->GetHeadPosition();
        while (pos != nullptr) a.push_back(static_cast<LPCSTR>(p->GetEvent(pos)->mSectionName));
        return a;
    }
    std::string ReadLog() const { return ReadFile("test.log"); }

    // Declared before the list and the critter so that it is destroyed after them, since both are
    // built from it.
    CMemINI m_cIni;
    std::unique_ptr<CSpawnList> m_pList;
    std::unique_ptr<CSpawnCritter> m_pCritter;
};

// A small entry that is valid as it stands: whom to count, a creature file and one point. It opens
// its own section, so it has to come after any keys meant for the section before it.
const char CRITTER[] = "[w]\nspec=[2]\ncre_file=WOLF\nspawn_point=[1.2]\n";

TEST_F(SpawnTest, TheSampleSettingsGiveOnePeriodicEventAndAnEnterEvent) {
    // If the sample cannot be opened the text stays empty, no event is read, and the comparison of
    // names just below ends the test before the head position is used.
    std::ifstream cIn(std::string(QV_SOURCE_DIR) + "/data/areas/AR0100.INI");
    std::stringstream ss;
    ss << cIn.rdbuf();
    CSpawnList* p = List(ss.str());
    ASSERT_EQ(Names(p), std::vector<std::string>{"night_wolves"});
    POSITION pos = p->GetHeadPosition();
    CSpawnEvent* pEvent = p->GetEvent(pos);
    EXPECT_EQ(pEvent->mInterval, 900u);
    EXPECT_TRUE(pEvent->mbUseTimeOfDay);
    // Hours 0 to 5 and 18 to 23.
    EXPECT_EQ(pEvent->mTimeOfDay, 0xFC003Fu);
    ASSERT_EQ(pEvent->GetCount(), 1);
    POSITION posCritter = pEvent->GetHeadPosition();
    CSpawnCritter* pWolves = pEvent->GetCritter(posCritter);
    EXPECT_EQ(pWolves->mSpec.m_nEA, 255);
    EXPECT_EQ(pWolves->mSpecQty, 3);
    // Masking with the flag itself tests that flag alone, so other flags set on the entry do not
    // matter. The flag checks further down work the same way.
    EXPECT_EQ(pWolves->mFlags & CSpawnCritter::SPAWN_SPEC_AREA_RECT, CSpawnCritter::SPAWN_SPEC_AREA_RECT);
    EXPECT_EQ(pWolves->mCreateQty, 2);
    // The den's corner holds the points new wolves come from, taken in
    // turn through a variable that outlives the area.
    ASSERT_EQ(pWolves->mSpawnPoints.GetSize(), 5);
    for (int i = 0; i < 5; i++) {
        EXPECT_GE(pWolves->mSpawnPoints.GetPoint(i)->m_x, 500) << i;
        EXPECT_GE(pWolves->mSpawnPoints.GetPoint(i)->m_y, 340) << i;
        EXPECT_EQ(pWolves->mSpawnPoints.GetPoint(i)->m_facing, 12) << i;
    }
    EXPECT_EQ(pWolves->mPointSelect, CSpawnCritter::POINT_SELECT_INDEXED);
    EXPECT_EQ(pWolves->mFlags & CSpawnCritter::SPAWN_INC_POINT_INDEX, CSpawnCritter::SPAWN_INC_POINT_INDEX);
    // The scope and the name of an index variable are separate pointers that stay null without the
    // key, so the check has to stop the test before the pointer is followed.
    ASSERT_NE(pWolves->mpPointSelectScope, nullptr);
    EXPECT_STREQ(static_cast<LPCSTR>(*pWolves->mpPointSelectScope), "GLOBAL");
    // The enter event hangs on its own pointer and not in the list, which is why the list above
    // holds one name although the file defines two events.
    ASSERT_NE(p->mpEnterEvent, nullptr);
    EXPECT_EQ(p->mpExitEvent, nullptr);
    POSITION posKeeper = p->mpEnterEvent->GetHeadPosition();
    CSpawnCritter* pKeeper = p->mpEnterEvent->GetCritter(posKeeper);
    EXPECT_STREQ(static_cast<LPCSTR>(pKeeper->mSpec.m_sName), "Keeper");
    EXPECT_EQ(pKeeper->mPointSelect, CSpawnCritter::POINT_SELECT_SEQUENTIAL);
    EXPECT_EQ(pKeeper->mFlags & CSpawnCritter::SPAWN_DO_NOT_SPAWN, CSpawnCritter::SPAWN_DO_NOT_SPAWN);
    ASSERT_NE(pKeeper->mpScriptName, nullptr);
}

TEST_F(SpawnTest, EventsAreKeptInTheReverseOfTheirOrderWhenTheyHoldCritters) {
    struct Case {
        const char* szWhat;
        std::string sText;
        std::vector<std::string> aEvents;
        bool bEnter;
    };
    // Events a and b share the valid entry w. The event called empty names a section that does not
    // exist, so it has no valid critter. The entry goes last because it opens a section of its
    // own.
    const std::string sSections =
        std::string("[a]\ncritters=w\n[b]\ncritters=w\n[empty]\ncritters=nothing\n") + CRITTER;
    // In "a, b" the second name keeps its leading blank and finds no section, so a alone remains.
    // The enter key is trimmed, so " empty " does find its section. The dot in "empty.a" separates
    // names as a comma does. An event without critters is left out of the list but is still kept
    // as the enter event.
    const Case cases[] = {
        {"no spawn_main", "[a]\ncritters=w\n" + std::string(CRITTER), {}, false},
        {"an empty spawn_main", "[spawn_main]\n[x]\nk=v\n" + sSections, {}, false},
        {"two events run the later first", "[spawn_main]\nevents=a,b\n" + sSections, {"b", "a"}, false},
        {"a blank after the comma names no section", "[spawn_main]\nevents=a, b\n" + sSections, {"a"}, false},
        {"an event without valid critters is dropped but stays as enter",
         "[spawn_main]\nevents=empty.a\nenter= empty \n" + sSections,
         {"a"},
         true},
    };
    for (const Case& c : cases) {
        CSpawnList* p = List(c.sText);
        EXPECT_EQ(Names(p), c.aEvents) << c.szWhat;
        EXPECT_EQ(p->mpEnterEvent != nullptr, c.bEnter) << c.szWhat;
        if (c.bEnter) {
            EXPECT_TRUE(p->mpEnterEvent->IsEmpty()) << c.szWhat;
        }
        // Cleared only after the checks, so that the next case starts from a document without this
        // one's sections.
        m_cIni.Clear();
    }
}

TEST_F(SpawnTest, EventKeysReadIntervalsHoursAndControlVariables) {
    struct Case {
        const char* szWhat;
        std::string sKeys;
        DWORD nInterval;
        BOOL bTimeOfDay;
        DWORD nHours;
        const char* szControlName;
    };
    // Without the key the interval is the largest signed value; 0 becomes 15, and -1 read as
    // unsigned becomes 4294967295. In the hour text the rightmost character is hour 0: a final 1
    // gives 0x1 and a leading 1 of 24 characters gives bit 23. " OOO1O " has its 1 second from the
    // right once the blanks are gone, which gives 0x2.
    const Case cases[] = {
        {"no keys", "", 2147483647u, FALSE, 0, nullptr},
        {"an interval of 0", "interval=0\n", 15, FALSE, 0, nullptr},
        {"an interval of -1", "interval=-1\n", 4294967295u, FALSE, 0, nullptr},
        {"hour 0 alone", "spawn_time_of_day=000000000000000000000001\n", 60, TRUE, 0x1, nullptr},
        {"hour 23 alone", "spawn_time_of_day=100000000000000000000000\n", 60, TRUE, 1u << 23, nullptr},
        {"a capital O counts as 0", "spawn_time_of_day= OOO1O \n", 60, TRUE, 0x2, nullptr},
        {"a control variable", "control_var=GLOBAL::SEEN\n", 60, FALSE, 0, "SEEN"},
        {"a one-character name is none", "control_var=GLOBAL::S\n", 60, FALSE, 0, nullptr},
        {"no scope is none", "control_var=SEEN\n", 60, FALSE, 0, nullptr},
    };
    for (const Case& c : cases) {
        std::string sKeys = c.sKeys;
        // An expected 60 marks a case that is not about the interval, and the key is added for it
        // here. A case that sets its own interval must therefore expect some other number.
        if (c.nInterval == 60) sKeys += "interval=60\n";
        // The case's keys stand before the critter text so that they belong to section e. After it
        // they would be read as keys of w.
        CSpawnList* p = List("[spawn_main]\nevents=e\n[e]\ncritters=w\n" + sKeys + CRITTER);
        POSITION pos = p->GetHeadPosition();
        // An event without a valid critter is dropped from the list, so a null head here means
        // that the shared entry was not accepted.
        ASSERT_NE(pos, nullptr) << c.szWhat;
        CSpawnEvent* pEvent = p->GetEvent(pos);
        EXPECT_EQ(pEvent->mInterval, c.nInterval) << c.szWhat;
        EXPECT_EQ(pEvent->mbUseTimeOfDay, c.bTimeOfDay) << c.szWhat;
        EXPECT_EQ(pEvent->mTimeOfDay, c.nHours) << c.szWhat;
        // Presence is compared in both directions: a variable that should not be there fails as
        // well as one that is missing. This check does not stop the test, so the next one tests
        // the pointer again before following it.
        EXPECT_EQ(pEvent->mpControlVar != nullptr, c.szControlName != nullptr) << c.szWhat;
        if (c.szControlName != nullptr && pEvent->mpControlVar != nullptr) {
            EXPECT_STREQ(static_cast<LPCSTR>(pEvent->mpControlVar->m_name), c.szControlName) << c.szWhat;
        }
        m_cIni.Clear();
    }
}

TEST_F(SpawnTest, ACritterSectionNamedTwiceGivesTwoEntriesAndBlanksAroundNamesAreTrimmed) {
    // Commas and dots both separate names, so " w , w.w" gives three names, each of them w once
    // trimmed.
    CSpawnList* p = List("[spawn_main]\nevents=e\n[e]\ncritters= w , w.w\n" + std::string(CRITTER));
    POSITION pos = p->GetHeadPosition();
    CSpawnEvent* pEvent = p->GetEvent(pos);
    ASSERT_EQ(pEvent->GetCount(), 3);
    POSITION posCritter = pEvent->GetHeadPosition();
    // GetCritter moves the position on, so the two calls in a row return the first and the second
    // entry.
    CSpawnCritter* pFirst = pEvent->GetCritter(posCritter);
    CSpawnCritter* pSecond = pEvent->GetCritter(posCritter);
    EXPECT_NE(pFirst, pSecond);
    // The running sequence belongs to one entry. Entries read from the same section must not share
    // it, or one would move the other on through its points.
    pFirst->mSequence = 4;
    EXPECT_EQ(pSecond->mSequence, 0);
}

// Each case builds one entry and compares its validity, then looks at the fields it is about. A
// case without a check function tests validity alone.
TEST_F(SpawnTest, CritterKeysDecideWhetherAnEntryIsValid) {
    struct Case {
        const char* szWhat;
        std::string sKeys;
        BOOL bValid;
        std::function<void(CSpawnCritter*)> check;
    };
    // The two keys an ordinary entry needs besides its spec. Cases that are about the creature
    // file or the points leave this out and write their own, so that no key is given twice.
    const std::string sBase = "cre_file=WOLF\nspawn_point=[1.2]\n";
    const Case cases[] = {
        {"an allegiance", "spec=[2]\n" + sBase, TRUE, [](CSpawnCritter* p) { EXPECT_EQ(p->mSpec.m_nEA, 2); }},
        {"seven numbers in their order", "spec=[1. 2 ,3,4,5,6,7]\n" + sBase, TRUE,
         [](CSpawnCritter* p) {
             // The numbers are taken by position: the fifth, sixth and seventh land in these three
             // fields. The text mixes a dot, commas and blanks to show that each of them may stand
             // between numbers.
             EXPECT_EQ(p->mSpec.m_nSpecific, 5);
             EXPECT_EQ(p->mSpec.m_nGender, 6);
             EXPECT_EQ(p->mSpec.m_nAlign, 7);
         }},
        {"a script name", "spec= Keeper \n" + sBase, TRUE,
         [](CSpawnCritter* p) { EXPECT_STREQ(static_cast<LPCSTR>(p->mSpec.m_sName), "Keeper"); }},
        {"empty brackets", "spec=[]\n" + sBase, FALSE, nullptr},
        {"no closing bracket", "spec=[2\n" + sBase, FALSE, nullptr},
        {"no spec", sBase, FALSE, nullptr},
        {"no creature file", "spec=[2]\nspawn_point=[1.2]\n", FALSE, nullptr},
        {"no point", "spec=[2]\ncre_file=WOLF\nspawn_point=[10]\n", FALSE, nullptr},
        {"a spec variable without scope", "spec=[2]\nspec_var=SEEN\n" + sBase, TRUE,
         [](CSpawnCritter* p) {
             // A name without a scope is taken as a global variable here. This differs from an
             // event's control variable, where a missing scope means that there is no variable.
             ASSERT_NE(p->mpSpecVar, nullptr);
             EXPECT_STREQ(static_cast<LPCSTR>(p->mpSpecVar->m_scope), "GLOBAL");
             EXPECT_EQ(p->mFlags & CSpawnCritter::SPAWN_SPEC_VAR, CSpawnCritter::SPAWN_SPEC_VAR);
         }},
        {"a spec variable whose name is one character", "spec=[2]\nspec_var=AR0100::X\n" + sBase, FALSE, nullptr},
        {"a quantity in a variable", "spec=[2]\nspec_qty=AR0100::COUNT\n" + sBase, TRUE,
         [](CSpawnCritter* p) {
             // When the quantity names a variable, the variable is kept beside the number and the
             // number itself stays at 1.
             ASSERT_NE(p->mpSpecQtyVar, nullptr);
             EXPECT_STREQ(static_cast<LPCSTR>(p->mpSpecQtyVar->m_scope), "AR0100");
             EXPECT_EQ(p->mSpecQty, 1);
         }},
        {"two numbers count in a circle of radius 0", "spec=[2]\nspec_area=5,6\n" + sBase, TRUE,
         [](CSpawnCritter* p) {
             // The mask 0xC covers the circle and the rectangle flag together, so the result is
             // one of the two, or 0 for the whole area. The count of numbers picks the shape: one
             // is the whole area, four a rectangle, two or five a circle.
             EXPECT_EQ(p->mFlags & 0xC, CSpawnCritter::SPAWN_SPEC_AREA_CIRCLE);
             // With "5,6" no third number is given, and the radius reads as 0.
             EXPECT_EQ(p->mSpecArea[2], 0);
         }},
        {"five numbers count in a circle", "spec=[2]\nspec_area=5,6,7,8,9\n" + sBase, TRUE,
         [](CSpawnCritter* p) { EXPECT_EQ(p->mFlags & 0xC, CSpawnCritter::SPAWN_SPEC_AREA_CIRCLE); }},
        {"one number counts in the whole area", "spec=[2]\nspec_area=5\n" + sBase, TRUE,
         [](CSpawnCritter* p) { EXPECT_EQ(p->mFlags & 0xC, 0u); }},
        {"four numbers count in a rectangle", "spec=[2]\nspec_area=1.2.3.4\n" + sBase, TRUE,
         [](CSpawnCritter* p) {
             EXPECT_EQ(p->mFlags & 0xC, CSpawnCritter::SPAWN_SPEC_AREA_RECT);
             EXPECT_EQ(p->mSpecArea[3], 4);
         }},
        {"points with and without facings",
         "spec=[2]\ncre_file=WOLF\nfacing=9\nspawn_point=[10.20][30,40:3] x [50.60:][10][.20][7.8\n", TRUE,
         [](CSpawnCritter* p) {
             // Six brackets are written and three are kept. [10] and [.20] each lack a coordinate
             // and [7.8 is never closed, so they are skipped, as is the loose x between brackets.
             ASSERT_EQ(p->mSpawnPoints.GetSize(), 3);
             // A point without a colon takes the entry's facing, here 9.
             EXPECT_EQ(p->mSpawnPoints.GetPoint(0)->m_facing, 9);
             EXPECT_EQ(p->mSpawnPoints.GetPoint(1)->m_x, 30);
             EXPECT_EQ(p->mSpawnPoints.GetPoint(1)->m_facing, 3);
             // A colon with nothing after it still counts as a facing and reads as 0, not as the
             // entry's 9.
             EXPECT_EQ(p->mSpawnPoints.GetPoint(2)->m_facing, 0);
         }},
        {"a point selection in capitals", "spec=[2]\npoint_select=Random\n" + sBase, TRUE,
         [](CSpawnCritter* p) { EXPECT_EQ(p->mPointSelect, CSpawnCritter::POINT_SELECT_RANDOM); }},
        {"an unknown point selection is random", "spec=[2]\npoint_select=xyz\n" + sBase, TRUE,
         [](CSpawnCritter* p) { EXPECT_EQ(p->mPointSelect, CSpawnCritter::POINT_SELECT_RANDOM); }},
        {"an explicit point from a variable",
         "spec=[2]\ncre_file=WOLF\npoint_select=Explicit\n"
         "spawn_point_global=GLOBAL::WHERE\n",
         TRUE,
         [](CSpawnCritter* p) {
             // This entry has no point list at all and is still valid, because an explicit
             // selection takes its point from the variable. Without that variable the entry is
             // invalid even when it has a list.
             EXPECT_EQ(p->mPointSelect, CSpawnCritter::POINT_SELECT_EXPLICIT);
             ASSERT_NE(p->mpExplicitSpawnPoint, nullptr);
         }},
        {"an explicit point without its variable", "spec=[2]\npoint_select=e\n" + sBase, FALSE, nullptr},
        {"an indexed point without its index", "spec=[2]\npoint_select=i\n" + sBase, FALSE, nullptr},
        {"an index without a scope loses its first character",
         "spec=[2]\npoint_select=i\npoint_select_var=XINDEX\n" + sBase, TRUE,
         [](CSpawnCritter* p) {
             EXPECT_STREQ(static_cast<LPCSTR>(*p->mpPointSelectScope), "");
             EXPECT_STREQ(static_cast<LPCSTR>(*p->mpPointSelectName), "INDEX");
         }},
        {"no creation count", "spec=[2]\n" + sBase, TRUE,
         [](CSpawnCritter* p) {
             // A missing count is kept as a flag, which tells it apart from a count that was
             // written.
             EXPECT_EQ(p->mFlags & CSpawnCritter::SPAWN_CREATE_QTY_NONE, CSpawnCritter::SPAWN_CREATE_QTY_NONE);
         }},
        {"a saved point variable whose name is one character", "spec=[2]\nSave_selected_point=G::Z\n" + sBase, FALSE,
         nullptr},
        {"creatures, dialogs, scripts and bytes",
         "spec=[2]\ncre_file= A , B.C\ndialog=D1,D2\nscript_area=AREA\n"
         "ai_gender=2\nai_ea=300\nspawn_point=[1.2]\n",
         TRUE,
         [](CSpawnCritter* p) {
             // "A , B.C" gives three files, since a dot separates names here too. A file name
             // written with its extension would count as two.
             EXPECT_EQ(p->mCreFiles.GetSize(), 3);
             EXPECT_EQ(p->mDialogs.GetSize(), 2);
             // The script and AI keys fill fixed slots: the area script is slot 5, gender is AI
             // slot 4 and allegiance AI slot 0.
             ASSERT_NE(p->mpScripts[5], nullptr);
             EXPECT_STREQ(static_cast<LPCSTR>(*p->mpScripts[5]), "AREA");
             EXPECT_EQ(p->mAIType[4], 2);
             // The AI values are held as bytes, so 300 keeps its low eight bits and becomes 44.
             EXPECT_EQ(p->mAIType[0], 300 & 0xFF);
         }},
    };
    for (const Case& c : cases) {
        CSpawnCritter* p = Critter(c.sKeys);
        EXPECT_EQ(p->mbValid, c.bValid) << c.szWhat;
        // The checks follow pointers and read list elements that an invalid entry may not have, so
        // they run only on a valid one.
        if (c.check && p->mbValid) c.check(p);
        if (!c.bValid) {
            // An invalid entry holds no files and no points, even where its text named both, as in
            // the case of an indexed selection without its index.
            EXPECT_EQ(p->mCreFiles.GetSize(), 0) << c.szWhat;
            EXPECT_EQ(p->mSpawnPoints.GetSize(), 0) << c.szWhat;
        }
        m_cIni.Clear();
    }
    // Read once after the loop, so it shows that some case logged the line, not which one.
    EXPECT_NE(ReadLog().find("names no variable after its"), std::string::npos);
}

TEST_F(SpawnTest, TheValueFormsReadAsTheSettingsWriteThem) {
    struct Case {
        const char* szText;
        LONG nValue;
    };
    // Leading blanks are skipped and reading stops at the first character that is not a digit, so
    // " 42x" is 42 and "x" is 0. Numbers out of range stop at the nearest limit. The lowest value
    // is written as a subtraction because its digits alone do not fit a signed 32-bit literal.
    const Case cases[] = {{" 42x", 42},
                          {"-7", -7},
                          {"+3", 3},
                          {"x", 0},
                          {"", 0},
                          {"99999999999", 0x7FFFFFFF},
                          {"-99999999999", -0x7FFFFFFF - 1}};
    for (const Case& c : cases) EXPECT_EQ(SpawnText::ReadInteger(c.szText), c.nValue) << c.szText;
    CStringArray a;
    // With TRUE the items are trimmed and empty ones dropped: the two commas in a row add nothing,
    // and the dot splits b from c, which makes three.
    SpawnText::Split(" a ,, b.c ", TRUE, a);
    ASSERT_EQ(a.GetSize(), 3);
    EXPECT_STREQ(static_cast<LPCSTR>(a[1]), "b");
    // The array still holds the three items from above, and the size of 2 shows that a split
    // replaces them. With FALSE the blank after the comma stays part of the item.
    SpawnText::Split("a, b", FALSE, a);
    ASSERT_EQ(a.GetSize(), 2);
    EXPECT_STREQ(static_cast<LPCSTR>(a[1]), " b");
    // Only the first 32 characters count; an empty value allows no hour.
    EXPECT_EQ(SpawnText::ReadHourMask(std::string(40, '1').c_str()), 0xFFFFFFFFu);
    EXPECT_EQ(SpawnText::ReadHourMask(" "), 0u);
}

// A variable that an entry names as a whole is there, at 0, once the entry
// has been read, before any run looks at it.
TEST_F(SpawnTest, TheVariablesAnEntryNamesAreMadeWhenItIsRead) {
    struct Case {
        const char* szKeys;
        const char* szMade;
    };
    // Each case uses a name of its own, because a variable once made stays in the game's table for
    // the cases after it. The name without a scope must turn up among the global variables too.
    const Case cases[] = {
        {"spec_var=GLOBAL::GATE_OPEN\n", "GATE_OPEN"},
        {"spec_var=WOLVES_ON\n", "WOLVES_ON"},
        {"spec_qty=GLOBAL::WOLF_LIMIT\n", "WOLF_LIMIT"},
        {"Save_selected_point=GLOBAL::WOLF_SPOT\n", "WOLF_SPOT"},
    };
    for (const Case& c : cases) {
        // FindKey gives null for an unknown name and does not add it. Checking first that the name
        // is absent proves that reading the entry made it.
        ASSERT_EQ(Game()->GetVariables()->FindKey(c.szMade), nullptr) << c.szKeys;
        CSpawnCritter* p = Critter(std::string("spec=[2]\ncre_file=WOLF\nspawn_point=[1.2]\n") + c.szKeys);
        ASSERT_TRUE(p->mbValid) << c.szKeys;
        const CVariable* pMade = Game()->GetVariables()->FindKey(c.szMade);
        ASSERT_NE(pMade, nullptr) << c.szKeys;
        EXPECT_EQ(pMade->m_nValue, 0) << c.szKeys;
    }
    // The explicit point's variable too.
    ASSERT_EQ(Game()->GetVariables()->FindKey("AMBUSH_AT"), nullptr);
    ASSERT_TRUE(Critter("spec=[2]\ncre_file=WOLF\npoint_select=e\nspawn_point_global=GLOBAL::AMBUSH_AT\n")->mbValid);
    EXPECT_NE(Game()->GetVariables()->FindKey("AMBUSH_AT"), nullptr);
}

// Counts past what an area holds stop there with one log line each: a
// creature count, a point list of 200,000 points (read in one pass: the
// points kept are the first ones, in order) and a document of hundreds of
// events of hundreds of critter entries.
TEST_F(SpawnTest, CountsPastWhatAnAreaHoldsStopThereWithOneLine) {
    const LONG nMax = CSpawnCritter::MAX_AREA_CREATURES;
    // Counts how often a phrase occurs in the log, moving on one character after each match.
    auto count = [](const std::string& s, const std::string& sPart) {
        size_t n = 0;
        for (size_t i = s.find(sPart); i != std::string::npos; i = s.find(sPart, i + 1)) n++;
        return n;
    };
    CSpawnCritter* p = Critter(
        "spec=[2]\ncre_file=WOLF\nspec_qty=2147483647\ncreate_qty=2147483647\n"
        "spawn_point=[1.2]\n");
    ASSERT_TRUE(p->mbValid);
    EXPECT_EQ(p->mSpecQty, nMax);
    EXPECT_EQ(p->mCreateQty, nMax);
    // Both counts were cut, yet the entry logs a single line for the two of them.
    EXPECT_EQ(count(ReadLog(), "more than an area holds"), 1u);

    std::string sPoints;
    const int nPoints = 200000;
    // The x of each point is its own index, so the loop below can tell that the first points were
    // kept and that their order did not change.
    for (int i = 0; i < nPoints; i++) sPoints += "[" + std::to_string(i) + ".7]";
    p = Critter("spec=[2]\ncre_file=WOLF\nspawn_point=" + sPoints + "\n");
    ASSERT_TRUE(p->mbValid);
    ASSERT_EQ(p->mSpawnPoints.GetSize(), nMax);
    for (int i = 0; i < nMax; i++) ASSERT_EQ(p->mSpawnPoints.GetPoint(i)->m_x, i);
    EXPECT_EQ(count(ReadLog(), "spawn points; the rest left out"), 1u);

    // The list form on the same length: every item, in order.
    std::string sItems;
    // The text ends in a comma and a blank. That last blank item is dropped, so the size is
    // exactly the number of items written.
    for (int i = 0; i < nPoints; i++) sItems += std::to_string(i) + ", ";
    CStringArray aItems;
    SpawnText::Split(sItems.c_str(), TRUE, aItems);
    ASSERT_EQ(aItems.GetSize(), nPoints);
    EXPECT_STREQ(aItems[nPoints - 1], std::to_string(nPoints - 1).c_str());

    // A closing bracket long before a far opening one reads no point.
    CSpawnPointArray aNone;
    // A point needs a closing bracket after its opening one. The half million before it do not
    // count.
    EXPECT_EQ(aNone.Parse((std::string(500000, ']') + "[1.2").c_str(), 0), 0);

    // 600 events each naming 600 critters ask for 360,000 entries. The single event expected below
    // relies on one event using up the limit alone, so a limit raised past 600 entries would need
    // a larger number here.
    const int nEvents = 600;
    std::string sText = "[spawn_main]\nevents=";
    for (int i = 0; i < nEvents; i++) sText += "e" + std::to_string(i) + ",";
    // The enter event names e0 as well, but it is kept outside the list and is not part of the sum
    // below.
    sText += "\nenter=e0\n";
    std::string sCritters = "critters=";
    for (int i = 0; i < nEvents; i++) sCritters += "w,";
    for (int i = 0; i < nEvents; i++) sText += "[e" + std::to_string(i) + "]\n" + sCritters + "\n";
    sText += CRITTER;
    CSpawnList* pList = List(sText);
    LONG nEntries = 0;
    POSITION pos = pList->GetHeadPosition();
    while (pos != nullptr) nEntries += static_cast<LONG>(pList->GetEvent(pos)->GetCount());
    EXPECT_GT(nEntries, 0);
    EXPECT_LE(nEntries, nMax);
    // Events are kept with the last named first, and the limit is shared by the whole document.
    // The last one uses it up, and the earlier ones are left without critters and dropped.
    EXPECT_EQ(pList->GetCount(), 1) << "the last event named takes the whole budget";
    EXPECT_EQ(count(ReadLog(), "events or critter entries; the rest left out"), 1u);
}

}  // namespace
