// The ring drawn under a creature: its selection marker, and a second one
// that shows where an order sends it. Only the hold count and the two flash
// timers exist so far; the drawing comes with the markers.
#pragma once

#include "WinTypes.h"

class CObjectMarker {
public:
    CObjectMarker() : m_nHolds(0), m_rgbColor(0), m_nDestinationFlash(0), m_nTargetFlash(0) {}
    // nKind 0: one more reason to keep the marker shown; 1: one reason less
    // (never below none).
    void Hold(LONG nKind) {
        if (nKind == 0) {
            m_nHolds++;
        } else if (m_nHolds > 0) {
            m_nHolds--;
        }
    }

    LONG m_nHolds;
    // The marker's colour, which the locator arrow borrows.
    DWORD m_rgbColor;
    // Ticks left of the flash that marks a new destination, and a new target.
    SHORT m_nDestinationFlash;
    SHORT m_nTargetFlash;
};
