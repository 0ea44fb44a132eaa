/*
 * Opens the DirectSound device and decides which sounds may hold one of a limited number of voices
 * as priorities, areas and channels change. AddSound registers a voice; MakeRoomForVoice and
 * RefreshVoices take voices away. A looping sound evicted while still playing goes to the pending
 * list, and RefreshVoices replays it from there once a voice is free and its area is current. The
 * lists, channels and listener are shared under one recursive lock, and three flags stop
 * refreshes, volume passes and queue steps from nesting when sounds call back into the mixer. Init
 * must run before sounds can get voices, and ShutDown before another Init.
 */
#include "sound/TkSoundMixer.h"

#include <vector>

#include "AfxFile.h"
#include "TkTalvik.h"
#include "WinDebug.h"
#include "base/TkAssert.h"
#include "sound/TkMusic.h"
#include "sound/TkSound.h"
#include "sound/TkSoundLib.h"
#include "sound/TkWaveStream.h"

std::atomic<CSoundMixer*> g_pSoundMixer{nullptr};

namespace {

const int OUTPUT_RATE = 22050;

// A list's pointers as they stand, so that a walk survives what the sounds it
// calls do to the list.
template <class T>
std::vector<T*> Snapshot(const CPtrList& lList) {
    std::vector<T*> a;
    // GetNext returns the element at pos and then moves pos on, so the list is only read here.
    // Callers that may trigger removals test each pointer with Contains before using it.
    POSITION pos = lList.GetHeadPosition();
    while (pos != nullptr) a.push_back(static_cast<T*>(lList.GetNext(pos)));
    return a;
}

// Compares pointer values only, so it may be asked about an object that has already been
// destroyed. The cast is there because Find takes a non-const pointer.
BOOL Contains(const CPtrList& lList, const void* p) { return lList.Find(const_cast<void*>(p)) != nullptr; }

// Removes duplicates too. The search restarts from the head after each removal, so no POSITION of
// a removed node is used again.
void RemoveAll(CPtrList& lList, const void* p) {
    POSITION pos;
    while ((pos = lList.Find(const_cast<void*>(p))) != nullptr) lList.RemoveAt(pos);
}

}  // namespace

const BYTE* CSoundMixer::GetSquareRoots() {
    // Built once, on the first call; C++ makes that initialisation thread-safe. The vector is not
    // changed afterwards, so the returned pointer stays good for later callers.
    static const std::vector<BYTE> s_aTable = []() {
        std::vector<BYTE> a(CSOUNDMIXER_SQRT_ENTRIES);
        // r carries over from one entry to the next, since roots never fall as i grows. Entries 0,
        // 1 to 3 and 4 to 8 hold 0, 1 and 2; the last entry, 10000, holds 100, which fits a BYTE.
        int r = 0;
        for (int i = 0; i < CSOUNDMIXER_SQRT_ENTRIES; i++) {
            while ((r + 1) * (r + 1) <= i) r++;
            a[static_cast<size_t>(i)] = static_cast<BYTE>(r);
        }
        return a;
    }();
    return s_aTable.data();
}

CSoundMixer::CSoundMixer()
    : m_sMusicFolder(".\\music"),
      m_bMusicReady(FALSE),
      m_nNumSongs(0),
      m_nCurrentSong(-1),
      m_nLastSong(-1),
      m_pDirectSound(nullptr),
      m_pPrimaryBuffer(nullptr),
      m_pListener(nullptr),
      m_bInitialized(FALSE),
      m_bUpdatingVolumes(FALSE),
      m_bRefreshingVoices(FALSE),
      m_bAdvancingQueues(FALSE),
      m_loopingSounds(10),
      m_voices(10),
      m_pendingSounds(10),
      m_hWnd(nullptr),
      m_dwSwitches(CSOUNDMIXER_SOUND_ON | CSOUNDMIXER_MUSIC_ON),
      m_nLastChannel(-1),
      m_nMaxVoices(0),
      m_nPanWidth(1),
      m_nListenerX(0),
      m_nListenerY(0),
      m_nListenerZ(0),
      m_pCurrentArea(nullptr),
      m_dwCaps(0),
      m_nAuxDevice(0) {
    for (int& nSlot : m_musicSlots) nSlot = 0;
    // Called for its side effect: the table is built now and not during the first sound
    // calculation.
    GetSquareRoots();
    // Nothing is open yet, so the lasting effect is the volume guard, which makes UpdateAllVolumes
    // return at once until Init clears it.
    ReleaseDirectSound();
    m_bInitialized = FALSE;
}

