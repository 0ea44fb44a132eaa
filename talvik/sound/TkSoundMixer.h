// The one sound mixer of the program, a member of the application object: the
// sound device and its primary buffer, the channels, the voices (one per live
// sound buffer, at most m_nMaxVoices), the looping sounds, the sounds waiting
// for a voice or for their area, the listener, the reverb probe and the music
// front end (the streaming library and the music manager, started on the
// mixer's device).
//
// Threads: sounds are played, moved and stopped from the game's threads; the
// sound thread calls UpdateMusic every 25 ms. Every list, channel and music
// operation runs under the mixer's lock (recursive, so mixer and sound
// operations nest on one thread), the music queries included, since the
// sound thread changes what they read. Lock order: the mixer's lock, then
// the resource manager's (sounds are demanded under it) or the streaming
// library's, then the sound device's own (innermost).
#pragma once

#include <atomic>
#include <mutex>

#include "AfxColl.h"
#include "AfxString.h"
#include "WinSound.h"
#include "WinTypes.h"
#include "sound/TkSoundEAX.h"

class CSound;

#define CSOUNDCHANNEL_TYPE_NORMAL 0
#define CSOUNDCHANNEL_TYPE_QUEUE 1
#define CSOUNDCHANNEL_TYPE_EXCLUSIVE 2
#define CSOUNDCHANNEL_TYPE_REPLACE 3

#define CSOUNDMIXER_MAX_SONGS 75
#define CSOUNDMIXER_MAX_MUSICSLOTS 10
#define CSOUNDMIXER_SQRT_ENTRIES 10001
#define CSOUNDMIXER_WAVE_PATH 260

// The switch word.
#define CSOUNDMIXER_SOUND_ON 0x1u
#define CSOUNDMIXER_MUSIC_ON 0x2u

// What an area writes into the current area when it stops being current: no
// sound's area is ever this.
#define CSOUNDMIXER_NO_AREA (reinterpret_cast<const void*>(static_cast<intptr_t>(-1)))

// One mixer channel: how sounds played on it share it, and its volume.
class CSoundChannel : public CObject {
public:
    CSoundChannel(int nVolume = 100, int nType = CSOUNDCHANNEL_TYPE_NORMAL);
    ~CSoundChannel() override;

    int GetType() const { return m_nType; }
    // 0..3; other values are ignored.
    void SetType(int nType);
    int GetVolume() const { return m_nVolume; }
    // 0..100 percent of the maximum; other values are ignored.
    void SetVolume(int nPercent);
    // 0..100; other values are ignored.
    void SetMaxVolume(int nPercent);

    int m_nType;
    int m_nVolume;
    int m_nMaxVolume;
    // The sounds of a queue channel in the order they were played (not owned).
    CPtrList m_queue;
};

// The mixer's record of one live buffer: the sound that owns it, or, once the
// sound was destroyed with its buffer kept playing, the buffer itself.
class CVoice : public CObject {
public:
    CVoice();
    ~CVoice() override;
    CVoice(const CVoice&) = delete;
    CVoice& operator=(const CVoice&) = delete;

    // Attaches a sound (copying its channel and priority); null detaches and
    // keeps the sound's buffer.
    void SetSound(CSound* pSound);
    CSound* GetSound() const { return m_pSound; }
    BOOL IsPlaying();
    BOOL Stop();
    BOOL UpdateVolume();
    void ReleaseBuffer();
    int GetChannel() const { return m_nChannel; }
    int GetPriority() const { return m_nPriority; }
    BOOL IsLooping() const;

    CSound* m_pSound;
    IDirectSoundBuffer* m_pBuffer;
    int m_nChannel;
    int m_nPriority;
};

class CSoundMixer;
// The mixer every sound plays through: the application's, set by each sound's
// constructor; null while there is no application.
extern std::atomic<CSoundMixer*> g_pSoundMixer;

class CSoundMixer {
public:
    CSoundMixer();
    ~CSoundMixer();
    CSoundMixer(const CSoundMixer&) = delete;
    CSoundMixer& operator=(const CSoundMixer&) = delete;

