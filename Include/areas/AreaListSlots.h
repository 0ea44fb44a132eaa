// The area's vertical lists hold object ids in their pointer-sized slots:
// the slot of an id and the id in a slot, for every code that walks them.
#pragma once

#include <cstdint>

#include "WinTypes.h"

inline void* IdToSlot(LONG nId) { return reinterpret_cast<void*>(static_cast<intptr_t>(nId)); }
inline LONG SlotToId(void* pSlot) { return static_cast<LONG>(reinterpret_cast<intptr_t>(pSlot)); }
