/*
 * Sends a creature's whole equipment, with the selected weapon and ability, from the player who
 * controls it to the others. PostFrom builds a message that only borrows the creature's item
 * pointers, and Marshal writes the occupied slots. On the receiving side Unmarshal creates items
 * that the message owns, and Run moves them into the local creature slot by slot, replacing only
 * what differs. The borrowed flag decides who frees the items, so it must match where the pointers
 * came from.
 */
#include "messages/MessageSetInventory.h"

#include <vector>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "base/TkReader.h"
#include "creatures/GameSprite.h"
#include "creatures/Item.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "messages/MessageEffect.h"
#include "messages/MessageHandler.h"
#include "messages/MessageScriptCoding.h"
#include "net/TkPeerLog.h"
#include "objects/GameObjectArray.h"
#include "screens/KestraScreenDoor.h"
#include "script/AIObjectAccess.h"

namespace {

using E = CGameSpriteEquipment;

// Takes a LONG so that negative slot numbers from signed words are caught as well as those past
// the end.
BOOL IsSlot(LONG n) { return n >= 0 && n < E::NUM_SLOTS; }

// Two copies of an item are the same when everything the record carries is.
BOOL SameItem(const CItem& a, const CItem& b) {
    if (a.GetResRef().IsNotEqual(b.GetResRef())) return FALSE;
    for (int i = 0; i < 3; i++) {
        if (a.GetUsageCount(i) != b.GetUsageCount(i)) return FALSE;
    }
    return a.m_wear == b.m_wear && a.m_flags == b.m_flags;
}

// Takes over the item, so the caller must not use the pointer afterwards. With no game there is no
// disposal list to hold it, and it is deleted at once.
void Dispose(CItem* pItem) {
    if (pItem == nullptr) return;
    CVntGame* pGame = Game();
    // The render side may still draw it this frame.
    if (pGame != nullptr) {
        pGame->AddDisposableItem(pItem);
    } else {
        delete pItem;
    }
}

}  // namespace

CMessageSetInventory::CMessageSetInventory(CGameSprite* pSprite, LONG targetId, LONG sourceId)
    : CMessage(sourceId, targetId),
      m_items{},
      m_nSelectedWeapon(static_cast<BYTE>(E::SLOT_FIST)),
      m_nSelectedAbility(0),
      m_bBorrowed(TRUE) {
    // Without a creature the message describes empty slots with the fist selected.
    if (pSprite == nullptr) return;
    // Copies pointers, not items: they stay the creature's, and must live until Marshal has read
    // them.
    for (SHORT i = 0; i < E::NUM_SLOTS; i++) m_items[i] = pSprite->m_equipment.m_items[i];
    m_nSelectedWeapon = pSprite->m_equipment.m_selectedWeapon;
    m_nSelectedAbility = pSprite->m_equipment.m_selectedWeaponAbility;
}

CMessageSetInventory::CMessageSetInventory()
    : CMessage(CGameObjectArray::INVALID_INDEX, CGameObjectArray::INVALID_INDEX),
      m_items{},
      m_nSelectedWeapon(static_cast<BYTE>(E::SLOT_FIST)),
      m_nSelectedAbility(0),
      m_bBorrowed(FALSE) {}

CMessageSetInventory::~CMessageSetInventory() {
    // Borrowed items still belong to the creature. Owned ones that Run has not moved out are freed
    // here, and the slots it emptied are null, which delete ignores.
    if (m_bBorrowed) return;
    for (CItem*& pItem : m_items) {
        delete pItem;
        pItem = nullptr;
    }
}

void CMessageSetInventory::PostFrom(CGameSprite* pSprite) {
    if (pSprite == nullptr || !SessionOpen() || !pSprite->IsControlledHere()) return;
    // Single play runs as a session too, with nobody to send to.
    if (SessionOpen() && !PlaysAlone()) {
        PlatformLog("Inventory of %s sent to the other players: the backpack holds %s",
                    static_cast<LPCSTR>(pSprite->GetName()),
                    static_cast<LPCSTR>(pSprite->m_equipment.DescribeBackpack()));
    }
    MessagePosting::Post(new CMessageSetInventory(pSprite, pSprite->GetId(), pSprite->GetId()));
}

