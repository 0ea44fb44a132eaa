// The world screen's test fixture: the game on the sample data with a game
// taken as loaded and the world screen's interface loaded from the sample
// layout at the plain resolution; at the end no session is left open.
#pragma once

#include "QueuedMessages.h"
#include "ResolutionLayout.h"
#include "SampleAppFixture.h"
#include "game/VntGame.h"
#include "screens/VntScreenWorld.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"

class WorldScreenFixture : public SampleAppTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(SampleAppTest::SetUp());
        g_sWorldPanelSuffix = "";
        Game()->m_bGameLoaded = TRUE;
        World()->LoadInterface();
        ASSERT_TRUE(World()->GetManager()->m_bLoaded);
    }
    void TearDown() override {
        if (m_pApp != nullptr) {
            DropQueuedMessages(m_pApp);
            m_pApp->cNetwork.m_bSessionOpen = FALSE;
            m_pApp->cNetwork.m_bSessionHosting = FALSE;
            World()->FreeInterface();
            Game()->m_bGameLoaded = FALSE;
        }
        SampleAppTest::TearDown();
    }
    CVntGame* Game() { return m_pApp->GetObjectGame(); }
    CScreenWorld* World() { return static_cast<CScreenWorld*>(m_pApp->GetScreenWorld()); }
    CUIPanel* Panel(DWORD n) { return World()->GetManager()->GetPanel(n); }
};
