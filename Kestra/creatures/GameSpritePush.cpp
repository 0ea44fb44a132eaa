// Pushing aside: a party-side walker whose next cell is held by creatures
// that may yield moves them to free neighbouring cells, asking them in turn
// to push others when they have nowhere to go.
#include <cstdlib>

#include "KestraTalvik.h"
#include "areas/AreaListSlots.h"
#include "areas/GameArea.h"
#include "base/TkOneOf.h"
#include "creatures/GameSprite.h"
#include "creatures/GameSpriteWalk.h"
#include "creatures/Item.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "objects/GameObjectArray.h"

namespace {

constexpr BYTE EA_PARTY_SIDE = 30;
constexpr BYTE EA_READY_STANCE = 255;
// The cost that GetCostForSize gives for a cell that cannot be entered; any other value counts as
// passable here.
constexpr BYTE BLOCKED = 255;

// The actions during which a creature may be pushed, by its weapon's kind.
constexpr SHORT ACTIONS_RANGED[] = {85, 200, 63, 84, 3, 94, 98, 105, 134};
constexpr SHORT ACTIONS_OTHER[] = {85, 200, 63, 84};

// The order in which a pushed creature's neighbours are tried for a push
// from F to T: straight on first, back toward the pusher last.
void NeighbourOrder(const POINT& ptFrom, const POINT& ptTo, int (&aOrder)[9]) {
    // Neighbours are numbered row by row in a 3 by 3 block, with 4 as the centre. A push from
    // (5,5) to (6,5) has f = 5 and b = 3, and the swaps turn 0..8 into 5,1,2,8,4,0,6,7,3. Swapping
    // instead of overwriting keeps each index in the list exactly once.
    for (int i = 0; i < 9; i++) aOrder[i] = i;
    auto Index = [](LONG dx, LONG dy) { return static_cast<int>((dy + 1) * 3 + (dx + 1)); };
    const LONG dx = std::max(-1L, std::min(1L, static_cast<long>(ptTo.x - ptFrom.x)));
    const LONG dy = std::max(-1L, std::min(1L, static_cast<long>(ptTo.y - ptFrom.y)));
    const int f = Index(dx, dy);
    const int b = Index(-dx, -dy);
    aOrder[0] = f;
    aOrder[f] = 0;
    const int nAt8 = aOrder[8];
    for (int i = 0; i < 9; i++) {
        if (aOrder[i] == b) {
            aOrder[i] = nAt8;
            break;
        }
    }
    aOrder[8] = b;
}

}  // namespace

// In an open session only the machine that controls the creature may answer yes. An idle creature
// (action 0) yields only on the party side; the action lists hold no 0, so an idle one above that
// limit stays put. The longer list applies when the selected weapon's ability is ranged or a
// launcher.
BOOL CGameSprite::CanBeShoved() {
    if (SessionOpen() && !IsControlledHere()) return FALSE;
    if (m_animation.m_animation == nullptr || m_animation.GetMoveScale() == 0) return FALSE;
    if (m_typeAI.m_nEA == EA_READY_STANCE || !IsAlive()) return FALSE;
    const SHORT nAction = m_currAction.m_nId;
    if (m_typeAI.m_nEA <= EA_PARTY_SIDE && nAction == 0) return TRUE;
    const BYTE nSlot = m_equipment.m_selectedWeapon;
    CItem* pItem = nSlot < CGameSpriteEquipment::NUM_SLOTS ? m_equipment.m_items[nSlot] : nullptr;
    CItemAbility cAbility;
    if (pItem != nullptr && pItem->GetAbility(m_equipment.m_selectedWeaponAbility, cAbility) &&
        (cAbility.GetType() == CItem::ABILITY_RANGED || cAbility.GetType() == CItem::ABILITY_LAUNCHER)) {
        return IsOneOf(nAction, ACTIONS_RANGED);
    }
    return IsOneOf(nAction, ACTIONS_OTHER);
}

BOOL CGameSprite::CoversCell(const POINT& ptCell) {
    if (m_animation.m_animation == nullptr) return FALSE;
    // Half the personal space, rounded down, is the reach in cells: a space of 3 gives 1, so the
    // creature covers a 3 by 3 square around its own cell. Cells are 16 points wide and 12 high.
    const LONG r = (m_animation.GetPersonalSpace() >> 1) & 0x7F;
    return labs(ptCell.x - m_pos.x / 16) <= r && labs(ptCell.y - m_pos.y / 12) <= r;
}

