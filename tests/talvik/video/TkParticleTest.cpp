// The point particle: how it moves, lands and fades, and its trail drawn
// into locked memory at every pixel format.
#include "PrimTestSupport.h"
#include "video/TkParticle.h"

namespace {

constexpr LONG S = 1 << CPOINTPARTICLE_SHIFT;
constexpr DWORD kRgb = 0x30C0F0;

TEST(PointParticleTest, StepsMoveInTheAirThenFadeOnTheGround) {
    struct SCase {
        const char* szName;
        CPointParticle cParticle;
        std::vector<BYTE> aResults;
    };
    CPointParticle cShortLived(0, 0, 100 * S, S, 0, 0, kRgb, 2, 1024, 2);
    cShortLived.m_nLifetime = 1;
    const SCase aCases[] = {
        {"on the ground with a trail", CPointParticle(0, 0, 0, S, S, 0, kRgb, 1, 1024, 2), {1, 2}},
        {"on the ground without a trail", CPointParticle(0, 0, 0, S, S, 0, kRgb, 0, 1024, 2), {2}},
        {"lifetime 1", cShortLived, {0, 2}},
        {"sinking from 5120", CPointParticle(0, 0, 5120, 0, 0, 0, kRgb, 1, 1024, 3), {0, 0, 0, 0, 1, 2}},
        {"falling from 3072", CPointParticle(0, 0, 3072, 0, 0, 0, kRgb, 0, 1024, 2), {0, 2}},
        {"the default particle", CPointParticle(), {2}},
    };
    for (const SCase& c : aCases) {
        CPointParticle p(c.cParticle);
        const LONG nX = p.m_nX;
        for (size_t i = 0; i < c.aResults.size(); i++) {
            EXPECT_EQ(p.Step(), c.aResults[i]) << c.szName << " step " << i + 1;
        }
        if (c.aResults[0] != 0) {
            EXPECT_EQ(p.m_nX, nX) << c.szName << " moved on the ground";
        }
        EXPECT_GE(p.m_nZ, 0) << c.szName;
    }
    // Falling: 3072 - 1024 leaves 2048, then 2048 - 2048 lands.
    CPointParticle cFall(0, 0, 3072, S, 0, 0, kRgb, 0, 1024, 2);
    EXPECT_EQ(cFall.Step(), 0);
    EXPECT_EQ(cFall.m_nZ, 2048);
    EXPECT_EQ(cFall.m_nDZ, -1024);
    EXPECT_EQ(cFall.m_nSteps, 1);
    EXPECT_EQ(cFall.m_nX, S);
    CPointParticle cCopy(cFall);
    cCopy.m_bCopied = 1;
    EXPECT_EQ(CPointParticle(cCopy).m_bCopied, 0);
}

class PointParticleDrawTest : public PrimTest {
protected:
    // The points of a particle moving right, at (100, 60) now; stepping back
    // undoes its fall, so the earlier points lie lower.
    CPointParticle Flying(SHORT nAge, SHORT nTrail) {
        CPointParticle p(100 * S, 80 * S, 0, 4 * S, 0, 0, kRgb, nTrail, 1024, 2);
        p.m_nSteps = nAge;
        return p;
    }
    size_t Drawn(CPointParticle& p, WORD nStyle, WORD nSize, const RECT& rClip, CGuardedBuffer& b) {
        BYTE* pBits = b.Bits() + rClip.top * b.Pitch() + rClip.left * m_nBytes;
        p.Render(pBits, b.Pitch(), rClip, nStyle, nSize);
        EXPECT_TRUE(b.UntouchedOutside(rClip));
        return b.Changed().size();
    }
};

TEST_F(PointParticleDrawTest, TrailsShortenAfterLandingAtEveryDepth) {
    for (const CPrimDepth& d : PrimDepths()) {
        SCOPED_TRACE(d.m_szName);
        UseDepth(d);
        const RECT rAll = {0, 0, 200, 120};
        CPointParticle p = Flying(10, 3);
        CGuardedBuffer b = Buffer(200, 120);
        EXPECT_EQ(Drawn(p, CPointParticle::STYLE_POINTS, 0, rAll, b), 4u);
        EXPECT_EQ(b.Get(100, 60), m_mode.RGBToNative(kRgb));
        EXPECT_EQ(b.Get(96, 60), m_mode.RGBToNative(kRgb));
        EXPECT_EQ(b.Get(92, 61), m_mode.RGBToNative(kRgb));
        EXPECT_EQ(b.Get(88, 63), m_mode.RGBToNative(kRgb));
        for (size_t nExpected : {3u, 2u, 1u}) {
            ASSERT_EQ(p.Step(), CPointParticle::STEP_LANDED);
            CGuardedBuffer bAfter = Buffer(200, 120);
            EXPECT_EQ(Drawn(p, CPointParticle::STYLE_POINTS, 0, rAll, bAfter), nExpected);
        }
        EXPECT_EQ(p.Step(), CPointParticle::STEP_DONE);
        // Points past the clip are skipped, not pulled onto its edge.
        CPointParticle q = Flying(10, 3);
        CGuardedBuffer bClipped = Buffer(200, 120);
        EXPECT_EQ(Drawn(q, CPointParticle::STYLE_POINTS, 0, RECT{90, 0, 97, 120}, bClipped), 2u);
        EXPECT_FALSE(bClipped.IsBackground(96, 60));
        EXPECT_FALSE(bClipped.IsBackground(92, 61));
    }
}

TEST_F(PointParticleDrawTest, DotsGrowByTheirSizeAndLinesJoinThePoints) {
    for (const CPrimDepth& d : PrimDepths()) {
        SCOPED_TRACE(d.m_szName);
        UseDepth(d);
        const RECT rAll = {0, 0, 200, 120};
        struct SCase {
            WORD nSize;
            size_t nPixels;
        };
        // A size the drawing has no shape for gets the centre alone.
        for (const SCase& c :
             {SCase{1, 1}, SCase{2, 2}, SCase{3, 3}, SCase{4, 4}, SCase{5, 5}, SCase{0, 1}, SCase{6, 1}}) {
            CPointParticle p = Flying(0, 0);
            CGuardedBuffer b = Buffer(200, 120);
            EXPECT_EQ(Drawn(p, CPointParticle::STYLE_DOTS, c.nSize, rAll, b), c.nPixels) << c.nSize;
        }
        CPointParticle p = Flying(0, 0);
        CGuardedBuffer b = Buffer(200, 120);
        EXPECT_GE(Drawn(p, CPointParticle::STYLE_LINES, 0, rAll, b), 4u);
        EXPECT_FALSE(b.IsBackground(98, 60));
        CGuardedBuffer bNone = Buffer(200, 120);
        EXPECT_EQ(Drawn(p, 3, 0, rAll, bNone), 0u);
    }
}

// Sparks of one colour are drawn frame after frame; each draw must still
// give the pixel the mode makes of that colour now, whatever changed since
// the last: its format (565 to 555 on the same mode, then 24 and 32), the
// current mode, the OpenGL road, or the colour.
TEST_F(PointParticleDrawTest, EachDrawTakesTheColourAsTheModeMakesItNow) {
    const RECT rAll = {0, 0, 200, 120};
    auto drawnPixel = [&](CPointParticle p) {
        CGuardedBuffer b = Buffer(200, 120);
        EXPECT_EQ(Drawn(p, CPointParticle::STYLE_POINTS, 0, rAll, b), 1u);
        return b.Get(100, 60);
    };
    const CPointParticle cSpark = Flying(0, 0);
    for (int nRound = 0; nRound < 2; nRound++) {
        for (const CPrimDepth& d : PrimDepths()) {
            SCOPED_TRACE(d.m_szName);
            UseDepth(d);
            EXPECT_EQ(drawnPixel(cSpark), m_mode.RGBToNative(kRgb));
        }
    }
    UseDepth(PrimDepths()[0]);
    EXPECT_EQ(drawnPixel(cSpark), 0xF606u);
    CPointParticle cOther = cSpark;
    cOther.m_nRed = 0xFF;
    cOther.m_nGreen = cOther.m_nBlue = 0;
    EXPECT_EQ(drawnPixel(cOther), 0xF800u);
    EXPECT_EQ(drawnPixel(cSpark), 0xF606u);
    // Another mode made current, in the 555 format, while the first stays 565.
    CVidVnt cMode555;
    DDPIXELFORMAT f = {};
    f.dwSize = sizeof(f);
    f.dwFlags = DDPF_RGB;
    f.dwRGBBitCount = 16;
    f.dwRBitMask = 0x7C00;
    f.dwGBitMask = 0x03E0;
    f.dwBBitMask = 0x001F;
    cMode555.SetPixelFormat(f);
    m_app.cVideo.m_pCurrentVidMode = &cMode555;
    EXPECT_EQ(drawnPixel(cSpark), 0x7B06u);
    m_app.cVideo.m_pCurrentVidMode = &m_mode;
    EXPECT_EQ(drawnPixel(cSpark), 0xF606u);
    // The OpenGL road draws 32-bit colours with full alpha whatever the depth.
    UseDepth(PrimDepths()[3]);
    m_app.cVideo.m_b3dAccelerated = TRUE;
    EXPECT_EQ(drawnPixel(cSpark), kRgb | 0xFF000000u);
    m_app.cVideo.m_b3dAccelerated = FALSE;
    EXPECT_EQ(drawnPixel(cSpark), m_mode.RGBToNative(kRgb));
}

}  // namespace
