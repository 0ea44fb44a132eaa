// DirectSound-style sound objects on SDL2: a device, sound buffers that play
// into it, their 3D companions, the listener and the property-set interface.
//
// Every buffer of a device is mixed in software into one SDL audio device of
// 16-bit samples at the primary buffer's rate and channel count (22050 Hz
// stereo until SetFormat changes it). A secondary buffer owns its samples in
// its own format (8- or 16-bit, mono or stereo, any rate); playing resamples
// it to the output rate at its frequency, with its volume (hundredths of a
// decibel, -10000 to 0), its pan (-10000 full left to 10000 full right, in
// hundredths of a decibel taken off the other side) and, for a 3D buffer, the
// distance and direction from the listener.
//
// Differences from the original, where the engine does not depend on them:
// - Plain objects with reference counts, no COM. QueryInterface hands out
//   IID_IDirectSound3DBuffer (buffers made with DSBCAPS_CTRL3D),
//   IID_IDirectSound3DListener (a primary made with DSBCAPS_CTRL3D) and
//   IID_IKsPropertySet (any secondary buffer).
// - Lock hands out a copy of the locked bytes; Unlock writes them back. So a
//   buffer's samples are never written while the mixer reads them, and
//   writing outside a lock changes nothing.
// - One Lock at a time per buffer.
// - The cooperative level only records the level: output does not follow the
//   window focus. The primary buffer is never written by the program.
// - 3D: distance attenuation (minimum distance, rolloff 1) and a pan from the
//   direction; no Doppler, no cones, no filtering.
// - No property set is supported (reverb and voice management answer "not
//   supported"), unless a test declares one with
//   DirectSoundDeclarePropertySupport.
// - Buffers are lost when the output device goes away (unplugged, the sound
//   server ended): Lock and Play answer DSERR_BUFFERLOST and the status has
//   DSBSTATUS_BUFFERLOST until Restore, which reopens the output.
#pragma once

#include <atomic>

#include "WinCom.h"
#include "WinTypes.h"

#define WAVE_FORMAT_PCM 1

#pragma pack(push, 1)
// A sample format, as the "fmt " chunk of a wave file stores it.
struct WAVEFORMATEX {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;
    WORD cbSize;
};
#pragma pack(pop)
static_assert(sizeof(WAVEFORMATEX) == 18, "the wave format record is 18 bytes");

#define MAKE_DSHRESULT(code) (static_cast<HRESULT>(0x88780000u | (code)))

#define DS_OK 0
#define DSERR_ALLOCATED MAKE_DSHRESULT(10)
#define DSERR_CONTROLUNAVAIL MAKE_DSHRESULT(30)
#define DSERR_INVALIDPARAM E_INVALIDARG
#define DSERR_INVALIDCALL MAKE_DSHRESULT(50)
#define DSERR_GENERIC E_FAIL
#define DSERR_PRIOLEVELNEEDED MAKE_DSHRESULT(70)
#define DSERR_OUTOFMEMORY E_OUTOFMEMORY
#define DSERR_BADFORMAT MAKE_DSHRESULT(100)
#define DSERR_UNSUPPORTED E_NOTIMPL
#define DSERR_NODRIVER MAKE_DSHRESULT(120)
#define DSERR_BUFFERLOST MAKE_DSHRESULT(150)
#define DSERR_NOINTERFACE E_NOINTERFACE

#define DSSCL_NORMAL 1
#define DSSCL_PRIORITY 2
#define DSSCL_EXCLUSIVE 3
#define DSSCL_WRITEPRIMARY 4

#define DSBCAPS_PRIMARYBUFFER 0x00000001u
#define DSBCAPS_STATIC 0x00000002u
#define DSBCAPS_LOCHARDWARE 0x00000004u
#define DSBCAPS_LOCSOFTWARE 0x00000008u
#define DSBCAPS_CTRL3D 0x00000010u
#define DSBCAPS_CTRLFREQUENCY 0x00000020u
#define DSBCAPS_CTRLPAN 0x00000040u
#define DSBCAPS_CTRLVOLUME 0x00000080u
#define DSBCAPS_STICKYFOCUS 0x00004000u
#define DSBCAPS_GLOBALFOCUS 0x00008000u
#define DSBCAPS_GETCURRENTPOSITION2 0x00010000u

