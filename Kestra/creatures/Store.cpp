/*
 * Keeps a store in memory, moves it to and from its file format, and does its trading sums.
 * Unmarshal checks the whole layout before it fills the header bytes and the four lists;
 * MarshalData writes them back with fresh offsets. Stock lines are addressed by index, and selling
 * out leaves an empty line in place until RemoveEmptyEntries runs, after which old indices no
 * longer hold. InvalidateTempCopy marks a saved copy as stale, and UnmarshalData reads such a copy
 * as empty. Prices are whole percentages of an item's worth, taken from the header's markups.
 */
#include "creatures/Store.h"

#include <cstring>

#include "KestraResTypes.h"
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "base/TkReader.h"
#include "creatures/Item.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "rules/RuleTables.h"

namespace {

// Where the header keeps each section: offset and count, and the size of one
// entry.
struct CStoreSection {
    // Both positions, and the offset stored there, count from the start of the file.
    DWORD nOffsetAt;
    DWORD nCountAt;
    DWORD nEntrySize;
};
// Entry sizes must match what the loops below read and write. A stock entry is 8 bytes of name, 2
// of wear, 6 of usage counts and three 4-byte values, 28 in all.
constexpr CStoreSection STORE_STOCK = {0x34, 0x38, 28};
constexpr CStoreSection STORE_BUY_TYPES = {0x2C, 0x30, 4};
constexpr CStoreSection STORE_DRINKS = {0x4C, 0x50, 20};
constexpr CStoreSection STORE_SPELLS = {0x70, 0x74, 12};
// In the order the writer places them.
constexpr CStoreSection STORE_SECTIONS[] = {STORE_STOCK, STORE_BUY_TYPES, STORE_DRINKS, STORE_SPELLS};
// These positions count from the start of the file, while m_header begins after the 8-byte
// signature; HeaderDword takes the 8 off.
constexpr DWORD STORE_TYPE_AT = 0x08;
constexpr DWORD STORE_SELL_MARKUP = 0x14;
constexpr DWORD STORE_BUY_MARKUP = 0x18;
constexpr DWORD STORE_DEPRECIATION = 0x1C;
constexpr DWORD STORE_LORE = 0x3C;
// No store pays less than this share of an item's worth, however many it
// holds.
constexpr DWORD MIN_BUY_PERCENT = 20;
// Categories bought at the full markup however many are in stock.
constexpr WORD FULL_PRICE_CATEGORIES[] = {1, 10, 34};

// Writes the lowest byte first, whatever the machine's own order. The four bytes must already
// exist, as the vector is not grown here.
void PutDword(std::vector<BYTE>& a, size_t nAt, DWORD n) {
    for (int i = 0; i < 4; i++) a[nAt + i] = static_cast<BYTE>(n >> (8 * i));
}

void PutWord(std::vector<BYTE>& a, size_t nAt, WORD n) {
    a[nAt] = static_cast<BYTE>(n);
    a[nAt + 1] = static_cast<BYTE>(n >> 8);
}

// A count of the items one unit holds: below 2 counts as 1.
DWORD PerUnit(WORD n) { return n < 2 ? 1 : n; }

// Rounds up without forming a + b - 1, which could wrap: 41 by 20 gives 3. The divisor must not be
// 0, which PerUnit ensures for counts read from a line.
DWORD CeilDiv(DWORD a, DWORD b) { return a / b + (a % b != 0 ? 1 : 0); }

// The store's file as a modder finds it: its name and the extension of its
// type, as the resource layer names the files it refuses.
CString FileNameOf(const CResRef& cName) {
    CString sName = cName.GetResRefString();
    if (sName.IsEmpty()) sName = "(unnamed)";
    CString sExtension;
    if (g_pTalvik != nullptr && g_pTalvik->GetResExtension(CRES_TYPE_STO, sExtension)) sName += "." + sExtension;
    return sName;
}

}  // namespace

CStore::CStore() { Clear(); }

