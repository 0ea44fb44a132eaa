// Unloading areas the party left: which areas go, writing them back, a
// failed write-back keeping the area, and the session host's vote.
#include "../areas/AreaPassTestSupport.h"
#include "messages/KestraMessage.h"
#include "net/TkNetwork.h"

namespace {

// Two areas are loaded, PASS as the master and visible area and OTHER as the one that may go, and
// the tests check whether OTHER's slot in the game's area table empties. Outside a session the
// screen's update unloads areas itself, writing them back first. In a session the host opens a
// vote in the message layer, collects an answer for each slot, and a later unloading pass frees or
// keeps the area. A client answers the host's question and obeys its decision, but holds on to the
// area it is looking at.
class WorldScreenUnloadTest : public AreaPassTest {
protected:
    void SetUp() override {
        AreaPassTest::SetUp();
        Game()->m_bGameLoaded = TRUE;
        Game()->m_pMasterArea = m_pArea;
        AddBitmap("OTHERSR", SearchRows(PassRows()));
        m_pOther = LoadArea<CRecordingArea>("OTHER");
        ASSERT_NE(m_pOther, nullptr);
        m_nOtherSlot = m_pOther->m_nAreaIndex;
    }
    void TearDown() override {
        Net().m_bSessionOpen = FALSE;
        AreaPassTest::TearDown();
    }
    CScreenWorld* World() { return static_cast<CScreenWorld*>(m_pApp->GetScreenWorld()); }
    // Looks at the slot and not at m_pOther, because that pointer is no longer valid once the area
    // has been unloaded.
    BOOL OtherLoaded() { return Game()->m_gameAreas[m_nOtherSlot] != nullptr; }
    CNetwork& Net() { return m_pApp->cNetwork; }
    CKestraMessage& Layer() { return m_pApp->m_cKestraMessage; }
    // Slot 0 is both the host and the local player, so nobody else has to be asked about an area.
    void HostAlone() {
        Net().m_bSessionOpen = TRUE;
        Net().m_bSessionHosting = TRUE;
        Net().m_nServiceProvider = 1;
        Net().SetVisiblePlayer(0, 100, "Hal");
        Net().SetHostSlot(0);
        Net().SetLocalSlot(0);
    }

