// The common monsters of range 0x7000: two animation files, G1 (walk, ready,
// turn, damage, die, twitch) and G2 (attacks and shooting), each group eight
// directions, with east twins (G1E, G2E) for facings above 9; a palette
// recoloured from the creature's colour values, or a palette bitmap.
//
// "Sprite Mirror" is read once, when the object is built: with it on the east
// files are never bound and the east facings are drawn as the west cells
// mirrored, for the object's whole life.
#pragma once

#include <optional>

#include "animations/GameAnimationTypeCells.h"
#include "animations/MonsterLook.h"
#include "video/image/TkVidBitmap.h"
#include "video/image/TkVidCell.h"

// The cell, group, facing, frame steps, colour operations and palette query
// are the cells family's; this class adds its four files, its translucency
// and palette bitmap, its names and its sequence table.
class CGameAnimationTypeMonster : public CGameAnimationTypeCells {
public:
    static constexpr BYTE MIRROR_THRESHOLD = 9;

    // Only the factory builds it, for an id MonsterLookOf accepts.
    CGameAnimationTypeMonster(WORD nAnimationId, const BYTE* pColorRangeValues, SHORT nFacing);
    ~CGameAnimationTypeMonster() override;

    CString GetAnimationResRef(BYTE nLayer) override;
    BOOL DetectedByInfravision() override { return m_bDetectedByInfravision; }
    std::optional<CString> GetFootstepSound(SHORT nTerrainCode) override;
    CGAMEANIMATIONTYPE_RENDER
    // The drawing flags Render adds to the caller's.
    DWORD RenderFlags(DWORD dwRenderFlags, BYTE nTransparency) const override;
    SHORT SetSequence(SHORT nSequence) override;

    CVidCell m_g1VidCell;
    CVidCell m_g1VidCellE;
    CVidCell m_g2VidCell;
    CVidCell m_g2VidCellE;
    BOOL m_bTranslucent;
    BOOL m_bUsePaletteBitmap;
    CVidBitmap m_paletteBitmap;
    BOOL m_bDetectedByInfravision;

protected:
    // The cells colour changes reach: the west ones, and the east ones when bound.
    int BodyCells(CVidCell** apCells) override;
};
