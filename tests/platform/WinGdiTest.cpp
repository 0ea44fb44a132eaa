// System fonts over surfaces: sizes and metrics, measuring, monochrome drawing
// in the text colour inside the clip and the surface, the device context of a
// surface, and handles that no longer exist; the stock system font; polygons
// filled and outlined with brushes and pens.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "DrawTestSupport.h"
#include "WinDraw.h"
#include "WinGdi.h"

namespace {

const char FACE[] = "DejaVu Sans";
const BYTE UNTOUCHED = 0x5A;

// A colour reference (red in the low byte) as the surface stores it.
DWORD Native(const CFormatCase& f, COLORREF rgb) {
    DWORD r = rgb & 0xFF, g = (rgb >> 8) & 0xFF, b = (rgb >> 16) & 0xFF;
    if (f.m_dwGreen == 0x07E0) return ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
    if (f.m_dwGreen == 0x03E0) return ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
    return (r << 16) | (g << 8) | b;
}

HFONT MakeFont(int nHeight, const char* szFace = FACE) {
    return CreateFontA(nHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, szFace);
}

class GdiTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(DirectDrawCreate(nullptr, &m_pDD, nullptr), DD_OK); }
    void TearDown() override {
        for (HFONT h : m_lFonts) DeleteObject(h);
        for (IDirectDrawSurface* p : m_lSurfaces) p->Release();
        if (m_pDD != nullptr) m_pDD->Release();
    }

    HFONT Font(int nHeight, const char* szFace = FACE) {
        HFONT h = MakeFont(nHeight, szFace);
        if (h != nullptr) m_lFonts.push_back(h);
        return h;
    }

    // A surface whose every byte is UNTOUCHED.
    IDirectDrawSurface* Make(const CFormatCase& f, DWORD w, DWORD h) {
        DDSURFACEDESC d = SurfaceDesc(f, w, h);
        IDirectDrawSurface* p = nullptr;
        if (m_pDD->CreateSurface(&d, &p, nullptr) != DD_OK) return nullptr;
        m_lSurfaces.push_back(p);
        DDSURFACEDESC l;
        std::memset(&l, 0, sizeof(l));
        l.dwSize = sizeof(l);
        if (p->Lock(nullptr, &l, DDLOCK_WAIT, nullptr) != DD_OK) return nullptr;
        for (DWORD y = 0; y < h; y++) std::memset(static_cast<BYTE*>(l.lpSurface) + y * l.lPitch, UNTOUCHED, l.lPitch);
        p->Unlock(l.lpSurface);
        return p;
    }

    // The surface's pixels, row after row; a pixel nobody wrote is all
    // UNTOUCHED bytes.
    static std::vector<DWORD> Pixels(IDirectDrawSurface* p, const CFormatCase& f, DWORD w, DWORD h) {
        std::vector<DWORD> a;
        DDSURFACEDESC l;
        std::memset(&l, 0, sizeof(l));
        l.dwSize = sizeof(l);
        if (p->Lock(nullptr, &l, DDLOCK_WAIT, nullptr) != DD_OK) return a;
        for (DWORD y = 0; y < h; y++) {
            for (DWORD x = 0; x < w; x++) {
                const BYTE* q = static_cast<BYTE*>(l.lpSurface) + y * l.lPitch + x * f.m_nBytes;
                DWORD v = 0;
                for (int i = 0; i < f.m_nBytes; i++) v |= static_cast<DWORD>(q[i]) << (8 * i);
                a.push_back(v);
            }
        }
        p->Unlock(l.lpSurface);
        return a;
    }
    static DWORD Untouched(const CFormatCase& f) {
        DWORD v = 0;
        for (int i = 0; i < f.m_nBytes; i++) v |= static_cast<DWORD>(UNTOUCHED) << (8 * i);
        return v;
    }

    IDirectDraw* m_pDD = nullptr;
    std::vector<IDirectDrawSurface*> m_lSurfaces;
    std::vector<HFONT> m_lFonts;
};

