// Images on the OpenGL road: the shared RGBA images, the textured quad every
// image is shown as, and the mosaic, tile and bitmap drawing. Each image is
// drawn by its 32-bit row copier into an RGBA buffer with the colour table of
// the OpenGL palette conversion, loaded into a texture and shown as one quad a
// block.
#include <algorithm>
#include <cstring>

#include "TkTalvik.h"
#include "WinDebug.h"
#include "video/TkVidGL.h"
#include "video/TkVidMode.h"
#include "video/TkVideo.h"
#include "video/image/TkVidBitmap.h"
#include "video/image/TkVidImageRows.h"
#include "video/image/TkVidMosaic.h"
#include "video/image/TkVidTile.h"

// Shows images through OpenGL by drawing a block into a memory buffer, uploading it to a texture
// and drawing a clipped quad from it. Mosaics and bitmaps go block by block through g_scratchRGBA
// and the one FX texture, so a block must be rendered, uploaded and drawn before the next one
// starts. Tiles get textures of their own from g_tileRGBA, uploaded in one call and drawn in
// another. The pitch used for drawing into the scratch buffer and the size of the upload both
// follow FullWidthUploads and have to agree.
alignas(16) BYTE g_scratchRGBA[CVIDIMG_SCRATCH_SIZE * CVIDIMG_SCRATCH_SIZE * 4];
alignas(16) BYTE g_tileRGBA[CVIDIMG_TILE_SIZE * CVIDIMG_TILE_SIZE * 4];

namespace {

// Divides texel positions into texture coordinates: texel 128 lies at 128 / 512 = 0.25.
const float TEXTURE_SIZE = static_cast<float>(CVIDIMG_SCRATCH_SIZE);

CVideo* Video() { return g_pTalvik != nullptr ? &g_pTalvik->cVideo : nullptr; }

// Decides the layout of the scratch buffer for both VidScratchPitch and UploadScratch. If it
// changed between the two calls for a block, the rows would be read at the wrong width.
BOOL FullWidthUploads() { return Video() != nullptr && Video()->m_bBackwardsCompatible3d; }

void Bind(DWORD nTexture) {
    if (Video() != nullptr) {
        Video()->BindTexture3d(nTexture);
    } else {
        glsEntry.glBindTexture(GL_TEXTURE_2D, nTexture);
    }
}

// Texture parameters belong to the bound texture, so the right one must be bound first. The unpack
// alignment is global state and holds for later uploads too.
void NearestFiltering() {
    glsEntry.glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    CVidMode::CheckGL();
    glsEntry.glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    CVidMode::CheckGL();
    glsEntry.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    CVidMode::CheckGL();
}

// Replaces the used block of the FX texture, or the whole texture when every
// upload re-specifies it.
void UploadScratch(int nWidth, int nHeight) {
    if (FullWidthUploads()) {
        // Sends the leftovers around the block as well; they do not show, because the quads take
        // their coordinates from the block alone.
        glsEntry.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, CVIDIMG_SCRATCH_SIZE, CVIDIMG_SCRATCH_SIZE, 0, GL_RGBA,
                              GL_UNSIGNED_BYTE, g_scratchRGBA);
    } else if (nWidth > 0 && nHeight > 0) {
        // Replaces texels in storage that must already exist at 512 by 512, which is why
        // RestoreFxTexture3d creates it again after the FX name has been used for a tile. The rows
        // are read as packed, nWidth pixels each.
        glsEntry.glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, std::min(nWidth, CVIDIMG_SCRATCH_SIZE),
                                 std::min(nHeight, CVIDIMG_SCRATCH_SIZE), GL_RGBA, GL_UNSIGNED_BYTE, g_scratchRGBA);
    }
    CVidMode::CheckGL();
}

void TexturedVertex(float s, float t, float x, float y) {
    // The coordinate comes first because glVertex3f takes the texture coordinate current at that
    // moment.
    glsEntry.glTexCoord2f(s, t);
    CVidMode::CheckGL();
    glsEntry.glVertex3f(x + VIDGL_PIXEL_OFFSET, y + VIDGL_PIXEL_OFFSET, 0.0f);
    CVidMode::CheckGL();
}

