/*
 * Plays one sound effect through a DirectSound buffer, using the channels, voices and lock of a
 * shared mixer. Play and PlayAtPosition check the area, enter loops in the mixer's list and let
 * the channel's rule decide, then pass to StartPlayback. That reuses a buffer a voice still holds,
 * or builds and fills a new one from the wave resource. Distance is worked out in code for 2D
 * buffers and left to DirectSound for positioned 3D ones. A loop that falls silent is stopped
 * without leaving the mixer's list, so SetVolume or UpdateVolume can start it again.
 */
#include "sound/TkSound.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "TkTalvik.h"
#include "WinDebug.h"
#include "WinRandom.h"
#include "base/TkAssert.h"

namespace {

// Frequencies are kept in steps of 500 Hz.
const int FREQUENCY_STEP = 500;
// The buffer takes pan in hundredths of a decibel, so a pan of 20 is sent as 1000, or 10 dB.
const int PAN_STEP = 50;

CSoundMixer* Mixer() { return g_pSoundMixer.load(); }

BOOL MixerStarted() {
    CSoundMixer* pMixer = Mixer();
    return pMixer != nullptr && pMixer->IsInitialized();
}

// The application's channel count, taken as a byte.
int ChannelCount() { return g_pTalvik != nullptr ? static_cast<BYTE>(g_pTalvik->GetSoundChannelCount()) : 16; }

// The application's answers about reverb, asked by channel.
BOOL IsEnvironmentalAudioOn() { return g_pTalvik != nullptr && g_pTalvik->QuerySoundOption() != 0; }
BOOL IsChannelEnvironmental(int nChannel) { return g_pTalvik != nullptr && g_pTalvik->QuerySoundArea(nChannel) != 0; }
float GetChannelReverbMix(int nChannel, int nEnvironment) {
    return g_pTalvik != nullptr ? g_pTalvik->QuerySoundAreaValue(nChannel, nEnvironment) : 0.0f;
}

// Holds the mixer's lock for a scope, when there is a mixer.
class CSoundLock {
public:
    // The pointer is read once and kept, so the destructor unlocks the same mixer that was locked.
    // Methods take this lock again while holding it, as Stop does through StopBuffer, so the
    // mixer's lock has to allow nested entry by one thread.
    CSoundLock() : m_pMixer(Mixer()) {
        if (m_pMixer != nullptr) m_pMixer->Lock();
    }
    ~CSoundLock() {
        if (m_pMixer != nullptr) m_pMixer->Unlock();
    }
    CSoundLock(const CSoundLock&) = delete;
    CSoundLock& operator=(const CSoundLock&) = delete;

private:
    CSoundMixer* m_pMixer;
};

}  // namespace

CSound::CSound()
    : m_bPositioned(FALSE),
      m_nBufferSize(0),
      m_nFrequency(0),
      m_nRange(CSOUND_DEFAULT_RANGE),
      m_nDistanceVolume(0),
      m_nX(0),
      m_nY(0),
      m_nZ(0),
      m_nPan(0),
      m_nVolume(100),
      m_bFrequencySet(FALSE),
      m_nChannel(0),
      m_nPriority(CSOUND_DEFAULT_PRIORITY),
      m_bLooping(FALSE),
      m_nPitchVariance(0),
      m_b3D(FALSE),
      m_pSoundBuffer(nullptr),
      m_bKeepPlaying(FALSE),
      m_pArea(nullptr),
      m_nVolumeVariance(0) {
    // Building a sound also points the shared mixer pointer at the application's mixer; without an
    // application the pointer is left as it was.
    if (g_pTalvik != nullptr) g_pSoundMixer = &g_pTalvik->cSoundMixer;
}

// Channel and priority are stored as given, without the channel check and derived priority of
// SetChannel. A range below 1 becomes 1, since ComputeDistance divides by its square.
CSound::CSound(const CResRef& cResRef, int nRange, int nChannel, BOOL bLooping, int nPriority) : CSound() {
    m_resWave.SetResRef(cResRef, TRUE, TRUE);
    m_nChannel = nChannel;
    m_bLooping = bLooping;
    m_nPriority = nPriority;
    m_nRange = nRange < 1 ? 1 : nRange;
}

