// The game application on the sample data folder the builder writes: its
// settings, key map, talk files and text tables.
#include <algorithm>
#include <filesystem>

#include "SampleAppFixture.h"
#include "KestraTalvik.h"
#include "ResolutionLayout.h"
#include "areas/GameArea.h"
#include "game/VntGame.h"
#include "game/VntKeymap.h"
#include "messages/KestraMessage.h"
#include "screens/VntScreenConnection.h"
#include "script/AIIdList.h"
#include "script/AIScript.h"
#include "sound/TkMusic.h"
#include "video/image/TkVidMosaic.h"

namespace {

class SampleDataGameTest : public SampleAppTest {};

TEST_F(SampleDataGameTest, TheGameOpensBothTalkFilesAndReadsItsTexts) {
    EXPECT_EQ(m_pApp->m_bNoFemaleTlk, 0);
    CString sText;
    m_pApp->GetQuitMessageText(sText);
    EXPECT_STREQ(static_cast<LPCSTR>(sText), "Do you really want to leave the game?");
}

TEST_F(SampleDataGameTest, TheMusicListAndChannelsComeFromTheSampleTables) {
    m_pApp->LoadMusicList();
    const CMusicList& cList = m_pApp->m_cMusicList;
    // The chapter texts' songs 41 and 42 lie past the area songs; the list
    // ends at its first "*" row, so none may come between.
    ASSERT_EQ(cList.m_aSongs.GetSize(), 43);
    EXPECT_STREQ(static_cast<LPCSTR>(cList.m_aSongs[0]), "MX_NONE");
    EXPECT_STREQ(static_cast<LPCSTR>(cList.m_aSongs[5]), "DUNGN.MUS");
    EXPECT_STREQ(static_cast<LPCSTR>(cList.m_aSongs[41]), "CHAPLIT.MUS");
    EXPECT_STREQ(static_cast<LPCSTR>(cList.m_aSongs[42]), "CHAPDRK.MUS");
    EXPECT_EQ(cList.m_nRange, 1024);
    EXPECT_EQ(cList.m_anChannelVolume[1], 90);
    EXPECT_EQ(cList.m_anChannelVolume[4], 80);
    EXPECT_EQ(cList.m_anChannelVolume[20], 100);
}

TEST_F(SampleDataGameTest, TheMixerIsGivenTheSampleSongsChannelsAndPanWidthAndPlaysTheMenuSong) {
    DirectSoundUseDevicesWithoutOutput(TRUE);
    CSoundMixer& cMixer = m_pApp->cSoundMixer;
    cMixer.Init(nullptr, 12, m_pApp->GetSoundChannelCount());
    ASSERT_TRUE(cMixer.m_bMusicReady);
    EXPECT_EQ(cMixer.m_nNumSongs, 43);
    EXPECT_EQ(cMixer.GetPanWidth(), 1024);
    for (int c = 0; c <= 20; c++) {
        EXPECT_EQ(cMixer.GetChannelType(c), c == 0 || (c >= 6 && c <= 12) ? 3 : 0) << c;
    }
    EXPECT_EQ(cMixer.GetChannel(1)->m_nMaxVolume, 90);
    EXPECT_EQ(cMixer.GetChannel(4)->m_nMaxVolume, 80);
    EXPECT_EQ(cMixer.GetChannel(20)->m_nMaxVolume, 100);
    EXPECT_EQ(musicSongSectionCount(musicGetSong(0)), 0);
    EXPECT_EQ(musicSongSectionCount(musicGetSong(1)), 3);
    EXPECT_STREQ(musicSongTag(musicGetSong(1), 0), "OUT");
    EXPECT_EQ(musicSongSectionCount(musicGetSong(3)), 2);
    EXPECT_EQ(musicSongSectionCount(musicGetSong(41)), 1) << "the chapter song";
    EXPECT_EQ(musicSongSectionCount(musicGetSong(42)), 1) << "the dark chapters' song";
    cMixer.StartSong(1, 1);
    int nPeak = 0;
    for (int i = 0; i < 40; i++) {
        std::vector<SHORT> a(2 * 551);
        ASSERT_EQ(DirectSoundRender(cMixer.GetDirectSound(), a.data(), 551), DS_OK);
        for (SHORT n : a) nPeak = std::max(nPeak, std::abs(static_cast<int>(n)));
        cMixer.UpdateMusic();
    }
    EXPECT_GT(nPeak, 1000);
    EXPECT_EQ(cMixer.GetMusicPlayingSong(), 1);
    EXPECT_EQ(cMixer.GetMusicPlayingSection(), 0);
    // An area's song remembered at the section and offset heard.
    const int nHeard = cMixer.GetMusicPlayingPosition();
    EXPECT_GT(nHeard, 0);
    m_pApp->StoreMusicPosition(CResRef("AR0100"), 1);
    int nSection = -1;
    int nPosition = -1;
    EXPECT_TRUE(m_pApp->FindMusicPosition(CResRef("AR0100"), 1, nSection, nPosition));
    EXPECT_EQ(nSection, 0);
    EXPECT_EQ(nPosition, nHeard);
    cMixer.ShutDown();
    DirectSoundUseDevicesWithoutOutput(FALSE);
}

// The menu song of the connection screen, with the mixer up and no sound
// output.
class MenuSongTest : public SampleDataGameTest {
protected:
    void SetUp() override {
        SampleDataGameTest::SetUp();
        DirectSoundUseDevicesWithoutOutput(TRUE);
        m_pApp->cSoundMixer.Init(nullptr, 12, m_pApp->GetSoundChannelCount());
        ASSERT_TRUE(m_pApp->cSoundMixer.m_bMusicReady);
        m_pConnection = static_cast<CScreenConnection*>(m_pApp->GetScreen(KESTRA_SCREEN_CONNECTION));
    }
    void TearDown() override {
        m_pApp->cSoundMixer.ShutDown();
        DirectSoundUseDevicesWithoutOutput(FALSE);
        SampleDataGameTest::TearDown();
    }
    CScreenConnection* m_pConnection = nullptr;
};

TEST_F(MenuSongTest, TheConnectionScreenStartsTheMenuSongAfterItsFirstActivationAndAgainWhenItCameBack) {
    CSoundMixer& cMixer = m_pApp->cSoundMixer;
    // The first activation leaves the music to after the start-up movies.
    m_pConnection->OnActivated();
    EXPECT_EQ(musicGetHandle(), nullptr);
    // Without the movie archives none can be played: the first update
    // starts the menu song.
    for (const char* szArchive : {"data/MVEfileL.duv", "data/MVEfile1.duv"}) {
        ASSERT_TRUE(std::filesystem::remove(PathOf(szArchive))) << szArchive;
    }
    m_pConnection->UpdateScreen();
    EXPECT_EQ(cMixer.m_nCurrentSong, 1);
    EXPECT_EQ(musicCurrentSong(), 1);
    m_pConnection->UpdateScreen();
    // Another song played meanwhile: the next activation notes it, the one
    // after starts the menu song again, at the end of a section.
    cMixer.StartSong(2, 1);
    m_pConnection->OnActivated();
    EXPECT_EQ(cMixer.m_nCurrentSong, 2);
    m_pConnection->OnActivated();
    EXPECT_EQ(cMixer.m_nCurrentSong, 1);
    EXPECT_EQ(musicQueuedSong(), 1);
}

// With the start-up movies there, the first update plays them and the song
// waits for the screen to come back after them.
TEST_F(MenuSongTest, TheMenuSongWaitsForTheStartUpMovies) {
    m_pConnection->OnActivated();
    m_pConnection->UpdateScreen();
    EXPECT_EQ(musicGetHandle(), nullptr);
    EXPECT_NE(m_pApp->cSoundMixer.m_nCurrentSong, 1);
    m_pConnection->OnActivated();
    EXPECT_EQ(m_pApp->cSoundMixer.m_nCurrentSong, 1);
}

// Screens with the 640 x 480 layout draw the four margins around it at the
// larger resolutions: without their pictures the screen before shows there.
TEST_F(SampleDataGameTest, EveryMarginOfTheLargerResolutionsHasItsPicture) {
    for (WORD nResolution : {800, 1024}) {
        CResolutionLayout cLayout;
        cLayout.Compute(nResolution);
        for (const UI_PANEL_INFO& cBorder : cLayout.m_aBorderPanels) {
            const CResRef cName(cBorder.m_refBackground);
            SCOPED_TRACE(static_cast<LPCSTR>(cName.GetResRefString()));
            ASSERT_TRUE(cBorder.m_bHasBackground);
            CVidMosaic cMosaic(cName, FALSE);
            SIZE size;
            ASSERT_TRUE(cMosaic.GetSize(&size, FALSE));
            EXPECT_EQ(size.cx, static_cast<LONG>(cBorder.m_nWidth));
            EXPECT_EQ(size.cy, static_cast<LONG>(cBorder.m_nHeight));
        }
    }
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

// The matchmaking answers name the chapter by its title in the chapter
// table and the party's reputation by the reputation table's text.
TEST_F(SampleDataGameTest, TheMatchmakingAnswersNameTheChapterAndTheReputationFromTheTables) {
    CString sText;
    m_pApp->m_cKestraMessage.GetInfoQueryReply(sText);
    EXPECT_NE(std::string(sText).find("\\mapname\\Prologue\\"), std::string::npos) << sText;
    m_pApp->GetObjectGame()->m_nReputation = 100;
    m_pApp->m_cKestraMessage.GetRulesQueryReply(sText);
    EXPECT_NE(std::string(sText).find("\\PartyReputation\\Neutral\\"), std::string::npos) << sText;
    m_pApp->GetObjectGame()->m_nReputation = 200;
    m_pApp->m_cKestraMessage.GetRulesQueryReply(sText);
    EXPECT_NE(std::string(sText).find("\\PartyReputation\\Heroic\\"), std::string::npos) << sText;
}

}  // namespace

namespace {

// The party's road out of the sample area: its region "To_AR0200" names an
// entrance that AR0200 has, and AR0200 leads back.
TEST_F(SampleDataGameTest, TheSampleAreasTravelRegionLeadsToAnEntranceOfAR0200) {
    POINT pt = {0, 0};
    SHORT nFacing = -1;
    ASSERT_TRUE(CGameArea::GetEntryPointFromFile(CResRef("AR0200"), "FromAR0100", pt, nFacing));
    // West of the middle of the upper room: the view that follows the party
    // in stays at the area's corner.
    EXPECT_EQ(pt.x, 240);
    EXPECT_EQ(pt.y, 60);
    EXPECT_EQ(nFacing, 0);
    ASSERT_TRUE(CGameArea::GetEntryPointFromFile(CResRef("AR0100"), "FromAR0200", pt, nFacing));
    EXPECT_EQ(pt.y, 1560);
}

}  // namespace
