// The world screen's controls: which class the factory builds for each
// panel, the side bar's highlighted frame, reordering the party by dragging
// portraits, the held message arrow's repeat, the load's digit fonts, and
// the party-AI switch's two looks.
#include <string>
#include <vector>

#include "../areas/AreaPassTestSupport.h"
#include "game/GameGroup.h"
#include "net/TkNetwork.h"
#include "screens/controls/WorldControls.h"
#include "ui/UIControlFactory.h"
#include "ui/UIControlInfo.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"

namespace {

// Shared fixture. Panel puts one bare panel into the world screen's manager and Button makes the
// record a control is built from, so a test can construct a control directly or pass the pair to
// the factory. The app, the game and the party members come through the base class.
class WorldControlsTest : public AreaPassTest {
protected:
    // A loaded layout of that name with one empty panel.
    CUIPanel* Panel(const char* szLayout, DWORD nPanel, LONG nWidth = 400, LONG nHeight = 100) {
        // The manager is given a layout name and marked as loaded by hand, so the factory sees
        // that name without this helper loading a layout. The name is a parameter because the
        // factory test runs under several of them.
        CUIManager* pManager = static_cast<CScreenWorld*>(m_pApp->GetScreenWorld())->GetManager();
        pManager->m_cResRef = CResRef(szLayout);
        pManager->m_pScreen = static_cast<CScreenWorld*>(m_pApp->GetScreenWorld());
        pManager->m_bLoaded = TRUE;
        UI_PANEL_INFO r = {};
        r.m_nID = static_cast<LONG>(nPanel);
        r.m_nWidth = static_cast<WORD>(nWidth);
        r.m_nHeight = static_cast<WORD>(nHeight);
        return pManager->AddPanel(&r);
    }
    // The returned pointer refers to one static record that the next call overwrites. Use it
    // before calling Button again, or copy the record, as the party-AI test does. A control built
    // from it has to take its values during construction.
    static const UI_CONTROL_INFO* Button(DWORD nID, LONG x = 0, LONG y = 0, WORD nFrameNormal = 0) {
        static UI_CONTROL_INFO s_cRecord;
        // Resetting the whole record keeps values from an earlier call from leaking into this one.
        s_cRecord = UI_CONTROL_INFO();
        s_cRecord.m_nID = nID;
        s_cRecord.m_nX = static_cast<WORD>(x);
        s_cRecord.m_nY = static_cast<WORD>(y);
        s_cRecord.m_nWidth = 40;
        s_cRecord.m_nHeight = 50;
        UI_BUTTON_INFO cButton{};
        cButton.m_nFrameNormal = nFrameNormal;
        s_cRecord.SetButton(cButton);
        return &s_cRecord;
    }
};

TEST_F(WorldControlsTest, TheFactoryBuildsTheWorldScreensButtonsByPanelAndId) {
    for (const char* szLayout : {"GUIW", "GUIW10"}) {
        CUIPanel* pBar = Panel(szLayout, 3);
        // Ids 0 to 11 are the accepted range on panel 3. Id 12, checked after the loop, is the
        // first one past it and must give null.
        for (DWORD nID = 0; nID < 12; nID++) {
            CUIControlBase* p = CreateUIControl(pBar, Button(nID));
            EXPECT_NE(dynamic_cast<CUIControlButtonActionBar*>(p), nullptr) << szLayout << " " << nID;
            // The control was never appended to the panel, so the test still owns it. A null
            // result only fails the expectation above and reaches this delete harmlessly.
            delete p;
        }
        EXPECT_EQ(CreateUIControl(pBar, Button(12)), nullptr) << szLayout;
        static_cast<CScreenWorld*>(m_pApp->GetScreenWorld())->GetManager()->RemovePanel(3);
    }
    // One factory call and the class expected from it. A null szClass means the factory must build
    // nothing for that pair.
    struct SCase {
        DWORD nPanel;
        DWORD nID;
        const char* szClass;
    };
    // An id means something only together with its panel: id 0 is the world button on 25, the
    // clock on 27, the up arrow on 4, the party AI switch on 28, and nothing on 2, 17 or 29. On
    // panel 26, ids 5 and 6 straddle the end of the portraits.
    const SCase aCases[] = {
        {25, 0, "world"}, {25, 8, "party"}, {26, 5, "portrait"}, {27, 0, "clock"}, {28, 2, "rest"},
        {4, 0, "up"},     {4, 2, "resize"}, {8, 54, "load"},     {8, 7, nullptr},  {17, 0, nullptr},
        {2, 0, nullptr},  {29, 0, nullptr}, {50, 1, nullptr},    {26, 6, nullptr}, {28, 0, "party AI"},
    };
    for (const SCase& c : aCases) {
        CUIPanel* pPanel = Panel("GUIW08", c.nPanel);
        CUIControlBase* p = CreateUIControl(pPanel, Button(c.nID));
        const std::string sWhat = std::to_string(c.nPanel) + "/" + std::to_string(c.nID);
        if (c.szClass == nullptr) {
            EXPECT_EQ(p, nullptr) << sWhat;
        } else {
            const std::string s = c.szClass;
            // The last arm has no test of its own: it serves "load" and would also catch an
            // unknown name. A new name in the table needs its own arm before it, or its control is
            // checked against the encumbrance class.
            const BOOL bRight = s == "world"      ? dynamic_cast<CUIControlButtonSideBarWorld*>(p) != nullptr
                                : s == "party"    ? dynamic_cast<CUIControlButtonSideBarParty*>(p) != nullptr
                                : s == "portrait" ? dynamic_cast<CUIControlButtonWorldPortrait*>(p) != nullptr
                                : s == "clock"    ? dynamic_cast<CUIControlButtonWorldClock*>(p) != nullptr
                                : s == "rest"     ? dynamic_cast<CUIControlButtonSideBarRest*>(p) != nullptr
                                : s == "up"       ? dynamic_cast<CUIControlButtonMessageScrollUp*>(p) != nullptr
                                : s == "resize"   ? dynamic_cast<CUIControlButtonMessageSmallResize*>(p) != nullptr
                                : s == "party AI" ? dynamic_cast<CUIControlButtonPartyAI*>(p) != nullptr
                                                  : dynamic_cast<CUIControlButtonEncumbrance*>(p) != nullptr;
            EXPECT_TRUE(bRight) << sWhat << " should be " << s;
        }
        delete p;
        static_cast<CScreenWorld*>(m_pApp->GetScreenWorld())->GetManager()->RemovePanel(c.nPanel);
    }
}

// The record holds the "off" pictures; the "on" ones are two frames on. A
// button built while the party's scripts are off shows the record's frames.
TEST_F(WorldControlsTest, ThePartyAIButtonShowsTheScriptsSwitchAndFlipsIt) {
    CUIPanel* pPanel = Panel("GUIW", 28);
    CVntGame* pGame = m_pApp->GetObjectGame();
    struct SCase {
        BYTE bEnabled;
        WORD nNormal;
        WORD nPressed;
        DWORD nToolTip;
    };
    // Built with the switch as it stands, then after each of two clicks.
    const SCase aCases[][3] = {
        {{1, 6, 7, 15918}, {0, 4, 5, 15917}, {1, 6, 7, 15918}},
        {{0, 4, 5, 15917}, {1, 6, 7, 15918}, {0, 4, 5, 15917}},
    };
    for (const auto& aSteps : aCases) {
        // Set before the button is constructed, because step 0 checks the frames chosen at
        // construction, with no click yet.
        pGame->m_bScriptsEnabled = aSteps[0].bEnabled;
        // A copy, since Button hands out a const pointer to its shared record and the pressed
        // frame still has to be filled in.
        UI_CONTROL_INFO cRecord = *Button(0, 0, 0, 4);
        UI_BUTTON_INFO cFrames{};
        ASSERT_TRUE(cRecord.GetButton(cFrames));
        cFrames.m_nFramePressed = 5;
        cRecord.SetButton(cFrames);
        CUIControlButtonPartyAI cButton(pPanel, &cRecord);
        for (int nStep = 0; nStep < 3; nStep++) {
            const SCase& c = aSteps[nStep];
            SCOPED_TRACE(testing::Message() << "built " << int(aSteps[0].bEnabled) << ", click " << nStep);
            if (nStep > 0) cButton.OnLButtonClick(0, 0);
            EXPECT_EQ(pGame->m_bScriptsEnabled, c.bEnabled);
            EXPECT_EQ(cButton.m_nNormalFrame, c.nNormal);
            EXPECT_EQ(cButton.m_nPressedFrame, c.nPressed);
            EXPECT_EQ(cButton.m_cVidCell.m_nCurrentFrame, static_cast<SHORT>(c.nNormal));
            EXPECT_EQ(cButton.GetToolTipStrRef(), c.nToolTip);
        }
    }
    // The second row ends with the switch off, so it is turned on again here.
    pGame->m_bScriptsEnabled = 1;
}

TEST_F(WorldControlsTest, ASideBarButtonHighlightsWithHalfItsNormalFramePlusTwenty) {
    CUIPanel* pPanel = Panel("GUIW", 25);
    // The halving is integer division: 5 gives 2 + 20 = 22, the same as 4, and 9 gives 4 + 20 =
    // 24.
    const struct {
        WORD nNormal;
        WORD nSelected;
    } aCases[] = {{5, 22}, {4, 22}, {0, 20}, {9, 24}};
    for (const auto& c : aCases) {
        CUIControlButtonSideBarMap cButton(pPanel, Button(1, 0, 0, c.nNormal));
        EXPECT_EQ(cButton.m_nSelectedFrame, c.nSelected) << c.nNormal;
        EXPECT_EQ(cButton.m_nNotSelectedFrame, c.nNormal);
        EXPECT_EQ(cButton.m_nToolTipStrRef, 16310u);
    }
}

TEST_F(WorldControlsTest, DraggingAPortraitOntoAnotherExchangesTheTwoMembers) {
    CPassCreature* a = Member({100, 100});
    CPassCreature* b = Member({120, 100});
    CPassCreature* c = Member({140, 100});
    // Six portraits, 50 high and 60 apart, end at 350, so they fit the panel's height of 400.
    CUIPanel* pPanel = Panel("GUIW", 26, 60, 400);
    for (DWORD nID = 0; nID < 6; nID++) {
        pPanel->AppendControl(new CUIControlButtonWorldPortrait(pPanel, Button(nID, 0, static_cast<LONG>(nID) * 60)));
    }
    // A control gets its points in its panel's own coordinates.
    auto Drag = [&](DWORD nFrom, LONG yTo) {
        CUIControlButtonWorldPortrait* p = dynamic_cast<CUIControlButtonWorldPortrait*>(pPanel->GetControl(nFrom));
        // Ten pixels into the portrait: portrait 1 starts at y 60 and is grabbed at y 70.
        const POINT ptFrom = {10, static_cast<LONG>(nFrom) * 60 + 10};
        // The first move lies on the portrait and the second leaves it, which is what sets the
        // dragged-out flag. No button press is sent.
        p->OnMouseMove(ptFrom.x, ptFrom.y);
        p->OnMouseMove(ptFrom.x, yTo);
        EXPECT_TRUE(p->m_bDraggedOut);
        // The release point picks the target portrait. The flag must clear even when that portrait
        // is empty and nothing is exchanged.
        p->OnLButtonUp(ptFrom.x, yTo);
        EXPECT_FALSE(p->m_bDraggedOut);
    };
    // Only the first and third members are selected, so the group's order can be told apart from
    // the party's.
    Game()->SelectCharacter(a->m_id, FALSE);
    Game()->SelectCharacter(c->m_id, FALSE);
    std::vector<LONG> aGroup;
    Game()->GetGroup()->GetMemberIds(aGroup);
    ASSERT_EQ(aGroup, (std::vector<LONG>{a->m_id, c->m_id}));
    // y 130 falls inside portrait 2, which spans 120 to 169.
    Drag(0, 2 * 60 + 10);
    EXPECT_EQ(Game()->GetPortraitCharacterId(0), c->m_id);
    EXPECT_EQ(Game()->GetPortraitCharacterId(2), a->m_id);
    // The vector is reused, so the two-entry result below also relies on GetMemberIds replacing
    // the old contents.
    Game()->GetGroup()->GetMemberIds(aGroup);
    EXPECT_EQ(aGroup, (std::vector<LONG>{c->m_id, a->m_id})) << "the selection in the portraits' new order";
    EXPECT_EQ(Game()->GetGroup()->GetLeader(), c->m_id);
    // y 250 lies in portrait 4, so the order must stay c, b, a.
    Drag(1, 4 * 60 + 10);
    EXPECT_EQ(Game()->GetPortraitCharacterId(1), b->m_id) << "portrait 4 holds nobody in a party of three";
    EXPECT_EQ(Game()->GetPortraitCharacterId(2), a->m_id);
}

TEST_F(WorldControlsTest, WithoutALeaderTheSelectedCharacterIsTheFirstThisPlayerControls) {
    CPassCreature* a = Member({100, 100});
    CPassCreature* b = Member({120, 100});
    CPassCreature* c = Member({140, 100});
    CScreenWorld* pWorld = static_cast<CScreenWorld*>(m_pApp->GetScreenWorld());
    // The result is a position in the party, not an object id: 0 stands for a and 2 for c.
    EXPECT_EQ(pWorld->GetSelectedCharacter(), 0) << "alone, every member is this player's";
    CNetwork& cNet = m_pApp->cNetwork;
    cNet.m_bSessionOpen = TRUE;
    cNet.m_nServiceProvider = 1;
    cNet.SetVisiblePlayer(0, 100, "Hal");
    cNet.SetVisiblePlayer(1, 101, "Ann");
    // Slot 1 makes player 101 the local one. With a and b assigned to player 100, the first member
    // of its own is c, at position 2.
    cNet.SetLocalSlot(1);
    a->m_remotePlayerID = 100;
    b->m_remotePlayerID = 100;
    c->m_remotePlayerID = 101;
    EXPECT_EQ(pWorld->GetSelectedCharacter(), 2);
    c->m_remotePlayerID = 100;
    // The fallback is position 0 again, so this result alone doesn't tell a caller that the
    // character is its own.
    EXPECT_EQ(pWorld->GetSelectedCharacter(), 0) << "none is this player's";
    cNet.m_bSessionOpen = FALSE;
}

// Replaces the scrolling with a counter, while the base class's press and repeat handling runs
// unchanged and reaches it through the virtual call.
class CCountingScroll : public CUIControlButtonMessageScrollUp {
public:
    using CUIControlButtonMessageScrollUp::CUIControlButtonMessageScrollUp;
    void ScrollOnce() override { m_nScrolled++; }
    int m_nScrolled = 0;
};

TEST_F(WorldControlsTest, AHeldScrollArrowScrollsOnceThenWaitsNineteenNotifications) {
    CUIPanel* pPanel = Panel("GUIW", 4);
    pPanel->SetActive(TRUE);
    CCountingScroll* p = new CCountingScroll(pPanel, Button(0));
    pPanel->AppendControl(p);
    const POINT pt = {pPanel->m_ptOrigin.x + 5, pPanel->m_ptOrigin.y + 5};
    ASSERT_TRUE(p->OnLButtonDown(pt.x, pt.y));
    EXPECT_EQ(p->m_nScrolled, 1);
    // The press scrolls at once and 19 notifications pass quietly. The 20th scrolls, and so does
    // the 21st, so the wait applies only before the first repeat.
    for (int i = 0; i < 19; i++) p->OnMouseOver(TRUE);
    EXPECT_EQ(p->m_nScrolled, 1);
    p->OnMouseOver(TRUE);
    EXPECT_EQ(p->m_nScrolled, 2);
    p->OnMouseOver(TRUE);
    EXPECT_EQ(p->m_nScrolled, 3);
    p->OnLButtonUp(pt.x, pt.y);
    p->OnMouseOver(TRUE);
    EXPECT_EQ(p->m_nScrolled, 3) << "released";
    // The count goes from 3 to 4 on the press and to 5 on the double click, with no notification
    // in between.
    p->OnLButtonDown(pt.x, pt.y);
    p->OnLButtonDblClk(pt.x, pt.y);
    EXPECT_EQ(p->m_nScrolled, 5) << "a double click is one more press";
}

TEST_F(WorldControlsTest, TheLoadsDigitsWarnAsItNearsAndPassesItsLimit) {
    // Both edges are inclusive on the lower side: 80 of 100 is still plain, and 100 of 100 still
    // has the middle font. A limit of 0 gives the plain font even for 5000.
    const struct {
        DWORD nValue;
        DWORD nLimit;
        const char* szFont;
    } aCases[] = {{80, 100, "NUMBER"}, {81, 100, "NUMBER2"}, {100, 100, "NUMBER2"},
                  {101, 100, "NUMBER3"}, {5000, 0, "NUMBER"}, {0, 0, "NUMBER"}};
    for (const auto& c : aCases) {
        EXPECT_STREQ(CUIControlButtonEncumbrance::ValueFontFor(c.nValue, c.nLimit), c.szFont)
            << c.nValue << " of " << c.nLimit;
    }
    // The icon changes on reaching the limit, one step before the digits take their last font. A
    // zero limit keeps frame 0.
    EXPECT_EQ(CUIControlButtonEncumbrance::IconFrameFor(50, 50), 1);
    EXPECT_EQ(CUIControlButtonEncumbrance::IconFrameFor(49, 50), 0);
    EXPECT_EQ(CUIControlButtonEncumbrance::IconFrameFor(50, 0), 0);
}

}  // namespace

