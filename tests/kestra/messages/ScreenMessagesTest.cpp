// The messages that change every player's screen beside a conversation: the
// cut-scene mode, the store's start, the reputation change, the text screen
// and the screen fade. Bodies are written by one message and read by
// another, as two machines would; every reader refuses short bodies,
// left-over bytes and names longer than a resource name.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "MessagesTestSupport.h"
#include "QueuedMessages.h"
#include "WinTime.h"
#include "creatures/GameSprite.h"
#include "dialog/GameDialog.h"
#include "game/VntGame.h"
#include "messages/Message.h"
#include "messages/MessageBytesTestSupport.h"
#include "messages/MessageCutScene.h"
#include "messages/MessageDialog.h"
#include "messages/MessageHandler.h"
#include "messages/MessageParty.h"
#include "messages/MessageScreenFade.h"
#include "video/TkVidMode.h"
#include "messages/MessageStore.h"
#include "messages/MultiplayerSettings.h"
#include "objects/GameRemoteObjectArray.h"
#include "screens/VntScreenWorld.h"

namespace {

const LONG REMOTE_PLAYER = 4;

class ScreenMessagesTest : public MessagesTest {
protected:
    void TearDown() override {
        DropQueuedMessages(m_pApp);
        Net().m_bSessionOpen = FALSE;
        MessagesTest::TearDown();
    }
    CVntGame& TheGame() { return *m_pApp->GetObjectGame(); }
    void RunQueued() { RunAllQueuedMessages(m_pApp); }
    CScreenWorld& World() { return *static_cast<CScreenWorld*>(m_pApp->GetScreenWorld()); }
    // A creature of the remote player, known there under its own id.
    CGameSprite* Creature() {
        CGameSprite* p = new CGameSprite();
        TheGame().m_cObjectArray.Add(&p->m_id, p);
        p->m_remotePlayerID = REMOTE_PLAYER;
        p->m_remoteObjectID = p->GetId();
        TheGame().m_cRemoteObjectArray.Add(REMOTE_PLAYER, p->GetId(), p->GetId(), 0);
        return p;
    }
};

TEST_F(ScreenMessagesTest, TheMessagesTravelWholeAndCutOrLongBodiesAreDropped) {
    CGameSprite* pCustomer = Creature();
    CGameSprite* pOwner = Creature();
    const LONG idC = pCustomer->GetId();

    CMessageCutSceneMode c15(1, idC, idC);
    CMessageCutSceneMode r15;
    ASSERT_EQ(MessagePacket(c15).size(), 3u + 9);
    ASSERT_TRUE(ReadMessage(r15, MessagePacket(c15)));
    EXPECT_EQ(r15.m_bOn, 1);
    EXPECT_EQ(r15.m_targetId, idC);

    CAIObjectType cOwner;
    cOwner.m_nInstance = pOwner->GetId();
    cOwner.m_nEA = 128;
    CAIObjectType cCustomer;
    cCustomer.m_nInstance = idC;
    CMessageStartStore c23(cOwner, cCustomer, CResRef("QSTORE"));
    CMessageStartStore r23;
    const std::vector<BYTE> a23 = MessagePacket(c23);
    ASSERT_GT(a23.size(), 3u + 9 + 6);
    EXPECT_EQ(a23[11], 6) << "the name's length";
    EXPECT_EQ(std::string(a23.begin() + 12, a23.begin() + 18), "QSTORE");
    ASSERT_TRUE(ReadMessage(r23, a23));
    EXPECT_STREQ(r23.m_cStore.GetResRefString(), "QSTORE");
    EXPECT_EQ(r23.m_cProprietor.m_nInstance, pOwner->GetId());
    EXPECT_EQ(r23.m_cProprietor.m_nEA, 128);
    EXPECT_EQ(r23.m_cCustomer.m_nInstance, idC);
    EXPECT_EQ(r23.m_targetId, idC);

    CMessageChangeReputation c36(-15, idC, idC);
    CMessageChangeReputation r36;
    ASSERT_EQ(MessagePacket(c36).size(), 3u + 10);
    ASSERT_TRUE(ReadMessage(r36, MessagePacket(c36)));
    EXPECT_EQ(r36.m_nChange, -15);

    CMessageStartTextScreen c74(CResRef("DREAM1"), idC, idC);
    CMessageStartTextScreen r74;
    ASSERT_EQ(MessagePacket(c74).size(), 3u + 9 + 6);
    ASSERT_TRUE(ReadMessage(r74, MessagePacket(c74)));
    EXPECT_STREQ(r74.m_cText.GetResRefString(), "DREAM1");

    CMessageStopStore c25(idC);
    CMessageScreenFade c73(1, 30, 0, 0, idC, idC);

    const std::vector<SMessageKind> aKinds = {
        {"C/15", MessagePacket(c15), [] { return new CMessageCutSceneMode(); }},
        {"C/23", a23, [] { return new CMessageStartStore(); }},
        {"C/25", MessagePacket(c25), [] { return new CMessageStopStore(); }},
        {"C/36", MessagePacket(c36), [] { return new CMessageChangeReputation(); }},
        {"C/73", MessagePacket(c73), [] { return new CMessageScreenFade(); }},
        {"C/74", MessagePacket(c74), [] { return new CMessageStartTextScreen(); }},
    };
    ExpectEachKindReadWholeOnly(aKinds);
}

TEST_F(ScreenMessagesTest, NamesPastEightLettersAndObjectsNotHere) {
    CGameSprite* pCustomer = Creature();
    const LONG idC = pCustomer->GetId();
    // A store name whose length byte says nine.
    CAIObjectType cCustomer;
    cCustomer.m_nInstance = idC;
    CMessageStartStore c23(cCustomer, cCustomer, CResRef("ABCDEFGH"));
    std::vector<BYTE> a23 = MessagePacket(c23);
    ASSERT_EQ(a23[11], 8);
    a23[11] = 9;
    a23.insert(a23.begin() + 12 + 8, 'I');
    CMessageStartStore r23;
    EXPECT_FALSE(ReadMessage(r23, a23));
    // A name byte that is no resource name's.
    a23 = MessagePacket(c23);
    a23[13] = '/';
    EXPECT_FALSE(ReadMessage(r23, a23));
    // A proprietor another machine knows and this one does not.
    CAIObjectType cStranger;
    cStranger.m_nInstance = idC;
    a23 = MessagePacket(c23);
    CMessageStartStore cGone(cCustomer, cCustomer, CResRef("ABCDEFGH"));
    std::vector<BYTE> aGone = MessagePacket(cGone);
    // The proprietor's address sits after its name text and seven bytes.
    const size_t nOwnerAddress = 12 + 8 + 2 + 0 + 7;
    aGone[nOwnerAddress] = 99;
    EXPECT_FALSE(ReadMessage(r23, aGone));

    CMessageStartTextScreen c74(CResRef("ABCDEFGH"), idC, idC);
    std::vector<BYTE> a74 = MessagePacket(c74);
    a74[11] = 9;
    a74.push_back('I');
    CMessageStartTextScreen r74;
    EXPECT_FALSE(ReadMessage(r74, a74));
    // A target not known here is none; the text still shows.
    a74 = MessagePacket(c74);
    a74[3] = 99;
    ASSERT_TRUE(ReadMessage(r74, a74));
    EXPECT_EQ(r74.m_targetId, CGameObjectArray::INVALID_INDEX);
    // The cut scene of an object not known here is dropped.
    CMessageCutSceneMode c15(1, idC, idC);
    std::vector<BYTE> a15 = MessagePacket(c15);
    a15[3] = 99;
    CMessageCutSceneMode r15;
    EXPECT_FALSE(ReadMessage(r15, a15));
}

TEST_F(ScreenMessagesTest, ACutSceneDuringADialogOnlyClearsItsFlag) {
    CVntGame& g = TheGame();
    const struct {
        const char* szCase;
        WORD nModeBefore;
        BYTE bOn;
        WORD nModeAfter;
        BYTE bFlagAfter;
    } CASES[] = {
        {"on in a dialog", CGameDialog::INPUT_MODE_LOCAL, 1, CGameDialog::INPUT_MODE_LOCAL, 0},
        {"on in play", 0xFFFF, 1, CMessageCutSceneMode::INPUT_MODE_CUTSCENE, 1},
        {"off after a cut scene", CMessageCutSceneMode::INPUT_MODE_CUTSCENE, 0, 0xFFFF, 0},
        {"off in another mode", 0x182, 0, 0x182, 0},
    };
    for (const auto& c : CASES) {
        g.m_nInputMode = c.nModeBefore;
        g.m_bCutScene = 1;
        CMessageCutSceneMode(c.bOn, -1, -1).Run();
        EXPECT_EQ(g.m_nInputMode, c.nModeAfter) << c.szCase;
        EXPECT_EQ(g.m_bCutScene, c.bFlagAfter) << c.szCase;
    }
}

TEST_F(ScreenMessagesTest, AReceivedReputationChangeIsNotPassedOnAgain) {
    CVntGame& g = TheGame();
    g.m_nReputation = 100;
    CMessageChangeReputation(20, -1, -1).Run();
    EXPECT_EQ(g.m_nReputation, 120);
    auto Relayed = [this] {
        int n = 0;
        CPtrList& l = m_pApp->m_cMessageHandler.m_lMessages;
        for (POSITION p = l.GetHeadPosition(); p != nullptr;) {
            if (static_cast<CMessage*>(l.GetNext(p))->GetMsgSubType() == 36) n++;
        }
        return n;
    };
    EXPECT_EQ(Relayed(), 0);
}

// A fade comes from the host, or from the player of a party member whose
// script fades the screen.
TEST_F(ScreenMessagesTest, AFadeIsTakenFromTheHostOrAPlayerWhoControlsAPartyMember) {
    constexpr SHORT ACTION_FADE_OUT = 202;
    OpenSession(1, 0);
    MakeReady(IdOf(1));
    CVntGame& g = TheGame();
    CGameSprite* pMember = Creature();
    g.m_aCharacters[0] = pMember->GetId();
    g.m_nCharacters = 1;
    Settings().m_pnCharacterControlledByPlayer[0] = IdOf(1);
    // The member's script fades the screen, on its player's machine.
    pMember->m_remotePlayerID = static_cast<LONG>(IdOf(1));
    GiveScript(pMember, CAIAction(ACTION_FADE_OUT, CAIObjectType(), 0, 0, 0));
    const struct {
        const char* szCase;
        SHORT nSlot;
        BOOL bTaken;
    } CASES[] = {{"posted here", -1, TRUE}, {"the host", 0, TRUE}, {"the member's player", 1, TRUE},
                 {"a player without a member", 2, FALSE}};
    for (const auto& c : CASES) EXPECT_EQ(CMessageScreenFade::IsAcceptedSender(c.nSlot), c.bTaken) << c.szCase;
    // Through the dispatcher: a level of 30 is set at once, without steps.
    const BYTE nBefore = g_nFadeFullLevel;
    CMessageScreenFade cFade(0, 30, 0, 0, -1, -1);
    const std::vector<BYTE> a = MessagePacket(cFade);
    Handler().DispatchPacket(2, a.data(), static_cast<DWORD>(a.size()));
    RunQueued();
    EXPECT_EQ(g_nFadeFullLevel, nBefore) << "dropped";
    Handler().DispatchPacket(1, a.data(), static_cast<DWORD>(a.size()));
    RunQueued();
    EXPECT_EQ(g_nFadeFullLevel, 30);
    g_nFadeFullLevel = nBefore;
    g.m_aCharacters[0] = CGameObjectArray::INVALID_INDEX;
    g.m_nCharacters = 0;
}

TEST_F(ScreenMessagesTest, APeersConversationIsWatchedOnTheWorldScreenAndTheHostRecordsWhoTalks) {
    OpenSession(0, 0);
    MakeReady(IdOf(0));
    CGameSprite* pSpeaker = Creature();
    pSpeaker->m_remotePlayerID = static_cast<LONG>(IdOf(1));
    TheGame().m_bGameLoaded = TRUE;
    m_pApp->SelectScreen(m_pApp->GetScreen(KESTRA_SCREEN_OPTIONS));
    ASSERT_NE(m_pApp->GetActiveScreen(), &World());
    Settings().m_nDialogCounter = 12;
    CMessageStartDialog(pSpeaker->GetId(), pSpeaker->GetId()).Run();
    EXPECT_EQ(m_pApp->GetActiveScreen(), &World());
    EXPECT_TRUE(Settings().m_bDialogLocked);
    EXPECT_EQ(Settings().m_nDialogOwner, IdOf(1));
    EXPECT_EQ(Settings().m_nDialogCounter, 0);
    EXPECT_EQ(TheGame().m_nInputMode, CGameDialog::INPUT_MODE_REMOTE) << "another player leads it";
    World().EndDialog(TRUE, FALSE);
    TheGame().m_bGameLoaded = FALSE;
}

// The host's players talk with a speaker this client does not know: the
// client watches all the same, its clock stopped as theirs is.
TEST_F(ScreenMessagesTest, AConversationWithASpeakerNotKnownHereIsWatched) {
    OpenSession(1, 0);
    MakeReady(IdOf(1));
    TheGame().m_bGameLoaded = TRUE;
    TheGame().m_worldTime.StartTime();
    TheGame().m_nInputMode = 0xFFFF;
    CGameSprite* pSpeaker = Creature();
    CMessageStartDialog cSent(pSpeaker->GetId(), pSpeaker->GetId());
    std::vector<BYTE> a = MessagePacket(cSent);
    ASSERT_EQ(a.size(), 3u + 8);
    a[3] = 99;
    Deliver(0, a);
    RunQueued();
    EXPECT_TRUE(World().m_bInDialog);
    EXPECT_EQ(TheGame().m_nInputMode, CGameDialog::INPUT_MODE_REMOTE);
    EXPECT_FALSE(TheGame().m_worldTime.m_active);
    World().EndDialog(TRUE, TRUE);
    TheGame().m_bGameLoaded = FALSE;
}

TEST_F(ScreenMessagesTest, AFadeRestartsTheWatchdogAndAScreenLeftBlackComesBack) {
    // A headless application has no mode of its own: the test lends one.
    CVidMode cMode;
    CVidMode* pBefore = m_pApp->cVideo.m_pCurrentVidMode;
    if (pBefore == nullptr) m_pApp->cVideo.m_pCurrentVidMode = &cMode;
    CVidMode* pMode = m_pApp->GetCurrentVideoMode();
    const BYTE nFull = g_nFadeFullLevel;
    World().m_nFadeWatchdog = 40;
    CMessageScreenFade(1, 30, 0, 0, -1, -1).Run();
    EXPECT_EQ(World().m_nFadeWatchdog, 0);
    EXPECT_EQ(pMode->m_nFadeLevel, 30);

    // Black: the count starts, runs only while the clock does, and undoes
    // the fade when it runs out.
    pMode->m_nFadeLevel = 0;
    World().UpdateFadeWatchdog(TRUE);
    EXPECT_EQ(World().m_nFadeWatchdog, CScreenWorld::FADE_WATCHDOG_TICKS);
    World().UpdateFadeWatchdog(FALSE);
    EXPECT_EQ(World().m_nFadeWatchdog, CScreenWorld::FADE_WATCHDOG_TICKS) << "a stopped clock waits";
    for (LONG i = 1; i < CScreenWorld::FADE_WATCHDOG_TICKS; i++) World().UpdateFadeWatchdog(TRUE);
    EXPECT_EQ(World().m_nFadeWatchdog, 1);
    EXPECT_EQ(pMode->m_nFadeLevel, 0);
    World().UpdateFadeWatchdog(TRUE);
    EXPECT_EQ(pMode->m_nFadeLevel, g_nFadeFullLevel);
    EXPECT_EQ(g_nFadeFullLevel, 1);
    EXPECT_FALSE(pMode->m_bFading);
    World().UpdateFadeWatchdog(TRUE);
    EXPECT_EQ(World().m_nFadeWatchdog, 0) << "lit again";
    g_nFadeFullLevel = nFull;
    pMode->m_nFadeLevel = nFull;
    m_pApp->cVideo.m_pCurrentVidMode = pBefore;
}

// A peer's stepped fade holds the update thread for its twenty steps; one
// that comes right behind it takes its end at once, so a peer sending fade
// after fade holds this machine for one fade's length, not one a message.
TEST_F(ScreenMessagesTest, APeersFadeRightBehindAnotherTakesItsEndAtOnce) {
    OpenSession(1, 0);
    CVidMode cMode;
    CVidMode* pBefore = m_pApp->cVideo.m_pCurrentVidMode;
    if (pBefore == nullptr) m_pApp->cVideo.m_pCurrentVidMode = &cMode;
    CVidMode* pMode = m_pApp->GetCurrentVideoMode();
    const BYTE nFull = g_nFadeFullLevel;
    g_nFadeFullLevel = 30;
    CMessageScreenFade::s_bPeerStepsRan = FALSE;
    const auto Time = [](CMessageScreenFade& cFade) {
        const DWORD nStart = GetTickCount();
        cFade.Run();
        return GetTickCount() - nStart;
    };
    CMessageScreenFade cFirst(1, 0, 0, 0, -1, -1);
    cFirst.m_nSenderSlot = 0;
    const DWORD nFirst = Time(cFirst);
    EXPECT_GE(nFirst, (CMessageScreenFade::STEPS - 1) * CMessageScreenFade::STEP_MS) << "the first is stepped";
    EXPECT_EQ(pMode->m_nFadeLevel, 30 - CMessageScreenFade::STEPS);
    CMessageScreenFade cSecond(1, 0, 0, 0, -1, -1);
    cSecond.m_nSenderSlot = 0;
    EXPECT_LT(Time(cSecond), nFirst / 2) << "the one behind it does not hold the thread again";
    EXPECT_EQ(pMode->m_nFadeLevel, 30 - CMessageScreenFade::STEPS) << "it takes the end level";
    // The same fade from this machine's own scripts is always stepped.
    CMessageScreenFade cOwn(0, 0, 0, 0, -1, -1);
    EXPECT_GE(Time(cOwn), (CMessageScreenFade::STEPS - 1) * CMessageScreenFade::STEP_MS);
    EXPECT_EQ(pMode->m_nFadeLevel, CMessageScreenFade::STEPS);
    CMessageScreenFade::s_bPeerStepsRan = FALSE;
    g_nFadeFullLevel = nFull;
    pMode->m_nFadeLevel = nFull;
    m_pApp->cVideo.m_pCurrentVidMode = pBefore;
}

TEST_F(ScreenMessagesTest, ATextScreenThatCannotBeShownLeavesThePlayerWhereTheyAre) {
    m_pApp->SelectScreen(&World());
    CMessageStartTextScreen(CResRef("NOSUCH"), -1, -1).Run();
    EXPECT_EQ(m_pApp->GetActiveScreen(), &World());
}

}  // namespace
