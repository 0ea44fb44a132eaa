/*
 * Draws a jet as a chain of animation cells from the caster towards its target and, for the
 * scorcher, burns what lies along it. After the launch has placed the jet and delivered its
 * effects, AIUpdate follows caster and target, then calls OnJetPlaced and RecomputeChain in that
 * order. RecomputeChain leaves the segment count and the step that RenderChain walks along. The
 * scorcher overrides OnJetPlaced to burn the aimed object and a band around the jet, and m_setHit
 * keeps an object from burning twice until the set is cleared.
 */
#include <algorithm>
#include <cmath>

#include "KestraTalvik.h"
#include "areas/GameArea.h"
#include "areas/Vantorel.h"
#include "base/TkAssert.h"
#include "creatures/GameSprite.h"
#include "effects/GameEffect.h"
#include "effects/QuorvelMisc.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageEffect.h"
#include "messages/MessageHandler.h"
#include "objects/GameObjectArray.h"
#include "projectiles/ProjectileScorcher.h"
#include "projectiles/ProjectileShapes.h"
#include "video/TkVidPoly.h"
#include "video/image/TkVidCell.h"

namespace {

constexpr BYTE T = CGameObjectArray::THREAD_ASYNCH;
constexpr DWORD FX_JET = 0x200;
constexpr const char* SPELL = "SpWi217";
constexpr LONG CONDITION = 63;

// Undoes the 3/4 vertical squash of the screen, so that distances measure alike both ways: 75
// pixels down become 100. The 64-bit product keeps y * 4 from overflowing.
LONGLONG Scaled(LONG y) { return static_cast<LONGLONG>(y) * 4 / 3; }

// Every machine's jet burns: what the others' copies of ours bring the
// objects controlled here is noted as ours brings it.
void Post(CGameEffect* pEffect, LONG sourceId, LONG targetId) {
    if (pEffect == nullptr) return;
    // The resource and the note are dealt with before the effect is handed to the message queue.
    pEffect->m_sourceRes = CResRef(SPELL);
    CProjectile::NoteCarried(targetId, *pEffect);
    g_pKestraTalvik->m_cMessageHandler.AddMessage(new CMessageAddEffect(pEffect, sourceId, targetId), FALSE);
}

}  // namespace

CProjectileScorcherRay::CProjectileScorcherRay()
    : CExpansionProjectileBAM(CResRef("AScorcT")), m_nRemainingTicks(RAY_TICKS), m_nSegments(0),
      m_nHeightDifference(0) {
    m_bShadow = FALSE;
    m_nSequenceMode = 16;
    m_fireSound = CResRef("TRA_M04");
    m_pCell->SetSequence(0);
    m_pCell->SetFrame(0);
    SIZE s = {0, 0};
    // The frame's height sets the spacing of the chain, so sequence and frame must be chosen
    // first. A frame 40 high gives a step of 30, which lets neighbouring cells overlap by a
    // quarter.
    m_pCell->GetCurrentFrameDimensions(&s, FALSE);
    // A speed of nothing would divide the chain by nothing: one pixel.
    m_nSpeed = static_cast<SHORT>(std::max<LONG>(s.cy * 3 / 4, 1));
    m_activateId = CGameObjectArray::INVALID_INDEX;
    m_visualEffectId = CGameObjectArray::INVALID_INDEX;
    m_visualEffectName = CString();
    m_bUseHeight = 1;
    m_bFollowGround = TRUE;
}

BOOL CProjectileScorcherRay::LaunchJet(CGameArea* pArea, LONG sourceId, LONG targetId, LONG x, LONG y, SHORT nHeight,
                                       BYTE nVariant) {
    return Launch(pArea, sourceId, targetId, x, y, nHeight, nVariant);
}

// A launch that fails has deleted the jet, so nothing is delivered then.
void CProjectileScorcherRay::Fire(CGameArea* pArea, LONG sourceId, LONG targetId, LONG x, LONG y, SHORT nHeight,
                                  BYTE nVariant) {
    if (!LaunchJet(pArea, sourceId, targetId, x, y, nHeight, nVariant)) return;
    ApplyEffectsToTarget();
}

