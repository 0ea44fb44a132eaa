// The store screen's four lists, their selection across rebuilds, totals
// and the tests that let the party buy or sell.
#include <algorithm>

#include "KestraTalvik.h"
#include "creatures/GameSprite.h"
#include "creatures/Item.h"
#include "creatures/Store.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "objects/GameObjectArray.h"
#include "screens/VntScreenStore.h"

namespace {

// Copies the entry at n, or a default-constructed one when n is negative or past the end. The
// panels count on this: they ask for four rows from the top index whatever the list's length, and
// a short list simply gives blank rows. The copy points at the same item as the entry, so it
// should not be held across a rebuild.
void Get(const std::vector<CStoreListItem*>& l, LONG n, CStoreListItem& cItem) {
    cItem = (n >= 0 && n < static_cast<LONG>(l.size())) ? *l[static_cast<size_t>(n)] : CStoreListItem();
}

CStoreListItem* At(std::vector<CStoreListItem*>& l, LONG n) {
    return (n >= 0 && n < static_cast<LONG>(l.size())) ? l[static_cast<size_t>(n)] : nullptr;
}

// The count is capped at the entry's maximum and the value follows it: with a maximum of 5 and a
// unit price of 20, asking for 8 gives 5 and a value of 100. An index outside the list is ignored.
// The list's total is not touched here, so the matching cost update has to run afterwards.
void SetCount(std::vector<CStoreListItem*>& l, LONG n, DWORD nCount) {
    CStoreListItem* p = At(l, n);
    if (p == nullptr) return;
    p->m_nCount = std::min(nCount, p->m_nMaxCount);
    p->m_nValue = p->m_nCount * p->m_nSingleValue;
}

// Deselecting an entry of a counted list puts it back to one unit at the unit price, so an earlier
// quantity does not return with the next selection. The spell and identify lists pass FALSE for
// bCounted: their rebuilds fill m_nValue but not m_nSingleValue, and a reset would overwrite the
// price.
void Select(std::vector<CStoreListItem*>& l, LONG n, BOOL bSelect, BOOL bCounted) {
    CStoreListItem* p = At(l, n);
    if (p == nullptr) return;
    p->m_bSelected = bSelect;
    if (!bSelect && bCounted) {
        p->m_nCount = 1;
        p->m_nValue = p->m_nSingleValue;
    }
}

DWORD Total(const std::vector<CStoreListItem*>& l) {
    DWORD n = 0;
    for (const CStoreListItem* p : l) {
        if (p->m_bSelected) n += p->m_nValue;
    }
    return n;
}

// Set-aside selected entries of a rebuild; what matches takes their
// selection and, capped, their count.
struct CKept {
    std::vector<CStoreListItem*> aEntries;
    // The item names of the entries, taken when they were set aside: a
    // rebuild may hand an entry's item on before the match.
    std::vector<CResRef> aNames;
    // Both vectors grow together, so index i means the same entry in each. An entry without an
    // item gets an empty name, which the search by name passes over.
    void Add(CStoreListItem* p) {
        aEntries.push_back(p);
        aNames.push_back(p->m_pItem != nullptr ? p->m_pItem->GetResRef() : CResRef());
    }
    // By name, the item's resource name decides, which works even when the rebuild made a new item
    // object. Otherwise the item pointer decides, and an entry without an item, such as a spell,
    // is compared by its own resource name. The first match is returned and stays in the set.
    CStoreListItem* Find(const CStoreListItem& cNew, BOOL bByName) {
        for (size_t i = 0; i < aEntries.size(); i++) {
            CStoreListItem* p = aEntries[i];
            if (bByName) {
                if (!aNames[i].IsEmpty() && cNew.m_pItem != nullptr &&
                    !aNames[i].IsNotEqual(cNew.m_pItem->GetResRef())) {
                    return p;
                }
            } else if (p->m_pItem != nullptr ? p->m_pItem == cNew.m_pItem : !p->m_resRef.IsNotEqual(cNew.m_resRef)) {
                return p;
            }
        }
        return nullptr;
    }
};

// Empties the list in one pass: selected entries move to cKept with their items, the others are
// freed at once. Owned items go to the game's disposal queue, or are deleted directly when there
// is no game. The entries set aside stay allocated until Drop, so each way out of a rebuild that
// used Keep has to reach it.
void Keep(std::vector<CStoreListItem*>& l, CKept& cKept, BOOL bOwned) {
    CVntGame* pGame = Game();
    for (CStoreListItem* p : l) {
        if (p->m_bSelected) {
            cKept.Add(p);
            continue;
        }
        if (bOwned) pGame != nullptr ? pGame->AddDisposableItem(p->m_pItem) : delete p->m_pItem;
        delete p;
    }
    l.clear();
}

void Drop(CKept& cKept, BOOL bOwned) {
    CVntGame* pGame = Game();
    for (CStoreListItem* p : cKept.aEntries) {
        if (bOwned) pGame != nullptr ? pGame->AddDisposableItem(p->m_pItem) : delete p->m_pItem;
        delete p;
    }
    cKept.aEntries.clear();
}

// Call this after the new entry's maximum and unit price are set, because the carried count is
// capped and priced from them. An old count of 5 against a new maximum of 3 becomes 3, with a
// value of three units.
void Match(CStoreListItem* pNew, CKept& cKept, BOOL bByName, BOOL bCounted) {
    CStoreListItem* pOld = cKept.Find(*pNew, bByName);
    if (pOld == nullptr) return;
    pNew->m_bSelected = TRUE;
    if (bCounted) {
        pNew->m_nCount = std::min(pOld->m_nCount, pNew->m_nMaxCount);
        pNew->m_nValue = pNew->m_nCount * pNew->m_nSingleValue;
    }
}

}  // namespace

