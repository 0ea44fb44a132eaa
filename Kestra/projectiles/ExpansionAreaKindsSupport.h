// What the area projectile families of the expansion share: which side an
// object is on, the game's dice, the values a configured area's
// constructor sets, and the effects an area builds as its own.
#pragma once

#include <cstring>

#include "WinRandom.h"
#include "effects/GameEffect.h"
#include "objects/GameObject.h"
#include "projectiles/ExpansionProjectileArea.h"

namespace ExpansionAreaKinds {

constexpr BYTE GOOD_CUTOFF = 30;
constexpr BYTE EVIL_CUTOFF = 200;
// What the creature-like objects share in their type codes.
constexpr BYTE TYPE_CREATURE_LIKE = 0x31;

inline BOOL IsGood(BYTE n) { return n <= GOOD_CUTOFF; }
inline BOOL IsEvil(BYTE n) { return n >= EVIL_CUTOFF; }
inline BOOL SameSide(CGameObject* a, CGameObject* b) {
    const BYTE x = a->GetAIType()->m_nEA;
    const BYTE y = b->GetAIType()->m_nEA;
    return (IsGood(x) && IsGood(y)) || (IsEvil(x) && IsEvil(y));
}
inline BOOL OpposingSide(CGameObject* a, CGameObject* b) {
    const BYTE x = a->GetAIType()->m_nEA;
    const BYTE y = b->GetAIType()->m_nEA;
    return (IsGood(x) && IsEvil(y)) || (IsEvil(x) && IsGood(y));
}

inline LONG Roll(LONG nSize) { return WinRand() % nSize + 1; }

// The values a configured area's constructor sets; null names stay empty.
struct SAreaValues {
    SHORT nRadius;
    const char* szCentre;
    const char* szCentreSound;
    const char* szSpread;
    BYTE bSpreadRandom;
    LONG nMaxFlames;  // 0: the block's own
    const char* szLinger;
    const char* szLingerSound;
    BYTE bWander, bLingerRandom, bPlayOnce;
    LONG nBaseChance;  // 0: the block's own
    LONG nPeriod, nHitInterval, nDuration;
    BYTE bBlend;
};

inline void Configure(CExpansionProjectileArea& a, const SAreaValues& c) {
    a.m_nRadius = c.nRadius;
    if (c.szCentre != nullptr) {
        a.SetCentreAnimation(c.szCentre);
        if (c.bBlend) a.SetCentreBlend(1);
    }
    if (c.szCentreSound != nullptr) a.SetCentreSound(c.szCentreSound);
    if (c.szSpread != nullptr) {
        a.SetSpreadAnimation(c.szSpread);
        if (c.bBlend) a.SetSpreadBlend(1);
        a.SetSpreadRandomSequence(c.bSpreadRandom);
        if (c.nMaxFlames != 0) a.SetSpreadMaxFlames(c.nMaxFlames);
    }
    if (c.szLinger != nullptr) {
        a.SetLingerAnimation(c.szLinger);
        if (c.bBlend) a.SetLingerBlend(1);
    }
    if (c.szLingerSound != nullptr) a.SetLingerSound(c.szLingerSound);
    a.SetLingerWander(c.bWander);
    a.SetLingerRandomSequence(c.bLingerRandom);
    a.SetLingerPlayOnce(c.bPlayOnce);
    if (c.nBaseChance != 0) a.SetLingerBaseChance(c.nBaseChance);
    a.SetPeriod(c.nPeriod);
    a.SetCountdown(0);
    a.SetHitInterval(c.nHitInterval);
    a.SetDuration(c.nDuration);
}

// An effect built as the areas' own: sourced at the source, target type 2,
// probability 100, dispellable, and with bBypass past magic resistance.
inline CGameEffect* OwnEffect(CGameObject* pSource, WORD nOpcode, LONG nParam1, LONG nParam2, DWORD nDuration,
                              BYTE nPower, DWORD nSave, BOOL bBypass, DWORD nTiming = CGameEffect::TIMING_DURATION) {
    ITEM_EFFECT cEntry;
    memset(static_cast<void*>(&cEntry), 0, sizeof(cEntry));
    CGameEffect::ClearItemEffect(&cEntry, nOpcode);
    cEntry.targetType = 2;
    cEntry.spellLevel = nPower;
    cEntry.effectAmount = nParam1;
    cEntry.dwFlags = nParam2;
    const WORD nFlags = static_cast<WORD>(bBypass ? 0x3 : 0x1);
    cEntry.durationType = static_cast<WORD>(nTiming | (nFlags << 8));
    cEntry.duration = nDuration;
    cEntry.probabilityUpper = 100;
    cEntry.probabilityLower = 0;
    cEntry.savingThrow = nSave;
    const POINT ptNone = {-1, -1};
    CGameEffect* p = CGameEffect::CreateFromItemEffect(&cEntry, ptNone, -1, ptNone);
    if (p != nullptr && pSource != nullptr) {
        p->m_source = pSource->m_pos;
        p->m_sourceId = pSource->GetId();
    }
    return p;
}

inline void Give(CProjectile* pDelivery, CGameEffect* pEffect) {
    if (pEffect != nullptr) pDelivery->AddEffectIfHost(pEffect);
}

constexpr WORD OPCODE_CHANT = 131;
constexpr WORD OPCODE_CHANT_BAD = 137;
constexpr WORD OPCODE_ICON = 142;
constexpr WORD OPCODE_STR = 44;
constexpr WORD OPCODE_DEX = 15;
constexpr WORD OPCODE_DAMAGE_MOD = 73;
constexpr WORD OPCODE_ATTACKS = 1;
constexpr WORD OPCODE_THAC0 = 54;

// A centre block drawn blended, with its sound.
inline void SetCentre(CExpansionProjectileArea& a, const char* szAnimation, const char* szSound) {
    a.SetCentreAnimation(szAnimation);
    a.SetCentreSound(szSound);
    a.SetCentreBlend(1);
}

}  // namespace ExpansionAreaKinds