void CProjectileScorcherRay::AIUpdate() {
    OnTickStart();
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    // While another actor holds the exclusive countdown, neither the remaining ticks nor the frame
    // advance.
    if (pGame->m_nExclusiveActorCountdown != 0 && pGame->m_nExclusiveActorId != m_id) return;
    // Tested before the decrement, so the update that counts down to zero still runs in full and
    // the next one removes the jet. Nothing may touch the object after UnregisterAndDelete.
    if (m_nRemainingTicks == 0) {
        RemoveFromArea();
        UnregisterAndDelete();
        return;
    }
    m_nRemainingTicks--;
    m_pCell->NextFrame();
    CGameObjectArray& cObjects = pGame->m_cObjectArray;
    m_nHeightDifference = 0;
    if (m_targetId != CGameObjectArray::INVALID_INDEX) {
        CGameObject* pTarget = nullptr;
        if (cObjects.GetShare(m_targetId, T, &pTarget) != CGameObjectArray::SUCCESS) {
            RemoveSelf();
            return;
        }
        if (pTarget->m_pArea != m_pArea) {
            cObjects.ReleaseShare(m_targetId, T);
            RemoveSelf();
            return;
        }
        m_ptTarget = *pTarget->GetPos();
        m_nHeightDifference = pTarget->m_posZ - m_posZ;
        cObjects.ReleaseShare(m_targetId, T);
    }
    CGameObject* pCaster = nullptr;
    // A deny and not a share, because a sprite's facing is written below. If the caster cannot be
    // had, the previous chain stays as it was for this tick.
    if (cObjects.GetDenyWaiting(m_sourceId, T, &pCaster) != CGameObjectArray::SUCCESS) return;
    if (pCaster->GetObjectType() == CGameObject::TYPE_SPRITE) {
        CGameSprite* pSprite = static_cast<CGameSprite*>(pCaster);
        m_nDirection = pSprite->GetDirection(m_ptTarget);
        pSprite->SetDirection(m_nDirection);
    } else {
        m_nDirection = GetDirection(m_ptTarget.x, m_ptTarget.y);
    }
    SetSequenceFromDirection(nullptr);
    m_pos = *pCaster->GetPos();
    // Released before OnJetPlaced, because the scorcher's burn asks for a share of this same
    // caster.
    cObjects.ReleaseDeny(m_sourceId, T);
    OnJetPlaced();
    RecomputeChain();
    m_sound.SetPosition(m_pos.x, m_pos.y, m_posZ);
}

// More than 255 segments keeps 255: a count that wrapped to nothing would
// divide the step by nothing.
void CProjectileScorcherRay::RecomputeChain() {
    // Fixed point with 1024 to the pixel and y unsquashed: y * 4096 / 3 is y * 1024 * 4 / 3.
    m_ptExact = POINT{m_pos.x * 1024, static_cast<LONG>(static_cast<LONGLONG>(m_pos.y) * 4096 / 3)};
    const LONGLONG dx = m_ptTarget.x - m_pos.x;
    const LONGLONG dy = Scaled(m_ptTarget.y) - Scaled(m_pos.y);
    const LONGLONG d = static_cast<LONGLONG>(std::sqrt(static_cast<double>(dx * dx + dy * dy)) + 0.5);
    if (d == 0) {
        // Caster and target share one spot, so there is no direction to step in. No segment is
        // drawn, and the zero makes the next AIUpdate remove the jet.
        m_nRemainingTicks = 0;
        m_nSegments = 0;
        return;
    }
    const LONGLONG nSpeed = std::max<SHORT>(m_nSpeed, 1);
    // Rounded up, so a distance of at least 1 gives at least one segment. A target 100 pixels to
    // the right at speed 30 gives 4 segments and a step of 100 * 1024 / 4 = 25600, which is 25
    // pixels. At the cap of 255 the step grows instead, and the chain still spans the distance.
    m_nSegments = static_cast<BYTE>(std::min<LONGLONG>((d + nSpeed - 1) / nSpeed, 255));
    m_ptVelocity = POINT{static_cast<LONG>(dx * 1024 / m_nSegments), static_cast<LONG>(dy * 1024 / m_nSegments)};
}

void CProjectileScorcherRay::Render(CGameArea* pArea, CVidMode* pVidMode, INT nSurface) {
    TK_ASSERT(pVidMode != nullptr);
    RenderChain(pArea, nSurface);
}

