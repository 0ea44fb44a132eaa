// A reply that leads into another dialog: the nearest creature of the area
// that speaks it takes over, else an understudy made beside the speaker.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "JsonLibrary.h"

#include "QueuedMessages.h"
#include "CreatureWriter.h"
#include "DialogWriter.h"
#include "QueuedMessages.h"
#include "ScriptTestSupport.h"
#include "StoreWriter.h"
#include "WinTime.h"
#include "areas/AreasTestSupport.h"
#include "dialog/GameDialog.h"
#include "messages/KestraMessage.h"
#include "messages/MessageDoor.h"
#include "messages/Message.h"
#include "messages/MessageEffect.h"
#include "messages/MessageHandler.h"
#include "net/TkNetwork.h"
#include "screens/VntScreenStore.h"
#include "screens/VntScreenWorld.h"

namespace {

using nlohmann::json;

// The fixture puts the speaker at cell (10, 10) of the sample area and makes the member the sole
// party character. The member is created but not placed, so a test that needs it in the area calls
// Enter itself; Choose gets by without that.
class DialogSpeakerTest : public AreaTest {
protected:
    void SetUp() override {
        AreaTest::SetUp();
        UseProjectIdLists();
        m_pArea = LoadSampleArea();
        ASSERT_NE(m_pArea, nullptr);
        Game()->m_visibleArea = m_pArea->m_nAreaIndex;
        m_pSpeaker = new CFakeCreature(Objects());
        m_pSpeaker->Enter(m_pArea, Centre(10, 10), FALSE);
        // This sets the name alone. FIRST.DLG is written a few lines down, which is early enough
        // because no conversation starts until a test asks for one.
        m_pSpeaker->m_dialog = CResRef("FIRST");
        m_pMember = new CFakeCreature(Objects());
        // The same id goes into the character table and the portrait table, and the count has to
        // agree with them. Tests that change the party change all three together.
        Game()->m_aCharacters[0] = Game()->m_aCharacterPortraits[0] = m_pMember->GetId();
        Game()->m_nCharacters = 1;
        // The order of the replies is what Choose relies on: index 0 links to OTHER and index 1 to
        // THIRD. Neither reply carries "end", so choosing one hands the conversation on instead of
        // closing it.
        AddDialog("FIRST", json{{"states", json::array({{{"text", 1},
                                                         {"condition", "Always()"},
                                                         {"replies", json::array({{{"text", 2}, {"next", {{"dialog", "OTHER"}}}},
                                                                                  {{"text", 3}, {"next", {{"dialog", "THIRD"}}}}})}}})}});
        // OTHER and THIRD differ in who can speak them: tests give OTHER to creatures they place,
        // while nobody is given THIRD, which is what calls for the understudy.
        AddDialog("OTHER", json{{"states", json::array({{{"text", 4}, {"replies", json::array({{{"end", true}}})}}})}});
        AddDialog("THIRD", json{{"states", json::array({{{"text", 5}, {"replies", json::array({{{"end", true}}})}}})}});
    }
    void TearDown() override {
        // The queue hangs off m_pApp, which the base fixture provides, so it is emptied before the
        // base's TearDown runs. Some tests end with messages still waiting.
        DropQueuedMessages(m_pApp);
        CAIIdList::SetSourceFolder(CString());
        AreaTest::TearDown();
    }
    // Compiles the JSON source to DLG bytes and stores them under the same name that creatures and
    // links use. Calling it again with a name already used replaces that dialog, as the shop tests
    // do with OTHER and THIRD. A failed ASSERT here leaves this helper alone, not the test that
    // called it.
    void AddDialog(const char* szName, const json& cSource) {
        std::vector<uint8_t> a;
        std::string sError;
        ASSERT_TRUE(CDialogWriter::DialogFromJson(cSource, szName, a, sError)) << sError;
        AddFile(std::string(szName) + ".DLG", std::string(a.begin(), a.end()));
    }
    // The file has to be listed again after it is written so that it can be found by name, and
    // this works in the middle of a test too. sBytes is binary: callers build it from a begin and
    // end pair, so zero bytes inside it survive.
    void AddFile(const std::string& sFile, const std::string& sBytes) {
        WriteFile("maps/" + sFile, sBytes);
        Relist("maps");
    }
    // Starting a talk and answering in it both finish through queued messages. A test therefore
    // calls this after each such step and before it looks at m_bStateShown or at an action queue;
    // a test that inspects the queue itself must do so first.
    void RunMessages() { RunAllQueuedMessages(m_pApp); }
    // The world screen holds one dialog object that all conversations share, so its fields
    // describe the latest one. The cast is unchecked and relies on GetScreenWorld returning a
    // CScreenWorld.
    CGameDialog& Dialog() { return static_cast<CScreenWorld*>(m_pApp->GetScreenWorld())->m_dialog; }
    // Starts the conversation and chooses a reply of its first state.
    void Choose(LONG nReply) {
        // The creatures entered are placed, as an area tick places them.
        m_pArea->UpdateSortedLists();
        // The one who talks comes first and the one talked to second; the second becomes the
        // dialog's speaker and its m_dialog names the file to open. The first state shows after
        // the messages have run, hence the check two lines down.
        ASSERT_TRUE(static_cast<CScreenWorld*>(m_pApp->GetScreenWorld())->StartDialog(m_pMember, m_pSpeaker, FALSE, FALSE));
        RunMessages();
        ASSERT_TRUE(Dialog().m_bStateShown);
        // This takes the place of the player's click. The zero-based index is stored first because
        // AsynchronousUpdate acts on it, and what that sets off is completed by the messages run
        // after it.
        Dialog().m_nChosenReply = nReply;
        Dialog().AsynchronousUpdate();
        RunMessages();
    }

