// The path-search thread: it takes requests from the game's front queue, then
// its back queue, copies the owner's search map into its snapshot, takes out
// of the copy the marks of the owner and of the creatures it walks toward,
// searches and leaves the result in the request.
#include <memory>
#include <new>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinSync.h"
#include "WinThread.h"
#include "areas/GameArea.h"
#include "areas/PathSearch.h"
#include "areas/SearchBitmap.h"
#include "areas/SearchRequest.h"
#include "base/TkAssert.h"
#include "creatures/GameSprite.h"
#include "game/VntGame.h"
#include "objects/GameObjectArray.h"

namespace {

// How far a goal point may be pulled back toward the owner.
const WORD GOAL_ADJUST_STEPS = 10;
// The move action's id.
const SHORT ACTION_MOVE = 23;
const LONG GRID_LAST = CSearchBitmap::GRID_ACTUALX - 1;

BOOL InKeyRange(const POINT& pt) { return pt.x >= 0 && pt.y >= 0 && pt.x <= GRID_LAST && pt.y <= GRID_LAST; }

POINT SquareOf(const POINT& pt) { return {pt.x / CSearchBitmap::SQUARE_WIDTH, pt.y / CSearchBitmap::SQUARE_HEIGHT}; }

// What the search needs of a goal or pass-through object.
struct SOccupant {
    CGameObject* pObject;  // held in shared access while not null
    BYTE nSize;
    BOOL bYielding;
    POINT ptSquare;  // its current square; (-1, -1) for none
    BOOL bMoving;
};

// The thread's snapshot of the search map: on the heap, as large as the
// largest grid searched so far.
class CSnapshotBuffer {
public:
    BOOL Reserve(size_t nCells) {
        if (nCells <= m_nCells) return TRUE;
        m_pCells.reset(new (std::nothrow) WORD[nCells]);
        m_nCells = m_pCells != nullptr ? nCells : 0;
        return m_pCells != nullptr;
    }
    WORD* Cells() { return m_pCells.get(); }
    size_t Size() const { return m_nCells; }

private:
    std::unique_ptr<WORD[]> m_pCells;
    size_t m_nCells = 0;
};

class CRequestService {
public:
    CRequestService(CVntGame& cGame, CSnapshotBuffer& cSnapshot)
        : m_cGame(cGame), m_cObjects(cGame.m_cObjectArray), m_cSnapshot(cSnapshot) {}

    // Serves one request taken from a queue; the lock is held on entry and
    // on return, and left while the request is worked on.
    void Serve(CSearchRequest* pRequest, CSingleLock& cLock, BOOL bFront);

private:
    // The work on one request, without the lock: the state it ends in.
    BYTE Search(CSearchRequest* pRequest);
    // The goal or pass-through object as the search sees it; FALSE for one
    // that cannot be used (gone, held, or in another area).
    BOOL TakeOccupant(LONG nId, CGameArea* pArea, BOOL bGoal, SOccupant& cOccupant, POINT& ptGoal);
    void ReleaseAll();

