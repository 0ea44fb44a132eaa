// The movie player's set-up, chunks, opcodes, timer and pictures; the sound
// opcodes are in TkMovieSound.cpp.
#include <cstdio>
#include <cstring>

#include "WinThread.h"
#include "WinTime.h"
#include "movie/TkMovieOpcodes.h"
#include "movie/TkMoviePlayer.h"

// One player serves the whole process: the set-up functions, the opcode handlers and the clock all
// work on it. Only one movie can be open at a time, and nothing here locks it.
SMvePlayer g_cMvePlayer;

namespace {

SMvePlayer& P() { return g_cMvePlayer; }

const char s_szSignature[] = "Tarnwolde MVE File\x1A";
static_assert(sizeof(s_szSignature) == 20, "the signature is 20 bytes with its terminating zero");
// The 26-byte file header (20 bytes of signature and three words) and the 4-byte header of the
// first chunk are read together.
const DWORD HEADER_BYTES = 30;
const WORD HEADER_SIZE = 26;
const WORD VERSION = 0x0100;

const BYTE s_aBlackPalette[768] = {};

// Serves n bytes from the block when it holds them, else replaces it by a
// block of n + 100 bytes. FALSE without an allocator or memory.
BOOL Grow(BYTE*& pBlock, DWORD& nAllocated, DWORD nNeeded) {
    if (pBlock != nullptr && nAllocated >= nNeeded) return TRUE;
    // The old contents are not carried over; ReadChunk and VideoSetup fill the whole part they use
    // again.
    if (pBlock != nullptr && P().pfnFree != nullptr) P().pfnFree(pBlock);
    // Cleared before the new allocation, so that a failed one leaves an empty block that the next
    // call can grow.
    pBlock = nullptr;
    nAllocated = 0;
    // The second test keeps nNeeded + 100 from wrapping in 32 bits.
    if (P().pfnAlloc == nullptr || nNeeded > 0xFFFFFFFFu - 100) return FALSE;
    pBlock = static_cast<BYTE*>(P().pfnAlloc(nNeeded + 100));
    if (pBlock == nullptr) return FALSE;
    nAllocated = nNeeded + 100;
    return TRUE;
}

void FreeBlock(BYTE*& pBlock, DWORD& nAllocated) {
    if (pBlock != nullptr && P().pfnFree != nullptr) P().pfnFree(pBlock);
    pBlock = nullptr;
    nAllocated = 0;
}

void FreeFrames() {
    for (int i = 0; i < 2; i++) FreeBlock(P().apFrame[i], P().anFrameAllocated[i]);
    // These two point into the blocks just freed. With bVideoReady off, frame and show opcodes
    // answer MVE_ERROR_NO_FRAMES until the next video set-up.
    P().cVideo.pCurrent = P().cVideo.pPrevious = nullptr;
    P().bVideoReady = FALSE;
}

// The maps are views into the chunk block, not copies, so they must be dropped before that block
// is refilled or freed.
void ForgetMaps() {
    P().cChangeMap = CReader();
    P().cDecodingMap = CReader();
    P().bChangeMap = FALSE;
    P().bDecodingMap = FALSE;
}

WORD Word(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }

// Reads the chunk whose header was kept, with the header of the one after it.
BOOL ReadChunk() {
    SMvePlayer& p = P();
    DWORD nBody = Word(p.aNextHeader);
    // The four extra bytes are the next chunk's header: a body of 1000 bytes reads 1004, and bytes
    // 1000 to 1003 are kept for the following call.
    DWORD nBytes = nBody + 4;
    ForgetMaps();
    if (!Grow(p.pChunk, p.nChunkAllocated, nBytes)) return FALSE;
    if (p.pfnRead == nullptr || !p.pfnRead(p.hFile, p.pChunk, nBytes)) return FALSE;
    p.nChunkBody = nBody;
    // Kept outside the block, since the next Grow may free it before the length is needed.
    memcpy(p.aNextHeader, p.pChunk + nBody, 4);
    p.nPosition = 0;
    return TRUE;
}

// Stops the movie and hands the error through. While MvePrepareMovie is still at work bPrepared is
// FALSE, so the stop does nothing there.
int Fail(int nError) {
    MveStopMovie();
    return nError;
}

// ---- Opcodes ----

int Timer(CReader cData) {
    DWORD nRate;
    WORD nSubdivision;
    if (!cData.DwordAt(0, nRate) || !cData.WordAt(4, nSubdivision)) return MVE_ERROR_DATA;
    // In microseconds, the unit of MveNow, and in 64 bits so the product cannot wrap before the
    // limit is tested. A rate of 1000 with a subdivision of 50 gives 50000 + 25.
    ULONGLONG nPeriod = static_cast<ULONGLONG>(nRate) * nSubdivision + nSubdivision / 2;
    if (nPeriod > MVE_MAX_FRAME_PERIOD) return MVE_ERROR_DATA;
    SMvePlayer& p = P();
    // A repeated timer opcode with the same period must not move the deadline, or the pace would
    // start afresh.
    if (p.bTimerRunning && p.nPeriod == nPeriod) return MVE_OK;
    // The frame on show gets the rest of its old period before the new one takes over.
    if (p.bTimerRunning) MveWaitForDeadline();
    p.nPeriod = static_cast<DWORD>(nPeriod);
    p.bTimerRunning = TRUE;
    p.nDeadline = MveNow() + p.nPeriod;
    return MVE_OK;
}

int VideoSetup(CReader cData, BYTE nVersion) {
    SMvePlayer& p = P();
    WORD nBlocksWide, nBlocksHigh, nFields = 1, nHighColor = 0;
    if (!cData.WordAt(0, nBlocksWide) || !cData.WordAt(2, nBlocksHigh)) return MVE_ERROR_DATA;
    // Later opcode versions carry more words; for earlier ones the defaults stand, one field and
    // 8-bit colour.
    if (nVersion >= 1 && !cData.WordAt(4, nFields)) return MVE_ERROR_DATA;
    if (nVersion >= 2 && !cData.WordAt(6, nHighColor)) return MVE_ERROR_DATA;
    if (nFields == 0) return MVE_ERROR_DATA;
    BOOL b16Bit = nHighColor != 0;
    const DDPIXELFORMAT& f = p.cPixelFormat;
    // The colour tables built below need the masks of a 16-bit RGB format, which MveSetPixelFormat
    // supplies.
    if (b16Bit && (!(f.dwFlags & DDPF_RGB) || f.dwRGBBitCount != 16)) return MVE_ERROR_BUFFERS;

    // The size is checked before anything is allocated for it.
    ULONGLONG nWidth = MVE_BLOCK * static_cast<ULONGLONG>(nBlocksWide);
    ULONGLONG nHeight = MVE_BLOCK * static_cast<ULONGLONG>(nBlocksHigh) * nFields;
    ULONGLONG nRowBytes = nWidth * (b16Bit ? 2 : 1);
    // Only whole groups of 16 bytes count against the screen: a row of 328 bytes counts as 320,
    // which is 160 pixels in 16-bit colour.
    ULONGLONG nVisible = nRowBytes & ~15ull;
    if (b16Bit) nVisible /= 2;
    // A negative position asks Present to centre the picture, so only the size counts here.
    ULONGLONG x = p.nDestX > 0 ? static_cast<ULONGLONG>(p.nDestX) : 0;
    ULONGLONG y = p.nDestY > 0 ? static_cast<ULONGLONG>(p.nDestY) : 0;
    if (x + nVisible > p.nScreenWidth || y + nHeight > p.nScreenHeight || (b16Bit && !p.bHighColor)) {
        return MVE_ERROR_SIZE;
    }
    // Within the screen, so these fit in 32 bits; a width up to 15 pixels
    // past the screen stays possible, and the host clips it.
    if (nRowBytes * nHeight > 0x7FFFFFFFu) return MVE_ERROR_SIZE;
    DWORD nBytes = static_cast<DWORD>(nRowBytes * nHeight);
    // Off while the buffers change, so a failed Grow leaves no half-made set-up in use.
    p.bVideoReady = FALSE;
    for (int i = 0; i < 2; i++) {
        if (!Grow(p.apFrame[i], p.anFrameAllocated[i], nBytes)) return MVE_ERROR_BUFFERS;
        // Grow may return a block that still holds an earlier picture, and decoding can draw on
        // the previous frame.
        memset(p.apFrame[i], 0, nBytes);
    }
    SMveVideo& v = p.cVideo;
    v.pCurrent = p.apFrame[0];
    v.pPrevious = p.apFrame[1];
    v.nBufferBytes = nBytes;
    v.nWidth = static_cast<DWORD>(nWidth);
    v.nHeight = static_cast<DWORD>(nHeight);
    v.nRowBytes = static_cast<DWORD>(nRowBytes);
    v.nFields = nFields;
    v.b16Bit = b16Bit;
    v.nRectX = v.nRectY = v.nRectWidth = v.nRectHeight = 0;
    MveBuildRowOffsets(v, v.nRowBytes);
    if (b16Bit) MveBuildColorTables(v, f.dwRBitMask, f.dwGBitMask, f.dwBBitMask);
    p.bVideoReady = TRUE;
    return MVE_OK;
}

int FrameData(BYTE nOpcode, BYTE nVersion, CReader cData) {
    SMvePlayer& p = P();
    // The block-coded frame opcode is accepted from version 3 on.
    if (nOpcode == MVE_OP_FRAME_BLOCKS && nVersion < 3) return MVE_ERROR_HEADER;
    WORD x, y, nWidth, nHeight, nFlags;
    if (!cData.WordAt(4, x) || !cData.WordAt(6, y) || !cData.WordAt(8, nWidth) || !cData.WordAt(10, nHeight) ||
        !cData.WordAt(12, nFlags)) {
        return MVE_ERROR_DATA;
    }
    if (!p.bVideoReady) return MVE_ERROR_NO_FRAMES;
    SMveVideo& v = p.cVideo;
    // Bit 0 swaps the buffers before decoding: the last picture becomes the previous one and the
    // older buffer is written over. Without it, decoding goes on in the current buffer.
    if (nFlags & 1) {
        BYTE* pSwap = v.pCurrent;
        v.pCurrent = v.pPrevious;
        v.pPrevious = pSwap;
    }
    SMveRect r = {x, y, nWidth, nHeight};
    // The word read at offset 12 proves there are at least 14 bytes, so the subtraction cannot
    // wrap.
    CReader cFrame = cData.SubReader(14, cData.GetSize() - 14);
    BOOL bDecoded;
    if (nOpcode == MVE_OP_FRAME) {
        bDecoded = MveDecodeFrame(v, cFrame, r);
    } else if (nOpcode == MVE_OP_FRAME_CHANGES) {
        // This opcode needs both maps from the same step; the block-coded one below needs only the
        // decoding map.
        bDecoded = p.bChangeMap && p.bDecodingMap && MveDecodeFrameChanges(v, p.cChangeMap, p.cDecodingMap, cFrame, r);
    } else {
        bDecoded = p.bDecodingMap && (v.b16Bit ? MveDecodeBlocks16(v, p.cDecodingMap, cFrame, r)
                                               : MveDecodeBlocks8(v, p.cDecodingMap, cFrame, r));
    }
    return bDecoded ? MVE_OK : MVE_ERROR_DATA;
}

void Present() {
    SMvePlayer& p = P();
    const SMveVideo& v = p.cVideo;
    if (p.pfnFrame == nullptr) return;
    LONG nRow = static_cast<LONG>(v.nRowBytes);
    // Floor division: a row shorter than 12 bytes gives a negative part.
    LONG nPart = nRow - 12;
    // A row of 320 bytes gives 308, rounded down to 304, so 316 are visible. A row of 8 gives -4,
    // rounded down to -16, so nVisible is -4.
    nPart = nPart >= 0 ? nPart / 16 * 16 : -((-nPart + 15) / 16 * 16);
    LONG nVisible = nPart + 12;
    LONG nScreenWidth = static_cast<LONG>(p.nScreenWidth);
    LONG x = p.nDestX;
    // Centred in pixels, hence the halved byte count in 16-bit colour. An 8-bit row of 320 on a
    // 640-pixel screen starts at (640 - 316) / 2 = 162, which the mask below lowers to 160.
    if (x < 0) x = v.b16Bit ? (nScreenWidth - nVisible / 2) / 2 : (nScreenWidth - nVisible) / 2;
    if (x < 0) x = 0;
    // From here x counts bytes, and the host receives it that way.
    if (v.b16Bit) x *= 2;
    x &= ~3;
    LONG y = p.nDestY >= 0 ? p.nDestY : (static_cast<LONG>(p.nScreenHeight) - static_cast<LONG>(v.nHeight)) / 2;
    if (y < 0) y = 0;
    p.pfnFrame(v.pCurrent, v.nRowBytes, v.nHeight, v.nRectX, v.nRectY, v.nRectWidth, v.nRectHeight,
               static_cast<DWORD>(x), static_cast<DWORD>(y), v.b16Bit);
}

void CallPalette(const BYTE* pPalette, DWORD nFirst, DWORD nCount) {
    // Frames in 16-bit colour use no palette, so the host is not called for them.
    if (P().pfnPalette != nullptr && !P().cVideo.b16Bit) P().pfnPalette(pPalette, nFirst, nCount);
}

int ShowFrame(CReader cData, BYTE nVersion) {
    SMvePlayer& p = P();
    WORD nFirst, nCount, nFlags = 0;
    if (!cData.WordAt(0, nFirst) || !cData.WordAt(2, nCount)) return MVE_ERROR_DATA;
    if (nVersion >= 1 && !cData.WordAt(4, nFlags)) return MVE_ERROR_DATA;
    // A first entry of 256 passes only with a count of zero.
    if (nFirst > 256 || nCount > 256 - nFirst) return MVE_ERROR_DATA;
    if (!p.bVideoReady) return MVE_ERROR_NO_FRAMES;
    // Dropped frames are counted here too, so nDropped is a part of nFrames.
    p.nFrames++;
    // A palette change on a host without high colour is shown in two steps:
    // its entries black while the frame goes out, then their colours.
    BOOL bTwoSteps = nCount != 0 && !p.bChangeMap && !p.bHighColor;
    BOOL bPresent = TRUE;
    if (bTwoSteps) {
        CallPalette(s_aBlackPalette, nFirst, nCount);
    } else {
        // Without a palette change this still calls the host, with a count of zero.
        CallPalette(p.aPalette, nFirst, nCount);
        // When a change map came in this step, the frame is not sent through the frame callback.
        if (p.bChangeMap) bPresent = FALSE;
    }
    if (bPresent) {
        // A late frame is dropped only when it brings no palette change.
        if (p.bLate && nCount == 0) {
            p.bDroppedLast = TRUE;
            p.nDropped++;
        } else {
            // Output into the player's own display window (non-zero show
            // flags) is never configured here: such frames go to the host too.
            Present();
        }
    }
    if (bTwoSteps) CallPalette(p.aPalette, nFirst, nCount);
    return MVE_OK;
}

// Fills up to two palette ramps, each given by three bytes: base entry, rows, columns. The first
// ramp shades the first colour byte by row, the second ramp the second byte; both shade the third
// byte by column. A ramp with no rows or no columns is left out.
int Gradient(CReader cData) {
    const BYTE* b = cData.GetPointer(0, 6);
    if (b == nullptr) return MVE_ERROR_DATA;
    for (int nGradient = 0; nGradient < 2; nGradient++) {
        DWORD nBase = b[3 * nGradient], nRows = b[3 * nGradient + 1], nColumns = b[3 * nGradient + 2];
        if (nRows == 0 || nColumns == 0) continue;
        // One row or one column has no defined colours (its formula divides
        // by zero), and the entries must stay inside the palette.
        if (nRows == 1 || nColumns == 1 || nBase + nRows * nColumns > 256) return MVE_ERROR_DATA;
        for (DWORD i = 0; i < nRows; i++) {
            for (DWORD j = 0; j < nColumns; j++) {
                BYTE* pEntry = P().aPalette + 3 * (nBase + i * nColumns + j);
                // Shades run from 0 to 63: four rows give 0, 21, 42 and 63.
                BYTE nShade = static_cast<BYTE>(i * 63 / (nRows - 1));
                pEntry[0] = nGradient == 0 ? nShade : 0;
                pEntry[1] = nGradient == 0 ? 0 : nShade;
                // The column shade is scaled to five eighths, so it ends at 39: four columns give
                // 0, 13, 26 and 39.
                pEntry[2] = static_cast<BYTE>(j * 63 / (nColumns - 1) * 5 / 8);
            }
        }
    }
    return MVE_OK;
}

// Changes only the player's own table; the host gets the entries when a show opcode names them.
int Palette(CReader cData) {
    WORD nFirst, nCount;
    if (!cData.WordAt(0, nFirst) || !cData.WordAt(2, nCount)) return MVE_ERROR_DATA;
    if (nFirst > 256 || nCount > 256 - nFirst) return MVE_ERROR_DATA;
    const BYTE* pEntries = cData.GetPointer(4, 3u * nCount);
    if (pEntries == nullptr) return MVE_ERROR_DATA;
    if (nCount != 0) memcpy(P().aPalette + 3 * nFirst, pEntries, 3u * nCount);
    return MVE_OK;
}

// Each of 32 mask bytes covers eight entries and is followed by three bytes for each set bit,
// lowest bit first. In group 2, a mask of 0x05 is followed by six bytes, for entries 16 and 18.
// Entries with a clear bit keep their colours.
int PackedPalette(CReader cData) {
    DWORD nAt = 0;
    for (int nGroup = 0; nGroup < 32; nGroup++) {
        const BYTE* pMask = cData.GetPointer(nAt++, 1);
        if (pMask == nullptr) return MVE_ERROR_DATA;
        for (int nBit = 0; nBit < 8; nBit++) {
            if (!(*pMask & (1 << nBit))) continue;
            const BYTE* pEntry = cData.GetPointer(nAt, 3);
            if (pEntry == nullptr) return MVE_ERROR_DATA;
            nAt += 3;
            memcpy(P().aPalette + 3 * (8 * nGroup + nBit), pEntry, 3);
        }
    }
    return MVE_OK;
}

}  // namespace

