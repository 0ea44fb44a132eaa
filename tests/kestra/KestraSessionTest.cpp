// What the game does when the session's players come and go, as the network
// object tells it.
#include "KestraFixture.h"
#include "KestraTalvik.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"

namespace {

// An application in a session whose player 77 ("Ysolde") sits at slot 3 and
// whose own player 70 sits at slot 0.
class KestraSessionTest : public KestraFolderTest {
protected:
    void SetUp() override {
        KestraFolderTest::SetUp();
        m_pApp = new CKestraTalvik();
        m_pApp->m_pObjectGame = new CVntGame();
        m_pApp->cNetwork.m_bSessionOpen = TRUE;
        m_pApp->cNetwork.m_nServiceProvider = 1;
        m_pApp->cNetwork.SetVisiblePlayer(0, 70, "Me");
        m_pApp->cNetwork.SetVisiblePlayer(3, 77, "Ysolde");
        m_pApp->cNetwork.SetLocalSlot(0);
    }
    void TearDown() override {
        delete m_pApp;
        KestraFolderTest::TearDown();
    }
    CMultiplayerSettings& Settings() { return m_pApp->m_pObjectGame->m_cMultiplayerSettings; }
    CKestraTalvik* m_pApp = nullptr;
};

TEST_F(KestraSessionTest, AClientSeeingAPlayerLeaveOnlyUpdatesThePartyAndSendsNothing) {
    m_pApp->cNetwork.SetHostSlot(0);
    Settings().m_pnPlayerReady[2] = 77;
    Settings().m_pnCharacterControlledByPlayer[1] = 77;
    m_pApp->OnMultiplayerLeave(77, "Ysolde");
    EXPECT_EQ(Settings().m_pnPlayerReady[2], 0u);
    EXPECT_EQ(Settings().m_pnCharacterControlledByPlayer[1], 70u) << "the host's now";
    EXPECT_FALSE(m_pApp->m_cKestraMessage.m_bPlayersLeftPending);
}

TEST_F(KestraSessionTest, TheHostGivesALeavingPlayersSlotTheDefaultsAndRecordsTheId) {
    m_pApp->cNetwork.m_bSessionHosting = TRUE;
    m_pApp->cNetwork.SetHostSlot(0);
    Settings().m_pPlayerPermissions[3].SetPermission(CGamePermission::DIALOG, 0);
    m_pApp->OnMultiplayerLeave(12, "Nobody");  // no slot: nothing happens
    EXPECT_FALSE(m_pApp->m_cKestraMessage.m_bPlayersLeftPending);
    m_pApp->OnMultiplayerLeave(77, "Ysolde");
    EXPECT_EQ(Settings().m_pPlayerPermissions[3].GetPermission(CGamePermission::DIALOG), 1);
    EXPECT_EQ(Settings().m_pPlayerPermissions[3].GetPermission(CGamePermission::LEADER), 0) << "the defaults";
    EXPECT_TRUE(m_pApp->m_cKestraMessage.m_bPlayersLeftPending);
    EXPECT_EQ(m_pApp->m_cKestraMessage.m_pnPlayersLeft[0], 77u);
}

TEST_F(KestraSessionTest, AVisiblePlayerGetsTheDefaultsOnlyOnTheHostAndOnlyWithASlot) {
    Settings().m_pPlayerPermissions[3].SetPermission(CGamePermission::DIALOG, 0);
    m_pApp->OnMultiplayerPlayerVisible(77);
    EXPECT_EQ(Settings().m_pPlayerPermissions[3].GetPermission(CGamePermission::DIALOG), 0);
    m_pApp->cNetwork.m_bSessionHosting = TRUE;
    m_pApp->OnMultiplayerPlayerVisible(12);
    EXPECT_EQ(Settings().m_pPlayerPermissions[3].GetPermission(CGamePermission::DIALOG), 0);
    m_pApp->OnMultiplayerPlayerVisible(77);
    EXPECT_EQ(Settings().m_pPlayerPermissions[3].GetPermission(CGamePermission::DIALOG), 1);
}

TEST_F(KestraSessionTest, AJoiningPlayerMarksTheHostsGameForAPartyFormation) {
    m_pApp->OnMultiplayerJoin(77, "Ysolde");
    EXPECT_EQ(m_pApp->m_pObjectGame->m_bNewPlayerJoined, 0);
    m_pApp->cNetwork.m_bSessionHosting = TRUE;
    m_pApp->OnMultiplayerJoin(77, "Ysolde");
    EXPECT_EQ(m_pApp->m_pObjectGame->m_bNewPlayerJoined, 1);
}

TEST_F(KestraSessionTest, LostAndClosedSessionsAreLeftToTheSessionStep) {
    m_pApp->OnSessionLost();
    EXPECT_TRUE(m_pApp->m_cKestraMessage.m_bSessionLost);
    m_pApp->OnSessionClose();
    EXPECT_TRUE(m_pApp->m_cKestraMessage.m_bSessionClosed);
    EXPECT_FALSE(m_pApp->m_cKestraMessage.m_bClosedWhileHosting);
    m_pApp->cNetwork.m_bSessionHosting = TRUE;
    m_pApp->OnSessionClose();
    EXPECT_TRUE(m_pApp->m_cKestraMessage.m_bClosedWhileHosting);
    m_pApp->m_cKestraMessage.m_cChatBuffer.AddMessage("hello");
    CString s1("x"), s2("x"), s3("x");
    m_pApp->OnSessionReset(s1, s2, s3);
    EXPECT_EQ(m_pApp->m_cKestraMessage.m_cChatBuffer.GetCount(), 0);
    // Without a talk file the texts are empty.
    EXPECT_TRUE(s1.IsEmpty() && s2.IsEmpty() && s3.IsEmpty());
}

}  // namespace
