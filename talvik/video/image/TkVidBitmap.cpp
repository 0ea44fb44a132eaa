// Bitmap images: pixel reads and drawing into a locked surface, bottom row
// first, in one pass over the clipped rows.
#include "video/image/TkVidBitmap.h"

#include <algorithm>
#include <cstring>

#include "TkTalvik.h"
#include "WinDebug.h"
#include "video/TkVidMode.h"
#include "video/TkVideo.h"
#include "video/image/TkVidImagePixel.h"
#include "video/image/TkVidImageRows.h"

CVidBitmap::CVidBitmap() : m_nBitCount(CVIDBITMAP_8BIT), m_bDoubleSize(FALSE) {}

CVidBitmap::CVidBitmap(WORD nBitCount) : m_nBitCount(nBitCount), m_bDoubleSize(FALSE) {}

CVidBitmap::CVidBitmap(const CResRef& cName, BOOL bDoubleSize, WORD nBitCount)
    : m_nBitCount(nBitCount), m_bDoubleSize(FALSE) {
    SetResRef(cName, bDoubleSize);
}

CVidBitmap::~CVidBitmap() {}

void CVidBitmap::SetResRef(const CResRef& cName, BOOL bDoubleSize) {
    m_resBitmap.SetResRef(cName, TRUE, TRUE);
    m_bDoubleSize = bDoubleSize;
}

BOOL CVidBitmap::DemandResource() {
    if (m_pHeld != nullptr) return TRUE;
    CResBitmap* pRes = m_resBitmap.GetRes();
    if (pRes == nullptr) return FALSE;
    if (pRes->Demand() == nullptr) {
        pRes->Release();
        return FALSE;
    }
    return TRUE;
}

void CVidBitmap::ReleaseResource() {
    if (m_pHeld == nullptr && m_resBitmap.GetRes() != nullptr) m_resBitmap.GetRes()->Release();
}

WORD CVidBitmap::GetBitCount(BOOL bDemanded) {
    if (!bDemanded && !DemandResource()) return 0;
    LONG nBits = Res() != nullptr ? Res()->GetBitCount() : -1;
    if (!bDemanded) ReleaseResource();
    return nBits > 0 ? static_cast<WORD>(nBits) : 0;
}

BOOL CVidBitmap::GetSize(SIZE* pSize, BOOL bDemanded) {
    if (pSize == nullptr || Res() == nullptr) return FALSE;
    if (!bDemanded && !DemandResource()) return FALSE;
    BOOL bResult = Res()->GetImageSize(*pSize, m_bDoubleSize);
    if (!bDemanded) ReleaseResource();
    return bResult;
}

BOOL CVidBitmap::GetPixelColor(DWORD& nColor, int x, int y, BOOL bDemanded) {
    if (Res() == nullptr) return FALSE;
    if (!bDemanded && !DemandResource()) return FALSE;
    BOOL bResult = Res()->GetPixelValue(x, y, nColor, m_bDoubleSize);
    if (!bDemanded) ReleaseResource();
    return bResult;
}

BOOL CVidBitmap::GetPixelValue(BYTE& nValue, int x, int y, BOOL bDemanded) {
    nValue = 0;
    if (Res() == nullptr) return FALSE;
    if (!bDemanded && !DemandResource()) return FALSE;
    CResBitmap* pRes = Res();
    LONG nBits = pRes->GetBitCount();
    BOOL bResult = nBits == CVIDBITMAP_8BIT || nBits == CVIDBITMAP_4BIT;
    if (bResult) nValue = pRes->GetPixelIndex(x, y, m_bDoubleSize);
    if (!bDemanded) ReleaseResource();
    return bResult;
}

BYTE CVidBitmap::GetPixelIndex(int x, int y, BOOL bDemanded) {
    BYTE nValue = 0;
    GetPixelValue(nValue, x, y, bDemanded);
    return nValue;
}

