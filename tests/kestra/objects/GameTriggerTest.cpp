// Proximity regions fire for a creature whose position is inside while its
// launch point is not; they disarm unless they reset, and ignore creatures
// that are not the party's unless told otherwise.
#include "QueuedMessages.h"
#include "areas/AreasTestSupport.h"
#include "game/VntGame.h"
#include "messages/MessageHandler.h"
#include "messages/MessageScriptState.h"
#include "objects/GameTrigger.h"
#include "objects/ObjectsTestSupport.h"
#include "screens/VntScreenWorld.h"

namespace {

class GameTriggerTest : public AreaTest {
protected:
    void SetUp() override {
        AreaTest::SetUp();
        AddBitmap("REGIONSR", SearchRows(Room(30, 30)));
        m_pArea = LoadArea("REGION");
        ASSERT_NE(m_pArea, nullptr);
        DropMessages();
    }
    void TearDown() override {
        DropMessages();
        Game()->m_nCharacters = 0;
        AreaTest::TearDown();
    }
    CGameTrigger* MakeRegion(DWORD dwFlags) {
        CAreaFileTrigger r = RegionRecord("Trap01", CGameTrigger::KIND_PROXIMITY);
        r.m_dwFlags = dwFlags;
        r.m_trapped = 1;
        CGameTrigger* p = new CGameTrigger(m_pArea, r, nullptr, 0);
        EXPECT_NE(p->m_id, CGameObjectArray::INVALID_INDEX);
        m_pArea->UpdateSortedLists();
        return p;
    }
    CFakeCreature* AddCreature(const POINT& pt, BOOL bParty) {
        CFakeCreature* p = new CFakeCreature(Objects());
        p->m_typeAI = CAIObjectType(bParty ? 2 : 255);
        p->Enter(m_pArea, pt, FALSE);
        if (bParty) Game()->AddCharacterToParty(p->m_id, -1);
        m_pArea->UpdateSortedLists();
        return p;
    }
    size_t Entered(LONG nRegion) {
        size_t n = 0;
        CPtrList& l = m_pApp->m_cMessageHandler.m_lMessages;
        POSITION pos = l.GetHeadPosition();
        while (pos != nullptr) {
            CMessage* p = static_cast<CMessage*>(l.GetNext(pos));
            if (p->GetMsgSubType() == 52 && p->m_targetId == nRegion &&
                static_cast<CMessageAddTrigger*>(p)->m_trigger.m_nId == CGameTrigger::TRIGGER_ENTERED) {
                n++;
            }
        }
        return n;
    }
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
        BOOL bParty;
        size_t nFirstPass;
        size_t nSecondCreature;
        SHORT nTrappedAfter;
    };
    const Case cases[] = {
        {"a party member disarms it", 0, TRUE, 1, 0, 0},
        {"a resetting trap fires for each newcomer", CGameTrigger::FLAG_RESET_TRAP, TRUE, 1, 1, 1},
        {"a stranger does not fire it", 0, FALSE, 0, 0, 1},
        {"unless any creature may", CGameTrigger::FLAG_ANY_CREATURE, FALSE, 1, 0, 0},
    };
    for (const Case& c : cases) {
        CGameTrigger* pRegion = MakeRegion(c.dwFlags);
        pRegion->m_AIUpdateMask = 0;
        CFakeCreature* pInside = AddCreature({150, 130}, c.bParty);
        CFakeCreature* pOutside = AddCreature({400, 300}, c.bParty);
        EXPECT_TRUE(pRegion->IsProcessed(TRUE, ANY_TICK)) << c.szWhat;
        EXPECT_EQ(Entered(pRegion->m_id), c.nFirstPass) << c.szWhat;
        DropMessages();
        // The same creature standing still does not fire it again.
        pRegion->IsProcessed(TRUE, ANY_TICK);
        EXPECT_EQ(Entered(pRegion->m_id), 0u) << c.szWhat;
        // A second creature walks in.
        pOutside->MoveTo({160, 140});
        m_pArea->UpdateSortedLists();
        pRegion->IsProcessed(TRUE, ANY_TICK);
        EXPECT_EQ(Entered(pRegion->m_id), c.nSecondCreature) << c.szWhat;
        EXPECT_EQ(pRegion->m_trapped, c.nTrappedAfter) << c.szWhat;
        DropMessages();
        pInside->Leave();
        pOutside->Leave();
        pRegion->RemoveFromArea();
        Game()->m_nCharacters = 0;
    }
}

