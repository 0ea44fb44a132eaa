/*
 * Draws bolts and moves them in fixed point. StepExact adds m_ptVelocity to m_ptExact, both in
 * 1024ths with y stretched by 4/3, and derives the pixel position m_pos, so a lasting move has to
 * change m_ptExact. StepInArea reports a step that went into a wall, and BounceOffWall turns such
 * a step back. For drawing, a direction from 0 to 15 picks a sequence, and Render mirrors the
 * frame for directions that share one.
 */
#include <cstdlib>

#include "areas/GameArea.h"
#include "areas/Vantorel.h"
#include "base/TkAssert.h"
#include "objects/GameObjectArray.h"
#include "projectiles/ExpansionProjectileBAM.h"
#include "video/image/TkVidCell.h"

namespace {

constexpr DWORD FX_SHADOW = 0x4;

}  // namespace

CExpansionProjectileBAM::CExpansionProjectileBAM(const CResRef& cAnimation)
    : CProjectileBAM(cAnimation), m_bMirrorVertical(1), m_bMirrorHorizontal(1) {
    m_bFollowGround = TRUE;
    m_bUseHeight = 1;
    m_activateId = CGameObjectArray::INVALID_INDEX;
    m_visualEffectId = CGameObjectArray::INVALID_INDEX;
}

// In mode 16 direction 13 folds back to 3, and 6 gives 2 with vertical mirroring or its own 6
// without. The result -1 tells SetSequenceFromDirection to keep the current sequence.
SHORT CExpansionProjectileBAM::SequenceFor(SHORT d) const {
    static constexpr SHORT MIRRORED[7] = {3, 2, 1, 0, 1, 2, 3};
    static constexpr SHORT OWN[7] = {5, 6, 7, 8, 7, 6, 5};
    static constexpr SHORT MODE_8[16] = {0, 0, 2, 2, 4, 4, 2, 2, 0, 0, 2, 2, 4, 4, 2, 2};
    switch (m_nSequenceMode) {
        case 16:
            TK_ASSERT(d >= 0 && d <= 15);
            if (d < 0 || d > 15) return -1;
            if (d <= 4) return d;
            if (d >= 12) return static_cast<SHORT>(16 - d);
            return m_bMirrorVertical ? MIRRORED[d - 5] : OWN[d - 5];
        case 8:
            TK_ASSERT(d >= 0 && d <= 15);
            return d >= 0 && d <= 15 ? MODE_8[d] : -1;
        case 2:
            TK_ASSERT(d >= 0 && d <= 15);
            return d % 4 == 0 ? 0 : 1;
        default:
            return -1;
    }
}

void CExpansionProjectileBAM::SetSequenceFromDirection(CVidCell* pCell) {
    if (m_nSequenceMode == 1 || m_nShownDirection == m_nDirection) return;
    CVidCell* p = pCell != nullptr ? pCell : m_pCell;
    const SHORT nSequence = SequenceFor(m_nDirection);
    if (nSequence >= 0) p->SetSequence(nSequence);
    // Only the own cell marks the direction as shown. A caller that also turns a second cell has
    // to pass that one first, or the test at the top returns before it is set.
    if (p == m_pCell) m_nShownDirection = m_nDirection;
}