// A failed read still leaves a usable store: empty, but carrying the name.
CStore::CStore(const CResRef& cName) {
    Clear();
    Unmarshal(cName);
}

// Leaves m_resRef alone, so UnmarshalData can clear the store and still name the file in its log
// lines.
void CStore::Clear() {
    memset(m_header, 0, sizeof(m_header));
    m_aItems.clear();
    m_aBuyTypes.clear();
    m_aDrinks.clear();
    m_aSpells.clear();
}

// The resource's bytes are needed only until UnmarshalData returns, since everything is copied
// into the store, so the handle is released whether or not the read worked.
BOOL CStore::Unmarshal(const CResRef& cName) {
    Clear();
    m_resRef = cName;
    CResHandleSTO cHandle;
    cHandle.SetResRef(cName, FALSE, FALSE);
    const BYTE* pData = cHandle.Demand();
    const BOOL bRead = pData != nullptr && UnmarshalData(pData, cHandle.GetRes()->GetResSizeActual());
    cHandle.Release();
    return bRead;
}

// Checks first and fills afterwards: each refusal returns before a header byte or a list entry is
// stored, so FALSE always means an empty store, never half of one. The later reads rely on these
// checks and do not test their results.
BOOL CStore::UnmarshalData(const BYTE* pData, DWORD nSize) {
    Clear();
    CReader cReader(pData, nSize);
    // A stale copy ("STOO") reads as an empty store by design: whoever reads
    // it fetches the store anew, so it is no fault worth a line.
    if (IsStaleCopy(pData, nSize)) return FALSE;
    if (!cReader.Matches(0, "STORV9.0", 8)) {
        if (nSize < 8) {
            PlatformLog("%s: a store of %u bytes, too short for its signature; read as empty",
                        static_cast<LPCSTR>(FileNameOf(m_resRef)), nSize);
        } else {
            PlatformLog("%s: a store whose signature is not \"STORV9.0\"; read as empty",
                        static_cast<LPCSTR>(FileNameOf(m_resRef)));
        }
        return FALSE;
    }
    // Summed in 64 bits because a count from the file can be huge: 0x10000000 stock entries of 28
    // bytes would wrap a 32-bit sum and might then seem to match the size.
    ULONGLONG nExpected = HEADER_SIZE;
    BOOL bWhole = cReader.HasRoom(0, HEADER_SIZE);
    for (const CStoreSection& cSection : STORE_SECTIONS) {
        DWORD nOffset = 0;
        DWORD nCount = 0;
        // A section of no entries reads nothing, so its offset may be anything.
        if (!bWhole || !cReader.DwordAt(cSection.nOffsetAt, nOffset) || !cReader.DwordAt(cSection.nCountAt, nCount) ||
            (nCount != 0 && !cReader.HasRoomFor(nOffset, nCount, cSection.nEntrySize))) {
            bWhole = FALSE;
            break;
        }
        nExpected += static_cast<ULONGLONG>(nCount) * cSection.nEntrySize;
    }
    // The sum must match exactly. Two stock entries and three buy types, with nothing else, need
    // the header plus 56 plus 12 bytes; trailing bytes are refused as well as missing ones.
    if (!bWhole || nExpected != nSize) {
        PlatformLog("%s: a store of %u bytes whose sections do not add up to its size; read as empty",
                    static_cast<LPCSTR>(FileNameOf(m_resRef)), nSize);
        return FALSE;
    }
    // The old section offsets and counts come along in this copy; MarshalData replaces them, and
    // the lists hold the real sizes.
    memcpy(m_header, pData + 8, sizeof(m_header));
    DWORD nOffset = 0;
    DWORD nCount = 0;
    cReader.DwordAt(STORE_STOCK.nOffsetAt, nOffset);
    cReader.DwordAt(STORE_STOCK.nCountAt, nCount);
    // The count has been checked against the file's size by now, so a damaged file cannot ask for
    // an outsized block.
    m_aItems.reserve(nCount);
    // An empty section may carry a meaningless offset, so the reader is moved only when there is
    // something to read.
    if (nCount != 0) cReader.Seek(nOffset);
    for (DWORD i = 0; i < nCount; i++) {
        BYTE aName[CRESREF_SIZE];
        CStoreItem cItem;
        cReader.ReadBytes(aName, CRESREF_SIZE);
        cItem.m_resRef = CResRef(aName);
        cReader.ReadWord(cItem.m_wear);
        for (WORD& nUsage : cItem.m_usageCount) cReader.ReadWord(nUsage);
        cReader.ReadDword(cItem.m_itemFlags);
        cReader.ReadDword(cItem.m_nInStock);
        cReader.ReadDword(cItem.m_dwFlags);
        m_aItems.push_back(cItem);
    }
    cReader.DwordAt(STORE_BUY_TYPES.nOffsetAt, nOffset);
    cReader.DwordAt(STORE_BUY_TYPES.nCountAt, nCount);
    if (nCount != 0) cReader.Seek(nOffset);
    m_aBuyTypes.resize(nCount);
    for (DWORD& nType : m_aBuyTypes) cReader.ReadDword(nType);
    cReader.DwordAt(STORE_DRINKS.nOffsetAt, nOffset);
    cReader.DwordAt(STORE_DRINKS.nCountAt, nCount);
    if (nCount != 0) cReader.Seek(nOffset);
    m_aDrinks.resize(nCount);
    for (CStoreDrink& cDrink : m_aDrinks) {
        DWORD nName = 0;
        // Kept untouched so that writing the store back gives the same bytes.
        cReader.ReadBytes(cDrink.m_reserved, sizeof(cDrink.m_reserved));
        cReader.ReadDword(nName);
        cDrink.m_nName = static_cast<LONG>(nName);
        cReader.ReadDword(cDrink.m_nPrice);
        cReader.ReadDword(cDrink.m_nRumourRate);
    }
    cReader.DwordAt(STORE_SPELLS.nOffsetAt, nOffset);
    cReader.DwordAt(STORE_SPELLS.nCountAt, nCount);
    if (nCount != 0) cReader.Seek(nOffset);
    m_aSpells.resize(nCount);
    for (CStoreSpell& cSpell : m_aSpells) {
        BYTE aName[CRESREF_SIZE];
        cReader.ReadBytes(aName, CRESREF_SIZE);
        cSpell.m_resRef = CResRef(aName);
        cReader.ReadDword(cSpell.m_nPrice);
    }
    return TRUE;
}

