// A creature's road along a searched path: the request it hands the
// path-search thread, the found path arriving through a message so that
// every machine installs the same one, and the walk cell by cell in fixed
// point, with a blocked step undone and searched again.
//
// The creature owns its request until it is marked stale; only the thread
// deletes a request it may still hold. Every state change and queue
// operation happens under the game's search lock.
#include <cmath>
#include <cstring>
#include <new>
#include <optional>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinRandom.h"
#include "WinSync.h"
#include "areas/GameArea.h"
#include "areas/PathSearch.h"
#include "areas/SearchBitmap.h"
#include "areas/SearchRequest.h"
#include "base/TkAssert.h"
#include "creatures/GameSprite.h"
#include "creatures/GameSpriteWalk.h"
#include "game/GameAccess.h"
#include "game/GameGroup.h"
#include "game/VntGame.h"
#include "messages/MessageSprite.h"
#include "messages/PathCells.h"
#include "screens/KestraScreenDoor.h"
#include "messages/MessageHandler.h"

namespace {

constexpr BYTE MOVEMENT_FLIES = 2;
constexpr BYTE QUEUE_URGENT = 0;
constexpr BYTE QUEUE_BACKGROUND = 1;
constexpr LONG GRID = CSearchBitmap::GRID_ACTUALX;
constexpr BYTE BLOCKED = 255;

using MessagePosting::Post;

POINT CellOfKey(LONG nKey) { return {nKey % GRID, GRID - 1 - nKey / GRID}; }
POINT CellCentre(const POINT& c) { return {c.x * 16 + 8, c.y * 12 + 6}; }

void AssertNotStale(const CSearchRequest* pRequest) {
    if (pRequest->m_serviceState == CSearchRequest::STATE_STALE) {
        AssertionFailed(__LINE__, __FILE__, "m_currentSearchRequest->m_serviceState != CSearchRequest::STATE_STALE",
                        nullptr);
    }
}

// Whether the thread may hold the request now: queued (waiting with no
// delay left) or being searched.
BOOL HeldByThread(const CSearchRequest* pRequest) {
    const BYTE nState = pRequest->m_serviceState;
    return nState == CSearchRequest::STATE_SERVICING ||
           (nState == CSearchRequest::STATE_WAITING && pRequest->m_nDelay == 0);
}

// The footstep sound of the ground under the creature, bound to cSound.
void BindFootstepToGround(CGameSprite& cSprite, CSound& cSound) {
    if (cSprite.m_pArea == nullptr || cSprite.m_animation.m_animation == nullptr) return;
    const POINT& pt = cSprite.m_pos;
    const SHORT nGround = cSprite.m_pArea->m_cSearchBitmap.GetTerrainCode(pt.x / 16, pt.y / 12);
    const std::optional<CString> sName = cSprite.m_animation.GetFootstepSound(nGround);
    BindSound(cSound, sName.has_value() ? *sName : CString());
}

}  // namespace

void CGameSprite::FreeCurrentPath() {
    delete[] m_pPath;
    m_pPath = nullptr;
}

void CGameSprite::ClearPaths() {
    while (!m_queuedPaths.IsEmpty()) delete[] static_cast<LONG*>(m_queuedPaths.RemoveHead());
    m_queuedPathLengths.RemoveAll();
}

POINT CGameSprite::GetPosDest() {
    if (m_pPath == nullptr) return m_pos;
    return m_posStepTarget;
}

void CGameSprite::QueueRequest(CSearchRequest* pRequest) {
    CVntGame* pGame = Game();
    if (pGame == nullptr) {
        pRequest->m_serviceState = CSearchRequest::STATE_FAILED;
        return;
    }
    pRequest->m_bFromStartPoint = pRequest->m_bFromStartPoint != 0 ? 1 : 0;
    pGame->QueueSearchRequest(pRequest);
}

