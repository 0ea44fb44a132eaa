// Pixel access for the three surface depths that primitives and polygon fills
// draw at. A 16-bit pixel is one word, a 24-bit pixel three bytes (the low
// three bytes of its packed value), a 32-bit pixel one word of four bytes.
// Everything that draws per depth is written once over these traits.
#pragma once

#include <cstddef>
#include <cstring>

#include "WinTypes.h"
#include "video/TkVidPixelStore.h"

typedef CVidDepth<2> CVidPixel16;
typedef CVidDepth<3> CVidPixel24;
typedef CVidDepth<4> CVidPixel32;

// A locked pixel area addressed in the coordinates of the drawing: the first
// pixel is coordinate (m_rArea.left, m_rArea.top) and only pixels inside
// m_rArea (right and bottom edges excluded) exist.
template <class TPixel>
struct CVidCanvas {
    BYTE* m_pBits;
    LONG m_nPitch;  // bytes from one row to the next
    RECT m_rArea;

    BYTE* At(int x, int y) const {
        return m_pBits + static_cast<ptrdiff_t>(y - m_rArea.top) * m_nPitch +
               static_cast<ptrdiff_t>(x - m_rArea.left) * TPixel::BYTES;
    }
    bool Inside(int x, int y) const {
        return x >= m_rArea.left && x < m_rArea.right && y >= m_rArea.top && y < m_rArea.bottom;
    }
    void Put(int x, int y, DWORD nPixel) const { TPixel::Put(At(x, y), nPixel); }
    // n pixels along a row from x, each one column in direction nDir (+1 or -1),
    // cut to the area.
    void RunX(int x, int y, int n, int nDir, DWORD nPixel) const {
        if (n <= 0 || y < m_rArea.top || y >= m_rArea.bottom) return;
        int xFirst = nDir > 0 ? x : x - n + 1;
        int xLast = nDir > 0 ? x + n - 1 : x;
        if (xFirst < m_rArea.left) xFirst = m_rArea.left;
        if (xLast >= m_rArea.right) xLast = m_rArea.right - 1;
        if (xFirst > xLast) return;
        BYTE* p = At(xFirst, y);
        for (int i = xFirst; i <= xLast; i++, p += TPixel::BYTES) TPixel::Put(p, nPixel);
    }
    // n pixels down a column from y, cut to the area.
    void RunY(int x, int y, int n, DWORD nPixel) const {
        if (n <= 0 || x < m_rArea.left || x >= m_rArea.right) return;
        int yFirst = y < m_rArea.top ? static_cast<int>(m_rArea.top) : y;
        int yLast = y + n - 1;
        if (yLast >= m_rArea.bottom) yLast = m_rArea.bottom - 1;
        if (yFirst > yLast) return;
        BYTE* p = At(x, yFirst);
        for (int i = yFirst; i <= yLast; i++, p += m_nPitch) TPixel::Put(p, nPixel);
    }
};
