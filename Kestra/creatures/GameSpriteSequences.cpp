// The small actions that play a sequence, turn the creature or wait, and
// the movement orders that hand their walk to a move action put in front of
// the queue, or remember a place and go back to it.
//
// A sequence is never set here directly: each change goes to every machine
// as a sequence message from the creature to itself, and only when the
// creature does not already show it.
#include "KestraTalvik.h"
#include "WinRandom.h"
#include "animations/GameAnimationType.h"
#include "areas/GameArea.h"
#include "creatures/GameSprite.h"
#include "messages/MessageHandler.h"
#include "messages/MessageSprite.h"
#include "messages/MessageSpriteState.h"
#include "script/AIObjectAccess.h"

namespace {

// Action bodies here do one step per call and return a status, so what must last between calls is
// kept in members: the attack row, the sequence count, the signal flag, or the action's own first
// parameter used as a countdown. Sequence changes go through PostSequence and turns through
// PostFacingUpdate. MoveToPointThenNotify, MoveByOffset and AttackWildly insert follow-up actions
// and end at once, while ReturnToSavedLocation stays the current action and walks by itself until
// the walk ends.
constexpr SHORT ACTION_MOVE_TO_POINT = 23;
constexpr SHORT ACTION_ATTACK = 3;
constexpr SHORT ACTION_PAUSE_SECONDS = 63;
constexpr SHORT ACTION_WANDER = 85;
constexpr SHORT ACTION_RETURN_AND_LEAVE = 262;
constexpr BYTE VOICE_HOLD = 7;
constexpr LONG CELL_WIDTH = 16;
constexpr LONG CELL_HEIGHT = 12;
// The attack table's codes for a random swing.
constexpr BYTE CODE_READY = 0;
constexpr BYTE CODE_END = 15;

using MessagePosting::Post;

// The move that the orders put in front of the queue.
CAIAction MoveAction(const POINT& pt) {
    CAIAction c(ACTION_MOVE_TO_POINT, pt, 0, -1);
    c.m_target = CAIObjectType();
    c.m_dwFlags = 0;
    return c;
}

}  // namespace

void CGameSprite::PostSequence(SHORT nSequence) {
    // The number travels as a byte, so it must fit in 0..255.
    if (m_nSequence != nSequence) Post(new CMessageSetSequence(m_id, m_id, static_cast<BYTE>(nSequence)));
}

void CGameSprite::PostFacingUpdate() {
    // Position (-1, -1) together with no area means not placed, and then no update goes out;
    // having either one is enough.
    const BOOL bPlaced = !(m_pos.x == -1 && m_pos.y == -1) || m_pArea != nullptr;
    if (bPlaced && IsControlledHere()) Post(new CMessageSpriteUpdate(this, m_id, m_id));
}

// ---- Sequences, facing and waiting ----

SHORT CGameSprite::PlayRandomAttackSequence() {
    // The row is drawn at the start of a round and kept, so later calls of the round read the same
    // row. A roll of 9 gives 5 + 3 - 3 = 5; non-negative rolls give 2..7.
    if (m_nAttackRoundTime == 0) {
        LONG nRow = 5 + static_cast<LONG>(WinRand()) % 6 - 3;
        m_nAttackRow = static_cast<SHORT>(nRow < 0 ? 0 : nRow > 10 ? 10 : nRow);
    }
    const LONG nAttacks = m_derivedStats.GetStat(8);
    // With no attacks the table is not read, and the creature stands ready in an interruptible
    // state.
    const BYTE nCode = nAttacks > 0 ? m_animation.LookupRandomBase(static_cast<BYTE>(nAttacks),
                                                                   static_cast<BYTE>(m_nAttackRow),
                                                                   static_cast<BYTE>(m_nAttackRoundTime))
                                    : CODE_READY;
    switch (nCode) {
        case CODE_READY:
            PostSequence(CGameAnimationType::SEQ_READY);
            return ACTION_INTERRUPTABLE;
        case 6:
        case 7:
        case 9:
            PostSequence(CGameAnimationType::SEQ_ATTACK);
            return ACTION_NORMAL;
        case CODE_END:
            return ACTION_DONE;
        // Other codes leave the shown sequence alone and keep the action running.
        default:
            return ACTION_NORMAL;
    }
}