// ---------------------------------------------------------------------------
// Clock

DWORD MveNow() {
    DWORD nMilliseconds = P().pfnClock != nullptr ? P().pfnClock() : GetTickCount();
    // Microseconds wrap in 32 bits about every 71 minutes, so times are compared by their
    // difference, not by size.
    return nMilliseconds * 1000u;
}

void MveWaitUntil(DWORD nTime) {
    for (;;) {
        // The signed difference holds across the wrap: from 0xFFFFFF00 to a time of 500 it gives
        // 756 microseconds.
        LONG nLeft = static_cast<LONG>(nTime - MveNow());
        // No deadline lies further ahead than a period and a quarter: one
        // that does belongs to another clock, and nothing waits for it.
        if (nLeft <= 0 || nLeft > static_cast<LONG>(2 * MVE_MAX_FRAME_PERIOD)) return;
        // Long waits give the processor back; the last two milliseconds spin.
        if (P().pfnClock == nullptr && nLeft > 2000) Sleep(1);
    }
}

void MveWaitForDeadline() {
    SMvePlayer& p = P();
    if (!p.bTimerRunning) return;
    MveWaitUntil(p.nDeadline);
    // Counted from the old deadline, not from now, so that one late frame does not delay all those
    // after it.
    p.nDeadline += p.nPeriod;
}

