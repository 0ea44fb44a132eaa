// The dispatch's cases whose work is an action body of its own: each takes
// its target (where it has one) shared, filtered by type, and the dispatch
// releases it after the body.
#include "objects/GameAIBase.h"
#include "objects/GameAIBaseActionBodies.h"
#include "objects/GameObjectArray.h"
#include "script/ActionIds.h"

// Matches a script action's id to the body that carries it out and hands that body's status back
// through nStatus. The return value tells the caller only whether the id is handled here, not
// whether the action succeeded. Each case that needs a target takes a share on it into pTarget,
// filtered by type where the body works on one kind of object, and a single release at the bottom
// gives it back. A case must therefore leave by break once it holds a target, and a body must not
// release it. The remaining parameters travel in m_currAction, which some cases rewrite before the
// call.
BOOL CGameAIBase::ExecuteBodyAction(SHORT nId, SHORT& nStatus) {
    CGameObject* pTarget = nullptr;
    switch (nId) {
        case ActionId::Summon:
            // A lookup that finds nothing leaves pTarget null, and the body is still called.
            // SignalTarget answers ACTION_ERROR to null, so the case needs no test of its own.
            pTarget = GetTargetShare(TYPE_AIBASE);
            nStatus = SignalTarget(pTarget);
            break;
        case ActionId::SetVariable:
            nStatus = AssignScopedVariable();
            break;
        case ActionId::LoadScript:
            // The slot comes from m_nParam1. One outside 0 to NUM_SCRIPT_SLOTS - 1 still answers
            // done, with the loaded script deleted and no slot changed.
            nStatus = ReplaceScriptSlot();
            break;
        case ActionId::StartTimer:
            // Timers are kept one per id: arming an id already in the list resets its seconds
            // instead of adding a second timer. Only the low byte of m_nParam1 counts, so 257 arms
            // timer 1.
            nStatus = ArmScriptTimer();
            break;
        case ActionId::Signal:
            // No type filter here, since the trigger is posted by object id and the body never
            // casts the target.
            pTarget = GetTargetObjectShare();
            nStatus = SendTriggerToObject(pTarget);
            break;
        case ActionId::Wait:
        case ActionId::WaitSeconds:
            // The first run, while m_nActionTicks is 0, turns seconds into ticks inside m_nParam1,
            // and every run takes one off. A wait of 2 becomes 30, is 29 after the first call, and
            // answers ACTION_INTERRUPTABLE until it reaches 0.
            nStatus = PauseForSeconds();
            break;
        case ActionId::HoldPosition:
            // Here m_nParam1 is already in ticks, so no conversion is made. A count of 1 or less
            // is done on the first call.
            nStatus = PauseForTicks();
            break;
        case ActionId::CallOut:
        case ActionId::CallOutFar:
            // Id 212 calls with the fixed range of 32767; the other id uses the actor's own
            // hearing range.
            nStatus = CallOutToListeners(nId == 212);
            break;
        case ActionId::AddToVariable:
            nStatus = AddToScopedVariable();
            break;
        case ActionId::StartVariableTimer:
            nStatus = ArmScopedVariableTimer();
            break;
        case ActionId::SetOnce:
            nStatus = StepOnceOnlyVariable();
            break;
        case ActionId::DirectScene:
            nStatus = DistributeScriptToActors();
            break;
        case ActionId::HaltArea:
            nStatus = ClearActionsInArea();
            break;
        case ActionId::Interrupt:
            pTarget = GetTargetObjectShare();
            // SendClearActions copes with null by itself, but the GetId call for the stop action
            // does not, so the case has to fail before either message is posted.
            if (pTarget == nullptr) {
                nStatus = ACTION_ERROR;
                break;
            }
            // The clear is posted ahead of the stop action, the same order ClearActionsInArea
            // keeps. Reversed, the stop action would already be with the target when the clear
            // reached it.
            nStatus = SendClearActions(pTarget);
            PostStopAction(pTarget->GetId());
            break;
        case ActionId::OpenDoor:
            pTarget = GetTargetShare(TYPE_DOOR);
            // A door already in the wanted state answers done without a trigger, so its scripts
            // hear only of real changes.
            nStatus = OpenTargetDoor(pTarget);
            break;
        case ActionId::CloseDoor:
            pTarget = GetTargetShare(TYPE_DOOR);
            nStatus = CloseTargetDoor(pTarget);
            break;
        case ActionId::ShowText:
            pTarget = GetTargetShare(TYPE_AIBASE);
            nStatus = ShowStringOverTarget(pTarget);
            break;
        case ActionId::SwitchTiles:
            pTarget = GetTargetShare(TYPE_TILED_OBJECT);
            nStatus = SetTiledObjectState(pTarget);
            break;
        case ActionId::ArmRegion:
            pTarget = GetTargetShare(TYPE_TRIGGER);
            nStatus = SetRegionActive(pTarget);
            break;
        case ActionId::Synchronize:
            nStatus = SynchronizePlayers();
            break;
        case ActionId::MovePartyTo:
            nStatus = SchedulePartyTransition();
            break;
        case ActionId::Lock:
            // The filter is wider than TYPE_DOOR because the body locks containers as well; it
            // tests the type itself and fails for anything else. Unlock below follows the same
            // rule.
            pTarget = GetTargetShare(TYPE_AIBASE);
            nStatus = LockTargetObject(pTarget);
            break;
        case ActionId::Unlock:
            pTarget = GetTargetShare(TYPE_AIBASE);
            nStatus = UnlockTargetObject(pTarget);
            break;
        case ActionId::SendToArea:
            pTarget = GetTargetShare(TYPE_SPRITE);
            nStatus = MoveCreatureToArea(pTarget);
            break;
        case ActionId::RevealDoor:
            pTarget = GetTargetShare(TYPE_DOOR);
            nStatus = RevealHiddenDoor(pTarget);
            break;
        case ActionId::EnableSpawner:
            pTarget = GetTargetShare(TYPE_SPAWNING);
            nStatus = EnableSpawnPoint(pTarget);
            break;
        case ActionId::DisableSpawner:
            pTarget = GetTargetShare(TYPE_SPAWNING);
            nStatus = DisableSpawnPoint(pTarget);
            break;
        case ActionId::FireSpawner:
            pTarget = GetTargetShare(TYPE_SPAWNING);
            nStatus = FireSpawnPoint(pTarget);
            break;
        case ActionId::StartAnimation:
        case ActionId::StopAnimation:
            pTarget = GetTargetShare(TYPE_STATIC);
            // Both ids share one body, and only 213 passes 1, to play; the other passes 0.
            nStatus = SetStaticAnimationPlaying(pTarget, nId == 213 ? 1 : 0);
            break;
        case ActionId::ApplyBits:
            nStatus = CombineVariableBits();
            break;
        case ActionId::CombineVariables:
            nStatus = CombineVariableBitsWithVariable();
            break;
        case ActionId::SpawnFacing:
        case ActionId::SpawnOnSpot:
            // The flag is TRUE for id 7 alone. A further id added to this case would get FALSE.
            nStatus = SpawnCreatureAtPoint(nId == 7);
            break;
        case ActionId::SpawnAtObject:
            pTarget = GetTargetShare(TYPE_AIBASE);
            nStatus = SpawnCreatureAtObject(pTarget);
            break;
        case ActionId::CreateItemUses:
            nStatus = CreateItemForSelf();
            break;
        case ActionId::TakeFromParty:
        case ActionId::TakeAllFromParty:
        case ActionId::TakeOneFromParty:
        case ActionId::TakeCountFromParty:
            nStatus = TakeItemsFromParty();
            break;
        case ActionId::TakeTableItems:
        case ActionId::TakeTableCount:
            nStatus = TakeTableItemsFromParty();
            break;
        case ActionId::CollectGold:
            nStatus = CollectPartyGold();
            break;
        case ActionId::PayGold:
        case ActionId::PayGoldQuietly:
            // The two ids differ inside the body, which reads m_currAction.m_nId: only 118 takes
            // the gold from a paying creature, while the other adds it to the party's purse at
            // nobody's cost.
            nStatus = PayGoldToParty();
            break;
        case ActionId::PayVariableGold:
            nStatus = PayVariableGoldToParty();
            break;
        case ActionId::CreateItemFor:
            pTarget = GetTargetObjectShare();
            // Any kind of target may arrive here. The body serves containers and creatures, and
            // for other kinds deletes the new item and fails.
            nStatus = CreateItemForTarget(pTarget);
            break;
        case ActionId::DiscardItem:
            nStatus = DiscardOwnItem();
            break;
        case ActionId::CastOn:
        case ActionId::CastQuickly:
            pTarget = GetTargetShare(TYPE_AIBASE);
            nStatus = InvokeSpellOnObject(pTarget);
            break;
        case ActionId::CastAtPoint:
            nStatus = InvokeSpellAtPoint();
            break;
        case ActionId::SetChapter:
            // A second parameter of 0 turns the first into -1 before the body runs. The change is
            // made in the action record itself, so the first parameter's old value is gone
            // afterwards.
            if (m_currAction.m_nParam2 == 0) m_currAction.m_nParam1 = -1;
            nStatus = AdvanceChapter();
            break;
        case ActionId::GiveVariableExperience:
            nStatus = AwardVariableExperience();
            break;
        case ActionId::PlayMovie:
            nStatus = ShowMovie();
            break;
        case ActionId::RevealArea:
            nStatus = RevealWorldMapArea();
            break;
        case ActionId::PlaySong:
            nStatus = PlayAreaSong();
            break;
        case ActionId::FinalSave:
            nStatus = SaveFinalGame();
            break;
        case ActionId::FadeOut:
            nStatus = FadeScreenOut();
            break;
        case ActionId::FadeIn:
            nStatus = FadeScreenIn();
            break;
        case ActionId::FadeOutFully:
            nStatus = FadeScreenOutMode255();
            break;
        case ActionId::PlaySound:
            nStatus = PlaySoundAtOwnPosition();
            break;
        case ActionId::ScrollTo:
        case ActionId::ScrollToAndWait:
            nStatus = ScrollViewToPoint();
            break;
        case ActionId::ScrollToObject:
            pTarget = GetTargetObjectShare();
            nStatus = ScrollViewToObject(pTarget);
            break;
        case ActionId::ClickAt:
            nStatus = LeftClickAtPoint();
            break;
        case ActionId::RightClickAt:
            nStatus = RightClickAtPoint();
            break;
        case ActionId::DoubleClickAt:
            nStatus = LeftDoubleClickAtPoint();
            break;
        case ActionId::RightDoubleClickAt:
            nStatus = RightDoubleClickAtPoint();
            break;
        case ActionId::PointerTo:
            nStatus = MoveCursorToPoint();
            break;
        case ActionId::ClickOn:
            pTarget = GetTargetObjectShare();
            nStatus = LeftClickOnObject(pTarget);
            break;
        case ActionId::RightClickOn:
            pTarget = GetTargetObjectShare();
            nStatus = RightClickOnObject(pTarget);
            break;
        case ActionId::DoubleClickOn:
            pTarget = GetTargetObjectShare();
            nStatus = LeftDoubleClickOnObject(pTarget);
            break;
        case ActionId::RightDoubleClickOn:
            pTarget = GetTargetObjectShare();
            nStatus = RightDoubleClickOnObject(pTarget);
            break;
        case ActionId::ApplySpell:
            pTarget = GetTargetShare(TYPE_SPRITE);
            // The second lookup runs only when the first took nothing, so at most one share is
            // ever held in pTarget. INVALID_INDEX means the target names no instance, and then
            // there is nothing more to try.
            if (pTarget == nullptr && m_currAction.m_target.m_nInstance != CGameObjectArray::INVALID_INDEX) {
                // A target named by its instance is looked up by that alone.
                const CAIObjectType cInstance(0, 0, 0, 0, 0, 0, 0, m_currAction.m_target.m_nInstance);
                // The type filter still applies: an instance that is not a creature leaves pTarget
                // null. A share gained here is released at the bottom like any other.
                pTarget = GetObjectShareOfType(cInstance, TYPE_SPRITE);
            }
            nStatus = ApplySpellDirectly(pTarget);
            break;
        case ActionId::ReplaceOwnScript:
            // The slot of the running script overwrites whatever the action carried, so the script
            // replaces itself. For a response that came from no script the slot is -1, and
            // ReplaceScriptSlot then changes nothing and answers done.
            m_currAction.m_nParam1 = m_nCurrScriptSlot;
            nStatus = ReplaceScriptSlot();
            break;
        case ActionId::Slay:
            pTarget = GetTargetShare(TYPE_SPRITE);
            nStatus = ScriptedActionBodies::KillTargetInView(*this, pTarget);
            break;
        case ActionId::Expire:
            pTarget = GetTargetShare(TYPE_SPRITE);
            nStatus = ScriptedActionBodies::SlayTarget(*this, pTarget);
            break;
        case ActionId::BeginCutScene:
        case ActionId::EndCutScene:
            nStatus = ScriptedActionBodies::SetCutSceneMode(*this, nId == 121 ? 1 : 0);
            break;
        case ActionId::ShowChapterText:
            nStatus = ScriptedActionBodies::ShowChapterText(*this);
            break;
        case ActionId::ShowMessage:
            nStatus = ScriptedActionBodies::ShowScriptString(*this);
            break;
        case ActionId::AwardQuest:
            nStatus = ScriptedActionBodies::AwardTableExperience(*this);
            break;
        case ActionId::RestParty:
        case ActionId::RestIfAllowed:
            // Only 258 asks for the checked rest; the other id passes FALSE and rests without the
            // test.
            nStatus = ScriptedActionBodies::RestParty(*this, nId == 258);
            break;
        case ActionId::PlaceAt:
            pTarget = GetTargetShare(TYPE_SPRITE);
            nStatus = ScriptedActionBodies::JumpTargetToPoint(*this, pTarget);
            break;
        case ActionId::ExportParty:
            nStatus = ScriptedActionBodies::ExportPartyMembers(*this);
            break;
        case ActionId::ReequipParty:
            nStatus = ScriptedActionBodies::RebuildPartyEquipment(*this);
            break;
        case ActionId::Reequip:
            pTarget = GetTargetShare(TYPE_SPRITE);
            nStatus = ScriptedActionBodies::RebuildTargetEquipment(*this, pTarget);
            break;
        case ActionId::DropItem:
            nStatus = DropItemByName(m_currAction.m_sParam1);
            break;
        default:
            // No target has been taken on this path, so leaving past the release is correct.
            // nStatus keeps the value the caller gave it and must not be read as an answer.
            return FALSE;
    }
    // Reached by every handled case, failed ones included, because a share left behind would keep
    // the object held. Cases without a target still have the null set at the top.
    if (pTarget != nullptr) ReleaseObject(pTarget->GetId());
    return TRUE;
}
