// The world screen's interface on the sample layouts: loading it for a
// game, the message window widening for long messages, the hides owed after
// a container, the bottom panels that stay, and panels by input mode.
#include <filesystem>

#include "Builder.h"
#include "KestraFixture.h"
#include "KestraTalvik.h"
#include "ResolutionLayout.h"
#include "game/VntGame.h"
#include "screens/VntScreenWorld.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIPanel.h"

namespace {

class WorldScreenInterfaceTest : public KestraFolderTest {
protected:
    void SetUp() override {
        KestraFolderTest::SetUp();
        ASSERT_TRUE(CBuilder::Build(std::filesystem::path(QV_SOURCE_DIR) / "data", std::filesystem::path(m_sBase)));
        m_pApp = new CKestraTalvik();
        m_pApp->Init(nullptr);
        g_sWorldPanelSuffix = "";
        ASSERT_NE(Game(), nullptr);
        Game()->m_bGameLoaded = TRUE;
        World()->LoadInterface();
        ASSERT_TRUE(World()->GetManager()->m_bLoaded);
    }
    void TearDown() override {
        World()->FreeInterface();
        Game()->m_bGameLoaded = FALSE;
        delete m_pApp;
        KestraFolderTest::TearDown();
    }
    CVntGame* Game() { return m_pApp->GetObjectGame(); }
    CScreenWorld* World() { return m_pApp->GetScreenWorld(); }
    CUIPanel* Panel(DWORD n) { return World()->GetManager()->GetPanel(n); }
    CUIControlBase* Control(DWORD nPanel, DWORD nId) { return Panel(nPanel)->GetControl(nId); }

