// Leaving for the world map: the near and at tests of the exit, members that
// have not gathered (a selected one on its way silently, another with the
// gather message once), and the map opened for the journey by the edge.
#include <gtest/gtest.h>

#include "CreatureWalkTestSupport.h"
#include "FakeSession.h"
#include "QueuedMessages.h"
#include "messages/GamePermission.h"
#include "messages/Message.h"
#include "messages/MultiplayerSettings.h"
#include "screens/VntScreenWorld.h"
#include "screens/VntScreenWorldMap.h"

namespace {

constexpr SHORT ACTION_WORLD_MAP = 91;

TEST(WorldMapExitDistanceTest, NearAndAtTheExitCountTheVerticalDistanceFourThirds) {
    struct SCase {
        POINT pt;
        BOOL bNear;
        BOOL bAt;
    };
    const POINT ptExit = {1000, 1000};
    // 200 to the side is near but not at (192 pixels); 200 up or down is not
    // near at all.
    const SCase aCases[] = {{{1200, 1000}, TRUE, FALSE}, {{1192, 1000}, TRUE, TRUE},  {{1193, 1000}, TRUE, FALSE},
                            {{1000, 1200}, FALSE, FALSE}, {{1000, 1144}, TRUE, TRUE}, {{1000, 1145}, TRUE, FALSE},
                            {{1256, 1000}, TRUE, FALSE}, {{1257, 1000}, FALSE, FALSE}, {{1000, 1000}, TRUE, TRUE}};
    for (const SCase& c : aCases) {
        EXPECT_EQ(CGameSprite::IsNearWorldMapExit(ptExit, c.pt, FALSE), c.bNear) << c.pt.x << "," << c.pt.y;
        EXPECT_EQ(CGameSprite::IsNearWorldMapExit(ptExit, c.pt, TRUE), c.bAt) << c.pt.x << "," << c.pt.y;
    }
    EXPECT_FALSE(CGameSprite::IsNearWorldMapExit({INT32_MAX, INT32_MAX}, {INT32_MIN, INT32_MIN}, FALSE));
}

class WorldMapDepartureTest : public CreatureAreaTest {
public:
    void SetUp() override {
        CreatureAreaTest::SetUp();
        Game()->m_cPermission.SetPermission(CGamePermission::AREA_TRANSITION, TRUE);
        CGameSprite::ResetWorldMapGatherMessage();
        m_ptExit = Centre(18, 27);
    }
    void TearDown() override {
        DropQueuedMessages(m_pApp);
        CGameSprite::ResetWorldMapGatherMessage();
        if (m_pApp->GetActiveScreen() == WorldMap()) m_pApp->SelectScreen(static_cast<CScreenWorld*>(m_pApp->GetScreenWorld()));
        CreatureAreaTest::TearDown();
    }
    SHORT Depart(CGameSprite* p) {
        // The south edge, the party-required bit above it.
        p->m_currAction = CAIAction(ACTION_WORLD_MAP, m_ptExit, 0 | (1 << 16), 0);
        p->m_nActionTicks = 0;
        return p->ExecuteAction();
    }
    CScreenWorldMap* WorldMap() {
        return static_cast<CScreenWorldMap*>(m_pApp->GetScreen(KESTRA_SCREEN_WORLD_MAP));
    }
    size_t Lines() { return static_cast<CScreenWorld*>(m_pApp->GetScreenWorld())->m_lTextLines.size(); }
    BOOL MapShown() { return m_pApp->GetActiveScreen() == WorldMap(); }

