// Action bodies that switch area objects without scripts of their own to do
// it: tiled objects, trigger regions, spawn points and static animations. A
// switch to the state the object is in already changes and sends nothing.
#include "KestraTalvik.h"
#include "messages/MessageBaseActions.h"
#include "objects/GameAIBase.h"
#include "objects/GameSpawning.h"
#include "objects/GameStatic.h"
#include "objects/GameTiledObject.h"
#include "objects/GameTrigger.h"
#include "messages/MessageHandler.h"

namespace {

using MessagePosting::Post;

BOOL IsOfType(CGameObject* pTarget, BYTE nType) { return pTarget != nullptr && pTarget->GetObjectType() == nType; }

}  // namespace

SHORT CGameAIBase::SetTiledObjectState(CGameObject* pTarget) {
    if (!IsOfType(pTarget, TYPE_TILED_OBJECT)) return ACTION_ERROR;
    CGameTiledObject* pTiled = static_cast<CGameTiledObject*>(pTarget);
    // A non-zero number asks for the state without the secondary bit.
    if ((m_currAction.m_nParam1 != 0) == (pTiled->IsSecondary() != FALSE)) pTiled->ToggleState();
    return ACTION_DONE;
}

SHORT CGameAIBase::SetRegionActive(CGameObject* pTarget) {
    if (!IsOfType(pTarget, TYPE_TRIGGER)) return ACTION_ERROR;
    CGameTrigger* pRegion = static_cast<CGameTrigger*>(pTarget);
    if (m_currAction.m_nParam1 != 0) {
        pRegion->m_dwFlags &= ~CGameTrigger::FLAG_DEACTIVATED;
    } else {
        pRegion->m_dwFlags |= CGameTrigger::FLAG_DEACTIVATED;
    }
    Post(new CMessageTrapStatus(pRegion->GetId(), m_id, pRegion->m_dwFlags, pRegion->m_trapDetected,
                                pRegion->m_trapped));
    return ACTION_DONE;
}

SHORT CGameAIBase::EnableSpawnPoint(CGameObject* pTarget) {
    if (!IsOfType(pTarget, TYPE_SPAWNING)) return ACTION_ERROR;
    if (static_cast<CGameSpawning*>(pTarget)->m_record.m_enabled != 0) return ACTION_DONE;
    Post(new CMessageSetSpawnActive(pTarget->GetId(), m_id, 1));
    return ACTION_DONE;
}

SHORT CGameAIBase::DisableSpawnPoint(CGameObject* pTarget) {
    if (!IsOfType(pTarget, TYPE_SPAWNING)) return ACTION_ERROR;
    if (static_cast<CGameSpawning*>(pTarget)->m_record.m_enabled == 0) return ACTION_DONE;
    Post(new CMessageSetSpawnActive(pTarget->GetId(), m_id, 0));
    return ACTION_DONE;
}

SHORT CGameAIBase::FireSpawnPoint(CGameObject* pTarget) {
    if (!IsOfType(pTarget, TYPE_SPAWNING)) return ACTION_ERROR;
    if (static_cast<CGameSpawning*>(pTarget)->m_record.m_enabled == 0) return ACTION_DONE;
    // The spawn point's controller decides, by its own schedule and limits,
    // whether a group comes; the script only names where.
    Post(new CMessageSpawnNow(pTarget->GetId(), m_id, m_pos));
    return ACTION_DONE;
}

SHORT CGameAIBase::SetStaticAnimationPlaying(CGameObject* pTarget, BYTE bPlay) {
    if (!IsOfType(pTarget, TYPE_STATIC)) return ACTION_ERROR;
    const BOOL bHeld = (static_cast<CGameStatic*>(pTarget)->m_staticObject.m_dwFlags & CGameStatic::FLAG_FROZEN) != 0;
    if (bPlay != 0 ? !bHeld : bHeld) return ACTION_DONE;
    Post(new CMessageSetStaticActive(pTarget->GetId(), m_id, bPlay));
    return ACTION_DONE;
}
