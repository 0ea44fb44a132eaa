// The game application on the sample data folder as the sample data builder
// writes it, started as the program starts it; for the tests whose steps
// wait on a frame, the program's main thread standing by to draw the frames
// that loads ask for.
#pragma once

#include <filesystem>

#include "FrameServer.h"
#include "KestraFixture.h"
#include "KestraTalvik.h"
#include "SampleData.h"
#include "game/VntGame.h"

class SampleAppTest : public KestraFolderTest {
protected:
    void SetUp() override {
        KestraFolderTest::SetUp();
        ASSERT_TRUE(BuildSampleData(std::filesystem::path(m_sBase)));
        // The talk tables as the program starts with them: a test before
        // may have left the female one standing in for the male.
        g_nTlkVariantMale = 0;
        g_nTlkVariantFemale = 1;
        BeforeStart();
        m_pApp = new CKestraTalvik();
        m_pApp->Init(nullptr);
        ASSERT_NE(m_pApp->GetObjectGame(), nullptr);
    }
    void TearDown() override {
        m_cFrames.Stop();
        delete m_pApp;
        m_pApp = nullptr;
        KestraFolderTest::TearDown();
    }
    // Between the sample data's build and the program's start.
    virtual void BeforeStart() {}

    void ServeFrames() { m_cFrames.Start(m_pApp); }
    // Room on every disk for any save.
    static ULONGLONG Plenty(const CString&) { return 1ull << 34; }

    CKestraTalvik* m_pApp = nullptr;
    CFrameServer m_cFrames;
};
