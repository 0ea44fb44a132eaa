// Expansion projectiles that keep hurting what comes within reach while they
// last, through an area target collector: the wave that travels a fixed
// distance, the whirlwind that wanders and bounces off walls, and the moon
// that shows itself at its point and strikes a rectangle laid from its
// caster (one at a time).
#pragma once

#include "projectiles/AreaTargetCollector.h"
#include "projectiles/ExpansionProjectileBAM.h"
#include "sound/TkSound.h"

class CProjectileWave : public CExpansionProjectileBAM {
public:
    explicit CProjectileWave(const CResRef& cAnimation);
    // Flies the travel distance from the source toward the point.
    void Fire(CGameArea* pArea, LONG sourceId, LONG targetId, LONG x, LONG y, SHORT nHeight, BYTE nVariant) override;
    void AIUpdate() override;
    // The collector's radius round its way to the end of its travel.
    BOOL CouldReach(const POINT& pt) const override {
        return WithinReach(m_pos, m_ptTarget, m_collector.m_nRadius, pt);
    }

    LONG m_nTravelDistance;
    CAreaTargetCollectorRadius m_collector;

private:
    void End();
};

class CProjectileWhirlwind : public CExpansionProjectileBAM {
public:
    static constexpr LONG LIFETIME = 1000;
    static constexpr LONG WANDER_DISTANCE = 100;

    CProjectileWhirlwind();
    void Fire(CGameArea* pArea, LONG sourceId, LONG targetId, LONG x, LONG y, SHORT nHeight, BYTE nVariant) override;
    void AIUpdate() override;
    // Never ends there: it wanders on.
    void OnArrival() override;
    // The collector's radius round its way to the point it wanders to.
    BOOL CouldReach(const POINT& pt) const override {
        return WithinReach(m_pos, m_ptTarget, m_collector.m_nRadius, pt);
    }
    // 100 pixels away in a direction its own generator picks: the program's
    // shared generator is left alone.
    POINT PickWanderPoint();
    void SetWanderSeed(DWORD nSeed) override { m_nWanderSeed = nSeed; }

    LONG m_nTicksRemaining;
    LONG m_nWanderCountdown;
    CAreaTargetCollectorRadius m_collector;
    CSound m_fadeSound;
    BYTE m_bFading;
    DWORD m_nWanderSeed;

private:
    void NewWanderPoint();
    void End();
};

class CProjectileMoon : public CExpansionProjectileBAM {
public:
    static constexpr LONG LIFETIME = 500;

    CProjectileMoon();
    // Gives back its place in the count of live moons, however it goes.
    ~CProjectileMoon() override;
    // Nothing happens while another moon lives.
    void Fire(CGameArea* pArea, LONG sourceId, LONG targetId, LONG x, LONG y, SHORT nHeight, BYTE nVariant) override;
    void AIUpdate() override;
    // The first arrival shows it and starts its strikes.
    void OnArrival() override;
    static LONG GetLiveCount();

    LONG m_nTicksRemaining;
    BYTE m_bStarted;
    CAreaTargetCollectorRect m_collector;
    CSound m_moonSound;
    // Counted among the live moons.
    BOOL m_bCounted;
};