// Builds the complete file image in aData, replacing what was there. It also changes the store:
// empty stock lines go first, so indices taken before the call may point at other lines after it.
void CStore::MarshalData(std::vector<BYTE>& aData) {
    RemoveEmptyEntries();
    aData.assign(HEADER_SIZE, 0);
    memcpy(aData.data(), "STORV9.0", 8);
    // The stored header goes in before the sections, whose offsets and counts then overwrite the
    // outdated ones it carries.
    memcpy(aData.data() + 8, m_header, sizeof(m_header));
    // Appends room for one section, records its offset and count in the header, and returns where
    // it starts. It hands back an index, not a pointer, because a later resize may move the
    // buffer. With two stock entries the buy types start 56 bytes after the header; an empty
    // section gets the current end and count 0.
    auto section = [&aData](const CStoreSection& c, size_t nCount) {
        PutDword(aData, c.nOffsetAt, static_cast<DWORD>(aData.size()));
        PutDword(aData, c.nCountAt, static_cast<DWORD>(nCount));
        const size_t nAt = aData.size();
        aData.resize(nAt + nCount * c.nEntrySize, 0);
        return nAt;
    };
    size_t nAt = section(STORE_STOCK, m_aItems.size());
    for (const CStoreItem& cItem : m_aItems) {
        cItem.m_resRef.CopyToBytes(&aData[nAt]);
        PutWord(aData, nAt + 8, cItem.m_wear);
        // The three counts land at 10, 12 and 14 within the entry, straight after the wear, in the
        // order UnmarshalData reads them.
        for (int i = 0; i < 3; i++) PutWord(aData, nAt + 10 + 2 * i, cItem.m_usageCount[i]);
        PutDword(aData, nAt + 16, cItem.m_itemFlags);
        PutDword(aData, nAt + 20, cItem.m_nInStock);
        PutDword(aData, nAt + 24, cItem.m_dwFlags);
        nAt += STORE_STOCK.nEntrySize;
    }
    nAt = section(STORE_BUY_TYPES, m_aBuyTypes.size());
    for (DWORD nType : m_aBuyTypes) {
        PutDword(aData, nAt, nType);
        nAt += STORE_BUY_TYPES.nEntrySize;
    }
    nAt = section(STORE_DRINKS, m_aDrinks.size());
    for (const CStoreDrink& cDrink : m_aDrinks) {
        memcpy(&aData[nAt], cDrink.m_reserved, sizeof(cDrink.m_reserved));
        PutDword(aData, nAt + 8, static_cast<DWORD>(cDrink.m_nName));
        PutDword(aData, nAt + 12, cDrink.m_nPrice);
        PutDword(aData, nAt + 16, cDrink.m_nRumourRate);
        nAt += STORE_DRINKS.nEntrySize;
    }
    nAt = section(STORE_SPELLS, m_aSpells.size());
    for (const CStoreSpell& cSpell : m_aSpells) {
        cSpell.m_resRef.CopyToBytes(&aData[nAt]);
        PutDword(aData, nAt + 8, cSpell.m_nPrice);
        nAt += STORE_SPELLS.nEntrySize;
    }
}

