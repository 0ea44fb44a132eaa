// The movie player's frames and palettes on the OpenGL road.
#include "movies/MovieOutput.h"

DWORD g_movieColorTable3d[256];

namespace {

// Each 0 to 63 palette value goes into its byte shifted up by 2.
const DWORD s_adwMask3d[3] = {0xFF, 0xFF00, 0xFF0000};
const int s_anShift3d[3] = {2, 10, 18};

}  // namespace

void SetMovieColorMasks3d() {}

void OnMoviePalette3d(const BYTE* pPalette, DWORD nFirst, DWORD nCount) {
    if (pPalette == nullptr) return;
    for (DWORD i = nFirst; i < nFirst + nCount && i < 256; i++) {
        DWORD nEntry = 0;
        for (int c = 0; c < 3; c++)
            nEntry |= (static_cast<DWORD>(pPalette[3 * i + c]) << s_anShift3d[c]) & s_adwMask3d[c];
        g_movieColorTable3d[i] = nEntry;
    }
}

// The game does not draw through OpenGL yet, so no frame reaches here; the
// frame is refused rather than drawn wrongly.
DWORD OnMovieFrame3d(const BYTE* /*pBuffer*/, DWORD /*nRowBytes*/, DWORD /*nHeight*/, DWORD /*nSourceX*/,
                     DWORD /*nSourceY*/, DWORD /*nWidth*/, DWORD /*nRows*/, DWORD /*nDestX*/, DWORD /*nDestY*/,
                     BOOL /*b16Bit*/) {
    return DDERR_GENERIC;
}
