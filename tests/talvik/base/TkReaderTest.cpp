// The bounded reader every parser reads through: no read, seek or view
// reaches past the end, whatever the offsets and lengths.
#include <gtest/gtest.h>

#include "base/TkReader.h"

namespace {

// Four numbers to show byte order, then the text "ab" with its zero at offset 6, then a last
// letter that no zero follows.
const BYTE s_aBytes[] = {0x01, 0x02, 0x03, 0x04, 'a', 'b', 0, 'c'};

TEST(ReaderTest, ReadsLittleEndianFieldsInOrder) {
    CReader cReader(s_aBytes, sizeof(s_aBytes));
    DWORD nDword = 0;
    WORD nWord = 0;
    BYTE nByte = 0;
    EXPECT_TRUE(cReader.ReadDword(nDword));
    EXPECT_EQ(nDword, 0x04030201u);
    EXPECT_TRUE(cReader.ReadWord(nWord));
    EXPECT_EQ(nWord, 0x6261);
    EXPECT_TRUE(cReader.ReadByte(nByte));
    EXPECT_EQ(cReader.GetRemaining(), 1u);
    EXPECT_FALSE(cReader.HasFailed());
}

// After the seek to 6 two bytes are left, so a four-byte read fails as a whole: the value and the
// position stay as they were.
TEST(ReaderTest, RefusesEveryAccessPastTheEndAndStaysFailed) {
    CReader cReader(s_aBytes, sizeof(s_aBytes));
    DWORD nValue = 0xAAAAAAAA;
    EXPECT_TRUE(cReader.Seek(6));
    EXPECT_FALSE(cReader.ReadDword(nValue));
    EXPECT_EQ(nValue, 0xAAAAAAAAu);
    EXPECT_EQ(cReader.GetPosition(), 6u);
    EXPECT_TRUE(cReader.HasFailed());

    CReader cOther(s_aBytes, sizeof(s_aBytes));
    // The end itself, offset 8, is a valid position; one past it is not.
    EXPECT_TRUE(cOther.Seek(8));
    EXPECT_FALSE(cOther.Seek(9));
    EXPECT_FALSE(cOther.DwordAt(5, nValue));
    // In 32 bits 0xFFFFFFFE + 4 wraps to 2, which a plain comparison of the sum with the size
    // would let through.
    EXPECT_FALSE(cOther.DwordAt(0xFFFFFFFE, nValue));
    EXPECT_FALSE(cOther.Skip(1));
}

TEST(ReaderTest, RoomChecksDoNotOverflow) {
    CReader cReader(s_aBytes, sizeof(s_aBytes));
    // Zero bytes at the very end still fit.
    EXPECT_TRUE(cReader.HasRoom(8, 0));
    EXPECT_FALSE(cReader.HasRoom(4, 0xFFFFFFFF));
    EXPECT_FALSE(cReader.HasRoom(0xFFFFFFFF, 2));
    EXPECT_TRUE(cReader.HasRoomFor(0, 2, 4));
    EXPECT_FALSE(cReader.HasRoomFor(0, 0x40000001, 4));  // 4 * count wraps in 32 bits
    EXPECT_EQ(cReader.GetPointer(6, 3), nullptr);
    EXPECT_NE(cReader.GetPointer(6, 2), nullptr);
}

TEST(ReaderTest, TextMustEndInsideAndSubViewsStayInside) {
    CReader cReader(s_aBytes, sizeof(s_aBytes));
    DWORD nLength = 0;
    EXPECT_TRUE(cReader.TextLengthAt(4, nLength));
    EXPECT_EQ(nLength, 2u);
    EXPECT_FALSE(cReader.TextLengthAt(7, nLength));  // "c" with no zero after it
    EXPECT_FALSE(cReader.TextLengthAt(8, nLength));

    // The view covers 'a', 'b' and the zero. Its offset 3 is already its end, although the parent
    // has another byte there.
    CReader cSub = cReader.SubReader(4, 3);
    EXPECT_EQ(cSub.GetSize(), 3u);
    EXPECT_FALSE(cSub.TextLengthAt(3, nLength));
    // Offsets 6 to 8 would need nine bytes. The view comes back failed and empty, not shortened to
    // the two bytes that exist.
    CReader cOutside = cReader.SubReader(6, 3);
    EXPECT_TRUE(cOutside.HasFailed());
    EXPECT_EQ(cOutside.GetSize(), 0u);
}

}  // namespace
