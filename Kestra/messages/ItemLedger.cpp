/*
 * Tracks, for each remote player slot, the items that player has recently drawn out and may still
 * place elsewhere. NoteChange compares an object's contents before and after a change, credits the
 * sender with the net loss and withdraws credit for the net gain. Holds and Take then test and
 * spend that credit. Owe records the reverse, an item given on before it was seen to leave, and
 * Add settles such a debt before it creates new credit. Credits and debts share one list a player,
 * and both lapse after m_nKeepMs.
 */
#include "messages/ItemLedger.h"

#include <algorithm>
#include <cstddef>

#include "WinTime.h"
#include "creatures/Item.h"
#include "game/GameAccess.h"
#include "messages/KestraMessage.h"
#include "net/TkNetwork.h"

namespace {

BOOL IsStack(const CItem& cItem) { return cItem.GetMaxStackable() > 1; }

BOOL SameName(const CResRef& a, const CItem& b) { return !a.IsNotEqual(b.GetResRef()); }

}  // namespace

// Yields no record for a slot out of range, an empty slot or the local player, so the callers
// treat those as holding and owing nothing. Every access by slot passes through here, which is
// what keeps the records current.
CItemLedger::SPeer* CItemLedger::PeerOf(SHORT nSenderSlot) {
    static_assert(sizeof(m_aPeers) / sizeof(m_aPeers[0]) == CNETWORK_MAX_PLAYERS, "one peer a player slot");
    CNetwork* pNet = Network();
    if (pNet == nullptr || nSenderSlot < 0 || nSenderSlot >= CNETWORK_MAX_PLAYERS) return nullptr;
    const DWORD nId = pNet->GetPlayerID(nSenderSlot);
    if (nId == 0 || nId == pNet->GetLocalPlayerID()) return nullptr;
    SPeer& cPeer = m_aPeers[nSenderSlot];
    // A slot can be reused by another player; the new id must not inherit the entries of the one
    // before.
    if (cPeer.nPlayerId != nId) {
        cPeer.nPlayerId = nId;
        cPeer.aEntries.clear();
    }
    const DWORD nNow = GetTickCount();
    const DWORD nKeep = m_nKeepMs;
    // Unsigned subtraction keeps the age right when the tick count wraps: an entry from 0xFFFFFFF0
    // seen at 0x10 is 32 ms old.
    cPeer.aEntries.erase(std::remove_if(cPeer.aEntries.begin(), cPeer.aEntries.end(),
                                        [nNow, nKeep](const SEntry& e) { return nNow - e.nTick >= nKeep; }),
                         cPeer.aEntries.end());
    return &cPeer;
}

// Settles the oldest debt of the same name, then records what is left as credit. With 5 units owed
// and 8 arriving, the debt goes and 3 units are pushed; with 3 arriving, the debt drops to 2 and
// nothing is pushed.
void CItemLedger::Add(SPeer& cPeer, const CItem& cItem, WORD nUnits) {
    // A debt of the name goes first: what left the object was given on.
    for (size_t i = 0; i < cPeer.aEntries.size(); i++) {
        SEntry& e = cPeer.aEntries[i];
        if (!e.bOwed || !SameName(e.cName, cItem)) continue;
        const WORD nOwed = e.bStack ? e.aCounts[0] : static_cast<WORD>(1);
        const WORD nPaid = IsStack(cItem) ? std::min(nOwed, nUnits) : static_cast<WORD>(1);
        if (nOwed > nPaid) {
            e.aCounts[0] = static_cast<WORD>(nOwed - nPaid);
        } else {
            cPeer.aEntries.erase(cPeer.aEntries.begin() + static_cast<std::ptrdiff_t>(i));
        }
        if (!IsStack(cItem) || nUnits <= nPaid) return;
        nUnits = static_cast<WORD>(nUnits - nPaid);
        break;
    }
    Push(cPeer, cItem, nUnits, FALSE);
}

void CItemLedger::Push(SPeer& cPeer, const CItem& cItem, WORD nUnits, BOOL bOwed) {
    // New entries go to the back, so the front one is the oldest and makes room when the list is
    // full.
    if (static_cast<int>(cPeer.aEntries.size()) >= MAX_ENTRIES) cPeer.aEntries.erase(cPeer.aEntries.begin());
    SEntry e;
    e.bOwed = bOwed;
    e.cName = cItem.GetResRef();
    e.bStack = IsStack(cItem);
    e.aCounts[0] = e.bStack ? nUnits : cItem.m_useCount1;
    e.aCounts[1] = cItem.m_useCount2;
    e.aCounts[2] = cItem.m_useCount3;
    e.nTick = GetTickCount();
    cPeer.aEntries.push_back(e);
}

// Works from the newest entry back, skipping debts. Taking 5 from stacks of 4 (older) and 3
// (newer) erases the newer and leaves 2 in the older.
void CItemLedger::Remove(SPeer& cPeer, const CItem& cName, DWORD nAmount) {
    std::vector<SEntry>& a = cPeer.aEntries;
    for (int i = static_cast<int>(a.size()) - 1; i >= 0 && nAmount > 0; i--) {
        if (a[i].bOwed || !SameName(a[i].cName, cName)) continue;
        const DWORD nHas = a[i].bStack ? a[i].aCounts[0] : 1;
        if (nHas > nAmount) {
            a[i].aCounts[0] = static_cast<WORD>(nHas - nAmount);
            return;
        }
        nAmount -= nHas;
        a.erase(a.begin() + i);
    }
}

