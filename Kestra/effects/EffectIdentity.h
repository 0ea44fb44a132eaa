// What the shape and identity effects share. Private to the effects; the
// update thread's.
#pragma once

#include "WinTypes.h"

class CGameSprite;

// The opposite alignment (0x11..0x33, law and good each turned about); 0
// for a byte that is no alignment.
BYTE ReverseAlignment(BYTE nAlignment);

// Rebuilds the creature's animation for an id with its own colours and
// facing, its equipment taken off and put on again; bMoveMarks moves its
// search-map mark to the new animation's size. FALSE, logged once, for an
// id no animation draws: the creature keeps the animation it has. Colours
// other than its own may be given (seven colour bytes).
BOOL RebuildSpriteAnimation(CGameSprite* pSprite, WORD nAnimationId, BOOL bMoveMarks,
                            const BYTE* pColors = nullptr);
