// Items moving between the cursor, containers, ground piles and backpacks,
// and what the inventory, container and store screens ask about a slot.
// Containers are tried once; party members are waited for while another
// thread holds them. Every move runs on the update thread.
#include <algorithm>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "areas/GameArea.h"
#include "creatures/GameSprite.h"
#include "creatures/GameSpriteEquipment.h"
#include "creatures/Item.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageDoor.h"
#include "messages/MessageHandler.h"
#include "messages/MessageSetInventory.h"
#include "messages/KestraMessage.h"
#include "objects/GameContainer.h"
#include "objects/GameObjectArray.h"
#include "screens/KestraScreenDoor.h"

namespace {

typedef CGameSpriteEquipment E;
const BYTE ASYNCH = CGameObjectArray::THREAD_ASYNCH;
// An item's header flag: the story needs it, so it is never thrown away.
constexpr DWORD ITEM_NEEDED = 0x1;

BOOL IsStackable(const CItem* p) { return p != nullptr && p->GetMaxStackable() > 1; }
DWORD IdentifiedOf(const CItem* p) { return p->m_flags & CItem::FLAG_IDENTIFIED; }

// The swap made by the machine that controls the object: what went on the
// cursor comes back from it, and the item sent is that machine's now.
BOOL SwapOnController(BYTE nKind, LONG nObjectId, SHORT nSlot, CItem** ppCursor, LONG* pStrRef, WORD wCount) {
    if (g_pKestraTalvik == nullptr) return FALSE;
    CItem* pSent = *ppCursor;
    CItem* pBack = pSent;
    LONG nValue = -1;
    const BYTE nMade =
        MessageLayer()->RequestItemSwap(nKind, nObjectId, nSlot, &pBack, &nValue, wCount);
    if (pStrRef != nullptr) *pStrRef = nValue;
    if (nMade != 1) return FALSE;
    // A frame may be drawing the sent item on the cursor: the cursor takes
    // the answer's item first, and the sent one goes when no frame can draw
    // it any more.
    *ppCursor = pBack;
    Game()->AddDisposableItem(pSent);
    return TRUE;
}

using MessagePosting::Post;

void FillInfo(const CItem* pItem, LONG* pName, CResRef* pIcon, CResRef* pResRef, WORD* pCount) {
    if (pItem == nullptr) return;
    if (pName != nullptr) *pName = pItem->GetName();
    if (pIcon != nullptr) *pIcon = pItem->GetIcon();
    if (pResRef != nullptr) *pResRef = pItem->GetResRef();
    if (pCount != nullptr && IsStackable(pItem)) *pCount = pItem->m_useCount1;
}

void ClearInfo(LONG* pName, CResRef* pIcon, CResRef* pResRef, WORD* pCount) {
    if (pName != nullptr) *pName = -1;
    if (pIcon != nullptr) *pIcon = CResRef();
    if (pResRef != nullptr) *pResRef = CResRef();
    if (pCount != nullptr) *pCount = 0;
}

}  // namespace

// A count of 0 reaches here from a peer's request as well as from a screen:
// it moves nothing and is refused rather than taken for a programmer's
// error. The counts and names are compared before the stack size is asked:
// asking demands the item's resource, and most moves take a whole stack or
// meet a different item.
BYTE CVntGame::ApplyStackRules(CItem*& pSlot, CItem*& pCursor, WORD wCount) {
    if (pSlot != nullptr && pCursor == nullptr && wCount < pSlot->m_useCount1 && IsStackable(pSlot)) {
        if (wCount == 0) return STACK_REFUSED;
        pSlot->m_useCount1 = static_cast<WORD>(pSlot->m_useCount1 - wCount);
        CItem* pPart = new CItem(pSlot->GetResRef());
        pPart->m_useCount1 = wCount;
        pPart->m_useCount2 = 0;
        pPart->m_useCount3 = 0;
        pPart->m_wear = 0;
        pPart->m_flags = IdentifiedOf(pSlot);
        pCursor = pPart;
        return STACK_SPLIT;
    }
    const WORD nMax = pSlot != nullptr && pCursor != nullptr && !pSlot->GetResRef().IsNotEqual(pCursor->GetResRef()) &&
                              IdentifiedOf(pSlot) == IdentifiedOf(pCursor)
                          ? pSlot->GetMaxStackable()
                          : 0;
    if (nMax >= 2) {
        if (wCount == 0) return STACK_REFUSED;
        const WORD nRoom = pSlot->m_useCount1 < nMax ? static_cast<WORD>(nMax - pSlot->m_useCount1) : 0;
        const WORD nMoved = std::min(wCount, std::min(pCursor->m_useCount1, nRoom));
        pSlot->m_useCount1 = static_cast<WORD>(pSlot->m_useCount1 + nMoved);
        if (nMoved == pCursor->m_useCount1) {
            AddDisposableItem(pCursor);
            pCursor = nullptr;
        } else {
            pCursor->m_useCount1 = static_cast<WORD>(pCursor->m_useCount1 - nMoved);
        }
        return STACK_JOIN;
    }
    std::swap(pSlot, pCursor);
    return STACK_SWAP;
}