void CGameSprite::RequestPath(const POINT& pt, BOOL bRandomDelay) {
    m_bNoPath = FALSE;
    FreeCurrentPath();
    DropSearchRequest();
    if (m_pArea == nullptr || m_animation.m_animation == nullptr) return;
    CSearchRequest* pRequest = new (std::nothrow) CSearchRequest();
    if (pRequest == nullptr) return;
    const BOOL bFlies = m_animation.GetMovementType() == MOVEMENT_FLIES;
    pRequest->m_pSearchBitmap = &m_pArea->m_cSearchBitmap;
    memcpy(pRequest->m_terrainTable, bFlies ? m_flyingTerrainTable : m_terrainTable, sizeof(pRequest->m_terrainTable));
    // Only a search again after a blocked step waits a random while; the
    // thread then keeps the walker's corners and leaves its path unsmoothed.
    pRequest->m_bRetry = bRandomDelay ? TRUE : FALSE;
    pRequest->m_nDelay = bRandomDelay ? static_cast<BYTE>(static_cast<DWORD>(WinRand()) % 15) : 0;
    pRequest->m_bOccupiesSearchMap = !bFlies;
    pRequest->m_nPathSearchFlag = m_animation.GetPathSearchFlag();
    pRequest->m_sourceId = m_id;
    pRequest->m_nAllegiance = m_typeAI.m_nEA;
    pRequest->m_bFromStartPoint = QUEUE_URGENT;
    if (!pRequest->SetGoalPoints(1)) {
        delete pRequest;
        return;
    }
    pRequest->m_pGoalPoints[0] = pt;
    m_currentSearchRequest = pRequest;
    if (pRequest->m_nDelay == 0) QueueRequest(pRequest);
    SetSequence(SEQ_READY);
}

void CGameSprite::SubmitSearchRequest(CSearchRequest* pRequest, BOOL bRandomDelay, BYTE nQueueKind) {
    if (pRequest == nullptr) return;
    m_bNoPath = FALSE;
    if (nQueueKind == QUEUE_URGENT) FreeCurrentPath();
    if (pRequest != m_currentSearchRequest) DropSearchRequest();
    m_currentSearchRequest = pRequest;
    pRequest->m_serviceState = CSearchRequest::STATE_WAITING;
    pRequest->m_bRetry = bRandomDelay ? TRUE : FALSE;
    pRequest->m_nDelay = bRandomDelay ? static_cast<BYTE>(static_cast<DWORD>(WinRand()) % 15) : 0;
    pRequest->m_bFromStartPoint = nQueueKind == QUEUE_BACKGROUND ? 1 : 0;
    if (pRequest->m_nDelay == 0) QueueRequest(pRequest);
    SetSequence(SEQ_READY);
}

void CGameSprite::DropSearchRequest() {
    if (m_currentSearchRequest == nullptr) return;
    CSearchRequest* pRequest = m_currentSearchRequest;
    m_currentSearchRequest = nullptr;
    CVntGame* pGame = Game();
    if (pGame == nullptr) {
        delete pRequest;
        return;
    }
    pGame->AbandonSearchRequest(pRequest);
}

BOOL CGameSprite::SetPath(LONG* pPath, SHORT nPath) {
    FreeCurrentPath();
    // Paths arrive from other players: one that is empty or leaves the
    // grid would have the walk read past it or off the map.
    BOOL bUsable = pPath != nullptr && nPath > 0;
    const SIZE grid = m_pArea != nullptr ? m_pArea->m_cSearchBitmap.GetGridSize() : SIZE{GRID, GRID};
    for (SHORT i = 0; bUsable && i < nPath; i++) {
        if (pPath[i] < 0 || pPath[i] >= GRID * GRID) {
            bUsable = FALSE;
            break;
        }
        const POINT c = CellOfKey(pPath[i]);
        bUsable = c.x < grid.cx && c.y < grid.cy;
    }
    if (!bUsable) {
        WalkLogOnce("path", "A creature: a path of %d steps that leaves the area refused", static_cast<int>(nPath));
        delete[] pPath;
        return FALSE;
    }
    m_pPath = pPath;
    m_nPath = nPath;
    m_nPathStep = 1;
    m_posStepTarget = {m_pos.x + 4, m_pos.y + 3};
    const POINT cFirst = CellOfKey(pPath[0]);
    const POINT cLast = CellOfKey(pPath[nPath - 1]);
    m_bShortPath = labs(cFirst.x - cLast.x) <= 4 && labs(cFirst.y - cLast.y) <= 4 && nPath <= 4;
    SetSequence(SEQ_WALK);
    return TRUE;
}

