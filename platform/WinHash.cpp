/*
 * Computes plain and keyed SHA-256 digests, compares byte ranges and fills buffers from the
 * kernel's random source. Message bytes pass through Add into a 64-byte block; Compress folds each
 * full block into eight state words, and Finish pads the message and writes those words out. One
 * hashing object serves one message, because Finish feeds padding through the same state. The
 * keyed form runs two such objects in sequence, the second over the digest of the first.
 */
#include "WinHash.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>

namespace {

const DWORD s_aRoundConstants[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// n must lie between 1 and 31: with 0 the left shift would be by the full word width, which C++
// leaves undefined. The calls here use 2 to 25.
DWORD Rotate(DWORD x, int n) { return (x >> n) | (x << (32 - n)); }

class CSha256 {
public:
    CSha256()
        : m_aState{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19},
          m_aBlock{},
          m_nBlockUsed(0),
          m_nTotal(0) {}

    void Add(const BYTE* p, size_t n) {
        m_nTotal += n;
        while (n > 0) {
            // Takes what fits in the block. With 60 bytes held and 10 arriving, the first pass
            // takes 4 and compresses, the second keeps 6. With n of 0 the loop never touches p, so
            // an empty message may come with a null pointer.
            size_t nTake = 64 - m_nBlockUsed;
            if (nTake > n) nTake = n;
            memcpy(m_aBlock + m_nBlockUsed, p, nTake);
            m_nBlockUsed += nTake;
            p += nTake;
            n -= nTake;
            if (m_nBlockUsed == 64) {
                Compress();
                m_nBlockUsed = 0;
            }
        }
    }

    void Finish(BYTE aDigest[SHA256_SIZE]) {
        // Must be read before any padding, since Add counts padding bytes into m_nTotal as well.
        ULONGLONG nBits = m_nTotal * 8;
        BYTE b = 0x80;
        Add(&b, 1);
        // Zeros run to byte 56, so the 8 length bytes complete the block and trigger its Compress.
        // A 56-byte message stands at 57 after the marker: 7 zeros finish that block, then 56 more
        // start another.
        b = 0;
        while (m_nBlockUsed != 56) Add(&b, 1);
        BYTE aLength[8];
        for (int i = 0; i < 8; i++) aLength[i] = static_cast<BYTE>(nBits >> (56 - 8 * i));
        Add(aLength, 8);
        for (int i = 0; i < 8; i++) {
            for (int j = 0; j < 4; j++) aDigest[i * 4 + j] = static_cast<BYTE>(m_aState[i] >> (24 - 8 * j));
        }
    }

private:
    void Compress() {
        DWORD w[64];
        for (int i = 0; i < 16; i++) {
            w[i] = (static_cast<DWORD>(m_aBlock[i * 4]) << 24) | (static_cast<DWORD>(m_aBlock[i * 4 + 1]) << 16) |
                   (static_cast<DWORD>(m_aBlock[i * 4 + 2]) << 8) | m_aBlock[i * 4 + 3];
        }
        // Each word depends on words up to 16 places back, so the schedule must be filled in
        // ascending order.
        for (int i = 16; i < 64; i++) {
            DWORD s0 = Rotate(w[i - 15], 7) ^ Rotate(w[i - 15], 18) ^ (w[i - 15] >> 3);
            DWORD s1 = Rotate(w[i - 2], 17) ^ Rotate(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        DWORD a = m_aState[0], b = m_aState[1], c = m_aState[2], d = m_aState[3];
        DWORD e = m_aState[4], f = m_aState[5], g = m_aState[6], h = m_aState[7];
        for (int i = 0; i < 64; i++) {
            DWORD t1 =
                h + (Rotate(e, 6) ^ Rotate(e, 11) ^ Rotate(e, 25)) + ((e & f) ^ (~e & g)) + s_aRoundConstants[i] + w[i];
            DWORD t2 = (Rotate(a, 2) ^ Rotate(a, 13) ^ Rotate(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
            h = g;
            g = f;
            f = e;
            e = d + t1;
            d = c;
            c = b;
            b = a;
            a = t1 + t2;
        }
        // Adding to the old state, not replacing it, chains this block to those before it.
        m_aState[0] += a;
        m_aState[1] += b;
        m_aState[2] += c;
        m_aState[3] += d;
        m_aState[4] += e;
        m_aState[5] += f;
        m_aState[6] += g;
        m_aState[7] += h;
    }

    DWORD m_aState[8];
    BYTE m_aBlock[64];
    // Between Add calls this stays in 0 to 63; a full block is compressed at once.
    size_t m_nBlockUsed;
    ULONGLONG m_nTotal;
};

}  // namespace

void Sha256(const void* pData, size_t nSize, BYTE aDigest[SHA256_SIZE]) {
    CSha256 cHash;
    cHash.Add(static_cast<const BYTE*>(pData), nSize);
    cHash.Finish(aDigest);
}

void HmacSha256(const void* pKey, size_t nKeySize, const void* pData, size_t nSize, BYTE aDigest[SHA256_SIZE]) {
    BYTE aKey[64] = {};
    // A key longer than a block is replaced by its 32-byte digest; a shorter one keeps the zeros
    // behind it.
    if (nKeySize > 64) {
        Sha256(pKey, nKeySize, aKey);
    } else if (nKeySize > 0) {
        memcpy(aKey, pKey, nKeySize);
    }
    BYTE aPad[64];
    for (int i = 0; i < 64; i++) aPad[i] = static_cast<BYTE>(aKey[i] ^ 0x36);
    BYTE aInner[SHA256_SIZE];
    CSha256 cInner;
    cInner.Add(aPad, 64);
    cInner.Add(static_cast<const BYTE*>(pData), nSize);
    cInner.Finish(aInner);
    for (int i = 0; i < 64; i++) aPad[i] = static_cast<BYTE>(aKey[i] ^ 0x5c);
    CSha256 cOuter;
    cOuter.Add(aPad, 64);
    cOuter.Add(aInner, SHA256_SIZE);
    cOuter.Finish(aDigest);
}

BOOL ConstantTimeEqual(const void* pA, const void* pB, size_t nSize) {
    const volatile BYTE* a = static_cast<const volatile BYTE*>(pA);
    const volatile BYTE* b = static_cast<const volatile BYTE*>(pB);
    // Differences are gathered by OR, so later equal bytes cannot clear an earlier mismatch. A
    // size of 0 compares equal.
    BYTE nDiff = 0;
    for (size_t i = 0; i < nSize; i++) nDiff = static_cast<BYTE>(nDiff | (a[i] ^ b[i]));
    return nDiff == 0 ? TRUE : FALSE;
}

BOOL SystemRandomBytes(void* pOut, size_t nSize) {
    BYTE* p = static_cast<BYTE*>(pOut);
    while (nSize > 0) {
        // getrandom may deliver fewer bytes than asked or be interrupted by a signal, hence the
        // loop. On FALSE the buffer may be partly filled.
        ssize_t n = getrandom(p, nSize, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            return FALSE;
        }
        p += n;
        nSize -= static_cast<size_t>(n);
    }
    return TRUE;
}
