// The selection group: the creatures the player has selected, which take the
// player's orders together: party members first in portrait order, then the
// others in the order they were selected.
//
// Move and guard orders place the members in one of 13 formations turned
// towards the order's direction and write their actions straight into the
// members' queues; the other orders post one message per member. The
// formation tables also place creatures for the callers that spread several
// around a point. Update thread only; members are reached through the object
// registry.
#pragma once

#include <deque>
#include <vector>

#include "AfxList.h"
#include "WinTypes.h"
#include "script/AIAction.h"
#include "script/AITrigger.h"

class CSearchBitmap;
class CGameSprite;

// One order given to the group, kept so that what the player asked for can
// be seen (the area demo logs them).
struct CGameGroupOrder {
    enum Kind { MOVE, STOP, GUARD, ACTION };
    Kind m_nKind;
    POINT m_pt;
    BOOL m_bQueue;
    SHORT m_nFormation;
    POINT m_ptFacing;
    LONG m_nRadius;
    CAIAction m_cAction;
};

class CGameGroup {
public:
    // How many of the last orders the group keeps.
    static constexpr size_t MAX_KEPT_ORDERS = 32;
    // Action ids the orders build.
    static constexpr SHORT ACTION_ATTACK = 3;
    static constexpr SHORT ACTION_MOVE = 23;
    static constexpr SHORT ACTION_GUARD = 27;
    static constexpr SHORT ACTION_SHORT_WAIT = 83;
    static constexpr SHORT ACTION_FACE = 84;
    static constexpr SHORT ACTION_LEAD = 88;
    static constexpr SHORT ACTION_FOLLOW_PATH = 89;
    static constexpr SHORT ACTION_FOLLOW_PATH_ALT = 90;
    static constexpr SHORT ACTION_ATTACK_KIND = 94;
    static constexpr SHORT ACTION_WAIT_RELEASE = 99;
    // Ticks an order holds a member's own scripts back.
    static constexpr SHORT COMMAND_PAUSE = 75;
    // The formation that keeps the members where they stand.
    static constexpr SHORT FORMATION_AS_THEY_STAND = 12;

    CGameGroup();
    ~CGameGroup();

    // ---- Membership (m_bChanged is set by every change) ----
    // Puts the id in its sorted place (first taken out when it is there).
    void Add(LONG nId);
    // Inserts an id before the first member of a higher portrait position or
    // of none (appended without a portrait position); its list position.
    POSITION InsertSorted(LONG nId);
    void Remove(LONG nId);
    // Restores portrait order after the portraits moved; ids that cannot be
    // reached any more are dropped.
    void Sort();
    void RemoveAll();
    int GetCount() const { return m_members.GetCount(); }
    BOOL IsMember(LONG nId) const;
    // The first member; -1 for an empty group.
    LONG GetLeader() const;
    // The member ids in order.
    void GetMemberIds(std::vector<LONG>& aIds) const;
    // Whether the first member is a party member or a familiar.
    BOOL IsPartyLeader() const;

    // ---- Formations ----
    // Where each member stands in a formation, turned by an angle in degrees
    // (growing from +x towards +y), in thousandths of a search square: one
    // entry a member, at least six with bAtLeastSix, else at least one.
    // Formation 12 (and every member past the twelfth) keeps the members'
    // places relative to the leader; numbers without a layout give (0, 0).
    std::vector<POINT> GetFormationOffsets(SHORT nFormation, SHORT nAngle, BOOL bAtLeastSix) const;
    // Each member's facing (0..15) in a formation turned by an angle.
    std::vector<SHORT> GetFormationFacings(SHORT nFormation, SHORT nAngle) const;
    // Turns points in place by an angle in degrees.
    static void RotateOffsets(POINT* pPoints, size_t nCount, SHORT nAngle);
    // Every member's mark off a search map, and back on.
    void RemoveFromSearchMap(CSearchBitmap* pMap);
    void AddToSearchMap(CSearchBitmap* pMap);

    // ---- Orders ----
    // Move in formation to a point, queued behind the members' orders or
    // not; ptDrag is where a drag of the mouse was released, (-1, -1) for a
    // click. Formation 0 follows the leader's path.
    void GroupMove(const POINT& pt, BOOL bQueue, SHORT nFormation, const POINT& ptDrag);
    // Guard a point in formation; nGuardValue goes to each guard action.
    void GroupGuardPoint(const POINT& pt, SHORT nFormation, const POINT& ptDrag, LONG nGuardValue);
    // Shows where each member would go while the player drags, and takes
    // the markers away.
    void SetFormationMarkers(const POINT& pt, SHORT nFormation, const POINT& ptDrag);
    void ClearFormationMarkers();
    void GroupStop();
    // One action for every member (pFirstAction, when given, for the first
    // one reached), queues cleared first with bClearActions.
    void GroupAction(const CAIAction& cAction, BOOL bClearActions, const CAIAction* pFirstAction);
    // Every member attacks a creature; several keep attacking its kind.
    void GroupAttack(LONG nTargetId);
    void GroupTrigger(const CAITrigger& cTrigger);
    // Tells every member creature the travel region the group was sent to.
    void SetTravelRegion(LONG nRegionId);
    // Formation 0: the leader walks to the point and the others follow its
    // path, which the leader hands on when it has it.
    void GroupFollowLeader(const POINT& pt, BOOL bQueue);
    void GroupFollowPath(const LONG* pPath, SHORT nPathLength, const POINT& ptDest, const POINT& ptLeader,
                         BOOL bQueue);

    // Set whenever a member comes or goes or the list is sorted; readers
    // clear it.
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
    // The move, guard and marker orders' common road; nKind says which.
    enum FormationOrder { ORDER_MOVE, ORDER_GUARD, ORDER_MARKERS };
    void OrderInFormation(FormationOrder eOrder, const POINT& pt, BOOL bQueue, SHORT nFormation, const POINT& ptDrag,
                        LONG nGuardValue);
    void SingleMemberOrder(FormationOrder eOrder, const POINT& pt, BOOL bQueue, LONG nGuardValue);
    // The tables and marks for the given member ids, the leader (the first)
    // held by the caller.
    std::vector<POINT> FormationOffsetsFor(const std::vector<LONG>& aIds, const POINT& ptLeader, SHORT nFormation,
                                           SHORT nAngle, BOOL bAtLeastSix) const;
    std::vector<SHORT> FormationFacingsFor(const std::vector<LONG>& aIds, SHORT nFormation, SHORT nAngle) const;
    static void MarksOff(CSearchBitmap* pMap, const std::vector<LONG>& aIds);
    static void MarksOn(CSearchBitmap* pMap, const std::vector<LONG>& aIds);
};
