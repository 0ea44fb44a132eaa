// Text tables: the text form's rules, lookups by label and index with their
// default, searches, loading through the resource manager (scrambled or
// not) and tables too large to hold.
#include "TypedResTestApp.h"

#include "SampleData.h"
#include "TextResWriter.h"
#include "res/types/Tk2DArray.h"

namespace {

const char s_szExample[] = "any title\r\n0\r\n A B\r\nX 1 2\r\nY 3\r\n";

POINT At(LONG x, LONG y) { return POINT{x, y}; }

TEST(TextTableTest, TheExampleTableAnswersByLabelAndIndexWithItsDefault) {
    C2DArray cTable;
    cTable.ParseText(s_szExample);
    EXPECT_STREQ(cTable.GetDefaultValue(), "0");
    ASSERT_EQ(cTable.GetColumnCount(), 2);
    ASSERT_EQ(cTable.GetRowCount(), 2);
    EXPECT_STREQ(cTable.GetColumnLabel(1), "B");
    EXPECT_STREQ(cTable.GetRowLabel(1), "Y");
    EXPECT_STREQ(cTable.GetAt("b", "x"), "2");
    EXPECT_STREQ(cTable.GetAt("B", "Y"), "");
    EXPECT_STREQ(cTable.GetAt("C", "X"), "0");
    EXPECT_STREQ(cTable.GetAt("A", "Z"), "0");
    EXPECT_EQ(cTable.GetLongAt(At(5, 0)), 0);
    EXPECT_EQ(cTable.GetLongAt(At(0, 1)), 3);
    EXPECT_EQ(cTable.GetLongAt(At(1, 1)), 0);
    EXPECT_EQ(cTable.GetLongAt(At(-1, 0)), 0);
}

TEST(TextTableTest, LinesAreSplitByRunsOfBlanksAndTabs) {
    struct Case {
        const char* szWhat;
        const char* szText;
        int nColumns;
        int nRows;
        const char* szColumn;
        const char* szRow;
        const char* szCell;
    };
    const Case cases[] = {
        {"tabs are blanks", "t\n  7 \n\tA\tB\nX\t1\t\t2\n", 2, 1, "B", "X", "2"},
        {"a row beginning with a blank has an empty label", "t\n0\nA B\n 5 6\n", 2, 1, "A", "", "5"},
        {"surplus cells are ignored", "t\n0\nA\nX 1 2 3\n", 1, 1, "A", "X", "1"},
        {"a trailing empty line is one more row", "t\n0\r\nA\r\nX 1\r\n\r\n", 1, 2, "A", "\r", ""},
        {"cells keep their case", "t\n0\nA\nX lower\n", 1, 1, "a", "x", "lower"},
        {"the default may hold blanks", "t\n  no value  \nA\nX\n", 1, 1, "A", "X", ""},
        {"no line after the title", "only a title", 0, 0, "A", "X", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        C2DArray cTable;
        cTable.ParseText(c.szText);
        EXPECT_EQ(cTable.GetColumnCount(), c.nColumns);
        EXPECT_EQ(cTable.GetRowCount(), c.nRows);
        EXPECT_STREQ(cTable.GetAt(c.szColumn, c.szRow), c.szCell);
    }
    C2DArray cDefault;
    cDefault.ParseText("t\n  no value  \nA\n");
    EXPECT_STREQ(cDefault.GetDefaultValue(), "no value");
}

TEST(TextTableTest, NumbersAreReadAsFarAsTheirDigitsGo) {
    const std::pair<const char*, LONG> cases[] = {
        {"12", 12},
        {"  -7", -7},
        {"+3", 3},
        {"42abc", 42},
        {"abc", 0},
        {"", 0},
        {"-", 0},
        {"0x10", 0},
        {"99999999999", 2147483647},
        {"-99999999999", -2147483647 - 1},
    };
    for (const auto& c : cases) EXPECT_EQ(C2DArray::ParseLong(c.first), c.second) << c.first;
}

// Labels are found in any case, the first of two equal labels wins, a label
// that is a number is found by the number as by its text, and a cell's
// number is read as the text is; outside the table, the default's number.
TEST(TextTableTest, LabelsAreFoundByTextAndByNumberAndCellsReadAsNumbers) {
    C2DArray cTable;
    cTable.ParseText(
        "2DA V1.0\n-4\n 1 2 10 007 LongLabelOne LongLabelTwo 2 VeryLongLabelNumberOne VeryLongLabelNumberTwo\n"
        "death 11 12 13 14 15 16 17 18 19\nSPELL 21 x 23 24 25\n5 31 32 33 34 35 36 37\nDEATH 41 42 43 44 45 46 47\n");
    struct SCase {
        const char* szColumn;
        const char* szRow;
        int x;  // the column FindColumn gives; -1 none
        int y;
        LONG nValue;
    };
    const SCase aCases[] = {
        {"1", "DEATH", 0, 0, 11},
        {"2", "death", 1, 0, 12},  // the first of the two "2" columns
        {"10", "Spell", 2, 1, 23},
        {"007", "SPELL", 3, 1, 24},
        {"7", "SPELL", -1, 1, -4},  // "007" is no plain number
        {"longlabelone", "5", 4, 2, 35},
        {"LONGLABELTWO", "5", 5, 2, 36},
        {"LONGLABELTHREE", "5", -1, 2, -4},  // shares its first eight letters
        // Past sixteen letters the rest tells them apart, in any case.
        {"VERYLONGLABELNUMBERONE", "DEATH", 7, 0, 18},
        {"verylonglabelnumbertwo", "death", 8, 0, 19},
        {"VeryLongLabelNumberThree", "DEATH", -1, 0, -4},
        {"VERYLONGLABELNUMBERTWO", "5", 8, 2, 0},  // a missing cell holds no number
        {"2", "SPELL", 1, 1, 0},                   // "x" holds no number
        {"1", "NOPE", 0, -1, -4},
        {"", "DEATH", -1, 0, -4},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(std::string(c.szColumn) + " / " + c.szRow);
        EXPECT_EQ(cTable.FindColumn(c.szColumn), c.x);
        EXPECT_EQ(cTable.FindRow(c.szRow), c.y);
        EXPECT_EQ(cTable.FindColumn(C2DArrayLabel(c.szColumn)), c.x);
        EXPECT_EQ(cTable.FindRow(C2DArrayLabel(c.szRow)), c.y);
        EXPECT_EQ(cTable.GetLongAt(c.x, c.y), c.nValue);
        EXPECT_EQ(C2DArray::ParseLong(cTable.GetAt(c.szColumn, c.szRow)), c.nValue);
    }
    const std::pair<LONG, int> aColumnNumbers[] = {{1, 0}, {2, 1}, {10, 2}, {7, -1}, {0, -1}, {-1, -1}, {100000, -1}};
    for (const auto& c : aColumnNumbers) EXPECT_EQ(cTable.FindColumn(c.first), c.second) << c.first;
    // A label worked out when the program is built finds what the same text
    // finds while it runs.
    constexpr C2DArrayLabel s_cBuilt("LongLabelTwo");
    constexpr C2DArrayLabel s_cBuiltLong("VERYLONGLABELNUMBERTWO");
    EXPECT_EQ(cTable.FindColumn(s_cBuilt), 5);
    EXPECT_EQ(cTable.FindColumn(s_cBuiltLong), 8);
    EXPECT_EQ(cTable.FindRow(5), 2);
    EXPECT_EQ(cTable.FindRow(6), -1);
    EXPECT_EQ(cTable.FindRow(static_cast<LPCSTR>(nullptr)), -1);

    C2DArray cEmpty;
    EXPECT_EQ(cEmpty.FindColumn("A"), -1);
    EXPECT_EQ(cEmpty.FindRow(0), -1);
    EXPECT_EQ(cEmpty.GetLongAt(0, 0), 0);
}

// Fixed labels answer what a search of the same text answers, in the
// contents as they are at each lookup: after a new text, after a table too
// large to hold, and after the fixed labels are replaced.
TEST(TextTableTest, FixedLabelsAnswerAsTheSearchDoesWhateverTheContents) {
    static constexpr C2DArrayLabel s_aRows[] = {C2DArrayLabel("Y"), C2DArrayLabel("NONE"), C2DArrayLabel("x")};
    static constexpr C2DArrayLabel s_aColumns[] = {C2DArrayLabel("B"), C2DArrayLabel("A")};
    C2DArray cTable;
    cTable.SetFixedRows(s_aRows, 3);
    cTable.SetFixedColumns(s_aColumns, 2);
    auto ExpectAsSearched = [&](const char* szWhen) {
        SCOPED_TRACE(szWhen);
        for (const C2DArrayLabel& cRow : s_aRows) {
            EXPECT_EQ(cTable.FindRow(cRow), cTable.FindRow(cRow.GetText())) << cRow.GetText();
        }
        for (const C2DArrayLabel& cColumn : s_aColumns) {
            EXPECT_EQ(cTable.FindColumn(cColumn), cTable.FindColumn(cColumn.GetText())) << cColumn.GetText();
        }
    };
    ExpectAsSearched("before any text");
    cTable.ParseText(s_szExample);
    ExpectAsSearched("the example");
    EXPECT_EQ(cTable.FindRow(s_aRows[0]), 1);
    EXPECT_EQ(cTable.FindColumn(s_aColumns[0]), 1);
    EXPECT_EQ(cTable.GetLongAt(cTable.FindColumn(s_aColumns[1]), cTable.FindRow(s_aRows[2])), 1);
    // Rows and columns in another order, a label twice (the first counts).
    cTable.ParseText("t\n7\nA B\nY 1 2\nZ 3 4\nX 5 6\nY 7 8\n");
    ExpectAsSearched("rows and columns moved");
    EXPECT_EQ(cTable.FindRow(s_aRows[0]), 0);
    EXPECT_EQ(cTable.FindRow(s_aRows[2]), 2);
    EXPECT_EQ(cTable.FindColumn(s_aColumns[0]), 1);
    std::string sLarge = "t\n0\nA\n";
    for (int i = 0; i <= C2DARRAY_MAX_LABELS; i++) sLarge += "R 1\n";
    cTable.ParseText(sLarge.c_str());
    ExpectAsSearched("a table too large, refused");
    EXPECT_EQ(cTable.FindRow(s_aRows[0]), -1);
    // Another label object of the same text is searched for.
    cTable.ParseText(s_szExample);
    const C2DArrayLabel cOther("Y");
    EXPECT_EQ(cTable.FindRow(cOther), 1);
    // Replaced, the former fixed labels are searched for like any other.
    cTable.SetFixedRows(s_aRows + 2, 1);
    ExpectAsSearched("the fixed rows replaced");
    cTable.SetFixedRows(nullptr, 0);
    cTable.SetFixedColumns(nullptr, 0);
    ExpectAsSearched("no fixed labels");
}

TEST(TextTableTest, FindVisitsColumnsInOrderWithLabelsFirst) {
    C2DArray cTable;
    cTable.ParseText("t\n0\nA B\nX x 1\nY 2 X\n");
    POINT cPoint = {9, 9};
    // The row label X is found in column 0's pass before the cell X of column 1.
    ASSERT_TRUE(cTable.Find("x", cPoint, TRUE));
    EXPECT_EQ(cPoint.x, -1);
    EXPECT_EQ(cPoint.y, 0);
    ASSERT_TRUE(cTable.Find("x", cPoint, FALSE));
    EXPECT_EQ(cPoint.x, 1);
    EXPECT_EQ(cPoint.y, 1);
    ASSERT_TRUE(cTable.Find("b", cPoint, TRUE));
    EXPECT_EQ(cPoint.x, 1);
    EXPECT_EQ(cPoint.y, -1);
    // Only the value 1 searches labels; the lower-case cell x is never matched.
    cPoint = {9, 9};
    EXPECT_FALSE(cTable.Find("b", cPoint, 2));
    EXPECT_EQ(cPoint.x, 9);
    CString sColumn = "keep";
    CString sRow = "keep";
    ASSERT_TRUE(cTable.FindLabels("2", sColumn, sRow, FALSE));
    EXPECT_STREQ(sColumn, "A");
    EXPECT_STREQ(sRow, "Y");
    ASSERT_TRUE(cTable.FindLabels("y", sColumn, sRow, TRUE));
    EXPECT_STREQ(sColumn, "");
    EXPECT_STREQ(sRow, "Y");
    EXPECT_FALSE(cTable.FindLabels("none", sColumn, sRow, TRUE));
    EXPECT_STREQ(sRow, "Y");
    C2DArray cEmpty;
    cEmpty.ParseText("t\n0\n\nX 1\n");
    EXPECT_FALSE(cEmpty.Find("X", cPoint, TRUE));
}

TEST(TextTableTest, TablesLargerThanATableMayBeAreRefused) {
    std::string sWide = "t\n0\n";
    for (int i = 0; i < 40000; i++) sWide += "C ";
    sWide += "\nX 1\n";
    std::string sLarge = "t\n0\n";
    for (int i = 0; i < 2000; i++) sLarge += "C" + std::to_string(i) + " ";
    sLarge += "\n";
    for (int i = 0; i < 1000; i++) sLarge += "R\n";
    for (const std::string& sText : {sWide, sLarge}) {
        C2DArray cTable;
        cTable.ParseText(sText.c_str());
        EXPECT_EQ(cTable.GetColumnCount(), 0);
        EXPECT_EQ(cTable.GetRowCount(), 0);
        EXPECT_STREQ(cTable.GetAt("C", "X"), "");
    }
}

TEST_F(TypedResTest, TablesLoadThroughTheResourceManagerScrambledOrNot) {
    WriteRes("PLAIN.2DA", std::vector<uint8_t>(s_szExample, s_szExample + sizeof(s_szExample) - 1));
    std::vector<uint8_t> aText = {'t', '\n', '5', '\n', 'V', '\n', 'R', ' ', '7', '\n'};
    WriteRes("HIDDEN.2DA", CTextResWriter::Scramble(aText, CTextResWriter::DefaultKey()));
    CTypedTestTalvik app;
    Prepare(app);
    C2DArray cTable;
    cTable.Load(CResRef("plain"));
    EXPECT_STREQ(cTable.GetAt("A", "Y"), "3");
    CRes* pRes = app.cDimm.GetResObject(CResRef("PLAIN"), CRES_TYPE_2DA, TRUE);
    EXPECT_EQ(pRes->GetRequests(), 1);
    // The same name again parses again and places no second request.
    cTable.Load(CResRef("PLAIN"));
    EXPECT_EQ(pRes->GetRequests(), 1);
    EXPECT_TRUE(cTable.Demand());
    EXPECT_TRUE(cTable.Release());

    cTable.Load(CResRef("HIDDEN"));
    EXPECT_EQ(pRes->GetRequests(), 0);
    EXPECT_STREQ(cTable.GetAt("V", "R"), "7");
    EXPECT_STREQ(cTable.GetDefaultValue(), "5");
    // A name the key table does not hold keeps what the table held.
    cTable.Load(CResRef("MISSING"));
    EXPECT_STREQ(cTable.GetAt("V", "R"), "7");
    EXPECT_FALSE(cTable.Demand());
    EXPECT_FALSE(cTable.Release());
    Give(app, pRes);
}

TEST_F(TypedResTest, TheBuildersSampleTablesReadBack) {
    ASSERT_TRUE(BuildSampleData(std::filesystem::path(m_sBase)));
    CTypedTestTalvik app;
    WriteFile("Talvik.key", KeyOfOneArchive({}));
    ASSERT_TRUE(app.cDimm.AddToDirectoryList(CString(Path("override").c_str()), TRUE));
    ASSERT_TRUE(app.cDimm.ReadKeyTable());
    C2DArray cRules;
    cRules.Load(CResRef("RULES"));
    EXPECT_STREQ(cRules.GetAt("BONUS", "HIGH"), "2");
    EXPECT_EQ(cRules.GetLongAt(At(1, 0)), -1);
    EXPECT_STREQ(cRules.GetDefaultValue(), "0");
}

}  // namespace
