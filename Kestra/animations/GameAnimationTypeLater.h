// The animation classes whose drawing comes later: the layered characters. Each is built for the ids of its range,
// keeps its id and draws nothing, so that a creature of such an id loads and
// plays its part; each grows into its own file when its drawing is written.
#pragma once

#include "animations/GameAnimationType.h"

class CGameAnimationTypeLater : public CGameAnimationType {
public:
    explicit CGameAnimationTypeLater(WORD nAnimationId) { m_animationID = nAnimationId; }
};

#define GAME_ANIMATION_TYPE_LATER(NAME)                                      \
    class NAME : public CGameAnimationTypeLater {                            \
    public:                                                                  \
        NAME(WORD nId, const BYTE*, SHORT) : CGameAnimationTypeLater(nId) {} \
    }

GAME_ANIMATION_TYPE_LATER(CGameAnimationTypeCharacterOld);
GAME_ANIMATION_TYPE_LATER(CGameAnimationTypeCharacter);

#undef GAME_ANIMATION_TYPE_LATER
