// Drawing a creature on the main thread: its body with translucency, the
// infravision glow and the blur trail, its mirror images, the effect
// overlays behind and in front of it, the hit effect, the blood it sprays,
// and the locator arrow of a party member off the screen; and the overlays'
// per-tick step on the update thread. Drawing changes nothing in the
// creature but its cells' transient drawing state.
#include <algorithm>
#include <cstdlib>

#include "KestraTalvik.h"
#include "WinRandom.h"
#include "areas/GameArea.h"
#include "base/TkAssert.h"
#include "creatures/GameSprite.h"
#include "creatures/GameSpriteWalk.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "projectiles/Particle.h"
#include "video/TkVidMode.h"
#include "video/image/TkVidCell.h"

namespace {

constexpr DWORD STATE_DEAD = 0x800;
constexpr DWORD STATE_INVISIBLE = 0x10;
constexpr BYTE EA_PARTY_SIDE = 30;
constexpr DWORD FLAGS_DEFAULT = 0x20000;
constexpr DWORD FLAG_TRANSLUCENT = 0x2;
constexpr DWORD FLAG_NO_AREA_LIGHT = 0x10000;
constexpr DWORD FLAG_COPY_BACK = 0x80;
constexpr DWORD FLAG_BLEND = 0x200;
constexpr DWORD INFRAVISION_RGB = 0x6464FF;
constexpr BYTE MIRROR_ALPHA = 96;
constexpr BYTE BLUR_ALPHA = 180;
constexpr BYTE TERRAIN_EDGE = 14;
// The most cells a figure is drawn from (a large creature's segments).
constexpr int FIGURE_CELLS = 32;

// Indexed by image number. Images 2, 4, 6, 0 and 1 stand level with the creature or above it and
// are drawn before the body; 7, 5 and 3 stand lower and are drawn after it. Reordering this table
// means changing both lists in Render.
const POINT MIRROR_OFFSETS[8] = {{-25, 0}, {25, 0}, {0, -25}, {0, 25}, {-18, -18}, {18, 18}, {18, -18}, {-18, 18}};

// Gives 0 while there is no application object, so anything timed by it rests at its phase for
// tick 0.
LONG UpdateCount() { return g_pKestraTalvik != nullptr ? g_pKestraTalvik->m_nUpdateTicks.load() : 0; }

// Right and bottom edges are exclusive: a rectangle ending at x = 100 does not meet one that
// starts at 100.
BOOL Meets(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

// The tile's fog byte under a point, clamped into the area.
BYTE CGameSprite::FogTileAt(CGameArea* pArea, const POINT& pt) {
    // Mirror images ask about points up to 25 pixels from the creature, which may lie outside the
    // area; those read the nearest edge tile.
    const LONG x = std::max(0L, std::min(static_cast<long>(pt.x), static_cast<long>(pArea->GetWidth() - 1)));
    const LONG y = std::max(0L, std::min(static_cast<long>(pt.y), static_cast<long>(pArea->GetHeight() - 1)));
    return pArea->m_cVisibility.GetTile(x / CVisibilityMap::TILE_SIZE, y / CVisibilityMap::TILE_SIZE);
}

// Decides visibility from the creature's state and the map alone, without looking at its
// animation. The last test asks for an explored tile, not one in view now; Render handles the
// latter by fogging the figure.
BOOL CGameSprite::IsShownIn(CGameArea* pArea) {
    if (!IsPresent() || m_pArea != pArea || pArea == nullptr || GetDeactivated() == 1) return FALSE;
    const BOOL bDead = (m_derivedStats.m_generalState & STATE_DEAD) != 0;
    // A body stays shown after the sighting countdown has run out; a living creature does not.
    if (!bDead && m_nSightingCountdown <= 0) return FALSE;
    // Invisibility hides only creatures whose m_nEA is above 30. The others are still drawn, with
    // the pulsing alpha from GetDrawAlpha.
    if (m_typeAI.m_nEA > EA_PARTY_SIDE && m_bInvisible && (m_derivedStats.m_generalState & STATE_INVISIBLE) != 0) {
        return FALSE;
    }
    return (FogTileAt(pArea, m_pos) & CVisibilityMap::EXPLORED) != 0;
}

// Stricter than IsShownIn, as it also needs an animation. Render relies on the difference: a
// creature that is shown but not drawn still has its particles rendered.
BOOL CGameSprite::IsDrawnIn(CGameArea* pArea) {
    // The animation number spans two byte statistics, so the OR is zero only when both halves are.
    if ((BaseStat(CGAMESPRITE_BASESTATS_ANIMATION) | BaseStat(CGAMESPRITE_BASESTATS_ANIMATION + 1)) == 0) return FALSE;
    if (m_animation.m_animation == nullptr) return FALSE;
    return IsShownIn(pArea);
}

// Called twice per drawing, with TRUE before the body and FALSE after it. The two direction tests
// are complementary, so each system that still has particles or splashes is drawn in exactly one
// of the passes.
void CGameSprite::RenderParticles(CVidMode* pVidMode, INT nSurface, BOOL bAway) {
    for (POSITION pos = m_particles.GetHeadPosition(); pos != nullptr;) {
        CParticle* pSystem = m_particles.GetNext(pos);
        if (pSystem->m_particleList.IsEmpty() && pSystem->m_splashList.IsEmpty()) continue;
        const WORD nDirection = pSystem->m_nHitDirection;
        // Direction 8 lies within 4 to 12 and goes behind the body; direction 2 goes in front.
        if ((nDirection >= 4 && nDirection <= 12) == (bAway != FALSE)) pSystem->Render(pVidMode, nSurface);
    }
}

// The result is in area coordinates, like m_pos, not in viewport coordinates. The terrain height
// is added to y here, while m_posZ goes to GetScreenRect separately and must not be added twice.
RECT CGameSprite::FigureRect(CGameArea* pArea) {
    RECT rFrame = {0, 0, 0, 0};
    POINT ptCenter = {0, 0};
    m_animation.GetCurrentFrameRect(rFrame, ptCenter, m_posZ);
    const POINT ptPos = {m_pos.x, m_pos.y + pArea->GetHeight(m_pos, m_listType)};
    RECT rScreen = {0, 0, 0, 0};
    m_animation.GetScreenRect(rScreen, ptPos, ptCenter, m_posZ, rFrame.right - rFrame.left,
                              rFrame.bottom - rFrame.top);
    return rScreen;
}

// Tests the cheap rectangle first, then the cells' pixels, so a click through a gap in the figure
// misses. The creature must be in an area, since FigureRect reads the terrain height from m_pArea.
BOOL CGameSprite::IsFigureDrawnAt(const POINT& pt) {
    RECT rFrame = {0, 0, 0, 0};
    POINT ptCenter = {0, 0};
    m_animation.GetCurrentFrameRect(rFrame, ptCenter, m_posZ);
    const RECT rFigure = FigureRect(m_pArea);
    if (pt.x < rFigure.left || pt.x >= rFigure.right || pt.y < rFigure.top || pt.y >= rFigure.bottom) return FALSE;
    CVidCell* apCells[FIGURE_CELLS];
    const int nCells = m_animation.FigureCells(apCells, FIGURE_CELLS);
    // A figure drawn without cells fills its frame.
    if (nCells == 0) return TRUE;
    // The point in the frame as drawn before any mirroring.
    LONG u = pt.x - rFigure.left;
    // In a figure 40 pixels wide, column 0 on the screen is column 39 of the unmirrored frame.
    if (m_animation.IsMirrored()) u = rFigure.right - rFigure.left - 1 - u;
    const LONG v = pt.y - rFigure.top;
    for (int i = 0; i < nCells; i++) {
        // With the frame's centre at x = 30 and the cell's at 12, the cell begins 18 columns into
        // the frame, so u = 25 is the cell's column 7. A cell that has no centre to give is passed
        // over.
        POINT ptCell = {0, 0};
        if (!apCells[i]->GetCurrentFrameCenter(&ptCell, FALSE)) continue;
        // Each cell stands with its own centre on the frame's.
        if (apCells[i]->IsDrawnAt(u - (ptCenter.x - ptCell.x), v - (ptCenter.y - ptCell.y))) return TRUE;
    }
    return FALSE;
}

// Invisibility replaces the blur's value, while translucency and fade can only raise what is
// there. A creature with none of these gets 0.
BYTE CGameSprite::GetDrawAlpha() {
    LONG nAlpha = m_bBlur ? BLUR_ALPHA : 0;
    // A triangle wave over 80 ticks: tick 0 gives 80 * 255 / 100 = 204, tick 40 gives 40 * 255 /
    // 100 = 102, and then it climbs back.
    if (m_bInvisible) nAlpha = (labs(UpdateCount() % 80 - 40) + 40) * 255 / 100;
    if (m_derivedStats.m_nTranslucent > 0) nAlpha = std::max<LONG>(nAlpha, m_derivedStats.m_nTranslucent & 0xFF);
    const BYTE nFade = BaseStat(CGAMESPRITE_BASESTATS_FADE_LEVEL);
    if (nFade > 0) nAlpha = std::max<LONG>(nAlpha, nFade);
    return static_cast<BYTE>(nAlpha);
}

// True for the creature under selection by the area's pick, for everyone when the option is set,
// and for everyone while world time stands still. Without a game object only the pick counts.
BOOL CGameSprite::IsDithered(CGameArea* pArea) {
    CVntGame* pGame = Game();
    return pArea->m_iPicked == m_id || (pGame != nullptr && pGame->m_cOptions.m_bAlwaysDither) ||
           (pGame != nullptr && !pGame->m_worldTime.m_active);
}

// Paints from back to front, so the order of the calls decides what covers what: away particles,
// rear mirror images, rear overlays, body, front images, hit effect, front overlays, remaining
// particles.
void CGameSprite::Render(CGameArea* pArea, CVidMode* pVidMode, INT nSurface) {
    TK_ASSERT(pVidMode != NULL);
    if (!IsDrawnIn(pArea)) {
        // A body that burst is gone, but the blood it sprayed still flies.
        if (!m_particles.IsEmpty() && IsShownIn(pArea)) {
            RenderParticles(pVidMode, nSurface, TRUE);
            RenderParticles(pVidMode, nSurface, FALSE);
        }
        return;
    }
    RenderParticles(pVidMode, nSurface, TRUE);
    // The pairs' back cells are drawn for their statistics' flags too.
    if (AnyOverlayOn() || m_derivedStats.m_anExtraFlagWords[1] != 0 || m_derivedStats.m_anExtraFlagWords[2] != 0 ||
        m_derivedStats.m_anExtraFlagWords[3] != 0) {
        BindOverlayCells();
    }
    // Worked out once per drawing and shared by the body, its blur copies and the mirror images,
    // so all of them have the same frame, tint, fog and dithering.
    SDrawState d;
    d.pArea = pArea;
    d.pVidMode = pVidMode;
    d.nSurface = nSurface;
    const BYTE nFog = FogTileAt(pArea, m_pos);
    // The creature is fogged as soon as its countdown falls below 8, before IsShownIn drops it at
    // 0, or when no one views its tile.
    d.bFogged = m_nSightingCountdown < 8 || (nFog & CVisibilityMap::VIEWERS) == 0;
    LONG nViewX = 0;
    LONG nViewY = 0;
    pArea->m_cVantorel.GetViewPosition(nViewX, nViewY);
    const RECT& rPort = pArea->m_cVantorel.m_rViewport;
    // The viewport's size placed at the view position, which puts the clip in area coordinates to
    // match the rectangles DrawBody compares with it.
    d.rClip = {nViewX, nViewY, nViewX + (rPort.right - rPort.left), nViewY + (rPort.bottom - rPort.top)};
    m_animation.GetCurrentFrameRect(d.rFrame, d.ptCenter, m_posZ);
    d.ptPos = {m_pos.x, m_pos.y + pArea->GetHeight(m_pos, m_listType)};
    d.bDither = IsDithered(pArea);

    d.rgbTint = pArea->GetTintColor({m_pos.x, d.ptPos.y + m_posZ}, m_listType);
    d.dwFlags = FLAGS_DEFAULT;
    const BOOL bDayLit = IsDayLit(pArea);
    // The glow is given only where the light is dim in all three channels. Outside daylight the
    // ambient colour is white, which leaves the tint unchanged in the product.
    if (pArea->m_nInfravisionCount > 0 && m_animation.DetectedByInfravision() && IsAlive()) {
        const DWORD rgbAmbient = bDayLit ? pArea->m_cVantorel.GetGlobalTint() : 0xFFFFFF;
        const LONG aLimit[3] = {100, 100, 200};
        BOOL bDim = TRUE;
        for (int i = 0; i < 3; i++) {
            // A tint channel of 128 under an ambient 192 gives 128 * 192 / 255 = 96, within a
            // limit of 100; under an ambient 255 it stays 128 and the glow is refused.
            const LONG c = static_cast<LONG>((d.rgbTint >> (8 * i)) & 0xFF) *
                           static_cast<LONG>((rgbAmbient >> (8 * i)) & 0xFF) / 255;
            if (c > aLimit[i]) bDim = FALSE;
        }
        if (bDim) {
            // The glow replaces the area's tint and leaves FLAG_NO_AREA_LIGHT unset, even in
            // daylight.
            d.rgbTint = INFRAVISION_RGB;
        } else if (bDayLit) {
            d.dwFlags |= FLAG_NO_AREA_LIGHT;
        }
    } else if (bDayLit) {
        d.dwFlags |= FLAG_NO_AREA_LIGHT;
    }
    d.nAlpha = GetDrawAlpha();

    // Listed from the highest on the screen downwards, so nearer images cover farther ones. With
    // three images, 2, 0 and 1 are drawn here and none after the body.
    for (int n : {2, 4, 6, 0, 1}) {
        if (m_nMirrorImages > n) RenderMirrorImage(n, d);
    }
    CVidCellDrawOptions cBlend;
    cBlend.m_bBlend = 1;
    cBlend.m_dwFlags = FLAGS_DEFAULT | FLAG_BLEND;
    if (m_overlaysFirst[OVERLAY_GREASE].m_bOn) RenderOverlayCell(pVidMode, nSurface, m_overlaysFirst[OVERLAY_GREASE].m_pvc, cBlend);
    for (int i = 0; i < 3; i++) {
        // A pair's back cell is drawn for either its switch or its statistics word; its front
        // cell, in FrontOverlayCells, needs the switch.
        if (m_overlaysPaired[i].m_bOn || m_derivedStats.m_anExtraFlagWords[1 + i] != 0) {
            RenderOverlayCell(pVidMode, nSurface, m_overlaysPaired[i].m_pvcBack, cBlend);
        }
    }

    // The trail needs movement since m_posLast; a blurred creature standing still is drawn once.
    if (m_bBlur && (m_pos.x != m_posLast.x || m_pos.y != m_posLast.y)) {
        // Half of the last move: after 10 pixels to the right the step is 5, and the four copies
        // stand 0, 5, 10 and 15 pixels back. All of them keep the terrain height of the current
        // position.
        const POINT step = {(m_pos.x - m_posLast.x) >> 1, (m_pos.y - m_posLast.y) >> 1};
        POINT pt = d.ptPos;
        for (int i = 0; i < 4; i++) {
            DrawBody(d, pt, d.dwFlags, d.nAlpha);
            pt.x -= step.x;
            pt.y -= step.y;
        }
    } else {
        DrawBody(d, d.ptPos, d.dwFlags, d.nAlpha);
    }

    for (int n : {7, 5, 3}) {
        if (m_nMirrorImages > n) RenderMirrorImage(n, d);
    }
    RenderHitEffect(pVidMode, nSurface);
    for (CVidCell* pCell : FrontOverlayCells()) RenderOverlayCell(pVidMode, nSurface, pCell, cBlend);
    RenderParticles(pVidMode, nSurface, FALSE);
}

// Shared by the body, the trail and the mirror images; only place, flags and alpha differ between
// calls. A copy wholly outside the view is skipped before any rendering.
void CGameSprite::DrawBody(const SDrawState& d, const POINT& ptAt, DWORD dwFlags, BYTE nAlpha) {
    RECT rScreen;
    m_animation.GetScreenRect(rScreen, ptAt, d.ptCenter, m_posZ, d.rFrame.right - d.rFrame.left,
                              d.rFrame.bottom - d.rFrame.top);
    if (!Meets(rScreen, d.rClip)) return;
    m_animation.Render(&d.pArea->m_cVantorel, d.pVidMode, d.nSurface, d.rFrame, ptAt, d.ptCenter, dwFlags, d.rgbTint,
                       rScreen, d.bDither, d.bFogged, m_posZ, nAlpha);
}

// The caller must keep n within 0 to 7, the size of MIRROR_OFFSETS.
void CGameSprite::RenderMirrorImage(int n, const SDrawState& d) {
    const POINT pt = {m_pos.x + MIRROR_OFFSETS[n].x, m_pos.y + MIRROR_OFFSETS[n].y};
    CGameArea* pArea = d.pArea;
    // Clamped for the search map lookup only; the image itself is drawn at the unclamped point.
    const POINT ptClamped = {std::max<LONG>(0, std::min<LONG>(pt.x, pArea->GetWidth() - 1)),
                             std::max<LONG>(0, std::min<LONG>(pt.y, pArea->GetHeight() - 1))};
    SHORT nCode = 0;
    // A search cell covers 16 by 12 pixels, so the point (100, 50) falls in cell (6, 4).
    const BYTE nCost = pArea->m_cSearchBitmap.GetCost({ptClamped.x / 16, ptClamped.y / 12}, m_terrainTable, nCode, FALSE);
    // An image is left out where the creature's terrain table gives the impassable cost 255,
    // unless the terrain code is TERRAIN_EDGE.
    if (nCost == 255 && nCode != TERRAIN_EDGE) return;
    if ((FogTileAt(pArea, pt) & CVisibilityMap::EXPLORED) == 0) return;
    // The image takes the terrain height at its own spot, and MIRROR_ALPHA in place of the
    // creature's own alpha.
    DrawBody(d, {pt.x, pt.y + pArea->GetHeight(pt, m_listType)}, d.dwFlags | FLAG_TRANSLUCENT, MIRROR_ALPHA);
}

// Only overlays that are switched on contribute a cell. Null cells are not filtered here;
// RenderOverlayCell turns them away.
std::vector<CVidCell*> CGameSprite::FrontOverlayCells() {
    // In the front pass's order: EntangC, WebC, SoFlamC, AMShelC, ORSpheC,
    // PFNMisC, CoFearC, EShielC, FiAuraC, FrAuraC, SanctuC, GoInvuC,
    // IPlaguC, SShellC, the three fronts of the pairs, MGoInvC, ShieldC.
    std::vector<CVidCell*> a;
    auto First = [&](int i) {
        if (m_overlaysFirst[i].m_bOn) a.push_back(m_overlaysFirst[i].m_pvc);
    };
    auto Second = [&](int i) {
        if (m_overlaysSecond[i].m_bOn) a.push_back(m_overlaysSecond[i].m_pvc);
    };
    First(OVERLAY_ENTANGLE);
    First(OVERLAY_WEB);
    for (int i = 1; i <= 8; i++) Second(i);
    First(OVERLAY_SANCTUARY);
    Second(0);
    Second(9);
    Second(10);
    for (int i = 0; i < 3; i++) {
        if (m_overlaysPaired[i].m_bOn) a.push_back(m_overlaysPaired[i].m_pvcFront);
    }
    First(OVERLAY_GO_INVISIBLE);
    First(OVERLAY_SHIELD);
    return a;
}

// Composes the cell on the effect surface, applies the clipping polygons there, and then copies
// the result to the back surface. Returns FALSE if there is no area, cell or frame, or if a
// surface step fails.
BOOL CGameSprite::RenderOverlayCell(CVidMode* pVidMode, INT nSurface, CVidCell* pCell,
                                    const CVidCellDrawOptions& cOptions) {
    TK_ASSERT(pVidMode != NULL);
    CGameArea* pArea = m_pArea;
    if (pArea == nullptr || pCell == nullptr) return FALSE;
    const BOOL bDither = IsDithered(pArea);
    POINT ptCenter = {0, 0};
    SIZE size = {0, 0};
    if (!pCell->GetCurrentFrameCenter(&ptCenter, FALSE) || !pCell->GetCurrentFrameDimensions(&size, FALSE)) return FALSE;
    // Leaves m_posZ out, because the clipping call below takes the anchor and the elevation
    // separately; ptDrawn is the same point with the elevation added.
    const POINT ptAnchor = {m_pos.x, m_pos.y + pArea->GetHeight(m_pos, m_listType) + 1};
    DWORD dwFlags = cOptions.m_dwFlags;
    // 0x82 is FLAG_TRANSLUCENT together with FLAG_COPY_BACK. The options Render passes have
    // m_bBlend set, so they take this branch.
    dwFlags |= (cOptions.m_bBlend == 1 || cOptions.m_bTranslucent == 1) ? 0x82 : 0x101;
    const RECT rFx = {0, 0, size.cx, size.cy};
    CVantorel& v = pArea->m_cVantorel;
    const POINT ptDrawn = {ptAnchor.x, ptAnchor.y + m_posZ};
    if (!v.PrepareFxSurface(rFx, dwFlags | FLAG_COPY_BACK, nSurface, ptDrawn, ptCenter)) return FALSE;
    // Once the lock succeeds, every path must reach UnlockFxSurface; an early return added between
    // the two would leave the surface locked.
    if (!v.LockFxSurface(rFx, dwFlags)) return FALSE;
    v.RenderCellOnFx(pCell, ptCenter.x, ptCenter.y, dwFlags, static_cast<int>(cOptions.m_nTranslucency));
    v.RenderClippingPolysOnFx(ptAnchor.x, ptAnchor.y, m_posZ, ptCenter, rFx, bDither, dwFlags);
    v.UnlockFxSurface(dwFlags, nullptr, 0);
    return v.BltFxToBack(nSurface, rFx, ptDrawn.x, ptDrawn.y, ptCenter.x, ptCenter.y, dwFlags | 1);
}

// Draws an arrow at the viewport's edge for a living party member whose figure is wholly out of
// view. Feedback level 1 never draws it, 2 only while flashing, 3 also for the picked creature, 4
// and 5 whenever it is out of view.
void CGameSprite::RenderAfterObjects(CGameArea* pArea, CVidMode* pVidMode, INT nSurface) {
    CVntGame* pGame = Game();
    if (pGame == nullptr || pVidMode == nullptr || !IsPartyMember()) return;
    LONG nLevel = pGame->m_cOptions.m_nLocatorFeedbackLevel;
    // A level outside 1 to 5 counts as 3.
    if (nLevel < 1 || nLevel > 5) nLevel = 3;
    // Blinks in time with the update ticks: off for ten, on for ten.
    const BOOL bFlashing = m_bFlash && m_nFlashTicks != 0 && UpdateCount() % 20 >= 10;
    BOOL bDraw = FALSE;
    if (nLevel == 2) bDraw = bFlashing;
    if (nLevel == 3) bDraw = bFlashing || pArea->m_iPicked == m_id;
    if (nLevel >= 4) bDraw = TRUE;
    if (!bDraw || !IsPresent() || GetDeactivated() == 1 || !IsAlive() || m_pArea != pArea) return;
    if (m_animation.m_animation == nullptr) return;
    LONG nViewX = 0;
    LONG nViewY = 0;
    pArea->m_cVantorel.GetViewPosition(nViewX, nViewY);
    const RECT& rPort = pArea->m_cVantorel.m_rViewport;
    const RECT rVisible = {nViewX, nViewY, nViewX + (rPort.right - rPort.left), nViewY + (rPort.bottom - rPort.top)};
    const RECT rScreen = FigureRect(pArea);
    const POINT ptPos = {m_pos.x, m_pos.y + pArea->GetHeight(m_pos, m_listType)};
    // A figure with even one pixel column and row inside the view needs no arrow.
    if (Meets(rScreen, rVisible)) return;
    const POINT pt = {ptPos.x, ptPos.y + m_posZ};
    // The sequences run counterclockwise in eighths of a turn: 0 right, 1 up and right, 2 up, 3 up
    // and left, 4 left, 5 down and left, 6 down, 7 down and right.
    SHORT nSequence;
    POINT ptAt;
    if (pt.x < rVisible.left) {
        nSequence = pt.y < rVisible.top ? 3 : (pt.y >= rVisible.bottom ? 5 : 4);
        // Converts from area to surface coordinates: with the view at y = 300 and the port's top
        // at 0, a creature at y = 450 puts the arrow at 150. The far edges use minus one because
        // right and bottom are exclusive.
        ptAt = {rPort.left, pt.y < rVisible.top ? rPort.top : (pt.y >= rVisible.bottom ? rPort.bottom - 1 : rPort.top + pt.y - nViewY)};
    } else if (pt.x >= rVisible.right) {
        nSequence = pt.y < rVisible.top ? 1 : (pt.y >= rVisible.bottom ? 7 : 0);
        ptAt = {rPort.right - 1, pt.y < rVisible.top ? rPort.top : (pt.y >= rVisible.bottom ? rPort.bottom - 1 : rPort.top + pt.y - nViewY)};
    } else {
        // Horizontally within the view, any point that is not above it takes the downward arrow.
        nSequence = pt.y < rVisible.top ? 2 : 6;
        ptAt = {rPort.left + pt.x - nViewX, pt.y < rVisible.top ? rPort.top : rPort.bottom - 1};
    }
    CVidCell& cArrow = LocatorArrow(*pGame);
    cArrow.SetSequence(nSequence);
    cArrow.SetFrame(0);
    const DWORD rgb = m_bFlash && m_nFlashTicks > 0 ? m_rgbFlash : m_marker.m_rgbColor;
    cArrow.SetTintColor(pVidMode->ScaleByFadeLevel(rgb));
    cArrow.RenderOnSurface(static_cast<UINT>(nSurface), ptAt.x, ptAt.y, rPort, nullptr, 0, FLAGS_DEFAULT, -1);
    m_nLastLocatorSequence = nSequence;
}

// The arrow that points to a party member off the screen; one for all
// creatures, drawn on the main thread only. A cell the data lacked when the
// game object was built is looked for again: an override folder may bring it.
CVidCell& CGameSprite::LocatorArrow(CVntGame& cGame) {
    if (cGame.m_cLocator.GetResCell() == nullptr) cGame.m_cLocator.SetResRef(CResRef(CVNTGAME_LOCATOR_CELL), FALSE, TRUE);
    return cGame.m_cLocator;
}

// ---- The overlays' tick ----

namespace {

// A cell that loops at random: at its last frame a new sequence is drawn.
void StepRandom(CVidCell& cCell) {
    if (cCell.IsLastFrame()) {
        const BYTE nCount = cCell.GetSequenceCount(FALSE);
        // The unsigned cast keeps the remainder from being negative, and a count of 0 falls back
        // to sequence 0 instead of dividing by zero. The draw may repeat the current sequence.
        cCell.SetSequence(nCount != 0 ? static_cast<SHORT>(static_cast<DWORD>(WinRand()) % nCount) : 0);
        cCell.SetFrame(0);
    } else {
        cCell.NextFrame();
    }
}

// A cell that steps through its sequences, repeating the last; or that
// stays in its last sequence once it gets there.
void StepOnward(CVidCell& cCell) {
    if (!cCell.IsLastFrame()) {
        cCell.NextFrame();
        return;
    }
    const BYTE nCount = cCell.GetSequenceCount(FALSE);
    // With three sequences the cell plays 0, 1, 2 and then 2 again from its first frame, since 3
    // is not below the count.
    const SHORT nNext = static_cast<SHORT>(cCell.m_nCurrentSequence + 1);
    cCell.SetSequence(nNext < nCount ? nNext : static_cast<SHORT>(nCount > 0 ? nCount - 1 : 0));
    cCell.SetFrame(0);
}

}  // namespace

// All overlays share m_sndOverlay, and a sound in progress is never cut off here. With several
// overlays on, the first one in UpdateOverlays' order to find it idle gets to play.
void CGameSprite::StartOverlaySound(const char* szSound) {
    if (m_sndOverlay.IsPlaying()) return;
    if (!BindSound(m_sndOverlay, CString(szSound))) return;
    m_sndOverlay.SetChannel(14, m_pArea);
    m_sndOverlay.PlayAtPosition(m_pos.x, m_pos.y, m_posZ, FALSE);
}

// Binding comes first because the steps below use the cells of every lit overlay without a null
// check.
void CGameSprite::UpdateOverlays() {
    if (AnyOverlayOn()) BindOverlayCells();
    // The second group in its own order with its sounds, then the pairs,
    // then the first group.
    static const char* const aSecondSounds[11] = {"AFT_M05", nullptr, "AFT_M04", "AFT_M03", "AFT_M01", "AFT_P02",
                                                  "AFT_P03", nullptr, nullptr, nullptr, "AFT_P25"};
    for (int i = 0; i < 11; i++) {
        CSpriteOverlay& o = m_overlaysSecond[i];
        if (!o.m_bOn) continue;
        if (i == 1) {
            // The flames sound once a loop.
            if (o.m_pvc->IsLastFrame()) {
                // Unlike StartOverlaySound, this cuts off whatever overlay sound is playing, so
                // that the sound restarts with the loop.
                m_sndOverlay.Stop();
                BindSound(m_sndOverlay, CString("MISC_01C"));
                m_sndOverlay.SetChannel(14, m_pArea);
                m_sndOverlay.PlayAtPosition(m_pos.x, m_pos.y, m_posZ, FALSE);
            }
        } else if (aSecondSounds[i] != nullptr) {
            StartOverlaySound(aSecondSounds[i]);
        }
        // This cell goes straight from the end of its first sequence to its last one and then
        // repeats that: with four sequences, 0, 3, 3. StepOnward would pass through 1 and 2.
        if (i == 5) {
            if (!o.m_pvc->IsLastFrame()) {
                o.m_pvc->NextFrame();
            } else {
                const BYTE nCount = o.m_pvc->GetSequenceCount(FALSE);
                o.m_pvc->SetSequence(static_cast<SHORT>(nCount > 0 ? nCount - 1 : 0));
                o.m_pvc->SetFrame(0);
            }
        } else {
            StepRandom(*o.m_pvc);
        }
    }
    static const char* const aPairSounds[2] = {"AFT_P20", "AFT_P26"};
    for (int i = 0; i < 2; i++) {
        CSpriteOverlayPair& p = m_overlaysPaired[i];
        if (!p.m_bOn) continue;
        StartOverlaySound(aPairSounds[i]);
        // Front and back draw their random sequences independently, so the two halves need not
        // match.
        StepRandom(*p.m_pvcFront);
        StepRandom(*p.m_pvcBack);
    }
    CSpriteOverlayPair& eyes = m_overlaysPaired[2];
    if (eyes.m_bOn) {
        const DWORD nWord = m_derivedStats.m_dwExpansionStateFlags;
        SHORT n = 0;
        // Counts the clear bits among the seven from 0x10 to 0x400: all set gives 0, none set
        // gives 7, and only 0x10 and 0x20 set gives 5. The count is used directly as the sequence
        // of both halves.
        for (DWORD bit = 0x10; bit <= 0x400; bit <<= 1) {
            if ((nWord & bit) == 0) n++;
        }
        eyes.m_pvcFront->SetSequence(n);
        eyes.m_pvcBack->SetSequence(n);
        if (!m_sndOverlay.IsPlaying()) {
            if (n == 7) {
                m_sndOverlay.Stop();
            } else {
                // Counts 0 and 1 get the first sound, 2 to 4 the second, 5 and 6 the third; 7
                // starts none.
                StartOverlaySound(n >= 5 ? "AFT_M17" : (n >= 2 ? "AFT_M16" : "AFT_M15"));
            }
        }
        // The front cell's last frame restarts both halves, which keeps them in step.
        if (eyes.m_pvcFront->IsLastFrame()) {
            eyes.m_pvcFront->SetFrame(0);
            eyes.m_pvcBack->SetFrame(0);
        } else {
            eyes.m_pvcFront->NextFrame();
            eyes.m_pvcBack->NextFrame();
        }
    }
    static const char* const aFirstSounds[6] = {"AFT_P01", nullptr, "AFT_M02", "EFF_M11C", nullptr, nullptr};
    // The loop's order decides which overlay gets the shared sound first; the sound table is
    // indexed by the overlay constant, not by the position in this list.
    for (int i : {OVERLAY_GREASE, OVERLAY_SANCTUARY, OVERLAY_GO_INVISIBLE, OVERLAY_SHIELD, OVERLAY_ENTANGLE,
                  OVERLAY_WEB}) {
        CSpriteOverlay& o = m_overlaysFirst[i];
        if (!o.m_bOn) continue;
        if (aFirstSounds[i] != nullptr) StartOverlaySound(aFirstSounds[i]);
        if (i == OVERLAY_ENTANGLE || i == OVERLAY_WEB) {
            StepOnward(*o.m_pvc);
        } else {
            StepRandom(*o.m_pvc);
        }
    }
    // Runs on every call, whether or not an overlay is on.
    StepHitEffect();
}
