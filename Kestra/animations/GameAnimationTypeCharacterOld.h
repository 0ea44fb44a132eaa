// The party characters and the humanoids made like them (every id of the
// ranges 0x5000 and 0x6000 that the layered class of GameAnimationType-
// Character.h does not take): a body chosen by class code (bits 8 to 11),
// gender (bits 4 to 7) and race (bits 0 to 3), whose files follow the armour
// level, and the weapon, the shield (or an off-hand weapon) and the helmet
// over it, each with its own range palette and appearance code.
//
// Every layer shows the body's cell sequence and frame: cell sequence =
// group x 9 + direction, nine stored directions, facings 9 to 15 drawn
// flipped from 7 to 1 whatever "Sprite Mirror" says, so there are no east
// files. The body's G1 animation of class codes 0 to 3 is split into files
// by sequence, told apart by a digit after "G1".
//
// The weapon code (m_weaponCode) names the kind of weapon held and so the
// attack files of every layer. Item data that the layers cannot show
// together is not fatal: a shield beside a bow, a crossbow, a two-handed
// weapon or two weapons hides the shield layer; a bow or crossbow that is not
// two-handed or has no appearance code, or a one-handed launcher that is,
// hides the weapon layer; each such case is logged once.
#pragma once

#include "animations/GameAnimationTypeLayered.h"

class CGameAnimationTypeCharacterOld : public CGameAnimationTypeLayered {
public:
    static constexpr BYTE MIRROR_THRESHOLD = 8;
    // m_weaponCode; the bit of two weapons held.
    static constexpr BYTE WEAPON_BOW = 1;
    static constexpr BYTE WEAPON_CROSSBOW = 2;
    static constexpr BYTE WEAPON_LAUNCHER = 3;
    static constexpr BYTE WEAPON_ONE_HANDED = 4;
    static constexpr BYTE WEAPON_TWO_HANDED = 5;
    static constexpr BYTE WEAPON_OFF_HAND = 0x11;
    static constexpr BYTE WEAPON_BOTH_HANDS = 0x13;
    static constexpr BYTE MELEE_1HLR_MASK = 0x10;
    // The cells of a layer: G1, CA (body and helmet only), attack 1 to 3.
    enum ECellSet { CELLS_G1, CELLS_CA, CELLS_ATTACK1, CELLS_ATTACK2, CELLS_ATTACK3 };

    // Whether the old layout has a body for the id: its class code, race and
    // gender (the class's own test, which the factory's classifier asks).
    static BOOL HasBody(WORD nAnimationId);

    // Only the factory builds it, for an id HasBody accepts.
    CGameAnimationTypeCharacterOld(WORD nAnimationId, const BYTE* pColorRangeValues, SHORT nFacing);
    ~CGameAnimationTypeCharacterOld() override;

    CGAMEANIMATIONTYPELAYERED_OWN

    // The special body of class code 4: one G1 file, no names handed out.
    BOOL IsSpecialBody() const { return ((m_animationID >> 8) & 0xF) == 4; }

    CString m_resRefBodyOut;
    CString m_shieldPrefixOut;
    CString m_helmetPrefixOut;
    CVidCell m_bodyCells[5];
    CVidCell m_weaponCells[4];
    CVidCell m_shieldCells[4];
    CVidCell m_helmetCells[5];
    BYTE m_weaponCode;
    char m_bodyClassLetter;
    char m_topArmorClassLetter;
    BOOL m_bSplitG1Files;
    // The digit after "G1" in body cell 0's name; 0 for none.
    char m_g1SubFileDigit;

protected:
    // Each layer's colours reach all of its cells.
    int LayerCells(ECharacterLayer eLayer, CVidCell** apCells) override;
    BOOL WeaponPresent() const override { return m_currentVidCellWeapon != nullptr; }
    BOOL OverlayShown(ECharacterLayer eLayer) const override { return IsCellShown(LayerCell(eLayer)); }
    // Facings 9 to 15 are drawn flipped whatever "Sprite Mirror" says.
    BOOL DrawnMirrored() const override { return m_currentFacing > m_mirrorThreshold; }
    void BindBodyFiles() override;

private:
    // The name stems of the layers' files.
    CString BodyStem() const { return m_resRef + m_armorLevel; }
    CString WeaponStem() const { return m_resRefWeapon + m_weaponAnimationCode; }
    CString ShieldStem() const { return m_resRefWeapon + m_shieldAnimationCode; }
    // The helmet's files take its code with the second character mapped.
    CString HelmetStem() const;
    void BindBodyG1();
    // The three attack cells of the body, and those of the overlays named,
    // to the files of m_weaponCode; a launcher's code binds attack cell 1
    // alone and leaves the others as they are.
    void BindAttackCells(BOOL bWeapon, BOOL bShield, BOOL bHelmet);
    // The layer's current cell after the body's: sequence and frame.
    void Sync(CVidCell*& pCurrent, CVidCell* pBase);
    // Empties a layer: requests withdrawn, pointers cleared, code kept.
    void ReleaseLayer(CVidCell* pCells, int nCells, CVidCell*& pCurrent, CVidCell*& pBase);
    // A layer that cannot go with what else is held: emptied, code cleared.
    void HideShield(const char* szWhy);
    void HideWeapon(const char* szWhy);
    // The tail of every main-hand weapon: cell 0 bound, palette, shown.
    void EquipMainHand(const CString& sAppearance, const BYTE* pColorRangeValues, DWORD nItemFlags);
    void EquipOneHanded(const CString& sAppearance, const BYTE* pColorRangeValues, DWORD nItemFlags);
    void EquipOffHand(const CString& sAppearance, const BYTE* pColorRangeValues);
    SHORT CellSequence() const;
};
