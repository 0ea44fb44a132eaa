// The causes behind a request (communication type 1): a machine asks the
// controller of an object to change it only for what its own objects do to
// that object now, and each subtype has its honest roads:
// - an effect comes from the sender's creature that strikes or casts at the
//   object from where it stands, or from its projectile that flies at it;
//   from ours only as our projectile carries it there; without a source only
//   the party's experience, after a kill or a reward of the sender's game;
// - a talk's requests come while the sender's creature talks with the
//   object; a thief's (the pocket picked, the lock, the trap) while the
//   thief stands at it; a door is worked by its opener standing at it;
// - a script's requests come from a script of an object of the sender's
//   that holds the action that sends them (the host cannot see a peer's
//   script run, only what its objects' scripts hold);
// - a group's order reaches a member that the sender held until moments
//   ago, as the party screen hands members over.
// Standing in the object's area is no hand in it. The host speaks for the
// area's objects and the game's events, and is heard without a cause.
#include <algorithm>
#include <initializer_list>

#include "KestraTalvik.h"
#include "WinTime.h"
#include "areas/AreaListSlots.h"
#include "areas/GameArea.h"
#include "creatures/GameSprite.h"
#include "creatures/Item.h"
#include "dialog/GameDialog.h"
#include "effects/GameEffect.h"
#include "game/GameAccess.h"
#include "game/GameGroup.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "messages/Message.h"
#include "messages/MessageAction.h"
#include "messages/MessageAuthority.h"
#include "messages/MessageAuthorityChecks.h"
#include "messages/MessageBaseActions.h"
#include "messages/MessageDialog.h"
#include "messages/MessageDoor.h"
#include "messages/MessageEffect.h"
#include "messages/MessageScriptState.h"
#include "net/TkNetwork.h"
#include "net/TkPeerLog.h"
#include "objects/GameContainer.h"
#include "objects/GameDoor.h"
#include "objects/GameObjectArray.h"
#include "objects/GameTrigger.h"
#include "projectiles/Projectile.h"
#include "screens/ScreenWorldDoor.h"
#include "script/AIAction.h"
#include "script/AIResponse.h"

using AuthorityChecks::ControlledBy;
using AuthorityChecks::ControllerOf;

