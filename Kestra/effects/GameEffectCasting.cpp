// Effects about spells: casting one at the creature or at a point through
// the effect's source, teaching one, giving and taking innate abilities,
// and disabling action-bar buttons and whole spell types while they last.
#include <cstdlib>
#include <cstring>

#include "KestraResTypes.h"
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "base/TkUtil.h"
#include "creatures/CreatureFile.h"
#include "creatures/GameSprite.h"
#include "creatures/Spell.h"
#include "effects/EffectSupport.h"
#include "effects/GameEffectClasses.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageAction.h"
#include "rules/DerivedStats.h"
#include "rules/RuleTables.h"
#include "script/AIAction.h"

namespace {

constexpr SHORT ACTION_CAST_AT_OBJECT = 113;
constexpr SHORT ACTION_CAST_AT_POINT = 114;
constexpr WORD KIT_NO_SCHOOL = 0x4000;
constexpr LONG SCHOOL_BONUS = 15;
constexpr WORD TYPE_WIZARD = 1;
constexpr WORD TYPE_PRIEST = 2;
constexpr SHORT HIGHEST_SPELL_LEVEL = 9;
// Indexed by the spell type from parameter 2, so it needs an entry for each type below
// CDERIVEDSTATS_DISABLED_SPELLTYPES.
const char* const SPELL_PREFIXES[] = {"SPWI", "SPPR", "SPIN"};

// The action is not run here: it is posted as a message that carries the ids of the affected
// creature and of the effect's source.
void Cast(const CGameEffect& cEffect, CGameSprite* pSprite, const CAIAction& cAction) {
    EffectSupport::Post(new CMessageAddAction(cAction, pSprite->GetId(), cEffect.m_sourceId));
}

}  // namespace

BOOL CGameEffectDisableButton::ApplyEffect(CGameSprite* pSprite) {
    // As an unsigned number a negative parameter becomes huge (-1 turns into 4294967295), so the
    // single comparison below refuses values off either end of the array.
    const DWORD nButton = static_cast<DWORD>(m_dwFlags);
    if (nButton < CDERIVEDSTATS_DISABLED_BUTTONS) pSprite->m_derivedStats.m_abDisabledButtons[nButton] = TRUE;
    return TRUE;
}

BOOL CGameEffectDisableSpellType::ApplyEffect(CGameSprite* pSprite) {
    const DWORD nType = static_cast<DWORD>(m_dwFlags);
    if (nType < CDERIVEDSTATS_DISABLED_SPELLTYPES) {
        pSprite->m_derivedStats.m_abDisabledSpellTypes[nType] = TRUE;
        // Entries are picked by the start of their resource name: type 1, for example, takes out
        // those beginning with SPPR.
        pSprite->RemoveQuickSpellEntries(CString(SPELL_PREFIXES[nType]), TRUE);
    }
    return TRUE;
}

BOOL CGameEffectCastSpell::ApplyEffect(CGameSprite* pSprite) {
    // The affected creature is the target, given by its AI type, and parameter 1 travels along as
    // the action's number.
    CAIAction cAction(ACTION_CAST_AT_OBJECT, *pSprite->GetAIType(), m_effectAmount, 0, 0);
    cAction.SetString1(m_res.GetResRefString());
    Cast(*this, pSprite, cAction);
    // Ends after one pass; an effect that stayed would post another cast on every evaluation.
    m_done = TRUE;
    return TRUE;
}

BOOL CGameEffectCastSpellPoint::ApplyEffect(CGameSprite* pSprite) {
    // The point comes from the effect's own m_target, not from where the creature stands.
    CAIAction cAction(ACTION_CAST_AT_POINT, m_target, m_effectAmount, 0);
    cAction.SetString1(m_res.GetResRefString());
    Cast(*this, pSprite, cAction);
    m_done = TRUE;
    return TRUE;
}

