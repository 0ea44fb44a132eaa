// Walking to objects and points: the bodies of the move actions and the
// path core that other actions call while their target is out of reach.
// None of them moves the creature; each hands a path request to the
// path-search thread, and the creature's tick walks what it finds.
#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

#include "KestraTalvik.h"
#include "WinRandom.h"
#include "areas/GameArea.h"
#include "areas/SearchRequest.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/GameGroup.h"
#include "game/VntGame.h"
#include "messages/MessageParty.h"
#include "messages/MessageScriptState.h"
#include "messages/MessageSpriteState.h"
#include "script/AIObjectAccess.h"
#include "messages/MessageHandler.h"

namespace {

// Cell size in pixels. Positions and goals are kept in pixels, while distances and reach are
// counted in cells.
constexpr LONG CELL_WIDTH = 16;
constexpr LONG CELL_HEIGHT = 12;
constexpr SHORT STAT_MOVEMENT_RESTRICTION = 71;
constexpr SHORT ACTION_MOVE_TO_POINT = 23;
// The number GameSpriteMouse.cpp orders for a click on a member led elsewhere. MoveToObject does
// not end this action on arrival, so the walkers keep near their target until something else stops
// them.
constexpr SHORT ACTION_KEEP_NEAR = 180;
constexpr SHORT ACTION_MOVE_TO_OBJECT_QUIET = 208;
constexpr SHORT ACTION_MOVE_TO_SEEN = 263;
constexpr SHORT ACTION_JUMP = 48;
constexpr SHORT ACTION_PAUSE_TICKS = 83;
constexpr SHORT ACTION_MOVE_RETRY = 90;
constexpr SHORT ACTION_MOVE_QUIET = 207;
constexpr SHORT ACTION_MOVE_OR_JUMP = 261;
// Set as the action's first parameter, it asks for the search with node limits on the background
// queue, and MoveToPoint then allows no retries.
constexpr LONG EXACT_SEARCH = -2;
constexpr LONG MOVE_RETRIES = 4;
constexpr BYTE COST_IMPASSABLE = 255;
// Set in the running action once its queued path has been handed to SetPath, so that later ticks
// do not take another one from the queue.
constexpr DWORD FLAG_ON_QUEUED_PATH = 0x10000000;
constexpr SHORT LAST_SEEN_EVENT = 0x401C;
constexpr LONG EXACT_MIN_NODES = 110;
constexpr LONG EXACT_MAX_NODES = 200;
constexpr LONG GRID_SIDE = 320;
constexpr BYTE MOVEMENT_FLIES = 2;
constexpr BYTE QUEUE_URGENT = 0;
constexpr BYTE QUEUE_BACKGROUND = 1;

// Whole division: pixel (100, 50) lies in cell (6, 4), and CentreOf gives (104, 54) back for it.
POINT CellOf(const POINT& pt) { return {pt.x / CELL_WIDTH, pt.y / CELL_HEIGHT}; }
POINT CentreOf(const POINT& ptCell) { return {ptCell.x * CELL_WIDTH + 8, ptCell.y * CELL_HEIGHT + 6}; }
BOOL SameCell(const POINT& a, const POINT& b) {
    const POINT ca = CellOf(a);
    const POINT cb = CellOf(b);
    return ca.x == cb.x && ca.y == cb.y;
}
// The larger of the two axis distances, so a diagonal step counts as one: from (0, 0) to (3, -5)
// it is 5.
LONG Chebyshev(const POINT& a, const POINT& b) {
    const LONG dx = a.x > b.x ? a.x - b.x : b.x - a.x;
    const LONG dy = a.y > b.y ? a.y - b.y : b.y - a.y;
    return dx > dy ? dx : dy;
}
// Path keys number the cells row by row from the bottom of the grid: key 0 is cell (0, 319) and
// key 321 is (1, 318). CellToKey is the exact inverse, and the two must change together.
POINT KeyToCell(LONG nKey) { return {nKey % GRID_SIDE, (GRID_SIDE - 1) - nKey / GRID_SIDE}; }
LONG CellToKey(const POINT& ptCell) { return (GRID_SIDE - 1 - ptCell.y) * GRID_SIDE + ptCell.x; }

using MessagePosting::Post;

BYTE PersonalSpace(CGameSprite* p) {
    return p->m_animation.m_animation != nullptr ? p->m_animation.GetPersonalSpace() : 3;
}

BOOL SameSpecifier(const CAIObjectType& a, const CAIObjectType& b) {
    return a.m_nEA == b.m_nEA && a.m_nGeneral == b.m_nGeneral && a.m_nRace == b.m_nRace && a.m_nClass == b.m_nClass &&
           a.m_nSpecific == b.m_nSpecific && a.m_nGender == b.m_nGender && a.m_nAlign == b.m_nAlign &&
           a.m_nInstance == b.m_nInstance;
}

}  // namespace

