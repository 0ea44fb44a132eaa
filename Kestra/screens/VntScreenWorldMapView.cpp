// The world map's picture: scrolling, the areas' hit rectangles, hover and
// press over them, and the drawing of icons, names and the party marker.
#include <algorithm>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "areas/GameArea.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "screens/VntScreenWorldMap.h"
#include "ui/UIControlBase.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"
#include "ui/VntCursor.h"
#include "video/TkVidVnt.h"
#include "worldmap/WorldMap.h"

namespace {

// Null both when there is no application object and when the current video mode is of another
// kind, so the result must be checked before drawing.
CVidVnt* CurrentVnt() {
    return g_pKestraTalvik != nullptr ? dynamic_cast<CVidVnt*>(g_pKestraTalvik->GetCurrentVideoMode()) : nullptr;
}

constexpr DWORD MAP = 0;
// Tested by RenderMap ahead of the reachable flag, so an area carrying both is named in black.
constexpr DWORD FLAG_BLACK_NAME = 8;
// Where the marker goes when the party's area is not on the map.
const char* const FALLBACK_AREA = "AR2626";

// The right and bottom edges are outside, so two rectangles that share an edge never both claim a
// pixel and an empty one holds no point.
BOOL Holds(const RECT& r, POINT pt) { return pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom; }

}  // namespace

BOOL CScreenWorldMap::HasMap() { return m_pWorldMap != nullptr && m_pWorldMap->GetMapCount() > MAP; }

// Zero without a map, which makes AreaAt refuse every index and spares its callers a check of
// their own.
DWORD CScreenWorldMap::AreaCount() { return HasMap() ? m_pWorldMap->GetAreaCount(MAP) : 0; }

// Takes a signed index so that the -1 used for "no area" is refused before the cast could turn it
// into a huge unsigned value.
CWorldMapArea* CScreenWorldMap::AreaAt(LONG nArea) {
    if (nArea < 0 || static_cast<DWORD>(nArea) >= AreaCount()) return nullptr;
    return m_pWorldMap->GetArea(MAP, static_cast<DWORD>(nArea));
}

CWorldMapLinks* CScreenWorldMap::LinkAt(LONG nLink) {
    // HasMap has to come before GetMap, whose result is dereferenced at once for the link count.
    if (nLink < 0 || !HasMap() || static_cast<DWORD>(nLink) >= m_pWorldMap->GetMap(MAP)->m_nLinks) return nullptr;
    return m_pWorldMap->GetLink(MAP, static_cast<DWORD>(nLink));
}

// False again once a client has sent its choice: hover, press and release then do nothing to the
// areas until m_bRequestSent is cleared.
BOOL CScreenWorldMap::IsChoosing() const { return m_nMode == MODE_TRAVEL && m_bCanChoose && !m_bRequestSent; }

SIZE CScreenWorldMap::MapControlSize() const {
    if (m_pMapControl == nullptr) return {0, 0};
    return {m_pMapControl->m_nWidth, m_pMapControl->m_nHeight};
}

SIZE CScreenWorldMap::MapPictureSize() {
    DWORD w = 0;
    DWORD h = 0;
    if (HasMap()) m_pWorldMap->GetMapSize(MAP, w, h);
    return {static_cast<LONG>(w), static_cast<LONG>(h)};
}

// Takes the wanted top left corner in map pixels and clamps it, so callers may pass positions
// beyond any edge.
void CScreenWorldMap::ScrollTo(POINT pt) {
    CVntGame* pGame = Game();
    // The expansion's map is drawn whole and never moves.
    if (pGame != nullptr && pGame->GetVisibleArea() != nullptr &&
        pGame->IsExpansionArea(pGame->GetVisibleArea()->m_resRef)) {
        return;
    }
    const SIZE map = MapPictureSize();
    const SIZE control = MapControlSize();
    // The far limit is applied first and zero last. With a map 1000 wide and a control 600 wide
    // the limit is 399, so a request for 500 gives 399. A map smaller than the control gives a
    // negative limit, which the next line turns into 0.
    LONG x = std::min<LONG>(pt.x, map.cx - (control.cx + 1));
    if (x < 0) x = 0;
    LONG y = std::min<LONG>(pt.y, map.cy - (control.cy + 1));
    if (y < 0) y = 0;
    // An unchanged position must leave here, or pushing against an edge would redraw the map and
    // restart the tooltip's wait each time.
    if (x == m_ptScroll.x && y == m_ptScroll.y) return;
    m_ptScroll = {x, y};
    if (m_pMapControl != nullptr) m_pMapControl->InvalidateRect();
    // The picture has moved under a resting mouse, so the wait for the tooltip begins again.
    m_nToolTipTicks = 0;
}

