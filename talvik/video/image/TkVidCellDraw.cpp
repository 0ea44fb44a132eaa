// Drawing an animation cell: into a locked buffer, as a clipped copy, and on a
// numbered surface through the FX surface. The pixel work is the per-depth
// family of TkVidImagePixel.h; here the frame is fetched, bounded, placed and
// clipped, and the FX surface's blits are cut to both surfaces.
#include <algorithm>
#include <cstring>

#include "TkTalvik.h"
#include "WinDebug.h"
#include "video/TkVidMode.h"
#include "video/TkVidPoly.h"
#include "video/TkVideo.h"
#include "video/image/TkVidCell.h"
#include "video/image/TkVidImagePixel.h"

namespace {

// Null before the game object exists, so callers test the mode before they use it.
CVidMode* CurrentMode() { return g_pTalvik != nullptr ? g_pTalvik->GetCurrentVideoMode() : nullptr; }

}  // namespace

// Index 0 is red, 1 green and 2 blue, for masks and shifts alike. The result is a copy of the
// mode's values, so it is taken afresh for each draw.
CVidPixelFormat VidPixelFormatOf(const CVidMode& cMode) {
    CVidPixelFormat fmt;
    fmt.m_aMask[0] = cMode.m_dwRedMask;
    fmt.m_aMask[1] = cMode.m_dwGreenMask;
    fmt.m_aMask[2] = cMode.m_dwBlueMask;
    fmt.m_aShift[0] = cMode.m_nShiftRed;
    fmt.m_aShift[1] = cMode.m_nShiftGreen;
    fmt.m_aShift[2] = cMode.m_nShiftBlue;
    fmt.m_dwColorKey = cMode.m_dwColorKey;
    return fmt;
}

// Collects what the pixel routines need to walk the frame. The view points at the resource's own
// bytes and copies nothing, so it must not be used after EndDraw has ended the demand.
BOOL CVidCell::GetFrameView(CVidFrameView* pView) {
    CResCell* pRes = m_resBam.GetRes();
    // The header is required as well, because the transparent index is read from it below.
    if (pRes == nullptr || m_pFrame == nullptr || pRes->GetHeader() == nullptr) return FALSE;
    const BYTE* pData = pRes->GetFrameData(m_pFrame, m_bDoubleSize);
    if (pData == nullptr) return FALSE;
    pView->m_pData = pData;
    pView->m_nWidth = m_pFrame->nWidth;
    pView->m_nHeight = m_pFrame->nHeight;
    // A doubled frame is a plain expansion of exactly its doubled size.
    pView->m_nSize =
        m_bDoubleSize ? static_cast<size_t>(m_pFrame->nWidth) * m_pFrame->nHeight : pRes->GetFrameDataLimit(m_pFrame);
    pView->m_nTransparent = pRes->GetHeader()->nTransparent;
    pView->m_bCompressed = pRes->IsFrameCompressed(m_pFrame, m_bDoubleSize) != FALSE;
    return TRUE;
}

