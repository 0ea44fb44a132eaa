// The interface sounds of the sample data, as the builder writes them and the
// mixer plays them: each starts and ends in silence (no click), is as long as
// its file and reaches the file's level; and its compressed sounds, decoded.
#include <algorithm>
#include <cstdlib>

#include "ArtSound.h"
#include "BuildContext.h"
#include "SampleData.h"
#include "SoundTestSupport.h"
#include "res/types/TkResWave.h"

namespace {

// What a sound file holds, as the game reads it: its frames, the last frame
// that is not silent and the loudest sample (as 16 bits).
struct SSoundFile {
    int nFrames = 0;
    int nLast = -1;
    int nPeak = 0;
    WORD nBits = 0;
};

SSoundFile ReadSoundFile(const char* szName) {
    SSoundFile c;
    CResHandleWAV cSound;
    cSound.SetResRef(CResRef(szName), FALSE, TRUE);
    if (cSound.Demand() == nullptr) return c;
    const WAVEFORMATEX* pFormat = cSound.GetRes()->GetWaveFormat();
    std::vector<BYTE> a(cSound.GetRes()->GetWaveSize());
    if (pFormat != nullptr && cSound.GetRes()->CopyWaveData(a.data())) {
        c.nBits = pFormat->wBitsPerSample;
        const size_t nBytes = c.nBits / 8;
        const size_t nSamples = a.size() / nBytes;
        c.nFrames = static_cast<int>(nSamples / pFormat->nChannels);
        for (size_t i = 0; i < nSamples; i++) {
            const int v = nBytes == 1 ? (a[i] - 128) * 256 : static_cast<int16_t>(a[2 * i] | (a[2 * i + 1] << 8));
            if (v == 0) continue;
            c.nLast = static_cast<int>(i / pFormat->nChannels);
            c.nPeak = std::max(c.nPeak, std::abs(v));
        }
    }
    cSound.Release();
    return c;
}

class SampleSoundsTest : public SoundTest {
protected:
    // The application finds its resources in the folder's data, the
    // override folder first, and its mixer is up.
    void UseTheData(CSoundTestTalvik& app) {
        ASSERT_TRUE(app.cDimm.AddToDirectoryList(CString(Path("override").c_str()), TRUE));
        ASSERT_TRUE(app.cDimm.ReadKeyTable());
        app.cSoundMixer.Init(nullptr, 12, 21);
        ASSERT_TRUE(app.cSoundMixer.IsInitialized());
    }
};

TEST_F(SampleSoundsTest, TheInterfaceSoundsFadeInAndOutAtTheirLengthAndLevel) {
    ASSERT_TRUE(BuildSampleData(std::filesystem::path(m_sBase)));
    CSoundTestTalvik app;
    ASSERT_NO_FATAL_FAILURE(UseTheData(app));
    // GAM_06 is the 8-bit one.
    for (const char* szName : {"GAM_09", "GAM_10", "GAM_03", "GAM_04", "GAM_05", "GAM_06"}) {
        const SSoundFile cFile = ReadSoundFile(szName);
        ASSERT_GT(cFile.nPeak, 0) << szName;
        EXPECT_EQ(cFile.nBits, std::string(szName) == "GAM_06" ? 8 : 16) << szName;
        const int nLength = cFile.nFrames * 22050 / 22000;
        const int nLevel = cFile.nPeak;
        CSound cSound(CResRef(szName), 1024, 5, FALSE, 0);
        cSound.SetChannel(5, nullptr);
        ASSERT_TRUE(cSound.Play(FALSE)) << szName;
        EXPECT_EQ(cSound.GetDuration(), static_cast<DWORD>(cFile.nFrames * 1000 / 22050)) << szName;
        std::vector<SHORT> a = Render(app, static_cast<DWORD>(nLength + 100));
        EXPECT_FALSE(cSound.IsPlaying()) << szName;
        int nFirst = -1;
        int nLast = -1;
        int nPeak = 0;
        for (int i = 0; i < nLength + 100; i++) {
            int v = a[2 * i];
            ASSERT_EQ(a[2 * i + 1], v) << szName << " is not centred at " << i;
            if (v == 0) continue;
            if (nFirst < 0) nFirst = i;
            nLast = i;
            nPeak = std::max(nPeak, std::abs(v));
        }
        ASSERT_GE(nFirst, 0) << szName;
        EXPECT_LT(std::abs(a[2 * nFirst]), nLevel / 10) << szName;
        EXPECT_LT(std::abs(a[2 * nLast]), nLevel / 10) << szName;
        EXPECT_NEAR(nLast + 1, (cFile.nLast + 1) * 22050 / 22000, 40) << szName;
        EXPECT_LE(nPeak, nLevel + 1) << szName;
        EXPECT_GE(nPeak, nLevel / 3) << szName;
    }
}

TEST_F(SampleSoundsTest, TheCompressedSoundsDecodeAndPlayAtTheirLengthAndLevel) {
    ASSERT_TRUE(BuildSampleData(std::filesystem::path(m_sBase)));
    CSoundTestTalvik app;
    ASSERT_NO_FATAL_FAILURE(UseTheData(app));
    // Coded without levels (CHIME, the art package's stereo chime, whose
    // frames and level are those of its Ogg file brought to 22050 Hz), with 3
    // (BELL1) and with 5 (HUM1).
    CArtSound cChime;
    std::string sError;
    ASSERT_TRUE(cChime.Load(
        CBuildContext({}, {}).GetArtFolder() / "usr/share/games/flare/mods/fantasycore/soundfx/level_up.ogg", sError))
        << sError;
    const std::vector<int16_t> aChime = cChime.Convert(2, 22050, 16);
    int nChimeLast = 0;
    int nChimePeak = 0;
    for (size_t i = 0; i < aChime.size(); i++) {
        if (aChime[i] != 0) nChimeLast = static_cast<int>(i / 2);
        nChimePeak = std::max(nChimePeak, std::abs(static_cast<int>(aChime[i])));
    }
    struct {
        const char* szName;
        int nFrames;
        int nLevel;
    } aCases[] = {{"CHIME", nChimeLast + 1, nChimePeak}, {"BELL1", 6615, 7000}, {"HUM1", 11025, 5000}};
    for (const auto& c : aCases) {
        CSound cSound(CResRef(c.szName), 1024, 5, FALSE, 0);
        cSound.SetChannel(5, nullptr);
        ASSERT_TRUE(cSound.Play(FALSE)) << c.szName;
        std::vector<SHORT> a = Render(app, static_cast<DWORD>(c.nFrames * 22050 / 22000 + 100));
        EXPECT_FALSE(cSound.IsPlaying()) << c.szName;
        int nLast = -1;
        int nPeak = 0;
        for (int i = 0; i < c.nFrames * 22050 / 22000 + 100; i++) {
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
