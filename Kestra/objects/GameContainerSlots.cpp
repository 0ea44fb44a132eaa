// A container's slots, what time does to a pile, its trap, the effects aimed
// at it, and the pointer over it.
#include <cstring>

#include "AreaObjectSupport.h"
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "areas/GameArea.h"
#include "creatures/Item.h"
#include "effects/GameEffect.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageAction.h"
#include "messages/MessageDoor.h"
#include "messages/MessageScriptState.h"
#include "objects/GameContainer.h"
#include "objects/GameDoor.h"
#include "objects/GameObjectArray.h"
#include "res/TkRes.h"
#include "res/TkResTypes.h"
#include "screens/KestraScreenDoor.h"
#include "script/AIAction.h"
#include "script/AIObjectAccess.h"
#include "ui/VntCursor.h"

namespace {

using AreaObject::Post;

constexpr BYTE ALLEGIANCE_PARTY = 2;

// The screen shown redraws what it shows of the container: a slot, or with
// -1 every slot.
void TellScreen(LONG nContainerId, int nSlot) {
    CKestraScreenDoor* pScreen =
        g_pKestraTalvik != nullptr ? dynamic_cast<CKestraScreenDoor*>(g_pKestraTalvik->GetActiveScreen()) : nullptr;
    if (pScreen != nullptr) pScreen->OnContainerChanged(nContainerId, nSlot);
}

}  // namespace

CGameContainer* CGameContainer::NewPile(CGameArea* pArea, const RECT& rBounds) {
    CVntGame* pGame = Game();
    if (pArea == nullptr || pGame == nullptr) return nullptr;
    CGameContainer* pPile = new CGameContainer();
    pPile->m_rBounds = rBounds;
    pPile->m_containerType = KIND_PILE;
    pPile->m_pos = {(rBounds.left + rBounds.right) / 2, (rBounds.top + rBounds.bottom) / 2};
    pPile->m_pArea = pArea;
    const BYTE nResult = pGame->m_cObjectArray.Add(&pPile->m_id, pPile);
    pPile->m_pArea = nullptr;
    if (nResult != CGameObjectArray::SUCCESS) {
        PlatformLog("A ground pile was refused by the object registry");
        pPile->m_id = CGameObjectArray::INVALID_INDEX;
        delete pPile;
        return nullptr;
    }
    pPile->AddToArea(pArea, pPile->m_pos, 0, LIST_BACK);
    return pPile;
}

void CGameContainer::SetItem(SHORT nSlotNum, CItem* pItem) {
    if (nSlotNum < 0) {
        PlatformLog("Container %s: slot %d refused", static_cast<LPCSTR>(m_containerName), nSlotNum);
        return;
    }
    int nStored = nSlotNum;
    {
        CSingleLock cLock(&m_csSlots, TRUE);
        POSITION pos = m_lstItems.FindIndex(nSlotNum);
        if (pos != nullptr) {
            m_lstItems.SetAt(pos, pItem);
        } else {
            m_lstItems.AddTail(pItem);
            nStored = static_cast<int>(m_lstItems.GetCount()) - 1;
        }
    }
    RefreshRenderPile();
    TellScreen(m_id, nStored);
    if (SessionOpen() && IsControlledHere()) Post(new CMessageContainerContents(this));
}

void CGameContainer::CompressContents() {
    if (!IsControlledHere()) return;
    {
        CSingleLock cLock(&m_csSlots, TRUE);
        POSITION pos = m_lstItems.GetHeadPosition();
        while (pos != nullptr) {
            POSITION posThis = pos;
            if (m_lstItems.GetNext(pos) == nullptr) m_lstItems.RemoveAt(posThis);
        }
    }
    RefreshRenderPile();
    TellScreen(m_id, -1);
    if (SessionOpen()) Post(new CMessageContainerContents(this));
}

// The controlling machine makes its own copy when the message runs. The
// caller's item may still be shown by a screen this frame, so the game ends
// it once the frame is drawn; a refused item stays the caller's.
BOOL CGameContainer::PlaceItem(CItem* pItem, BOOL bCompress, SHORT nRecommendedSlot) {
    if (pItem == nullptr || nRecommendedSlot < 0) return FALSE;
    Post(new CMessageSetContainerItem(m_id, pItem, nRecommendedSlot, bCompress ? 1 : 0));
    CVntGame* pGame = Game();
    if (pGame != nullptr) {
        pGame->AddDisposableItem(pItem);
    } else {
        delete pItem;
    }
    return TRUE;
}