CSound::~CSound() {
    CSoundMixer* pMixer = Mixer();
    if (pMixer == nullptr) {
        ReleaseBuffer();
        return;
    }
    // Held to the end of the destructor, so the voice test below still stands when the buffer is
    // handed over and the sound is removed.
    CSoundLock lock;
    // Only a buffer that a voice holds can play on: a keep-playing sound that
    // never started (its wave missing, its voice refused) is simply dropped.
    if (pMixer->IsInitialized() && m_bKeepPlaying && m_pSoundBuffer != nullptr && pMixer->HasVoice(this)) {
        pMixer->TransferBuffer(this);
    } else {
        Stop();
        ReleaseBuffer();
    }
    pMixer->RemoveSound(this);
}

// ---------------------------------------------------------------------------
// Arithmetic

int CSound::ChannelVolume() const {
    CSoundMixer* pMixer = Mixer();
    return pMixer != nullptr ? pMixer->GetChannelVolume(m_nChannel) : 0;
}

// Turns percentages into hundredths of a decibel, 30 for each percent below 100: channel 100 and
// volume 50 give -1500, and a distance volume of 50 on top gives -2250. Zero percent gives only
// -3000, which may still be heard, so silence is handled elsewhere by not starting the buffer or
// by stopping it.
LONG CSound::Attenuation(BOOL bWithDistance) const {
    int v = ChannelVolume() * m_nVolume / 100;
    if (bWithDistance) v = v * m_nDistanceVolume / 100;
    // A volume above 100 percent plays at full volume rather than being
    // refused by the buffer.
    LONG nAttenuation = (v - 100) * 30;
    return std::max<LONG>(DSBVOLUME_MIN, std::min<LONG>(DSBVOLUME_MAX, nAttenuation));
}

// Sets m_nDistanceVolume and, when the sound is in hearing, the pan as well. FALSE means out of
// hearing, which includes a listener with a negative x. Height plays no part. The mixer is used
// without a null test, so callers check it first.
BOOL CSound::ComputeDistance() {
    CSoundMixer* pMixer = Mixer();
    POINT ptListener = {0, 0};
    LONG nListenerZ = 0;
    pMixer->GetListenerPosition(ptListener, nListenerZ);
    LONGLONG dx = static_cast<LONGLONG>(m_nX) - ptListener.x;
    LONGLONG dy = static_cast<LONGLONG>(m_nY) - ptListener.y;
    LONGLONG nRange = m_nRange < 1 ? 1 : m_nRange;
    // Beyond the range on either axis the squares need not be formed (they
    // could overflow).
    if (ptListener.x < 0 || dx >= nRange || -dx >= nRange || dy >= nRange || -dy >= nRange) {
        m_nDistanceVolume = 0;
        return FALSE;
    }
    LONGLONG d2 = dx * dx + dy * dy;
    LONGLONG r2 = nRange * nRange;
    if (d2 >= r2) {
        m_nDistanceVolume = 0;
        return FALSE;
    }
    const BYTE* pRoots = CSoundMixer::GetSquareRoots();
    // The index is the squared distance in ten-thousandths of the squared range, so a table stands
    // in for the root. Range 1000 with dx 500 and dy 0 gives k = 2500; an entry half the size of
    // the last one would then give a volume of 50.
    int k = static_cast<int>(d2 * 10000 / r2);
    int t = pRoots[k];
    int s = pRoots[10000];
    m_nDistanceVolume = (s - t) * 100 / s;
    SetPan(static_cast<int>(
        std::max<LONGLONG>(-CSOUND_MAX_PAN, std::min<LONGLONG>(CSOUND_MAX_PAN, dx * 100 / pMixer->GetPanWidth()))));
    return TRUE;
}

// ---------------------------------------------------------------------------
// Playing

BOOL CSound::ApplyChannelRule(BOOL bRestart, BOOL& bAnswered) {
    CSoundMixer* pMixer = Mixer();
    // While bAnswered stays FALSE the return value means nothing and the caller goes on to
    // StartPlayback. Once it is TRUE the caller returns at once, with success even when nothing
    // was started.
    bAnswered = FALSE;
    switch (pMixer->GetChannelType(m_nChannel)) {
        case CSOUNDCHANNEL_TYPE_QUEUE: {
            if (bRestart) break;
            CSoundChannel* pChannel = pMixer->GetChannel(m_nChannel);
            if (pChannel == nullptr) break;
            // Read before this sound is added: the first in an empty queue goes on to start now,
            // while a later one waits and only prompts AdvanceQueues. A restart bypasses the queue
            // and is not added again.
            BOOL bWaiting = !pChannel->m_queue.IsEmpty();
            pChannel->m_queue.AddTail(this);
            if (bWaiting) {
                pMixer->AdvanceQueues();
                bAnswered = TRUE;
                return TRUE;
            }
            break;
        }
        case CSOUNDCHANNEL_TYPE_EXCLUSIVE:
            if (pMixer->IsChannelBusy(m_nChannel)) {
                bAnswered = TRUE;
                return TRUE;
            }
            break;
        case CSOUNDCHANNEL_TYPE_REPLACE:
            pMixer->StopChannel(m_nChannel);
            break;
        default:
            break;
    }
    return FALSE;
}

