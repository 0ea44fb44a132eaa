// The music manager's playing side: the music handle, the sequencer that is
// its data source, the notifications it receives, and the requests of the
// mixer (start, queue, cross-fade, stop, pause, volume, what is heard).
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "sound/TkMusicInternal.h"
#include "sound/TkRangeList.h"
#include "sound/TkSoundLib.h"

// Feeds a streamed sound handle with music pulled section by section from files, and turns control
// calls into changes of one shared state, g_cMusic. Reads of the handle reach Sequence through
// MusicRead; at the end of a section it picks the next one from the transition table, the
// section's tag and the queue. A queued song therefore waits for a section end, while Start
// replaces the handle at once. Fades end in musicNotify, which carries out the waiting transition.
// musicInit has to run and songs have to be loaded before a handle can be made.
SMusicManager g_cMusic;

namespace {

// The music handle's open callback answers this: any value but -1.
const int MUSIC_STREAM = 1;
const DWORD MUSIC_PLAY_FLAGS = SOUND_PLAY_STREAMED | SOUND_PLAY_RELEASE_AT_END | SOUND_PLAY_SOURCE_ENDS;
const DWORD MUSIC_MODE_FLAGS = SOUND_MODE_VOLUME | SOUND_MODE_16BIT;
const int MUSIC_FADE_IN_MS = 5000;

// Stream 0 stands for "none open", so closing twice does no harm, and the next read of the
// sequencer opens the current section afresh.
void CloseSectionStream() {
    if (g_cMusic.m_nSectionStream != 0) streamClose(g_cMusic.m_nSectionStream);
    g_cMusic.m_nSectionStream = 0;
}

// A null name is kept apart from an empty one by the flag, since the buffer holds an empty text in
// both cases; musicCurrentSectionName answers null only by the flag.
void KeepRecord(int nSong, const char* pszName) {
    SMusicManager& g = g_cMusic;
    g.m_nRecordSong = nSong;
    g.m_bHasSectionName = pszName != nullptr;
    MusicCopyName(g.m_szSectionName, pszName != nullptr ? pszName : "", pszName != nullptr ? strlen(pszName) : 0);
}

void ForgetRecord() {
    g_cMusic.m_nRecordSong = -1;
    g_cMusic.m_bHasSectionName = FALSE;
}

// Does no range check: callers must have tested the number first, by MusicHasTable or against
// m_nSongs.
const MusicSong& Song(int nSong) { return g_cMusic.m_aSongs[static_cast<size_t>(nSong)]; }

// Where section nSection of nSong goes when nTarget is queued.
int Entry(int nSong, int nSection, int nTarget) {
    // The table is one row per section, each m_nSongs wide: with 4 songs, section 2 towards song 3
    // is entry 2 * 4 + 3 = 11. The target m_nSongs, which musicStopAtEnd queues, lies outside the
    // row and gives -1, so the section's tag decides then.
    const MusicSong& cSong = Song(nSong);
    if (nSection < 0 || nSection >= cSong.m_nSections || nTarget < 0 || nTarget >= g_cMusic.m_nSongs) return -1;
    return cSong.m_aTransitions[static_cast<size_t>(nSection) * static_cast<size_t>(g_cMusic.m_nSongs) +
                                static_cast<size_t>(nTarget)];
}

// Opens (nSong, nSection) as the section being read; FALSE when it cannot.
bool OpenCurrent(int nSong, int nSection) {
    // The stream field is overwritten, so an earlier stream must be closed before this is called
    // or its number is lost. On failure the field is 0 and the record still names the section
    // opened before.
    SMusicManager& g = g_cMusic;
    g.m_nSectionStream = openSongSection(nSong, nSection);
    if (g.m_nSectionStream == 0) return false;
    KeepRecord(nSong, Song(nSong).m_aSections[static_cast<size_t>(nSection)].data());
    return true;
}

// After a bridging file: the queued section, or the first of a real song
// when none was queued.
int SectionAfterBridge() {
    // A queued section of 3 gives 3, and -1 gives 0 for a song with a table. For the end position
    // past the last song -1 stays -1, which openSongSection then turns down.
    const SMusicManager& g = g_cMusic;
    return g.m_nQueuedSection < 0 && MusicHasTable(g.m_nQueuedSong) ? 0 : g.m_nQueuedSection;
}

// Once the array is full, further bytes are added to its last entry. That entry's song and section
// are then only those of its first bytes, but the parts still add up to m_nNewSectionBytes.
void AddPart(int nSong, int nSection, int nBytes) {
    SMusicManager& g = g_cMusic;
    g.m_nNewSectionBytes += nBytes;
    if (g.m_nParts < MUSIC_MAX_PARTS) {
        g.m_aParts[g.m_nParts++] = {nSong, nSection, nBytes};
    } else {
        g.m_aParts[MUSIC_MAX_PARTS - 1].m_nBytes += nBytes;
    }
}

// An error answer below zero counts as no bytes, which the sequencer takes for the section's end.
// The upper limit keeps its running count from passing the end of the buffer.
int ReadSection(BYTE* p, int nCount) {
    return std::max(0, std::min(streamRead(g_cMusic.m_nSectionStream, p, nCount), nCount));
}

// The sequencer: n bytes of music, the sections joined without a gap. A
// read may cross several section ends (a ring is primed with seconds of
// music at once): it goes on from section to section until it is full, and
// notes each section's bytes after the first for the range bookkeeping.
int Sequence(BYTE* p, int n) {
    // The counts are cleared before any early return, so a read that crosses no section end
    // reports no parts left from an earlier one.
    SMusicManager& g = g_cMusic;
    g.m_nNewSectionBytes = 0;
    g.m_nParts = 0;
    if (n <= 0) return 0;
    if (g.m_nCurrentSection == MUSIC_SECTION_SILENCE) {
        // More than asked: the library counts these, and after a ring's worth
        // tells the manager that only silence is left.
        memset(p, 0, static_cast<size_t>(n));
        return n + 1;
    }
    // This is where a section is opened after Start or a seek left no stream. When it cannot be
    // opened the read is filled with silence, and as the state is unchanged the next read tries
    // again.
    if (g.m_nSectionStream == 0) {
        if (!MusicHasTable(g.m_nCurrentSong)) return 0;
        if (!OpenCurrent(g.m_nCurrentSong, g.m_nCurrentSection)) {
            memset(p, 0, static_cast<size_t>(n));
            return n;
        }
    }
    // Fewer bytes than asked mean that the section is finished; a full read skips the loop and
    // leaves the section's end to be found by a later read.
    int nDone = ReadSection(p, n);
    // Sections of no samples at all must not keep a read going round.
    for (int nEnds = 0; nDone < n; nEnds++) {
        CloseSectionStream();
        // During a bridging file the current song is already the queued one, which may be the end
        // position without a table. That case must go on to the bridge branch below instead of
        // stopping here.
        if (!MusicHasTable(g.m_nCurrentSong) && g.m_nCurrentSection != MUSIC_SECTION_BRIDGE) return nDone;
        if (nEnds > 2 * MUSIC_MAX_SECTIONS) {
            memset(p + nDone, 0, static_cast<size_t>(n - nDone));
            return n;
        }
        const int nQueued = g.m_nQueuedSong;
        int nNextSong = nQueued;
        int nNextSection = -1;
        // Set when the next section is reached through a bridging file or in place of one; only
        // then does the queued position count.
        bool bJump = false;
        if (g.m_nCurrentSection == MUSIC_SECTION_BRIDGE) {
            nNextSection = SectionAfterBridge();
            bJump = true;
        } else {
            // Start sets the queued song to the current one, so with nothing else queued this
            // finds the song's own next section. A real entry wins over the tag, which is looked
            // at only when the table has -1.
            const int t = Entry(g.m_nCurrentSong, g.m_nCurrentSection, nQueued);
            const char* pszTag = musicSongTag(&Song(g.m_nCurrentSong), g.m_nCurrentSection);
            if (t != -1) {
                nNextSection = t;
            } else if (pszTag[0] == 0) {
                // The song goes on.
                nNextSong = g.m_nCurrentSong;
                nNextSection = Entry(g.m_nCurrentSong, g.m_nCurrentSection, g.m_nCurrentSong);
            } else if (MusicNameEquals(pszTag, "none")) {
                // The queued song begins at its first section; the queued section and position are
                // not used on this way.
                nNextSection = 0;
            } else if (MusicNameEquals(pszTag, "end")) {
                // The rest of the buffer is cleared, yet only the bytes of real music are counted.
                // Later reads take the silence branch at the top.
                g.m_nCurrentSong = g.m_nSongs;
                g.m_nCurrentSection = MUSIC_SECTION_SILENCE;
                memset(p + nDone, 0, static_cast<size_t>(n - nDone));
                return nDone;
            } else {
                // The file name is built from the song being left, so this must come before the
                // current song is changed to the queued one.
                const int nBridge = openSectionFile(sectionFileName(g.m_nCurrentSong, pszTag));
                g.m_nCurrentSong = nQueued;
                if (nBridge != 0) {
                    g.m_nSectionStream = nBridge;
                    g.m_nCurrentSection = MUSIC_SECTION_BRIDGE;
                    KeepRecord(nQueued, pszTag);
                    int nMore = ReadSection(p + nDone, n - nDone);
                    AddPart(nQueued, MUSIC_SECTION_BRIDGE, nMore);
                    nDone += nMore;
                    // If the bridging file was too short to fill the buffer, the next pass finds
                    // MUSIC_SECTION_BRIDGE as the current section and goes on to the queued song.
                    continue;
                }
                // A bridging file that is not there leads straight to where
                // it would have led.
                nNextSection = SectionAfterBridge();
                bJump = true;
            }
        }
        // Set before the open, so that after a failure the next read tries this same section and
        // not the finished one.
        g.m_nCurrentSong = nNextSong;
        g.m_nCurrentSection = nNextSection;
        if (!OpenCurrent(nNextSong, nNextSection)) {
            memset(p + nDone, 0, static_cast<size_t>(n - nDone));
            return n;
        }
        // The position is rounded down to a whole ring block: with blocks of 4096 bytes, 10000
        // would become 8192. Marking the section as silence makes later reads answer more than
        // asked, which leads to the overlength notification, and musicNotify then calls
        // musicPlayAt with the queued place.
        if (bJump && g.m_nQueuedPosition >= 0) {
            // Silence until the manager restarts the music at the queued place.
            streamSeek(g.m_nSectionStream, g.m_nQueuedPosition / MUSIC_RING_BLOCK_SIZE * MUSIC_RING_BLOCK_SIZE, 0);
            memset(p + nDone, 0, static_cast<size_t>(n - nDone));
            g.m_nCurrentSection = MUSIC_SECTION_SILENCE;
            return n;
        }
        int nMore = ReadSection(p + nDone, n - nDone);
        AddPart(nNextSong, nNextSection, nMore);
        nDone += nMore;
    }
    return nDone;
}

// ---- The music handle's stream callbacks ----

int MusicOpen(const char*, int) { return MUSIC_STREAM; }
int MusicClose(int) { return 0; }
int MusicWrite(int, const void*, int) { return 0; }
int MusicTell(int) { return 0; }
// How long the music lasts depends on what is queued while it plays, so the largest int stands in
// for a length.
int MusicSize(int) { return 0x7FFFFFFF; }
int MusicRead(int, void* pBuffer, int nCount) { return Sequence(static_cast<BYTE*>(pBuffer), nCount); }
// Answers no bytes and leaves the buffer alone; musicRestartFade gives it to the old handle so
// that it cannot take music from the shared section stream.
int SilentRead(int, void*, int) { return 0; }

// A position is a place in the section the handle started with: the prime
// that opened the handle may have read on into later sections, so the seek
// goes back to that section before it moves into it.
int MusicSeek(int, int nOffset, int) {
    // The origin argument is not looked at: the offset is taken from the start of the section. The
    // answer is 0 even when the section cannot be opened; the next read then tries to open it.
    SMusicManager& g = g_cMusic;
    CloseSectionStream();
    g.m_nCurrentSong = g.m_nStartSong;
    g.m_nCurrentSection = g.m_nStartSection;
    if (MusicHasTable(g.m_nStartSong) && OpenCurrent(g.m_nStartSong, g.m_nStartSection)) {
        streamSeek(g.m_nSectionStream, nOffset, 0);
    }
    return 0;
}

void musicNotify(void* pUser, int nCode);

// Replaces the handle by a new one, not yet opened. The old one is released and the field cleared
// before the create, so a failure leaves no handle. Callers test the answer as a condition and so
// rely on MUSIC_OK being zero.
int PrepareHandle() {
    SMusicManager& g = g_cMusic;
    if (!g.m_bInitialized) return MUSIC_ERR_NOT_INITIALIZED;
    if (g.m_aSongs.empty()) return MUSIC_ERR_NO_SONGS;
    if (!g.m_bEnabled) return MUSIC_ERR_REFUSED;
    if (g.m_pHandle != nullptr) soundRelease(g.m_pHandle);
    g.m_pHandle = nullptr;
    SoundHandle* h = soundCreate(MUSIC_PLAY_FLAGS, MUSIC_MODE_FLAGS);
    if (h == nullptr) return MUSIC_ERR_REFUSED;
    soundSetFormat(h, 3);
    soundSetGeometry(h, MUSIC_RING_BLOCKS, MUSIC_RING_BLOCK_SIZE);
    soundSetCallbacks(h, MusicOpen, MusicClose, MusicRead, MusicWrite, MusicSeek, MusicTell, MusicSize);
    // The user pointer is the address of the manager's own field, through which the end
    // notification clears it.
    soundSetNotify(h, musicNotify, &g.m_pHandle);
    g.m_pHandle = h;
    return MUSIC_OK;
}

// bStreamReady: the section stream already holds (nSong, nSection) at its
// start; otherwise whatever is open is closed, so the first read opens it.
int Start(int nSong, int nSection, int nPosition, bool bStreamReady) {
    // The current and start fields must be in place before soundOpen, because opening primes the
    // ring and so already runs the sequencer. The name "empty" has no effect, as MusicOpen ignores
    // it.
    SMusicManager& g = g_cMusic;
    if (int n = PrepareHandle()) return n;
    g.m_nQueuedSong = g.m_nCurrentSong = nSong;
    g.m_nCurrentSection = nSection;
    g.m_nStartSong = nSong;
    g.m_nStartSection = nSection;
    if (!bStreamReady) CloseSectionStream();
    if (soundOpen(g.m_pHandle, "empty") != SOUND_ERR_NONE) {
        soundRelease(g.m_pHandle);
        g.m_pHandle = nullptr;
        return MUSIC_ERR_REFUSED;
    }
    soundSetVolume(g.m_pHandle, g.m_nVolume);
    soundPlayFrom(g.m_pHandle, nPosition);
    return MUSIC_OK;
}

void FadeFinished() {
    SMusicManager& g = g_cMusic;
    // Zero or more is the number of the song to go to, and negative values are states. The value
    // is taken first because musicPlayAt resets the field.
    const int nTransition = g.m_nTransition;
    if (nTransition >= 0) {
        musicPlayAt(nTransition, g.m_nPendingSection, g.m_nPendingPosition);
        if (g.m_pHandle != nullptr) soundSetVolume(g.m_pHandle, g.m_nVolume);
    } else if (nTransition == MUSIC_TRANSITION_STOP) {
        musicStopNow();
    }
}

void musicNotify(void* pUser, int nCode) {
    SMusicManager& g = g_cMusic;
    if (nCode == SOUND_NOTIFY_FADED) {
        FadeFinished();
    } else if (nCode == SOUND_NOTIFY_END) {
        // Only the pointer is dropped here; there is no soundRelease, unlike in musicStopNow.
        SoundHandle** ppHandle = static_cast<SoundHandle**>(pUser);
        if (ppHandle != nullptr) *ppHandle = nullptr;
        g.m_nCurrentSong = -1;
        ForgetRecord();
    } else if (nCode == SOUND_NOTIFY_OVERLENGTH) {
        // Only silence is left, so there is nothing to fade and a waiting transition is carried
        // out at once.
        if (g.m_nTransition >= 0) {
            FadeFinished();
        } else if (g.m_nQueuedSong >= 0 && g.m_nQueuedSection >= 0 && g.m_nQueuedPosition >= 0) {
            // Restarts the music at the place where Sequence stopped after a jump. The three
            // values are passed as copies, so musicPlayAt may reset the queue while using them.
            musicPlayAt(g.m_nQueuedSong, g.m_nQueuedSection, g.m_nQueuedPosition);
            if (g.m_pHandle != nullptr) soundSetVolume(g.m_pHandle, g.m_nVolume);
            musicFadeIn(MUSIC_FADE_IN_MS);
            // musicPlayAt clears these only when a handle existed. Left set, they would make the
            // next overlength notification start the same place again.
            g.m_nQueuedSection = -1;
            g.m_nQueuedPosition = -1;
        } else {
            g.m_nCurrentSong = -1;
        }
    }
    // Runs for every code, after the work above, so a transition is carried out once. It also
    // replaces the state musicFadeIn has just set, so musicTransitionPending does not count that
    // fade.
    g.m_nTransition = MUSIC_TRANSITION_NONE;
}

}  // namespace

