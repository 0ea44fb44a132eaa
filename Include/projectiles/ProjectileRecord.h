// What the projectiles of this machine reached lately, and the effects that
// the copies of them on the other machines bring there: the game object
// keeps one record of each (CVntGame). A copy sets out later than the
// projectile it copies and so reaches its targets later; what it delivers
// for an object controlled here comes back here, and is told from a forgery
// by what the record holds.
//
// Bounded: the oldest entry gives way to a new one, and an entry alike is
// renewed rather than repeated. What an entry vouches for is delivered once:
// an effect brought is used up by the request it lets through, and an
// arrival delivers each effect once. Threads: any (a projectile ends wherever its
// object is deleted); each record has a lock of its own, taken innermost.
#pragma once

#include "WinSync.h"
#include "WinTypes.h"

class CGameEffect;

// An effect as the effect message carries it, bar where it comes from and
// where it goes (its points, its source): what each machine builds alike
// for the same caster.
struct SProjectileEffectKey {
    WORD nOpcode = 0;
    BYTE nTargetType = 0;
    BYTE nPower = 0;
    LONG nParam1 = 0;
    LONG nParam2 = 0;
    // The timing mode with the two resistance flags in its high byte.
    WORD nTiming = 0;
    DWORD nDuration = 0;
    BYTE nProbability1 = 0;
    BYTE nProbability2 = 0;
    BYTE aResource[8] = {};
    BYTE aSourceResource[8] = {};
    // The dice, or the level pair of an effect without dice.
    BOOL bDice = FALSE;
    LONG nDice1 = 0;
    LONG nDice2 = 0;
    DWORD nSave = 0;
    LONG nSaveBonus = 0;
    LONG nSpecial = 0;

    // The fields cut to the widths the message gives them.
    static SProjectileEffectKey Of(const CGameEffect& cEffect);
    // A number that tells keys apart, for a record of those delivered.
    ULONGLONG Hash() const;
    bool operator==(const SProjectileEffectKey& o) const;
    // Whether the effect asked for is this one or a lesser one: its amount
    // (the first parameter) of the same sign and no further from 0, its
    // dice no more and no larger, every other field the same.
    BOOL Covers(const SProjectileEffectKey& cAsked) const;
};

class CProjectileRecord {
public:
    static constexpr int SIZE = 256;
    // The effects one projectile's arrival delivers to one object.
    static constexpr int MAX_DELIVERED = 16;

    // Notes that a projectile from the source reached the target
    // (INVALID_INDEX: it ended), bringing the effect when one is given, at
    // the tick count nNow. nProjectileId names the projectile: each one's
    // arrival at an object is an entry of its own, which its own later
    // notes renew; without one (INVALID_INDEX) entries of the source alike
    // are one.
    void Note(LONG nSourceId, LONG nTargetId, const SProjectileEffectKey* pEffect, DWORD nNow,
              LONG nProjectileId = -1);
    // Whether an entry of the source for the target, with an effect that
    // covers this one (SProjectileEffectKey::Covers), was noted less than
    // nWithin ms before nNow and is not used up. A target of
    // INVALID_INDEX stands for any target, no effect for any effect.
    BOOL Holds(LONG nSourceId, LONG nTargetId, const SProjectileEffectKey* pEffect, DWORD nNow, DWORD nWithin);
    // Holds for an effect, and uses the entry once: an effect brought is
    // delivered once for each time it was noted.
    BOOL Take(LONG nSourceId, LONG nTargetId, const SProjectileEffectKey& cEffect, DWORD nNow, DWORD nWithin);
    // The projectile brings the effect to the target ahead of its note:
    // FALSE when it brought it already. Its later note of it (Note with
    // its id) finds it used up.
    BOOL TakeAhead(LONG nProjectileId, LONG nSourceId, LONG nTargetId, const SProjectileEffectKey& cEffect, DWORD nNow);
    // An arrival of the source's at the target, noted less than nWithin ms
    // before nNow, that has not yet delivered an effect of this key: it
    // delivers it now. FALSE when every such arrival has.
    BOOL Deliver(LONG nSourceId, LONG nTargetId, ULONGLONG nKey, DWORD nNow, DWORD nWithin);
    // The projectile's arrival at the target delivers an effect of this key
    // ahead of its note: FALSE, noting nothing, when it delivered one of
    // the key already.
    BOOL DeliverAhead(LONG nProjectileId, LONG nSourceId, LONG nTargetId, ULONGLONG nKey, DWORD nNow);

private:
    struct SEntry {
        BOOL bUsed = FALSE;
        LONG nSourceId = 0;
        LONG nTargetId = 0;
        LONG nProjectileId = -1;
        DWORD nAt = 0;
        BOOL bEffect = FALSE;
        // The times an effect entry was brought and is not yet used: each
        // note without a projectile's name brings it once more.
        int nUses = 1;
        SProjectileEffectKey cEffect;
        int nDelivered = 0;
        ULONGLONG aDelivered[MAX_DELIVERED] = {};
    };
    // A new entry in the oldest's place: an arrival, or with pEffect the
    // effect brought, of one use.
    SEntry& NewEntry(LONG nSourceId, LONG nTargetId, LONG nProjectileId, DWORD nNow,
                     const SProjectileEffectKey* pEffect);
    static BOOL HasDelivered(const SEntry& r, ULONGLONG nKey);
    CCriticalSection m_cs;
    SEntry m_aEntries[SIZE];
    int m_nNext = 0;
};
