/*
 * Runs one set of cases over the six plain MFC-style arrays, then a separate one over the typed
 * pointer wrapper. Tests speak of elements by small numbers: CArrayValues turns a number into a
 * value of the element type, Fill adds numbers from 1 up, and Numbers turns the array back into
 * numbers to compare. Because zero stands for a fresh element in all six types, the same expected
 * list serves pointers, integers and strings. Each test gets a new fixture and so starts with an
 * empty array.
 */
#include "AfxColl.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Element values for each array type, so one set of cases runs over all of
// the plain arrays. Value(0) is the zero a new element starts as.
char g_aSlots[256];

// Declared without a body, so an array type added to ArrayTypes without its own values fails to
// compile.
template <class ARRAY>
struct CArrayValues;
template <>
struct CArrayValues<CPtrArray> {
    // Addresses within g_aSlots are distinct and valid to form for n below 256. They are only
    // compared, never read through.
    static void* Value(int n) { return n == 0 ? nullptr : &g_aSlots[n]; }
};
template <>
struct CArrayValues<CDWordArray> {
    // The top bit is set so that a value passed through a narrower or signed type on its way would
    // come back changed.
    static DWORD Value(int n) { return n == 0 ? 0u : 0x80000000u + static_cast<DWORD>(n); }
};
template <>
struct CArrayValues<CWordArray> {
    static WORD Value(int n) { return static_cast<WORD>(n == 0 ? 0 : 0x8000 + n); }
};
template <>
struct CArrayValues<CByteArray> {
    // Numbers are distinct only up to 255 here. This is the narrowest type, and it limits the
    // numbers the shared cases can use.
    static BYTE Value(int n) { return static_cast<BYTE>(n); }
};
template <>
struct CArrayValues<CUIntArray> {
    static UINT Value(int n) { return static_cast<UINT>(n) * 7u; }
};
template <>
struct CArrayValues<CStringArray> {
    static CString Value(int n) {
        CString s;
        if (n != 0) {
            s.Format("v%d", n);
        }
        return s;
    }
};

template <class ARRAY>
class CArrayTest : public ::testing::Test {
protected:
    static auto V(int n) { return CArrayValues<ARRAY>::Value(n); }

    // Reads the array back as value numbers (-1 for a value no number makes).
    std::vector<int> Numbers() const {
        // Tries numbers 0 to 199 and takes the first that matches, so tests that call this must
        // keep their numbers below 200.
        std::vector<int> a;
        for (int i = 0; i < m_array.GetSize(); ++i) {
            int nFound = -1;
            for (int n = 0; n < 200; ++n) {
                if (m_array.GetAt(i) == V(n)) {
                    nFound = n;
                    break;
                }
            }
            a.push_back(nFound);
        }
        return a;
    }

    void Fill(int nCount) {
        for (int i = 1; i <= nCount; ++i) {
            // Add answers the index of the new element, which is the size before the call.
            int nExpected = m_array.GetSize();
            EXPECT_EQ(m_array.Add(V(i)), nExpected);
        }
    }

    ARRAY m_array;
};

typedef ::testing::Types<CPtrArray, CDWordArray, CWordArray, CByteArray, CUIntArray, CStringArray> ArrayTypes;
TYPED_TEST_SUITE(CArrayTest, ArrayTypes);

TYPED_TEST(CArrayTest, GrowsAndKeepsEveryElement) {
    // Ten rounds of 1 to 150 instead of 1 to 1500, since a BYTE couldn't tell the latter apart.
    // Element i is then number i % 150 + 1: index 1499 gives 150.
    for (int nRound = 0; nRound < 10; ++nRound) {
        this->Fill(150);
    }
    EXPECT_EQ(this->m_array.GetSize(), 1500);
    EXPECT_EQ(this->m_array.GetCount(), 1500);
    EXPECT_EQ(this->m_array.GetUpperBound(), 1499);
    for (int i = 0; i < 1500; ++i) {
        ASSERT_EQ(this->m_array[i], this->V(i % 150 + 1)) << i;
    }
    EXPECT_EQ(this->m_array.GetData()[1499], this->V(150));
    this->m_array.FreeExtra();
    EXPECT_EQ(this->m_array.GetSize(), 1500);
    this->m_array.RemoveAll();
    EXPECT_EQ(this->m_array.GetSize(), 0);
    EXPECT_EQ(this->m_array.GetUpperBound(), -1);
}

