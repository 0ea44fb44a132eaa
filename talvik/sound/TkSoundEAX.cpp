/*
 * Asks the sound driver, through the property-set interface of a small 3D buffer, which reverb and
 * voice controls it accepts, and passes such settings on to it. Start creates the buffer and
 * interface, then records each accepted property set as a bit in m_dwSupport. The setters test
 * their bit first, so they refuse until Start has found support and again after Release. Listener
 * and voice settings go through the probe's interface, while a reverb mix goes through the
 * interface of the buffer it is meant for.
 */
#include "sound/TkSoundEAX.h"

#include "TkTalvik.h"

// The header must stay included above: its extern declarations give these const objects external
// linkage. The listener and buffer identifiers differ only in the last digit of their first field,
// so they are easily swapped.
const GUID CSOUNDEAX_LISTENER_SET = {0x4A4E6FC1, 0xC341, 0x11D1, {0xB7, 0x3A, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const GUID CSOUNDEAX_BUFFER_SET = {0x4A4E6FC0, 0xC341, 0x11D1, {0xB7, 0x3A, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const GUID CSOUNDEAX_VOICEMANAGER_SET = {0x62A69BAE, 0xDF9D, 0x11D1, {0x99, 0xA6, 0x00, 0xC0, 0x4F, 0xC9, 0x9D, 0x46}};

namespace {

const DWORD PROBE_BYTES = 32;
// Lies far outside what a listener property would hold, so a caller can tell a missing answer from
// a real 0.0.
const float UNANSWERED = -1e30f;

}  // namespace

CSoundEAX::CSoundEAX()
    : m_pProbeBuffer(nullptr),
      m_pPropertySet(nullptr),
      m_dwSupport(0),
      m_dwVoiceManagerMode(0),
      m_nEnvironmentIndex(0) {}

CSoundEAX::~CSoundEAX() { Release(); }

// May be called again: a probe or interface that already exists is kept, and only the support
// queries are repeated.
DWORD CSoundEAX::Start(IDirectSound* pDirectSound) {
    if (m_pProbeBuffer == nullptr) {
        if (pDirectSound == nullptr) return 0;
        // Mono 16-bit at 22050 Hz: 2 bytes a frame and 44100 bytes a second. DirectSound's 3D
        // buffers take mono data. The probe is never played, so 32 bytes are enough.
        WAVEFORMATEX cFormat = {WAVE_FORMAT_PCM, 1, 22050, 44100, 2, 16, 0};
        DSBUFFERDESC cDesc = {sizeof(DSBUFFERDESC), DSBCAPS_STATIC | DSBCAPS_CTRL3D, PROBE_BYTES, 0, &cFormat};
        if (FAILED(pDirectSound->CreateSoundBuffer(&cDesc, &m_pProbeBuffer, nullptr))) {
            m_pProbeBuffer = nullptr;
            return 0;
        }
    }
    if (m_pPropertySet == nullptr) {
        void* pInterface = nullptr;
        if (FAILED(m_pProbeBuffer->QueryInterface(IID_IKsPropertySet, &pInterface))) return 0;
        m_pPropertySet = static_cast<IKsPropertySet*>(pInterface);
    }
    ULONG nSupport = 0;
    if (SUCCEEDED(m_pPropertySet->QuerySupport(CSOUNDEAX_VOICEMANAGER_SET, CSOUNDEAX_VOICEMANAGER_MODE, &nSupport)) &&
        (nSupport & KSPROPERTY_SUPPORT_SET)) {
        m_dwSupport |= CSOUNDEAX_VOICEMANAGER;
        // The support bit has to be set before this call, because SetVoiceManagerMode refuses
        // without it; SetEnvironment below depends on its bit in the same way.
        SetVoiceManagerMode(1);
    }
    nSupport = 0;
    if (SUCCEEDED(m_pPropertySet->QuerySupport(CSOUNDEAX_LISTENER_SET, CSOUNDEAX_LISTENER_ALL, &nSupport)) &&
        (nSupport & KSPROPERTY_SUPPORT_SET)) {
        m_dwSupport |= CSOUNDEAX_LISTENER;
        SetEnvironment(0);
    }
    nSupport = 0;
    if (SUCCEEDED(m_pPropertySet->QuerySupport(CSOUNDEAX_BUFFER_SET, CSOUNDEAX_BUFFER_REVERBMIX, &nSupport))) {
        // Reverb for the listener is no use without it for the buffers: the
        // mixer gets no capability at all, though the probe keeps what it
        // found and still applies environments.
        if (!(nSupport & KSPROPERTY_SUPPORT_SET)) return 0;
        m_dwSupport |= CSOUNDEAX_BUFFER;
    }
    return m_dwSupport;
}

BOOL CSoundEAX::SetEnvironment(int nIndex) {
    if (!(m_dwSupport & CSOUNDEAX_LISTENER) || m_pPropertySet == nullptr) return FALSE;
    SEaxListenerProperties cProperties = {0, 0.0f, 0.0f, 0.0f};
    int nRow = g_pTalvik != nullptr ? g_pTalvik->QueryMusicArea(&cProperties, nIndex) : 0;
    if (FAILED(m_pPropertySet->Set(CSOUNDEAX_LISTENER_SET, CSOUNDEAX_LISTENER_ALL, nullptr, 0, &cProperties,
                                   sizeof(cProperties)))) {
        return FALSE;
    }
    // Keeps the row the application answered with, not the requested index, and only after the
    // driver has accepted the values. Without an application the row is 0 and the properties are
    // all zero.
    m_nEnvironmentIndex = nRow;
    return TRUE;
}

BOOL CSoundEAX::SetBufferReverbMix(IDirectSound3DBuffer* pBuffer, float fMix) {
    if (!(m_dwSupport & CSOUNDEAX_BUFFER) || pBuffer == nullptr) return FALSE;
    if (fMix > 1.0f) fMix = 1.0f;
    // 1.5 has become 1.0 above, and -0.5 becomes 0.0 here. Exactly -1.0 passes through, since it
    // selects the automatic mix.
    if (fMix < 0.0f && fMix != CSOUNDEAX_REVERBMIX_AUTO) fMix = 0.0f;
    void* pInterface = nullptr;
    if (FAILED(pBuffer->QueryInterface(IID_IKsPropertySet, &pInterface))) return FALSE;
    IKsPropertySet* pProperties = static_cast<IKsPropertySet*>(pInterface);
    HRESULT hr = pProperties->Set(CSOUNDEAX_BUFFER_SET, CSOUNDEAX_BUFFER_REVERBMIX, nullptr, 0, &fMix, sizeof(fMix));
    // QueryInterface added a reference, which is given back whether or not Set succeeded.
    pProperties->Release();
    return SUCCEEDED(hr);
}

BOOL CSoundEAX::SetVoiceManagerMode(DWORD dwMode) {
    if (!(m_dwSupport & CSOUNDEAX_VOICEMANAGER) || m_pPropertySet == nullptr) return FALSE;
    if (FAILED(m_pPropertySet->Set(CSOUNDEAX_VOICEMANAGER_SET, CSOUNDEAX_VOICEMANAGER_MODE, nullptr, 0, &dwMode,
                                   sizeof(dwMode)))) {
        return FALSE;
    }
    m_dwVoiceManagerMode = dwMode;
    return TRUE;
}

// Can be called repeatedly, and the destructor calls it too. Clearing the pointers and the support
// bits makes the setters refuse until Start builds a new probe.
void CSoundEAX::Release() {
    if (m_pPropertySet != nullptr) m_pPropertySet->Release();
    m_pPropertySet = nullptr;
    if (m_pProbeBuffer != nullptr) m_pProbeBuffer->Release();
    m_pProbeBuffer = nullptr;
    m_dwSupport = 0;
}

DWORD CSoundEAX::GetEnvironment() {
    DWORD dwValue = 0;
    if (m_pPropertySet == nullptr) return dwValue;
    ULONG nBytes = 0;
    if (FAILED(m_pPropertySet->Get(CSOUNDEAX_LISTENER_SET, CSOUNDEAX_LISTENER_ENVIRONMENT, nullptr, 0, &dwValue,
                                   sizeof(dwValue), &nBytes))) {
        dwValue = 0;
    }
    return dwValue;
}

float CSoundEAX::GetListenerFloat(ULONG nProperty) {
    float fValue = UNANSWERED;
    if (m_pPropertySet == nullptr) return fValue;
    ULONG nBytes = 0;
    if (FAILED(m_pPropertySet->Get(CSOUNDEAX_LISTENER_SET, nProperty, nullptr, 0, &fValue, sizeof(fValue), &nBytes))) {
        // Written again after a failure, so that nothing a failed Get left in the variable reaches
        // the caller.
        fValue = UNANSWERED;
    }
    return fValue;
}

float CSoundEAX::GetVolume() { return GetListenerFloat(CSOUNDEAX_LISTENER_VOLUME); }
float CSoundEAX::GetDecayTime() { return GetListenerFloat(CSOUNDEAX_LISTENER_DECAYTIME); }
float CSoundEAX::GetDamping() { return GetListenerFloat(CSOUNDEAX_LISTENER_DAMPING); }
