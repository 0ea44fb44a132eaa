// Animation cells on the OpenGL road: the frame is drawn as RGBA texels into
// the FX texture's image and shown as a textured quad, or composed into the
// FX buffer of the game mode's FX protocol. Translucency, shadows and the
// transparent colour travel as alpha from the palette conversion.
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

// The draw's alpha: opaque unless a translucency value is given.
BYTE AlphaOf(int nTransVal) {
    // The value -1 has its own answer; other negative values are raised to 0 below and come out
    // opaque as well.
    if (nTransVal == -1) return 255;
    // Translucency runs opposite to alpha: 0 gives 255, 100 gives 155, and 255 or more gives 0.
    return static_cast<BYTE>(255 - std::min(std::max(nTransVal, 0), 255));
}

// The alpha mode: the frame's pixels scale the alpha already in the buffer,
// its transparent pixels clear it; the colours stay.
struct CAlphaMaskRule {
    // The frame's byte works as a factor in 256ths: 128 on an alpha of 200 gives 25600 >> 8 = 100.
    // Even 255 on 255 gives 254, so each further mask pass darkens the alpha slightly.
    void operator()(BYTE* d, BYTE b) const { d[3] = static_cast<BYTE>((static_cast<DWORD>(b) * d[3]) >> 8); }
    void Transparent(BYTE* d) const { d[3] = 0; }
};

// Counts the whole rows of nPitch bytes that the scratch buffer holds; nPitch must not be 0.
int ScratchRows(LONG nPitch) { return static_cast<int>(sizeof(g_scratchRGBA) / static_cast<size_t>(nPitch)); }

}  // namespace

// Expects m_pFrame to be fetched and, without bMask, the palette to be realised, since the plain
// path reads g_rgbPixelTable. It never ends the draw itself: the callers call EndDraw on success
// and on failure.
BOOL CVidCell::DrawFetchedFrame3d(BYTE* pBuffer, LONG nPitch, int nWidth, int nHeight, int x0, int y0,
                                  const RECT& rVisible, BOOL bMask) {
    CVidMode* pMode = g_pTalvik != nullptr ? g_pTalvik->GetCurrentVideoMode() : nullptr;
    CVidFrameView cView;
    if (pMode == nullptr || !GetFrameView(&cView)) {
        ReportBadFrame("its pixels cannot be had");
        return FALSE;
    }
    // Nothing may land outside the buffer, wherever the caller puts the frame.
    const RECT rBuffer = {0, 0, nWidth, nHeight};
    const RECT rFrame = {x0, y0, x0 + cView.m_nWidth, y0 + cView.m_nHeight};
    RECT rCut;
    // A frame with nothing inside the visible area or the buffer counts as drawn, so callers do
    // not mistake it for bad data.
    if (!IntersectRect(&rCut, &rVisible, &rBuffer) || !IntersectRect(&rCut, &rCut, &rFrame)) return TRUE;
    bool bDrawn;
    if (bMask) {
        // The mask rule uses the frame's bytes directly and no colour table, which is why
        // RenderOnFx3d can skip the palette for a mask.
        bDrawn = VidDrawFrame<4>(cView, pBuffer, nPitch, x0, y0, rCut, CAlphaMaskRule{});
    } else {
        CVidCellDraw cDraw;
        // Plain mode is enough for translucent frames too, because the table entries already carry
        // the alpha; hence no blend table and no translucency value.
        cDraw.m_eMode = VIDCELL_PLAIN;
        cDraw.m_nTransVal = 0;
        cDraw.m_bShadowOn = m_bShadowOn;
        cDraw.m_pTable = g_rgbPixelTable;
        cDraw.m_pBlendTable = nullptr;
        cDraw.m_cFormat = VidPixelFormatOf(*pMode);
        bDrawn = VidDrawCell32(cView, pBuffer, nPitch, x0, y0, rCut, cDraw);
    }
    if (!bDrawn) ReportBadFrame("its run-length data ends before the frame does");
    return bDrawn ? TRUE : FALSE;
}

// Works on a local copy of the frame's entry instead of m_pFrame, and treats a missing frame and a
// missing header alike.
void CVidCell::GetFrameBounds(int x, int y, const RECT& rClip, RECT* pRect, BYTE bMargin) {
    if (pRect == nullptr) return;
    SCellFrame cEntry;
    if (CurrentFrameEntry(&cEntry, FALSE) <= 0) {
        SetRectEmpty(pRect);
        return;
    }
    RECT r;
    r.left = x - cEntry.nCenterX;
    r.top = y - cEntry.nCenterY;
    // Measured from the left edge, centre + 16 is x + 16. With x = 100, a centre of 5 and a width
    // of 12, left is 95 and right is 95 + max(12, 21) = 116.
    if (bMargin) {
        r.right = r.left + std::max<LONG>(cEntry.nWidth, cEntry.nCenterX + 16);
        r.bottom = r.top + std::max<LONG>(cEntry.nHeight, cEntry.nCenterY + 16);
    } else {
        r.right = r.left + cEntry.nWidth;
        r.bottom = r.top + cEntry.nHeight;
    }
    // Clipping edge by edge can leave right below left: a frame at 300 to 320 against a clip
    // ending at 200 gives left 300, right 200. IsRectEmpty accepts that as empty, but it is not
    // the zeroed rectangle of a missing frame.
    r.left = std::max(r.left, rClip.left);
    r.top = std::max(r.top, rClip.top);
    r.right = std::min(r.right, rClip.right);
    r.bottom = std::min(r.bottom, rClip.bottom);
    *pRect = r;
}

