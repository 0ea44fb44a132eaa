// The FX surface protocol of the game mode: images that need effects a blit
// cannot do are composed on the FX surface (prepare, lock, draw, unlock, copy
// back), and a rectangle of the back surface can be locked for drawing in
// place. Every copy is cut to both surfaces, mirrored copies from the far side.
#include <algorithm>
#include <cstring>

#include "TkTalvik.h"
#include "WinDebug.h"
#include "base/TkAssert.h"
#include "video/TkParticle.h"
#include "video/TkVidFont.h"
#include "video/TkVidGL.h"
#include "video/TkVidPoly.h"
#include "video/TkVidVnt.h"
#include "video/TkVideo.h"
#include "video/image/TkVidCell.h"

namespace {

// Lets the retry loops give up at once when the program is ending. Without an application object
// the answer is FALSE.
BOOL ShuttingDown() { return g_pTalvik != nullptr && g_pTalvik->m_bExitRequested; }

// Turns a reference point given for the unmirrored image into the matching point of the mirrored
// one, by measuring it from the far side. With rFx 100 wide and x at 30, CVIDCELL_MIRROR_X gives
// 70. PrepareFxSurface and BltFxToBack both use it, so the background taken in and the image put
// back land on the same place.
void MirrorReference(const RECT& rFx, DWORD dwFlags, POINT* pRef) {
    if (dwFlags & CVIDCELL_MIRROR_X) pRef->x = (rFx.right - rFx.left) - pRef->x;
    if (dwFlags & CVIDCELL_MIRROR_Y) pRef->y = (rFx.bottom - rFx.top) - pRef->y;
}

}  // namespace

// Chooses the surface from the mirror flags. The separate mirror surface is used only if it is
// enabled and exists; otherwise mirrored images share the ordinary one. Prepare, lock and copy
// back each choose anew, so they need the same mirror flags or they would work on different
// surfaces. The index is written even when the surface is absent, so go by the return value. On
// the 3D road there is no such surface and the answer is FALSE.
BOOL CVidVnt::GetFXSurfaceIndex(int* pSurface, DWORD dwFlags) {
    if (Is3d()) {
        if (pSurface != nullptr) *pSurface = 0;
        return FALSE;
    }
    int n = CVIDVNT_SURFACE_FX;
    if (g_bUseMirrorFx && GetSurface(CVIDVNT_SURFACE_FXMIRROR) != nullptr &&
        (dwFlags & (CVIDCELL_MIRROR_X | CVIDCELL_MIRROR_Y)) != 0) {
        n = CVIDVNT_SURFACE_FXMIRROR;
    }
    if (pSurface != nullptr) *pSurface = n;
    return GetSurface(static_cast<UINT>(n)) != nullptr;
}

IDirectDrawSurface* CVidVnt::GetFXSurfacePtr(DWORD dwFlags) {
    if (Is3d()) return nullptr;
    int n = 0;
    return GetFXSurfaceIndex(&n, dwFlags) ? GetSurface(static_cast<UINT>(n)) : nullptr;
}

// The size is fixed. On the 3D road it is given without a surface, since the scratch buffer takes
// the surface's place.
BOOL CVidVnt::GetFXSize(SIZE* pSize) {
    if (pSize == nullptr || (!Is3d() && GetSurface(CVIDVNT_SURFACE_FX) == nullptr)) return FALSE;
    pSize->cx = CVIDVNT_FX_WIDTH;
    pSize->cy = CVIDVNT_FX_HEIGHT;
    return TRUE;
}

// The locked rectangle moved to the origin: a lock of {10, 20, 110, 70} gives {0, 0, 100, 50}.
// Positions and clips passed to the drawing methods count from the top left of the lock, so this
// is the area they are cut to, and its right and bottom serve as width and height.
RECT CVidVnt::LockedArea() const {
    RECT r = {0, 0, m_rLockedRect.right - m_rLockedRect.left, m_rLockedRect.bottom - m_rLockedRect.top};
    return r;
}

