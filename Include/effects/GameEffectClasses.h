// The class of each effect opcode. Every class holds what CGameEffect holds
// and no more; the classes differ in their apply operation, in the dice flag
// with which they read an item entry's words at 28 and 32 (dice count and
// size, or the highest and lowest level of the target) and in whether they
// give the dice pair back when turned into an entry (UsesDice). Opcodes that
// share a class keep their own opcode in the record: 176 is built as 126's
// class, 185 as 175's, 235 as 140's, 253 as 0's, 266 as 126's, 285 as 39's
// and 290 as 206's. Opcodes 61 and 257 have no class.
//
// An apply operation lives with the rules of its opcode; an opcode without
// rules of its own applies as an effect that changes nothing
// (GameEffectPending.cpp), so that it is admitted, timed, kept, copied,
// saved and sent like any other and loses nothing of its record.
#pragma once

#include <vector>

#include "effects/GameEffect.h"

// A class on CGameEffect with the dice flag DICE and the UsesDice answer
// USES_DICE; its apply operation is defined apart, and so are the further
// overrides MEMBERS declares.
#define CGAMEEFFECT_CLASS_WITH(NAME, DICE, USES_DICE, MEMBERS)                                              \
    class NAME : public CGameEffect {                                                                       \
    public:                                                                                                 \
        NAME(const ITEM_EFFECT* pEntry, const POINT& ptSource, LONG sourceId, LONG nTargetX, LONG nTargetY) \
            : CGameEffect(pEntry, ptSource, sourceId, nTargetX, nTargetY, DICE) {}                          \
        CGameEffect* Copy() const override { return CopyAs<NAME>(); }                                       \
        BOOL ApplyEffect(CGameSprite* pSprite) override;                                                    \
        BOOL UsesDice() const override { return USES_DICE; }                                                \
        MEMBERS                                                                                             \
    };

#define CGAMEEFFECT_CLASS(NAME, DICE, USES_DICE) CGAMEEFFECT_CLASS_WITH(NAME, DICE, USES_DICE, )

// A class on an intermediate base, which sets the dice flag itself.
#define CGAMEEFFECT_CLASS_ON(NAME, BASE, DICE, USES_DICE)                                                     \
    class NAME : public BASE {                                                                              \
    public:                                                                                                 \
        NAME(const ITEM_EFFECT* pEntry, const POINT& ptSource, LONG sourceId, LONG nTargetX, LONG nTargetY) \
            : BASE(pEntry, ptSource, sourceId, nTargetX, nTargetY) {}                                       \
        CGameEffect* Copy() const override { return CopyAs<NAME>(); }                                       \
        BOOL ApplyEffect(CGameSprite* pSprite) override;                                                    \
        BOOL UsesDice() const override { return USES_DICE; }                                                \
    };

// A class whose start hook is its own as well.
#define CGAMEEFFECT_CLASS_STARTS(NAME, DICE, USES_DICE) \
    CGAMEEFFECT_CLASS_WITH(NAME, DICE, USES_DICE, void OnStart(CGameSprite* pSprite) override;)

// A class whose effect text is its own as well.
#define CGAMEEFFECT_CLASS_SHOWS(NAME, DICE, USES_DICE) \
    CGAMEEFFECT_CLASS_WITH(NAME, DICE, USES_DICE, void DisplayEffectText(CGameSprite* pSprite) override;)

// A class whose apply, at parameter 2 of 0 and any timing but lasting, only
// adds to one statistic of the bonus record; its constructor tells the pass
// which (CGameEffectPassState::m_nPassBonusField), and the pass makes that change
// itself. Nothing derives from it, so no override can be passed by.
#define CGAMEEFFECT_CLASS_BONUS(NAME, DICE, USES_DICE)                                                        \
    class NAME final : public CGameEffect {                                                                 \
    public:                                                                                                 \
        NAME(const ITEM_EFFECT* pEntry, const POINT& ptSource, LONG sourceId, LONG nTargetX, LONG nTargetY) \
            : CGameEffect(pEntry, ptSource, sourceId, nTargetX, nTargetY, DICE) {                           \
            SetPassBonus();                                                                                 \
        }                                                                                                   \
        CGameEffect* Copy() const override { return CopyAs<NAME>(); }                                       \
        BOOL ApplyEffect(CGameSprite* pSprite) override;                                                    \
        BOOL UsesDice() const override { return USES_DICE; }                                                \
                                                                                                            \
    private:                                                                                                \
        void SetPassBonus();                                                                                \
    };

// The summonings that draw their creatures from a rule table (240, 243, 246,
// 248) and the direct summoning (259).
#include "effects/GameEffectSummonFromTable.h"