void CScreenWorldMap::ScrollUp() {
    // A drag works out its position from where it began, so a step taken in the middle would be
    // lost at the next mouse move.
    if (!m_bDragging) ScrollTo({m_ptScroll.x, m_ptScroll.y - SCROLL_STEP});
}

void CScreenWorldMap::ScrollDown() {
    if (!m_bDragging) ScrollTo({m_ptScroll.x, m_ptScroll.y + SCROLL_STEP});
}

// Gives the marker's place in map pixels, not screen pixels. The point stays at 0, 0 when there is
// no map, no party area or no usable link.
void CScreenWorldMap::GetPartyPosition(POINT* pPoint) {
    *pPoint = {0, 0};
    if (!HasMap()) return;
    if (m_nCurrentLink == -1) {
        if (m_cPartyArea.IsEmpty()) return;
        DWORD nArea = 0;
        if (!m_pWorldMap->GetAreaIndex(MAP, m_cPartyArea, nArea) &&
            !m_pWorldMap->GetAreaIndex(MAP, CResRef(FALLBACK_AREA), nArea)) {
            return;
        }
        // The top edge is the icon's own, and the caption widens the rectangle equally on both
        // sides, so this point sits over the middle of the icon whatever the name's length.
        const RECT r = GetAreaRect(static_cast<int>(MAP), static_cast<int>(nArea));
        *pPoint = {(r.left + r.right) / 2, r.top};
        return;
    }
    // On a link: midway between the area that lists it and its target.
    CWorldMapLinks* pLink = LinkAt(m_nCurrentLink);
    if (pLink == nullptr) return;
    // The owner goes through AreaAt, so an index the map does not have ends as a null pointer and
    // is caught below.
    CWorldMapArea* pFrom = AreaAt(m_pWorldMap->GetLinkOwner(MAP, static_cast<DWORD>(m_nCurrentLink)));
    CWorldMapArea* pTo = AreaAt(static_cast<LONG>(pLink->m_nArea));
    if (pFrom == nullptr || pTo == nullptr) return;
    DWORD x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    m_pWorldMap->GetAreaPosition(pFrom, x1, y1);
    m_pWorldMap->GetAreaPosition(pTo, x2, y2);
    *pPoint = {static_cast<LONG>((x1 + x2) / 2), static_cast<LONG>((y1 + y2) / 2)};
}

void CScreenWorldMap::CenterOnParty() {
    POINT pt;
    GetPartyPosition(&pt);
    const SIZE control = MapControlSize();
    // With the party at x 500 and a control 600 wide this asks for 500 - 300 = 200. Near the map's
    // edges ScrollTo clamps the request and the party is shown off centre.
    ScrollTo({pt.x - (control.cx + 1) / 2, pt.y - (control.cy + 1) / 2});
}

// The rectangle covers icon and caption in map pixels and does not depend on scrolling. An unknown
// map or area gives an empty one, which no point can hit.
RECT CScreenWorldMap::GetAreaRect(int nMap, int nArea) {
    RECT r = {0, 0, 0, 0};
    CWorldMapArea* pArea = nMap == static_cast<int>(MAP) ? AreaAt(nArea) : nullptr;
    if (pArea == nullptr) return r;
    SIZE size = {0, 0};
    POINT centre = {0, 0};
    // An icon sequence the cell lacks gives an empty icon, not a fault.
    m_vcAreaIcons.GetFrameDimensions(&size, static_cast<SHORT>(pArea->m_nIconSequence), 0, FALSE);
    m_vcAreaIcons.GetFrameCenter(&centre, static_cast<SHORT>(pArea->m_nIconSequence), 0, FALSE);
    DWORD x = 0;
    DWORD y = 0;
    m_pWorldMap->GetAreaPosition(pArea, x, y);
    r.left = static_cast<LONG>(x) - centre.x;
    r.top = static_cast<LONG>(y) - centre.y;
    r.right = r.left + size.cx;
    r.bottom = r.top + size.cy;
    if (pArea->m_strCaption != -1) {
        const LONG t = m_vfAreaNames.GetTextWidth(FetchString(pArea->m_strCaption), FALSE);
        const LONG nLine = m_vfAreaNames.GetLineHeight(FALSE);
        // Only the part of the name wider than the icon is added, half to each side. An icon 40
        // wide with a name 101 wide gives m = 61 and 31 more pixels on each side, 102 in all. A
        // shorter name still adds one pixel per side.
        const LONG m = std::max<LONG>(0, t - (r.right - r.left));
        r.left -= m / 2 + 1;
        r.right += m / 2 + 1;
        // Makes room for the name under the icon; RenderMap measures the text's position upwards
        // from this bottom edge.
        r.bottom += nLine + 11;
    }
    return r;
}

