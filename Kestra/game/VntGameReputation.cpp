// The party's shared standing and rewards: reputation, with the happiness
// and the standing of every member, and experience shared among the living.
#include <cstdint>

#include "KestraTalvik.h"
#include "creatures/GameSprite.h"
#include "effects/GameEffect.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "messages/MessageEffect.h"
#include "messages/MessageHandler.h"
#include "messages/MessageParty.h"

namespace {

// Changes the party's reputation and shares out experience. Reputation is stored as ten times the
// number SetReputation takes, so the limits 10 and 200 stand for 1 and 20. ChangeReputationByEvent
// finds an amount in a table and passes it to ChangeReputation, which announces the change, stores
// the clamped result and then updates the members controlled on this machine. AddPartyExperience
// adjusts its amount for difficulty and divides it among the living. Both build their effects with
// NewEffect and post them as messages.
constexpr LONG REPUTATION_MIN = 10;
constexpr LONG REPUTATION_MAX = 200;
constexpr WORD OPCODE_EXPERIENCE = 104;
constexpr WORD OPCODE_REPUTATION = 108;
constexpr WORD TIMING_PERMANENT = 1;

LONG Clamp(LONG n, LONG nLow, LONG nHigh) { return n < nLow ? nLow : (n > nHigh ? nHigh : n); }

using MessagePosting::Post;

// The alignment column of the happiness table: good, neutral, evil.
int AlignmentColumn(BYTE nAlignment) {
    // Only the low four bits count: 0x13 gives 3 and so column 2.
    switch (nAlignment & 0x0F) {
        case 2:
            return 1;
        case 3:
            return 2;
        default:
            return 0;
    }
}

// The result may be null, so callers test it before posting.
CGameEffect* NewEffect(WORD nOpcode, LONG nParam1, LONG nParam2) {
    ITEM_EFFECT cEntry;
    CGameEffect::ClearItemEffect(&cEntry, nOpcode);
    cEntry.durationType = TIMING_PERMANENT;
    cEntry.effectAmount = nParam1;
    cEntry.dwFlags = nParam2;
    const POINT ptNone = {-1, -1};
    return CGameEffect::CreateFromItemEffect(&cEntry, ptNone, CGameObjectArray::INVALID_INDEX, ptNone);
}

}  // namespace

void CVntGame::SetReputation(SHORT nReputation, BOOL bClamp) {
    // Widened before multiplying. With bClamp, 12 becomes 120, 25 is held at 200 and 0 is raised
    // to 10.
    LONG n = static_cast<LONG>(nReputation) * 10;
    if (bClamp) n = Clamp(n, REPUTATION_MIN, REPUTATION_MAX);
    m_nReputation = static_cast<SHORT>(n);
}

void CVntGame::ChangeReputation(SHORT nChangeIn, BOOL bSet) {
    LONG nChange = nChangeIn;
    // Turns a target on the stored scale into a difference: from 120, a target of 150 becomes a
    // change of 30.
    if (bSet) nChange -= m_nReputation;
    const CKestraMessage* pLayer = MessageLayer();
    // A change being replayed from a message is applied without being posted again, or it would go
    // round without end.
    if (pLayer == nullptr || !pLayer->m_bReplayingReputation) {
        const LONG nProtagonist = SelectProtagonist();
        Post(new CMessageChangeReputation(static_cast<SHORT>(nChange), nProtagonist, nProtagonist));
    }
    m_nReputation = static_cast<SHORT>(Clamp(m_nReputation + nChange, REPUTATION_MIN, REPUTATION_MAX));
    // The clamp above keeps the row between 0 and 19: 10 gives 0, 125 gives 11 and 200 gives 19.
    const int nRow = m_nReputation / 10 - 1;
    for (int i = 0; i < m_nCharacters && i < CVNTGAME_MAX_CHARACTERS; i++) {
        const LONG nId = m_aCharacterPortraits[i];
        CGameSprite* pSprite = DenyCreature(nId);
        if (pSprite == nullptr) continue;
        // Members controlled elsewhere are passed over, but their hold is still released below.
        if (pSprite->IsControlledHere()) {
            const LONG nHappiness =
                m_cRuleTables.m_tHAPPY.GetLongAt(AlignmentColumn(pSprite->GetAIType()->m_nAlign), nRow);
            Post(new CMessageSetReactionValue(static_cast<SHORT>(nHappiness), nId, nId));
            if (CGameEffect* pEffect = NewEffect(OPCODE_REPUTATION, m_nReputation, 1)) {
                Post(new CMessageAddEffect(pEffect, nId, nId));
            }
            pSprite->CheckReputationFall();
        }
        ReleaseDenyCreature(nId);
    }
    if (DecidesHere()) {
        DisplayFeedback(FEEDBACK_REPUTATION, nChange / 10, 1);
    }
}

