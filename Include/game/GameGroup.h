// The selection group: the creatures the player has selected, which take the
// player's orders together.
//
// Only the membership that clicks read exists so far, with the orders as
// entry points: giving each member its actions comes with the game state's
// group and the creatures' action queues.
#pragma once

#include "AfxList.h"
#include "WinTypes.h"

class CGameGroup {
public:
    CGameGroup();
    ~CGameGroup();

    // Adds an id at the end; sets m_bChanged.
    void Add(LONG nId);
    void RemoveAll();
    int GetCount() const { return m_members.GetCount(); }

    // Orders: move to a point (queued behind current orders or not) in a
    // formation turned towards a facing point ((-1, -1) for none); stop; show
    // the formation markers; guard a point.
    void GroupMove(const POINT& pt, BOOL bQueue, SHORT nFormation, const POINT& ptFacing);
    void GroupStop();
    void SetFormationMarkers(const POINT& ptStart, SHORT nFormation, const POINT& ptFacing);
    void GroupGuardPoint(const POINT& pt, SHORT nFormation, const POINT& ptFacing, LONG nRadius);

    // Set whenever a member comes or goes; readers clear it.
    LONG m_bChanged;
    // Member ids.
    CPtrList m_members;
};
