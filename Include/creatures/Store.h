// A store in memory: a shop, a tavern, an inn, a temple or a bag (a container
// item whose contents the game keeps as a store named after it). What stands
// here is reading a store resource ("STORV9.0") and its stock; trading,
// prices, writing stores back and the other sections' meaning come with the
// stores.
#pragma once

#include <vector>

#include "WinTypes.h"
#include "res/TkResRef.h"

// One line of stock: the item as its stored record, the units in stock and
// the line's flags.
struct CStoreItem {
    CResRef m_resRef;
    WORD m_wear;
    WORD m_usageCount[3];
    DWORD m_itemFlags;
    DWORD m_nInStock;
    DWORD m_dwFlags;
};

class CStore {
public:
    static constexpr DWORD TYPE_BAG = 4;
    // The line of stock never runs out.
    static constexpr DWORD ITEM_FLAG_UNLIMITED = 0x1;
    // What GetItemStock answers for a line that never runs out.
    static constexpr DWORD STOCK_UNLIMITED = 0xFFFF;
    static constexpr DWORD HEADER_SIZE = 240;

    // Empty: no name, header zero, no stock.
    CStore();
    // The store resource of that name (Unmarshal).
    explicit CStore(const CResRef& cName);

    // Replaces the store with the store resource of that name. A resource
    // that is missing, stale (signature "STOO") or not a whole store leaves
    // the store empty; a damaged one is logged.
    void Unmarshal(const CResRef& cName);
    // The same from the bytes of a store resource; FALSE, the store empty,
    // for bytes that are not a whole "STORV9.0" store: a short header, a
    // section past the end, or a size other than the header and the four
    // sections together.
    BOOL UnmarshalData(const BYTE* pData, DWORD nSize);

    // The store type (header offset 0x08).
    DWORD GetType() const;
    LONG GetNumUniqueItems() const { return static_cast<LONG>(m_aItems.size()); }
    // Units of line n; STOCK_UNLIMITED for a line that never runs out; 0 for
    // n out of range.
    DWORD GetItemStock(LONG n) const;
    // The item name of line n; an empty name for n out of range.
    CResRef GetItemResRef(LONG n) const;

    CResRef m_resRef;
    // Header bytes 8 to 239, at their file offsets less 8.
    BYTE m_header[HEADER_SIZE - 8];
    std::vector<CStoreItem> m_aItems;

private:
    void Clear();
};
