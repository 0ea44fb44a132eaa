/*
 * Exercises the pointer, string and typed lists through insertion, removal, search and walking,
 * and compares the contents with an expected sequence. The pointer-list cases share a fixture
 * whose array supplies the elements, so a stored pointer reads back as a small number. A walk
 * holds a POSITION that GetNext or GetPrev moves on as it hands back the element, and several
 * cases change the list in the middle of such a walk. Order matters there: the position must leave
 * a node before that node is removed.
 */
#include "AfxColl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// A pointer list over a fixed set of numbers; the helpers read it back in both
// directions so a broken back link shows up as well as a broken forward one.
class CPtrListTest : public ::testing::Test {
protected:
    // Bounds the argument of P and the count given to Fill; neither checks it, so a case that
    // needs more numbers must raise this first.
    static constexpr int kValues = 64;

    void SetUp() override {
        for (int i = 0; i < kValues; ++i) {
            m_aValues[i] = i;
        }
    }

    // Equal n gives the same address, which lets Find and the EXPECT_EQ checks compare pointers
    // rather than the numbers behind them.
    void* P(int n) { return &m_aValues[n]; }

    static std::vector<int> Forward(const CPtrList& l) {
        std::vector<int> a;
        // The loop has no step of its own: GetNext advances pos by reference and leaves it null
        // after the tail.
        for (POSITION pos = l.GetHeadPosition(); pos;) {
            a.push_back(*static_cast<int*>(l.GetNext(pos)));
        }
        return a;
    }

    static std::vector<int> Backward(const CPtrList& l) {
        std::vector<int> a;
        for (POSITION pos = l.GetTailPosition(); pos;) {
            // Inserting at the front undoes the tail-to-head order of the walk, so the result can
            // be compared with the same expected vector as Forward.
            a.insert(a.begin(), *static_cast<int*>(l.GetPrev(pos)));
        }
        return a;
    }

    // Checks the forward links, the back links, the count and the empty flag separately, because
    // an insertion or removal can update one and miss another.
    void ExpectContents(const CPtrList& l, const std::vector<int>& expected) {
        EXPECT_EQ(Forward(l), expected);
        EXPECT_EQ(Backward(l), expected);
        EXPECT_EQ(l.GetCount(), static_cast<int>(expected.size()));
        EXPECT_EQ(l.IsEmpty(), expected.empty() ? TRUE : FALSE);
    }

    // Appends to whatever the list already holds; it does not clear it first.
    void Fill(CPtrList& l, int n) {
        for (int i = 0; i < n; ++i) {
            l.AddTail(P(i));
        }
    }

    // The list keeps addresses into this array. Members are destroyed in reverse order, so the
    // array outlives the list declared after it.
    int m_aValues[kValues];
    CPtrList m_list{3};  // small blocks, so walks cross block boundaries
};

TEST_F(CPtrListTest, RemoveTheCurrentNodeWhileWalking) {
    Fill(m_list, 10);
    for (POSITION pos = m_list.GetHeadPosition(); pos;) {
        // GetNext overwrites pos, so the current node's position has to be saved first for
        // RemoveAt.
        POSITION posCurrent = pos;
        int n = *static_cast<int*>(m_list.GetNext(pos));
        if (n % 2 == 0) {
            m_list.RemoveAt(posCurrent);
        }
    }
    ExpectContents(m_list, {1, 3, 5, 7, 9});
}

// The handler of one node removes the node after it: it moves the walker's
// position past that node first, then removes it.
TEST_F(CPtrListTest, RemoveTheNextNodeAfterTakingItsPosition) {
    Fill(m_list, 10);
    std::vector<int> aVisited;
    for (POSITION pos = m_list.GetHeadPosition(); pos;) {
        int n = *static_cast<int*>(m_list.GetNext(pos));
        aVisited.push_back(n);
        // The value 9 is a multiple of 3 but is also the tail, so pos is already null there and
        // there is no next node to remove.
        if (pos && n % 3 == 0) {
            POSITION posDoomed = pos;
            m_list.GetNext(pos);
            m_list.RemoveAt(posDoomed);
        }
    }
    // At 0 the walk stands on 1, steps to 2 and removes 1; in the same way 3 removes 4 and 6
    // removes 7.
    EXPECT_EQ(aVisited, (std::vector<int>{0, 2, 3, 5, 6, 8, 9}));
    ExpectContents(m_list, {0, 2, 3, 5, 6, 8, 9});
}

