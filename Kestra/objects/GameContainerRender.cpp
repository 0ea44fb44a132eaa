// A container drawn each frame: a pile's pictures through the view's effect
// surface, and the outline of a container that is hovered, targeted, shown
// with the Menu key or highlighted. Main thread, under a share: only the
// container's own state and what its update found are read.
#include "AreaObjectSupport.h"
#include "KestraTalvik.h"
#include "areas/GameArea.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "objects/GameContainer.h"
#include "script/AIObjectAccess.h"

namespace {

// Drawn tinted and clipped by the walls in front, from the effect surface.
constexpr DWORD PILE_RENDER_FLAGS = 0x30101;

DWORD HalfTint(DWORD rgb) { return (rgb >> 1) & 0x7F7F7F; }

}  // namespace

std::vector<DWORD> CGameContainer::GetOutlineColors(BOOL bPicked, BOOL bExplored, BOOL bMenuKey) const {
    std::vector<DWORD> aColors;
    CVntGame* pGame = Game();
    if (pGame != nullptr && m_containerType != KIND_PILE && bExplored) {
        const BOOL bLocked = (m_dwFlags & FLAG_LOCKED) != 0;
        if (bPicked) {
            if (pGame->m_nTargetingMode == 0 && pGame->GetGroup()->GetCount() > 0) {
                aColors.push_back(COLOR_HOVER);
            } else if (pGame->m_nTargetingMode == 2) {
                const BYTE nKind = pGame->m_nTargetingCursor;
                if ((nKind == KIND_THIEVING && ((m_trapped != 0 && m_trapDetected != 0) || bLocked)) ||
                    (nKind == KIND_BASH && bLocked)) {
                    aColors.push_back(COLOR_TARGET);
                }
            }
        } else if (bMenuKey && !IsBehindClosedDoor() && IsSeenByParty()) {
            aColors.push_back(COLOR_TARGET);
        }
    }
    if (m_highlightTime > 0) aColors.push_back(COLOR_HIGHLIGHT);
    return aColors;
}

void CGameContainer::Render(CGameArea* pArea, CVidMode* pVidMode, INT nSurface) {
    if (pArea == nullptr || pVidMode == nullptr) return;
    const BOOL bExplored = pArea->m_cVisibility.IsExplored(m_pos);
    const BOOL bPicked = pArea->m_iPicked == m_id;
    const BOOL bMenuKey = AreaObject::MenuKeyDown();
    if (m_containerType == KIND_PILE && bExplored) RenderPile(pArea, nSurface, bPicked, bMenuKey);
    // The polygon is tinted once, in the first colour due, under its
    // outlines.
    const std::vector<DWORD> aColors = GetOutlineColors(bPicked, bExplored, bMenuKey);
    if (!aColors.empty() && AreaObject::FillsOutlines()) RenderPolygonFill(pArea, pVidMode, nSurface, aColors[0]);
    for (DWORD nColor : aColors) {
        pArea->m_cVantorel.DrawPolygonOutline(m_pPolygon, m_nPolygon, m_rBounds, nColor);
    }
}

void CGameContainer::RenderPolygonFill(CGameArea* pArea, CVidMode* /*pVidMode*/, INT nSurface, DWORD rgbColor) {
    AreaObject::FillOutline(pArea, nSurface, m_outlineRects, m_outlineVertices, rgbColor);
}

