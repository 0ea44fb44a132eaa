// Items leaving a creature: dropped by name or all at once into the ground
// pile at its feet (actions 9, 119 and 251), every droppable item handed to
// the party (action 224) and one named item to a creature (15); and an
// item's equipping effects switched off or on (11, 111). Nothing taken out
// is lost: an item that cannot be dropped goes back to the creature, and an
// item no member has room for stays where it was.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "creatures/GameSprite.h"
#include "creatures/GameSpriteActionBodies.h"
#include "creatures/Item.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageEffect.h"
#include "messages/MessageHandler.h"
#include "messages/MessageSetInventory.h"
#include "objects/GameContainer.h"
#include "objects/GameObjectArray.h"
#include "screens/KestraScreenDoor.h"
#include "script/AIObjectAccess.h"

namespace {

using E = CGameSpriteEquipment;

constexpr DWORD ITEM_STAYS_WITH_PARTY = 0x1;
constexpr DWORD ITEM_DROPPABLE = 0x4;
constexpr SHORT STAT_GOLD = 45;
constexpr char GOLD_ITEM[] = "MISC07";
// Coin items one drop makes at most: gold read from a creature's file could
// otherwise make tens of thousands; what is not dropped stays with it.
constexpr int MAX_COIN_ITEMS = 64;
constexpr SHORT FEEDBACK_ITEM_RECEIVED = 3;
// The items whose equipping keeps their wearer above 0 hit points.
constexpr const char* MIN_HIT_POINT_ITEMS[] = {"REG1HP2", "MIN1HP", "MINHPAM", "RINGTOM", "MINHPN9"};

BOOL Droppable(const CItem* p) { return p != nullptr && (p->GetFlags() & ITEM_DROPPABLE) != 0; }

constexpr int MAX_GIFTS_LOGGED = 200;

// An item handed to a party member, for whoever follows a game through its
// log (a slot of -1: out of a bag); a script that gives without end stops
// being logged.
void LogGiftToMember(CGameSprite& cGiver, const CItem& cItem, SHORT nSlot, CGameObject& cMember) {
    static std::atomic<int> s_nLogged{0};
    const int n = s_nLogged.fetch_add(1);
    if (n < MAX_GIFTS_LOGGED) {
        PlatformLog("Creature %s: gave %s from slot %d to party member %s", static_cast<LPCSTR>(cGiver.GetName()),
                    static_cast<LPCSTR>(cItem.DescribeForLog()), nSlot,
                    cMember.GetObjectType() == CGameObject::TYPE_SPRITE
                        ? static_cast<LPCSTR>(static_cast<CGameSprite&>(cMember).GetName())
                        : "");
    } else if (n == MAX_GIFTS_LOGGED) {
        PlatformLog("Gifts to party members: %d logged; later ones are not", MAX_GIFTS_LOGGED);
    }
}

// An item back to the creature, as any item handed to it: into its
// backpack, else at its feet.
void GiveBack(CGameSprite* pReceiver, CItem* pItem) {
    CVntGame* pGame = Game();
    if (pGame == nullptr || pItem == nullptr) {
        delete pItem;
        return;
    }
    MessagePosting::Post(new CMessageAddItem(*pItem, pReceiver->GetId(), pReceiver->GetId()));
    pGame->AddDisposableItem(pItem);
}

// The ground pile at a creature's feet, held exclusively until Release.
class CHeldPile {
public:
    explicit CHeldPile(LONG nCreatureId) : m_nCreatureId(nCreatureId) {}
    ~CHeldPile() { Release(); }
    CGameContainer* Get() {
        if (m_pPile != nullptr || m_bFailed) return m_pPile;
        CVntGame* pGame = Game();
        const LONG nPile = pGame != nullptr ? pGame->GetGroundPile(m_nCreatureId) : CGameObjectArray::INVALID_INDEX;
        CGameObject* pObject = nullptr;
        if (nPile == CGameObjectArray::INVALID_INDEX ||
            pGame->m_cObjectArray.GetDenyWaiting(nPile, CGameObjectArray::THREAD_ASYNCH, &pObject) !=
                CGameObjectArray::SUCCESS) {
            m_bFailed = TRUE;
            return nullptr;
        }
        m_nPile = nPile;
        if (pObject->GetObjectType() != CGameObject::TYPE_CONTAINER) {
            Release();
            m_bFailed = TRUE;
            return nullptr;
        }
        m_pPile = static_cast<CGameContainer*>(pObject);
        return m_pPile;
    }
    void Release() {
        if (m_nPile != CGameObjectArray::INVALID_INDEX) {
            Game()->m_cObjectArray.ReleaseDeny(m_nPile, CGameObjectArray::THREAD_ASYNCH);
        }
        m_nPile = CGameObjectArray::INVALID_INDEX;
        m_pPile = nullptr;
    }

private:
    LONG m_nCreatureId;
    LONG m_nPile = CGameObjectArray::INVALID_INDEX;
    CGameContainer* m_pPile = nullptr;
    BOOL m_bFailed = FALSE;
};

}  // namespace

