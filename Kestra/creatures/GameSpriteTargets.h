// What the creature's action start, target resolution and order markers
// share about the target a creature already has.
#pragma once

#include "WinTypes.h"

class CGameSprite;

// Takes the creature's present target exclusively, asking again while it is
// busy, and with bMarks lets go of its marker hold when it is a creature;
// FALSE, nothing touched, when the target cannot be had. The caller changes
// the target itself.
BOOL DropTargetMarkerHold(CGameSprite* pSprite, BOOL bMarks);
