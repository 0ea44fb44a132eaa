// Effects a creature sends back, as projectiles, to the objects they came
// from: effects of one projectile type and one first source travel together
// in one projectile. The creature's tick launches the list every 25 ticks.
//
// Threads: the update thread, with the owning creature held exclusively.
#pragma once

#include "AfxList.h"
#include "WinTypes.h"

class CGameEffect;
class CGameSprite;
class CProjectile;

// One projectile waiting for the flush; owns its projectile until fired.
struct CPendingProjectile {
    // Taken from parameter 1 of the owner's effects of the cost opcode at
    // the flush when above 0.
    LONG m_nCost;
    DWORD m_nCostOpcode;
    // Null when the factory made none: the entry is then dropped at the
    // flush with its effect.
    CProjectile* m_pProjectile;
    // Non-zero: the projectile is not fired, and its effects are lost.
    LONG m_nHold;
};

class CPendingProjectileList : public CPtrList {
public:
    CPendingProjectileList() {}
    ~CPendingProjectileList() override;
    CPendingProjectileList(const CPendingProjectileList&) = delete;
    CPendingProjectileList& operator=(const CPendingProjectileList&) = delete;

    // Makes the creature the effect's source and puts the effect into the
    // projectile that carries its type and first source, or a new one. The
    // list takes the effect over; a null effect does nothing.
    void AddEffect(CGameEffect* pEffect, LONG nCost, DWORD nCostOpcode, CGameSprite* pSprite, LONG nHold);
    // Pays the costs and fires each projectile at its source, oldest first,
    // and empties the list. A source gone from the registry loses its
    // projectile silently.
    void Flush(CGameSprite* pSprite);
    // Deletes every entry with its projectile.
    void ClearAll();
};
