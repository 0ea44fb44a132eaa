// Townsfolk and animals drawn from one file and its east twin (prefix + "G1"
// and "G1E"): range 0xB000 (CGameAnimationTypeTownLow: the low-detail
// townsfolk, who never walk, and two large animals; facings above 7 are the
// east side) and range 0xC000 (CGameAnimationTypeTownHigh: the high-detail
// townsfolk and small animals, one of them a bat that flies, casts no shadow
// and is never hidden by walls).
#pragma once

#include "animations/GameAnimationTypeCells.h"

class CGameAnimationTypeTownLow : public CGameAnimationTypeCells {
public:
    static constexpr BYTE MIRROR_THRESHOLD = 7;

    // Only the factory builds it, for an id IsKnownTownLowId accepts.
    CGameAnimationTypeTownLow(WORD nAnimationId, const BYTE* pColorRangeValues, SHORT nFacing);
    ~CGameAnimationTypeTownLow() override;
    static BOOL IsKnownTownLowId(WORD nAnimationId) { return (nAnimationId & 0xF00) <= 0x700; }

    // The prefix serves the files alone: no name and no palette are offered.
    CVidPalette* GetPalette(BYTE nLayer) override { return CGameAnimationType::GetPalette(nLayer); }
    CString GetAnimationResRef(BYTE nLayer) override { return CGameAnimationType::GetAnimationResRef(nLayer); }
    LONG GetDeathFlag() override { return m_deathFlag; }
    SHORT SetSequence(SHORT nSequence) override;

    CVidCell m_g1VidCell;
    CVidCell m_g1VidCellE;
    LONG m_deathFlag;

protected:
    int BodyCells(CVidCell** apCells) override;
    // Facings 8 to 15 mirror onto directions 3 to 0.
    SHORT MirrorBase() const override { return 15; }
};

class CGameAnimationTypeTownHigh : public CGameAnimationTypeCells {
public:
    static constexpr BYTE MIRROR_THRESHOLD = 9;
    // The bat that flies: drawn over everything, in its own colours.
    static constexpr WORD FLYING_BAT_ID = 0xC500;

    // Only the factory builds it, for an id IsKnownTownHighId accepts.
    CGameAnimationTypeTownHigh(WORD nAnimationId, const BYTE* pColorRangeValues, SHORT nFacing);
    ~CGameAnimationTypeTownHigh() override;
    static BOOL IsKnownTownHighId(WORD nAnimationId) { return (nAnimationId & 0xF00) <= 0xB00; }

    BOOL DetectedByInfravision() override { return m_movementType != MOVEMENT_FLYING; }
    BYTE GetMovementType() override { return m_movementType; }
    LONG GetPathSearchFlag() override { return m_bPathSearchFlag; }
    std::optional<CString> GetFootstepSound(SHORT nTerrainCode) override;
    LONG GetDeathFlag() override { return m_deathFlag; }
    CGAMEANIMATIONTYPE_RENDER
    DWORD RenderFlags(DWORD dwRenderFlags, BYTE nTransparency) const override;
    SHORT SetSequence(SHORT nSequence) override;

    CVidCell m_g1VidCell;
    CVidCell m_g1VidCellE;
    LONG m_deathFlag;
    LONG m_bPathSearchFlag;
    BYTE m_movementType;

protected:
    int BodyCells(CVidCell** apCells) override;
};
