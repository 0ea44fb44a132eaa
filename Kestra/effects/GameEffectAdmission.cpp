// Whether an effect takes hold on the creature it reaches: its probability
// window, the creature's refusals by source and by opcode, the saving throw
// and magic resistance, the creature's immunities and the effect's level
// range, with the feedback that the rolls give.
#include <cstring>

#include "KestraTalvik.h"
#include "creatures/GameSprite.h"
#include "creatures/Item.h"
#include "creatures/Spell.h"
#include "effects/EffectSupport.h"
#include "effects/GameEffect.h"
#include "effects/QuorvelMisc.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageDoor.h"
#include "objects/GameObjectArray.h"
#include "rules/RuleTables.h"

namespace {

constexpr BYTE ROLL_MASK = 0x7F;
constexpr DWORD MAX_MIN_LEVEL = 65535;
constexpr DWORD SPELL_LEVELS_TESTED = 9;
constexpr LONG STRREF_RESISTED = 19224;
// The feedback bits that show save rolls with their totals, and save texts.
constexpr LONG FEEDBACK_SAVE_ROLLS = 0x1;
constexpr LONG FEEDBACK_EFFECT_TEXTS = 0x8;
// Nightmare mode's extra on the saves of creatures of this allegiance and
// above.
constexpr BYTE NIGHTMARE_EA = 30;
constexpr LONG NIGHTMARE_BONUS = 5;
constexpr LONG SCHOOL_BONUS = 2;
// Damage of these types is easier to save against for the classes below.
constexpr LONG DAMAGE_SAVE_TYPES = 0x40000 | 0x80000;
constexpr BYTE CLASS_SAVE_BONUS_1 = 11;
constexpr BYTE CLASS_SAVE_BONUS_2 = 16;
constexpr LONG CLASS_SAVE_BONUS = 2;
constexpr LONG PORTRAIT_ICON_HELD = 6;

// The saves in the order they are chosen: the save type bit, the roll byte
// and the string reference of the report.
struct SSave {
    DWORD nBit;
    int nRoll;
    LONG nStrRef;
};
const SSave s_aSaves[] = {
    {0x4, 0, 14009}, {0x8, 1, 14006}, {0x10, 2, 14005}, {0x2, 3, 14004}, {0x1, 4, 14003},
};

SHORT SaveValue(const CDerivedStats& c, int nRoll) {
    switch (nRoll) {
        case 0:
            return c.m_nSaveVSDeath;
        case 1:
            return c.m_nSaveVSWands;
        case 2:
            return c.m_nSaveVSPoly;
        case 3:
            return c.m_nSaveVSBreath;
        default:
            return c.m_nSaveVSSpell;
    }
}

// The name of the spell or item the effect came from, for the feedback of a
// creature that refuses it; -1 when neither exists.
LONG SourceNameRef(const CResRef& cSource) {
    if (g_pKestraTalvik == nullptr) return -1;
    CKeyTable& cKeys = g_pKestraTalvik->cDimm.m_cKeyTable;
    if (cKeys.FindKey(cSource, CRES_TYPE_ITM, TRUE) != nullptr) return CItem(cSource).GetName();
    if (cKeys.FindKey(cSource, CRES_TYPE_SPL, TRUE) != nullptr) return CSpell(cSource).GetName();
    return -1;
}

}  // namespace