    POINT m_ptExit = {0, 0};
};

TEST_F(WorldMapDepartureTest, AGatheredPartyOpensTheWorldMapByTheEdge) {
    CWalker* pActor = Placed(m_ptExit);
    CWalker* pOther = Placed(POINT{m_ptExit.x - 100, m_ptExit.y});
    JoinParty(pActor);
    JoinParty(pOther);
    Game()->SelectCharacter(pActor->m_id, FALSE);
    EXPECT_EQ(Depart(pActor), CGameAIBase::ACTION_DONE);
    EXPECT_TRUE(MapShown());
    EXPECT_EQ(WorldMap()->m_nMode, CScreenWorldMap::MODE_TRAVEL);
    EXPECT_TRUE(WorldMap()->m_bCanChoose);
    EXPECT_FALSE(pActor->m_bSelected) << "the selection is cleared for the journey";
    EXPECT_TRUE(pActor->m_actionQueue.IsEmpty());
}

// Who holds the departure up, and whether the gather message is shown.
TEST_F(WorldMapDepartureTest, MembersThatHaveNotGatheredHoldTheDepartureUp) {
    struct SCase {
        const char* szName;
        LONG nActorOffset;  // to the side of the exit
        LONG nOtherOffset;
        BOOL bOtherSelected;
        SHORT nStatus;
        BOOL bRequeued;
        size_t nLines;  // gather messages after two orders
    };
    const SCase aCases[] = {
        // Near but not at, with nobody else at the exit: the departure is
        // dropped, and each order that finds nobody there says so.
        {"nobody at the exit", 200, 230, FALSE, CGameAIBase::ACTION_ERROR, FALSE, 2},
        {"an unselected member far away", 0, 300, FALSE, CGameAIBase::ACTION_ERROR, TRUE, 1},
        {"a selected member on its way", 0, 300, TRUE, CGameAIBase::ACTION_ERROR, TRUE, 0},
        {"everyone near, one at", 200, 100, FALSE, CGameAIBase::ACTION_DONE, FALSE, 0},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szName);
        CWalker* pActor = Placed(POINT{m_ptExit.x - c.nActorOffset, m_ptExit.y});
        CWalker* pOther = Placed(POINT{m_ptExit.x + c.nOtherOffset, m_ptExit.y});
        JoinParty(pActor);
        JoinParty(pOther);
        Game()->UnselectAll();
        if (c.bOtherSelected) Game()->SelectCharacter(pOther->m_id, FALSE);
        const size_t nBefore = Lines();
        for (int n = 0; n < 2; n++) {
            EXPECT_EQ(Depart(pActor), c.nStatus);
            ASSERT_EQ(pActor->m_actionQueue.GetCount(), c.bRequeued ? n + 1 : 0);
            if (c.bRequeued) {
                // The action put back carries no exit: its next run ends.
                EXPECT_EQ(pActor->m_actionQueue.GetHead()->m_nId, ACTION_WORLD_MAP);
                EXPECT_EQ(pActor->m_actionQueue.GetHead()->m_ptParam.x, -1);
            }
            if (c.nStatus == CGameAIBase::ACTION_DONE) break;
        }
        EXPECT_EQ(Lines(), nBefore + c.nLines);
        EXPECT_EQ(MapShown(), c.nStatus == CGameAIBase::ACTION_DONE);
        if (MapShown()) m_pApp->SelectScreen(static_cast<CScreenWorld*>(m_pApp->GetScreenWorld()));
        pActor->ClearActions(FALSE);
        CGameSprite::ResetWorldMapGatherMessage();
        for (int i = 0; i < CVNTGAME_MAX_CHARACTERS; i++)
            Game()->m_aCharacters[i] = Game()->m_aCharacterPortraits[i] = -1;
        Game()->m_nCharacters = 0;
        pActor->RemoveFromArea();
        pOther->RemoveFromArea();
    }
}

TEST_F(WorldMapDepartureTest, StrangersMembersAwayAndMissingPermissionEndAtOnce) {
    CWalker* pStranger = Placed(m_ptExit);
    EXPECT_EQ(Depart(pStranger), CGameAIBase::ACTION_DONE);
    EXPECT_FALSE(MapShown());
    CWalker* pAway = Placed(POINT{m_ptExit.x + 300, m_ptExit.y - 100});
    JoinParty(pAway);
    EXPECT_EQ(Depart(pAway), CGameAIBase::ACTION_DONE);
    EXPECT_FALSE(MapShown());
    CWalker* pMember = Placed(m_ptExit);
    JoinParty(pMember);
    pAway->JumpToPoint(m_ptExit, TRUE);
    Game()->m_cPermission.SetPermission(CGamePermission::AREA_TRANSITION, FALSE);
    const size_t nBefore = Lines();
    EXPECT_EQ(Depart(pMember), CGameAIBase::ACTION_DONE);
    EXPECT_FALSE(MapShown());
    EXPECT_EQ(Lines(), nBefore + 1) << "the permission message";
}

