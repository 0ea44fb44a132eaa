// An effect animation shown for a limited time: a flame that carries on an
// explosion's ray, or a cloud left at one of its points. It may move, bounce
// off, vanish at or hide behind walls, switch between two cloud pictures and
// hop between the free points of its explosion's hit list.
//
// Ownership: it places itself; its area and the registry hold it. A cloud
// holds one reference to its explosion's hit list.
//
// Threads: the update thread; the main thread draws it.
#pragma once

#include "WinTypes.h"
#include "animations/GameAnimationType.h"
#include "projectiles/ExplosionBlocks.h"
#include "projectiles/GameAreaEffectObject.h"
#include "sound/TkSound.h"

class CGameAnimationTypeEffect;

class CGameTemporal : public CGameAreaEffectObject {
public:
    static constexpr BYTE MODE_BOUNCE = 0;
    static constexpr BYTE MODE_VANISH = 1;
    // A wandering cloud gives up looking for a free point after this many
    // picks and stays where it is.
    static constexpr int WANDER_TRIES = 64;

    // Position and velocity in map pixels with 10 fraction bits; a duration
    // of 0 lasts until the animation's sequence ends.
    CGameTemporal(const CExplosionSpread& cBlock, CGameArea* pArea, const POINT& ptExact, LONG nHeight,
                  const POINT& ptVelocity, SHORT nDuration, BYTE nFadeThreshold, BYTE nMode);
    CGameTemporal(const CExplosionLinger& cBlock, CGameArea* pArea, const POINT& ptExact, LONG nHeight,
                  const POINT& ptVelocity, SHORT nDuration, BYTE nFadeThreshold, BYTE nMode);
    ~CGameTemporal() override;

    void AIUpdate() override;
    void Render(CGameArea* pArea, CVidMode* pVidMode, INT nSurface) override;

    CGameAnimationTypeEffect* GetEffectAnimation();

    CGameAnimation m_animation;
    BOOL m_bVisible;
    POINT m_ptExact;
    POINT m_ptVelocity;
    SHORT m_nDuration;
    BYTE m_nFadeThreshold;
    BYTE m_nMode;
    CSound m_sound;
    CExplosionHitList* m_pHitList;
    LONG m_nHeldPoint;
    BYTE m_bWander;
    BYTE m_bCloud;
    LONG m_nUpdates;

private:
    void Init(const CExplosionBlock& cBlock, BYTE bRandomSequence, BYTE bPlayOnce, CGameArea* pArea,
              const POINT& ptExact, const POINT& ptVelocity, SHORT nDuration, BYTE nFadeThreshold, BYTE nMode);
    void Wander();
};
