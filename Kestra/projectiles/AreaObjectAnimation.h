// The animation that an area-effect object (an area animation, a chunk)
// shows for an animation id.
#pragma once

#include "WinTypes.h"
#include "animations/GameAnimationType.h"

// An id that names no animation still gives the object something to hold.
inline CGameAnimationType* AnimationOf(WORD nAnimationId, const BYTE* pColors, WORD nFacing) {
    CGameAnimationType* p = CGameAnimationType::Create(nAnimationId, pColors, nFacing);
    return p != nullptr ? p : new CGameAnimationType();
}