int CProjectileScorcherRay::RenderChain(CGameArea* pArea, INT nSurface) {
    if (pArea == nullptr || m_pCell == nullptr) return 0;
    DWORD dwFlags = FX_JET;
    // Directions 9 to 15 mirror left to right and 5 to 11 top to bottom, so 9 to 11 do both. The
    // box edges below repeat these limits and must change with them.
    if (m_nShownDirection > 8) dwFlags |= CVantorel::FX_MIRROR_X;
    if (m_nShownDirection >= 5 && m_nShownDirection <= 11) dwFlags |= CVantorel::FX_MIRROR_Y;
    const LONG nOffset = pArea->GetHeight(m_pos, m_listType);
    POINT pt = {m_pos.x, m_pos.y + nOffset - m_posZ};
    RECT rFrame;
    POINT ptCenter;
    GetDrawRect(rFrame, ptCenter, nullptr);
    CVantorel& cView = pArea->m_cVantorel;
    const LONG nWidth = rFrame.right - rFrame.left;
    const LONG nHeight = rFrame.bottom - rFrame.top;
    int nDrawn = 0;
    for (int i = 0; i < m_nSegments; i++) {
        // The first unseen point ends the chain instead of being skipped, so no cell appears
        // beyond it. Leaving the view ends it in the same way.
        if (!pArea->m_cVisibility.IsSeen(pt)) break;
        RECT rBox;
        // Mirroring moves the centre to the other side of the frame: with width 50 and centre 20,
        // the left edge lies 30 left of the point instead of 20.
        rBox.left = m_nShownDirection < 9 ? pt.x - ptCenter.x : pt.x + ptCenter.x - nWidth;
        rBox.top = (m_nShownDirection < 5 || m_nShownDirection > 11) ? pt.y - ptCenter.y : pt.y + ptCenter.y - nHeight;
        rBox.right = rBox.left + nWidth;
        rBox.bottom = rBox.top + nHeight;
        if (!cView.IsInView(rBox)) break;
        nDrawn++;
        if (cView.PrepareFxSurface(rFrame, dwFlags | CVantorel::FX_COPY_BACKGROUND, nSurface, pt, ptCenter) &&
            cView.LockFxSurface(rFrame, dwFlags | CVantorel::FX_COPY_BACKGROUND)) {
            cView.RenderCellOnFx(m_pCell, ptCenter.x, ptCenter.y, dwFlags, 0);
            cView.RenderClippingPolysOnFx(pt.x, pt.y, 0, ptCenter, rBox, FALSE, dwFlags);
            cView.UnlockFxSurface(dwFlags, nullptr, 0);
            cView.BltFxToBack(nSurface, rFrame, pt.x, pt.y, ptCenter.x, ptCenter.y, dwFlags);
        }
        // Worked out from the start of the jet and not from the previous point, so rounding does
        // not build up along the chain.
        const LONGLONG n = i + 1;
        pt.x = static_cast<LONG>((n * m_ptVelocity.x + m_ptExact.x) >> 10);
        pt.y = static_cast<LONG>(((n * m_ptVelocity.y + m_ptExact.y) * 3 / 4) >> 10) + nOffset - m_posZ;
        // The chain rises or sinks one pixel a segment until the height difference is used up: a
        // difference of 3 shifts the cells after the first by 1, 2, 3, 3 and so on.
        if (m_nHeightDifference > 0) pt.y -= std::min<LONG>(i + 1, m_nHeightDifference);
        if (m_nHeightDifference < 0) pt.y += std::min<LONG>(i + 1, -m_nHeightDifference);
    }
    return nDrawn;
}

CProjectileScorcher::CProjectileScorcher()
    : m_nTickCount(0), m_nHitPeriod(HIT_PERIOD), m_nClearPeriod(CLEAR_PERIOD),
      m_aimedId(CGameObjectArray::INVALID_INDEX) {
    m_nRemainingTicks = SCORCHER_TICKS;
}

void CProjectileScorcher::Fire(CGameArea* pArea, LONG sourceId, LONG targetId, LONG x, LONG y, SHORT nHeight,
                               BYTE nVariant) {
    if (!LaunchJet(pArea, sourceId, targetId, x, y, nHeight, nVariant)) return;
    // Set after the launch, since a failed one has deleted this object.
    m_aimedId = targetId;
    ApplyEffectsToTarget();
}

