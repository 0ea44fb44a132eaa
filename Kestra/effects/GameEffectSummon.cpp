// A creature called up by an effect that reached an object that cannot
// hold one itself: it appears on the free square nearest the target point.
#include <cstring>

#include "KestraResTypes.h"
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinRandom.h"
#include "areas/GameArea.h"
#include "creatures/GameSprite.h"
#include "effects/GameEffect.h"
#include "game/VntGame.h"
#include "objects/GameObjectArray.h"

namespace {

constexpr DWORD EVERY_HOUR = 0x7FFFFFFF;
constexpr DWORD TIMING_PERMANENT = 1;
constexpr WORD TIMING_SUMMONED = 4;
constexpr DWORD TICKS_PER_SECOND = 15;
// The summoned creature's effect list.
constexpr BYTE LIST_TIMED = 1;
constexpr SHORT SEQUENCE_APPEAR = 1;

}  // namespace

// The appearing flash is the projectiles' to draw and send; the creature
// appears without it until they exist.
void CGameEffect::SummonAtTarget(const CGameEffect& cSummon, CGameArea* pArea, const BYTE* pTerrainTable) {
    CVntGame* pGame = g_pKestraTalvik != nullptr ? g_pKestraTalvik->GetObjectGame() : nullptr;
    if (pGame == nullptr || pArea == nullptr) return;
    ITEM_EFFECT cRecord;
    memset(cRecord.res, 0, sizeof(cRecord.res));
    ClearItemEffect(&cRecord, OPCODE_SUMMONED);
    cRecord.effectAmount = 1;
    cRecord.durationType = TIMING_SUMMONED;
    cRecord.duration = (cSummon.m_duration - pGame->m_worldTime.m_gameTime) / TICKS_PER_SECOND;
    const POINT ptNone = {-1, -1};
    CGameEffect* pStay = CreateFromItemEffect(&cRecord, ptNone, -1, ptNone);

    CGameSprite* pSprite =
        CGameSprite::CreateFromResource(cSummon.m_res, 0, CGameSprite::NO_REMOVAL, 0, 0, EVERY_HOUR, 0, 0, 0);
    if (pSprite == nullptr) {
        PlatformLog("Summoned creature %s cannot be made; left out",
                    static_cast<LPCSTR>(cSummon.m_res.GetResRefString()));
        delete pStay;
        return;
    }
    pSprite->SetResRef(cSummon.m_res);
    const LONG nId = pSprite->m_id;
    CGameObject* pObject = nullptr;
    if (pGame->m_cObjectArray.GetDeny(nId, CGameObjectArray::THREAD_ASYNCH, &pObject, INFINITE) !=
        CGameObjectArray::SUCCESS) {
        PlatformLog("Summoned creature %s cannot be taken; left out",
                    static_cast<LPCSTR>(cSummon.m_res.GetResRefString()));
        delete pStay;
        return;
    }
    POINT ptSquare = {cSummon.m_target.x / 16, cSummon.m_target.y / 12};
    pArea->m_cSearchBitmap.GetNearestOpenSquare(ptSquare, ptSquare.x, ptSquare.y, pTerrainTable,
                                                pSprite->m_animation.GetPersonalSpace(), -1);
    pSprite->EnterAreaAt(pArea, {ptSquare.x * 16, ptSquare.y * 12}, 0);
    if (cSummon.m_durationType != TIMING_PERMANENT) {
        pSprite->AddEffect(pStay, LIST_TIMED, TRUE, 0);
    } else {
        delete pStay;
    }
    pSprite->SetSequence(SEQUENCE_APPEAR);
    pSprite->SetDirectionNow(static_cast<SHORT>(WinRand() % 16));
    pGame->m_cObjectArray.ReleaseDeny(nId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
}
