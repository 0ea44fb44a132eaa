// One sound effect: a wave resource, the buffer that plays it, and the rules
// that decide whether, how loud, where and on which channel it plays. Every
// subsystem that makes a noise owns its sounds and plays them through here;
// the mixer (TkSoundMixer.h) keeps what they share.
//
// Volumes are percentages 0..100; a positioned sound is quieter with its
// distance from the listener and panned by its side, out of hearing beyond
// its range. Priorities come from the channel: lower channel numbers win
// voices. The owner destroys a sound; its destructor takes it out of every
// list of the mixer.
#pragma once

#include "AfxObject.h"
#include "WinSound.h"
#include "WinTypes.h"
#include "res/types/TkResWave.h"
#include "sound/TkSoundMixer.h"

#define CSOUND_DEFAULT_RANGE 1024
#define CSOUND_DEFAULT_PRIORITY 0x7FFFFFFF
// The pan value that gives the whole pan range (50 buffer steps a value).
#define CSOUND_MAX_PAN 200

class CSound : public CObject {
public:
    CSound();
    // Binds the wave resource (with a background-load request), channel,
    // looping flag and priority; a range below 1 becomes 1.
    CSound(const CResRef& cResRef, int nRange, int nChannel, BOOL bLooping, int nPriority);
    ~CSound() override;
    CSound(const CSound&) = delete;
    CSound& operator=(const CSound&) = delete;

    // Plays without position; FALSE when the mixer is off or the sound
    // belongs to an area that is not current.
    BOOL Play(BOOL bRestart);
    // Plays at a point of its area; out of hearing it starts nothing (a
    // looping sound starts by itself once the listener comes in range).
    BOOL PlayAtPosition(LONG x, LONG y, LONG z, BOOL bRestart);
    BOOL Stop();
    BOOL IsPlaying();
    // The buffer's status word; 0 without a buffer.
    DWORD GetStatus();
    // The wave's length in milliseconds; 0 when it cannot be read.
    DWORD GetDuration();
    // Channel (out of range: the last one) and the area the sound belongs
    // to; the priority follows the channel.
    BOOL SetChannel(int nChannel, const void* pArea);
    BOOL SetPriority(BYTE nValue);
    BOOL SetVolume(int nPercent);
    BOOL SetPosition(LONG x, LONG y, LONG z);
    BOOL SetLooping(BOOL bLooping);
    BOOL SetKeepPlayingOnDestroy(BOOL bKeepPlaying);
    void SetRange(int nRange);
    // Clamped to -CSOUND_MAX_PAN..CSOUND_MAX_PAN, the buffer's whole range.
    BOOL SetPan(int nPan);
    // Steps of 500 Hz.
    void SetFrequency(int nFrequency);
    int GetVolume() const { return m_nVolume; }
    int GetFrequency() const { return m_nFrequency; }
    int GetPan() const { return m_nPan; }
    int GetChannel() const { return m_nChannel; }
    int GetPriority() const { return m_nPriority; }
    BOOL IsLooping() const { return m_bLooping; }
    const void* GetArea() const { return m_pArea; }
    IDirectSoundBuffer* GetBuffer() const { return m_pSoundBuffer; }

    // ---- The mixer's calls ----
    BOOL UpdateVolume();
    BOOL Replay();
    BOOL StartPlayback(BOOL bRestart);
    BOOL StopBuffer();
    void ReleaseBuffer();
    // The buffer passes to the mixer (TransferBuffer): the sound forgets it.
    void ForgetBuffer() { m_pSoundBuffer = nullptr; }

    CResHandleWAV m_resWave;
    BOOL m_bPositioned;
    int m_nBufferSize;
    int m_nFrequency;
    int m_nRange;
    int m_nDistanceVolume;
    LONG m_nX;
    LONG m_nY;
    LONG m_nZ;
    int m_nPan;
    int m_nVolume;
    BOOL m_bFrequencySet;
    int m_nChannel;
    int m_nPriority;
    BOOL m_bLooping;
    // Each start moves the frequency by up to this many steps of 500 Hz.
    LONG m_nPitchVariance;
    BOOL m_b3D;
    IDirectSoundBuffer* m_pSoundBuffer;
    BOOL m_bKeepPlaying;
    const void* m_pArea;
    // Kept with the sound for the string table; playing does not read it.
    LONG m_nVolumeVariance;

private:
    // The attenuation of a volume percent, in hundredths of a decibel.
    LONG Attenuation(BOOL bWithDistance) const;
    // Distance factor and pan from the listener; FALSE when out of hearing.
    BOOL ComputeDistance();
    BOOL ApplyChannelRule(BOOL bRestart, BOOL& bAnswered);
    BOOL CreateBuffer(const WAVEFORMATEX* pFormat, DWORD nSize);
    BOOL Create2DBuffer(const WAVEFORMATEX* pFormat, DWORD nSize);
    BOOL Create3DBuffer(const WAVEFORMATEX* pFormat, DWORD nSize);
    BOOL FillBuffer();
    int ChannelVolume() const;
};
