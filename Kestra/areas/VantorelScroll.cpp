// Where the area view looks: its rectangle on the screen and the area point at
// its top-left corner, clamped to the area; scrolling in eight directions at
// the player's speed with a ramp from standstill, the glide to a target
// point, the conversions between screen and area points, and the screen
// shake. Scrolling counts elapsed milliseconds, so its speed does not depend
// on the frame rate; the accumulators keep the fractions of a pixel.
#include <algorithm>
#include <cstdlib>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinRandom.h"
#include "WinTime.h"
#include "areas/GameArea.h"
#include "areas/Vantorel.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"

namespace {

// Used when there is no game to read the option from. The limits below apply to the player's
// setting before the ramp reduces it.
const LONG DEFAULT_SCROLL_SPEED = 28;
const LONG MIN_SCROLL_SPEED = 6;
const LONG MAX_SCROLL_SPEED = 50;

// Moves an accumulator by a step toward the side dDelta points to.
LONG Toward(LONG nValue, LONG nStep, LONG nDelta) { return nDelta > 0 ? nValue + nStep : nValue - nStep; }

}  // namespace

// Clamps the point so that the view stays inside the area, then stores it. An area 1000 wide in a
// view of 640 allows x from 0 to 360; an area smaller than the view allows only 0.
BOOL CVantorel::SetViewPosition(LONG x, LONG y, BOOL bSetScroll) {
    if (x < 0) {
        x = 0;
        // Clamping corrects the accumulator even when bSetScroll is FALSE. Otherwise pushing
        // against an edge would pile up distance that has to be scrolled back before the view
        // moves.
        m_nScrollX = 0;
    }
    const LONG nMaxX = std::max<LONG>(0, m_nAreaWidth + m_rViewport.left - m_rViewport.right);
    if (x > nMaxX) {
        m_nScrollX = nMaxX * SCROLL_UNITS;
        x = nMaxX;
    }
    if (y < 0) {
        y = 0;
        m_nScrollY = 0;
    }
    const LONG nMaxY = std::max<LONG>(0, m_nAreaHeight + m_rViewport.top - m_rViewport.bottom);
    if (y > nMaxY) {
        m_nScrollY = nMaxY * SCROLL_UNITS;
        y = nMaxY;
    }
    // ScrollToTarget calls this with m_csView already held, so the lock has to be one that a
    // thread can take twice.
    CSingleLock lock(&m_csView, TRUE);
    m_ptViewPos = {x, y};
    // Callers that work with the accumulators pass FALSE, because this assignment would discard
    // the fractions of a pixel.
    if (bSetScroll) {
        m_nScrollX = x * SCROLL_UNITS;
        m_nScrollY = y * SCROLL_UNITS;
    }
    m_bPositionChanged = TRUE;
    return TRUE;
}

// Moves the view by as much as its corner moved on the screen, so an area point stays under the
// same pixel unless an edge stops it. Fails until the tile layout is attached.
BOOL CVantorel::SetViewport(const RECT& rViewport) {
    if (!m_bWEDAttached) {
        PlatformLogOnce("An area view was given a rectangle before its tile layout");
        return FALSE;
    }
    const LONG nOldLeft = m_rViewport.left;
    const LONG nOldTop = m_rViewport.top;
    // Stored before SetViewPosition is called, which computes its limits from the new rectangle.
    m_rViewport = rViewport;
    const LONG dx = rViewport.left - nOldLeft;
    const LONG dy = rViewport.top - nOldTop;
    // A glide under way is shifted along with the view. A target of -1, -1 means none and must
    // keep that value.
    if ((m_ptScrollTarget.x != -1 || m_ptScrollTarget.y != -1) &&
        (m_ptScrollTarget.x != m_ptLastRendered.x || m_ptScrollTarget.y != m_ptLastRendered.y)) {
        m_ptScrollTarget.x += dx;
        m_ptScrollTarget.y += dy;
    }
    SetViewPosition(m_ptLastRendered.x + dx, m_ptLastRendered.y + dy, TRUE);
    m_bViewportChanged = TRUE;
    return TRUE;
}

