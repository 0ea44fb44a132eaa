// The game mode on the OpenGL road: activation and its fixed textures, the
// flip with the pointer drawn into the back buffer, text in the mode's font,
// and the read-back of the back buffer for screenshots.
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "TkScreen.h"
#include "TkTalvik.h"
#include "WinDebug.h"
#include "WinSystem.h"
#include "base/TkAssert.h"
#include "video/TkParticle.h"
#include "video/TkVidGL.h"
#include "video/TkVidVnt.h"
#include "video/TkVideo.h"
#include "video/image/TkVidCell.h"

namespace {

// The pixel data begins here: a BMP file header takes 14 bytes and the info header after it 40.
const DWORD BMP_HEADERS_SIZE = 54;

// Stores the low byte first, as BMP fields need whatever the alignment of p; 0x4D42 becomes the
// bytes 0x42, 0x4D, the "BM" that opens the file.
void PutWord(BYTE* p, WORD v) {
    p[0] = static_cast<BYTE>(v);
    p[1] = static_cast<BYTE>(v >> 8);
}

void PutDword(BYTE* p, DWORD v) {
    for (int i = 0; i < 4; i++) p[i] = static_cast<BYTE>(v >> (8 * i));
}

}  // namespace

// Does the full set-up only when there is no previous mode or that mode reports a non-zero
// GetSurfacesReset. A zero means that the OpenGL state is kept, so the method succeeds at once and
// touches nothing, not even m_pCurrentVidMode. Otherwise this becomes the current mode only after
// Initialize3d has succeeded.
BOOL CVidVnt::Activate3d(CVidMode* pPrevMode, HWND /*hWnd*/, BOOL /*bFullScreen*/) {
    if (pPrevMode != nullptr && pPrevMode->GetSurfacesReset() == 0) return TRUE;
    if (g_pTalvik == nullptr) return FALSE;
    CTalvik* pApp = g_pTalvik;
    pApp->cVideo.SetBitDepth(32, FALSE);
    std::fill(g_rgbPixelTable, g_rgbPixelTable + 256, 0xFFFFFFFFu);
    if (!Initialize3d()) return FALSE;
    pApp->cVideo.m_pCurrentVidMode = this;
    pApp->InitializeFonts();
    return TRUE;
}

// Issues OpenGL calls straight away, so a rendering context must already be current on the calling
// thread.
BOOL CVidVnt::Initialize3d() {
    CTalvik* pApp = g_pTalvik;
    if (pApp == nullptr) return FALSE;
    CVideo& video = pApp->cVideo;
    // OpenGL shows its frames from two buffers in turn.
    pApp->OnVideoEvent(2);
    // Red sits in the lowest byte, the order in which GL_RGBA with GL_UNSIGNED_BYTE lays out a
    // pixel in memory. GetSurfaceBitmap3d turns these shifts into byte offsets, so they must stay
    // in step with the format it reads.
    m_nShiftRed = 0;
    m_nShiftGreen = 8;
    m_nShiftBlue = 16;
    m_nBitsRed = m_nBitsGreen = m_nBitsBlue = 8;
    m_nLossRed = m_nLossGreen = m_nLossBlue = 0;
    m_dwRedMask = 0x0000FF;
    m_dwGreenMask = 0x00FF00;
    m_dwBlueMask = 0xFF0000;
    m_dwColorKey = 0;
    pApp->m_nDesktopWidth = GetSystemMetrics(SM_CXSCREEN);
    pApp->m_nDesktopHeight = GetSystemMetrics(SM_CYSCREEN);
    // Deactivate3d uses this count as the range of tile texture names to delete.
    m_nTileSurfaces = CVIDVNT_MAX_TILE_SURFACES;

    video.BindTexture3d(VIDGL_TEXTURE_DEFAULT);
    glsEntry.glEnable(GL_TEXTURE_2D);
    CheckGLError(FALSE);
    glsEntry.glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);
    CheckGLError(FALSE);
    // The FX texture keeps its full size from here on; uploads replace parts.
    video.BindTexture3d(VIDGL_TEXTURE_FX);
    glsEntry.glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    CheckGLError(FALSE);
    // The default minifying filter expects mipmaps. Only level 0 is uploaded below, so without
    // this setting the texture would be incomplete and would not be drawn.
    glsEntry.glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    CheckGLError(FALSE);
    glsEntry.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    CheckGLError(FALSE);
    glsEntry.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, CVIDVNT_FX_WIDTH, CVIDVNT_FX_HEIGHT, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                          g_scratchRGBA);
    CheckGLError(FALSE);

    m_font.SetResRef(CResRef("NORMAL"), g_bFontDoubleSize, TRUE);
    m_font.SetColor(0xFFFFFF, 0, FALSE);
    m_font.RegisterFont3d();
    return TRUE;
}

