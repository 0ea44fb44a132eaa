// Objects are drawn through the FX surface: the background under the object
// is copied in, the object's cells drawn there, the pixels that walls in
// front of it hide punched out with the colour key, and the result copied
// back, so the wall the tiles drew shows through. The view turns area points
// into screen points, clips to its rectangle and knows the walls; it also
// draws the outlines of highlights and selections.
#include <algorithm>
#include <vector>

#include "KestraBytes.h"
#include "KestraResTypes.h"
#include "TkTalvik.h"
#include "WinDebug.h"
#include "areas/Vantorel.h"
#include "video/TkVidMode.h"
#include "video/TkVidPoly.h"
#include "video/TkVidVnt.h"
#include "video/TkVideo.h"
#include "video/image/TkVidCell.h"

namespace {

using KestraBytes::DwordAt;
using KestraBytes::WordAt;

// Wall polygon flags.
const BYTE WALL_BASELINE = 0x01;
// A polygon with this flag is passed over and hides nothing.
const BYTE WALL_HIDDEN = 0x02;
// The first two vertices then serve only as the baseline and are left out of the filled outline.
const BYTE WALL_OUTLINE_FROM_THIRD = 0x04;
// Selects FillConvex instead of the general Fill.
const BYTE WALL_CONVEX = 0x08;
// Polygons one call remembers having filled.
const int MAX_FILLED = 5;

BOOL Is3d() { return g_pTalvik != nullptr && g_pTalvik->cVideo.Is3dAccelerated(); }

}  // namespace

// The drawing methods that ask this report success without drawing when the fade level is 0.
// Without a mode it is FALSE, and they fail on their own null check or cast.
BOOL CVantorel::FadedOut() const { return m_pVidMode != nullptr && m_pVidMode->m_nFadeLevel == 0; }

// First step of an object's draw; LockFxSurface, the cells, the clipping polygons, UnlockFxSurface
// and BltFxToBack follow in that order. Only with FX_COPY_BACKGROUND do the position and centre
// matter; otherwise zero points and an empty rectangle are passed on.
BOOL CVantorel::PrepareFxSurface(const RECT& rFx, DWORD dwFlags, int nDestSurface, const POINT& ptPos,
                                 const POINT& ptCenter) {
    CVidVnt* pMode = dynamic_cast<CVidVnt*>(m_pVidMode);
    if (pMode == nullptr) return FALSE;
    if ((dwFlags & FX_COPY_BACKGROUND) != 0) {
        if (nDestSurface == -1) return FALSE;
        // Area to screen: with the view last drawn at x 1000 and the viewport's left at 20, area x
        // 1100 becomes 120. BltFxToBack converts the same way, so the result lands where the
        // background was taken from.
        const POINT ptScreen = {ptPos.x - m_ptLastRendered.x + m_rViewport.left,
                                ptPos.y - m_ptLastRendered.y + m_rViewport.top};
        return pMode->PrepareFxSurface(rFx, dwFlags, ptScreen, ptCenter, m_rViewport);
    }
    const RECT rEmpty = {0, 0, 0, 0};
    return pMode->PrepareFxSurface(rFx, dwFlags, POINT{0, 0}, POINT{0, 0}, rEmpty);
}

BOOL CVantorel::LockFxSurface(const RECT& rFx, DWORD dwFlags) {
    CVidVnt* pMode = dynamic_cast<CVidVnt*>(m_pVidMode);
    return pMode != nullptr && pMode->LockFxSurface(rFx, dwFlags);
}

