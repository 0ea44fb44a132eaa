// The display objects and surfaces: formats, locks, fills, keyed and mirrored
// copies, rectangle checks, lost surfaces, the mode list, flipping and what
// reaches the window.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "DrawTestSupport.h"
#include "WinDraw.h"
#include "WinMessages.h"
#include "WinSystem.h"
#include "WinWindow.h"

namespace {

// Drives the DirectDraw-style interfaces and checks three things: the codes they return, the
// pixels a lock reads back, and the pixels the window presents. The fixture owns a display object,
// at most one window and a list of surfaces. Tests get surfaces from Make, change them with Put,
// Fill or a copy, and read them with Get. For larger comparisons, ReadPixels and WritePixels move
// a whole surface under one lock. Platform calls stand in for the display's modes, its memory and
// its failures; those settings outlast a test, so they have to be put back afterwards.
LRESULT PlainProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(hWnd, nMsg, wParam, lParam);
}

class DrawTest : public ::testing::Test {
protected:
    // A fatal failure here skips the test body but not TearDown, which is why TearDown checks the
    // display object for null.
    void SetUp() override { ASSERT_EQ(DirectDrawCreate(nullptr, &m_pDD, nullptr), DD_OK); }
    // Surfaces go before the display object that made them. The last three calls undo fakes a test
    // may have set, so that the next test does not inherit a mode list, a memory budget or refused
    // restores.
    void TearDown() override {
        for (IDirectDrawSurface* p : m_lSurfaces) p->Release();
        if (m_pDD != nullptr) m_pDD->Release();
        if (m_hWnd != nullptr) DestroyWindow(m_hWnd);
        PlatformSetFakeDisplayModes(nullptr, 0);
        PlatformSetSurfaceMemory(-1, -1);
        PlatformRefuseSurfaceRestore(FALSE);
    }

    // Returns null when creation fails, so a test can expect the refusal. A surface that was made
    // is listed for release in TearDown; a test that releases one itself must also take it off the
    // list, or it would be released twice.
    IDirectDrawSurface* Make(const CFormatCase& f, DWORD w, DWORD h, DWORD dwCaps = DDSCAPS_OFFSCREENPLAIN) {
        DDSURFACEDESC d = SurfaceDesc(f, w, h, dwCaps);
        IDirectDrawSurface* p = nullptr;
        if (m_pDD->CreateSurface(&d, &p, nullptr) != DD_OK) return nullptr;
        m_lSurfaces.push_back(p);
        return p;
    }

    // The class is registered once for the process, as a second registration of the same name
    // would fail. Only the latest handle is kept, so a test should call this once: TearDown
    // destroys just that window.
    HWND MakeWindow(int w, int h) {
        static bool s_bRegistered = false;
        if (!s_bRegistered) {
            WNDCLASSEXA wc = {};
            wc.cbSize = sizeof(wc);
            wc.lpfnWndProc = PlainProc;
            wc.lpszClassName = "DrawTestWindow";
            RegisterClassExA(&wc);
            s_bRegistered = true;
        }
        m_hWnd = CreateWindowExA(0, "DrawTestWindow", "draw", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 20, w, h, nullptr,
                                 nullptr, nullptr, nullptr);
        return m_hWnd;
    }

