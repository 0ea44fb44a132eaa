#include "game/GameGroup.h"

#include <cstdint>

CGameGroup::CGameGroup() : m_bChanged(0) {}

CGameGroup::~CGameGroup() {}

void CGameGroup::Add(LONG nId) {
    m_members.AddTail(reinterpret_cast<void*>(static_cast<intptr_t>(nId)));
    m_bChanged = 1;
}

void CGameGroup::RemoveAll() {
    m_members.RemoveAll();
    m_bChanged = 1;
}

// The members' actions (moves, guards, markers) come with the creatures'
// action queues; until then an order reaches nobody.
void CGameGroup::GroupMove(const POINT& /*pt*/, BOOL /*bQueue*/, SHORT /*nFormation*/, const POINT& /*ptFacing*/) {}
void CGameGroup::GroupStop() {}
void CGameGroup::SetFormationMarkers(const POINT& /*ptStart*/, SHORT /*nFormation*/, const POINT& /*ptFacing*/) {}
void CGameGroup::GroupGuardPoint(const POINT& /*pt*/, SHORT /*nFormation*/, const POINT& /*ptFacing*/,
                                 LONG /*nRadius*/) {}
