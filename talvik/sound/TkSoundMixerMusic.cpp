// The mixer's music front end: the streaming library and the music manager
// started on the mixer's device, the song list, and the game's requests to
// start, queue, cross-fade and stop songs, all turned into the music
// manager's calls under the mixer's lock.
#include <cstdio>
#include <vector>

#include "WinDebug.h"
#include "WinFiles.h"
#include "base/TkAssert.h"
#include "sound/TkMusic.h"
#include "sound/TkSoundLib.h"
#include "sound/TkSoundMixer.h"
#include "sound/TkWaveStream.h"

namespace {

const int MUSIC_BLOCKS = 16;
const int MUSIC_BLOCK_SIZE = 8192;
const int MUSIC_RATE = 22050;
const int MUSIC_PATH = 260;
const int FADE_IN_MS = 5000;

// Every stream of the game is compressed audio.
BOOL EveryNameCompressed(char* /*pszName*/) { return TRUE; }

void DiscardMessage(const char* /*pszText*/) {}

}  // namespace

void CSoundMixer::StartMusic() {
    CSoundMixerLock lock(this);
    if (soundInit(m_hWnd, m_pDirectSound, MUSIC_BLOCKS, MUSIC_BLOCK_SIZE, MUSIC_RATE) != SOUND_ERR_NONE) return;
    if (musicInit(EveryNameCompressed) != MUSIC_OK) return;
    musicSetMessageSink(DiscardMessage);
    m_bMusicReady = TRUE;
}

void CSoundMixer::UpdateMusic() {
    CSoundMixerLock lock(this);
    if (IsMusicEnabled() && m_bMusicReady) {
        soundServiceAll();
        musicUpdate();
    }
    // The wave stream's part is 0.2 seconds of sound: refilling it at every
    // service step (25 ms) keeps it well ahead of the play cursor.
    waveStreamService();
}

void CSoundMixer::SetMusicFolder(const CString& sFolder) {
    if (!m_bMusicReady) return;
    CSoundMixerLock lock(this);
    TK_ASSERT(m_nNumSongs == 0);
    m_sMusicFolder = sFolder;
    int nLength = m_sMusicFolder.GetLength();
    if (nLength > 0 && (m_sMusicFolder[nLength - 1] == '/' || m_sMusicFolder[nLength - 1] == '\\')) {
        m_sMusicFolder = m_sMusicFolder.Left(nLength - 1);
    }
}

BOOL CSoundMixer::SetSongList(int nNumSongs, const char* const* apszNames) {
    if (!m_bMusicReady) return FALSE;
    CSoundMixerLock lock(this);
    TK_ASSERT(m_nNumSongs == 0);
    TK_ASSERT(0 < nNumSongs && nNumSongs <= CSOUNDMIXER_MAX_SONGS);
    musicSetFolder(m_sMusicFolder, "acm");
    std::vector<std::vector<char>> aPaths(static_cast<size_t>(nNumSongs), std::vector<char>(MUSIC_PATH, 0));
    std::vector<const char*> aPointers;
    for (int i = 0; i < nNumSongs; i++) {
        const char* pszName = apszNames != nullptr && apszNames[i] != nullptr ? apszNames[i] : "";
        // The names come from the music table: only a plain file name may
        // become a path. A song that is refused keeps its number, silent.
        if (pszName[0] != 0 && !IsPlainFileName(pszName, MUSIC_PATH - 1)) {
            PlatformLog("Music: the song file name \"%s\" is not a plain file name; song %d is silent", pszName, i);
            pszName = "";
        }
        if (pszName[0] != 0) {
            snprintf(aPaths[static_cast<size_t>(i)].data(), MUSIC_PATH, "%s/%s", static_cast<LPCSTR>(m_sMusicFolder),
                     pszName);
        }
        aPointers.push_back(aPaths[static_cast<size_t>(i)].data());
    }
    musicLoadSongs(aPointers.data(), nNumSongs);
    m_nNumSongs = nNumSongs;
    return TRUE;
}

void CSoundMixer::SetMusicVolume(int nPercent) {
    if (!m_bMusicReady) return;
    CSoundMixerLock lock(this);
    musicSetVolume(nPercent * SOUND_MAX_VOLUME / 100);
}

int CSoundMixer::GetMusicVolume() {
    if (!m_bMusicReady) return 0;
    CSoundMixerLock lock(this);
    return musicGetVolume() * 100 / SOUND_MAX_VOLUME;
}

void CSoundMixer::ApplyMusicFolder() {
    if (!m_bMusicReady) return;
    CSoundMixerLock lock(this);
    TK_ASSERT(m_nNumSongs == 0);
    musicSetFolder(m_sMusicFolder, "acm");
}