// Undoes Initialize3d under the same test as Activate3d: a next mode that reports zero keeps the
// font and textures alive. Tile textures use the names 0 to m_nTileSurfaces - 1; OpenGL silently
// ignores name 0 and names that hold no texture, so tiles that were not loaded need no check.
BOOL CVidVnt::Deactivate3d(CVidMode* pNextMode) {
    if (pNextMode != nullptr && pNextMode->GetSurfacesReset() == 0) return TRUE;
    m_font.UnregisterFont3d();
    GLuint nName = VIDGL_TEXTURE_FX;
    glsEntry.glDeleteTextures(1, &nName);
    CheckGLError(FALSE);
    for (int i = 0; i < m_nTileSurfaces; i++) {
        nName = static_cast<GLuint>(i);
        glsEntry.glDeleteTextures(1, &nName);
        CheckGLError(FALSE);
    }
    FlushTextureDeletes();
    return TRUE;
}

BOOL CVidVnt::Flip3d(BOOL bDrawPointer) {
    CTalvik* pApp = g_pTalvik;
    if (pApp == nullptr) return TRUE;
    if (bDrawPointer) {
        // DrawPointer3d returns early while m_bPointerCurrent is set, so the flag is cleared to
        // have the pointer drawn into this frame. The rectangle stays empty if the pointer turns
        // out to be hidden, and the buffers are swapped all the same.
        SetRectEmpty(&m_rPointer);
        pApp->m_bPointerCurrent = FALSE;
        DrawPointer3d(CVIDVNT_SURFACE_BACK);
    }
    if (pApp->cVideo.m_hDC3d != nullptr && g_glRenderer.SwapBuffers != nullptr) {
        g_glRenderer.SwapBuffers(pApp->cVideo.m_hDC3d);
    }
    return TRUE;
}

BOOL CVidVnt::DrawPointer3d(UINT /*nSurface*/) {
    CTalvik* pApp = g_pTalvik;
    if (pApp == nullptr || pApp->m_bPointerCurrent) return FALSE;
    CVidCell* pCell;
    {
        // The pointer lock is let go before the mouse lock is taken, so this method does not hold
        // both at once and cannot deadlock with a thread that takes them in the other order.
        CCritSecLock lock(&m_csPointer);
        pCell = m_pPointer;
    }
    if (!m_bPointerShown || pCell == nullptr || !m_bPointerInside) return FALSE;
    pApp->m_bPointerCurrent = TRUE;
    int nNumber;
    {
        CCritSecLock lock(&m_csPointer);
        nNumber = m_nPointerNumber;
    }
    POINT pt;
    {
        CSingleLock lockMouse(&pApp->m_csMouse, TRUE);
        pt = pApp->m_ptMouse;
    }
    // Held to the end, so that the bounds, the drawing and the viewport all use the same cell.
    CCritSecLock lock(&m_csPointer);
    // The pointer may have been changed while the mouse was read.
    pCell = m_pPointer;
    if (pCell == nullptr) return FALSE;
    const RECT rScreen = {0, 0, g_nScreenWidth, g_nScreenHeight};
    pCell->GetFrameBounds(pt.x, pt.y, rScreen, &m_rPointer, nNumber > 0);
    RenderPointerCell(pCell, CVIDVNT_SURFACE_BACK, nNumber, pt.x, pt.y, rScreen);
    CTalvikScreen* pScreen = pApp->GetActiveScreen();
    if (pScreen != nullptr) pScreen->SetViewport(&m_rPointer);
    return TRUE;
}

int CVidVnt::TextOut3d(UINT /*nSurface*/, const CString& sText, int x, int y, DWORD nRgb) {
    // The colour stays set in the mode's shared font after the call.
    m_font.SetColor(nRgb, 0, FALSE);
    const RECT rScreen = {0, 0, g_nScreenWidth, g_nScreenHeight};
    return m_font.RenderString3d(sText, x, y + 16, rScreen, 0, FALSE);
}

