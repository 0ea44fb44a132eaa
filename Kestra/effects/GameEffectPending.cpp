// The effects whose rules are not built yet: each stays in its list and
// changes nothing, keeping its record whole, until its opcode's rules give
// it an apply operation of its own (which then leaves this list).
#include "effects/GameEffectClasses.h"

#define CGAMEEFFECT_PENDING(NAME) \
    BOOL NAME::ApplyEffect(CGameSprite* /*pSprite*/) { return TRUE; }

CGAMEEFFECT_PENDING(CGameEffectTranslucent)
CGAMEEFFECT_PENDING(CGameEffectRetreatFrom)
CGAMEEFFECT_PENDING(CGameEffectEquipWeapon)
CGAMEEFFECT_PENDING(CGameEffectDither)
CGAMEEFFECT_PENDING(CGameEffectShowCreatures)
CGAMEEFFECT_PENDING(CGameEffectVisualAnimationEffect)