// Items are freed only if the list owns them. With bNow, or without a game to queue them in, they
// are deleted on the spot; otherwise they wait in the disposal queue. The entries themselves are
// deleted in either case.
void CScreenStore::DisposeEntries(std::vector<CStoreListItem*>& l, BOOL bOwned, BOOL bNow) {
    CVntGame* pGame = Game();
    for (CStoreListItem* p : l) {
        if (bOwned) {
            if (bNow || pGame == nullptr) {
                delete p->m_pItem;
            } else {
                pGame->AddDisposableItem(p->m_pItem);
            }
        }
        delete p;
    }
    l.clear();
}

// Ownership is read from m_pBag at the moment of the call, so the group list must be destroyed
// before m_pBag is set or cleared. Otherwise the party's own items would be freed, or the bag's
// copies would be lost.
void CScreenStore::DestroyGroupItems(BOOL bNow) { DisposeEntries(m_lGroupItems, m_pBag != nullptr, bNow); }
void CScreenStore::DestroyStoreItems(BOOL bNow) {
    DisposeEntries(m_lStoreItems, TRUE, bNow);
    // The shown lines run parallel to the store list and go with it. With no lines to compare, the
    // next rebuild makes and prices each item afresh.
    m_aShownLines.clear();
    m_nPricedReputation = -1;
}
// Spell entries carry no item, and identify entries point at items in the creature's backpack, so
// neither list frees an item.
void CScreenStore::DestroySpellItems() { DisposeEntries(m_lSpellItems, FALSE, TRUE); }
void CScreenStore::DestroyIdentifyItems() { DisposeEntries(m_lIdentifyItems, FALSE, TRUE); }

