// Builders of ready-made effects that the effects, the projectiles and a few
// other subsystems share: each fills an entry cleared for its opcode, makes
// the effect with the factory and stamps it with its source (the object's
// position and id). The caller owns the effect.
#pragma once

#include "AfxString.h"
#include "WinTypes.h"

class CButtonData;
class CGameEffect;
class CGameObject;
class CResRef;

// Opcode 206: protection from the spell (or item) named by the first 8
// characters of sSpell under a condition (parameter 2), for a duration, at a
// power, for a target type; timing 0, not dispellable.
CGameEffect* CreateSpellProtectionOnConditionEffect(CGameObject* pSource, const CString& sSpell, LONG nCondition,
                                                    DWORD nDuration, BYTE nPower, BYTE nTarget);

// A new action-bar button (the caller owns it) for ability 0 of the spell:
// its icon and target word, the spell's name as name and tooltip, count 0.
// Without the spell the button names the spell and shows nothing else.
CButtonData* CreateSpellButton(const CResRef& cSpell);