BOOL CVidBitmap::Render(UINT nSurface, int x, int y, const RECT& rClip, DWORD dwFlags, BYTE bDemanded) {
    if (g_pTalvik != nullptr && g_pTalvik->cVideo.Is3dAccelerated()) return Render3d(x, y, rClip, dwFlags, bDemanded);
    CVidMode* pMode = g_pTalvik != nullptr ? g_pTalvik->GetCurrentVideoMode() : nullptr;
    CResBitmap* pRes = Res();
    if (pMode == nullptr || pRes == nullptr || IsRectEmpty(&rClip) || pMode->GetSurface(nSurface) == nullptr) {
        return FALSE;
    }
    if (!bDemanded && !DemandResource()) return FALSE;
    auto finish = [&](BOOL bResult) {
        if (!bDemanded) ReleaseResource();
        return bResult;
    };
    LONG nBits = pRes->GetBitCount();
    int nBytes = nBits == 24 ? 3 : nBits == 8 ? 1 : 0;
    if (nBytes == 0) return finish(FALSE);
    m_nBitCount = static_cast<WORD>(nBits);
    LONG w = 0, h = 0;
    pRes->GetImageSize(w, h, m_bDoubleSize);
    const BYTE* pSrc = pRes->GetImageData(m_bDoubleSize);
    if (pSrc == nullptr || w <= 0 || h <= 0) return finish(FALSE);
    const LONG nRowBytes = (w * nBytes + 3) & ~3L;
    // The clip never reaches past the surface.
    DDSURFACEDESC desc;
    std::memset(&desc, 0, sizeof(desc));
    desc.dwSize = sizeof(desc);
    pMode->GetSurface(nSurface)->GetSurfaceDesc(&desc);
    RECT rLimit = {0, 0, static_cast<LONG>(desc.dwWidth), static_cast<LONG>(desc.dwHeight)};
    RECT rClipped;
    if (!IntersectRect(&rClipped, &rClip, &rLimit)) return finish(FALSE);
    RECT r = {x, y, x + w, y + h};
    int nSkip = static_cast<int>(nRowBytes - w * nBytes);
    LONG nCut = r.bottom - rClipped.bottom;
    if (nCut > 0) {
        // The bottom rows come first in the bytes.
        pSrc += std::min(nCut, h) * nRowBytes;
        h -= nCut;
        r.bottom -= nCut;
    }
    nCut = rClipped.top - r.top;
    if (nCut > 0) {
        h -= nCut;
        r.top += nCut;
    }
    nCut = r.right - rClipped.right;
    if (nCut > 0) {
        w -= nCut;
        r.right -= nCut;
        nSkip += static_cast<int>(nCut) * nBytes;
    }
    nCut = rClipped.left - r.left;
    if (nCut > 0) {
        w -= nCut;
        pSrc += nCut * nBytes;
        r.left += nCut;
        nSkip += static_cast<int>(nCut) * nBytes;
    }
    if (w <= 0 || h <= 0) return finish(TRUE);
    DDSURFACEDESC lock;
    if (!pMode->LockSurface(nSurface, &lock, &r)) return finish(FALSE);
    WORD nDepth = g_pTalvik->cVideo.GetBitsPerPixels();
    // Rows go upward: the first source row is the bottom one.
    BYTE* pDst = static_cast<BYTE*>(lock.lpSurface) + static_cast<ptrdiff_t>(h - 1) * lock.lPitch;
    BOOL bResult;
    if (nBits == 8) {
        m_cPalette.SetPalette(reinterpret_cast<const CVidPalEntry*>(pRes->GetColorTable()),
                              std::max<LONG>(pRes->GetColorCount(), 0), CVidPalette::TYPE_NORMAL);
        m_cPalette.Realize(g_rgbPixelTable, nDepth, dwFlags | CVIDPAL_CONVERT_ALL, this, 255);
        m_cPalette.SetPalette(nullptr, 0, CVidPalette::TYPE_NORMAL);
        bResult = VidIndexedRowsAt(nDepth, pDst, -lock.lPitch, pSrc, w, h, nSkip, g_rgbPixelTable);
    } else {
        CVidRgbPacking pack = VidRgbPackingOf(*pMode);
        DWORD nHalfMask = ((pack.m_aMask[0] >> 1) & pack.m_aMask[0]) + ((pack.m_aMask[1] >> 1) & pack.m_aMask[1]) +
                          ((pack.m_aMask[2] >> 1) & pack.m_aMask[2]);
        CVidImage::CTrueColorFactors cFactors;
        BOOL bAffects = dwFlags > 0xFFFF || pMode->ApplyBrightnessCorrection(0x808080) != 0x808080;
        if (bAffects) GetTrueColorFactors(&cFactors, dwFlags);
        bResult = VidRgbRowsAt(nDepth, pDst, -lock.lPitch, pSrc, w, h, nSkip, dwFlags, pack, nHalfMask,
                               bAffects ? &cFactors : nullptr, pMode->ApplyBrightnessCorrection(0));
    }
    pMode->UnlockSurface(nSurface, lock.lpSurface);
    return finish(bResult);
}
