/*
 * Queues projectiles that carry effects towards the object each effect came from, then launches
 * them together. AddEffect groups effects by projectile type and original source; Flush empties
 * the queue, charges the cost to the sprite and fires at that source. The list owns its entries
 * and their projectiles until Flush or ClearAll takes them out.
 */
#include "creatures/PendingProjectileList.h"

#include <new>

#include "KestraTalvik.h"
#include "creatures/GameSprite.h"
#include "effects/GameEffect.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageEffect.h"
#include "objects/GameObjectArray.h"
#include "projectiles/Projectile.h"

CPendingProjectileList::~CPendingProjectileList() { ClearAll(); }

void CPendingProjectileList::ClearAll() {
    while (!IsEmpty()) {
        CPendingProjectile* pEntry = static_cast<CPendingProjectile*>(RemoveHead());
        delete pEntry->m_pProjectile;
        delete pEntry;
    }
}

// Takes over the effect, which ends up with a projectile or deleted, so the caller must not use it
// afterwards. When an entry already matches, the cost and hold given here are not stored: the
// first call's values stand for the group.
void CPendingProjectileList::AddEffect(CGameEffect* pEffect, LONG nCost, DWORD nCostOpcode, CGameSprite* pSprite,
                                       LONG nHold) {
    if (pEffect == nullptr) return;
    // Read before the sprite's own id replaces it below; this id is half of the matching key and
    // later the projectile's target.
    const LONG nSource = pEffect->m_sourceId;
    pEffect->m_source = pSprite->m_pos;
    pEffect->m_sourceId = pSprite->m_id;
    for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
        CPendingProjectile* pEntry = static_cast<CPendingProjectile*>(GetNext(pos));
        CProjectile* p = pEntry->m_pProjectile;
        if (p != nullptr && p->m_wProjectileType == pEffect->m_projectileType && p->m_sourceId == nSource) {
            p->AddEffect(pEffect);
            return;
        }
    }
    CPendingProjectile* pEntry = new (std::nothrow) CPendingProjectile{nCost, nCostOpcode, nullptr, nHold};
    if (pEntry == nullptr) {
        delete pEffect;
        return;
    }
    // CreateProjectile is given a number one above the effect's projectile type, and so is the
    // message in Flush.
    pEntry->m_pProjectile = CProjectile::CreateProjectile(static_cast<WORD>(pEffect->m_projectileType + 1), pSprite);
    if (pEntry->m_pProjectile != nullptr) {
        pEntry->m_pProjectile->m_sourceId = nSource;
        pEntry->m_pProjectile->AddEffect(pEffect);
    } else {
        // No projectile carries it: the effect goes, and the entry with it
        // at the flush.
        delete pEffect;
    }
    AddTail(pEntry);
}

void CPendingProjectileList::Flush(CGameSprite* pSprite) {
    CVntGame* pGame = Game();
    while (!IsEmpty()) {
        CPendingProjectile* pEntry = static_cast<CPendingProjectile*>(RemoveHead());
        CProjectile* pProjectile = pEntry->m_pProjectile;
        pEntry->m_pProjectile = nullptr;
        CGameObject* pSource = nullptr;
        // Starting from a failure sends an entry without a projectile, or a flush without a game,
        // to the discard path, where no cost is charged.
        BYTE nResult = CGameObjectArray::BAD_INDEX;
        if (pGame != nullptr && pProjectile != nullptr) {
            do {
                nResult = pGame->m_cObjectArray.GetShare(pProjectile->m_sourceId, CGameObjectArray::THREAD_ASYNCH,
                                                         &pSource, INFINITE);
            } while (nResult == CGameObjectArray::SHARED || nResult == CGameObjectArray::DENIED);
        }
        if (nResult != CGameObjectArray::SUCCESS) {
            delete pProjectile;
            delete pEntry;
            continue;
        }
        // A cost of 3 adds -3 to the first parameter under that opcode in both effect lists, and
        // the flag asks for the effects to be evaluated again.
        if (pEntry->m_nCost > 0) {
            pSprite->m_equippedEffects.AddToParam1ByOpcode(static_cast<WORD>(pEntry->m_nCostOpcode), -pEntry->m_nCost,
                                                           TRUE);
            pSprite->m_timedEffects.AddToParam1ByOpcode(static_cast<WORD>(pEntry->m_nCostOpcode), -pEntry->m_nCost,
                                                        TRUE);
            pSprite->m_bEvaluateEffects = TRUE;
        }
        // Copied now because the projectile is fired or deleted before ReleaseShare needs the id.
        const LONG nSourceId = pProjectile->m_sourceId;
        // An entry with a non-zero hold still pays its cost but launches nothing.
        if (pEntry->m_nHold == 0) {
            const POINT ptTarget = pSource->m_pos;
            const SHORT nSize = pProjectile->GetTargetSize(pSprite);
            g_pKestraTalvik->m_cMessageHandler.AddMessage(
                new CMessageFireProjectile(static_cast<WORD>(pProjectile->m_wProjectileType + 1), ptTarget, nSize,
                                           pSprite->m_id, pSource->GetId(), 0),
                0);
            pProjectile->Fire(pSprite->m_pArea, pSprite->m_id, pSource->GetId(), ptTarget.x, ptTarget.y, nSize, 0);
        } else {
            delete pProjectile;
        }
        delete pEntry;
        pGame->m_cObjectArray.ReleaseShare(nSourceId, CGameObjectArray::THREAD_ASYNCH);
    }
}
