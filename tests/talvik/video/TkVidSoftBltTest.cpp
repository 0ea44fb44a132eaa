// The blitter: which routine each kind of copy takes, and the processor copies
// giving the same pixels as the display's own.
#include "VideoTestSupport.h"

namespace {

// The copies the processor's routines make: plain, keyed, mirrored either
// way, and keyed while mirrored one way and both ways.
struct SCopyMode {
    // Passed to the copy routine as its flags argument. DDBLT_KEYSRC in it also decides whether a
    // test calls SoftwareKeyedBlt or SoftwareBlt.
    DWORD m_dwFlags;
    // Goes into the second member of DDBLTFX. A mode with mirror bits here also carries DDBLT_DDFX
    // in its flags, since DirectDraw reads the effects member just when that flag is set.
    DWORD m_dwFx;
};
const SCopyMode COPY_MODES[] = {
    {0, 0},
    {DDBLT_KEYSRC, 0},
    {DDBLT_DDFX, DDBLTFX_MIRRORLEFTRIGHT},
    {DDBLT_DDFX, DDBLTFX_MIRRORUPDOWN},
    {DDBLT_DDFX | DDBLT_KEYSRC, DDBLTFX_MIRRORLEFTRIGHT},
    {DDBLT_DDFX | DDBLT_KEYSRC, DDBLTFX_MIRRORLEFTRIGHT | DDBLTFX_MIRRORUPDOWN},
};

// Brings up a 16-bit mode and owns the surfaces a test makes. Read and Write treat a pixel as one
// WORD, so they fit surfaces of that depth and no other.
class SoftBltTest : public VideoTest {
protected:
    void SetUp() override {
        VideoTest::SetUp();
        OfferDepth(AllDepths()[0]);
        WriteDepth(16);
        m_pMode = BringUp(TRUE);
        ASSERT_NE(m_pMode, nullptr);
    }
    void TearDown() override {
        // The surfaces come from the video mode, so their references are given up before the base
        // class takes its turn.
        for (IDirectDrawSurface* p : m_lSurfaces) p->Release();
        VideoTest::TearDown();
    }
    // The fixture keeps the reference and releases it in TearDown, so a test must not release the
    // result itself. On failure the test is marked failed but goes on, and the result may be null.
    IDirectDrawSurface* Make(DWORD w, DWORD h) {
        IDirectDrawSurface* p = nullptr;
        EXPECT_TRUE(m_pMode->CreateOffscreenSurface(&p, w, h, CVIDVNT_CAPS_SYSTEM));
        if (p != nullptr) m_lSurfaces.push_back(p);
        return p;
    }
    // Returns the pixels packed without row padding, so pixel (x, y) is at y * width + x. It
    // returns a value, which rules out ASSERT, so a failed lock is reported and the function still
    // runs on.
    static std::vector<WORD> Read(IDirectDrawSurface* p) {
        DDSURFACEDESC d;
        std::memset(&d, 0, sizeof(d));
        d.dwSize = sizeof(d);
        EXPECT_EQ(p->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
        std::vector<WORD> v;
        for (DWORD y = 0; y < d.dwHeight; y++) {
            // lPitch counts bytes and can exceed width * 2, so the row is found with BYTE
            // arithmetic before the cast to WORD.
            const WORD* pRow = reinterpret_cast<const WORD*>(static_cast<BYTE*>(d.lpSurface) + y * d.lPitch);
            v.insert(v.end(), pRow, pRow + d.dwWidth);
        }
        p->Unlock(d.lpSurface);
        return v;
    }
    // Takes the packed layout that Read returns; the vector must hold at least width * height
    // pixels, as nothing here checks its size. A failed lock leaves this function but not the
    // calling test.
    static void Write(IDirectDrawSurface* p, const std::vector<WORD>& v) {
        DDSURFACEDESC d;
        std::memset(&d, 0, sizeof(d));
        d.dwSize = sizeof(d);
        ASSERT_EQ(p->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
        for (DWORD y = 0; y < d.dwHeight; y++) {
            std::memcpy(static_cast<BYTE*>(d.lpSurface) + y * d.lPitch, &v[y * d.dwWidth], d.dwWidth * 2);
        }
        p->Unlock(d.lpSurface);
    }

    CVidVnt* m_pMode = nullptr;
    std::vector<IDirectDrawSurface*> m_lSurfaces;
};

// Turns on one option at a time and compares all six routine pointers, so an option that leaks
// into a neighbouring slot is caught as well as one that has no effect.
TEST_F(SoftBltTest, RoutinesFollowTheOptionsOnlyIn16BitColour) {
    typedef CVidSoftBlt::BLTROUTINE R;
    const R draw = &CVidSoftBlt::DirectDrawBlt;
    const R fast = &CVidSoftBlt::DirectDrawBltFast;
    const R soft = &CVidSoftBlt::SoftwareBlt;
    const R keyed = &CVidSoftBlt::SoftwareKeyedBlt;
    struct Case {
        WORD m_nDepth;
        // A pointer to member, so each row of the table can name the option to switch on.
        BYTE CVidSoftBlt::*m_pOption;
        R m_aWant[6];  // plain, keyed, mirror, mirror keyed, fast, fast keyed
    };
    // Keyed mirroring goes to the keyed routine under either the keyed or the mirror option, while
    // plain mirroring needs the mirror option. Keyed fast copies follow their own option and end
    // in the same SoftwareKeyedBlt. The 24 and 32 rows set an option that matters at 16 bits and
    // still expect the display's routines.
    const Case cases[] = {
        {16, &CVidSoftBlt::m_bSoftBlt, {soft, draw, draw, draw, fast, fast}},
        {16, &CVidSoftBlt::m_bSoftSrcKeyBlt, {draw, keyed, draw, keyed, fast, fast}},
        {16, &CVidSoftBlt::m_bSoftMirrorBlt, {draw, draw, soft, keyed, fast, fast}},
        {16, &CVidSoftBlt::m_bSoftBltFast, {draw, draw, draw, draw, soft, fast}},
        {16, &CVidSoftBlt::m_bSoftSrcKeyBltFast, {draw, draw, draw, draw, fast, keyed}},
        {24, &CVidSoftBlt::m_bSoftBlt, {draw, draw, draw, draw, fast, fast}},
        {32, &CVidSoftBlt::m_bSoftMirrorBlt, {draw, draw, draw, draw, fast, fast}},
    };
    for (const Case& c : cases) {
        // A new object for each row keeps the option of the row before from counting.
        CVidSoftBlt fresh;
        fresh.*c.m_pOption = 1;
        // The depth belongs to the application's cVideo, not to the object under test, and has to
        // be in place before SelectRoutines runs.
        m_pApp->cVideo.m_nBitsPerPixel = c.m_nDepth;
        fresh.SelectRoutines();
        const R aGot[6] = {fresh.m_pfnBlt,       fresh.m_pfnBltSrcKey,
                           fresh.m_pfnBltMirror, fresh.m_pfnBltMirrorSrcKey,
                           fresh.m_pfnBltFast,   fresh.m_pfnBltFastSrcKey};
        for (int i = 0; i < 6; i++) EXPECT_TRUE(aGot[i] == c.m_aWant[i]) << c.m_nDepth << " routine " << i;
    }
    // Puts back the fixture's depth after the 24 and 32 rows.
    m_pApp->cVideo.m_nBitsPerPixel = 16;
}

// The same copy through the display and through the processor leaves the
// same pixels, at odd starts and odd widths, keyed and mirrored.
TEST_F(SoftBltTest, ProcessorCopiesMatchTheDisplaysCopies) {
    IDirectDrawSurface* pSrc = Make(9, 5);
    IDirectDrawSurface* pA = Make(12, 7);
    IDirectDrawSurface* pB = Make(12, 7);
    std::vector<WORD> src(45), base(84);
    // Pixels 1, 5, 9 and so on hold 0x07E0. The others run from 0x1000 to 0x165C, so none of them
    // equals that value by chance.
    for (size_t i = 0; i < src.size(); i++) src[i] = (i % 4 == 1) ? 0x07E0 : static_cast<WORD>(0x1000 + i * 37);
    // Values from 0x8000 to 0x8053 differ from each other and from the source, so a pixel written
    // in the wrong place shows up.
    for (size_t i = 0; i < base.size(); i++) base[i] = static_cast<WORD>(0x8000 + i);
    Write(pSrc, src);
    CVidSoftBlt& blt = m_pApp->cVideo.cSoftBlt;
    for (const SCopyMode& c : COPY_MODES) {
        for (LONG nLeft : {0L, 1L, 3L}) {
            for (LONG nWidth : {1L, 2L, 7L}) {
                // Both destinations start from the same pixels for each copy, otherwise leftovers
                // of the previous mode would hide or fake a difference.
                Write(pA, base);
                Write(pB, base);
                // Three rows starting at column 1. The widest copy ends at column 8 of 9 in the
                // source and at column 10 of 12 in the destination, so no case needs clipping.
                RECT rSrc = {1, 1, 1 + nWidth, 4};
                RECT rDest = {nLeft, 2, nLeft + nWidth, 5};
                DDBLTFX fx = {sizeof(DDBLTFX), c.m_dwFx, 0};
                ASSERT_EQ(blt.DirectDrawBlt(pA, &rDest, pSrc, &rSrc, c.m_dwFlags, &fx), DD_OK);
                RECT rDest2 = rDest;
                HRESULT hr = (c.m_dwFlags & DDBLT_KEYSRC)
                                 ? blt.SoftwareKeyedBlt(pB, &rDest2, pSrc, &rSrc, c.m_dwFlags, &fx)
                                 : blt.SoftwareBlt(pB, &rDest2, pSrc, &rSrc, c.m_dwFlags, &fx);
                ASSERT_EQ(hr, DD_OK);
                // Compares whole surfaces, so pixels around the rectangle must also have stayed
                // the same.
                EXPECT_EQ(Read(pA), Read(pB))
                    << c.m_dwFlags << "/" << c.m_dwFx << " at " << nLeft << " width " << nWidth;
            }
        }
    }
}

// The processor copies against a reference worked out pixel by pixel here:
// widths on and around the row copies' block of pixels, keys that hit no pixel,
// every other pixel or all of them, source pixels next to the key's value, a
// key with bits past the pixel's 16, and a destination holding the key colour.
TEST_F(SoftBltTest, ProcessorCopiesMatchAPixelByPixelReference) {
    const WORD KEY = 0x07E0;
    const LONG HEIGHT = 3;
    CVidSoftBlt& blt = m_pApp->cVideo.cSoftBlt;
    for (LONG nWidth : {1L, 15L, 16L, 17L, 31L, 32L, 33L, 65L}) {
        // One spare column on each side of the copied rectangle, which starts at column 1.
        const LONG nSrcW = nWidth + 2;
        // The rectangle starts at column 3, leaving two columns to its right; with the spare rows
        // above and below, a row copy that runs over its end changes a pixel the comparison sees.
        const LONG nDestW = nWidth + 5;
        IDirectDrawSurface* pSrc = Make(static_cast<DWORD>(nSrcW), HEIGHT + 1);
        IDirectDrawSurface* pDest = Make(static_cast<DWORD>(nDestW), HEIGHT + 2);
        ASSERT_NE(pSrc, nullptr);
        ASSERT_NE(pDest, nullptr);
        // The key is 0xAB07E0 at both ends of the range. A routine that compared it unmasked with
        // a 16-bit pixel would never find a match.
        DDCOLORKEY key = {0xAB0000u | KEY, 0xAB0000u | KEY};
        ASSERT_EQ(pSrc->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
        for (int nEvery : {0, 1, 2}) {
            std::vector<WORD> src(static_cast<size_t>(nSrcW * (HEIGHT + 1)));
            for (size_t i = 0; i < src.size(); i++) {
                WORD v = static_cast<WORD>(0x1000 + i * 4099);
                // These two neighbours, 0x07DF and 0x07E1, catch a comparison that is off by one.
                if (i % 3 == 1) v = KEY - 1;
                if (i % 3 == 2) v = KEY + 1;
                // The multiplied pattern wraps at 16 bits and might land on the key. Clearing that
                // here, before the next line places keys on purpose, makes sure that nEvery 0
                // really has no keyed pixel.
                if (v == KEY) v = 0;
                // The zero test comes first because the remainder by zero is undefined.
                if (nEvery != 0 && i % static_cast<size_t>(nEvery) == 0) v = KEY;
                src[i] = v;
            }
            std::vector<WORD> base(static_cast<size_t>(nDestW * (HEIGHT + 2)));
            for (size_t i = 0; i < base.size(); i++) base[i] = i % 3 == 0 ? KEY : static_cast<WORD>(0x8000 + i);
            Write(pSrc, src);
            for (const SCopyMode& c : COPY_MODES) {
                SCOPED_TRACE(testing::Message() << "width " << nWidth << " every " << nEvery << " flags " << c.m_dwFlags
                                                << " fx " << c.m_dwFx);
                Write(pDest, base);
                RECT rSrc = {1, 1, 1 + nWidth, 1 + HEIGHT};
                RECT rDest = {3, 1, 3 + nWidth, 1 + HEIGHT};
                DDBLTFX fx = {sizeof(DDBLTFX), c.m_dwFx, 0};
                const bool bKeyed = (c.m_dwFlags & DDBLT_KEYSRC) != 0;
                HRESULT hr = bKeyed ? blt.SoftwareKeyedBlt(pDest, &rDest, pSrc, &rSrc, c.m_dwFlags, &fx)
                                    : blt.SoftwareBlt(pDest, &rDest, pSrc, &rSrc, c.m_dwFlags, &fx);
                ASSERT_EQ(hr, DD_OK);
                // Starting from the old destination means skipped pixels and the border are
                // expected to be unchanged.
                std::vector<WORD> want = base;
                for (LONG dy = 0; dy < HEIGHT; dy++) {
                    const LONG sy = (c.m_dwFx & DDBLTFX_MIRRORUPDOWN) ? HEIGHT - 1 - dy : dy;
                    for (LONG dx = 0; dx < nWidth; dx++) {
                        const LONG sx = (c.m_dwFx & DDBLTFX_MIRRORLEFTRIGHT) ? nWidth - 1 - dx : dx;
                        // Both vectors are packed, so the row step is the surface width. For width
                        // 15 (nSrcW 17) the first destination pixel reads index 18 when plain, 32
                        // when mirrored left to right, and 66 when mirrored both ways.
                        const WORD v = src[static_cast<size_t>((rSrc.top + sy) * nSrcW + rSrc.left + sx)];
                        if (bKeyed && v == KEY) continue;
                        want[static_cast<size_t>((rDest.top + dy) * nDestW + rDest.left + dx)] = v;
                    }
                }
                ASSERT_EQ(Read(pDest), want);
            }
        }
    }
}

// Covers rectangles that disagree in size, rectangles that leave a surface, and fills.
TEST_F(SoftBltTest, ProcessorCopiesNeverStretchNorReachOutside) {
    IDirectDrawSurface* pSrc = Make(4, 4);
    IDirectDrawSurface* pDest = Make(8, 8);
    Write(pSrc, std::vector<WORD>(16, 0x1234));
    Write(pDest, std::vector<WORD>(64, 0));
    CVidSoftBlt& blt = m_pApp->cVideo.cSoftBlt;
    RECT rSrc = {0, 0, 2, 2};
    // Seven by seven against a source of two by two: the source size wins, so (1,1) and (2,2) are
    // written and (3,3) keeps its zero.
    RECT rDest = {1, 1, 8, 8};
    ASSERT_EQ(blt.SoftwareBlt(pDest, &rDest, pSrc, &rSrc, 0, nullptr), DD_OK);
    std::vector<WORD> v = Read(pDest);
    EXPECT_EQ(v[1 * 8 + 1], 0x1234);
    EXPECT_EQ(v[2 * 8 + 2], 0x1234);
    EXPECT_EQ(v[3 * 8 + 3], 0);
    // A destination that would reach past the surface is refused whole.
    Write(pDest, std::vector<WORD>(64, 0));
    RECT rFull = {0, 0, 4, 4};
    RECT rCorner = {6, 6, 10, 10};
    EXPECT_NE(blt.SoftwareBlt(pDest, &rCorner, pSrc, &rFull, 0, nullptr), DD_OK);
    EXPECT_NE(blt.SoftwareKeyedBlt(pDest, &rCorner, pSrc, &rFull, DDBLT_KEYSRC, nullptr), DD_OK);
    // Ends at 6 on a source of 4 by 4, while the destination rectangle would fit.
    RECT rBadSrc = {2, 2, 6, 6};
    RECT rOrigin = {0, 0, 4, 4};
    EXPECT_NE(blt.SoftwareBlt(pDest, &rOrigin, pSrc, &rBadSrc, 0, nullptr), DD_OK);
    // Checked after all three refusals: even the part that would have fitted must not have been
    // written.
    EXPECT_EQ(Read(pDest), std::vector<WORD>(64, 0));
    // Fills: the whole surface or a rectangle of it.
    DDBLTFX fx = {sizeof(DDBLTFX), 0, 0xF81F};
    // Right and bottom are exclusive, so this covers columns 2 to 4 of row 3, and column 5 is the
    // first one left alone.
    RECT rFill = {2, 3, 5, 4};
    ASSERT_EQ(blt.SoftwareBlt(pDest, &rFill, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
    v = Read(pDest);
    EXPECT_EQ(v[3 * 8 + 2], 0xF81F);
    EXPECT_EQ(v[3 * 8 + 4], 0xF81F);
    EXPECT_EQ(v[3 * 8 + 5], 0);
    RECT rOut = {6, 6, 9, 9};
    EXPECT_NE(blt.ColorFill(pDest, &rOut, &fx), DD_OK);
}

// Six results pass through unchanged, running out of memory becomes DDERR_EXCEPTION, and the other
// two errors tried here become E_FAIL.
TEST_F(SoftBltTest, ResultsAreMappedToTheFewTheCallersKnow) {
    const HRESULT aPassed[] = {
        DD_OK, E_INVALIDARG, DDERR_INVALIDOBJECT, DDERR_SURFACEBUSY, DDERR_SURFACELOST, DDERR_WASSTILLDRAWING};
    for (HRESULT hr : aPassed) EXPECT_EQ(CVidSoftBlt::MapResult(hr), hr);
    EXPECT_EQ(CVidSoftBlt::MapResult(E_OUTOFMEMORY), DDERR_EXCEPTION);
    EXPECT_EQ(CVidSoftBlt::MapResult(DDERR_INVALIDRECT), E_FAIL);
    EXPECT_EQ(CVidSoftBlt::MapResult(DDERR_NOTLOCKED), E_FAIL);
}

TEST_F(SoftBltTest, AnOptionChangeRebuildsTheDisplayWithSoftwareRoutines) {
    CRecordingScreen screen;
    screen.m_pVidMode = m_pMode;
    m_pApp->m_pActiveScreen = &screen;
    CVidSoftBlt& blt = m_pApp->cVideo.cSoftBlt;
    blt.m_bSoftSrcKeyBlt = 1;
    // Set together with the option above; Reinitialize is expected to clear it once the new
    // routines are in place.
    blt.m_bSettingsChanged = TRUE;
    blt.Reinitialize();
    // The screen is a local object, so the application's pointer to it is cleared before the first
    // ASSERT that could leave the test early.
    m_pApp->m_pActiveScreen = nullptr;
    EXPECT_FALSE(blt.m_bSettingsChanged);
    EXPECT_TRUE(blt.m_pfnBltSrcKey == &CVidSoftBlt::SoftwareKeyedBlt);
    // Rule A now asks for system memory for the keyed surfaces.
    DDSURFACEDESC d;
    std::memset(&d, 0, sizeof(d));
    d.dwSize = sizeof(d);
    ASSERT_NE(m_pMode->GetSurface(CVIDVNT_SURFACE_FX), nullptr);
    m_pMode->GetSurface(CVIDVNT_SURFACE_FX)->GetSurfaceDesc(&d);
    EXPECT_TRUE(d.ddsCaps.dwCaps & DDSCAPS_SYSTEMMEMORY);
    EXPECT_EQ(m_pMode->GetSurface(CVIDVNT_SURFACE_FXMIRROR), nullptr);
    // The count is asserted first so that reading the second event stays within the list.
    ASSERT_EQ(screen.m_lEvents.size(), 2u);
    EXPECT_EQ(screen.m_lEvents[1], "Activated");
}

}  // namespace