BOOL CSound::Play(BOOL bRestart) {
    CSoundMixer* pMixer = Mixer();
    if (pMixer == nullptr || !pMixer->IsSoundEnabled() || !pMixer->IsInitialized()) return FALSE;
    CSoundLock lock;
    // The test applies only when both areas are known: here a sound without an area may play
    // anywhere.
    if (m_pArea != nullptr && pMixer->GetCurrentArea() != nullptr && m_pArea != pMixer->GetCurrentArea()) {
        return FALSE;
    }
    m_bPositioned = FALSE;
    if (m_bLooping) pMixer->AddLoopingSound(this);
    BOOL bAnswered = FALSE;
    BOOL bResult = ApplyChannelRule(bRestart, bAnswered);
    if (bAnswered) return bResult;
    return StartPlayback(bRestart);
}

BOOL CSound::PlayAtPosition(LONG x, LONG y, LONG z, BOOL bRestart) {
    CSoundMixer* pMixer = Mixer();
    if (pMixer == nullptr || !pMixer->IsInitialized() || m_pArea == nullptr) return FALSE;
    CSoundLock lock;
    if (pMixer->GetCurrentArea() != nullptr && m_pArea != pMixer->GetCurrentArea()) return FALSE;
    m_bPositioned = TRUE;
    m_nX = x;
    m_nY = y;
    m_nZ = z;
    if (m_bLooping) pMixer->AddLoopingSound(this);
    // Out of hearing counts as success. The position and the loop are already recorded, so
    // UpdateVolume can start the loop once it is within range.
    if (!ComputeDistance()) return TRUE;
    BOOL bAnswered = FALSE;
    BOOL bResult = ApplyChannelRule(bRestart, bAnswered);
    if (bAnswered) return bResult;
    return StartPlayback(bRestart);
}

BOOL CSound::StartPlayback(BOOL bRestart) {
    CSoundMixer* pMixer = Mixer();
    if (pMixer == nullptr || !pMixer->IsInitialized() || m_resWave.GetRes() == nullptr ||
        pMixer->GetDirectSound() == nullptr) {
        return FALSE;
    }
    CSoundLock lock;
    if (m_nVolume <= 0 || ChannelVolume() <= 0) return TRUE;
    // A buffer still held by a voice is used again without loading the wave. If it is playing and
    // no restart is asked for, it is left alone; otherwise it gets a fresh volume and is rewound
    // below.
    if (pMixer->HasVoice(this) && m_pSoundBuffer != nullptr) {
        if (IsPlaying() && !bRestart) return TRUE;
        if (FAILED(m_pSoundBuffer->SetVolume(Attenuation(m_bPositioned)))) return FALSE;
    } else {
        // A buffer no voice holds (the sound switch was off) is not kept.
        ReleaseBuffer();
        // From here each path pairs Demand with one Release, a failed Demand included. The wave
        // can go after FillBuffer because the buffer has its own copy.
        if (m_resWave.Demand() == nullptr) {
            m_resWave.Release();
            return FALSE;
        }
        CResWave* pWave = m_resWave.GetRes();
        // Room is asked for before the buffer is made, so a refused sound creates none. The sound
        // is added to the mixer only once its buffer is filled.
        if (!pMixer->MakeRoomForVoice(m_nPriority)) {
            m_resWave.Release();
            return FALSE;
        }
        if (!CreateBuffer(pWave->GetWaveFormat(), pWave->GetWaveSize()) || !FillBuffer()) {
            ReleaseBuffer();
            m_resWave.Release();
            return FALSE;
        }
        m_resWave.Release();
        pMixer->AddSound(this);
    }
    if (FAILED(m_pSoundBuffer->SetCurrentPosition(0))) return FALSE;
    if (m_nPitchVariance > 0) {
        // The shift starts from m_nFrequency, not from the last pitch played, so repeats do not
        // drift. Step 44 with variance 10 and r = 75 gives 49, or 24500 Hz; the clamp holds the
        // result between 500 and 50000 Hz.
        int r = WinRand() % 100;
        int nStep = m_nFrequency + static_cast<int>(m_nPitchVariance * (r - 50) / 50);
        nStep = std::max(1, std::min(100, nStep));
        if (FAILED(m_pSoundBuffer->SetFrequency(static_cast<DWORD>(nStep * FREQUENCY_STEP)))) return FALSE;
    }
    if (FAILED(m_pSoundBuffer->Play(0, 0, m_bLooping ? DSBPLAY_LOOPING : 0))) return FALSE;
    if (pMixer->IsSoundPending(this)) pMixer->RemovePendingSound(this);
    if (pMixer->GetLogStarts()) {
        PlatformLog("Sound: %s on channel %d", static_cast<const char*>(m_resWave.GetResRef().GetResRefString()),
                    m_nChannel);
    }
    return TRUE;
}

