// The mixer's records: channels and voices.
#include "base/TkAssert.h"
#include "sound/TkSound.h"

CSoundChannel::CSoundChannel(int nVolume, int nType)
    : m_nType(CSOUNDCHANNEL_TYPE_NORMAL), m_nVolume(nVolume), m_nMaxVolume(100), m_queue(10) {
    // SetType ignores a type out of range, so a bad argument leaves the NORMAL type set just
    // above.
    SetType(nType);
}

// The queued sounds belong to their owners.
CSoundChannel::~CSoundChannel() { m_queue.RemoveAll(); }

void CSoundChannel::SetType(int nType) {
    if (nType >= CSOUNDCHANNEL_TYPE_NORMAL && nType <= CSOUNDCHANNEL_TYPE_REPLACE) m_nType = nType;
}

// Scales the percentage by the channel's maximum: 50 with a maximum of 80 stores 40. A value
// outside 0 to 100 changes nothing.
void CSoundChannel::SetVolume(int nPercent) {
    if (nPercent >= 0 && nPercent <= 100) m_nVolume = nPercent * m_nMaxVolume / 100;
}

// The stored volume is not rescaled here; the new maximum counts from the next SetVolume.
void CSoundChannel::SetMaxVolume(int nPercent) {
    if (nPercent >= 0 && nPercent <= 100) m_nMaxVolume = nPercent;
}

CVoice::CVoice() : m_pSound(nullptr), m_pBuffer(nullptr), m_nChannel(-1), m_nPriority(CSOUND_DEFAULT_PRIORITY) {}

CVoice::~CVoice() { ReleaseBuffer(); }

// A null sound only detaches: the channel and priority of the last sound stay.
void CVoice::SetSound(CSound* pSound) {
    m_pSound = pSound;
    if (pSound == nullptr) return;
    m_nChannel = pSound->GetChannel();
    m_nPriority = pSound->GetPriority();
}

BOOL CVoice::IsPlaying() {
    if (m_pSound != nullptr) return m_pSound->IsPlaying();
    if (m_pBuffer == nullptr) AssertionFailed(__LINE__, __FILE__, "m_pSoundBuffer != NULL", nullptr);
    DWORD dwStatus = 0;
    // A status that cannot be read counts as not playing.
    if (FAILED(m_pBuffer->GetStatus(&dwStatus))) return FALSE;
    return (dwStatus & DSBSTATUS_PLAYING) != 0;
}

BOOL CVoice::Stop() {
    if (m_pSound != nullptr) return m_pSound->Stop();
    if (m_pBuffer == nullptr) AssertionFailed(__LINE__, __FILE__, "m_pSoundBuffer != NULL", nullptr);
    m_pBuffer->Stop();
    CSoundMixer* pMixer = g_pSoundMixer;
    if (pMixer != nullptr) pMixer->RefreshVoices();
    return TRUE;
}

BOOL CVoice::UpdateVolume() { return m_pSound != nullptr ? m_pSound->UpdateVolume() : FALSE; }

// With a sound set, the release is left to the sound and the voice's own pointer is not touched.
// Without one the voice drops its reference and clears the pointer, so a second call does nothing.
void CVoice::ReleaseBuffer() {
    if (m_pSound != nullptr) {
        m_pSound->ReleaseBuffer();
        return;
    }
    if (m_pBuffer != nullptr) m_pBuffer->Release();
    m_pBuffer = nullptr;
}

BOOL CVoice::IsLooping() const { return m_pSound != nullptr ? m_pSound->IsLooping() : FALSE; }