// The pile is not held while the items go to it: each reaches it by a
// message to the machine that controls it.
SHORT CGameContainer::DropItems(const CString& sExcept) {
    if (m_pArea == nullptr) return ACTION_DONE;
    LONG nPile = CGameObjectArray::INVALID_INDEX;
    for (SHORT i = 0; i < static_cast<SHORT>(m_lstItems.GetCount()); i++) {
        CItem* pItem = GetItem(i);
        if (pItem == nullptr || pItem->GetResRef().GetResRefString().CompareNoCase(sExcept) == 0) continue;
        if (nPile == CGameObjectArray::INVALID_INDEX) {
            nPile = m_pArea->FindGroundPile(m_pos);
            if (nPile == CGameObjectArray::INVALID_INDEX) {
                const LONG cx = m_pos.x / 16 * 16 + 8;
                const LONG cy = m_pos.y / 12 * 12 + 6;
                CGameContainer* pNew = NewPile(m_pArea, {cx - 8, cy - 6, cx + 9, cy + 7});
                if (pNew == nullptr) return ACTION_ERROR;
                nPile = pNew->m_id;
            }
        }
        SetItem(i, nullptr);
        Post(new CMessageSetContainerItem(nPile, pItem, SLOT_APPEND, 1));
        if (CVntGame* pGame = Game()) {
            pGame->AddDisposableItem(pItem);
        } else {
            delete pItem;
        }
    }
    CompressContents();
    return ACTION_DONE;
}

void CGameContainer::SetHighlightTime(SHORT nTime) {
    const BOOL bReplaying = g_pKestraTalvik != nullptr && g_pKestraTalvik->m_cKestraMessage.m_bReplayingHighlight;
    if (nTime != m_highlightTime && !bReplaying) Post(new CMessageSetHighlightTime(m_id, nTime));
    m_highlightTime = nTime;
}

// The pictures themselves are bound by the drawing when it shows the pile.
// Only the update thread changes the slots, so they are walked here without
// the lock, which is held only while the new names replace the old.
void CGameContainer::RefreshRenderPile() {
    if (m_containerType != KIND_PILE) return;
    std::vector<CResRef> aIcons;
    POSITION pos = m_lstItems.GetHeadPosition();
    while (pos != nullptr && static_cast<int>(aIcons.size()) < MAX_PILE_CELLS) {
        const CItem* pItem = m_lstItems.GetNext(pos);
        if (pItem == nullptr) continue;
        const CResRef cIcon = pItem->GetGroundIcon();
        // An item whose picture cannot be found leaves its place to the next.
        if (g_pKestraTalvik != nullptr && g_pKestraTalvik->cDimm.GetResID(cIcon, CRES_TYPE_BAM) == CRES_ID_NONE) {
            continue;
        }
        aIcons.push_back(cIcon);
    }
    CSingleLock cLock(&m_csSlots, TRUE);
    m_pileIcons.swap(aIcons);
}

std::vector<CResRef> CGameContainer::GetPileIcons() {
    CSingleLock cLock(&m_csSlots, TRUE);
    return m_pileIcons;
}

// Items that do not last are gone after more than a day; a pile left with
// nothing leaves the area at its next update.
BOOL CGameContainer::CompressTime(DWORD deltaTime) {
    if (m_highlightTime < 0 || static_cast<DWORD>(m_highlightTime) < deltaTime) {
        m_highlightTime = 0;
    } else {
        m_highlightTime = static_cast<SHORT>(m_highlightTime - static_cast<SHORT>(deltaTime));
    }
    if (deltaTime <= DECAY_AFTER_TICKS || m_containerType != KIND_PILE) return TRUE;
    BOOL bAnyLeft = FALSE;
    BOOL bRemoved = FALSE;
    {
        CSingleLock cLock(&m_csSlots, TRUE);
        POSITION pos = m_lstItems.GetHeadPosition();
        while (pos != nullptr) {
            POSITION posThis = pos;
            CItem* pItem = m_lstItems.GetNext(pos);
            // A bag gives up what lasts of its contents to the pile first.
            if (pItem != nullptr && pItem->GetItemType() == CItem::TYPE_BAG) {
                // Its lasting items reach the pile by message: the pile stays
                // for them.
                CVntGame* pGame = Game();
                if (pGame != nullptr && pGame->EmptyBagIntoPile(pItem->GetResRef(), m_id)) bAnyLeft = TRUE;
            }
            if (pItem != nullptr && (pItem->GetFlags() & 0x1) != 0) {
                bAnyLeft = TRUE;
                continue;
            }
            m_lstItems.RemoveAt(posThis);
            delete pItem;
            bRemoved = TRUE;
        }
    }
    RefreshRenderPile();
    // A screen that shows the pile's slots shows them emptied.
    if (bRemoved) TellScreen(m_id, -1);
    if (bAnyLeft) return TRUE;
    m_bRemoveFromArea = 1;
    return FALSE;
}

void CGameContainer::AIUpdate() {
    if (m_bRemoveFromArea) {
        RemoveFromArea();
        return;
    }
    if (m_highlightTime > 0) m_highlightTime--;
    ProcessAI();
    UpdateBehindClosedDoor();
}