void CExpansionProjectileBAM::Render(CGameArea* pArea, CVidMode* pVidMode, INT nSurface) {
    TK_ASSERT(pVidMode != nullptr);
    if (pArea == nullptr || !m_bVisible || !pArea->m_cVisibility.IsSeen(m_pos)) return;
    if (pArea->m_cSearchBitmap.CheckPersonalSpace(POINT{m_pos.x / 16, m_pos.y / 12}, m_terrainTable, 3, TRUE) == 255) {
        return;
    }
    DWORD dwFlags = m_drawOptions.m_dwFlags;
    if (m_bShadow) dwFlags |= FX_SHADOW;
    if (m_nSequenceMode > 1) SetSequenceFromDirection(nullptr);
    RECT rFrame;
    POINT ptCenter;
    GetDrawRect(rFrame, ptCenter, nullptr);
    // With a shadow the anchor stays on the ground and the cell is drawn nLift higher; without one
    // the anchor itself is raised. At y 300 and height 20 the anchors are 300 and 280, before the
    // ground height is added.
    LONG nLift = m_bShadow ? m_posZ : 0;
    POINT ptAnchor = {m_pos.x, m_bShadow ? m_pos.y : m_pos.y - m_posZ};
    if (m_bFollowGround || m_bUseHeight) ptAnchor.y += pArea->GetHeight(m_pos, m_listType);
    RECT rBox;
    // A frame mirrored sideways lies on the other side of its centre: with width 40 and centre 10
    // the box starts 10 left of the anchor, or 30 when mirrored.
    rBox.left = m_nShownDirection < 9 ? ptAnchor.x - ptCenter.x : ptAnchor.x + rFrame.left + ptCenter.x - rFrame.right;
    if (m_nShownDirection < 5 || m_nShownDirection > 11) {
        rBox.top = ptAnchor.y - ptCenter.y;
    } else if (m_bShadow) {
        // The frame is flipped top to bottom, so the centre is measured from the other edge and
        // the lift changes sign.
        ptCenter.y = (rFrame.bottom - rFrame.top) - ptCenter.y;
        rBox.top = ptAnchor.y - m_posZ - ptCenter.y;
        nLift = -nLift;
    } else {
        rBox.top = ptAnchor.y + rFrame.top + ptCenter.y - rFrame.bottom;
    }
    rBox.right = rBox.left + (rFrame.right - rFrame.left);
    rBox.bottom = rBox.top + (rFrame.bottom - rFrame.top);
    CVantorel& cView = pArea->m_cVantorel;
    if (!cView.IsInView(rBox)) return;
    const BOOL bTint = m_drawOptions.m_bTint == 1;
    const DWORD rgbTint = bTint ? pArea->GetTintColor(ptAnchor, m_listType) : 0xFFFFFF;
    if (m_nShownDirection > 8 && m_bMirrorHorizontal) dwFlags |= CVantorel::FX_MIRROR_X;
    if (m_nShownDirection > 4 && m_nShownDirection < 12 && m_bMirrorVertical) dwFlags |= CVantorel::FX_MIRROR_Y;
    if (!cView.PrepareFxSurface(rFrame, dwFlags | CVantorel::FX_COPY_BACKGROUND, nSurface, ptAnchor, ptCenter)) return;
    // Once the lock is held, no way out may come before UnlockFxSurface. The order of drawing sets
    // the layers: shadow, bolt, then the clipping polygons.
    if (!cView.LockFxSurface(rFrame, dwFlags | CVantorel::FX_COPY_BACKGROUND)) return;
    if (bTint) m_pCell->SetTintColor(rgbTint);
    if (m_bShadow && m_pShadowCell != nullptr) cView.RenderCellOnFx(m_pShadowCell, ptCenter.x, ptCenter.y, dwFlags, 0);
    RenderCellOnFxInPalette(cView, m_pCell, m_bUsePaletteBitmap ? &m_paletteBitmap : nullptr, ptCenter.x,
                            ptCenter.y - nLift, dwFlags, static_cast<int>(m_drawOptions.m_nTranslucency));
    cView.RenderClippingPolysOnFx(ptAnchor.x, ptAnchor.y, nLift, ptCenter, rBox, FALSE, dwFlags);
    cView.UnlockFxSurface(dwFlags, nullptr, 0);
    cView.BltFxToBack(nSurface, rFrame, ptAnchor.x, ptAnchor.y, ptCenter.x, ptCenter.y, dwFlags);
}

BOOL CExpansionProjectileBAM::BlockedForBolt(const POINT& ptPixel, BOOL bCodeToo) const {
    if (m_pArea == nullptr) return FALSE;
    SHORT nCode = 0;
    const BYTE nCost =
        m_pArea->m_cSearchBitmap.GetCost(POINT{ptPixel.x / 16, ptPixel.y / 12}, m_terrainTable, nCode, FALSE);
    // Cost 255 blocks in both cases, code 8 just when bCodeToo is set.
    return nCost == 255 || (bCodeToo && nCode == 8);
}

