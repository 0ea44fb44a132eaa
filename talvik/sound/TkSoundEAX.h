// The mixer's probe for the sound driver's environmental reverb and voice
// management, found through the property-set interface of a small probe
// buffer: which property sets the driver can set, the listener's reverb
// environment from the game's reverb table, and each 3D buffer's reverb mix.
// A driver that offers none leaves the mixer with plain buffers.
#pragma once

#include "AfxObject.h"
#include "WinSound.h"
#include "WinTypes.h"

// Support flags: what the driver lets the probe set.
#define CSOUNDEAX_LISTENER 0x1u
#define CSOUNDEAX_BUFFER 0x2u
#define CSOUNDEAX_VOICEMANAGER 0x4u

// The property sets and their properties.
extern const GUID CSOUNDEAX_LISTENER_SET;
extern const GUID CSOUNDEAX_BUFFER_SET;
extern const GUID CSOUNDEAX_VOICEMANAGER_SET;
#define CSOUNDEAX_LISTENER_ALL 0
#define CSOUNDEAX_LISTENER_ENVIRONMENT 1
#define CSOUNDEAX_LISTENER_VOLUME 2
#define CSOUNDEAX_LISTENER_DECAYTIME 3
#define CSOUNDEAX_LISTENER_DAMPING 4
#define CSOUNDEAX_BUFFER_REVERBMIX 1
#define CSOUNDEAX_VOICEMANAGER_MODE 0
// A reverb mix that follows the distance.
#define CSOUNDEAX_REVERBMIX_AUTO (-1.0f)

// All listener properties at once, as the driver takes them (16 bytes).
struct SEaxListenerProperties {
    DWORD m_nEnvironment;
    float m_fVolume;
    float m_fDecayTime;
    float m_fDamping;
};
static_assert(sizeof(SEaxListenerProperties) == 16, "the listener properties are 16 bytes");

class CSoundEAX : public CObject {
public:
    CSoundEAX();
    ~CSoundEAX() override;
    CSoundEAX(const CSoundEAX&) = delete;
    CSoundEAX& operator=(const CSoundEAX&) = delete;

    // Makes the probe and asks what the driver supports; the support flags,
    // or 0 when there is no probe or the buffer reverb mix is refused.
    DWORD Start(IDirectSound* pDirectSound);
    // Applies row nIndex of the application's reverb table to the listener
    // (the application wraps the index into its rows); FALSE without
    // listener support or when the driver refuses.
    BOOL SetEnvironment(int nIndex);
    // A mix above 1.0 becomes 1.0 and one below 0.0 becomes 0.0, except the
    // automatic mix; FALSE without buffer support or when refused.
    BOOL SetBufferReverbMix(IDirectSound3DBuffer* pBuffer, float fMix);
    BOOL SetVoiceManagerMode(DWORD dwMode);
    // Gives up the probe; the environment index is kept for the next start.
    void Release();

    // The driver's current values; 0 and -1e30 when it answers nothing.
    DWORD GetEnvironment();
    float GetVolume();
    float GetDecayTime();
    float GetDamping();

    DWORD GetSupport() const { return m_dwSupport; }
    int GetEnvironmentIndex() const { return m_nEnvironmentIndex; }
    DWORD GetVoiceManagerMode() const { return m_dwVoiceManagerMode; }

private:
    float GetListenerFloat(ULONG nProperty);

    IDirectSoundBuffer* m_pProbeBuffer;
    IKsPropertySet* m_pPropertySet;
    DWORD m_dwSupport;
    DWORD m_dwVoiceManagerMode;
    int m_nEnvironmentIndex;
};
