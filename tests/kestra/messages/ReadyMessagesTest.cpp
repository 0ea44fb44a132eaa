// A player's ready request on the host: taken from the player its
// connection is bound to, also while the screens here have not shown that
// player yet, and never for another player's id.
#include "MessagesTestSupport.h"
#include "game/VntGame.h"

namespace {

class ReadyMessagesTest : public MessagesTest {
protected:
    // This machine hosts at slot 0 with Ann at slot 1; Bob (slot 2) has
    // just joined and is not shown yet.
    void SetUp() override {
        MessagesTest::SetUp();
        OpenSession(0, 0, {0, 1});
        MakeReady(IdOf(0));
        ASSERT_TRUE(Net().AddPlayer(IdOf(2), NameOf(2), FALSE, FALSE));
        ASSERT_EQ(Net().GetPlayerID(2), 0u) << "Bob is not shown yet";
    }
    static std::vector<BYTE> Ready(DWORD nId, BYTE bReady) {
        std::vector<BYTE> aBody;
        Put32(aBody, nId);
        aBody.push_back(bReady);
        return Packet('M', 'y', aBody);
    }
};

TEST_F(ReadyMessagesTest, AJoiningPlayerDeclaresItselfAndOnlyItselfReady) {
    struct SCase {
        const char* szWhat;
        int nFrom;
        DWORD nId;
        BYTE bReady;
        DWORD nChanged;
        BOOL bReadyAfter;
    };
    const SCase aCases[] = {
        {"a joining player for itself", 2, IdOf(2), 1, IdOf(2), TRUE},
        {"a joining player for a shown one", 2, IdOf(1), 1, IdOf(1), FALSE},
        {"a shown player for the joining one", 1, IdOf(2), 0, IdOf(2), TRUE},
        {"a joining player for nobody", 2, 0, 1, IdOf(2), TRUE},
        {"a joining player withdraws", 2, IdOf(2), 0, IdOf(2), FALSE},
    };
    for (const SCase& c : aCases) {
        Deliver(c.nFrom, Ready(c.nId, c.bReady));
        EXPECT_EQ(Settings().IsPlayerIdReady(c.nChanged), c.bReadyAfter) << c.szWhat;
    }
}

}  // namespace