CSoundMixer::~CSoundMixer() {
    ShutDown();
    // The exchange clears the global pointer only if it still names this mixer; a pointer to
    // another mixer is left alone. It needs a variable it can overwrite, hence pSelf.
    CSoundMixer* pSelf = this;
    g_pSoundMixer.compare_exchange_strong(pSelf, nullptr);
}

// The re-entry guards are read and set under the lock, so they only ever
// stop a nested call on the thread that holds it.
//
// The mixer always takes its lock, also while the application ends: the
// threads stop by flag and join before the mixer shuts down, so no thread
// can be holding it then.
void CSoundMixer::Lock() { m_csMixer.lock(); }
// The mutex is recursive, so a thread that locked it twice must unlock it twice before another
// thread gets in. CSoundMixerLock keeps the pairs matched on early returns.
void CSoundMixer::Unlock() { m_csMixer.unlock(); }

// ---------------------------------------------------------------------------
// Start and end

void CSoundMixer::Init(HWND hWnd, int nMaxVoices, int nLastChannel) {
    CSoundMixerLock lock(this);
    m_nLastChannel = -1;
    m_nMaxVoices = nMaxVoices;
    m_nPanWidth = 1;
    // The release of the device leaves this flag set. Without the reset here, volume passes would
    // stay blocked and the next ReleaseDirectSound would refuse to run.
    m_bUpdatingVolumes = FALSE;
    m_bRefreshingVoices = FALSE;
    m_bAdvancingQueues = FALSE;
    m_pCurrentArea = nullptr;
    m_hWnd = hWnd;
    // Made before the device is opened, so channel objects and their volumes exist even when the
    // start fails below.
    CreateChannels(nLastChannel);
    if (m_pDirectSound != nullptr) {
        AssertionFailed(__LINE__, __FILE__, "FALSE", "Direct sound object not Released properly");
    }
    if (FAILED(DirectSoundCreate(nullptr, &m_pDirectSound, nullptr))) {
        m_pDirectSound = nullptr;
        m_bInitialized = FALSE;
        return;
    }
    // Setting the primary buffer's format further down needs a cooperative level above normal. A
    // failure from here on keeps what was already opened; ShutDown releases it.
    if (FAILED(m_pDirectSound->SetCooperativeLevel(hWnd, DSSCL_EXCLUSIVE))) {
        m_bInitialized = FALSE;
        return;
    }
    m_bInitialized = TRUE;
    // DirectSound wants a size of 0 and no format for a primary buffer. The 3D flag is what allows
    // the listener interface to be queried from it later.
    DSBUFFERDESC cDesc = {sizeof(DSBUFFERDESC), DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRL3D, 0, 0, nullptr};
    if (FAILED(m_pDirectSound->CreateSoundBuffer(&cDesc, &m_pPrimaryBuffer, nullptr))) {
        m_pPrimaryBuffer = nullptr;
        m_bInitialized = FALSE;
        return;
    }
    DSCAPS cCaps = {};
    cCaps.dwSize = sizeof(DSCAPS);
    // When the capabilities cannot be read, the start goes on with the format the primary buffer
    // already has.
    if (SUCCEEDED(m_pDirectSound->GetCaps(&cCaps))) {
        WAVEFORMATEX cFormat = {};
        cFormat.wFormatTag = WAVE_FORMAT_PCM;
        cFormat.nSamplesPerSec = OUTPUT_RATE;
        cFormat.wBitsPerSample = (cCaps.dwFlags & DSCAPS_PRIMARY16BIT) ? 16 : 8;
        cFormat.nChannels = (cCaps.dwFlags & DSCAPS_PRIMARYSTEREO) ? 2 : 1;
        // Bytes per sample frame: 16-bit stereo gives 2 * 16 / 8 = 4, and so 22050 * 4 = 88200
        // bytes per second; 8-bit mono gives 1 and 22050.
        cFormat.nBlockAlign = static_cast<WORD>(cFormat.nChannels * cFormat.wBitsPerSample / 8);
        cFormat.nAvgBytesPerSec = OUTPUT_RATE * cFormat.nBlockAlign;
        if (FAILED(m_pPrimaryBuffer->SetFormat(&cFormat))) {
            m_bInitialized = FALSE;
            return;
        }
    }
    StartMusic();
    if (m_bMusicReady && g_pTalvik != nullptr) g_pTalvik->LoadMusicList();
    InitEnvironmentalAudio();
    if (m_dwCaps & CSOUNDEAX_LISTENER) {
        void* pInterface = nullptr;
        if (FAILED(m_pPrimaryBuffer->QueryInterface(IID_IDirectSound3DListener, &pInterface))) {
            // Without the interface the capabilities are cleared as a whole, so GetCaps does not
            // report a listener that m_pListener cannot serve.
            m_dwCaps = 0;
        } else {
            m_pListener = static_cast<IDirectSound3DListener*>(pInterface);
            // The first vector is the front and the second the top: the listener faces negative y
            // with z pointing up.
            m_pListener->SetOrientation(0.0f, -1.0f, 0.0f, 0.0f, 0.0f, 1.0f, DS3D_IMMEDIATE);
        }
    }
}

