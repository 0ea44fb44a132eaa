// Posting: where a message runs, by its communication type and by who
// controls its target.
#include "MessagesTestSupport.h"
#include "game/VntGame.h"
#include "messages/Message.h"
#include "objects/GameObject.h"
#include "objects/GameObjectArray.h"

namespace {

int g_nRuns = 0;
int g_nDeleted = 0;

class CTypedMessage : public CMessage {
public:
    CTypedMessage(SHORT nType, LONG nTarget) : CMessage(nTarget, nTarget), m_nType(nType) {}
    ~CTypedMessage() override { g_nDeleted++; }
    SHORT GetCommType() override { return m_nType; }
    BYTE GetMsgSubType() override { return 0; }
    // A body of four bytes, so that there is something to send.
    void Marshal(BYTE** ppData, DWORD* pnSize) override {
        for (int i = 0; i < 4; i++) (*ppData)[i] = static_cast<BYTE>(i);
        *pnSize = 4;
    }
    void Run() override { g_nRuns++; }
    SHORT m_nType;
};

class PostingTest : public MessagesTest {
protected:
    void SetUp() override {
        MessagesTest::SetUp();
        g_nRuns = g_nDeleted = 0;
    }
    // An object here, controlled by the given player.
    LONG Target(LONG nController) {
        CGameObject* pObject = new CGameObject();
        Game()->m_cObjectArray.Add(&pObject->m_id, pObject);
        pObject->m_remotePlayerID = nController;
        return pObject->m_id;
    }
};

TEST_F(PostingTest, AGameWithoutASessionRunsTypesOneTwoAndFourAndDropsThreeAndFive) {
    LONG nTarget = Target(0);
    struct Case {
        SHORT nType;
        BYTE bKeepLocal;
        SHORT nResult;
        int nRuns;
    };
    const Case cases[] = {
        {1, 0, 0, 1}, {2, 0, 0, 1}, {3, 0, 0, 0}, {4, 0, 0, 1}, {5, 0, 0, 0}, {3, 1, 1, 1}, {5, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nType * 10 + c.bKeepLocal);
        g_nRuns = g_nDeleted = 0;
        EXPECT_EQ(Handler().AddMessage(new CTypedMessage(c.nType, nTarget), c.bKeepLocal), c.nResult);
        EXPECT_EQ(g_nRuns, 0) << "nothing runs before the pass";
        Handler().ProcessMessages();
        EXPECT_EQ(g_nRuns, c.nRuns);
        EXPECT_EQ(g_nDeleted, 1);
    }
}

TEST_F(PostingTest, ATypeOutsideOneToFiveStaysTheCallersAndATypeOneWithoutTargetIsDeleted) {
    CTypedMessage* pMessage = new CTypedMessage(6, Target(0));
    EXPECT_EQ(Handler().AddMessage(pMessage, 0), -1);
    EXPECT_EQ(g_nDeleted, 0);
    delete pMessage;
    g_nDeleted = 0;
    EXPECT_EQ(Handler().AddMessage(new CTypedMessage(1, CGameObjectArray::INVALID_INDEX), 0), -1);
    EXPECT_EQ(Handler().AddMessage(new CTypedMessage(1, 0x7FFF0001), 0), -1) << "an object that is gone";
    EXPECT_EQ(g_nDeleted, 2);
    EXPECT_TRUE(Handler().m_lMessages.IsEmpty());
}

TEST_F(PostingTest, InASessionATypeOneRunsWhereItsTargetIsControlled) {
    OpenSession(1, 0);
    EXPECT_EQ(Handler().AddMessage(new CTypedMessage(1, Target(static_cast<LONG>(IdOf(1)))), 0), 0);
    EXPECT_EQ(Handler().AddMessage(new CTypedMessage(1, Target(static_cast<LONG>(IdOf(2)))), 0), 0);
    Handler().ProcessMessages();
    EXPECT_EQ(g_nRuns, 1) << "the other player's object runs the message there";
    EXPECT_EQ(g_nDeleted, 2);

    // Another player's object: a broadcast still runs here.
    g_nRuns = 0;
    Handler().AddMessage(new CTypedMessage(2, Target(static_cast<LONG>(IdOf(2)))), 0);
    Handler().ProcessMessages();
    EXPECT_EQ(g_nRuns, 1);
}

TEST_F(PostingTest, TheHostRunsATypeOneWhoseControllerHasLeft) {
    OpenSession(0, 0);
    EXPECT_EQ(Handler().AddMessage(new CTypedMessage(1, Target(999)), 0), 0);
    Handler().ProcessMessages();
    EXPECT_EQ(g_nRuns, 1);
    // A client has nowhere to send it but the host, and keeps nothing.
    OpenSession(1, 0);
    g_nRuns = 0;
    Handler().AddMessage(new CTypedMessage(1, Target(999)), 0);
    Handler().ProcessMessages();
    EXPECT_EQ(g_nRuns, 0);
}

}  // namespace
