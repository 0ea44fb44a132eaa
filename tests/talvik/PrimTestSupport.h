// A video mode at one of the four pixel formats without a display, and a pixel
// buffer with a guard band round it, for the primitive and polygon tests: a
// drawing is checked against pixels the test computes, and the guard band
// shows any write outside the area the drawing was given.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "TestApp.h"
#include "video/TkVidVnt.h"
#include "video/TkVideo.h"

// One pixel format: name, depth and masks.
struct CPrimDepth {
    const char* m_szName;
    WORD m_nBits;
    DWORD m_dwRed, m_dwGreen, m_dwBlue;
};

inline const std::vector<CPrimDepth>& PrimDepths() {
    static const std::vector<CPrimDepth> s_lDepths = {
        {"565", 16, 0xF800, 0x07E0, 0x001F},
        {"555", 16, 0x7C00, 0x03E0, 0x001F},
        {"24", 24, 0xFF0000, 0x00FF00, 0x0000FF},
        {"32", 32, 0xFF0000, 0x00FF00, 0x0000FF},
    };
    return s_lDepths;
}

typedef std::set<std::pair<int, int>> CPixelSet;

// W by H pixels with G pixels of guard on every side, filled with a background
// value. Coordinates are those of the inner area.
class CGuardedBuffer {
public:
    CGuardedBuffer(int nBytes, int w, int h, int g = 8, BYTE nFill = 0x5A)
        : m_nBytes(nBytes),
          m_w(w),
          m_h(h),
          m_g(g),
          m_nPitch((w + 2 * g) * nBytes + 4),
          m_lData(static_cast<size_t>(m_nPitch) * (h + 2 * g), nFill),
          m_nFill(nFill) {}

    BYTE* Bits() { return &m_lData[static_cast<size_t>(m_g) * m_nPitch + static_cast<size_t>(m_g) * m_nBytes]; }
    LONG Pitch() const { return m_nPitch; }
    // The pitch in the unit the per-depth members take.
    LONG PitchUnits() const { return m_nBytes == 2 ? m_nPitch / 2 : m_nBytes == 4 ? m_nPitch / 4 : m_nPitch; }
    DDSURFACEDESC Desc() {
        DDSURFACEDESC d = {};
        d.dwSize = sizeof(d);
        d.lpSurface = Bits();
        d.lPitch = m_nPitch;
        d.dwWidth = m_w;
        d.dwHeight = m_h;
        return d;
    }
    const BYTE* RawAt(int x, int y) const {
        return &m_lData[static_cast<size_t>(y + m_g) * m_nPitch + static_cast<size_t>(x + m_g) * m_nBytes];
    }
    DWORD Get(int x, int y) const {
        const BYTE* p = RawAt(x, y);
        DWORD v = 0;
        for (int i = 0; i < m_nBytes; i++) v |= static_cast<DWORD>(p[i]) << (8 * i);
        return v;
    }
    void Set(int x, int y, DWORD v) {
        BYTE* p = const_cast<BYTE*>(RawAt(x, y));
        for (int i = 0; i < m_nBytes; i++) p[i] = static_cast<BYTE>(v >> (8 * i));
    }
    void FillAll(DWORD v) {
        for (int y = -m_g; y < m_h + m_g; y++)
            for (int x = -m_g; x < m_w + m_g; x++) Set(x, y, v);
    }
    bool IsBackground(int x, int y) const {
        const BYTE* p = RawAt(x, y);
        for (int i = 0; i < m_nBytes; i++)
            if (p[i] != m_nFill) return false;
        return true;
    }
    // Inner pixels that no longer hold the background.
    CPixelSet Changed() const {
        CPixelSet s;
        for (int y = 0; y < m_h; y++)
            for (int x = 0; x < m_w; x++)
                if (!IsBackground(x, y)) s.insert({x, y});
        return s;
    }
    // Pixels of the inner area whose value is v.
    CPixelSet WithValue(DWORD v) const {
        CPixelSet s;
        for (int y = 0; y < m_h; y++)
            for (int x = 0; x < m_w; x++)
                if (Get(x, y) == v) s.insert({x, y});
        return s;
    }
    // Everything outside the rectangle (inner coordinates, right and bottom
    // excluded), guard band included, still holds the background.
    bool UntouchedOutside(const RECT& r) const {
        for (int y = -m_g; y < m_h + m_g; y++)
            for (int x = -m_g; x < m_w + m_g; x++) {
                if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) continue;
                if (!IsBackground(x, y)) return false;
            }
        return true;
    }
    int Width() const { return m_w; }
    int Height() const { return m_h; }

private:
    int m_nBytes, m_w, m_h, m_g;
    LONG m_nPitch;
    std::vector<BYTE> m_lData;
    BYTE m_nFill;
};

// An application whose display runs at a chosen pixel format, with the game
// mode as its current mode; no surfaces.
class PrimTest : public ::testing::Test {
protected:
    void UseDepth(const CPrimDepth& d) {
        m_app.cVideo.m_nBitsPerPixel = d.m_nBits;
        DDPIXELFORMAT f = {};
        f.dwSize = sizeof(f);
        f.dwFlags = DDPF_RGB;
        f.dwRGBBitCount = d.m_nBits;
        f.dwRBitMask = d.m_dwRed;
        f.dwGBitMask = d.m_dwGreen;
        f.dwBBitMask = d.m_dwBlue;
        m_mode.SetPixelFormat(f);
        m_app.cVideo.m_pCurrentVidMode = &m_mode;
        m_nBytes = d.m_nBits / 8;
    }
    void TearDown() override { m_app.cVideo.m_pCurrentVidMode = nullptr; }

    CGuardedBuffer Buffer(int w, int h) { return CGuardedBuffer(m_nBytes, w, h); }

    CTestTalvik m_app;
    CVidVnt m_mode;
    int m_nBytes = 2;
};

inline std::string PixelsText(const CPixelSet& s) {
    std::string t;
    for (const auto& p : s) t += "(" + std::to_string(p.first) + "," + std::to_string(p.second) + ")";
    return t;
}