namespace {

TEST_F(WorldControlsTest, TheClocksDialFollowsTheHourAndGreysWhileTheClockStands) {
    // An hour is 4500 time units and the frame is (hour + 11) modulo 24: hour 1 gives 12, hour 13
    // gives 0, hour 23 gives 10. The last row is one hour into the second day and matches hour 1.
    const struct {
        DWORD nTime;
        LONG nFrame;
    } aFrames[] = {{0, 11}, {4499, 11}, {4500, 12}, {13 * 4500, 0}, {23 * 4500, 10}, {108000 + 4500, 12}};
    for (const auto& c : aFrames) EXPECT_EQ(CUIControlButtonWorldClock::DialFrame(c.nTime), c.nFrame) << c.nTime;

    CUIPanel* pPanel = Panel("GUIW", 27);
    auto* pClock = dynamic_cast<CUIControlButtonWorldClock*>(CreateUIControl(pPanel, Button(0)));
    ASSERT_NE(pClock, nullptr);
    pClock->SetActive(TRUE);
    CTimerWorld& cTime = m_pApp->GetObjectGame()->m_worldTime;
    cTime.m_gameTime = 13 * 4500;
    cTime.StartTime();
    // This call is the clock's update: dial, grey state and gear are read after it. The gear moves
    // one frame per update while time runs.
    pClock->OnMouseOver(0);
    EXPECT_EQ(pClock->m_nDialFrame, 0);
    EXPECT_FALSE(pClock->m_bDialGrey);
    EXPECT_EQ(pClock->m_nGearFrame, 1);
    cTime.StopTime();
    // Stopping the time doesn't touch the control by itself, so a second update is needed before
    // the grey shows.
    pClock->OnMouseOver(0);
    EXPECT_TRUE(pClock->m_bDialGrey) << "paused: grey at the next update";
    EXPECT_EQ(pClock->m_nGearFrame, 1) << "the gear stands";
    // Deleted by the test because it was never appended, and before the panel it was built with is
    // removed.
    delete pClock;
    static_cast<CScreenWorld*>(m_pApp->GetScreenWorld())->GetManager()->RemovePanel(27);
}

}  // namespace
