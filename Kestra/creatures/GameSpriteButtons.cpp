// What a creature offers the action bar: its weapon and item abilities, with
// the launchers and ammunition they need, its memorised spells, its innate
// and special abilities, and its quick weapon and current item buttons.
#include "creatures/GameSprite.h"
#include "creatures/Item.h"
#include "creatures/Spell.h"
#include "KestraTalvik.h"
#include "effects/GameEffect.h"
#include "effects/QuorvelMisc.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"

namespace {

// Buttons are built on demand from the equipment and the memorised spell lists, and returned in
// new lists that the caller must empty and delete. Item requests run through ItemAbilityButtons or
// GetItemUseButtons, which drop abilities that cannot be used now and check that ranged ones have
// a launcher. Spell requests walk the memorised lists and fold copies of a spell into one button.
// The quick weapon and current item methods fill a button the caller already owns, and fall back
// to the fist when there is nothing else.
typedef CGameSpriteEquipment E;

// The learning ability of a scroll builds this effect.
constexpr DWORD OPCODE_LEARN_SPELL = 147;
// The wizard spell that is never cast from the bar, and the name it shows.
const char* const LOCKED_WIZARD_SPELL = "SPWI110";
constexpr LONG LOCKED_WIZARD_SPELL_NAME = 11555;
// The casting-disabled flags of the derived statistics, by list.
constexpr int DISABLED_WIZARD = 0;
// These numbers index m_abDisabledSpellTypes, so they must keep to the order of that array.
constexpr int DISABLED_PRIEST = 1;
constexpr int DISABLED_INNATE = 2;

// Special abilities and the rogue level each needs.
struct SSpecialAbility {
    const char* szSpell;
    BYTE nRogueLevel;
};
// Rows must stay in rising order of level, because the reader stops at the first one out of reach.
// Rogue level 5 gets the first three.
const SSpecialAbility SPECIAL_ABILITIES[] = {{"SpIn151", 0}, {"SpIn144", 3}, {"SpIn145", 5},
                                             {"SpIn146", 7}, {"SpIn147", 9}, {"SpIn148", 11}};

// A result of -1, from the table or for want of a game, means there is no tooltip, and the
// fallback is shown.
LONG Tooltip(const CResRef& cRow, LONG nAbility, LONG nFallback) {
    CVntGame* pGame = Game();
    const LONG n = pGame != nullptr ? pGame->m_cRuleTables.GetTooltip(cRow, nAbility) : -1;
    return n == -1 ? nFallback : n;
}

// Bit 0x1 asks for an identified item and bit 0x2 for an unidentified one; with both set the
// ability is refused either way.
BOOL IsUsable(const CItem& cItem, const CItemAbility& cAbility) {
    const BOOL bIdentified = (cItem.m_flags & CItem::FLAG_IDENTIFIED) != 0;
    if ((cAbility.GetIdentifyFlags() & 0x1) != 0 && !bIdentified) return FALSE;
    if ((cAbility.GetIdentifyFlags() & 0x2) != 0 && bIdentified) return FALSE;
    return TRUE;
}

// The range of abilities a question about "all of them" looks at.
LONG AbilityEnd(const CItem& cItem, SHORT nAbility) {
    // The end is exclusive: asking for ability 2 gives 3, so the caller's loop runs just once.
    if (nAbility != -1) return nAbility + 1;
    // When all abilities are asked for, a scroll offers only its first.
    return cItem.GetItemType() == CItem::TYPE_SCROLL ? 1 : cItem.GetAbilityCount();
}

// Frees the buttons but not the list object, which the caller deletes itself.
void DeleteAll(CButtonDataList* pList) {
    while (!pList->IsEmpty()) delete pList->RemoveHead();
}

}  // namespace