// Gives the offset from the jet's line to one side of the band. BurnBand uses it with both signs,
// so flipping an entry leaves the covered area the same.
POINT CProjectileScorcher::BandOffset(SHORT nDirection) {
    static constexpr POINT BAND[16] = {{-20, 0},  {25, 8},    {19, 14},   {10, 18},  {0, 20},   {-10, 18},
                                       {-19, 14}, {-25, 8},   {-27, 0},   {-25, -8}, {-19, -14}, {-10, -18},
                                       {0, -20},  {-10, 18},  {-19, 14},  {-24, 8}};
    return BAND[nDirection & 15];
}

void CProjectileScorcher::OnJetPlaced() {
    // Clearing comes before hitting, so when both fall on one tick the objects burned earlier can
    // burn again. A period of 5 acts at counts 1, 6 and 11; a period of zero switches its part off
    // and never reaches the remainder.
    if (m_nClearPeriod > 0 && m_nTickCount % m_nClearPeriod == 1) m_setHit.clear();
    if (m_nHitPeriod > 0 && m_nTickCount % m_nHitPeriod == 1) {
        if (m_setHit.count(m_aimedId) == 0) BurnObject(m_aimedId, TRUE);
        // Entered before BurnBand, which would otherwise give the aimed object the band's effects
        // as well.
        m_setHit.insert(m_aimedId);
        BurnBand();
    }
}

void CProjectileScorcher::BurnBand() {
    if (m_pArea == nullptr) return;
    const POINT o = BandOffset(m_nDirection);
    // The corners run round the outline without crossing. With offset {0, 20}, caster at (100,
    // 100) and target at (300, 100), they are (100, 120), (100, 80), (300, 80) and (300, 120).
    const POINT a[4] = {{m_pos.x + o.x, m_pos.y + o.y},
                        {m_pos.x - o.x, m_pos.y - o.y},
                        {m_ptTarget.x - o.x, m_ptTarget.y - o.y},
                        {m_ptTarget.x + o.x, m_ptTarget.y + o.y}};
    CListCore<LONG, LONG> lIds;
    GetAllInPolygon(m_pArea, a, 4, m_terrainTable, lIds);
    for (POSITION pos = lIds.GetHeadPosition(); pos != nullptr;) {
        const LONG nId = lIds.GetNext(pos);
        if (nId == m_sourceId || m_setHit.count(nId) != 0) continue;
        BurnObject(nId, FALSE);
        // Marked even when line of sight kept the fire away, so a sheltered object is not tried
        // again until the set is cleared.
        m_setHit.insert(nId);
    }
}

void CProjectileScorcher::BurnObject(LONG nId, BOOL bAimed) {
    CVntGame* pGame = Game();
    if (pGame == nullptr || m_pArea == nullptr) return;
    CGameObjectArray& cObjects = pGame->m_cObjectArray;
    CGameObject* pObject = nullptr;
    if (cObjects.GetShare(nId, T, &pObject) != CGameObjectArray::SUCCESS) return;
    CGameObject* pCaster = nullptr;
    // The type is tested first, so on this exit the caster's share was either not asked for or not
    // granted, and the object's share is the one to give back.
    if ((pObject->GetObjectType() & 1) == 0 || cObjects.GetShare(m_sourceId, T, &pCaster) != CGameObjectArray::SUCCESS) {
        cObjects.ReleaseShare(nId, T);
        return;
    }
    if (m_pArea->CheckLineOfSight(*pCaster->GetPos(), *pObject->GetPos(), m_terrainTable, FALSE)) {
        NoteReached(nId);
        if (bAimed) {
            Post(CreateFireDamageEffect(pCaster, 3, 6, 0, 2, 0), m_sourceId, nId);
        } else {
            Post(CreateSpellProtectionOnConditionEffect(pCaster, SPELL, CONDITION, 0, 0, 2), m_sourceId, nId);
            Post(CreateFireDamageEffect(pCaster, 1, 8, 0, 2, 0), m_sourceId, nId);
            Post(CreateFireDamageEffect(pCaster, 1, 8, 0, 2, 1), m_sourceId, nId);
        }
    }
    cObjects.ReleaseShare(m_sourceId, T);
    cObjects.ReleaseShare(nId, T);
}
