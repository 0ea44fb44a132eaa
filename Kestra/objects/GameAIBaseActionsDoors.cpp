// Action bodies that open, close, lock, unlock and reveal doors (and lock
// containers). The door's own scripts hear of each change through an event
// trigger; the lasting change of a lock is left to the controlling machine
// through the flag-word message, and another machine's door is asked to move
// by message.
#include "KestraTalvik.h"
#include "base/TkAssert.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageBaseActions.h"
#include "messages/MessageDoor.h"
#include "messages/MessageScriptState.h"
#include "objects/GameAIBase.h"
#include "objects/GameContainer.h"
#include "objects/GameDoor.h"
#include "objects/GameObjectArray.h"
#include "messages/MessageHandler.h"

namespace {

constexpr SHORT TRIGGER_OPENED = 82;
constexpr SHORT TRIGGER_CLOSED = 83;
constexpr SHORT TRIGGER_LOCK_CHANGED = 87;
constexpr SHORT REVEAL_HIGHLIGHT_TICKS = 400;
constexpr DWORD CONTAINER_LOCKED = 0x1;

using MessagePosting::Post;

// Runs fn with the door held against every other thread, and lets it go
// after. Without a game, or when the registry refuses the door, fn does not
// run and the action fails; a refusal that only a broken registry can give
// stops the program instead.
template <class F>
SHORT WithDoorHeldAlone(CGameDoor* pDoor, BOOL bRefusalIsBroken, F fn) {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return CGameAIBase::ACTION_ERROR;
    CGameObjectArray& cObjects = pGame->m_cObjectArray;
    CGameObject* pHeld = nullptr;
    if (cObjects.GetDenyWaiting(pDoor->GetId(), CGameObjectArray::THREAD_ASYNCH, &pHeld) !=
        CGameObjectArray::SUCCESS) {
        if (bRefusalIsBroken) AssertionFailed(__LINE__, __FILE__, "FALSE", nullptr);
        return CGameAIBase::ACTION_ERROR;
    }
    fn();
    cObjects.ReleaseDeny(pDoor->GetId(), CGameObjectArray::THREAD_ASYNCH);
    return CGameAIBase::ACTION_DONE;
}

}  // namespace

SHORT CGameAIBase::OpenTargetDoor(CGameObject* pTarget) { return SetTargetDoorOpen(pTarget, TRUE); }

SHORT CGameAIBase::CloseTargetDoor(CGameObject* pTarget) { return SetTargetDoorOpen(pTarget, FALSE); }

SHORT CGameAIBase::SetTargetDoorOpen(CGameObject* pTarget, BOOL bOpen) {
    if (pTarget == nullptr || pTarget->GetObjectType() != TYPE_DOOR) return ACTION_ERROR;
    CGameDoor* pDoor = static_cast<CGameDoor*>(pTarget);
    if (pDoor->IsOpen() == bOpen) return ACTION_DONE;
    // Another machine's door can only be asked to move: its controller
    // toggles it and tells every machine the new state, and its scripts hear
    // nothing from here.
    if (!pDoor->IsControlledHere()) {
        Post(new CMessageToggleDoor(pDoor->GetId(), m_id, bOpen ? 1 : 0));
        return ACTION_DONE;
    }
    // The door's squares and tiles change under the path search's feet:
    // nobody else may hold it while it moves. The dispatch's share keeps it
    // in the registry, so a refusal here is a broken registry. The door
    // moves its marks, tiles and anchor with its flag; only a creature's
    // hand is tested by the lock.
    const SHORT nHeld = WithDoorHeldAlone(
        pDoor, TRUE, [&]() { pDoor->ToggleDoor(*GetAIType(), GetObjectType() != TYPE_SPRITE); });
    if (nHeld != ACTION_DONE) return nHeld;
    if (pDoor->IsOpen() != bOpen) return ACTION_ERROR;
    const CAITrigger cTrigger(bOpen ? TRIGGER_OPENED : TRIGGER_CLOSED, *GetAIType(), 0);
    Post(new CMessageAddTrigger(pDoor->GetId(), m_id, cTrigger));
    return ACTION_DONE;
}

SHORT CGameAIBase::LockTargetObject(CGameObject* pTarget) { return SetTargetLocked(pTarget, TRUE); }

SHORT CGameAIBase::UnlockTargetObject(CGameObject* pTarget) { return SetTargetLocked(pTarget, FALSE); }

SHORT CGameAIBase::SetTargetLocked(CGameObject* pTarget, BOOL bLock) {
    if (pTarget == nullptr) return ACTION_ERROR;
    const BYTE nType = pTarget->GetObjectType();
    if (nType != TYPE_DOOR && nType != TYPE_CONTAINER) return ACTION_ERROR;
    Post(new CMessageRequestScriptPass(pTarget->GetId(), m_id, 1));
    const CAITrigger cTrigger(TRIGGER_LOCK_CHANGED, *GetAIType(), 0);
    if (nType == TYPE_DOOR) {
        CGameDoor* pDoor = static_cast<CGameDoor*>(pTarget);
        if (((pDoor->m_dwFlags & CGameDoor::FLAG_LOCKED) != 0) == bLock) return ACTION_DONE;
        Post(new CMessageAddTrigger(pDoor->GetId(), m_id, cTrigger));
        if (bLock) {
            pDoor->m_dwFlags |= CGameDoor::FLAG_LOCKED;
        } else {
            pDoor->m_dwFlags &= ~CGameDoor::FLAG_LOCKED;
        }
        Post(new CMessageSetObjectFlags(pDoor->GetId(), m_id, pDoor->m_dwFlags));
    } else {
        CGameContainer* pContainer = static_cast<CGameContainer*>(pTarget);
        if (((pContainer->m_dwFlags & CONTAINER_LOCKED) != 0) == bLock) return ACTION_DONE;
        Post(new CMessageAddTrigger(pContainer->GetId(), m_id, cTrigger));
        const DWORD dwFlags =
            bLock ? pContainer->m_dwFlags | CONTAINER_LOCKED : pContainer->m_dwFlags & ~CONTAINER_LOCKED;
        Post(new CMessageSetObjectFlags(pContainer->GetId(), m_id, dwFlags));
    }
    return ACTION_DONE;
}

SHORT CGameAIBase::RevealHiddenDoor(CGameObject* pTarget) {
    if (pTarget == nullptr || pTarget->GetObjectType() != TYPE_DOOR) return ACTION_ERROR;
    CGameDoor* pDoor = static_cast<CGameDoor*>(pTarget);
    return WithDoorHeldAlone(pDoor, FALSE, [&]() {
        if ((pDoor->m_dwFlags & CGameDoor::FLAG_SECRET) == 0) return;
        // The flash is seen on every machine, not only where the script runs.
        pDoor->SetHighlightTime(REVEAL_HIGHLIGHT_TICKS);
        if ((pDoor->m_dwFlags & CGameDoor::FLAG_SECRET_FOUND) != 0) return;
        pDoor->m_dwFlags |= CGameDoor::FLAG_SECRET_FOUND;
        // The other machines draw and use the door only once they hear it
        // was found.
        CMessageDoorStatus* pStatus = new CMessageDoorStatus(pDoor->GetId(), pDoor->m_dwFlags,
                                                             pDoor->m_trapDetected, pDoor->m_trapped,
                                                             pDoor->IsOpen() ? 1 : 0);
        pStatus->m_sourceId = m_id;
        Post(pStatus);
    });
}