void CMessageSetInventory::Marshal(BYTE** ppData, DWORD* pnSize) {
    *pnSize = 0;
    CMessageBodyWriter w;
    if (!CMessageScriptCoding::WriteAddress(w, m_targetId, FALSE)) return;
    SHORT nCount = 0;
    // The count stands before the entries, so the items are counted first. With items in slots 2
    // and 5 only, the body says 2 and then holds slot 2 with its record and slot 5 with its
    // record.
    for (const CItem* pItem : m_items) {
        if (pItem != nullptr) nCount++;
    }
    w.Word(static_cast<WORD>(nCount));
    w.Byte(m_nSelectedWeapon);
    w.Word(static_cast<WORD>(m_nSelectedAbility));
    // Walking the slots upwards gives the ascending order that Unmarshal insists on.
    for (SHORT i = 0; i < E::NUM_SLOTS; i++) {
        if (m_items[i] == nullptr) continue;
        w.Word(static_cast<WORD>(i));
        CMessageAddItem::WriteItemRecord(w, *m_items[i]);
    }
    *pnSize = w.CopyTo(*ppData, STATICBUFFERSIZE);
}

BOOL CMessageSetInventory::Unmarshal(const BYTE* pData, DWORD nSize) {
    CReader r(pData, nSize);
    DWORD nPlayer = 0, nRemote = 0;
    WORD nCount = 0, nAbility = 0;
    BYTE nWeapon = 0;
    auto refuse = [&](const char* szWhy) {
        PeerLog("Inventory message of %u bytes dropped: %s", nSize, szWhy);
        return FALSE;
    };
    // The address is read here as two plain numbers and looked up only at the end, so a creature
    // not known here does not make the body count as malformed.
    if (!r.Seek(BODY_OFFSET) || !r.ReadDword(nPlayer) || !r.ReadDword(nRemote) || !r.ReadWord(nCount) ||
        !r.ReadByte(nWeapon) || !r.ReadWord(nAbility)) {
        return refuse("short");
    }
    // As a signed value a count of 0xFFFF becomes -1 and is refused along with those that are too
    // large.
    const SHORT nEntries = static_cast<SHORT>(nCount);
    if (nEntries < 0 || nEntries > E::NUM_SLOTS) return refuse("a count past the slots");
    if (!IsSlot(nWeapon)) return refuse("a weapon slot past the slots");
    // A message read twice starts from nothing again.
    for (CItem*& pItem : m_items) {
        delete pItem;
        pItem = nullptr;
    }
    // Set before any item is created, so that a refusal halfway through still lets the destructor
    // free those already read.
    m_bBorrowed = FALSE;
    // Starting at -1 lets slot 0 come first. After slot 3, another 3 or a 1 is refused.
    LONG nPrevious = -1;
    for (SHORT n = 0; n < nEntries; n++) {
        WORD nSlotWord = 0;
        if (!r.ReadWord(nSlotWord)) return refuse("short");
        const SHORT nSlot = static_cast<SHORT>(nSlotWord);
        // Ascending order also means no slot comes twice.
        if (!IsSlot(nSlot) || nSlot <= nPrevious) return refuse("a slot out of range or order");
        nPrevious = nSlot;
        CItemRecord cRecord;
        if (!CMessageAddItem::ReadItemRecord(r, cRecord)) return refuse("an item record");
        m_items[nSlot] = CItem::CItemFromMessage(&cRecord);
    }
    if (r.GetRemaining() != 0) return refuse("bytes left over");
    m_nSelectedWeapon = nWeapon;
    m_nSelectedAbility = static_cast<SHORT>(nAbility);
    CVntGame* pGame = Game();
    LONG nLocal = CGameObjectArray::INVALID_INDEX;
    if (pGame == nullptr ||
        !pGame->m_cRemoteObjectArray.Find(static_cast<LONG>(nPlayer), static_cast<LONG>(nRemote), &nLocal)) {
        nLocal = CGameObjectArray::INVALID_INDEX;
    }
    m_targetId = nLocal;
    m_sourceId = nLocal;
    return TRUE;
}