// Makes and releases its own demand and works on local indices and a local frame pointer, never on
// m_pFrame, so a draw in progress keeps its frame.
BOOL CVidCell::IsDrawnAt(int x, int y) {
    CResCell* pRes = m_resBam.GetRes();
    if (pRes == nullptr || x < 0 || y < 0) return FALSE;
    // The release is made even when the demand yields nothing, so each Demand here has its
    // Release.
    if (pRes->Demand() == nullptr) {
        pRes->Release();
        return FALSE;
    }
    SHORT nSequence = m_nCurrentSequence;
    SHORT nFrame = m_nCurrentFrame;
    // The wrap and clamp rules are applied to the copies, so the question is answered for the
    // frame a draw would choose while the cell's indices stay unchanged.
    FixIndices(&nSequence, &nFrame, FALSE);
    BOOL bDrawn = FALSE;
    const SCellFrame* pFrame = pRes->GetFrame(static_cast<WORD>(nSequence), static_cast<WORD>(nFrame), m_bDoubleSize);
    const BYTE* pData = pFrame != nullptr && pRes->GetHeader() != nullptr ? pRes->GetFrameData(pFrame, m_bDoubleSize)
                                                                          : nullptr;
    if (pData != nullptr && x < pFrame->nWidth && y < pFrame->nHeight) {
        const size_t nSize = m_bDoubleSize ? static_cast<size_t>(pFrame->nWidth) * pFrame->nHeight
                                           : pRes->GetFrameDataLimit(pFrame);
        const BYTE t = pRes->GetHeader()->nTransparent;
        // Pixels are numbered row by row: in a frame 10 wide, (3, 2) is number 23.
        const size_t nWanted = static_cast<size_t>(y) * pFrame->nWidth + static_cast<size_t>(x);
        if (!pRes->IsFrameCompressed(pFrame, m_bDoubleSize)) {
            bDrawn = nWanted < nSize && pData[nWanted] != t;
        } else {
            // Runs of the transparent index carry on across rows: the frame
            // is decoded from its start up to the pixel.
            size_t nAt = 0;
            // A byte other than t is one pixel; t is followed by a count byte and stands for count
            // + 1 transparent pixels. With t = 0, the bytes 5 0 3 7 are pixel 0, transparent
            // pixels 1 to 4, and pixel 5. Asking for 3 stops after the run with nAt = 5 and
            // answers FALSE; asking for 5 goes on to the 7 and answers TRUE.
            for (size_t i = 0; i < nSize;) {
                const BYTE b = pData[i++];
                if (b != t) {
                    if (nAt == nWanted) {
                        bDrawn = TRUE;
                        break;
                    }
                    nAt++;
                    continue;
                }
                // A transparent index as the last byte has no count to read, and the pixel counts
                // as not drawn.
                if (i >= nSize) break;
                nAt += static_cast<size_t>(pData[i++]) + 1;
                if (nAt > nWanted) break;
            }
        }
    }
    pRes->Release();
    return bDrawn;
}

// Picks the pixel routine for the screen's depth. Unlike DrawFetchedFrame3d it does not know the
// buffer's size, so rVisible must already lie inside both the buffer and the frame. The palette
// must be realised, and ending the draw is left to the caller.
BOOL CVidCell::DrawFetchedFrame(BYTE* pBuffer, LONG nPitch, int x0, int y0, const RECT& rVisible, int nMode,
                                int nTransVal) {
    CVidMode* pMode = CurrentMode();
    CVidFrameView cView;
    if (pMode == nullptr || !GetFrameView(&cView)) {
        ReportBadFrame("its pixels cannot be had");
        return FALSE;
    }
    CVidCellDraw cDraw;
    cDraw.m_eMode = static_cast<EVidCellMode>(nMode);
    // The range is 0 to 256 here, not 255 as on the OpenGL road; -1 becomes 0.
    cDraw.m_nTransVal = std::min(std::max(nTransVal, 0), 256);
    cDraw.m_bShadowOn = m_bShadowOn;
    cDraw.m_pTable = g_rgbPixelTable;
    cDraw.m_pBlendTable = g_pBlendTable;
    cDraw.m_cFormat = VidPixelFormatOf(*pMode);
    WORD nDepth = g_pTalvik->cVideo.GetBitsPerPixels();
    // Only translucent drawing at 16 bits builds the blend table, at its first use. The pointer
    // copied above was still null, so it has to be read again after the build.
    if (nDepth == 16 && cDraw.m_eMode == VIDCELL_TRANSLUCENT && g_pBlendTable == nullptr) {
        if (!CVidImage::BuildBlendTable()) return FALSE;
        cDraw.m_pBlendTable = g_pBlendTable;
    }
    bool bDrawn;
    switch (nDepth) {
        case 16:
            bDrawn = VidDrawCell16(cView, pBuffer, nPitch, x0, y0, rVisible, cDraw);
            break;
        case 24:
            bDrawn = VidDrawCell24(cView, pBuffer, nPitch, x0, y0, rVisible, cDraw);
            break;
        case 32:
            bDrawn = VidDrawCell32(cView, pBuffer, nPitch, x0, y0, rVisible, cDraw);
            break;
        // Other depths have no routine: the call fails without reporting a bad frame, since the
        // data is not to blame.
        default:
            return FALSE;
    }
    if (!bDrawn) ReportBadFrame("its run-length data ends before the frame does");
    return bDrawn ? TRUE : FALSE;
}