void CSoundMixer::ShutDown() {
    CSoundMixerLock lock(this);
    DeleteChannels();
    m_nLastChannel = -1;
    // The wave stream and the music library work on the mixer's device, so they stop before
    // ReleaseDirectSound lets it go.
    waveStreamStop();
    if (m_bMusicReady) {
        musicShutdown();
        soundShutdown();
    }
    // Cleared so that a repeated shutdown, such as the one in the destructor, does not shut the
    // music down twice.
    m_bMusicReady = FALSE;
    m_nNumSongs = 0;
    ReleaseDirectSound();
    m_bInitialized = FALSE;
}

void CSoundMixer::CreateChannels(int nLastChannel) {
    CSoundMixerLock lock(this);
    // Old channels go first, which ends any pointer GetChannel handed out earlier. nLastChannel is
    // an index, not a count: 3 makes the four channels 0 to 3, and -1 makes none.
    DeleteChannels();
    m_nLastChannel = nLastChannel;
    for (int i = 0; i <= nLastChannel; i++) m_channels.SetAtGrow(i, new CSoundChannel(100, CSOUNDCHANNEL_TYPE_NORMAL));
}

// The array holds plain pointers and does not delete what they point to, so the objects are freed
// before it is emptied. The callers hold the lock.
void CSoundMixer::DeleteChannels() {
    for (int i = 0; i < m_channels.GetSize(); i++) delete static_cast<CSoundChannel*>(m_channels.GetAt(i));
    m_channels.RemoveAll();
}

void CSoundMixer::InitEnvironmentalAudio() {
    CSoundMixerLock lock(this);
    // Start applies the first environment; the one chosen before a restart
    // comes back after it.
    int nIndex = m_eax.GetEnvironmentIndex();
    m_dwCaps = m_eax.Start(m_pDirectSound);
    m_eax.SetEnvironment(nIndex);
}

void CSoundMixer::ReleaseEnvironmentalAudio() {
    CSoundMixerLock lock(this);
    m_eax.Release();
    m_dwCaps = 0;
}

BOOL CSoundMixer::ReleaseDirectSound() {
    CSoundMixerLock lock(this);
    // Refuses, freeing nothing, when called from inside a refresh or a volume pass. It also
    // returns here when the device was already released and no start followed, because the volume
    // guard is still set.
    if (m_bRefreshingVoices || m_bUpdatingVolumes) return FALSE;
    // With both guards set, a callback from a voice or sound being released cannot start a refresh
    // or a volume pass on lists that are being emptied.
    m_bRefreshingVoices = TRUE;
    m_bUpdatingVolumes = TRUE;
    if (m_pListener != nullptr) m_pListener->Release();
    m_pListener = nullptr;
    // Reverb, voices and waiting buffers are let go before the primary buffer, and the device that
    // made them comes last.
    ReleaseEnvironmentalAudio();
    while (!m_voices.IsEmpty()) delete static_cast<CVoice*>(m_voices.RemoveHead());
    while (!m_pendingSounds.IsEmpty()) static_cast<CSound*>(m_pendingSounds.RemoveHead())->ReleaseBuffer();
    if (m_pPrimaryBuffer != nullptr) m_pPrimaryBuffer->Release();
    m_pPrimaryBuffer = nullptr;
    if (m_pDirectSound != nullptr) m_pDirectSound->Release();
    m_pDirectSound = nullptr;
    // The volume guard stays set until the next start.
    m_bRefreshingVoices = FALSE;
    return TRUE;
}

