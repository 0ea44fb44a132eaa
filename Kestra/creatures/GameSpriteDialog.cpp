// The dialog actions as far as a conversation needs them: a creature walks
// to its partner until it is in talking reach (or stands where it cannot
// walk on but still sees the partner), and the world screen then runs the
// dialog between the two; both are told of each other by an event.
//
// In a session the host's dialog lock is asked for first: while the
// answer is on its way the action waits and asks again.
//
// Once the conversation runs, the partner gives up its own dialog action (it
// may have been walking to talk to the creature) and the talk counts of
// those not in the players' allegiance go up on every machine.
#include <cstdint>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "areas/GameArea.h"
#include "areas/SearchBitmap.h"
#include "creatures/GameSprite.h"
#include "creatures/GameSpriteActionBodies.h"
#include "game/GameAccess.h"
#include "messages/KestraMessage.h"
#include "messages/MessageBaseActions.h"
#include "messages/MessageHandler.h"
#include "messages/MessageParty.h"
#include "messages/MessageDialog.h"
#include "messages/MessageScriptState.h"
#include "messages/MessageSpriteState.h"
#include "screens/ScreenWorldDoor.h"

namespace {

// The event each partner of a conversation gets, naming the other one.
constexpr SHORT TRIGGER_TALKED_TO = 7;
// A creature in this state never starts a conversation.
constexpr DWORD STATE_NO_DIALOG = 0x2000;

// The host's answers that let a conversation start or wait, and the one
// that refuses because another conversation is being started.
constexpr BYTE DIALOG_GRANTED = 1;
constexpr BYTE DIALOG_WAITING = 2;
constexpr BYTE DIALOG_OTHER_STARTING = 3;
// Shown over a creature whose talk order waits for another conversation.
constexpr LONG TEXT_DIALOG_BUSY = 10945;
// The players' own allegiance: their talk counts stay as they are.
constexpr BYTE EA_PLAYER_CHARACTER = 2;
// Actions whose creature is on its way out of the area.
constexpr SHORT ACTION_LEAVE_AREA = 108;
constexpr SHORT ACTION_LEAVE_AREA_FAST = 176;
constexpr SHORT ACTION_START_DIALOG_OWN = 198;
// A partner in any of these states is not talked to: bit 0x2 only while the
// talker is in a frenzy.
constexpr DWORD STATE_NO_TALK = 0x4 | 0x8 | 0x100000 | 0x80000000;
constexpr DWORD STATE_FRENZY_NO_TALK = 0x2;
// Talking shows the talker: invisibility and sanctuary end.
constexpr DWORD STATE_INVISIBLE = 0x10;
constexpr SHORT STAT_SANCTUARY = 63;
constexpr WORD OPCODE_END_INVISIBILITY = 136;
constexpr WORD OPCODE_END_SANCTUARY = 160;
// Ticks a dialog action waits for the host's answer before it gives up: an
// answer lost on the way, or a host gone, would hold it for ever.
constexpr SHORT DIALOG_ANSWER_TIMEOUT_TICKS = 60 * 15;
// A player's character in no party slot without a dialog of its own talks
// with the multiplayer dialog.
constexpr DWORD FLAG_PLAYER_CHARACTER = 0x800;
constexpr char MULTIPLAYER_DIALOG[] = "multig";

using MessagePosting::Post;

// A count read from a save may stand at the top already.
LONG NextTalkCount(LONG nCount) { return nCount == INT32_MAX ? nCount : nCount + 1; }

LONG CellDistance(const POINT& a, const POINT& b) {
    const LONG dx = a.x / CSearchBitmap::SQUARE_WIDTH - b.x / CSearchBitmap::SQUARE_WIDTH;
    const LONG dy = a.y / CSearchBitmap::SQUARE_HEIGHT - b.y / CSearchBitmap::SQUARE_HEIGHT;
    const LONG nX = dx < 0 ? -dx : dx;
    const LONG nY = dy < 0 ? -dy : dy;
    return nX > nY ? nX : nY;
}

// Both may speak and the creature's state lets it start a conversation.
BOOL MayStartDialogWith(CGameSprite& cSelf, CGameSprite* pPartner) {
    return pPartner != nullptr && cSelf.CanPlayVoice(FALSE) && pPartner->CanPlayVoice(FALSE) &&
           (cSelf.m_derivedStats.m_generalState & STATE_NO_DIALOG) == 0;
}

// What a talk order refuses: a partner leaving, afraid or out of its senses,
// and any talk while the talker itself leaves.
BOOL MayTalkTo(CGameSprite& cSelf, CGameSprite* pPartner) {
    if (pPartner == nullptr || pPartner->m_bLeaving) return FALSE;
    const SHORT nPartnerAction = pPartner->m_currAction.m_nId;
    if (nPartnerAction == ACTION_LEAVE_AREA || nPartnerAction == ACTION_LEAVE_AREA_FAST ||
        cSelf.m_nReportedAction == ACTION_LEAVE_AREA || cSelf.m_nReportedAction == ACTION_LEAVE_AREA_FAST) {
        return FALSE;
    }
    if (!cSelf.CanPlayVoice(FALSE) || !pPartner->CanPlayVoice(FALSE) || pPartner->m_bMoraleBroken) return FALSE;
    const DWORD nState = pPartner->m_derivedStats.m_generalState;
    if ((nState & STATE_NO_TALK) != 0) return FALSE;
    return cSelf.m_bFrenzy == 0 || (nState & STATE_FRENZY_NO_TALK) == 0;
}

void EndConcealmentToTalk(CGameSprite& cSelf) {
    if ((cSelf.m_derivedStats.m_generalState & STATE_INVISIBLE) != 0) cSelf.PostSelfEffect(OPCODE_END_INVISIBILITY);
    if (cSelf.m_derivedStats.GetStat(STAT_SANCTUARY) != 0) cSelf.PostSelfEffect(OPCODE_END_SANCTUARY);
}

// The common start of every dialog action: the host's permission in a
// session, the world screen running the owner's dialog (its second one
// when bSecond), then the partner's own dialog action ended, the talk counts
// of those outside the players' allegiance raised on every machine, and
// each partner told of the other.
SHORT StartConversation(CGameSprite& cSelf, CGameSprite* pFirst, CGameSprite* pOwner, BOOL bCheckHostile,
                        CGameSprite& cPartner, BOOL bSecond) {
    CScreenWorldDoor* pWorld = World();
    if (pWorld == nullptr) return CGameAIBase::ACTION_ERROR;
    const LONG nId = cSelf.GetId();
    if (SessionOpen()) {
        // A talk order is the party's (kind 1), any other a script's.
        CKestraMessage* pLayer = MessageLayer();
        const BYTE nAnswer = pLayer->RequestDialogStart(bCheckHostile ? 1 : 0);
        if (nAnswer == DIALOG_WAITING) {
            if (cSelf.m_nActionTicks < DIALOG_ANSWER_TIMEOUT_TICKS) return CGameAIBase::ACTION_NORMAL;
            PlatformLog("Dialog permission for object %d timed out", nId);
            pLayer->ResetDialogStartRequest();
            return CGameAIBase::ACTION_ERROR;
        }
        if (nAnswer != DIALOG_GRANTED) {
            if (nAnswer == DIALOG_OTHER_STARTING && bCheckHostile) {
                cSelf.DisplaySpeech(cSelf.GetNameRef(), TEXT_DIALOG_BUSY, 255, 255);
            }
            return CGameAIBase::ACTION_ERROR;
        }
    }
    if (!pWorld->StartDialog(pFirst, pOwner, bCheckHostile, bSecond)) return CGameAIBase::ACTION_ERROR;
    Post(new CMessageEndCurrentAction(cPartner.GetId(), nId));
    const BOOL bCounts = (cSelf.m_derivedStats.m_generalState & STATE_NO_DIALOG) == 0;
    if (bCounts && cSelf.GetAIType()->m_nEA != EA_PLAYER_CHARACTER) {
        Post(new CMessageSetDialogCount(nId, nId, NextTalkCount(cSelf.m_nTimesTalkedTo)));
    }
    if (bCounts && cPartner.GetAIType()->m_nEA != EA_PLAYER_CHARACTER) {
        Post(new CMessageSetDialogCount(cPartner.GetId(), nId, NextTalkCount(cPartner.m_nTimesTalkedTo)));
    }
    Post(new CMessageAddTrigger(nId, nId, CAITrigger(TRIGGER_TALKED_TO, *cPartner.GetAIType(), 0)));
    Post(new CMessageAddTrigger(cPartner.GetId(), nId, CAITrigger(TRIGGER_TALKED_TO, *cSelf.GetAIType(), 0)));
    return CGameAIBase::ACTION_DONE;
}

CGameSprite* AsCreature(CGameObject* pObject) {
    return pObject != nullptr && pObject->GetObjectType() == CGameObject::TYPE_SPRITE
               ? static_cast<CGameSprite*>(pObject)
               : nullptr;
}

}  // namespace

