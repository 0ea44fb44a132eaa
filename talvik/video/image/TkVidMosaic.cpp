// Mosaic drawing: block by block through the FX surface, each block with its
// own palette realisation; blocks outside the clip are neither decoded nor
// copied, and the pointer keeps moving between blocks.
#include "video/image/TkVidMosaic.h"

#include <algorithm>
#include <cstring>

#include "TkTalvik.h"
#include "WinDebug.h"
#include "video/TkVidMode.h"
#include "video/TkVideo.h"
#include "video/image/TkVidImageRows.h"

// Draws a picture stored in blocks by decoding one block at a time into the FX surface and copying
// it from there to the target. Render checks the mode, the depth and the block size, takes the
// resource through Hold and has WalkBlocks call back for each block; RenderBlock then fills the
// locked FX surface and BltFXToSurface copies the clipped part. The blocks share one FX surface
// and the global pixel table, so each must be copied before the next is decoded. With 3D
// acceleration on, Render hands the whole job to Render3d.
CVidMosaic::CVidMosaic() : m_bDoubleSize(FALSE) {}

CVidMosaic::CVidMosaic(const CResRef& cName, BOOL bDoubleSize) : m_bDoubleSize(FALSE) { SetResRef(cName, bDoubleSize); }

CVidMosaic::~CVidMosaic() {}

void CVidMosaic::SetResRef(const CResRef& cName, BOOL bDoubleSize, BOOL bRequest) {
    m_resMosaic.SetResRef(cName, bRequest, TRUE);
    m_bDoubleSize = bDoubleSize;
}

CResMosaic* CVidMosaic::Hold(BOOL bDemanded) {
    CResMosaic* pRes = m_resMosaic.GetRes();
    if (pRes == nullptr) return nullptr;
    // A Demand that answers null is still paired with a Release here, so a caller that gets null
    // must not call LetGo.
    if (!bDemanded && pRes->Demand() == nullptr) {
        pRes->Release();
        return nullptr;
    }
    return pRes;
}

// Takes the same bDemanded as the Hold before it; with another value the resource's demands and
// releases no longer balance.
void CVidMosaic::LetGo(CResMosaic* pRes, BOOL bDemanded) {
    if (!bDemanded) pRes->Release();
}

BOOL CVidMosaic::GetSize(SIZE* pSize, BOOL bDemanded) {
    if (pSize == nullptr) return FALSE;
    CResMosaic* pRes = Hold(bDemanded);
    if (pRes == nullptr) return FALSE;
    pSize->cx = pRes->GetWidth(m_bDoubleSize);
    pSize->cy = pRes->GetHeight(m_bDoubleSize);
    LetGo(pRes, bDemanded);
    return TRUE;
}

BOOL CVidMosaic::WalkBlocks(int B, int nWidth, int nHeight, int x, int y, const RECT& rSource, const RECT& rClip,
                            const std::function<BOOL(const SBlock&)>& fnBlock) {
    // Blocks are numbered over the whole mosaic, so the column count comes from nWidth and not
    // from rSource. With B 64, nWidth 200 and rSource from 70 to 130 across, nColumns is 4 and the
    // walk takes columns 1 and 2; in row 1 these are blocks 5 and 6.
    const int nColumns = (nWidth + B - 1) / B;
    const int nLastColumn = std::min<int>((rSource.right + B - 1) / B, nColumns);
    const int nLastRow = std::min<int>((rSource.bottom + B - 1) / B, (nHeight + B - 1) / B);
    const int c0 = rSource.left / B;
    int nRow = rSource.top / B;
    for (int yBlock = y + nRow * B; nRow < nLastRow && yBlock < rClip.bottom; nRow++, yBlock += B) {
        const int bh = std::min(B, nHeight - nRow * B);
        if (bh <= 0) break;
        int xBlock = x + c0 * B;
        for (int c = c0; c < nLastColumn; c++, xBlock += B) {
            // The last column and row may be narrower than B: at nWidth 200 and B 64, column 3 is
            // 200 - 192 = 8 pixels wide.
            const int bw = std::min(B, nWidth - c * B);
            if (bw <= 0) break;
            // Blocks left of, right of or above the clip are still handed on, only marked, so that
            // the callback runs for them too. The test uses the full B and lets a block that just
            // touches the left or top edge through; the copy finds nothing to draw for it.
            const BOOL bInClip = !(xBlock + B < rClip.left || xBlock >= rClip.right || yBlock + B < rClip.top);
            if (!fnBlock({static_cast<DWORD>(c + nColumns * nRow), xBlock, yBlock, bw, bh, bInClip})) return FALSE;
        }
    }
    return TRUE;
}

