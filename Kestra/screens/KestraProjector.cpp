/*
 * Plays movies by name, one at a time, with a queue of names to follow. StartMovie finds the file
 * in the override folder or an archive and makes this the active screen; activation then prepares
 * the Mve player and takes the archive. RenderScreen advances the movie by a step per call and, on
 * a skip, the end or an error, lets EndMovie start the next queued name or set m_bDone.
 * UpdateScreen acts on that flag and leads back to another screen. Starting, queueing and
 * rendering work under the application's screen lock.
 */
#include "screens/KestraProjector.h"

#include <cctype>
#include <cstdlib>
#include <new>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinMessages.h"
#include "WinProfile.h"
#include "base/TkAssert.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "movie/TkMovie.h"
#include "movies/MovieOutput.h"
#include "movies/MovieSubtitles.h"
#include "screens/VntScreenWorld.h"
#include "ui/VntCursor.h"
#include "video/TkVidMode.h"

// While it is TRUE, a skip request ends the movie whatever the other skip conditions say. EndMovie
// clears it, so it covers one movie.
std::atomic<BOOL> g_bMovieFromList{FALSE};

// Movies are resources of this type.
#define KESTRAPROJECTOR_RES_TYPE 2

namespace {

// Handed to the player together with MovieFree; a block from one must go back through the other,
// so the two can only be changed as a pair.
void* MovieAlloc(DWORD nSize) { return malloc(nSize); }
void MovieFree(void* pBlock) { free(pBlock); }

// Reads exactly nCount bytes of the movie: from the override file, or from
// the movie's archive entry, never past its end.
BOOL MovieRead(void* hFile, void* pBuffer, DWORD nCount) {
    // The handle is the address of m_cSource that SetUpPlayer gives to MvePrepareMovie.
    SMovieFileSource* pSource = static_cast<SMovieFileSource*>(hFile);
    if (pSource == nullptr || pBuffer == nullptr) return FALSE;
    if (pSource->bArchive) {
        // The offset is compared first, so the unsigned subtraction cannot wrap. With a size of
        // 100 and an offset of 90, a request for 10 passes and one for 11 is refused.
        if (g_pTalvik == nullptr || pSource->nOffset > pSource->nSize || nCount > pSource->nSize - pSource->nOffset) {
            return FALSE;
        }
        DWORD nRead =
            g_pTalvik->cDimm.ReadArchiveRes(pSource->nResID, static_cast<BYTE*>(pBuffer), nCount, pSource->nOffset);
        // Moves on by what really arrived, even when that is less than asked for and the call
        // answers FALSE.
        pSource->nOffset += nRead;
        return nRead == nCount;
    }
    if (pSource->pFile == nullptr) return FALSE;
    try {
        // A short read at the end of the file counts as a failure, just like a thrown error.
        return pSource->pFile->Read(pBuffer, nCount) == nCount;
    } catch (CFileException* pError) {
        pError->Delete();
        return FALSE;
    }
}

// The application's screen lock, for a scope.
class CScreenLock {
public:
    // Without an application there is no lock to take; the null pointer then makes the destructor
    // do nothing either.
    explicit CScreenLock(CTalvik* pApp) : m_pcs(pApp != nullptr ? &pApp->m_csScreen : nullptr) {
        if (m_pcs != nullptr) EnterCriticalSection(m_pcs);
    }
    ~CScreenLock() {
        if (m_pcs != nullptr) LeaveCriticalSection(m_pcs);
    }
    // A copy would leave the critical section a second time for a single entry.
    CScreenLock(const CScreenLock&) = delete;
    CScreenLock& operator=(const CScreenLock&) = delete;

private:
    CRITICAL_SECTION* m_pcs;
};

BOOL SameName(const CString& sName, const char* szSpecial) { return sName.CompareNoCase(szSpecial) == 0; }

// A network game hosted here over a service provider.
BOOL MovieSeen(const CString& sName) {
    // A movie without an entry under "Movies" counts as not seen. The caller has to make sure that
    // g_pKestraTalvik is set.
    return GetPrivateProfileIntA("Movies", sName, 0, g_pKestraTalvik->GetIniFileName()) != 0;
}

}  // namespace

