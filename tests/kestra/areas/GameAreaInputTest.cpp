// The mouse on the area: click against drag, clicks on objects and on the
// ground, selection by rectangle with Ctrl and Shift, formation moves and
// guard orders, travel at an area edge, the double click, the second button
// and scrolling at the screen edges.
#include "AreaPassTestSupport.h"
#include "CellWriter.h"
#include "animations/MonsterLook.h"
#include "messages/MessageBaseActions.h"
#include "video/TkVideo.h"
#include "video/image/TkVidCell.h"

namespace {

// The mouse handlers take screen points, while the tests think in area coordinates, so the helpers
// pass each point through Screen first. Press and Release are separate so that a test can look at
// the state while the button is still held.
class GameAreaInputTest : public AreaPassTest {
protected:
    void Press(const POINT& ptArea) { m_pArea->OnActionButtonDown(Screen(ptArea)); }
    void Release(const POINT& ptArea) { m_pArea->OnActionButtonUp(Screen(ptArea)); }
    void Click(const POINT& ptArea) {
        Press(ptArea);
        Release(ptArea);
    }
    // Sends exactly one move, straight to the end point, before the release there. The move has to
    // come between the two, as the drag rectangle and cursor follow the pointer while the button
    // is down.
    void Drag(const POINT& ptFrom, const POINT& ptTo) {
        Press(ptFrom);
        m_pArea->OnMouseMove(Screen(ptTo));
        Release(ptTo);
    }
    // Needs at least one order in the list, since back() on an empty container is undefined. The
    // reference points into the list, so read it before giving further orders.
    const CGameGroupOrder& LastOrder() { return Group().m_lOrders.back(); }
    // The cast is unchecked and relies on the fixture having put a CScreenWorld in place. The
    // tests use it to hold down Ctrl and Shift.
    CScreenWorld* World() { return static_cast<CScreenWorld*>(m_pApp->GetScreenWorld()); }
};

// Each axis is measured by itself: (208, 208) lies about 11 pixels from the press in a straight
// line, yet is a click because neither axis exceeds 8. One axis at 9 is enough for a drag, in
// either direction.
TEST_F(GameAreaInputTest, EightPixelsApartIsAClickAndNineADrag) {
    CPassObject* p = Place(CGameObject::TYPE_NONE, {200, 200});
    struct SCase {
        POINT ptRelease;
        BOOL bClick;
    } aCases[] = {{{208, 208}, TRUE}, {{209, 200}, FALSE}, {{200, 191}, FALSE}, {{192, 192}, TRUE}};
    for (const SCase& c : aCases) {
        // (-1, -1) stands for "not clicked". It is set again in each round, or a click from an
        // earlier case would be counted for a later drag.
        p->m_ptClicked = {-1, -1};
        // No Tick runs in this test, so the object under the pointer is set by hand.
        m_pArea->m_iPicked = p->m_id;
        Press({200, 200});
        m_pArea->OnMouseMove(Screen(c.ptRelease));
        Release(c.ptRelease);
        EXPECT_EQ(p->m_ptClicked.x != -1, c.bClick) << c.ptRelease.x << "," << c.ptRelease.y;
        EXPECT_EQ(m_pArea->m_rDrag.left, -1) << "the release closes the drag";
        EXPECT_EQ(Game()->m_nCurrentCursor, CVNTGAME_CURSOR_NORMAL);
    }
}

TEST_F(GameAreaInputTest, AClickOnAnObjectReachesItAtThePressPoint) {
    CPassObject* p = Place(CGameObject::TYPE_NONE, {200, 200});
    m_pArea->m_iPicked = p->m_id;
    Press({201, 202});
    EXPECT_EQ(m_pArea->m_iPressedObject, p->m_id);
    EXPECT_EQ(m_pArea->m_nPressedCountdown, CGameArea::PRESSED_TICKS);
    // The pointer has left the object by the time of the release, so the click can reach it only
    // through m_iPressedObject, stored at the press. The release is 4 and 3 pixels off, still a
    // click, and the object is told the press point.
    m_pArea->m_iPicked = CGameObjectArray::INVALID_INDEX;
    Release({205, 205});
    EXPECT_EQ(p->m_ptClicked.x, 201);
    EXPECT_EQ(p->m_ptClicked.y, 202);
}

// A press on the area gives up a list the action bar opened (the formations
// here), unless a spell or item waits for its target.
TEST_F(GameAreaInputTest, APressReturnsTheActionBarToItsStateBeforeAList) {
    CVntButtonArray& cBar = Game()->m_cButtonArray;
    for (SHORT nMode : {0, 1}) {
        Game()->m_nTargetingMode = nMode;
        // The whole bar state is set up in each round, because the press in mode 0 has just
        // changed it.
        cBar.m_nPreviousState = CVntButtonArray::STATE_GROUP;
        cBar.m_nState = CVntButtonArray::STATE_FORMATION;
        cBar.m_nSelectedType = 5;
        Press({300, 200});
        EXPECT_EQ(cBar.m_nState, nMode == 0 ? CVntButtonArray::STATE_GROUP : CVntButtonArray::STATE_FORMATION)
            << "mode " << nMode;
        EXPECT_EQ(cBar.m_nSelectedType, nMode == 0 ? CVntButtonArray::BUTTON_NONE : 5) << "mode " << nMode;
        Release({300, 200});
    }
    // The loop ends with a target still pending, so the normal mode is put back.
    Game()->m_nTargetingMode = 0;
}

TEST_F(GameAreaInputTest, AGroundClickMovesTheGroupOnceForTheSameSpot) {
    CPassCreature* pA = Member({100, 100});
    Group().Add(pA->m_id);
    Click({300, 200});
    // A plain click on the ground gives two orders, the stop and then the move, so the walk
    // replaces whatever the group was doing.
    ASSERT_EQ(Group().m_lOrders.size(), 2u);
    EXPECT_EQ(Group().m_lOrders[0].m_nKind, CGameGroupOrder::STOP);
    EXPECT_EQ(LastOrder().m_nKind, CGameGroupOrder::MOVE);
    EXPECT_EQ(LastOrder().m_nFormation, 12) << "one member walks alone";
    EXPECT_EQ(LastOrder().m_pt.x, 300);
    Click({300, 200});
    EXPECT_EQ(Group().m_lOrders.size(), 2u) << "the same spot again is ignored";

    // Shift queues the walk behind the present one, so just the MOVE is added and the count goes
    // from 2 to 3. A stop here would throw away the walk it is meant to follow.
    World()->m_bShiftDown = TRUE;
    Click({320, 200});
    ASSERT_EQ(Group().m_lOrders.size(), 3u) << "with Shift the group is not stopped first";
    EXPECT_TRUE(LastOrder().m_bQueue);
    World()->m_bShiftDown = FALSE;

    // The next click repeats the spot of the last one, (320, 200), which an unchanged group would
    // ignore. The new member has no order for that spot yet, so the click must count again.
    CPassCreature* pB = Member({120, 100});
    Group().Add(pB->m_id);
    Click({320, 200});
    EXPECT_EQ(LastOrder().m_nKind, CGameGroupOrder::MOVE) << "a changed group takes the same spot again";
    EXPECT_EQ(LastOrder().m_nFormation, Game()->m_nCurrentFormation);
}

TEST_F(GameAreaInputTest, AClickOnUnexploredGroundDoesNothing) {
    Group().Add(Member({100, 100})->m_id);
    // The click is dropped before any order is made: the list stays empty, without even the STOP
    // that comes before a walk.
    m_pArea->m_cVisibility.ClearAreaExplored();
    Click({300, 200});
    EXPECT_TRUE(Group().m_lOrders.empty());
}

// A standing figure 54 pixels tall, its feet 45 pixels below the frame's top.
class CStandingFigure : public CFakeAnimation {
public:
    CStandingFigure() : CFakeAnimation(3, TRUE) {}
    // The centre is the point of the frame that is laid on the creature's position, counted from
    // the frame's top left corner. With 45 of 54 rows above it, the figure reaches far above the
    // feet.
    void GetCurrentFrameRect(RECT& rFrame, POINT& ptCentre, LONG) override {
        rFrame = {0, 0, 29, 54};
        ptCentre = {10, 45};
    }
    void GetScreenRect(RECT& rScreen, const POINT& ptPos, const POINT& ptCentre, LONG nHeightOffset, LONG nWidth,
                       LONG nHeight) override {
        // The frame is placed so that its centre falls on the position; right and bottom then
        // follow from the left and top just set.
        rScreen = {ptPos.x - ptCentre.x, ptPos.y - ptCentre.y + nHeightOffset, 0, 0};
        rScreen.right = rScreen.left + nWidth;
        rScreen.bottom = rScreen.top + nHeight;
    }
};

// The pointer picks a creature on its figure as it is drawn, high above the
// selection rectangle round its feet; one the party does not see, or one
// hidden in the ground, is not drawn and is picked only at its feet. A click
// on the figure of a townsman is the talk order.
TEST_F(GameAreaInputTest, APointerOnAStandingFigurePicksItsCreature) {
    CPassCreature* pLeader = Member({100, 100});
    Group().Add(pLeader->m_id);
    CPassCreature* pTownsman = new CPassCreature(Objects());
    // The pointer is kept after the figure is handed to the animation, so that the cases below can
    // switch m_bShown on it.
    CStandingFigure* pFigure = new CStandingFigure();
    pTownsman->m_animation.SetAnimationType(pFigure);
    pTownsman->m_typeAI.m_nEA = 128;
    pTownsman->BaseStat(CGAMESPRITE_BASESTATS_ANIMATION + 1) = 0x64;
    // With the feet at (440, 180) and no height offset the frame runs from 430 to 459 across and
    // from 135 to 189 down. So (433, 137) is on the head, (440, 133) is above it and (461, 150) is
    // past the right side.
    pTownsman->AddToArea(m_pArea, {440, 180}, 0, CGameObject::LIST_FRONT);
    struct SCase {
        const char* szWhat;
        POINT pt;
        SHORT nSeen;
        BOOL bShown;
        BOOL bPicked;
    };
    const SCase aCases[] = {
        {"the chest of one the party sees", {440, 150}, 32, TRUE, TRUE},
        {"the head", {433, 137}, 32, TRUE, TRUE},
        {"above the head", {440, 133}, 32, TRUE, FALSE},
        {"beside the figure", {461, 150}, 32, TRUE, FALSE},
        {"the chest of one nobody sees", {440, 150}, 0, TRUE, FALSE},
        {"the feet of one nobody sees", {440, 178}, 0, TRUE, TRUE},
        {"over one hidden in the ground", {440, 150}, 32, FALSE, FALSE},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        // A sighting count above zero means that the party sees the creature, and zero that it
        // does not. It is set afresh for each case, before the Tick that picks.
        pTownsman->m_nSightingCountdown = c.nSeen;
        pFigure->m_bShown = c.bShown;
        m_pArea->m_ptCursor = Screen(c.pt);
        // The pick is made during the tick from m_ptCursor, so the cursor, the sighting and the
        // figure must all be set before it.
        Tick();
        EXPECT_EQ(m_pArea->m_iPicked == pTownsman->m_id, c.bPicked);
    }

    // The last case left the figure hidden, so it is shown again before the click is tried.
    pTownsman->m_nSightingCountdown = 32;
    pFigure->m_bShown = TRUE;
    m_pArea->m_ptCursor = Screen({440, 150});
    Tick();
    ASSERT_EQ(m_pArea->m_iPicked, pTownsman->m_id);
    Click({440, 150});
    BOOL bTalks = FALSE;
    // The talk order travels as a posted message to the leader and not as a group order, so both
    // lists are looked at. The message list holds untyped pointers; the dynamic_cast gives null
    // for other kinds of message, which are passed over.
    CPtrList& lPosted = m_pApp->m_cMessageHandler.m_lMessages;
    for (POSITION pos = lPosted.GetHeadPosition(); pos != nullptr;) {
        const auto* pInsert = dynamic_cast<CMessageInsertAction*>(static_cast<CMessage*>(lPosted.GetNext(pos)));
        if (pInsert != nullptr && pInsert->m_targetId == pLeader->m_id && pInsert->m_action.m_nId == 139) bTalks = TRUE;
    }
    EXPECT_TRUE(bTalks) << "the leader goes to talk";
    // Other kinds of group order may be there; only a walk would show that the click was taken for
    // the ground.
    for (const CGameGroupOrder& c : Group().m_lOrders) {
        EXPECT_NE(c.m_nKind, CGameGroupOrder::MOVE) << "the click is no walk";
    }
}

// A figure drawn from one cell of the test's folder, mirrored on demand as
// a monster's west cells are for the east facings.
class CCellFigure : public CFakeAnimation {
public:
    explicit CCellFigure(const char* szCell) : CFakeAnimation(3, TRUE), m_cCell(CResRef(szCell)) {
        // The selection rectangle is cut down to a few pixels round the feet, so that a hit there
        // can hardly pass for a hit on a drawn pixel.
        m_selectionRect = {-2, -2, 2, 2};
    }
    void GetCurrentFrameRect(RECT& rFrame, POINT& ptCentre, LONG) override {
        MonsterFrameRect(&m_cCell, rFrame, ptCentre);
    }
    void GetScreenRect(RECT& rScreen, const POINT& ptPos, const POINT& ptCentre, LONG nHeightOffset, LONG nWidth,
                       LONG nHeight) override {
        // The mirror flag goes in here as well as through IsMirrored, so that the rectangle and
        // the pixels tested within it agree on the facing.
        MonsterScreenRect(rScreen, ptPos, ptCentre, nHeightOffset, nWidth, nHeight, m_bMirrored);
    }
    BOOL IsMirrored() override { return m_bMirrored; }
    // Fills the caller's array and returns how many cells were written, none if there is no room.
    // The pointer leads into this object and is valid only as long as the figure lives.
    int FigureCells(CVidCell** apCells, int nMax) override {
        if (nMax < 1) return 0;
        apCells[0] = &m_cCell;
        return 1;
    }
    CVidCell m_cCell;
    BOOL m_bMirrored = FALSE;
};

// The pointer picks a figure where its frame draws it, not on the clear
// pixels round it: a thin standing figure 20 by 40, drawn in its columns 2
// to 5 only, stands in front of a body lying across its feet, 40 by 10 and
// drawn whole. Where the standing figure's frame is clear the body behind
// it is picked; east of the figure's frame, or above the body, nothing is.
// The frames come plain and run-length coded; a mirrored figure is drawn in
// its frame's columns 14 to 17.
TEST_F(GameAreaInputTest, APointerPicksAFigureOnlyWhereItsFrameIsDrawn) {
    const CString sFolder(PathOf("maps").c_str());
    // Both codings go through the same geometry and cases, so their picks must agree. Each pass
    // uses its own resource names, so the second cannot be served the cell of the first.
    for (const bool bRaw : {true, false}) {
        SCellSource cStanding;
        SCellFrameSource cFrame;
        cFrame.nWidth = 20;
        cFrame.nHeight = 40;
        cFrame.nCenterX = 10;
        cFrame.nCenterY = 36;
        cFrame.bRaw = bRaw;
        cFrame.aPixels.assign(20 * 40, 0);
        // Pixels are stored row by row, and 0 is the clear one: column 2 of row 1 is entry 1 * 20
        // + 2 = 22.
        for (int y = 0; y < 40; y++) {
            for (int x = 2; x <= 5; x++) cFrame.aPixels[y * 20 + x] = 1;
        }
        cStanding.aFrames = {cFrame};
        cStanding.aSequences = {{0}};
        SCellSource cLying;
        cFrame = SCellFrameSource();
        cFrame.nWidth = 40;
        cFrame.nHeight = 10;
        cFrame.nCenterX = 20;
        cFrame.nCenterY = 5;
        cFrame.bRaw = bRaw;
        cFrame.aPixels.assign(40 * 10, 1);
        cLying.aFrames = {cFrame};
        cLying.aSequences = {{0}};
        const std::string sStanding = bRaw ? "QFIGRAW" : "QFIGRLE";
        const std::string sLying = bRaw ? "QBODRAW" : "QBODRLE";
        for (const auto& [sName, cSource] : {std::make_pair(sStanding, cStanding), std::make_pair(sLying, cLying)}) {
            const std::vector<uint8_t> aCell = CCellWriter::WriteCell(cSource);
            const std::vector<uint8_t> aHeader = CCellWriter::WriteHeader(cSource);
            WriteFile("maps/" + sName + ".BAM", std::string(aCell.begin(), aCell.end()));
            WriteFile("maps/" + sName + ".BAH", std::string(aHeader.begin(), aHeader.end()));
        }
        // The folder is taken out and added again once the files are written, so that the new
        // cells are there when it is listed. This has to come before the figures name them.
        m_pApp->cDimm.RemoveFromDirectoryList(sFolder, FALSE);
        ASSERT_TRUE(m_pApp->cDimm.AddToDirectoryList(sFolder, TRUE));

        CCellFigure* pStandingFigure = new CCellFigure(sStanding.c_str());
        CPassCreature* pStanding = new CPassCreature(Objects());
        pStanding->m_animation.SetAnimationType(pStandingFigure);
        CPassCreature* pLying = new CPassCreature(Objects());
        pLying->m_animation.SetAnimationType(new CCellFigure(sLying.c_str()));
        // Both creatures are equally visible and on the same side, which leaves the drawn pixels
        // and the depth order to decide the pick.
        for (CPassCreature* p : {pStanding, pLying}) {
            p->m_typeAI.m_nEA = 128;
            p->m_nSightingCountdown = 32;
            p->BaseStat(CGAMESPRITE_BASESTATS_ANIMATION + 1) = 0x64;
        }
        // The body behind, the standing figure's feet in front of it.
        pLying->AddToArea(m_pArea, {440, 170}, 0, CGameObject::LIST_FRONT);
        pStanding->AddToArea(m_pArea, {440, 180}, 0, CGameObject::LIST_FRONT);
        // The standing frame starts at (440 - 10, 180 - 36) = (430, 144) and covers columns 430 to
        // 449, drawn only in 432 to 435. The body starts at (420, 165) and covers 420 to 459 by
        // 165 to 174. So (438, 172) is clear in the first and drawn in the second, while (455,
        // 168) is outside the first altogether.
        struct SCase {
            const char* szWhat;
            BOOL bMirrored;
            POINT pt;
            CPassCreature* pPicked;
        };
        // Mirroring a frame 20 wide moves column x to 19 - x, so columns 2 to 5 become 17 to 14,
        // on screen 444 to 447. That is why 445 hits the mirrored figure and 433 no longer does.
        const SCase aCases[] = {
            {"the drawn chest", FALSE, {433, 150}, pStanding},
            {"a clear pixel of the frame", FALSE, {440, 150}, nullptr},
            {"the frame's last clear column", FALSE, {449, 150}, nullptr},
            {"the body behind a clear part of the frame", FALSE, {438, 172}, pLying},
            {"the figure over the body", FALSE, {434, 168}, pStanding},
            {"the body beside the frame", FALSE, {455, 168}, pLying},
            {"the mirrored chest", TRUE, {445, 150}, pStanding},
            {"where the unmirrored chest was", TRUE, {433, 150}, nullptr},
            {"the body behind the mirrored figure", TRUE, {433, 168}, pLying},
        };
        for (const SCase& c : aCases) {
            SCOPED_TRACE(testing::Message() << (bRaw ? "plain: " : "run-length: ") << c.szWhat);
            pStandingFigure->m_bMirrored = c.bMirrored;
            m_pArea->m_ptCursor = Screen(c.pt);
            Tick();
            const LONG nWanted = c.pPicked != nullptr ? c.pPicked->m_id : CGameObjectArray::INVALID_INDEX;
            EXPECT_EQ(m_pArea->m_iPicked, nWanted);
        }
        // Without this the creatures of the first pass would still stand at the same points in the
        // second. The order matters: out of the area, out of the object array, and only then freed
        // through the pointer that Delete hands back.
        for (CPassCreature* p : {pStanding, pLying}) {
            p->RemoveFromArea();
            CGameObject* pOut = nullptr;
            Objects().Delete(p->m_id, CGameObjectArray::THREAD_ASYNCH, &pOut);
            delete pOut;
        }
    }
}

TEST_F(GameAreaInputTest, ARectangleSelectsTheSeenMembersInsideIt) {
    CPassCreature* pIn = Member({200, 200});
    CPassCreature* pUnseen = Member({220, 220});
    CPassCreature* pOut = Member({400, 300});
    CPassCreature* pAlly = new CPassCreature(Objects());
    pAlly->AddToArea(m_pArea, {240, 240}, 0, CGameObject::LIST_FRONT);
    pAlly->m_nSightingCountdown = 1;
    // The list stores object ids in the place of pointers; the id is widened to pointer size
    // before the cast. An ally is not a party member, yet the rectangle must select it too.
    Game()->m_lstAllies.AddTail(reinterpret_cast<void*>(static_cast<intptr_t>(pAlly->m_id)));
    pUnseen->m_nSightingCountdown = 0;
    // Selected beforehand and outside the rectangle, to show that a plain drag replaces the
    // selection.
    Group().Add(pOut->m_id);

    Press({150, 150});
    m_pArea->OnMouseMove(Screen({260, 260}));
    EXPECT_EQ(Game()->m_nCurrentCursor, 0) << "a drag shows the selection tool";
    Release({260, 260});
    EXPECT_EQ(Group().GetCount(), 2);
    EXPECT_TRUE(Group().IsMember(pIn->m_id));
    EXPECT_TRUE(Group().IsMember(pAlly->m_id));
    EXPECT_FALSE(Group().IsMember(pUnseen->m_id)) << "not seen now";
    EXPECT_FALSE(Group().IsMember(pOut->m_id)) << "the old selection went";

    // The small rectangle holds only pOut at (400, 300), so the two already selected become three.
    World()->m_bCtrlDown = TRUE;
    Drag({390, 290}, {410, 310});
    EXPECT_EQ(Group().GetCount(), 3) << "with Ctrl the rectangle adds";
    World()->m_bCtrlDown = FALSE;

    // Ctrl is up again, so it is the lack of anyone inside, not the key, that keeps the old
    // selection.
    Drag({440, 100}, {500, 150});
    EXPECT_EQ(Group().GetCount(), 3) << "an empty rectangle changes nothing";
    // This covers the earlier drags as well: none of them was taken for a click on the ground.
    EXPECT_TRUE(Group().m_lOrders.empty()) << "and gives no order";
}

TEST_F(GameAreaInputTest, GuardPlacementGivesTheRadiusOfTheDrag) {
    Group().Add(Member({100, 100})->m_id);
    Game()->m_nTargetingMode = 3;
    // Press and release at one point make a radius of 0. The order is still a guard and not a
    // walk.
    Click({300, 200});
    ASSERT_FALSE(Group().m_lOrders.empty());
    EXPECT_EQ(LastOrder().m_nKind, CGameGroupOrder::GUARD);
    EXPECT_EQ(LastOrder().m_nRadius, 0);
    EXPECT_EQ(Game()->m_nTargetingMode, 0) << "the mode returns to normal";

    // The mode must be set again, as the first guard order used it up.
    Game()->m_nTargetingMode = 3;
    Drag({300, 200}, {330, 230});
    EXPECT_EQ(LastOrder().m_nKind, CGameGroupOrder::GUARD);
    EXPECT_EQ(LastOrder().m_pt.x, 300);
    // dx 30, dy 30 * 4 / 3 = 40: 50.
    EXPECT_EQ(LastOrder().m_nRadius, 50);
    // The facing point lies as far from the press as the release does, on the other side: 300 -
    // (330 - 300) = 270.
    EXPECT_EQ(LastOrder().m_ptFacing.x, 270) << "the release mirrored through the press";
    EXPECT_EQ(Game()->m_cButtonArray.m_nSelectedType, CVntButtonArray::BUTTON_NONE);
}

TEST_F(GameAreaInputTest, EdgeTravelGroundSendsTheGroupOverTheNearestEdge) {
    struct SCase {
        LONG x;
        LONG y;
        LONG nEdge;
        const char* szArea;
    } aCases[] = {{20, 300, 4, "WESTAR"},
                  {1575, 300, 12, "EASTAR"},
                  {300, 15, 8, "NORTHAR"},
                  {300, 1180, 0, "SOUTHAR"},
                  {300, 300, 4, "WESTAR"}};
    // The fifth case, (300, 300), is as far from the west edge as from the north one and must go
    // west, so the order in which the edges are compared matters.
    m_pArea->m_header.m_westArea = CResRef("WESTAR");
    m_pArea->m_header.m_westFlags = 1;
    m_pArea->m_header.m_eastArea = CResRef("EASTAR");
    m_pArea->m_header.m_northArea = CResRef("NORTHAR");
    m_pArea->m_header.m_southArea = CResRef("SOUTHAR");
    for (const SCase& c : aCases) {
        // Emptied for each case, so that the count of two and the indexes 0 and 1 below belong to
        // this call alone.
        Group().m_lOrders.clear();
        // Called directly with an area point, not a screen point, since the distances are measured
        // to the edges of the area.
        m_pArea->OnTravelEdgeClick({c.x, c.y});
        ASSERT_EQ(Group().m_lOrders.size(), 2u);
        const CAIAction& cTravel = Group().m_lOrders[0].m_cAction;
        EXPECT_EQ(cTravel.m_nId, 91);
        // The low 16 bits hold the edge and the flags sit above them. The mask is needed for the
        // west cases, where the whole value is 4 + 65536 = 65540.
        EXPECT_EQ(cTravel.m_nParam1 & 0xFFFF, c.nEdge) << c.x << "," << c.y;
        EXPECT_STREQ(cTravel.m_sParam1, c.szArea);
        EXPECT_EQ(Group().m_lOrders[1].m_cAction.m_nId, 23);
        EXPECT_EQ(Group().m_lOrders[1].m_cAction.m_nParam2, -1);
    }
    m_pArea->OnTravelEdgeClick({20, 300});
    EXPECT_EQ(Group().m_lOrders[Group().m_lOrders.size() - 2].m_cAction.m_nParam1, 4 | (1 << 16))
        << "the party-required bit rides in bit 16";
}

TEST_F(GameAreaInputTest, AClickOnEdgeTravelGroundTravels) {
    Group().Add(Member({100, 100})->m_id);
    m_pArea->m_header.m_westArea = CResRef("WESTAR");
    m_pArea->m_ptCursor = Screen({20, 300});
    // The tick has to run before the click: it looks at the ground under m_ptCursor and sets
    // m_bBlockedCode, which marks the pointer as being over travel ground.
    Tick();
    ASSERT_TRUE(m_pArea->m_bBlockedCode);
    Click({20, 300});
    // The travel pair takes the place of the STOP and MOVE that a click on ordinary ground gives.
    ASSERT_EQ(Group().m_lOrders.size(), 2u);
    EXPECT_EQ(Group().m_lOrders[0].m_cAction.m_nId, 91);
}

TEST_F(GameAreaInputTest, APointTargetIsUsedOnOpenGroundOnly) {
    Group().Add(Member({100, 100})->m_id);
    Game()->m_nTargetingMode = 1;
    Game()->m_nTargetingCursor = 20;
    // This is the point (164, 124), inside the cell at column 10 and row 10 of a grid of 16 by 12
    // pixel cells. The refused click must leave the mode pending, so that the player can choose
    // another spot.
    Click({10 * 16 + 4, 10 * 12 + 4});
    EXPECT_EQ(Game()->m_nTargetingMode, 1) << "a wall keeps the pending use";
    Click({300, 200});
    EXPECT_EQ(Game()->m_nTargetingMode, 0);
    EXPECT_EQ(Game()->m_ptLastClick.x, -1);

    // A pointer that takes no point, from a spell's or item's data, is
    // refused without ending the game.
    Game()->m_nTargetingMode = 1;
    Game()->m_nTargetingCursor = 22;
    Click({310, 200});
    EXPECT_EQ(Game()->m_nTargetingMode, 1);
}

TEST_F(GameAreaInputTest, TheSecondButtonUsesThePickedObjectOrCancelsAPendingUse) {
    CPassObject* p = Place(CGameObject::TYPE_NONE, {200, 200});
    m_pArea->m_iPicked = p->m_id;
    m_pArea->OnSecondaryButtonDown(Screen({200, 200}));
    // The object gets the release point here, (203, 203), whereas a click with the first button
    // gives it the press point.
    m_pArea->OnSecondaryButtonUp(Screen({203, 203}));
    EXPECT_EQ(p->m_ptSecondary.x, 203);

    // Set back to "not used", as the first half of the test left 203 there.
    p->m_ptSecondary = {-1, -1};
    Game()->m_nTargetingMode = 1;
    m_pArea->OnSecondaryButtonDown(Screen({200, 200}));
    m_pArea->OnSecondaryButtonUp(Screen({200, 200}));
    EXPECT_EQ(p->m_ptSecondary.x, -1) << "a pending use is only cancelled";
    EXPECT_EQ(Game()->m_nTargetingMode, 0);
}

TEST_F(GameAreaInputTest, ASecondButtonDragMovesTheGroupInFormationFacingTheDrag) {
    Group().Add(Member({100, 100})->m_id);
    Group().Add(Member({120, 100})->m_id);
    m_pArea->OnSecondaryButtonDown(Screen({300, 200}));
    // The formation drag starts with the press itself, before any movement.
    EXPECT_EQ(m_pArea->m_bFormationDrag, 1);
    m_pArea->OnMouseMove(Screen({300, 260}));
    EXPECT_EQ(Game()->m_nCurrentCursor, 8);
    // The facing is mirrored through the press point, as with the guard: 200 - (260 - 200) = 140.
    EXPECT_EQ(Group().m_ptMarkerFacing.y, 140);
    m_pArea->OnSecondaryButtonUp(Screen({300, 260}));
    const CGameGroupOrder& c = LastOrder();
    EXPECT_EQ(c.m_nKind, CGameGroupOrder::MOVE);
    EXPECT_EQ(c.m_pt.y, 200) << "the group goes to the press point";
    EXPECT_EQ(c.m_ptFacing.y, 140);
    EXPECT_EQ(m_pArea->m_bFormationDrag, 0);
    EXPECT_FALSE(Group().m_bMarkersShown);
}

TEST_F(GameAreaInputTest, ADoubleClickCentresTheView) {
    // The view starts well away from the expected (244, 208), so a double click that did nothing
    // would be noticed. Those numbers put the clicked point in the middle of a view 512 by 384.
    m_pArea->m_cVantorel.SetViewPosition(100, 100, TRUE);
    m_pArea->OnDoubleClick(Screen({500, 400}));
    LONG x = 0;
    LONG y = 0;
    m_pArea->m_cVantorel.GetViewPosition(x, y);
    EXPECT_EQ(x, 500 - 256);
    EXPECT_EQ(y, 400 - 192);
}

// The pointer at the screen's edges, on a 640 by 480 screen, with the view
// free to move or already at its edge.
TEST_F(GameAreaInputTest, ThePointerAtTheScreenEdgesScrollsOrShowsTheBlock) {
    // The screen size is global and outlives the test, so it is saved here and put back at the
    // end.
    const WORD nWidth = g_nScreenWidth;
    const WORD nHeight = g_nScreenHeight;
    g_nScreenWidth = 640;
    g_nScreenHeight = 480;
    // Directions run clockwise from 0 at the top to 7 at the top left. A free scroll has the state
    // direction + 1 and cursor 100; a blocked one has state 9 and cursor 6 but keeps its
    // direction. Points near a corner count as diagonal: (20, 0) gives 7, while (300, 0) gives 0.
    struct SCase {
        POINT pt;
        POINT ptView;
        LONG nState;
        int nCursor;
        int nDirection;
    } aCases[] = {
        {{0, 10}, {100, 100}, 8, 100, 7},    {{0, 10}, {0, 0}, 9, 6, 7},          {{0, 200}, {100, 100}, 7, 100, 6},
        {{0, 460}, {100, 100}, 6, 100, 5},   {{639, 10}, {100, 100}, 2, 100, 1},  {{639, 200}, {100, 100}, 3, 100, 2},
        {{300, 0}, {100, 100}, 1, 100, 0},   {{300, 0}, {100, 0}, 9, 6, 0},       {{20, 0}, {100, 100}, 8, 100, 7},
        {{620, 479}, {100, 100}, 4, 100, 3}, {{300, 479}, {100, 100}, 5, 100, 4},
    };
    for (const SCase& c : aCases) {
        m_pArea->m_cVantorel.SetViewPosition(c.ptView.x, c.ptView.y, TRUE);
        // The point is passed as it is, without Screen, because the edges are those of the screen
        // and do not move with the view.
        m_pArea->OnMouseMove(c.pt);
        // These checks are EXPECT and not ASSERT: an ASSERT that fails leaves the function at
        // once, and the screen size would not be put back.
        EXPECT_EQ(m_pArea->m_nScrollState, c.nState) << c.pt.x << "," << c.pt.y;
        EXPECT_EQ(Cursor()->m_nCurrentCursor.load(), c.nCursor) << c.pt.x << "," << c.pt.y;
        EXPECT_EQ(Cursor()->m_nScrollDirection.load(), c.nDirection) << c.pt.x << "," << c.pt.y;
    }
    // Leaving the edge ends the scroll and sets the ramp to 15, its value at standstill.
    m_pArea->OnMouseMove({300, 200});
    EXPECT_EQ(m_pArea->m_nScrollState, CGameArea::SCROLL_NONE);
    EXPECT_EQ(m_pArea->m_cVantorel.m_nScrollRamp, 15);
    // Away from the edge the ramp runs on (a scroll by keys speeds up); the
    // next edge scroll starts from standstill again.
    m_pArea->m_cVantorel.m_nScrollRamp = 3;
    m_pArea->OnMouseMove({310, 200});
    EXPECT_EQ(m_pArea->m_cVantorel.m_nScrollRamp, 3) << "the ramp restarted while the pointer rested";
    // Reaching the edge from inside restarts the ramp, even though it had already run down to 3.
    m_pArea->OnMouseMove({639, 200});
    EXPECT_EQ(m_pArea->m_cVantorel.m_nScrollRamp, 15);
    m_pArea->m_cVantorel.m_nScrollRamp = 5;
    // The pointer slides along the same edge, so the scroll goes on and keeps its speed. A restart
    // on each move would hold the view at its slowest while the mouse moves.
    m_pArea->OnMouseMove({639, 210});
    EXPECT_EQ(m_pArea->m_cVantorel.m_nScrollRamp, 5) << "the ramp restarted during an edge scroll";
    m_pArea->OnMouseMove({300, 200});
    EXPECT_EQ(m_pArea->m_cVantorel.m_nScrollRamp, 15);

    // The same point, (0, 200), scrolled west in the table above, so only the countdown can be
    // what stops it now.
    m_pArea->m_nActivationCountdown = 3;
    m_pArea->OnMouseMove({0, 200});
    EXPECT_EQ(m_pArea->m_nScrollState, CGameArea::SCROLL_NONE) << "no edge scrolling while the area settles";
    g_nScreenWidth = nWidth;
    g_nScreenHeight = nHeight;
}

}  // namespace
