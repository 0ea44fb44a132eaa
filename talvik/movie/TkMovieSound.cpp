// The movie player's sound: its buffer, the sound frames written into it
// ahead of the pictures, and the sync that keeps the two in step without a
// thread of its own. A ring of the offsets where each sound frame starts
// tells the sync which frame should be heard with the picture shown next.
#include <cstring>
#include <vector>

#include "WinDebug.h"
#include "WinThread.h"
#include "movie/TkMoviePlayer.h"

namespace {

SMvePlayer& P() { return g_cMvePlayer; }

const DWORD BUFFER_FLAGS = DSBCAPS_GETCURRENTPOSITION2 | DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN | DSBCAPS_CTRLFREQUENCY;

// x in the cyclic range from a up to (not including) w.
BOOL InWindow(DWORD x, DWORD a, DWORD w) { return a <= w ? (a <= x && x < w) : (x >= a || x < w); }

// A sound frame decoded into one block before it is spread over the one or
// two parts of the buffer a lock gives.
std::vector<BYTE> s_aFrame;

// The sound of a frame: silence, the bytes as they are, or compressed
// samples (always 16-bit): the first sample of each channel as it is, then
// one byte a sample, a delta added to its channel's running value.
void BuildFrame(const BYTE* pData, DWORD nLength, BOOL bSilence) {
    SMvePlayer& p = P();
    s_aFrame.assign(nLength, 0);
    if (bSilence) {
        if (!p.b16BitSound) memset(s_aFrame.data(), 0x80, nLength);
        return;
    }
    if (!p.bCompressed) {
        if (nLength != 0) memcpy(s_aFrame.data(), pData, nLength);
        return;
    }
    DWORD nChannels = p.bStereo ? 2 : 1;
    DWORD nSamples = nLength / 2;
    SHORT anRunning[2] = {0, 0};
    for (DWORD k = 0; k < nSamples; k++) {
        DWORD c = k % nChannels;
        if (k < nChannels) {
            anRunning[c] = static_cast<SHORT>(pData[2 * k] | (pData[2 * k + 1] << 8));
        } else {
            BYTE nByte = pData[2 * nChannels + (k - nChannels)];
            anRunning[c] =
                static_cast<SHORT>(static_cast<WORD>(anRunning[c]) + static_cast<WORD>(MveSoundDelta(nByte)));
        }
        WORD nSample = static_cast<WORD>(anRunning[c]);
        s_aFrame[2 * k] = static_cast<BYTE>(nSample);
        s_aFrame[2 * k + 1] = static_cast<BYTE>(nSample >> 8);
    }
}

// The data bytes a sound frame of nLength bytes needs after its header.
ULONGLONG NeededBytes(DWORD nLength) {
    SMvePlayer& p = P();
    if (!p.bCompressed) return nLength;
    ULONGLONG nChannels = p.bStereo ? 2 : 1;
    ULONGLONG nSamples = nLength / 2;
    if (nSamples <= nChannels) return 2 * nSamples;
    return 2 * nChannels + (nSamples - nChannels);
}

// Once a preparation: the sound set-up that gives the movie no sound.
void RefuseSound(DWORD nRate, ULONGLONG nSize) {
    SMvePlayer& p = P();
    if (p.bSoundRefused) return;
    p.bSoundRefused = TRUE;
    PlatformLog(
        "Movie %s: a sound set-up of %u Hz with a buffer of %llu bytes cannot be played; the pictures play "
        "without sound",
        p.szName[0] != 0 ? p.szName : "(unnamed)", static_cast<unsigned>(nRate),
        static_cast<unsigned long long>(nSize));
}

void RestartTimer(DWORD nQuarters) {
    SMvePlayer& p = P();
    if (p.bTimerRunning) p.nDeadline = MveNow() + p.nPeriod * nQuarters / 4;
}

}  // namespace

void MveReleaseSound() {
    SMvePlayer& p = P();
    if (p.pBuffer == nullptr) return;
    p.pBuffer->Stop();
    p.pBuffer->Release();
    p.pBuffer = nullptr;
}

void MveApplyVolume() {
    SMvePlayer& p = P();
    if (p.pBuffer != nullptr) p.pBuffer->SetVolume(p.nVolume);
}

