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

// Very large amounts (they come from archive and area sizes) stop at the
// largest count instead of wrapping or overflowing the conversion.
static DWORD SaturatedCount(double dValue) {
    if (!(dValue > 0)) return 0;
    return dValue >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<DWORD>(dValue);
}

void CProgressBar::AddActionTarget(DWORD nAmount) {
    DWORD nOldTarget = m_nActionTarget;
    DWORD nProgress = m_nActionProgress;
    if (nOldTarget == 0) {
        // Work added to a record that has none yet (never started, or reset
        // when the display went off) starts it, as the setters take what they
        // are given rather than end the program.
        m_nActionTarget = nAmount;
        m_nActionProgress = 0;
        return;
    }
    if (nProgress < nOldTarget) {
        // Stretch the remaining work so the bar keeps showing the same fraction.
        float fRemaining = static_cast<float>(nOldTarget - nProgress);
        float fFactor = (fRemaining + static_cast<float>(nAmount)) / fRemaining;
        m_nActionTarget = SaturatedCount(static_cast<double>(static_cast<float>(nOldTarget) * fFactor));
        m_nActionProgress = SaturatedCount(static_cast<double>(static_cast<float>(nProgress) * fFactor));
    } else {
        DWORD nNew = SaturatedCount(static_cast<double>(nOldTarget) + static_cast<double>(nAmount));
        m_nActionTarget = nNew;
        m_nActionProgress = nNew;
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
