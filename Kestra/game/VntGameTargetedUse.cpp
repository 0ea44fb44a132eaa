// The single selected creature uses its current action-bar button (a spell,
// an item ability or a special ability) on a point of the ground or on an
// object the player clicked: the action goes to the front of its emptied
// queue as a player order.
#include <vector>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "creatures/GameSprite.h"
#include "game/VntGame.h"
#include "objects/GameObjectArray.h"
#include "script/AIAction.h"
#include "script/AIObjectType.h"

namespace {

// Button kinds with actions of their own.
constexpr SHORT KIND_ITEM = 2;
constexpr SHORT KIND_SPECIAL_ABILITY = 3;
constexpr SHORT KIND_SPECIAL_INNATE = 4;
constexpr SHORT KIND_SPECIAL_IMMEDIATE = 5;
// The actions built: on a point, on an object.
constexpr SHORT ACTION_USE_ITEM_POINT = 97;
constexpr SHORT ACTION_USE_ITEM = 34;
constexpr SHORT ACTION_SPECIAL_POINT = 192;
constexpr SHORT ACTION_SPECIAL = 191;
constexpr SHORT ACTION_INNATE_POINT = 114;
constexpr SHORT ACTION_INNATE = 113;
constexpr SHORT ACTION_SPELL_POINT = 95;
constexpr SHORT ACTION_SPELL = 31;
// What a player's order holds the creature's scripts to.
constexpr SHORT COMMAND_PAUSE = 75;

}  // namespace

// The selected creature, had exclusively, with the targeting that chose the
// use forgotten; null (nothing to do, the targeting kept) unless exactly one
// creature is selected. The cursor modes that lead here start only for one
// creature, but a selection can change between the start and the click, so
// another count is no programmer's error.
CGameSprite* CVntGame::DenySelectedForUse(LONG& nId) {
    std::vector<LONG> aIds;
    m_group.GetMemberIds(aIds);
    if (aIds.size() != 1) return nullptr;
    nId = aIds[0];
    CGameSprite* pSprite = DenyCreature(nId);
    if (pSprite != nullptr) {
        m_nTargetingItemSlot = -1;
        m_nTargetingAbility = -1;
        m_nTargetingSpellIndex = -1;
    }
    return pSprite;
}

void CVntGame::QueueTargetedUse(CGameSprite* pSprite, const CAIAction& cAction) {
    pSprite->ClearActions(FALSE);
    pSprite->m_nCommandPause = COMMAND_PAUSE;
    pSprite->m_orderTargetId = CGameObjectArray::INVALID_INDEX;
    pSprite->InsertAction(cAction);
    pSprite->m_bInterruptPending = TRUE;
}

void CVntGame::UseAbilityAtPoint(const POINT& pt) {
    LONG nId = CGameObjectArray::INVALID_INDEX;
    CGameSprite* pSprite = DenySelectedForUse(nId);
    if (pSprite == nullptr) return;
    const CButtonAbility& c = pSprite->m_currentButton.m_abilityRef;
    CAIAction cAction;
    BOOL bQueue = TRUE;
    switch (c.m_kind) {
        case KIND_ITEM:
            cAction = CAIAction(ACTION_USE_ITEM_POINT, pt, c.m_slot, c.m_abilityIndex);
            break;
        case KIND_SPECIAL_ABILITY:
            pSprite->m_nCastingTicks = -1;
            cAction = CAIAction(ACTION_SPECIAL_POINT, pt, 0, 0);
            cAction.SetString1(c.m_spellRes.GetResRefString());
            break;
        case KIND_SPECIAL_INNATE:
            cAction = CAIAction(ACTION_INNATE_POINT, pt, 0, 0);
            cAction.SetString1(c.m_spellRes.GetResRefString());
            break;
        case KIND_SPECIAL_IMMEDIATE:
            // Takes effect at once, without an action.
            pSprite->CastSpellImmediateAtPoint(c.m_spellRes, pt);
            bQueue = FALSE;
            break;
        default:
            cAction = CAIAction(ACTION_SPELL_POINT, pt, 0, 0);
            cAction.SetString1(c.m_spellRes.GetResRefString());
            break;
    }
    if (bQueue) QueueTargetedUse(pSprite, cAction);
    ReleaseDenyCreature(nId);
}

void CVntGame::UseSelectedOnObject(LONG nTargetId) {
    LONG nId = CGameObjectArray::INVALID_INDEX;
    CGameSprite* pSprite = DenySelectedForUse(nId);
    if (pSprite == nullptr) return;
    CAIObjectType cTarget;
    cTarget.m_nInstance = nTargetId;
    const CButtonAbility& c = pSprite->m_currentButton.m_abilityRef;
    CAIAction cAction;
    BOOL bQueue = TRUE;
    switch (c.m_kind) {
        case KIND_ITEM:
            cAction = CAIAction(ACTION_USE_ITEM, cTarget, c.m_slot, c.m_abilityIndex, 0);
            break;
        case KIND_SPECIAL_ABILITY:
            pSprite->m_nCastingTicks = -1;
            cAction = CAIAction(ACTION_SPECIAL, cTarget, 0, 0, 0);
            cAction.SetString1(c.m_spellRes.GetResRefString());
            break;
        case KIND_SPECIAL_INNATE:
            cAction = CAIAction(ACTION_INNATE, cTarget, 0, 0, 0);
            cAction.SetString1(c.m_spellRes.GetResRefString());
            break;
        case KIND_SPECIAL_IMMEDIATE: {
            // As on a point: no action; the target is held for the length of
            // the cast, and a target gone by now takes nothing.
            CGameObject* pTarget = nullptr;
            if (nTargetId == nId) {
                pSprite->CastSpellImmediate(c.m_spellRes, pSprite);
            } else if (m_cObjectArray.GetShareWaiting(nTargetId, CGameObjectArray::THREAD_ASYNCH, &pTarget) ==
                       CGameObjectArray::SUCCESS) {
                pSprite->CastSpellImmediate(c.m_spellRes, pTarget);
                m_cObjectArray.ReleaseShare(nTargetId, CGameObjectArray::THREAD_ASYNCH);
            }
            bQueue = FALSE;
            break;
        }
        default:
            cAction = CAIAction(ACTION_SPELL, cTarget, 0, 0, 0);
            cAction.SetString1(c.m_spellRes.GetResRefString());
            break;
    }
    if (bQueue) QueueTargetedUse(pSprite, cAction);
    ReleaseDenyCreature(nId);
}
