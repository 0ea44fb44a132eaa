// Orbs that fly like any animated projectile and burst on arrival: every
// creature in the burst radius that the orb sees gets a spell protection
// and damage built for the burst (magic by the orb's level, or acid of a
// die of 4 for every five levels), then the target gets the orb's own
// payload. A target immune to the orb's type stops the burst.
#pragma once

#include "projectiles/AreaTargetCollector.h"
#include "projectiles/ExpansionProjectileBAM.h"

class CProjectileBurstOrbBase : public CExpansionProjectileBAM {
public:
    // The level of an orb whose payload says none.
    static constexpr LONG LEVEL_WITHOUT_PAYLOAD = 7;

    void OnArrival() override;
    // The burst's radius round the point it comes down at.
    BOOL CouldReach(const POINT& pt) const override {
        return WithinReach(m_ptTarget, m_ptTarget, m_cCollector.m_nRadius, pt);
    }
    // The level the payload was cast at, as the burst reads it.
    LONG BurstLevel() const;

    CAreaTargetCollectorRadius m_cCollector;

protected:
    CProjectileBurstOrbBase(const CResRef& cAnimation, const CResRef& cFireSound, SHORT nRadius, const char* szSpell);
    virtual CGameEffect* BurstDamage(CGameObject* pSource, LONG nLevel) = 0;
    const char* m_szSpell;
};

class CProjectileBurstOrb : public CProjectileBurstOrbBase {
public:
    CProjectileBurstOrb();

protected:
    CGameEffect* BurstDamage(CGameObject* pSource, LONG nLevel) override;
};

class CProjectileAcidBurstOrb : public CProjectileBurstOrbBase {
public:
    CProjectileAcidBurstOrb();

protected:
    CGameEffect* BurstDamage(CGameObject* pSource, LONG nLevel) override;
};