void CExpansionProjectileBAM::StepExact() {
    m_ptExact.x += m_ptVelocity.x;
    m_ptExact.y += m_ptVelocity.y;
    // The shift rounds down, so an x just left of zero becomes -1 and IsOutsideArea notices it. An
    // exact y of 409600 gives pixel 300.
    m_pos = POINT{m_ptExact.x >> 10, static_cast<LONG>((static_cast<LONGLONG>(m_ptExact.y) * 3 / 4) >> 10)};
}

BOOL CExpansionProjectileBAM::StepInArea(BOOL bCodeToo, BOOL& bIntoWall) {
    const POINT ptSquare = {m_pos.x / 16, m_pos.y / 12};
    StepExact();
    bIntoWall = FALSE;
    if (IsOutsideArea()) return FALSE;
    // A wall counts on entering a new 16 by 12 square, as when x goes from 30 to 34, so a bolt
    // that starts in a blocked square can move within it. The edge test comes first and keeps
    // places off the area out of the search.
    bIntoWall = (m_pos.x / 16 != ptSquare.x || m_pos.y / 12 != ptSquare.y) && BlockedForBolt(m_pos, bCodeToo);
    return TRUE;
}

POINT CExpansionProjectileBAM::PointAhead(LONG n) const {
    return POINT{(m_ptExact.x + n * m_ptVelocity.x) >> 10,
                 static_cast<LONG>((static_cast<LONGLONG>(m_ptExact.y + n * m_ptVelocity.y) * 3 / 4) >> 10)};
}

BOOL CExpansionProjectileBAM::IsOutsideArea() const {
    return m_pArea != nullptr &&
           (m_pos.x < 0 || m_pos.y < 0 || m_pos.x >= m_pArea->GetWidth() || m_pos.y >= m_pArea->GetHeight());
}

// When the step is mostly along x the square two x steps back is tried
// first; mostly along y, two y steps back. The second test along y looks at
// the cost alone.
void CExpansionProjectileBAM::BounceOffWall() {
    auto place = [this]() {
        m_pos = POINT{m_ptExact.x >> 10, static_cast<LONG>((static_cast<LONGLONG>(m_ptExact.y) * 3 / 4) >> 10)};
    };
    auto reflectX = [this]() {
        // Taking off two steps leaves the bolt as if it had moved the other way: a step of 6 from
        // 100 to 106 becomes 94.
        m_ptExact.x -= 2 * m_ptVelocity.x;
        m_ptVelocity.x = -m_ptVelocity.x;
    };
    auto reflectY = [this]() {
        m_ptExact.y -= 2 * m_ptVelocity.y;
        m_ptVelocity.y = -m_ptVelocity.y;
    };
    const LONG nStepX = (2 * m_ptVelocity.x) >> 10;
    const LONG nStepY = static_cast<LONG>((static_cast<LONGLONG>(2 * m_ptVelocity.y) * 3 / 4) >> 10);
    if (std::labs(m_ptVelocity.x) >= std::labs(m_ptVelocity.y)) {
        // If the place is still blocked with x taken back, x is not what met the wall, so y turns
        // instead. If that is blocked as well, both turn, as in a corner.
        if (BlockedForBolt(POINT{m_pos.x - nStepX, m_pos.y}, TRUE)) {
            reflectY();
            place();
            if (BlockedForBolt(m_pos, TRUE)) reflectX();
        } else {
            reflectX();
        }
    } else if (BlockedForBolt(POINT{m_pos.x, m_pos.y - nStepY}, TRUE)) {
        reflectX();
        // The test below reads m_pos, so it has to be brought up to date with m_ptExact first.
        place();
        if (BlockedForBolt(m_pos, FALSE)) reflectY();
    } else {
        reflectY();
    }
    place();
}