// ---------------------------------------------------------------------------
// Start and end

int musicInit(STREAMNAMEPREDICATE pfnCompressed) {
    // Public calls take this lock and then call each other, as musicRestart does with musicInit,
    // so it must let the thread that holds it enter again.
    CSoundLibraryLock lock;
    SMusicManager& g = g_cMusic;
    streamInit(pfnCompressed);
    g.m_pfnCompressed = pfnCompressed;
    // Forgets the stream without closing it, so whoever initialises a second time has to close it
    // first, as musicRestart does. The loaded songs, the handle and the volume are not touched.
    g.m_nSectionStream = 0;
    g.m_bInitialized = TRUE;
    g.m_nPauseCount = 0;
    g.m_nCurrentSong = -1;
    g.m_bEnabled = TRUE;
    return MUSIC_OK;
}

int musicShutdown() {
    CSoundLibraryLock lock;
    SMusicManager& g = g_cMusic;
    if (!g.m_bInitialized) return MUSIC_ERR_NOT_INITIALIZED;
    g.m_bInitialized = FALSE;
    // The handle goes before the section stream it reads from, and the stream is closed before
    // streamShutdown ends the stream table.
    if (g.m_pHandle != nullptr) soundRelease(g.m_pHandle);
    g.m_pHandle = nullptr;
    CloseSectionStream();
    g.m_aSongs.clear();
    g.m_nSongs = 0;
    // The sections the last read went into are no news for the streamed
    // sounds that read after the music is gone.
    g.m_nParts = 0;
    g.m_nNewSectionBytes = 0;
    ForgetRecord();
    streamShutdown();
    return MUSIC_OK;
}

