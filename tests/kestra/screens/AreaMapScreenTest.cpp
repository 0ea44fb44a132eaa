// The area map screen on the sample data: the map of the party's area with
// its markers and notes, the view it moves on the world screen, the note
// editor, an area without a map picture, and the fog's shapes.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <vector>

#include "../areas/NoteTextsTestSupport.h"
#include "../game/SampleGameTestSupport.h"
#include "areas/GameAreaNotes.h"
#include "screens/VntScreenMap.h"
#include "screens/VntScreenWorld.h"
#include "screens/controls/MapControls.h"
#include "ui/UIControlEditMultiLine.h"
#include "ui/UIPanel.h"
#include "FakeSession.h"

namespace {

// The notes' texts in memory, the sample area's two among them; any
// reference it holds is the override's.
class CMapNoteTexts : public CMemoryNoteTexts {
public:
    CMapNoteTexts()
        : CMemoryNoteTexts(std::numeric_limits<LONG>::min(), 3000100,
                           {{3000000, "The old well"}, {3000001, "Wolves"}}) {}
};

class AreaMapScreenTest : public SampleGameTest {
protected:
    void SetUp() override {
        SampleGameTest::SetUp();
        m_pArea = Game()->LoadArea(CResRef("AR0100"), 255, 0, 0);
        ASSERT_NE(m_pArea, nullptr);
        m_pArea->m_cNotes.SetTexts(&m_cTexts);
        CGameSprite* pKeeper = Named(m_pArea, "KEEPER");
        ASSERT_NE(pKeeper, nullptr);
        ASSERT_TRUE(Game()->AddCharacterToParty(pKeeper->GetId(), -1));
        m_pKeeper = pKeeper;
        Game()->m_visibleArea = m_pArea->m_nAreaIndex;
        // A view of 320 by 240 over the area of 640 by 512.
        m_pArea->m_cVantorel.m_rViewport = {0, 0, 320, 240};
        m_pArea->m_cVantorel.SetViewPosition(0, 0, TRUE);
        Map()->LoadInterface();
        ASSERT_TRUE(Map()->GetManager()->m_bLoaded);
        Map()->OnActivated();
        ASSERT_NE(Control(), nullptr);
    }
    void TearDown() override {
        if (Map() != nullptr) Map()->OnDeactivated();
        SampleGameTest::TearDown();
    }
    CScreenMap* Map() { return static_cast<CScreenMap*>(m_pApp->GetScreen(KESTRA_SCREEN_MAP)); }
    CUIControlButtonAreaMap* Control() { return Map()->GetMapControl(); }
    CUIPanel* Panel(DWORD n) { return Map()->GetManager()->GetPanel(n); }
    std::vector<CUIControlButtonMapNote*> Markers() {
        std::vector<CUIControlButtonMapNote*> a;
        CUIPanel* pPanel = Panel(CSCREENMAP_PANEL_MAP);
        for (POSITION pos = pPanel->m_lControls.GetHeadPosition(); pos != nullptr;) {
            auto* p = dynamic_cast<CUIControlButtonMapNote*>(static_cast<CUIControlBase*>(pPanel->m_lControls.GetNext(pos)));
            if (p != nullptr) a.push_back(p);
        }
        return a;
    }
    void PressKey(BYTE nKey) {
        Map()->m_aKeyFlags[0] = nKey;
        Map()->OnKeyDown(1);
    }

