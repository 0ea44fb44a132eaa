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
constexpr int MAX_STRIKERS = 32;
constexpr int MAX_JUMPERS = 8;
// The shortest round a peer's game plays: 100 ticks at the highest frame
// rate a player may set (60). A creature strikes its attacks of a round
// within it, and a round's strikes may reach us together with the next's.
constexpr DWORD ROUND_MS = 1667;
constexpr DWORD STRIKE_ROUNDS_HELD = 2;
// A thief picks one pocket an order: the player's click or a script's
// action, each carried out on the thief's next step. A pick a second is
// more than a hand at the mouse gives.
constexpr DWORD PICK_MS = 1000;
// A gold allowance lasts as long as a store's trades take to be told.
constexpr DWORD GOLD_MS = 20000;
constexpr int MAX_GOLD_NOTES = 32;
// A script's gift (a reward, a change of standing or purse) is run once, as
// its own variables guard it: a peer cannot make one many.
constexpr DWORD SCRIPTED_MS = 6000;
constexpr int MAX_SCRIPTED = 32;
constexpr int MAX_CHARACTER_GOLD = 32;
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

// The strikes left to a creature of a peer's: a thousandth of a strike a
// unit, refilled with the time that passes.
struct SStriker {
    LONG nId = CGameObjectArray::INVALID_INDEX;
    int64_t nLeft = 0;
    DWORD nAt = 0;
    DWORD nLastPick = 0;
};

struct SHourJump {
    DWORD nPlayerId = 0;
    DWORD nStart = 0;
};

struct SGold {
    DWORD nPlayerId = 0;
    int64_t nLeft = 0;
    DWORD nAt = 0;
};

struct SScripted {
    DWORD nPlayerId = 0;
    DWORD nKind = 0;
    DWORD nAt = 0;
};

struct SCharacterGold {
    LONG nId = CGameObjectArray::INVALID_INDEX;
    BOOL bIn = FALSE;
};

SScripted s_aScripted[MAX_SCRIPTED];
SCharacterGold s_aCharacterGold[MAX_CHARACTER_GOLD];
int s_nNextCharacterGold = 0;
SReward s_aRewards[MAX_REWARDS];
SControlPass s_aControlPasses[MAX_CONTROL_PASSES];
SStriker s_aStrikers[MAX_STRIKERS];
SHourJump s_aHourJumps[MAX_JUMPERS];
// Gold a peer's game may add to the party (its sales) and take from it (its
// purchases), apart.
SGold s_aGoldIn[MAX_GOLD_NOTES];
SGold s_aGoldOut[MAX_GOLD_NOTES];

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

namespace {

// The entry of the creature, a new one (the oldest given way) when it has
// none.
SStriker& StrikerOf(LONG nId, DWORD nNow) {
    SStriker* pOldest = &s_aStrikers[0];
    for (SStriker& r : s_aStrikers) {
        if (r.nId == nId && r.nAt != 0) return r;
    }
    for (SStriker& r : s_aStrikers) {
        if (r.nAt == 0) {
            pOldest = &r;
            break;
        }
        if (nNow - r.nAt > nNow - pOldest->nAt) pOldest = &r;
    }
    *pOldest = SStriker();
    pOldest->nId = nId;
    return *pOldest;
}

// Takes nAmount of the player's allowance in the notes; FALSE, taking
// nothing, when they leave less.
template <size_t N>
BOOL TakeAllowance(SGold (&aNotes)[N], DWORD nPlayerId, int64_t nAmount, DWORD nSpan) {
    const DWORD nNow = GetTickCount();
    int64_t nLeft = 0;
    for (const SGold& r : aNotes) {
        if (r.nPlayerId == nPlayerId && Lately(r.nAt, nNow, nSpan)) nLeft += r.nLeft;
    }
    if (nLeft < nAmount) return FALSE;
    for (SGold& r : aNotes) {
        if (nAmount == 0) break;
        if (r.nPlayerId != nPlayerId || !Lately(r.nAt, nNow, nSpan)) continue;
        const int64_t n = std::min(nAmount, r.nLeft);
        r.nLeft -= n;
        nAmount -= n;
    }
    return TRUE;
}

}  // namespace

BOOL CMessageAuthority::TakeStrike(LONG nCreatureId, DWORD nPerRound) {
    if (nCreatureId == CGameObjectArray::INVALID_INDEX) return FALSE;
    const DWORD nNow = GetTickCount();
    const int64_t nFull = static_cast<int64_t>(std::max<DWORD>(nPerRound, 1)) * STRIKE_ROUNDS_HELD * 1000;
    SStriker& r = StrikerOf(nCreatureId, nNow);
    if (r.nAt == 0) {
        r.nLeft = nFull;
    } else {
        const int64_t nGained = static_cast<int64_t>(nNow - r.nAt) * std::max<DWORD>(nPerRound, 1) * 1000 / ROUND_MS;
        r.nLeft = std::min(nFull, r.nLeft + nGained);
    }
    r.nAt = Stamp(nNow);
    if (r.nLeft < 1000) return FALSE;
    r.nLeft -= 1000;
    return TRUE;
}

