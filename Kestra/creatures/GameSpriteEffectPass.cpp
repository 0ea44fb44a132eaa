// The creature's effect pass: its derived state rebuilt from its base
// statistics and its two effect lists, once a second (staggered by id) or at
// once after a change, with the upkeep of that second (regeneration, fresh
// rolls, lore, the weight it carries) and the reactions to what changed.
//
// A pass may start another (an effect gives the creature a new effect while
// the clock stands): the inner call only counts itself and the outer pass
// runs up to five more cycles for such calls.
#include <atomic>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinRandom.h"
#include "animations/GameAnimationType.h"
#include "creatures/CreatureStates.h"
#include "creatures/GameSprite.h"
#include "creatures/GameSpriteVisualEffect.h"
#include "effects/GameEffect.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageHandler.h"
#include "messages/MessageSprite.h"
#include "messages/MessageSpriteLists.h"
#include "messages/MessageSpriteLook.h"
#include "messages/MessageSpriteState.h"
#include "screens/KestraScreenDoor.h"
#include "screens/ScreenWorldDoor.h"
#include "script/AIObjectAccess.h"

namespace {

constexpr DWORD PERIOD_PASS = 15;
// Bounds the pass twice over: the count of waiting requests is cut to it and so is the number of
// extra cycles, so one outer call runs at most 1 + 5 = 6 cycles.
constexpr SHORT MAX_EXTRA_CYCLES = 5;
constexpr LONG TICKS_PER_SECOND = 15;
// 300 seconds of 15 ticks each; ApplyIntoxicationAndFatigue tests the creature's tick counter
// against it.
constexpr DWORD TICKS_PER_HOUR = 4500;
constexpr WORD OPCODE_HEAL = 17;
constexpr int HPCONBON_REGENERATION = 3;
constexpr int STRMOD_WEIGHT = 3;
constexpr BYTE MORALE_MAX = 20;
constexpr LONG ICON_INTOXICATED = 5;
constexpr LONG ICON_FATIGUED = 39;
constexpr DWORD PORTRAIT_PANEL = 26;
constexpr DWORD MAIN_PANEL = 1;
constexpr WORD INPUT_MODE_CUT_SCENE = 0x142;
constexpr LONG MAX_ATTACKS = 5;

constexpr DWORD STATE_BERSERK = 0x2;
constexpr DWORD STATE_PANIC = 0x4;
constexpr DWORD STATE_INVISIBLE = 0x10;
using CreatureStates::STATE_FROZEN;
using CreatureStates::STATE_STONE;
constexpr DWORD STATE_DEAD = 0x800;
constexpr DWORD STATE_HASTED = 0x8000;
constexpr DWORD STATE_SLOWED = 0x10000;
constexpr DWORD STATE_IMPROVED_INVISIBLE = 0x400000;
constexpr DWORD STATE_BLUR = 0x20000000;
constexpr DWORD STATE_MIRRORED = 0x40000000;

constexpr SHORT ACTION_STOP_IN_PLACE = 24;
constexpr SHORT ACTION_ATTACK = 3;
constexpr SHORT ACTION_ATTACK_WILDLY = 124;

// Base statistics bytes (file offsets) the pass keeps.
constexpr int BASE_LORE = 102;
constexpr int BASE_INTOXICATION = 108;

// Allegiances that make a creature the party's ally.
constexpr BYTE EA_ALLY = 7;
constexpr BYTE EA_FAMILIAR_LIKE = 5;
constexpr BYTE EA_NOT_ALLIED = 30;

using MessagePosting::Post;

DWORD Now() {
    CVntGame* pGame = Game();
    return pGame != nullptr ? pGame->m_worldTime.m_gameTime : 0;
}

// The list stores the numbers themselves in its pointer slots, so an entry is cast back and never
// dereferenced. An empty list gives FALSE.
BOOL ListHolds(const CPtrList& l, LONG nId) {
    for (POSITION pos = l.GetHeadPosition(); pos != nullptr;) {
        if (static_cast<LONG>(reinterpret_cast<intptr_t>(l.GetNext(pos))) == nId) return TRUE;
    }
    return FALSE;
}

// Keeps the icon list free of duplicates, whichever condition asked for the icon first.
void AddIconOnce(CPtrList& l, LONG nIcon) {
    if (!ListHolds(l, nIcon)) l.AddTail(reinterpret_cast<void*>(static_cast<intptr_t>(nIcon)));
}

void LogListPassesCut() {
    static std::atomic<bool> s_bLogged{false};
    // exchange returns the old value, so only the first caller in the whole process logs,
    // whichever creature it was for.
    if (!s_bLogged.exchange(true)) {
        PlatformLog("Effect lists: still asking for another pass after %d passes; the rest waits for the next one",
                    CGameSprite::MAX_LIST_PASSES);
    }
}

// The animation made again from the base animation id and colours, its
// search mark and equipment moved onto it, the other players told.
void RebuildShape(CGameSprite& c) {
    // The id lies in two base bytes, low byte first: 0x10 followed by 0x62 gives 0x6210.
    const WORD nAnimationId = static_cast<WORD>(c.BaseStat(CGAMESPRITE_BASESTATS_ANIMATION) |
                                                (c.BaseStat(CGAMESPRITE_BASESTATS_ANIMATION + 1) << 8));
    CGameAnimationType* pNew =
        CGameAnimationType::Create(nAnimationId, c.GetColorRangeValues(), static_cast<WORD>(c.m_nDirection & 0xF));
    // Nothing has been taken off yet, so a failed creation leaves the old shape, its mark and the
    // equipment as they were.
    if (pNew == nullptr) return;
    c.UnequipAll(TRUE);
    const BYTE nFlies = CGameAnimationType::MOVEMENT_FLYING;
    // The mark must come off while the old animation is still in place, because the test asks the
    // old shape how it moves; the test before AddSearchMark asks the new one. A walker that
    // becomes a flyer thus loses its mark and gets none back.
    if (c.m_pArea != nullptr && c.m_animation.GetMovementType() != nFlies) c.RemoveSearchMark();
    c.m_animation.SetAnimationType(pNew);
    if (c.m_pArea != nullptr && pNew->GetMovementType() != nFlies) c.AddSearchMark();
    // A body keeps lying and a twitching one twitching on its new shape.
    const SHORT nSequence = c.m_nSequence;
    if (nSequence == CGameAnimationType::SEQ_DIE || nSequence == CGameAnimationType::SEQ_TWITCH) {
        c.SetSequence(CGameAnimationType::SEQ_READY);
        c.SetSequence(nSequence);
    }
    c.EquipAll();
    Post(new CMessageChangeAnimation(nAnimationId, c.GetId(), c.GetId()));
}

}  // namespace

