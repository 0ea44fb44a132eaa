/*
 * Shows a spell's hit as an animation that stands at one spot, and hands its effects over at
 * launch instead of on arrival. The Fire methods go through StartAt, which records the ids,
 * applies the effects and registers the object, and then settle where the animation stands.
 * AIUpdate moves one frame per update and ends in OnArrival, while the Render methods choose the
 * draw flags and leave the drawing to RenderWithFlags. The staged variant swaps between two
 * animations built from one base name: opening, four middle passes, then the opening played
 * backwards.
 */
#include "projectiles/ProjectileSpellHit.h"

#include "KestraTalvik.h"
#include "areas/GameArea.h"
#include "areas/Vantorel.h"
#include "base/TkAssert.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "objects/GameObjectArray.h"

namespace {

constexpr int HIT_SOUND_CHANNEL = 14;
// Stands in for the flags of a staged animation that was built with draw flags of 0.
constexpr DWORD FX_STAGED_DEFAULT = 0x101;

CResRef Named(const CString& sBase, const char* szSuffix) { return CResRef(sBase + szSuffix); }

}  // namespace

CProjectileSpellHit::CProjectileSpellHit(const CResRef& cAnimation, const CResRef& cSound,
                                         const CString& sPaletteBitmap, DWORD dwDrawFlags, BYTE nTranslucency)
    : m_cell(cAnimation),
      m_dwDrawFlags(dwDrawFlags),
      m_bUsePaletteBitmap(sPaletteBitmap.IsEmpty() ? 0 : 1),
      m_nTranslucency(nTranslucency) {
    // The bitmap is loaded only for a non-empty name; RenderWithFlags tests the same flag and
    // passes nullptr otherwise.
    if (m_bUsePaletteBitmap) m_paletteBitmap.SetResRef(CResRef(sPaletteBitmap), FALSE);
    m_cell.SetSequence(0);
    m_cell.SetFrame(0);
    m_sound.Stop();
    m_sound.m_resWave.SetResRef(cSound, TRUE, FALSE);
    // A sound that does not loop may play to its end after the projectile is deleted. A looping
    // one is left out, since it would not end by itself.
    if (!m_sound.IsLooping()) m_sound.SetKeepPlayingOnDestroy(TRUE);
    // No area is known yet, so the channel is set without one; Fire sets it again with the area
    // before it plays the sound.
    m_sound.SetChannel(HIT_SOUND_CHANNEL, nullptr);
    m_fireSound = cSound;
    m_bUseHeight = 1;
}

// On FALSE the object has already deleted itself, so a caller must return without touching a
// member. ApplyEffectsToTarget runs before the object array is asked for an id, so it has been
// called even when the result is FALSE.
BOOL CProjectileSpellHit::StartAt(CGameArea* pArea, LONG sourceId, LONG targetId) {
    m_targetId = targetId;
    m_sourceId = sourceId;
    m_pFireArea = pArea;
    ApplyEffectsToTarget();
    CVntGame* pGame = Game();
    if (pGame == nullptr || pGame->m_cObjectArray.Add(&m_id, this) != CGameObjectArray::SUCCESS) {
        delete this;
        return FALSE;
    }
    return TRUE;
}

void CProjectileSpellHit::Fire(CGameArea* pArea, LONG sourceId, LONG targetId, LONG x, LONG y, SHORT nHeight,
                               BYTE /*nVariant*/) {
    if (!StartAt(pArea, sourceId, targetId)) return;
    POINT pt = {x, y};
    // With a target the launch point is looked up from it; with INVALID_INDEX the given x and y
    // stand.
    if (targetId != CGameObjectArray::INVALID_INDEX) GetLaunchPoint(targetId, pt, FALSE);
    m_sound.SetChannel(HIT_SOUND_CHANNEL, pArea);
    m_sound.PlayAtPosition(pt.x, pt.y, 0, FALSE);
    // Moved one down after the sound was placed, so only the animation gets the offset.
    pt.y += 1;
    StandAt(pArea, pt, nHeight);
}

void CProjectileSpellHitAtPoint::Fire(CGameArea* pArea, LONG sourceId, LONG targetId, LONG x, LONG y, SHORT nHeight,
                                      BYTE /*nVariant*/) {
    if (!StartAt(pArea, sourceId, targetId)) return;
    // Unlike the base Fire, this one uses the given point as it is, even when there is a target.
    StandAt(pArea, POINT{x, y}, nHeight);
    PlaySound(m_fireSound, FALSE, TRUE);
}

BOOL CProjectileSpellHit::IsHeld() const {
    CVntGame* pGame = Game();
    // While the countdown runs, the exclusive actor alone may go on; a held projectile keeps its
    // frame until a later update.
    return pGame != nullptr && pGame->m_nExclusiveActorCountdown != 0 && pGame->m_nExclusiveActorId != m_id;
}

void CProjectileSpellHit::AIUpdate() {
    if (IsHeld()) return;
    // Tested before the step, so the last frame stays up for one update. With five frames, four
    // updates reach frame 4 and the fifth calls OnArrival.
    if (m_cell.IsLastFrame()) {
        OnArrival();
        return;
    }
    m_cell.NextFrame();
    m_sound.SetPosition(m_pos.x, m_pos.y, m_posZ);
}

