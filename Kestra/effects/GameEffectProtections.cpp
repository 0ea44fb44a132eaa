// The expansion's guards and removals: effects of a spell or item taken off,
// a spell's further effects refused while the effect lasts (for one pass
// after a script variable is spent, in mode 1), an opcode refused, every
// effect of an opcode taken off, and the cures of confusion and fatigue.
#include "WinDebug.h"
#include "creatures/GameSprite.h"
#include "effects/EffectStates.h"
#include "effects/EffectSupport.h"
#include "effects/GameEffectClasses.h"
#include "effects/GameEffectList.h"
#include "effects/QuorvelMisc.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageEffect.h"
#include "rules/DerivedStats.h"
#include "script/Variable.h"
#include "script/VariableHash.h"

namespace {

constexpr DWORD OPCODE_CONFUSION = 128;
constexpr DWORD OPCODE_FATIGUE = 93;
constexpr LONG ICON_CONFUSION = 3;
constexpr LONG ICON_FATIGUE = 39;
constexpr DWORD STATE_CONFUSED = 0x80000000;
constexpr DWORD BASESTATS_FATIGUE = 107;

// Removes by opcode from a list, sparing the effect its pass is running.
void RemoveFromList(CGameEffectList& l, DWORD nOpcode, LONG nParam2) {
    l.RemoveAllOfType(nOpcode, l.m_posCurrent, nParam2);
}

void RemoveFromBoth(CGameSprite* pSprite, DWORD nOpcode, LONG nParam2) {
    RemoveFromList(pSprite->m_equippedEffects, nOpcode, nParam2);
    RemoveFromList(pSprite->m_timedEffects, nOpcode, nParam2);
}

}  // namespace

BOOL CGameEffectRemoveBySource::ApplyEffect(CGameSprite* pSprite) {
    m_done = TRUE;
    const CString sName = m_res.GetResRefString();
    if (m_dwFlags == 0 || m_dwFlags == 1) pSprite->m_equippedEffects.RemoveAllFromSource(sName);
    if (m_dwFlags == 0 || m_dwFlags == 2) pSprite->m_timedEffects.RemoveAllFromSource(sName);
    return TRUE;
}

BOOL CGameEffectSpellProtection::ApplyEffect(CGameSprite* pSprite) {
    if (m_dwFlags == 1) {
        CVntGame* pGame = Game();
        CVariable* pVariable = pGame != nullptr ? pGame->GetVariables()->FindKey(m_res.GetResRefString()) : nullptr;
        if (pVariable != nullptr) {
            if (pVariable->m_nValue == 0) {
                m_done = TRUE;
                return TRUE;
            }
            pVariable->m_nValue = 0;
        }
    } else if (m_dwFlags != 0) {
        PlatformLog("Spell protection from %s: mode %d is neither 0 nor 1; ended",
                    static_cast<LPCSTR>(m_sourceRes.GetResRefString()), m_dwFlags);
        m_done = TRUE;
        return TRUE;
    }
    if (!m_sourceRes.IsValid()) {
        m_done = TRUE;
        return TRUE;
    }
    pSprite->m_derivedStats.m_setImmuneResources.insert(m_sourceRes);
    return TRUE;
}

BOOL CGameEffectOpcodeImmunity::ApplyEffect(CGameSprite* pSprite) {
    pSprite->m_derivedStats.m_setImmuneOpcodes.insert(m_dwFlags);
    return TRUE;
}

BOOL CGameEffectRemoveByOpcode::ApplyEffect(CGameSprite* pSprite) {
    m_done = TRUE;
    RemoveFromBoth(pSprite, static_cast<DWORD>(m_dwFlags), m_effectAmount > 0 ? m_effectAmount : -1);
    return TRUE;
}

BOOL CGameEffectCureConfusion::ApplyEffect(CGameSprite* pSprite) {
    m_done = TRUE;
    EffectStates::SetBaseState(pSprite, EffectStates::BaseState(pSprite) & ~STATE_CONFUSED);
    pSprite->m_derivedStats.m_generalState &= ~STATE_CONFUSED;
    RemoveFromBoth(pSprite, OPCODE_CONFUSION, -1);
    RemoveFromBoth(pSprite, CGameEffect::OPCODE_PORTRAIT_ICON, ICON_CONFUSION);
    return TRUE;
}

// The fatigue effects go on every machine, through the removal it posts; the
// icon goes from the timed list here.
BOOL CGameEffectCureFatigue::ApplyEffect(CGameSprite* pSprite) {
    m_done = TRUE;
    pSprite->BaseStat(BASESTATS_FATIGUE) = 0;
    CGameEffect* pRemoval = CreateRemoveOpcodeEffect(pSprite, OPCODE_FATIGUE, 0);
    if (pRemoval != nullptr) {
        pRemoval->m_source = {-1, -1};
        pRemoval->m_sourceId = -1;
        EffectSupport::Post(new CMessageAddEffect(pRemoval, pSprite->m_id, pSprite->m_id));
    }
    RemoveFromList(pSprite->m_timedEffects, CGameEffect::OPCODE_PORTRAIT_ICON, ICON_FATIGUE);
    return TRUE;
}
