// The walking route over an area's search grid: an A-star search from one
// start square to the nearest of several goal squares, on the costs of the
// search map's snapshot, within node limits that keep one search from
// starving the others. The route is a list of square keys, start first,
// optionally thinned by pivot smoothing so that a mover walks straight lines
// where the terrain allows.
//
// A square (x, y), 0 <= x, y <= 319, has the key (319 - y) x 320 + x; -1 is
// no square.
//
// Threads: the game owns one instance and only the path-search thread uses
// it. The search reads the snapshot, the area's explored bits, the served
// request's state (its owner may mark it stale at any moment) and the game's
// front-waiting flag; it takes no lock.
#pragma once

#include <atomic>

#include "WinTypes.h"

class CSearchBitmap;
class CSearchRequest;
class CGameSettings;

// One search node. Nodes live in the shared pool and are valid only during
// one search.
struct CPathNode {
    // The node from which this one was reached with its current cost; null
    // for the start.
    CPathNode* m_pPredecessor;
    LONG m_nKey;
    // Cost from the start, and the estimate of the rest: f is their sum,
    // taken wide so that the estimate of no goal at all cannot overflow it.
    LONG m_nG;
    LONG m_nH;
    LONGLONG F() const { return static_cast<LONGLONG>(m_nG) + m_nH; }
    // 1 while the node is in the open list.
    BYTE m_bOpen;
};

class CPathSearch {
public:
    static constexpr LONG GRID_ACTUALX = 320;
    static constexpr LONG GRID_ACTUALY = 320;
    static constexpr LONG GRID_KEYS = GRID_ACTUALX * GRID_ACTUALY;
    // No search uses more nodes than this.
    static constexpr LONG NODE_POOL_MAX = 102400;
    // A search stops here as soon as a front request waits.
    static constexpr LONG FRONT_WAITING_LIMIT = 40000;
    // "Path Search Nodes": what a value outside the accepted range becomes.
    static constexpr LONG NODES_DEFAULT = 32000;
    static constexpr LONG NODES_LEAST = 4000;
    static constexpr LONG NODES_MOST = 400000;
    // Results of FindPath.
    static constexpr SHORT RESULT_GOAL = 1;
    static constexpr SHORT RESULT_PARTIAL = 0;
    static constexpr SHORT RESULT_NO_MEMORY = -1;
    // The estimate's distance when no goal is usable.
    static constexpr LONG NO_GOAL_DISTANCE = 429496729;

    static LONG GetKey(LONG x, LONG y) { return (GRID_ACTUALY - 1 - y) * GRID_ACTUALX + x; }
    static POINT GetSquare(LONG nKey) { return {nKey % GRID_ACTUALX, GRID_ACTUALY - 1 - nKey / GRID_ACTUALX}; }

    // Over the game's list grid of GRID_KEYS node pointers (a null grid is a
    // programmer's error). bNoFrontSearchWaiting is the game's flag that lets
    // a search go past its lower node limit. The first instance reads the
    // node budget from the game's settings file and sets the limits every
    // new request takes.
    CPathSearch(CPathNode** pListGrid, const std::atomic<BOOL>& bNoFrontSearchWaiting);
    // The last instance frees the node pool.
    ~CPathSearch();
    CPathSearch(const CPathSearch&) = delete;
    CPathSearch& operator=(const CPathSearch&) = delete;

    // "Program Options"/"Path Search Nodes" as a search uses it: 32000 for a
    // value outside 4000..400000.
    static LONG ReadNodeSetting(const CGameSettings& cSettings);
    // The node budget in force, for the settings file: the one the first
    // instance read, or the file's own while none has been built.
    static LONG GetNodeSetting(const CGameSettings& cSettings);

    // Searches from ptStart to the nearest of nGoalPoints goal squares (a -1
    // coordinate marks an empty goal) over the squares of gridVirtual (left,
    // top, right, bottom, inclusive; null for the whole 320 by 320), on the
    // snapshot of pSearchBitmap. RESULT_GOAL when a goal was reached,
    // RESULT_PARTIAL when the search stopped first (the path then leads to
    // the node that came closest), RESULT_NO_MEMORY without a path. The
    // search stops at the next node once pRequest (may be null) turns stale.
    // The path is kept in the object for TakePath.
    SHORT FindPath(const POINT* startPoint, const POINT* goalPoints, SHORT nGoalPoints, LONG minNodeLimit,
                   LONG maxNodeLimit, CSearchBitmap* pSearchBitmap, const CSearchRequest* pRequest, BOOL bPassYielding,
                   const RECT* gridVirtual);
    // Hands the stored path over without its removed entries; the caller
    // frees it with delete[]. Null and 0 without a path. A path longer than
    // 32767 keys is cut to its first 32767, which the caller walks as a
    // partial path.
    LONG* TakePath(SHORT* nSteps);
    void ClearPath();
    // The next stored square, (-1, -1) once the path is used up.
    void GetNextStep(POINT* bufferPoint);

    // Pivot smoothing of built paths, on when non-zero.
    LONG m_bSmooth;
    // How many nodes the last search took from the open list.
    LONG m_nNodesExpanded;

    // The limits every new request takes; 4000, 500, 1000 and 200 until the
    // first instance is built.
    static LONG s_nMaxNodes;
    static LONG s_nMinNodes;
    static LONG s_nMaxNodesFromStart;
    static LONG s_nMinNodesFromStart;

private:
    LONG GetEstimate(LONG nKey) const;
    void OpenListInsert(CPathNode* pNode);
    CPathNode* OpenListRemoveMin();
    SHORT BuildPath(CPathNode* pEnd, CSearchBitmap* pSearchBitmap, BOOL bPassYielding);
    // Thins the run between pivots p0 (nearer the goal) and p2 when the
    // straight line between them costs what the run costs.
    void SmoothSegment(LONG& p0, LONG& p1, LONG& p2, BYTE nSegmentCost, CSearchBitmap* pSearchBitmap,
                       BOOL bPassYielding);
    // Room for nNodes pool nodes and as many open-list places.
    static BOOL ReservePool(LONG nNodes);

    CPathNode** m_pListGrid;
    const std::atomic<BOOL>& m_bNoFrontSearchWaiting;
    // The open list: a binary heap on f in places 1..m_nOpenCount of the
    // shared heap array.
    LONG m_nOpenCount;
    // The goal squares of the running search; (-1, -1) for an empty goal.
    POINT* m_pGoals;
    SHORT m_nGoals;
    LONG* m_pPath;
    LONG m_nPath;
    LONG m_nCurrentStep;

    static SHORT s_nInstances;
    static CPathNode* s_pNodePool;
    static CPathNode** s_pOpenList;
    static LONG s_nNodePoolSize;
};
