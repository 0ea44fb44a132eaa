// The fan of invisible rays that spreading flames and explosions send out
// from a point: rays in every direction over a radius, each starting one
// flame in the first step in which it is alone in its 16 by 16 cell, and
// stopped, bounced or let through by walls.
//
// Offsets and velocities are fixed point with 10 fraction bits, with y not
// yet squashed; a ray at offset (x, y) stands on the map at
// (point.x + (x >> 10), point.y + ((3 * y) / 4 >> 10)).
#pragma once

#include <functional>
#include <vector>

#include "WinTypes.h"

class CRayFan {
public:
    static constexpr BYTE STATE_LIVE = 0;
    static constexpr BYTE STATE_HANDED_OVER = 1;
    static constexpr BYTE STATE_DEAD = 2;
    static constexpr BYTE MODE_BOUNCE = 0;
    static constexpr BYTE MODE_STOP = 1;

    struct SRay {
        LONG nX;
        LONG nY;
        LONG nVelocityX;
        LONG nVelocityY;
    };

    // A radius or speed below 1 is taken as 1.
    CRayFan(LONG nRadius, LONG nSpeed);

    // (radius - 1) / speed + 1, kept in 8 bits as the objects keep it.
    BYTE GetSteps() const { return m_nSteps; }
    // The ray's fixed-point map point.
    POINT MapPoint(const POINT& ptCentre, const SRay& r) const;

    // The search-map cost of a map pixel.
    using FCost = std::function<BYTE(const POINT& ptPixel)>;
    // Each ray not dead that is still moving this step, before its claim.
    using FRoll = std::function<void(SRay& r)>;
    // A ray that hands over: its fixed-point map point and velocity.
    using FClaim = std::function<void(SRay& r)>;
    // Moves every ray not dead one step; TRUE when none is still live after
    // it (all handed over or dead).
    BOOL Step(const POINT& ptCentre, BYTE nMode, const FCost& fnCost, const FRoll& fnRoll, const FClaim& fnClaim);

    std::vector<SRay> m_aRays;
    std::vector<BYTE> m_aStates;
    LONG m_nHalfWidth;
    LONG m_nHalfHeight;
    std::vector<BYTE> m_aGrid;
    LONG m_nFirstRun;
    LONG m_nSecondRun;

private:
    BYTE m_nSteps;
};