BOOL CGameSprite::SeesForDialog(CGameSprite* pPartner) {
    if (m_pArea == nullptr || pPartner->m_pArea != m_pArea) return FALSE;
    // A partner the player may order about is talked to only across ground
    // the party has explored and to a talker the party sees.
    return m_pArea->CheckLineOfSight(*pPartner->GetPos(), *GetPos(), m_visibleTerrainTable,
                                     pPartner->CanAcceptOrders(FALSE));
}

BOOL CGameSprite::IsInDialogReach(CGameSprite* pPartner, BOOL bUseRange) {
    if (m_pArea == nullptr || pPartner->m_pArea != m_pArea) return FALSE;
    const LONGLONG d = CellDistance(*GetPos(), *pPartner->GetPos());
    if (bUseRange && m_nDialogRange != 0) return d * d <= static_cast<LONGLONG>(m_nDialogRange) * m_nDialogRange;
    const LONGLONG r = (static_cast<LONG>(m_animation.GetPersonalSpace()) - 1) / 2 +
                       (static_cast<LONG>(pPartner->m_animation.GetPersonalSpace()) - 1) / 2 - 1;
    return d * d <= (r + 2) * (r + 2) && SeesForDialog(pPartner);
}

SHORT CGameSprite::BeginDialog(CGameSprite* pFirst, CGameSprite* pOwner, BOOL bCheckHostile, CGameSprite* pPartner) {
    return StartConversation(*this, pFirst, pOwner, bCheckHostile, *pPartner, FALSE);
}

