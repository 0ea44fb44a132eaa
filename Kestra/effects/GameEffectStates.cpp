// The state effects: bits of the creature's state word set for the pass (or
// for good, by a permanent effect) and the cures that clear them and delete
// the effects that set them. The plain ones follow one table; haste and
// slow cancel each other, sleep schedules its own waking, and the stun by
// remaining health hands its work to new effects.
#include "animations/GameAnimationType.h"
#include "creatures/GameSprite.h"
#include "effects/EffectStates.h"
#include "effects/EffectSupport.h"
#include "effects/GameEffectClasses.h"
#include "effects/QuorvelMisc.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageSpriteState.h"
#include "objects/GameObjectArray.h"
#include "rules/DerivedStats.h"

using namespace EffectStates;

namespace {

constexpr DWORD OPCODE_STUN = 45;
constexpr DWORD OPCODE_SET_SEQUENCE = 138;
constexpr DWORD OPCODE_PROTECTION_FROM_SOURCE = 290;
constexpr LONG ICON_STUNNED = 44;
constexpr LONG ICON_HELD = 13;
constexpr BYTE DISPLAY_BLUR = 0;
constexpr BYTE DISPLAY_INVISIBLE = 2;
constexpr LONG STUN_SECONDS_PER_POINT = 7;
constexpr BYTE TARGET_SELF = 2;
constexpr int BASE_INT = 570;
constexpr DWORD PORTRAIT_PANEL = 26;

// What a removal deletes: the opcode (and parameter 2 unless -1), with the
// timed list first or the equipped list first. Icons are opcode 142 with
// the icon as parameter 2.
struct SRemoval {
    DWORD nOpcode;
    LONG nParam2;
    bool bTimedFirst;
};

enum EStateAction : BYTE {
    STATE_SET,    // for the pass, or for good and finished when permanent
    STATE_CLEAR,  // in both words, and finished
};

struct SStateRow {
    DWORD nOpcode;
    DWORD nBits;
    EStateAction eAction;
    // Slots a row does not give are filled with zeros, which supplies the closing opcode 0. The
    // row for 46 uses all four and has no such slot; there the end of the array stops the loop in
    // ApplyRow.
    SRemoval aRemove[4];  // up to the first of opcode 0
};

constexpr DWORD ICON = CGameEffect::OPCODE_PORTRAIT_ICON;

// The row for 136 removes opcode 20 only where parameter 2 is 0, so those with another value stay;
// CGameEffectVisible names no parameter 2 when it removes that opcode.
const SStateRow STATE_ROWS[] = {
    {2, STATE_ASLEEP, STATE_CLEAR, {{39, -1, false}, {ICON, 14, false}}},
    {4, STATE_BERSERK, STATE_CLEAR, {{3, -1, false}, {ICON, 4, false}}},
    {38, STATE_SILENCED, STATE_SET, {}},
    {48, STATE_SILENCED, STATE_CLEAR, {{38, -1, true}}},
    {63, STATE_INFRAVISION, STATE_SET, {}},
    {64, STATE_INFRAVISION, STATE_CLEAR, {{63, -1, false}}},
    {69, STATE_NON_DETECTABLE, STATE_SET, {}},
    {70, STATE_NON_DETECTABLE, STATE_CLEAR, {{69, -1, true}}},
    {75, STATE_BLINDED, STATE_CLEAR, {{74, -1, true}}},
    {77, STATE_FEEBLEMINDED, STATE_CLEAR, {{76, -1, true}, {ICON, 54, false}}},
    {46, STATE_STUNNED, STATE_CLEAR, {{OPCODE_STUN, -1, true}, {ICON, ICON_STUNNED, false}, {109, -1, true},
                                      {ICON, ICON_HELD, false}}},
    {136, STATE_INVISIBLE, STATE_CLEAR, {{20, 0, true}}},
};

const SStateRow* FindRow(DWORD nOpcode) {
    for (const SStateRow& c : STATE_ROWS) {
        if (c.nOpcode == nOpcode) return &c;
    }
    return nullptr;
}

BOOL ApplyRow(CGameEffect& cEffect, CGameSprite* pSprite) {
    const SStateRow* pRow = FindRow(cEffect.m_effectId);
    if (pRow == nullptr) return TRUE;
    if (pRow->eAction == STATE_SET) {
        SetByTiming(cEffect, pSprite, pRow->nBits);
        return TRUE;
    }
    // Clearing the bits alone would last only until the next pass, when a remaining effect would
    // set them again; the removals that follow take those effects away.
    ClearBoth(pSprite, pRow->nBits);
    for (const SRemoval& c : pRow->aRemove) {
        if (c.nOpcode == 0) break;
        RemoveOpcode(pSprite, c.nOpcode, c.bTimedFirst, c.nParam2);
    }
    cEffect.m_done = TRUE;
    return TRUE;
}

// An effect from a cleared entry, stamped with the source object.
CGameEffect* MakeFrom(CGameObject* pSource, WORD nOpcode, LONG nParam2, DWORD nDuration, DWORD nPower) {
    ITEM_EFFECT c;
    CGameEffect::ClearItemEffect(&c, nOpcode);
    c.dwFlags = nParam2;
    c.durationType = 0;
    c.duration = nDuration;
    c.targetType = TARGET_SELF;
    c.spellLevel = static_cast<BYTE>(nPower);
    c.savingThrow = 0;
    const POINT ptNone = {-1, -1};
    // The source's position and id are read here, so pSource must not be null and the caller must
    // still hold its share. The result can be null, which both this function and its caller check.
    CGameEffect* p = CGameEffect::CreateFromItemEffect(&c, pSource->m_pos, pSource->GetId(), ptNone);
    if (p != nullptr) p->m_flags |= CGameEffect::FLAG_BYPASS_RESISTANCE;
    return p;
}

// Stun by remaining health: fewer hit points give more dice of 1 to 4, each
// raised by the creature's luck, times 7 seconds of stun; a healthy one is
// only kept from being tried again by the same spell.
BOOL StunByHealth(CGameEffect& cEffect, CGameSprite* pSprite) {
    const SHORT nHitPoints = pSprite->GetBaseHitPoints();
    // The limits belong to the higher band: 29 hit points give one die, 30 give two, 60 give
    // three, and 90 or more give none.
    const int nDice = nHitPoints < 30 ? 1 : (nHitPoints < 60 ? 2 : (nHitPoints < 90 ? 3 : 0));
    const LONG nTotal =
        static_cast<LONG>(CGameEffect::RollDiceWithLuck(nDice, 4, nDice - pSprite->m_lastDerivedStats.m_nLuck));

    // A source that is gone ends the stun: it cannot be had on any later
    // pass either, and an answer of FALSE would stop the rest of the list.
    CVntGame* pGame = Game();
    CGameObject* pSource = nullptr;
    if (pGame == nullptr || cEffect.m_sourceId == -1 ||
        pGame->m_cObjectArray.GetShareWaiting(cEffect.m_sourceId, CGameObjectArray::THREAD_ASYNCH, &pSource) !=
            CGameObjectArray::SUCCESS) {
        cEffect.m_done = TRUE;
        return TRUE;
    }
    if (nTotal > 0) {
        // A total of 3 makes 3 * 7 = 21 seconds. The stun and its icon get the same length, so
        // that they end together.
        const DWORD nSeconds = static_cast<DWORD>(nTotal * STUN_SECONDS_PER_POINT);
        CGameEffect* pStun = CreateStunEffect(pSource, static_cast<LONG>(nSeconds), cEffect.m_spellLevel, 0);
        if (pStun != nullptr) {
            pStun->m_flags |= CGameEffect::FLAG_BYPASS_RESISTANCE;
            // The new effects carry the source resource of the one that made them, so they still
            // count as coming from the same spell.
            pStun->m_sourceRes = cEffect.m_sourceRes;
            pSprite->AddEffect(pStun, 1, TRUE, TRUE);
        }
        CGameEffect* pIcon = MakeFrom(pSource, ICON, ICON_STUNNED, nSeconds, cEffect.m_spellLevel);
        if (pIcon != nullptr) {
            pIcon->m_flags |= CGameEffect::FLAG_DISPELLABLE;
            pIcon->m_sourceRes = cEffect.m_sourceRes;
            pSprite->AddEffect(pIcon, 1, TRUE, TRUE);
        }
        pSprite->m_actionBreak = TRUE;
    } else {
        // The guard protects against the resource this effect came from, which is how a later
        // casting of the same spell is kept off.
        CGameEffect* pGuard = CreateSpellProtectionOnConditionEffect(
            pSource, cEffect.m_sourceRes.GetResRefString(), 0, 0, 0, TARGET_SELF);
        if (pGuard != nullptr) {
            // CGameEffectProtectionFromSpell reports a protection only under opcode 290, and takes
            // the name it shows from m_sourceRes, so both are set before the guard is added.
            pGuard->SetOpcode(OPCODE_PROTECTION_FROM_SOURCE);
            pGuard->m_sourceRes = cEffect.m_sourceRes;
            pGuard->m_flags |= CGameEffect::FLAG_BYPASS_RESISTANCE;
            pSprite->AddEffect(pGuard, 1, TRUE, TRUE);
        }
    }
    // The share is held until here because the new effects are built from pSource. The early
    // return above is taken without a share and so has nothing to release.
    pGame->m_cObjectArray.ReleaseShare(cEffect.m_sourceId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
    // Ends the effect after one roll; if it stayed, it would roll and add new effects on every
    // pass.
    cEffect.m_done = TRUE;
    return TRUE;
}

}  // namespace

// The classes bound this way have no logic of their own: m_effectId picks the row. A new one needs
// its opcode in STATE_ROWS, since ApplyRow answers TRUE and changes nothing when it finds no row.
#define CGAMEEFFECT_BY_STATE_ROW(NAME) \
    BOOL NAME::ApplyEffect(CGameSprite* pSprite) { return ApplyRow(*this, pSprite); }

CGAMEEFFECT_BY_STATE_ROW(CGameEffectAwaken)
CGAMEEFFECT_BY_STATE_ROW(CGameEffectCalm)
CGAMEEFFECT_BY_STATE_ROW(CGameEffectSilence)
CGAMEEFFECT_BY_STATE_ROW(CGameEffectVocalize)
CGAMEEFFECT_BY_STATE_ROW(CGameEffectInfravision)
CGAMEEFFECT_BY_STATE_ROW(CGameEffectInfravisionOff)
CGAMEEFFECT_BY_STATE_ROW(CGameEffectNonDetection)
CGAMEEFFECT_BY_STATE_ROW(CGameEffectEndNonDetection)
CGAMEEFFECT_BY_STATE_ROW(CGameEffectCureBlindness)
CGAMEEFFECT_BY_STATE_ROW(CGameEffectCureFeeblemindedness)
CGAMEEFFECT_BY_STATE_ROW(CGameEffectForceVisible)

BOOL CGameEffectUnstun::ApplyEffect(CGameSprite* pSprite) {
    ApplyRow(*this, pSprite);
    // The row works on the state words and the effect lists. The held statistic that
    // CGameEffectStun sets is a separate value and has to be zeroed by itself.
    FlagStat(pSprite->m_derivedStats, STAT_HELD) = 0;
    return TRUE;
}

BOOL CGameEffectBerserk::ApplyEffect(CGameSprite* pSprite) {
    RemoveMinHitPointItemEffects(pSprite);
    // Creatures outside the party lose their minimum hit point item effects but get no berserk
    // state from this effect.
    if (!InParty(pSprite)) return TRUE;
    if (IsPermanent(*this)) {
        SetBoth(pSprite, STATE_BERSERK);
        m_done = TRUE;
        return TRUE;
    }
    pSprite->m_derivedStats.m_generalState |= STATE_BERSERK;
    if (m_dwFlags == 1) {
        SecondFlags(pSprite->m_derivedStats) |= SECOND_ENEMY_NEARBY;
        // The flag above is needed on every pass, but the weapon is chosen only once, so that a
        // later change of weapon is not undone.
        if (m_firstCall) {
            pSprite->EquipMostDamagingMelee();
            m_firstCall = FALSE;
        }
    }
    return TRUE;
}

BOOL CGameEffectBlur::ApplyEffect(CGameSprite* pSprite) {
    SetByTiming(*this, pSprite, STATE_BLURRED);
    // The message is held back only when the blur is already on and m_effectsEvaluated is false.
    // It goes out if m_bBlur is 0, and also when m_effectsEvaluated is true, whatever m_bBlur
    // says.
    if (!(pSprite->m_bBlur != 0 && !pSprite->m_effectsEvaluated)) {
        EffectSupport::Post(new CMessageSetOverlay(pSprite->GetId(), pSprite->GetId(), DISPLAY_BLUR, 1));
    }
    return TRUE;
}

BOOL CGameEffectHaste::ApplyEffect(CGameSprite* pSprite) {
    const BOOL bPermanent = IsPermanent(*this);
    // The last pass's stats are asked because they are complete; the current ones hold only what
    // effects earlier in the list have set. When a slow is found, it is taken off and no haste is
    // set, so the two cancel.
    if ((pSprite->m_lastDerivedStats.m_generalState & STATE_SLOWED) != 0) {
        if (bPermanent) {
            ClearBoth(pSprite, STATE_SLOWED);
            m_done = TRUE;
        } else {
            // A temporary haste touches only this pass and leaves the base word alone, so a
            // permanent slow is suspended, not cured.
            pSprite->m_derivedStats.m_generalState &= ~STATE_SLOWED;
        }
        return TRUE;
    }
    SetByTiming(*this, pSprite, STATE_HASTED);
    return TRUE;
}

// Unlike haste, a permanent slow that cancels a haste stays, cancelling it
// again on every pass.
BOOL CGameEffectSlow::ApplyEffect(CGameSprite* pSprite) {
    if ((pSprite->m_lastDerivedStats.m_generalState & STATE_HASTED) != 0) {
        if (IsPermanent(*this)) {
            ClearBoth(pSprite, STATE_HASTED);
        } else {
            pSprite->m_derivedStats.m_generalState &= ~STATE_HASTED;
        }
        return TRUE;
    }
    SetByTiming(*this, pSprite, STATE_SLOWED);
    return TRUE;
}

BOOL CGameEffectInvisible::ApplyEffect(CGameSprite* pSprite) {
    if (pSprite->m_bInvisible == 0) {
        EffectSupport::Post(new CMessageSetOverlay(pSprite->GetId(), pSprite->GetId(), DISPLAY_INVISIBLE, 1));
    }
    DWORD nBit;
    if (m_dwFlags == 0) {
        nBit = STATE_INVISIBLE;
    } else if (m_dwFlags == 1) {
        nBit = STATE_IMPROVED_INVISIBLE;
    } else {
        return TRUE;
    }
    if (IsPermanent(*this)) {
        // Only the base word gets the bit here, and the derived word of this pass stays without
        // it; m_repass asks for another pass to bring it in.
        SetBaseState(pSprite, BaseState(pSprite) | nBit);
        m_repass = TRUE;
        m_done = TRUE;
    } else {
        pSprite->m_derivedStats.m_generalState |= nBit;
        if (nBit == STATE_IMPROVED_INVISIBLE) pSprite->UpdateImprovedInvisibility();
    }
    return TRUE;
}

BOOL CGameEffectPanic::ApplyEffect(CGameSprite* pSprite) {
    RemoveMinHitPointItemEffects(pSprite);
    if (IsPermanent(*this)) {
        // Handled like permanent invisibility, with the base word alone and a repeated pass.
        // CGameEffectSleep writes both words through SetBoth and so asks for no repeat.
        SetBaseState(pSprite, BaseState(pSprite) | STATE_PANIC);
        m_repass = TRUE;
        m_done = TRUE;
    } else {
        pSprite->m_derivedStats.m_generalState |= STATE_PANIC;
    }
    return TRUE;
}

BOOL CGameEffectSleep::ApplyEffect(CGameSprite* pSprite) {
    if (IsPermanent(*this)) {
        // A permanent sleep schedules no waking; the bits stay in the base word after the effect
        // is done.
        SetBoth(pSprite, STATE_ASLEEP | STATE_HELD);
        m_done = TRUE;
    } else {
        pSprite->m_derivedStats.m_generalState |= STATE_ASLEEP | STATE_HELD;
        if (m_dwFlags == 1) SecondFlags(pSprite->m_derivedStats) |= SECOND_KEEPS_SLEEPING;
        // Without this test every pass would add one more waking effect.
        if (m_firstCall) {
            m_firstCall = FALSE;
            // The waking: the Awake sequence when the sleep's time is up.
            ITEM_EFFECT c;
            CGameEffect::ClearItemEffect(&c, static_cast<WORD>(OPCODE_SET_SEQUENCE));
            c.dwFlags = CGameAnimationType::SEQ_AWAKE;
            // The waking takes its delay in seconds. After the timing check m_duration is a game
            // time in ticks: a sleep that ends 5 * TICKS_PER_SECOND from now gives 5, and the
            // division drops any part of a second.
            c.durationType = static_cast<WORD>(TIMING_DELAY_PERMANENT);
            // A sleep applied before its timing check still counts seconds.
            c.duration = m_durationType == CGameEffect::TIMING_DURATION
                             ? m_duration
                             : (m_duration - EffectSupport::GameTime()) / TICKS_PER_SECOND;
            const POINT ptNone = {-1, -1};
            CGameEffect* pWake = CGameEffect::CreateFromItemEffect(&c, ptNone, -1, ptNone);
            if (pWake != nullptr) pSprite->AddEffect(pWake, 1, TRUE, TRUE);
        }
    }
    // This runs on every pass, so a creature already in the sleep sequence is not started on it
    // again, and one that is dying or twitching is not put back into sleep.
    const SHORT nSequence = pSprite->m_nSequence;
    if (nSequence != CGameAnimationType::SEQ_DIE && nSequence != CGameAnimationType::SEQ_SLEEP &&
        nSequence != CGameAnimationType::SEQ_TWITCH)
        pSprite->SetSequence(CGameAnimationType::SEQ_SLEEP);
    pSprite->m_actionBreak = TRUE;
    return TRUE;
}

BOOL CGameEffectStun::ApplyEffect(CGameSprite* pSprite) {
    switch (m_dwFlags) {
        case 1:
            // Mode 1 is mode 0 with this flag added, and so it falls through.
            SecondFlags(pSprite->m_derivedStats) |= SECOND_STUN_BREAKS;
            [[fallthrough]];
        case 0:
            RemoveMinHitPointItemEffects(pSprite);
            // The base word keeps only STATE_STUNNED, and the effect is not marked done. The held
            // bit and the held statistic therefore depend on a permanent stun running again on
            // each pass.
            if (IsPermanent(*this)) SetBaseState(pSprite, BaseState(pSprite) | STATE_STUNNED);
            pSprite->m_derivedStats.m_generalState |= STATE_STUNNED | STATE_HELD;
            FlagStat(pSprite->m_derivedStats, STAT_HELD) = 1;
            pSprite->m_actionBreak = TRUE;
            return TRUE;
        case 2:
            return StunByHealth(*this, pSprite);
        default:
            return TRUE;
    }
}

BOOL CGameEffectVisible::ApplyEffect(CGameSprite* pSprite) {
    // Non-detection in force at the end of the last pass blocks the effect. It is done either way,
    // so a blocked one does not wait for the protection to run out.
    if ((pSprite->m_lastDerivedStats.m_generalState & STATE_NON_DETECTABLE) == 0) {
        ClearBoth(pSprite, STATE_INVISIBLE | STATE_IMPROVED_INVISIBLE);
        RemoveOpcode(pSprite, 20, TRUE);
    }
    m_done = TRUE;
    return TRUE;
}

BOOL CGameEffectBlindness::ApplyEffect(CGameSprite* pSprite) {
    CDerivedStats& c = pSprite->m_derivedStats;
    if (IsPermanent(*this)) {
        SetBoth(pSprite, STATE_BLINDED);
        BYTE& nBase = pSprite->BaseStat(CGAMESPRITE_BASESTATS_THAC0);
        // The cast keeps the sum within the byte: 18 becomes 22, and a -1 held as 0xFF becomes 3.
        // The derived value is raised as well, so that this pass already shows the change.
        nBase = static_cast<BYTE>(nBase + 4);
        c.m_nTHAC0 = static_cast<SHORT>(c.m_nTHAC0 + 4);
        m_done = TRUE;
    } else {
        c.m_generalState |= STATE_BLINDED;
        // Added on every pass, which stays at 4 only because the derived stats start afresh each
        // time: a THAC0 of 15 reads 19 on each pass. Writing this to the base stats would add up.
        c.m_nArmorClass = static_cast<SHORT>(c.m_nArmorClass + 4);
        c.m_nTHAC0 = static_cast<SHORT>(c.m_nTHAC0 + 4);
    }
    return TRUE;
}

BOOL CGameEffectFeeblemindedness::ApplyEffect(CGameSprite* pSprite) {
    CDerivedStats& c = pSprite->m_derivedStats;
    if (IsPermanent(*this)) {
        SetBoth(pSprite, STATE_FEEBLEMINDED);
        pSprite->BaseStat(BASE_INT) = 3;
        c.m_nINT = 3;
        m_done = TRUE;
    } else {
        c.m_generalState |= STATE_FEEBLEMINDED;
        // Set, not reduced, so running again on each pass does not add up; a value below 3 is
        // raised to 3.
        c.m_nINT = 3;
    }
    return TRUE;
}

// The portrait icon of a state: added to the creature's icons on every pass
// while the effect lasts (the icons are cleared before each evaluation).
BOOL CGameEffectPortraitIcon::ApplyEffect(CGameSprite* pSprite) {
    CPtrList& l = pSprite->m_portraitIcons;
    // The list holds icon numbers dressed as pointers, which must be neither followed nor freed.
    // Find compares them as plain values, so two effects with icon 44 show it once.
    void* pIcon = reinterpret_cast<void*>(static_cast<intptr_t>(m_dwFlags));
    if (l.Find(pIcon) == nullptr) l.AddTail(pIcon);
    CVntGame* pGame = Game();
    if (pGame != nullptr) pGame->UpdatePortrait(pGame->GetCharacterPortraitNum(pSprite->GetId()), PORTRAIT_PANEL);
    return TRUE;
}
