// The ring's range list: trimming, splitting and removing what a new range
// covers, the order it keeps, and the queries at an offset.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sound/TkRangeList.h"

namespace {

// Puts ranges into a RangeList, through its class interface and through the rangeList functions,
// and compares what it then holds or answers with expected values. Ranges copies the linked nodes
// in list order into SRange values, so one vector comparison checks order, bounds and source
// offsets together, and the stream operator makes a mismatch readable. The table-driven test
// inserts prepared ranges and then one more; the other test asks for song, section and offset at
// chosen places. A range runs from its start up to, but not including, start plus size.
struct SRange {
    int nSong;
    int nSection;
    int nStart;
    int nSize;
    int nOffset;
    bool operator==(const SRange& o) const {
        return nSong == o.nSong && nSection == o.nSection && nStart == o.nStart && nSize == o.nSize &&
               nOffset == o.nOffset;
    }
};

std::ostream& operator<<(std::ostream& os, const SRange& r) {
    return os << "(" << r.nSong << "," << r.nSection << " @" << r.nStart << "+" << r.nSize << " off " << r.nOffset
              << ")";
}

std::vector<SRange> Ranges(const RangeList& cList) {
    std::vector<SRange> a;
    for (const RangeNode* p = cList.GetHead(); p != nullptr; p = p->m_pNext) {
        a.push_back({p->m_nSong, p->m_nSection, p->m_nStart, p->m_nSize, p->m_nOffset});
    }
    return a;
}

TEST(RangeList, ANewRangeTrimsSplitsOrRemovesWhatItCoversAndTheListStaysSorted) {
    struct Case {
        const char* szWhat;
        std::vector<SRange> aBefore;
        SRange cNew;
        std::vector<SRange> aAfter;
    };
    // A range that loses its front has its source offset moved on by the same amount, so what is
    // left still points at its own data. Splitting 0+1000 with offset 5000 around 100+50 leaves a
    // tail at 150 with 1000 - 150 = 850 left and offset 5000 + 150 = 5150.
    const std::vector<Case> aCases = {
        {"the first block of a primed ring written again",
         {{1, 0, 0, 262144, 0}},
         {1, 2, 0, 32768, 0},
         {{1, 2, 0, 32768, 0}, {1, 0, 32768, 229376, 32768}}},
        {"inside a range: split around it",
         {{1, 0, 0, 1000, 5000}},
         {2, 3, 100, 50, 7},
         {{1, 0, 0, 100, 5000}, {2, 3, 100, 50, 7}, {1, 0, 150, 850, 5150}}},
        {"over two ranges and part of a third",
         {{1, 0, 0, 100, 0}, {1, 0, 100, 100, 100}, {1, 1, 200, 100, 0}},
         {2, 0, 0, 250, 0},
         {{2, 0, 0, 250, 0}, {1, 1, 250, 50, 50}}},
        {"the same range again replaces it",
         {{1, 0, 0, 100, 0}, {1, 0, 100, 100, 100}},
         {2, 1, 100, 100, 9},
         {{1, 0, 0, 100, 0}, {2, 1, 100, 100, 9}}},
        {"at the back of a range", {{1, 0, 0, 100, 40}}, {2, 1, 60, 40, 0}, {{1, 0, 0, 60, 40}, {2, 1, 60, 40, 0}}},
        {"over the end of one range and the start of the next",
         {{1, 0, 0, 100, 0}, {1, 1, 100, 100, 0}},
         {2, 2, 80, 40, 0},
         {{1, 0, 0, 80, 0}, {2, 2, 80, 40, 0}, {1, 1, 120, 80, 20}}},
        {"past every range: appended",
         {{1, 0, 0, 100, 0}},
         {1, 1, 300, 10, 0},
         {{1, 0, 0, 100, 0}, {1, 1, 300, 10, 0}}},
        {"an empty range records nothing", {{1, 0, 0, 100, 0}}, {1, 1, 50, 0, 0}, {{1, 0, 0, 100, 0}}},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        RangeList cList;
        for (const SRange& r : c.aBefore) cList.Insert(r.nSong, r.nSection, r.nStart, r.nSize, r.nOffset);
        // The prepared ranges are sorted and do not overlap, so they must be stored exactly as
        // given. Without that the result of the further insert would mean nothing, hence the
        // ASSERT.
        ASSERT_EQ(Ranges(cList), c.aBefore);
        cList.Insert(c.cNew.nSong, c.cNew.nSection, c.cNew.nStart, c.cNew.nSize, c.cNew.nOffset);
        EXPECT_EQ(Ranges(cList), c.aAfter);
    }
}

TEST(RangeList, QueriesAnswerTheRangeHoldingTheOffsetAndMinusOneElsewhere) {
    RangeList* pList = rangeListCreate();
    rangeListInsert(pList, 3, 1, 0, 100, 1000);
    rangeListInsert(pList, 4, -2, 100, 50, 0);
    rangeListInsert(pList, 5, -1, 150, 50, 0);
    EXPECT_EQ(rangeListSongAt(pList, 99), 3);
    EXPECT_EQ(rangeListSectionAt(pList, 99), 1);
    // 99 is the last offset the first range covers, 99 past its start: 1000 + 99.
    EXPECT_EQ(rangeListOffsetAt(pList, 99), 1099);
    // Silence and bridging files belong to no song.
    EXPECT_EQ(rangeListSongAt(pList, 100), -1);
    EXPECT_EQ(rangeListSectionAt(pList, 100), -2);
    EXPECT_EQ(rangeListSongAt(pList, 160), -1);
    EXPECT_EQ(rangeListSectionAt(pList, 160), -1);
    EXPECT_EQ(rangeListOffsetAt(pList, 160), 10);
    // The ranges cover 0 to 199, so 200 is the first offset past them. Section -1 is also a stored
    // value, as at 160; there the offset query tells a held range (10) from none (-1).
    for (int nOffset : {-1, 200, 5000}) {
        EXPECT_EQ(rangeListSongAt(pList, nOffset), -1);
        EXPECT_EQ(rangeListSectionAt(pList, nOffset), -1);
        EXPECT_EQ(rangeListOffsetAt(pList, nOffset), -1);
    }
    rangeListClear(pList);
    EXPECT_EQ(rangeListSectionAt(pList, 50), -1);
    rangeListDestroy(pList);
    EXPECT_EQ(rangeListSongAt(nullptr, 0), -1);
    EXPECT_EQ(rangeListSectionAt(nullptr, 0), -1);
    EXPECT_EQ(rangeListOffsetAt(nullptr, 0), -1);
    rangeListInsert(nullptr, 1, 1, 0, 10, 0);
    rangeListClear(nullptr);
    rangeListDestroy(nullptr);
}

}  // namespace
