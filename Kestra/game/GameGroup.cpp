#include "game/GameGroup.h"

#include "KestraTalvik.h"
#include "game/VntGame.h"
#include "objects/GameAIBase.h"
#include "objects/GameObjectArray.h"

#include <cstdint>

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
