// What a presented frame puts in the window: the exact 8-bit colours each
// surface format becomes (the same values SDL's own conversion gives), the
// nearest-pixel scaling and the black bars around a frame of another shape, and
// the part of a desktop-sized surface that a window's client area shows.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "WinDrawInternal.h"
#include "WinWindow.h"
#include "WinWindowInternal.h"

namespace {

LRESULT PlainProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(hWnd, nMsg, wParam, lParam);
}

// The 8-bit value of a 5- or 6-bit channel: its share of full scale, rounded
// down, as SDL's scaling copy showed 16-bit frames.
int Expand5(int v) { return v * 255 / 31; }
int Expand6(int v) { return v * 255 / 63; }

struct CRgb {
    int r, g, b;
};

// One surface format: how a channel triple is stored and what it shows as.
struct CFormatCase {
    const char* m_szName;
    EDrawFormat m_eFormat;
    int m_nBytes;
};

const CFormatCase FORMATS[] = {
    {"565", DRAWFMT_565, 2},
    {"555", DRAWFMT_555, 2},
    {"24", DRAWFMT_24, 3},
    {"32", DRAWFMT_32, 4},
};

// The stored value of frame pixel (x, y): every channel runs through all of its
// values along a row (both extremes and everything between), in opposite
// directions so no two channels agree, and the second row runs backwards.
Uint32 StoredValue(const CFormatCase& f, int x, int y) {
    int i = y == 0 ? x : 63 - x;
    switch (f.m_eFormat) {
        case DRAWFMT_565:
            return static_cast<Uint32>(((i & 31) << 11) | ((63 - i) << 5) | (31 - (i & 31)));
        case DRAWFMT_555:
            return static_cast<Uint32>(((i & 31) << 10) | ((31 - (i & 31)) << 5) | ((i >> 1) & 31));
        default: {
            int v = i * 255 / 63;
            return static_cast<Uint32>((v << 16) | ((255 - v) << 8) | (v ^ 0x5A)) | (f.m_nBytes == 4 ? 0xA5000000u : 0);
        }
    }
}

CRgb Shown(const CFormatCase& f, Uint32 n) {
    switch (f.m_eFormat) {
        case DRAWFMT_565:
            return {Expand5((n >> 11) & 31), Expand6((n >> 5) & 63), Expand5(n & 31)};
        case DRAWFMT_555:
            return {Expand5((n >> 10) & 31), Expand5((n >> 5) & 31), Expand5(n & 31)};
        default:
            return {static_cast<int>((n >> 16) & 255), static_cast<int>((n >> 8) & 255), static_cast<int>(n & 255)};
    }
}

// A frame of w by h pixels with some padding at the end of each row, filled
// with bytes that show up as colour if the pitch is not honoured.
struct CFrame {
    int m_nWidth, m_nHeight;
    LONG m_nPitch;
    std::vector<BYTE> m_aBytes;
    CFrame(int w, int h, int nBytes) : m_nWidth(w), m_nHeight(h), m_nPitch(w * nBytes + 6) {
        m_aBytes.assign(static_cast<size_t>(m_nPitch) * h, 0xFF);
    }
    void Put(int x, int y, int nBytes, Uint32 v) {
        for (int i = 0; i < nBytes; i++)
            m_aBytes[static_cast<size_t>(y) * m_nPitch + x * nBytes + i] = static_cast<BYTE>(v >> (8 * i));
    }
};

// Each case runs through the window's own pixels (where there is no
// accelerated renderer) and through a renderer (as on a desktop with one).
class PresentTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { PlatformPresentThroughRenderer(GetParam() ? TRUE : FALSE); }
    void TearDown() override {
        DrawDestroyPresenter(m_pPresenter);
        if (m_hWnd != nullptr) DestroyWindow(m_hWnd);
        PlatformPresentThroughRenderer(FALSE);
    }

    HWND MakeWindow(int w, int h) {
        WNDCLASSEXA wc = {};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = PlainProc;
        wc.lpszClassName = "PresentTestWindow";
        RegisterClassExA(&wc);
        m_hWnd = CreateWindowExA(0, "PresentTestWindow", "present", WS_POPUP | WS_VISIBLE, 0, 0, w, h, nullptr, nullptr,
                                 nullptr, nullptr);
        return m_hWnd;
    }

    // Everything the window shows, as 0xRRGGBB, row by row.
    std::vector<DWORD> ReadWindow(int* pWidth, int* pHeight) {
        std::vector<DWORD> aPixels;
        if (!PlatformReadPresentedWindow(m_hWnd, aPixels, pWidth, pHeight)) aPixels.clear();
        return aPixels;
    }

    // The window's pixels against the expected colour of each, reporting the
    // first few that differ.
    void ExpectShown(int nWidth, int nHeight, const std::function<Uint32(int, int)>& fnWant) {
        int nShownWidth = 0, nShownHeight = 0;
        std::vector<DWORD> aShown = ReadWindow(&nShownWidth, &nShownHeight);
        ASSERT_EQ(nShownWidth, nWidth);
        ASSERT_EQ(nShownHeight, nHeight);
        ASSERT_EQ(aShown.size(), static_cast<size_t>(nWidth) * nHeight);
        int nWrong = 0;
        for (int y = 0; y < nHeight && nWrong < 5; y++) {
            for (int x = 0; x < nWidth && nWrong < 5; x++) {
                Uint32 nWant = fnWant(x, y);
                Uint32 nGot = aShown[static_cast<size_t>(y) * nWidth + x];
                if (nGot != nWant) {
                    ADD_FAILURE() << "at " << x << "," << y << std::hex << " want " << nWant << " got " << nGot;
                    nWrong++;
                }
            }
        }
    }

    HWND m_hWnd = nullptr;
    CDrawPresenter* m_pPresenter = nullptr;
};

