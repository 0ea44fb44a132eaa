// The player slots: adding, finding by name and id, visibility, the kicked
// list, the system messages of the session service and the notices.
#include "NetTestSupport.h"

namespace {

class PlayersTest : public ::testing::Test {
protected:
    void SetUp() override {
        net.m_bSessionOpen = TRUE;
        net.m_bSessionHosting = TRUE;
        net.ResetPlayers();
        net.m_idLocalPlayer = 10;
        ASSERT_TRUE(net.AddPlayer(10, "Host", TRUE, TRUE));
    }
    // The next notice for the local player.
    std::vector<BYTE> Notice() {
        SFetched f;
        if (!FetchOne(net, f) || f.nSlot != -1) return {};
        return f.aData;
    }
    static std::vector<BYTE> PlayerMessage(DWORD nType, DPID nId, const char* szName) {
        DPMSG_PLAYERORGROUP m = {};
        m.dwType = nType;
        m.dwPlayerType = DPPLAYERTYPE_PLAYER;
        m.dpId = nId;
        strncpy(m.szShortName, szName, sizeof(m.szShortName) - 1);
        const BYTE* p = reinterpret_cast<const BYTE*>(&m);
        return std::vector<BYTE>(p, p + sizeof(m));
    }
    BOOL System(const std::vector<BYTE>& a) { return net.HandleSystemMessage(a.data(), static_cast<DWORD>(a.size())); }

