// The search cells a creature message speaks of: a path step's key (the
// search map's 320 columns, rows counted from the bottom), a point's cell,
// and how many cells apart two cells are.
#pragma once

#include <cstdlib>

#include "WinTypes.h"

namespace PathCells {

inline POINT CellOfKey(LONG nKey) { return {nKey % 320, 319 - nKey / 320}; }
inline POINT CellOfPoint(const POINT& pt) { return {pt.x / 16, pt.y / 12}; }

inline LONG CellDistance(const POINT& a, const POINT& b) {
    const LONG dx = labs(a.x - b.x);
    const LONG dy = labs(a.y - b.y);
    return dx > dy ? dx : dy;
}

// The cell a path ends on: its last step, or the destination without steps.
inline POINT PathEnd(const LONG* pSteps, SHORT nSteps, const POINT& ptDest) {
    return nSteps > 0 && pSteps != nullptr ? CellOfKey(pSteps[nSteps - 1]) : CellOfPoint(ptDest);
}

}  // namespace PathCells