// Types 0 to 13 read words 1 to 14, so type 3 reads word 4. A type outside that range counts as
// off instead of reading past the array.
BOOL CGameSprite::GetOverlayState(int nType) const {
    return nType >= 0 && nType < 14 && m_derivedStats.m_anExtraFlagWords[1 + nType] != 0;
}

// The kind numbers 0 to 22 are shared with SetDisplayState, HeldDisplayStates and the overlay
// message, so a change to the mapping has to be made in all of them. The first overlays do not
// follow kind order: kinds 4, 1, 5, 6, 8 and 7 are entries 0 to 5. Kind 3 gives a number of
// images, not just on or off.
BYTE CGameSprite::GetDisplayState(int nKind) const {
    switch (nKind) {
        case 0:
            return m_bBlur;
        case 1:
            return m_overlaysFirst[1].m_bOn;
        case 2:
            return m_bInvisible;
        case 3:
            return m_nMirrorImages;
        case 4:
            return m_overlaysFirst[0].m_bOn;
        case 5:
            return m_overlaysFirst[2].m_bOn;
        case 6:
            return m_overlaysFirst[3].m_bOn;
        case 7:
            return m_overlaysFirst[5].m_bOn;
        case 8:
            return m_overlaysFirst[4].m_bOn;
        default:
            // The later kinds map in two runs: kind 12 is entry 3 of the second group and kind 21
            // is entry 1 of the paired group. Anything beyond 22, or negative, reads as 0.
            if (nKind >= 9 && nKind < 20) return m_overlaysSecond[nKind - 9].m_bOn;
            if (nKind >= 20 && nKind < 23) return m_overlaysPaired[nKind - 20].m_bOn;
            return 0;
    }
}