CGAMEEFFECT_CLASS_BONUS(CGameEffectAC, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectAttackNo, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectAwaken, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectBerserk, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectCalm, FALSE, FALSE)
CGAMEEFFECT_CLASS_STARTS(CGameEffectCharm, FALSE, FALSE)
CGAMEEFFECT_CLASS_BONUS(CGameEffectCHR, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectColorChange, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectColorGlowSolid, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectColorGlowPulse, FALSE, FALSE)
CGAMEEFFECT_CLASS_BONUS(CGameEffectCON, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectCurePoison, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectDefrost, FALSE, FALSE)
CGAMEEFFECT_CLASS_BONUS(CGameEffectDEX, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectHaste, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectHeal, TRUE, TRUE)
CGAMEEFFECT_CLASS_BONUS(CGameEffectINT, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectInvisible, FALSE, FALSE)
CGAMEEFFECT_CLASS_BONUS(CGameEffectLore, FALSE, FALSE)
CGAMEEFFECT_CLASS_BONUS(CGameEffectLuck, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectMorale, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectPanic, FALSE, FALSE)
CGAMEEFFECT_CLASS_STARTS(CGameEffectPoison, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectRemoveCurse, FALSE, FALSE)
CGAMEEFFECT_CLASS_BONUS(CGameEffectResistAcid, FALSE, FALSE)
CGAMEEFFECT_CLASS_BONUS(CGameEffectResistCold, FALSE, FALSE)
CGAMEEFFECT_CLASS_BONUS(CGameEffectResistElectricity, FALSE, FALSE)
CGAMEEFFECT_CLASS_BONUS(CGameEffectResistFire, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectResistMagic, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectResurrect, FALSE, FALSE)
CGAMEEFFECT_CLASS_BONUS(CGameEffectSaveVsDeath, FALSE, FALSE)
CGAMEEFFECT_CLASS_BONUS(CGameEffectSaveVsWands, FALSE, FALSE)
CGAMEEFFECT_CLASS_BONUS(CGameEffectSaveVsPoly, FALSE, FALSE)
CGAMEEFFECT_CLASS_BONUS(CGameEffectSaveVsBreath, FALSE, FALSE)
CGAMEEFFECT_CLASS_BONUS(CGameEffectSaveVsSpell, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectSilence, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectSleep, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectSlow, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectSparkle, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectSpellMemorizationMage, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectStoneToFlesh, FALSE, FALSE)
CGAMEEFFECT_CLASS_BONUS(CGameEffectSTR, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectStun, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectUnstun, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectVisible, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectVocalize, FALSE, FALSE)
CGAMEEFFECT_CLASS_BONUS(CGameEffectWIS, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectSingleColorPulseAll, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectColorTintSolid, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectColorLightSolid, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectAnimationChange, FALSE, FALSE)
CGAMEEFFECT_CLASS_BONUS(CGameEffectTHAC0, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectSlay, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectAlignmentReversal, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectAlignmentChange, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectDispelEffects, FALSE, FALSE)
CGAMEEFFECT_CLASS_BONUS(CGameEffectSkillStealth, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectCastingFailure, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectSpellMemorizationCleric, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectInfravision, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectInfravisionOff, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectBlur, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectTranslucent, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectSummon, FALSE, FALSE)
CGAMEEFFECT_CLASS_SHOWS(CGameEffectUnsummon, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectNonDetection, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectEndNonDetection, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectSexChange, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectAIChange, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectDamageMod, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectBlindness, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectCureBlindness, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectFeeblemindedness, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectCureFeeblemindedness, FALSE, FALSE)
CGAMEEFFECT_CLASS_STARTS(CGameEffectDisease, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectCureDisease, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectDeafness, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectCureDeafness, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectSetAIScript, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectImmunityToProjectile, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectResistMagicFire, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectResistMagicCold, FALSE, FALSE)
CGAMEEFFECT_CLASS_BONUS(CGameEffectResistSlashing, FALSE, FALSE)
CGAMEEFFECT_CLASS_BONUS(CGameEffectResistCrushing, FALSE, FALSE)
CGAMEEFFECT_CLASS_BONUS(CGameEffectResistPiercing, FALSE, FALSE)
CGAMEEFFECT_CLASS_BONUS(CGameEffectResistMissile, FALSE, FALSE)
CGAMEEFFECT_CLASS_BONUS(CGameEffectSkillLockPicking, FALSE, FALSE)
CGAMEEFFECT_CLASS_BONUS(CGameEffectSkillTraps, FALSE, FALSE)
CGAMEEFFECT_CLASS_BONUS(CGameEffectSkillPickPocket, FALSE, FALSE)
CGAMEEFFECT_CLASS_BONUS(CGameEffectFatigue, FALSE, FALSE)
CGAMEEFFECT_CLASS_BONUS(CGameEffectIntoxication, FALSE, FALSE)
CGAMEEFFECT_CLASS_BONUS(CGameEffectSkillTracking, FALSE, FALSE)
CGAMEEFFECT_CLASS_BONUS(CGameEffectLevel, FALSE, FALSE)
CGAMEEFFECT_CLASS_BONUS(CGameEffectSTRExtra, FALSE, FALSE)
CGAMEEFFECT_CLASS_STARTS(CGameEffectRegeneration, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectDurationMod, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectProtectionFromCreature, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectImmunityToEffect, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectImmunityToSpellLevel, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectName, FALSE, FALSE)
CGAMEEFFECT_CLASS_BONUS(CGameEffectXP, FALSE, FALSE)
CGAMEEFFECT_CLASS_BONUS(CGameEffectGold, FALSE, FALSE)
CGAMEEFFECT_CLASS_BONUS(CGameEffectMoraleBreak, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectPortrait, FALSE, FALSE)
CGAMEEFFECT_CLASS_BONUS(CGameEffectReputation, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectHoldCreature, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectRetreatFrom, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectCreateWeapon, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectDestroyWeapon, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectEquipWeapon, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectDither, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectDetectAlignment, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectDispelInvisible, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectShowArea, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectShowCreatures, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectMirrorImage, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectImmunityToWeapon, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectVisualAnimationEffect, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectCreateItem, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectDestroyItem, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectTeleport, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectKnock, FALSE, FALSE)
// Movement rate: the base game's (126, 176) and the expansion's (266).
class CGameEffectMovementRate : public CGameEffect {
public:
    CGameEffectMovementRate(const ITEM_EFFECT* pEntry, const POINT& ptSource, LONG sourceId, LONG nTargetX,
                            LONG nTargetY)
        : CGameEffect(pEntry, ptSource, sourceId, nTargetX, nTargetY, FALSE) {}
    CGameEffect* Copy() const override { return CopyAs<CGameEffectMovementRate>(); }
    BOOL ApplyEffect(CGameSprite* pSprite) override;

private:
    BOOL ApplyExpansionRate(CGameSprite* pSprite);
};
CGAMEEFFECT_CLASS(CGameEffectRandomSummon, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectConfusion, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectNonCumulativeAid, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectNonCumulativeBless, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectNonCumulativeChant, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectNonCumulativeDrawUponHolyMight, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectNonCumulativeLuck, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectPetrification, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectForceVisible, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectNonCumulativeChantBad, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectSetSequence, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectDisplayString, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectCastingGlow, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectVisualSpellHit, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectPortraitIcon, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectReplaceItem, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectDisableButton, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectDisableSpellType, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectCastSpell, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectLearnSpell, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectCastSpellPoint, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectIdentify, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectDetectTraps, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectReplaceSelf, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectPlayMovie, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectSanctuary, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectEntangle, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectMinorGlobe, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectShield, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectWeb, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectGrease, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectMirrorImageCount, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectRemoveSanctuary, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectRemovePanic, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectRemoveHold, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectRemoveMovementRate, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectRemoveIntoxication, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectImmobilize, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectMagicResistance, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectMissileThac0Bonus, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectRemoveCreature, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectImmunityToPortraitIcon, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectPlayHitEffect, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectAddInnateSpell, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectRemoveInnateSpell, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectResistPoison, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectPlaySound, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectHoldCreatureByType, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectApplyEffectFileByType, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectToHitBonusVsType, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectDamageBonusVsType, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectRestrictItem, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectRestrictItemType, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectApplyEffectWithItem, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectApplyEffectWithItemType, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectNoJumpSpaceCheck, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectMoveToArea, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectSetLocalVariable, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectCastClearsItemTimer, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectMentalSpeed, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectPhysicalSpeed, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectCastingLevelBonus, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectSummonFamiliar, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectSeeInvisible, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectUnused194, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectLinkedToProtagonist, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectUnused197, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectUnused198, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectUnused199, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectUnused200, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectUnused201, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectUnused202, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectUnused203, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectUnused204, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectUnused205, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectProtectionFromSpell, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectUnused207, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectMinimumHitPoints, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectUnused209, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectStunByHitPoints, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectUnused211, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectUnused212, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectUnused214, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectUnused215, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectUnused217, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectProtectiveLayers, TRUE, TRUE)
CGAMEEFFECT_CLASS(CGameEffectUnused219, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectUnused220, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectUnused221, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectUnused222, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectUnused223, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectUnused224, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectUnused225, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectUnused226, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectUnused227, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectUnused228, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectUnused229, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectUnused230, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectUnused231, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectColorFade, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectFireExpansionProjectile, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectColdDamageByFireResistance, TRUE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectColdOrPanicByRace, TRUE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectCrushingDamageByRace, TRUE, TRUE)
CGAMEEFFECT_CLASS(CGameEffectAllSavingThrows, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectSlowPoison, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectLifeTransfer, TRUE, TRUE)
CGAMEEFFECT_CLASS(CGameEffectStateOverlay, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectCombatBonus, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectCombatPenalty, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectRepeatingFireFrenzy, TRUE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectAttackSaveBonus, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectAttackSavePenalty, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectColdDamageAndHold, TRUE, TRUE)
CGAMEEFFECT_CLASS(CGameEffectFireDamageByRace, TRUE, TRUE)
CGAMEEFFECT_CLASS(CGameEffectRemoveBySource, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectElementalAura, TRUE, TRUE)
CGAMEEFFECT_CLASS(CGameEffectConfusionAura, TRUE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectSpellProtection, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectDeactivate, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectOpcodeImmunity, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectSplitImages, FALSE, FALSE)
CGAMEEFFECT_CLASS_STARTS(CGameEffectChangeAllegiance, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectShockPulse, TRUE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectPanicPulse, TRUE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectCureConfusion, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectGrantAbility1, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectGrantAbility2, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectGrantAbility3, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectGrantAbility4, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectGrantAbility5, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectGrantAbility6, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectGrantAbility7, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectRemoveGrantedAbilities, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectRemoveByOpcode, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectSoulDrain, TRUE, TRUE)
CGAMEEFFECT_CLASS(CGameEffectSpreadingFlame, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectBattleFrenzy, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectTurnUndead, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectAcidPulse, TRUE, TRUE)
CGAMEEFFECT_CLASS(CGameEffectHideHitPoints, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectFloatingText, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectSlayByKind, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectTracking, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectSneakAttackImmunity, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectStateFlag, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectActivateGem, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectRaceStrike, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectCureFatigue, FALSE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectForwardBlast, TRUE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectGrowthAura, TRUE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectTextAura, TRUE, FALSE)
CGAMEEFFECT_CLASS(CGameEffectSetReturnVariable, FALSE, FALSE)

