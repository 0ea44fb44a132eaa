/*
 * Sets up burst and flaming projectiles and runs the two that need their own updates. The missile,
 * the hit and the boom finish their constructors with SetUpBurst, so its values replace what
 * earlier setup left. A boom does not fly: PlaceAt registers it at a point and AIUpdate plays its
 * sequence once. The flaming missile leaves puffs behind it and lets CProjectileBAM do the flying.
 */
#include "projectiles/ProjectileFireball.h"

#include "KestraTalvik.h"
#include "WinRandom.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "objects/GameObjectArray.h"
#include "projectiles/GameAreaAnimation.h"
#include "projectiles/ProjectileFlaming.h"
#include "video/image/TkVidCell.h"

namespace {

constexpr BYTE FIRE_ROW = 67;

// What the three share: the first sequence, colour range 0 of fire, and no
// activation nor travelling visual effect.
void SetUpBurst(CProjectileBAM& p) {
    p.m_pCell->SetSequence(0);
    p.SetColorRange(0, FIRE_ROW);
    p.m_activateId = CGameObjectArray::INVALID_INDEX;
    p.m_visualEffectId = CGameObjectArray::INVALID_INDEX;
    p.m_visualEffectName = CString();
}

}  // namespace

CProjectileFireballMissile::CProjectileFireballMissile(const CResRef& cAnimation) : CProjectileBAM(cAnimation) {
    SetUpGlowing(3);
    m_nSequenceMode = 16;
    SetUpBurst(*this);
}

CProjectileFireballHit::CProjectileFireballHit() : CProjectileBAM(CResRef("SPFIREBL")) {
    m_bVisible = FALSE;
    m_nSequenceMode = 16;
    m_bLimitedFlight = 1;
    SetUpBurst(*this);
}

CProjectileBoom::CProjectileBoom() : CProjectileBAM(CResRef("SPBOOM")) {
    m_bTint = FALSE;
    m_bFollowGround = FALSE;
    m_bGlow = FALSE;
    m_bShadow = FALSE;
    m_fireSound = CResRef();
    m_nSequenceMode = 1;
    SetUpBurst(*this);
}

// Registers before placing, and deletes the object when that fails, so a caller must not use the
// pointer afterwards. With a null area the boom is registered but put in no area.
void CProjectileBoom::PlaceAt(CGameArea* pArea, LONG x, LONG y) {
    CVntGame* pGame = Game();
    m_pFireArea = pArea;
    m_pos = POINT{x, y};
    if (pGame == nullptr || pGame->m_cObjectArray.Add(&m_id, this) != CGameObjectArray::SUCCESS) {
        delete this;
        return;
    }
    if (pArea != nullptr) AddToArea(pArea, m_pos, 0, CGameObject::LIST_FRONT);
    PlaySound(m_fireSound, m_bFireSoundLoop, FALSE);
}

void CProjectileBoom::AIUpdate() {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    if (pGame->m_nExclusiveActorCountdown != 0 && pGame->m_nExclusiveActorId != m_id) return;
    m_pCell->NextFrame();
    // The frame was advanced just above, so the update that reaches the last frame also ends the
    // boom. Nothing may touch the members after RemoveSelf.
    if (m_pCell->IsLastFrame()) {
        RemoveSelf();
        return;
    }
    m_sound.SetPosition(m_pos.x, m_pos.y, m_posZ);
}

// ---- The flaming missile ----

CProjectileFlaming::CProjectileFlaming() : CProjectileBAM(CResRef("SPFLMARR")), m_nPuffCounter(0) {
    for (BYTE& c : m_aPuffColors) c = PUFF_COLOR;
    m_pCell->SetSequence(0);
    SetColorRange(0, 67);
    SetColorRange(1, 46);
    m_bTint = FALSE;
    m_bFollowGround = FALSE;
    m_bGlow = FALSE;
    m_bShadow = FALSE;
    m_nSequenceMode = 16;
    m_fireSound = CResRef();
    m_nSpeed = static_cast<SHORT>(m_nSpeed * 5);
}

void CProjectileFlaming::DropPuffs(CProjectileBAM& p, WORD nAnimationId, const BYTE* pColors) {
    const LONG x = p.m_pos.x;
    const LONG y = p.m_pos.y;
    const LONG vx = p.m_ptVelocity.x;
    const LONG vy = p.m_ptVelocity.y;
    // Behind by 4/3, 1 and 2/3 of a step.
    const LONG aNumerator[3] = {4, 3, 2};
    for (LONG n : aNumerator) {
        const LONG rx = WinRand() % 5;
        const LONG ry = WinRand() % 5;
        // The random part shifts each axis by -2 to 2. With x 100, no shift and vx 3072 (3 units a
        // step), the first puff gets 102400 - 4096 = 98304, which is 96, or 4 units behind.
        const POINT pt = {((x + rx - 2) * 1024) - (n * vx) / 3, ((y + ry - 2) * 1024) - (n * vy) / 3};
        new CGameDriftingAnimation(nAnimationId, pColors, CString(), p.m_pFireArea, pt, -p.m_posZ, POINT{0, 0}, 0, 0,
                                   CGameDriftingAnimation::MODE_VANISH);
    }
}

void CProjectileFlaming::AIUpdate() {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    if (pGame->m_nExclusiveActorCountdown != 0 && pGame->m_nExclusiveActorId != m_id) return;
    // The counter starts at 0 and is reset at 1, so puffs drop on each update that is not frozen;
    // a higher limit would space them out.
    if (++m_nPuffCounter == 1) {
        m_nPuffCounter = 0;
        DropPuffs(*this, PUFF_ANIMATION, m_aPuffColors);
    }
    // Runs last, so the puffs are laid from the position and velocity held before this update's
    // flight, and nothing here touches the object afterwards.
    CProjectileBAM::AIUpdate();
}
