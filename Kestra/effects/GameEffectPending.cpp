// The effects that have no apply rules of their own: each stays in its list
// and changes nothing, keeping its record whole, so that it is still timed,
// saved and sent like any other.
#include "effects/GameEffectClasses.h"

#define CGAMEEFFECT_PENDING(NAME) \
    BOOL NAME::ApplyEffect(CGameSprite* /*pSprite*/) { return TRUE; }

CGAMEEFFECT_PENDING(CGameEffectRetreatFrom)
CGAMEEFFECT_PENDING(CGameEffectEquipWeapon)
CGAMEEFFECT_PENDING(CGameEffectDither)
CGAMEEFFECT_PENDING(CGameEffectShowCreatures)
CGAMEEFFECT_PENDING(CGameEffectVisualAnimationEffect)
