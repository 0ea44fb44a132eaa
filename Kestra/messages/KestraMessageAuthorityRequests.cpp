// The causes behind a request (communication type 1): a machine asks the
// controller of an object to change it only for what its own objects do to
// that object now, and each subtype has its honest roads:
// - an effect comes from the sender's creature that strikes or casts at the
//   object from where it stands, or from its projectile that flies at it,
//   each effect once for each arrival; a blow (a weapon's damage) no larger
//   than the creature's fist or weapons can deal and no more often than its
//   attacks allow; from ours only as our projectile carries it there, once;
//   without a source only the party's experience, after a kill or a reward
//   of the sender's game;
// - a talk's requests come while the sender's creature talks with the
//   object; a thief's (the pocket picked, the lock) while a thief whose
//   skill could do it stands at it, a pocket a pick; a door is worked by its
//   opener standing at it; a door, a container or a region is asked to look
//   at its scripts as a creature of the sender's in its area sets out to
//   work it;
// - a script's requests come from a script of an object of the sender's
//   that holds the action that sends them as it sends them (the host cannot
//   see a peer's script run, only what its objects' scripts hold);
// - a group's order reaches a member that the sender held until moments
//   ago, as the party screen hands members over.
// Standing in the object's area is no hand in it. The host speaks for the
// area's objects and the game's events, and is heard without a cause.
#include <algorithm>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <iterator>

#include "KestraTalvik.h"
#include "areas/AreaListSlots.h"
#include "areas/GameArea.h"
#include "creatures/GameSprite.h"
#include "creatures/Item.h"
#include "dialog/GameDialog.h"
#include "effects/DamageTypes.h"
#include "effects/GameEffect.h"
#include "game/GameAccess.h"
#include "game/GameGroup.h"
#include "game/VntGame.h"
#include "messages/ItemLedger.h"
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
#include "rules/RuleTables.h"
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

// The thief's skills and the arm's strength, as statistics.
constexpr SHORT STAT_LOCKPICKING = 26;
constexpr SHORT STAT_PICKPOCKET = 29;
constexpr SHORT STAT_STR = 36;
constexpr SHORT STAT_STREXTRA = 37;
// A thief's roll and a strong arm's add a die of ten, counted from 0, to
// the skill; a lock of this difficulty opens to neither.
constexpr LONG ROLL_DIE_MOST = 9;
constexpr DWORD LOCK_IMPOSSIBLE = 100;
// A thief works a lock from 4 cells, a strong arm from 3; the copy here of
// the creature trails it by a step or two, which the reach allows for
// (squared cells).
constexpr LONG REACH_PICK_CELLS_SQUARED = 36;
constexpr LONG REACH_FORCE_CELLS_SQUARED = 25;
constexpr LONG CELL_WIDTH = 16;
constexpr LONG CELL_HEIGHT = 12;
// A door's mark that its lock was forced.
constexpr DWORD DOOR_FLAG_FORCED = 0x10;
// How far from the door a creature that tries it stands: the door's
// outline reaches past its position.
constexpr LONG REACH_DOOR = 2 * REACH_CONTACT;
// The longest wait a talk order asks of the creature clicked.
constexpr LONG TALK_ORDER_WAIT_TICKS = 150;
// The kinds of damage a weapon's blow deals; its mode (the low word) is
// always 0, an amount dealt.
constexpr DWORD BLOW_TYPES[] = {DamageTypes::TYPE_CRUSHING, DamageTypes::TYPE_PIERCING, DamageTypes::TYPE_SLASHING,
                                DamageTypes::TYPE_MISSILE, DamageTypes::TYPE_NON_LETHAL};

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
constexpr SHORT ACTION_CREATE_ITEM = 82;
// An item a script makes for itself lies at its feet when it has no room.
constexpr std::initializer_list<SHORT> ACTIONS_CREATING_ITEMS = {ACTION_CREATE_ITEM, ACTION_CREATE_ITEM_FOR_TARGET};
constexpr SHORT ACTION_OPEN_DOOR = 143;
constexpr SHORT ACTION_CLOSE_DOOR = 144;
constexpr SHORT ACTION_LOCK = 195;
constexpr SHORT ACTION_UNLOCK = 196;
constexpr SHORT ACTION_FIRE_SPAWN_POINT = 211;
constexpr std::initializer_list<SHORT> ACTIONS_TAKING_PARTY_ITEMS = {116, 188, 193, 204, 220, 226};
constexpr std::initializer_list<SHORT> ACTIONS_REWARDING_PARTY = {164, 165, 238};
constexpr SHORT ACTION_ADD_EXPERIENCE_PARTY = 164;

