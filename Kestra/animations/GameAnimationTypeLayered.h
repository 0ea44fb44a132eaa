// What the two character classes drawn in layers share: the body and the
// three overlays (weapon, shield and helmet) with their range palettes and
// appearance codes, the facing and group, the frame and sequence queries,
// the colour operations over a layer's cells, the armour's level and
// palette, the combined frame rectangle and the drawing of the shown layers
// in order through the FX surface.
//
// Each class says which cells a layer holds, which overlays are there to
// draw, whether the weapon layer holds a cell, which files the body binds for an
// armour level, whether the current facing is drawn flipped and whether a
// shadow goes under the body.
#pragma once

#include <optional>

#include "animations/CharacterLayers.h"
#include "animations/GameAnimationType.h"
#include "video/TkVidPal.h"
#include "video/image/TkVidCell.h"

// What each layered class declares of its own: its facings, the overlays'
// files, its names and its sequence table.
#define CGAMEANIMATIONTYPELAYERED_OWN                                                             \
    void SetDirection(SHORT nFacing) override;                                                    \
    void EquipHelmet(const CString& sAppearance, const BYTE* pColorRangeValues) override;         \
    void EquipShield(const CString& sAppearance, const BYTE* pColorRangeValues) override;         \
    void EquipWeapon(const CString& sAppearance, const BYTE* pColorRangeValues, DWORD nItemFlags, \
                     const WORD* pAttackProb) override;                                           \
    CString GetAnimationResRef(BYTE nLayer) override;                                             \
    SHORT SetSequence(SHORT nSequence) override;

class CGameAnimationTypeLayered : public CGameAnimationType {
public:
    CGameAnimationTypeLayered(WORD nAnimationId, BYTE nMirrorThreshold);
    ~CGameAnimationTypeLayered() override;

    void GetCurrentFrameRect(RECT& rFrame, POINT& ptCenter, LONG nHeight) override;
    int FigureCells(CVidCell** apCells, int nMax) override;
    void GetScreenRect(RECT& rScreen, const POINT& ptPos, const POINT& ptCenter, LONG nHeightOffset, LONG nWidth,
                       LONG nHeight) override;
    void EquipArmor(char nArmorLevel, const BYTE* pColorRangeValues) override;
    CVidPalette* GetPalette(BYTE nLayer) override;
    BOOL CanLieDown() override { return m_canLieDown; }
    BOOL DetectedByInfravision() override { return m_bDetectedByInfravision; }
    LONG GetPathSearchFlag() override { return 1; }
    CString GetArmorSound() override;
    std::optional<CString> GetFootstepSound(SHORT nTerrainCode) override;
    BOOL UsesColorRanges() override { return m_bUsesColorRanges; }
    LONG GetDeathFlag() override { return m_deathFlag; }
    BOOL IsMirrored() override { return DrawnMirrored(); }
    CGAMEANIMATIONTYPE_OWN_CELLS
    BOOL GetCurrentSequenceAndFrame(SHORT& nSequence, SHORT& nFrame) override;
    BOOL GetCurrentResRefs(CString& sBody, CString& sWeapon, CString& sShield, CString& sHelmet) override;

    // The drawing flags Render adds to the caller's.
    DWORD RenderFlags(DWORD dwRenderFlags, BYTE nTransparency) const;
    // The layers Render draws now over the shadow, in drawing order, with
    // the body among them.
    int DrawnLayers(ECharacterLayer aOrder[5]) const;

    CString m_resRef;
    CString m_resRefWeapon;
    // The same text as m_resRefWeapon for every body.
    CString m_resRefHelmet;
    char m_armorLevel;
    char m_armorMaxLevel;
    CVidCell* m_currentVidCell;
    CVidCell* m_currentVidCellBase;
    CVidPalette m_bodyPalette;
    CString m_weaponAnimationCode;
    CVidCell* m_currentVidCellWeapon;
    CVidCell* m_currentVidCellWeaponBase;
    CVidPalette m_weaponPalette;
    CString m_shieldAnimationCode;
    CVidCell* m_currentVidCellShield;
    CVidCell* m_currentVidCellShieldBase;
    CVidPalette m_shieldPalette;
    CString m_helmetAnimationCode;
    CVidCell* m_currentVidCellHelmet;
    CVidCell* m_currentVidCellHelmetBase;
    CVidPalette m_helmetPalette;
    // The direction group inside the current file.
    SHORT m_currentGroup;
    SHORT m_currentFacing;
    // Weapon and shield, and the helmet, drawn in the current sequence.
    BOOL m_renderWeapons;
    BOOL m_renderHelmet;
    // The body shows a helmet at all.
    BOOL m_equipHelmet;
    // In the directions 3 to 7 the weapon is drawn over the other layers
    // rather than under the body.
    BOOL m_weaponInFront;
    BOOL m_bUsesColorRanges;
    BYTE m_mirrorThreshold;
    BYTE m_bDetectedByInfravision;
    BYTE m_deathFlag;
    BYTE m_canLieDown;

protected:
    // The most cells one layer holds in either class.
    static constexpr int MAX_LAYER_CELLS = 12;
    // The cells a layer's colour changes reach; at most MAX_LAYER_CELLS.
    virtual int LayerCells(ECharacterLayer eLayer, CVidCell** apCells) = 0;
    // Whether the weapon layer holds a cell: it takes colours and steps its
    // frames with the body.
    virtual BOOL WeaponPresent() const = 0;
    // Whether an overlay's current cell is there to be drawn.
    virtual BOOL OverlayShown(ECharacterLayer eLayer) const = 0;
    // Whether the current facing is drawn flipped from a west one.
    virtual BOOL DrawnMirrored() const = 0;
    // The cell drawn under every layer; null for a body without a shadow.
    virtual CVidCell* ShadowCell() const { return nullptr; }
    // Binds the body's files to m_armorLevel.
    virtual void BindBodyFiles() = 0;

    CVidPalette* LayerPalette(ECharacterLayer eLayer);
    // The current cell of a layer.
    CVidCell* LayerCell(ECharacterLayer eLayer) const;
    // A layer whose colours are there to change; the body without colour
    // ranges counts only for the colour effects.
    BOOL ColorLayerPresent(ECharacterLayer eLayer, BOOL bForRanges) const;
    // A layer drawn in the current sequence.
    BOOL LayerDrawn(ECharacterLayer eLayer) const;
    // The colour effects an item put on or taken off lets go: ranges 5, 4
    // and 0 of its layer, in that order.
    void ClearWornEffects(ECharacterLayer eLayer);
};
