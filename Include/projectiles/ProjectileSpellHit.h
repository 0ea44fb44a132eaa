// Spell hits: animations played where a spell takes effect instead of a
// missile. Each hands its payload to the target as it is fired, stands at
// the target (or at the point), plays its animation and then arrives.
#pragma once

#include "AfxString.h"
#include "projectiles/Projectile.h"
#include "video/image/TkVidBitmap.h"
#include "video/image/TkVidCell.h"

class CProjectileSpellHit : public CProjectile {
public:
    // The sound plays at the hit on the hit channel; an empty palette bitmap
    // name keeps the animation's own colours.
    CProjectileSpellHit(const CResRef& cAnimation, const CResRef& cSound, const CString& sPaletteBitmap,
                        DWORD dwDrawFlags, BYTE nTranslucency);
    void Fire(CGameArea* pArea, LONG sourceId, LONG targetId, LONG x, LONG y, SHORT nHeight, BYTE nVariant) override;
    // Arrives once the animation has shown its last frame.
    void AIUpdate() override;
    void Render(CGameArea* pArea, CVidMode* pVidMode, INT nSurface) override;

    CVidCell m_cell;
    CVidBitmap m_paletteBitmap;
    DWORD m_dwDrawFlags;
    BYTE m_bUsePaletteBitmap;
    BYTE m_nTranslucency;

protected:
    // Delivers the payload and registers the object; FALSE (the object
    // deleted) when it cannot be registered.
    BOOL StartAt(CGameArea* pArea, LONG sourceId, LONG targetId);
    // The drawing through the area's effect surface with the flags given.
    void RenderWithFlags(CGameArea* pArea, INT nSurface, DWORD dwFlags);
    BOOL IsHeld() const;
};

// The same, standing exactly at the point it is fired at.
class CProjectileSpellHitAtPoint : public CProjectileSpellHit {
public:
    using CProjectileSpellHit::CProjectileSpellHit;
    void Fire(CGameArea* pArea, LONG sourceId, LONG targetId, LONG x, LONG y, SHORT nHeight, BYTE nVariant) override;
};

// Appears (base name + "2"), loops its middle (base name + "1") four
// times, vanishes backward, then arrives.
class CProjectileStagedAnimation : public CProjectileSpellHit {
public:
    static constexpr BYTE LOOPS = 4;
    CProjectileStagedAnimation(const CString& sBase, const CResRef& cFireSound, const CString& sPaletteBitmap,
                               DWORD dwDrawFlags, BYTE nTranslucency);
    void Fire(CGameArea* pArea, LONG sourceId, LONG targetId, LONG x, LONG y, SHORT nHeight, BYTE nVariant) override;
    void AIUpdate() override;
    void Render(CGameArea* pArea, CVidMode* pVidMode, INT nSurface) override;

    CString m_sBase;
    BYTE m_nStage;
};
