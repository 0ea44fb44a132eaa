// The animation classes whose drawing comes later: the other monster
// families. Each is built for the ids of its range, keeps its id and draws
// nothing, so that a creature of such an id loads and plays its part; each
// grows into its own file when its drawing is written.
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

GAME_ANIMATION_TYPE_LATER(CGameAnimationTypeMonsterLarge);
GAME_ANIMATION_TYPE_LATER(CGameAnimationTypeMonsterWeapon);
GAME_ANIMATION_TYPE_LATER(CGameAnimationTypeMonsterHole);
GAME_ANIMATION_TYPE_LATER(CGameAnimationTypeSingleFile);
GAME_ANIMATION_TYPE_LATER(CGameAnimationTypeMonsterArmed);
GAME_ANIMATION_TYPE_LATER(CGameAnimationTypeMonsterThreePart);
GAME_ANIMATION_TYPE_LATER(CGameAnimationTypeMonsterThreePartSound);
GAME_ANIMATION_TYPE_LATER(CGameAnimationTypeTownLow);
GAME_ANIMATION_TYPE_LATER(CGameAnimationTypeTownHigh);
// Flying creatures walk the sky with four facings from the start, so that
// their placement is right before their drawing comes.
class CGameAnimationTypeFlying : public CGameAnimationTypeLater {
public:
    CGameAnimationTypeFlying(WORD nId, const BYTE*, SHORT) : CGameAnimationTypeLater(nId) {}
    BYTE GetMovementType() override { return MOVEMENT_FLYING; }
};
GAME_ANIMATION_TYPE_LATER(CGameAnimationTypeMonsterSequences);
GAME_ANIMATION_TYPE_LATER(CGameAnimationTypeMonsterSequencesArmed);

#undef GAME_ANIMATION_TYPE_LATER
