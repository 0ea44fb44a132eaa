// The expansion's damage in instalments and its pulses about a creature:
// acid that eats two dice less every 7 seconds, and shocks and panics that
// burst from the creature over the creatures around it, each later pulse
// scheduled by a delayed copy of the effect that makes no copies itself;
// auras that burst a spell's first ability every 7 seconds, and a blast of
// one ahead of the creature.
#include "WinDebug.h"
#include "creatures/GameSprite.h"
#include "effects/DamageTypes.h"
#include "effects/EffectSupport.h"
#include "effects/GameEffectClasses.h"
#include "effects/QuorvelMisc.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "objects/GameObjectArray.h"
#include "projectiles/ExpansionProjectileArea.h"
#include "projectiles/ProjectileSpray.h"

namespace {

constexpr DWORD ACID_PULSE_SECONDS = 7;
constexpr DWORD SHOCK_PULSE_SECONDS = 70;
constexpr DWORD PANIC_PULSE_SECONDS = 3;
constexpr BYTE LIST_TIMED = 1;
// The most pulses one effect may schedule: a count from data beyond it
// would fill the creature's list.
constexpr LONG MAX_PULSES = 60;
constexpr SHORT PANIC_RADIUS = 75;
constexpr LONG SHOCK_HIT_INDEX = 46;
constexpr LONG PANIC_HIT_INDEX = 5;
constexpr LONG PANIC_SECONDS = 63;
constexpr LONG PANIC_ICON = 36;
// A thief of some skill, not the source, whose save against breath holds
// slips the shock.
constexpr LONG CONDITION_NIMBLE_THIEF = 63;
constexpr DWORD AURA_SECONDS = 7;
constexpr SHORT ELEMENTAL_RADIUS = 100;
constexpr SHORT CONFUSION_RADIUS = 275;
// Longer than AURA_SECONDS, so a guard of 10 seconds laid by one pulse still stands when the next
// pulse comes at 7 and lays a fresh one; a value below 7 would leave a gap between them.
constexpr DWORD SPARED_SECONDS = 10;
// The kinds a confusing aura spares, and "always" for the once-a-while
// guard.
constexpr LONG CONDITIONS_SPARED[] = {17, 27, 29, 23};
constexpr LONG CONDITION_ALWAYS = 0;
constexpr LONG CONDITION_FULL_FIRE_RESISTANCE = 3;
constexpr LONG CONDITION_FULL_COLD_RESISTANCE = 25;
constexpr LONG STRREF_CONFUSED = 14782;
constexpr LONG CONFUSED_ICON = 3;
constexpr BYTE TARGET_PRESET = 2;
constexpr DWORD FLAME_SECONDS = 7;
constexpr DWORD FLAME_PASSES_AFTER = 3;
constexpr WORD OPCODE_SOLID_GLOW = 8;
constexpr WORD OPCODE_STATE_OVERLAY = 242;
constexpr WORD OPCODE_STATE_FLAG = 288;
constexpr LONG STATE_BURNING = 7;
constexpr LONG OVERLAY_FLAMES = 1;
constexpr LONG GLOW_RED = 150;
constexpr LONG GLOW_SOLID = 255;
constexpr LONG BLAST_DISTANCE = 300;
constexpr SHORT BLAST_SPEED_TIMES = 5;
constexpr LONG BLAST_CONE_WIDTH = 600;
constexpr LONG BLAST_CONE_LENGTH = 300;
constexpr SHORT SPELL_AURA_RADIUS = 300;
constexpr LONG STRREF_TEXT_AURA = 26939;
// Must stay a power of two, since the forward blast wraps the facing with DIRECTIONS - 1 as a bit
// mask.
constexpr LONG DIRECTIONS = 16;

// The next pulse of an aura, nSeconds from now.
void ScheduleNext(const CGameEffect& cEffect, CGameSprite* pSprite, DWORD nSeconds) {
    // The copy keeps every parameter, m_effectAmount included, because the auras read it for other
    // things than a pulse count: seconds of confusion in one, part of the damage in another. Since
    // each run queues exactly one successor, the chain goes on until a run returns before reaching
    // this call, as it does once the creature is dead.
    CGameEffect* pCopy = cEffect.Copy();
    pCopy->m_durationType = CGameEffect::TIMING_DELAY_PERMANENT;
    pCopy->m_duration = nSeconds;
    pSprite->AddEffect(pCopy, LIST_TIMED, TRUE, 1);
}

// The later pulses of an effect that pulses nCount times, nSeconds apart:
// each a delayed copy that makes no copies.
void SchedulePulses(const CGameEffect& cEffect, CGameSprite* pSprite, LONG nCount, DWORD nSeconds, const char* szWhat) {
    // The cap covers the whole count, with the caller's own pulse as the first, so at most 59
    // copies are added.
    if (nCount > MAX_PULSES) {
        PlatformLog("%s from %s: %d pulses asked; %d are made", szWhat,
                    static_cast<LPCSTR>(cEffect.m_sourceRes.GetResRefString()), nCount, MAX_PULSES);
        nCount = MAX_PULSES;
    }
    // Starts at 1 because the caller delivers pulse 0 itself. A count of 4 at 3 seconds gives
    // copies at 3, 6 and 9 seconds; a count of 1, 0 or less gives none.
    for (LONG i = 1; i < nCount; i++) {
        CGameEffect* pCopy = cEffect.Copy();
        pCopy->m_durationType = CGameEffect::TIMING_DELAY_PERMANENT;
        pCopy->m_duration = static_cast<DWORD>(i) * nSeconds;
        // Zero is what keeps a copy from multiplying: when it runs, it comes back here with a
        // count of 0 and the loop adds nothing. The dice are left as they were, so later pulses
        // hit as hard as the first.
        pCopy->m_effectAmount = 0;
        pSprite->AddEffect(pCopy, LIST_TIMED, TRUE, 1);
    }
}

// The source name is what a spell protection matches, as its apply step puts its own m_sourceRes
// in the creature's set of immune resources. The guards and the effects they are to stop must
// therefore carry the same name. Null passes through, so a factory call can be wrapped directly.
CGameEffect* Stamped(CGameEffect* pEffect, const char* szSpell) {
    if (pEffect != nullptr) pEffect->m_sourceRes = CResRef(szSpell);
    return pEffect;
}

// The burst fired from the creature at itself, at a point (its position
// unless given); a creature in no area has nobody about it to burst over.
void FireBurst(CProjectile* pBurst, CGameSprite* pSprite, const POINT* pAt = nullptr) {
    // This function takes the burst over: it is either fired or deleted here, so a caller must
    // finish loading and adjusting it first and not touch it afterwards.
    if (pSprite->m_pArea == nullptr) {
        delete pBurst;
        return;
    }
    const POINT pt = pAt != nullptr ? *pAt : pSprite->m_pos;
    pBurst->Fire(pSprite->m_pArea, pSprite->m_id, pSprite->m_id, pt.x, pt.y, 0, 0);
}

// The spell's first ability as the burst's payload, each effect stamped
// with the spell.
void AddSpellPayload(CProjectile* pBurst, CGameSprite* pSprite, const char* szSpell) {
    // The effects are built with the creature itself as their source, so callers need no share of
    // another object while loading the burst.
    for (CGameEffect* pEffect : GetSpellAbilityEffects(pSprite, CResRef(szSpell))) {
        pBurst->AddEffect(Stamped(pEffect, szSpell));
    }
}

// An aura that bursts a spell's first ability over the creatures about the
// creature every 7 seconds while it lives.
CExpansionProjectileArea* SpellAuraBurst(const CGameEffect& cEffect, CGameSprite* pSprite, const char* szSpell) {
    // Queued before the burst is built, so the rhythm doesn't depend on whether this pulse finds
    // an area to fire in. The burst comes back unfired for the caller to adjust, and the caller
    // must then hand it to FireBurst.
    ScheduleNext(cEffect, pSprite, AURA_SECONDS);
    CExpansionProjectileArea* pBurst = new CExpansionProjectileArea(SPELL_AURA_RADIUS);
    AddSpellPayload(pBurst, pSprite, szSpell);
    return pBurst;
}

}  // namespace