BOOL CVidCell::RenderToBuffer(void* pBuffer, LONG nPitch, int nBufferWidth, int nBufferHeight, int x, int y,
                              DWORD dwFlags, int nTransVal) {
    // A frame may still be held from an earlier fetch, so even this early exit ends the draw.
    if (pBuffer == nullptr) {
        EndDraw();
        return FALSE;
    }
    if (m_pFrame == nullptr && !GetFrame(FALSE)) {
        ReportBadFrame("the frame does not exist");
        return FALSE;
    }
    int nMode = VIDCELL_PLAIN;
    // The first match wins: blend, translucent, brightest, shadow. When g_bTranslucentBlts is off,
    // a blend request falls through to the other flags, and a shadow request without
    // g_bTranslucentShadows is drawn plain.
    if ((dwFlags & CVIDCELL_BLEND) && g_bTranslucentBlts) {
        nMode = VIDCELL_BLEND;
    } else if (dwFlags & CVIDIMG_TRANSLUCENT) {
        nMode = VIDCELL_TRANSLUCENT;
    } else if (dwFlags & CVIDCELL_BRIGHTEST) {
        nMode = VIDCELL_BRIGHTEST;
    } else if ((dwFlags & CVIDCELL_SHADOW) && g_bTranslucentShadows) {
        nMode = VIDCELL_SHADOW;
    }
    int x0 = x - m_pFrame->nCenterX;
    int y0 = y - m_pFrame->nCenterY;
    RECT rFrame = {x0, y0, x0 + m_pFrame->nWidth, y0 + m_pFrame->nHeight};
    RECT rBuffer = {0, 0, nBufferWidth, nBufferHeight};
    RECT rVisible;
    BOOL bResult = TRUE;
    // Visibility is tested first, so a frame wholly outside the buffer costs no palette conversion
    // and still returns TRUE.
    if (IntersectRect(&rVisible, &rFrame, &rBuffer) && RealizeForDraw(dwFlags, !m_bShadowOn)) {
        bResult = DrawFetchedFrame(static_cast<BYTE*>(pBuffer), nPitch, x0, y0, rVisible, nMode, nTransVal);
    }
    EndDraw();
    return bResult;
}

// Does not touch the palette: g_rgbPixelTable must still hold this cell's colours, so another
// cell's conversion must not come between ConvertPalette and this call.
BOOL CVidCell::Render(void* pBuffer, LONG nPitch, int x, int y, const RECT& rClip, BYTE bDemanded, DWORD /*dwFlags*/,
                      POINT ptSource) {
    if (pBuffer == nullptr) {
        EndDraw();
        return FALSE;
    }
    if (m_pFrame == nullptr && !GetFrame(bDemanded)) return FALSE;
    if (m_resBam.GetRes() == nullptr) {
        m_pFrame = nullptr;
        return FALSE;
    }
    // The frame's pixel ptSource lands at (x0, y0); nothing left or above of
    // it, nor outside the clip, is drawn.
    int x0 = x - m_pFrame->nCenterX;
    int y0 = y - m_pFrame->nCenterY;
    // A negative source point is treated as 0 and does not move the image.
    int sx = std::max<int>(ptSource.x, 0);
    int sy = std::max<int>(ptSource.y, 0);
    // With no centre offset, a 20 by 10 frame drawn at (100, 50) from source (5, 2) covers (100,
    // 50) to (115, 58). Its origin is passed below as (95, 48), which puts pixel (5, 2) at (100,
    // 50). A source point beyond the frame makes the rectangle empty, and nothing is drawn.
    RECT rPart = {x0, y0, x0 + m_pFrame->nWidth - sx, y0 + m_pFrame->nHeight - sy};
    // Left and top are kept at 0 or more, but no buffer size is passed in, so the right and bottom
    // of rClip must not exceed the buffer.
    RECT rLimit = {std::max<LONG>(rClip.left, 0), std::max<LONG>(rClip.top, 0), rClip.right, rClip.bottom};
    RECT rVisible;
    BOOL bResult = TRUE;
    if (IntersectRect(&rVisible, &rPart, &rLimit)) {
        bResult = DrawFetchedFrame(static_cast<BYTE*>(pBuffer), nPitch, x0 - sx, y0 - sy, rVisible, VIDCELL_PLAIN, 0);
    }
    EndDraw();
    return bResult;
}

