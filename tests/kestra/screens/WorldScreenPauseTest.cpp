// Pausing and resuming: who may, the repeat guard in a session, the panels
// that hold a pause, and the host's waits for every player after a save and
// at the end of the game, which a silent player can no longer hold for ever.
#include "../messages/MessagesTestSupport.h"
#include "game/VntGame.h"
#include "messages/GamePermission.h"
#include "screens/VntScreenJournal.h"
#include "screens/VntScreenWorld.h"
#include "screens/VntScreenWorldMap.h"

namespace {

// The tests call the world screen's pause toggle, its update or a screen's focus handlers, or feed
// packets in through Deliver, and then compare the pause flag with the world clock. A pause or
// resume must move both together, so many tests check both. Session tests open a session first: a
// first argument of 0 makes this machine the host, 1 makes it a client. Deliver's first argument
// is the slot a packet comes from, and several packets are valid except for their sender.
class WorldScreenPauseTest : public MessagesTest {
protected:
    void SetUp() override {
        MessagesTest::SetUp();
        // The game counts as loaded and its clock runs before each test, so a pause has something
        // to stop and ClockRuns starts out true.
        Game()->m_bGameLoaded = TRUE;
        Game()->m_worldTime.StartTime();
        // With no grace period, the tests that expect a kick need no real time to pass.
        Layer().m_nKickGraceMs = 0;
    }
    void TearDown() override {
        // This is a global and outlives the fixture. The focus test ends with it TRUE and the
        // application inactive, so without these two resets a later test would start as if the
        // focus were lost.
        g_bDeactivated = FALSE;
        m_pApp->m_bAppActive = 1;
        // The silent player test leaves the end of the game in progress, and the flag must not
        // carry over into another test.
        World()->m_bEndGame = FALSE;
        Net().m_bSessionOpen = FALSE;
        MessagesTest::TearDown();
    }
    CScreenWorld* World() { return static_cast<CScreenWorld*>(m_pApp->GetScreenWorld()); }
    BOOL Paused() { return World()->m_bPaused; }
    BOOL ClockRuns() { return Game()->m_worldTime.m_active; }
};

TEST_F(WorldScreenPauseTest, APauseStopsTheClockAndAResumeStartsIt) {
    // The return value says that the request was dealt with, not that the state changed: an
    // ignored repeat returns TRUE as well. The first argument is TRUE for a player's request and
    // FALSE for one made by the game itself.
    ASSERT_TRUE(World()->TogglePauseGame(TRUE, TRUE, 0));
    EXPECT_TRUE(Paused());
    EXPECT_FALSE(ClockRuns());
    EXPECT_TRUE(Game()->m_bGamePaused);
    EXPECT_TRUE(World()->m_bPausedByPlayer);
    EXPECT_EQ(World()->m_sLastPauseNotice, FetchString(16321));
    ASSERT_TRUE(World()->TogglePauseGame(TRUE, TRUE, 0));
    EXPECT_FALSE(Paused()) << "alone, no repeat guard applies";
    EXPECT_TRUE(ClockRuns());
    EXPECT_FALSE(Game()->m_bGamePaused);
    EXPECT_EQ(World()->m_sLastPauseNotice, FetchString(16322));
}

TEST_F(WorldScreenPauseTest, OfTwoRequestsFromAPlayerWithinASecondAndAHalfTheSecondIsIgnored) {
    OpenSession(0, 0);
    // No time is let pass between the calls, so the second falls well inside the guard. The third
    // comes just as soon and still resumes, because its first argument is FALSE.
    ASSERT_TRUE(World()->TogglePauseGame(TRUE, TRUE, 0));
    EXPECT_TRUE(Paused());
    EXPECT_TRUE(World()->TogglePauseGame(TRUE, TRUE, 0)) << "handled, by ignoring it";
    EXPECT_TRUE(Paused());
    EXPECT_TRUE(World()->TogglePauseGame(FALSE, TRUE, 0));
    EXPECT_FALSE(Paused()) << "the game's own resume is no repeat";
}

TEST_F(WorldScreenPauseTest, TheGameOverAndDialogPanelsHoldAPause) {
    // Each round starts and ends with a running game. If the last toggle did not resume, the first
    // toggle of the next round would resume instead of pausing, and the assertion after it would
    // fail.
    for (LONG nPanel : {17L, 7L}) {
        World()->TogglePauseGame(FALSE, FALSE, 0);
        ASSERT_TRUE(Paused());
        World()->SetBottomPanelId(nPanel);
        EXPECT_TRUE(World()->TogglePauseGame(FALSE, FALSE, 0));
        EXPECT_TRUE(Paused()) << nPanel;
        // With the second argument FALSE, neither the pause nor the refused resume leaves a notice
        // text.
        EXPECT_TRUE(World()->m_sLastPauseNotice.IsEmpty()) << nPanel;
        EXPECT_EQ(World()->GetBottomPanelId(), nPanel);
        World()->ClearBottomPanelId();
        World()->TogglePauseGame(FALSE, FALSE, 0);
        EXPECT_FALSE(Paused());
    }
}

TEST_F(WorldScreenPauseTest, AHostInADialogModeIgnoresPauseRequests) {
    OpenSession(0, 0);
    for (WORD nMode : {WORD(386), WORD(1282)}) {
        Game()->m_nInputMode = nMode;
        // A first argument of FALSE gets past the repeat guard, so only the input mode can be what
        // holds the pause back. The request still counts as handled.
        EXPECT_TRUE(World()->TogglePauseGame(FALSE, TRUE, 0));
        EXPECT_FALSE(Paused()) << nMode;
    }
}

TEST_F(WorldScreenPauseTest, AClientWithoutThePausingRightIsRefused) {
    OpenSession(1, 0);
    Game()->m_cPermission.SetPermission(CGamePermission::PAUSING, 0);
    // Counted beforehand, so lines that were already on display do not disturb the check for
    // exactly one more.
    const size_t nLines = World()->m_lTextDisplay.size();
    EXPECT_FALSE(World()->TogglePauseGame(TRUE, TRUE, 0));
    EXPECT_FALSE(Paused());
    EXPECT_EQ(World()->m_lTextDisplay.size(), nLines + 1) << "the refusal is shown";
    Game()->m_cPermission.SetPermission(CGamePermission::PAUSING, 1);
    // TRUE here means that the request was accepted, not that the game paused. A client changes
    // state only when the host's 'Q', 'A' packet arrives, which
    // AClientEndsInTheStateTheHostAnnounces covers.
    EXPECT_TRUE(World()->TogglePauseGame(TRUE, TRUE, 0));
    EXPECT_FALSE(Paused()) << "the client asks the host and waits for its answer";
}

TEST_F(WorldScreenPauseTest, AfterAHostsSaveTheGameStaysPausedUntilEveryPlayerAnswered) {
    OpenSession(0, 0);
    MakeReady(IdOf(0));
    World()->BeginSaveSyncWait();
    EXPECT_TRUE(Paused());
    EXPECT_TRUE(World()->m_bWaitingForSync);
    World()->TogglePauseGame(TRUE, TRUE, 0);
    EXPECT_TRUE(Paused()) << "nobody resumes during the wait";
    Deliver(1, Packet('S', 'S', {'S', '1'}));
    // The wait is checked in the update, not on delivery. After slot 1's answer an update leaves
    // the pause in place; after slot 2's answer the next update ends the wait and resumes the
    // game.
    World()->AsynchronousUpdate(TRUE);
    EXPECT_TRUE(Paused()) << "Bob has not answered";
    Deliver(2, Packet('S', 'S', {'S', '1'}));
    World()->AsynchronousUpdate(TRUE);
    EXPECT_FALSE(World()->m_bWaitingForSync);
    EXPECT_FALSE(Paused());
}

// The save holds the update's message pass while it waits for the players,
// as the save itself does: the host's notice that it waits shows before the
// wait's end, never after it as the last line.
class WorldScreenSaveNoticeTest : public WorldScreenPauseTest {
protected:
    // Gives the three notices distinct texts that are not empty, so that they can be told apart by
    // searching the displayed lines.
    void WriteTalkFiles() override {
        WriteFile("dialog.tlk", TalkFile({{16321, "Game paused"},
                                          {16322, "Game unpaused"},
                                          {19716, "Waiting for every player to save the game"}}));
    }
};

TEST_F(WorldScreenSaveNoticeTest, TheHostsSaveNoticeComesBeforeTheWaitsEnd) {
    OpenSession(0, 0);
    MakeReady(IdOf(0));
    const CString sNotice = FetchString(19716);
    // An empty text is found in every string, so without this check the count and the comparisons
    // below would mean nothing.
    ASSERT_FALSE(sNotice.IsEmpty());
    // Drops earlier lines, so that the first and last lines are those of this save.
    World()->m_lTextLines.clear();
    World()->BeginSaveSyncWait();
    Deliver(1, Packet('S', 'S', {'S', '1'}));
    Deliver(2, Packet('S', 'S', {'S', '1'}));
    // Called directly instead of through an update, so the notice and the resume are both made
    // before the queued messages run. The order of the lines then shows the order in which they
    // were issued.
    World()->EndSyncWait();
    ASSERT_FALSE(World()->m_bWaitingForSync);
    // The save returns; the update's next pass runs what was queued.
    m_pApp->m_cMessageHandler.ProcessMessages();
    std::vector<std::string> aLines;
    for (const CString& s : World()->m_lTextLines) aLines.push_back(static_cast<LPCSTR>(s));
    const auto has = [](const std::string& sLine, const CString& sText) {
        return sLine.find(static_cast<LPCSTR>(sText)) != std::string::npos;
    };
    size_t nNotices = 0;
    for (const std::string& s : aLines) nNotices += has(s, sNotice);
    EXPECT_EQ(nNotices, 1u);
    ASSERT_FALSE(aLines.empty());
    EXPECT_TRUE(has(aLines.front(), sNotice)) << aLines.front();
    EXPECT_TRUE(has(aLines.back(), FetchString(16322))) << "the resume is the last word: " << aLines.back();
}

TEST_F(WorldScreenPauseTest, ASilentPlayerIsRemovedOnceTheClientTimeOutPasses) {
    OpenSession(0, 0);
    MakeReady(IdOf(0));
    // A time-out of 0 makes a player who has not answered overdue at the first update. Slot 1
    // answers and stays, slot 2 says nothing and is kicked.
    Layer().m_nClientTimeout = 0;
    World()->BeginSaveSyncWait();
    Deliver(1, Packet('S', 'S', {'S', '1'}));
    World()->AsynchronousUpdate(TRUE);
    EXPECT_TRUE(Net().IsKicked(IdOf(2)));
    EXPECT_FALSE(Net().IsKicked(IdOf(1)));

    // Leaves the save's wait by hand before the game ends. Slot 1's answer to the save does not
    // count for the new wait, so the same time-out of 0 now removes that player too.
    World()->m_bWaitingForSync = 0;
    World()->EndGame(0);
    ASSERT_TRUE(World()->m_bEndGame);
    World()->AsynchronousUpdate(TRUE);
    EXPECT_TRUE(Net().IsKicked(IdOf(1))) << "the end of the game waits no longer either";
}

TEST_F(WorldScreenPauseTest, TheHostTakesAPlayersPauseRequestOnlyWhenItMayChangeSomething) {
    OpenSession(0, 0);
    MakeReady(IdOf(0));
    // Slot 1 may pause and slot 2 may not, so each dropped request below has a single reason.
    Settings().SetPermission(1, CGamePermission::PAUSING, 1, FALSE);
    Settings().SetPermission(2, CGamePermission::PAUSING, 0, FALSE);
    Deliver(1, Packet('Q', 'R', {1}));
    EXPECT_FALSE(Paused()) << "a request without its wanted state is dropped";
    Deliver(2, Packet('Q', 'R', {1, 1}));
    EXPECT_FALSE(Paused()) << "Bob may not pause";
    // The second byte of the body is the wanted state, 1 for paused and 0 for running. The host
    // compares it with the current state instead of toggling, so asking for a running game while
    // it runs changes nothing.
    Deliver(1, Packet('Q', 'R', {1, 0}));
    EXPECT_FALSE(Paused()) << "running already";
    Settings().m_bDialogLocked = 1;
    Deliver(1, Packet('Q', 'R', {1, 1}));
    EXPECT_FALSE(Paused()) << "somebody talks";
    Settings().m_bDialogLocked = 0;
    Deliver(1, Packet('Q', 'R', {1, 1}));
    ASSERT_TRUE(Paused());
    EXPECT_TRUE(World()->m_bPausedByPlayer);
    EXPECT_FALSE(ClockRuns());
    // The flag is raised by hand to hold the pause. The same packet is sent again once it is
    // cleared, so the flag alone decides between the two results.
    World()->m_bWaitingForSync = 1;
    Deliver(1, Packet('Q', 'R', {0, 0}));
    EXPECT_TRUE(Paused()) << "a held pause is not resumed";
    World()->m_bWaitingForSync = 0;
    Deliver(1, Packet('Q', 'R', {0, 0}));
    EXPECT_FALSE(Paused());
    EXPECT_TRUE(ClockRuns());
}

TEST_F(WorldScreenPauseTest, AClientEndsInTheStateTheHostAnnounces) {
    OpenSession(1, 0);
    MakeReady(IdOf(1));
    // The body holds two bytes and a 32-bit player id, six bytes in all. The second byte is the
    // announced state, which is why aBody[1] = 0 below turns the pause into a resume.
    std::vector<BYTE> aBody = {1, 1};
    Put32(aBody, IdOf(2));
    Deliver(0, Packet('Q', 'A', aBody));
    EXPECT_TRUE(Paused());
    EXPECT_FALSE(ClockRuns());
    EXPECT_EQ(World()->m_sLastPauseNotice, FetchString(16321));
    Deliver(0, Packet('Q', 'A', aBody));
    EXPECT_TRUE(Paused()) << "paused already: it stays paused";
    aBody[1] = 0;
    Deliver(2, Packet('Q', 'A', aBody));
    EXPECT_TRUE(Paused()) << "only the host announces";
    // These three bytes also announce a resume, so had the host's short packet been accepted, the
    // game would be running now.
    Deliver(0, Packet('Q', 'A', {1, 0, 0}));
    EXPECT_TRUE(Paused()) << "a short announcement is dropped";
    Deliver(0, Packet('Q', 'A', aBody));
    EXPECT_FALSE(Paused());
    EXPECT_TRUE(ClockRuns());
    EXPECT_EQ(World()->m_sLastPauseNotice, FetchString(16322));
}

// The journal and the world map pause a session this machine hosts only
// while the program loses the input focus, and resume it as it comes back;
// a change of screen alone, a client and a host without its own player
// never touch the pause.
TEST_F(WorldScreenPauseTest, TheJournalAndTheWorldMapPauseAHostedSessionOnlyOnALossOfFocus) {
    OpenSession(0, 0);
    // A host whose local player id is 0 does not pause on a loss of focus, as the last cases show,
    // so the id must be set first.
    Net().m_idLocalPlayer = IdOf(0);
    CKestraScreen* aScreens[] = {static_cast<CKestraScreen*>(m_pApp->GetScreen(KESTRA_SCREEN_JOURNAL)),
                                 static_cast<CKestraScreen*>(m_pApp->GetScreen(KESTRA_SCREEN_WORLD_MAP))};
    for (CKestraScreen* p : aScreens) {
        ASSERT_NE(p, nullptr);
        g_bDeactivated = FALSE;
        p->OnDeactivated();
        EXPECT_FALSE(Paused()) << "a change of screen";
        g_bDeactivated = TRUE;
        m_pApp->m_bAppActive = 0;
        p->OnDeactivated();
        EXPECT_TRUE(Paused()) << "the focus is lost";
        p->OnDeactivated();
        EXPECT_TRUE(Paused()) << "a paused game stays paused";
        m_pApp->m_bAppActive = 1;
        // g_bDeactivated is still TRUE at this call, which marks it as the return of the focus.
        // The second activation, with the flag cleared, finds the game running and must not toggle
        // it back into a pause.
        p->OnActivated();
        EXPECT_FALSE(Paused()) << "the focus comes back";
        g_bDeactivated = FALSE;
        p->OnActivated();
        EXPECT_FALSE(Paused());
    }
    // Both cases run with the focus lost, so a refusal can only come from the role. The client has
    // a valid player id but does not host; the host has the id 0.
    g_bDeactivated = TRUE;
    m_pApp->m_bAppActive = 0;
    const struct {
        const char* szWho;
        BOOL bHosting;
        DWORD nLocalPlayer;
    } aCases[] = {{"a client", FALSE, IdOf(0)}, {"a host without its player", TRUE, 0}};
    for (const auto& c : aCases) {
        Net().m_bSessionHosting = c.bHosting;
        Net().m_idLocalPlayer = c.nLocalPlayer;
        EXPECT_FALSE(CKestraScreen::PauseOnFocusChange(FALSE, KESTRASCREEN_FOCUS_PAUSE_LOCAL_PLAYER)) << c.szWho;
        EXPECT_FALSE(Paused()) << c.szWho;
    }
}

}  // namespace
