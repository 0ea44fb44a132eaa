// The look of one creature on screen, and the holder through which the
// creature reaches it. What stands here is what the areas ask of it so far:
// the creature's size on the search map and whether it shows. The animation
// classes, frames, drawing and sounds come with the creature animations.
#pragma once

#include "WinTypes.h"

class CGameAnimationType {
public:
    static constexpr BYTE PERSONAL_SPACE_DEFAULT = 3;

    CGameAnimationType() : m_personalSpace(PERSONAL_SPACE_DEFAULT) {}
    virtual ~CGameAnimationType() {}
    CGameAnimationType(const CGameAnimationType&) = delete;
    CGameAnimationType& operator=(const CGameAnimationType&) = delete;

    // The creature's size in search-map squares.
    virtual BYTE GetPersonalSpace() { return m_personalSpace; }
    // Whether the creature shows at all: one that hides (in the ground, say)
    // is neither picked nor found by the area's searches.
    virtual BOOL IsShown() { return TRUE; }

    BYTE m_personalSpace;
    // The animation's id, and how high text stands over the creature, in
    // units of 35 pixels.
    WORD m_animationId{0};
    BYTE m_nTextHeight{2};
};

// Owns the creature's animation object; a creature always has one once its
// file is read, so reaching through an empty holder is a programmer's error.
class CGameAnimation {
public:
    CGameAnimation() : m_animation(nullptr) {}
    ~CGameAnimation() { delete m_animation; }
    CGameAnimation(const CGameAnimation&) = delete;
    CGameAnimation& operator=(const CGameAnimation&) = delete;

    // Takes the object over, deleting the one held before.
    void SetAnimationType(CGameAnimationType* pAnimation);
    BYTE GetPersonalSpace();
    BOOL IsShown();

    CGameAnimationType* m_animation;
};