// The four corners of a textured rectangle as a strip.
void TexturedQuad(int x0, int y0, int x1, int y1, float s0, float t0, float s1, float t1) {
    glsEntry.glBegin(GL_TRIANGLE_STRIP);
    CVidMode::CheckGL();
    // Strip order: top left, bottom left, top right, bottom right. Going round the edge instead
    // would make the two triangles overlap and leave a gap.
    TexturedVertex(s0, t0, static_cast<float>(x0), static_cast<float>(y0));
    TexturedVertex(s0, t1, static_cast<float>(x0), static_cast<float>(y1));
    TexturedVertex(s1, t0, static_cast<float>(x1), static_cast<float>(y0));
    TexturedVertex(s1, t1, static_cast<float>(x1), static_cast<float>(y1));
    glsEntry.glEnd();
    CVidMode::CheckGL();
}

// Blending stays on until NoBlend, so the drawing functions call the two as a pair.
void Blend(GLenum nSource, GLenum nDest) {
    glsEntry.glEnable(GL_BLEND);
    CVidMode::CheckGL();
    glsEntry.glBlendFunc(nSource, nDest);
    CVidMode::CheckGL();
}

void NoBlend() {
    glsEntry.glDisable(GL_BLEND);
    CVidMode::CheckGL();
}

// A block at the top left of the FX texture shown at (x, y), cut to rClip.
void DrawTopLeftBlock(const CVidImage& cImage, int x, int y, int w, int h, const RECT& rClip, BOOL bBlend) {
    int x0 = x, x1 = x + w, y0 = y, y1 = y + h;
    float s0 = 0.0f, s1 = static_cast<float>(w) / TEXTURE_SIZE;
    float t0 = 0.0f, t1 = static_cast<float>(h) / TEXTURE_SIZE;
    // Each cut moves the screen edge and the texture coordinate by the same number of pixels. A
    // block of width 64 at x = -10 with the clip starting at 0 is drawn from 0, with s0 = 10 /
    // 512.
    if (x < rClip.left) {
        x0 = rClip.left;
        s0 = static_cast<float>(rClip.left - x) / TEXTURE_SIZE;
    }
    if (x + w > rClip.right) {
        x1 = rClip.right;
        s1 = static_cast<float>(rClip.right - x) / TEXTURE_SIZE;
    }
    if (y < rClip.top) {
        y0 = rClip.top;
        t0 = static_cast<float>(rClip.top - y) / TEXTURE_SIZE;
    }
    if (y + h > rClip.bottom) {
        y1 = rClip.bottom;
        t1 = static_cast<float>(rClip.bottom - y) / TEXTURE_SIZE;
    }
    // A block wholly outside the clip comes out with its edges crossed or equal and is dropped
    // before any OpenGL state is touched.
    if (x0 >= x1 || y0 >= y1) return;
    glsEntry.glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    CVidMode::CheckGL();
    cImage.SetColor3d();
    if (bBlend) Blend(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    TexturedQuad(x0, y0, x1, y1, s0, t0, s1, t1);
    if (bBlend) NoBlend();
}

// Guards uploads and drawing against other texture names; Upload3dFrom deletes the name it is
// given, so a wrong one would destroy a texture that belongs elsewhere.
BOOL IsTileTexture(DWORD nTexture) { return nTexture == VIDGL_TEXTURE_FX || nTexture >= VIDGL_TEXTURE_FIRST_TILE; }

}  // namespace

// ---- Shared -------------------------------------------------------------------------

LONG VidScratchPitch(int nWidth) {
    if (FullWidthUploads()) return CVIDIMG_SCRATCH_SIZE * 4;
    // The clamp keeps a row between 1 and 512 pixels, so the pitch is never 0 and never wider than
    // the buffer: width 64 gives 256 bytes.
    return 4 * std::min(std::max(nWidth, 1), CVIDIMG_SCRATCH_SIZE);
}

void VidBindFxTexture3d() {
    glsEntry.glEnable(GL_TEXTURE_2D);
    CVidMode::CheckGL();
    // Must come before NearestFiltering, which sets the filters of whatever texture is bound.
    Bind(VIDGL_TEXTURE_FX);
    NearestFiltering();
    glsEntry.glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    CVidMode::CheckGL();
}

void CVidImage::GetColor3d(float aColor[4], DWORD /*dwFlags*/) const {
    // The flags play no part here: colour affects are already in the texels, and with alpha at 1
    // the transparency is the texel's own.
    aColor[0] = aColor[1] = aColor[2] = aColor[3] = 1.0f;
}

