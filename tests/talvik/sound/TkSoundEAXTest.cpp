// The reverb probe against drivers that offer all, some or none of the
// property sets (the platform answers "not supported" unless a test declares
// a property).
#include "SoundTestSupport.h"

namespace {

// Declares which reverb property sets the simulated driver supports, starts the mixer, and checks
// both the capabilities it reports and the values that reach the driver. The declaration comes
// before Start in the tests that make one, and Properties needs a started mixer because it creates
// its buffer on the mixer's device. Stored then reads a property back through that interface. The
// address of this constant serves as the area argument of SetChannel.
const char g_cArea = 'A';

// What the driver was last given for a property.
template <class T>
T Stored(IKsPropertySet* pProperties, REFGUID rSet, ULONG nId) {
    // Zeroed first, so that a failed Get still returns a defined value after the failure has been
    // recorded.
    T value{};
    ULONG nBytes = 0;
    EXPECT_EQ(pProperties->Get(rSet, nId, nullptr, 0, &value, sizeof(T), &nBytes), S_OK);
    EXPECT_EQ(nBytes, sizeof(T));
    return value;
}

class SoundEAXTest : public SoundTest {
protected:
    // Both pointers stay null in a test that never calls Properties. Otherwise each holds one
    // reference, given back here before the base fixture is torn down.
    void TearDown() override {
        if (m_pProperties != nullptr) m_pProperties->Release();
        if (m_pBuffer != nullptr) m_pBuffer->Release();
        SoundTest::TearDown();
    }
    // Each argument is a mask of get and set support for one property of its set; 0 declares that
    // the property can be neither read nor written.
    static void DeclareDriver(ULONG nListener, ULONG nBuffer, ULONG nVoiceManager) {
        DirectSoundDeclarePropertySupport(CSOUNDEAX_LISTENER_SET, CSOUNDEAX_LISTENER_ALL, nListener);
        DirectSoundDeclarePropertySupport(CSOUNDEAX_BUFFER_SET, CSOUNDEAX_BUFFER_REVERBMIX, nBuffer);
        DirectSoundDeclarePropertySupport(CSOUNDEAX_VOICEMANAGER_SET, CSOUNDEAX_VOICEMANAGER_MODE, nVoiceManager);
    }
    // A property-set interface of the mixer's device, to read back what the
    // probe gave the driver.
    IKsPropertySet* Properties(CSoundTestTalvik& app) {
        // DirectSound reaches property sets through a secondary buffer, so a small one is made for
        // the purpose: mono 16-bit at 22050 Hz, thus 44100 bytes a second, and 32 bytes or 16
        // frames long.
        WAVEFORMATEX f = {WAVE_FORMAT_PCM, 1, 22050, 44100, 2, 16, 0};
        DSBUFFERDESC d = {sizeof(DSBUFFERDESC), DSBCAPS_CTRL3D, 32, 0, &f};
        EXPECT_EQ(app.cSoundMixer.GetDirectSound()->CreateSoundBuffer(&d, &m_pBuffer, nullptr), DS_OK);
        void* p = nullptr;
        EXPECT_EQ(m_pBuffer->QueryInterface(IID_IKsPropertySet, &p), S_OK);
        // The fixture keeps the reference, so the caller must not release the result. There is
        // room for one buffer and one interface, so call this once per test.
        m_pProperties = static_cast<IKsPropertySet*>(p);
        return m_pProperties;
    }