int musicRestart() {
    CSoundLibraryLock lock;
    SMusicManager& g = g_cMusic;
    // Taken before musicInit sets the field to -1. The song starts again from its first section;
    // the old handle is released on the way, by PrepareHandle.
    const int nSong = g.m_nCurrentSong;
    // The stream table starts empty again: the section being read goes first.
    CloseSectionStream();
    musicInit(g.m_pfnCompressed);
    if (nSong >= 0) return musicPlaySong(nSong);
    return MUSIC_OK;
}

void musicSetFolder(const char* pszFolder, const char* pszExtension) {
    CSoundLibraryLock lock;
    SMusicManager& g = g_cMusic;
    snprintf(g.m_szFolder, sizeof(g.m_szFolder), "%s", pszFolder != nullptr ? pszFolder : "");
    snprintf(g.m_szExtension, sizeof(g.m_szExtension), "%s", pszExtension != nullptr ? pszExtension : "");
    size_t nLength = strlen(g.m_szFolder);
    // "music" becomes "music/", while an empty name or one ending in either slash stays as it is.
    // The last test keeps room for the slash and the closing zero, so a name that fills the buffer
    // gets none.
    if (nLength > 0 && g.m_szFolder[nLength - 1] != '/' && g.m_szFolder[nLength - 1] != '\\' &&
        nLength + 1 < sizeof(g.m_szFolder)) {
        g.m_szFolder[nLength] = '/';
        g.m_szFolder[nLength + 1] = 0;
    }
}