    CMapNoteTexts m_cTexts;
    CGameArea* m_pArea = nullptr;
    CGameSprite* m_pKeeper = nullptr;
};

TEST_F(AreaMapScreenTest, ThePartysAreaShowsWithItsMarkerAndItsNotes) {
    CUIControlButtonAreaMap* p = Control();
    EXPECT_EQ(p->GetArea(), m_pArea);
    EXPECT_TRUE(p->IsMapLoaded());
    ASSERT_EQ(p->m_nMarkers, 1);
    EXPECT_EQ(p->m_aMarkers[0].id, m_pKeeper->GetId());
    EXPECT_EQ(p->m_aMarkers[0].x, m_pKeeper->GetPos()->x);
    EXPECT_EQ(p->m_rViewport.right - p->m_rViewport.left, 320);
    // The sample area's two notes lie in different cells: two markers, shown.
    const std::vector<CUIControlButtonMapNote*> a = Markers();
    ASSERT_EQ(a.size(), 2u);
    for (CUIControlButtonMapNote* pMarker : a) {
        EXPECT_GT(pMarker->m_nID, 10u);
        EXPECT_TRUE(pMarker->m_bActive);
        // Its tooltip is its note's text.
        const LONG nRef = m_pArea->m_cNotes.GetStrRefByButton(static_cast<LONG>(pMarker->m_nID));
        EXPECT_NE(nRef, -1);
        EXPECT_EQ(pMarker->GetToolTipStrRef(), static_cast<DWORD>(nRef));
    }
}

// In a session the map follows a member who jumps while it is shown: the
// jump marks the member's slot, and an update of the slot's turn takes the
// marker to the new place. Without a session, or with another screen shown,
// the jump marks nothing.
TEST_F(AreaMapScreenTest, InASessionAMarkerFollowsItsMembersJumpWhileTheMapIsShown) {
    CNetwork& n = m_pApp->cNetwork;
    const POINT ptFrom = *m_pKeeper->GetPos();
    const struct {
        const char* szWhat;
        BOOL bSession;
        BOOL bMapShown;
        BOOL bMarked;
    } aCases[] = {
        {"no session", FALSE, TRUE, FALSE},
        {"the world screen shown", TRUE, FALSE, FALSE},
        {"a session with the map shown", TRUE, TRUE, TRUE},
    };
    LONG dx = 0;
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        if (c.bSession) {
            FakeSessionHostedByHal(n);
        } else {
            n.m_bSessionOpen = FALSE;
        }
        CTalvikScreen* pShown = c.bMapShown ? static_cast<CTalvikScreen*>(Map()) : m_pApp->GetScreen(KESTRA_SCREEN_WORLD);
        m_pApp->m_pActiveScreen.store(pShown);
        Control()->m_fMarkersMoved = 0;
        dx += 64;
        m_pKeeper->JumpToPoint(ptFrom.x + dx, ptFrom.y, FALSE);
        EXPECT_EQ(Control()->m_fMarkersMoved, c.bMarked ? 1 : 0);
    }
    // Slot 0's turn comes on an update whose count is a multiple of six.
    CUIPanel* pPanel = Panel(CSCREENMAP_PANEL_MAP);
    pPanel->m_nRenderCount = 0;
    m_pApp->m_nUpdateTicks.store(6);
    Control()->OnMouseOver(0);
    EXPECT_EQ(Control()->m_fMarkersMoved, 0);
    ASSERT_EQ(Control()->m_nMarkers, 1);
    EXPECT_EQ(Control()->m_aMarkers[0].id, m_pKeeper->GetId());
    EXPECT_EQ(Control()->m_aMarkers[0].x, m_pKeeper->GetPos()->x);
    EXPECT_NE(Control()->m_aMarkers[0].x, ptFrom.x);
    // The panel draws again where the marker now stands (panel
    // coordinates: the map's origin in the panel and the map's scale).
    const POINT ptOrigin = Control()->GetMapOrigin();
    const POINT ptAt = {ptOrigin.x + Control()->AreaToMap(m_pKeeper->GetPos()->x),
                        ptOrigin.y + Control()->AreaToMap(m_pKeeper->GetPos()->y)};
    EXPECT_GT(pPanel->m_nRenderCount, 0);
    EXPECT_TRUE(PtInRect(&pPanel->m_rDirty, ptAt)) << ptAt.x << "," << ptAt.y;
    n.m_bSessionOpen = FALSE;
}

