/*
 * Plays a single PCM wave file from disk through a DirectSound buffer used as a ring of equal
 * parts. waveStreamSetPath names the file, waveStreamOpen creates and fills the buffer, and
 * waveStreamPlay starts it. After that waveStreamService has to be called regularly: it lets
 * TimeFunc refill one part behind the play cursor and carries out a stop that the refill
 * requested. All state is in one global record guarded by one mutex, so there is one stream at a
 * time.
 */
#include "sound/TkWaveStream.h"

#include <cstring>
#include <mutex>

#include "WinDebug.h"
#include "sound/TkWave.h"

namespace {

// The buffer holds 1.2 seconds, so a part is about 0.2 seconds of sound.
const int PARTS = 6;

// ckData.cksize is the number of bytes not yet read in the current pass. nNextWrite is the start
// of a part, below nBufferSize. nPartsLeft has a meaning only once bEndOfData is set.
struct SWaveStream {
    char szPath[MAX_PATH] = {0};
    HMMIO hFile = nullptr;
    WAVEFORMATEX* pFormat = nullptr;
    MMCKINFO ckRiff = {};
    MMCKINFO ckData = {};
    IDirectSoundBuffer* pBuffer = nullptr;
    DWORD nBufferSize = 0;
    DWORD nPartSize = 0;
    DWORD nNextWrite = 0;
    DWORD nLastPlay = 0;
    DWORD nBytesPlayed = 0;
    BOOL bOpen = FALSE;
    BOOL bPlaying = FALSE;
    BOOL bStopRequested = FALSE;
    BOOL bLooping = FALSE;
    BOOL bEndOfData = FALSE;
    int nPartsLeft = 0;
    BOOL bInRefill = FALSE;
};

// Recursive because functions holding it call each other: waveStreamOpen and waveStreamService
// both call waveStreamStop.
std::recursive_mutex g_streamMutex;
SWaveStream g_stream;

// 8-bit wave samples are unsigned with their middle at 0x80; 16-bit ones are signed around 0.
BYTE Silence() { return g_stream.pFormat != nullptr && g_stream.pFormat->wBitsPerSample == 8 ? 0x80 : 0; }

// Fills a region from the file and answers how many bytes the file gave. At
// the end of the data a looping stream reads on from the start of the data;
// otherwise the rest is silence.
DWORD FillFromFile(BYTE* pRegion, DWORD nBytes) {
    DWORD nDone = 0;
    BOOL bRewound = FALSE;
    while (nDone < nBytes) {
        UINT nRead = 0;
        waveRead(g_stream.hFile, nBytes - nDone, pRegion + nDone, &g_stream.ckData, &nRead);
        nDone += nRead;
        // With 300 bytes left and 1000 wanted, the first pass gives 300 and, after a rewind, the
        // second gives 700 from the start. Data shorter than the region simply goes round several
        // times.
        if (nDone >= nBytes) break;
        // Data that gives nothing even right after a rewind would loop for
        // ever: it counts as ended.
        if (nRead == 0 && bRewound) break;
        if (!g_stream.bLooping || waveFindData(g_stream.hFile, &g_stream.ckData, &g_stream.ckRiff) != 0) break;
        bRewound = nRead == 0;
    }
    if (nDone < nBytes) memset(pRegion + nDone, Silence(), nBytes - nDone);
    // The silence is not counted, so an answer below nBytes tells the caller that the data ended.
    return nDone;
}

// The caller holds the mutex. Works on a half-opened stream too, since each resource is tested
// first, but it neither stops the buffer nor clears bPlaying.
void CloseStream() {
    if (g_stream.pBuffer != nullptr) g_stream.pBuffer->Release();
    g_stream.pBuffer = nullptr;
    if (g_stream.hFile != nullptr || g_stream.pFormat != nullptr) waveCloseRead(&g_stream.hFile, &g_stream.pFormat);
    g_stream.bOpen = FALSE;
}

}  // namespace

BOOL waveStreamSetPath(const char* pszPath) {
    std::lock_guard<std::recursive_mutex> lock(g_streamMutex);
    // A refused path leaves the old one in place. An accepted one is used at the next open; a
    // stream already open goes on with its file.
    if (pszPath == nullptr || strlen(pszPath) >= sizeof(g_stream.szPath)) return FALSE;
    strcpy(g_stream.szPath, pszPath);
    return TRUE;
}

