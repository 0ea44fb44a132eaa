// The expansion's abilities and flags that last while their effect does:
// seven innate spells granted with a flag each, their removal all at once,
// the flags of hidden hit points, no sneak attack and the numbered states,
// and a creature taken out of play. The flags live in the derived
// statistics, so they are set again on every pass and go with the effect.
#include "creatures/GameSprite.h"
#include "effects/GameEffectClasses.h"
#include "res/TkResRef.h"
#include "rules/DerivedStats.h"

namespace {

constexpr const char* GRANTED_SPELLS[] = {"SpIn126", "SpIn127", "SpIn128", "SpIn129",
                                          "SpIn130", "SpIn131", "SpIn132"};
constexpr DWORD FIRST_GRANTED_FLAG = 0x10;
constexpr DWORD FLAG_HIDE_HIT_POINTS = 0x1000;
constexpr DWORD FLAG_NO_SNEAK_ATTACK = 0x4000;
constexpr DWORD FIRST_NUMBERED_STATE = 0x40000;
constexpr LONG NUMBERED_STATES = 8;

void SetFlag(CGameSprite* pSprite, DWORD nFlag) { pSprite->m_derivedStats.m_dwExpansionStateFlags |= nFlag; }

// The spell is added once for the effect object; the flag on every pass.
BOOL Grant(CGameEffect& cEffect, CGameSprite* pSprite, int nAbility) {
    if (cEffect.m_firstCall) {
        pSprite->AddInnateSpell(CResRef(GRANTED_SPELLS[nAbility]), FALSE);
        cEffect.m_firstCall = FALSE;
    }
    SetFlag(pSprite, FIRST_GRANTED_FLAG << nAbility);
    return TRUE;
}

}  // namespace

BOOL CGameEffectGrantAbility1::ApplyEffect(CGameSprite* pSprite) { return Grant(*this, pSprite, 0); }
BOOL CGameEffectGrantAbility2::ApplyEffect(CGameSprite* pSprite) { return Grant(*this, pSprite, 1); }
BOOL CGameEffectGrantAbility3::ApplyEffect(CGameSprite* pSprite) { return Grant(*this, pSprite, 2); }
BOOL CGameEffectGrantAbility4::ApplyEffect(CGameSprite* pSprite) { return Grant(*this, pSprite, 3); }
BOOL CGameEffectGrantAbility5::ApplyEffect(CGameSprite* pSprite) { return Grant(*this, pSprite, 4); }
BOOL CGameEffectGrantAbility6::ApplyEffect(CGameSprite* pSprite) { return Grant(*this, pSprite, 5); }
BOOL CGameEffectGrantAbility7::ApplyEffect(CGameSprite* pSprite) { return Grant(*this, pSprite, 6); }

BOOL CGameEffectRemoveGrantedAbilities::ApplyEffect(CGameSprite* pSprite) {
    for (const char* szSpell : GRANTED_SPELLS) pSprite->RemoveInnateSpell(CResRef(szSpell));
    m_done = TRUE;
    return TRUE;
}

BOOL CGameEffectHideHitPoints::ApplyEffect(CGameSprite* pSprite) {
    SetFlag(pSprite, FLAG_HIDE_HIT_POINTS);
    return TRUE;
}

BOOL CGameEffectSneakAttackImmunity::ApplyEffect(CGameSprite* pSprite) {
    SetFlag(pSprite, FLAG_NO_SNEAK_ATTACK);
    return TRUE;
}

BOOL CGameEffectStateFlag::ApplyEffect(CGameSprite* pSprite) {
    if (m_dwFlags >= 0 && m_dwFlags < NUMBERED_STATES) SetFlag(pSprite, FIRST_NUMBERED_STATE << m_dwFlags);
    return TRUE;
}

// It does not put the creature back when it ends.
BOOL CGameEffectDeactivate::ApplyEffect(CGameSprite* pSprite) {
    pSprite->SetDeactivated(TRUE);
    return TRUE;
}