TEST_F(AreaMapScreenTest, TheViewFollowsClicksAndStaysInsideTheArea) {
    CUIControlButtonAreaMap* p = Control();
    const POINT ptOrigin = p->GetMapOrigin();
    // A click centres the view on the clicked place: map pixel (40, 32) is
    // area point (320, 256).
    p->OnLButtonDown(ptOrigin.x + 70, ptOrigin.y + 60);
    p->m_nRedraw = 0;
    p->OnLButtonUp(ptOrigin.x + 40, ptOrigin.y + 32);
    LONG x = -1;
    LONG y = -1;
    m_pArea->m_cVantorel.GetViewPosition(x, y);
    EXPECT_EQ(p->m_rViewport.left, 320 - 160);
    EXPECT_EQ(p->m_rViewport.top, 256 - 120);
    EXPECT_EQ(x, 160);
    EXPECT_EQ(y, 136);
    // Near the far corner the left edge stops at the area width less the
    // view width less 1.
    p->m_nRedraw = 0;
    p->SetViewPosition({5000, 5000});
    EXPECT_EQ(p->m_rViewport.left, 1920 - 320 - 1);
    EXPECT_EQ(p->m_rViewport.top, 1600 - 240 - 1);
    p->m_nRedraw = 0;
    p->SetViewPosition({-50, -50});
    EXPECT_EQ(p->m_rViewport.left, 0);
    EXPECT_EQ(p->m_rViewport.top, 0);
}

// A click on the picture, pressed and released through the screen, lets go
// of the mouse: the side bar's World button then takes the next click.
TEST_F(AreaMapScreenTest, AfterAClickOnTheMapTheWorldButtonReturnsToTheWorld) {
    m_pApp->SelectScreen(Map());
    ASSERT_EQ(m_pApp->GetActiveScreen(), Map());
    CUIControlButtonAreaMap* p = Control();
    const POINT ptMap = p->GetMapOrigin();
    CUIPanel* pMapPanel = Panel(CSCREENMAP_PANEL_MAP);
    Map()->OnLButtonDown(pMapPanel->m_ptOrigin.x + ptMap.x + 20, pMapPanel->m_ptOrigin.y + ptMap.y + 20);
    Map()->OnLButtonUp(pMapPanel->m_ptOrigin.x + ptMap.x + 20, pMapPanel->m_ptOrigin.y + ptMap.y + 20);
    EXPECT_EQ(Map()->GetManager()->m_pCapture, nullptr) << "the map keeps the mouse after its click";
    CUIPanel* pSide = Panel(0);
    ASSERT_NE(pSide, nullptr);
    CUIControlBase* pWorld = pSide->GetControl(0);
    ASSERT_NE(pWorld, nullptr);
    const int x = pSide->m_ptOrigin.x + pWorld->m_nX + pWorld->m_nWidth / 2;
    const int y = pSide->m_ptOrigin.y + pWorld->m_nY + pWorld->m_nHeight / 2;
    Map()->OnLButtonDown(x, y);
    Map()->OnLButtonUp(x, y);
    EXPECT_EQ(m_pApp->GetActiveScreen(), static_cast<CScreenWorld*>(m_pApp->GetScreenWorld()));
}

TEST_F(AreaMapScreenTest, AMoveWaitsWhileTheMapStillHasAFrameToDraw) {
    CUIControlButtonAreaMap* p = Control();
    p->m_nRedraw = 1;
    p->SetViewPosition({100, 100});
    EXPECT_EQ(p->m_rViewport.left, 0) << "deferred";
    EXPECT_EQ(p->m_ptViewPending.x, 100);
}

TEST_F(AreaMapScreenTest, TheNoteEditorSavesOnEnterAndLosesTheTextOnEsc) {
    const std::vector<CUIControlButtonMapNote*> a = Markers();
    ASSERT_FALSE(a.empty());
    CUIControlButtonMapNote* pMarker = a.front();
    CGameAreaNotes& cNotes = m_pArea->m_cNotes;
    const LONG nRef = cNotes.GetStrRefByButton(static_cast<LONG>(pMarker->m_nID));
    ASSERT_NE(nRef, -1);
    const CString sBefore = cNotes.Texts()->Fetch(nRef);
    ASSERT_FALSE(sBefore.IsEmpty());

    pMarker->OnRButtonClick(pMarker->m_nX + 2, pMarker->m_nY + 2);
    ASSERT_EQ(Map()->GetTopPopup(), CSCREENMAP_PANEL_NOTE);
    auto* pEdit = dynamic_cast<CUIControlEditMultiLine*>(Panel(CSCREENMAP_PANEL_NOTE)->GetControl(1));
    ASSERT_NE(pEdit, nullptr);
    EXPECT_EQ(pEdit->GetText(), sBefore);
    pEdit->SetText("Not kept");
    PressKey(27);
    EXPECT_EQ(Map()->GetTopPopup(), -1);
    EXPECT_EQ(cNotes.Texts()->Fetch(cNotes.GetStrRefByButton(static_cast<LONG>(pMarker->m_nID))), sBefore);

    // Enter saves what the field holds.
    pMarker->OnRButtonClick(pMarker->m_nX + 2, pMarker->m_nY + 2);
    pEdit->SetText("Kept");
    PressKey(13);
    EXPECT_EQ(Map()->GetTopPopup(), -1);
    EXPECT_EQ(cNotes.Texts()->Fetch(cNotes.GetStrRefByButton(static_cast<LONG>(pMarker->m_nID))), CString("Kept"));
}

