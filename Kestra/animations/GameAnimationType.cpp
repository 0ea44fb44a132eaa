#include "animations/GameAnimationType.h"

#include <cstddef>

#include "base/TkAssert.h"

#define ANIMATION_ASSERT(expr) ((expr) ? static_cast<void>(0) : AssertionFailed(__LINE__, __FILE__, #expr, nullptr))

namespace {

// The ranges of animation ids by their top four bits that matter here.
constexpr WORD RANGE_MASK = 0xF000;
constexpr WORD RANGE_CHARACTER_OLD = 0x5000;
constexpr WORD RANGE_CHARACTER = 0x6000;
constexpr WORD RANGE_FLYING = 0xD000;

// The character ranges name their bodies by sub-type and low nibble; these
// numbers name none.
BOOL IsUnknownCharacterId(WORD nId) {
    const WORD nRange = nId & RANGE_MASK;
    if (nRange != RANGE_CHARACTER_OLD && nRange != RANGE_CHARACTER) return FALSE;
    const WORD nSubType = (nId >> 8) & 0xF;
    const WORD nLow = nId & 0xF;
    switch (nSubType) {
        case 0x0:
        case 0x1:
        case 0x3:
            return nLow > 5;
        case 0x2:
            return nLow == 3 || nLow > 5;
        default:
            return FALSE;
    }
}

}  // namespace

// Every animation draws nothing yet; what the creatures read of it (its
// movement kind and facing) follows the id already.
CGameAnimationType* CGameAnimationType::Create(WORD animationId, const BYTE* /*colorRangeValues*/, WORD facing) {
    if (IsUnknownCharacterId(animationId)) return nullptr;
    CGameAnimationType* pAnimation = new CGameAnimationType();
    pAnimation->m_animationId = animationId;
    if ((animationId & RANGE_MASK) == RANGE_FLYING) pAnimation->m_nMovementType = MOVEMENT_FLYING;
    pAnimation->SetDirection(static_cast<SHORT>(facing & 0xF));
    return pAnimation;
}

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

void CGameAnimation::SetDirection(SHORT nDirection) {
    ANIMATION_ASSERT(m_animation != NULL);
    m_animation->SetDirection(nDirection);
}

BYTE CGameAnimation::GetMovementType() {
    ANIMATION_ASSERT(m_animation != NULL);
    return m_animation->GetMovementType();
}

BYTE CGameAnimation::GetMoveScale() {
    ANIMATION_ASSERT(m_animation != NULL);
    return m_animation->GetMoveScale();
}

void CGameAnimation::SetMoveScale(BYTE nScale) {
    ANIMATION_ASSERT(m_animation != NULL);
    m_animation->SetMoveScale(nScale);
}

BYTE CGameAnimation::GetMoveScaleDefault() {
    ANIMATION_ASSERT(m_animation != NULL);
    return m_animation->GetMoveScaleDefault();
}

const RECT& CGameAnimation::GetSelectionRect() {
    ANIMATION_ASSERT(m_animation != NULL);
    return m_animation->GetSelectionRect();
}

BOOL CGameAnimation::CanLieDown() {
    ANIMATION_ASSERT(m_animation != NULL);
    return m_animation->CanLieDown();
}

void CGameAnimation::EquipArmor(char cLevel, const BYTE* colorRangeValues) {
    ANIMATION_ASSERT(m_animation != NULL);
    m_animation->EquipArmor(cLevel, colorRangeValues);
}

void CGameAnimation::EquipHelmet(const CString& sCode, const BYTE* colorRangeValues) {
    ANIMATION_ASSERT(m_animation != NULL);
    m_animation->EquipHelmet(sCode, colorRangeValues);
}

void CGameAnimation::EquipShield(const CString& sCode, const BYTE* colorRangeValues) {
    ANIMATION_ASSERT(m_animation != NULL);
    m_animation->EquipShield(sCode, colorRangeValues);
}

void CGameAnimation::EquipWeapon(const CString& sCode, const BYTE* colorRangeValues, DWORD nItemFlags,
                                 const WORD* pAttackProb) {
    ANIMATION_ASSERT(m_animation != NULL);
    m_animation->EquipWeapon(sCode, colorRangeValues, nItemFlags, pAttackProb);
}

SHORT CGameAnimation::SetSequence(SHORT nSequence) {
    ANIMATION_ASSERT(m_animation != NULL);
    m_nSequence = nSequence;
    return m_animation->SetSequence(nSequence);
}

WORD CGameAnimation::GetAnimationId() {
    ANIMATION_ASSERT(m_animation != NULL);
    return m_animation->m_animationId;
}