// ---------------------------------------------------------------------------
// Voices

void CSoundMixer::AddSound(CSound* pSound) {
    CSoundMixerLock lock(this);
    if (!m_bInitialized) return;
    CVoice* pVoice = new CVoice();
    pVoice->SetSound(pSound);
    // The newest voice is at the head. FindVoiceSound relies on this order, and it decides which
    // voices RefreshVoices removes first.
    m_voices.AddHead(pVoice);
}

void CSoundMixer::TransferBuffer(CSound* pSound) {
    CSoundMixerLock lock(this);
    if (pSound->GetBuffer() == nullptr) {
        AssertionFailed(__LINE__, __FILE__, "pSoundPtr->GetBuffer() != NULL", "Crash in TransferBuffer");
    }
    POSITION pos = m_voices.GetHeadPosition();
    while (pos != nullptr) {
        CVoice* pVoice = static_cast<CVoice*>(m_voices.GetNext(pos));
        if (pVoice->GetSound() != pSound) continue;
        // The voice takes the pointer before the sound forgets it, so the buffer is never without
        // a holder. With its sound detached, the voice is no longer tied to an area or found by
        // RemoveSound; it goes when it ends, is stopped or is evicted. If no voice holds the
        // sound, nothing changes.
        pVoice->m_pBuffer = pSound->GetBuffer();
        pSound->ForgetBuffer();
        pVoice->SetSound(nullptr);
        return;
    }
}

BOOL CSoundMixer::HasVoice(CSound* pSound) {
    // With sound switched off the answer is FALSE even if a voice still exists, and FindVoiceSound
    // follows suit for a given sound.
    if (!IsSoundEnabled()) return FALSE;
    CSoundMixerLock lock(this);
    POSITION pos = m_voices.GetHeadPosition();
    while (pos != nullptr) {
        if (static_cast<CVoice*>(m_voices.GetNext(pos))->GetSound() == pSound) return TRUE;
    }
    return FALSE;
}

BOOL CSoundMixer::IsAreaCurrent(const void* pArea) const {
    // Null on either side matches. While the current area is CSOUNDMIXER_NO_AREA, only sounds
    // without an area pass.
    return pArea == nullptr || m_pCurrentArea == nullptr || pArea == m_pCurrentArea;
}

void CSoundMixer::DeleteVoiceAt(POSITION pos) {
    // The pointer is fetched first because RemoveAt ends the POSITION. A caller walking the list
    // must have moved its own position on already.
    CVoice* pVoice = static_cast<CVoice*>(m_voices.GetAt(pos));
    m_voices.RemoveAt(pos);
    delete pVoice;
}

void CSoundMixer::DropStaleVoices() {
    POSITION pos = m_voices.GetHeadPosition();
    while (pos != nullptr) {
        // GetNext moves pos past this voice, so deleting at posVoice leaves the walk intact.
        POSITION posVoice = pos;
        CVoice* pVoice = static_cast<CVoice*>(m_voices.GetNext(pos));
        // A voice that has ended goes without a place on the pending list, even if its sound
        // loops; only voices still playing in another area are considered for that below.
        if (!pVoice->IsPlaying()) {
            DeleteVoiceAt(posVoice);
            continue;
        }
        CSound* pSound = pVoice->GetSound();
        if (pSound == nullptr || IsAreaCurrent(pSound->GetArea())) continue;
        if (pSound->IsLooping() && !Contains(m_pendingSounds, pSound)) m_pendingSounds.AddHead(pSound);
        DeleteVoiceAt(posVoice);
    }
}