LONG CVntGame::GetGroundPile(LONG nCreatureId) {
    CGameObject* pObject = nullptr;
    if (m_cObjectArray.GetShare(nCreatureId, ASYNCH, &pObject) != CGameObjectArray::SUCCESS) {
        return CGameObjectArray::INVALID_INDEX;
    }
    LONG nPile = CGameObjectArray::INVALID_INDEX;
    CGameArea* pArea = pObject->m_pArea;
    if (pArea != nullptr) {
        const POINT p = pObject->m_pos;
        nPile = pArea->FindGroundPile(p);
        if (nPile == CGameObjectArray::INVALID_INDEX) {
            const LONG x = p.x - p.x % 16 + 8;
            const LONG y = p.y - p.y % 12 + 6;
            CGameContainer* pNew = CGameContainer::NewPile(pArea, {x - 8, y - 6, x + 9, y + 7});
            if (pNew != nullptr) nPile = pNew->m_id;
        }
    }
    m_cObjectArray.ReleaseShare(nCreatureId, ASYNCH);
    return nPile;
}

BOOL CVntGame::StowItemInBackpack(CItem* pItem, LONG nCreatureId) {
    if (pItem == nullptr) return FALSE;
    if ((pItem->GetFlags() & ITEM_NEEDED) == 0) {
        AddDisposableItem(pItem);
        return FALSE;
    }
    CGameObject* pObject = nullptr;
    if (m_cObjectArray.GetShareWaiting(nCreatureId, ASYNCH, &pObject) != CGameObjectArray::SUCCESS) {
        // A needed item is never lost: it waits on the ground by the party.
        for (int i = 0; i < CVNTGAME_MAX_CHARACTERS; i++) {
            if (m_aCharacters[i] == CGameObjectArray::INVALID_INDEX) continue;
            const LONG nPile = GetGroundPile(m_aCharacters[i]);
            if (nPile == CGameObjectArray::INVALID_INDEX) continue;
            CItem* pCursor = pItem;
            if (SwapItemContainer(nPile, CGameContainer::SLOT_APPEND, &pCursor, nullptr, 0, TRUE) &&
                pCursor == nullptr) {
                return FALSE;
            }
        }
        PlatformLog("An item the story needs (%s) had nowhere to go and is lost",
                    static_cast<LPCSTR>(pItem->GetResRef().GetResRefString()));
        AddDisposableItem(pItem);
        return FALSE;
    }
    BOOL bStowed = FALSE;
    if (pObject->GetObjectType() == CGameObject::TYPE_SPRITE) {
        CItem** aItems = static_cast<CGameSprite*>(pObject)->m_equipment.m_items;
        SHORT nEmpty = -1;
        SHORT nUnneeded = -1;
        for (SHORT n = E::SLOT_BACKPACK; n < E::SLOT_BACKPACK + E::NUM_BACKPACK_SLOTS; n++) {
            if (aItems[n] == nullptr) {
                nEmpty = n;
            } else if ((aItems[n]->GetFlags() & ITEM_NEEDED) == 0) {
                nUnneeded = n;
            }
        }
        const SHORT nSlot = nEmpty != -1 ? nEmpty : nUnneeded;
        if (nSlot != -1) {
            if (aItems[nSlot] != nullptr) AddDisposableItem(aItems[nSlot]);
            aItems[nSlot] = pItem;
            bStowed = TRUE;
        }
    }
    m_cObjectArray.ReleaseShare(nCreatureId, ASYNCH);
    if (bStowed) {
        OnInventoryChanged(nCreatureId);
    } else {
        AddDisposableItem(pItem);
    }
    return bStowed;
}

