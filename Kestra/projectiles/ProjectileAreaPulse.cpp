/*
 * Flies a projectile to a point, then keeps it there out of sight while it sends child projectiles
 * at the objects around it, pulse by pulse. Fire registers and places it; after that AIUpdate
 * drives it, first through flight until OnArrival sets m_bArrived, then through a countdown
 * leading to Pulse, Collect and SendChildren. The derived classes reuse these steps and change the
 * look, the homing, the trigger and what OnPulse shows. When m_nPulses falls below one, End
 * deletes the object, so callers must return without touching a member.
 */
#include "projectiles/ProjectileAreaPulse.h"

#include <cmath>
#include <cstdlib>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinRandom.h"
#include "areas/GameArea.h"
#include "areas/Vantorel.h"
#include "base/TkAssert.h"
#include "creatures/GameSprite.h"
#include "effects/GameEffect.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "objects/GameObjectArray.h"
#include "projectiles/GameAreaAnimation.h"
#include "projectiles/GameChunk.h"
#include "projectiles/Particle.h"
#include "projectiles/ProjectileFlaming.h"

namespace {

constexpr BYTE T = CGameObjectArray::THREAD_ASYNCH;
constexpr WORD SPARKLE_REPEAT_COUNT = 25;
// Indexed by m_nSpreadKind in AIUpdate, where the one entry chosen fills all seven colour bytes.
constexpr BYTE SPREAD_COLORS[6] = {67, 53, 49, 71, 66, 65};
constexpr BYTE FIRE_ROW = 67;

// Weighs vertical distance by 16/9, the square of 4/3, to match the stretched y axis used for
// movement: 3 pixels down count as 4, giving 16. Results too big for a LONG are held at
// 0x7FFFFFFF.
LONG SquaredDistance(const POINT& a, const POINT& b) {
    const LONGLONG dx = b.x - a.x;
    const LONGLONG dy = b.y - a.y;
    const LONGLONG d = dx * dx + (dy * dy * 16) / 9;
    return d > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<LONG>(d);
}

// While the exclusive countdown runs, only the actor named by it may update. A missing game also
// counts as frozen, so callers that get past this test can use Game().
BOOL IsFrozenFor(LONG nId) {
    const CVntGame* pGame = Game();
    return pGame == nullptr || (pGame->m_nExclusiveActorCountdown != 0 && pGame->m_nExclusiveActorId != nId);
}

}  // namespace

// With these defaults one untriggered pulse comes on the first unfrozen update after arrival,
// because the countdown starts at zero.
CProjectileAreaPulse::CProjectileAreaPulse(const CResRef& cAnimation)
    : CProjectileBAM(cAnimation),
      m_nRadius(256),
      m_nTriggerRadius(256),
      m_wChildType(78),
      m_nPulses(1),
      m_bArrived(FALSE),
      m_nPulsePeriod(100),
      m_nPulseCountdown(0),
      m_bUseTrigger(FALSE),
      m_bSpread(0),
      m_nSpreadKind(SPREAD_NONE),
      m_bExcludeUntyped(FALSE),
      m_bLingerCell(FALSE),
      m_bLingerShadow(FALSE) {
    m_bTint = FALSE;
}

