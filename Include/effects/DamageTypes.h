// The damage types: the high 16 bits of a damage effect's parameter 2, as
// the hit, its feedback and its sounds read them, and as a weapon's blow and
// the ready-made damage effects write them.
#pragma once

#include "WinTypes.h"

namespace DamageTypes {

constexpr DWORD TYPE_CRUSHING = 0;
constexpr DWORD TYPE_ACID = 0x10000;
constexpr DWORD TYPE_COLD = 0x20000;
constexpr DWORD TYPE_ELECTRICITY = 0x40000;
constexpr DWORD TYPE_FIRE = 0x80000;
constexpr DWORD TYPE_PIERCING = 0x100000;
constexpr DWORD TYPE_POISON = 0x200000;
constexpr DWORD TYPE_MAGIC = 0x400000;
constexpr DWORD TYPE_MISSILE = 0x800000;
constexpr DWORD TYPE_SLASHING = 0x1000000;
constexpr DWORD TYPE_NON_LETHAL = 0x8000000;
constexpr DWORD TYPE_HIGH = 0x10000000;

}  // namespace DamageTypes