    // ---- Start and end ----
    // Opens the sound device, makes channels 0..nLastChannel and probes for
    // reverb. A second start without ShutDown is a programming error. When
    // the device cannot be had, the mixer stays not started and every sound
    // operation answers FALSE.
    void Init(HWND hWnd, int nMaxVoices, int nLastChannel);
    void ShutDown();
    BOOL IsInitialized() const { return m_bInitialized; }

    // ---- Voices ----
    // Registers a new voice for a sound whose buffer was just made.
    void AddSound(CSound* pSound);
    // The sound's voice keeps its buffer and plays it to its end.
    void TransferBuffer(CSound* pSound);
    BOOL HasVoice(CSound* pSound);
    // Room for one more voice of priority nPriority, evicting the lowest
    // voice below it when all are taken; FALSE when there is none.
    BOOL MakeRoomForVoice(int nPriority);
    // Drops finished voices and voices of other areas, keeps the voice limit,
    // restarts looping sounds in hearing and pending sounds of the area.
    void RefreshVoices();
    void UpdateAllVolumes();
    void SetMaxVoices(int nMaxVoices);
    int GetMaxVoices() const { return m_nMaxVoices; }
    // While on, every sound that starts playing logs one line with its
    // resource name and channel ("Sound: NAME on channel N"), for the tools
    // and tests that need to know what the game makes heard.
    void SetLogStarts(BOOL bLog) { m_bLogStarts = bLog; }
    BOOL GetLogStarts() const { return m_bLogStarts; }
    // The sound when a voice holds it; for null, the sound of the newest
    // voice; else null.
    CSound* FindVoiceSound(CSound* pSound);
    // Forgets every mention of a sound that is being destroyed.
    void RemoveSound(CSound* pSound);

    // ---- Lists ----
    void AddLoopingSound(CSound* pSound);
    void RemoveLoopingSound(CSound* pSound);
    BOOL IsSoundPending(CSound* pSound);
    void RemovePendingSound(CSound* pSound);

    // ---- Channels ----
    void StopChannel(int nChannel);
    BOOL IsChannelBusy(int nChannel);
    void AdvanceQueues();
    int GetChannelType(int nChannel);
    // Channels 1..n; a type outside 0..3 becomes 0.
    void SetChannelType(int nChannel, int nType);
    int GetChannelVolume(int nChannel);
    void SetChannelVolume(int nChannel, int nPercent);
    // The channel object (null outside 0..n), for the application's settings.
    CSoundChannel* GetChannel(int nChannel);
    int GetLastChannel() const { return m_nLastChannel; }

    // ---- Listener and areas ----
    void SetListenerPosition(LONG x, LONG y, LONG z);
    void GetListenerPosition(POINT& pt, LONG& z);
    // The distance giving pan value 100.
    void SetPanWidth(int nWidth);
    int GetPanWidth() const { return m_nPanWidth; }
    // The area whose sounds are heard; null hears every area.
    void SetCurrentArea(const void* pArea);
    const void* GetCurrentArea() const { return m_pCurrentArea; }

    // ---- Switches ----
    BOOL IsSoundEnabled() const { return (m_dwSwitches & CSOUNDMIXER_SOUND_ON) != 0; }
    BOOL IsMusicEnabled() const { return (m_dwSwitches & CSOUNDMIXER_MUSIC_ON) != 0; }
    void SetSoundEnabled(BOOL bEnabled);
    void SetMusicEnabled(BOOL bEnabled);
    void StopAll();