// A projectile whose source cannot be had is held by nobody, so it goes.
void CProjectileAreaPulse::Fire(CGameArea* pArea, LONG sourceId, LONG targetId, LONG x, LONG y, SHORT /*nHeight*/,
                                BYTE /*nVariant*/) {
    // The source comes back with a share held, so every later way out of this method has to
    // release it.
    CGameObject* pSource = ShareFiringSource(pArea, sourceId, targetId);
    if (pSource == nullptr) {
        delete this;
        return;
    }
    CGameObjectArray& cObjects = Game()->m_cObjectArray;
    POINT ptLaunch = *pSource->GetPos();
    GetLaunchPoint(sourceId, ptLaunch, TRUE);
    const SHORT nHeight = GetTargetSize(pSource);
    if (cObjects.Add(&m_id, this) != CGameObjectArray::SUCCESS) {
        cObjects.ReleaseShare(sourceId, T);
        delete this;
        return;
    }
    StandAt(pArea, ptLaunch, nHeight);
    PlaySound(m_fireSound, m_bFireSoundLoop, FALSE);
    // Positions are kept in 1/1024 pixel with y stretched by 4/3. A launch y of 300 becomes
    // 409600, which MoveToward turns back into 300 by taking 3/4 and shifting right by 10.
    m_ptExact = POINT{ptLaunch.x * 1024, static_cast<LONG>(static_cast<LONGLONG>(ptLaunch.y) * 4096 / 3)};
    m_ptTarget = POINT{x, y};
    const LONGLONG dx = x - ptLaunch.x;
    const LONGLONG dy = static_cast<LONGLONG>(y - ptLaunch.y) * 4 / 3;
    const LONGLONG L = static_cast<LONGLONG>(std::sqrt(static_cast<double>(dx * dx + dy * dy)) + 0.5);
    cObjects.ReleaseShare(sourceId, T);
    // A target at the launch point has no direction and would divide by zero, so it counts as
    // arrived at once and pulsing starts with the next update.
    if (L != 0) {
        m_ptVelocity =
            POINT{static_cast<LONG>((dx * 1024) * m_nSpeed / L), static_cast<LONG>((dy * 1024) * m_nSpeed / L)};
        m_nDirection = GetDirection(x, y);
    } else {
        OnArrival();
    }
}

// Hiding the projectile makes CProjectileBAM::Render return early; what is still drawn afterwards
// is the lingering cell in this class's Render.
void CProjectileAreaPulse::OnArrival() {
    ActivateWaiting();
    m_bArrived = TRUE;
    m_bVisible = FALSE;
    PlaySound(m_arrivalSound, m_bArrivalSoundLoop, TRUE);
}

// Returns TRUE on the update that arrives, without moving. The reach is one more than the speed,
// so a step cannot keep jumping back and forth over the target.
BOOL CProjectileAreaPulse::Fly() {
    m_pCell->NextFrame();
    const LONG nReach = m_nSpeed + 1;
    if (SquaredDistance(m_pos, m_ptTarget) <= nReach * nReach) {
        OnArrival();
        return TRUE;
    }
    MoveToward(m_ptTarget.x, m_ptTarget.y);
    return FALSE;
}

void CProjectileAreaPulse::TrailStep() {
    if (m_bSparkleTrail && m_pFireArea != nullptr) {
        CGameSparkle* pSparkle = new CGameSparkle(m_wSparkleColour, CGameSparkle::TYPE_PUFF, SPARKLE_REPEAT_COUNT);
        pSparkle->AddToArea(m_pFireArea, m_pos, m_posZ, CGameObject::LIST_FRONT);
    }
    m_sound.SetPosition(m_pos.x, m_pos.y, m_posZ);
}

// Returns TRUE when a pulse was tried and the object still exists. FALSE means either still
// waiting or already deleted by End, so the caller must return at once. The countdown restarts
// even if Pulse found nobody, and with a period of 100 the tries lie 101 updates apart.
BOOL CProjectileAreaPulse::PulseWhenDue() {
    if (m_nPulseCountdown != 0) {
        m_nPulseCountdown--;
        return FALSE;
    }
    m_nPulseCountdown = m_nPulsePeriod;
    if (Pulse(FALSE)) m_nPulses--;
    if (m_nPulses < 1) {
        End();
        return FALSE;
    }
    return TRUE;
}

