// What a door offers the mouse and the screen: picking, the click's orders,
// the pointer and the outline.
#include "AreaObjectSupport.h"
#include "KestraTalvik.h"
#include "areas/GameArea.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "objects/GameDoor.h"
#include "objects/GameObjectArray.h"
#include "script/AIAction.h"
#include "script/AIObjectAccess.h"
#include "ui/VntCursor.h"

namespace {

// Pending cursor actions a door tells apart.
constexpr BYTE KIND_BASH = 12;
constexpr BYTE KIND_USE_ITEM = 20;
constexpr BYTE KIND_THIEVING = 36;

// Pointer shapes over a door.
constexpr LONG CURSOR_NORMAL = 0;
constexpr LONG CURSOR_BASH = 12;
constexpr LONG CURSOR_USE_ITEM = 20;
constexpr LONG CURSOR_PICK_LOCK = 26;
constexpr LONG CURSOR_REMOVE_TRAP = 38;
// The base decides.
constexpr LONG CURSOR_BASE = -1;

}  // namespace

// The bounding box is tried before the outline. It includes its left and top edges but not its
// right and bottom ones: with left 100 and right 140, x = 100 is inside and x = 140 is not. Unless
// the group passes the leader test, the door is not picked at all.
BOOL CGameDoor::IsOver(const POINT& pt) {
    const RECT& r = IsOpen() ? m_rOpenBounds : m_rClosedBounds;
    if (pt.x < r.left || pt.x >= r.right || pt.y < r.top || pt.y >= r.bottom) return FALSE;
    CVntGame* pGame = Game();
    if (pGame == nullptr || !pGame->GetGroup()->IsPartyLeader()) return FALSE;
    return AreaObject::InOutline(IsOpen() ? m_openOutline : m_closedOutline, pt);
}

// Mode 0 orders the door opened, mode 2 applies the pending cursor action if it suits the door,
// and other modes are left to the base.
void CGameDoor::OnActionButton(const POINT& pt) {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    // A hidden secret door answers like plain ground: in mode 0 the base walks the group to the
    // point, so the click does not give the door away.
    if (IsSecretHidden()) {
        AreaObject::ResetLastClick();
        CGameObject::OnActionButton(pt);
        return;
    }
    CGameGroup* pGroup = pGame->GetGroup();
    switch (pGame->m_nTargetingMode) {
        case 0: {
            AreaObject::ResetLastClick();
            if (pGroup->GetCount() == 0) return;
            pGroup->GroupAction(CAIAction(ACTION_OPEN_DOOR, m_typeAI, 0, 0, 0), TRUE, nullptr);
            std::vector<LONG> aIds;
            pGroup->GetMemberIds(aIds);
            POINT ptUse = m_ptUse1;
            BOOL bNear = FALSE;
            // The search ends at the first member within USE_REACH of the use point nearer to it.
            // If there is none, ptUse holds the point nearer to the last member examined, and the
            // group is sent there; if no member could be shared, it is still m_ptUse1.
            for (LONG nId : aIds) {
                CGameObject* pMember = nullptr;
                if (pGame->m_cObjectArray.GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &pMember, INFINITE) !=
                    CGameObjectArray::SUCCESS) {
                    continue;
                }
                // Copied so that the share can be given back before the reach is worked out.
                const POINT ptMember = pMember->m_pos;
                pGame->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
                ptUse = GetNearestUsePoint(ptMember);
                if (AreaObject::WithinReach(ptMember, ptUse, USE_REACH)) {
                    bNear = TRUE;
                    break;
                }
            }
            if (!bNear) pGroup->GroupAction(CAIAction(ACTION_MOVE_TO_POINT, ptUse, 0, 0), FALSE, nullptr);
            break;
        }
        case 2: {
            AreaObject::ResetLastClick();
            const BYTE nKind = pGame->m_nTargetingCursor;
            SHORT nAction = 0;
            if (nKind == KIND_USE_ITEM) {
                // The pending action goes on after the use: the action bar
                // only shows what its state now is.
                pGame->UseSelectedOnObject(m_id);
                pGame->m_cButtonArray.UpdateState();
                return;
            }
            if (nKind == KIND_BASH) {
                if (!IsOpen() && (m_dwFlags & FLAG_LOCKED) != 0) nAction = ACTION_BASH;
            } else if (nKind == KIND_THIEVING) {
                // A detected trap comes before the lock: on a door with both, this click orders
                // ACTION_REMOVE_TRAP, and ACTION_PICK_LOCK has to wait until the trap is gone. An
                // undetected trap is passed over, so a locked door then gets ACTION_PICK_LOCK.
                if (m_trapped != 0 && m_trapDetected != 0)
                    nAction = ACTION_REMOVE_TRAP;
                else if ((m_dwFlags & FLAG_LOCKED) != 0)
                    nAction = ACTION_PICK_LOCK;
            }
            // Nothing suits the door, as when bashing an open one. In mode 2 the base only clears
            // the last order target, so the pending action stays for another click.
            if (nAction == 0) {
                CGameObject::OnActionButton(pt);
                return;
            }
            const CAIAction cOrder(nAction, m_typeAI, 0, 0, 0);
            // Only the leader forces a door: the others stop where they are.
            if (nAction == ACTION_BASH)
                pGroup->GroupAction(CAIAction(), TRUE, &cOrder);
            else
                pGroup->GroupAction(cOrder, TRUE, nullptr);
            AreaObject::EndPendingAction();
            break;
        }
        default:
            AreaObject::ResetLastClick();
            CGameObject::OnActionButton(pt);
            break;
    }
}

