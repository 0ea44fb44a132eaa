/*
 * Runs an explosion that spreads from a centre as a fan of rays, with an optional animation in the
 * middle. Each update moves the fan one step, and the fan calls back into Claim, which starts
 * moving flames, and Roll, which may leave a lingering object behind. Points met by Roll go into a
 * hit list shared with those lingering objects, which use it to move about later. The object
 * leaves its area once the fan has finished or run out of steps and the centre animation, if there
 * is one, has reached its last frame.
 */
#include <algorithm>
#include <cstdlib>

#include "WinRandom.h"
#include "areas/GameArea.h"
#include "areas/Vantorel.h"
#include "base/TkAssert.h"
#include "projectiles/GameFireball.h"
#include "projectiles/GameTemporal.h"
#include "res/TkResRef.h"

CGameFireball::CGameFireball(const CExplosionCentre& cCentre, const CExplosionSpread& cSpread,
                             const CExplosionLinger& cLinger, CGameArea* pArea, const POINT& pt, SHORT nRadius,
                             BYTE nSpeed, BYTE nMode, SHORT nLingerBase)
    : m_nLingerBase(nLingerBase),
      m_nMode(nMode),
      m_cFan(nRadius, nSpeed),
      m_spread(cSpread),
      m_linger(cLinger),
      m_nFlamesStarted(0),
      m_nUpdates(0),
      m_drawOptions(cCentre.m_drawOptions),
      m_nLingerCountdown(0),
      m_bCentreAnimation(0) {
    m_nStepsLeft = m_cFan.GetSteps();
    // m_linger is a copy that carries the list pointer, so this object takes its own hold; the
    // destructor gives it back.
    CExplosionHitList::Hold(m_linger.m_pHitList);
    if (!cCentre.m_sAnimation.IsEmpty()) {
        m_centreCell.SetResRef(CResRef(cCentre.m_sAnimation), FALSE, TRUE);
        m_bCentreAnimation = 1;
    }
    m_centreCell.SetSequence(0);
    m_centreCell.SetFrame(0);
    Place(pArea, pt, 0);
}

CGameFireball::~CGameFireball() { CExplosionHitList::Release(m_linger.m_pHitList); }

// The chance grows with the square of the updates and doubles in the last step. Ten updates,
// divisor 5 and base 3 give 100 / 5 + 3 = 23, or 46 with one step left. A divisor below 1 counts
// as 1, and the 64-bit result is capped to fit a LONG.
LONG CGameFireball::LingerChance(LONG nUpdates, const CExplosionLinger& cLinger, BYTE nStepsLeft) {
    const LONGLONG nDivisor = std::max<LONG>(cLinger.m_nChanceDivisor, 1);
    const LONGLONG nChance = static_cast<LONGLONG>(nUpdates) * nUpdates / nDivisor + cLinger.m_nBaseChance;
    const LONGLONG n = nStepsLeft < 2 ? 2 * nChance : nChance;
    return static_cast<LONG>(std::min<LONGLONG>(n, 0x7FFFFFFF));
}

void CGameFireball::Roll(CRayFan::SRay& r) {
    if (m_linger.m_sAnimation.IsEmpty() || m_linger.m_pHitList == nullptr) return;
    // After a lingering object was started, this many calls are passed over without recording a
    // point.
    if (m_nLingerCountdown > 0) {
        m_nLingerCountdown--;
        return;
    }
    const POINT pt = m_cFan.MapPoint(m_pos, r);
    std::vector<CExplosionHitList::SPoint>& a = m_linger.m_pHitList->m_aPoints;
    const LONG nChance = LingerChance(m_nUpdates, m_linger, m_nStepsLeft);
    // A draw equal to the chance still succeeds, so 23 lets the values 0 to 23 through. A failed
    // draw records the point with flag 0, free for a lingering object to move to later.
    if (WinRand() % CExplosionLinger::CHANCE_RANGE > nChance) {
        a.push_back({pt.x, pt.y, 0});
        return;
    }
    a.push_back({pt.x, pt.y, 1});
    // Must be set before the constructor below runs, since that copies it as the point the new
    // object holds.
    m_linger.m_nLastPoint = static_cast<LONG>(a.size()) - 1;
    // Objects left early last longer: with a base of 20, six steps left give 32 and one step left
    // gives 22.
    new CGameTemporal(m_linger, m_pArea, pt, 0, POINT{0, 0}, static_cast<SHORT>(m_nLingerBase + 2 * m_nStepsLeft), 0,
                      m_nMode);
    m_nLingerCountdown = m_linger.m_nSpawnDelay;
}

