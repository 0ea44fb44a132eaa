// One spell level of a creature's memorisation: how many spells of the level
// it may memorise and where its memorised spells lie. 16 bytes, the same in
// memory and in creature files.
#pragma once

#include "WinTypes.h"

struct CMemorizationLevel {
    WORD m_spellLevel;
    WORD m_nMaxMemorizable;
    WORD m_nMaxMemorizableAfterEffects;
    WORD m_type;  // 0 priest, 1 wizard, 2 innate
    DWORD m_nFirstSpell;
    DWORD m_nSpellCount;
};

static_assert(sizeof(CMemorizationLevel) == 16, "a memorisation level record is 16 bytes");
