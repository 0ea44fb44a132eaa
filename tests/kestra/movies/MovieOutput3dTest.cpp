// The movie frames on the OpenGL road against the same frames on the 32-bit
// software road: 8-bit frames through their palette and 16-bit ones, wider
// than one texture, tile by tile, with the texture replaced in part or whole.
#include "GLTestSupport.h"
#include "movies/MovieOutput.h"

namespace {

const int WIDTH = 640;
const int ROWS = 40;

class MovieOutput3dTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        g_nScreenWidth = 640;
        g_nScreenHeight = 480;
    }

    // The software road's frame after the callback's flip: full screen, the
    // flip made the back surface the front one. (Mesa keeps OpenGL's back
    // buffer through the swap, so the OpenGL frame is read there.)
    static CFrame ReadSoftwareShown(CVidMode* pMode, const RECT& r) {
        CFrame f;
        f.m_nWidth = r.right - r.left;
        f.m_nHeight = r.bottom - r.top;
        f.m_aPixels = Pixels(pMode, CVIDVNT_SURFACE_FRONT, r);
        for (DWORD& v : f.m_aPixels) v &= 0xFFFFFF;
        return f;
    }

    // A frame of each kind, shown at (0, 100) on each road.
    void Compare(BOOL b16Bit, BOOL bWholeTexture) {
        std::vector<BYTE> aFrame(static_cast<size_t>(WIDTH) * ROWS * (b16Bit ? 2 : 1));
        for (int y = 0; y < ROWS; y++) {
            for (int x = 0; x < WIDTH; x++) {
                size_t i = static_cast<size_t>(y) * WIDTH + x;
                if (b16Bit) {
                    WORD c = static_cast<WORD>(((x / 5) % 32) << 10 | ((y + x / 9) % 32) << 5 | ((x + y) % 32));
                    aFrame[2 * i] = static_cast<BYTE>(c);
                    aFrame[2 * i + 1] = static_cast<BYTE>(c >> 8);
                } else {
                    aFrame[i] = static_cast<BYTE>(x / 3 + y);
                }
            }
        }
        BYTE aPalette[768];
        for (int i = 0; i < 256; i++) {
            aPalette[3 * i] = static_cast<BYTE>(i % 64);
            aPalette[3 * i + 1] = static_cast<BYTE>((3 * i) % 64);
            aPalette[3 * i + 2] = static_cast<BYTE>((7 * i) % 64);
        }
        const DWORD nRowBytes = WIDTH * (b16Bit ? 2 : 1);
        CVidVnt* pMode = StartGL();
        ASSERT_NE(pMode, nullptr);
        m_pApp->cVideo.m_bBackwardsCompatible3d = bWholeTexture;
        SetMovieColorMasks3d();
        OnMoviePalette3d(aPalette, 0, 256);
        EXPECT_EQ(OnMovieFrame3d(aFrame.data(), nRowBytes, ROWS, 0, 0, nRowBytes, ROWS, 0, 100, b16Bit), DD_OK);
        CFrame cGL = ReadGL(Screen());
        pMode = SwitchToSoftware32();
        ASSERT_NE(pMode, nullptr);
        ASSERT_TRUE(SetMovieColorMasks(pMode->GetSurface(CVIDVNT_SURFACE_BACK)));
        OnMoviePalette(aPalette, 0, 256);
        EXPECT_EQ(OnMovieFrame32(aFrame.data(), nRowBytes, ROWS, 0, 0, nRowBytes, ROWS, 0, 100, b16Bit), DD_OK);
        CFrame cSoftware = ReadSoftwareShown(pMode, Screen());
        EXPECT_EQ(CompareFrames(cGL, cSoftware, 0), "");
        // The picture is there, past the first texture's width too.
        EXPECT_NE(cGL.At(600, 110), 0u);
        EXPECT_EQ(cGL.At(600, 300), 0u);
    }
};

TEST_F(MovieOutput3dTest, EightBitFramesMatchTheSoftwareRoadAcrossTwoTiles) { Compare(FALSE, FALSE); }

TEST_F(MovieOutput3dTest, SixteenBitFramesMatchTheSoftwareRoadAcrossTwoTiles) { Compare(TRUE, FALSE); }

TEST_F(MovieOutput3dTest, WholeTextureUploadsDrawTheSameEightBitFrames) { Compare(FALSE, TRUE); }

TEST_F(MovieOutput3dTest, WholeTextureUploadsDrawTheSameSixteenBitFrames) { Compare(TRUE, TRUE); }

}  // namespace