    // Builds the value from the pixel's bytes, lowest first, so one loop serves 2, 3 and 4 byte
    // pixels: bytes 1F F8 read as 0xF81F. The surface must not be locked already. EXPECT is used
    // because ASSERT cannot return from a function with a result.
    static DWORD Get(IDirectDrawSurface* p, int x, int y) {
        DDSURFACEDESC d = Desc();
        EXPECT_EQ(p->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
        int nBytes = static_cast<int>(d.ddpfPixelFormat.dwRGBBitCount / 8);
        const BYTE* q = static_cast<BYTE*>(d.lpSurface) + y * d.lPitch + x * nBytes;
        DWORD v = 0;
        for (int i = 0; i < nBytes; i++) v |= static_cast<DWORD>(q[i]) << (8 * i);
        p->Unlock(d.lpSurface);
        return v;
    }

    // Writes as many low bytes of v as the pixel has, so higher bits are lost. The step between
    // rows is lPitch, which may be more than the width in bytes.
    static void Put(IDirectDrawSurface* p, int x, int y, DWORD v) {
        DDSURFACEDESC d = Desc();
        ASSERT_EQ(p->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
        int nBytes = static_cast<int>(d.ddpfPixelFormat.dwRGBBitCount / 8);
        BYTE* q = static_cast<BYTE*>(d.lpSurface) + y * d.lPitch + x * nBytes;
        for (int i = 0; i < nBytes; i++) q[i] = static_cast<BYTE>(v >> (8 * i));
        p->Unlock(d.lpSurface);
    }

    // A null rectangle fills the whole surface. A failed ASSERT in here leaves only this helper,
    // so the test itself carries on after it.
    static void Fill(IDirectDrawSurface* p, RECT* pRect, DWORD v) {
        DDBLTFX fx = {sizeof(DDBLTFX), 0, v};
        ASSERT_EQ(p->Blt(pRect, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
    }

    IDirectDraw* m_pDD = nullptr;
    HWND m_hWnd = nullptr;
    // Holds one reference per surface, the one CreateSurface handed out.
    std::vector<IDirectDrawSurface*> m_lSurfaces;
};

TEST_F(DrawTest, EachFormatLocksFillsAndCopiesItsOwnPixels) {
    for (const CFormatCase& f : FORMATS) {
        SCOPED_TRACE(f.m_szName);
        IDirectDrawSurface* a = Make(f, 7, 3);
        IDirectDrawSurface* b = Make(f, 7, 3);
        ASSERT_NE(a, nullptr);
        DDPIXELFORMAT pf;
        ASSERT_EQ(a->GetPixelFormat(&pf), DD_OK);
        EXPECT_EQ(pf.dwRGBBitCount, f.m_nBits);
        EXPECT_EQ(pf.dwRBitMask, f.m_dwRed);
        EXPECT_EQ(pf.dwGBitMask, f.m_dwGreen);

        DDSURFACEDESC d = Desc();
        // A lock on a part returns the address of that part's top left pixel, here one row down
        // and two pixels in, while the description still gives the full width of 7. In 565 the
        // address is the pitch plus 4 bytes past the start.
        RECT r = {2, 1, 5, 3};
        ASSERT_EQ(a->Lock(&r, &d, DDLOCK_WAIT, nullptr), DD_OK);
        EXPECT_GE(d.lPitch, 7 * f.m_nBytes);
        EXPECT_EQ(d.dwWidth, 7u);
        DDSURFACEDESC whole = Desc();
        // Unlocked first because a second lock on a locked surface is refused. The old pointer is
        // afterwards compared as an address and not read through.
        a->Unlock(d.lpSurface);
        ASSERT_EQ(a->Lock(nullptr, &whole, DDLOCK_WAIT, nullptr), DD_OK);
        EXPECT_EQ(static_cast<BYTE*>(d.lpSurface), static_cast<BYTE*>(whole.lpSurface) + d.lPitch + 2 * f.m_nBytes);
        a->Unlock(whole.lpSurface);

        // Mixes two channels so that a swapped byte would show: 0x07E5 in 565 and 0x00FF05 in the
        // 24 and 32 bit formats.
        DWORD nValue = f.m_dwGreen | (f.m_dwBlue & 0x5);
        RECT rFill = {1, 1, 4, 2};
        // The factor is 1 below four bytes and 0 otherwise, as in a 32-bit pixel the top byte is
        // part of the stored value and would be kept.
        Fill(a, &rFill, nValue | 0xFF000000u * (f.m_nBytes < 4));  // bits past the pixel are dropped
        EXPECT_EQ(Get(a, 1, 1), nValue);
        EXPECT_EQ(Get(a, 3, 1), nValue);
        // Right and bottom edges are exclusive: the fill covers columns 1 to 3 of row 1, so column
        // 4 and row 0 keep the zeros a new surface starts with.
        EXPECT_EQ(Get(a, 4, 1), 0u);
        EXPECT_EQ(Get(a, 1, 0), 0u);

        RECT rSrc = {1, 1, 4, 2};
        // Three pixels placed at column 4 end exactly at the last column, 6, in the last row. A
        // rectangle that just touches the edge must be accepted.
        ASSERT_EQ(b->BltFast(4, 2, a, &rSrc, DDBLTFAST_WAIT), DD_OK);
        EXPECT_EQ(Get(b, 4, 2), nValue);
        EXPECT_EQ(Get(b, 6, 2), nValue);
        EXPECT_EQ(Get(b, 3, 2), 0u);
    }
}

TEST_F(DrawTest, RectanglesOutsideASurfaceAreRefusedAndNothingIsWritten) {
    IDirectDrawSurface* a = Make(FORMATS[3], 8, 8);
    IDirectDrawSurface* b = Make(FORMATS[3], 4, 4);
    struct Case {
        RECT m_rDest;
        RECT m_rSrc;
    };
    // In order: destination past the left, destination past the right and bottom, an empty
    // destination, a source wider than its surface, a source with its right before its left, and a
    // source above the top. They are refused outright, not clipped to what fits.
    const Case cases[] = {
        {{-1, 0, 3, 3}, {0, 0, 4, 4}}, {{6, 6, 10, 10}, {0, 0, 4, 4}}, {{2, 2, 2, 5}, {0, 0, 4, 4}},
        {{0, 0, 4, 4}, {0, 0, 5, 4}},  {{0, 0, 4, 4}, {3, 0, 1, 4}},   {{0, 0, 4, 4}, {0, -2, 4, 2}},
    };
    // The surfaces get different colours so that a stray pixel copied from b stands out in the
    // final scan of a.
    Fill(a, nullptr, 0x111111);
    Fill(b, nullptr, 0x222222);
    for (const Case& c : cases) {
        RECT rDest = c.m_rDest;
        RECT rSrc = c.m_rSrc;
        EXPECT_EQ(a->Blt(&rDest, b, &rSrc, DDBLT_WAIT, nullptr), DDERR_INVALIDRECT);
    }
    RECT rLock = {5, 5, 9, 9};
    DDSURFACEDESC d = Desc();
    EXPECT_EQ(a->Lock(&rLock, &d, DDLOCK_WAIT, nullptr), DDERR_INVALIDRECT);
    RECT rSrc = {0, 0, 4, 4};
    EXPECT_EQ(a->BltFast(5, 0, b, &rSrc, DDBLTFAST_WAIT), DDERR_INVALIDRECT);
    // The position is unsigned, so this is -2 in 32 bits. Adding the width of 4 wraps round to 2,
    // which would pass a check on the sum alone.
    EXPECT_EQ(a->BltFast(0xFFFFFFFEu, 0, b, &rSrc, DDBLTFAST_WAIT), DDERR_INVALIDRECT);
    DDBLTFX fx = {sizeof(DDBLTFX), 0, 0x333333};
    RECT rFill = {7, 7, 9, 8};
    EXPECT_EQ(a->Blt(&rFill, nullptr, nullptr, DDBLT_COLORFILL, &fx), DDERR_INVALIDRECT);
    for (int y = 0; y < 8; y++) {
        for (int x = 0; x < 8; x++) ASSERT_EQ(Get(a, x, y), 0x111111u) << x << "," << y;
    }
}

TEST_F(DrawTest, KeyedCopiesLeaveTheDestinationUnderKeyPixels) {
    for (const CFormatCase& f : FORMATS) {
        SCOPED_TRACE(f.m_szName);
        IDirectDrawSurface* src = Make(f, 3, 1);
        IDirectDrawSurface* dest = Make(f, 3, 1);
        Put(src, 0, 0, f.m_dwGreen);
        Put(src, 1, 0, f.m_dwRed);
        Put(src, 2, 0, f.m_dwGreen);
        Fill(dest, nullptr, f.m_dwBlue);
        RECT r = {0, 0, 3, 1};
        // Asking for a keyed copy before the source has a key is an error, not a plain copy.
        EXPECT_EQ(dest->BltFast(0, 0, src, &r, DDBLTFAST_SRCCOLORKEY), DDERR_NOCOLORKEY);
        // The key is a range with both ends included; equal ends make it a single colour. It
        // belongs to the source surface, and only copies that ask for it use it.
        DDCOLORKEY key = {f.m_dwGreen, f.m_dwGreen};
        ASSERT_EQ(src->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
        ASSERT_EQ(dest->BltFast(0, 0, src, &r, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT), DD_OK);
        EXPECT_EQ(Get(dest, 0, 0), f.m_dwBlue);
        EXPECT_EQ(Get(dest, 1, 0), f.m_dwRed);
        EXPECT_EQ(Get(dest, 2, 0), f.m_dwBlue);
        // Unkeyed, every pixel goes across.
        ASSERT_EQ(dest->Blt(&r, src, &r, DDBLT_WAIT, nullptr), DD_OK);
        EXPECT_EQ(Get(dest, 0, 0), f.m_dwGreen);
    }
}

TEST_F(DrawTest, MirroredCopiesReverseRowsColumnsOrBoth) {
    struct Case {
        DWORD m_dwFx;
        DWORD m_aExpected[6];
    };
    // Source 3 by 2: 1 2 3 / 4 5 6.
    const Case cases[] = {
        {0, {1, 2, 3, 4, 5, 6}},
        {DDBLTFX_MIRRORLEFTRIGHT, {3, 2, 1, 6, 5, 4}},
        {DDBLTFX_MIRRORUPDOWN, {4, 5, 6, 1, 2, 3}},
        {DDBLTFX_MIRRORLEFTRIGHT | DDBLTFX_MIRRORUPDOWN, {6, 5, 4, 3, 2, 1}},
    };
    IDirectDrawSurface* src = Make(FORMATS[0], 3, 2);
    IDirectDrawSurface* dest = Make(FORMATS[0], 3, 2);
    for (int i = 0; i < 6; i++) Put(src, i % 3, i / 3, static_cast<DWORD>(i + 1));
    // Set before the unkeyed copies too, so those also show that a key on the source is ignored
    // unless DDBLT_KEYSRC is given.
    DDCOLORKEY key = {5, 5};
    src->SetColorKey(DDCKEY_SRCBLT, &key);
    for (const Case& c : cases) {
        // The same fx serves both copies; its last member is the fill colour, which a copy does
        // not need.
        DDBLTFX fx = {sizeof(DDBLTFX), c.m_dwFx, 0};
        ASSERT_EQ(dest->Blt(nullptr, src, nullptr, DDBLT_DDFX | DDBLT_WAIT, &fx), DD_OK);
        for (int i = 0; i < 6; i++) EXPECT_EQ(Get(dest, i % 3, i / 3), c.m_aExpected[i]) << c.m_dwFx << " at " << i;
        // Mirrored and keyed: the key pixel (5) keeps what lies under it.
        Fill(dest, nullptr, 9);
        ASSERT_EQ(dest->Blt(nullptr, src, nullptr, DDBLT_DDFX | DDBLT_KEYSRC, &fx), DD_OK);
        for (int i = 0; i < 6; i++) {
            // The gap moves with the mirrored pixel: reversed left to right, the source's 5 stays
            // at index 4, and upside down it lands at index 1, where the 9 remains.
            DWORD nWant = c.m_aExpected[i] == 5 ? 9 : c.m_aExpected[i];
            EXPECT_EQ(Get(dest, i % 3, i / 3), nWant);
        }
    }
}

// Source columns 0 to 3 and destination columns 2 to 5 share two columns. Copying pixel by pixel
// from the left would read columns already overwritten and end as 1 2 1 2 1 2.
TEST_F(DrawTest, CopyWithinOneSurfaceReadsTheSourceBeforeWriting) {
    IDirectDrawSurface* a = Make(FORMATS[3], 6, 1);
    for (int x = 0; x < 6; x++) Put(a, x, 0, static_cast<DWORD>(x + 1));
    RECT rSrc = {0, 0, 4, 1};
    RECT rDest = {2, 0, 6, 1};
    ASSERT_EQ(a->Blt(&rDest, a, &rSrc, 0, nullptr), DD_OK);
    const DWORD aWant[6] = {1, 2, 1, 2, 3, 4};
    for (int x = 0; x < 6; x++) EXPECT_EQ(Get(a, x, 0), aWant[x]);
}

// Every pixel of a surface as values, row by row, and back.
std::vector<DWORD> ReadPixels(IDirectDrawSurface* p) {
    DDSURFACEDESC d = Desc();
    std::vector<DWORD> v;
    EXPECT_EQ(p->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
    // Desc zeroed the pointer, so if a failed lock left it that way, the empty result fails the
    // caller's comparison instead of reading through null.
    if (d.lpSurface == nullptr) return v;
    const int nBytes = static_cast<int>(d.ddpfPixelFormat.dwRGBBitCount / 8);
    for (DWORD y = 0; y < d.dwHeight; y++) {
        for (DWORD x = 0; x < d.dwWidth; x++) {
            const BYTE* q = static_cast<BYTE*>(d.lpSurface) + y * d.lPitch + x * nBytes;
            DWORD n = 0;
            for (int i = 0; i < nBytes; i++) n |= static_cast<DWORD>(q[i]) << (8 * i);
            v.push_back(n);
        }
    }
    p->Unlock(d.lpSurface);
    return v;
}

// Expects width times height values with no padding between rows, so v is indexed by the width and
// the surface by its pitch.
void WritePixels(IDirectDrawSurface* p, const std::vector<DWORD>& v) {
    DDSURFACEDESC d = Desc();
    ASSERT_EQ(p->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
    const int nBytes = static_cast<int>(d.ddpfPixelFormat.dwRGBBitCount / 8);
    for (DWORD y = 0; y < d.dwHeight; y++) {
        for (DWORD x = 0; x < d.dwWidth; x++) {
            BYTE* q = static_cast<BYTE*>(d.lpSurface) + y * d.lPitch + x * nBytes;
            for (int i = 0; i < nBytes; i++) q[i] = static_cast<BYTE>(v[y * d.dwWidth + x] >> (8 * i));
        }
    }
    p->Unlock(d.lpSurface);
}

// Copies checked against a reference worked out pixel by pixel here: widths on
// and around the row copies' block of pixels, a source rectangle starting at an
// odd column, keys that hit no pixel, some or all of them, key ranges whose
// ends lie next to source pixels, keys with bits past the pixel's size, a
// destination holding the key colour, mirrored rows, keyed mirrored rows and
// stretched ones.
TEST_F(DrawTest, CopiesMatchAPixelByPixelReference) {
    struct Case {
        int m_nWidth;      // of the source rectangle
        int m_nDestWidth;  // stretched or shrunk where it differs
        DWORD m_dwFlags;
        DWORD m_dwFx;
    };
    const DWORD KEY = DDBLT_KEYSRC;
    const DWORD FX = DDBLT_DDFX;
    const DWORD LR = DDBLTFX_MIRRORLEFTRIGHT;
    const DWORD UD = DDBLTFX_MIRRORUPDOWN;
    std::vector<Case> cases;
    // Five kinds of copy for each of twelve widths, plus the four stretched or shrunk ones below,
    // make 64 cases. With seven keys and four formats that is 1792 copies.
    for (int nWidth : {1, 7, 15, 16, 17, 31, 32, 33, 50, 64, 67, 150}) {
        cases.push_back({nWidth, nWidth, 0, 0});
        cases.push_back({nWidth, nWidth, KEY, 0});
        cases.push_back({nWidth, nWidth, FX, LR});
        cases.push_back({nWidth, nWidth, FX | KEY, LR});
        cases.push_back({nWidth, nWidth, FX | KEY, LR | UD});
    }
    cases.push_back({7, 15, 0, 0});
    cases.push_back({7, 15, KEY, 0});
    cases.push_back({33, 20, FX | KEY, LR});
    cases.push_back({33, 70, FX, LR | UD});
    struct Key {
        int m_nEvery;   // every n-th source pixel in the key's range: 0 none, 1 all
        DWORD m_nSpan;  // of the key's range
        int m_nRun;     // or, where not 0, runs of this many pixels in it and as many out of it
    };
    // Runs put wholly keyed, wholly drawn and mixed vector blocks in one row,
    // with keyed pixels at a block's either end.
    const Key keys[] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 2, 0}, {1, 4, 0}, {0, 0, 5}, {0, 1, 40}};
    const int HEIGHT = 3;
    // A fixed start gives the same pixels on each run, so a failure can be repeated.
    DWORD nSeed = 12345;
    auto next = [&nSeed]() {
        nSeed = nSeed * 214013u + 2531011u;
        // The low bits of such a generator repeat after few steps. Swapping the halves puts the
        // better bits at the bottom, where the mask for small pixels keeps them.
        return (nSeed >> 16) | (nSeed << 16);
    };
    for (const CFormatCase& f : FORMATS) {
        // Four bytes are handled apart because shifting a 32-bit value by 32 is undefined.
        const DWORD nMask = f.m_nBytes == 4 ? 0xFFFFFFFFu : (1u << (8 * f.m_nBytes)) - 1;
        // The added 1 leaves room for a value just below the key with the same green: in 565 the
        // key is 0x07E1 and its lower neighbour 0x07E0.
        const DWORD nKey = f.m_dwGreen | 0x1;  // the key's low end; the bits past the pixel are dropped
        for (const Case& c : cases) {
            for (const Key& k : keys) {
                SCOPED_TRACE(testing::Message()
                             << f.m_szName << " width " << c.m_nWidth << "->" << c.m_nDestWidth << " flags "
                             << c.m_dwFlags << " fx " << c.m_dwFx << " every " << k.m_nEvery << " span " << k.m_nSpan
                             << " run " << k.m_nRun);
                // The surfaces are larger than the rectangles. The destination has three spare
                // columns on the left, two on the right and a spare row above and below, so a
                // write outside the rectangle is noticed.
                const int nSrcW = c.m_nWidth + 2;
                const int nDestW = c.m_nDestWidth + 5;
                IDirectDrawSurface* src = Make(f, static_cast<DWORD>(nSrcW), HEIGHT + 1);
                IDirectDrawSurface* dest = Make(f, static_cast<DWORD>(nDestW), HEIGHT + 2);
                ASSERT_NE(src, nullptr);
                ASSERT_NE(dest, nullptr);
                const DWORD nHigh = nKey + k.m_nSpan;
                std::vector<DWORD> aSrc(static_cast<size_t>(nSrcW) * (HEIGHT + 1));
                for (size_t i = 0; i < aSrc.size(); i++) {
                    DWORD v = next() & nMask;
                    if (i % 4 == 1) v = nKey - 1;   // just below the key
                    if (i % 4 == 3) v = nHigh + 1;  // just above it
                    // Random values that happen to fall within the key's range are moved just
                    // below it, so that only the two lines after this decide which pixels are
                    // keyed. The order matters, as later assignments win.
                    if (v >= nKey && v <= nHigh) v = nKey - 1;
                    // The remainder spreads values over the range: with every pixel keyed and a
                    // span of 4, i % 5 reaches both ends and the three values between.
                    if (k.m_nEvery != 0 && i % static_cast<size_t>(k.m_nEvery) == 0) v = nKey + i % (k.m_nSpan + 1);
                    // With runs of 5, pixels 0 to 4 are keyed and 5 to 9 are not. The count runs
                    // on across rows, so rows need not start at the same point of a run.
                    if (k.m_nRun != 0 && i / static_cast<size_t>(k.m_nRun) % 2 == 0) v = nKey + i % (k.m_nSpan + 1);
                    aSrc[i] = v;
                }
                std::vector<DWORD> aDest(static_cast<size_t>(nDestW) * (HEIGHT + 2));
                // Key colours already in the destination must make no difference, since the key is
                // tested against the source alone.
                for (size_t i = 0; i < aDest.size(); i++) aDest[i] = i % 3 == 0 ? nKey : next() & nMask;
                WritePixels(src, aSrc);
                WritePixels(dest, aDest);
                // In 565 this gives 0xFFFF07E1 for the low end. Compared as it stands, it would
                // match no 16-bit pixel, so the copy has to cut the key to the pixel's size.
                DDCOLORKEY key = {nKey | ~nMask, nHigh | ~nMask};
                ASSERT_EQ(src->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);

                RECT rSrc = {1, 1, 1 + c.m_nWidth, 1 + HEIGHT};
                RECT rDest = {3, 1, 3 + c.m_nDestWidth, 1 + HEIGHT};
                DDBLTFX fx = {sizeof(DDBLTFX), c.m_dwFx, 0};
                ASSERT_EQ(dest->Blt(&rDest, src, &rSrc, c.m_dwFlags | DDBLT_WAIT, &fx), DD_OK);

                // Starts as the old destination, so skipped key pixels and the spare border are
                // expected unchanged.
                std::vector<DWORD> aWant = aDest;
                for (int dy = 0; dy < HEIGHT; dy++) {
                    const int sy = (c.m_dwFx & UD) ? HEIGHT - 1 - dy : dy;
                    for (int dx = 0; dx < c.m_nDestWidth; dx++) {
                        // Scaled first, rounding down, and mirrored afterwards. Shrinking 33 to
                        // 20, destination column 0 comes from source column 32; mirroring first
                        // would scale column 19 and give 31.
                        int sx = dx * c.m_nWidth / c.m_nDestWidth;
                        if (c.m_dwFx & LR) sx = c.m_nWidth - 1 - sx;
                        const DWORD v = aSrc[static_cast<size_t>(rSrc.top + sy) * nSrcW + rSrc.left + sx];
                        if ((c.m_dwFlags & KEY) && v >= nKey && v <= nHigh) continue;
                        aWant[static_cast<size_t>(rDest.top + dy) * nDestW + rDest.left + dx] = v;
                    }
                }
                ASSERT_EQ(ReadPixels(dest), aWant);
            }
        }
        // Frees this format's 896 surfaces before the next format begins. The list must be cleared
        // as well, or TearDown would release them again.
        for (IDirectDrawSurface* p : m_lSurfaces) p->Release();
        m_lSurfaces.clear();
    }
}

TEST_F(DrawTest, LockedSurfacesAreBusyAndDifferentFormatsDoNotMix) {
    IDirectDrawSurface* a = Make(FORMATS[0], 4, 4);
    IDirectDrawSurface* b = Make(FORMATS[0], 4, 4);
    IDirectDrawSurface* c = Make(FORMATS[1], 4, 4);
    DDSURFACEDESC d = Desc();
    ASSERT_EQ(a->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
    DDSURFACEDESC d2 = Desc();
    // The wait flag does not help here: a second lock returns busy at once, and a locked surface
    // cannot be the source of a copy either.
    EXPECT_EQ(a->Lock(nullptr, &d2, DDLOCK_WAIT, nullptr), DDERR_SURFACEBUSY);
    EXPECT_EQ(b->Blt(nullptr, a, nullptr, 0, nullptr), DDERR_SURFACEBUSY);
    EXPECT_EQ(a->Unlock(d.lpSurface), DD_OK);
    EXPECT_EQ(a->Unlock(d.lpSurface), DDERR_NOTLOCKED);
    // Both formats have 16 bits per pixel and differ only in their masks, so comparing bit counts
    // would not be enough.
    EXPECT_EQ(b->Blt(nullptr, c, nullptr, 0, nullptr), DDERR_INVALIDPIXELFORMAT);
    // The caller must fill in dwSize before locking. The surface is unlocked by now, so the
    // refusal comes from the size and not from a lock.
    d2.dwSize = 12;
    EXPECT_EQ(a->Lock(nullptr, &d2, DDLOCK_WAIT, nullptr), DDERR_INVALIDPARAMS);
}

TEST_F(DrawTest, LostSurfacesRefuseWorkUntilRestoredAndComeBackEmpty) {
    IDirectDrawSurface* a = Make(FORMATS[3], 4, 4);
    IDirectDrawSurface* b = Make(FORMATS[3], 4, 4);
    Fill(a, nullptr, 0x123456);
    PlatformLoseAllSurfaces();
    EXPECT_EQ(a->IsLost(), DDERR_SURFACELOST);
    DDSURFACEDESC d = Desc();
    EXPECT_EQ(a->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DDERR_SURFACELOST);
    EXPECT_EQ(b->Blt(nullptr, a, nullptr, 0, nullptr), DDERR_SURFACELOST);
    PlatformRefuseSurfaceRestore(TRUE);
    // A refused restore leaves the surface lost, so the caller can try again later.
    EXPECT_EQ(a->Restore(), DDERR_WRONGMODE);
    EXPECT_EQ(a->IsLost(), DDERR_SURFACELOST);
    PlatformRefuseSurfaceRestore(FALSE);
    EXPECT_EQ(a->Restore(), DD_OK);
    EXPECT_EQ(a->IsLost(), DD_OK);
    // Restoring brings back the memory but not the picture: 0x123456 is gone and the surface must
    // be drawn again. It also works on one surface at a time, so b stays lost.
    EXPECT_EQ(Get(a, 0, 0), 0u);
    EXPECT_EQ(b->IsLost(), DDERR_SURFACELOST);
}

// The context must point to a vector of DDSURFACEDESC, as the cast is not checked. Each
// description is copied, and the returned value asks for the next mode.
HRESULT CollectMode(DDSURFACEDESC* pDesc, LPVOID pContext) {
    static_cast<std::vector<DDSURFACEDESC>*>(pContext)->push_back(*pDesc);
    return DDENUMRET_OK;
}

// Dropping the 8-bit mode leaves four. Without refresh rates, the 60 and 75 entries of 800x600 at
// 16 bits count as one with a rate of 0, leaving three. The TRUE entry is the 555 layout, hence
// the red mask 0x7C00.
TEST_F(DrawTest, TheFakeModeListIsEnumeratedWithOrWithoutRefreshRates) {
    const PLATFORMDISPLAYMODE modes[] = {
        {800, 600, 16, 60, FALSE}, {800, 600, 16, 75, FALSE}, {800, 600, 32, 60, FALSE},
        {640, 480, 16, 60, TRUE},  {800, 600, 8, 60, FALSE},
    };
    PlatformSetFakeDisplayModes(modes, 5);
    std::vector<DDSURFACEDESC> lAll, lPlain, lFiltered;
    m_pDD->EnumDisplayModes(DDEDM_REFRESHRATES, nullptr, &lAll, CollectMode);
    m_pDD->EnumDisplayModes(0, nullptr, &lPlain, CollectMode);
    DDSURFACEDESC filter = Desc();
    // The flags say which fields of the filter count, so only the width is compared here.
    filter.dwFlags = DDSD_WIDTH;
    filter.dwWidth = 640;
    m_pDD->EnumDisplayModes(DDEDM_REFRESHRATES, &filter, &lFiltered, CollectMode);
    ASSERT_EQ(lAll.size(), 4u);  // no 8-bit mode
    EXPECT_EQ(lAll[1].dwRefreshRate, 75u);
    ASSERT_EQ(lPlain.size(), 3u);
    EXPECT_EQ(lPlain[0].dwRefreshRate, 0u);
    ASSERT_EQ(lFiltered.size(), 1u);
    EXPECT_EQ(lFiltered[0].ddpfPixelFormat.dwRBitMask, 0x7C00u);
}

TEST_F(DrawTest, DisplayModesNeedTheExclusiveLevelAndAModeOfTheList) {
    const PLATFORMDISPLAYMODE modes[] = {{320, 200, 16, 60, TRUE}, {320, 200, 24, 70, FALSE}};
    PlatformSetFakeDisplayModes(modes, 2);
    HWND hWnd = MakeWindow(320, 200);
    ASSERT_NE(hWnd, nullptr);
    EXPECT_EQ(m_pDD->SetDisplayMode(320, 200, 16, 0, 0), DDERR_NOEXCLUSIVEMODE);
    ASSERT_EQ(m_pDD->SetCooperativeLevel(hWnd, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
    EXPECT_EQ(m_pDD->SetDisplayMode(320, 200, 32, 0, 0), DDERR_INVALIDMODE);
    // The list has 24 bits only at a rate of 70, so asking for 60 fails. A rate of 0, as in the
    // call below, accepts whatever the list offers.
    EXPECT_EQ(m_pDD->SetDisplayMode(320, 200, 24, 60, 0), DDERR_INVALIDMODE);
    ASSERT_EQ(m_pDD->SetDisplayMode(320, 200, 16, 0, 0), DD_OK);
    DDSURFACEDESC mode = Desc();
    ASSERT_EQ(m_pDD->GetDisplayMode(&mode), DD_OK);
    EXPECT_EQ(mode.dwWidth, 320u);
    EXPECT_EQ(mode.ddpfPixelFormat.dwGBitMask, 0x03E0u);
    m_pDD->RestoreDisplayMode();

    PlatformFailExclusiveLevel(DDERR_EXCLUSIVEMODEALREADYSET);
    EXPECT_EQ(m_pDD->SetCooperativeLevel(hWnd, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DDERR_EXCLUSIVEMODEALREADYSET);
    // TearDown does not reset this setting, so it has to be cleared here or later tests could not
    // go exclusive.
    PlatformFailExclusiveLevel(DD_OK);
}

// A full-screen flipping chain of each format: Flip shows the back buffer, and
// the picture SDL shows has the colours the surface holds.
TEST_F(DrawTest, FlipShowsTheBackBufferInEachFormat) {
    HWND hWnd = MakeWindow(64, 48);
    ASSERT_NE(hWnd, nullptr);
    for (const CFormatCase& f : FORMATS) {
        SCOPED_TRACE(f.m_szName);
        // Two formats share 16 bits, so the last member picks the 555 layout by its green mask.
        const PLATFORMDISPLAYMODE mode = {64, 48, f.m_nBits, 60, f.m_dwGreen == 0x03E0};
        PlatformSetFakeDisplayModes(&mode, 1);
        IDirectDraw* pDD = nullptr;
        ASSERT_EQ(DirectDrawCreate(nullptr, &pDD, nullptr), DD_OK);
        ASSERT_EQ(pDD->SetCooperativeLevel(hWnd, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
        ASSERT_EQ(pDD->SetDisplayMode(64, 48, f.m_nBits, 0, 0), DD_OK);
        // No pixel format is given: the chain takes that of the display mode, which therefore has
        // to be set first.
        DDSURFACEDESC d = Desc();
        d.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
        d.dwBackBufferCount = 1;
        d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_VIDEOMEMORY;
        IDirectDrawSurface* pFront = nullptr;
        ASSERT_EQ(pDD->CreateSurface(&d, &pFront, nullptr), DD_OK);
        DDSCAPS caps = {DDSCAPS_BACKBUFFER};
        IDirectDrawSurface* pBack = nullptr;
        ASSERT_EQ(pFront->GetAttachedSurface(&caps, &pBack), DD_OK);

        RECT rLeft = {0, 0, 32, 48};
        RECT rRight = {32, 0, 64, 48};
        Fill(pBack, &rLeft, f.m_dwRed);
        Fill(pBack, &rRight, f.m_dwBlue | f.m_dwGreen);
        DWORD nBefore = PlatformPresentedFrameCount();
        ASSERT_EQ(pFront->Flip(nullptr, DDFLIP_WAIT), DD_OK);
        EXPECT_EQ(PlatformPresentedFrameCount(), nBefore + 1);
        EXPECT_EQ(Get(pFront, 0, 0), f.m_dwRed);
        EXPECT_EQ(Get(pBack, 0, 0), 0u);  // the buffers were swapped
        DWORD nRgb = 0;
        ASSERT_TRUE(PlatformReadPresentedPixel(hWnd, 5, 5, &nRgb));
        // Only the top five bits of each channel are compared, as the lower ones depend on how a
        // 5-bit value is widened to 8.
        EXPECT_EQ(nRgb & 0xF80000, 0xF80000u);
        EXPECT_EQ(nRgb & 0x00F8F8, 0u);
        ASSERT_TRUE(PlatformReadPresentedPixel(hWnd, 60, 40, &nRgb));
        EXPECT_EQ(nRgb & 0x00F8F8, 0x00F8F8u);
        EXPECT_EQ(nRgb & 0xF80000, 0u);
        // This surface is not in the fixture's list, so it is released here, before the display
        // object of this round.
        pFront->Release();
        pDD->RestoreDisplayMode();
        pDD->Release();
    }
}

TEST_F(DrawTest, AChainWithoutVideoMemoryCopiesTheBackBufferOnFlip) {
    const PLATFORMDISPLAYMODE mode = {32, 32, 32, 60, FALSE};
    PlatformSetFakeDisplayModes(&mode, 1);
    // No video memory at all. A chain that insists on it is refused, and the same request without
    // that flag succeeds.
    PlatformSetSurfaceMemory(0, -1);
    HWND hWnd = MakeWindow(32, 32);
    ASSERT_EQ(m_pDD->SetCooperativeLevel(hWnd, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
    ASSERT_EQ(m_pDD->SetDisplayMode(32, 32, 32, 0, 0), DD_OK);
    DDSURFACEDESC d = Desc();
    d.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    d.dwBackBufferCount = 1;
    d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_VIDEOMEMORY;
    IDirectDrawSurface* pFront = nullptr;
    EXPECT_EQ(m_pDD->CreateSurface(&d, &pFront, nullptr), DDERR_OUTOFVIDEOMEMORY);
    d.ddsCaps.dwCaps &= ~DDSCAPS_VIDEOMEMORY;
    ASSERT_EQ(m_pDD->CreateSurface(&d, &pFront, nullptr), DD_OK);
    m_lSurfaces.push_back(pFront);
    DDSCAPS caps = {DDSCAPS_BACKBUFFER};
    IDirectDrawSurface* pBack = nullptr;
    ASSERT_EQ(pFront->GetAttachedSurface(&caps, &pBack), DD_OK);
    Fill(pBack, nullptr, 0xABCDEF);
    ASSERT_EQ(pFront->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    EXPECT_EQ(Get(pFront, 3, 3), 0xABCDEFu);
    // The back buffer still holds the picture after the flip, whereas in a video memory chain it
    // would now hold the old front. Code that draws only changes must allow for both.
    EXPECT_EQ(Get(pBack, 3, 3), 0xABCDEFu);
}

TEST_F(DrawTest, MemoryBudgetsDecideWhereSurfacesGo) {
    // Each budget is 16384 bytes, exactly one 64x64 surface of 32 bits, first for video and then
    // for system memory.
    PlatformSetSurfaceMemory(64 * 64 * 4, 64 * 64 * 4);
    EXPECT_NE(Make(FORMATS[3], 64, 64, DDSCAPS_OFFSCREENPLAIN | DDSCAPS_VIDEOMEMORY), nullptr);
    // A request that names video memory fails when it is full and does not fall back to system
    // memory. The next one names neither, so it goes to system memory, and with both full the last
    // is refused.
    EXPECT_EQ(Make(FORMATS[3], 64, 64, DDSCAPS_OFFSCREENPLAIN | DDSCAPS_VIDEOMEMORY), nullptr);
    IDirectDrawSurface* p = Make(FORMATS[3], 64, 64, DDSCAPS_OFFSCREENPLAIN);  // the driver chooses
    ASSERT_NE(p, nullptr);
    DDSURFACEDESC d = Desc();
    p->GetSurfaceDesc(&d);
    EXPECT_TRUE(d.ddsCaps.dwCaps & DDSCAPS_SYSTEMMEMORY);
    EXPECT_EQ(Make(FORMATS[3], 64, 64, DDSCAPS_OFFSCREENPLAIN), nullptr);
    // Released memory can be used again.
    m_lSurfaces.front()->Release();
    // Taken off the list because it has just been released; TearDown would otherwise release it a
    // second time.
    m_lSurfaces.erase(m_lSurfaces.begin());
    EXPECT_NE(Make(FORMATS[3], 64, 64, DDSCAPS_OFFSCREENPLAIN | DDSCAPS_VIDEOMEMORY), nullptr);
}

// Windowed: the primary stands for the desktop; a copy to the client area shows
// in the window and a copy reaching past the client area is clipped.
TEST_F(DrawTest, WindowedPrimaryShowsWhatLandsInTheClientArea) {
    HWND hWnd = MakeWindow(40, 30);
    ASSERT_NE(hWnd, nullptr);
    ASSERT_EQ(m_pDD->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
    DDSURFACEDESC d = Desc();
    d.dwFlags = DDSD_CAPS;
    d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    IDirectDrawSurface* pFront = nullptr;
    ASSERT_EQ(m_pDD->CreateSurface(&d, &pFront, nullptr), DD_OK);
    m_lSurfaces.push_back(pFront);
    IDirectDrawClipper* pClipper = nullptr;
    ASSERT_EQ(m_pDD->CreateClipper(0, &pClipper, nullptr), DD_OK);
    ASSERT_EQ(pClipper->SetHWnd(0, hWnd), DD_OK);
    ASSERT_EQ(pFront->SetClipper(pClipper), DD_OK);
    // The primary keeps its own reference to the clipper, so the test can give up its own at once.
    pClipper->Release();

    DDSURFACEDESC mode = Desc();
    m_pDD->GetDisplayMode(&mode);
    CFormatCase desktop = FORMATS[3];
    // Copies between different formats are refused, so the back surface has to match the
    // desktop's. Bits and green mask together tell 565 from 555; without a match the 32-bit format
    // is used.
    for (const CFormatCase& f : FORMATS) {
        if (f.m_nBits == mode.ddpfPixelFormat.dwRGBBitCount && f.m_dwGreen == mode.ddpfPixelFormat.dwGBitMask)
            desktop = f;
    }
    IDirectDrawSurface* pBack = Make(desktop, 40, 30);
    Fill(pBack, nullptr, desktop.m_dwRed);
    POINT pt = {0, 0};
    // The primary is addressed in screen coordinates, so the client area's origin has to be
    // converted first.
    ClientToScreen(hWnd, &pt);
    // The size stays 40 by 30, so nothing is stretched. Moved 10 to the left, the copy covers
    // client columns 0 to 29: column 5 turns red and column 35 stays black.
    RECT rDest = {pt.x - 10, pt.y, pt.x + 30, pt.y + 30};  // reaches left of the window
    ASSERT_EQ(pFront->Blt(&rDest, pBack, nullptr, DDBLT_WAIT, nullptr), DD_OK);
    DWORD nRgb = 0;
    ASSERT_TRUE(PlatformReadPresentedPixel(hWnd, 5, 5, &nRgb));
    EXPECT_EQ(nRgb & 0xF80000, 0xF80000u);
    ASSERT_TRUE(PlatformReadPresentedPixel(hWnd, 35, 5, &nRgb));
    EXPECT_EQ(nRgb, 0u);  // not reached by the copy
    // Checked only where the column is sure not to be negative: with the client area at 3, pt.x -
    // 5 would be -2.
    if (pt.x >= 10) {
        EXPECT_EQ(Get(pFront, pt.x - 5, pt.y), 0u);  // outside the window: clipped away
    }
}

}  // namespace
