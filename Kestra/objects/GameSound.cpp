// An ambient sound's record: building the sound from it and writing it back.
#include "objects/GameSound.h"

#include <cstring>

#include "AreaObjectSupport.h"
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinRandom.h"
#include "areas/GameArea.h"
#include "game/GameAccess.h"
#include "game/TimerWorld.h"
#include "game/VntGame.h"
#include "objects/GameObjectArray.h"

namespace {

const DWORD TICKS_PER_SECOND = 15;
const DWORD TICKS_PER_DAY = CTimerWorld::TICKS_PER_DAY;
const DWORD TICKS_PER_HOUR = CTimerWorld::TICKS_PER_DAY / 24;
// The memory level at which sounds marked for it stay quiet.
const int LOW_MEMORY_LEVEL = 1;

// Without an application object the memory does not count as low. The level must equal
// LOW_MEMORY_LEVEL; any other value is not low either.
BOOL IsMemoryLow() { return g_pKestraTalvik != nullptr && g_pKestraTalvik->cDimm.GetMemoryLevel() == LOW_MEMORY_LEVEL; }

}  // namespace

// Sets up one of two kinds of sound: a single looping one held in m_looping, or a periodic one
// that IsProcessed builds anew for each playing. The record is corrected in place, so Marshal
// writes back the limited volume and deviation and the changed flags, not the values that were
// read.
CGameSound::CGameSound(CGameArea* pArea, const CAreaFileSoundObject& cRecord)
    : m_soundObject(cRecord), m_bPlaying(FALSE), m_nInterval(0), m_nCounter(0), m_nLastSound(0) {
    m_objectType = TYPE_SOUND;
    const CString sName = AreaObject::NameOf(m_soundObject.m_name);
    if (m_soundObject.m_soundObjectNum == 0 || m_soundObject.m_soundObjectNum > MAX_SOUNDS) {
        // Past ten the names would be read from the fields after them.
        PlatformLog("Ambient sound %s lists %u sounds where 1 to 10 fit; refused", static_cast<LPCSTR>(sName),
                    m_soundObject.m_soundObjectNum);
        return;
    }
    if (m_soundObject.m_volume > MAX_VOLUME) m_soundObject.m_volume = MAX_VOLUME;
    const DWORD dwFlags = m_soundObject.m_dwFlags;
    // Looping needs exactly one sound. A record that asks for it with several loses the flag
    // below, so that IsProcessed treats it as periodic.
    if (m_soundObject.m_soundObjectNum == 1 && (dwFlags & FLAG_LOOPING) != 0) {
        if ((dwFlags & FLAG_QUIET_ON_LOW_MEMORY) == 0 || !IsMemoryLow()) {
            m_looping.m_resWave.SetResRef(CResRef(m_soundObject.m_sounds[0]), TRUE, FALSE);
        }
        m_looping.SetChannel(CHANNEL_LOOPING, pArea);
        m_looping.SetLooping(TRUE);
        if ((dwFlags & FLAG_UNPOSITIONED) == 0) m_looping.SetRange(m_soundObject.m_range);
        m_looping.m_nPitchVariance = static_cast<LONG>(m_soundObject.m_pitchVariance);
        m_looping.SetVolume(m_soundObject.m_volume);
        m_looping.m_nVolumeVariance = m_soundObject.m_volumeVariance;
    } else {
        m_soundObject.m_dwFlags &= ~FLAG_LOOPING;
        // ChooseInterval subtracts the deviation from the period in unsigned arithmetic. With at
        // most half the period it cannot drop below zero: a period of 10 with a deviation of 8 is
        // cut to 5.
        if (m_soundObject.m_periodDeviation > m_soundObject.m_period / 2) {
            m_soundObject.m_periodDeviation = m_soundObject.m_period / 2;
        }
        ChooseInterval();
        // In list order the first sound played is the one after this.
        m_nLastSound = static_cast<BYTE>(m_soundObject.m_soundObjectNum);
    }
    CVntGame* pGame = Game();
    if (pArea == nullptr || pGame == nullptr) return;
    // Registration comes first because it supplies m_id, which the entry of the name needs.
    if (pGame->m_cObjectArray.Add(&m_id, this) != CGameObjectArray::SUCCESS) {
        PlatformLog("Ambient sound %s: the object registry is full; refused", static_cast<LPCSTR>(sName));
        m_id = CGameObjectArray::INVALID_INDEX;
        return;
    }
    m_typeAI.m_sName = sName;
    AreaObject::EnterName(pArea, sName, m_id);
    AddToArea(pArea, {m_soundObject.m_posX, m_soundObject.m_posY}, 0, LIST_BACK);
}

CGameSound::~CGameSound() {
    if (m_bPlaying) m_looping.Stop();
}