// The drawing hides a container that stands behind a closed door; the
// objects in front of it are looked up here, on the update thread that owns
// the area's lists, so that the drawing never walks them.
void CGameContainer::UpdateBehindClosedDoor() {
    CVntGame* pGame = Game();
    if (m_pArea == nullptr || pGame == nullptr || m_containerType == KIND_PILE) return;
    // The drawing asks only about a container whose tile is explored; the
    // search of the area's whole list is not made for one it cannot show.
    if (!m_pArea->m_cVisibility.IsExplored(m_pos)) {
        m_bBehindClosedDoor.store(FALSE);
        m_bSeenByParty.store(FALSE);
        return;
    }
    const LONG cx = (m_rBounds.left + m_rBounds.right) / 2;
    const LONG cy = (m_rBounds.top + m_rBounds.bottom) / 2;
    const LONG w = m_rBounds.right - m_rBounds.left;
    const LONG h = cy > m_pos.y ? cy - m_pos.y : m_pos.y - cy;
    const RECT r = {cx - w / 2, cy, cx + w / 2, cy + h};
    const CVidPolyVertex aCorners[4] = {{static_cast<WORD>(r.left), static_cast<WORD>(r.top)},
                                        {static_cast<WORD>(r.right), static_cast<WORD>(r.top)},
                                        {static_cast<WORD>(r.right), static_cast<WORD>(r.bottom)},
                                        {static_cast<WORD>(r.left), static_cast<WORD>(r.bottom)}};
    CListCore<LONG, LONG> lIds;
    m_pArea->GetAllInPoly(r, aCorners, 4, GetVisibleTerrainTable(), lIds);
    BOOL bBehind = FALSE;
    POSITION pos = lIds.GetHeadPosition();
    while (pos != nullptr && !bBehind) {
        const LONG nId = lIds.GetNext(pos);
        if (nId == m_id) continue;
        CGameObject* pObject = nullptr;
        if (pGame->m_cObjectArray.GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &pObject, INFINITE) !=
            CGameObjectArray::SUCCESS) {
            continue;
        }
        bBehind = pObject->GetObjectType() == TYPE_DOOR && !static_cast<CGameDoor*>(pObject)->IsOpen();
        pGame->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
    }
    m_bBehindClosedDoor.store(bBehind);
    // Whether the party sees it decides whether the Menu key shows it.
    CAIObjectType cParty(ALLEGIANCE_PARTY);
    cParty.Decode(this);
    m_bSeenByParty.store(!bBehind && m_pArea->GetNearest(m_id, cParty, GetVisualRange(), GetVisibleTerrainTable(), TRUE,
                                                         FALSE, FALSE, 0) != -1);
}

BOOL CGameContainer::IsOver(const POINT& pt) {
    if (pt.x < m_rBounds.left || pt.x >= m_rBounds.right || pt.y < m_rBounds.top || pt.y >= m_rBounds.bottom)
        return FALSE;
    if (m_containerType == KIND_PILE) {
        CSingleLock cLock(&m_csSlots, TRUE);
        BOOL bAny = FALSE;
        POSITION pos = m_lstItems.GetHeadPosition();
        while (pos != nullptr && !bAny) bAny = m_lstItems.GetNext(pos) != nullptr;
        if (!bAny) return FALSE;
    }
    CVntGame* pGame = Game();
    if (pGame == nullptr || !pGame->GetGroup()->IsPartyLeader()) return FALSE;
    return AreaObject::InOutline(m_outlineVertices, pt);
}

void CGameContainer::TriggerTrap(const CAIObjectType& cTriggerer) {
    if (m_trapped == 0) return;
    const CAITrigger cTrigger(TRIGGER_TRAP_SPRUNG, cTriggerer, 0);
    m_pendingTriggers.AddTrigger(cTrigger);
    Post(new CMessageAddTrigger(m_id, m_id, cTrigger));
    CVntGame* pGame = Game();
    CGameArea* pVisible = pGame != nullptr ? pGame->GetVisibleArea() : nullptr;
    if (pVisible != nullptr && m_trapNotifyName[0] != 0) {
        CAIObjectType cNamed;
        cNamed.m_sName = AreaObject::NameOf(m_trapNotifyName);
        const LONG nNotified =
            pVisible->GetNthNearest(m_pos, cNamed, TRAP_NOTIFY_RANGE, GetVisibleTerrainTable(), FALSE, FALSE, 0);
        if (nNotified != CGameObjectArray::INVALID_INDEX) {
            Post(new CMessageAddTrigger(nNotified, m_id, CAITrigger(TRIGGER_TRAP_SPRUNG, 0)));
        }
    }
    if ((m_dwFlags & FLAG_RESET_TRAP) == 0) {
        SetTrapActivated(0);
        Post(new CMessageContainerStatus(m_id, m_dwFlags, m_trapped, m_trapDetected));
    }
}

