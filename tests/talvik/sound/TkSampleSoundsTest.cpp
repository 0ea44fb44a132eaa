// The interface sounds of the sample data, as the builder writes them and the
// mixer plays them: each starts and ends in silence (no click), is as long as
// its source says and reaches its level; and its compressed sounds, decoded.
#include <algorithm>
#include <cstdlib>

#include "SampleData.h"
#include "SoundTestSupport.h"

namespace {

class SampleSoundsTest : public SoundTest {};

TEST_F(SampleSoundsTest, TheInterfaceSoundsFadeInAndOutAtTheirLengthAndLevel) {
    ASSERT_TRUE(BuildSampleData(std::filesystem::path(m_sBase)));
    CSoundTestTalvik app;
    ASSERT_TRUE(app.cDimm.AddToDirectoryList(CString(Path("override").c_str()), TRUE));
    ASSERT_TRUE(app.cDimm.ReadKeyTable());
    app.cSoundMixer.Init(nullptr, 12, 21);
    ASSERT_TRUE(app.cSoundMixer.IsInitialized());
    struct {
        const char* szName;
        int nFrames;
        int nLevel;
    } aCases[] = {{"GAM_09", 880, 5000},  {"GAM_10", 1760, 7000}, {"GAM_03", 4410, 6000},
                  {"GAM_04", 4410, 6000}, {"GAM_05", 3300, 6000}, {"GAM_06", 3300, 60 * 256}};
    for (const auto& c : aCases) {
        CSound cSound(CResRef(c.szName), 1024, 5, FALSE, 0);
        cSound.SetChannel(5, nullptr);
        ASSERT_TRUE(cSound.Play(FALSE)) << c.szName;
        EXPECT_EQ(cSound.GetDuration(), static_cast<DWORD>(c.nFrames * 1000 / 22050)) << c.szName;
        std::vector<SHORT> a = Render(app, static_cast<DWORD>(c.nFrames + 100));
        EXPECT_FALSE(cSound.IsPlaying()) << c.szName;
        int nFirst = -1;
        int nLast = -1;
        int nPeak = 0;
        for (int i = 0; i < c.nFrames + 100; i++) {
            int v = a[2 * i];
            ASSERT_EQ(a[2 * i + 1], v) << c.szName << " is not centred at " << i;
            if (v == 0) continue;
            if (nFirst < 0) nFirst = i;
            nLast = i;
            nPeak = std::max(nPeak, std::abs(v));
        }
        ASSERT_GE(nFirst, 0) << c.szName;
        EXPECT_LT(std::abs(a[2 * nFirst]), c.nLevel / 10) << c.szName;
        EXPECT_LT(std::abs(a[2 * nLast]), c.nLevel / 10) << c.szName;
        EXPECT_NEAR(nLast + 1, c.nFrames * 22050 / 22000, 40) << c.szName;
        EXPECT_LE(nPeak, c.nLevel + 1) << c.szName;
        EXPECT_GE(nPeak, c.nLevel / 3) << c.szName;
    }
}

TEST_F(SampleSoundsTest, TheCompressedSoundsDecodeAndPlayAtTheirLengthAndLevel) {
    ASSERT_TRUE(BuildSampleData(std::filesystem::path(m_sBase)));
    CSoundTestTalvik app;
    ASSERT_TRUE(app.cDimm.AddToDirectoryList(CString(Path("override").c_str()), TRUE));
    ASSERT_TRUE(app.cDimm.ReadKeyTable());
    app.cSoundMixer.Init(nullptr, 12, 21);
    ASSERT_TRUE(app.cSoundMixer.IsInitialized());
    // Coded without levels (CHIME), with 3 (BELL1) and with 5 (HUM1).
    struct {
        const char* szName;
        int nFrames;
        int nLevel;
    } aCases[] = {{"CHIME", 1000, 8000}, {"BELL1", 6615, 7000}, {"HUM1", 11025, 5000}};
    for (const auto& c : aCases) {
        CSound cSound(CResRef(c.szName), 1024, 5, FALSE, 0);
        cSound.SetChannel(5, nullptr);
        ASSERT_TRUE(cSound.Play(FALSE)) << c.szName;
        std::vector<SHORT> a = Render(app, static_cast<DWORD>(c.nFrames + 100));
        EXPECT_FALSE(cSound.IsPlaying()) << c.szName;
        int nLast = -1;
        int nPeak = 0;
        for (int i = 0; i < c.nFrames + 100; i++) {
            if (a[2 * i] == 0 && a[2 * i + 1] == 0) continue;
            nLast = i;
            nPeak = std::max({nPeak, std::abs(static_cast<int>(a[2 * i])), std::abs(static_cast<int>(a[2 * i + 1]))});
        }
        EXPECT_NEAR(nLast + 1, c.nFrames * 22050 / 22000, 40) << c.szName;
        EXPECT_LE(nPeak, c.nLevel + 40) << c.szName;
        EXPECT_GE(nPeak, c.nLevel / 2) << c.szName;
    }
}

}  // namespace
