// The glow over a caster while a spell is cast: the school's cell opens
// (sequence 0), shimmers (sequence 1) until its length is used up, closes
// (sequence 2) and ends. It delivers its payload as it appears and never
// travels.
#pragma once

#include "projectiles/Projectile.h"
#include "projectiles/VidCellDrawOptions.h"
#include "video/image/TkVidCell.h"

class CProjectileCastingGlow : public CProjectile {
public:
    static constexpr SHORT SEQUENCE_OPEN = 0;
    static constexpr SHORT SEQUENCE_HOLD = 1;
    static constexpr SHORT SEQUENCE_CLOSE = 2;
    static constexpr int GLOW_SOUND_CHANNEL = 4;

    // The length in ticks is kept in 8 bits (300 becomes 44); a closing
    // sequence at least as long as it is all that plays.
    CProjectileCastingGlow(const CResRef& cAnimation, const CResRef& cSound, LONG nLength, BYTE nDelay,
                           const CVidCellDrawOptions& cOptions);

    // Stands over the source; a target that cannot be read ends the launch,
    // and one the registry refuses deletes itself.
    void Fire(CGameArea* pArea, LONG sourceId, LONG targetId, LONG x, LONG y, SHORT nHeight, BYTE nVariant) override;
    void AIUpdate() override;
    void Render(CGameArea* pArea, CVidMode* pVidMode, INT nSurface) override;
    // Whether a frame would be drawn now, and where in the area: the
    // frame's rectangle cut by the view.
    BOOL GetDrawnRect(CGameArea* pArea, RECT& rDrawn);

    CVidCell m_cell;
    BYTE m_nRepeatCount;
    BYTE m_nDelay;
    CVidCellDrawOptions m_drawOptions;
};