// Mirrors GetDisplayState case by case; a kind outside 0 to 22 changes nothing.
void CGameSprite::SetDisplayState(int nKind, BYTE nValue) {
    switch (nKind) {
        case 0:
            m_bBlur = nValue;
            break;
        case 1:
            m_overlaysFirst[1].m_bOn = nValue;
            break;
        case 2:
            m_bInvisible = nValue;
            break;
        case 3:
            m_nMirrorImages = nValue;
            break;
        case 4:
            m_overlaysFirst[0].m_bOn = nValue;
            break;
        case 5:
            m_overlaysFirst[2].m_bOn = nValue;
            break;
        case 6:
            m_overlaysFirst[3].m_bOn = nValue;
            break;
        case 7:
            m_overlaysFirst[5].m_bOn = nValue;
            break;
        case 8:
            m_overlaysFirst[4].m_bOn = nValue;
            break;
        default:
            if (nKind >= 9 && nKind < 20) m_overlaysSecond[nKind - 9].m_bOn = nValue;
            if (nKind >= 20 && nKind < 23) m_overlaysPaired[nKind - 20].m_bOn = nValue;
            break;
    }
}

BOOL CGameSprite::IsEffectDue() { return m_timedEffects.AnyDue() || m_equippedEffects.AnyDue(); }

LONG CGameSprite::ProcessEffectList() {
    // In a session only the machine that controls the creature evaluates it; the others return 0
    // here and rely on the messages that Reevaluate posts.
    if (SessionOpen() && !IsControlledHere()) return 0;
    LONG& bIdle = m_bEffectPassIdle;
    SHORT& nPending = m_nEffectPassesPending;
    // The flag is FALSE while an outer call is in its loop, so arriving here with it FALSE means a
    // nested call. Running the lists again from inside their own walk is avoided by leaving a
    // request for the outer loop.
    if (!bIdle) {
        nPending++;
        return 1;
    }
    LONG nResult = 1;
    SHORT nExtraCycles = 0;
    for (;;) {
        bIdle = FALSE;
        if (nPending > MAX_EXTRA_CYCLES) nPending = MAX_EXTRA_CYCLES;
        // Creature 47 has 47 % 15 = 2 and so runs on ticks 2, 17, 32 and so on, which spreads the
        // load of many creatures over the second. The two flags let a change take effect without
        // waiting for that tick.
        if (m_nTicks % PERIOD_PASS == static_cast<DWORD>(m_id) % PERIOD_PASS || m_bEvaluateEffects ||
            m_bConHPBonusNew) {
            const LONG nEvaluated = RunSecondOfEffects();
            // A cycle in which no evaluation ran reports -1 and must not overwrite the result of
            // an earlier cycle.
            if (nEvaluated >= 0) nResult = nEvaluated;
        }
        // However many passes were asked for meanwhile, five more at most.
        if (nPending <= 0 || nExtraCycles >= MAX_EXTRA_CYCLES) break;
        // Two requests left by the first cycle lead to a second and a third cycle, after which the
        // count is 0 and the loop ends, unless those cycles asked again.
        nPending--;
        nExtraCycles++;
    }
    // Requests beyond the limit are dropped here, so they do not carry over into the next call.
    nPending = 0;
    // Set before the steppers run, so a pass started from one of them is carried out in full
    // instead of merely being counted.
    bIdle = TRUE;
    CVntGame* pGame = Game();
    // Outside the loop, so persistent effects advance by one step per outer call however many
    // cycles it took, and stand still while world time does.
    if (pGame != nullptr && pGame->m_worldTime.m_active) UpdateEffectSteppers(1);
    return nResult;
}