void CScreenStore::UpdateGroupItems() {
    CKept cKept;
    // With a bag open the entries hold the list's own items.
    const BOOL bOwned = m_pBag != nullptr;
    Keep(m_lGroupItems, cKept, bOwned);
    if (m_pStore == nullptr) {
        Drop(cKept, bOwned);
        return;
    }
    if (m_pBag != nullptr) {
        // This has to come before the loop, since m_nSlot records the position in the bag and
        // removing empty lines later would shift it.
        m_pBag->RemoveEmptyEntries();
        for (LONG i = 0; i < m_pBag->GetNumUniqueItems(); i++) {
            // The bag fills in a separate item object, which the new entry then owns. If the line
            // is skipped it must be deleted here, as no entry will do so.
            CItem* pItem = new CItem();
            // A bag inside a bag is game data gone wrong: not shown.
            if (!m_pBag->GetItem(i, *pItem) || pItem->GetItemType() == ITEM_TYPE_BAG) {
                delete pItem;
                continue;
            }
            CStoreListItem* p = new CStoreListItem();
            p->m_pItem = pItem;
            p->m_nSlot = i;
            p->m_nSingleValue = p->m_nValue = m_pStore->GetBuyPrice(*pItem);
            p->m_nStoreCount = m_pBag->GetItemStock(i);
            p->m_nMaxCount = std::min(p->m_nStoreCount, MAX_BAG_COUNT);
            p->m_bEnabled = m_pStore->WillBuyItem(*pItem) && p->m_nSingleValue != 0;
            Match(p, cKept, FALSE, TRUE);
            m_lGroupItems.push_back(p);
        }
        Drop(cKept, bOwned);
        return;
    }
    // The customer's slot can lie beyond the party (a member left while the
    // store was open): the list is then empty.
    const LONG nId = CustomerSlotId();
    // A creature that was shared must be released again, which happens after the loop. When the
    // call returns null there is nothing to release and the early return is enough.
    auto* pSprite = static_cast<CGameSprite*>(
        ShareGameObject(nId, CGameObjectArray::SHARE_WAIT | CGameObjectArray::SHARE_CREATURE));
    if (pSprite == nullptr) {
        Drop(cKept, bOwned);
        return;
    }
    const BOOL bBagStore = m_pStore->GetType() == TYPE_BAG;
    for (int n = 0; n < BACKPACK_SIZE; n++) {
        CItem* pItem = pSprite->m_equipment.m_items[FIRST_BACKPACK_SLOT + n];
        if (pItem == nullptr) continue;
        const BOOL bIsBag = pItem->GetItemType() == ITEM_TYPE_BAG;
        if (bBagStore && bIsBag) continue;
        CStoreListItem* p = new CStoreListItem();
        // The entry borrows the creature's own item. That is why bOwned is FALSE on this path and
        // Keep and Drop leave the item alone.
        p->m_pItem = pItem;
        // The slot is counted from the start of the backpack; add FIRST_BACKPACK_SLOT to reach the
        // equipment array.
        p->m_nSlot = n;
        p->m_nSingleValue = p->m_nValue = m_pStore->GetBuyPrice(*pItem);
        // Three cases: a bag in the backpack stays enabled whatever the store buys or pays, a bag
        // acting as store takes what it accepts even at a price of zero, and an ordinary store
        // must also offer a price above zero.
        if (bIsBag) {
            p->m_bEnabled = TRUE;
        } else if (bBagStore) {
            p->m_bEnabled = m_pStore->WillBuyItem(*pItem);
        } else {
            p->m_bEnabled = m_pStore->WillBuyItem(*pItem) && p->m_nSingleValue != 0;
        }
        Match(p, cKept, FALSE, TRUE);
        m_lGroupItems.push_back(p);
    }
    ReleaseGameObject(nId);
    Drop(cKept, bOwned);
}

namespace {

// Compares what identifies a line and its item's state, but not the units in stock. A line that
// merely sold some units therefore still counts as the same, and UpdateStoreItems reads its stock
// again.
BOOL SameLine(const CStoreItem& a, const CStoreItem& b) {
    return !a.m_resRef.IsNotEqual(b.m_resRef) && a.m_wear == b.m_wear && a.m_itemFlags == b.m_itemFlags &&
           a.m_dwFlags == b.m_dwFlags && a.m_usageCount[0] == b.m_usageCount[0] &&
           a.m_usageCount[1] == b.m_usageCount[1] && a.m_usageCount[2] == b.m_usageCount[2];
}

}  // namespace