void CVntGame::ChangeReputationByEvent(SHORT nEvent) {
    // The event picks the column and the present reputation the row, counted as in
    // ChangeReputation.
    const LONG nCell = m_cRuleTables.m_tReputati.GetLongAt(nEvent, m_nReputation / 10 - 1);
    // Clamped first so that the cast cannot wrap: a cell of 40000 becomes 32767.
    ChangeReputation(static_cast<SHORT>(Clamp(nCell, SHRT_MIN, SHRT_MAX)), FALSE);
}

void CVntGame::AddPartyExperience(DWORD nAmountIn, BYTE bShowNumber) {
    LONG nPercent = CGameOptions::DifficultyModifier(m_cOptions.m_nDifficultyLevel);
    // The bonus is reckoned wide and the total kept to what an effect's
    // amount can carry, so that no amount from a script overflows.
    int64_t nAmount = nAmountIn;
    if (!(m_cOptions.m_bSuppressExtraDifficultyDamage && nPercent > 0)) {
        // A negative modifier becomes a bonus of twice its size, even when extra difficulty damage
        // is suppressed: -50 turns 1000 into 2000. A positive one of 50 gives 1500, or nothing
        // extra when suppressed.
        if (nPercent < 0) nPercent = -2 * nPercent;
        nAmount += nAmount * nPercent / 100;
    }
    if (nAmount > INT32_MAX) nAmount = INT32_MAX;
    std::vector<LONG> aLiving;
    for (int i = 0; i < m_nCharacters && i < CVNTGAME_MAX_CHARACTERS; i++) {
        const LONG nId = m_aCharacterPortraits[i];
        CGameSprite* pSprite = static_cast<CGameSprite*>(
            m_cObjectArray.Share(nId, CGameObjectArray::SHARE_WAIT | CGameObjectArray::SHARE_CREATURE));
        if (pSprite == nullptr) continue;
        if (pSprite->IsAlive()) aLiving.push_back(nId);
        m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
    }
    // Counts as one when nobody lives, to avoid dividing by zero; the loop below then gives
    // nothing out.
    const DWORD nCount = aLiving.empty() ? 1 : static_cast<DWORD>(aLiving.size());
    const DWORD nShare = static_cast<DWORD>(nAmount) / nCount;
    // The remainder goes out one point at a time from the front: 100 among three gives 34, 33 and
    // 33.
    DWORD nRest = static_cast<DWORD>(nAmount) % nCount;
    DisplayFeedback(FEEDBACK_EXPERIENCE, static_cast<LONG>(nAmount), bShowNumber);
    for (LONG nId : aLiving) {
        CGameSprite* pSprite = static_cast<CGameSprite*>(
            m_cObjectArray.Share(nId, CGameObjectArray::SHARE_WAIT | CGameObjectArray::SHARE_CREATURE));
        if (pSprite == nullptr) continue;
        DWORD nMine = nShare;
        if (nRest > 0) {
            nMine++;
            nRest--;
        }
        m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
        if (CGameEffect* pEffect = NewEffect(OPCODE_EXPERIENCE, static_cast<LONG>(nMine), 0)) {
            Post(new CMessageAddEffect(pEffect, nId, nId));
        }
    }
}