CKestraProjector::CKestraProjector()
    : m_nResID(CRES_ID_NONE),
      m_pFile(nullptr),
      m_bSkipRequested(FALSE),
      m_keyFlags{},
      m_movieQueue(10),
      m_bSkipAllowed(TRUE),
      m_bSkippable(FALSE),
      m_bDone(FALSE),
      m_bHiColor(FALSE),
      m_bOverrideFile(FALSE),
      m_bArchiveHeld(FALSE),
      m_bLoadingHeld(FALSE),
      m_bPlayPaused(FALSE) {
    SelectVideoMode(0);
    m_keyList[0] = CKeyInfo(VK_SPACE);
    m_keyList[1] = CKeyInfo(VK_ESCAPE);
    BOOL bDoubleSize = g_pKestraTalvik != nullptr && g_pKestraTalvik->m_bDoubleSize;
    m_font.SetResRef(CResRef("NORMAL"), bDoubleSize, FALSE);
    m_font.SetColor(0xFFFFFF, 0);
    // Undone by UnregisterFont3d in the destructor.
    m_font.RegisterFont3d();
}

CKestraProjector::~CKestraProjector() {
    // A movie cut short by the program's end gives back what it holds.
    MveEndMovie();
    delete g_pMovieSubtitles;
    g_pMovieSubtitles = nullptr;
    m_font.UnregisterFont3d();
    ClearQueue();
    // Only an override file was created here and is deleted here; a file from an archive is merely
    // dropped.
    if (m_bOverrideFile && m_pFile != nullptr) {
        m_pFile->Abort();
        delete m_pFile;
    }
    m_pFile = nullptr;
}

// Accepts letters, digits, "_", "-" and "#". Dots, colons and separators are refused, so the name
// can be put into a path as one plain file name.
BOOL CKestraProjector::IsMovieName(const CString& sName) {
    if (sName.IsEmpty()) return FALSE;
    for (int i = 0; i < sName.GetLength(); i++) {
        // isalnum is undefined for negative values, and a plain char above 127 may be one.
        unsigned char c = static_cast<unsigned char>(sName[i]);
        if (!std::isalnum(c) && c != '_' && c != '-' && c != '#') return FALSE;
    }
    return TRUE;
}

// Takes the command line word by word and answers the word after "+movie": "-a +movie INTRO -b"
// gives "INTRO". Without the switch, or with nothing after it, the answer is empty.
CString CKestraProjector::MovieFromCommandLine(const CString& sCommandLine) {
    CString sRest = sCommandLine;
    for (;;) {
        sRest.TrimLeft();
        if (sRest.IsEmpty()) return CString();
        int nSpace = sRest.Find(' ');
        CString sWord = nSpace < 0 ? sRest : sRest.Left(nSpace);
        // The rest keeps its leading space, which the next turn trims. Each turn removes one word,
        // so the loop comes to an end.
        sRest = nSpace < 0 ? CString() : sRest.Mid(nSpace);
        if (sWord != "+movie") continue;
        sRest.TrimLeft();
        nSpace = sRest.Find(' ');
        return nSpace < 0 ? sRest : sRest.Left(nSpace);
    }
}

// The list holds bare pointers and owns what they point to, so each one is deleted as it leaves.
void CKestraProjector::ClearQueue() {
    while (!m_movieQueue.IsEmpty()) delete static_cast<CResRef*>(m_movieQueue.RemoveHead());
}

void CKestraProjector::PlayMovie(const CString& sName) {
    if (sName.IsEmpty()) return;
    if (!IsMovieName(sName)) {
        PlatformLog("Movie \"%s\" refused: not a resource name", static_cast<LPCSTR>(sName));
        return;
    }
    {
        // The inner block ends the lock before StartMovie goes looking for the file. A direct
        // request also discards whatever was still queued.
        CScreenLock lock(m_pTalvik);
        ClearQueue();
    }
    StartMovie(sName, TRUE);
    // If the movie did not become the active screen, the flag is taken back, so it cannot send a
    // later movie's end to the world screen.
    if (m_pTalvik != nullptr && m_pTalvik->GetActiveScreen() != this) m_bInGameMovie = FALSE;
}

