// The area's music and background sound: the song of each song kind, resumed
// where it was left; the day and night ambient loops, switched and
// cross-faded by the hour; and the area's reverb.
#include "KestraTalvik.h"
#include "areas/GameArea.h"
#include "areas/Weather.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "messages/MessageArea.h"
#include "messages/MessageHandler.h"
#include "objects/GameObjectArray.h"

namespace {

const SHORT SONG_KINDS = 10;
// The level of dawn and dusk at which the song changes.
const BYTE SONG_CHANGE_LEVEL = 128;
const LONG TRANSITION_AT_ONCE = 1;
const LONG TRANSITION_END_OF_BATTLE = 2;
const LONG TRANSITION_STOP = 3;
const LONG TRANSITION_DAY_NIGHT = 6;
const int LOW_MEMORY_LEVEL = 1;
const LONG HIGHEST_REVERB = 25;

BOOL IsBattleKind(SHORT nKind) { return nKind >= 2 && nKind <= 4; }

}  // namespace

void CGameArea::StartSong(int nSong, int nSection, int nPosition, int nTransition) {
    if (g_pKestraTalvik != nullptr) {
        g_pKestraTalvik->cSoundMixer.StartSongAtPosition(nSong, nSection, nPosition, nTransition);
    }
}

// Without the application the answer is -1, the same number GetSongNumber gives for no song.
int CGameArea::GetCurrentSong() {
    return g_pKestraTalvik != nullptr ? g_pKestraTalvik->cSoundMixer.GetCurrentSong() : -1;
}

BOOL CGameArea::IsMusicPlaying() {
    return g_pKestraTalvik != nullptr && !g_pKestraTalvik->cSoundMixer.IsMusicStopped();
}

// Gives the song number for a kind, or -1 for no song or an unknown kind. SONG_BY_CLOCK picks the
// day or night entry by the world time.
SHORT CGameArea::GetSongNumber(SHORT nKind) {
    LONG nEntry;
    if (nKind >= 0 && nKind < SONG_KINDS) {
        nEntry = m_songs.m_songs[nKind];
    } else if (nKind == SONG_BY_CLOCK) {
        CVntGame* pGame = Game();
        const LONG t =
            pGame != nullptr ? static_cast<LONG>(pGame->m_worldTime.m_gameTime % CTimerWorld::TICKS_PER_DAY) : 0;
        // Dusk still counts as day here and dawn still as night, since the day runs from DAY_START
        // up to NIGHT_START.
        nEntry = m_songs.m_songs[t >= CTimerWorld::DAY_START && t < CTimerWorld::NIGHT_START ? SONG_DAY : SONG_NIGHT];
    } else {
        return -1;
    }
    // Only the low byte counts, read as signed: 300 (0x12C) gives 44, and 0xFF gives -1. Zero also
    // means no song and is turned into -1.
    const SHORT nSong = static_cast<signed char>(nEntry & 0xFF);
    return nSong == 0 ? -1 : nSong;
}

