// The session's duties after every update: a party formation for a joining
// player, and the end of a session that was lost or closed.
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "LoopbackTestSupport.h"
#include "MessagesTestSupport.h"
#include "ProgressRecordingApp.h"
#include "WinDebug.h"
#include "game/VntGame.h"
#include "screens/VntScreenConnection.h"
#include "screens/VntScreenMultiPlayer.h"

namespace {

// Drives Handler().UpdateSession() by hand and checks what a pass leaves behind. A test opens a
// session, decides whether a game is loaded, selects a screen and raises a join, a loss or a
// close; the update then acts on those marks. The results are read from the active screen, the
// game, the settings, the layer's marks and the log file. The loopback test adds a peer on a
// second thread and counts the packets that reach it.
class SessionDutiesTest : public MessagesTest {
protected:
    // Puts a recording app in place of the usual one; m_pRecorder is a second pointer to that same
    // object, kept so that a test can read m_aShown.
    CKestraTalvik* NewApp() override {
        m_pRecorder = new CProgressRecordingApp();
        return m_pRecorder;
    }
    void SetUp() override {
        MessagesTest::SetUp();
        PlatformSetLogFile(PathOf("session.log").c_str());
        // The end of a game shows its progress, drawn frame by frame.
        ServeFrames();
    }
    // Undoes SetUp in reverse: the log file is let go first, then the base fixture comes down.
    void TearDown() override {
        PlatformSetLogFile(nullptr);
        MessagesTest::TearDown();
    }
    // Searches the whole log file, so a match from an earlier step of the same test counts too.
    bool Logged(const std::string& s) { return ReadFile("session.log").find(s) != std::string::npos; }
    // The cast is unchecked and holds only while KESTRA_SCREEN_MULTIPLAYER names a
    // CScreenMultiPlayer.
    CScreenMultiPlayer* Party() { return static_cast<CScreenMultiPlayer*>(Screen(KESTRA_SCREEN_MULTIPLAYER)); }
    CProgressRecordingApp* m_pRecorder = nullptr;
};

TEST_F(SessionDutiesTest, AJoiningPlayerTakesTheHostFromTheWorldToThePartyFormation) {
    OpenSession(0, 0);
    // Needed for the join to be handled at all: without a loaded game the update leaves
    // m_bNewPlayerJoined set.
    Game()->m_bGameLoaded = TRUE;
    m_pApp->SelectScreen(Screen(KESTRA_SCREEN_WORLD));
    Game()->m_bNewPlayerJoined = 1;
    Handler().UpdateSession();
    EXPECT_EQ(m_pApp->GetActiveScreen(), Party());
    EXPECT_EQ(Party()->m_bArbitrationMode, 1);
    EXPECT_EQ(Settings().m_bCharacterArbitration, 1);
    EXPECT_EQ(Game()->m_bNewPlayerJoined, 0);
    EXPECT_EQ(Handler().m_bArbitrationWasRequested, 1);
}

// Before the party formation the host records where the party stands: at
// its first character slot that is in an area; with none in an area the
// settings keep the place they had.
TEST_F(SessionDutiesTest, AJoinRecordsThePartysPlaceAtTheFirstCharacterInAnArea) {
    // EMPTY leaves the slot untouched, NO_AREA makes a creature that is never added to an area,
    // and the other two add it to AR0100 at the named point.
    enum EPlace { EMPTY, NO_AREA, AT_300_400, AT_500_600 };
    struct SCase {
        const char* szWhat;
        EPlace aSlots[3];
        const char* szArea;
        LONG nX;
        LONG nY;
    };
    // In the second case slot 0 is skipped and slot 1 stands at 300, 400, so the 500, 600 of slot
    // 2 is not used. In the third, slot 0 has a creature but no area, so the search goes on to
    // slot 2.
    const SCase aCases[] = {
        {"the first slot has the leader", {AT_300_400, AT_500_600, EMPTY}, "AR0100", 300, 400},
        {"the first slot is empty", {EMPTY, AT_300_400, AT_500_600}, "AR0100", 300, 400},
        {"the first slot is in no area", {NO_AREA, EMPTY, AT_500_600}, "AR0100", 500, 600},
        {"nobody is in an area", {NO_AREA, EMPTY, NO_AREA}, "AR0700", 5, 6},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        OpenSession(0, 0);
        Game()->m_bGameLoaded = TRUE;
        // A place that no creature stands at, so the last case can tell settings that were kept
        // from settings that were written.
        Settings().m_sPartyArea = "AR0700";
        Settings().m_nPartyX = 5;
        Settings().m_nPartyY = 6;
        CGameArea* pArea = TheArea("AR0100");
        for (int nSlot = 0; nSlot < 3; nSlot++) {
            if (c.aSlots[nSlot] == EMPTY) continue;
            CGameSprite* p = NewCreature(SampleCreatureFile("WOLF"));
            if (c.aSlots[nSlot] == AT_300_400) p->AddToArea(pArea, {300, 400}, 0, CGameObject::LIST_FRONT);
            if (c.aSlots[nSlot] == AT_500_600) p->AddToArea(pArea, {500, 600}, 0, CGameObject::LIST_FRONT);
            Game()->m_aCharacters[nSlot] = Game()->m_aCharacterPortraits[nSlot] = p->m_id;
        }
        // The count spans all three slots, empty ones included, so that slot 2 is within the party
        // in each case.
        Game()->m_nCharacters = 3;
        m_pApp->SelectScreen(Screen(KESTRA_SCREEN_WORLD));
        Game()->m_bNewPlayerJoined = 1;
        Handler().UpdateSession();
        // A failure here leaves the whole test, not just this case, since the place is only worth
        // comparing once the join was handled.
        ASSERT_EQ(m_pApp->GetActiveScreen(), Party());
        EXPECT_STREQ(Settings().m_sPartyArea, c.szArea);
        EXPECT_EQ(Settings().m_nPartyX, c.nX);
        EXPECT_EQ(Settings().m_nPartyY, c.nY);
        // Each case needs a fresh game, so the fixture is taken down and set up by hand. The pair
        // must stay in this order and complete: after the last case it leaves a standing fixture
        // for the test's own TearDown.
        TearDown();
        SetUp();
    }
}

TEST_F(SessionDutiesTest, AJoinOnTheLoadScreenLeavesTheScreenAndAJoinThatCannotSaveWaits) {
    OpenSession(0, 0);
    m_pApp->SelectScreen(Screen(KESTRA_SCREEN_WORLD));
    Game()->m_bNewPlayerJoined = 1;
    Handler().UpdateSession();
    EXPECT_EQ(Game()->m_bNewPlayerJoined, 1) << "no game may be saved: the join waits";
    EXPECT_EQ(m_pApp->GetActiveScreen(), Screen(KESTRA_SCREEN_WORLD));

    // The join flag is not raised again: the one left waiting above is what the next update
    // handles.
    Game()->m_bGameLoaded = TRUE;
    m_pApp->SelectScreen(Screen(KESTRA_SCREEN_LOAD));
    Handler().UpdateSession();
    EXPECT_EQ(Game()->m_bNewPlayerJoined, 0);
    EXPECT_EQ(m_pApp->GetActiveScreen(), Screen(KESTRA_SCREEN_LOAD));
    EXPECT_EQ(Settings().m_bCharacterArbitration, 0);
}

TEST_F(SessionDutiesTest, ALostSessionReturnsToTheConnectionScreenWithoutSaving) {
    OpenSession(1, 0);
    Game()->m_bGameLoaded = TRUE;
    m_pApp->SelectScreen(Screen(KESTRA_SCREEN_WORLD));
    // The report comes before the update, which does the work of ending the game and changing the
    // screen.
    m_pApp->OnSessionLost();
    Handler().UpdateSession();
    EXPECT_FALSE(Net().GetSessionOpen());
    EXPECT_EQ(m_pApp->GetActiveScreen(), Screen(KESTRA_SCREEN_CONNECTION));
    EXPECT_EQ(m_pApp->GetScreenConnection()->m_strErrorText, 10803);
    EXPECT_FALSE(Game()->m_bGameLoaded);
    // The end of the game is shown as it goes.
    EXPECT_EQ(m_pRecorder->m_aShown, (std::vector<std::pair<BOOL, int>>{{TRUE, 11831}, {FALSE, 0}}));
    // The host tests look for the same text and expect it. If the log's wording changes, change it
    // in all of them, or this check passes without proving anything.
    EXPECT_FALSE(Logged("Saving the game"));
    // Both marks must be down after the update, or a later pass would find an ending that was
    // already dealt with.
    EXPECT_EQ(Layer().m_bSessionLost, 0);
    EXPECT_EQ(Layer().m_bSessionClosed, 0);
}

TEST_F(SessionDutiesTest, AHostWhoseSessionClosedSavesBeforeTheGameEnds) {
    OpenSession(0, 0);
    Game()->m_bGameLoaded = TRUE;
    m_pApp->SelectScreen(Screen(KESTRA_SCREEN_WORLD));
    Net().ShutDownSession();
    Handler().UpdateSession();
    EXPECT_TRUE(Logged("Saving the game"));
    EXPECT_FALSE(Game()->m_bGameLoaded);
    EXPECT_EQ(m_pApp->GetActiveScreen(), Screen(KESTRA_SCREEN_CONNECTION));
}

// The host's own close leaves its network thread finding the connection
// gone, which it reports as a loss before the next update sees the close:
// the host saves all the same.
TEST_F(SessionDutiesTest, AHostWhoseCloseIsAlsoReportedAsALossSaves) {
    OpenSession(0, 0);
    Game()->m_bGameLoaded = TRUE;
    m_pApp->SelectScreen(Screen(KESTRA_SCREEN_WORLD));
    // The close comes first and the loss second, so a single update meets both marks. The close
    // decides about saving; a loss alone, as in the client's test, saves nothing.
    Net().ShutDownSession();
    m_pApp->OnSessionLost();
    Handler().UpdateSession();
    EXPECT_TRUE(Logged("Saving the game"));
    EXPECT_FALSE(Game()->m_bGameLoaded);
    EXPECT_EQ(Layer().m_bSessionLost, 0);
    EXPECT_EQ(Layer().m_bSessionClosed, 0);
}

TEST_F(SessionDutiesTest, ASessionThatClosesWithoutAGameOnlyEnds) {
    OpenSession(0, 0);
    // No game is loaded here, so the update has nothing to save or end and leaves the screen
    // alone; it still takes the closed mark down.
    m_pApp->SelectScreen(Party());
    Net().ShutDownSession();
    Handler().UpdateSession();
    EXPECT_EQ(m_pApp->GetActiveScreen(), Party());
    EXPECT_FALSE(Logged("Saving the game"));
    EXPECT_EQ(Layer().m_bSessionClosed, 0);
}

// Over loopback the joining player's formation is told to everybody: the
// settings to all, and a request for each character another player
// controls. A rise of the arbitration flag asks for the characters once.
class SessionDutiesOverLoopbackTest : public LoopbackTest {};

TEST_F(SessionDutiesOverLoopbackTest, AJoinSendsTheSettingsAndAsksForTheOthersCharacters) {
    // The last two fields are the numbers of packets the peer must have seen after two updates,
    // not after one.
    struct Case {
        const char* szWhat;
        int nScreen;
        BYTE bJoined;
        BYTE bArbitration;
        int nSettings;
        int nRequests;
    } aCases[] = {
        {"a join on the load screen", KESTRA_SCREEN_LOAD, 1, 0, 1, 1},
        {"the arbitration flag rising and staying", KESTRA_SCREEN_LOAD, 0, 1, 0, 1},
        {"nothing to arbitrate", KESTRA_SCREEN_LOAD, 0, 0, 0, 0},
    };
    MakeReady(Net().GetLocalPlayerID());
    CGameSprite* pMember = NewCreature(SampleCreatureFile("WOLF"));
    pMember->m_bGlobal = TRUE;
    pMember->AddToArea(TheArea("AR0100"), {200, 150}, 0, CGameObject::LIST_FRONT);
    // The creature belongs to the peer, both by this id and by the control table below; that is
    // what makes it a character to ask for.
    pMember->m_remotePlayerID = static_cast<LONG>(PeerId());
    pMember->m_remoteObjectID = 9;
    Game()->m_aCharacters[2] = Game()->m_aCharacterPortraits[2] = pMember->m_id;
    Game()->m_nCharacters = 3;
    Settings().m_pnCharacterControlledByPlayer[2] = PeerId();
    Game()->m_bGameLoaded = TRUE;
    for (const Case& c : aCases) {
        m_pApp->SelectScreen(Screen(c.nScreen));
        // Cleared for each case: left at 1 by the first, it would make the second look as if its
        // request had already been sent.
        Handler().m_bArbitrationWasRequested = 0;
        Settings().m_bCharacterArbitration = c.bArbitration;
        Game()->m_bNewPlayerJoined = c.bJoined;
        // Written on the peer's thread and read on this one, hence atomic.
        std::atomic<bool> bStop{false}, bMarked{false};
        std::atomic<int> nSettings{0}, nRequests{0};
        // The peer needs its own thread because this one is busy inside UpdateSession while the
        // peer must receive and answer.
        std::thread cPeer([&] {
            ServePeerUntil(bStop, Net(), m_cPeer, [&](const BYTE* p, DWORD nSize) {
                // The size is tested first, so the three header bytes are there before they are
                // read.
                if (nSize < 3 || p[0] != 0xFF) return;
                if (p[1] == 'M' && p[2] == 'S') nSettings++;
                if (p[1] == 'Z' && p[2] == 'z') bMarked = true;
                if (p[1] != 'P' || p[2] != 'U') return;
                nRequests++;
                // Each 'P' 'U' request is answered with an empty 'P' 'u', so the host is not left
                // without a reply.
                m_cPeer.SendSpecificMessage("Hal", CNetwork::SEND_SPECIAL, 'P', 'u', nullptr, 0);
            });
        });
        // The second pass shows that nothing is repeated: in the second case the arbitration flag
        // is still 1, yet one request is expected in total.
        Handler().UpdateSession();
        Handler().UpdateSession();
        // What the two passes sent is ahead of this on the way to the peer.
        Net().SendSpecificMessage("Ann", CNetwork::SEND_SPECIAL, 'Z', 'z', nullptr, 0);
        const auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        // Polls until the mark arrives and gives up after 15 seconds, so a lost packet fails the
        // test instead of hanging it.
        while (!bMarked && std::chrono::steady_clock::now() < tEnd) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // The thread uses these locals by reference, so it must be joined before they go out of
        // scope, and before the counts are compared.
        bStop = true;
        cPeer.join();
        EXPECT_TRUE(bMarked) << c.szWhat;
        EXPECT_EQ(nSettings, c.nSettings) << c.szWhat;
        EXPECT_EQ(nRequests, c.nRequests) << c.szWhat;
        EXPECT_EQ(m_pApp->GetActiveScreen(), Screen(c.nScreen)) << c.szWhat;
        EXPECT_EQ(Game()->m_bNewPlayerJoined, 0) << c.szWhat;
        // Empties the queue so the next case does not start with this one's answers; the fetched
        // buffer is the caller's to delete.
        while (Net().PeekMessage()) {
            int nSlot = -2, nLocal = -2;
            DWORD nSize = 0;
            delete[] Net().FetchMessage(nSlot, nLocal, nSize);
        }
    }
}

}  // namespace
