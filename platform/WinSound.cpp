// Sound buffers mixed in software into one SDL audio output per device.
//
// Lock order: a device's lock is innermost; nothing is called under it that
// takes another lock of the program. SDL's own device lock is held around the
// output callback, which takes the device's lock; the device's lock is never
// held while SDL's output is opened or closed (closing waits for the
// callback).
#include "WinSound.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "WinDebug.h"
#include "WinSoundMix.h"

// Implements DirectSound devices, buffers, 3D controls and property sets over one software mix per
// device, with SDL pulling the mixed sound. Buffer methods change their voice's state under the
// device's mutex, and the SDL callback Pull renders from that state under the same mutex. A buffer
// holds a reference to its device, and 3D, listener and property objects hold one to their buffer,
// so callers may release them in any order. A cooperative level must be set before buffers can be
// created. Sound data goes in through Lock and Unlock, and a lost buffer needs Restore before it
// can be locked or played again.
const GUID IID_IDirectSound3DBuffer = {0x279AFA86, 0x4981, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
const GUID IID_IDirectSound3DListener = {0x279AFA84, 0x4981, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
const GUID IID_IKsPropertySet = {0x31EFAC30, 0x515C, 0x11D0, {0xA9, 0xAA, 0x00, 0xAA, 0x00, 0x61, 0xBE, 0x93}};

namespace {

// The format a new device mixes in until SetFormat is called on its primary buffer.
const int OUTPUT_DEFAULT_RATE = 22050;
const int OUTPUT_DEFAULT_CHANNELS = 2;
// About 23 ms at 22050 Hz: short enough for interface sounds to follow the
// click, long enough that a loaded machine does not starve the output.
const int OUTPUT_FRAMES = 512;
// The longest value Set will store; a longer one is refused, not cut.
const DWORD PROPERTY_MAX_BYTES = 256;

// Read once, when a device is created: changing it does not affect devices that already exist.
std::atomic<bool> g_bWithoutOutput{false};
// SDL's audio start and end are not safe against each other.
std::mutex g_sdlAudioMutex;

// One declared property. Its value stays empty until the first Set, and it belongs to the whole
// program: the key names the property set and id, not a buffer.
struct CPropertyValue {
    ULONG m_nSupport = 0;
    std::vector<BYTE> m_aValue;
};
std::mutex g_propertyMutex;
// Callers must hold g_propertyMutex while they use the map or an iterator into it. The map is
// never freed, so it outlasts other static objects at exit.
std::map<std::pair<std::vector<BYTE>, ULONG>, CPropertyValue>& Properties() {
    static auto* s_pProperties = new std::map<std::pair<std::vector<BYTE>, ULONG>, CPropertyValue>;
    return *s_pProperties;
}
// A GUID has no ordering of its own, so its bytes go into a vector, which a map can compare.
std::pair<std::vector<BYTE>, ULONG> PropertyKey(REFGUID rguid, ULONG ulId) {
    const BYTE* p = reinterpret_cast<const BYTE*>(&rguid);
    return {std::vector<BYTE>(p, p + sizeof(GUID)), ulId};
}

// Accepts mono or stereo PCM of 8 or 16 bits; a null pointer is simply invalid, so callers need no
// check of their own. The block size must match the other fields: stereo at 16 bits needs
// nBlockAlign 2 * 16 / 8 = 4.
bool ValidFormat(const WAVEFORMATEX* pFormat) {
    if (pFormat == nullptr || pFormat->wFormatTag != WAVE_FORMAT_PCM) return false;
    if (pFormat->nChannels != 1 && pFormat->nChannels != 2) return false;
    if (pFormat->wBitsPerSample != 8 && pFormat->wBitsPerSample != 16) return false;
    if (pFormat->nSamplesPerSec < DSBFREQUENCY_MIN || pFormat->nSamplesPerSec > DSBFREQUENCY_MAX) return false;
    return pFormat->nBlockAlign == pFormat->nChannels * pFormat->wBitsPerSample / 8;
}

}  // namespace

// ---------------------------------------------------------------------------
// The device

struct CSoundDevice {
    std::mutex m_mutex;
    // Everything below is guarded by m_mutex, except the output's id, which
    // only the owner's start, format change, restore and end touch.
    SDL_AudioDeviceID m_nOutput = 0;
    // Set once, before the device is handed out, and not changed later, which is why it may be
    // read without the lock. It stays true even when a reopening fails and m_nOutput is 0.
    bool m_bHasOutput = false;
    // The output as a whole was lost; each buffer has its own flag besides. The first successful
    // Restore clears this one.
    bool m_bLost = false;
    // 0 means that no cooperative level was set yet; CreateSoundBuffer refuses until then.
    DWORD m_dwLevel = 0;
    CSoundMix m_cMix;

    // Opens SDL's output at the mix's rate and channels; false when it cannot.
    bool OpenOutput() {
        SDL_AudioSpec want;
        SDL_zero(want);
        // Rate and channels are taken from the mix, so SetOutput must come before OpenOutput.
        want.freq = m_cMix.GetRate();
        want.format = AUDIO_S16SYS;
        want.channels = static_cast<Uint8>(m_cMix.GetChannels());
        want.samples = OUTPUT_FRAMES;
        want.callback = &CSoundDevice::Pull;
        want.userdata = this;
        SDL_AudioSpec have;
        // No change allowed: SDL converts to what the output takes, and the
        // callback always sees the format it asked for.
        m_nOutput = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (m_nOutput == 0) {
            PlatformLog("Sound output cannot start: %s", SDL_GetError());
            return false;
        }
        // SDL opens a device paused; without this call Pull would not be asked for sound.
        SDL_PauseAudioDevice(m_nOutput, 0);
        return true;
    }

    void CloseOutput() {
        if (m_nOutput != 0) SDL_CloseAudioDevice(m_nOutput);
        // Cleared so that a second close, or a failed reopening followed by the destructor, does
        // not close the same id twice.
        m_nOutput = 0;
    }

    // Runs on SDL's audio thread. SDL counts in bytes and the mix in frames: a stereo frame has 2
    // * 2 = 4 bytes, so 2048 bytes are 512 frames.
    static void SDLCALL Pull(void* pUser, Uint8* pStream, int nLength) {
        CSoundDevice* pDevice = static_cast<CSoundDevice*>(pUser);
        std::lock_guard<std::mutex> lock(pDevice->m_mutex);
        int nFrameBytes = pDevice->m_cMix.GetChannels() * 2;
        pDevice->m_cMix.Render(reinterpret_cast<SHORT*>(pStream), static_cast<DWORD>(nLength / nFrameBytes));
    }

    // A vanished output loses every buffer (under m_mutex).
    void CheckOutput() {
        // Nothing to check without an output, while it is closed, or when the loss is already
        // known; the last case also keeps the log to one line per loss.
        if (!m_bHasOutput || m_bLost || m_nOutput == 0) return;
        // A device that was started and not closed reports SDL_AUDIO_STOPPED only when it has
        // gone, for example when it was unplugged.
        if (SDL_GetAudioDeviceStatus(m_nOutput) != SDL_AUDIO_STOPPED) return;
        PlatformLog("Sound output was lost");
        LoseAll();
    }

    // The caller must hold m_mutex. The device's flag makes the next Restore reopen the output.
    void LoseAll() {
        m_bLost = true;
        m_cMix.LoseAll();
    }
};

// The first reference belongs to whoever created the object.
IDirectSound::IDirectSound() : m_nRefs(1), m_pDevice(new CSoundDevice()) {}

// Runs when the last reference goes, so no buffer is left. The output must be closed before the
// device is deleted, because Pull uses it until then. SDL_QuitSubSystem matches the
// SDL_InitSubSystem in DirectSoundCreate.
IDirectSound::~IDirectSound() {
    if (m_pDevice->m_bHasOutput) {
        std::lock_guard<std::mutex> lock(g_sdlAudioMutex);
        m_pDevice->CloseOutput();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    delete m_pDevice;
}

ULONG IDirectSound::AddRef() { return ++m_nRefs; }

ULONG IDirectSound::Release() {
    // The count is kept in a local because m_nRefs no longer exists after delete this.
    ULONG n = --m_nRefs;
    if (n == 0) delete this;
    return n;
}

// Only the default device can be had, so pGuid must be null. After the argument check, *ppDS is
// null on any failure.
HRESULT DirectSoundCreate(const GUID* pGuid, IDirectSound** ppDS, void* pUnkOuter) {
    if (ppDS == nullptr || pUnkOuter != nullptr || pGuid != nullptr) return DSERR_INVALIDPARAM;
    *ppDS = nullptr;
    IDirectSound* pDS = new IDirectSound();
    pDS->m_pDevice->m_cMix.SetOutput(OUTPUT_DEFAULT_RATE, OUTPUT_DEFAULT_CHANNELS);
    if (!g_bWithoutOutput) {
        std::lock_guard<std::mutex> lock(g_sdlAudioMutex);
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            PlatformLog("Sound output cannot start: %s", SDL_GetError());
            // g_sdlAudioMutex is held here. The destructor would lock it again and hang, but it
            // does so only when m_bHasOutput is set, which has not happened yet.
            delete pDS;
            return DSERR_NODRIVER;
        }
        if (!pDS->m_pDevice->OpenOutput()) {
            // Ended by hand: with m_bHasOutput still false, the destructor leaves the subsystem
            // alone.
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            delete pDS;
            return DSERR_NODRIVER;
        }
        pDS->m_pDevice->m_bHasOutput = true;
    }
    *ppDS = pDS;
    return DS_OK;
}

HRESULT IDirectSound::SetCooperativeLevel(HWND /*hWnd*/, DWORD dwLevel) {
    // The levels are consecutive numbers, so two comparisons cover them. The window is not used.
    if (dwLevel < DSSCL_NORMAL || dwLevel > DSSCL_WRITEPRIMARY) return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> lock(m_pDevice->m_mutex);
    m_pDevice->m_dwLevel = dwLevel;
    return DS_OK;
}

HRESULT IDirectSound::GetCaps(DSCAPS* pCaps) {
    if (pCaps == nullptr || pCaps->dwSize != sizeof(DSCAPS)) return DSERR_INVALIDPARAM;
    memset(pCaps, 0, sizeof(DSCAPS));
    // The caller's dwSize was just cleared with the rest, so it is written back. Fields not set
    // below report 0.
    pCaps->dwSize = sizeof(DSCAPS);
    pCaps->dwFlags = DSCAPS_PRIMARYMONO | DSCAPS_PRIMARYSTEREO | DSCAPS_PRIMARY8BIT | DSCAPS_PRIMARY16BIT;
    pCaps->dwMinSecondarySampleRate = DSBFREQUENCY_MIN;
    pCaps->dwMaxSecondarySampleRate = DSBFREQUENCY_MAX;
    pCaps->dwPrimaryBuffers = 1;
    return DS_OK;
}

HRESULT IDirectSound::CreateSoundBuffer(const DSBUFFERDESC* pDesc, IDirectSoundBuffer** ppBuffer, void* pUnkOuter) {
    if (ppBuffer == nullptr) return DSERR_INVALIDPARAM;
    *ppBuffer = nullptr;
    if (pDesc == nullptr || pDesc->dwSize != sizeof(DSBUFFERDESC) || pUnkOuter != nullptr) return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> lock(m_pDevice->m_mutex);
    // Checked after the description's size but before its contents, so a missing level is reported
    // ahead of a bad format.
    if (m_pDevice->m_dwLevel == 0) return DSERR_PRIOLEVELNEEDED;
    if (pDesc->dwFlags & DSBCAPS_PRIMARYBUFFER) {
        // The primary buffer stands for the output itself: it has no data of its own, and its
        // format is set later through SetFormat.
        if (pDesc->dwBufferBytes != 0 || pDesc->lpwfxFormat != nullptr) return DSERR_INVALIDPARAM;
        CSoundVoiceState* pState = m_pDevice->m_cMix.AddPrimary(pDesc->dwFlags);
        *ppBuffer = new IDirectSoundBuffer(this, pState, TRUE);
        return DS_OK;
    }
    const WAVEFORMATEX* pFormat = pDesc->lpwfxFormat;
    if (!ValidFormat(pFormat)) return DSERR_BADFORMAT;
    // The size must be whole frames: with 4-byte frames 1000 bytes are accepted and 1002 are
    // refused.
    if (pDesc->dwBufferBytes < DSBSIZE_MIN || pDesc->dwBufferBytes > DSBSIZE_MAX ||
        pDesc->dwBufferBytes % pFormat->nBlockAlign != 0) {
        return DSERR_INVALIDPARAM;
    }
    // A 3D sound is placed at one point in space, so it has to be mono.
    if ((pDesc->dwFlags & DSBCAPS_CTRL3D) && pFormat->nChannels != 1) return DSERR_INVALIDPARAM;
    CSoundVoiceState* pState = m_pDevice->m_cMix.AddVoice(pDesc->dwFlags, *pFormat, pDesc->dwBufferBytes);
    if (pState == nullptr) return DSERR_OUTOFMEMORY;
    *ppBuffer = new IDirectSoundBuffer(this, pState, FALSE);
    return DS_OK;
}

void DirectSoundUseDevicesWithoutOutput(BOOL bWithoutOutput) { g_bWithoutOutput = bWithoutOutput != FALSE; }

HRESULT DirectSoundRender(IDirectSound* pDS, SHORT* pOut, DWORD nFrames) {
    if (pDS == nullptr || pOut == nullptr) return DSERR_INVALIDPARAM;
    // With an output, the callback already pulls from this mix, and a second reader would take
    // part of its sound. Here the caller takes the callback's place.
    if (pDS->m_pDevice->m_bHasOutput) return DSERR_INVALIDCALL;
    std::lock_guard<std::mutex> lock(pDS->m_pDevice->m_mutex);
    pDS->m_pDevice->m_cMix.Render(pOut, nFrames);
    return DS_OK;
}

ULONGLONG DirectSoundGetFramesMixed(IDirectSound* pDS) {
    if (pDS == nullptr) return 0;
    std::lock_guard<std::mutex> lock(pDS->m_pDevice->m_mutex);
    return pDS->m_pDevice->m_cMix.GetFramesMixed();
}

// Brings about the same loss as a vanished output, also on a device that has none.
void DirectSoundLoseBuffers(IDirectSound* pDS) {
    if (pDS == nullptr) return;
    std::lock_guard<std::mutex> lock(pDS->m_pDevice->m_mutex);
    pDS->m_pDevice->LoseAll();
}

// ---------------------------------------------------------------------------
// Buffers

IDirectSoundBuffer::IDirectSoundBuffer(IDirectSound* pOwner, CSoundVoiceState* pState, BOOL bPrimary)
    : m_nRefs(1), m_pOwner(pOwner), m_pState(pState), m_bPrimary(bPrimary) {
    // Keeps the device, its mutex and its mix alive even when the program releases the device
    // before its buffers.
    m_pOwner->AddRef();
}

IDirectSoundBuffer::~IDirectSoundBuffer() {
    {
        // The lock ends with this block: the Release below may delete the device, and a mutex must
        // not be destroyed while it is held.
        std::lock_guard<std::mutex> lock(m_pOwner->m_pDevice->m_mutex);
        // Taken out of the mix under the lock, so the callback cannot be reading the voice as it
        // goes.
        m_pOwner->m_pDevice->m_cMix.Remove(m_pState);
    }
    m_pOwner->Release();
}

ULONG IDirectSoundBuffer::AddRef() { return ++m_nRefs; }

ULONG IDirectSoundBuffer::Release() {
    ULONG n = --m_nRefs;
    if (n == 0) delete this;
    return n;
}

// Each success makes a new object with one reference for the caller, and that object keeps this
// buffer alive. On failure *ppInterface is null, unless ppInterface itself is null.
HRESULT IDirectSoundBuffer::QueryInterface(REFIID riid, void** ppInterface) {
    if (ppInterface == nullptr) return E_POINTER;
    *ppInterface = nullptr;
    DWORD dwFlags;
    {
        std::lock_guard<std::mutex> lock(m_pOwner->m_pDevice->m_mutex);
        dwFlags = m_pState->m_dwFlags;
    }
    if (IsEqualGUID(riid, IID_IDirectSound3DBuffer) && !m_bPrimary && (dwFlags & DSBCAPS_CTRL3D)) {
        *ppInterface = new IDirectSound3DBuffer(this);
        return S_OK;
    }
    // The listener is reached only through a primary buffer made with DSBCAPS_CTRL3D; the 3D
    // buffer interface needs the same flag on a secondary one.
    if (IsEqualGUID(riid, IID_IDirectSound3DListener) && m_bPrimary && (dwFlags & DSBCAPS_CTRL3D)) {
        *ppInterface = new IDirectSound3DListener(this);
        return S_OK;
    }
    if (IsEqualGUID(riid, IID_IKsPropertySet) && !m_bPrimary) {
        *ppInterface = new IKsPropertySet(this);
        return S_OK;
    }
    return E_NOINTERFACE;
}

HRESULT IDirectSoundBuffer::GetCurrentPosition(DWORD* pdwPlay, DWORD* pdwWrite) {
    std::lock_guard<std::mutex> lock(m_pOwner->m_pDevice->m_mutex);
    DWORD dwPlay = 0;
    DWORD dwWrite = 0;
    // The primary buffer has no cursors and reports 0 for both. Either pointer may be null.
    if (!m_bPrimary) m_pOwner->m_pDevice->m_cMix.GetCursors(m_pState, dwPlay, dwWrite);
    if (pdwPlay != nullptr) *pdwPlay = dwPlay;
    if (pdwWrite != nullptr) *pdwWrite = dwWrite;
    return DS_OK;
}

HRESULT IDirectSoundBuffer::GetFormat(WAVEFORMATEX* pFormat, DWORD dwSizeAllocated, DWORD* pdwSizeWritten) {
    std::lock_guard<std::mutex> lock(m_pOwner->m_pDevice->m_mutex);
    WAVEFORMATEX cFormat = m_pState->m_cFormat;
    // The primary buffer answers with the format the mix runs in now, which SetFormat may have
    // changed since the buffer was created.
    if (m_bPrimary) cFormat = m_pOwner->m_pDevice->m_cMix.GetOutputFormat();
    // A null pFormat asks only for the size, so a caller can allocate and call again.
    if (pFormat == nullptr) {
        if (pdwSizeWritten == nullptr) return DSERR_INVALIDPARAM;
        *pdwSizeWritten = sizeof(WAVEFORMATEX);
        return DS_OK;
    }
    // A smaller buffer gets only the first bytes of the format, and still DS_OK.
    DWORD nCopy = std::min<DWORD>(dwSizeAllocated, sizeof(WAVEFORMATEX));
    memcpy(pFormat, &cFormat, nCopy);
    if (pdwSizeWritten != nullptr) *pdwSizeWritten = nCopy;
    return DS_OK;
}

HRESULT IDirectSoundBuffer::GetFrequency(DWORD* pdwFrequency) {
    if (pdwFrequency == nullptr) return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> lock(m_pOwner->m_pDevice->m_mutex);
    // A control can be used only if the buffer was created with its flag; the other getters and
    // setters follow the same rule.
    if (m_bPrimary || !(m_pState->m_dwFlags & DSBCAPS_CTRLFREQUENCY)) return DSERR_CONTROLUNAVAIL;
    *pdwFrequency = m_pState->m_nFrequency;
    return DS_OK;
}

HRESULT IDirectSoundBuffer::GetPan(LONG* plPan) {
    if (plPan == nullptr) return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> lock(m_pOwner->m_pDevice->m_mutex);
    if (!(m_pState->m_dwFlags & DSBCAPS_CTRLPAN)) return DSERR_CONTROLUNAVAIL;
    *plPan = m_pState->m_nPan;
    return DS_OK;
}

HRESULT IDirectSoundBuffer::GetVolume(LONG* plVolume) {
    if (plVolume == nullptr) return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> lock(m_pOwner->m_pDevice->m_mutex);
    if (!(m_pState->m_dwFlags & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
    *plVolume = m_pState->m_nVolume;
    return DS_OK;
}

HRESULT IDirectSoundBuffer::GetStatus(DWORD* pdwStatus) {
    if (pdwStatus == nullptr) return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> lock(m_pOwner->m_pDevice->m_mutex);
    // A vanished output is noticed only when a buffer method asks, so a program that polls the
    // status learns of the loss here.
    m_pOwner->m_pDevice->CheckOutput();
    DWORD dwStatus = 0;
    if (m_pState->m_bPlaying) dwStatus |= DSBSTATUS_PLAYING;
    // m_bLooping keeps its value from the last Play after the sound has stopped, so it counts only
    // together with m_bPlaying.
    if (m_pState->m_bPlaying && m_pState->m_bLooping) dwStatus |= DSBSTATUS_LOOPING;
    if (m_pState->m_bLost) dwStatus |= DSBSTATUS_BUFFERLOST;
    *pdwStatus = dwStatus;
    return DS_OK;
}

// Hands out a copy of the data, not the data itself: the callback goes on mixing the old sound
// until Unlock copies the changes back. A range past the end of the buffer wraps to its start as a
// second region.
HRESULT IDirectSoundBuffer::Lock(DWORD dwOffset, DWORD dwBytes, void** ppvAudio1, DWORD* pdwBytes1, void** ppvAudio2,
                                 DWORD* pdwBytes2, DWORD dwFlags) {
    if (ppvAudio1 == nullptr || pdwBytes1 == nullptr) return DSERR_INVALIDPARAM;
    *ppvAudio1 = nullptr;
    *pdwBytes1 = 0;
    if (ppvAudio2 != nullptr) *ppvAudio2 = nullptr;
    if (pdwBytes2 != nullptr) *pdwBytes2 = 0;
    std::lock_guard<std::mutex> lock(m_pOwner->m_pDevice->m_mutex);
    if (m_bPrimary) return DSERR_INVALIDCALL;
    m_pOwner->m_pDevice->CheckOutput();
    CSoundVoiceState* s = m_pState;
    if (s->m_bLost) return DSERR_BUFFERLOST;
    // There is one staging copy per buffer, so a second lock before Unlock is refused.
    if (s->m_bLocked) return DSERR_INVALIDCALL;
    DWORD nSize = static_cast<DWORD>(s->m_aData.size());
    if (dwFlags & DSBLOCK_ENTIREBUFFER) {
        dwOffset = 0;
        dwBytes = nSize;
    } else if (dwFlags & DSBLOCK_FROMWRITECURSOR) {
        DWORD dwPlay = 0;
        // Only the offset comes from the write cursor; the length is still the caller's.
        m_pOwner->m_pDevice->m_cMix.GetCursors(s, dwPlay, dwOffset);
    }
    // With at most nSize bytes the range wraps once at most, so two regions are enough.
    if (dwOffset >= nSize || dwBytes == 0 || dwBytes > nSize) return DSERR_INVALIDPARAM;
    // For example, 500 bytes from offset 800 of a 1000-byte buffer give n1 = 200 up to the end and
    // n2 = 300 from the start.
    DWORD n1 = std::min(dwBytes, nSize - dwOffset);
    DWORD n2 = dwBytes - n1;
    // Without a second region the lock ends at the end of the buffer.
    if (ppvAudio2 == nullptr || pdwBytes2 == nullptr) n2 = 0;
    // Both regions lie one after the other in the staging copy, filled with the present sound, so
    // bytes the caller does not write keep their old value.
    s->m_aStaging.assign(s->m_aData.begin() + dwOffset, s->m_aData.begin() + dwOffset + n1);
    s->m_aStaging.insert(s->m_aStaging.end(), s->m_aData.begin(), s->m_aData.begin() + n2);
    s->m_bLocked = true;
    s->m_nLockOffset = dwOffset;
    s->m_nLock1 = n1;
    s->m_nLock2 = n2;
    *ppvAudio1 = s->m_aStaging.data();
    *pdwBytes1 = n1;
    // When there is no second region, its pointer and length keep the null and 0 set at the top.
    if (n2 != 0) {
        *ppvAudio2 = s->m_aStaging.data() + n1;
        *pdwBytes2 = n2;
    }
    return DS_OK;
}

// Takes back the pointers that Lock gave out. The lengths may be smaller than those locked, and
// then only that many bytes are copied. A refused call leaves the buffer locked, so it can be
// repeated with the right arguments.
HRESULT IDirectSoundBuffer::Unlock(void* pvAudio1, DWORD dwBytes1, void* pvAudio2, DWORD dwBytes2) {
    std::lock_guard<std::mutex> lock(m_pOwner->m_pDevice->m_mutex);
    CSoundVoiceState* s = m_pState;
    if (m_bPrimary || !s->m_bLocked) return DSERR_INVALIDCALL;
    BYTE* pStaging = s->m_aStaging.data();
    if (pvAudio1 != pStaging || dwBytes1 > s->m_nLock1) return DSERR_INVALIDPARAM;
    if (pvAudio2 != nullptr && (pvAudio2 != pStaging + s->m_nLock1 || dwBytes2 > s->m_nLock2)) {
        return DSERR_INVALIDPARAM;
    }
    // Both copies happen under one hold of the mutex, so the callback mixes either all of the
    // change or none of it.
    memcpy(s->m_aData.data() + s->m_nLockOffset, pStaging, dwBytes1);
    if (pvAudio2 != nullptr && dwBytes2 != 0) memcpy(s->m_aData.data(), pStaging + s->m_nLock1, dwBytes2);
    s->m_bLocked = false;
    // Swapping with an empty vector gives the memory back; clear() could keep it reserved.
    std::vector<BYTE>().swap(s->m_aStaging);
    return DS_OK;
}

HRESULT IDirectSoundBuffer::Play(DWORD /*dwReserved1*/, DWORD /*dwPriority*/, DWORD dwFlags) {
    std::lock_guard<std::mutex> lock(m_pOwner->m_pDevice->m_mutex);
    // The primary buffer has nothing of its own to play, so this succeeds without effect.
    if (m_bPrimary) return DS_OK;
    m_pOwner->m_pDevice->CheckOutput();
    if (m_pState->m_bLost) return DSERR_BUFFERLOST;
    // Calling Play on a buffer that is already playing only changes whether it loops. m_nPosition
    // is not touched here; SetCurrentPosition moves it.
    m_pState->m_bLooping = (dwFlags & DSBPLAY_LOOPING) != 0;
    m_pState->m_bPlaying = true;
    return DS_OK;
}

HRESULT IDirectSoundBuffer::Stop() {
    std::lock_guard<std::mutex> lock(m_pOwner->m_pDevice->m_mutex);
    m_pState->m_bPlaying = false;
    return DS_OK;
}

HRESULT IDirectSoundBuffer::SetCurrentPosition(DWORD dwNewPosition) {
    std::lock_guard<std::mutex> lock(m_pOwner->m_pDevice->m_mutex);
    if (m_bPrimary) return DSERR_INVALIDCALL;
    if (dwNewPosition >= m_pState->m_aData.size()) return DSERR_INVALIDPARAM;
    // The position counts frames in the upper 32 bits and a fraction of a frame in the lower 32.
    // With 4-byte frames, byte 4002 becomes frame 1000 and the odd 2 bytes are dropped. The cast
    // comes before the shift, since shifting a 32-bit number by 32 is undefined.
    m_pState->m_nPosition = static_cast<uint64_t>(dwNewPosition / m_pState->m_cFormat.nBlockAlign) << 32;
    return DS_OK;
}

HRESULT IDirectSoundBuffer::SetFormat(const WAVEFORMATEX* pFormat) {
    if (!m_bPrimary) return DSERR_INVALIDCALL;
    // The output takes a narrower range of rates than a buffer does. The sample size is checked
    // but not used further: the output stays at 16 bits.
    if (!ValidFormat(pFormat) || pFormat->nSamplesPerSec < 8000 || pFormat->nSamplesPerSec > 96000) {
        return DSERR_BADFORMAT;
    }
    CSoundDevice* pDevice = m_pOwner->m_pDevice;
    {
        std::lock_guard<std::mutex> lock(pDevice->m_mutex);
        if (pDevice->m_dwLevel < DSSCL_PRIORITY) return DSERR_PRIOLEVELNEEDED;
        // Nothing would change, so the output is not reopened, which would interrupt the sound.
        if (static_cast<DWORD>(pDevice->m_cMix.GetRate()) == pFormat->nSamplesPerSec &&
            pDevice->m_cMix.GetChannels() == pFormat->nChannels) {
            return DS_OK;
        }
        // Without an output no callback runs, so the mix can be changed right here under the lock.
        if (!pDevice->m_bHasOutput) {
            pDevice->m_cMix.SetOutput(static_cast<int>(pFormat->nSamplesPerSec), pFormat->nChannels);
            return DS_OK;
        }
    }
    // The output is reopened at the new rate; the mix changes while nothing
    // pulls from it.
    std::lock_guard<std::mutex> lockSdl(g_sdlAudioMutex);
    // The device's mutex was released above: closing waits for Pull, and Pull may be waiting for
    // that mutex.
    pDevice->CloseOutput();
    // Kept so that the old format can be put back if the output refuses the new one.
    int nOldRate;
    int nOldChannels;
    {
        std::lock_guard<std::mutex> lock(pDevice->m_mutex);
        nOldRate = pDevice->m_cMix.GetRate();
        nOldChannels = pDevice->m_cMix.GetChannels();
        pDevice->m_cMix.SetOutput(static_cast<int>(pFormat->nSamplesPerSec), pFormat->nChannels);
    }
    if (pDevice->OpenOutput()) return DS_OK;
    {
        std::lock_guard<std::mutex> lock(pDevice->m_mutex);
        // The mix must match the output again before the second attempt, because OpenOutput reads
        // its format from the mix.
        pDevice->m_cMix.SetOutput(nOldRate, nOldChannels);
    }
    // Neither format could be opened, so the buffers are lost and a later Restore tries again.
    // Even when the old format works, the call fails, as the new one was not set.
    if (!pDevice->OpenOutput()) {
        std::lock_guard<std::mutex> lock(pDevice->m_mutex);
        pDevice->LoseAll();
    }
    return DSERR_GENERIC;
}

HRESULT IDirectSoundBuffer::SetFrequency(DWORD dwFrequency) {
    std::lock_guard<std::mutex> lock(m_pOwner->m_pDevice->m_mutex);
    if (m_bPrimary || !(m_pState->m_dwFlags & DSBCAPS_CTRLFREQUENCY)) return DSERR_CONTROLUNAVAIL;
    // Replaced before the range check, which would refuse this special value.
    if (dwFrequency == DSBFREQUENCY_ORIGINAL) dwFrequency = m_pState->m_cFormat.nSamplesPerSec;
    if (dwFrequency < DSBFREQUENCY_MIN || dwFrequency > DSBFREQUENCY_MAX) return DSERR_INVALIDPARAM;
    m_pState->m_nFrequency = dwFrequency;
    // Recompute follows the stored value under the same lock, so the callback does not run between
    // the two. The other setters that call it keep this order.
    m_pOwner->m_pDevice->m_cMix.Recompute(m_pState);
    return DS_OK;
}

HRESULT IDirectSoundBuffer::SetPan(LONG lPan) {
    std::lock_guard<std::mutex> lock(m_pOwner->m_pDevice->m_mutex);
    if (m_bPrimary || !(m_pState->m_dwFlags & DSBCAPS_CTRLPAN)) return DSERR_CONTROLUNAVAIL;
    // A value out of range is refused rather than clamped, and the old pan stays in force.
    if (lPan < DSBPAN_LEFT || lPan > DSBPAN_RIGHT) return DSERR_INVALIDPARAM;
    m_pState->m_nPan = lPan;
    m_pOwner->m_pDevice->m_cMix.Recompute(m_pState);
    return DS_OK;
}

HRESULT IDirectSoundBuffer::SetVolume(LONG lVolume) {
    std::lock_guard<std::mutex> lock(m_pOwner->m_pDevice->m_mutex);
    if (m_bPrimary || !(m_pState->m_dwFlags & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
    // DirectSound counts volume in hundredths of a decibel and only downwards: 0 is full volume
    // and -600 is 6 dB quieter.
    if (lVolume < DSBVOLUME_MIN || lVolume > DSBVOLUME_MAX) return DSERR_INVALIDPARAM;
    m_pState->m_nVolume = lVolume;
    m_pOwner->m_pDevice->m_cMix.Recompute(m_pState);
    return DS_OK;
}

// Brings back this buffer only; others need their own call. It does not fill in sound data or
// start playing, so the caller does both afterwards.
HRESULT IDirectSoundBuffer::Restore() {
    CSoundDevice* pDevice = m_pOwner->m_pDevice;
    bool bReopen;
    {
        std::lock_guard<std::mutex> lock(pDevice->m_mutex);
        pDevice->CheckOutput();
        if (!m_pState->m_bLost) return DS_OK;
        // The first buffer restored after a loss reopens the output; later ones find the device's
        // flag cleared and only reset their own.
        bReopen = pDevice->m_bLost && pDevice->m_bHasOutput;
    }
    if (bReopen) {
        std::lock_guard<std::mutex> lockSdl(g_sdlAudioMutex);
        // Done without the device's mutex, as closing waits for the callback.
        pDevice->CloseOutput();
        // Both flags are still set, so the caller may simply try again later.
        if (!pDevice->OpenOutput()) return DSERR_BUFFERLOST;
    }
    std::lock_guard<std::mutex> lock(pDevice->m_mutex);
    pDevice->m_bLost = false;
    m_pState->m_bLost = false;
    return DS_OK;
}

// ---------------------------------------------------------------------------
// 3D buffers and the listener

IDirectSound3DBuffer::IDirectSound3DBuffer(IDirectSoundBuffer* pBuffer) : m_nRefs(1), m_pBuffer(pBuffer) {
    // The methods below reach the voice through this buffer, so it must live as long as this
    // object.
    m_pBuffer->AddRef();
}
IDirectSound3DBuffer::~IDirectSound3DBuffer() { m_pBuffer->Release(); }
ULONG IDirectSound3DBuffer::AddRef() { return ++m_nRefs; }
ULONG IDirectSound3DBuffer::Release() {
    ULONG n = --m_nRefs;
    if (n == 0) delete this;
    return n;
}

// Asked of the buffer, so a 3D object can lead to the property set too. Asking for the 3D
// interface itself gives a new object, not this one.
HRESULT IDirectSound3DBuffer::QueryInterface(REFIID riid, void** ppInterface) {
    return m_pBuffer->QueryInterface(riid, ppInterface);
}

HRESULT IDirectSound3DBuffer::GetMode(DWORD* pdwMode) {
    if (pdwMode == nullptr) return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> lock(m_pBuffer->m_pOwner->m_pDevice->m_mutex);
    *pdwMode = m_pBuffer->m_pState->m_n3DMode;
    return DS_OK;
}

HRESULT IDirectSound3DBuffer::GetPosition(float* px, float* py, float* pz) {
    if (px == nullptr || py == nullptr || pz == nullptr) return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> lock(m_pBuffer->m_pOwner->m_pDevice->m_mutex);
    *px = m_pBuffer->m_pState->m_aPosition[0];
    *py = m_pBuffer->m_pState->m_aPosition[1];
    *pz = m_pBuffer->m_pState->m_aPosition[2];
    return DS_OK;
}

HRESULT IDirectSound3DBuffer::SetMinDistance(float flMinDistance, DWORD /*dwApply*/) {
    // Written as a negation to refuse NaN too: NaN <= 0 is false and would let it through.
    if (!(flMinDistance > 0.0f)) return DSERR_INVALIDPARAM;
    // The apply argument is ignored in these setters: a change takes effect at once and is not
    // held back for a later commit.
    std::lock_guard<std::mutex> lock(m_pBuffer->m_pOwner->m_pDevice->m_mutex);
    m_pBuffer->m_pState->m_fMinDistance = flMinDistance;
    m_pBuffer->m_pOwner->m_pDevice->m_cMix.Recompute(m_pBuffer->m_pState);
    return DS_OK;
}

HRESULT IDirectSound3DBuffer::SetMaxDistance(float flMaxDistance, DWORD /*dwApply*/) {
    // Not compared with the minimum distance, so the two can be set in either order.
    if (!(flMaxDistance > 0.0f)) return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> lock(m_pBuffer->m_pOwner->m_pDevice->m_mutex);
    m_pBuffer->m_pState->m_fMaxDistance = flMaxDistance;
    m_pBuffer->m_pOwner->m_pDevice->m_cMix.Recompute(m_pBuffer->m_pState);
    return DS_OK;
}

HRESULT IDirectSound3DBuffer::SetMode(DWORD dwMode, DWORD /*dwApply*/) {
    // The modes are numbered from 0 up to DS3DMODE_DISABLE, and the type is unsigned, so one
    // comparison is enough.
    if (dwMode > DS3DMODE_DISABLE) return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> lock(m_pBuffer->m_pOwner->m_pDevice->m_mutex);
    m_pBuffer->m_pState->m_n3DMode = dwMode;
    m_pBuffer->m_pOwner->m_pDevice->m_cMix.Recompute(m_pBuffer->m_pState);
    return DS_OK;
}

HRESULT IDirectSound3DBuffer::SetPosition(float x, float y, float z, DWORD /*dwApply*/) {
    // An infinite or NaN coordinate would spread through any distance worked out from it, so it is
    // refused before anything is stored.
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> lock(m_pBuffer->m_pOwner->m_pDevice->m_mutex);
    m_pBuffer->m_pState->m_aPosition[0] = x;
    m_pBuffer->m_pState->m_aPosition[1] = y;
    m_pBuffer->m_pState->m_aPosition[2] = z;
    m_pBuffer->m_pOwner->m_pDevice->m_cMix.Recompute(m_pBuffer->m_pState);
    return DS_OK;
}

IDirectSound3DListener::IDirectSound3DListener(IDirectSoundBuffer* pPrimary) : m_nRefs(1), m_pPrimary(pPrimary) {
    // The listener's position and orientation live in the device's mix, not in this object, so all
    // listeners of one device share them.
    m_pPrimary->AddRef();
}
IDirectSound3DListener::~IDirectSound3DListener() { m_pPrimary->Release(); }
ULONG IDirectSound3DListener::AddRef() { return ++m_nRefs; }
ULONG IDirectSound3DListener::Release() {
    ULONG n = --m_nRefs;
    if (n == 0) delete this;
    return n;
}

HRESULT IDirectSound3DListener::GetPosition(float* px, float* py, float* pz) {
    if (px == nullptr || py == nullptr || pz == nullptr) return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> lock(m_pPrimary->m_pOwner->m_pDevice->m_mutex);
    m_pPrimary->m_pOwner->m_pDevice->m_cMix.GetListenerPosition(*px, *py, *pz);
    return DS_OK;
}

HRESULT IDirectSound3DListener::SetOrientation(float xFront, float yFront, float zFront, float xTop, float yTop,
                                               float zTop, DWORD /*dwApply*/) {
    std::lock_guard<std::mutex> lock(m_pPrimary->m_pOwner->m_pDevice->m_mutex);
    // The vectors are not checked here; the mix decides whether they make a usable orientation,
    // and its refusal becomes the error.
    if (!m_pPrimary->m_pOwner->m_pDevice->m_cMix.SetListenerOrientation(xFront, yFront, zFront, xTop, yTop, zTop)) {
        return DSERR_INVALIDPARAM;
    }
    return DS_OK;
}

HRESULT IDirectSound3DListener::SetPosition(float x, float y, float z, DWORD /*dwApply*/) {
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> lock(m_pPrimary->m_pOwner->m_pDevice->m_mutex);
    // This belongs to the whole mix, so there is no single voice to recompute as there is in the
    // 3D buffer's setters.
    m_pPrimary->m_pOwner->m_pDevice->m_cMix.SetListenerPosition(x, y, z);
    return DS_OK;
}

// ---------------------------------------------------------------------------
// Property sets

IKsPropertySet::IKsPropertySet(IDirectSoundBuffer* pBuffer) : m_nRefs(1), m_pBuffer(pBuffer) { m_pBuffer->AddRef(); }
// The buffer is only kept alive. Set and Get work on the program's shared table, so a value set
// through one buffer can be read through another.
IKsPropertySet::~IKsPropertySet() { m_pBuffer->Release(); }
ULONG IKsPropertySet::AddRef() { return ++m_nRefs; }
ULONG IKsPropertySet::Release() {
    ULONG n = --m_nRefs;
    if (n == 0) delete this;
    return n;
}

HRESULT IKsPropertySet::QuerySupport(REFGUID rguidPropSet, ULONG ulId, ULONG* pulTypeSupport) {
    if (pulTypeSupport == nullptr) return E_POINTER;
    std::lock_guard<std::mutex> lock(g_propertyMutex);
    auto it = Properties().find(PropertyKey(rguidPropSet, ulId));
    // Properties exist only once DirectSoundDeclarePropertySupport has named them; for others the
    // caller's variable is left as it was.
    if (it == Properties().end()) return E_NOTIMPL;
    *pulTypeSupport = it->second.m_nSupport;
    return S_OK;
}

HRESULT IKsPropertySet::Set(REFGUID rguidPropSet, ULONG ulId, void* /*pInstanceData*/, ULONG /*ulInstanceLength*/,
                            void* pPropertyData, ULONG ulDataLength) {
    if (pPropertyData == nullptr || ulDataLength > PROPERTY_MAX_BYTES) return E_INVALIDARG;
    std::lock_guard<std::mutex> lock(g_propertyMutex);
    auto it = Properties().find(PropertyKey(rguidPropSet, ulId));
    if (it == Properties().end() || !(it->second.m_nSupport & KSPROPERTY_SUPPORT_SET)) return E_NOTIMPL;
    const BYTE* p = static_cast<const BYTE*>(pPropertyData);
    // Replaces the whole old value, whatever its length. The bytes are only stored for Get;
    // nothing here acts on them.
    it->second.m_aValue.assign(p, p + ulDataLength);
    return S_OK;
}

HRESULT IKsPropertySet::Get(REFGUID rguidPropSet, ULONG ulId, void* /*pInstanceData*/, ULONG /*ulInstanceLength*/,
                            void* pPropertyData, ULONG ulDataLength, ULONG* pulBytesReturned) {
    if (pPropertyData == nullptr) return E_INVALIDARG;
    std::lock_guard<std::mutex> lock(g_propertyMutex);
    auto it = Properties().find(PropertyKey(rguidPropSet, ulId));
    if (it == Properties().end() || !(it->second.m_nSupport & KSPROPERTY_SUPPORT_GET)) return E_NOTIMPL;
    // Copies what fits and reports how much: a 4-byte value read into 16 bytes returns 4, and a
    // declared property that was not set yet returns 0 bytes with S_OK.
    ULONG nCopy = std::min<ULONG>(ulDataLength, static_cast<ULONG>(it->second.m_aValue.size()));
    // An empty vector may give a null pointer, which memcpy must not get even for 0 bytes.
    if (nCopy != 0) memcpy(pPropertyData, it->second.m_aValue.data(), nCopy);
    if (pulBytesReturned != nullptr) *pulBytesReturned = nCopy;
    return S_OK;
}

// Support 0 removes the property together with its stored value. Declaring an existing one again
// changes only its support flags and keeps the value.
void DirectSoundDeclarePropertySupport(REFGUID rguidPropSet, ULONG ulId, ULONG ulSupport) {
    std::lock_guard<std::mutex> lock(g_propertyMutex);
    if (ulSupport == 0) {
        Properties().erase(PropertyKey(rguidPropSet, ulId));
    } else {
        Properties()[PropertyKey(rguidPropSet, ulId)].m_nSupport = ulSupport;
    }
}

// ---------------------------------------------------------------------------
// Auxiliary devices

UINT auxGetNumDevs() { return 0; }
// No auxiliary devices are reported, so any id is a bad one. The volume is still set to 0, so a
// caller that ignores the error does not read an uninitialised number.
UINT auxGetVolume(UINT /*uDeviceId*/, DWORD* pdwVolume) {
    if (pdwVolume != nullptr) *pdwVolume = 0;
    return MMSYSERR_BADDEVICEID;
}
UINT auxSetVolume(UINT /*uDeviceId*/, DWORD /*dwVolume*/) { return MMSYSERR_BADDEVICEID; }
