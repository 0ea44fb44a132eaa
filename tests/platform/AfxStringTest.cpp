/*
 * Checks CString from its storage up to its text operations. The first group compares buffer
 * addresses to tell whether two strings share text, then writes to one and verifies that the other
 * is unchanged, also while a raw buffer is out and across threads. The later groups cover
 * construction, concatenation, extraction, searching, editing, formatting and comparison, often as
 * tables of input and expected result. Text with zero bytes inside is compared by length, because
 * the C string checks stop at the first zero.
 */
#include "AfxString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

// Builds from the stored length, so zero bytes inside the text survive into the comparison.
std::string Bytes(const CString& s) { return std::string(static_cast<LPCSTR>(s), static_cast<size_t>(s.GetLength())); }

// --- sharing and copy-on-write ----------------------------------------------

TEST(CStringSharing, CopySharesTextUntilOneSideWrites) {
    CString a("shared text");
    CString b = a;
    // The conversion gives the address of the text itself, so equal pointers mean one shared
    // block, not just equal contents.
    EXPECT_EQ(static_cast<LPCSTR>(a), static_cast<LPCSTR>(b));

    b.SetAt(0, 'S');
    EXPECT_STREQ(a, "shared text");
    EXPECT_STREQ(b, "Shared text");
    EXPECT_NE(static_cast<LPCSTR>(a), static_cast<LPCSTR>(b));
}

// Every member that changes the text must separate a shared copy first.
TEST(CStringSharing, EveryWriterLeavesTheOtherCopyAlone) {
    // The name appears in the failure message, since the writers are otherwise anonymous lambdas.
    struct Case {
        const char* pszName;
        std::function<void(CString&)> write;
    };
    const std::vector<Case> cases = {
        {"SetAt", [](CString& s) { s.SetAt(1, 'X'); }},
        {"+= string", [](CString& s) { s += CString("!"); }},
        {"+= text", [](CString& s) { s += "!"; }},
        {"+= char", [](CString& s) { s += '!'; }},
        {"MakeUpper", [](CString& s) { s.MakeUpper(); }},
        {"MakeLower", [](CString& s) { s.MakeLower(); }},
        {"MakeReverse", [](CString& s) { s.MakeReverse(); }},
        {"Replace char", [](CString& s) { s.Replace('a', 'b'); }},
        {"Replace text", [](CString& s) { s.Replace("Ab", "zz"); }},
        {"Remove", [](CString& s) { s.Remove('a'); }},
        {"Insert char", [](CString& s) { s.Insert(2, '#'); }},
        {"Insert text", [](CString& s) { s.Insert(2, "##"); }},
        {"Delete", [](CString& s) { s.Delete(1, 2); }},
        {"TrimLeft", [](CString& s) { s.TrimLeft(); }},
        {"TrimRight", [](CString& s) { s.TrimRight(); }},
        {"TrimLeft set", [](CString& s) { s.TrimLeft(" A"); }},
        {"TrimRight char", [](CString& s) { s.TrimRight(' '); }},
        {"Format", [](CString& s) { s.Format("%d", 42); }},
        {"AppendFormat", [](CString& s) { s.AppendFormat("%d", 42); }},
        {"assign text", [](CString& s) { s = "other"; }},
        {"Empty", [](CString& s) { s.Empty(); }},
        {"GetBuffer",
         [](CString& s) {
             // Asking for no extra room must still give a private, writable buffer, or this write
             // would land in the original as well.
             s.GetBuffer(0)[0] = 'Q';
             s.ReleaseBuffer();
         }},
        {"GetBufferSetLength",
         [](CString& s) {
             memset(s.GetBufferSetLength(3), 'Q', 3);
             s.ReleaseBuffer();
         }},
    };
    for (const Case& c : cases) {
        // The text has blanks at both ends, an 'a' and "Ab", so that the trimming, replacing and
        // removing writers really have something to change.
        CString original("  AbcabcAb  ");
        CString copy = original;
        c.write(copy);
        EXPECT_STREQ(original, "  AbcabcAb  ") << c.pszName;
        // Length is checked on its own because a string comparison would not notice a changed
        // length with the same characters before the zero.
        EXPECT_EQ(original.GetLength(), 12) << c.pszName;
    }
}