// A fresh copy of a request takes the place of one the thread holds, which
// is left to it marked stale; FALSE without memory for the copy.
BOOL CGameSprite::ReplaceHeldRequest() {
    CSearchRequest* pCopy = new (std::nothrow) CSearchRequest(*m_currentSearchRequest);
    if (pCopy == nullptr) return FALSE;
    m_currentSearchRequest->m_serviceState = CSearchRequest::STATE_STALE;
    m_currentSearchRequest = pCopy;
    return TRUE;
}

void CGameSprite::ServiceSearchRequest() {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    CSingleLock cLock(&pGame->m_searchRequestLock, TRUE);
    CSearchRequest* pRequest = m_currentSearchRequest;
    AssertNotStale(pRequest);
    const BYTE nState = pRequest->m_serviceState;
    if (nState == CSearchRequest::STATE_WAITING) {
        if (pRequest->m_nDelay > 1) {
            pRequest->m_nDelay--;
        } else if (pRequest->m_nDelay == 1) {
            pRequest->m_nDelay = 0;
            cLock.Unlock();
            QueueRequest(pRequest);
        } else if (pRequest->m_bFromStartPoint != 0) {
            // The walk reached the end of its partial path while the rest
            // is still searched in the background: it is wanted now.
            const BOOL bCopied = ReplaceHeldRequest();
            cLock.Unlock();
            if (bCopied) {
                SubmitSearchRequest(m_currentSearchRequest, FALSE, QUEUE_URGENT);
            } else {
                m_currentSearchRequest = nullptr;
                SetSequence(SEQ_TURN);
            }
        }
        return;
    }
    if (nState == CSearchRequest::STATE_FAILED || nState == CSearchRequest::STATE_NO_GOAL) {
        if (nState == CSearchRequest::STATE_NO_GOAL) m_bNoPath = TRUE;
        cLock.Unlock();
        delete pRequest;
        m_currentSearchRequest = nullptr;
        // A search that gives no path to share ends the request with it, so
        // that a later walk of the leader's own is not handed to the group.
        m_bShareGroupPath = m_bShareGroupPath2 = FALSE;
        SetSequence(SEQ_TURN);
        return;
    }
    if (nState != CSearchRequest::STATE_DONE) return;
    cLock.Unlock();

    LONG* pSteps = pRequest->m_pSteps;
    const SHORT nSteps = pRequest->m_nSteps;
    pRequest->m_pSteps = nullptr;
    pRequest->m_nSteps = 0;
    if (nSteps <= 0 || pSteps == nullptr) {
        // A done search without steps is the thread's fault; the creature
        // stands rather than walk nothing.
        WalkLogOnce("no steps", "A creature: a finished path search without steps dropped");
        delete[] pSteps;
        delete pRequest;
        m_currentSearchRequest = nullptr;
        SetSequence(SEQ_TURN);
        return;
    }
    const CString sArea = m_pArea != nullptr ? m_pArea->m_resRef.GetResRefString() : CString("NO_AREA");
    const LONG nStartCell = CPathSearch::GetKey(m_pos.x / 16, m_pos.y / 12);
    Post(new CMessageSetPath(m_id, m_id, sArea, nStartCell, pSteps, nSteps, 1, m_posDest));
    if (pRequest->m_nResult == CPathSearch::RESULT_GOAL || nSteps == 1) {
        delete pRequest;
        m_currentSearchRequest = nullptr;
        if (nSteps == 1) {
            // Already there: nothing to walk, nor to share.
            m_bShareGroupPath = m_bShareGroupPath2 = FALSE;
            Post(new CMessageClearPath(m_id, m_id));
            if (m_nSequence != SEQ_TURN) Post(new CMessageSetSequence(m_id, m_id, static_cast<BYTE>(SEQ_TURN)));
            delete[] pSteps;
            return;
        }
    } else {
        // A partial path: walked now while the rest is searched from its end.
        pRequest->m_ptStart = CellOfKey(pSteps[nSteps - 1]);
        SubmitSearchRequest(pRequest, FALSE, QUEUE_BACKGROUND);
    }
    SetSequence(SEQ_WALK);
    UpdateFootstepSound();
    if (m_bShareGroupPath) {
        // The leader of a formation that follows it: the others walk the
        // same steps behind it, each taking its own copy.
        pGame->GetGroup()->GroupFollowPath(pSteps, nSteps, m_posDest, m_pos, m_bShareGroupPath2);
        m_bShareGroupPath = m_bShareGroupPath2 = FALSE;
    }
    delete[] pSteps;
}

