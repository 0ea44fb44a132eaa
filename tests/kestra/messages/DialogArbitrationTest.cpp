// Who may start a conversation in a session: the host's dialog lock, its
// answers to its own requests and to those of other players, the check of a
// holder that no longer talks, and the lock given back.
#include "MessageBytesTestSupport.h"
#include "MessagesTestSupport.h"
#include "areas/GameArea.h"
#include "creatures/GameSprite.h"
#include "dialog/GameDialog.h"
#include "game/VntGame.h"
#include "messages/GamePermission.h"
#include "messages/MessageDialog.h"
#include "objects/GameObjectArray.h"
#include "objects/GameRemoteObjectArray.h"
#include "objects/ScriptedTestSupport.h"
#include "screens/VntScreenWorld.h"

namespace {

class DialogArbitrationTest : public MessagesTest {
protected:
    void SetUp() override {
        MessagesTest::SetUp();
        OpenSession(0, 0);
        MakeReady(IdOf(0));
        Settings().SetPermission(1, CGamePermission::DIALOG, 1, FALSE);
    }
    void TearDown() override {
        Net().m_bSessionOpen = FALSE;
        CAIIdList::SetSourceFolder(CString());
        MessagesTest::TearDown();
    }
    void LockFor(int nSlot) {
        Settings().m_bDialogLocked = 1;
        Settings().m_nDialogOwner = IdOf(nSlot);
        Settings().m_nDialogCounter = 0;
    }
};

TEST_F(DialogArbitrationTest, TheHostGrantsOneConversationAtATime) {
    EXPECT_EQ(Layer().RequestDialogStart(1), 1) << "a free lock";
    EXPECT_EQ(Settings().m_nDialogOwner, IdOf(0));
    EXPECT_TRUE(Settings().m_bDialogLocked);
    // Another player holds it: the host is told 3, a remote request 0.
    LockFor(1);
    EXPECT_EQ(Layer().RequestDialogStart(1), 3);
    EXPECT_EQ(Layer().AnswerDialogStartRequest(2, 0), 0);
    EXPECT_EQ(Settings().m_nDialogOwner, IdOf(1));
    // The holder gives it back; the request of another player then takes it.
    Deliver(1, Packet('D', 'C', {1}));
    EXPECT_FALSE(Settings().m_bDialogLocked);
    EXPECT_EQ(Layer().AnswerDialogStartRequest(1, 1), 1);
    EXPECT_EQ(Settings().m_nDialogOwner, IdOf(1));
    // A player who does not hold it cannot give it back.
    Deliver(2, Packet('D', 'C', {1}));
    EXPECT_TRUE(Settings().m_bDialogLocked);
}

TEST_F(DialogArbitrationTest, ATalkOrderNeedsTheDialogPermissionWhateverElseHolds) {
    Settings().SetPermission(2, CGamePermission::DIALOG, 0, FALSE);
    EXPECT_EQ(Layer().AnswerDialogStartRequest(2, 1), 3);
    EXPECT_FALSE(Settings().m_bDialogLocked);
    LockFor(1);
    EXPECT_EQ(Layer().AnswerDialogStartRequest(2, 1), 3) << "refused for the permission even when busy";
    Settings().m_bDialogLocked = 0;
    EXPECT_EQ(Layer().AnswerDialogStartRequest(2, 0), 3) << "a script's start from a player whose scripts begin none";
    EXPECT_FALSE(Settings().m_bDialogLocked);
    // A script of the player's creature begins a conversation: its start
    // asks no permission.
    CGameArea* pArea = new CGameArea(0);
    Game()->m_gameAreas[0] = pArea;
    CGameSprite* pTalker = new CGameSprite();
    ASSERT_EQ(Game()->m_cObjectArray.Add(&pTalker->m_id, pTalker), CGameObjectArray::SUCCESS);
    pTalker->m_remotePlayerID = static_cast<LONG>(IdOf(2));
    UseProjectIdLists();
    pTalker->SetScript(0, CompileScript("IF\n Always()\nTHEN\n RESPONSE #100\n  StartTalk(PartySlotOne)\nEND\n"));
    pTalker->AddToArea(pArea, {100, 100}, 0, CGameObject::LIST_FRONT);
    EXPECT_EQ(Layer().AnswerDialogStartRequest(2, 0), 1) << "a script's start asks no permission";
    // In a conversation, or paused, the host refuses.
    Settings().m_bDialogLocked = 0;
    Game()->m_nInputMode = CGameDialog::INPUT_MODE_REMOTE;
    EXPECT_EQ(Layer().AnswerDialogStartRequest(1, 0), 0);
    Game()->m_nInputMode = 0;
    static_cast<CScreenWorld*>(m_pApp->GetScreenWorld())->m_bPaused = TRUE;
    EXPECT_EQ(Layer().AnswerDialogStartRequest(1, 0), 0);
    EXPECT_EQ(Layer().RequestDialogStart(0), 0);
    static_cast<CScreenWorld*>(m_pApp->GetScreenWorld())->m_bPaused = FALSE;
    // A short request is dropped, not read past its end.
    Settings().m_bDialogLocked = 0;
    EXPECT_FALSE(Layer().OnDialogStartRequest(1, Packet('D', 'R').data(), 3));
    EXPECT_FALSE(Settings().m_bDialogLocked);
}

// The words of a conversation (its start here) come from a player who may
// talk, or who holds the lock the host granted a script's conversation,
// whatever that player's rights.
TEST_F(DialogArbitrationTest, AConversationComesOnlyFromAPlayerWhoMayTalkOrHoldsTheLock) {
    OpenSession(0, 0, {0, 1, 2});
    for (int i = 1; i < 3; i++) MakeReady(IdOf(i));
    Settings().SetPermission(2, CGamePermission::DIALOG, 0, FALSE);
    CGameSprite* pSpeaker = new CGameSprite();
    ASSERT_EQ(Game()->m_cObjectArray.Add(&pSpeaker->m_id, pSpeaker), CGameObjectArray::SUCCESS);
    pSpeaker->m_remotePlayerID = static_cast<LONG>(IdOf(2));
    pSpeaker->m_remoteObjectID = 40;
    Game()->m_cRemoteObjectArray.AddLocal(static_cast<LONG>(IdOf(2)), 40, pSpeaker->m_id);
    CScreenWorld& cWorld = *static_cast<CScreenWorld*>(m_pApp->GetScreenWorld());
    CMessageStartDialog cStart(pSpeaker->m_id, pSpeaker->m_id);
    const std::vector<BYTE> aStart = MessagePacket(cStart);
    Deliver(2, aStart);
    EXPECT_FALSE(cWorld.m_bInDialog) << "a player that may not talk";
    EXPECT_FALSE(Settings().m_bDialogLocked);
    LockFor(2);
    Deliver(2, aStart);
    EXPECT_TRUE(cWorld.m_bInDialog) << "the holder of the lock";
}

TEST_F(DialogArbitrationTest, AHolderOutsideAnyConversationIsAskedAtTheThirtiethTick) {
    LockFor(1);
    Game()->m_nInputMode = 0;
    for (int i = 0; i < CKestraMessage::DIALOG_CHECK_TICKS - 1; i++) Layer().UpdateDialogLock();
    EXPECT_EQ(Settings().m_nDialogCounter, CKestraMessage::DIALOG_CHECK_TICKS - 1);
    EXPECT_TRUE(Settings().m_bDialogLocked);
    Layer().UpdateDialogLock();
    EXPECT_EQ(Settings().m_nDialogCounter, 0) << "asked, and the count starts again";
    EXPECT_TRUE(Settings().m_bDialogLocked) << "a visible holder answers for itself";
    // In a conversation the count stays at 0.
    Game()->m_nInputMode = CGameDialog::INPUT_MODE_LOCAL;
    Layer().UpdateDialogLock();
    EXPECT_EQ(Settings().m_nDialogCounter, 0);
}

// The host holds a leaver's lock (it passes to the host as the player
// leaves) or one whose holder left unseen: at the check it is given back, and
// the host and the others may talk again.
TEST_F(DialogArbitrationTest, ALockOfALeaverIsGivenBackAtTheThirtiethTick) {
    struct SCase {
        const char* pWhat;
        DWORD nOwner;
    };
    for (const SCase& c : {SCase{"passed to the host", IdOf(0)}, SCase{"held by a player gone", 0x7777u}}) {
        SCOPED_TRACE(c.pWhat);
        Settings().m_bDialogLocked = 1;
        Settings().m_nDialogOwner = c.nOwner;
        Settings().m_nDialogCounter = 0;
        Game()->m_nInputMode = 0;
        for (int i = 0; i < CKestraMessage::DIALOG_CHECK_TICKS - 1; i++) Layer().UpdateDialogLock();
        EXPECT_TRUE(Settings().m_bDialogLocked);
        Layer().UpdateDialogLock();
        EXPECT_FALSE(Settings().m_bDialogLocked);
        EXPECT_EQ(Settings().m_nDialogOwner, 0u);
        EXPECT_EQ(Layer().RequestDialogStart(0), 1) << "the host talks again";
        EXPECT_EQ(Layer().ReleaseDialog(), TRUE);
    }
}

TEST_F(DialogArbitrationTest, AGrantNeverCollectedIsGivenBackAfterTheSixthPass) {
    ASSERT_EQ(Layer().RequestDialogStart(0), 1);
    for (int i = 0; i < 5; i++) Handler().ProcessMessages();
    EXPECT_TRUE(Settings().m_bDialogLocked) << "five passes";
    Handler().ProcessMessages();
    EXPECT_FALSE(Settings().m_bDialogLocked);
    EXPECT_EQ(Layer().m_bDialogRequestPending, 0);
}

TEST_F(DialogArbitrationTest, AClientKeepsTheHostsAnswerUntilItIsCollected) {
    Net().m_bSessionHosting = FALSE;
    Net().SetLocalSlot(1);
    EXPECT_FALSE(Layer().OnDialogStartReply(0, Packet('D', 'r').data(), 3)) << "a short answer";
    EXPECT_EQ(Layer().m_bDialogReplyReceived, 0);
    Layer().m_bDialogRequestPending = 1;
    const std::vector<BYTE> aAnswer = Packet('D', 'r', {3});
    EXPECT_EQ(Layer().OnDialogStartReply(0, aAnswer.data(), static_cast<DWORD>(aAnswer.size())), 3);
    EXPECT_EQ(Layer().RequestDialogStart(1), 3) << "the stored answer";
    EXPECT_EQ(Layer().m_bDialogRequestPending, 0);
    // A check while this player talks is not answered; outside it gives back.
    Layer().m_bDialogRequestPending = 1;
    Game()->m_nInputMode = CGameDialog::INPUT_MODE_LOCAL;
    EXPECT_TRUE(Layer().OnDialogCheck(0, Packet('D', 'K').data(), 3));
    EXPECT_EQ(Layer().m_bDialogRequestPending, 1);
    Game()->m_nInputMode = 0;
    EXPECT_TRUE(Layer().OnDialogCheck(0, Packet('D', 'K').data(), 3));
    EXPECT_EQ(Layer().m_bDialogRequestPending, 0);
}

TEST(DialogArbitrationAloneTest, WithoutASessionNothingIsAsked) {
    CKestraMessage cLayer;
    EXPECT_EQ(cLayer.RequestDialogStart(1), 0);
    EXPECT_FALSE(cLayer.ReleaseDialog());
    EXPECT_FALSE(cLayer.CheckDialogOwner());
}

}  // namespace
