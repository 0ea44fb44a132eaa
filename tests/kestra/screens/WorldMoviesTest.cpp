// Movies started from play on the sample data: the sunrise and sunset of an
// area with long nights play once and switch the light after them; a
// client never starts the sunrise, sunset or death movie by itself; the
// death movie's follow-up asks for the game-over panel; the movie messages
// are checked before use and the host keeps a request while busy.
#include <gtest/gtest.h>

#include <vector>

#include "../game/SampleGameTestSupport.h"
#include "KestraTalvik.h"
#include "areas/Vantorel.h"
#include "messages/KestraMessage.h"
#include "screens/KestraProjector.h"
#include "screens/VntScreenWorld.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"

namespace {

class WorldMoviesTest : public SampleGameTest {
protected:
    void TearDown() override {
        Session(FALSE, FALSE, 0);
        SampleGameTest::TearDown();
    }
    CScreenWorld* World() { return static_cast<CScreenWorld*>(m_pApp->GetScreenWorld()); }
    CTalvikScreen* Projector() { return m_pApp->GetScreen(KESTRA_SCREEN_PROJECTOR); }
    void Session(BOOL bOpen, BOOL bHosting, int nProvider) {
        CNetwork& n = m_pApp->cNetwork;
        n.m_bSessionOpen = bOpen;
        n.m_bSessionHosting = bHosting;
        n.m_nServiceProvider = nProvider;
    }
    // An area view with long nights, at night, under the world screen.
    void LongNight(CVantorel& v) {
        v.m_wAreaType = CVantorel::AREA_TYPE_DAYNIGHT | CVantorel::AREA_TYPE_EXTENDED_NIGHT;
        v.SetNight();
        m_pApp->SelectScreen(World());
    }
};

TEST_F(WorldMoviesTest, DawnPlaysTheSunriseOnceAndTheLightTurnsAfterIt) {
    CVantorel v;
    LongNight(v);
    v.DawnStep(130, TRUE);
    EXPECT_EQ(m_pApp->GetActiveScreen(), Projector()) << "the sunrise plays";
    EXPECT_TRUE(World()->m_bSunriseFollowUp);
    EXPECT_EQ(v.m_nLightState, CVantorel::LIGHT_NIGHT) << "the light waits for the movie";
    // The world screen back: day, and no second sunrise.
    m_pApp->SelectScreen(World());
    v.SetDay();
    World()->ApplyMovieFollowUps();
    EXPECT_FALSE(World()->m_bSunriseFollowUp);
    v.DawnStep(140, TRUE);
    EXPECT_EQ(m_pApp->GetActiveScreen(), World());
    EXPECT_EQ(v.m_nLightState, CVantorel::LIGHT_DAY);
}

TEST_F(WorldMoviesTest, WithoutMoviesOrUnderAnotherScreenTheLightTurnsAtOnce) {
    const struct {
        BOOL bAllowMovie;
        BOOL bWorldShown;
    } aCases[] = {{FALSE, TRUE}, {TRUE, FALSE}};
    for (const auto& c : aCases) {
        CVantorel v;
        LongNight(v);
        if (!c.bWorldShown) m_pApp->SelectScreen(m_pApp->GetScreen(KESTRA_SCREEN_OPTIONS));
        v.DawnStep(130, c.bAllowMovie);
        EXPECT_EQ(v.m_nLightState, CVantorel::LIGHT_DAY) << c.bAllowMovie << c.bWorldShown;
        EXPECT_NE(m_pApp->GetActiveScreen(), Projector()) << c.bAllowMovie << c.bWorldShown;
        EXPECT_FALSE(World()->m_bSunriseFollowUp);
    }
}

TEST_F(WorldMoviesTest, AClientStartsNoSpecialMovieByItselfButFollowsTheHost) {
    Session(TRUE, FALSE, 1);
    m_pApp->SelectScreen(World());
    for (const char* szMovie : {"KFSUNRIS", "KFSUNSET", "DEATH1"}) {
        EXPECT_FALSE(World()->PlayMovie(CResRef(szMovie), FALSE)) << szMovie;
        EXPECT_EQ(m_pApp->GetActiveScreen(), World()) << szMovie;
    }
    EXPECT_FALSE(World()->m_bShowGameOverPanel);
    // The host's word plays the death movie, and the game-over panel is
    // asked for.
    const std::vector<BYTE> a = {'N', 'A', 0, 6, 'D', 'E', 'A', 'T', 'H', '1'};
    EXPECT_TRUE(m_pApp->GetKestraMessage()->OnMovie(0, a.data(), static_cast<DWORD>(a.size())));
    EXPECT_TRUE(World()->m_bShowGameOverPanel);
}

// Alone, the death movie with its follow-up ends on the world screen, and
// the world's next tick opens the game-over panel.
TEST_F(WorldMoviesTest, TheDeathMovieOpensTheGameOverPanelOnTheNextTick) {
    if (!World()->GetManager()->m_bLoaded) World()->LoadInterface();
    ASSERT_TRUE(World()->GetManager()->m_bLoaded);
    CUIPanel* pPanel = World()->GetManager()->GetPanel(17);
    ASSERT_NE(pPanel, nullptr);
    m_pApp->SelectScreen(m_pApp->GetScreen(KESTRA_SCREEN_OPTIONS));
    ASSERT_TRUE(World()->PlayMovie(CResRef("DEATH1"), TRUE));
    auto* pProjector = static_cast<CKestraProjector*>(Projector());
    ASSERT_EQ(m_pApp->GetActiveScreen(), pProjector);
    EXPECT_TRUE(World()->m_bShowGameOverPanel);
    EXPECT_FALSE(pPanel->m_bActive) << "not while the movie plays";
    pProjector->m_bDone = TRUE;
    pProjector->UpdateScreen();
    ASSERT_EQ(m_pApp->GetActiveScreen(), World());
    World()->UpdateRestAndDeath(Game());
    EXPECT_TRUE(pPanel->m_bActive);
    EXPECT_FALSE(World()->m_bShowGameOverPanel);
}

TEST_F(WorldMoviesTest, MovieBodiesAreCheckedBeforeUse) {
    const struct {
        const char* szCase;
        std::vector<BYTE> aPacket;
        BOOL bRead;
    } aCases[] = {
        {"whole", {'N', 'R', 0, 5, 'I', 'N', 'T', 'R', 'O'}, TRUE},
        {"header only", {'N', 'R', 0}, FALSE},
        {"name cut short", {'N', 'R', 0, 5, 'I', 'N'}, FALSE},
        {"bytes past the name", {'N', 'R', 0, 1, 'I', 'N'}, FALSE},
        {"name over 8", {'N', 'R', 0, 9, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I'}, FALSE},
    };
    for (const auto& c : aCases) {
        CResRef cName;
        EXPECT_EQ(CKestraMessage::ReadMovieBody(c.aPacket.data(), static_cast<DWORD>(c.aPacket.size()), cName), c.bRead)
            << c.szCase;
    }
}

TEST_F(WorldMoviesTest, TheHostRefusesTheTwilightAndKeepsOthersWhileBusy) {
    Session(TRUE, TRUE, 1);
    CKestraMessage* pLayer = m_pApp->GetKestraMessage();
    const std::vector<BYTE> aSunrise = {'N', 'R', 0, 8, 'K', 'F', 'S', 'U', 'N', 'R', 'I', 'S'};
    EXPECT_FALSE(pLayer->OnMovieRequest(1, aSunrise.data(), static_cast<DWORD>(aSunrise.size())));
    EXPECT_FALSE(World()->m_bMoviePending);
    World()->m_bWaitingForSync = 1;
    const std::vector<BYTE> aIntro = {'N', 'R', 0, 5, 'I', 'N', 'T', 'R', 'O'};
    EXPECT_TRUE(pLayer->OnMovieRequest(1, aIntro.data(), static_cast<DWORD>(aIntro.size())));
    EXPECT_TRUE(World()->m_bMoviePending);
    EXPECT_STREQ(World()->m_pendingMovie.GetResRefString(), "INTRO");
    EXPECT_NE(m_pApp->GetActiveScreen(), Projector());
    World()->CheckPendingMovie();
    EXPECT_TRUE(World()->m_bMoviePending) << "still busy";
    World()->m_bWaitingForSync = 0;
    World()->CheckPendingMovie();
    EXPECT_FALSE(World()->m_bMoviePending);
    EXPECT_EQ(m_pApp->GetActiveScreen(), Projector());
    EXPECT_TRUE(World()->m_bWaitingForSync) << "play waits for every player after the movie";
}

// The host's sunset reaching a client that looks at another screen: the
// movie ends in play, where the light turns; a later movie returns to the
// screen it started from.
TEST_F(WorldMoviesTest, ASpecialMovieEndsOnTheWorldScreenOnce) {
    Session(TRUE, FALSE, 1);
    Game()->m_bGameLoaded = TRUE;
    CTalvikScreen* pOptions = m_pApp->GetScreen(KESTRA_SCREEN_OPTIONS);
    m_pApp->SelectScreen(pOptions);
    const std::vector<BYTE> a = {'N', 'A', 0, 8, 'K', 'F', 'S', 'U', 'N', 'S', 'E', 'T'};
    ASSERT_TRUE(m_pApp->GetKestraMessage()->OnMovie(0, a.data(), static_cast<DWORD>(a.size())));
    auto* pProjector = static_cast<CKestraProjector*>(Projector());
    ASSERT_EQ(m_pApp->GetActiveScreen(), pProjector);
    EXPECT_TRUE(World()->m_bSunsetFollowUp);
    pProjector->m_bDone = TRUE;
    pProjector->UpdateScreen();
    EXPECT_EQ(m_pApp->GetActiveScreen(), World()) << "back to play, not to the options";
    EXPECT_FALSE(World()->m_bSunsetFollowUp) << "the world screen ran what follows the sunset";

    Session(FALSE, FALSE, 0);
    m_pApp->SelectScreen(pOptions);
    pProjector->PlayMovie("INTRO");
    ASSERT_EQ(m_pApp->GetActiveScreen(), pProjector);
    pProjector->m_bDone = TRUE;
    pProjector->UpdateScreen();
    EXPECT_EQ(m_pApp->GetActiveScreen(), pOptions);
    Game()->m_bGameLoaded = FALSE;
}

// A movie the host plays pauses the session's play for its length and gives
// back only the pause it took: a player who joins while it runs, or a game
// paused before it, is left as it was.
TEST_F(WorldMoviesTest, TheHostsMoviePausesPlayAndResumesOnlyItsOwnPause) {
    struct Case {
        const char* name;
        BOOL bPausedBefore;
        int nProviderAtStart;
        BOOL bPausedDuring;
        BOOL bPausedAfter;
    };
    const Case aCases[] = {
        {"running, with players", FALSE, 1, TRUE, FALSE},
        {"paused by a player", TRUE, 1, TRUE, TRUE},
        {"alone until someone joins during the movie", FALSE, 0, FALSE, FALSE},
    };
    Game()->m_bGameLoaded = TRUE;
    auto* pProjector = static_cast<CKestraProjector*>(Projector());
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.name);
        Session(TRUE, TRUE, c.nProviderAtStart);
        m_pApp->SelectScreen(World());
        if (World()->m_bPaused != c.bPausedBefore) World()->TogglePauseGame(TRUE, TRUE, 0);
        ASSERT_EQ(World()->m_bPaused, c.bPausedBefore);
        pProjector->PlayMovie("INTRO");
        ASSERT_EQ(m_pApp->GetActiveScreen(), pProjector);
        EXPECT_EQ(World()->m_bPaused, c.bPausedDuring);
        Session(TRUE, TRUE, 1);
        pProjector->m_bDone = TRUE;
        pProjector->UpdateScreen();
        EXPECT_EQ(m_pApp->GetActiveScreen(), World());
        EXPECT_EQ(World()->m_bPaused, c.bPausedAfter);
    }
    Game()->m_bGameLoaded = FALSE;
}

}  // namespace
