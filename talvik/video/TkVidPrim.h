// Shapes the video mode's drawing primitives share with their callers: the
// selection reticle's description and the line clipper.
#pragma once

#include "WinTypes.h"

// A selection reticle: four arcs of an ellipse, each ended by a line to a notch
// on an axis. The centre is in screen coordinates.
struct CVidReticleDesc {
    LONG x;
    LONG y;
    SHORT xAxis;
    SHORT yAxis;
    SHORT xNotch;
    SHORT yNotch;
    SHORT xGrow;
    SHORT yGrow;
    SHORT xCut;
    SHORT yCut;
};

// Largest half-axis an ellipse, reticle or light may have; larger ones draw
// nothing (their step arithmetic would not fit).
#define CVIDMODE_MAX_AXIS 16384

// Cuts a line to a rectangle whose four edges all belong to it (Cohen-Sutherland,
// integer arithmetic). FALSE when nothing of the line is inside; the end points
// are then unspecified.
BOOL ClipLineToRect(int* pX1, int* pY1, int* pX2, int* pY2, const RECT& rect);

// The step pattern of the octant of an ellipse next to the vertex on the b
// axis: one byte per step along the faster axis, 1 where the other coordinate
// moves. Writes at most nSize bytes (at least one when nSize > 0) and answers
// the number written.
int ComputeEllipseSteps(int a, int b, BYTE* pSteps, int nSize);
