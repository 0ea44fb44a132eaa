// Builders of ready-made effects that the effects, the projectiles and a few
// other subsystems share: each fills an entry cleared for its opcode, makes
// the effect with the factory and stamps it with its source (the object's
// position and id). The caller owns the effect.
#pragma once

#include "AfxString.h"
#include "WinTypes.h"

class CGameEffect;
class CGameObject;

// Opcode 206: protection from the spell (or item) named by the first 8
// characters of sSpell under a condition (parameter 2), for a duration, at a
// power, for a target type; timing 0, not dispellable.
CGameEffect* CreateSpellProtectionOnConditionEffect(CGameObject* pSource, const CString& sSpell, LONG nCondition,
                                                    DWORD nDuration, BYTE nPower, BYTE nTarget);

// Opcode 276: removes every effect of an opcode from both of the creature's
// lists (parameter 1 = 0: all of them); target type 2, the power, lasting
// (timing 1), sourced at the object.
CGameEffect* CreateRemoveOpcodeEffect(CGameObject* pSource, DWORD nOpcode, BYTE nPower);
