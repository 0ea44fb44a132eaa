#include "game/TimerWorld.h"

#include "KestraTalvik.h"
#include "areas/GameArea.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "screens/VntScreenWorld.h"

void CTimerWorld::AdvanceTime(DWORD nTicks) {
    if (nTicks <= 900) return;
    CKestraMessage* pLayer = g_pKestraTalvik != nullptr ? g_pKestraTalvik->GetKestraMessage() : nullptr;
    // A client's clock follows the host's: it asks, and the host's answer
    // moves every clock at once.
    if (CKestraMessage::GetSessionOpen() && !CKestraMessage::GetSessionHosting()) {
        if (pLayer != nullptr) pLayer->SendTimeChangeRequest(nTicks);
        return;
    }
    m_gameTime += nTicks;
    if (pLayer != nullptr && CKestraMessage::GetSessionHosting()) pLayer->SendTimeChange(m_gameTime, 1);
    UpdateDayNightState();
    if (g_pKestraTalvik != nullptr) {
        if (CScreenWorld* pWorld = g_pKestraTalvik->GetScreenWorld()) pWorld->m_nTimeJump += static_cast<LONG>(nTicks);
    }
}

void CTimerWorld::UpdateDayNightState() {
    CVntGame* pGame = g_pKestraTalvik != nullptr ? g_pKestraTalvik->GetObjectGame() : nullptr;
    CGameArea* pArea = pGame != nullptr ? pGame->GetVisibleArea() : nullptr;
    if (pArea == nullptr || !pArea->m_bLoaded) return;
    const LONG t = static_cast<LONG>(m_gameTime % TICKS_PER_DAY);
    if (t >= DAY_START && t < DUSK_START) {
        pArea->SetDayAmbient();
        m_nLastLevel = 255;
    } else if (t >= NIGHT_START || t < DAWN_START) {
        pArea->SetNightAmbient();
        m_nLastLevel = 255;
    } else if (t < DAY_START) {
        const BYTE nLevel = static_cast<BYTE>((t - DAWN_START) * 256 / TWILIGHT_TICKS);
        if (nLevel != m_nLastLevel) pArea->DawnStep(nLevel, 1);
        m_nLastLevel = nLevel;
    } else {
        const BYTE nLevel = static_cast<BYTE>(255 - (t - DUSK_START) * 256 / TWILIGHT_TICKS);
        if (nLevel != m_nLastLevel) pArea->DuskStep(nLevel, 1);
        m_nLastLevel = nLevel;
    }
}

// The calendar tokens (day, month, year and their names) come with the
// calendar tables; these need only the tick count.
void CTimerWorld::GetTimeText(DWORD nTicks, LONG strRef, CString& sOut) {
    sOut.Empty();
    if (g_pKestraTalvik == nullptr) return;
    constexpr DWORD TICKS_PER_HOUR = TICKS_PER_DAY / 24;
    constexpr DWORD TICKS_PER_MINUTE = TICKS_PER_HOUR / TIMESCALE_MIN_PER_HOUR;
    CTlkTable& cTlk = g_pKestraTalvik->m_cTlkTable;
    CString s;
    s.Format("%u", nTicks / TICKS_PER_DAY);
    cTlk.SetToken("GAMEDAY", s);
    cTlk.SetToken("GAMEDAYS", s);
    s.Format("%u", nTicks % TICKS_PER_DAY / TICKS_PER_HOUR);
    cTlk.SetToken("HOUR", s);
    s.Format("%u", nTicks % TICKS_PER_HOUR / TICKS_PER_MINUTE);
    cTlk.SetToken("MINUTE", s);
    STR_RES cRes;
    if (cTlk.Fetch(static_cast<DWORD>(strRef), cRes)) sOut = cRes.szText;
}
