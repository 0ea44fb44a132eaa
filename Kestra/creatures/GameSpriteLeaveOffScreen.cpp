// Actions 108 and 176: the creature walks out of the player's sight and is
// removed from the game once it gets there, leaves the visible rectangle,
// reaches a travel region in view, or its time runs out. It heads for the
// nearest travel region it sees, else for a point just past an edge of the
// view, else for the first open point on the view's border.
#include "KestraTalvik.h"
#include "areas/GameArea.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageHandler.h"
#include "messages/MessageSpriteLook.h"
#include "script/AIObjectAccess.h"

namespace {

// With this action m_nParam1 is read as the time limit in seconds; otherwise DEFAULT_LEAVE_STEPS
// applies, which at 15 steps a second comes to 8 seconds.
constexpr SHORT ACTION_LEAVE_TIMED = 176;
constexpr LONG TICKS_PER_SECOND = 15;
constexpr LONG DEFAULT_LEAVE_STEPS = 120;
constexpr LONG CELL_WIDTH = 16;
constexpr LONG CELL_HEIGHT = 12;
constexpr WORD EXIT_MARGIN = 10;

using MessagePosting::Post;

POINT CellOf(const POINT& pt) { return POINT{pt.x / CELL_WIDTH, pt.y / CELL_HEIGHT}; }

// Left and top edges count as inside, right and bottom ones as outside, so a point placed exactly
// at r.right already counts as out of view.
BOOL Inside(const RECT& r, const POINT& pt) {
    return pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom;
}

}  // namespace

// The viewport gives only the size; the corner is the view position, so the result is in the same
// area coordinates as m_pos. Without an area the rectangle is empty and Inside() rejects every
// point.
RECT CGameSprite::GetVisibleRect() const {
    RECT r = {0, 0, 0, 0};
    if (m_pArea == nullptr) return r;
    const CVantorel& cView = m_pArea->m_cVantorel;
    LONG x = 0;
    LONG y = 0;
    cView.GetViewPosition(x, y);
    const RECT& v = cView.m_rViewport;
    return RECT{x, y, x + (v.right - v.left), y + (v.bottom - v.top)};
}