// Damage: hit points taken by type, resistance and difficulty, with its
// hit sound and its feedback line; kills through a death effect.
class CGameEffectDamage : public CGameEffect {
public:
    CGameEffectDamage(const ITEM_EFFECT* pEntry, const POINT& ptSource, LONG sourceId, LONG nTargetX, LONG nTargetY)
        : CGameEffect(pEntry, ptSource, sourceId, nTargetX, nTargetY, TRUE) {}
    CGameEffect* Copy() const override;
    BOOL ApplyEffect(CGameSprite* pSprite) override;
    // The attack triggers to the target, whatever the source's flags.
    void OnStart(CGameSprite* pSprite) override;
    // Mirror images and protective layers take the blow first.
    BOOL CheckSave(CGameSprite* pSprite, BYTE* pRolls) override;
    BOOL UsesDice() const override { return TRUE; }
    // The damage reports itself (ReportDamage).
    void DisplayEffectText(CGameSprite* /*pSprite*/) override {}
    // The feedback line of a hit with what was resisted.
    virtual void ReportDamage(CGameSprite* pSprite, LONG nResisted);
    // The name of the damage type; empty for a type without one.
    CString GetDamageTypeName() const;
    // The hit sound of a type on the creature, never the same variant twice.
    void PlayHitSound(DWORD nType, CGameSprite* pSprite);
    // Every name PlayHitSound can play, each once.
    static std::vector<CString> GetHitSoundNames();
    // Dealt period by period by a lasting entry (a poison, a disease): the
    // log names it as such when nobody is named for it.
    BOOL m_bLasting = FALSE;
};

