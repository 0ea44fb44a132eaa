// An area's ambient sound: one sound that loops while the area is active
// during chosen hours, or a list of up to ten sounds played one at a time at
// randomised intervals. Built from an ambient sound record of the area file,
// which it keeps and writes back as it then stands; it registers itself,
// stands in its area's back list and is named in the area's table of named
// objects.
//
// All its work runs inside its due test, which always answers FALSE: the
// loop starts and stops by the hour, the periodic sounds play one at a time.
#pragma once

#include "WinTypes.h"
#include "areas/AreaFileRecords.h"
#include "objects/GameObject.h"
#include "sound/TkSound.h"

class CGameArea;

class CGameSound : public CGameObject {
public:
    static constexpr DWORD FLAG_ENABLED = 0x01;
    static constexpr DWORD FLAG_LOOPING = 0x02;
    static constexpr DWORD FLAG_UNPOSITIONED = 0x04;
    static constexpr DWORD FLAG_RANDOM_ORDER = 0x08;
    static constexpr DWORD FLAG_QUIET_ON_LOW_MEMORY = 0x10;
    static constexpr WORD MAX_SOUNDS = 10;
    static constexpr WORD MAX_VOLUME = 100;
    // The mixer channels of a looping ambient sound and of a periodic one.
    static constexpr int CHANNEL_LOOPING = 16;
    static constexpr int CHANNEL_PERIODIC = 17;

    // Builds the sound from its record, registers it, places it and names
    // it. A record that lists no sound or more than ten is refused (logged),
    // and so is a sound the registry does not take: m_id then stays
    // INVALID_INDEX, the area is left as it was and the caller deletes it.
    CGameSound(CGameArea* pArea, const CAreaFileSoundObject& cRecord);
    ~CGameSound() override;

    // The record as it stands now.
    void Marshal(CAreaFileSoundObject& cRecord) const;
    // On sets the enabled flag; off clears it and stops the loop.
    void SetActive(BOOL bActive);

    BOOL CanSaveGame(LONG& strRef) override;
    // Plays the sound by the hour; never asks for AIUpdate.
    BOOL IsProcessed(BOOL bTimerRunning, DWORD nTick) override;
    BOOL CompressTime(DWORD deltaTime) override;
    // Leaves the area, unregisters and deletes the sound.
    void RemoveFromArea() override;

    CAreaFileSoundObject m_soundObject;
    CSound m_looping;
    BOOL m_bPlaying;
    // Ticks to the next play of a periodic sound, and ticks since the last.
    DWORD m_nInterval;
    DWORD m_nCounter;
    BYTE m_nLastSound;

private:
    // The next interval: the period with a random deviation, in ticks.
    void ChooseInterval();
};
