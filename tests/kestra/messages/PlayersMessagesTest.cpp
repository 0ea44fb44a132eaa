// Chat, kicks, departures, the version check and the end of the game.
#include <cstring>
#include <string>

#include "MessagesTestSupport.h"
#include "game/VntGame.h"
#include "screens/VntScreenConnection.h"
#include "screens/VntScreenWorld.h"

namespace {

// Delivers hand-built packets to the dispatcher as if they came from a given slot, then checks the
// chat buffer, session, settings, screens and game flags they leave behind. OpenSession takes this
// machine's slot first and the host's second, so (0, 0) plays the host and (1, 0) a client. Slot 0
// is Hal, slot 1 Ann and slot 2 Bob. Most refusal cases check that state stayed as it was, so
// every such test needs a starting state that an accepted packet would visibly change.
class PlayersMessagesTest : public MessagesTest {
protected:
    // The length byte normally matches the name; an nLength of 0 or more replaces it without
    // touching the characters, so KickRequest("Bob", 200) claims 200 characters and carries three.
    static std::vector<BYTE> KickRequest(const std::string& sName, int nLength = -1) {
        std::vector<BYTE> a{static_cast<BYTE>(nLength < 0 ? sName.size() : static_cast<size_t>(nLength))};
        a.insert(a.end(), sName.begin(), sName.end());
        return Packet('K', 'R', a);
    }
    // Body order: the byte 3, the text's length, the text, the reserved byte, then the frame rate
    // as 32 bits. The length is one byte, so 255 characters is the longest text it can state.
    static std::vector<BYTE> Version(const std::string& sText, BYTE nReserved, DWORD nRate) {
        std::vector<BYTE> a{3, static_cast<BYTE>(sText.size())};
        a.insert(a.end(), sText.begin(), sText.end());
        a.push_back(nReserved);
        Put32(a, nRate);
        return Packet('V', 's', a);
    }
    std::string Local() { return std::string(static_cast<LPCSTR>(CKestraMessage::GetVersionText())); }
    // Needs at least one line in the buffer; on an empty one the index would be -1.
    CString LastChat() { return Layer().m_cChatBuffer.GetLine(Layer().m_cChatBuffer.GetCount() - 1); }
};

TEST_F(PlayersMessagesTest, ChatLinesAreFormedForEverybodyForAWhisperAndWithoutASession) {
    Layer().SendChatMessage("hello");
    EXPECT_STREQ(LastChat(), "You talking to me?");
    OpenSession(1, 0);
    struct Case {
        const char* szTyped;
        const char* szLine;
    };
    // Only a player's name before the first colon makes a whisper: "Nobody: hi" goes out whole,
    // and "Hal:x:y" keeps its second colon. The space typed after "Bob:" is kept too, which is why
    // that line shows three spaces and Hal's two.
    const Case cases[] = {
        {"Bob: hello", "[Ann->Bob]:   hello"},
        {"Nobody: hi", "[Ann]:  Nobody: hi"},
        {"plain words", "[Ann]:  plain words"},
        {"Hal:x:y", "[Ann->Hal]:  x:y"},
    };
    for (const Case& c : cases) {
        Layer().SendChatMessage(c.szTyped);
        EXPECT_STREQ(LastChat(), c.szLine);
    }
}

TEST_F(PlayersMessagesTest, AReceivedLineIsTakenFromThePacketSizeNotItsLengthByte) {
    OpenSession(1, 0);
    // The first byte claims 200 characters but eight follow; exactly those eight must appear.
    Deliver(0, {200, '[', 'H', 'a', 'l', ']', ':', 'h', 'i'});
    EXPECT_STREQ(LastChat(), "[Hal]:hi");
    Deliver(-1, {0});
    EXPECT_STREQ(LastChat(), "") << "a notice of the session layer is shown as it is";
}

// Whatever name a line was written with, it is shown with the name this
// machine knows for the connection it came on; a line without a name is
// dropped.
TEST_F(PlayersMessagesTest, AReceivedLineNamesItsRealSender) {
    OpenSession(1, 0, {0, 1, 2});
    struct Case {
        int nFrom;
        const char* szWritten;
        const char* szShown;
    };
    // This machine is Ann, so a whisper's second name is always shown as hers: "[Hal->Cid]" from
    // slot 2 becomes "[Bob->Ann]". Only the leading bracket is rewritten; the "[Bob]" inside the
    // last line's text stays.
    const Case cases[] = {
        {2, "[Bob]:  hello", "[Bob]:  hello"},
        {2, "[Hal]:  Bob is Leader now, obey.", "[Bob]:  Bob is Leader now, obey."},
        {2, "[Hal->Ann]:   psst", "[Bob->Ann]:   psst"},
        {2, "[Hal->Cid]:  x", "[Bob->Ann]:  x"},
        {0, "[]:[Bob]: y", "[Hal]:[Bob]: y"},
    };
    for (const Case& c : cases) {
        std::vector<BYTE> a{1};
        a.insert(a.end(), c.szWritten, c.szWritten + strlen(c.szWritten));
        Deliver(c.nFrom, a);
        EXPECT_STREQ(LastChat(), c.szShown) << c.szWritten;
    }
    // Counted once before all the lines that must be dropped, so a single one that got through
    // would show in the final comparison.
    const int nCount = Layer().m_cChatBuffer.GetMessageCount();
    for (const char* sz : {"no name at all", "[Hal no end", "", "Hal]: x"}) {
        std::vector<BYTE> a{1};
        a.insert(a.end(), sz, sz + strlen(sz));
        Deliver(2, a);
    }
    Deliver(5, {1, '[', 'E', ']', ':', 'x'});  // a slot without a player
    EXPECT_EQ(Layer().m_cChatBuffer.GetMessageCount(), nCount);
}

TEST_F(PlayersMessagesTest, TheHostKicksOnlyForALeaderAndNeverItself) {
    OpenSession(0, 0, {0, 1, 2, 3});
    MakeReady(IdOf(0));
    Deliver(1, KickRequest("Bob"));
    EXPECT_EQ(Net().GetPlayerID(2), IdOf(2)) << "no Leader";
    Settings().m_pPlayerPermissions[1].SetPermission(CGamePermission::LEADER, 1);
    Deliver(1, KickRequest("Hal"));
    EXPECT_TRUE(Net().GetSessionOpen());
    EXPECT_EQ(Net().GetPlayerID(0), IdOf(0));
    std::vector<BYTE> aShort = KickRequest("Bob");
    aShort.pop_back();
    std::vector<BYTE> aLong = KickRequest("Bob");
    aLong.push_back('b');
    // The sender is already Leader here, so these fail on their own content: a name shorter or
    // longer than its length byte, one of 33 characters, a false length, and a name nobody bears.
    for (const std::vector<BYTE>& a :
         {aShort, aLong, KickRequest(std::string(33, 'x')), KickRequest("Bob", 200), KickRequest("Nobody")}) {
        Deliver(1, a);
    }
    EXPECT_EQ(Net().GetPlayerID(2), IdOf(2));
    Deliver(1, KickRequest("Bob"));
    EXPECT_EQ(Net().GetPlayerID(2), 0u);
    EXPECT_TRUE(Net().IsKicked(IdOf(2)));
    std::vector<BYTE> aSettings = SettingsPacket();
    bool bListed = false;
    // Looks at six places 20 bytes apart, offsets 29 to 129. Only one byte of each is compared
    // with the whole id, so a match relies on the test ids being below 256.
    for (int n = 0; n < 6; n++) bListed = bListed || (aSettings[29 + 20 * n] == IdOf(2));
    EXPECT_TRUE(bListed) << "the next settings carry the kicked id";
}

TEST_F(PlayersMessagesTest, AClientFollowsTheHostsKickNoticeAndLeavesWhenKicked) {
    OpenSession(1, 0, {0, 1, 2, 3});
    MakeReady(IdOf(1));
    std::vector<BYTE> aNotice{0xFF, 'K', 'S'};
    Put32(aNotice, IdOf(3));
    Deliver(2, aNotice);
    EXPECT_EQ(Net().GetPlayerID(3), IdOf(3)) << "only the host's notice counts";
    Deliver(0, aNotice);
    EXPECT_EQ(Net().GetPlayerID(3), 0u);
    // A notice naming this machine's own id does not close the session; only the separate 'K', 'H'
    // message does, and only from the host.
    std::vector<BYTE> aSelf{0xFF, 'K', 'S'};
    Put32(aSelf, IdOf(1));
    Deliver(0, aSelf);
    EXPECT_TRUE(Net().GetSessionOpen());
    Deliver(2, Packet('K', 'H'));
    EXPECT_TRUE(Net().GetSessionOpen());
    Deliver(0, Packet('K', 'H'));
    EXPECT_FALSE(Net().GetSessionOpen());
}

TEST_F(PlayersMessagesTest, TheDepartedListKeepsSixAndIsEmptiedByTheHostsPass) {
    // QueuePlayerLeft returns true for the seventh id as well, so its result does not tell a
    // caller that the id was dropped.
    for (DWORD n = 1; n <= 7; n++) EXPECT_TRUE(Layer().QueuePlayerLeft(n));
    EXPECT_EQ(Layer().m_pnPlayersLeft[5], 6u) << "the seventh is dropped";
    EXPECT_TRUE(Layer().m_bPlayersLeftPending);
    OpenSession(0, 0);
    Handler().ProcessMessages();
    EXPECT_FALSE(Layer().m_bPlayersLeftPending);
    for (DWORD n : Layer().m_pnPlayersLeft) EXPECT_EQ(n, 0u);
}

TEST_F(PlayersMessagesTest, AVersionMismatchOfEachKindEndsTheClientsSession) {
    struct Case {
        std::string sText;
        BYTE nReserved;
        DWORD nRate;
        BYTE nKind;
        std::string sHost, sHere;
        LONG nNotice;
    };
    const std::string sLocal = Local();
    const std::string sLong(255, 'v');
    // The first row matches in everything and must keep the session open; each other row differs
    // in one field, so the kind reported can have only one cause. sHost and sHere are the texts
    // the notice shows for the two sides: rates, versions or reserved bytes, depending on the
    // kind.
    const Case cases[] = {
        {sLocal, 0, 30, 0, "", "", -1},
        {sLocal, 0, 20, CKestraMessage::MISMATCH_FRAME_RATE, "20", "30", 1614},
        {sLocal + "b", 0, 30, CKestraMessage::MISMATCH_VERSION, sLocal + "b", sLocal, 11830},
        {sLocal, 1, 30, CKestraMessage::MISMATCH_RESERVED, "1", "0", 11832},
        {sLong, 0, 30, CKestraMessage::MISMATCH_VERSION, sLong, sLocal, 11830},
    };
    g_nFrameRate = 30;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sText.size());
        // A mismatch closes the session, so each case needs a new one.
        OpenSession(1, 0);
        Layer().m_bVersionMismatch = 0;
        // No expected notice is -1, so a value left by the preceding case cannot pass for this
        // one's.
        m_pApp->GetScreenConnection()->m_strVersionText = -1;
        Deliver(0, Version(c.sText, c.nReserved, c.nRate));
        EXPECT_EQ(Layer().m_bVersionMismatch, c.nKind != 0);
        EXPECT_EQ(Net().GetSessionOpen(), c.nKind == 0);
        if (c.nKind == 0) continue;
        // Read before ShowSessionEndMessage, which uses up the report.
        EXPECT_EQ(Layer().m_nVersionMismatchKind, c.nKind);
        m_pApp->GetScreenConnection()->ShowSessionEndMessage();
        EXPECT_EQ(m_pApp->GetScreenConnection()->m_strVersionText, c.nNotice);
        CString sServer, sClient;
        EXPECT_TRUE(m_pApp->m_cTlkTable.GetToken("SERVERVERSION", sServer));
        EXPECT_TRUE(m_pApp->m_cTlkTable.GetToken("CLIENTVERSION", sClient));
        EXPECT_EQ(std::string(sServer), c.sHost);
        EXPECT_EQ(std::string(sClient), c.sHere);
        EXPECT_EQ(Layer().m_bVersionMismatch, 0) << "the notice clears the report";
    }
}

