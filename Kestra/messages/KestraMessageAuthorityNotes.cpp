// What the other players' games did here lately, which the requests they
// send next are held to: the experience a kill or a reward lets a game hand
// the party, and the objects that passed from one player to another while
// that player's orders for them may still be on their way. Each note lasts
// a short while and the notes are few and bounded: an old note gives way to
// a new one. Update thread only, as the dispatcher.
#include <algorithm>
#include <cstdint>

#include "WinTime.h"
#include "dialog/GameDialog.h"
#include "KestraTalvik.h"
#include "game/GameAccess.h"
#include "messages/Message.h"
#include "messages/MessageAuthority.h"
#include "messages/MessageDialog.h"
#include "objects/GameObjectArray.h"
#include "objects/GameAIBase.h"
#include "screens/ScreenWorldDoor.h"
#include "script/AIAction.h"
#include "script/AIResponse.h"

namespace {

// A reward is handed out within moments of the kill or the reply: each
// member's share is one message, sent at once.
constexpr DWORD REWARD_MS = 20000;
// An order in flight when a member changed hands reaches it within this.
constexpr DWORD CONTROL_MS = 30000;
constexpr int MAX_REWARDS = 32;
constexpr int MAX_CONTROL_PASSES = 32;
// The game that hands the experience out adds up to twice the amount for
// its difficulty.
constexpr int64_t DIFFICULTY_FACTOR = 2;

constexpr BYTE SUBTYPE_DIALOG_REPLY = 35;
constexpr SHORT ACTION_ADD_EXPERIENCE_PARTY = 164;
constexpr SHORT ACTION_ADD_VARIABLE_EXPERIENCE = 165;
constexpr SHORT ACTION_ADD_TABLE_EXPERIENCE = 238;

struct SReward {
    DWORD nPlayerId = 0;
    int64_t nLeft = 0;
    DWORD nAt = 0;
};

struct SControlPass {
    LONG nObjectId = CGameObjectArray::INVALID_INDEX;
    DWORD nFormerPlayerId = 0;
    DWORD nAt = 0;
};

SReward s_aRewards[MAX_REWARDS];
SControlPass s_aControlPasses[MAX_CONTROL_PASSES];

// A note's time: 0 marks a free slot, so a note taken at tick 0 says 1.
DWORD Stamp(DWORD nNow) { return nNow == 0 ? 1 : nNow; }

BOOL Lately(DWORD nAt, DWORD nNow, DWORD nSpan) { return nAt != 0 && nNow - nAt < nSpan; }

// The experience a reply's actions hand out, or -1 when one of them hands
// out an amount this machine cannot tell (a variable's).
int64_t ExperienceOf(const CAIResponse& cActions) {
    int64_t nTotal = 0;
    for (POSITION pos = cActions.m_actions.GetHeadPosition(); pos != nullptr;) {
        const CAIAction* pAction = cActions.m_actions.GetNext(pos);
        switch (pAction->m_nId) {
            case ACTION_ADD_EXPERIENCE_PARTY:
                nTotal += std::max<LONG>(pAction->m_nParam1, 0);
                break;
            case ACTION_ADD_TABLE_EXPERIENCE:
                nTotal += std::max<LONG>(CGameAIBase::ExperienceOfTableRow(pAction->m_sParam1), 0);
                break;
            case ACTION_ADD_VARIABLE_EXPERIENCE:
                return -1;
            default:
                break;
        }
    }
    return nTotal;
}

// The slot a new note takes: a free or lapsed one, else the oldest.
template <typename T, size_t N>
T& SlotFor(T (&aNotes)[N], DWORD nNow, DWORD nSpan) {
    T* pOldest = &aNotes[0];
    for (T& r : aNotes) {
        if (!Lately(r.nAt, nNow, nSpan)) return r;
        if (nNow - r.nAt > nNow - pOldest->nAt) pOldest = &r;
    }
    return *pOldest;
}

}  // namespace

