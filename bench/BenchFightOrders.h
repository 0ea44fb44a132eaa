// The fight benchmarks' stand-in for the players and the scripts: every
// living fighter with nothing to do attacks the nearest living fighter of
// the other side, the party (allegiance 2) against everybody else.
#pragma once

#include <vector>

#include "creatures/GameSprite.h"
#include "game/VntGame.h"
#include "objects/GameObjectArray.h"
#include "script/AIAction.h"

// Whether the fighter stands free for an order: alive, with no action under
// way or waiting.
inline bool FreeForOrder(const CGameSprite* p) {
    return p->IsAlive() && p->m_currAction.m_nId == 0 && p->m_actionQueue.IsEmpty();
}

// The nearest living fighter of the other side from p, as an object type
// naming it, or false when there is none.
inline bool NearestFoe(const std::vector<CGameSprite*>& aFighters, const CGameSprite* p, CAIObjectType& cTarget) {
    constexpr BYTE EA_PARTY_SIDE = 2;
    const CGameSprite* pNearest = nullptr;
    long long nBest = 0;
    for (const CGameSprite* q : aFighters) {
        if ((q->m_typeAI.m_nEA == EA_PARTY_SIDE) == (p->m_typeAI.m_nEA == EA_PARTY_SIDE) || !q->IsAlive()) continue;
        const long long dx = q->m_pos.x - p->m_pos.x;
        const long long dy = q->m_pos.y - p->m_pos.y;
        if (pNearest == nullptr || dx * dx + dy * dy < nBest) {
            pNearest = q;
            nBest = dx * dx + dy * dy;
        }
    }
    if (pNearest == nullptr) return false;
    cTarget = CAIObjectType(pNearest->m_typeAI);
    cTarget.m_nInstance = pNearest->m_id;
    return true;
}

inline void OrderNearestFoes(const std::vector<CGameSprite*>& aFighters) {
    for (CGameSprite* p : aFighters) {
        CAIObjectType cTarget;
        if (FreeForOrder(p) && NearestFoe(aFighters, p, cTarget)) p->AddAction(CAIAction(3, cTarget, 0, 0, 0));
    }
}

// The fighters of the list still in the game, each shared until
// BenchReleaseFighters gives them back.
inline std::vector<CGameSprite*> BenchHoldFighters(CVntGame* pGame, const std::vector<LONG>& aIds) {
    std::vector<CGameSprite*> aHeld;
    for (LONG nId : aIds) {
        CGameObject* pObject = nullptr;
        if (pGame->m_cObjectArray.GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) ==
            CGameObjectArray::SUCCESS) {
            aHeld.push_back(static_cast<CGameSprite*>(pObject));
        }
    }
    return aHeld;
}

inline void BenchReleaseFighters(CVntGame* pGame, const std::vector<CGameSprite*>& aHeld) {
    for (CGameSprite* p : aHeld) pGame->m_cObjectArray.ReleaseShare(p->m_id, CGameObjectArray::THREAD_ASYNCH);
}
