// A tile image: one 64 by 64 tile of an area's tile set drawn straight into a
// tile-sized surface, optionally as a checkerboard of see-through pixels or
// through a stencil tile that marks which pixels may be see-through. The
// caller keeps the tile resources alive.
#pragma once

#include "WinDraw.h"
#include "WinTypes.h"
#include "res/types/TkResMosaic.h"
#include "video/image/TkVidImage.h"

class CVidTile : public CVidImage {
public:
    CVidTile();
    explicit CVidTile(CResTile* pResTile);
    ~CVidTile();

    void SetRes(CResTile* pResTile) { m_pResTile = pResTile; }
    // Draws the tile with its top-left corner at (x, y), clipped.
    BOOL Render(IDirectDrawSurface* pSurface, int x, int y, const RECT& rClip, DWORD dwFlags);
    // As Render; where the stencil tile's byte is 0, every other pixel of a
    // checkerboard becomes see-through.
    BOOL RenderStencil(IDirectDrawSurface* pSurface, int x, int y, CResTile* pStencil, const RECT& rClip,
                       DWORD dwFlags);

    CResTile* m_pResTile;
    CResTile* m_pResTile2;

private:
    BOOL Draw(IDirectDrawSurface* pSurface, int x, int y, CResTile* pStencil, const RECT& rClip, DWORD dwFlags);
};