// Moves a creature held exclusively from its cell to the first free one of
// its neighbours in the push's order; with bAsk, one whose occupants it
// asks to make room. TRUE when it moved.
BOOL CGameSprite::MoveAside(CGameSprite* pOther, const POINT& ptFrom, const POINT& ptTo, BOOL bAsk) {
    const POINT ptCell = {pOther->m_pos.x / 16, pOther->m_pos.y / 12};
    int aOrder[9];
    NeighbourOrder(ptFrom, ptTo, aOrder);
    CSearchBitmap& cSearch = m_pArea->m_cSearchBitmap;
    const BYTE nSpace = pOther->m_animation.GetPersonalSpace();
    for (int nIndex : aOrder) {
        // Index 4 is the creature's own cell, which is no move.
        if (nIndex == 4) continue;
        // Undoes the row by row numbering: index 5 gives x + 1 and y + 0.
        const POINT ptNext = {ptCell.x + nIndex % 3 - 1, ptCell.y + nIndex / 3 - 1};
        if (!cSearch.IsInGrid(ptNext.x, ptNext.y)) continue;
        BOOL bFree;
        if (bAsk) {
            // The flag keeps the nested search from choosing this creature as one to push. Each
            // pusher up the chain carries it while it waits, so a chain of pushes cannot turn back
            // on itself and must end.
            m_bPushing = TRUE;
            bFree = pOther->PushAsideOccupants(ptCell, ptNext);
            m_bPushing = FALSE;
        } else {
            SHORT nCode = 0;
            bFree = cSearch.GetCostForSize(ptNext, pOther->m_terrainTable, nSpace, nCode, TRUE) != BLOCKED;
        }
        if (!bFree) continue;
        // PushOne took this mark off before the search for a cell, so it goes back on before the
        // jump.
        pOther->AddSearchMark();
        // The target is the middle of the cell: cell (10,10) becomes point (168,126).
        pOther->JumpToPoint({ptNext.x * 16 + 8, ptNext.y * 12 + 6}, TRUE);
        // Only the first push records the origin; later ones, while the flag stands, leave that
        // first cell in place.
        if (!pOther->m_bPushedAside) {
            pOther->m_bPushedAside = TRUE;
            pOther->m_cellPushedFrom = ptCell;
        }
        return TRUE;
    }
    return FALSE;
}

