/*
 * Keeps creatures that wait to enter an area and carries each over when its count runs out or its
 * area turns up. CountDown ticks the entries and moves the due ones, MoveWaitingToArea takes those
 * bound for one given area, and ConvertToEffects puts the waiting moves on the creatures as
 * effects. All three reach a creature by id through DenySprite, and a creature it returns stays
 * held until ReleaseDeny is called with the same thread constant. The list owns its entries as raw
 * pointers until they are deleted or handed to another queue.
 */
#include "objects/MoveList.h"

#include <cstdint>

#include "KestraTalvik.h"
#include "areas/GameArea.h"
#include "creatures/GameSprite.h"
#include "effects/GameEffect.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "objects/GameObjectArray.h"
#include "script/AIObjectAccess.h"

namespace {

// The opcode of the effect that moves a creature into an area.
const WORD EFFECT_MOVE_TO_AREA = 186;

// The creature under exclusive access, retried while another thread holds
// it; null when the id names no creature any more.
CGameSprite* DenySprite(CGameObjectArray& cObjects, LONG nId) {
    CGameObject* pObject = nullptr;
    const BYTE nResult = cObjects.GetDenyWaiting(nId, CGameObjectArray::THREAD_ASYNCH, &pObject);
    if (nResult != CGameObjectArray::SUCCESS) return nullptr;
    // The hold is already granted at this point, so an object of another type must be released
    // before null goes back; callers release only after a non-null result.
    if (pObject->GetObjectType() != CGameObject::TYPE_SPRITE) {
        cObjects.ReleaseDeny(nId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
        return nullptr;
    }
    return static_cast<CGameSprite*>(pObject);
}

// Moves an entry's creature into an area; FALSE when the creature is gone.
BOOL MoveSprite(CGameObjectArray& cObjects, const CMoveListEntry& cEntry, CGameArea* pArea) {
    CGameSprite* pSprite = DenySprite(cObjects, cEntry.m_spriteId);
    if (pSprite == nullptr) return FALSE;
    if (pSprite->m_pArea != nullptr) {
        // The creature goes on in the new area: it moves, it does not end.
        const LONG bDelete = pSprite->m_bDeleteOnRemove;
        pSprite->m_bDeleteOnRemove = FALSE;
        pSprite->RemoveFromArea();
        pSprite->m_bDeleteOnRemove = bDelete;
    }
    pSprite->PlaceInArea(pArea, cEntry.m_ptDest, cEntry.m_nFace);
    cObjects.ReleaseDeny(cEntry.m_spriteId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
    return TRUE;
}

}  // namespace

CMoveListEntry::CMoveListEntry()
    : m_spriteId(CGameObjectArray::INVALID_INDEX), m_ptDest{0, 0}, m_nFace(0), m_nCountDown(0) {}

CMoveList::~CMoveList() { ClearAll(); }

void CMoveList::ClearAll() {
    while (!IsEmpty()) delete static_cast<CMoveListEntry*>(RemoveHead());
}

void CMoveList::CountDown() {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    POSITION pos = GetHeadPosition();
    while (pos != nullptr) {
        POSITION posEntry = pos;
        CMoveListEntry* pEntry = static_cast<CMoveListEntry*>(GetNext(pos));
        // A count of 3 goes to 2, then 1, and the entry is due on the third call, when it reaches
        // 0. An entry that starts at 0 is due at once, and the test keeps its count from going
        // negative.
        if (pEntry->m_nCountDown > 0) pEntry->m_nCountDown--;
        if (pEntry->m_nCountDown >= 1) continue;
        RemoveAt(posEntry);
        CGameArea* pArea = pGame->GetArea(pEntry->m_area);
        if (pArea == nullptr) {
            // With no area to move into, the entry changes owner: the queue gets the pointer, so
            // it must not be deleted here.
            pGame->m_lstTransitionQueue2.AddEntry(pEntry);
            continue;
        }
        // The result is not looked at: an entry whose creature is gone is used up as well.
        MoveSprite(pGame->m_cObjectArray, *pEntry, pArea);
        delete pEntry;
    }
}

void CMoveList::MoveWaitingToArea(CGameArea* pArea) {
    CVntGame* pGame = Game();
    if (pGame == nullptr || pArea == nullptr) return;
    POSITION pos = GetHeadPosition();
    while (pos != nullptr) {
        POSITION posEntry = pos;
        CMoveListEntry* pEntry = static_cast<CMoveListEntry*>(GetNext(pos));
        if (pEntry->m_area.IsNotEqual(pArea->m_resRef)) continue;
        // Unlike in CountDown, an entry whose move fails stays in the list.
        if (!MoveSprite(pGame->m_cObjectArray, *pEntry, pArea)) continue;
        RemoveAt(posEntry);
        delete pEntry;
        // After a move the walk starts again at the head, so no position taken before the move is
        // used. It still ends, because each restart follows the removal of one entry.
        pos = GetHeadPosition();
    }
}

void CMoveList::ConvertToEffects(CGameArea* pArea) {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    ITEM_EFFECT cItemEffect;
    CGameEffect::ClearItemEffect(&cItemEffect, EFFECT_MOVE_TO_AREA);
    const POINT ptNoTarget = {-1, -1};
    POSITION pos = GetHeadPosition();
    while (pos != nullptr) {
        CMoveListEntry* pEntry = static_cast<CMoveListEntry*>(GetNext(pos));
        cItemEffect.effectAmount = pEntry->m_nCountDown;
        cItemEffect.dwFlags = pEntry->m_nFace;
        pEntry->m_area.CopyToBytes(cItemEffect.res);
        cItemEffect.durationType = 1;
        CGameEffect* pEffect =
            CGameEffect::CreateFromItemEffect(&cItemEffect, pEntry->m_ptDest, pEntry->m_spriteId, ptNoTarget);
        CGameSprite* pSprite = DenySprite(pGame->m_cObjectArray, pEntry->m_spriteId);
        if (pSprite == nullptr) {
            // The effect was made before the creature was looked up and nothing else holds it yet,
            // so it is deleted here.
            delete pEffect;
            continue;
        }
        if (pArea != nullptr) {
            pArea->m_lPendingArrivals.AddTail(reinterpret_cast<void*>(static_cast<intptr_t>(pEntry->m_spriteId)));
        }
        pSprite->AddEffect(pEffect, 1, TRUE, 0);
        pGame->m_cObjectArray.ReleaseDeny(pEntry->m_spriteId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
    }
}
