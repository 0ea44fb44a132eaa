// What a lingering or travelling projectile embeds to hurt what stands in
// it: every few ticks it collects the objects inside its shape, picks those
// hit in this pass (each on the first pass of a stay, then on every n-th
// pass while it stays, up to a limit per target and in all) and sends each a
// copy of the projectile's payload.
//
// Threads: the update thread, inside the owner's update.
#pragma once

#include <map>
#include <set>
#include <vector>

#include "WinTypes.h"

class CProjectile;

class CAreaTargetCollector {
public:
    struct SRecord {
        LONG nPresent = 0;
        LONG nHits = 0;
    };

    CAreaTargetCollector() = default;
    virtual ~CAreaTargetCollector() = default;

    // Once a tick: a pass on the first call, then every m_nPeriod calls.
    virtual void Update();
    // The ids inside the shape, ascending.
    virtual std::set<LONG> CollectTargets() = 0;

    std::vector<LONG> SelectHits(const std::set<LONG>& aCollected);
    void ApplyHits(const std::vector<LONG>& aHits);
    void ApplyPayloadTo(LONG nId);

    // Not owned.
    CProjectile* m_pProjectile = nullptr;
    std::map<LONG, SRecord> m_mapTargets;
    LONG m_nPeriod = 10;
    LONG m_nCountdown = 0;
    LONG m_nHitInterval = 10;
    LONG m_nMaxHitsPerTarget = 100000;
    LONG m_nMaxHits = 100000;
    LONG m_nHits = 0;
    BYTE m_bDone = 0;
    BYTE m_bExcludeSource = 0;
};

// A circle round the projectile, flattened for the view, that the
// projectile must see into.
class CAreaTargetCollectorRadius : public CAreaTargetCollector {
public:
    std::set<LONG> CollectTargets() override;

    SHORT m_nRadius = 0;
};

// A rectangle along the direction of flight, carried with the projectile.
class CAreaTargetCollectorRect : public CAreaTargetCollector {
public:
    std::set<LONG> CollectTargets() override;
    // The corners round the origin, facing the target point; before the
    // first update.
    void SetGeometry(const POINT& ptOrigin, const POINT& ptTarget);

    LONG m_nHalfWidth = 0;
    LONG m_nHalfLength = 0;
    POINT m_aCorners[4] = {};
};
