// The world screen's chat line on the sample layout: which control of a
// window is its chat line, the typed line and the keyboard carried from one
// window size to the next, the small window growing for the chat, the
// dialog window giving the line back, and the panel rectangles kept clear
// of the side panels.
#include <filesystem>

#include "SampleData.h"
#include "KestraFixture.h"
#include "KestraTalvik.h"
#include "ResolutionLayout.h"
#include "game/VntGame.h"
#include "messages/Message.h"
#include "screens/VntScreenWorld.h"
#include "ui/UIControlEdit.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"
#include "FakeSession.h"

namespace {

class WorldChatLineTest : public KestraFolderTest {
protected:
    void SetUp() override {
        KestraFolderTest::SetUp();
        ASSERT_TRUE(BuildSampleData(std::filesystem::path(m_sBase)));
        m_pApp = new CKestraTalvik();
        m_pApp->Init(nullptr);
        g_sWorldPanelSuffix = "";
        ASSERT_NE(Game(), nullptr);
        Game()->m_bGameLoaded = TRUE;
        World()->LoadInterface();
        ASSERT_TRUE(World()->GetManager()->m_bLoaded);
        Game()->m_nInputMode = 0xFFFF;
    }
    void TearDown() override {
        CPtrList& l = m_pApp->m_cMessageHandler.m_lMessages;
        while (!l.IsEmpty()) delete static_cast<CMessage*>(l.RemoveHead());
        m_pApp->cNetwork.m_bSessionOpen = FALSE;
        m_pApp->cNetwork.m_bSessionHosting = FALSE;
        World()->FreeInterface();
        Game()->m_bGameLoaded = FALSE;
        delete m_pApp;
        KestraFolderTest::TearDown();
    }
    // A session over a network: the windows with a chat line are in use.
    void OpenNetworkSession() {
        FakeSessionHostedByHal(m_pApp->cNetwork);
    }
    CVntGame* Game() { return m_pApp->GetObjectGame(); }
    CScreenWorld* World() { return static_cast<CScreenWorld*>(m_pApp->GetScreenWorld()); }
    CUIManager* Manager() { return World()->GetManager(); }
    CUIPanel* Panel(DWORD n) { return Manager()->GetPanel(n); }
    CUIControlEdit* Line(DWORD nPanel) { return World()->GetChatInput(nPanel); }
    BOOL HasKeyboard(CUIControlBase* p) { return World()->HoldsKeyboard(p); }

