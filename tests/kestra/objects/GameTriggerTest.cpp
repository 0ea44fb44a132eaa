// Proximity regions fire for a creature whose position is inside while its
// launch point is not; they disarm unless they reset, and ignore creatures
// that are not the party's unless told otherwise.
#include <cstring>

#include "QueuedMessages.h"
#include "areas/AreasTestSupport.h"
#include "game/VntGame.h"
#include "effects/GameEffect.h"
#include "messages/MessageBaseActions.h"
#include "messages/MessageHandler.h"
#include "messages/MessageScriptState.h"
#include "objects/GameTrigger.h"
#include "objects/ObjectsTestSupport.h"
#include "screens/VntScreenWorld.h"

namespace {

// Each test puts a region and some creatures into the area REGION, calls the region directly and
// then reads what it posted. Messages are queued and not delivered, so the queue is the record of
// what the region did. It has to be emptied between steps, or a count would include earlier
// events.
class GameTriggerTest : public AreaTest {
protected:
    void SetUp() override {
        AreaTest::SetUp();
        // The search map has to exist before LoadArea reads the area.
        AddBitmap("REGIONSR", SearchRows(Room(30, 30)));
        m_pArea = LoadArea("REGION");
        ASSERT_NE(m_pArea, nullptr);
        // Loading may post messages of its own; the tests count from an empty queue.
        DropMessages();
    }
    void TearDown() override {
        DropMessages();
        // The party belongs to the game and not to the area, so it is emptied here before the base
        // class tears down.
        Game()->m_nCharacters = 0;
        AreaTest::TearDown();
    }
    // Makes an armed proximity region. It is entered in the area's sorted lists at once, because
    // tests use it without running a pass of the area that would sort them.
    CGameTrigger* MakeRegion(DWORD dwFlags) {
        CAreaFileTrigger r = RegionRecord("Trap01", CGameTrigger::KIND_PROXIMITY);
        r.m_dwFlags = dwFlags;
        r.m_trapped = 1;
        CGameTrigger* p = new CGameTrigger(m_pArea, r, nullptr, 0);
        EXPECT_NE(p->m_id, CGameObjectArray::INVALID_INDEX);
        m_pArea->UpdateSortedLists();
        return p;
    }
    enum EWho { STRANGER, MEMBER, FAMILIAR };
    CFakeCreature* AddCreature(const POINT& pt, BOOL bParty) { return AddCreatureOf(pt, bParty ? MEMBER : STRANGER); }
    // Strangers get the allegiance 255, members and familiars 2. A familiar is listed apart from
    // the party, so the allegiance alone does not make a member. The creature enters the area
    // first and joins the party second.
    CFakeCreature* AddCreatureOf(const POINT& pt, EWho eWho) {
        CFakeCreature* p = new CFakeCreature(Objects());
        p->m_typeAI = CAIObjectType(eWho == STRANGER ? 255 : 2);
        p->Enter(m_pArea, pt, FALSE);
        if (eWho == MEMBER) Game()->AddCharacterToParty(p->m_id, -1);
        if (eWho == FAMILIAR) Game()->AddCharacterToFamiliars(p->m_id);
        // The lists are sorted by position, so they are brought up to date after each arrival
        // before a region looks for creatures.
        m_pArea->UpdateSortedLists();
        return p;
    }
    // Event triggers nTrigger posted to nTarget.
    size_t Raised(LONG nTarget, SHORT nTrigger) {
        size_t n = 0;
        CPtrList& l = m_pApp->m_cMessageHandler.m_lMessages;
        POSITION pos = l.GetHeadPosition();
        while (pos != nullptr) {
            // GetNext returns the current entry and moves pos on to the following one, so the loop
            // visits each message once.
            CMessage* p = static_cast<CMessage*>(l.GetNext(pos));
            // Subtype 52 marks a CMessageAddTrigger. It is tested first because the cast in the
            // last condition is valid for that type alone.
            if (p->GetMsgSubType() == 52 && p->m_targetId == nTarget &&
                static_cast<CMessageAddTrigger*>(p)->m_trigger.m_nId == nTrigger) {
                n++;
            }
        }
        return n;
    }
    size_t Entered(LONG nRegion) { return Raised(nRegion, CGameTrigger::TRIGGER_ENTERED); }
    void DropMessages() {
        DropQueuedMessages(m_pApp);
    }
    // Every pass, whatever the update mask.
    static constexpr DWORD ANY_TICK = 0;

