/*
 * Builds a swarm of missiles in its constructor and launches them together in Fire, after which
 * the volley deletes itself. Fire takes the missiles off the list two by two, gives them copies of
 * the volley's effects and a sideways drift that mirrors the partner's, and starts them at the
 * same target. The volley owns just the missiles still on its list, and it must not be used after
 * Fire.
 */
#include <cmath>
#include <cstdlib>

#include "KestraTalvik.h"
#include "WinRandom.h"
#include "base/TkAssert.h"
#include "effects/GameEffect.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "objects/GameObjectArray.h"
#include "projectiles/ProjectileBAM.h"
#include "video/image/TkVidCell.h"

namespace {

// Where the object is; FALSE when it cannot be had.
BOOL PositionOf(LONG nId, POINT& pt) {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return FALSE;
    CGameObject* pObject = nullptr;
    if (pGame->m_cObjectArray.GetShareWaiting(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) !=
        CGameObjectArray::SUCCESS) {
        return FALSE;
    }
    // The position is copied while the share is held, so the caller needs no hold on the object.
    pt = *pObject->GetPos();
    pGame->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
    return TRUE;
}

}  // namespace

CProjectileVolley::CProjectileVolley(SHORT nMissileType, const CResRef& cAnimation, SHORT nCount, WORD nPaletteMode)
    : CProjectileBAM(cAnimation), m_nMissileCount(nCount), m_lMissiles(10), m_nMissileType(nMissileType) {
    if (nPaletteMode == 1) {
        SetColorRange(0, 33);
    } else {
        TK_ASSERT(nPaletteMode == 0);
    }
    m_pCell->SetSequence(0);
    for (SHORT i = 0; i < nCount; i++) {
        CProjectile* p = CreateProjectile(static_cast<WORD>(nMissileType + 1), nullptr);
        // The swarm sounds once as it leaves.
        if (i > 0) p->m_fireSound = CResRef();
        m_lMissiles.AddTail(p);
    }
}

CProjectileVolley::~CProjectileVolley() {
    while (!m_lMissiles.IsEmpty()) delete m_lMissiles.RemoveHead();
}

// The drift is set before each missile is fired: a missile that cannot
// start deletes itself in its Fire. A volley that cannot start goes with
// its missiles, since nobody holds it any more.
void CProjectileVolley::Fire(CGameArea* pArea, LONG sourceId, LONG targetId, LONG x, LONG y, SHORT /*nHeight*/,
                             BYTE nVariant) {
    POINT ptTarget;
    POINT ptSource;
    if (!PositionOf(targetId, ptTarget) || !PositionOf(sourceId, ptSource)) {
        delete this;
        return;
    }
    m_pos = ptSource;
    const LONGLONG dx = ptTarget.x - m_pos.x;
    // Heights are stretched by 4/3 to undo the flattened map view. From (0, 0) to (300, 300), dx
    // is 300, dy 400 and d 500.
    const LONGLONG dy = ptTarget.y * 4 / 3 - m_pos.y * 4 / 3;
    const LONGLONG d = static_cast<LONGLONG>(std::sqrt(static_cast<double>(dx * dx + dy * dy)) + 0.5);
    // Velocity in 1/1024 units: at speed 10 the same shot gives vx 6144, vy 8192 and v 10240. When
    // source and target share a point, 1 is used to avoid dividing by zero.
    const LONG vx = d != 0 ? static_cast<LONG>(dx * 1024 * m_nSpeed / d) : 1;
    const LONG vy = d != 0 ? static_cast<LONG>(dy * 1024 * m_nSpeed / d) : 1;
    const LONG v = static_cast<LONG>(std::sqrt(static_cast<double>(vx) * vx + static_cast<double>(vy) * vy));
    // Missiles outlive the volley, so they get their own copies of its effects. For a non-negative
    // draw the speed changes by -10 to +9, which spreads the swarm out.
    auto arm = [this](CProjectile* p) {
        for (POSITION pos = m_lEffects.GetHeadPosition(); pos != nullptr;)
            p->AddEffect(m_lEffects.GetNext(pos)->Copy());
        p->m_nSpeed = static_cast<SHORT>(p->m_nSpeed + WinRand() % 20 - 10);
    };
    LONG k = 1;
    while (!m_lMissiles.IsEmpty()) {
        CProjectile* a = m_lMissiles.RemoveHead();
        CProjectile* b = m_lMissiles.IsEmpty() ? nullptr : m_lMissiles.RemoveHead();
        arm(a);
        // An odd count leaves one missile without a partner; it flies without drift.
        if (b == nullptr) {
            a->m_ptDrift = POINT{0, 0};
            a->m_wDriftDecay = static_cast<WORD>(m_nSpeed);
            a->m_bKeepTargetHeight = FALSE;
        } else {
            arm(b);
            // The drift is the velocity turned by a right angle and scaled by the pair number,
            // with opposite signs for the two. In the example, pair 1 gets (8192, -6144) and
            // (-8192, 6144), and pair 2 twice that.
            a->m_ptDrift = POINT{k * vy, -k * vx};
            b->m_ptDrift = POINT{-k * vy, k * vx};
            // The decay grows with the drift, so their ratio stays near 40 for each pair: 10240 /
            // 40 is 256 for pair 1 and 512 for pair 2.
            const WORD nDecay = static_cast<WORD>(k * v / 40);
            for (CProjectile* p : {a, b}) {
                p->m_wDriftDecay = nDecay;
                p->m_bKeepTargetHeight = p->m_ptDrift.x != 0 || p->m_ptDrift.y != 0;
            }
            k++;
        }
        a->Fire(pArea, sourceId, targetId, x, y, 0, nVariant);
        if (b != nullptr) b->Fire(pArea, sourceId, targetId, x, y, 0, nVariant);
    }
    delete this;
}

CProjectileMissileVolley::CProjectileMissileVolley(SHORT nCount, WORD nPaletteMode)
    : CProjectileVolley(MISSILE_TYPE, CResRef("SPMAGMIS"), nCount, nPaletteMode) {}