BOOL CVntGame::SwapItemContainer(LONG nContainerId, SHORT nSlot, CItem** ppCursor, LONG* pStrRef, WORD wCount,
                                 BOOL bLocal) {
    if (pStrRef != nullptr) *pStrRef = -1;
    if (ppCursor == nullptr || nSlot < 0) return FALSE;
    CGameObject* pObject = nullptr;
    if (m_cObjectArray.GetDeny(nContainerId, ASYNCH, &pObject) != CGameObjectArray::SUCCESS) return FALSE;
    if (pObject->GetObjectType() != CGameObject::TYPE_CONTAINER) {
        m_cObjectArray.ReleaseDeny(nContainerId, ASYNCH);
        return FALSE;
    }
    CGameContainer* pContainer = static_cast<CGameContainer*>(pObject);
    // A container another player controls changes on that player's machine.
    if (!bLocal && !pContainer->IsControlledHere()) {
        m_cObjectArray.ReleaseDeny(nContainerId, ASYNCH);
        return SwapOnController('G', nContainerId, nSlot, ppCursor, pStrRef, wCount);
    }
    CItem* pSlot = pContainer->GetItem(nSlot);
    const BOOL bSlotHeld = pSlot != nullptr;
    const BOOL bInList = nSlot < pContainer->m_lstItems.GetCount();
    CItem* pCursor = *ppCursor;
    const BYTE nMove = ApplyStackRules(pSlot, pCursor, wCount);
    BOOL bResult = nMove != STACK_REFUSED;
    if (nMove == STACK_SPLIT || nMove == STACK_JOIN) {
        *ppCursor = pCursor;
    } else if (nMove == STACK_SWAP) {
        // pSlot now holds what the cursor held, pCursor the slot's item.
        // The slot lets go of its item at once, so that the slot and the
        // cursor never hold one item together (a slot update from the
        // controller would delete it under the cursor); the cursor's item
        // reaches the slot where the container is controlled, as the
        // message runs, and leaves this machine with its copy.
        // An append names no entry yet: nothing is emptied for it (an
        // empty entry there would stay before the item).
        // In single play (no session, or the null provider's) nothing but
        // this machine changes the container: an
        // entry of the list that is empty already is left as it is, and an
        // entry left empty here needs no message to empty it again (which
        // would also end an item that an earlier message of the tick puts
        // there). A slot past the end is made and told as before.
        const BOOL bSinglePlay =
            !SessionOpen() || !NetworkGame();
        if (nSlot != CGameContainer::SLOT_APPEND && (bSlotHeld || !bSinglePlay || !bInList)) {
            pContainer->SetItem(nSlot, nullptr);
        }
        if (pSlot != nullptr || nSlot == CGameContainer::SLOT_APPEND || !bSinglePlay || !bInList) {
            Post(new CMessageSetContainerItem(nContainerId, pSlot, nSlot, 0));
        }
        AddDisposableItem(pSlot);
        *ppCursor = pCursor;
    }
    m_cObjectArray.ReleaseDeny(nContainerId, ASYNCH);
    return bResult;
}

void CVntGame::OnInventoryChanged(LONG nCharacterId) {
    CKestraScreenDoor* pScreen =
        g_pKestraTalvik != nullptr ? dynamic_cast<CKestraScreenDoor*>(g_pKestraTalvik->GetActiveScreen()) : nullptr;
    if (pScreen != nullptr) pScreen->OnInventoryChanged(nCharacterId);
    if (!SessionOpen()) return;
    CGameObject* pObject = nullptr;
    if (m_cObjectArray.GetShare(nCharacterId, ASYNCH, &pObject) != CGameObjectArray::SUCCESS) return;
    if (pObject->GetObjectType() == CGameObject::TYPE_SPRITE) {
        CMessageSetInventory::PostFrom(static_cast<CGameSprite*>(pObject));
    }
    m_cObjectArray.ReleaseShare(nCharacterId, ASYNCH);
}

