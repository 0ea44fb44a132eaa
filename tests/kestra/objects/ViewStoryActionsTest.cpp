// The base actions of the view, the scripted mouse, the chapter, the final
// save and the screen fades, run on an object of a small visible area.
#include <gtest/gtest.h>

#include <string>

#include "KestraTalvik.h"
#include "QueuedMessages.h"
#include "areas/AreaFileTestSupport.h"
#include "areas/Vantorel.h"
#include "game/GameJournal.h"
#include "game/VntGame.h"
#include "messages/Message.h"
#include "messages/MessageHideInterface.h"
#include "messages/MessageScreenFade.h"
#include "messages/MessageStopView.h"
#include "messages/MultiplayerSettings.h"
#include "objects/GameAIBase.h"
#include "objects/GameObjectArray.h"
#include "screens/VntScreenChapter.h"
#include "screens/VntScreenWorld.h"
#include "script/Variable.h"
#include "script/VariableHash.h"
#include "video/TkVidMode.h"

namespace {

// Each test gets a fresh area and an actor standing in it. Actions are executed directly on the
// actor, and the results are read from its status code, from the messages left in the queue, and
// from the state of the game and view.
class ViewStoryActionsTest : public AreaFileTest {
protected:
    void SetUp() override {
        AreaFileTest::SetUp();
        // The search map has to exist before LoadArea is called. Its 100 x 100 cells cover 16 x 12
        // pixels each, which gives the 1600 x 1200 area. With a 640 x 480 viewport the last view
        // position is therefore 960, 720.
        AddBitmap("VIEWSR", SearchRows(Room(100, 100)));
        m_pArea = LoadArea("VIEW");
        ASSERT_NE(m_pArea, nullptr);
        // A 1600 x 1200 area seen through 640 x 480.
        m_pArea->m_cVantorel.m_rViewport = {0, 0, 640, 480};
        Game()->m_visibleArea = m_pArea->m_nAreaIndex;
        m_pActor = new CGameAIBase();
        // Add hands the object id back through m_id, so the actor is registered before anything
        // refers to it by id. A failed ASSERT here ends the setup, and the test body does not run.
        ASSERT_EQ(Objects().Add(&m_pActor->m_id, m_pActor), CGameObjectArray::SUCCESS);
        m_pActor->AddToArea(m_pArea, {300, 300}, 0, CGameObject::LIST_FRONT);
    }
    void TearDown() override {
        // The queue is emptied first, while the application of the base fixture can still be used.
        DropMessages();
        AreaFileTest::TearDown();
    }
    // Executes one action and returns its status. The action is built anew on each call, so
    // whatever must last between calls, such as the pending request of 264, has to live in the
    // actor. No target object is set, so actions that need one must be built by hand.
    SHORT Run(SHORT nId, LONG nParam1 = 0, POINT pt = {0, 0}, LONG nParam2 = 0) {
        CAIAction c;
        c.m_nId = nId;
        c.m_nParam1 = nParam1;
        c.m_nParam2 = nParam2;
        c.m_ptParam = pt;
        m_pActor->SetCurrAction(c);
        return m_pActor->ExecuteAction();
    }
    // The pointers refer to queued messages, so callers finish with them before the next
    // DropMessages.
    std::vector<CMessage*> Posted(BYTE nSubType) { return QueuedMessages(m_pApp, nSubType); }
    void DropMessages() {
        DropQueuedMessages(m_pApp);
    }
    POINT View() {
        POINT pt;
        m_pArea->m_cVantorel.GetViewPosition(pt.x, pt.y);
        return pt;
    }
    // Setting a name again has to replace its value: the chapter cases put CHAPTER back to 2 after
    // the previous case has changed it.
    void SetGlobal(const char* szName, LONG nValue) {
        CVariable c;
        c.SetName(szName);
        c.m_nValue = nValue;
        Game()->GetVariables()->AddKey(c);
    }
    // Returns -999 for a variable that does not exist, which keeps a missing variable apart from
    // one holding 0.
    LONG Global(const char* szName) {
        CVariable* p = Game()->GetVariables()->FindKey(szName);
        return p != nullptr ? p->m_nValue : -999;
    }

