// Poison, disease and regeneration: each leaves, on every pass, a fresh
// entry in the persistent list of the pass's derived statistics, which then
// deals its damage or healing period by period; the cures end the effects
// and their running entries.
//
// Mode 1 (a share of the hit points, one point a second) caps the effect's
// time the way mode 0 does: its point cap is read as seconds and converted
// to ticks, so the effect never outlasts what it may deal.
#include <cstring>

#include "WinDebug.h"
#include "creatures/GameSprite.h"
#include "effects/EffectStates.h"
#include "effects/EffectSupport.h"
#include "effects/GameEffectClasses.h"
#include "effects/PersistentEffects.h"
#include "effects/QuorvelMisc.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageEffect.h"
#include "objects/GameObjectArray.h"
#include "projectiles/ProjectileDiseaseSpread.h"
#include "rules/DerivedStats.h"

using namespace EffectStates;

namespace {

constexpr BYTE CLASS_CLERIC = 11;
constexpr BYTE CLASS_FIGHTER_CLERIC = 16;
constexpr BYTE PRIEST_LEVEL_IMMUNE = 9;
constexpr BYTE CLASS_NEVER_ILL = 6;
constexpr DWORD OPCODE_DISEASE = 78;
constexpr LONG ICON_POISONED = 6;
constexpr LONG ICON_DISEASED = 7;
constexpr LONG PULSE_SECONDS = 7;
constexpr LONG SPREAD_DIE = 6;
// A disease gives at most this many pulses, each at most this many dice.
constexpr LONG MAX_PULSES = 20;
// What a pulse hands the creatures around.
constexpr WORD OPCODE_PLAY_SOUND = 174;
constexpr WORD OPCODE_SPREAD_SLOW = 288;
constexpr DWORD TARGET_PRESET = 2;
constexpr DWORD SPREAD_POWER = 3;
constexpr LONG SPREAD_PULSES = 4;
constexpr LONG SPREAD_BURST = 88;
constexpr LONG SPREAD_SECONDS = 31;
constexpr DWORD SAVE_SPREAD = 1;
const char* const SPREAD_SOURCE = "SpPr322";
const char* const SPREAD_SOUND = "EFF_P107";

LONG Clamp(LONG n, LONG nLow, LONG nHigh) { return n < nLow ? nLow : (n > nHigh ? nHigh : n); }

SHORT Low16(LONG n) { return static_cast<SHORT>(n & 0xFFFF); }

// The entry's kind, cap, amount and period by the mode (parameter 2's low
// 16 bits); FALSE, leaving the defaults, for a mode the opcode lacks. Mode 4
// is regeneration's only.
BOOL FillEntry(CPersistentEffectDamageOverTime& c, const CGameEffect& cEffect, CGameSprite* pSprite, BOOL bMode4) {
    const LONG nMode = cEffect.m_dwFlags & 0xFFFF;
    const LONG nAmount = cEffect.m_effectAmount;
    switch (nMode) {
        case 0:
            c.m_nKind = 0;
            c.m_nCap = Low16(nAmount);
            c.m_nAmount = 1;
            c.m_nPeriod = 1;
            break;
        case 1:
            c.m_nKind = 0;
            c.m_nCap = Low16(static_cast<LONG>(static_cast<long long>(pSprite->GetBaseHitPoints()) * nAmount / 100));
            c.m_nAmount = 1;
            c.m_nPeriod = 1;
            break;
        case 2:
            c.m_nKind = 2;
            c.m_nCap = 1;
            c.m_nAmount = Low16(nAmount);
            c.m_nPeriod = 1;
            break;
        case 3:
            c.m_nKind = 3;
            c.m_nCap = 1;
            c.m_nAmount = 1;
            c.m_nPeriod = Low16(nAmount);
            break;
        case 4:
            if (!bMode4) return FALSE;
            c.m_nKind = 3;
            c.m_nCap = 1;
            c.m_nAmount = Low16(nAmount);
            c.m_nPeriod = 7;
            break;
        default:
            return FALSE;
    }
    c.m_nRemaining = Low16(static_cast<LONG>(cEffect.m_duration - EffectSupport::GameTime()));
    return TRUE;
}

// The start hook's cap: mode 0 lasts at most parameter 1 seconds, mode 1 at
// most its share of the hit points in seconds. An effect that takes hold as
// it is added still holds its duration in seconds (the clock turns it into
// an end tick on its first pass); one that takes hold after a delay holds
// its end tick already.
void CapDuration(CGameEffect& cEffect, CGameSprite* pSprite) {
    long long nLimit;
    switch (cEffect.m_dwFlags & 0xFFFF) {
        case 0:
            nLimit = cEffect.m_effectAmount;
            break;
        case 1:
            nLimit = static_cast<long long>(pSprite->GetBaseHitPoints()) * cEffect.m_effectAmount / 100;
            break;
        default:
            return;
    }
    if (nLimit < 0) nLimit = 0;
    if (cEffect.m_durationType == CGameEffect::TIMING_DURATION) {
        if (cEffect.m_duration >= nLimit) cEffect.m_duration = static_cast<DWORD>(nLimit);
        return;
    }
    if (cEffect.m_durationType != CGameEffect::TIMING_RUNNING) return;
    const DWORD nNow = EffectSupport::GameTime();
    long long nRemaining = static_cast<LONG>(cEffect.m_duration - nNow);
    nLimit *= CGameEffect::TICKS_PER_SECOND;
    if (nRemaining >= nLimit) nRemaining = nLimit;
    cEffect.m_duration = nNow + static_cast<DWORD>(nRemaining);
}

// An effect of the spreading disease's payload, built at the source and
// marked as the plague's so that the protection among them refuses the
// plague for a while.
CGameEffect* SpreadEffect(CGameObject* pSource, WORD nOpcode, DWORD nTarget, DWORD nPower, LONG nParam1,
                          LONG nParam2, DWORD nTiming, DWORD nDuration) {
    ITEM_EFFECT e;
    memset(static_cast<void*>(&e), 0, sizeof(e));
    CGameEffect::ClearItemEffect(&e, nOpcode);
    e.targetType = static_cast<BYTE>(nTarget);
    e.spellLevel = static_cast<BYTE>(nPower);
    e.effectAmount = nParam1;
    e.dwFlags = nParam2;
    e.durationType = static_cast<WORD>(nTiming);
    e.duration = nDuration;
    e.savingThrow = SAVE_SPREAD;
    return CGameEffect::CreateFromItemEffect(&e, pSource->m_pos, pSource->GetId(), POINT{-1, -1});
}

// The payload that carries the disease on: a new spreading disease, its
// burst, sound and icon, the slowing of the sick and a protection from the
// plague itself while they last.
void AddSpreadPayload(CProjectile* pSpread, CGameObject* pSource, DWORD nPower) {
    CGameEffect* aPayload[] = {
        SpreadEffect(pSource, OPCODE_DISEASE, TARGET_PRESET, SPREAD_POWER, SPREAD_PULSES, 12, CGameEffect::TIMING_PERMANENT,
                     0),
        CreateFireExpansionProjectileEffect(pSource, SPREAD_BURST, static_cast<BYTE>(nPower), SAVE_SPREAD),
        SpreadEffect(pSource, OPCODE_PLAY_SOUND, TARGET_PRESET, nPower, 0, 0, CGameEffect::TIMING_PERMANENT, 0),
        CreatePortraitIconEffect(pSource, ICON_DISEASED, SPREAD_SECONDS, static_cast<BYTE>(nPower), SAVE_SPREAD),
        SpreadEffect(pSource, OPCODE_SPREAD_SLOW, TARGET_PRESET, SPREAD_POWER, 0, 6, CGameEffect::TIMING_DURATION,
                     SPREAD_SECONDS),
        CreateSpellProtectionOnConditionEffect(pSource, SPREAD_SOURCE, 0, SPREAD_SECONDS, static_cast<BYTE>(nPower),
                                               TARGET_PRESET),
    };
    aPayload[2]->m_res = CResRef(SPREAD_SOUND);
    for (CGameEffect* p : aPayload) {
        if (p == nullptr) continue;
        p->m_savingThrow = SAVE_SPREAD;
        p->m_sourceRes = CResRef(SPREAD_SOURCE);
        p->m_flags &= ~CGameEffect::FLAG_BYPASS_RESISTANCE;
        pSpread->AddEffect(p);
    }
}

// One pulse: magic damage of parameter 1 dice, from the disease's source,
// and the disease thrown on to the creatures around.
void Pulse(const CGameEffect& cEffect, CGameSprite* pSprite) {
    if ((pSprite->m_derivedStats.m_generalState & STATE_KILLED) != 0) return;
    CVntGame* pGame = Game();
    CGameObject* pSource = nullptr;
    if (pGame == nullptr || cEffect.m_sourceId == -1 ||
        pGame->m_cObjectArray.GetShareWaiting(cEffect.m_sourceId, CGameObjectArray::THREAD_ASYNCH, &pSource) !=
            CGameObjectArray::SUCCESS) {
        return;
    }
    const LONG nDice = Clamp(cEffect.m_effectAmount, 0, MAX_PULSES);
    CGameEffect* pDamage =
        CreateMagicDamageEffect(pSource, nDice, SPREAD_DIE, 0, static_cast<BYTE>(cEffect.m_spellLevel), 0);
    if (pDamage != nullptr) {
        pDamage->m_flags |= CGameEffect::FLAG_BYPASS_RESISTANCE;
        EffectSupport::Post(new CMessageAddEffect(pDamage, pSprite->GetId(), pSprite->GetId()));
    }
    CProjectileDiseaseSpread* pSpread = pSprite->m_pArea != nullptr ? new CProjectileDiseaseSpread() : nullptr;
    if (pSpread != nullptr) AddSpreadPayload(pSpread, pSource, cEffect.m_spellLevel);
    pGame->m_cObjectArray.ReleaseShare(cEffect.m_sourceId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
    if (pSpread != nullptr) {
        pSpread->Fire(pSprite->m_pArea, pSprite->GetId(), pSprite->GetId(), pSprite->m_pos.x, pSprite->m_pos.y, 0, 0);
    }
}

// The pulses ahead: one every 7 seconds, each with a die fewer.
void Schedule(const CGameEffect& cEffect, CGameSprite* pSprite) {
    if ((pSprite->m_derivedStats.m_generalState & STATE_KILLED) != 0) return;
    const LONG nPulses = Clamp(cEffect.m_effectAmount, 0, MAX_PULSES);
    for (LONG i = 0; i < nPulses; i++) {
        CGameEffect* pCopy = cEffect.Copy();
        pCopy->m_dwFlags = 11;
        pCopy->m_durationType = CGameEffect::TIMING_DELAY_PERMANENT;
        pCopy->m_duration = static_cast<DWORD>((i + 1) * PULSE_SECONDS);
        pCopy->m_effectAmount = nPulses - i;
        pCopy->m_flags |= CGameEffect::FLAG_BYPASS_RESISTANCE;
        pSprite->AddEffect(pCopy, 1, TRUE, TRUE);
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Poison

BOOL CGameEffectPoison::ApplyEffect(CGameSprite* pSprite) {
    const BYTE nClass = pSprite->GetAIType()->GetClass();
    if ((nClass == CLASS_CLERIC || nClass == CLASS_FIGHTER_CLERIC) &&
        pSprite->m_derivedStats.GetPriestLevel(nClass) >= PRIEST_LEVEL_IMMUNE) {
        m_done = TRUE;
        return TRUE;
    }
    CPersistentEffectPoison* pEntry = new CPersistentEffectPoison();
    pEntry->m_sourceId = m_sourceId;
    pEntry->m_sourceRes = m_sourceRes;
    pEntry->m_bUnlimited = IsPermanent(*this) ? 1 : 0;
    pSprite->m_derivedStats.m_generalState |= STATE_POISONED;
    FillEntry(*pEntry, *this, pSprite, FALSE);
    pSprite->m_derivedStats.m_cPersistentEffects.AddEntry(pEntry);
    return TRUE;
}

void CGameEffectPoison::OnStart(CGameSprite* pSprite) { CapDuration(*this, pSprite); }

BOOL CGameEffectCurePoison::ApplyEffect(CGameSprite* pSprite) {
    RemoveOpcode(pSprite, OPCODE_POISON, FALSE);
    pSprite->m_persistentEffects.MarkDoneByType(CPersistentEffectPoison::TYPE);
    pSprite->m_derivedStats.m_cPersistentEffects.MarkDoneByType(CPersistentEffectPoison::TYPE);
    RemoveIcon(pSprite, ICON_POISONED, FALSE);
    ClearBoth(pSprite, STATE_POISONED);
    m_done = TRUE;
    return TRUE;
}

// ---------------------------------------------------------------------------
// Disease

BOOL CGameEffectDisease::ApplyEffect(CGameSprite* pSprite) {
    if (pSprite->GetAIType()->GetClass() == CLASS_NEVER_ILL) {
        m_done = TRUE;
        return TRUE;
    }
    CDerivedStats& cStats = pSprite->m_derivedStats;
    CDerivedStats& cBonus = pSprite->m_bonusStats;
    cStats.m_generalState |= STATE_DISEASED;
    const SHORT nAmount = Low16(m_effectAmount);
    switch (m_dwFlags & 0xFFFF) {
        case 0:
        case 1:
        case 2:
        case 3: {
            CPersistentEffectDisease* pEntry = new CPersistentEffectDisease();
            pEntry->m_sourceId = m_sourceId;
            pEntry->m_sourceRes = m_sourceRes;
            pEntry->m_bUnlimited = IsPermanent(*this) ? 1 : 0;
            FillEntry(*pEntry, *this, pSprite, FALSE);
            cStats.m_cPersistentEffects.AddEntry(pEntry);
            break;
        }
        case 4:
            ApplyStrengthBonus(cStats.m_nSTR, cStats.m_nSTRExtra, -static_cast<LONG>(nAmount));
            break;
        case 5: cBonus.m_nDEX = static_cast<SHORT>(cBonus.m_nDEX - nAmount); break;
        case 6: cBonus.m_nCON = static_cast<SHORT>(cBonus.m_nCON - nAmount); break;
        case 7: cBonus.m_nINT = static_cast<SHORT>(cBonus.m_nINT - nAmount); break;
        case 8: cBonus.m_nWIS = static_cast<SHORT>(cBonus.m_nWIS - nAmount); break;
        case 9: cBonus.m_nCHR = static_cast<SHORT>(cBonus.m_nCHR - nAmount); break;
        case 10:
            cStats.m_generalState |= STATE_SLOWED;
            break;
        case 11:
            Pulse(*this, pSprite);
            m_done = TRUE;
            break;
        case 12:
            Schedule(*this, pSprite);
            m_done = TRUE;
            break;
        default:
            break;
    }
    return TRUE;
}

void CGameEffectDisease::OnStart(CGameSprite* pSprite) { CapDuration(*this, pSprite); }

BOOL CGameEffectCureDisease::ApplyEffect(CGameSprite* pSprite) {
    RemoveOpcode(pSprite, OPCODE_DISEASE, FALSE);
    pSprite->m_persistentEffects.MarkDoneByType(CPersistentEffectDisease::TYPE);
    pSprite->m_derivedStats.m_cPersistentEffects.MarkDoneByType(CPersistentEffectDisease::TYPE);
    RemoveIcon(pSprite, ICON_DISEASED, FALSE);
    ClearBoth(pSprite, STATE_DISEASED);
    m_done = TRUE;
    return TRUE;
}

// ---------------------------------------------------------------------------
// Regeneration

BOOL CGameEffectRegeneration::ApplyEffect(CGameSprite* pSprite) {
    CPersistentEffectRegeneration* pEntry = new CPersistentEffectRegeneration();
    pEntry->m_sourceId = 0;
    pEntry->m_bUnlimited = (m_durationType == TIMING_PERMANENT || m_durationType == TIMING_WHILE_EQUIPPED) ? 1 : 0;
    pSprite->m_derivedStats.m_generalState |= STATE_DISEASED;
    if (!FillEntry(*pEntry, *this, pSprite, TRUE)) {
        // A mode the opcode lacks heals nothing.
        delete pEntry;
        return TRUE;
    }
    pSprite->m_derivedStats.m_cPersistentEffects.AddEntry(pEntry);
    return TRUE;
}

void CGameEffectRegeneration::OnStart(CGameSprite* pSprite) { CapDuration(*this, pSprite); }
