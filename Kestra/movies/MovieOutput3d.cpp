// The movie player's frames and palettes on the OpenGL road: the frame goes
// into texture 2 a tile of 512 x 512 pixels at a time, each tile drawn as a
// textured quad over a black screen.
#include <algorithm>
#include <cstring>

#include "TkScreen.h"
#include "TkTalvik.h"
#include "movies/MovieOutput.h"
#include "movies/MovieSubtitles.h"
#include "video/TkVidGL.h"
#include "video/TkVidMode.h"
#include "video/TkVideo.h"

// Filled by OnMoviePalette3d and read by ConvertTile for 8-bit frames. It is separate from
// g_movieColorTable because texels have one fixed layout, whatever the screen's depth.
DWORD g_movieColorTable3d[256];

namespace {

// Each 0 to 63 palette value goes into its byte shifted up by 2.
const DWORD s_adwMask3d[3] = {0xFF, 0xFF00, 0xFF0000};
// Red 63, green 32 and blue 0 give 0xFC, 0x8000 and 0, together 0x80FC.
const int s_anShift3d[3] = {2, 10, 18};

// The one buffer the tiles are converted into.
BYTE s_aUpload[VIDGL_TEXTURE_SIZE * VIDGL_TEXTURE_SIZE * 4];

// The mode handed to the GL error checks. OnMovieFrame3d sets it before its first GL call, so the
// vertex helpers need no parameter for it.
CVidMode* s_pCheckMode = nullptr;

void Vertex(float x, float y) {
    glsEntry.glVertex3f(x, y, 0.0f);
    CVidMode::CheckGL(s_pCheckMode);
}

// The texture coordinate has to come first, since glVertex takes whichever coordinate is current
// at that moment.
void TexturedVertex(float s, float t, float x, float y) {
    glsEntry.glTexCoord2f(s, t);
    CVidMode::CheckGL(s_pCheckMode);
    Vertex(x, y);
}

// A tile of the frame as RGBA texels, rows nStride texels apart.
void ConvertTile(const BYTE* pBuffer, DWORD nRowBytes, DWORD nSourceX, DWORD nSourceY, DWORD nTileX, DWORD nTileY,
                 DWORD nWidth, DWORD nHeight, DWORD nStride, BOOL b16Bit, const CVidMode& cMode) {
    DWORD nPixelBytes = b16Bit ? 2 : 1;
    for (DWORD y = 0; y < nHeight; y++) {
        // nSourceX is in bytes but nTileX is in pixels, so only the latter is scaled: the second
        // tile of a 16-bit frame, at pixel 512, starts 1024 bytes further on.
        const BYTE* pSource =
            pBuffer + static_cast<size_t>(nSourceY + nTileY + y) * nRowBytes + nSourceX + nTileX * nPixelBytes;
        BYTE* pDest = s_aUpload + static_cast<size_t>(y) * nStride * 4;
        for (DWORD x = 0; x < nWidth; x++) {
            DWORD nTexel;
            if (b16Bit) {
                WORD c = static_cast<WORD>(pSource[2 * x] | (pSource[2 * x + 1] << 8));
                // Multiplying by 8 widens 5 bits to 8, so a full 31 becomes 248.
                nTexel = ((((c & 0x7C00) >> 10) * 8) << cMode.m_nShiftRed) |
                         ((((c & 0x3E0) >> 5) * 8) << cMode.m_nShiftGreen) | (((c & 0x1F) * 8) << cMode.m_nShiftBlue);
            } else {
                nTexel = g_movieColorTable3d[pSource[x]];
            }
            memcpy(pDest + 4 * static_cast<size_t>(x), &nTexel, 4);
        }
    }
}

}  // namespace

// Has nothing to set, as the OpenGL masks and shifts are constants above.
void SetMovieColorMasks3d() {}

void OnMoviePalette3d(const BYTE* pPalette, DWORD nFirst, DWORD nCount) {
    if (pPalette == nullptr) return;
    // As in OnMoviePalette, pPalette starts at entry 0 and entries past 255 are ignored.
    for (DWORD i = nFirst; i < nFirst + nCount && i < 256; i++) {
        DWORD nEntry = 0;
        for (int c = 0; c < 3; c++) {
            nEntry |= (static_cast<DWORD>(pPalette[3 * i + c]) << s_anShift3d[c]) & s_adwMask3d[c];
        }
        g_movieColorTable3d[i] = nEntry;
    }
}

