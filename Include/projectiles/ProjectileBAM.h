// The projectile that is seen to fly: an animation cell moving in fixed
// point from its source toward its target object or point, homing on a
// moving target, optionally above the ground and leaving sparkles, until it
// reaches the target's search-map square or comes within a step of it. The
// missiles (arrows, bolts, darts...) and the spell travel missile are this
// class with their own animation, colours and speed.
#pragma once

#include "projectiles/Projectile.h"
#include "video/TkVidPal.h"
#include "video/image/TkVidBitmap.h"

class CVidCell;

class CProjectileBAM : public CProjectile {
public:
    // Drawn through the effect surface's tint.
    static constexpr DWORD DRAW_FLAGS_DEFAULT = 0x20000;
    static constexpr SHORT SPEED_DEFAULT = 20;
    static constexpr SHORT TICKS_UNLIMITED = 32767;

    explicit CProjectileBAM(const CResRef& cAnimation);
    ~CProjectileBAM() override;

    // Launches from the source's hand (or its position when it stands next
    // to the target). A projectile that cannot be launched (source or
    // target gone, no id free) deletes itself.
    void Fire(CGameArea* pArea, LONG sourceId, LONG targetId, LONG x, LONG y, SHORT nHeight, BYTE nVariant) override;
    void AIUpdate() override;
    void Render(CGameArea* pArea, CVidMode* pVidMode, INT nSurface) override;
    virtual DWORD GetDrawFlags() { return m_dwDrawFlags; }
    // One step toward an area point.
    virtual void MoveToward(LONG x, LONG y);

    void SetAnimation(const CResRef& cAnimation);
    void SetVisible(BOOL bVisible) { m_bVisible = bVisible; }
    void SetPaletteBitmap(const CString& sName);
    void SetSequenceMode(SHORT nMode) { m_nSequenceMode = nMode; }
    void SetUseHeight(BYTE bUse) {
        m_bUseHeight = bUse;
        m_bFollowGround = bUse;
    }
    // Fills a colour range from a row of the game's gradients and gives the
    // cell the palette.
    void SetColorRange(BYTE nRange, BYTE nRow);
    // A missile of light: drawn untinted in its own colours at its own
    // height, glowing (level 128 at 15,11), without shadow or firing sound,
    // nSpeedTimes as fast as the animation's own speed.
    void SetUpGlowing(int nSpeedTimes);
    // The sequence that shows the direction of flight (the other half of the
    // directions is drawn mirrored); null for the main cell.
    void SetSequenceFromDirection(CVidCell* pCell);
    // The sequence of a direction for a sequence mode; -1 for none.
    static SHORT GetSequenceForDirection(SHORT nMode, SHORT nDirection);
    void GetDrawRect(RECT& rFrame, POINT& ptCenter, CVidCell* pCell);

    // Owned.
    CVidCell* m_pCell;
    CVidCell* m_pShadowCell;
    CVidPalette m_palette;
    BOOL m_bTint;
    BOOL m_bFollowGround;
    BOOL m_bGlow;
    POINT m_ptGlow;
    SHORT m_nGlowLevel;
    BOOL m_bShadow;
    SHORT m_nSequenceMode;
    SHORT m_nShownDirection;
    SHORT m_nDirection;
    BOOL m_bVisible;
    CVidBitmap m_paletteBitmap;
    BYTE m_bUsePaletteBitmap;
    BYTE m_bLimitedFlight;
    SHORT m_nTicksLeft;

protected:
    // The launch of Fire; FALSE when the projectile could not be launched
    // and has deleted itself.
    BOOL Launch(CGameArea* pArea, LONG sourceId, LONG targetId, LONG x, LONG y, SHORT nHeight, BYTE nVariant);

private:
    // The distance the arrival test and the height use, y counted 4/3.
    LONG DistanceSquaredTo(const POINT& pt) const;
};

// The missiles: each the flying projectile with its own animation, colours,
// speed and directions.
class CProjectileBolt : public CProjectileBAM {
public:
    CProjectileBolt();
};
class CProjectileDart : public CProjectileBAM {
public:
    CProjectileDart();
};
class CProjectileMagicStone : public CProjectileBAM {
public:
    CProjectileMagicStone();
};
class CProjectileAxe : public CProjectileBAM {
public:
    CProjectileAxe();
};
class CProjectileSpear : public CProjectileBAM {
public:
    CProjectileSpear();
};
class CProjectileDagger : public CProjectileBAM {
public:
    CProjectileDagger();
};
class CProjectileAcidBlob : public CProjectileBAM {
public:
    CProjectileAcidBlob();
};
class CProjectileArrow : public CProjectileBAM {
public:
    CProjectileArrow();
};

// The glowing missile of single-target spells: translucent, brightest, at
// twice the base speed; palette mode 1 recolours it.
class CProjectileTravel : public CProjectileBAM {
public:
    explicit CProjectileTravel(WORD nPaletteMode);
};

// A swarm launcher: when fired it hands a copy of its payload to each of
// its missiles, fires them in pairs that bow out to either side (and one
// straight when the count is odd), and deletes itself; it never enters an
// area.
class CProjectileVolley : public CProjectileBAM {
public:
    // Palette mode 0 keeps the animation's colours, 1 recolours range 0.
    CProjectileVolley(SHORT nMissileType, const CResRef& cAnimation, SHORT nCount, WORD nPaletteMode);
    // Deletes the missiles not fired.
    ~CProjectileVolley() override;
    void Fire(CGameArea* pArea, LONG sourceId, LONG targetId, LONG x, LONG y, SHORT nHeight, BYTE nVariant) override;

    SHORT m_nMissileCount;
    CTypedPtrList<CPtrList, CProjectile*> m_lMissiles;
    SHORT m_nMissileType;
};

// The volley of the magic missile spell.
class CProjectileMissileVolley : public CProjectileVolley {
public:
    static constexpr SHORT MISSILE_TYPE = 217;
    CProjectileMissileVolley(SHORT nCount, WORD nPaletteMode);
};

// Drops onto its target from the top of the area, following it, and
// arrives once the height left is at most one step.
class CProjectileFalling : public CProjectileBAM {
public:
    explicit CProjectileFalling(const CResRef& cAnimation) : CProjectileBAM(cAnimation) {}
    // Deletes itself when there is nothing to fall on.
    void Fire(CGameArea* pArea, LONG sourceId, LONG targetId, LONG x, LONG y, SHORT nHeight, BYTE nVariant) override;
    void AIUpdate() override;
};
