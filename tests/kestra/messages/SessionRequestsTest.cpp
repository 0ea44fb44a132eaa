// The host's game-wide requests and the screen messages that ride beside
// them: a client's pause wish is granted only when it changes something the
// host may change, the host's pause state lands on every client as
// announced, the viewed character slot is taken only as its own player's
// word, and script hides of the interface are counted and undone one by
// one. Every reader refuses short, long and lying bodies.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "MessagesTestSupport.h"
#include "QueuedMessages.h"
#include "creatures/GameSprite.h"
#include "game/VntGame.h"
#include "messages/GamePermission.h"
#include "messages/Message.h"
#include "messages/MessageBytesTestSupport.h"
#include "messages/MessageHideInterface.h"
#include "messages/MessageSlotViewed.h"
#include "objects/GameRemoteObjectArray.h"
#include "screens/VntScreenWorld.h"
#include "ui/UIManager.h"

namespace {

// Feeds packets built byte by byte to the message code and checks the state they leave in the
// world screen, the game and the settings. Pause packets go straight to the layer's handlers, so
// their return value can be checked as well. The hide messages go through Deliver and take effect
// when the queue is run, while the viewed slot is written, read back and run directly.
// Permissions, locks and hosting are set by hand before a packet is handed over, so one condition
// at a time decides the outcome.
const LONG REMOTE_PLAYER = 4;

// Adds to the base fixture short ways to send a pause packet, to run the queue and to make a
// creature owned by REMOTE_PLAYER.
class SessionRequestsTest : public MessagesTest {
protected:
    // The queue is dropped while m_pApp is still up, and the session flags set by the tests are
    // lowered before the base fixture comes down.
    void TearDown() override {
        DropQueuedMessages(m_pApp);
        Net().m_bSessionOpen = FALSE;
        Net().m_bSessionHosting = FALSE;
        MessagesTest::TearDown();
    }
    CScreenWorld& World() { return *static_cast<CScreenWorld*>(m_pApp->GetScreenWorld()); }
    void RunQueued() { RunAllQueuedMessages(m_pApp); }
    // Wraps the body in a 'Q' 'R' packet and passes it on as if it came from nSlot. The body is
    // given unchecked, so bodies of a wrong size can be tried too.
    BOOL PauseRequest(int nSlot, std::vector<BYTE> aBody) {
        const std::vector<BYTE> a = Packet('Q', 'R', aBody);
        return Layer().OnPauseRequest(static_cast<SHORT>(nSlot), a.data(), static_cast<DWORD>(a.size()));
    }
    // The sender is always slot 0, which is the host's slot in the client test that uses this.
    BOOL PauseState(std::vector<BYTE> aBody) {
        const std::vector<BYTE> a = Packet('Q', 'A', aBody);
        return Layer().OnPauseState(0, a.data(), static_cast<DWORD>(a.size()));
    }
    // The repeat rule of a player's pause key plays no part here.
    void ForgetLastPause() { World().m_nLastPauseTick = 0xFFFFFFFF; }
    // A creature of the remote player, known there under its own id.
    CGameSprite* Creature() {
        // Add stores the new id through the pointer it gets, so it must come before GetId is used.
        // The creature has the same id on both sides, and the remote array maps the pair of
        // REMOTE_PLAYER and that id back to it. Nothing in these tests deletes it.
        CGameSprite* p = new CGameSprite();
        Game()->m_cObjectArray.Add(&p->m_id, p);
        p->m_remotePlayerID = REMOTE_PLAYER;
        p->m_remoteObjectID = p->GetId();
        Game()->m_cRemoteObjectArray.Add(REMOTE_PLAYER, p->GetId(), p->GetId(), 0);
        return p;
    }
};

TEST_F(SessionRequestsTest, TheHostGrantsAPauseWishOnlyWhenItChangesWhatTheSenderMayChange) {
    OpenSession(0, 0);
    // Slot 1 may pause and slot 2 may not; the senders below are chosen by this.
    Settings().SetPermission(1, CGamePermission::PAUSING, 1, FALSE);
    Settings().SetPermission(2, CGamePermission::PAUSING, 0, FALSE);
    World().m_bPaused = FALSE;
    ForgetLastPause();
    // The second body byte is the wished state. The host is not paused, so a wish for 0 would
    // change nothing and is refused.
    EXPECT_FALSE(PauseRequest(1, {1, 0})) << "the host already runs";
    EXPECT_FALSE(World().m_bPaused);
    EXPECT_FALSE(PauseRequest(2, {1, 1})) << "a player without the right to pause";
    EXPECT_FALSE(World().m_bPaused);
    // Only the lock stands in the way: the same wish from the same player is granted once it is
    // lifted.
    Settings().m_bDialogLocked = 1;
    EXPECT_FALSE(PauseRequest(1, {1, 1})) << "a conversation holds the lock";
    Settings().m_bDialogLocked = 0;
    EXPECT_FALSE(World().m_bPaused);

    EXPECT_TRUE(PauseRequest(1, {1, 1}));
    EXPECT_TRUE(World().m_bPaused);
    EXPECT_TRUE(Game()->m_bGamePaused);
    // Reset after the granted pause, so that the refusals below come from the host's state alone.
    ForgetLastPause();
    EXPECT_FALSE(PauseRequest(1, {1, 1})) << "the host is already paused";
    // While this is set even a permitted player cannot end the pause; the same body succeeds after
    // it is cleared.
    World().m_bWaitingForSync = 1;
    EXPECT_FALSE(PauseRequest(1, {1, 0})) << "the host's pause is held";
    EXPECT_TRUE(World().m_bPaused);
    World().m_bWaitingForSync = 0;
    EXPECT_TRUE(PauseRequest(1, {1, 0}));
    EXPECT_FALSE(World().m_bPaused);

    // A wish has exactly two body bytes. These have none, one and three, and the last begins like
    // a valid wish to pause, so taking it would show in m_bPaused.
    for (const auto& aBody : {std::vector<BYTE>{}, std::vector<BYTE>{1}, std::vector<BYTE>{1, 1, 0}}) {
        EXPECT_FALSE(PauseRequest(1, aBody)) << aBody.size() << " body bytes";
        EXPECT_FALSE(World().m_bPaused);
    }
    // A client takes no wishes.
    Net().m_bSessionHosting = FALSE;
    // The very wish that was granted above; only the hosting flag differs.
    EXPECT_FALSE(PauseRequest(1, {1, 1}));
    EXPECT_FALSE(World().m_bPaused);
}

TEST_F(SessionRequestsTest, AClientEndsInTheStateTheHostAnnouncedWhateverItShowed) {
    OpenSession(1, 0);
    const struct {
        BOOL bBefore;
        BYTE nAnnounced;
        BOOL bAfter;
    } aCases[] = {{FALSE, 1, TRUE}, {TRUE, 1, TRUE}, {TRUE, 0, FALSE}, {FALSE, 0, FALSE}};
    // An announcement sets the state and does not toggle it: a client already paused that hears 1
    // stays paused, and the call still returns true.
    for (const auto& c : aCases) {
        World().m_bPaused = c.bBefore;
        Game()->m_bGamePaused = c.bBefore ? 1 : 0;
        // Two bytes and a 32-bit player id make the six body bytes that are accepted; the second
        // byte is the state.
        std::vector<BYTE> aBody = {0, c.nAnnounced};
        Put32(aBody, IdOf(0));
        EXPECT_TRUE(PauseState(aBody)) << c.bBefore << " " << int(c.nAnnounced);
        EXPECT_EQ(World().m_bPaused != FALSE, c.bAfter != FALSE) << c.bBefore << " " << int(c.nAnnounced);
    }
    World().m_bPaused = FALSE;
    // Two and seven bytes miss that size from either side. Both announce a pause to a running
    // client, so applying one would be seen.
    for (const auto& aBody : {std::vector<BYTE>{0, 1}, std::vector<BYTE>{0, 1, 100, 0, 0, 0, 0}}) {
        EXPECT_FALSE(PauseState(aBody)) << aBody.size() << " body bytes";
        EXPECT_FALSE(World().m_bPaused);
    }
}

TEST_F(SessionRequestsTest, TheViewedSlotTravelsWholeAndTheHostTakesItOnlyFromItsOwnPlayer) {
    OpenSession(0, 0);
    CGameSprite* pMember = Creature();
    const LONG id = pMember->GetId();
    CMessageSlotBeingViewed cSent(TRUE, IdOf(1), 2, id, id);
    const std::vector<BYTE> a = MessagePacket(cSent);
    // After the three header bytes come 4 + 4 + 1 + 4 + 4 = 17 bytes. The member travels as its
    // owner's player id and its id there, not as a local id.
    std::vector<BYTE> aExpected = {0xFF, 'C', 103};
    Put32(aExpected, REMOTE_PLAYER);
    Put32(aExpected, static_cast<DWORD>(id));
    aExpected.push_back(1);
    Put32(aExpected, IdOf(1));
    Put32(aExpected, 2);
    EXPECT_EQ(AsHex(a), AsHex(aExpected));
    std::unique_ptr<CMessage> pRead(CMessage::CreateFromSubType(103));
    ASSERT_NE(pRead, nullptr);
    ASSERT_TRUE(ReadMessage(*pRead, a));
    auto* pViewed = static_cast<CMessageSlotBeingViewed*>(pRead.get());
    // Reading turns the owner and remote id back into the local id through the entry that Creature
    // added.
    EXPECT_EQ(pViewed->m_targetId, id);
    EXPECT_EQ(pViewed->m_bViewing, 1);
    EXPECT_EQ(pViewed->m_nPlayerId, IdOf(1));
    EXPECT_EQ(pViewed->m_nSlot, 2);
    // Leaving the screen names no member and still travels.
    CMessageSlotBeingViewed cLeft(FALSE, IdOf(1), -1, CGameObjectArray::INVALID_INDEX,
                                           CGameObjectArray::INVALID_INDEX);
    CMessageSlotBeingViewed cLeftRead;
    // A view without a member takes the same 20 bytes, so the size does not depend on the content.
    ASSERT_EQ(MessagePacket(cLeft).size(), 3u + 17);
    ASSERT_TRUE(ReadMessage(cLeftRead, MessagePacket(cLeft)));
    EXPECT_EQ(cLeftRead.m_nSlot, -1);
    // Tries each shorter length from 0 to 19 bytes, so a cut in the middle of a field is covered
    // as well.
    for (size_t n = 0; n < a.size(); n++) {
        CMessageSlotBeingViewed c;
        EXPECT_FALSE(ReadMessage(c, std::vector<BYTE>(a.begin(), a.begin() + n))) << "cut to " << n;
    }
    std::vector<BYTE> aLonger = a;
    aLonger.push_back(0);
    CMessageSlotBeingViewed cLong;
    EXPECT_FALSE(ReadMessage(cLong, aLonger));
    std::vector<BYTE> aNotHere = a;
    // Byte 3 is the first byte of the owner's id. Changing it from 4 to 9 names a pair with no
    // entry in the remote array, and the read fails.
    aNotHere[3] = 9;
    CMessageSlotBeingViewed cNotHere;
    EXPECT_FALSE(ReadMessage(cNotHere, aNotHere)) << "a member not known here";

    // The run on the host: the sender's own id, a slot from -1 to 5 and a
    // member that still lives.
    const struct {
        const char* szCase;
        SHORT nSender;
        DWORD nNamed;
        int nSlot;
        SHORT nHitPoints;
        // The slot expected in the settings afterwards; -1 is also the value each case starts
        // from, so a refused view leaves it there.
        LONG nRecorded;
    } aCases[] = {
        {"its own view", 1, IdOf(1), 3, 12, 3},
        {"a dead member", 1, IdOf(1), 3, 0, -1},
        {"no character", 1, IdOf(1), -1, 12, -1},
        {"another player's view", 2, IdOf(1), 4, 12, -1},
        {"slot 6", 1, IdOf(1), 6, 12, -1},
        {"slot -2", 1, IdOf(1), -2, 12, -1},
    };
    // The member sits in slot 3 and the other slots hold no one.
    for (int n = 0; n < 4; n++) Game()->m_aCharacters[n] = n == 3 ? id : CGameObjectArray::INVALID_INDEX;
    Game()->m_nCharacters = 4;
    for (const auto& c : aCases) {
        // Set anew in each case, so the dead member of one case is alive again in the next.
        pMember->SetBaseHitPoints(c.nHitPoints);
        Settings().SetCharacterSlotBeingViewed(IdOf(1), -1);
        CMessageSlotBeingViewed cRun(TRUE, c.nNamed, c.nSlot, id, id);
        // Run is called directly and not after a delivery, so the sender has to be filled in by
        // hand.
        cRun.m_nSenderSlot = c.nSender;
        cRun.Run();
        // The setter takes a player id but the getter takes a slot. The result is a byte, so an
        // expected -1 is compared as 255.
        EXPECT_EQ(Settings().GetCharacterSlotBeingViewed(1), static_cast<BYTE>(c.nRecorded)) << c.szCase;
    }
    for (int n = 0; n < 4; n++) Game()->m_aCharacters[n] = CGameObjectArray::INVALID_INDEX;
    Game()->m_nCharacters = 0;
}

TEST_F(SessionRequestsTest, TwoHidesAndThreeShowsUnhideTwiceAndOnlyTheHostIsHeard) {
    OpenSession(1, 0);
    MakeReady(IdOf(1));
    World().m_nScriptHideCount = 0;
    World().GetManager()->m_bHidden = FALSE;
    CMessageHideInterface cHide(0, 0, TRUE);
    CMessageHideInterface cShow(0, 0, FALSE);
    const std::vector<BYTE> aHide = MessagePacket(cHide);
    const std::vector<BYTE> aShow = MessagePacket(cShow);
    EXPECT_EQ(aHide, (std::vector<BYTE>{0xFF, 'C', 106, 1}));
    EXPECT_EQ(aShow, (std::vector<BYTE>{0xFF, 'C', 106, 0}));

    Deliver(2, aHide);
    RunQueued();
    EXPECT_EQ(World().m_nScriptHideCount, 0) << "another player's word";
    EXPECT_FALSE(World().GetManager()->m_bHidden);
    // Two hides add up to a count of 2, so one show does not bring the count back to 0.
    for (int i = 0; i < 2; i++) Deliver(0, aHide);
    RunQueued();
    EXPECT_EQ(World().m_nScriptHideCount, 2);
    EXPECT_TRUE(World().GetManager()->m_bHidden);
    // The count goes from 2 to 1, then to 0, and the third show leaves it at 0 instead of -1. The
    // interface is already visible after the first show, while the count is still 1.
    const LONG aAfterShow[] = {1, 0, 0};
    for (LONG nCount : aAfterShow) {
        Deliver(0, aShow);
        RunQueued();
        EXPECT_EQ(World().m_nScriptHideCount, nCount);
        EXPECT_FALSE(World().GetManager()->m_bHidden);
    }
    // The host's own hides are its script's, not a message's.
    Net().m_bSessionHosting = TRUE;
    Deliver(0, aHide);
    RunQueued();
    EXPECT_EQ(World().m_nScriptHideCount, 0);

    // The message is four bytes long, so three and five are refused.
    for (const auto& aBad : {std::vector<BYTE>{0xFF, 'C', 106}, std::vector<BYTE>{0xFF, 'C', 106, 1, 0}}) {
        CMessageHideInterface c;
        EXPECT_FALSE(ReadMessage(c, aBad)) << aBad.size() << " bytes";
    }
}

}  // namespace
