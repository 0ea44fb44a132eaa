// Builders of ready-made effects that the effects, the projectiles and a few
// other subsystems share: each fills an entry cleared for its opcode, makes
// the effect with the factory and stamps it with its source (the object's
// position and id). The caller owns the effect.
#pragma once

#include <vector>

#include "AfxString.h"
#include "WinTypes.h"

class CButtonData;
class CGameEffect;
class CGameObject;
class CResRef;

// Opcode 206: protection from the spell (or item) named by the first 8
// characters of sSpell under a condition (parameter 2), for a duration, at a
// power, for a target type; timing 0, not dispellable.
CGameEffect* CreateSpellProtectionOnConditionEffect(CGameObject* pSource, const CString& sSpell, LONG nCondition,
                                                    DWORD nDuration, BYTE nPower, BYTE nTarget);

class CGameSprite;

// The step of one of the 16 directions (0 down the screen, 4 left, 8 up,
// 12 right). Any other direction is a programming error.
POINT GetDirectionOffset(SHORT nDirection);
// The point nDistance from ptStart along (dx, dy), truncated toward zero;
// the start itself for a zero vector.
POINT GetPointAlongVector(const POINT& ptStart, LONG dx, LONG dy, LONG nDistance);

// A feedback line over the creature while effect texts are shown: by string
// reference for value 0, else as the string's text followed by the value.
// Nothing for string reference -1 or an empty text.
void DisplayFeedbackWithValue(CGameSprite* pSprite, LONG nStrRef, LONG nValue);

// Opcode 12 of a damage type (DamageTypes), lasting, stamped; raised by the
// dealer's bonus for the damage type when the dealer is a creature.
CGameEffect* CreateDamageEffect(CGameObject* pSource, LONG nDamageType, LONG nDiceCount, LONG nDiceSize, LONG nAmount,
                                BYTE nPower, DWORD nSaveType);
CGameEffect* CreateMagicDamageEffect(CGameObject* pSource, LONG nDiceCount, LONG nDiceSize, LONG nAmount, BYTE nPower,
                                     DWORD nSaveType);
CGameEffect* CreateFireDamageEffect(CGameObject* pSource, LONG nDiceCount, LONG nDiceSize, LONG nAmount, BYTE nPower,
                                    DWORD nSaveType);
CGameEffect* CreateColdDamageEffect(CGameObject* pSource, LONG nDiceCount, LONG nDiceSize, LONG nAmount, BYTE nPower,
                                    DWORD nSaveType);
CGameEffect* CreateElectricityDamageEffect(CGameObject* pSource, LONG nDiceCount, LONG nDiceSize, LONG nAmount,
                                           BYTE nPower, DWORD nSaveType);
CGameEffect* CreateAcidDamageEffect(CGameObject* pSource, LONG nDiceCount, LONG nDiceSize, LONG nAmount, BYTE nPower,
                                    DWORD nSaveType);
CGameEffect* CreateCrushingDamageEffect(CGameObject* pSource, LONG nDiceCount, LONG nDiceSize, LONG nAmount,
                                        BYTE nPower, DWORD nSaveType);
// Raises a damage effect's flat amount by the creature's bonus percentage
// for its damage type, counting the dice at half their product; other
// effects and types without a bonus stay as they are.
void AdjustDamageByTypeBonus(CGameSprite* pSprite, CGameEffect* pEffect);

// Opcode 232: a colour fade on the creature it is given to, the colour in
// bytes 1 to 3 of parameter 1 and the period in byte 2 of parameter 2;
// lasting, not stamped.
CGameEffect* CreateColorFadeEffect(BYTE nRed, BYTE nGreen, BYTE nBlue, BYTE nPeriod);

// The sneak attack figures of a creature with a thief part.
LONG GetSneakAttackDiceCount(CGameSprite* pSprite);
inline LONG GetSneakAttackDieSize() { return 6; }
inline LONG GetSneakAttackEffectDuration() { return 420; }
LONG GetSneakAttackEffectModifier(CGameSprite* pSprite);
inline LONG GetSneakAttackModifierDuration() { return 70; }
// The creature's alignment byte: its law nibble (1 lawful, 2 neutral, 3
// chaotic) and its moral one (1 good, 2 neutral, 3 evil). The least the
// record screen's class change needs of the creature predicates.
BOOL IsAlignmentGood(CGameSprite* pSprite);
BOOL IsAlignmentEvil(CGameSprite* pSprite);
BOOL IsAlignmentNeutral(CGameSprite* pSprite);
BOOL IsAlignmentLawful(CGameSprite* pSprite);
BOOL IsAlignmentChaotic(CGameSprite* pSprite);