// Starts the view afresh at the area's top-left corner, dropping the scroll position and the
// remembered tile ranges, and requests the first tiles. Unlike SetViewport it does not keep the
// place.
BOOL CVantorel::InitViewport(const RECT& rViewport) {
    if (!m_bWEDAttached) return FALSE;
    m_rViewport = rViewport;
    {
        CSingleLock lock(m_pArea != nullptr ? &m_pArea->m_critSectRender : nullptr, m_pArea != nullptr);
        m_bViewportChanged = TRUE;
    }
    // One column more than fits, because a view that starts inside a tile cuts through tiles at
    // both sides.
    m_nVisibleCols = (rViewport.right - rViewport.left) / CELL_SIZE + 1;
    m_nVisibleRows = (rViewport.bottom - rViewport.top) / CELL_SIZE + 1;
    m_ptTileOffset = {0, 0};
    m_ptViewPos = {0, 0};
    m_nFirstCol = 0;
    m_nFirstRow = 0;
    m_ptLastRendered = {0, 0};
    m_nScrollX = 0;
    m_nScrollY = 0;
    m_rCachedCells = {-1, -1, -1, -1};
    m_rPrefetch = {-1, -1, -1, -1};
    m_nPrefetchDirection = 0;
    CVidMode* pMode = g_pTalvik != nullptr ? g_pTalvik->GetCurrentVideoMode() : nullptr;
    // With more tile surfaces than g_nTileSurfaces the whole area is requested at once, otherwise
    // only the visible cells and a margin around them.
    if (pMode != nullptr && pMode->GetTileSurfaceCount() > g_nTileSurfaces) {
        PrefetchAround(0, 0, m_nWidthTiles, m_nHeightTiles);
    } else {
        PrefetchAround(-PREFETCH_MARGIN, -PREFETCH_MARGIN, m_nVisibleCols + PREFETCH_MARGIN,
                       m_nVisibleRows + PREFETCH_MARGIN);
    }
    m_bRefreshTiles = TRUE;
    m_bViewReady = TRUE;
    return TRUE;
}

// Gives -1, -1 for a point outside the view; the right and bottom edges still count as inside.
// With the view's left edge at 100 and its position at 500, screen x 130 is area x 530.
POINT CVantorel::ScreenToWorld(const POINT& pt) const {
    if (pt.x < m_rViewport.left || pt.x > m_rViewport.right || pt.y < m_rViewport.top || pt.y > m_rViewport.bottom) {
        return {-1, -1};
    }
    return {pt.x + m_ptViewPos.x - m_rViewport.left, pt.y + m_ptViewPos.y - m_rViewport.top};
}

// The reverse of ScreenToWorld, with the same edges and the same -1, -1: area x 530 returns to 130
// in that example.
POINT CVantorel::WorldToScreen(const POINT& pt) const {
    const POINT q = {m_rViewport.left + pt.x - m_ptViewPos.x, m_rViewport.top + pt.y - m_ptViewPos.y};
    if (q.x < m_rViewport.left || q.x > m_rViewport.right || q.y < m_rViewport.top || q.y > m_rViewport.bottom) {
        return {-1, -1};
    }
    return q;
}

// Returns the milliseconds since the last call and restarts the count, so each movement step may
// call it only once. The cap keeps a long pause from turning into one big jump.
DWORD CVantorel::TakeScrollTime() {
    const DWORD nNow = GetTickCount();
    // A clock that went backwards wraps to a very large difference.
    const DWORD nElapsed = std::min<DWORD>(nNow - m_nLastScrollTick, SCROLL_MAX_MS);
    m_nLastScrollTick = nNow;
    return nElapsed;
}

LONG CVantorel::GetScrollSpeed() const {
    CVntGame* pGame = Game();
    LONG s = pGame != nullptr ? pGame->m_cOptions.m_nMouseScrollSpeed : DEFAULT_SCROLL_SPEED;
    s = std::clamp(s, MIN_SCROLL_SPEED, MAX_SCROLL_SPEED);
    // The ramp counts down in AIUpdate. At its full value the speed is 0, halfway a speed of 28
    // gives 14, and at 0 the full speed holds.
    if (m_nScrollRamp != 0) s = (SCROLL_RAMP - std::min<LONG>(m_nScrollRamp, SCROLL_RAMP)) * s / SCROLL_RAMP;
    return s;
}