// The work of one second: regeneration, fresh rolls, a party member's lore
// and speed, and the evaluation when something is due. The evaluation's
// result, -1 when none ran.
LONG CGameSprite::RunSecondOfEffects() {
    CVntGame* pGame = Game();
    const DWORD nNow = Now();
    if (pGame != nullptr) {
        const LONG nSeconds = pGame->m_cRuleTables.m_tHPCONBon.GetLongAt(HPCONBON_REGENERATION, m_derivedStats.m_nCON - 1);
        // With no regeneration the start time is kept at the present, so a creature that gains it
        // later is not paid for the time before.
        if (nSeconds == 0) {
            m_regenerationTime = nNow;
        } else if (nSeconds > 0 && nNow > m_regenerationTime) {
            // The table gives seconds per hit point. At 10 seconds, 450 ticks make 450 / 10 / 15 =
            // 3 points.
            const DWORD nPoints = (nNow - m_regenerationTime) / static_cast<DWORD>(nSeconds) / TICKS_PER_SECOND;
            // Below one whole point the start time is left alone, so short spans add up until a
            // point is due.
            if (nPoints > 0) {
                ITEM_EFFECT cRecord;
                memset(static_cast<void*>(&cRecord), 0, sizeof(cRecord));
                CGameEffect::ClearItemEffect(&cRecord, OPCODE_HEAL);
                cRecord.effectAmount = static_cast<LONG>(nPoints);
                CGameEffect* pHeal = CGameEffect::CreateFromItemEffect(&cRecord, m_pos, m_id, POINT{-1, -1});
                // The points go in as a healing effect on the timed list rather than being written
                // to the hit points here.
                if (pHeal != nullptr) AddEffect(pHeal, LIST_TIMED, TRUE, TRUE);
                m_regenerationTime = nNow;
            }
        }
    }
    // Save rolls are 1 to 20 and percent rolls 0 to 99. They are drawn before Reevaluate, so they
    // stay the same while it goes through the lists.
    for (BYTE& n : m_saveRolls) n = static_cast<BYTE>(WinRand() % 20 + 1);
    for (BYTE& n : m_percentRolls) n = static_cast<BYTE>(WinRand() % 100);

    // True only when there is a game object, which is why later code guarded by this flag uses the
    // game pointer without testing it.
    const BOOL bPartyMember = pGame != nullptr && pGame->GetCharacterPortraitNum(m_id) != -1;
    DWORD nWeight = 0;
    DWORD nAllowance = 0;
    BOOL bSpeedWrong = FALSE;
    if (bPartyMember) {
        // Computed from the derived statistics of the previous evaluation but written to the base
        // statistics, so a change made by the evaluation below reaches lore on a later run.
        BaseStat(BASE_LORE) =
            pGame->m_cRuleTables.GetLore(*GetAIType(), m_derivedStats);
        CarriedWeight(nWeight, nAllowance);
        if (m_animation.m_animation != nullptr) {
            const BYTE nScale = m_animation.GetMoveScale();
            const BYTE nDefault = m_animation.GetMoveScaleDefault();
            // The product is taken in 64 bits so a large allowance cannot wrap. With an allowance
            // of 70 the limit is 84: a weight of 85 calls for speed 0, 71 to 84 for half speed,
            // and up to 70 for full speed.
            if (static_cast<unsigned long long>(nAllowance) * 120 / 100 < nWeight) {
                bSpeedWrong = nScale != 0;
            } else if (nAllowance < nWeight) {
                bSpeedWrong = nScale != nDefault / 2;
            } else {
                // Only a speed under the default is wrong here; a faster one is accepted.
                bSpeedWrong = nScale < nDefault;
            }
        }
    }
    LONG nResult = -1;
    // A wrong speed is enough by itself, because Reevaluate is where the speed for the load gets
    // set.
    if (IsEffectDue() || m_bEvaluateEffects || bSpeedWrong || m_bConHPBonusNew) {
        nResult = Reevaluate(bPartyMember, nWeight, nAllowance);
    }
    // A member's portrait shows what the second changed, in the world
    // screen's portrait panel or the main panel of any other screen.
    if (bPartyMember && g_pKestraTalvik != nullptr) {
        const BOOL bWorld = g_pKestraTalvik->GetActiveScreen() == WorldScreen();
        pGame->UpdatePortrait(pGame->GetCharacterPortraitNum(m_id), bWorld ? PORTRAIT_PANEL : MAIN_PANEL);
    }
    return nResult;
}

// Allowance is the sum of the strength entry and the extra strength entry of two tables. Without a
// game it is 0.
void CGameSprite::CarriedWeight(DWORD& nWeight, DWORD& nAllowance) {
    nWeight = GetInventoryWeight();
    CVntGame* pGame = Game();
    if (pGame == nullptr) {
        nAllowance = 0;
        return;
    }
    const LONG nStrength = pGame->m_cRuleTables.m_tSTRMOD.GetLongAt(STRMOD_WEIGHT, m_derivedStats.m_nSTR);
    const LONG nExtra = pGame->m_cRuleTables.m_tSTRMODEX.GetLongAt(STRMOD_WEIGHT, m_derivedStats.m_nSTRExtra);
    nAllowance = static_cast<DWORD>(nStrength) + static_cast<DWORD>(nExtra);
}