// A member in a store holds the departure up with its own message; in a
// multiplayer game a player looking at his character or a member trading
// stops it at once; in a session the client asks the host, who opens the
// map for everybody.
TEST_F(WorldMapDepartureTest, StoresCharacterScreensAndTheSessionDecideWhoOpensTheMap) {
    struct SCase {
        const char* szWhat;
        int nProvider;
        int nSession;  // 0 none, 1 a client, 2 the host
        BOOL bMemberInStore;
        BYTE nViewing;  // the character slot player 0 views
        SHORT nStatus;
        bool bStoreLine;  // the member-in-a-store line shown
        bool bMapShown;
    };
    const SCase aCases[] = {
        {"a member in a store", 0, 0, TRUE, CMultiplayerSettings::NOT_VIEWING, CGameAIBase::ACTION_ERROR, true,
         false},
        {"a player views his character", 1, 0, FALSE, 0, CGameAIBase::ACTION_DONE, false, false},
        {"a member trades", 1, 0, TRUE, CMultiplayerSettings::NOT_VIEWING, CGameAIBase::ACTION_DONE, false, false},
        {"a single player views his character", 0, 0, FALSE, 0, CGameAIBase::ACTION_DONE, false, true},
        {"a client asks the host", 1, 1, FALSE, CMultiplayerSettings::NOT_VIEWING, CGameAIBase::ACTION_DONE, false,
         false},
        {"the host opens it", 1, 2, FALSE, CMultiplayerSettings::NOT_VIEWING, CGameAIBase::ACTION_DONE, false, true},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        CNetwork& cNet = m_pApp->cNetwork;
        if (c.nSession == 1) FakeSessionJoinedByAnn(cNet);
        if (c.nSession == 2) FakeSessionHostedByHal(cNet);
        cNet.m_nServiceProvider = c.nProvider;
        CWalker* pActor = Placed(m_ptExit);
        JoinParty(pActor);
        pActor->m_remotePlayerID = static_cast<LONG>(cNet.m_idLocalPlayer.load());
        CWalker* pMember = nullptr;
        if (c.bMemberInStore) {
            pMember = Placed(POINT{m_ptExit.x - 50, m_ptExit.y});
            JoinParty(pMember);
            pMember->SetInStore(TRUE, FALSE);
        }
        CMultiplayerSettings& cSettings = Game()->m_cMultiplayerSettings;
        cSettings.m_pnPlayerReady[0] = 7;
        cSettings.m_pnCharacterControlledByPlayer[0] = 7;
        cSettings.m_pnCharacterSlotBeingViewed[0] = c.nViewing;
        const size_t nBefore = Lines();
        EXPECT_EQ(Depart(pActor), c.nStatus);
        EXPECT_EQ(MapShown(), c.bMapShown);
        EXPECT_TRUE(pActor->m_actionQueue.IsEmpty()) << "nothing to wait for";
        EXPECT_EQ(Lines(), nBefore + (c.bStoreLine ? 1 : 0));
        if (pMember != nullptr) pMember->SetInStore(FALSE, FALSE);
        cSettings.m_pnCharacterSlotBeingViewed[0] = CMultiplayerSettings::NOT_VIEWING;
        cNet.m_bSessionOpen = FALSE;
        cNet.m_bSessionHosting = FALSE;
        cNet.m_nServiceProvider = 0;
        cNet.m_idLocalPlayer = 0;
        TearDown();
        SetUp();
    }
}

}  // namespace