BOOL CVidCell::RenderOnSurface3d(int x, int y, const RECT& rClip, CVidPoly* pPolys, int nPolys, DWORD dwFlags,
                                 int nTransVal, BOOL bDemanded) {
    const BYTE nAlpha = AlphaOf(nTransVal);
    // A frame that an earlier call such as CopyFrameRect left fetched is used as it is; only
    // without one is a new fetch made.
    if (m_pFrame == nullptr && !GetFrame(bDemanded)) return FALSE;
    const int w = m_pFrame->nWidth;
    const int h = m_pFrame->nHeight;
    if (w > CVIDIMG_SCRATCH_SIZE || h > CVIDIMG_SCRATCH_SIZE) {
        ReportBadFrame("the frame is larger than the FX texture");
        EndDraw();
        return FALSE;
    }
    if (w == 0 || h == 0) {
        EndDraw();
        return TRUE;
    }
    const int x0 = x - m_pFrame->nCenterX;
    const int y0 = y - m_pFrame->nCenterY;
    VidBindFxTexture3d();
    const LONG nPitch = VidScratchPitch(w);
    // Texels that the frame does not draw must stay at alpha 0, so the rows it will use are
    // cleared first. Only h rows are cleared, as nothing below them is shown.
    std::memset(g_scratchRGBA, 0, static_cast<size_t>(h) * static_cast<size_t>(nPitch));
    const RECT rImage = {0, 0, w, h};
    // The palette comes first because the pixels are looked up in it; if it fails, drawing, walls
    // and quad are all skipped, but EndDraw still runs.
    BOOL bResult = RealizeForDraw(dwFlags, !m_bShadowOn, nAlpha) &&
                   DrawFetchedFrame3d(g_scratchRGBA, nPitch, nPitch / 4, h, 0, 0, rImage, FALSE);
    // Walls in front of the image turn its pixels transparent. The buffer holds
    // the image unmirrored, so the walls are mirrored into it as the quad
    // will show it.
    const RECT rDest = {x0, y0, x0 + w, y0 + h};
    const DWORD dwPolyFlags = CVIDPOLY_SOLID | ((dwFlags & CVIDCELL_MIRROR_X) ? CVIDPOLY_MIRROR : 0) |
                              ((dwFlags & CVIDCELL_MIRROR_Y) ? CVIDPOLY_BOTTOM_UP : 0);
    for (int i = 0; bResult && pPolys != nullptr && i < nPolys; i++) {
        pPolys[i].Fill(g_scratchRGBA, nPitch, rDest, 0x0000FF00, dwPolyFlags, POINT{0, 0});
    }
    SetColor3d();
    // With CVIDCELL_FXONLY the finished image stays in the scratch buffer and no quad is drawn.
    if (bResult && (dwFlags & CVIDCELL_FXONLY) == 0) DrawFxQuad3d(x0, y0, rImage, w, h, rClip, dwFlags);
    EndDraw();
    return bResult;
}

// Walks the frame in rows of blocks, the last of each row and column being cut to what remains: a
// frame 10 pixels wider than a block gives a second block with bw = 10. The caller must have
// realised the palette.
BOOL CVidCell::RenderTiled3d(int x, int y, const RECT& rClip, BYTE bDemanded, DWORD dwFlags) {
    if (m_pFrame == nullptr && !GetFrame(bDemanded)) return FALSE;
    const int W = m_pFrame->nWidth;
    const int H = m_pFrame->nHeight;
    const POINT p = {x - m_pFrame->nCenterX, y - m_pFrame->nCenterY};
    const BOOL bFxOnly = (dwFlags & CVIDCELL_FXONLY) != 0;
    const POINT ptOffset = bFxOnly ? p : POINT{0, 0};
    VidBindFxTexture3d();
    bool bFirst = true;
    for (int r = 0; r < H; r += CVIDIMG_SCRATCH_SIZE) {
        for (int k = 0; k < W; k += CVIDIMG_SCRATCH_SIZE) {
            // The caller cleared the buffer for the first block.
            if (!bFirst) std::memset(g_scratchRGBA, 0, sizeof(g_scratchRGBA));
            bFirst = false;
            const int bw = std::min(W - k, CVIDIMG_SCRATCH_SIZE);
            const int bh = std::min(H - r, CVIDIMG_SCRATCH_SIZE);
            const LONG nPitch = VidScratchPitch(bw);
            const RECT rBlock = {ptOffset.x, ptOffset.y, ptOffset.x + bw, ptOffset.y + bh};
            // Shifting the frame's origin left by k and up by r brings its pixel (k, r) to the
            // block's corner, and rBlock cuts off the neighbouring blocks.
            if (!DrawFetchedFrame3d(g_scratchRGBA, nPitch, nPitch / 4, ScratchRows(nPitch), ptOffset.x - k,
                                    ptOffset.y - r, rBlock, FALSE)) {
                EndDraw();
                return FALSE;
            }
            if (!bFxOnly) {
                SetColor3d();
                const RECT rSource = {0, 0, bw, bh};
                DrawFxQuad3d(p.x + k, p.y + r, rSource, bw, bh, rClip, dwFlags);
            }
        }
    }
    if (bFxOnly) SetColor3d();
    EndDraw();
    return TRUE;
}