void CProjectileSpellHit::RenderWithFlags(CGameArea* pArea, INT nSurface, DWORD dwFlags) {
    if (pArea == nullptr || !pArea->m_cVisibility.IsSeen(m_pos)) return;
    // Screen y grows downwards, so m_posZ is taken off to raise the picture: y 200, area height
    // -10 and m_posZ 30 give 160.
    const POINT ptDraw = {m_pos.x, m_pos.y + pArea->GetHeight(m_pos, m_listType) - m_posZ};
    POINT ptCenter = {0, 0};
    SIZE size = {0, 0};
    if (!m_cell.GetCurrentFrameCenter(&ptCenter, FALSE) || !m_cell.GetCurrentFrameDimensions(&size, FALSE)) return;
    const RECT rFrame = {0, 0, size.cx, size.cy};
    // The frame's centre is laid on the draw point. Point (100, 160), centre (20, 40) and size 64
    // by 48 give a box from (80, 120) to (144, 168).
    const RECT rBox = {ptDraw.x - ptCenter.x, ptDraw.y - ptCenter.y, ptDraw.x - ptCenter.x + size.cx,
                       ptDraw.y - ptCenter.y + size.cy};
    CVantorel& cView = pArea->m_cVantorel;
    if (!cView.IsInView(rBox)) return;
    if (!cView.PrepareFxSurface(rFrame, dwFlags, nSurface, ptDraw, ptCenter)) return;
    // From here on the surface is locked: the cell and the clipping polygons are drawn on it, and
    // it must be unlocked before the blit. An early return added in between would leave it locked.
    if (!cView.LockFxSurface(rFrame, dwFlags)) return;
    RenderCellOnFxInPalette(cView, &m_cell, m_bUsePaletteBitmap ? &m_paletteBitmap : nullptr, ptCenter.x, ptCenter.y,
                            dwFlags, m_nTranslucency);
    cView.RenderClippingPolysOnFx(ptDraw.x, ptDraw.y, 0, ptCenter, rBox, FALSE, dwFlags);
    cView.UnlockFxSurface(dwFlags, nullptr, 0);
    cView.BltFxToBack(nSurface, rFrame, ptDraw.x, ptDraw.y, ptCenter.x, ptCenter.y, dwFlags);
}

void CProjectileSpellHit::Render(CGameArea* pArea, CVidMode* pVidMode, INT nSurface) {
    TK_ASSERT(pVidMode != nullptr);
    // The added flag stays in the member after the first call; flags of 0 are passed on as 0.
    if (m_dwDrawFlags != 0) m_dwDrawFlags |= CVantorel::FX_COPY_BACKGROUND;
    RenderWithFlags(pArea, nSurface, m_dwDrawFlags);
}

CProjectileStagedAnimation::CProjectileStagedAnimation(const CString& sBase, const CResRef& cFireSound,
                                                       const CString& sPaletteBitmap, DWORD dwDrawFlags,
                                                       BYTE nTranslucency)
    : CProjectileSpellHit(Named(sBase, "2"), CResRef(), sPaletteBitmap, dwDrawFlags, nTranslucency),
      m_sBase(sBase),
      m_nStage(0) {
    m_fireSound = cFireSound;
    // It stands on the ground: a creature casting it hands on no height.
    m_bUseHeight = 0;
}

void CProjectileStagedAnimation::Fire(CGameArea* pArea, LONG sourceId, LONG targetId, LONG x, LONG y, SHORT nHeight,
                                      BYTE /*nVariant*/) {
    if (!StartAt(pArea, sourceId, targetId)) return;
    POINT pt = {x, y};
    GetLaunchPoint(targetId, pt, FALSE);
    pt.y -= 1;
    StandAt(pArea, pt, nHeight);
    PlaySound(m_fireSound, FALSE, TRUE);
}

// Stage 0 plays animation "2" once, stages 1 to 4 play "1" four times, and stage 5 runs "2"
// backwards until OnArrival.
void CProjectileStagedAnimation::AIUpdate() {
    if (IsHeld()) return;
    switch (m_nStage) {
        case 0:
            if (m_cell.IsLastFrame()) {
                m_cell.SetResRef(Named(m_sBase, "1"), FALSE, TRUE);
                m_cell.SetSequence(0);
                m_cell.SetFrame(0);
                m_nStage = 1;
            } else {
                m_cell.NextFrame();
            }
            break;
        case 1:
        case 2:
        case 3:
            if (m_cell.IsLastFrame()) {
                // Back to the first frame for another pass; stages 1, 2 and 3 wrap here, and stage
                // 4 is the last pass.
                m_cell.SetFrame(0);
                m_nStage++;
            } else {
                m_cell.NextFrame();
            }
            break;
        case 4:
            if (m_cell.IsLastFrame()) {
                m_cell.SetResRef(Named(m_sBase, "2"), FALSE, TRUE);
                m_cell.SetSequence(0);
                const BYTE nFrames = m_cell.GetFrameCount(0, FALSE);
                // Starts on the last frame to play in reverse. Eight frames start at 7, take seven
                // updates down to 0 and arrive on the eighth; a count of 0 starts at frame 0 and
                // arrives on the next update.
                m_cell.SetFrame(static_cast<SHORT>(nFrames > 0 ? nFrames - 1 : 0));
                m_nStage = 5;
            } else {
                m_cell.NextFrame();
            }
            break;
        default:
            if (m_cell.m_nCurrentFrame == 0) {
                OnArrival();
                return;
            }
            m_cell.SetFrame(static_cast<SHORT>(m_cell.m_nCurrentFrame - 1));
            break;
    }
    m_sound.SetPosition(m_pos.x, m_pos.y, m_posZ);
}

void CProjectileStagedAnimation::Render(CGameArea* pArea, CVidMode* pVidMode, INT nSurface) {
    TK_ASSERT(pVidMode != nullptr);
    // Builds the flags anew for each call and leaves the member as it was, unlike the base Render.
    RenderWithFlags(pArea, nSurface, m_dwDrawFlags != 0 ? (m_dwDrawFlags | CVantorel::FX_COPY_BACKGROUND) : FX_STAGED_DEFAULT);
}