TEST(CStringSharing, GetBufferOnASharedStringWritesOnlyItsOwnCopy) {
    CString a("abcdef");
    CString b = a;
    // More room than the shared six-character block needs, so b must move to a block of its own
    // while a keeps the old one.
    char* p = b.GetBuffer(32);
    strcpy(p, "a longer text than before");
    b.ReleaseBuffer();
    EXPECT_STREQ(a, "abcdef");
    EXPECT_STREQ(b, "a longer text than before");
    EXPECT_EQ(b.GetLength(), 25);
}

// While the buffer is out, a copy must not see later writes through it.
TEST(CStringSharing, CopyTakenWhileBufferIsOutIsIndependent) {
    CString a("hello");
    char* p = a.GetBuffer(0);
    // The pointer p can still write into a's text, so this copy has to duplicate the characters
    // instead of sharing them.
    CString b = a;
    p[0] = 'J';
    a.ReleaseBuffer();
    EXPECT_STREQ(a, "Jello");
    EXPECT_STREQ(b, "hello");

    // Released: copies share again.
    CString c = a;
    EXPECT_EQ(static_cast<LPCSTR>(a), static_cast<LPCSTR>(c));
}

TEST(CStringSharing, LockedBufferIsNeverShared) {
    CString a("locked");
    char* p = a.LockBuffer();
    // The lock is still held, so b gets its own text; the copy made after UnlockBuffer shares
    // again.
    CString b = a;
    p[0] = 'L';
    EXPECT_STREQ(b, "locked");
    a.UnlockBuffer();
    CString c = a;
    EXPECT_EQ(static_cast<LPCSTR>(a), static_cast<LPCSTR>(c));
    EXPECT_STREQ(c, "Locked");
}

TEST(CStringSharing, MoveLeavesTheSourceEmpty) {
    CString a("moving");
    CString b(std::move(a));
    EXPECT_STREQ(b, "moving");
    EXPECT_TRUE(a.IsEmpty());  // NOLINT(bugprone-use-after-move)
    a = std::move(b);
    EXPECT_STREQ(a, "moving");
    CString& rSame = a;
    // Self-assignment: code that dropped the old text before taking the source's would lose it
    // here.
    a = rSame;
    EXPECT_STREQ(a, "moving");
}

// Copies of one text go to many threads; each changes its copy while the
// others still share the block. Under the sanitizers a count that is not
// atomic or a write into a shared block shows up as a fault or a race.
TEST(CStringSharing, CopiesModifiedOnSeveralThreads) {
    const CString sOriginal("the quick brown fox jumps over the lazy dog");
    constexpr int kThreads = 8;
    constexpr int kRounds = 2000;
    // Sized before the threads start, so each one writes only its own element and the vector never
    // reallocates under them.
    std::vector<std::string> aResults(kThreads);
    std::vector<std::thread> aThreads;
    for (int t = 0; t < kThreads; ++t) {
        // The index is captured by value because the loop goes on changing its variable while the
        // threads run.
        aThreads.emplace_back([&sOriginal, &aResults, t] {
            CString sLast;
            for (int i = 0; i < kRounds; ++i) {
                CString sCopy = sOriginal;  // concurrent reads of one object
                CString sKeep = sCopy;
                sCopy.MakeUpper();
                sCopy.Replace("THE", "A");
                sCopy += static_cast<char>('0' + t);
                // A mismatch ends the thread with its result still empty, and the comparison after
                // the join then reports it.
                if (sKeep != sOriginal) {
                    return;
                }
                sLast = sCopy;
            }
            aResults[static_cast<size_t>(t)] = Bytes(sLast);
        });
    }
    CString sMine = sOriginal;
    for (int i = 0; i < kRounds; ++i) {
        CString sTmp = sMine;
        // The temporary copy shares this text in each round, so SetAt has to separate the two
        // every time while other threads hold copies of the original.
        sMine.SetAt(0, static_cast<char>('a' + i % 26));
        sTmp.MakeReverse();
    }
    // The results may be read only after each writer has finished.
    for (std::thread& th : aThreads) {
        th.join();
    }
    EXPECT_STREQ(sOriginal, "the quick brown fox jumps over the lazy dog");
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(aResults[static_cast<size_t>(t)],
                  "A QUICK BROWN FOX JUMPS OVER A LAZY DOG" + std::string(1, static_cast<char>('0' + t)));
    }
}