void CProjectileAreaPulse::AIUpdate() {
    if (IsFrozenFor(m_id)) return;
    if (!m_bArrived) {
        if (Fly()) return;
        TrailStep();
        return;
    }
    if (m_bLingerCell) m_lingerCell.NextFrame();
    if (m_bLingerShadow) m_lingerShadowCell.NextFrame();
    if (!PulseWhenDue()) return;
    if (!m_bSpread) return;
    // Cleared before the kind is checked, so the spreading animation is tried once, after the
    // first pulse that leaves the object alive.
    m_bSpread = 0;
    if (m_nSpreadKind == SPREAD_NONE) return;
    TK_ASSERT(m_nSpreadKind <= CGameSpreadingAnimation::KIND_LAST);
    if (m_nSpreadKind > CGameSpreadingAnimation::KIND_LAST) return;
    BYTE aColors[7];
    for (BYTE& c : aColors) c = SPREAD_COLORS[m_nSpreadKind];
    // The last argument is the period times the pulses left: three pulses of period 100 give 200
    // here, as the first is already spent.
    new CGameSpreadingAnimation(m_nSpreadKind, aColors, m_pFireArea, m_pos, m_nRadius, static_cast<BYTE>(m_nSpeed), 1,
                                static_cast<SHORT>(m_nPulsePeriod * m_nPulses));
}

// Deletes this object; nothing may follow a call to it but a return.
void CProjectileAreaPulse::End() {
    RemoveFromArea();
    UnregisterAndDelete();
}

// Both queries append to the same list with the same filter and radius. Without an area the list
// stays as it was, which callers read as nobody in range.
void CProjectileAreaPulse::Collect(LONG nRadius, CListCore<LONG, LONG>& lIds) {
    if (m_pFireArea == nullptr || m_pArea == nullptr) return;
    m_pFireArea->GetAllInRange(m_posVertList, m_pos, m_targetFilter, nRadius, m_terrainTable, lIds, TRUE,
                               m_bExcludeUntyped);
    m_pFireArea->GetAllInRangeAlt(m_pos, m_targetFilter, nRadius, m_terrainTable, lIds, TRUE, FALSE, m_bExcludeUntyped);
}

// Fires one child at each collected object that is an AI base, and returns how many were fired.
// The projectile itself is the children's source, so it must still be registered under m_id.
int CProjectileAreaPulse::SendChildren() {
    CListCore<LONG, LONG> lIds;
    Collect(m_nRadius, lIds);
    CVntGame* pGame = Game();
    if (pGame == nullptr) return 0;
    CGameObjectArray& cObjects = pGame->m_cObjectArray;
    int nSent = 0;
    for (POSITION pos = lIds.GetHeadPosition(); pos != nullptr;) {
        const LONG nId = lIds.GetNext(pos);
        CGameObject* pObject = nullptr;
        if (cObjects.GetShareWaiting(nId, T, &pObject) != CGameObjectArray::SUCCESS) break;
        if ((pObject->GetObjectType() & CGameObject::TYPE_AIBASE) == 0) {
            cObjects.ReleaseShare(nId, T);
            continue;
        }
        // No images of a creature trail behind it while it is hit.
        if (pObject->GetObjectType() == CGameObject::TYPE_SPRITE) {
            CGameSprite* pSprite = static_cast<CGameSprite*>(pObject);
            pSprite->m_posLast = pSprite->m_pos;
        }
        const POINT pt = *pObject->GetPos();
        // The position is copied and the share given back before the child is fired.
        // CProjectileBAM::Launch retries GetDeny for as long as it answers SHARED, so a share
        // still held here could keep it waiting.
        cObjects.ReleaseShare(nId, T);
        // The stored type is one below the number CreateProjectile takes: the default 78 asks for
        // 79.
        CProjectile* pChild = CreateProjectile(static_cast<WORD>(m_wChildType + 1), nullptr);
        pChild->m_fireSound = CResRef();
        for (POSITION posEffect = m_lEffects.GetHeadPosition(); posEffect != nullptr;) {
            // The child gets copies, so the effects remain in this list for the next target and
            // the next pulse.
            pChild->AddEffect(m_lEffects.GetNext(posEffect)->Copy());
        }
        pChild->m_originId = Origin();
        // Fire may delete the child when it cannot start, so the pointer must not be used after
        // this call.
        pChild->Fire(m_pFireArea, m_id, nId, pt.x, pt.y, CHILD_HEIGHT, 0);
        nSent++;
    }
    return nSent;
}