int waveStreamOpen(IDirectSound* pDirectSound) {
    std::lock_guard<std::recursive_mutex> lock(g_streamMutex);
    if (g_stream.bOpen) waveStreamStop();
    if (pDirectSound == nullptr) return WAVESTREAM_ERR_BUFFER;
    if (waveOpenRead(g_stream.szPath, &g_stream.hFile, &g_stream.pFormat, &g_stream.ckRiff) != 0) {
        return WAVESTREAM_ERR_OPEN;
    }
    if (g_stream.pFormat->wFormatTag != WAVE_FORMAT_PCM) {
        CloseStream();
        return WAVESTREAM_ERR_FORMAT;
    }
    if (waveFindData(g_stream.hFile, &g_stream.ckData, &g_stream.ckRiff) != 0) {
        CloseStream();
        return WAVESTREAM_ERR_DATA;
    }
    // Worked out in 64 bits because the byte rate comes from the file and the product could
    // overflow a DWORD.
    ULONGLONG nBuffer = static_cast<ULONGLONG>(g_stream.pFormat->nAvgBytesPerSec) * 120 / 100;
    ULONGLONG nPart = nBuffer / PARTS;
    // Parts of whole sample frames, so each refill starts on a frame.
    WORD nAlign = g_stream.pFormat->nBlockAlign != 0 ? g_stream.pFormat->nBlockAlign : 1;
    // At 11127 Hz in 16-bit stereo the rate is 44508 bytes a second, giving a buffer of 53409 and
    // parts of 8901; with frames of 4 bytes these become 8900 and 53400.
    nPart -= nPart % nAlign;
    nBuffer = nPart * PARTS;
    // A byte rate too low for even one frame per part ends here, which also keeps nPartSize from
    // being 0 in the divisions below.
    if (nBuffer == 0 || nBuffer > DSBSIZE_MAX) {
        CloseStream();
        return WAVESTREAM_ERR_BUFFER;
    }
    g_stream.nPartSize = static_cast<DWORD>(nPart);
    g_stream.nBufferSize = static_cast<DWORD>(nBuffer);
    WAVEFORMATEX cFormat = *g_stream.pFormat;
    cFormat.cbSize = 0;
    DSBUFFERDESC cDesc = {sizeof(DSBUFFERDESC), DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME,
                          g_stream.nBufferSize, 0, &cFormat};
    if (FAILED(pDirectSound->CreateSoundBuffer(&cDesc, &g_stream.pBuffer, nullptr))) {
        g_stream.pBuffer = nullptr;
        CloseStream();
        return WAVESTREAM_ERR_BUFFER;
    }
    g_stream.bEndOfData = FALSE;
    g_stream.nPartsLeft = 0;
    void* p1 = nullptr;
    void* p2 = nullptr;
    DWORD n1 = 0;
    DWORD n2 = 0;
    if (SUCCEEDED(g_stream.pBuffer->Lock(0, g_stream.nBufferSize, &p1, &n1, &p2, &n2, 0))) {
        DWORD nGot = FillFromFile(static_cast<BYTE*>(p1), n1);
        if (nGot < n1) {
            g_stream.bEndOfData = TRUE;
            g_stream.nPartsLeft = static_cast<int>(nGot / g_stream.nPartSize);
        }
        g_stream.pBuffer->Unlock(p1, n1, p2, n2);
    }
    g_stream.nBytesPlayed = 0;
    g_stream.nLastPlay = 0;
    g_stream.nNextWrite = 0;
    g_stream.bStopRequested = FALSE;
    g_stream.bLooping = TRUE;
    g_stream.bOpen = TRUE;
    return 0;
}

void waveStreamPlay() {
    std::lock_guard<std::recursive_mutex> lock(g_streamMutex);
    if (g_stream.bOpen && g_stream.pBuffer != nullptr) {
        g_stream.pBuffer->SetCurrentPosition(0);
        // Looping here is the buffer's, not the file's: the cursor wraps to the start while
        // TimeFunc replaces the parts already heard.
        g_stream.pBuffer->Play(0, 0, DSBPLAY_LOOPING);
        g_stream.bPlaying = TRUE;
    } else {
        g_stream.bPlaying = FALSE;
    }
}

void waveStreamStop() {
    std::lock_guard<std::recursive_mutex> lock(g_streamMutex);
    g_stream.bStopRequested = TRUE;
    if (g_stream.bPlaying) {
        g_stream.bPlaying = FALSE;
        // Stopped before CloseStream releases it.
        if (g_stream.pBuffer != nullptr) g_stream.pBuffer->Stop();
    }
    if (g_stream.bOpen) CloseStream();
}

