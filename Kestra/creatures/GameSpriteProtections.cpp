#include "creatures/GameSpriteProtections.h"

#include <initializer_list>

#include "KestraTalvik.h"
#include "creatures/GameSprite.h"
#include "effects/GameEffect.h"
#include "effects/QuorvelMisc.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageDoor.h"
#include "script/AIObjectAccess.h"

namespace {

constexpr DWORD FIRST_PROTECTION_BIT = 0x10;
constexpr DWORD FIRST_GRANTING_OPCODE = 268;
constexpr LONG FIRST_FEEDBACK = 21654;
// The feedback option bit of effect texts.
constexpr LONG FEEDBACK_EFFECT_TEXTS = 0x8;
constexpr DWORD OPCODE_DAMAGE = 12;
constexpr DWORD SPELL_IMMUNITY_SECONDS = 1;
constexpr BYTE TARGET_PRESET = 2;

// The damage type of a damage effect: the upper half of its parameter 2.
DWORD DamageType(const CGameEffect* pEffect) { return static_cast<DWORD>(pEffect->m_dwFlags) >> 16; }

BOOL IsDamageOf(const CGameEffect* pEffect, std::initializer_list<DWORD> lTypes) {
    if (pEffect->m_effectId != OPCODE_DAMAGE) return FALSE;
    for (DWORD n : lTypes) {
        if (DamageType(pEffect) == n) return TRUE;
    }
    return FALSE;
}

BOOL IsOpcode(const CGameEffect* pEffect, std::initializer_list<DWORD> lOpcodes) {
    for (DWORD n : lOpcodes) {
        if (pEffect->m_effectId == n) return TRUE;
    }
    return FALSE;
}

// The source name matches a listed one as a whole: resource names are held
// in capitals, the list is written as the spells are named.
BOOL IsFromSpell(const CGameEffect* pEffect, std::initializer_list<const char*> lNames) {
    for (const char* sz : lNames) {
        if (!CResRef(sz).IsNotEqual(pEffect->m_sourceRes)) return TRUE;
    }
    return FALSE;
}

// A protection's text over the creature, when the option shows effect texts.
void DisplayFeedbackWithValue(CGameSprite* pSprite, LONG nStrRef) {
    CVntGame* pGame = Game();
    if (nStrRef == -1 || pGame == nullptr || g_pKestraTalvik == nullptr ||
        (pGame->m_cOptions.m_nEffectTextLevel & FEEDBACK_EFFECT_TEXTS) == 0) {
        return;
    }
    g_pKestraTalvik->m_cMessageHandler.AddMessage(
        new CMessageDisplayTextRef(CMessageDisplayTextRef::SUBTYPE_DISPLAY, pSprite->GetId(), pSprite->GetId(),
                                   pSprite->GetNameRef(), nStrRef, pSprite->GetNameColor(), CGameEffect::TEXT_COLOR,
                                   -1),
        0);
}

// The shared rule of protection k: its bit, whether it refuses the effect,
// and using it up.
BOOL Protects(CGameSprite* pSprite, CGameEffect* pEffect, DWORD k, BOOL bRefuses) {
    if ((pSprite->m_derivedStats.m_dwExpansionStateFlags & (FIRST_PROTECTION_BIT << k)) == 0 || !bRefuses) {
        return FALSE;
    }
    // The granting effects go; the bit goes at the next evaluation.
    CGameEffect* pRemove = CreateRemoveOpcodeEffect(pSprite, FIRST_GRANTING_OPCODE + k, 0);
    if (pRemove != nullptr) pSprite->AddEffect(pRemove, CGameSprite::LIST_TIMED, TRUE, TRUE);
    char szAbility[16];
    snprintf(szAbility, sizeof(szAbility), "SpIn%u", static_cast<unsigned>(126 + k));
    pSprite->RemoveInnateSpell(CResRef(szAbility));
    DisplayFeedbackWithValue(pSprite, FIRST_FEEDBACK - static_cast<LONG>(k));
    // The rest of the same spell bounces for a second.
    CGameEffect* pImmunity = CreateSpellProtectionOnConditionEffect(
        pSprite, pEffect->m_sourceRes.GetResRefString(), 0, SPELL_IMMUNITY_SECONDS, 0, TARGET_PRESET);
    if (pImmunity != nullptr) pSprite->AddEffect(pImmunity, CGameSprite::LIST_TIMED, TRUE, TRUE);
    return TRUE;
}

}  // namespace

BOOL CheckMindProtection(CGameSprite* pSprite, CGameEffect* pEffect) {
    return Protects(pSprite, pEffect, 0,
                    IsOpcode(pEffect, {3, 5, 24, 76, 128}) ||
                        IsFromSpell(pEffect, {"SpWi411", "SpPr102", "SpPr311", "SpPr715"}));
}

BOOL CheckPhysicalDamageProtection(CGameSprite* pSprite, CGameEffect* pEffect) {
    return Protects(pSprite, pEffect, 1, IsDamageOf(pEffect, {0x0000, 0x0010, 0x0080, 0x0100}));
}

BOOL CheckElementalDamageProtection(CGameSprite* pSprite, CGameEffect* pEffect) {
    return Protects(pSprite, pEffect, 2, IsDamageOf(pEffect, {0x0001, 0x0002, 0x0004, 0x0008, 0x0040}));
}

BOOL CheckPoisonProtection(CGameSprite* pSprite, CGameEffect* pEffect) {
    return Protects(pSprite, pEffect, 3, IsOpcode(pEffect, {25}) || IsDamageOf(pEffect, {0x0020}));
}

BOOL CheckSpellProtection(CGameSprite* pSprite, CGameEffect* pEffect) {
    return Protects(pSprite, pEffect, 4, IsFromSpell(pEffect, {"SpWi606", "SpWi702", "SpWi903", "SpPr515", "SpPr717"}));
}

BOOL CheckDisablingProtection(CGameSprite* pSprite, CGameEffect* pEffect) {
    return Protects(pSprite, pEffect, 5, IsOpcode(pEffect, {38, 45, 74, 80, 109, 175}));
}

BOOL CheckPetrificationProtection(CGameSprite* pSprite, CGameEffect* pEffect) {
    return Protects(pSprite, pEffect, 6, IsOpcode(pEffect, {134}));
}