// Draws the next wait evenly around the period. A period of 10 and a deviation of 3 give nRandom 0
// to 6, so 7 to 13 seconds, or 105 to 195 counts. A period of 0 gives an interval of 0, and the
// sound is then due at each processed update in its active hours.
void CGameSound::ChooseInterval() {
    const DWORD nDeviation = m_soundObject.m_periodDeviation;
    const DWORD nRandom = static_cast<DWORD>(WinRand()) % (2 * nDeviation + 1);
    m_nInterval = (m_soundObject.m_period + nRandom - nDeviation) * TICKS_PER_SECOND;
    m_nCounter = 0;
}

void CGameSound::Marshal(CAreaFileSoundObject& cRecord) const { cRecord = m_soundObject; }

// Enabling only sets the flag; a loop starts at its next due update in IsProcessed. Disabling
// stops a loop at once, but a periodic sound already started plays to its end. The periodic
// counter is kept and goes on from there when the sound is enabled again.
void CGameSound::SetActive(BOOL bActive) {
    if (bActive) {
        m_soundObject.m_dwFlags |= FLAG_ENABLED;
        return;
    }
    m_soundObject.m_dwFlags &= ~FLAG_ENABLED;
    if (m_bPlaying) {
        m_looping.Stop();
        m_bPlaying = FALSE;
    }
}

BOOL CGameSound::CanSaveGame(LONG& strRef) {
    strRef = -1;
    return TRUE;
}

BOOL CGameSound::IsProcessed(BOOL bTimerRunning, DWORD nTick) {
    // Spreads the work over the ticks by id: with a mask of 3, an object with id 6 is due at ticks
    // 2, 6, 10 and so on.
    if (!bTimerRunning || (nTick & m_AIUpdateMask) != (static_cast<DWORD>(m_id) & m_AIUpdateMask)) return FALSE;
    const DWORD dwFlags = m_soundObject.m_dwFlags;
    if ((dwFlags & FLAG_ENABLED) == 0) return FALSE;
    CVntGame* pGame = Game();
    if (pGame == nullptr) return FALSE;
    const DWORD nHour = (pGame->m_worldTime.m_gameTime % TICKS_PER_DAY) / TICKS_PER_HOUR;
    // One bit per hour, 0 to 23: at 13 hours bit 13 decides.
    const BOOL bActive = (m_soundObject.m_hourMask & (1u << nHour)) != 0;
    const BOOL bQuiet = (dwFlags & FLAG_QUIET_ON_LOW_MEMORY) != 0 && IsMemoryLow();
    const BOOL bPositioned = (dwFlags & FLAG_UNPOSITIONED) == 0;
    if ((dwFlags & FLAG_LOOPING) != 0) {
        if (bActive && !m_bPlaying) {
            // Tried again at the next due update.
            if (bQuiet) return FALSE;
            if (bPositioned) {
                m_looping.PlayAtPosition(m_pos.x, m_pos.y, 0, FALSE);
            } else {
                m_looping.Play(FALSE);
            }
            m_bPlaying = TRUE;
        } else if (!bActive && m_bPlaying) {
            m_looping.Stop();
            m_bPlaying = FALSE;
        }
        return FALSE;
    }
    // Outside its hours the counter stands still, so a wait begun earlier resumes rather than
    // starting over.
    if (!bActive) return FALSE;
    if (m_nCounter != m_nInterval) {
        m_nCounter++;
        return FALSE;
    }
    const WORD nCount = m_soundObject.m_soundObjectNum;
    // The random choice may repeat the last sound. List order wraps: after index 3 of 4 comes (3 +
    // 1) % 4 = 0.
    if ((dwFlags & FLAG_RANDOM_ORDER) != 0) {
        m_nLastSound = static_cast<BYTE>(static_cast<DWORD>(WinRand()) % nCount);
    } else {
        m_nLastSound = static_cast<BYTE>((m_nLastSound + 1) % nCount);
    }
    // Low memory silences this one playing only. The sound has been chosen already and a new
    // interval follows, so the rhythm goes on unheard.
    if (!bQuiet) {
        // The sound plays on after its holder here is gone.
        CSound cSound;
        cSound.m_resWave.SetResRef(CResRef(m_soundObject.m_sounds[m_nLastSound]), TRUE, FALSE);
        cSound.SetKeepPlayingOnDestroy(TRUE);
        cSound.SetChannel(CHANNEL_PERIODIC, m_pArea);
        if (bPositioned) cSound.SetRange(m_soundObject.m_range);
        cSound.m_nPitchVariance = static_cast<LONG>(m_soundObject.m_pitchVariance);
        cSound.SetVolume(m_soundObject.m_volume);
        cSound.m_nVolumeVariance = m_soundObject.m_volumeVariance;
        if (bPositioned) {
            cSound.PlayAtPosition(m_pos.x, m_pos.y, 0, FALSE);
        } else {
            cSound.Play(FALSE);
        }
    }
    ChooseInterval();
    return FALSE;
}

// Skipped time does not move the counter on.
BOOL CGameSound::CompressTime(DWORD /*deltaTime*/) { return TRUE; }

void CGameSound::RemoveFromArea() { AreaObject::LeaveForGood(this); }