int MveSoundSetup(const CReader& cData, BYTE nVersion) {
    SMvePlayer& p = P();
    CReader c = cData;
    WORD nFlags, nRate;
    DWORD nLength;
    if (!c.WordAt(2, nFlags) || !c.WordAt(4, nRate)) return MVE_ERROR_DATA;
    if (nVersion == 0) {
        WORD nShort;
        if (!c.WordAt(6, nShort)) return MVE_ERROR_DATA;
        nLength = nShort;
    } else if (!c.DwordAt(6, nLength)) {
        return MVE_ERROR_DATA;
    }
    // The track's form tells how long its sound frames' data must be, with
    // or without a device to play them.
    p.bStereo = (nFlags & 1) != 0;
    p.bCompressed = nVersion >= 1 && (nFlags & 4) != 0;
    // Compressed sound decodes to 16-bit samples whatever the flag says.
    p.b16BitSound = (nFlags & 2) != 0 || p.bCompressed;
    if (p.pDevice == nullptr) return MVE_OK;
    MveWaitForDeadline();
    MveReleaseSound();

    ULONGLONG nSize = (static_cast<ULONGLONG>(nLength) * 3 / 2) & ~3ull;
    // A track that cannot be played leaves the pictures to play silent. A
    // buffer larger than the ring of frames can fill is never made: a set-up
    // must not make the platform allocate what no frame will use.
    if (nRate < DSBFREQUENCY_MIN || nSize < DSBSIZE_MIN || nSize > MVE_MAX_SOUND_BUFFER) {
        RefuseSound(nRate, nSize);
        return MVE_OK;
    }
    WAVEFORMATEX cFormat = {};
    cFormat.wFormatTag = WAVE_FORMAT_PCM;
    cFormat.nChannels = p.bStereo ? 2 : 1;
    cFormat.wBitsPerSample = p.b16BitSound ? 16 : 8;
    cFormat.nSamplesPerSec = nRate;
    cFormat.nBlockAlign = static_cast<WORD>(cFormat.nChannels * cFormat.wBitsPerSample / 8);
    cFormat.nAvgBytesPerSec = nRate * cFormat.nBlockAlign;
    DSBUFFERDESC cDesc = {};
    cDesc.dwSize = sizeof(cDesc);
    cDesc.dwFlags = BUFFER_FLAGS;
    cDesc.dwBufferBytes = static_cast<DWORD>(nSize);
    cDesc.lpwfxFormat = &cFormat;
    if (p.pDevice->CreateSoundBuffer(&cDesc, &p.pBuffer, nullptr) != DS_OK) {
        p.pBuffer = nullptr;
        RefuseSound(nRate, nSize);
        return MVE_OK;
    }
    p.pBuffer->SetVolume(p.nVolume);
    p.pBuffer->SetPan(p.nPan);
    // The buffer is made the size asked for.
    p.nBufferSize = static_cast<DWORD>(nSize);
    p.nRingWrite = p.nRingPlay = 0;
    p.nWriteOffset = 0;
    p.nLastSoundLength = 0;
    return MVE_OK;
}