void CVidImage::SetColor3d(DWORD dwFlags) const {
    float aColor[4];
    GetColor3d(aColor, dwFlags);
    glsEntry.glColor4f(aColor[0], aColor[1], aColor[2], aColor[3]);
    CVidMode::CheckGL();
}

void DrawFxQuad3d(int x, int y, const RECT& rSource, int nUploadWidth, int nUploadHeight, const RECT& rClip,
                  DWORD dwFlags) {
    const int w = rSource.right - rSource.left;
    const int h = rSource.bottom - rSource.top;
    // Leaves before the upload when nothing can show. A quad that merely touches the clip edge
    // gets through, but is cut to zero width or height below.
    if (x > rClip.right || y > rClip.bottom || x + w < rClip.left || y + h < rClip.top) return;
    // Goes into the texture bound at the moment, so VidBindFxTexture3d has to be called
    // beforehand.
    UploadScratch(nUploadWidth, nUploadHeight);
    int x0 = x, x1 = x + w, y0 = y, y1 = y + h;
    const BOOL bMirrorX = (dwFlags & CVIDCELL_MIRROR_X) != 0;
    const BOOL bMirrorY = (dwFlags & CVIDCELL_MIRROR_Y) != 0;
    // Mirroring swaps the texture coordinates and leaves the screen corners alone: a source from 0
    // to 64 runs from 64 / 512 down to 0.
    float s0 = static_cast<float>(bMirrorX ? rSource.right : rSource.left) / TEXTURE_SIZE;
    float s1 = static_cast<float>(bMirrorX ? rSource.left : rSource.right) / TEXTURE_SIZE;
    float t0 = static_cast<float>(bMirrorY ? rSource.bottom : rSource.top) / TEXTURE_SIZE;
    float t1 = static_cast<float>(bMirrorY ? rSource.top : rSource.bottom) / TEXTURE_SIZE;
    // A cut edge takes its texture coordinate inward with it.
    const float fDirS = bMirrorX ? -1.0f : 1.0f;
    const float fDirT = bMirrorY ? -1.0f : 1.0f;
    if (x < rClip.left) {
        x0 = rClip.left;
        // With that mirrored source and 16 pixels cut off on the left, s0 goes from 64 / 512 to 48
        // / 512. Without the sign the cut would reach outside the source.
        s0 += fDirS * static_cast<float>(rClip.left - x) / TEXTURE_SIZE;
    }
    if (x + w - 1 >= rClip.right) {
        x1 = rClip.right;
        s1 -= fDirS * static_cast<float>(x + w - rClip.right) / TEXTURE_SIZE;
    }
    if (y < rClip.top) {
        y0 = rClip.top;
        t0 += fDirT * static_cast<float>(rClip.top - y) / TEXTURE_SIZE;
    }
    if (y + h - 1 >= rClip.bottom) {
        y1 = rClip.bottom;
        t1 -= fDirT * static_cast<float>(y + h - rClip.bottom) / TEXTURE_SIZE;
    }
    if (dwFlags & CVIDCELL_BLEND) {
        // Adds the source multiplied by itself, so dark texels fade out: 0.5 over 0.25 gives 0.25
        // + 0.25 = 0.5. This flag wins if CVIDCELL_BRIGHTEST is set too.
        Blend(GL_SRC_COLOR, GL_ONE);
    } else if (dwFlags & CVIDCELL_BRIGHTEST) {
        // Adds the source in proportion to what the screen lacks to full brightness, so the sum
        // cannot pass 1: 0.5 over 0.5 gives 0.75.
        Blend(GL_ONE_MINUS_DST_COLOR, GL_ONE);
    } else {
        Blend(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    TexturedQuad(x0, y0, x1, y1, s0, t0, s1, t1);
    NoBlend();
}

// ---- Mosaics ---------------------------------------------------------------------------

BOOL CVidMosaic::Render3d(int x, int y, const RECT& rSource, const RECT& rClip, DWORD dwFlags, BOOL bDemanded) {
    CResMosaic* pRes = Hold(bDemanded);
    if (pRes == nullptr) return FALSE;
    // Once Hold has succeeded, each return goes through finish, so the resource is let go exactly
    // once.
    auto finish = [&](BOOL bResult) {
        LetGo(pRes, bDemanded);
        return bResult;
    };
    const int B = pRes->GetBlockSize(m_bDoubleSize);
    const int nWidth = pRes->GetWidth(m_bDoubleSize);
    const int nHeight = pRes->GetHeight(m_bDoubleSize);
    // A block is drawn whole into the scratch buffer, so a larger one would write past its end.
    if (B <= 0 || B > CVIDIMG_SCRATCH_SIZE) {
        PlatformLog("Video: %s.MOS refused: its blocks of %d pixels do not fit the FX texture",
                    static_cast<LPCSTR>(m_resMosaic.GetResRef().GetResRefString()), B);
        return finish(FALSE);
    }
    if (rSource.left < 0 || rSource.top < 0 || rSource.right <= rSource.left || rSource.bottom <= rSource.top) {
        // An empty or negative source part draws nothing and still counts as success.
        return finish(TRUE);
    }
    VidBindFxTexture3d();
    const BOOL bDrawn = WalkBlocks(B, nWidth, nHeight, x, y, rSource, rClip, [&](const SBlock& b) {
        // Blocks outside the clip report success without being rendered or uploaded.
        if (!b.bInClip) return TRUE;
        // The pitch must come from the same width that UploadScratch gets below, or packed rows
        // would be read shifted.
        if (!RenderBlock(g_scratchRGBA, VidScratchPitch(b.nWidth), b.nBlock, b.nWidth, b.nHeight, dwFlags)) {
            PlatformLog("Video: %s.MOS block %u cannot be drawn",
                        static_cast<LPCSTR>(m_resMosaic.GetResRef().GetResRefString()), b.nBlock);
            return FALSE;
        }
        UploadScratch(b.nWidth, b.nHeight);
        DrawBlock3d(b.x, b.y, b.nWidth, b.nHeight, rClip, dwFlags);
        return TRUE;
    });
    return finish(bDrawn);
}

void CVidMosaic::DrawBlock3d(int x, int y, int nWidth, int nHeight, const RECT& rClip, DWORD /*dwFlags*/) {
    // Blending is always on for mosaics, whatever the flags, so the alpha of the texels decides
    // what shows.
    DrawTopLeftBlock(*this, x, y, nWidth, nHeight, rClip, TRUE);
}

// ---- Tiles ------------------------------------------------------------------------------

BOOL CVidTile::Upload3d(DWORD nTexture, DWORD dwFlags, BYTE nAlpha) {
    return Upload3dFrom(nTexture, nullptr, dwFlags, nAlpha);
}

BOOL CVidTile::UploadStencil3d(DWORD nTexture, CResTile* pStencil, DWORD dwFlags, BYTE nAlpha) {
    // Upload3dFrom takes a null stencil to mean a plain tile, so it is refused here instead of
    // being uploaded unmasked.
    if (pStencil == nullptr) return FALSE;
    return Upload3dFrom(nTexture, pStencil, dwFlags, nAlpha);
}

BOOL CVidTile::Upload3dFrom(DWORD nTexture, CResTile* pStencil, DWORD dwFlags, BYTE nAlpha) {
    CVidMode* pMode = g_pTalvik != nullptr ? g_pTalvik->GetCurrentVideoMode() : nullptr;
    // These checks come before Hold, so they can return directly; later exits use finish.
    if (!IsTileTexture(nTexture) || m_pResTile == nullptr || pMode == nullptr) return FALSE;
    if (!Hold(pStencil, FALSE)) return FALSE;
    auto finish = [&](BOOL bResult) {
        LetGo(pStencil);
        return bResult;
    };
    GLuint nName = nTexture;
    // Drops the old storage and filter settings, and binding the name below starts a fresh
    // texture. For the FX texture this also loses the 512 by 512 storage that partial uploads
    // need.
    glsEntry.glDeleteTextures(1, &nName);
    CVidMode::CheckGL();
    const int s = CResTile::GetTileSize();
    m_cPalette.SetPalette(reinterpret_cast<const CVidPalEntry*>(m_pResTile->GetPalette()), 256,
                          CVidPalette::TYPE_NORMAL);
    m_cPalette.Realize(g_rgbPixelTable, 32, dwFlags | CVIDPAL_KEEP_GREEN_ZERO, this, nAlpha);
    // Detached while the resource is still held, so the palette object does not keep the colours
    // of a tile that has been let go.
    m_cPalette.SetPalette(nullptr, 0, CVidPalette::TYPE_NORMAL);
    const BYTE* pPixels = m_pResTile->GetPixels();
    if (pStencil == nullptr) {
        // Rows are written 64 pixels apart but uploaded as s pixels wide, so the tile size has to
        // equal CVIDIMG_TILE_SIZE.
        VidTileRows32(g_tileRGBA, CVIDIMG_TILE_SIZE * 4, pPixels, nullptr, s, s, 0, (dwFlags & CVIDTILE_DITHER) != 0,
                      pMode->m_dwColorKey, g_rgbPixelTable);
    } else {
        // Where the stencil is 0 the tile shows through at most at the alpha given.
        const BYTE* pMask = pStencil->GetPixels();
        // An AND cannot exceed either operand. With nAlpha 0x80 the mask is 0x80FFFFFF: an alpha
        // of 0xFF drops to 0x80 and the colour bits pass unchanged.
        const DWORD dwLimit = (static_cast<DWORD>(nAlpha) << 24) | 0xFFFFFFu;
        for (int i = 0; i < s * s; i++) {
            DWORD v = g_rgbPixelTable[pPixels[i]];
            if (pMask[i] == 0) v &= dwLimit;
            std::memcpy(g_tileRGBA + 4 * i, &v, 4);
        }
    }
    Bind(nTexture);
    NearestFiltering();
    // Video() cannot be null here, since a current mode was found through the same application
    // object. The texture format sets how OpenGL stores the tile; the buffer is read as RGBA bytes
    // either way.
    glsEntry.glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(Video()->m_nTextureFormat), s, s, 0, GL_RGBA,
                          GL_UNSIGNED_BYTE, g_tileRGBA);
    CVidMode::CheckGL();
    return finish(TRUE);
}

void CVidTile::RestoreFxTexture3d() {
    // Whole-texture uploads create the storage anew each time, so there is nothing to restore.
    if (FullWidthUploads()) return;
    Bind(VIDGL_TEXTURE_FX);
    // The storage is what matters; the pixels are just what the scratch buffer holds now. The FX
    // texture stays bound, and its filters are set by the next VidBindFxTexture3d.
    glsEntry.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, CVIDIMG_SCRATCH_SIZE, CVIDIMG_SCRATCH_SIZE, 0, GL_RGBA,
                          GL_UNSIGNED_BYTE, g_scratchRGBA);
    CVidMode::CheckGL();
}

