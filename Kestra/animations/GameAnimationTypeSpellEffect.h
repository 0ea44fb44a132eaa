// Spell effects drawn and updated like creatures (range 0x0000): flames,
// chunks, blood, smoke puffs, glyphs and skulls, stinking clouds, grease and
// webs. One cell, optionally with the shadow cell "SPSHADOW" under it; they
// never walk.
#pragma once

#include "animations/GameAnimationType.h"
#include "video/TkVidPal.h"
#include "video/image/TkVidCell.h"

class CGameAnimationTypeSpellEffect : public CGameAnimationType {
public:
    static constexpr BYTE MIRROR_THRESHOLD = 8;

    // The cell an id shows and its group; FALSE for an id of no effect.
    static BOOL IsKnownId(WORD nAnimationId);

    // Only the factory builds it, for an id IsKnownId accepts.
    CGameAnimationTypeSpellEffect(WORD nAnimationId, const BYTE* pColorRangeValues, SHORT nFacing);
    ~CGameAnimationTypeSpellEffect() override;

    void GetCurrentFrameRect(RECT& rFrame, POINT& ptCenter, LONG nHeight) override;
    void GetScreenRect(RECT& rScreen, const POINT& ptPos, const POINT& ptCenter, LONG nHeightOffset, LONG nWidth,
                       LONG nHeight) override;
    void SetDirection(SHORT nFacing) override;
    BOOL DetectedByInfravision() override { return FALSE; }
    BOOL IsMirrored() override { return m_currentFacing > m_mirrorThreshold; }
    BOOL IsEndOfSequence() override;
    void IncrementFrame() override;
    CGAMEANIMATIONTYPE_RENDER
    // The drawing flags Render adds to the caller's.
    DWORD RenderFlags(DWORD dwRenderFlags, BYTE nTransparency) const;
    SHORT SetSequence(SHORT) override { return SEQ_READY; }
    SHORT GetCurrentFrame() override;

    CVidCell* m_currentVidCell;
    CVidCell* m_currentVidCellShadow;
    CVidCell m_effectVidCell;
    CVidCell m_shadowVidCell;
    CVidPalette m_bodyPalette;
    BYTE m_bNoTint;
    BYTE m_bTranslucent;
    BYTE m_bVisible;
    BYTE m_bBrightest;
    SHORT m_currentGroup;
    SHORT m_currentFacing;
    BYTE m_mirrorThreshold;
    BYTE m_bBlend;
};

// The rectangle and centre of an effect cell with its shadow cell, and the
// screen rectangle: shared with the expansion's effect class.
void EffectFrameRect(CVidCell* pEffect, CVidCell* pShadow, RECT& rFrame, POINT& ptCenter, LONG nHeight);
void EffectScreenRect(RECT& rScreen, const POINT& ptPos, const POINT& ptCenter, LONG nHeightOffset, LONG nWidth,
                      LONG nHeight, BOOL bMirrored);
