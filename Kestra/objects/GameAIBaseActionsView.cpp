// Action bodies that reach the player's senses and controls: a sound at the
// acting object (26), the world view scrolled to a point or an object on
// every machine (49, 50, 264), and the scripted mouse of demonstrations
// (51 to 59), which steps the view towards a place and then feeds button
// presses to the world screen there.
//
// The stepped thing is the view of the acting object's area: its position
// is where each step starts, so the stepping ends when the view is there.
#include "KestraTalvik.h"
#include "areas/GameArea.h"
#include "areas/Vantorel.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageHandler.h"
#include "messages/MessageStopView.h"
#include "objects/GameAIBase.h"
#include "res/TkResRef.h"
#include "screens/KestraScreenDoor.h"
#include "screens/ScreenWorldDoor.h"
#include "sound/TkSound.h"

namespace {

using MessagePosting::Post;

// Each step constant is multiplied by the action's speed. The two straight ones serve both as the
// length of a step and as the distance within which StepCursorTowards counts an axis as reached,
// so changing one changes both.
constexpr int SOUND_CHANNEL = 2;
constexpr LONG STEP_ACROSS = 4;
constexpr LONG STEP_UPDOWN = 3;
constexpr LONG DIAGONAL_ACROSS = 3;
constexpr LONG DIAGONAL_UPDOWN = 2;
// A place this little below is still reached straight across.
constexpr LONG STRAIGHT_BELOW = 6;

// The farthest view position of an area, where a view aimed beyond stops.
POINT ReachableView(const CVantorel& cView, LONG x, LONG y) {
    // Right minus left is the viewport's width, so an area 1000 wide seen through a viewport 640
    // wide gives a farthest x of 360.
    const LONG nMaxX = cView.m_nAreaWidth + cView.m_rViewport.left - cView.m_rViewport.right;
    const LONG nMaxY = cView.m_nAreaHeight + cView.m_rViewport.top - cView.m_rViewport.bottom;
    POINT pt = {x, y};
    // The upper limit goes first and zero last. In an area smaller than the viewport the limit is
    // negative, and this order still ends at 0.
    if (pt.x > nMaxX) pt.x = nMaxX;
    if (pt.y > nMaxY) pt.y = nMaxY;
    if (pt.x < 0) pt.x = 0;
    if (pt.y < 0) pt.y = 0;
    return pt;
}

}  // namespace

SHORT CGameAIBase::PlaySoundAtOwnPosition() {
    CResRef cName(m_currAction.m_sParam1);
    CSound cSound(cName, 1, SOUND_CHANNEL, FALSE, 0);
    // cSound is a local object that is destroyed when this method returns, so the sound must be
    // told to outlive it.
    cSound.SetKeepPlayingOnDestroy(TRUE);
    cSound.SetChannel(SOUND_CHANNEL, m_pArea);
    if (cName.IsValid()) cSound.PlayAtPosition(m_pos.x, m_pos.y, 0, FALSE);
    return ACTION_DONE;
}

// Takes the wanted view position, not its centre; the callers have already taken off half the
// viewport. Action 264 stays on ACTION_NORMAL until the visible area's view has arrived, while any
// other action posts its message and is done at once.
SHORT CGameAIBase::ScrollViewTo(LONG x, LONG y, SHORT nSpeed) {
    CVntGame* pGame = Game();
    CGameArea* pVisible = pGame != nullptr ? pGame->GetVisibleArea() : nullptr;
    POINT ptView = {0, 0};
    CString sArea;
    if (pVisible != nullptr) {
        pVisible->m_cVantorel.GetViewPosition(ptView.x, ptView.y);
        sArea = pVisible->m_resRef.GetResRefString();
    }
    const POINT ptTarget = {x, y};
    if (m_currAction.m_nId != 264) {
        Post(new CMessageMoveView(m_id, m_id, sArea, ptView, ptTarget, static_cast<BYTE>(nSpeed)));
        return ACTION_DONE;
    }
    // Action 264 comes through here again while it waits, and the flag keeps it to one message per
    // scroll. It is cleared on arrival so that the next scroll posts its own.
    if (!m_bViewMoveRequested) {
        Post(new CMessageMoveView(m_id, m_id, sArea, ptView, ptTarget, static_cast<BYTE>(nSpeed)));
        m_bViewMoveRequested = TRUE;
    }
    // A target past the area's edge is reached where the view stops.
    const POINT ptReach = pVisible != nullptr ? ReachableView(pVisible->m_cVantorel, x, y) : ptTarget;
    // The comparison is exact, so it needs the bounded target: with a farthest x of 360, a view
    // aimed at 900 would otherwise never match.
    if (ptView.x == ptReach.x && ptView.y == ptReach.y) {
        m_bViewMoveRequested = FALSE;
        return ACTION_DONE;
    }
    return ACTION_NORMAL;
}