void CGameContainer::RenderPile(CGameArea* pArea, INT nSurface, BOOL bPicked, BOOL bMenuKey) {
    // The pictures are bound here, on the thread that draws them, from the
    // names the update thread chose.
    const std::vector<CResRef> aIcons = GetPileIcons();
    m_nPileCells = static_cast<int>(aIcons.size());
    for (int i = 0; i < m_nPileCells; i++) {
        if (m_aPileCells[i].GetResRef().IsNotEqual(aIcons[static_cast<size_t>(i)])) {
            m_aPileCells[i].SetResRef(aIcons[static_cast<size_t>(i)], FALSE, TRUE);
            m_aPileCells[i].SetSequence(0);
            m_aPileCells[i].SetFrame(0);
        }
    }
    if (m_nPileCells == 0) return;
    POINT ptCenter = {0, 0};
    SIZE sizeExtent = {0, 0};
    for (int i = m_nPileCells - 1; i >= 0; i--) {
        POINT c;
        SIZE s;
        if (!m_aPileCells[i].GetCurrentFrameCenter(&c, FALSE) || !m_aPileCells[i].GetCurrentFrameDimensions(&s, FALSE))
            continue;
        if (ptCenter.x < c.x) {
            sizeExtent.cx += c.x - ptCenter.x;
            ptCenter.x = c.x;
        }
        if (sizeExtent.cx < s.cx) sizeExtent.cx = s.cx;
        if (ptCenter.y < c.y) {
            sizeExtent.cy += c.y - ptCenter.y;
            ptCenter.y = c.y;
        }
        if (sizeExtent.cy < s.cy) sizeExtent.cy = s.cy;
    }
    if (sizeExtent.cx <= 0 || sizeExtent.cy <= 0) return;
    CVantorel& cView = pArea->m_cVantorel;
    const POINT ptDraw = {m_pos.x, m_pos.y + pArea->GetHeight(m_pos, m_listType)};
    RECT rScreen;
    rScreen.left = ptDraw.x - ptCenter.x;
    rScreen.top = ptDraw.y - ptCenter.y + m_posZ;
    rScreen.right = rScreen.left + sizeExtent.cx;
    rScreen.bottom = rScreen.top + sizeExtent.cy;
    const RECT rVisible = cView.GetViewRect();
    RECT rMeet;
    if (!IntersectRect(&rMeet, &rScreen, &rVisible)) return;

    // Where no party member sees now, the pile is shown darker on the 3D
    // road and greyed through the effect surface on the software road.
    DWORD rgbTint = pArea->GetTintColor({ptDraw.x, ptDraw.y + m_posZ}, m_listType);
    const BOOL bUnseen = !pArea->m_cVisibility.IsSeen(m_pos);
    const BOOL b3d = g_pKestraTalvik != nullptr && g_pKestraTalvik->cVideo.Is3dAccelerated();
    if (bUnseen && b3d) rgbTint = HalfTint(rgbTint);
    const BOOL bGreyed = bUnseen && !b3d;
    const RECT rFx = {0, 0, sizeExtent.cx, sizeExtent.cy};
    if (!cView.PrepareFxSurface(rFx, PILE_RENDER_FLAGS, nSurface, ptDraw, ptCenter)) return;
    if (!cView.LockFxSurface(rFx, PILE_RENDER_FLAGS)) return;
    // A pile shown with the Menu key stands over the walls in front of it.
    const BOOL bHighlighted = bMenuKey;
    for (int i = m_nPileCells - 1; i >= 0; i--) {
        m_aPileCells[i].SetTintColor(rgbTint);
        cView.RenderCellOnFx(&m_aPileCells[i], ptCenter.x, ptCenter.y, PILE_RENDER_FLAGS, 0);
    }
    if (!bHighlighted) {
        const RECT rObject = {rScreen.left, rScreen.top - m_posZ, rScreen.right, rScreen.bottom - m_posZ};
        cView.RenderClippingPolysOnFx(ptDraw.x, ptDraw.y - m_posZ, m_posZ, ptCenter, rObject, bPicked,
                                      PILE_RENDER_FLAGS);
    }
    cView.UnlockFxSurface(PILE_RENDER_FLAGS, bGreyed ? &rFx : nullptr, 0);
    cView.BltFxToBack(nSurface, rFx, ptDraw.x, ptDraw.y, ptCenter.x, ptCenter.y, PILE_RENDER_FLAGS);
}
