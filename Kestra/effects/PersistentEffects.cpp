/*
 * Advances a creature's persistent effects: burns that darken it, colour fades, and damage or
 * healing paid out by period. Each entry keeps its progress between calls of Update, which moves
 * it on and sets m_bExpired when the entry is done. Burns and fades count calls and disregard the
 * ticks passed in, while the periodic entries count ticks and turn whole periods into one ordinary
 * game effect added to the creature.
 */
#include "effects/PersistentEffects.h"
#include "animations/GameAnimationType.h"

#include <cstring>

#include "WinRandom.h"
#include "creatures/GameSprite.h"
#include "effects/DamageTypes.h"
#include "effects/EffectSupport.h"
#include "effects/GameEffectClasses.h"
#include "effects/GameEffect.h"
#include "messages/MessageDoor.h"
#include "sound/TkSound.h"

namespace {

constexpr int SOUND_CHANNEL = 14;
constexpr LONG TICKS_PER_SECOND = static_cast<LONG>(CGameEffect::TICKS_PER_SECOND);

DWORD Grey(BYTE n) { return n + (static_cast<DWORD>(n) << 8) + (static_cast<DWORD>(n) << 16); }

}  // namespace

// Posts a message for the sound and also plays it here at the creature's position. cPlayed is
// destroyed on return, so a sound that does not loop is told to keep playing past that.
void PlaySoundAtCreature(const CResRef& cSound, CGameSprite* pSprite) {
    EffectSupport::Post(new CMessagePlaySound(pSprite->GetId(), cSound, SOUND_CHANNEL, 1));
    CSound cPlayed;
    cPlayed.m_resWave.SetResRef(cSound, TRUE, TRUE);
    if (!cPlayed.IsLooping()) cPlayed.SetKeepPlayingOnDestroy(TRUE);
    cPlayed.SetChannel(SOUND_CHANNEL, pSprite->m_pArea);
    cPlayed.PlayAtPosition(pSprite->m_pos.x, pSprite->m_pos.y, 0, FALSE);
}

// ---------------------------------------------------------------------------
// Burns

CPersistentEffectBurn::CPersistentEffectBurn(const char* szSound, BYTE nHitKind)
    : m_nUpdates(0),
      m_nBrightness(BRIGHTNESS_START),
      m_nBrightnessStep(0),
      m_szSound(szSound),
      m_nHitKind(nHitKind) {
    m_nType = TYPE;
}

// Runs 2 * m_nSteps + 1 updates in all. With 4 steps, updates 1 to 8 each show the current grey
// and then darken it, and update 9 shows the end brightness and expires.
void CPersistentEffectBurn::Update(CGameSprite* pSprite, LONG /*nTicks*/) {
    const LONG nBefore = m_nUpdates++;
    if (nBefore == 0) {
        pSprite->SetSequence(CGameAnimationType::SEQ_DIE);
        m_nSteps = static_cast<SHORT>(WinRand() % 6 + 4);
        PlaySoundAtCreature(CResRef(m_szSound), pSprite);
        EffectSupport::PlayHitEffect(pSprite, m_nHitKind, 0, m_nSteps * 8, TRUE);
        EffectSupport::SetColorEffectAll(pSprite, 0, Grey(m_nBrightness), 1);
        m_nBrightnessStep = static_cast<BYTE>((BRIGHTNESS_START - BRIGHTNESS_END) / (m_nSteps * 2));
        m_nBrightness = static_cast<BYTE>(m_nBrightness - m_nBrightnessStep);
        m_bExpired = FALSE;
    } else if (m_nSteps != 0) {
        EffectSupport::SetColorEffectAll(pSprite, 0, Grey(m_nBrightness), 1);
        m_nBrightness = static_cast<BYTE>(m_nBrightness - m_nBrightnessStep);
        // Each step spans two updates, which is why the brightness step divides by m_nSteps * 2.
        if (m_nUpdates % 2 == 0) m_nSteps--;
    } else {
        m_nBrightness = BRIGHTNESS_END;
        EffectSupport::SetColorEffectAll(pSprite, 0, Grey(m_nBrightness), 1);
        m_bExpired = TRUE;
    }
}

// ---------------------------------------------------------------------------
// Colour fades

CPersistentEffectColorFade::CPersistentEffectColorFade()
    : m_nUpdates(0), m_nFadeSteps(0), m_bClearAtEnd(FALSE), m_anBase{}, m_anCurrent{}, m_anStep{}, m_nMode(0) {
    m_nType = TYPE;
}