// Returns a new button that the caller owns; the callers here add it to their list at once. It
// does not check whether the ability is usable, so that has to be done beforehand.
CButtonData* CGameSprite::MakeItemButton(const CItem& cItem, SHORT nSlot, SHORT nAbility,
                                         const CItemAbility& cAbility) {
    CButtonData* pButton = new CButtonData();
    pButton->m_icon = cAbility.GetIcon();
    // Each question to the item demands its file: the name is asked once.
    const LONG nName = cItem.GetName();
    pButton->m_nameRef = nName;
    pButton->m_abilityRef.m_kind = CButtonAbility::KIND_ITEM;
    pButton->m_abilityRef.m_slot = nSlot;
    pButton->m_abilityRef.m_abilityIndex = nAbility;
    pButton->m_abilityRef.m_targetType = static_cast<SHORT>(cAbility.GetTarget());
    pButton->m_abilityRef.m_tooltipRef = Tooltip(cItem.GetResRef(), nAbility, nName);
    // The record is the item's own ability nAbility: its charges and count
    // are known without asking the item's file again.
    if (cItem.GetMaxStackable() > 1 || cAbility.GetCharges() > 0) {
        // Items that neither stack nor hold charges keep the count the button was constructed
        // with.
        pButton->m_useCount = static_cast<SHORT>(cItem.GetKnownUsageCount(nAbility));
    }
    SHORT nLauncherSlot = 0;
    // The launcher's icon and name are filled in only when GetLauncher finds one for this ability.
    if (const CItem* pLauncher = GetLauncher(&cAbility, nLauncherSlot)) {
        pButton->m_launcherIconRes = pLauncher->GetIcon();
        pButton->m_launcherNameRef = pLauncher->GetName();
    }
    return pButton;
}

// Answers two questions. Given a launcher, it tells whether that one fits the ability; given null,
// it tells whether the ability needs none or a fitting one lies in a weapon slot.
BOOL CGameSprite::CheckLauncher(const CItemAbility* pAbility, const CItem* pLauncher) {
    if (pAbility == nullptr) return FALSE;
    const WORD nKind = pAbility->GetLauncherKind();
    if (pLauncher != nullptr) {
        const WORD nCategory = CItem::LauncherCategory(nKind);
        // A category of 0 means the kind has no launcher type, so it must not match an item whose
        // own type is 0.
        return nCategory != 0 && pLauncher->GetItemType() == nCategory;
    }
    if (nKind == 0) return TRUE;
    const WORD nCategory = CItem::LauncherCategory(nKind);
    if (nCategory == 0) return FALSE;
    // Looks through all the weapon slots, not just the selected one, so a launcher carried in
    // another slot is enough.
    for (SHORT i = 0; i < E::NUM_WEAPON_SLOTS; i++) {
        const CItem* pItem = m_equipment.m_items[E::SLOT_WEAPON + i];
        if (pItem != nullptr && pItem->GetItemType() == nCategory) return TRUE;
    }
    return FALSE;
}

// Returns -1 for a slot out of range, an empty slot, a missing ability or no launcher, so callers
// need only one test.
SHORT CGameSprite::GetLauncherSlot(SHORT nSlot, SHORT nAbility) {
    if (nSlot < 0 || nSlot >= E::NUM_SLOTS) return -1;
    const CItem* pItem = m_equipment.m_items[nSlot];
    CItemAbility cAbility;
    if (pItem == nullptr || !pItem->GetAbility(nAbility, cAbility)) return -1;
    SHORT nLauncherSlot = 0;
    return GetLauncher(&cAbility, nLauncherSlot) != nullptr ? nLauncherSlot : -1;
}

CButtonDataList* CGameSprite::GetItemAbilityButtons(SHORT nSlot, WORD nLocation, SHORT nAbility) {
    return ItemAbilityButtons(nSlot, nLocation, nAbility, FALSE);
}

// Builds a list that stops at the first button, copies that button out and frees the list. When
// nothing is found cButton is left untouched, which lets GetQuickWeaponButton try another source.
BOOL CGameSprite::GetFirstItemAbilityButton(SHORT nSlot, WORD nLocation, SHORT nAbility, CButtonData& cButton) {
    CButtonDataList* pList = ItemAbilityButtons(nSlot, nLocation, nAbility, TRUE);
    const BOOL bFound = !pList->IsEmpty();
    // The copy has to be made before DeleteAll, which frees the button it comes from.
    if (bFound) cButton = *pList->GetHead();
    DeleteAll(pList);
    delete pList;
    return bFound;
}

