// Wandering about: a creature that wanders keeps its action alive at the
// front of its queue and each call queues one step in front of it: a walk
// to a point near its home or its kind, a look about, or a wait while no
// one sees it. Random hops work the same way, one hop queued per call.
#include <cmath>

#include "WinRandom.h"
#include "areas/GameArea.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "objects/GameObjectArray.h"
#include "script/AIObjectAccess.h"

namespace {

constexpr SHORT ACTION_MOVE_TO_POINT = 23;
constexpr SHORT ACTION_PAUSE_SECONDS = 63;
constexpr SHORT ACTION_FACE = 84;
constexpr SHORT ACTION_LOOK_ABOUT = 130;
constexpr SHORT ACTION_MOVE_BY_DISTANCE = 101;
constexpr int HOP_CANDIDATES = 1000;
constexpr LONG HOP_MARGIN = 10;
constexpr LONG EXACT_SEARCH = -2;
// Together with the tries below this bounds one pick at 20 * 100 = 2000 cost lookups.
constexpr int WANDER_PASSES = 20;
constexpr int WANDER_TRIES = 100;
constexpr BYTE COST_IMPASSABLE = 255;

LONG Random() { return static_cast<LONG>(static_cast<unsigned>(WinRand())); }

CAIAction Step(SHORT nId, LONG nParam1, const POINT& pt = {-1, -1}) {
    CAIAction c(nId, pt, nParam1, -1);
    c.m_dwFlags = 0;
    return c;
}

// Limits the size and keeps the sign: Cap(-500, 320) gives -320.
LONG Cap(LONG n, LONG nLimit) { return n > nLimit ? nLimit : n < -nLimit ? -nLimit : n; }

}  // namespace

// The point the area record, action 269 or a move to another area gives;
// the stored first-placement point is a different thing.
POINT CGameSprite::GetHomePoint() { return m_posRangeCentre; }

// Gives the offset toward the nearest creature of the wanted kind, or (0, 0) when there is nothing
// to be drawn to. The low seven bits of the fourth flags byte choose which fields of the
// creature's own type the other must share: 0x05 asks for the same m_nEA and m_nRace and leaves
// the rest at their defaults. The top bit is masked out because it belongs to the hops;
// MoveByDistance clears it.
POINT CGameSprite::WanderPull(LONG nHalfWidth, LONG nHalfHeight) {
    const BYTE* pFlags = &BaseStat(CGAMESPRITE_BASESTATS_FLAGS);
    const BYTE nBits = static_cast<BYTE>(pFlags[3] & 0x7F);
    if (nBits == 0 || m_pArea == nullptr) return {0, 0};
    CAIObjectType cKind;
    const CAIObjectType& cOwn = m_typeAI;
    if (nBits & 0x01) cKind.m_nEA = cOwn.m_nEA;
    if (nBits & 0x02) cKind.m_nGeneral = cOwn.m_nGeneral;
    if (nBits & 0x04) cKind.m_nRace = cOwn.m_nRace;
    if (nBits & 0x08) cKind.m_nClass = cOwn.m_nClass;
    if (nBits & 0x10) cKind.m_nSpecific = cOwn.m_nSpecific;
    if (nBits & 0x20) cKind.m_nGender = cOwn.m_nGender;
    if (nBits & 0x40) cKind.m_nAlign = cOwn.m_nAlign;
    const LONG nNearest =
        m_pArea->GetNearest(m_id, cKind, GetVisualRange(), GetVisibleTerrainTable(), TRUE, CanSeeInvisible(), FALSE, 0);
    CVntGame* pGame = Game();
    if (nNearest == CGameObjectArray::INVALID_INDEX || pGame == nullptr) return {0, 0};
    CGameObject* pOther = nullptr;
    if (pGame->m_cObjectArray.GetShareWaiting(nNearest, CGameObjectArray::THREAD_ASYNCH, &pOther) !=
        CGameObjectArray::SUCCESS) {
        return {0, 0};
    }
    // The other creature's position has to be read while the share is held, so the offset is
    // computed before the release.
    const POINT ptPull = {Cap(pOther->m_pos.x - m_pos.x, nHalfWidth), Cap(pOther->m_pos.y - m_pos.y, nHalfHeight)};
    pGame->m_cObjectArray.ReleaseShare(nNearest, CGameObjectArray::THREAD_ASYNCH);
    return ptPull;
}