    CRecordingArea* m_pOther = nullptr;
    int m_nOtherSlot = -1;
};

TEST_F(WorldScreenUnloadTest, WhichAreasTheTickUnloads) {
    struct SCase {
        const char* szWhat;
        BYTE nCharacters;
        BOOL bMaster;
        BOOL bAlone;
        BOOL bPartyDeath;
        BOOL bUnloaded;
    };
    const SCase aCases[] = {
        {"every party member left it", 0, FALSE, FALSE, FALSE, TRUE},
        {"loaded but never entered", CGameArea::PARTY_NOT_COUNTED, FALSE, FALSE, FALSE, FALSE},
        {"a party member is there", 1, FALSE, FALSE, FALSE, FALSE},
        {"the master area", 0, TRUE, FALSE, FALSE, FALSE},
        {"the only area loaded", 0, TRUE, TRUE, FALSE, FALSE},
        {"while the party dies", 0, FALSE, FALSE, TRUE, FALSE},
    };
    for (const SCase& c : aCases) {
        // A row that unloads OTHER leaves m_pOther dangling, so the area is loaded again and its
        // slot read anew. The first row does this to the second.
        if (!OtherLoaded()) {
            m_pOther = LoadArea<CRecordingArea>("OTHER");
            ASSERT_NE(m_pOther, nullptr);
            m_nOtherSlot = m_pOther->m_nAreaIndex;
        }
        CGameArea* pSubject = c.bAlone ? static_cast<CGameArea*>(m_pArea) : m_pOther;
        if (c.bAlone) {
            // Unloads OTHER directly, so that PASS is the only area left when the update runs.
            World()->UnloadArea(m_pOther);
            ASSERT_FALSE(OtherLoaded());
        }
        pSubject->m_nCharacters = c.nCharacters;
        Game()->m_pMasterArea = c.bMaster ? pSubject : static_cast<CGameArea*>(m_pArea);
        Game()->m_bPartyDeath = static_cast<BYTE>(c.bPartyDeath);
        World()->UpdateScreen();
        const BOOL bGone = c.bAlone ? Game()->m_gameAreas[m_pArea->m_nAreaIndex] == nullptr : !OtherLoaded();
        EXPECT_EQ(bGone, c.bUnloaded) << c.szWhat;
        Game()->m_bPartyDeath = 0;
        Game()->m_pMasterArea = m_pArea;
        if (c.bAlone) break;
        // The master area row leaves OTHER with a count of 0. With PASS the master again that
        // would make it due for unloading, so the mark for an uncounted area takes it out of
        // consideration.
        if (!c.bUnloaded) m_pOther->m_nCharacters = CGameArea::PARTY_NOT_COUNTED;
    }
}

TEST_F(WorldScreenUnloadTest, AnAreaWrittenBackLessThanFortyFiveTicksAgoIsNotWrittenAgain) {
    // The write at 1000 is still fresh at 1044, since 1044 - 1000 = 44 is below 45. At 1045 the
    // difference reaches 45 and the area is written again, which moves its time to 1045.
    Game()->m_worldTime.m_gameTime = 1000;
    ASSERT_TRUE(World()->WriteAreaBack(m_pOther));
    EXPECT_TRUE(m_pOther->m_bWrittenBack);
    EXPECT_EQ(m_pOther->m_nWriteBackTime, 1000u);
    Game()->m_worldTime.m_gameTime = 1044;
    ASSERT_TRUE(World()->WriteAreaBack(m_pOther));
    EXPECT_EQ(m_pOther->m_nWriteBackTime, 1000u) << "44 ticks later it is still fresh";
    Game()->m_worldTime.m_gameTime = 1045;
    ASSERT_TRUE(World()->WriteAreaBack(m_pOther));
    EXPECT_EQ(m_pOther->m_nWriteBackTime, 1045u);
    m_pOther->m_header.m_dwFlags |= CGameArea::FLAG_CANNOT_SAVE;
    // 955 ticks after the last write the area is no longer fresh, so only the flag can stop the
    // write. The call still returns TRUE: having nothing to write is no failure.
    Game()->m_worldTime.m_gameTime = 2000;
    ASSERT_TRUE(World()->WriteAreaBack(m_pOther));
    EXPECT_EQ(m_pOther->m_nWriteBackTime, 1045u) << "an area that may not be saved is never written";
}

// Freeing an area whose write-back failed would lose what the party did
// there: it stays loaded and is tried again later.
TEST_F(WorldScreenUnloadTest, AFailedWriteBackKeepsTheAreaUntilARetrySucceeds) {
    const CString sFolder = Game()->m_sTempDir;
    // A folder below a plain file cannot be made.
    Game()->m_sTempDir = sFolder + "OTHER.ARE\\blocked\\";
    // The one-byte file takes the name OTHER.ARE in the real folder, so the temporary path set
    // above runs through a file and the write-back must fail.
    ASSERT_TRUE(m_pApp->cDimm.WriteFileToDirectory(sFolder, "OTHER.ARE", reinterpret_cast<const BYTE*>("x"), 1));
    Game()->m_worldTime.m_gameTime = 500;
    m_pOther->m_nCharacters = 0;
    World()->UpdateScreen();
    EXPECT_TRUE(OtherLoaded());
    EXPECT_TRUE(m_pOther->m_bWriteBackFailed);
    // The folder is put right before the retry is due. On the next update only the waiting time,
    // one tick short, keeps the area loaded.
    Game()->m_sTempDir = sFolder;
    Game()->m_worldTime.m_gameTime = 500 + CScreenWorld::WRITE_BACK_RETRY_TICKS - 1;
    World()->UpdateScreen();
    EXPECT_TRUE(OtherLoaded()) << "not retried before its time";
    Game()->m_worldTime.m_gameTime = 500 + CScreenWorld::WRITE_BACK_RETRY_TICKS;
    World()->UpdateScreen();
    EXPECT_FALSE(OtherLoaded());
}

TEST_F(WorldScreenUnloadTest, UnloadingTheVisibleAreaShowsAnotherOne) {
    Game()->m_visibleArea = m_pOther->m_nAreaIndex;
    Game()->m_pMasterArea = m_pArea;
    // OTHER is on screen when it goes. The visible area must move to one that is still loaded,
    // here PASS, or its index would name an empty slot.
    ASSERT_TRUE(World()->UnloadArea(m_pOther));
    EXPECT_EQ(Game()->GetVisibleArea(), m_pArea);
}

TEST_F(WorldScreenUnloadTest, WithTheHostAloneEveryAnswerIsEmptyAndTheVoteReleasesTheArea) {
    HostAlone();
    Member({200, 200});
    m_pOther->m_nCharacters = 0;
    // The sweep starts at a random slot and skips the one before it.
    for (int i = 0; i < 200 && !Layer().m_bAreaReleaseVoteActive; i++) World()->UpdateAreaUnloading(Game());
    // The loop gives up after 200 sweeps, so a vote that never starts fails here instead of
    // hanging the test.
    ASSERT_TRUE(Layer().m_bAreaReleaseVoteActive);
    EXPECT_EQ(Layer().GetAreaReleaseName(), CString("OTHER"));
    // 'e' marks a slot with nobody to ask. No answer is pending, so the vote is done as soon as it
    // starts, yet the area goes only in the next unloading pass.
    for (BYTE nAnswer : Layer().m_anAreaReleaseAnswer) EXPECT_EQ(nAnswer, 'e');
    EXPECT_TRUE(Layer().IsAreaReleaseVoteDone());
    EXPECT_TRUE(OtherLoaded()) << "the tick's own pass leaves a session's areas to the vote";
    World()->UpdateAreaUnloading(Game());
    EXPECT_FALSE(OtherLoaded());
    EXPECT_FALSE(Layer().m_bAreaReleaseVoteActive);
}

TEST_F(WorldScreenUnloadTest, TheHostWaitsForEveryPlayerAndKeepsWhatOneStillNeeds) {
    HostAlone();
    Net().SetVisiblePlayer(1, 101, "Ann");
    Member({200, 200});
    m_pOther->m_nCharacters = 0;
    ASSERT_TRUE(Layer().SendAreaReleaseQuery("OTHER", FALSE));
    // 'p' marks an answer still pending. While one is left, the unloading pass neither frees the
    // area nor closes the vote.
    EXPECT_EQ(Layer().m_anAreaReleaseAnswer[1], 'p');
    World()->UpdateAreaUnloading(Game());
    EXPECT_TRUE(OtherLoaded()) << "Ann has not answered";
    // After the three leading bytes come the length of the name, the name and the answer, 'n' or
    // 'y'. The 5 counts the letters of OTHER only.
    const BYTE aNo[] = {0xFF, 'k', 'r', 5, 'O', 'T', 'H', 'E', 'R', 'n'};
    EXPECT_TRUE(Layer().Dispatch(1, aNo, sizeof(aNo)));
    World()->UpdateAreaUnloading(Game());
    EXPECT_TRUE(OtherLoaded());
    EXPECT_TRUE(m_pOther->m_bReleaseKept);
    EXPECT_FALSE(Layer().m_bAreaReleaseVoteActive);

    // The refusal closed the first vote and marked the area as kept. That mark does not bar a new
    // query, and this time a yes lets the area go.
    ASSERT_TRUE(Layer().SendAreaReleaseQuery("OTHER", FALSE));
    const BYTE aYes[] = {0xFF, 'k', 'r', 5, 'O', 'T', 'H', 'E', 'R', 'y'};
    EXPECT_TRUE(Layer().Dispatch(1, aYes, sizeof(aYes)));
    World()->UpdateAreaUnloading(Game());
    EXPECT_FALSE(OtherLoaded());
}

TEST_F(WorldScreenUnloadTest, AClientLetsGoOnlyOfAreasItsViewIsNotIn) {
    Net().m_bSessionOpen = TRUE;
    Net().m_bSessionHosting = FALSE;
    EXPECT_TRUE(Layer().AgreeToAreaRelease("OTHER"));
    EXPECT_FALSE(Layer().AgreeToAreaRelease("PASS")) << "the client's visible area";
    // A name that matches no loaded area is refused too, so agreement always concerns an area the
    // client has.
    EXPECT_FALSE(Layer().AgreeToAreaRelease("NOWHERE"));
    // Agreeing withdraws an earlier decision to keep the area, so the mark must be gone
    // afterwards.
    m_pOther->m_bReleaseKept = 1;
    EXPECT_TRUE(Layer().AgreeToAreaRelease("OTHER"));
    EXPECT_FALSE(m_pOther->m_bReleaseKept);
}

TEST_F(WorldScreenUnloadTest, MalformedReleaseMessagesAreRefused) {
    Net().m_bSessionOpen = TRUE;
    Net().m_bSessionHosting = FALSE;
    Net().SetVisiblePlayer(0, 100, "Hal");
    Net().SetVisiblePlayer(1, 101, "Ann");
    Net().SetHostSlot(0);
    Net().SetLocalSlot(1);
    // A decision carries a name length from 1 to 8, the name and one byte, 1 to release or 0 to
    // keep, and nothing after it. For OTHER that makes 3 + 1 + 5 + 1 = 10 bytes. The nine-letter
    // entry has a matching length and a decision, so only the limit on the name rules it out.
    const std::vector<std::vector<BYTE>> aBad = {
        {0xFF, 'k', 'd'},                                                  // no length
        {0xFF, 'k', 'd', 0, 1},                                            // empty name
        {0xFF, 'k', 'd', 9, 'O', 'T', 'H', 'E', 'R', 'O', 'T', 'H', 'E', 1},  // nine characters
        {0xFF, 'k', 'd', 8, 'O', 'T', 'H', 'E', 'R'},                      // the length lies
        {0xFF, 'k', 'd', 5, 'O', 'T', 'H', 'E', 'R'},                      // no decision
        {0xFF, 'k', 'd', 5, 'O', 'T', 0, 'E', 'R', 1},                     // a null inside
        {0xFF, 'k', 'd', 5, 'O', 'T', 'H', 'E', 'R', 1, 7},                // too long
    };
    for (const std::vector<BYTE>& a : aBad) {
        // Sent from the host's slot, so that the form of the message is the only ground for
        // refusing it.
        EXPECT_FALSE(Layer().Dispatch(0, a.data(), static_cast<DWORD>(a.size())));
        EXPECT_TRUE(OtherLoaded());
    }
    const BYTE aKeep[] = {0xFF, 'k', 'd', 5, 'O', 'T', 'H', 'E', 'R', 0};
    EXPECT_TRUE(Layer().Dispatch(0, aKeep, sizeof(aKeep)));
    EXPECT_TRUE(m_pOther->m_bReleaseKept);
    const BYTE aRelease[] = {0xFF, 'k', 'd', 5, 'O', 'T', 'H', 'E', 'R', 1};
    // The same bytes are refused from slot 1 and accepted from slot 0. The refusal is tried first,
    // while the area is still there to lose.
    EXPECT_FALSE(Layer().Dispatch(1, aRelease, sizeof(aRelease))) << "only the host decides";
    EXPECT_TRUE(Layer().Dispatch(0, aRelease, sizeof(aRelease)));
    EXPECT_FALSE(OtherLoaded());
    // Well formed and from the host, but PASS is the area this client is showing, so the release
    // is refused.
    const BYTE aVisible[] = {0xFF, 'k', 'd', 4, 'P', 'A', 'S', 'S', 1};
    EXPECT_FALSE(Layer().Dispatch(0, aVisible, sizeof(aVisible))) << "the client's own view stays";
}

}  // namespace