// Takes a point relative to the control. Where rectangles overlap the lowest index wins. The
// position in the list is used as the area's index, and flags are not looked at, so callers must
// check that the area is visible and reachable.
int CScreenWorldMap::HitTestArea(POINT ptControl) {
    const POINT pt = {ptControl.x + m_ptScroll.x, ptControl.y + m_ptScroll.y};
    CSingleLock lock(&m_csAreaRects, TRUE);
    for (size_t i = 0; i < m_aAreaRects.size(); i++) {
        if (Holds(m_aAreaRects[i], pt)) return static_cast<int>(i);
    }
    return -1;
}

void CScreenWorldMap::InvalidateArea(int nArea) {
    if (nArea < 0 || m_pMapControl == nullptr || m_pMapControl->m_pPanel == nullptr) return;
    RECT r;
    {
        // The rectangle is copied under the lock because CloseWorldMap may empty the list; the
        // lock is released before the panel is called.
        CSingleLock lock(&m_csAreaRects, TRUE);
        if (static_cast<size_t>(nArea) >= m_aAreaRects.size()) return;
        r = m_aAreaRects[static_cast<size_t>(nArea)];
    }
    CUIPanel* pPanel = m_pMapControl->m_pPanel;
    // Map pixels to the screen, cut to the control.
    OffsetRect(&r, m_pMapControl->m_nX - m_ptScroll.x + pPanel->m_ptOrigin.x,
               m_pMapControl->m_nY - m_ptScroll.y + pPanel->m_ptOrigin.y);
    const RECT rControl = m_pMapControl->GetScreenRect();
    RECT rDirty;
    // An area scrolled out of sight has no common part with the control and asks for no redraw.
    if (IntersectRect(&rDirty, &r, &rControl)) pPanel->InvalidateRect(&rDirty);
}

void CScreenWorldMap::SetAreaNameColor(DWORD rgb) {
    // m_rgbAreaName mirrors the font's colour. Setting the font's colour elsewhere without
    // updating it would make this test skip a change that is needed.
    if (rgb == m_rgbAreaName) return;
    m_rgbAreaName = rgb;
    m_vfAreaNames.SetColor(rgb, NAME_BACKGROUND);
}

// Pulses between the name's own colour and a dark red. The step changes every second update and k
// runs 3, 2, 1, 0, 0, 1, 2, 3, so a full pulse takes 16 updates. At k = 3 the result is red 191
// with no green or blue; at k = 0 it is rgb itself. At k = 2 a green of 90 becomes 90 - 60 = 30.
DWORD CScreenWorldMap::GetHoverColor(DWORD rgb) {
    const LONG nCount = g_pTalvik != nullptr ? g_pTalvik->m_nUpdateCount : 0;
    const LONG n = (nCount / 2) % 8;
    const LONG k = n < 4 ? 3 - n : n - 4;
    const LONG red = static_cast<LONG>(rgb & 0xFF);
    const LONG green = static_cast<LONG>((rgb >> 8) & 0xFF);
    const LONG blue = static_cast<LONG>((rgb >> 16) & 0xFF);
    const LONG r2 = (red + (191 - red) * k / 3) & 0xFF;
    const LONG g2 = (green - green * k / 3) & 0xFF;
    const LONG b2 = (blue - blue * k / 3) & 0xFF;
    return static_cast<DWORD>(r2 | (g2 << 8) | (b2 << 16));
}

