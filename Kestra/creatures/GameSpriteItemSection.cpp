// The creature file's item section: the 80-byte slot table (which item record
// fills which slot, and the selected weapon) and the 20-byte item records.
#include <cstring>

#include "creatures/CreatureFile.h"
#include "creatures/GameSprite.h"
#include "creatures/Item.h"

namespace {

typedef CGameSpriteEquipment E;
typedef CCreatureFileLayout L;

// Slot-table entries by slot: the worn slots, the weapons, the quiver, the
// cloak and the other slots, in the order the table keeps them.
struct SEntry {
    int nEntry;
    SHORT nSlot;
};
const SEntry WORN_ENTRIES[] = {{0, E::SLOT_HELMET},    {1, E::SLOT_ARMOR},      {2, E::SLOT_SHIELD},
                               {3, E::SLOT_GAUNTLETS}, {4, E::SLOT_RING_LEFT},  {5, E::SLOT_RING_RIGHT},
                               {6, E::SLOT_AMULET},    {7, E::SLOT_BELT},       {8, E::SLOT_BOOTS},
                               {17, E::SLOT_CLOAK}};
constexpr int ENTRY_WEAPONS = 9;
constexpr int ENTRY_AMMO = 13;
constexpr int ENTRY_MISC = 18;

const char FIST_ITEM[] = "FIST";

WORD EntryAt(const BYTE* pHeader, int nEntry) {
    return static_cast<WORD>(pHeader[2 * nEntry] | (pHeader[2 * nEntry + 1] << 8));
}
void PutEntry(BYTE* pHeader, int nEntry, WORD nValue) {
    pHeader[2 * nEntry] = static_cast<BYTE>(nValue);
    pHeader[2 * nEntry + 1] = static_cast<BYTE>(nValue >> 8);
}

// Every slot in the order the writer gives out record indices, with its
// slot-table entry.
std::vector<SEntry> WriterOrder() {
    std::vector<SEntry> a(std::begin(WORN_ENTRIES), std::end(WORN_ENTRIES));
    for (SHORT i = 0; i < E::NUM_WEAPON_SLOTS; i++) a.push_back({ENTRY_WEAPONS + i, static_cast<SHORT>(E::SLOT_WEAPON + i)});
    for (SHORT i = 0; i < E::NUM_AMMO_SLOTS; i++) a.push_back({ENTRY_AMMO + i, static_cast<SHORT>(E::SLOT_AMMO + i)});
    for (SHORT i = 0; i < E::NUM_MISC_SLOTS; i++) a.push_back({ENTRY_MISC + i, static_cast<SHORT>(E::SLOT_MISC + i)});
    return a;
}

// The slots a selected-weapon entry may name: the weapons, the quiver (the
// writer stores a selected arrow as its slot less 35) and slot 34.
BOOL IsWeaponSlot(LONG nSlot) {
    return (nSlot >= E::SLOT_WEAPON && nSlot < E::SLOT_WEAPON + E::NUM_WEAPON_SLOTS) ||
           (nSlot >= E::SLOT_AMMO && nSlot < E::SLOT_AMMO + E::NUM_AMMO_SLOTS) || nSlot == E::SLOT_CREATED_WEAPON;
}

}  // namespace

void CGameSprite::MarshalItems(BYTE* pHeader, BYTE** ppItems, DWORD* pnItems, BOOL bAllItems) {
    memset(pHeader, 0xFF, L::SLOT_TABLE_SIZE);
    PutEntry(pHeader, L::SLOT_ENTRY_SELECTED, L::SELECTED_FIST);
    PutEntry(pHeader, L::SLOT_ENTRY_ABILITY, 0);
    *ppItems = nullptr;
    *pnItems = 0;

    auto counts = [bAllItems](const CItem* pItem) {
        return pItem != nullptr && (bAllItems || pItem->GetItemType() != CItem::TYPE_BAG);
    };
    DWORD nCount = 0;
    for (SHORT nSlot = 0; nSlot < E::NUM_SLOTS; nSlot++) {
        if (nSlot != E::SLOT_FIST && counts(m_equipment.m_items[nSlot])) nCount++;
    }
    if (nCount == 0) return;
    BYTE* pItems = new BYTE[nCount * L::ITEM_SIZE];
    memset(pItems, 0, nCount * L::ITEM_SIZE);
    DWORD nIndex = 0;
    for (const SEntry& c : WriterOrder()) {
        const CItem* pItem = m_equipment.m_items[c.nSlot];
        if (!counts(pItem)) continue;
        // An item stores refuse keeps its place but no record: a character
        // leaves it behind.
        if (bAllItems || (pItem->GetFlags() & CItem::ITEM_FLAGS_NOT_FOR_SALE) == 0) {
            CItemRecord cRecord;
            pItem->Marshal(cRecord);
            memcpy(pItems + nIndex * L::ITEM_SIZE, &cRecord, L::ITEM_SIZE);
            PutEntry(pHeader, c.nEntry, static_cast<WORD>(nIndex));
        }
        nIndex++;
    }
    if (m_equipment.m_selectedWeapon != E::SLOT_FIST) {
        PutEntry(pHeader, L::SLOT_ENTRY_SELECTED, static_cast<WORD>(m_equipment.m_selectedWeapon - E::SLOT_WEAPON));
        PutEntry(pHeader, L::SLOT_ENTRY_ABILITY, static_cast<WORD>(m_equipment.m_selectedWeaponAbility));
    }
    *ppItems = pItems;
    *pnItems = nCount;
}

