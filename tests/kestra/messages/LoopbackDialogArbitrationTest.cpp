// The session's dialog lock as the other player sees it over loopback: what
// goes out, and how often. A client waiting for the host's answer asks once;
// an answer it never collects is given back once; the host asks a remote
// holder that no longer talks once, at the thirtieth tick.
#include "LoopbackTestSupport.h"
#include "game/VntGame.h"

namespace {

constexpr BYTE GRANTED = 1;
constexpr BYTE WAITING = 2;

class LoopbackDialogArbitrationTest : public LoopbackTest {
protected:
    // How many messages of the pair the peer receives within a short while.
    int CountReceived(BYTE nFirst, BYTE nSecond, int nMs = 400) {
        int nCount = 0;
        Until(
            [&] {
                int nSlot = -2, nLocal = -2;
                DWORD nSize = 0;
                BYTE* p = m_cPeer.FetchMessage(nSlot, nLocal, nSize);
                if (p == nullptr) return false;
                if (nSize >= 3 && p[1] == nFirst && p[2] == nSecond) nCount++;
                delete[] p;
                return false;
            },
            nMs);
        return nCount;
    }
    // The host's answer, as the peer playing the host sends it.
    void Answer(BYTE nAnswer) {
        const BYTE aBody[1] = {nAnswer};
        ASSERT_TRUE(m_cPeer.SendSpecificMessage("Ann", CNetwork::SEND_SPECIAL, 'D', 'r', aBody, 1));
    }
};

class LoopbackClientDialogArbitrationTest : public LoopbackDialogArbitrationTest {
protected:
    void SetUp() override {
        m_bGameHosts = false;
        LoopbackDialogArbitrationTest::SetUp();
        // In the game: what the host sends is served.
        MakeReady(Net().GetLocalPlayerID());
    }
};

TEST_F(LoopbackClientDialogArbitrationTest, AClientAsksOnceWhileItsRequestWaitsAndTakesTheAnswer) {
    EXPECT_EQ(Layer().RequestDialogStart(1), WAITING);
    EXPECT_EQ(Layer().RequestDialogStart(1), WAITING) << "asked again before the answer";
    EXPECT_EQ(CountReceived('D', 'R'), 1);
    Answer(GRANTED);
    BYTE nResult = WAITING;
    EXPECT_TRUE(Until([&] { return (nResult = Layer().RequestDialogStart(1)) != WAITING; }));
    EXPECT_EQ(nResult, GRANTED);
    EXPECT_EQ(CountReceived('D', 'R'), 0) << "the answer taken, nothing asked again";
}

TEST_F(LoopbackClientDialogArbitrationTest, AnAnswerNeverCollectedIsGivenBackOnce) {
    ASSERT_EQ(Layer().RequestDialogStart(1), WAITING);
    ASSERT_EQ(CountReceived('D', 'R'), 1);
    Answer(GRANTED);
    // The answer arrives with the passes of the message handler; nobody asks
    // for it again.
    ASSERT_TRUE(Until([&] {
        Handler().ProcessMessages();
        return Layer().m_bDialogReplyReceived != 0;
    }));
    int nPasses = 0;
    while (Layer().m_bDialogRequestPending != 0 && nPasses < 20) {
        EXPECT_EQ(CountReceived('D', 'C', 50), 0) << "given back before its passes ran out";
        Handler().ProcessMessages();
        nPasses++;
    }
    EXPECT_EQ(Layer().m_bDialogRequestPending, 0);
    EXPECT_GE(nPasses, 5) << "the answer waits five passes for its collector";
    EXPECT_LE(nPasses, 7);
    EXPECT_EQ(CountReceived('D', 'C'), 1);
    for (int i = 0; i < 10; i++) Handler().ProcessMessages();
    EXPECT_EQ(CountReceived('D', 'C'), 0) << "given back once";
}

TEST_F(LoopbackDialogArbitrationTest, TheHostAsksARemoteHolderOnceAtTheThirtiethTick) {
    Settings().m_bDialogLocked = 1;
    Settings().m_nDialogOwner = PeerId();
    Settings().m_nDialogCounter = 0;
    Game()->m_nInputMode = 0;
    for (int i = 0; i < CKestraMessage::DIALOG_CHECK_TICKS - 1; i++) Layer().UpdateDialogLock();
    EXPECT_EQ(CountReceived('D', 'K'), 0);
    Layer().UpdateDialogLock();
    EXPECT_EQ(CountReceived('D', 'K'), 1);
    EXPECT_TRUE(Settings().m_bDialogLocked) << "the holder answers for itself";
    for (int i = 0; i < CKestraMessage::DIALOG_CHECK_TICKS - 1; i++) Layer().UpdateDialogLock();
    EXPECT_EQ(CountReceived('D', 'K'), 0) << "not asked again before the next thirtieth tick";
}

}  // namespace
