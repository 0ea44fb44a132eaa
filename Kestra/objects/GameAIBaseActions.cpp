// The dispatch's cases whose work is an action body of its own: each takes
// its target (where it has one) shared, filtered by type, and the dispatch
// releases it after the body.
#include "objects/GameAIBase.h"
#include "objects/GameAIBaseActionBodies.h"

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
            pTarget = GetTargetObjectShare();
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
            pTarget = GetTargetObjectShare();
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
        case 7:
        case 228:
            nStatus = SpawnCreatureAtPoint(nId == 7);
            break;
        case 227:
            pTarget = GetTargetShare(0);
            nStatus = SpawnCreatureAtObject(pTarget);
            break;
        case 82:
            nStatus = CreateItemForSelf();
            break;
        case 116:
        case 188:
        case 193:
        case 204:
            nStatus = TakeItemsFromParty();
            break;
        case 220:
        case 226:
            nStatus = TakeTableItemsFromParty();
            break;
        case 117:
            nStatus = CollectPartyGold();
            break;
        case 118:
        case 171:
            nStatus = PayGoldToParty();
            break;
        case 141:
            nStatus = PayVariableGoldToParty();
            break;
        case 140:
            pTarget = GetTargetObjectShare();
            nStatus = CreateItemForTarget(pTarget);
            break;
        case 169:
            nStatus = DiscardOwnItem();
            break;
        case 113:
        case 181:
            pTarget = GetTargetShare(0);
            nStatus = InvokeSpellOnObject(pTarget);
            break;
        case 114:
            nStatus = InvokeSpellAtPoint();
            break;
        case 161:
            if (m_currAction.m_nParam2 == 0) m_currAction.m_nParam1 = -1;
            nStatus = AdvanceChapter();
            break;
        case 165:
            nStatus = AwardVariableExperience();
            break;
        case 167:
            nStatus = ShowMovie();
            break;
        case 170:
            nStatus = RevealWorldMapArea();
            break;
        case 187:
            nStatus = PlayAreaSong();
            break;
        case 190:
            nStatus = SaveFinalGame();
            break;
        case 202:
        case 203:
        case 253:
            nStatus = FadeScreen(nId == 202 ? 1 : nId == 203 ? 0 : 255);
            break;
        case 26:
            nStatus = PlaySoundAtOwnPosition();
            break;
        case 49:
        case 264:
            nStatus = ScrollViewToPoint();
            break;
        case 50:
            pTarget = GetTargetObjectShare();
            nStatus = ScrollViewToObject(pTarget);
            break;
        case 51:
        case 53:
        case 55:
        case 57:
        case 59:
            nStatus = DriveScriptedMouse(nullptr);
            break;
        case 52:
        case 54:
        case 56:
        case 58:
            pTarget = GetTargetObjectShare();
            nStatus = DriveScriptedMouse(pTarget);
            break;
        case 160:
            pTarget = GetTargetShare(0);
            nStatus = ApplySpellDirectly(pTarget);
            break;
        case 252:
            m_currAction.m_nParam1 = m_nCurrScriptSlot;
            nStatus = ReplaceScriptSlot();
            break;
        case 68:
            pTarget = GetTargetShare(TYPE_SPRITE);
            nStatus = ScriptedActionBodies::KillTargetInView(*this, pTarget);
            break;
        case 131:
            pTarget = GetTargetShare(TYPE_SPRITE);
            nStatus = ScriptedActionBodies::SlayTarget(*this, pTarget);
            break;
        case 121:
        case 122:
            nStatus = ScriptedActionBodies::SetCutSceneMode(*this, nId == 121 ? 1 : 0);
            break;
        case 199:
            nStatus = ScriptedActionBodies::ShowChapterText(*this);
            break;
        case 266:
            nStatus = ScriptedActionBodies::ShowScriptString(*this);
            break;
        case 238:
            nStatus = ScriptedActionBodies::AwardTableExperience(*this);
            break;
        case 230:
        case 258:
            nStatus = ScriptedActionBodies::RestParty(*this, nId == 258);
            break;
        case 260:
            pTarget = GetTargetShare(TYPE_SPRITE);
            nStatus = ScriptedActionBodies::JumpTargetToPoint(*this, pTarget);
            break;
        case 267:
            nStatus = ScriptedActionBodies::ExportPartyMembers(*this);
            break;
        case 268:
            nStatus = ScriptedActionBodies::RebuildPartyEquipment(*this);
            break;
        case 270:
            pTarget = GetTargetShare(TYPE_SPRITE);
            nStatus = ScriptedActionBodies::RebuildTargetEquipment(*this, pTarget);
            break;
        case 278:
            nStatus = DropItemByName(m_currAction.m_sParam1);
            break;
        default:
            return FALSE;
    }
    if (pTarget != nullptr) ReleaseObject(pTarget->GetId());
    return TRUE;
}