// Collects the buttons for one slot, calling itself when another slot stands in for it. The result
// is a list even when nothing fits, so callers may test IsEmpty without a null check.
CButtonDataList* CGameSprite::ItemAbilityButtons(SHORT nSlot, WORD nLocation, SHORT nAbility, BOOL bFirstOnly) {
    CButtonDataList* pList = new CButtonDataList();
    if (nSlot < 0 || nSlot >= E::NUM_SLOTS) return pList;
    // A created weapon pushes the carried ones aside: the first weapon slot shows it, and the
    // slots after that show nothing.
    if (nLocation == LOCATION_WEAPON && m_equipment.m_items[E::SLOT_CREATED_WEAPON] != nullptr) {
        if (nSlot == E::SLOT_WEAPON) {
            delete pList;
            return ItemAbilityButtons(E::SLOT_CREATED_WEAPON, LOCATION_WEAPON, 0, bFirstOnly);
        }
        if (nSlot > E::SLOT_WEAPON) return pList;
    }
    CItem* pItem = m_equipment.m_items[nSlot];
    if (pItem == nullptr) {
        // An empty weapon slot falls back to the fist. The test for the fist itself ends the
        // recursion when that slot is empty too.
        if (nLocation != LOCATION_WEAPON || nSlot == E::SLOT_FIST) return pList;
        // The recursive call makes its own list, so this one is freed first.
        delete pList;
        return ItemAbilityButtons(E::SLOT_FIST, LOCATION_WEAPON, 0, bFirstOnly);
    }
    // A two-handed item cannot be used while the shield slot is filled, so it offers no buttons.
    if ((pItem->GetFlags() & CItem::ITEM_FLAGS_TWOHANDED) != 0 && m_equipment.m_items[E::SLOT_SHIELD] != nullptr) {
        return pList;
    }
    const LONG nEnd = AbilityEnd(*pItem, nAbility);
    // With -1 this starts at ability 0; otherwise start and end enclose the one ability asked for.
    for (LONG j = nAbility == -1 ? 0 : nAbility; j < nEnd; j++) {
        CItemAbility cAbility;
        if (!pItem->GetAbility(j, cAbility) || !IsUsable(*pItem, cAbility)) continue;
        if (cAbility.GetType() != CItem::ABILITY_LAUNCHER) {
            if (cAbility.GetLocation() != nLocation) continue;
            // The null launcher asks whether any weapon slot holds a fitting one; shots that need
            // none pass as well.
            if (cAbility.GetType() == CItem::ABILITY_RANGED && !CheckLauncher(&cAbility, nullptr)) continue;
            pList->AddTail(MakeItemButton(*pItem, nSlot, static_cast<SHORT>(j), cAbility));
            if (bFirstOnly) return pList;
            continue;
        }
        // A launcher shoots what the quiver holds: each stack is a button.
        for (SHORT q = 0; q < E::NUM_AMMO_SLOTS; q++) {
            const SHORT nQuiver = static_cast<SHORT>(E::SLOT_AMMO + q);
            const CItem* pAmmo = m_equipment.m_items[nQuiver];
            if (pAmmo == nullptr) continue;
            // The same ability number is used for the ammunition, so a request for ability 0 looks
            // at ability 0 of each stack.
            const LONG nAmmoEnd = AbilityEnd(*pAmmo, nAbility);
            for (LONG k = nAbility == -1 ? 0 : nAbility; k < nAmmoEnd; k++) {
                CItemAbility cAmmo;
                // Here CheckLauncher is given this very launcher, so a stack meant for another
                // kind is left out.
                if (!pAmmo->GetAbility(k, cAmmo) || cAmmo.GetLocation() != nLocation ||
                    cAmmo.GetType() == CItem::ABILITY_LAUNCHER || !CheckLauncher(&cAmmo, pItem)) {
                    continue;
                }
                CButtonData* pButton = new CButtonData();
                pButton->m_icon = cAmmo.GetIcon();
                const LONG nAmmoName = pAmmo->GetName();
                pButton->m_nameRef = nAmmoName;
                pButton->m_useCount = static_cast<SHORT>(pAmmo->GetKnownUsageCount(k));
                pButton->m_abilityRef.m_kind = CButtonAbility::KIND_ITEM;
                // The button points at the quiver slot, so using it picks the ammunition and not
                // the launcher.
                pButton->m_abilityRef.m_slot = nQuiver;
                pButton->m_abilityRef.m_abilityIndex = static_cast<SHORT>(k);
                pButton->m_abilityRef.m_targetType = static_cast<SHORT>(cAmmo.GetTarget());
                // The tooltip row is the launcher's, with the ammunition's ability number, and
                // falls back to the ammunition's name.
                pButton->m_abilityRef.m_tooltipRef = Tooltip(pItem->GetResRef(), k, nAmmoName);
                pButton->m_launcherIconRes = pItem->GetIcon();
                pButton->m_launcherNameRef = pItem->GetName();
                pList->AddTail(pButton);
                if (bFirstOnly) return pList;
            }
        }
    }
    return pList;
}

