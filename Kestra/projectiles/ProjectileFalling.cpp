/*
 * Drops a projectile onto a target that may move. Fire registers the object and hands StandAt the
 * target's position together with the area's height; AIUpdate then lowers m_posZ by m_nSpeed per
 * update and copies the target's position, so the fall follows it. Reaching the ground leads to
 * OnArrival, while a target that is gone or in another area ends the projectile through
 * RemoveSelf.
 */
#include "KestraTalvik.h"
#include "areas/GameArea.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "objects/GameObjectArray.h"
#include "projectiles/Particle.h"
#include "projectiles/ProjectileBAM.h"
#include "video/image/TkVidCell.h"

namespace {

constexpr BYTE T = CGameObjectArray::THREAD_ASYNCH;
constexpr WORD SPARKLE_REPEAT_COUNT = 25;

}  // namespace

// Without a target to fall on the projectile is never placed, and nobody
// else holds it.
void CProjectileFalling::Fire(CGameArea* pArea, LONG sourceId, LONG targetId, LONG /*x*/, LONG /*y*/, SHORT /*nHeight*/,
                              BYTE /*nVariant*/) {
    m_targetId = targetId;
    m_sourceId = sourceId;
    m_pFireArea = pArea;
    CVntGame* pGame = Game();
    CGameObject* pTarget = nullptr;
    if (pGame == nullptr || pGame->m_cObjectArray.GetShare(targetId, T, &pTarget) != CGameObjectArray::SUCCESS) {
        delete this;
        return;
    }
    // The position is copied while the share is held; pTarget must not be read after ReleaseShare.
    const POINT pt = *pTarget->GetPos();
    pGame->m_cObjectArray.ReleaseShare(targetId, T);
    const LONG nHeight = pArea != nullptr ? pArea->GetHeight() : 0;
    if (pGame->m_cObjectArray.Add(&m_id, this) != CGameObjectArray::SUCCESS) {
        delete this;
        return;
    }
    StandAt(pArea, pt, nHeight);
    PlaySound(m_fireSound, m_bFireSoundLoop, FALSE);
    // Exact coordinates are in 1024ths, with y also stretched by 4/3: the point (300, 300) becomes
    // (307200, 409600).
    m_ptExact = POINT{pt.x * 1024, pt.y * 4096 / 3};
    m_ptTarget = pt;
    m_nDirection = 0;
}

void CProjectileFalling::AIUpdate() {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    if (pGame->m_nExclusiveActorCountdown != 0 && pGame->m_nExclusiveActorId != m_id) return;
    m_pCell->NextFrame();
    // Tested before the step, so the height never drops below zero here: from 25 at speed 10 it
    // goes to 15, then 5, and the third update arrives.
    if (m_nSpeed >= m_posZ) {
        OnArrival();
        return;
    }
    CGameObject* pTarget = nullptr;
    if (pGame->m_cObjectArray.GetShare(m_targetId, T, &pTarget) != CGameObjectArray::SUCCESS) {
        RemoveSelf();
        return;
    }
    if (pTarget->m_pArea != m_pFireArea) {
        pGame->m_cObjectArray.ReleaseShare(m_targetId, T);
        RemoveSelf();
        return;
    }
    m_pos = *pTarget->GetPos();
    m_posZ -= m_nSpeed;
    pGame->m_cObjectArray.ReleaseShare(m_targetId, T);
    if (m_bSparkleTrail && m_pFireArea != nullptr) {
        CGameSparkle* pSparkle = new CGameSparkle(m_wSparkleColour, CGameSparkle::TYPE_PUFF, SPARKLE_REPEAT_COUNT);
        pSparkle->AddToArea(m_pFireArea, m_pos, m_posZ, CGameObject::LIST_FRONT);
    }
    m_sound.SetPosition(m_pos.x, m_pos.y, m_posZ);
}
