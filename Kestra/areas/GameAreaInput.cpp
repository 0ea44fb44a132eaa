// The mouse on the area: clicks on objects and on the ground, selection by
// rectangle, group moves in formation, formation guard placement, a pending
// spell or item used on a point, travel across an area edge and scrolling at
// the screen edges. Which object is under the pointer, and which pointer is
// shown, the per-tick pass works out; this reads its results.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "areas/AreaListSlots.h"
#include "areas/GameArea.h"
#include "base/TkAssert.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "objects/GameObject.h"
#include "objects/GameObjectArray.h"
#include "screens/ScreenWorldDoor.h"
#include "script/AIAction.h"
#include "ui/VntCursor.h"
#include "video/TkVideo.h"

namespace {

// Cell size in world units. OnTravelEdgeClick divides by it to tell how many cells a point lies
// from the area's edge.
const LONG SEARCH_SQUARE_X = 16;
const LONG SEARCH_SQUARE_Y = 12;
// Formation that OnGroundClick passes when one member is selected, in place of the player's
// current formation.
const SHORT FORMATION_SINGLE = 12;
const BYTE TARGET_CURSOR_POINT = 20;
const BYTE TARGET_CURSOR_CUSTOM = 0xFF;
const BYTE CURSOR_TOOL_SELECT = 0;
const BYTE CURSOR_TOOL_FORMATION = 8;
const int CURSOR_SCROLL_ARROW = 100;
const int CURSOR_FORBIDDEN = 6;
const SHORT ACTION_TRAVEL = 91;
const SHORT ACTION_MOVE_TO_POINT = 23;
// Edge directions of world-map travel.
const LONG EDGE_SOUTH = 0;
const LONG EDGE_WEST = 4;
const LONG EDGE_NORTH = 8;
const LONG EDGE_EAST = 12;
// Passed as the facing point wherever no direction has been dragged.
const POINT NO_FACING = {-1, -1};

// Null while there is no application object, so callers test the result before using it.
CVntCursor* Cursor() { return g_pKestraTalvik != nullptr ? g_pKestraTalvik->m_pCursor : nullptr; }

// Reads the pointer held by the cursor object. The mouse handlers write the game's own
// m_nCurrentCursor, a separate field, so a value they have just set need not show up here yet.
int CurrentCursor() {
    CVntCursor* pCursor = Cursor();
    return pCursor != nullptr ? pCursor->m_nCurrentCursor.load() : -1;
}

BOOL IsShiftDown() {
    CScreenWorldDoor* pWorld = World();
    return pWorld != nullptr && pWorld->m_bShiftDown;
}

BOOL IsCtrlDown() {
    CScreenWorldDoor* pWorld = World();
    return pWorld != nullptr && pWorld->m_bCtrlDown;
}

// Reflects pt through ptAbout: (130, 90) about (100, 100) gives (70, 110). Formation drags use it
// to turn the dragged point into a facing point on the opposite side of the start.
POINT Mirror(const POINT& pt, const POINT& ptAbout) { return {2 * ptAbout.x - pt.x, 2 * ptAbout.y - pt.y}; }

// Drops a pending order. The mode and the selected button are cleared before UpdateState, so the
// bar refreshes from the cleared values.
void EndPendingMode(CVntGame* pGame) {
    pGame->m_nTargetingMode = 0;
    pGame->m_cButtonArray.m_nSelectedType = CVntButtonArray::BUTTON_NONE;
    pGame->m_cButtonArray.UpdateState();
}

}  // namespace

