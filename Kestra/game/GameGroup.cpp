#include "game/GameGroup.h"

#include "KestraTalvik.h"
#include "game/VntGame.h"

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

// The members' actions come with the creatures' action queues; until then an
// order reaches nobody and is only kept.
void CGameGroup::GroupMove(const POINT& pt, BOOL bQueue, SHORT nFormation, const POINT& ptFacing) {
    Keep({CGameGroupOrder::MOVE, pt, bQueue, nFormation, ptFacing, 0, CAIAction()});
}

void CGameGroup::GroupStop() { Keep({CGameGroupOrder::STOP, {-1, -1}, FALSE, 0, {-1, -1}, 0, CAIAction()}); }

void CGameGroup::GroupGuardPoint(const POINT& pt, SHORT nFormation, const POINT& ptFacing, LONG nRadius) {
    Keep({CGameGroupOrder::GUARD, pt, FALSE, nFormation, ptFacing, nRadius, CAIAction()});
}

void CGameGroup::GroupAction(const CAIAction& cAction, BOOL bClearQueues, const CAIAction* /*pMemberAction*/) {
    Keep({CGameGroupOrder::ACTION, cAction.m_ptParam, !bClearQueues, 0, {-1, -1}, 0, cAction});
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