void CSoundMixer::StopMusic(BOOL bImmediately) {
    if (!m_bMusicReady) return;
    CSoundMixerLock lock(this);
    if (m_nCurrentSong == -1) return;
    if (bImmediately) {
        musicStopNow();
    } else {
        musicStopAtEnd();
    }
    m_nLastSong = m_nCurrentSong;
    m_nCurrentSong = -1;
}

void CSoundMixer::StartSong(int nSong, int nType) { StartSongAtSection(nSong, 0, nType); }

void CSoundMixer::StartSongAtSection(int nSong, int nSection, int nType) {
    StartSongAtPosition(nSong, nSection, -1, nType);
}

namespace {

// The fade of a transition type; -1 for the types that are no cross-fade.
int FadeOfType(int nType, BOOL bStopping) {
    switch (nType) {
        case 0:
        case 3:
            return 1500;
        case 4:
        case 6:
            return 15000;
        case 5:
            return bStopping ? 500 : 200;
        case 7:
            return 10;
        default:
            return (nType & 0x10000) ? (nType & 0xFFFF) : -1;
    }
}

}  // namespace

void CSoundMixer::StartSongAtPosition(int nSong, int nSection, int nPosition, int nType) {
    if (!IsMusicEnabled() || !m_bMusicReady) return;
    CSoundMixerLock lock(this);
    if (nSection < 0) {
        nSection = 0;
        nPosition = -1;
    }
    BOOL bFadeIn = nType != 0 && !(nSong != -1 && nSong != 0 && nType == 2);
    if (nSong == m_nCurrentSong) {
        // Nothing to start or stop; a position still fades in below.
        bFadeIn = TRUE;
    } else if (nSong != -1 && nSong != 0) {
        if (nType == 1) {
            musicPlayAt(nSong, nSection, nPosition);
        } else if (nType == 2) {
            musicQueueSong(nSong, nSection, nPosition);
        } else if (FadeOfType(nType, FALSE) >= 0) {
            musicTransition(nSong, nSection, nPosition, FadeOfType(nType, FALSE));
        }
        m_nCurrentSong = m_nLastSong = nSong;
    } else {
        if (nType == 1) {
            StopMusic(TRUE);
        } else if (nType != 2 && FadeOfType(nType, TRUE) >= 0) {
            musicTransition(-1, nSection, nPosition, FadeOfType(nType, TRUE));
        } else {
            StopMusic(FALSE);
        }
        m_nCurrentSong = m_nLastSong = -1;
    }
    // Song 0 is no music: a fade-in would undo the fade that stops it.
    if (nSong > 0 && nPosition >= 0 && bFadeIn) musicFadeIn(FADE_IN_MS);
}

void CSoundMixer::SetMusicSlot(int nSlot, int nSong) {
    if (!m_bMusicReady) return;
    CSoundMixerLock lock(this);
    TK_ASSERT(0 <= nSong && nSong < m_nNumSongs);
    TK_ASSERT(0 <= nSlot && nSlot < CSOUNDMIXER_MAX_MUSICSLOTS);
    m_musicSlots[nSlot] = nSong;
}

void CSoundMixer::PlayMusicSlot(int nSlot, BOOL bImmediately) {
    if (!m_bMusicReady) return;
    CSoundMixerLock lock(this);
    TK_ASSERT(0 <= nSlot && nSlot < CSOUNDMIXER_MAX_MUSICSLOTS);
    const int nSong = m_musicSlots[nSlot];
    if (nSong == m_nCurrentSong) return;
    if (nSong == -1) {
        StopMusic(bImmediately);
    } else if (bImmediately) {
        musicPlay(nSong);
    } else {
        musicQueueSong(nSong, 0, 0);
    }
    m_nCurrentSong = m_nLastSong = nSong;
}

BOOL CSoundMixer::IsMusicStopped() {
    CSoundMixerLock lock(this);
    return musicCurrentSong() < 0;
}

BOOL CSoundMixer::IsMusicTransitionPending() {
    CSoundMixerLock lock(this);
    return musicTransitionPending();
}

int CSoundMixer::GetCurrentSong() {
    CSoundMixerLock lock(this);
    return m_nCurrentSong;
}

int CSoundMixer::GetMusicPlayingSong() {
    CSoundMixerLock lock(this);
    return musicPlayingSong();
}

int CSoundMixer::GetMusicPlayingSection() {
    CSoundMixerLock lock(this);
    return musicPlayingSection();
}

int CSoundMixer::GetMusicPlayingPosition() {
    CSoundMixerLock lock(this);
    return musicPlayingPosition();
}