void musicSetPathHook(MUSICPATHPROC pfnPath) {
    CSoundLibraryLock lock;
    g_cMusic.m_pfnPath = pfnPath;
}

void musicSetFileHooks(STREAMOPENPROC pfnOpen, STREAMREADPROC pfnRead, STREAMGETSPROC pfnGets, STREAMSEEKPROC pfnSeek,
                       STREAMCLOSEPROC pfnClose) {
    streamSetFileHooks(pfnOpen, pfnRead, pfnGets, pfnSeek, pfnClose);
}

void musicSetMessageSink(MUSICMESSAGEPROC pfnMessage) {
    CSoundLibraryLock lock;
    g_cMusic.m_pfnMessage = pfnMessage;
}

void musicMessage(const char* pszFormat, ...) {
    CSoundLibraryLock lock;
    if (g_cMusic.m_pfnMessage == nullptr || pszFormat == nullptr) return;
    // Longer texts are cut to 511 characters and a closing zero. The sink is called with the
    // library lock held.
    char szText[512];
    va_list args;
    va_start(args, pszFormat);
    vsnprintf(szText, sizeof(szText), pszFormat, args);
    va_end(args);
    g_cMusic.m_pfnMessage(szText);
}

int openSectionFile(const char* pszPath) {
    CSoundLibraryLock lock;
    if (pszPath == nullptr) {
        musicMessage("NULL filename passed to openSectionFile()\n");
        return 0;
    }
    const char* pszHooked = g_cMusic.m_pfnPath != nullptr ? g_cMusic.m_pfnPath(pszPath) : pszPath;
    int nStream = streamOpen(pszHooked, STREAM_OPEN_BINARY);
    // Streams are opened with -1 for failure, but the music code uses 0 for "no stream", so the
    // value is changed here.
    return nStream == -1 ? 0 : nStream;
}