// The cell is the caller's, so its tint is changed for this one draw and put back whatever the
// draw returned. With FX_NO_TINT the tint is neither scaled by the fade nor touched.
BOOL CVantorel::RenderCellOnFx(CVidCell* pCell, int x, int y, DWORD dwFlags, int nTranslucency) {
    CVidVnt* pMode = dynamic_cast<CVidVnt*>(m_pVidMode);
    if (pMode == nullptr || pCell == nullptr) return FALSE;
    if (FadedOut()) return TRUE;
    DWORD rgbTint = 0;
    if ((dwFlags & FX_NO_TINT) == 0) {
        rgbTint = pCell->GetTintColor();
        pCell->SetTintColor(pMode->ScaleByFadeLevel(rgbTint));
        dwFlags |= FX_TINTED;
    }
    // The drawing modes (translucent, brightest) and the tints are the
    // flags' own: the cell's palette is realised with them for this draw.
    const BOOL bResult = pMode->RenderCellEffectsOnFx(pCell, x, y, dwFlags, nTranslucency);
    if ((dwFlags & FX_NO_TINT) == 0) pCell->SetTintColor(rgbTint);
    return bResult;
}

// The clip is the whole FX surface, not the object's rectangle.
BOOL CVantorel::RenderTextOnFx(CVidFont* pFont, const CString& sText, int x, int y, DWORD dwFlags) {
    CVidVnt* pMode = dynamic_cast<CVidVnt*>(m_pVidMode);
    if (pMode == nullptr) return FALSE;
    const RECT rAll = {0, 0, CVIDVNT_FX_WIDTH, CVIDVNT_FX_HEIGHT};
    return pMode->RenderTextOnFx(pFont, sText, x, y, rAll, dwFlags, 0);
}

// Tells whether a wall hides an object standing at x, y. A wall without a baseline does so
// wherever the object stands; one with a baseline only when the object is behind that line. The
// caller must pass ptA as the left end, since swapping the ends turns the sign of the last test.
BOOL CVantorel::IsWallInFront(BYTE nWallFlags, const POINT& ptA, const POINT& ptB, LONG x, LONG y, DWORD dwFlags) {
    if ((nWallFlags & WALL_BASELINE) == 0) return TRUE;
    if ((dwFlags & FX_IGNORE_BASELINE_WALLS) != 0) return FALSE;
    // On a level baseline the object has to be strictly above it; on a slanted one, standing
    // exactly on the line counts as behind.
    if (ptA.y == ptB.y) return y < ptA.y;
    if (ptA.x == ptB.x) return FALSE;
    // For a baseline from 0,100 to 100,200, the point 50,120 gives 5000 - 2000 = 3000, so the wall
    // hides it; 50,180 gives 5000 - 8000 = -3000, so it does not.
    return (x - ptA.x) * (ptB.y - ptA.y) + (y - ptA.y) * (ptA.x - ptB.x) >= 0;
}

