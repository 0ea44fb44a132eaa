// Effect entries as an item or spell file holds them, made by the tests.
#pragma once

#include <cstring>

#include "effects/GameEffect.h"

// An entry cleared for the opcode.
inline ITEM_EFFECT Entry(WORD nOpcode) {
    ITEM_EFFECT c;
    memset(static_cast<void*>(&c), 0, sizeof(c));
    CGameEffect::ClearItemEffect(&c, nOpcode);
    return c;
}

// An entry cleared for the opcode, with its two parameters and its resource.
inline ITEM_EFFECT Entry(WORD nOpcode, LONG nParam1, LONG nParam2, const char* szRes = "") {
    ITEM_EFFECT c = Entry(nOpcode);
    c.effectAmount = nParam1;
    c.dwFlags = nParam2;
    memcpy(c.res, szRes, strnlen(szRes, 8));
    return c;
}