void CSoundMixer::RefreshVoices() {
    CSoundMixerLock lock(this);
    // The guard matters because Replay and UpdateVolume call into sounds, which may ask for a
    // refresh again on the same thread.
    if (!IsSoundEnabled() || m_bRefreshingVoices) return;
    m_bRefreshingVoices = TRUE;
    {
        // During a volume pass no voice is dropped or evicted here, but pending sounds may still
        // be replayed below.
        if (!m_bUpdatingVolumes) {
            DropStaleVoices();
            // Trims from the head, so the newest voices go first whatever their priority. With 8
            // voices and a limit of 5, three are removed; their looping sounds wait on the pending
            // list.
            while (m_voices.GetCount() > m_nMaxVoices) {
                CVoice* pVoice = static_cast<CVoice*>(m_voices.RemoveHead());
                CSound* pSound = pVoice->GetSound();
                if (pSound != nullptr && pSound->IsLooping() && !Contains(m_pendingSounds, pSound)) {
                    m_pendingSounds.AddHead(pSound);
                }
                delete pVoice;
            }
            for (CSound* pSound : Snapshot<CSound>(m_loopingSounds)) {
                // An earlier sound in this loop may have removed or destroyed this one, so
                // membership is checked before the pointer is followed.
                if (Contains(m_loopingSounds, pSound) && IsAreaCurrent(pSound->GetArea())) pSound->UpdateVolume();
            }
        }
        for (CSound* pSound : Snapshot<CSound>(m_pendingSounds)) {
            // Counted afresh each time, since a replay can take up a voice. Sounds not reached
            // stay pending for a later refresh.
            if (m_voices.GetCount() >= m_nMaxVoices) break;
            if (!Contains(m_pendingSounds, pSound)) continue;
            if (IsAreaCurrent(pSound->GetArea())) {
                pSound->Replay();
            } else if (!pSound->IsLooping()) {
                RemoveAll(m_pendingSounds, pSound);
                pSound->ReleaseBuffer();
            }
        }
    }
    m_bRefreshingVoices = FALSE;
}

BOOL CSoundMixer::MakeRoomForVoice(int nPriority) {
    CSoundMixerLock lock(this);
    if (!IsSoundEnabled()) return FALSE;
    // TRUE when this call is the one that sets the guard. Inside RefreshVoices it is already set
    // and must stay set on return, or the outer refresh would lose its protection.
    BOOL bGuard = !m_bRefreshingVoices;
    m_bRefreshingVoices = TRUE;
    BOOL bResult;
    {
        // Runs before the search, so ended voices free their places first and posCandidate cannot
        // be invalidated by the clean-up.
        DropStaleVoices();
        POSITION posCandidate = nullptr;
        int nLowest = nPriority;
        POSITION pos = m_voices.GetHeadPosition();
        while (pos != nullptr) {
            POSITION posVoice = pos;
            CVoice* pVoice = static_cast<CVoice*>(m_voices.GetNext(pos));
            // Strictly lower, so a voice of equal priority is not evicted, and among equals the
            // one nearest the head is chosen. For nPriority 5 and voices 3, 5, 2, 2 from the head,
            // the third is the candidate.
            if (pVoice->GetPriority() < nLowest) {
                nLowest = pVoice->GetPriority();
                posCandidate = posVoice;
            }
        }
        if (m_voices.GetCount() < m_nMaxVoices) {
            bResult = TRUE;
        } else if (posCandidate == nullptr) {
            bResult = FALSE;
        } else {
            CSound* pSound = static_cast<CVoice*>(m_voices.GetAt(posCandidate))->GetSound();
            // An evicted looping sound is queued once for a later refresh; one that does not loop
            // simply loses its voice.
            if (pSound != nullptr && pSound->IsLooping() && !Contains(m_pendingSounds, pSound)) {
                m_pendingSounds.AddHead(pSound);
            }
            DeleteVoiceAt(posCandidate);
            bResult = TRUE;
        }
    }
    if (bGuard) m_bRefreshingVoices = FALSE;
    return bResult;
}

void CSoundMixer::UpdateAllVolumes() {
    CSoundMixerLock lock(this);
    if (!IsSoundEnabled() || m_bUpdatingVolumes) return;
    m_bUpdatingVolumes = TRUE;
    {
        for (CSound* pSound : Snapshot<CSound>(m_loopingSounds)) {
            if (Contains(m_loopingSounds, pSound)) pSound->UpdateVolume();
        }
        for (CVoice* pVoice : Snapshot<CVoice>(m_voices)) {
            // Looping voices are passed over because looping sounds were handled through their own
            // list above.
            if (Contains(m_voices, pVoice) && !pVoice->IsLooping() && pVoice->IsPlaying()) pVoice->UpdateVolume();
        }
    }
    m_bUpdatingVolumes = FALSE;
}