// --- construction, buffer and embedded zeros ---------------------------------

TEST(CStringBasics, Constructors) {
    EXPECT_STREQ(CString(), "");
    EXPECT_STREQ(CString(static_cast<LPCSTR>(nullptr)), "");
    EXPECT_STREQ(CString("abc"), "abc");
    EXPECT_STREQ(CString("abcdef", 3), "abc");
    EXPECT_STREQ(CString('x', 4), "xxxx");
    EXPECT_TRUE(CString('x', 0).IsEmpty());
    // Zero and negative counts both give an empty string.
    EXPECT_TRUE(CString('x', -3).IsEmpty());
    EXPECT_TRUE(CString("abc", -1).IsEmpty());
}

TEST(CStringBasics, EmbeddedZerosCountInLengthButEndComparisons) {
    // The explicit length keeps the zeros: A and B are at 0 and 1, a zero at 2, C and D at 3 and
    // 4, then padding. Find and Mid see all eight characters, while strlen and == stop after two.
    CString s("AB\0CD\0\0\0", 8);
    EXPECT_EQ(s.GetLength(), 8);
    EXPECT_EQ(strlen(s), 2u);
    EXPECT_EQ(s.Find('C'), 3);
    EXPECT_EQ(s.Find("CD"), 3);
    EXPECT_EQ(Bytes(s.Mid(3, 2)), "CD");
    EXPECT_TRUE(s == "AB");
    EXPECT_TRUE(s == CString("AB"));

    CString sPadded("NAME\0\0\0\0", 8);
    // Strips the four padding zeros, so the length drops from 8 to 4.
    sPadded.TrimRight('\0');
    EXPECT_EQ(sPadded.GetLength(), 4);
    EXPECT_STREQ(sPadded, "NAME");
}

TEST(CStringBasics, ReleaseBufferMeasuresOrTakesTheGivenLength) {
    CString s;
    char* p = s.GetBuffer(16);
    strcpy(p, "measured");
    s.ReleaseBuffer();
    EXPECT_EQ(s.GetLength(), 8);

    p = s.GetBuffer(16);
    memcpy(p, "abc\0def", 7);
    // The given length keeps "def" after the zero; measuring would have stopped at 3.
    s.ReleaseBuffer(7);
    EXPECT_EQ(s.GetLength(), 7);
    EXPECT_EQ(Bytes(s), std::string("abc\0def", 7));

    // GetBuffer keeps the text; GetBufferSetLength zero-fills what it adds.
    CString t("xy");
    EXPECT_STREQ(t.GetBuffer(100), "xy");
    t.ReleaseBuffer();
    char* q = t.GetBufferSetLength(5);
    EXPECT_EQ(std::string(q, 5), std::string("xy\0\0\0", 5));
    EXPECT_EQ(t.GetLength(), 5);
    // A length below the current one cuts the text: of five characters only the first is kept.
    t.ReleaseBuffer(1);
    EXPECT_STREQ(t, "x");
}

TEST(CStringBasics, GetAtSetAtAndIndexing) {
    CString s("abc");
    EXPECT_EQ(s.GetAt(0), 'a');
    EXPECT_EQ(s[2], 'c');
    s.SetAt(1, 'B');
    EXPECT_STREQ(s, "aBc");
}

TEST(CStringDeathTest, IndexOutsideTheTextIsAProgrammerError) {
#ifdef NDEBUG
    GTEST_SKIP() << "assertions are compiled out";
#else
    CString s("abc");
    // Valid indexes are 0 to 2. The position of the terminating zero is refused too, although a C
    // string could be read there.
    EXPECT_DEATH(s.GetAt(3), "");
    EXPECT_DEATH(s.GetAt(-1), "");
    EXPECT_DEATH(s.SetAt(3, 'x'), "");
    CString sEmpty;
    EXPECT_DEATH(sEmpty.GetAt(0), "");
#endif
}

// --- concatenation -----------------------------------------------------------

