/*
 * Finds the objects under an area projectile at a steady pace and sends them the projectile's
 * effects. Update makes a sweep when its countdown has run out: CollectTargets gives the ids
 * within a circle or a turned rectangle, SelectHits picks those whose turn it is from the record
 * kept for each target, and ApplyHits spends the overall allowance on them. Once that allowance is
 * overrun the collector is done and further updates do nothing.
 */
#include "projectiles/AreaTargetCollector.h"

#include <algorithm>

#include "KestraTalvik.h"
#include "areas/GameArea.h"
#include "creatures/GameSprite.h"
#include "effects/GameEffect.h"
#include "effects/QuorvelMisc.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageEffect.h"
#include "messages/MessageHandler.h"
#include "objects/GameObjectArray.h"
#include "projectiles/Projectile.h"
#include "script/AIObjectType.h"
#include "video/TkVidPoly.h"

namespace {

constexpr BYTE T = CGameObjectArray::THREAD_ASYNCH;

}  // namespace

void CAreaTargetCollector::Update() {
    if (m_bDone) return;
    // With the countdown at 0 to begin with, a period of 5 sweeps on calls 1 and 6, since the
    // sweeping call also counts down. A period of 0 or less sweeps on every call.
    if (m_nCountdown <= 0) {
        ApplyHits(SelectHits(CollectTargets()));
        m_nCountdown = m_nPeriod;
    }
    m_nCountdown--;
}

std::vector<LONG> CAreaTargetCollector::SelectHits(const std::set<LONG>& aCollected) {
    for (auto& c : m_mapTargets) {
        // Absence resets the presence count but not the hits: a target that comes back is due at
        // once, yet its limit still holds.
        if (aCollected.count(c.first) == 0) c.second.nPresent = 0;
    }
    std::vector<LONG> aHits;
    const LONG nInterval = std::max<LONG>(m_nHitInterval, 1);
    for (LONG nId : aCollected) {
        SRecord& r = m_mapTargets[nId];
        // With an interval of 3, a target that stays is hit on its 1st, 4th and 7th sweeps, as
        // long as its limit allows.
        if (r.nHits < m_nMaxHitsPerTarget && r.nPresent % nInterval == 0) {
            aHits.push_back(nId);
            r.nHits++;
        }
        r.nPresent++;
    }
    return aHits;
}

void CAreaTargetCollector::ApplyHits(const std::vector<LONG>& aHits) {
    for (LONG nId : aHits) {
        if (m_bExcludeSource && m_pProjectile != nullptr && nId == m_pProjectile->m_sourceId) continue;
        // With a maximum of 3 it is the fourth id that ends the collector, not the third. An id is
        // counted even if it turns out to be no creature; an excluded source is not.
        if (++m_nHits > m_nMaxHits) {
            m_bDone = 1;
            return;
        }
        ApplyPayloadTo(nId);
    }
}

void CAreaTargetCollector::ApplyPayloadTo(LONG nId) {
    CVntGame* pGame = Game();
    if (pGame == nullptr || m_pProjectile == nullptr) return;
    CGameObject* pObject = nullptr;
    if (pGame->m_cObjectArray.GetShareWaiting(nId, T, &pObject) != CGameObjectArray::SUCCESS) return;
    if ((pObject->GetObjectType() & CGameObject::TYPE_SPRITE) != 0) {
        // The mask test above also lets in other types that share a bit with TYPE_SPRITE, so the
        // exact type is needed before the cast.
        if (pObject->GetObjectType() == CGameObject::TYPE_SPRITE) {
            CGameSprite* pSprite = static_cast<CGameSprite*>(pObject);
            pSprite->m_posLast = pSprite->m_pos;
        }
        m_pProjectile->NoteDelivered(nId);
        for (POSITION pos = m_pProjectile->m_lEffects.GetHeadPosition(); pos != nullptr;) {
            CGameEffect* pCopy = m_pProjectile->m_lEffects.GetNext(pos)->Copy();
            g_pKestraTalvik->m_cMessageHandler.AddMessage(new CMessageAddEffect(pCopy, m_pProjectile->GetId(), nId),
                                                          FALSE);
        }
    }
    pGame->m_cObjectArray.ReleaseShare(nId, T);
}