TEST_F(GdiTest, TheCharacterHeightIsTheRequestedHeight) {
    IDirectDrawSurface* p = Make(FORMATS[3], 8, 8);
    ASSERT_NE(p, nullptr);
    HDC hDC = nullptr;
    ASSERT_EQ(p->GetDC(&hDC), DD_OK);
    for (int h : {8, 13, 20, 31}) {
        SCOPED_TRACE(h);
        HFONT hFont = Font(-h);
        ASSERT_NE(hFont, nullptr);
        SelectObject(hDC, hFont);
        TEXTMETRICA tm;
        ASSERT_TRUE(GetTextMetricsA(hDC, &tm));
        EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, h);
        EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
        EXPECT_GT(tm.tmAscent, tm.tmDescent);
        EXPECT_GT(tm.tmDescent, 0);
        EXPECT_EQ(tm.tmWeight, FW_NORMAL);
    }
    // A positive height is the whole cell.
    SelectObject(hDC, Font(20));
    TEXTMETRICA tm;
    ASSERT_TRUE(GetTextMetricsA(hDC, &tm));
    EXPECT_NEAR(tm.tmHeight, 20, 1);
    EXPECT_EQ(p->ReleaseDC(hDC), DD_OK);
}

TEST_F(GdiTest, TextWidthIsTheSumOfItsCharacters) {
    IDirectDrawSurface* p = Make(FORMATS[3], 8, 8);
    ASSERT_NE(p, nullptr);
    HDC hDC = nullptr;
    ASSERT_EQ(p->GetDC(&hDC), DD_OK);
    // Measuring needs a font.
    SIZE size = {0, 0};
    EXPECT_FALSE(GetTextExtentPoint32A(hDC, "a", 1, &size));
    SelectObject(hDC, Font(-13));
    TEXTMETRICA tm;
    ASSERT_TRUE(GetTextMetricsA(hDC, &tm));
    auto width = [&](const std::string& s) {
        SIZE sz = {-1, -1};
        EXPECT_TRUE(GetTextExtentPoint32A(hDC, s.c_str(), static_cast<int>(s.size()), &sz));
        EXPECT_EQ(sz.cy, tm.tmHeight);
        return sz.cx;
    };
    EXPECT_EQ(width(""), 0);
    EXPECT_GT(width("i"), 0);
    EXPECT_GT(width("ii"), width("i"));
    EXPECT_GT(width("Hello, world"), width("Hello"));
    EXPECT_EQ(width("AVAV"), 2 * width("A") + 2 * width("V"));
    EXPECT_GT(width("W"), width("i"));
    // Code page bytes: the euro sign, and a byte the code page leaves undefined.
    EXPECT_GT(width("\x80"), 0);
    EXPECT_GT(width("\x81"), 0);
    EXPECT_EQ(p->ReleaseDC(hDC), DD_OK);
}

class GdiDrawTest : public GdiTest, public ::testing::WithParamInterface<int> {};

TEST_P(GdiDrawTest, TextIsDrawnInItsColourInsideTheClipWithTheBaselineBelowTheTop) {
    const CFormatCase& f = FORMATS[GetParam()];
    const DWORD W = 80, H = 40;
    IDirectDrawSurface* p = Make(f, W, H);
    ASSERT_NE(p, nullptr);
    const COLORREF rgb = 0x0030C0F8;
    const int x = 4, y = 6;
    const RECT rClip = {10, 0, 50, 30};
    HDC hDC = nullptr;
    ASSERT_EQ(p->GetDC(&hDC), DD_OK);
    HFONT hFont = Font(-16);
    EXPECT_EQ(SelectObject(hDC, hFont), nullptr);
    EXPECT_EQ(SetBkMode(hDC, TRANSPARENT), OPAQUE);
    SetTextColor(hDC, rgb);
    TEXTMETRICA tm;
    ASSERT_TRUE(GetTextMetricsA(hDC, &tm));
    ASSERT_TRUE(ExtTextOutA(hDC, x, y, ETO_CLIPPED, &rClip, "HHHHHHHHH", 9, nullptr));
    EXPECT_EQ(SelectObject(hDC, nullptr), hFont);
    ASSERT_EQ(p->ReleaseDC(hDC), DD_OK);

    std::vector<DWORD> a = Pixels(p, f, W, H);
    ASSERT_EQ(a.size(), W * H);
    int nDrawn = 0, nLowest = -1, nLeftmost = W;
    for (DWORD py = 0; py < H; py++) {
        for (DWORD px = 0; px < W; px++) {
            DWORD v = a[py * W + px];
            if (v == Untouched(f)) continue;
            ASSERT_EQ(v, Native(f, rgb)) << px << "," << py;
            ASSERT_TRUE(static_cast<LONG>(px) >= rClip.left && static_cast<LONG>(px) < rClip.right &&
                        static_cast<LONG>(py) >= rClip.top && static_cast<LONG>(py) < rClip.bottom)
                << px << "," << py;
            nDrawn++;
            nLowest = std::max(nLowest, static_cast<int>(py));
            nLeftmost = std::min(nLeftmost, static_cast<int>(px));
        }
    }
    EXPECT_GT(nDrawn, 0);
    // 'H' stands on the baseline, which lies tmAscent below the top.
    EXPECT_EQ(nLowest, y + tm.tmAscent - 1);
    // The first glyphs reach left of the clip: the cut is at its edge.
    EXPECT_EQ(nLeftmost, rClip.left);
}

