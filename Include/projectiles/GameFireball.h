// An explosion: the centre animation at the point of arrival and a fan of
// invisible rays over the radius. Each ray hands its motion to a flame once
// it is alone in its cell; rays also drop lingering clouds at random, and
// every point where they roll for one joins the hit list. The explosion goes
// when every ray has handed over or died and its animation has played out.
//
// Ownership: it places itself; its area and the registry hold it. It holds
// a reference to the hit list while it lives, as each of its clouds does.
//
// Threads: the update thread; the main thread draws it.
#pragma once

#include "WinTypes.h"
#include "projectiles/ExplosionBlocks.h"
#include "projectiles/GameAreaEffectObject.h"
#include "projectiles/RayFan.h"
#include "video/image/TkVidCell.h"

class CGameFireball : public CGameAreaEffectObject {
public:
    static constexpr BYTE MODE_BOUNCE = 0;
    static constexpr BYTE MODE_STOP = 1;

    // A radius or speed below 1 is taken as 1.
    CGameFireball(const CExplosionCentre& cCentre, const CExplosionSpread& cSpread, const CExplosionLinger& cLinger,
                  CGameArea* pArea, const POINT& pt, SHORT nRadius, BYTE nSpeed, BYTE nMode, SHORT nLingerBase);
    // Gives back its reference to the hit list.
    ~CGameFireball() override;

    void AIUpdate() override;
    void Render(CGameArea* pArea, CVidMode* pVidMode, INT nSurface) override;

    // The chance in 10000 of a cloud at a roll: it grows with the square of
    // the updates run, doubled in the last moving update. A divisor below 1
    // is taken as 1.
    static LONG LingerChance(LONG nUpdates, const CExplosionLinger& cLinger, BYTE nStepsLeft);

    CVidCell m_centreCell;
    SHORT m_nLingerBase;
    BYTE m_nStepsLeft;
    BYTE m_nMode;
    CRayFan m_cFan;
    CExplosionSpread m_spread;
    CExplosionLinger m_linger;
    LONG m_nFlamesStarted;
    LONG m_nUpdates;
    CVidCellDrawOptions m_drawOptions;
    LONG m_nLingerCountdown;
    BYTE m_bCentreAnimation;

private:
    void Roll(CRayFan::SRay& r);
    void Claim(CRayFan::SRay& r);
};
