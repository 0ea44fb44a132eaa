// The music manager's own state, shared by its sources; used under the
// streaming library's lock.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "sound/TkMusic.h"

typedef std::array<char, MUSIC_NAME_SIZE> MusicShortName;

struct MusicSong {
    MusicShortName m_szName;
    std::string m_sFileName;
    // Section count x song count entries: where section j goes when song k is
    // queued, at j x song count + k; -1 none. Empty when the file was not read.
    std::vector<signed char> m_aTransitions;
    std::vector<MusicShortName> m_aTags;
    std::vector<MusicShortName> m_aSections;
    int m_nSections = 0;
};

struct SMusicManager {
    BOOL m_bInitialized = FALSE;
    BOOL m_bEnabled = FALSE;
    STREAMNAMEPREDICATE m_pfnCompressed = nullptr;
    // Song count + 1 records: the last is the "no song" record.
    std::vector<MusicSong> m_aSongs;
    int m_nSongs = 0;
    char m_szFolder[MUSIC_FOLDER_SIZE] = {};
    char m_szExtension[MUSIC_EXTENSION_SIZE] = "acm";
    char m_szPath[MUSIC_PATH_SIZE] = {};
    MUSICPATHPROC m_pfnPath = nullptr;
    MUSICMESSAGEPROC m_pfnMessage = nullptr;
    SoundHandle* m_pHandle = nullptr;
    int m_nVolume = 32767;
    int m_nCurrentSong = -1;
    int m_nCurrentSection = 0;
    int m_nSectionStream = 0;
    // The section being read, kept for callers.
    int m_nRecordSong = -1;
    MusicShortName m_szSectionName = {};
    BOOL m_bHasSectionName = FALSE;
    int m_nNewSectionBytes = 0;
    MusicPart m_aParts[MUSIC_MAX_PARTS] = {};
    int m_nParts = 0;
    int m_nQueuedSong = -1;
    int m_nQueuedSection = -1;
    int m_nQueuedPosition = -1;
    int m_nTransition = MUSIC_TRANSITION_NONE;
    int m_nPendingSection = 0;
    int m_nPendingPosition = 0;
    int m_nPauseCount = 0;
    // Where the music handle started: a seek of the handle goes back there.
    int m_nStartSong = -1;
    int m_nStartSection = 0;
};

extern SMusicManager g_cMusic;

// Whether the song index names a song with sections read from its file.
bool MusicHasTable(int nSong);
bool MusicNameEquals(const char* pszA, const char* pszB);
void MusicCopyName(MusicShortName& aName, const char* pszText, size_t nLength);
