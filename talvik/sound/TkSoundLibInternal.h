// The streaming library's own state and the helpers its sources share.
// Everything here is used under the library's lock.
#pragma once

#include <vector>

#include "sound/TkSoundLib.h"

struct FadeNode {
    SoundHandle* m_pHandle;
    int m_nStep;
    int m_nTarget;
    int m_nStart;
    int m_nCurrent;
    int m_nKind;
    FadeNode* m_pPrevious;
    FadeNode* m_pNext;
};

struct SSoundLibrary {
    BOOL m_bInitialized = FALSE;
    BOOL m_bFadeReady = FALSE;
    int m_nLastError = 0;
    int m_nBlockCount = 16;
    int m_nBlockSize = 8192;
    int m_nSampleRate = 22050;
    IDirectSound* m_pDirectSound = nullptr;
    BOOL m_bDirectSoundGiven = FALSE;
    IDirectSoundBuffer* m_pPrimary = nullptr;
    int m_nMasterVolume = SOUND_MAX_VOLUME;
    SoundHandle* m_pHandles = nullptr;
    FadeNode* m_pFades = nullptr;
    FadeNode* m_pFreeFades = nullptr;
    // The fade "timer": whether fade steps run, and when the next is due.
    BOOL m_bFadeTimer = FALSE;
    DWORD m_nNextFadeTick = 0;
    int m_nPlaying = 0;
    // Consecutive over-length block reads, over all handles.
    int m_nOverLength = 0;
    SOUNDALLOCPROC m_pfnAlloc = nullptr;
    SOUNDREALLOCPROC m_pfnRealloc = nullptr;
    SOUNDFREEPROC m_pfnFree = nullptr;
    SOUNDNAMEPROC m_pfnName = nullptr;
    SoundCallbacks m_cDefaults = {};
    // While the library walks its handles or fades (a depth, since a notify
    // routine may service again), released handles wait here to be freed.
    int m_nWalking = 0;
    std::vector<SoundHandle*> m_aReleased;
    // Reused by every walk, so servicing allocates nothing once warm.
    std::vector<SoundHandle*> m_aWalk;
};

extern SSoundLibrary g_cSoundLibrary;

int SoundSetError(int nCode);
// The common refusals: 21 before soundInit, 22 for a null or dead handle.
int SoundCheck(const SoundHandle* h);
void* SoundAlloc(size_t nBytes);
void SoundFree(void* p);
void SoundNotify(SoundHandle* h, int nCode);
// Takes the handle off the fade list (its node goes back to the free list).
void SoundLeaveFades(SoundHandle* h);
void SoundBeginWalk();
void SoundEndWalk();
// Stops the buffer and lowers the playing count; FALSE when the device
// refuses.
BOOL SoundStopBuffer(SoundHandle* h);
int SoundPrime(SoundHandle* h);
void SoundRefill(SoundHandle* h);