// Runs once per step of the action: ACTION_NORMAL keeps it going, and ACTION_DONE comes together
// with m_bRemovePending. Between steps m_currAction carries the state: m_ptParam holds the exit
// chosen last, m_nParam2 is 1 once the border search had to supply it.
SHORT CGameSprite::LeaveAreaOffScreen() {
    // The busy flag is the leaving mark the other players keep.
    Post(new CMessageSetBusyFlag(m_id, m_id));
    m_bLeaving = TRUE;
    CVntGame* pGame = Game();
    if (pGame != nullptr && pGame->GetCharacterPortraitNum(m_id) != -1) LeaveParty();

    // The time limit is counted in steps of the action; wide, so that no
    // number of seconds from a script overflows.
    const long long nLimit = m_currAction.m_nId == ACTION_LEAVE_TIMED
                                 ? static_cast<long long>(m_currAction.m_nParam1) * TICKS_PER_SECOND
                                 : DEFAULT_LEAVE_STEPS;
    // A limit of 10 seconds ends at step 150; zero or negative seconds end the action on its first
    // step.
    if (m_nActionTicks >= nLimit || m_nStayActiveTicks <= 0) {
        m_bRemovePending = TRUE;
        return ACTION_DONE;
    }
    // A text in m_sParam1 serves as a switch: with it, neither the expiry time nor m_nParam2 is
    // written here.
    const BOOL bKeepExpiry = !m_currAction.m_sParam1.IsEmpty();
    if (!bKeepExpiry && pGame != nullptr) m_expiryTime = pGame->m_worldTime.m_gameTime;
    if (m_pArea == nullptr || m_animation.m_animation == nullptr) {
        m_bRemovePending = TRUE;
        return ACTION_DONE;
    }

    RECT rFrame;
    POINT ptCentre;
    m_animation.GetCurrentFrameRect(rFrame, ptCentre, m_pArea->GetHeight(m_pos, m_listType));
    const LONG w = rFrame.right - rFrame.left;
    const LONG h = rFrame.bottom - rFrame.top;
    const RECT r = GetVisibleRect();
    // Tested on every step, since the view can scroll away from the creature as well as the
    // creature walking out of it.
    if (!Inside(r, m_pos)) {
        m_bRemovePending = TRUE;
        return ACTION_DONE;
    }
    const BOOL bWalking = m_pPath != nullptr || m_currentSearchRequest != nullptr;
    if (m_pPath == nullptr && !bKeepExpiry) m_currAction.m_nParam2 = 0;
    // Every 16th step asks whether the exit chosen earlier now lies within the view, as happens
    // after scrolling; if so, a new one is picked despite the walk in progress.
    const BOOL bCheck = (m_nActionTicks % 16) == 0 && Inside(r, m_currAction.m_ptParam);

    const LONG nRegion = m_pArea->GetNearestTravelRegion(m_id, GetVisualRange(), GetVisibleTerrainTable(), FALSE);
    if (nRegion != -1) {
        CAIObjectType cRegion;
        cRegion.m_nInstance = nRegion;
        CGameObject* pRegion = GetObjectShareOfType(cRegion, TYPE_AIBASE);
        if (pRegion != nullptr) {
            const SHORT nMove = MoveToObject(pRegion);
            // Gives back the share taken above, before either return can leave the function.
            ReleaseObject(pRegion->GetId());
            if (nMove == ACTION_DONE || nMove == ACTION_ERROR) {
                m_bRemovePending = TRUE;
                return ACTION_DONE;
            }
            return ACTION_NORMAL;
        }
    }
    if (!bCheck && bWalking) return ACTION_NORMAL;

    const LONG mx = r.left + (r.right - r.left) / 2;
    const LONG my = r.top + (r.bottom - r.top) / 2;
    const LONG W = m_pArea->GetWidth() / CELL_WIDTH;
    const LONG H = m_pArea->GetHeight() / CELL_HEIGHT;
    const POINT ptFrom = CellOf(m_pos);
    const BYTE nSize = m_animation.GetPersonalSpace();
    auto open = [&](const POINT& pt, POINT& ptCell) {
        ptCell = CellOf(pt);
        return m_pArea->AdjustTarget(ptFrom.x, ptFrom.y, ptCell, nSize, EXIT_MARGIN);
    };

    BOOL bTaken = FALSE;
    POINT ptExit = {0, 0};
    POINT ptCell = {0, 0};
    if (m_currAction.m_nParam2 == 0) {
        // The first candidate lies a whole frame beyond the nearer corner, so the body is hidden
        // too. With a view from 800 to 1440, the creature at x 900 and a frame 40 wide, a.x is 800
        // - 41 = 759.
        POINT a = {m_pos.x < mx ? r.left - (w + 1) : r.right + (w + 1), m_pos.y < my ? r.top - (h + 1) : r.bottom + (h + 1)};
        const POINT ca = CellOf(a);
        // Too close to the area's border there is no room beyond that side, so the point flips to
        // the opposite one: a view starting at 0 gives -41, cell -2, and a.x becomes r.right + 41.
        if (ca.x <= 0) a.x = r.right + (w + 1);
        if (ca.y <= 0) a.y = r.bottom + (h + 1);
        if (ca.x >= W) a.x = r.left - (w + 1);
        if (ca.y >= H) a.y = r.top - (h + 1);
        POINT b = {m_pos.x < mx ? r.right : r.left, m_pos.y < my ? r.bottom : r.top};
        const POINT cb = CellOf(b);
        if (cb.x == 0) b.x = r.right;
        if (cb.y == 0) b.y = r.bottom;
        if (cb.x == W) b.x = r.left;
        if (cb.y == H) b.y = r.top;
        for (const POINT& pt : {a, b}) {
            if (open(pt, ptCell)) {
                ptExit = pt;
                bTaken = TRUE;
                break;
            }
        }
    }
    if (!bTaken) {
        if (m_pPath != nullptr) return ACTION_NORMAL;
        // Last resort: walk the top and bottom borders a cell at a time from the left, then the
        // side borders from the top. The first open point wins, not the nearest.
        for (LONG k = 0; !bTaken && k * CELL_WIDTH <= r.right - r.left; k++) {
            for (LONG y : {r.top, r.bottom}) {
                const POINT pt = {r.left + k * CELL_WIDTH, y};
                if (open(pt, ptCell)) {
                    ptExit = pt;
                    bTaken = TRUE;
                    break;
                }
            }
        }
        for (LONG k = 0; !bTaken && k * CELL_HEIGHT <= r.bottom - r.top; k++) {
            for (LONG x : {r.left, r.right}) {
                const POINT pt = {x, r.top + k * CELL_HEIGHT};
                if (open(pt, ptCell)) {
                    ptExit = pt;
                    bTaken = TRUE;
                    break;
                }
            }
        }
        if (!bTaken) {
            m_bRemovePending = TRUE;
            return ACTION_DONE;
        }
        if (!bKeepExpiry) m_currAction.m_nParam2 = 1;
    }
    // The exit falls in the cell the creature stands in, so there is nowhere left to walk.
    if (ptCell.x == ptFrom.x && ptCell.y == ptFrom.y) {
        m_bRemovePending = TRUE;
        return ACTION_DONE;
    }
    // Kept for the check on later steps, which compares this point with the view as it is then.
    m_currAction.m_ptParam = ptExit;
    const SHORT nWalk = WalkToPoint(ptExit);
    return nWalk == ACTION_ERROR ? ACTION_ERROR : ACTION_NORMAL;
}
