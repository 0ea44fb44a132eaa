// The other monsters of range 0x7000: no east files, nine directions a group
// (facings 0 to 8), the facings above 8 always drawn mirrored whatever
// "Sprite Mirror" says. Its own monsters (sub-types 0x300 and 0xF00) keep
// each group in a file of its own, bound as the sequence changes; they keep
// the combined numbering (cell sequence = group x 9 + direction).
//
// Ids the settings leave without a name (sub-type 0x300 with a family nibble,
// the unlisted variants of 0x000, 0x700, 0xC00 and 0xE00) bind no files and
// draw nothing, rather than files named "G1" and "G2" alone.
#pragma once

#include "animations/GameAnimationType.h"
#include "animations/MonsterLook.h"
#include "video/TkVidPal.h"
#include "video/image/TkVidBitmap.h"
#include "video/image/TkVidCell.h"

class CGameAnimationTypeMonsterMirrored : public CGameAnimationType {
public:
    static constexpr BYTE MIRROR_THRESHOLD = 8;

    // Only the factory builds it, for an id MonsterLookOf accepts.
    CGameAnimationTypeMonsterMirrored(WORD nAnimationId, const BYTE* pColorRangeValues, SHORT nFacing);
    ~CGameAnimationTypeMonsterMirrored() override;

    void GetCurrentFrameRect(RECT& rFrame, POINT& ptCenter, LONG nHeight) override;
    void GetScreenRect(RECT& rScreen, const POINT& ptPos, const POINT& ptCenter, LONG nHeightOffset, LONG nWidth,
                       LONG nHeight) override;
    void SetDirection(SHORT nFacing) override;
    CVidPalette* GetPalette(BYTE nLayer) override;
    CString GetAnimationResRef(BYTE nLayer) override;
    BOOL DetectedByInfravision() override { return m_bDetectedByInfravision; }
    std::optional<CString> GetFootstepSound(SHORT nTerrainCode) override;
    BOOL UsesColorRanges() override { return m_bUsesColorRanges; }
    BOOL IsMirrored() override;
    LONG GetPathSearchFlag() override { return m_pathSearchFlag; }
    BOOL IsBeginningOfSequence() override;
    BOOL IsEndOfSequence() override;
    void IncrementFrame() override;
    void DecrementFrame() override;
    void Render(CVantorel* pVantorel, CVidMode* pVidMode, INT nSurface, const RECT& rFrame, const POINT& ptPos,
                const POINT& ptCenter, DWORD dwRenderFlags, DWORD rgbTint, const RECT& rClip, BOOL bClipSwitch,
                BOOL bUnlockSwitch, LONG nHeight, BYTE nTransparency) override;
    void ClearColorEffects(BYTE nRangeCode) override;
    void ClearColorEffectsAll() override;
    void SetColorEffect(BYTE nKind, BYTE nRangeCode, DWORD rgbColor, BYTE nPeriod) override;
    void SetColorEffectAll(BYTE nKind, DWORD rgbColor, BYTE nPeriod) override;
    void SetColorRange(BYTE nRangeCode, BYTE nValue) override;
    void SetColorRangeAll(BYTE nValue) override;
    // The drawing flags Render adds to the caller's.
    DWORD RenderFlags(DWORD dwRenderFlags, BYTE nTransparency) const;
    SHORT SetSequence(SHORT nSequence) override;
    void GetBoundingRect(RECT& rBound, POINT& ptCenter, LONG nUnused) override;
    SHORT GetCurrentFrame() override;
    BOOL GetCurrentSequenceAndFrame(SHORT& nSequence, SHORT& nFrame) override;

    CString m_resRef;
    CVidCell* m_currentVidCell;
    CVidCell* m_currentVidCellWest;
    CVidCell m_g1VidCell;
    CVidCell m_g2VidCell;
    CVidPalette m_bodyPalette;
    SHORT m_currentGroup;
    SHORT m_currentFacing;
    BOOL m_bUsesColorRanges;
    BOOL m_bTranslucent;
    BOOL m_bUsePaletteBitmap;
    CVidBitmap m_paletteBitmap;
    BOOL m_bDetectedByInfravision;
    BYTE m_mirrorThreshold;
    LONG m_pathSearchFlag;
    BOOL m_bSplitFiles;

private:
    BOOL DrawnMirrored() const { return m_currentFacing > m_mirrorThreshold; }
    // Both cells: colour changes reach them together.
    int Cells(CVidCell* apCells[2]);
};
