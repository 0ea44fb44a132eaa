// The connection screen used as the program uses it: the update thread
// moves the mouse, clicks and runs the hover pass while the main thread
// draws the panels and the pointer. Run in the ThreadSanitizer build, it
// shows that what the two threads share is guarded.
#include <atomic>
#include <thread>

#include "DisplayFixture.h"
#include "screens/VntScreenConnection.h"
#include "ui/UIControlBase.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"
#include "ui/VntCursor.h"

namespace {

using UIThreadsTest = DisplayTest;

TEST_F(UIThreadsTest, InputAndHoverOnOneThreadWhileAnotherDraws) {
    StartGame(640);
    m_pApp->m_pCursor->Initialize();
    CScreenConnection* pScreen = static_cast<CScreenConnection*>(m_pApp->GetScreen(KESTRA_SCREEN_CONNECTION));
    pScreen->OnThreadsStarted();
    m_pApp->SelectScreen(pScreen);
    m_pApp->GetObjectGame()->m_cOptions.m_nTooltips = 0;
    CUIControlBase* pProtocols = pScreen->GetManager()->GetPanel(0)->GetControl(0);
    ASSERT_NE(pProtocols, nullptr);
    pProtocols->SetToolTipStrRef(5);
    m_pMode->m_bPointerInside = TRUE;

    std::atomic<bool> bDone(false);
    std::thread cUpdate([&]() {
        for (int i = 0; i < 150; i++) {
            // Over the protocol button long enough for its tooltip, then a
            // click that opens the protocol pop-up and one on its Cancel.
            {
                CSingleLock lock(&m_pApp->m_csMouse, TRUE);
                m_pApp->m_ptMouse = POINT{320, 168};
            }
            pScreen->OnMouseMove(320, 168);
            pScreen->UpdateScreen();
            pScreen->UpdateScreen();
            pScreen->OnLButtonDown(320, 168);
            pScreen->OnLButtonUp(320, 168);
            pScreen->OnLButtonDown(120 + 40 + 70, 140 + 150 + 15);
            pScreen->OnLButtonUp(120 + 40 + 70, 140 + 150 + 15);
            pScreen->UpdateScreen();
        }
        bDone = true;
    });
    int nFrames = 0;
    while (!bDone) {
        pScreen->GetManager()->Render();
        m_pApp->m_pCursor->CursorUpdate(m_pMode);
        m_pApp->m_bPointerCurrent = FALSE;
        m_pMode->DrawPointer(CVIDVNT_SURFACE_BACK);
        nFrames++;
    }
    cUpdate.join();
    EXPECT_GT(nFrames, 0);
    EXPECT_EQ(pScreen->GetTopPopup(), -1);
    EXPECT_TRUE(pScreen->GetManager()->GetPanel(0)->m_bEnabled);
}

}  // namespace
