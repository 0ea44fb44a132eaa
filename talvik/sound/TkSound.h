// The sound mixer: the sound device, its channels and the music.
#pragma once

#include <mutex>

#include "WinTypes.h"
#include "res/types/TkResWave.h"

#define CSOUNDMIXER_MAX_CHANNELS 21

class CSoundMixer {
public:
    CSoundMixer();
    ~CSoundMixer();

    void Initialize(HWND hWnd, int nMaxVoices, int nChannels);
    // The sound thread's step.
    void Service();
    void Shutdown();
    void StopMusic(BOOL bImmediately);
    void StartSong(int nSong, int nTransition);

    BOOL IsInitialized() const;

    // The song being played; -1 when none.
    int m_nCurrentSong;
    // The song remembered by the last StopMusic.
    int m_nLastSong;

private:
    mutable std::recursive_mutex m_csMixer;
    BOOL m_bInitialized;
    int m_nMaxVoices;
    int m_nChannels;
};

// A sound to play: the wave resource it is bound to and how much each start
// may vary its pitch and volume. The string table binds the sound of a text
// and writes its variances; playing it belongs to the mixer.
class CSound {
public:
    CSound();
    ~CSound();
    CSound(const CSound&) = delete;
    CSound& operator=(const CSound&) = delete;

    CResHandleWAV m_cResHandle;
    // Around the sound's base frequency, each start may move it by up to this.
    LONG m_nPitchVariance;
    // Stored only.
    LONG m_nVolumeVariance;
};