BOOL CMessageAuthority::TakePick(LONG nThiefId) {
    if (nThiefId == CGameObjectArray::INVALID_INDEX) return FALSE;
    const DWORD nNow = GetTickCount();
    SStriker& r = StrikerOf(nThiefId, nNow);
    if (r.nAt == 0) r.nAt = Stamp(nNow);
    if (Lately(r.nLastPick, nNow, PICK_MS)) return FALSE;
    r.nLastPick = Stamp(nNow);
    return TRUE;
}

void CMessageAuthority::NoteHourJump(DWORD nPlayerId, DWORD nStart) {
    SHourJump* pSlot = &s_aHourJumps[0];
    for (SHourJump& r : s_aHourJumps) {
        if (r.nPlayerId == nPlayerId) {
            pSlot = &r;
            break;
        }
        if (r.nPlayerId == 0) pSlot = &r;
    }
    *pSlot = {nPlayerId, nStart};
}

BOOL CMessageAuthority::LastHourJump(DWORD nPlayerId, DWORD& nStart) {
    for (const SHourJump& r : s_aHourJumps) {
        if (r.nPlayerId == nPlayerId && nPlayerId != 0) {
            nStart = r.nStart;
            return TRUE;
        }
    }
    return FALSE;
}

void CMessageAuthority::NoteGold(DWORD nPlayerId, LONG nAmount) {
    if (nPlayerId == 0 || nAmount == 0) return;
    const DWORD nNow = GetTickCount();
    SGold (&aNotes)[MAX_GOLD_NOTES] = nAmount > 0 ? s_aGoldIn : s_aGoldOut;
    SlotFor(aNotes, nNow, GOLD_MS) = {nPlayerId, nAmount > 0 ? nAmount : -static_cast<int64_t>(nAmount), Stamp(nNow)};
}

BOOL CMessageAuthority::TakeGold(DWORD nPlayerId, LONG nAmount) {
    if (nAmount == 0) return TRUE;
    return nAmount > 0 ? TakeAllowance(s_aGoldIn, nPlayerId, nAmount, GOLD_MS)
                       : TakeAllowance(s_aGoldOut, nPlayerId, -static_cast<int64_t>(nAmount), GOLD_MS);
}

BOOL CMessageAuthority::TakeScripted(DWORD nPlayerId, DWORD nKind) {
    const DWORD nNow = GetTickCount();
    for (const SScripted& r : s_aScripted) {
        if (r.nPlayerId == nPlayerId && r.nKind == nKind && Lately(r.nAt, nNow, SCRIPTED_MS)) return FALSE;
    }
    SlotFor(s_aScripted, nNow, SCRIPTED_MS) = {nPlayerId, nKind, Stamp(nNow)};
    return TRUE;
}

BOOL CMessageAuthority::TakeCharacterGold(LONG nCharacter, BOOL bIn) {
    for (SCharacterGold& r : s_aCharacterGold) {
        if (r.nId != nCharacter) continue;
        if (r.bIn == bIn) return FALSE;
        r.bIn = bIn;
        return TRUE;
    }
    // A first change of a character's gold is what it brings.
    if (!bIn) return FALSE;
    s_aCharacterGold[s_nNextCharacterGold] = {nCharacter, bIn};
    s_nNextCharacterGold = (s_nNextCharacterGold + 1) % MAX_CHARACTER_GOLD;
    return TRUE;
}

void CMessageAuthority::NoteTaken(DWORD nSender, CMessage* pMessage) {
    if (pMessage == nullptr || pMessage->GetMsgSubType() != SUBTYPE_DIALOG_REPLY) return;
    // The reply's actions run on the machine that controls the speaker, and
    // what they give the party comes from there.
    const CMessageDialogReply* pReply = static_cast<const CMessageDialogReply*>(pMessage);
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
    for (SStriker& r : s_aStrikers) r = SStriker();
    for (SHourJump& r : s_aHourJumps) r = SHourJump();
    for (SGold& r : s_aGoldIn) r = SGold();
    for (SGold& r : s_aGoldOut) r = SGold();
    for (SScripted& r : s_aScripted) r = SScripted();
    for (SCharacterGold& r : s_aCharacterGold) r = SCharacterGold();
    s_nNextCharacterGold = 0;
}
