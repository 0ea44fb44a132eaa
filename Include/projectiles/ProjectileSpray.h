// A cone fired from a caster toward a point: an invisible carrier travels
// toward the point while it sends waves of small animations that fly to
// points spread over the far end of the cone; on arrival it hands a copy of
// its payload to every scripted object inside the cone that the caster
// sees, never to the caster, and goes once its waves are over.
#pragma once

#include <vector>

#include "AfxString.h"
#include "projectiles/ExpansionProjectileBAM.h"

class CProjectileSpray : public CExpansionProjectileBAM {
public:
    // An empty carrier name makes an invisible carrier.
    CProjectileSpray(const CResRef& cCarrier, const CString& sPartCell);

    // Lays the cone from the source, then launches. A spray whose source
    // cannot be had is held by nobody and deletes itself.
    void Fire(CGameArea* pArea, LONG sourceId, LONG targetId, LONG x, LONG y, SHORT nHeight, BYTE nVariant) override;
    void AIUpdate() override;
    // Activation, sound and delivery; the carrier stays for its waves.
    void OnArrival() override;
    // Every scripted object in the cone that the launch point sees.
    void ApplyEffectsToTarget() override;
    // One wave of parts.
    virtual void SpawnParts();

    POINT m_aConeCorners[4];
    LONG m_nConeWidth;
    LONG m_nConeLength;
    LONG m_nHalfCount;
    LONG m_nStartOffset;
    CString m_sPartCell;
    LONG m_nPartSequenceMode;
    std::vector<POINT> m_aPartTargets;
    LONG m_nSpacing;
    LONG m_nPartSpeedBase;
    LONG m_nPartSpeedRange;
    LONG m_nWaveTicks;
    LONG m_nWavePeriod;
    BYTE m_bRandomFrame;
    BYTE m_bSprayFlag;
    POINT m_ptLaunch;
    POINT m_ptFar;
    SHORT m_nLaunchHeight;
    BYTE m_nLaunchVariant;
    LONG m_nTickCount;
    BYTE m_bDelivered;
};

// One of the spray's visible parts: it flies to its point and ends there,
// carrying nothing.
class CProjectileSprayPart : public CExpansionProjectileBAM {
public:
    CProjectileSprayPart(const CResRef& cCell, const CVidCellDrawOptions& cOptions, BYTE bRandomFrame);
};
