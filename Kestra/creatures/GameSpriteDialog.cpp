// The dialog actions as far as a conversation needs them: a creature walks
// to its partner until it is in talking reach (or stands where it cannot
// walk on but still sees the partner), and the world screen then runs the
// dialog between the two; both are told of each other by an event.
//
// In a session the host's dialog lock is asked for first: while the
// answer is on its way the action waits and asks again.
//
// What is not here yet: the partner's own dialog action ended, the talk
// counts, and the voices on the first call.
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "areas/GameArea.h"
#include "areas/SearchBitmap.h"
#include "creatures/GameSprite.h"
#include "messages/KestraMessage.h"
#include "messages/MessageHandler.h"
#include "messages/MessageScriptState.h"
#include "screens/VntScreenWorld.h"

namespace {

// The event each partner of a conversation gets, naming the other one.
constexpr SHORT TRIGGER_TALKED_TO = 7;
// A creature in this state never starts a conversation.
constexpr DWORD STATE_NO_DIALOG = 0x2000;

// The host's answers that let a conversation start or wait.
constexpr BYTE DIALOG_GRANTED = 1;
constexpr BYTE DIALOG_WAITING = 2;
// Ticks a dialog action waits for the host's answer before it gives up: an
// answer lost on the way, or a host gone, would hold it for ever.
constexpr SHORT DIALOG_ANSWER_TIMEOUT_TICKS = 60 * 15;
// A player's character in no party slot without a dialog of its own talks
// with the multiplayer dialog.
constexpr DWORD FLAG_PLAYER_CHARACTER = 0x800;
constexpr char MULTIPLAYER_DIALOG[] = "multig";

using MessagePosting::Post;

LONG CellDistance(const POINT& a, const POINT& b) {
    const LONG dx = a.x / CSearchBitmap::SQUARE_WIDTH - b.x / CSearchBitmap::SQUARE_WIDTH;
    const LONG dy = a.y / CSearchBitmap::SQUARE_HEIGHT - b.y / CSearchBitmap::SQUARE_HEIGHT;
    const LONG nX = dx < 0 ? -dx : dx;
    const LONG nY = dy < 0 ? -dy : dy;
    return nX > nY ? nX : nY;
}

}  // namespace

BOOL CGameSprite::SeesForDialog(CGameSprite* pPartner) {
    if (m_pArea == nullptr || pPartner->m_pArea != m_pArea) return FALSE;
    return m_pArea->CheckLineOfSight(*pPartner->GetPos(), *GetPos(), m_visibleTerrainTable, FALSE);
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
    CScreenWorld* pWorld = g_pKestraTalvik != nullptr ? g_pKestraTalvik->GetScreenWorld() : nullptr;
    if (pWorld == nullptr) return ACTION_ERROR;
    if (g_pKestraTalvik->cNetwork.GetSessionOpen()) {
        // A talk order is the party's (kind 1), any other a script's.
        CKestraMessage* pLayer = g_pKestraTalvik->GetKestraMessage();
        const BYTE nAnswer = pLayer->RequestDialogStart(bCheckHostile ? 1 : 0);
        if (nAnswer == DIALOG_WAITING) {
            if (m_nActionTicks < DIALOG_ANSWER_TIMEOUT_TICKS) return ACTION_NORMAL;
            PlatformLog("Dialog permission for object %d timed out", m_id);
            pLayer->ResetDialogStartRequest();
            return ACTION_ERROR;
        }
        if (nAnswer != DIALOG_GRANTED) return ACTION_ERROR;
    }
    if (!pWorld->StartDialog(pFirst, pOwner, bCheckHostile, FALSE)) return ACTION_ERROR;
    Post(new CMessageAddTrigger(m_id, m_id, CAITrigger(TRIGGER_TALKED_TO, *pPartner->GetAIType(), 0)));
    Post(new CMessageAddTrigger(pPartner->GetId(), m_id, CAITrigger(TRIGGER_TALKED_TO, *GetAIType(), 0)));
    return ACTION_DONE;
}

// The partner is kept where the talked-to event would record it: a reply's
// actions run before that event is processed, and LastGreeter must already
// name the partner then.
void CGameSprite::RememberDialogPartner(CGameSprite* pPartner) {
    const int nSlot = CMessageSetLastObject::GetLastObjectIndex(TRIGGER_TALKED_TO);
    CAIObjectType* pMine = GetLastObject(nSlot);
    CAIObjectType* pTheirs = pPartner->GetLastObject(nSlot);
    if (pMine != nullptr) *pMine = *pPartner->GetAIType();
    if (pTheirs != nullptr) *pTheirs = *GetAIType();
}

SHORT CGameSprite::StartDialog(CGameSprite* pPartner) {
    if (pPartner == nullptr || !CanPlayVoice(FALSE) || !pPartner->CanPlayVoice(FALSE) ||
        (m_derivedStats.m_generalState & STATE_NO_DIALOG) != 0) {
        return ACTION_ERROR;
    }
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
    if (pPartner == nullptr || pPartner->m_bLeaving || !CanPlayVoice(FALSE) || !pPartner->CanPlayVoice(FALSE) ||
        pPartner->m_bMoraleBroken) {
        return ACTION_ERROR;
    }
    if (m_nActionTicks == 0) PlayVoiceToTarget(pPartner);
    if (IsInDialogReach(pPartner, FALSE)) {
        RememberDialogPartner(pPartner);
        return BeginDialog(this, pPartner, TRUE, pPartner);
    }
    const SHORT nMove = MoveToObject(pPartner);
    if (nMove == ACTION_DONE) return ACTION_INTERRUPTABLE;
    if (nMove == ACTION_ERROR) return SeesForDialog(pPartner) ? BeginDialog(this, pPartner, TRUE, pPartner) : ACTION_ERROR;
    return nMove;
}