void CScreenStore::UpdateStoreItems() {
    CVntGame* pGame = Game();
    if (m_pStore == nullptr || pGame == nullptr) {
        CKept cKept;
        Keep(m_lStoreItems, cKept, TRUE);
        Drop(cKept, TRUE);
        m_aShownLines.clear();
        return;
    }
    m_pStore->RemoveEmptyEntries();
    // Integer division makes the price step coarse: stored values of 120 and 125 both give 12, so
    // a change between them does not price the stock again.
    const SHORT nReputation = static_cast<SHORT>(pGame->m_nReputation / 10);
    const BOOL bBagStore = m_pStore->GetType() == TYPE_BAG;
    // A line that is as it was keeps its item and price: only its units and
    // what depends on them are taken again.
    const BOOL bPricesHold = m_nPricedCharisma == m_nCustomerCharisma && m_nPricedReputation == nReputation;
    std::vector<CStoreListItem*> aOld;
    // The old list and its lines are moved aside whole and freed at the end, because new entries
    // may still take items, selection and counts from them.
    aOld.swap(m_lStoreItems);
    std::vector<CStoreItem> aOldLines;
    aOldLines.swap(m_aShownLines);
    // The search below uses one index for both vectors. If their lengths differ the pairing is
    // lost, so the old lines are forgotten and each item is made anew.
    if (aOldLines.size() != aOld.size()) aOldLines.clear();
    std::vector<BOOL> aTaken(aOld.size(), FALSE);
    CKept cKept;
    for (CStoreListItem* p : aOld) {
        // These are the same pointers that aOld holds. The loop at the end frees them, so Drop
        // must not be called on this set.
        if (p->m_bSelected) cKept.Add(p);
    }
    size_t nNext = 0;
    for (LONG i = 0; i < m_pStore->GetNumUniqueItems(); i++) {
        const CStoreItem& cLine = m_pStore->m_aItems[static_cast<size_t>(i)];
        CStoreListItem* p = nullptr;
        if (bPricesHold) {
            // Lines keep their order: the match is looked for from the last.
            for (size_t k = nNext; k < aOldLines.size() && p == nullptr; k++) {
                if (!aTaken[k] && SameLine(aOldLines[k], cLine)) {
                    aTaken[k] = TRUE;
                    nNext = k + 1;
                    p = new CStoreListItem(*aOld[k]);
                    // The old entry keeps no item: the new one has it.
                    aOld[k]->m_pItem = nullptr;
                    // The copy brought the old selection and count along. Both are cleared here,
                    // and Match restores them under the new maximum.
                    p->m_bSelected = FALSE;
                    p->m_nCount = 1;
                }
            }
        }
        if (p == nullptr) {
            CItem* pItem = new CItem();
            // A line whose item cannot be made is left out, so an index into the list can differ
            // from the store's own. Use m_nSlot to get back to the store's line.
            if (!m_pStore->GetItem(i, *pItem)) {
                delete pItem;
                continue;
            }
            p = new CStoreListItem();
            p->m_pItem = pItem;
            p->m_nSingleValue = m_pStore->GetSellPrice(*pItem, m_nCustomerCharisma, nReputation);
        }
        CItem* pItem = p->m_pItem;
        // Taken again even for a reused entry, as lines removed before it move its position in the
        // store.
        p->m_nSlot = i;
        p->m_nValue = p->m_nSingleValue;
        p->m_nStoreCount = m_pStore->GetItemStock(i);
        const DWORD nStack = pItem->GetMaxStackable();
        // The cap depends on where the units go. An open bag takes up to MAX_BAG_COUNT, stackable
        // items out of a bag store may fill each backpack slot with a full stack, and anything
        // else is limited to BACKPACK_SIZE units. Were there 16 slots and stacks of 20, the second
        // case would allow 320.
        if (m_pBag != nullptr) {
            p->m_nMaxCount = std::min(p->m_nStoreCount, MAX_BAG_COUNT);
        } else if (bBagStore && nStack > 1) {
            p->m_nMaxCount = std::min(p->m_nStoreCount, static_cast<DWORD>(BACKPACK_SIZE) * nStack);
        } else {
            p->m_nMaxCount = std::min(p->m_nStoreCount, static_cast<DWORD>(BACKPACK_SIZE));
        }
        p->m_bEnabled = m_pBag != nullptr ? m_pBag->WillBuyItem(*pItem) : TRUE;
        // Matched by name, because the item may be a new object or may already have left the old
        // entry, whose pointer is then null.
        Match(p, cKept, TRUE, TRUE);
        m_lStoreItems.push_back(p);
        m_aShownLines.push_back(cLine);
    }
    // What no new entry took goes, its item to the render side's disposal.
    for (CStoreListItem* p : aOld) {
        pGame->AddDisposableItem(p->m_pItem);
        delete p;
    }
    // The basis of the prices is recorded once the list is complete; the next rebuild compares
    // against it to decide whether items can be reused.
    m_nPricedCharisma = m_nCustomerCharisma;
    m_nPricedReputation = nReputation;
}

