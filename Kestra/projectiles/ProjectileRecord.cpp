/*
 * Remembers, in a fixed ring of entries, which source sent what at which target, so that an effect
 * or delivery can be matched to it and not accepted more often than allowed. SProjectileEffectKey
 * reduces an effect to comparable fields. Note records or refreshes an entry; Take and Deliver
 * spend against entries still young enough. TakeAhead and DeliverAhead serve arrivals that come
 * before their note, leaving an entry that the later Note finds by projectile id. These methods
 * and Holds lock m_cs, which NewEntry and HasDelivered rely on their callers to hold.
 */
#include "projectiles/ProjectileRecord.h"

#include <algorithm>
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
    // Bits 8 and 9 of the duration type are replaced by the two low flag bits: type 4 with flags 2
    // gives 0x204.
    k.nTiming = static_cast<WORD>((e.m_durationType & 0xFCFF) | ((e.m_flags & 0x3) << 8));
    k.nDuration = e.m_duration;
    k.nProbability1 = static_cast<BYTE>(e.m_probabilityUpper);
    k.nProbability2 = static_cast<BYTE>(e.m_probabilityLower);
    memcpy(k.aResource, e.m_res.GetData(), sizeof(k.aResource));
    memcpy(k.aSourceResource, e.m_sourceRes.GetData(), sizeof(k.aSourceResource));
    const BOOL bDice = e.UsesDice();
    k.bDice = bDice;
    // The two slots hold dice or the level pair, depending on bDice. That flag is part of the key,
    // so dice never compare equal to levels with the same numbers.
    k.nDice1 = bDice ? e.m_numDice : static_cast<LONG>(e.m_maxLevel);
    k.nDice2 = bDice ? e.m_diceSize : static_cast<LONG>(e.m_minLevel);
    k.nSave = e.m_savingThrow;
    k.nSaveBonus = e.m_saveMod;
    k.nSpecial = e.m_special;
    return k;
}

ULONGLONG SProjectileEffectKey::Hash() const {
    // Each byte is XORed in and the result multiplied, wrapping at 64 bits. Equal keys give equal
    // hashes, but a match of hashes alone does not prove equal keys.
    ULONGLONG h = 1469598103934665603ULL;
    auto fnMix = [&h](const void* p, size_t n) {
        const BYTE* b = static_cast<const BYTE*>(p);
        for (size_t i = 0; i < n; i++) h = (h ^ b[i]) * 1099511628211ULL;
    };
    // The numbers are copied into one array of LONGs so that padding bytes inside the struct
    // cannot reach the hash. Changing their order changes the hash values.
    const LONG aNumbers[] = {nOpcode, nTargetType, nPower, nParam1,       nParam2,       nTiming, static_cast<LONG>(nDuration),
                             nProbability1, nProbability2, bDice, nDice1, nDice2, static_cast<LONG>(nSave), nSaveBonus, nSpecial};
    fnMix(aNumbers, sizeof(aNumbers));
    fnMix(aResource, sizeof(aResource));
    fnMix(aSourceResource, sizeof(aSourceResource));
    return h;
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

// The most times one entry may stand for an effect brought again and again
// (a jet's burns) before its grace is over.
constexpr int MAX_USES = 64;

// The asked amount must lie between zero and the noted one, on the same side: 10 covers 0 to 10,
// -6 covers -6 to 0, and 0 covers only 0.
BOOL AmountWithin(LONG nAsked, LONG nNoted) {
    return nNoted >= 0 ? nAsked >= 0 && nAsked <= nNoted : nAsked <= 0 && nAsked >= nNoted;
}

}  // namespace

// The level pair of an effect without dice is no amount: it stays the same.
BOOL SProjectileEffectKey::Covers(const SProjectileEffectKey& a) const {
    // The amounts are overwritten with this key's own before comparing, so the equality test
    // checks the remaining fields exactly and the amounts are judged by range.
    SProjectileEffectKey cSame = a;
    cSame.nParam1 = nParam1;
    if (bDice) {
        cSame.nDice1 = nDice1;
        cSame.nDice2 = nDice2;
    }
    if (!(cSame == *this) || !AmountWithin(a.nParam1, nParam1)) return FALSE;
    // A note of 2 dice of 6 covers 1 die of 6 but not 3 dice of 4: count and size are limited
    // separately, not by their product.
    return !bDice || (a.nDice1 >= 0 && a.nDice1 <= nDice1 && a.nDice2 >= 0 && a.nDice2 <= nDice2);
}

CProjectileRecord::SEntry& CProjectileRecord::NewEntry(LONG nSourceId, LONG nTargetId, LONG nProjectileId, DWORD nNow,
                                                       const SProjectileEffectKey* pEffect) {
    // The slot is reused in ring order even if its entry is still live, and refreshing an entry
    // does not move it. The full reset clears old uses and delivered hashes.
    SEntry& r = m_aEntries[m_nNext];
    r = SEntry();
    m_nNext = (m_nNext + 1) % SIZE;
    r.bUsed = TRUE;
    r.nSourceId = nSourceId;
    r.nTargetId = nTargetId;
    r.nProjectileId = nProjectileId;
    r.nAt = nNow;
    r.bEffect = pEffect != nullptr;
    if (pEffect != nullptr) r.cEffect = *pEffect;
    return r;
}

BOOL CProjectileRecord::HasDelivered(const SEntry& r, ULONGLONG nKey) {
    for (int i = 0; i < r.nDelivered; i++) {
        if (r.aDelivered[i] == nKey) return TRUE;
    }
    return FALSE;
}

