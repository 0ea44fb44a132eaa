// Effects that act on creatures of a kind: holding them, applying an
// effect file to them, and bonuses against them. Parameter 2 picks the
// field of the specifier, parameter 1 its value.
#include "KestraResTypes.h"
#include "WinDebug.h"
#include "creatures/GameSprite.h"
#include "effects/EffectStates.h"
#include "effects/GameEffectClasses.h"
#include "effects/Immunities.h"
#include "effects/ResHandleEFF.h"
#include "rules/DerivedStats.h"
#include "script/AIObjectType.h"

using namespace EffectStates;

namespace {

constexpr LONG ICON_HELD = 13;
constexpr LONG KIND_ALLEGIANCE = 2;
// Effect files that apply effect files: deeper than this, a file is taken
// to name itself, round about or directly, and goes no further.
constexpr int MAX_FILE_NESTING = 4;

thread_local int s_nFileNesting = 0;

// For the file effect the allegiance is matched by its groups, not by its
// value alone.
BOOL MatchesForFile(const CAIObjectType& c, LONG nKind, LONG nValue) {
    if (nKind != KIND_ALLEGIANCE || nValue == 0) return IsOfKind(c, nKind, nValue, FALSE);
    CAIObjectType cPattern;
    cPattern.m_nEA = static_cast<BYTE>(nValue);
    return c.Matches(cPattern);
}

CSelectiveBonus* BonusRecord(LONG nKind, LONG nValue, LONG nBonus) {
    CSelectiveBonus* p = new CSelectiveBonus();
    p->m_type = CAIObjectType();
    const BYTE n = static_cast<BYTE>(nValue);
    switch (nKind) {
        case 2: p->m_type.m_nEA = n; break;
        case 3: p->m_type.m_nGeneral = n; break;
        case 4: p->m_type.m_nRace = n; break;
        case 5: p->m_type.m_nClass = n; break;
        case 6: p->m_type.m_nSpecific = n; break;
        case 7: p->m_type.m_nGender = n; break;
        case 8: p->m_type.m_nAlign = n; break;
        default: break;
    }
    p->m_nBonus = nBonus;
    return p;
}

}  // namespace

BOOL CGameEffectHoldCreatureByType::ApplyEffect(CGameSprite* pSprite) {
    if ((BaseState(pSprite) & STATE_DEAD) != 0) return TRUE;
    const CAIObjectType cType(*pSprite->GetAIType());
    if (!IsOfKind(cType, m_dwFlags, m_effectAmount, FALSE)) return TRUE;
    RemoveMinHitPointItemEffects(pSprite);
    CDerivedStats& c = pSprite->m_derivedStats;
    FlagStat(c, STAT_HELD) = 1;
    c.m_generalState |= STATE_HELD;
    void* pIcon = reinterpret_cast<void*>(static_cast<intptr_t>(ICON_HELD));
    if (pSprite->m_portraitIcons.Find(pIcon) == nullptr) pSprite->m_portraitIcons.AddTail(pIcon);
    pSprite->m_actionBreak = TRUE;
    return TRUE;
}

// The file's effect is applied for this pass only, without a list; an
// effect that is done at once ends this one too.
BOOL CGameEffectApplyEffectFileByType::ApplyEffect(CGameSprite* pSprite) {
    const CAIObjectType cType(*pSprite->GetAIType());
    if (!MatchesForFile(cType, m_dwFlags, m_effectAmount)) return TRUE;
    if (s_nFileNesting >= MAX_FILE_NESTING) {
        PlatformLogOnce("Effect file %s applies effect files too deep to follow; it is taken to name itself",
                        static_cast<LPCSTR>(m_res.GetResRefString()));
        m_done = TRUE;
        return TRUE;
    }
    CResHandleEFF cFile;
    cFile.CResHandleEFFFromResRef(m_res);
    CGameEffect* pEffect = cFile.GetEffect();
    if (pEffect != nullptr) {
        s_nFileNesting++;
        pEffect->ApplyEffect(pSprite);
        s_nFileNesting--;
        if (pEffect->m_done) m_done = TRUE;
        delete pEffect;
    }
    cFile.Release();
    return TRUE;
}

BOOL CGameEffectToHitBonusVsType::ApplyEffect(CGameSprite* pSprite) {
    pSprite->m_derivedStats.m_cToHitBonusList.AddTail(BonusRecord(m_dwFlags, m_effectAmount, m_effectAmount2));
    return TRUE;
}

BOOL CGameEffectDamageBonusVsType::ApplyEffect(CGameSprite* pSprite) {
    pSprite->m_derivedStats.m_cDamageBonusList.AddTail(BonusRecord(m_dwFlags, m_effectAmount, m_effectAmount2));
    return TRUE;
}
