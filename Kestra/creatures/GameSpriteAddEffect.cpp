// Accepting an effect: every effect that reaches a creature enters here and
// either joins one of its two lists or is deleted.
#include "creatures/GameSprite.h"
#include "creatures/GameSpriteProtections.h"
#include "effects/GameEffect.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "script/AIObjectAccess.h"

namespace {

// The opcode-242 state of the sphere: nothing gets in or out.
constexpr int OVERLAY_SPHERE = 3;

BOOL IsRefusedByProtection(CGameSprite* pSprite, CGameEffect* pEffect) {
    return CheckMindProtection(pSprite, pEffect) || CheckPhysicalDamageProtection(pSprite, pEffect) ||
           CheckElementalDamageProtection(pSprite, pEffect) || CheckPoisonProtection(pSprite, pEffect) ||
           CheckSpellProtection(pSprite, pEffect) || CheckDisablingProtection(pSprite, pEffect) ||
           CheckPetrificationProtection(pSprite, pEffect);
}

}  // namespace

void CGameSprite::AddEffect(CGameEffect* pEffect, BYTE nList, BOOL bForce, LONG bApplyNow) {
    if (pEffect == nullptr) return;
    if (GetOverlayState(OVERLAY_SPHERE) || IsRefusedByProtection(this, pEffect) ||
        CGameEffect::TakesNoEffects(this)) {
        delete pEffect;
        return;
    }
    // Every effect of the same second is judged with the same rolls; the
    // test marks the rolls it has reported.
    BYTE aRolls[CGameEffect::ROLL_COUNT];
    for (int i = 0; i < 5; i++) aRolls[i] = m_saveRolls[i];
    aRolls[CGameEffect::ROLL_MAGIC_RESISTANCE] = m_percentRolls[0];
    aRolls[CGameEffect::ROLL_PROBABILITY] = m_percentRolls[1];
    const BOOL bTakes = pEffect->CheckAdd(this, aRolls);
    for (int i = 0; i < 5; i++) m_saveRolls[i] = aRolls[i];
    m_percentRolls[0] = aRolls[CGameEffect::ROLL_MAGIC_RESISTANCE];
    m_percentRolls[1] = aRolls[CGameEffect::ROLL_PROBABILITY];

    if (!bTakes && !bForce) {
        delete pEffect;
    } else {
        m_bEvaluateEffects = TRUE;
        if (bApplyNow) {
            m_lastDerivedStats.Copy(m_derivedStats);
            pEffect->CheckTimingAndApply(this);
            if (pEffect->m_done) {
                delete pEffect;
                return;
            }
        }
        if (nList != LIST_TIMED || pEffect->m_durationType == TIMING_WHILE_EQUIPPED) {
            m_equippedEffects.AddTail(pEffect);
        } else {
            m_timedEffects.AddTail(pEffect);
        }
    }
    CVntGame* pGame = Game();
    if (bApplyNow && (pGame == nullptr || !pGame->m_worldTime.m_active)) ProcessEffectList();
}
