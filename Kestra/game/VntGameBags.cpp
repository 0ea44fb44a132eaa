// Bags: an item of the bag category keeps its contents as a store named after
// it. Outside a session the store is read by name wherever the resource
// manager finds it (the temporary folder of the running game among them).
// The host's shared stores and their fetching by clients come with the
// stores.
#include "creatures/Store.h"
#include "game/VntGame.h"

namespace {

DWORD Saturated(ULONGLONG nValue) { return nValue > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<DWORD>(nValue); }

}  // namespace

// Without a session every matching line counts, identified or not.
DWORD CVntGame::CountItemInBag(const CResRef& cBag, const CString& sItem, BOOL /*bIdentifiedOnly*/) {
    if (cBag.IsEmpty()) return 0;
    const CStore cStore(cBag);
    const CResRef cItem(sItem);
    ULONGLONG nCount = 0;
    for (LONG i = 0; i < cStore.GetNumUniqueItems(); i++) {
        if (!cStore.GetItemResRef(i).IsNotEqual(cItem)) nCount += cStore.GetItemStock(i);
    }
    return Saturated(nCount);
}

DWORD CVntGame::GetNumberOfItemsInBag(const CResRef& cBag, const CString& sExcluded) {
    if (cBag.IsEmpty()) return 0;
    const CStore cStore(cBag);
    ULONGLONG nCount = 0;
    for (LONG i = 0; i < cStore.GetNumUniqueItems(); i++) {
        if (sExcluded.IsEmpty() || !cStore.GetItemResRef(i).IsEqualText(sExcluded)) nCount += cStore.GetItemStock(i);
    }
    return Saturated(nCount);
}
