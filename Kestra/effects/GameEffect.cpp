#include "effects/GameEffect.h"

#include <cstring>

CGameEffectBase::CGameEffectBase() {
    memset(static_cast<void*>(this), 0, sizeof(*this));
    m_probabilityUpper = 100;
    m_source = POINT{-1, -1};
    m_target = POINT{-1, -1};
    m_slotNum = -1;
}

CGameEffect::~CGameEffect() {}

CGameEffect* CGameEffect::Copy() const { return new CGameEffect(*this); }

namespace {

// Exceptional strength that each scale step from 19 to 23 stands for.
const SHORT s_anStrengthExtraOfStep[] = {1, 51, 76, 91, 100};

LONG StrengthStep(LONG nStrength, LONG nStrengthExtra) {
    if (nStrength < 18) return nStrength;
    if (nStrength > 18) return nStrength + 5;
    if (nStrengthExtra <= 0) return 18;
    if (nStrengthExtra <= 50) return 19;
    if (nStrengthExtra <= 75) return 20;
    if (nStrengthExtra <= 90) return 21;
    if (nStrengthExtra <= 99) return 22;
    return 23;
}

}  // namespace

void ApplyStrengthBonus(SHORT& nStrength, SHORT& nStrengthExtra, LONG nBonus) {
    if (nBonus == 0) return;
    // Done in 64 bits: a bonus near the end of the range must not wrap.
    long long nStep = static_cast<long long>(StrengthStep(nStrength, nStrengthExtra)) + nBonus;
    long long nResult;
    if (nStep <= 18) {
        nResult = nStep;
    } else if (nStep >= 24) {
        nResult = nStep - 5;
    } else {
        nResult = 18;
        nStrengthExtra = s_anStrengthExtraOfStep[nStep - 19];
    }
    if (nResult < 1) nResult = 1;
    if (nResult > 25) nResult = 25;
    nStrength = static_cast<SHORT>(nResult);
}

void CGameEffect::ClearItemEffect(ITEM_EFFECT* pEffect, WORD nOpcode) {
    BYTE aName[8];
    memcpy(aName, pEffect->res, sizeof(aName));
    memset(static_cast<void*>(pEffect), 0, sizeof(*pEffect));
    memcpy(pEffect->res, aName, sizeof(aName));
    pEffect->effectID = nOpcode;
    pEffect->probabilityUpper = 100;
}

// The factory that gives each opcode its class comes with the effects; every
// entry becomes a plain effect of its opcode until then.
CGameEffect* CGameEffect::CreateFromItemEffect(const ITEM_EFFECT* pEffect, const POINT& ptSource, LONG sourceId,
                                               const POINT& ptTarget) {
    CGameEffect* pNew = new CGameEffect();
    pNew->m_effectId = pEffect->effectID;
    pNew->m_targetType = pEffect->targetType;
    pNew->m_spellLevel = pEffect->spellLevel;
    pNew->m_effectAmount = pEffect->effectAmount;
    pNew->m_dwFlags = pEffect->dwFlags;
    pNew->m_durationType = pEffect->durationType & 0xFCFF;
    pNew->m_flags = (pEffect->durationType >> 8) & 0x3;
    pNew->m_duration = pEffect->duration;
    pNew->m_probabilityUpper = pEffect->probabilityUpper;
    pNew->m_probabilityLower = pEffect->probabilityLower;
    pNew->m_res = CResRef(pEffect->res);
    pNew->m_numDice = pEffect->numDice;
    pNew->m_diceSize = pEffect->diceSize;
    pNew->m_savingThrow = pEffect->savingThrow;
    pNew->m_saveMod = pEffect->saveMod;
    pNew->m_special = pEffect->special;
    pNew->m_source = ptSource;
    pNew->m_target = ptTarget;
    pNew->m_sourceId = sourceId;
    return pNew;
}