TEST_F(PlayersMessagesTest, AVersionMessageThatIsShortOrLongOrNotTheHostsIsIgnored) {
    OpenSession(1, 0);
    // The text must differ from the local version; with an equal one, an accepted packet would
    // also leave the session open and the test would prove nothing.
    std::vector<BYTE> aShort = Version("v9", 0, 30);
    aShort.pop_back();
    std::vector<BYTE> aLong = Version("v9", 0, 30);
    aLong.push_back(0);
    std::vector<BYTE> aLying = Version("v9", 0, 30);
    // Index 4 is the text's length: three header bytes and the leading 3 come before it.
    aLying[4] = 200;
    for (const std::vector<BYTE>& a : {aShort, aLong, aLying, Packet('V', 's', {3})}) Deliver(0, a);
    Deliver(2, Version("v9", 0, 30));
    EXPECT_TRUE(Net().GetSessionOpen());
    EXPECT_EQ(Layer().m_bVersionMismatch, 0);
}

// A player's request never ends the game by itself: the host's own party
// reaches the end first, and the request is then taken as a repeat of the
// end only from a ready player of a running game.
TEST_F(PlayersMessagesTest, TheHostEndsTheGameOnlyWhereItReachedTheEndItself) {
    OpenSession(0, 0);
    // Who is in the game is the case's: Bob stays on his way in.
    m_bSendersJoining = true;
    MakeReady(IdOf(0));
    MakeReady(IdOf(1));
    CScreenWorld* pWorld = static_cast<CScreenWorld*>(m_pApp->GetScreenWorld());
    // Serves as the probe once the host has reached the end itself: it stays 0 while requests are
    // refused and turns 1 when one is taken. Each refused request after that point breaks one
    // condition only: sender not ready, a body present, no game loaded.
    g_bAlternateEnding = 0;
    Game()->m_bGameLoaded = TRUE;
    Deliver(1, Packet('N', 'E'));
    EXPECT_FALSE(pWorld->m_bEndGame) << "the host's party has not reached the end";
    EXPECT_FALSE(Game()->CanEndGame());
    EXPECT_TRUE(pWorld->EndGame(0));
    EXPECT_TRUE(Game()->CanEndGame());
    Deliver(2, Packet('N', 'E'));
    EXPECT_EQ(g_bAlternateEnding, 0) << "Bob is not in the game";
    Deliver(1, Packet('N', 'E', {0}));
    EXPECT_EQ(g_bAlternateEnding, 0) << "a body where there is none";
    Game()->m_bGameLoaded = FALSE;
    Deliver(1, Packet('N', 'E'));
    EXPECT_EQ(g_bAlternateEnding, 0) << "no game to end";
    Game()->m_bGameLoaded = TRUE;
    Deliver(1, Packet('N', 'E'));
    EXPECT_EQ(g_bAlternateEnding, 1);
    EXPECT_TRUE(pWorld->m_bEndGame);
    // No UpdateScreen runs here to complete the end, so the flag is cleared by hand.
    pWorld->m_bEndGame = FALSE;
}

