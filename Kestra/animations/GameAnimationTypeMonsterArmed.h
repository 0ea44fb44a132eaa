// The monsters that carry a visible weapon: range 0x8000
// (CGameAnimationTypeMonsterArmed) and range 0x2000
// (CGameAnimationTypeMonsterWeapon). The body comes from G1 and G2 with
// their east twins, eight directions a group; the weapon is a layer of the
// same four files named by the prefix and the first letter of the weapon's
// appearance code ("MGNL" with "HB": MGNLHG1), shown only for the two codes
// the monster knows, and hidden in Awake, Die, Twitch and Sleep. The body
// cells are m_currentVidCellWest (the G1 or G2 cell) and m_currentVidCellEast
// (its twin) of the base part.
//
// Taking the weapon off unbinds the weapon cells, so that nothing holds a
// request for files no longer drawn. The light at the creature darkens both
// cells' own tint as for every other monster, so a colour effect's tint
// survives the draw.
#pragma once

#include "animations/GameAnimationTypeCells.h"

class CGameAnimationTypeMonsterArmed : public CGameAnimationTypeCells {
public:
    static constexpr BYTE MIRROR_THRESHOLD = 9;
    static constexpr DWORD ITEM_FLAG_IN_FRONT = 0x80;
    // The settings of one monster of either range.
    struct SLook {
        const char* szResRef;
        BYTE nMoveScale;
        LONG nFootsteps;
        const char* szFall;
        RECT rSelection;
        BYTE nSpace;
        const char* aCodes[2];
        BOOL bColorRanges;
        LONG nDeathFlag;
        BOOL bAlternateTable;
    };

    // Only the factory builds it, for an id IsKnownArmedId accepts.
    CGameAnimationTypeMonsterArmed(WORD nAnimationId, const BYTE* pColorRangeValues, SHORT nFacing);
    ~CGameAnimationTypeMonsterArmed() override;
    static BOOL IsKnownArmedId(WORD nAnimationId) { return (nAnimationId & 0xF00) <= 0x200; }

    void GetCurrentFrameRect(RECT& rFrame, POINT& ptCenter, LONG nHeight) override;
    int FigureCells(CVidCell** apCells, int nMax) override;
    void SetDirection(SHORT nFacing) override;
    void EquipWeapon(const CString& sAppearance, const BYTE* pColorRangeValues, DWORD nItemFlags,
                     const WORD* pAttackProb) override;
    std::optional<CString> GetFootstepSound(SHORT nTerrainCode) override;
    CGAMEANIMATIONTYPE_FRAME_STEPS
    CGAMEANIMATIONTYPE_RENDER
    CGAMEANIMATIONTYPE_COLOR_EFFECTS
    CGAMEANIMATIONTYPE_COLOR_RANGES
    SHORT SetSequence(SHORT nSequence) override;
    BOOL GetCurrentSequenceAndFrame(SHORT& nSequence, SHORT& nFrame) override;
    BOOL GetCurrentResRefs(CString& sBody, CString& sWeapon, CString& sShield, CString& sHelmet) override;

    // The cells drawn, in the order the facing puts them; answers how many.
    int DrawOrder(CVidCell** apCells) const;
    BOOL WeaponEquipped() const { return m_currentVidCellWeapon != nullptr; }
    BOOL WeaponShown() const { return m_renderWeapons && IsVidCellBound(m_currentVidCellWeapon); }

    CVidCell m_g1VidCell;
    CVidCell m_g1VidCellE;
    CVidCell m_g2VidCell;
    CVidCell m_g2VidCellE;
    CVidCell* m_currentVidCellWeapon;
    CVidCell* m_currentVidCellWeaponBase;
    CVidCell* m_currentVidCellWeaponExtend;
    CVidCell m_g1VidCellWeapon;
    CVidCell m_g1VidCellWeaponE;
    CVidCell m_g2VidCellWeapon;
    CVidCell m_g2VidCellWeaponE;
    CVidPalette m_weaponPalette;
    BOOL m_renderWeapons;
    BOOL m_weaponInFront;
    BYTE m_weaponIndex;
    CString m_weaponCodes[2];

protected:
    CGameAnimationTypeMonsterArmed(WORD nAnimationId, const BYTE* pColorRangeValues, SHORT nFacing, const SLook& cLook,
                                   SHORT nStartGroup);
    int BodyCells(CVidCell** apCells) override;
    int WeaponCells(CVidCell** apCells);
    void SetFrameAll(SHORT nFrame) override;
    // Points body and weapon at G1 (nFile 0) or G2 and starts the sequence.
    SHORT PlaySequence(int nFile, SHORT nGroup, SHORT nReturned, BOOL bShowWeapon);
    void RemoveWeapon();
};

class CGameAnimationTypeMonsterWeapon : public CGameAnimationTypeMonsterArmed {
public:
    // Only the factory builds it, for an id IsKnownWeaponId accepts.
    CGameAnimationTypeMonsterWeapon(WORD nAnimationId, const BYTE* pColorRangeValues, SHORT nFacing);
    static BOOL IsKnownWeaponId(WORD nAnimationId) { return (nAnimationId & 0xF00) <= 0x300; }

    // The prefix and palette stay the class's own: no sound settings and no
    // palette are offered for these monsters.
    CVidPalette* GetPalette(BYTE nLayer) override { return CGameAnimationType::GetPalette(nLayer); }
    CString GetAnimationResRef(BYTE nLayer) override { return CGameAnimationType::GetAnimationResRef(nLayer); }
    std::optional<CString> GetFootstepSound(SHORT nTerrainCode) override;
    LONG GetDeathFlag() override { return m_deathFlag; }
    SHORT SetSequence(SHORT nSequence) override;
    BOOL GetCurrentSequenceAndFrame(SHORT& nSequence, SHORT& nFrame) override {
        return CGameAnimationType::GetCurrentSequenceAndFrame(nSequence, nFrame);
    }
    BOOL GetCurrentResRefs(CString& sBody, CString& sWeapon, CString& sShield, CString& sHelmet) override {
        return CGameAnimationType::GetCurrentResRefs(sBody, sWeapon, sShield, sHelmet);
    }

    LONG m_deathFlag;
    BOOL m_bAlternateTable;
};
