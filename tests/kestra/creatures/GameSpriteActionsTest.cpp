// A click on a door reaches the selected party member through the group, and
// the member beside the door opens or closes it; the rest of the group stop.
#include <memory>

#include "DoorTestSupport.h"
#include "QueuedMessages.h"
#include "areas/AreasTestSupport.h"
#include "creatures/GameSprite.h"
#include "game/GameGroup.h"
#include "game/VntGame.h"
#include "messages/Message.h"
#include "messages/MessageHandler.h"
#include "objects/GameDoor.h"

namespace {

constexpr SHORT ACTION_USE_DOOR = 142;
constexpr SHORT ACTION_MOVE_TO_POINT = 23;
constexpr BYTE EA_PLAYER = 2;

class GameSpriteActionsTest : public AreaTest {
protected:
    void SetUp() override {
        AreaTest::SetUp();
        AddBitmap("UDOORSR", SearchRows(Room(20, 16)));
        m_pArea = LoadArea("UDOOR");
        ASSERT_NE(m_pArea, nullptr);
        m_pDoor = MakeTestDoor(m_pArea);
        Game()->m_worldTime.m_active = TRUE;
    }
    void TearDown() override {
        Game()->GetGroup()->RemoveAll();
        Game()->m_nCharacters = 0;
        for (CFakeCreature* p : m_apCreatures) p->Leave();
        m_pDoor->RemoveFromArea();
        DropQueuedMessages(m_pApp);
        AreaTest::TearDown();
    }

    // A creature of the players' allegiance in the area; a party member (and
    // selected) when asked.
    CFakeCreature* AddCreature(const POINT& pt, BOOL bParty, BOOL bSelected) {
        CFakeCreature* p = new CFakeCreature(Objects());
        CAIObjectType cType(*p->GetAIType());
        cType.m_nEA = EA_PLAYER;
        p->SetAITypeAll(cType, TRUE, TRUE);
        p->Enter(m_pArea, pt, FALSE);
        if (bParty) Game()->AddCharacterToParty(p->m_id, -1);
        if (bSelected) Game()->GetGroup()->Add(p->m_id);
        m_apCreatures.push_back(p);
        return p;
    }
    CAIAction UseDoorAction() const { return CAIAction(ACTION_USE_DOOR, m_pDoor->m_typeAI, 0, 0, 0); }
    // The creature's queue, oldest first.
    static std::vector<SHORT> Queue(CGameAIBase* p) {
        std::vector<SHORT> a;
        POSITION pos = p->m_actionQueue.GetHeadPosition();
        while (pos != nullptr) a.push_back(p->m_actionQueue.GetNext(pos)->m_nId);
        return a;
    }

