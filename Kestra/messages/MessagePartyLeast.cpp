/*
 * Applies small changes to the party and its creatures when their messages are run. Gold,
 * reputation and the familiar's resource name are changed on the game object directly, while the
 * others go through RunOnCreature, which passes the held target to a lambda. With no game, or with
 * a target that cannot be held, a Run changes nothing.
 */
#include "messages/MessagePartyLeast.h"

#include "KestraTalvik.h"
#include "creatures/GameSprite.h"
#include "game/VntGame.h"
#include "objects/GameObject.h"
#include "messages/KestraMessage.h"
#include "objects/GameObjectArray.h"

#include <cstdint>

namespace {

CVntGame* Game() { return g_pKestraTalvik != nullptr ? g_pKestraTalvik->GetObjectGame() : nullptr; }

// The target creature held exclusively while a change runs; nothing for a
// target that is gone or is no creature.
template <class F>
void RunOnCreature(LONG nId, F fChange) {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    CGameObject* pObject = nullptr;
    if (pGame->m_cObjectArray.GetDenyWaiting(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) !=
        CGameObjectArray::SUCCESS) {
        return;
    }
    // The type is checked under the hold, before the cast, and the hold is released whether or not
    // the change ran.
    if (pObject->GetObjectType() == CGameObject::TYPE_SPRITE) fChange(static_cast<CGameSprite*>(pObject));
    pGame->m_cObjectArray.ReleaseDeny(nId, CGameObjectArray::THREAD_ASYNCH);
}

}  // namespace

// Raised around the ChangeReputation call in Run, so code reached from there can tell that a
// message caused the change.
BOOL CMessageChangeReputation::s_bRelaying = FALSE;

void CMessageAddPartyGold::Run() {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    if (!m_bAdd) {
        // Here the amount is the new total, with negatives stored as 0, and no feedback follows.
        pGame->m_nPartyGold = m_nAmount > 0 ? static_cast<DWORD>(m_nAmount) : 0;
        return;
    }
    // Negated in 64 bits because the lowest LONG has no positive counterpart. Taking 50 from 30
    // gives 0.
    if (m_nAmount < 0 && static_cast<DWORD>(-static_cast<int64_t>(m_nAmount)) > pGame->m_nPartyGold) {
        pGame->m_nPartyGold = 0;
    } else {
        // A negative amount works by unsigned wrap: 30 plus the cast of -20 is 10.
        pGame->m_nPartyGold += static_cast<DWORD>(m_nAmount);
    }
    // In an open session only the host shows the feedback.
    const BOOL bSpeaks = !CKestraMessage::GetSessionOpen() || CKestraMessage::GetSessionHosting();
    if (m_bFeedback && bSpeaks) pGame->DisplayFeedback(CVntGame::FEEDBACK_GOLD, m_nAmount, 0);
}

void CMessagePlayVoice::Run() {
    RunOnCreature(m_targetId, [this](CGameSprite* p) { p->PlayVoice(m_nKind, m_bFlag1, m_bFlag2, FALSE); });
}

void CMessageChangeReputation::Run() {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    s_bRelaying = TRUE;
    pGame->ChangeReputation(m_nChange, FALSE);
    s_bRelaying = FALSE;
}

void CMessageSetHappiness::Run() {
    RunOnCreature(m_targetId, [this](CGameSprite* p) {
        p->m_nHappiness = m_nHappiness;
        p->m_bHappinessChanged = 1;
    });
}

void CMessageReleaseFollower::Run() {
    RunOnCreature(m_targetId, [](CGameSprite* p) { p->m_bFollowerReleased = TRUE; });
}

void CMessageResetFollower::Run() {
    RunOnCreature(m_targetId, [](CGameSprite* p) { p->m_bFollowerReleased = FALSE; });
}

void CMessageRemoveFamiliarResRef::Run() {
    if (CVntGame* pGame = Game()) pGame->RemoveFamiliarResRef(m_cName, m_nAlignment, m_nLevel);
}
