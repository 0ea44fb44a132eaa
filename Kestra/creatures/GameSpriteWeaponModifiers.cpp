// The weapons a creature holds change its to-hit and damage bonuses and its
// number of attacks: the weapon's and the launcher's own bonuses, the
// proficiency tables, the penalty for a weapon without proficiency, the
// dexterity or strength bonus and two racial bonuses.
#include <algorithm>

#include "KestraTalvik.h"
#include "creatures/GameSprite.h"
#include "creatures/Item.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "rules/RuleTables.h"
#include "screens/KestraScreenDoor.h"

namespace {

typedef CGameSpriteEquipment E;

// Shields in the shield slot are no off-hand weapon.
BOOL IsShield(WORD nCategory) { return nCategory == 41 || nCategory == 47 || nCategory == 49 || nCategory == 53; }
constexpr WORD CATEGORY_ALWAYS_PROFICIENT = 28;
// An ability with this value adds nothing to the to-hit sum, instead of adding 32767.
constexpr SHORT TO_HIT_NONE = 32767;
constexpr BYTE ABILITY_MELEE_ANY = 1;
constexpr DWORD ABILITY_FLAG_STRENGTH = 0x1;
constexpr BYTE RACE_ELF = 2;
constexpr BYTE RACE_HALFLING = 5;

LONG Cell(const C2DArray& cTable, int x, int y) { return cTable.GetLongAt(x, y); }
// Clamps instead of wrapping: a sum of 40000 becomes 32767, not a negative number.
SHORT Narrow(LONG n) { return static_cast<SHORT>(std::max<LONG>(-32768, std::min<LONG>(32767, n))); }

}  // namespace

// Values 6 to 10 are the half steps between whole attacks. A negative change carries a half: 1
// with -1 gives 1 + 1 + 5 = 7, and another -1 gives 7 + 1 - 6 = 2. A positive change adds whole
// attacks within either range, so 7 with 1 gives 8. Whatever passes the top of its range ends at
// 5.
SHORT CGameSprite::AddAttacks(SHORT nAttacks, SHORT nChange) {
    LONG n = nAttacks;
    if (nChange > 0) {
        if (n > 5) {
            n += nChange;
            if (n > 10) n = 5;
        } else {
            n = std::min<LONG>(n + nChange, 5);
        }
    } else if (nChange < 0) {
        const LONG nHalf = -static_cast<LONG>(nChange);
        if (n > 5) {
            n = std::min<LONG>(n + nHalf - 6, 5);
        } else {
            n += nHalf + 5;
            if (n > 10) n = 5;
        }
    }
    return static_cast<SHORT>(n);
}

// Both calls add to the derived stats and never reset them, so running this twice on the same
// stats counts the weapons twice.
void CGameSprite::ApplyWeaponModifiers() {
    CItem* pMain = m_equipment.m_items[m_equipment.m_selectedWeapon % E::NUM_SLOTS];
    CItem* pOff = m_equipment.m_items[E::SLOT_SHIELD];
    // A shield is turned into an empty hand here, since the call for the off hand would otherwise
    // grant it an extra attack.
    if (pOff != nullptr && IsShield(pOff->GetItemType())) pOff = nullptr;
    ApplyHandWeaponModifiers(pMain, FALSE);
    ApplyHandWeaponModifiers(pOff, TRUE);
}

