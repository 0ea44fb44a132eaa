// Effects that make a creature immune for as long as they last: to a kind
// of projectile, of object, of effect, of weapon, to a level of spells and
// to one portrait icon. The lists they fill are emptied as every pass
// begins, so each adds its element again on every pass and never ends of
// itself.
#include <cstring>

#include "creatures/GameSprite.h"
#include "effects/GameEffectClasses.h"
#include "rules/DerivedStats.h"
#include "script/AIObjectType.h"

namespace {

constexpr LONG SPELL_LEVELS = 10;
constexpr DWORD FLAG_ALL = 0xFFFFFFFF;

// An effect of an opcode, as a pattern for an immunity list.
CGameEffect* Pattern(WORD nOpcode, LONG nParam2) {
    ITEM_EFFECT c;
    memset(static_cast<void*>(&c), 0, sizeof(c));
    CGameEffect::ClearItemEffect(&c, nOpcode);
    c.dwFlags = nParam2;
    return CGameEffect::CreateFromItemEffect(&c, POINT{-1, -1}, -1, POINT{-1, -1});
}

// The weapons that parameter 2 of a weapon immunity names: the flag bit
// they must have (odd rows) or lack (even rows from 2), or, row 0, the
// highest enchantment covered.
struct SWeaponRow {
    DWORD m_nFlags;
    DWORD m_nMask;
    BOOL m_bEnchantmentFromParam;
    DWORD m_nEnchantment;
};
constexpr SWeaponRow WEAPON_ROWS[] = {
    {0, 0, TRUE, 0},          {0x40, 0x40, FALSE, FLAG_ALL}, {0, 0x40, FALSE, FLAG_ALL},
    {0x100, 0x100, FALSE, FLAG_ALL}, {0, 0x100, FALSE, FLAG_ALL}, {0, 0x100, FALSE, 0},
    {0x2, 0x2, FALSE, FLAG_ALL}, {0, 0x2, FALSE, FLAG_ALL},   {0x10, 0x10, FALSE, FLAG_ALL},
    {0, 0x10, FALSE, FLAG_ALL},  {0x200, 0x200, FALSE, FLAG_ALL}, {0, 0x200, FALSE, FLAG_ALL},
};

}  // namespace

BOOL CGameEffectImmunityToProjectile::ApplyEffect(CGameSprite* pSprite) {
    pSprite->m_derivedStats.m_cImmunitiesProjectile.AddTail(m_dwFlags);
    return TRUE;
}

BOOL CGameEffectProtectionFromCreature::ApplyEffect(CGameSprite* pSprite) {
    CAIObjectType* pType = new CAIObjectType(0, 0, 0, 0, 0, 0, 0, -1);
    const BYTE nValue = static_cast<BYTE>(m_effectAmount);
    switch (m_dwFlags) {
        case 2: pType->m_nEA = nValue; break;
        case 3: pType->m_nGeneral = nValue; break;
        case 4: pType->m_nRace = nValue; break;
        case 5: pType->m_nClass = nValue; break;
        case 6: pType->m_nSpecific = nValue; break;
        case 7: pType->m_nGender = nValue; break;
        case 8: pType->m_nAlign = nValue; break;
        default: break;  // every object
    }
    pSprite->m_derivedStats.m_cImmunitiesAIType.AddTail(pType);
    return TRUE;
}

BOOL CGameEffectImmunityToEffect::ApplyEffect(CGameSprite* pSprite) {
    CGameEffect* pPattern = Pattern(static_cast<WORD>(m_dwFlags & 0xFFFF), 0);
    if (pPattern == nullptr) return TRUE;
    pPattern->m_immuneToOpcode = TRUE;
    pSprite->m_derivedStats.m_cImmunitiesEffect.AddTail(pPattern);
    return TRUE;
}

BOOL CGameEffectImmunityToSpellLevel::ApplyEffect(CGameSprite* pSprite) {
    if (m_effectAmount >= 0 && m_effectAmount < SPELL_LEVELS) {
        pSprite->m_derivedStats.m_anImmunitiesSpellLevel[m_effectAmount] = 1;
    }
    return TRUE;
}

// A row outside the table names no weapons: nothing is added rather than a
// record that matches by accident.
BOOL CGameEffectImmunityToWeapon::ApplyEffect(CGameSprite* pSprite) {
    constexpr LONG ROWS = static_cast<LONG>(sizeof(WEAPON_ROWS) / sizeof(WEAPON_ROWS[0]));
    if (m_dwFlags < 0 || m_dwFlags >= ROWS) return TRUE;
    const SWeaponRow& r = WEAPON_ROWS[m_dwFlags];
    CWeaponIdentification* pWeapon = new CWeaponIdentification();
    pWeapon->m_itemType = 0;
    pWeapon->m_itemFlags = r.m_nFlags;
    pWeapon->m_flagMask = r.m_nMask;
    pWeapon->m_enchantment = r.m_bEnchantmentFromParam ? static_cast<DWORD>(m_effectAmount) : r.m_nEnchantment;
    pSprite->m_derivedStats.m_cImmunitiesWeapon.AddTail(pWeapon);
    return TRUE;
}

BOOL CGameEffectImmunityToPortraitIcon::ApplyEffect(CGameSprite* pSprite) {
    pSprite->m_equippedEffects.RemoveAllOfType(OPCODE_PORTRAIT_ICON, m_dwFlags);
    pSprite->m_timedEffects.RemoveAllOfType(OPCODE_PORTRAIT_ICON, m_dwFlags);
    CGameEffect* pPattern = Pattern(OPCODE_PORTRAIT_ICON, m_dwFlags);
    if (pPattern == nullptr) return TRUE;
    pPattern->m_immuneToOpcodeAndParam2 = TRUE;
    pSprite->m_derivedStats.m_cImmunitiesEffect.AddTail(pPattern);
    return TRUE;
}