BOOL CStore::Marshal(const CString& sFolder) {
    std::vector<BYTE> aData;
    MarshalData(aData);
    return WriteData(sFolder, aData);
}

BOOL CStore::IsStaleCopy(const BYTE* pData, DWORD nSize) {
    return CReader(pData, nSize).Matches(0, "STOO", 4);
}

BOOL CStore::LoadStore(const CString& sTempFolder) { return InvalidateTempCopy(m_resRef, sTempFolder); }

// Marks the store's copy in the temporary folder as stale, so that its next reader finds an empty
// store. TRUE only when the marker was written; an unknown name, a foreign signature or a copy
// from another folder gives FALSE and changes nothing.
BOOL CStore::InvalidateTempCopy(const CResRef& cName, const CString& sTempFolder) {
    if (cName.IsEmpty() || g_pTalvik == nullptr) return FALSE;
    CResHandleSTO cHandle;
    cHandle.SetResRef(cName, TRUE, FALSE);
    const BYTE* pData = cHandle.Demand();
    if (pData == nullptr) {
        cHandle.Release();
        return FALSE;
    }
    CRes* pRes = cHandle.GetRes();
    BOOL bMarked = FALSE;
    // Only a copy this game wrote into its temporary folder is marked: the
    // store in the game's own data and any other folder stays as it is.
    const DWORD nID = pRes->GetID();
    if (CReader(pData, pRes->GetResSizeActual()).Matches(0, "STORV9.0", 8) && nID != CRES_ID_NONE &&
        (nID >> 20) >= CRES_ID_FOLDER_FIRST) {
        const int nIndex = g_pTalvik->cDimm.GetDirectoryIndex(sTempFolder);
        // The top 12 bits of the id hold the folder counted down from 0xFFF: index 0 is 0xFFF and
        // index 2 is 0xFFD. Subtracting turns the id back into an index to compare with the
        // temporary folder's.
        if (nIndex != DIMM_NOT_IN_DIRECTORY_LIST && static_cast<DWORD>(nIndex) == 0xFFFu - (nID >> 20)) {
            BYTE aMarker[8];
            memcpy(aMarker, pData, sizeof(aMarker));
            // Turns "STORV9.0" into "STOOV9.0", whose first four bytes are what IsStaleCopy looks
            // for. These eight bytes are all that is written.
            aMarker[3] = 'O';
            bMarked = pRes->WriteToDirectory(sTempFolder, aMarker, sizeof(aMarker));
        }
    }
    cHandle.Release();
    return bMarked;
}