// ---------------------------------------------------------------------------
// Host operations

void MveSetMemoryCallbacks(MveAllocFunc pfnAlloc, MveFreeFunc pfnFree) {
    // Blocks are freed by whichever function is set at that moment, so change the pair only after
    // MveEndMovie has released the chunk and the frames.
    P().pfnAlloc = pfnAlloc;
    P().pfnFree = pfnFree;
}

void MveSetReadCallback(MveReadFunc pfnRead) { P().pfnRead = pfnRead; }
void MveSetFrameCallback(MveFrameFunc pfnFrame) { P().pfnFrame = pfnFrame; }
void MveSetPaletteCallback(MvePaletteFunc pfnPalette) { P().pfnPalette = pfnPalette; }
void MveSetSoundDevice(IDirectSound* pDevice) { P().pDevice = pDevice; }

void MveSetVolume(LONG nVolume) {
    P().nVolume = nVolume;
    MveApplyVolume();
}

void MveSetScreen(DWORD nWidth, DWORD nHeight, DWORD nLineWidth, DWORD nWindow, void* pWindow, DWORD nWindowSize,
                  DWORD nGranularity, MveBankFunc pfnBank, BOOL bHighColor) {
    SMvePlayer& p = P();
    p.nScreenWidth = nWidth;
    p.nScreenHeight = nHeight;
    p.nLineWidth = nLineWidth;
    p.nWindow = nWindow;
    p.pWindow = pWindow;
    // A window of 65536 bytes with a granularity of 4096 spans 16 steps; a granularity of zero
    // counts as one.
    p.nWindowBanks = nGranularity != 0 ? nWindowSize / nGranularity : 1;
    p.pfnBank = pfnBank;
    p.bHighColor = bHighColor;
    p.bDisplayModeOff = TRUE;
}

