// A spell's hit shown on the point it struck: delivers its payload at once,
// then plays its cell in place, one random sequence, the sequences in
// order, or one sequence repeated a number of ticks, and ends with it.
#pragma once

#include "projectiles/ExpansionProjectileBAM.h"

class CProjectileHitAnimation : public CExpansionProjectileBAM {
public:
    // How far above the point a raised animation stands.
    static constexpr LONG RAISE_HEIGHT = 100;

    CProjectileHitAnimation(const CResRef& cAnimation, const CVidCellDrawOptions& cOptions);

    // Delivers, then stands at the target point; one the registry refuses
    // deletes itself.
    void Fire(CGameArea* pArea, LONG sourceId, LONG targetId, LONG x, LONG y, SHORT nHeight, BYTE nVariant) override;
    void AIUpdate() override;

    BYTE m_bRaise;
    BYTE itsLoopingSequenceFlag;
    LONG m_nLoopingSequence;
    LONG m_nLoopCount;
    BYTE itsPickRandomSequenceFlag;
    BYTE itsDestroyOnEndOfSequenceFlag;
};
