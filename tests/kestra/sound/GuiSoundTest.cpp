// Interface sounds: played once on the interface channel, heard to their end
// after the sound object is gone; a missing or empty name plays nothing.
#include <vector>

#include "KestraAppFixture.h"
#include "WaveWriter.h"
#include "WinSound.h"
#include "screens/VntScreen.h"
#include "sound/TkSound.h"

namespace {

class GuiSoundTest : public KestraAppTest {
protected:
    void SetUp() override {
        DirectSoundUseDevicesWithoutOutput(TRUE);
        KestraAppTest::SetUp();
        std::filesystem::create_directories(PathOf("sounds"));
        SWaveSource cWave;
        cWave.aSamples.assign(500, 3000);
        std::vector<uint8_t> a = CWaveWriter::WriteRiff(cWave);
        WriteFile("sounds/GAM_09.WAV", std::string(a.begin(), a.end()));
        // The game keeps the players' sound folder among the searched ones
        // from its start; joined again, the files written since are found.
        m_pApp->cDimm.RemoveFromDirectoryList(CString(PathOf("sounds").c_str()), FALSE);
        ASSERT_TRUE(m_pApp->cDimm.AddToDirectoryList(CString(PathOf("sounds").c_str()), TRUE));
        m_pApp->cSoundMixer.Init(nullptr, 12, m_pApp->GetSoundChannelCount());
        ASSERT_TRUE(m_pApp->cSoundMixer.IsInitialized());
    }
    void TearDown() override {
        KestraAppTest::TearDown();
        DirectSoundUseDevicesWithoutOutput(FALSE);
    }
    // Frames of the left side that are not silent.
    int Heard(DWORD nFrames) {
        std::vector<SHORT> a(2 * nFrames);
        EXPECT_EQ(DirectSoundRender(m_pApp->cSoundMixer.GetDirectSound(), a.data(), nFrames), DS_OK);
        int n = 0;
        for (DWORD i = 0; i < nFrames; i++) n += a[2 * i] == 3000;
        return n;
    }
};

TEST_F(GuiSoundTest, AnInterfaceSoundPlaysToItsEndOnTheInterfaceChannel) {
    CKestraScreen* pScreen = Screen(KESTRA_SCREEN_CHARACTER);
    pScreen->PlayGuiSound(CResRef("GAM_09"));
    EXPECT_TRUE(m_pApp->cSoundMixer.IsChannelBusy(KESTRASCREEN_CHANNEL_INTERFACE));
    EXPECT_NEAR(Heard(1000), 500 * 22050 / 22000, 2);
    EXPECT_FALSE(m_pApp->cSoundMixer.IsChannelBusy(KESTRASCREEN_CHANNEL_INTERFACE));
    // Played again while it still sounds, the two overlap on the channel.
    pScreen->PlayGuiSound(CResRef("GAM_09"));
    Heard(100);
    pScreen->PlayGuiSound(CResRef("GAM_09"));
    std::vector<SHORT> a(2);
    DirectSoundRender(m_pApp->cSoundMixer.GetDirectSound(), a.data(), 1);
    EXPECT_EQ(a[0], 6000);
}

TEST_F(GuiSoundTest, AMissingOrEmptyNamePlaysNothing) {
    CKestraScreen* pScreen = Screen(KESTRA_SCREEN_CHARACTER);
    pScreen->PlayGuiSound(CResRef("GAM_10"));
    pScreen->PlayGuiSound(CResRef());
    EXPECT_FALSE(m_pApp->cSoundMixer.IsChannelBusy(KESTRASCREEN_CHANNEL_INTERFACE));
    EXPECT_EQ(Heard(100), 0);
}

}  // namespace