#define DSBSTATUS_PLAYING 0x00000001u
#define DSBSTATUS_BUFFERLOST 0x00000002u
#define DSBSTATUS_LOOPING 0x00000004u

#define DSBPLAY_LOOPING 0x00000001u

#define DSBLOCK_FROMWRITECURSOR 0x00000001u
#define DSBLOCK_ENTIREBUFFER 0x00000002u

#define DSBVOLUME_MIN (-10000)
#define DSBVOLUME_MAX 0
#define DSBPAN_LEFT (-10000)
#define DSBPAN_CENTER 0
#define DSBPAN_RIGHT 10000
#define DSBFREQUENCY_ORIGINAL 0
#define DSBFREQUENCY_MIN 100
#define DSBFREQUENCY_MAX 100000
#define DSBSIZE_MIN 4
#define DSBSIZE_MAX 0x0FFFFFFFu

#define DSCAPS_PRIMARYMONO 0x00000001u
#define DSCAPS_PRIMARYSTEREO 0x00000002u
#define DSCAPS_PRIMARY8BIT 0x00000004u
#define DSCAPS_PRIMARY16BIT 0x00000008u

#define DS3DMODE_NORMAL 0
#define DS3DMODE_HEADRELATIVE 1
#define DS3DMODE_DISABLE 2

#define DS3D_IMMEDIATE 0
#define DS3D_DEFERRED 1

#define DS3D_DEFAULTMINDISTANCE 1.0f
#define DS3D_DEFAULTMAXDISTANCE 1000000000.0f

#define KSPROPERTY_SUPPORT_GET 0x00000001u
#define KSPROPERTY_SUPPORT_SET 0x00000002u

extern const GUID IID_IDirectSound3DBuffer;
extern const GUID IID_IDirectSound3DListener;
extern const GUID IID_IKsPropertySet;

struct DSBUFFERDESC {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwBufferBytes;
    DWORD dwReserved;
    WAVEFORMATEX* lpwfxFormat;
};

struct DSCAPS {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwMinSecondarySampleRate;
    DWORD dwMaxSecondarySampleRate;
    DWORD dwPrimaryBuffers;
    DWORD dwMaxHwMixingAllBuffers;
    DWORD dwMaxHwMixingStaticBuffers;
    DWORD dwMaxHwMixingStreamingBuffers;
    DWORD dwFreeHwMixingAllBuffers;
    DWORD dwFreeHwMixingStaticBuffers;
    DWORD dwFreeHwMixingStreamingBuffers;
    DWORD dwMaxHw3DAllBuffers;
    DWORD dwMaxHw3DStaticBuffers;
    DWORD dwMaxHw3DStreamingBuffers;
    DWORD dwFreeHw3DAllBuffers;
    DWORD dwFreeHw3DStaticBuffers;
    DWORD dwFreeHw3DStreamingBuffers;
    DWORD dwTotalHwMemBytes;
    DWORD dwFreeHwMemBytes;
    DWORD dwMaxContigFreeHwMemBytes;
    DWORD dwUnlockTransferRateHwBuffers;
    DWORD dwPlayCpuOverheadSwBuffers;
    DWORD dwReserved1;
    DWORD dwReserved2;
};
static_assert(sizeof(DSCAPS) == 96, "the device capabilities record is 96 bytes");

struct CSoundDevice;
struct CSoundVoiceState;

class IDirectSoundBuffer;

