#include "game/GameGroup.h"

#include "KestraTalvik.h"
#include "game/VntGame.h"
#include "objects/GameAIBase.h"
#include "objects/GameObjectArray.h"

#include <cmath>
#include <cstdint>

#include "creatures/GameSprite.h"
#include "objects/GameObject.h"
#include "objects/GameObjectArray.h"

CGameGroup::CGameGroup()
    : m_bChanged(0), m_bMarkersShown(FALSE), m_ptMarkerStart{-1, -1}, m_nMarkerFormation(0), m_ptMarkerFacing{-1, -1} {}

CGameGroup::~CGameGroup() {}

void CGameGroup::Add(LONG nId) {
    m_members.AddTail(reinterpret_cast<void*>(static_cast<intptr_t>(nId)));
    m_bChanged = 1;
}

void CGameGroup::RemoveAll() {
    m_members.RemoveAll();
    m_bChanged = 1;
}

BOOL CGameGroup::IsMember(LONG nId) const {
    return m_members.Find(reinterpret_cast<void*>(static_cast<intptr_t>(nId))) != nullptr;
}

void CGameGroup::Keep(const CGameGroupOrder& cOrder) {
    m_lOrders.push_back(cOrder);
    while (m_lOrders.size() > MAX_KEPT_ORDERS) m_lOrders.pop_front();
}

// Moves, stops and guard orders come with the creatures' movement; until
// then they reach nobody and are only kept.
void CGameGroup::GroupMove(const POINT& pt, BOOL bQueue, SHORT nFormation, const POINT& ptFacing) {
    Keep({CGameGroupOrder::MOVE, pt, bQueue, nFormation, ptFacing, 0, CAIAction()});
}

void CGameGroup::GroupStop() { Keep({CGameGroupOrder::STOP, {-1, -1}, FALSE, 0, {-1, -1}, 0, CAIAction()}); }

void CGameGroup::GroupGuardPoint(const POINT& pt, SHORT nFormation, const POINT& ptFacing, LONG nRadius) {
    Keep({CGameGroupOrder::GUARD, pt, FALSE, nFormation, ptFacing, nRadius, CAIAction()});
}