void CScreenStore::UpdateSpellItems() {
    CKept cKept;
    Keep(m_lSpellItems, cKept, FALSE);
    CVntGame* pGame = Game();
    if (m_pStore == nullptr || pGame == nullptr) {
        Drop(cKept, FALSE);
        return;
    }
    // The raising cures cost by the customer's highest level.
    LONG nRaise = -1;
    const LONG nId = m_cAICustomer.m_nInstance;
    auto* pSprite = static_cast<CGameSprite*>(
        ShareGameObject(nId, CGameObjectArray::SHARE_WAIT | CGameObjectArray::SHARE_CREATURE));
    if (pSprite != nullptr) {
        // A cost below zero means that none is known, for instance when the creature could not be
        // shared. The store's own price then stands.
        nRaise = pGame->m_cRuleTables.GetRaiseDeadCost(pSprite->m_liveType, pSprite->m_derivedStats);
        ReleaseGameObject(nId);
    }
    for (LONG i = 0; i < static_cast<LONG>(m_pStore->m_aSpells.size()); i++) {
        CStoreListItem* p = new CStoreListItem();
        DWORD nPrice = 0;
        m_pStore->GetSpell(i, p->m_resRef, nPrice);
        // The two cures share one base cost, the second at double: a cost of 500 gives 500 for
        // SPPR504 and 1000 for SPPR712. Other spells keep the store's price.
        if (nRaise >= 0 && !p->m_resRef.IsNotEqual(CResRef("SPPR504"))) nPrice = static_cast<DWORD>(nRaise);
        if (nRaise >= 0 && !p->m_resRef.IsNotEqual(CResRef("SPPR712"))) nPrice = static_cast<DWORD>(nRaise) * 2;
        p->m_nValue = nPrice;
        p->m_nSlot = i;
        // The entry does not say whether the spell would help the customer; UpdateSpellPanel tests
        // that when it draws the row.
        p->m_bEnabled = TRUE;
        Match(p, cKept, FALSE, FALSE);
        m_lSpellItems.push_back(p);
    }
    Drop(cKept, FALSE);
}

void CScreenStore::UpdateIdentifyItems() {
    CKept cKept;
    Keep(m_lIdentifyItems, cKept, FALSE);
    const LONG nId = CustomerSlotId();
    CGameSprite* pSprite = nullptr;
    // Without a store pSprite stays null, so the test below covers both a missing store and a
    // missing creature.
    if (m_pStore != nullptr) {
        pSprite = static_cast<CGameSprite*>(
            ShareGameObject(nId, CGameObjectArray::SHARE_WAIT | CGameObjectArray::SHARE_CREATURE));
    }
    if (pSprite == nullptr) {
        Drop(cKept, FALSE);
        return;
    }
    for (int n = 0; n < BACKPACK_SIZE; n++) {
        CItem* pItem = pSprite->m_equipment.m_items[FIRST_BACKPACK_SLOT + n];
        if (pItem == nullptr) continue;
        // Each backpack item gets an entry, and those that cannot be identified are merely
        // disabled, so the rows still mirror the backpack. The price is the same for each item.
        CStoreListItem* p = new CStoreListItem();
        p->m_pItem = pItem;
        p->m_nSlot = n;
        p->m_nValue = m_pStore->GetIdentifyPrice();
        p->m_bEnabled = m_pStore->CanIdentify(*pItem);
        Match(p, cKept, FALSE, FALSE);
        m_lIdentifyItems.push_back(p);
    }
    ReleaseGameObject(nId);
    Drop(cKept, FALSE);
}

