// The movie player's module state, shared by its picture (TkMovie.cpp) and
// sound (TkMovieSound.cpp) halves. Not for the player's hosts.
#pragma once

#include "base/TkReader.h"
#include "movie/TkMovie.h"
#include "movie/TkMovieDecode.h"

struct SMvePlayer {
    // Host callbacks.
    MveAllocFunc pfnAlloc = nullptr;
    MveFreeFunc pfnFree = nullptr;
    MveReadFunc pfnRead = nullptr;
    MveFrameFunc pfnFrame = nullptr;
    MvePaletteFunc pfnPalette = nullptr;
    DWORD (*pfnClock)() = nullptr;

    // Sound device and the values each new buffer gets.
    IDirectSound* pDevice = nullptr;
    LONG nVolume = 0;
    LONG nPan = 0;

    // The screen description.
    DWORD nScreenWidth = 0;
    DWORD nScreenHeight = 0;
    DWORD nLineWidth = 0;
    DWORD nWindow = 0;
    void* pWindow = nullptr;
    DWORD nWindowBanks = 1;
    MveBankFunc pfnBank = nullptr;
    BOOL bHighColor = FALSE;
    BOOL bDisplayModeOff = FALSE;

    // Pixel format.
    DDPIXELFORMAT cPixelFormat = {};
    BOOL bPixelFormatSet = FALSE;
    BOOL bMemoryBuffers = FALSE;

    // File and chunk: the body of the current chunk, then the next chunk's
    // header, in pChunk; the position of the next opcode in the body.
    void* hFile = nullptr;
    BYTE* pChunk = nullptr;
    DWORD nChunkAllocated = 0;
    DWORD nChunkBody = 0;
    DWORD nPosition = 0;
    BYTE aNextHeader[4] = {};

    BOOL bPrepared = FALSE;
    DWORD nStreamMask = 1;
    LONG nDestX = -1;
    LONG nDestY = -1;

    // Timer, in microseconds of the clock (modulo 2^32).
    BOOL bTimerRunning = FALSE;
    DWORD nPeriod = 0;
    DWORD nDeadline = 0;

    DWORD nFrames = 0;
    DWORD nDropped = 0;
    BOOL bLate = FALSE;
    BOOL bDroppedLast = FALSE;

    // The host's name for the movie, and whether this preparation's sound
    // was refused (logged once).
    char szName[16] = {};
    BOOL bSoundRefused = FALSE;

    // Sound.
    IDirectSoundBuffer* pBuffer = nullptr;
    DWORD nBufferSize = 0;
    BOOL bCompressed = FALSE;
    BOOL bStereo = FALSE;
    BOOL b16BitSound = FALSE;
    DWORD nWriteOffset = 0;
    DWORD nLastSoundLength = 0;
    DWORD aRing[MVE_SOUND_RING] = {};
    int nRingWrite = 0;
    int nRingPlay = 0;

    // Palette: red, green, blue, 0 to 63 each.
    BYTE aPalette[768] = {};

    // Frames: the two blocks of the player's memory behind the video's
    // current and previous buffers.
    SMveVideo cVideo;
    BYTE* apFrame[2] = {nullptr, nullptr};
    DWORD anFrameAllocated[2] = {0, 0};
    BOOL bVideoReady = FALSE;

    // The maps of this step, views into the chunk.
    CReader cChangeMap;
    CReader cDecodingMap;
    BOOL bChangeMap = FALSE;
    BOOL bDecodingMap = FALSE;
};

extern SMvePlayer g_cMvePlayer;

// The clock in microseconds, modulo 2^32.
DWORD MveNow();
// Busy-waits until the clock reaches nTime (compared through the signed
// difference).
void MveWaitUntil(DWORD nTime);
// Waits for the running timer's deadline and moves it on by one period.
void MveWaitForDeadline();

// Sound opcodes (TkMovieSound.cpp); each answers MVE_OK or an error code.
int MveSoundSetup(const CReader& cData, BYTE nVersion);
int MveSoundData(const CReader& cData, BOOL bSilence);
void MveSoundSync();
void MveReleaseSound();
void MveApplyVolume();