void CGameSprite::EndPath() {
    FreeCurrentPath();
    SetSequence(m_currentSearchRequest != nullptr ? SEQ_READY : SEQ_TURN);
}

// Undoes a step into a cell another creature holds and searches again after
// a random delay, so that a crowd does not search in one tick.
void CGameSprite::SearchAgainAfterBlock() {
    if (m_currentSearchRequest == nullptr) {
        const POINT cLast = CellOfKey(m_pPath[m_nPath - 1]);
        RequestPath(CellCentre(cLast), TRUE);
        return;
    }
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    CSingleLock cLock(&pGame->m_searchRequestLock, TRUE);
    AssertNotStale(m_currentSearchRequest);
    if (HeldByThread(m_currentSearchRequest)) {
        const BOOL bCopied = ReplaceHeldRequest();
        cLock.Unlock();
        if (!bCopied) {
            m_currentSearchRequest = nullptr;
            FreeCurrentPath();
            SetSequence(SEQ_TURN);
            return;
        }
    } else {
        cLock.Unlock();
        delete[] m_currentSearchRequest->m_pSteps;
        m_currentSearchRequest->m_pSteps = nullptr;
        m_currentSearchRequest->m_nSteps = 0;
    }
    SubmitSearchRequest(m_currentSearchRequest, TRUE, QUEUE_URGENT);
}