void CSoundMixer::SetMaxVoices(int nMaxVoices) {
    {
        CSoundMixerLock lock(this);
        m_nMaxVoices = nMaxVoices < 1 ? 1 : nMaxVoices;
    }
    // Applies a lower limit at once by trimming voices, or uses a higher one for pending sounds.
    // With sound switched off the refresh returns early and only the stored limit changes.
    RefreshVoices();
}

CSound* CSoundMixer::FindVoiceSound(CSound* pSound) {
    CSoundMixerLock lock(this);
    if (pSound == nullptr) {
        // The result can be null even with voices present: the newest may be one whose sound was
        // detached by TransferBuffer.
        return m_voices.IsEmpty() ? nullptr : static_cast<CVoice*>(m_voices.GetHead())->GetSound();
    }
    return HasVoice(pSound) ? pSound : nullptr;
}

// Clears the raw pointers held by the lists, the channel queues and the voices, none of which own
// the sound. A buffer meant to play on must go through TransferBuffer first, otherwise its voice
// is deleted here.
void CSoundMixer::RemoveSound(CSound* pSound) {
    CSoundMixerLock lock(this);
    RemoveAll(m_loopingSounds, pSound);
    RemoveAll(m_pendingSounds, pSound);
    for (int i = 0; i < m_channels.GetSize(); i++) {
        RemoveAll(static_cast<CSoundChannel*>(m_channels.GetAt(i))->m_queue, pSound);
    }
    POSITION pos = m_voices.GetHeadPosition();
    while (pos != nullptr) {
        POSITION posVoice = pos;
        if (static_cast<CVoice*>(m_voices.GetNext(pos))->GetSound() == pSound) DeleteVoiceAt(posVoice);
    }
}

// ---------------------------------------------------------------------------
// Lists

void CSoundMixer::AddLoopingSound(CSound* pSound) {
    CSoundMixerLock lock(this);
    if (!Contains(m_loopingSounds, pSound)) m_loopingSounds.AddHead(pSound);
}

void CSoundMixer::RemoveLoopingSound(CSound* pSound) {
    CSoundMixerLock lock(this);
    RemoveAll(m_loopingSounds, pSound);
}

BOOL CSoundMixer::IsSoundPending(CSound* pSound) {
    CSoundMixerLock lock(this);
    return Contains(m_pendingSounds, pSound);
}

void CSoundMixer::RemovePendingSound(CSound* pSound) {
    CSoundMixerLock lock(this);
    RemoveAll(m_pendingSounds, pSound);
}

// ---------------------------------------------------------------------------
// Channels

CSoundChannel* CSoundMixer::GetChannel(int nChannel) {
    CSoundMixerLock lock(this);
    // m_nLastChannel is -1 before a start and after a shutdown, so every index then gives null.
    // The mixer owns the returned object, and the lock is no longer held for the caller.
    if (nChannel < 0 || nChannel > m_nLastChannel || nChannel >= m_channels.GetSize()) return nullptr;
    return static_cast<CSoundChannel*>(m_channels.GetAt(nChannel));
}

void CSoundMixer::StopChannel(int nChannel) {
    CSoundMixerLock lock(this);
    POSITION pos = m_voices.GetHeadPosition();
    while (pos != nullptr) {
        POSITION posVoice = pos;
        // Deletes the voices directly: looping sounds are not moved to the pending list, and the
        // channel's queue is left as it is.
        if (static_cast<CVoice*>(m_voices.GetNext(pos))->GetChannel() == nChannel) DeleteVoiceAt(posVoice);
    }
}

BOOL CSoundMixer::IsChannelBusy(int nChannel) {
    CSoundMixerLock lock(this);
    for (CVoice* pVoice : Snapshot<CVoice>(m_voices)) {
        if (pVoice->GetChannel() == nChannel && pVoice->IsPlaying()) return TRUE;
    }
    return FALSE;
}