DWORD OnMovieFrame3d(const BYTE* pBuffer, DWORD nRowBytes, DWORD nHeight, DWORD nSourceX, DWORD nSourceY, DWORD nWidth,
                     DWORD nRows, DWORD nDestX, DWORD nDestY, BOOL b16Bit) {
    CTalvik* pApp = g_pTalvik;
    // The GL entry points are used only after 3D is known to be on.
    if (pApp == nullptr || !pApp->cVideo.Is3dAccelerated() || pBuffer == nullptr) return DDERR_GENERIC;
    CVidMode* pMode = pApp->GetCurrentVideoMode();
    if (pMode == nullptr) return DDERR_GENERIC;
    s_pCheckMode = pMode;
    if (b16Bit) {
        // Widths of 16-bit frames come in bytes; nSourceX stays in bytes.
        nWidth /= 2;
        nDestX /= 2;
    }
    // What lies outside the frame is not read.
    DWORD nPixelBytes = b16Bit ? 2 : 1;
    // Only the frame's edges are checked here; what falls off the screen is left to OpenGL to
    // clip. A start outside the frame gives 0, so no tile is drawn, yet the screen is still
    // blackened and flipped.
    nWidth = nSourceX < nRowBytes ? std::min(nWidth, (nRowBytes - nSourceX) / nPixelBytes) : 0;
    nRows = nSourceY < nHeight ? std::min(nRows, nHeight - nSourceY) : 0;

    const float fWidth = static_cast<float>(g_nScreenWidth), fHeight = static_cast<float>(g_nScreenHeight);
    // Texturing and blending are off so that the quad covers the old picture in plain, opaque
    // black. Blending is not turned on again here, so the tiles are drawn opaque too.
    glsEntry.glDisable(GL_TEXTURE_2D);
    CVidMode::CheckGL(s_pCheckMode);
    glsEntry.glDisable(GL_BLEND);
    CVidMode::CheckGL(s_pCheckMode);
    glsEntry.glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
    CVidMode::CheckGL(s_pCheckMode);
    glsEntry.glBegin(GL_TRIANGLE_STRIP);
    CVidMode::CheckGL(s_pCheckMode);
    // A strip needs its corners in zigzag order for its two triangles to fill the rectangle; going
    // round the edge would leave part of it uncovered.
    Vertex(0.0f, 0.0f);
    Vertex(0.0f, fHeight);
    Vertex(fWidth, 0.0f);
    Vertex(fWidth, fHeight);
    glsEntry.glEnd();
    CVidMode::CheckGL(s_pCheckMode);
    glsEntry.glFlush();
    CVidMode::CheckGL(s_pCheckMode);
    glsEntry.glEnable(GL_TEXTURE_2D);
    CVidMode::CheckGL(s_pCheckMode);
    // The bind precedes the filter settings and uploads because they act on the texture bound at
    // the time.
    pApp->cVideo.BindTexture3d(VIDGL_TEXTURE_FX);
    // With nearest filtering, texels next to the used part of a tile do not bleed into its edges.
    glsEntry.glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    CVidMode::CheckGL(s_pCheckMode);
    glsEntry.glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    CVidMode::CheckGL(s_pCheckMode);
    // Rows in the upload buffer follow each other without padding.
    glsEntry.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    CVidMode::CheckGL(s_pCheckMode);
    glsEntry.glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    CVidMode::CheckGL(s_pCheckMode);
    // Modulation multiplies each texel by the current colour, which is still black from the
    // background; white lets the frame's colours through unchanged.
    glsEntry.glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    CVidMode::CheckGL(s_pCheckMode);

    const DWORD nSize = VIDGL_TEXTURE_SIZE;
    // Chooses between replacing the whole texture for each tile and updating just the part in use.
    const BOOL bWholeTexture = pApp->cVideo.m_bBackwardsCompatible3d;
    for (DWORD nTileY = 0; nTileY < nRows; nTileY += nSize) {
        for (DWORD nTileX = 0; nTileX < nWidth; nTileX += nSize) {
            // Tiles at the right and bottom edges may be smaller: a frame 640 pixels wide gives
            // tiles of 512 and 128.
            DWORD w = std::min(nSize, nWidth - nTileX), h = std::min(nSize, nRows - nTileY);
            // The stride must match the upload below: a whole-texture upload reads nSize texels
            // per row, a partial one only w.
            ConvertTile(pBuffer, nRowBytes, nSourceX, nSourceY, nTileX, nTileY, w, h, bWholeTexture ? nSize : w, b16Bit,
                        *pMode);
            if (bWholeTexture) {
                // Texels beyond w and h may be left from an earlier tile; the texture coordinates
                // keep them out of the picture.
                glsEntry.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, nSize, nSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, s_aUpload);
            } else {
                // Changes only a corner of the texture, so the texture must already have storage
                // of sufficient size.
                glsEntry.glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, s_aUpload);
            }
            CVidMode::CheckGL(s_pCheckMode);
            // Every tile gets the same offset, so neighbours still meet: the second starts exactly
            // 512 pixels after the first.
            float x0 = static_cast<float>(nDestX + nTileX) + VIDGL_PIXEL_OFFSET;
            float y0 = static_cast<float>(nDestY + nTileY) + VIDGL_PIXEL_OFFSET;
            // The share of the texture this tile fills: 128 texels of 512 give 0.25.
            float s1 = static_cast<float>(w) / nSize, t1 = static_cast<float>(h) / nSize;
            glsEntry.glBegin(GL_TRIANGLE_STRIP);
            CVidMode::CheckGL(s_pCheckMode);
            TexturedVertex(0.0f, 0.0f, x0, y0);
            TexturedVertex(0.0f, t1, x0, y0 + static_cast<float>(h));
            TexturedVertex(s1, 0.0f, x0 + static_cast<float>(w), y0);
            TexturedVertex(s1, t1, x0 + static_cast<float>(w), y0 + static_cast<float>(h));
            glsEntry.glEnd();
            CVidMode::CheckGL(s_pCheckMode);
        }
    }
    if (g_pMovieSubtitles != nullptr) {
        // Here nRows and nWidth are already cut to the frame, so the band begins right below the
        // rows actually drawn. It is rendered after the tiles and before the flip, to appear with
        // this frame.
        int nTop = static_cast<int>(nDestY + nRows);
        g_pMovieSubtitles->Render3d(static_cast<int>(nDestX), nTop, static_cast<int>(nWidth),
                                    static_cast<int>(g_nScreenHeight) - nTop);
    }
    return pMode->Flip(FALSE) ? DD_OK : DDERR_GENERIC;
}