// The request, with what every check asks of it.
struct SAsk {
    CVntGame* pGame;
    CNetwork* pNet;
    DWORD nSender;
    DWORD nLocal;
    BOOL bHosting;
    BOOL bFromHost;
    CMessage* pMessage;
    SHORT nSlot;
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

// What fn answers of the creature of the id, shared while it looks; FALSE
// when it is no creature here.
BOOL OfCreature(CVntGame* pGame, LONG nId, const std::function<BOOL(CGameSprite&)>& fn) {
    CGameObject* pObject = nullptr;
    if (nId == CGameObjectArray::INVALID_INDEX ||
        pGame->m_cObjectArray.GetShareWaiting(nId, T, &pObject) != CGameObjectArray::SUCCESS) {
        return FALSE;
    }
    const BOOL b = pObject->GetObjectType() == CGameObject::TYPE_SPRITE && fn(*static_cast<CGameSprite*>(pObject));
    pGame->m_cObjectArray.ReleaseShare(nId, T, INFINITE);
    return b;
}

LONG CellDistanceSquared(const POINT& a, const POINT& b) {
    const LONG dx = a.x / CELL_WIDTH - b.x / CELL_WIDTH;
    const LONG dy = a.y / CELL_HEIGHT - b.y / CELL_HEIGHT;
    return dx * dx + dy * dy;
}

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
    if (nMost <= 0 || !CMessageAuthority::TakeScripted(a.nSender, OPCODE_EXPERIENCE)) return FALSE;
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

// A blow of the sender's creature: a weapon's damage, an amount of a kind a
// weapon deals, no larger than the most its fist, weapons or ammunition can
// deal the target (each die at its highest, struck from behind, a critical
// hit), and no more often than its attacks a round allow. The blow counts
// against its rounds once it is found such, whatever else is asked of it.
const char* RefuseBlow(const SAsk& a, const CGameEffect& cEffect, LONG nSource, LONG nTarget) {
    const DWORD dwFlags = static_cast<DWORD>(cEffect.m_dwFlags);
    const BOOL bKind = (dwFlags & 0xFFFF) == 0 &&
                       std::find(std::begin(BLOW_TYPES), std::end(BLOW_TYPES), dwFlags) != std::end(BLOW_TYPES);
    if (!bKind || (cEffect.m_numDice > 0 && cEffect.m_diceSize > 0)) {
        return "Message 'C' %u from player slot %d refused: it deals damage no weapon's blow deals";
    }
    CGameSprite* pTarget = nullptr;
    CGameObject* pObject = nullptr;
    const BOOL bTarget = a.pGame->m_cObjectArray.GetShareWaiting(nTarget, T, &pObject) == CGameObjectArray::SUCCESS;
    if (bTarget && pObject->GetObjectType() == CGameObject::TYPE_SPRITE) pTarget = static_cast<CGameSprite*>(pObject);
    LONG nMost = 0;
    DWORD nPerRound = 1;
    const BOOL bSource = OfCreature(a.pGame, nSource, [&](CGameSprite& c) {
        nMost = c.GetMostDamage(pTarget);
        nPerRound = c.GetMostStrikesPerRound();
        return TRUE;
    });
    if (bTarget) a.pGame->m_cObjectArray.ReleaseShare(nTarget, T, INFINITE);
    if (!bSource || cEffect.m_effectAmount > nMost) {
        return "Message 'C' %u from player slot %d refused: its blow is more than its source's weapons deal";
    }
    if (!CMessageAuthority::TakeStrike(nSource, nPerRound)) {
        return "Message 'C' %u from player slot %d refused: its source strikes more often than its attacks allow";
    }
    return nullptr;
}

// An effect for the target given: a batch's elements each name their own.
const char* RefuseEffect(const SAsk& a, const CGameEffect& cEffect, LONG nTarget) {
    const LONG nSource = cEffect.m_sourceId;
    if (nSource == CGameObjectArray::INVALID_INDEX) return RefuseSourceless(a, cEffect, nTarget);
    const SPlace cSource = PlaceOf(a.pGame, nSource);
    if (!cSource.bFound) return "Message 'C' %u from player slot %d refused: its source is gone";
    if (IsSendersOwn(a, cSource)) {
        if (a.bFromHost) return nullptr;
        // A blow carries the weapon's damage, without a resource; what a
        // spell or an item does bears its name and reaches as far as its
        // caster sees.
        const BOOL bBlow = cEffect.m_effectId == CGameEffect::OPCODE_DAMAGE && cEffect.m_sourceRes.IsEmpty();
        if (bBlow) {
            if (const char* pCause = RefuseBlow(a, cEffect, nSource, nTarget)) return pCause;
        }
        // Its projectile brings each effect once an arrival, whatever its
        // caster does by then.
        if (CProjectile::TakeAimedAt(nSource, nTarget, cEffect)) return nullptr;
        const SPlace cTarget = PlaceOf(a.pGame, nTarget);
        if (!cSource.bAlive) return "Message 'C' %u from player slot %d refused: its source lies dead";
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
    auto& lElements = static_cast<CMessageAddEffectBatch*>(a.pMessage)->m_lMessages;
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
    const CResRef cName(sName);
    return OfCreature(a.pGame, a.pMessage->m_targetId, [&](CGameSprite& cVictim) {
        for (SHORT n = 0; n < CGameSpriteEquipment::NUM_SLOTS; n++) {
            const CItem* pItem = cVictim.m_equipment.m_items[n];
            if (pItem != nullptr && !pItem->GetResRef().IsNotEqual(cName) && cVictim.CanBePicked(n)) return TRUE;
        }
        return FALSE;
    });
}

// The pocket picked: the victim hands the thief the item it took, one item
// a pick, by a creature that picks pockets.
const char* RefusePick(const SAsk& a, const CAIAction& c) {
    const LONG nThief = c.m_target.m_nInstance;
    const BOOL bThief =
        OfCreature(a.pGame, nThief, [](CGameSprite& cThief) { return cThief.m_derivedStats.GetStat(STAT_PICKPOCKET) > 0; });
    if (!bThief || !NamesSendersCreatureWithin(a, c.m_target, REACH_CONTACT) || !TargetCarries(a, c.m_sParam1)) {
        return "Message 'C' %u from player slot %d refused: no thief of the sender's at its object could pick that "
               "pocket";
    }
    if (!CMessageAuthority::TakePick(nThief)) {
        return "Message 'C' %u from player slot %d refused: its thief picked a pocket a moment ago";
    }
    return nullptr;
}

const char* RefuseInsertAction(const SAsk& a) {
    const CAIAction& c = static_cast<CMessageInsertAction*>(a.pMessage)->m_action;
    if (c.m_nId == ACTION_GIVE_ITEM) return RefusePick(a, c);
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

// Whether two specifiers name alike: as a script holds one and as it
// travels.
BOOL SameSpecifier(const CAIObjectType& x, const CAIObjectType& y) {
    return x.m_sName.CompareNoCase(y.m_sName) == 0 && x.m_nEA == y.m_nEA && x.m_nGeneral == y.m_nGeneral &&
           x.m_nRace == y.m_nRace && x.GetClass() == y.GetClass() && x.m_nSpecific == y.m_nSpecific &&
           x.m_nGender == y.m_nGender && x.m_nAlign == y.m_nAlign && x.m_nInstance == y.m_nInstance &&
           memcmp(x.m_identifiers, y.m_identifiers, sizeof(x.m_identifiers)) == 0;
}

const char* RefuseAddAction(const SAsk& a) {
    const CAIAction& c = static_cast<CMessageAddAction*>(a.pMessage)->m_action;
    // A script forwards an action it names for another object as it holds
    // it, with its target, point and values; the actor it named is cleared
    // on the way.
    const BOOL bForwarded = ScriptsHold(a, {c.m_nId}, [&](const CAIAction& cHeld) {
        const BOOL bNamesActor = !cHeld.m_actor.Matches(CAIObjectType::WILDCARD, FALSE, FALSE) ||
                                 !cHeld.m_actor.m_sName.IsEmpty() || cHeld.m_actor.m_identifiers[0] != 0;
        return bNamesActor && cHeld.m_nParam1 == c.m_nParam1 && cHeld.m_nParam2 == c.m_nParam2 &&
               cHeld.m_nParam3 == c.m_nParam3 && cHeld.m_sParam1 == c.m_sParam1 && cHeld.m_sParam2 == c.m_sParam2 &&
               cHeld.m_ptParam.x == c.m_ptParam.x && cHeld.m_ptParam.y == c.m_ptParam.y &&
               SameSpecifier(cHeld.m_target, c.m_target) && SameSpecifier(cHeld.m_third, c.m_third);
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

// How much of the item the creature or container of the id holds: of a
// stack its units, of another item those of its name with counts no
// smaller.
DWORD UnitsHeld(CVntGame* pGame, LONG nId, const CItem& cItem) {
    CGameObject* pObject = nullptr;
    if (pGame->m_cObjectArray.GetShareWaiting(nId, T, &pObject) != CGameObjectArray::SUCCESS) return 0;
    const BOOL bStack = cItem.GetMaxStackable() > 1;
    DWORD nUnits = 0;
    auto fnCount = [&](const CItem* p) {
        if (p == nullptr || p->GetResRef().IsNotEqual(cItem.GetResRef())) return;
        if (bStack) {
            nUnits += p->m_useCount1;
        } else if (p->m_useCount1 >= cItem.m_useCount1 && p->m_useCount2 >= cItem.m_useCount2 &&
                   p->m_useCount3 >= cItem.m_useCount3) {
            nUnits++;
        }
    };
    if (pObject->GetObjectType() == CGameObject::TYPE_SPRITE) {
        for (const CItem* p : static_cast<CGameSprite*>(pObject)->m_equipment.m_items) fnCount(p);
    } else if (pObject->GetObjectType() == CGameObject::TYPE_CONTAINER) {
        CGameContainer* pContainer = static_cast<CGameContainer*>(pObject);
        for (SHORT i = 0; i < static_cast<SHORT>(pContainer->m_lstItems.GetCount()); i++) {
            fnCount(pContainer->GetItem(i));
        }
    }
    pGame->m_cObjectArray.ReleaseShare(nId, T, INFINITE);
    return nUnits;
}

// What reaches a container of ours from another machine: the free slot
// that the panel a click opens offers at its end; an item its creature
// drops at its feet (as it falls too), its container empties there or a
// script of its makes. Each comes at the container's end; an item leaves a
// container by the item swap its controller serves.
const char* RefuseContainerItem(const SAsk& a) {
    const CMessageSetContainerItem& m = *static_cast<CMessageSetContainerItem*>(a.pMessage);
    CGameObject* pObject = nullptr;
    if (a.pGame->m_cObjectArray.GetShareWaiting(m.m_targetId, T, &pObject) != CGameObjectArray::SUCCESS) {
        return NO_CAUSE;
    }
    BOOL bLocked = FALSE;
    BOOL bSlotHeld = FALSE;
    if (pObject->GetObjectType() == CGameObject::TYPE_CONTAINER) {
        CGameContainer* pContainer = static_cast<CGameContainer*>(pObject);
        bLocked = (pContainer->m_dwFlags & CGameContainer::FLAG_LOCKED) != 0;
        bSlotHeld = m.m_nSlot != CGameContainer::SLOT_APPEND && pContainer->GetItem(m.m_nSlot) != nullptr;
    }
    a.pGame->m_cObjectArray.ReleaseShare(m.m_targetId, T, INFINITE);
    const BOOL bItem = m.m_bHasItem != 0 && m.m_item.m_resRef[0] != 0;
    if (!bItem) {
        return bSlotHeld ? "Message 'C' %u from player slot %d refused: it takes an item out of a container of ours"
                         : nullptr;
    }
    if (m.m_nSlot != CGameContainer::SLOT_APPEND) {
        return "Message 'C' %u from player slot %d refused: it puts an item into a slot of a container of ours";
    }
    const CItem cItem(m.m_item);
    if (ScriptsHold(a, ACTIONS_CREATING_ITEMS,
                    [&](const CAIAction& c) { return cItem.GetResRef().IsEqualString(c.m_sParam1); })) {
        return nullptr;
    }
    if (bLocked) return "Message 'C' %u from player slot %d refused: it puts an item into a locked container";
    CItemLedger& cLedger = MessageLayer()->m_cItemLedger;
    if (cLedger.Holds(a.nSlot, cItem)) {
        cLedger.Take(a.nSlot, cItem);
        return nullptr;
    }
    // What it gave on already, its broadcast still to come, it holds here
    // no longer.
    const DWORD nWanted = cLedger.Owed(a.nSlot, cItem) + (cItem.GetMaxStackable() > 1 ? cItem.m_useCount1 : 1);
    auto fnHolds = [&](LONG nId, const SPlace&) { return UnitsHeld(a.pGame, nId, cItem) >= nWanted; };
    if (SenderHasNear(a, REACH_CONTACT, CGameObject::TYPE_SPRITE, fnHolds, TRUE) ||
        SenderHasNear(a, REACH_CONTACT, CGameObject::TYPE_CONTAINER, fnHolds)) {
        cLedger.Owe(a.nSlot, cItem);
        return nullptr;
    }
    return "Message 'C' %u from player slot %d refused: it gives an item the sender's game cannot show it had";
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

// Whether a creature of the sender's at the lock could open one of the
// difficulty: a thief's pick, the skill and its die at their best, or a
// strong arm's force (bForced: force alone, as a door marked forced was
// opened), its strength's bonus and the die.
BOOL CouldOpenLock(const SAsk& a, DWORD nDifficulty, BOOL bForced) {
    if (nDifficulty >= LOCK_IMPOSSIBLE) return FALSE;
    const SPlace cLock = PlaceOf(a.pGame, a.pMessage->m_targetId);
    CRuleTables& cRules = a.pGame->m_cRuleTables;
    return SenderHasNear(a, 0x7FFFFFFF, CGameObject::TYPE_SPRITE, [&](LONG nId, const SPlace& c) {
        const LONG nCells = CellDistanceSquared(c.pt, cLock.pt);
        return OfCreature(a.pGame, nId, [&](CGameSprite& cHand) {
            const CDerivedStats& d = cHand.m_derivedStats;
            const LONG nPick = d.GetStat(STAT_LOCKPICKING) + ROLL_DIE_MOST;
            const LONG nForce = cRules.m_tSTRMOD.GetLongAt(2, d.GetStat(STAT_STR)) +
                                cRules.m_tSTRMODEX.GetLongAt(2, d.GetStat(STAT_STREXTRA)) + ROLL_DIE_MOST;
            const BOOL bPicks = !bForced && nCells <= REACH_PICK_CELLS_SQUARED && static_cast<LONG>(nDifficulty) < nPick;
            const BOOL bForces = nCells <= REACH_FORCE_CELLS_SQUARED && static_cast<LONG>(nDifficulty) < nForce;
            return bPicks || bForces;
        });
    });
}

const char* RefuseLockFlags(const SAsk& a) {
    const DWORD dwNew = static_cast<CMessageSetObjectFlags*>(a.pMessage)->m_dwFlags;
    CGameObject* pObject = nullptr;
    const LONG nTarget = a.pMessage->m_targetId;
    if (a.pGame->m_cObjectArray.GetShareWaiting(nTarget, T, &pObject) != CGameObjectArray::SUCCESS) return NO_CAUSE;
    DWORD dwOld = 0;
    DWORD dwLocked = 0;
    DWORD nDifficulty = LOCK_IMPOSSIBLE;
    const BOOL bDoor = pObject->GetObjectType() == CGameObject::TYPE_DOOR;
    if (bDoor) {
        dwOld = static_cast<CGameDoor*>(pObject)->m_dwFlags;
        dwLocked = CGameDoor::FLAG_LOCKED;
        nDifficulty = static_cast<CGameDoor*>(pObject)->m_lockDifficulty;
    } else if (pObject->GetObjectType() == CGameObject::TYPE_CONTAINER) {
        dwOld = static_cast<CGameContainer*>(pObject)->m_dwFlags;
        dwLocked = CGameContainer::FLAG_LOCKED;
        nDifficulty = static_cast<CGameContainer*>(pObject)->m_lockDifficulty;
    }
    a.pGame->m_cObjectArray.ReleaseShare(nTarget, T, INFINITE);
    // A lock is picked, forced, locked or unlocked; nothing else of the
    // object changes by it but a door's mark that it was forced.
    const BOOL bPicked = (dwOld & dwLocked) != 0 && (dwNew & dwLocked) == 0;
    const DWORD dwOther = (dwNew ^ dwOld) & ~dwLocked;
    const BOOL bForced = bDoor && bPicked && dwOther == DOOR_FLAG_FORCED && (dwNew & DOOR_FLAG_FORCED) != 0;
    if (dwLocked == 0 || (dwOther != 0 && !bForced)) {
        return "Message 'C' %u from player slot %d refused: it changes more of its object than a lock";
    }
    if (!bForced && ScriptsHold(a, {ACTION_LOCK, ACTION_UNLOCK})) return nullptr;
    if (bPicked && CouldOpenLock(a, nDifficulty, bForced)) return nullptr;
    return "Message 'C' %u from player slot %d refused: no thief or strong arm of the sender's at the lock could have "
           "opened it";
}

// A creature sets out to disarm a trap, to pick or force a lock, a member
// to use a door or to open a container: each makes the object look at its
// scripts before the creature walks up to it. So does a script that locks
// or unlocks it. Nothing asks a creature's.
const char* RefuseForceScripts(const SAsk& a) {
    const BYTE nType = PlaceOf(a.pGame, a.pMessage->m_targetId).nType;
    if (nType != CGameObject::TYPE_DOOR && nType != CGameObject::TYPE_CONTAINER &&
        nType != CGameObject::TYPE_TRIGGER) {
        return "Message 'C' %u from player slot %d refused: no creature sets out to work that object";
    }
    if (ScriptsHold(a, {ACTION_LOCK, ACTION_UNLOCK})) return nullptr;
    if (SenderHasNear(a, 0x7FFFFFFF, CGameObject::TYPE_SPRITE, {})) return nullptr;
    return NO_CAUSE;
}

// ---- Talk ----

// The partner's current action ends, its talk countdown is set and its
// pending talk cleared as the sender's creature talks with it.
const char* RefuseTalk(const SAsk& a) { return TalksWithTarget(a) ? nullptr : NO_CAUSE; }

const char* RefuseDialogPending(const SAsk& a) {
    const CMessageSetAttention* pWait = static_cast<CMessageSetAttention*>(a.pMessage);
    const LONG nPartner = pWait->m_idPartner;
    if (nPartner == CGameObjectArray::INVALID_INDEX) return RefuseTalk(a);
    const SPlace cPartner = PlaceOf(a.pGame, nPartner);
    if (!IsSendersOwn(a, cPartner)) return NO_CAUSE;
    if (TalksWithTarget(a)) return nullptr;
    // A talk order: before any talk runs, the creature clicked waits, facing
    // the sender's leader, while the leader walks up. The wait is no longer
    // than an order's, and the leader is alive within the creature's sight.
    const SPlace cTarget = PlaceOf(a.pGame, a.pMessage->m_targetId);
    const BOOL bOrder = pWait->m_bPending > 0 && pWait->m_bPending <= TALK_ORDER_WAIT_TICKS && cPartner.bAlive &&
                        Within(cPartner, cTarget, cTarget.nSight + REACH_SIGHT_SLACK);
    return bOrder ? nullptr : NO_CAUSE;
}

// The feedback of a locked door of the sender's that stays shut to the
// creature beside it that tried it.
const char* RefuseFeedback(const SAsk& a) {
    const BOOL bDoor = SenderHasNear(a, REACH_DOOR, CGameObject::TYPE_DOOR, [&](LONG nId, const SPlace&) {
        CGameObject* pObject = nullptr;
        if (a.pGame->m_cObjectArray.GetShareWaiting(nId, T, &pObject) != CGameObjectArray::SUCCESS) return FALSE;
        const BOOL bLocked = (static_cast<CGameDoor*>(pObject)->m_dwFlags & CGameDoor::FLAG_LOCKED) != 0;
        a.pGame->m_cObjectArray.ReleaseShare(nId, T, INFINITE);
        return bLocked;
    });
    return bDoor ? nullptr : NO_CAUSE;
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
                    pMessage, nPlayerSlot};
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