void CKestraProjector::QueueMovie(const CString& sName) {
    if (!IsMovieName(sName)) {
        PlatformLog("Movie \"%s\" not queued: not a resource name", static_cast<LPCSTR>(sName));
        return;
    }
    CScreenLock lock(m_pTalvik);
    CResRef* pName = new (std::nothrow) CResRef(sName);
    if (pName == nullptr) AssertionFailed(__LINE__, "CKestraProjector", "temp != NULL", nullptr);
    // The queue owns the name from here; EndMovie or ClearQueue deletes it.
    m_movieQueue.AddTail(pName);
}

void CKestraProjector::StartMovie(const CString& sFullName, BOOL bPrompt) {
    if (sFullName.IsEmpty() || !IsMovieName(sFullName) || g_pKestraTalvik == nullptr) return;
    CKestraTalvik* pApp = g_pKestraTalvik;
    // Names are cut to eight characters and put in capitals, so "Avalanche" becomes "AVALANCH",
    // the form the special names below are written in.
    CString sName = sFullName.Left(8);
    sName.MakeUpper();

    // Finding the movie may ask for a disc, which needs frames drawn: it
    // happens outside the screen lock, and changes nothing until the movie
    // is found.
    CFile* pOverride = nullptr;
    CString sPath;
    if (pApp->m_lAliases.ResolveFileName("hd0:\\override\\" + sName + ".mve", sPath)) {
        pOverride = new CFile();
        // A file that is found but does not open is treated as absent, and the archive gets its
        // turn.
        if (!pOverride->Open(sPath, CFile::modeRead | CFile::typeBinary)) {
            delete pOverride;
            pOverride = nullptr;
        }
    }
    DWORD nResID = pApp->cDimm.GetResID(CResRef(sName), KESTRAPROJECTOR_RES_TYPE);
    if (pOverride == nullptr) {
        CString sArchive;
        WORD wLocation = 0;
        // The bits above the lowest 20 select the archive: 0x00300005 asks for archive 3.
        if (nResID == CRES_ID_NONE || !pApp->cDimm.GetArchivePath(nResID >> 20, sArchive, wLocation, !bPrompt)) {
            PlatformLog("Movie %s: in neither the override folder nor an archive found", static_cast<LPCSTR>(sName));
            return;
        }
    }

    CScreenLock lock(m_pTalvik);
    // A movie playing now ends before its file goes.
    BOOL bActive = pApp->GetActiveScreen() == this;
    // Has to run before the members below change: it releases the archive by the old m_nResID and
    // ends the player that may still read the old file.
    if (bActive) OnDeactivated();
    if (m_bOverrideFile && m_pFile != nullptr) {
        m_pFile->Abort();
        delete m_pFile;
    }
    m_pFile = pOverride;
    m_bOverrideFile = pOverride != nullptr;
    m_nResID = nResID;
    m_sName = sName;

    // Dropped for each new movie, so the pointer stays null when subtitles are switched off; the
    // playing code tests it before use.
    delete g_pMovieSubtitles;
    g_pMovieSubtitles = nullptr;
    CVntGame* pGame = Game();
    if (pGame != nullptr && pGame->m_cOptions.m_bDisplayMovieSubtitles) {
        DWORD rgbColor = 0xFFFFFF;
        CMovieSubtitle* pItems = LoadMovieSubtitles(CResRef(sName), rgbColor);
        g_pMovieSubtitles = new CMovieSubtitles(pItems);
        g_pMovieSubtitles->m_rgbColor = rgbColor;
    }

    CResRef cName(sName);
    if (SameName(sName, "OXLOGO")) {
        pApp->MarkMovieSeen(cName);
        // Showing this one movie marks two names as seen.
        pApp->MarkMovieSeen(CResRef("VNTELOGO"));
    } else if (SameName(sName, "CREDITS") || SameName(sName, "ECREDIT")) {
        m_bSkippable = TRUE;
    } else if (!SameName(sName, "ENDCRDIT")) {
        // Asked before the movie is marked; the other way round, a first showing would already
        // count as seen and be skippable. ENDCRDIT gets neither the check nor the mark.
        if (MovieSeen(sName)) m_bSkippable = TRUE;
        pApp->MarkMovieSeen(cName);
    }
    // Must be settled before activation, because SetUpPlayer chooses the pixel format by it.
    m_bHiColor = !(SameName(sName, "INTRO") || SameName(sName, "AVALANCH") || SameName(sName, "RETURN") ||
                   SameName(sName, "SCRY") || SameName(sName, "TOWER"));
    PlatformLog("Movie %s starts%s", static_cast<LPCSTR>(sName), m_bOverrideFile ? " from the override folder" : "");

    if (bActive) {
        // The screen is already selected and was deactivated above, so it is activated again
        // directly instead of through a screen change.
        OnActivated();
    } else {
        SelectScreen(this);
    }
}