int openSongSection(int nSong, int nSection) {
    CSoundLibraryLock lock;
    // The sequencer relies on this test: a -1 from the transition table comes through OpenCurrent
    // to here and ends as "no stream".
    if (!MusicHasTable(nSong) || nSection < 0 || nSection >= Song(nSong).m_nSections) return 0;
    return openSectionFile(sectionFileName(nSong, Song(nSong).m_aSections[static_cast<size_t>(nSection)].data()));
}

// ---------------------------------------------------------------------------
// Playing

int musicEnable(BOOL bEnabled) {
    CSoundLibraryLock lock;
    g_cMusic.m_bEnabled = bEnabled;
    // Having no handle to stop is no error here, so that answer is dropped. Enabling again does
    // not restart the music; it only lets PrepareHandle make a handle.
    if (!bEnabled) musicStopNow();
    return MUSIC_OK;
}

int musicPlayAt(int nSong, int nSection, int nPosition) {
    CSoundLibraryLock lock;
    SMusicManager& g = g_cMusic;
    g.m_nNewSectionBytes = 0;
    g.m_nParts = 0;
    g.m_nTransition = MUSIC_TRANSITION_NONE;
    if (!g.m_bInitialized) return MUSIC_ERR_NOT_INITIALIZED;
    if (nSong < 0 || nSong >= g.m_nSongs) return MUSIC_ERR_REFUSED;
    bool bStreamReady = false;
    // With a handle present the section is opened now, so one that is missing is reported to the
    // caller. Without a handle the first read opens it, and a missing section is heard as silence.
    if (g.m_pHandle != nullptr) {
        g.m_nCurrentSong = nSong;
        g.m_nCurrentSection = nSection;
        g.m_nQueuedSong = nSong;
        g.m_nQueuedSection = -1;
        g.m_nQueuedPosition = -1;
        CloseSectionStream();
        if (!OpenCurrent(nSong, nSection)) return MUSIC_ERR_REFUSED;
        bStreamReady = true;
    }
    return Start(nSong, nSection, nPosition, bStreamReady);
}