// Centres the view on the point: with a viewport 640 wide, x 500 becomes 180, and x 100 becomes
// -220 and then 0. The sums are done in 64 bits so that an extreme script value cannot overflow
// before it is bounded.
SHORT CGameAIBase::ScrollViewToPoint() {
    long long x = m_currAction.m_ptParam.x;
    long long y = m_currAction.m_ptParam.y;
    if (m_pArea != nullptr) {
        const CVantorel& cView = m_pArea->m_cVantorel;
        x -= (cView.m_rViewport.right - cView.m_rViewport.left) / 2;
        y -= (cView.m_rViewport.bottom - cView.m_rViewport.top) / 2;
        if (x < 0) x = 0;
        if (y < 0) y = 0;
        if (x > cView.m_nAreaWidth) x = cView.m_nAreaWidth;
        if (y > cView.m_nAreaHeight) y = cView.m_nAreaHeight;
    }
    return ScrollViewTo(static_cast<LONG>(x), static_cast<LONG>(y), static_cast<SHORT>(m_currAction.m_nParam1));
}

// Unlike ScrollViewToPoint this leaves the position unbounded, so an object near the top left edge
// can give negative coordinates. For action 264, ReachableView bounds them before the arrival
// test.
SHORT CGameAIBase::ScrollViewToObject(CGameObject* pTarget) {
    if (pTarget == nullptr) return ACTION_ERROR;
    LONG x = pTarget->GetPos()->x;
    LONG y = pTarget->GetPos()->y;
    if (m_pArea != nullptr) {
        const CVantorel& cView = m_pArea->m_cVantorel;
        x -= (cView.m_rViewport.right - cView.m_rViewport.left) / 2;
        y -= (cView.m_rViewport.bottom - cView.m_rViewport.top) / 2;
    }
    return ScrollViewTo(x, y, static_cast<SHORT>(m_currAction.m_nParam1));
}

// Makes at most one step per call and returns ACTION_INTERRUPTABLE until the view is near enough.
// At speed 10, a place 200 across and 100 down takes five diagonal steps of 30 and 20, leaving 50
// and 0, then one straight step of 40. The next call finds 10 left, within the limit of 40, and is
// done.
SHORT CGameAIBase::StepCursorTowards(LONG x, LONG y, SHORT nSpeed) {
    if (m_pArea == nullptr) return ACTION_DONE;
    CVantorel& cView = m_pArea->m_cVantorel;
    // Speed zero means no stepping: the view jumps to the place and the action is done in the same
    // call.
    if (m_currAction.m_nParam1 == 0) {
        cView.SetViewPosition(x, y, TRUE);
        return ACTION_DONE;
    }
    POINT p = {0, 0};
    cView.GetViewPosition(p.x, p.y);
    // Wide enough for any place a script or a peer names.
    const long long v = nSpeed;
    const long long dx = static_cast<long long>(x) - p.x;
    const long long dy = static_cast<long long>(y) - p.y;
    const BOOL bAcrossNear = -STEP_ACROSS * v <= dx && dx <= STEP_ACROSS * v;
    const BOOL bUpDownNear = -STEP_UPDOWN * v <= dy && dy <= STEP_UPDOWN * v;
    if (bAcrossNear && bUpDownNear) return ACTION_DONE;
    if (bAcrossNear) {
        // The distance left here is more than one step, so a step at a positive speed cannot
        // overshoot.
        p.y = static_cast<LONG>(p.y + (dy > 0 ? STEP_UPDOWN * v : -STEP_UPDOWN * v));
    } else if (-STEP_UPDOWN * v <= dy && dy <= STRAIGHT_BELOW) {
        p.x = static_cast<LONG>(p.x + (dx > 0 ? STEP_ACROSS * v : -STEP_ACROSS * v));
    } else {
        // A short way down can be overshot here: at speed 10, 7 below becomes 13 above. That is
        // within the 30 above that the straight branch accepts, so the view does not swing back
        // and forth.
        p.x = static_cast<LONG>(p.x + (dx > 0 ? DIAGONAL_ACROSS * v : -DIAGONAL_ACROSS * v));
        p.y = static_cast<LONG>(p.y + (dy > 0 ? DIAGONAL_UPDOWN * v : -DIAGONAL_UPDOWN * v));
    }
    cView.SetViewPosition(p.x, p.y, TRUE);
    return ACTION_INTERRUPTABLE;
}

