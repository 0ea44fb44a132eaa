/*
 * Adds the time between marks to a busy or an idle sum; Start and End share one last mark, so two
 * Starts in a row both add idle time.
 */
#include "TimingProbe.h"

// The clock wraps at 2^32 milliseconds: the difference is taken unsigned.
DWORD CTimingProbe::Since(DWORD nNow) {
    const DWORD nSince = m_bMarked ? nNow - m_nLastChange : 0;
    m_nLastChange = nNow;
    m_bMarked = TRUE;
    return nSince;
}

void CTimingProbe::Start(DWORD nNow) { m_nIdle += Since(nNow); }

void CTimingProbe::End(DWORD nNow) { m_nBusy += Since(nNow); }

LONG CTimingProbe::GetBusyPercent() const {
    const unsigned long long nAll = m_nBusy + m_nIdle;
    if (nAll == 0) return 0;
    // Multiplying first keeps the fraction: 30 busy and 90 idle give 25.
    return static_cast<LONG>(m_nBusy * 100 / nAll);
}