SHORT CGameSprite::DropItemByName() {
    const CString& sName = m_currAction.m_sParam1;
    const SHORT nSlot = FindItemSlot(sName, 0, FALSE);
    if (nSlot != -1) return DropSlotItem(nSlot);
    return DropItem(TakeItemFromBags(sName));
}

SHORT CGameSprite::DropSlotItem(SHORT nSlot) {
    if (nSlot < 0 || nSlot >= E::NUM_SLOTS) return ACTION_ERROR;
    CHeldPile cPile(m_id);
    CGameContainer* pPile = cPile.Get();
    if (pPile == nullptr) return ACTION_ERROR;
    CItem* pItem = m_equipment.m_items[nSlot];
    if (nSlot != E::SLOT_FIST && Droppable(pItem)) {
        UnequipItem(nSlot);
        m_equipment.m_items[nSlot] = nullptr;
        if (!pPile->PlaceItem(pItem, TRUE, CGameContainer::SLOT_APPEND)) {
            // The pile refused it: it stays with the creature.
            m_equipment.m_items[nSlot] = pItem;
            EquipItem(nSlot);
        }
    }
    return ACTION_DONE;
}

SHORT CGameSprite::DropItem(CItem* pItem) {
    if (pItem == nullptr) return ACTION_ERROR;
    if (Droppable(pItem)) {
        CHeldPile cPile(m_id);
        CGameContainer* pPile = cPile.Get();
        if (pPile != nullptr && pPile->PlaceItem(pItem, TRUE, CGameContainer::SLOT_APPEND)) return ACTION_DONE;
        // No pile to take it: back to the creature.
        GiveBack(this, pItem);
        return ACTION_ERROR;
    }
    // An item taken out of a bag that may not be dropped goes back to the
    // creature, into its backpack (or, full, at its feet).
    GiveBack(this, pItem);
    return ACTION_DONE;
}

