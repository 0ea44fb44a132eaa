// The debug animation list that the leader steps through with the debug
// keys 1, 6 and 7 and the debug action (VntGameDebugAnimation.cpp).
#pragma once

#include "WinTypes.h"

// The name of an entry of the list (0 to 203); "" outside it.
const char* DebugAnimationName(SHORT nEntry);
// The place in the list the last step reached, -1 before the first step.
SHORT DebugAnimationPosition();
// Back to the armour level '1' and to before the list's first entry, as at
// the program's start.
void ResetDebugAnimationCycle();
