// The drawing primitives and polygons of the video mode, drawn as one panel
// of the video demo's test frame.
#pragma once

class CVidMode;

// Draws the panel into the back surface, inside (x, y, x + w, y + h).
void DrawPrimitivesDemo(CVidMode* pMode, int x, int y, int w, int h, int nFrame);