void CGameFireball::Claim(CRayFan::SRay& r) {
    if (m_spread.m_sAnimation.IsEmpty()) return;
    // The count goes up first, so with a maximum of 3 the fourth ray gets no flame.
    if (++m_nFlamesStarted > m_spread.m_nMaxFlames) return;
    // The vertical speed is cut to 3/4 to suit the flattened map view: (40, 40) becomes (40, 30).
    new CGameTemporal(m_spread, m_pArea, m_cFan.MapPoint(m_pos, r), 0, POINT{r.nVelocityX, (3 * r.nVelocityY) / 4},
                      m_nStepsLeft, 0, m_nMode);
}

void CGameFireball::AIUpdate() {
    if (IsFrozen()) return;
    m_nUpdates++;
    m_nStepsLeft--;
    if (m_nStepsLeft == 0) {
        if (!m_bCentreAnimation || m_centreCell.IsLastFrame()) {
            RemoveFromArea();
            return;
        }
        // Put back to 1 so that the next update counts down to 0 and lands here again. The fan
        // rests while the centre animation plays out.
        m_nStepsLeft = 1;
        m_centreCell.NextFrame();
        return;
    }
    const POINT ptCentre = m_pos;
    const BOOL bDone = m_cFan.Step(
        ptCentre, m_nMode, [this](const POINT& ptPixel) { return CostAt(ptPixel); },
        [this](CRayFan::SRay& r) { Roll(r); }, [this](CRayFan::SRay& r) { Claim(r); });
    // A fan that finishes early does not end the explosion while the centre animation is still
    // playing.
    if (bDone && (!m_bCentreAnimation || m_centreCell.IsLastFrame())) {
        RemoveFromArea();
        return;
    }
    if (m_bCentreAnimation && !m_centreCell.IsLastFrame()) m_centreCell.NextFrame();
}

void CGameFireball::Render(CGameArea* pArea, CVidMode* pVidMode, INT nSurface) {
    TK_ASSERT(pVidMode != nullptr);
    if (pArea == nullptr || !m_bCentreAnimation) return;
    // The centre may lie off the map, so the visibility test uses the nearest point on it: x 700
    // in an area 640 wide is tested at 639. Drawing still uses m_pos.
    const POINT ptClamped = {std::max<LONG>(0, std::min<LONG>(m_pos.x, pArea->GetWidth() - 1)),
                             std::max<LONG>(0, std::min<LONG>(m_pos.y, pArea->GetHeight() - 1))};
    if (!pArea->m_cVisibility.IsSeen(ptClamped) || m_centreCell.IsLastFrame()) return;
    POINT ptCenter = {0, 0};
    SIZE s = {0, 0};
    m_centreCell.GetCurrentFrameCenter(&ptCenter, FALSE);
    m_centreCell.GetCurrentFrameDimensions(&s, FALSE);
    const RECT rFrame = {0, 0, s.cx, s.cy};
    const POINT ptDraw = {m_pos.x, m_pos.y + pArea->GetHeight(m_pos, m_listType)};
    const RECT rObject = {ptDraw.x - ptCenter.x, ptDraw.y - ptCenter.y + m_posZ, ptDraw.x - ptCenter.x + s.cx,
                          ptDraw.y - ptCenter.y + m_posZ + s.cy};
    const DWORD dwFlags = m_drawOptions.m_dwFlags | 0x80;
    CVantorel& cView = pArea->m_cVantorel;
    if (!cView.PrepareFxSurface(rFrame, dwFlags, nSurface, ptDraw, ptCenter)) return;
    if (!cView.LockFxSurface(rFrame, dwFlags)) return;
    cView.RenderCellOnFx(&m_centreCell, ptCenter.x, ptCenter.y, m_drawOptions.m_dwFlags, 0);
    const RECT rRaised = {rObject.left, rObject.top - m_posZ, rObject.right, rObject.bottom - m_posZ};
    cView.RenderClippingPolysOnFx(ptDraw.x, ptDraw.y - m_posZ, m_posZ, ptCenter, rRaised, FALSE,
                                  m_drawOptions.m_dwFlags);
    cView.UnlockFxSurface(dwFlags, nullptr, 0);
    cView.BltFxToBack(nSurface, rFrame, ptDraw.x, ptDraw.y, ptCenter.x, ptCenter.y, m_drawOptions.m_dwFlags | 1);
}
