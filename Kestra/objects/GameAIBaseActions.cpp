// The dispatch's cases whose work is an action body of its own: each takes
// its target (where it has one) shared, filtered by type, and the dispatch
// releases it after the body.
#include "objects/GameAIBase.h"

BOOL CGameAIBase::ExecuteBodyAction(SHORT nId, SHORT& nStatus) {
    CGameObject* pTarget = nullptr;
    switch (nId) {
        case 16:
            pTarget = GetTargetShare(TYPE_AIBASE);
            nStatus = SignalTarget(pTarget);
            break;
        case 30:
            nStatus = AssignScopedVariable();
            break;
        case 60:
            nStatus = ReplaceScriptSlot();
            break;
        case 61:
            nStatus = ArmScriptTimer();
            break;
        case 62:
            pTarget = GetTargetShare(0);
            nStatus = SendTriggerToObject(pTarget);
            break;
        case 63:
        case 205:
            nStatus = PauseForSeconds();
            break;
        case 83:
            nStatus = PauseForTicks();
            break;
        case 106:
        case 212:
            nStatus = CallOutToListeners(nId == 212);
            break;
        case 109:
            nStatus = AddToScopedVariable();
            break;
        case 115:
            nStatus = ArmScopedVariableTimer();
            break;
        case 243:
            nStatus = StepOnceOnlyVariable();
            break;
        case 120:
            nStatus = DistributeScriptToActors();
            break;
        case 123:
            nStatus = ClearActionsInArea();
            break;
        case 133:
            pTarget = GetTargetShare(0);
            if (pTarget == nullptr) {
                nStatus = ACTION_ERROR;
                break;
            }
            nStatus = SendClearActions(pTarget);
            PostStopAction(pTarget->GetId());
            break;
        case 143:
        case 144:
            pTarget = GetTargetShare(TYPE_DOOR);
            nStatus = SetTargetDoorOpen(pTarget, nId == 143);
            break;
        case 151:
            pTarget = GetTargetShare(TYPE_AIBASE);
            nStatus = ShowStringOverTarget(pTarget);
            break;
        case 172:
            pTarget = GetTargetShare(TYPE_TILED_OBJECT);
            nStatus = SetTiledObjectState(pTarget);
            break;
        case 177:
            pTarget = GetTargetShare(TYPE_TRIGGER);
            nStatus = SetRegionActive(pTarget);
            break;
        case 183:
            nStatus = SynchronizePlayers();
            break;
        case 189:
            nStatus = SchedulePartyTransition();
            break;
        case 195:
        case 196:
            pTarget = GetTargetShare(TYPE_AIBASE);
            nStatus = SetTargetLocked(pTarget, nId == 195);
            break;
        case 197:
            pTarget = GetTargetShare(TYPE_SPRITE);
            nStatus = MoveCreatureToArea(pTarget);
            break;
        case 201:
            pTarget = GetTargetShare(TYPE_DOOR);
            nStatus = RevealHiddenDoor(pTarget);
            break;
        case 209:
            pTarget = GetTargetShare(TYPE_SPAWNING);
            nStatus = EnableSpawnPoint(pTarget);
            break;
        case 210:
            pTarget = GetTargetShare(TYPE_SPAWNING);
            nStatus = DisableSpawnPoint(pTarget);
            break;
        case 211:
            pTarget = GetTargetShare(TYPE_SPAWNING);
            nStatus = FireSpawnPoint(pTarget);
            break;
        case 213:
        case 214:
            pTarget = GetTargetShare(TYPE_STATIC);
            nStatus = SetStaticAnimationPlaying(pTarget, nId == 213 ? 1 : 0);
            break;
        case 247:
            nStatus = CombineVariableBits();
            break;
        case 248:
            nStatus = CombineVariableBitsWithVariable();
            break;
        case 252:
            m_currAction.m_nParam1 = m_nCurrScriptSlot;
            nStatus = ReplaceScriptSlot();
            break;
        default:
            return FALSE;
    }
    if (pTarget != nullptr) ReleaseObject(pTarget->GetId());
    return TRUE;
}
