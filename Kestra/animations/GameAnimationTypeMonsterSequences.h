// The monsters of range 0xE000: one file per action ("MBET" + "Wk" is one
// monster's walk), eight directions a file, each with an east twin ("E")
// for the facings above 9 unless the monster has none (the dragon "MWDR")
// or "Sprite Mirror" was on when the object was built; then those facings
// are drawn as the west cells mirrored. The low four bits of the id say
// which optional files the monster has (cast, shoot, two more attacks).
// No colour ranges: colour effects tint whole cells, and the palette query
// answers none.
#pragma once

#include "animations/GameAnimationTypeCells.h"
#include "animations/MonsterSequencesLook.h"

class CGameAnimationTypeMonsterSequences : public CGameAnimationTypeCells {
public:
    static constexpr BYTE MIRROR_THRESHOLD = 9;
    // The one id whose footstep is a name of its own.
    static constexpr WORD DRAGON_ID = 0xEC0B;
    static const char DRAGON_FOOTSTEP[];

    // Only the factory builds it, for an id MonsterSequencesLookOf accepts.
    CGameAnimationTypeMonsterSequences(WORD nAnimationId, const BYTE* pColorRangeValues, SHORT nFacing);
    ~CGameAnimationTypeMonsterSequences() override;

    CVidPalette* GetPalette(BYTE nLayer) override;
    CString GetAnimationResRef(BYTE nLayer) override;
    BOOL DetectedByInfravision() override { return m_bDetectedByInfravision; }
    std::optional<CString> GetFootstepSound(SHORT nTerrainCode) override;
    // The creature's colour values are offered, though the cells keep theirs.
    BOOL UsesColorRanges() override { return TRUE; }
    SHORT SetSequence(SHORT nSequence) override;

    CVidCell& WestCell(int nAction) { return m_bodyCells[2 * nAction]; }
    CVidCell& EastCell(int nAction) { return m_bodyCells[2 * nAction + 1]; }

    CVidCell m_bodyCells[2 * MONSTER_ACTIONS];
    BOOL m_bDetectedByInfravision;
    BOOL m_bFootsteps;

protected:
    int BodyCells(CVidCell** apCells) override;
};