TYPED_TEST(CArrayTest, SetSizeGrowsWithZerosAndShrinks) {
    this->Fill(3);
    // The second argument is the step by which storage grows and has no effect on the size, which
    // becomes 6.
    this->m_array.SetSize(6, 2);
    EXPECT_EQ(this->Numbers(), (std::vector<int>{1, 2, 3, 0, 0, 0}));
    this->m_array.SetSize(2);
    EXPECT_EQ(this->Numbers(), (std::vector<int>{1, 2}));
    // Index 2 held number 3 before the array shrank. It must come back as zero, so growing within
    // storage already held has to clear the elements too.
    this->m_array.SetSize(4);
    EXPECT_EQ(this->Numbers(), (std::vector<int>{1, 2, 0, 0}));
    this->m_array.SetSize(0);
    EXPECT_EQ(this->m_array.GetSize(), 0);
}

TYPED_TEST(CArrayTest, SetAtGrowFillsTheGap) {
    this->m_array.SetAtGrow(3, this->V(9));
    EXPECT_EQ(this->Numbers(), (std::vector<int>{0, 0, 0, 9}));
    this->m_array.SetAtGrow(1, this->V(8));
    EXPECT_EQ(this->Numbers(), (std::vector<int>{0, 8, 0, 9}));
    this->m_array.SetAt(0, this->V(7));
    this->m_array.ElementAt(2) = this->V(6);
    EXPECT_EQ(this->Numbers(), (std::vector<int>{7, 8, 6, 9}));
}

TYPED_TEST(CArrayTest, InsertAtAndRemoveAt) {
    this->Fill(4);
    this->m_array.InsertAt(0, this->V(10));
    // The count repeats the value: three copies go in at 2 and what was there moves up by three.
    this->m_array.InsertAt(2, this->V(11), 3);
    EXPECT_EQ(this->Numbers(), (std::vector<int>{10, 1, 11, 11, 11, 2, 3, 4}));
    this->m_array.InsertAt(8, this->V(12));      // at the end
    this->m_array.InsertAt(11, this->V(13), 2);  // past the end: a zero gap
    EXPECT_EQ(this->Numbers(), (std::vector<int>{10, 1, 11, 11, 11, 2, 3, 4, 12, 0, 0, 13, 13}));

    this->m_array.RemoveAt(2, 3);
    this->m_array.RemoveAt(0);
    EXPECT_EQ(this->Numbers(), (std::vector<int>{1, 2, 3, 4, 12, 0, 0, 13, 13}));
    // Nine elements are left, so 5 + 4 is exactly the end and still allowed. A count of 0 on the
    // next line is accepted and removes nothing.
    this->m_array.RemoveAt(5, 4);  // up to the end
    this->m_array.RemoveAt(1, 0);
    EXPECT_EQ(this->Numbers(), (std::vector<int>{1, 2, 3, 4, 12}));
}

TYPED_TEST(CArrayTest, AppendCopyAndInsertAnArray) {
    this->Fill(3);
    TypeParam other;
    other.Add(this->V(20));
    other.Add(this->V(21));
    // Append answers the index of the first element added, here the old size 3.
    EXPECT_EQ(this->m_array.Append(other), 3);
    EXPECT_EQ(this->Numbers(), (std::vector<int>{1, 2, 3, 20, 21}));
    this->m_array.InsertAt(1, &other);
    EXPECT_EQ(this->Numbers(), (std::vector<int>{1, 20, 21, 2, 3, 20, 21}));
    this->m_array.Copy(other);
    EXPECT_EQ(this->Numbers(), (std::vector<int>{20, 21}));

    // The same array on both sides.
    this->m_array.Append(this->m_array);
    EXPECT_EQ(this->Numbers(), (std::vector<int>{20, 21, 20, 21}));
    // The elements to insert are those from before the shift. 20, 21, 20, 21 put in after the
    // first 20 gives the eight below; reading the source while it moves would repeat wrong ones.
    this->m_array.InsertAt(1, &this->m_array);
    EXPECT_EQ(this->Numbers(), (std::vector<int>{20, 20, 21, 20, 21, 21, 20, 21}));
    this->m_array.Copy(this->m_array);
    EXPECT_EQ(this->m_array.GetSize(), 8);
}

