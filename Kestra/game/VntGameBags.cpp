// Bags: an item of the bag category keeps its contents as a store named after
// it. Outside a session the store is read by name wherever the resource
// manager finds it (the temporary folder of the running game among them);
// a bag whose contents changed in this game is kept here until the game
// ends. The host's shared stores, their fetching by clients and their
// writing into the temporary folder come with the stores.
#include <memory>

#include "creatures/Item.h"
#include "creatures/Store.h"
#include "game/VntGame.h"

namespace {

DWORD Saturated(ULONGLONG nValue) { return nValue > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<DWORD>(nValue); }

std::string KeyOf(const CResRef& cBag) { return static_cast<LPCSTR>(cBag.GetResRefString()); }

// The changed contents of a bag, made from its store resource on first use.
CStore* ChangedBag(std::map<std::string, CStore*>& mapBags, const CResRef& cBag) {
    CStore*& pStore = mapBags[KeyOf(cBag)];
    if (pStore == nullptr) pStore = new CStore(cBag);
    return pStore;
}

// What a bag holds now: its changed contents, or its store read into pRead.
const CStore& BagContents(const std::map<std::string, CStore*>& mapBags, const CResRef& cBag,
                          std::unique_ptr<CStore>& pRead) {
    auto it = mapBags.find(KeyOf(cBag));
    if (it != mapBags.end()) return *it->second;
    pRead.reset(new CStore(cBag));
    return *pRead;
}

}  // namespace

void CVntGame::ClearBagStores() {
    for (auto& cEntry : m_bagStores) delete cEntry.second;
    m_bagStores.clear();
}

// Without a session every matching line counts, identified or not.
DWORD CVntGame::CountItemInBag(const CResRef& cBag, const CString& sItem, BOOL /*bIdentifiedOnly*/) {
    if (cBag.IsEmpty()) return 0;
    std::unique_ptr<CStore> pRead;
    const CStore& cStore = BagContents(m_bagStores, cBag, pRead);
    const CResRef cItem(sItem);
    ULONGLONG nCount = 0;
    for (LONG i = 0; i < cStore.GetNumUniqueItems(); i++) {
        if (!cStore.GetItemResRef(i).IsNotEqual(cItem)) nCount += cStore.GetItemStock(i);
    }
    return Saturated(nCount);
}

DWORD CVntGame::GetNumberOfItemsInBag(const CResRef& cBag, const CString& sExcluded) {
    if (cBag.IsEmpty()) return 0;
    std::unique_ptr<CStore> pRead;
    const CStore& cStore = BagContents(m_bagStores, cBag, pRead);
    ULONGLONG nCount = 0;
    for (LONG i = 0; i < cStore.GetNumUniqueItems(); i++) {
        if (sExcluded.IsEmpty() || !cStore.GetItemResRef(i).IsEqualText(sExcluded)) nCount += cStore.GetItemStock(i);
    }
    return Saturated(nCount);
}

DWORD CVntGame::RemoveItemFromBag(const CResRef& cBag, const CString& sItem, DWORD nCount) {
    if (cBag.IsEmpty() || nCount == 0) return 0;
    CStore* pStore = ChangedBag(m_bagStores, cBag);
    const CResRef cItem(sItem);
    DWORD nRemoved = 0;
    for (CStoreItem& cLine : pStore->m_aItems) {
        if (cLine.m_resRef.IsNotEqual(cItem)) continue;
        // A line that never runs out gives as many as are asked for.
        const BOOL bUnlimited = (cLine.m_dwFlags & CStore::ITEM_FLAG_UNLIMITED) != 0;
        const DWORD nTake = bUnlimited || cLine.m_nInStock >= nCount - nRemoved ? nCount - nRemoved : cLine.m_nInStock;
        if (!bUnlimited) cLine.m_nInStock -= nTake;
        nRemoved += nTake;
        if (nRemoved == nCount) break;
    }
    return nRemoved;
}

CItem* CVntGame::TakeItemFromBag(const CResRef& cBag, const CString& sItem) {
    if (cBag.IsEmpty()) return nullptr;
    CStore* pStore = ChangedBag(m_bagStores, cBag);
    const CResRef cItem(sItem);
    for (LONG i = 0; i < pStore->GetNumUniqueItems(); i++) {
        CStoreItem& cLine = pStore->m_aItems[static_cast<size_t>(i)];
        if (cLine.m_resRef.IsNotEqual(cItem) || pStore->GetItemStock(i) == 0) continue;
        CItem* pItem = new CItem();
        pStore->GetItem(i, *pItem);
        if ((cLine.m_dwFlags & CStore::ITEM_FLAG_UNLIMITED) == 0) cLine.m_nInStock--;
        return pItem;
    }
    return nullptr;
}