namespace {

constexpr BYTE T = CGameObjectArray::THREAD_ASYNCH;

// How far, in pixels, what a creature does by hand reaches: a blow, a
// pocket, a lock, a door. The copy here of a walking creature trails the
// creature by a step or two, which the reach allows for.
constexpr LONG REACH_CONTACT = 128;
// What a creature does by sight (a spell cast at once, a turning) reaches a
// little past its visual range, for the same reason.
constexpr LONG REACH_SIGHT_SLACK = 64;

constexpr WORD OPCODE_EXPERIENCE = 104;

constexpr SHORT ACTION_GIVE_ITEM = 15;
constexpr SHORT ACTION_RUN_AWAY_FROM = 184;
constexpr SHORT ACTION_APPLY_SPELL = 160;
constexpr SHORT ACTION_WAIT_RELEASE = CGameGroup::ACTION_WAIT_RELEASE;

// The script actions whose bodies post each request to another object.
constexpr SHORT ACTION_SIGNAL_TARGET = 16;
constexpr SHORT ACTION_SEND_TRIGGER = 62;
constexpr SHORT ACTION_CALL_OUT = 106;
constexpr SHORT ACTION_CALL_OUT_AREA = 212;
constexpr SHORT ACTION_DISTRIBUTE_SCRIPT = 120;
constexpr SHORT ACTION_CLEAR_ACTIONS_IN_AREA = 123;
constexpr SHORT ACTION_CLEAR_TARGET_ACTIONS = 133;
constexpr SHORT ACTION_CREATE_ITEM_FOR_TARGET = 140;
constexpr SHORT ACTION_OPEN_DOOR = 143;
constexpr SHORT ACTION_CLOSE_DOOR = 144;
constexpr SHORT ACTION_LOCK = 195;
constexpr SHORT ACTION_UNLOCK = 196;
constexpr SHORT ACTION_FIRE_SPAWN_POINT = 211;
constexpr std::initializer_list<SHORT> ACTIONS_TAKING_PARTY_ITEMS = {116, 188, 193, 204, 220, 226};
constexpr std::initializer_list<SHORT> ACTIONS_REWARDING_PARTY = {164, 165, 238};
constexpr SHORT ACTION_ADD_EXPERIENCE_PARTY = 164;

// A scripted object's reward is handed out at most this often: a script's
// reward is guarded by its own variables, run once, and a peer cannot make
// one reward many.
constexpr DWORD SCRIPT_REWARD_MS = 6000;

// The request, with what every check asks of it.
struct SAsk {
    CVntGame* pGame;
    CNetwork* pNet;
    DWORD nSender;
    DWORD nLocal;
    BOOL bHosting;
    BOOL bFromHost;
    CMessage* pMessage;
};

// Where an object stands, as a check needs it.
struct SPlace {
    BOOL bFound = FALSE;
    BYTE nType = 0;
    CGameArea* pArea = nullptr;
    POINT pt = {0, 0};
    DWORD nController = 0;
    BOOL bAlive = FALSE;
    LONG nSight = 0;
    SHORT nAction = 0;
    BOOL bInStore = FALSE;
};

SPlace PlaceOf(CVntGame* pGame, LONG nId) {
    SPlace c;
    CGameObject* pObject = nullptr;
    if (nId == CGameObjectArray::INVALID_INDEX ||
        pGame->m_cObjectArray.GetShareWaiting(nId, T, &pObject) != CGameObjectArray::SUCCESS) {
        return c;
    }
    c.bFound = TRUE;
    c.nType = pObject->GetObjectType();
    c.pArea = pObject->m_pArea;
    c.pt = *pObject->GetPos();
    c.nController = static_cast<DWORD>(pObject->m_remotePlayerID);
    c.bAlive = TRUE;
    if ((c.nType & CGameObject::TYPE_AIBASE) != 0) {
        CGameAIBase* pBase = static_cast<CGameAIBase*>(pObject);
        c.nSight = pBase->GetVisualRange();
        c.nAction = pBase->m_currAction.m_nId;
    }
    if (c.nType == CGameObject::TYPE_SPRITE) {
        const CGameSprite* pSprite = static_cast<const CGameSprite*>(pObject);
        c.bAlive = pSprite->IsAlive();
        c.bInStore = pSprite->m_bInStore == 1;
    }
    pGame->m_cObjectArray.ReleaseShare(nId, T, INFINITE);
    return c;
}

BOOL Within(const SPlace& cFrom, const SPlace& cTo, LONG nReach) {
    if (!cFrom.bFound || !cTo.bFound || cFrom.pArea == nullptr || cFrom.pArea != cTo.pArea) return FALSE;
    const long long dx = cFrom.pt.x - cTo.pt.x;
    const long long dy = cFrom.pt.y - cTo.pt.y;
    return dx * dx + dy * dy <= static_cast<long long>(nReach) * nReach;
}

BOOL IsSendersOwn(const SAsk& a, const SPlace& c) {
    return c.bFound && ControlledBy(a.pNet, c.nController, a.nSender, a.bFromHost);
}

// Whose objects a search near the target takes.
enum class EWhose { SENDERS, ANYONES };

// Whether an object (the sender's, or anyone's) of one of the types (0: any
// scripted object) stands alive (or, with bDeadToo, lies) within the reach
// of the target, and fnAlso answers TRUE for it.
BOOL HasNear(const SAsk& a, EWhose eWhose, LONG nReach, BYTE nType,
             const std::function<BOOL(LONG, const SPlace&)>& fnAlso, BOOL bDeadToo) {
    const SPlace cTarget = PlaceOf(a.pGame, a.pMessage->m_targetId);
    if (cTarget.pArea == nullptr) return FALSE;
    CGameArea* pArea = cTarget.pArea;
    for (BYTE nList = 0; nList < CGameArea::NUM_LISTS; nList++) {
        for (CPtrList* pList : {&pArea->m_lVertSort[nList], &pArea->m_lVertSortAdd[nList]}) {
            for (POSITION pos = pList->GetHeadPosition(); pos != nullptr;) {
                const LONG nId = SlotToId(pList->GetNext(pos));
                if (nId == a.pMessage->m_targetId) continue;
                const SPlace c = PlaceOf(a.pGame, nId);
                const BOOL bKind = nType == 0 ? (c.nType & CGameObject::TYPE_AIBASE) != 0 : c.nType == nType;
                const BOOL bWhose = eWhose == EWhose::ANYONES || IsSendersOwn(a, c);
                if (!bKind || !(c.bAlive || bDeadToo) || !bWhose || !Within(c, cTarget, nReach)) continue;
                if (!fnAlso || fnAlso(nId, c)) return TRUE;
            }
        }
    }
    return FALSE;
}

BOOL SenderHasNear(const SAsk& a, LONG nReach, BYTE nType, const std::function<BOOL(LONG, const SPlace&)>& fnAlso,
                   BOOL bDeadToo = FALSE) {
    return HasNear(a, EWhose::SENDERS, nReach, nType, fnAlso, bDeadToo);
}

BOOL CreatureOfSenderAtHand(const SAsk& a) { return SenderHasNear(a, REACH_CONTACT, CGameObject::TYPE_SPRITE, {}); }

// Whether a script of an object of the sender's holds one of the actions.
BOOL ScriptsHold(const SAsk& a, std::initializer_list<SHORT> aActions,
                 const std::function<BOOL(const CAIAction&)>& fnMatch = {}) {
    for (SHORT nAction : aActions) {
        if (CMessageAuthority::ScriptsOfPlayerHold(a.nSender, nAction, fnMatch)) return TRUE;
    }
    return FALSE;
}

// The conversation loaded here, while one runs.
const CGameDialog* RunningDialog() {
    CScreenWorldDoor* pWorld = World();
    if (pWorld == nullptr || !pWorld->m_bInDialog) return nullptr;
    return &pWorld->m_dialog;
}

// Whether a creature of the sender's talks with the target now.
BOOL TalksWithTarget(const SAsk& a) {
    const CGameDialog* pDialog = RunningDialog();
    if (pDialog == nullptr) return FALSE;
    const LONG nTarget = a.pMessage->m_targetId;
    LONG nOther = CGameObjectArray::INVALID_INDEX;
    if (pDialog->m_idSpeaker == nTarget) nOther = pDialog->m_idProtagonist;
    if (pDialog->m_idProtagonist == nTarget) nOther = pDialog->m_idSpeaker;
    // A creature that talks with itself is the sender's when the target is.
    if (nOther == nTarget) return IsSendersOwn(a, PlaceOf(a.pGame, nTarget));
    return IsSendersOwn(a, PlaceOf(a.pGame, nOther));
}

// Whether a reply of the running conversation holds the actions, in order.
BOOL DialogHoldsResponse(const CAIResponse& cResponse) {
    const CGameDialog* pDialog = RunningDialog();
    if (pDialog == nullptr) return FALSE;
    for (int nState = 0; nState < pDialog->GetStateCount(); nState++) {
        const CGameDialogEntry* pEntry = pDialog->GetState(nState);
        for (int nReply = 0; pEntry != nullptr && nReply < pEntry->GetSize(); nReply++) {
            const CAIResponse& cReply = pEntry->GetAt(nReply)->m_actions;
            if (cReply.m_actions.GetCount() != cResponse.m_actions.GetCount()) continue;
            BOOL bSame = TRUE;
            POSITION p1 = cReply.m_actions.GetHeadPosition();
            POSITION p2 = cResponse.m_actions.GetHeadPosition();
            while (bSame && p1 != nullptr && p2 != nullptr) {
                bSame = cReply.m_actions.GetNext(p1)->m_nId == cResponse.m_actions.GetNext(p2)->m_nId;
            }
            if (bSame) return TRUE;
        }
    }
    return FALSE;
}

// Whether the sender held the target until moments ago: an order it gave
// a group with the target in it is still on its way.
BOOL OrderedWhileHeld(const SAsk& a) { return CMessageAuthority::HeldLatelyBy(a.nSender, a.pMessage->m_targetId); }

const char* const NO_CAUSE = "Message 'C' %u from player slot %d refused: nothing of the sender's does that to its object now";

// ---- Effects ----

// The experience of a script's reward that a scripted object of the
// sender's may hand out, noted at most once a while for the sender.
BOOL ScriptRewards(const SAsk& a) {
    struct SRefill {
        DWORD nPlayerId;
        DWORD nAt;
    };
    static SRefill s_aRefills[CNETWORK_MAX_PLAYERS] = {};
    const DWORD nNow = GetTickCount();
    SRefill* pSlot = &s_aRefills[0];
    for (SRefill& r : s_aRefills) {
        if (r.nPlayerId == a.nSender) {
            pSlot = &r;
            break;
        }
        if (nNow - r.nAt > nNow - pSlot->nAt) pSlot = &r;
    }
    if (pSlot->nPlayerId == a.nSender && pSlot->nAt != 0 && nNow - pSlot->nAt < SCRIPT_REWARD_MS) return FALSE;
    LONG nMost = -1;
    for (SHORT nAction : ACTIONS_REWARDING_PARTY) {
        CMessageAuthority::ScriptsOfPlayerHold(a.nSender, nAction, [&](const CAIAction& c) {
            LONG n = 0x7FFFFFFF / 2;
            if (c.m_nId == ACTION_ADD_EXPERIENCE_PARTY) n = std::max<LONG>(c.m_nParam1, 0);
            if (c.m_nId == 238) n = std::max<LONG>(CGameAIBase::ExperienceOfTableRow(c.m_sParam1), 0);
            nMost = std::max(nMost, n);
            return FALSE;
        });
    }
    if (nMost <= 0) return FALSE;
    *pSlot = {a.nSender, nNow == 0 ? 1u : nNow};
    CMessageAuthority::NoteReward(a.nSender, static_cast<DWORD>(nMost));
    return TRUE;
}

// An effect without a source: the party's experience, which the game that
// runs a kill or a reward hands each living member.
const char* RefuseSourceless(const SAsk& a, const CGameEffect& cEffect, LONG nTarget) {
    if (a.bFromHost) return nullptr;
    if (cEffect.m_effectId != OPCODE_EXPERIENCE) {
        return "Message 'C' %u from player slot %d refused: it names no source, and only the party's experience "
               "comes without one";
    }
    if (a.pGame->GetCharacterPortraitNum(nTarget) == -1) {
        return "Message 'C' %u from player slot %d refused: the party's experience goes to party members only";
    }
    const DWORD nAmount = cEffect.m_effectAmount > 0 ? static_cast<DWORD>(cEffect.m_effectAmount) : 0;
    if (CMessageAuthority::TakeReward(a.nSender, nAmount)) return nullptr;
    if (ScriptRewards(a) && CMessageAuthority::TakeReward(a.nSender, nAmount)) return nullptr;
    return "Message 'C' %u from player slot %d refused: its experience follows no kill or reward of the sender's "
           "game";
}

// An effect for the target given: a batch's elements each name their own.
const char* RefuseEffect(const SAsk& a, const CGameEffect& cEffect, LONG nTarget) {
    const LONG nSource = cEffect.m_sourceId;
    if (nSource == CGameObjectArray::INVALID_INDEX) return RefuseSourceless(a, cEffect, nTarget);
    const SPlace cSource = PlaceOf(a.pGame, nSource);
    if (!cSource.bFound) return "Message 'C' %u from player slot %d refused: its source is gone";
    if (IsSendersOwn(a, cSource)) {
        if (a.bFromHost || CProjectile::IsAimedAt(nSource, nTarget)) return nullptr;
        const SPlace cTarget = PlaceOf(a.pGame, nTarget);
        if (!cSource.bAlive) return "Message 'C' %u from player slot %d refused: its source lies dead";
        // A blow carries the weapon's damage, without a resource; what a
        // spell or an item does bears its name and reaches as far as its
        // caster sees.
        const BOOL bBlow = cEffect.m_effectId == CGameEffect::OPCODE_DAMAGE && cEffect.m_sourceRes.IsEmpty();
        const LONG nReach = bBlow ? REACH_CONTACT : cSource.nSight + REACH_SIGHT_SLACK;
        if (Within(cSource, cTarget, nReach)) return nullptr;
        return "Message 'C' %u from player slot %d refused: its source does not reach its object from where it "
               "stands";
    }
    if (!ControlledBy(a.pNet, cSource.nController, a.nLocal, a.bHosting)) {
        return "Message 'C' %u from player slot %d refused: it acts for an object of another player";
    }
    // The copy of our projectile on the sender's machine delivers there
    // what ours carries here.
    if (CProjectile::CarriesTo(nSource, nTarget, cEffect)) return nullptr;
    return "Message 'C' %u from player slot %d refused: it names an object of ours as its source, and no "
           "projectile of ours carries it there";
}

const char* RefuseAddEffect(const SAsk& a) {
    const CGameEffect* pEffect = static_cast<CMessageAddEffect*>(a.pMessage)->m_pEffect;
    if (pEffect == nullptr) return nullptr;
    return RefuseEffect(a, *pEffect, a.pMessage->m_targetId);
}

const char* RefuseEffectBatch(const SAsk& a) {
    auto& lElements = static_cast<CMessageAddEffectList*>(a.pMessage)->m_lMessages;
    for (POSITION pos = lElements.GetHeadPosition(); pos != nullptr;) {
        const CMessageAddEffect* pElement = lElements.GetNext(pos);
        if (pElement->m_pEffect == nullptr) continue;
        if (const char* pCause = RefuseEffect(a, *pElement->m_pEffect, pElement->m_targetId)) return pCause;
    }
    return nullptr;
}

// ---- Actions ----

BOOL NamesSendersCreatureWithin(const SAsk& a, const CAIObjectType& cType, LONG nReach) {
    const SPlace c = PlaceOf(a.pGame, cType.m_nInstance);
    return c.nType == CGameObject::TYPE_SPRITE && c.bAlive && IsSendersOwn(a, c) &&
           Within(c, PlaceOf(a.pGame, a.pMessage->m_targetId), nReach);
}

// Whether the target holds an item of the name in a slot a thief reaches.
BOOL TargetCarries(const SAsk& a, const CString& sName) {
    CGameSprite* pSprite = static_cast<CGameSprite*>(a.pGame->m_cObjectArray.Share(
        a.pMessage->m_targetId, CGameObjectArray::SHARE_WAIT | CGameObjectArray::SHARE_CREATURE));
    if (pSprite == nullptr) return FALSE;
    BOOL bCarries = FALSE;
    const CResRef cName(sName);
    for (CItem* pItem : pSprite->m_equipment.m_items) {
        if (pItem != nullptr && !pItem->GetResRef().IsNotEqual(cName)) bCarries = TRUE;
    }
    a.pGame->m_cObjectArray.ReleaseShare(a.pMessage->m_targetId, CGameObjectArray::THREAD_ASYNCH);
    return bCarries;
}

const char* RefuseInsertAction(const SAsk& a) {
    const CAIAction& c = static_cast<CMessageInsertAction*>(a.pMessage)->m_action;
    // The pocket picked: the victim hands the thief the item it took.
    if (c.m_nId == ACTION_GIVE_ITEM && NamesSendersCreatureWithin(a, c.m_target, REACH_CONTACT) &&
        TargetCarries(a, c.m_sParam1)) {
        return nullptr;
    }
    // The turned undead runs from the one who turned it.
    if (c.m_nId == ACTION_RUN_AWAY_FROM) {
        const SPlace cTurner = PlaceOf(a.pGame, c.m_target.m_nInstance);
        if (NamesSendersCreatureWithin(a, c.m_target, cTurner.nSight + REACH_SIGHT_SLACK)) return nullptr;
    }
    // The stop that a script's clearing of the area's actions puts first.
    if (c.m_nId == 0 && ScriptsHold(a, {ACTION_CLEAR_ACTIONS_IN_AREA})) return nullptr;
    if (OrderedWhileHeld(a)) return nullptr;
    return NO_CAUSE;
}

const char* RefuseAddAction(const SAsk& a) {
    const CAIAction& c = static_cast<CMessageAddAction*>(a.pMessage)->m_action;
    // A script forwards an action it names for another object as it holds
    // it; the actor it named is cleared on the way.
    const BOOL bForwarded = ScriptsHold(a, {c.m_nId}, [&](const CAIAction& cHeld) {
        return !cHeld.m_actor.Matches(CAIObjectType::WILDCARD, FALSE, FALSE) || !cHeld.m_actor.m_sName.IsEmpty() ||
                       cHeld.m_actor.m_identifiers[0] != 0
                   ? cHeld.m_nParam1 == c.m_nParam1 && cHeld.m_sParam1 == c.m_sParam1 && cHeld.m_sParam2 == c.m_sParam2
                   : FALSE;
    });
    if (bForwarded) return nullptr;
    // A temple's cure, bought by a customer of the sender's in the store.
    if (c.m_nId == ACTION_APPLY_SPELL && a.pGame->GetCharacterPortraitNum(a.pMessage->m_targetId) != -1 &&
        SenderHasNear(a, 0x7FFFFFFF, CGameObject::TYPE_SPRITE, [](LONG, const SPlace& cIn) { return cIn.bInStore; })) {
        return nullptr;
    }
    if (OrderedWhileHeld(a)) return nullptr;
    return NO_CAUSE;
}

const char* RefuseInsertResponse(const SAsk& a) {
    const CAIResponse& c = static_cast<CMessageInsertResponse*>(a.pMessage)->m_response;
    // A reply's actions, run by the speaker that the sender's creature
    // talks with; a cut scene's, handed out by a script.
    if (TalksWithTarget(a) && DialogHoldsResponse(c)) return nullptr;
    if (ScriptsHold(a, {ACTION_DISTRIBUTE_SCRIPT})) return nullptr;
    return NO_CAUSE;
}

// ---- Items ----

const char* RefuseAddItem(const SAsk& a) {
    const CItem* pItem = static_cast<CMessageAddItem*>(a.pMessage)->m_pItem;
    if (pItem == nullptr) return NO_CAUSE;
    if (ScriptsHold(a, {ACTION_CREATE_ITEM_FOR_TARGET},
                    [&](const CAIAction& c) { return pItem->GetResRef().IsEqualString(c.m_sParam1); })) {
        return nullptr;
    }
    return "Message 'C' %u from player slot %d refused: it gives an item the sender's game cannot show it had";
}

const char* RefuseDestroySlotItem(const SAsk& a) {
    if (a.pGame->GetCharacterPortraitNum(a.pMessage->m_targetId) != -1 && ScriptsHold(a, ACTIONS_TAKING_PARTY_ITEMS)) {
        return nullptr;
    }
    return NO_CAUSE;
}

const char* RefuseContainerItem(const SAsk& a) {
    // A pile or a container is handled by the hand of a creature beside it:
    // one that reaches into it, or one that falls and drops what it held
    // there.
    if (SenderHasNear(a, REACH_CONTACT, CGameObject::TYPE_SPRITE, {}, TRUE)) return nullptr;
    return NO_CAUSE;
}

// ---- Doors, containers and thieves ----

const char* RefuseDoorToggle(const SAsk& a) {
    const SPlace cOpener = PlaceOf(a.pGame, a.pMessage->m_sourceId);
    if (!cOpener.bFound) return "Message 'C' %u from player slot %d refused: it names no object of the sender";
    if (!IsSendersOwn(a, cOpener)) {
        return "Message 'C' %u from player slot %d refused: it acts for an object of another player";
    }
    if (cOpener.bAlive && Within(cOpener, PlaceOf(a.pGame, a.pMessage->m_targetId), REACH_CONTACT)) return nullptr;
    if (ScriptsHold(a, {ACTION_OPEN_DOOR, ACTION_CLOSE_DOOR})) return nullptr;
    return NO_CAUSE;
}

const char* RefuseLockFlags(const SAsk& a) {
    const DWORD dwNew = static_cast<CMessageSetLockFlags*>(a.pMessage)->m_dwFlags;
    CGameObject* pObject = nullptr;
    const LONG nTarget = a.pMessage->m_targetId;
    if (a.pGame->m_cObjectArray.GetShareWaiting(nTarget, T, &pObject) != CGameObjectArray::SUCCESS) return NO_CAUSE;
    DWORD dwOld = 0;
    DWORD dwLocked = 0;
    if (pObject->GetObjectType() == CGameObject::TYPE_DOOR) {
        dwOld = static_cast<CGameDoor*>(pObject)->m_dwFlags;
        dwLocked = CGameDoor::FLAG_LOCKED;
    } else if (pObject->GetObjectType() == CGameObject::TYPE_CONTAINER) {
        dwOld = static_cast<CGameContainer*>(pObject)->m_dwFlags;
        dwLocked = CGameContainer::FLAG_LOCKED;
    }
    a.pGame->m_cObjectArray.ReleaseShare(nTarget, T, INFINITE);
    // A lock is picked, locked or unlocked; nothing else of the object
    // changes by it.
    if (dwLocked == 0 || ((dwNew ^ dwOld) & ~dwLocked) != 0) {
        return "Message 'C' %u from player slot %d refused: it changes more of its object than a lock";
    }
    const BOOL bPicked = (dwOld & dwLocked) != 0 && (dwNew & dwLocked) == 0;
    if (bPicked && CreatureOfSenderAtHand(a)) return nullptr;
    if (ScriptsHold(a, {ACTION_LOCK, ACTION_UNLOCK})) return nullptr;
    return NO_CAUSE;
}

// A thief's work on a trap or a lock, and a door a creature works, make the
// object look at its scripts; so does a script that locks or unlocks it.
const char* RefuseForceScripts(const SAsk& a) {
    if (CreatureOfSenderAtHand(a) || ScriptsHold(a, {ACTION_LOCK, ACTION_UNLOCK})) return nullptr;
    return NO_CAUSE;
}

// ---- Talk ----

// The partner's current action ends, its talk countdown is set and its
// pending talk cleared as the sender's creature talks with it.
const char* RefuseTalk(const SAsk& a) { return TalksWithTarget(a) ? nullptr : NO_CAUSE; }

const char* RefuseDialogPending(const SAsk& a) {
    const LONG nPartner = static_cast<CMessageClearDialogPending*>(a.pMessage)->m_idPartner;
    if (nPartner != CGameObjectArray::INVALID_INDEX && !IsSendersOwn(a, PlaceOf(a.pGame, nPartner))) return NO_CAUSE;
    return RefuseTalk(a);
}

// The feedback of an object of the sender's (a door that stays shut) to
// the creature beside it that tried it.
const char* RefuseFeedback(const SAsk& a) {
    return SenderHasNear(a, REACH_CONTACT, 0, {}) ? nullptr : NO_CAUSE;
}

// ---- Triggers ----

const char* RefuseTrigger(const SAsk& a) {
    const CAITrigger& c = static_cast<CMessageAddTrigger*>(a.pMessage)->m_trigger;
    const LONG nTarget = a.pMessage->m_targetId;
    const SPlace cTarget = PlaceOf(a.pGame, nTarget);
    const SPlace cObject = PlaceOf(a.pGame, c.m_object.m_nInstance);
    if (IsSendersOwn(a, cObject)) {
        // What the sender's object does where the target sees or hears it,
        // its death included; what one of the party tells the others of
        // itself, wherever they are.
        const LONG nReach = std::max(cObject.nSight, cTarget.nSight) + REACH_SIGHT_SLACK;
        if (Within(cObject, cTarget, nReach)) return nullptr;
        if (cObject.pArea != nullptr && cObject.pArea == cTarget.pArea && cTarget.nType == CGameObject::TYPE_AIBASE &&
            cTarget.pArea->m_nAIScriptId == nTarget) {
            return nullptr;
        }
        if (a.pGame->GetCharacterPortraitNum(c.m_object.m_nInstance) != -1 &&
            a.pGame->GetCharacterPortraitNum(nTarget) != -1) {
            return nullptr;
        }
        // A player clicks a region wherever it lies in the view of his
        // creatures' area: its script hears which of them leads the
        // selection, however far off it stands.
        if (c.m_nId == CGameTrigger::TRIGGER_CLICKED && cTarget.nType == CGameObject::TYPE_TRIGGER &&
            cObject.pArea != nullptr && cObject.pArea == cTarget.pArea) {
            return nullptr;
        }
    }
    // A creature of the sender's that the target sees tells it so. Every
    // game looks for the members that see each creature it holds, its copies
    // of ours too, and a creature lying dead is seen as well: a sighting
    // needs only some creature in the target's sight.
    if (c.m_object.m_nInstance == CGameObjectArray::INVALID_INDEX) {
        const LONG nReach = cTarget.nSight + REACH_SIGHT_SLACK;
        if (SenderHasNear(a, nReach, CGameObject::TYPE_SPRITE, {})) return nullptr;
        if (c.m_nId == CGameSprite::TRIGGER_SEEN && c.m_nParam1 == 0 &&
            HasNear(a, EWhose::ANYONES, nReach, CGameObject::TYPE_SPRITE, {}, TRUE)) {
            return nullptr;
        }
    }
    if (ScriptsHold(a, {ACTION_SIGNAL_TARGET, ACTION_SEND_TRIGGER, ACTION_CALL_OUT, ACTION_CALL_OUT_AREA,
                        ACTION_OPEN_DOOR, ACTION_CLOSE_DOOR, ACTION_LOCK, ACTION_UNLOCK},
                    [&](const CAIAction& cHeld) {
                        // The trigger a script sends names its number.
                        return cHeld.m_nId != ACTION_SEND_TRIGGER || cHeld.m_nParam1 == c.m_nId;
                    })) {
        return nullptr;
    }
    // Which trigger it was, whose object it names and where both stood: an
    // honest game sends many, and the refusal alone does not tell them apart.
    const char* pWhose = !cObject.bFound ? "no object" : IsSendersOwn(a, cObject) ? "the sender's" : "another's";
    const SPlace cSource = PlaceOf(a.pGame, a.pMessage->m_sourceId);
    PeerLogOfKind(static_cast<DWORD>(c.m_nId),
                  "Trigger %d for object %ld at %ld,%ld from object %ld at %ld,%ld refused: it names object %ld (%s) "
                  "at %ld,%ld",
                  static_cast<int>(c.m_nId), static_cast<long>(nTarget), static_cast<long>(cTarget.pt.x),
                  static_cast<long>(cTarget.pt.y), static_cast<long>(a.pMessage->m_sourceId),
                  static_cast<long>(cSource.pt.x), static_cast<long>(cSource.pt.y),
                  static_cast<long>(c.m_object.m_nInstance), pWhose, static_cast<long>(cObject.pt.x),
                  static_cast<long>(cObject.pt.y));
    return NO_CAUSE;
}

// ---- The party's movement ----

const char* RefuseReleaseFollower(const SAsk& a) {
    if (OrderedWhileHeld(a)) return nullptr;
    // The member ahead lets the one that waits for it go on.
    const SPlace cTarget = PlaceOf(a.pGame, a.pMessage->m_targetId);
    if (cTarget.nAction == ACTION_WAIT_RELEASE &&
        SenderHasNear(a, cTarget.nSight + REACH_SIGHT_SLACK, CGameObject::TYPE_SPRITE, {})) {
        return nullptr;
    }
    return NO_CAUSE;
}

const char* RefuseOrder(const SAsk& a) { return OrderedWhileHeld(a) ? nullptr : NO_CAUSE; }

// ---- Scripts ----

const char* RefuseUnlessScripted(const SAsk& a, std::initializer_list<SHORT> aActions) {
    return ScriptsHold(a, aActions) ? nullptr : NO_CAUSE;
}

const char* RefuseClearActions(const SAsk& a) {
    return RefuseUnlessScripted(a, {ACTION_CLEAR_ACTIONS_IN_AREA, ACTION_CLEAR_TARGET_ACTIONS});
}

const char* RefuseScriptsOff(const SAsk& a) { return RefuseUnlessScripted(a, {ACTION_DISTRIBUTE_SCRIPT}); }

const char* RefuseSpawn(const SAsk& a) { return RefuseUnlessScripted(a, {ACTION_FIRE_SPAWN_POINT}); }

struct SRequestRule {
    BYTE nSubType;
    const char* (*pfnRefuse)(const SAsk&);
};

// Each request a machine sends another and its honest roads. The triggers
// cleared, a creature joining the party and a reaction value are asked of
// no machine (the table of askers refuses them first).
const SRequestRule s_aRequestRules[] = {
    {0, RefuseInsertAction},      {1, RefuseAddEffect},        {2, RefuseAddItem},
    {5, RefuseClearActions},      {6, RefuseTalk},             {12, RefuseContainerItem},
    {18, RefuseDoorToggle},       {27, RefuseAddAction},       {28, RefuseInsertResponse},
    {34, RefuseDestroySlotItem},  {39, RefuseTalk},            {40, RefuseDialogPending},
    {43, RefuseForceScripts},     {45, RefuseScriptsOff},      {52, RefuseTrigger},
    {58, RefuseReleaseFollower},  {61, RefuseOrder},           {63, RefuseLockFlags},
    {70, RefuseFeedback},         {76, RefuseSpawn},           {105, RefuseEffectBatch},
};

}  // namespace

const char* CMessageAuthority::RefuseRequest(SHORT nPlayerSlot, DWORD nSender, CMessage* pMessage) {
    CNetwork* pNet = Network();
    CVntGame* pGame = Game();
    if (pNet == nullptr || pGame == nullptr) return "Message 'C' %u from player slot %d refused: no game is running";
    const SAsk a = {pGame, pNet, nSender, pNet->GetLocalPlayerID(), Hosting(), CKestraMessage::IsFromHost(nPlayerSlot),
                    pMessage};
    const BYTE nSubType = pMessage->GetMsgSubType();
    // Effects name their sources, which are checked whoever sends them: the
    // host too acts only for what it controls or speaks for.
    if (nSubType == 1 || nSubType == 105) {
        return nSubType == 1 ? RefuseAddEffect(a) : RefuseEffectBatch(a);
    }
    if (a.bFromHost) return nullptr;
    for (const SRequestRule& r : s_aRequestRules) {
        if (r.nSubType == nSubType) return r.pfnRefuse(a);
    }
    return "Message 'C' %u from player slot %d refused: no machine sends it to another";
}