BOOL CVidCell::Render3d(int x, int y, DWORD dwFlags, int nTransVal) {
    const BYTE nAlpha = AlphaOf(nTransVal);
    // Fetches anew even if a frame is held. The demand made here is ended by the EndDraw inside
    // RenderTiled3d, or below when the palette fails.
    if (!GetFrame(FALSE)) {
        ReportBadFrame("the frame does not exist");
        return FALSE;
    }
    if (!RealizeForDraw(dwFlags, !m_bShadowOn, nAlpha)) {
        EndDraw();
        return FALSE;
    }
    const RECT rScreen = {0, 0, g_nScreenWidth, g_nScreenHeight};
    return RenderTiled3d(x, y, rScreen, TRUE, dwFlags);
}

BOOL CVidCell::RenderOnFx3d(int x, int y, const RECT& rFx, DWORD dwFlags, int nTransVal, BOOL bMask) {
    const BYTE nAlpha = AlphaOf(nTransVal);
    if (!GetFrame(FALSE)) {
        ReportBadFrame("the frame does not exist");
        return FALSE;
    }
    // A mask leaves the colours alone, so the palette is realised only for a normal composition.
    if (!bMask && !RealizeForDraw(dwFlags, !m_bShadowOn, nAlpha)) {
        EndDraw();
        return FALSE;
    }
    const RECT rScreen = {0, 0, g_nScreenWidth, g_nScreenHeight};
    return ComposeOnFx3d(x, y, rFx, rScreen, TRUE, dwFlags, bMask);
}

BOOL CVidCell::ComposeOnFx3d(int x, int y, const RECT& rFx, const RECT& rClip, BOOL bDemanded, DWORD dwFlags,
                             BOOL bMask) {
    if (m_pFrame == nullptr && !GetFrame(bDemanded)) return FALSE;
    const POINT p = {x - m_pFrame->nCenterX, y - m_pFrame->nCenterY};
    // A frame too large for the scratch buffer is cut to its top left part here, where
    // RenderOnSurface3d refuses it.
    const int w = std::min<int>(m_pFrame->nWidth, CVIDIMG_SCRATCH_SIZE);
    const int h = std::min<int>(m_pFrame->nHeight, CVIDIMG_SCRATCH_SIZE);
    // At least 1, so that an empty or reversed rFx still yields a usable pitch for the division in
    // ScratchRows.
    const int nFxWidth = std::min<int>(std::max<int>(rFx.right - rFx.left, 1), CVIDIMG_SCRATCH_SIZE);
    const int nFxHeight = std::min<int>(std::max<int>(rFx.bottom - rFx.top, 1), CVIDIMG_SCRATCH_SIZE);
    const BOOL bFxOnly = (dwFlags & CVIDCELL_FXONLY) != 0;
    RECT rDraw;
    POINT ptOrigin;
    // With CVIDCELL_FXONLY the frame goes to its place in the buffer and is clipped now; otherwise
    // it is drawn whole at (0, 0) and the quad does the placing and clipping.
    if (bFxOnly) {
        rDraw = {std::max<LONG>(rClip.left, p.x), std::max<LONG>(rClip.top, p.y), std::min<LONG>(p.x + w, rClip.right),
                 std::min<LONG>(p.y + h, rClip.bottom)};
        ptOrigin = p;
    } else {
        rDraw = {0, 0, w, h};
        ptOrigin = {0, 0};
    }
    VidBindFxTexture3d();
    const LONG nPitch = VidScratchPitch(nFxWidth);
    // The FX area bounds the composition; a whole image is bounded by the buffer.
    const int nWidth = bFxOnly ? nFxWidth : nPitch / 4;
    const int nHeight = bFxOnly ? nFxHeight : ScratchRows(nPitch);
    // An empty draw area skips the drawing without being a failure; the colour is still set and
    // the draw still ended.
    if (rDraw.left < rDraw.right && rDraw.top < rDraw.bottom &&
        !DrawFetchedFrame3d(g_scratchRGBA, nPitch, nWidth, nHeight, ptOrigin.x, ptOrigin.y, rDraw, bMask)) {
        EndDraw();
        return FALSE;
    }
    SetColor3d();
    if (!bFxOnly) {
        const RECT rSource = {0, 0, w, h};
        DrawFxQuad3d(p.x, p.y, rSource, nFxWidth, nFxHeight, rClip, dwFlags);
    }
    EndDraw();
    return TRUE;
}