// Death: kills the creature by the kind in parameter 2.
class CGameEffectDeath : public CGameEffect {
public:
    CGameEffectDeath(const ITEM_EFFECT* pEntry, const POINT& ptSource, LONG sourceId, LONG nTargetX, LONG nTargetY)
        : CGameEffect(pEntry, ptSource, sourceId, nTargetX, nTargetY, FALSE) {}
    CGameEffect* Copy() const override { return CopyAs<CGameEffectDeath>(); }
    BOOL ApplyEffect(CGameSprite* pSprite) override;
    // The death triggers and the death variable.
    void OnStart(CGameSprite* pSprite) override;
    // No text for a body, a statue, or parameter 1 = 1.
    void DisplayEffectText(CGameSprite* pSprite) override;
};

// Maximum hit points; starting it does nothing.
class CGameEffectHitPoints : public CGameEffect {
public:
    CGameEffectHitPoints(const ITEM_EFFECT* pEntry, const POINT& ptSource, LONG sourceId, LONG nTargetX,
                         LONG nTargetY)
        : CGameEffect(pEntry, ptSource, sourceId, nTargetX, nTargetY, TRUE) {
        m_bPassMaxHitPoints = TRUE;
    }
    CGameEffect* Copy() const override { return CopyAs<CGameEffectHitPoints>(); }
    BOOL ApplyEffect(CGameSprite* pSprite) override;
    void OnStart(CGameSprite* /*pSprite*/) override {}
    BOOL UsesDice() const override { return TRUE; }
    // Whether the creature stands as the apply asks before it changes
    // anything: hit points above 0 and none of the death states.
    static BOOL StandsForPass(const CGameSprite* pSprite);
};

