// The small projectiles of the base game's area spells: the fireball that is
// seen to fly, the invisible carriers that take a burst's payload to each
// creature it hits, the burst animation that plays once where it is put and
// goes, and the launcher that hands its flight to a bouncing lightning bolt.
#pragma once

#include "projectiles/ProjectileBAM.h"

class CProjectileFireballMissile : public CProjectileBAM {
public:
    explicit CProjectileFireballMissile(const CResRef& cAnimation);
};

// Never drawn, and flying no longer than its launch distance takes.
class CProjectileFireballHit : public CProjectileBAM {
public:
    CProjectileFireballHit();
};

// Never fired: code that wants a burst makes one with the factory and puts
// it somewhere with PlaceAt.
class CProjectileBoom : public CProjectileBAM {
public:
    CProjectileBoom();
    // Registers and places the burst at the point with its sound; a burst
    // that the registry refuses deletes itself.
    virtual void PlaceAt(CGameArea* pArea, LONG x, LONG y);
    // One frame a tick; gone on the last frame of the sequence.
    void AIUpdate() override;
};

// Never placed: when fired it launches a bouncing lightning bolt with a copy
// of its payload and goes.
class CProjectileLightning : public CProjectileBAM {
public:
    CProjectileLightning();
    void Fire(CGameArea* pArea, LONG sourceId, LONG targetId, LONG x, LONG y, SHORT nHeight, BYTE nVariant) override;

    // The bolt's bounces: -1 unlimited.
    LONG m_nBoltMode;
};