// Works in three stages: save the old values and reset speed and colours, rebuild the derived
// statistics through ApplyEffectLists, then react to the difference between old and new state. The
// weights come from RunSecondOfEffects and matter only for party members.
LONG CGameSprite::Reevaluate(BOOL bPartyMember, DWORD nWeight, DWORD nAllowance) {
    CVntGame* pGame = Game();
    const BOOL bAnimated = m_animation.m_animation != nullptr;
    // Cleared before the lists run, so an effect that sets it again during the run is not lost and
    // leads to another evaluation.
    m_bEvaluateEffects = FALSE;
    m_lastDerivedStats.Copy(m_derivedStats);
    const BYTE nOldScale = bAnimated ? m_animation.GetMoveScale() : 0;
    const DWORD nOldState = m_derivedStats.m_generalState;
    // Speed starts afresh each time; otherwise the halving for a heavy load would be applied to an
    // already halved value, 8 to 4 and then to 2. The old speed is read first for the comparison
    // near the end.
    if (bAnimated) m_animation.ResetMoveScale();

    // What the effects asked of this evaluation since the last one.
    const BOOL bEffectsChanged = m_clearColorEffectsRequested != 0;
    const BOOL bShapeChanged = m_rebuildAnimationRequested != 0;
    if (bAnimated && m_restoreColorsRequested != 0) {
        const BYTE* pColors = GetColorRangeValues();
        for (BYTE i = 0; i < CGAMESPRITE_BASESTATS_COLOR_COUNT; i++) m_animation.SetColorRange(i, pColors[i]);
    }
    if (bAnimated && bEffectsChanged) m_animation.ClearColorEffectsAll();
    if (bAnimated && bShapeChanged) RebuildShape(*this);
    if (bEffectsChanged || bShapeChanged) Post(new CMessageResetColors(m_id, m_id));
    // The requests are cleared after they are served and before the lists run, so those raised by
    // this run wait for the next evaluation.
    m_clearColorEffectsRequested = m_restoreColorsRequested = m_rebuildAnimationRequested = FALSE;

    m_portraitIcons.RemoveAll();
    if (pGame != nullptr) pGame->UpdatePortrait(pGame->GetCharacterPortraitNum(m_id), PORTRAIT_PANEL);
    // The slot counts must be saved here, since ApplyEffectLists rebuilds them; TrimMemorisation
    // needs both the old and the new ones.
    WORD anWizardSlots[CDERIVEDSTATS_WIZARD_LEVELS];
    WORD anPriestSlots[CDERIVEDSTATS_PRIEST_LEVELS];
    for (int i = 0; i < CDERIVEDSTATS_WIZARD_LEVELS; i++) {
        anWizardSlots[i] = m_derivedStats.m_aWizardLevels[i].m_nMaxMemorizableAfterEffects;
    }
    for (int i = 0; i < CDERIVEDSTATS_PRIEST_LEVELS; i++) {
        anPriestSlots[i] = m_derivedStats.m_aPriestLevels[i].m_nMaxMemorizableAfterEffects;
    }

    const LONG nResult = ApplyEffectLists();
    m_effectsEvaluated = TRUE;
    // Healing lets the next hurt count from the new hit points.
    const SHORT nHitPoints = static_cast<SHORT>(BaseStat(CGAMESPRITE_BASESTATS_HITPOINTS) |
                                                (BaseStat(CGAMESPRITE_BASESTATS_HITPOINTS + 1) << 8));
    if (nHitPoints > m_nPreviousHitPoints) m_nPreviousHitPoints = nHitPoints;
    const DWORD nState = m_derivedStats.m_generalState;

    // A berserk creature with an enemy in sight drops what it does and
    // attacks wildly, unless it is attacking already.
    if ((nState & STATE_BERSERK) != 0 && m_bEnemyInSight && m_currAction.m_nId != ACTION_ATTACK &&
        m_currAction.m_nId != ACTION_ATTACK_WILDLY) {
        ClearActions(FALSE);
        FreeCurrentPath();
        m_bInterruptPending = TRUE;
        CAIAction cWild;
        cWild.m_nId = ACTION_ATTACK_WILDLY;
        cWild.m_nParam1 = 0x7FFFFFFF;
        InsertAction(cWild);
    }
    // Holds only in the evaluation in which the panic bit drops, which takes the state saved
    // before the lists ran. A creature with broken morale is left out.
    if ((nOldState & STATE_PANIC) != 0 && (nState & STATE_PANIC) == 0 && !m_bMoraleBroken) {
        if (IsControlledHere()) Post(new CMessageSpriteUpdate(this, m_id, m_id));
        ClearActions(FALSE);
        Post(new CMessageClearPath(m_id, m_id));
        CAIAction cNext;
        SetCurrAction(GetNextAction(cNext));
    }
    // Comes after the berserk step, so when both states are set the order to stop is the one
    // inserted last.
    if ((nState & STATE_PANIC) != 0) {
        CAIAction cStop;
        cStop.m_nId = ACTION_STOP_IN_PLACE;
        cStop.m_nParam2 = -1;
        cStop.m_ptParam = {-1, -1};
        ClearActions(FALSE);
        m_bInterruptPending = TRUE;
        InsertAction(cStop);
    } else if (m_currAction.m_nId == ACTION_ATTACK_WILDLY || m_currAction.m_nId == ACTION_STOP_IN_PLACE) {
        ClearActions(FALSE);
        m_bInterruptPending = TRUE;
        InsertAction(CAIAction());
    }

    // Slowed is tested first, so a creature that is both slowed and hasted gets 3. The message
    // below goes out only when the value changes.
    const BYTE nMask = (nState & STATE_SLOWED) != 0 ? 3 : (nState & STATE_HASTED) != 0 ? 0 : 1;
    if (m_AIUpdateMask != nMask) {
        Post(new CMessageSetUpdateMask(m_id, m_id, nMask));
        m_AIUpdateMask = nMask;
    }
    SendEndedDisplayStates();
    UpdateAlliance(pGame);

    // A cut-scene lock holds every creature but the one that owns it.
    const BOOL bLockFree = pGame == nullptr || !pGame->m_bCutSceneLock || pGame->m_idCutSceneLock == m_id;
    if (m_derivedStats.GetStat(58) == 0 && m_derivedStats.GetStat(70) == 0 &&
        (nState & (STATE_FROZEN | STATE_STONE)) == 0 && bLockFree) {
        // A dead creature regains movement only while it is in its dying sequence; in other
        // sequences the flag keeps the value it had.
        if ((nState & STATE_DEAD) == 0 || m_nSequence == CGameAnimationType::SEQ_DIE) m_bAbleToMove = TRUE;
    } else {
        if (bAnimated) m_animation.SetMoveScale(0);
        m_bAbleToMove = FALSE;
    }
    ApplyIntoxicationAndFatigue(pGame);
    ApplyClassTables();
    TrimMemorisation(anWizardSlots, anPriestSlots);

    // A member's bar shows the buttons its effects now allow.
    if (bPartyMember && pGame != nullptr) pGame->m_cButtonArray.UpdateButtons();
    // The thresholds must match those in RunSecondOfEffects, or that check would keep finding the
    // speed wrong. Running after the holding step is harmless to it: half of 0 is still 0, and the
    // light load branch does not touch the speed.
    if (bPartyMember && bAnimated) {
        const BOOL bCutScene = pGame->m_nInputMode == INPUT_MODE_CUT_SCENE;
        if (static_cast<unsigned long long>(nAllowance) * 120 / 100 < nWeight) {
            if (!bCutScene) {
                m_animation.SetMoveScale(0);
                m_derivedStats.m_nEncumberance = 2;
            }
        } else if (nAllowance < nWeight) {
            if (!bCutScene) {
                m_animation.SetMoveScale(static_cast<BYTE>(m_animation.GetMoveScale() / 2));
                m_derivedStats.m_nEncumberance = 1;
            }
        } else {
            m_derivedStats.m_nEncumberance = 0;
        }
    }
    // Has to follow the last change of speed above. A creature already on a path would otherwise
    // go on with a step worked out for the old speed.
    if (bAnimated && m_animation.GetMoveScale() != nOldScale && m_pPath != nullptr) RecomputeMotionStep();
    // Stone is tested first and so decides the colours when both states are set.
    if ((nState & STATE_STONE) != 0) {
        SetStateColorRanges(CreatureStates::COLOR_STONE);
    } else if ((nState & STATE_FROZEN) != 0) {
        SetStateColorRanges(CreatureStates::COLOR_FROZEN);
    }
    // The other players' copies take the state, the colours and any new
    // immunities of this pass.
    if (m_pArea != nullptr && IsControlledHere()) {
        Post(new CMessageSpriteUpdate(this, m_id, m_id));
        Post(new CMessageColorUpdate(this, m_id, m_id));
        // The count last announced is remembered, word 0 for weapons and word 1 for projectiles,
        // so these messages are not repeated on each evaluation.
        const LONG nWeapons = m_derivedStats.m_cImmunitiesWeapon.GetCount();
        if (nWeapons != m_anEffectWords2[0]) {
            m_anEffectWords2[0] = nWeapons;
            Post(new CMessageSetWeaponImmunities(this, m_id, m_id));
        }
        const LONG nProjectiles = m_derivedStats.m_cImmunitiesProjectile.GetCount();
        if (nProjectiles != m_anEffectWords2[1]) {
            m_anEffectWords2[1] = nProjectiles;
            Post(new CMessageSetProjectileImmunities(this, m_id, m_id));
        }
    }
    return nResult;
}

