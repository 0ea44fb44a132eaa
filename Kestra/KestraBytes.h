// Little-endian words read from and written to the game's file and save
// records in place: the byte order every record of the game's files has.
#pragma once

#include "WinTypes.h"

namespace KestraBytes {

inline WORD WordAt(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }

inline DWORD DwordAt(const BYTE* p) {
    return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
           (static_cast<DWORD>(p[3]) << 24);
}

inline void PutWord(BYTE* p, WORD n) {
    p[0] = static_cast<BYTE>(n);
    p[1] = static_cast<BYTE>(n >> 8);
}

inline void PutDword(BYTE* p, DWORD n) {
    for (int i = 0; i < 4; i++) p[i] = static_cast<BYTE>(n >> (8 * i));
}

}  // namespace KestraBytes