// Starts a press that OnActionButtonUp completes. The early returns leave m_rDrag alone; while its
// left is -1 the matching release does nothing.
void CGameArea::OnActionButtonDown(const POINT& pt) {
    CVntGame* pGame = Game();
    if (pGame == nullptr || !IsInView(pt)) return;
    const POINT a = m_cVantorel.ScreenToWorld(pt);
    // A guard point with no object under it is refused only when it is both unexplored and
    // impassable; either one alone lets the press through.
    if (pGame->m_nTargetingMode == 3 && m_iPicked == CGameObjectArray::INVALID_INDEX && !IsExplored(a) &&
        IsImpassable(a)) {
        return;
    }
    // The rectangle starts with no size. Left and top stay at the press point while
    // FollowDragCorner moves right and bottom, and a left other than -1 marks a press in progress.
    m_rDrag = {a.x, a.y, a.x, a.y};
    // Kept from the press because m_iPicked can change before the release; the click then goes to
    // the object that was pressed.
    m_iPressedObject = m_iPicked;
    m_nPressedCountdown = PRESSED_TICKS;
    m_ptFormationStart = a;
    if (CurrentCursor() == CVNTGAME_CURSOR_NORMAL) {
        pGame->m_group.SetFormationMarkers(m_ptFormationStart, pGame->m_nCurrentFormation, NO_FACING);
    }
    CVntButtonArray& cBar = pGame->m_cButtonArray;
    if (pGame->m_nTargetingMode == 0 && cBar.m_nState != cBar.m_nPreviousState) {
        cBar.m_nSelectedType = CVntButtonArray::BUTTON_NONE;
        cBar.SetPreviousState();
    }
}

// Ends the press and sorts it into a click or a drag, then into the handler for the targeting
// mode. The handlers read m_rDrag and m_iPressedObject, so the rectangle is reset only after they
// have run.
void CGameArea::OnActionButtonUp(const POINT& pt) {
    CVntGame* pGame = Game();
    if (pGame == nullptr || m_rDrag.left == -1) return;
    const POINT r = m_cVantorel.ScreenToWorld(pt);
    RECT& d = m_rDrag;
    // A drag up or to the left leaves the corners reversed. Pressing at (300, 200) and releasing
    // at (250, 260) becomes left 250, top 200, right 300, bottom 260. Left and top may then no
    // longer be the press point, which is why it is read from m_ptFormationStart.
    if (d.left > d.right) std::swap(d.left, d.right);
    if (d.top > d.bottom) std::swap(d.top, d.bottom);
    const POINT ptPress = m_ptFormationStart;
    const BOOL bClick = d.right - d.left <= CLICK_SLOP && d.bottom - d.top <= CLICK_SLOP;
    const SHORT nMode = pGame->m_nTargetingMode;
    if (nMode == 0 || nMode == 3) {
        // A release whose x is -1 is handled as a drag, however little the mouse moved.
        if (bClick && r.x != -1) {
            if (IsExplored(ptPress)) {
                // The order sets the priority: a pressed object comes before a guard order, a
                // guard order before a travel edge, and plain ground last.
                if (m_iPressedObject != CGameObjectArray::INVALID_INDEX) {
                    ClickPickedObject(ptPress);
                } else if (nMode == 3) {
                    GiveGuardOrder(r);
                } else if (m_bBlockedCode) {
                    OnTravelEdgeClick(ptPress);
                } else {
                    OnGroundClick(ptPress);
                }
            }
        } else {
            if (nMode == 3) {
                GiveGuardOrder(r);
            } else {
                SelectInRect();
            }
        }
        // Also reached when the press point was unexplored and nothing was ordered, so the markers
        // shown at the press don't linger.
        pGame->m_group.ClearFormationMarkers();
    } else if ((nMode == 1 || nMode == 2) && bClick && r.x != -1 && IsExplored(ptPress)) {
        // Drags are ignored in these modes, and the order stays pending for another try. Mode 2
        // needs a pressed object, while mode 1 uses the ground point even if an object was
        // pressed.
        if (nMode == 2) {
            if (m_iPressedObject != CGameObjectArray::INVALID_INDEX) ClickPickedObject(ptPress);
        } else {
            OnGroundClick(ptPress);
        }
    }
    // Without this reset the next mouse move would go on stretching the rectangle.
    m_rDrag = {-1, -1, -1, -1};
    pGame->m_nCurrentCursor = CVNTGAME_CURSOR_NORMAL;
}

// Reads the radius from m_rDrag, so it must run before OnActionButtonUp resets the rectangle. The
// group guards the press point and faces away from the release point.
void CGameArea::GiveGuardOrder(const POINT& ptRelease) {
    CVntGame* pGame = Game();
    const LONG dx = m_rDrag.right - m_rDrag.left;
    // Height is stretched by 4/3 before the diagonal is taken. A drag 30 wide and 30 high gives dx
    // 30 and dy 40, so the radius is 50; a click with no movement gives 0.
    const LONG dy = (m_rDrag.bottom - m_rDrag.top) * 4 / 3;
    const LONG nRadius = static_cast<LONG>(std::sqrt(static_cast<double>(dx * dx + dy * dy)) + 0.5);
    pGame->m_group.GroupGuardPoint(m_ptFormationStart, pGame->m_nCurrentFormation,
                                   Mirror(ptRelease, m_ptFormationStart), nRadius);
    m_bFormationDrag = 0;
    EndPendingMode(pGame);
}