void CGameSprite::FollowPath() {
    if (m_pPath == nullptr) {
        if (m_currentSearchRequest != nullptr) ServiceSearchRequest();
        return;
    }
    if (m_pArea == nullptr || m_animation.m_animation == nullptr) return;
    if (m_posStepTarget.x / 8 == (m_pos.x + 4) / 8 && m_posStepTarget.y / 6 == (m_pos.y + 3) / 6) {
        if (m_nPathStep >= m_nPath) {
            EndPath();
            if (m_nDirectionAfterWalk >= 0) {
                const POINT cHere = PathCells::CellOfPoint(m_pos);
                if (PathCells::CellDistance(cHere, PathCells::CellOfPoint(m_posAfterWalk)) >= 2) {
                    JumpToPoint(m_posAfterWalk.x, m_posAfterWalk.y, FALSE);
                }
                SetDirection(m_nDirectionAfterWalk);
                m_nDirectionAfterWalk = -1;
            }
            // Where a walk ends is what every machine of a session must agree
            // on, and where a player finds the walker; a character the
            // player made has no script name, its own name says who.
            const CString sWho = GetLogName();
            PlatformLog("Creature %s: walked to %ld,%ld, facing %d", static_cast<LPCSTR>(sWho),
                        static_cast<long>(m_pos.x), static_cast<long>(m_pos.y), static_cast<int>(m_nDirection));
            if (!m_bVisibilityUpdated && IsPartyMember()) {
                m_pArea->m_cVisibility.UpdateCharacter(m_posLastVisibility, m_pos, m_id, m_visibleTerrainTable);
                m_posLastVisibility = m_pos;
                m_bVisibilityUpdated = TRUE;
            }
            return;
        }
        const POINT c = CellOfKey(m_pPath[m_nPathStep]);
        m_nPathStep++;
        m_posStepTarget = CellCentre(c);
        const LONG dx = c.x * 16 + 8 - m_pos.x;
        const LONG dy = c.y * 16 + 8 - m_pos.y * 4 / 3;
        const LONG d = static_cast<LONG>(std::floor(std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy) + 0.5));
        if (d == 0) {
            EndPath();
            return;
        }
        const LONG s = m_animation.GetMoveScale();
        if (s > 8) {
            const LONG n = d < s ? 1 : (s / 2 + d) / s;
            m_posStep = {dx * 1024 / n, dy * 1024 / n};
        } else {
            m_posStep = {dx * 1024 * s / d, dy * 1024 * s / d};
        }
        SetDirectionToward(m_posStepTarget);
    }
    if (m_bShortPath) {
        m_bWalkBackwards = FALSE;
    } else {
        const LONG nTurn = ((m_nDirectionWanted - m_nDirection) % 16 + 16) % 16;
        m_bWalkBackwards = nTurn >= 5 && nTurn <= 8;
    }
    SetSequence(SEQ_WALK);

    const POINT ptFixedBefore = m_posFixed;
    m_posLast = m_pos;
    m_posFixed.x += m_posStep.x;
    m_posFixed.y += m_posStep.y;
    m_pos = {m_posFixed.x >> 10, (m_posFixed.y * 3 / 4) >> 10};

    BOOL bUndone = FALSE;
    const POINT cOld = {m_posLast.x / 16, m_posLast.y / 12};
    const POINT cNew = {m_pos.x / 16, m_pos.y / 12};
    CSearchBitmap& cSearch = m_pArea->m_cSearchBitmap;
    if ((cOld.x != cNew.x || cOld.y != cNew.y) && m_animation.GetMovementType() != MOVEMENT_FLIES) {
        RemoveSearchMark();
        const BYTE nSpace = m_animation.GetPersonalSpace();
        if (IsControlledHere() && cSearch.CheckPersonalSpace(cNew, m_terrainTable, nSpace, TRUE) == BLOCKED &&
            !PushAsideOccupants(cOld, cNew)) {
            bUndone = TRUE;
            m_pos = m_posLast;
            m_posFixed = ptFixedBefore;
            if (GetDeactivated() == 0) AddSearchMark();
            SearchAgainAfterBlock();
        } else {
            if (GetDeactivated() == 0) AddSearchMark();
            // The step that sounds next takes the new ground; the count
            // and the alternation go on.
            BindFootstepToGround(*this, m_sndFootsteps[m_nFootstepIndex]);
        }
    }
    if (!bUndone) {
        StepFootsteps();
        m_sndOverlay.SetPosition(m_pos.x, m_pos.y, m_posZ);
        m_sndWalk.SetPosition(m_pos.x, m_pos.y, m_posZ);
    }
    if ((m_pos.x / 32 != m_posLastVisibility.x / 32 || m_pos.y / 32 != m_posLastVisibility.y / 32) &&
        IsPartyMember()) {
        SHORT nCode = 0;
        // The cell the creature stands in: a step undone left it where it was.
        const POINT cHere = {m_pos.x / 16, m_pos.y / 12};
        if (cSearch.GetCost(cHere, m_terrainTable, nCode, FALSE) != BLOCKED) {
            m_pArea->m_cVisibility.UpdateCharacter(m_posLastVisibility, m_pos, m_id, m_visibleTerrainTable);
            m_posLastVisibility = m_pos;
            m_bVisibilityUpdated = TRUE;
        } else {
            m_bVisibilityUpdated = FALSE;
        }
        NoteMovedOnMap();
    }
}

// The footstep of the ground under the creature; a ground without one, or
// a name without a sound resource, leaves the footsteps silent until the
// next choice.
void CGameSprite::UpdateFootstepSound() {
    m_nFootstepCounter = 0;
    m_nFootstepIndex = 0;
    BindFootstepToGround(*this, m_sndFootsteps[0]);
}

void CGameSprite::StepFootsteps() {
    if (!MakesMovementSounds() || !IsInVisibleArea() || m_animation.m_animation == nullptr) return;
    const DWORD nInterval = static_cast<DWORD>(m_animation.GetFootstepInterval());
    const DWORD nCount = static_cast<DWORD>(m_nFootstepCounter);
    m_nFootstepCounter++;
    if (nInterval == 0 || nCount % nInterval != 0) return;
    CSound& cOther = m_sndFootsteps[m_nFootstepIndex];
    m_nFootstepIndex ^= 1;
    CSound& cSound = m_sndFootsteps[m_nFootstepIndex];
    cSound.Stop();
    if (cSound.m_resWave.GetResRef().IsNotEqual(cOther.m_resWave.GetResRef())) {
        cSound.m_resWave.SetResRef(cOther.m_resWave.GetResRef(), TRUE, FALSE);
    }
    if (cSound.m_resWave.GetResRef().IsEmpty()) return;
    cSound.SetPriority(SoundPriorityAt(m_pos.x, m_pos.y));
    cSound.PlayAtPosition(m_pos.x, m_pos.y, m_posZ, FALSE);
}
