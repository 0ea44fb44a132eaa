// The expansion's damage in instalments: acid that eats two dice less every
// 7 seconds, each instalment scheduled by a delayed copy of the effect. The
// bursts that hit the creatures around their centre come with the area
// projectiles that deliver them.
#include "creatures/GameSprite.h"
#include "effects/EffectSupport.h"
#include "effects/GameEffectClasses.h"
#include "effects/QuorvelMisc.h"
#include "game/VntGame.h"
#include "objects/GameObjectArray.h"

namespace {

constexpr DWORD ACID_PULSE_SECONDS = 7;
constexpr BYTE LIST_TIMED = 1;

}  // namespace

BOOL CGameEffectAcidPulse::ApplyEffect(CGameSprite* pSprite) {
    m_done = TRUE;
    CVntGame* pGame = EffectSupport::Game();
    CGameObject* pSource = nullptr;
    if (pGame == nullptr || pGame->m_cObjectArray.GetShareWaiting(m_sourceId, CGameObjectArray::THREAD_ASYNCH,
                                                                  &pSource) != CGameObjectArray::SUCCESS) {
        return TRUE;
    }
    if (m_numDice > 1) {
        CGameEffect* pNext = Copy();
        pNext->m_durationType = TIMING_DELAY_PERMANENT;
        pNext->m_duration = ACID_PULSE_SECONDS;
        pNext->m_numDice = m_numDice - 2;
        pNext->m_savingThrow = 1;
        pSprite->AddEffect(pNext, LIST_TIMED, TRUE, 0);
    }
    const BYTE nPower = static_cast<BYTE>(m_spellLevel);
    const LONG nUp = m_numDice - m_numDice / 2;
    pSprite->AddEffect(CreateAcidDamageEffect(pSource, nUp, m_diceSize, 0, nPower, 0), LIST_TIMED, FALSE, 1);
    pSprite->AddEffect(CreateAcidDamageEffect(pSource, m_numDice / 2, m_diceSize, 0, nPower, 1), LIST_TIMED, FALSE, 1);
    pGame->m_cObjectArray.ReleaseShare(m_sourceId, CGameObjectArray::THREAD_ASYNCH);
    return TRUE;
}
