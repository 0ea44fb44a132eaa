// The seven one-shot protections of a creature: each refuses one kind of
// effect while its bit of the second derived flag word is set, and is used
// up by the first effect it refuses. TRUE when the effect is refused. Only
// the creature's AddEffect asks them, in this order.
#pragma once

#include "WinTypes.h"

class CGameEffect;
class CGameSprite;

BOOL CheckMindProtection(CGameSprite* pSprite, CGameEffect* pEffect);
BOOL CheckPhysicalDamageProtection(CGameSprite* pSprite, CGameEffect* pEffect);
BOOL CheckElementalDamageProtection(CGameSprite* pSprite, CGameEffect* pEffect);
BOOL CheckPoisonProtection(CGameSprite* pSprite, CGameEffect* pEffect);
BOOL CheckSpellProtection(CGameSprite* pSprite, CGameEffect* pEffect);
BOOL CheckDisablingProtection(CGameSprite* pSprite, CGameEffect* pEffect);
BOOL CheckPetrificationProtection(CGameSprite* pSprite, CGameEffect* pEffect);