// Averages blocks of nScale by nScale pixels into one output pixel each. On success the caller
// owns the buffer and must free it with delete[]; on failure the outputs stay null and 0.
BOOL CVidVnt::GetSurfaceBitmap3d(BYTE** ppBuffer, UINT /*nSurface*/, const RECT& rect, DWORD* pSize, WORD nScale) {
    if (ppBuffer == nullptr || pSize == nullptr) return FALSE;
    *ppBuffer = nullptr;
    *pSize = 0;
    const LONG nWidth = rect.right - rect.left;
    const LONG nHeight = rect.bottom - rect.top;
    if (nScale < 1 || nWidth <= 0 || nHeight <= 0) return FALSE;
    // Division rounds down. With nScale 3, a 10 by 10 area gives 3 by 3: the last column also
    // takes in the spare pixel column, while the spare row, the topmost, is dropped.
    const LONG c = nWidth / nScale;
    const LONG r = nHeight / nScale;
    if (c <= 0 || r <= 0) return FALSE;
    // Pads each row to a multiple of 4 bytes, since 3c + c % 4 differs from 4c by a multiple of 4.
    // For c = 5 that is 15 + 1 = 16.
    const LONG p = c % 4;
    // Worked out in 64 bits so that a size too large for the DWORD field is caught instead of
    // wrapping.
    const ULONGLONG nTotal = static_cast<ULONGLONG>(r) * static_cast<ULONGLONG>(3 * c + p) + BMP_HEADERS_SIZE;
    if (nTotal > 0xFFFFFFFFull) return FALSE;
    const DWORD nSize = static_cast<DWORD>(nTotal);
    // Value-initialised: the row padding reaches the file as zeros.
    BYTE* pImage = new (std::nothrow) BYTE[nSize]();
    if (pImage == nullptr) AssertionFailed(__LINE__, "TkVideo3d", "pRGBBytes != NULL", nullptr);
    PutWord(pImage + 0, 0x4D42);
    PutDword(pImage + 2, nSize);
    PutDword(pImage + 10, BMP_HEADERS_SIZE);
    PutDword(pImage + 14, 40);
    PutDword(pImage + 18, static_cast<DWORD>(c));
    // A positive height marks the rows as stored bottom-up.
    PutDword(pImage + 22, static_cast<DWORD>(r));
    PutWord(pImage + 26, 1);
    PutWord(pImage + 28, 24);
    // Colours used stays 0, as in the software capture's bitmaps.

    glsEntry.glDisable(GL_TEXTURE_2D);
    CheckGLError(FALSE);
    glsEntry.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    CheckGLError(FALSE);
    glsEntry.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    CheckGLError(FALSE);
    std::vector<BYTE> lPixels;
    try {
        lPixels.assign(static_cast<size_t>(nWidth) * 4 * static_cast<size_t>(nHeight), 0xFF);
    } catch (const std::bad_alloc&) {
        AssertionFailed(__LINE__, "TkVideo3d", "pPixels!=NULL", nullptr);
    }
    glsEntry.glReadBuffer(GL_BACK);
    CheckGLError(FALSE);
    // OpenGL counts rows from the bottom of the window: with a screen height of 600, a rect.bottom
    // of 480 starts the read at row 120.
    glsEntry.glReadPixels(rect.left, g_nScreenHeight - rect.bottom, nWidth, nHeight, GL_RGBA, GL_UNSIGNED_BYTE,
                          lPixels.data());
    BOOL bRead = CheckGLError(TRUE);
    // A read that failed without an error leaves the buffer as it was filled.
    bRead = bRead && std::any_of(lPixels.begin(), lPixels.end(), [](BYTE b) { return b != 0xFF; });
    if (!bRead) {
        // The image has not been handed to the caller yet, so it is freed here.
        delete[] pImage;
        return FALSE;
    }
    const DWORD aShift[3] = {m_nShiftRed, m_nShiftGreen, m_nShiftBlue};
    BYTE* pOut = pImage + BMP_HEADERS_SIZE;
    // The first row read is the bottom of the rectangle, as the file stores it.
    for (LONG j = 0; j < r; j++) {
        for (LONG i = 0; i < c; i++) {
            // The last column takes the pixels left over: for width 10, scale 3 and c = 3 it is 10
            // - 3 * 2 = 4 wide.
            const LONG w = i == c - 1 ? nWidth - nScale * (c - 1) : nScale;
            DWORD aSum[3] = {0, 0, 0};
            for (LONG y = j * nScale; y < (j + 1) * nScale; y++) {
                const BYTE* pRow = lPixels.data() + static_cast<size_t>(y) * nWidth * 4;
                for (LONG x = i * nScale; x < i * nScale + w; x++) {
                    // Shifts 0, 8 and 16 give byte offsets 0, 1 and 2; the cap of 3 keeps the
                    // index inside the 4-byte pixel.
                    for (int k = 0; k < 3; k++) aSum[k] += pRow[x * 4 + std::min<DWORD>(aShift[k] / 8, 3)];
                }
            }
            // The divisor uses the real block width, 3 * 4 = 12 for the wide column above. BMP
            // stores blue first, hence the reversed order of the sums.
            const DWORD nCount = static_cast<DWORD>(nScale) * static_cast<DWORD>(w);
            *pOut++ = static_cast<BYTE>(aSum[2] / nCount);
            *pOut++ = static_cast<BYTE>(aSum[1] / nCount);
            *pOut++ = static_cast<BYTE>(aSum[0] / nCount);
        }
        pOut += p;
    }
    *ppBuffer = pImage;
    *pSize = nSize;
    return TRUE;
}

// On the OpenGL road m_rLockedRect only gives the place to draw at, and the result is TRUE
// whatever the particle does. Otherwise the trail goes into the locked surface memory, and the
// result is that of RenderParticleOnLock.
BOOL CVidVnt::RenderParticleOnBack(CPointParticle* pParticle, const RECT& rRect, WORD nKind, WORD nSize) {
    if (pParticle == nullptr) return FALSE;
    if (Is3d()) {
        pParticle->Render3d(rRect, m_rLockedRect, nKind, nSize);
        return TRUE;
    }
    return RenderParticleOnLock(pParticle, rRect, nKind, nSize);
}