CButtonDataList* CGameSprite::GetItemButtons() { return new CButtonDataList(); }

// Hands the kind on to the method that serves it; an unknown kind gets an empty list and not null.
CButtonDataList* CGameSprite::GetSpellButtons(SHORT nKind, BOOL bFirstOnly) {
    switch (nKind) {
        case BUTTONS_SPELLS:
        case BUTTONS_INNATES:
            return GetMemorizedSpellButtons(nKind, bFirstOnly);
        case BUTTONS_ITEMS:
            return GetItemUseButtons(bFirstOnly);
        case BUTTONS_SPECIAL: {
            CButtonDataList* pList = new CButtonDataList();
            const BYTE nRogue = m_derivedStats.GetRogueLevel(m_typeAI.GetClass());
            for (const SSpecialAbility& c : SPECIAL_ABILITIES) {
                // Ending the loop here relies on the table's rising levels.
                if (nRogue < c.nRogueLevel) break;
                pList->AddTail(CreateSpellButton(CResRef(c.szSpell)));
            }
            return pList;
        }
        default:
            return new CButtonDataList();
    }
}

CButtonDataList* CGameSprite::GetItemUseButtons(BOOL bFirstOnly) {
    CButtonDataList* pList = new CButtonDataList();
    CVntGame* pGame = Game();
    const BOOL bQuickItemLists = pGame != nullptr && pGame->m_cOptions.m_nQuickItemMapping != 0;
    for (SHORT nSlot = 0; nSlot < E::NUM_SLOTS; nSlot++) {
        // Skips the stretch between the personal slots and the weapons, so what lies there gives
        // no use buttons.
        if (nSlot >= E::NUM_PERSONAL_SLOTS && nSlot < E::SLOT_WEAPON) continue;
        // With the quick item option on, the miscellaneous slots are left out of this list.
        if (bQuickItemLists && nSlot >= E::SLOT_MISC && nSlot < E::NUM_PERSONAL_SLOTS) continue;
        CItem* pItem = m_equipment.m_items[nSlot];
        if (pItem == nullptr) continue;
        if ((pItem->GetFlags() & CItem::ITEM_FLAGS_TWOHANDED) != 0 &&
            m_equipment.m_items[E::SLOT_SHIELD] != nullptr) {
            continue;
        }
        const BOOL bScroll = pItem->GetItemType() == CItem::TYPE_SCROLL;
        for (LONG j = 0; j < pItem->GetAbilityCount(); j++) {
            CItemAbility cAbility;
            if (!pItem->GetAbility(j, cAbility)) continue;
            if (bScroll) {
                // Only the first effect is looked at. The effect is made for this question and
                // deleted right after it, and deleting null does no harm.
                CGameEffect* pFirst = pItem->GetAbilityEffect(j, 0, this);
                const BOOL bLearns = pFirst != nullptr && pFirst->m_effectId == OPCODE_LEARN_SPELL;
                delete pFirst;
                if (bLearns) continue;
            }
            if (!IsUsable(*pItem, cAbility) || cAbility.GetLocation() != LOCATION_ITEM ||
                cAbility.GetType() == CItem::ABILITY_LAUNCHER) {
                continue;
            }
            // Asked last, once the cheaper tests on the ability have passed, since it may search
            // the weapon slots.
            if (cAbility.GetType() == CItem::ABILITY_RANGED && !CheckLauncher(&cAbility, nullptr)) continue;
            pList->AddTail(MakeItemButton(*pItem, nSlot, static_cast<SHORT>(j), cAbility));
            if (bFirstOnly) return pList;
        }
    }
    return pList;
}

