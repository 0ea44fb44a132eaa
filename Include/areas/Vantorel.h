// The area view: it scrolls over an area and draws its tiles. What stands
// here is what the area's maps and queries read of it so far: the area's size
// in pixels, which light map the time of day asks for and how far day has
// turned to night, and the flag that has the area place the sound listener.
// The tile layout, drawing, scrolling and the light effects come with the
// drawing of areas.
#pragma once

#include "WinTypes.h"

class CGameArea;

class CVantorel {
public:
    static constexpr BYTE LIGHT_DAY = 1;
    static constexpr BYTE LIGHT_NIGHT = 2;

    // The day state: day light map, full daylight.
    CVantorel();
    CVantorel(const CVantorel&) = delete;
    CVantorel& operator=(const CVantorel&) = delete;

    // The owning area.
    CGameArea* m_pArea;
    // The area's size in pixels (its tile layout's cells times 64).
    LONG m_nAreaWidth;
    LONG m_nAreaHeight;
    // Bit 0 the day light map applies, bit 1 the night one.
    BYTE m_nLightState;
    // 255 by day, 0 by night, stepped at dawn and dusk: how much of the day
    // light map a point's tint takes.
    BYTE m_nDaylight;
    // Set when the view moved, or when a viewer first sees the area while the
    // listener has no place; the view's per-tick work then has the area place
    // the sound listener.
    BOOL m_bPositionChanged;
};