// In cells. Between creatures each gives half its space: with 3 and 5 that is 1 + 2 - 1 = 2. For
// any other object the creature's own space counts whole.
BYTE CGameSprite::ReachTo(CGameObject* pTarget) {
    const int nOwn = PersonalSpace(this);
    if (pTarget->GetObjectType() != TYPE_SPRITE) return static_cast<BYTE>(nOwn);
    const int nOther = PersonalSpace(static_cast<CGameSprite*>(pTarget));
    return static_cast<BYTE>((nOwn - 1) / 2 + (nOther - 1) / 2 - 1);
}

// Only a restriction of 2 stops the walk. At 1 the player is told, but the creature still goes.
// The callers ask on every run of the action, before any request is made.
BOOL CGameSprite::MovementForbidden() {
    const LONG nRestriction = m_derivedStats.GetStat(STAT_MOVEMENT_RESTRICTION);
    if (nRestriction == 2) {
        FeedBack(FEEDBACK_NO_PATH_TO_OBJECT, 0, 0, 0, -1, 0);
        return TRUE;
    }
    if (nRestriction == 1) FeedBack(FEEDBACK_NO_PATH, 0, 0, 0, -1, 0);
    return FALSE;
}

// FALSE after a request was made means that the search found nothing or the path has been used up;
// callers use it to tell waiting from failure.
BOOL CGameSprite::HasPathOrRequest() const { return m_pPath != nullptr || m_currentSearchRequest != nullptr; }