TEST(CStringConcat, AllOperandCombinations) {
    CString a("ab");
    CString b("cd");
    EXPECT_STREQ(a + b, "abcd");
    EXPECT_STREQ(a + "xy", "abxy");
    EXPECT_STREQ("xy" + a, "xyab");
    EXPECT_STREQ(a + 'z', "abz");
    EXPECT_STREQ('z' + a, "zab");
    EXPECT_STREQ(CString() + CString(), "");
    EXPECT_STREQ(a + static_cast<LPCSTR>(nullptr), "ab");

    CString s;
    s += a;
    EXPECT_EQ(static_cast<LPCSTR>(s), static_cast<LPCSTR>(a));  // appended to empty: shares
    // The text is shared with a at this point, so the append must separate it first; the last
    // check confirms a is still "ab".
    s += "-";
    s += 'q';
    EXPECT_STREQ(s, "ab-q");
    EXPECT_STREQ(a, "ab");
}

// Arguments that point into the string being changed must read the old text.
TEST(CStringConcat, ArgumentsFromTheSameString) {
    CString s("abc");
    s += s;
    EXPECT_STREQ(s, "abcabc");
    // Points at the second "abc" inside the buffer that is about to grow, so the append must still
    // be able to read it afterwards.
    s += static_cast<LPCSTR>(s) + 3;
    EXPECT_STREQ(s, "abcabcabc");

    CString t("xyz");
    // Inserts the whole old text after the first character: x, then xyz, then yz.
    t.Insert(1, static_cast<LPCSTR>(t));
    EXPECT_STREQ(t, "xxyzyz");

    CString r("a-b");
    // The replacement contains the searched text itself. It is inserted once as it stood, a +
    // "a-b" + b, and not searched again.
    r.Replace("-", static_cast<LPCSTR>(r));
    EXPECT_STREQ(r, "aa-bb");

    CString f("12");
    // The arguments point at the old text, so the output must not overwrite it before the last %s
    // has been read.
    f.Format("%s%s%s", static_cast<LPCSTR>(f), static_cast<LPCSTR>(f), static_cast<LPCSTR>(f));
    EXPECT_STREQ(f, "121212");

    CString m("prefix-tail");
    // Skips the seven characters of "prefix-"; source and destination overlap in the same buffer.
    m = static_cast<LPCSTR>(m) + 7;
    EXPECT_STREQ(m, "tail");
}

TEST(CStringConcat, ManyAppendsKeepTheWholeText) {
    CString s;
    std::string expected;
    // One character at a time makes the buffer outgrow its room again and again, and each move
    // must carry the text along.
    for (int i = 0; i < 5000; ++i) {
        char ch = static_cast<char>('a' + i % 26);
        s += ch;
        expected += ch;
    }
    EXPECT_EQ(Bytes(s), expected);
}

// --- pieces and searching ----------------------------------------------------

TEST(CStringPieces, MidLeftRightClampLikeTheClassicLibrary) {
    const CString s("abcdef");
    struct Case {
        CString result;
        const char* pszExpected;
    };
    // A negative start counts as 0 without shortening the count, so Mid(-2, 3) gives "abc". The
    // largest int as a count would overflow if it were simply added to the start, so it must be
    // clamped against what is left.
    const std::vector<Case> cases = {
        {s.Mid(0), "abcdef"},
        {s.Mid(2), "cdef"},
        {s.Mid(6), ""},
        {s.Mid(7), ""},
        {s.Mid(-3), "abcdef"},
        {s.Mid(1, 3), "bcd"},
        {s.Mid(4, 10), "ef"},
        {s.Mid(1, 0), ""},
        {s.Mid(1, -2), ""},
        {s.Mid(-2, 3), "abc"},
        {s.Mid(2, 0x7fffffff), "cdef"},
        {s.Left(0), ""},
        {s.Left(2), "ab"},
        {s.Left(6), "abcdef"},
        {s.Left(100), "abcdef"},
        {s.Left(-1), ""},
        {s.Right(0), ""},
        {s.Right(2), "ef"},
        {s.Right(100), "abcdef"},
        {s.Right(-1), ""},
        {CString().Mid(0, 3), ""},
        {CString().Left(3), ""},
        {CString().Right(3), ""},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_STREQ(cases[i].result, cases[i].pszExpected) << "case " << i;
    }
}