TEST_F(AreaMapScreenTest, ANoteSavedEmptyIsDeleted) {
    const std::vector<CUIControlButtonMapNote*> a = Markers();
    ASSERT_EQ(a.size(), 2u);
    const DWORD nBefore = m_pArea->m_cNotes.GetCount();
    CUIControlButtonMapNote* pMarker = a.front();
    pMarker->OnRButtonClick(pMarker->m_nX + 2, pMarker->m_nY + 2);
    ASSERT_EQ(Map()->GetTopPopup(), CSCREENMAP_PANEL_NOTE);
    auto* pEdit = dynamic_cast<CUIControlEditMultiLine*>(Panel(CSCREENMAP_PANEL_NOTE)->GetControl(1));
    ASSERT_NE(pEdit, nullptr);
    pEdit->SetText("");
    PressKey(13);
    EXPECT_EQ(Map()->GetTopPopup(), -1);
    EXPECT_EQ(m_pArea->m_cNotes.GetCount(), nBefore - 1);
    EXPECT_EQ(Markers().size(), 1u) << "the deleted note's marker leaves the map";
}

// A note the host adds while a client shows the area's map gets its marker
// there at once, numbered on from the markers of every area the map's panel
// holds, and the panel is drawn again.
TEST_F(AreaMapScreenTest, AHostsNewNoteShowsItsMarkerOnAClientsMapAtOnce) {
    // Another area's map was shown first: its marker holds the number after
    // this area's, on the same panel.
    CGameArea* pOther = Game()->LoadArea(CResRef("AR0200"), 255, 0, 0);
    ASSERT_NE(pOther, nullptr);
    pOther->m_cNotes.SetTexts(&m_cTexts);
    CAreaFileNote cOtherNote{};
    cOtherNote.m_x = 16;
    cOtherNote.m_y = 16;
    cOtherNote.m_textRef = m_cTexts.StoreNew("Elsewhere");
    ASSERT_TRUE(pOther->m_cNotes.AddNote(cOtherNote));
    Control()->SetArea(pOther);
    ASSERT_TRUE(pOther->m_cNotes.IsInitialized());
    Control()->SetArea(m_pArea);

    FakeSessionJoinedByAnn(m_pApp->cNetwork);
    m_pApp->m_pActiveScreen.store(Map());
    CGameAreaNotes& cNotes = m_pArea->m_cNotes;
    ASSERT_TRUE(cNotes.IsInitialized());
    POINT ptFree = {-1, -1};
    for (LONG y = 0; y < m_pArea->GetHeight() && ptFree.x < 0; y += 8) {
        for (LONG x = 0; x < m_pArea->GetWidth() && ptFree.x < 0; x += 8) {
            POINT ptCell;
            if (cNotes.AreaToGrid(x, y, ptCell) && cNotes.FindNoteInCell(ptCell) == nullptr) ptFree = {x, y};
        }
    }
    ASSERT_GE(ptFree.x, 0);
    DWORD nHighest = 0;
    for (CUIControlButtonMapNote* p : Markers()) nHighest = std::max(nHighest, p->m_nID);
    const size_t nBefore = Markers().size();

    CAreaNoteBody c;
    c.m_sArea = "AR0100";
    c.m_x = static_cast<WORD>(ptFree.x);
    c.m_y = static_cast<WORD>(ptFree.y);
    c.m_sText = "Camp";
    std::vector<uint8_t> a = {0xFF, 'A', 'a'};
    const std::vector<BYTE> b = c.Write();
    a.insert(a.end(), b.begin(), b.end());
    CUIPanel* pPanel = Panel(CSCREENMAP_PANEL_MAP);
    pPanel->m_nRenderCount = 0;
    EXPECT_TRUE(m_pApp->m_cKestraMessage.Dispatch(0, a.data(), static_cast<DWORD>(a.size())));

    const std::vector<CUIControlButtonMapNote*> aAfter = Markers();
    ASSERT_EQ(aAfter.size(), nBefore + 1);
    CUIControlButtonMapNote* pNew = nullptr;
    for (CUIControlButtonMapNote* p : aAfter) {
        if (p->m_nID == nHighest + 1) pNew = p;
    }
    ASSERT_NE(pNew, nullptr) << "the new marker takes the number after the map's highest";
    EXPECT_EQ(static_cast<DWORD>(Control()->m_nLastNoteId), pNew->m_nID);
    EXPECT_TRUE(pNew->m_bActive);
    EXPECT_EQ(cNotes.Texts()->Fetch(cNotes.GetStrRefByButton(static_cast<LONG>(pNew->m_nID))), CString("Camp"));
    EXPECT_EQ(pNew->GetToolTipStrRef(), static_cast<DWORD>(cNotes.GetStrRefByButton(static_cast<LONG>(pNew->m_nID))));
    EXPECT_GT(pPanel->m_nRenderCount, 0);
    m_pApp->cNetwork.m_bSessionOpen = FALSE;
}

