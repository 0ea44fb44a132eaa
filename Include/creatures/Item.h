// An item instance. Only what the rules ask of it exists so far: the name of
// the item resource it is an instance of.
#pragma once

#include "res/TkResRef.h"

class CItem {
public:
    CItem() {}
    explicit CItem(const CResRef& cResRef) : m_cResRef(cResRef) {}

    const CResRef& GetResRef() const { return m_cResRef; }

private:
    CResRef m_cResRef;
};
