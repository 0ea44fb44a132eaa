// Where the display itself has the pointer, whatever SDL last heard of it.
#pragma once

#include <SDL2/SDL.h>

// The pointer's place in the window's client coordinates, asked of the
// display; false where the video driver cannot tell. Window thread only.
bool PlatformQueryDisplayPointer(SDL_Window* pWindow, int* pX, int* pY);
