// Movies started from play: by a script, an effect, the sunrise and sunset
// of an area and the party's death. In a session the host plays them for
// every player together; a client asks the host.
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "areas/GameArea.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "screens/KestraProjector.h"
#include "screens/VntScreenWorld.h"
#include "ui/VntCursor.h"

namespace {

// Plays a movie by name in one of three ways: directly on this machine, through a request to the
// host, or as the host for the whole session. PlayMovie makes that choice and hands the session
// case to StartMovieForAll. A movie that has to wait sits in a single slot until CheckPendingMovie
// finds the host free. Sunrise and sunset only leave flags here, which ApplyMovieFollowUps later
// turns into the visible area's day or night.
constexpr LONG STRREF_MOVIE_WAIT = 17557;

BOOL IsSunrise(const CResRef& c) { return c.IsEqualText("KFSUNRIS"); }
BOOL IsSunset(const CResRef& c) { return c.IsEqualText("KFSUNSET"); }
BOOL IsDeath(const CResRef& c) { return c.IsEqualText("DEATH1"); }

}  // namespace

// Returns TRUE only when this call itself hands the movie to the projector. A host's shared movie
// gives FALSE although it plays, so FALSE does not mean failure. bFollowUp lets a guest past the
// request branch to play the movie here.
BOOL CScreenWorld::PlayMovie(const CResRef& cName, BOOL bFollowUp) {
    if (g_pKestraTalvik == nullptr || cName.IsEmpty()) return FALSE;
    const BOOL bSpecial = IsSunrise(cName) || IsSunset(cName) || IsDeath(cName);
    if (SessionGuest() && !bFollowUp) {
        // A client's own sunrise, sunset or death follows the host's.
        if (!bSpecial) MessageLayer()->RequestMovie(cName);
        return FALSE;
    }
    if (SessionOpen() && !PlaysAlone() && Hosting()) {
        StartMovieForAll(cName);
        return FALSE;
    }
    auto* pProjector = static_cast<CKestraProjector*>(g_pKestraTalvik->GetScreen(KESTRA_SCREEN_PROJECTOR));
    if (pProjector == nullptr) return FALSE;
    m_movieResRef = cName;
    if (bSpecial) {
        pProjector->EnableSkip();
        pProjector->SetInGameMovie();
    }
    if (bFollowUp || DecidesHere()) {
        if (IsSunrise(cName)) m_bSunriseFollowUp = TRUE;
        if (IsSunset(cName)) m_bSunsetFollowUp = TRUE;
        if (IsDeath(cName)) {
            if (g_pKestraTalvik->GetActiveScreen() != this) SelectScreen(this);
            m_bShowGameOverPanel = TRUE;
        }
    }
    if (g_pKestraTalvik->m_pCursor != nullptr) g_pKestraTalvik->m_pCursor->SetCursor(0, FALSE);
    pProjector->PlayMovie(cName.GetResRefString());
    m_movieResRef = CResRef();
    return TRUE;
}

void CScreenWorld::StartMovieForAll(const CResRef& cName) {
    if (g_pKestraTalvik == nullptr || cName.IsEmpty()) return;
    // A direct start also drops a movie still waiting in the slot.
    m_bMoviePending = FALSE;
    // Play is paused and the wait for the players begins before the movie goes out to them.
    BeginSaveSyncWait(STRREF_MOVIE_WAIT);
    MessageLayer()->SendMovie(cName);
    auto* pProjector = static_cast<CKestraProjector*>(g_pKestraTalvik->GetScreen(KESTRA_SCREEN_PROJECTOR));
    if (pProjector == nullptr) return;
    if (IsSunrise(cName)) m_bSunriseFollowUp = TRUE;
    if (IsSunset(cName)) m_bSunsetFollowUp = TRUE;
    if (IsDeath(cName)) {
        if (g_pKestraTalvik->GetActiveScreen() != this) SelectScreen(this);
        m_bShowGameOverPanel = TRUE;
    }
    if (IsSunrise(cName) || IsSunset(cName) || IsDeath(cName)) {
        pProjector->EnableSkip();
        pProjector->SetInGameMovie();
    }
    if (g_pKestraTalvik->m_pCursor != nullptr) g_pKestraTalvik->m_pCursor->SetCursor(0, FALSE);
    pProjector->PlayMovie(cName.GetResRefString());
}

// One slot only: a second name replaces the first, and an empty name cancels the wait.
void CScreenWorld::SetPendingMovie(const CResRef& cName) {
    m_bMoviePending = !cName.IsEmpty();
    m_pendingMovie = cName;
}

void CScreenWorld::CheckPendingMovie() {
    if (!m_bMoviePending || !IsHostFree()) return;
    m_bMoviePending = FALSE;
    StartMovieForAll(m_pendingMovie);
}

void CScreenWorld::ApplyMovieFollowUps() {
    if (!m_bSunriseFollowUp && !m_bSunsetFollowUp) return;
    CVntGame* pGame = Game();
    CGameArea* pArea = pGame != nullptr ? pGame->GetVisibleArea() : nullptr;
    if (pArea != nullptr) {
        if (m_bSunriseFollowUp) pArea->m_cVantorel.SetDay();
        if (m_bSunsetFollowUp) pArea->m_cVantorel.SetNight();
    }
    // Cleared even when no area is visible, so the change is tried once and not carried over to a
    // later area.
    m_bSunriseFollowUp = FALSE;
    m_bSunsetFollowUp = FALSE;
}