TEST_F(CPtrListTest, InsertWhileWalking) {
    Fill(m_list, 3);
    std::vector<int> aVisited;
    for (POSITION pos = m_list.GetHeadPosition(); pos;) {
        POSITION posCurrent = pos;
        int n = *static_cast<int*>(m_list.GetNext(pos));
        aVisited.push_back(n);
        if (n == 1) {
            m_list.InsertBefore(posCurrent, P(10));       // behind the walk: not visited
            // After the visit to 1, pos names 2. Taking the position InsertAfter returns puts 11
            // next; without the assignment the walk would skip it.
            pos = m_list.InsertAfter(posCurrent, P(11));  // the walk goes on through it
            m_list.AddTail(P(12));
        }
    }
    EXPECT_EQ(aVisited, (std::vector<int>{0, 1, 11, 2, 12}));
    ExpectContents(m_list, {0, 10, 1, 11, 2, 12});
}

TEST_F(CPtrListTest, OneElementListHeadIsTail) {
    POSITION pos = m_list.AddHead(P(5));
    EXPECT_EQ(m_list.GetHeadPosition(), pos);
    EXPECT_EQ(m_list.GetTailPosition(), pos);
    EXPECT_EQ(m_list.GetHead(), P(5));
    EXPECT_EQ(m_list.GetTail(), P(5));
    // The single node is taken out once from the tail and once, further down, from the head, since
    // either removal must clear both ends.
    EXPECT_EQ(m_list.RemoveTail(), P(5));
    ExpectContents(m_list, {});
    EXPECT_EQ(m_list.GetHeadPosition(), nullptr);
    EXPECT_EQ(m_list.GetTailPosition(), nullptr);

    m_list.AddTail(P(6));
    EXPECT_EQ(m_list.RemoveHead(), P(6));
    ExpectContents(m_list, {});

    // The reference forms write in place.
    m_list.AddTail(P(1));
    // With one element, head and tail are the same slot, so a write through GetHead must show
    // through GetTail.
    m_list.GetHead() = P(2);
    EXPECT_EQ(m_list.GetTail(), P(2));
    m_list.GetTail() = P(3);
    ExpectContents(m_list, {3});
}

TEST_F(CPtrListTest, HeadTailAndInsertAtTheEnds) {
    m_list.AddTail(P(2));
    m_list.AddHead(P(1));
    m_list.AddTail(P(3));
    m_list.InsertBefore(m_list.GetHeadPosition(), P(0));
    m_list.InsertAfter(m_list.GetTailPosition(), P(4));
    m_list.InsertBefore(nullptr, P(9));  // no position: the head
    m_list.InsertAfter(nullptr, P(8));   // no position: the tail
    ExpectContents(m_list, {9, 0, 1, 2, 3, 4, 8});
    EXPECT_EQ(m_list.RemoveHead(), P(9));
    EXPECT_EQ(m_list.RemoveTail(), P(8));
    ExpectContents(m_list, {0, 1, 2, 3, 4});
}