// Builds one request for either an object or a list of points and queues it. It answers
// ACTION_ERROR or ACTION_INTERRUPTABLE, never ACTION_DONE: arrival is for the caller to judge. Up
// to the submission the request belongs to this method, so each failure deletes it.
SHORT CGameSprite::SubmitWalkRequest(const POINT* pGoals, BYTE nGoals, LONG nGoalObject, BOOL bFirstGoal,
                                     BOOL bCompanions, BOOL bMayFly, BOOL bExact) {
    if (m_pArea == nullptr || m_animation.m_animation == nullptr) return ACTION_ERROR;
    CSearchRequest* pRequest = new (std::nothrow) CSearchRequest();
    if (pRequest == nullptr) return ACTION_ERROR;
    // Flying needs both the caller's leave and an animation that flies. It changes the terrain
    // table and takes the creature off the search map.
    const BOOL bFlies = bMayFly && m_animation.GetMovementType() == MOVEMENT_FLIES;
    pRequest->m_pSearchBitmap = &m_pArea->m_cSearchBitmap;
    // Copied into the request because the search runs on another thread.
    memcpy(pRequest->m_terrainTable, bFlies ? m_flyingTerrainTable : m_terrainTable, sizeof(pRequest->m_terrainTable));
    pRequest->m_bOccupiesSearchMap = !bFlies;
    pRequest->m_nPathSearchFlag = m_animation.GetPathSearchFlag();
    pRequest->m_sourceId = m_id;
    pRequest->m_nAllegiance = m_typeAI.m_nEA;
    // An object goal wins: pGoals and nGoals are then ignored, which is why MoveToObject may pass
    // nullptr and 0.
    if (nGoalObject != CGameObjectArray::INVALID_INDEX) {
        if (!pRequest->SetGoalObjects(1)) {
            delete pRequest;
            return ACTION_ERROR;
        }
        pRequest->m_pGoalObjects[0] = nGoalObject;
    } else {
        if (!pRequest->SetGoalPoints(nGoals)) {
            delete pRequest;
            return ACTION_ERROR;
        }
        // Copied one by one, since callers pass points from their own stack.
        for (BYTE n = 0; n < nGoals; n++) pRequest->m_pGoalPoints[n] = pGoals[n];
        pRequest->m_bFirstGoalPointOnly = bFirstGoal;
    }
    CVntGame* pGame = Game();
    if (bCompanions && pGame != nullptr) {
        std::vector<LONG> aIds;
        pGame->GetGroup()->GetMemberIds(aIds);
        // The count is a BYTE, so a longer list is cut at 255 rather than wrapping round.
        const BYTE nIds = static_cast<BYTE>(aIds.size() > 255 ? 255 : aIds.size());
        if (nIds > 0) {
            if (!pRequest->SetPassObjects(nIds)) {
                delete pRequest;
                return ACTION_ERROR;
            }
            for (BYTE n = 0; n < nIds; n++) pRequest->m_pPassObjects[n] = aIds[n];
        }
    }
    BYTE nQueue = QUEUE_URGENT;
    if (bExact) {
        pRequest->m_ptStart = CellOf(m_pos);
        pRequest->m_nMinNodesFromStart = EXACT_MIN_NODES;
        pRequest->m_nMaxNodesFromStart = EXACT_MAX_NODES;
        nQueue = QUEUE_BACKGROUND;
    }
    // Handed over here; the request must not be touched afterwards.
    SubmitSearchRequest(pRequest, FALSE, nQueue);
    return ACTION_INTERRUPTABLE;
}