// Numbers blocks as WalkBlocks does: with blocks of 64 in a mosaic 640 wide, pixel (130, 70) is in
// column 2 of row 1, so 2 + 10 * 1 = 12. The answer 0 also stands for a missing resource or a
// negative position.
DWORD CVidMosaic::GetBlockIndex(int x, int y) {
    CResMosaic* pRes = m_resMosaic.GetRes();
    int nBlock = pRes != nullptr ? pRes->GetBlockSize(m_bDoubleSize) : 0;
    if (nBlock == 0 || x < 0 || y < 0) return 0;
    int nColumns = (pRes->GetWidth(m_bDoubleSize) + nBlock - 1) / nBlock;
    return static_cast<DWORD>(x / nBlock + nColumns * (y / nBlock));
}

BOOL CVidMosaic::Render(UINT nSurface, int x, int y, const RECT& rSource, const RECT& rClip, DWORD dwFlags,
                        BOOL bDemanded) {
    // An all-zero clip counts as drawn: the answer is TRUE before any mode or resource is looked
    // at.
    if (rClip.left == 0 && rClip.top == 0 && rClip.right == 0 && rClip.bottom == 0) return TRUE;
    if (g_pTalvik != nullptr && g_pTalvik->cVideo.Is3dAccelerated()) {
        return Render3d(x, y, rSource, rClip, dwFlags, bDemanded);
    }
    CVidMode* pMode = g_pTalvik != nullptr ? g_pTalvik->GetCurrentVideoMode() : nullptr;
    if (pMode == nullptr || pMode->GetSurface(nSurface) == nullptr) return FALSE;
    if (!pMode->GetFXSurfaceIndex(&m_nFxSurface, dwFlags) || pMode->GetSurface(m_nFxSurface) == nullptr) return FALSE;
    CResMosaic* pRes = Hold(bDemanded);
    if (pRes == nullptr) return FALSE;
    // Once Hold has succeeded, every way out goes through finish, or the demand would not be given
    // back.
    auto finish = [&](BOOL bResult) {
        LetGo(pRes, bDemanded);
        return bResult;
    };
    WORD nDepth = g_pTalvik->cVideo.GetBitsPerPixels();
    if (nDepth != 16 && nDepth != 24 && nDepth != 32) return finish(FALSE);
    SIZE sizeFx = {0, 0};
    pMode->GetFXSize(&sizeFx);
    const int B = pRes->GetBlockSize(m_bDoubleSize);
    const int nWidth = pRes->GetWidth(m_bDoubleSize);
    const int nHeight = pRes->GetHeight(m_bDoubleSize);
    // Each block is decoded whole at the FX surface's top left corner, so a block larger than that
    // surface in either direction cannot be drawn at all.
    if (B <= 0 || B > sizeFx.cx || B > sizeFx.cy) {
        PlatformLogOnce("Video: %s.MOS refused: its blocks of %d pixels do not fit the FX surface",
                        static_cast<LPCSTR>(m_resMosaic.GetResRef().GetResRefString()), B);
        return finish(FALSE);
    }
    // WalkBlocks divides the source edges by B, and integer division rounds negative values
    // towards zero, so negative and empty rectangles must stop here. They count as success with
    // nothing drawn.
    if (rSource.left < 0 || rSource.top < 0 || rSource.right <= rSource.left || rSource.bottom <= rSource.top) {
        return finish(TRUE);
    }
    const BOOL bDrawn = WalkBlocks(B, nWidth, nHeight, x, y, rSource, rClip, [&](const SBlock& b) {
        // The pointer keeps moving while a large mosaic is drawn.
        pMode->RefreshPointer();
        if (!b.bInClip) return TRUE;
        RECT rBlock = {0, 0, b.nWidth, b.nHeight};
        DDSURFACEDESC desc;
        if (!pMode->LockSurface(static_cast<UINT>(m_nFxSurface), &desc, &rBlock)) return FALSE;
        BOOL bBlock =
            RenderBlock(static_cast<BYTE*>(desc.lpSurface), desc.lPitch, b.nBlock, b.nWidth, b.nHeight, dwFlags);
        // Unlocked before the result is looked at, so a failed block leaves no lock behind, and
        // before the copy, which reads from this same surface.
        pMode->UnlockSurface(static_cast<UINT>(m_nFxSurface), desc.lpSurface);
        if (!bBlock) {
            PlatformLogOnce("Video: %s.MOS block %d cannot be drawn",
                            static_cast<LPCSTR>(m_resMosaic.GetResRef().GetResRefString()), static_cast<int>(b.nBlock));
            return FALSE;
        }
        BltFXToSurface(nSurface, b.x, b.y, b.nWidth, b.nHeight, rClip, dwFlags);
        return TRUE;
    });
    return finish(bDrawn);
}

