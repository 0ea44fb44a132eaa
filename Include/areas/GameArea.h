// One loaded area of the game: the map the party walks in. It knows its
// objects only by id, in three vertical lists (front, back, text), each with
// the list in drawing order, the arrivals since the last merge and the nodes
// to take out at the next one.
//
// What stands here is what the objects ask of an area so far: its name and
// slot, the list changes an object makes when it is placed and taken out,
// the formation drag a click reads, the ground click, the creatures on their
// way into it, and the load values of a network game. Loading, the merge,
// drawing and the per-tick pass come with the areas themselves.
#pragma once

#include "AfxList.h"
#include "WinTypes.h"
#include "res/TkResRef.h"

class CGameArea {
public:
    static constexpr BYTE NUM_LISTS = 3;

    // Empty and not loaded, in the game's slot nAreaIndex.
    explicit CGameArea(BYTE nAreaIndex);
    ~CGameArea();
    CGameArea(const CGameArea&) = delete;
    CGameArea& operator=(const CGameArea&) = delete;

    // Appends an id to the arrivals of a list (0, 1 or 2); the object learns
    // its node in the list at the next merge.
    POSITION AddObject(LONG nId, BYTE nListType);
    // Queues an object's node in a list for removal at the next merge, once.
    // In a network session an id still among the arrivals is taken out of
    // them instead.
    void RemoveObject(POSITION posVertList, BYTE nListType, LONG nId);
    // A click on the ground at an area point; the orders it gives come with
    // the area's mouse handling.
    void OnGroundClick(const POINT& pt);

    BYTE m_nAreaIndex;
    CResRef m_resRef;
    // The owner id and the first instance number of the objects built when
    // this area was loaded for another player (0 and -1 when none).
    LONG m_nAreaLoadOwnerId;
    LONG m_nFirstObjectInstance;
    // The second button's formation drag: its start point (an area point)
    // and whether it is under way.
    POINT m_ptFormationStart;
    LONG m_bFormationDrag;
    // The vertical lists (object ids), their arrivals (ids) and departures
    // (nodes of the sorted lists).
    CPtrList m_lVertSort[NUM_LISTS];
    CPtrList m_lVertSortAdd[NUM_LISTS];
    CPtrList m_lVertSortRemove[NUM_LISTS];
    // Ids of creatures on their way into this area, saved with it.
    CPtrList m_lPendingArrivals;
};
