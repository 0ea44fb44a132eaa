// The flame jets: a stream of fire held on its caster, reaching to its
// target for a number of ticks, drawn as a chain of cells from the caster to
// the target. The ray delivers its payload once at launch and only shows;
// the scorcher burns its aimed target every third tick and whatever stands
// in the jet's band, each object at most once until the hit set is cleared.
//
// Ownership: a fired jet belongs to the registry and its area; one that
// cannot be launched deletes itself.
//
// Threads: the update thread.
#pragma once

#include <set>

#include "projectiles/ExpansionProjectileBAM.h"

class CProjectileScorcherRay : public CExpansionProjectileBAM {
public:
    static constexpr BYTE RAY_TICKS = 10;

    CProjectileScorcherRay();
    void Fire(CGameArea* pArea, LONG sourceId, LONG targetId, LONG x, LONG y, SHORT nHeight, BYTE nVariant) override;
    void AIUpdate() override;
    void Render(CGameArea* pArea, CVidMode* pVidMode, INT nSurface) override;
    // The cells of the chain drawn; their count.
    int RenderChain(CGameArea* pArea, INT nSurface);
    // The segments and the fixed-point step from the position to the
    // target point; none when they meet, which ends the jet.
    void RecomputeChain();

    BYTE m_nRemainingTicks;
    BYTE m_nSegments;
    LONG m_nHeightDifference;

protected:
    // The scorcher's own work of a tick, once the jet stands on its caster.
    virtual void OnJetPlaced() {}
    virtual void OnTickStart() {}
    // The launch done, the aimed target noted; FALSE when the jet has gone.
    BOOL LaunchJet(CGameArea* pArea, LONG sourceId, LONG targetId, LONG x, LONG y, SHORT nHeight, BYTE nVariant);
};

class CProjectileScorcher : public CProjectileScorcherRay {
public:
    static constexpr BYTE SCORCHER_TICKS = 110;
    static constexpr LONG HIT_PERIOD = 3;
    static constexpr LONG CLEAR_PERIOD = 60;

    CProjectileScorcher();
    void Fire(CGameArea* pArea, LONG sourceId, LONG targetId, LONG x, LONG y, SHORT nHeight, BYTE nVariant) override;
    // The burns come from the jet, not from a delivery at launch.
    void ApplyEffectsToTarget() override {}
    // Burns every object in the band that is not the caster and not burnt
    // since the set was cleared.
    virtual void BurnBand();
    // The aimed target takes 3d6 fire; another object 206 of the spell and
    // 1d8 fire twice, the second with a save. Only scripted objects the
    // caster sees are burnt.
    virtual void BurnObject(LONG nId, BOOL bAimed);
    // Half the band's width across a direction.
    static POINT BandOffset(SHORT nDirection);

    std::set<LONG> m_setHit;
    LONG m_nTickCount;
    LONG m_nHitPeriod;
    LONG m_nClearPeriod;
    LONG m_aimedId;

protected:
    void OnTickStart() override { m_nTickCount++; }
    void OnJetPlaced() override;
};
