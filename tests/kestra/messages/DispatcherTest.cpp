// The dispatcher: the queue pass, the ready gate, the origin of each pair,
// the hold flag and chat.
#include <string>
#include <vector>

#include "MessagesTestSupport.h"
#include "creatures/GameSprite.h"
#include "game/VntGame.h"
#include "messages/Message.h"
#include "objects/GameRemoteObjectArray.h"

namespace {

// Numbers of the chain messages in the order they ran. The list outlives each test, so a test that
// reads it clears it first.
std::vector<int> g_aRuns;

// Runs here and, while its count lasts, posts one more to run here too.
class CChainMessage : public CMessage {
public:
    explicit CChainMessage(int n) : CMessage(-1, -1), m_n(n) {}
    SHORT GetCommType() override { return COMM_BROADCAST; }
    BYTE GetMsgSubType() override { return 0; }
    void Run() override {
        g_aRuns.push_back(m_n);
        // Posting from inside Run puts a message in the queue while the pass is still working
        // through it. A chain started at 3 posts 2, then 1, and the 1 posts nothing, which ends
        // it.
        if (m_n > 1) g_pKestraTalvik->m_cMessageHandler.AddMessage(new CChainMessage(m_n - 1), 1);
    }
    int m_n;
};

class DispatcherTest : public MessagesTest {
protected:
    // A creature here that the host knows as its object 555.
    CGameSprite* HostsCreature() {
        CGameSprite* pSprite = new CGameSprite();
        // Add has to come first: it fills in m_id, which AddLocal then ties to the host's player
        // id and 555.
        Game()->m_cObjectArray.Add(&pSprite->m_id, pSprite);
        Game()->m_cRemoteObjectArray.AddLocal(static_cast<LONG>(IdOf(0)), 555, pSprite->m_id);
        return pSprite;
    }
    static std::vector<BYTE> InStore(BYTE bIn) {
        // Thirteen bytes: three of header, the host's player id from offset 3, the object id from
        // offset 7, the value at 11 and a closing zero.
        std::vector<BYTE> a{0xFF, 'C', 101};
        Put32(a, IdOf(0));
        Put32(a, 555);
        a.push_back(bIn);
        a.push_back(0);
        return a;
    }
    static std::vector<BYTE> Time(DWORD nTicks) {
        std::vector<BYTE> aBody;
        Put32(aBody, nTicks);
        aBody.push_back(0);
        return Packet('T', 't', aBody);
    }
};

TEST_F(DispatcherTest, AMessageThatARunPostsRunsInTheSamePass) {
    g_aRuns.clear();
    Handler().AddMessage(new CChainMessage(3), 0);
    Handler().ProcessMessages();
    EXPECT_EQ(g_aRuns, (std::vector<int>{3, 2, 1}));
    EXPECT_TRUE(Handler().m_lMessages.IsEmpty());
}

TEST_F(DispatcherTest, UntilThisPlayerIsReadyOnlyItsEntryIsServed) {
    OpenSession(1, 0);
    Game()->m_worldTime.m_gameTime = 0;
    Deliver(0, Time(1000));
    EXPECT_EQ(Game()->m_worldTime.m_gameTime, 0u) << "the clock waits for the game";
    CGameSprite* pSprite = HostsCreature();
    Deliver(0, InStore(1));
    EXPECT_EQ(pSprite->m_bInStore, 0) << "state changes wait too";

    // The settings are served, and they make this player ready.
    Settings().m_pnPlayerReady[0] = IdOf(1);
    // The packet is built while slot 0 of the ready table names this player, and the entry is
    // cleared afterwards, so it can only come back through the delivered settings.
    std::vector<BYTE> aSettings = SettingsPacket();
    Settings().m_pnPlayerReady[0] = 0;
    Deliver(0, aSettings);
    EXPECT_EQ(Settings().m_pnPlayerReady[0], IdOf(1));

    // The same two packets that had no effect above now do.
    Deliver(0, Time(1000));
    EXPECT_EQ(Game()->m_worldTime.m_gameTime, 1000u);
    Deliver(0, InStore(1));
    EXPECT_EQ(pSprite->m_bInStore, 1);
}

TEST_F(DispatcherTest, TheVersionCheckIsServedBeforeThePlayerIsReady) {
    OpenSession(1, 0);
    CString sVersion = CKestraMessage::GetVersionText();
    std::vector<BYTE> aBody{3, static_cast<BYTE>(sVersion.GetLength())};
    aBody.insert(aBody.end(), static_cast<LPCSTR>(sVersion), static_cast<LPCSTR>(sVersion) + sVersion.GetLength());
    aBody.push_back(0);
    // The version text is this machine's own, so the frame rate, one too high, is what fails the
    // check.
    Put32(aBody, static_cast<DWORD>(g_nFrameRate) + 1);
    Deliver(0, Packet('V', 's', aBody));
    EXPECT_EQ(Layer().m_bVersionMismatch, 1);
    EXPECT_FALSE(Net().GetSessionOpen());
}

TEST_F(DispatcherTest, APairOnlyTheHostSendsIsRefusedFromAnyOtherSlot) {
    OpenSession(1, 0);
    // With this player ready, the refusals below come from the sender's slot and not from the
    // ready gate.
    MakeReady(IdOf(1));
    Deliver(2, Time(1000));
    EXPECT_EQ(Game()->m_worldTime.m_gameTime, 0u);
    Deliver(2, Packet('K', 'H'));
    EXPECT_TRUE(Net().GetSessionOpen()) << "only the host may send a player away";
    std::vector<BYTE> aSettings = SettingsPacket();
    // Cleared after the packet is built, so taking the packet shows as a 1. The same bytes then go
    // out from slot 2 and from slot 0, and only the sender differs.
    Settings().m_bRestrictStore = 0;
    Deliver(2, aSettings);
    EXPECT_EQ(Settings().m_bRestrictStore, 0);
    Deliver(0, aSettings);
    EXPECT_EQ(Settings().m_bRestrictStore, 1);
}

TEST_F(DispatcherTest, ARequestForTheHostIsRefusedOnAClientAndTheHostsOwnPairsOnTheHost) {
    OpenSession(1, 0);
    MakeReady(IdOf(1));
    Settings().m_bRestrictStore = 1;
    Deliver(0, Packet('M', '9', {0}));
    EXPECT_EQ(Settings().m_bRestrictStore, 1);

    // The second half swaps roles: this machine is now the host, and the sender in slot 1 is a
    // client.
    OpenSession(0, 0);
    MakeReady(IdOf(0));
    Deliver(1, Time(1000));
    EXPECT_EQ(Game()->m_worldTime.m_gameTime, 0u) << "a client does not set the host's clock";
}

TEST_F(DispatcherTest, HeldStateMessagesWaitInOrderAndRunAfterTheQueueWhenReleased) {
    OpenSession(1, 0);
    MakeReady(IdOf(1));
    CGameSprite* pSprite = HostsCreature();
    Game()->m_bHoldMessages = 1;
    g_aRuns.clear();
    Handler().AddMessage(new CChainMessage(1), 1);
    Deliver(0, InStore(1));
    Deliver(0, InStore(0));
    Handler().ProcessMessages();
    EXPECT_TRUE(g_aRuns.empty());
    EXPECT_EQ(pSprite->m_bInStore, 0);
    // The chain message and both state messages are still queued: the pass under the hold flag
    // removed none.
    EXPECT_EQ(Handler().m_lMessages.GetCount(), 3);
    // 5 is a value neither packet carries, so the final 0 proves that they ran. In the reverse
    // order the flag would end at 1.
    pSprite->m_bInStore = 5;
    Game()->m_bHoldMessages = 0;
    Handler().ProcessMessages();
    EXPECT_EQ(g_aRuns, (std::vector<int>{1}));
    EXPECT_EQ(pSprite->m_bInStore, 0) << "the two ran in the order they came";

    // Without a connection there is nobody to wait for.
    Net().m_nServiceProvider = 0;
    Game()->m_bHoldMessages = 1;
    Deliver(0, InStore(1));
    EXPECT_EQ(pSprite->m_bInStore, 1);
}

TEST_F(DispatcherTest, StateMessagesThatCannotBeReadAreDropped) {
    OpenSession(1, 0);
    MakeReady(IdOf(1));
    CGameSprite* pSprite = HostsCreature();
    std::vector<BYTE> aUnknown = InStore(1);
    // Offset 7 is the first byte of the object id, so the id is no longer 555.
    aUnknown[7] = 0x77;  // a remote id not mapped here
    std::vector<BYTE> aShort = InStore(1);
    aShort.pop_back();
    std::vector<BYTE> aLong = InStore(1);
    aLong.push_back(0);
    std::vector<BYTE> aBeyond = InStore(1);
    aBeyond[2] = 108;
    // All four still carry the value 1, so running any of them on the creature would show in
    // m_bInStore.
    for (const std::vector<BYTE>* p : {&aUnknown, &aShort, &aLong, &aBeyond}) Deliver(0, *p);
    EXPECT_EQ(pSprite->m_bInStore, 0);
    EXPECT_TRUE(Handler().m_lMessages.IsEmpty());
}

TEST_F(DispatcherTest, PacketsWithoutTheMarkAreChatAndUnknownPairsAreDropped) {
    OpenSession(1, 0);
    MakeReady(IdOf(1));
    // The first byte counts the nine characters after it and is not the 0xFF mark. The stored line
    // starts at the space that follows it.
    std::vector<BYTE> aNotice{9, ' ', 'A', 'n', 'n', ':', ' ', 'h', 'i', '!'};
    Deliver(-1, aNotice);
    EXPECT_STREQ(Layer().m_cChatBuffer.GetLine(0), " Ann: hi!");
    for (const std::vector<BYTE>& a :
         {Packet('I', 'r', {1, 2, 3}), Packet('Z', 'z'), Packet('M', 'x'), std::vector<BYTE>{0xFF, 'M'}}) {
        // The last of these packets ends after one letter, so it has no complete pair to look up.
        Deliver(0, a);
    }
    EXPECT_EQ(Layer().m_cChatBuffer.GetCount(), 1);
    EXPECT_EQ(CKestraMessage::FindRoute('I', 'r'), nullptr) << "taken by its waiting requester only";
}

TEST_F(DispatcherTest, OnlyStateMessagesForAControllerPassTheFilterForTheHost) {
    struct Case {
        std::vector<BYTE> aPacket;
        BOOL bPasses;
    };
    // To pass, a packet needs the 0xFF mark, the letter C and an accepted third byte: 58, 0 and 52
    // are accepted, 2 and 107 are not. A packet of two bytes fails, and an extra byte after the
    // third does no harm.
    const Case cases[] = {
        {{0xFF, 'C', 58}, TRUE},  {{0xFF, 'C', 0}, TRUE}, {{0xFF, 'C', 2}, FALSE},    {{0xFF, 'M', 58}, FALSE},
        {{0x12, 'C', 58}, FALSE}, {{0xFF, 'C'}, FALSE},   {{0xFF, 'C', 52, 9}, TRUE}, {{0xFF, 'C', 107}, FALSE},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Handler().IsSpecialMessage(c.aPacket.data(), static_cast<DWORD>(c.aPacket.size())), c.bPasses);
    }
}

}  // namespace