BOOL CSound::Replay() { return m_bPositioned ? PlayAtPosition(m_nX, m_nY, m_nZ, FALSE) : Play(FALSE); }

BOOL CSound::Stop() {
    CSoundMixer* pMixer = Mixer();
    if (pMixer == nullptr) return FALSE;
    CSoundLock lock;
    // Stop takes a loop off the mixer's list, even when the mixer is not initialized. StopBuffer
    // alone leaves it there, which is what lets a silenced loop come back.
    if (m_bLooping) pMixer->RemoveLoopingSound(this);
    if (!pMixer->IsInitialized()) return FALSE;
    return StopBuffer();
}

BOOL CSound::StopBuffer() {
    CSoundMixer* pMixer = Mixer();
    if (pMixer == nullptr) return FALSE;
    CSoundLock lock;
    // Done before the buffer test, so a pending sound that has no buffer is withdrawn too,
    // although the answer is then FALSE.
    pMixer->RemovePendingSound(this);
    if (m_pSoundBuffer == nullptr) return FALSE;
    if (FAILED(m_pSoundBuffer->Stop())) return FALSE;
    pMixer->RefreshVoices();
    return TRUE;
}

void CSound::ReleaseBuffer() {
    if (m_pSoundBuffer != nullptr) m_pSoundBuffer->Release();
    m_pSoundBuffer = nullptr;
}

BOOL CSound::IsPlaying() { return (GetStatus() & DSBSTATUS_PLAYING) != 0; }

DWORD CSound::GetStatus() {
    CSoundLock lock;
    DWORD dwStatus = 0;
    // A missing buffer or a failed query reads as 0, which IsPlaying takes as not playing.
    if (m_pSoundBuffer == nullptr || FAILED(m_pSoundBuffer->GetStatus(&dwStatus))) return 0;
    return dwStatus;
}

DWORD CSound::GetDuration() {
    CSoundLock lock;
    if (m_resWave.Demand() == nullptr) {
        m_resWave.Release();
        return 0;
    }
    DWORD nDuration = 0;
    const WAVEFORMATEX* pFormat = m_resWave.GetRes()->GetWaveFormat();
    // A format that claims no bytes a second has no length.
    if (pFormat != nullptr && pFormat->nAvgBytesPerSec != 0) {
        DWORD nSize = m_resWave.GetRes()->GetWaveSize();
        // In milliseconds. Sizes below 4294967 can be multiplied by 1000 within 32 bits: 88200
        // bytes at 44100 a second give 2000. Larger sizes are divided first and lose the part
        // second, so 5000000 bytes give 113000.
        nDuration =
            nSize < 4294967u ? nSize * 1000 / pFormat->nAvgBytesPerSec : nSize / pFormat->nAvgBytesPerSec * 1000;
    }
    m_resWave.Release();
    return nDuration;
}

// ---------------------------------------------------------------------------
// Settings