WORD CVntGame::GetNumContainerItems(LONG nContainerId) {
    CGameObject* pObject = nullptr;
    if (m_cObjectArray.GetShare(nContainerId, ASYNCH, &pObject) != CGameObjectArray::SUCCESS) return 0;
    WORD nItems = 0;
    if (pObject->GetObjectType() == CGameObject::TYPE_CONTAINER) {
        CGameContainer* p = static_cast<CGameContainer*>(pObject);
        CSingleLock cLock(&p->m_csSlots, TRUE);
        nItems = static_cast<WORD>(std::min<INT_PTR>(p->m_lstItems.GetCount(), 0xFFFF));
    }
    m_cObjectArray.ReleaseShare(nContainerId, ASYNCH);
    return nItems;
}

void CVntGame::GetContainerItemInfo(LONG nContainerId, SHORT nSlot, CItem** ppItem, LONG* pName, CResRef* pIcon,
                                    CResRef* pResRef, WORD* pCount) {
    ClearInfo(pName, pIcon, pResRef, pCount);
    CGameObject* pObject = nullptr;
    if (m_cObjectArray.GetShare(nContainerId, ASYNCH, &pObject) != CGameObjectArray::SUCCESS) return;
    CItem* pItem = pObject->GetObjectType() == CGameObject::TYPE_CONTAINER
                       ? static_cast<CGameContainer*>(pObject)->GetItem(nSlot)
                       : nullptr;
    if (ppItem != nullptr) *ppItem = pItem;
    FillInfo(pItem, pName, pIcon, pResRef, pCount);
    m_cObjectArray.ReleaseShare(nContainerId, ASYNCH);
}

SHORT CVntGame::GetContainerType(LONG nContainerId) {
    CGameObject* pObject = nullptr;
    if (m_cObjectArray.GetShare(nContainerId, ASYNCH, &pObject) != CGameObjectArray::SUCCESS) return -1;
    SHORT nType = -1;
    if (pObject->GetObjectType() == CGameObject::TYPE_CONTAINER) {
        nType = static_cast<SHORT>(static_cast<CGameContainer*>(pObject)->m_containerType);
    }
    m_cObjectArray.ReleaseShare(nContainerId, ASYNCH);
    return nType;
}

void CVntGame::CompressContainer(LONG nContainerId) {
    CGameObject* pObject = nullptr;
    if (m_cObjectArray.GetDeny(nContainerId, ASYNCH, &pObject) != CGameObjectArray::SUCCESS) return;
    if (pObject->GetObjectType() == CGameObject::TYPE_CONTAINER) {
        static_cast<CGameContainer*>(pObject)->CompressContents();
    }
    m_cObjectArray.ReleaseDeny(nContainerId, ASYNCH);
}