// TRUE means that every checked cell around ptTo has been cleared of its counted occupants. FALSE
// may come after some creatures have already moved, and these stay where they were pushed.
BOOL CGameSprite::PushAsideOccupants(const POINT& ptFrom, const POINT& ptTo) {
    if (m_typeAI.m_nEA > EA_PARTY_SIDE || m_pArea == nullptr || m_animation.m_animation == nullptr) return FALSE;
    if (ptFrom.x == ptTo.x && ptFrom.y == ptTo.y) return TRUE;
    CSearchBitmap& cSearch = m_pArea->m_cSearchBitmap;
    const BYTE nSpace = m_animation.GetPersonalSpace();
    SHORT nCode = 0;
    // Cells that cannot be entered at all are ruled out first, before anyone is disturbed.
    if (cSearch.GetCostForSize(ptTo, m_terrainTable, nSpace, nCode, FALSE) == BLOCKED) return FALSE;
    CVntGame* pGame = Game();
    if (pGame == nullptr) return FALSE;
    CGameObjectArray& cObjects = pGame->m_cObjectArray;

    // Space 3 gives r = 0 and one cell; 5 gives r = 1 and 9 cells; 7 gives r = 2, where the test
    // on labs(i) + labs(j) drops the four corners and leaves 21.
    const LONG r = (static_cast<LONG>(nSpace) - 2) / 2;
    BOOL bGathered = FALSE;
    CListCore<LONG, LONG> lNear;
    const SIZE grid = cSearch.GetGridSize();
    for (LONG i = -r; i <= r; i++) {
        for (LONG j = -r; j <= r; j++) {
            if (labs(i) + labs(j) > r + 1) continue;
            const POINT ptCell = {ptTo.x + i, ptTo.y + j};
            if (ptCell.x < 0 || ptCell.y < 0 || ptCell.x >= grid.cx || ptCell.y >= grid.cy) continue;
            // k is the number of yielding occupants still to be moved off this cell. A blocking or
            // door mark is turned into 8, above the highest accepted count, so the attempt ends
            // there.
            LONG k = (cSearch.GetCell(ptCell.x, ptCell.y) & CSearchBitmap::CELL_BLOCKING_MASK) != 0 ||
                             (cSearch.GetCell(ptCell.x, ptCell.y) & CSearchBitmap::CELL_DOOR) != 0
                         ? 8
                         : cSearch.GetCell(ptCell.x, ptCell.y) & CSearchBitmap::CELL_YIELDING_MASK;
            if (k > 7) return FALSE;
            // Neighbours are gathered once, at the first occupied cell, and the list serves the
            // later cells too. Those already moved are taken out of it, so nobody is pushed twice
            // in one call.
            if (k > 0 && !bGathered) {
                bGathered = TRUE;
                m_pArea->GetAllInRange(m_posVertList, {ptTo.x * 16 + 8, ptTo.y * 12 + 6}, CAIObjectType::WILDCARD,
                                       ((nSpace + 11) / 2) * 16, m_terrainTable, lNear, FALSE, FALSE);
            }
            for (POSITION pos = lNear.GetHeadPosition(); pos != nullptr && k > 0;) {
                // GetNext steps pos forward, so the entry's own position is kept for RemoveAt.
                const POSITION posAt = pos;
                const LONG nId = lNear.GetNext(pos);
                if (nId == m_id) continue;
                CGameObject* pObject = nullptr;
                if (cObjects.GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &pObject, 0) !=
                    CGameObjectArray::SUCCESS) {
                    continue;
                }
                BOOL bMoved = FALSE;
                if (pObject->GetObjectType() == TYPE_SPRITE) {
                    CGameSprite* pOther = static_cast<CGameSprite*>(pObject);
                    // Left out are creatures that do not yield, those waiting as pushers
                    // themselves, those that do not cover this cell and those in another area.
                    if (pOther->m_bCanBeShoved && !pOther->m_bPushing && pOther->CoversCell(ptCell) &&
                        pOther->m_animation.m_animation != nullptr && pOther->m_pArea == m_pArea) {
                        bMoved = PushOne(cObjects, nId, pOther, ptFrom, ptTo);
                    }
                }
                cObjects.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
                if (bMoved) {
                    lNear.RemoveAt(posAt);
                    k--;
                }
            }
            if (k > 0) return FALSE;
        }
    }
    return TRUE;
}

// One occupant pushed, held exclusively for the time of the push while the
// pusher's own mark stands on the cell it wants.
BOOL CGameSprite::PushOne(CGameObjectArray& cObjects, LONG nId, CGameSprite* pOther, const POINT& ptFrom,
                          const POINT& ptTo) {
    CSearchBitmap& cSearch = m_pArea->m_cSearchBitmap;
    BYTE bTempMark = 0;
    // With the mark in place, the search for free cells sees ptTo as taken, so the pushed creature
    // is not sent into the very place it must leave. The RemoveObject at the end repeats the same
    // arguments and runs even when the creature could not be held.
    cSearch.AddObject(ptTo, m_animation.GetPersonalSpace(), m_bCanBeShoved, &bTempMark);
    CGameObject* pHeld = nullptr;
    BYTE nResult;
    do {
        nResult = cObjects.GetDeny(nId, CGameObjectArray::THREAD_ASYNCH, &pHeld);
    } while (nResult == CGameObjectArray::SHARED);
    BOOL bMoved = FALSE;
    if (nResult == CGameObjectArray::SUCCESS) {
        // The creature's own mark must be off while its new cell is sought, or it would stand in
        // its own way. MoveAside marks it again when it moves; otherwise the mark returns only if
        // there was one before.
        const BOOL bMarked = pOther->m_searchMapState != 0;
        pOther->RemoveSearchMark();
        // Free cells are tried in all directions first; only when there is none are others asked
        // to make room.
        bMoved = MoveAside(pOther, ptFrom, ptTo, FALSE) || MoveAside(pOther, ptFrom, ptTo, TRUE);
        if (!bMoved && bMarked) pOther->AddSearchMark();
        cObjects.ReleaseDeny(nId, CGameObjectArray::THREAD_ASYNCH);
    }
    cSearch.RemoveObject(ptTo, m_animation.GetPersonalSpace(), m_bCanBeShoved, &bTempMark);
    return bMoved;
}
