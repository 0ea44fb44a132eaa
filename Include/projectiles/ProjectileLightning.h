// The bouncing lightning bolt: it goes on in its direction for 60 ticks,
// turns back off walls, and strikes every scripted object it passes on
// every second tick of game time.
#pragma once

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