    CKestraTalvik* m_pApp = nullptr;
};

TEST_F(WorldChatLineTest, EachSessionWindowHasItsOwnChatLine) {
    const struct {
        DWORD nPanel;
        LONG nControl;
    } aCases[] = {{18, 3}, {19, 5}, {21, 5}, {22, 4}, {4, -1}, {7, -1}, {12, -1}, {16, -1}, {3, -1}};
    for (const auto& c : aCases) {
        EXPECT_EQ(CScreenWorld::GetChatInputControlId(c.nPanel), c.nControl) << c.nPanel;
        EXPECT_EQ(Line(c.nPanel) != nullptr, c.nControl >= 0) << c.nPanel << ": the layout's control is a chat line";
    }
}

TEST_F(WorldChatLineTest, AWindowChangeCarriesTheTypedLineAndTheKeyboard) {
    Line(22)->SetText("hello there");
    Manager()->SetCapture(Line(22), CUIMANAGER_CAPTURE_KEYBOARD);
    World()->TransferTextDisplay(22, 18);
    EXPECT_STREQ(Line(18)->GetText(), "hello there");
    EXPECT_TRUE(HasKeyboard(Line(18)));
    EXPECT_FALSE(HasKeyboard(Line(22)));

    // Without the keyboard only the text goes.
    Line(18)->SetText("second");
    Manager()->ReleaseCapture();
    World()->TransferTextDisplay(18, 19);
    EXPECT_STREQ(Line(19)->GetText(), "second");
    EXPECT_FALSE(HasKeyboard(Line(19)));

    // From the small window, which has none, the new line starts empty; to
    // a window without one nothing changes.
    World()->TransferTextDisplay(4, 19);
    EXPECT_STREQ(Line(19)->GetText(), "");
    World()->TransferTextDisplay(18, 4);
    EXPECT_STREQ(Line(18)->GetText(), "second");
}

TEST_F(WorldChatLineTest, TheChatLineGrowsTheSmallWindowOnlyInANetworkSession) {
    World()->RestoreTextEntry("typed", 1);
    EXPECT_TRUE(Panel(4)->m_bActive) << "alone, nothing to grow for";
    OpenNetworkSession();
    World()->RestoreTextEntry(CString(), 0);
    EXPECT_TRUE(Panel(4)->m_bActive) << "an empty line without the keyboard changes nothing";
    World()->RestoreTextEntry("typed", 1);
    EXPECT_FALSE(Panel(4)->m_bActive);
    ASSERT_TRUE(Panel(22)->m_bActive);
    EXPECT_EQ(World()->GetVisibleMessagePanel(), 22u);
    EXPECT_EQ(World()->m_pActiveMessageDisplay, Panel(22)->GetControl(1));
    EXPECT_STREQ(Line(22)->GetText(), "typed");
    EXPECT_TRUE(HasKeyboard(Line(22)));

    CString sText;
    int nFocus = 0;
    World()->SaveTextEntry(sText, nFocus);
    EXPECT_STREQ(sText, "typed");
    EXPECT_EQ(nFocus, 1);
    Manager()->ReleaseCapture();
    World()->FocusChatInput();
    EXPECT_TRUE(HasKeyboard(Line(22))) << "the shown window's line takes the keyboard";
}

// The chat key, as the application reports it, grows the small window and
// gives its chat line the keyboard, in play and while a conversation keeps
// the area from the player; alone there is no chat to open.
TEST_F(WorldChatLineTest, TheChatKeyOpensTheChatLineInASession) {
    Game()->LoadKeymap();
    const BYTE nChatKey = Game()->m_aKeymap[17];
    ASSERT_EQ(nChatKey, 'T') << "the sample key map binds the chat window";
    auto Press = [&](BYTE nKey) {
        World()->GetVirtualKeysFlags()[0] = nKey;
        World()->OnKeyDown(1);
    };
    Press(nChatKey);
    EXPECT_TRUE(Panel(4)->m_bActive) << "alone, the key opens nothing";
    EXPECT_EQ(Manager()->m_pCapture, nullptr);

    // In play, and with the area's input taken by a conversation.
    for (WORD nInputMode : {WORD(0xFFFF), WORD(386)}) {
        SCOPED_TRACE(nInputMode);
        OpenNetworkSession();
        World()->ShowPanel(22, FALSE);
        World()->ShowPanel(4, TRUE);
        Manager()->ReleaseCapture();
        Game()->m_nInputMode = nInputMode;
        Press(nChatKey);
        EXPECT_FALSE(Panel(4)->m_bActive);
        ASSERT_TRUE(Panel(22)->m_bActive);
        EXPECT_TRUE(HasKeyboard(Line(22)));
    }
}

TEST_F(WorldChatLineTest, AConversationTakesTheChatLineAndGivesItBack) {
    OpenNetworkSession();
    World()->ShowDialogWindow();
    ASSERT_TRUE(Panel(18)->m_bActive);
    Line(18)->SetText("wait for me");
    World()->RestoreMessageWindow(FALSE);
    // A chat line with text brings back the middle window, not the small one.
    EXPECT_TRUE(Panel(22)->m_bActive);
    EXPECT_FALSE(Panel(4)->m_bActive);
    EXPECT_STREQ(Line(22)->GetText(), "wait for me");
}

// A panel rectangle, in its own or in screen coordinates, is never cut
// while the side panels are shown; hidden, they leave the screen's border.
TEST_F(WorldChatLineTest, PanelsStayClearOfTheScreensBorderOnlyWithTheSidePanelsHidden) {
    World()->m_nLeftEdge = 64;
    World()->m_nRightEdge = 576;
    const struct {
        DWORD nPanel;
        BOOL bLeftShown;
        BOOL bRightShown;
        RECT rIn;
        RECT rOut;
    } aCases[] = {
        {3, TRUE, TRUE, {64, 390, 576, 430}, {64, 390, 576, 430}},
        {3, TRUE, TRUE, {0, 0, 512, 40}, {0, 0, 512, 40}},
        {4, TRUE, FALSE, {0, 0, 512, 50}, {0, 0, 512, 50}},
        {25, TRUE, TRUE, {0, 0, 64, 390}, {0, 0, 64, 390}},
        {28, TRUE, TRUE, {576, 390, 640, 480}, {576, 390, 640, 480}},
    };
    for (const auto& c : aCases) {
        World()->m_bLeftPanelShown = c.bLeftShown;
        World()->m_bRightPanelShown = c.bRightShown;
        RECT r = c.rIn;
        World()->AdjustPanelRect(c.nPanel, &r);
        EXPECT_EQ(r.left, c.rOut.left) << c.nPanel;
        EXPECT_EQ(r.right, c.rOut.right) << c.nPanel;
        EXPECT_EQ(r.top, c.rIn.top);
        EXPECT_EQ(r.bottom, c.rIn.bottom);
    }
    // Hidden side panels leave only the screen's border.
    World()->m_bLeftPanelShown = FALSE;
    World()->m_bRightPanelShown = FALSE;
    const LONG nBorder = CScreenWorld::VIEWPORT_FULL.left + CScreenWorld::VIEWPORT_A.top;
    RECT r = {-10, 0, CScreenWorld::VIEWPORT_FULL.right + 10, 10};
    World()->AdjustPanelRect(3, &r);
    EXPECT_EQ(r.left, nBorder);
    EXPECT_EQ(r.right, CScreenWorld::VIEWPORT_FULL.right - nBorder);
    RECT rWide = {64, 0, 576, 10};
    World()->AdjustPanelRect(3, &rWide);
    EXPECT_EQ(rWide.left, 64) << "a panel inside the border stays";
    EXPECT_EQ(rWide.right, 576);
    World()->m_bLeftPanelShown = TRUE;
    World()->m_bRightPanelShown = TRUE;
}

}  // namespace