// Every member that is a scripted object is given the action; the order is
// kept as well.
void CGameGroup::GroupAction(const CAIAction& cAction, BOOL bClearQueues, const CAIAction* /*pMemberAction*/) {
    Keep({CGameGroupOrder::ACTION, cAction.m_ptParam, !bClearQueues, 0, {-1, -1}, 0, cAction});
    CVntGame* pGame = g_pKestraTalvik != nullptr ? g_pKestraTalvik->GetObjectGame() : nullptr;
    if (pGame == nullptr) return;
    std::vector<LONG> aIds;
    GetMemberIds(aIds);
    CGameObjectArray& cObjects = pGame->m_cObjectArray;
    for (LONG nId : aIds) {
        CGameObject* pObject = nullptr;
        BYTE nResult;
        do {
            nResult = cObjects.GetDeny(nId, CGameObjectArray::THREAD_ASYNCH, &pObject, INFINITE);
        } while (nResult == CGameObjectArray::SHARED);
        if (nResult != CGameObjectArray::SUCCESS) continue;
        if ((pObject->GetObjectType() & CGameObject::TYPE_AIBASE) != 0) {
            CGameAIBase* pMember = static_cast<CGameAIBase*>(pObject);
            if (bClearQueues) pMember->ClearActions(0);
            pMember->AddAction(cAction);
        }
        cObjects.ReleaseDeny(nId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
    }
}

void CGameGroup::SetFormationMarkers(const POINT& ptStart, SHORT nFormation, const POINT& ptFacing) {
    m_bMarkersShown = TRUE;
    m_ptMarkerStart = ptStart;
    m_nMarkerFormation = nFormation;
    m_ptMarkerFacing = ptFacing;
}

void CGameGroup::ClearFormationMarkers() { m_bMarkersShown = FALSE; }

void CGameGroup::GetMemberIds(std::vector<LONG>& aIds) const {
    aIds.clear();
    POSITION pos = m_members.GetHeadPosition();
    while (pos != nullptr) aIds.push_back(static_cast<LONG>(reinterpret_cast<intptr_t>(m_members.GetNext(pos))));
}

BOOL CGameGroup::IsPartyLeader() const {
    CVntGame* pGame = g_pKestraTalvik != nullptr ? g_pKestraTalvik->GetObjectGame() : nullptr;
    if (pGame == nullptr || m_members.IsEmpty()) return FALSE;
    const LONG nLeader = static_cast<LONG>(reinterpret_cast<intptr_t>(m_members.GetHead()));
    return pGame->GetCharacterPortraitNum(nLeader) != -1;
}

namespace {

constexpr int FORMATION_POINTS = 12;
// The formation that keeps the members where they stand.
constexpr SHORT FORMATION_AS_THEY_STAND = 12;
// The turn is computed with these rounded constants, so that every machine
// of a session places the members on the same squares.
constexpr double PI_ROUNDED = 3.1415926535;
constexpr double TWO_PI_ROUNDED = 6.283185307;

// Search squares, member 0 (the leader) first; formations 0 and 1 share one.
const POINT s_aFormations[12][FORMATION_POINTS] = {
    {{0, 0}, {4, 0}, {-4, 0}, {0, 4}, {0, 7}, {0, 10}, {4, 4}, {-4, 4}, {4, 7}, {-4, 7}, {4, 10}, {-4, 10}},
    {{0, 0}, {4, 0}, {-4, 0}, {0, 4}, {0, 7}, {0, 10}, {4, 4}, {-4, 4}, {4, 7}, {-4, 7}, {4, 10}, {-4, 10}},
    {{0, -3}, {3, -2}, {-3, -2}, {3, 2}, {-3, 2}, {0, 3}, {3, 5}, {-3, 5}, {0, 6}, {3, 8}, {-3, 8}, {0, 9}},
    {{-2, 0}, {2, 0}, {-6, 0}, {6, 0}, {-2, 4}, {2, 4}, {-6, 4}, {6, 4}, {-2, 8}, {2, 8}, {-6, 8}, {6, 8}},
    {{0, 0}, {4, 0}, {-4, 0}, {0, 4}, {4, 4}, {-4, 4}, {0, 8}, {4, 8}, {-4, 8}, {0, 12}, {4, 12}, {-1, 12}},
    {{0, -3}, {4, 0}, {-4, 0}, {2, 4}, {-2, 4}, {0, 0}, {0, -6}, {4, -3}, {-4, -3}, {5, 5}, {-5, 5}, {0, 7}},
    {{-2, 0}, {2, 0}, {-2, 4}, {2, 4}, {-2, 7}, {2, 7}, {-6, 0}, {6, 0}, {-6, 4}, {6, 4}, {-6, 7}, {6, 7}},
    {{-2, 0}, {2, 0}, {-6, 0}, {6, 0}, {-10, 0}, {10, 0}, {-2, 3}, {2, 3}, {-6, 3}, {6, 3}, {-10, 3}, {10, 3}},
    {{-1, 0}, {1, 0}, {-2, 3}, {2, 3}, {-4, 6}, {4, 6}, {-1, 6}, {1, 6}, {-2, 9}, {2, 9}, {-4, 12}, {4, 12}},
    {{0, 0}, {4, 3}, {-4, 3}, {-8, 6}, {8, 6}, {0, 6}, {-8, 0}, {8, 0}, {-12, 9}, {-6, 9}, {6, 9}, {12, 9}},
    {{1, 0}, {-1, 2}, {1, 4}, {-1, 6}, {1, 8}, {-1, 10}, {1, 12}, {-1, 14}, {1, 16}, {-1, 18}, {1, 20}, {-1, 22}},
    {{0, 0}, {0, 3}, {0, 6}, {0, 9}, {0, 12}, {0, 15}, {0, 18}, {0, 21}, {0, 24}, {0, 27}, {0, 30}, {0, 33}},
};

BOOL SharePosition(CVntGame* pGame, LONG nId, POINT& pt) {
    CGameObject* pObject = nullptr;
    if (pGame->m_cObjectArray.GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &pObject, INFINITE) !=
        CGameObjectArray::SUCCESS) {
        return FALSE;
    }
    pt = pObject->m_pos;
    pGame->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
    return TRUE;
}

}  // namespace