// Fills the walls in front of the object with the key colour on the locked FX surface. TRUE means
// that at least one such wall was found, or that the view is faded out; FALSE means none, or
// missing wall data. rObject is in area coordinates, and x, y is the point tested against the
// baselines.
BOOL CVantorel::RenderClippingPolysOnFx(LONG x, LONG y, LONG nOffsetY, const POINT& /*ptCenter*/, const RECT& rObject,
                                        BOOL bRebuild, DWORD dwFlags) {
    if (FadedOut()) return TRUE;
    CVidVnt* pMode = dynamic_cast<CVidVnt*>(m_pVidMode);
    if (m_pResWED == nullptr || pMode == nullptr) return FALSE;
    const BYTE* pIndex = m_pResWED->GetPolygonIndexTable();
    const BYTE* pGroups = m_pResWED->GetWallGroups();
    const BYTE* pPolygons = m_pResWED->GetPolygons();
    const BYTE* pVertices = m_pResWED->GetVertices();
    if (pIndex == nullptr || pGroups == nullptr || pPolygons == nullptr || pVertices == nullptr) return FALSE;
    const DWORD nPolygons = m_pResWED->GetWallPolygonCount();
    DWORD dwFill = CVIDPOLY_SOLID | (bRebuild ? CVIDPOLY_FRESH_EDGES : 0);
    if ((dwFlags & FX_MIRROR_X) != 0) dwFill |= CVIDPOLY_MIRROR;
    if ((dwFlags & FX_MIRROR_Y) != 0) dwFill |= CVIDPOLY_BOTTOM_UP;
    // Rounded up, so a partial block at the right or bottom edge has a wall group too. nBlocksX is
    // also the row length of the group table.
    const LONG nBlocksX = (m_nAreaWidth + CResWED::WALL_GROUP_WIDTH - 1) / CResWED::WALL_GROUP_WIDTH;
    const LONG nBlocksY = (m_nAreaHeight + CResWED::WALL_GROUP_HEIGHT - 1) / CResWED::WALL_GROUP_HEIGHT;
    // Clamping keeps the group lookup inside the table. An object wholly past the right or bottom
    // edge gets a first block beyond the last, and the loops do not run.
    const LONG nFirstX = std::max<LONG>(rObject.left / CResWED::WALL_GROUP_WIDTH, 0);
    const LONG nLastX = std::min<LONG>(rObject.right / CResWED::WALL_GROUP_WIDTH, nBlocksX - 1);
    const LONG nFirstY = std::max<LONG>(rObject.top / CResWED::WALL_GROUP_HEIGHT, 0);
    const LONG nLastY = std::min<LONG>(rObject.bottom / CResWED::WALL_GROUP_HEIGHT, nBlocksY - 1);
    // The locked FX area shows the object rectangle moved down by the offset.
    const RECT rFxArea = {rObject.left, rObject.top + nOffsetY, rObject.right, rObject.bottom + nOffsetY};
    BYTE* pLocked = static_cast<BYTE*>(pMode->GetLockedPointer());
    const LONG nPitch = pMode->GetLockedPitch();
    const DWORD nKey = Is3d() ? 0 : pMode->m_dwColorKey;
    DWORD aFilled[MAX_FILLED];
    int nFilled = 0;
    BOOL bAny = FALSE;
    std::vector<CVidPolyVertex> aOutline;
    for (LONG by = nFirstY; by <= nLastY; by++) {
        for (LONG bx = nFirstX; bx <= nLastX; bx++) {
            // A group is two words: the first entry in the polygon index table and the number of
            // entries.
            const BYTE* pGroup = pGroups + 4 * static_cast<size_t>(by * nBlocksX + bx);
            const WORD nFirst = WordAt(pGroup);
            const WORD nCount = WordAt(pGroup + 2);
            for (WORD i = 0; i < nCount; i++) {
                const DWORD nPolygon = WordAt(pIndex + 2 * static_cast<size_t>(nFirst + i));
                // An index past the wall polygons would read beyond their records, so it is
                // skipped.
                if (nPolygon >= nPolygons) continue;
                const BYTE* p = pPolygons + CResWED::POLYGON_SIZE * nPolygon;
                const BYTE nWallFlags = p[8];
                if ((nWallFlags & WALL_HIDDEN) != 0) continue;
                // The record holds the first vertex as a dword at 0, the vertex count at 4, the
                // flags at 8, and the box as words from 10.
                const DWORD nVertex = DwordAt(p);
                const DWORD nVertexCount = DwordAt(p + 4);
                // The baseline needs two vertices, and both are read just below.
                if (nVertexCount < 2) continue;
                POINT a = {WordAt(pVertices + 4 * nVertex), WordAt(pVertices + 4 * nVertex + 2)};
                POINT b = {WordAt(pVertices + 4 * (nVertex + 1)), WordAt(pVertices + 4 * (nVertex + 1) + 2)};
                // Puts the left end first, as IsWallInFront requires.
                if (b.x < a.x) std::swap(a, b);
                // The record stores left, right, top, bottom, so the offsets run 10, 14, 12, 16 to
                // suit the order of RECT.
                const RECT rBox = {static_cast<SHORT>(WordAt(p + 10)), static_cast<SHORT>(WordAt(p + 14)),
                                   static_cast<SHORT>(WordAt(p + 12)), static_cast<SHORT>(WordAt(p + 16))};
                if (rBox.left > rObject.right || rBox.right < rObject.left || rBox.top > rObject.bottom ||
                    rBox.bottom < rObject.top) {
                    continue;
                }
                if (!IsWallInFront(nWallFlags, a, b, x, y, dwFlags)) continue;
                // A polygon reaching over several blocks is listed in each of them. The first five
                // are remembered and filled once; a later one may be filled again, with the same
                // key over the same pixels.
                if (std::find(aFilled, aFilled + nFilled, nPolygon) != aFilled + nFilled) continue;
                if (nFilled < MAX_FILLED) aFilled[nFilled++] = nPolygon;
                const DWORD nSkip = (nWallFlags & WALL_OUTLINE_FROM_THIRD) != 0 ? 2 : 0;
                // With the first two vertices skipped, a polygon of two has no outline left.
                if (nVertexCount <= nSkip) continue;
                aOutline.clear();
                for (DWORD k = nSkip; k < nVertexCount; k++) {
                    const BYTE* v = pVertices + 4 * (nVertex + k);
                    aOutline.push_back({WordAt(v), WordAt(v + 2)});
                }
                bAny = TRUE;
                // Without a locked surface nothing is filled, but the wall still counts for the
                // return value.
                if (pLocked == nullptr) continue;
                CVidPoly cPoly;
                cPoly.SetVertices(aOutline.data(), static_cast<WORD>(aOutline.size()));
                const RECT& r = rFxArea;
                (nWallFlags & WALL_CONVEX) != 0 ? cPoly.FillConvex(pLocked, nPitch, r, nKey, dwFill, POINT{0, 0})
                                                : cPoly.Fill(pLocked, nPitch, r, nKey, dwFill, POINT{0, 0});
            }
        }
    }
    return bAny;
}

