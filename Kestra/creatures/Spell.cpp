/*
 * Reads a spell's header, abilities and effects out of its resource. The accessors share one
 * pattern: demand the data, copy out what is asked, release it, so no pointer into the file
 * outlives the call. DemandParsed turns an unreadable file into null, and the accessors turn that
 * null into a neutral answer. Two methods build effect objects from raw feature records, and
 * ChooseAbility picks the ability that fits a caster's level.
 */
#include "creatures/Spell.h"

#include <cstring>

#include "KestraResTypes.h"
#include "WinDebug.h"
#include "base/TkReader.h"
#include "creatures/CreatureFile.h"
#include "creatures/GameSprite.h"
#include "effects/GameEffect.h"
#include "objects/GameObject.h"
#include "rules/RuleTables.h"

namespace {

// Where the spell header keeps what is asked of it.
constexpr DWORD SPELL_NAME = 0x08;
constexpr DWORD SPELL_FLAGS = 0x18;
constexpr DWORD SPELL_TYPE = 0x1C;
constexpr DWORD SPELL_EXCLUSION = 0x1E;
constexpr DWORD SPELL_CASTING_GRAPHIC = 0x22;
constexpr DWORD SPELL_SCHOOL = 0x25;
constexpr DWORD SPELL_SECONDARY_TYPE = 0x27;
constexpr DWORD SPELL_LEVEL = 0x34;
constexpr DWORD SPELL_ICON = 0x3A;
constexpr DWORD SPELL_DESCRIPTION = 0x50;
// The header the resource's parse has checked to be there.
constexpr DWORD SPELL_HEADER_SIZE = 114;

const POINT NO_POINT = {-1, -1};

}  // namespace

CResHandleSPL::CResHandleSPL(const CResRef& cName) { SetResRef(cName, TRUE, TRUE); }

void CSpell::SetResRef(const CResRef& cName, BOOL bRequest, BOOL bCreate) {
    m_cHandle.SetResRef(cName, bRequest, bCreate);
}

// A successful call needs a matching Release from the caller; the accessors below do their own.
BOOL CSpell::Demand() {
    if (GetResRef().IsEmpty() || m_cHandle.GetRes() == nullptr) return FALSE;
    return m_cHandle.Demand() != nullptr;
}

BOOL CSpell::Release() {
    if (m_cHandle.GetRes() == nullptr) return FALSE;
    m_cHandle.Release();
    return TRUE;
}

// An empty name or a missing resource gives null silently; only a failed demand is logged. Callers
// go on to Release either way, which does nothing without a resource.
const BYTE* CSpell::DemandParsed() {
    if (GetResRef().IsEmpty() || m_cHandle.GetRes() == nullptr) return nullptr;
    if (const BYTE* pData = m_cHandle.Demand()) return pData;
    // A damaged spell file is data a modder can fix: the spell reads as none.
    PlatformLogOnce("spell %s cannot be read; it is taken as a spell without abilities",
                    static_cast<LPCSTR>(GetResRef().GetResRefString()));
    return nullptr;
}

// Assembles nWidth bytes, lowest first: 0x34 0x12 with width 2 gives 0x1234. nNone comes back only
// when there is no header. Offset plus width must stay inside the header.
DWORD CSpell::HeaderValue(DWORD nOffset, DWORD nWidth, DWORD nNone) {
    DWORD nValue = nNone;
    if (const BYTE* pHeader = DemandParsed()) {
        nValue = 0;
        for (DWORD i = 0; i < nWidth; i++) nValue |= static_cast<DWORD>(pHeader[nOffset + i]) << (8 * i);
    }
    Release();
    return nValue;
}

WORD CSpell::GetAbilityCount() {
    WORD nCount = 0;
    if (DemandParsed() != nullptr) nCount = m_cHandle.GetRes()->GetAbilityCount();
    Release();
    return nCount;
}

// All bits set becomes -1 as a LONG, which tells an unreadable spell from a stored 0; the numeric
// accessors below answer 0 instead.
LONG CSpell::GetName() { return static_cast<LONG>(HeaderValue(SPELL_NAME, 4, 0xFFFFFFFFu)); }
LONG CSpell::GetDescription() { return static_cast<LONG>(HeaderValue(SPELL_DESCRIPTION, 4, 0xFFFFFFFFu)); }
WORD CSpell::GetLevel() { return static_cast<WORD>(HeaderValue(SPELL_LEVEL, 2, 0)); }
WORD CSpell::GetSpellType() { return static_cast<WORD>(HeaderValue(SPELL_TYPE, 2, 0)); }
DWORD CSpell::GetFlags() { return HeaderValue(SPELL_FLAGS, 4, 0); }
DWORD CSpell::GetExclusionFlags() { return HeaderValue(SPELL_EXCLUSION, 4, 0); }
BYTE CSpell::GetSchool() { return static_cast<BYTE>(HeaderValue(SPELL_SCHOOL, 1, 0)); }
WORD CSpell::GetCastingGraphic() { return static_cast<WORD>(HeaderValue(SPELL_CASTING_GRAPHIC, 2, 0)); }