TEST(CStringSearch, FindEdges) {
    const CString s("abcabc");
    EXPECT_EQ(s.Find('a'), 0);
    EXPECT_EQ(s.Find('a', 1), 3);
    EXPECT_EQ(s.Find('a', 4), -1);
    EXPECT_EQ(s.Find('c', 5), 5);
    // A start equal to the length leaves nothing to search; one further on gives the same answer.
    EXPECT_EQ(s.Find('c', 6), -1);
    EXPECT_EQ(s.Find('c', 100), -1);
    EXPECT_EQ(s.Find('b', -5), 1);
    EXPECT_EQ(s.Find('z'), -1);
    EXPECT_EQ(s.Find("bc"), 1);
    EXPECT_EQ(s.Find("bc", 2), 4);
    EXPECT_EQ(s.Find("bc", 5), -1);
    EXPECT_EQ(s.Find("abcabcx"), -1);
    EXPECT_EQ(s.Find(""), 0);
    // The empty text is found at the start position itself, up to and including the end; beyond
    // that it is not found.
    EXPECT_EQ(s.Find("", 6), 6);
    EXPECT_EQ(s.Find("", 7), -1);
    // Null is not treated as the empty text here: it gives -1, where "" gives 0.
    EXPECT_EQ(s.Find(static_cast<LPCSTR>(nullptr)), -1);
    EXPECT_EQ(CString().Find('a'), -1);
    EXPECT_EQ(CString().Find("a"), -1);
    EXPECT_EQ(s.ReverseFind('a'), 3);
    EXPECT_EQ(s.ReverseFind('z'), -1);
    // Returns the first position holding any character of the set: there is no x, and c is at 2.
    EXPECT_EQ(s.FindOneOf("xc"), 2);
    EXPECT_EQ(s.FindOneOf("xyz"), -1);
    EXPECT_EQ(s.FindOneOf(""), -1);
}

TEST(CStringSearch, SpanIncludingAndExcluding) {
    const CString s("  12ab34");
    // Takes the leading run made only of characters in the set; it ends at the 'a'.
    EXPECT_STREQ(s.SpanIncluding(" 12"), "  12");
    EXPECT_STREQ(s.SpanIncluding("x"), "");
    EXPECT_STREQ(s.SpanExcluding("ab"), "  12");
    EXPECT_STREQ(s.SpanExcluding("xyz"), "  12ab34");
}

// --- editing -----------------------------------------------------------------

TEST(CStringEdit, ReplaceCountsAndResults) {
    struct Case {
        const char* pszText;
        const char* pszOld;
        const char* pszNew;
        int nCount;
        const char* pszResult;
    };
    // Matches are taken from the left without overlapping: "aaa" with "aa" to "b" matches once at
    // 0 and leaves the last a, giving "ba". New text is not searched again, so "xax" grows only
    // once. An empty search text replaces nothing.
    const Case cases[] = {
        {"a.b.c", ".", "::", 2, "a::b::c"}, {"aaaa", "aa", "a", 2, "aa"},   {"aaa", "aa", "b", 1, "ba"},
        {"abc", "abc", "", 1, ""},          {"abcabc", "b", "", 2, "acac"}, {"abc", "x", "y", 0, "abc"},
        {"abc", "", "y", 0, "abc"},         {"abc", "abcd", "y", 0, "abc"}, {"", "a", "b", 0, ""},
        {"xax", "a", "aaa", 1, "xaaax"},
    };
    for (const Case& c : cases) {
        CString s(c.pszText);
        EXPECT_EQ(s.Replace(c.pszOld, c.pszNew), c.nCount) << c.pszText << " " << c.pszOld;
        EXPECT_STREQ(s, c.pszResult) << c.pszText << " " << c.pszOld;
    }

    CString t("banana");
    EXPECT_EQ(t.Replace('a', 'o'), 3);
    EXPECT_STREQ(t, "bonono");
    // Replacing a character with itself counts as no change, although the text contains three of
    // them.
    EXPECT_EQ(t.Replace('o', 'o'), 0);
    EXPECT_EQ(t.Replace('z', 'y'), 0);
    EXPECT_EQ(t.Remove('o'), 3);
    EXPECT_STREQ(t, "bnn");
    EXPECT_EQ(t.Remove('z'), 0);
}

