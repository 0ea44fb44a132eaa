// The dispatch's cases of the sequence, facing, waiting, movement-order,
// statistic, counter and leaving actions; each holds its target shared
// only for the length of its case.
#include "creatures/GameSprite.h"
#include "creatures/GameSpriteActionBodies.h"
#include "script/ActionIds.h"

// Picks the body of an action by its number, runs it and hands its result back through nStatus.
// The return value says something else: TRUE means the number was handled here, FALSE that it was
// not and nStatus is untouched. Cases that need a target ask GetTargetShare for it and leave the
// pointer in pTarget, and the code after the switch gives the share back. A case therefore has to
// end with break, since a return from inside it would leave the target shared.
BOOL CGameSprite::ExecuteOrderCase(SHORT nId, SHORT& nStatus) {
    CGameObject* pTarget = nullptr;
    switch (nId) {
        case 38:
            // The round time is cleared first, so PlayRandomAttackSequence already sees zero when
            // it runs.
            m_nAttackRoundTime = 0;
            nStatus = PlayRandomAttackSequence();
            break;
        case 39:
            nStatus = PlaySequenceOnce();
            break;
        case 40:
            nStatus = HoldSequence();
            break;
        case 128:
            nStatus = PlayUntilShown();
            break;
        case 129:
            nStatus = PlayUntilHidden();
            break;
        case 24:
            nStatus = StopInPlace();
            break;
        case ActionId::SetTimerRange:
        case 206:
            nStatus = FaceDirection();
            break;
        case 229:
            pTarget = GetTargetShare(TYPE_AIBASE);
            // The pointer goes on unchecked, and the checks in other cases show that it can be
            // null, so FaceTarget has to accept null.
            nStatus = FaceTarget(pTarget);
            break;
        case ActionId::SwapVariables:
            nStatus = WaitForSignal();
            break;
        case ActionId::LinkAreas:
            nStatus = MoveToPointThenNotify();
            break;
        case 107:
            nStatus = MoveByOffset();
            break;
        case ActionId::HandOver:
            nStatus = SelectWeaponAbilityAction();
            break;
        case 124:
            nStatus = AttackWildly();
            break;
        case 249:
            nStatus = SaveLocation(m_currAction.m_nParam1, m_currAction.m_nParam2, m_currAction.m_nParam3);
            break;
        case 237:
        case 262:
            nStatus = ReturnToSavedLocation();
            break;
        case ActionId::SlipAway:
        case 176:
            nStatus = LeaveAreaOffScreen();
            break;
        case 239:
        case 240:
        case 242: {
            pTarget = GetTargetShare(TYPE_SPRITE);
            CGameSprite* pSprite = static_cast<CGameSprite*>(pTarget);
            nStatus = ACTION_DONE;
            // With no target the action still ends as done, because the status was set just
            // before. The break leaves the whole switch.
            if (pSprite == nullptr) break;
            const LONG nIndex = m_currAction.m_nParam1;
            if (nId == 242) {
                // The index is narrowed to a SHORT and the third parameter to its low byte, so
                // 0x102 arrives as 2.
                pSprite->ChangeStatistic(static_cast<SHORT>(nIndex), m_currAction.m_nParam2,
                                         static_cast<BYTE>(m_currAction.m_nParam3 & 0xFF));
            } else {
                // Action 240 adds to the counter and 239 overwrites it, by starting from 0. With a
                // counter at 5 and a second parameter of 3, 240 stores 8 and 239 stores 3. The sum
                // is made in DWORD because overflow of a signed LONG is undefined, while unsigned
                // arithmetic wraps.
                const LONG nBase = nId == 240 ? pSprite->GetLocalCounter(nIndex) : 0;
                pSprite->SetLocalCounter(nIndex, static_cast<LONG>(static_cast<DWORD>(nBase) +
                                                                   static_cast<DWORD>(m_currAction.m_nParam2)));
            }
            break;
        }
        case 225:
            // Only the low 16 bits of the first parameter count, read as signed: 0xFFFF becomes
            // -1.
            nStatus = MoveToArea(m_currAction.m_sParam1, m_currAction.m_ptParam,
                                 static_cast<SHORT>(m_currAction.m_nParam1 & 0xFFFF), 0);
            break;
        case ActionId::LeaveAreaFor:
            nStatus = TravelToArea();
            break;
        case 93:
            nStatus = UseTravelRegion();
            break;
        case ActionId::Enlist:
            nStatus = JoinParty();
            break;
        case 21:
            nStatus = LeaveParty();
            break;
        case 9:
            nStatus = DropItemByName();
            break;
        case 224:
            nStatus = GiveItemsToParty();
            break;
        case 15:
            pTarget = GetTargetShare(TYPE_SPRITE);
            nStatus = CreatureActionBodies::GiveItemToTarget(*this, pTarget);
            break;
        case 11:
            nStatus = CreatureActionBodies::ApplyItemEquipEffects(*this);
            break;
        case 111:
            // This body reports no status, so the case sets one itself.
            CreatureActionBodies::RemoveMinHitPointItemEffects(*this);
            nStatus = ACTION_DONE;
            break;
        case 119:
            nStatus = DropInventoryItem(FALSE, CString());
            break;
        case 251:
            pTarget = GetTargetShare(TYPE_SPRITE);
            // The target drops its own item, not this creature. Here a missing target is an error,
            // while action 233 treats it as done.
            nStatus = pTarget != nullptr ? static_cast<CGameSprite*>(pTarget)->DropInventoryItem(FALSE, CString())
                                         : ACTION_ERROR;
            break;
        case ActionId::StepToFacing:
            nStatus = LeaveForWorldMap();
            break;
        case 233:
            pTarget = GetTargetShare(TYPE_SPRITE);
            nStatus = pTarget != nullptr ? static_cast<CGameSprite*>(pTarget)->SetDeactivated(
                                               static_cast<BYTE>(m_currAction.m_nParam1 & 0xFF))
                                         : ACTION_DONE;
            break;
        case 236:
            nStatus = SaveCurrentLocation();
            break;
        case ActionId::OpenShop:
            pTarget = GetTargetShare(TYPE_SPRITE);
            nStatus = CreatureActionBodies::OpenStore(*this, pTarget);
            break;
        case 5:
            pTarget = GetTargetShare(TYPE_SPRITE);
            nStatus = ACTION_ERROR;
            break;
        case 14:
            pTarget = GetTargetShare(0);
            nStatus = ACTION_DONE;
            break;
        case 20:
            pTarget = GetTargetShare(TYPE_SPRITE);
            nStatus = ACTION_DONE;
            break;
        case 194:
        case 219:
            nStatus = CreatureActionBodies::ChangeIntoCreature(*this);
            break;
        default:
            // No share can be open here, as pTarget is still null, so leaving early skips no
            // release.
            return FALSE;
    }
    // The one place where a share ends, reached by each handled case; cases without a target
    // arrive with null and skip it.
    if (pTarget != nullptr) ReleaseObject(pTarget->GetId());
    return TRUE;
}
