// The special character bodies drawn in layers (ids 0x5400, 0x5402 to
// 0x5405 and the same in 0x6000, whatever bits 4 to 7 hold): a shadow under
// a body whose files follow the armour level, and a weapon, a shield and a
// helmet over it, each layer with its own range palette.
//
// Every layer holds one pair of cells per file slot: the base cell of the
// file for the facings up to the mirror threshold and the extend cell of its
// east twin ("E") for the others. A file holds its sequences in groups of
// eight directions: cell sequence = group x 8 + facing / 2. Walk alone uses
// all sixteen facings, from the G1 files on even facings and W2 on odd ones.
//
// "Sprite Mirror" is read once, when the object is built: with it on no east
// twin is bound, the east facings are drawn flipped from the base cells, and
// only the shadow's extend cells hold files, its "X" twins, which are drawn
// into the same flipped picture.
//
// The attack slots hold the files the weapon's attack kinds call for
// (m_attackFileMask): one-handed A1, A3, A5, two-handed A2, A4, A6, a bow's
// SA, a crossbow's SX; the shield and the helmet load theirs from the mask
// in force when they are put on, so the order of equipping does not matter.
//
// Item data that the layers cannot show together is not fatal: attack
// values outside the weapon rules are read as a plain melee weapon's (34,
// 33, 33), a two-handed weapon in Ready hides the shield, and each such case
// is logged once.
#pragma once

#include "animations/GameAnimationTypeLayered.h"

class CGameAnimationTypeCharacter : public CGameAnimationTypeLayered {
public:
    static constexpr BYTE MIRROR_THRESHOLD = 9;
    // The file slots, in the order of each layer's cell pairs; the weapon and
    // the shield have no CA slot.
    enum ESlot { SLOT_G1, SLOT_W2, SLOT_CA, SLOT_ATTACK1, SLOT_ATTACK2, SLOT_ATTACK3, SLOT_COUNT };
    // The layers whose cells the class keeps: the four of the range codes
    // and the shadow, which has no palette and no colours.
    enum ELayer { LAYER_INDEX_BODY, LAYER_INDEX_WEAPON, LAYER_INDEX_SHIELD, LAYER_INDEX_HELMET, LAYER_INDEX_SHADOW };
    // m_attackFileMask: bits of the melee slots, or a launcher's whole value.
    static constexpr BYTE ATTACK_ONE_HANDED = 0x1C;
    static constexpr BYTE ATTACK_TWO_HANDED = 0xE0;
    static constexpr BYTE ATTACK_BOW = 1;
    static constexpr BYTE ATTACK_CROSSBOW = 2;
    static constexpr BYTE ATTACK_ONE_HANDED_LAUNCHER = 3;

    // Only the factory builds it, for a body code 0, 2, 3, 4 or 5 of sub-type 4.
    CGameAnimationTypeCharacter(WORD nAnimationId, const BYTE* pColorRangeValues, SHORT nFacing);
    ~CGameAnimationTypeCharacter() override;

    CGAMEANIMATIONTYPELAYERED_OWN

    // The cell of a layer's slot; null for the CA slot of the weapon and the
    // shield.
    CVidCell* SlotCell(ELayer eLayer, ESlot eSlot, BOOL bExtend);
    // Whether the weapon is there to draw: its cell set and named.
    BOOL WeaponShown() const { return IsCellShown(m_currentVidCellWeapon); }

    CString m_resRefShadow;
    CVidCell* m_currentVidCellExtend;
    // Base and extend cell of each slot, base first.
    CVidCell m_bodyCells[2 * SLOT_COUNT];
    CVidCell* m_currentVidCellWeaponExtend;
    CVidCell m_weaponCells[2 * (SLOT_COUNT - 1)];
    CVidCell* m_currentVidCellShieldExtend;
    CVidCell m_shieldCells[2 * (SLOT_COUNT - 1)];
    CVidCell* m_currentVidCellHelmetExtend;
    CVidCell m_helmetCells[2 * SLOT_COUNT];
    CVidCell* m_currentVidCellShadow;
    CVidCell* m_currentVidCellShadowBase;
    CVidCell* m_currentVidCellShadowExtend;
    CVidCell m_shadowCells[2 * SLOT_COUNT];
    BYTE m_attackFileMask;
    // "Sprite Mirror" as it was when the object was built.
    BOOL m_bSpriteMirror;

protected:
    int LayerCells(ECharacterLayer eLayer, CVidCell** apCells) override;
    BOOL WeaponPresent() const override { return WeaponShown(); }
    BOOL OverlayShown(ECharacterLayer eLayer) const override;
    // The east facings drawn flipped from the base cells.
    BOOL DrawnMirrored() const override { return m_bSpriteMirror && m_currentFacing > m_mirrorThreshold; }
    CVidCell* ShadowCell() const override { return m_currentVidCellShadow; }
    void BindBodyFiles() override;

private:
    // A layer's cells and the three pointers into them.
    struct SLayer {
        CVidCell* pCells;
        BOOL bCastSlot;
        CVidCell** ppCurrent;
        CVidCell** ppBase;
        CVidCell** ppExtend;
    };
    SLayer Layer(ELayer eLayer);
    // Walk's sixteen facings: the body on its G1 cells in group 0, or on W2.
    BOOL InWalkSplit() const;
    // The cell sequence of the body and the overlays at the current facing.
    SHORT LayerSequence() const;
    // Points the layer's base and extend pointers at a slot's pair.
    void PointAt(ELayer eLayer, ESlot eSlot);
    // The layer's current cell, sequence and frame after the body's.
    void Align(ELayer eLayer);
    // Binds a slot's base cell to stem + suffix and its extend cell to the
    // east twin (the shadow's "X" twin under "Sprite Mirror").
    void BindSlot(ELayer eLayer, ESlot eSlot, const CString& sStem, const char* szSuffix);
    void WithdrawSlot(ELayer eLayer, ESlot eSlot);
    // Empties a layer: requests withdrawn, pointers cleared.
    void HideLayer(ELayer eLayer);
    // The attack slots of a layer bound by m_attackFileMask; the shield has
    // no two-handed or launcher files.
    void BindAttackSlotsByMask(ELayer eLayer, const CString& sStem);
    // The cells colour changes reach: the base cells, and the extend cells
    // unless "Sprite Mirror" leaves them unbound.
    int ColorCells(ELayer eLayer, CVidCell* apCells[2 * SLOT_COUNT]);
    void FillLayerPalette(ELayer eLayer, const BYTE* pColorRangeValues);
};
