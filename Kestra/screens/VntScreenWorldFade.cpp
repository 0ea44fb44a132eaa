// The world screen's fade watchdog: a fade to black that nothing undoes
// (a script that never faded back in, a fade message lost with its sender)
// would leave the player in the dark for good.
#include "KestraTalvik.h"
#include "WinThread.h"
#include "messages/MessageScreenFade.h"
#include "screens/VntScreenWorld.h"
#include "video/TkVidMode.h"

void CScreenWorld::UpdateFadeWatchdog(BOOL bClockRuns) {
    CVidMode* pMode = g_pKestraTalvik != nullptr ? g_pKestraTalvik->GetCurrentVideoMode() : nullptr;
    if (pMode == nullptr) return;
    if (pMode->m_nFadeLevel != 0) {
        m_nFadeWatchdog = 0;
        return;
    }
    if (m_nFadeWatchdog == 0) {
        m_nFadeWatchdog = FADE_WATCHDOG_TICKS;
        return;
    }
    if (!bClockRuns || --m_nFadeWatchdog > 0) return;
    g_nFadeFullLevel = 1;
    pMode->m_bFading = 0;
    for (int i = 0; i < CMessageScreenFade::STEPS; i++) {
        if (pMode->m_nFadeLevel < g_nFadeFullLevel) pMode->m_nFadeLevel++;
        g_pKestraTalvik->m_bRenderRequested = TRUE;
        SleepEx(CMessageScreenFade::STEP_MS, FALSE);
    }
}