BOOL CSound::SetChannel(int nChannel, const void* pArea) {
    if (!MixerStarted()) return FALSE;
    CSoundLock lock;
    m_pArea = pArea;
    int n = ChannelCount();
    if (nChannel < 0 || nChannel >= n) nChannel = n - 1;
    m_nChannel = nChannel;
    // A channel's queue holds pointers to sounds, while a keep-playing buffer can outlast its
    // sound. Such a sound is moved to the last channel at priority 0, so FALSE here still comes
    // with a changed channel.
    if (m_bKeepPlaying && Mixer()->GetChannelType(nChannel) == CSOUNDCHANNEL_TYPE_QUEUE) {
        m_nChannel = n - 1;
        m_nPriority = 0;
        return FALSE;
    }
    // Lower channels outrank higher ones in bands of 100: of 16 channels, 0 gets 1500 and 15 gets
    // 0. This overwrites an earlier SetPriority, which has to follow SetChannel to last.
    m_nPriority = (n - m_nChannel - 1) * 100;
    return TRUE;
}

BOOL CSound::SetPriority(BYTE nValue) {
    CSoundLock lock;
    // The limit of 99 keeps the value inside the channel's band: channel 3 of 16 with 50 gives
    // 1250, and 150 counts as 99 and gives 1299.
    m_nPriority = (ChannelCount() - m_nChannel - 1) * 100 + std::min<int>(nValue, 99);
    return TRUE;
}

BOOL CSound::SetVolume(int nPercent) {
    if (!MixerStarted()) return FALSE;
    CSoundLock lock;
    m_nVolume = nPercent;
    if (m_pSoundBuffer == nullptr) {
        // Raising the volume starts a loop that has no buffer; a one-shot sound only keeps the
        // value for its next start.
        if (m_bLooping && m_nVolume > 0 && ChannelVolume() > 0) Replay();
        return TRUE;
    }
    if (m_nVolume <= 0 || ChannelVolume() <= 0) {
        StopBuffer();
        return TRUE;
    }
    return SUCCEEDED(m_pSoundBuffer->SetVolume(Attenuation(m_bPositioned)));
}

BOOL CSound::UpdateVolume() {
    if (!MixerStarted()) return FALSE;
    CSoundLock lock;
    if (m_pSoundBuffer == nullptr) {
        if (m_bLooping && m_nVolume > 0 && ChannelVolume() > 0) Replay();
        return TRUE;
    }
    if (m_nVolume <= 0 || ChannelVolume() <= 0) {
        StopBuffer();
        return TRUE;
    }
    // The listener or the sound may have moved, so distance and pan are worked out again for a
    // positioned 2D buffer. A positioned 3D one gets its distance from DirectSound, so the last
    // line leaves it out of the volume.
    if (m_bPositioned && !m_b3D) {
        if (m_pArea == nullptr) return FALSE;
        if (!ComputeDistance()) {
            StopBuffer();
            return TRUE;
        }
        if (FAILED(m_pSoundBuffer->SetVolume(Attenuation(TRUE)))) return FALSE;
        // A loop stopped out of hearing keeps its buffer until the voices
        // are next refreshed: back in hearing, it starts again at once.
        if (m_bLooping && !IsPlaying()) return Replay();
        return TRUE;
    }
    return SUCCEEDED(m_pSoundBuffer->SetVolume(Attenuation(FALSE)));
}

BOOL CSound::SetPosition(LONG x, LONG y, LONG z) {
    CSoundLock lock;
    m_nX = x;
    m_nY = y;
    m_nZ = z;
    // A playing 3D buffer is told its new place directly. For other sounds the position is stored
    // and the mixer is asked to update volumes.
    if (m_bPositioned && m_b3D) {
        if (m_pSoundBuffer == nullptr || !IsPlaying()) return TRUE;
        void* pInterface = nullptr;
        if (FAILED(m_pSoundBuffer->QueryInterface(IID_IDirectSound3DBuffer, &pInterface))) return FALSE;
        IDirectSound3DBuffer* p3D = static_cast<IDirectSound3DBuffer*>(pInterface);
        HRESULT hr =
            p3D->SetPosition(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), DS3D_IMMEDIATE);
        p3D->Release();
        return SUCCEEDED(hr);
    }
    if (MixerStarted()) Mixer()->UpdateAllVolumes();
    return TRUE;
}

BOOL CSound::SetLooping(BOOL bLooping) {
    if (bLooping != FALSE && bLooping != TRUE) return FALSE;
    CSoundLock lock;
    // Looping and keep-playing exclude each other, and SetKeepPlayingOnDestroy refuses the
    // opposite order: such a loop would have no sound object left to stop it. The flag is read
    // when playback starts, so a buffer already playing is not changed.
    if (m_bKeepPlaying) return FALSE;
    m_bLooping = bLooping;
    return TRUE;
}