BOOL CGameEffectAcidPulse::ApplyEffect(CGameSprite* pSprite) {
    m_done = TRUE;
    // The source has to be resolved before the next pulse is queued: once it is gone, this pulse
    // deals nothing and the chain ends. A successful share is held while the damage effects are
    // built and must be given back before returning.
    CGameObject* pSource = ShareGameObject(m_sourceId);
    if (pSource == nullptr) return TRUE;
    if (m_numDice > 1) {
        CGameEffect* pNext = Copy();
        pNext->m_durationType = TIMING_DELAY_PERMANENT;
        pNext->m_duration = ACID_PULSE_SECONDS;
        // Each link shrinks the dice by two and queues the next only while more than one die is
        // left, so 5 dice run as 5, 3 and 1 over 14 seconds.
        pNext->m_numDice = m_numDice - 2;
        pNext->m_savingThrow = 1;
        pSprite->AddEffect(pNext, LIST_TIMED, TRUE, 0);
    }
    const BYTE nPower = static_cast<BYTE>(m_spellLevel);
    // The damage is split into two effects that differ in their last argument, 0 for one and 1 for
    // the other. Subtracting the rounded-down half gives this one the odd die: 5 dice become 3 and
    // 2, and a single die becomes 1 and 0.
    const LONG nUp = m_numDice - m_numDice / 2;
    pSprite->AddEffect(CreateAcidDamageEffect(pSource, nUp, m_diceSize, 0, nPower, 0), LIST_TIMED, FALSE, 1);
    pSprite->AddEffect(CreateAcidDamageEffect(pSource, m_numDice / 2, m_diceSize, 0, nPower, 1), LIST_TIMED, FALSE, 1);
    ReleaseGameObject(m_sourceId);
    return TRUE;
}