// ---------------------------------------------------------------------------
// Activation

void CKestraProjector::OnActivated() {
    m_bPlayPaused = FALSE;
    if (Hosting() && !PlaysAlone() && CScreenWorld::Get() != nullptr) {
        CScreenWorld* pWorld = CScreenWorld::Get();
        // TRUE only if this call did the pausing: the game ran before, the toggle succeeded and
        // the game is paused now. A pause that was already there is thus not lifted at the movie's
        // end.
        m_bPlayPaused = !pWorld->m_bPaused && pWorld->TogglePauseGame(0, 1, 0) && pWorld->m_bPaused;
    }
    if (g_pMovieSubtitles != nullptr) g_pMovieSubtitles->Reset();
    if (m_pVideo != nullptr && m_pVideo->Is3dAccelerated()) {
        OnActivated3d();
        return;
    }
    SetUpPlayer(FALSE);
}

void CKestraProjector::OnActivated3d() { SetUpPlayer(TRUE); }

void CKestraProjector::SetUpPlayer(BOOL b3d) {
    if (g_pTalvik == nullptr) return;
    CTalvik* pApp = g_pTalvik;
    pApp->cSoundMixer.StartSong(-1, 5);
    // The movie reads its archive itself: the resource thread stays off it.
    pApp->cDimm.BeginExclusiveAccess();
    // Set as soon as the access is taken, so OnDeactivated gives it back even when the setup stops
    // halfway.
    m_bLoadingHeld = TRUE;

    // A fresh source puts the archive offset back to the start.
    m_cSource = SMovieFileSource();
    if (m_bOverrideFile && m_pFile != nullptr) {
        m_cSource.pFile = m_pFile;
        try {
            // The override file stays open between activations, so its position may be anywhere. A
            // failed seek is swallowed and the setup goes on.
            m_pFile->SeekToBegin();
        } catch (CFileException* pError) {
            pError->Delete();
        }
    } else {
        m_pFile = pApp->cDimm.GetArchiveFile(m_nResID);
        m_bArchiveHeld = TRUE;
        if (m_pFile == nullptr) {
            // The way back is the update thread's, as at a movie's end.
            PlatformLog("Movie: the archive of resource %08X does not open", static_cast<unsigned>(m_nResID));
            m_bDone = TRUE;
            return;
        }
        m_cSource.bArchive = TRUE;
        m_cSource.nResID = m_nResID;
        // The limit MovieRead checks every request against.
        m_cSource.nSize = pApp->cDimm.GetArchiveResSize(m_nResID);
    }

    WORD nDepth = pApp->cVideo.GetBitsPerPixels();
    MveSetMemoryCallbacks(MovieAlloc, MovieFree);
    if (b3d) {
        MveSetFrameCallback(OnMovieFrame3d);
        MveSetPaletteCallback(OnMoviePalette3d);
    } else {
        // The callback has to match the screen's depth; any depth other than 16, 24 or 32 gets
        // none.
        MveSetFrameCallback(nDepth == 16   ? OnMovieFrame16
                            : nDepth == 24 ? OnMovieFrame24
                            : nDepth == 32 ? OnMovieFrame32
                                           : nullptr);
        MveSetPaletteCallback(OnMoviePalette);
    }
    MveSetReadCallback(MovieRead);
    MveSetScreen(g_nScreenWidth, g_nScreenHeight, g_nScreenWidth, 0, nullptr, 0, 0, nullptr, b3d || m_bHiColor);
    MveSetSoundDevice(pApp->cSoundMixer.GetDirectSound());
    MveSetVolume(pApp->GetMovieVolume());
    DDPIXELFORMAT cFormat = {};
    cFormat.dwSize = sizeof(cFormat);
    cFormat.dwFlags = DDPF_RGB;
    if (m_bHiColor) {
        cFormat.dwRGBBitCount = 16;
        BOOL bScreenMasks = !b3d && nDepth == 16 && m_pVidMode != nullptr;
        // The fixed masks are five bits per colour: 0x7C00, 0x3E0 and 0x1F. Only a 16-bit screen
        // without 3D uses its own, because its pixels may be laid out differently.
        cFormat.dwRBitMask = bScreenMasks ? m_pVidMode->m_dwRedMask : 0x7C00;
        cFormat.dwGBitMask = bScreenMasks ? m_pVidMode->m_dwGreenMask : 0x3E0;
        cFormat.dwBBitMask = bScreenMasks ? m_pVidMode->m_dwBlueMask : 0x1F;
        MveSetPixelFormat(&cFormat);
    } else if (b3d) {
        cFormat.dwRGBBitCount = 32;
        // Red lies in the low byte here, then green, then blue.
        cFormat.dwRBitMask = 0xFF;
        cFormat.dwGBitMask = 0xFF00;
        cFormat.dwBBitMask = 0xFF0000;
        MveSetPixelFormat(&cFormat);
    } else {
        MveSetPixelFormat(nullptr);
    }
    // A movie that cannot be prepared ends at its first step.
    MveSetName(m_sName);
    int nPrepared = MvePrepareMovie(&m_cSource, -1, -1, 0);
    if (nPrepared != MVE_OK) {
        PlatformLog("Movie %s: the file is refused: %s (%d)", static_cast<LPCSTR>(m_sName), MveErrorText(nPrepared),
                    nPrepared);
    }

    // Hidden until OnDeactivated shows it again.
    if (g_pKestraTalvik != nullptr && g_pKestraTalvik->m_pCursor != nullptr)
        g_pKestraTalvik->m_pCursor->m_bVisible = FALSE;
    if (b3d) {
        SetMovieColorMasks3d();
    } else if (m_pVidMode != nullptr) {
        SetMovieColorMasks(m_pVidMode->GetSurface(0));
    }
}