BOOL CSound::SetKeepPlayingOnDestroy(BOOL bKeepPlaying) {
    if (!MixerStarted()) return FALSE;
    CSoundLock lock;
    if (bKeepPlaying && (m_bLooping || Mixer()->GetChannelType(m_nChannel) == CSOUNDCHANNEL_TYPE_QUEUE)) {
        return FALSE;
    }
    m_bKeepPlaying = bKeepPlaying;
    return TRUE;
}

void CSound::SetRange(int nRange) {
    CSoundLock lock;
    m_nRange = nRange < 1 ? 1 : nRange;
}

// The buffer takes -10000..10000: a wider value, from a small pan width,
// would make it refuse the buffer, so the value is held at the edge.
BOOL CSound::SetPan(int nPan) {
    CSoundLock lock;
    // Stored even without a buffer, for Create2DBuffer to apply. A 3D buffer is made without pan
    // control and refuses the call below, a result ComputeDistance ignores.
    m_nPan = std::max(-CSOUND_MAX_PAN, std::min(CSOUND_MAX_PAN, nPan));
    if (m_pSoundBuffer == nullptr) return TRUE;
    return SUCCEEDED(m_pSoundBuffer->SetPan(m_nPan * PAN_STEP));
}

void CSound::SetFrequency(int nFrequency) {
    CSoundLock lock;
    // Counted in steps, not in Hz: 44 stands for 22000 Hz. A live buffer is not changed here.
    m_nFrequency = nFrequency;
}

// ---------------------------------------------------------------------------
// The buffer

BOOL CSound::CreateBuffer(const WAVEFORMATEX* pFormat, DWORD nSize) {
    if (pFormat == nullptr) return FALSE;
    // The wave's own rate is taken for the first buffer only; later ones use the value held. It is
    // rounded down to a step, so 22050 Hz becomes 44 and plays at 22000 Hz.
    if (!m_bFrequencySet) {
        m_nFrequency = static_cast<int>(pFormat->nSamplesPerSec / FREQUENCY_STEP);
        m_bFrequencySet = TRUE;
    }
    if (IsEnvironmentalAudioOn() && IsChannelEnvironmental(m_nChannel) && (Mixer()->GetCaps() & CSOUNDEAX_LISTENER)) {
        return Create3DBuffer(pFormat, nSize);
    }
    return Create2DBuffer(pFormat, nSize);
}

namespace {

// A buffer holds whole sample frames; a stray byte at the end of the wave
// is left out rather than refusing the sound.
DWORD WholeFrames(const WAVEFORMATEX* pFormat, DWORD nSize) {
    // Ten bytes in frames of 4 give 8. A frame size of 0 cannot be divided by, so the size then
    // passes unchanged.
    return pFormat->nBlockAlign != 0 ? nSize - nSize % pFormat->nBlockAlign : nSize;
}

}  // namespace

BOOL CSound::Create2DBuffer(const WAVEFORMATEX* pFormat, DWORD nSize) {
    WAVEFORMATEX cFormat = *pFormat;
    DWORD nBytes = WholeFrames(pFormat, nSize);
    DSBUFFERDESC cDesc = {sizeof(DSBUFFERDESC), DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME, nBytes, 0,
                          &cFormat};
    if (FAILED(Mixer()->GetDirectSound()->CreateSoundBuffer(&cDesc, &m_pSoundBuffer, nullptr))) {
        m_pSoundBuffer = nullptr;
        return FALSE;
    }
    // Create3DBuffer falls back to this method and may have set the flag already. Clearing it
    // makes UpdateVolume work out the distance in code.
    m_b3D = FALSE;
    if (FAILED(m_pSoundBuffer->SetVolume(Attenuation(m_bPositioned))) ||
        FAILED(m_pSoundBuffer->SetPan(m_nPan * PAN_STEP)) ||
        FAILED(m_pSoundBuffer->SetFrequency(static_cast<DWORD>(m_nFrequency * FREQUENCY_STEP)))) {
        ReleaseBuffer();
        return FALSE;
    }
    m_nBufferSize = static_cast<int>(nBytes);
    return TRUE;
}