void CVidTile::Render3d(DWORD nTexture, const RECT& /*rClip*/, int x, int y, DWORD dwFlags) {
    if (!IsTileTexture(nTexture)) return;
    glsEntry.glEnable(GL_TEXTURE_2D);
    CVidMode::CheckGL();
    Bind(nTexture);
    glsEntry.glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    CVidMode::CheckGL();
    glsEntry.glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    CVidMode::CheckGL();
    glsEntry.glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    CVidMode::CheckGL();
    // Without either flag the tile overwrites the screen and the alpha in its texels has no
    // effect.
    const BOOL bBlend = (dwFlags & (CVIDIMG_TRANSPARENT | CVIDIMG_TRANSLUCENT)) != 0;
    if (bBlend) Blend(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    SetColor3d();
    const int s = CResTile::GetTileSize();
    // The whole tile is drawn, as rClip does not cut it. Coordinates run from 0 to 1 because the
    // texture is exactly one tile in size.
    TexturedQuad(x, y, x + s, y + s, 0.0f, 0.0f, 1.0f, 1.0f);
    if (bBlend) NoBlend();
}

// ---- Bitmaps -------------------------------------------------------------------------------

BOOL CVidBitmap::Render3d(int x, int y, const RECT& rClip, DWORD dwFlags, BYTE bDemanded) {
    CVidMode* pMode = g_pTalvik != nullptr ? g_pTalvik->GetCurrentVideoMode() : nullptr;
    CResBitmap* pRes = Res();
    if (pMode == nullptr || pRes == nullptr || IsRectEmpty(&rClip)) return FALSE;
    // With bDemanded set the caller already holds the resource; otherwise it is demanded here and
    // finish releases it on each later return.
    if (!bDemanded && !DemandResource()) return FALSE;
    auto finish = [&](BOOL bResult) {
        if (!bDemanded) ReleaseResource();
        return bResult;
    };
    const LONG nBits = pRes->GetBitCount();
    // Only 8-bit indexed and 24-bit pixels are drawn; any other depth gives 0 and is refused.
    const int nBytes = nBits == 24 ? 3 : nBits == 8 ? 1 : 0;
    if (nBytes == 0) return finish(FALSE);
    m_nBitCount = static_cast<WORD>(nBits);
    LONG w = 0, h = 0;
    pRes->GetImageSize(w, h, m_bDoubleSize);
    const BYTE* pData = pRes->GetImageData(m_bDoubleSize);
    if (pData == nullptr || w <= 0 || h <= 0) return finish(FALSE);
    // Stored rows are padded to a multiple of four bytes: five 24-bit pixels take 15 bytes and
    // occupy 16.
    const LONG nRowBytes = (w * nBytes + 3) & ~3L;

    CVidRgbPacking pack = VidRgbPackingOf(*pMode);
    CVidImage::CTrueColorFactors cFactors;
    // Mid grey serves as a probe: if the mode's correction changes it, pixels need the factors
    // even without palette effect flags, which start at 0x10000.
    const BOOL bAffects = dwFlags > 0xFFFF || pMode->ApplyBrightnessCorrection(0x808080) != 0x808080;
    if (nBits == 8) {
        m_cPalette.SetPalette(reinterpret_cast<const CVidPalEntry*>(pRes->GetColorTable()),
                              std::max<LONG>(pRes->GetColorCount(), 0), CVidPalette::TYPE_NORMAL);
        // For indexed bitmaps the affects go into the 256 colours once, so the row copier only has
        // to look them up.
        m_cPalette.Realize(g_rgbPixelTable, 32, dwFlags | CVIDPAL_CONVERT_ALL, this, 255);
        m_cPalette.SetPalette(nullptr, 0, CVidPalette::TYPE_NORMAL);
    } else if (bAffects) {
        GetTrueColorFactors(&cFactors, dwFlags);
    }
    const DWORD nHalfMask = 0x7F7F7Fu;
    const DWORD rgbShadow = pMode->ApplyBrightnessCorrection(0);

    VidBindFxTexture3d();
    BOOL bResult = TRUE;
    // The bitmap's rows are stored bottom first: block row r counts from the
    // bottom of the picture.
    for (LONG r = 0; r < h; r += CVIDIMG_SCRATCH_SIZE) {
        for (LONG k = 0; k < w; k += CVIDIMG_SCRATCH_SIZE) {
            // Zeroed pixels have alpha 0, so whatever the copier leaves unwritten stays invisible
            // and does not show the block before.
            if (dwFlags & CVIDIMG_TRANSPARENT) std::memset(g_scratchRGBA, 0, sizeof(g_scratchRGBA));
            const int bw = static_cast<int>(std::min<LONG>(w - k, CVIDIMG_SCRATCH_SIZE));
            const int bh = static_cast<int>(std::min<LONG>(h - r, CVIDIMG_SCRATCH_SIZE));
            const LONG nPitch = VidScratchPitch(bw);
            // Leads from the end of a block's row to its start in the next stored row: an 8-bit
            // bitmap 640 wide skips 128 bytes after a block of 512.
            const int nSkip = static_cast<int>(nRowBytes - static_cast<LONG>(bw) * nBytes);
            const BYTE* pSrc = pData + static_cast<size_t>(r) * nRowBytes + static_cast<size_t>(k) * nBytes;
            // Starting at the block's last row with a negative pitch turns the bottom-first rows
            // the right way up.
            BYTE* pDst = g_scratchRGBA + static_cast<ptrdiff_t>(bh - 1) * nPitch;
            if (nBits == 8) {
                VidIndexedRows32(pDst, -nPitch, pSrc, bw, bh, nSkip, g_rgbPixelTable);
            } else {
                VidRgbRows32(pDst, -nPitch, pSrc, bw, bh, nSkip, dwFlags, pack, nHalfMask,
                             bAffects ? &cFactors : nullptr, rgbShadow);
            }
            UploadScratch(bw, bh);
            // Block rows are placed from the bottom: at height 600 the first has 512 rows and
            // lands at y + 88, and the second has 88 and lands at y.
            DrawBlock3d(x + static_cast<int>(k), y + static_cast<int>(h - r) - bh, bw, bh, rClip, dwFlags);
        }
    }
    return finish(bResult);
}

void CVidBitmap::DrawBlock3d(int x, int y, int nWidth, int nHeight, const RECT& rClip, DWORD dwFlags) {
    // Bitmaps blend only when drawn transparent; otherwise each block replaces the screen,
    // whatever alpha its texels hold.
    DrawTopLeftBlock(*this, x, y, nWidth, nHeight, rClip, (dwFlags & CVIDIMG_TRANSPARENT) != 0);
}
