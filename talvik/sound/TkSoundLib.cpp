/*
 * Holds the sound library's global state and the life of its handles: start and shutdown, creation
 * and release, settings, volume and state queries. soundInit must succeed first, since SoundCheck
 * refuses handles until then. soundCreate links a handle into one global list and gives it its own
 * copy of the default stream callbacks; soundOpen opens its stream through them and hands over to
 * SoundPrime. soundRelease marks the handle dead, closes the stream and lets Destroy undo the
 * rest. Results pass through SoundSetError, which keeps the last code for soundGetLastError, and a
 * recursive lock lets these calls nest.
 */
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "WinFiles.h"
#include "sound/TkRangeList.h"
#include "sound/TkSoundLibInternal.h"

SSoundLibrary g_cSoundLibrary;

namespace {

// Recursive because public calls use each other while the lock is held, as soundShutdown does with
// soundReleaseAll and that with soundRelease. Callbacks run under the lock as well and may call
// back into the library on the same thread.
std::recursive_mutex g_csLibrary;

// Indexed directly by error code, so the order of the texts must match the SOUND_ERR_ values and
// the last entry must remain the one for SOUND_ERR_UNKNOWN.
const char* const ERROR_TEXT[33] = {
    "sound: No error",
    "sound: SOS driver not loaded",
    "sound: SOS invalid pointer",
    "sound: SOS detect initialized",
    "sound: SOS fail on file open",
    "sound: SOS memory fail",
    "sound: SOS invalid driver ID",
    "sound: SOS no driver found",
    "sound: SOS detection failure",
    "sound: SOS driver loaded",
    "sound: SOS invalid handle",
    "sound: SOS no handles",
    "sound: SOS paused",
    "sound: SOS not paused",
    "sound: SOS invalid data",
    "sound: SOS drv file fail",
    "sound: SOS invalid port",
    "sound: SOS invalid IRQ",
    "sound: SOS invalid DMA",
    "sound: SOS invalid DMA IRQ",
    "sound: no device",
    "sound: not initialized",
    "sound: no sound",
    "sound: function not supported",
    "sound: no buffers available",
    "sound: file not found",
    "sound: already playing",
    "sound: not playing",
    "sound: already paused",
    "sound: not paused",
    "sound: invalid handle",
    "sound: no memory available",
    "sound: unknown error",
};

// ---- The default stream callbacks: files read through the C library ----

const int MAX_FILES = 64;
FILE* g_aFiles[MAX_FILES];

// Stream numbers are slot index plus one, 1 to 64. So neither 0 nor the failure value -1 ever
// names a file, and closed or foreign numbers give null, which the callers below turn into their
// failure result.
FILE* FileOf(int nStream) { return nStream >= 1 && nStream <= MAX_FILES ? g_aFiles[nStream - 1] : nullptr; }

// Takes the first free slot. When the path cannot be resolved or the file cannot be opened, the
// slot stays null and is free for the next call. With all 64 slots in use the answer is -1.
int FileOpen(const char* pszName, int /*nFlags*/) {
    if (pszName == nullptr) return -1;
    for (int i = 0; i < MAX_FILES; i++) {
        if (g_aFiles[i] != nullptr) continue;
        std::string sPath = ResolvePath(pszName);
        if (sPath.empty()) return -1;
        g_aFiles[i] = fopen(sPath.c_str(), "rb");
        return g_aFiles[i] != nullptr ? i + 1 : -1;
    }
    return -1;
}

int FileClose(int nStream) {
    FILE* pFile = FileOf(nStream);
    if (pFile == nullptr) return -1;
    fclose(pFile);
    g_aFiles[nStream - 1] = nullptr;
    return 0;
}

// Returns the bytes actually read, which is fewer than nCount at the end of the file, and 0 for an
// unknown stream or a count below 1.
int FileRead(int nStream, void* pBuffer, int nCount) {
    FILE* pFile = FileOf(nStream);
    if (pFile == nullptr || nCount <= 0) return 0;
    return static_cast<int>(fread(pBuffer, 1, static_cast<size_t>(nCount), pFile));
}

int FileWrite(int nStream, const void* pBuffer, int nCount) {
    FILE* pFile = FileOf(nStream);
    if (pFile == nullptr || nCount <= 0) return 0;
    return static_cast<int>(fwrite(pBuffer, 1, static_cast<size_t>(nCount), pFile));
}

int FileSeek(int nStream, int nOffset, int nOrigin) {
    FILE* pFile = FileOf(nStream);
    if (pFile == nullptr) return -1;
    // Origin 1 counts from the current position and 2 from the end; any other value counts from
    // the start. The result is the new position rather than the 0 that fseek gives.
    int nWhence = nOrigin == 1 ? SEEK_CUR : nOrigin == 2 ? SEEK_END : SEEK_SET;
    return fseek(pFile, nOffset, nWhence) == 0 ? static_cast<int>(ftell(pFile)) : -1;
}

int FileTell(int nStream) {
    FILE* pFile = FileOf(nStream);
    return pFile != nullptr ? static_cast<int>(ftell(pFile)) : -1;
}

int FileSize(int nStream) {
    FILE* pFile = FileOf(nStream);
    if (pFile == nullptr) return 0;
    // The size is found by seeking to the end, so the old position is saved and restored;
    // otherwise asking for the size would disturb the next read.
    long nHere = ftell(pFile);
    fseek(pFile, 0, SEEK_END);
    long nEnd = ftell(pFile);
    fseek(pFile, nHere, SEEK_SET);
    // Where long has 64 bits, a larger file is reported as 2147483647 bytes instead of wrapping to
    // a negative int.
    return nEnd > 0x7FFFFFFFL ? 0x7FFFFFFF : static_cast<int>(nEnd);
}

const SoundCallbacks FILE_CALLBACKS = {FileOpen, FileClose, FileRead, FileWrite, FileSeek, FileTell, FileSize};

const char* SameName(const char* pszName) { return pszName; }

void* DefaultAlloc(size_t n) { return malloc(n); }
void* DefaultRealloc(void* p, size_t n) { return realloc(p, n); }
void DefaultFree(void* p) { free(p); }

// The constructor of this one global object installs the defaults during static initialization.
// Objects in one source file are constructed in order of definition, so g_cSoundLibrary, defined
// above, is ready by then.
struct SDefaults {
    SDefaults() {
        g_cSoundLibrary.m_pfnAlloc = DefaultAlloc;
        g_cSoundLibrary.m_pfnRealloc = DefaultRealloc;
        g_cSoundLibrary.m_pfnFree = DefaultFree;
        g_cSoundLibrary.m_pfnName = SameName;
        g_cSoundLibrary.m_cDefaults = FILE_CALLBACKS;
    }
} g_cDefaultsSet;

// Fills the handle's PCM format from the channel count, the 16-bit mode flag and the library's
// sample rate. Two channels of 16 bits at 22050 Hz give 4 bytes a frame and 88200 bytes a second.
// The frame size must be computed before the byte rate, which uses it.
void ComputeFormat(SoundHandle* h, WORD nChannels) {
    WAVEFORMATEX* f = h->m_pFormat;
    f->wFormatTag = WAVE_FORMAT_PCM;
    f->nChannels = nChannels;
    f->nSamplesPerSec = static_cast<DWORD>(g_cSoundLibrary.m_nSampleRate);
    f->wBitsPerSample = (h->m_dwMode & SOUND_MODE_16BIT) ? 16 : 8;
    f->nBlockAlign = static_cast<WORD>(f->nChannels * f->wBitsPerSample / 8);
    f->nAvgBytesPerSec = f->nSamplesPerSec * f->nBlockAlign;
    f->cbSize = 0;
}

// The volume a buffer gives back, as the library's 0..32767.
int VolumeFromAttenuation(LONG nAttenuation) {
    if (nAttenuation <= DSBVOLUME_MIN) return 0;
    // Inverse of soundVolumeToAttenuation: each 1000 hundredths of a decibel halve the volume. So
    // 0 gives 32767, -1000 gives 16383 and -2000 gives 8191.
    return static_cast<int>(SOUND_MAX_VOLUME / std::pow(2.0, -static_cast<double>(nAttenuation) / 1000.0));
}

void ApplyVolume(SoundHandle* h) {
    // Without a buffer there is nothing to set yet; the volume stays in the handle.
    if (h->m_pBuffer == nullptr) return;
    // The handle's volume is scaled by the master: 16384 under a master of 16384 becomes 8192. The
    // product is taken in 64 bits because soundSetVolume accepts any int. The handle's own value
    // is left alone, so raising the master again restores the loudness.
    long long nScaled = static_cast<long long>(h->m_nVolume) * g_cSoundLibrary.m_nMasterVolume / SOUND_MAX_VOLUME;
    h->m_pBuffer->SetVolume(soundVolumeToAttenuation(static_cast<int>(nScaled)));
}

// Takes apart a handle that soundRelease has already marked dead. Fades are left first, while the
// handle is still whole. The end notification goes out only if there was a buffer, and before that
// buffer is released; the owner's destroy callback comes next, while the format and ranges still
// exist.
void Destroy(SoundHandle* h) {
    SSoundLibrary& g = g_cSoundLibrary;
    SoundLeaveFades(h);
    if (h->m_pBuffer != nullptr) {
        // Must go through SoundStopBuffer, which also lowers the library's count of playing
        // sounds.
        if (h->m_dwState & SOUND_STATE_PLAYING) SoundStopBuffer(h);
        SoundNotify(h, SOUND_NOTIFY_END);
        h->m_pBuffer->Release();
        h->m_pBuffer = nullptr;
    }
    if (h->m_pfnDestroy != nullptr) h->m_pfnDestroy(h->m_pDestroyUser);
    SoundFree(h->m_pStaging);
    h->m_pStaging = nullptr;
    rangeListDestroy(h->m_pRanges);
    h->m_pRanges = nullptr;
    SoundFree(h->m_pFormat);
    h->m_pFormat = nullptr;
    if (h->m_pPrevious != nullptr) h->m_pPrevious->m_pNext = h->m_pNext;
    if (h->m_pNext != nullptr) h->m_pNext->m_pPrevious = h->m_pPrevious;
    if (g.m_pHandles == h) g.m_pHandles = h->m_pNext;
    h->m_pNext = h->m_pPrevious = nullptr;
    // While a walk is running, somebody may still hold this pointer. The handle is already
    // unlinked, but its memory is parked until the outermost SoundEndWalk frees it.
    if (g.m_nWalking > 0) {
        g.m_aReleased.push_back(h);
    } else {
        SoundFree(h);
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Shared helpers

int SoundSetError(int nCode) {
    g_cSoundLibrary.m_nLastError = nCode;
    return nCode;
}

int SoundCheck(const SoundHandle* h) {
    if (!g_cSoundLibrary.m_bInitialized) return SOUND_ERR_NOT_INITIALIZED;
    // A dead handle is refused like a null one. This stops a callback that runs during a release
    // from using or releasing the same handle again.
    if (h == nullptr || h->m_bDead) return SOUND_ERR_NO_SOUND;
    return SOUND_ERR_NONE;
}

void* SoundAlloc(size_t nBytes) { return g_cSoundLibrary.m_pfnAlloc(nBytes); }

void SoundFree(void* p) {
    if (p != nullptr) g_cSoundLibrary.m_pfnFree(p);
}

void SoundNotify(SoundHandle* h, int nCode) {
    // The routine is copied to a local first, because the field may be cleared before the call.
    // Clearing it beforehand also keeps a nested end notification from reaching the routine twice.
    SOUNDNOTIFYPROC pfnNotify = h->m_pfnNotify;
    if (pfnNotify == nullptr) return;
    // The end is told once.
    if (nCode == SOUND_NOTIFY_END) h->m_pfnNotify = nullptr;
    pfnNotify(h->m_pNotifyUser, nCode);
}

void SoundBeginWalk() { g_cSoundLibrary.m_nWalking++; }

void SoundEndWalk() {
    SSoundLibrary& g = g_cSoundLibrary;
    // Walks may nest: with two open, the first end only lowers the count to 1, and the second
    // frees the parked handles.
    if (--g.m_nWalking > 0) return;
    for (SoundHandle* h : g.m_aReleased) SoundFree(h);
    g.m_aReleased.clear();
}

BOOL SoundStopBuffer(SoundHandle* h) {
    if (h->m_pBuffer != nullptr && FAILED(h->m_pBuffer->Stop())) return FALSE;
    // The count drops only if the playing flag was set, so stopping twice does not count twice. If
    // the buffer refuses to stop, flag and count both stay as they were.
    if (h->m_dwState & SOUND_STATE_PLAYING) {
        h->m_dwState &= ~SOUND_STATE_PLAYING;
        g_cSoundLibrary.m_nPlaying--;
    }
    return TRUE;
}

void soundLock() { g_csLibrary.lock(); }
void soundUnlock() { g_csLibrary.unlock(); }

// ---------------------------------------------------------------------------
// The library

int soundInit(HWND hWnd, IDirectSound* pDirectSound, int nBlocks, int nBlockSize, int nSampleRate) {
    // A caller may pass its own DirectSound object, otherwise one is created together with a
    // primary buffer. Block values below 1 fall back to 16 blocks of 8192 bytes, 131072 bytes in
    // all.
    CSoundLibraryLock lock;
    SSoundLibrary& g = g_cSoundLibrary;
    g.m_nSampleRate = nSampleRate;
    g.m_nBlockSize = nBlockSize > 0 ? nBlockSize : 8192;
    g.m_nBlockCount = nBlocks > 0 ? nBlocks : 16;
    if (pDirectSound != nullptr) {
        g.m_pDirectSound = pDirectSound;
        // No reference is added here, and this flag makes soundShutdown leave the object alone.
        // The caller still owns it and must keep it alive until shutdown.
        g.m_bDirectSoundGiven = TRUE;
    } else {
        g.m_bDirectSoundGiven = FALSE;
        IDirectSound* pOwn = nullptr;
        if (FAILED(DirectSoundCreate(nullptr, &pOwn, nullptr))) return SoundSetError(SOUND_ERR_DETECTION);
        // Has to come before SetFormat on the primary buffer, which DirectSound refuses at the
        // normal cooperative level.
        if (FAILED(pOwn->SetCooperativeLevel(hWnd, DSSCL_EXCLUSIVE))) {
            pOwn->Release();
            return SoundSetError(SOUND_ERR_UNKNOWN);
        }
        DSBUFFERDESC cDesc = {sizeof(DSBUFFERDESC), DSBCAPS_PRIMARYBUFFER, 0, 0, nullptr};
        IDirectSoundBuffer* pPrimary = nullptr;
        if (FAILED(pOwn->CreateSoundBuffer(&cDesc, &pPrimary, nullptr))) {
            pOwn->Release();
            return SoundSetError(SOUND_ERR_UNKNOWN);
        }
        DSCAPS cCaps = {};
        cCaps.dwSize = sizeof(DSCAPS);
        // The primary format follows what the device reports, stereo and 16 bits where it can. If
        // the capabilities cannot be read, the primary buffer keeps its format and the start goes
        // on.
        if (SUCCEEDED(pOwn->GetCaps(&cCaps))) {
            WAVEFORMATEX cFormat = {};
            cFormat.wFormatTag = WAVE_FORMAT_PCM;
            cFormat.nChannels = (cCaps.dwFlags & DSCAPS_PRIMARYSTEREO) ? 2 : 1;
            cFormat.wBitsPerSample = (cCaps.dwFlags & DSCAPS_PRIMARY16BIT) ? 16 : 8;
            cFormat.nSamplesPerSec = static_cast<DWORD>(nSampleRate);
            cFormat.nBlockAlign = static_cast<WORD>(cFormat.nChannels * cFormat.wBitsPerSample / 8);
            cFormat.nAvgBytesPerSec = cFormat.nSamplesPerSec * cFormat.nBlockAlign;
            if (FAILED(pPrimary->SetFormat(&cFormat))) {
                pPrimary->Release();
                pOwn->Release();
                return SoundSetError(SOUND_ERR_UNKNOWN);
            }
        }
        // The globals receive the objects only after every step has succeeded; the failure paths
        // above release what they had made so far.
        g.m_pDirectSound = pOwn;
        g.m_pPrimary = pPrimary;
    }
    // Set only once a device is there: a failed start leaves the library
    // refusing every call rather than working without a device.
    g.m_bInitialized = TRUE;
    g.m_bFadeReady = TRUE;
    g.m_nMasterVolume = SOUND_MAX_VOLUME;
    return SoundSetError(SOUND_ERR_NONE);
}

int soundShutdown() {
    CSoundLibraryLock lock;
    SSoundLibrary& g = g_cSoundLibrary;
    if (!g.m_bInitialized) return SoundSetError(SOUND_ERR_NOT_INITIALIZED);
    // Comes first, while the library still counts as initialized, since soundReleaseAll refuses
    // otherwise. The handles also need the fade lists and the device, which are given up below.
    soundReleaseAll();
    g.m_bFadeTimer = FALSE;
    for (FadeNode* pList : {g.m_pFades, g.m_pFreeFades}) {
        while (pList != nullptr) {
            // The link is read before its node is freed. Active and spare nodes are both freed
            // this way.
            FadeNode* pNext = pList->m_pNext;
            SoundFree(pList);
            pList = pNext;
        }
    }
    g.m_pFades = g.m_pFreeFades = nullptr;
    if (!g.m_bDirectSoundGiven) {
        if (g.m_pPrimary != nullptr) g.m_pPrimary->Release();
        if (g.m_pDirectSound != nullptr) g.m_pDirectSound->Release();
    }
    g.m_pPrimary = nullptr;
    g.m_pDirectSound = nullptr;
    g.m_bInitialized = FALSE;
    g.m_bFadeReady = FALSE;
    g.m_nPlaying = 0;
    g.m_nOverLength = 0;
    return SoundSetError(SOUND_ERR_NONE);
}

// A null argument restores that default. SoundFree uses whichever function is set at the time of
// freeing, so change the allocator only while no handle or fade node is allocated; otherwise a
// block reaches the wrong free function.
void soundSetAllocator(SOUNDALLOCPROC pfnAlloc, SOUNDREALLOCPROC pfnRealloc, SOUNDFREEPROC pfnFree) {
    CSoundLibraryLock lock;
    SSoundLibrary& g = g_cSoundLibrary;
    g.m_pfnAlloc = pfnAlloc != nullptr ? pfnAlloc : DefaultAlloc;
    g.m_pfnRealloc = pfnRealloc != nullptr ? pfnRealloc : DefaultRealloc;
    g.m_pfnFree = pfnFree != nullptr ? pfnFree : DefaultFree;
}

const char* soundErrorText(int nCode) {
    CSoundLibraryLock lock;
    // -1 asks for the text of the last error. Any other code outside the table gets the text for
    // an unknown error.
    if (nCode == -1) nCode = g_cSoundLibrary.m_nLastError;
    if (nCode < 0 || nCode > SOUND_ERR_UNKNOWN) nCode = SOUND_ERR_UNKNOWN;
    return ERROR_TEXT[nCode];
}

int soundGetLastError() {
    CSoundLibraryLock lock;
    return g_cSoundLibrary.m_nLastError;
}

void soundSetNameHook(SOUNDNAMEPROC pfnName) {
    CSoundLibraryLock lock;
    g_cSoundLibrary.m_pfnName = pfnName != nullptr ? pfnName : SameName;
}

namespace {

// A null argument keeps the routine already in place. The library calls these pointers without
// testing them, so the table must never get a null entry.
void ReplaceCallbacks(SoundCallbacks& c, SOUNDOPENPROC pfnOpen, SOUNDCLOSEPROC pfnClose, SOUNDREADPROC pfnRead,
                      SOUNDWRITEPROC pfnWrite, SOUNDSEEKPROC pfnSeek, SOUNDTELLPROC pfnTell, SOUNDSIZEPROC pfnSize) {
    if (pfnOpen != nullptr) c.m_pfnOpen = pfnOpen;
    if (pfnClose != nullptr) c.m_pfnClose = pfnClose;
    if (pfnRead != nullptr) c.m_pfnRead = pfnRead;
    if (pfnWrite != nullptr) c.m_pfnWrite = pfnWrite;
    if (pfnSeek != nullptr) c.m_pfnSeek = pfnSeek;
    if (pfnTell != nullptr) c.m_pfnTell = pfnTell;
    if (pfnSize != nullptr) c.m_pfnSize = pfnSize;
}

}  // namespace

void soundSetDefaultCallbacks(SOUNDOPENPROC pfnOpen, SOUNDCLOSEPROC pfnClose, SOUNDREADPROC pfnRead,
                              SOUNDWRITEPROC pfnWrite, SOUNDSEEKPROC pfnSeek, SOUNDTELLPROC pfnTell,
                              SOUNDSIZEPROC pfnSize) {
    CSoundLibraryLock lock;
    // Affects handles created from now on; existing ones keep the copy that soundCreate made for
    // them.
    ReplaceCallbacks(g_cSoundLibrary.m_cDefaults, pfnOpen, pfnClose, pfnRead, pfnWrite, pfnSeek, pfnTell, pfnSize);
}

// Points at the live table, not a copy, so later changes to the defaults show through it.
const SoundCallbacks* soundGetDefaultCallbacks() { return &g_cSoundLibrary.m_cDefaults; }

int soundSetMasterVolume(int nVolume) {
    CSoundLibraryLock lock;
    SSoundLibrary& g = g_cSoundLibrary;
    if (!g.m_bInitialized) return SoundSetError(SOUND_ERR_NOT_INITIALIZED);
    if (nVolume < 0 || nVolume > SOUND_MAX_VOLUME) return SoundSetError(SOUND_ERR_UNKNOWN);
    g.m_nMasterVolume = nVolume;
    // Each handle's buffer is set again at once, because the device knows only the product of both
    // volumes.
    for (SoundHandle* h = g.m_pHandles; h != nullptr; h = h->m_pNext) ApplyVolume(h);
    return SoundSetError(SOUND_ERR_NONE);
}

int soundPlayingCount() {
    CSoundLibraryLock lock;
    return g_cSoundLibrary.m_nPlaying;
}

// ---------------------------------------------------------------------------
// Handles

SoundHandle* soundCreate(DWORD dwPlayFlags, DWORD dwModeFlags) {
    CSoundLibraryLock lock;
    SSoundLibrary& g = g_cSoundLibrary;
    if (!g.m_bInitialized) {
        SoundSetError(SOUND_ERR_NOT_INITIALIZED);
        return nullptr;
    }
    SoundHandle* h = static_cast<SoundHandle*>(SoundAlloc(sizeof(SoundHandle)));
    WAVEFORMATEX* pFormat = static_cast<WAVEFORMATEX*>(SoundAlloc(sizeof(WAVEFORMATEX)));
    RangeList* pRanges = rangeListCreate();
    if (h == nullptr || pFormat == nullptr || pRanges == nullptr) {
        SoundFree(h);
        SoundFree(pFormat);
        rangeListDestroy(pRanges);
        SoundSetError(SOUND_ERR_NO_MEMORY);
        return nullptr;
    }
    // The allocator can be replaced and need not clear its memory. The steps below rely on zeroed
    // state, such as the null buffer, notify routine and list links.
    memset(h, 0, sizeof(SoundHandle));
    h->m_cCallbacks = g.m_cDefaults;
    h->m_nStream = -1;
    h->m_dwPlay = dwPlayFlags;
    // Volume control is always requested, since DirectSound refuses SetVolume on a buffer created
    // without it. Pan and frequency control depend on the caller's mode flags; without the pan
    // flag soundSetPan fails.
    h->m_dwMode = dwModeFlags | SOUND_MODE_VOLUME;
    h->m_pFormat = pFormat;
    ComputeFormat(h, 1);
    DWORD dwCaps = DSBCAPS_GETCURRENTPOSITION2;
    if (h->m_dwMode & SOUND_MODE_VOLUME) dwCaps |= DSBCAPS_CTRLVOLUME;
    if (h->m_dwMode & SOUND_MODE_PAN) dwCaps |= DSBCAPS_CTRLPAN;
    if (h->m_dwMode & SOUND_MODE_FREQUENCY) dwCaps |= DSBCAPS_CTRLFREQUENCY;
    // The description points at the handle's own format, so a later soundSetFormat changes both.
    h->m_cDesc = {sizeof(DSBUFFERDESC), dwCaps, 0, 0, pFormat};
    h->m_nBlockCount = g.m_nBlockCount;
    h->m_nBlockSize = g.m_nBlockSize;
    h->m_nRefillLimit = h->m_nBlockCount * h->m_nBlockSize;
    h->m_pRanges = pRanges;
    if (dwPlayFlags & SOUND_PLAY_LOOP_FOREVER) {
        h->m_dwMode |= SOUND_MODE_LOOPING;
        h->m_nLoopCount = -1;
    }
    h->m_nLoopEnd = -1;
    h->m_nMinRefill = 1;
    h->m_nVolume = SOUND_MAX_VOLUME;
    h->m_pNext = g.m_pHandles;
    if (g.m_pHandles != nullptr) g.m_pHandles->m_pPrevious = h;
    g.m_pHandles = h;
    SoundSetError(SOUND_ERR_NONE);
    return h;
}

int soundSetGeometry(SoundHandle* h, int nBlocks, int nBlockSize) {
    CSoundLibraryLock lock;
    if (int n = SoundCheck(h)) return SoundSetError(n);
    // The ring's arithmetic divides by both.
    if (nBlocks < 1 || nBlockSize < 1 || static_cast<long long>(nBlocks) * nBlockSize > 0x10000000LL) {
        // The limit is 268435456 bytes and is tested in 64 bits, so the int products of blocks and
        // block size below cannot overflow.
        return SoundSetError(SOUND_ERR_UNKNOWN);
    }
    // The refill limit follows the geometry only while it equals the whole ring. From 16 blocks of
    // 8192 to 8 of 4096 it drops from 131072 to 32768; a different limit set through
    // soundSetBufferLimit stays.
    if (h->m_nRefillLimit == h->m_nBlockCount * h->m_nBlockSize) h->m_nRefillLimit = nBlocks * nBlockSize;
    if (h->m_nBlockSize != nBlockSize) {
        SoundFree(h->m_pStaging);
        // A staging block made for the old block size must not be used with the new one; it is
        // dropped and the pointer cleared.
        h->m_pStaging = nullptr;
    }
    h->m_nBlockCount = nBlocks;
    h->m_nBlockSize = nBlockSize;
    if (h->m_nMinRefill > nBlocks) h->m_nMinRefill = nBlocks;
    return SoundSetError(SOUND_ERR_NONE);
}

int soundSetCallbacks(SoundHandle* h, SOUNDOPENPROC pfnOpen, SOUNDCLOSEPROC pfnClose, SOUNDREADPROC pfnRead,
                      SOUNDWRITEPROC pfnWrite, SOUNDSEEKPROC pfnSeek, SOUNDTELLPROC pfnTell, SOUNDSIZEPROC pfnSize) {
    CSoundLibraryLock lock;
    if (int n = SoundCheck(h)) return SoundSetError(n);
    ReplaceCallbacks(h->m_cCallbacks, pfnOpen, pfnClose, pfnRead, pfnWrite, pfnSeek, pfnTell, pfnSize);
    return SoundSetError(SOUND_ERR_NONE);
}

int soundSetNotify(SoundHandle* h, SOUNDNOTIFYPROC pfnNotify, void* pUser) {
    CSoundLibraryLock lock;
    if (int n = SoundCheck(h)) return SoundSetError(n);
    // Null turns notification off. SoundNotify forgets the routine once the end has been told, so
    // it must be set again to hear of anything later.
    h->m_pfnNotify = pfnNotify;
    h->m_pNotifyUser = pUser;
    return SoundSetError(SOUND_ERR_NONE);
}

int soundSetDestroyCallback(SoundHandle* h, SOUNDDESTROYPROC pfnDestroy, void* pUser) {
    CSoundLibraryLock lock;
    if (int n = SoundCheck(h)) return SoundSetError(n);
    h->m_pfnDestroy = pfnDestroy;
    h->m_pDestroyUser = pUser;
    return SoundSetError(SOUND_ERR_NONE);
}

int soundSetFormat(SoundHandle* h, int nKind) {
    CSoundLibraryLock lock;
    if (int n = SoundCheck(h)) return SoundSetError(n);
    // Handles start as mono; kind 3 switches to two channels. Any other kind leaves the format as
    // it is and still reports success. Call this before soundSetLoop, which turns frames into
    // bytes with the format in force at that moment.
    if (nKind == 3) ComputeFormat(h, 2);
    return SoundSetError(SOUND_ERR_NONE);
}

int soundSetBufferLimit(SoundHandle* h, int nBytes) {
    CSoundLibraryLock lock;
    if (int n = SoundCheck(h)) return SoundSetError(n);
    h->m_nRefillLimit = nBytes;
    return SoundSetError(SOUND_ERR_NONE);
}

int soundSetMinRefill(SoundHandle* h, int nBlocks) {
    CSoundLibraryLock lock;
    if (int n = SoundCheck(h)) return SoundSetError(n);
    // Kept between 1 and the block count: with 16 blocks, 0 becomes 1 and 40 becomes 16.
    // soundSetGeometry lowers it again if the ring shrinks.
    h->m_nMinRefill = nBlocks <= 0 ? 1 : (nBlocks > h->m_nBlockCount ? h->m_nBlockCount : nBlocks);
    return SoundSetError(SOUND_ERR_NONE);
}

int soundSetUserValue(SoundHandle* h, void* pUser) {
    CSoundLibraryLock lock;
    if (int n = SoundCheck(h)) return SoundSetError(n);
    h->m_pUser = pUser;
    return SoundSetError(SOUND_ERR_NONE);
}

void* soundGetUserValue(SoundHandle* h) {
    CSoundLibraryLock lock;
    // Null can mean a refused handle or a stored null; soundGetLastError tells them apart.
    if (int n = SoundCheck(h)) {
        SoundSetError(n);
        return nullptr;
    }
    SoundSetError(SOUND_ERR_NONE);
    return h->m_pUser;
}

int soundOpen(SoundHandle* h, const char* pszName) {
    CSoundLibraryLock lock;
    if (int n = SoundCheck(h)) return SoundSetError(n);
    // The name passes through the name hook before the handle's own open callback sees it. Only -1
    // counts as failure, so a callback may use 0 as a stream number.
    int nStream = h->m_cCallbacks.m_pfnOpen(g_cSoundLibrary.m_pfnName(pszName), SOUND_OPEN_BINARY);
    if (nStream == -1) return SoundSetError(SOUND_ERR_FILE_NOT_FOUND);
    h->m_nStream = nStream;
    return SoundSetError(SoundPrime(h));
}

int soundRelease(SoundHandle* h) {
    CSoundLibraryLock lock;
    if (int n = SoundCheck(h)) return SoundSetError(n);
    // Set before any callback runs: the close, notify and destroy routines may call the library
    // again, and SoundCheck then refuses this handle.
    h->m_bDead = TRUE;
    if (h->m_nStream != -1) h->m_cCallbacks.m_pfnClose(h->m_nStream);
    h->m_nStream = -1;
    Destroy(h);
    return SoundSetError(SOUND_ERR_NONE);
}

int soundReleaseAll() {
    CSoundLibraryLock lock;
    SSoundLibrary& g = g_cSoundLibrary;
    if (!g.m_bInitialized) return SoundSetError(SOUND_ERR_NOT_INITIALIZED);
    // A release may release others through its notify routine; take the
    // head again each time.
    while (g.m_pHandles != nullptr) soundRelease(g.m_pHandles);
    return SoundSetError(SOUND_ERR_NONE);
}

// ---------------------------------------------------------------------------
// Volume, pan, loops

LONG soundVolumeToAttenuation(int nVolume) {
    if (nVolume > SOUND_MAX_VOLUME) nVolume = SOUND_MAX_VOLUME;
    if (nVolume <= 0) return DSBVOLUME_MIN;
    double d = -1000.0 * std::log2(static_cast<double>(SOUND_MAX_VOLUME) / nVolume);
    if (d < DSBVOLUME_MIN) d = DSBVOLUME_MIN;
    if (d > 0.0) d = 0.0;
    return static_cast<LONG>(d);
}

int soundSetVolume(SoundHandle* h, int nVolume) {
    CSoundLibraryLock lock;
    if (int n = SoundCheck(h)) return SoundSetError(n);
    // Stored as given; values outside 0 to 32767 are limited only when ApplyVolume converts them
    // for the buffer.
    h->m_nVolume = nVolume;
    ApplyVolume(h);
    return SoundSetError(SOUND_ERR_NONE);
}

int soundGetVolume(SoundHandle* h) {
    CSoundLibraryLock lock;
    if (int n = SoundCheck(h)) return SoundSetError(n);
    SoundSetError(SOUND_ERR_NONE);
    const int nMaster = g_cSoundLibrary.m_nMasterVolume;
    LONG nAttenuation = 0;
    // Without a buffer, or when it does not answer, the stored volume is the best answer. A master
    // of 0 must also stop here, because the line below divides by it.
    if (h->m_pBuffer == nullptr || nMaster == 0 || FAILED(h->m_pBuffer->GetVolume(&nAttenuation))) {
        return h->m_nVolume;
    }
    // Takes the master volume back out. At full master, 20000 is set as -712 and reads back as
    // 20003; that is within 20 of the stored value, so 20000 is returned.
    long long v = static_cast<long long>(VolumeFromAttenuation(nAttenuation)) * SOUND_MAX_VOLUME / nMaster;
    // What the buffer gives back has lost precision: near enough is the
    // volume that was set.
    if (v >= h->m_nVolume - 20 && v <= h->m_nVolume + 20) return h->m_nVolume;
    return static_cast<int>(v);
}

int soundSetPan(SoundHandle* h, int nPan) {
    CSoundLibraryLock lock;
    if (int n = SoundCheck(h)) return SoundSetError(n);
    if (h->m_pBuffer == nullptr) return SoundSetError(SOUND_ERR_NO_SOUND);
    // Maps 0 to 65535 onto DirectSound's -10000 (left) to 10000 (right), with 32768 giving 0. The
    // 64-bit product avoids overflow on the way. Pan is not stored in the handle, hence the
    // refusal without a buffer.
    LONG nDevicePan = static_cast<LONG>(static_cast<long long>(nPan) * 20000 / 65535 - 10000);
    if (FAILED(h->m_pBuffer->SetPan(nDevicePan))) return SoundSetError(SOUND_ERR_UNKNOWN);
    return SoundSetError(SOUND_ERR_NONE);
}

int soundSetLoopCount(SoundHandle* h, int nCount) {
    CSoundLibraryLock lock;
    if (int n = SoundCheck(h)) return SoundSetError(n);
    // Only the low 16 bits count, read as signed: 65535 becomes -1, the count soundCreate uses for
    // looping forever, and 65536 becomes 0, which ends looping and resets the loop range.
    int nLoops = static_cast<int16_t>(static_cast<uint16_t>(nCount));
    if (nLoops != 0) {
        h->m_dwMode |= SOUND_MODE_LOOPING;
        h->m_nLoopCount = nLoops;
    } else {
        h->m_dwMode &= ~SOUND_MODE_LOOPING;
        h->m_nLoopCount = 0;
        h->m_nLoopStart = 0;
        h->m_nLoopEnd = -1;
    }
    return SoundSetError(SOUND_ERR_NONE);
}

int soundSetLoop(SoundHandle* h, int nCount, int nStartFrame, int nLengthFrames) {
    CSoundLibraryLock lock;
    if (int n = SoundCheck(h)) return SoundSetError(n);
    const int nFrame = h->m_pFormat->nBlockAlign;
    h->m_nLoopCount = nCount;
    h->m_nLoopStart = nStartFrame * nFrame;
    // Loop points are kept in bytes. In 16-bit mono, start 100 and length 50 give 200 and 300. A
    // length of -1 keeps -1 as the end, the same value a new handle has.
    h->m_nLoopEnd = nLengthFrames == -1 ? -1 : (nStartFrame + nLengthFrames) * nFrame;
    h->m_dwMode |= SOUND_MODE_LOOPING;
    return SoundSetError(SOUND_ERR_NONE);
}

// ---------------------------------------------------------------------------
// Queries

namespace {

// Filters a value its caller has already read: a refused handle gives 0 and records the error. The
// callers test for null and take the lock before reading the handle, so this lock is a nested one.
DWORD Query(SoundHandle* h, DWORD nValue) {
    CSoundLibraryLock lock;
    if (int n = SoundCheck(h)) {
        SoundSetError(n);
        return 0;
    }
    SoundSetError(SOUND_ERR_NONE);
    return nValue;
}

}  // namespace

BOOL soundIsPlaying(SoundHandle* h) {
    CSoundLibraryLock lock;
    return Query(h, h != nullptr ? h->m_dwState & SOUND_STATE_PLAYING : 0) != 0;
}
BOOL soundIsDone(SoundHandle* h) {
    CSoundLibraryLock lock;
    return Query(h, h != nullptr ? h->m_dwState & SOUND_STATE_DONE : 0) != 0;
}
BOOL soundIsFading(SoundHandle* h) {
    CSoundLibraryLock lock;
    return Query(h, h != nullptr ? h->m_dwState & SOUND_STATE_FADING : 0) != 0;
}
BOOL soundIsPaused(SoundHandle* h) {
    CSoundLibraryLock lock;
    return Query(h, h != nullptr ? h->m_dwState & SOUND_STATE_PAUSED : 0) != 0;
}
DWORD soundTestMode(SoundHandle* h, DWORD dwMask) {
    CSoundLibraryLock lock;
    return Query(h, h != nullptr ? h->m_dwMode & dwMask : 0);
}
DWORD soundTestPlayFlags(SoundHandle* h, DWORD dwMask) {
    CSoundLibraryLock lock;
    return Query(h, h != nullptr ? h->m_dwPlay & dwMask : 0);
}

int soundDuration(SoundHandle* h) {
    CSoundLibraryLock lock;
    if (int n = SoundCheck(h)) {
        SoundSetError(n);
        return 0;
    }
    SoundSetError(SOUND_ERR_NONE);
    const long long nRate = h->m_pFormat->nAvgBytesPerSec;
    if (nRate == 0 || h->m_nLength <= 0) return 0;
    // Whole seconds, rounded up: at 44100 bytes a second, 44100 bytes give 1 and 44101 give 2. The
    // zero-rate test above guards this division.
    return static_cast<int>((h->m_nLength + nRate - 1) / nRate);
}
