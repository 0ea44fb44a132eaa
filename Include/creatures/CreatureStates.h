// The bits of a creature's state word, kept in its base statistics and
// rebuilt in its derived ones at every effect pass, and the palette colours
// its body takes as a statue.
#pragma once

#include "WinTypes.h"

namespace CreatureStates {

// In the derived word only: a body left lying where it fell (it was already
// on the back list when it died).
constexpr DWORD STATE_LYING_IN_PLACE = 0x1;
constexpr DWORD STATE_ASLEEP = 0x1;
constexpr DWORD STATE_BERSERK = 0x2;
constexpr DWORD STATE_PANIC = 0x4;
constexpr DWORD STATE_STUNNED = 0x8;
constexpr DWORD STATE_INVISIBLE = 0x10;
constexpr DWORD STATE_HELD = 0x20;
constexpr DWORD STATE_FROZEN = 0x40;
constexpr DWORD STATE_STONE = 0x80;
// The three marks of a violent death.
constexpr DWORD STATE_VIOLENT_0 = 0x400;
constexpr DWORD STATE_VIOLENT_1 = 0x200;
constexpr DWORD STATE_VIOLENT_2 = 0x100;
constexpr DWORD STATE_DEAD = 0x800;
constexpr DWORD STATE_SILENCED = 0x1000;
constexpr DWORD STATE_CHARMED = 0x2000;
constexpr DWORD STATE_POISONED = 0x4000;
constexpr DWORD STATE_HASTED = 0x8000;
constexpr DWORD STATE_SLOWED = 0x10000;
constexpr DWORD STATE_INFRAVISION = 0x20000;
constexpr DWORD STATE_BLINDED = 0x40000;
constexpr DWORD STATE_DISEASED = 0x80000;
constexpr DWORD STATE_FEEBLEMINDED = 0x100000;
constexpr DWORD STATE_NON_DETECTABLE = 0x200000;
constexpr DWORD STATE_IMPROVED_INVISIBLE = 0x400000;
constexpr DWORD STATE_BLURRED = 0x20000000;
constexpr DWORD STATE_MIRRORED = 0x40000000;
// A statue counts as dead as much as a body does.
constexpr DWORD STATE_KILLED = STATE_DEAD | STATE_STONE | STATE_FROZEN;

// The colour of every colour range of a stone statue and of a frozen one.
constexpr BYTE COLOR_STONE = 72;
constexpr BYTE COLOR_FROZEN = 71;

}  // namespace CreatureStates