// Each partner keeps the other where the talked-to event would record it:
// a reply's actions run before that event is processed, and LastGreeter
// must already name the partner then.
void CGameSprite::RememberDialogPartner(CGameSprite* pPartner) { CMessageLoadDialog::RememberPartners(*this, *pPartner); }

SHORT CGameSprite::StartDialog(CGameSprite* pPartner) {
    if (!MayStartDialogWith(*this, pPartner)) return ACTION_ERROR;
    if (m_dialog.IsEmpty() && (GetBaseFlags() & FLAG_PLAYER_CHARACTER) != 0 && !IsPartyMember()) {
        m_dialog = CResRef(MULTIPLAYER_DIALOG);
    }
    if (m_nActionTicks == 0) PlayVoiceToTarget(this);
    if (IsInDialogReach(pPartner, TRUE)) {
        RememberDialogPartner(pPartner);
        return BeginDialog(pPartner, this, FALSE, pPartner);
    }
    const SHORT nMove = MoveToObject(pPartner);
    if (nMove == ACTION_DONE) return ACTION_INTERRUPTABLE;
    if (nMove == ACTION_ERROR) return SeesForDialog(pPartner) ? BeginDialog(pPartner, this, FALSE, pPartner) : ACTION_ERROR;
    return nMove;
}

SHORT CGameSprite::TalkTo(CGameSprite* pPartner) {
    if (!MayTalkTo(*this, pPartner)) return ACTION_ERROR;
    if (m_nActionTicks == 0) PlayVoiceToTarget(pPartner);
    if (IsInDialogReach(pPartner, FALSE)) {
        EndConcealmentToTalk(*this);
        RememberDialogPartner(pPartner);
        return BeginDialog(this, pPartner, TRUE, pPartner);
    }
    const SHORT nMove = MoveToObject(pPartner);
    if (nMove == ACTION_DONE) return ACTION_INTERRUPTABLE;
    if (nMove == ACTION_ERROR) {
        if (!SeesForDialog(pPartner)) return ACTION_ERROR;
        EndConcealmentToTalk(*this);
        return BeginDialog(this, pPartner, TRUE, pPartner);
    }
    return nMove;
}

SHORT CreatureActionBodies::StartDialogNow(CGameSprite& cActor, CGameObject* pTarget) {
    CGameSprite* pPartner = AsCreature(pTarget);
    if (!MayStartDialogWith(cActor, pPartner)) return CGameAIBase::ACTION_ERROR;
    if (cActor.m_currAction.m_nId != ACTION_START_DIALOG_OWN) cActor.m_dialog = CResRef(cActor.m_currAction.m_sParam1);
    CMessageLoadDialog::RememberPartners(cActor, *pPartner);
    if (cActor.m_nActionTicks == 0) cActor.PlayVoiceToTarget(&cActor);
    return StartConversation(cActor, pPartner, &cActor, FALSE, *pPartner, FALSE);
}

SHORT CreatureActionBodies::StartSecondDialog(CGameSprite& cActor, CGameObject* pTarget) {
    CGameSprite* pPartner = AsCreature(pTarget);
    if (pPartner == nullptr) return CGameAIBase::ACTION_ERROR;
    cActor.m_secondDialogPartner = *pPartner->GetAIType();
    CMessageLoadDialog::RememberPartners(cActor, *pPartner);
    return StartConversation(cActor, pPartner, &cActor, FALSE, *pPartner, TRUE);
}

SHORT CreatureActionBodies::SetDialog(CGameSprite& cActor) {
    cActor.m_dialog = CResRef(cActor.m_currAction.m_sParam1);
    if (SessionOpen()) {
        Post(new CMessageSetDialog(cActor.GetId(), cActor.GetId(), cActor.m_dialog));
    }
    return CGameAIBase::ACTION_DONE;
}
