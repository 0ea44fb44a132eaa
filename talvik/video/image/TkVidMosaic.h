// A mosaic image: a large picture (screen backgrounds, maps) stored as a grid
// of square blocks, each with its own palette. It is drawn block by block:
// each block is realised and decoded into the FX surface and copied from
// there to its surface, clipped, with or without the colour key.
#pragma once

#include <functional>

#include "WinTypes.h"
#include "res/types/TkResMosaic.h"
#include "video/image/TkVidImage.h"

class CVidMosaic : public CVidImage {
public:
    CVidMosaic();
    CVidMosaic(const CResRef& cName, BOOL bDoubleSize);
    ~CVidMosaic();

    // Binds the picture, with a background-load request unless bRequest is FALSE.
    void SetResRef(const CResRef& cName, BOOL bDoubleSize, BOOL bRequest = TRUE);
    // Width and height in pixels (doubled with the double-size flag); FALSE
    // without a resource.
    BOOL GetSize(SIZE* pSize, BOOL bDemanded);
    // Draws the part of the mosaic under rSource: mosaic pixel (u, v) goes to
    // (x + u, y + v), only inside rClip. Every block the source rectangle
    // touches is drawn whole, cut only by the clip.
    BOOL Render(UINT nSurface, int x, int y, const RECT& rSource, const RECT& rClip, DWORD dwFlags, BOOL bDemanded);
    // The block that holds mosaic pixel (x, y).
    DWORD GetBlockIndex(int x, int y);

    // ---- The OpenGL road (TkVidImage3d.cpp) ----
    BOOL Render3d(int x, int y, const RECT& rSource, const RECT& rClip, DWORD dwFlags, BOOL bDemanded);
    // Shows the w by h block at the top left of the FX texture at (x, y), clipped.
    void DrawBlock3d(int x, int y, int nWidth, int nHeight, const RECT& rClip, DWORD dwFlags);

    CResHandleMOS m_resMosaic;
    BOOL m_bDoubleSize;

private:
    // One block of the part being drawn: its number, where it goes, its size
    // and whether any of it may fall inside the clip.
    struct SBlock {
        DWORD nBlock;
        int x;
        int y;
        int nWidth;
        int nHeight;
        BOOL bInClip;
    };
    // The resource for one call, demanded unless bDemanded says the caller
    // holds it already; null when it is missing or cannot be had. A resource
    // it answers goes back through LetGo.
    CResMosaic* Hold(BOOL bDemanded);
    static void LetGo(CResMosaic* pRes, BOOL bDemanded);
    // Hands fnBlock the blocks of B pixels that rSource (not empty) touches
    // in a mosaic nWidth by nHeight drawn at (x, y), row by row from the top
    // until rClip's bottom; a FALSE from fnBlock ends the walk, which then
    // answers FALSE.
    static BOOL WalkBlocks(int B, int nWidth, int nHeight, int x, int y, const RECT& rSource, const RECT& rClip,
                           const std::function<BOOL(const SBlock&)>& fnBlock);
    BOOL RenderBlock(BYTE* pBuffer, LONG nPitch, DWORD nBlock, int nWidth, int nHeight, DWORD dwFlags);
    void BltFXToSurface(UINT nSurface, int x, int y, int nWidth, int nHeight, const RECT& rClip, DWORD dwFlags);
};