int musicPlay(int nSong) { return musicPlayAt(nSong, 0, 0); }

// Goes through musicStart, which leaves a waiting transition and the queued section and position
// alone; musicPlay goes through musicPlayAt, which cancels the transition.
int musicPlaySong(int nSong) { return musicStart(nSong, 0, 0); }

int musicStart(int nSong, int nSection, int nPosition) {
    CSoundLibraryLock lock;
    if (!g_cMusic.m_bInitialized) return MUSIC_ERR_NOT_INITIALIZED;
    if (nSong < 0 || nSong >= g_cMusic.m_nSongs) return MUSIC_ERR_REFUSED;
    return Start(nSong, nSection, nPosition, false);
}

int musicQueueSong(int nSong, int nSection, int nPosition) {
    CSoundLibraryLock lock;
    SMusicManager& g = g_cMusic;
    if (!g.m_bInitialized) return MUSIC_ERR_NOT_INITIALIZED;
    // The number m_nSongs itself is allowed and means the end of the music. With 5 songs, 7
    // becomes 5 and -2 becomes 0, both without section and position, while 5 is kept as given.
    if (nSong < 0) {
        nSong = 0;
        nSection = nPosition = -1;
    } else if (nSong > g.m_nSongs) {
        nSong = g.m_nSongs;
        nSection = nPosition = -1;
    }
    g.m_nQueuedSong = nSong;
    g.m_nQueuedSection = nSection;
    g.m_nQueuedPosition = nPosition;
    // No handle means no section end to wait for, so the song starts at once; the end position is
    // refused there.
    if (g.m_pHandle == nullptr) return musicPlaySong(nSong);
    return MUSIC_OK;
}

namespace {

int StepSong(int nStep) {
    SMusicManager& g = g_cMusic;
    if (!g.m_bInitialized) return MUSIC_ERR_NOT_INITIALIZED;
    if (g.m_nSongs <= 0) return MUSIC_ERR_NO_SONGS;
    if (g.m_pHandle == nullptr) return musicPlaySong(nStep > 0 ? 0 : g.m_nSongs - 1);
    // Steps count from the song being read, not from the queued one, so two calls before the
    // change queue the same song. Adding the song count keeps the remainder from going negative:
    // with 5 songs, one back from 0 is (0 - 1 + 5) % 5 = 4.
    int nFrom = g.m_nCurrentSong >= 0 && g.m_nCurrentSong < g.m_nSongs ? g.m_nCurrentSong : 0;
    return musicQueueSong((nFrom + nStep + g.m_nSongs) % g.m_nSongs, -1, -1);
}

}  // namespace

int musicNextSong() {
    CSoundLibraryLock lock;
    return StepSong(1);
}

int musicPrevSong() {
    CSoundLibraryLock lock;
    return StepSong(-1);
}

int musicStopAtEnd() {
    CSoundLibraryLock lock;
    // The end position has no entry in the transition table, so the tags of the sections lead out
    // of the song; a section with an empty tag still goes on to the song's next section.
    return musicQueueSong(g_cMusic.m_nSongs, -1, -1);
}

int musicStopNow() {
    CSoundLibraryLock lock;
    SMusicManager& g = g_cMusic;
    if (!g.m_bInitialized) return MUSIC_ERR_NOT_INITIALIZED;
    if (g.m_pHandle == nullptr) return MUSIC_ERR_NO_HANDLE;
    CloseSectionStream();
    g.m_nTransition = MUSIC_TRANSITION_NONE;
    soundRelease(g.m_pHandle);
    g.m_pHandle = nullptr;
    g.m_nCurrentSong = -1;
    g.m_nCurrentSection = 0;
    g.m_nQueuedSong = 0;
    g.m_nQueuedSection = -1;
    g.m_nQueuedPosition = -1;
    return MUSIC_OK;
}