// The device: makes buffers, answers its capabilities.
class IDirectSound {
public:
    ULONG AddRef();
    ULONG Release();
    // A primary buffer (DSBCAPS_PRIMARYBUFFER, no size, no format) or a
    // secondary buffer of dwBufferBytes (DSBSIZE_MIN..DSBSIZE_MAX, a whole
    // number of sample frames) in a PCM format of 8 or 16 bits, 1 or 2
    // channels and 100..100000 Hz; a 3D buffer must be mono. The samples of
    // a new buffer are silence.
    HRESULT CreateSoundBuffer(const DSBUFFERDESC* pDesc, IDirectSoundBuffer** ppBuffer, void* pUnkOuter);
    HRESULT GetCaps(DSCAPS* pCaps);
    HRESULT SetCooperativeLevel(HWND hWnd, DWORD dwLevel);

private:
    friend HRESULT DirectSoundCreate(const GUID* pGuid, IDirectSound** ppDS, void* pUnkOuter);
    friend HRESULT DirectSoundRender(IDirectSound* pDS, SHORT* pOut, DWORD nFrames);
    friend void DirectSoundLoseBuffers(IDirectSound* pDS);
    friend ULONGLONG DirectSoundGetFramesMixed(IDirectSound* pDS);
    friend class IDirectSoundBuffer;
    friend class IDirectSound3DBuffer;
    friend class IDirectSound3DListener;
    IDirectSound();
    ~IDirectSound();
    std::atomic<ULONG> m_nRefs;
    CSoundDevice* m_pDevice;
};

class IDirectSoundBuffer {
public:
    ULONG AddRef();
    ULONG Release();
    HRESULT QueryInterface(REFIID riid, void** ppInterface);
    // Byte offsets: where the mixer reads next, and from where writing is
    // safe (one sample frame further: what lies before it may already be
    // mixed). A primary buffer answers 0 for both.
    HRESULT GetCurrentPosition(DWORD* pdwPlay, DWORD* pdwWrite);
    HRESULT GetFormat(WAVEFORMATEX* pFormat, DWORD dwSizeAllocated, DWORD* pdwSizeWritten);
    HRESULT GetFrequency(DWORD* pdwFrequency);
    HRESULT GetPan(LONG* plPan);
    HRESULT GetStatus(DWORD* pdwStatus);
    HRESULT GetVolume(LONG* plVolume);
    // nBytes from dwOffset, wrapping to the start: the first region up to the
    // end of the buffer, the second (or none) from its start.
    HRESULT Lock(DWORD dwOffset, DWORD dwBytes, void** ppvAudio1, DWORD* pdwBytes1, void** ppvAudio2, DWORD* pdwBytes2,
                 DWORD dwFlags);
    HRESULT Play(DWORD dwReserved1, DWORD dwPriority, DWORD dwFlags);
    HRESULT SetCurrentPosition(DWORD dwNewPosition);
    // The primary buffer only: the output's rate and channels.
    HRESULT SetFormat(const WAVEFORMATEX* pFormat);
    HRESULT SetFrequency(DWORD dwFrequency);
    HRESULT SetPan(LONG lPan);
    HRESULT SetVolume(LONG lVolume);
    HRESULT Stop();
    HRESULT Unlock(void* pvAudio1, DWORD dwBytes1, void* pvAudio2, DWORD dwBytes2);
    HRESULT Restore();

private:
    friend class IDirectSound;
    friend class IDirectSound3DBuffer;
    friend class IDirectSound3DListener;
    IDirectSoundBuffer(IDirectSound* pOwner, CSoundVoiceState* pState, BOOL bPrimary);
    ~IDirectSoundBuffer();
    std::atomic<ULONG> m_nRefs;
    IDirectSound* m_pOwner;
    CSoundVoiceState* m_pState;
    BOOL m_bPrimary;
};

