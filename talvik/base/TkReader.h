// A bounded view over bytes that came from outside the program: a file, an
// archive entry, a saved game, a peer. Every parser reads through one. Each
// read names its length and is checked against what remains; a read that
// would run past the end reads nothing and marks the reader failed, so a
// record that claims more than remains is refused whole and a parser can
// test once at the end of a record instead of after every field.
//
// Values are little-endian, whatever the machine.
#pragma once

#include <cstring>

#include "WinTypes.h"

class CReader {
public:
    CReader() : m_pData(nullptr), m_nSize(0), m_nPosition(0), m_bFailed(FALSE) {}
    CReader(const void* pData, DWORD nSize)
        : m_pData(static_cast<const BYTE*>(pData)),
          m_nSize(pData != nullptr ? nSize : 0),
          m_nPosition(0),
          m_bFailed(FALSE) {}

    DWORD GetSize() const { return m_nSize; }
    DWORD GetPosition() const { return m_nPosition; }
    DWORD GetRemaining() const { return m_nSize - m_nPosition; }
    // Sticky: TRUE once any read, seek or skip was refused.
    BOOL HasFailed() const { return m_bFailed; }

    // Whether nLength bytes lie at nOffset inside the view.
    BOOL HasRoom(DWORD nOffset, DWORD nLength) const { return nOffset <= m_nSize && nLength <= m_nSize - nOffset; }
    BOOL HasRoom(DWORD nLength) const { return HasRoom(m_nPosition, nLength); }
    // Whether nCount records of nRecordSize bytes each lie at nOffset.
    BOOL HasRoomFor(DWORD nOffset, DWORD nCount, DWORD nRecordSize) const {
        ULONGLONG nTotal = static_cast<ULONGLONG>(nCount) * nRecordSize;
        return nOffset <= m_nSize && nTotal <= static_cast<ULONGLONG>(m_nSize - nOffset);
    }

    // The end of the view is a valid position; anything past it is refused.
    BOOL Seek(DWORD nOffset) {
        if (nOffset > m_nSize) return Fail();
        m_nPosition = nOffset;
        return TRUE;
    }
    BOOL Skip(DWORD nCount) {
        if (!HasRoom(nCount)) return Fail();
        m_nPosition += nCount;
        return TRUE;
    }

    BOOL ReadBytes(void* pOut, DWORD nCount) {
        if (!HasRoom(nCount)) return Fail();
        if (nCount != 0) memcpy(pOut, m_pData + m_nPosition, nCount);
        m_nPosition += nCount;
        return TRUE;
    }
    BOOL ReadByte(BYTE& nValue) { return ReadBytes(&nValue, 1); }
    BOOL ReadWord(WORD& nValue) {
        BYTE b[2];
        if (!ReadBytes(b, 2)) return FALSE;
        nValue = static_cast<WORD>(b[0] | (b[1] << 8));
        return TRUE;
    }
    BOOL ReadDword(DWORD& nValue) {
        BYTE b[4];
        if (!ReadBytes(b, 4)) return FALSE;
        nValue = Dword(b);
        return TRUE;
    }

    // Reads at an offset without moving the position; refused reads fail the
    // reader like any other.
    BOOL ByteAt(DWORD nOffset, BYTE& nValue) {
        if (!HasRoom(nOffset, 1)) return Fail();
        nValue = m_pData[nOffset];
        return TRUE;
    }
    BOOL WordAt(DWORD nOffset, WORD& nValue) {
        if (!HasRoom(nOffset, 2)) return Fail();
        nValue = static_cast<WORD>(m_pData[nOffset] | (m_pData[nOffset + 1] << 8));
        return TRUE;
    }
    BOOL DwordAt(DWORD nOffset, DWORD& nValue) {
        if (!HasRoom(nOffset, 4)) return Fail();
        nValue = Dword(m_pData + nOffset);
        return TRUE;
    }

    // The bytes at nOffset when all nLength of them lie inside, else null.
    const BYTE* GetPointer(DWORD nOffset, DWORD nLength) const {
        return HasRoom(nOffset, nLength) ? m_pData + nOffset : nullptr;
    }
    // Whether the bytes at nOffset equal the nLength bytes given.
    BOOL Matches(DWORD nOffset, const void* pExpected, DWORD nLength) const {
        return HasRoom(nOffset, nLength) && memcmp(m_pData + nOffset, pExpected, nLength) == 0;
    }
    // The length of the zero-terminated text at nOffset; FALSE when no zero
    // byte follows it inside the view.
    BOOL TextLengthAt(DWORD nOffset, DWORD& nLength) const {
        if (nOffset >= m_nSize) return FALSE;
        const void* pZero = memchr(m_pData + nOffset, 0, m_nSize - nOffset);
        if (pZero == nullptr) return FALSE;
        nLength = static_cast<DWORD>(static_cast<const BYTE*>(pZero) - (m_pData + nOffset));
        return TRUE;
    }

    // A view of nLength bytes at nOffset; an empty, failed view when they do
    // not all lie inside this one.
    CReader SubReader(DWORD nOffset, DWORD nLength) const {
        if (!HasRoom(nOffset, nLength)) {
            CReader cEmpty;
            cEmpty.m_bFailed = TRUE;
            return cEmpty;
        }
        return CReader(m_pData + nOffset, nLength);
    }

private:
    static DWORD Dword(const BYTE* b) {
        return static_cast<DWORD>(b[0]) | (static_cast<DWORD>(b[1]) << 8) | (static_cast<DWORD>(b[2]) << 16) |
               (static_cast<DWORD>(b[3]) << 24);
    }
    BOOL Fail() {
        m_bFailed = TRUE;
        return FALSE;
    }

    const BYTE* m_pData;
    DWORD m_nSize;
    DWORD m_nPosition;
    BOOL m_bFailed;
};
