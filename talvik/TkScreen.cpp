/*
 * Supplies key-repeat settings, screen timers and the base behaviour of a screen. A timer and its
 * owner refer to each other: Arm puts the timer on the owner's list and keeps its position, Disarm
 * uses that position to unlink it, and the screen's destructor cuts the link from the other side.
 * CTalvik::UpdateTick calls UpdateTimers just before UpdateScreen, so timers fire on the update
 * thread.
 */
#include "TkScreen.h"

#include "TkTalvik.h"

CTalvik* CTalvikScreen::m_pTalvik = nullptr;
CDimm* CTalvikScreen::m_pDimm = nullptr;
CSoundMixer* CTalvikScreen::m_pSoundMixer = nullptr;
CVideo* CTalvikScreen::m_pVideo = nullptr;

// Without an application the delay is 30 ticks, the same as CTalvik computes for a system delay
// setting of 1: (1 + 1) * 15.
static BYTE DefaultRepeatDelay() {
    return g_pTalvik != nullptr ? static_cast<BYTE>(g_pTalvik->m_nKeyRepeatDelay & 0xFF) : 30;
}

static BYTE DefaultRepeatRate() {
    return g_pTalvik != nullptr ? static_cast<BYTE>(g_pTalvik->m_nKeyRepeatRate & 0xFF) : 1;
}

CKeyInfo::CKeyInfo() : m_nState(0), m_nKey(0), m_nRepeatDelay(0), m_nRepeatRate(0) { SetRepeat(0, 0); }

CKeyInfo::CKeyInfo(BYTE nKey, BYTE nRepeatDelay, BYTE nRepeatRate) : m_nState(0), m_nKey(nKey) {
    SetRepeat(nRepeatDelay, nRepeatRate);
}

void CKeyInfo::SetRepeat(BYTE nRepeatDelay, BYTE nRepeatRate) {
    m_nRepeatDelay = nRepeatDelay != 0 ? nRepeatDelay : DefaultRepeatDelay();
    m_nRepeatRate = nRepeatRate != 0 ? nRepeatRate : DefaultRepeatRate();
    // A rate of 0 would divide by zero in the repeat test.
    if (m_nRepeatRate == 0) m_nRepeatRate = 1;
    // Restarts the count of ticks held, so a key that is down begins its delay afresh.
    m_nState = 0;
}

CScreenTimer::CScreenTimer()
    : m_bEveryTick(FALSE),
      m_bOneShot(FALSE),
      m_bArmed(FALSE),
      m_pOwner(nullptr),
      m_posList(nullptr),
      m_nPeriod(0),
      m_nAccum(0) {}

// An armed timer that is destroyed unlinks itself, so its owner's list never
// holds a dangling timer.
CScreenTimer::~CScreenTimer() { Disarm(); }

void CScreenTimer::Arm(CTalvikScreen* pOwner, int nPeriodMs, BOOL bOneShot) {
    if (pOwner == nullptr) return;
    // Re-arming leaves the old list first; otherwise the timer would stand in two places and only
    // the newer position could be removed.
    if (m_bArmed && m_posList != nullptr) Disarm();
    // Milliseconds become units of 1/10,000 s: 500 ms is stored as 5000.
    m_nPeriod = nPeriodMs * 10;
    if (nPeriodMs == 0) m_bEveryTick = TRUE;
    m_bOneShot = bOneShot;
    m_nAccum = 0;
    m_bArmed = TRUE;
    m_pOwner = pOwner;
    m_posList = pOwner->m_lTimers.AddTail(this);
}

void CScreenTimer::Disarm() {
    if (!m_bArmed || m_pOwner == nullptr) return;
    m_bArmed = FALSE;
    if (m_posList != nullptr) m_pOwner->m_lTimers.RemoveAt(m_posList);
    m_posList = nullptr;
}

CTalvikScreen::CTalvikScreen() : m_pVidMode(nullptr), m_pPrevScreen(nullptr), m_lTimers(10) {
    m_pTalvik = g_pTalvik;
    if (g_pTalvik != nullptr) {
        m_pDimm = &g_pTalvik->cDimm;
        m_pSoundMixer = &g_pTalvik->cSoundMixer;
        m_pVideo = &g_pTalvik->cVideo;
    }
}

CTalvikScreen::~CTalvikScreen() {
    // The timers belong to their creators; they only leave the list.
    POSITION pos = m_lTimers.GetHeadPosition();
    while (pos != nullptr) {
        CScreenTimer* pTimer = static_cast<CScreenTimer*>(m_lTimers.GetNext(pos));
        pTimer->m_bArmed = FALSE;
        pTimer->m_posList = nullptr;
        // With no owner left, a later Disarm, including the one in the timer's destructor, returns
        // before touching the destroyed list.
        pTimer->m_pOwner = nullptr;
    }
    m_lTimers.RemoveAll();
}

BOOL CTalvikScreen::SelectVideoMode(int nMode) {
    if (m_pVideo == nullptr) return FALSE;
    CVidMode* pOld = m_pVidMode;
    m_pVidMode = m_pVideo->GetVidMode(nMode);
    if (m_pVidMode == nullptr) return FALSE;
    // An inactive screen only records its mode; CTalvik::SelectScreen activates it when the screen
    // is shown.
    if (m_pTalvik != nullptr && m_pTalvik->GetActiveScreen() == this) {
        m_pVidMode->Activate(pOld, nullptr, TRUE);
        m_pVideo->cSoftBlt.SelectRoutines();
    }
    return TRUE;
}

void CTalvikScreen::SelectScreen(CTalvikScreen* pScreen) {
    if (m_pTalvik != nullptr) m_pTalvik->SelectScreen(pScreen);
}

void CTalvikScreen::UpdateTimers() {
    // At 30 frames per second a step is 333, so a 500 ms timer (5000) first fires on the 16th
    // tick, at 5328.
    int nStep = 10000 / g_nFrameRate;
    POSITION pos = m_lTimers.GetHeadPosition();
    while (pos != nullptr) {
        // Take the next node first: a timer may disarm itself while it fires.
        CScreenTimer* pTimer = static_cast<CScreenTimer*>(m_lTimers.GetNext(pos));
        if (pTimer->m_bEveryTick) {
            pTimer->OnTimer();
            if (pTimer->m_bOneShot) pTimer->Disarm();
        } else {
            pTimer->m_nAccum += nStep;
            if (pTimer->m_nAccum >= pTimer->m_nPeriod) {
                pTimer->OnTimer();
                // Carries the remainder (328 of 5328) so rounding does not add up, and drops whole
                // missed periods: a timer fires at most once a tick. The timer is still used here,
                // so OnTimer must not delete it.
                pTimer->m_nAccum = pTimer->m_nPeriod > 0 ? pTimer->m_nAccum % pTimer->m_nPeriod : 0;
                if (pTimer->m_bOneShot) pTimer->Disarm();
            }
        }
    }
}