// Run again on every tick of the action. It ends when the target is in reach, and otherwise asks
// for a path only when the old one no longer serves. bOwnReach is for callers that judge the
// distance themselves: arrival does not end the walk for them.
SHORT CGameSprite::MoveToObject(CGameObject* pTarget, BOOL bOwnReach) {
    if (MovementForbidden()) return ACTION_ERROR;
    if (pTarget == nullptr) return ACTION_ERROR;
    if (pTarget->m_pArea == nullptr) return ACTION_DONE;
    const SHORT nId = m_currAction.m_nId;
    const SHORT nWalking = nId == ACTION_MOVE_TO_OBJECT_QUIET ? ACTION_NORMAL : ACTION_INTERRUPTABLE;

    // This action ends as soon as the target is seen, however far there is still to walk.
    if (nId == ACTION_MOVE_TO_SEEN && pTarget->m_pArea == m_pArea && m_pArea != nullptr) {
        const POINT c1 = CellOf(m_pos);
        const POINT c2 = CellOf(pTarget->m_pos);
        const long long dx = c1.x - c2.x;
        const long long dy = c1.y - c2.y;
        const long long nRange = GetVisualRange();
        // Squares are compared, so no root is needed: 3 and 4 cells away is 25, just within a
        // range of 5. The line of sight is looked up only for a target in range.
        if (dx * dx + dy * dy <= nRange * nRange &&
            m_pArea->CheckLineOfSight(pTarget->m_pos, m_pos, GetVisibleTerrainTable(), FALSE)) {
            const CAIObjectType* pType = pTarget->GetAIType();
            CAIObjectType* pSeen = GetLastObject(CMessageSetTriggerObject::GetLastObjectIndex(LAST_SEEN_EVENT));
            // Only a change of the last seen creature is recorded and posted. Without this test
            // each sighting of the same one would send the message again.
            if (pType != nullptr && pSeen != nullptr && !SameSpecifier(*pType, *pSeen)) {
                CVntGame* pGame = Game();
                if (pGame != nullptr && pGame->GetCharacterPortraitNum(pTarget->GetId()) != -1) m_nStayActiveTicks = 32;
                *pSeen = *pType;
                Post(new CMessageSetTriggerObject(*pType, LAST_SEEN_EVENT, m_id, m_id));
            }
            return ACTION_DONE;
        }
    }

    const POINT ptGoal = pTarget->GetPosDest();
    const LONG d = Chebyshev(CellOf(m_pos), CellOf(ptGoal));
    const LONG r = ReachTo(pTarget);
    // With two creatures of space 3 the reach is 1, so within 5 cells the walker drops its path
    // and waits. It answers as still walking, not as done, and sets off again when the target
    // moves away.
    if (nId == ACTION_KEEP_NEAR && d <= r + 4) {
        if (m_pPath != nullptr) Post(new CMessageClearPath(m_id, m_id));
        return ACTION_INTERRUPTABLE;
    }
    if (d <= r + 1 && !bOwnReach) return ACTION_DONE;
    // All three must hold to keep the present path: it was requested, the goal is still in the
    // same cell, and a path or request still exists. If the target moves to another cell or the
    // path runs out, a new one is needed.
    if (m_bPathRequested && SameCell(ptGoal, m_lastPathGoal) && HasPathOrRequest()) return nWalking;

    m_bPathRequested = FALSE;
    // At most one request in eight passes, at counts 0, 8, 16 and so on. Calls that return above
    // do not count.
    if ((static_cast<WORD>(m_nPathRequestTicks) & 7) == 0) {
        m_lastPathGoal = ptGoal;
        m_bPathRequested = TRUE;
        if (SubmitWalkRequest(nullptr, 0, pTarget->GetId(), FALSE, FALSE, FALSE, FALSE) == ACTION_ERROR) {
            // Taken back so that the next call does not believe a path is on its way.
            m_bPathRequested = FALSE;
            return ACTION_ERROR;
        }
    }
    m_nPathRequestTicks++;
    return nWalking;
}

// Only a walker in the selected group has the group's members listed in its request.
BOOL CGameSprite::CompanionsFor() {
    CVntGame* pGame = Game();
    return pGame != nullptr && pGame->GetGroup()->IsMember(m_id);
}

// Asks once for each new goal. Called again with the same goal it answers "walking" without
// looking whether a path exists, so the caller has to check HasPathOrRequest.
SHORT CGameSprite::WalkToPoint(const POINT& pt) {
    if (SameCell(pt, m_pos)) return ACTION_DONE;
    if (m_pArea == nullptr || pt.x < 0 || pt.y < 0 || pt.x >= m_pArea->GetWidth() || pt.y >= m_pArea->GetHeight()) {
        return ACTION_ERROR;
    }
    if (pt.x == m_lastPathGoal.x && pt.y == m_lastPathGoal.y) return ACTION_INTERRUPTABLE;
    m_lastPathGoal = pt;
    const BOOL bExact = m_currAction.m_nParam1 == EXACT_SEARCH;
    return SubmitWalkRequest(&pt, 1, CGameObjectArray::INVALID_INDEX, TRUE, CompanionsFor(), TRUE, bExact);
}