// Needs a non-null m_pArea, which both callers check first. ptResult is filled on every return,
// also on FALSE, and WanderContinuously relies on that.
BOOL CGameSprite::PickWanderPoint(POINT& ptResult) {
    const RECT& rView = m_pArea->m_cVantorel.m_rViewport;
    LONG w = rView.right - rView.left;
    LONG h = rView.bottom - rView.top;
    const LONG nLimit = m_nWanderRange;
    // The box is the view unless the range is less than half of it. With a view 640 wide, a range
    // of 200 narrows w to 200, while a range of 400 leaves it at 640.
    if (nLimit != 0 && 2 * nLimit < w) w = nLimit;
    if (nLimit != 0 && 2 * nLimit < h) h = nLimit;
    const POINT ptPull = WanderPull(w / 2, h / 2);
    const POINT ptHome = GetHomePoint();
    const BOOL bHasHome = ptHome.x != -1 || ptHome.y != -1;
    const long long hx = m_pos.x - ptHome.x;
    const long long hy = m_pos.y - ptHome.y;
    const POINT ptBase = nLimit != 0 && hx * hx + hy * hy >= nLimit ? ptHome : m_pos;
    const LONG nMaxX = m_pArea->GetWidth() - 1;
    const LONG nMaxY = m_pArea->GetHeight() - 1;
    const BYTE nSize = m_animation.m_animation != nullptr ? m_animation.GetPersonalSpace() : 3;
    POINT pt = m_pos;
    for (int nPass = 0; nPass < WANDER_PASSES; nPass++) {
        LONG ox = 0;
        LONG oy = 0;
        for (int nTry = 0; nTry < WANDER_TRIES; nTry++) {
            // With w = 200 the offset runs from -100 to 99. The test for a positive size also
            // keeps the remainder from dividing by zero.
            ox = w > 0 ? Random() % w - w / 2 : 0;
            oy = h > 0 ? Random() % h - h / 2 : 0;
            pt = {ptBase.x + ox + ptPull.x, ptBase.y + oy + ptPull.y};
            pt.x = pt.x < 0 ? 0 : pt.x > nMaxX ? nMaxX : pt.x;
            pt.y = pt.y < 0 ? 0 : pt.y > nMaxY ? nMaxY : pt.y;
            SHORT nCode = 0;
            // The search map has cells of 16 by 12, so the point (100, 100) is looked up in cell
            // (6, 8).
            const POINT ptCell = {pt.x / 16, pt.y / 12};
            if (m_pArea->m_cSearchBitmap.GetCostForSize(ptCell, m_terrainTable, nSize, nCode, FALSE) !=
                COST_IMPASSABLE) {
                break;
            }
        }
        // The reach counts the random offset alone, without the pull. Its corners are what can
        // fail: with a range of 330 and a view of 640 by 480, the offset (-320, -240) reaches 400
        // and starts another pass.
        const long long nReach = static_cast<long long>(ox) * ox + static_cast<long long>(oy) * oy;
        if (nLimit == 0 || !bHasHome || nReach <= static_cast<long long>(nLimit) * nLimit) {
            ptResult = pt;
            // A point accepted in the very last pass is still reported as FALSE.
            return nPass < WANDER_PASSES - 1;
        }
    }
    ptResult = pt;
    return FALSE;
}

// Puts a bare copy of the current action back, with its number but no point and parameter 0.
// Callers do this before they insert a step, because a later insertion lands in front and so runs
// first.
void CGameSprite::RequeueWander() { InsertAction(Step(m_currAction.m_nId, 0)); }

SHORT CGameSprite::Wander() {
    if (m_bInterruptPending) return ACTION_INTERRUPTABLE;
    if (m_pArea == nullptr) return ACTION_ERROR;
    RequeueWander();
    if (!IsOnScreen()) {
        InsertAction(Step(ACTION_PAUSE_SECONDS, 1 + Random() % 40));
        return ACTION_DONE;
    }
    // The look-about action never walks; the other wandering actions walk on about half of the
    // calls.
    const BOOL bWalk = m_currAction.m_nId != ACTION_LOOK_ABOUT && Random() % 2 == 0;
    if (!bWalk) {
        // The wait is inserted after the turn and therefore runs before it.
        InsertAction(Step(ACTION_FACE, Random() % 16));
        InsertAction(Step(ACTION_PAUSE_SECONDS, 1 + Random() % 10));
        return ACTION_DONE;
    }
    POINT pt;
    if (!PickWanderPoint(pt)) {
        // The copy of the wander action and this long wait are already queued when the error is
        // returned.
        InsertAction(Step(ACTION_PAUSE_SECONDS, 255));
        return ACTION_ERROR;
    }
    InsertAction(Step(ACTION_MOVE_TO_POINT, EXACT_SEARCH, pt));
    return ACTION_DONE;
}

// Unlike Wander, this queues a walk whether or not the creature is on screen, and it uses the
// picked point even when the pick reports FALSE.
SHORT CGameSprite::WanderContinuously() {
    if (m_bInterruptPending) return ACTION_INTERRUPTABLE;
    if (m_pArea == nullptr) return ACTION_ERROR;
    RequeueWander();
    POINT pt;
    PickWanderPoint(pt);
    InsertAction(Step(ACTION_MOVE_TO_POINT, EXACT_SEARCH, pt));
    return ACTION_DONE;
}

