// The engine's moving point particle: a position with a height above the
// ground, the last step it moved, its colour and its trail, drawn as a trail
// of its recent path. Sparks, drops, rain and snow are made of these.
#pragma once

#include "WinTypes.h"

// Positions and steps carry this many fraction bits.
#define CPOINTPARTICLE_SHIFT 10
// The fall the particle's own motion takes off its vertical step each step.
#define CPOINTPARTICLE_GRAVITY 1024

class CPointParticle {
public:
    CPointParticle();

    // The trail through OpenGL: kind 0 line segments, 1 points, 2 large
    // points (the size class sets their size); any other kind draws nothing.
    // rVisible is where the caller draws, rLocked the back lock it draws in.
    void Render3d(const RECT& rVisible, const RECT& rLocked, WORD nKind, WORD nSize);

    SHORT m_nSteps;        // steps moved while airborne
    SHORT m_nTrailLength;  // earlier positions to draw
    BYTE m_nRed;
    BYTE m_nGreen;
    BYTE m_nBlue;
    LONG m_nX;  // ground position and height, fixed point
    LONG m_nY;
    LONG m_nZ;
    LONG m_nDX;  // the last step
    LONG m_nDY;
    LONG m_nDZ;
};
