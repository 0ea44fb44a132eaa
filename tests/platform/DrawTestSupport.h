// The surface formats the drawing tests run over, and the description of a
// plain surface of one of them.
#pragma once

#include <cstring>

#include "WinDraw.h"

struct CFormatCase {
    const char* m_szName;
    DWORD m_nBits;
    DWORD m_dwRed, m_dwGreen, m_dwBlue;
    int m_nBytes;
};

inline const CFormatCase FORMATS[] = {
    {"565", 16, 0xF800, 0x07E0, 0x001F, 2},
    {"555", 16, 0x7C00, 0x03E0, 0x001F, 2},
    {"24", 24, 0xFF0000, 0x00FF00, 0x0000FF, 3},
    {"32", 32, 0xFF0000, 0x00FF00, 0x0000FF, 4},
};

inline DDSURFACEDESC Desc() {
    DDSURFACEDESC d;
    std::memset(&d, 0, sizeof(d));
    d.dwSize = sizeof(d);
    return d;
}

// A w by h surface in format f.
inline DDSURFACEDESC SurfaceDesc(const CFormatCase& f, DWORD w, DWORD h, DWORD dwCaps = DDSCAPS_OFFSCREENPLAIN) {
    DDSURFACEDESC d = Desc();
    d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    d.dwWidth = w;
    d.dwHeight = h;
    d.ddsCaps.dwCaps = dwCaps;
    d.ddpfPixelFormat.dwSize = sizeof(DDPIXELFORMAT);
    d.ddpfPixelFormat.dwFlags = DDPF_RGB;
    d.ddpfPixelFormat.dwRGBBitCount = f.m_nBits;
    d.ddpfPixelFormat.dwRBitMask = f.m_dwRed;
    d.ddpfPixelFormat.dwGBitMask = f.m_dwGreen;
    d.ddpfPixelFormat.dwBBitMask = f.m_dwBlue;
    return d;
}
