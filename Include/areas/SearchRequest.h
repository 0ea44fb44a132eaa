// A mover's request for a path: its goals (points and objects), the objects
// whose personal space it may disregard, its terrain table and node limits;
// and, once the path-search thread has served it, the result and the steps.
//
// Ownership: the owner creates the request and queues it on the game
// (CVntGame::QueueSearchRequest). While it is queued or served the thread
// may touch it; once the thread has set STATE_NO_GOAL, STATE_DONE or
// STATE_FAILED it belongs to the owner again, which reads and deletes it. An
// owner that gives up a queued request marks it stale
// (CVntGame::AbandonSearchRequest) and forgets it: the thread then deletes
// it. Every change of a queued request's state happens under the game's
// search-request lock, so exactly one side deletes a request.
#pragma once

#include <atomic>

#include "WinTypes.h"

class CSearchBitmap;

class CSearchRequest {
public:
    // Service states.
    static constexpr BYTE STATE_WAITING = 0;
    static constexpr BYTE STATE_SERVICING = 1;
    static constexpr BYTE STATE_NO_GOAL = 2;
    static constexpr BYTE STATE_DONE = 3;
    static constexpr BYTE STATE_STALE = 4;
    static constexpr BYTE STATE_FAILED = 5;

    // The allegiance at or below which unexplored squares are closed to the
    // mover, and above which it never passes yielding occupants.
    static constexpr BYTE GOOD_SIDE_CUTOFF = 30;

    // Waiting, no goals, an impassable terrain table, the node limits of the
    // path search in force.
    CSearchRequest();
    // A request for a new search on the same terms as cSource: waiting, not a
    // retry, not from a start point, no result; the goal and pass-through
    // arrays duplicated (an array that cannot be allocated is left empty).
    CSearchRequest(const CSearchRequest& cSource);
    ~CSearchRequest();
    CSearchRequest& operator=(const CSearchRequest&) = delete;

    // Gives the request room for that many goal points, goal objects or
    // pass-through objects (the old ones are dropped); FALSE without memory,
    // the array then empty.
    BOOL SetGoalPoints(BYTE nPoints);
    BOOL SetGoalObjects(BYTE nObjects);
    BOOL SetPassObjects(BYTE nObjects);

    // Written by the owner under the lock (stale) and by the thread; the
    // search reads it at every node.
    std::atomic<BYTE> m_serviceState;
    // Ticks the owner still waits before queueing the request.
    BYTE m_nDelay;
    // The request repeats a search while the owner follows a path: no
    // smoothing, pass-through objects left alone, the owner's corners kept.
    BOOL m_bRetry;
    BYTE m_nAllegiance;
    BYTE m_nPassObjects;
    BYTE m_nGoalObjects;
    BYTE m_nGoalPoints;
    // The owner's personal space is marked in the search map (FALSE for a
    // flying mover).
    BOOL m_bOccupiesSearchMap;
    // Search from m_ptStart with the start-point limits; queued at the back.
    BYTE m_bFromStartPoint;
    // The search map of the owner's area.
    CSearchBitmap* m_pSearchBitmap;
    BYTE m_terrainTable[16];
    // Non-zero turns pivot smoothing on.
    LONG m_nPathSearchFlag;
    // Keep only the first goal point that can be placed.
    BOOL m_bFirstGoalPointOnly;
    LONG m_sourceId;
    // A search square.
    POINT m_ptStart;
    LONG* m_pPassObjects;
    LONG* m_pGoalObjects;
    // Area pixels.
    POINT* m_pGoalPoints;
    LONG m_nMinNodes;
    LONG m_nMaxNodes;
    LONG m_nMinNodesFromStart;
    LONG m_nMaxNodesFromStart;
    // The owner may pass yielding occupants at extra cost.
    BOOL m_bPassYielding;
    // 1 a goal was reached, 0 a partial path, -1 out of memory.
    SHORT m_nResult;
    SHORT m_nSteps;
    // Square keys, start first; owned by the request until taken.
    LONG* m_pSteps;
};

// The path-search thread's procedure; its argument is the game (CVntGame)
// whose queues it serves. It ends when it wakes to find the game's exit flag
// set, after failing whatever is still queued.
void PathSearchThread(void* pGame);