// Directions run clockwise from 1, up, to 8, up and left; 0 and 9 stand still.
void CVantorel::ScrollInDirection(int nDirection) {
    const LONG s = GetScrollSpeed();
    // Taken before the direction is tested, so that time spent standing still does not count as
    // movement once scrolling starts.
    const LONG t = static_cast<LONG>(TakeScrollTime());
    if (nDirection == 0 || nDirection == 9) return;
    if (nDirection < 1 || nDirection > 8) {
        PlatformLogOnce("Scroll direction %d does not exist; the view stays", nDirection);
        return;
    }
    // Scrolling by hand cancels a glide, which would otherwise pull the view back.
    m_ptScrollTarget = {-1, -1};
    // The speed is pixels per 50 milliseconds: 28 for 50 ms gives 28 pixels. Multiplying before
    // dividing keeps the fractions.
    const LONG nStraight = t * (s * SCROLL_UNITS) / 50;
    // The 30000 / 4 is written directly in accumulator units, so a change of SCROLL_UNITS has to
    // be matched here.
    const LONG nVertical = s * 30000 / 4 * t / 50;
    const LONG nHalf = s * SCROLL_UNITS / 2 * t / 50;
    switch (nDirection) {
        case 1:
            m_nScrollY -= nVertical;
            break;
        case 2:
            m_nScrollX += nVertical;
            m_nScrollY -= nHalf;
            break;
        case 3:
            m_nScrollX += nStraight;
            break;
        case 4:
            m_nScrollX += nVertical;
            m_nScrollY += nHalf;
            break;
        case 5:
            m_nScrollY += nVertical;
            break;
        case 6:
            m_nScrollX -= nVertical;
            m_nScrollY += nHalf;
            break;
        case 7:
            m_nScrollX -= nStraight;
            break;
        default:
            m_nScrollX -= nVertical;
            m_nScrollY -= nHalf;
            break;
    }
    SetViewPosition(m_nScrollX / SCROLL_UNITS, m_nScrollY / SCROLL_UNITS, FALSE);
}

// Makes one step of the glide toward an area point, by the time since the last step. A speed of 0
// jumps there. At speed 20 and 50 ms the view moves 20 pixels straight across, 15 straight down,
// or 15 across and 10 down together.
void CVantorel::ScrollToTarget(LONG x, LONG y, SHORT nSpeed) {
    // The world screen sets the glide on the update thread while the frames
    // run it on the main thread.
    CSingleLock lock(&m_csView, TRUE);
    const LONG dx = x * SCROLL_UNITS - m_nScrollX;
    const LONG dy = y * SCROLL_UNITS - m_nScrollY;
    const LONG nRate = nSpeed * SCROLL_UNITS;
    const LONG nRateDown = nRate * 3 / 4;
    const LONG nRateHalf = nRate / 2;
    const LONG t = static_cast<LONG>(TakeScrollTime());
    const LONG nAcross = t * nRate / 50;
    const LONG nDown = t * nRateDown / 50;
    if (nSpeed == 0) {
        SetViewPosition(x, y, TRUE);
        m_ptScrollTarget = {-1, -1};
        LogGlideRest(x, y);
        return;
    }
    const BOOL bAcrossDone = -nAcross <= dx && dx <= nAcross;
    // Once the rest of the way on both axes is no longer than one step, the view lands exactly on
    // the target instead of swinging past it.
    if (bAcrossDone && -nDown <= dy && dy <= nDown) {
        m_nScrollX = x * SCROLL_UNITS;
        m_nScrollY = y * SCROLL_UNITS;
        SetViewPosition(m_nScrollX / SCROLL_UNITS, m_nScrollY / SCROLL_UNITS, FALSE);
        m_ptScrollTarget = {-1, -1};
        LogGlideRest(x, y);
        return;
    }
    // One axis has arrived: it is fixed on its target and the other goes on alone at its faster
    // straight rate.
    if (bAcrossDone) {
        m_nScrollX = x * SCROLL_UNITS;
        m_nScrollY = Toward(m_nScrollY, nDown, dy);
    } else if (-nDown <= dy && dy <= 6) {
        m_nScrollY = y * SCROLL_UNITS;
        m_nScrollX = Toward(m_nScrollX, nAcross, dx);
    } else {
        m_nScrollX = Toward(m_nScrollX, t * nRateDown / 50, dx);
        m_nScrollY = Toward(m_nScrollY, t * nRateHalf / 50, dy);
    }
    SetViewPosition(m_nScrollX / SCROLL_UNITS, m_nScrollY / SCROLL_UNITS, FALSE);
    // A target beyond the area's edges is never reached: once the edges
    // stop the view, the glide is over, so that it does not pull the view
    // back after a centring on a member or a jump to a point of the map.
    if (LogGlideRest(x, y)) m_ptScrollTarget = {-1, -1};
}