    CNetTestApp app;
    CNetwork& net = app.cNetwork;
};

TEST_F(PlayersTest, APlayerAnnouncedTwiceKeepsOneSlotAndASeventhHasNone) {
    ASSERT_TRUE(net.AddPlayer(20, "Ann", FALSE, FALSE));
    EXPECT_FALSE(net.AddPlayer(20, "Ann", FALSE, FALSE));
    EXPECT_EQ(net.GetPlayerCount(), 2);
    for (DWORD n = 21; n <= 24; n++)
        ASSERT_TRUE(net.AddPlayer(n, CString("P") + std::to_string(n).c_str(), FALSE, TRUE));
    EXPECT_EQ(net.GetPlayerCount(), 6);
    EXPECT_FALSE(net.AddPlayer(25, "Seventh", FALSE, TRUE));
    EXPECT_EQ(net.FindPlayerLocationByID(25, TRUE), -1);
}

TEST_F(PlayersTest, InvisiblePlayersAreHiddenFromTheGameButNotFromNames) {
    ASSERT_TRUE(net.AddPlayer(20, "Ann", FALSE, FALSE));
    EXPECT_EQ(net.GetPlayerID(1), 0u);
    EXPECT_EQ(net.GetRawPlayerID(1), 20u);
    CString s;
    net.GetPlayerName(1, s);
    EXPECT_STREQ(s, "");
    // Creating the local player under the name of an invisible one fails.
    net.SetPlayerName("Ann");
    int nError = 0;
    EXPECT_FALSE(net.CreatePlayer(nError));
    EXPECT_EQ(nError, 1);
    // Visibility is told to the application once.
    EXPECT_TRUE(net.MakePlayerVisible(20));
    EXPECT_FALSE(net.MakePlayerVisible(20));
    EXPECT_TRUE(app.Saw("visible 20"));
    EXPECT_EQ(net.GetPlayerID(1), 20u);
}

TEST_F(PlayersTest, LookupsByNameStopOrGoOnAsTheyShould) {
    ASSERT_TRUE(net.AddPlayer(20, "Twin", FALSE, FALSE));
    ASSERT_TRUE(net.AddPlayer(21, "Twin", FALSE, TRUE));
    // The first slot with the name decides, even when it is not seen.
    EXPECT_EQ(net.FindPlayerIDByName("Twin", FALSE), 0u);
    EXPECT_EQ(net.FindPlayerIDByName("Twin", TRUE), 20u);
    // The location goes on to a later visible slot of the same name.
    EXPECT_EQ(net.FindPlayerLocationByName("Twin", FALSE), 2);
    EXPECT_EQ(net.FindPlayerLocationByName("Twin", TRUE), 1);
    EXPECT_EQ(net.FindPlayerLocationByName("", TRUE), -1);
    EXPECT_EQ(net.FindPlayerLocationByID(0, TRUE), -1);
}

TEST_F(PlayersTest, TheKickedListKeepsPlayersOut) {
    // An id without a slot only enters the list; its announcement is refused.
    EXPECT_TRUE(net.KickPlayer(30, FALSE));
    EXPECT_TRUE(net.KickPlayer(30, FALSE));
    EXPECT_FALSE(net.AddPlayer(30, "Back", FALSE, TRUE));
    // Its destruction frees the entry.
    EXPECT_TRUE(System(PlayerMessage(DPSYS_DESTROYPLAYERORGROUP, 30, "Back")));
    EXPECT_FALSE(net.IsKicked(30));
    EXPECT_TRUE(net.AddPlayer(30, "Back", FALSE, TRUE));
    // Six ids fill the list; a seventh is refused, after its player is gone.
    for (DWORD n = 40; n < 46; n++) EXPECT_TRUE(net.AddToKickedList(n));
    EXPECT_FALSE(net.KickPlayer(30, FALSE));
    EXPECT_EQ(net.FindPlayerLocationByID(30, TRUE), -1);
    EXPECT_TRUE(app.Saw("leave Back"));
}

TEST_F(PlayersTest, KickingTheHostEndsTheSession) {
    net.m_bSessionHosting = FALSE;
    ASSERT_TRUE(net.AddPlayer(20, "Boss", TRUE, TRUE));
    EXPECT_TRUE(net.KickPlayer(20, TRUE));
    EXPECT_FALSE(net.GetSessionOpen());
    EXPECT_EQ(app.m_nClosed, 1);
}

TEST_F(PlayersTest, SystemMessagesChangeTheSlotsAndGiveNotices) {
    EXPECT_TRUE(System(PlayerMessage(DPSYS_CREATEPLAYERORGROUP, 20, "Ann")));
    EXPECT_EQ(net.FindPlayerLocationByID(20, TRUE), 1);
    EXPECT_EQ(net.GetPlayerID(1), 0u);
    EXPECT_EQ(Notice(), (std::vector<BYTE>{11, 'A', 'n', 'n', ':', ' ', 'j', 'o', 'i', 'n', 'e', 'd'}));
    EXPECT_TRUE(System(PlayerMessage(DPSYS_DESTROYPLAYERORGROUP, 20, "Ann")));
    // The worked notice: Ann has left.
    EXPECT_EQ(Notice(), (std::vector<BYTE>{9, 'A', 'n', 'n', ':', ' ', 'l', 'e', 'f', 't'}));
    EXPECT_TRUE(app.Saw("leave Ann"));
    // Messages the network object takes no action on, and ones it does not know.
    DPMSG_GENERIC cHost = {DPSYS_HOST};
    EXPECT_TRUE(net.HandleSystemMessage(reinterpret_cast<const BYTE*>(&cHost), sizeof(cHost)));
    DPMSG_GENERIC cOther = {0x7777};
    EXPECT_FALSE(net.HandleSystemMessage(reinterpret_cast<const BYTE*>(&cOther), sizeof(cOther)));
    std::vector<BYTE> aShort = PlayerMessage(DPSYS_CREATEPLAYERORGROUP, 21, "Cut");
    aShort.resize(12);
    EXPECT_FALSE(System(aShort));
    EXPECT_EQ(net.FindPlayerLocationByID(21, TRUE), -1);
}

// The notice's first byte counts the bytes after it: a name long enough to
// wrap it is cut.
TEST_F(PlayersTest, ANoticeForALongNameStaysWithinItsLengthByte) {
    std::string sLong(300, 'n');
    EXPECT_TRUE(System(PlayerMessage(DPSYS_CREATEPLAYERORGROUP, 20, sLong.c_str())));
    std::vector<BYTE> a = Notice();
    ASSERT_EQ(a.size(), 256u);
    EXPECT_EQ(a[0], 255);
    EXPECT_EQ(std::string(a.end() - 8, a.end()), ": joined");
    CString sName;
    net.GetRawPlayerName(1, sName);
    EXPECT_EQ(sName.GetLength(), CNETWORK_MAX_PLAYER_NAME);
}

TEST_F(PlayersTest, TheSessionLostMessageClosesTheSession) {
    DPMSG_GENERIC cLost = {DPSYS_SESSIONLOST};
    EXPECT_TRUE(net.HandleSystemMessage(reinterpret_cast<const BYTE*>(&cLost), sizeof(cLost)));
    EXPECT_EQ(app.m_nLost, 1);
    EXPECT_FALSE(net.GetSessionOpen());
}

}  // namespace
