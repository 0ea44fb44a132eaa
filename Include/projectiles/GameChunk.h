// A piece of a shattered creature flying from it.
//
// What stands so far is the least the creatures need: a chunk only notes
// that it was made (MadeLog); its flight and drawing come with the other
// flying objects.
//
// Threads: the update thread.
#pragma once

#include <vector>

#include "WinTypes.h"

class CGameArea;

class CGameChunk {
public:
    // The animation ids of the chunks made since the log was last cleared,
    // in order.
    static std::vector<WORD>& MadeLog();
    static void Make(WORD nAnimationId, BYTE nColor, CGameArea* pArea, const POINT& pt, const POINT& ptOffset,
                     LONG nHeight, LONG nSpeed);
};