BOOL CStore::WriteData(const CString& sFolder, const std::vector<BYTE>& aData) {
    if (m_resRef.IsEmpty() || g_pTalvik == nullptr) return FALSE;
    CResHandleSTO cHandle;
    cHandle.SetResRef(m_resRef, TRUE, FALSE);
    BOOL bWritten;
    if (cHandle.GetRes() != nullptr) {
        // Through the resource, so its key entry points at the new file.
        bWritten = cHandle.GetRes()->WriteToDirectory(sFolder, aData.data(), static_cast<DWORD>(aData.size()));
    } else {
        // With no resource for this name there is no key entry to update, so the file is written
        // by name and extension.
        bWritten = g_pTalvik->cDimm.WriteFileToDirectory(sFolder, m_resRef.GetResRefString() + ".STO", aData.data(),
                                                         static_cast<DWORD>(aData.size()));
    }
    return bWritten;
}

DWORD CStore::GetType() const { return HeaderDword(STORE_TYPE_AT); }

CResRef CStore::GetDrinkRumours() const { return CResRef(m_header + 0x44 - 8); }

// Rooms are numbered 1 to 4 and their prices lie 4 bytes apart from 0x60, so room 3 is read at
// 0x68. Another number gives 0.
DWORD CStore::GetRoomPrice(int nRoom) const {
    return nRoom >= 1 && nRoom <= 4 ? HeaderDword(0x60 + 4 * static_cast<DWORD>(nRoom - 1)) : 0;
}

DWORD CStore::GetItemStock(LONG n) const {
    if (n < 0 || n >= GetNumUniqueItems()) return 0;
    const CStoreItem& cItem = m_aItems[static_cast<size_t>(n)];
    return (cItem.m_dwFlags & ITEM_FLAG_UNLIMITED) != 0 ? STOCK_UNLIMITED : cItem.m_nInStock;
}

CResRef CStore::GetItemResRef(LONG n) const {
    return n >= 0 && n < GetNumUniqueItems() ? m_aItems[static_cast<size_t>(n)].m_resRef : CResRef();
}

// Takes an offset from the start of the file, at least 8 and with its four bytes inside the
// header. Joining single bytes avoids any demand on alignment or byte order.
DWORD CStore::HeaderDword(DWORD nOffset) const {
    const BYTE* p = m_header + nOffset - 8;
    return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
           (static_cast<DWORD>(p[3]) << 24);
}

// One unlimited line settles the answer at once. Otherwise the units are summed in 64 bits and
// capped at TOTAL_UNLIMITED, so a huge finite stock reads the same as an unlimited one.
LONG CStore::GetTotalStock() const {
    unsigned long long nTotal = 0;
    for (const CStoreItem& cItem : m_aItems) {
        if ((cItem.m_dwFlags & ITEM_FLAG_UNLIMITED) != 0) return TOTAL_UNLIMITED;
        nTotal += cItem.m_nInStock;
    }
    // A file's units can add up past what the answer holds.
    return nTotal > static_cast<unsigned long long>(TOTAL_UNLIMITED) ? TOTAL_UNLIMITED : static_cast<LONG>(nTotal);
}

BOOL CStore::GetItem(LONG n, CItem& cItem) const {
    if (n < 0 || n >= GetNumUniqueItems()) return FALSE;
    const CStoreItem& cLine = m_aItems[static_cast<size_t>(n)];
    // The name has to be set first, since the lore asked for below depends on which item this is.
    cItem.SetResRef(cLine.m_resRef, TRUE);
    cItem.m_wear = cLine.m_wear;
    cItem.m_flags = cLine.m_itemFlags;
    const BOOL bUnlimited = (cLine.m_dwFlags & ITEM_FLAG_UNLIMITED) != 0;
    const BOOL bNeedsLore = cItem.GetLoreToIdentify() != 0;
    // An item that needs no lore, or comes from an unlimited line, is handed out identified. A
    // limited line that needs lore keeps its stored identification and gets the second flag as
    // well.
    if (!bNeedsLore || bUnlimited) cItem.m_flags |= CItem::FLAG_IDENTIFIED;
    if (!bUnlimited && bNeedsLore) cItem.m_flags |= CItem::FLAG_UNIDENTIFIED_WHEN_MADE;
    for (int i = 0; i < CItem::NUM_USAGE_COUNTS; i++) cItem.SetUsageCount(i, cLine.m_usageCount[i]);
    return TRUE;
}

