// The large monsters whose pictures lie in three files, G1, G2 and G3, each
// with an east twin: range 0x9000 ("MOGR", eight directions a group, its
// palette recoloured from the creature's colour values) and range 0xA000
// (CGameAnimationTypeMonsterThreePartSound: sixteen directions a group, whole
// cells tinted, and walk and footstep sounds of its own).
#pragma once

#include "animations/GameAnimationTypeCells.h"

class CGameAnimationTypeMonsterThreePart : public CGameAnimationTypeCells {
public:
    static constexpr BYTE MIRROR_THRESHOLD = 9;
    static constexpr int FILES = 3;

    // Only the factory builds it, for an id IsKnownThreePartId accepts.
    CGameAnimationTypeMonsterThreePart(WORD nAnimationId, const BYTE* pColorRangeValues, SHORT nFacing);
    ~CGameAnimationTypeMonsterThreePart() override;
    static BOOL IsKnownThreePartId(WORD nAnimationId);

    std::optional<CString> GetFootstepSound(SHORT nTerrainCode) override;
    SHORT SetSequence(SHORT nSequence) override;

    CVidCell& Cell(int nFile, BOOL bEast) { return m_cells[2 * nFile + (bEast ? 1 : 0)]; }

    // G1, G1E, G2, G2E, G3, G3E.
    CVidCell m_cells[2 * FILES];

protected:
    CGameAnimationTypeMonsterThreePart(WORD nAnimationId, const BYTE* pColorRangeValues, SHORT nFacing,
                                       BYTE nDirections);
    int BodyCells(CVidCell** apCells) override;
    SHORT PlayFileRow(const SSequenceRow& cRow, BOOL bRandomReady);
};

class CGameAnimationTypeMonsterThreePartSound : public CGameAnimationTypeMonsterThreePart {
public:
    // Only the factory builds it, for an id IsKnownThreePartId accepts.
    CGameAnimationTypeMonsterThreePartSound(WORD nAnimationId, const BYTE* pColorRangeValues, SHORT nFacing);

    LONG GetPathSearchFlag() override { return 1; }
    CString GetWalkSound() override;
    std::optional<CString> GetFootstepSound(SHORT nTerrainCode) override;
    SHORT SetSequence(SHORT nSequence) override;
    BOOL GetCurrentSequenceAndFrame(SHORT& nSequence, SHORT& nFrame) override;
    BOOL GetCurrentResRefs(CString& sBody, CString& sWeapon, CString& sShield, CString& sHelmet) override;

protected:
    // The walk group of G1 spreads its mirrored facings one direction further.
    SHORT MirrorBase() const override;
};