void CKestraProjector::OnDeactivated() {
    // Lifts only the pause that OnActivated set, and only if it still holds; a toggle on a running
    // game would stop it.
    if (m_bPlayPaused && CScreenWorld::Get() != nullptr && CScreenWorld::Get()->m_bPaused)
        CScreenWorld::Get()->TogglePauseGame(0, 1, 0);
    m_bPlayPaused = FALSE;
    // Only what the activation took is given back: an override movie holds
    // no archive.
    if (m_bArchiveHeld && g_pTalvik != nullptr) g_pTalvik->cDimm.ReleaseArchiveFile(m_nResID);
    // The archive's file is not this class's to delete. An override file stays in m_pFile for
    // StartMovie or the destructor to close.
    if (m_bArchiveHeld) m_pFile = nullptr;
    m_bArchiveHeld = FALSE;
    MveEndMovie();
    if (m_bLoadingHeld && g_pTalvik != nullptr) g_pTalvik->cDimm.EndExclusiveAccess();
    m_bLoadingHeld = FALSE;
    if (g_pKestraTalvik != nullptr && g_pKestraTalvik->m_pCursor != nullptr)
        g_pKestraTalvik->m_pCursor->m_bVisible = TRUE;
}

// ---------------------------------------------------------------------------
// Input and steps

void CKestraProjector::OnLButtonDown(int /*x*/, int /*y*/) { m_bSkipRequested = TRUE; }