// Selects the candidates inside m_rDrag, whose corners the caller has already put in order. If
// none qualifies, the present selection stays as it was.
void CGameArea::SelectInRect() {
    CVntGame* pGame = Game();
    CGameObjectArray& cObjects = pGame->m_cObjectArray;
    // Candidates: the party in portrait order, its familiars, its allies.
    CListCore<LONG, LONG> lCandidates;
    for (int i = 0; i < pGame->m_nCharacters && i < CVNTGAME_MAX_CHARACTERS; i++) {
        lCandidates.AddTail(pGame->m_aCharacterPortraits[i]);
    }
    for (CPtrList* pList : {&pGame->m_lstFamiliars, &pGame->m_lstAllies}) {
        POSITION pos = pList->GetHeadPosition();
        while (pos != nullptr) lCandidates.AddTail(SlotToId(pList->GetNext(pos)));
    }
    BOOL bFirst = TRUE;
    POSITION pos = lCandidates.GetHeadPosition();
    while (pos != nullptr) {
        const LONG nId = lCandidates.GetNext(pos);
        CGameObject* pObject = nullptr;
        // An id that can't be shared is skipped, and no share is held that would need releasing.
        if (cObjects.GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) != CGameObjectArray::SUCCESS) continue;
        BOOL bQualifies = FALSE;
        if (pObject->GetObjectType() == CGameObject::TYPE_SPRITE) {
            CGameSprite* pSprite = static_cast<CGameSprite*>(pObject);
            // The object's type is checked before the cast. The sprite must also be in this area,
            // since its coordinates mean nothing against a rectangle in another one.
            bQualifies = pSprite->m_nSightingCountdown > 0 && pSprite->m_pArea == this && pSprite->IsInRect(m_rDrag) &&
                         pSprite->CanAcceptOrders(0);
        }
        if (bQualifies) {
            // The old selection is dropped at the first qualifying candidate rather than up front,
            // so an empty rectangle doesn't clear it. Ctrl or Shift keeps it and adds to it.
            if (bFirst && !IsCtrlDown() && !IsShiftDown()) pGame->UnselectAll();
            pGame->SelectCharacter(nId, bFirst);
            bFirst = FALSE;
        }
        // Pairs with each successful GetShare, whether or not the object qualified.
        cObjects.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
    }
    if (!bFirst) pGame->UpdateActionBar();
}

// Sends the click to the object remembered at the press. It may have gone or changed area by the
// release, so the share can fail and the area is checked again.
void CGameArea::ClickPickedObject(const POINT& pt) {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    CGameObject* pObject = nullptr;
    const LONG nId = m_iPressedObject;
    if (pGame->m_cObjectArray.GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) != CGameObjectArray::SUCCESS) {
        return;
    }
    if (pObject->m_pArea == this) pObject->OnActionButton(pt);
    pGame->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
}