LONG CScreenStore::GetNumDrinkItems() const {
    return m_pStore != nullptr ? static_cast<LONG>(m_pStore->m_aDrinks.size()) : 0;
}

void CScreenStore::GetGroupItem(LONG n, CStoreListItem& c) const { Get(m_lGroupItems, n, c); }
void CScreenStore::GetStoreItem(LONG n, CStoreListItem& c) const { Get(m_lStoreItems, n, c); }
void CScreenStore::GetSpellItem(LONG n, CStoreListItem& c) const { Get(m_lSpellItems, n, c); }
void CScreenStore::GetIdentifyItem(LONG n, CStoreListItem& c) const { Get(m_lIdentifyItems, n, c); }
void CScreenStore::SetGroupItemCount(LONG n, DWORD nCount) { SetCount(m_lGroupItems, n, nCount); }
void CScreenStore::SetStoreItemCount(LONG n, DWORD nCount) { SetCount(m_lStoreItems, n, nCount); }
void CScreenStore::SelectGroupItem(LONG n, BOOL b) { Select(m_lGroupItems, n, b, TRUE); }
void CScreenStore::SelectStoreItem(LONG n, BOOL b) { Select(m_lStoreItems, n, b, TRUE); }
void CScreenStore::SelectSpellItem(LONG n, BOOL b) { Select(m_lSpellItems, n, b, FALSE); }
void CScreenStore::SelectIdentifyItem(LONG n, BOOL b) { Select(m_lIdentifyItems, n, b, FALSE); }
// Sets the flags alone. Counts and values stay as they are, and the total has to be updated by the
// caller.
void CScreenStore::SelectAllGroupItems(BOOL b) {
    for (CStoreListItem* p : m_lGroupItems) p->m_bSelected = b;
}
void CScreenStore::SelectAllStoreItems(BOOL b) {
    for (CStoreListItem* p : m_lStoreItems) p->m_bSelected = b;
}
void CScreenStore::SelectAllSpellItems(BOOL b) {
    for (CStoreListItem* p : m_lSpellItems) p->m_bSelected = b;
}
void CScreenStore::SelectAllIdentifyItems(BOOL b) {
    for (CStoreListItem* p : m_lIdentifyItems) p->m_bSelected = b;
}
// The totals are stored, not worked out on reading. After a change of selection, count or price
// they are stale until these methods run.
void CScreenStore::UpdateGroupCost() { m_nGroupCost = Total(m_lGroupItems); }
void CScreenStore::UpdateStoreCost() { m_nStoreCost = Total(m_lStoreItems); }
void CScreenStore::UpdateSpellCost() { m_nSpellCost = Total(m_lSpellItems); }
void CScreenStore::UpdateIdentifyCost() { m_nIdentifyCost = Total(m_lIdentifyItems); }

void CScreenStore::SetTopGroupItem(LONG n) { m_nTopGroupItem = std::max<LONG>(0, std::min<LONG>(n, GetNumGroupItems())); }
void CScreenStore::SetTopStoreItem(LONG n) { m_nTopStoreItem = std::max<LONG>(0, std::min<LONG>(n, GetNumStoreItems())); }
void CScreenStore::SetTopSpellItem(LONG n) {
    m_nTopSpellItem = std::max<LONG>(0, std::min<LONG>(n, GetNumSpellItems()));
}
void CScreenStore::SetTopIdentifyItem(LONG n) {
    m_nTopIdentifyItem = std::max<LONG>(0, std::min<LONG>(n, GetNumIdentifyItems()));
}
void CScreenStore::SetTopDrinkItem(LONG n) {
    m_nTopDrinkItem = std::max<LONG>(0, std::min<LONG>(n, GetNumDrinkItems()));
}