void MveSetPixelFormat(const DDPIXELFORMAT* pFormat) {
    // The buffers go with the old format, so frames need a new video set-up opcode before they
    // decode again.
    FreeFrames();
    if (pFormat != nullptr) {
        P().cPixelFormat = *pFormat;
    } else {
        // A cleared format still lets 8-bit movies play; VideoSetup refuses 16-bit ones because
        // the RGB flag is missing.
        memset(&P().cPixelFormat, 0, sizeof(P().cPixelFormat));
    }
    P().bPixelFormatSet = TRUE;
    P().bMemoryBuffers = TRUE;
}

void MveSetName(const char* pszName) {
    // The name goes through "%s" so that a percent sign in it stays text; a long name is cut to
    // fit.
    snprintf(P().szName, sizeof(P().szName), "%s", pszName != nullptr ? pszName : "");
}

// The texts are literals: they stay valid and must not be freed.
const char* MveErrorText(int nError) {
    switch (nError) {
        case MVE_OK:
            return "no error";
        case MVE_ERROR_END:
            return "the end of the movie";
        case MVE_ERROR_READ:
            return "a chunk could not be read";
        case MVE_ERROR_SOUND:
            return "its sound buffer could not be made";
        case MVE_ERROR_BUFFERS:
            return "its frame buffers could not be made";
        case MVE_ERROR_SIZE:
            return "its frames do not fit the screen";
        case MVE_ERROR_HEADER:
            return "not a movie file, or frames coded for an older version";
        case MVE_ERROR_NOT_PREPARED:
            return "no movie prepared";
        case MVE_ERROR_NO_PIXEL_FORMAT:
            return "no pixel format set";
        case MVE_ERROR_NO_FRAMES:
            return "frames before the video set-up";
        case MVE_ERROR_DATA:
            return "data that does not decode";
        default:
            return "an unknown error";
    }
}

