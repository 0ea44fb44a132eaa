/*
 * Gives the sound library numbered streams over files, either plain or compressed. streamInit
 * registers the stream functions as the library's default callbacks; streamOpen then lets a name
 * predicate decide the kind, opens the file and fills a table entry. Reads of a compressed stream
 * go through the decoder, which pulls its input through the same replaceable file hooks a plain
 * stream uses. The default hooks share one read-ahead buffer, held by one file at a time. The
 * table, hooks and buffer are guarded by CSoundLibraryLock, which is taken again in nested calls,
 * so it must allow the same thread to re-enter.
 */
#include "sound/TkSoundStream.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "WinDebug.h"
#include "WinFiles.h"
#include "base/TkReader.h"
#include "sound/TkAcm.h"
#include "sound/TkSoundLib.h"

namespace {

const DWORD STREAM_IN_USE = 0x1;
const DWORD STREAM_COMPRESSED = 0x2;

// One slot of the stream table. The entry owns its file, decoder and preload block, but a plain
// copy shares the pointers, so they are released by explicit calls and not by a destructor.
struct StreamEntry {
    DWORD m_dwFlags;
    STREAMFILE m_pFile;
    // Null for a plain stream and for a compressed one that was refused; streamRead answers 0
    // bytes for the latter.
    AcmDecoder* m_pDecoder;
    // The next preload byte to hand out. The preload is used up once this reaches m_nPreloadSize.
    int m_nPreloadOffset;
    int m_nPreloadSize;
    BYTE* m_pPreload;
    // In bytes: the file's size for a plain stream, the decoded size for a compressed one.
    int m_nLength;
    int m_nSampleRate;
    int m_nChannels;
    int m_nPosition;
    // The file's name as opened, for the refusals.
    std::string m_sName;
};

// The single read-ahead buffer. Bytes from m_nPosition up to m_nCount are read from the file but
// not yet delivered, so the owner's real file position lies ahead of what its reader has seen.
struct SBufferedFile {
    FILE* m_pOwner = nullptr;
    BYTE m_aBuffer[STREAM_BUFFER_SIZE];
    size_t m_nCount = 0;
    size_t m_nPosition = 0;
    // Set after a short read or a failed seek; Fill then refuses to read until a seek succeeds or
    // a new owner resets it.
    bool m_bEnd = false;
};

struct SStreamState {
    STREAMOPENPROC m_pfnOpen = bufferedOpen;
    STREAMREADPROC m_pfnRead = bufferedRead;
    STREAMGETSPROC m_pfnGets = bufferedGets;
    STREAMSEEKPROC m_pfnSeek = bufferedSeek;
    STREAMCLOSEPROC m_pfnClose = bufferedClose;
    STREAMNAMEPREDICATE m_pfnCompressed = rawNamePredicate;
    std::vector<StreamEntry> m_aTable;
};

SStreamState g_cStreams;
SBufferedFile g_cBuffered;

// Stream numbers are the table index plus one, so number 1 is entry 0, and 0 or -1 never match.
// The pointer holds only until streamOpen grows the table, which may move the entries.
StreamEntry* EntryOf(int nStream) {
    if (nStream < 1 || static_cast<size_t>(nStream) > g_cStreams.m_aTable.size()) return nullptr;
    StreamEntry* p = &g_cStreams.m_aTable[static_cast<size_t>(nStream) - 1];
    return (p->m_dwFlags & STREAM_IN_USE) ? p : nullptr;
}

// The decoder's input: the stream's file through the read hook.
int ReadDecoderInput(void* pUser, void* pBuffer, int nCount) {
    if (nCount <= 0) return 0;
    size_t n = g_cStreams.m_pfnRead(pBuffer, 1, static_cast<size_t>(nCount), static_cast<STREAMFILE>(pUser));
    // A replaced hook may report more than was asked; the count is cut so that the decoder never
    // trusts bytes beyond its buffer.
    return static_cast<int>(std::min(n, static_cast<size_t>(nCount)));
}

// A stream that cannot be played: its section is opened again on every
// loop of a song, so the refusal is logged once, naming the file.
void RefuseStream(const StreamEntry* p, const char* pszWhat) {
    PlatformLogOnce("Sound stream %s: %s; the stream is silent", p->m_sName.c_str(), pszWhat);
}

void FreePreload(StreamEntry* p) {
    free(p->m_pPreload);
    p->m_pPreload = nullptr;
    p->m_nPreloadSize = 0;
    p->m_nPreloadOffset = 0;
}

// Reads the preload block, if the file starts with one, and opens the
// decoder on what follows. The block's size comes from the file: it is
// read a piece at a time, so a size that claims more than the file holds
// never allocates more than the file does.
void StartCompressed(StreamEntry* p) {
    // A backward seek runs this again on the same entry, so the old preload goes first. The
    // decoder and length are cleared too, so every early return below leaves a silent stream of
    // length 0.
    FreePreload(p);
    p->m_pDecoder = nullptr;
    p->m_nLength = 0;
    BYTE aHead[8];
    size_t nHead = g_cStreams.m_pfnRead(aHead, 1, 4, p->m_pFile);
    CReader cHead(aHead, static_cast<DWORD>(std::min<size_t>(nHead, 4)));
    if (cHead.Matches(0, STREAM_PRELOAD_TAG, 4)) {
        size_t nSizeBytes = g_cStreams.m_pfnRead(aHead + 4, 1, 4, p->m_pFile);
        // The length counts only the bytes that arrived: a file that ends two bytes into the size
        // gives 6, not 8.
        CReader cSize(aHead, static_cast<DWORD>(4 + std::min<size_t>(nSizeBytes, 4)));
        const BYTE* b = cSize.GetPointer(4, 4);
        if (b == nullptr) {
            RefuseStream(p, "a preload block without its size");
            return;
        }
        // The size is big-endian, unlike the rest of the file.
        const DWORD nSize = (static_cast<DWORD>(b[0]) << 24) | (static_cast<DWORD>(b[1]) << 16) |
                            (static_cast<DWORD>(b[2]) << 8) | static_cast<DWORD>(b[3]);
        // As an example of the size, the bytes 00 00 20 00 make 8192.
        std::vector<BYTE> aPreload;
        while (aPreload.size() < nSize) {
            size_t nPiece = std::min<size_t>(STREAM_BUFFER_SIZE, nSize - aPreload.size());
            size_t nOld = aPreload.size();
            aPreload.resize(nOld + nPiece);
            size_t nGot = g_cStreams.m_pfnRead(aPreload.data() + nOld, 1, nPiece, p->m_pFile);
            // Cut back to what was really read, so that the size check below compares against the
            // file's true content.
            aPreload.resize(nOld + std::min(nGot, nPiece));
            if (nGot < nPiece) break;
        }
        // The second test keeps the size within the int that stores it.
        if (aPreload.size() < nSize || nSize > 0x7FFFFFFFu) {
            char szWhat[128];
            snprintf(szWhat, sizeof(szWhat), "a preload block of %u bytes in a file that holds %zu", nSize,
                     aPreload.size());
            RefuseStream(p, szWhat);
            return;
        }
        // A size of zero is accepted: there is no block, and the decoder starts right after the
        // eight bytes of tag and size.
        if (nSize > 0) {
            p->m_pPreload = static_cast<BYTE*>(malloc(nSize));
            if (p->m_pPreload == nullptr) return;
            memcpy(p->m_pPreload, aPreload.data(), nSize);
            p->m_nPreloadSize = static_cast<int>(nSize);
        }
    } else if (g_cStreams.m_pfnSeek(p->m_pFile, 0, 0) != 0) {
        // Without the tag the four bytes belong to the compressed data, so the decoder may start
        // only if the file could be rewound.
        return;
    }
    // Counted in 16-bit samples, while the length is in bytes: 22050 samples give 44100.
    int nSamples = 0;
    std::string sRefusal;
    p->m_pDecoder = acmOpen(ReadDecoderInput, p->m_pFile, &p->m_nChannels, &p->m_nSampleRate, &nSamples, &sRefusal);
    if (p->m_pDecoder == nullptr && !sRefusal.empty()) RefuseStream(p, sRefusal.c_str());
    // Lengths are 32-bit: a header that claims more samples is cut.
    p->m_nLength = static_cast<int>(std::min<long long>(static_cast<long long>(nSamples) * 2, 0x7FFFFFFE));
}

// Reads and discards nBytes of a compressed stream in pieces of nPiece;
// stops at its end.
void Discard(int nStream, long long nBytes, int nPiece) {
    std::vector<BYTE> aScratch(static_cast<size_t>(nPiece));
    while (nBytes > 0) {
        int nAsk = static_cast<int>(std::min<long long>(nBytes, nPiece));
        // Going through streamRead moves the decoder, the preload offset and the position
        // together. Discarding 2500 bytes in pieces of 1024 asks for 1024, 1024 and 452.
        int nGot = streamRead(nStream, aScratch.data(), nAsk);
        if (nGot <= 0) break;
        nBytes -= nGot;
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// The read-ahead file

STREAMFILE bufferedOpen(const char* pszName, const char* pszMode) {
    CSoundLibraryLock lock;
    if (pszName == nullptr || pszMode == nullptr) return nullptr;
    std::string sPath = ResolvePath(pszName);
    if (sPath.empty()) return nullptr;
    FILE* pFile = fopen(sPath.c_str(), pszMode);
    // The buffer goes to the first file opened while it is free. Files opened meanwhile are read
    // directly through stdio, and stay so after the owner closes.
    if (pFile != nullptr && g_cBuffered.m_pOwner == nullptr) {
        g_cBuffered.m_pOwner = pFile;
        g_cBuffered.m_nCount = 0;
        g_cBuffered.m_nPosition = 0;
        g_cBuffered.m_bEnd = false;
    }
    return pFile;
}

namespace {

// Returns false only once the end is known. A file whose size is an exact multiple of the buffer
// gets one more fill that returns true with no bytes, so callers must also check for an empty
// buffer.
bool Fill() {
    SBufferedFile& b = g_cBuffered;
    if (b.m_bEnd) return false;
    b.m_nCount = fread(b.m_aBuffer, 1, STREAM_BUFFER_SIZE, b.m_pOwner);
    b.m_nPosition = 0;
    if (b.m_nCount < STREAM_BUFFER_SIZE) b.m_bEnd = true;
    return true;
}

}  // namespace

// Returns the number of bytes, not of items: two items of four bytes give 8.
size_t bufferedRead(void* pBuffer, size_t nSize, size_t nCount, STREAMFILE pFile) {
    CSoundLibraryLock lock;
    if (pFile == nullptr || pBuffer == nullptr) return 0;
    const size_t nWanted = nSize * nCount;
    if (pFile != g_cBuffered.m_pOwner) return fread(pBuffer, 1, nWanted, static_cast<FILE*>(pFile));
    SBufferedFile& b = g_cBuffered;
    BYTE* pOut = static_cast<BYTE*>(pBuffer);
    size_t nDone = 0;
    while (nDone < nWanted) {
        if (b.m_nPosition >= b.m_nCount && !Fill()) break;
        size_t n = std::min(nWanted - nDone, b.m_nCount - b.m_nPosition);
        if (n == 0) break;
        memcpy(pOut + nDone, b.m_aBuffer + b.m_nPosition, n);
        b.m_nPosition += n;
        nDone += n;
    }
    return nDone;
}

// Copies up to and including a newline, or nSize - 1 characters, and always terminates the text.
char* bufferedGets(char* pBuffer, int nSize, STREAMFILE pFile) {
    CSoundLibraryLock lock;
    if (pFile == nullptr || pBuffer == nullptr || nSize <= 0) return nullptr;
    if (pFile != g_cBuffered.m_pOwner) return fgets(pBuffer, nSize, static_cast<FILE*>(pFile));
    SBufferedFile& b = g_cBuffered;
    int nDone = 0;
    while (nDone < nSize - 1) {
        // The count is tested as well because Fill can succeed with nothing read; otherwise a
        // stale byte would be taken from the buffer.
        if (b.m_nPosition >= b.m_nCount && (!Fill() || b.m_nCount == 0)) break;
        char c = static_cast<char>(b.m_aBuffer[b.m_nPosition++]);
        pBuffer[nDone++] = c;
        if (c == '\n') break;
    }
    pBuffer[nDone] = 0;
    return pBuffer;
}

int bufferedSeek(STREAMFILE pFile, long nOffset, int nOrigin) {
    CSoundLibraryLock lock;
    if (pFile == nullptr) return -1;
    int nWhence = nOrigin == 1 ? SEEK_CUR : nOrigin == 2 ? SEEK_END : SEEK_SET;
    // If a fill took 1000 bytes and 100 were delivered, a relative seek of 10 becomes 10 - 900 =
    // -890, which leads from 1000 to 110 as the reader expects.
    if (pFile == g_cBuffered.m_pOwner && nOrigin == 1) {
        // The file stands past what the buffer still holds.
        nOffset -= static_cast<long>(g_cBuffered.m_nCount - g_cBuffered.m_nPosition);
    }
    int nResult = fseek(static_cast<FILE*>(pFile), nOffset, nWhence);
    if (pFile == g_cBuffered.m_pOwner) {
        // The buffered bytes belong to the old position and are dropped. After a failed seek the
        // end mark makes reads deliver nothing instead of data from an uncertain place.
        g_cBuffered.m_nCount = 0;
        g_cBuffered.m_nPosition = 0;
        g_cBuffered.m_bEnd = nResult != 0;
    }
    return nResult;
}

int bufferedClose(STREAMFILE pFile) {
    CSoundLibraryLock lock;
    if (pFile == nullptr) return -1;
    // Released before the close, since a later fopen may return the same address and must not be
    // taken for the old owner.
    if (pFile == g_cBuffered.m_pOwner) g_cBuffered.m_pOwner = nullptr;
    return fclose(static_cast<FILE*>(pFile));
}

// Answers that no stream is compressed, and changes the extension in place: "a/b.acm" becomes
// "a/b.raw". The name may grow, as "x.a" does, so the caller must pass a writable buffer of
// STREAM_NAME_SIZE bytes.
BOOL rawNamePredicate(char* pszName) {
    if (pszName == nullptr) return FALSE;
    size_t nLength = strnlen(pszName, STREAM_NAME_SIZE - 1);
    size_t nDot = nLength;
    for (size_t i = nLength; i-- > 0;) {
        // A dot in a folder name is no extension: "a.b/c" stays as it is.
        if (pszName[i] == '/' || pszName[i] == '\\') break;
        if (pszName[i] == '.') {
            nDot = i;
            break;
        }
    }
    // The four bytes include the terminator, whose index nDot + 4 must still lie inside the
    // buffer.
    if (nDot < nLength && nDot + 4 < STREAM_NAME_SIZE) memcpy(pszName + nDot + 1, "raw", 4);
    return FALSE;
}

// ---------------------------------------------------------------------------
// The file layer through the hooks

void streamSetFileHooks(STREAMOPENPROC pfnOpen, STREAMREADPROC pfnRead, STREAMGETSPROC pfnGets, STREAMSEEKPROC pfnSeek,
                        STREAMCLOSEPROC pfnClose) {
    CSoundLibraryLock lock;
    // A null argument keeps the hook in force. Handles made by one open hook are passed to the
    // other hooks, so they must be changed as a matching set, with no file open.
    if (pfnOpen != nullptr) g_cStreams.m_pfnOpen = pfnOpen;
    if (pfnRead != nullptr) g_cStreams.m_pfnRead = pfnRead;
    if (pfnGets != nullptr) g_cStreams.m_pfnGets = pfnGets;
    if (pfnSeek != nullptr) g_cStreams.m_pfnSeek = pfnSeek;
    if (pfnClose != nullptr) g_cStreams.m_pfnClose = pfnClose;
}

STREAMFILE streamFileOpen(const char* pszName, const char* pszMode) {
    CSoundLibraryLock lock;
    return g_cStreams.m_pfnOpen(pszName, pszMode);
}

size_t streamFileRead(void* pBuffer, size_t nSize, size_t nCount, STREAMFILE pFile) {
    CSoundLibraryLock lock;
    return g_cStreams.m_pfnRead(pBuffer, nSize, nCount, pFile);
}

char* streamFileGets(char* pBuffer, int nSize, STREAMFILE pFile) {
    CSoundLibraryLock lock;
    return g_cStreams.m_pfnGets(pBuffer, nSize, pFile);
}

int streamFileSeek(STREAMFILE pFile, long nOffset, int nOrigin) {
    CSoundLibraryLock lock;
    return g_cStreams.m_pfnSeek(pFile, nOffset, nOrigin);
}

int streamFileClose(STREAMFILE pFile) {
    CSoundLibraryLock lock;
    return g_cStreams.m_pfnClose(pFile);
}

// ---------------------------------------------------------------------------
// The stream table

namespace {

// The library's write callback: streams take no data, so each write reports 0 bytes.
int WriteNothing(int, const void*, int) { return 0; }

}  // namespace

void streamInit(STREAMNAMEPREDICATE pfnCompressed) {
    CSoundLibraryLock lock;
    g_cStreams.m_aTable.clear();
    if (pfnCompressed != nullptr) g_cStreams.m_pfnCompressed = pfnCompressed;
    soundSetDefaultCallbacks(streamOpen, streamClose, streamRead, WriteNothing, streamSeek, streamTell, streamLength);
    g_cBuffered.m_pOwner = nullptr;
}

void streamShutdown() {
    CSoundLibraryLock lock;
    std::vector<StreamEntry>().swap(g_cStreams.m_aTable);
}

int streamOpen(const char* pszName, int nFlags) {
    CSoundLibraryLock lock;
    if (pszName == nullptr) return -1;
    char szName[STREAM_NAME_SIZE];
    size_t nLength = strnlen(pszName, STREAM_NAME_SIZE);
    if (nLength >= STREAM_NAME_SIZE) {
        PlatformLog("Sound stream: a name of more than %d characters; refused", STREAM_NAME_SIZE - 1);
        return -1;
    }
    memcpy(szName, pszName, nLength + 1);
    // The predicate works on the copy and may rewrite it; the file is opened, and later named in
    // refusals, under the rewritten name.
    const BOOL bCompressed = g_cStreams.m_pfnCompressed(szName);
    szName[STREAM_NAME_SIZE - 1] = 0;
    // Room for the longest mode, such as "w+b", and its terminator.
    char szMode[4] = {};
    strcpy(szMode, (nFlags & STREAM_OPEN_WRITE) ? "w" : (nFlags & STREAM_OPEN_UPDATE) ? "w+" : "r");
    if (nFlags & STREAM_OPEN_TEXT) {
        strcat(szMode, "t");
    } else if (nFlags & STREAM_OPEN_BINARY) {
        strcat(szMode, "b");
    }
    STREAMFILE pFile = g_cStreams.m_pfnOpen(szName, szMode);
    if (pFile == nullptr) return -1;
    std::vector<StreamEntry>& aTable = g_cStreams.m_aTable;
    size_t nIndex = 0;
    while (nIndex < aTable.size() && (aTable[nIndex].m_dwFlags & STREAM_IN_USE)) nIndex++;
    // The lowest free slot is reused, and closing never shrinks the table, so the numbers of open
    // streams stay fixed. The pointer is taken after the push, which may move the entries.
    if (nIndex == aTable.size()) aTable.push_back(StreamEntry());
    StreamEntry* p = &aTable[nIndex];
    *p = StreamEntry();
    p->m_pFile = pFile;
    p->m_dwFlags = STREAM_IN_USE;
    p->m_sName = szName;
    if (bCompressed) {
        p->m_dwFlags |= STREAM_COMPRESSED;
        // A refusal here does not fail the open: the caller gets a valid number whose reads return
        // 0 bytes.
        StartCompressed(p);
    } else {
        // The hooks have no tell: the length is what a read to the end finds.
        std::vector<BYTE> aScratch(STREAM_BUFFER_SIZE);
        long long nSize = 0;
        for (;;) {
            size_t n = g_cStreams.m_pfnRead(aScratch.data(), 1, aScratch.size(), pFile);
            nSize += static_cast<long long>(std::min(n, aScratch.size()));
            if (n < aScratch.size()) break;
        }
        // Back to the start, or the first streamRead would find the end of the file.
        g_cStreams.m_pfnSeek(pFile, 0, 0);
        p->m_nLength = static_cast<int>(std::min<long long>(nSize, 0x7FFFFFFF));
    }
    p->m_nPosition = 0;
    return static_cast<int>(nIndex) + 1;
}

int streamRead(int nStream, void* pBuffer, int nCount) {
    CSoundLibraryLock lock;
    StreamEntry* p = EntryOf(nStream);
    if (p == nullptr || pBuffer == nullptr || nCount <= 0) return 0;
    int nGot = 0;
    if (p->m_dwFlags & STREAM_COMPRESSED) {
        if (p->m_pDecoder == nullptr) return 0;
        // Decoding runs even where the preload covers the result, so the decoder stays in step.
        // With a 1000-byte preload and 4096 bytes decoded, the first 1000 are overwritten and the
        // other 3096 stay.
        nGot = acmRead(p->m_pDecoder, pBuffer, nCount);
        // The preload stands in for decoded bytes; it never adds any.
        if (p->m_nPreloadOffset < p->m_nPreloadSize && nGot > 0) {
            int n = std::min(p->m_nPreloadSize - p->m_nPreloadOffset, nGot);
            memcpy(pBuffer, p->m_pPreload + p->m_nPreloadOffset, static_cast<size_t>(n));
            p->m_nPreloadOffset += n;
        }
    } else {
        size_t n = g_cStreams.m_pfnRead(pBuffer, 1, static_cast<size_t>(nCount), p->m_pFile);
        nGot = static_cast<int>(std::min(n, static_cast<size_t>(nCount)));
    }
    p->m_nPosition += nGot;
    return nGot;
}

int streamSeek(int nStream, int nOffset, int nOrigin) {
    CSoundLibraryLock lock;
    StreamEntry* p = EntryOf(nStream);
    if (p == nullptr) return -1;
    if ((p->m_dwFlags & STREAM_COMPRESSED) == 0) return g_cStreams.m_pfnSeek(p->m_pFile, nOffset, nOrigin);
    // Held in 64 bits so that adding the position or length to the offset cannot overflow.
    long long nTarget = nOffset;
    if (nOrigin == 1) {
        nTarget += p->m_nPosition;
    } else if (nOrigin == 2) {
        nTarget += p->m_nLength;
    } else if (nOrigin != 0) {
        return p->m_nPosition;
    }
    if (nTarget < 0) nTarget = 0;
    if (nTarget > p->m_nPosition) {
        // The decoder only runs forward, so skipping ahead means decoding and throwing away. From
        // 10000 to 12500 that is 2500 bytes; a target past the end stops at the end, as the
        // returned position shows.
        Discard(nStream, nTarget - p->m_nPosition, 1024);
        return p->m_nPosition;
    }
    // Going back means starting over: from 10000 to 4000, the file is rewound, the decoder
    // reopened and 4000 bytes discarded. The pointer is cleared at once so that a failed rewind
    // leaves a silent stream, not a closed decoder.
    acmClose(p->m_pDecoder);
    p->m_pDecoder = nullptr;
    if (g_cStreams.m_pfnSeek(p->m_pFile, 0, 0) == 0) StartCompressed(p);
    // Must precede the discard, whose reads add to the position.
    p->m_nPosition = 0;
    Discard(nStream, nTarget, 4096);
    return p->m_nPosition;
}

int streamClose(int nStream) {
    CSoundLibraryLock lock;
    StreamEntry* p = EntryOf(nStream);
    // An unknown number also gives 0, so closing a number twice does nothing the second time
    // unless it has been given out again.
    if (p == nullptr) return 0;
    g_cStreams.m_pfnClose(p->m_pFile);
    if (p->m_dwFlags & STREAM_COMPRESSED) {
        acmClose(p->m_pDecoder);
        FreePreload(p);
    }
    *p = StreamEntry();
    return 0;
}

int streamTell(int nStream) {
    CSoundLibraryLock lock;
    StreamEntry* p = EntryOf(nStream);
    return p != nullptr ? p->m_nPosition : 0;
}

// An unknown number and a refused stream both give 0.
int streamLength(int nStream) {
    CSoundLibraryLock lock;
    StreamEntry* p = EntryOf(nStream);
    return p != nullptr ? p->m_nLength : 0;
}