// Brings entry nNew into view with as little movement as possible in a window of four rows. A
// negative nNew changes nothing. With 10 entries and the top at 2, entry 4 is already visible and
// the top stays 2, while entry 9 gives 6, the last top that fills four rows. Lists of four or
// fewer end at 0.
void CScreenStore::ScrollToTop(LONG nNew, LONG& nTop, LONG nCount) {
    if (nNew < 0) return;
    LONG n = (nNew >= nTop && nNew <= nTop + 3) ? nTop : nNew;
    n = std::min(n, std::max<LONG>(nCount - 4, 0));
    nTop = std::max<LONG>(0, n);
}

// The order matters: the totals are summed from the rebuilt lists, and the scroll limits come from
// their new lengths.
void CScreenStore::RefreshTradeLists(LONG nStoreTop, LONG nGroupTop) {
    UpdateStoreItems();
    UpdateGroupItems();
    UpdateStoreCost();
    UpdateGroupCost();
    ScrollToTop(nStoreTop, m_nTopStoreItem, GetNumStoreItems());
    ScrollToTop(nGroupTop, m_nTopGroupItem, GetNumGroupItems());
}

// Tests flags and room only; the party's gold plays no part. With a bag open the goods go into the
// bag, so the bag must accept purchases as well as the store sell.
BOOL CScreenStore::CanBuy() {
    if (m_pStore == nullptr || (m_pStore->GetFlags() & FLAG_SELLS) == 0) return FALSE;
    if (m_pBag != nullptr && (m_pBag->GetFlags() & FLAG_BUYS) == 0) return FALSE;
    // Sixty-four bits, because stack size times count can exceed a DWORD.
    unsigned long long nUnits = 0;
    for (const CStoreListItem* p : m_lStoreItems) {
        if (!p->m_bSelected || p->m_pItem == nullptr) continue;
        const DWORD nStack = p->m_pItem->GetMaxStackable();
        if (m_pBag != nullptr) {
            // A bag's capacity is in single units, so a stackable entry counts its stack size
            // times the chosen count: 3 stacks of 20 need 60.
            nUnits += nStack < 2 ? p->m_nCount : static_cast<unsigned long long>(p->m_pItem->GetUsageCount(0)) * p->m_nCount;
        } else {
            // A backpack is measured in slots, so stackable units are rounded up to stacks: 25
            // units in stacks of 20 need (25 + 19) / 20 = 2 slots.
            nUnits += nStack < 2 ? p->m_nCount : (p->m_nCount + nStack - 1) / nStack;
        }
    }
    if (nUnits == 0) return FALSE;
    if (m_pBag != nullptr) {
        const DWORD nCapacity = m_pBag->GetCapacity();
        // A capacity of 0 means no limit.
        return nCapacity == 0 || nCapacity >= nUnits + static_cast<unsigned long long>(m_pBag->GetTotalStock());
    }
    return nUnits + m_lGroupItems.size() <= static_cast<unsigned long long>(BACKPACK_SIZE);
}

// The reverse of CanBuy: the store must buy, and an open bag must be allowed to give items out.
// Room is measured in units against the store's capacity, where 0 again means no limit, and an
// empty selection fails.
BOOL CScreenStore::CanSell() {
    if (m_pStore == nullptr || (m_pStore->GetFlags() & FLAG_BUYS) == 0) return FALSE;
    if (m_pBag != nullptr && (m_pBag->GetFlags() & FLAG_SELLS) == 0) return FALSE;
    unsigned long long nUnits = 0;
    for (const CStoreListItem* p : m_lGroupItems) {
        if (!p->m_bSelected || p->m_pItem == nullptr) continue;
        nUnits += p->m_pItem->GetMaxStackable() < 2
                      ? p->m_nCount
                      : static_cast<unsigned long long>(p->m_pItem->GetUsageCount(0)) * p->m_nCount;
    }
    const DWORD nCapacity = m_pStore->GetCapacity();
    return nUnits != 0 &&
           (nCapacity == 0 || nCapacity >= nUnits + static_cast<unsigned long long>(m_pStore->GetTotalStock()));
}