INSTANTIATE_TEST_SUITE_P(Formats, GdiDrawTest, ::testing::Range(0, 4), [](const ::testing::TestParamInfo<int>& info) {
    return std::string("Format") + FORMATS[info.param].m_szName;
});

TEST_F(GdiTest, TextAcrossTheSurfaceEdgesIsCutThere) {
    struct CCase {
        int x, y;
        UINT nOptions;
        RECT rClip;
    };
    // Pens past every edge, with no clip, with a clip larger than the surface
    // and with a clip wholly outside it.
    const CCase CASES[] = {
        {-7, -9, 0, {0, 0, 0, 0}},
        {10, 3, 0, {0, 0, 0, 0}},
        {-3, 2, ETO_CLIPPED, {-50, -50, 100, 100}},
        {5, -12, ETO_CLIPPED, {-50, -50, 100, 100}},
        {0, 0, ETO_CLIPPED, {20, 20, 40, 40}},
        {-100000, -100000, 0, {0, 0, 0, 0}},
        {2000000000, 2000000000, 0, {0, 0, 0, 0}},
    };
    for (int nFormat = 0; nFormat < 4; nFormat++) {
        const CFormatCase& f = FORMATS[nFormat];
        IDirectDrawSurface* p = Make(f, 13, 7);
        ASSERT_NE(p, nullptr);
        HDC hDC = nullptr;
        ASSERT_EQ(p->GetDC(&hDC), DD_OK);
        SelectObject(hDC, Font(-24));
        SetTextColor(hDC, 0xFFFFFF);
        for (const CCase& c : CASES) {
            SCOPED_TRACE(testing::Message() << f.m_szName << " at " << c.x << "," << c.y);
            EXPECT_TRUE(ExtTextOutA(hDC, c.x, c.y, c.nOptions, &c.rClip, "Wgj\xC9\x80", 5, nullptr));
        }
        ASSERT_EQ(p->ReleaseDC(hDC), DD_OK);
        // Something landed from the pens that overlap the surface.
        std::vector<DWORD> a = Pixels(p, f, 13, 7);
        int nDrawn = 0;
        for (DWORD v : a) nDrawn += v == Native(f, 0xFFFFFF) ? 1 : 0;
        EXPECT_GT(nDrawn, 0) << f.m_szName;
    }
}

