// The movie player: plays one movie file at a time for a host. It reads the
// file through the host's read callback, paces the frames with its own
// microsecond timer, streams the sound track into a sound buffer of its own
// kept in step with the pictures, decodes the pictures into two frame
// buffers (TkMovieDecode.h) and hands each finished frame and each palette
// change to callbacks of the host.
//
// Plain procedural module with module-level state, driven from one thread
// (the main thread in the game): the host calls the set-up operations in any
// order, then MvePrepareMovie, then MveStepMovie once per frame until it
// answers non-zero, then MveStopMovie and, when leaving, MveEndMovie.
//
// The file is outside data. Every opcode's length is checked against its
// chunk, every field against the opcode's length, and the decoders check
// what they read; data that does not hold together ends the movie with
// MVE_ERROR_DATA, never reads or writes outside a buffer. A sound set-up
// that cannot be played (no rate, a buffer too small or larger than the
// frames can fill) leaves the movie silent with one log line: the pictures
// play on.
#pragma once

#include "WinDraw.h"
#include "WinSound.h"
#include "WinTypes.h"

// Answers of MvePrepareMovie and MveStepMovie.
#define MVE_OK 0
#define MVE_ERROR_END (-1)               // end of movie
#define MVE_ERROR_READ (-2)              // a chunk could not be read (or no memory for it)
#define MVE_ERROR_SOUND (-4)             // not answered: a track without a sound buffer plays silent
#define MVE_ERROR_BUFFERS (-5)           // no frame buffers: no memory, or 16-bit frames without a 16-bit pixel format
#define MVE_ERROR_SIZE (-6)              // larger than the screen, or 16-bit where the host allows no high colour
#define MVE_ERROR_HEADER (-8)            // bad file header, or block-coded frames of a version below 3
#define MVE_ERROR_NOT_PREPARED (-10)     // no movie prepared
#define MVE_ERROR_NO_PIXEL_FORMAT (-11)  // MveSetPixelFormat never called
#define MVE_ERROR_NO_FRAMES (-12)        // frame data or a frame to show before the video set-up
#define MVE_ERROR_DATA (-13)             // data that does not hold together (see above)

// The longest frame period a movie may ask for, in microseconds: the player
// waits a whole period on the host's thread.
#define MVE_MAX_FRAME_PERIOD 1000000u

// The ring of sound frame starts that keeps sound and pictures in step.
#define MVE_SOUND_RING 60
// The largest sound buffer a movie gets: no more than the ring's frames are
// written ahead, each at most 65535 bytes long, whatever a set-up asks for.
#define MVE_MAX_SOUND_BUFFER ((MVE_SOUND_RING * 0xFFFFu) & ~3u)

typedef void* (*MveAllocFunc)(DWORD nSize);
typedef void (*MveFreeFunc)(void* pBlock);
// Reads exactly nCount bytes of the host's file; non-zero when all came.
typedef BOOL (*MveReadFunc)(void* hFile, void* pBuffer, DWORD nCount);
// A finished frame: the buffer and its row length and height, the rectangle
// decoded last (x and width in bytes, y and height in rows), where it goes on
// the screen (x in bytes), and whether the frame is 16-bit. The answer is
// the host's own.
typedef DWORD (*MveFrameFunc)(const BYTE* pBuffer, DWORD nRowBytes, DWORD nHeight, DWORD nSourceX, DWORD nSourceY,
                              DWORD nWidth, DWORD nRows, DWORD nDestX, DWORD nDestY, BOOL b16Bit);
// The palette, 256 entries of red, green and blue (0 to 63 each), and the
// entries that changed. Made only for 8-bit frames.
typedef void (*MvePaletteFunc)(const BYTE* pPalette, DWORD nFirst, DWORD nCount);
// The bank switch of a banked display window; this player never uses one.
typedef void (*MveBankFunc)(DWORD nBank);

void MveSetMemoryCallbacks(MveAllocFunc pfnAlloc, MveFreeFunc pfnFree);
void MveSetReadCallback(MveReadFunc pfnRead);
void MveSetFrameCallback(MveFrameFunc pfnFrame);
void MveSetPaletteCallback(MvePaletteFunc pfnPalette);
// The sound device for the movie's own buffer; null plays no sound.
void MveSetSoundDevice(IDirectSound* pDevice);
// Hundredths of a decibel (-10000 to 0); applied at once to a playing buffer.
void MveSetVolume(LONG nVolume);
void MveSetScreen(DWORD nWidth, DWORD nHeight, DWORD nLineWidth, DWORD nWindow, void* pWindow, DWORD nWindowSize,
                  DWORD nGranularity, MveBankFunc pfnBank, BOOL bHighColor);
// Frees the frame buffers of an earlier movie and takes a copy of the host's
// pixel format (none: all zero). 16-bit frames need an RGB format of 16 bits.
void MveSetPixelFormat(const DDPIXELFORMAT* pFormat);

// The movie's name in the player's log lines (a sound track it cannot play).
void MveSetName(const char* pszName);
// What an answer of MvePrepareMovie or MveStepMovie means, for a log line.
const char* MveErrorText(int nError);

// Reads the header and the first chunk. x and y place the frames on the
// screen, -1 centres them; nTrack picks the sound track.
int MvePrepareMovie(void* hFile, LONG x, LONG y, DWORD nTrack);
// Runs opcodes up to the next frame shown: MVE_OK, or the error that ended
// the movie (the player is then stopped).
int MveStepMovie();
// Waits for the current frame's time, stops the timer and the sound.
void MveStopMovie();
// MveStopMovie, then frees the chunk and frame buffers.
void MveEndMovie();

// ---- For tests, tools and benchmarks ----

// Frames shown (including dropped ones) and frames dropped since the preparation.
void MveGetFrameCounts(DWORD& nFrames, DWORD& nDropped);
// Replaces the millisecond clock the player paces with (null: the system's).
// With a clock of its own the player never sleeps while it waits, it only
// asks the clock again.
void MveSetClock(DWORD (*pfnMilliseconds)());
