// Where the movie player's frames and palettes go: the frame callbacks copy
// a decoded frame onto the back surface of the active screen's video mode
// (converting it to the surface's 16, 24 or 32 bits), draw the subtitles in
// the band below the picture and present the frame; the palette callbacks
// turn the movie palette into a table of screen colours. The OpenGL
// callbacks (for the 3D road) put the frame into texture tiles instead.
//
// All of them run on the main thread inside the movie screen's frame step.
#pragma once

#include "WinDraw.h"
#include "WinTypes.h"

// The movie palette in the screen's format: 16-bit entries on a 16-bit
// screen, 32-bit ones on a 24- or 32-bit screen (kept in 32 bits either way).
extern DWORD g_movieColorTable[256];
// The movie palette for OpenGL textures: red in the low byte, then green and
// blue, top byte 0.
extern DWORD g_movieColorTable3d[256];

// The colour masks of a surface and the shifts that put a palette value of
// 0 to 63 under each (the mask's top bit index - 5); FALSE, changing
// nothing, when the surface's format cannot be read.
BOOL SetMovieColorMasks(IDirectDrawSurface* pSurface);
// The OpenGL masks 0xFF, 0xFF00, 0xFF0000 and shifts 2, 10, 18.
void SetMovieColorMasks3d();

// Frame callbacks of the movie player (TkMovie.h), one per screen depth.
DWORD OnMovieFrame16(const BYTE* pBuffer, DWORD nRowBytes, DWORD nHeight, DWORD nSourceX, DWORD nSourceY, DWORD nWidth,
                     DWORD nRows, DWORD nDestX, DWORD nDestY, BOOL b16Bit);
DWORD OnMovieFrame24(const BYTE* pBuffer, DWORD nRowBytes, DWORD nHeight, DWORD nSourceX, DWORD nSourceY, DWORD nWidth,
                     DWORD nRows, DWORD nDestX, DWORD nDestY, BOOL b16Bit);
DWORD OnMovieFrame32(const BYTE* pBuffer, DWORD nRowBytes, DWORD nHeight, DWORD nSourceX, DWORD nSourceY, DWORD nWidth,
                     DWORD nRows, DWORD nDestX, DWORD nDestY, BOOL b16Bit);
DWORD OnMovieFrame3d(const BYTE* pBuffer, DWORD nRowBytes, DWORD nHeight, DWORD nSourceX, DWORD nSourceY, DWORD nWidth,
                     DWORD nRows, DWORD nDestX, DWORD nDestY, BOOL b16Bit);

// Palette callbacks: entries nFirst to nFirst + nCount - 1 of a palette of
// 256 entries of red, green and blue (0 to 63 each).
void OnMoviePalette(const BYTE* pPalette, DWORD nFirst, DWORD nCount);
void OnMoviePalette3d(const BYTE* pPalette, DWORD nFirst, DWORD nCount);