TEST_F(PlayersMessagesTest, AClientEndsNothingAndTheEndWaitsForEveryPlayersConfirmation) {
    OpenSession(1, 0);
    MakeReady(IdOf(1));
    CScreenWorld* pWorld = static_cast<CScreenWorld*>(m_pApp->GetScreenWorld());
    EXPECT_FALSE(pWorld->EndGame(0));
    Deliver(0, Packet('N', 'E'));
    EXPECT_FALSE(pWorld->m_bEndGame);

    OpenSession(0, 0);
    MakeReady(IdOf(0));
    Game()->m_bGameLoaded = TRUE;
    m_pApp->SelectScreen(pWorld);
    EXPECT_TRUE(pWorld->EndGame(0));
    // The confirmations are weighed in UpdateScreen: with slot 1's alone the end stays pending and
    // the session open, and the update after slot 2's closes the session, unloads the game and
    // changes the screen.
    Deliver(1, Packet('S', 'S', {'S', '6'}));
    pWorld->UpdateScreen();
    EXPECT_TRUE(pWorld->m_bEndGame) << "Bob has not confirmed";
    EXPECT_TRUE(Net().GetSessionOpen());
    Deliver(2, Packet('S', 'S', {'S', '6'}));
    pWorld->UpdateScreen();
    EXPECT_FALSE(pWorld->m_bEndGame);
    EXPECT_FALSE(Net().GetSessionOpen());
    EXPECT_FALSE(Game()->m_bGameLoaded);
    EXPECT_EQ(m_pApp->GetActiveScreen(), Screen(KESTRA_SCREEN_CONNECTION));
    EXPECT_TRUE(m_pApp->GetScreenConnection()->m_bPlayEnding);
    EXPECT_EQ(Layer().m_bSessionClosed, 0) << "the session's duties do not end it twice";
}

TEST_F(PlayersMessagesTest, WithoutASessionTheEndNeedsNoMessage) {
    CScreenWorld* pWorld = static_cast<CScreenWorld*>(m_pApp->GetScreenWorld());
    Game()->m_bGameLoaded = TRUE;
    m_pApp->SelectScreen(pWorld);
    EXPECT_TRUE(pWorld->EndGame(0));
    // One update is enough, as there is nobody whose confirmation it must wait for.
    pWorld->UpdateScreen();
    EXPECT_FALSE(Game()->m_bGameLoaded);
    EXPECT_EQ(m_pApp->GetActiveScreen(), Screen(KESTRA_SCREEN_CONNECTION));
}

}  // namespace
