#include "ArtQuantiser.h"

#include <algorithm>

#include "ArtFrameList.h"
#include "ArtSheet.h"

uint8_t CArtQuantiser::Nearest(const uint8_t* pRgba) {
    const int nKey = (pRgba[0] >> 3) << 10 | (pRgba[1] >> 3) << 5 | (pRgba[2] >> 3);
    int& nIndex = m_aNearest[nKey];
    if (nIndex >= 0) return static_cast<uint8_t>(nIndex);
    // The middle of the five-bit cell, so that one look-up serves it.
    const int r = (pRgba[0] & 0xF8) | 4, g = (pRgba[1] & 0xF8) | 4, b = (pRgba[2] & 0xF8) | 4;
    int nBest = m_nFirst;
    int nBestDistance = 1 << 30;
    for (int i = m_nFirst; i <= m_nLast; i++) {
        // Entries are blue, green, red, 0.
        const int db = m_aPalette[i * 4] - b, dg = m_aPalette[i * 4 + 1] - g, dr = m_aPalette[i * 4 + 2] - r;
        // Green weighs most in how bright a colour looks, blue least.
        const int nDistance = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
        if (nDistance < nBestDistance) {
            nBestDistance = nDistance;
            nBest = i;
        }
    }
    nIndex = nBest;
    return static_cast<uint8_t>(nBest);
}

uint8_t CArtQuantiser::Pixel(const uint8_t* pRgba, uint8_t nShadow, bool bColour) {
    if (pRgba[3] < 32) return 0;
    if (pRgba[3] < 192 && std::max({pRgba[0], pRgba[1], pRgba[2]}) < 64) return nShadow;
    if (pRgba[3] < 128 || !bColour) return 0;
    return Nearest(pRgba);
}

SCellFrameSource CArtQuantiser::ConvertFrame(const CArtSheet& cSheet, const SArtFrame& f, uint8_t nShadow,
                                             bool bMirror) {
    SCellFrameSource cFrame;
    const int nWidth = std::max(f.nWidth, 1), nHeight = std::max(f.nHeight, 1);
    cFrame.nWidth = static_cast<uint16_t>(nWidth);
    cFrame.nHeight = static_cast<uint16_t>(nHeight);
    cFrame.nCenterX = static_cast<int16_t>(bMirror ? nWidth - 1 - f.nOffsetX : f.nOffsetX);
    cFrame.nCenterY = static_cast<int16_t>(f.nOffsetY);
    cFrame.aPixels.assign(static_cast<size_t>(nWidth) * nHeight, 0);
    for (int y = 0; y < f.nHeight; y++) {
        for (int x = 0; x < f.nWidth; x++) {
            const int nX = bMirror ? nWidth - 1 - x : x;
            cFrame.aPixels[static_cast<size_t>(y) * nWidth + nX] = Pixel(cSheet.At(f.x + x, f.y + y), nShadow);
        }
    }
    return cFrame;
}