// Builds the image unmirrored in the corner of the FX surface, over a copy of the background or
// over the colour key, cuts the walls into it, and then copies it to the target with the key and
// any mirroring. The helpers rely on m_nFxSurface and m_pFrame as set here.
BOOL CVidCell::RenderOnSurface(UINT nSurface, int x, int y, const RECT& rClip, CVidPoly* pPolys, int nPolys,
                               DWORD dwFlags, int nTransVal) {
    // On the OpenGL road nSurface plays no part.
    if (g_pTalvik != nullptr && g_pTalvik->cVideo.Is3dAccelerated()) {
        return RenderOnSurface3d(x, y, rClip, pPolys, nPolys, dwFlags | CVIDIMG_TRANSPARENT, nTransVal, FALSE);
    }
    CVidMode* pMode = CurrentMode();
    if (pMode == nullptr || pMode->GetSurface(nSurface) == nullptr) {
        // The frame may have been fetched by CopyFrameRect for this very draw; its demand would
        // stay open if this exit did not end it.
        if (m_bFrameDemanded) EndDraw();
        return FALSE;
    }
    // Mirrored draws may go through another FX surface than plain ones.
    if (!pMode->GetFXSurfaceIndex(&m_nFxSurface, dwFlags) || pMode->GetSurface(m_nFxSurface) == nullptr) {
        if (m_bFrameDemanded) EndDraw();
        return FALSE;
    }
    IDirectDrawSurface* pFx = pMode->GetSurface(static_cast<UINT>(m_nFxSurface));
    DDCOLORKEY key = {0, 0};
    // This one key serves three steps: the fill, the walls and the keyed copy. They must agree, or
    // key pixels would show on the screen.
    pFx->GetColorKey(DDCKEY_SRCBLT, &key);
    if (m_pFrame == nullptr && !GetFrame(FALSE)) return FALSE;
    const int w = m_pFrame->nWidth;
    const int h = m_pFrame->nHeight;
    const int x0 = x - m_pFrame->nCenterX;
    const int y0 = y - m_pFrame->nCenterY;
    RECT rFx = CVidMode::SurfaceRect(pFx);
    if (w == 0 || h == 0) {
        EndDraw();
        return TRUE;
    }
    // The whole frame is composed even when little of it is visible, so it has to fit the FX
    // surface in full.
    if (w > rFx.right || h > rFx.bottom) {
        ReportBadFrame("the frame is larger than the FX surface");
        EndDraw();
        return FALSE;
    }
    RECT rImage = {0, 0, w, h};
    RECT rDest = {x0, y0, x0 + w, y0 + h};
    int nMode = VIDCELL_PLAIN;
    if ((dwFlags & CVIDIMG_TRANSLUCENT) || ((dwFlags & CVIDCELL_SHADOW) && g_bTranslucentShadows)) {
        // The frame mixes with what lies under it: the background goes into
        // the FX surface first.
        CopyBackgroundToFX(nSurface, rDest, rClip, dwFlags);
        // With both flags set, the shadow mode wins.
        nMode = (dwFlags & CVIDCELL_SHADOW) ? VIDCELL_SHADOW : VIDCELL_TRANSLUCENT;
    } else {
        DDBLTFX fx;
        std::memset(&fx, 0, sizeof(fx));
        fx.dwSize = sizeof(fx);
        fx.dwFillColor = key.dwColorSpaceLowValue;
        // Whatever the frame leaves undrawn keeps the key colour and is skipped by the copy to the
        // target. Only the frame's own rectangle is filled.
        pMode->BltRetry(pFx, &rImage, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
    }
    DDSURFACEDESC desc;
    if (!pMode->LockSurface(static_cast<UINT>(m_nFxSurface), &desc, &rImage)) {
        EndDraw();
        return FALSE;
    }
    // The locked rectangle starts at the surface's corner, so the frame's origin is (0, 0) in the
    // locked memory.
    BOOL bResult = RealizeForDraw(dwFlags, !m_bShadowOn) &&
                   DrawFetchedFrame(static_cast<BYTE*>(desc.lpSurface), desc.lPitch, 0, 0, rImage, nMode, nTransVal);
    // Walls in front of the image: their pixels become the key and vanish in
    // the keyed copy. The walls stand where the screen has them, so they are
    // mirrored into the unmirrored image as it will be copied.
    DWORD dwPolyFlags = CVIDPOLY_SOLID | ((dwFlags & CVIDCELL_MIRROR_X) ? CVIDPOLY_MIRROR : 0) |
                        ((dwFlags & CVIDCELL_MIRROR_Y) ? CVIDPOLY_BOTTOM_UP : 0);
    for (int i = 0; bResult && pPolys != nullptr && i < nPolys; i++) {
        pPolys[i].Fill(static_cast<BYTE*>(desc.lpSurface), desc.lPitch, rDest, key.dwColorSpaceLowValue, dwPolyFlags,
                       POINT{0, 0});
    }
    // Runs after a failed draw too, and before the copy, because DirectDraw does not blit from a
    // locked surface.
    pMode->UnlockSurface(static_cast<UINT>(m_nFxSurface), desc.lpSurface);
    // Must come before EndDraw, which forgets m_pFrame: the copy still reads the frame's size from
    // it.
    if (bResult) BltFXToSurface(nSurface, x0, y0, rClip, dwFlags);
    EndDraw();
    return bResult;
}

BOOL CVidCell::CopyBackgroundToFX(UINT nSurface, const RECT& rDest, const RECT& rClip, DWORD dwFlags) {
    CVidMode* pMode = CurrentMode();
    IDirectDrawSurface* pSurface = pMode->GetSurface(nSurface);
    IDirectDrawSurface* pFx = pMode->GetSurface(static_cast<UINT>(m_nFxSurface));
    RECT rSurface = CVidMode::SurfaceRect(pSurface);
    RECT rVisible, rPart;
    // BltFXToSurface computes the same visible part, so pixels of the FX surface that receive no
    // background here are not copied back either. Nothing visible counts as success.
    if (!IntersectRect(&rVisible, &rDest, &rClip) || !IntersectRect(&rPart, &rVisible, &rSurface)) return TRUE;
    // Mirrored on the way in, so that the mirrored copy back puts it where it was.
    RECT rFx = CVidCell::MirroredPart(rDest, rPart, dwFlags);
    HRESULT hr;
    // BltFast takes no effects, so a mirrored copy has to go through Blt.
    if (dwFlags & (CVIDCELL_MIRROR_X | CVIDCELL_MIRROR_Y)) {
        DDBLTFX fx;
        std::memset(&fx, 0, sizeof(fx));
        fx.dwSize = sizeof(fx);
        fx.dwDDFX = CVidCell::MirrorBltEffects(dwFlags);
        hr = pMode->BltRetry(pFx, &rFx, pSurface, &rPart, DDBLT_DDFX | DDBLT_WAIT, &fx);
    } else {
        hr = pMode->BltFastRetry(pFx, static_cast<DWORD>(rFx.left), static_cast<DWORD>(rFx.top), pSurface, &rPart,
                                 DDBLTFAST_WAIT);
    }
    return hr == DD_OK;
}

// The target rectangle is clipped first and the source derived from it, so both have the same size
// and nothing is stretched. The source key leaves out undrawn pixels and walls.
BOOL CVidCell::BltFXToSurface(UINT nSurface, int x0, int y0, const RECT& rClip, DWORD dwFlags) {
    CVidMode* pMode = CurrentMode();
    IDirectDrawSurface* pSurface = pMode->GetSurface(nSurface);
    IDirectDrawSurface* pFx = pMode->GetSurface(static_cast<UINT>(m_nFxSurface));
    RECT rSurface = CVidMode::SurfaceRect(pSurface);
    RECT rDest = {x0, y0, x0 + m_pFrame->nWidth, y0 + m_pFrame->nHeight};
    RECT rVisible, rPart;
    if (!IntersectRect(&rVisible, &rDest, &rClip) || !IntersectRect(&rPart, &rVisible, &rSurface)) return TRUE;
    RECT rSource = CVidCell::MirroredPart(rDest, rPart, dwFlags);
    if (dwFlags & (CVIDCELL_MIRROR_X | CVIDCELL_MIRROR_Y)) {
        DDBLTFX fx;
        std::memset(&fx, 0, sizeof(fx));
        fx.dwSize = sizeof(fx);
        fx.dwDDFX = CVidCell::MirrorBltEffects(dwFlags);
        pMode->BltRetry(pSurface, &rPart, pFx, &rSource, DDBLT_KEYSRC | DDBLT_DDFX | DDBLT_WAIT, &fx);
    } else {
        pMode->BltFastRetry(pSurface, static_cast<DWORD>(rPart.left), static_cast<DWORD>(rPart.top), pFx, &rSource,
                            DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT);
    }
    return TRUE;
}

BOOL CVidCell::CopyFrameRect(UINT nSrcSurface, UINT nDestSurface, int x, int y, const RECT& rClip, RECT* pRect,
                             BYTE bMargin) {
    CVidMode* pMode = CurrentMode();
    if (pMode == nullptr || pRect == nullptr) return FALSE;
    // The frame is deliberately not released here on success, so the draw that follows finds
    // m_pFrame set and shows the same frame as was measured.
    if (m_pFrame == nullptr && !GetFrame(FALSE)) return FALSE;
    RECT r = {x - m_pFrame->nCenterX, y - m_pFrame->nCenterY, 0, 0};
    r.right = r.left + m_pFrame->nWidth;
    r.bottom = r.top + m_pFrame->nHeight;
    if (bMargin) {
        r.right = std::max<LONG>(r.right, x + 16);
        r.bottom = std::max<LONG>(r.bottom, y + 16);
    }
    RECT rSurface = CVidMode::SurfaceRect(pMode->GetSurface(nSrcSurface));
    // A frame out of view is no failure: the answer is TRUE with an empty rectangle, and nothing
    // is copied.
    if (!IntersectRect(pRect, &r, &rClip) || !IntersectRect(pRect, pRect, &rSurface)) {
        SetRectEmpty(pRect);
        return TRUE;
    }
    // The save surface holds at most its own size; a larger area is cut.
    RECT rSave = CVidMode::SurfaceRect(pMode->GetSurface(nDestSurface));
    // With a save surface 64 wide, an area from 100 to 180 is cut to 100 to 164. The caller gets
    // the cut rectangle, so a later restore covers just what was saved.
    if (nDestSurface != nSrcSurface) {
        pRect->right = std::min<LONG>(pRect->right, pRect->left + rSave.right);
        pRect->bottom = std::min<LONG>(pRect->bottom, pRect->top + rSave.bottom);
    }
    RECT rSrc = *pRect;
    pMode->BltFastRetry(pMode->GetSurface(nDestSurface), 0, 0, pMode->GetSurface(nSrcSurface), &rSrc, DDBLTFAST_WAIT);
    return TRUE;
}

// The counterpart of CopyFrameRect: given the rectangle reported there and the surfaces exchanged,
// it puts the saved block back.
BOOL CVidCell::RestoreFrameRect(UINT nSrcSurface, UINT nDestSurface, const RECT& r) {
    CVidMode* pMode = CurrentMode();
    // The empty rectangle of a frame that was out of view is turned away here with FALSE. Negative
    // corners must be refused because the casts to DWORD would make them huge.
    if (pMode == nullptr || IsRectEmpty(&r) || r.left < 0 || r.top < 0) return FALSE;
    IDirectDrawSurface* pDest = pMode->GetSurface(nDestSurface);
    IDirectDrawSurface* pSrc = pMode->GetSurface(nSrcSurface);
    if (pDest == nullptr || pSrc == nullptr) return FALSE;
    RECT rBlock = {0, 0, r.right - r.left, r.bottom - r.top};
    return pMode->BltFastRetry(pDest, static_cast<DWORD>(r.left), static_cast<DWORD>(r.top), pSrc, &rBlock,
                               DDBLTFAST_WAIT) == DD_OK;
}

DWORD CVidCell::MirrorBltEffects(DWORD dwFlags) {
    return ((dwFlags & CVIDCELL_MIRROR_X) ? DDBLTFX_MIRRORLEFTRIGHT : 0) |
           ((dwFlags & CVIDCELL_MIRROR_Y) ? DDBLTFX_MIRRORUPDOWN : 0);
}

// Without a mirror this only subtracts the image's corner. For an image from x = 100 to 140 and a
// part from 100 to 110, the plain result is 0 to 10; with CVIDCELL_MIRROR_X it is 140 - 110 = 30
// to 140 - 100 = 40. The size stays the same, and a part inside the image gives a result inside
// it.
RECT CVidCell::MirroredPart(const RECT& rImage, const RECT& rPart, DWORD dwFlags) {
    RECT r = {rPart.left - rImage.left, rPart.top - rImage.top, rPart.right - rImage.left, rPart.bottom - rImage.top};
    if (dwFlags & CVIDCELL_MIRROR_X) {
        r.left = rImage.right - rPart.right;
        r.right = rImage.right - rPart.left;
    }
    if (dwFlags & CVIDCELL_MIRROR_Y) {
        r.top = rImage.bottom - rPart.bottom;
        r.bottom = rImage.bottom - rPart.top;
    }
    return r;
}
