// The failed-check report of the area code: the text given names the broken
// invariant in place of the expression's own text.
#pragma once

#include "base/TkAssert.h"

#define AREA_ASSERT(expr, text) ((expr) ? static_cast<void>(0) : AssertionFailed(__LINE__, __FILE__, text, nullptr))
