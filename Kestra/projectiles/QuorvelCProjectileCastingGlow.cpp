/*
 * Runs a stationary glow whose cell plays an opening sequence, a repeated hold and a closing
 * sequence, paced by a tick count. The constructor splits the requested length between those
 * sequences, so the later steps only count down. Fire finds where source and target stand, starts
 * the sound, registers the object, places it at the source and applies its effects at once. From
 * then on AIUpdate moves the cell one step per tick until the closing sequence ends in OnArrival.
 * Render reads the same cell and position and uses GetDrawnRect to decide whether there is
 * anything to draw.
 */
#include "game/GameAccess.h"
#include "projectiles/ProjectileCastingGlow.h"

#include "KestraTalvik.h"
#include "areas/GameArea.h"
#include "base/TkAssert.h"
#include "game/VntGame.h"
#include "objects/GameObjectArray.h"

namespace {

constexpr BYTE T = CGameObjectArray::THREAD_ASYNCH;

// The cell's effect-surface preparation: over what lies behind it when it
// blends, on a cleared surface when it draws plainly.
constexpr DWORD FXPREP_COPYFROMBACK = 0x80;
constexpr DWORD FXPREP_CLEARFILL = 0x100;

}  // namespace

CProjectileCastingGlow::CProjectileCastingGlow(const CResRef& cAnimation, const CResRef& cSound, LONG nLength,
                                               BYTE nDelay, const CVidCellDrawOptions& cOptions)
    : m_nRepeatCount(static_cast<BYTE>(nLength)), m_nDelay(nDelay), m_drawOptions(cOptions) {
    m_cell.SetResRef(cAnimation, FALSE, TRUE);
    m_cell.SetFrame(0);
    m_sound.Stop();
    if (!cSound.IsEmpty()) m_sound.m_resWave.SetResRef(cSound, TRUE, FALSE);
    // Asked only after the wave has been set. A sound that does not loop may play on after the
    // glow is deleted, while a looping one does not get that flag.
    if (!m_sound.IsLooping()) m_sound.SetKeepPlayingOnDestroy(TRUE);
    m_sound.SetChannel(GLOW_SOUND_CHANNEL, nullptr);
    m_fireSound = cSound;
    const BYTE nClosing = m_cell.GetFrameCount(SEQUENCE_CLOSE, FALSE);
    // The closing frames are taken out of the requested length. With a length of 40 and 10 closing
    // frames the count becomes 30 for opening and hold; with a length of 8 there is no room for an
    // opening, so the glow starts in its closing sequence with a count of 0.
    if (nClosing < m_nRepeatCount) {
        m_cell.SetSequence(SEQUENCE_OPEN);
        m_nRepeatCount = static_cast<BYTE>(m_nRepeatCount - nClosing);
    } else {
        m_cell.SetSequence(SEQUENCE_CLOSE);
        m_nRepeatCount = 0;
    }
    m_bUseHeight = 1;
}

void CProjectileCastingGlow::Fire(CGameArea* pArea, LONG sourceId, LONG targetId, LONG /*x*/, LONG /*y*/,
                                  SHORT /*nHeight*/, BYTE /*nVariant*/) {
    m_targetId = targetId;
    m_sourceId = sourceId;
    m_pFireArea = pArea;
    CVntGame* pGame = Game();
    if (pGame == nullptr) {
        delete this;
        return;
    }
    CGameObjectArray& cObjects = pGame->m_cObjectArray;
    CGameObject* pObject = nullptr;
    // A target that cannot be had cancels the glow. Nothing has registered it yet, so it deletes
    // itself. The position is copied while the share is held, because pObject must not be used
    // after the release.
    if (cObjects.GetShareWaiting(targetId, T, &pObject) != CGameObjectArray::SUCCESS) {
        delete this;
        return;
    }
    const POINT ptTarget = *pObject->GetPos();
    cObjects.ReleaseShare(targetId, T);
    POINT ptSource = ptTarget;
    // When source and target are the same object, one lookup serves for both. If a different
    // source cannot be had, ptSource keeps the target's position and the glow stands there
    // instead.
    if (sourceId == targetId) {
        ptSource = ptTarget;
    } else if (cObjects.GetShareWaiting(sourceId, T, &pObject) == CGameObjectArray::SUCCESS) {
        ptSource = *pObject->GetPos();
        cObjects.ReleaseShare(sourceId, T);
    }
    if (!m_sound.m_resWave.GetResRef().IsEmpty()) {
        m_sound.SetChannel(GLOW_SOUND_CHANNEL, pArea);
        m_sound.PlayAtPosition(ptSource.x, ptSource.y, 0, FALSE);
    }
    if (cObjects.Add(&m_id, this) != CGameObjectArray::SUCCESS) {
        delete this;
        return;
    }
    StandAt(pArea, ptSource, 0);
    // The exact position carries ten fractional bits, so an x of 100 is stored as 102400.
    m_ptExact = POINT{ptSource.x << 10, ptSource.y << 10};
    m_ptTarget = ptTarget;
    // Called at launch, before the first AIUpdate, so the effects do not wait for the animation.
    ApplyEffectsToTarget();
}