BOOL CGameEffectShockPulse::ApplyEffect(CGameSprite* pSprite) {
    m_done = TRUE;
    if (IsCreatureDead(pSprite)) return TRUE;
    // All later pulses are queued here, ahead of the source lookup, so a source that can't be
    // found costs only the current pulse; each copy looks it up again when its time comes. A death
    // in between is caught by the check above, which each copy also runs.
    SchedulePulses(*this, pSprite, m_effectAmount, SHOCK_PULSE_SECONDS, "Shock pulses");
    CGameObject* pSource = ShareGameObject(m_sourceId);
    if (pSource == nullptr) return TRUE;
    const char* const SPELL = "SpPr412";
    const BYTE nPower = static_cast<BYTE>(m_spellLevel);
    CExpansionAreaSingleTarget* pBurst = new CExpansionAreaSingleTarget();
    pBurst->SetTargetOpposingSide(pSprite);
    // The guard goes in ahead of the damage and carries the same spell name, so a creature that
    // meets its condition refuses what follows from this spell.
    pBurst->AddEffect(Stamped(CreateSpellProtectionOnConditionEffect(pSource, CString(SPELL), CONDITION_NIMBLE_THIEF,
                                                                     0, 0, 2),
                              SPELL));
    const LONG nUp = m_numDice - m_numDice / 2;
    pBurst->AddEffect(
        Stamped(CreateElectricityDamageEffect(pSource, nUp, m_diceSize, 0, nPower, 0), SPELL));
    pBurst->AddEffect(
        Stamped(CreateElectricityDamageEffect(pSource, m_numDice / 2, m_diceSize, 0, nPower, 1), SPELL));
    pBurst->AddEffect(Stamped(CreateFireExpansionProjectileEffect(pSource, SHOCK_HIT_INDEX, nPower, 0), SPELL));
    pBurst->AddEffect(Stamped(CreatePlaySoundEffect(pSource, CResRef("EFF_P42"), nPower), SPELL));
    // The share is needed only while the payload is built from the source; firing uses the
    // creature's own id and position.
    ReleaseGameObject(m_sourceId);
    FireBurst(pBurst, pSprite);
    return TRUE;
}