void CPersistentEffectColorFade::Update(CGameSprite* pSprite, LONG /*nTicks*/) {
    // A fade of zero steps would divide by zero below, so it runs as one step.
    if (m_nFadeSteps == 0) m_nFadeSteps = 1;
    const LONG nBefore = m_nUpdates++;
    // Modes 1 and 2 brighten; 0 and 3 darken.
    const BOOL bUp = m_nMode == 1 || m_nMode == 2;
    auto color = [this]() {
        return m_anCurrent[RED] + (static_cast<DWORD>(m_anCurrent[GREEN]) << 8) +
               (static_cast<DWORD>(m_anCurrent[BLUE]) << 16);
    };
    if (nBefore == 0) {
        EffectSupport::SetColorEffectAll(pSprite, m_nMode, color(), 1);
        m_bExpired = FALSE;
        for (int i = 0; i < CHANNELS; i++) {
            // Mode 0 covers the distance between 255 and the base, the other modes that between 0
            // and the base. With base 55 and 4 steps, mode 0 moves 200 / 4 = 50 per update.
            const LONG nSpan = m_nMode == 0 ? 255 - m_anBase[i] : m_anBase[i];
            m_anStep[i] = static_cast<BYTE>(nSpan / m_nFadeSteps);
            m_anCurrent[i] = static_cast<BYTE>(bUp ? m_anCurrent[i] + m_anStep[i] : m_anCurrent[i] - m_anStep[i]);
        }
    } else if (m_nUpdates < m_nFadeSteps) {
        // The colour is shown before it moves: with 5 steps, updates 1 to 4 set colours and update
        // 5 ends the fade.
        EffectSupport::SetColorEffectAll(pSprite, m_nMode, color(), 1);
        for (int i = 0; i < CHANNELS; i++) {
            m_anCurrent[i] = static_cast<BYTE>(bUp ? m_anCurrent[i] + m_anStep[i] : m_anCurrent[i] - m_anStep[i]);
        }
    } else {
        m_bExpired = TRUE;
        if (m_bClearAtEnd) {
            EffectSupport::ClearColorEffectsAll(pSprite);
            EffectSupport::RequestEvaluation(pSprite);
        }
    }
}

// ---------------------------------------------------------------------------
// Damage and healing over time

CPersistentEffectDamageOverTime::CPersistentEffectDamageOverTime(WORD nType, DWORD nOpcode, LONG nParam2)
    : m_nAccumulated(0),
      m_nKind(0),
      m_nCap(-1),
      m_nAmount(1),
      m_nPeriod(1),
      m_nRemaining(0),
      m_bUnlimited(0),
      m_nOpcode(nOpcode),
      m_nParam2(nParam2) {
    // With these defaults the entry has no time left and expires at its first Update, so
    // m_nRemaining or m_bUnlimited must be set before then.
    m_nType = nType;
}

CPersistentEffectPoison::CPersistentEffectPoison()
    : CPersistentEffectDamageOverTime(TYPE, CGameEffect::OPCODE_DAMAGE, DamageTypes::TYPE_POISON) {}
CPersistentEffectDisease::CPersistentEffectDisease()
    : CPersistentEffectDamageOverTime(TYPE, CGameEffect::OPCODE_DAMAGE, DamageTypes::TYPE_POISON) {}
CPersistentEffectRegeneration::CPersistentEffectRegeneration()
    : CPersistentEffectDamageOverTime(TYPE, CGameEffect::OPCODE_HEAL, 0) {}

// A period of no length (an effect's parameter can give one) ends the entry
// rather than dividing by it; the sums are taken wide, so that no tick count
// can overflow them.
void CPersistentEffectDamageOverTime::Update(CGameSprite* pSprite, LONG nTicks) {
    long long nTaken = nTicks > 0 ? nTicks : 0;
    if (!m_bUnlimited) {
        if (m_nRemaining <= 0) {
            m_bExpired = TRUE;
            return;
        }
        // Only the time left counts. What it earns is still paid in this call, and the entry
        // expires at the next.
        if (nTaken > m_nRemaining) nTaken = m_nRemaining;
        m_nRemaining -= static_cast<LONG>(nTaken);
    }
    if (m_nPeriod <= 0) {
        m_bExpired = TRUE;
        return;
    }
    const long long nPeriod = static_cast<long long>(m_nPeriod) * TICKS_PER_SECOND;
    // With a period of 30 ticks, 20 accumulated and 50 taken, this gives 70 / 30 = 2 periods and
    // leaves 10 for the next call. The inner remainder matters if the stored count exceeds the
    // period: 40 stored counts as 10, so the excess is not paid.
    const long long nPeriods = (m_nAccumulated % nPeriod + nTaken) / nPeriod;
    long long nAccumulated = m_nAccumulated + nTaken;
    if (nAccumulated >= nPeriod) nAccumulated %= nPeriod;
    m_nAccumulated = static_cast<LONG>(nAccumulated);
    if (nPeriods == 0) return;

    long long nAmount;
    switch (m_nKind) {
        // Kind 0 gives one point per period, but no more than m_nCap in one call.
        case 0:
            if (m_nCap <= 0) {
                m_bExpired = TRUE;
                return;
            }
            nAmount = nPeriods < m_nCap ? nPeriods : m_nCap;
            break;
        case 2:
        case 3:
            nAmount = nPeriods * m_nAmount;
            break;
        default:
            // No apply operation makes such an entry.
            m_bExpired = TRUE;
            return;
    }
    if (nAmount > 0x7FFFFFFF) nAmount = 0x7FFFFFFF;
    if (nAmount < -0x7FFFFFFF) nAmount = -0x7FFFFFFF;

    ITEM_EFFECT cEntry;
    memset(static_cast<void*>(&cEntry), 0, sizeof(cEntry));
    CGameEffect::ClearItemEffect(&cEntry, static_cast<WORD>(m_nOpcode));
    cEntry.effectAmount = static_cast<LONG>(nAmount);
    cEntry.dwFlags = m_nParam2;
    const POINT ptNone = {-1, -1};
    CGameEffect* pEffect = CGameEffect::CreateFromItemEffect(&cEntry, ptNone, m_sourceId, ptNone);
    if (pEffect == nullptr) return;
    pEffect->m_sourceRes = m_sourceRes;
    // Only a damage effect carries this mark; for other classes the cast gives null.
    if (auto* pDamage = dynamic_cast<CGameEffectDamage*>(pEffect)) pDamage->m_bLasting = TRUE;
    pSprite->AddEffect(pEffect, 1, TRUE, TRUE);
}