    // Nothing here deletes the area or the creatures. Each creature is constructed with the object
    // array and looked up there by its id, so tests compare ids and not just pointers.
    CGameArea* m_pArea = nullptr;
    CFakeCreature* m_pSpeaker = nullptr;
    CFakeCreature* m_pMember = nullptr;
};

// The two candidates are set up to mislead a simpler search: the far one, 20 cells off, is entered
// first and has OTHER as its main dialog, while the near one, 3 cells off, has it merely as its
// second. Picking the first found or looking at m_dialog alone would choose the wrong one.
TEST_F(DialogSpeakerTest, TheNearestCreatureThatSpeaksTheDialogTakesOver) {
    CFakeCreature* pFar = new CFakeCreature(Objects());
    pFar->Enter(m_pArea, Centre(30, 10), FALSE);
    pFar->m_dialog = CResRef("OTHER");
    CFakeCreature* pNear = new CFakeCreature(Objects());
    pNear->Enter(m_pArea, Centre(13, 10), FALSE);
    pNear->m_secondDialog = CResRef("OTHER");
    Choose(0);
    EXPECT_EQ(Dialog().m_idSpeaker, pNear->GetId()) << "its second dialog counts too";
    EXPECT_EQ(Dialog().GetStateCount(), 1) << "OTHER is loaded";
    EXPECT_TRUE(Dialog().m_bStateShown);
    // The handover changes who speaks, not who is spoken to: the member who began the talk is
    // still the protagonist.
    EXPECT_EQ(Game()->m_idProtagonist, m_pMember->GetId());
}

// No creature in the area has THIRD as its dialog, so the search finds nobody and a creature is
// made from DIALOGEK.CRE. The steps below check that it got the linked dialog, stands in the same
// area and is near the first speaker.
TEST_F(DialogSpeakerTest, AnUnderstudySpeaksADialogNobodyNearSpeaks) {
    std::vector<uint8_t> a;
    std::string sError;
    ASSERT_TRUE(CCreatureWriter::CreatureFromJson(json{{"name", 9}}, a, sError)) << sError;
    // The file must be in place before the reply is chosen, because the understudy is made while
    // that reply is being carried out.
    AddFile("DIALOGEK.CRE", std::string(a.begin(), a.end()));
    Choose(1);
    ASSERT_NE(Dialog().m_idSpeaker, m_pSpeaker->GetId());
    CGameObject* pObject = nullptr;
    // The share taken here keeps pObject usable until the ReleaseShare near the end of the test.
    // Both calls must name the same id and the same thread, so nothing between them may change the
    // dialog's speaker.
    ASSERT_EQ(Objects().GetShare(Dialog().m_idSpeaker, CGameObjectArray::THREAD_ASYNCH, &pObject, INFINITE),
              CGameObjectArray::SUCCESS);
    CGameSprite* pUnderstudy = static_cast<CGameSprite*>(pObject);
    // The creature file was given a name and no dialog, so THIRD can only have come from the link.
    EXPECT_TRUE(pUnderstudy->m_dialog.IsEqualText("THIRD"));
    EXPECT_TRUE(pUnderstudy->GetResRef().IsEqualText("DIALOGEK"));
    EXPECT_EQ(pUnderstudy->m_pArea, m_pArea);
    EXPECT_EQ(pUnderstudy->m_nSequence, 7);
    // Positions are in pixels and a cell is 16 wide and 12 high, so the divisions give the cell. A
    // creature at (200, 116) stands in cell (12, 9), which is 2 + 1 = 3 steps from (10, 10) and
    // passes the limit of 4.
    const POINT pt = *pUnderstudy->GetPos();
    EXPECT_LE(std::abs(pt.x / 16 - 10) + std::abs(pt.y / 12 - 10), 4) << "beside the speaker";
    Objects().ReleaseShare(Dialog().m_idSpeaker, CGameObjectArray::THREAD_ASYNCH, INFINITE);
    EXPECT_TRUE(Dialog().m_bStateShown) << "the understudy's state shows";
}

// An animation whose frame stands 80 pixels tall over its reference point.
class CTallAnimation : public CFakeAnimation {
public:
    CTallAnimation() : CFakeAnimation(3, TRUE) {}
    // The reference point (20, 80) is the middle of the frame's bottom edge, so the feet are at
    // the creature's position and the middle of the body is 80 / 2 = 40 pixels higher. The 40 in
    // the vertical check of the next test comes from here and must change with this rectangle.
    void GetCurrentFrameRect(RECT& rFrame, POINT& ptCentre, LONG) override {
        rFrame = {0, 0, 40, 80};
        ptCentre = {20, 80};
    }
};

// The view turns to the speaker's body, half its frame above its feet; far
// away it jumps there at once, and in a session a notice covers the jump.
TEST_F(DialogSpeakerTest, TheViewCentresOnTheSpeakersBodyNotItsFeet) {
    m_pSpeaker->m_animation.SetAnimationType(new CTallAnimation());
    struct SCase {
        const char* szWhat;
        POINT ptSpeaker;
        BOOL bSession;
        bool bNotice;
    };
    // The notice needs both conditions: a far speaker alone gives none, and neither does a near
    // one in a session. The near speaker is there for the notice alone; its view position is not
    // checked.
    const SCase aCases[] = {
        {"far, alone", Centre(37, 38), FALSE, false},
        {"far, in a session", Centre(37, 38), TRUE, true},
        {"near, in a session", Centre(5, 6), TRUE, false},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        m_pSpeaker->MoveTo(c.ptSpeaker);
        // Each case starts from the same view, at the top left corner, and with no picture up.
        // Without the HidePicture call, the notice of the second case would still be there when
        // the third expects none.
        m_pArea->m_cVantorel.SetViewPosition(0, 0, TRUE);
        m_pArea->m_cVantorel.HidePicture();
        m_pApp->cNetwork.m_bSessionOpen = c.bSession;
        ASSERT_TRUE(m_pApp->GetScreenWorld()->StartDialog(m_pMember, m_pSpeaker, FALSE, FALSE));
        RunMessages();
        // The session is open just while the conversation starts and its messages run, since that
        // is when the notice is decided. Closing it here lets the checks and the ending of the
        // talk run as in single play.
        m_pApp->cNetwork.m_bSessionOpen = FALSE;
        ASSERT_TRUE(Dialog().m_bStateShown);
        EXPECT_EQ(m_pArea->m_cVantorel.m_bPicture != FALSE, c.bNotice);
        if (c.bNotice) {
            EXPECT_EQ(m_pArea->m_cVantorel.m_strrefPicture, 10467);
            // The end time is compared as a difference of unsigned ticks read back as signed,
            // which holds when the tick counter wraps: an end of 0x100 seen at 0xFFFFFF00 leaves
            // 0x200, or 512 ms. The lower bound of 500 allows for up to half a second spent in the
            // test itself.
            const LONG nLeft = static_cast<LONG>(static_cast<DWORD>(m_pArea->m_cVantorel.m_nPictureEnd) - GetTickCount());
            EXPECT_GT(nLeft, 500);
            EXPECT_LE(nLeft, 1000) << "for a second";
        }
        // True for the two far cases, one through its notice and the other because no session is
        // open. In both the view has to jump.
        if (c.bNotice || !c.bSession) {
            // The jump is the view's next frame, as it draws.
            CVantorel& v = m_pArea->m_cVantorel;
            EXPECT_EQ(v.m_nScrollTargetSpeed, 0) << "a jump";
            // No frame is drawn in this test, so the stored target and speed are applied by hand,
            // as the next frame would do. Until then the view position is still the old one.
            v.ScrollToTarget(v.m_ptScrollTarget.x, v.m_ptScrollTarget.y, v.m_nScrollTargetSpeed);
            const RECT& rView = v.m_rViewport;
            LONG x = 0;
            LONG y = 0;
            v.GetViewPosition(x, y);
            // The view position is its top left corner, so half the viewport is taken off the
            // point to be centred. With a view 640 wide and a speaker at x 600, the left edge
            // belongs at 600 - 320 = 280.
            EXPECT_EQ(x, m_pSpeaker->GetPos()->x - (rView.right - rView.left) / 2);
            // The 40 lifts the centre from the feet to the middle of the tall frame. With a view
            // 480 high and feet at y 462, the top edge belongs at 462 - 40 - 240 = 182.
            EXPECT_EQ(y, m_pSpeaker->GetPos()->y - 40 - (rView.bottom - rView.top) / 2);
        }
        m_pApp->GetScreenWorld()->EndDialog(0, 1);
        RunMessages();
    }
    m_pArea->m_cVantorel.HidePicture();
}

// The speaker a link reaches, an active creature near by or the understudy, and
// the member who spoke name each other: the new file's reply opens the
// store for that member.
TEST_F(DialogSpeakerTest, ASpeakerReachedThroughALinkKnowsTheMemberAsItsGreeter) {
    std::vector<uint8_t> a;
    std::string sError;
    ASSERT_TRUE(CCreatureWriter::CreatureFromJson(json{{"name", 9}}, a, sError)) << sError;
    AddFile("DIALOGEK.CRE", std::string(a.begin(), a.end()));
    // One source serves both names, so the two cases differ in who takes over and in nothing else.
    // The reply both carries an action and ends the talk, and the action is left in the speaker's
    // queue to run later.
    const json cShop = json{{"states", json::array({{{"text", 4},
                                                    {"replies", json::array({{{"text", 2},
                                                                              {"actions", "OpenShop(\"QSHOP\",LastGreeter)"},
                                                                              {"end", true}}})}}})}};
    // These calls replace the plain OTHER and THIRD written by SetUp. FIRST is untouched, so
    // replies 0 and 1 still lead to the same names but now reach the shop dialog.
    AddDialog("OTHER", cShop);
    AddDialog("THIRD", cShop);
    CFakeCreature* pNear = new CFakeCreature(Objects());
    pNear->Enter(m_pArea, Centre(13, 10), FALSE);
    pNear->m_dialog = CResRef("OTHER");
    // Nearer, but switched off by a script: it speaks for nobody.
    CFakeCreature* pInactive = new CFakeCreature(Objects());
    pInactive->Enter(m_pArea, Centre(12, 10), FALSE);
    pInactive->m_dialog = CResRef("OTHER");
    pInactive->m_bActive = FALSE;
    m_pMember->Enter(m_pArea, Centre(11, 10), FALSE);
    struct SCase {
        const char* szWhat;
        LONG nReply;
    };
    // Both cases run in the same area. In the second the creature near by is still there, but it
    // speaks OTHER and not THIRD, so the understudy is made. Choose can start afresh because the
    // first case's reply has ended its conversation.
    for (const SCase& c : {SCase{"a creature near by", 0}, SCase{"the understudy", 1}}) {
        SCOPED_TRACE(c.szWhat);
        Choose(c.nReply);
        ASSERT_NE(Dialog().m_idSpeaker, m_pSpeaker->GetId());
        CGameObject* pObject = nullptr;
        // The new speaker is held while its last objects are read and its queue is emptied, and
        // released before AsynchronousUpdate, because the reply goes on to add an action to that
        // same creature.
        ASSERT_EQ(Objects().GetDenyWaiting(Dialog().m_idSpeaker, CGameObjectArray::THREAD_ASYNCH, &pObject),
                  CGameObjectArray::SUCCESS);
        CGameSprite* pNew = static_cast<CGameSprite*>(pObject);
        if (c.nReply == 0) {
            EXPECT_EQ(pNew, pNear);
        }
        // Slot 9 of the last objects is the one LastGreeter reads. The link has to fill it on both
        // sides: the new speaker's with the member, and the member's with the new speaker in place
        // of the first one.
        EXPECT_EQ(pNew->GetLastObject(9)->m_nInstance, m_pMember->GetId());
        EXPECT_EQ(m_pMember->GetLastObject(9)->m_nInstance, pNew->GetId());
        // Whatever the handover may have queued is cleared, so the count of 1 checked later can be
        // due to the reply alone.
        pNew->m_actionQueue.DeleteAll();
        Objects().ReleaseDeny(Dialog().m_idSpeaker, CGameObjectArray::THREAD_ASYNCH, INFINITE);
        ASSERT_TRUE(Dialog().m_bStateShown);
        Dialog().m_nChosenReply = 0;
        Dialog().AsynchronousUpdate();
        RunMessages();
        // The creature is looked up by its own id this time, since the conversation is over and
        // the dialog need not name it any more. Success also shows that the new speaker still
        // exists after the talk.
        ASSERT_EQ(Objects().GetDenyWaiting(pNew->GetId(), CGameObjectArray::THREAD_ASYNCH, &pObject),
                  CGameObjectArray::SUCCESS);
        ASSERT_EQ(pNew->m_actionQueue.GetCount(), 1) << "the reply's action waits for the new speaker";
        // Decode works on a copy, so the queued action keeps its LastGreeter wording. It replaces
        // that wording with the creature found in the slot checked above, which is why the target
        // can be compared with the member's id.
        CAIAction cAction = *pNew->m_actionQueue.GetHead();
        EXPECT_EQ(cAction.m_nId, 150);
        cAction.Decode(pNew);
        EXPECT_EQ(cAction.m_target.m_nInstance, m_pMember->GetId()) << "the store opens for the member";
        pNew->m_actionQueue.DeleteAll();
        Objects().ReleaseDeny(pNew->GetId(), CGameObjectArray::THREAD_ASYNCH, INFINITE);
        EXPECT_FALSE(m_pApp->GetScreenWorld()->m_bInDialog);
    }
}

}  // namespace

