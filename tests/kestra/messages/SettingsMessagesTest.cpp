// The 'M' requests as the host checks them, and the host's announcements as
// a client follows them.
#include <functional>
#include <string>

#include "MessagesTestSupport.h"
#include "game/VntGame.h"
#include "screens/VntScreenMultiPlayer.h"

namespace {

// Sends 'M' packets as if from another player's slot and compares the settings and game options
// before and after. The fixture starts as the host, and rights are written straight into the
// permission table, so a refusal can be pinned on the right, the range, the size or the sender.
// The last two tests open a second session as a client at slot 1 and take announcements from the
// host at slot 0.
class SettingsMessagesTest : public MessagesTest {
protected:
    // This machine hosts at slot 0; Ann (slot 1) and Bob (slot 2) play.
    void SetUp() override {
        MessagesTest::SetUp();
        OpenSession(0, 0);
        MakeReady(IdOf(0));
    }
    // Builds a body with the 32-bit values first and the single bytes after them: two values and
    // one byte make 4 + 4 + 1 = 9 bytes.
    static std::vector<BYTE> Body32(std::initializer_list<DWORD> aValues, std::initializer_list<BYTE> aBytes = {}) {
        std::vector<BYTE> a;
        for (DWORD n : aValues) Put32(a, n);
        a.insert(a.end(), aBytes.begin(), aBytes.end());
        return a;
    }
    // Writes the right directly into the host's table, so no message or check is involved.
    void GrantLeader(int nSlot) { Settings().m_pPlayerPermissions[nSlot].SetPermission(CGamePermission::LEADER, 1); }
};

// Each request that needs Leader, what it asks and how to see that it was
// done.
struct SLeaderRequest {
    const char* szName;
    std::vector<BYTE> aPacket;
    // Tells whether the request's effect is in the settings. It must be false before the request
    // is granted, so a packet has to ask for a value other than the starting one.
    std::function<bool(CMultiplayerSettings&)> fnDone;
};

TEST_F(SettingsMessagesTest, RequestsThatNeedLeaderChangeNothingWithoutIt) {
    // 'M' 'i' asks for 3, for example, while the field starts at 7.
    const SLeaderRequest aRequests[] = {
        {"M p", Packet('M', 'p', Body32({0, CGamePermission::DIALOG}, {0})),
         [](CMultiplayerSettings& s) { return s.m_cDefaultPermissions.GetPermission(CGamePermission::DIALOG) == 0; }},
        {"M c", Packet('M', 'c', Body32({1, IdOf(2)}, {0, 0})),
         [](CMultiplayerSettings& s) { return s.m_pnCharacterControlledByPlayer[1] == IdOf(2); }},
        {"M i", Packet('M', 'i', {3}), [](CMultiplayerSettings& s) { return s.m_nImportingBitField == 3; }},
        {"M 9", Packet('M', '9', {0}), [](CMultiplayerSettings& s) { return s.m_bRestrictStore == 0; }},
        {"M j", Packet('M', 'j', {0}), [](CMultiplayerSettings& s) { return s.m_bListenToJoinRequests == 0; }},
        {"M L", Packet('M', 'L', {1}), [](CMultiplayerSettings& s) { return s.m_bCharacterArbitration == 1; }},
    };
    for (const SLeaderRequest& r : aRequests) {
        SCOPED_TRACE(r.szName);
        Deliver(1, r.aPacket);
        EXPECT_FALSE(r.fnDone(Settings()));
    }
    // The same packets from the same player now succeed, which shows that the right was all they
    // lacked.
    GrantLeader(1);
    for (const SLeaderRequest& r : aRequests) {
        SCOPED_TRACE(r.szName);
        Deliver(1, r.aPacket);
        EXPECT_TRUE(r.fnDone(Settings()));
    }
}

TEST_F(SettingsMessagesTest, APermissionRequestForIdZeroChangesTheDefaultsAndTheHostKeepsItsOwn) {
    GrantLeader(1);
    // Id 0 stands for no player but for the default permissions.
    Deliver(1, Packet('M', 'p', Body32({0, CGamePermission::PAUSING}, {0})));
    EXPECT_EQ(Settings().m_cDefaultPermissions.GetPermission(CGamePermission::PAUSING), 0);
    // Even a Leader cannot take a right from the host: both the host's row in the table and the
    // game's own copy still say 1.
    Deliver(1, Packet('M', 'p', Body32({IdOf(0), CGamePermission::PAUSING}, {0})));
    EXPECT_EQ(Settings().m_pPlayerPermissions[0].GetPermission(CGamePermission::PAUSING), 1);
    EXPECT_EQ(Game()->m_cPermission.GetPermission(CGamePermission::PAUSING), 1);
    Deliver(1, Packet('M', 'p', Body32({IdOf(2), CGamePermission::PAUSING}, {0})));
    EXPECT_EQ(Settings().m_pPlayerPermissions[2].GetPermission(CGamePermission::PAUSING), 0);
}

// Indexes and slots come from the peer: out of range they are refused
// before any table is touched.
TEST_F(SettingsMessagesTest, AnIndexOrSlotOutOfRangeIsRefusedAndNothingIsWritten) {
    // With Leader granted, the refusals below come from the values and not from a missing right.
    GrantLeader(1);
    // Slot 0 has a controller on purpose, which is why the last loop of this test starts at slot
    // 1.
    Settings().m_pnCharacterControlledByPlayer[0] = IdOf(1);
    // A copy by value, so it keeps the old permissions whatever the packets do.
    CGamePermission cBefore = Settings().GetPermissionSet(2);
    // Valid permission indexes are 0 to 7 and character slots 0 to 5, so 8 and 6 are each one too
    // many. 0xFFFFFFFF and 0x80000006 are negative as signed numbers and would pass a check of the
    // upper bound alone. The 's' request holds its slot in two bytes, low byte first.
    const std::vector<BYTE> aPackets[] = {
        Packet('M', 'p', Body32({IdOf(2), 8}, {0})),
        Packet('M', 'p', Body32({IdOf(2), 0xFFFFFFFF}, {0})),
        Packet('M', 'p', Body32({IdOf(2), 0x80000006}, {0})),
        Packet('M', 'c', Body32({6, IdOf(2)}, {1, 0})),
        Packet('M', 'c', Body32({0xFFFFFFFF, IdOf(2)}, {1, 0})),
        Packet('M', 'r', Body32({6}, {1})),
        Packet('M', 's', {6, 0, 8}),
        Packet('M', 's', {0xFF, 0xFF, 8}),
        Packet('M', 'i', {2}),
        Packet('M', 'i', {5}),
        Packet('M', 'i', {0}),
    };
    for (const std::vector<BYTE>& a : aPackets) Deliver(1, a);
    for (int i = 0; i < 8; i++) EXPECT_EQ(Settings().GetPermissionSet(2).GetPermission(i), cBefore.GetPermission(i));
    // None of 2, 5 and 0 was taken, though 3 is accepted from a Leader in the test above.
    EXPECT_EQ(Settings().m_nImportingBitField, 7);
    for (int i = 1; i < 6; i++) EXPECT_EQ(Settings().m_pnCharacterControlledByPlayer[i], 0u) << i;
}

TEST_F(SettingsMessagesTest, OnlyACharactersControllerMayReadyItOrSignalItEvenAgainstALeader) {
    // The Leader is slot 2, while the character belongs to slot 1, which is given no such right
    // here.
    GrantLeader(2);
    Settings().m_pnCharacterControlledByPlayer[3] = IdOf(1);
    Deliver(2, Packet('M', 'r', Body32({3}, {1})));
    Deliver(2, Packet('M', 's', {3, 0, CMultiplayerSettings::SIGNAL_EDITING}));
    EXPECT_EQ(Settings().m_pbCharacterReady[3], 0);
    EXPECT_EQ(Settings().m_pbCharacterStatus[3], CMultiplayerSettings::STATUS_EMPTY);
    // The same bytes that were refused from slot 2; only the sender differs.
    Deliver(1, Packet('M', 'r', Body32({3}, {1})));
    EXPECT_EQ(Settings().m_pbCharacterReady[3], 1);
    Deliver(1, Packet('M', 's', {3, 0, CMultiplayerSettings::SIGNAL_EDITING}));
    EXPECT_EQ(Settings().m_pbCharacterStatus[3], CMultiplayerSettings::STATUS_EDITING);
}

TEST_F(SettingsMessagesTest, APlayerDeclaresOnlyItselfReady) {
    // The named id must be the sender's own, so slot 1 cannot speak for slot 2.
    Deliver(1, Packet('M', 'y', Body32({IdOf(2)}, {1})));
    EXPECT_FALSE(Settings().IsPlayerIdReady(IdOf(2)));
    Deliver(1, Packet('M', 'y', Body32({IdOf(1)}, {1})));
    EXPECT_TRUE(Settings().IsPlayerIdReady(IdOf(1)));
    // The last byte is the new state, so a player can also take its readiness back.
    Deliver(1, Packet('M', 'y', Body32({IdOf(1)}, {0})));
    EXPECT_FALSE(Settings().IsPlayerIdReady(IdOf(1)));
}

TEST_F(SettingsMessagesTest, ARequestOfAnyOtherSizeIsIgnored) {
    GrantLeader(1);
    // A valid 'M' '9' has one body byte; these have two and none. Leader is granted, so only the
    // size can be the reason for the refusal.
    std::vector<BYTE> aLong = Packet('M', '9', {0, 0});
    std::vector<BYTE> aShort = Packet('M', '9');
    Deliver(1, aLong);
    Deliver(1, aShort);
    EXPECT_EQ(Settings().m_bRestrictStore, 1);
    // A player on its way in asks to be ready, its request a byte short.
    Settings().SetPlayerReady(IdOf(1), FALSE, FALSE);
    // From here Deliver's senders count as still joining, so the size rule is checked for them as
    // well.
    m_bSendersJoining = true;
    // Only the 32-bit id is sent, 4 bytes where 5 are needed.
    Deliver(1, Packet('M', 'y', Body32({IdOf(1)})));
    EXPECT_FALSE(Settings().IsPlayerIdReady(IdOf(1)));
}

TEST_F(SettingsMessagesTest, TheHostTakesTheLowerOfEachGameOption) {
    Game()->m_cOptions.m_nTovaniRange = 5;
    Game()->m_cOptions.m_nVessikType = 3;
    // Each option is compared by itself: 5 and 3 against 2 and 4 leave 2 and 3. The second
    // request, 9 and 0, then leaves 2 and 0, so an option can go down but not up again.
    Deliver(1, Packet('M', '6', Body32({2, 4})));
    EXPECT_EQ(Game()->m_cOptions.m_nTovaniRange, 2);
    EXPECT_EQ(Game()->m_cOptions.m_nVessikType, 3);
    Deliver(1, Packet('M', '6', Body32({9, 0})));
    EXPECT_EQ(Game()->m_cOptions.m_nTovaniRange, 2);
    EXPECT_EQ(Game()->m_cOptions.m_nVessikType, 0);
}

TEST_F(SettingsMessagesTest, AClientFollowsTheHostToThePartyFormationUnlessItIsConnecting) {
    // Replaces the hosting session from SetUp: this machine is now slot 1 and the host is slot 0.
    OpenSession(1, 0);
    MakeReady(IdOf(1));
    CScreenMultiPlayer* pParty = static_cast<CScreenMultiPlayer*>(Screen(KESTRA_SCREEN_MULTIPLAYER));
    m_pApp->SelectScreen(Screen(KESTRA_SCREEN_CONNECTION));
    Deliver(0, Packet('M', 'l', {1}));
    EXPECT_EQ(m_pApp->GetActiveScreen(), Screen(KESTRA_SCREEN_CONNECTION));
    // The flag is taken over even though the screen stays.
    EXPECT_EQ(Settings().m_bCharacterArbitration, 1);

    m_pApp->SelectScreen(Screen(KESTRA_SCREEN_WORLD));
    // Puts the flag back to 0, which moves no screen, so the next 1 is a rise again.
    Deliver(0, Packet('M', 'l', {0}));
    EXPECT_EQ(m_pApp->GetActiveScreen(), Screen(KESTRA_SCREEN_WORLD));
    Deliver(0, Packet('M', 'l', {1}));
    EXPECT_EQ(m_pApp->GetActiveScreen(), pParty);
    EXPECT_EQ(pParty->m_bArbitrationMode, 1);
    EXPECT_EQ(Game()->m_nPartyScreenReason, 4);
}

TEST_F(SettingsMessagesTest, AClientTakesNightmareModeAndTheLoadedMarkFromTheHost) {
    OpenSession(1, 0);
    MakeReady(IdOf(1));
    // A well-formed packet with four body bytes, refused only because slot 2 is not the host.
    Deliver(2, Packet('M', 'N', {1, 0, 0, 0}));
    EXPECT_FALSE(Game()->m_bNightmareMode) << "not from the host";
    // Now the sender is right and one byte is missing.
    Deliver(0, Packet('M', 'N', {1, 0, 0}));
    EXPECT_FALSE(Game()->m_bNightmareMode) << "short";
    Deliver(0, Packet('M', 'N', {1, 0, 0, 0}));
    EXPECT_TRUE(Game()->m_bNightmareMode);
    Deliver(0, Packet('M', 'a', {0}));
    EXPECT_EQ(Settings().m_bGameLoaded, 0);
}

}  // namespace