TEST_F(AreaMapScreenTest, TheNotesToggleHidesAndShowsTheMarkers) {
    auto* pToggle = dynamic_cast<CUIControlButtonMapNotesToggle*>(Panel(CSCREENMAP_PANEL_MAP)->GetControl(3));
    ASSERT_NE(pToggle, nullptr);
    pToggle->OnLButtonClick(0, 0);
    EXPECT_EQ(Game()->m_bGameFlag2, 0);
    for (CUIControlButtonMapNote* p : Markers()) EXPECT_FALSE(p->m_bActive);
    EXPECT_FALSE(pToggle->m_bSelected);
    pToggle->OnLButtonClick(0, 0);
    for (CUIControlButtonMapNote* p : Markers()) EXPECT_TRUE(p->m_bActive);
    EXPECT_TRUE(pToggle->m_bSelected);
}

TEST_F(AreaMapScreenTest, AnAreaWithoutAMapPictureShowsAnEmptyMap) {
    CUIControlButtonAreaMap* p = Control();
    m_pArea->m_resRef = CResRef("NOPIC");
    p->SetArea(m_pArea);
    EXPECT_FALSE(p->IsMapLoaded());
    EXPECT_EQ(p->m_nMarkers, 1) << "the markers are still collected";
    for (CUIControlButtonMapNote* pMarker : Markers()) EXPECT_FALSE(pMarker->m_bActive);
    EXPECT_FALSE(p->Render(TRUE));
    const RECT rBefore = p->m_rViewport;
    p->SetViewPosition({200, 200});
    EXPECT_EQ(p->m_rViewport.left, rBefore.left) << "the view does not move without a map";
    m_pArea->m_resRef = CResRef("AR0100");
}

TEST_F(AreaMapScreenTest, ADoubleClickOnTheMapReturnsToTheWorldScreenAndBesideItDoesNot) {
    CUIPanel* pPanel = Panel(CSCREENMAP_PANEL_MAP);
    CUIControlButtonAreaMap* p = Control();
    Map()->OnLButtonDblClk(pPanel->m_ptOrigin.x + 1, pPanel->m_ptOrigin.y + 1);
    EXPECT_EQ(Map()->m_bLeaveOnButtonUp, 0) << "beside the map";
    Map()->OnLButtonDblClk(pPanel->m_ptOrigin.x + p->m_nX + 5, pPanel->m_ptOrigin.y + p->m_nY + 5);
    EXPECT_EQ(Map()->m_bLeaveOnButtonUp, 1);
}