// Each round starts again from the base statistics, so a round that asks for a repeat leaves no
// half-finished derived values behind. The result is that of the last round run, and is FALSE if
// either list reported FALSE in it.
LONG CGameSprite::ApplyEffectLists() {
    LONG nResult = TRUE;
    for (int nPass = 0;; nPass++) {
        if (nPass >= MAX_LIST_PASSES) {
            LogListPassesCut();
            break;
        }
        nResult = TRUE;
        ReloadDerivedStats();
        // The class powers follow the levels of this pass, and are set
        // rather than carried so that the bonuses added at its end never
        // pile up pass after pass.
        m_derivedStats.m_nTurnUndeadLevel = GetTurnUndeadLevel();
        m_derivedStats.m_nBackstabDamageMultiplier = GetBackstabMultiplier();
        m_derivedStats.m_nLayOnHandsAmount = static_cast<SHORT>(GetLayOnHandsAmount());
        ResetAIType();
        // The overlays this pass's effects still ask for are added again.
        SpriteVisualEffect::FinishOverlays(*this);
        m_bonusStats.Clear();
        // Equipped effects go first, so timed effects work on derived statistics that already
        // include the equipment.
        if (!m_equippedEffects.Process(this)) nResult = FALSE;
        if (!m_timedEffects.Process(this)) nResult = FALSE;
        const BOOL bAgain = m_equippedEffects.m_repass || m_timedEffects.m_repass;
        // Bonuses are gathered apart and added once both lists are done, so a value written
        // directly by either list cannot overwrite them.
        m_derivedStats.AddBonuses(m_bonusStats);
        // The cap follows the bonuses: 4 attacks and a bonus of 2 make 6, which becomes 5.
        if (m_derivedStats.m_nNumberOfAttacks > MAX_ATTACKS) m_derivedStats.m_nNumberOfAttacks = MAX_ATTACKS;
        if (!bAgain) break;
    }
    return nResult;
}