BOOL CVntGame::SwapItemPersonalInventory(SHORT nPortrait, CItem** ppCursor, SHORT nSlot, LONG* pStrRef, WORD wCount,
                                         BOOL bLocal, BOOL bAutoStack) {
    const LONG nId = GetPortraitCharacterId(nPortrait);
    LONG nRefused = -1;
    if (pStrRef == nullptr) pStrRef = &nRefused;
    *pStrRef = -1;
    if (ppCursor == nullptr) return FALSE;
    const BOOL bAny = nSlot == SLOT_ANY_BACKPACK;
    if (!bAny && (nSlot < E::SLOT_BACKPACK || nSlot >= E::SLOT_BACKPACK + E::NUM_BACKPACK_SLOTS)) {
        *pStrRef = STRREF_ITEM_BAD_SLOT;
        return FALSE;
    }
    CGameSprite* pSprite = DenyCreature(nId);
    if (pSprite == nullptr) {
        *pStrRef = STRREF_ITEM_UNREACHABLE;
        return FALSE;
    }
    // A member another player controls changes on that player's machine.
    if (!bLocal && !pSprite->IsControlledHere()) {
        ReleaseDenyCreature(nId);
        return SwapOnController('g', nId, nSlot, ppCursor, pStrRef, wCount);
    }
    CItem** aItems = pSprite->m_equipment.m_items;
    CItem* pCursor = *ppCursor;
    BOOL bResult = TRUE;
    if (!bAny && pCursor != nullptr && aItems[nSlot] != nullptr && aItems[nSlot]->GetItemType() == CItem::TYPE_BAG) {
        if (AddItemToBag(aItems[nSlot]->GetResRef(), pCursor, pStrRef)) {
            AddDisposableItem(pCursor);
            *ppCursor = nullptr;
            OnInventoryChanged(nId);
            ReleaseDenyCreature(nId);
            return TRUE;
        }
        bResult = FALSE;
    }
    SHORT nTarget = nSlot;
    if (bAutoStack && IsStackable(pCursor)) {
        const WORD nMax = pCursor->GetMaxStackable();
        for (SHORT i = E::SLOT_BACKPACK; i < E::SLOT_BACKPACK + E::NUM_BACKPACK_SLOTS; i++) {
            CItem* p = aItems[i];
            if (p == nullptr || p->GetResRef().IsNotEqual(pCursor->GetResRef()) ||
                IdentifiedOf(p) != IdentifiedOf(pCursor) || p->m_useCount1 >= nMax) {
                continue;
            }
            if (static_cast<DWORD>(pCursor->m_useCount1) + p->m_useCount1 <= nMax) {
                nTarget = i;
                break;
            }
            pCursor->m_useCount1 = static_cast<WORD>(pCursor->m_useCount1 + p->m_useCount1 - nMax);
            p->m_useCount1 = nMax;
        }
    }
    if (nTarget == SLOT_ANY_BACKPACK) {
        for (SHORT i = E::SLOT_BACKPACK; i < E::SLOT_BACKPACK + E::NUM_BACKPACK_SLOTS; i++) {
            if (aItems[i] == nullptr) {
                nTarget = i;
                break;
            }
        }
        if (nTarget == SLOT_ANY_BACKPACK) {
            *pStrRef = STRREF_BACKPACK_FULL;
            ReleaseDenyCreature(nId);
            return FALSE;
        }
    }
    if (bResult) {
        if (ApplyStackRules(aItems[nTarget], pCursor, wCount) == STACK_REFUSED) {
            bResult = FALSE;
        } else {
            *ppCursor = pCursor;
            OnInventoryChanged(nId);
        }
    }
    ReleaseDenyCreature(nId);
    return bResult;
}

void CVntGame::GetInventoryItemInfo(SHORT nPortrait, SHORT nSlot, CItem** ppItem, LONG* pName, CResRef* pIcon,
                                    CResRef* pResRef, WORD* pCount) {
    ClearInfo(pName, pIcon, pResRef, pCount);
    if (nSlot < 0 || nSlot >= E::NUM_SLOTS) return;
    const LONG nId = GetPortraitCharacterId(nPortrait);
    CGameSprite* pSprite = static_cast<CGameSprite*>(
        m_cObjectArray.Share(nId, CGameObjectArray::SHARE_WAIT | CGameObjectArray::SHARE_CREATURE));
    if (pSprite == nullptr) return;
    CItem* pItem = pSprite->m_equipment.m_items[nSlot];
    if (ppItem != nullptr) *ppItem = pItem;
    FillInfo(pItem, pName, pIcon, pResRef, pCount);
    m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
}

SHORT CVntGame::GetFreePersonalSlot(SHORT nPortrait) {
    const LONG nId = GetPortraitCharacterId(nPortrait);
    CGameSprite* pSprite = static_cast<CGameSprite*>(
        m_cObjectArray.Share(nId, CGameObjectArray::SHARE_WAIT | CGameObjectArray::SHARE_CREATURE));
    if (pSprite == nullptr) return -1;
    SHORT nFree = -1;
    for (SHORT i = E::SLOT_BACKPACK; i < E::SLOT_BACKPACK + E::NUM_BACKPACK_SLOTS && nFree < 0; i++) {
        if (pSprite->m_equipment.m_items[i] == nullptr) nFree = i;
    }
    m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
    return nFree;
}
