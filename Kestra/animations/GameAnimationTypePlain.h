// The figure that stands in for a creature whose animation cannot be built
// (its id names no animation, or the data has none for it): an outline of a
// body over its ring, of the size of a character, that walks, can be picked
// and is drawn, so that the creature stays in play.
#pragma once

#include "animations/GameAnimationType.h"

class CGameAnimationTypePlain : public CGameAnimationType {
public:
    // nAnimationId is the id the creature named, kept for what it saves.
    explicit CGameAnimationTypePlain(WORD nAnimationId);

    // The body stands over the creature's point, as high as a character.
    void GetCurrentFrameRect(RECT& rFrame, POINT& ptCenter, LONG nHeight) override;
    void GetScreenRect(RECT& rScreen, const POINT& ptPos, const POINT& ptCenter, LONG nHeightOffset, LONG nWidth,
                       LONG nHeight) override;
    // The body's outline at the creature's point, in the tint it is drawn in.
    CGAMEANIMATIONTYPE_RENDER
};