// What a sneak attack leaves on its target, sourced at the attacker, for a
// duration in seconds: opcode 287, which keeps the same attacker from
// striking so again while it lasts (not dispellable), and the to-hit (54) and
// damage (73) penalties of a skilled attacker (dispellable).
CGameEffect* CreateSneakAttackEffect(CGameObject* pSource, LONG nDuration);
CGameEffect* CreateToHitModifierEffect(CGameObject* pSource, LONG nModifier, LONG nDuration, BYTE nPower);
CGameEffect* CreateDamageModifierEffect(CGameObject* pSource, LONG nModifier, LONG nDuration, BYTE nPower);

// Opcode 276: removes every effect of an opcode from both of the creature's
// lists (parameter 1 = 0: all of them); target type 2, the power, lasting
// (timing 1), sourced at the object.
CGameEffect* CreateRemoveOpcodeEffect(CGameObject* pSource, DWORD nOpcode, BYTE nPower);

// A new action-bar button (the caller owns it) for ability 0 of the spell:
// its icon and target word, the spell's name as name and tooltip, count 0.
// Without the spell the button names the spell and shows nothing else.
CButtonData* CreateSpellButton(const CResRef& cSpell);

// Ready-made effects on the creature they are given to, stamped with the
// source; timed ones are dispellable, lasting ones not.
// Opcodes 3, 24, 74 and 45 for a duration, with a saving throw.
CGameEffect* CreateBerserkEffect(CGameObject* pSource, LONG nDuration, BYTE nPower, DWORD nSaveType);
CGameEffect* CreatePanicEffect(CGameObject* pSource, LONG nDuration, BYTE nPower, DWORD nSaveType);
CGameEffect* CreateBlindnessEffect(CGameObject* pSource, LONG nDuration, BYTE nPower, DWORD nSaveType);
CGameEffect* CreateStunEffect(CGameObject* pSource, LONG nDuration, BYTE nPower, DWORD nSaveType);
// Any opcode on the creature it is given to for a duration in seconds
// (timing 0), with its two parameters, power and saving throw.
CGameEffect* CreateTimedEffect(CGameObject* pSource, WORD nOpcode, LONG nParam1, LONG nParam2, LONG nDuration,
                               BYTE nPower, DWORD nSaveType);
// Opcode 128: confused for a duration, with a saving throw.
CGameEffect* CreateConfusionEffect(CGameObject* pSource, LONG nDuration, BYTE nPower, DWORD nSaveType);
// Opcode 174: the sound played on the creature; lasting.
CGameEffect* CreatePlaySoundEffect(CGameObject* pSource, const CResRef& cSound, BYTE nPower);
// Opcode 142: a portrait icon for a duration.
CGameEffect* CreatePortraitIconEffect(CGameObject* pSource, LONG nIcon, LONG nDuration, BYTE nPower,
                                      DWORD nSaveType);
// Opcode 175: held whatever the creature is, for a duration.
CGameEffect* CreateHoldBySpecifierEffect(CGameObject* pSource, LONG nDuration, BYTE nPower, DWORD nSaveType);
// Opcode 54: to-hit changed by an amount for a duration.
CGameEffect* CreateThac0Effect(CGameObject* pSource, LONG nAmount, LONG nDuration, BYTE nPower);
// Opcode 18: maximum hit points raised for a duration (0: for good), for a
// target type.
CGameEffect* CreateMaxHitPointsEffect(CGameObject* pSource, LONG nAmount, LONG nDuration, BYTE nPower, BYTE nTarget);
// Opcode 139: a string shown over the creature; lasting.
CGameEffect* CreateDisplayStringEffect(CGameObject* pSource, LONG nStrRef, BYTE nPower, DWORD nSaveType);
// Opcode 233: the expansion projectile of an index fired at the creature;
// lasting.
CGameEffect* CreateFireExpansionProjectileEffect(CGameObject* pSource, LONG nIndex, BYTE nPower, DWORD nSaveType);
// Opcode 68: the creature unsummoned after a delay in seconds.
CGameEffect* CreateUnsummonEffect(CGameObject* pSource, LONG nDelay, BYTE nPower);

// Creature predicates the expansion's effects test (on the creature's script
// specifier and its current statistics).
// Race 108, 115 or 167.
BOOL IsRaceOneOf108_115_167(CGameSprite* pSprite);
// Fire (cold) resistance of 100 or more.
BOOL HasFullFireResistance(CGameSprite* pSprite);
BOOL HasFullColdResistance(CGameSprite* pSprite);
// The current state has a death bit (0x800, 0x80 or 0x40).
BOOL IsCreatureDead(CGameSprite* pSprite);
// The large animations, whose overlays and puddles are drawn bigger.
BOOL HasAnimationGroupA(CGameSprite* pSprite);
// One allegiance 30 or less and the other 200 or more.
BOOL IsOpposingSide(CGameSprite* pA, CGameSprite* pB);

// New effects (the caller owns them) from every feature of the first
// ability of a spell, cast by nobody and sourced at the creature's position
// and id; none for a spell that cannot be had.
std::vector<CGameEffect*> GetSpellAbilityEffects(CGameSprite* pSprite, const CResRef& cSpell);