// Readies the surface for one image. ptTarget is the point of the back surface where the image's
// reference point will fall. With neither the copy nor the fill flag the old contents stay. FALSE
// means that there is no surface, that rFx lies wholly outside it, or that the fill failed; the
// copy from the back surface reports nothing.
BOOL CVidVnt::PrepareFxSurface(const RECT& rFx, DWORD dwFlags, POINT ptTarget, POINT ptReference, const RECT& rClip) {
    if (Is3d()) {
        // The flags have no say here: the scratch buffer is zeroed for each image.
        ClearScratch3d(rFx);
        return TRUE;
    }
    // The two ways of preparing exclude each other. The branches below test the copy first.
    if ((dwFlags & CVIDCELL_FXPREP_COPYFROMBACK) && (dwFlags & CVIDCELL_FXPREP_CLEARFILL)) {
        AssertionFailed(__LINE__, "TkVideo",
                        "!((dwFlags & CVIDCELL_FXPREP_COPYFROMBACK) && (dwFlags & CVIDCELL_FXPREP_CLEARFILL))",
                        nullptr);
    }
    IDirectDrawSurface* pFx = GetFXSurfacePtr(dwFlags);
    if (pFx == nullptr) return FALSE;
    RECT rArea;
    RECT rWhole = CVidMode::SurfaceRect(pFx);
    if (!IntersectRect(&rArea, &rFx, &rWhole)) return FALSE;
    MirrorReference(rFx, dwFlags, &ptReference);
    // The image's top left on the back surface. With a target of (200, 150), a reference of (30,
    // 40) and a 100 wide image mirrored in x, the reference becomes (70, 40) and the origin (130,
    // 110).
    POINT ptOrigin = {ptTarget.x - ptReference.x, ptTarget.y - ptReference.y};
    if (dwFlags & CVIDCELL_FXPREP_COPYFROMBACK) {
        CopyBackToFx(ptOrigin, rFx, rClip, dwFlags);
    } else if (dwFlags & CVIDCELL_FXPREP_CLEARFILL) {
        DDBLTFX fx;
        std::memset(&fx, 0, sizeof(fx));
        fx.dwSize = sizeof(fx);
        // Filling with the colour key makes each pixel that is not drawn later fall out of the
        // keyed copy in BltFxToBack.
        fx.dwFillColor = m_dwColorKey;
        HRESULT hr = DDERR_GENERIC;
        // Only a lost or busy surface is tried again; success or any other error ends the loop.
        // The limit keeps a surface that stays lost from hanging the game.
        for (int nTry = 0; nTry < CVIDMODE_RETRY_LIMIT; nTry++) {
            hr = g_pTalvik->cVideo.cSoftBlt.Blt(pFx, &rArea, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
            CheckSurfaceResult(hr);
            if ((hr != DDERR_SURFACELOST && hr != DDERR_WASSTILLDRAWING) || ShuttingDown()) break;
        }
        if (hr != DD_OK) return FALSE;
    }
    if (m_bFxDebugFrame) {
        int n = 0;
        GetFXSurfaceIndex(&n, dwFlags);
        // This is yellow with red in the lowest byte, as in a COLORREF.
        const DWORD YELLOW = 0x00FFFF;
        // The right and bottom of a RECT lie one past the last pixel, hence the - 1 on those
        // sides.
        DrawLine(rArea.left, rArea.top, rArea.right - 1, rArea.top, static_cast<UINT>(n), rArea, YELLOW);
        DrawLine(rArea.right - 1, rArea.top, rArea.right - 1, rArea.bottom - 1, static_cast<UINT>(n), rArea, YELLOW);
        DrawLine(rArea.left, rArea.bottom - 1, rArea.right - 1, rArea.bottom - 1, static_cast<UINT>(n), rArea, YELLOW);
        DrawLine(rArea.left, rArea.top, rArea.left, rArea.bottom - 1, static_cast<UINT>(n), rArea, YELLOW);
    }
    return TRUE;
}

// Brings the background under the image onto the FX surface, so that effects can blend with it.
// The image's place on the back surface is cut to the clip and to the surface, and what is left is
// mapped to its place in the image. For a mirrored image the background is mirrored on the way in,
// and the mirrored copy back turns it the right way round again.
void CVidVnt::CopyBackToFx(POINT ptOrigin, const RECT& rFx, const RECT& rClip, DWORD dwFlags) {
    IDirectDrawSurface* pFx = GetFXSurfacePtr(dwFlags);
    IDirectDrawSurface* pBack = GetSurface(CVIDVNT_SURFACE_BACK);
    if (pFx == nullptr || pBack == nullptr) return;
    RECT rImage = {ptOrigin.x, ptOrigin.y, ptOrigin.x + (rFx.right - rFx.left), ptOrigin.y + (rFx.bottom - rFx.top)};
    RECT rBack = CVidMode::SurfaceRect(pBack);
    RECT rVisible, rPart;
    // When nothing of the image is in view, the FX surface keeps what it held.
    if (!IntersectRect(&rVisible, &rImage, &rClip) || !IntersectRect(&rPart, &rVisible, &rBack)) return;
    // The part comes back counted from the image's own corner, so it still has to be shifted to
    // where rFx lies on the FX surface.
    RECT rDest = CVidCell::MirroredPart(rImage, rPart, dwFlags);
    OffsetRect(&rDest, rFx.left, rFx.top);
    RECT rFxWhole = CVidMode::SurfaceRect(pFx);
    RECT rCheck;
    // The destination must lie wholly on the FX surface. Cutting it here alone would leave the two
    // rectangles with different sizes, so the copy is dropped instead.
    if (!IntersectRect(&rCheck, &rDest, &rFxWhole) || !EqualRect(&rCheck, &rDest)) return;
    for (int nTry = 0; nTry < CVIDMODE_RETRY_LIMIT; nTry++) {
        HRESULT hr;
        // BltFast takes no effects, so a mirrored copy has to go through Blt.
        if (dwFlags & (CVIDCELL_MIRROR_X | CVIDCELL_MIRROR_Y)) {
            DDBLTFX fx;
            std::memset(&fx, 0, sizeof(fx));
            fx.dwSize = sizeof(fx);
            fx.dwDDFX = CVidCell::MirrorBltEffects(dwFlags);
            hr = g_pTalvik->cVideo.cSoftBlt.Blt(pFx, &rDest, pBack, &rPart, DDBLT_DDFX | DDBLT_WAIT, &fx);
        } else {
            hr = g_pTalvik->cVideo.cSoftBlt.BltFast(pFx, static_cast<DWORD>(rDest.left), static_cast<DWORD>(rDest.top),
                                                    pBack, &rPart, DDBLTFAST_WAIT);
        }
        CheckSurfaceResult(hr);
        if ((hr != DDERR_SURFACELOST && hr != DDERR_WASSTILLDRAWING) || ShuttingDown()) break;
    }
}

// Opens rFx for drawing and records it in m_rLockedRect, m_SurfaceDesc and m_nLockedSurface. The
// back surface lock uses the same fields, so only one lock can be held at a time, and each needs
// its unlock before the next. On the 3D road nothing is locked; the rectangle is kept because its
// width sets the row pitch of the scratch buffer.
BOOL CVidVnt::LockFxSurface(const RECT& rFx, DWORD dwFlags) {
    if (Is3d()) {
        m_rLockedRect = rFx;
        return TRUE;
    }
    if (m_SurfaceDesc.lpSurface != nullptr)
        AssertionFailed(__LINE__, "TkVideo", "m_SurfaceDesc.lpSurface == NULL", nullptr);
    m_rLockedRect = rFx;
    int n = 0;
    if (!GetFXSurfaceIndex(&n, dwFlags)) return FALSE;
    RECT r = rFx;
    if (!LockSurface(static_cast<UINT>(n), &m_SurfaceDesc, &r)) {
        // A null lpSurface is the sign that no lock is held. The drawing methods test it, so a
        // failed lock must not leave a pointer behind.
        m_SurfaceDesc.lpSurface = nullptr;
        return FALSE;
    }
    // UnlockFxSurface releases the surface noted here and does not work it out again from its
    // flags.
    m_nLockedSurface = n;
    return TRUE;
}

// Draws into whichever lock is held, with x, y and rClip counted from its top left;
// RenderCellOnBack relies on this too. A clip that misses the locked area returns TRUE, since
// having nothing to draw is no failure. FALSE is kept for a missing cell, a missing lock or a
// failed render.
BOOL CVidVnt::RenderCellOnFx(CVidCell* pCell, int x, int y, const RECT& rClip, BYTE nValue, DWORD dwFlags) {
    if (Is3d()) {
        if (pCell == nullptr) return FALSE;
        return pCell->ComposeOnFx3d(x, y, m_rLockedRect, rClip, nValue, dwFlags | CVIDCELL_FXONLY, FALSE);
    }
    if (pCell == nullptr || m_SurfaceDesc.lpSurface == nullptr) return FALSE;
    RECT rArea = LockedArea(), r;
    if (!IntersectRect(&r, &rClip, &rArea)) return TRUE;
    return pCell->Render(m_SurfaceDesc.lpSurface, m_SurfaceDesc.lPitch, x, y, r, nValue, dwFlags, POINT{0, 0});
}

// Takes no clip: the width and height of the lock are handed over as the bounds of the buffer.
BOOL CVidVnt::RenderCellEffectsOnFx(CVidCell* pCell, int x, int y, DWORD dwFlags, int nValue) {
    if (Is3d()) {
        if (pCell == nullptr) return FALSE;
        return pCell->RenderOnFx3d(x, y, m_rLockedRect, dwFlags | CVIDCELL_FXONLY, nValue, FALSE);
    }
    if (pCell == nullptr || m_SurfaceDesc.lpSurface == nullptr) return FALSE;
    RECT rArea = LockedArea();
    return pCell->RenderToBuffer(m_SurfaceDesc.lpSurface, m_SurfaceDesc.lPitch, rArea.right, rArea.bottom, x, y,
                                 dwFlags, nValue);
}

BOOL CVidVnt::DrawPointsOnFx(const POINT* pPoints, int nCount, const RECT& rClip, DWORD nRgb, BYTE /*bNoClip*/) {
    if (Is3d()) {
        VidBindFxTexture3d();
        // White at full alpha leaves texture colours unchanged where the two are multiplied, so a
        // colour set by earlier drawing does not tint them.
        glsEntry.glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        RECT rArea = LockedArea(), r;
        if (!IntersectRect(&r, &rClip, &rArea)) return TRUE;
        return DrawPoints(pPoints, nCount, static_cast<BYTE*>(GetLockedPointer()), GetLockedPitch(), r, nRgb, FALSE);
    }
    if (m_SurfaceDesc.lpSurface == nullptr) return FALSE;
    RECT rArea = LockedArea(), r;
    if (!IntersectRect(&r, &rClip, &rArea)) return TRUE;
    // Points come from moving particles: they are always clipped.
    return DrawPoints(pPoints, nCount, static_cast<BYTE*>(m_SurfaceDesc.lpSurface), m_SurfaceDesc.lPitch, r, nRgb,
                      FALSE);
}

// Serves both the FX and the back surface. The polygon code is handed the address of the clip's
// first pixel, not of the lock's, together with the clip rectangle itself.
BOOL CVidVnt::RenderPolyOnLockedSurface(CVidPoly* pPoly, const RECT& rClip, DWORD nColor, DWORD dwFlags, POINT ptExtra,
                                        BOOL bConvex) {
    if (pPoly == nullptr || (!Is3d() && m_SurfaceDesc.lpSurface == nullptr)) return FALSE;
    RECT rArea = LockedArea(), r;
    if (!IntersectRect(&r, &rClip, &rArea)) return TRUE;
    BYTE* pLocked = static_cast<BYTE*>(GetLockedPointer());
    const LONG nPitch = GetLockedPitch();
    // The scratch buffer has four bytes per pixel whatever the display depth.
    int nBytes = Is3d() ? 4 : CurrentDepth() / 8;
    // At 16 bits with a pitch of 1280, a clip starting at (10, 5) begins 5 * 1280 + 10 * 2 = 6420
    // bytes into the lock.
    BYTE* pBits = pLocked + static_cast<ptrdiff_t>(r.top) * nPitch + static_cast<ptrdiff_t>(r.left) * nBytes;
    // bConvex is a promise by the caller about the polygon's shape; nothing here checks it.
    return bConvex ? pPoly->FillConvex(pBits, nPitch, r, nColor, dwFlags, ptExtra)
                   : pPoly->Fill(pBits, nPitch, r, nColor, dwFlags, ptExtra);
}

// Takes one of three roads: glyph cells into the scratch buffer in 3D, GDI text for fonts that use
// it, and otherwise the font's own drawing into the locked memory. Text clipped away entirely
// counts as drawn.
BOOL CVidVnt::RenderTextOnFx(CVidFont* pFont, const CString& sText, int x, int y, const RECT& rClip, DWORD dwFlags,
                             BYTE nValue) {
    if (Is3d()) {
        if (pFont == nullptr) return FALSE;
        RECT rArea = LockedArea(), r;
        if (!IntersectRect(&r, &rClip, &rArea)) return TRUE;
        return pFont->RenderStringCellsGL(sText, static_cast<BYTE*>(GetLockedPointer()), GetLockedPitch(), x, y, r,
                                          dwFlags, nValue);
    }
    if (pFont == nullptr || m_SurfaceDesc.lpSurface == nullptr) return FALSE;
    RECT rArea = LockedArea(), r;
    if (!IntersectRect(&r, &rClip, &rArea)) return TRUE;
    // The GDI road also needs the full size of the buffer, and only a result of exactly 1 counts
    // as success.
    if (pFont->UsesGdi()) {
        return pFont->RenderTextGdiOnBuffer(m_SurfaceDesc.lpSurface, m_SurfaceDesc.lPitch, rArea.right, rArea.bottom,
                                            sText, x, y, r, dwFlags, nValue) == 1;
    }
    return pFont->RenderString(sText, m_SurfaceDesc.lpSurface, m_SurfaceDesc.lPitch, x, y, r, dwFlags, nValue);
}

// Works only on a locked surface. The 3D road returns FALSE, which tells the caller that no glow
// was drawn. ptCentre counts from the top left of the lock.
BOOL CVidVnt::DrawGroundGlow(POINT ptCentre, SIZE axis, DWORD rgbGlow, DWORD rgbLight) {
    if (Is3d() || m_SurfaceDesc.lpSurface == nullptr) return FALSE;
    // The spot is drawn in the image's own orientation, as the cells are: the
    // copy back mirrors both alike.
    const RECT rArea = LockedArea();
    DrawLightOnSurface(m_SurfaceDesc, SIZE{rArea.right, rArea.bottom}, ptCentre, axis, rgbGlow, rgbLight);
    return TRUE;
}

// Ends the lock taken by LockFxSurface. pClear may be null; otherwise it names a part to be keyed
// out in a checkerboard, and dwFlags then gives the mirroring for that fill.
BOOL CVidVnt::UnlockFxSurface(DWORD dwFlags, const RECT* pClear, DWORD /*nExtra*/) {
    if (!Is3d() && m_SurfaceDesc.lpSurface == nullptr)
        AssertionFailed(__LINE__, "TkVideo", "m_SurfaceDesc.lpSurface != NULL", nullptr);
    // This has to come before the unlock, because it writes through the locked pointer.
    if (pClear != nullptr) KeyOutLockedPart(*pClear, dwFlags);
    if (Is3d()) return TRUE;
    // An index of -1 means that no surface is locked, and then FALSE is returned. The fields below
    // are reset even if the unlock fails, so that the next lock starts from a clean state.
    BOOL bUnlocked =
        m_nLockedSurface >= 0 && UnlockSurface(static_cast<UINT>(m_nLockedSurface), m_SurfaceDesc.lpSurface);
    m_SurfaceDesc.lpSurface = nullptr;
    m_nLockedSurface = -1;
    return bUnlocked;
}

// Objects drawn in fog come out dithered: the part is filled with the key
// as the polygon fill's checkerboard, so every other pixel of it shows what
// lies behind. The part is in the image's orientation and the fill mirrors
// its spans and rows inside the locked area as the image is mirrored.
void CVidVnt::KeyOutLockedPart(const RECT& rPart, DWORD dwFlags) {
    RECT rArea = LockedArea();
    if (Is3d()) {
        // The scratch buffer has a fixed size, so the fill is held to it even if a larger
        // rectangle was recorded.
        rArea.right = std::min<LONG>(rArea.right, CVIDVNT_FX_WIDTH);
        rArea.bottom = std::min<LONG>(rArea.bottom, CVIDVNT_FX_HEIGHT);
    }
    BYTE* pBits = static_cast<BYTE*>(GetLockedPointer());
    if (pBits == nullptr || rArea.right <= 0 || rArea.bottom <= 0) return;
    // Polygon corners are WORDs. A bare cast would turn -5 into 65531 and throw the corner to the
    // far side; clamped, it becomes 0.
    auto clampWord = [](LONG n) { return static_cast<WORD>(std::max<LONG>(0, std::min<LONG>(n, 0xFFFF))); };
    const WORD l = clampWord(rPart.left), t = clampWord(rPart.top);
    const WORD r = clampWord(rPart.right), b = clampWord(rPart.bottom);
    // The corners run round the rectangle from the top left. Another order could make the edges
    // cross.
    const CVidPolyVertex aCorners[4] = {{l, t}, {r, t}, {r, b}, {l, b}};
    CVidPoly cPoly;
    cPoly.SetVertices(aCorners, 4);
    DWORD dwFill = CVIDPOLY_FRESH_EDGES;
    if ((dwFlags & CVIDCELL_MIRROR_X) != 0) dwFill |= CVIDPOLY_MIRROR;
    if ((dwFlags & CVIDCELL_MIRROR_Y) != 0) dwFill |= CVIDPOLY_BOTTOM_UP;
    // The OpenGL road's scratch buffer is keyed by a clear alpha.
    cPoly.Fill(pBits, GetLockedPitch(), rArea, Is3d() ? 0 : m_dwColorKey, dwFill, POINT{0, 0});
}

// Puts the finished image on the back surface with its reference point at (x, y). It comes after
// UnlockFxSurface, as the surface cannot be copied while it is locked. An image wholly out of view
// returns TRUE.
BOOL CVidVnt::BltFxToBack(const RECT& rFx, int x, int y, int nReferenceX, int nReferenceY, const RECT& rClip,
                          DWORD dwFlags) {
    POINT ptReference = {nReferenceX, nReferenceY};
    MirrorReference(rFx, dwFlags, &ptReference);
    if (Is3d()) {
        const int w = std::min<int>(rFx.right - rFx.left, CVIDVNT_FX_WIDTH);
        const int h = std::min<int>(rFx.bottom - rFx.top, CVIDVNT_FX_HEIGHT);
        if (w <= 0 || h <= 0) return TRUE;
        VidBindFxTexture3d();
        // The scratch buffer is filled from its first byte, so only the size of rFx matters here,
        // not its position.
        const RECT rSource = {0, 0, w, h};
        DrawFxQuad3d(x - ptReference.x, y - ptReference.y, rSource, w, h, rClip, dwFlags);
        return TRUE;
    }
    IDirectDrawSurface* pFx = GetFXSurfacePtr(dwFlags);
    IDirectDrawSurface* pBack = GetSurface(CVIDVNT_SURFACE_BACK);
    if (pFx == nullptr || pBack == nullptr) return FALSE;
    int x0 = x - ptReference.x;
    int y0 = y - ptReference.y;
    RECT rImage = {x0, y0, x0 + (rFx.right - rFx.left), y0 + (rFx.bottom - rFx.top)};
    RECT rBack = CVidMode::SurfaceRect(pBack);
    RECT rVisible, rPart;
    if (!IntersectRect(&rVisible, &rImage, &rClip) || !IntersectRect(&rPart, &rVisible, &rBack)) return TRUE;
    // In a mirrored copy the left of the target comes from the right of the image. With the image
    // at 100 to 200 and only 100 to 130 in view, CVIDCELL_MIRROR_X needs the image columns 70 to
    // 100, which are then shifted by rFx.left.
    RECT rSource = CVidCell::MirroredPart(rImage, rPart, dwFlags);
    OffsetRect(&rSource, rFx.left, rFx.top);
    RECT rFxWhole = CVidMode::SurfaceRect(pFx), rCheck;
    // A source reaching beyond the FX surface is refused and not cut, as cutting one side alone
    // would change the scale of the copy.
    if (!IntersectRect(&rCheck, &rSource, &rFxWhole) || !EqualRect(&rCheck, &rSource)) return FALSE;
    for (int nTry = 0; nTry < CVIDMODE_RETRY_LIMIT; nTry++) {
        HRESULT hr;
        if (dwFlags & (CVIDCELL_MIRROR_X | CVIDCELL_MIRROR_Y)) {
            DDBLTFX fx;
            std::memset(&fx, 0, sizeof(fx));
            fx.dwSize = sizeof(fx);
            fx.dwDDFX = CVidCell::MirrorBltEffects(dwFlags);
            // The source key leaves out pixels in the key colour, so the background shows through
            // wherever the FX surface was filled and not drawn on.
            hr = g_pTalvik->cVideo.cSoftBlt.Blt(pBack, &rPart, pFx, &rSource, DDBLT_DDFX | DDBLT_KEYSRC | DDBLT_WAIT,
                                                &fx);
        } else {
            hr =
                g_pTalvik->cVideo.cSoftBlt.BltFast(pBack, static_cast<DWORD>(rPart.left), static_cast<DWORD>(rPart.top),
                                                   pFx, &rSource, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT);
        }
        CheckSurfaceResult(hr);
        if ((hr != DDERR_SURFACELOST && hr != DDERR_WASSTILLDRAWING) || ShuttingDown()) break;
    }
    return TRUE;
}

// Clears only the rows that an image of this size uses: 64 by 32 clears 32 rows of
// VidScratchPitch(64) bytes. An inverted rectangle counts as empty, and larger ones are held to
// the buffer's size.
void CVidVnt::ClearScratch3d(const RECT& rFx) {
    const int w = std::min<int>(std::max<int>(rFx.right - rFx.left, 0), CVIDVNT_FX_WIDTH);
    const int h = std::min<int>(std::max<int>(rFx.bottom - rFx.top, 0), CVIDVNT_FX_HEIGHT);
    std::memset(g_scratchRGBA, 0, static_cast<size_t>(h) * static_cast<size_t>(VidScratchPitch(w)));
}

// Opens a rectangle of the back surface for the methods ending in OnBack, using the same fields as
// the FX lock. In 3D the rectangle is only remembered, and its corner later shifts local positions
// to screen positions.
BOOL CVidVnt::LockBackSurface(const RECT& rLock) {
    if (Is3d()) {
        m_rLockedRect = rLock;
        return TRUE;
    }
    if (m_SurfaceDesc.lpSurface != nullptr)
        AssertionFailed(__LINE__, "TkVideo", "m_SurfaceDesc.lpSurface == NULL", nullptr);
    m_rLockedRect = rLock;
    RECT r = rLock;
    if (!LockSurface(CVIDVNT_SURFACE_BACK, &m_SurfaceDesc, &r)) {
        m_SurfaceDesc.lpSurface = nullptr;
        return FALSE;
    }
    m_nLockedSurface = CVIDVNT_SURFACE_BACK;
    return TRUE;
}

// Names the back surface outright, so it pairs with LockBackSurface only; an FX lock has to be
// ended by UnlockFxSurface.
BOOL CVidVnt::UnlockBackSurface() {
    if (Is3d()) return TRUE;
    if (m_SurfaceDesc.lpSurface == nullptr)
        AssertionFailed(__LINE__, "TkVideo", "m_SurfaceDesc.lpSurface != NULL", nullptr);
    UnlockSurface(CVIDVNT_SURFACE_BACK, m_SurfaceDesc.lpSurface);
    m_SurfaceDesc.lpSurface = nullptr;
    m_nLockedSurface = -1;
    return TRUE;
}

// The 3D road draws straight to the screen, so position and clip are shifted by the lock's corner:
// with a lock at (50, 60), x = 10 becomes 60. The DirectDraw road writes through the held lock and
// can share the FX drawing unchanged.
BOOL CVidVnt::RenderCellOnBack(CVidCell* pCell, int x, int y, const RECT& rClip, BYTE nValue, DWORD dwFlags) {
    if (Is3d()) {
        if (pCell == nullptr) return FALSE;
        std::memset(g_scratchRGBA, 0, sizeof(g_scratchRGBA));
        RECT r = rClip;
        OffsetRect(&r, m_rLockedRect.left, m_rLockedRect.top);
        return pCell->RenderTiled3d(x + m_rLockedRect.left, y + m_rLockedRect.top, r, nValue, dwFlags);
    }
    if (m_SurfaceDesc.lpSurface == nullptr)
        AssertionFailed(__LINE__, "TkVideo", "m_SurfaceDesc.lpSurface != NULL", nullptr);
    return RenderCellOnFx(pCell, x, y, rClip, nValue, dwFlags);
}

BOOL CVidVnt::RenderCellEffectsOnBack(CVidCell* pCell, int x, int y, DWORD dwFlags, int nValue) {
    if (Is3d()) {
        if (pCell == nullptr) return FALSE;
        // The cell is built up in the scratch buffer, so remains of the last image have to go
        // first.
        ClearScratch3d(m_rLockedRect);
        return pCell->Render3d(x + m_rLockedRect.left, y + m_rLockedRect.top, dwFlags | CVIDIMG_TRANSPARENT, nValue);
    }
    if (m_SurfaceDesc.lpSurface == nullptr)
        AssertionFailed(__LINE__, "TkVideo", "m_SurfaceDesc.lpSurface != NULL", nullptr);
    return RenderCellEffectsOnFx(pCell, x, y, dwFlags, nValue);
}

// Only the centre and the clip are shifted in 3D; axis is a size and stays as it is.
BOOL CVidVnt::DrawEllipseOnBack(POINT ptCentre, SIZE axis, const RECT& rClip, DWORD nRgb) {
    if (Is3d()) {
        RECT r = rClip;
        OffsetRect(&r, m_rLockedRect.left, m_rLockedRect.top);
        POINT pt = {ptCentre.x + m_rLockedRect.left, ptCentre.y + m_rLockedRect.top};
        return DrawEllipse3d(pt, axis, r, nRgb);
    }
    if (m_SurfaceDesc.lpSurface == nullptr) return FALSE;
    RECT rArea = LockedArea(), r;
    if (!IntersectRect(&r, &rClip, &rArea)) return TRUE;
    DrawEllipseOnSurface(ptCentre, axis, m_SurfaceDesc, &r, nRgb);
    return TRUE;
}

BOOL CVidVnt::DrawLineOnBack(int x1, int y1, int x2, int y2, const RECT& rClip, DWORD nRgb) {
    if (Is3d()) {
        const int dx = m_rLockedRect.left, dy = m_rLockedRect.top;
        RECT r = rClip;
        OffsetRect(&r, dx, dy);
        return DrawLine3d(x1 + dx, y1 + dy, x2 + dx, y2 + dy, r, nRgb);
    }
    if (m_SurfaceDesc.lpSurface == nullptr) return FALSE;
    RECT rArea = LockedArea(), r;
    if (!IntersectRect(&r, &rClip, &rArea)) return TRUE;
    return DrawLineOnSurface(x1, y1, x2, y2, m_SurfaceDesc, r, nRgb, FALSE);
}

// The DirectDraw road uses the convex fill, so the polygon must be convex. In 3D the lock's corner
// is passed as an offset, which leaves the polygon's own vertices unchanged, and ptExtra has no
// part.
BOOL CVidVnt::RenderPolyOnBack(CVidPoly* pPoly, const RECT& rClip, DWORD nColor, DWORD dwFlags, POINT ptExtra) {
    if (Is3d()) {
        if (pPoly == nullptr) return FALSE;
        RECT r = rClip;
        OffsetRect(&r, m_rLockedRect.left, m_rLockedRect.top);
        return pPoly->FillGL(r, nColor, dwFlags, POINT{m_rLockedRect.left, m_rLockedRect.top});
    }
    return RenderPolyOnLockedSurface(pPoly, rClip, nColor, dwFlags, ptExtra, TRUE);
}

// In 3D the string goes directly to the screen, unlike in RenderTextOnFx, which composes it in the
// scratch buffer.
BOOL CVidVnt::RenderTextOnBack(CVidFont* pFont, const CString& sText, int x, int y, const RECT& rClip, DWORD dwFlags,
                               BYTE nValue) {
    if (Is3d()) {
        if (pFont == nullptr) return FALSE;
        RECT r = rClip;
        OffsetRect(&r, m_rLockedRect.left, m_rLockedRect.top);
        return pFont->RenderString3d(sText, x + m_rLockedRect.left, y + m_rLockedRect.top, r, dwFlags, nValue) != 0;
    }
    if (m_SurfaceDesc.lpSurface == nullptr) return FALSE;
    return RenderTextOnFx(pFont, sText, x, y, rClip, dwFlags, nValue);
}

// Points at the top left of the locked rectangle, not of the whole surface. In 3D it is the
// scratch buffer for either kind of lock.
LPVOID CVidVnt::GetLockedPointer() {
    if (Is3d()) return g_scratchRGBA;
    if (m_SurfaceDesc.lpSurface == nullptr)
        AssertionFailed(__LINE__, "TkVideo", "m_SurfaceDesc.lpSurface != NULL", nullptr);
    return m_SurfaceDesc.lpSurface;
}

// Scratch rows are packed to the width of the recorded rectangle, so the pitch is right only after
// the lock call for the current image. Without a lock the DirectDraw road gives 0.
LONG CVidVnt::GetLockedPitch() {
    if (Is3d()) return VidScratchPitch(m_rLockedRect.right - m_rLockedRect.left);
    return m_SurfaceDesc.lpSurface != nullptr ? m_SurfaceDesc.lPitch : 0;
}

// The null test is made here; RenderParticleOnLock uses the pointer without one.
BOOL CVidVnt::RenderParticleOnFx(CPointParticle* pParticle, const RECT& rRect, WORD nKind, WORD nSize) {
    if (pParticle == nullptr) return FALSE;
    if (Is3d()) VidBindFxTexture3d();
    return RenderParticleOnLock(pParticle, rRect, nKind, nSize);
}

// A rectangle wider or taller than the lock would let the trail write past
// the locked memory.
BOOL CVidVnt::RenderParticleOnLock(CPointParticle* pParticle, const RECT& rRect, WORD nKind, WORD nSize) {
    if (!Is3d() && m_SurfaceDesc.lpSurface == nullptr) return FALSE;
    const RECT rArea = LockedArea();
    // Only the size is cut; the corner stays. For {20, 10, 220, 60} on a lock of 100 by 80, the
    // width 200 becomes 100 and the height 50 stays, giving {20, 10, 120, 60}.
    const RECT rClip = {rRect.left, rRect.top, rRect.left + std::min(rRect.right - rRect.left, rArea.right),
                        rRect.top + std::min(rRect.bottom - rRect.top, rArea.bottom)};
    pParticle->Render(static_cast<BYTE*>(GetLockedPointer()), GetLockedPitch(), rClip, nKind, nSize);
    return TRUE;
}