// The chance comes from the creature's intelligence, a specialist doing
// better in its own school and worse in any other; on the easiest levels
// every attempt succeeds. A spell whose level is none of the nine is
// refused: its level picks the known-spell list to write.
BOOL CGameEffectLearnSpell::ApplyEffect(CGameSprite* pSprite) {
    // Set ahead of every return, so a failed roll or a refused level uses up the attempt too.
    m_done = TRUE;
    CVntGame* pGame = Game();
    LONG nChance = 0;
    if (pGame != nullptr) {
        const C2DArray& t = pGame->m_cRuleTables.m_tINTMOD;
        // Intelligence and luck are read from m_lastDerivedStats, not from m_derivedStats, which
        // the effects of the running pass are still changing. A cell that holds no number gives a
        // chance of 0.
        nChance = std::atoi(static_cast<LPCSTR>(t.GetAt(0, pSprite->m_lastDerivedStats.m_nINT)));
    }
    // Luck goes in negated because low rolls succeed in the test further down.
    const int nRoll = RandomRange(100, -pSprite->m_lastDerivedStats.m_nLuck);
    CSpell cSpell(m_res);
    const WORD nLevel = cSpell.GetLevel();
    const WORD nType = cSpell.GetSpellType();
    const BYTE nSchool = cSpell.GetSchool();
    // Level 0 has to stop here as well, since the list index is the level less one and would come
    // out as -1.
    if (nLevel < 1 || nLevel > HIGHEST_SPELL_LEVEL) {
        PlatformLogOnce("Spell %s of level %u cannot be learned; no spell level has it",
                        static_cast<LPCSTR>(m_res.GetResRefString()), static_cast<unsigned>(nLevel));
        return TRUE;
    }
    WORD nKit;
    // The kit is read as two raw bytes at its place in the base statistics; memcpy does this
    // without relying on the alignment or declared type of that storage.
    memcpy(&nKit, &pSprite->BaseStat(CGAMESPRITE_BASESTATS_KIT), sizeof(nKit));
    if (nKit != KIT_NO_SCHOOL) {
        // With a base chance of 60, a spell of the kit's own school gets 75 and any other 45;
        // KIT_NO_SCHOOL stays at 60.
        nChance += CRuleTables::GetMageSchool(nKit) == nSchool ? SCHOOL_BONUS : -SCHOOL_BONUS;
    }
    const LONG nDifficulty = pGame != nullptr ? pGame->m_cOptions.m_nDifficultyModifier : 0;
    // A negative difficulty modifier skips the roll. Otherwise the roll must be strictly below the
    // chance: at 45, a roll of 44 learns the spell and 45 does not.
    if (nDifficulty >= 0 && nRoll >= nChance) return TRUE;
    const SHORT nIndex = static_cast<SHORT>(nLevel - 1);
    if (nType == TYPE_WIZARD) {
        pSprite->AddKnownSpellMage(m_res, nIndex);
    } else if (nType == TYPE_PRIEST) {
        pSprite->AddKnownSpellPriest(m_res, nIndex);
    } else {
        // Any type other than wizard or priest ends up in the innate list.
        pSprite->AddKnownSpellInnate(m_res, nIndex);
    }
    return TRUE;
}

BOOL CGameEffectAddInnateSpell::ApplyEffect(CGameSprite* pSprite) {
    // The ability is added only if the key table has a spell under this name; the effect ends
    // either way.
    if (g_pKestraTalvik != nullptr &&
        g_pKestraTalvik->cDimm.m_cKeyTable.FindKey(m_res, CRES_TYPE_SPL, TRUE) != nullptr) {
        pSprite->AddInnateSpell(m_res, FALSE);
    }
    m_done = TRUE;
    return TRUE;
}

BOOL CGameEffectRemoveInnateSpell::ApplyEffect(CGameSprite* pSprite) {
    pSprite->RemoveInnateSpell(m_res);
    m_done = TRUE;
    return TRUE;
}