// Reached from a primary click in modes 0 and 1, and from a secondary release that ends a
// formation drag in mode 0.
void CGameArea::OnGroundClick(const POINT& pt) {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    CGameGroup& cGroup = pGame->m_group;
    const BOOL bShift = IsShiftDown();
    switch (pGame->m_nTargetingMode) {
        case 0: {
            // A second click on exactly the same point is dropped unless the group is marked
            // changed, so the members aren't stopped and sent off again. Other orders set
            // m_ptLastClick to (-1, -1) so that the next ground click always counts.
            if (cGroup.m_bChanged == 0 && pt.x == pGame->m_ptLastClick.x && pt.y == pGame->m_ptLastClick.y) return;
            cGroup.m_bChanged = 0;
            pGame->m_ptLastClick = pt;
            pGame->m_idLastClick = CGameObjectArray::INVALID_INDEX;
            const int nMembers = cGroup.GetCount();
            if (nMembers == 0) return;
            // With Shift held the current actions are left running, and the flag is handed on to
            // GroupMove.
            if (!bShift) cGroup.GroupStop();
            // Tested before the formation drag, so a lone member walks to the release point and
            // takes no facing from the drag.
            if (nMembers == 1) {
                cGroup.GroupMove(pt, bShift, FORMATION_SINGLE, NO_FACING);
            } else if (m_bFormationDrag) {
                // The group goes to where the drag began, and the release point only sets the
                // facing. Starting at (400, 300) and releasing at (440, 300) gives the facing
                // point (360, 300).
                const POINT ptFacing = Mirror(pt, m_ptFormationStart);
                cGroup.SetFormationMarkers(m_ptFormationStart, pGame->m_nCurrentFormation, ptFacing);
                cGroup.GroupMove(m_ptFormationStart, bShift, pGame->m_nCurrentFormation, ptFacing);
            } else {
                cGroup.GroupMove(pt, bShift, pGame->m_nCurrentFormation, NO_FACING);
            }
            PlatformLog("Area %s: the selected members walk to %ld, %ld",
                        static_cast<LPCSTR>(m_resRef.GetResRefString()), static_cast<long>(pt.x), static_cast<long>(pt.y));
            break;
        }
        case 1:
            pGame->m_ptLastClick = {-1, -1};
            pGame->m_idLastClick = CGameObjectArray::INVALID_INDEX;
            // The mode stays pending, so the player can pick another point.
            if (IsImpassable(pt)) return;
            // The pointer comes from the spell's or item's data: one that
            // takes no point is refused here rather than ending the game.
            if (pGame->m_nTargetingCursor != TARGET_CURSOR_POINT && pGame->m_nTargetingCursor != TARGET_CURSOR_CUSTOM) {
                PlatformLog("A ground click with target pointer %u, which takes no point; ignored",
                            static_cast<unsigned>(pGame->m_nTargetingCursor));
                return;
            }
            pGame->UseAbilityAtPoint(pt);
            EndPendingMode(pGame);
            break;
        default:
            // OnActionButtonUp sends modes 2 and 3 to other handlers, so neither arrives here from
            // a click.
            AssertionFailed(__LINE__, __FILE__, "FALSE", nullptr);
            break;
    }
}

void CGameArea::OnTravelEdgeClick(const POINT& pt) {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    const LONG nWidth = GetWidth();
    const LONG nHeight = GetHeight();
    LONG nEdge = EDGE_WEST;
    // The x tests come first, so a corner counts as west or east. In an area 640 wide, 40 cells, x
    // below 32 is west and x from 608 is east. A point in no band keeps the west default.
    if (pt.x / SEARCH_SQUARE_X < 2) {
        nEdge = EDGE_WEST;
    } else if (pt.x / SEARCH_SQUARE_X >= nWidth / SEARCH_SQUARE_X - 2) {
        nEdge = EDGE_EAST;
    } else if (pt.y / SEARCH_SQUARE_Y < 2) {
        nEdge = EDGE_NORTH;
    } else if (pt.y / SEARCH_SQUARE_Y >= nHeight / SEARCH_SQUARE_Y - 2) {
        nEdge = EDGE_SOUTH;
    }
    CResRef cArea;
    DWORD nFlags = 0;
    switch (nEdge) {
        case EDGE_NORTH:
            cArea = m_header.m_northArea;
            nFlags = m_header.m_northFlags;
            break;
        case EDGE_EAST:
            cArea = m_header.m_eastArea;
            nFlags = m_header.m_eastFlags;
            break;
        case EDGE_SOUTH:
            cArea = m_header.m_southArea;
            nFlags = m_header.m_southFlags;
            break;
        default:
            cArea = m_header.m_westArea;
            nFlags = m_header.m_westFlags;
            break;
    }
    // Packs two values into one parameter: the edge in the low bits and the lowest flag bit at bit
    // 16. East with that flag set is 12 + 65536 = 65548.
    CAIAction cTravel(ACTION_TRAVEL, pt, nEdge | static_cast<LONG>((nFlags & 1) << 16), 0);
    cTravel.SetString1(cArea.GetResRefString());
    pGame->m_ptLastClick = {-1, -1};
    pGame->m_idLastClick = CGameObjectArray::INVALID_INDEX;
    pGame->m_group.GroupAction(cTravel, TRUE, nullptr);
    const CAIAction cMove(ACTION_MOVE_TO_POINT, pt, 0, -1);
    pGame->m_group.GroupAction(cMove, FALSE, nullptr);
}

