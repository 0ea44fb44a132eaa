/*
 * Reads and writes chunked RIFF-style files over stdio, with one CMmioFile and one buffer per
 * handle from mmioOpenA until mmioClose frees it. Reads, writes and seeks work on the buffer, and
 * the file is touched only when the buffer is flushed, moved or measured. Descend, ascend and
 * create-chunk are built on those calls and share the handle's current position, so their order
 * matters. A caller that opened with MMIO_ALLOCBUF may work in the buffer itself: mmioGetInfo
 * lends the pointers, mmioAdvance moves the buffer on, and mmioSetInfo must hand the pointer back
 * before other calls are used.
 */
#include "WinMmio.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "WinFiles.h"

namespace {

const size_t BUFFER_BYTES = MMIO_DEFAULTBUFFER;

// Lowest byte first, whatever the machine's own order: 10 01 00 00 (hex) gives 0x110. Each byte is
// widened before its shift, so the top one cannot land in an int's sign bit.
DWORD ReadDword(const BYTE* p) {
    return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
           (static_cast<DWORD>(p[3]) << 24);
}

void PutDword(BYTE* p, DWORD n) {
    for (int i = 0; i < 4; i++) p[i] = static_cast<BYTE>(n >> (8 * i));
}

}  // namespace

// A file seen through one buffer: the buffer holds the file's bytes from
// m_nBufStart; m_nValid of them are known (read or written), m_nNext is the
// position inside it, and the first m_nDirtyEnd bytes go back to the file
// when it is flushed.
struct CMmioFile {
    FILE* m_pFile = nullptr;
    // From MMIO_ALLOCBUF at open. Without it mmioGetInfo leaves the buffer pointers null,
    // mmioSetInfo changes nothing and mmioAdvance refuses.
    bool m_bHandsOutBuffer = false;
    // Sized once at open and never resized, so pointers lent by mmioGetInfo stay valid until the
    // handle is closed.
    std::vector<char> m_aBuffer;
    long long m_nBufStart = 0;
    size_t m_nNext = 0;
    size_t m_nValid = 0;
    size_t m_nDirtyEnd = 0;
    bool m_bDirty = false;

    long long Position() const { return m_nBufStart + static_cast<long long>(m_nNext); }

    // Writes back from the buffer's start, not from the first changed byte: after loading 100
    // bytes and changing 20 to 23, m_nDirtyEnd is 24 and 24 bytes go out.
    bool Flush() {
        if (!m_bDirty) return true;
        // Cleared before the attempt, so a failed write is reported once and not tried again.
        m_bDirty = false;
        // The stream may stand anywhere after a Load or Size; C also requires a seek when an
        // update stream turns from reading to writing.
        if (fseeko(m_pFile, m_nBufStart, SEEK_SET) != 0) return false;
        bool bOk = fwrite(m_aBuffer.data(), 1, m_nDirtyEnd, m_pFile) == m_nDirtyEnd;
        m_nDirtyEnd = 0;
        return bOk;
    }

    // The buffer from nPosition on, read from the file.
    bool Load(long long nPosition) {
        // Must come first: m_nBufStart and m_nDirtyEnd still describe the old contents. If it
        // fails, the new range is loaded all the same and the failure returned.
        bool bOk = Flush();
        m_nBufStart = nPosition;
        m_nNext = 0;
        m_nValid = 0;
        m_nDirtyEnd = 0;
        if (fseeko(m_pFile, nPosition, SEEK_SET) != 0) return false;
        m_nValid = fread(m_aBuffer.data(), 1, m_aBuffer.size(), m_pFile);
        // The end of the file shows as a small or zero m_nValid, so the stream's own end mark is
        // not kept.
        clearerr(m_pFile);
        return bOk;
    }

    // An empty buffer at nPosition, nothing read.
    bool Reset(long long nPosition) {
        bool bOk = Flush();
        m_nBufStart = nPosition;
        m_nNext = 0;
        m_nValid = 0;
        m_nDirtyEnd = 0;
        return bOk;
    }

