// The selection group: the creatures the player has selected, which take the
// player's orders together.
//
// The membership that clicks read, the orders as entry points and the
// formation markers the group shows. An action order reaches every member's
// action queue; moves, stops and guard orders come with the creatures'
// movement. The group keeps the last orders it was given as well, so that
// what the player asked for can be seen.
#pragma once

#include <deque>
#include <vector>

#include "AfxList.h"
#include "WinTypes.h"
#include "script/AIAction.h"

// One order given to the group.
struct CGameGroupOrder {
    enum Kind { MOVE, STOP, GUARD, ACTION };
    Kind m_nKind;
    POINT m_pt;
    BOOL m_bQueue;
    SHORT m_nFormation;
    POINT m_ptFacing;
    LONG m_nRadius;
    // ACTION: the action and whether the members' queues were cleared.
    CAIAction m_cAction;
};

class CGameGroup {
public:
    // How many of the last orders the group keeps.
    static constexpr size_t MAX_KEPT_ORDERS = 32;

    CGameGroup();
    ~CGameGroup();

    // Adds an id at the end; sets m_bChanged.
    void Add(LONG nId);
    void RemoveAll();
    int GetCount() const { return m_members.GetCount(); }
    BOOL IsMember(LONG nId) const;
    // Lists a creature in portrait order (before the first member whose
    // portrait comes later or who has none), or takes it out; both set
    // m_bChanged.
    void AddMember(LONG nId);
    void RemoveMember(LONG nId);

    // Orders: move to a point (queued behind current orders or not) in a
    // formation turned towards a facing point ((-1, -1) for none); stop;
    // guard a point; one action for every member (their queues cleared
    // first with bClearQueues).
    void GroupMove(const POINT& pt, BOOL bQueue, SHORT nFormation, const POINT& ptFacing);
    void GroupStop();
    void GroupGuardPoint(const POINT& pt, SHORT nFormation, const POINT& ptFacing, LONG nRadius);
    void GroupAction(const CAIAction& cAction, BOOL bClearQueues, const CAIAction* pMemberAction);
    // Whether the group is led by a party member (its first member).
    BOOL IsPartyLeader() const;
    // The member ids in order.
    void GetMemberIds(std::vector<LONG>& aIds) const;
    // Shows the formation markers from a start point, turned towards a
    // facing point ((-1, -1) for none), or takes them away.
    void SetFormationMarkers(const POINT& ptStart, SHORT nFormation, const POINT& ptFacing);
    void ClearFormationMarkers();
    // Where each member stands in a formation, turned by an angle in degrees
    // (growing from +x towards +y), in thousandths of a search square: one
    // entry a member, at least six with bAtLeastSix, else at least one.
    // Formation 12 (and every member past the twelfth) keeps the members'
    // places relative to the leader; numbers without a layout give (0, 0).
    std::vector<POINT> GetFormationOffsets(SHORT nFormation, SHORT nAngle, BOOL bAtLeastSix) const;
    // The first member; -1 for an empty group.
    LONG GetLeader() const;
    // Tells every member creature the travel region the group was sent to.
    void SetTravelRegion(LONG nRegionId);
    // Turns points in place by an angle in degrees.
    static void RotateOffsets(POINT* pPoints, size_t nCount, SHORT nAngle);

    // Set whenever a member comes or goes; readers clear it.
    LONG m_bChanged;
    // Set when a quick weapon is chosen: the next click on the enemy just
    // attacked orders the attack again.
    BYTE m_bReorder = 0;
    // Member ids.
    CPtrList m_members;
    // The formation markers shown: whether, from where, which formation and
    // towards which point.
    BOOL m_bMarkersShown;
    POINT m_ptMarkerStart;
    SHORT m_nMarkerFormation;
    POINT m_ptMarkerFacing;
    // The last orders, oldest first.
    std::deque<CGameGroupOrder> m_lOrders;

private:
    void Keep(const CGameGroupOrder& cOrder);
};
