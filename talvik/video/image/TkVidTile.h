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

    // ---- The OpenGL road (TkVidImage3d.cpp): a tile has a texture of its own,
    // named 2 or 8 and above ----
    // Converts the tile with its palette (alpha for translucent drawing) and
    // loads it into texture nTexture; FALSE for another name or without data.
    BOOL Upload3d(DWORD nTexture, DWORD dwFlags, BYTE nAlpha);
    // The same; where the stencil tile's byte is 0 the alpha is at most nAlpha.
    BOOL UploadStencil3d(DWORD nTexture, CResTile* pStencil, DWORD dwFlags, BYTE nAlpha);
    // Shows texture nTexture as a 64 by 64 quad at (x, y), not clipped.
    void Render3d(DWORD nTexture, const RECT& rClip, int x, int y, DWORD dwFlags);
    // After a tile went through the FX texture (name 2): makes it the full
    // FX texture again, unless every FX upload re-specifies it anyway.
    static void RestoreFxTexture3d();

    CResTile* m_pResTile;
    CResTile* m_pResTile2;

private:
    // Demands the tile and the stencil, if any, and answers whether their
    // data is in memory; when it is not, says which (each text once with
    // bLogOnce, for the drawing every frame repeats), lets both go again and
    // answers FALSE. What is held, LetGo releases.
    BOOL Hold(CResTile* pStencil, BOOL bLogOnce);
    void LetGo(CResTile* pStencil);
    BOOL Upload3dFrom(DWORD nTexture, CResTile* pStencil, DWORD dwFlags, BYTE nAlpha);
    BOOL Draw(IDirectDrawSurface* pSurface, int x, int y, CResTile* pStencil, const RECT& rClip, DWORD dwFlags);
};