void CGameSprite::UnmarshalItems(const BYTE* pHeader, const BYTE* pItems, DWORD nItems, CGameSprite* pSprite) {
    CGameSpriteEquipment& e = m_equipment;
    e.m_pOwner = pSprite;
    delete e.m_items[E::SLOT_FIST];
    e.m_items[E::SLOT_FIST] = new CItem(CResRef(FIST_ITEM), 0, 0, 0, 0, 0);
    e.m_selectedWeapon = E::SLOT_FIST;
    e.m_selectedWeaponAbility = 0;
    if (nItems == 0) {
        e.m_items[E::SLOT_FIST]->Equip(pSprite, E::SLOT_FIST, FALSE);
        return;
    }

    // Entries were checked against the records when the file was read.
    auto make = [&](int nEntry, SHORT nSlot, BOOL bWear) {
        const WORD nIndex = EntryAt(pHeader, nEntry);
        if (nIndex == L::SLOT_EMPTY || nIndex >= nItems) return;
        CItemRecord cRecord;
        memcpy(&cRecord, pItems + static_cast<DWORD>(nIndex) * L::ITEM_SIZE, L::ITEM_SIZE);
        CItem* pItem = new CItem(cRecord);
        if (pItem->GetResRef().IsEmpty()) {
            delete pItem;
            return;
        }
        delete e.m_items[nSlot];
        e.m_items[nSlot] = pItem;
        if (bWear) pItem->Equip(pSprite, nSlot, FALSE);
    };
    for (const SEntry& c : WORN_ENTRIES) make(c.nEntry, c.nSlot, TRUE);
    for (SHORT i = 0; i < E::NUM_WEAPON_SLOTS; i++) make(ENTRY_WEAPONS + i, static_cast<SHORT>(E::SLOT_WEAPON + i), FALSE);
    for (SHORT i = 0; i < E::NUM_AMMO_SLOTS; i++) make(ENTRY_AMMO + i, static_cast<SHORT>(E::SLOT_AMMO + i), FALSE);
    for (SHORT i = 0; i < E::NUM_MISC_SLOTS; i++) make(ENTRY_MISC + i, static_cast<SHORT>(E::SLOT_MISC + i), FALSE);

    const WORD nSelected = EntryAt(pHeader, L::SLOT_ENTRY_SELECTED);
    const WORD nAbility = EntryAt(pHeader, L::SLOT_ENTRY_ABILITY);
    const LONG nSlot = E::SLOT_WEAPON + static_cast<SHORT>(nSelected);
    if (nSelected != L::SELECTED_FIST && IsWeaponSlot(nSlot) && e.m_items[nSlot] != nullptr &&
        static_cast<LONG>(nAbility) < e.m_items[nSlot]->GetAbilityCount()) {
        e.m_selectedWeapon = static_cast<BYTE>(nSlot);
        e.m_selectedWeaponAbility = static_cast<SHORT>(nAbility);
    }

    CItem* pWeapon = e.m_items[e.m_selectedWeapon];
    SHORT nLauncherSlot = 0;
    if (CItem* pLauncher = GetSelectedLauncher(nLauncherSlot)) pLauncher->Equip(pSprite, nLauncherSlot, FALSE);
    pWeapon->Equip(pSprite, e.m_selectedWeapon, FALSE);
    // A selected launcher is used through the ammunition it shoots.
    CItemAbility cFirst;
    if (pWeapon->GetAbility(0, cFirst) && cFirst.GetType() == CItem::ABILITY_LAUNCHER) {
        SelectAmmunitionForLauncher(pWeapon);
    }
}