int musicTransition(int nSong, int nSection, int nPosition, int nDurationMs) {
    CSoundLibraryLock lock;
    SMusicManager& g = g_cMusic;
    if (!g.m_bInitialized) return MUSIC_ERR_NOT_INITIALIZED;
    if (g.m_pHandle == nullptr) return musicPlayAt(nSong, nSection, nPosition);
    // The target is stored before the fade begins, to be there when the faded notification
    // arrives. The song number is not checked here but in musicPlayAt after the fade;
    // MUSIC_TRANSITION_STOP in its place stops the music then.
    g.m_nTransition = nSong;
    g.m_nPendingSection = nSection;
    g.m_nPendingPosition = nPosition;
    soundFadePause(g.m_pHandle, nDurationMs, 0);
    return MUSIC_OK;
}

int musicFadeIn(int nDurationMs) {
    CSoundLibraryLock lock;
    SMusicManager& g = g_cMusic;
    if (!g.m_bInitialized) return MUSIC_ERR_NOT_INITIALIZED;
    if (g.m_pHandle == nullptr) return MUSIC_ERR_NO_HANDLE;
    // Only the handle's volume drops to 0; m_nVolume keeps the wanted level, which is the fade's
    // target.
    soundSetVolume(g.m_pHandle, 0);
    soundFade(g.m_pHandle, nDurationMs, g.m_nVolume);
    g.m_nTransition = MUSIC_TRANSITION_FADE_IN;
    return MUSIC_OK;
}

int musicRestartFade(int /*nUnused1*/, int /*nUnused2*/, int nFadeOutMs, int /*nUnused4*/, int nFadeInMs) {
    CSoundLibraryLock lock;
    SMusicManager& g = g_cMusic;
    if (!g.m_bInitialized) return MUSIC_ERR_NOT_INITIALIZED;
    if (g.m_pHandle == nullptr) return MUSIC_ERR_NO_HANDLE;
    // The old handle fades out on its own: it tells the manager nothing more
    // and reads no more music, which is the new handle's to read.
    SoundHandle* pOld = g.m_pHandle;
    soundSetNotify(pOld, nullptr, nullptr);
    soundSetCallbacks(pOld, nullptr, nullptr, SilentRead, nullptr, nullptr, nullptr, nullptr);
    soundFadeOut(pOld, nFadeOutMs, 0);
    // Must be cleared before PrepareHandle, which would otherwise release the old handle in the
    // middle of its fade.
    g.m_pHandle = nullptr;
    if (int n = PrepareHandle()) return n;
    // The section stream stays open, so the new handle reads on from the place the sequencer had
    // reached. Later seeks go back to the section being read now.
    g.m_nStartSong = g.m_nCurrentSong;
    g.m_nStartSection = g.m_nCurrentSection;
    if (soundOpen(g.m_pHandle, "empty") != SOUND_ERR_NONE) {
        soundRelease(g.m_pHandle);
        g.m_pHandle = nullptr;
        return MUSIC_ERR_REFUSED;
    }
    soundSetVolume(g.m_pHandle, 0);
    soundPlay(g.m_pHandle);
    soundFade(g.m_pHandle, nFadeInMs, g.m_nVolume);
    return MUSIC_OK;
}

int musicPause() {
    CSoundLibraryLock lock;
    SMusicManager& g = g_cMusic;
    if (!g.m_bInitialized) return MUSIC_ERR_NOT_INITIALIZED;
    if (g.m_pHandle == nullptr) return MUSIC_ERR_NO_HANDLE;
    // Pauses nest: after two calls the first musicResume only lowers the count to 1, and the
    // second lets the handle play on.
    if (g.m_nPauseCount++ == 0) soundPause(g.m_pHandle);
    return MUSIC_OK;
}

int musicResume() {
    CSoundLibraryLock lock;
    SMusicManager& g = g_cMusic;
    if (!g.m_bInitialized) return MUSIC_ERR_NOT_INITIALIZED;
    if (g.m_pHandle == nullptr) return MUSIC_ERR_NO_HANDLE;
    // The test for more than zero keeps surplus resumes from driving the count negative, which
    // would make a later pause miss the handle.
    if (g.m_nPauseCount > 0 && --g.m_nPauseCount == 0) soundResume(g.m_pHandle);
    return MUSIC_OK;
}

BOOL musicIsPaused() {
    CSoundLibraryLock lock;
    return g_cMusic.m_nPauseCount != 0;
}

int musicGetVolume() {
    CSoundLibraryLock lock;
    return g_cMusic.m_nVolume;
}

int musicSetVolume(int nVolume) {
    CSoundLibraryLock lock;
    SMusicManager& g = g_cMusic;
    // The level is kept even without a handle; Start gives it to the next one.
    g.m_nVolume = nVolume < 0 ? 0 : (nVolume > SOUND_MAX_VOLUME ? SOUND_MAX_VOLUME : nVolume);
    if (g.m_pHandle != nullptr) soundSetVolume(g.m_pHandle, g.m_nVolume);
    return MUSIC_OK;
}