SHORT CGameSprite::MoveToPoint() {
    const SHORT nId = m_currAction.m_nId;
    if (nId == ACTION_MOVE_OR_JUMP) {
        // The first parameter counts down the ticks left for walking. Starting at 3, two calls
        // walk and the third turns the action into a jump. What is stored stays at 1 or more, so
        // it is never taken for EXACT_SEARCH.
        const LONG n = m_currAction.m_nParam1 - 1;
        if (n < 1) {
            m_currAction.m_nId = ACTION_JUMP;
            return JumpToActionPoint();
        }
        m_currAction.m_nParam1 = n;
    }
    if (MovementForbidden()) return ACTION_ERROR;
    const POINT pt = m_currAction.m_ptParam;
    if (SameCell(pt, m_pos)) return ACTION_DONE;
    if (m_pArea == nullptr || pt.x < 0 || pt.y < 0 || pt.x >= m_pArea->GetWidth() || pt.y >= m_pArea->GetHeight()) {
        return ACTION_ERROR;
    }
    const BOOL bExact = m_currAction.m_nParam1 == EXACT_SEARCH;
    // On the first tick nothing has been requested yet, so a missing path is a failure only from
    // the second tick on.
    if (!HasPathOrRequest() && m_nActionTicks != 0) {
        if (bExact) return ACTION_ERROR;
        // The search found no way: wait a little and try again, a few times.
        const LONG nTries = m_currAction.m_nParam2 + 1;
        // The count travels on in the second parameter of the inserted action. Starting from 0,
        // tries 1 to 4 are queued again and the fifth gives up.
        m_currAction.m_nParam2 = nTries;
        if (nTries > MOVE_RETRIES) return ACTION_ERROR;
        SHORT nCode = 0;
        const POINT ptCell = CellOf(pt);
        // A goal this creature can never stand on is not worth waiting for.
        if (m_pArea->m_cSearchBitmap.GetCost(ptCell, m_terrainTable, nCode, FALSE) == COST_IMPASSABLE) {
            return ACTION_ERROR;
        }
        m_lastPathGoal = pt;
        // With an interrupt pending the action ends without queueing a retry behind it.
        if (m_bInterruptPending) return ACTION_DONE;
        // A retry stays a retry; every other kind goes on as a plain move to the point.
        const SHORT nAgain = nId == ACTION_MOVE_RETRY ? ACTION_MOVE_RETRY : ACTION_MOVE_TO_POINT;
        CAIAction cMove(nAgain, pt, m_currAction.m_nParam1, nTries);
        cMove.m_dwFlags = 0;
        InsertAction(cMove);
        // Waits 1 to 8 ticks, so creatures blocked together do not all search again at the same
        // moment. It is inserted after the move so that it runs before it.
        CAIAction cWait(ACTION_PAUSE_TICKS, POINT{-1, -1}, static_cast<LONG>(WinRand() % 8) + 1, -1);
        cWait.m_dwFlags = 0;
        InsertAction(cWait);
        return ACTION_DONE;
    }
    // Only a goal other than the last one gets a request; for the same goal the creature just
    // keeps walking.
    if (pt.x != m_lastPathGoal.x || pt.y != m_lastPathGoal.y) {
        m_lastPathGoal = pt;
        if (SubmitWalkRequest(&pt, 1, CGameObjectArray::INVALID_INDEX, TRUE, CompanionsFor(), TRUE, bExact) ==
            ACTION_ERROR) {
            return ACTION_ERROR;
        }
    }
    return nId == ACTION_MOVE_QUIET ? ACTION_NORMAL : ACTION_INTERRUPTABLE;
}

SHORT CGameSprite::JumpToActionPoint() {
    return JumpToPoint(m_currAction.m_ptParam.x, m_currAction.m_ptParam.y, TRUE);
}