BOOL CGameEffectPanicPulse::ApplyEffect(CGameSprite* pSprite) {
    m_done = TRUE;
    if (IsCreatureDead(pSprite)) return TRUE;
    // An amount of 4 makes four bursts, at 0, 3, 6 and 9 seconds. As with the shocks, the copies
    // are queued before the source is looked up, so they don't hang on this pulse finding it.
    SchedulePulses(*this, pSprite, m_effectAmount, PANIC_PULSE_SECONDS, "Panic pulses");
    CGameObject* pSource = ShareGameObject(m_sourceId);
    if (pSource == nullptr) return TRUE;
    const char* const SPELL = "SpPr409";
    const BYTE nPower = static_cast<BYTE>(m_spellLevel);
    CExpansionAreaExcludeCaster* pBurst = new CExpansionAreaExcludeCaster(PANIC_RADIUS);
    pBurst->AddEffectIfHost(Stamped(CreatePanicEffect(pSource, PANIC_SECONDS, nPower, 1), SPELL));
    pBurst->AddEffectIfHost(Stamped(CreatePortraitIconEffect(pSource, PANIC_ICON, PANIC_SECONDS, nPower, 1), SPELL));
    pBurst->AddEffectIfHost(Stamped(CreateFireExpansionProjectileEffect(pSource, PANIC_HIT_INDEX, nPower, 1), SPELL));
    ReleaseGameObject(m_sourceId);
    FireBurst(pBurst, pSprite);
    return TRUE;
}

BOOL CGameEffectElementalAura::ApplyEffect(CGameSprite* pSprite) {
    m_done = TRUE;
    if (IsCreatureDead(pSprite)) return TRUE;
    const LONG nKind = m_dwFlags;
    // Checked before the next pulse is queued, so an unknown kind ends the aura for good instead
    // of logging again every 7 seconds.
    if (nKind != 0 && nKind != 1) {
        PlatformLog("Elemental aura from %s: kind %d is neither fire (0) nor cold (1); ended",
                    static_cast<LPCSTR>(m_sourceRes.GetResRefString()), nKind);
        return TRUE;
    }
    ScheduleNext(*this, pSprite, AURA_SECONDS);
    const CString sSpell = m_sourceRes.GetResRefString();
    const BYTE nPower = static_cast<BYTE>(m_spellLevel);
    CExpansionProjectileArea* pBurst = new CExpansionProjectileArea(ELEMENTAL_RADIUS);
    // The guard and the damage both take the aura's own source name, not a fixed spell name, so
    // the guard matches whichever spell or item made the aura. It is added first, so that a
    // creature with full resistance to the element is covered before the damage.
    CGameEffect* pSpared = CreateSpellProtectionOnConditionEffect(
        pSprite, sSpell, nKind == 0 ? CONDITION_FULL_FIRE_RESISTANCE : CONDITION_FULL_COLD_RESISTANCE, SPARED_SECONDS, 0,
        TARGET_PRESET);
    if (pSpared != nullptr) pSpared->m_sourceRes = m_sourceRes;
    pBurst->AddEffect(pSpared);
    CGameEffect* pDamage = CreateDamageEffect(pSprite, nKind == 0 ? DamageTypes::TYPE_FIRE : DamageTypes::TYPE_COLD,
                                              m_numDice, m_diceSize, m_effectAmount, nPower, 0);
    if (pDamage != nullptr) pDamage->m_sourceRes = m_sourceRes;
    pBurst->AddEffect(pDamage);
    FireBurst(pBurst, pSprite);
    return TRUE;
}

BOOL CGameEffectConfusionAura::ApplyEffect(CGameSprite* pSprite) {
    m_done = TRUE;
    if (IsCreatureDead(pSprite)) return TRUE;
    ScheduleNext(*this, pSprite, AURA_SECONDS);
    const char* const SPELL = "SpIn994";
    const BYTE nPower = static_cast<BYTE>(m_spellLevel);
    const LONG nSeconds = m_effectAmount;
    CExpansionProjectileArea* pBurst = new CExpansionProjectileArea(CONFUSION_RADIUS);
    pBurst->SetTargetOpposingSide(pSprite);
    // One guard for each spared kind, all loaded before the confusion they are to stop.
    for (LONG nCondition : CONDITIONS_SPARED) {
        pBurst->AddEffect(Stamped(
            CreateSpellProtectionOnConditionEffect(pSprite, CString(SPELL), nCondition, SPARED_SECONDS, 0, TARGET_PRESET),
            SPELL));
    }
    pBurst->AddEffect(Stamped(CreateConfusionEffect(pSprite, nSeconds, nPower, 1), SPELL));
    pBurst->AddEffect(Stamped(CreateDisplayStringEffect(pSprite, STRREF_CONFUSED, nPower, 1), SPELL));
    pBurst->AddEffect(Stamped(CreatePortraitIconEffect(pSprite, CONFUSED_ICON, nSeconds, nPower, 1), SPELL));
    // Has to stay last: it carries the same spell name and applies to everybody, so placed earlier
    // it would refuse this burst's own confusion. It lasts as long as the confusion, so with 20
    // seconds the pulses at 7 and 14 are refused and the one at 21 can take hold again.
    pBurst->AddEffect(Stamped(CreateSpellProtectionOnConditionEffect(pSprite, CString(SPELL), CONDITION_ALWAYS,
                                                                     static_cast<DWORD>(nSeconds), 0, TARGET_PRESET),
                              SPELL));
    FireBurst(pBurst, pSprite);
    return TRUE;
}

