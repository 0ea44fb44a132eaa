// The other monsters of range 0x7000: no east files, nine directions a group
// (facings 0 to 8), the facings above 8 always drawn mirrored whatever
// "Sprite Mirror" says. Its own monsters (sub-types 0x300 and 0xF00) keep
// each group in a file of its own, bound as the sequence changes; they keep
// the combined numbering (cell sequence = group x 9 + direction).
//
// Ids the settings leave without a name (sub-type 0x300 with a family nibble,
// the unlisted variants of 0x700, 0xC00 and 0xE00) bind their cells to the
// bare names "G1" and "G2". The unlisted variants of 0x000 name no monster
// and are refused before the class is built.
#pragma once

#include <optional>

#include "animations/GameAnimationTypeCells.h"
#include "animations/MonsterLook.h"
#include "video/image/TkVidBitmap.h"
#include "video/image/TkVidCell.h"

// The cell, group, facing, frame steps, colour operations and palette query
// are the cells family's, as a family without east files.
class CGameAnimationTypeMonsterMirrored : public CGameAnimationTypeCells {
public:
    static constexpr BYTE MIRROR_THRESHOLD = 8;

    // Only the factory builds it, for an id MonsterLookOf accepts.
    CGameAnimationTypeMonsterMirrored(WORD nAnimationId, const BYTE* pColorRangeValues, SHORT nFacing);
    ~CGameAnimationTypeMonsterMirrored() override;

    CString GetAnimationResRef(BYTE nLayer) override;
    BOOL DetectedByInfravision() override { return m_bDetectedByInfravision; }
    std::optional<CString> GetFootstepSound(SHORT nTerrainCode) override;
    LONG GetPathSearchFlag() override { return m_pathSearchFlag; }
    CGAMEANIMATIONTYPE_RENDER
    // The drawing flags Render adds to the caller's.
    DWORD RenderFlags(DWORD dwRenderFlags, BYTE nTransparency) const override;
    SHORT SetSequence(SHORT nSequence) override;
    void GetBoundingRect(RECT& rBound, POINT& ptCenter, LONG nUnused) override;
    BOOL GetCurrentSequenceAndFrame(SHORT& nSequence, SHORT& nFrame) override;

    CVidCell m_g1VidCell;
    CVidCell m_g2VidCell;
    BOOL m_bTranslucent;
    BOOL m_bUsePaletteBitmap;
    CVidBitmap m_paletteBitmap;
    BOOL m_bDetectedByInfravision;
    LONG m_pathSearchFlag;
    BOOL m_bSplitFiles;

protected:
    // Both cells: colour changes reach them together.
    int BodyCells(CVidCell** apCells) override;
};
