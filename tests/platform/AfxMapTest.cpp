/*
 * Runs one set of cases over seven map types, then adds cases for string keys and for the typed
 * wrapper. A traits template supplies the nth key and value of each map, and the fixture uses it
 * to fill a map and to walk it, checking each pair the walk yields against Lookup. A walk starts
 * at GetStartPosition and ends when GetNextAssoc leaves the position null. Entry order is not
 * assumed, so results are gathered in sorted containers before they are compared.
 */
#include "AfxColl.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

// Keys and values for each map type, so one set of cases runs over all the
// maps. Key(n) and Value(n) differ for every n the tests use.
char g_aKeySlots[20000];
// Values for the object maps are taken modulo 64, so in a large map many keys share one object and
// only the keys are distinct.
CObject g_aObjects[64];

CString Text(const char* pszPrefix, int n) {
    CString s;
    s.Format("%s%d", pszPrefix, n);
    return s;
}

// The general template has no body, so adding a map to the type list without a specialization
// fails to compile.
template <class MAP>
struct CMapValues;
template <>
struct CMapValues<CMapStringToPtr> {
    static CString Key(int n) { return Text("key", n); }
    // The shift by one keeps the value apart from the key in the pointer map below. The highest
    // index used is 10000, well inside the array.
    static void* Value(int n) { return &g_aKeySlots[n + 1]; }
};
template <>
struct CMapValues<CMapStringToString> {
    static CString Key(int n) { return Text("key", n); }
    static CString Value(int n) { return Text("value", n); }
};
template <>
struct CMapValues<CMapStringToOb> {
    static CString Key(int n) { return Text("Key", n); }
    static CObject* Value(int n) { return &g_aObjects[n % 64]; }
};
template <>
struct CMapValues<CMapPtrToPtr> {
    static void* Key(int n) { return &g_aKeySlots[n]; }
    static void* Value(int n) { return &g_aKeySlots[n + 1]; }
};
template <>
struct CMapValues<CMapWordToPtr> {
    // The largest key used is 9999 * 3 = 29997, which fits a WORD, so the cast does not fold two
    // keys together.
    static WORD Key(int n) { return static_cast<WORD>(n * 3); }
    static void* Value(int n) { return &g_aKeySlots[n + 1]; }
};
template <>
struct CMapValues<CMapPtrToWord> {
    static void* Key(int n) { return &g_aKeySlots[n]; }
    // Starting at 1 keeps the stored values different from the zero a new entry holds.
    static WORD Value(int n) { return static_cast<WORD>(n + 1); }
};
template <>
struct CMapValues<CMapWordToOb> {
    // Counts down from the top of the WORD range: 10000 keys run from 65535 to 55536 without
    // wrapping.
    static WORD Key(int n) { return static_cast<WORD>(65535 - n); }
    static CObject* Value(int n) { return &g_aObjects[n % 64]; }
};

template <class MAP>
class CMapTest : public ::testing::Test {
protected:
    // The map itself names its key and value types, so the cases can declare variables without
    // knowing which map they run on.
    typedef typename MAP::BASE_KEY KEY;
    typedef typename MAP::BASE_VALUE VALUE;

    static KEY K(int n) { return CMapValues<MAP>::Key(n); }
    static VALUE V(int n) { return CMapValues<MAP>::Value(n); }

    void Fill(int nCount) {
        for (int i = 0; i < nCount; ++i) {
            m_map.SetAt(K(i), V(i));
        }
    }

    // Walks the whole map; every key must come exactly once with its value.
    std::set<KEY> Walk() {
        std::set<KEY> aSeen;
        POSITION pos = m_map.GetStartPosition();
        while (pos) {
            KEY key;
            VALUE value;
            m_map.GetNextAssoc(pos, key, value);
            // The second member of the insert result is false when the key was already in the set,
            // which is how a repeated key shows up.
            EXPECT_TRUE(aSeen.insert(key).second);
            VALUE found;
            EXPECT_TRUE(m_map.Lookup(key, found));
            EXPECT_TRUE(found == value);
        }
        // The check in the loop catches repeats; this one catches entries the walk missed.
        EXPECT_EQ(static_cast<int>(aSeen.size()), m_map.GetCount());
        return aSeen;
    }

    MAP m_map{4};
};

typedef ::testing::Types<CMapStringToPtr, CMapStringToString, CMapStringToOb, CMapPtrToPtr, CMapWordToPtr,
                         CMapPtrToWord, CMapWordToOb>
    MapTypes;
