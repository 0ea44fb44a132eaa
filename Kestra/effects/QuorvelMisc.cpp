/*
 * Builds game effects from a few arguments, and holds small helpers for offsets, feedback text,
 * sneak attack numbers and alignment tests. The builders share one path: a cleared ITEM_EFFECT is
 * filled in, Stamped turns it into a CGameEffect and writes the source's position and id on it,
 * and some builders then set further fields on the finished effect. TimedOnTarget, TimedWithSave
 * and Lasting carry the common settings, so their callers mainly choose the opcode and the
 * parameter that holds the value. A builder returns null when the creation gives null, and
 * applying the effect is left to the caller.
 */
#include "effects/QuorvelMisc.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/TkAssert.h"
#include "base/TkUtil.h"
#include "creatures/GameSprite.h"
#include "effects/DamageTypes.h"
#include "effects/EffectSupport.h"
#include "effects/GameEffect.h"
#include "messages/MessageDoor.h"
#include "objects/GameObject.h"
#include "res/TkResRef.h"

namespace {

constexpr DWORD OPCODE_REMOVE_BY_OPCODE = 276;
// CreateDamageEffect and CreateColorFadeEffect write the same target type as a plain 2, so a
// change here does not reach them.
constexpr BYTE TARGET_PRESET = 2;

// An entry cleared for the opcode, with no resource name.
ITEM_EFFECT ClearedEntry(WORD nOpcode) {
    ITEM_EFFECT cEntry;
    // The zeroing has to come first, as it would wipe whatever ClearItemEffect writes for the
    // opcode.
    memset(static_cast<void*>(&cEntry), 0, sizeof(cEntry));
    CGameEffect::ClearItemEffect(&cEntry, nOpcode);
    return cEntry;
}

// Turns a filled entry into an effect. A null pSource is allowed: the effect then keeps the source
// id of -1 and the (-1, -1) points it was created with. The result can be null, so callers that
// touch it afterwards test it first.
CGameEffect* Stamped(ITEM_EFFECT& cEntry, CGameObject* pSource) {
    const POINT ptNone = {-1, -1};
    CGameEffect* pEffect = CGameEffect::CreateFromItemEffect(&cEntry, ptNone, -1, ptNone);
    if (pEffect != nullptr && pSource != nullptr) {
        pEffect->m_source = pSource->m_pos;
        pEffect->m_sourceId = pSource->GetId();
    }
    return pEffect;
}

}  // namespace

// The condition travels in dwFlags and the spell's name in the resource field. Unlike the timed
// builders further down, this one takes the target type from the caller and an unsigned duration,
// which therefore needs no lower bound.
CGameEffect* CreateSpellProtectionOnConditionEffect(CGameObject* pSource, const CString& sSpell, LONG nCondition,
                                                    DWORD nDuration, BYTE nPower, BYTE nTarget) {
    ITEM_EFFECT cEntry = ClearedEntry(static_cast<WORD>(CGameEffect::OPCODE_PROTECTION_FROM_SPELL));
    CResRef(sSpell).CopyToBytes(cEntry.res);
    cEntry.dwFlags = nCondition;
    cEntry.duration = nDuration;
    cEntry.spellLevel = nPower;
    cEntry.targetType = nTarget;
    cEntry.durationType = static_cast<WORD>(CGameEffect::TIMING_DURATION);
    return Stamped(cEntry, pSource);
}

