// Summonings of more than a single named creature: a group of one kind drawn
// at random from a rule table until an experience budget is spent, and the
// protagonist's familiar, bound to it for good.
#include <cstring>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinRandom.h"
#include "areas/GameArea.h"
#include "creatures/GameSprite.h"
#include "effects/EffectSummoning.h"
#include "effects/EffectSupport.h"
#include "effects/GameEffectClasses.h"
#include "effects/PersistentEffects.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageEffect.h"
#include "res/types/Tk2DArray.h"
#include "rules/DerivedStats.h"

using EffectSummoning::SCallUp;

namespace {

constexpr WORD ENTRY_PERMANENT = 1;
// No summoning fills an area with more than this, whatever its budget.
constexpr int MAX_GROUP = 32;
constexpr LONG FLASH_SUMMON_COLOR = 49;
constexpr LONG FLASH_FAMILIAR_COLOR = 51;
constexpr BYTE EA_FAMILIAR = 3;
constexpr WORD OPCODE_HIT_POINTS = 18;
constexpr WORD OPCODE_LINKED = 195;
constexpr WORD OPCODE_BOND = 196;
constexpr LONG LINK_FLAGS = 0x400000;
constexpr DWORD STATE_DEAD = 0x800;

void Say(CGameSprite* pSprite, LONG nStrRef) { pSprite->DisplaySpeech(-1, nStrRef, 255, 255); }

// A permanent effect for the familiar's bond, from the protagonist.
CGameEffect* Bond(WORD nOpcode, LONG nParam1, LONG nParam2, const POINT& ptSource, LONG nProtagonist) {
    ITEM_EFFECT c;
    memset(static_cast<void*>(&c), 0, sizeof(c));
    CGameEffect::ClearItemEffect(&c, nOpcode);
    c.effectAmount = nParam1;
    c.dwFlags = nParam2;
    c.durationType = ENTRY_PERMANENT;
    return CGameEffect::CreateFromItemEffect(&c, ptSource, nProtagonist, POINT{-1, -1});
}

}  // namespace

// One row of the table serves every creature of one summoning, so they are
// all of one kind. A creature that cannot be made, or is worth nothing,
// spends nothing of the budget: the group ends there.
BOOL CGameEffectRandomSummon::ApplyEffect(CGameSprite* pSprite) {
    m_done = TRUE;
    if (m_res.IsEmpty()) {
        PlatformLogOnce("Random summoning names no table; nothing is summoned");
        return TRUE;
    }
    C2DArray cTable;
    cTable.Load(m_res);
    const SHORT nRows = cTable.GetRowCount();
    const int nRow = nRows > 0 ? static_cast<int>(WinRand() % static_cast<unsigned>(nRows)) : 0;
    const CResRef cName(cTable.GetAt(0, nRow));
    SCallUp c;
    c.m_cName = cName;
    c.m_pArea = pSprite->m_pArea;
    c.m_ptSquare = {m_target.x / 16, m_target.y / 12};
    c.m_pTerrain = pSprite->GetHearingTerrainTable();
    c.m_nPersonalSpace = pSprite->m_animation.GetPersonalSpace();
    c.m_bFollowSide = TRUE;
    c.m_nSummonerEA = pSprite->GetAIType()->m_nEA;
    if (m_dwFlags == 3 || m_dwFlags == 4) c.m_nFlashColor = FLASH_SUMMON_COLOR;
    for (int i = 0; i < MAX_GROUP; i++) {
        CGameEffect* pStay = m_durationType != TIMING_PERMANENT ? EffectSummoning::MakeUnsummoning(m_duration) : nullptr;
        CGameSprite* pNew = EffectSummoning::CallUp(c, pStay);
        if (pNew == nullptr) break;
        const LONG nWorth = static_cast<LONG>(pNew->m_derivedStats.m_nXP);
        if (nWorth <= 0) break;
        m_effectAmount -= nWorth;
        if (m_effectAmount <= 0) break;
    }
    PlaySoundAtCreature(CResRef("EFF_M13"), pSprite);
    return TRUE;
}

BOOL CGameEffectSummonFamiliar::ApplyEffect(CGameSprite* pSprite) {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return TRUE;
    if (const LONG nRefusal = EffectSummoning::FamiliarRefusal(pSprite)) {
        Say(pSprite, nRefusal);
        m_done = TRUE;
        return TRUE;
    }
    const CAIObjectType& cType = *pSprite->GetAIType();
    CString sName;
    pGame->TakeFamiliarResRef(pSprite->m_derivedStats.GetWizardLevel(cType.GetClass()), cType.m_nAlign, sName);
    // An alignment with no familiar of its own calls up nothing.
    m_done = TRUE;
    if (sName.IsEmpty()) return TRUE;
    SCallUp c;
    c.m_cName = CResRef(sName);
    c.m_pArea = pSprite->m_pArea;
    c.m_ptSquare = {m_target.x / 16, m_target.y / 12};
    c.m_pTerrain = pSprite->GetHearingTerrainTable();
    c.m_nPersonalSpace = pSprite->m_animation.GetPersonalSpace();
    c.m_nFlashColor = FLASH_FAMILIAR_COLOR;
    CGameSprite* pFamiliar = EffectSummoning::CallUp(c, nullptr);
    if (pFamiliar == nullptr) return TRUE;
    pGame->AddCharacterToFamiliars(pFamiliar->m_id);
    // It follows the party from area to area, and scripts find it by name.
    pFamiliar->JoinGame();
    CAIObjectType cStart(pFamiliar->m_liveType);
    cStart.m_nEA = EA_FAMILIAR;
    pFamiliar->m_startType = cStart;
    CAIObjectType cCurrent(*pFamiliar->GetAIType());
    cCurrent.m_nEA = EA_FAMILIAR;
    pFamiliar->SetAITypeAll(cCurrent, FALSE, FALSE);
    CAIObjectType cLive(pFamiliar->m_liveType);
    cLive.m_nEA = EA_FAMILIAR;
    pFamiliar->m_liveType = cLive;

    const LONG nHitPoints = pFamiliar->GetBaseHitPoints();
    const LONG nProtagonist = pSprite->m_id;
    const LONG nFamiliar = pFamiliar->m_id;
    EffectSupport::Post(new CMessageAddEffect(Bond(OPCODE_HIT_POINTS, nHitPoints, 0, pSprite->m_pos, nProtagonist),
                                              nProtagonist, nProtagonist));
    EffectSupport::Post(new CMessageAddEffect(
        Bond(OPCODE_LINKED, -2 * nHitPoints, LINK_FLAGS, pFamiliar->m_pos, nProtagonist), nProtagonist, nFamiliar));
    EffectSupport::Post(
        new CMessageAddEffect(Bond(OPCODE_BOND, 0, 0, pFamiliar->m_pos, nProtagonist), nProtagonist, nFamiliar));
    return TRUE;
}

BOOL CGameEffectFamiliarBond::ApplyEffect(CGameSprite* pSprite) {
    const BOOL bAlive = (pSprite->GetBaseState() & STATE_DEAD) == 0;
    CVntGame* pGame = Game();
    if (pGame != nullptr) pGame->m_bFamiliarPresent = bAlive;
    m_done = !bAlive;
    return TRUE;
}
