// What the platform asks of the display itself: where it has the pointer,
// whatever SDL last heard of it, and which of its errors end the program.
#pragma once

#include <SDL2/SDL.h>

// The pointer's place in the window's client coordinates, asked of the
// display; false where the video driver cannot tell. Window thread only.
bool PlatformQueryDisplayPointer(SDL_Window* pWindow, int* pX, int* pY);

// After video starts on an X display: an event sent to a window destroyed
// meanwhile is dropped with a line, not the end of the program; every other
// display error goes to the handler the video driver set.
void PlatformTolerateGoneWindows();