// Centres the view on the point. With an 800 by 600 viewport, a double click at world (1000, 900)
// asks for the view position (600, 600).
void CGameArea::OnDoubleClick(const POINT& pt) {
    CVntGame* pGame = Game();
    if (pGame == nullptr || pGame->m_nTargetingMode != 0 || !IsInView(pt)) return;
    const POINT a = m_cVantorel.ScreenToWorld(pt);
    const RECT& r = m_cVantorel.m_rViewport;
    m_cVantorel.SetViewPosition(a.x - (r.right - r.left) / 2, a.y - (r.bottom - r.top) / 2, TRUE);
}

void CGameArea::OnSecondaryButtonDown(const POINT& pt) {
    CVntGame* pGame = Game();
    if (pGame == nullptr || !IsInView(pt) || pGame->m_nTargetingMode != 0) return;
    const POINT a = m_cVantorel.ScreenToWorld(pt);
    // Refused while a primary press is in progress, since both buttons share m_ptFormationStart.
    if (m_rDrag.left == -1 && IsExplored(a)) {
        m_ptFormationStart = a;
        if (pGame->m_group.GetCount() > 0) {
            if (CurrentCursor() == CVNTGAME_CURSOR_NORMAL) {
                pGame->m_group.SetFormationMarkers(a, pGame->m_nCurrentFormation, NO_FACING);
            }
            m_bFormationDrag = 1;
        }
    } else {
        m_ptFormationStart = {-9, -9};
    }
}

// With no mode pending, a release near the press goes to the object under the pointer, and
// otherwise ends a formation drag. In the other modes it cancels the pending order.
void CGameArea::OnSecondaryButtonUp(const POINT& pt) {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    const POINT a = m_cVantorel.ScreenToWorld(pt);
    const SHORT nMode = pGame->m_nTargetingMode;
    if (nMode == 0) {
        if (labs(a.x - m_ptFormationStart.x) <= CLICK_SLOP && labs(a.y - m_ptFormationStart.y) <= CLICK_SLOP &&
            a.x != -1 && m_iPicked != CGameObjectArray::INVALID_INDEX) {
            const LONG nId = m_iPicked;
            CGameObject* pObject = nullptr;
            if (pGame->m_cObjectArray.GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) ==
                CGameObjectArray::SUCCESS) {
                pObject->OnSecondaryButton(a);
                pGame->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
            }
        } else if (m_bFormationDrag) {
            // OnGroundClick reads m_bFormationDrag to choose the facing, so the flag is cleared
            // only afterwards.
            OnGroundClick(a);
        }
        if (m_bFormationDrag) {
            m_bFormationDrag = 0;
            pGame->m_group.ClearFormationMarkers();
            pGame->m_nCurrentCursor = CVNTGAME_CURSOR_NORMAL;
        }
        return;
    }
    // The primary button is still held on a guard drag, and its release will give the order.
    if (nMode == 3 && m_rDrag.left != -1) return;
    EndPendingMode(pGame);
    pGame->m_nCurrentCursor = CVNTGAME_CURSOR_NORMAL;
}

// Pins the moving corner to the last visible pixel when the pointer leaves the viewport. With the
// viewport at 0 to 800 and the view at x 200, a pointer at 900 gives 200 + 799 = 999. The viewport
// must be at least one pixel each way, because std::clamp needs its low bound no higher than its
// high one.
void CGameArea::FollowDragCorner(const POINT& ptScreen, LONG nViewX, LONG nViewY) {
    const RECT& r = m_cVantorel.m_rViewport;
    m_rDrag.right = nViewX + std::clamp<LONG>(ptScreen.x - r.left, 0, r.right - r.left - 1);
    m_rDrag.bottom = nViewY + std::clamp<LONG>(ptScreen.y - r.top, 0, r.bottom - r.top - 1);
}