// Collects to-hit in t, damage in nDamage and the change in attacks in a, then adds them to the
// left or right hand's totals. An empty hand changes nothing.
void CGameSprite::ApplyHandWeaponModifiers(CItem* pItem, BOOL bOffHand) {
    if (pItem == nullptr) return;
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    const CRuleTables& cRules = pGame->m_cRuleTables;
    CDerivedStats& d = m_derivedStats;
    LONG t = 0;
    LONG nDamage = 0;
    LONG a = 0;

    CItemAbility cAbility;
    if (pItem->GetAbility(m_equipment.m_selectedWeaponAbility, cAbility)) {
        if (cAbility.GetToHitBonus() != TO_HIT_NONE) t += cAbility.GetToHitBonus();
        SHORT nLauncherSlot = 0;
        CItem* pLauncher = GetLauncher(&cAbility, nLauncherSlot);
        CItemAbility cLauncher;
        const BOOL bLauncherAbility = pLauncher != nullptr && pLauncher->GetAbility(0, cLauncher);
        if (bLauncherAbility) t += cLauncher.GetToHitBonus();

        LONG p = GetWeaponProficiency(pItem);
        // Ammunition counts with the better of its own proficiency and its launcher's: 0 for the
        // one and 2 for the other gives 2.
        if (pLauncher != nullptr) p = std::max<LONG>(p, GetWeaponProficiency(pLauncher));
        // Lifts a lower proficiency to 1 for this category; a higher one stays as it is.
        if (pItem->GetItemType() == CATEGORY_ALWAYS_PROFICIENT && p <= 1) p = 1;

        const BOOL bWarrior = HasClass(m_typeAI, CRULETABLES_RANGER) || HasClass(m_typeAI, CRULETABLES_PALADIN) ||
                              HasClass(m_typeAI, CRULETABLES_FIGHTER);
        // On the character creation screen the penalties below apply even to a creature without a
        // portrait number.
        const BOOL bBuilt = g_pKestraTalvik->GetActiveScreen() == g_pKestraTalvik->GetScreen(KESTRA_SCREEN_CREATE_CHAR);
        if (p < 0) {
            t -= p;
        } else if (p == 0 && (pGame->GetCharacterPortraitNum(m_id) != -1 || bBuilt)) {
            // A character using a weapon it never learned; monsters fight
            // with theirs as they were made.
            if (bWarrior) {
                // The first matching class decides, so a creature that is both fighter and mage
                // loses 2, not 5. One that matches no class here loses nothing.
                t -= 2;
            } else if (HasClass(m_typeAI, CRULETABLES_CLERIC) || HasClass(m_typeAI, CRULETABLES_DRUID)) {
                t -= 3;
            } else if (HasClass(m_typeAI, CRULETABLES_MAGE)) {
                t -= 5;
            } else if (HasClass(m_typeAI, CRULETABLES_THIEF) || HasClass(m_typeAI, CRULETABLES_BARD)) {
                t -= 3;
            }
        } else {
            // Proficiency 0 also arrives here for creatures without a portrait number, so the
            // tables are read at index 0 as well.
            t += Cell(cRules.m_tWeaponProficiency, 0, static_cast<int>(p));
            nDamage += Cell(cRules.m_tWeaponProficiency, 1, static_cast<int>(p));
            if (bWarrior) {
                // Levels count from 1 and the table from 0, so level 1 reads index 0.
                a = Cell(cRules.m_tWSPATCK, d.GetWarriorLevel(m_typeAI.m_nClass) - 1, static_cast<int>(p));
                // A ranger in melee with an empty shield slot gets the one attack that an off-hand
                // weapon would bring. The two never add up, because the off-hand call returns at
                // once when that slot is empty.
                if (HasClass(m_typeAI, CRULETABLES_RANGER) && cAbility.GetType() <= ABILITY_MELEE_ANY &&
                    m_equipment.m_items[E::SLOT_SHIELD] == nullptr) {
                    d.m_nNumberOfAttacks = AddAttacks(d.m_nNumberOfAttacks, 1);
                }
            }
        }

        if (cAbility.GetType() == CItem::ABILITY_RANGED || cAbility.GetType() == CItem::ABILITY_LAUNCHER) {
            t += Cell(cRules.m_tDEXMOD, 1, d.m_nDEX) + d.m_nMissileTHAC0Bonus;
        } else if ((cAbility.GetFlags() & ABILITY_FLAG_STRENGTH) != 0 ||
                   (bLauncherAbility && (cLauncher.GetFlags() & ABILITY_FLAG_STRENGTH) != 0)) {
            t += Cell(cRules.m_tSTRMOD, 0, d.m_nSTR) + Cell(cRules.m_tSTRMODEX, 0, d.m_nSTRExtra);
        }

        const WORD nCategory = pItem->GetItemType();
        const WORD nLauncherCategory = pLauncher != nullptr ? pLauncher->GetItemType() : 0;
        // With a launcher in use its category alone decides, and the item's own category is tested
        // only without one. The halfling bonus below works the same way.
        if (m_typeAI.m_nRace == RACE_ELF &&
            (pLauncher != nullptr ? nLauncherCategory == CItem::TYPE_BOW : (nCategory == 19 || nCategory == 20))) {
            t += 1;
        }
        if (m_typeAI.m_nRace == RACE_HALFLING &&
            (pLauncher != nullptr ? nLauncherCategory == CItem::TYPE_SLING : nCategory == 24)) {
            t += 1;
        }
    }

    // The three running values are 16-bit, as the tables' cells are.
    const SHORT nToHit = Narrow(t);
    const SHORT nDamageBonus = Narrow(nDamage);
    if (bOffHand) {
        d.m_nTHAC0BonusLeft += nToHit;
        d.m_nDamageBonusLeft += nDamageBonus;
        // An off-hand weapon is worth exactly one attack; the warrior table's value in a counts
        // for the main hand only.
        d.m_nNumberOfAttacks = AddAttacks(d.m_nNumberOfAttacks, 1);
    } else {
        d.m_nTHAC0BonusRight += nToHit;
        d.m_nDamageBonusRight += nDamageBonus;
        // A negative a passes through as half steps, as AddAttacks reads it.
        d.m_nNumberOfAttacks = AddAttacks(d.m_nNumberOfAttacks, Narrow(a));
    }
}