BOOL CVantorel::UnlockFxSurface(DWORD dwFlags, const RECT* pFill, DWORD nExtra) {
    CVidVnt* pMode = dynamic_cast<CVidVnt*>(m_pVidMode);
    return pMode != nullptr && pMode->UnlockFxSurface(dwFlags, pFill, nExtra);
}

// Only the back surface is accepted as destination, and that is checked before the fade, so
// another surface fails even when the view is faded out.
BOOL CVantorel::BltFxToBack(int nDestSurface, const RECT& rFx, LONG x, LONG y, LONG nCenterX, LONG nCenterY,
                            DWORD dwFlags) {
    CVidVnt* pMode = dynamic_cast<CVidVnt*>(m_pVidMode);
    if (pMode == nullptr || nDestSurface != CVIDVNT_SURFACE_BACK) return FALSE;
    if (FadedOut()) return TRUE;
    const LONG sx = x - m_ptLastRendered.x + m_rViewport.left;
    const LONG sy = y - m_ptLastRendered.y + m_rViewport.top;
    return pMode->BltFxToBack(rFx, sx, sy, nCenterX, nCenterY, m_rViewport, dwFlags);
}

// Prepares and locks in one call: after TRUE the surface is locked, and the caller goes on to
// draw, unlock and copy back. The background is copied whether or not the caller set
// FX_COPY_BACKGROUND.
BOOL CVantorel::PrepareFxSurfaceWithGlow(const RECT& rFx, int nDestSurface, const POINT& ptPos, const POINT& ptCenter,
                                         const SIZE& sizeGlow, DWORD rgbGlow, DWORD rgbLight, DWORD dwFlags) {
    if (Is3d())
        return PrepareFxSurfaceWithGlow3d(rFx, nDestSurface, ptPos, ptCenter, sizeGlow, rgbGlow, rgbLight, dwFlags);
    if (!PrepareFxSurface(rFx, dwFlags | FX_COPY_BACKGROUND, nDestSurface, ptPos, ptCenter)) return FALSE;
    if (!LockFxSurface(rFx, dwFlags | FX_COPY_BACKGROUND)) return FALSE;
    // The glow lights the ground copied under the object before the object
    // is drawn over it.
    CVidVnt* pMode = dynamic_cast<CVidVnt*>(m_pVidMode);
    // Only the three colour bytes decide whether there is a glow; the top byte is masked off.
    if (pMode != nullptr && (rgbGlow & 0xFFFFFF) != 0) pMode->DrawGroundGlow(ptCenter, sizeGlow, rgbGlow, rgbLight);
    return TRUE;
}