void CGameArea::OnMouseMove(const POINT& pt) {
    if (!m_bLoaded) return;
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    LONG nViewX = 0;
    LONG nViewY = 0;
    m_cVantorel.GetViewPosition(nViewX, nViewY);
    // An x of -1 becomes (-2, -2), which fails both a.x > -2 tests below. A drag then holds its
    // last shape, while the edge scroll check still runs.
    POINT a = pt.x == -1 ? POINT{-2, -2} : m_cVantorel.ScreenToWorld(pt);
    m_ptCursor = pt;
    m_nToolTip = 0;
    const BOOL bMode0 = pGame->m_nTargetingMode == 0;
    const int nCursor = CurrentCursor();
    if (m_bFormationDrag && a.x > -2) {
        // Inside the slop the drag still counts as a click, so the markers show no facing.
        if (labs(a.x - m_ptFormationStart.x) > CLICK_SLOP || labs(a.y - m_ptFormationStart.y) > CLICK_SLOP) {
            // The facing needs a real world point, so a pointer outside the view is first moved to
            // its border.
            if (!IsInView(pt)) a = m_cVantorel.ScreenToWorld(ClampIntoView(pt));
            pGame->m_group.SetFormationMarkers(m_ptFormationStart, pGame->m_nCurrentFormation,
                                               Mirror(a, m_ptFormationStart));
            // Only mode 0 changes the pointer here; a pending order keeps its own.
            if (bMode0) pGame->m_nCurrentCursor = CURSOR_TOOL_FORMATION;
        } else {
            if (nCursor == CVNTGAME_CURSOR_NORMAL || nCursor == CURSOR_TOOL_FORMATION) {
                pGame->m_group.SetFormationMarkers(m_ptFormationStart, pGame->m_nCurrentFormation, NO_FACING);
            } else {
                pGame->m_group.ClearFormationMarkers();
            }
            if (bMode0) pGame->m_nCurrentCursor = CVNTGAME_CURSOR_NORMAL;
        }
        // A guard drag may run together with a formation drag, and its rectangle must keep
        // following because the radius comes from it.
        if (pGame->m_nTargetingMode == 3 && m_rDrag.left != -1) FollowDragCorner(pt, nViewX, nViewY);
    } else if (m_rDrag.left != -1 && a.x > -2) {
        FollowDragCorner(pt, nViewX, nViewY);
        if (labs(m_rDrag.right - m_rDrag.left) <= CLICK_SLOP && labs(m_rDrag.bottom - m_rDrag.top) <= CLICK_SLOP) {
            if (nCursor == CVNTGAME_CURSOR_NORMAL) {
                pGame->m_group.SetFormationMarkers(m_ptFormationStart, pGame->m_nCurrentFormation, NO_FACING);
            } else {
                pGame->m_group.ClearFormationMarkers();
            }
            if (bMode0) pGame->m_nCurrentCursor = CVNTGAME_CURSOR_NORMAL;
        } else {
            if (bMode0) pGame->m_nCurrentCursor = CURSOR_TOOL_SELECT;
            pGame->m_group.ClearFormationMarkers();
        }
    }
    CheckEdgeScroll(pt, nViewX, nViewY);
}