int musicSetPosition(int nPosition) {
    CSoundLibraryLock lock;
    SMusicManager& g = g_cMusic;
    if (g.m_pHandle == nullptr || soundSetPosition(g.m_pHandle, nPosition) != SOUND_ERR_NONE) {
        return MUSIC_ERR_REFUSED;
    }
    return MUSIC_OK;
}

BOOL musicTransitionPending() {
    CSoundLibraryLock lock;
    const SMusicManager& g = g_cMusic;
    return g.m_pHandle != nullptr && g.m_bInitialized && g.m_nTransition != MUSIC_TRANSITION_NONE &&
           soundIsFading(g.m_pHandle);
}

int musicDrain() {
    CSoundLibraryLock lock;
    // Waits only for a change to a song, not for a stop or a fade-in. The limit of 1000 rounds
    // ends the wait if the fade never finishes, and the lock is held throughout.
    for (int i = 0; i < 1000 && g_cMusic.m_nTransition >= 0 && musicTransitionPending(); i++) soundServiceAll();
    return MUSIC_OK;
}

// Nothing to do per call: the sequencer moves on when the handle reads and when notifications
// arrive.
int musicUpdate() { return MUSIC_OK; }

// ---------------------------------------------------------------------------
// State

int musicCurrentSong() {
    CSoundLibraryLock lock;
    // The song being read, which runs ahead of what is heard by the music buffered in the ring;
    // musicPlayingSong answers for the ear. After an "end" tag it equals the number of songs.
    return g_cMusic.m_nCurrentSong;
}

int musicCurrentSection() {
    CSoundLibraryLock lock;
    return g_cMusic.m_nCurrentSection;
}

int musicQueuedSong() {
    CSoundLibraryLock lock;
    return g_cMusic.m_nQueuedSong;
}

const MusicSong* musicCurrentSongRecord() {
    CSoundLibraryLock lock;
    const SMusicManager& g = g_cMusic;
    // The pointer leads into the manager's own song array and must not be used after musicShutdown
    // has cleared it.
    if (g.m_nRecordSong < 0 || static_cast<size_t>(g.m_nRecordSong) >= g.m_aSongs.size()) return nullptr;
    return &g.m_aSongs[static_cast<size_t>(g.m_nRecordSong)];
}

const char* musicCurrentSectionName() {
    CSoundLibraryLock lock;
    // This is the manager's buffer, not a copy: the text changes when the next section is opened.
    return g_cMusic.m_bHasSectionName ? g_cMusic.m_szSectionName.data() : nullptr;
}

int musicNewSectionBytes() {
    CSoundLibraryLock lock;
    return g_cMusic.m_nNewSectionBytes;
}

int musicNewSectionParts(MusicPart* aParts, int nMax) {
    CSoundLibraryLock lock;
    const SMusicManager& g = g_cMusic;
    // Parts beyond nMax are left out, so the copied bytes may then add up to less than
    // musicNewSectionBytes.
    int n = std::min(nMax, g.m_nParts);
    for (int i = 0; i < n; i++) aParts[i] = g.m_aParts[i];
    return n;
}

int musicTransitionState() {
    CSoundLibraryLock lock;
    return g_cMusic.m_nTransition;
}

SoundHandle* musicGetHandle() {
    CSoundLibraryLock lock;
    return g_cMusic.m_pHandle;
}

// ---------------------------------------------------------------------------
// What is heard

namespace {

// The play cursor of the music handle, or -1.
int PlayCursor() {
    SoundHandle* h = g_cMusic.m_pHandle;
    if (h == nullptr) return -1;
    int nCursor = soundGetPlayCursor(h);
    // The cursor value alone does not show a failure, so the library's last error is read right
    // after the call, with no other sound call between.
    return soundGetLastError() == SOUND_ERR_NONE ? nCursor : -1;
}

}  // namespace

int musicPlayingSong() {
    CSoundLibraryLock lock;
    int nCursor = PlayCursor();
    // A cursor of 0 or more is only answered when there is a handle, and the lock is held
    // throughout, so the handle needs no second test.
    return nCursor < 0 ? -1 : rangeListSongAt(g_cMusic.m_pHandle->m_pRanges, nCursor);
}

int musicPlayingSection() {
    CSoundLibraryLock lock;
    int nCursor = PlayCursor();
    return nCursor < 0 ? -1 : rangeListSectionAt(g_cMusic.m_pHandle->m_pRanges, nCursor);
}

int musicPlayingPosition() {
    CSoundLibraryLock lock;
    int nCursor = PlayCursor();
    // Answers 0 when nothing plays, which is also a valid offset; musicPlayingSong tells the two
    // apart with its -1.
    return nCursor < 0 ? 0 : rangeListOffsetAt(g_cMusic.m_pHandle->m_pRanges, nCursor);
}