// Checks the file header and loads the first chunk, but runs no opcode; MveStepMovie does that.
// The pixel format and the callbacks must be set before.
int MvePrepareMovie(void* hFile, LONG x, LONG y, DWORD nTrack) {
    SMvePlayer& p = P();
    if (!p.bPixelFormatSet) return MVE_ERROR_NO_PIXEL_FORMAT;
    if (p.bPrepared) MveStopMovie();
    p.nDestX = x;
    p.nDestY = y;
    // Track 2 gives mask 4. Tracks from 32 on cannot be shifted into the mask and fall back to
    // track 0.
    p.nStreamMask = nTrack < 32 ? 1u << nTrack : 0;
    if (p.nStreamMask == 0) p.nStreamMask = 1;
    p.hFile = hFile;
    p.bCompressed = p.bStereo = p.b16BitSound = FALSE;
    p.bSoundRefused = FALSE;
    ForgetMaps();

    BYTE aHeader[HEADER_BYTES];
    if (p.pfnRead == nullptr || !p.pfnRead(hFile, aHeader, HEADER_BYTES)) return Fail(MVE_ERROR_HEADER);
    WORD nHeaderSize = Word(aHeader + 20);
    WORD nVersion = Word(aHeader + 22);
    WORD nCheck = Word(aHeader + 24);
    if (memcmp(aHeader, s_szSignature, sizeof(s_szSignature)) != 0 || nHeaderSize != HEADER_SIZE ||
        nVersion != VERSION || nCheck != static_cast<WORD>(0x1233 - nVersion)) {
        return Fail(MVE_ERROR_HEADER);
    }
    // ReadChunk takes its length from aNextHeader, so the first chunk's header must be put there
    // before the call.
    memcpy(p.aNextHeader, aHeader + HEADER_SIZE, 4);
    if (!ReadChunk()) return Fail(MVE_ERROR_READ);
    p.nFrames = 0;
    p.nDropped = 0;
    p.bLate = FALSE;
    p.bDroppedLast = FALSE;
    // Set last, so that a movie that failed to open is refused by MveStepMovie.
    p.bPrepared = TRUE;
    return MVE_OK;
}