    IDirectSoundBuffer* m_pBuffer = nullptr;
    IKsPropertySet* m_pProperties = nullptr;
};

TEST_F(SoundEAXTest, WithoutReverbEnvironmentalChannelsPlayPlainBuffers) {
    WriteLevel("TONE", 400, 1000);
    CSoundTestTalvik app;
    app.m_bEnvironmental = TRUE;
    Start(app);
    EXPECT_EQ(app.cSoundMixer.GetCaps(), 0u);
    EXPECT_FALSE(app.cSoundMixer.GetEAX().SetEnvironment(3));
    CSound cSound(CResRef("TONE"), 1024, 4, FALSE, 0);
    cSound.SetChannel(4, &g_cArea);
    app.cSoundMixer.SetListenerPosition(0, 0, 0);
    ASSERT_TRUE(cSound.PlayAtPosition(10, 0, 0, FALSE));
    EXPECT_FALSE(cSound.m_b3D);
    LONG nPan = 1;
    // DirectSound allows pan control only on a buffer made without 3D control, so a GetPan that
    // succeeds shows the buffer itself is a plain one, beyond what m_b3D says.
    EXPECT_EQ(cSound.GetBuffer()->GetPan(&nPan), DS_OK);
}

TEST_F(SoundEAXTest, AFullDriverGetsTheEnvironmentAndEnvironmentalSoundsGet3DBuffersWithTheirMix) {
    WriteLevel("TONE", 400, 1000);
    ULONG nBoth = KSPROPERTY_SUPPORT_GET | KSPROPERTY_SUPPORT_SET;
    DeclareDriver(nBoth, nBoth, nBoth);
    CSoundTestTalvik app;
    app.m_bEnvironmental = TRUE;
    // Above the full mix on purpose: the driver must receive 1.0 for the sound placed below.
    app.m_fReverbMix = 1.7f;
    Start(app);
    EXPECT_EQ(app.cSoundMixer.GetCaps(), CSOUNDEAX_LISTENER | CSOUNDEAX_BUFFER | CSOUNDEAX_VOICEMANAGER);
    IKsPropertySet* p = Properties(app);
    EXPECT_EQ(Stored<DWORD>(p, CSOUNDEAX_VOICEMANAGER_SET, CSOUNDEAX_VOICEMANAGER_MODE), 1u);

    // The application wraps the index into its table; the probe keeps the row.
    ASSERT_TRUE(app.cSoundMixer.GetEAX().SetEnvironment(30));
    EXPECT_EQ(app.cSoundMixer.GetEAX().GetEnvironmentIndex(), 4);
    SEaxListenerProperties cListener = Stored<SEaxListenerProperties>(p, CSOUNDEAX_LISTENER_SET, 0);
    EXPECT_EQ(cListener.m_nEnvironment, 4u);
    EXPECT_EQ(cListener.m_fDecayTime, 1.5f);

    app.cSoundMixer.SetListenerPosition(0, 0, 0);
    CSound cPlaced(CResRef("TONE"), 1024, 4, FALSE, 0);
    cPlaced.SetChannel(4, &g_cArea);
    ASSERT_TRUE(cPlaced.PlayAtPosition(256, 0, 0, FALSE));
    EXPECT_TRUE(cPlaced.m_b3D);
    EXPECT_EQ(Stored<float>(p, CSOUNDEAX_BUFFER_SET, CSOUNDEAX_BUFFER_REVERBMIX), 1.0f);
    // The device places it: half the volume at twice the minimum distance,
    // heard on the right.
    std::vector<SHORT> a = Render(app, 1);
    // Samples alternate left and right, so a[0] is the left of the first frame and a[1] its right,
    // where the level of 1000 has dropped to 500.
    EXPECT_EQ(a[0], 0);
    EXPECT_NEAR(a[1], 500, 2);

    // Played without a position, this sound has m_b3D false, yet its buffer still answers for the
    // 3D interface. Head-relative mode keeps it in place whatever the listener's position is.
    CSound cHere(CResRef("TONE"), 1024, 4, FALSE, 0);
    ASSERT_TRUE(cHere.Play(FALSE));
    EXPECT_FALSE(cHere.m_b3D);
    DWORD nMode = 0;
    void* p3D = nullptr;
    ASSERT_EQ(cHere.GetBuffer()->QueryInterface(IID_IDirectSound3DBuffer, &p3D), S_OK);
    static_cast<IDirectSound3DBuffer*>(p3D)->GetMode(&nMode);
    static_cast<IDirectSound3DBuffer*>(p3D)->Release();
    EXPECT_EQ(nMode, static_cast<DWORD>(DS3DMODE_HEADRELATIVE));

    // The environment chosen comes back after a restart.
    app.m_aEnvironments.clear();
    // The record of environments was emptied just before, so an entry found after Init can only
    // come from the restart.
    app.cSoundMixer.ShutDown();
    app.cSoundMixer.Init(nullptr, 12, 21);
    ASSERT_FALSE(app.m_aEnvironments.empty());
    EXPECT_EQ(app.m_aEnvironments.back(), 4);
}

TEST_F(SoundEAXTest, ADriverThatCannotSetTheBufferMixLeavesTheMixerWithoutReverb) {
    WriteLevel("TONE", 400, 1000);
    // The buffer mix can be read but not set. That alone brings the capabilities to 0, although
    // the listener set is fully supported.
    DeclareDriver(KSPROPERTY_SUPPORT_GET | KSPROPERTY_SUPPORT_SET, KSPROPERTY_SUPPORT_GET, 0);
    CSoundTestTalvik app;
    app.m_bEnvironmental = TRUE;
    Start(app);
    EXPECT_EQ(app.cSoundMixer.GetCaps(), 0u);
    // The probe keeps what it found and still applies environments.
    EXPECT_TRUE(app.cSoundMixer.GetEAX().SetEnvironment(2));
    CSound cSound(CResRef("TONE"), 1024, 4, FALSE, 0);
    cSound.SetChannel(4, &g_cArea);
    app.cSoundMixer.SetListenerPosition(0, 0, 0);
    ASSERT_TRUE(cSound.PlayAtPosition(10, 0, 0, FALSE));
    EXPECT_FALSE(cSound.m_b3D);
}

TEST_F(SoundEAXTest, AReverbMixIsHeldBetweenNoneAndFullExceptTheAutomaticMix) {
    ULONG nBoth = KSPROPERTY_SUPPORT_GET | KSPROPERTY_SUPPORT_SET;
    DeclareDriver(nBoth, nBoth, 0);
    CSoundTestTalvik app;
    Start(app);
    IKsPropertySet* p = Properties(app);
    // m_pBuffer is filled by Properties, so this must follow it. p and p3D belong to the same
    // buffer, which is why a mix set through one can be read back through the other.
    void* pInterface = nullptr;
    ASSERT_EQ(m_pBuffer->QueryInterface(IID_IDirectSound3DBuffer, &pInterface), S_OK);
    IDirectSound3DBuffer* p3D = static_cast<IDirectSound3DBuffer*>(pInterface);
    struct {
        float fMix;
        float fSent;
    } aCases[] = {{1.7f, 1.0f}, {-0.5f, 0.0f}, {-1.0f, -1.0f}, {0.3f, 0.3f}};
    // 1.7 is cut to 1 and -0.5 raised to 0, but exactly -1 asks for the automatic mix and must
    // pass through unchanged.
    for (const auto& c : aCases) {
        EXPECT_TRUE(app.cSoundMixer.GetEAX().SetBufferReverbMix(p3D, c.fMix));
        EXPECT_EQ(Stored<float>(p, CSOUNDEAX_BUFFER_SET, CSOUNDEAX_BUFFER_REVERBMIX), c.fSent) << c.fMix;
    }
    EXPECT_FALSE(app.cSoundMixer.GetEAX().SetBufferReverbMix(nullptr, 0.5f));
    p3D->Release();
}

}  // namespace