// Keeps a follower at its place in the leader's formation. Reaching the place does not end the
// action, so the follower moves on whenever the leader does.
SHORT CGameSprite::MoveToFormationPosition(CGameObject* pTarget) {
    if (pTarget == nullptr || pTarget->GetObjectType() != TYPE_SPRITE) return ACTION_ERROR;
    if (MovementForbidden()) return ACTION_ERROR;
    CGameSprite* pLeader = static_cast<CGameSprite*>(pTarget);
    CVntGame* pGame = Game();
    if (pGame == nullptr) return ACTION_ERROR;
    CGameGroup* pGroup = pGame->GetGroup();
    const SHORT nFormation = static_cast<SHORT>(m_currAction.m_nParam1 & 0xFF);
    size_t nPlace = static_cast<size_t>(m_currAction.m_nParam2 & 0xFF);
    std::vector<LONG> aIds;
    pGroup->GetMemberIds(aIds);
    // A place is accepted up to the group's size or 6, whichever is larger; beyond that it falls
    // back to the first.
    if (nPlace >= (aIds.size() > 6 ? aIds.size() : 6)) nPlace = 0;
    // Sixteen directions become degrees, turned half round: direction 4 gives 12 * 360 / 16 = 270,
    // and direction 8 gives 360, which wraps to 0.
    const SHORT nAngle = static_cast<SHORT>(((pLeader->m_nDirection + 8) * 360 / 16) % 360);
    const std::vector<POINT> aOffsets = pGroup->GetFormationOffsets(nFormation, nAngle, TRUE);
    // The fallback to 0 is still out of range for an empty list, so the next test must stand
    // before the offsets are used.
    if (nPlace >= aOffsets.size()) nPlace = 0;
    if (aOffsets.empty()) return ACTION_ERROR;
    const POINT ptDest = CellOf(pLeader->GetPosDest());
    // Offsets come in thousandths of a cell and are cut towards zero: 2500 is 2 cells and -2500 is
    // -2.
    const POINT ptCell = {ptDest.x + aOffsets[nPlace].x / 1000, ptDest.y + aOffsets[nPlace].y / 1000};
    const POINT ptGoal = CentreOf(ptCell);
    const POINT ptOwn = CellOf(m_pos);
    if (ptCell.x == ptOwn.x && ptCell.y == ptOwn.y) return ACTION_INTERRUPTABLE;
    if (SameCell(ptGoal, m_lastPathGoal) && m_bPathRequested && HasPathOrRequest()) return ACTION_INTERRUPTABLE;
    m_bPathRequested = FALSE;
    // The same pacing by eight as in MoveToObject, on the same counter.
    if ((static_cast<WORD>(m_nPathRequestTicks) & 7) == 0) {
        m_lastPathGoal = ptGoal;
        m_bPathRequested = TRUE;
        if (SubmitWalkRequest(&ptGoal, 1, CGameObjectArray::INVALID_INDEX, FALSE, FALSE, FALSE, FALSE) ==
            ACTION_ERROR) {
            m_bPathRequested = FALSE;
            return ACTION_ERROR;
        }
    }
    m_nPathRequestTicks++;
    return ACTION_INTERRUPTABLE;
}

SHORT CGameSprite::FollowObjectAtOffset(CGameObject* pTarget) {
    if (pTarget == nullptr || pTarget->GetObjectType() != TYPE_SPRITE) return ACTION_ERROR;
    CGameSprite* pLeader = static_cast<CGameSprite*>(pTarget);
    // An x of -1 means that the leader has no path goal, so its own position is the base.
    const POINT ptBase = pLeader->m_lastPathGoal.x == -1 ? pLeader->m_pos : pLeader->m_lastPathGoal;
    // The offset is in cells: (2, -1) puts the goal 32 pixels right of the base and 12 above it.
    const POINT ptGoal = {ptBase.x + m_currAction.m_ptParam.x * CELL_WIDTH,
                          ptBase.y + m_currAction.m_ptParam.y * CELL_HEIGHT};
    if (ptGoal.x == m_lastPathGoal.x && ptGoal.y == m_lastPathGoal.y && m_bPathRequested) {
        // Back to 0, so the next change of goal gets its request at once instead of waiting for a
        // multiple of eight.
        m_nPathRequestTicks = 0;
        return ACTION_INTERRUPTABLE;
    }
    const LONG d = Chebyshev(CellOf(m_pos), CellOf(ptGoal));
    if (d <= ReachTo(pTarget) + 1) {
        m_nPathRequestTicks = 0;
        m_bPathRequested = FALSE;
        return ACTION_INTERRUPTABLE;
    }
    m_bPathRequested = FALSE;
    // Set even on ticks that send no request. m_bPathRequested stays FALSE then, so the test above
    // does not mistake the goal for one already asked for.
    m_lastPathGoal = ptGoal;
    if ((static_cast<WORD>(m_nPathRequestTicks) & 7) == 0) {
        const POINT aGoals[2] = {ptGoal, ptBase};
        if (SubmitWalkRequest(aGoals, 2, CGameObjectArray::INVALID_INDEX, TRUE, TRUE, FALSE, FALSE) == ACTION_ERROR) {
            return ACTION_ERROR;
        }
        m_bPathRequested = TRUE;
    }
    m_nPathRequestTicks++;
    return ACTION_INTERRUPTABLE;
}