    CGameArea* m_pArea = nullptr;
    CGameAIBase* m_pActor = nullptr;
};

// Action 49 posts a move message and is done at once; it does not wait for the view to arrive.
TEST_F(ViewStoryActionsTest, ScrollingCentresTheViewAndTellsEveryMachine) {
    struct SCase {
        SHORT nId;
        POINT pt;
        // Half the viewport, 320 x 240, is taken off the requested point: 1000, 800 gives 680,
        // 560. A result below zero becomes 0, as for 100, 100. Too large a point is held to the
        // area size of 1600, 1200, which still lies past the last position the view can take.
        POINT ptTarget;
    } aCases[] = {{49, {100, 100}, {0, 0}}, {49, {1000, 800}, {680, 560}}, {49, {99999, 99999}, {1600, 1200}}};
    for (const SCase& c : aCases) {
        // Emptied for each case, so that the count of one below belongs to this action alone.
        DropMessages();
        EXPECT_EQ(Run(c.nId, 5, c.pt), CGameAIBase::ACTION_DONE);
        std::vector<CMessage*> a = Posted(59);
        ASSERT_EQ(a.size(), 1u);
        const CMessageMoveView* p = static_cast<CMessageMoveView*>(a[0]);
        EXPECT_EQ(p->m_ptTarget.x, c.ptTarget.x) << c.pt.x;
        EXPECT_EQ(p->m_ptTarget.y, c.ptTarget.y) << c.pt.y;
        EXPECT_EQ(p->m_nSpeed, 5);
        EXPECT_STREQ(p->m_sArea, "VIEW");
    }
}

TEST_F(ViewStoryActionsTest, WaitingForTheViewEndsWhereTheViewCanGo) {
    // 264 waits with 0 until the view is there, posting once.
    for (int i = 0; i < 3; i++) EXPECT_EQ(Run(264, 5, {1000, 800}), CGameAIBase::ACTION_NORMAL) << i;
    EXPECT_EQ(Posted(59).size(), 1u);
    // The posted message is not run here, so the test moves the view itself to the centred
    // position, 1000 - 320 and 800 - 240.
    m_pArea->m_cVantorel.SetViewPosition(680, 560, TRUE);
    EXPECT_EQ(Run(264, 5, {1000, 800}), CGameAIBase::ACTION_DONE);
    // The flag in the actor is what holds back a second post during the wait. It has to be cleared
    // on arrival, or the next 264 would wait without asking for a move.
    EXPECT_FALSE(m_pActor->m_bViewMoveRequested);
    DropMessages();
    // A target past the area's last view position ends where the view stops.
    EXPECT_EQ(Run(264, 5, {99999, 99999}), CGameAIBase::ACTION_NORMAL);
    EXPECT_EQ(Posted(59).size(), 1u) << "a later 264 posts anew";
    // The view cannot reach the 1600, 1200 that the message would carry. The wait must compare
    // with the position the view really stops at, or it would go on forever.
    m_pArea->m_cVantorel.SetViewPosition(99999, 99999, TRUE);
    EXPECT_EQ(Run(264, 5, {99999, 99999}), CGameAIBase::ACTION_DONE);
}

TEST_F(ViewStoryActionsTest, TheScriptedMouseStepsTheViewThenClicks) {
    // At speed 1 a diagonal step is 3 across and 2 down, while a straight one is 4 across or 3
    // down. A target 10 across and only 5 down gets the straight step, to 104, 100. A target
    // within 4 and 3 pixels counts as reached and the view stays put. Speed 2 doubles the diagonal
    // step to 6 and 4, and speed 0 jumps to the place in one call.
    struct SCase {
        POINT ptFrom;
        POINT ptTo;
        SHORT nSpeed;
        SHORT nStatus;
        POINT ptAfter;
    } aCases[] = {
        {{100, 100}, {110, 108}, 1, CGameAIBase::ACTION_INTERRUPTABLE, {103, 102}},
        {{100, 100}, {110, 105}, 1, CGameAIBase::ACTION_INTERRUPTABLE, {104, 100}},
        {{100, 100}, {100, 120}, 1, CGameAIBase::ACTION_INTERRUPTABLE, {100, 103}},
        {{100, 100}, {90, 80}, 1, CGameAIBase::ACTION_INTERRUPTABLE, {97, 98}},
        {{100, 100}, {104, 103}, 1, CGameAIBase::ACTION_DONE, {100, 100}},
        {{100, 100}, {300, 200}, 0, CGameAIBase::ACTION_DONE, {300, 200}},
        {{100, 100}, {200, 300}, 2, CGameAIBase::ACTION_INTERRUPTABLE, {106, 104}},
    };
    for (const SCase& c : aCases) {
        m_pArea->m_cVantorel.SetViewPosition(c.ptFrom.x, c.ptFrom.y, TRUE);
        EXPECT_EQ(Run(59, c.nSpeed, c.ptTo), c.nStatus) << c.ptTo.x << ", " << c.ptTo.y;
        EXPECT_EQ(View().x, c.ptAfter.x) << c.ptTo.x << ", " << c.ptTo.y;
        EXPECT_EQ(View().y, c.ptAfter.y) << c.ptTo.x << ", " << c.ptTo.y;
    }
    // Stepping ends, and the click follows, once the place is reached.
    m_pArea->m_cVantorel.SetViewPosition(100, 100, TRUE);
    // The count keeps a view that never arrives from hanging the test. Forty by thirty pixels need
    // far fewer than 100 steps.
    int nCalls = 0;
    while (Run(51, 1, {140, 130}) == CGameAIBase::ACTION_INTERRUPTABLE && nCalls < 100) nCalls++;
    EXPECT_LT(nCalls, 100);
    // Arrival is accepted within one straight step, 4 across and 3 down, so the view need not
    // stand exactly on the target.
    EXPECT_LE(std::abs(View().x - 140), 4);
    EXPECT_LE(std::abs(View().y - 130), 3);
    // 52 takes its place from a target object instead of a point, and Run sets none.
    EXPECT_EQ(Run(52, 1), CGameAIBase::ACTION_ERROR) << "no target";
}

// The world screen of a demonstration: it notes the presses it is fed.
class CPressedWorld : public CScreenWorld {
public:
    void OnLButtonDown(int, int) override { m_sPressed += "Ld "; }
    void OnLButtonUp(int, int) override { m_sPressed += "Lu "; }
    void OnLButtonDblClk(int, int) override { m_sPressed += "L2 "; }
    void OnRButtonDown(int, int) override { m_sPressed += "Rd "; }
    void OnRButtonUp(int, int) override { m_sPressed += "Ru "; }
    void OnRButtonDblClk(int, int) override { m_sPressed += "R2 "; }
    // The presses in order of arrival, each closed by a space, so one string comparison checks
    // both their kind and their order.
    std::string m_sPressed;
};

TEST_F(ViewStoryActionsTest, EachMouseActionFeedsItsOwnPresses) {
    CPressedWorld* pWorld = new CPressedWorld();
    // The original screen is kept so the slot can be restored. The checks in the loop are EXPECT
    // and not ASSERT, so a failing case still reaches that restoring code.
    CKestraScreen* pBefore = m_pApp->m_pScreens[KESTRA_SCREEN_WORLD];
    m_pApp->m_pScreens[KESTRA_SCREEN_WORLD] = pWorld;
    // The actor itself serves as the target, named by its object id. Giving every case both a
    // point and a target lets one loop serve the actions that read either.
    CAIObjectType cMarker(0, 0, 0, 0, 0, 0, 0, m_pActor->GetId());
    const struct {
        SHORT nId;
        // A double click arrives as down, up, double, up, with no second plain down. 59 only moves
        // and presses nothing.
        const char* szPressed;
    } aCases[] = {
        {51, "Ld Lu "},       {52, "Ld Lu "},       {53, "Rd Ru "},       {54, "Rd Ru "}, {55, "Ld Lu L2 Lu "},
        {56, "Ld Lu L2 Lu "}, {57, "Rd Ru R2 Ru "}, {58, "Rd Ru R2 Ru "}, {59, ""},
    };
    for (const auto& c : aCases) {
        pWorld->m_sPressed.clear();
        // Speed 0: the place is handed over at once and clicked in the same call.
        CAIAction a;
        a.m_nId = c.nId;
        a.m_ptParam = {320, 240};
        a.m_target = cMarker;
        m_pActor->SetCurrAction(a);
        EXPECT_EQ(m_pActor->ExecuteAction(), CGameAIBase::ACTION_DONE) << c.nId;
        EXPECT_EQ(pWorld->m_sPressed, c.szPressed) << c.nId;
    }
    // The slot is restored before the delete, so the application is not left pointing at a
    // destroyed screen.
    m_pApp->m_pScreens[KESTRA_SCREEN_WORLD] = pBefore;
    delete pWorld;
}

TEST_F(ViewStoryActionsTest, TheChapterAdvancesOnceAndOnlyWhereItMay) {
    CScreenChapter* pChapter = static_cast<CScreenChapter*>(m_pApp->GetScreen(KESTRA_SCREEN_CHAPTER));
    if (pChapter == nullptr) GTEST_SKIP() << "no chapter screen in this application";
    // The second parameter decides whether the first one counts. With 0, or with a first parameter
    // of -1, the chapter goes up by one, from 2 to 3. Otherwise the first parameter is the new
    // chapter, cut to a byte: 300 - 256 leaves 44.
    struct SCase {
        LONG nStart;
        LONG nParam1;
        LONG nParam2;
        LONG nWanted;
    } aCases[] = {{2, -1, 1, 3}, {2, 5, 0, 3}, {2, 5, 1, 5}, {2, 300, 1, 44}};
    for (const SCase& c : aCases) {
        SetGlobal("CHAPTER", c.nStart);
        EXPECT_EQ(Run(161, c.nParam1, {0, 0}, c.nParam2), CGameAIBase::ACTION_DONE);
        EXPECT_EQ(Global("CHAPTER"), c.nWanted) << c.nParam1 << " " << c.nParam2;
        EXPECT_STREQ(pChapter->m_cResText.GetResRefString(), "CHAPTERS");
    }
    Game()->GetVariables()->ClearAll();
    EXPECT_EQ(Run(161, -1, {0, 0}, 1), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(Global("CHAPTER"), -999) << "the variable is not made";
    // A client only asks.
    SetGlobal("CHAPTER", 2);
    // An open session that is not hosted makes this machine a client. The action still reports
    // done, but the variable keeps its 2.
    m_pApp->cNetwork.m_bSessionOpen = TRUE;
    m_pApp->cNetwork.m_bSessionHosting = FALSE;
    EXPECT_EQ(Run(161, -1, {0, 0}, 1), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(Global("CHAPTER"), 2);
    // Nor does a client save.
    Game()->m_sSaveGame = "Before";
    EXPECT_EQ(Run(190), CGameAIBase::ACTION_DONE);
    EXPECT_STREQ(Game()->m_sSaveGame, "Before");
    m_pApp->cNetwork.m_bSessionOpen = FALSE;
}

// The final save gives up the hold the per-tick pass has on the actor, saves
// under its fixed name, which the game and the program (and with it the
// journal's chapter files) keep from then on, and takes the hold back.
TEST_F(ViewStoryActionsTest, TheFinalSaveIsKnownByItsNameAndTheActorIsHeldAgain) {
    // The save name is a global that outlives the test, so it is kept here and put back at the
    // end.
    const CString sBefore = g_sCurrentSaveName;
    // The save draws its progress: the main thread serves the frames.
    ServeFrames();
    CGameObject* pHeld = nullptr;
    // This takes the hold that the per-tick pass would have, under the same thread id that the
    // release below uses.
    ASSERT_EQ(Objects().GetDeny(m_pActor->GetId(), CGameObjectArray::THREAD_ASYNCH, &pHeld, INFINITE),
              CGameObjectArray::SUCCESS);
    EXPECT_EQ(Run(190), CGameAIBase::ACTION_DONE);
    EXPECT_STREQ(Game()->m_sSaveGame, "000000002-Final-Save");
    EXPECT_STREQ(g_sCurrentSaveName, "000000002-Final-Save");
    EXPECT_NE(CGameJournal::GetChapterFileName(1).Find("000000002-Final-Save\\Chapter"), -1)
        << static_cast<LPCSTR>(CGameJournal::GetChapterFileName(1));
    // The release doubles as the check: it succeeds only if the action took the hold again after
    // saving.
    EXPECT_EQ(Objects().ReleaseDeny(m_pActor->GetId(), CGameObjectArray::THREAD_ASYNCH, INFINITE),
              CGameObjectArray::SUCCESS)
        << "held again after the save";
    g_sCurrentSaveName = sBefore;
}

TEST_F(ViewStoryActionsTest, FadesCarryTheirBytesAndStepAtOnceBelowTen) {
    // The x of the point gives the steps, its y the third byte, and the first parameter the
    // fourth, each cut to a byte: 0x105 becomes 5 and 0x1FF becomes 0xFF. The mode depends on the
    // action: 1 for 202, 0 for 203 and 255 for 253.
    struct SCase {
        SHORT nId;
        POINT pt;
        BYTE nMode;
        BYTE nSteps;
    } aCases[] = {{202, {5, 0}, 1, 5}, {203, {12, 7}, 0, 12}, {253, {0x105, 0}, 255, 5}};
    for (const SCase& c : aCases) {
        DropMessages();
        EXPECT_EQ(Run(c.nId, 0x1FF, c.pt), CGameAIBase::ACTION_DONE);
        std::vector<CMessage*> a = Posted(73);
        ASSERT_EQ(a.size(), 1u) << c.nId;
        const CMessageScreenFade* p = static_cast<CMessageScreenFade*>(a[0]);
        EXPECT_EQ(p->m_nMode, c.nMode) << c.nId;
        EXPECT_EQ(p->m_nSteps, c.nSteps) << c.nId;
        EXPECT_EQ(p->m_nByte2, static_cast<BYTE>(c.pt.y)) << c.nId;
        EXPECT_EQ(p->m_nByte3, 0xFF) << c.nId;
    }
    // Bodies: four bytes exactly.
    CMessageScreenFade cOut(1, 5, 2, 3, m_pActor->GetId(), m_pActor->GetId());
    std::vector<BYTE> aBuffer(CMessage::STATICBUFFERSIZE);
    // Marshal gets a separate pointer, since the body is read back from the start of aBuffer
    // afterwards.
    BYTE* pBody = aBuffer.data();
    DWORD nSize = 0;
    cOut.Marshal(&pBody, &nSize);
    ASSERT_EQ(nSize, 4u);
    // Three header bytes come before the body, so a valid packet has 7 bytes. The same packet with
    // 6 or 8 bytes must be refused.
    std::vector<BYTE> aPacket = {0xFF, 'C', 73};
    aPacket.insert(aPacket.end(), aBuffer.begin(), aBuffer.begin() + nSize);
    CMessageScreenFade cIn;
    EXPECT_TRUE(cIn.Unmarshal(aPacket.data(), static_cast<DWORD>(aPacket.size())));
    EXPECT_EQ(cIn.m_nSteps, 5);
    EXPECT_FALSE(cIn.Unmarshal(aPacket.data(), static_cast<DWORD>(aPacket.size() - 1)));
    aPacket.push_back(0);
    EXPECT_FALSE(cIn.Unmarshal(aPacket.data(), static_cast<DWORD>(aPacket.size())));
    // The full level is global too and is put back after the fades have run.
    const BYTE nFull = g_nFadeFullLevel;
    CVidMode* pMode = m_pApp->GetCurrentVideoMode();
    if (pMode != nullptr) {
        CMessageScreenFade(1, 5, 0, 0, -1, -1).Run();
        EXPECT_EQ(pMode->m_nFadeLevel, 0) << "five levels down in twenty steps";
        CMessageScreenFade(0, 12, 0, 0, -1, -1).Run();
        EXPECT_EQ(pMode->m_nFadeLevel, 0) << "a level of 12 is left to the screens";
    }
    g_nFadeFullLevel = nFull;
}

TEST_F(ViewStoryActionsTest, TheJoinListeningFlagIsSavedForTheReopening) {
    // Outside a hosted session the settings keep their flag; the action
    // still saves it for 272.
    CMultiplayerSettings* pSettings = Game()->GetMultiplayerSettings();
    for (BYTE bBefore : {BYTE(1), BYTE(0)}) {
        pSettings->m_bListenToJoinRequests = bBefore;
        // 7 is neither of the flag's values, so finding bBefore afterwards proves that 271 wrote
        // the field.
        m_pActor->m_bSavedListenToJoin = 7;
        EXPECT_EQ(Run(271), CGameAIBase::ACTION_ERROR) << "done, recorded as failed";
        EXPECT_EQ(m_pActor->m_bSavedListenToJoin, bBefore);
        EXPECT_EQ(Run(272), CGameAIBase::ACTION_ERROR);
        EXPECT_EQ(pSettings->m_bListenToJoinRequests, bBefore);
    }
}

TEST_F(ViewStoryActionsTest, ScriptHidesAreCountedAndOnlyAHostOfANetworkSessionTellsThem) {
    CScreenWorld* pWorld = static_cast<CScreenWorld*>(m_pApp->GetScreenWorld());
    if (pWorld == nullptr) GTEST_SKIP() << "no world screen in this application";
    // The count and the hidden flag are set together, because the expectations below depend on
    // both starting clear.
    pWorld->m_nScriptHideCount = 0;
    pWorld->GetManager()->m_bHidden = FALSE;
    // A second hide while hidden is not counted, so one show brings the
    // interface back and later shows do nothing.
    EXPECT_EQ(Run(273), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(Run(273), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(pWorld->m_nScriptHideCount, 1);
    EXPECT_TRUE(pWorld->IsInterfaceHidden());
    EXPECT_EQ(Run(274), CGameAIBase::ACTION_DONE);
    EXPECT_FALSE(pWorld->IsInterfaceHidden());
    EXPECT_EQ(Run(274), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(pWorld->m_nScriptHideCount, 0);
    // The player's own hiding is not a script's to undo.
    pWorld->HideInterface();
    EXPECT_EQ(Run(274), CGameAIBase::ACTION_DONE);
    EXPECT_TRUE(pWorld->IsInterfaceHidden());
    pWorld->UnhideInterface();
    EXPECT_TRUE(Posted(CMessageHideInterface::SUBTYPE).empty()) << "single play tells nobody";

    // Only hosting with a provider other than 0 sends anything: one message for the hide and one
    // for the show, in that order. A host with provider 0 and a client both send none.
    struct SCase {
        BOOL bHosting;
        LONG nProvider;
        size_t nSent;
    } aCases[] = {{TRUE, 1, 2}, {TRUE, 0, 0}, {FALSE, 1, 0}};
    for (const SCase& c : aCases) {
        DropMessages();
        m_pApp->cNetwork.m_bSessionOpen = TRUE;
        m_pApp->cNetwork.m_bSessionHosting = c.bHosting;
        m_pApp->cNetwork.m_nServiceProvider = c.nProvider;
        Run(273);
        Run(274);
        std::vector<CMessage*> a = Posted(CMessageHideInterface::SUBTYPE);
        ASSERT_EQ(a.size(), c.nSent) << c.bHosting << " " << c.nProvider;
        if (c.nSent == 2) {
            EXPECT_EQ(static_cast<CMessageHideInterface*>(a[0])->m_bHide, 1);
            EXPECT_EQ(static_cast<CMessageHideInterface*>(a[1])->m_bHide, 0);
        }
    }
    m_pApp->cNetwork.m_bSessionOpen = FALSE;
    m_pApp->cNetwork.m_bSessionHosting = FALSE;
    m_pApp->cNetwork.m_nServiceProvider = 0;
    DropMessages();
}

TEST_F(ViewStoryActionsTest, TheViewStopsFollowing) {
    CScreenWorld* pWorld = static_cast<CScreenWorld*>(m_pApp->GetScreenWorld());
    if (pWorld == nullptr) GTEST_SKIP() << "no world screen in this application";
    // The view is first tied to the actor, so that the invalid id found afterwards must come from
    // action 136.
    pWorld->m_nViewFollowId = m_pActor->GetId();
    EXPECT_EQ(Run(136), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(pWorld->m_nViewFollowId, CGameObjectArray::INVALID_INDEX);
}

}  // namespace