namespace {

// Entry 0 points along +y, 4 along -x, 8 along -y and 12 along +x. Entries n and n + 8 are exact
// opposites, such as {-10, 18} at 1 and {10, -18} at 9, and an edit should keep them so.
constexpr POINT DIRECTION_OFFSETS[16] = {{0, 20},    {-10, 18},  {-19, 14}, {-25, 8},  {-20, 0},  {-25, -8},
                                         {-19, -14}, {-10, -18}, {0, -20},  {10, -18}, {19, -14}, {25, -8},
                                         {20, 0},    {25, 8},    {19, 14},  {10, 18}};

// The feedback option of the effect texts.
constexpr LONG FEEDBACK_EFFECT_TEXTS = 0x8;

constexpr DWORD OPCODE_COLOR_FADE = 232;

// The classes with a thief part, whose level is part 4.
constexpr BYTE THIEF_PART = 4;
// Guards both sneak attack helpers, so that part THIEF_PART is only asked of the classes listed
// here. A class added to the list gets sneak attack dice as well as the modifier.
BOOL HasThiefPart(const CGameSprite* pSprite) {
    switch (pSprite->m_typeAI.GetClass()) {
        case 4:
        case 9:
        case 10:
        case 13:
        case 15:
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace

POINT GetDirectionOffset(SHORT nDirection) {
    // The check keeps the index inside the 16 entries; a direction out of range asserts and yields
    // a zero offset.
    if (nDirection < 0 || nDirection > 15) {
        TK_ASSERT(FALSE);
        return POINT{0, 0};
    }
    return DIRECTION_OFFSETS[nDirection];
}

// Returns the point nDistance away from ptStart in the direction (dx, dy). For (3, 4) and a
// distance of 10, the squared length is 25, s is sqrt(100 / 25) = 2, and the offset is (6, 8). The
// casts drop fractions towards zero, and squaring the distance makes its sign irrelevant.
POINT GetPointAlongVector(const POINT& ptStart, LONG dx, LONG dy, LONG nDistance) {
    // A vector of no length has no direction and would divide by zero below.
    if (dx == 0 && dy == 0) return ptStart;
    // Computed in double, because the squares of large LONG values would overflow.
    const double dLength2 = static_cast<double>(dx) * dx + static_cast<double>(dy) * dy;
    const double s = std::sqrt(static_cast<double>(nDistance) * nDistance / dLength2);
    return POINT{ptStart.x + static_cast<LONG>(dx * s), ptStart.y + static_cast<LONG>(dy * s)};
}

// Shows a text over the creature's name, with the value in brackets if it is not 0. A reference of
// -1, or the feedback option being off, shows nothing.
void DisplayFeedbackWithValue(CGameSprite* pSprite, LONG nStrRef, LONG nValue) {
    if (nStrRef == -1 || (EffectSupport::FeedbackOptions() & FEEDBACK_EFFECT_TEXTS) == 0) return;
    const LONG nId = pSprite->GetId();
    // Without a value the text needs no formatting, so only its reference is posted. Otherwise the
    // text is fetched here to append the number, as in "text (5)", and an empty text posts
    // nothing.
    if (nValue == 0) {
        EffectSupport::Post(new CMessageDisplayTextRef(CMessageDisplayTextRef::SUBTYPE_DISPLAY, nId, nId,
                                                       pSprite->GetNameRef(), nStrRef, pSprite->GetNameColor(),
                                                       CGameEffect::TEXT_COLOR, -1));
        return;
    }
    const CString sText = EffectSupport::FetchText(nStrRef);
    if (sText.IsEmpty()) return;
    CString sLine;
    sLine.Format("%s (%d)", static_cast<LPCSTR>(sText), static_cast<int>(nValue));
    EffectSupport::Post(new CMessageDisplayText(nId, nId, pSprite->GetName(), sLine, pSprite->GetNameColor(),
                                                CGameEffect::TEXT_COLOR, -1, 0));
}

CGameEffect* CreateDamageEffect(CGameObject* pSource, LONG nDamageType, LONG nDiceCount, LONG nDiceSize, LONG nAmount,
                                BYTE nPower, DWORD nSaveType) {
    ITEM_EFFECT cEntry = ClearedEntry(static_cast<WORD>(CGameEffect::OPCODE_DAMAGE));
    cEntry.dwFlags = nDamageType;
    cEntry.numDice = nDiceCount;
    cEntry.diceSize = nDiceSize;
    cEntry.effectAmount = nAmount;
    cEntry.spellLevel = nPower;
    cEntry.savingThrow = nSaveType;
    cEntry.targetType = 2;
    cEntry.durationType = static_cast<WORD>(CGameEffect::TIMING_PERMANENT);
    CGameEffect* pEffect = Stamped(cEntry, pSource);
    // The object type is tested before the cast, since only a sprite has the derived stats the
    // bonus is read from. The bonus is worked into the amount now, so this function takes the
    // source's stats as they are at creation.
    if (pEffect != nullptr && pSource != nullptr && pSource->GetObjectType() == CGameObject::TYPE_SPRITE) {
        AdjustDamageByTypeBonus(static_cast<CGameSprite*>(pSource), pEffect);
    }
    return pEffect;
}

// Each builder fixes the damage type and passes the rest on unchanged, so behaviour common to them
// belongs in CreateDamageEffect.
#define QV_DAMAGE_BUILDER(NAME, TYPE)                                                                   \
    CGameEffect* NAME(CGameObject* pSource, LONG nDiceCount, LONG nDiceSize, LONG nAmount, BYTE nPower, \
                      DWORD nSaveType) {                                                                \
        return CreateDamageEffect(pSource, TYPE, nDiceCount, nDiceSize, nAmount, nPower, nSaveType);    \
    }
QV_DAMAGE_BUILDER(CreateMagicDamageEffect, DamageTypes::TYPE_MAGIC)
QV_DAMAGE_BUILDER(CreateFireDamageEffect, DamageTypes::TYPE_FIRE)
QV_DAMAGE_BUILDER(CreateColdDamageEffect, DamageTypes::TYPE_COLD)
QV_DAMAGE_BUILDER(CreateElectricityDamageEffect, DamageTypes::TYPE_ELECTRICITY)
QV_DAMAGE_BUILDER(CreateAcidDamageEffect, DamageTypes::TYPE_ACID)
QV_DAMAGE_BUILDER(CreateCrushingDamageEffect, DamageTypes::TYPE_CRUSHING)
#undef QV_DAMAGE_BUILDER

// The bonus percentages are kept in the order fire, cold, electricity, acid,
// magic, poison, slashing, piercing, crushing, missile.
void AdjustDamageByTypeBonus(CGameSprite* pSprite, CGameEffect* pEffect) {
    // Changes the effect in place, so a second call on the same effect would add the bonus again.
    if (pEffect->m_effectId != CGameEffect::OPCODE_DAMAGE) return;
    int nSlot = -1;
    // The damage type sits in the upper 16 bits of the flags; the lower half is masked off so that
    // it cannot prevent a match. A type without a slot leaves the amount as it is.
    switch (pEffect->m_dwFlags & static_cast<LONG>(0xFFFF0000)) {
        case DamageTypes::TYPE_FIRE:
            nSlot = 0;
            break;
        case DamageTypes::TYPE_COLD:
            nSlot = 1;
            break;
        case DamageTypes::TYPE_ELECTRICITY:
            nSlot = 2;
            break;
        case DamageTypes::TYPE_ACID:
            nSlot = 3;
            break;
        case DamageTypes::TYPE_MAGIC:
        case DamageTypes::TYPE_HIGH:
            nSlot = 4;
            break;
        case DamageTypes::TYPE_POISON:
            nSlot = 5;
            break;
        case DamageTypes::TYPE_SLASHING:
            nSlot = 6;
            break;
        case DamageTypes::TYPE_PIERCING:
            nSlot = 7;
            break;
        case DamageTypes::TYPE_CRUSHING:
        case DamageTypes::TYPE_NON_LETHAL:
            nSlot = 8;
            break;
        case DamageTypes::TYPE_MISSILE:
            nSlot = 9;
            break;
        default:
            return;
    }
    const LONG nBonus = pSprite->m_derivedStats.m_anDamageMods[nSlot];
    if (nBonus == 0) return;
    // Wide and held to the amount's 32 bits, whatever the record's dice.
    const LONG nBase = ClampToLong(pEffect->m_effectAmount + LONGLONG{pEffect->m_numDice} * pEffect->m_diceSize / 2);
    // The percentage is taken of the flat amount plus half the dice maximum, and only the flat
    // amount changes. For 3 dice of 6 plus 2 at 20 percent, the base is 2 + 18 / 2 = 11, the bonus
    // 220 / 100 = 2, and the amount becomes 4.
    pEffect->m_effectAmount = ClampToLong(pEffect->m_effectAmount + LONGLONG{nBonus} * nBase / 100);
}

CGameEffect* CreateColorFadeEffect(BYTE nRed, BYTE nGreen, BYTE nBlue, BYTE nPeriod) {
    ITEM_EFFECT cEntry = ClearedEntry(static_cast<WORD>(OPCODE_COLOR_FADE));
    // The lowest byte stays 0 and the colours fill the three above it: red 1, green 2 and blue 3
    // give 0x03020100. The shifts are done unsigned because blue reaches the top bit.
    cEntry.effectAmount = static_cast<LONG>((static_cast<DWORD>(nRed) << 8) | (static_cast<DWORD>(nGreen) << 16) |
                                            (static_cast<DWORD>(nBlue) << 24));
    // The period takes bits 16 to 23, so a period of 5 gives 0x00050000.
    cEntry.dwFlags = static_cast<LONG>(static_cast<DWORD>(nPeriod) << 16);
    cEntry.targetType = 2;
    cEntry.durationType = static_cast<WORD>(CGameEffect::TIMING_PERMANENT);
    return Stamped(cEntry, nullptr);
}

// One die, plus one for each 4 full levels: levels 1 to 3 give 1, level 4 gives 2 and level 8
// gives 3. A class without a thief part gets 0.
LONG GetSneakAttackDiceCount(CGameSprite* pSprite) {
    if (!HasThiefPart(pSprite)) return 0;
    return pSprite->m_derivedStats.GetClassLevel(pSprite->m_typeAI.GetClass(), THIEF_PART) / 4 + 1;
}

// Zero or negative. It moves one level later than the dice count: levels 1 to 4 give 0, level 5
// gives -1 and level 9 gives -2.
LONG GetSneakAttackEffectModifier(CGameSprite* pSprite) {
    if (!HasThiefPart(pSprite)) return 0;
    const LONG nLevel = pSprite->m_derivedStats.GetClassLevel(pSprite->m_typeAI.GetClass(), THIEF_PART);
    return -((nLevel - 1) / 4);
}

namespace {

constexpr WORD OPCODE_SNEAK_ATTACK = 287;
constexpr WORD OPCODE_TO_HIT_MODIFIER = 54;
constexpr WORD OPCODE_DAMAGE_MODIFIER = 73;
constexpr DWORD FLAG_DISPELLABLE = 0x1;

CGameEffect* TimedOnTarget(WORD nOpcode, CGameObject* pSource, LONG nAmount, LONG nDuration, BYTE nPower,
                           BOOL bDispellable) {
    ITEM_EFFECT cEntry = ClearedEntry(nOpcode);
    cEntry.targetType = TARGET_PRESET;
    cEntry.spellLevel = nPower;
    cEntry.effectAmount = nAmount;
    cEntry.dwFlags = 0;
    cEntry.durationType = static_cast<WORD>(CGameEffect::TIMING_DURATION);
    // A negative duration becomes 0; cast straight to DWORD, it would turn into a huge one.
    cEntry.duration = static_cast<DWORD>(nDuration < 0 ? 0 : nDuration);
    CGameEffect* pEffect = Stamped(cEntry, pSource);
    if (pEffect != nullptr) {
        // The bit is set or cleared explicitly, so the caller's choice holds whatever flags the
        // creation gave the effect.
        pEffect->m_flags = bDispellable ? (pEffect->m_flags | FLAG_DISPELLABLE) : (pEffect->m_flags & ~FLAG_DISPELLABLE);
    }
    return pEffect;
}

}  // namespace

CGameEffect* CreateSneakAttackEffect(CGameObject* pSource, LONG nDuration) {
    return TimedOnTarget(OPCODE_SNEAK_ATTACK, pSource, 0, nDuration, 0, FALSE);
}

CGameEffect* CreateToHitModifierEffect(CGameObject* pSource, LONG nModifier, LONG nDuration, BYTE nPower) {
    return TimedOnTarget(OPCODE_TO_HIT_MODIFIER, pSource, nModifier, nDuration, nPower, TRUE);
}

CGameEffect* CreateDamageModifierEffect(CGameObject* pSource, LONG nModifier, LONG nDuration, BYTE nPower) {
    return TimedOnTarget(OPCODE_DAMAGE_MODIFIER, pSource, nModifier, nDuration, nPower, TRUE);
}

CGameEffect* CreateRemoveOpcodeEffect(CGameObject* pSource, DWORD nOpcode, BYTE nPower) {
    ITEM_EFFECT cEntry = ClearedEntry(static_cast<WORD>(OPCODE_REMOVE_BY_OPCODE));
    cEntry.dwFlags = static_cast<LONG>(nOpcode);
    cEntry.effectAmount = 0;
    cEntry.targetType = TARGET_PRESET;
    cEntry.spellLevel = nPower;
    cEntry.durationType = static_cast<WORD>(CGameEffect::TIMING_PERMANENT);
    return Stamped(cEntry, pSource);
}

namespace {

constexpr WORD OPCODE_BERSERK = 3;
constexpr WORD OPCODE_HIT_POINTS = 18;
constexpr WORD OPCODE_PANIC = 24;
constexpr WORD OPCODE_CONFUSION = 128;
constexpr WORD OPCODE_PLAY_SOUND = 174;
constexpr WORD OPCODE_UNSUMMON = 68;
constexpr WORD OPCODE_BLINDNESS = 74;
constexpr WORD OPCODE_STUN = 45;
constexpr WORD OPCODE_DISPLAY_STRING = 139;
constexpr WORD OPCODE_HOLD_BY_SPECIFIER = 175;
constexpr WORD OPCODE_FIRE_EXPANSION_PROJECTILE = 233;
constexpr LONG HOLD_SPECIFIER_ANY = 3;

// A timed effect on the creature it is given to, with a saving throw.
CGameEffect* TimedWithSave(WORD nOpcode, CGameObject* pSource, LONG nParam2, LONG nDuration, BYTE nPower,
                           DWORD nSaveType) {
    CGameEffect* pEffect = TimedOnTarget(nOpcode, pSource, 0, nDuration, nPower, TRUE);
    if (pEffect != nullptr) {
        // TimedOnTarget leaves the flags at 0 and takes no saving throw, so both are written on
        // the finished effect.
        pEffect->m_dwFlags = nParam2;
        pEffect->m_savingThrow = nSaveType;
    }
    return pEffect;
}

// A lasting effect on the creature it is given to.
CGameEffect* Lasting(WORD nOpcode, CGameObject* pSource, LONG nParam1, LONG nParam2, BYTE nPower, DWORD nSaveType) {
    // Everything goes into the entry before the creation, and the dispellable flag is left as the
    // creation sets it, unlike in TimedOnTarget.
    ITEM_EFFECT cEntry = ClearedEntry(nOpcode);
    cEntry.targetType = TARGET_PRESET;
    cEntry.effectAmount = nParam1;
    cEntry.dwFlags = nParam2;
    cEntry.spellLevel = nPower;
    cEntry.savingThrow = nSaveType;
    cEntry.durationType = static_cast<WORD>(CGameEffect::TIMING_PERMANENT);
    return Stamped(cEntry, pSource);
}

}  // namespace

CGameEffect* CreateBerserkEffect(CGameObject* pSource, LONG nDuration, BYTE nPower, DWORD nSaveType) {
    return TimedWithSave(OPCODE_BERSERK, pSource, 0, nDuration, nPower, nSaveType);
}

CGameEffect* CreatePanicEffect(CGameObject* pSource, LONG nDuration, BYTE nPower, DWORD nSaveType) {
    return TimedWithSave(OPCODE_PANIC, pSource, 0, nDuration, nPower, nSaveType);
}

CGameEffect* CreateBlindnessEffect(CGameObject* pSource, LONG nDuration, BYTE nPower, DWORD nSaveType) {
    return TimedWithSave(OPCODE_BLINDNESS, pSource, 0, nDuration, nPower, nSaveType);
}

CGameEffect* CreateStunEffect(CGameObject* pSource, LONG nDuration, BYTE nPower, DWORD nSaveType) {
    return TimedWithSave(OPCODE_STUN, pSource, 0, nDuration, nPower, nSaveType);
}

CGameEffect* CreateTimedEffect(CGameObject* pSource, WORD nOpcode, LONG nParam1, LONG nParam2, LONG nDuration,
                               BYTE nPower, DWORD nSaveType) {
    CGameEffect* pEffect = TimedWithSave(nOpcode, pSource, nParam2, nDuration, nPower, nSaveType);
    // TimedWithSave passes an amount of 0, so the first parameter is filled in afterwards.
    if (pEffect != nullptr) pEffect->m_effectAmount = nParam1;
    return pEffect;
}

CGameEffect* CreateConfusionEffect(CGameObject* pSource, LONG nDuration, BYTE nPower, DWORD nSaveType) {
    return TimedWithSave(OPCODE_CONFUSION, pSource, 0, nDuration, nPower, nSaveType);
}

CGameEffect* CreatePlaySoundEffect(CGameObject* pSource, const CResRef& cSound, BYTE nPower) {
    CGameEffect* pEffect = Lasting(OPCODE_PLAY_SOUND, pSource, 0, 0, nPower, 0);
    if (pEffect != nullptr) pEffect->m_res = cSound;
    return pEffect;
}

CGameEffect* CreatePortraitIconEffect(CGameObject* pSource, LONG nIcon, LONG nDuration, BYTE nPower,
                                      DWORD nSaveType) {
    return TimedWithSave(static_cast<WORD>(CGameEffect::OPCODE_PORTRAIT_ICON), pSource, nIcon, nDuration, nPower,
                         nSaveType);
}

CGameEffect* CreateHoldBySpecifierEffect(CGameObject* pSource, LONG nDuration, BYTE nPower, DWORD nSaveType) {
    return TimedWithSave(OPCODE_HOLD_BY_SPECIFIER, pSource, HOLD_SPECIFIER_ANY, nDuration, nPower, nSaveType);
}

CGameEffect* CreateThac0Effect(CGameObject* pSource, LONG nAmount, LONG nDuration, BYTE nPower) {
    return TimedOnTarget(static_cast<WORD>(CGameEffect::OPCODE_THAC0), pSource, nAmount, nDuration, nPower, TRUE);
}

CGameEffect* CreateMaxHitPointsEffect(CGameObject* pSource, LONG nAmount, LONG nDuration, BYTE nPower, BYTE nTarget) {
    CGameEffect* pEffect = TimedOnTarget(OPCODE_HIT_POINTS, pSource, nAmount, nDuration, nPower, TRUE);
    if (pEffect != nullptr) {
        pEffect->m_targetType = nTarget;
        // A duration of 0 stands for a lasting change here, so the timing set by TimedOnTarget is
        // replaced.
        if (nDuration == 0) pEffect->m_durationType = CGameEffect::TIMING_PERMANENT;
    }
    return pEffect;
}

CGameEffect* CreateDisplayStringEffect(CGameObject* pSource, LONG nStrRef, BYTE nPower, DWORD nSaveType) {
    return Lasting(OPCODE_DISPLAY_STRING, pSource, nStrRef, 0, nPower, nSaveType);
}

// The index goes into the second parameter, while CreateDisplayStringEffect puts its reference
// into the first.
CGameEffect* CreateFireExpansionProjectileEffect(CGameObject* pSource, LONG nIndex, BYTE nPower, DWORD nSaveType) {
    return Lasting(OPCODE_FIRE_EXPANSION_PROJECTILE, pSource, 0, nIndex, nPower, nSaveType);
}

CGameEffect* CreateUnsummonEffect(CGameObject* pSource, LONG nDelay, BYTE nPower) {
    ITEM_EFFECT cEntry = ClearedEntry(OPCODE_UNSUMMON);
    cEntry.targetType = TARGET_PRESET;
    cEntry.spellLevel = nPower;
    cEntry.duration = static_cast<DWORD>(nDelay < 0 ? 0 : nDelay);
    cEntry.durationType = static_cast<WORD>(CGameEffect::TIMING_DELAY_PERMANENT);
    return Stamped(cEntry, pSource);
}

namespace {

// A null sprite gives 0, which matches no value on either axis, so all five tests below answer
// FALSE for it.
BYTE AlignmentOf(CGameSprite* pSprite) { return pSprite != nullptr ? pSprite->GetAIType()->m_nAlign : 0; }

}  // namespace

// The low four bits hold 1 for good, 2 for neutral and 3 for evil, the high four 1 for lawful, 2
// for neutral and 3 for chaotic. An alignment of 0x21 is thus both good and neutral.
BOOL IsAlignmentGood(CGameSprite* pSprite) { return (AlignmentOf(pSprite) & 0x0F) == 0x01; }
BOOL IsAlignmentEvil(CGameSprite* pSprite) { return (AlignmentOf(pSprite) & 0x0F) == 0x03; }
// Neutral on either axis: true neutrals and the neutrals of law or morals.
BOOL IsAlignmentNeutral(CGameSprite* pSprite) {
    const BYTE n = AlignmentOf(pSprite);
    return (n & 0x0F) == 0x02 || (n & 0xF0) == 0x20;
}
BOOL IsAlignmentLawful(CGameSprite* pSprite) { return (AlignmentOf(pSprite) & 0xF0) == 0x10; }
BOOL IsAlignmentChaotic(CGameSprite* pSprite) { return (AlignmentOf(pSprite) & 0xF0) == 0x30; }