// ---- Queued paths ----

POINT CGameSprite::TrimPathEnd(LONG* pPath, SHORT& nLength, LONG nPlace, BOOL& bExhausted) {
    // Cuts the end of a shared path back by three cells for each place in the line, so that
    // followers do not all stop on one cell. The array and nLength are changed in place, and the
    // new end is returned in pixels.
    bExhausted = FALSE;
    if (pPath == nullptr || nLength <= 0) return {0, 0};
    POINT E = KeyToCell(pPath[nLength - 1]);
    // The corner of the cell, not its centre as CentreOf gives.
    const auto Pixels = [](const POINT& c) { return POINT{c.x * CELL_WIDTH, c.y * CELL_HEIGHT}; };
    if (nPlace <= 0 || nLength < 2) return Pixels(E);
    long long c = static_cast<long long>(nPlace) * 3;
    POINT F = KeyToCell(pPath[nLength - 2]);
    LONG e = Chebyshev(E, F);
    while (e < c) {
        // Too few steps are left to drop another. The end is put past the short rest instead: with
        // E (10, 10), F (12, 10) and 6 cells to go, k is 6 / 2 + 1 = 4 and the result is (14, 10).
        if (nLength - 1 < 3) {
            bExhausted = TRUE;
            // Two steps on one cell make no segment to go along: no step.
            const LONG m = e > 0 ? e : 1;
            const long long k = c / m + 1;
            const LONG sx = F.x > E.x ? 1 : F.x < E.x ? -1 : 0;
            const LONG sy = F.y > E.y ? 1 : F.y < E.y ? -1 : 0;
            return Pixels({static_cast<LONG>(E.x + k * sx), static_cast<LONG>(E.y + k * sy)});
        }
        // The last segment is shorter than the cut: it goes whole, its length comes off the rest,
        // and the segment before it is tried.
        nLength--;
        c -= e;
        E = F;
        F = KeyToCell(pPath[nLength - 2]);
        e = Chebyshev(E, F);
    }
    if (c < e) {
        const double gx = static_cast<double>(F.x - E.x);
        const double gy = static_cast<double>(F.y - E.y);
        const long long g = std::llround(std::sqrt(gx * gx + gy * gy));
        if (g > 0) {
            // The cut falls inside the segment, so E slides towards F in 1024ths. From (0, 0)
            // towards (6, 8) with 5 to go, g is 10 and E becomes (3, 4). The new cell replaces the
            // last key below.
            E.x += static_cast<LONG>(((F.x - E.x) * 1024LL * c / g) / 1024);
            E.y += static_cast<LONG>(((F.y - E.y) * 1024LL * c / g) / 1024);
        }
        pPath[nLength - 1] = CellToKey(E);
        return Pixels(E);
    }
    if (nLength > 3) nLength--;
    return Pixels(E);
}

// Paths and lengths lie in two lists that run in step, so both heads are taken together. The array
// then belongs to the caller, who must delete it, hand it to SetPath or put it back.
BOOL CGameSprite::TakeQueuedPath(LONG*& pPath, SHORT& nLength) {
    if (m_queuedPaths.IsEmpty() || m_queuedPathLengths.IsEmpty()) return FALSE;
    pPath = static_cast<LONG*>(m_queuedPaths.RemoveHead());
    nLength = static_cast<SHORT>(reinterpret_cast<intptr_t>(m_queuedPathLengths.RemoveHead()));
    return TRUE;
}