TEST(CStringEdit, InsertAndDeleteClamp) {
    CString s("abc");
    // Insert and Delete return the new length. A negative index means the front, and one past the
    // end means the end.
    EXPECT_EQ(s.Insert(-5, 'x'), 4);
    EXPECT_STREQ(s, "xabc");
    EXPECT_EQ(s.Insert(100, "yz"), 6);
    EXPECT_STREQ(s, "xabcyz");
    EXPECT_EQ(s.Insert(2, ""), 6);
    EXPECT_EQ(s.Insert(3, "--"), 8);
    EXPECT_STREQ(s, "xab--cyz");

    EXPECT_EQ(s.Delete(3, 2), 6);
    EXPECT_STREQ(s, "xabcyz");
    // The count defaults to one, and the negative index is taken as 0, so the leading x goes.
    EXPECT_EQ(s.Delete(-1), 5);
    EXPECT_STREQ(s, "abcyz");
    EXPECT_EQ(s.Delete(3, 100), 3);
    EXPECT_STREQ(s, "abc");
    // The index equals the length, so nothing is left to delete and the length comes back
    // unchanged.
    EXPECT_EQ(s.Delete(3), 3);
    EXPECT_EQ(s.Delete(1, 0), 3);
    EXPECT_EQ(s.Delete(1, -4), 3);
    EXPECT_STREQ(s, "abc");

    CString sEmpty;
    EXPECT_EQ(sEmpty.Insert(0, 'q'), 1);
    EXPECT_STREQ(sEmpty, "q");
}

TEST(CStringEdit, CaseAndReverseTouchOnlyAscii) {
    // The two high bytes differ by 0x20, as the two cases of an ASCII letter do, so folding them
    // by mistake would show in the result.
    CString s("Mixed Case \xC4\xE4 _09");
    s.MakeUpper();
    EXPECT_STREQ(s, "MIXED CASE \xC4\xE4 _09");
    s.MakeLower();
    EXPECT_STREQ(s, "mixed case \xC4\xE4 _09");
    CString r("abc");
    r.MakeReverse();
    EXPECT_STREQ(r, "cba");
}

TEST(CStringEdit, Trim) {
    struct Case {
        const char* pszText;
        std::function<void(CString&)> trim;
        const char* pszResult;
    };
    // Without an argument all six whitespace characters are trimmed, including \v and \f. A set is
    // matched in any order, and an empty or null set trims nothing.
    const std::vector<Case> cases = {
        {" \t\r\n text \v\f", [](CString& s) { s.TrimLeft(); }, "text \v\f"},
        {" \t\r\n text \v\f", [](CString& s) { s.TrimRight(); }, " \t\r\n text"},
        {"   ", [](CString& s) { s.TrimLeft(); }, ""},
        {"   ", [](CString& s) { s.TrimRight(); }, ""},
        {"", [](CString& s) { s.TrimRight(); }, ""},
        {"xxabxx", [](CString& s) { s.TrimLeft('x'); }, "abxx"},
        {"xxabxx", [](CString& s) { s.TrimRight('x'); }, "xxab"},
        {"-=ab=-", [](CString& s) { s.TrimLeft("=-"); }, "ab=-"},
        {"-=ab=-", [](CString& s) { s.TrimRight("=-"); }, "-=ab"},
        {"-=ab=-", [](CString& s) { s.TrimRight(""); }, "-=ab=-"},
        {"-=ab=-", [](CString& s) { s.TrimLeft(static_cast<LPCSTR>(nullptr)); }, "-=ab=-"},
        {"abc", [](CString& s) { s.TrimLeft(); }, "abc"},
    };
    for (const Case& c : cases) {
        CString s(c.pszText);
        c.trim(s);
        EXPECT_STREQ(s, c.pszResult) << '"' << c.pszText << '"';
    }
}

// --- formatting ----------------------------------------------------------------

