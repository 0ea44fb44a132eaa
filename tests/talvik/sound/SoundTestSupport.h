// What the sound tests share: an application with the game's 21 channels and
// answers about reverb that a test sets, waves written with the sample data
// builder's writer, and a mixer on a device without an output, so a test
// pulls every output frame itself.
#pragma once

#include <vector>

#include "TypedResTestApp.h"
#include "WaveWriter.h"
#include "WinRandom.h"
#include "WinSound.h"
#include "sound/TkSound.h"
#include "sound/TkSoundEAX.h"

class CSoundTestTalvik : public CTypedTestTalvik {
public:
    int GetSoundChannelCount() override { return 21; }
    int QuerySoundOption() override { return m_bEnvironmental; }
    int QuerySoundArea(int /*nChannel*/) override { return m_bEnvironmental; }
    float QuerySoundAreaValue(int /*nChannel*/, int /*nEnvironment*/) override { return m_fReverbMix; }
    // The reverb row asked for, wrapped into a table of 26 rows; the record
    // names the row.
    int QueryMusicArea(void* pOut, int nIndex) override {
        int nRow = nIndex % 26;
        m_aEnvironments.push_back(nIndex);
        SEaxListenerProperties* pProperties = static_cast<SEaxListenerProperties*>(pOut);
        pProperties->m_nEnvironment = static_cast<DWORD>(nRow);
        pProperties->m_fVolume = 0.5f;
        pProperties->m_fDecayTime = 1.5f;
        pProperties->m_fDamping = 0.25f;
        return nRow;
    }

    BOOL m_bEnvironmental = FALSE;
    float m_fReverbMix = 0.0f;
    std::vector<int> m_aEnvironments;
};

class SoundTest : public TypedResTest {
protected:
    void SetUp() override {
        TypedResTest::SetUp();
        DirectSoundUseDevicesWithoutOutput(TRUE);
        WinSrand(1);
    }
    void TearDown() override {
        DirectSoundUseDevicesWithoutOutput(FALSE);
        TypedResTest::TearDown();
    }

    // A wave of one value throughout.
    void WriteLevel(const std::string& sName, size_t nFrames, int16_t nValue, uint32_t nRate = 22050,
                    uint16_t nChannels = 1) {
        SWaveSource cSource;
        cSource.nChannels = nChannels;
        cSource.nRate = nRate;
        cSource.nBits = 16;
        cSource.aSamples.assign(nFrames * nChannels, nValue);
        WriteRes(sName + ".WAV", CWaveWriter::WriteRiff(cSource));
    }
    // Reads the key table and starts the mixer with channels 0..21.
    void Start(CSoundTestTalvik& app, int nVoices = 12) {
        Prepare(app);
        app.cSoundMixer.Init(nullptr, nVoices, 21);
        ASSERT_TRUE(app.cSoundMixer.IsInitialized());
    }
    static std::vector<SHORT> Render(CSoundTestTalvik& app, DWORD nFrames) {
        std::vector<SHORT> a(2 * static_cast<size_t>(nFrames));
        EXPECT_EQ(DirectSoundRender(app.cSoundMixer.GetDirectSound(), a.data(), nFrames), DS_OK);
        return a;
    }
    static LONG BufferVolume(CSound& cSound) {
        LONG n = 1;
        if (cSound.GetBuffer() != nullptr) cSound.GetBuffer()->GetVolume(&n);
        return n;
    }
    static LONG BufferPan(CSound& cSound) {
        LONG n = 1;
        if (cSound.GetBuffer() != nullptr) cSound.GetBuffer()->GetPan(&n);
        return n;
    }
    static DWORD BufferFrequency(CSound& cSound) {
        DWORD n = 0;
        if (cSound.GetBuffer() != nullptr) cSound.GetBuffer()->GetFrequency(&n);
        return n;
    }
};
