// Projectiles that take a shape instead of flying: the flame fan that
// bursts from its caster as a cone of flames and burns what stands in it,
// the chain that fires missile after missile at the next nearest target,
// and the column that comes down on its target and stands as a stack of
// segments.
#pragma once

#include "projectiles/ProjectileBAM.h"
#include "script/AIObjectType.h"
#include "video/TkVidPal.h"
#include "video/image/TkVidCell.h"

// What stands inside the polygon of corners (at most eight) in the area, as
// the asker's terrain table lets it be reached.
void GetAllInPolygon(CGameArea* pArea, const POINT* pCorners, int nCorners, const BYTE* pTerrainTable,
                     CListCore<LONG, LONG>& lIds);

class CProjectileFlameFan : public CProjectileBAM {
public:
    static constexpr SHORT LIFETIME = 55;

    CProjectileFlameFan();
    // Places the fan a step in front of the source, fills the cone with
    // flames and delivers the payload to every scripted object in the
    // triangle over it, then to the target. A fan that cannot start goes.
    void Fire(CGameArea* pArea, LONG sourceId, LONG targetId, LONG x, LONG y, SHORT nHeight, BYTE nVariant) override;
    void AIUpdate() override;

    // The rows of the cone: a (or, without bLeftOnly, two) flames a step on
    // from the point, and k - 1 rows beyond them.
    void SpawnFlames(const POINT& pt, SHORT k, SHORT nDirection, BOOL bLeftOnly);
    // The left and right turns of a step (u, v) in a direction.
    static POINT RotateLeft(SHORT nDirection, const POINT& ptStep);
    static POINT RotateRight(SHORT nDirection, const POINT& ptStep);
    // The triangle over a cone of n rows from its origin.
    static void HitTriangle(const POINT& ptOrigin, SHORT nDirection, SHORT n, POINT aPoints[3]);
    // Rows of a cone reaching to a point: 1 for every 32 pixels.
    static SHORT RowsTo(const POINT& ptOrigin, const POINT& ptTarget);

    SHORT m_nLifetime;
};

// One flame of a fan: it burns for its lifetime where it is placed.
class CProjectileFlameFanPart : public CProjectileBAM {
public:
    CProjectileFlameFanPart(const CResRef& cAnimation, const CVidPalette& cPalette, SHORT nDirection, SHORT nLifetime);
    // Registers and places the flame, or deletes it when the registry is full.
    virtual void Place(CGameArea* pArea, const POINT& pt, LONG nHeight);
    void AIUpdate() override;

    SHORT m_nLifetime;
};

// Missile after missile of one type: the first at the target it is fired
// at, each later one, after the one before has arrived and the delay has
// passed, at the object nearest the last target that fits the specifier.
// The chain stands where it was fired while it runs.
class CProjectileChain : public CProjectileBAM {
public:
    static constexpr LONG RANGE = 32 * 14;

    CProjectileChain(SHORT nMissileType, const CResRef& cAnimation, SHORT nJumps, SHORT nDelay, BOOL bKeepSource,
                     const CAIObjectType& cSpecifier);
    // Deletes the missile made for a jump that never came.
    ~CProjectileChain() override;
    void Fire(CGameArea* pArea, LONG sourceId, LONG targetId, LONG x, LONG y, SHORT nHeight, BYTE nVariant) override;
    void AIUpdate() override;
    // The current missile has arrived.
    void Activate() override { m_bArmed = TRUE; }

    SHORT m_nJumpsLeft;
    SHORT m_nDelay;
    BOOL m_bKeepSource;
    SHORT m_nMissileType;
    // Owned until fired.
    CProjectile* m_pNextMissile;
    BOOL m_bArmed;
    CAIObjectType m_specifier;
    LONG m_nFireHeight;
    WORD m_nFireVariant;
    BOOL m_bSightTest;
    SHORT m_nCountdown;

private:
    void FireNext();
    void End();
};

// The chain of magic missiles that leap to the next target.
class CProjectileChainMissile : public CProjectileChain {
public:
    CProjectileChainMissile(SHORT nJumps, SHORT nUnused);
};

// Comes down on its target at once, delivering the payload, and stands for
// its lifetime, drawn from the ground upward one sequence a segment.
class CProjectileColumn : public CProjectile {
public:
    static constexpr BYTE KEEP_COLOURS = 255;
    static constexpr LONG BELOW = 13;

    CProjectileColumn(const CResRef& cAnimation, const CResRef& cFireSound, BYTE nColourRow, LONG nBlendMode,
                      BOOL bRandomFrames, SHORT nLifetime);
    void SetTintColor(DWORD rgb);
    // Delivers at once, then stands at the target (13 pixels below it). A
    // column that cannot be placed goes.
    void Fire(CGameArea* pArea, LONG sourceId, LONG targetId, LONG x, LONG y, SHORT nHeight, BYTE nVariant) override;
    void AIUpdate() override;
    void Render(CGameArea* pArea, CVidMode* pVidMode, INT nSurface) override;
    // The segments drawn at a base point: one a sequence while it is seen,
    // in the view and below the top of the area; their count.
    int RenderSegments(CGameArea* pArea, INT nSurface);

    CVidCell m_cell;
    CVidPalette m_palette;
    LONG m_nBlendMode;
    BOOL m_bRandomFrames;
    SHORT m_nLifetime;

protected:
    // At most nCount segments from sequence nFirst upward, drawn with those
    // flags; their count.
    int RenderStack(CGameArea* pArea, INT nSurface, SHORT nFirst, int nCount, DWORD dwFlags);
    // FALSE when the target can no longer be had or has left the area: the
    // column has then gone.
    BOOL KeepWithTarget();
};

// A column of light on its target, four cells high, that opens, holds for
// its hold time and closes: sequences phase * 4 + i, the i-th cell from the
// bottom. It stands, delivers and follows nothing as the strike column does.
class CProjectileSunray : public CProjectileColumn {
public:
    static constexpr LONG OPENING = 0;
    static constexpr LONG HELD = 1;
    static constexpr LONG CLOSING = 2;
    static constexpr int CELLS = 4;

    CProjectileSunray(const CResRef& cAnimation, const CResRef& cFireSound, BYTE nColourRow, LONG nBlendMode,
                      BOOL bRandomFrames, SHORT nHoldTime)
        : CProjectileColumn(cAnimation, cFireSound, nColourRow, nBlendMode, bRandomFrames, nHoldTime) {}
    void AIUpdate() override;
    void Render(CGameArea* pArea, CVidMode* pVidMode, INT nSurface) override;
    // The cells of the column drawn for its phase; their count.
    int RenderCells(CGameArea* pArea, INT nSurface);

    LONG m_nPhase = OPENING;
};
