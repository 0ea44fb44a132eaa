// The bursts on one enemy: placed at the source, one look around, the
// payload to the first object on the other side.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinRandom.h"
#include "creatures/GameSprite.h"
#include "effects/GameEffect.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageEffect.h"
#include "messages/MessageHandler.h"
#include "objects/GameObject.h"
#include "objects/GameObjectArray.h"
#include "objects/GameStatic.h"
#include "projectiles/ExpansionAreaKindsSupport.h"
#include "projectiles/ExpansionProjectileArea.h"
#include "res/TkResRef.h"

using namespace ExpansionAreaKinds;

// ---- Bursts on one enemy ----

CExpansionAreaBurst::CExpansionAreaBurst() : CExpansionProjectileArea(256) { m_nRadius = 450; }

// Placed at the source's launch point whatever the point given; it never
// arrives, so no explosion and no arrival sound.
void CExpansionAreaBurst::Fire(CGameArea* pArea, LONG sourceId, LONG targetId, LONG x, LONG y, SHORT /*nHeight*/,
                               BYTE /*nVariant*/) {
    CGameObject* pSource = nullptr;
    CVntGame* pGame = Game();
    if (pArea == nullptr || pGame == nullptr ||
        pGame->m_cObjectArray.GetShareWaiting(sourceId, CGameObjectArray::THREAD_ASYNCH, &pSource) !=
            CGameObjectArray::SUCCESS) {
        delete this;
        return;
    }
    m_sourceId = sourceId;
    m_targetId = targetId;
    m_pFireArea = pArea;
    POINT pt = *pSource->GetPos();
    GetLaunchPoint(sourceId, pt, TRUE);
    const SHORT nHeight = GetTargetSize(pSource);
    if (pGame->m_cObjectArray.Add(&m_id, this) != CGameObjectArray::SUCCESS) {
        Release(sourceId);
        delete this;
        return;
    }
    AddToArea(pArea, pt, nHeight, CGameObject::LIST_FRONT);
    PlaySound(m_fireSound, m_bFireSoundLoop, FALSE);
    m_ptExact = POINT{pt.x * 1024, static_cast<LONG>(static_cast<LONGLONG>(pt.y) * 4096 / 3)};
    m_pos = pt;
    m_ptTarget = POINT{x, y};
    Release(sourceId);
}

void CExpansionAreaBurst::AIUpdate() {
    std::vector<LONG> aIds;
    CollectTargets(aIds);
    ApplyToTargets(aIds);
    RemoveSelf();
}

void CExpansionAreaBurst::CollectTargets(std::vector<LONG>& aIds) { CollectInRange(aIds, FALSE); }

void CExpansionAreaBurst::ApplyToTargets(std::vector<LONG>& aIds) {
    CGameObject* pSource = ShareGameObject(m_sourceId, CGameObjectArray::SHARE_ONCE);
    if (pSource == nullptr) return;
    if ((pSource->GetObjectType() & TYPE_CREATURE_LIKE) == 0) {
        Release(m_sourceId);
        return;
    }
    for (LONG nId : aIds) {
        CGameObject* p = ShareGameObject(nId, CGameObjectArray::SHARE_ONCE);
        if (p == nullptr) break;
        const BOOL bChosen = (p->GetObjectType() & TYPE_CREATURE_LIKE) != 0 && OpposingSide(pSource, p);
        Release(nId);
        if (bChosen) {
            ApplyToTarget(nId);
            break;
        }
    }
    Release(m_sourceId);
}

namespace {

// Keeps the creature-like objects whose class is in the set and every other
// object; FALSE (nothing applied in this pass) when one cannot be had.
BOOL KeepClasses(std::vector<LONG>& aIds, std::initializer_list<BYTE> lClasses) {
    std::vector<LONG> aKept;
    for (LONG nId : aIds) {
        CGameObject* p = ShareGameObject(nId, CGameObjectArray::SHARE_ONCE);
        if (p == nullptr) return FALSE;
        const BOOL bCreature = (p->GetObjectType() & TYPE_CREATURE_LIKE) != 0;
        const BYTE nClass = p->GetAIType()->GetClass();
        CExpansionAreaBurst::ReleaseObject(nId);
        if (!bCreature || std::find(lClasses.begin(), lClasses.end(), nClass) != lClasses.end()) aKept.push_back(nId);
    }
    aIds.swap(aKept);
    return TRUE;
}

}  // namespace

void CExpansionAreaBurstClassA::ApplyToTargets(std::vector<LONG>& aIds) {
    if (KeepClasses(aIds, {2, 6, 7, 8, 9, 10, 12, 16, 17, 18})) CExpansionAreaBurst::ApplyToTargets(aIds);
}

void CExpansionAreaBurstClassB::ApplyToTargets(std::vector<LONG>& aIds) {
    if (KeepClasses(aIds, {4, 9, 10, 13, 15})) CExpansionAreaBurst::ApplyToTargets(aIds);
}
