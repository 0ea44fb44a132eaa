// The movie screen: plays the start-up, chapter and ending movies. A screen
// calls PlayMovie; this screen becomes active, plays that movie and the ones
// queued behind it through the movie player (TkMovie.h), one player step per
// rendered frame, and then returns to the screen that was active before.
//
// Threads: PlayMovie, QueueMovie, the key and mouse handling and
// UpdateScreen run on the update thread, RenderScreen (the player's steps,
// the start of a queued movie) on the main thread inside the application's
// screen lock, which PlayMovie and QueueMovie take as well.
#pragma once

#include <atomic>

#include "AfxColl.h"
#include "AfxFile.h"
#include "screens/KestraProjectorDoor.h"
#include "screens/VntScreen.h"
#include "video/TkVidFont.h"

// Where the movie player reads the movie from: a file of the override folder
// or the movie's entry in its archive, read through the resource manager.
struct SMovieFileSource {
    CFile* pFile = nullptr;
    BOOL bArchive = FALSE;
    DWORD nResID = 0;
    DWORD nOffset = 0;
    DWORD nSize = 0;
};

// Set by the movies screen before it plays a movie: a skip request then
// always ends it. Cleared when the movie ends.
extern std::atomic<BOOL> g_bMovieFromList;

class CKestraProjector : public CKestraScreen, public CKestraProjectorDoor {
public:
    CKestraProjector();
    ~CKestraProjector() override;

    void PlayMovie(const CString& sName) override;
    void QueueMovie(const CString& sName);
    // Opens the movie (override folder first, else its archive, asking for
    // its disc when bPrompt), sets its subtitles and flags and activates the
    // screen; a movie that cannot be found changes nothing.
    void StartMovie(const CString& sName, BOOL bPrompt);
    void DisableSkip() { m_bSkipAllowed = FALSE; }
    void EnableSkip() { m_bSkipAllowed = TRUE; }
    // The movie about to play belongs to play (the sunrise, the sunset, the
    // party's death): its end returns to the world screen, whichever screen
    // it started from, so that the world screen runs what follows it. One
    // movie only; a movie that does not start drops it.
    void SetInGameMovie() { m_bInGameMovie = TRUE; }

    // Whether a name can be a movie's: the characters of resource names.
    static BOOL IsMovieName(const CString& sName);
    // The movie named by a "+movie NAME" switch of a command line, or "".
    static CString MovieFromCommandLine(const CString& sCommandLine);

    // ---- Screen slots ----
    void OnActivated() override;
    void OnDeactivated() override;
    BOOL CheckMouseLButton() override { return TRUE; }
    void OnLButtonDown(int x, int y) override;
    SHORT GetNumVirtualKeys() override { return 2; }
    CKeyInfo* GetVirtualKeys() override { return m_keyList; }
    BYTE* GetVirtualKeysFlags() override { return m_keyFlags; }
    void OnKeyDown(SHORT nKeysFlags) override;
    void UpdateScreen() override;
    void RenderScreen() override;
    BOOL KeepsAreaPick() override { return TRUE; }
    // A movie owns the sound while it plays.
    BOOL SuppressesAreaMusic() override { return TRUE; }

    // ---- Members ----
    // The movie's resource id (type 2); the override file that is open, or
    // the archive file lent by the resource manager while one is held.
    DWORD m_nResID;
    CFile* m_pFile;
    std::atomic<BOOL> m_bSkipRequested;
    CKeyInfo m_keyList[2];
    BYTE m_keyFlags[2];
    // Names still to play, each a heap copy of a CResRef owned here.
    CPtrList m_movieQueue;
    BYTE m_bSkipAllowed;
    BYTE m_bInGameMovie = FALSE;
    // This movie may be skipped (seen before, the credits, or marked so by
    // the world screen before it plays one).
    BYTE m_bSkippable;
    // The last movie has ended; the update thread leaves the screen.
    std::atomic<BYTE> m_bDone;
    BYTE m_bHiColor;
    BYTE m_bOverrideFile;

private:
    void OnActivated3d();
    void SetUpPlayer(BOOL b3d);
    // Gives up the queue's names.
    void ClearQueue();
    // The end of a movie: the next queued one, or the way back.
    void EndMovie();

    SMovieFileSource m_cSource;
    // The movie playing (upper case, at most 8 characters), for log lines.
    CString m_sName;
    // An archive file and a hold on background loading taken by the last
    // activation, given back by the deactivation.
    BOOL m_bArchiveHeld;
    BOOL m_bLoadingHeld;
    // The activation paused the session's play: only then does the
    // deactivation resume it. A player who joins while the movie runs
    // would otherwise leave the toggles unpaired, pausing everyone after
    // the movie or resuming a pause the movie never took.
    BOOL m_bPlayPaused;
};