// Walks the priest, wizard and innate lists in that order, which is also the order of the buttons.
// Each usable entry either adds to the count of a button already there or makes a new one.
CButtonDataList* CGameSprite::GetMemorizedSpellButtons(SHORT nKind, BOOL bFirstOnly) {
    CButtonDataList* pList = new CButtonDataList();
    struct SWalk {
        CTypedPtrList<CPtrList, CMemorizedSpell*>* pList;
        int nDisabled;
        BOOL bInnate;
        BOOL bWizard;
    };
    // The action bar asks this on every fill, so the walk is kept off the heap.
    SWalk aWalk[CCreatureFileLayout::PRIEST_LEVELS + CCreatureFileLayout::WIZARD_LEVELS + 1];
    size_t nWalk = 0;
    for (auto& l : m_memorizedSpellsPriest) aWalk[nWalk++] = {&l, DISABLED_PRIEST, FALSE, FALSE};
    for (auto& l : m_memorizedSpellsMage) aWalk[nWalk++] = {&l, DISABLED_WIZARD, FALSE, TRUE};
    aWalk[nWalk++] = {&m_memorizedSpellsInnate, DISABLED_INNATE, TRUE, FALSE};
    for (const SWalk& w : aWalk) {
        for (POSITION pos = w.pList->GetHeadPosition(); pos != nullptr;) {
            const CMemorizedSpell* pEntry = w.pList->GetNext(pos);
            // Entries must be memorised and not disabled, so spent spells neither make a button
            // nor raise a count.
            if ((pEntry->m_flags & CMemorizedSpell::FLAG_MEMORIZED) == 0 ||
                (pEntry->m_flags & CMemorizedSpell::FLAG_DISABLED) != 0) {
                continue;
            }
            CResRef cName = pEntry->m_spellId;
            // Normalised so that the comparison with the names already on the buttons is made on
            // one form.
            cName.Normalize();
            CButtonData* pSame = nullptr;
            for (POSITION p = pList->GetHeadPosition(); p != nullptr && pSame == nullptr;) {
                CButtonData* pButton = pList->GetNext(p);
                if (!pButton->m_abilityRef.m_spellRes.IsNotEqual(cName)) pSame = pButton;
            }
            CSpell cSpell;
            cSpell.SetResRef(cName, FALSE, TRUE);
            // Every way out of the loop body after this point has to release the spell, including
            // the early return for a single button.
            if (!cSpell.Demand()) {
                cSpell.Release();
                continue;
            }
            const SHORT nLevel = GetCasterLevel(&cSpell);
            CSpellAbility cAbility;
            // A caster level below 1 is raised to 1 before the ability is chosen; a negative
            // result means none fits and the entry is passed over.
            if (cSpell.ChooseAbility(static_cast<WORD>(nLevel < 1 ? 1 : nLevel), &cAbility) < 0) {
                cSpell.Release();
                continue;
            }
            // Three memorised copies of one spell end up as a single button with a count of 3.
            if (pSame != nullptr) {
                pSame->m_useCount++;
            } else if (cAbility.GetLocation() == static_cast<WORD>(nKind)) {
                CButtonData* pButton = new CButtonData();
                pButton->m_icon = cAbility.GetIcon();
                pButton->m_nameRef = cSpell.GetName();
                pButton->m_abilityRef.m_tooltipRef = pButton->m_nameRef;
                pButton->m_abilityRef.m_kind = CButtonAbility::KIND_SPELL;
                pButton->m_abilityRef.m_spellRes = cName;
                pButton->m_abilityRef.m_targetType = static_cast<SHORT>(cAbility.GetTarget());
                // A disabled kind of casting greys the button but keeps it in the list.
                pButton->m_bGreyed = m_derivedStats.m_abDisabledSpellTypes[w.nDisabled] != 0;
                // The list is tested too, so the same name among the priest or innate spells is
                // not locked.
                if (w.bWizard && cName.IsEqualText(LOCKED_WIZARD_SPELL)) {
                    pButton->m_bGreyed = TRUE;
                    pButton->m_nameRef = pButton->m_abilityRef.m_tooltipRef = LOCKED_WIZARD_SPELL_NAME;
                }
                pButton->m_useCount = 1;
                pList->AddTail(pButton);
                if (bFirstOnly) {
                    cSpell.Release();
                    return pList;
                }
            }
            cSpell.Release();
        }
    }
    return pList;
}

