#include "game/TimerWorld.h"

#include "KestraTalvik.h"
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