TEST(AreaMapFogTest, EachCodeFillsItsShapeOfATile) {
    struct SCase {
        BYTE nCode;
        LONG n;
        int nPoints;
    };
    const SCase aCases[] = {
        {15, 4, 16}, {7, 4, 10}, {11, 4, 10}, {13, 4, 10}, {14, 4, 13}, {14, 8, 28},
        {0, 4, 0},   {1, 4, 0},  {0x1F, 4, 16}, {0xF0, 4, 0},
    };
    for (const SCase& c : aCases) {
        std::vector<POINT> a(static_cast<size_t>(c.n * c.n));
        EXPECT_EQ(CUIControlButtonAreaMap::FogPoints(c.nCode, c.n, a.data()), c.nPoints)
            << "code " << int(c.nCode) << " n " << c.n;
    }
    // Code 7 keeps the lower-left half, diagonal included.
    std::vector<POINT> a(16);
    const int nCount = CUIControlButtonAreaMap::FogPoints(7, 4, a.data());
    for (int i = 0; i < nCount; i++) EXPECT_LE(a[i].x, a[i].y);
}

}  // namespace

TEST_F(AreaMapScreenTest, TheRestQuestionRestsRestsUntilHealedOrCancels) {
    struct SCase {
        int nButton;
        BOOL bRests;
        BOOL bUntilHealed;
    };
    // A party rests in a game that could be saved now, in an area that lets it.
    // The sample area's wolves may interrupt a rest at random (then only the
    // time of the interruption passes, at times none): they stay away here.
    Game()->m_bGameLoaded = TRUE;
    m_pArea->m_header.m_areaType |= 0x20;
    m_pArea->m_rest.m_enabled = 0;
    for (const SCase& c : {SCase{0, TRUE, FALSE}, SCase{1, TRUE, TRUE}, SCase{2, FALSE, FALSE}}) {
        Game()->m_bLastRestUntilHealed = !c.bUntilHealed;
        const DWORD nBefore = Game()->m_worldTime.m_gameTime;
        Map()->RequestRest();
        ASSERT_EQ(Map()->GetTopPopup(), CSCREENMAP_PANEL_MESSAGE3) << c.nButton;
        EXPECT_EQ(Map()->GetErrorButtonText(1), 11596);
        Map()->OnErrorButtonClick(c.nButton);
        EXPECT_EQ(Map()->GetTopPopup(), -1) << c.nButton;
        EXPECT_EQ(Game()->m_worldTime.m_gameTime != nBefore, c.bRests) << c.nButton;
        if (c.bRests) {
            EXPECT_EQ(Game()->m_bLastRestUntilHealed, c.bUntilHealed) << c.nButton;
        }
        EXPECT_FALSE(g_bRestUntilHealed) << "the flag is the rest's alone";
    }
}

namespace {

// The area map pauses a session this machine hosts while the program loses
// the input focus and resumes it when the focus comes back; leaving the map
// for another screen touches no pause.
TEST_F(AreaMapScreenTest, AHostedSessionPausesOnlyWhileTheProgramLosesTheFocus) {
    CNetwork& n = m_pApp->cNetwork;
    FakeSessionHostedByHal(n);
    n.m_idLocalPlayer = 100;
    CScreenWorld* pWorld = static_cast<CScreenWorld*>(m_pApp->GetScreenWorld());
    ASSERT_NE(pWorld, nullptr);
    ASSERT_FALSE(pWorld->m_bPaused);
    Map()->OnDeactivated();
    EXPECT_FALSE(pWorld->m_bPaused) << "a change of screen";
    g_bDeactivated = TRUE;
    m_pApp->m_bAppActive = 0;
    Map()->OnDeactivated();
    EXPECT_TRUE(pWorld->m_bPaused) << "the focus is lost";
    m_pApp->m_bAppActive = 1;
    Map()->OnActivated();
    EXPECT_FALSE(pWorld->m_bPaused) << "the focus comes back";
    g_bDeactivated = FALSE;
    n.m_bSessionOpen = FALSE;
}

}  // namespace