// Leaves out the viewport's last column and row: a viewport from 0 to 640 gives a right edge of
// 639.
RECT CVantorel::OutlineClip() const {
    return {m_rViewport.left, m_rViewport.top, m_rViewport.right - 1, m_rViewport.bottom - 1};
}

// The fade is applied before the brightness correction. Without a mode the colour comes back
// unchanged.
DWORD CVantorel::OutlineColor(DWORD rgb) const {
    CVidMode* pMode = m_pVidMode;
    return pMode != nullptr ? pMode->ApplyBrightnessCorrection(pMode->ScaleByFadeLevel(rgb)) : rgb;
}

// The points stay in area coordinates and ptOffset is handed on with them, while the clip is
// converted here. TRUE is also returned when the clip misses the view, as there is then nothing to
// draw.
BOOL CVantorel::DrawPolygonOutline(const POINT* pPoints, int nCount, const RECT& rClip, DWORD rgbColor) {
    if (pPoints == nullptr || nCount < 2 || m_pVidMode == nullptr) return FALSE;
    const POINT ptOffset = {m_ptLastRendered.x - m_rViewport.left, m_ptLastRendered.y - m_rViewport.top};
    const RECT rClipScreen = {rClip.left - ptOffset.x, rClip.top - ptOffset.y, rClip.right - ptOffset.x,
                              rClip.bottom - ptOffset.y};
    const RECT rView = OutlineClip();
    RECT r;
    if (!IntersectRect(&r, &rView, &rClipScreen)) return TRUE;
    return m_pVidMode->DrawPolyline(pPoints, static_cast<SHORT>(nCount), r, OutlineColor(rgbColor), ptOffset);
}

// Only the centre is moved to the screen; the size is the same in both coordinates.
BOOL CVantorel::DrawEllipse(const POINT& ptCenter, const SIZE& size, DWORD rgbColor) {
    if (m_pVidMode == nullptr) return FALSE;
    const POINT pt = {ptCenter.x - m_ptLastRendered.x + m_rViewport.left,
                      ptCenter.y - m_ptLastRendered.y + m_rViewport.top};
    return m_pVidMode->DrawEllipse(pt, size, OutlineClip(), OutlineColor(rgbColor));
}

BOOL CVantorel::DrawReticle(const CVidReticleDesc& desc, DWORD rgbColor, CVidReticleDesc* pScreen) {
    if (m_pVidMode == nullptr) return FALSE;
    CVidReticleDesc d = desc;
    d.x = desc.x - m_ptLastRendered.x + m_rViewport.left;
    d.y = desc.y - m_ptLastRendered.y + m_rViewport.top;
    // The caller gets the screen description before the draw, so it is filled in even if
    // DrawReticle fails, but left untouched when there is no mode.
    if (pScreen != nullptr) *pScreen = d;
    return m_pVidMode->DrawReticle(d, OutlineClip(), OutlineColor(rgbColor));
}

BOOL CVantorel::DrawRect(const RECT& rRect, DWORD rgbColor) {
    if (m_pVidMode == nullptr) return FALSE;
    // The corners may come in either order: left 300 and right 100 become 100 and 300 before the
    // shift to the screen.
    RECT r = {std::min(rRect.left, rRect.right), std::min(rRect.top, rRect.bottom), std::max(rRect.left, rRect.right),
              std::max(rRect.top, rRect.bottom)};
    OffsetRect(&r, m_rViewport.left - m_ptLastRendered.x, m_rViewport.top - m_ptLastRendered.y);
    return m_pVidMode->DrawRect(r, CVIDVNT_SURFACE_BACK, OutlineClip(), OutlineColor(rgbColor));
}