TEST(CStringFormat, LongOutputIsMeasuredNotTruncated) {
    std::string sLong(100000, 'z');
    CString s;
    // The width of 5 pads 3.14 with one blank, which the expected text has to include.
    s.Format("[%s|%d|%5.2f|%c]", sLong.c_str(), -1234567, 3.14159, 'Q');
    std::string expected = "[" + sLong + "|-1234567| 3.14|Q]";
    EXPECT_EQ(Bytes(s), expected);

    s.Format("%s", "");
    EXPECT_TRUE(s.IsEmpty());

    s.Format("%08X", 0xBEEFu);
    EXPECT_STREQ(s, "0000BEEF");
    s.AppendFormat("-%d", 7);
    EXPECT_STREQ(s, "0000BEEF-7");
}

TEST(CStringFormat, OutputsAroundTheShortBufferComeOutWhole) {
    // Lengths on both sides of the buffer short texts are printed into, and
    // a zero byte, which counts like any other.
    for (int nLength : {0, 1, 254, 255, 256, 257, 511, 4096}) {
        SCOPED_TRACE(nLength);
        std::string sPart(static_cast<size_t>(nLength), 'k');
        CString s("old");
        // The zero byte comes from %c and is followed by '!', so the length must come from the
        // printing and not from a search for the terminator.
        s.Format("%s%c!", sPart.c_str(), 0);
        EXPECT_EQ(Bytes(s), sPart + std::string(1, '\0') + "!");
        CString t("old");
        // The brackets add two characters, so a part of 254 gives 256 in all and one of 255 gives
        // 257.
        t.Format("<%s>", sPart.c_str());
        EXPECT_EQ(Bytes(t), "<" + sPart + ">");
    }
}

// --- comparison ----------------------------------------------------------------

TEST(CStringCompare, CompareVariants) {
    CString s("Apple");
    EXPECT_EQ(s.Compare("Apple"), 0);
    // 'A' is 65 and 'a' is 97, so capitals sort first when case counts.
    EXPECT_LT(s.Compare("apple"), 0);
    EXPECT_GT(s.Compare("App"), 0);
    // Null compares as the empty string: smaller than any text, and equal to an empty CString.
    EXPECT_GT(s.Compare(static_cast<LPCSTR>(nullptr)), 0);
    EXPECT_EQ(CString().Compare(static_cast<LPCSTR>(nullptr)), 0);
    EXPECT_EQ(s.CompareNoCase("aPPLE"), 0);
    EXPECT_LT(s.CompareNoCase("apples"), 0);
    // Case folds to lower, so '_' sorts before the letters.
    EXPECT_GT(CString("a").CompareNoCase("_"), 0);
    // Folded to lower, 'A' becomes 97, above the 95 of '_'; folded to upper it would stay 65 and
    // sort below.
    EXPECT_GT(CString("A").CompareNoCase("_"), 0);
    // Bytes above 127 compare unsigned and are not folded.
    EXPECT_GT(CString("\xE4").Compare("a"), 0);
    EXPECT_NE(CString("\xC4").CompareNoCase("\xE4"), 0);
    EXPECT_EQ(s.Collate("Apple"), 0);
}

// Each operator is tried with a CString on both sides and with plain text on either side, since
// these can be separate overloads.
TEST(CStringCompare, Operators) {
    CString a("abc");
    CString b("abd");
    EXPECT_TRUE(a == CString("abc"));
    EXPECT_TRUE(a == "abc");
    EXPECT_TRUE("abc" == a);
    EXPECT_TRUE(a != b);
    EXPECT_TRUE(a != "abd");
    EXPECT_TRUE("abd" != a);
    EXPECT_TRUE(a < b);
    EXPECT_TRUE(a < "abd");
    EXPECT_TRUE("abb" < a);
    EXPECT_TRUE(b > a);
    EXPECT_TRUE(b > "abc");
    EXPECT_TRUE("abz" > b);
    EXPECT_TRUE(a <= CString("abc"));
    EXPECT_TRUE(a <= "abd");
    EXPECT_TRUE("abc" <= a);
    EXPECT_TRUE(b >= a);
    EXPECT_TRUE(b >= "abd");
    EXPECT_TRUE("abd" >= b);
    // These must fail, so an operator that always answered true would be caught.
    EXPECT_FALSE(a == b);
    EXPECT_FALSE(a > b);
}

}  // namespace
