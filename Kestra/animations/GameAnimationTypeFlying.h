// The birds of range 0xD000: one file (prefix + "G1") of nine directions a
// group, the facings above 8 always drawn mirrored, whatever "Sprite
// Mirror" says. Two flight cycles (groups 0 and 1), picked at random as a
// flight starts; no shadow, and only the one id 0xD400 is lit by the area
// and hidden behind walls.
#pragma once

#include "animations/GameAnimationTypeCells.h"

class CGameAnimationTypeFlying : public CGameAnimationTypeCells {
public:
    static constexpr BYTE MIRROR_THRESHOLD = 8;
    static constexpr WORD LIT_BIRD_ID = 0xD400;

    // Only the factory builds it, for an id IsKnownFlyingId accepts.
    CGameAnimationTypeFlying(WORD nAnimationId, const BYTE* pColorRangeValues, SHORT nFacing);
    ~CGameAnimationTypeFlying() override;
    static BOOL IsKnownFlyingId(WORD nAnimationId) { return (nAnimationId & 0xF00) <= 0x400; }

    CVidPalette* GetPalette(BYTE nLayer) override { return CGameAnimationType::GetPalette(nLayer); }
    CString GetAnimationResRef(BYTE nLayer) override { return CGameAnimationType::GetAnimationResRef(nLayer); }
    BOOL CanLieDown() override { return FALSE; }
    BOOL DetectedByInfravision() override { return FALSE; }
    BYTE GetMovementType() override { return MOVEMENT_FLYING; }
    LONG GetPathSearchFlag() override { return 1; }
    CGAMEANIMATIONTYPE_RENDER
    SHORT SetSequence(SHORT nSequence) override;

    CVidCell m_g1VidCell;
    // One flight in this many starts in group 0; 0 never.
    int m_nGroupZeroChance;

protected:
    int BodyCells(CVidCell** apCells) override;
};
