#include "projectiles/ProjectileRecord.h"

#include <cstring>

#include "effects/GameEffect.h"
#include "objects/GameObjectArray.h"

// The widths and the order of the effect message's fields, so that an
// effect that travelled compares as the one it was made from.
SProjectileEffectKey SProjectileEffectKey::Of(const CGameEffect& e) {
    SProjectileEffectKey k;
    k.nOpcode = static_cast<WORD>(e.m_effectId);
    k.nTargetType = static_cast<BYTE>(e.m_targetType);
    k.nPower = static_cast<BYTE>(e.m_spellLevel);
    k.nParam1 = e.m_effectAmount;
    k.nParam2 = e.m_dwFlags;
    k.nTiming = static_cast<WORD>((e.m_durationType & 0xFCFF) | ((e.m_flags & 0x3) << 8));
    k.nDuration = e.m_duration;
    k.nProbability1 = static_cast<BYTE>(e.m_probabilityUpper);
    k.nProbability2 = static_cast<BYTE>(e.m_probabilityLower);
    memcpy(k.aResource, e.m_res.GetData(), sizeof(k.aResource));
    memcpy(k.aSourceResource, e.m_sourceRes.GetData(), sizeof(k.aSourceResource));
    const BOOL bDice = e.UsesDice();
    k.bDice = bDice;
    k.nDice1 = bDice ? e.m_numDice : static_cast<LONG>(e.m_maxLevel);
    k.nDice2 = bDice ? e.m_diceSize : static_cast<LONG>(e.m_minLevel);
    k.nSave = e.m_savingThrow;
    k.nSaveBonus = e.m_saveMod;
    k.nSpecial = e.m_special;
    return k;
}

bool SProjectileEffectKey::operator==(const SProjectileEffectKey& o) const {
    return nOpcode == o.nOpcode && nTargetType == o.nTargetType && nPower == o.nPower && nParam1 == o.nParam1 &&
           nParam2 == o.nParam2 && nTiming == o.nTiming && nDuration == o.nDuration &&
           nProbability1 == o.nProbability1 && nProbability2 == o.nProbability2 &&
           memcmp(aResource, o.aResource, sizeof(aResource)) == 0 &&
           memcmp(aSourceResource, o.aSourceResource, sizeof(aSourceResource)) == 0 && bDice == o.bDice &&
           nDice1 == o.nDice1 && nDice2 == o.nDice2 && nSave == o.nSave && nSaveBonus == o.nSaveBonus &&
           nSpecial == o.nSpecial;
}

namespace {

BOOL AmountWithin(LONG nAsked, LONG nNoted) {
    return nNoted >= 0 ? nAsked >= 0 && nAsked <= nNoted : nAsked <= 0 && nAsked >= nNoted;
}

}  // namespace

// The level pair of an effect without dice is no amount: it stays the same.
BOOL SProjectileEffectKey::Covers(const SProjectileEffectKey& a) const {
    SProjectileEffectKey cSame = a;
    cSame.nParam1 = nParam1;
    if (bDice) {
        cSame.nDice1 = nDice1;
        cSame.nDice2 = nDice2;
    }
    if (!(cSame == *this) || !AmountWithin(a.nParam1, nParam1)) return FALSE;
    return !bDice || (a.nDice1 >= 0 && a.nDice1 <= nDice1 && a.nDice2 >= 0 && a.nDice2 <= nDice2);
}

void CProjectileRecord::Note(LONG nSourceId, LONG nTargetId, const SProjectileEffectKey* pEffect, DWORD nNow) {
    CSingleLock lock(&m_cs, TRUE);
    for (SEntry& r : m_aEntries) {
        if (r.bUsed && r.nSourceId == nSourceId && r.nTargetId == nTargetId && r.bEffect == (pEffect != nullptr) &&
            (pEffect == nullptr || r.cEffect == *pEffect)) {
            r.nAt = nNow;
            return;
        }
    }
    SEntry& r = m_aEntries[m_nNext];
    r.bUsed = TRUE;
    r.nSourceId = nSourceId;
    r.nTargetId = nTargetId;
    r.nAt = nNow;
    r.bEffect = pEffect != nullptr;
    r.cEffect = pEffect != nullptr ? *pEffect : SProjectileEffectKey();
    m_nNext = (m_nNext + 1) % SIZE;
}

// The differences of tick counts hold across the counter's wrap.
BOOL CProjectileRecord::Holds(LONG nSourceId, LONG nTargetId, const SProjectileEffectKey* pEffect, DWORD nNow,
                              DWORD nWithin) {
    CSingleLock lock(&m_cs, TRUE);
    for (const SEntry& r : m_aEntries) {
        if (!r.bUsed || r.nSourceId != nSourceId || nNow - r.nAt >= nWithin) continue;
        if (nTargetId != CGameObjectArray::INVALID_INDEX && r.nTargetId != nTargetId) continue;
        if (pEffect != nullptr && (!r.bEffect || !r.cEffect.Covers(*pEffect))) continue;
        return TRUE;
    }
    return FALSE;
}
