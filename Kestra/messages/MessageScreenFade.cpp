/*
 * Carries a screen fade as four bytes and plays it on the current video mode. Run first checks
 * that the sender may fade this screen, then sets the starting level and, for short fades, steps
 * the level itself while the calling thread sleeps. Two statics shared by all fade messages
 * remember when a peer's steps last ended, so that peers sending fades in a row do not hold that
 * thread up each time.
 */
#include "messages/MessageScreenFade.h"

#include <algorithm>
#include <set>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinThread.h"
#include "WinTime.h"
#include "base/TkReader.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "messages/MessageScriptCoding.h"
#include "messages/MultiplayerSettings.h"
#include "net/TkPeerLog.h"
#include "objects/GameObjectArray.h"
#include "screens/ScreenWorldDoor.h"
#include "video/TkVidMode.h"

CMessageScreenFade::CMessageScreenFade()
    : CMessageScreenFade(0, 0, 0, 0, CGameObjectArray::INVALID_INDEX, CGameObjectArray::INVALID_INDEX) {}

void CMessageScreenFade::Marshal(BYTE** ppData, DWORD* pnSize) {
    CMessageBodyWriter w;
    w.Byte(m_nMode);
    w.Byte(m_nSteps);
    w.Byte(m_nByte2);
    w.Byte(m_nByte3);
    *pnSize = w.CopyTo(*ppData, STATICBUFFERSIZE);
}

BOOL CMessageScreenFade::Unmarshal(const BYTE* pData, DWORD nSize) {
    CReader r(pData, nSize);
    if (!r.Seek(BODY_OFFSET) || !r.ReadByte(m_nMode) || !r.ReadByte(m_nSteps) || !r.ReadByte(m_nByte2) ||
        !r.ReadByte(m_nByte3) || r.GetRemaining() != 0) {
        PeerLog("Screen-fade message of %u bytes dropped", nSize);
        return FALSE;
    }
    return TRUE;
}

DWORD CMessageScreenFade::s_nLastPeerStepsEnd = 0;
// Tells an end time of 0 that was never set from a real one; without it a fade soon after system
// start could count as back to back.
BOOL CMessageScreenFade::s_bPeerStepsRan = FALSE;

// Accepts a local message (negative slot), the host, and a player who controls at least one filled
// character slot.
BOOL CMessageScreenFade::IsAcceptedSender(SHORT nSenderSlot) {
    if (nSenderSlot < 0 || g_pKestraTalvik == nullptr) return TRUE;
    if (nSenderSlot == CKestraMessage::GetHostSlot()) return TRUE;
    CVntGame* pGame = Game();
    if (pGame == nullptr) return FALSE;
    const DWORD nPlayer = Network()->GetPlayerID(nSenderSlot);
    CMultiplayerSettings* pSettings = pGame->GetMultiplayerSettings();
    for (int nSlot = 0; nSlot < CVNTGAME_MAX_CHARACTERS; nSlot++) {
        if (pGame->GetCharacterSlot(nSlot) != CGameObjectArray::INVALID_INDEX &&
            pSettings->GetCharacterControllerId(nSlot) == nPlayer) {
            return TRUE;
        }
    }
    return FALSE;
}

void CMessageScreenFade::Run() {
    if (!IsAcceptedSender(m_nSenderSlot)) {
        static std::set<SHORT> s_setLogged;
        // insert reports TRUE in second only for a new slot, so each refused slot is logged once.
        if (s_setLogged.insert(m_nSenderSlot).second) {
            PeerLog("Screen-fade message from player slot %d dropped: that player controls no party member",
                    m_nSenderSlot);
        }
        return;
    }
    if (g_pKestraTalvik == nullptr) return;
    // The fade is wanted: the watchdog counts from here again.
    if (CScreenWorldDoor* pWorld = World()) pWorld->m_nFadeWatchdog = 0;
    // Zero steps keep the full level of the fade before.
    if (m_nSteps > 0) g_nFadeFullLevel = m_nSteps;
    CVidMode* pMode = g_pKestraTalvik->GetCurrentVideoMode();
    if (pMode == nullptr) return;
    const BOOL bOut = m_nMode != 0;
    pMode->m_bFading = m_nMode;
    // A fade out counts down from the full level, a fade in up from 0.
    pMode->m_nFadeLevel = bOut ? g_nFadeFullLevel : 0;
    // Longer fades get only their starting level here.
    if (m_nSteps >= STEPPED_BELOW) return;
    const BOOL bPeer = m_nSenderSlot >= 0;
    const DWORD nLength = static_cast<DWORD>(STEPS) * STEP_MS;
    // Unsigned subtraction keeps the elapsed time right when the tick count wraps to 0.
    if (bPeer && s_bPeerStepsRan && GetTickCount() - s_nLastPeerStepsEnd < nLength) {
        // Back to back: the end of the fade at once.
        const int nEnd = bOut ? std::max(0, static_cast<int>(pMode->m_nFadeLevel) - STEPS)
                              : std::min(static_cast<int>(g_nFadeFullLevel), STEPS);
        // The level the loop would have reached. With a full level of 25, and if STEPS were 10,
        // that is 15 for a fade out and 10 for a fade in.
        pMode->m_nFadeLevel = static_cast<decltype(pMode->m_nFadeLevel)>(nEnd);
        return;
    }
    for (int i = 0; i < STEPS; i++) {
        if (bOut && pMode->m_nFadeLevel > 0) pMode->m_nFadeLevel--;
        if (!bOut && pMode->m_nFadeLevel < g_nFadeFullLevel) pMode->m_nFadeLevel++;
        g_pKestraTalvik->m_bRenderRequested = TRUE;
        SleepEx(STEP_MS, FALSE);
    }
    if (bPeer) {
        // The shortcut above does not renew this time, so a steady stream of fades is stepped
        // again once nLength has passed.
        s_nLastPeerStepsEnd = GetTickCount();
        s_bPeerStepsRan = TRUE;
    }
}
