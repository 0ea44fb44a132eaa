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
    // The lifetime that never runs out.
    static constexpr LONG LIFETIME_UNLIMITED = 2147483647;
    // Flag bit 0: sinks at the gravity's rate instead of falling faster.
    static constexpr WORD FLAG_CONSTANT_FALL = 0x1;
    static constexpr WORD FLAGS_DEFAULT = 2;
    // What Step answers.
    static constexpr BYTE STEP_MOVING = 0;
    static constexpr BYTE STEP_LANDED = 1;
    static constexpr BYTE STEP_DONE = 2;
    // Drawing styles.
    static constexpr WORD STYLE_LINES = 0;
    static constexpr WORD STYLE_POINTS = 1;
    static constexpr WORD STYLE_DOTS = 2;

    // Below the ground, so that it lands at its first step.
    CPointParticle();
    // nRgb is 0x00BBGGRR.
    CPointParticle(LONG x, LONG y, LONG z, LONG dx, LONG dy, LONG dz, DWORD nRgb, SHORT nTrail, LONG nGravity,
                   WORD wFlags);
    // A copy is never itself marked as one.
    CPointParticle(const CPointParticle& cOther);
    CPointParticle& operator=(const CPointParticle& cOther) = default;

    // One step: moves while in the air, then shortens its trail where it
    // landed. STEP_MOVING, STEP_LANDED or STEP_DONE.
    BYTE Step();
    // The trail drawn into a locked buffer at the current mode's depth (32
    // through OpenGL); the buffer's first pixel is the clip's top left and
    // the pitch is in bytes. A dot size outside 1 to 5 draws the centre.
    void Render(BYTE* pBits, LONG nPitch, const RECT& rClip, WORD nStyle, WORD nSize);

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
    // The owning system's tick at which the particle starts.
    SHORT m_nStartTick;
    WORD m_wFlags;
    LONG m_nLifetime;
    BYTE m_bCopied;
    LONG m_nGravity;
};