namespace {

// The dialog actions: a partner in talking reach starts the conversation
// at once, and each learns of the other by an event.
class DialogActionTest : public DialogSpeakerTest {
protected:
    // Explored ground the party watches everywhere: the players' own
    // creatures are talked to in sight only.
    void SetUp() override {
        // The base SetUp has to come first: it loads the area whose visibility map is filled in
        // below and creates the two creatures.
        DialogSpeakerTest::SetUp();
        // A game is running: a reply may lead the party into a store.
        Game()->m_bGameLoaded = TRUE;
        CVisibilityMap& cSight = m_pArea->m_cVisibility;
        // The map is one flat run of width times height cells. Every cell gets the same value, so
        // a test may place its creatures anywhere without thinking of sight; the test about
        // unexplored ground takes part of this back itself.
        for (LONG i = 0; i < cSight.GetWidth() * cSight.GetHeight(); i++) cSight.m_pMap[i].store(0x81);
    }
    // Lists the subtypes of the waiting messages in queue order without removing them, so
    // RunMessages can still deliver them afterwards. Called after RunMessages it would no longer
    // see what the talk had posted.
    std::vector<int> Subtypes() {
        std::vector<int> a;
        for (POSITION p = m_pApp->m_cMessageHandler.m_lMessages.GetHeadPosition(); p != nullptr;) {
            a.push_back(static_cast<CMessage*>(m_pApp->m_cMessageHandler.m_lMessages.GetNext(p))->GetMsgSubType());
        }
        return a;
    }
};

TEST_F(DialogActionTest, TalkingToAPartnerInReachOpensItsDialog) {
    // Away from the sample area's pillar, in the open.
    m_pSpeaker->MoveTo(Centre(15, 5));
    m_pMember->Enter(m_pArea, Centre(16, 5), FALSE);
    ASSERT_TRUE(m_pMember->IsInDialogReach(m_pSpeaker, FALSE));
    // The member talks and the speaker is the partner, one cell apart. The conversation counts as
    // begun as soon as this returns, but its first state shows only once the messages have run, so
    // the two are checked on either side of RunMessages.
    EXPECT_EQ(m_pMember->TalkTo(m_pSpeaker), CGameAIBase::ACTION_DONE);
    EXPECT_TRUE(static_cast<CScreenWorld*>(m_pApp->GetScreenWorld())->m_bInDialog);
    const std::vector<int> a = Subtypes();
    EXPECT_EQ(std::count(a.begin(), a.end(), 52), 2) << "an event for each partner";
    RunMessages();
    EXPECT_TRUE(Dialog().m_bStateShown) << "FIRST opens";
    EXPECT_EQ(Dialog().m_idSpeaker, m_pSpeaker->GetId());
}

// The second argument of IsInDialogReach decides whether the talker's own m_nDialogRange counts.
// At 24 - 15 = 9 cells the partner is out of reach by size, and a range of 10 helps only when the
// flag is TRUE.
TEST_F(DialogActionTest, ReachIsByTheirSizesOrTheDialogRange) {
    m_pSpeaker->MoveTo(Centre(15, 5));
    m_pMember->Enter(m_pArea, Centre(24, 5), FALSE);
    EXPECT_FALSE(m_pMember->IsInDialogReach(m_pSpeaker, FALSE));
    EXPECT_FALSE(m_pMember->IsInDialogReach(m_pSpeaker, TRUE)) << "no range of its own";
    m_pMember->m_nDialogRange = 10;
    EXPECT_TRUE(m_pMember->IsInDialogReach(m_pSpeaker, TRUE)) << "nine cells within a range of ten";
    EXPECT_FALSE(m_pMember->IsInDialogReach(m_pSpeaker, FALSE)) << "talking to ignores the range";
    // A null partner is an error returned to the caller, not a crash or a wait.
    EXPECT_EQ(m_pMember->TalkTo(nullptr), CGameAIBase::ACTION_ERROR);
    m_pSpeaker->m_bMoraleBroken = TRUE;
    // The queue is emptied right before the refused talk, so the later check for an empty queue
    // speaks of this call and not of earlier ones.
    DropQueuedMessages(m_pApp);
    EXPECT_EQ(m_pMember->TalkTo(m_pSpeaker), CGameAIBase::ACTION_ERROR) << "a partner running in fear";
    EXPECT_FALSE(static_cast<CScreenWorld*>(m_pApp->GetScreenWorld())->m_bInDialog);
    EXPECT_TRUE(Subtypes().empty()) << "and nothing is posted";
}

// Here the speaker is the one who starts, so it is the speaker's range that matters. The same
// distance of 13 - 4 = 9 cells is tried with a range of 0 and then of 10, and the second succeeds
// although the line of sight is blocked.
TEST_F(DialogActionTest, ADialogRangeTalksAtOnceWhereNoRangeWalks) {
    // Nine cells apart with the sample area's pillar between them.
    m_pSpeaker->MoveTo(Centre(4, 9));
    m_pMember->Enter(m_pArea, Centre(13, 9), FALSE);
    ASSERT_FALSE(m_pArea->CheckLineOfSight(*m_pMember->GetPos(), *m_pSpeaker->GetPos(),
                                           m_pSpeaker->m_visibleTerrainTable, FALSE))
        << "the pillar hides one from the other";
    m_pSpeaker->m_nDialogRange = 0;
    // A walk towards the partner is reported as neither done nor failed, so both values are ruled
    // out instead of expecting one particular status.
    const SHORT nWalk = m_pSpeaker->StartDialog(m_pMember);
    EXPECT_NE(nWalk, CGameAIBase::ACTION_DONE);
    EXPECT_NE(nWalk, CGameAIBase::ACTION_ERROR);
    EXPECT_FALSE(static_cast<CScreenWorld*>(m_pApp->GetScreenWorld())->m_bInDialog) << "nine cells away it walks";
    // The first attempt left a path search or a path behind. Both are dropped so that the second
    // attempt starts from a standstill.
    m_pSpeaker->DropSearchRequest();
    m_pSpeaker->FreeCurrentPath();
    m_pSpeaker->m_nDialogRange = 10;
    EXPECT_EQ(m_pSpeaker->StartDialog(m_pMember), CGameAIBase::ACTION_DONE);
    EXPECT_TRUE(static_cast<CScreenWorld*>(m_pApp->GetScreenWorld())->m_bInDialog) << "within its range it talks from where it stands, unseen";
}

// A partner the players give orders to is in talking reach only across
// ground the party has explored: on unexplored ground the talker walks on,
// where a partner outside their orders is talked to at once.
TEST_F(DialogActionTest, AMemberOnUnexploredGroundIsNotInTalkingReach) {
    m_pSpeaker->MoveTo(Centre(15, 5));
    m_pMember->Enter(m_pArea, Centre(16, 5), FALSE);
    m_pArea->UpdateSortedLists();
    // SetUp had marked the whole area as explored and watched; this withdraws the explored part,
    // for the ground under both creatures as well.
    m_pArea->m_cVisibility.ClearAreaExplored();
    struct SCase {
        const char* szWhat;
        BYTE nPartnerEA;
        BOOL bTalks;
    };
    const SCase aCases[] = {
        {"a member the players order", 2, FALSE},
        {"a creature outside their orders", 128, TRUE},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        // A copy of the member's type is changed in one field and set back whole, so the two cases
        // differ in m_nEA and in nothing else. The member stays in the party's character table in
        // both.
        CAIObjectType cPartner(*m_pMember->GetAIType());
        cPartner.m_nEA = c.nPartnerEA;
        m_pMember->SetAITypeAll(cPartner, TRUE, TRUE);
        // The order goes through ExecuteAction and not straight to StartDialog, with the partner
        // named by its instance id. The tick count is set to 0 next, so each case begins as a new
        // action.
        m_pSpeaker->SetCurrAction(CAIAction(8, CAIObjectType(0, 0, 0, 0, 0, 0, 0, m_pMember->GetId()), 0, 0, 0));
        m_pSpeaker->m_nActionTicks = 0;
        const SHORT nStatus = m_pSpeaker->ExecuteAction();
        // Not talking must mean walking on: the status differs from done, and the line below also
        // rules out an error. The walk of the first case is then dropped before the second begins.
        EXPECT_EQ(nStatus == CGameAIBase::ACTION_DONE, c.bTalks != FALSE);
        EXPECT_NE(nStatus, CGameAIBase::ACTION_ERROR);
        EXPECT_EQ(static_cast<CScreenWorld*>(m_pApp->GetScreenWorld())->m_bInDialog != FALSE, c.bTalks != FALSE);
        m_pSpeaker->DropSearchRequest();
        m_pSpeaker->FreeCurrentPath();
        if (c.bTalks) static_cast<CScreenWorld*>(m_pApp->GetScreenWorld())->EndDialog(0, 1);
        RunMessages();
    }
}

TEST_F(DialogActionTest, APlayersCharacterOutsideThePartyWithoutADialogTalksWithTheMultiplayerOne) {
    m_pSpeaker->MoveTo(Centre(15, 5));
    m_pMember->Enter(m_pArea, Centre(16, 5), FALSE);
    // Not a member: the party is left empty for this one.
    Game()->m_aCharacters[0] = Game()->m_aCharacterPortraits[0] = -1;
    Game()->m_nCharacters = 0;
    m_pMember->m_dialog = CResRef();
    // The same flag is set on the speaker further down, where the dialog stays as it was. So the
    // flag alone does not bring in multig; the character also has to lack a dialog.
    m_pMember->BaseStat(CGAMESPRITE_BASESTATS_FLAGS + 1) |= 0x08;
    // The status is left unread because the test adds no file named multig. What counts is that
    // the name has been written into the character's own m_dialog.
    m_pMember->StartDialog(m_pSpeaker);
    EXPECT_TRUE(m_pMember->m_dialog.IsEqualText("multig"));
    // A member, or one with a dialog, keeps its own.
    m_pSpeaker->m_dialog = CResRef("FIRST");
    m_pSpeaker->BaseStat(CGAMESPRITE_BASESTATS_FLAGS + 1) |= 0x08;
    m_pSpeaker->StartDialog(m_pMember);
    EXPECT_TRUE(m_pSpeaker->m_dialog.IsEqualText("FIRST"));
}

// A reply's actions run before the speaker's scripts have seen the
// talked-to event, so LastGreeter must name the partner from the start:
// whoever began the talk, the speaker's reply finds the other one.
TEST_F(DialogActionTest, AReplysActionNamingLastGreeterFindsThePartnerAtOnce) {
    AddDialog("GREET", json{{"states", json::array({{{"text", 1},
                                                     {"condition", "Always()"},
                                                     {"replies", json::array({{{"text", 2},
                                                                               {"actions", "OpenShop(\"QSHOP\",LastGreeter)"},
                                                                               {"end", true}}})}}})}});
    struct SCase {
        const char* szWhat;
        BOOL bMemberStarts;
    };
    for (const SCase& c : {SCase{"the member talks to the speaker", TRUE}, SCase{"the speaker starts the talk", FALSE}}) {
        SCOPED_TRACE(c.szWhat);
        m_pSpeaker->MoveTo(Centre(15, 5));
        // The member is entered in the first case and is still in the area in the second, so it
        // must not be entered twice.
        if (m_pMember->m_pArea == nullptr) m_pMember->Enter(m_pArea, Centre(16, 5), FALSE);
        m_pSpeaker->m_dialog = CResRef("GREET");
        for (CGameSprite* p : {static_cast<CGameSprite*>(m_pSpeaker), static_cast<CGameSprite*>(m_pMember)}) {
            // All twelve last-object slots are reset on both creatures. Otherwise the greeter
            // recorded in the first case would let the second pass without the talk having set
            // anything.
            for (int i = 0; i < 12; i++) *p->GetLastObject(i) = CAIObjectType::Unresolved();
            p->m_actionQueue.DeleteAll();
        }
        // TalkTo has the member approach the speaker, and StartDialog has the speaker open its own
        // dialog with the member. Either way the speaker speaks GREET, so the same checks apply to
        // both.
        const SHORT nStatus = c.bMemberStarts ? m_pMember->TalkTo(m_pSpeaker) : m_pSpeaker->StartDialog(m_pMember);
        ASSERT_EQ(nStatus, CGameAIBase::ACTION_DONE);
        RunMessages();
        ASSERT_TRUE(Dialog().m_bStateShown);
        Dialog().m_nChosenReply = 0;
        Dialog().AsynchronousUpdate();
        RunMessages();
        ASSERT_EQ(m_pSpeaker->m_actionQueue.GetCount(), 1) << "the reply's action waits for the speaker";
        CAIAction cAction = *m_pSpeaker->m_actionQueue.GetHead();
        EXPECT_EQ(cAction.m_nId, 150);
        cAction.Decode(m_pSpeaker);
        EXPECT_EQ(cAction.m_target.m_nInstance, m_pMember->GetId()) << "LastGreeter is the member";
        EXPECT_EQ(m_pMember->GetLastObject(9)->m_nInstance, m_pSpeaker->GetId()) << "and the member's LastGreeter the speaker";
        // Slot 7 was made unresolved by the reset above, so any write to it while the talk started
        // would show here.
        EXPECT_TRUE(m_pSpeaker->GetLastObject(7)->IsUnresolved()) << "the last trigger cause is left alone";
        static_cast<CScreenWorld*>(m_pApp->GetScreenWorld())->EndDialog(0, 1);
        RunMessages();
        m_pSpeaker->m_actionQueue.DeleteAll();
    }
}

// The store a reply opens runs as the speaker's action once the
// conversation is over; in a session it opens for the member who spoke, on
// the machine of that member's player, not for the member this machine's
// player has selected.
TEST_F(DialogActionTest, InASessionTheStoreAReplyOpensIsForTheMemberWhoSpoke) {
    AddDialog("GREET",
              json{{"states", json::array({{{"text", 1},
                                            {"condition", "Always()"},
                                            {"replies", json::array({{{"text", 2},
                                                                      {"actions", "OpenShop(\"QSHOP\",LastGreeter)"},
                                                                      {"end", true}}})}}})}});
    m_pSpeaker->MoveTo(Centre(15, 5));
    m_pSpeaker->m_dialog = CResRef("GREET");
    m_pMember->Enter(m_pArea, Centre(16, 5), FALSE);
    CFakeCreature* pSelected = new CFakeCreature(Objects());
    pSelected->Enter(m_pArea, Centre(20, 5), FALSE);
    // The second member goes into both tables at index 1 and the count rises to 2. The member who
    // speaks keeps index 0.
    Game()->m_aCharacters[1] = Game()->m_aCharacterPortraits[1] = pSelected->GetId();
    Game()->m_nCharacters = 2;
    CPtrList& lSelected = Game()->m_group.m_members;
    lSelected.RemoveAll();
    // The group's list holds object ids stored as pointers, not pointers to creatures. The step
    // through intptr_t widens the id to pointer size before the cast.
    lSelected.AddTail(reinterpret_cast<void*>(static_cast<intptr_t>(pSelected->GetId())));
    CNetwork& cNet = m_pApp->cNetwork;
    cNet.SetVisiblePlayer(0, 100, "Hal");
    cNet.SetVisiblePlayer(1, 101, "Ann");
    cNet.SetHostSlot(0);
    // Slot 0 is both the host and this machine's own player, with id 100; the player with id 101
    // is elsewhere. The selected character belongs to the first and the member who speaks to the
    // second, so the store must not open here merely because of who is selected.
    cNet.SetLocalSlot(0);
    pSelected->m_remotePlayerID = 100;
    m_pMember->m_remotePlayerID = 101;

    // The conversation runs before the session is opened below, so no request to a host comes into
    // it. Only the resulting action is carried out under session rules.
    ASSERT_EQ(m_pMember->TalkTo(m_pSpeaker), CGameAIBase::ACTION_DONE);
    RunMessages();
    ASSERT_TRUE(Dialog().m_bStateShown);
    Dialog().m_nChosenReply = 0;
    Dialog().AsynchronousUpdate();
    RunMessages();
    ASSERT_FALSE(m_pApp->GetScreenWorld()->m_bInDialog) << "the reply ends the conversation";
    ASSERT_EQ(m_pSpeaker->m_actionQueue.GetCount(), 1);
    // The copy is taken before Decode, so it still names LastGreeter and not an id. Both cases
    // below run this same action and each has to find the member anew through the speaker.
    const CAIAction cOpen = *m_pSpeaker->m_actionQueue.GetHead();
    m_pSpeaker->m_actionQueue.DeleteAll();
    ASSERT_EQ(cOpen.m_nId, 150);

    std::vector<uint8_t> aStore;
    std::string sError;
    ASSERT_TRUE(CStoreWriter::StoreFromJson(json{{"type", 0}, {"flags", 3}, {"stock", json::array()}}, aStore, sError))
        << sError;
    AddFile("QSHOP.STO", std::string(aStore.begin(), aStore.end()));
    CScreenWorld* pWorld = static_cast<CScreenWorld*>(m_pApp->GetScreenWorld());
    auto* pStore = static_cast<CScreenStore*>(m_pApp->GetScreen(KESTRA_SCREEN_STORE));
    ASSERT_NE(pStore, nullptr);
    cNet.m_bSessionOpen = TRUE;
    cNet.m_bSessionHosting = TRUE;
    cNet.m_nServiceProvider = 1;
    // This makes sure the test can tell the difference: a store that chose its customer at the
    // time of opening would get the selected member, not the one who spoke.
    ASSERT_EQ(Game()->SelectProtagonist(), pSelected->GetId()) << "a choice made now falls on the selected member";
    RunMessages();
    // Under Restrict Stores every player goes in with the speaker as the
    // customer, and only the speaker's player may leave; otherwise only the
    // speaker's machine opens it.
    struct SCase {
        const char* szWhat;
        BYTE bRestrict;
    };
    for (const SCase& c : {SCase{"restricted", 1}, SCase{"not restricted", 0}}) {
        SCOPED_TRACE(c.szWhat);
        Game()->GetMultiplayerSettings()->m_bRestrictStore = c.bRestrict;
        // The counter runs on across the cases, so each one compares with the value it found and
        // expects exactly one more.
        const DWORD nSent = pWorld->m_nStoreStartsSent;
        m_pSpeaker->SetCurrAction(cOpen);
        m_pSpeaker->ExecuteAction();
        EXPECT_EQ(pWorld->m_nStoreStartsSent, nSent + 1) << "the speaker's player is told to open it";
        if (c.bRestrict) {
            ASSERT_NE(pStore->GetStore(), nullptr);
            EXPECT_EQ(pStore->GetCustomerId(), m_pMember->GetId());
            EXPECT_FALSE(pStore->m_bStoreOwner) << "the speaker is played elsewhere";
            // The store must be closed again here, because the next case takes a null GetStore as
            // proof that nothing opened on this machine.
            pWorld->StopStore();
        } else {
            EXPECT_EQ(pStore->GetStore(), nullptr) << "nor does it open here for the selected member";
        }
        RunMessages();
    }
    Game()->GetMultiplayerSettings()->m_bRestrictStore = 0;
    cNet.m_bSessionOpen = FALSE;
    cNet.m_bSessionHosting = FALSE;
    cNet.m_nServiceProvider = -1;
    lSelected.RemoveAll();
}

// Alone, the store a script opens is the named member's, who trades as the
// creature it is now; for any other creature only a line says that members
// trade.
TEST_F(DialogActionTest, AStoreOpensOnlyForAPartyMember) {
    std::vector<uint8_t> aStore;
    std::string sError;
    ASSERT_TRUE(CStoreWriter::StoreFromJson(json{{"type", 0}, {"flags", 3}, {"stock", json::array()}}, aStore, sError))
        << sError;
    AddFile("QSHOP.STO", std::string(aStore.begin(), aStore.end()));
    m_pSpeaker->MoveTo(Centre(15, 5));
    m_pMember->Enter(m_pArea, Centre(16, 5), FALSE);
    CFakeCreature* pStranger = new CFakeCreature(Objects());
    pStranger->Enter(m_pArea, Centre(17, 5), FALSE);
    auto* pStore = static_cast<CScreenStore*>(m_pApp->GetScreen(KESTRA_SCREEN_STORE));
    ASSERT_NE(pStore, nullptr);
    // Single play: the reserved provider without a transport.
    m_pApp->cNetwork.m_nServiceProvider = 0;
    // The member goes first and its store is closed at the end of its turn, so the null store
    // expected for the stranger is a real result and not a leftover.
    for (CFakeCreature* pCustomer : {m_pMember, pStranger}) {
        const bool bMember = pCustomer == m_pMember;
        SCOPED_TRACE(bMember ? "a member" : "a stranger");
        // As a creature made from its file, its live specifier names it.
        pCustomer->SetAITypeAll(*pCustomer->GetAIType(), TRUE, TRUE);
        DropQueuedMessages(m_pApp);
        CAIAction cOpen(150, CAIObjectType(0, 0, 0, 0, 0, 0, 0, pCustomer->GetId()), 0, 0, 0);
        cOpen.SetString1("QSHOP");
        m_pSpeaker->SetCurrAction(cOpen);
        // The action is done in both cases. Turning a stranger away is not an error; it shows as a
        // line of text and no store.
        EXPECT_EQ(m_pSpeaker->ExecuteAction(), CGameAIBase::ACTION_DONE);
        int nLines = 0;
        for (CMessage* p : QueuedMessages(m_pApp, CMessageDisplayTextRef::SUBTYPE_DISPLAY)) {
            // The comparison adds 0 or 1, so this counts the lines with that one text and passes
            // over any other line on display. The queue was emptied at the top of the loop, which
            // keeps lines of the earlier case out.
            nLines += static_cast<CMessageDisplayTextRef*>(p)->m_nTextRef == 7489;
        }
        EXPECT_EQ(nLines, bMember ? 0 : 1);
        if (bMember) {
            ASSERT_NE(pStore->GetStore(), nullptr);
            EXPECT_EQ(pStore->GetCustomerId(), m_pMember->GetId());
            static_cast<CScreenWorld*>(m_pApp->GetScreenWorld())->StopStore();
        } else {
            EXPECT_EQ(pStore->GetStore(), nullptr);
        }
        RunMessages();
    }
    m_pApp->cNetwork.m_nServiceProvider = -1;
}

TEST_F(DialogActionTest, AClientWaitsForTheHostsAnswerAndGivesUpWhenItNeverComes) {
    m_pSpeaker->MoveTo(Centre(15, 5));
    m_pMember->Enter(m_pArea, Centre(16, 5), FALSE);
    CNetwork& cNet = m_pApp->cNetwork;
    // This machine becomes a guest, so it may not start a talk by its own decision. The test sets
    // the request fields by hand and TalkTo then acts as if its question were already on its way.
    JoinAsGuestOfThree(cNet);
    CKestraMessage& cLayer = m_pApp->m_cKestraMessage;
    // The request is on its way to the host.
    cLayer.m_bDialogRequestPending = 1;
    cLayer.m_bDialogReplyReceived = 0;
    cLayer.m_sDialogRequestHost = "Hal";
    m_pMember->m_nActionTicks = 0;
    EXPECT_EQ(m_pMember->TalkTo(m_pSpeaker), CGameAIBase::ACTION_NORMAL);
    // The limit is exact: at 899 ticks the talker still waits, at 900 it gives up. With 900 ticks
    // to the minute, a tick is a fifteenth of a second.
    m_pMember->m_nActionTicks = 899;
    EXPECT_EQ(m_pMember->TalkTo(m_pSpeaker), CGameAIBase::ACTION_NORMAL);
    EXPECT_FALSE(static_cast<CScreenWorld*>(m_pApp->GetScreenWorld())->m_bInDialog);
    // A minute without an answer: refused, and the request forgotten.
    m_pMember->m_nActionTicks = 900;
    EXPECT_EQ(m_pMember->TalkTo(m_pSpeaker), CGameAIBase::ACTION_ERROR);
    EXPECT_EQ(cLayer.m_bDialogRequestPending, 0);
    // A host that changed while the request waited: refused at once.
    cLayer.m_bDialogRequestPending = 1;
    cLayer.m_sDialogRequestHost = "Hal";
    cNet.SetHostSlot(2);
    // With one tick gone the time limit cannot be the cause, so the refusal comes from the stored
    // host name no longer matching the player in the host's slot.
    m_pMember->m_nActionTicks = 1;
    EXPECT_EQ(m_pMember->TalkTo(m_pSpeaker), CGameAIBase::ACTION_ERROR);
    EXPECT_EQ(cLayer.m_bDialogRequestPending, 0);
    // The answer that arrives grants it.
    cLayer.m_bDialogRequestPending = 1;
    // The request now names the player in slot 2, who has been the host since the previous step.
    // Without that the changed host would refuse the talk before the answer was read.
    cLayer.m_sDialogRequestHost = "Bob";
    cLayer.m_bDialogReplyReceived = 1;
    cLayer.m_nDialogReply = 1;
    EXPECT_EQ(m_pMember->TalkTo(m_pSpeaker), CGameAIBase::ACTION_DONE);
    EXPECT_TRUE(static_cast<CScreenWorld*>(m_pApp->GetScreenWorld())->m_bInDialog);
    cNet.m_bSessionOpen = FALSE;
}

TEST_F(DialogActionTest, AStartedTalkEndsThePartnersOwnTalkAndCountsForThoseOutsideTheParty) {
    struct SCase {
        const char* szWhat;
        BYTE nTalkerEA;
        BYTE nPartnerEA;
        DWORD nTalkerState;
        LONG nTalkerCount;
        LONG nPartnerCount;
    };
    // A creature's count rises when its m_nEA is 128 and stays at 0 when it is 2, whichever side
    // it is on. The member remains in the party's character table throughout, so it is this field
    // that decides and not the table.
    const SCase aCases[] = {
        {"two creatures outside the party", 128, 128, 0, 1, 1},
        {"a party member talks to a creature", 2, 128, 0, 0, 1},
        {"a creature talks to a party member", 128, 2, 0, 1, 0},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        m_pSpeaker->MoveTo(Centre(15, 5));
        if (m_pMember->m_pArea == nullptr) m_pMember->Enter(m_pArea, Centre(16, 5), FALSE);
        for (CGameSprite* p : {static_cast<CGameSprite*>(m_pSpeaker), static_cast<CGameSprite*>(m_pMember)}) {
            p->m_nTimesTalkedTo = 0;
            p->m_actionQueue.DeleteAll();
        }
        CAIObjectType cTalker(*m_pMember->GetAIType());
        cTalker.m_nEA = c.nTalkerEA;
        m_pMember->SetAITypeAll(cTalker, TRUE, TRUE);
        CAIObjectType cPartner(*m_pSpeaker->GetAIType());
        cPartner.m_nEA = c.nPartnerEA;
        m_pSpeaker->SetAITypeAll(cPartner, TRUE, TRUE);
        // The partner was on its way to talk to the talker.
        m_pSpeaker->m_currAction = CAIAction(8, CAIObjectType(0, 0, 0, 0, 0, 0, 0, m_pMember->GetId()), 0, 0, 0);
        ASSERT_EQ(m_pMember->TalkTo(m_pSpeaker), CGameAIBase::ACTION_DONE);
        RunMessages();
        // An id of 0 means no action. Had its own order stayed, the partner would have gone on to
        // start a second talk with the one already talking to it.
        EXPECT_EQ(m_pSpeaker->m_currAction.m_nId, 0) << "its own talk ended";
        EXPECT_EQ(m_pMember->m_nTimesTalkedTo, c.nTalkerCount);
        EXPECT_EQ(m_pSpeaker->m_nTimesTalkedTo, c.nPartnerCount);
        static_cast<CScreenWorld*>(m_pApp->GetScreenWorld())->EndDialog(0, 1);
        RunMessages();
    }
    // A second talk counts again.
    m_pSpeaker->m_currAction = CAIAction();
    ASSERT_EQ(m_pMember->TalkTo(m_pSpeaker), CGameAIBase::ACTION_DONE);
    RunMessages();
    // The last case left the member with m_nEA 128 and a count of 1, and nothing resets it after
    // the loop, so this talk makes it 2.
    EXPECT_EQ(m_pMember->m_nTimesTalkedTo, 2);
    static_cast<CScreenWorld*>(m_pApp->GetScreenWorld())->EndDialog(0, 1);
    RunMessages();
}

TEST_F(DialogActionTest, ATalkOrderRefusesAPartnerThatLeavesOrCannotListen) {
    m_pSpeaker->MoveTo(Centre(15, 5));
    m_pMember->Enter(m_pArea, Centre(16, 5), FALSE);
    struct SCase {
        const char* szWhat;
        SHORT nPartnerAction;
        SHORT nOwnReported;
        DWORD nPartnerState;
        LONG bFrenzy;
        BOOL bTalks;
    };
    // Each refusing state is tried by itself, so dropping one of them from the check fails exactly
    // one case. State 0x2 refuses only together with frenzy, and the last two rows show that
    // neither of the pair is enough alone.
    const SCase aCases[] = {
        {"the partner leaves the area", 108, 0, 0, 0, FALSE},
        {"the partner leaves at once", 176, 0, 0, 0, FALSE},
        {"the talker leaves the area", 0, 108, 0, 0, FALSE},
        {"the talker leaves at once", 0, 176, 0, 0, FALSE},
        {"a partner in state 0x4", 0, 0, 0x4, 0, FALSE},
        {"a partner in state 0x8", 0, 0, 0x8, 0, FALSE},
        {"a partner in state 0x100000", 0, 0, 0x100000, 0, FALSE},
        {"a partner in state 0x80000000", 0, 0, 0x80000000, 0, FALSE},
        {"a partner in state 0x2 before a frenzied talker", 0, 0, 0x2, 1, FALSE},
        {"a partner in state 0x2 before a calm talker", 0, 0, 0x2, 0, TRUE},
        {"a frenzied talker and a partner in none of them", 0, 0, 0, 1, TRUE},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        m_pSpeaker->m_currAction = CAIAction();
        // The partner's departure is read from its current action but the talker's own from
        // m_nReportedAction. All four inputs are written in every case, so no row inherits a value
        // from the one before.
        m_pSpeaker->m_currAction.m_nId = c.nPartnerAction;
        m_pMember->m_nReportedAction = c.nOwnReported;
        m_pSpeaker->m_derivedStats.m_generalState = c.nPartnerState;
        m_pMember->m_bFrenzy = c.bFrenzy;
        EXPECT_EQ(m_pMember->TalkTo(m_pSpeaker) == CGameAIBase::ACTION_DONE, c.bTalks != FALSE);
        EXPECT_EQ(static_cast<CScreenWorld*>(m_pApp->GetScreenWorld())->m_bInDialog != FALSE, c.bTalks != FALSE);
        if (c.bTalks) static_cast<CScreenWorld*>(m_pApp->GetScreenWorld())->EndDialog(0, 1);
        RunMessages();
    }
    m_pSpeaker->m_derivedStats.m_generalState = 0;
    m_pMember->m_bFrenzy = 0;
    m_pMember->m_nReportedAction = 0;
}

TEST_F(DialogActionTest, TalkingEndsTheTalkersInvisibilityAndSanctuary) {
    m_pSpeaker->MoveTo(Centre(15, 5));
    m_pMember->Enter(m_pArea, Centre(16, 5), FALSE);
    m_pMember->m_derivedStats.m_generalState |= 0x10;
    m_pMember->m_derivedStats.SetStat(63, 1);
    ASSERT_EQ(m_pMember->TalkTo(m_pSpeaker), CGameAIBase::ACTION_DONE);
    std::vector<DWORD> aOpcodes;
    // The queue is read before the messages run, while the effects still wait in it. Only subtype
    // 1 addressed to the member is taken, and that check also has to come before the cast to
    // CMessageAddEffect.
    for (POSITION pos = m_pApp->m_cMessageHandler.m_lMessages.GetHeadPosition(); pos != nullptr;) {
        CMessage* p = static_cast<CMessage*>(m_pApp->m_cMessageHandler.m_lMessages.GetNext(pos));
        if (p->GetMsgSubType() != 1 || p->m_targetId != m_pMember->GetId()) continue;
        aOpcodes.push_back(static_cast<CMessageAddEffect*>(p)->m_pEffect->m_effectId);
    }
    // The whole list is compared, so the two effects must come in this order and with no third one
    // for the talker.
    EXPECT_EQ(aOpcodes, std::vector<DWORD>({136, 160}));
    static_cast<CScreenWorld*>(m_pApp->GetScreenWorld())->EndDialog(0, 1);
    RunMessages();
}

TEST_F(DialogActionTest, TheScriptedTalksStartWhereverThePartnerStands) {
    AddDialog("NAMED", json{{"states", json::array({{{"text", 6}, {"condition", "Always()"}, {"replies", json::array({{{"end", true}}})}}})}});
    AddDialog("SECOND", json{{"states", json::array({{{"text", 7}, {"condition", "Always()"}, {"replies", json::array({{{"end", true}}})}}})}});
    // Far apart, the pillar between them.
    m_pSpeaker->MoveTo(Centre(4, 9));
    m_pMember->Enter(m_pArea, Centre(30, 9), FALSE);
    m_pSpeaker->m_dialog = CResRef("FIRST");
    m_pSpeaker->m_secondDialog = CResRef("SECOND");
    struct SCase {
        SHORT nId;
        const char* szDialog;
    };
    // The order of the rows matters. 137 runs first and makes NAMED the speaker's own dialog, and
    // the check on m_dialog in the other two rows relies on that having happened. 168 gets the
    // same string but opens the second dialog instead.
    const SCase aCases[] = {{137, "NAMED"}, {198, "NAMED"}, {168, "SECOND"}};
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.nId);
        CAIAction cAction(c.nId, CAIObjectType(0, 0, 0, 0, 0, 0, 0, m_pMember->GetId()), 0, 0, 0);
        cAction.SetString1("NAMED");
        m_pSpeaker->SetCurrAction(cAction);
        EXPECT_EQ(m_pSpeaker->ExecuteAction(), CGameAIBase::ACTION_DONE);
        RunMessages();
        ASSERT_TRUE(Dialog().m_bStateShown);
        EXPECT_EQ(Dialog().m_idSpeaker, m_pSpeaker->GetId());
        EXPECT_TRUE(m_pSpeaker->m_dialog.IsEqualText("NAMED")) << "137 made the named dialog its own";
        EXPECT_TRUE(Dialog().m_cName.IsEqualText(c.szDialog));
        static_cast<CScreenWorld*>(m_pApp->GetScreenWorld())->EndDialog(0, 1);
        RunMessages();
    }
    EXPECT_EQ(m_pSpeaker->m_secondDialogPartner.m_nInstance, m_pMember->GetId()) << "168 remembers its partner";
    // A mute creature starts its second dialog all the same, but no other.
    m_pSpeaker->m_derivedStats.m_generalState |= 0x1000;
    ASSERT_FALSE(m_pSpeaker->CanPlayVoice(FALSE));
    // 198 and 168 are given the same speaker and partner in the same mute state, so the different
    // results come from the action alone: an error for the first, a talk for the second.
    m_pSpeaker->SetCurrAction(CAIAction(198, CAIObjectType(0, 0, 0, 0, 0, 0, 0, m_pMember->GetId()), 0, 0, 0));
    EXPECT_EQ(m_pSpeaker->ExecuteAction(), CGameAIBase::ACTION_ERROR);
    m_pSpeaker->SetCurrAction(CAIAction(168, CAIObjectType(0, 0, 0, 0, 0, 0, 0, m_pMember->GetId()), 0, 0, 0));
    EXPECT_EQ(m_pSpeaker->ExecuteAction(), CGameAIBase::ACTION_DONE);
    static_cast<CScreenWorld*>(m_pApp->GetScreenWorld())->EndDialog(0, 1);
    RunMessages();
    m_pSpeaker->m_derivedStats.m_generalState &= ~0x1000u;
    // 138 only names the dialog.
    CAIAction cSet(138, CAIObjectType(), 0, 0, 0);
    cSet.SetString1("OTHER");
    m_pSpeaker->SetCurrAction(cSet);
    EXPECT_EQ(m_pSpeaker->ExecuteAction(), CGameAIBase::ACTION_DONE);
    EXPECT_TRUE(m_pSpeaker->m_dialog.IsEqualText("OTHER"));
    EXPECT_FALSE(static_cast<CScreenWorld*>(m_pApp->GetScreenWorld())->m_bInDialog);
}

}  // namespace
