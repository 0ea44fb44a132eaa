// One creature into another area: at once into a loaded area, when the area
// loads, after the delay its walk to a travel region takes; points kept on
// the map whatever a script or a peer gives; the global creature's travel;
// and deactivation told to the other players once per change.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "FakeSession.h"
#include "QueuedMessages.h"
#include "TwoRoomsTestSupport.h"
#include "screens/VntScreenWorld.h"
#include "effects/CreatureLinkTable.h"
#include "effects/GameEffect.h"
#include "messages/KestraMessage.h"
#include "messages/Message.h"
#include "messages/MessageEffect.h"
#include "messages/MessageHandler.h"
#include "objects/GameTrigger.h"
#include "objects/MoveList.h"

namespace {

constexpr BYTE MSG_MOVE_TO_AREA = 72;

class AreaMovesTest : public TwoRoomsTest {
public:
    void SetUp() override {
        CreatureAreaTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(OpenSecondRoom(10, 10, 6));
    }
    void TearDown() override {
        Game()->m_lstTransitionQueue.ClearAll();
        Game()->m_lstTransitionQueue2.ClearAll();
        GetCreatureLinkTable()->Clear();
        DropMessages();
        CreatureAreaTest::TearDown();
    }
    int CountMessages(BYTE nSubType) {
        return static_cast<int>(QueuedMessages(m_pApp, nSubType).size());
    }
    static SHORT Step(CGameSprite* p, const CAIAction& c) {
        p->m_currAction = c;
        p->m_nActionTicks = 0;
        return p->ExecuteAction();
    }
    static CMoveListEntry* Entry(CMoveList& l) {
        return l.IsEmpty() ? nullptr : static_cast<CMoveListEntry*>(l.GetHead());
    }

};

TEST_F(AreaMovesTest, IntoALoadedAreaAtOnceKeepingItsActionsAndMovingItsHome) {
    CWalker* p = Placed(Centre(5, 5));
    p->AddAction(CAIAction(63, POINT{0, 0}, 5, 0));
    CAIAction c(225, Centre(7, 8), 4, 0);
    c.m_sParam1 = "room2";
    EXPECT_EQ(Step(p, c), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(p->m_pArea, m_pOther);
    EXPECT_EQ(p->m_pos.x, Centre(7, 8).x);
    EXPECT_EQ(p->m_pos.y, Centre(7, 8).y);
    EXPECT_EQ(p->m_nDirection, 4);
    EXPECT_EQ(p->m_actionQueue.GetCount(), 1) << "its actions go with it";
    EXPECT_EQ(p->m_posRangeCentre.x, p->m_pos.x) << "its home is where it now stands";
    EXPECT_EQ(p->m_posRangeCentre.y, p->m_pos.y);
    EXPECT_EQ(CountMessages(MSG_MOVE_TO_AREA), 0) << "not a global creature";

    // A point off the map lands on its edge, not outside it.
    c.m_ptParam = {100000, -50};
    EXPECT_EQ(Step(p, c), CGameAIBase::ACTION_DONE);
    EXPECT_LT(p->m_pos.x, 30 * 16);
    EXPECT_GE(p->m_pos.y, 0);
}

TEST_F(AreaMovesTest, TowardAnAreaNotLoadedItLeavesAndWaitsForTheLoad) {
    CWalker* p = Placed(Centre(5, 5));
    p->m_bGlobal = TRUE;
    CAIAction c(225, Centre(3, 3), 2, 0);
    c.m_sParam1 = "AR9999";
    EXPECT_EQ(Step(p, c), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(p->m_pArea, nullptr);
    ASSERT_NE(Entry(Game()->m_lstTransitionQueue2), nullptr);
    EXPECT_EQ(Entry(Game()->m_lstTransitionQueue2)->m_spriteId, p->m_id);
    EXPECT_EQ(CountMessages(MSG_MOVE_TO_AREA), 1) << "a global creature's move is told";
    // A creature in no area moves nowhere, and nobody is told it does.
    DropMessages();
    EXPECT_EQ(Step(p, c), CGameAIBase::ACTION_ERROR);
    EXPECT_EQ(CountMessages(MSG_MOVE_TO_AREA), 0);
    EXPECT_EQ(Game()->m_lstTransitionQueue2.GetCount(), 1);
    // The area loads: the creature arrives by the point, beside the one who
    // stands on it, and known there by its script name.
    strcpy(p->m_scriptName, "Garrod");
    CWalker* pThere = Walker();
    pThere->AddToArea(m_pOther, Centre(3, 3), 0, CGameObject::LIST_FRONT);
    m_pOther->m_resRef = CResRef("AR9999");
    Game()->m_lstTransitionQueue2.MoveWaitingToArea(m_pOther);
    EXPECT_EQ(p->m_pArea, m_pOther);
    EXPECT_TRUE(Game()->m_lstTransitionQueue2.IsEmpty());
    EXPECT_FALSE(p->m_pos.x / 16 == 3 && p->m_pos.y / 12 == 3) << "not on the creature standing there";
    EXPECT_LE(std::abs(p->m_pos.x / 16 - 3), 3);
    EXPECT_LE(std::abs(p->m_pos.y / 12 - 3), 3);
    EXPECT_EQ(p->m_nDirection, 2);
    const CVariable* pNamed = m_pOther->GetNamedCreatures()->FindKey(CString("Garrod"));
    ASSERT_NE(pNamed, nullptr);
    EXPECT_EQ(pNamed->m_nValue, p->m_id);
    EXPECT_EQ(p->m_posRangeCentre.x, p->m_pos.x);
}

// A body moved to another area, at once or when that area loads, arrives
// lying as it left: in the back list, holding no place on the map.
TEST_F(AreaMovesTest, ABodyMovedToAnotherAreaArrivesLying) {
    for (const char* szArea : {"ROOM2", "AR9999"}) {
        SCOPED_TRACE(szArea);
        CWalker* p = Placed(Centre(5, 5));
        p->m_derivedStats.m_generalState |= CDERIVEDSTATS_STATE_DEAD;
        ASSERT_EQ(p->MoveToArea(szArea, Centre(7, 8), 4, 0), CGameAIBase::ACTION_DONE);
        if (p->m_pArea == nullptr) {
            m_pOther->m_resRef = CResRef(szArea);
            Game()->m_lstTransitionQueue2.MoveWaitingToArea(m_pOther);
        }
        ASSERT_EQ(p->m_pArea, m_pOther);
        EXPECT_EQ(p->m_listType, CGameObject::LIST_BACK);
        EXPECT_EQ(m_pOther->m_cSearchBitmap.GetCell(7, 8) & CSearchBitmap::CELL_OCCUPANTS, 0);
        TearDown();
        SetUp();
    }
}

// Deactivation goes with the creature into the area it is moved to: it
// stays out of play there, its place on that map left free, and the area it
// left keeps no trace of it.
TEST_F(AreaMovesTest, ADeactivatedCreatureMovedToAnotherAreaStaysDeactivated) {
    const WORD nLeftFree = Cell({5, 5});
    const WORD nThereFree = m_pOther->m_cSearchBitmap.GetCell(7, 8);
    CWalker* p = Placed(Centre(5, 5));
    ASSERT_EQ(p->SetDeactivated(1), CGameAIBase::ACTION_DONE);
    CAIAction c(225, Centre(7, 8), 4, 0);
    c.m_sParam1 = "ROOM2";
    EXPECT_EQ(Step(p, c), CGameAIBase::ACTION_DONE);
    ASSERT_EQ(p->m_pArea, m_pOther);
    ASSERT_EQ(p->m_pos.x / 16, 7);
    ASSERT_EQ(p->m_pos.y / 12, 8);
    EXPECT_NE(p->GetDeactivated(), 0);
    EXPECT_EQ(m_pOther->m_cSearchBitmap.GetCell(7, 8), nThereFree) << "no place taken on the new map";
    EXPECT_EQ(Cell({5, 5}), nLeftFree);
    EXPECT_EQ(p->SetDeactivated(0), CGameAIBase::ACTION_DONE);
    EXPECT_NE(m_pOther->m_cSearchBitmap.GetCell(7, 8), nThereFree) << "back in play, it takes its place";
}

// The location saved when the creature is first placed stays through its
// later moves; action 236 saves the present one.
TEST_F(AreaMovesTest, TheLocationSavedOnTheFirstPlacementSurvivesLaterMoves) {
    CWalker* p = Walker();
    p->m_nDirection = 3;
    p->AddToArea(m_pArea, Centre(30, 20), 0, CGameObject::LIST_FRONT);
    auto saved = [p]() {
        POINT pt = {0, 0};
        SHORT nFacing = 0;
        p->GetSavedLocation(pt, nFacing);
        return std::vector<LONG>{pt.x, pt.y, nFacing};
    };
    const std::vector<LONG> aFirst = {Centre(30, 20).x, Centre(30, 20).y, 3};
    EXPECT_EQ(saved(), aFirst);
    CAIAction c(225, Centre(7, 8), 6, 0);
    c.m_sParam1 = "ROOM2";
    EXPECT_EQ(Step(p, c), CGameAIBase::ACTION_DONE);
    ASSERT_EQ(p->m_pArea, m_pOther);
    EXPECT_EQ(saved(), aFirst) << "moved at once";
    c.m_sParam1 = "AR9999";
    EXPECT_EQ(Step(p, c), CGameAIBase::ACTION_DONE);
    m_pOther->m_resRef = CResRef("AR9999");
    Game()->m_lstTransitionQueue2.MoveWaitingToArea(m_pOther);
    ASSERT_EQ(p->m_pArea, m_pOther);
    EXPECT_EQ(saved(), aFirst) << "moved when its area loaded";
    EXPECT_EQ(Step(p, CAIAction(236, POINT{0, 0}, 0, 0)), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(saved(), (std::vector<LONG>{p->m_pos.x, p->m_pos.y, p->m_nDirection}));
}

TEST_F(AreaMovesTest, LeavingTowardAnAreaTakesAsLongAsTheWalkToItsRegion) {
    // The region lies past the room's east wall, 40 cells from the walker.
    CGameTrigger* pRegion = Region(Centre(45, 10));
    struct SCase {
        BYTE nScale;
        LONG nDelay;
    };
    // 40 cells at scale 8 take 80 ticks; a scale of 0 walks at the default.
    const SCase aCases[] = {{8, 80}, {4, 160}, {0, 80}};
    for (const SCase& c : aCases) {
        CWalker* p = Placed(Centre(5, 10));
        p->m_pAnimation->m_moveScale = c.nScale;
        p->m_pAnimation->m_moveScaleDefault = 8;
        Game()->m_lstTransitionQueue.ClearAll();
        EXPECT_EQ(p->LeaveTowardArea("ROOM2"), CGameAIBase::ACTION_DONE) << int(c.nScale);
        CMoveListEntry* pEntry = Entry(Game()->m_lstTransitionQueue);
        ASSERT_NE(pEntry, nullptr) << int(c.nScale);
        EXPECT_EQ(pEntry->m_nCountDown, c.nDelay) << int(c.nScale);
        EXPECT_EQ(pEntry->m_ptDest.x, Centre(10, 10).x) << "to the region's entrance";
        EXPECT_EQ(pEntry->m_nFace, 6);
        EXPECT_EQ(p->m_nExitRegionId, pRegion->m_id);
        EXPECT_EQ(p->m_pArea, nullptr);
        // It arrives when the count runs out.
        for (LONG n = 0; n < c.nDelay - 1; n++) Game()->m_lstTransitionQueue.CountDown();
        EXPECT_EQ(p->m_pArea, nullptr);
        Game()->m_lstTransitionQueue.CountDown();
        EXPECT_EQ(p->m_pArea, m_pOther);
    }
    CWalker* p = Placed(Centre(5, 5));
    EXPECT_EQ(p->LeaveTowardArea("AR0001"), CGameAIBase::ACTION_ERROR) << "no region leads there";
}

TEST_F(AreaMovesTest, AGlobalCreaturesTravelAndAPeersPointKeptOnTheMap) {
    CWalker* p = Placed(Centre(5, 5));
    CAIAction c(110, Centre(4, 4), 3, 0);
    c.m_sParam1 = "ROOM2";
    EXPECT_EQ(Step(p, c), CGameAIBase::ACTION_ERROR) << "not a global creature";
    EXPECT_EQ(p->m_pArea, m_pArea);
    p->m_bGlobal = TRUE;
    EXPECT_EQ(Step(p, c), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(p->m_pArea, m_pOther);
    EXPECT_EQ(p->m_nDirection, 3);

    // The move another machine reports: a point far outside is brought in.
    p->MoveGlobalToArea(CResRef("WALK"), POINT{INT_MAX, INT_MIN});
    EXPECT_EQ(p->m_pArea, m_pArea);
    EXPECT_GE(p->m_pos.x, 0);
    EXPECT_LT(p->m_pos.x, 40 * 16);
    EXPECT_GE(p->m_pos.y, 0);
    EXPECT_LT(p->m_pos.y, 30 * 12);
    p->RemoveFromArea();
    p->PlaceInArea(m_pOther, POINT{-500, 100000}, 2);
    EXPECT_EQ(p->m_pArea, m_pOther);
    EXPECT_GE(p->m_pos.x, 0);
    EXPECT_LT(p->m_pos.y, 20 * 12);
}

// A session's client travelling into an area it has not loaded asks the
// host: it waits while the answer is out or the host is busy (for a minute
// at most), ends when the host moved it or refused, and goes on itself when
// the host lets it. The action's second number skips the question.
TEST_F(AreaMovesTest, AClientsTravelIntoAnAreaItHasNotLoadedIsTheHostsToAnswer) {
    CWalker* p = Placed(Centre(5, 5));
    p->m_bGlobal = TRUE;
    CNetwork& cNet = m_pApp->cNetwork;
    FakeSessionJoinedByAnn(cNet);
    p->m_remotePlayerID = 101;
    CKestraMessage& cLayer = m_pApp->m_cKestraMessage;
    struct SCase {
        const char* szWhat;
        BYTE bReplied;
        BYTE nReply;
        SHORT nTicks;
        LONG nNoHostRequest;
        SHORT nStatus;
        BYTE bStillPending;
    };
    const SCase aCases[] = {
        {"the answer is still out", 0, 0, 0, 0, CGameAIBase::ACTION_NORMAL, 1},
        {"the host is busy", 1, CKestraMessage::MOVE_NOT_NOW, 0, 0, CGameAIBase::ACTION_NORMAL, 0},
        {"no answer within a minute", 0, 0, CGameSprite::HOST_ANSWER_TIMEOUT_TICKS, 0, CGameAIBase::ACTION_ERROR, 0},
        {"the host refused", 1, CKestraMessage::MOVE_REFUSED, 0, 0, CGameAIBase::ACTION_ERROR, 0},
        {"the host moved it", 1, CKestraMessage::MOVE_DONE, 0, 0, CGameAIBase::ACTION_DONE, 0},
        // The area has no file here: going on itself, the load fails.
        {"the host lets it go on", 1, CKestraMessage::MOVE_YOURSELF, 0, 0, CGameAIBase::ACTION_ERROR, 0},
        {"asked not to ask", 0, 0, 0, 1, CGameAIBase::ACTION_ERROR, 0},
    };
    for (const SCase& c : aCases) {
        // A client whose area does not load leaves the session.
        cNet.m_bSessionOpen = TRUE;
        // A request on its way to the host, answered or not.
        cLayer.m_bAreaMoveRequestPending = 1;
        cLayer.m_bAreaMoveReplyReceived = c.bReplied;
        cLayer.m_nAreaMoveReply = c.nReply;
        CAIAction cAction(110, Centre(4, 4), 3, c.nNoHostRequest);
        cAction.m_sParam1 = "AR0001";
        p->m_currAction = cAction;
        p->m_nActionTicks = c.nTicks;
        EXPECT_EQ(p->ExecuteAction(), c.nStatus) << c.szWhat;
        EXPECT_EQ(cLayer.m_bAreaMoveRequestPending, c.bStillPending) << c.szWhat;
        EXPECT_EQ(p->m_pArea, m_pArea) << c.szWhat;
    }
    // Into an area this machine has loaded nobody is asked.
    cNet.m_bSessionOpen = TRUE;
    cLayer.m_bAreaMoveRequestPending = 1;
    cLayer.m_bAreaMoveReplyReceived = 1;
    cLayer.m_nAreaMoveReply = CKestraMessage::MOVE_REFUSED;
    CAIAction cLoaded(110, Centre(4, 4), 3, 0);
    cLoaded.m_sParam1 = "ROOM2";
    p->m_currAction = cLoaded;
    p->m_nActionTicks = 0;
    EXPECT_EQ(p->ExecuteAction(), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(p->m_pArea, m_pOther);
    EXPECT_EQ(cLayer.m_bAreaMoveRequestPending, 0) << "the request state is reset when the creature goes itself";
    cNet.m_bSessionOpen = FALSE;
    cLayer.CancelAreaMoveRequest();
}

// The loading display comes for an area to load or an area left to keep,
// with the move's picture or one at random; a loaded area that may not be
// entered yet is waited for; the sounds come back for the area seen.
TEST_F(AreaMovesTest, AGlobalCreaturesTravelShowsTheLoadingDisplayOnlyForWorkToWaitFor) {
    struct SCase {
        const char* szWhat;
        const char* szArea;
        const char* szPicture;
        BOOL bKeepLeft;     // the area left may be kept
        BYTE bDestLoaded;   // the destination's availability
        SHORT nStatus;
        size_t nShown;
        bool bMoves;
    };
    const SCase aCases[] = {
        {"into a loaded area, the area left kept", "ROOM2", "LOADPIC", TRUE, 1, CGameAIBase::ACTION_DONE, 1, true},
        {"into a loaded area, nothing to keep", "ROOM2", "", FALSE, 1, CGameAIBase::ACTION_DONE, 0, true},
        {"into an area to load that does not load", "AR0001", "", FALSE, 1, CGameAIBase::ACTION_ERROR, 1, false},
        {"into a loaded area not open yet", "ROOM2", "", TRUE, 0, CGameAIBase::ACTION_NORMAL, 0, false},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        CWalker* p = Placed(Centre(5, 5));
        p->m_bGlobal = TRUE;
        m_pArea->m_header.m_dwFlags = c.bKeepLeft ? 0 : CGameArea::FLAG_CANNOT_SAVE;
        m_pArea->m_bWrittenBack = 0;
        m_pOther->m_bLoaded = c.bDestLoaded;
        m_pRecorder->m_aShown.clear();
        m_pRecorder->m_aTexts.clear();
        Game()->m_nLoadingHint = 99;
        CAIAction cAction(110, Centre(4, 4), 3, 0);
        cAction.m_sParam1 = c.szArea;
        cAction.m_sParam2 = c.szPicture;
        EXPECT_EQ(Step(p, cAction), c.nStatus);
        EXPECT_EQ(p->m_pArea, c.bMoves ? m_pOther : m_pArea);
        EXPECT_EQ(m_pRecorder->CountShown(), c.nShown);
        EXPECT_TRUE(m_pRecorder->EndsHidden());
        for (int nText : m_pRecorder->m_aTexts) {
            EXPECT_EQ(nText, Game()->GetAreaLoadingHint(c.szArea)) << "the destination's hint";
        }
        if (c.nStatus == CGameAIBase::ACTION_NORMAL) {
            EXPECT_EQ(Game()->m_nLoadingHint, 99) << "a wait changes nothing";
            continue;
        }
        if (*c.szPicture != 0) {
            EXPECT_EQ(Game()->m_nLoadingHint, 5);
            EXPECT_TRUE(Game()->m_cLoadingPictureName.IsEqualText(c.szPicture));
        } else if (c.bMoves) {
            EXPECT_LT(Game()->m_nLoadingHint, 5) << "one of the five pictures at random";
        }
        EXPECT_EQ(m_pApp->cSoundMixer.GetCurrentArea(), Game()->GetVisibleArea());
    }
    m_pOther->m_bLoaded = 1;
}

// A controlled creature set down in an area not seen takes the view there,
// centred on it, and the selection becomes that creature alone.
TEST_F(AreaMovesTest, TheViewFollowsATravellerIntoAnAreaNotSeen) {
    AddBitmap("HALLSR", SearchRows(Room(120, 80)));
    CGameArea* pHall = LoadArea("HALL");
    ASSERT_NE(pHall, nullptr);
    CWalker* pTraveller = Placed(Centre(5, 5));
    CWalker* pOther = Placed(Centre(7, 5));
    JoinParty(pTraveller);
    JoinParty(pOther);
    ASSERT_TRUE(Game()->SelectCharacter(pTraveller->m_id, FALSE));
    ASSERT_TRUE(Game()->SelectCharacter(pOther->m_id, FALSE));
    ASSERT_TRUE(pOther->m_bSelected);
    CAIAction cAction(110, Centre(100, 70), 3, 0);
    cAction.m_sParam1 = "HALL";
    EXPECT_EQ(Step(pTraveller, cAction), CGameAIBase::ACTION_DONE);
    ASSERT_EQ(pTraveller->m_pArea, pHall);
    // The hall takes the screen's view, 640 by 480, centred on the creature.
    LONG x = 0;
    LONG y = 0;
    pHall->m_cVantorel.GetViewPosition(x, y);
    EXPECT_EQ(x, pTraveller->m_pos.x - 320);
    EXPECT_EQ(y, pTraveller->m_pos.y - 240);
    RECT rScreen = {0, 0, 0, 0};
    static_cast<CScreenWorld*>(m_pApp->GetScreenWorld())->GetViewport(rScreen);
    EXPECT_EQ(rScreen.right - rScreen.left, 640);
    EXPECT_EQ(rScreen.bottom - rScreen.top, 480);
    EXPECT_EQ(Game()->GetVisibleArea(), pHall);
    EXPECT_TRUE(pTraveller->m_bSelected);
    EXPECT_FALSE(pOther->m_bSelected) << "the selection left behind is dropped";
}

// A change is told to the other players of a multiplayer game (the message
// travels only in a session, so its sending is not seen here); a repeated
// one changes nothing and answers done.
TEST_F(AreaMovesTest, DeactivatingTwiceChangesOnce) {
    CWalker* p = Placed(Centre(5, 5));
    const POINT ptCell = {5, 5};
    const WORD nOccupied = Cell(ptCell);
    EXPECT_EQ(p->SetDeactivated(1), CGameAIBase::ACTION_DONE);
    const WORD nLeft = Cell(ptCell);
    EXPECT_NE(nLeft, nOccupied) << "its place on the map is given up";
    EXPECT_EQ(p->SetDeactivated(1), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(Cell(ptCell), nLeft) << "nothing more to give up";
    EXPECT_NE(p->GetDeactivated(), 0);
    EXPECT_EQ(p->SetDeactivated(0), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(Cell(ptCell), nOccupied);
    EXPECT_EQ(p->SetDeactivated(0), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(Cell(ptCell), nOccupied);
    EXPECT_EQ(p->SetDeactivated(7), CGameAIBase::ACTION_ERROR);
    // Action 233 on the target.
    CWalker* pTarget = Placed(Centre(8, 5));
    EXPECT_EQ(Step(p, CAIAction(233, CAIObjectType(0, 0, 0, 0, 0, 0, 0, pTarget->m_id), 1, 0, 0)),
              CGameAIBase::ACTION_DONE);
    EXPECT_NE(pTarget->GetDeactivated(), 0);
}

// A move effect with a delay, as a spell or a saved game's pending move
// brings it: the creature leaves at once, arrives when the delay is over,
// and stays where it arrived; it leaves its own area for a point of it the
// same way.
TEST_F(AreaMovesTest, AMoveEffectWithADelaySendsItsCreatureOnce) {
    struct SCase {
        const char* szArea;
        CGameArea* CreatureAreaTest::*pArrival;
    };
    const SCase aCases[] = {{"ROOM2", nullptr}, {"WALK", &CreatureAreaTest::m_pArea}};
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szArea);
        CGameArea* pArrival = c.pArrival != nullptr ? this->*c.pArrival : m_pOther;
        CWalker* p = Placed(Centre(5, 5));
        ITEM_EFFECT e;
        memset(static_cast<void*>(&e), 0, sizeof(e));
        CGameEffect::ClearItemEffect(&e, 186);
        e.effectAmount = 6;
        e.dwFlags = 2;
        e.durationType = 1;
        memcpy(e.res, c.szArea, strlen(c.szArea));
        m_pApp->m_cMessageHandler.AddMessage(
            new CMessageAddEffect(CGameEffect::CreateFromItemEffect(&e, Centre(7, 8), p->m_id, POINT{-1, -1}),
                                  p->m_id, p->m_id),
            0);
        m_pApp->m_cMessageHandler.ProcessMessages();
        EXPECT_EQ(p->m_pArea, nullptr) << "it waits out the delay in no area";
        // The world's updates count the delay down; the creature's ticks
        // run while it stands in an area.
        int nArrivals = 0;
        int nDepartures = 0;
        CGameArea* pWas = nullptr;
        for (int i = 0; i < 60; i++) {
            if (p->m_pArea != nullptr) Tick(p);
            Game()->m_lstTransitionQueue.CountDown();
            if (p->m_pArea != pWas) (p->m_pArea != nullptr ? nArrivals : nDepartures)++;
            pWas = p->m_pArea;
        }
        EXPECT_EQ(nArrivals, 1);
        EXPECT_EQ(nDepartures, 0) << "it stays where it arrived";
        EXPECT_EQ(p->m_pArea, pArrival);
        EXPECT_EQ(p->m_pos.x, Centre(7, 8).x);
        EXPECT_EQ(p->m_pos.y, Centre(7, 8).y);
        EXPECT_TRUE(Game()->m_lstTransitionQueue.IsEmpty());
        for (POSITION pos = p->m_timedEffects.GetHeadPosition(); pos != nullptr;) {
            EXPECT_NE(p->m_timedEffects.GetNext(pos)->m_effectId, 186u) << "the move is over";
        }
        p->RemoveFromArea();
    }
}

TEST_F(AreaMovesTest, AGlobalCreatureThatWaitsForItsAreaLetsGoWhatItSummonedButKeepsItIntoALoadedOne) {
    struct SCase {
        const char* szArea;
        bool bLetGo;
    };
    const SCase aCases[] = {{"ROOM2", false}, {"AR9999", true}};
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szArea);
        GetCreatureLinkTable()->Clear();
        CWalker* pOwner = Placed(Centre(5, 5));
        CWalker* pSummoned = Placed(Centre(8, 8));
        pOwner->m_bGlobal = TRUE;
        pOwner->m_typeAI.m_nEA = 2;
        GetCreatureLinkTable()->AddLink(pOwner, pSummoned->m_id);
        pOwner->MoveGlobalToArea(CResRef(c.szArea), Centre(3, 3));
        EXPECT_EQ(GetCreatureLinkTable()->CountOccupiedLinks(), c.bLetGo ? 0 : 1);
        EXPECT_EQ(static_cast<bool>(pSummoned->m_bRemovePending), c.bLetGo);
        TearDown();
        SetUp();
    }
}

}  // namespace