// rDirty is relative to the control. FALSE means nothing was drawn; TRUE is returned once the
// picture has been rendered, even if the icons could not follow.
BOOL CScreenWorldMap::RenderMap(const RECT& rDirty) {
    // Held for the whole drawing, since the loop below keeps references into the list.
    CSingleLock lock(&m_csAreaRects, TRUE);
    if (m_aAreaRects.empty() || m_pMapControl == nullptr || m_pMapControl->m_pPanel == nullptr || !HasMap()) {
        return FALSE;
    }
    CVidVnt* pVnt = CurrentVnt();
    if (pVnt == nullptr) return FALSE;
    const POINT o = {m_pMapControl->m_pPanel->m_ptOrigin.x + m_pMapControl->m_nX,
                     m_pMapControl->m_pPanel->m_ptOrigin.y + m_pMapControl->m_nY};
    // The dirty rectangle is needed twice: in screen pixels to clip the output, and further down
    // in map pixels to choose the part of the picture and the areas to draw.
    RECT rScreenDirty = rDirty;
    OffsetRect(&rScreenDirty, o.x, o.y);
    const RECT rControl = m_pMapControl->GetScreenRect();
    RECT rClip;
    if (!IntersectRect(&rClip, &rControl, &rScreenDirty)) return FALSE;
    const SIZE map = MapPictureSize();
    const SIZE control = MapControlSize();
    // The drawn part of the map, in map pixels.
    RECT rShown = {m_ptScroll.x, m_ptScroll.y, m_ptScroll.x + std::min(map.cx, control.cx),
                   m_ptScroll.y + std::min(map.cy, control.cy)};
    RECT rDirtyMap = rDirty;
    OffsetRect(&rDirtyMap, m_ptScroll.x, m_ptScroll.y);
    RECT rSource;
    if (!IntersectRect(&rSource, &rShown, &rDirtyMap)) return FALSE;
    // The picture is drawn where it is; a missing picture leaves the
    // background and the icons still show.
    m_vmMap.Render(0, o.x - m_ptScroll.x, o.y - m_ptScroll.y, rSource, rClip, 0, FALSE);
    if (!pVnt->LockBackSurface(rClip)) return TRUE;
    const RECT rDraw = {0, 0, rClip.right - rClip.left, rClip.bottom - rClip.top};
    // Map pixels to positions in the locked rectangle.
    const LONG dx = o.x - m_ptScroll.x - rClip.left;
    // With the control at screen y 50, a scroll of 200 and a clip starting at 80, dy is -230: an
    // area at map y 300 lands on row 70 of the locked rectangle, which is screen row 150.
    const LONG dy = o.y - m_ptScroll.y - rClip.top;
    // The result must go to the measuring calls below and decides whether ReleaseGlyphs is due, so
    // the loop must not return early; that would also leave the back surface locked.
    const BOOL bDemanded = m_vfAreaNames.DemandGlyphs();
    const LONG nLine = m_vfAreaNames.GetLineHeight(bDemanded) /
                       (g_pKestraTalvik != nullptr && g_pKestraTalvik->m_bDoubleSize ? 2 : 1);
    SetAreaNameColor(NAME_PASS);
    const BOOL bChoosing = IsChoosing();
    // The smaller count keeps i valid for both the map's areas and the rectangle list.
    const DWORD nAreas = std::min<DWORD>(AreaCount(), static_cast<DWORD>(m_aAreaRects.size()));
    for (DWORD i = 0; i < nAreas; i++) {
        CWorldMapArea* pArea = AreaAt(static_cast<LONG>(i));
        if (pArea == nullptr || (pArea->m_dwFlags & CWORLDMAPAREA_FLAGS_VISIBLE) == 0) continue;
        const RECT& rHit = m_aAreaRects[i];
        RECT rMeet;
        if (!IntersectRect(&rMeet, &rHit, &rSource)) continue;
        DWORD rgb = (pArea->m_dwFlags & FLAG_BLACK_NAME)                    ? NAME_BLACK
                    : (pArea->m_dwFlags & CWORLDMAPAREA_FLAGS_REACHABLE) ? NAME_REACHABLE
                                                                          : NAME_NORMAL;
        // A pressed area hides the hover colour everywhere. If the mouse has left the pressed
        // area, its name goes back to the plain colour, showing that a release would choose
        // nothing.
        if (!m_bDragging && bChoosing) {
            if (static_cast<int>(i) == m_nPressedArea && m_bPressedOver) {
                rgb = GetPressedColor(rgb);
            } else if (static_cast<int>(i) == m_nHoverArea && m_nPressedArea == -1) {
                rgb = GetHoverColor(rgb);
            }
        }
        DWORD x = 0;
        DWORD y = 0;
        m_pWorldMap->GetAreaPosition(pArea, x, y);
        // One cell holds the icons of all areas, so the sequence has to be set again for each of
        // them before drawing.
        m_vcAreaIcons.m_nCurrentSequence = static_cast<SHORT>(pArea->m_nIconSequence);
        m_vcAreaIcons.m_nCurrentFrame = 0;
        pVnt->RenderCellOnBack(&m_vcAreaIcons, static_cast<LONG>(x) + dx, static_cast<LONG>(y) + dy, rDraw, FALSE, 0);
        SetAreaNameColor(rgb);
        if (pArea->m_strCaption != -1) {
            const CString sName = FetchString(pArea->m_strCaption);
            const LONG nWidth = m_vfAreaNames.GetTextWidth(sName, bDemanded);
            // Centres the name in the hit rectangle: from 200 to 302 with a name 60 wide, it
            // starts at 200 + 42 / 2 = 221, still in map pixels.
            const LONG tx = rHit.left + ((rHit.right - rHit.left) - nWidth) / 2;
            const LONG ty = rHit.bottom - nLine;
            pVnt->RenderTextOnBack(&m_vfAreaNames, sName, tx + dx, ty + dy, rDraw, 0, TRUE);
        }
    }
    if (bDemanded) m_vfAreaNames.ReleaseGlyphs();
    POINT ptParty;
    // The marker comes after the loop so that it lies over icons and names.
    GetPartyPosition(&ptParty);
    m_vcPartyMarker.m_nCurrentSequence = 0;
    m_vcPartyMarker.m_nCurrentFrame = 0;
    pVnt->RenderCellOnBack(&m_vcPartyMarker, ptParty.x + dx, ptParty.y + dy, rDraw, FALSE, 0);
    pVnt->UnlockBackSurface();
    return TRUE;
}