void CSoundMixer::AdvanceQueues() {
    CSoundMixerLock lock(this);
    if (!IsSoundEnabled() || m_bAdvancingQueues) return;
    m_bAdvancingQueues = TRUE;
    {
        for (int i = 0; i < m_nLastChannel; i++) {
            CSoundChannel* pChannel = GetChannel(i);
            if (pChannel == nullptr || pChannel->GetType() != CSOUNDCHANNEL_TYPE_QUEUE) continue;
            if (pChannel->m_queue.IsEmpty()) continue;
            CSound* pHead = static_cast<CSound*>(pChannel->m_queue.GetHead());
            // The playing sound stays at the head of its queue until it ends. For a queue A, B the
            // call after A ends removes A and starts B, and B then stays at the head in turn.
            if (pHead->IsPlaying()) continue;
            pChannel->m_queue.RemoveHead();
            if (!pChannel->m_queue.IsEmpty()) static_cast<CSound*>(pChannel->m_queue.GetHead())->StartPlayback(FALSE);
        }
    }
    m_bAdvancingQueues = FALSE;
}

int CSoundMixer::GetChannelType(int nChannel) {
    if (!m_bInitialized) return 0;
    CSoundChannel* pChannel = GetChannel(nChannel);
    return pChannel != nullptr ? pChannel->GetType() : 0;
}

void CSoundMixer::SetChannelType(int nChannel, int nType) {
    // Channel 0 cannot be changed here, so it keeps the normal type CreateChannels gave it.
    if (nChannel < 1) return;
    CSoundChannel* pChannel = GetChannel(nChannel);
    if (pChannel == nullptr) return;
    pChannel->SetType(
        nType >= CSOUNDCHANNEL_TYPE_NORMAL && nType <= CSOUNDCHANNEL_TYPE_REPLACE ? nType : CSOUNDCHANNEL_TYPE_NORMAL);
}

int CSoundMixer::GetChannelVolume(int nChannel) {
    CSoundChannel* pChannel = GetChannel(nChannel);
    // A missing channel and a silent one both answer 0.
    return pChannel != nullptr ? pChannel->GetVolume() : 0;
}

void CSoundMixer::SetChannelVolume(int nChannel, int nPercent) {
    CSoundMixerLock lock(this);
    CSoundChannel* pChannel = GetChannel(nChannel);
    if (pChannel == nullptr) return;
    // CSoundChannel ignores values out of range, so they are clamped first: 130 sets 100 and -5
    // sets 0.
    pChannel->SetVolume(nPercent < 0 ? 0 : (nPercent > 100 ? 100 : nPercent));
    for (CVoice* pVoice : Snapshot<CVoice>(m_voices)) {
        if (Contains(m_voices, pVoice) && pVoice->GetChannel() == nChannel) pVoice->UpdateVolume();
    }
}

// ---------------------------------------------------------------------------
// Listener and areas

void CSoundMixer::SetListenerPosition(LONG x, LONG y, LONG z) {
    {
        CSoundMixerLock lock(this);
        m_nListenerX = x;
        m_nListenerY = y;
        m_nListenerZ = z;
        // The position is stored even without a 3D listener, so GetListenerPosition answers either
        // way.
        if (m_pListener != nullptr) {
            m_pListener->SetPosition(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z),
                                     DS3D_IMMEDIATE);
        }
    }
    UpdateAllVolumes();
}

void CSoundMixer::GetListenerPosition(POINT& pt, LONG& z) {
    CSoundMixerLock lock(this);
    pt.x = m_nListenerX;
    pt.y = m_nListenerY;
    z = m_nListenerZ;
}

// A width below 1 would divide the pan by zero; it counts as 1.
void CSoundMixer::SetPanWidth(int nWidth) {
    CSoundMixerLock lock(this);
    m_nPanWidth = nWidth < 1 ? 1 : nWidth;
}

void CSoundMixer::SetCurrentArea(const void* pArea) {
    CSoundMixerLock lock(this);
    // The pointer is stored and compared, not followed. Voices of the old area play on until the
    // next RefreshVoices or MakeRoomForVoice drops them.
    m_pCurrentArea = pArea;
}

// ---------------------------------------------------------------------------
// Switches

void CSoundMixer::SetSoundEnabled(BOOL bEnabled) {
    DWORD dwOld = m_dwSwitches;
    // Both sides are reduced to true or false, so any nonzero bEnabled counts as on, and repeating
    // the present state does nothing.
    if (((dwOld & CSOUNDMIXER_SOUND_ON) != 0) == (bEnabled != FALSE)) return;
    m_dwSwitches = bEnabled ? (dwOld | CSOUNDMIXER_SOUND_ON) : (dwOld & ~CSOUNDMIXER_SOUND_ON);
    // The switch is already off here, so RefreshVoices and AdvanceQueues return early and cannot
    // restart what StopAll is silencing.
    if (!bEnabled) StopAll();
}