SHORT CGameSprite::PlaySequenceOnce() {
    // Zero base hit points stop the sequence only before it has begun; once the count is above 0
    // it plays to its end.
    if (m_nSequenceCount == 0 && GetBaseHitPoints() == 0) {
        m_bSequenceEnded = FALSE;
        m_nSequenceCount = 0;
        return ACTION_DONE;
    }
    PostSequence(CGameAnimationType::SEQ_DAMAGE);
    m_nSequenceCount++;
    // The end flag and the count are cleared together so that the next use starts fresh. A flag
    // already set on the first call ends the action in that call.
    if (m_bSequenceEnded) {
        m_bSequenceEnded = FALSE;
        m_nSequenceCount = 0;
        PostSequence(CGameAnimationType::SEQ_READY);
        return ACTION_DONE;
    }
    return ACTION_NORMAL;
}

SHORT CGameSprite::HoldSequence() {
    if (m_nSequence != CGameAnimationType::SEQ_DIE && m_nSequence != CGameAnimationType::SEQ_TWITCH)
        PostSequence(CGameAnimationType::SEQ_DIE);
    if (m_nActionTicks == 0) PlayVoice(VOICE_HOLD, TRUE, FALSE, FALSE);
    // The parameter counts calls: with 2, two calls return ACTION_NORMAL and the third posts the
    // awake sequence and ends.
    if (m_currAction.m_nParam1 > 0) {
        m_currAction.m_nParam1--;
        return ACTION_NORMAL;
    }
    PostSequence(CGameAnimationType::SEQ_AWAKE);
    return ACTION_DONE;
}

SHORT CGameSprite::PlayUntilShown() {
    if (m_animation.IsShown()) return ACTION_DONE;
    PostSequence(CGameAnimationType::SEQ_EMERGE);
    return ACTION_NORMAL;
}

SHORT CGameSprite::PlayUntilHidden() {
    if (!m_animation.IsShown()) return ACTION_DONE;
    PostSequence(CGameAnimationType::SEQ_HIDE);
    return ACTION_NORMAL;
}

SHORT CGameSprite::StopInPlace() {
    if (m_nActionTicks == 0) {
        Post(new CMessageClearPath(m_id, m_id));
        // Posted without PostSequence's comparison, so it goes out even when m_nSequence already
        // says ready.
        Post(new CMessageSetSequence(m_id, m_id, static_cast<BYTE>(CGameAnimationType::SEQ_READY)));
    }
    CAIAction cLook(ACTION_WANDER, POINT{-1, -1}, 0, -1);
    cLook.m_dwFlags = 0;
    InsertAction(cLook);
    return ACTION_DONE;
}

SHORT CGameSprite::FaceDirection() {
    // The mask keeps the direction in 0..15: 17 becomes 1 and -1 becomes 15.
    SetDirection(static_cast<SHORT>(m_currAction.m_nParam1 & 15));
    PostFacingUpdate();
    return ACTION_DONE;
}

SHORT CGameSprite::FaceTarget(CGameObject* pTarget) {
    if (pTarget == nullptr) return ACTION_ERROR;
    SetDirection(GetDirection(pTarget->m_pos));
    PostFacingUpdate();
    return ACTION_DONE;
}

SHORT CGameSprite::WaitForSignal() {
    // The signal is used up by the wait it ends. One that was set before the wait began ends it on
    // the first call.
    if (!m_bSignal) return ACTION_INTERRUPTABLE;
    m_bSignal = FALSE;
    return ACTION_DONE;
}

// ---- Movement orders and saved locations ----

SHORT CGameSprite::MoveToPointThenNotify() {
    // The path the move finds goes on to the rest of the selection group.
    m_bShareGroupPath = TRUE;
    m_bShareGroupPath2 = m_currAction.m_nParam1;
    InsertAction(MoveAction(m_currAction.m_ptParam));
    return ACTION_DONE;
}

SHORT CGameSprite::MoveByOffset() {
    // While an interrupt is pending nothing is inserted, so the offset is later measured from
    // wherever the creature stands then.
    if (m_bInterruptPending) return ACTION_INTERRUPTABLE;
    // Cell offsets from data: wide, so no offset overflows on the way.
    const long long x = m_pos.x + static_cast<long long>(m_currAction.m_ptParam.x) * CELL_WIDTH;
    // From (100, 100), an offset of (2, -3) cells gives (132, 64).
    const long long y = m_pos.y + static_cast<long long>(m_currAction.m_ptParam.y) * CELL_HEIGHT;
    // Clamping before the narrowing puts a far offset at the edge of the LONG range instead of
    // wrapping it round.
    auto clamp = [](long long n) { return static_cast<LONG>(n > INT32_MAX ? INT32_MAX : n < INT32_MIN ? INT32_MIN : n); };
    InsertAction(MoveAction(POINT{clamp(x), clamp(y)}));
    return ACTION_DONE;
}

