// What each peer was seen to take lately, kept by the machine that serves
// its item swaps: an item that a peer's swap ('I' 'R') puts into an object
// controlled here comes from the peer's cursor, and the peer can hold only
// what it took from somewhere. Entries come from the items that left the
// peer's own creatures and containers as its broadcasts of them ran here
// (an inventory, 'C' 55; a container's slots, 'C' 13), from what this
// machine's swaps handed the peer and from the units it bought out of a
// store this machine holds ('C' 79); what came back to the peer's objects
// takes them off again. An item given is taken only when one entry of its
// name holds at least its usage counts, and it uses that up (a stack's
// units, an item whole); one given while its object here still holds it is
// owed, and the entry its object's broadcast makes pays the debt.
//
// Each peer (player slot and the player id in it: a new player in a slot
// starts with nothing) keeps at most MAX_ENTRIES entries, the oldest going
// first, each for m_nKeepMs. Update thread only, as the dispatcher.
#pragma once

#include <vector>

#include "WinTypes.h"
#include "res/TkResRef.h"

class CItem;

class CItemLedger {
public:
    static constexpr int MAX_ENTRIES = 32;
    static constexpr DWORD KEEP_MS = 300000;

    // One change of an object the peer in nSenderSlot controls: slot by
    // slot what it held before and after (null for an empty slot, a
    // shorter list's missing slots empty). Items of one name that left and
    // came in one change cancel out (a stack's units by count, a charge
    // used or an item moved between two slots). Nothing for a sender slot
    // below 0 (this machine's own change).
    void NoteChange(SHORT nSenderSlot, const std::vector<const CItem*>& aBefore,
                    const std::vector<const CItem*>& aAfter);
    // An item the peer holds on its cursor: what this machine's swap handed
    // it, or a unit it bought.
    void NoteHeld(SHORT nSenderSlot, const CItem& cItem);
    // Whether an entry vouches for the item the peer gives: its name, and
    // usage counts no larger than the entry's (of a stack its units alone).
    BOOL Holds(SHORT nSenderSlot, const CItem& cItem);
    // The peer gave the item: the entry Holds found is used up by it.
    void Take(SHORT nSenderSlot, const CItem& cItem);
    // The peer gave an item that one of its objects here still holds: its
    // broadcast of the object comes after, and the entry it makes for the
    // item is used up by this gift as it comes.
    void Owe(SHORT nSenderSlot, const CItem& cItem);
    // What the peer owes of the item's name: a stack's units, of another
    // item the number.
    DWORD Owed(SHORT nSenderSlot, const CItem& cItem);

    // How long an entry lasts (ms).
    DWORD m_nKeepMs = KEEP_MS;

private:
    struct SEntry {
        CResRef cName;
        WORD aCounts[3] = {};
        BOOL bStack = FALSE;
        // Owed (Owe): an entry to come of the name goes against it.
        BOOL bOwed = FALSE;
        DWORD nTick = 0;
    };
    struct SPeer {
        DWORD nPlayerId = 0;
        std::vector<SEntry> aEntries;
    };
    // The peer's entries past those that expired; null for a slot out of
    // range or without a player.
    SPeer* PeerOf(SHORT nSenderSlot);
    // An entry for the item: a stack holds nUnits of it. A debt of the
    // name is paid from it first.
    void Add(SPeer& cPeer, const CItem& cItem, WORD nUnits);
    // The entry itself, the oldest giving way when the peer has its most.
    static void Push(SPeer& cPeer, const CItem& cItem, WORD nUnits, BOOL bOwed);
    // Takes nAmount (a stack's units, other items one each) of the item's
    // name off the newest entries of the name.
    static void Remove(SPeer& cPeer, const CItem& cName, DWORD nAmount);
    static int Find(const SPeer& cPeer, const CItem& cItem);

    SPeer m_aPeers[6];
};
