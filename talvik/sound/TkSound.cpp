#include "sound/TkSound.h"

CSoundMixer::CSoundMixer()
    : m_nCurrentSong(-1), m_nLastSong(-1), m_bInitialized(FALSE), m_nMaxVoices(0), m_nChannels(0) {}

CSoundMixer::~CSoundMixer() { Shutdown(); }

void CSoundMixer::Initialize(HWND hWnd, int nMaxVoices, int nChannels) {
    std::lock_guard<std::recursive_mutex> lock(m_csMixer);
    if (hWnd == nullptr) return;
    m_nMaxVoices = nMaxVoices;
    m_nChannels = nChannels;
    m_bInitialized = TRUE;
}

void CSoundMixer::Service() {
    std::lock_guard<std::recursive_mutex> lock(m_csMixer);
    // Nothing streams yet.
}

void CSoundMixer::Shutdown() {
    std::lock_guard<std::recursive_mutex> lock(m_csMixer);
    m_bInitialized = FALSE;
}

void CSoundMixer::StopMusic(BOOL /*bImmediately*/) {
    std::lock_guard<std::recursive_mutex> lock(m_csMixer);
    m_nLastSong = m_nCurrentSong;
    m_nCurrentSong = -1;
}

void CSoundMixer::StartSong(int nSong, int /*nTransition*/) {
    std::lock_guard<std::recursive_mutex> lock(m_csMixer);
    if (!m_bInitialized || nSong < 0) return;
    m_nCurrentSong = nSong;
}

BOOL CSoundMixer::IsInitialized() const {
    std::lock_guard<std::recursive_mutex> lock(m_csMixer);
    return m_bInitialized;
}

CSound::CSound() : m_nPitchVariance(0), m_nVolumeVariance(0) {}

CSound::~CSound() {}