// FALSE means the trigger radius was empty and no pulse was spent. Otherwise the pulse counts,
// even if no child could be sent.
BOOL CProjectileAreaPulse::Pulse(BOOL /*bFlag*/) {
    if (m_bUseTrigger) {
        CListCore<LONG, LONG> lNear;
        Collect(m_nTriggerRadius, lNear);
        if (lNear.IsEmpty()) return FALSE;
    }
    const int nSent = SendChildren();
    // A triggered pulse shows its burst only if it reached something; an untriggered one shows it
    // regardless.
    if (nSent > 0 || !m_bUseTrigger) OnPulse();
    // Each machine of a session bursts its own copy, once a pulse.
    PlatformLog("Projectile %d: bursts at %ld,%ld", static_cast<int>(m_wProjectileType + 1),
                static_cast<long>(m_pos.x), static_cast<long>(m_pos.y));
    return TRUE;
}

void CProjectileAreaPulse::Render(CGameArea* pArea, CVidMode* pVidMode, INT nSurface) {
    CProjectileBAM::Render(pArea, pVidMode, nSurface);
    if (pArea == nullptr || !m_bArrived || !m_bLingerCell) return;
    if (!pArea->m_cVisibility.IsSeen(m_pos)) return;
    // The bits 0x200, 0x10000 and 0x4 are the ones ProjectileBAM.cpp names FX_BLEND, FX_TINT and
    // FX_SHADOW.
    DWORD dwFlags = GetDrawFlags() | 0x80;
    if (m_bGlow) dwFlags |= 0x200;
    if (m_bTint) dwFlags |= 0x10000;
    if (m_bLingerShadow) dwFlags |= 0x4;
    RECT rFrame;
    POINT ptCenter;
    GetDrawRect(rFrame, ptCenter, &m_lingerCell);
    POINT ptAnchor = {m_pos.x, m_pos.y - m_posZ};
    if (m_bFollowGround) ptAnchor.y += pArea->GetHeight(m_pos, m_listType);
    const RECT rBox = {ptAnchor.x - ptCenter.x, ptAnchor.y - ptCenter.y,
                       ptAnchor.x - ptCenter.x + (rFrame.right - rFrame.left),
                       ptAnchor.y - ptCenter.y + (rFrame.bottom - rFrame.top)};
    CVantorel& cView = pArea->m_cVantorel;
    if (!cView.IsInView(rBox)) return;
    if (!cView.PrepareFxSurface(rFrame, dwFlags, nSurface, ptAnchor, ptCenter)) return;
    if (!cView.LockFxSurface(rFrame, dwFlags)) return;
    if (m_bTint) m_lingerCell.SetTintColor(pArea->GetTintColor(ptAnchor, m_listType));
    // The shadow goes first so that the cell is painted over it.
    if (m_bLingerShadow) cView.RenderCellOnFx(&m_lingerShadowCell, ptCenter.x, ptCenter.y, dwFlags, 0);
    cView.RenderCellOnFx(&m_lingerCell, ptCenter.x, ptCenter.y, dwFlags, 128);
    cView.RenderClippingPolysOnFx(ptAnchor.x, ptAnchor.y, 0, ptCenter, rBox, FALSE, dwFlags);
    cView.UnlockFxSurface(dwFlags, nullptr, 0);
    cView.BltFxToBack(nSurface, rFrame, ptAnchor.x, ptAnchor.y, ptCenter.x, ptCenter.y, dwFlags);
}

// ---- The weapons ----

