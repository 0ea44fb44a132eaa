// CString: the byte string the engine and the game are written against.
//
// The text lives in a reference-counted block shared between copies; the
// first write through a copy gives that copy a block of its own. Each CString
// object belongs to one thread at a time, but copies of one string may travel
// to other threads freely: the count is atomic and a block is written only by
// the single object that holds it.
//
// A string built with an explicit length may hold zero bytes; the length
// counts them and `operator LPCSTR` always ends the text with a zero.
// Comparisons, like the C string functions, stop at the first zero byte, so a
// name read from a zero-padded fixed field equals the same name without the
// padding. Searches, Mid/Left/Right, Replace and the trims work on the whole
// length.
#pragma once

#include "WinTypes.h"

#include <atomic>
#include <cstdarg>

class CString {
public:
    CString() noexcept : m_pData(nullptr) {}
    CString(const CString& src);
    CString(CString&& src) noexcept : m_pData(src.m_pData) { src.m_pData = nullptr; }
    CString(LPCSTR psz);
    CString(LPCSTR pch, int nLength);
    CString(char ch, int nRepeat = 1);
    ~CString();

    CString& operator=(const CString& src);
    CString& operator=(CString&& src) noexcept;
    CString& operator=(LPCSTR psz);
    CString& operator=(char ch);

    int GetLength() const { return m_pData ? m_pData->m_nLength : 0; }
    BOOL IsEmpty() const { return GetLength() == 0; }
    void Empty();

    char GetAt(int nIndex) const;
    void SetAt(int nIndex, char ch);
    char operator[](int nIndex) const { return GetAt(nIndex); }
    operator LPCSTR() const { return m_pData ? m_pData->Chars() : ""; }

    // Direct access to the characters. The buffer stays private to this
    // object (copies get their own) until ReleaseBuffer or UnlockBuffer, so
    // a pointer handed out here never writes into another string's text.
    char* GetBuffer(int nMinBufLength);
    char* GetBufferSetLength(int nNewLength);
    void ReleaseBuffer(int nNewLength = -1);
    char* LockBuffer();
    void UnlockBuffer();

    int Compare(LPCSTR psz) const;
    int CompareNoCase(LPCSTR psz) const;
    int Collate(LPCSTR psz) const;

    CString& operator+=(const CString& s);
    CString& operator+=(LPCSTR psz);
    CString& operator+=(char ch);

    CString Mid(int nFirst) const;
    CString Mid(int nFirst, int nCount) const;
    CString Left(int nCount) const;
    CString Right(int nCount) const;
    CString SpanIncluding(LPCSTR pszCharSet) const;
    CString SpanExcluding(LPCSTR pszCharSet) const;

    void MakeUpper();
    void MakeLower();
    void MakeReverse();

    int Find(char ch) const { return Find(ch, 0); }
    int Find(char ch, int nStart) const;
    int Find(LPCSTR pszSub) const { return Find(pszSub, 0); }
    int Find(LPCSTR pszSub, int nStart) const;
    int ReverseFind(char ch) const;
    int FindOneOf(LPCSTR pszCharSet) const;

    int Replace(char chOld, char chNew);
    int Replace(LPCSTR pszOld, LPCSTR pszNew);
    int Remove(char ch);
    int Insert(int nIndex, char ch);
    int Insert(int nIndex, LPCSTR psz);
    int Delete(int nIndex, int nCount = 1);

    void TrimLeft();
    void TrimRight();
    void TrimLeft(char chTarget);
    void TrimRight(char chTarget);
    void TrimLeft(LPCSTR pszTargets);
    void TrimRight(LPCSTR pszTargets);

    void Format(LPCSTR pszFormat, ...) __attribute__((format(printf, 2, 3)));
    void FormatV(LPCSTR pszFormat, va_list args);
    void AppendFormat(LPCSTR pszFormat, ...) __attribute__((format(printf, 2, 3)));

private:
    // Header of a text block; the characters and their closing zero follow it.
    struct CStringData {
        std::atomic<int> m_nRefs;  // copies sharing the block; -1 while locked to one object
        int m_nLength;
        int m_nCapacity;  // characters that fit, not counting the closing zero
        char* Chars() { return reinterpret_cast<char*>(this + 1); }
    };

    explicit CString(CStringData* pData) noexcept : m_pData(pData) {}

    static CStringData* AllocData(int nCapacity);
    static void FreeData(CStringData* pData) noexcept;
    static CStringData* ShareData(CStringData* pData);
    static bool IsPrivate(CStringData* pData);

    // Gives this object a block of its own that can hold nMinCapacity
    // characters, keeping the current text. Returns the writable characters.
    char* PrepareWrite(int nMinCapacity);
    void SetLength(int nLength);
    void AppendChars(const char* pch, int nCount);
    int InsertChars(int nIndex, const char* pch, int nCount);
    void ReplaceWith(const char* pch, int nLength);
    void ReleaseData() noexcept;
    void TrimLeftWhile(const char* pszSet, int nSetLength);
    void TrimRightWhile(const char* pszSet, int nSetLength);
    BOOL Owns(const char* p) const;

    friend CString operator+(const CString& a, const CString& b);
    friend CString operator+(const CString& a, LPCSTR b);
    friend CString operator+(LPCSTR a, const CString& b);
    friend CString operator+(const CString& a, char b);
    friend CString operator+(char a, const CString& b);
    static CString Concat(const char* pA, int nA, const char* pB, int nB);

    CStringData* m_pData;
};

CString operator+(const CString& a, const CString& b);
CString operator+(const CString& a, LPCSTR b);
CString operator+(LPCSTR a, const CString& b);
CString operator+(const CString& a, char b);
CString operator+(char a, const CString& b);

inline bool operator==(const CString& a, const CString& b) { return a.Compare(b) == 0; }
inline bool operator==(const CString& a, LPCSTR b) { return a.Compare(b) == 0; }
inline bool operator==(LPCSTR a, const CString& b) { return b.Compare(a) == 0; }
inline bool operator!=(const CString& a, const CString& b) { return a.Compare(b) != 0; }
inline bool operator!=(const CString& a, LPCSTR b) { return a.Compare(b) != 0; }
inline bool operator!=(LPCSTR a, const CString& b) { return b.Compare(a) != 0; }
inline bool operator<(const CString& a, const CString& b) { return a.Compare(b) < 0; }
inline bool operator<(const CString& a, LPCSTR b) { return a.Compare(b) < 0; }
inline bool operator<(LPCSTR a, const CString& b) { return b.Compare(a) > 0; }
inline bool operator>(const CString& a, const CString& b) { return a.Compare(b) > 0; }
inline bool operator>(const CString& a, LPCSTR b) { return a.Compare(b) > 0; }
inline bool operator>(LPCSTR a, const CString& b) { return b.Compare(a) < 0; }
inline bool operator<=(const CString& a, const CString& b) { return a.Compare(b) <= 0; }
inline bool operator<=(const CString& a, LPCSTR b) { return a.Compare(b) <= 0; }
inline bool operator<=(LPCSTR a, const CString& b) { return b.Compare(a) >= 0; }
inline bool operator>=(const CString& a, const CString& b) { return a.Compare(b) >= 0; }
inline bool operator>=(const CString& a, LPCSTR b) { return a.Compare(b) >= 0; }
inline bool operator>=(LPCSTR a, const CString& b) { return b.Compare(a) <= 0; }
