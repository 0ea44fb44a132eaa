// Compressed audio on arbitrary bytes: the decoder read in pieces of
// several sizes, and the stream table opening the same bytes as a file
// (its preload block) and seeking in it.
#include <algorithm>
#include <cstring>
#include <vector>

#include "FuzzLoaded.h"
#include "sound/TkAcm.h"
#include "sound/TkSoundStream.h"

namespace {

// Borrows the input bytes and doesn't own them. nPosition must stay at or below nSize, because
// ReadMemory subtracts the two as unsigned numbers.
struct SMemory {
    const uint8_t* pData;
    size_t nSize;
    size_t nPosition;
};

int ReadMemory(void* pUser, void* pBuffer, int nCount) {
    SMemory* p = static_cast<SMemory*>(pUser);
    size_t n = std::min(static_cast<size_t>(nCount), p->nSize - p->nPosition);
    // An empty input may come with a null pointer, which memcpy must not be given even for zero
    // bytes.
    if (n != 0) memcpy(pBuffer, p->pData + p->nPosition, n);
    p->nPosition += n;
    return static_cast<int>(n);
}

// The stream table's file hooks over the one input.
SMemory g_cFile;

// Any name opens the same bytes from their start. The position is shared, so two files open at
// once would disturb each other.
STREAMFILE FileOpen(const char*, const char*) {
    g_cFile.nPosition = 0;
    return &g_cFile;
}
size_t FileRead(void* pBuffer, size_t nSize, size_t nCount, STREAMFILE pFile) {
    // The cap of 1 MiB keeps the product within an int.
    return static_cast<size_t>(ReadMemory(pFile, pBuffer, static_cast<int>(std::min<size_t>(nSize * nCount, 1 << 20))));
}
char* FileGets(char* pBuffer, int, STREAMFILE) {
    pBuffer[0] = 0;
    return pBuffer;
}
int FileSeek(STREAMFILE pFile, long nOffset, int nOrigin) {
    SMemory* p = static_cast<SMemory*>(pFile);
    long nBase = nOrigin == 1 ? static_cast<long>(p->nPosition) : nOrigin == 2 ? static_cast<long>(p->nSize) : 0;
    long nTarget = nBase + nOffset;
    // A target at the very end is allowed. One outside the data fails and leaves the position as
    // it was.
    if (nTarget < 0 || static_cast<size_t>(nTarget) > p->nSize) return -1;
    p->nPosition = static_cast<size_t>(nTarget);
    return 0;
}
int FileClose(STREAMFILE) { return 0; }
BOOL Compressed(char*) { return TRUE; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    if (nSize > FUZZ_MAX_INPUT) return 0;
    // Larger streams say nothing more: at most this many samples are decoded.
    const int nMostBytes = 1 << 20;
    SMemory cMemory = {pData, nSize, 0};
    int nChannels = 0;
    int nRate = 0;
    int nSamples = 0;
    AcmDecoder* pDecoder = acmOpen(ReadMemory, &cMemory, &nChannels, &nRate, &nSamples);
    if (pDecoder != nullptr) {
        std::vector<uint8_t> aOut(4097);
        // Uneven sizes make reads stop and resume at odd places in the decoded data. The largest,
        // 4096, fits the 4097-byte buffer.
        const int aPieces[] = {2, 7, 4096, 512, 1};
        int nTotal = 0;
        for (int i = 0; nTotal < nMostBytes; i++) {
            int n = acmRead(pDecoder, aOut.data(), aPieces[i % 5]);
            if (n <= 0) break;
            nTotal += n;
        }
        acmClose(pDecoder);
    }

    // The static initializer sets the hooks once per process, while the stream table is set up and
    // shut down for each input.
    static bool s_bHooked = [] {
        streamSetFileHooks(FileOpen, FileRead, FileGets, FileSeek, FileClose);
        return true;
    }();
    (void)s_bHooked;
    streamInit(Compressed);
    g_cFile = {pData, nSize, 0};
    int nStream = streamOpen("input", STREAM_OPEN_BINARY);
    if (nStream > 0) {
        std::vector<uint8_t> aOut(3000);
        streamRead(nStream, aOut.data(), 3000);
        // The length is capped before halving, so the target is at most 524288 whatever length the
        // stream reports.
        streamSeek(nStream, std::min(streamLength(nStream), nMostBytes) / 2, 0);
        streamRead(nStream, aOut.data(), 1000);
        streamSeek(nStream, 10, 0);
        streamRead(nStream, aOut.data(), 100);
        streamClose(nStream);
    }
    streamShutdown();
    return 0;
}
