#include "KestraTalvik.h"
#include "effects/GameEffect.h"
#include "effects/QuorvelMisc.h"
#include "messages/MessageEffect.h"
#include "messages/MessageHandler.h"
#include "objects/GameAIBase.h"
#include "projectiles/Projectile.h"

namespace {

constexpr LONG LAST_EXPANSION_INDEX = 108;
constexpr BYTE FADE_PERIOD = 30;
// The one fade that waits for the message queue instead of changing the
// target's lists while the caller holds it.
constexpr LONG FADE_BY_MESSAGE = 63;

struct SFade {
    LONG nIndex;
    BYTE r, g, b;
};
constexpr SFade FADES[] = {
    {1, 215, 140, 70},  {2, 75, 210, 160}, {3, 107, 6, 201},  {4, 180, 210, 80}, {5, 105, 215, 70},
    {6, 80, 210, 80},   {7, 80, 90, 210},  {8, 100, 70, 210}, {63, 255, 0, 0},   {64, 0, 0, 255},
    {65, 255, 75, 255}, {66, 0, 255, 0},   {67, 45, 0, 90},
};

void GiveFade(LONG nIndex, CGameAIBase* pTarget) {
    for (const SFade& c : FADES) {
        if (c.nIndex != nIndex) continue;
        CGameEffect* pEffect = CreateColorFadeEffect(c.r, c.g, c.b, FADE_PERIOD);
        if (pEffect == nullptr) return;
        if (nIndex == FADE_BY_MESSAGE) {
            const LONG nId = pTarget->GetId();
            g_pKestraTalvik->m_cMessageHandler.AddMessage(new CMessageAddEffect(pEffect, nId, nId), 0);
        } else {
            pTarget->AddEffect(pEffect, 1, TRUE, 1);
        }
        return;
    }
}

}  // namespace

// The hit animations and columns come with their classes; until then each
// index is the plain projectile, with its fade all the same.
CProjectile* CProjectile::CreateExpansionProjectile(LONG nIndex, CGameAIBase* pTarget) {
    if (nIndex >= 0 && nIndex <= LAST_EXPANSION_INDEX && pTarget != nullptr && g_pKestraTalvik != nullptr) {
        GiveFade(nIndex, pTarget);
    }
    CProjectile* pProjectile = new CProjectileInstant();
    pProjectile->m_wProjectileType = static_cast<WORD>(nIndex + 4096);
    return pProjectile;
}
