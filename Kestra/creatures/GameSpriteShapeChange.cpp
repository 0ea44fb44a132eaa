// Actions 194 and 219: a new creature takes the acting creature's place, at
// its position, with its facing, its hit points and copies of its timed
// effects. A creature outside the party then leaves on its next tick, so it
// seems to turn into the new one; a party member stays beside it.
#include <cstring>
#include <string>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "areas/GameArea.h"
#include "creatures/GameSprite.h"
#include "creatures/GameSpriteActionBodies.h"
#include "effects/GameEffect.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageEffect.h"
#include "messages/MessageHandler.h"
#include "objects/GameAIBase.h"
#include "objects/GameObjectArray.h"
#include "res/TkKeyTable.h"
#include "res/TkResTypes.h"
#include "script/AIObjectAccess.h"
#include "script/Variable.h"
#include "script/VariableHash.h"

namespace {

constexpr SHORT ACTION_CHANGE_QUIETLY = 219;
constexpr DWORD OPCODE_VISUAL_EFFECT = 141;
// The flash, the glow and the smoke that mark a change, in that order.
constexpr LONG CHANGE_VISUALS[] = {14, 12, 13};

using MessagePosting::Post;
using A = CGameAIBase;

}  // namespace

SHORT CreatureActionBodies::ChangeIntoCreature(CGameSprite& cActor) {
    CVntGame* pGame = Game();
    if (pGame == nullptr || g_pKestraTalvik == nullptr) return A::ACTION_ERROR;
    if (pGame->GetCharacterPortraitNum(cActor.GetId()) == -1) cActor.m_bRemovePending = TRUE;
    const POINT ptAt = cActor.m_pos;
    const CResRef cName(cActor.m_currAction.m_sParam1);
    if (!cName.IsValid() || g_pKestraTalvik->cDimm.m_cKeyTable.FindKey(cName, CRES_TYPE_CRE, FALSE) == nullptr) {
        return A::ACTION_ERROR;
    }
    CGameSprite* pNew = CGameSprite::CreateFromResource(
        cName, 0, cActor.m_expiryTime, cActor.m_nWanderRange, cActor.m_nReturnRange, cActor.m_schedule,
        cActor.m_posRangeCentre.x, cActor.m_posRangeCentre.y, static_cast<WORD>(cActor.m_nDirection));
    if (pNew == nullptr) return A::ACTION_INTERRUPTABLE;
    const LONG nNewId = pNew->m_id;
    CGameObject* pObject = nullptr;
    if (pGame->m_cObjectArray.GetDenyWaiting(nNewId, CGameObjectArray::THREAD_ASYNCH, &pObject) !=
        CGameObjectArray::SUCCESS) {
        // The action runs again: the creature it could not place would stay
        // in the registry beside the next one.
        if (pGame->m_cObjectArray.DeleteWaiting(nNewId, CGameObjectArray::THREAD_ASYNCH, nullptr) ==
            CGameObjectArray::SUCCESS) {
            delete pNew;
        } else {
            PlatformLog("Creature %s made for a change of shape cannot be taken or removed",
                        static_cast<LPCSTR>(cName.GetResRefString()));
        }
        return A::ACTION_INTERRUPTABLE;
    }
    pNew->SetResRef(cName);
    if (cActor.m_pArea != nullptr) {
        pNew->EnterAreaAt(cActor.m_pArea, ptAt, cActor.m_nDirection);
        if (pNew->m_scriptName[0] != 0) {
            CVariable cEntry;
            cEntry.SetName(pNew->GetScriptName());
            cEntry.m_nValue = nNewId;
            cActor.m_pArea->GetNamedCreatures()->AddKey(cEntry);
        }
    }
    pNew->SetBaseHitPoints(cActor.GetBaseHitPoints());
    for (POSITION pos = cActor.m_timedEffects.GetHeadPosition(); pos != nullptr;) {
        const CGameEffect* pEffect = cActor.m_timedEffects.GetNext(pos);
        if (pEffect != nullptr) pNew->m_timedEffects.AddTail(pEffect->Copy());
    }
    pGame->m_cObjectArray.ReleaseDeny(nNewId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
    if (cActor.m_currAction.m_nId != ACTION_CHANGE_QUIETLY) {
        for (const LONG nVisual : CHANGE_VISUALS) {
            ITEM_EFFECT cRecord;
            CGameEffect::ClearItemEffect(&cRecord, static_cast<WORD>(OPCODE_VISUAL_EFFECT));
            memset(cRecord.res, 0, sizeof(cRecord.res));
            cRecord.dwFlags = nVisual;
            cRecord.durationType = CGameEffect::TIMING_PERMANENT;
            CGameEffect* pEffect =
                CGameEffect::CreateFromItemEffect(&cRecord, cActor.m_pos, cActor.GetId(), POINT{-1, -1});
            if (pEffect != nullptr) Post(new CMessageAddEffect(pEffect, cActor.GetId(), nNewId));
        }
    }
    return A::ACTION_DONE;
}
