// A creature that watches, second by second, for enemies close by (279):
// while one is near it is marked as in a frenzy, readies its most damaging
// melee weapon and may go berserk. The watch goes on through a chain of
// one-second copies; each enemy found adds a one-second mark.
#include "WinRandom.h"
#include "areas/GameArea.h"
#include "creatures/GameSprite.h"
#include "effects/EffectStates.h"
#include "effects/EffectSupport.h"
#include "effects/GameEffectClasses.h"
#include "effects/QuorvelMisc.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "objects/GameObjectArray.h"
#include "rules/DerivedStats.h"

namespace {

// The mode of the copy that marks the creature; any other watches it.
constexpr LONG MODE_MARK = 1;
constexpr DWORD FLAG_FRENZY = 0x800;
constexpr LONG ENEMY_RANGE = 275;
constexpr BYTE LIST_TIMED = 1;
constexpr LONG BERSERK_SECONDS = 21;
constexpr DWORD BERSERK_CHANCE_IN_100 = 5;

// A copy of the effect that lasts one second in the way given.
CGameEffect* OneSecondCopy(const CGameEffect& cEffect, DWORD nTiming) {
    CGameEffect* pCopy = cEffect.Copy();
    pCopy->m_durationType = nTiming;
    pCopy->m_duration = 1;
    return pCopy;
}

}  // namespace

BOOL CGameEffectBattleFrenzy::ApplyEffect(CGameSprite* pSprite) {
    if (m_dwFlags == MODE_MARK) {
        pSprite->m_derivedStats.m_dwExpansionStateFlags |= FLAG_FRENZY;
        return TRUE;
    }
    m_done = TRUE;
    if (m_effectAmount <= 0 || IsCreatureDead(pSprite)) return TRUE;
    if (m_effectAmount > 1) {
        CGameEffect* pNext = OneSecondCopy(*this, TIMING_DELAY_PERMANENT);
        pNext->m_effectAmount = m_effectAmount - 1;
        pSprite->AddEffect(pNext, LIST_TIMED, TRUE, 1);
    }
    if ((EffectStates::BaseState(pSprite) & EffectStates::STATE_BERSERK) != 0) return TRUE;
    CGameArea* pArea = pSprite->m_pArea;
    CVntGame* pGame = Game();
    if (pArea == nullptr || pGame == nullptr) return TRUE;
    CListCore<LONG, LONG> lIds;
    const CAIObjectType cAny;
    pArea->GetAllInRange(pSprite->GetVertListPos(), pSprite->m_pos, cAny, ENEMY_RANGE,
                         pSprite->GetHearingTerrainTable(), lIds, FALSE, FALSE);
    pArea->GetAllInRangeAlt(pSprite->m_pos, cAny, ENEMY_RANGE, pSprite->GetHearingTerrainTable(), lIds, FALSE, FALSE,
                            FALSE);
    BOOL bEnemyFound = FALSE;
    for (POSITION pos = lIds.GetHeadPosition(); pos != nullptr;) {
        const LONG nId = lIds.GetNext(pos);
        if (nId == pSprite->m_id) continue;
        CGameObject* pObject = nullptr;
        if (pGame->m_cObjectArray.GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) !=
            CGameObjectArray::SUCCESS) {
            continue;
        }
        if (pObject->GetObjectType() == CGameObject::TYPE_SPRITE &&
            IsOpposingSide(pSprite, static_cast<CGameSprite*>(pObject))) {
            CGameEffect* pMark = OneSecondCopy(*this, TIMING_DURATION);
            pMark->m_dwFlags = MODE_MARK;
            pSprite->AddEffect(pMark, LIST_TIMED, TRUE, 1);
            pSprite->EquipMostDamagingMelee();
            bEnemyFound = TRUE;
        }
        pGame->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
    }
    if (bEnemyFound && static_cast<DWORD>(WinRand()) % 100 < BERSERK_CHANCE_IN_100) {
        pSprite->AddEffect(CreateBerserkEffect(pSprite, BERSERK_SECONDS, 0, 0), LIST_TIMED, TRUE, 1);
    }
    return TRUE;
}