// The display states the other players are told to take away once the
// evaluated state no longer holds them.
DWORD CGameSprite::HeldDisplayStates() const {
    const CDerivedStats& c = m_derivedStats;
    const DWORD nState = c.m_generalState;
    DWORD nHeld = 0;
    // Each kind is one bit, and the 23 kinds fit in the 32 bits of the result.
    auto Hold = [&nHeld](int nKind, BOOL bOn) {
        if (bOn) nHeld |= 1u << nKind;
    };
    Hold(0, (nState & STATE_BLUR) != 0);
    Hold(1, c.GetStat(62) != 0);
    Hold(2, (nState & (STATE_INVISIBLE | STATE_IMPROVED_INVISIBLE)) != 0);
    Hold(3, (nState & STATE_MIRRORED) != 0);
    Hold(4, c.GetStat(63) != 0);
    Hold(5, c.GetStat(64) != 0);
    Hold(6, c.GetStat(65) != 0);
    // The statistics do not run in kind order: 67 belongs to kind 7 and 66 to kind 8, in step with
    // the swapped entries in GetDisplayState.
    Hold(7, c.GetStat(67) != 0);
    Hold(8, c.GetStat(66) != 0);
    for (int nKind = 9; nKind < 23; nKind++) Hold(nKind, GetOverlayState(nKind - 9));
    return nHeld;
}

// Only endings are sent from here. If invisibility has gone from the derived state but is still
// displayed, kind 2 is posted with value 0; a state that is held, or not displayed, sends nothing.
void CGameSprite::SendEndedDisplayStates() {
    const DWORD nHeld = HeldDisplayStates();
    for (int nKind = 0; nKind < 23; nKind++) {
        const BOOL bEnded = (nHeld & (1u << nKind)) == 0;
        if (bEnded && GetDisplayState(nKind) != 0) {
            Post(new CMessageSetOverlay(m_id, m_id, static_cast<BYTE>(nKind), 0));
        }
    }
}

// Allegiance 7 joins the allies outright, while 5 joins only if the creature is not yet an ally, a
// familiar or a party member. From 30 upwards it is removed, and the remaining values leave the
// list alone.
void CGameSprite::UpdateAlliance(CVntGame* pGame) {
    if (pGame == nullptr) return;
    const BYTE nEA = GetAIType()->m_nEA;
    if (nEA == EA_ALLY || (nEA == EA_FAMILIAR_LIKE && !ListHolds(pGame->m_lstAllies, m_id) &&
                           !ListHolds(pGame->m_lstFamiliars, m_id) && pGame->GetCharacterPortraitNum(m_id) == -1)) {
        pGame->AddCharacterToAllies(m_id);
    } else if (nEA >= EA_NOT_ALLIED) {
        pGame->RemoveCharacterFromAllies(m_id);
    }
}

