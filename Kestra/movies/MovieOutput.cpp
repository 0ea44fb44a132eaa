// The movie player's frames and palettes on the DirectDraw road.
#include "movies/MovieOutput.h"

#include <algorithm>
#include <cstring>

#include "TkScreen.h"
#include "TkTalvik.h"
#include "movie/TkMovieDecode.h"
#include "movies/MovieSubtitles.h"
#include "video/TkVidMode.h"
#include "video/TkVideo.h"

// OnMoviePalette fills the table and CopyRow reads it for 8-bit frames. Entries hold finished
// screen colours, so a change of masks reaches them only when the palette is sent again.
DWORD g_movieColorTable[256];

namespace {

// The masks of the back surface and the shifts of a 6-bit palette value.
struct SMovieMasks {
    // The defaults describe a 5-6-5 surface and stay in force until SetMovieColorMasks succeeds.
    DWORD adwMask[3] = {0xF800, 0x07E0, 0x001F};
    int anShift[3] = {10, 5, -1};
};
SMovieMasks s_cMasks;

// A field whose top bit lies below bit 5 gives a negative shift, and C++ does not define a shift
// by a negative count, so the value goes right instead: blue 63 with shift -1 becomes 31.
DWORD Place(DWORD nValue, int nShift) { return nShift >= 0 ? nValue << nShift : nValue >> -nShift; }

// The active screen's video mode; before any screen, the current one.
CVidMode* ActiveMode() {
    if (g_pTalvik == nullptr) return nullptr;
    CTalvikScreen* pScreen = g_pTalvik->GetActiveScreen();
    return pScreen != nullptr ? pScreen->m_pVidMode : g_pTalvik->GetCurrentVideoMode();
}

// One row of a frame into a surface row of DEPTH bits: 16-bit frames are
// 5-5-5 colours (already in the screen's format on a 16-bit screen), 8-bit
// frames palette indexes.
template <int DEPTH>
void CopyRow(const BYTE* pSource, BYTE* pDest, DWORD nPixels, BOOL b16Bit, const CVidMode& cMode) {
    if (DEPTH == 16) {
        // Nothing is converted here: the row is taken to be in the surface's own 16-bit layout.
        if (b16Bit) {
            memcpy(pDest, pSource, 2 * static_cast<size_t>(nPixels));
            return;
        }
        for (DWORD x = 0; x < nPixels; x++) {
            WORD n = static_cast<WORD>(g_movieColorTable[pSource[x]]);
            memcpy(pDest + 2 * x, &n, 2);
        }
        return;
    }
    const int nBytes = DEPTH / 8;
    for (DWORD x = 0; x < nPixels; x++) {
        DWORD nPixel;
        if (b16Bit) {
            // Pixels are stored low byte first. Each 5-bit part is multiplied by 8 to fill the
            // upper bits of an 8-bit channel, so 31 becomes 248, and the mode's shifts then put it
            // in place.
            WORD c = static_cast<WORD>(pSource[2 * x] | (pSource[2 * x + 1] << 8));
            nPixel = ((((c >> 10) & 0x1F) << 3) << cMode.m_nShiftRed) |
                     ((((c >> 5) & 0x1F) << 3) << cMode.m_nShiftGreen) | (((c & 0x1F) << 3) << cMode.m_nShiftBlue);
        } else {
            nPixel = g_movieColorTable[pSource[x]];
        }
        // Copies the low three or four bytes of the little-endian value. At 24 bits a whole DWORD
        // would run into the next pixel, and past the row's end on the last one.
        memcpy(pDest + static_cast<size_t>(nBytes) * x, &nPixel, nBytes);
    }
}

template <int DEPTH>
DWORD MovieFrame(const BYTE* pBuffer, DWORD nRowBytes, DWORD nHeight, DWORD nSourceX, DWORD nSourceY, DWORD nWidth,
                 DWORD nRows, DWORD nDestX, DWORD nDestY, BOOL b16Bit) {
    // The steps run in a fixed order: clear, lock, copy, unlock, subtitles, flip.
    CVidMode* pMode = ActiveMode();
    if (pMode == nullptr || pBuffer == nullptr) return DDERR_GENERIC;
    // Widths and places in pixels.
    if (b16Bit) {
        // For 16-bit frames these two arrive in bytes, so 1280 means 640 pixels. nSourceX stays in
        // bytes, because it is added straight to a byte pointer below.
        nWidth /= 2;
        nDestX /= 2;
    }
    // Must come before the copy, which covers only the picture's rectangle; the rest keeps the
    // fill.
    pMode->FillSurface(0, 0);
    DDSURFACEDESC cDesc;
    // The lock restores a lost surface and tries again; still failing, the
    // frame is lost, not the movie.
    if (!pMode->LockSurface(0, &cDesc, nullptr)) return DDERR_SURFACELOST;
    // What lies outside the surface, or outside the frame, is not copied.
    DWORD nPixelBytes = b16Bit ? 2 : 1;
    // The comparison comes first because the values are unsigned: a start beyond the edge would
    // wrap to a huge width. On a 640-pixel surface, 600 pixels starting at 100 are cut to 540.
    DWORD nCols = nDestX < cDesc.dwWidth ? std::min(nWidth, cDesc.dwWidth - nDestX) : 0;
    if (nSourceX < nRowBytes)
        nCols = std::min(nCols, (nRowBytes - nSourceX) / nPixelBytes);
    else
        nCols = 0;
    DWORD nCopyRows = nDestY < cDesc.dwHeight ? std::min(nRows, cDesc.dwHeight - nDestY) : 0;
    // With a frame 480 rows high and nSourceY at 470, at most 10 rows remain to copy.
    nCopyRows = nSourceY < nHeight ? std::min(nCopyRows, nHeight - nSourceY) : 0;
    BYTE* pSurface = static_cast<BYTE*>(cDesc.lpSurface);
    for (DWORD y = 0; y < nCopyRows; y++) {
        // Source rows are nRowBytes apart but surface rows are lPitch apart, and the pitch may be
        // larger than the visible width, so each row is addressed by itself.
        const BYTE* pSource = pBuffer + static_cast<size_t>(nSourceY + y) * nRowBytes + nSourceX;
        BYTE* pDest =
            pSurface + static_cast<size_t>(nDestY + y) * cDesc.lPitch + static_cast<size_t>(nDestX) * (DEPTH / 8);
        CopyRow<DEPTH>(pSource, pDest, nCols, b16Bit, *pMode);
    }
    // DirectDraw cannot flip a locked surface, so the lock ends before the subtitles and the flip.
    pMode->UnlockSurface(0, cDesc.lpSurface);
    if (g_pMovieSubtitles != nullptr) {
        // The band starts below the full nRows, not the clipped count. A picture at row 60 with
        // 360 rows on a 480-row screen leaves a band from 420, 60 rows high.
        int nTop = static_cast<int>(nDestY + nRows);
        g_pMovieSubtitles->Render(static_cast<int>(nDestX), nTop, static_cast<int>(nWidth),
                                  static_cast<int>(g_nScreenHeight) - nTop);
    }
    return pMode->Flip(FALSE) ? DD_OK : DDERR_GENERIC;
}

}  // namespace