// Turns the pointer's place at the screen border into a scroll state. It only sets the state and
// the ramp; the view is not moved here.
void CGameArea::CheckEdgeScroll(const POINT& pt, LONG nViewX, LONG nViewY) {
    if (m_nActivationCountdown > 0) {
        m_nScrollState = SCROLL_NONE;
        m_cVantorel.m_nScrollRamp = 15;
        m_bEdgeScrolling = FALSE;
        return;
    }
    const LONG nScreenW = g_nScreenWidth;
    const LONG nScreenH = g_nScreenHeight;
    const RECT& r = m_cVantorel.m_rViewport;
    // Furthest view position: an area 2000 wide under an 800 wide viewport gives 1199. In an area
    // smaller than the viewport this is negative, so a view at 0 counts as being at both limits.
    const LONG nMaxX = GetWidth() - (r.right - r.left) - 1;
    const LONG nMaxY = GetHeight() - (r.bottom - r.top) - 1;
    // Bands along the border where an edge counts as a corner. On an 800 by 600 screen they are y
    // up to 50, y from 549, x up to 50 and x from 749.
    const BOOL bTop = pt.y <= nScreenH / 12;
    const BOOL bBottom = pt.y >= 11 * nScreenH / 12 - 1;
    const BOOL bLeft = pt.x <= nScreenW / 16;
    const BOOL bRight = pt.x >= 15 * nScreenW / 16 - 1;
    const BOOL bAtLeft = nViewX <= 0;
    const BOOL bAtTop = nViewY <= 0;
    const BOOL bAtRight = nViewX >= nMaxX;
    const BOOL bAtBottom = nViewY >= nMaxY;
    struct SRow {
        BOOL bMatches;
        LONG nState;
        int nDirection;
        BOOL bBlocked;
    };
    // The first matching row wins, so corners must stand before their plain edges. Directions run
    // clockwise from 0 at the top to 7 at the top left, and each state is its direction plus 1. A
    // corner is blocked only when the view is at both limits; at one limit the diagonal state is
    // still set.
    const SRow aRows[] = {
        {pt.x == 0 && bTop, 8, 7, bAtLeft && bAtTop},
        {pt.x == 0 && bBottom, 6, 5, bAtLeft && bAtBottom},
        {pt.x == 0, 7, 6, bAtLeft},
        {pt.x == nScreenW - 1 && bTop, 2, 1, bAtRight && bAtTop},
        {pt.x == nScreenW - 1 && bBottom, 4, 3, bAtRight && bAtBottom},
        {pt.x == nScreenW - 1, 3, 2, bAtRight},
        {pt.y == 0 && bLeft, 8, 7, bAtLeft && bAtTop},
        {pt.y == 0 && bRight, 2, 1, bAtRight && bAtTop},
        {pt.y == 0, 1, 0, bAtTop},
        {pt.y == nScreenH - 1 && bLeft, 6, 5, bAtLeft && bAtBottom},
        {pt.y == nScreenH - 1 && bRight, 4, 3, bAtRight && bAtBottom},
        {pt.y == nScreenH - 1, 5, 4, bAtBottom},
    };
    CVntCursor* pCursor = Cursor();
    for (const SRow& row : aRows) {
        if (!row.bMatches) continue;
        // The arrow's picture follows the direction: set it first.
        if (pCursor != nullptr) pCursor->m_nScrollDirection = row.nDirection;
        if (row.bBlocked) {
            if (pCursor != nullptr) pCursor->SetCursor(CURSOR_FORBIDDEN, FALSE);
            BlockScroll();
        } else {
            if (pCursor != nullptr) pCursor->SetCursor(CURSOR_SCROLL_ARROW, FALSE);
            m_nScrollState = row.nState;
        }
        // Each scroll starts from standstill.
        if (!m_bEdgeScrolling) m_cVantorel.m_nScrollRamp = 15;
        m_bEdgeScrolling = TRUE;
        return;
    }
    m_nScrollState = SCROLL_NONE;
    // The ramp starts again when the edge scroll stops, not on every move
    // away from the edge: a scroll the keys hold meanwhile keeps its speed.
    if (m_bEdgeScrolling) m_cVantorel.m_nScrollRamp = 15;
    m_bEdgeScrolling = FALSE;
}

// Logs on entering the blocked state only; otherwise each mouse move along the border would write
// a line. The test must therefore come before the assignment.
void CGameArea::BlockScroll() {
    if (m_nScrollState != SCROLL_BLOCKED) {
        LONG x = 0;
        LONG y = 0;
        m_cVantorel.GetViewPosition(x, y);
        const RECT& r = m_cVantorel.m_rViewport;
        PlatformLog("Area %s: the view scrolls no further, at %ld, %ld, %ld by %ld in the area's %ld by %ld",
                    static_cast<LPCSTR>(m_resRef.GetResRefString()), static_cast<long>(x), static_cast<long>(y),
                    static_cast<long>(r.right - r.left), static_cast<long>(r.bottom - r.top),
                    static_cast<long>(GetWidth()), static_cast<long>(GetHeight()));
    }
    m_nScrollState = SCROLL_BLOCKED;
}

// Forgets the picked object and tooltip. m_iPressedObject is left alone, so a press in progress
// keeps its target.
void CGameArea::ResetPicking() {
    m_nToolTip = 0;
    m_iPicked = CGameObjectArray::INVALID_INDEX;
    CVntGame* pGame = Game();
    if (pGame != nullptr) pGame->m_nCurrentCursor = CURSOR_TOOL_SELECT;
}
