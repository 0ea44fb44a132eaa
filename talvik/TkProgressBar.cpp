#include "TkProgressBar.h"

#include "WinDebug.h"
#include "base/TkAssert.h"

CProgressBar::CProgressBar() : m_nDisplayValue1(0), m_nDisplayValue2(0) { Reset(); }

void CProgressBar::Reset() {
    m_nStatusCode = 255;
    m_nActionProgress = 0;
    m_nActionTarget = 0;
    m_bDisplayMode = 0;
    m_bStatusFlag = 0;
    m_nStatusValue = 0;
    m_bWaiting = 0;
    m_bRemoteFlag = 0;
    m_bShown = 0;
    for (int i = 0; i < CPROGRESSBAR_MAX_PLAYERS; i++) {
        m_abPlayerStatusFlag[i] = 0;
        m_anPlayerProgress[i] = 0;
        m_anPlayerTarget[i] = 0;
        m_anPlayerStatusValue[i] = 0;
    }
}

void CProgressBar::AddActionTarget(DWORD nAmount) {
    DWORD nOldTarget = m_nActionTarget;
    DWORD nProgress = m_nActionProgress;
    TK_ASSERT(nOldTarget > 0);
    if (nProgress < nOldTarget) {
        // Stretch the remaining work so the bar keeps showing the same fraction.
        float fRemaining = static_cast<float>(nOldTarget - nProgress);
        float fFactor = (fRemaining + static_cast<float>(nAmount)) / fRemaining;
        m_nActionTarget = static_cast<DWORD>(static_cast<float>(nOldTarget) * fFactor);
        m_nActionProgress = static_cast<DWORD>(static_cast<float>(nProgress) * fFactor);
    } else {
        m_nActionTarget = nOldTarget + nAmount;
        m_nActionProgress = nOldTarget + nAmount;
    }
    TK_ASSERT(m_nActionTarget > 0);
}

static BOOL RefusePlayer(SHORT nPlayerNum) {
    PlatformLog("Progress: player number %d refused", static_cast<int>(nPlayerNum));
    return FALSE;
}

LONG CProgressBar::GetPlayerProgress(SHORT n) const { return IsValidPlayer(n) ? m_anPlayerProgress[n].load() : 0; }
LONG CProgressBar::GetPlayerTarget(SHORT n) const { return IsValidPlayer(n) ? m_anPlayerTarget[n].load() : 0; }
BYTE CProgressBar::GetPlayerStatusFlag(SHORT n) const { return IsValidPlayer(n) ? m_abPlayerStatusFlag[n].load() : 0; }
LONG CProgressBar::GetPlayerStatusValue(SHORT n) const {
    return IsValidPlayer(n) ? m_anPlayerStatusValue[n].load() : 0;
}

BOOL CProgressBar::SetPlayerProgress(SHORT n, LONG nValue) {
    if (!IsValidPlayer(n)) return RefusePlayer(n);
    m_anPlayerProgress[n] = nValue;
    return TRUE;
}
BOOL CProgressBar::SetPlayerTarget(SHORT n, LONG nValue) {
    if (!IsValidPlayer(n)) return RefusePlayer(n);
    m_anPlayerTarget[n] = nValue;
    return TRUE;
}
BOOL CProgressBar::SetPlayerStatusFlag(SHORT n, BYTE bValue) {
    if (!IsValidPlayer(n)) return RefusePlayer(n);
    m_abPlayerStatusFlag[n] = bValue;
    return TRUE;
}
BOOL CProgressBar::SetPlayerStatusValue(SHORT n, LONG nValue) {
    if (!IsValidPlayer(n)) return RefusePlayer(n);
    m_anPlayerStatusValue[n] = nValue;
    return TRUE;
}