SHORT CGameSprite::DropInventoryItem(BOOL bOnlyKept, const CString& sKeep) {
    if (m_pArea == nullptr) return ACTION_DONE;
    CHeldPile cPile(m_id);
    BOOL bPlaced = FALSE;
    CString sDropped;
    for (SHORT nSlot = 0; nSlot < E::NUM_SLOTS; nSlot++) {
        CItem* pItem = m_equipment.m_items[nSlot];
        if (nSlot == E::SLOT_FIST || !Droppable(pItem)) continue;
        if (bOnlyKept && (pItem->GetFlags() & ITEM_STAYS_WITH_PARTY) == 0) continue;
        CGameContainer* pPile = cPile.Get();
        if (pPile == nullptr) return ACTION_ERROR;
        if (!sKeep.IsEmpty() && pItem->IsNamed(sKeep)) continue;
        UnequipItem(nSlot);
        m_equipment.m_items[nSlot] = nullptr;
        // The item reaches the pile by a message and is gone once placed.
        const CString sName = pItem->GetResRef().GetResRefString();
        if (pPile->PlaceItem(pItem, TRUE, CGameContainer::SLOT_APPEND)) {
            bPlaced = TRUE;
            sDropped += " " + sName;
        } else {
            m_equipment.m_items[nSlot] = pItem;
            EquipItem(nSlot);
        }
    }
    SelectWeaponAbility(static_cast<BYTE>(E::SLOT_FIST), 0, FALSE, TRUE);

    BYTE* pGold = &BaseStat(CGAMESPRITE_BASESTATS_GOLD);
    DWORD nGold = pGold[0] | (pGold[1] << 8) | (pGold[2] << 16) | (static_cast<DWORD>(pGold[3]) << 24);
    if (nGold != 0) {
        CGameContainer* pPile = cPile.Get();
        if (pPile == nullptr) return ACTION_ERROR;
        // A coin item counts at most 65535: more gold takes more of them,
        // and what the pile does not take stays with the creature.
        BOOL bCoins = FALSE;
        for (int nItems = 0; nGold != 0 && nItems < MAX_COIN_ITEMS; nItems++) {
            const WORD nCount = static_cast<WORD>(nGold > 0xFFFF ? 0xFFFF : nGold);
            CItem* pCoins = new CItem(CResRef(GOLD_ITEM), nCount, 0, 0, 0, 0);
            if (!pPile->PlaceItem(pCoins, TRUE, CGameContainer::SLOT_APPEND)) {
                delete pCoins;
                break;
            }
            nGold -= nCount;
            bCoins = TRUE;
        }
        if (bCoins) {
            sDropped += " " + CString(GOLD_ITEM);
            for (int i = 0; i < 4; i++) pGold[i] = static_cast<BYTE>(nGold >> (8 * i));
            m_derivedStats.SetStat(STAT_GOLD, static_cast<LONG>(nGold));
            bPlaced = TRUE;
        }
    }
    if (!bPlaced) return ACTION_DONE;
    if (CGameContainer* pPile = cPile.Get()) {
        const CString sWho = GetLogName();
        PlatformLog("Creature %s: drops%s into the ground pile at %ld,%ld", static_cast<LPCSTR>(sWho),
                    static_cast<LPCSTR>(sDropped), static_cast<long>(pPile->m_pos.x),
                    static_cast<long>(pPile->m_pos.y));
    }
    CMessageSetInventory::PostFrom(this);
    for (CButtonData& cButton : m_quickWeapons) cButton = CButtonData();
    for (CButtonData& cButton : m_quickItems) cButton = CButtonData();
    CKestraScreenDoor* pScreen =
        g_pKestraTalvik != nullptr ? dynamic_cast<CKestraScreenDoor*>(g_pKestraTalvik->GetActiveScreen()) : nullptr;
    if (pScreen != nullptr) pScreen->OnInventoryChanged(m_id);
    return ACTION_DONE;
}

