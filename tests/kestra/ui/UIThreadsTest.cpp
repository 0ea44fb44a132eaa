// The connection screen used as the program uses it: the update thread
// moves the mouse, clicks and runs the hover pass while the main thread
// draws the panels and the pointer. Run in the ThreadSanitizer build, it
// shows that what the two threads share is guarded.
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "DisplayFixture.h"
#include "WinMessages.h"
#include "screens/VntScreenConnection.h"
#include "ui/ControlRecordSupport.h"
#include "ui/UIControlBase.h"
#include "ui/UIControlEdit.h"
#include "ui/UIControlLabel.h"
#include "ui/UIControlScrollBar.h"
#include "ui/UIControlSlider.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"
#include "ui/VntCursor.h"

namespace {

class UIThreadsTest : public DisplayTest {
protected:
    // The game started at 640 x 480 with its screen's layout replaced by one
    // empty panel that covers the screen.
    CUIPanel* StartWithEmptyPanel() {
        StartGame(640);
        return EmptyPanel();
    }
};

TEST_F(UIThreadsTest, InputAndHoverOnOneThreadWhileAnotherDraws) {
    StartGame(640);
    m_pApp->m_pCursor->Initialize();
    CScreenConnection* pScreen = static_cast<CScreenConnection*>(m_pApp->GetScreen(KESTRA_SCREEN_CONNECTION));
    pScreen->OnThreadsStarted();
    m_pApp->SelectScreen(pScreen);
    // The menu stands after its start-up movies: a movie's screen change
    // while this test draws without the screen lock is not its case.
    pScreen->m_bFirstUpdate = FALSE;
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
        // Frames come at a pace, as the game's do: a loop that takes the UI
        // lock back at once can starve the other thread for minutes under
        // the race checker.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    cUpdate.join();
    EXPECT_GT(nFrames, 0);
    EXPECT_EQ(pScreen->GetTopPopup(), -1);
    EXPECT_TRUE(pScreen->GetManager()->GetPanel(0)->m_bEnabled);
}

TEST_F(UIThreadsTest, TextsChangeOnOneThreadWhileAnotherDrawsThem) {
    CUIPanel* pPanel = StartWithEmptyPanel();
    CUIManager* pManager = m_pScreen->GetManager();
    UI_CONTROL_INFO c = ControlAt(1, 20, 20, 260, 200);
    c.SetTextDisplay(UI_TEXTDISPLAY_INFO{CResRef("NORMAL"), CResRef("STONESML"), 0xC0C0C0, 0x60C0F0, 0, 2});
    CUIControlTextDisplay* pText = new CUIControlTextDisplay(pPanel, &c);
    pPanel->AppendControl(pText);
    c = ControlAt(2, 282, 20, 12, 200);
    c.SetScrollBar(UI_SCROLLBAR_INFO{CResRef("GUISCRL"), 0, 0, 1, 2, 3, 4, 5, 1});
    pPanel->AppendControl(new CUIControlScrollBar(pPanel, &c));
    c = ControlAt(3, 320, 20, 200, 24);
    UI_EDIT_INFO e = {};
    e.m_refBackground1 = e.m_refBackground2 = e.m_refBackground3 = CResRef("GUIEDIT");
    e.m_refCaret = CResRef("GUICARET");
    e.m_refTextFont = CResRef("NORMAL");
    e.m_nMaxLength = 30;
    c.SetEdit(e);
    CUIControlEdit* pEdit = new CUIControlEdit(pPanel, &c);
    pPanel->AppendControl(pEdit);
    c = ControlAt(4, 320, 100, 200, 20);
    c.SetSlider(UI_SLIDER_INFO{CResRef("GUISLDBG"), CResRef("GUISLIDR"), 0, 0, 1, 5, 2, 18, 11, 0, 20, 10, 190});
    CUIControlSlider* pSlider = new CUIControlSlider(pPanel, &c);
    pPanel->AppendControl(pSlider);

    std::atomic<bool> bDone(false);
    std::thread cUpdate([&]() {
        pManager->OnLButtonDown(330, 30);  // the field takes the keyboard
        for (int i = 0; i < 200; i++) {
            pText->DisplayString("Log", "a line that the other thread draws while it scrolls in", 0xFFFFFF, 0xFFFFFF, i,
                                 FALSE);
            if (i % 40 == 39) pText->RemoveString(pText->GetStringPosition(0));
            pManager->OnKeyDown(i % 10 == 9 ? VK_BACK : static_cast<SHORT>('A' + i % 26));
            if (i % 30 == 29) pEdit->SetText("reset");
            pManager->OnLButtonDown(320 + 10 + (i * 7) % 180, 110);
            pManager->OnLButtonUp(320 + 10 + (i * 7) % 180, 110);
            pSlider->SetPosition(static_cast<SHORT>(i % 11));
            pManager->UpdateMouseOver();
            pManager->InvalidateRect(nullptr);
        }
        bDone = true;
    });
    int nFrames = 0;
    while (!bDone) {
        pManager->Render();
        nFrames++;
        // Frames come at a pace, as the game's do: a loop that takes the UI
        // lock back at once can starve the other thread for minutes under
        // the race checker.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    cUpdate.join();
    EXPECT_GT(nFrames, 0);
    EXPECT_GT(pText->GetStringCount(), 100);
    EXPECT_FALSE(pEdit->GetText().IsEmpty());
}

// Controls come and go on the update thread while the main thread draws the
// panel and the mouse hovers over it: the list is never walked half-changed.
TEST_F(UIThreadsTest, ControlsAreAddedAndRemovedWhileThePanelIsDrawn) {
    CUIPanel* pPanel = StartWithEmptyPanel();
    CUIManager* pManager = m_pScreen->GetManager();
    auto label = [&](DWORD nID) {
        UI_CONTROL_INFO c;
        c.m_nID = nID;
        c.m_nX = static_cast<WORD>(20 + 40 * (nID % 8));
        c.m_nY = 20;
        c.m_nWidth = 36;
        c.m_nHeight = 20;
        c.SetLabel(UI_LABEL_INFO{5, CResRef("STONESML"), 0xFFFFFF, 0, 0});
        return new CUIControlLabel(pPanel, &c);
    };
    pPanel->AppendControl(label(100));
    {
        CSingleLock lock(&m_pApp->m_csMouse, TRUE);
        m_pApp->m_ptMouse = POINT{30, 25};
    }

    // The controls are built beforehand: binding their font while the
    // frame draws with it is another matter than the panel's list.
    std::vector<CUIControlLabel*> aLabels;
    for (DWORD i = 0; i < 400; i++) aLabels.push_back(label(i % 8));
    std::atomic<bool> bDone(false);
    std::thread cUpdate([&]() {
        for (DWORD i = 0; i < 400; i++) {
            pPanel->AppendControl(aLabels[i]);
            if (i % 2 == 1) {
                pPanel->RemoveControl((i - 1) % 8);
                pPanel->RemoveControl(i % 8);
            }
            pManager->UpdateMouseOver();
            pManager->InvalidateRect(nullptr);
        }
        bDone = true;
    });
    int nFrames = 0;
    while (!bDone || nFrames == 0) {
        pManager->Render();
        nFrames++;
        // Frames come at a pace, as the game's do: a loop that takes the UI
        // lock back at once can starve the other thread for minutes under
        // the race checker.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    cUpdate.join();
    // Every pair that was added was removed again: the first control alone
    // is left.
    ASSERT_EQ(pPanel->m_lControls.GetCount(), 1);
    EXPECT_EQ(pPanel->GetControl(100), pPanel->m_lControls.GetHead());
}

}  // namespace