// Two stages: walk to the start of the queued path, then follow the path. The first parameter is
// the place in the line, the next two are the start point, and the goal is worked out on the first
// tick. Wherever the path cannot serve, a plain move to the goal takes over.
SHORT CGameSprite::MoveAlongQueuedPath() {
    const POINT ptStart = {m_currAction.m_nParam2, m_currAction.m_nParam3};
    const auto WalkStraight = [this](const POINT& pt) {
        // Starting the count at -1 gives this move one try more than a count of 0 would.
        CAIAction cMove(ACTION_MOVE_RETRY, pt, 0, -1);
        cMove.m_dwFlags = 0;
        InsertAction(cMove);
        return ACTION_DONE;
    };
    if (m_nActionTicks == 0 && m_nFollowerToRelease != CGameObjectArray::INVALID_INDEX) {
        // It sets off behind the member ahead: the next one waits no longer
        // for it, as it waited for the one ahead of it.
        Post(new CMessageSetWaitSignal(m_nFollowerToRelease, m_id));
        // Cleared so that the signal goes out once.
        m_nFollowerToRelease = CGameObjectArray::INVALID_INDEX;
    }
    if ((m_currAction.m_dwFlags & FLAG_ON_QUEUED_PATH) == 0) {
        LONG* pPath = nullptr;
        SHORT nLength = 0;
        if (!TakeQueuedPath(pPath, nLength)) return ACTION_ERROR;
        // Only on the first tick: the path goes back on the queue while the creature walks to its
        // start, and trimming it each time would eat it up.
        if (m_nActionTicks == 0) {
            BOOL bExhausted = FALSE;
            m_currAction.m_ptParam = TrimPathEnd(pPath, nLength, m_currAction.m_nParam1, bExhausted);
            const POINT ptGoal = m_currAction.m_ptParam;
            const long long sx = m_pos.x - ptStart.x;
            const long long sy = m_pos.y - ptStart.y;
            const long long gx = m_pos.x - ptGoal.x;
            const long long gy = m_pos.y - ptGoal.y;
            const long long d1 = sx * sx + sy * sy;
            const long long d2 = gx * gx + gy * gy;
            // 262144 is 512 squared. The path is dropped if its start is more than 512 pixels
            // away, if the goal is nearer than the start, or if trimming used it up.
            if (d1 > 262144 || d2 < d1 || bExhausted) {
                delete[] pPath;
                return WalkStraight(ptGoal);
            }
        }
        const SHORT nWalk = WalkToPoint(ptStart);
        if (nWalk == ACTION_DONE) {
            m_currAction.m_dwFlags |= FLAG_ON_QUEUED_PATH;
            // The path is handed over here and not deleted by this method any more.
            SetPath(pPath, nLength);
        } else if (nWalk == ACTION_ERROR) {
            delete[] pPath;
            return WalkStraight(m_currAction.m_ptParam);
        } else if (m_nActionTicks != 0 && !HasPathOrRequest()) {
            // The search for the way to the start ended without one, or its
            // path stopped short: the walk there would answer "walking" for
            // ever with no new request, and the follower never set off.
            delete[] pPath;
            return WalkStraight(m_currAction.m_ptParam);
        } else {
            // Both go back to the head they came from, so the next tick takes the same path with
            // its own length.
            m_queuedPaths.AddHead(pPath);
            m_queuedPathLengths.AddHead(reinterpret_cast<void*>(static_cast<intptr_t>(nLength)));
            return ACTION_INTERRUPTABLE;
        }
    }
    if (SameCell(m_currAction.m_ptParam, m_pos)) return ACTION_DONE;
    // On the first tick a missing path does not yet count as the end of the walk.
    if (m_pPath != nullptr || m_nActionTicks == 0) return ACTION_INTERRUPTABLE;
    // The path ended short of the goal; the rest is walked as a plain move.
    return WalkStraight(m_currAction.m_ptParam);
}