void CGameSprite::GetQuickWeaponButton(SHORT buttonNum, CButtonData& cButton) {
    AssertQuickWeapon(buttonNum);
    // A created weapon that can be used takes the place of whatever the quick slot holds, without
    // overwriting the stored button.
    if (m_equipment.m_items[E::SLOT_CREATED_WEAPON] != nullptr &&
        GetFirstItemAbilityButton(E::SLOT_CREATED_WEAPON, LOCATION_WEAPON, 0, cButton)) {
        return;
    }
    cButton = m_quickWeapons[buttonNum];
    // A slot of -1 marks an empty quick weapon. The fist found for it is stored back, so the next
    // call returns it at this line.
    if (cButton.m_abilityRef.m_slot != -1) return;
    if (GetFirstItemAbilityButton(E::SLOT_FIST, LOCATION_WEAPON, 0, cButton)) m_quickWeapons[buttonNum] = cButton;
}

void CGameSprite::GetCurrentItemButton(CButtonData& cButton) {
    // The defaults are written first, so the early returns below leave a button that points at the
    // fist and has no icon of an item.
    cButton.m_icon = CResRef("NOICON");
    cButton.m_useCount = 0;
    cButton.m_abilityRef.m_kind = CButtonAbility::KIND_ITEM;
    cButton.m_abilityRef.m_slot = E::SLOT_FIST;
    cButton.m_abilityRef.m_abilityIndex = 1;
    cButton.m_abilityRef.m_tooltipRef = -1;
    // Tested before the slot is used as an index into the equipment.
    if (m_currentItemSlot >= E::NUM_SLOTS) return;
    const CItem* pItem = m_equipment.m_items[m_currentItemSlot];
    CItemAbility cAbility;
    if (pItem == nullptr || !pItem->GetAbility(m_currentItemAbility, cAbility)) return;
    cButton.m_icon = cAbility.GetIcon();
    cButton.m_abilityRef.m_slot = m_currentItemSlot;
    cButton.m_abilityRef.m_abilityIndex = m_currentItemAbility;
    cButton.m_abilityRef.m_targetType = static_cast<SHORT>(cAbility.GetTarget());
    cButton.m_abilityRef.m_tooltipRef = Tooltip(pItem->GetResRef(), m_currentItemAbility, pItem->GetName());
    // Only stackable items show a count; the others keep the 0 set above.
    if (pItem->GetMaxStackable() > 1) cButton.m_useCount = static_cast<SHORT>(pItem->GetUsageCount(m_currentItemAbility));
}
