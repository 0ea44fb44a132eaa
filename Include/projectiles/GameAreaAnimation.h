// What spreads over the floor: a drifting puff of flame, gas or smoke, and
// the invisible emitter that sends a fan of rays out from a point and leaves
// puffs behind them, so that flames, clouds, grease and webs spread and stop
// at walls.
//
// Ownership: each places itself; its area and the registry hold it.
//
// Threads: the update thread moves them; the main thread draws the puffs.
#pragma once

#include "AfxString.h"
#include "WinTypes.h"
#include "animations/GameAnimationType.h"
#include "projectiles/GameAreaEffectObject.h"
#include "projectiles/RayFan.h"
#include "sound/TkSound.h"
#include "video/image/TkVidCell.h"

class CGameArea;

class CGameDriftingAnimation : public CGameAreaEffectObject {
public:
    static constexpr BYTE MODE_BOUNCE = 0;
    static constexpr BYTE MODE_VANISH = 1;

    // Position and velocity in fixed point with 10 fraction bits; a lifetime
    // of 0 lasts until the animation's sequence ends. Modes: 0 bounce off
    // walls, 1 vanish at them, any other pass through hidden.
    CGameDriftingAnimation(WORD nAnimationId, const BYTE* pColors, const CString& sSound, CGameArea* pArea,
                           const POINT& ptExact, LONG nHeight, const POINT& ptVelocity, LONG nLifetime,
                           BYTE nFadeThreshold, BYTE nMode);

    void AIUpdate() override;
    void Render(CGameArea* pArea, CVidMode* pVidMode, INT nSurface) override;

    CGameAnimation m_animation;
    BOOL m_bVisible;
    POINT m_ptExact;
    POINT m_ptVelocity;
    LONG m_nLifetime;
    BYTE m_nFadeThreshold;
    BYTE m_nMode;
    CSound m_sound;
};

class CGameSpreadingAnimation : public CGameAreaEffectObject {
public:
    static constexpr BYTE KIND_FIRE = 0;
    static constexpr BYTE KIND_LAST = 5;

    // Kinds: 0 fire, 1 and 2 stinking gas, 3 another gas, 4 grease, 5 web.
    // A kind above 5 is a programming error.
    CGameSpreadingAnimation(BYTE nKind, const BYTE* pColors, CGameArea* pArea, const POINT& pt, SHORT nRadius,
                            BYTE nSpeed, BYTE nMode, SHORT nDurationBase);

    void AIUpdate() override;
    void Render(CGameArea* pArea, CVidMode* pVidMode, INT nSurface) override;

    WORD m_nFlameId;
    WORD m_nSmokeId;
    BYTE m_aColors[7];
    // Never drawn: its frames time the end.
    CVidCell m_timerCell;
    SHORT m_nDurationBase;
    BYTE m_nStepsLeft;
    BYTE m_nMode;
    CRayFan m_cFan;
    CSound m_sound;
    CString m_sPuffSound;

private:
    void AdvanceTimer();
};