void CSoundMixer::SetMusicEnabled(BOOL bEnabled) {
    DWORD dwOld = m_dwSwitches;
    if (((dwOld & CSOUNDMIXER_MUSIC_ON) != 0) == (bEnabled != FALSE)) return;
    m_dwSwitches = bEnabled ? (dwOld | CSOUNDMIXER_MUSIC_ON) : (dwOld & ~CSOUNDMIXER_MUSIC_ON);
    if (bEnabled) {
        // Takes up the song the mixer last started; with none, the -1 passed on means stop.
        StartSongAtPosition(m_nCurrentSong, -1, -1, 0);
    } else {
        StopMusic(TRUE);
    }
}

void CSoundMixer::StopAll() {
    // Does not test IsSoundEnabled, because SetSoundEnabled clears that switch before calling.
    CSoundMixerLock lock(this);
    // The guards are saved and put back, not just cleared, since this may run inside a queue step
    // or a refresh that still needs them. While set, this one keeps a stopped queue sound from
    // letting the next one start.
    BOOL bQueueGuard = m_bAdvancingQueues;
    m_bAdvancingQueues = TRUE;
    for (int i = 0; i < m_channels.GetSize(); i++) {
        CSoundChannel* pChannel = static_cast<CSoundChannel*>(m_channels.GetAt(i));
        if (pChannel->GetType() != CSOUNDCHANNEL_TYPE_QUEUE) continue;
        while (!pChannel->m_queue.IsEmpty()) static_cast<CSound*>(pChannel->m_queue.RemoveHead())->StopBuffer();
    }
    m_bAdvancingQueues = bQueueGuard;
    BOOL bRefreshGuard = m_bRefreshingVoices;
    // Keeps a stopped voice from triggering a refresh that would hand its place to a pending
    // sound.
    m_bRefreshingVoices = TRUE;
    for (CVoice* pVoice : Snapshot<CVoice>(m_voices)) {
        if (Contains(m_voices, pVoice)) pVoice->Stop();
    }
    for (CSound* pSound : Snapshot<CSound>(m_pendingSounds)) {
        if (Contains(m_pendingSounds, pSound)) pSound->StopBuffer();
    }
    m_bRefreshingVoices = bRefreshGuard;
    for (CSound* pSound : Snapshot<CSound>(m_loopingSounds)) {
        if (Contains(m_loopingSounds, pSound)) pSound->Stop();
    }
}

// ---------------------------------------------------------------------------
// The wave stream

BOOL CSoundMixer::FileExists(const CString& sName) {
    CString sPath;
    // Falls back to the name as given when there is no application or no alias matches.
    if (g_pTalvik == nullptr || !g_pTalvik->m_lAliases.ResolveFileName(sName, sPath)) sPath = sName;
    CFile cFile;
    if (!cFile.Open(sPath, CFile::modeRead | CFile::typeBinary)) return FALSE;
    cFile.Close();
    // More than a query: success also makes this file the stream's path, so it has to come before
    // StartWaveStream. The test handle is closed by then.
    return waveStreamSetPath(sPath);
}

BOOL CSoundMixer::StartWaveStream() {
    CSoundMixerLock lock(this);
    if (!m_bInitialized) return FALSE;
    return waveStreamOpen(m_pDirectSound) == 0;
}

int CSoundMixer::GetAuxVolume() {
    DWORD dwVolume = 0;
    if (auxGetVolume(m_nAuxDevice, &dwVolume) != MMSYSERR_NOERROR) return 0;
    // The low word is the left channel's level, 0 to 65535. Dividing by 655 gives percent: 65535 /
    // 655 is 100 in whole numbers. A device that cannot be read answers 0.
    return LOWORD(dwVolume) / 655;
}

void CSoundMixer::SetAuxVolume(int nPercent) {
    DWORD dwLevel = static_cast<DWORD>(nPercent) * 655;
    // Puts the same level in both words, left and right. For 50 percent the level is 32750,
    // 0x7FEE, and the value sent is 0x7FEE7FEE; 100 percent gives 65500, which still fits a word.
    auxSetVolume(m_nAuxDevice, (dwLevel & 0xFFFF) | ((dwLevel & 0xFFFF) << 16));
}