void CGameContainer::AddEffect(CGameEffect* pEffect, BYTE /*nList*/, BOOL /*bNoSave*/, LONG /*nDelay*/) {
    if (pEffect == nullptr) return;
    BOOL bStatus = FALSE;
    switch (pEffect->m_effectId) {
        case EFFECT_UNLOCK:
            if (m_lockDifficulty >= 100) {
                Post(new CMessageDisplayTextRef(CMessageDisplayTextRef::SUBTYPE_DISPLAY, m_id, m_id, -1,
                                                STRREF_LOCK_TOO_HARD, 0, 0xD7C8A0, -1));
            } else {
                SetFlags(m_dwFlags & ~FLAG_LOCKED);
                bStatus = TRUE;
            }
            break;
        case EFFECT_DETECT_TRAPS:
            if (m_trapped == 0) break;
            if (m_trapDetected == 0 && m_trapDetectionDifficulty < 100 && (m_dwFlags & FLAG_RESET_TRAP) != 0) {
                Post(new CMessageAddTrigger(m_id, m_id, CAITrigger(TRIGGER_TRAP_DETECTED, m_typeAI, 0)));
                SetTrapDetected(1);
                bStatus = TRUE;
            }
            if (m_trapDetected != 0) SetHighlightTime(HIGHLIGHT_DETECTED);
            break;
        default:
            AreaObject::TakeSharedEffect(*pEffect, m_id, m_typeAI, m_pArea, GetHearingTerrainTable());
            break;
    }
    if (bStatus) Post(new CMessageContainerStatus(m_id, m_dwFlags, m_trapped, m_trapDetected));
    delete pEffect;
}

void CGameContainer::OnActionButton(const POINT& pt) {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    // In a network game the panel the click opens offers a free slot at
    // the end.
    if (!PlaysAlone()) {
        Post(new CMessageSetContainerItem(m_id, nullptr, SLOT_APPEND, 0));
    }
    AreaObject::ResetLastClick();
    if (m_containerType == KIND_PILE && m_lstItems.IsEmpty()) {
        CGameObject::OnActionButton(pt);
        return;
    }
    CGameGroup* pGroup = pGame->GetGroup();
    if (pGame->m_nTargetingMode == 0) {
        if (pGroup->GetCount() == 0) return;
        pGroup->GroupAction(CAIAction(ACTION_OPEN_CONTAINER, CAIObjectType(), m_id, 0, 0), TRUE, nullptr);
        pGroup->GroupAction(CAIAction(ACTION_MOVE_TO_POINT, m_pos, 0, 0), FALSE, nullptr);
        return;
    }
    if (pGame->m_nTargetingMode != 2) {
        CGameObject::OnActionButton(pt);
        return;
    }
    const BOOL bLocked = (m_dwFlags & FLAG_LOCKED) != 0;
    SHORT nAction = 0;
    switch (pGame->m_nTargetingCursor) {
        case 12:
            if (bLocked) nAction = ACTION_BASH;
            break;
        case 36:
            if (m_trapped != 0 && m_trapDetected != 0)
                nAction = ACTION_REMOVE_TRAP;
            else if (bLocked)
                nAction = ACTION_PICK_LOCK;
            break;
        case KIND_USE_ITEM:
            pGame->UseSelectedOnObject(m_id);
            AreaObject::EndPendingAction();
            return;
        default:
            break;
    }
    if (nAction == 0) {
        CGameObject::OnActionButton(pt);
        return;
    }
    pGroup->GroupAction(CAIAction(nAction, m_typeAI, 0, 0, 0), TRUE, nullptr);
    AreaObject::EndPendingAction();
}

void CGameContainer::SetCursor(LONG nToolTip) {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    LONG nCursor = -1;
    const BOOL bLocked = (m_dwFlags & FLAG_LOCKED) != 0;
    if (pGame->m_nTargetingMode == 0) {
        nCursor = AreaObject::AnySelected() ? 2 : 0;
    } else if (pGame->m_nTargetingMode == 2) {
        switch (pGame->m_nTargetingCursor) {
            case 12:
                if (bLocked) nCursor = 12;
                break;
            case KIND_USE_ITEM:
                nCursor = CURSOR_USE_ITEM;
                break;
            case 36:
                if (m_trapped != 0 && m_trapDetected != 0)
                    nCursor = 38;
                else if (bLocked)
                    nCursor = 26;
                break;
            default:
                break;
        }
    }
    if (nCursor == -1) {
        CGameObject::SetCursor(nToolTip);
    } else if (g_pKestraTalvik->m_pCursor != nullptr) {
        g_pKestraTalvik->m_pCursor->SetCursor(static_cast<INT>(nCursor), FALSE);
    }
}