// ---------------------------------------------------------------------------
// Mouse over the map

namespace {

// Unlike Holds, this counts the right and bottom edges as inside. The point is relative to the
// panel.
BOOL InControl(const CUIControlBase* pControl, POINT ptPanel) {
    return ptPanel.x >= pControl->m_nX && ptPanel.y >= pControl->m_nY && ptPanel.x <= pControl->m_nX + pControl->m_nWidth &&
           ptPanel.y <= pControl->m_nY + pControl->m_nHeight;
}

}  // namespace

// The drag's start is recorded before the test for choosing, so the map can be dragged by someone
// who may not choose.
void CScreenWorldMap::OnMapLButtonDown(POINT pt) {
    m_ptDragStart = pt;
    m_ptDragScroll = m_ptScroll;
    m_bButtonDown = TRUE;
    m_bDragging = FALSE;
    m_bPressedOver = FALSE;
    if (!IsChoosing() || m_pMapControl == nullptr) return;
    m_nPressedArea = -1;
    if (InControl(m_pMapControl, pt)) {
        m_nPressedArea = HitTestArea({pt.x - m_pMapControl->m_nX, pt.y - m_pMapControl->m_nY});
    }
    if (m_nPressedArea == -1) return;
    CWorldMapArea* pArea = AreaAt(m_nPressedArea);
    const DWORD dwShown = CWORLDMAPAREA_FLAGS_VISIBLE | CWORLDMAPAREA_FLAGS_REACHABLE;
    if (pArea == nullptr || (pArea->m_dwFlags & dwShown) != dwShown) {
        // Forgetting an area that cannot be travelled to lets the same press drag the map instead.
        m_nPressedArea = -1;
        return;
    }
    m_bPressedOver = TRUE;
    InvalidateArea(m_nPressedArea);
}

void CScreenWorldMap::OnMapMouseMove(POINT pt) {
    if (!m_bButtonDown) return;
    // A press on an area never drags.
    if (IsChoosing() && m_nPressedArea != -1) return;
    const POINT d = {pt.x - m_ptDragStart.x, pt.y - m_ptDragStart.y};
    // Once past the dead zone the drag stays on until the button is released, even if the mouse
    // returns to its start.
    if (d.x < -DRAG_DEAD_X || d.x > DRAG_DEAD_X || d.y < -DRAG_DEAD_Y || d.y > DRAG_DEAD_Y) m_bDragging = TRUE;
    // Counted from the scroll position at the press, not from the last move, so clamping at an
    // edge adds no drift. From scroll 200, a mouse moved 40 to the left gives 240, and the picture
    // follows the pointer.
    if (m_bDragging) ScrollTo({m_ptDragScroll.x - d.x, m_ptDragScroll.y - d.y});
}