// Runs opcodes until one frame is shown, the movie ends or an error stops it. The caller repeats
// it for each frame; MVE_OK means a show opcode was handled, even if its frame was dropped.
int MveStepMovie() {
    SMvePlayer& p = P();
    if (!p.bPrepared) return MVE_ERROR_NOT_PREPARED;
    ForgetMaps();
    for (;;) {
        // Made anew on each pass, because ReadChunk may have replaced the block and its length.
        CReader cBody(p.pChunk, p.nChunkBody);
        WORD nLength;
        // Each opcode starts with a length word, its code and its version; the length covers only
        // the data after these four bytes.
        const BYTE* pHeader = cBody.GetPointer(p.nPosition, 4);
        if (pHeader == nullptr) return Fail(MVE_ERROR_DATA);
        nLength = Word(pHeader);
        BYTE nOpcode = pHeader[2];
        BYTE nVersion = pHeader[3];
        DWORD nData = p.nPosition + 4;
        if (!cBody.HasRoom(nData, nLength)) return Fail(MVE_ERROR_DATA);
        CReader cData = cBody.SubReader(nData, nLength);
        DWORD nNext = nData + nLength;
        int nResult = MVE_OK;
        switch (nOpcode) {
            case MVE_OP_END:
                // The position stays on this opcode, so another step reports the end again. The
                // movie is not stopped here; that is left to the caller.
                return MVE_ERROR_END;
            case MVE_OP_END_CHUNK:
                if (!ReadChunk()) return Fail(MVE_ERROR_READ);
                // ReadChunk has already set the position to 0; going on to the line after the
                // switch would overwrite it with an offset from the old chunk.
                continue;
            case MVE_OP_TIMER:
                nResult = Timer(cData);
                break;
            case MVE_OP_SOUND_SETUP:
                nResult = MveSoundSetup(cData, nVersion);
                break;
            case MVE_OP_SOUND_SYNC:
                MveSoundSync();
                break;
            case MVE_OP_VIDEO_SETUP:
                nResult = VideoSetup(cData, nVersion);
                break;
            case MVE_OP_FRAME:
            case MVE_OP_FRAME_CHANGES:
            case MVE_OP_FRAME_BLOCKS:
                nResult = FrameData(nOpcode, nVersion, cData);
                break;
            case MVE_OP_SHOW:
                // This case returns from inside the loop, so the position moves on here; otherwise
                // the next step would show the same frame again.
                p.nPosition = nNext;
                nResult = ShowFrame(cData, nVersion);
                return nResult == MVE_OK ? MVE_OK : Fail(nResult);
            case MVE_OP_SOUND_DATA:
            case MVE_OP_SOUND_SILENCE:
                nResult = MveSoundData(cData, nOpcode == MVE_OP_SOUND_SILENCE);
                break;
            case MVE_OP_DISPLAY_MODE:
                // The screen set-up turns display modes off.
                break;
            case MVE_OP_GRADIENT:
                nResult = Gradient(cData);
                break;
            case MVE_OP_PALETTE:
                nResult = Palette(cData);
                break;
            case MVE_OP_PACKED_PALETTE:
                nResult = PackedPalette(cData);
                break;
            case MVE_OP_CHANGE_MAP:
                // Only the view is kept; a frame opcode later in the same step reads it.
                p.cChangeMap = cData;
                p.bChangeMap = TRUE;
                break;
            case MVE_OP_DECODING_MAP:
                p.cDecodingMap = cData;
                p.bDecodingMap = TRUE;
                break;
            default:
                // Opcodes this player does not know are stepped over.
                break;
        }
        if (nResult != MVE_OK) return Fail(nResult);
        p.nPosition = nNext;
    }
}

// Ends playback but keeps the chunk and frame blocks, which the next movie can use again. A second
// call does nothing.
void MveStopMovie() {
    SMvePlayer& p = P();
    if (!p.bPrepared) return;
    // Gives the last frame its full time. It must come before bTimerRunning is cleared, or it
    // would return at once.
    MveWaitForDeadline();
    p.bTimerRunning = FALSE;
    MveReleaseSound();
    p.bPrepared = FALSE;
}

// Releases what MveStopMovie keeps. The free callback must still be set, since without it the
// blocks are forgotten but not freed.
void MveEndMovie() {
    MveStopMovie();
    ForgetMaps();
    FreeBlock(P().pChunk, P().nChunkAllocated);
    P().nChunkBody = 0;
    FreeFrames();
}

// The counts outlast the movie, until the next one is prepared.
void MveGetFrameCounts(DWORD& nFrames, DWORD& nDropped) {
    nFrames = P().nFrames;
    nDropped = P().nDropped;
}

// Null goes back to GetTickCount. A clock given here is polled without sleeping, so it must move
// on by itself for a wait to end.
void MveSetClock(DWORD (*pfnMilliseconds)()) { P().pfnClock = pfnMilliseconds; }