void CProjectileRecord::Note(LONG nSourceId, LONG nTargetId, const SProjectileEffectKey* pEffect, DWORD nNow,
                             LONG nProjectileId) {
    CSingleLock lock(&m_cs, TRUE);
    for (SEntry& r : m_aEntries) {
        if (r.bUsed && r.nSourceId == nSourceId && r.nTargetId == nTargetId && r.nProjectileId == nProjectileId &&
            r.bEffect == (pEffect != nullptr) && (pEffect == nullptr || r.cEffect == *pEffect)) {
            // Noted again without a projectile's name, it is brought again;
            // a projectile's own later note finds what it brought ahead.
            r.nAt = nNow;
            // Without a projectile id, a repeat earns one more use, up to 64, and lets the same
            // hashes be delivered again. With an id the counts stay, so what TakeAhead already
            // spent is not granted twice.
            if (nProjectileId == CGameObjectArray::INVALID_INDEX) {
                r.nUses = std::min(r.nUses + 1, MAX_USES);
                r.nDelivered = 0;
            }
            return;
        }
    }
    NewEntry(nSourceId, nTargetId, nProjectileId, nNow, pEffect);
}

// The differences of tick counts hold across the counter's wrap.
BOOL CProjectileRecord::Holds(LONG nSourceId, LONG nTargetId, const SProjectileEffectKey* pEffect, DWORD nNow,
                              DWORD nWithin) {
    CSingleLock lock(&m_cs, TRUE);
    for (const SEntry& r : m_aEntries) {
        // An age equal to nWithin is already too old. Noted at 0xFFFFFFF0 and asked at 0x10, the
        // unsigned difference is 32.
        if (!r.bUsed || r.nUses <= 0 || r.nSourceId != nSourceId || nNow - r.nAt >= nWithin) continue;
        // An invalid target id matches any target and a null effect matches any entry. Holds only
        // looks: unlike Take it spends nothing.
        if (nTargetId != CGameObjectArray::INVALID_INDEX && r.nTargetId != nTargetId) continue;
        if (pEffect != nullptr && (!r.bEffect || !r.cEffect.Covers(*pEffect))) continue;
        return TRUE;
    }
    return FALSE;
}

BOOL CProjectileRecord::Take(LONG nSourceId, LONG nTargetId, const SProjectileEffectKey& cEffect, DWORD nNow,
                             DWORD nWithin) {
    CSingleLock lock(&m_cs, TRUE);
    for (SEntry& r : m_aEntries) {
        if (!r.bUsed || r.nUses <= 0 || !r.bEffect || r.nSourceId != nSourceId || r.nTargetId != nTargetId ||
            nNow - r.nAt >= nWithin || !r.cEffect.Covers(cEffect)) {
            continue;
        }
        // One use goes from the first match in slot order, which need not be the oldest note.
        r.nUses--;
        return TRUE;
    }
    return FALSE;
}

BOOL CProjectileRecord::TakeAhead(LONG nProjectileId, LONG nSourceId, LONG nTargetId,
                                  const SProjectileEffectKey& cEffect, DWORD nNow) {
    CSingleLock lock(&m_cs, TRUE);
    for (SEntry& r : m_aEntries) {
        if (!r.bUsed || !r.bEffect || r.nProjectileId != nProjectileId || r.nSourceId != nSourceId ||
            r.nTargetId != nTargetId || !(r.cEffect == cEffect)) {
            continue;
        }
        // The entry with this projectile id decides alone: once its uses are spent, a repeat is
        // refused without searching further.
        if (r.nUses <= 0) return FALSE;
        r.nUses--;
        return TRUE;
    }
    // The first arrival is accepted now, so its use is already spent. A second identical call
    // finds zero uses and returns FALSE.
    NewEntry(nSourceId, nTargetId, nProjectileId, nNow, &cEffect).nUses = 0;
    return TRUE;
}

BOOL CProjectileRecord::Deliver(LONG nSourceId, LONG nTargetId, ULONGLONG nKey, DWORD nNow, DWORD nWithin) {
    CSingleLock lock(&m_cs, TRUE);
    for (SEntry& r : m_aEntries) {
        // Only entries noted without an effect count here. One that is full or already holds the
        // hash is passed over, so another matching launch can still accept the delivery.
        if (!r.bUsed || r.bEffect || r.nSourceId != nSourceId || r.nTargetId != nTargetId ||
            r.nTargetId == CGameObjectArray::INVALID_INDEX || nNow - r.nAt >= nWithin || HasDelivered(r, nKey) ||
            r.nDelivered >= MAX_DELIVERED) {
            continue;
        }
        r.aDelivered[r.nDelivered++] = nKey;
        return TRUE;
    }
    return FALSE;
}

BOOL CProjectileRecord::DeliverAhead(LONG nProjectileId, LONG nSourceId, LONG nTargetId, ULONGLONG nKey, DWORD nNow) {
    CSingleLock lock(&m_cs, TRUE);
    for (SEntry& r : m_aEntries) {
        if (!r.bUsed || r.bEffect || r.nProjectileId != nProjectileId || r.nSourceId != nSourceId ||
            r.nTargetId != nTargetId) {
            continue;
        }
        // Unlike Deliver, this stops at the projectile's own entry: a repeated hash or a full list
        // is a refusal, not a reason to try another.
        if (HasDelivered(r, nKey) || r.nDelivered >= MAX_DELIVERED) return FALSE;
        r.aDelivered[r.nDelivered++] = nKey;
        r.nAt = nNow;
        return TRUE;
    }
    // A later Note with the same ids and no effect finds this entry and keeps its hashes, so
    // nothing delivered ahead is accepted again through it.
    SEntry& r = NewEntry(nSourceId, nTargetId, nProjectileId, nNow, nullptr);
    r.aDelivered[r.nDelivered++] = nKey;
    return TRUE;
}
