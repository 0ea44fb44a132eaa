// Creatures waiting to be moved into another area. The game keeps two lists:
// a timed one, whose entries count down every game-logic tick, and a waiting
// one, of moves whose area was not loaded when their time came.
//
// Threads: the update thread only.
#pragma once

#include "AfxList.h"
#include "WinTypes.h"
#include "res/TkResRef.h"

class CGameArea;

class CMoveListEntry {
public:
    CMoveListEntry();

    // The creature to move.
    LONG m_spriteId;
    // The area it goes to.
    CResRef m_area;
    // Where it is placed.
    POINT m_ptDest;
    // The direction it faces.
    BYTE m_nFace;
    // Game-logic ticks before the move.
    LONG m_nCountDown;
};

class CMoveList : public CPtrList {
public:
    CMoveList() : CPtrList(10) {}
    ~CMoveList() override;
    CMoveList(const CMoveList&) = delete;
    CMoveList& operator=(const CMoveList&) = delete;

    // Takes over an entry.
    void AddEntry(CMoveListEntry* pEntry) { AddTail(pEntry); }
    // Frees every entry.
    void ClearAll();
    // The timed list's tick: an entry whose countdown runs out moves its
    // creature when the area is loaded, else it waits in the game's waiting
    // list. An entry whose creature is gone is dropped.
    void CountDown();
    // The waiting list, after an area is read: its creatures move in.
    // Entries whose creature is gone stay.
    void MoveWaitingToArea(CGameArea* pArea);
    // Before an area or the game is saved: every entry becomes a move effect
    // (opcode 186) on its creature, which is listed among the area's pending
    // arrivals. The entries stay.
    void ConvertToEffects(CGameArea* pArea);
};
