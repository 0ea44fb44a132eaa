// The expansion's effect animation: any named animation resource drawn like
// a spell effect, for the timed objects that carry one. Not built by the
// factory: its owner builds it from the settings of the effect it shows.
#pragma once

#include "AfxString.h"
#include "animations/GameAnimationType.h"
#include "projectiles/VidCellDrawOptions.h"
#include "video/TkVidPal.h"
#include "video/image/TkVidCell.h"

// The fields of an effect's settings record that the animation reads.
struct CGameAnimationEffectSettings {
    CString m_sAnimation;  // empty: the default picture
    CString m_sSound;
    CVidCellDrawOptions m_drawOptions;
    BYTE m_bRandomSequence = 0;
    // Only the second kind of record has it; the first kind leaves it 0.
    BYTE m_bPlayOnce = 0;
};

class CGameAnimationTypeEffect : public CGameAnimationType {
public:
    static constexpr BYTE MIRROR_THRESHOLD = 8;
    static const char DEFAULT_ANIMATION[];

    CGameAnimationTypeEffect(const CGameAnimationEffectSettings& cSettings, SHORT nFacing);
    ~CGameAnimationTypeEffect() override;

    // Shows another animation resource from its first frame.
    void SetResource(const CString& sName);

    void GetCurrentFrameRect(RECT& rFrame, POINT& ptCenter, LONG nHeight) override;
    void GetScreenRect(RECT& rScreen, const POINT& ptPos, const POINT& ptCenter, LONG nHeightOffset, LONG nWidth,
                       LONG nHeight) override;
    void SetDirection(SHORT nFacing) override { m_currentFacing = nFacing; }
    BOOL DetectedByInfravision() override { return FALSE; }
    BOOL IsMirrored() override { return m_currentFacing > m_mirrorThreshold; }
    BOOL IsEndOfSequence() override;
    void IncrementFrame() override;
    // Draws with the record's options: the caller's flags and transparency
    // are not used.
    CGAMEANIMATIONTYPE_RENDER
    SHORT SetSequence(SHORT) override { return SEQ_READY; }

    CVidCell* m_currentVidCell;
    CVidCell* m_currentVidCellShadow;
    CVidCell m_effectVidCell;
    CVidCell m_shadowVidCell;
    CVidPalette m_bodyPalette;
    BYTE m_bVisible;
    SHORT m_currentGroup;
    SHORT m_currentFacing;
    BYTE m_mirrorThreshold;
    BYTE m_bRandomSequence;
    BYTE m_bPlayOnce;
    CVidCellDrawOptions m_drawOptions;
    CString m_resourceName;

private:
    // The next sequence when one ends: at random, or the next one, staying
    // on the last.
    void SelectSequence(SHORT nGroup);
};