// Each generation burns its creature and passes the flame on to the
// creatures about it three seconds later, one generation weaker.
BOOL CGameEffectSpreadingFlame::ApplyEffect(CGameSprite* pSprite) {
    m_done = TRUE;
    LONG nGenerations = m_effectAmount;
    if (IsCreatureDead(pSprite) || nGenerations <= 0) return TRUE;
    if (m_dwFlags != 0 && m_dwFlags != 1) return TRUE;
    if (nGenerations > MAX_PULSES) {
        PlatformLog("Spreading flame from %s: %d generations asked; %d are made",
                    static_cast<LPCSTR>(m_sourceRes.GetResRefString()), nGenerations, MAX_PULSES);
        nGenerations = MAX_PULSES;
    }
    // Mode 1 is a fresh flame and schedules its own later burns; mode 0 is one of those burns and
    // schedules none. With 3 generations, copies come at 7 seconds with 2 left and at 14 seconds
    // with 1 left, so a later burn also passes on a weaker flame.
    if (m_dwFlags == 1) {
        for (LONG i = 1; i < nGenerations; i++) {
            CGameEffect* pCopy = Copy();
            pCopy->m_dwFlags = 0;
            pCopy->m_durationType = CGameEffect::TIMING_DELAY_PERMANENT;
            pCopy->m_duration = static_cast<DWORD>(i) * FLAME_SECONDS;
            pCopy->m_effectAmount = nGenerations - i;
            pCopy->m_flags |= FLAG_BYPASS_RESISTANCE;
            pSprite->AddEffect(pCopy, LIST_TIMED, TRUE, 1);
        }
    }
    CGameObject* pSource = ShareGameObject(m_sourceId);
    if (pSource == nullptr) return FALSE;
    const char* const SPELL = "SpWi511";
    const BYTE nPower = static_cast<BYTE>(m_spellLevel);
    auto Burning = [&](CGameEffect* pEffect) {
        if (pEffect == nullptr) return;
        pEffect->m_sourceRes = CResRef(SPELL);
        // What burns the carrier bypasses resistance, while the Passed helper below clears the
        // same flag, so those newly reached may still resist.
        pEffect->m_flags |= FLAG_BYPASS_RESISTANCE;
        pSprite->AddEffect(pEffect, LIST_TIMED, FALSE, 1);
    };
    Burning(CreateFireDamageEffect(pSource, 2, 6, 0, nPower, 0));
    Burning(CreateTimedEffect(pSource, OPCODE_STATE_FLAG, 0, STATE_BURNING, FLAME_SECONDS, 0, 0));
    Burning(CreateTimedEffect(pSource, OPCODE_STATE_OVERLAY, 0, OVERLAY_FLAMES, FLAME_SECONDS, 0, 0));
    // The shift puts the red value in the second-lowest byte and leaves the lowest at zero: 150
    // becomes 0x9600.
    Burning(CreateTimedEffect(pSource, OPCODE_SOLID_GLOW, GLOW_RED << 8, GLOW_SOLID, FLAME_SECONDS, nPower, 0));
    // Added after the burning effects, which bear the same spell name. For one second it makes the
    // creature refuse further effects of that name.
    Burning(CreateSpellProtectionOnConditionEffect(pSource, CString(SPELL), CONDITION_ALWAYS, 1, 0, TARGET_PRESET));
    CExpansionAreaUnflagged* pBurst = new CExpansionAreaUnflagged();
    auto Passed = [&](CGameEffect* pEffect) {
        if (pEffect == nullptr) return;
        pEffect->m_sourceRes = CResRef(SPELL);
        pEffect->m_flags &= ~FLAG_BYPASS_RESISTANCE;
        pBurst->AddEffect(pEffect);
    };
    // The same opcode goes out with one generation fewer and in mode 1, so each creature reached
    // starts its own series. When the count passed on is 0, the receiver stops at the check at the
    // top, which ends the spread.
    CGameEffect* pNext = CreateTimedEffect(pSource, static_cast<WORD>(m_effectId), nGenerations - 1, 1,
                                           static_cast<LONG>(FLAME_PASSES_AFTER), nPower, 1);
    // With this timing the 3 seconds are a wait before the flame takes hold, not the time it
    // lasts.
    if (pNext != nullptr) pNext->m_durationType = CGameEffect::TIMING_DELAY_PERMANENT;
    Passed(pNext);
    Passed(CreateTimedEffect(pSource, OPCODE_STATE_FLAG, 0, STATE_BURNING, FLAME_SECONDS, 0, 1));
    Passed(CreateTimedEffect(pSource, OPCODE_STATE_OVERLAY, 0, OVERLAY_FLAMES, FLAME_SECONDS, 0, 1));
    Passed(CreateFireDamageEffect(pSource, 1, 4, 0, nPower, 0));
    ReleaseGameObject(m_sourceId);
    if (pSprite->m_pArea == nullptr) {
        delete pBurst;
        return TRUE;
    }
    // Not sent through FireBurst, because the first id here is the flame's source and not the
    // burning creature; the creature without an area is therefore handled just above in the same
    // way.
    pBurst->Fire(pSprite->m_pArea, m_sourceId, pSprite->m_id, pSprite->m_pos.x, pSprite->m_pos.y, 0, 0);
    return TRUE;
}