TEST_F(GameTriggerTest, ADeactivatedRegionIsNeitherProcessedNorPicked) {
    CGameTrigger* pRegion = MakeRegion(CGameTrigger::FLAG_DEACTIVATED);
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
    std::deque<CString>& lText = static_cast<CScreenWorld*>(m_pApp->GetScreenWorld())->m_lTextLines;
    lText.clear();

    pRegion->OnActionButton({150, 130});
    ASSERT_EQ(pGroup->m_lOrders.size(), 2u);
    EXPECT_EQ(pGroup->m_lOrders[0].m_cAction.m_nId, CGameTrigger::ACTION_LEAVE_AREA);
    EXPECT_EQ(pGroup->m_lOrders[1].m_cAction.m_nId, CGameTrigger::ACTION_MOVE_TO_POINT);
    EXPECT_EQ(pGroup->m_lOrders[1].m_pt.x, 40) << "the alternative point";
    EXPECT_EQ(pGroup->m_lOrders[1].m_pt.y, 50);
    EXPECT_EQ(pMember->m_nTravelRegion, pRegion->m_id);
    ASSERT_EQ(lText.size(), 1u);
    EXPECT_EQ(lText.back(), CString("Hello there"));
    // The region's script hears the click, with the leader as the clicker.
    CPtrList& l = m_pApp->m_cMessageHandler.m_lMessages;
    ASSERT_FALSE(l.IsEmpty());
    CMessage* p = static_cast<CMessage*>(l.GetHead());
    ASSERT_EQ(p->GetMsgSubType(), 52);
    const CAITrigger& cTrigger = static_cast<CMessageAddTrigger*>(p)->m_trigger;
    EXPECT_EQ(cTrigger.m_nId, CGameTrigger::TRIGGER_CLICKED);
    EXPECT_EQ(cTrigger.m_object.m_nEA, 2);

    // Without a selection the click sends nobody and says nothing.
    pGroup->RemoveAll();
    pGroup->m_lOrders.clear();
    DropMessages();
    pRegion->OnActionButton({150, 130});
    EXPECT_TRUE(pGroup->m_lOrders.empty());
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
    Game()->m_nTargetingMode = 2;
    Game()->m_nTargetingCursor = CGameTrigger::KIND_THIEVING;
    pRegion->OnActionButton({150, 130});
    EXPECT_TRUE(pGroup->m_lOrders.empty()) << "an undetected trap passes the click on";
    EXPECT_EQ(Game()->m_nTargetingMode, 2);
    pRegion->m_trapDetected = 1;
    pRegion->OnActionButton({150, 130});
    ASSERT_EQ(pGroup->m_lOrders.size(), 1u);
    EXPECT_EQ(pGroup->m_lOrders[0].m_cAction.m_nId, CGameTrigger::ACTION_REMOVE_TRAP);
    EXPECT_EQ(Game()->m_nTargetingMode, 0);
    pMember->Leave();
    pRegion->RemoveFromArea();
}

TEST_F(GameTriggerTest, TheOutlineShowsATargetedOrHighlightedTrapAndTheRegionDisplay) {
    CGameTrigger* pRegion = MakeRegion(0);
    const DWORD N = CGameTrigger::COLOR_NONE;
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
        Game()->m_nTargetingCursor = CGameTrigger::KIND_THIEVING;
        Game()->m_bShowRegions = c.bShowRegions;
        EXPECT_EQ(pRegion->GetOutlineColor(c.bPicked), c.nColor) << c.szWhy;
    }
    Game()->m_nTargetingMode = 0;
    Game()->m_bShowRegions = FALSE;
    pRegion->RemoveFromArea();
}

}  // namespace