void CProjectileCastingGlow::AIUpdate() {
    const CVntGame* pGame = Game();
    // While an exclusive actor is running, other objects stand still. Returning before the
    // counters change lets the glow resume on the frame where it stopped.
    if (pGame == nullptr || (pGame->m_nExclusiveActorCountdown != 0 && pGame->m_nExclusiveActorId != m_id)) return;
    if (m_nDelay > 0) {
        m_nDelay--;
        return;
    }
    if (m_nRepeatCount > 0) {
        m_nRepeatCount--;
        // The opening plays once. Its last frame leads to the first hold frame, and the last hold
        // frame leads back to the same place, so the hold repeats until the count is spent.
        if (m_cell.IsLastFrame()) {
            m_cell.SetSequence(SEQUENCE_HOLD);
            m_cell.SetFrame(0);
        } else {
            m_cell.NextFrame();
        }
    } else if (m_cell.m_nCurrentSequence == SEQUENCE_CLOSE) {
        // The last frame stays up for a full tick, and the next update ends the glow. Nothing of
        // the object is touched after OnArrival, which may have deleted it.
        if (m_cell.IsLastFrame()) {
            OnArrival();
            return;
        }
        m_cell.NextFrame();
    } else {
        // Reached once, when the count has run out during the opening or the hold; the closing
        // sequence then starts at frame 0, whichever frame was showing.
        m_cell.SetSequence(SEQUENCE_CLOSE);
        m_cell.SetFrame(0);
    }
    m_sound.SetPosition(m_pos.x, m_pos.y, m_posZ);
}

BOOL CProjectileCastingGlow::GetDrawnRect(CGameArea* pArea, RECT& rDrawn) {
    if (pArea == nullptr || m_nDelay > 0 || !pArea->m_cVisibility.IsSeen(m_pos)) return FALSE;
    CVantorel& cView = pArea->m_cVantorel;
    const RECT rView = cView.GetViewRect();
    POINT ptCenter = {0, 0};
    SIZE s = {0, 0};
    if (!m_cell.GetCurrentFrameCenter(&ptCenter, FALSE) || !m_cell.GetCurrentFrameDimensions(&s, FALSE)) return FALSE;
    const LONG y = m_pos.y + pArea->GetHeight(m_pos, m_listType) + m_posZ;
    // The frame's centre is laid on the glow's point. With x at 200, a centre of 30 and a width of
    // 64, the frame spans 170 to 234.
    const RECT rFrame = {m_pos.x - ptCenter.x, y - ptCenter.y, m_pos.x - ptCenter.x + s.cx, y - ptCenter.y + s.cy};
    return IntersectRect(&rDrawn, &rFrame, &rView);
}

void CProjectileCastingGlow::Render(CGameArea* pArea, CVidMode* pVidMode, INT nSurface) {
    TK_ASSERT(pVidMode != nullptr);
    RECT rDrawn;
    if (!GetDrawnRect(pArea, rDrawn)) return;
    CVantorel& cView = pArea->m_cVantorel;
    POINT ptCenter = {0, 0};
    SIZE s = {0, 0};
    // The results need no test here, since GetDrawnRect has just made the same two calls
    // successfully on the same frame.
    m_cell.GetCurrentFrameCenter(&ptCenter, FALSE);
    m_cell.GetCurrentFrameDimensions(&s, FALSE);
    const RECT rFrame = {0, 0, s.cx, s.cy};
    const POINT ptBase = {m_pos.x, m_pos.y + pArea->GetHeight(m_pos, m_listType) + m_posZ};
    const DWORD dwFlags = m_drawOptions.m_dwFlags;
    const DWORD dwPrep = dwFlags != 0 ? FXPREP_COPYFROMBACK : FXPREP_CLEARFILL;
    // The lock is tried only after the preparation has succeeded, and from here on every path
    // reaches UnlockFxSurface.
    if (!cView.PrepareFxSurface(rFrame, dwPrep, nSurface, ptBase, ptCenter) || !cView.LockFxSurface(rFrame, dwFlags)) {
        return;
    }
    cView.RenderCellOnFx(&m_cell, ptCenter.x, ptCenter.y, dwFlags, static_cast<int>(m_drawOptions.m_nTranslucency));
    // This rectangle is in area coordinates, while rFrame starts at 0,0 on the effect surface.
    const RECT rObject = {ptBase.x - ptCenter.x, ptBase.y - ptCenter.y, ptBase.x - ptCenter.x + s.cx,
                          ptBase.y - ptCenter.y + s.cy};
    cView.RenderClippingPolysOnFx(ptBase.x, ptBase.y, m_posZ, ptCenter, rObject, FALSE, dwFlags);
    cView.UnlockFxSurface(dwFlags, nullptr, 0);
    cView.BltFxToBack(nSurface, rFrame, ptBase.x, ptBase.y, ptCenter.x, ptCenter.y, dwFlags | 1);
}