void CGameSprite::ApplyIntoxicationAndFatigue(CVntGame* pGame) {
    if (pGame == nullptr) return;
    CRuleTables& cRules = pGame->m_cRuleTables;
    CDerivedStats& c = m_derivedStats;
    if (c.m_nIntoxication > 0) {
        BYTE& nBase = BaseStat(BASE_INTOXICATION);
        if (m_nTicks % TICKS_PER_HOUR == 0 && nBase > 0) {
            LONG nFirst = 0;
            LONG nFall = 0;
            LONG nThird = 0;
            cRules.GetIntoxicationInfo(static_cast<BYTE>(c.m_nCON), nFirst, nFall, nThird);
            // A fall of 3 takes 10 to 7, and a fall of 12 takes it to 0 instead of wrapping the
            // byte. The modifiers below still use the derived value of this evaluation, which
            // follows the base at the next reload.
            nBase = static_cast<BYTE>(nFall >= nBase ? 0 : nFall > 0 ? nBase - nFall : nBase);
        }
        const LONG nLuck = cRules.m_tINTOXMOD.GetLongAt(0, c.m_nIntoxication);
        // Luck is changed in the derived statistics, which are reloaded before each round, so the
        // modifier does not pile up.
        c.m_nLuck = static_cast<SHORT>(c.m_nLuck + nLuck);
        if (nLuck != 0) AddIconOnce(m_portraitIcons, ICON_INTOXICATED);
        BYTE& nMorale = BaseStat(CGAMESPRITE_BASESTATS_MORALE);
        // Added as a LONG and then clamped, so 18 + 5 gives 20 and 2 - 4 gives 0 with no wrap in
        // the byte.
        const LONG nNew = static_cast<LONG>(nMorale) + cRules.m_tINTOXMOD.GetLongAt(1, c.m_nIntoxication);
        nMorale = static_cast<BYTE>(nNew < 0 ? 0 : nNew > MORALE_MAX ? MORALE_MAX : nNew);
    }
    // Unlike the part above, this is looked up even when the value is 0; the table entry decides
    // whether luck and the icon are affected.
    const LONG nLuck = cRules.m_tFATIGMOD.GetLongAt(0, c.m_nFatigue);
    c.m_nLuck = static_cast<SHORT>(c.m_nLuck + nLuck);
    if (nLuck != 0) AddIconOnce(m_portraitIcons, ICON_FATIGUED);
}

// Spells are taken only from levels whose slots fell in this evaluation. Going from 4 slots to 2
// with 3 memorised removes 3 - 2 = 1; with 2 memorised nothing is removed. Both arrays must hold
// an entry for each level.
void CGameSprite::TrimMemorisation(const WORD* pWizardSlots, const WORD* pPriestSlots) {
    for (SHORT i = 0; i < CDERIVEDSTATS_WIZARD_LEVELS; i++) {
        const LONG nSlots = m_derivedStats.m_aWizardLevels[i].m_nMaxMemorizableAfterEffects;
        const LONG nMemorised = m_memorizedSpellsMage[i].GetCount();
        if (nSlots < pWizardSlots[i] && nSlots < nMemorised) AdjustMemorizationMage(i, static_cast<SHORT>(nMemorised - nSlots));
    }
    for (SHORT i = 0; i < CDERIVEDSTATS_PRIEST_LEVELS; i++) {
        const LONG nSlots = m_derivedStats.m_aPriestLevels[i].m_nMaxMemorizableAfterEffects;
        const LONG nMemorised = m_memorizedSpellsPriest[i].GetCount();
        if (nSlots < pPriestSlots[i] && nSlots < nMemorised) {
            AdjustMemorizationPriest(i, static_cast<SHORT>(nMemorised - nSlots));
        }
    }
}

LONG CGameSprite::UpdateEffectSteppers(LONG nCount) {
    // What the effects hand on to run over time (colour fades, burning and
    // electrical deaths, poison, disease) lives as entries of the persistent
    // list; no effect leaves a stepper of its own, so this list is all there
    // is to step.
    m_derivedStats.m_cPersistentEffects.AIUpdate(this, nCount);
    return 1;
}