void CScreenWorldMap::OnMapLButtonUp(POINT pt) {
    if (IsChoosing() && m_nPressedArea != -1 && m_pMapControl != nullptr) {
        int nUnder = -1;
        if (InControl(m_pMapControl, pt)) nUnder = HitTestArea({pt.x - m_pMapControl->m_nX, pt.y - m_pMapControl->m_nY});
        // Copied because ChooseDestination may close the map, which resets m_nPressedArea and
        // empties the rectangles; InvalidateArea then finds no entry and returns.
        const int nPressed = m_nPressedArea;
        if (nUnder == nPressed) ChooseDestination(nPressed);
        InvalidateArea(nPressed);
        m_nPressedArea = -1;
        m_bPressedOver = FALSE;
    }
    m_bButtonDown = FALSE;
    m_bDragging = FALSE;
}

// Reads the current mouse position itself rather than taking an event's, so it also works when the
// mouse rests, as in TakeOverChoice.
void CScreenWorldMap::UpdateHover() {
    CVntGame* pGame = Game();
    if (pGame == nullptr || m_pMapControl == nullptr || m_pMapControl->m_pPanel == nullptr || g_pKestraTalvik == nullptr) {
        return;
    }
    const POINT ptMouse = g_pKestraTalvik->m_ptMouse;
    const POINT ptPanel = CUIManager::ToPanel(m_pMapControl->m_pPanel, ptMouse.x, ptMouse.y);
    const BOOL bInside = InControl(m_pMapControl, ptPanel);
    const BOOL bChoosing = IsChoosing();
    BOOL bOverReachable = FALSE;
    if (bInside && bChoosing) {
        const int a = HitTestArea({ptPanel.x - m_pMapControl->m_nX, ptPanel.y - m_pMapControl->m_nY});
        if (m_nPressedArea != -1) {
            // Sliding off the pressed area and back switches its highlight; the redraw is asked
            // for only when that changes.
            const BOOL bOver = a == m_nPressedArea;
            if (bOver != m_bPressedOver) {
                m_bPressedOver = bOver;
                InvalidateArea(m_nPressedArea);
            }
        }
        // Keeps the hovered name's pulse moving.
        if (m_nHoverArea != -1) InvalidateArea(m_nHoverArea);
        // The area hovered until now was already invalidated above, so its highlight is wiped if
        // the mouse has moved on.
        const int nPrevious = m_nHoverArea;
        m_nHoverArea = -1;
        if (a != -1) {
            CWorldMapArea* pArea = AreaAt(a);
            const DWORD dwShown = CWORLDMAPAREA_FLAGS_VISIBLE | CWORLDMAPAREA_FLAGS_REACHABLE;
            if (pArea != nullptr && (pArea->m_dwFlags & dwShown) == dwShown) {
                m_nHoverArea = a;
                bOverReachable = TRUE;
                if (a != nPrevious) InvalidateArea(a);
            }
        }
    }
    BYTE nCursor = 0;
    if (bInside && bChoosing) {
        if (m_bDragging || (m_nPressedArea == -1 && !bOverReachable)) {
            nCursor = CURSOR_MAP;
        } else {
            // Counts calls, not time, and the count carries over from one area to the next unless
            // the map scrolls.
            m_nToolTipTicks++;
            if (m_nToolTipTicks >= CUIManager::GetToolTipDelay() && m_nHoverArea != -1) {
                // The text's "%d" takes the whole hours; the text itself is
                // data and never becomes a format.
                CString sHours;
                // The division drops any part of an hour. GetTravelTime gives 0 when it finds no
                // journey, which is shown as 0 hours.
                sHours.Format("%u", static_cast<unsigned>(GetTravelTime(m_nHoverArea) / TICKS_PER_HOUR));
                CString sText = FetchString(STRREF_TRAVEL_TIME);
                if (sText.Find("%d") >= 0) {
                    sText.Replace("%d", sHours);
                } else {
                    sText += sHours;
                }
                if (g_pKestraTalvik->m_pCursor != nullptr) {
                    g_pKestraTalvik->m_pCursor->SetToolTip(-1, m_pMapControl, sText, FALSE);
                }
                // Keeps the cursor as it is while the tooltip is up; otherwise the assignment at
                // the end would set it to 0.
                nCursor = pGame->m_nCurrentCursor;
            }
        }
    } else if (bInside) {
        nCursor = CURSOR_MAP;
    } else {
        // A drag that runs outside the control keeps the map cursor until the button is released.
        nCursor = m_bDragging ? CURSOR_MAP : 0;
    }
    pGame->m_nCurrentCursor = nCursor;
}
