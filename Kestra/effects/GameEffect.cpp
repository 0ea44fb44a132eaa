#include "effects/GameEffect.h"

#include <cstring>

CGameEffectBase::CGameEffectBase() {
    memset(static_cast<void*>(this), 0, sizeof(*this));
    m_probabilityUpper = 100;
    m_source = POINT{-1, -1};
    m_target = POINT{-1, -1};
    m_slotNum = -1;
}
