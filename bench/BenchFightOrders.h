// The fight benchmarks' stand-in for the players and the scripts: every
// living fighter with nothing to do attacks the nearest living fighter of
// the other side, the party (allegiance 2) against everybody else.
#pragma once

#include <vector>

#include "creatures/GameSprite.h"
#include "script/AIAction.h"

inline void OrderNearestFoes(const std::vector<CGameSprite*>& aFighters) {
    constexpr BYTE EA_PARTY_SIDE = 2;
    for (CGameSprite* p : aFighters) {
        if (!p->IsAlive() || p->m_currAction.m_nId != 0 || !p->m_actionQueue.IsEmpty()) continue;
        CGameSprite* pNearest = nullptr;
        long long nBest = 0;
        for (CGameSprite* q : aFighters) {
            if ((q->m_typeAI.m_nEA == EA_PARTY_SIDE) == (p->m_typeAI.m_nEA == EA_PARTY_SIDE) || !q->IsAlive()) continue;
            const long long dx = q->m_pos.x - p->m_pos.x;
            const long long dy = q->m_pos.y - p->m_pos.y;
            if (pNearest == nullptr || dx * dx + dy * dy < nBest) {
                pNearest = q;
                nBest = dx * dx + dy * dy;
            }
        }
        if (pNearest == nullptr) continue;
        CAIObjectType cTarget(pNearest->m_typeAI);
        cTarget.m_nInstance = pNearest->m_id;
        p->AddAction(CAIAction(3, cTarget, 0, 0, 0));
    }
}