// Writes at most one part per call, so it must run at least once per part played to keep up.
void TimeFunc() {
    std::lock_guard<std::recursive_mutex> lock(g_streamMutex);
    // The mutex does not keep out the thread that already holds it; bInRefill does. cEnd clears
    // the flag on every return below.
    if (g_stream.bInRefill || !g_stream.bOpen || g_stream.pBuffer == nullptr) return;
    g_stream.bInRefill = TRUE;
    struct CEnd {
        ~CEnd() { g_stream.bInRefill = FALSE; }
    } cEnd;
    DWORD nPlay = 0;
    DWORD nWrite = 0;
    g_stream.pBuffer->GetCurrentPosition(&nPlay, &nWrite);
    // The cursor is still inside the part due next, so overwriting it now would be heard.
    if (nPlay > g_stream.nNextWrite && nPlay < g_stream.nNextWrite + g_stream.nPartSize) return;
    if (g_stream.bEndOfData && g_stream.nPartsLeft == 0) {
        // Only asks for the stop; waveStreamService closes the stream once this function has
        // returned.
        g_stream.bStopRequested = TRUE;
        return;
    }
    // A cursor that has wrapped gets one buffer length added: from 5500 to 500 in a buffer of 6000
    // is 1000 bytes.
    g_stream.nBytesPlayed +=
        nPlay >= g_stream.nLastPlay ? nPlay - g_stream.nLastPlay : nPlay + g_stream.nBufferSize - g_stream.nLastPlay;
    g_stream.nLastPlay = nPlay;
    void* p1 = nullptr;
    void* p2 = nullptr;
    DWORD n1 = 0;
    DWORD n2 = 0;
    if (g_stream.bEndOfData) {
        g_stream.nPartsLeft--;
        if (g_stream.nPartsLeft > 1 &&
            SUCCEEDED(g_stream.pBuffer->Lock(g_stream.nNextWrite, g_stream.nPartSize, &p1, &n1, &p2, &n2, 0))) {
            memset(p1, Silence(), n1);
            g_stream.pBuffer->Unlock(p1, n1, p2, n2);
        }
        // Each part the cursor enters counts once, however often the step
        // runs: the write offset moves on even when nothing is written.
        g_stream.nNextWrite = (g_stream.nNextWrite + g_stream.nPartSize) % g_stream.nBufferSize;
        return;
    }
    if (FAILED(g_stream.pBuffer->Lock(g_stream.nNextWrite, g_stream.nPartSize, &p1, &n1, &p2, &n2, 0))) {
        OutputDebugStringA("TimeFunc() could not lock DirectSoundBuffer\n");
        // The write offset has not moved, so the next call tries the same part again.
        return;
    }
    // Lock answers two regions when the range wraps round the buffer's end; otherwise the second
    // is empty and skipped.
    void* aRegions[2] = {p1, p2};
    DWORD aSizes[2] = {n1, n2};
    for (int i = 0; i < 2; i++) {
        if (aRegions[i] == nullptr || aSizes[i] == 0) continue;
        BYTE* pRegion = static_cast<BYTE*>(aRegions[i]);
        if (g_stream.bStopRequested) {
            memset(pRegion, Silence(), aSizes[i]);
        } else if (FillFromFile(pRegion, aSizes[i]) < aSizes[i]) {
            g_stream.bEndOfData = TRUE;
            // What is still to be heard runs from the cursor to the end of
            // this part, where the next write will be.
            DWORD nAfter = (g_stream.nNextWrite + g_stream.nPartSize) % g_stream.nBufferSize;
            // With parts of 1000, a write at 2000 and the cursor at 3200, nAfter is 3000 and
            // nAhead 5800, which makes 5 whole parts. A result of 0 means a full buffer lies
            // ahead.
            DWORD nAhead = (nAfter + g_stream.nBufferSize - nPlay) % g_stream.nBufferSize;
            if (nAhead == 0) nAhead = g_stream.nBufferSize;
            g_stream.nPartsLeft = static_cast<int>(nAhead / g_stream.nPartSize);
        }
    }
    g_stream.pBuffer->Unlock(p1, n1, p2, n2);
    g_stream.nNextWrite = (g_stream.nNextWrite + g_stream.nPartSize) % g_stream.nBufferSize;
}

void waveStreamService() {
    std::lock_guard<std::recursive_mutex> lock(g_streamMutex);
    if (g_stream.bOpen && g_stream.bPlaying) TimeFunc();
    // Tested again after the refill, so a stop requested there takes effect in the same call.
    if (g_stream.bOpen && g_stream.bPlaying && g_stream.bStopRequested) waveStreamStop();
}

BOOL waveStreamIsOpen() {
    std::lock_guard<std::recursive_mutex> lock(g_streamMutex);
    return g_stream.bOpen;
}

BOOL waveStreamIsPlaying() {
    std::lock_guard<std::recursive_mutex> lock(g_streamMutex);
    return g_stream.bPlaying;
}

// 0 before the first open; closing does not clear it, so afterwards it still answers the last
// stream's size.
DWORD waveStreamGetBufferSize() {
    std::lock_guard<std::recursive_mutex> lock(g_streamMutex);
    return g_stream.nBufferSize;
}

DWORD waveStreamGetPartSize() {
    std::lock_guard<std::recursive_mutex> lock(g_streamMutex);
    return g_stream.nPartSize;
}
