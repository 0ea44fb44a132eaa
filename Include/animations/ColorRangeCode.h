// A colour range code names a layer (high four bits, 0 to 3) and one of its
// seven colour ranges (low four bits, 0 to 6). The colour lists hold no
// other code: the effects that fill them and the readers of a peer's lists
// refuse the same ones.
#pragma once

#include "WinTypes.h"

inline BOOL ColorRangeCodeNamesARange(BYTE nCode) { return (nCode >> 4) <= 3 && (nCode & 0x0F) <= 6; }