void CMessageAuthority::NoteReward(DWORD nPlayerId, DWORD nAmount) {
    if (nPlayerId == 0 || nAmount == 0) return;
    const DWORD nNow = GetTickCount();
    SlotFor(s_aRewards, nNow, REWARD_MS) = {nPlayerId, static_cast<int64_t>(nAmount) * DIFFICULTY_FACTOR, Stamp(nNow)};
}

BOOL CMessageAuthority::TakeReward(DWORD nPlayerId, DWORD nAmount) {
    const DWORD nNow = GetTickCount();
    int64_t nLeft = 0;
    for (const SReward& r : s_aRewards) {
        if (r.nPlayerId == nPlayerId && Lately(r.nAt, nNow, REWARD_MS)) nLeft += r.nLeft;
    }
    if (nLeft < static_cast<int64_t>(nAmount)) return FALSE;
    int64_t nToTake = nAmount;
    for (SReward& r : s_aRewards) {
        if (nToTake == 0) break;
        if (r.nPlayerId != nPlayerId || !Lately(r.nAt, nNow, REWARD_MS)) continue;
        const int64_t n = std::min(nToTake, r.nLeft);
        r.nLeft -= n;
        nToTake -= n;
    }
    return TRUE;
}

void CMessageAuthority::NoteControlPassed(LONG nObjectId, DWORD nFormerPlayerId) {
    if (nObjectId == CGameObjectArray::INVALID_INDEX || nFormerPlayerId == 0) return;
    const DWORD nNow = GetTickCount();
    SlotFor(s_aControlPasses, nNow, CONTROL_MS) = {nObjectId, nFormerPlayerId, Stamp(nNow)};
}

BOOL CMessageAuthority::HeldLatelyBy(DWORD nPlayerId, LONG nObjectId) {
    const DWORD nNow = GetTickCount();
    for (const SControlPass& r : s_aControlPasses) {
        if (r.nObjectId == nObjectId && r.nFormerPlayerId == nPlayerId && Lately(r.nAt, nNow, CONTROL_MS)) {
            return TRUE;
        }
    }
    return FALSE;
}

void CMessageAuthority::NoteTaken(DWORD nSender, CMessage* pMessage) {
    if (pMessage == nullptr || pMessage->GetMsgSubType() != SUBTYPE_DIALOG_REPLY) return;
    // The reply's actions run on the machine that controls the speaker, and
    // what they give the party comes from there.
    const CMessageDialogReplyChosen* pReply = static_cast<const CMessageDialogReplyChosen*>(pMessage);
    CScreenWorldDoor* pWorld = World();
    if (pWorld == nullptr) return;
    CGameDialog& cDialog = pWorld->m_dialog;
    if (pReply->m_nState < 0 || pReply->m_nState >= cDialog.GetStateCount()) return;
    CGameDialogEntry* pEntry = cDialog.GetState(pReply->m_nState);
    if (pEntry == nullptr || pReply->m_nReply < 0 || pReply->m_nReply >= pEntry->GetSize()) return;
    const CGameDialogReply* pChosen = pEntry->GetAt(static_cast<int>(pReply->m_nReply));
    if ((pChosen->m_dwFlags & CGAMEDIALOGREPLY_HAS_ACTIONS) == 0) return;
    const int64_t nExperience = ExperienceOf(pChosen->m_actions);
    if (nExperience != 0) {
        NoteReward(nSender, nExperience < 0 || nExperience > UINT32_MAX / DIFFICULTY_FACTOR
                                ? static_cast<DWORD>(UINT32_MAX / DIFFICULTY_FACTOR)
                                : static_cast<DWORD>(nExperience));
    }
}

void CMessageAuthority::ForgetNotes() {
    for (SReward& r : s_aRewards) r = SReward();
    for (SControlPass& r : s_aControlPasses) r = SControlPass();
}
