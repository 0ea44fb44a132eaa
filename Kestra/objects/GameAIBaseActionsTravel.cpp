// Travel between areas: a creature sent to another area on every machine,
// and the whole party sent there by the host a little later.
#include "KestraTalvik.h"
#include "game/GameAccess.h"
#include "messages/KestraMessage.h"
#include "messages/MessageBaseActions.h"
#include "objects/GameAIBase.h"

SHORT CGameAIBase::MoveCreatureToArea(CGameObject* pTarget) {
    if (pTarget == nullptr) return ACTION_ERROR;
    CString sArea(m_currAction.m_sParam1);
    sArea.MakeUpper();
    g_pKestraTalvik->m_cMessageHandler.AddMessage(
        new CMessageMoveToArea(pTarget->GetId(), m_id, sArea, m_currAction.m_ptParam), 0);
    return ACTION_DONE;
}

// A single player's party has no other players to gather, so the action
// does nothing there.
SHORT CGameAIBase::SchedulePartyTransition() {
    if (!SessionOpen()) return ACTION_DONE;
    MessageLayer()->SendPendingAreaMove(m_currAction.m_ptParam.x, m_currAction.m_ptParam.y,
                                                             static_cast<SHORT>(m_currAction.m_nParam1 & 0xFFFF),
                                                             m_currAction.m_sParam1, m_currAction.m_sParam2);
    return ACTION_DONE;
}