// Gives the first line with this name; a bag can hold several that differ in flags or charges.
LONG CStore::FindItemIndex(const CResRef& cName) const {
    for (size_t i = 0; i < m_aItems.size(); i++) {
        if (!m_aItems[i].m_resRef.IsNotEqual(cName)) return static_cast<LONG>(i);
    }
    return NOT_FOUND;
}

// Takes one unit from the first line that matches in name and identification and has stock. An
// unlimited line answers TRUE without being reduced. A line that reaches 0 stays in the list, so
// indices hold until RemoveEmptyEntries. Outside a bag the lines passed are marked identified
// before the comparison, so there the request must carry FLAG_IDENTIFIED to match.
BOOL CStore::RemoveItem(const CResRef& cName, DWORD dwItemFlags) {
    const BOOL bBag = GetType() == TYPE_BAG;
    for (CStoreItem& cLine : m_aItems) {
        // A shop shows everything it holds identified.
        if (!bBag) cLine.m_itemFlags |= CItem::FLAG_IDENTIFIED;
        if (cLine.m_resRef.IsNotEqual(cName) ||
            (cLine.m_itemFlags & CItem::FLAG_IDENTIFIED) != (dwItemFlags & CItem::FLAG_IDENTIFIED)) {
            continue;
        }
        if ((cLine.m_dwFlags & ITEM_FLAG_UNLIMITED) != 0) return TRUE;
        if (cLine.m_nInStock == 0) continue;
        cLine.m_nInStock--;
        return TRUE;
    }
    return FALSE;
}

// Puts the item on an existing line or adds a new one at the end, and returns that line's index,
// or -1 for an item without a name. A shop merges by name alone; a bag also asks for equal flags
// and equal counts in the slots that have charges.
LONG CStore::AddItem(const CItem& cItem) {
    if (cItem.GetResRef().IsEmpty()) return -1;
    const BOOL bBag = GetType() == TYPE_BAG;
    const BOOL bStacks = cItem.GetMaxStackable() > 1;
    const WORD aCounts[CItem::NUM_USAGE_COUNTS] = {cItem.m_useCount1, cItem.m_useCount2, cItem.m_useCount3};
    WORD aCharges[CItem::NUM_USAGE_COUNTS];
    for (int i = 0; i < CItem::NUM_USAGE_COUNTS; i++) aCharges[i] = cItem.GetMaxUsageCount(i);
    for (size_t n = 0; n < m_aItems.size(); n++) {
        CStoreItem& cLine = m_aItems[n];
        if (cLine.m_resRef.IsNotEqual(cItem.GetResRef())) continue;
        if (bBag) {
            // A bag keeps apart what differs: identification, charges left.
            if (cLine.m_itemFlags != cItem.m_flags) continue;
            BOOL bSame = TRUE;
            for (int i = 0; i < CItem::NUM_USAGE_COUNTS && bSame; i++) {
                // A stored count of 0 is compared as 1.
                const WORD nLine = cLine.m_usageCount[i] == 0 ? 1 : cLine.m_usageCount[i];
                if (aCharges[i] > 0 && nLine != aCounts[i]) bSame = FALSE;
            }
            if (!bSame) continue;
        }
        // An unlimited line swallows the item: neither its stock nor its wear changes.
        if ((cLine.m_dwFlags & ITEM_FLAG_UNLIMITED) == 0) {
            // A stack is turned into units, rounded up: 25 pieces on a line of 20 per unit add 2.
            // An item that does not stack adds 1.
            const DWORD nUnits = bStacks ? CeilDiv(aCounts[0], PerUnit(cLine.m_usageCount[0])) : 1;
            cLine.m_nInStock += nUnits;
            // The line has one wear value for all its units, so the lowest one wins.
            if (cItem.m_wear < cLine.m_wear) cLine.m_wear = cItem.m_wear;
        }
        return static_cast<LONG>(n);
    }
    CStoreItem cLine = {};
    cLine.m_resRef = cItem.GetResRef();
    cLine.m_wear = cItem.m_wear;
    cLine.m_itemFlags = cItem.m_flags;
    DWORD nPerUnit = 1;
    // A shop sells a stackable item without a price by the full stack: with a maximum of 20, 25
    // pieces become 2 units of 20. In other cases a unit is one piece, so 25 pieces become 25
    // units.
    if (!bBag && bStacks && cItem.GetPrice() == 0) nPerUnit = cItem.GetMaxStackable();
    cLine.m_nInStock = bStacks ? CeilDiv(aCounts[0], static_cast<DWORD>(nPerUnit)) : 1;
    cLine.m_usageCount[0] = static_cast<WORD>(nPerUnit);
    for (int i = 0; i < CItem::NUM_USAGE_COUNTS; i++) {
        // A shop's line is given full charges, while a bag keeps what is left: an item with 3 of
        // 10 charges is stored as 10 in a shop and as 3 in a bag.
        if (aCharges[i] > 0) cLine.m_usageCount[i] = bBag ? aCounts[i] : aCharges[i];
    }
    m_aItems.push_back(cLine);
    return static_cast<LONG>(m_aItems.size() - 1);
}

