// The software mix behind the sound objects of WinSound.h: each buffer's
// samples and play state, and the mix of the playing ones into 16-bit output
// frames. Private to the platform layer; every call is made under the owning
// device's lock.
#pragma once

#include <cstdint>
#include <vector>

#include "WinSound.h"

struct CSoundVoiceState {
    DWORD m_dwFlags = 0;
    WAVEFORMATEX m_cFormat = {};
    std::vector<BYTE> m_aData;
    DWORD m_nFrames = 0;

    bool m_bPlaying = false;
    bool m_bLooping = false;
    bool m_bLost = false;
    // In sample frames of the buffer, with 32 bits of fraction.
    uint64_t m_nPosition = 0;
    DWORD m_nFrequency = 0;
    LONG m_nVolume = DSBVOLUME_MAX;
    LONG m_nPan = DSBPAN_CENTER;

    DWORD m_n3DMode = DS3DMODE_NORMAL;
    float m_aPosition[3] = {0.0f, 0.0f, 0.0f};
    float m_fMinDistance = DS3D_DEFAULTMINDISTANCE;
    float m_fMaxDistance = DS3D_DEFAULTMAXDISTANCE;

    // Made from the settings above by CSoundMix::Recompute: the gain of each
    // output side (1.0 is 1 << CSOUNDMIX_GAIN_BITS) and the advance per
    // output frame (32 bits of fraction).
    int32_t m_nGainLeft = 0;
    int32_t m_nGainRight = 0;
    uint64_t m_nStep = 0;

    bool m_bLocked = false;
    std::vector<BYTE> m_aStaging;
    DWORD m_nLockOffset = 0;
    DWORD m_nLock1 = 0;
    DWORD m_nLock2 = 0;
};

#define CSOUNDMIX_GAIN_BITS 14

class CSoundMix {
public:
    CSoundMix();
    ~CSoundMix();
    CSoundMix(const CSoundMix&) = delete;
    CSoundMix& operator=(const CSoundMix&) = delete;

    void SetOutput(int nRate, int nChannels);
    int GetRate() const { return m_nRate; }
    int GetChannels() const { return m_nChannels; }
    WAVEFORMATEX GetOutputFormat() const;

    // The states belong to the mix; Remove deletes one.
    CSoundVoiceState* AddPrimary(DWORD dwFlags);
    // Null when the samples cannot be allocated.
    CSoundVoiceState* AddVoice(DWORD dwFlags, const WAVEFORMATEX& cFormat, DWORD nBytes);
    void Remove(CSoundVoiceState* pState);

    // After a change of volume, pan, frequency or 3D setting.
    void Recompute(CSoundVoiceState* pState);
    void GetCursors(const CSoundVoiceState* pState, DWORD& dwPlay, DWORD& dwWrite) const;
    void LoseAll();

    void SetListenerPosition(float x, float y, float z);
    void GetListenerPosition(float& x, float& y, float& z) const;
    // False, changing nothing, for a front and top that give no direction.
    bool SetListenerOrientation(float xFront, float yFront, float zFront, float xTop, float yTop, float zTop);

    // The next nFrames output frames (interleaved when stereo).
    void Render(SHORT* pOut, DWORD nFrames);
    ULONGLONG GetFramesMixed() const { return m_nFramesMixed; }

private:
    void MixVoice(CSoundVoiceState* pState, int32_t* pAccumulator, DWORD nFrames);

    int m_nRate;
    int m_nChannels;
    std::vector<CSoundVoiceState*> m_aVoices;
    std::vector<CSoundVoiceState*> m_aPrimaries;
    std::vector<int32_t> m_aAccumulator;
    ULONGLONG m_nFramesMixed;
    float m_aListener[3];
    float m_aFront[3];
    float m_aRight[3];
    float m_aUp[3];
};
