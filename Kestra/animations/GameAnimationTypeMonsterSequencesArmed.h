// The monsters of range 0xF000: one file per action as in range 0xE000, and
// over the body a weapon layer of the same actions, named by the monster's
// prefix and the first letter of the weapon's appearance code, shown only
// for the (up to three) codes the monster knows. The body keeps its files'
// own colours; the palette filled from the creature's colour values is the
// one the character screens are handed.
//
// Taking the weapon off unbinds the weapon cells, so that nothing holds a
// request for files no longer drawn.
#pragma once

#include "animations/GameAnimationTypeCells.h"
#include "animations/MonsterSequencesLook.h"

class CGameAnimationTypeMonsterSequencesArmed : public CGameAnimationTypeCells {
public:
    static constexpr BYTE MIRROR_THRESHOLD = 9;
    static constexpr int WEAPON_CODES = 3;

    // Only the factory builds it, for an id IsKnownArmedId accepts.
    CGameAnimationTypeMonsterSequencesArmed(WORD nAnimationId, const BYTE* pColorRangeValues, SHORT nFacing);
    ~CGameAnimationTypeMonsterSequencesArmed() override;
    // Whether the range 0xF000 has a monster of the id's family and variant.
    static BOOL IsKnownArmedId(WORD nAnimationId);

    void GetCurrentFrameRect(RECT& rFrame, POINT& ptCenter, LONG nHeight) override;
    int FigureCells(CVidCell** apCells, int nMax) override;
    void SetDirection(SHORT nFacing) override;
    void EquipWeapon(const CString& sAppearance, const BYTE* pColorRangeValues, DWORD nItemFlags,
                     const WORD* pAttackProb) override;
    BOOL DetectedByInfravision() override { return m_bDetectedByInfravision; }
    std::optional<CString> GetFootstepSound(SHORT nTerrainCode) override;
    CGAMEANIMATIONTYPE_FRAME_STEPS
    CGAMEANIMATIONTYPE_RENDER
    CGAMEANIMATIONTYPE_COLOR_EFFECTS
    SHORT SetSequence(SHORT nSequence) override;

    CVidCell& WestCell(int nAction) { return m_bodyCells[2 * nAction]; }
    CVidCell& EastCell(int nAction) { return m_bodyCells[2 * nAction + 1]; }
    // Whether a weapon is drawn: equipped and bound to a file.
    BOOL WeaponShown() const { return IsVidCellBound(m_currentVidCellWeapon); }

    CVidCell m_bodyCells[2 * MONSTER_ACTIONS];
    CVidCell* m_currentVidCellWeapon;
    CVidCell* m_currentVidCellWeaponBase;
    CVidCell* m_currentVidCellWeaponExtend;
    CVidCell m_weaponCells[2 * MONSTER_ACTIONS];
    BOOL m_bDetectedByInfravision;
    CString m_weaponCodes[WEAPON_CODES];

protected:
    int BodyCells(CVidCell** apCells) override;
    void SetFrameAll(SHORT nFrame) override;

private:
    int WeaponCells(CVidCell** apCells);
    // The action of the body cells shown now.
    int CurrentAction() const;
    void RemoveWeapon();
};