void CStore::RemoveEmptyEntries() {
    // In place: the store screen drops empty lines before every rebuild.
    size_t nKept = 0;
    // Kept lines slide down over dropped ones in their old order: stocks of 2, 0 and 5 become 2
    // and 5. An unlimited line stays even with a stock of 0.
    for (size_t i = 0; i < m_aItems.size(); i++) {
        const CStoreItem& cLine = m_aItems[i];
        if (cLine.m_nInStock == 0 && (cLine.m_dwFlags & ITEM_FLAG_UNLIMITED) == 0) continue;
        if (nKept != i) m_aItems[nKept] = cLine;
        nKept++;
    }
    m_aItems.resize(nKept);
}

BOOL CStore::Buys(WORD nCategory) const {
    for (DWORD nType : m_aBuyTypes) {
        if (nType == nCategory) return TRUE;
    }
    return FALSE;
}

BOOL CStore::WillBuyItem(const CItem& cItem) const {
    const WORD nCategory = cItem.GetItemType();
    // A bag never takes another bag, even if its list of bought types names that category.
    if (GetType() == TYPE_BAG && nCategory == CItem::TYPE_BAG) return FALSE;
    return Buys(nCategory) && (cItem.GetFlags() & CItem::ITEM_FLAGS_NOT_FOR_SALE) == 0;
}

// The store identifies only the categories it also buys, and its lore must reach what the item
// asks; equal lore is enough.
BOOL CStore::CanIdentify(const CItem& cItem) const {
    return Buys(cItem.GetItemType()) && (cItem.m_flags & CItem::FLAG_IDENTIFIED) == 0 &&
           HeaderDword(STORE_LORE) >= cItem.GetLoreToIdentify();
}

// A stack is worth its price times the pieces. An item with charges is worth the share that is
// left over all its slots: a price of 1000 with 3 of 10 charges gives 300. Multiplying before
// dividing keeps that share from truncating to 0. An item without charges is worth its full price.
DWORD CStore::ItemValue(const CItem& cItem) {
    const DWORD nPrice = cItem.GetPrice();
    if (cItem.GetMaxStackable() > 1) return nPrice * cItem.m_useCount1;
    DWORD nFull = 0;
    DWORD nLeft = 0;
    for (int i = 0; i < CItem::NUM_USAGE_COUNTS; i++) {
        const WORD nCharges = cItem.GetMaxUsageCount(i);
        if (nCharges == 0) continue;
        nFull += nCharges;
        nLeft += cItem.GetUsageCount(i);
    }
    return nFull > 0 ? nPrice * nLeft / nFull : nPrice;
}