WORD CSpell::GetCastingEffectCount() {
    WORD nCount = 0;
    if (DemandParsed() != nullptr) nCount = static_cast<WORD>(m_cHandle.GetRes()->GetGlobalEffectCount());
    Release();
    return nCount;
}

// TRUE means the spell has a name; cIcon keeps its old value if the file cannot be read.
BOOL CSpell::GetIcon(CResRef& cIcon) {
    if (GetResRef().IsEmpty()) return FALSE;
    if (const BYTE* pHeader = DemandParsed()) {
        BYTE aName[8];
        memcpy(aName, pHeader + SPELL_ICON, sizeof(aName));
        // The name is upper case whatever the file wrote.
        cIcon = CResRef(CResRef(aName).GetResRefString());
    }
    Release();
    return TRUE;
}

// The bytes are copied into cAbility, so they stay valid after the release.
BOOL CSpell::GetAbility(LONG n, CSpellAbility& cAbility) {
    const BOOL bFound =
        DemandParsed() != nullptr && m_cHandle.GetRes()->CopyAbility(n, cAbility.m_data, CSpellAbility::SIZE);
    Release();
    return bFound;
}

// Takes the last ability before the first whose minimum level is too high, so it relies on
// ascending levels: minimums 1, 5, 10 and caster level 7 give index 1. With none in reach it
// returns -1 and leaves pAbility untouched.
LONG CSpell::ChooseAbility(WORD nCasterLevel, CSpellAbility* pAbility) {
    LONG nChosen = -1;
    CSpellAbility cAbility;
    for (LONG i = 0; GetAbility(i, cAbility); i++) {
        if (cAbility.GetMinCasterLevel() > nCasterLevel) break;
        nChosen = i;
        if (pAbility != nullptr) *pAbility = cAbility;
    }
    return nChosen;
}

// Builds a new effect from one feature of one ability and stamps it with the spell's school,
// secondary type, name and flags. The spell keeps no pointer to it, so it is the caller's to
// dispose of. Null means no such feature or no effect made from it.
CGameEffect* CSpell::GetAbilityEffect(LONG nAbility, LONG nFeature, CGameObject* pCaster) {
    const BYTE* pHeader = DemandParsed();
    const BYTE* pFeature = pHeader != nullptr ? m_cHandle.GetRes()->GetAbilityEffect(nAbility, nFeature) : nullptr;
    if (pFeature == nullptr) {
        Release();
        return nullptr;
    }
    ITEM_EFFECT cFeature;
    memcpy(&cFeature, pFeature, sizeof(cFeature));
    CGameEffect* pEffect = CGameEffect::CreateFromItemEffect(&cFeature, NO_POINT, -1, NO_POINT);
    if (pEffect == nullptr) {
        Release();
        return nullptr;
    }
    // pHeader points into the demanded data, so these reads must come before Release.
    pEffect->m_school = pHeader[SPELL_SCHOOL];
    pEffect->m_secondaryType = pHeader[SPELL_SECONDARY_TYPE];
    pEffect->m_sourceType = EFFECT_SOURCE_SPELL;
    pEffect->m_sourceRes = GetResRef();
    CReader cReader(pHeader, SPELL_HEADER_SIZE);
    DWORD nFlags = 0;
    cReader.DwordAt(SPELL_FLAGS, nFlags);
    pEffect->m_sourceFlags = nFlags;
    Release();
    // Without a caster the level stays as the effect was created; a caster that is not a sprite
    // counts as level 1.
    if (pCaster != nullptr) {
        if (pCaster->GetObjectType() == CGameObject::TYPE_SPRITE) {
            CGameSprite* pSprite = static_cast<CGameSprite*>(pCaster);
            if (CRuleTables::CastsInOwnSchool(pSprite->GetKit(), pEffect->m_school)) {
                pEffect->m_saveMod -= OWN_SCHOOL_SAVE_PENALTY;
            }
            pEffect->m_casterLevel = pSprite->GetCasterLevel(this);
        } else {
            pEffect->m_casterLevel = 1;
        }
    }
    return pEffect;
}

// Unlike GetAbilityEffect, this stamps no school, source or caster level on the effect.
CGameEffect* CSpell::GetCastingEffect(LONG n) {
    const BYTE* pFeature = DemandParsed() != nullptr ? m_cHandle.GetRes()->GetGlobalEffect(n) : nullptr;
    CGameEffect* pEffect = nullptr;
    if (pFeature != nullptr) {
        ITEM_EFFECT cFeature;
        memcpy(&cFeature, pFeature, sizeof(cFeature));
        pEffect = CGameEffect::CreateFromItemEffect(&cFeature, NO_POINT, -1, NO_POINT);
    }
    Release();
    return pEffect;
}
