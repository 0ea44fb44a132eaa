// Whether a small code (an action, a sequence, a class) is one of a list
// written where it is asked. The list takes the type of the value it is
// tested against, so a list of literals needs no casts and a literal that
// does not fit that type is refused at compile time.
#pragma once

#include <cstddef>
#include <initializer_list>

#include "WinTypes.h"

namespace OneOfSupport {
template <class T>
struct SameType {
    using Type = T;
};
}  // namespace OneOfSupport

template <class T>
BOOL IsOneOf(T n, std::initializer_list<typename OneOfSupport::SameType<T>::Type> l) {
    for (const T& v : l) {
        if (v == n) return TRUE;
    }
    return FALSE;
}

template <class T, std::size_t N>
BOOL IsOneOf(T n, const T (&a)[N]) {
    for (const T& v : a) {
        if (v == n) return TRUE;
    }
    return FALSE;
}