// Returns the newest credit that covers the item, or -1. A stack claim of 3 fits an entry of 5
// units, but a claim of 6 does not, since units are not added up over entries.
int CItemLedger::Find(const SPeer& cPeer, const CItem& cItem) {
    const std::vector<SEntry>& a = cPeer.aEntries;
    for (int i = static_cast<int>(a.size()) - 1; i >= 0; i--) {
        if (a[i].bOwed || !SameName(a[i].cName, cItem) || cItem.m_useCount1 > a[i].aCounts[0]) continue;
        // A stack's other counts mean nothing (an item read makes them 1);
        // another item's are its charges.
        if (a[i].bStack || (cItem.m_useCount2 <= a[i].aCounts[1] && cItem.m_useCount3 <= a[i].aCounts[2])) return i;
    }
    return -1;
}

void CItemLedger::NoteChange(SHORT nSenderSlot, const std::vector<const CItem*>& aBefore,
                             const std::vector<const CItem*>& aAfter) {
    if (nSenderSlot < 0) return;
    // By name: what left and what came, a stack by its units and any other
    // item as one; a slot that holds the same item before and after is no
    // change.
    struct SName {
        const CItem* pFirst;
        DWORD nOut;
        DWORD nIn;
        std::vector<const CItem*> aLeft;
    };
    std::vector<SName> aNames;
    // The reference returned points into aNames and is good only until the next call, which may
    // grow the vector.
    auto fnOf = [&aNames](const CItem& cItem) -> SName& {
        for (SName& n : aNames) {
            if (SameName(n.pFirst->GetResRef(), cItem)) return n;
        }
        aNames.push_back({&cItem, 0, 0, {}});
        return aNames.back();
    };
    auto fnAmount = [](const CItem& cItem) -> DWORD { return IsStack(cItem) ? cItem.m_useCount1 : 1; };
    for (size_t i = 0; i < std::max(aBefore.size(), aAfter.size()); i++) {
        const CItem* pBefore = i < aBefore.size() ? aBefore[i] : nullptr;
        const CItem* pAfter = i < aAfter.size() ? aAfter[i] : nullptr;
        if (pBefore != nullptr && pAfter != nullptr && SameName(pBefore->GetResRef(), *pAfter) &&
            pBefore->m_useCount1 == pAfter->m_useCount1 && pBefore->m_useCount2 == pAfter->m_useCount2 &&
            pBefore->m_useCount3 == pAfter->m_useCount3) {
            continue;
        }
        if (pBefore != nullptr) {
            SName& n = fnOf(*pBefore);
            n.nOut += fnAmount(*pBefore);
            n.aLeft.push_back(pBefore);
        }
        if (pAfter != nullptr) fnOf(*pAfter).nIn += fnAmount(*pAfter);
    }
    SPeer* pPeer = aNames.empty() ? nullptr : PeerOf(nSenderSlot);
    if (pPeer == nullptr) return;
    for (const SName& n : aNames) {
        const BOOL bStack = IsStack(*n.pFirst);
        if (n.nOut > n.nIn && bStack) {
            // The sum over several slots can exceed a WORD, so it is capped before the cast.
            Add(*pPeer, *n.pFirst, static_cast<WORD>(std::min<DWORD>(n.nOut - n.nIn, 0xFFFF)));
        } else if (n.nOut > n.nIn) {
            // An item of the name that came pairs off with one that left
            // (a charge used, an item moved between two slots): the rest
            // left.
            for (size_t k = n.nIn; k < n.aLeft.size(); k++) Add(*pPeer, *n.aLeft[k], 1);
        } else if (n.nIn > n.nOut) {
            Remove(*pPeer, *n.pFirst, n.nIn - n.nOut);
        }
    }
}

void CItemLedger::NoteHeld(SHORT nSenderSlot, const CItem& cItem) {
    SPeer* pPeer = PeerOf(nSenderSlot);
    if (pPeer == nullptr) return;
    Add(*pPeer, cItem, cItem.m_useCount1);
}

BOOL CItemLedger::Holds(SHORT nSenderSlot, const CItem& cItem) {
    SPeer* pPeer = PeerOf(nSenderSlot);
    return pPeer != nullptr && Find(*pPeer, cItem) >= 0;
}

void CItemLedger::Take(SHORT nSenderSlot, const CItem& cItem) {
    SPeer* pPeer = PeerOf(nSenderSlot);
    if (pPeer == nullptr) return;
    const int nAt = Find(*pPeer, cItem);
    if (nAt < 0) return;
    SEntry& e = pPeer->aEntries[static_cast<size_t>(nAt)];
    // A stack of no units would take nothing: it takes one.
    const WORD nUnits = std::max<WORD>(cItem.m_useCount1, 1);
    // A stack entry with units to spare shrinks, 5 less 2 leaving 3; an exact match or a single
    // item is erased, so the same credit cannot be spent twice.
    if (e.bStack && e.aCounts[0] > nUnits) {
        e.aCounts[0] = static_cast<WORD>(e.aCounts[0] - nUnits);
    } else {
        pPeer->aEntries.erase(pPeer->aEntries.begin() + nAt);
    }
}

// Skips Add on purpose of order: the debt must stand as its own entry for a later Add to find and
// pay off.
void CItemLedger::Owe(SHORT nSenderSlot, const CItem& cItem) {
    SPeer* pPeer = PeerOf(nSenderSlot);
    if (pPeer == nullptr) return;
    Push(*pPeer, cItem, cItem.m_useCount1, TRUE);
}

DWORD CItemLedger::Owed(SHORT nSenderSlot, const CItem& cItem) {
    SPeer* pPeer = PeerOf(nSenderSlot);
    if (pPeer == nullptr) return 0;
    DWORD nOwed = 0;
    for (const SEntry& e : pPeer->aEntries) {
        if (e.bOwed && SameName(e.cName, cItem)) nOwed += e.bStack ? e.aCounts[0] : 1;
    }
    return nOwed;
}