// Only notes the wish; RenderScreen decides whether a skip is allowed at that moment.
void CKestraProjector::OnKeyDown(SHORT /*nKeysFlags*/) { m_bSkipRequested = TRUE; }

void CKestraProjector::EndMovie() {
    g_bMovieFromList = FALSE;
    MveStopMovie();
    delete g_pMovieSubtitles;
    g_pMovieSubtitles = nullptr;
    // The skip flags are cleared before the next movie starts, since StartMovie may set
    // m_bSkippable for it and a later reset would undo that.
    m_bSkippable = FALSE;
    m_bSkipRequested = FALSE;
    if (!m_movieQueue.IsEmpty()) {
        CResRef* pName = static_cast<CResRef*>(m_movieQueue.RemoveHead());
        CString sName;
        pName->CopyToString(sName);
        delete pName;
        // The finished movie's archive is released in there, as this screen is still active. FALSE
        // passes on that this start is not to prompt.
        StartMovie(sName, FALSE);
        // A queued movie that cannot be found leaves nothing to play: the
        // next step ends the queue like any other movie.
    } else {
        // Only a flag: the change of screen is left to UpdateScreen, and RenderScreen does nothing
        // while it is set.
        m_bDone = TRUE;
    }
}

void CKestraProjector::RenderScreen() {
    if (m_pTalvik == nullptr) return;
    CScreenLock lock(m_pTalvik);
    if (m_pTalvik->GetActiveScreen() != this || m_bDone) return;
    BOOL bNoNetwork = PlaysAlone();
    // A movie from the list can be skipped at once. Otherwise the player must be alone, and either
    // skipping is allowed in general or this movie is skippable.
    BOOL bForced =
        (g_bMovieFromList && m_bSkipRequested) || (bNoNetwork && m_bSkipRequested && (m_bSkipAllowed || m_bSkippable));
    // The starting value sends a movie without a file into the ending branch below, without an
    // error being logged.
    int nStep = MVE_ERROR_NOT_PREPARED;
    // Without a file (a queued movie that was not found) there is nothing
    // to step: the movie ends here.
    if (!bForced && m_pFile != nullptr) {
        nStep = MveStepMovie();
        // Advances only with a successful step, which keeps the subtitles' count in line with the
        // frames.
        if (nStep == MVE_OK && g_pMovieSubtitles != nullptr) g_pMovieSubtitles->NextFrame();
    }
    if (bForced || nStep != MVE_OK) {
        // A movie that was never prepared had its refusal logged then.
        if (!bForced && nStep != MVE_ERROR_END && nStep != MVE_ERROR_NOT_PREPARED) {
            PlatformLog("Movie %s ends on an error: %s (%d)", static_cast<LPCSTR>(m_sName), MveErrorText(nStep), nStep);
        }
        EndMovie();
    }
}

void CKestraProjector::UpdateScreen() {
    if (!m_bDone || m_pTalvik == nullptr) return;
    // Cleared first, so one finished movie leads to one change of screen.
    m_bDone = FALSE;
    // A guest signals that its movie is over; a host goes back to the saved setting for join
    // requests.
    if (SessionGuest() && g_pKestraTalvik != nullptr) {
        MessageLayer()->SendSynchronizationSignal('S', '1');
    } else if (Hosting() && !PlaysAlone() && Game() != nullptr &&
               CScreenWorld::Get() != nullptr) {
        Game()->GetMultiplayerSettings()->SetListenToJoinRequests(CScreenWorld::Get()->m_bSavedListenFlag,
                                                                                            TRUE);
    }
    CTalvikScreen* pBack = m_pPrevScreen;
    if (m_bInGameMovie) {
        m_bInGameMovie = FALSE;
        // A movie shown during play returns to the world screen if there is one, and otherwise to
        // the screen before, like any other.
        if (CScreenWorld::Get() != nullptr) pBack = CScreenWorld::Get();
    }
    PlatformLog(pBack == m_pPrevScreen ? "Movie screen: back to the screen before" : "Movie screen: back to play");
    if (pBack != nullptr) SelectScreen(pBack);
}
