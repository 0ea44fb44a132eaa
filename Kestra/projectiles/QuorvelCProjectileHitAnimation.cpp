/*
 * Shows an animation at a fixed point and hands over its effects at launch instead of at the end
 * of a flight. Fire picks the sequence, registers the object and places it in the area; AIUpdate
 * then steps the cell until the flags say that it is finished. The flags and the loop count have
 * to be set between construction and Fire, which asserts that looping is not combined with a
 * random sequence or with removal at the end of a sequence.
 */
#include <cstdlib>

#include "KestraTalvik.h"
#include "WinRandom.h"
#include "base/TkAssert.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "objects/GameObjectArray.h"
#include "projectiles/ProjectileHitAnimation.h"
#include "video/image/TkVidCell.h"

CProjectileHitAnimation::CProjectileHitAnimation(const CResRef& cAnimation, const CVidCellDrawOptions& cOptions)
    : CExpansionProjectileBAM(cAnimation),
      m_bRaise(0),
      itsLoopingSequenceFlag(0),
      m_nLoopingSequence(0),
      m_nLoopCount(0),
      itsPickRandomSequenceFlag(1),
      itsDestroyOnEndOfSequenceFlag(1) {
    m_drawOptions = cOptions;
    m_bShadow = FALSE;
    m_bFollowGround = FALSE;
    m_bUseHeight = 0;
    m_nSequenceMode = 1;
}

void CProjectileHitAnimation::Fire(CGameArea* pArea, LONG sourceId, LONG targetId, LONG x, LONG y, SHORT /*nHeight*/,
                                   BYTE /*nVariant*/) {
    // The recipes set these flags; no data does.
    TK_ASSERT(!(itsLoopingSequenceFlag && itsPickRandomSequenceFlag));
    TK_ASSERT(!(itsLoopingSequenceFlag && itsDestroyOnEndOfSequenceFlag));
    m_sourceId = sourceId;
    m_targetId = targetId;
    m_pFireArea = pArea;
    // Runs before registration, so it has already been called when a launch fails further down.
    ApplyEffectsToTarget();
    const BYTE nSequences = m_pCell != nullptr ? m_pCell->GetSequenceCount(FALSE) : 0;
    if (m_pCell != nullptr) {
        // The test for more than one sequence also keeps the modulo away from zero. With 5
        // sequences a draw of 17 picks sequence 2.
        m_pCell->SetSequence(itsPickRandomSequenceFlag && nSequences > 1 ? static_cast<SHORT>(WinRand() % nSequences)
                                                                         : 0);
        m_pCell->SetFrame(0);
    }
    const POINT pt = {x, m_bRaise == 1 ? y - RAISE_HEIGHT : y + 1};
    CVntGame* pGame = Game();
    if (pArea == nullptr || pGame == nullptr || pGame->m_cObjectArray.Add(&m_id, this) != CGameObjectArray::SUCCESS) {
        delete this;
        return;
    }
    AddToArea(pArea, pt, 0, CGameObject::LIST_FRONT);
    PlaySound(m_fireSound, m_bFireSoundLoop, FALSE);
}

void CProjectileHitAnimation::AIUpdate() {
    const CVntGame* pGame = Game();
    if (pGame == nullptr || (pGame->m_nExclusiveActorCountdown != 0 && pGame->m_nExclusiveActorId != m_id)) return;
    if (m_pCell == nullptr) {
        // Without a cell no last frame could ever come, so the object leaves on its first update.
        RemoveSelf();
        return;
    }
    // The cell's frame count is only known to the cell, so the end of a
    // sequence is taken on its last frame rather than past it.
    if (itsLoopingSequenceFlag && m_pCell->m_nCurrentSequence == m_nLoopingSequence && m_nLoopCount > 0) {
        // The count falls once per tick, not once per pass. From frame 0 of a 4-frame sequence, a
        // count of 10 gives two full passes and stops on frame 2.
        m_nLoopCount--;
        if (m_pCell->IsLastFrame()) {
            m_pCell->SetFrame(0);
        } else {
            m_pCell->NextFrame();
        }
    } else if (m_pCell->IsLastFrame()) {
        const SHORT nNext = static_cast<SHORT>(m_pCell->m_nCurrentSequence + 1);
        // Sequences otherwise run in order: with 3 of them, the end of sequence 2 gives 3, which
        // is out of range, and the object goes.
        if (itsDestroyOnEndOfSequenceFlag || nNext >= m_pCell->GetSequenceCount(FALSE)) {
            RemoveSelf();
            return;
        }
        m_pCell->SetSequence(nNext);
        m_pCell->SetFrame(0);
    } else {
        m_pCell->NextFrame();
    }
    m_sound.SetPosition(m_pos.x, m_pos.y, m_posZ);
}