BOOL CGameEffect::CheckAdd(CGameSprite* pSprite, BYTE* pRolls) {
    const BYTE nProbability = pRolls[ROLL_PROBABILITY];
    if (nProbability > m_probabilityUpper || nProbability < m_probabilityLower) return FALSE;
    CDerivedStats& cStats = pSprite->m_derivedStats;
    if (cStats.m_setImmuneResources.count(m_sourceRes) != 0) return FALSE;
    if (cStats.m_setImmuneOpcodes.count(static_cast<LONG>(m_effectId)) != 0) {
        // The whole spell or item bounces: the creature says so and refuses
        // every further effect of that source.
        CVntGame* pGame = Game();
        CGameObject* pSource = nullptr;
        if (pGame == nullptr || pGame->m_cObjectArray.GetShareWaiting(m_sourceId, CGameObjectArray::THREAD_ASYNCH,
                                                                      &pSource) != CGameObjectArray::SUCCESS) {
            return FALSE;
        }
        if (!m_sourceRes.IsEmpty()) {
            const LONG nNameRef = SourceNameRef(m_sourceRes);
            if (nNameRef != -1) EffectSupport::FeedbackWithResource(pSprite, nNameRef);
            CGameEffect* pProtection =
                CreateSpellProtectionOnConditionEffect(pSource, m_sourceRes.GetResRefString(), 0, 0, 0, 2);
            if (pProtection != nullptr) pSprite->AddEffect(pProtection, 1, TRUE, TRUE);
        }
        pGame->m_cObjectArray.ReleaseShare(m_sourceId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
        return FALSE;
    }
    if (!CheckSave(pSprite, pRolls)) return FALSE;
    if (cStats.m_cImmunitiesEffect.OnList(*this)) return FALSE;
    const BYTE nPower = static_cast<BYTE>(m_spellLevel);
    if (nPower < SPELL_LEVELS_TESTED && cStats.m_anImmunitiesSpellLevel[nPower] != 0) return FALSE;
    if (!UsesDice()) {
        const BYTE nLevel = cStats.GetHighestLevel(pSprite->GetAIType()->GetClass());
        if (m_maxLevel > 0 && nLevel > m_maxLevel) return FALSE;
        if (m_minLevel > MAX_MIN_LEVEL) m_minLevel = 0;
        if (nLevel < m_minLevel) return FALSE;
    }
    switch (m_durationType) {
        case TIMING_RUNNING:
        case TIMING_DURATION:
        case TIMING_PERMANENT:
        case TIMING_WHILE_EQUIPPED:
        case TIMING_STORED:
            StartEffect(pSprite);
            DisplayEffectText(pSprite);
            break;
        default:
            break;
    }
    return TRUE;
}

BOOL CGameEffect::CheckSave(CGameSprite* pSprite, BYTE* pRolls) {
    BYTE aRolls[ROLL_COUNT - 1];
    for (int i = 0; i < ROLL_COUNT - 1; i++) aRolls[i] = pRolls[i] & ROLL_MASK;
    const CDerivedStats& cStats = pSprite->m_derivedStats;
    if ((m_effectId == OPCODE_POISON || (m_effectId == OPCODE_PORTRAIT_ICON && m_dwFlags == PORTRAIT_ICON_HELD)) &&
        (EffectSupport::GetMirrorImages(pSprite) > 0 || cStats.m_nSaveCheckValue > 0)) {
        return FALSE;
    }
    if ((m_flags & FLAG_BYPASS_RESISTANCE) == 0 && (m_flags & FLAG_DISPELLABLE) != 0 &&
        cStats.m_nResistMagic > aRolls[ROLL_MAGIC_RESISTANCE]) {
        BYTE& nResistRoll = pRolls[ROLL_MAGIC_RESISTANCE];
        if ((nResistRoll & ROLL_REPORTED) == 0) {
            EffectSupport::Post(new CMessageDisplayTextRef(CMessageDisplayTextRef::SUBTYPE_DISPLAY, pSprite->GetId(),
                                                           pSprite->GetId(), pSprite->GetNameRef(), STRREF_RESISTED,
                                                           TEXT_COLOR, TEXT_COLOR, -1));
            nResistRoll |= ROLL_REPORTED;
        }
        return FALSE;
    }
    if (m_savingThrow == 0) return TRUE;

    LONG nBest = 20;
    LONG nNatural = 0;
    LONG nReportRef = -1;
    BOOL bReport = FALSE;
    for (const SSave& cSave : s_aSaves) {
        const LONG nValue = SaveValue(cStats, cSave.nRoll);
        if ((m_savingThrow & cSave.nBit) == 0 || nValue >= nBest) continue;
        nBest = nValue;
        nNatural = aRolls[cSave.nRoll];
        nReportRef = cSave.nStrRef;
        if ((pRolls[cSave.nRoll] & ROLL_REPORTED) == 0 && nNatural >= nBest) {
            pRolls[cSave.nRoll] |= ROLL_REPORTED;
            bReport = TRUE;
        }
    }

    const CAIObjectType& cType = *pSprite->GetAIType();
    CVntGame* pGame = Game();
    // Wide: a save bonus comes from data and may be anything.
    long long nTotal = nNatural;
    if (cType.m_nEA >= NIGHTMARE_EA && pGame != nullptr && pGame->m_bNightmareMode == 1) nTotal += NIGHTMARE_BONUS;
    nTotal += m_saveMod;
    if (CRuleTables::GetMageSchool(pSprite->GetKit()) == m_school) nTotal += SCHOOL_BONUS;
    if (m_effectId == OPCODE_DAMAGE && (m_dwFlags & DAMAGE_SAVE_TYPES) != 0 &&
        (cType.GetClass() == CLASS_SAVE_BONUS_1 || cType.GetClass() == CLASS_SAVE_BONUS_2)) {
        nTotal += CLASS_SAVE_BONUS;
    }
    if (nNatural != 20 && (nTotal < nBest || nNatural == 1)) return TRUE;

    if (bReport) {
        const LONG nOptions = EffectSupport::FeedbackOptions();
        if (nOptions & FEEDBACK_SAVE_ROLLS) {
            CString sText;
            sText.Format("%s : %lld", static_cast<LPCSTR>(EffectSupport::FetchText(nReportRef)), nTotal);
            EffectSupport::Post(new CMessageDisplayText(pSprite->GetId(), pSprite->GetId(), pSprite->GetName(),
                                                        sText, TEXT_COLOR, TEXT_COLOR, -1, 0));
        } else if (nOptions & FEEDBACK_EFFECT_TEXTS) {
            EffectSupport::Post(new CMessageDisplayTextRef(CMessageDisplayTextRef::SUBTYPE_DISPLAY, pSprite->GetId(),
                                                           pSprite->GetId(), pSprite->GetNameRef(), nReportRef,
                                                           TEXT_COLOR, TEXT_COLOR, -1));
        }
    }
    return FALSE;
}
