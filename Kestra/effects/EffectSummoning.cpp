/*
 * Makes a creature from its file, puts it on a free square and gives it a side, a limited stay and
 * a flash. CallUp runs the main path: it creates the creature, takes it under deny, places it,
 * sets its allegiance, attaches pStay and releases it before the flash is fired. MakeUnsummoning
 * builds a delayed effect that can serve as pStay. TakeSide changes the allegiance of a creature
 * that already exists, while CallUp does this in steps of its own.
 */
#include "effects/EffectSummoning.h"

#include <cstring>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinRandom.h"
#include "areas/GameArea.h"
#include "creatures/GameSprite.h"
#include "effects/EffectSupport.h"
#include "effects/GameEffect.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageEffect.h"
#include "objects/GameObjectArray.h"
#include "projectiles/Projectile.h"
#include "projectiles/ProjectileBAM.h"
#include "projectiles/ProjectileFireball.h"

namespace EffectSummoning {

namespace {

constexpr DWORD EVERY_HOUR = 0x7FFFFFFF;
constexpr WORD OPCODE_UNSUMMON = 68;
constexpr WORD TIMING_DELAYED = 4;
constexpr DWORD TICKS_PER_SECOND = 15;
constexpr BYTE LIST_TIMED = 1;
constexpr WORD PROJECTILE_FLASH = 144;
constexpr SHORT FLASH_HEIGHT = 30;

// The flash the creature appears in, here and on the other machines.
void Flash(CGameSprite* pSprite, CGameArea* pArea, LONG nColor) {
    CProjectile* pFlash = CProjectile::CreateProjectile(PROJECTILE_FLASH, pSprite);
    if (pFlash == nullptr) return;
    if (nColor != FLASH_OWN_COLORS) {
        // Only a BAM projectile has a colour range to set; another kind keeps its own colours.
        if (CProjectileBAM* pBAM = dynamic_cast<CProjectileBAM*>(pFlash)) {
            pBAM->SetColorRange(0, static_cast<BYTE>(nColor));
        }
    }
    EffectSupport::Post(new CMessageFireProjectile(static_cast<WORD>(pFlash->m_wProjectileType + 1), POINT{0, 0},
                                                   FLASH_HEIGHT, pSprite->m_id, pSprite->m_id, 0));
    pFlash->Fire(pArea, pSprite->m_id, pSprite->m_id, 0, 0, 0, 0);
}

}  // namespace

BYTE FollowedEA(BYTE nSummonerEA, BYTE nOwnEA) {
    // Both cutoffs are inclusive: 30 gives 4, 200 gives 255, and 31 to 199 returns nOwnEA.
    if (nSummonerEA <= EA_GOOD_CUTOFF) return EA_ALLY;
    if (nSummonerEA >= EA_EVIL_CUTOFF) return EA_ENEMY;
    return nOwnEA;
}

void TakeSide(CGameSprite* pCreature, BYTE nEA) {
    if (nEA == EA_ALLY) {
        if (CVntGame* pGame = Game()) pGame->AddCharacterToAllies(pCreature->m_id);
    }
    pCreature->m_startType.m_nEA = nEA;
    // The current type is copied first so that only its allegiance changes.
    CAIObjectType cType(*pCreature->GetAIType());
    cType.m_nEA = nEA;
    pCreature->SetAITypeAll(cType, FALSE, FALSE);
    pCreature->m_liveType.m_nEA = nEA;
}

CGameEffect* MakeUnsummoning(DWORD nUntil) {
    ITEM_EFFECT cRecord;
    // ClearItemEffect carries the record's resource name over, so without this the name would be
    // whatever lay on the stack.
    memset(static_cast<void*>(&cRecord), 0, sizeof(cRecord));
    CGameEffect::ClearItemEffect(&cRecord, OPCODE_UNSUMMON);
    cRecord.effectAmount = 1;
    cRecord.durationType = TIMING_DELAYED;
    // Ticks become whole seconds and the remainder is dropped: 314 ticks left give 20. The
    // subtraction is unsigned, so nUntil must not lie before the current time.
    cRecord.duration = (nUntil - EffectSupport::GameTime()) / TICKS_PER_SECOND;
    const POINT ptNone = {-1, -1};
    return CGameEffect::CreateFromItemEffect(&cRecord, ptNone, -1, ptNone);
}

LONG FamiliarRefusal(const CGameSprite* pSprite) {
    constexpr LONG NOT_PROTAGONIST = 8538;
    constexpr LONG FAMILIAR_PRESENT = 8537;
    CVntGame* pGame = Game();
    // Tested first, so a creature that is not the protagonist gets 8538 even while a familiar is
    // present. Having no game counts the same way.
    if (pGame == nullptr || pSprite->m_id != pGame->SelectProtagonist()) return NOT_PROTAGONIST;
    if (pGame->m_bFamiliarPresent) return FAMILIAR_PRESENT;
    return 0;
}

CGameSprite* CallUp(const SCallUp& c, CGameEffect* pStay) {
    CVntGame* pGame = Game();
    // pStay belongs to this function from the call on, so each early return has to delete it.
    if (pGame == nullptr || c.m_pArea == nullptr) {
        delete pStay;
        return nullptr;
    }
    // A name that finds no creature file calls up nothing rather than an
    // empty creature.
    CGameSprite* pSprite = c.m_cName.IsValid()
                               ? CGameSprite::CreateFromResource(c.m_cName, c.m_nOrigin, CGameSprite::NO_REMOVAL, 0, 0,
                                                                 EVERY_HOUR, -1, -1, 0)
                               : nullptr;
    if (pSprite == nullptr) {
        PlatformLog("Summoned creature %s cannot be made; left out", static_cast<LPCSTR>(c.m_cName.GetResRefString()));
        delete pStay;
        return nullptr;
    }
    pSprite->SetResRef(c.m_cName);
    const LONG nId = pSprite->m_id;
    CGameObject* pObject = nullptr;
    // Once this succeeds the creature stays under deny until ReleaseDeny below; a return added in
    // between would leave it locked.
    if (pGame->m_cObjectArray.GetDeny(nId, CGameObjectArray::THREAD_ASYNCH, &pObject, INFINITE) !=
        CGameObjectArray::SUCCESS) {
        PlatformLog("Summoned creature %s cannot be taken; left out",
                    static_cast<LPCSTR>(c.m_cName.GetResRefString()));
        delete pStay;
        return nullptr;
    }
    POINT ptSquare = c.m_ptSquare;
    c.m_pArea->m_cSearchBitmap.GetNearestOpenSquare(ptSquare, ptSquare.x, ptSquare.y, c.m_pTerrain,
                                                    c.m_nPersonalSpace != 0 ? c.m_nPersonalSpace
                                                                            : pSprite->m_animation.GetPersonalSpace(),
                                                    -1);
    // A search-map square is 16 by 12 points, so square (10, 20) becomes position (160, 240).
    pSprite->EnterAreaAt(c.m_pArea, {ptSquare.x * 16, ptSquare.y * 12}, 0);
    if (c.m_bFollowSide) {
        const BYTE nEA = FollowedEA(c.m_nSummonerEA, pSprite->m_liveType.m_nEA);
        // This tests the summoner, not nEA: a creature whose own allegiance is 4 does not join the
        // allies here when a neutral summoner leaves it unchanged.
        if (c.m_nSummonerEA <= EA_GOOD_CUTOFF) pGame->AddCharacterToAllies(nId);
        // The start type is replaced by the whole live type with the new allegiance, whereas
        // TakeSide changes only the allegiance in it.
        CAIObjectType cStart(pSprite->m_liveType);
        cStart.m_nEA = nEA;
        pSprite->m_startType = cStart;
        CAIObjectType cCurrent(*pSprite->GetAIType());
        cCurrent.m_nEA = nEA;
        pSprite->SetAITypeAll(cCurrent, FALSE, FALSE);
        CAIObjectType cLive(pSprite->m_liveType);
        cLive.m_nEA = nEA;
        pSprite->m_liveType = cLive;
    }
    if (pStay != nullptr) pSprite->AddEffect(pStay, LIST_TIMED, TRUE, 0);
    if (c.m_nSequence >= 0) pSprite->SetSequence(c.m_nSequence);
    // Without a given facing, one of the sixteen from 0 to 15 is drawn.
    pSprite->SetDirectionNow(c.m_nFacing >= 0 ? c.m_nFacing : static_cast<SHORT>(WinRand() % 16));
    pGame->m_cObjectArray.ReleaseDeny(nId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
    // The flash takes the creature for reading as it is fired, so it comes
    // once the creature is free.
    if (c.m_bFlash) Flash(pSprite, c.m_pArea, c.m_nFlashColor);
    return pSprite;
}

}  // namespace EffectSummoning