    // Returns fewer bytes than asked at the end of the file, and -1 when a buffer change fails,
    // even if some bytes were already copied.
    LONG Read(char* p, LONG nCount) {
        LONG nDone = 0;
        while (nDone < nCount) {
            if (m_nNext >= m_nValid) {
                if (!Load(Position())) return -1;
                if (m_nValid == 0) break;
            }
            size_t n = std::min(static_cast<size_t>(nCount - nDone), m_nValid - m_nNext);
            memcpy(p + nDone, m_aBuffer.data() + m_nNext, n);
            m_nNext += n;
            nDone += static_cast<LONG>(n);
        }
        return nDone;
    }

    // Fills the buffer and moves it on when full. With a 10-byte buffer and m_nNext at 8, writing
    // 5 bytes stores 2, flushes, then stores 3 at the start of the next range.
    LONG Write(const char* p, LONG nCount) {
        LONG nDone = 0;
        while (nDone < nCount) {
            if (m_nNext >= m_aBuffer.size() && !Reset(Position())) return -1;
            size_t n = std::min(static_cast<size_t>(nCount - nDone), m_aBuffer.size() - m_nNext);
            memcpy(m_aBuffer.data() + m_nNext, p + nDone, n);
            m_nNext += n;
            m_bDirty = true;
            m_nDirtyEnd = std::max(m_nDirtyEnd, m_nNext);
            // Written bytes count as known, so they can be sought and read back before any flush.
            m_nValid = std::max(m_nValid, m_nNext);
            nDone += static_cast<LONG>(n);
        }
        return nDone;
    }

    long long Seek(long long nTarget) {
        if (nTarget < 0 || nTarget > LONG_MAX) return -1;
        // The upper end is included, so a position just after the last known byte keeps the buffer
        // and a write there continues it without a gap. Any other target flushes and starts an
        // empty buffer; one past the file's end is accepted.
        if (nTarget >= m_nBufStart && nTarget <= m_nBufStart + static_cast<long long>(m_nValid)) {
            m_nNext = static_cast<size_t>(nTarget - m_nBufStart);
            return nTarget;
        }
        if (!Reset(nTarget)) return -1;
        return nTarget;
    }

    // Flushes first so that pending writes are counted. The stream's position need not be
    // restored, since Flush and Load seek for themselves.
    long long Size() {
        if (!Flush()) return -1;
        if (fseeko(m_pFile, 0, SEEK_END) != 0) return -1;
        long long nSize = ftello(m_pFile);
        return std::max(nSize, m_nBufStart + static_cast<long long>(m_nValid));
    }

    // Leaves the position just after the value, so the caller has to seek back.
    bool PutDwordAt(long long nOffset, DWORD nValue) {
        BYTE a[4];
        PutDword(a, nValue);
        return Seek(nOffset) >= 0 && Write(reinterpret_cast<const char*>(a), 4) == 4;
    }
};

HMMIO mmioOpenA(LPCSTR pszFileName, MMIOINFO* pInfo, DWORD dwOpenFlags) {
    if (pInfo != nullptr) pInfo->wErrorRet = 0;
    std::string sPath = ResolvePath(pszFileName);
    const char* pszMode = "rb";
    DWORD dwAccess = dwOpenFlags & 0x3u;
    // MMIO_CREATE empties an existing file; opening for writing without it needs the file to exist
    // and keeps its contents. "r+b" serves write-only access too.
    if (dwOpenFlags & MMIO_CREATE) {
        pszMode = dwAccess == MMIO_READWRITE ? "w+b" : "wb";
    } else if (dwAccess != MMIO_READ) {
        pszMode = "r+b";
    }
    FILE* pFile = sPath.empty() ? nullptr : fopen(sPath.c_str(), pszMode);
    if (pFile == nullptr) {
        if (pInfo != nullptr)
            pInfo->wErrorRet = (dwOpenFlags & MMIO_CREATE) ? MMIOERR_CANNOTOPEN : MMIOERR_FILENOTFOUND;
        return nullptr;
    }
    CMmioFile* pMmio = new CMmioFile();
    pMmio->m_pFile = pFile;
    pMmio->m_bHandsOutBuffer = (dwOpenFlags & MMIO_ALLOCBUF) != 0;
    size_t nBuffer = BUFFER_BYTES;
    if (pInfo != nullptr && pInfo->cchBuffer > 0) nBuffer = static_cast<size_t>(pInfo->cchBuffer);
    pMmio->m_aBuffer.assign(nBuffer, 0);
    return pMmio;
}

