// The streaming sound library: sounds played through sound buffers of the
// mixer's device, each reached through a SoundHandle whose data comes from
// seven stream callbacks (open, close, read, write, seek, tell, size), so
// the same code plays a file, a decoded compressed stream or data computed
// on the fly. Short sounds are loaded whole into their buffer; long ones
// stream through a ring of equal blocks refilled behind the play cursor.
// On top: looping with a repeat count, volume under a master volume, pan,
// pause and resume, positions, volume fades and notifications.
//
// In the game the mixer starts the library on its own device (16 blocks of
// 8192 bytes, 22050 Hz), the stream table registers itself as the default
// callbacks and the music manager owns the one handle in use, the music
// handle, whose read callback is its sequencer. Around every block it
// reads, the library asks the music manager which song and section are
// being read and records it in the handle's range list.
//
// Every operation stores its result as the last error and returns it (0 for
// success; soundErrorText gives the message), unless a result is named.
//
// Threads: every operation takes the library's lock (recursive), which the
// stream table shares. In the game every call comes from the mixer or the
// music manager under the mixer's lock: the mixer's lock first, the
// library's second, the sound device's innermost. Fades do not run on a
// timer thread of their own: soundServiceAll, which the sound thread calls
// every 25 ms, runs the 40 ms fade steps that are due, so volume changes,
// pauses, releases and the notifications they send all happen on the sound
// thread under both locks. A notify routine may release handles and start
// new ones; a handle released while the library walks its handles or fades
// stays readable (dead) until the walk ends.
#pragma once

#include <cstddef>
#include <cstdint>

#include "WinSound.h"
#include "WinTypes.h"

class RangeList;

// Results; the message table has 33 entries (0..32).
#define SOUND_ERR_NONE 0
#define SOUND_ERR_DETECTION 8
#define SOUND_ERR_NOT_INITIALIZED 21
#define SOUND_ERR_NO_SOUND 22
#define SOUND_ERR_NOT_SUPPORTED 23
#define SOUND_ERR_FILE_NOT_FOUND 25
#define SOUND_ERR_NOT_PLAYING 27
#define SOUND_ERR_ALREADY_PAUSED 28
#define SOUND_ERR_NOT_PAUSED 29
#define SOUND_ERR_NO_MEMORY 31
#define SOUND_ERR_UNKNOWN 32

// Play flags (soundCreate's first argument).
#define SOUND_PLAY_LOADED 0x01u
#define SOUND_PLAY_STREAMED 0x02u
#define SOUND_PLAY_RELEASE_AT_END 0x04u
#define SOUND_PLAY_LOOP_FOREVER 0x10u
#define SOUND_PLAY_SOURCE_ENDS 0x20u

// Mode flags (soundCreate's second argument; the library changes them).
#define SOUND_MODE_VOLUME 0x02u
#define SOUND_MODE_PAN 0x04u
#define SOUND_MODE_16BIT 0x08u
#define SOUND_MODE_LOOPING 0x20u
#define SOUND_MODE_FREQUENCY 0x40u
#define SOUND_MODE_FINISHED 0x80u
#define SOUND_MODE_HAS_END 0x100u
#define SOUND_MODE_EXHAUSTED 0x200u

// State flags.
#define SOUND_STATE_DONE 0x01u
#define SOUND_STATE_PLAYING 0x02u
#define SOUND_STATE_FADING 0x04u
#define SOUND_STATE_PAUSED 0x08u

// Notification codes.
#define SOUND_NOTIFY_END 1
#define SOUND_NOTIFY_LOOPED 0x400
#define SOUND_NOTIFY_FADED 0x4000
#define SOUND_NOTIFY_OVERLENGTH 0x8000

// Fade kinds: at silence stop (releasing a handle that releases at its end),
// pause, or only notify.
#define SOUND_FADE_STOP 0
#define SOUND_FADE_PAUSE 1
#define SOUND_FADE_ONLY 2

#define SOUND_MAX_VOLUME 32767
#define SOUND_FADE_PERIOD_MS 40
#define SOUND_OPEN_BINARY 0x8000