CFrame TestFrame(const CFormatCase& f) {
    CFrame frame(64, 2, f.m_nBytes);
    for (int y = 0; y < 2; y++) {
        for (int x = 0; x < 64; x++) frame.Put(x, y, f.m_nBytes, StoredValue(f, x, y));
    }
    return frame;
}

Uint32 ShownRgb(const CFormatCase& f, int x, int y) {
    CRgb c = Shown(f, StoredValue(f, x, y));
    return static_cast<Uint32>((c.r << 16) | (c.g << 8) | c.b);
}

// A 64x2 frame in each format, in windows wider, narrower and exactly the
// frame's shape: each window pixel is the frame pixel it scales from, in its
// exact colours, or black outside the scaled picture. The window is resized
// between presents, as a mode change or the user does.
TEST_P(PresentTest, EachFormatShowsExactColoursScaledBetweenBlackBars) {
    struct CWindowCase {
        int m_nWidth, m_nHeight;
        SDL_Rect m_rPicture;
        // Only where the window's own pixels are scaled here: a renderer picks
        // its own columns between whole scales.
        bool m_bWindowPixelsOnly = false;
    };
    const CWindowCase WINDOWS[] = {
        {256, 32, {0, 12, 256, 8}},     // bars above and below
        {1024, 16, {256, 0, 512, 16}},  // bars left and right
        {128, 4, {0, 0, 128, 4}},       // no bars
        {64, 2, {0, 0, 64, 2}},         // the frame's own size: no scaling either
        // Scaled up by no whole number: neighbouring columns step on or not
        // in every pattern, and the last block of four is cut short.
        {90, 3, {0, 0, 90, 2}, true},
        {100, 4, {0, 0, 100, 3}, true},
        {130, 5, {0, 0, 130, 4}, true},
    };
    ASSERT_NE(MakeWindow(WINDOWS[0].m_nWidth, WINDOWS[0].m_nHeight), nullptr);
    for (const CFormatCase& f : FORMATS) {
        SCOPED_TRACE(f.m_szName);
        CFrame frame = TestFrame(f);
        for (const CWindowCase& w : WINDOWS) {
            if (w.m_bWindowPixelsOnly && GetParam()) continue;
            SCOPED_TRACE(testing::Message() << w.m_nWidth << "x" << w.m_nHeight);
            ASSERT_TRUE(MoveWindow(m_hWnd, 0, 0, w.m_nWidth, w.m_nHeight, TRUE));
            DrawPresent(&m_pPresenter, m_hWnd, frame.m_aBytes.data(), frame.m_nPitch, 64, 2, f.m_eFormat);
            const SDL_Rect& r = w.m_rPicture;
            ExpectShown(w.m_nWidth, w.m_nHeight, [&](int x, int y) {
                if (x < r.x || x >= r.x + r.w || y < r.y || y >= r.y + r.h) return 0u;
                return ShownRgb(f, (x - r.x) * 64 / r.w, (y - r.y) * 2 / r.h);
            });
        }
    }
}

// A window's client area over a desktop-sized surface: the part under it is
// shown, and black wherever the client area reaches past the surface.
TEST_P(PresentTest, APartOfTheSurfaceShowsBlackWhereItReachesPastTheSurface) {
    const POINT PLACES[] = {
        {-8, -1},  // past the top left
        {40, 0},   // past the right
        {30, 1},   // past the bottom
        {10, 0},   // inside
        {64, -4},  // wholly outside
    };
    const int nWidth = 40, nHeight = 4;
    ASSERT_NE(MakeWindow(nWidth, nHeight), nullptr);
    for (const CFormatCase& f : FORMATS) {
        SCOPED_TRACE(f.m_szName);
        CFrame frame = TestFrame(f);
        for (const POINT& pt : PLACES) {
            SCOPED_TRACE(testing::Message() << "at " << pt.x << "," << pt.y);
            DrawPresentPart(&m_pPresenter, m_hWnd, frame.m_aBytes.data(), frame.m_nPitch, 64, 2, pt.x, pt.y, nWidth,
                            nHeight, f.m_eFormat);
            ExpectShown(nWidth, nHeight, [&](int x, int y) {
                int sx = pt.x + x, sy = pt.y + y;
                return sx < 0 || sx >= 64 || sy < 0 || sy >= 2 ? 0u : ShownRgb(f, sx, sy);
            });
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Outputs, PresentTest, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& info) {
    return std::string(info.param ? "Renderer" : "WindowPixels");
});

}  // namespace