DWORD CStore::GetBuyPrice(const CItem& cItem) const {
    // Tested before the price, so an unidentified item brings 1 even if it is worthless, and the
    // offer does not give its worth away. Only an identified item without a price brings 0.
    if ((cItem.m_flags & CItem::FLAG_IDENTIFIED) == 0) return 1;
    if (cItem.GetPrice() == 0) return 0;
    const WORD nCategory = cItem.GetItemType();
    DWORD nPercent = HeaderDword(STORE_BUY_MARKUP);
    BOOL bFullPrice = FALSE;
    for (WORD n : FULL_PRICE_CATEGORIES) bFullPrice = bFullPrice || n == nCategory;
    if (!bFullPrice) {
        const BOOL bStacks = cItem.GetMaxStackable() > 1;
        DWORD nHeld = 0;
        BOOL bUnlimited = FALSE;
        for (const CStoreItem& cLine : m_aItems) {
            if (cLine.m_resRef.IsNotEqual(cItem.GetResRef())) continue;
            if ((cLine.m_dwFlags & ITEM_FLAG_UNLIMITED) != 0) bUnlimited = TRUE;
            // Stackable items are counted in pieces, so 3 units of 20 weigh as 60 held, not 3.
            nHeld += bStacks ? cLine.m_nInStock * cLine.m_usageCount[0] : cLine.m_nInStock;
        }
        const DWORD nDepreciation = HeaderDword(STORE_DEPRECIATION) * nHeld;
        // Adding the minimum on the left avoids an unsigned subtraction that could wrap below 0.
        // With a markup of 50 and a depreciation of 10, two held give 30 percent; four held would
        // leave 10, so 20 is paid. An unlimited line goes straight to 20, and a markup below 20 is
        // raised to it.
        if (bUnlimited || nDepreciation + MIN_BUY_PERCENT > nPercent) {
            nPercent = MIN_BUY_PERCENT;
        } else {
            nPercent -= nDepreciation;
        }
    }
    // Rounded down, then raised to at least 1: a worth of 150 at 30 percent gives 45.
    const DWORD nPrice = ItemValue(cItem) * nPercent / 100;
    return nPrice < 1 ? 1 : nPrice;
}

// The rule tables adjust the sell markup for charisma and reputation; without a game the header's
// markup is used as it is. The result is at least 1, even for an item without a price.
DWORD CStore::GetSellPrice(const CItem& cItem, BYTE nCharisma, SHORT nReputation) const {
    DWORD nPercent = HeaderDword(STORE_SELL_MARKUP);
    CVntGame* pGame = Game();
    if (pGame != nullptr) pGame->m_cRuleTables.ApplyStorePriceModifiers(nCharisma, nReputation, nPercent);
    const DWORD nPrice = ItemValue(cItem) * nPercent / 100;
    return nPrice < 1 ? 1 : nPrice;
}

// The outputs are written only when the index is valid; on FALSE they keep what the caller had in
// them, as in GetDrink.
BOOL CStore::GetSpell(LONG n, CResRef& cSpell, DWORD& nPrice) const {
    if (n < 0 || n >= static_cast<LONG>(m_aSpells.size())) return FALSE;
    cSpell = m_aSpells[static_cast<size_t>(n)].m_resRef;
    nPrice = m_aSpells[static_cast<size_t>(n)].m_nPrice;
    return TRUE;
}

BOOL CStore::GetDrink(LONG n, LONG& nName, DWORD& nPrice, DWORD& nRumourRate) const {
    if (n < 0 || n >= static_cast<LONG>(m_aDrinks.size())) return FALSE;
    const CStoreDrink& cDrink = m_aDrinks[static_cast<size_t>(n)];
    nName = cDrink.m_nName;
    nPrice = cDrink.m_nPrice;
    nRumourRate = cDrink.m_nRumourRate;
    return TRUE;
}