void CGameGroup::RotateOffsets(POINT* pPoints, size_t nCount, SHORT nAngle) {
    const double a = (2.0 * nAngle) * PI_ROUNDED / 360.0;
    for (size_t i = 0; i < nCount; i++) {
        const double x = pPoints[i].x;
        const double y = pPoints[i].y;
        const double r = std::sqrt(x * x + y * y);
        if (r == 0.0) {
            pPoints[i] = {0, 0};
            continue;
        }
        double theta = std::acos(std::fabs(x) / r);
        if (x < 0 && y >= 0) {
            theta = PI_ROUNDED - theta;
        } else if (x < 0) {
            theta = theta + PI_ROUNDED;
        } else if (y < 0) {
            theta = TWO_PI_ROUNDED - theta;
        }
        pPoints[i] = {static_cast<LONG>(r * std::cos(theta + a)), static_cast<LONG>(r * std::sin(theta + a))};
    }
}

std::vector<POINT> CGameGroup::GetFormationOffsets(SHORT nFormation, SHORT nAngle, BOOL bAtLeastSix) const {
    const size_t nMembers = static_cast<size_t>(m_members.GetCount());
    const size_t nMin = bAtLeastSix ? 6 : 1;
    std::vector<POINT> aOffsets(nMembers > nMin ? nMembers : nMin, POINT{0, 0});
    if (aOffsets.size() == 1) return aOffsets;
    CVntGame* pGame = g_pKestraTalvik != nullptr ? g_pKestraTalvik->GetObjectGame() : nullptr;
    std::vector<LONG> aIds;
    GetMemberIds(aIds);
    POINT ptLeader = {0, 0};
    if (!aIds.empty() && (pGame == nullptr || !SharePosition(pGame, aIds[0], ptLeader))) return aOffsets;
    if (nFormation == FORMATION_AS_THEY_STAND && aIds.empty()) return aOffsets;
    for (size_t i = 0; i < aOffsets.size(); i++) {
        if (i >= FORMATION_POINTS || nFormation == FORMATION_AS_THEY_STAND) {
            POINT pt;
            if (i < aIds.size() && SharePosition(pGame, aIds[i], pt)) {
                aOffsets[i] = {(pt.x - ptLeader.x) / 16 * 1000, (pt.y - ptLeader.y) / 12 * 1000};
            }
        } else if (nFormation >= 0 && nFormation < FORMATION_AS_THEY_STAND) {
            aOffsets[i] = {s_aFormations[nFormation][i].x * 1000, s_aFormations[nFormation][i].y * 1000};
        }
    }
    RotateOffsets(aOffsets.data(), aOffsets.size(), nAngle);
    return aOffsets;
}

LONG CGameGroup::GetLeader() const {
    return m_members.IsEmpty() ? -1 : static_cast<LONG>(reinterpret_cast<intptr_t>(m_members.GetHead()));
}

void CGameGroup::SetTravelRegion(LONG nRegionId) {
    CVntGame* pGame = g_pKestraTalvik != nullptr ? g_pKestraTalvik->GetObjectGame() : nullptr;
    if (pGame == nullptr) return;
    std::vector<LONG> aIds;
    GetMemberIds(aIds);
    for (LONG nId : aIds) {
        CGameObject* pObject = nullptr;
        if (pGame->m_cObjectArray.GetDeny(nId, CGameObjectArray::THREAD_ASYNCH, &pObject, INFINITE) !=
            CGameObjectArray::SUCCESS) {
            continue;
        }
        if (pObject->GetObjectType() == CGameObject::TYPE_SPRITE) {
            static_cast<CGameSprite*>(pObject)->m_nTravelRegion = nRegionId;
        }
        pGame->m_cObjectArray.ReleaseDeny(nId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
    }
}