    // ---- Music (the streaming library and the music manager) ----
    // The sound thread's service step: refills the music ring, runs the
    // fades that are due and what their ends start.
    void UpdateMusic();
    // The folder of the song files; before the song list only.
    void SetMusicFolder(const CString& sFolder);
    // The songs, once per start: each name a file in the music folder; a
    // name that cannot be a file name leaves its song silent. FALSE without
    // music.
    BOOL SetSongList(int nNumSongs, const char* const* apszNames);
    // Percent.
    void SetMusicVolume(int nPercent);
    int GetMusicVolume();
    // Passes the folder and the section files' extension to the manager.
    void ApplyMusicFolder();
    // Immediately, or at the next section end.
    void StopMusic(BOOL bImmediately);
    // Song -1 or 0 stops the music. Types: 0 cross-fade 1.5 s (no fade-in),
    // 1 at once, 2 at the end of the section, 3 cross-fade 1.5 s, 4 and 6
    // 15 s, 5 0.2 s (0.5 s to stop), 7 10 ms, 0x10000 + ms any length.
    void StartSong(int nSong, int nType);
    void StartSongAtSection(int nSong, int nSection, int nType);
    void StartSongAtPosition(int nSong, int nSection, int nPosition, int nType);
    void SetMusicSlot(int nSlot, int nSong);
    void PlayMusicSlot(int nSlot, BOOL bImmediately);
    BOOL IsMusicStopped();
    BOOL IsMusicTransitionPending();
    // The song the mixer last started (m_nCurrentSong), read under the lock
    // for a thread other than the one that starts songs.
    int GetCurrentSong();
    // What is heard at the music buffer's play cursor: the song (-1 none),
    // the section (-1 none) and the offset in it.
    int GetMusicPlayingSong();
    int GetMusicPlayingSection();
    int GetMusicPlayingPosition();

    // ---- The wave file stream ----
    // Whether the name, resolved through the application's folder aliases,
    // is a readable file; when it is, the stream will open it.
    BOOL FileExists(const CString& sName);
    // Opens the stream on the mixer's device; TRUE when it opened.
    BOOL StartWaveStream();

    // ---- Auxiliary output volume ----
    int GetAuxVolume();
    void SetAuxVolume(int nPercent);

    void Lock();
    void Unlock();

    IDirectSound* GetDirectSound() const { return m_pDirectSound; }
    DWORD GetCaps() const { return m_dwCaps; }
    CSoundEAX& GetEAX() { return m_eax; }
    // Entry i: the whole part of the square root of i, for 0..10000.
    static const BYTE* GetSquareRoots();

    // ---- Music state ----
    CString m_sMusicFolder;
    BOOL m_bMusicReady;
    int m_nNumSongs;
    // The song the mixer last started; -1 for none.
    int m_nCurrentSong;
    // The song last started or stopped; -1 for none.
    int m_nLastSong;
    int m_musicSlots[CSOUNDMIXER_MAX_MUSICSLOTS];

private:
    void CreateChannels(int nLastChannel);
    void DeleteChannels();
    // The streaming library on the mixer's device, and the music manager.
    void StartMusic();
    void InitEnvironmentalAudio();
    void ReleaseEnvironmentalAudio();
    BOOL ReleaseDirectSound();
    // Whether a sound's area may be heard now.
    BOOL IsAreaCurrent(const void* pArea) const;
    // Drops voices that ended or belong to another area (their looping
    // sounds wait on the pending list).
    void DropStaleVoices();
    void DeleteVoiceAt(POSITION pos);

    IDirectSound* m_pDirectSound;
    IDirectSoundBuffer* m_pPrimaryBuffer;
    IDirectSound3DListener* m_pListener;
    std::atomic<BOOL> m_bInitialized;
    BOOL m_bUpdatingVolumes;
    BOOL m_bRefreshingVoices;
    BOOL m_bAdvancingQueues;
    CPtrArray m_channels;
    CPtrList m_loopingSounds;
    CPtrList m_voices;
    CPtrList m_pendingSounds;
    HWND m_hWnd;
    std::atomic<DWORD> m_dwSwitches;
    int m_nLastChannel;
    int m_nMaxVoices;
    int m_nPanWidth;
    LONG m_nListenerX;
    LONG m_nListenerY;
    LONG m_nListenerZ;
    const void* m_pCurrentArea;
    CSoundEAX m_eax;
    DWORD m_dwCaps;
    UINT m_nAuxDevice;
    mutable std::recursive_mutex m_csMixer;
    std::atomic<BOOL> m_bLogStarts{FALSE};
};

// Holds the mixer's lock for a scope.
class CSoundMixerLock {
public:
    explicit CSoundMixerLock(CSoundMixer* pMixer) : m_pMixer(pMixer) { m_pMixer->Lock(); }
    ~CSoundMixerLock() { m_pMixer->Unlock(); }
    CSoundMixerLock(const CSoundMixerLock&) = delete;
    CSoundMixerLock& operator=(const CSoundMixerLock&) = delete;

private:
    CSoundMixer* m_pMixer;
};
