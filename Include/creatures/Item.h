// An item instance: the name of the item resource it is an instance of and
// the few values that differ between two copies of one item, as the stored
// item record that containers, creature files and stores keep it in holds
// them: three usage counts (the first is the stack size of an item that
// stacks), the value after them and its own flags (bit 0 identified). What
// the item resource says of it (its category, its largest stack) is read
// from the resource each time it is asked.
#pragma once

#include "areas/AreaFileRecords.h"
#include "res/TkResRef.h"

class CItem {
public:
    static constexpr DWORD FLAG_IDENTIFIED = 0x1;
    // The category of a bag: the game keeps its contents as a store named
    // after the bag item.
    static constexpr WORD TYPE_BAG = 58;
    static constexpr int NUM_USAGE_COUNTS = 3;

    CItem() : m_wValue(0), m_usageCount{0, 0, 0}, m_dwFlags(0) {}
    explicit CItem(const CResRef& cResRef) : m_wValue(0), m_usageCount{0, 0, 0}, m_dwFlags(0), m_cResRef(cResRef) {}
    // The item a stored record describes.
    explicit CItem(const CAreaFileItem& cRecord);

    const CResRef& GetResRef() const { return m_cResRef; }
    // Its stored record.
    void Marshal(CAreaFileItem& cRecord) const;

    // The usage count of ability 0, 1 or 2 (that of ability 0 is the stack
    // size); 0 for any other ability.
    WORD GetUsageCount(int nAbility) const;
    // Sets one usage count; any other ability changes nothing.
    void SetUsageCount(int nAbility, WORD nCount);
    // The category (0..59) the item resource gives; 0 for an item without a
    // name or whose resource cannot be read.
    WORD GetItemType() const;
    // The largest stack the item resource allows (1 or 0: the item does not
    // stack); 0 for an item without a name or whose resource cannot be read.
    WORD GetMaxStackable() const;
    // Whether the item is of that resource name, without regard to case
    // (a name is at most eight characters; the rest is not looked at).
    BOOL IsNamed(const CString& sName) const;
    // The flags of the item resource's header (bit 0: the item stays where
    // a ground pile decays); 0 for an item without a name or whose resource
    // cannot be read.
    DWORD GetFlags() const;
    // The name of the picture the item shows lying on the ground; "GSACK01"
    // when its resource names none or cannot be read.
    CResRef GetGroundIcon() const;

    WORD m_wValue;
    WORD m_usageCount[NUM_USAGE_COUNTS];
    DWORD m_dwFlags;

private:
    // The 16-bit word of the item resource's header at an offset; 0 when the
    // resource cannot be had.
    WORD GetHeaderWord(DWORD nOffset) const;

    CResRef m_cResRef;
};
