// The game application on the sample data folder the builder writes: its
// settings, key map, talk files and text tables.
#include <filesystem>

#include "Builder.h"
#include "KestraFixture.h"
#include "KestraTalvik.h"
#include "game/VntGame.h"
#include "game/VntKeymap.h"
#include "script/AIIdList.h"
#include "script/AIScript.h"

namespace {

class SampleDataGameTest : public KestraFolderTest {
protected:
    void SetUp() override {
        KestraFolderTest::SetUp();
        ASSERT_TRUE(CBuilder::Build(std::filesystem::path(QV_SOURCE_DIR) / "data", std::filesystem::path(m_sBase)));
        g_nTlkVariantMale = 0;
        g_nTlkVariantFemale = 1;
        m_pApp = new CKestraTalvik();
        m_pApp->Init(nullptr);
    }
    void TearDown() override {
        delete m_pApp;
        KestraFolderTest::TearDown();
    }
    CKestraTalvik* m_pApp = nullptr;
};

TEST_F(SampleDataGameTest, TheGameOpensBothTalkFilesAndReadsItsTexts) {
    EXPECT_EQ(m_pApp->m_bNoFemaleTlk, 0);
    CString sText;
    m_pApp->GetQuitMessageText(sText);
    EXPECT_STREQ(static_cast<LPCSTR>(sText), "Do you really want to leave the game?");
}

TEST_F(SampleDataGameTest, TheMusicListAndChannelsComeFromTheSampleTables) {
    m_pApp->LoadMusicList();
    const CMusicList& cList = m_pApp->m_cMusicList;
    ASSERT_EQ(cList.m_aSongs.GetSize(), 6);
    EXPECT_STREQ(static_cast<LPCSTR>(cList.m_aSongs[0]), "MX_NONE");
    EXPECT_STREQ(static_cast<LPCSTR>(cList.m_aSongs[5]), "MX_DUNGN");
    EXPECT_EQ(cList.m_nRange, 1024);
    EXPECT_EQ(cList.m_anChannelVolume[1], 90);
    EXPECT_EQ(cList.m_anChannelVolume[4], 80);
    EXPECT_EQ(cList.m_anChannelVolume[20], 100);
}

TEST_F(SampleDataGameTest, TheSampleKeyMapGivesRestAKey) {
    m_pApp->GetObjectGame()->LoadKeymap();
    EXPECT_EQ(m_pApp->GetObjectGame()->m_aKeymap[CVNTKEYMAP_REST], 'Z');
    EXPECT_EQ(m_pApp->GetObjectGame()->m_aKeymap[CVNTKEYMAP_INVENTORY], 'I');
}

TEST_F(SampleDataGameTest, ScriptsAndIdentifierListsComeFromTheResources) {
    CAIIdList cTriggers(CResRef("TRIGGER"));
    ASSERT_GT(cTriggers.GetCount(), 0);
    ASSERT_NE(cTriggers.FindByName("Always", FALSE), nullptr);

    // Written as source in the sample data and compiled by the builder.
    CAIScript cScript(CResRef("DOORKEEP"));
    CString sText;
    cScript.WriteToString(sText);
    EXPECT_EQ(sText.Left(2), CString("SC"));
    EXPECT_GT(sText.GetLength(), 40);

    CAIScript cMissing(CResRef("NOSCRIPT"));
    CString sEmpty;
    cMissing.WriteToString(sEmpty);
    EXPECT_STREQ(static_cast<LPCSTR>(sEmpty), "SC\nSC\n");
}

}  // namespace