void CMessageSetInventory::Run() {
    // Borrowed items are the sender's own: nothing to hand on.
    if (m_bBorrowed) return;
    CGameObject* pObject = CAIObjectAccess::Deny(m_targetId);
    if (pObject == nullptr) return;
    if (pObject->GetObjectType() == CGameObject::TYPE_SPRITE) {
        CGameSprite* pSprite = static_cast<CGameSprite*>(pObject);
        E& e = pSprite->m_equipment;
        CItem* pLauncher = nullptr;
        BOOL bLauncherOff = FALSE;
        // With nothing in the selected slot there is no launcher to look for, so the fist is
        // selected before any slot changes.
        if (!IsSlot(e.m_selectedWeapon) || e.m_items[e.m_selectedWeapon] == nullptr) {
            pSprite->SelectWeaponAbility(static_cast<BYTE>(E::SLOT_FIST), 0, FALSE, FALSE);
        } else {
            CItemAbility cAbility;
            SHORT nLauncherSlot = 0;
            // The launcher is looked up before the loop, while the selected item it depends on is
            // still in place.
            if (e.m_items[e.m_selectedWeapon]->GetAbility(e.m_selectedWeaponAbility, cAbility)) {
                pLauncher = pSprite->GetLauncher(&cAbility, nLauncherSlot);
            }
        }
        // What left the creature and what came to it, for the ledger of
        // what its controller may give on.
        if (g_pKestraTalvik != nullptr) {
            // Must run before the loop, which empties m_items and overwrites the creature's slots;
            // afterwards the old and new sets could no longer be compared.
            g_pKestraTalvik->m_cKestraMessage.m_cItemLedger.NoteChange(
                m_nSenderSlot, std::vector<const CItem*>(e.m_items, e.m_items + E::NUM_SLOTS),
                std::vector<const CItem*>(m_items, m_items + E::NUM_SLOTS));
        }
        for (SHORT i = 0; i < E::NUM_SLOTS; i++) {
            CItem* pMine = e.m_items[i];
            CItem* pSent = m_items[i];
            // A slot has changed when just one side holds an item, or when both do and the items
            // differ.
            const BOOL bChanged = (pMine == nullptr) != (pSent == nullptr) ||
                                  (pMine != nullptr && pSent != nullptr && !SameItem(*pMine, *pSent));
            // Clearing the slot takes the item away from the message, so the destructor cannot
            // free what the creature now holds or what was disposed of.
            m_items[i] = nullptr;
            if (!bChanged) {
                // The creature keeps its own item, which stays equipped undisturbed, and the copy
                // that was sent is dropped.
                Dispose(pSent);
                continue;
            }
            if (pMine != nullptr) {
                const BOOL bQuiverOrWeapon = (i >= E::SLOT_AMMO && i < E::SLOT_AMMO + E::NUM_AMMO_SLOTS) ||
                                             (i >= E::SLOT_WEAPON && i < E::SLOT_WEAPON + E::NUM_WEAPON_SLOTS);
                // Unequipping has to come before the slot is overwritten, since UnequipItem is
                // told only the slot number and the old item must still be there.
                if (i < E::NUM_WORN_SLOTS) {
                    pSprite->UnequipItem(i);
                } else if (bQuiverOrWeapon && i == e.m_selectedWeapon) {
                    // Takes the launcher off with it: the launcher's own
                    // slot, later or earlier, is not taken off twice.
                    pSprite->UnequipItem(i);
                    bLauncherOff = TRUE;
                } else if (bQuiverOrWeapon && pMine == pLauncher && !bLauncherOff) {
                    pMine->Unequip(pSprite, i, TRUE, FALSE);
                    bLauncherOff = TRUE;
                }
                // The old item is about to be disposed of, so later slots must not be compared
                // with it.
                if (pMine == pLauncher) pLauncher = nullptr;
                Dispose(pMine);
            }
            // The new item goes in before EquipItem and SelectWeaponAbility, which are given a
            // slot and not an item.
            e.m_items[i] = pSent;
            if (pSent != nullptr && i < E::NUM_WORN_SLOTS) pSprite->EquipItem(i);
            if (pSent != nullptr && i == e.m_selectedWeapon) {
                pSprite->SelectWeaponAbility(static_cast<BYTE>(i), static_cast<BYTE>(e.m_selectedWeaponAbility), FALSE,
                                             TRUE);
            }
        }
        // Left until all slots are filled, because the sender's selected weapon may sit in any of
        // them.
        if (m_nSelectedWeapon != e.m_selectedWeapon || m_nSelectedAbility != e.m_selectedWeaponAbility) {
            pSprite->SelectWeaponAbility(m_nSelectedWeapon, static_cast<BYTE>(m_nSelectedAbility), FALSE, TRUE);
        }
        // The cast gives null when another kind of screen is active, and then there is no display
        // to update.
        CKestraScreenDoor* pScreen =
            g_pKestraTalvik != nullptr ? dynamic_cast<CKestraScreenDoor*>(g_pKestraTalvik->GetActiveScreen()) : nullptr;
        if (pScreen != nullptr) pScreen->OnInventoryChanged(pSprite->GetId());
        PeerLogOfKind(static_cast<DWORD>(pSprite->GetId()),
                      "Inventory of %s taken from its controller: the backpack holds %s",
                      static_cast<LPCSTR>(pSprite->GetName()), static_cast<LPCSTR>(e.DescribeBackpack()));
    }
    CAIObjectAccess::ReleaseDeny(m_targetId);
}
