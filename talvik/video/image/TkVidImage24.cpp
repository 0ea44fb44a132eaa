// The 24- and 32-bit members of the image drawing families.
#include "video/image/TkVidImagePixel.h"
#include "video/image/TkVidImageRows.h"

// Gives the shared cell, tile, indexed and true-colour row templates a fixed pixel size of three
// or four bytes, passing the arguments straight through.
bool VidDrawCell24(const CVidFrameView& f, BYTE* pBuffer, LONG nPitch, int x0, int y0, const RECT& rVisible,
                   const CVidCellDraw& d) {
    return VidDrawCell<3>(f, pBuffer, nPitch, x0, y0, rVisible, d);
}

bool VidDrawCell32(const CVidFrameView& f, BYTE* pBuffer, LONG nPitch, int x0, int y0, const RECT& rVisible,
                   const CVidCellDraw& d) {
    return VidDrawCell<4>(f, pBuffer, nPitch, x0, y0, rVisible, d);
}

bool VidTileRows24(BYTE* pDst, LONG nPitch, const BYTE* pSrc, const BYTE* pStencil, int w, int h, int nSrcSkip,
                   bool bDither, DWORD dwKey, const DWORD* pTable) {
    return VidTileRows<3>(pDst, nPitch, pSrc, pStencil, w, h, nSrcSkip, bDither, dwKey, pTable);
}

// CVidTile::Upload3dFrom uses this for tiles without a stencil, passing a null pStencil and a
// colour table realised at 32 bits.
bool VidTileRows32(BYTE* pDst, LONG nPitch, const BYTE* pSrc, const BYTE* pStencil, int w, int h, int nSrcSkip,
                   bool bDither, DWORD dwKey, const DWORD* pTable) {
    return VidTileRows<4>(pDst, nPitch, pSrc, pStencil, w, h, nSrcSkip, bDither, dwKey, pTable);
}

void VidIndexedRows24(BYTE* pDst, LONG nPitch, const BYTE* pSrc, int w, int h, int nSrcSkip, const DWORD* pTable) {
    VidIndexedRows<3>(pDst, nPitch, pSrc, w, h, nSrcSkip, pTable);
}

// nPitch may be negative: the OpenGL bitmap drawing starts pDst at the last row and steps upwards,
// because bitmap rows are stored bottom first.
void VidIndexedRows32(BYTE* pDst, LONG nPitch, const BYTE* pSrc, int w, int h, int nSrcSkip, const DWORD* pTable) {
    VidIndexedRows<4>(pDst, nPitch, pSrc, w, h, nSrcSkip, pTable);
}

// nSrcSkip is counted in bytes and is added after the w source pixels of a row, so it covers both
// row padding and the columns outside the block.
void VidRgbRows24(BYTE* pDst, LONG nPitch, const BYTE* pSrc, int w, int h, int nSrcSkip, DWORD dwFlags,
                  const CVidRgbPacking& pack, DWORD nHalfMask, const CVidImage::CTrueColorFactors* pFactors,
                  DWORD rgbShadow) {
    VidRgbRows<3>(pDst, nPitch, pSrc, w, h, nSrcSkip, dwFlags, pack, nHalfMask, pFactors, rgbShadow);
}

// pFactors is null when no affect changes the colours. CVidBitmap::Render3d passes factors only if
// a palette effect or the mode's brightness correction is in force.
void VidRgbRows32(BYTE* pDst, LONG nPitch, const BYTE* pSrc, int w, int h, int nSrcSkip, DWORD dwFlags,
                  const CVidRgbPacking& pack, DWORD nHalfMask, const CVidImage::CTrueColorFactors* pFactors,
                  DWORD rgbShadow) {
    VidRgbRows<4>(pDst, nPitch, pSrc, w, h, nSrcSkip, dwFlags, pack, nHalfMask, pFactors, rgbShadow);
}
