// The digest against published test vectors, and the proof a joiner gives.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "WinHash.h"

namespace {

std::string Hex(const BYTE* p, size_t n) {
    static const char s_szDigits[] = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < n; i++) {
        s += s_szDigits[p[i] >> 4];
        s += s_szDigits[p[i] & 15];
    }
    return s;
}

TEST(HashTest, Sha256AndHmacMatchTheirTestVectors) {
    BYTE a[SHA256_SIZE];
    Sha256("abc", 3, a);
    EXPECT_EQ(Hex(a, SHA256_SIZE), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // Two blocks: the padding crosses into the second.
    const char* sz = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
    Sha256(sz, strlen(sz), a);
    EXPECT_EQ(Hex(a, SHA256_SIZE), "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    HmacSha256("Jefe", 4, "what do ya want for nothing?", 28, a);
    EXPECT_EQ(Hex(a, SHA256_SIZE), "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
    // A key longer than a block is hashed first.
    std::string sKey(131, '\xaa');
    const char* szLong = "Test Using Larger Than Block-Size Key - Hash Key First";
    HmacSha256(sKey.data(), sKey.size(), szLong, strlen(szLong), a);
    EXPECT_EQ(Hex(a, SHA256_SIZE), "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54");
}

TEST(HashTest, ConstantTimeEqualComparesEveryByte) {
    BYTE a[4] = {1, 2, 3, 4}, b[4] = {1, 2, 3, 5};
    EXPECT_TRUE(ConstantTimeEqual(a, a, 4));
    EXPECT_FALSE(ConstantTimeEqual(a, b, 4));
    EXPECT_TRUE(ConstantTimeEqual(a, b, 3));
}

}  // namespace