BOOL CGameEffectForwardBlast::ApplyEffect(CGameSprite* pSprite) {
    m_done = TRUE;
    if (IsCreatureDead(pSprite)) return TRUE;
    const char* const SPELL = "SpIn164";
    CProjectileSpray* pBlast = new CProjectileSpray(CResRef(), CString());
    pBlast->m_nSpeed = static_cast<SHORT>(pBlast->m_nSpeed * BLAST_SPEED_TIMES);
    pBlast->m_nConeWidth = BLAST_CONE_WIDTH;
    pBlast->m_nConeLength = BLAST_CONE_LENGTH;
    const POINT d = GetDirectionOffset(static_cast<SHORT>(pSprite->m_nDirection & (DIRECTIONS - 1)));
    // Aims at a point 300 units from the creature along its facing. FireBurst copies the point
    // before it fires, so passing the address of this local is enough.
    const POINT ptAhead = GetPointAlongVector(pSprite->m_pos, d.x, d.y, BLAST_DISTANCE);
    AddSpellPayload(pBlast, pSprite, SPELL);
    FireBurst(pBlast, pSprite, &ptAhead);
    return TRUE;
}

BOOL CGameEffectGrowthAura::ApplyEffect(CGameSprite* pSprite) {
    m_done = TRUE;
    if (IsCreatureDead(pSprite)) return TRUE;
    CExpansionProjectileArea* pBurst = SpellAuraBurst(*this, pSprite, "SpIn166");
    // Set between building and firing, since the burst is out of this method's hands after
    // FireBurst.
    pBurst->m_arrivalSound = CResRef("EFF_P111");
    FireBurst(pBurst, pSprite);
    return TRUE;
}

BOOL CGameEffectTextAura::ApplyEffect(CGameSprite* pSprite) {
    m_done = TRUE;
    if (IsCreatureDead(pSprite)) return TRUE;
    CExpansionProjectileArea* pBurst = SpellAuraBurst(*this, pSprite, "SpIn179");
    // The text goes straight to the aura's bearer and is not part of the burst, so it is added on
    // each pulse even when the creature is in no area and the burst is dropped.
    pSprite->AddEffect(CreateDisplayStringEffect(pSprite, STRREF_TEXT_AURA, 0, 0), LIST_TIMED, FALSE, 1);
    FireBurst(pBurst, pSprite);
    return TRUE;
}
