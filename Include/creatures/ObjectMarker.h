// The ring drawn under a creature: its selection marker, and a second one
// that shows where an order sends it. Only the hold count exists so far; the
// drawing comes with the markers.
#pragma once

#include "WinTypes.h"

class CObjectMarker {
public:
    CObjectMarker() : m_nHolds(0), m_rgbColor(0) {}
    // One more reason to keep the marker shown.
    void Hold(LONG /*nKind*/) { m_nHolds++; }

    LONG m_nHolds;
    // The marker's colour, which the locator arrow borrows.
    DWORD m_rgbColor;
};