namespace {

// One hop candidate from (x, y) for a creature facing one of the four main
// directions: kind 0 is a straight step, kinds 1 to 4 curve by quarter
// turns to the side the sign names.
POINT HopEnd(POINT pt, SHORT nFacing, LONG nKind, LONG nSign, LONG d) {
    // Vertical distances are scaled by 3/4: with d = 400, facing 0 moves 300 down and facing 4
    // moves 400 left.
    if (nKind == 0) {
        if (nFacing == 0) pt.y += d * 3 / 4;
        if (nFacing == 4) pt.x -= d;
        if (nFacing == 8) pt.y -= d * 3 / 4;
        if (nFacing == 12) pt.x += d;
        return pt;
    }
    // For a curve, pt is first moved to the centre of the circle, one radius to the side, and then
    // out to the end of the arc. From (x, y) with facing 0, sign 1 and d = 400, the centre is (x +
    // 400, y); kind 1 ends at (x + 400, y + 300), kind 2 at (x + 800, y), and kind 4 comes back to
    // the start.
    if (nFacing == 0) pt.x += nSign * d;
    if (nFacing == 4) pt.y += nSign * d * 3 / 4;
    if (nFacing == 8) pt.x -= nSign * d;
    if (nFacing == 12) pt.y -= nSign * d * 3 / 4;
    const double fPi = 3.1415926535;
    double fStart = (8 - nFacing) * fPi / 8;
    if (nSign == -1) fStart += fPi;
    const double fAngle = nSign * nKind * fPi / 2 + fStart;
    pt.x += static_cast<LONG>(std::cos(fAngle) * d);
    pt.y -= static_cast<LONG>(std::sin(fAngle) * d * 3 / 4);
    return pt;
}

}  // namespace

SHORT CGameSprite::MoveRandomly() {
    if (m_pArea == nullptr) return ACTION_ERROR;
    RequeueWander();
    // HopEnd knows just the facings 0, 4, 8 and 12, so the direction is rounded to the nearest of
    // them: 7 becomes 8, and 15 becomes 16 and wraps to 0.
    const SHORT nFacing = static_cast<SHORT>((m_nDirection + 2) / 4 * 4 % 16);
    m_nDirection = nFacing;
    m_nDirectionWanted = nFacing;
    const LONG nWidth = m_pArea->GetWidth();
    const LONG nHeight = m_pArea->GetHeight();
    POINT pt = m_pos;
    for (int nTry = 0; nTry < HOP_CANDIDATES; nTry++) {
        const LONG nKind = Random() % 5;
        const LONG nSign = Random() % 2 == 1 ? 1 : -1;
        const LONG d = 128 + Random() % 896;
        pt = HopEnd(m_pos, nFacing, nKind, nSign, d);
        // The last candidate skips the bounds test and leaves the loop for the jump below, so a
        // creature that finds no hop inside the area is still moved.
        if (nTry == HOP_CANDIDATES - 1) break;
        if (pt.x >= 0 && pt.x < nWidth && pt.y >= 0 && pt.y < nHeight) {
            // The hop's kind and side travel in the target's allegiance and
            // general bytes, so queued hops read back from saved games.
            CAIObjectType cHop;
            // 0xFF stands for the sign -1 in a byte; MoveByDistance reads 1 as 1 and any other
            // value as -1.
            cHop.m_nEA = static_cast<BYTE>(nSign == 1 ? 1 : 0xFF);
            cHop.m_nGeneral = static_cast<BYTE>(nKind);
            CAIAction cStep(ACTION_MOVE_BY_DISTANCE, cHop, d, -1, 0);
            cStep.m_dwFlags = 0;
            InsertAction(cStep);
            return ACTION_DONE;
        }
    }
    // A coordinate outside the area is brought 10 inside the edge it crossed: in an area 2000
    // wide, 2300 becomes 1990. One already inside is kept.
    pt.x = pt.x < 0 ? HOP_MARGIN : pt.x >= nWidth ? nWidth - HOP_MARGIN : pt.x;
    pt.y = pt.y < 0 ? HOP_MARGIN : pt.y >= nHeight ? nHeight - HOP_MARGIN : pt.y;
    JumpToPoint(pt.x, pt.y, FALSE);
    return ACTION_DONE;
}

SHORT CGameSprite::MoveByDistance() {
    // The walk is started on the action's first tick alone; later calls just wait for the sequence
    // to return to ready.
    if (m_nActionTicks == 0) {
        const CAIObjectType& cHop = m_currAction.GetTarget();
        const SHORT nSign = cHop.m_nEA == 1 ? 1 : -1;
        StartLineOrArcWalk(static_cast<SHORT>(cHop.m_nGeneral), nSign, static_cast<SHORT>(m_currAction.m_nParam1));
        return ACTION_NORMAL;
    }
    if (m_nSequence == SEQ_READY) {
        // The hop is over: the scripts that a hop holds back run again.
        BaseStat(CGAMESPRITE_BASESTATS_FLAGS + 3) &= 0x7F;
        return ACTION_DONE;
    }
    return ACTION_NORMAL;
}
