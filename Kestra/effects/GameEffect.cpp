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