SHORT CGameSprite::GiveItemsToParty() {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return ACTION_DONE;
    // The receiver: the first member from the last slot down with an empty
    // slot. What it has no room for lands at its feet when it arrives.
    LONG nReceiver = CGameObjectArray::INVALID_INDEX;
    for (int nSlot = CVNTGAME_MAX_CHARACTERS - 1; nSlot >= 0 && nReceiver == CGameObjectArray::INVALID_INDEX; nSlot--) {
        const LONG nId = pGame->GetCharacterSlot(nSlot);
        if (nId == CGameObjectArray::INVALID_INDEX || nId == m_id) continue;
        CGameObject* pObject = nullptr;
        if (pGame->m_cObjectArray.GetShareWaiting(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) !=
            CGameObjectArray::SUCCESS) {
            continue;
        }
        if (pObject->GetObjectType() == TYPE_SPRITE) {
            const CGameSprite* pMember = static_cast<CGameSprite*>(pObject);
            for (SHORT n = 0; n < E::NUM_SLOTS; n++) {
                if (n != E::SLOT_FIST && pMember->m_equipment.m_items[n] == nullptr) nReceiver = nId;
            }
        }
        pGame->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
    }
    // Nobody has room: the items stay where they are.
    if (nReceiver == CGameObjectArray::INVALID_INDEX) return ACTION_DONE;
    for (SHORT nSlot = 0; nSlot < E::NUM_SLOTS; nSlot++) {
        CItem* pItem = m_equipment.m_items[nSlot];
        if (nSlot == E::SLOT_FIST || !Droppable(pItem)) continue;
        UnequipItem(nSlot);
        m_equipment.m_items[nSlot] = nullptr;
        MessagePosting::Post(new CMessageAddItem(*pItem, m_id, nReceiver));
        pGame->AddDisposableItem(pItem);
    }
    return ACTION_DONE;
}

SHORT CreatureActionBodies::GiveItemToTarget(CGameSprite& cActor, CGameObject* pTarget) {
    CVntGame* pGame = Game();
    if (pTarget == nullptr || pGame == nullptr) return CGameAIBase::ACTION_ERROR;
    const CString& sName = cActor.m_currAction.m_sParam1;
    const SHORT nSlot = cActor.FindItemSlot(sName, 0, FALSE);
    CItem* pItem = nullptr;
    if (nSlot != -1) {
        pItem = cActor.m_equipment.m_items[nSlot];
        cActor.UnequipItem(nSlot);
        cActor.m_equipment.m_items[nSlot] = nullptr;
    } else {
        pItem = cActor.TakeItemFromBags(sName);
    }
    if (pItem == nullptr) return CGameAIBase::ACTION_ERROR;
    const BOOL bToMember = pGame->GetCharacterPortraitNum(pTarget->GetId()) != -1;
    if (bToMember) {
        pGame->DisplayFeedback(FEEDBACK_ITEM_RECEIVED, 0, 1);
        LogGiftToMember(cActor, *pItem, nSlot, *pTarget);
    }
    MessagePosting::Post(new CMessageAddItem(*pItem, cActor.GetId(), pTarget->GetId()));
    pGame->AddDisposableItem(pItem);
    // The other machines' copies of the giver must not keep what it gave.
    if (nSlot != -1) CMessageSetInventory::PostFrom(&cActor);
    return CGameAIBase::ACTION_DONE;
}

SHORT CreatureActionBodies::ApplyItemEquipEffects(CGameSprite& cActor) {
    const SHORT nSlot = cActor.FindItemSlot(cActor.m_currAction.m_sParam1, 0, FALSE);
    if (nSlot < 0 || nSlot >= E::NUM_SLOTS || cActor.m_equipment.m_items[nSlot] == nullptr) {
        return CGameAIBase::ACTION_ERROR;
    }
    CItem* pItem = cActor.m_equipment.m_items[nSlot];
    if (cActor.m_currAction.m_nParam1 != 0) {
        pItem->Unequip(&cActor, nSlot, TRUE, FALSE);
    } else {
        pItem->Equip(&cActor, nSlot, FALSE);
    }
    return CGameAIBase::ACTION_DONE;
}

void CreatureActionBodies::RemoveMinHitPointItemEffects(CGameSprite& cActor) {
    const CString sKept = cActor.m_currAction.m_sParam1;
    cActor.m_currAction.m_nParam1 = 1;
    for (const char* szName : MIN_HIT_POINT_ITEMS) {
        cActor.m_currAction.m_sParam1 = szName;
        ApplyItemEquipEffects(cActor);
    }
    cActor.m_currAction.m_sParam1 = sKept;
}