CProjectileAreaWeapon::CProjectileAreaWeapon() : CProjectileAreaPulse(CResRef("SPFIREBL")), m_nPuffCounter(0) {
    for (BYTE& c : m_aPuffColors) c = CProjectileFlaming::PUFF_COLOR;
    m_nSpreadColor = FIRE_ROW;
    m_pCell->SetSequence(0);
    SetColorRange(0, FIRE_ROW);
    // Doubles the speed set by the base constructor and clears the fire sound, so a sound of its
    // own has to be set after this call.
    SetUpGlowing(2);
    m_nSequenceMode = 16;
}

// With bHoming the aim is read afresh from the target on each update, and MoveToward stores it in
// m_ptTarget for the next arrival test. A target that is lost or in another area removes the
// projectile.
void CProjectileAreaWeapon::UpdateWeapon(BOOL bHoming) {
    if (IsFrozenFor(m_id)) return;
    if (!m_bArrived) {
        m_pCell->NextFrame();
        const LONG nReach = m_nSpeed + 1;
        if (SquaredDistance(m_pos, m_ptTarget) <= nReach * nReach) {
            OnArrival();
            return;
        }
        POINT ptAim = m_ptTarget;
        if (bHoming && m_targetId != CGameObjectArray::INVALID_INDEX) {
            CVntGame* pGame = Game();
            CGameObject* pTarget = nullptr;
            if (pGame->m_cObjectArray.GetShareWaiting(m_targetId, T, &pTarget) != CGameObjectArray::SUCCESS) {
                RemoveSelf();
                return;
            }
            // Area and position are both read while the share is held; the decision waits until it
            // is released.
            const BOOL bElsewhere = pTarget->m_pArea != m_pFireArea;
            ptAim = *pTarget->GetPos();
            pGame->m_cObjectArray.ReleaseShare(m_targetId, T);
            if (bElsewhere) {
                RemoveSelf();
                return;
            }
        }
        MoveToward(ptAim.x, ptAim.y);
        CProjectileFlaming::DropPuffs(*this, PUFF_ANIMATION, m_aPuffColors);
        TrailStep();
        return;
    }
    if (!PulseWhenDue()) return;
    // Takes one more off the fresh countdown, so a period of 100 gives pulses exactly 100 updates
    // apart instead of 101.
    m_nPulseCountdown--;
}

void CProjectileAreaWeapon::AIUpdate() { UpdateWeapon(FALSE); }

void CProjectileAreaWeapon::OnPulse() {
    BYTE aColors[7];
    for (BYTE& c : aColors) c = m_nSpreadColor;
    new CGameSpreadingAnimation(CGameSpreadingAnimation::KIND_FIRE, aColors, m_pFireArea, m_pos, m_nRadius,
                                static_cast<BYTE>(m_nSpeed >> 1), 1, 0);
}

CProjectileAreaArrows::CProjectileAreaArrows() {
    // This replaces the cell the base constructor prepared, so the sequence and palette must be
    // set again on the new one.
    SetAnimation(CResRef("SPFLMARR"));
    m_pCell->SetSequence(0);
    SetColorRange(0, FIRE_ROW);
    SetColorRange(2, 57);
    m_bGlow = FALSE;
    // Set from the default rather than multiplied, since the base constructor has already doubled
    // m_nSpeed.
    m_nSpeed = static_cast<SHORT>(SPEED_DEFAULT * 3);
    m_nSpreadColor = FIRE_ROW;
}

void CProjectileAreaArrows::AIUpdate() { UpdateWeapon(TRUE); }

void CProjectileAreaArrows::OnPulse() { CProjectileAreaWeapon::OnPulse(); }

// ---- The trap ----

