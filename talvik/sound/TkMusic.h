// The music manager: songs made of sections, each section a compressed
// audio file, played through one handle of the streaming library, the music
// handle, whose read callback is the sequencer. Whenever a section ends in
// the middle of a read, the sequencer chooses the next one (on in the same
// song, into the queued song, through a short bridging file, or to silence)
// and goes on reading it within the same read, so sections join without a
// gap.
//
// A song file (text; lines cut at their first CR or LF, leading blanks
// stripped, '#' lines skipped, 255 characters a line):
//   line 1  the song's name (7 characters kept)
//   line 2  the number of sections (at most 127)
//   then a line per section: its name (up to the first blank, 7 characters
//   kept) and pairs: "@tag VALUE" (a bridging file's name, or "none" or
//   "end"), or "SONG SECTION": where the music goes from this section when
//   SONG is queued ("none" and "end" go nowhere). An empty line ends the
//   list early. Names are letters, digits, '_', '-' and '#': they become
//   file names.
// A section NAME of song SONG is the file FOLDER/SONG/SONGNAME.acm (NAME
// beginning with "SPC": FOLDER/NAME.acm).
//
// Results: 0 success, 1 not initialised, 2 no song table, 3 no music
// handle, 5 refused.
//
// Threads: every call takes the streaming library's lock, under which the
// sequencer runs inside the library's refill. The mixer is the one caller
// in the game and calls under its own lock (first); the notifications the
// music handle sends (its end, a finished fade, silence) arrive on the
// sound thread inside soundServiceAll, under both locks.
#pragma once

#include "WinTypes.h"
#include "sound/TkSoundStream.h"

#define MUSIC_NAME_SIZE 8
#define MUSIC_MAX_SECTIONS 127
#define MUSIC_FOLDER_SIZE 256
#define MUSIC_EXTENSION_SIZE 16
#define MUSIC_PATH_SIZE 256
#define MUSIC_LINE_SIZE 256
#define MUSIC_LIST_LINE_SIZE 81
#define MUSIC_LIST_MAX_SONGS 75
#define MUSIC_RING_BLOCKS 8
#define MUSIC_RING_BLOCK_SIZE 32768

#define MUSIC_OK 0
#define MUSIC_ERR_NOT_INITIALIZED 1
#define MUSIC_ERR_NO_SONGS 2
#define MUSIC_ERR_NO_HANDLE 3
#define MUSIC_ERR_REFUSED 5

// The transition state: none, fading in, stopping after a fade-out; 0 or
// more is the song to start after the fade-out.
#define MUSIC_TRANSITION_NONE (-3)
#define MUSIC_TRANSITION_FADE_IN (-2)
#define MUSIC_TRANSITION_STOP (-1)

// The sequencer's sections besides real ones.
#define MUSIC_SECTION_BRIDGE (-1)
#define MUSIC_SECTION_SILENCE (-2)

struct MusicSong;
struct SoundHandle;

typedef const char* (*MUSICPATHPROC)(const char* pszPath);
typedef void (*MUSICMESSAGEPROC)(const char* pszText);

struct MusicName {
    char m_szName[MUSIC_NAME_SIZE];
};

// The bytes of the last read that came from one section after the one it
// began in (in order); the library records a range for each.
struct MusicPart {
    int m_nSong;
    int m_nSection;
    int m_nBytes;
};
#define MUSIC_MAX_PARTS 32

// ---- Start and end ----
// Starts the stream table with the predicate; the manager is usable.
int musicInit(STREAMNAMEPREDICATE pfnCompressed);
int musicShutdown();
// musicInit again, then the song that was current from its start.
int musicRestart();
void musicSetFolder(const char* pszFolder, const char* pszExtension);
void musicSetPathHook(MUSICPATHPROC pfnPath);
void musicSetFileHooks(STREAMOPENPROC pfnOpen, STREAMREADPROC pfnRead, STREAMGETSPROC pfnGets, STREAMSEEKPROC pfnSeek,
                       STREAMCLOSEPROC pfnClose);
void musicSetMessageSink(MUSICMESSAGEPROC pfnMessage);
void musicMessage(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));

// ---- Songs ----
// Reads every song file; a file that cannot be read, or that is refused,
// leaves its song without sections.
int musicLoadSongs(const char* const* apszFiles, int nCount);
// A list file: a count, then a song file name a line (an empty line ends it).
int musicLoadSongList(const char* pszPath);
// FOLDER/FILE: each line up to its first blank names a song file in FOLDER;
// answers how many.
int musicLoadSongsFromListFile(const char* pszFile, const char* pszFolder);
int musicLoadSongsV(int nCount, const char* const* apszFiles);
int musicSongCount();
// The song's file and section names (for the tests and tools).
const MusicSong* musicGetSong(int nSong);
int musicSongSectionCount(const MusicSong* pSong);
const char* musicSongName(const MusicSong* pSong);
const char* musicSongSectionName(const MusicSong* pSong, int nSection);
const char* musicSongTag(const MusicSong* pSong, int nSection);
// Where section nSection of the song goes when nTarget is queued; -1 none.
int musicSongTransition(const MusicSong* pSong, int nSection, int nTarget);
// The file of a section (or bridging file) of a song, in a buffer each call
// overwrites; null for a name that cannot be a file name.
const char* sectionFileName(int nSong, const char* pszSection);

// ---- Playing ----
int musicEnable(BOOL bEnabled);
int musicPlayAt(int nSong, int nSection, int nPosition);
int musicPlay(int nSong);
int musicPlaySong(int nSong);
int musicStart(int nSong, int nSection, int nPosition);
int musicQueueSong(int nSong, int nSection, int nPosition);
int musicNextSong();
int musicPrevSong();
int musicStopAtEnd();
int musicStopNow();
// Fades out over the duration, then starts nSong (or stops for -1).
int musicTransition(int nSong, int nSection, int nPosition, int nDurationMs);
int musicFadeIn(int nDurationMs);
int musicRestartFade(int nUnused1, int nUnused2, int nFadeOutMs, int nUnused4, int nFadeInMs);
int musicPause();
int musicResume();
BOOL musicIsPaused();
int musicGetVolume();
int musicSetVolume(int nVolume);
int musicSetPosition(int nPosition);
BOOL musicTransitionPending();
int musicDrain();
int musicUpdate();

// ---- State ----
int musicCurrentSong();
int musicCurrentSection();
int musicQueuedSong();
const MusicSong* musicCurrentSongRecord();
const char* musicCurrentSectionName();
// Bytes of the last read that came from sections after the one that ended
// in it, and those sections in order.
int musicNewSectionBytes();
int musicNewSectionParts(MusicPart* aParts, int nMax);
int musicTransitionState();
SoundHandle* musicGetHandle();

// New arrays of copied names (delete[] them); null with 0 when there are none.
MusicName* musicSongNames(int* pCount);
MusicName* musicSectionNames(int* pCount);
int musicFindSong(const char* pszName);
int musicFindSection(int nSong, const char* pszName);
// In the named song, or in the current song when the song name is null.
int musicFindSectionByName(const char* pszSong, const char* pszSection);

// ---- What is heard at the play cursor ----
int musicPlayingSong();
int musicPlayingSection();
int musicPlayingPosition();

// Opens a section file as a stream; 0 when it cannot be opened.
int openSectionFile(const char* pszPath);
int openSongSection(int nSong, int nSection);