SHORT CGameSprite::SelectWeaponAbilityAction() {
    SelectWeaponAbility(static_cast<BYTE>(m_currAction.m_nParam1 & 0xFF), static_cast<BYTE>(m_currAction.m_nParam2 & 0xFF),
                        TRUE, TRUE);
    return ACTION_DONE;
}

SHORT CGameSprite::AttackWildly() {
    // Lowered before the copy is taken, so the copy carries what is left. A count of 3 allows two
    // rounds; the third call reaches 0 and ends.
    m_currAction.m_nParam1--;
    if (!m_bFrenzy || m_currAction.m_nParam1 <= 0) return ACTION_DONE;
    const CAIAction cAgain = m_currAction;
    auto attackAt = [this, &cAgain](LONG nFound) {
        // This action goes in first and the attack after it, so the attack stands in front and the
        // frenzy resumes behind it. It is put back even when no target was found.
        InsertAction(cAgain);
        if (nFound == -1) return FALSE;
        CAIObjectType cTarget;
        cTarget.m_nInstance = nFound;
        InsertAction(CAIAction(ACTION_ATTACK, cTarget, 0, 0, 0));
        return TRUE;
    };
    // Rolls 0..24 take the nearest creature of any type, the rest look for enemies.
    const BOOL bAnything = static_cast<LONG>(WinRand()) % 100 < 25;
    LONG nFound = -1;
    if (m_pArea != nullptr) {
        const CAIObjectType cType = bAnything ? CAIObjectType() : GetAIType()->GetEnemyType();
        nFound = m_pArea->GetNearest(m_id, cType, GetVisualRange(), GetVisibleTerrainTable(), TRUE, CanSeeInvisible(),
                                     FALSE, 0);
    }
    // attackAt must stay on the left: it does the inserting, and with bAnything tested first the
    // action would not be put back on those rolls. The pause follows only a failed search for
    // enemies.
    if (!attackAt(nFound) && !bAnything) InsertAction(CAIAction::CAIActionWithParam(ACTION_PAUSE_SECONDS, 6));
    return ACTION_DONE;
}

void CGameSprite::GetSavedLocation(POINT& pt, SHORT& nFacing) const {
    const auto word = [this](int nOffset) {
        // Low byte first, read as signed: 0x2C, 0x01 gives 300, and 0xFF, 0xFF gives -1.
        return static_cast<SHORT>(BaseStat(nOffset) | (BaseStat(nOffset + 1) << 8));
    };
    pt = {word(CGAMESPRITE_BASESTATS_HOME_X), word(CGAMESPRITE_BASESTATS_HOME_Y)};
    nFacing = BaseStat(CGAMESPRITE_BASESTATS_HOME_FACING);
}

SHORT CGameSprite::SaveLocation(LONG x, LONG y, LONG nFacing) {
    // Coordinates are kept in 16 bits, so they must not exceed 32767 to come back unchanged.
    SetHome(POINT{static_cast<SHORT>(x), static_cast<SHORT>(y)}, static_cast<SHORT>(nFacing & 0xFF));
    return ACTION_DONE;
}

SHORT CGameSprite::ReturnToSavedLocation() {
    POINT pt;
    SHORT nFacing;
    GetSavedLocation(pt, nFacing);
    // A coordinate below 1 counts as no saved place: the action ends without walking, turning or
    // marking the creature for removal.
    if (pt.x < 1 || pt.y < 1) return ACTION_DONE;
    const SHORT nStatus = WalkToPoint(pt);
    // A failed walk is handled like an arrival: the creature takes the saved facing where it
    // stands, and the leaving variant still removes it.
    if (nStatus == ACTION_DONE || nStatus == ACTION_ERROR) {
        SetDirection(static_cast<SHORT>(nFacing & 15));
        PostFacingUpdate();
        if (m_currAction.m_nId == ACTION_RETURN_AND_LEAVE) m_bRemovePending = TRUE;
    } else {
        m_nLastActionId = ACTION_MOVE_TO_POINT;
    }
    return nStatus;
}