BOOL CSound::Create3DBuffer(const WAVEFORMATEX* pFormat, DWORD nSize) {
    WAVEFORMATEX cFormat = *pFormat;
    DWORD nBytes = WholeFrames(pFormat, nSize);
    // Pan control is left out because DirectSound does not allow it together with 3D control.
    DSBUFFERDESC cDesc = {sizeof(DSBUFFERDESC), DSBCAPS_CTRL3D | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLVOLUME, nBytes, 0,
                          &cFormat};
    if (FAILED(Mixer()->GetDirectSound()->CreateSoundBuffer(&cDesc, &m_pSoundBuffer, nullptr))) {
        m_pSoundBuffer = nullptr;
        return Create2DBuffer(pFormat, nSize);
    }
    BOOL bWithDistance = FALSE;
    void* pInterface = nullptr;
    HRESULT hr = m_pSoundBuffer->QueryInterface(IID_IDirectSound3DBuffer, &pInterface);
    IDirectSound3DBuffer* p3D = SUCCEEDED(hr) ? static_cast<IDirectSound3DBuffer*>(pInterface) : nullptr;
    if (m_bPositioned) {
        if (p3D == nullptr) {
            // Without the 3D interface the buffer cannot be placed, so the distance volume goes
            // into the attenuation instead.
            bWithDistance = TRUE;
            m_b3D = FALSE;
        } else {
            m_b3D = TRUE;
            p3D->SetMinDistance(128.0f, DS3D_IMMEDIATE);
            p3D->SetPosition(static_cast<float>(m_nX), static_cast<float>(m_nY), static_cast<float>(m_nZ),
                             DS3D_IMMEDIATE);
        }
    } else {
        // Heard where the listener stands.
        if (p3D != nullptr) p3D->SetMode(DS3DMODE_HEADRELATIVE, DS3D_IMMEDIATE);
        m_b3D = FALSE;
    }
    if (p3D != nullptr) p3D->Release();
    if (FAILED(m_pSoundBuffer->SetVolume(Attenuation(bWithDistance))) ||
        FAILED(m_pSoundBuffer->SetFrequency(static_cast<DWORD>(m_nFrequency * FREQUENCY_STEP)))) {
        ReleaseBuffer();
        return Create2DBuffer(pFormat, nSize);
    }
    m_nBufferSize = static_cast<int>(nBytes);
    pInterface = nullptr;
    // The earlier interface was released above, so it is fetched again once the buffer has taken
    // its settings. Failure here only leaves the reverb mix unset.
    if (SUCCEEDED(m_pSoundBuffer->QueryInterface(IID_IDirectSound3DBuffer, &pInterface))) {
        p3D = static_cast<IDirectSound3DBuffer*>(pInterface);
        CSoundEAX& cEAX = Mixer()->GetEAX();
        cEAX.SetBufferReverbMix(p3D, GetChannelReverbMix(m_nChannel, cEAX.GetEnvironmentIndex()));
        p3D->Release();
    }
    return TRUE;
}

BOOL CSound::FillBuffer() {
    if (m_pSoundBuffer == nullptr) AssertionFailed(__LINE__, __FILE__, "m_pSoundBuffer != NULL", nullptr);
    void* p1 = nullptr;
    void* p2 = nullptr;
    DWORD n1 = 0;
    DWORD n2 = 0;
    // The wave must already be demanded, as StartPlayback does. Locking from 0 for the buffer's
    // whole size does not wrap, so the data goes into the first part alone.
    if (FAILED(m_pSoundBuffer->Lock(0, static_cast<DWORD>(m_nBufferSize), &p1, &n1, &p2, &n2, 0))) return FALSE;
    CResWave* pWave = m_resWave.GetRes();
    BOOL bCopied;
    // The sizes differ when WholeFrames dropped a stray tail: 1001 bytes in frames of 2 leave a
    // buffer of 1000. Copying the whole wave straight in would overrun the locked part, so it goes
    // through a temporary block.
    if (pWave->GetWaveSize() == n1) {
        bCopied = pWave->CopyWaveData(static_cast<BYTE*>(p1));
    } else {
        std::vector<BYTE> aAll(pWave->GetWaveSize());
        bCopied = pWave->CopyWaveData(aAll.data());
        if (bCopied) memcpy(p1, aAll.data(), std::min<size_t>(n1, aAll.size()));
    }
    // Unlocked even when the copy failed; StartPlayback then releases the buffer.
    m_pSoundBuffer->Unlock(p1, n1, p2, n2);
    return bCopied;
}