int MveSoundData(const CReader& cData, BOOL bSilence) {
    SMvePlayer& p = P();
    CReader c = cData;
    WORD nMask, nLength;
    if (!c.WordAt(2, nMask) || !c.WordAt(4, nLength)) return MVE_ERROR_DATA;
    const BYTE* pData = nullptr;
    if (!bSilence) {
        ULONGLONG nNeeded = NeededBytes(nLength);
        pData = c.GetPointer(6, static_cast<DWORD>(nNeeded));
        if (pData == nullptr && nNeeded != 0) return MVE_ERROR_DATA;
    }
    if (!(nMask & p.nStreamMask) || p.pBuffer == nullptr) return MVE_OK;
    p.nLastSoundLength = nLength;
    // A full ring drops the frame's sound.
    int nPlay = p.nRingPlay == 0 ? MVE_SOUND_RING : p.nRingPlay;
    if (p.nRingWrite + 1 == nPlay) return MVE_OK;
    DWORD nPlayCursor, nWriteCursor;
    if (p.pBuffer->GetCurrentPosition(&nPlayCursor, &nWriteCursor) != DS_OK) return MVE_OK;
    void* apPart[2] = {nullptr, nullptr};
    DWORD anPart[2] = {0, 0};
    if (p.pBuffer->Lock(p.nWriteOffset, nLength, &apPart[0], &anPart[0], &apPart[1], &anPart[1], 0) != DS_OK) {
        return MVE_OK;
    }
    BuildFrame(pData, nLength, bSilence);
    DWORD nDone = 0;
    for (int i = 0; i < 2; i++) {
        DWORD nCopy = anPart[i] < nLength - nDone ? anPart[i] : nLength - nDone;
        if (apPart[i] != nullptr && nCopy != 0) memcpy(apPart[i], s_aFrame.data() + nDone, nCopy);
        nDone += nCopy;
    }
    p.pBuffer->Unlock(apPart[0], anPart[0], apPart[1], anPart[1]);
    DWORD nStart = p.nWriteOffset;
    p.nWriteOffset = p.nBufferSize != 0 ? (p.nWriteOffset + nDone) % p.nBufferSize : 0;
    p.aRing[p.nRingWrite] = nStart;
    p.nRingWrite = (p.nRingWrite + 1) % MVE_SOUND_RING;
    return MVE_OK;
}

void MveSoundSync() {
    SMvePlayer& p = P();
    // Pacing: a frame goes out a quarter period before its time.
    BOOL bVeryLate = FALSE;
    if (p.bTimerRunning) {
        MveWaitUntil(p.nDeadline - p.nPeriod / 4);
        DWORD nOld = p.nDeadline;
        p.nDeadline += p.nPeriod;
        LONG nLateness = static_cast<LONG>(MveNow() - nOld);
        p.bLate = nLateness > static_cast<LONG>(p.nPeriod / 4) && !p.bDroppedLast;
        bVeryLate = nLateness > static_cast<LONG>(2 * p.nPeriod);
    } else {
        p.bLate = FALSE;
    }
    p.bDroppedLast = FALSE;
    if (p.pDevice == nullptr || p.pBuffer == nullptr || p.nBufferSize == 0) return;

    DWORD nStatus, P0, Wc;
    if (p.pBuffer->GetStatus(&nStatus) != DS_OK) return;
    if (p.pBuffer->GetCurrentPosition(&P0, &Wc) != DS_OK) return;
    const DWORD S = p.nBufferSize;
    const DWORD W = p.nWriteOffset;
    const DWORD F = p.aRing[p.nRingPlay] % S;
    const DWORD L = p.nLastSoundLength % S;

    if ((nStatus & DSBSTATUS_PLAYING) && !bVeryLate) {
        // Ahead of the sound: wait for it, but not for ever (an output that
        // stopped pulling must not hold the host's thread).
        DWORD nStart = MveNow();
        DWORD nLimit = 2 * p.nPeriod > 100000 ? 2 * p.nPeriod : 100000;
        BOOL bWaited = FALSE;
        while ((nStatus & DSBSTATUS_PLAYING) && InWindow((F + S - L) % S, P0, W)) {
            if (MveNow() - nStart > nLimit) break;
            bWaited = TRUE;
            if (p.pfnClock == nullptr) Sleep(1);
            if (p.pBuffer->GetStatus(&nStatus) != DS_OK) return;
            if (p.pBuffer->GetCurrentPosition(&P0, &Wc) != DS_OK) return;
        }
        if (bWaited) RestartTimer(5);
    }
    if (!(nStatus & DSBSTATUS_PLAYING)) {
        if (InWindow(F, P0, W)) {
            p.pBuffer->SetCurrentPosition(F);
            p.pBuffer->Play(0, 0, DSBPLAY_LOOPING);
            RestartTimer(4);
        }
    } else if (bVeryLate) {
        p.pBuffer->Stop();
    } else {
        DWORD d = (Wc + S - P0) % S;
        if (d < S / 2) {
            DWORD nEarlier = (P0 + S - d) % S;
            if (!InWindow((F + L) % S, nEarlier, W)) p.pBuffer->Stop();
        }
    }
    if (p.nRingPlay != p.nRingWrite) p.nRingPlay = (p.nRingPlay + 1) % MVE_SOUND_RING;
}