// Two inert effects with a start hook of their own, which does nothing, as
// the base's does.
class CGameEffectUnused213 : public CGameEffect {
public:
    CGameEffectUnused213(const ITEM_EFFECT* pEntry, const POINT& ptSource, LONG sourceId, LONG nTargetX,
                         LONG nTargetY)
        : CGameEffect(pEntry, ptSource, sourceId, nTargetX, nTargetY, FALSE) {}
    CGameEffect* Copy() const override { return CopyAs<CGameEffectUnused213>(); }
    BOOL ApplyEffect(CGameSprite* pSprite) override;
    void OnStart(CGameSprite* pSprite) override;
};

class CGameEffectUnused216 : public CGameEffect {
public:
    CGameEffectUnused216(const ITEM_EFFECT* pEntry, const POINT& ptSource, LONG sourceId, LONG nTargetX,
                         LONG nTargetY)
        : CGameEffect(pEntry, ptSource, sourceId, nTargetX, nTargetY, FALSE) {}
    CGameEffect* Copy() const override { return CopyAs<CGameEffectUnused216>(); }
    BOOL ApplyEffect(CGameSprite* pSprite) override;
    void OnStart(CGameSprite* pSprite) override;
};

// A polymorph keeps the shape it read from its creature file, so that the
// passes after the first rebuild neither a creature nor an animation.
class CGameEffectPolymorph : public CGameEffect {
public:
    static constexpr int NUM_SHAPE_STATS = 23;
    CGameEffectPolymorph(const ITEM_EFFECT* pEntry, const POINT& ptSource, LONG sourceId, LONG nTargetX,
                         LONG nTargetY)
        : CGameEffect(pEntry, ptSource, sourceId, nTargetX, nTargetY, FALSE) {}
    CGameEffect* Copy() const override { return CopyAs<CGameEffectPolymorph>(); }
    BOOL ApplyEffect(CGameSprite* pSprite) override;
    BOOL UsesDice() const override { return FALSE; }

private:
    // Reads the shape from a temporary creature of the resource; FALSE when
    // none can be made.
    BOOL ReadShape();

    BOOL m_bShapeRead = FALSE;
    WORD m_nShapeAnimation = 0;
    BYTE m_aShapeColors[7] = {};
    SHORT m_anShapeStats[NUM_SHAPE_STATS] = {};
};

// The familiar's bond is applied again when its creature is read from an
// entry list, so that the familiar finds its master at once.
class CGameEffectFamiliarBond : public CGameEffect {
public:
    CGameEffectFamiliarBond(const ITEM_EFFECT* pEntry, const POINT& ptSource, LONG sourceId, LONG nTargetX,
                            LONG nTargetY)
        : CGameEffect(pEntry, ptSource, sourceId, nTargetX, nTargetY, FALSE) {}
    CGameEffect* Copy() const override { return CopyAs<CGameEffectFamiliarBond>(); }
    BOOL ApplyEffect(CGameSprite* pSprite) override;
    BOOL OnLoadFromItemEffect(CGameSprite* pOwner) override { return ApplyEffect(pOwner); }
};