// Repeats the tests of OnActionButton so that the pointer shows what a click would do; change the
// two together. An nCursor left at CURSOR_BASE hands over to the base, which in mode 2 greys a
// numbered targeting cursor. That happens over a hidden secret door, in modes 1 and 3, and when a
// bash or thieving cursor finds nothing to act on.
void CGameDoor::SetCursor(LONG nToolTip) {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    LONG nCursor = CURSOR_BASE;
    if (!IsSecretHidden()) {
        if (pGame->m_nTargetingMode == 0) {
            nCursor = AreaObject::AnySelected() ? m_cursorType : CURSOR_NORMAL;
        } else if (pGame->m_nTargetingMode == 2) {
            const BOOL bLocked = (m_dwFlags & FLAG_LOCKED) != 0;
            switch (pGame->m_nTargetingCursor) {
                case KIND_BASH:
                    if (!IsOpen() && bLocked) nCursor = CURSOR_BASH;
                    break;
                case KIND_USE_ITEM:
                    nCursor = CURSOR_USE_ITEM;
                    break;
                case KIND_THIEVING:
                    if (m_trapped != 0 && m_trapDetected != 0)
                        nCursor = CURSOR_REMOVE_TRAP;
                    else if (bLocked)
                        nCursor = CURSOR_PICK_LOCK;
                    break;
                default:
                    break;
            }
        }
    }
    if (nCursor == CURSOR_BASE) {
        CGameObject::SetCursor(nToolTip);
    } else if (g_pKestraTalvik->m_pCursor != nullptr) {
        g_pKestraTalvik->m_pCursor->SetCursor(static_cast<INT>(nCursor), FALSE);
    }
}

// Later rules override earlier ones. A picked, explored, locked door without FLAG_SECRET gets
// COLOR_TARGET under the thieving cursor, but with m_highlightTime at 5 it ends as
// COLOR_HIGHLIGHT. COLOR_NONE tells Render to draw nothing.
DWORD CGameDoor::GetOutlineColor(BOOL bPicked, BOOL bExplored, BOOL bMenuKey) {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return COLOR_NONE;
    const BOOL bSecret = (m_dwFlags & FLAG_SECRET) != 0;
    DWORD nColor = COLOR_NONE;
    if (bPicked && bExplored && !bSecret) {
        const BOOL bLocked = (m_dwFlags & FLAG_LOCKED) != 0;
        if (pGame->m_nTargetingMode == 0 && AreaObject::AnySelected()) {
            nColor = COLOR_HOVER;
        } else if (pGame->m_nTargetingMode == 2) {
            if (pGame->m_nTargetingCursor == KIND_THIEVING && ((m_trapped != 0 && m_trapDetected != 0) || bLocked))
                nColor = COLOR_TARGET;
            if (pGame->m_nTargetingCursor == KIND_BASH && !IsOpen() && bLocked) nColor = COLOR_TARGET;
        }
    }
    // The highlight is drawn last, over the hover outline.
    if (m_highlightTime > 0) {
        // A running highlight shows even if the door is neither picked nor explored, while the
        // Menu key needs an explored spot and no FLAG_SECRET. The condition is the whole && test,
        // so COLOR_SECRET_FOUND needs both flags.
        nColor = bSecret && (m_dwFlags & FLAG_SECRET_FOUND) != 0 ? COLOR_SECRET_FOUND : COLOR_HIGHLIGHT;
    } else if (!bSecret && bExplored && bMenuKey) {
        nColor = COLOR_HIGHLIGHT;
    }
    return nColor;
}

// Drawn on the main thread under a share: only the door's own state, the
// area's picked object and the world screen's Menu key are read.
void CGameDoor::Render(CGameArea* pArea, CVidMode* pVidMode, INT nSurface) {
    if (pArea == nullptr) return;
    const DWORD nColor =
        GetOutlineColor(pArea->m_iPicked == m_id, pArea->m_cVisibility.IsExplored(m_pos), AreaObject::MenuKeyDown());
    if (nColor == COLOR_NONE) return;
    const BOOL bFill = AreaObject::FillsOutlines();
    // The shape is chosen by IsOpen, as in IsOver, so the drawn outline and the picked one belong
    // to the same state. The fill goes down first, so that the line is drawn over it.
    if (IsOpen()) {
        if (bFill) RenderOpenOutline(pArea, pVidMode, nSurface, nColor);
        pArea->m_cVantorel.DrawPolygonOutline(m_pOpenPolygon, m_nOpenPolygon, m_rOpenBounds, nColor);
    } else {
        if (bFill) RenderClosedOutline(pArea, pVidMode, nSurface, nColor);
        pArea->m_cVantorel.DrawPolygonOutline(m_pClosedPolygon, m_nClosedPolygon, m_rClosedBounds, nColor);
    }
}

void CGameDoor::RenderClosedOutline(CGameArea* pArea, CVidMode* /*pVidMode*/, INT nSurface, DWORD rgbColor) {
    AreaObject::FillOutline(pArea, nSurface, m_closedOutlineRects, m_closedOutline, rgbColor);
}

void CGameDoor::RenderOpenOutline(CGameArea* pArea, CVidMode* /*pVidMode*/, INT nSurface, DWORD rgbColor) {
    AreaObject::FillOutline(pArea, nSurface, m_openOutlineRects, m_openOutline, rgbColor);
}