// A 3D buffer's position, in the listener's units.
class IDirectSound3DBuffer {
public:
    ULONG AddRef();
    ULONG Release();
    // The buffer's other interfaces (IID_IKsPropertySet).
    HRESULT QueryInterface(REFIID riid, void** ppInterface);
    HRESULT GetMode(DWORD* pdwMode);
    HRESULT GetPosition(float* px, float* py, float* pz);
    HRESULT SetMinDistance(float flMinDistance, DWORD dwApply);
    HRESULT SetMaxDistance(float flMaxDistance, DWORD dwApply);
    HRESULT SetMode(DWORD dwMode, DWORD dwApply);
    HRESULT SetPosition(float x, float y, float z, DWORD dwApply);

private:
    friend class IDirectSoundBuffer;
    explicit IDirectSound3DBuffer(IDirectSoundBuffer* pBuffer);
    ~IDirectSound3DBuffer();
    std::atomic<ULONG> m_nRefs;
    IDirectSoundBuffer* m_pBuffer;
};

// The listener of a device: where the 3D buffers are heard from.
class IDirectSound3DListener {
public:
    ULONG AddRef();
    ULONG Release();
    HRESULT GetPosition(float* px, float* py, float* pz);
    HRESULT SetOrientation(float xFront, float yFront, float zFront, float xTop, float yTop, float zTop, DWORD dwApply);
    HRESULT SetPosition(float x, float y, float z, DWORD dwApply);

private:
    friend class IDirectSoundBuffer;
    explicit IDirectSound3DListener(IDirectSoundBuffer* pPrimary);
    ~IDirectSound3DListener();
    std::atomic<ULONG> m_nRefs;
    IDirectSoundBuffer* m_pPrimary;
};

// Driver properties by set and number. A property nobody declared answers
// E_NOTIMPL to every call.
class IKsPropertySet {
public:
    ULONG AddRef();
    ULONG Release();
    HRESULT Get(REFGUID rguidPropSet, ULONG ulId, void* pInstanceData, ULONG ulInstanceLength, void* pPropertyData,
                ULONG ulDataLength, ULONG* pulBytesReturned);
    HRESULT Set(REFGUID rguidPropSet, ULONG ulId, void* pInstanceData, ULONG ulInstanceLength, void* pPropertyData,
                ULONG ulDataLength);
    HRESULT QuerySupport(REFGUID rguidPropSet, ULONG ulId, ULONG* pulTypeSupport);

private:
    friend class IDirectSoundBuffer;
    explicit IKsPropertySet(IDirectSoundBuffer* pBuffer);
    ~IKsPropertySet();
    std::atomic<ULONG> m_nRefs;
    IDirectSoundBuffer* m_pBuffer;
};

// Opens the default output (pGuid must be null). DSERR_NODRIVER when SDL has
// no audio output; the program then runs silent.
HRESULT DirectSoundCreate(const GUID* pGuid, IDirectSound** ppDS, void* pUnkOuter);

// ---- For tests, tools and benchmarks ----

// From now on DirectSoundCreate makes devices without an output: nothing is
// mixed until DirectSoundRender asks for it, so a test controls time.
void DirectSoundUseDevicesWithoutOutput(BOOL bWithoutOutput);
// Mixes the next nFrames of a device without an output into pOut (nFrames
// times the output's channels samples), as the output would pull them.
// DSERR_INVALIDCALL for a device with an output.
HRESULT DirectSoundRender(IDirectSound* pDS, SHORT* pOut, DWORD nFrames);
// The output frames a device has mixed since it was made: how far its sound
// has gone, whoever pulls it.
ULONGLONG DirectSoundGetFramesMixed(IDirectSound* pDS);
// Loses every buffer of the device, as a vanished output does.
void DirectSoundLoseBuffers(IDirectSound* pDS);
// Declares what a property set's property supports (KSPROPERTY_SUPPORT_*
// bits; 0 withdraws it) for every property-set interface of the process. A
// declared property keeps what Set gives it and answers it to Get.
void DirectSoundDeclarePropertySupport(REFGUID rguidPropSet, ULONG ulId, ULONG ulSupport);

// ---- Auxiliary audio devices: there are none on this platform ----
#define MMSYSERR_NOERROR 0
#define MMSYSERR_BADDEVICEID 2
UINT auxGetNumDevs();
UINT auxGetVolume(UINT uDeviceId, DWORD* pdwVolume);
UINT auxSetVolume(UINT uDeviceId, DWORD dwVolume);
