// The bouncing lightning bolt: it goes on in its direction for 60 ticks,
// turns back off walls, and strikes every scripted object it passes on
// every second tick of game time.
#pragma once

#include <set>

#include "projectiles/ExpansionProjectileBAM.h"

class CProjectileLightningBolt : public CExpansionProjectileBAM {
public:
    static constexpr LONG LIFETIME = 60;
    static constexpr LONG UNLIMITED = -1;

    CProjectileLightningBolt();
    // Leaves the launching object's launch point toward (x, y) and goes on
    // past it; the caster is the source of what it strikes. A bolt the
    // registry refuses goes.
    void Fire(CGameArea* pArea, LONG launcherId, LONG casterId, LONG x, LONG y, SHORT nHeight, BYTE nVariant) override;
    void AIUpdate() override;

    LONG m_nTicksRemaining;
    LONG m_nBouncesLeft;

private:
    void End();
    void Strike();
};

// A bolt that jumps from creature to creature: on each strike it sends a
// new bolt from the struck creature to the nearest one the chain has not
// struck, a die weaker on every second jump, until none is near or the
// damage is spent.
class CProjectileChainLightning : public CExpansionProjectileBAM {
public:
    // How many of the nearest the next jump looks at, less one.
    static constexpr BYTE LAST_CANDIDATE = 20;
    explicit CProjectileChainLightning(const std::set<LONG>& setStruck);
    void ApplyEffectsToTarget() override;

    std::set<LONG> m_setStruck;
};

// An invisible carrier that flies to the point and there releases a
// bouncing bolt that goes on the same way.
class CProjectileLightningLauncher : public CExpansionProjectileBAM {
public:
    CProjectileLightningLauncher();
    void ApplyEffectsToTarget() override;
};

// Four lightning waves from the caster: toward the point, to both sides
// and back, each as far as the point is. The cross itself enters no area.
class CProjectileLightningCross : public CProjectile {
public:
    void Fire(CGameArea* pArea, LONG sourceId, LONG targetId, LONG x, LONG y, SHORT nHeight, BYTE nVariant) override;
};
