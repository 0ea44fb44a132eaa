// Summoning: a creature called up beside a creature, a door, a region or a
// container for the effect's time, and taken away again when it runs out.
#include "animations/GameAnimationType.h"
#include "areas/GameArea.h"
#include "creatures/GameSprite.h"
#include "effects/CreatureLinkTable.h"
#include "effects/EffectSummoning.h"
#include "effects/EffectSupport.h"
#include "effects/GameEffect.h"
#include "effects/GameEffectClasses.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageCreatureLink.h"

using EffectSummoning::SCallUp;

void CGameEffect::SummonAtTarget(const CGameEffect& cSummon, CGameArea* pArea, const BYTE* pTerrainTable) {
    CGameEffect* pStay = EffectSummoning::MakeUnsummoning(cSummon.m_duration);
    if (cSummon.m_durationType == TIMING_PERMANENT) {
        delete pStay;
        pStay = nullptr;
    }
    SCallUp c;
    c.m_cName = cSummon.m_res;
    c.m_pArea = pArea;
    c.m_ptSquare = {cSummon.m_target.x / 16, cSummon.m_target.y / 12};
    c.m_pTerrain = pTerrainTable;
    c.m_nSequence = CGameAnimationType::SEQ_AWAKE;
    EffectSummoning::CallUp(c, pStay);
}

// Parameter 2 chooses the place (0 to 2 the target point, 3 and 4 the
// summoner's position) and whether the creature takes the summoner's side
// (0, 1 and 3) or keeps its file's.
BOOL CGameEffectSummon::ApplyEffect(CGameSprite* pSprite) {
    CGameEffect* pStay = EffectSummoning::MakeUnsummoning(m_duration);
    if (m_durationType == TIMING_PERMANENT) {
        delete pStay;
        pStay = nullptr;
    }
    const BOOL bAtSummoner = m_dwFlags == 3 || m_dwFlags == 4;
    const POINT pt = bAtSummoner ? pSprite->m_pos : m_target;
    SCallUp c;
    c.m_cName = m_res;
    c.m_pArea = pSprite->m_pArea;
    c.m_ptSquare = {pt.x / 16, pt.y / 12};
    c.m_pTerrain = pSprite->GetHearingTerrainTable();
    c.m_nPersonalSpace = pSprite->m_animation.GetPersonalSpace();
    c.m_bFollowSide = m_dwFlags == 0 || m_dwFlags == 1 || m_dwFlags == 3;
    c.m_nSummonerEA = pSprite->GetAIType()->m_nEA;
    c.m_nSequence = CGameAnimationType::SEQ_AWAKE;
    EffectSummoning::CallUp(c, pStay);
    // A creature that cannot be made now will not be made later: the
    // summoning ends either way rather than retrying on every pass.
    m_done = TRUE;
    return TRUE;
}

BOOL CGameEffectUnsummon::ApplyEffect(CGameSprite* pSprite) {
    CVntGame* pGame = Game();
    if (pGame == nullptr || pGame->GetCharacterPortraitNum(pSprite->m_id) == -1) {
        GetCreatureLinkTable()->RemoveLinkOf(pSprite);
        // The players who do not control the creature drop its link too.
        const LONG nSelf = pSprite->GetId();
        EffectSupport::Post(new CMessageRemoveCreatureLink(nSelf, nSelf, nSelf));
        pSprite->m_bRemovePending = TRUE;
    }
    m_done = TRUE;
    return TRUE;
}

// Only the unsummoning a summoning made says so.
void CGameEffectUnsummon::DisplayEffectText(CGameSprite* pSprite) {
    if (m_effectAmount == 1) CGameEffect::DisplayEffectText(pSprite);
}
