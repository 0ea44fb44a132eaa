// What the game does when the session's players come and go and when other
// players' progress arrives.
#include "KestraFixture.h"
#include "KestraTalvik.h"
#include "TkProgressBar.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"

namespace {

// An application whose session knows player 77 at slot 3.
class CSessionApp : public CKestraTalvik {
public:
    int FindPlayerSlot(DWORD nPlayerId) override { return nPlayerId == 77 ? 3 : -1; }
};

class KestraSessionTest : public KestraFolderTest {
protected:
    void SetUp() override {
        KestraFolderTest::SetUp();
        m_pApp = new CSessionApp();
        m_pApp->m_pObjectGame = new CVntGame();
        m_pApp->cNetwork.m_bSessionOpen = TRUE;
    }
    void TearDown() override {
        delete m_pApp;
        KestraFolderTest::TearDown();
    }
    CMultiplayerSettings& Settings() { return m_pApp->m_pObjectGame->m_cMultiplayerSettings; }
    CSessionApp* m_pApp = nullptr;
};

TEST_F(KestraSessionTest, AProgressMessageForASlotOutsideTheSessionIsDroppedWhole) {
    CKestraMessage& m = m_pApp->m_cKestraMessage;
    CProgressBar& bar = m_pApp->m_cProgressBar;
    m.m_nHostSlot = 0;
    for (SHORT nSlot : {static_cast<SHORT>(-1), static_cast<SHORT>(6), static_cast<SHORT>(0x7FFF)}) {
        EXPECT_FALSE(m.OnProgressBarStatus(nSlot, 10, 20, 1, 5, 1, 7));
    }
    EXPECT_EQ(bar.m_nStatusCode, 255);
    EXPECT_EQ(bar.m_bRemoteFlag, 0);

    EXPECT_TRUE(m.OnProgressBarStatus(2, 10, 20, 1, 5, 1, 7));
    EXPECT_EQ(bar.GetPlayerProgress(2), 10);
    EXPECT_EQ(bar.GetPlayerTarget(2), 20);
    EXPECT_EQ(bar.GetPlayerStatusFlag(2), 1);
    EXPECT_EQ(bar.GetPlayerStatusValue(2), 5);
    EXPECT_EQ(bar.m_nStatusCode, 255);  // not the host: its header stays

    EXPECT_TRUE(m.OnProgressBarStatus(0, 1, 2, 0, 0, 1, 7));
    EXPECT_EQ(bar.m_bRemoteFlag, 1);
    EXPECT_EQ(bar.m_nStatusCode, 7);
}

TEST_F(KestraSessionTest, AClientSeeingAPlayerLeaveOnlyUpdatesThePartyAndSendsNothing) {
    Settings().SetPermission(CMULTIPLAYERSETTINGS_DEFAULT_SLOT, 6, TRUE, FALSE);
    m_pApp->OnMultiplayerLeave(77, "Ysolde");
    EXPECT_FALSE(Settings().GetPermission(3, 0));
    EXPECT_FALSE(m_pApp->m_cKestraMessage.m_bPendingPlayersChanged);
}

TEST_F(KestraSessionTest, TheHostGivesALeavingPlayersSlotTheDefaultsAndRecordsTheId) {
    m_pApp->cNetwork.m_bSessionHosting = TRUE;
    Settings().SetPermission(CMULTIPLAYERSETTINGS_DEFAULT_SLOT, 6, TRUE, FALSE);
    m_pApp->OnMultiplayerLeave(12, "Nobody");  // no slot: nothing happens
    EXPECT_FALSE(m_pApp->m_cKestraMessage.m_bPendingPlayersChanged);
    m_pApp->OnMultiplayerLeave(77, "Ysolde");
    for (int i = 0; i < 8; i++) EXPECT_TRUE(Settings().GetPermission(3, i)) << i;
    EXPECT_TRUE(m_pApp->m_cKestraMessage.m_bPendingPlayersChanged);
    EXPECT_EQ(m_pApp->m_cKestraMessage.m_anPendingPlayers[0], 77u);
}

TEST_F(KestraSessionTest, AVisiblePlayerGetsTheDefaultsOnlyOnTheHostAndOnlyWithASlot) {
    Settings().SetPermission(CMULTIPLAYERSETTINGS_DEFAULT_SLOT, 2, TRUE, FALSE);
    m_pApp->OnMultiplayerPlayerVisible(77);
    EXPECT_FALSE(Settings().GetPermission(3, 2));
    m_pApp->cNetwork.m_bSessionHosting = TRUE;
    m_pApp->OnMultiplayerPlayerVisible(12);
    EXPECT_FALSE(Settings().GetPermission(3, 2));
    m_pApp->OnMultiplayerPlayerVisible(77);
    EXPECT_TRUE(Settings().GetPermission(3, 2));
}

TEST_F(KestraSessionTest, AJoiningPlayerMakesTheHostSave) {
    m_pApp->OnMultiplayerJoin(77, "Ysolde");
    EXPECT_EQ(m_pApp->m_pObjectGame->m_bSaveRequested, 0);
    m_pApp->cNetwork.m_bSessionHosting = TRUE;
    m_pApp->OnMultiplayerJoin(77, "Ysolde");
    EXPECT_EQ(m_pApp->m_pObjectGame->m_bSaveRequested, 1);
}

TEST_F(KestraSessionTest, LostAndClosedSessionsAreLeftToTheSessionStep) {
    m_pApp->OnSessionLost();
    EXPECT_TRUE(m_pApp->m_cKestraMessage.m_bSessionLost);
    m_pApp->OnSessionClose();
    EXPECT_TRUE(m_pApp->m_cKestraMessage.m_bSessionClosed);
    m_pApp->m_cKestraMessage.m_cChatBuffer.AddMessage("hello");
    CString s1("x"), s2("x"), s3("x");
    m_pApp->OnSessionReset(s1, s2, s3);
    EXPECT_EQ(m_pApp->m_cKestraMessage.m_cChatBuffer.GetCount(), 0);
    // Without a talk file the texts are empty.
    EXPECT_TRUE(s1.IsEmpty() && s2.IsEmpty() && s3.IsEmpty());
}

}  // namespace