typedef int (*SOUNDOPENPROC)(const char* pszName, int nFlags);
typedef int (*SOUNDCLOSEPROC)(int nStream);
// Bytes delivered; more than asked is the over-length marker (the data
// source has nothing but silence to give).
typedef int (*SOUNDREADPROC)(int nStream, void* pBuffer, int nCount);
typedef int (*SOUNDWRITEPROC)(int nStream, const void* pBuffer, int nCount);
// Origin 0 is the start.
typedef int (*SOUNDSEEKPROC)(int nStream, int nOffset, int nOrigin);
typedef int (*SOUNDTELLPROC)(int nStream);
typedef int (*SOUNDSIZEPROC)(int nStream);
typedef void (*SOUNDNOTIFYPROC)(void* pUser, int nCode);
typedef void (*SOUNDDESTROYPROC)(void* pUser);
// Rewrites a name before the open callback sees it.
typedef const char* (*SOUNDNAMEPROC)(const char* pszName);
typedef void* (*SOUNDALLOCPROC)(size_t nBytes);
typedef void* (*SOUNDREALLOCPROC)(void* p, size_t nBytes);
typedef void (*SOUNDFREEPROC)(void* p);

struct SoundCallbacks {
    SOUNDOPENPROC m_pfnOpen;
    SOUNDCLOSEPROC m_pfnClose;
    SOUNDREADPROC m_pfnRead;
    SOUNDWRITEPROC m_pfnWrite;
    SOUNDSEEKPROC m_pfnSeek;
    SOUNDTELLPROC m_pfnTell;
    SOUNDSIZEPROC m_pfnSize;
};

// One sound of the library.
struct SoundHandle {
    SoundCallbacks m_cCallbacks;
    // The open callback's value; -1 when no stream is open.
    int m_nStream;
    // One block, for streamed handles once primed.
    BYTE* m_pStaging;
    IDirectSoundBuffer* m_pBuffer;
    DSBUFFERDESC m_cDesc;
    DWORD m_dwMode;
    DWORD m_dwState;
    DWORD m_dwPlay;
    DWORD m_nPausedPosition;
    // 0..32767.
    int m_nVolume;
    // -1 loops for ever; else the repeats left.
    int m_nLoopCount;
    int m_nLoopStart;
    // -1: the end of the data.
    int m_nLoopEnd;
    int m_nMinRefill;
    int m_nLength;
    // Counted from the play cursor's progress; 64 bits, so endless music
    // never wraps it.
    long long m_nPlayed;
    // Bytes of the section being read that came before the next block.
    int m_nSectionOffset;
    int m_nRefillLimit;
    int m_nNextBlock;
    DWORD m_nLastCursor;
    int m_nBlockCount;
    int m_nBlockSize;
    void* m_pUser;
    void* m_pNotifyUser;
    SOUNDNOTIFYPROC m_pfnNotify;
    void* m_pDestroyUser;
    SOUNDDESTROYPROC m_pfnDestroy;
    SoundHandle* m_pNext;
    SoundHandle* m_pPrevious;
    RangeList* m_pRanges;
    BOOL m_bDead;
    WAVEFORMATEX* m_pFormat;
};

// ---- The library ----
// Starts on the given device (the library then neither makes a primary
// buffer nor releases it) or on one of its own; 8 when no device can be
// had, 32 when it refuses the window or the format.
int soundInit(HWND hWnd, IDirectSound* pDirectSound, int nBlocks, int nBlockSize, int nSampleRate);
// Releases every handle, ends the fades, and gives up a device of its own.
int soundShutdown();
void soundSetAllocator(SOUNDALLOCPROC pfnAlloc, SOUNDREALLOCPROC pfnRealloc, SOUNDFREEPROC pfnFree);
// The message of a code; -1 the last error; codes outside 0..32 give 32's.
const char* soundErrorText(int nCode);
int soundGetLastError();
void soundSetNameHook(SOUNDNAMEPROC pfnName);
// Each non-null routine replaces the default that later handles start with.
void soundSetDefaultCallbacks(SOUNDOPENPROC pfnOpen, SOUNDCLOSEPROC pfnClose, SOUNDREADPROC pfnRead,
                              SOUNDWRITEPROC pfnWrite, SOUNDSEEKPROC pfnSeek, SOUNDTELLPROC pfnTell,
                              SOUNDSIZEPROC pfnSize);
const SoundCallbacks* soundGetDefaultCallbacks();
// 0..32767; 32 outside it. Reapplies every handle's volume.
int soundSetMasterVolume(int nVolume);
int soundPlayingCount();