    CVntGame& m_cGame;
    CGameObjectArray& m_cObjects;
    CSnapshotBuffer& m_cSnapshot;
    CGameObject* m_pOwner = nullptr;
    LONG m_nOwnerId = CGameObjectArray::INVALID_INDEX;
    std::unique_ptr<SOccupant[]> m_pGoalObjects;
    std::unique_ptr<SOccupant[]> m_pPassObjects;
    std::unique_ptr<POINT[]> m_pGoals;
    SHORT m_nGoals = 0;
    CSearchRequest* m_pRequest = nullptr;
};

BOOL CRequestService::TakeOccupant(LONG nId, CGameArea* pArea, BOOL bGoal, SOccupant& c, POINT& ptGoal) {
    c = {nullptr, 1, FALSE, {-1, -1}, FALSE};
    ptGoal = {-1, -1};
    // A goal or pass-through object the update thread keeps is done without
    // after a few tries; the owner is waited for.
    CGameObject* pObject = m_cObjects.Share(
        nId, CGameObjectArray::SHARE_WAIT | CGameObjectArray::SHARE_LIMITED | CGameObjectArray::SHARE_YIELD,
        CGameObjectArray::THREAD_SEARCH);
    if (pObject == nullptr) return FALSE;
    if (!pObject->IsInArea() || pObject->m_pArea != pArea) {
        m_cObjects.ReleaseShare(nId, CGameObjectArray::THREAD_SEARCH, INFINITE);
        return FALSE;
    }
    c.pObject = pObject;
    c.nSize = 0;
    if (pObject->GetObjectType() == CGameObject::TYPE_SPRITE) {
        CGameSprite* pSprite = static_cast<CGameSprite*>(pObject);
        ptGoal = SquareOf(bGoal ? pSprite->GetPosDest() : *pSprite->GetPos());
        c.nSize = pSprite->m_animation.GetPersonalSpace();
        c.bYielding = pSprite->m_bCanBeShoved;
        c.ptSquare = SquareOf(*pSprite->GetPos());
        c.bMoving = pSprite->m_nSequence == CGameSprite::SEQ_WALK || pSprite->m_currAction.IsAction(ACTION_MOVE);
    } else {
        ptGoal = SquareOf(*pObject->GetPos());
    }
    return TRUE;
}

void CRequestService::ReleaseAll() {
    if (m_pOwner != nullptr) m_cObjects.ReleaseShare(m_nOwnerId, CGameObjectArray::THREAD_SEARCH, INFINITE);
    m_pOwner = nullptr;
    const CSearchRequest* r = m_pRequest;
    for (BYTE i = 0; m_pGoalObjects != nullptr && i < r->m_nGoalObjects; i++) {
        if (m_pGoalObjects[i].pObject != nullptr) {
            m_cObjects.ReleaseShare(r->m_pGoalObjects[i], CGameObjectArray::THREAD_SEARCH, INFINITE);
        }
        m_pGoalObjects[i].pObject = nullptr;
    }
    for (BYTE i = 0; m_pPassObjects != nullptr && i < r->m_nPassObjects; i++) {
        if (m_pPassObjects[i].pObject != nullptr) {
            m_cObjects.ReleaseShare(r->m_pPassObjects[i], CGameObjectArray::THREAD_SEARCH, INFINITE);
        }
        m_pPassObjects[i].pObject = nullptr;
    }
}

void CRequestService::Serve(CSearchRequest* pRequest, CSingleLock& cLock, BOOL bFront) {
    const BYTE nState = pRequest->m_serviceState;
    if (nState == CSearchRequest::STATE_STALE) {
        delete pRequest;
        return;
    }
    if (nState != CSearchRequest::STATE_WAITING) {
        AssertionFailed(__LINE__, __FILE__, "searchRequest->m_serviceState == CSearchRequest::STATE_WAITING", nullptr);
    }
    // The flag as it stands now: a stop that came during the last search
    // fails the requests still queued instead of searching them.
    if (m_cGame.m_bSearchThreadExit) {
        pRequest->m_serviceState = CSearchRequest::STATE_FAILED;
        return;
    }
    if (bFront && m_cGame.m_searchRequestsFront.IsEmpty()) m_cGame.m_bNoFrontSearchWaiting = TRUE;
    pRequest->m_serviceState = CSearchRequest::STATE_SERVICING;
    cLock.Unlock();

    m_pRequest = pRequest;
    m_nOwnerId = pRequest->m_sourceId;
    const BYTE nEnd = Search(pRequest);
    ReleaseAll();
    m_pGoalObjects.reset();
    m_pPassObjects.reset();
    m_pGoals.reset();
    m_pRequest = nullptr;

    cLock.Lock();
    CPathSearch* pSearch = m_cGame.m_pPathSearch;
    if (nEnd == CSearchRequest::STATE_DONE) {
        delete[] pRequest->m_pSteps;
        pRequest->m_pSteps = pSearch->TakePath(&pRequest->m_nSteps);
    }
    // Exactly one side deletes: an owner that gave the request up meanwhile
    // left it to the thread.
    if (pRequest->m_serviceState == CSearchRequest::STATE_STALE) {
        delete pRequest;
        return;
    }
    pRequest->m_serviceState = nEnd;
}

}  // namespace

