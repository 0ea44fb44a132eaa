// The common monsters of range 0x7000: two animation files, G1 (walk, ready,
// turn, damage, die, twitch) and G2 (attacks and shooting), each group eight
// directions, with east twins (G1E, G2E) for facings above 9; a palette
// recoloured from the creature's colour values, or a palette bitmap.
//
// "Sprite Mirror" is read once, when the object is built: with it on the east
// files are never bound and the east facings are drawn as the west cells
// mirrored, for the object's whole life.
#pragma once

#include "animations/GameAnimationType.h"
#include "animations/MonsterLook.h"
#include "video/TkVidPal.h"
#include "video/image/TkVidBitmap.h"
#include "video/image/TkVidCell.h"

class CGameAnimationTypeMonster : public CGameAnimationType {
public:
    static constexpr BYTE MIRROR_THRESHOLD = 9;

    // Only the factory builds it, for an id MonsterLookOf accepts.
    CGameAnimationTypeMonster(WORD nAnimationId, const BYTE* pColorRangeValues, SHORT nFacing);
    ~CGameAnimationTypeMonster() override;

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
    SHORT GetCurrentFrame() override;

    CString m_resRef;
    CVidCell* m_currentVidCell;
    CVidCell* m_currentVidCellWest;
    CVidCell* m_currentVidCellEast;
    CVidCell m_g1VidCell;
    CVidCell m_g1VidCellE;
    CVidCell m_g2VidCell;
    CVidCell m_g2VidCellE;
    CVidPalette m_bodyPalette;
    SHORT m_currentGroup;
    SHORT m_currentFacing;
    BOOL m_bUsesColorRanges;
    BOOL m_bTranslucent;
    BOOL m_bUsePaletteBitmap;
    CVidBitmap m_paletteBitmap;
    BOOL m_bDetectedByInfravision;
    BYTE m_mirrorThreshold;
    // "Sprite Mirror" as it was when the object was built.
    BOOL m_bSpriteMirror;

private:
    // Whether the current facing is drawn as the west cell mirrored.
    BOOL DrawnMirrored() const { return m_bSpriteMirror && m_currentFacing > m_mirrorThreshold; }
    // The cells colour changes reach: the west ones, and the east ones when bound.
    int Cells(CVidCell* apCells[4]);
};