TYPED_TEST_SUITE(CMapTest, MapTypes);

TYPED_TEST(CMapTest, SetLookupOverwriteAndRemove) {
    EXPECT_TRUE(this->m_map.IsEmpty());
    EXPECT_EQ(this->m_map.GetStartPosition(), nullptr);
    // A known value is placed here first so that a Lookup that misses can be seen to leave it
    // untouched.
    typename TestFixture::VALUE value = this->V(9);
    EXPECT_FALSE(this->m_map.Lookup(this->K(1), value));
    EXPECT_TRUE(value == this->V(9));  // a miss leaves the value alone
    EXPECT_FALSE(this->m_map.RemoveKey(this->K(1)));

    this->Fill(3);
    EXPECT_EQ(this->m_map.GetCount(), 3);
    EXPECT_TRUE(this->m_map.Lookup(this->K(1), value));
    EXPECT_TRUE(value == this->V(1));
    EXPECT_FALSE(this->m_map.Lookup(this->K(3), value));

    // Replacing a value must not add an entry, so the count stays at 3.
    this->m_map.SetAt(this->K(1), this->V(7));
    EXPECT_EQ(this->m_map.GetCount(), 3);
    EXPECT_TRUE(this->m_map.Lookup(this->K(1), value));
    EXPECT_TRUE(value == this->V(7));

    // Indexing with an absent key inserts it, so the entry already exists when the next line
    // assigns to it; together they raise the count by one, to 4.
    EXPECT_TRUE(this->m_map[this->K(4)] == typename TestFixture::VALUE());  // a new key starts empty
    this->m_map[this->K(4)] = this->V(4);
    EXPECT_EQ(this->m_map.GetCount(), 4);

    EXPECT_TRUE(this->m_map.RemoveKey(this->K(1)));
    EXPECT_FALSE(this->m_map.RemoveKey(this->K(1)));
    EXPECT_FALSE(this->m_map.Lookup(this->K(1), value));
    EXPECT_EQ(this->Walk(), (std::set<typename TestFixture::KEY>{this->K(0), this->K(2), this->K(4)}));
    this->m_map.RemoveAll();
    EXPECT_TRUE(this->m_map.IsEmpty());
    this->Fill(2);
    EXPECT_EQ(this->m_map.GetCount(), 2);
}

// Enough entries that the table grows several times; every entry must still
// be found and walked once.
TYPED_TEST(CMapTest, ManyEntriesSurviveTheTableGrowing) {
    const UINT nStartSize = this->m_map.GetHashTableSize();
    this->Fill(10000);
    EXPECT_EQ(this->m_map.GetCount(), 10000);
    EXPECT_GT(this->m_map.GetHashTableSize(), nStartSize);
    for (int i = 0; i < 10000; ++i) {
        typename TestFixture::VALUE value;
        // ASSERT stops at the first lost key and prints its number, instead of reporting thousands
        // of failures.
        ASSERT_TRUE(this->m_map.Lookup(this->K(i), value)) << i;
        ASSERT_TRUE(value == this->V(i)) << i;
    }
    EXPECT_EQ(this->Walk().size(), 10000u);
    for (int i = 0; i < 10000; i += 2) {
        EXPECT_TRUE(this->m_map.RemoveKey(this->K(i)));
    }
    // The even keys are gone; the 5000 odd ones must still be reachable.
    EXPECT_EQ(this->Walk().size(), 5000u);
}

// The walk hands out an entry and has already moved past it, so removing
// that entry (or any entry already walked) must not disturb it.
TYPED_TEST(CMapTest, RemoveTheCurrentKeyWhileWalking) {
    this->Fill(500);
    std::set<typename TestFixture::KEY> aSeen;
    typename TestFixture::KEY keyPrevious = this->K(0);
    bool bHavePrevious = false;
    POSITION pos = this->m_map.GetStartPosition();
    int nStep = 0;
    while (pos) {
        typename TestFixture::KEY key;
        typename TestFixture::VALUE value;
        this->m_map.GetNextAssoc(pos, key, value);
        EXPECT_TRUE(aSeen.insert(key).second);
        if (nStep++ % 3 != 0) {
            EXPECT_TRUE(this->m_map.RemoveKey(key));
        } else if (bHavePrevious) {
            this->m_map.RemoveKey(keyPrevious);
        }
        keyPrevious = key;
        bHavePrevious = true;
    }
    // Two of every three steps removed the key just handed out, yet each of the 500 original keys
    // must have been visited once.
    EXPECT_EQ(aSeen.size(), 500u);
    this->Walk();

    // A second walk removes each entry it is given, so the map must be empty once the position
    // runs out.
    pos = this->m_map.GetStartPosition();
    while (pos) {
        typename TestFixture::KEY key;
        typename TestFixture::VALUE value;
        this->m_map.GetNextAssoc(pos, key, value);
        this->m_map.RemoveKey(key);
    }
    EXPECT_TRUE(this->m_map.IsEmpty());
    EXPECT_EQ(this->m_map.GetStartPosition(), nullptr);
}

