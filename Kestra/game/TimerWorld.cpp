#include "game/TimerWorld.h"

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "areas/GameArea.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "screens/ScreenWorldDoor.h"

namespace {

// A minute of real play, twelve of the game's.
constexpr DWORD CLOCK_LOG_TICKS = 900;

CGameArea* VisibleLoadedArea() {
    CVntGame* pGame = Game();
    CGameArea* pArea = pGame != nullptr ? pGame->GetVisibleArea() : nullptr;
    return pArea != nullptr && pArea->m_bLoaded ? pArea : nullptr;
}

// The level is stepped when it changed since the clock last stepped it, or
// when the area shows another: an area loaded or made visible since (a
// loaded game's, one entered) starts in the day's light.
BOOL LevelStale(const CGameArea* pArea, BYTE nLevel, BYTE nLast) {
    if (nLevel != nLast) return TRUE;
    const CVantorel& cView = pArea->m_cVantorel;
    return (cView.m_wAreaType & CVantorel::AREA_TYPE_DAYNIGHT) != 0 && cView.m_nDaylight != nLevel;
}

BYTE DawnLevel(LONG t) { return static_cast<BYTE>((t - CTimerWorld::DAWN_START) * 256 / CTimerWorld::TWILIGHT_TICKS); }
BYTE DuskLevel(LONG t) {
    return static_cast<BYTE>(255 - (t - CTimerWorld::DUSK_START) * 256 / CTimerWorld::TWILIGHT_TICKS);
}

}  // namespace

void CTimerWorld::Tick(int nUpdate) {
    if (!m_active || !IsTickUpdate(nUpdate)) return;
    m_gameTime++;
    if (m_gameTime % CLOCK_LOG_TICKS == 0) {
        // The clock read in the log: a minute of play, while nothing else
        // happens, shows nowhere else.
        const unsigned t = m_gameTime % TICKS_PER_DAY;
        PlatformLog("World time: day %u, %02u:%02u", static_cast<unsigned>(m_gameTime / TICKS_PER_DAY),
                    t / TICKS_PER_HOUR, t % TICKS_PER_HOUR * 60 / TICKS_PER_HOUR);
    }
    CGameArea* pArea = VisibleLoadedArea();
    if (pArea == nullptr) return;
    // The switches come first: the first tick of the day is day, not the
    // last step of dawn.
    const LONG t = static_cast<LONG>(m_gameTime % TICKS_PER_DAY);
    if (t == DAY_START) {
        pArea->SetDayAmbient();
        m_nLastLevel = 255;
    } else if (t == NIGHT_START) {
        pArea->SetNightAmbient();
        m_nLastLevel = 255;
    } else if (t >= DAWN_START && t < DAY_START) {
        const BYTE nLevel = DawnLevel(t);
        if (LevelStale(pArea, nLevel, m_nLastLevel)) pArea->DawnStep(nLevel, 1);
        m_nLastLevel = nLevel;
    } else if (t >= DUSK_START && t < NIGHT_START) {
        const BYTE nLevel = DuskLevel(t);
        if (LevelStale(pArea, nLevel, m_nLastLevel)) pArea->DuskStep(nLevel, 1);
        m_nLastLevel = nLevel;
    }
}

void CTimerWorld::AdvanceTime(DWORD nTicks) { Jump(nTicks); }

void CTimerWorld::AdvanceToTime(DWORD nTimeOfDay) {
    const DWORD nNow = m_gameTime % TICKS_PER_DAY;
    DWORD nJump = nTimeOfDay - nNow;
    if (nTimeOfDay < nNow) nJump += TICKS_PER_DAY;
    Jump(nJump);
}

void CTimerWorld::Jump(DWORD nTicks) {
    if (nTicks <= MIN_JUMP) return;
    CKestraMessage* pLayer = MessageLayer();
    // A client's clock follows the host's: it asks, and the host's answer
    // moves every clock at once.
    if (SessionGuest()) {
        if (pLayer != nullptr) pLayer->SendTimeChangeRequest(nTicks);
        return;
    }
    m_gameTime += nTicks;
    if (pLayer != nullptr && Hosting()) pLayer->SendTimeChange(m_gameTime, 1);
    UpdateDayNightState();
    if (g_pKestraTalvik != nullptr) {
        if (CScreenWorldDoor* pWorld = World()) pWorld->m_nTimeJump += static_cast<LONG>(nTicks);
    }
}

void CTimerWorld::UpdateDayNightState() {
    CGameArea* pArea = VisibleLoadedArea();
    if (pArea == nullptr) return;
    const LONG t = static_cast<LONG>(m_gameTime % TICKS_PER_DAY);
    if (t >= DAY_START && t < DUSK_START) {
        pArea->SetDayAmbient();
        m_nLastLevel = 255;
    } else if (t >= NIGHT_START || t < DAWN_START) {
        pArea->SetNightAmbient();
        m_nLastLevel = 255;
    } else if (t < DAY_START) {
        const BYTE nLevel = DawnLevel(t);
        if (LevelStale(pArea, nLevel, m_nLastLevel)) pArea->DawnStep(nLevel, 1);
        m_nLastLevel = nLevel;
    } else {
        const BYTE nLevel = DuskLevel(t);
        if (LevelStale(pArea, nLevel, m_nLastLevel)) pArea->DuskStep(nLevel, 1);
        m_nLastLevel = nLevel;
    }
}

void CTimerWorld::StartTime() {
    m_active = TRUE;
    CScreenWorldDoor* pWorld = World();
    if (pWorld == nullptr) return;
    if (pWorld->m_nPauseUnhides > 0) {
        pWorld->m_nPauseUnhides--;
        pWorld->HideInterface();
    }
    CVntGame* pGame = Game();
    const BOOL bCutScene = pGame != nullptr && pGame->m_bCutScene;
    if (pWorld->m_nPendingPauseHides > 0 && !bCutScene) {
        pWorld->m_nPendingPauseHides--;
        pWorld->UnhideInterface();
    }
}

void CTimerWorld::StopTime() {
    // The tick under way is given back, so that the next start runs it; a
    // clock already stopped has none under way (a store or movie opened
    // during a pause must not turn the time back), and one at 0 none to give.
    if (m_active && m_gameTime > 0) m_gameTime--;
    m_active = FALSE;
    m_nLastLevel = 255;
    CScreenWorldDoor* pWorld = World();
    if (pWorld != nullptr && pWorld->IsInterfaceHidden()) {
        pWorld->m_nPauseUnhides++;
        pWorld->UnhideInterface();
    }
}