    CKestraTalvik* m_pApp = nullptr;
};

TEST_F(WorldScreenInterfaceTest, LoadingTheInterfaceAgainStartsTheGameAfresh) {
    EXPECT_EQ(World()->m_pActiveMessageDisplay, Control(4, 3));
    for (DWORD nHidden : {13u, 19u, 14u, 21u, 7u, 18u, 12u, 22u, 6u, 8u, 9u, 24u, 16u, 17u, 0u, 1u}) {
        EXPECT_FALSE(Panel(nHidden)->m_bActive) << nHidden;
    }
    for (DWORD nShown : {3u, 4u, 25u, 26u, 27u, 28u}) EXPECT_TRUE(Panel(nShown)->m_bActive) << nShown;

    World()->m_lVoiceQueue.push_back(CScreenWorld::CVoiceQueueEntry());
    World()->m_pActiveMessageDisplay = nullptr;
    World()->m_nHideAfterContainer = 3;
    const RECT rSaved = CScreenWorld::VIEWPORT_A;
    World()->m_bLeftPanelShown = FALSE;
    World()->m_nLeftEdge = 64;
    CScreenWorld::VIEWPORT_A.left = 0;
    CScreenWorld::VIEWPORT_F.left = 0;
    World()->LoadInterface();
    EXPECT_TRUE(World()->m_lVoiceQueue.empty());
    EXPECT_EQ(World()->m_pActiveMessageDisplay, Control(4, 3));
    EXPECT_EQ(World()->m_nHideAfterContainer, 0);
    EXPECT_TRUE(World()->m_bLeftPanelShown);
    EXPECT_EQ(CScreenWorld::VIEWPORT_A.left, 64);
    EXPECT_EQ(CScreenWorld::VIEWPORT_F.left, 64);
    CScreenWorld::VIEWPORT_A = rSaved;
}

TEST_F(WorldScreenInterfaceTest, OnlyAMessageOfMoreThanTwoLinesWidensTheSmallWindow) {
    World()->DisplayText(CString(), "One line.", -1, FALSE);
    World()->DisplayText(CString(), "Another short line.", -1, FALSE);
    EXPECT_TRUE(Panel(4)->m_bActive);
    EXPECT_EQ(World()->m_pActiveMessageDisplay, Control(4, 3));
    CString sLong;
    for (int i = 0; i < 40; i++) sLong += "many words ";
    World()->HideInterface();
    World()->DisplayText(CString(), sLong, -1, FALSE);
    EXPECT_TRUE(Panel(4)->m_bActive) << "a hidden interface does not widen";
    World()->UnhideInterface();
    World()->DisplayTextColored(CString(), sLong, 255, 255, -1, FALSE);
    EXPECT_FALSE(Panel(4)->m_bActive);
    EXPECT_TRUE(Panel(12)->m_bActive);
    EXPECT_EQ(World()->m_pActiveMessageDisplay, Control(12, 1));
    auto* pWide = static_cast<CUIControlTextDisplay*>(Control(12, 1));
    EXPECT_EQ(pWide->m_plstStrings, static_cast<CUIControlTextDisplay*>(Control(4, 3))->m_plstStrings)
        << "the wide window shows the small one's lines";
}

TEST_F(WorldScreenInterfaceTest, ActivationHidesTheInterfaceOnceForEachHideOwedOutsideADialog) {
    World()->m_nHideAfterContainer = 2;
    Game()->m_nInputMode = 386;
    World()->OnActivated();
    EXPECT_EQ(World()->m_nHideAfterContainer, 2) << "a dialog keeps the interface";
    EXPECT_FALSE(World()->IsInterfaceHidden());
    Game()->m_nInputMode = 0xFFFF;
    World()->OnActivated();
    EXPECT_EQ(World()->m_nHideAfterContainer, 1);
    EXPECT_TRUE(World()->IsInterfaceHidden());
    World()->UnhideInterface();
    World()->OnActivated();
    EXPECT_EQ(World()->m_nHideAfterContainer, 0);
}

TEST_F(WorldScreenInterfaceTest, TheGameOverPanelOutlastsClosingTheBottomPanel) {
    World()->SetBottomPanelId(17);
    World()->ShowPanel(17, TRUE);
    World()->CloseBottomPanel();
    EXPECT_EQ(World()->GetBottomPanelId(), 17);
    EXPECT_TRUE(Panel(17)->m_bActive);
    World()->ClosePopups();
    EXPECT_EQ(World()->GetBottomPanelId(), -1);
    EXPECT_FALSE(Panel(17)->m_bActive);
    World()->OpenTextEntry();
    EXPECT_EQ(World()->GetBottomPanelId(), 6);
    EXPECT_TRUE(Panel(6)->m_bActive);
    EXPECT_FALSE(Panel(3)->m_bActive);
    World()->CloseBottomPanel();
    EXPECT_EQ(World()->GetBottomPanelId(), -1);
    EXPECT_TRUE(Panel(3)->m_bActive);
}

TEST_F(WorldScreenInterfaceTest, PanelsTakeInputByTheInputModeAndAMissingPanelIsSkipped) {
    Game()->m_nInputMode = 0x8;
    ASSERT_FALSE(Panel(17)->m_bActive);
    Panel(17)->SetEnabled(TRUE);
    World()->AsynchronousUpdate(TRUE);
    EXPECT_TRUE(Panel(26)->m_bEnabled);
    EXPECT_FALSE(Panel(27)->m_bEnabled);
    EXPECT_TRUE(Panel(17)->m_bEnabled) << "hidden panels are left alone";
    Game()->m_nInputMode = 0xFFFF;
    World()->AsynchronousUpdate(FALSE);
    EXPECT_FALSE(Panel(27)->m_bEnabled) << "only the world screen's own tick touches its panels";
    World()->AsynchronousUpdate(TRUE);
    EXPECT_TRUE(Panel(27)->m_bEnabled);
    World()->GetManager()->RemovePanel(27);
    World()->EnablePanelForInputMode(27, 0x20);
    World()->AsynchronousUpdate(TRUE);
    World()->ShowPanel(27, TRUE);
    SUCCEED() << "a layout without the panel costs a log line";
}

}  // namespace