TEST_F(CPtrListTest, FindAndFindIndex) {
    Fill(m_list, 5);
    // The value 2 now sits at indexes 2 and 5, so a search has a second match to find.
    m_list.AddTail(P(2));
    POSITION posFirst = m_list.Find(P(2));
    ASSERT_NE(posFirst, nullptr);
    EXPECT_EQ(m_list.GetAt(posFirst), P(2));
    // A search given a position begins after that node, not at it; otherwise it would return
    // posFirst again.
    POSITION posSecond = m_list.Find(P(2), posFirst);
    EXPECT_EQ(posSecond, m_list.GetTailPosition());
    EXPECT_EQ(m_list.Find(P(2), posSecond), nullptr);
    EXPECT_EQ(m_list.Find(P(40)), nullptr);
    EXPECT_EQ(m_list.Find(P(0), m_list.GetHeadPosition()), nullptr);

    EXPECT_EQ(m_list.FindIndex(0), m_list.GetHeadPosition());
    EXPECT_EQ(m_list.FindIndex(2), posFirst);
    EXPECT_EQ(m_list.FindIndex(5), posSecond);
    // Six elements make 0 to 5 the valid indexes; one past the end and a negative index both give
    // null.
    EXPECT_EQ(m_list.FindIndex(6), nullptr);
    EXPECT_EQ(m_list.FindIndex(-1), nullptr);

    m_list.SetAt(posFirst, P(7));
    ExpectContents(m_list, {0, 1, 7, 3, 4, 2});
}

// A removed node is reused by the next insertion; the positions of the nodes
// that stayed still name them.
TEST_F(CPtrListTest, FreedNodeIsReusedAndOtherPositionsStayValid) {
    std::vector<POSITION> aPos;
    for (int i = 0; i < 7; ++i) {
        aPos.push_back(m_list.AddTail(P(i)));
    }
    m_list.RemoveAt(aPos[3]);
    m_list.RemoveAt(aPos[5]);
    POSITION posNew = m_list.AddHead(P(20));
    // Either freed node is accepted, so the test does not depend on the order in which they are
    // reused.
    EXPECT_TRUE(posNew == aPos[3] || posNew == aPos[5]);
    m_list.AddHead(P(21));
    // Indexes 3 and 5 are left out because their positions were given up by RemoveAt.
    for (int i : {0, 1, 2, 4, 6}) {
        EXPECT_EQ(m_list.GetAt(aPos[static_cast<size_t>(i)]), P(i));
    }
    ExpectContents(m_list, {21, 20, 0, 1, 2, 4, 6});
}

TEST_F(CPtrListTest, AddAnotherListAndItself) {
    CPtrList other;
    other.AddTail(P(7));
    other.AddTail(P(8));
    Fill(m_list, 2);
    m_list.AddTail(&other);
    // The block goes in front in its own order, 7 then 8, not reversed as adding the elements one
    // at a time at the head would do.
    m_list.AddHead(&other);
    ExpectContents(m_list, {7, 8, 0, 1, 7, 8});
    EXPECT_EQ(other.GetCount(), 2);

    CPtrList self;
    self.AddTail(P(1));
    self.AddTail(P(2));
    // The source grows while it is being read, so the copy must stop at the elements present at
    // the start: two become four, then eight.
    self.AddTail(&self);
    self.AddHead(&self);
    ExpectContents(self, {1, 2, 1, 2, 1, 2, 1, 2});
}

TEST_F(CPtrListTest, RemoveAllThenReuse) {
    Fill(m_list, 20);
    m_list.RemoveAll();
    ExpectContents(m_list, {});
    Fill(m_list, 4);
    ExpectContents(m_list, {0, 1, 2, 3});
}

// A list told to keep its blocks hands out the same nodes after it empties,
// and reads as any other list; RemoveAll still gives them back.
TEST_F(CPtrListTest, AListThatKeepsItsBlocksRefillsFromThem) {
    m_list.KeepBlocksWhenEmpty();
    std::vector<POSITION> aFirst;
    for (int i = 0; i < 5; ++i) aFirst.push_back(m_list.AddTail(P(i)));
    while (!m_list.IsEmpty()) m_list.RemoveHead();
    ExpectContents(m_list, {});
    std::vector<POSITION> aSecond;
    // New values are used so that leftovers of the first filling cannot pass the content check.
    for (int i = 0; i < 5; ++i) aSecond.push_back(m_list.AddTail(P(i + 10)));
    for (POSITION pos : aSecond) EXPECT_NE(std::find(aFirst.begin(), aFirst.end(), pos), aFirst.end());
    ExpectContents(m_list, {10, 11, 12, 13, 14});
    m_list.RemoveAll();
    ExpectContents(m_list, {});
    Fill(m_list, 4);
    ExpectContents(m_list, {0, 1, 2, 3});
}

