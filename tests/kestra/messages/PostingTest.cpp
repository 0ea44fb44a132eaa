// Posting: where a message runs, by its communication type and by who
// controls its target.
#include <set>

#include "LoopbackTestSupport.h"
#include "MessagesTestSupport.h"
#include "areas/GameArea.h"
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
    // A body of four bytes, so that there is something to send; the first
    // tells the messages apart on the wire.
    void Marshal(BYTE** ppData, DWORD* pnSize) override {
        for (int i = 0; i < 4; i++) (*ppData)[i] = static_cast<BYTE>(i);
        (*ppData)[0] = m_nMark;
        *pnSize = 4;
    }
    void Run() override { g_nRuns++; }
    SHORT m_nType;
    BYTE m_nMark = 0;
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
    // An area's owner id names no player: the host does not stand in for
    // it, and the message goes nowhere.
    OpenSession(0, 0);
    auto* pArea = new CGameArea(0);
    pArea->m_nAreaLoadOwnerId = 777;
    Game()->m_gameAreas[0] = pArea;
    g_nDeleted = 0;
    EXPECT_EQ(Handler().AddMessage(new CTypedMessage(1, Target(777)), 0), -1);
    EXPECT_EQ(g_nDeleted, 1);
    Handler().ProcessMessages();
    EXPECT_EQ(g_nRuns, 0);
}

// Over loopback: a broadcast goes on the wire only from the machine that
// controls its target, unless it is forced; it runs here either way.
class PostingOverLoopbackTest : public LoopbackTest {
protected:
    LONG Target(LONG nController) {
        CGameObject* pObject = new CGameObject();
        Game()->m_cObjectArray.Add(&pObject->m_id, pObject);
        pObject->m_remotePlayerID = nController;
        return pObject->m_id;
    }
};

TEST_F(PostingOverLoopbackTest, ABroadcastIsSentOnlyForATargetControlledHereUnlessForced) {
    g_nRuns = 0;
    const LONG nHere = static_cast<LONG>(Net().GetLocalPlayerID());
    const LONG nPeer = static_cast<LONG>(PeerId());
    struct Case {
        BYTE nMark;
        SHORT nType;
        LONG nController;
        bool bSent;
    } aCases[] = {
        {1, 2, nPeer, false},
        {2, 2, nHere, true},
        {3, 4, nPeer, true},
        {4, 4, nHere, true},
    };
    std::set<int> aExpected;
    for (const Case& c : aCases) {
        auto* pMessage = new CTypedMessage(c.nType, Target(c.nController));
        pMessage->m_nMark = c.nMark;
        EXPECT_EQ(Handler().AddMessage(pMessage, 0), 0) << int(c.nMark);
        if (c.bSent) aExpected.insert(c.nMark);
    }
    // The last one is forced: once it arrives, the others had their turn.
    auto* pEnd = new CTypedMessage(4, Target(nHere));
    pEnd->m_nMark = 0xEE;
    Handler().AddMessage(pEnd, 0);
    std::set<int> aSent;
    std::vector<BYTE> a;
    while (Receive(a)) {
        if (a.size() != 7 || a[0] != 0xFF || a[1] != 'C' || a[2] != 0) continue;
        if (a[3] == 0xEE) break;
        aSent.insert(a[3]);
    }
    EXPECT_EQ(a.size() == 7 ? a[3] : 0, 0xEE) << "the last message arrived";
    EXPECT_EQ(aSent, aExpected);
    Handler().ProcessMessages();
    EXPECT_EQ(g_nRuns, 5) << "every broadcast runs here";
}

}  // namespace
