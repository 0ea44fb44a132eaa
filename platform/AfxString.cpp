/*
 * Keeps text in a reference-counted block that copies share until one of them is changed. A null
 * m_pData stands for the empty string, a positive count is the number of holders, and -1 marks a
 * block locked to one owner by GetBuffer. Editing methods first find out what must change, then
 * call PrepareWrite for a private block that still holds the old text, and SetLength when the
 * length changes. Text arguments may point into the string being edited, so the editing paths save
 * an offset or a copy before the block can be replaced or its text shifted.
 */
#include "AfxString.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <new>
#include <string_view>

namespace {

// Longest text a block may hold; the header and the closing zero must still
// fit in the allocation size and every length in an int.
constexpr int64_t kMaxLength = INT_MAX - 64;

constexpr char kWhitespace[] = " \t\n\v\f\r";
// Leaves out the closing zero, so trimming whitespace does not strip zero bytes.
constexpr int kWhitespaceLength = sizeof(kWhitespace) - 1;

// Takes 64 bits so that callers can add two int lengths before the check: 2,000,000,000 twice is
// 4,000,000,000, which throws here instead of wrapping in an int.
int CheckedLength(int64_t nLength) {
    if (nLength < 0 || nLength > kMaxLength) {
        throw std::bad_alloc();
    }
    return static_cast<int>(nLength);
}

int SafeStrLen(LPCSTR psz) { return psz ? CheckedLength(static_cast<int64_t>(strlen(psz))) : 0; }

// A zero byte is never in a set given as a C string.
bool InSet(char ch, LPCSTR pszSet, int nSetLength) {
    // The search is bounded by nSetLength and not by a zero, so a one-character set may itself be
    // the zero byte.
    return pszSet && memchr(pszSet, ch, static_cast<size_t>(nSetLength)) != nullptr;
}

// Folds A to Z only and ignores the locale; other bytes pass through unchanged.
char FoldLower(char ch) { return (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch; }

char FoldUpper(char ch) { return (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : ch; }

}  // namespace

// --- blocks -----------------------------------------------------------------

CString::CStringData* CString::AllocData(int nCapacity) {
    // Throws for a negative or too large capacity before memory is taken.
    CheckedLength(nCapacity);
    // One allocation holds the header, nCapacity characters and the closing zero, which nCapacity
    // does not count.
    void* pMem = ::operator new(sizeof(CStringData) + static_cast<size_t>(nCapacity) + 1);
    CStringData* pData = new (pMem) CStringData;
    // The count of one belongs to the caller. Relaxed order is enough while no other thread can
    // know the block.
    pData->m_nRefs.store(1, std::memory_order_relaxed);
    pData->m_nLength = 0;
    pData->m_nCapacity = nCapacity;
    pData->Chars()[0] = '\0';
    return pData;
}

void CString::FreeData(CStringData* pData) noexcept {
    pData->~CStringData();
    ::operator delete(pData);
}

// A block locked to its owner is never shared: the copy gets its own.
CString::CStringData* CString::ShareData(CStringData* pData) {
    if (!pData) {
        return nullptr;
    }
    // The owner of a locked block may still write through the raw pointer from GetBuffer, and a
    // sharer would see its text change.
    if (pData->m_nRefs.load(std::memory_order_relaxed) < 0) {
        CStringData* pCopy = AllocData(pData->m_nLength);
        // The extra byte copies the closing zero.
        memcpy(pCopy->Chars(), pData->Chars(), static_cast<size_t>(pData->m_nLength) + 1);
        pCopy->m_nLength = pData->m_nLength;
        return pCopy;
    }
    // Relaxed is enough for an increment: the string being copied already holds the block, so it
    // cannot be freed meanwhile.
    pData->m_nRefs.fetch_add(1, std::memory_order_relaxed);
    return pData;
}

// Acquire pairs with the release in ReleaseData: once the other holders have
// let go, their last reads of the text happen before this object writes it.
bool CString::IsPrivate(CStringData* pData) {
    if (!pData) {
        return false;
    }
    int nRefs = pData->m_nRefs.load(std::memory_order_acquire);
    return nRefs == 1 || nRefs == -1;
}

void CString::ReleaseData() noexcept {
    if (!m_pData) {
        return;
    }
    // A locked block has a single owner and is freed without counting. Otherwise fetch_sub returns
    // the count before the decrement, so 1 means this was the last holder.
    if (m_pData->m_nRefs.load(std::memory_order_relaxed) < 0 ||
        m_pData->m_nRefs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        FreeData(m_pData);
    }
    // Leaves the object as a valid empty string, and makes a second call do nothing.
    m_pData = nullptr;
}

// Returns writable characters in a block held by this string alone, with room for at least
// nMinCapacity. The text and its length are kept, and pointers into the old block may be dead
// afterwards.
char* CString::PrepareWrite(int nMinCapacity) {
    int nLength = GetLength();
    // A request below the current length is raised to it, so existing text is not cut off.
    nMinCapacity = std::max(nMinCapacity, nLength);
    bool bPrivate = IsPrivate(m_pData);
    if (bPrivate && m_pData->m_nCapacity >= nMinCapacity) {
        return m_pData->Chars();
    }
    // A shared or null string gets exactly the requested size, as there is no sign yet that it
    // will grow.
    int nCapacity = nMinCapacity;
    if (bPrivate) {
        // Growing a string we own: leave room so repeated appends stay cheap.
        int64_t nGrown = static_cast<int64_t>(m_pData->m_nCapacity) * 3 / 2;
        // Growth is by half: from capacity 100, a need of 101 gives 150, while a need of 200 gives
        // 200.
        nCapacity = static_cast<int>(std::max<int64_t>(nCapacity, std::min(nGrown, kMaxLength)));
    }
    // The new block is filled before the old one is let go, so a failed allocation leaves the
    // string untouched.
    CStringData* pNew = AllocData(nCapacity);
    if (nLength > 0) {
        memcpy(pNew->Chars(), m_pData->Chars(), static_cast<size_t>(nLength));
    }
    pNew->Chars()[nLength] = '\0';
    pNew->m_nLength = nLength;
    // Must be read before ReleaseData, which may free the old block. The lock then carries over to
    // the new block, since the caller has not ended it.
    bool bLocked = m_pData && m_pData->m_nRefs.load(std::memory_order_relaxed) < 0;
    ReleaseData();
    m_pData = pNew;
    if (bLocked) {
        m_pData->m_nRefs.store(-1, std::memory_order_relaxed);
    }
    return m_pData->Chars();
}

// Writes into the block, so the caller must have made it private with PrepareWrite first.
void CString::SetLength(int nLength) {
    if (!m_pData) {
        assert(nLength == 0);
        return;
    }
    assert(nLength >= 0 && nLength <= m_pData->m_nCapacity);
    m_pData->m_nLength = nLength;
    m_pData->Chars()[nLength] = '\0';
}

BOOL CString::Owns(const char* p) const {
    if (!m_pData || !p) {
        return FALSE;
    }
    const char* pBegin = m_pData->Chars();
    // The built-in comparison gives unspecified results for pointers into different blocks;
    // std::less_equal is guaranteed a consistent total order.
    std::less_equal<const char*> le;
    // Measured against the capacity, not the length, so a pointer to the closing zero or to the
    // spare room also counts.
    return le(pBegin, p) && le(p, pBegin + m_pData->m_nCapacity);
}

// --- construction and assignment -------------------------------------------

CString::CString(const CString& src) : m_pData(ShareData(src.m_pData)) {}

// m_pData must be null before ReplaceWith runs, because that method inspects the current block.
CString::CString(LPCSTR psz) : m_pData(nullptr) { ReplaceWith(psz, SafeStrLen(psz)); }

CString::CString(LPCSTR pch, int nLength) : m_pData(nullptr) {
    assert(pch || nLength <= 0);
    if (pch) {
        ReplaceWith(pch, nLength);
    }
}

CString::CString(char ch, int nRepeat) : m_pData(nullptr) {
    if (nRepeat > 0) {
        char* p = PrepareWrite(nRepeat);
        memset(p, static_cast<unsigned char>(ch), static_cast<size_t>(nRepeat));
        SetLength(nRepeat);
    }
}

CString::~CString() { ReleaseData(); }

CString& CString::operator=(const CString& src) {
    // Covers self-assignment, strings that already share a block, and two null ones.
    if (m_pData != src.m_pData) {
        // The new share is taken first: copying a locked source allocates and may throw, and this
        // string then still has its text.
        CStringData* pShared = ShareData(src.m_pData);
        ReleaseData();
        m_pData = pShared;
    }
    return *this;
}

CString& CString::operator=(CString&& src) noexcept {
    if (this != &src) {
        ReleaseData();
        // The block moves over whole, with its count and any lock, and the source becomes empty.
        m_pData = src.m_pData;
        src.m_pData = nullptr;
    }
    return *this;
}

CString& CString::operator=(LPCSTR psz) {
    ReplaceWith(psz, SafeStrLen(psz));
    return *this;
}

CString& CString::operator=(char ch) {
    ReplaceWith(&ch, 1);
    return *this;
}

void CString::ReplaceWith(const char* pch, int nLength) {
    if (nLength <= 0 || !pch) {
        // A private block is kept with its capacity for the next text, while a shared one can only
        // be let go.
        if (IsPrivate(m_pData)) {
            SetLength(0);
        } else {
            ReleaseData();
        }
        return;
    }
    if (Owns(pch)) {
        // A piece of our own text: PrepareWrite keeps the text, so the offset
        // still names the same characters afterwards.
        ptrdiff_t nOffset = pch - m_pData->Chars();
        char* p = PrepareWrite(nLength);
        // For "abcdef" with offset 2 and length 3, "cde" moves to the front. Source and target may
        // overlap, hence memmove.
        memmove(p, p + nOffset, static_cast<size_t>(nLength));
        SetLength(nLength);
        return;
    }
    // Letting a shared block go first spares PrepareWrite from copying text that is about to be
    // overwritten.
    if (!IsPrivate(m_pData)) {
        ReleaseData();
    }
    char* p = PrepareWrite(nLength);
    memcpy(p, pch, static_cast<size_t>(nLength));
    SetLength(nLength);
}

// Gives up the block and its capacity, even when it is private.
void CString::Empty() { ReleaseData(); }

// --- characters and buffer --------------------------------------------------

char CString::GetAt(int nIndex) const {
    assert(nIndex >= 0 && nIndex < GetLength());
    return m_pData->Chars()[nIndex];
}

void CString::SetAt(int nIndex, char ch) {
    assert(nIndex >= 0 && nIndex < GetLength());
    // PrepareWrite separates this string from its copies first, so they keep the old character.
    PrepareWrite(GetLength())[nIndex] = ch;
}

char* CString::GetBuffer(int nMinBufLength) {
    assert(nMinBufLength >= 0);
    // The length does not count the closing zero, for which the block has an extra byte.
    char* p = PrepareWrite(std::max(nMinBufLength, 0));
    // PrepareWrite has made this string the only holder, so replacing the count loses no one. From
    // here on copies get their own text, until ReleaseBuffer or UnlockBuffer sets the count back
    // to one.
    m_pData->m_nRefs.store(-1, std::memory_order_relaxed);
    return p;
}

char* CString::GetBufferSetLength(int nNewLength) {
    assert(nNewLength >= 0);
    nNewLength = std::max(nNewLength, 0);
    int nOld = GetLength();
    char* p = GetBuffer(nNewLength);
    // Characters beyond the old text are uninitialized or left over, so they are zeroed before
    // they become part of the string. The buffer stays locked on return.
    if (nNewLength > nOld) {
        memset(p + nOld, 0, static_cast<size_t>(nNewLength - nOld));
    }
    SetLength(nNewLength);
    return p;
}

void CString::ReleaseBuffer(int nNewLength) {
    if (!m_pData) {
        assert(nNewLength <= 0);
        return;
    }
    UnlockBuffer();
    int nCapacity = m_pData->m_nCapacity;
    // A negative length means "up to the first zero". The search is bounded by the capacity in
    // case the caller has overwritten the closing zero.
    if (nNewLength < 0) {
        nNewLength = static_cast<int>(strnlen(m_pData->Chars(), static_cast<size_t>(nCapacity)));
    }
    assert(nNewLength <= nCapacity);
    // Clamped so that, with asserts off, the closing zero is still written inside the block.
    SetLength(std::min(nNewLength, nCapacity));
}

// Locks without asking for room; an empty string with no block gets one, so that there is
// something to lock.
char* CString::LockBuffer() { return GetBuffer(0); }

void CString::UnlockBuffer() {
    // Only a locked count is reset; an ordinary count of holders must not be overwritten.
    if (m_pData && m_pData->m_nRefs.load(std::memory_order_relaxed) < 0) {
        m_pData->m_nRefs.store(1, std::memory_order_relaxed);
    }
}

// --- comparison -------------------------------------------------------------

int CString::Compare(LPCSTR psz) const { return strcmp(*this, psz ? psz : ""); }

int CString::CompareNoCase(LPCSTR psz) const {
    const unsigned char* pA = reinterpret_cast<const unsigned char*>(static_cast<LPCSTR>(*this));
    const unsigned char* pB = reinterpret_cast<const unsigned char*>(psz ? psz : "");
    for (;; ++pA, ++pB) {
        // Bytes are compared as unsigned, so those above 127 sort after ASCII.
        int a = static_cast<unsigned char>(FoldLower(static_cast<char>(*pA)));
        int b = static_cast<unsigned char>(FoldLower(static_cast<char>(*pB)));
        // When both bytes are equal and zero, both texts have ended and the result is 0. "abc"
        // against "ABD" stops at the third byte with 'c' - 'd' = -1.
        if (a != b || a == 0) {
            return a - b;
        }
    }
}

// The order follows the C library's current locale, unlike Compare.
int CString::Collate(LPCSTR psz) const { return strcoll(*this, psz ? psz : ""); }

// --- concatenation ----------------------------------------------------------

void CString::AppendChars(const char* pch, int nCount) {
    if (nCount <= 0) {
        return;
    }
    int nLength = GetLength();
    int nNew = CheckedLength(static_cast<int64_t>(nLength) + nCount);
    // The offset is taken before PrepareWrite, which may free the block that pch points into.
    ptrdiff_t nOffset = Owns(pch) ? pch - m_pData->Chars() : -1;
    char* p = PrepareWrite(nNew);
    // Appending "ab" to itself has offset 0, so the two bytes are read from the new block and
    // written at position 2.
    memmove(p + nLength, nOffset >= 0 ? p + nOffset : pch, static_cast<size_t>(nCount));
    SetLength(nNew);
}

CString& CString::operator+=(const CString& s) {
    // An empty string takes over the other's block by sharing it, without copying characters.
    if (IsEmpty()) {
        return *this = s;
    }
    AppendChars(s.m_pData ? s.m_pData->Chars() : nullptr, s.GetLength());
    return *this;
}

CString& CString::operator+=(LPCSTR psz) {
    AppendChars(psz, SafeStrLen(psz));
    return *this;
}

CString& CString::operator+=(char ch) {
    AppendChars(&ch, 1);
    return *this;
}

// Lengths are passed explicitly, so zero bytes inside either CString survive the joining.
CString CString::Concat(const char* pA, int nA, const char* pB, int nB) {
    int nTotal = CheckedLength(static_cast<int64_t>(nA) + nB);
    CString s;
    if (nTotal > 0) {
        char* p = s.PrepareWrite(nTotal);
        // An empty piece may come with a null pointer, which memcpy must not be given even for
        // zero bytes.
        if (nA > 0) {
            memcpy(p, pA, static_cast<size_t>(nA));
        }
        if (nB > 0) {
            memcpy(p + nA, pB, static_cast<size_t>(nB));
        }
        s.SetLength(nTotal);
    }
    return s;
}

CString operator+(const CString& a, const CString& b) { return CString::Concat(a, a.GetLength(), b, b.GetLength()); }

CString operator+(const CString& a, LPCSTR b) { return CString::Concat(a, a.GetLength(), b, SafeStrLen(b)); }

CString operator+(LPCSTR a, const CString& b) { return CString::Concat(a, SafeStrLen(a), b, b.GetLength()); }

CString operator+(const CString& a, char b) { return CString::Concat(a, a.GetLength(), &b, 1); }

CString operator+(char a, const CString& b) { return CString::Concat(&a, 1, b, b.GetLength()); }

// --- pieces -----------------------------------------------------------------

CString CString::Mid(int nFirst) const { return Mid(nFirst, GetLength()); }

CString CString::Mid(int nFirst, int nCount) const {
    int nLength = GetLength();
    // Out-of-range arguments are clamped instead of rejected: a negative start counts as 0 and a
    // negative count as nothing.
    nFirst = std::max(nFirst, 0);
    nCount = std::max(nCount, 0);
    if (nFirst >= nLength) {
        return CString();
    }
    // Subtracting avoids the overflow that nFirst + nCount could cause. With length 5, start 3 and
    // a huge count, 2 characters remain.
    nCount = std::min(nCount, nLength - nFirst);
    // The whole text is returned as a copy of this object, which can share the block.
    if (nFirst == 0 && nCount == nLength) {
        return *this;
    }
    return CString(m_pData->Chars() + nFirst, nCount);
}

CString CString::Left(int nCount) const { return Mid(0, nCount); }

CString CString::Right(int nCount) const {
    int nLength = GetLength();
    nCount = std::min(std::max(nCount, 0), nLength);
    // On "hello" a count of 2 becomes Mid(3, 2), which is "lo".
    return Mid(nLength - nCount, nCount);
}

CString CString::SpanIncluding(LPCSTR pszCharSet) const {
    int nSet = SafeStrLen(pszCharSet);
    int nLength = GetLength();
    int i = 0;
    // A null or empty set matches nothing, so the result is then empty.
    while (i < nLength && InSet(m_pData->Chars()[i], pszCharSet, nSet)) {
        ++i;
    }
    return Left(i);
}

CString CString::SpanExcluding(LPCSTR pszCharSet) const {
    int nSet = SafeStrLen(pszCharSet);
    int nLength = GetLength();
    int i = 0;
    // Here a null or empty set stops nowhere, so the whole string comes back.
    while (i < nLength && !InSet(m_pData->Chars()[i], pszCharSet, nSet)) {
        ++i;
    }
    return Left(i);
}

// --- case and order ---------------------------------------------------------

void CString::MakeUpper() {
    int nLength = GetLength();
    // Skipping the empty string avoids allocating a block just to change nothing.
    if (nLength > 0) {
        char* p = PrepareWrite(nLength);
        std::transform(p, p + nLength, p, FoldUpper);
    }
}

void CString::MakeLower() {
    int nLength = GetLength();
    if (nLength > 0) {
        char* p = PrepareWrite(nLength);
        std::transform(p, p + nLength, p, FoldLower);
    }
}

void CString::MakeReverse() {
    int nLength = GetLength();
    if (nLength > 1) {
        char* p = PrepareWrite(nLength);
        std::reverse(p, p + nLength);
    }
}

// --- searching --------------------------------------------------------------

int CString::Find(char ch, int nStart) const {
    int nLength = GetLength();
    nStart = std::max(nStart, 0);
    if (nStart >= nLength) {
        return -1;
    }
    const char* p = m_pData->Chars();
    // Looks through the full length, so characters behind an embedded zero byte are found too. The
    // result counts from the start of the text, not from nStart.
    const void* pHit = memchr(p + nStart, ch, static_cast<size_t>(nLength - nStart));
    return pHit ? static_cast<int>(static_cast<const char*>(pHit) - p) : -1;
}

int CString::Find(LPCSTR pszSub, int nStart) const {
    nStart = std::max(nStart, 0);
    // A start equal to the length is allowed, so an empty pattern is found at the end: in "abc"
    // from 3 the answer is 3.
    if (!pszSub || nStart > GetLength()) {
        return -1;
    }
    std::string_view sv(*this, static_cast<size_t>(GetLength()));
    size_t nHit = sv.find(pszSub, static_cast<size_t>(nStart));
    return nHit == std::string_view::npos ? -1 : static_cast<int>(nHit);
}

int CString::ReverseFind(char ch) const {
    std::string_view sv(*this, static_cast<size_t>(GetLength()));
    size_t nHit = sv.rfind(ch);
    return nHit == std::string_view::npos ? -1 : static_cast<int>(nHit);
}

int CString::FindOneOf(LPCSTR pszCharSet) const {
    int nSet = SafeStrLen(pszCharSet);
    int nLength = GetLength();
    for (int i = 0; i < nLength; ++i) {
        if (InSet(m_pData->Chars()[i], pszCharSet, nSet)) {
            return i;
        }
    }
    return -1;
}

// --- editing ----------------------------------------------------------------

int CString::Replace(char chOld, char chNew) {
    int nLength = GetLength();
    // Testing first means that a string without a match keeps sharing its block.
    if (chOld == chNew || Find(chOld) < 0) {
        return 0;
    }
    char* p = PrepareWrite(nLength);
    int nCount = 0;
    for (int i = 0; i < nLength; ++i) {
        if (p[i] == chOld) {
            p[i] = chNew;
            ++nCount;
        }
    }
    return nCount;
}

int CString::Replace(LPCSTR pszOld, LPCSTR pszNew) {
    int nOld = SafeStrLen(pszOld);
    // An empty pattern must be refused, because the loops below move on by its length and would
    // not advance.
    if (nOld == 0 || IsEmpty()) {
        return 0;
    }
    int nNew = SafeStrLen(pszNew);
    std::string_view sv(*this, static_cast<size_t>(GetLength()));
    std::string_view svOld(pszOld, static_cast<size_t>(nOld));
    int nCount = 0;
    // Counts matches from left to right without overlap, so "aa" occurs twice in "aaaa". The count
    // fixes the final size: 10 characters with two matches of 3 replaced by 5 make 14.
    for (size_t n = sv.find(svOld); n != std::string_view::npos; n = sv.find(svOld, n + svOld.size())) {
        ++nCount;
    }
    if (nCount == 0) {
        return 0;
    }
    // Built apart from our own text, so a replacement that points into this
    // string reads the old characters.
    int nResult = CheckedLength(static_cast<int64_t>(sv.size()) + static_cast<int64_t>(nCount) * (nNew - nOld));
    CString sResult;
    char* pOut = sResult.PrepareWrite(nResult);
    size_t nFrom = 0;
    // This pass must step through the same matches as the counting one, as the output block was
    // sized for them. Each turn copies the text before the match, then the replacement.
    for (size_t n = sv.find(svOld); n != std::string_view::npos; n = sv.find(svOld, nFrom)) {
        memcpy(pOut, sv.data() + nFrom, n - nFrom);
        pOut += n - nFrom;
        if (nNew > 0) {
            memcpy(pOut, pszNew, static_cast<size_t>(nNew));
        }
        pOut += nNew;
        nFrom = n + svOld.size();
    }
    // Copies what follows the last match; this may be nothing.
    memcpy(pOut, sv.data() + nFrom, sv.size() - nFrom);
    sResult.SetLength(nResult);
    // Copying back, rather than taking over the block, lets this string keep a private block that
    // is large enough, along with any lock on it.
    ReplaceWith(sResult, nResult);
    return nCount;
}

int CString::Remove(char ch) {
    if (Find(ch) < 0) {
        return 0;
    }
    int nLength = GetLength();
    char* p = PrepareWrite(nLength);
    // std::remove closes the gaps in place but does not shorten the text; SetLength below cuts off
    // the leftovers.
    char* pEnd = std::remove(p, p + nLength, ch);
    int nNew = static_cast<int>(pEnd - p);
    SetLength(nNew);
    return nLength - nNew;
}

int CString::InsertChars(int nIndex, const char* pch, int nCount) {
    int nLength = GetLength();
    if (nCount <= 0) {
        return nLength;
    }
    // An index outside the text is clamped, so a large one appends and a negative one inserts at
    // the front.
    nIndex = std::min(std::max(nIndex, 0), nLength);
    CString sCopy;
    // Moving the tail would shift the characters pch points at, so own text is copied first. sCopy
    // is declared outside the block because pch must stay good until the memcpy.
    if (Owns(pch)) {
        sCopy = CString(pch, nCount);
        pch = sCopy;
    }
    int nNew = CheckedLength(static_cast<int64_t>(nLength) + nCount);
    char* p = PrepareWrite(nNew);
    // Inserting "cd" at 2 into "abef" moves "ef" from 2 to 4 before the gap is filled. The ranges
    // can overlap, so this must be memmove.
    memmove(p + nIndex + nCount, p + nIndex, static_cast<size_t>(nLength - nIndex));
    memcpy(p + nIndex, pch, static_cast<size_t>(nCount));
    SetLength(nNew);
    return nNew;
}

int CString::Insert(int nIndex, char ch) { return InsertChars(nIndex, &ch, 1); }

int CString::Insert(int nIndex, LPCSTR psz) { return InsertChars(nIndex, psz, SafeStrLen(psz)); }

int CString::Delete(int nIndex, int nCount) {
    int nLength = GetLength();
    nIndex = std::max(nIndex, 0);
    if (nCount <= 0 || nIndex >= nLength) {
        return nLength;
    }
    nCount = std::min(nCount, nLength - nIndex);
    char* p = PrepareWrite(nLength);
    // Deleting 2 characters at 1 from "abcdef" moves the 3 characters "def" down to position 1,
    // leaving "adef".
    memmove(p + nIndex, p + nIndex + nCount, static_cast<size_t>(nLength - nIndex - nCount));
    SetLength(nLength - nCount);
    return nLength - nCount;
}

// --- trimming ---------------------------------------------------------------

void CString::TrimLeftWhile(const char* pszSet, int nSetLength) {
    int nLength = GetLength();
    int i = 0;
    while (i < nLength && InSet(m_pData->Chars()[i], pszSet, nSetLength)) {
        ++i;
    }
    // With nothing to trim the block is left alone and stays shared. Otherwise the remaining text
    // is passed from within this string, which ReplaceWith handles; if all of it was trimmed, the
    // length is 0.
    if (i > 0) {
        ReplaceWith(m_pData->Chars() + i, nLength - i);
    }
}

void CString::TrimRightWhile(const char* pszSet, int nSetLength) {
    int nLength = GetLength();
    int n = nLength;
    while (n > 0 && InSet(m_pData->Chars()[n - 1], pszSet, nSetLength)) {
        --n;
    }
    if (n < nLength) {
        // The text already starts in the right place, so for a private block this amounts to
        // moving the closing zero.
        ReplaceWith(m_pData->Chars(), n);
    }
}

void CString::TrimLeft() { TrimLeftWhile(kWhitespace, kWhitespaceLength); }

void CString::TrimRight() { TrimRightWhile(kWhitespace, kWhitespaceLength); }

// A single target may be the zero byte, which strips the padding of a text
// read from a fixed-width field.
void CString::TrimLeft(char chTarget) { TrimLeftWhile(&chTarget, 1); }

void CString::TrimRight(char chTarget) { TrimRightWhile(&chTarget, 1); }

// A null set has length 0 and trims nothing.
void CString::TrimLeft(LPCSTR pszTargets) { TrimLeftWhile(pszTargets, SafeStrLen(pszTargets)); }

void CString::TrimRight(LPCSTR pszTargets) { TrimRightWhile(pszTargets, SafeStrLen(pszTargets)); }

// --- formatting -------------------------------------------------------------

void CString::FormatV(LPCSTR pszFormat, va_list args) {
    assert(pszFormat);
    if (!pszFormat) {
        Empty();
        return;
    }
    // Most texts are short: printed into a small buffer, they are measured
    // and printed in one pass. A longer one is printed again into a block of
    // exactly its size. The result is built apart so an argument may be this
    // very string.
    char szShort[256];
    va_list argsMeasure;
    // vsnprintf uses up the argument list it is given, and a long text needs args once more for
    // the second pass.
    va_copy(argsMeasure, args);
    int nNeeded = vsnprintf(szShort, sizeof(szShort), pszFormat, argsMeasure);
    va_end(argsMeasure);
    // A negative result is a formatting error; like an empty result, it leaves the string empty.
    if (nNeeded <= 0) {
        Empty();
        return;
    }
    // vsnprintf returns the full length without the closing zero, even when it cut the text short.
    // So 255 characters still fit here, and 256 need the second pass.
    if (nNeeded < static_cast<int>(sizeof(szShort))) {
        *this = CString(szShort, nNeeded);
        return;
    }
    CString sResult;
    char* p = sResult.PrepareWrite(CheckedLength(nNeeded));
    // The added byte is for the closing zero, which AllocData reserves beyond the capacity.
    int nWritten = vsnprintf(p, static_cast<size_t>(nNeeded) + 1, pszFormat, args);
    // Clamped so that a failed or different second result cannot set a length outside the block.
    sResult.SetLength(std::min(std::max(nWritten, 0), nNeeded));
    *this = std::move(sResult);
}

void CString::Format(LPCSTR pszFormat, ...) {
    va_list args;
    va_start(args, pszFormat);
    FormatV(pszFormat, args);
    va_end(args);
}

void CString::AppendFormat(LPCSTR pszFormat, ...) {
    // The piece is finished before this string changes, so an argument may point into this
    // string's own text.
    CString sPiece;
    va_list args;
    va_start(args, pszFormat);
    sPiece.FormatV(pszFormat, args);
    va_end(args);
    *this += sPiece;
}