TEST_F(CPtrListTest, MisuseIsAProgrammerError) {
#ifdef NDEBUG
    GTEST_SKIP() << "assertions are compiled out";
#else
    // EXPECT_DEATH runs its statement in a child process, so the list here is still empty when
    // Fill is called. The empty pattern accepts any message.
    EXPECT_DEATH(m_list.GetHead(), "");
    EXPECT_DEATH(m_list.RemoveTail(), "");
    Fill(m_list, 3);
    POSITION pos = m_list.FindIndex(1);
    m_list.RemoveAt(pos);
    EXPECT_DEATH(m_list.GetAt(pos), "");
    EXPECT_DEATH(m_list.RemoveAt(pos), "");
#endif
}

TEST(CStringListTest, HoldsCopiesOfTheStrings) {
    CStringList list;
    CString s("alpha");
    list.AddTail(s);
    list.AddTail("beta");
    list.AddHead(CString("zero"));
    s.MakeUpper();
    // "alpha" is at index 1 because "zero" was put in front of it; changing s afterwards must not
    // reach the stored copy.
    EXPECT_STREQ(list.GetAt(list.FindIndex(1)), "alpha");

    POSITION pos = list.Find("beta");
    ASSERT_NE(pos, nullptr);
    EXPECT_EQ(list.Find("Beta"), nullptr);
    list.GetAt(pos) += "!";
    EXPECT_STREQ(list.GetTail(), "beta!");

    // Adding an element of the list to the same list copies it first.
    list.AddTail(list.GetHead());
    EXPECT_STREQ(list.RemoveTail(), "zero");
    EXPECT_STREQ(list.RemoveHead(), "zero");
    EXPECT_EQ(list.GetCount(), 2);
    for (int i = 0; i < 50; ++i) {
        CString sItem;
        sItem.Format("item %d", i);
        list.AddTail(sItem);
    }
    list.RemoveAt(list.FindIndex(10));
    // Two strings were left, fifty were added and one was removed: 2 + 50 - 1 = 51.
    EXPECT_EQ(list.GetCount(), 51);
}

class CThing : public CObject {
    DECLARE_DYNAMIC(CThing)
public:
    explicit CThing(int n) : m_nValue(n) {}
    int m_nValue;
};
IMPLEMENT_DYNAMIC(CThing, CObject)

TEST(CTypedPtrListTest, HandsOutTheElementType) {
    CThing a(1);
    CThing b(2);
    CThing c(3);
    CTypedPtrList<CObList, CThing*> list;
    list.AddTail(&a);
    list.AddTail(&b);
    list.AddHead(&c);
    int nSum = 0;
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        // Each value becomes one decimal digit, so the sum also proves the order: 3, then 31, then
        // 312.
        nSum = nSum * 10 + list.GetNext(pos)->m_nValue;
    }
    EXPECT_EQ(nSum, 312);
    EXPECT_EQ(list.GetHead()->m_nValue, 3);
    EXPECT_EQ(list.GetTail()->m_nValue, 2);
    // Overwrites c's slot, leaving a, a, b; after one removal at each end the middle a remains for
    // the class check.
    list.GetHead() = &a;
    EXPECT_EQ(list.RemoveHead(), &a);
    EXPECT_EQ(list.RemoveTail(), &b);
    EXPECT_TRUE(list.GetHead()->IsKindOf(RUNTIME_CLASS(CThing)));

    CTypedPtrList<CPtrList, int*> ints;
    int n = 4;
    ints.AddTail(&n);
    const CTypedPtrList<CPtrList, int*>& rConst = ints;
    EXPECT_EQ(*rConst.GetHead(), 4);
    EXPECT_EQ(ints.Find(&n), ints.GetHeadPosition());
}

}  // namespace