// Besides writing the log, this tells whether the glide is over: it compares the view with the
// target clamped to the area. With a limit of 360, a target of 900 rests at 360. The line is
// logged once for each StartGlide.
BOOL CVantorel::LogGlideRest(LONG x, LONG y) {
    const LONG nMaxX = std::max<LONG>(0, m_nAreaWidth + m_rViewport.left - m_rViewport.right);
    const LONG nMaxY = std::max<LONG>(0, m_nAreaHeight + m_rViewport.top - m_rViewport.bottom);
    const LONG nRestX = std::clamp<LONG>(x, 0, nMaxX);
    const LONG nRestY = std::clamp<LONG>(y, 0, nMaxY);
    if (m_ptViewPos.x != nRestX || m_ptViewPos.y != nRestY) return FALSE;
    if (!m_bGlideRestLogged) {
        m_bGlideRestLogged = TRUE;
        PlatformLog("Area %s: the view's glide rests at %ld, %ld", static_cast<LPCSTR>(AreaName()),
                    static_cast<long>(nRestX), static_cast<long>(nRestY));
    }
    return TRUE;
}

CString CVantorel::AreaName() const {
    return m_pArea != nullptr ? m_pArea->m_resRef.GetResRefString() : CString("(none)");
}

// Only records the target and speed; ScrollToTarget does the moving.
void CVantorel::StartGlide(LONG x, LONG y, SHORT nSpeed) {
    CSingleLock lock(&m_csView, TRUE);
    m_ptScrollTarget = {x, y};
    m_nScrollTargetSpeed = nSpeed;
    m_bGlideRestLogged = FALSE;
    // Throws away the time since the last scroll, so the first step does not begin with a leap.
    TakeScrollTime();
    PlatformLog("Area %s: the view glides toward %ld, %ld", static_cast<LPCSTR>(AreaName()), static_cast<long>(x),
                static_cast<long>(y));
}

// The amplitude shrinks in even steps: 8 pixels over a duration of 16 lose half a pixel each time.
// The render lock keeps the values from changing in the middle of a frame.
void CVantorel::StartScreenShake(BOOL bOn, LONG nDuration, LONG nAmplitudeX, LONG nAmplitudeY) {
    CSingleLock lock(m_pArea != nullptr ? &m_pArea->m_critSectRender : nullptr, m_pArea != nullptr);
    // A shake of no duration dies out in one step rather than dividing by
    // zero.
    const LONG d = std::max<LONG>(nDuration, 1);
    m_bShake = bOn;
    m_nShakeX = nAmplitudeX * SHAKE_UNITS;
    m_nShakeY = nAmplitudeY * SHAKE_UNITS;
    m_nShakeStepX = nAmplitudeX != 0 ? std::labs(nAmplitudeX) * SHAKE_UNITS / d : 0;
    m_nShakeStepY = nAmplitudeY != 0 ? std::labs(nAmplitudeY * SHAKE_UNITS) / d : 0;
}

namespace {

// Returns the next amplitude. A positive one in the first four of every eight clock ticks shrinks
// by nStep and gets a random sign, so 1000 with step 100 becomes 900 or -900. In all other cases
// only the sign turns. The minimum stops the shrinking at exactly 0, which EndShake waits for.
LONG ShakeStep(LONG nAmplitude, LONG nStep, DWORD nTime) {
    if (nAmplitude > 0 && nTime % 8 < 4) {
        nAmplitude = std::min(nStep, nAmplitude) - nAmplitude;
        if (WinRand() % 2 == 0) nAmplitude = -nAmplitude;
        return nAmplitude;
    }
    return -nAmplitude;
}

}  // namespace

// Moves the view by the present amplitude and then prepares the next one. The caller must hand the
// saved position to EndShake, or the shifts would add up.
void CVantorel::BeginShake(POINT* pSaved) {
    *pSaved = m_ptViewPos;
    // The shift by 10 turns shake units into pixels. SetViewPosition clamps as usual, so a shake
    // at the area's edge shows nothing beyond it.
    SetViewPosition(m_ptViewPos.x + (m_nShakeX >> 10), m_ptViewPos.y + (m_nShakeY >> 10), TRUE);
    const DWORD nTime = GetAnimationClock();
    m_nShakeX = ShakeStep(m_nShakeX, m_nShakeStepX, nTime);
    m_nShakeY = ShakeStep(m_nShakeY, m_nShakeStepY, nTime);
}

void CVantorel::EndShake(const POINT& ptSaved) {
    SetViewPosition(ptSaved.x, ptSaved.y, TRUE);
    // The shake ends only when both axes have died out.
    if (m_nShakeX == 0 && m_nShakeY == 0) m_bShake = FALSE;
}