// An element of the array handed back to it must be read before the array
// moves to a bigger block.
TYPED_TEST(CArrayTest, ElementOfTheSameArrayAsArgument) {
    this->m_array.Add(this->V(5));
    for (int i = 0; i < 100; ++i) {
        this->m_array.Add(this->m_array.ElementAt(0));
    }
    // 101 elements plus 40 copies make 141, so index 140 is the last one filled. Growing to 501
    // leaves 141 to 499 as zeros.
    this->m_array.InsertAt(0, this->m_array.ElementAt(50), 40);
    this->m_array.SetAtGrow(500, this->m_array.ElementAt(3));
    EXPECT_EQ(this->m_array.GetSize(), 501);
    EXPECT_EQ(this->m_array[140], this->V(5));
    EXPECT_EQ(this->m_array[500], this->V(5));
    EXPECT_EQ(this->m_array[499], this->V(0));
}

TYPED_TEST(CArrayTest, IndexOutsideTheArrayIsAProgrammerError) {
#ifdef NDEBUG
    GTEST_SKIP() << "assertions are compiled out";
#else
    this->Fill(2);
    // Each statement runs in a child process, so the array here keeps its two elements from one
    // check to the next. The empty pattern accepts whatever message the assertion prints.
    EXPECT_DEATH(this->m_array.GetAt(2), "");
    EXPECT_DEATH(this->m_array.GetAt(-1), "");
    EXPECT_DEATH(this->m_array.SetAt(2, this->V(1)), "");
    EXPECT_DEATH(this->m_array.ElementAt(5), "");
    EXPECT_DEATH(this->m_array[2], "");
    // Index 1 is inside, but 1 + 2 goes past the two elements: the range as a whole is checked,
    // not just its start.
    EXPECT_DEATH(this->m_array.RemoveAt(1, 2), "");
    EXPECT_DEATH(this->m_array.RemoveAt(-1), "");
    EXPECT_DEATH(this->m_array.InsertAt(-1, this->V(1)), "");
#endif
}

TEST(CTypedPtrArrayTest, HandsOutTheElementType) {
    // Derived from CObject because CObArray stores CObject pointers; the wrapper casts them back
    // to CItem*.
    struct CItem : CObject {
        explicit CItem(int n) : m_nValue(n) {}
        int m_nValue;
    };
    CItem a(1);
    CItem b(2);
    CTypedPtrArray<CObArray, CItem*> array;
    EXPECT_EQ(array.Add(&a), 0);
    array.SetAtGrow(2, &b);
    EXPECT_EQ(array.GetAt(1), nullptr);
    array[1] = &b;
    array.InsertAt(0, &b, 2);
    int nSum = 0;
    for (int i = 0; i < array.GetSize(); ++i) {
        // Each item becomes one digit, so the sum shows the order as well: b, b, a, b, b reads
        // 22122.
        nSum = nSum * 10 + array[i]->m_nValue;
    }
    EXPECT_EQ(nSum, 22122);
    const CTypedPtrArray<CObArray, CItem*>& rConst = array;
    EXPECT_EQ(rConst[2]->m_nValue, 1);

    CTypedPtrArray<CObArray, CItem*> other;
    // Pointers are copied, not the items. Both arrays refer to a and b on the stack, and neither
    // deletes them. Index 7 is the third element of the appended half, a.
    other.Copy(array);
    other.Append(array);
    EXPECT_EQ(other.GetSize(), 10);
    EXPECT_EQ(other.ElementAt(7), &a);
}

}  // namespace