// Everything between here and the end of the search runs without the request
// lock. The owner and the goal and pass-through objects stay shared from
// reading their positions until the snapshot is taken, so that positions and
// snapshot agree.
BYTE CRequestService::Search(CSearchRequest* r) {
    CPathSearch* pSearch = m_cGame.m_pPathSearch;
    pSearch->m_bSmooth = r->m_bRetry ? 0 : (r->m_nPathSearchFlag != 0);

    const BOOL bPassObjects = !r->m_bRetry && r->m_nPassObjects != 0;
    m_nGoals = static_cast<SHORT>(r->m_nGoalPoints + r->m_nGoalObjects);
    m_pGoals.reset(new (std::nothrow) POINT[m_nGoals + (bPassObjects ? r->m_nPassObjects : 0) + 1]);
    if (r->m_nGoalObjects != 0) m_pGoalObjects.reset(new (std::nothrow) SOccupant[r->m_nGoalObjects]());
    if (bPassObjects) m_pPassObjects.reset(new (std::nothrow) SOccupant[r->m_nPassObjects]());
    if (m_pGoals == nullptr || (r->m_nGoalObjects != 0 && m_pGoalObjects == nullptr) ||
        (bPassObjects && m_pPassObjects == nullptr)) {
        return CSearchRequest::STATE_FAILED;
    }
    const BOOL bGoalPoints = r->m_nGoalPoints != 0 && r->m_pGoalPoints != nullptr;
    for (BYTE i = 0; i < r->m_nGoalPoints; i++) m_pGoals[i] = bGoalPoints ? r->m_pGoalPoints[i] : POINT{-1, -1};

    // The owner.
    m_pOwner = m_cObjects.Share(m_nOwnerId, CGameObjectArray::SHARE_WAIT | CGameObjectArray::SHARE_YIELD,
                                CGameObjectArray::THREAD_SEARCH);
    CGameArea* pArea = m_pOwner != nullptr ? m_pOwner->m_pArea : nullptr;
    if (m_pOwner == nullptr || (r->m_bOccupiesSearchMap && !m_pOwner->IsInArea()) || pArea == nullptr ||
        &pArea->m_cSearchBitmap != r->m_pSearchBitmap) {
        return CSearchRequest::STATE_FAILED;
    }
    POINT ptOwner = SquareOf(*m_pOwner->GetPos());
    if (ptOwner.x < 0 || ptOwner.x > GRID_LAST) ptOwner.x = 0;
    if (ptOwner.y < 0 || ptOwner.y > GRID_LAST) ptOwner.y = 0;
    BYTE nOwnerSize = 0;
    BOOL bOwnerYielding = FALSE;
    BOOL bPassYielding = FALSE;
    if (m_pOwner->GetObjectType() == CGameObject::TYPE_SPRITE) {
        CGameSprite* pSprite = static_cast<CGameSprite*>(m_pOwner);
        nOwnerSize = pSprite->m_animation.GetPersonalSpace();
        bOwnerYielding = pSprite->m_bCanBeShoved;
        bPassYielding = pSprite->m_typeAI.m_nEA > CSearchRequest::GOOD_SIDE_CUTOFF ? FALSE : r->m_bPassYielding;
    }

    // Goal objects, then (unless a retry) pass-through objects.
    BOOL bGoalObject = FALSE;
    for (BYTE i = 0; i < r->m_nGoalObjects; i++) {
        POINT& ptGoal = m_pGoals[r->m_nGoalPoints + i];
        if (r->m_pGoalObjects != nullptr &&
            TakeOccupant(r->m_pGoalObjects[i], pArea, TRUE, m_pGoalObjects[i], ptGoal)) {
            bGoalObject = TRUE;
        } else if (r->m_pGoalObjects != nullptr) {
            r->m_pGoalObjects[i] = CGameObjectArray::INVALID_INDEX;
        }
    }
    if (!bGoalPoints && !bGoalObject) {
        return CSearchRequest::STATE_NO_GOAL;
    }
    for (BYTE i = 0; bPassObjects && i < r->m_nPassObjects; i++) {
        POINT& ptSquare = m_pGoals[m_nGoals + i];
        if (r->m_pPassObjects == nullptr ||
            !TakeOccupant(r->m_pPassObjects[i], pArea, FALSE, m_pPassObjects[i], ptSquare)) {
            if (r->m_pPassObjects != nullptr) r->m_pPassObjects[i] = CGameObjectArray::INVALID_INDEX;
        }
    }

    // The snapshot, sized from the grid and kept off the stack.
    CSearchBitmap* pMap = r->m_pSearchBitmap;
    const size_t nCells = pMap->GetSnapshotCells();
    if (nCells == 0 || !m_cSnapshot.Reserve(nCells) ||
        !pMap->SnapshotInit(r->m_terrainTable, m_cSnapshot.Cells(), m_cSnapshot.Size(), r->m_nAllegiance, nOwnerSize)) {
        return CSearchRequest::STATE_FAILED;
    }
    pArea->m_bSearching = 1;
    const SIZE grid = pMap->GetGridSize();
    const RECT rVirtual = {0, 0, grid.cx - 1, grid.cy - 1};

    // Positions are read: the shares go, and the marks of the creatures
    // walked toward and of moving pass-through creatures leave the copy.
    m_cObjects.ReleaseShare(m_nOwnerId, CGameObjectArray::THREAD_SEARCH, INFINITE);
    m_pOwner = nullptr;
    for (BYTE i = 0; i < r->m_nGoalObjects; i++) {
        SOccupant& c = m_pGoalObjects[i];
        if (c.pObject == nullptr) continue;
        m_cObjects.ReleaseShare(r->m_pGoalObjects[i], CGameObjectArray::THREAD_SEARCH, INFINITE);
        c.pObject = nullptr;
        pMap->SnapshotRemoveObject(c.ptSquare.x, c.ptSquare.y, c.nSize, c.bYielding);
    }
    for (BYTE i = 0; bPassObjects && i < r->m_nPassObjects; i++) {
        SOccupant& c = m_pPassObjects[i];
        if (c.pObject == nullptr) continue;
        m_cObjects.ReleaseShare(r->m_pPassObjects[i], CGameObjectArray::THREAD_SEARCH, INFINITE);
        c.pObject = nullptr;
        if (c.bMoving && r->m_pPassObjects[i] != r->m_sourceId) {
            pMap->SnapshotRemoveObject(c.ptSquare.x, c.ptSquare.y, c.nSize, c.bYielding);
        }
    }
    if (r->m_bOccupiesSearchMap) {
        pMap->SnapshotRemoveObject(ptOwner.x, ptOwner.y, nOwnerSize, bOwnerYielding);
        if (r->m_bRetry) pMap->SnapshotRestoreCorners(ptOwner.x, ptOwner.y, nOwnerSize, FALSE);
    }

    // Goal points are pulled back toward the owner onto open squares.
    BOOL bPlaced = FALSE;
    for (BYTE i = 0; i < r->m_nGoalPoints; i++) {
        POINT& pt = m_pGoals[i];
        if (pt.x == -1 || pt.y == -1) continue;
        if (r->m_bFirstGoalPointOnly && bPlaced) {
            pt = {-1, -1};
            continue;
        }
        POINT sq = SquareOf(pt);
        // A goal in the owner's own square is reached where it stands: its
        // path is that one square. A point off the grid's keys could never
        // be a goal of the search.
        const BOOL bOwnSquare = sq.x == ptOwner.x && sq.y == ptOwner.y && !r->m_bFromStartPoint;
        if (bOwnSquare ||
            (pArea->AdjustTargetForSearch(ptOwner.x, ptOwner.y, sq, bPassYielding, GOAL_ADJUST_STEPS) &&
             InKeyRange(sq))) {
            pt = sq;
            bPlaced = TRUE;
        } else {
            pt = {-1, -1};
        }
    }
    for (SHORT i = r->m_nGoalPoints; i < m_nGoals; i++) {
        if (!InKeyRange(m_pGoals[i])) m_pGoals[i] = {-1, -1};
    }
    if (!bPlaced && !bGoalObject) {
        pArea->m_bSearching = 0;
        return CSearchRequest::STATE_NO_GOAL;
    }

    POINT ptStart = ptOwner;
    LONG nMin = r->m_nMinNodes;
    LONG nMax = r->m_nMaxNodes;
    if (r->m_bFromStartPoint) {
        ptStart = r->m_ptStart;
        nMin = r->m_nMinNodesFromStart;
        nMax = r->m_nMaxNodesFromStart;
    }
    SHORT nSearch = CPathSearch::RESULT_NO_MEMORY;
    const BOOL bSearchable = InKeyRange(ptStart) && nMax > 1;
    if (bSearchable) {
        nSearch = pSearch->FindPath(&ptStart, m_pGoals.get(), m_nGoals, nMin, nMax, pMap, r, bPassYielding, &rVirtual);
    } else {
        PlatformLog("Path search: request of %ld refused: start (%ld, %ld), %ld nodes", static_cast<long>(m_nOwnerId),
                    static_cast<long>(ptStart.x), static_cast<long>(ptStart.y), static_cast<long>(nMax));
    }
    pArea->m_bSearching = 0;
    if (!bSearchable) return CSearchRequest::STATE_FAILED;
    r->m_nResult = nSearch;
    return CSearchRequest::STATE_DONE;
}