// The handle is gone afterwards even when an error is returned.
MMRESULT mmioClose(HMMIO hmmio, UINT /*uFlags*/) {
    if (hmmio == nullptr) return MMIOERR_CANNOTCLOSE;
    bool bOk = hmmio->Flush();
    // stdio may hold written bytes until now, so a failed write can first show here.
    if (fclose(hmmio->m_pFile) != 0) bOk = false;
    delete hmmio;
    return bOk ? 0 : MMIOERR_CANNOTWRITE;
}

LONG mmioRead(HMMIO hmmio, char* pch, LONG cch) {
    if (hmmio == nullptr || pch == nullptr || cch < 0) return -1;
    return hmmio->Read(pch, cch);
}

LONG mmioWrite(HMMIO hmmio, const char* pch, LONG cch) {
    if (hmmio == nullptr || pch == nullptr || cch < 0) return -1;
    return hmmio->Write(pch, cch);
}

LONG mmioSeek(HMMIO hmmio, LONG lOffset, int iOrigin) {
    if (hmmio == nullptr) return -1;
    long long nBase = 0;
    if (iOrigin == SEEK_CUR) {
        nBase = hmmio->Position();
    } else if (iOrigin == SEEK_END) {
        // The offset is added to the size: -10 in a 100-byte file gives 90.
        nBase = hmmio->Size();
        if (nBase < 0) return -1;
    } else if (iOrigin != SEEK_SET) {
        return -1;
    }
    return static_cast<LONG>(hmmio->Seek(nBase + lOffset));
}

MMRESULT mmioDescend(HMMIO hmmio, MMCKINFO* pck, const MMCKINFO* pckParent, UINT uFlags) {
    if (hmmio == nullptr || pck == nullptr) return MMIOERR_CHUNKNOTFOUND;
    // pck is both the request and the result; each header read overwrites it, so the wanted values
    // are saved first. After a failed search it may hold the last chunk seen.
    const FOURCC nWantedId = pck->ckid;
    const FOURCC nWantedType = pck->fccType;
    long long nEnd = LLONG_MAX;
    // A parent with data offset 8 and size 100 ends at 108: a header at 100 still fits, one at 102
    // ends the search.
    if (pckParent != nullptr) nEnd = static_cast<long long>(pckParent->dwDataOffset) + pckParent->cksize;
    for (;;) {
        long long nStart = hmmio->Position();
        if (nStart + 8 > nEnd || nStart + 8 > UINT32_MAX) return MMIOERR_CHUNKNOTFOUND;
        BYTE aHeader[8];
        if (hmmio->Read(reinterpret_cast<char*>(aHeader), 8) != 8) return MMIOERR_CHUNKNOTFOUND;
        pck->ckid = ReadDword(aHeader);
        pck->cksize = ReadDword(aHeader + 4);
        // For RIFF and LIST the four type bytes count as data, so the offset points at the type
        // while the position ends up after it, at the first inner chunk.
        pck->dwDataOffset = static_cast<DWORD>(nStart + 8);
        pck->fccType = 0;
        pck->dwFlags = 0;
        if (pck->ckid == FOURCC_RIFF || pck->ckid == FOURCC_LIST) {
            BYTE aType[4];
            if (hmmio->Read(reinterpret_cast<char*>(aType), 4) != 4) return MMIOERR_CHUNKNOTFOUND;
            pck->fccType = ReadDword(aType);
        }
        // With no find flag the next chunk is taken, whatever it is.
        bool bMatch = true;
        if (uFlags & MMIO_FINDCHUNK) {
            bMatch = pck->ckid == nWantedId;
        } else if (uFlags & MMIO_FINDRIFF) {
            bMatch = pck->ckid == FOURCC_RIFF && pck->fccType == nWantedType;
        } else if (uFlags & MMIO_FINDLIST) {
            bMatch = pck->ckid == FOURCC_LIST && pck->fccType == nWantedType;
        }
        if (bMatch) return 0;
        // Chunks start on even distances, so odd data is followed by a pad byte: offset 20 and
        // size 5 lead to 26.
        long long nNext = static_cast<long long>(pck->dwDataOffset) + pck->cksize + (pck->cksize & 1);
        if (hmmio->Seek(nNext) < 0) return MMIOERR_CHUNKNOTFOUND;
    }
}

