// The ring drawn under a creature: its selection marker, and a second one
// that shows where an order sends it. A held marker draws as a moving
// dashed ring, a plain one as an ellipse; the creature's tick sets the
// colour from its allegiance and state, the main thread draws it.
#pragma once

#include "WinTypes.h"
#include "video/TkVidPrim.h"

class CGameSprite;
class CVantorel;
class CVidMode;

class CObjectMarker {
public:
    static constexpr BYTE MODE_HELD = 0;
    static constexpr BYTE MODE_PLAIN = 1;
    // Ticks a marker flashes after a new action or a new target.
    static constexpr SHORT FLASH_TICKS = 15;

    // The colours of the markers, the map dots and the portrait frames.
    static constexpr DWORD RGB_SPEAKING = 0xFFFFFF;
    static constexpr DWORD RGB_OUT_OF_CONTROL = 0xFFFF;
    static constexpr DWORD RGB_SELECTED = 0xFA00;
    static constexpr DWORD RGB_OWN = 0x8000;
    static constexpr DWORD RGB_OTHER_PLAYER = 0xC66473;
    static constexpr DWORD RGB_OTHER_PLAYER_VIEWED = 0xFFB7BE;
    static constexpr DWORD RGB_NEUTRAL = 0xFFFF40;
    static constexpr DWORD RGB_ENEMY = 0x2000FF;

    CObjectMarker();

    // nKind 0: one more reason to keep the marker held; 1: one reason less
    // (never below none). Answers the mode it leaves.
    BYTE Hold(BYTE nKind);
    // The per-tick step: flash countdowns, colour, emphasis.
    void Update(CGameSprite* pSprite);
    // The selection marker around the creature.
    void Render(CVidMode* pVidMode, INT nSurface, CGameSprite* pSprite);
    // A marker of the given radii at an area point of the view.
    void RenderAt(CVidMode* pVidMode, INT nSurface, CVantorel* pView, const POINT& ptArea, LONG nRadiusX,
                  LONG nRadiusY);

    // The marker level the game shows now, 1..5: the feedback option, 5
    // while the world screen is paused, 1 in a cut scene.
    static BYTE GetLevel();
    // A colour pulsing through black and white over 20 updates.
    static DWORD Pulse(DWORD rgb, LONG nUpdate);
    // The ring's wave, 0..4 and back, over 16 updates.
    static LONG Wave(LONG nUpdate);

    BYTE m_nMode;
    SHORT m_nHolds;
    // Ticks left of the flash that marks a new action, and a new target.
    SHORT m_nDestinationFlash;
    SHORT m_nTargetFlash;
    // Read by the main thread as one value while the update thread writes it.
    DWORD m_rgbColor;
    // The last ring drawn, in screen coordinates.
    CVidReticleDesc m_ring;
    // Set while the marker is emphasised.
    BYTE m_bPulse;
};
