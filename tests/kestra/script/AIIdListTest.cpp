/*
 * Feeds id-list text to CAIIdList, from strings in memory and from files in a source folder, and
 * checks what its lookups then return. Loading turns the lines after the header into CAIId entries
 * in file order. Lookups walk that list or, when asked for at load, go through an index by id, and
 * the two ways differ for duplicate ids and for id 0. The file tests go by list name, which a
 * names file in the folder can redirect.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "ScriptTestSupport.h"
#include "script/AIIdList.h"

namespace {

// The caller owns the returned list. bArray asks for the index, which the loaded ids can still
// rule out.
CAIIdList* Parsed(const std::string& sText, BOOL bArray) {
    CAIIdList* p = new CAIIdList();
    p->LoadFromText(sText.data(), static_cast<int>(sText.size()), bArray);
    return p;
}

TEST(AIIdList, TheHeaderIsNeverAnEntry) {
    std::unique_ptr<CAIIdList> p(Parsed("7 HEADER\r\n0 ZERO\r\n1 ONE\r\n", FALSE));
    ASSERT_EQ(p->GetCount(), 2);
    EXPECT_STREQ(p->FindById(0)->m_text, "ZERO");
    EXPECT_STREQ(p->FindById(1)->m_text, "ONE");
    EXPECT_EQ(p->FindById(7), nullptr);

    // Without a line feed the whole text is the header, so nothing is left to load. A last entry
    // needs no line feed of its own.
    std::unique_ptr<CAIIdList> pNoLineFeed(Parsed("1 ONLY", FALSE));
    EXPECT_EQ(pNoLineFeed->GetCount(), 0);
    std::unique_ptr<CAIIdList> pLastLine(Parsed("H\n4 FOUR", FALSE));
    EXPECT_EQ(pLastLine->GetCount(), 1);
}

struct CNumberCase {
    const char* szLine;
    LONG nId;
};

class IdNumberTest : public ::testing::TestWithParam<CNumberCase> {};

TEST_P(IdNumberTest, ReadsCNotation) {
    std::unique_ptr<CAIIdList> p(Parsed(std::string("H\n") + GetParam().szLine + "\n", FALSE));
    ASSERT_EQ(p->GetCount(), 1);
    // Taken from the head of the list rather than through FindById, so the parsed number is tested
    // apart from the search.
    EXPECT_EQ(p->m_idList.GetHead()->m_nId, GetParam().nId);
}

// A leading 0x reads as hexadecimal and a leading 0 as octal, so 010 gives 8. Numbers too large
// for 32 bits stop at INT32_MAX instead of wrapping.
INSTANTIATE_TEST_SUITE_P(Cases, IdNumberTest,
                         ::testing::Values(CNumberCase{"0x4001 A", 16385}, CNumberCase{"010 A", 8},
                                           CNumberCase{"-3 A", -3}, CNumberCase{"  +12 A", 12}, CNumberCase{"0 A", 0},
                                           CNumberCase{"0X1f A", 31}, CNumberCase{"99999999999 A", INT32_MAX},
                                           CNumberCase{"0xFFFFFFFFFF A", INT32_MAX}));

// A line changes just the parts it supplies. After "5 FIVE", the empty line gives 5 FIVE again,
// "6" gives 6 FIVE, and "text only" has no number and so keeps 6.
TEST(AIIdList, LinesWithoutNumbersOrNamesRepeatTheLineBefore) {
    std::unique_ptr<CAIIdList> p(Parsed("H\n5 FIVE\n\n6\ntext only\n", FALSE));
    ASSERT_EQ(p->GetCount(), 4);
    POSITION pos = p->m_idList.GetHeadPosition();
    CAIId* aEntries[4];
    for (CAIId*& pEntry : aEntries) {
        pEntry = p->m_idList.GetNext(pos);
    }
    EXPECT_EQ(aEntries[1]->m_nId, 5);
    EXPECT_STREQ(aEntries[1]->m_text, "FIVE");
    EXPECT_EQ(aEntries[2]->m_nId, 6);
    EXPECT_STREQ(aEntries[2]->m_text, "FIVE");
    EXPECT_EQ(aEntries[3]->m_nId, 6);
}

TEST(AIIdList, LongNamesAreCut) {
    std::unique_ptr<CAIIdList> p(Parsed("H\n1 " + std::string(300, 'N') + " rest\n", FALSE));
    EXPECT_EQ(p->FindById(1)->m_text.GetLength(), 255);
}

// The same text is loaded both ways to show the difference: for the repeated id 5 the plain walk
// stops at FIRST, while the index ends up with SECOND.
TEST(AIIdList, TheIndexHoldsTheLastEntryAndNeverIdZero) {
    const std::string sText = "H\n0 ZERO\n5 FIRST\n5 SECOND\n";
    std::unique_ptr<CAIIdList> pPlain(Parsed(sText, FALSE));
    std::unique_ptr<CAIIdList> pIndexed(Parsed(sText, TRUE));
    EXPECT_TRUE(pIndexed->m_bArray);
    EXPECT_STREQ(pPlain->FindById(5)->m_text, "FIRST");
    EXPECT_STREQ(pIndexed->FindById(5)->m_text, "SECOND");
    EXPECT_STREQ(pPlain->FindById(0)->m_text, "ZERO");
    EXPECT_EQ(pIndexed->FindById(0), nullptr);
    EXPECT_EQ(pIndexed->FindById(6), nullptr);
    EXPECT_EQ(pIndexed->FindById(-1), nullptr);

    // One negative id is enough to drop the index for the whole list, although it was asked for.
    // Lookups then walk the entries, so -3 is found.
    std::unique_ptr<CAIIdList> pNegative(Parsed("H\n-3 MINUS\n2 TWO\n", TRUE));
    EXPECT_FALSE(pNegative->m_bArray);
    EXPECT_STREQ(pNegative->FindById(-3)->m_text, "MINUS");
}

// The index size is capped, yet an id far beyond the cap is still found, and of two equal ones the
// later wins, as it does inside the index.
TEST(AIIdList, AHugeIdDoesNotMakeAHugeIndex) {
    std::unique_ptr<CAIIdList> p(Parsed("H\n2147483647 BIG\n3 SMALL\n2147483647 LATER\n", TRUE));
    EXPECT_TRUE(p->m_bArray);
    EXPECT_LE(p->m_nArray, CAIIdList::MAX_DIRECT_INDEX);
    EXPECT_STREQ(p->FindById(2147483647)->m_text, "LATER");
    EXPECT_STREQ(p->FindById(3)->m_text, "SMALL");
    EXPECT_EQ(p->FindById(70000), nullptr);
}

// Blanks around the wanted name are ignored, and TRUE makes case count. "strike" with TRUE
// therefore passes over entry 3 and finds 4, while part of a name matches nothing.
TEST(AIIdList, FindsByTheNameBeforeItsBracket) {
    std::unique_ptr<CAIIdList> p(Parsed("H\n3 Strike(O:Target*)\n4 strike\n", FALSE));
    EXPECT_EQ(p->FindByName("  sTRIKE \t", FALSE)->m_nId, 3);
    EXPECT_EQ(p->FindByName("  sTRIKE ", TRUE), nullptr);
    EXPECT_EQ(p->FindByName("strike", TRUE)->m_nId, 4);
    EXPECT_EQ(p->FindByName("Strik", FALSE), nullptr);
    EXPECT_STREQ(p->FindByName("Strike", FALSE)->m_text, "Strike(O:Target*)");
}

TEST(AIIdList, LoadsByNameFromTheSourceFolder) {
    CIdListFolder cFolder;
    cFolder.Write("COLOURS", "1 RED\n2 GREEN\n");
    CAIIdList cList(CResRef("colours"));
    EXPECT_EQ(cList.GetCount(), 2);
    EXPECT_EQ(cList.FindByName("green", FALSE)->m_nId, 2);

    CAIIdList cMissing(CResRef("NOSUCH"));
    EXPECT_EQ(cMissing.GetCount(), 0);
    EXPECT_EQ(cMissing.FindById(1), nullptr);
    EXPECT_EQ(cMissing.FindByName("RED", FALSE), nullptr);

    CAIIdList cIndexed;
    cIndexed.SetResRef(CResRef("COLOURS"), TRUE);
    EXPECT_TRUE(cIndexed.m_bArray);
    EXPECT_STREQ(cIndexed.FindById(1)->m_text, "RED");
}

TEST(AIIdList, NamesThatAreNoPlainFileNamesAreRefused) {
    CIdListFolder cFolder;
    cFolder.Write("A", "1 ONE\n");
    CAIIdList cList(CResRef("../A"));
    EXPECT_EQ(cList.GetCount(), 0);
}

// A list's source can carry another file name, given in the folder's
// NAMES.TXT; lines that name no plain file are refused, never followed.
TEST(AIIdList, TheFoldersNamesFileGivesAListAnotherSourceFile) {
    CIdListFolder cFolder;
    cFolder.Write("SHADES", "1 DARK\n2 LIGHT\n");
    cFolder.Write("COLOURS", "1 RED\n");
    struct Case {
        const char* szWhat;
        std::string sNames;
        int nCount;  // entries of list COLOURS
    };
    // The count tells which source was read: 1 is the list's own file, 2 is SHADES, and 0 means
    // nothing was loaded. A bad redirection does not fall back to the list's own file.
    const Case cases[] = {
        {"no line for the list", "# nothing\nOTHER SHADES.IDS\n", 1},
        {"another file", "# comment\n  colours   SHADES.IDS  # the lighter list\n", 2},
        {"the last line without an end", "COLOURS SHADES.IDS", 2},
        {"a name without a file", "COLOURS\n", 1},
        {"a file outside the folder", "COLOURS ../SHADES.IDS\n", 0},
        {"a file that is not there", "COLOURS NONE.IDS\n", 0},
        {"an empty file", "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        // The stream is a temporary, so the file is written and closed before the list below
        // loads. Opening it also discards the previous case's text.
        std::ofstream(cFolder.GetFolder() + "/NAMES.TXT", std::ios::binary) << c.sNames;
        CAIIdList cList(CResRef("COLOURS"));
        EXPECT_EQ(cList.GetCount(), c.nCount);
    }
}

}  // namespace