void CGameArea::PlaySong(SHORT nKind, LONG nTransition) {
    if (IsBattleKind(nKind)) {
        // An area without a battle song ignores battle kinds altogether: the recorded kind and the
        // playing song stay as they are.
        const SHORT nBattle = static_cast<signed char>(m_songs.m_songs[SONG_BATTLE] & 0xFF);
        if (nBattle == 0 || nBattle == -1) return;
    }
    // This must look at the old kind before it is overwritten below. Leaving battle overrides
    // whatever transition the caller asked for.
    if (m_nSongKind == SONG_BATTLE) nTransition = TRANSITION_END_OF_BATTLE;
    m_nSongKind = nKind;
    // Set before the returns below, so a repeated call for battle renews the countdown even when
    // the song is already playing.
    if (nKind == SONG_BATTLE) m_nBattleCountdown = BATTLE_TICKS;
    CVntGame* pGame = Game();
    // An area that isn't shown still records its kind, but makes no sound and sends no message.
    if (pGame == nullptr || pGame->GetVisibleArea() != this) return;
    const SHORT nSong = GetSongNumber(nKind);
    if (nSong == GetCurrentSong()) return;
    int nSection = 0;
    int nPosition = -1;
    if (g_pKestraTalvik == nullptr || !g_pKestraTalvik->FindMusicPosition(m_resRef, nSong, nSection, nPosition)) {
        nSection = 0;
        nPosition = -1;
    }
    if (IsBattleKind(nKind)) {
        // Battle songs start from the beginning at once, whatever position was found and whatever
        // transition was chosen above.
        StartSong(nSong, 0, -1, TRANSITION_AT_ONCE);
    } else {
        // With no song to change to, an immediate change becomes a stop.
        if (nSong == -1 && nTransition == TRANSITION_AT_ONCE) nTransition = TRANSITION_STOP;
        StartSong(nSong, nSection, nPosition, nTransition);
    }
    if (Hosting() && m_nAIScriptId != CGameObjectArray::INVALID_INDEX) {
        // The host sends the kind, not the song number.
        g_pKestraTalvik->m_cMessageHandler.AddMessage(new CMessagePlayAreaSong(m_nAIScriptId, m_nAIScriptId, nKind), 0);
    }
}

// The position is kept under the area and the song. PlaySong looks it up by the same pair.
void CGameArea::SaveSongPosition() {
    if (g_pKestraTalvik != nullptr) g_pKestraTalvik->StoreMusicPosition(m_resRef, GetCurrentSong());
}

// Starts a loop or, if it already plays, only changes its volume. A base volume of 80 at 50
// percent plays at 40.
void CGameArea::PlayAmbient(CSound& cSound, const BYTE (&aNames)[2][8], WORD nBase, BOOL bStartSilent) {
    const int nVolume = nBase * m_nAmbientVolumePercent / 100;
    if (cSound.IsPlaying()) {
        cSound.SetVolume(nVolume);
        return;
    }
    // The cross-fade passes FALSE so that a loop at zero volume is not started. The plain day and
    // night settings pass TRUE and start it even when silent.
    if (!bStartSilent && nVolume <= 0) return;
    const BOOL bLowMemory = g_pKestraTalvik != nullptr && g_pKestraTalvik->cDimm.GetMemoryLevel() == LOW_MEMORY_LEVEL;
    const CResRef cName(aNames[bLowMemory ? 0 : 1]);
    // The name is set before the test for an empty one, so a sound without a loop does not keep
    // its former name.
    if (cSound.m_resWave.GetResRef().IsNotEqual(cName)) cSound.m_resWave.SetResRef(cName, TRUE, FALSE);
    if (cName.IsEmpty()) return;
    cSound.SetLooping(TRUE);
    cSound.SetChannel(1, this);
    cSound.SetVolume(nVolume);
    cSound.Play(FALSE);
}

// The night loop is stopped first, so that only the day loop sounds. The stored volume is the one
// before the percentage, which PlayAmbient applies.
void CGameArea::SetDayAmbient() {
    m_sndAmbientNight.Stop();
    m_nAmbientDayVolume = static_cast<WORD>(m_songs.m_dayAmbientVolume);
    PlayAmbient(m_sndAmbientDay, m_songs.m_dayAmbient, m_nAmbientDayVolume, TRUE);
    if (m_cVantorel.m_wAreaType & 0x2) m_cVantorel.SetDay();
}

void CGameArea::SetNightAmbient() {
    m_sndAmbientDay.Stop();
    m_nAmbientNightVolume = static_cast<WORD>(m_songs.m_nightAmbientVolume);
    PlayAmbient(m_sndAmbientNight, m_songs.m_nightAmbient, m_nAmbientNightVolume, TRUE);
    if (m_cVantorel.m_wAreaType & 0x2) m_cVantorel.SetNight();
}

