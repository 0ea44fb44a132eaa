// A store in memory: a shop, a tavern, an inn, a temple or a bag (a container
// item whose contents the game keeps as a store named after it). It is read
// from a store resource ("STORV9.0"), changed while the party trades, and
// written back as a resource into a folder. It answers what the store screen
// asks: the stock and its units, what an item costs or fetches, which
// categories the store buys and identifies, its drinks and healing spells.
#pragma once

#include <vector>

#include "WinTypes.h"
#include "res/TkResRef.h"

class CItem;

// One line of stock: the item as its stored record, the units in stock and
// the line's flags. For a stacking item the first usage count is the number
// of items a unit holds.
struct CStoreItem {
    CResRef m_resRef;
    WORD m_wear;
    WORD m_usageCount[3];
    DWORD m_itemFlags;
    DWORD m_nInStock;
    DWORD m_dwFlags;
};

// A drink of a tavern or an inn; its first eight bytes are kept as read.
struct CStoreDrink {
    BYTE m_reserved[8];
    LONG m_nName;
    DWORD m_nPrice;
    DWORD m_nRumourRate;
};

// A healing spell a temple sells.
struct CStoreSpell {
    CResRef m_resRef;
    DWORD m_nPrice;
};

class CStore {
public:
    static constexpr DWORD TYPE_BAG = 4;
    // The line of stock never runs out.
    static constexpr DWORD ITEM_FLAG_UNLIMITED = 0x1;
    // What GetItemStock answers for a line that never runs out.
    static constexpr DWORD STOCK_UNLIMITED = 0xFFFF;
    // What GetTotalStock answers once a line never runs out.
    static constexpr LONG TOTAL_UNLIMITED = 2147483647;
    // What FindItemIndex answers for a name the store does not hold.
    static constexpr LONG NOT_FOUND = 2147483647;
    static constexpr DWORD HEADER_SIZE = 240;

    // Empty: no name, header zero, no stock.
    CStore();
    // The store resource of that name (Unmarshal).
    explicit CStore(const CResRef& cName);

    // Replaces the store with the store resource of that name. A resource
    // that is missing, stale (signature "STOO") or not a whole store leaves
    // the store empty (FALSE); a damaged one is logged.
    BOOL Unmarshal(const CResRef& cName);
    // The same from the bytes of a store resource; FALSE, the store empty,
    // for bytes that are not a whole "STORV9.0" store: a short header, a
    // section past the end, or a size other than the header and the four
    // sections together.
    BOOL UnmarshalData(const BYTE* pData, DWORD nSize);
    // The store's bytes, its lines with no units left that do run out
    // removed first: the header, then the stock, the categories it buys, the
    // drinks and the healing spells. A line that never runs out is kept
    // whatever its units.
    void MarshalData(std::vector<BYTE>& aData);
    // Writes those bytes as the store's resource into the folder; FALSE when
    // the store has no name or the file cannot be written.
    BOOL Marshal(const CString& sFolder);
    // Marks the temporary copy of this store stale (InvalidateTempCopy of
    // its name): a session client's copy of a store that changed, so that
    // whoever opens it next fetches it anew.
    BOOL LoadStore(const CString& sTempFolder);
    // When the store resource of that name is a "STORV9.0" store read from
    // sTempFolder (the game's temporary folder), overwrites that copy with
    // its first eight bytes, the fourth changed to 'O'; a copy elsewhere or
    // already stale is left alone. TRUE when the marker was written.
    static BOOL InvalidateTempCopy(const CResRef& cName, const CString& sTempFolder);
    // Whether the bytes are such a stale marker (signature "STOO").
    static BOOL IsStaleCopy(const BYTE* pData, DWORD nSize);

    // The store type (header offset 0x08).
    DWORD GetType() const;
    // The header's fields the store screen shows and trades by.
    LONG GetName() const { return static_cast<LONG>(HeaderDword(0x0C)); }
    DWORD GetFlags() const { return HeaderDword(0x10); }
    DWORD GetSellMarkup() const { return HeaderDword(0x14); }
    DWORD GetBuyMarkup() const { return HeaderDword(0x18); }
    DWORD GetIdentifyPrice() const { return HeaderDword(0x40); }
    // The rumour dialog of the drinks.
    CResRef GetDrinkRumours() const;
    // Bits 0 to 3: rooms 1 to 4 are let.
    DWORD GetRoomFlags() const { return HeaderDword(0x5C); }
    // Room 1 to 4's price; 0 for any other number.
    DWORD GetRoomPrice(int nRoom) const;
    // Units a bag holds at most; 0 for no limit.
    DWORD GetCapacity() const { return static_cast<DWORD>(m_header[0x9C - 8]) | (static_cast<DWORD>(m_header[0x9D - 8]) << 8); }
    LONG GetNumUniqueItems() const { return static_cast<LONG>(m_aItems.size()); }
    // The units of all lines; TOTAL_UNLIMITED once one never runs out.
    LONG GetTotalStock() const;
    // Units of line n; STOCK_UNLIMITED for a line that never runs out; 0 for
    // n out of range.
    DWORD GetItemStock(LONG n) const;
    // The item name of line n; an empty name for n out of range.
    CResRef GetItemResRef(LONG n) const;
    // Fills an item from line n (its counts as far as the item has
    // abilities); FALSE for n out of range.
    BOOL GetItem(LONG n, CItem& cItem) const;
    // The first line of that name; NOT_FOUND when there is none.
    LONG FindItemIndex(const CResRef& cName) const;
    // Takes one unit of the item of that name and identification out of
    // stock; FALSE when no line has a unit of it.
    BOOL RemoveItem(const CResRef& cName, DWORD dwItemFlags);
    // Puts an item into stock: the index of the line that took it; -1 for
    // an item without a name, which no line can hold.
    LONG AddItem(const CItem& cItem);
    // Drops the lines with no units left that do run out.
    void RemoveEmptyEntries();

    BOOL WillBuyItem(const CItem& cItem) const;
    BOOL CanIdentify(const CItem& cItem) const;
    // What the store pays for the item; at least 1 for an item it values.
    DWORD GetBuyPrice(const CItem& cItem) const;
    // What the store asks for the item of a buyer with that charisma and
    // reputation; at least 1.
    DWORD GetSellPrice(const CItem& cItem, BYTE nCharisma, SHORT nReputation) const;

    // Healing spell n and its price; FALSE for n out of range.
    BOOL GetSpell(LONG n, CResRef& cSpell, DWORD& nPrice) const;
    // Drink n's name, price and rumour rate; FALSE for n out of range.
    BOOL GetDrink(LONG n, LONG& nName, DWORD& nPrice, DWORD& nRumourRate) const;

    CResRef m_resRef;
    // Header bytes 8 to 239, at their file offsets less 8.
    BYTE m_header[HEADER_SIZE - 8];
    std::vector<CStoreItem> m_aItems;
    std::vector<DWORD> m_aBuyTypes;
    std::vector<CStoreDrink> m_aDrinks;
    std::vector<CStoreSpell> m_aSpells;

    // The item's worth before a store's percentage: a stack's count times
    // the price, or the price scaled by the charges left.
    static DWORD ItemValue(const CItem& cItem);

private:
    void Clear();
    BOOL WriteData(const CString& sFolder, const std::vector<BYTE>& aData);
    DWORD HeaderDword(DWORD nOffset) const;
    BOOL Buys(WORD nCategory) const;
};