TEST_F(GdiTest, ASurfaceContextLocksTheSurfaceUntilReleased) {
    IDirectDrawSurface* p = Make(FORMATS[0], 16, 16);
    ASSERT_NE(p, nullptr);
    DDSURFACEDESC d;
    std::memset(&d, 0, sizeof(d));
    d.dwSize = sizeof(d);
    EXPECT_EQ(p->GetDC(nullptr), DDERR_INVALIDPARAMS);

    // Locked: no context.
    ASSERT_EQ(p->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
    HDC hDC = reinterpret_cast<HDC>(1);
    EXPECT_EQ(p->GetDC(&hDC), DDERR_SURFACEBUSY);
    EXPECT_EQ(hDC, nullptr);
    p->Unlock(d.lpSurface);

    // A context: no lock, no second context, only its own handle releases it.
    ASSERT_EQ(p->GetDC(&hDC), DD_OK);
    ASSERT_NE(hDC, nullptr);
    HDC hOther = nullptr;
    EXPECT_EQ(p->GetDC(&hOther), DDERR_SURFACEBUSY);
    EXPECT_EQ(p->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DDERR_SURFACEBUSY);
    int nDummy = 0;
    EXPECT_EQ(p->ReleaseDC(&nDummy), DDERR_INVALIDPARAMS);
    EXPECT_EQ(p->ReleaseDC(nullptr), DDERR_INVALIDPARAMS);
    EXPECT_EQ(p->ReleaseDC(hDC), DD_OK);
    EXPECT_EQ(p->ReleaseDC(hDC), DDERR_INVALIDPARAMS);
    // A released context is dead: calls on it fail without touching anything.
    EXPECT_EQ(SetTextColor(hDC, 0), GDI_ERROR);
    EXPECT_FALSE(ExtTextOutA(hDC, 0, 0, 0, nullptr, "a", 1, nullptr));
    ASSERT_EQ(p->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
    p->Unlock(d.lpSurface);

    // Lost: no context until restored.
    PlatformLoseAllSurfaces();
    EXPECT_EQ(p->GetDC(&hDC), DDERR_SURFACELOST);
    ASSERT_EQ(p->Restore(), DD_OK);
    ASSERT_EQ(p->GetDC(&hDC), DD_OK);
    EXPECT_EQ(p->ReleaseDC(hDC), DD_OK);

    // A surface that goes while its context is out takes the context along.
    IDirectDrawSurface* q = Make(FORMATS[3], 4, 4);
    ASSERT_NE(q, nullptr);
    ASSERT_EQ(q->GetDC(&hDC), DD_OK);
    m_lSurfaces.pop_back();
    q->Release();
    EXPECT_EQ(SetBkMode(hDC, TRANSPARENT), 0);
}

TEST_F(GdiTest, DeletedAndForeignHandlesAreRefused) {
    IDirectDrawSurface* p = Make(FORMATS[3], 16, 16);
    ASSERT_NE(p, nullptr);
    HDC hDC = nullptr;
    ASSERT_EQ(p->GetDC(&hDC), DD_OK);
    HFONT hFont = MakeFont(-13);
    ASSERT_NE(hFont, nullptr);
    EXPECT_EQ(SelectObject(hDC, hFont), nullptr);
    // A font deleted while selected leaves the context without a font.
    EXPECT_TRUE(DeleteObject(hFont));
    EXPECT_FALSE(DeleteObject(hFont));
    TEXTMETRICA tm;
    EXPECT_FALSE(GetTextMetricsA(hDC, &tm));
    EXPECT_FALSE(ExtTextOutA(hDC, 0, 0, 0, nullptr, "a", 1, nullptr));
    EXPECT_EQ(SelectObject(hDC, hFont), nullptr);
    int nForeign = 0;
    EXPECT_EQ(SelectObject(&nForeign, Font(-13)), nullptr);
    EXPECT_EQ(SelectObject(hDC, &nForeign), nullptr);
    EXPECT_FALSE(DeleteObject(&nForeign));
    EXPECT_EQ(SetBkMode(hDC, 7), 0);
    EXPECT_EQ(p->ReleaseDC(hDC), DD_OK);
    // Sizes no screen has are refused.
    EXPECT_EQ(MakeFont(-100000), nullptr);
    EXPECT_EQ(MakeFont(100000), nullptr);
}

TEST_F(GdiTest, AnUnknownFaceIsReplacedByTheClosestInstalledOne) {
    // fontconfig always offers a match: the name of a face that is not
    // installed gives a usable substitute rather than no font.
    IDirectDrawSurface* p = Make(FORMATS[3], 8, 8);
    ASSERT_NE(p, nullptr);
    HFONT hFont = Font(-13, "No Such Face Installed Here");
    ASSERT_NE(hFont, nullptr);
    HDC hDC = nullptr;
    ASSERT_EQ(p->GetDC(&hDC), DD_OK);
    SelectObject(hDC, hFont);
    TEXTMETRICA tm;
    ASSERT_TRUE(GetTextMetricsA(hDC, &tm));
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 13);
    // Characters fontconfig's name syntax gives meaning to are just a name.
    EXPECT_NE(Font(-13, "Odd:weight=bold,name\\"), nullptr);
    EXPECT_NE(Font(-13, ""), nullptr);
    EXPECT_NE(Font(-13, nullptr), nullptr);
    EXPECT_EQ(p->ReleaseDC(hDC), DD_OK);
}

TEST_F(GdiTest, TheStockSystemFontDrawsAndOutlivesDeletion) {
    IDirectDrawSurface* p = Make(FORMATS[3], 120, 30);
    ASSERT_NE(p, nullptr);
    HGDIOBJ hSystem = GetStockObject(SYSTEM_FONT);
    ASSERT_NE(hSystem, nullptr);
    EXPECT_EQ(GetStockObject(SYSTEM_FONT), hSystem);
    EXPECT_EQ(GetStockObject(SYSTEM_FONT + 1), nullptr);
    EXPECT_TRUE(DeleteObject(hSystem));
    HDC hDC = nullptr;
    ASSERT_EQ(p->GetDC(&hDC), DD_OK);
    EXPECT_FALSE(TextOutA(hDC, 2, 2, "Ab", 2)) << "a new context has no font";
    EXPECT_EQ(SelectObject(hDC, hSystem), nullptr);
    TEXTMETRICA tm;
    ASSERT_TRUE(GetTextMetricsA(hDC, &tm));
    EXPECT_NEAR(tm.tmHeight, GDI_SYSTEM_FONT_HEIGHT, 1);
    SetTextColor(hDC, 0x00FFFFFF);
    EXPECT_TRUE(TextOutA(hDC, 2, 2, "Ab", 2));
    EXPECT_FALSE(TextOutA(hDC, 2, 2, "Ab", -1));
    EXPECT_EQ(p->ReleaseDC(hDC), DD_OK);
    std::vector<DWORD> a = Pixels(p, FORMATS[3], 120, 30);
    int nWhite = 0;
    for (DWORD v : a) nWhite += v == 0xFFFFFF;
    EXPECT_GT(nWhite, 10);
}

// Polygons on a 16x16 surface: the brush fills the pixels whose centres lie
// inside (alternate rule), then the pen outlines the closed figure; what lies
// off the surface is cut.
TEST_F(GdiTest, PolygonsFillTheirInsideAndOutlineTheirEdges) {
    const COLORREF FILL = 0x00336699, LINE = 0x00FFFFFF;
    const DWORD W = 16, H = 16;
    struct CCase {
        const char* szName;
        std::vector<POINT> aPoints;
        bool bBrush, bPen;
        // '.' untouched, 'f' fill, 'l' line; rows of the top-left 10x10 (the
        // rest of the surface must be untouched unless bCoversAll).
        std::vector<std::string> aWant;
        bool bCoversAll;
    };
    const std::vector<CCase> CASES = {
        {"square filled",
         {{2, 2}, {6, 2}, {6, 5}, {2, 5}},
         true,
         false,
         {"..........", "..........", "..ffff....", "..ffff....", "..ffff....", "..........", "..........",
          "..........", "..........", ".........."},
         false},
        {"square outlined",
         {{2, 2}, {6, 2}, {6, 5}, {2, 5}},
         false,
         true,
         {"..........", "..........", "..lllll...", "..l...l...", "..l...l...", "..lllll...", "..........",
          "..........", "..........", ".........."},
         false},
        {"square filled and outlined",
         {{2, 2}, {6, 2}, {6, 5}, {2, 5}},
         true,
         true,
         {"..........", "..........", "..lllll...", "..lfffl...", "..lfffl...", "..lllll...", "..........",
          "..........", "..........", ".........."},
         false},
        // A square inside a square, both walked the same way and joined
        // along a slit: the alternate rule leaves the inner one empty.
        {"square with a hole",
         {{0, 0}, {8, 0}, {8, 8}, {0, 8}, {0, 0}, {2, 2}, {6, 2}, {6, 6}, {2, 6}, {2, 2}},
         true,
         false,
         {"ffffffff..", "ffffffff..", "ff....ff..", "ff....ff..", "ff....ff..", "ff....ff..", "ffffffff..",
          "ffffffff..", "..........", ".........."},
         false},
        {"reaching far past every edge",
         {{-100000, -100000}, {100000, -100000}, {0, 2000000000}},
         true,
         false,
         {},
         true},
        {"a line of two points",
         {{1, 1}, {5, 1}},
         true,
         true,
         {"..........", ".lllll....", "..........", "..........", "..........", "..........", "..........",
          "..........", "..........", ".........."},
         false},
        {"nothing selected", {{2, 2}, {6, 2}, {6, 5}}, false, false, std::vector<std::string>(10, ".........."), false},
    };
    for (const CCase& c : CASES) {
        SCOPED_TRACE(c.szName);
        IDirectDrawSurface* p = Make(FORMATS[3], W, H);
        ASSERT_NE(p, nullptr);
        HDC hDC = nullptr;
        ASSERT_EQ(p->GetDC(&hDC), DD_OK);
        HBRUSH hBrush = CreateSolidBrush(FILL);
        HPEN hPen = CreatePen(PS_SOLID, 1, LINE);
        if (c.bBrush) {
            EXPECT_EQ(SelectObject(hDC, hBrush), nullptr);
        }
        if (c.bPen) {
            EXPECT_EQ(SelectObject(hDC, hPen), nullptr);
        }
        EXPECT_TRUE(Polygon(hDC, c.aPoints.data(), static_cast<int>(c.aPoints.size())));
        EXPECT_TRUE(DeleteObject(hBrush));
        EXPECT_TRUE(DeleteObject(hPen));
        // Deleted while selected: the context draws nothing more.
        EXPECT_TRUE(Polygon(hDC, c.aPoints.data(), static_cast<int>(c.aPoints.size())));
        EXPECT_EQ(p->ReleaseDC(hDC), DD_OK);
        std::vector<DWORD> a = Pixels(p, FORMATS[3], W, H);
        ASSERT_EQ(a.size(), W * H);
        for (DWORD y = 0; y < H; y++) {
            std::string sRow;
            for (DWORD x = 0; x < W; x++) {
                DWORD v = a[y * W + x];
                sRow += v == Untouched(FORMATS[3])      ? '.'
                        : v == Native(FORMATS[3], FILL) ? 'f'
                        : v == Native(FORMATS[3], LINE) ? 'l'
                                                        : '?';
            }
            if (c.bCoversAll) {
                EXPECT_EQ(sRow.find_first_not_of('f'), std::string::npos) << "row " << y << " " << sRow;
            } else if (y < 10) {
                EXPECT_EQ(sRow, c.aWant[y] + "......") << "row " << y;
            } else {
                EXPECT_EQ(sRow, std::string(W, '.')) << "row " << y;
            }
        }
    }
}

TEST_F(GdiTest, APolygonNeedsAContextAndTwoPoints) {
    IDirectDrawSurface* p = Make(FORMATS[0], 8, 8);
    ASSERT_NE(p, nullptr);
    HDC hDC = nullptr;
    ASSERT_EQ(p->GetDC(&hDC), DD_OK);
    const POINT aPoints[3] = {{1, 1}, {6, 1}, {6, 6}};
    EXPECT_FALSE(Polygon(hDC, aPoints, 1));
    EXPECT_FALSE(Polygon(hDC, nullptr, 3));
    int nForeign = 0;
    EXPECT_FALSE(Polygon(&nForeign, aPoints, 3));
    HBRUSH hBrush = CreateSolidBrush(0x0000FF00);
    EXPECT_EQ(SelectObject(&nForeign, hBrush), nullptr);
    SelectObject(hDC, hBrush);
    EXPECT_TRUE(Polygon(hDC, aPoints, 3));
    EXPECT_EQ(p->ReleaseDC(hDC), DD_OK);
    EXPECT_FALSE(Polygon(hDC, aPoints, 3)) << "a released context is dead";
    std::vector<DWORD> a = Pixels(p, FORMATS[0], 8, 8);
    EXPECT_EQ(a[2 * 8 + 5], Native(FORMATS[0], 0x0000FF00));  // inside, in 5-6-5
    EXPECT_EQ(a[5 * 8 + 2], Untouched(FORMATS[0]));           // the other side of the diagonal
    EXPECT_TRUE(DeleteObject(hBrush));
    EXPECT_FALSE(DeleteObject(hBrush));
}

}  // namespace
