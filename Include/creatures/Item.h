// An item instance. Only what other subsystems ask of it exists so far: the
// name of the item resource it is an instance of, and the stored item record
// that containers, creature files and stores keep it in (its three usage
// counts, the value after them and its own flags, bit 0 identified).
#pragma once

#include "areas/AreaFileRecords.h"
#include "res/TkResRef.h"

class CItem {
public:
    static constexpr DWORD FLAG_IDENTIFIED = 0x1;

    CItem() : m_wValue(0), m_usageCount{0, 0, 0}, m_dwFlags(0) {}
    explicit CItem(const CResRef& cResRef) : m_wValue(0), m_usageCount{0, 0, 0}, m_dwFlags(0), m_cResRef(cResRef) {}
    // The item a stored record describes.
    explicit CItem(const CAreaFileItem& cRecord);

    const CResRef& GetResRef() const { return m_cResRef; }
    // Its stored record.
    void Marshal(CAreaFileItem& cRecord) const;

    WORD m_wValue;
    WORD m_usageCount[3];
    DWORD m_dwFlags;

private:
    CResRef m_cResRef;
};