MMRESULT mmioAscend(HMMIO hmmio, MMCKINFO* pck, UINT /*uFlags*/) {
    if (hmmio == nullptr || pck == nullptr) return MMIOERR_CANNOTSEEK;
    // Set by mmioCreateChunk: the size is taken from the current position, which must be the end
    // of the chunk's data. Inner chunks must be ascended before outer ones, whose sizes include
    // them.
    if (pck->dwFlags & MMIO_DIRTY) {
        long long nSize = hmmio->Position() - static_cast<long long>(pck->dwDataOffset);
        if (nSize < 0 || nSize > UINT32_MAX) return MMIOERR_CANNOTSEEK;
        // Data from 20 to 25 gives size 5, stored at 16, four bytes before the data. A size
        // already right at creation is not rewritten.
        if (static_cast<DWORD>(nSize) != pck->cksize) {
            pck->cksize = static_cast<DWORD>(nSize);
            if (!hmmio->PutDwordAt(static_cast<long long>(pck->dwDataOffset) - 4, pck->cksize)) {
                return MMIOERR_CANNOTWRITE;
            }
        }
        // Storing the size moved the position, so it returns to the end of the data before
        // padding.
        if (hmmio->Seek(static_cast<long long>(pck->dwDataOffset) + pck->cksize) < 0) return MMIOERR_CANNOTSEEK;
        if (pck->cksize & 1) {
            char cPad = 0;
            if (hmmio->Write(&cPad, 1) != 1) return MMIOERR_CANNOTWRITE;
        }
        pck->dwFlags &= ~MMIO_DIRTY;
        return 0;
    }
    long long nNext = static_cast<long long>(pck->dwDataOffset) + pck->cksize + (pck->cksize & 1);
    return hmmio->Seek(nNext) < 0 ? MMIOERR_CANNOTSEEK : 0;
}

MMRESULT mmioCreateChunk(HMMIO hmmio, MMCKINFO* pck, UINT uFlags) {
    if (hmmio == nullptr || pck == nullptr) return MMIOERR_CANNOTWRITE;
    if (uFlags & MMIO_CREATERIFF) pck->ckid = FOURCC_RIFF;
    if (uFlags & MMIO_CREATELIST) pck->ckid = FOURCC_LIST;
    long long nStart = hmmio->Position();
    if (nStart + 8 > UINT32_MAX) return MMIOERR_CANNOTEXPAND;
    BYTE aHeader[12];
    PutDword(aHeader, pck->ckid);
    // Whatever size the caller gave; mmioAscend corrects it once the data is written.
    PutDword(aHeader + 4, pck->cksize);
    PutDword(aHeader + 8, pck->fccType);
    LONG nBytes = (pck->ckid == FOURCC_RIFF || pck->ckid == FOURCC_LIST) ? 12 : 8;
    if (hmmio->Write(reinterpret_cast<const char*>(aHeader), nBytes) != nBytes) return MMIOERR_CANNOTWRITE;
    pck->dwDataOffset = static_cast<DWORD>(nStart + 8);
    pck->dwFlags = MMIO_DIRTY;
    return 0;
}