    CGameArea* m_pArea = nullptr;
};

TEST_F(GameTriggerTest, ARegionFiresOnceForACreatureThatWalkedIn) {
    struct Case {
        const char* szWhat;
        DWORD dwFlags;
        EWho eWho;
        // Counts of entry triggers: the first pass sees the first creature inside, and the later
        // one sees the second creature after it has moved in.
        size_t nFirstPass;
        size_t nSecondCreature;
        // Whether the trap is still armed at the end. A member sets off a plain trap in the first
        // pass, which clears m_trapped from 1 to 0, so the second newcomer raises nothing. With
        // FLAG_RESET_TRAP it stays 1 and both are counted.
        SHORT nTrappedAfter;
    };
    const Case cases[] = {
        {"a party member disarms it", 0, MEMBER, 1, 0, 0},
        {"a resetting trap fires for each newcomer", CGameTrigger::FLAG_RESET_TRAP, MEMBER, 1, 1, 1},
        {"a stranger does not fire it", 0, STRANGER, 0, 0, 1},
        {"unless any creature may", CGameTrigger::FLAG_ANY_CREATURE, STRANGER, 1, 0, 0},
        {"a familiar fires it as a member does", 0, FAMILIAR, 1, 0, 0},
    };
    for (const Case& c : cases) {
        CGameTrigger* pRegion = MakeRegion(c.dwFlags);
        // A zero mask makes each call a pass of the region's own slot.
        pRegion->m_AIUpdateMask = 0;
        CFakeCreature* pInside = AddCreatureOf({150, 130}, c.eWho);
        // Starts well away from the region, so the first pass counts one creature and not two.
        CFakeCreature* pOutside = AddCreatureOf({400, 300}, c.eWho);
        EXPECT_TRUE(pRegion->IsProcessed(TRUE, ANY_TICK)) << c.szWhat;
        EXPECT_EQ(Entered(pRegion->m_id), c.nFirstPass) << c.szWhat;
        DropMessages();
        // The same creature standing still does not fire it again.
        pRegion->IsProcessed(TRUE, ANY_TICK);
        EXPECT_EQ(Entered(pRegion->m_id), 0u) << c.szWhat;
        // A second creature walks in.
        pOutside->MoveTo({160, 140});
        // Without this the lists would still hold the second creature at its old place.
        m_pArea->UpdateSortedLists();
        pRegion->IsProcessed(TRUE, ANY_TICK);
        EXPECT_EQ(Entered(pRegion->m_id), c.nSecondCreature) << c.szWhat;
        EXPECT_EQ(pRegion->m_trapped, c.nTrappedAfter) << c.szWhat;
        DropMessages();
        // Both calls are made for every kind of creature, and before Leave, while the ids still
        // stand for objects in the area. Members are cleared by the party count below.
        Game()->RemoveCharacterFromFamiliars(pInside->m_id);
        Game()->RemoveCharacterFromFamiliars(pOutside->m_id);
        pInside->Leave();
        pOutside->Leave();
        pRegion->RemoveFromArea();
        Game()->m_nCharacters = 0;
    }
}

// Which passes look at a region, and which creatures a host's region lets
// by: one party member stands inside a fresh region in each case.
TEST_F(GameTriggerTest, ARegionIsLookedAtInItsOwnPassesAndLetsAHostsTrapRemoverBy) {
    // Each row sets the conditions of one pass. bProcessed is what IsProcessed returns and nFired
    // how many entry triggers it posted. The two can differ: an unarmed region with a script is
    // processed for the script's sake but raises no trap entry.
    struct Case {
        const char* szWhat;
        const char* szArea;
        DWORD dwFlags;
        SHORT nTrapped;
        const char* szScript;
        BOOL bClockRuns;
        BOOL bOwnSlot;
        LONG nTutorial;
        BOOL bHosting;
        BOOL bRemovingTrap;
        BOOL bProcessed;
        size_t nFired;
    };
    const DWORD TUTORIAL = CGameTrigger::FLAG_TUTORIAL;
    const Case cases[] = {
        {"a pass of its own slot", "REGION", 0, 1, "", TRUE, TRUE, 0, FALSE, FALSE, TRUE, 1},
        {"another slot's pass", "REGION", 0, 1, "", TRUE, FALSE, 0, FALSE, FALSE, FALSE, 0},
        {"the clock stopped", "REGION", 0, 1, "", FALSE, TRUE, 0, FALSE, FALSE, FALSE, 0},
        {"every pass in AR6010", "AR6010", 0, 1, "", FALSE, FALSE, 0, FALSE, FALSE, TRUE, 1},
        {"every pass in AR6006", "AR6006", 0, 1, "", TRUE, FALSE, 0, FALSE, FALSE, TRUE, 1},
        {"a tutorial region, the tutorial off", "REGION", TUTORIAL, 1, "", TRUE, TRUE, 0, FALSE, FALSE, FALSE, 0},
        {"a tutorial region, the tutorial on", "REGION", TUTORIAL, 1, "", TRUE, TRUE, 1, FALSE, FALSE, TRUE, 1},
        {"unarmed without a script", "REGION", 0, 0, "", TRUE, TRUE, 0, FALSE, FALSE, FALSE, 0},
        {"unarmed with a script", "REGION", 0, 0, "TRAPS1", TRUE, TRUE, 0, FALSE, FALSE, TRUE, 0},
        {"a host lets a trap remover by", "REGION", 0, 1, "", TRUE, TRUE, 0, TRUE, TRUE, TRUE, 0},
        {"a host's region fires for the others", "REGION", 0, 1, "", TRUE, TRUE, 0, TRUE, FALSE, TRUE, 1},
        {"alone, a trap remover fires it", "REGION", 0, 1, "", TRUE, TRUE, 0, FALSE, TRUE, TRUE, 1},
    };
    CNetwork& cNet = m_pApp->cNetwork;
    for (const Case& c : cases) {
        // The region goes by the area's name, so renaming the loaded area is enough to test AR6010
        // and AR6006. The real name is put back after the loop.
        m_pArea->m_resRef = CResRef(c.szArea);
        CAreaFileTrigger r = RegionRecord("Trap01", CGameTrigger::KIND_PROXIMITY);
        r.m_dwFlags = c.dwFlags;
        r.m_trapped = c.nTrapped;
        // Copies the letters without a terminator, and nothing at all for a row without a script.
        memcpy(r.m_scriptName, c.szScript, strlen(c.szScript));
        CGameTrigger* pRegion = new CGameTrigger(m_pArea, r, nullptr, 0);
        ASSERT_NE(pRegion->m_id, CGameObjectArray::INVALID_INDEX) << c.szWhat;
        // Here the slot matters, unlike in the other tests: the low eight bits of the tick are
        // compared with those of the id.
        pRegion->m_AIUpdateMask = 0xFF;
        CFakeCreature* pInside = AddCreatureOf({150, 130}, MEMBER);
        // The portrait number shows that the creature really joined; otherwise a row that expects
        // no trigger could pass with a mere stranger inside.
        ASSERT_NE(Game()->GetCharacterPortraitNum(pInside->m_id), -1) << c.szWhat;
        Game()->m_cOptions.m_nTutorialState = c.nTutorial;
        // The host controls its regions.
        pRegion->m_remotePlayerID = static_cast<LONG>(cNet.m_idLocalPlayer.load());
        if (c.bRemovingTrap) {
            // Starting the trap removal tells every machine so.
            pInside->SetCurrAction(CAIAction(CGameTrigger::ACTION_REMOVE_TRAP, pRegion->m_typeAI, 0, 0, 0));
            // The region learns of the removal from the state this message sets, so subtype 107 is
            // run while the others stay queued. It comes before DropMessages, which would throw it
            // away.
            RunQueuedMessages(m_pApp, 107);
        }
        DropMessages();
        // The session is open around the one call under test only, so that setting up and clearing
        // away run as in a game played alone.
        cNet.m_bSessionOpen = c.bHosting;
        cNet.m_bSessionHosting = c.bHosting;
        // The id as tick matches its own slot. The complement differs in every bit and cannot
        // match under the mask: for an id of 5 the low eight bits are 0x05 against 0xFA.
        const DWORD nTick = c.bOwnSlot ? static_cast<DWORD>(pRegion->m_id) : ~static_cast<DWORD>(pRegion->m_id);
        EXPECT_EQ(pRegion->IsProcessed(c.bClockRuns, nTick), c.bProcessed) << c.szWhat;
        cNet.m_bSessionOpen = FALSE;
        cNet.m_bSessionHosting = FALSE;
        EXPECT_EQ(Entered(pRegion->m_id), c.nFired) << c.szWhat;
        DropMessages();
        Game()->m_cOptions.m_nTutorialState = 0;
        // Taken out of the party by name here, so the next row's creature is again the single
        // member inside.
        Game()->RemoveCharacterFromParty(pInside->m_id, nullptr);
        pInside->Leave();
        pRegion->RemoveFromArea();
    }
    m_pArea->m_resRef = CResRef("REGION");
}

TEST_F(GameTriggerTest, InANetworkGameTheWholePartyHearsACreatureWalkIn) {
    // Heard by a member far off and by the one that walked in, playing alone
    // (provider 0) and in a network game (provider 1).
    size_t aFar[2] = {0, 0};
    size_t aInside[2] = {0, 0};
    for (int nProvider = 0; nProvider < 2; nProvider++) {
        m_pApp->cNetwork.m_nServiceProvider = nProvider;
        CGameTrigger* pRegion = MakeRegion(0);
        pRegion->m_AIUpdateMask = 0;
        // Far from the region, so what it hears beyond a game played alone comes from the network
        // rule and not from being near.
        CFakeCreature* pFar = AddCreatureOf({470, 350}, MEMBER);
        CFakeCreature* pInside = AddCreatureOf({150, 130}, MEMBER);
        EXPECT_TRUE(pRegion->IsProcessed(TRUE, ANY_TICK));
        // Exactly one entry must have fired; without it both hearing counts would say nothing
        // about the rule.
        ASSERT_EQ(Entered(pRegion->m_id), 1u) << "provider " << nProvider;
        aFar[nProvider] = Raised(pFar->m_id, CGameTrigger::TRIGGER_HEARD_ENTERING);
        aInside[nProvider] = Raised(pInside->m_id, CGameTrigger::TRIGGER_HEARD_ENTERING);
        // The second round has to count from an empty queue.
        DropMessages();
        pInside->Leave();
        pFar->Leave();
        pRegion->RemoveFromArea();
        Game()->m_nCharacters = 0;
    }
    m_pApp->cNetwork.m_nServiceProvider = 0;
    // The counts are compared with those of the game played alone, so the test does not depend on
    // how many hear an entry by distance.
    EXPECT_EQ(aFar[1], aFar[0] + 1) << "every other member hears it in a network game";
    EXPECT_EQ(aInside[1], aInside[0]) << "the creature that walked in is not told again";
}

TEST_F(GameTriggerTest, AnInformationRegionsTextStandsAboveThePointItReports) {
    struct Case {
        const char* szWhat;
        DWORD dwFlags;
        POINT ptText;
    };
    // The box's centre is (300, 230); a text without its font has no lines
    // and stands the margin of 15 pixels up. The view shows the area from
    // (0, 0), wide enough that no text is pushed back into it.
    m_pArea->m_cVantorel.m_rViewport = {0, 0, 640, 480};
    const Case cases[] = {
        {"over the box's centre", 0, {300, 215}},
        {"over the point it reports instead", CGameTrigger::FLAG_ALTERNATIVE_POINT, {260, 165}},
    };
    for (const Case& c : cases) {
        CAreaFileTrigger r = RegionRecord("Sign", CGameTrigger::KIND_INFORMATION);
        // Left, top, right, bottom: the centre is (250 + 350) / 2 = 300 and (200 + 260) / 2 = 230.
        const WORD aBox[4] = {250, 200, 350, 260};
        memcpy(r.m_bounds, aBox, sizeof(aBox));
        r.m_dwFlags = c.dwFlags;
        r.m_infoText = 1001;
        // Both cases carry the alternative point, so the flag alone decides whether it is used.
        // With it the text stands at 180 - 15 = 165.
        r.m_alternativeX = 260;
        r.m_alternativeY = 180;
        CGameTrigger* pRegion = new CGameTrigger(m_pArea, r, nullptr, 0);
        ASSERT_NE(pRegion->m_id, CGameObjectArray::INVALID_INDEX);
        CFakeCreature* pMember = AddCreature({300, 300}, TRUE);
        Game()->GetGroup()->Add(pMember->m_id);

        // Both cases click the same spot, so in the second one the text cannot have taken its
        // place from the click.
        pRegion->OnActionButton({300, 230});
        // An id of 0 stands for no text, and the lookup below needs a real one.
        ASSERT_NE(pRegion->m_textObjectId, 0) << c.szWhat;
        CGameObject* pText = nullptr;
        ASSERT_EQ(Objects().GetShare(pRegion->m_textObjectId, CGameObjectArray::THREAD_ASYNCH, &pText),
                  CGameObjectArray::SUCCESS)
            << c.szWhat;
        EXPECT_EQ(pText->GetPos()->x, c.ptText.x) << c.szWhat;
        EXPECT_EQ(pText->GetPos()->y, c.ptText.y) << c.szWhat;
        // A text without its font never ends on its own, so it is removed by hand.
        pText->RemoveFromArea();
        Game()->GetGroup()->RemoveAll();
        DropMessages();
        pMember->Leave();
        pRegion->RemoveFromArea();
        Game()->m_nCharacters = 0;
    }
}

TEST_F(GameTriggerTest, AFoundTrapIsToldToEveryMachineAndHighlighted) {
    struct Case {
        const char* szWhat;
        DWORD dwFlags;
        WORD nDifficulty;
        SHORT nDetectedBefore;
        SHORT nDetectedAfter;
        // Machines are told only when the trap changes from hidden to found. This counts both the
        // trigger to the region's script and the status message, which go out together.
        size_t nTold;
        SHORT nHighlight;
    };
    const Case cases[] = {
        {"a detectable trap is found", CGameTrigger::FLAG_TRAP_DETECTABLE, 50, 0, 1, 1,
         CGameTrigger::HIGHLIGHT_DETECTED},
        {"a trap of difficulty 100 is not", CGameTrigger::FLAG_TRAP_DETECTABLE, 100, 0, 0, 0, 0},
        {"nor one that no search reveals", 0, 50, 0, 0, 0, 0},
        {"a trap found before only lights up", CGameTrigger::FLAG_TRAP_DETECTABLE, 50, 1, 1, 0,
         CGameTrigger::HIGHLIGHT_DETECTED},
    };
    for (const Case& c : cases) {
        CGameTrigger* pRegion = MakeRegion(c.dwFlags);
        pRegion->m_trapDetectionDifficulty = c.nDifficulty;
        pRegion->m_trapDetected = c.nDetectedBefore;
        // A highlight already under way: detecting the trap again has to set it to the full time,
        // although nothing is announced.
        if (c.nDetectedBefore != 0) pRegion->m_highlightTime = 3;
        CGameEffect* pEffect = new CGameEffect();
        pEffect->m_effectId = CGameTrigger::EFFECT_DETECT_TRAPS;
        // The effect works as it is added; the results are read straight after, with no update in
        // between.
        pRegion->AddEffect(pEffect, 0, FALSE, 0);
        EXPECT_EQ(pRegion->m_trapDetected, c.nDetectedAfter) << c.szWhat;
        EXPECT_EQ(pRegion->m_highlightTime, c.nHighlight) << c.szWhat;
        EXPECT_EQ(Raised(pRegion->m_id, CGameTrigger::TRIGGER_TRAP_DETECTED), c.nTold) << c.szWhat;
        const std::vector<CMessage*> aFlags = QueuedMessages(m_pApp, 62);
        // This has to stop the test on a mismatch, since aFlags[0] is read next when a message is
        // expected.
        ASSERT_EQ(aFlags.size(), c.nTold) << c.szWhat;
        if (c.nTold != 0) {
            const CMessageTrapStatus* p = static_cast<const CMessageTrapStatus*>(aFlags[0]);
            // The message carries the region's whole trap state, so a receiver can take it over
            // without asking for the rest.
            EXPECT_EQ(p->m_targetId, pRegion->m_id) << c.szWhat;
            EXPECT_EQ(p->m_nTrapDetected, 1) << c.szWhat;
            EXPECT_EQ(p->m_nTrapped, 1) << c.szWhat;
            EXPECT_EQ(p->m_dwFlags, c.dwFlags) << c.szWhat;
        }
        // The pointers in aFlags refer to queued messages and are not used after this.
        DropMessages();
        pRegion->RemoveFromArea();
    }
}

TEST_F(GameTriggerTest, ADeactivatedRegionIsNeitherProcessedNorPicked) {
    CGameTrigger* pRegion = MakeRegion(CGameTrigger::FLAG_DEACTIVATED);
    // A member standing inside would set off an active region of this kind.
    CFakeCreature* pInside = AddCreature({150, 130}, TRUE);
    EXPECT_FALSE(pRegion->IsProcessed(TRUE, ANY_TICK));
    EXPECT_EQ(Entered(pRegion->m_id), 0u);
    EXPECT_FALSE(pRegion->IsOver({150, 130}));
    pInside->Leave();
    pRegion->RemoveFromArea();
}

TEST_F(GameTriggerTest, AClickedTravelRegionSendsTheGroupAndShowsItsText) {
    CAreaFileTrigger r = RegionRecord("ToInn", CGameTrigger::KIND_TRAVEL);
    r.m_dwFlags = CGameTrigger::FLAG_ALTERNATIVE_POINT;
    r.m_infoText = 1001;
    r.m_alternativeX = 40;
    r.m_alternativeY = 50;
    CGameTrigger* pRegion = new CGameTrigger(m_pArea, r, nullptr, 0);
    ASSERT_NE(pRegion->m_id, CGameObjectArray::INVALID_INDEX);
    CFakeCreature* pMember = AddCreature({300, 300}, TRUE);
    CGameGroup* pGroup = Game()->GetGroup();
    pGroup->Add(pMember->m_id);
    // A reference to the live list, cleared first so that its size counts the lines of this test's
    // clicks.
    std::deque<CString>& lText = static_cast<CScreenWorld*>(m_pApp->GetScreenWorld())->m_lTextLines;
    lText.clear();

    pRegion->OnActionButton({150, 130});
    // One click gives two orders in a fixed sequence: leaving the area comes first, then the walk
    // to the point.
    ASSERT_EQ(pGroup->m_lOrders.size(), 2u);
    EXPECT_EQ(pGroup->m_lOrders[0].m_cAction.m_nId, CGameTrigger::ACTION_LEAVE_AREA);
    EXPECT_EQ(pGroup->m_lOrders[1].m_cAction.m_nId, CGameTrigger::ACTION_MOVE_TO_POINT);
    EXPECT_EQ(pGroup->m_lOrders[1].m_pt.x, 40) << "the alternative point";
    EXPECT_EQ(pGroup->m_lOrders[1].m_pt.y, 50);
    // The member also remembers which region it is to travel through.
    EXPECT_EQ(pMember->m_nTravelRegion, pRegion->m_id);
    ASSERT_EQ(lText.size(), 1u);
    EXPECT_EQ(lText.back(), CString("Hello there"));
    // The region's script hears the click, with the leader as the clicker.
    CPtrList& l = m_pApp->m_cMessageHandler.m_lMessages;
    ASSERT_FALSE(l.IsEmpty());
    // The click's trigger is expected at the head of the queue, posted before anything the orders
    // may add.
    CMessage* p = static_cast<CMessage*>(l.GetHead());
    ASSERT_EQ(p->GetMsgSubType(), 52);
    const CAITrigger& cTrigger = static_cast<CMessageAddTrigger*>(p)->m_trigger;
    EXPECT_EQ(cTrigger.m_nId, CGameTrigger::TRIGGER_CLICKED);
    // 2 is the allegiance AddCreatureOf gives a party member, so the trigger names the leader and
    // not the region.
    EXPECT_EQ(cTrigger.m_object.m_nEA, 2);

    // Without a selection the click sends nobody and says nothing.
    pGroup->RemoveAll();
    pGroup->m_lOrders.clear();
    DropMessages();
    pRegion->OnActionButton({150, 130});
    EXPECT_TRUE(pGroup->m_lOrders.empty());
    // l still refers to the handler's own list, so it shows the state after the second click. The
    // text list was not cleared, and its size of 1 means that no line was added.
    EXPECT_TRUE(l.IsEmpty());
    EXPECT_EQ(lText.size(), 1u);
    pMember->Leave();
    pRegion->RemoveFromArea();
}

TEST_F(GameTriggerTest, ADetectedTrapTakesTheThievingClickAndEndsIt) {
    CGameTrigger* pRegion = MakeRegion(0);
    CFakeCreature* pMember = AddCreature({300, 300}, TRUE);
    CGameGroup* pGroup = Game()->GetGroup();
    pGroup->Add(pMember->m_id);
    // Mode 2 with the thieving cursor is the pointer used on traps; the region checks it together
    // with m_trapDetected.
    Game()->m_nTargetingMode = 2;
    Game()->m_nTargetingCursor = CGameTrigger::KIND_THIEVING;
    pRegion->OnActionButton({150, 130});
    EXPECT_TRUE(pGroup->m_lOrders.empty()) << "an undetected trap passes the click on";
    // The pointer stays armed, so the player can still use it on something else.
    EXPECT_EQ(Game()->m_nTargetingMode, 2);
    pRegion->m_trapDetected = 1;
    pRegion->OnActionButton({150, 130});
    // The first click left no order, so this one comes from the second. Taking the click also ends
    // the targeting mode, from 2 to 0.
    ASSERT_EQ(pGroup->m_lOrders.size(), 1u);
    EXPECT_EQ(pGroup->m_lOrders[0].m_cAction.m_nId, CGameTrigger::ACTION_REMOVE_TRAP);
    EXPECT_EQ(Game()->m_nTargetingMode, 0);
    pMember->Leave();
    pRegion->RemoveFromArea();
}

TEST_F(GameTriggerTest, TheOutlineShowsATargetedOrHighlightedTrapAndTheRegionDisplay) {
    CGameTrigger* pRegion = MakeRegion(0);
    const DWORD N = CGameTrigger::COLOR_NONE;
    // bPicked says whether the pointer is over the region. Only the target colour needs it; a
    // highlight and the region display show without it.
    const struct {
        SHORT nDetected;
        SHORT nHighlight;
        SHORT nMode;
        BOOL bPicked;
        BOOL bShowRegions;
        DWORD nColor;
        const char* szWhy;
    } aCases[] = {
        {0, 0, 0, TRUE, FALSE, N, "nothing to show"},
        {1, 0, 2, TRUE, FALSE, CGameTrigger::COLOR_TARGET, "a found trap under a thieving pointer"},
        {0, 0, 2, TRUE, FALSE, N, "a trap not found is no target"},
        {1, 0, 2, FALSE, FALSE, N, "not under the pointer"},
        {1, 3, 0, FALSE, FALSE, CGameTrigger::COLOR_HIGHLIGHT, "highlighted"},
        {0, 0, 0, FALSE, TRUE, CGameTrigger::COLOR_REGION, "the region display shows every region"},
    };
    for (const auto& c : aCases) {
        pRegion->m_trapDetected = c.nDetected;
        pRegion->m_highlightTime = c.nHighlight;
        Game()->m_nTargetingMode = c.nMode;
        // The cursor is the same in each case, so the mode decides whether the pointer counts as
        // thieving.
        Game()->m_nTargetingCursor = CGameTrigger::KIND_THIEVING;
        Game()->m_bShowRegions = c.bShowRegions;
        EXPECT_EQ(pRegion->GetOutlineColor(c.bPicked), c.nColor) << c.szWhy;
    }
    // These settings belong to the game object and not to the region, so they are put back by
    // hand.
    Game()->m_nTargetingMode = 0;
    Game()->m_bShowRegions = FALSE;
    pRegion->RemoveFromArea();
}

}  // namespace