    CGameArea* m_pArea = nullptr;
    CGameDoor* m_pDoor = nullptr;
    std::vector<CFakeCreature*> m_apCreatures;
};

TEST_F(GameSpriteActionsTest, AGroupActionReachesEveryMembersQueue) {
    CFakeCreature* pFirst = AddCreature({60, 72}, TRUE, TRUE);
    CFakeCreature* pSecond = AddCreature({200, 100}, TRUE, TRUE);
    CFakeCreature* pOther = AddCreature({220, 100}, TRUE, FALSE);
    pSecond->AddAction(CAIAction(ACTION_MOVE_TO_POINT, POINT{10, 10}, 0, 0));
    CGameGroup* pGroup = Game()->GetGroup();

    // Each member is sent the action, which goes to the front of its queue
    // when the message runs.
    pGroup->GroupAction(UseDoorAction(), FALSE, nullptr);
    EXPECT_TRUE(Queue(pFirst).empty()) << "not before the message runs";
    m_pApp->m_cMessageHandler.ProcessMessages();
    EXPECT_EQ(Queue(pFirst), std::vector<SHORT>({ACTION_USE_DOOR}));
    EXPECT_EQ(Queue(pSecond), std::vector<SHORT>({ACTION_USE_DOOR, ACTION_MOVE_TO_POINT}));
    EXPECT_TRUE(pSecond->m_bInterruptPending);
    EXPECT_TRUE(Queue(pOther).empty());

    pGroup->GroupAction(UseDoorAction(), TRUE, nullptr);
    m_pApp->m_cMessageHandler.ProcessMessages();
    EXPECT_EQ(Queue(pFirst), std::vector<SHORT>({ACTION_USE_DOOR}));
    EXPECT_EQ(Queue(pSecond), std::vector<SHORT>({ACTION_USE_DOOR}));
    // The order is still kept for whoever watches the group.
    EXPECT_EQ(pGroup->m_lOrders.back().m_cAction.m_nId, ACTION_USE_DOOR);
}

TEST_F(GameSpriteActionsTest, OnlyASelectedPartyMemberWithinReachMovesTheDoor) {
    struct Case {
        const char* szWhat;
        POINT pt;
        BOOL bParty;
        BOOL bSelected;
        BYTE nEA;
        BOOL bOpens;
        BOOL bFamiliar = FALSE;
    };
    // 60 pixels left of the use point is within reach, 70 is not; an
    // allegiance past the controllable ones takes no orders; a familiar
    // opens doors as a member does.
    const Case cases[] = {
        {"beside the door", {60, 72}, TRUE, TRUE, EA_PLAYER, TRUE},
        {"60 pixels away", {0, 72}, TRUE, TRUE, EA_PLAYER, TRUE},
        {"70 pixels away", {-10, 72}, TRUE, TRUE, EA_PLAYER, FALSE},
        {"not selected", {60, 72}, TRUE, FALSE, EA_PLAYER, FALSE},
        {"not in the party", {60, 72}, FALSE, TRUE, EA_PLAYER, FALSE},
        {"out of control", {60, 72}, TRUE, TRUE, 255, FALSE},
        {"a familiar", {60, 72}, FALSE, TRUE, EA_PLAYER, TRUE, TRUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        CFakeCreature* p = AddCreature(c.pt, c.bParty, c.bSelected);
        CAIObjectType cType(*p->GetAIType());
        cType.m_nEA = c.nEA;
        p->SetAITypeAll(cType, TRUE, TRUE);
        if (c.bFamiliar) Game()->AddCharacterToFamiliars(p->m_id);
        p->SetCurrAction(UseDoorAction());
        EXPECT_EQ(p->UseDoor(), CGameAIBase::ACTION_DONE);
        EXPECT_EQ(m_pDoor->IsOpen(), c.bOpens);
        if (m_pDoor->IsOpen()) m_pDoor->ToggleDoor(*p->GetAIType(), TRUE);
        Game()->RemoveCharacterFromFamiliars(p->m_id);
        Game()->GetGroup()->RemoveAll();
        Game()->m_nCharacters = 0;
    }
}

TEST_F(GameSpriteActionsTest, TheDoorMovesOnceAndTheOthersStop) {
    CFakeCreature* pOpener = AddCreature({60, 72}, TRUE, TRUE);
    CFakeCreature* pWalker = AddCreature({200, 100}, TRUE, TRUE);
    pWalker->SetCurrAction(CAIAction(ACTION_MOVE_TO_POINT, POINT{60, 72}, 0, 0));
    pWalker->AddAction(UseDoorAction());
    pOpener->SetCurrAction(UseDoorAction());

    EXPECT_EQ(pOpener->UseDoor(), CGameAIBase::ACTION_DONE);
    EXPECT_TRUE(m_pDoor->IsOpen());
    EXPECT_TRUE(Queue(pWalker).empty());
    // The walk gives up at its next retry check.
    EXPECT_EQ(pWalker->m_currAction.GetParam2(), 5);

    // A later step of the same action does nothing more.
    pOpener->m_nActionTicks = 1;
    EXPECT_EQ(pOpener->UseDoor(), CGameAIBase::ACTION_INTERRUPTABLE);
    EXPECT_TRUE(m_pDoor->IsOpen());
}

TEST_F(GameSpriteActionsTest, AClickOnTheDoorHasTheMemberBesideItOpenAndCloseIt) {
    CFakeCreature* p = AddCreature({60, 72}, TRUE, TRUE);
    // The creature takes its turns once it stands in the area's lists.
    m_pArea->UpdateSortedLists();
    for (BOOL bOpen : {TRUE, FALSE}) {
        m_pDoor->OnActionButton(bOpen ? POINT{85, 70} : POINT{100, 65});
        for (int i = 0; i < 4 && m_pDoor->IsOpen() != bOpen; i++) {
            m_pApp->m_cMessageHandler.ProcessMessages();
            p->AIUpdate();
        }
        EXPECT_EQ(m_pDoor->IsOpen(), bOpen);
    }
}

TEST_F(GameSpriteActionsTest, ADoorThatIsGoneFailsTheAction) {
    CFakeCreature* p = AddCreature({60, 72}, TRUE, TRUE);
    CAIObjectType cGone(m_pDoor->m_typeAI);
    cGone.m_nInstance = m_pDoor->m_id + 0x10000;
    p->SetCurrAction(CAIAction(ACTION_USE_DOOR, cGone, 0, 0, 0));
    EXPECT_EQ(p->UseDoor(), CGameAIBase::ACTION_ERROR);
    EXPECT_FALSE(m_pDoor->IsOpen());
}

}  // namespace
