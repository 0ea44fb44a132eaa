// The base game's types built from the expansion's classes, for the
// projectile factory: null for a type that is not one of them.
#pragma once

#include "WinTypes.h"

class CGameAIBase;
class CProjectile;

CProjectile* BuildExpansionClassRecipe(WORD nType, CGameAIBase* pCaster);
