// The frame decoders of the movie player and their tables: how the three
// frame-data kinds of a movie (a block map with raw blocks, the same limited
// to changed blocks, and block codes) turn into pixels of the player's two
// frame buffers; the conversion of 16-bit movie colours to the host's pixel
// format; the delta table of compressed movie sound.
//
// The decoders work only in the two buffers of the SMveVideo they are given,
// never on the screen. Everything they read comes from the movie file, so
// every map, stream, rectangle, vector and offset is checked before it is
// used: a decoder answers FALSE for data it cannot decode whole, and the
// player then ends the movie. A frame refused half way may be half written;
// it is never shown.
//
// Copies between blocks of one buffer go row by row, each row as a whole
// (as a memmove would), the rows top to bottom.
#pragma once

#include "WinTypes.h"
#include "base/TkReader.h"

// Block size in pixels, both ways.
#define MVE_BLOCK 8

struct SMveVideo {
    // Frame being decoded, and the one before it (the two swap on request).
    BYTE* pCurrent = nullptr;
    BYTE* pPrevious = nullptr;
    // Bytes of each buffer that belong to the frame: rows x row length.
    DWORD nBufferBytes = 0;
    DWORD nWidth = 0;     // pixels
    DWORD nHeight = 0;    // rows: block rows x 8 x field count
    DWORD nRowBytes = 0;  // width, doubled for 16-bit frames
    DWORD nFields = 1;
    BOOL b16Bit = FALSE;
    // Entry i: i x row length for i < 128, (i - 256) x row length above.
    LONG aRowOffsets[256] = {};
    // A 16-bit movie colour in the host's format: the entry of its low byte
    // ORed with the entry of its high byte (bit 15 ignored).
    WORD aColorLow[256] = {};
    WORD aColorHigh[256] = {};
    // The rectangle the last decoder covered: x and width in bytes, y and
    // height in rows.
    DWORD nRectX = 0;
    DWORD nRectY = 0;
    DWORD nRectWidth = 0;
    DWORD nRectHeight = 0;
};

// Fills the row-offset table for a row length in bytes.
void MveBuildRowOffsets(SMveVideo& cVideo, DWORD nRowBytes);
// Fills the colour tables for the host's red, green and blue masks.
void MveBuildColorTables(SMveVideo& cVideo, DWORD dwRedMask, DWORD dwGreenMask, DWORD dwBlueMask);
// The index of the highest set bit (0 for 0 and 1).
int MveHighBitIndex(DWORD nValue);

// Motion vectors of a block-code byte, in pixels.
void MveNearForwardVector(BYTE nByte, int& dx, int& dy);
void MveLocalVector(BYTE nByte, int& dx, int& dy);

// The delta of a compressed sound byte.
SHORT MveSoundDelta(BYTE nByte);

// The rectangle of a frame header, in blocks.
struct SMveRect {
    DWORD x;
    DWORD y;
    DWORD nWidth;
    DWORD nHeight;
};

// The first format: a word per block of the rectangle, then the raw blocks.
BOOL MveDecodeFrame(SMveVideo& cVideo, const CReader& cData, const SMveRect& rBlocks);
// The first format limited to the blocks whose change bit is set; the words
// come from the decoding map, the frame data holds only the raw blocks.
BOOL MveDecodeFrameChanges(SMveVideo& cVideo, const CReader& cChangeMap, const CReader& cDecodingMap,
                           const CReader& cData, const SMveRect& rBlocks);
// Block codes: a map byte per pair of blocks, then each code's data.
BOOL MveDecodeBlocks8(SMveVideo& cVideo, const CReader& cDecodingMap, const CReader& cData, const SMveRect& rBlocks);
BOOL MveDecodeBlocks16(SMveVideo& cVideo, const CReader& cDecodingMap, const CReader& cData, const SMveRect& rBlocks);