// Passes on the stepping's status until it is done, then feeds the click in that same call, so the
// buttons are pressed once, on arrival. Without an area the stepping is done at once and the click
// still goes out.
SHORT CGameAIBase::StepThenClick(const POINT& pt, ClickFeeder pfnClick) {
    const SHORT nStatus = StepCursorTowards(pt.x, pt.y, static_cast<SHORT>(m_currAction.m_nParam1));
    if (nStatus != ACTION_DONE || pfnClick == nullptr) return nStatus;
    return (this->*pfnClick)(pt.x, pt.y);
}

SHORT CGameAIBase::LeftClickAtPoint() { return StepThenClick(m_currAction.m_ptParam, &CGameAIBase::SimulateLeftClick); }

// The object's position is read afresh on each call, so the stepping follows one that moves.
SHORT CGameAIBase::LeftClickOnObject(CGameObject* pTarget) {
    if (pTarget == nullptr) return ACTION_ERROR;
    return StepThenClick(*pTarget->GetPos(), &CGameAIBase::SimulateLeftClick);
}

SHORT CGameAIBase::RightClickAtPoint() {
    return StepThenClick(m_currAction.m_ptParam, &CGameAIBase::SimulateRightClick);
}

SHORT CGameAIBase::RightClickOnObject(CGameObject* pTarget) {
    if (pTarget == nullptr) return ACTION_ERROR;
    return StepThenClick(*pTarget->GetPos(), &CGameAIBase::SimulateRightClick);
}

SHORT CGameAIBase::LeftDoubleClickAtPoint() {
    return StepThenClick(m_currAction.m_ptParam, &CGameAIBase::SimulateLeftDoubleClick);
}

SHORT CGameAIBase::LeftDoubleClickOnObject(CGameObject* pTarget) {
    if (pTarget == nullptr) return ACTION_ERROR;
    return StepThenClick(*pTarget->GetPos(), &CGameAIBase::SimulateLeftDoubleClick);
}

SHORT CGameAIBase::RightDoubleClickAtPoint() {
    return StepThenClick(m_currAction.m_ptParam, &CGameAIBase::SimulateRightDoubleClick);
}

SHORT CGameAIBase::RightDoubleClickOnObject(CGameObject* pTarget) {
    if (pTarget == nullptr) return ACTION_ERROR;
    return StepThenClick(*pTarget->GetPos(), &CGameAIBase::SimulateRightDoubleClick);
}

// With no click feeder the action ends as soon as the view has arrived.
SHORT CGameAIBase::MoveCursorToPoint() { return StepThenClick(m_currAction.m_ptParam, nullptr); }

SHORT CGameAIBase::SimulateLeftClick(LONG x, LONG y) {
    CScreenWorldDoor* pWorld = World();
    if (pWorld == nullptr) return ACTION_DONE;
    WorldScreen()->OnLButtonDown(x, y);
    WorldScreen()->OnLButtonUp(x, y);
    return ACTION_DONE;
}

SHORT CGameAIBase::SimulateRightClick(LONG x, LONG y) {
    CScreenWorldDoor* pWorld = World();
    if (pWorld == nullptr) return ACTION_DONE;
    WorldScreen()->OnRButtonDown(x, y);
    WorldScreen()->OnRButtonUp(x, y);
    return ACTION_DONE;
}

// Follows the order in which Windows reports a double click: the second press comes as a
// double-click message in place of another button down, and has its own release.
SHORT CGameAIBase::SimulateLeftDoubleClick(LONG x, LONG y) {
    CScreenWorldDoor* pWorld = World();
    if (pWorld == nullptr) return ACTION_DONE;
    WorldScreen()->OnLButtonDown(x, y);
    WorldScreen()->OnLButtonUp(x, y);
    WorldScreen()->OnLButtonDblClk(x, y);
    WorldScreen()->OnLButtonUp(x, y);
    return ACTION_DONE;
}

SHORT CGameAIBase::SimulateRightDoubleClick(LONG x, LONG y) {
    CScreenWorldDoor* pWorld = World();
    if (pWorld == nullptr) return ACTION_DONE;
    WorldScreen()->OnRButtonDown(x, y);
    WorldScreen()->OnRButtonUp(x, y);
    WorldScreen()->OnRButtonDblClk(x, y);
    WorldScreen()->OnRButtonUp(x, y);
    return ACTION_DONE;
}
