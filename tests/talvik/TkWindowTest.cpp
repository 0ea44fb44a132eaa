// The main window procedure's answers that need no display rebuild: the
// matchmaking lookup notice, the requests for session objects, and the
// pointer over the client area.
#include <gtest/gtest.h>

#include "TestApp.h"
#include "WinMessages.h"
#include "WinSession.h"
#include "WinSystem.h"
#include "WinWindow.h"

namespace {

LRESULT WindowTestProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
    if (g_pTalvik == nullptr) return DefWindowProcA(hWnd, nMsg, wParam, lParam);
    return g_pTalvik->WindowProc(hWnd, nMsg, wParam, lParam);
}

class TkWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSEXA wc = {};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = WindowTestProc;
        wc.lpszClassName = "TkWindowTestWindow";
        RegisterClassExA(&wc);
        m_hWnd = CreateWindowExA(0, "TkWindowTestWindow", "window", WS_POPUP | WS_VISIBLE, 0, 0, 64, 48, nullptr,
                                 nullptr, nullptr, nullptr);
        ASSERT_NE(m_hWnd, nullptr);
    }
    void TearDown() override { DestroyWindow(m_hWnd); }
    LRESULT Send(UINT nMsg, WPARAM wParam, LPARAM lParam) { return SendMessageA(m_hWnd, nMsg, wParam, lParam); }

    CTestTalvik m_app;
    HWND m_hWnd = nullptr;
};

TEST_F(TkWindowTest, TheLookupIsDoneUnlessItsErrorIsOneThatIsWaitedOut) {
    struct CCase {
        WORD nError;
        BYTE bDone;
    };
    const CCase CASES[] = {{0, 1}, {10061, 1}, {11001, 0}, {10035, 0}, {11004, 0}};
    for (const CCase& c : CASES) {
        m_app.cMatchmakingClient.m_bLookupDone = 0;
        EXPECT_EQ(Send(WM_USER + 2, 0, static_cast<LPARAM>(c.nError) << 16), 0);
        EXPECT_EQ(m_app.cMatchmakingClient.m_bLookupDone, c.bDone) << c.nError;
    }
}

// The network object asks the window for its session objects, so that they
// are made on the window's thread: the answer says whether one was made.
TEST_F(TkWindowTest, SessionObjectRequestsMakeTheObjectsOnTheWindowsThread) {
    IDirectPlayLobby3A* pLobby = nullptr;
    EXPECT_EQ(Send(WM_USER + 5, reinterpret_cast<WPARAM>(&pLobby), 0), 1);
    ASSERT_NE(pLobby, nullptr);
    pLobby->Release();
    IDirectPlay4A* pPlay = nullptr;
    EXPECT_EQ(Send(WM_USER + 6, reinterpret_cast<WPARAM>(&pPlay), 0), 1);
    ASSERT_NE(pPlay, nullptr);
    pPlay->Release();
    // Without a place to put it, nothing is made.
    EXPECT_EQ(Send(WM_USER + 5, 0, 0), 0);
    EXPECT_EQ(Send(WM_USER + 6, 0, 0), 0);
}

// Windowed, the program hides the system's pointer over its client area only
// while it has the focus; full screen, always.
TEST_F(TkWindowTest, ThePointerIsHiddenOverTheClientAreaOnlyWithTheFocus) {
    HCURSOR hArrow = LoadCursorA(nullptr, IDC_ARROW);
    struct CCase {
        const char* szName;
        BOOL bFullScreen;
        bool bFocus;
        WORD nHit;
        bool bHidden;
    };
    const CCase CASES[] = {
        {"windowed, focused, client area", FALSE, true, HTCLIENT, true},
        {"windowed, not focused", FALSE, false, HTCLIENT, false},
        {"windowed, focused, frame", FALSE, true, 2, false},
        {"full screen, not focused", TRUE, false, 2, true},
    };
    for (const CCase& c : CASES) {
        SCOPED_TRACE(c.szName);
        m_app.m_bFullScreen = c.bFullScreen ? 1 : 0;
        SetFocus(c.bFocus ? m_hWnd : nullptr);
        SetCursor(hArrow);
        LRESULT nResult = Send(WM_SETCURSOR, reinterpret_cast<WPARAM>(m_hWnd), c.nHit);
        EXPECT_EQ(nResult, c.bHidden ? 1 : 0);
        EXPECT_EQ(SetCursor(hArrow), c.bHidden ? nullptr : hArrow);
    }
}

}  // namespace
