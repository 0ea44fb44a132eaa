// A missile that burns as it flies: every tick it leaves three flame puffs
// just behind itself along its path, which stay where they were dropped
// until their animation has played once.
#pragma once

#include "projectiles/ProjectileBAM.h"

class CProjectileFlaming : public CProjectileBAM {
public:
    static constexpr WORD PUFF_ANIMATION = 0x301;
    static constexpr BYTE PUFF_COLOR = 65;

    CProjectileFlaming();
    void AIUpdate() override;

    // Drops three still puffs of the animation at 4/3, 1 and 2/3 of a step
    // behind the projectile, each up to 2 pixels aside.
    static void DropPuffs(CProjectileBAM& cProjectile, WORD nAnimationId, const BYTE* pColors);

    BYTE m_aPuffColors[7];
    BYTE m_nPuffCounter;
};