void PathSearchThread(void* pParam) {
    CVntGame& cGame = *static_cast<CVntGame*>(pParam);
    if (g_pTalvik != nullptr) g_pTalvik->RegisterThread();
    CSnapshotBuffer cSnapshot;
    CRequestService cService(cGame, cSnapshot);
    for (;;) {
        ThreadSafePoint();
        if (WaitForSingleObject(cGame.m_hSearchSemaphore, INFINITE) != WAIT_OBJECT_0) {
            PlatformLog("Path search: the wait for requests failed; the thread ends");
            return;
        }
        CSingleLock cLock(&cGame.m_searchRequestLock, TRUE);
        for (;;) {
            BOOL bFront = TRUE;
            CSearchRequest* pRequest = nullptr;
            if (!cGame.m_searchRequestsFront.IsEmpty()) {
                pRequest = cGame.m_searchRequestsFront.RemoveHead();
            } else if (!cGame.m_searchRequestsBack.IsEmpty()) {
                pRequest = cGame.m_searchRequestsBack.RemoveHead();
                bFront = FALSE;
            } else {
                break;
            }
            cService.Serve(pRequest, cLock, bFront);
        }
        // Wake-ups left by requests already served go, and the exit flag is
        // read under the same lock as the queues were found empty: a stop
        // that came while a search ran is seen here, not waited for.
        ResetEvent(cGame.m_hSearchSemaphore);
        if (cGame.m_bSearchThreadExit) return;
    }
}