CProjectileAreaTrap::CProjectileAreaTrap(const CResRef& cAnimation, const CResRef& cShadow, WORD nChunkAnimationId)
    : CProjectileAreaPulse(cAnimation), m_nChunkAnimationId(nChunkAnimationId) {
    m_pCell->SetSequence(0);
    m_pShadowCell = new CVidCell(cShadow);
    m_bTint = FALSE;
    m_bFollowGround = FALSE;
    m_bGlow = FALSE;
    m_bShadow = TRUE;
    m_nSequenceMode = 1;
    m_fireSound = CResRef();
    m_nSpeed = static_cast<SHORT>(m_nSpeed * 2);
    m_nPulses = 1;
    m_nPulsePeriod = 100;
    m_bUseTrigger = TRUE;
    m_lingerCell.SetResRef(cAnimation, FALSE, TRUE);
    // A resource that fails to load turns the lingering picture off, so Render and AIUpdate leave
    // the cell alone.
    m_bLingerCell = m_lingerCell.m_resBam.GetRes() != nullptr;
    m_lingerShadowCell.SetResRef(cShadow, FALSE, TRUE);
    m_bLingerShadow = m_lingerShadowCell.m_resBam.GetRes() != nullptr;
}

void CProjectileAreaTrap::AIUpdate() {
    if (IsFrozenFor(m_id)) return;
    if (!m_bArrived) {
        if (Fly()) return;
        m_sound.SetPosition(m_pos.x, m_pos.y, m_posZ);
        return;
    }
    if (m_bLingerCell) m_lingerCell.NextFrame();
    if (m_bLingerShadow) m_lingerShadowCell.NextFrame();
    if (m_nPulseCountdown != 0) {
        m_nPulseCountdown--;
        return;
    }
    // Unlike PulseWhenDue, the countdown restarts only after a successful pulse, so an armed trap
    // looks for a victim on every update.
    if (Pulse(FALSE)) {
        m_nPulses--;
        m_nPulseCountdown = m_nPulsePeriod;
    }
    if (m_nPulses < 1) End();
}

// The trap keeps no colours for its chunks: they show the chunk
// animation's own.
void CProjectileAreaTrap::OnPulse() {
    if (!m_sBurstSound.IsEmpty()) {
        CSound cBurst;
        cBurst.m_resWave.SetResRef(CResRef(m_sBurstSound), TRUE, FALSE);
        cBurst.SetChannel(CGameAreaEffectObject::SOUND_CHANNEL, m_pFireArea);
        // The sound object goes out of scope a line later; without this the burst would end with
        // it.
        cBurst.SetKeepPlayingOnDestroy(TRUE);
        cBurst.PlayAtPosition(m_pos.x, m_pos.y, 0, FALSE);
    }
    const BYTE* pNoColors = nullptr;
    // Gives 10 to 25 chunks, each with a sideways velocity of -5 to 5 on both axes and a vertical
    // speed of 3, 6 or 9.
    const int nChunks = 10 + WinRand() % 16;
    for (int i = 0; i < nChunks; i++) {
        const POINT ptVelocity = {WinRand() % 11 - 5, WinRand() % 11 - 5};
        const LONG nVerticalSpeed = 3 + 3 * (WinRand() % 3);
        new CGameChunk(m_nChunkAnimationId, pNoColors, CString(), m_pFireArea, m_pos, ptVelocity, -m_posZ,
                       nVerticalSpeed, 128, 32);
    }
}

// ---- The magic travel area ----

CProjectileAreaTravel::CProjectileAreaTravel(const CResRef& cAnimation) : CProjectileAreaPulse(cAnimation) {
    m_pCell->SetSequence(0);
    m_fireSound = CResRef();
}

void CProjectileAreaTravel::OnPulse() {
    static constexpr WORD BURSTS[12] = {195, 196, 199, 197, 198, 200, 201, 201, 195, 195, 199, 202};
    // Colours count from 1, so the table is read one lower. Colour 3 reads 199 and creates
    // projectile 200; a colour outside 1 to 12 shows no burst.
    if (m_wSparkleColour < 1 || m_wSparkleColour > 12) return;
    const WORD nIndex = BURSTS[m_wSparkleColour - 1];
    CProjectile* p = CreateProjectile(static_cast<WORD>(nIndex + 1), nullptr);
    p->Fire(m_pFireArea, m_sourceId, m_targetId, m_ptTarget.x, m_ptTarget.y, 30, static_cast<BYTE>(m_wSparkleColour));
}
