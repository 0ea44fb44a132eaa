// The untextured drawing of the OpenGL road that callers outside the video
// mode use directly: the scissor box, filled and darkened rectangles, coloured
// vertex quads and fans (fog of war, interface shading) and the full-screen
// fade. Coordinates are screen pixels; main thread only. The scissor calls and
// the fade do nothing unless the display runs on OpenGL; the others are only
// called then.
#pragma once

#include "WinTypes.h"

// One coloured vertex: position in pixels, colour channels 0.0 to 1.0.
struct ColorVertex3d {
    float x;
    float y;
    float red;
    float green;
    float blue;
    float alpha;
};

// The scissor box in screen coordinates (OpenGL counts rows from the bottom).
void SetScissor3d(const RECT& r);
void EnableScissor3d();
void DisableScissor3d();
// rRect cut to rClip, blended with the colour's alpha.
void FillRectTranslucent3d(const RECT& rRect, const RECT& rClip, float fRed, float fGreen, float fBlue, float fAlpha);
// An opaque rectangle in an RGB colour (red in the low byte).
void FillRect3d(DWORD nRgb, const RECT& rRect);
// Multiplies the framebuffer by each channel / 256 of the colour.
void DarkenRect3d(DWORD nRgb, const RECT& rRect);
void DrawColorQuad3d(const ColorVertex3d* pVertices);
void DrawColorFan3d(const ColorVertex3d* pVertices, int nVertices);
// Exactly four vertices; any other count is a programming error.
void DrawColorQuads3d(const ColorVertex3d* pVertices, int nVertices);
// Darkens the whole screen by the current mode's fade level.
void DrawFade3d();
