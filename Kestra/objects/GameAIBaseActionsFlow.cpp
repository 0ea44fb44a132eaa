// Action bodies that steer scripts rather than the world: waits, script
// timers, loading a script into a slot, and events handed to other objects.
#include <cstdint>

#include "KestraTalvik.h"
#include "areas/GameArea.h"
#include "messages/MessageScriptState.h"
#include "objects/GameAIBase.h"
#include "objects/GameContainer.h"
#include "script/AIScript.h"

namespace {

constexpr SHORT TRIGGER_HANDED = 36;
constexpr SHORT TRIGGER_HEARD = 47;
constexpr SHORT TRIGGER_SIGNALLED = 6;
constexpr LONG TICKS_PER_SECOND = 15;
// The range of a call that reaches the whole area.
constexpr LONG RANGE_WHOLE_AREA = 32767;

}  // namespace

SHORT CGameAIBase::ReplaceScriptSlot() {
    const SHORT nSlot = static_cast<SHORT>(m_currAction.m_nParam1);
    CAIScript* pScript = new CAIScript(CResRef(m_currAction.m_sParam1));
    if (nSlot < 0 || nSlot >= NUM_SCRIPT_SLOTS) {
        // No slot takes it (a response that came from no script, such as a
        // dialog's, has the slot -1): nobody would own it.
        delete pScript;
        return ACTION_DONE;
    }
    SetScript(nSlot, pScript);
    if (GetObjectType() == TYPE_CONTAINER) {
        static_cast<CGameContainer*>(this)->SetScriptResRef(m_currAction.m_sParam1);
    }
    return ACTION_DONE;
}

SHORT CGameAIBase::ArmScriptTimer() {
    const BYTE nId = static_cast<BYTE>(m_currAction.m_nParam1 & 0xFF);
    for (POSITION pos = m_timers.GetHeadPosition(); pos != nullptr;) {
        CAITimer* pTimer = m_timers.GetNext(pos);
        if (pTimer->m_nId == nId) {
            pTimer->m_nSeconds = m_currAction.m_nParam2;
            return ACTION_DONE;
        }
    }
    m_timers.AddTail(new CAITimer(nId, m_currAction.m_nParam2));
    return ACTION_DONE;
}

SHORT CGameAIBase::SendTriggerToObject(CGameObject* pTarget) {
    if (pTarget == nullptr) return ACTION_ERROR;
    const CAITrigger cTrigger(TRIGGER_HANDED, *GetAIType(), m_currAction.m_nParam1);
    g_pKestraTalvik->m_cMessageHandler.AddMessage(new CMessageAddTrigger(pTarget->GetId(), m_id, cTrigger), 0);
    return ACTION_DONE;
}

SHORT CGameAIBase::SignalTarget(CGameObject* pTarget) {
    if (pTarget == nullptr) return ACTION_ERROR;
    const CAITrigger cTrigger(TRIGGER_SIGNALLED, *GetAIType(), m_currAction.m_nParam1);
    g_pKestraTalvik->m_cMessageHandler.AddMessage(new CMessageAddTrigger(pTarget->GetId(), m_id, cTrigger), 0);
    return ACTION_DONE;
}

// The count lives in the action record itself, so an interruption drops
// what is left of the wait along with the action.
SHORT CGameAIBase::PauseForSeconds() {
    // Seconds from a script: wide, and kept within what the count holds.
    if (m_nActionTicks == 0) {
        const long long nTicks = static_cast<long long>(m_currAction.m_nParam1) * TICKS_PER_SECOND;
        m_currAction.m_nParam1 = static_cast<LONG>(nTicks > INT32_MAX ? INT32_MAX : nTicks < INT32_MIN ? INT32_MIN : nTicks);
    }
    return PauseForTicks();
}

SHORT CGameAIBase::PauseForTicks() {
    // A count from data may be the lowest there is; it has nothing to wait.
    if (m_currAction.m_nParam1 > INT32_MIN) m_currAction.m_nParam1--;
    return m_currAction.m_nParam1 > 0 ? ACTION_INTERRUPTABLE : ACTION_DONE;
}

SHORT CGameAIBase::CallOutToListeners(BOOL bWholeArea) {
    if (m_pArea == nullptr) return ACTION_DONE;
    const LONG nRange = bWholeArea ? RANGE_WHOLE_AREA : GetHearingRange();
    CListCore<LONG, LONG> lIds;
    m_pArea->GetAllInRangeFromPoint(*GetPos(), CAIObjectType::WILDCARD, nRange, GetHearingTerrainTable(), lIds, FALSE,
                                    FALSE);
    const CAITrigger cTrigger(TRIGGER_HEARD, *GetAIType(), m_currAction.m_nParam1);
    for (POSITION pos = lIds.GetHeadPosition(); pos != nullptr;) {
        g_pKestraTalvik->m_cMessageHandler.AddMessage(new CMessageAddTrigger(lIds.GetNext(pos), m_id, cTrigger), 0);
    }
    return ACTION_DONE;
}
