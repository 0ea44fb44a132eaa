// What the character creation's files share beyond the screen's class.
// Private to the creation screen (Kestra/screens).
#pragma once

#include <initializer_list>

#include "WinTypes.h"

namespace CreateCharSupport {

// Whether a class, race or other small code is among those listed.
inline BOOL IsOneOf(BYTE n, std::initializer_list<BYTE> l) {
    for (BYTE v : l) {
        if (v == n) return TRUE;
    }
    return FALSE;
}

}  // namespace CreateCharSupport
