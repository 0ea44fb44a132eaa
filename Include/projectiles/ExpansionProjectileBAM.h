// The expansion's travelling projectile drawn from one animation cell: the
// flying projectile's launch, flight and arrival, drawn by a record of draw
// options, with switches that decide whether the directions that point up
// and left reuse the sequences of the others, drawn mirrored.
#pragma once

#include "projectiles/ProjectileBAM.h"
#include "projectiles/VidCellDrawOptions.h"

class CExpansionProjectileBAM : public CProjectileBAM {
public:
    // A cell of that resource; an empty name leaves the cell unbound.
    explicit CExpansionProjectileBAM(const CResRef& cAnimation);

    void Render(CGameArea* pArea, CVidMode* pVidMode, INT nSurface) override;
    // The sequence showing the direction of flight for the sequence mode
    // (1, 2, 8 or 16); null for the main cell.
    void SetSequenceFromDirection(CVidCell* pCell);
    // The sequence of a direction; -1 when the mode changes none.
    SHORT SequenceFor(SHORT nDirection) const;

    // Whether a map pixel's square stops a bolt: cost 255, or with bCodeToo
    // terrain code 8.
    BOOL BlockedForBolt(const POINT& ptPixel, BOOL bCodeToo) const;
    // Turns back off the wall just entered along the axis that crossed into
    // it (both when both did), and places the projectile again.
    void BounceOffWall();
    // The fixed-point position moved by the step; the position follows.
    void StepExact();
    // One step of the flight: FALSE when it took the projectile out of the
    // area (the caller ends it); bIntoWall says whether it entered a new
    // square that stops a bolt (BlockedForBolt with bCodeToo).
    BOOL StepInArea(BOOL bCodeToo, BOOL& bIntoWall);
    // The point n steps ahead.
    POINT PointAhead(LONG nSteps) const;
    BOOL IsOutsideArea() const;

    BYTE m_bMirrorVertical;
    BYTE m_bMirrorHorizontal;
    CVidCellDrawOptions m_drawOptions;
};
