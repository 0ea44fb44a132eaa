// A creature's spell entries: a spell it knows and a copy it has memorised,
// 12 bytes each, the same in memory and in creature files.
#pragma once

#include "WinTypes.h"
#include "res/TkResRef.h"

struct CKnownSpell {
    CResRef m_resRef;
    // The spell level less one (0 for innate abilities).
    WORD m_spellLevel;
    WORD m_type;  // 0 priest, 1 wizard, 2 innate
};

struct CMemorizedSpell {
    // Ready to cast; clear while the copy waits for rest or after it was cast.
    static constexpr WORD FLAG_MEMORIZED = 0x1;
    // The class that grants the ability is not active.
    static constexpr WORD FLAG_DISABLED = 0x2;

    CResRef m_spellId;
    WORD m_flags;
    WORD m_reserved;
};

static_assert(sizeof(CKnownSpell) == 12, "a known spell record is 12 bytes");
static_assert(sizeof(CMemorizedSpell) == 12, "a memorised spell record is 12 bytes");
