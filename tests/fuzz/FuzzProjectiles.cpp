// Projectiles of arbitrary types and settings fired among test creatures:
// each record of the input names a type, a target, a point, a height and a
// variant, or builds an explosion, a spreading burst or a chunk with the
// radius (below 700: the work grows with its square), speed and mode it
// gives, or a wave, whirlwind, moon or lightning bolt; every object then runs
// a number of updates, and whatever is left is cleared with the registry
// (the explosions' hit lists with their last holder).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzGame.h"
#include "FuzzLoaded.h"
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "creatures/GameSprite.h"
#include "effects/GameEffect.h"
#include "game/VntGame.h"
#include "messages/Message.h"
#include "objects/GameObjectArray.h"
#include "projectiles/GameAreaAnimation.h"
#include "projectiles/GameChunk.h"
#include "projectiles/GameFireball.h"
#include "projectiles/Projectile.h"
#include "projectiles/ProjectileFireball.h"
#include "projectiles/ProjectileLightning.h"
#include "projectiles/ProjectileLingering.h"

namespace {

const size_t RECORD = 9;
const int UPDATES = 32;

class CNoEffect : public CGameEffect {
public:
    CNoEffect() { m_effectId = 214; }
    BOOL ApplyEffect(CGameSprite*) override { return TRUE; }
    CGameEffect* Copy() const override { return new CNoEffect(*this); }
};

using SGame = SFuzzGame;

CGameSprite* Creature(CGameObjectArray& cObjects, const POINT& pt, BYTE nAllegiance) {
    CGameSprite* p = new CGameSprite();
    p->m_animation.SetAnimationType(new CGameAnimationType());
    p->m_typeAI.m_nEA = nAllegiance;
    p->m_pos = pt;
    cObjects.Add(&p->m_id, p);
    return p;
}

// The live objects that are no creature, by id.
std::vector<LONG> Updated(CGameObjectArray& cObjects) {
    std::vector<LONG> a;
    for (SHORT i = 0; i < cObjects.GetArraySize(); i++) {
        const CGameObjectArrayEntry* pEntry = cObjects.GetEntry(i);
        CGameObject* p = pEntry != nullptr ? pEntry->m_pObject.load() : nullptr;
        if (p != nullptr && p->GetObjectType() != CGameObject::TYPE_SPRITE) a.push_back(p->GetId());
    }
    return a;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    if (nSize > (1u << 12)) return 0;
    static SGame* s_pGame = new SGame();
    CGameObjectArray& cObjects = s_pGame->pGame->m_cObjectArray;
    CGameSprite* pSource = Creature(cObjects, {100, 100}, nSize > 0 ? pData[0] : 128);
    CGameSprite* pTarget = Creature(cObjects, {300, 200}, 200);
    for (size_t i = 0; i + RECORD <= nSize; i += RECORD) {
        const uint8_t* r = pData + i;
        // Types run over every number the factories know and a few beyond.
        const WORD nType = static_cast<WORD>(((r[0] << 8) | r[1]) % 4300);
        const POINT pt = {static_cast<LONG>(r[3]) * 8, static_cast<LONG>(r[4]) * 8};
        const BYTE nKind = r[2] >> 6;
        if (nKind == 1) {
            CExplosionCentre cCentre;
            CExplosionSpread cSpread;
            CExplosionLinger cLinger;
            if (r[5] & 1) cSpread.m_sAnimation = "SPFLAME";
            if (r[5] & 2) {
                cLinger.m_sAnimation = "ICloudA";
                cLinger.m_pHitList = new CExplosionHitList();
                cLinger.m_bWander = (r[5] >> 2) & 1;
                cLinger.m_bCloud = (r[5] >> 3) & 1;
                cLinger.m_nChanceDivisor = r[8] - 1;
                cLinger.m_nBaseChance = r[7] * 40;
            }
            new CGameFireball(cCentre, cSpread, cLinger, nullptr, pt, static_cast<SHORT>(nType % 700),
                              static_cast<BYTE>(r[6]), static_cast<BYTE>(r[2] & 3), static_cast<SHORT>(r[7]));
            continue;
        }
        if (nKind == 2) {
            const BYTE aColors[7] = {r[5], r[5], r[5], r[5], r[5], r[5], r[5]};
            if (r[2] & 1) {
                new CGameSpreadingAnimation(static_cast<BYTE>(r[7] % 6), aColors, nullptr, pt,
                                            static_cast<SHORT>(nType % 700), r[6], static_cast<BYTE>(r[2] >> 1 & 3),
                                            static_cast<SHORT>(r[8]));
            } else {
                new CGameChunk(static_cast<WORD>(nType), aColors, CString(), nullptr, pt,
                               {static_cast<int8_t>(r[5]) / 16, static_cast<int8_t>(r[6]) / 16},
                               -static_cast<LONG>(r[7]), static_cast<int8_t>(r[8]), r[7], r[8]);
            }
            continue;
        }
        if (nKind == 3) {
            // The expansion's wandering and striking projectiles, made directly.
            CProjectile* p = nullptr;
            switch (r[5] % 4) {
                case 0: {
                    CProjectileWave* pWave = new CProjectileWave(CResRef("SWaveX"));
                    pWave->m_collector.m_nRadius = static_cast<SHORT>(r[6]);
                    pWave->m_nTravelDistance = r[7] * 4;
                    p = pWave;
                    break;
                }
                case 1:
                    p = new CProjectileWhirlwind();
                    break;
                case 2:
                    p = new CProjectileMoon();
                    break;
                default: {
                    CProjectileLightningBolt* pBolt = new CProjectileLightningBolt();
                    pBolt->m_nBouncesLeft = static_cast<int8_t>(r[6]);
                    p = pBolt;
                    break;
                }
            }
            p->AddEffect(new CNoEffect());
            p->Fire(nullptr, pSource->GetId(), (r[2] & 1) != 0 ? pTarget->GetId() : CGameObjectArray::INVALID_INDEX,
                    pt.x, pt.y, static_cast<SHORT>(r[7]), r[8]);
            continue;
        }
        CProjectile* p = CProjectile::CreateProjectile(nType, (r[2] & 4) != 0 ? pSource : nullptr);
        p->AddEffect(new CNoEffect());
        if (CProjectileBoom* pBoom = dynamic_cast<CProjectileBoom*>(p)) {
            pBoom->PlaceAt(nullptr, pt.x, pt.y);
            continue;
        }
        const LONG aTargets[4] = {pTarget->GetId(), CGameObjectArray::INVALID_INDEX, pSource->GetId(),
                                  static_cast<LONG>(r[5] << 16 | r[6])};
        p->Fire(nullptr, pSource->GetId(), aTargets[r[2] & 3], pt.x, pt.y, static_cast<SHORT>(r[7]), r[8]);
    }
    for (int n = 0; n < UPDATES; n++) {
        for (LONG nId : Updated(cObjects)) {
            CGameObject* p = nullptr;
            if (cObjects.GetDenyWaiting(nId, CGameObjectArray::THREAD_ASYNCH, &p) != CGameObjectArray::SUCCESS)
                continue;
            p->AIUpdate();
            cObjects.ReleaseDeny(nId, CGameObjectArray::THREAD_ASYNCH);
        }
    }
    // Clears the messages the deliveries posted too.
    CPtrList& lMessages = s_pGame->pApp->m_cMessageHandler.m_lMessages;
    while (!lMessages.IsEmpty()) delete static_cast<CMessage*>(lMessages.RemoveHead());
    cObjects.Clean();
    return 0;
}
