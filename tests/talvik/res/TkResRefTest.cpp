// Resource names: building, formatting and the two kinds of comparison.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "res/TkResRef.h"

namespace {

// All eight bytes, zeros included. The text functions stop at the first zero and would hide
// anything left behind it.
std::string Bytes(const CResRef& cName) { return std::string(reinterpret_cast<const char*>(cName.GetData()), 8); }

TEST(ResRefTest, BuildingUpperCasesAndZeroPads) {
    struct Case {
        const char* szWhat;
        CResRef cName;
        std::string sBytes;
    };
    // What follows the first zero is not part of the name: x, y and z must come out as zeros, or
    // two equal names would differ byte for byte.
    const BYTE aEmbedded[8] = {'a', 'b', 'c', 0, 'x', 'y', 'z', 0};
    const BYTE aFull[8] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'};
    // Expected values with zeros in them are given with their length, because std::string would
    // otherwise end at the first zero. Text over eight characters is cut without an error, so
    // "longername" becomes LONGERNA. Bytes above 127 stay as they are, whatever the upper case
    // rule of the locale.
    const Case cases[] = {
        {"text", CResRef("ar1000"), std::string("AR1000\0\0", 8)},
        {"long text", CResRef("longername"), "LONGERNA"},
        {"bytes with a zero inside", CResRef(aEmbedded), std::string("ABC\0\0\0\0\0", 8)},
        {"eight bytes", CResRef(aFull), "ABCDEFGH"},
        {"empty string", CResRef(CString("")), std::string(8, '\0')},
        {"string", CResRef(CString("mixEd")), std::string("MIXED\0\0\0", 8)},
        {"bytes above 127 kept", CResRef("\xe9t\xe9"), std::string("\xe9T\xe9\0\0\0\0\0", 8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        EXPECT_EQ(Bytes(c.cName), c.sBytes);
    }
}

TEST(ResRefTest, FormatsAtMostEightCharacters) {
    CResRef cFull("ABCDEFGH");
    EXPECT_STREQ(cFull.GetResRefString(), "ABCDEFGH");
    CString sText;
    cFull.CopyToString(sText);
    EXPECT_STREQ(sText, "ABCDEFGH");
    char szText[9];
    // The buffer is filled first so that a missing closing zero would show. A full name needs all
    // nine bytes: eight characters and the zero, which the name itself does not store.
    memset(szText, 'x', sizeof(szText));
    cFull.CopyToText(szText);
    EXPECT_STREQ(szText, "ABCDEFGH");
    EXPECT_STREQ(CResRef("ab").GetResRefString(), "AB");
    EXPECT_TRUE(CResRef().IsEmpty());
    EXPECT_FALSE(CResRef().IsValid());
    EXPECT_TRUE(CResRef("a").IsValid());
}

TEST(ResRefTest, ComparisonWithNamesIsByteForByteAndWithTextIgnoresCase) {
    CResRef cUpper("ABC");
    BYTE aLower[8] = {'a', 'b', 'c', 0, 0, 0, 0, 0};
    CResRef cRawLower;
    // The constructors turn letters into upper case, so a lower case name can only be made by
    // writing to its bytes directly.
    memcpy(const_cast<BYTE*>(cRawLower.GetData()), aLower, 8);  // as a record field may hold it
    // The same letters in another case count as a different name here, so a name taken raw from a
    // record has to be normalized before it is compared with others.
    EXPECT_TRUE(cUpper.IsNotEqual(cRawLower));
    EXPECT_FALSE(cUpper.IsNotEqualText("abc"));
    EXPECT_TRUE(cRawLower.IsEqualText("ABC"));
    // Only the first eight characters of the text count, just as if it had been made into a name.
    EXPECT_TRUE(CResRef("ABCDEFGH").IsEqualText("abcdefghij"));
    EXPECT_TRUE(CResRef().IsEqualText(""));
    // Both directions are tried, as a loop that stops at the first zero of either side would call
    // these equal.
    EXPECT_FALSE(CResRef("A").IsEqualText(""));
    EXPECT_FALSE(CResRef().IsEqualText("A"));
    EXPECT_TRUE(CResRef("AB").IsNotEqualString(CString("ABC")));
    EXPECT_TRUE(CResRef("\xe9").IsEqualText("\xe9"));
}

TEST(ResRefTest, PrefixAppendAndNormalize) {
    EXPECT_TRUE(CResRef("AR1000").HasPrefix("ar"));
    EXPECT_TRUE(CResRef("AR1000").HasPrefix(""));
    EXPECT_FALSE(CResRef("AR1000").HasPrefix("ar2"));
    // A prefix longer than a name can be is compared over eight characters only; the XYZ is not
    // looked at.
    EXPECT_TRUE(CResRef("ABCDEFGH").HasPrefix("abcdefghXYZ"));

    CResRef cName("AR1000");
    EXPECT_EQ(Bytes(cName.Append("n")), std::string("AR1000N\0", 8));
    CResRef cFull("AR100012");
    // A full name has no room, so nothing is added and nothing is overwritten.
    EXPECT_EQ(Bytes(cFull.Append("N")), "AR100012");
    // Four characters are taken and four are free, so SUFF fits and the rest is dropped.
    EXPECT_EQ(Bytes(CResRef("AR10").Append("suffix")), "AR10SUFF");
    EXPECT_EQ(Bytes(CResRef("AR10").Append(nullptr)), std::string("AR10\0\0\0\0", 8));
    // A name copied raw from a record: its text ends at the first zero and
    // comes out upper case with the rest cleared.
    CResRef cCopied;
    const BYTE aCopied[8] = {'w', 'p', 0, 'x', 'y', 0, 0, 0};
    memcpy(const_cast<BYTE*>(cCopied.GetData()), aCopied, 8);
    EXPECT_EQ(Bytes(cCopied.Append("m")), std::string("WPM\0\0\0\0\0", 8));

    CResRef cRaw;
    BYTE aMessy[8] = {'a', 'b', 0, 'c', 'd', 0, 0, 0};
    memcpy(const_cast<BYTE*>(cRaw.GetData()), aMessy, 8);
    // Works in place and by the same rule as the constructors: the text ends at the first zero,
    // and c and d behind it are cleared.
    cRaw.Normalize();
    EXPECT_EQ(Bytes(cRaw), std::string("AB\0\0\0\0\0\0", 8));

    // The literal is split because a hex escape takes in every hex digit that follows, and C is
    // one: written together it would be a single character.
    CResRef cGraphic(
        "A B\x01"
        "C");
    cGraphic.ClearNonGraphic();
    // The blank and the control character become zeros where they stand and nothing moves up, so B
    // and C remain in the bytes although the text now ends after A.
    EXPECT_EQ(Bytes(cGraphic), std::string("A\0B\0C\0\0\0", 8));
}

}  // namespace