TYPED_TEST(CMapTest, InitHashTableKeepsEntries) {
    this->m_map.InitHashTable(101);
    EXPECT_EQ(this->m_map.GetHashTableSize(), 101u);
    this->Fill(50);
    // Shrinks a filled table. Fifty entries in seven slots must share them, at least eight in one,
    // and none may be lost.
    this->m_map.InitHashTable(7);
    EXPECT_EQ(this->m_map.GetHashTableSize(), 7u);
    EXPECT_EQ(this->Walk().size(), 50u);
}

TEST(CMapStringTest, KeysAreCaseSensitiveAndEndAtAZeroByte) {
    CMapStringToString map;
    map.SetAt("Name", "upper");
    map.SetAt("name", "lower");
    EXPECT_EQ(map.GetCount(), 2);
    CString s;
    EXPECT_TRUE(map.Lookup("Name", s));
    EXPECT_STREQ(s, "upper");
    EXPECT_FALSE(map.Lookup("NAME", s));

    // A zero-padded name finds the plain one, as CString comparisons do.
    CString sPadded("name\0\0\0\0", 8);
    // The key is eight characters long and the stored one four, so hashing as well as comparing
    // has to stop at the first zero; hashing the padding could lead to another slot.
    EXPECT_TRUE(map.Lookup(sPadded, s));
    EXPECT_STREQ(s, "lower");

    // A value may come from the map itself.
    map.SetAt("copy", map["Name"]);
    // Changes the source entry after the copy, which must keep its own text.
    map["Name"] += "!";
    EXPECT_TRUE(map.Lookup("copy", s));
    EXPECT_STREQ(s, "upper");
    EXPECT_STREQ(map["Name"], "upper!");
    EXPECT_TRUE(map.Lookup(static_cast<LPCSTR>(nullptr), s) == FALSE);
    // A null key is stored as the empty string, so the lookup of "" below finds it.
    map.SetAt(static_cast<LPCSTR>(nullptr), "empty key");
    EXPECT_TRUE(map.Lookup("", s));
    EXPECT_STREQ(s, "empty key");
}

class CEntry : public CObject {
public:
    explicit CEntry(int n) : m_nValue(n) {}
    int m_nValue;
};

TEST(CTypedPtrMapTest, HandsOutTypedKeysAndValues) {
    CEntry a(1);
    CEntry b(2);
    CTypedPtrMap<CMapStringToOb, CString, CEntry*> map;
    map.SetAt("a", &a);
    map["b"] = &b;
    CEntry* pFound = nullptr;
    EXPECT_TRUE(map.Lookup("a", pFound));
    EXPECT_EQ(pFound, &a);
    EXPECT_FALSE(map.Lookup("c", pFound));

    // Sorting by key makes the comparison independent of the order in which the map hands out its
    // entries.
    std::map<CString, int> seen;
    for (POSITION pos = map.GetStartPosition(); pos;) {
        CString sKey;
        CEntry* pEntry = nullptr;
        map.GetNextAssoc(pos, sKey, pEntry);
        seen[sKey] = pEntry->m_nValue;
    }
    EXPECT_EQ(seen, (std::map<CString, int>{{"a", 1}, {"b", 2}}));
    EXPECT_TRUE(map.RemoveKey("a"));

    int nKey = 0;
    CTypedPtrMap<CMapPtrToPtr, int*, CEntry*> byPointer;
    byPointer.SetAt(&nKey, &b);
    EXPECT_TRUE(byPointer.Lookup(&nKey, pFound));
    EXPECT_EQ(pFound, &b);
    POSITION pos = byPointer.GetStartPosition();
    int* pKey = nullptr;
    byPointer.GetNextAssoc(pos, pKey, pFound);
    EXPECT_EQ(pKey, &nKey);
    // The map holds one entry, so a single step must end the walk.
    EXPECT_EQ(pos, nullptr);
}

}  // namespace