// Relies on Render holding the resource: it fetches the pointer again without demanding it or
// testing it for null.
BOOL CVidMosaic::RenderBlock(BYTE* pBuffer, LONG nPitch, DWORD nBlock, int nWidth, int nHeight, DWORD dwFlags) {
    if (nWidth == 0) return TRUE;
    CResMosaic* pRes = m_resMosaic.GetRes();
    const BYTE* pPalette = pRes->GetBlockPalette(nBlock);
    if (pPalette == nullptr) return FALSE;
    // The block's own size: a doubled block holds twice the stored one.
    WORD nStoredWidth = 0, nStoredHeight = 0;
    if (!pRes->GetBlockDimensions(nBlock, nStoredWidth, nStoredHeight)) return FALSE;
    int nScale = m_bDoubleSize ? 2 : 1;
    // The size WalkBlocks worked out must be the block's own. In double size a stored block of 20
    // by 64 has to arrive as 40 by 128; anything else is refused before a pixel is written.
    if (nStoredWidth * nScale != nWidth || nStoredHeight * nScale != nHeight) return FALSE;
    WORD nDepth = g_pTalvik->cVideo.GetBitsPerPixels();
    m_cPalette.SetPalette(reinterpret_cast<const CVidPalEntry*>(pPalette), 256, CVidPalette::TYPE_NORMAL);
    // Realize overwrites g_rgbPixelTable with this block's colours, and the row copy below reads
    // them from there, so the two must stay in this order.
    m_cPalette.Realize(g_rgbPixelTable, nDepth, dwFlags | CVIDPAL_KEEP_GREEN_ZERO, this, 255);
    m_cPalette.SetPalette(nullptr, 0, CVidPalette::TYPE_NORMAL);
    const BYTE* pPixels = pRes->GetBlockData(nBlock, m_bDoubleSize);
    if (pPixels == nullptr) return FALSE;
    return VidIndexedRowsAt(nDepth, pBuffer, nPitch, pPixels, nWidth, nHeight, 0, g_rgbPixelTable);
}

void CVidMosaic::BltFXToSurface(UINT nSurface, int x, int y, int nWidth, int nHeight, const RECT& rClip,
                                DWORD dwFlags) {
    CVidMode* pMode = g_pTalvik->GetCurrentVideoMode();
    IDirectDrawSurface* pSurface = pMode->GetSurface(nSurface);
    DDSURFACEDESC desc;
    std::memset(&desc, 0, sizeof(desc));
    desc.dwSize = sizeof(desc);
    if (pSurface->GetSurfaceDesc(&desc) != DD_OK) return;
    // BltFast does no clipping and takes its target position as unsigned numbers, so the rectangle
    // is cut to the clip and to the surface first.
    RECT rLimit = {0, 0, static_cast<LONG>(desc.dwWidth), static_cast<LONG>(desc.dwHeight)};
    RECT rDest = {x, y, x + nWidth, y + nHeight};
    RECT rVisible, rPart;
    if (!IntersectRect(&rVisible, &rDest, &rClip) || !IntersectRect(&rPart, &rVisible, &rLimit)) return;
    // The part cut off at the left and top is skipped in the FX surface as well: a block at x -10
    // with the clip starting at 0 is copied from FX column 10.
    RECT rSource = {rPart.left - x, rPart.top - y, rPart.right - x, rPart.bottom - y};
    DWORD dwBlt = ((dwFlags & CVIDIMG_TRANSPARENT) ? DDBLTFAST_SRCCOLORKEY : 0) | DDBLTFAST_WAIT;
    IDirectDrawSurface* pFx = pMode->GetSurface(static_cast<UINT>(m_nFxSurface));
    // Only a lost or still busy surface is tried again, up to the limit and not after an exit was
    // requested; each result first goes through CheckSurfaceResult.
    for (int nTry = 0; nTry < CVIDMODE_RETRY_LIMIT; nTry++) {
        HRESULT hr = g_pTalvik->cVideo.cSoftBlt.BltFast(pSurface, static_cast<DWORD>(rPart.left),
                                                        static_cast<DWORD>(rPart.top), pFx, &rSource, dwBlt);
        pMode->CheckSurfaceResult(hr);
        if ((hr != DDERR_SURFACELOST && hr != DDERR_WASSTILLDRAWING) || g_pTalvik->m_bExitRequested) break;
    }
}
