#include "animations/GameAnimationType.h"

#include <cstddef>

#include "base/TkAssert.h"

#define ANIMATION_ASSERT(expr) ((expr) ? static_cast<void>(0) : AssertionFailed(__LINE__, __FILE__, #expr, nullptr))

void CGameAnimation::SetAnimationType(CGameAnimationType* pAnimation) {
    if (pAnimation == m_animation) return;
    delete m_animation;
    m_animation = pAnimation;
}

BYTE CGameAnimation::GetPersonalSpace() {
    ANIMATION_ASSERT(m_animation != NULL);
    return m_animation->GetPersonalSpace();
}

BOOL CGameAnimation::IsShown() {
    ANIMATION_ASSERT(m_animation != NULL);
    return m_animation->IsShown();
}
