// The figures of range 0x4000: the whole animation in one file named by the
// prefix itself, sixteen directions a group, and the facing they were made
// with kept for good (turning them changes nothing); never mirrored, never
// walking.
#pragma once

#include "animations/GameAnimationTypeCells.h"

class CGameAnimationTypeSingleFile : public CGameAnimationTypeCells {
public:
    // Ids from here on leave out the walls whose cover depends on the side
    // of their dividing line the figure stands.
    static constexpr WORD SIDED_WALLS_FROM = 0x4400;
    static constexpr DWORD RENDER_SIDED_WALLS = 0x400;

    // Only the factory builds it, for an id IsKnownSingleFileId accepts.
    CGameAnimationTypeSingleFile(WORD nAnimationId, const BYTE* pColorRangeValues, SHORT nFacing);
    ~CGameAnimationTypeSingleFile() override;
    static BOOL IsKnownSingleFileId(WORD nAnimationId);

    void SetDirection(SHORT) override {}
    CVidPalette* GetPalette(BYTE nLayer) override { return CGameAnimationType::GetPalette(nLayer); }
    CString GetAnimationResRef(BYTE nLayer) override { return CGameAnimationType::GetAnimationResRef(nLayer); }
    BOOL CanLieDown() override { return m_canLieDown; }
    DWORD RenderFlags(DWORD dwRenderFlags, BYTE nTransparency) const override;
    SHORT SetSequence(SHORT nSequence) override;

    CVidCell m_vidCell;
    BOOL m_canLieDown;

protected:
    int BodyCells(CVidCell** apCells) override;
};