// Day and night loops cross-fade by the level of dawn or dusk (255 full day).
void CGameArea::SetTwilightAmbient(BYTE nLevel) {
    const WORD nDay = static_cast<WORD>(m_songs.m_dayAmbientVolume);
    const WORD nNight = static_cast<WORD>(m_songs.m_nightAmbientVolume);
    // With day 80, night 60 and level 128, the day loop gets 80 * 128 / 256 = 40 and the night
    // loop 60 - 30 = 30. At level 0 the day loop is at 0 and the night loop at its full 60.
    m_nAmbientDayVolume = static_cast<WORD>(nDay * nLevel / 256);
    PlayAmbient(m_sndAmbientDay, m_songs.m_dayAmbient, m_nAmbientDayVolume, FALSE);
    m_nAmbientNightVolume = static_cast<WORD>(nNight - nNight * nLevel / 256);
    PlayAmbient(m_sndAmbientNight, m_songs.m_nightAmbient, m_nAmbientNightVolume, FALSE);
}

void CGameArea::DawnStep(BYTE nLevel, BYTE bAllowMovie) {
    SetTwilightAmbient(nLevel);
    if (nLevel == SONG_CHANGE_LEVEL) {
        // The day song starts from its beginning each morning.
        if (g_pKestraTalvik != nullptr) g_pKestraTalvik->RemoveMusicPosition(m_resRef, GetSongNumber(SONG_DAY));
        PlaySong(SONG_DAY, TRANSITION_DAY_NIGHT);
    }
    if (m_cVantorel.m_wAreaType & 0x2) m_cVantorel.DawnStep(nLevel, bAllowMovie);
}

void CGameArea::DuskStep(BYTE nLevel, BYTE bAllowMovie) {
    SetTwilightAmbient(nLevel);
    // Unlike at dawn, no position is removed, so the night song may resume where it was left.
    if (nLevel == SONG_CHANGE_LEVEL) PlaySong(SONG_NIGHT, TRANSITION_DAY_NIGHT);
    if (m_cVantorel.m_wAreaType & 0x2) m_cVantorel.DuskStep(nLevel, bAllowMovie);
}

// Sets loops, song and light for a time within the day. The ambient volume comes first because the
// calls below scale the loops by it.
void CGameArea::SetTimeOfDay(LONG nTime, BYTE bAllowMovie) {
    // Rain drowns the area's loops while its own ambience plays.
    SetAmbientVolume(CVantorel::s_pWeather != nullptr ? CVantorel::s_pWeather->GetAmbientVolume()
                                                      : m_nAmbientVolumePercent);
    if (nTime >= CTimerWorld::DAY_START && nTime < CTimerWorld::DUSK_START) {
        SetDayAmbient();
    } else if (nTime >= CTimerWorld::DUSK_START && nTime < CTimerWorld::NIGHT_START) {
        // Falls from 255 at the start of dusk toward 0: halfway through it is 255 - 128 = 127.
        // Dawn below rises from 0, and is at 128 halfway.
        DuskStep(static_cast<BYTE>(255 - (nTime - CTimerWorld::DUSK_START) * 256 / CTimerWorld::TWILIGHT_TICKS),
                 bAllowMovie);
    } else if (nTime >= CTimerWorld::DAWN_START && nTime < CTimerWorld::DAY_START) {
        DawnStep(static_cast<BYTE>((nTime - CTimerWorld::DAWN_START) * 256 / CTimerWorld::TWILIGHT_TICKS), bAllowMovie);
    } else {
        // Whatever lies outside the three spans above is night, on both sides of midnight.
        SetNightAmbient();
    }
}

void CGameArea::ApplyReverb() {
    const LONG nReverb = static_cast<LONG>(m_songs.m_reverb);
    // A value outside 0 to 25 leaves the mixer's present environment in place.
    if (nReverb < 0 || nReverb > HIGHEST_REVERB || g_pKestraTalvik == nullptr) return;
    g_pKestraTalvik->cSoundMixer.GetEAX().SetEnvironment(static_cast<int>(nReverb));
}