std::set<LONG> CAreaTargetCollectorRadius::CollectTargets() {
    std::set<LONG> aIds;
    CGameArea* pArea = m_pProjectile != nullptr ? m_pProjectile->m_pArea : nullptr;
    if (pArea == nullptr) return aIds;
    const CAIObjectType cAny;
    CListCore<LONG, LONG> lIds;
    const POINT pt = *m_pProjectile->GetPos();
    pArea->GetAllInRange(m_pProjectile->GetVertListPos(), pt, cAny, m_nRadius, m_pProjectile->m_terrainTable, lIds,
                         TRUE, FALSE);
    pArea->GetAllInRangeAlt(pt, cAny, m_nRadius, m_pProjectile->m_terrainTable, lIds, TRUE, FALSE, FALSE);
    // Both searches add to one list; the set drops repeats, so nobody is hit twice in a sweep, and
    // the ids go out in ascending order.
    for (POSITION pos = lIds.GetHeadPosition(); pos != nullptr;) aIds.insert(lIds.GetNext(pos));
    return aIds;
}

void CAreaTargetCollectorRect::SetGeometry(const POINT& ptOrigin, const POINT& ptTarget) {
    // Heights are stretched by 4/3 before the direction is taken: a target 40 across and 30 down
    // counts as 40 by 40, a true diagonal.
    const POINT a = {ptOrigin.x, ptOrigin.y * 4 / 3};
    const POINT b = {ptTarget.x, ptTarget.y * 4 / 3};
    const SHORT d = GetDirectionBetweenPoints(a, b);
    const POINT f = GetDirectionOffset(d);
    const POINT p = GetDirectionOffset(static_cast<SHORT>((d + 4) % 16));
    const POINT s1 = GetPointAlongVector(ptOrigin, p.x, p.y, m_nHalfWidth);
    const POINT s2 = GetPointAlongVector(ptOrigin, -p.x, -p.y, m_nHalfWidth);
    // The corners run round the outline; swapping the last two would make the sides cross.
    const POINT aCorners[4] = {
        GetPointAlongVector(s1, f.x, f.y, m_nHalfLength), GetPointAlongVector(s1, -f.x, -f.y, m_nHalfLength),
        GetPointAlongVector(s2, -f.x, -f.y, m_nHalfLength), GetPointAlongVector(s2, f.x, f.y, m_nHalfLength)};
    for (int i = 0; i < 4; i++) m_aCorners[i] = POINT{aCorners[i].x - ptOrigin.x, aCorners[i].y - ptOrigin.y};
}

std::set<LONG> CAreaTargetCollectorRect::CollectTargets() {
    std::set<LONG> aIds;
    CGameArea* pArea = m_pProjectile != nullptr ? m_pProjectile->m_pArea : nullptr;
    if (pArea == nullptr) return aIds;
    const POINT pt = *m_pProjectile->GetPos();
    CVidPolyVertex aPoly[4];
    RECT rBounds = {pt.x + m_aCorners[0].x, pt.y + m_aCorners[0].y, pt.x + m_aCorners[0].x, pt.y + m_aCorners[0].y};
    for (int i = 0; i < 4; i++) {
        const LONG x = pt.x + m_aCorners[i].x;
        const LONG y = pt.y + m_aCorners[i].y;
        rBounds.left = std::min(rBounds.left, x);
        rBounds.top = std::min(rBounds.top, y);
        rBounds.right = std::max(rBounds.right, x);
        rBounds.bottom = std::max(rBounds.bottom, y);
        // Clamping comes before the narrowing cast, which would turn -5 into 65531.
        aPoly[i] = CVidPolyVertex{static_cast<WORD>(std::clamp<LONG>(x, 0, 0xFFFF)),
                                  static_cast<WORD>(std::clamp<LONG>(y, 0, 0xFFFF))};
    }
    CListCore<LONG, LONG> lIds;
    pArea->GetAllInPoly(rBounds, aPoly, 4, pArea->m_terrainTable, lIds);
    for (POSITION pos = lIds.GetHeadPosition(); pos != nullptr;) aIds.insert(lIds.GetNext(pos));
    return aIds;
}