// ---- Handles ----
// A new handle, or null with 21.
SoundHandle* soundCreate(DWORD dwPlayFlags, DWORD dwModeFlags);
int soundSetGeometry(SoundHandle* h, int nBlocks, int nBlockSize);
int soundSetCallbacks(SoundHandle* h, SOUNDOPENPROC pfnOpen, SOUNDCLOSEPROC pfnClose, SOUNDREADPROC pfnRead,
                      SOUNDWRITEPROC pfnWrite, SOUNDSEEKPROC pfnSeek, SOUNDTELLPROC pfnTell, SOUNDSIZEPROC pfnSize);
int soundSetNotify(SoundHandle* h, SOUNDNOTIFYPROC pfnNotify, void* pUser);
int soundSetDestroyCallback(SoundHandle* h, SOUNDDESTROYPROC pfnDestroy, void* pUser);
// Kind 3 makes the handle stereo; other kinds change nothing.
int soundSetFormat(SoundHandle* h, int nKind);
int soundSetBufferLimit(SoundHandle* h, int nBytes);
// At least 1, at most the block count.
int soundSetMinRefill(SoundHandle* h, int nBlocks);
int soundSetUserValue(SoundHandle* h, void* pUser);
void* soundGetUserValue(SoundHandle* h);
// The name hook, then the open callback with SOUND_OPEN_BINARY; 25 when it
// fails; else the buffer is primed.
int soundOpen(SoundHandle* h, const char* pszName);
// The handle becomes dead at once, its stream is closed, and it is freed.
int soundRelease(SoundHandle* h);
int soundReleaseAll();

// ---- Playing ----
int soundPlay(SoundHandle* h);
// From a byte position of the stream; -1 from where it is (from the start
// when it had stopped at its end).
int soundPlayFrom(SoundHandle* h, int nPosition);
int soundStop(SoundHandle* h);
int soundPause(SoundHandle* h);
int soundResume(SoundHandle* h);
int soundPauseAll();
int soundResumeAll();
int soundRewind(SoundHandle* h);
int soundSetPosition(SoundHandle* h, int nPosition);
// Bytes of the stream played (21 or 22 on refusal).
int soundGetPosition(SoundHandle* h);
int soundGetPlayCursor(SoundHandle* h);
// Refills every live handle and ends those that finished, after running the
// fade steps that are due.
int soundServiceAll();
int soundService(SoundHandle* h);

// ---- Volume, pan, loops ----
int soundSetVolume(SoundHandle* h, int nVolume);
// The volume read back from the buffer (21 or 22 on refusal).
int soundGetVolume(SoundHandle* h);
// 0 full left .. 65535 full right.
int soundSetPan(SoundHandle* h, int nPan);
// In hundredths of a decibel: -1000 x log2(32767 / v), -10000 for 0.
LONG soundVolumeToAttenuation(int nVolume);
int soundSetLoopCount(SoundHandle* h, int nCount);
int soundSetLoop(SoundHandle* h, int nCount, int nStartFrame, int nLengthFrames);

// ---- Fades ----
// Moves the volume toward the target every 40 ms; a handle that is not
// playing is started. 31 when no fade node can be had.
int soundFadeStart(SoundHandle* h, int nDurationMs, int nTarget, int nKind);
int soundFade(SoundHandle* h, int nDurationMs, int nTarget);
int soundFadeOut(SoundHandle* h, int nDurationMs, int nTarget);
int soundFadePause(SoundHandle* h, int nDurationMs, int nTarget);
int soundFadePauseAll(int nDurationMs, int nTarget);
BOOL soundFadeActive();
// One 40 ms fade step, as soundServiceAll runs them when due.
void soundFadeTick();

// ---- Queries (0 and the last error set on refusal) ----
BOOL soundIsPlaying(SoundHandle* h);
BOOL soundIsDone(SoundHandle* h);
BOOL soundIsFading(SoundHandle* h);
BOOL soundIsPaused(SoundHandle* h);
DWORD soundTestMode(SoundHandle* h, DWORD dwMask);
DWORD soundTestPlayFlags(SoundHandle* h, DWORD dwMask);
// Whole seconds, rounded up.
int soundDuration(SoundHandle* h);

// The library's lock, shared with the stream table.
void soundLock();
void soundUnlock();

class CSoundLibraryLock {
public:
    CSoundLibraryLock() { soundLock(); }
    ~CSoundLibraryLock() { soundUnlock(); }
    CSoundLibraryLock(const CSoundLibraryLock&) = delete;
    CSoundLibraryLock& operator=(const CSoundLibraryLock&) = delete;
};
