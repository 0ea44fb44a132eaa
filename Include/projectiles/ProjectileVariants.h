// Small changes to projectiles that exist elsewhere: the missiles with
// their own cells, the sphere that waits hidden before it flies, the plain
// delivery that gives its payload a saving throw against the other side
// only, and the launch that places summoned creatures when this machine
// hosts a session.
#pragma once

#include "projectiles/ExpansionProjectileBAM.h"
#include "projectiles/ProjectileBAM.h"

class CProjectileMagicMissile : public CProjectileTravel {
public:
    // Switch 1 recolours the missile; 0 keeps its colours.
    explicit CProjectileMagicMissile(WORD nColourSwitch);
};

class CProjectileSchoolMissile : public CExpansionProjectileBAM {
public:
    explicit CProjectileSchoolMissile(const CResRef& cAnimation);
};

class CProjectileDelayedSphere : public CExpansionProjectileBAM {
public:
    static constexpr LONG WAIT_TICKS = 50;
    CProjectileDelayedSphere();
    void AIUpdate() override;
    LONG m_nTickCount;
};

class CProjectileEnemySave : public CProjectileInstant {
public:
    void ApplyEffectsToTarget() override;
};

class CProjectileSummonCreatures : public CProjectileInstant {
public:
    // Places nothing unless this machine hosts a session; never enters an
    // area itself.
    void Fire(CGameArea* pArea, LONG sourceId, LONG targetId, LONG x, LONG y, SHORT nHeight, BYTE nVariant) override;
};