MMRESULT mmioGetInfo(HMMIO hmmio, MMIOINFO* pInfo, UINT /*uFlags*/) {
    if (hmmio == nullptr || pInfo == nullptr) return MMIOERR_UNBUFFERED;
    memset(pInfo, 0, sizeof(MMIOINFO));
    pInfo->hmmio = hmmio;
    pInfo->lBufOffset = static_cast<LONG>(hmmio->m_nBufStart);
    pInfo->lDiskOffset = static_cast<LONG>(hmmio->m_nBufStart);
    if (!hmmio->m_bHandsOutBuffer) return 0;
    char* pBuffer = hmmio->m_aBuffer.data();
    // A snapshot: later calls on the handle may move the position or refill the buffer, and these
    // pointers do not follow.
    pInfo->dwFlags = hmmio->m_bDirty ? MMIO_DIRTY : 0;
    pInfo->cchBuffer = static_cast<LONG>(hmmio->m_aBuffer.size());
    pInfo->pchBuffer = pBuffer;
    pInfo->pchNext = pBuffer + hmmio->m_nNext;
    pInfo->pchEndRead = pBuffer + hmmio->m_nValid;
    pInfo->pchEndWrite = pBuffer + hmmio->m_aBuffer.size();
    return 0;
}

MMRESULT mmioSetInfo(HMMIO hmmio, const MMIOINFO* pInfo, UINT /*uFlags*/) {
    if (hmmio == nullptr || pInfo == nullptr) return MMIOERR_UNBUFFERED;
    if (!hmmio->m_bHandsOutBuffer) return 0;
    char* pBuffer = hmmio->m_aBuffer.data();
    // One past the last byte is allowed and means a full buffer.
    if (pInfo->pchNext < pBuffer || pInfo->pchNext > pBuffer + hmmio->m_aBuffer.size()) return MMIOERR_CANNOTSEEK;
    hmmio->m_nNext = static_cast<size_t>(pInfo->pchNext - pBuffer);
    // The caller sets this flag after storing bytes itself; everything up to pchNext then counts
    // as written.
    if (pInfo->dwFlags & MMIO_DIRTY) {
        hmmio->m_bDirty = true;
        hmmio->m_nDirtyEnd = std::max(hmmio->m_nDirtyEnd, hmmio->m_nNext);
        hmmio->m_nValid = std::max(hmmio->m_nValid, hmmio->m_nNext);
    }
    return 0;
}

MMRESULT mmioAdvance(HMMIO hmmio, MMIOINFO* pInfo, UINT uFlags) {
    if (hmmio == nullptr || !hmmio->m_bHandsOutBuffer) return MMIOERR_UNBUFFERED;
    if (pInfo != nullptr) {
        // Taken over first, because the new buffer starts where pchNext stands and the caller's
        // bytes must be marked before the flush.
        MMRESULT nResult = mmioSetInfo(hmmio, pInfo, 0);
        if (nResult != 0) return nResult;
    }
    // Writing needs no old contents, so nothing is read. At the end of the file a load still
    // succeeds, with pchNext equal to pchEndRead.
    bool bOk = uFlags == MMIO_WRITE ? hmmio->Reset(hmmio->Position()) : hmmio->Load(hmmio->Position());
    // Done even after a failure, since the buffer has moved and the old pointers no longer match
    // it.
    if (pInfo != nullptr) mmioGetInfo(hmmio, pInfo, 0);
    if (!bOk) return uFlags == MMIO_WRITE ? MMIOERR_CANNOTWRITE : MMIOERR_CANNOTREAD;
    return 0;
}