BOOL SetMovieColorMasks(IDirectDrawSurface* pSurface) {
    DDPIXELFORMAT cFormat;
    memset(&cFormat, 0, sizeof(cFormat));
    // DirectDraw needs the structure's size filled in before the call.
    cFormat.dwSize = sizeof(cFormat);
    if (pSurface == nullptr || pSurface->GetPixelFormat(&cFormat) != DD_OK) return FALSE;
    const DWORD adwMask[3] = {cFormat.dwRBitMask, cFormat.dwGBitMask, cFormat.dwBBitMask};
    for (int i = 0; i < 3; i++) {
        s_cMasks.adwMask[i] = adwMask[i];
        // Lines up bit 5 of a palette value with the mask's top bit. Mask 0xF800 has top bit 15
        // and gives 10; 0xFF0000 has 23 and gives 18.
        s_cMasks.anShift[i] = MveHighBitIndex(adwMask[i]) - 5;
    }
    return TRUE;
}

// The depth is fixed by the callback chosen, and the locked surface's own depth is not compared
// with it, so the caller must pick the one that matches.
DWORD OnMovieFrame16(const BYTE* pBuffer, DWORD nRowBytes, DWORD nHeight, DWORD nSourceX, DWORD nSourceY, DWORD nWidth,
                     DWORD nRows, DWORD nDestX, DWORD nDestY, BOOL b16Bit) {
    return MovieFrame<16>(pBuffer, nRowBytes, nHeight, nSourceX, nSourceY, nWidth, nRows, nDestX, nDestY, b16Bit);
}

DWORD OnMovieFrame24(const BYTE* pBuffer, DWORD nRowBytes, DWORD nHeight, DWORD nSourceX, DWORD nSourceY, DWORD nWidth,
                     DWORD nRows, DWORD nDestX, DWORD nDestY, BOOL b16Bit) {
    return MovieFrame<24>(pBuffer, nRowBytes, nHeight, nSourceX, nSourceY, nWidth, nRows, nDestX, nDestY, b16Bit);
}

DWORD OnMovieFrame32(const BYTE* pBuffer, DWORD nRowBytes, DWORD nHeight, DWORD nSourceX, DWORD nSourceY, DWORD nWidth,
                     DWORD nRows, DWORD nDestX, DWORD nDestY, BOOL b16Bit) {
    return MovieFrame<32>(pBuffer, nRowBytes, nHeight, nSourceX, nSourceY, nWidth, nRows, nDestX, nDestY, b16Bit);
}

void OnMoviePalette(const BYTE* pPalette, DWORD nFirst, DWORD nCount) {
    if (pPalette == nullptr || g_pTalvik == nullptr) return;
    WORD nDepth = g_pTalvik->cVideo.GetBitsPerPixels();
    if (nDepth != 16 && nDepth != 24 && nDepth != 32) return;
    // The index counts from the start of the palette, so pPalette points at entry 0 even when
    // nFirst is not 0: entry 16 is read from bytes 48 to 50.
    for (DWORD i = nFirst; i < nFirst + nCount && i < 256; i++) {
        DWORD nEntry = 0;
        // The mask cuts off bits a narrow field cannot hold. With 5-6-5, red 63 shifts to 0xFC00
        // and is cut to 0xF800; with green 0x07E0 and blue 0x001F, white becomes 0xFFFF.
        for (int c = 0; c < 3; c++) nEntry |= Place(pPalette[3 * i + c], s_cMasks.anShift[c]) & s_cMasks.adwMask[c];
        g_movieColorTable[i] = nDepth == 16 ? (nEntry & 0xFFFF) : nEntry;
    }
}
