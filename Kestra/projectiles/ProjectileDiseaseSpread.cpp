// The spreading disease's area: the expansion's area projectile with its
// reach set, delivering its payload as every area does.
#include "projectiles/ProjectileDiseaseSpread.h"

CProjectileDiseaseSpread::CProjectileDiseaseSpread() : CExpansionProjectileArea(RADIUS), m_nOwnValue(OWN_VALUE) {}
