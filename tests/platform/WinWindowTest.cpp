// Windows, classes and the message queue under SDL's dummy video driver.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <future>
#include <thread>

#include "AfxWnd.h"
#include "WinMessages.h"
#include "WinSystem.h"
#include "WinWindow.h"
#include "WinWindowInternal.h"
#include "WinWindowTestSupport.h"

namespace {

using WinWindowTest = CWindowFixture;

// The waits that use this limit return as soon as their result is ready, so its length costs a
// passing run nothing.
const auto TEST_TIMEOUT = std::chrono::seconds(30);

TEST_F(WinWindowTest, CreateSendsWmCreateWithItsParametersAndPlacesTheClientArea) {
    int nParam = 7;
    HWND hWnd = CreateWindowExA(0, CLASS_NAME, "Second", WS_POPUP, 30, 40, 100, 80, nullptr, nullptr, nullptr, &nParam);
    ASSERT_NE(nullptr, hWnd);
    // Index 0 is this window's WM_CREATE only because the recorder holds nothing left over from
    // the fixture's own window at this point.
    auto lMessages = CMessageRecorder::Get().Take();
    ASSERT_FALSE(lMessages.empty());
    EXPECT_EQ(static_cast<UINT>(WM_CREATE), lMessages[0].m_nMessage);
    EXPECT_EQ(hWnd, lMessages[0].m_hWnd);

    // A client rectangle starts at 0,0, so right and bottom are the plain size. The window
    // rectangle is in screen coordinates: 30 + 100 = 130 and 40 + 80 = 120, with no frame added to
    // the popup.
    RECT rcClient = {};
    ASSERT_TRUE(GetClientRect(hWnd, &rcClient));
    EXPECT_EQ(0, rcClient.left);
    EXPECT_EQ(100, rcClient.right);
    EXPECT_EQ(80, rcClient.bottom);
    RECT rcWindow = {};
    ASSERT_TRUE(GetWindowRect(hWnd, &rcWindow));
    EXPECT_EQ(30, rcWindow.left);
    EXPECT_EQ(40, rcWindow.top);
    EXPECT_EQ(130, rcWindow.right);
    EXPECT_EQ(120, rcWindow.bottom);
    EXPECT_NE(m_hWnd, hWnd);
}

// Reports through the caller's creation parameter: width * 1000 + height goes into the int that
// lpCreateParams points to, so 33 by 44 becomes 33044. The pointer is used unchecked, so each
// window of this class must be created with the address of a live int. WM_CREATE runs inside
// CreateWindowExA, which is why a local variable will do.
LRESULT CreateParamProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (uMsg == WM_CREATE) {
        const CREATESTRUCTA* pCreate = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        *static_cast<int*>(pCreate->lpCreateParams) = pCreate->cx * 1000 + pCreate->cy;
    }
    // WM_CREATE ends up here too, so the default answer decides whether the creation goes on; -1
    // would cancel it.
    return DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

TEST_F(WinWindowTest, WmCreatePointsAtTheCreationRecord) {
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = CreateParamProc;
    wc.lpszClassName = "CreateParamClass";
    // The atom travels in place of the class name pointer. Widening it through uintptr_t leaves
    // the high bits zero, and that small value is what tells an atom from the address of a string.
    ATOM nAtom = RegisterClassExA(&wc);
    ASSERT_NE(0, nAtom);
    int nSeen = 0;
    // By atom, as the original allows.
    HWND hWnd = CreateWindowExA(0, reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(nAtom)), "", WS_POPUP, 0, 0, 33, 44,
                                nullptr, nullptr, nullptr, &nSeen);
    ASSERT_NE(nullptr, hWnd);
    EXPECT_EQ(33044, nSeen);
    EXPECT_TRUE(DestroyWindow(hWnd));
}

TEST_F(WinWindowTest, CreationFailsWhenWmCreateAnswersMinusOne) {
    // Set only now, when the fixture's window already exists, so the refusal hits just the extra
    // window.
    CMessageRecorder::Get().m_lCreateAnswer = -1;
    HWND hWnd = CreateExtraWindow();
    EXPECT_EQ(nullptr, hWnd);
    // Creation returned no handle, so the recorded messages are the only place to learn it. A
    // refused window still gets WM_DESTROY after its WM_CREATE, and its handle is dead afterwards.
    auto lMessages = CMessageRecorder::Get().Take({WM_CREATE, WM_DESTROY});
    ASSERT_EQ(2u, lMessages.size());
    EXPECT_EQ(static_cast<UINT>(WM_DESTROY), lMessages[1].m_nMessage);
    EXPECT_FALSE(IsWindow(lMessages[1].m_hWnd));
}

TEST_F(WinWindowTest, ClassesAreRegisteredOnceAndLookedUpWithoutCase) {
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = RecordingWindowProc;
    wc.lpszClassName = "recordingCLASS";
    // The fixture's class already has this name in another case, so registering it again must
    // answer 0 even though the record itself is complete.
    EXPECT_EQ(0, RegisterClassExA(&wc));
    wc.lpfnWndProc = nullptr;
    wc.lpszClassName = "NoProcedure";
    EXPECT_EQ(0, RegisterClassExA(&wc));
    EXPECT_EQ(0, RegisterClassExA(nullptr));

    EXPECT_EQ(nullptr, CreateWindowExA(0, "NoSuchClass", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr));
    // The refused registrations above must leave the first one usable: a third spelling of the
    // name still finds it.
    HWND hWnd = CreateWindowExA(0, "RECORDINGclass", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NE(nullptr, hWnd);
    EXPECT_FALSE(UnregisterClassA("NoSuchClass", nullptr));
}

TEST_F(WinWindowTest, DestroyWindowSendsWmDestroyOnceAndTheHandleGoesStale) {
    CMessageRecorder::Get().m_bDestroyAgain = true;
    // Destroying the window does not clear m_hWnd in the fixture, so the variable goes on to serve
    // as the stale handle in the calls below.
    EXPECT_TRUE(DestroyWindow(m_hWnd));
    auto lDestroys = CMessageRecorder::Get().Take({WM_DESTROY});
    ASSERT_EQ(1u, lDestroys.size());
    EXPECT_EQ(m_hWnd, lDestroys[0].m_hWnd);

    // Every later call with the old handle fails without touching anything.
    RECT rc;
    POINT pt = {1, 2};
    EXPECT_FALSE(IsWindow(m_hWnd));
    EXPECT_FALSE(DestroyWindow(m_hWnd));
    EXPECT_FALSE(PostMessageA(m_hWnd, WM_USER, 0, 0));
    EXPECT_EQ(0, SendMessageA(m_hWnd, WM_USER + 1, 2, 3));
    EXPECT_FALSE(GetClientRect(m_hWnd, &rc));
    EXPECT_FALSE(GetWindowRect(m_hWnd, &rc));
    EXPECT_FALSE(ClientToScreen(m_hWnd, &pt));
    EXPECT_FALSE(ShowWindow(m_hWnd, SW_SHOW));
    EXPECT_FALSE(SetWindowPos(m_hWnd, nullptr, 0, 0, 10, 10, SWP_NOZORDER));
    EXPECT_FALSE(SetWindowTextA(m_hWnd, "gone"));
    // SetFocus answers null both when it fails and when nothing had the focus before, so the
    // GetFocus after it is needed to show that no focus was set.
    EXPECT_EQ(nullptr, SetFocus(m_hWnd));
    EXPECT_EQ(nullptr, GetFocus());
    SetWindowFullScreen(m_hWnd, TRUE);
    // PostMessageA refuses the dead handle, so the message is filled in by hand to reach
    // DispatchMessageA with it.
    MSG msg = {};
    msg.hwnd = m_hWnd;
    msg.message = WM_USER + 1;
    EXPECT_EQ(0, DispatchMessageA(&msg));
    EXPECT_TRUE(CMessageRecorder::Get().Take().empty());

    // A new window never gets the old handle back.
    HWND hNew = CreateExtraWindow();
    ASSERT_NE(nullptr, hNew);
    EXPECT_NE(m_hWnd, hNew);
    EXPECT_FALSE(IsWindow(m_hWnd));
}

TEST_F(WinWindowTest, DestroyingAParentDestroysItsChildrenAfterIt) {
    HWND hChild = CreateExtraWindow(WS_POPUP, m_hWnd);
    ASSERT_NE(nullptr, hChild);
    CMessageRecorder::Get().Take();
    EXPECT_TRUE(DestroyWindow(m_hWnd));
    auto lDestroys = CMessageRecorder::Get().Take({WM_DESTROY});
    // The order matters as well as the count: the parent hears of the end first, then the child,
    // and one call takes both handles away.
    ASSERT_EQ(2u, lDestroys.size());
    EXPECT_EQ(m_hWnd, lDestroys[0].m_hWnd);
    EXPECT_EQ(hChild, lDestroys[1].m_hWnd);
    EXPECT_FALSE(IsWindow(hChild));
}

TEST_F(WinWindowTest, OnlyTheWindowThreadMayDestroyTheWindow) {
    // Starts as TRUE so that the FALSE checked below can only have come from the call in the other
    // thread. The join makes that write visible here.
    BOOL bResult = TRUE;
    std::thread other([&] { bResult = DestroyWindow(m_hWnd); });
    other.join();
    EXPECT_FALSE(bResult);
    EXPECT_TRUE(IsWindow(m_hWnd));
}

TEST_F(WinWindowTest, PostFromAnotherThreadWakesGetMessage) {
    std::thread poster([this] { EXPECT_TRUE(PostMessageA(m_hWnd, WM_USER + 5, 11, 22)); });
    MSG msg = {};
    // Either thread may get there first: GetMessageA finds the message already queued or sleeps
    // until the post arrives. A return of 1 means a message other than WM_QUIT.
    EXPECT_EQ(1, GetMessageA(&msg, nullptr, 0, 0));
    poster.join();
    EXPECT_EQ(m_hWnd, msg.hwnd);
    EXPECT_EQ(static_cast<UINT>(WM_USER + 5), msg.message);
    EXPECT_EQ(11u, msg.wParam);
    EXPECT_EQ(22, msg.lParam);
}

TEST_F(WinWindowTest, SendFromAnotherThreadRunsOnTheWindowThreadAndReturnsTheAnswer) {
    // The sender stays blocked until this thread answers, so the loop has to run before the join;
    // the other way round both would wait for ever. The WM_USER + 9 post follows the send in the
    // same thread, so seeing it proves that the send has been answered.
    std::promise<LRESULT> result;
    std::thread sender([&] {
        result.set_value(SendMessageA(m_hWnd, WM_USER + 1, 5, 7));
        PostMessageA(m_hWnd, WM_USER + 9, 0, 0);
    });
    // The window thread serves the send inside GetMessageA, then sees the post.
    MSG msg = {};
    while (GetMessageA(&msg, nullptr, 0, 0) > 0 && msg.message != WM_USER + 9) DispatchMessageA(&msg);
    sender.join();
    // The recording procedure answers WM_USER + 1 with the sum of its parameters, here 5 + 7.
    EXPECT_EQ(12, result.get_future().get());
    auto lCalls = CMessageRecorder::Get().Take({WM_USER + 1});
    ASSERT_EQ(1u, lCalls.size());
    EXPECT_EQ(std::this_thread::get_id(), lCalls[0].m_idThread);
}

TEST_F(WinWindowTest, SendOnTheWindowThreadCallsTheProcedureAtOnce) {
    // Nothing pumps messages here. A send that was queued like one from another thread would wait
    // for the very thread that is blocked in it.
    EXPECT_EQ(9, SendMessageA(m_hWnd, WM_USER + 1, 4, 5));
    EXPECT_EQ(1u, CMessageRecorder::Get().Take({WM_USER + 1}).size());
}

TEST_F(WinWindowTest, SendFromAnotherThreadFailsWhenTheWindowIsDestroyedFirst) {
    // The window thread never serves the call: it destroys the window instead, and
    // the sender must be released with 0 whether it queued before or after that.
    auto sent = std::async(std::launch::async, [this] { return SendMessageA(m_hWnd, WM_USER + 1, 5, 7); });
    EXPECT_TRUE(DestroyWindow(m_hWnd));
    ASSERT_EQ(std::future_status::ready, sent.wait_for(TEST_TIMEOUT));
    EXPECT_EQ(0, sent.get());
    // The 0 came from the release of the sender, not from the procedure, which must not have seen
    // the message at all.
    EXPECT_TRUE(CMessageRecorder::Get().Take({WM_USER + 1}).empty());
}

TEST_F(WinWindowTest, SendFailsWhenTheWindowThreadHasEnded) {
    // A window belongs to the thread that created it. After the join the handle is still known but
    // nobody is left to serve its calls, so the send has to give up instead of waiting for an
    // answer.
    HWND hOrphan = nullptr;
    std::thread owner([&] { hOrphan = CreateExtraWindow(); });
    owner.join();
    ASSERT_NE(nullptr, hOrphan);
    auto sent = std::async(std::launch::async, [&] { return SendMessageA(hOrphan, WM_USER + 1, 1, 1); });
    ASSERT_EQ(std::future_status::ready, sent.wait_for(TEST_TIMEOUT));
    EXPECT_EQ(0, sent.get());
}

// A call with a time to be taken (a failed check's box handed over): one that
// the window thread does not take in time is withdrawn and never runs; one it
// takes runs there and answers, however long the wait was.
TEST_F(WinWindowTest, ATimedCallThatIsNotTakenInTimeIsWithdrawnAndNeverRuns) {
    // Counts the runs of both calls together: the withdrawn one must add nothing and the taken one
    // exactly 1, so the final value is 1.
    std::atomic<int> nRuns{0};
    std::thread::id idRan;
    const std::function<LRESULT()> fnCall = [&]() -> LRESULT {
        idRan = std::this_thread::get_id();
        nRuns++;
        return 5;
    };
    // The last two arguments are the answer for a call not taken, -1, and the limit of 50 ms. This
    // thread sits in wait_for without serving messages, so the limit is sure to pass.
    auto late =
        std::async(std::launch::async, [&] { return PlatformCallOnWindowThreadWithin(m_hWnd, fnCall, -1, 50); });
    ASSERT_EQ(std::future_status::ready, late.wait_for(TEST_TIMEOUT));
    EXPECT_EQ(-1, late.get());
    // Serving the queue now would run the call if it were still there, which would raise nRuns.
    DispatchAll();
    EXPECT_EQ(0, nRuns);

    // Tells the loop below when to stop serving. This thread must keep dispatching until then,
    // because the call can run nowhere else; blocking on the future straight away would use up the
    // call's time limit.
    std::atomic<bool> bAnswered{false};
    auto taken = std::async(std::launch::async, [&] {
        LRESULT lResult = PlatformCallOnWindowThreadWithin(m_hWnd, fnCall, -1, 30000);
        bAnswered = true;
        return lResult;
    });
    const auto tEnd = std::chrono::steady_clock::now() + TEST_TIMEOUT;
    while (!bAnswered && std::chrono::steady_clock::now() < tEnd) {
        DispatchAll();
        std::this_thread::yield();
    }
    ASSERT_EQ(std::future_status::ready, taken.wait_for(TEST_TIMEOUT));
    EXPECT_EQ(5, taken.get());
    EXPECT_EQ(1, nRuns);
    EXPECT_EQ(std::this_thread::get_id(), idRan);
}

TEST_F(WinWindowTest, WindowChangesFromAnotherThreadRunOnTheWindowThread) {
    // The post comes after SetWindowPos has returned, so the change is complete when the loop
    // meets WM_USER + 9. The edges are then 50 + 200 = 250 and 60 + 150 = 210.
    std::thread changer([this] {
        EXPECT_TRUE(SetWindowPos(m_hWnd, nullptr, 50, 60, 200, 150, SWP_NOZORDER));
        PostMessageA(m_hWnd, WM_USER + 9, 0, 0);
    });
    MSG msg = {};
    while (GetMessageA(&msg, nullptr, 0, 0) > 0 && msg.message != WM_USER + 9) DispatchMessageA(&msg);
    changer.join();
    RECT rc = {};
    ASSERT_TRUE(GetWindowRect(m_hWnd, &rc));
    EXPECT_EQ(50, rc.left);
    EXPECT_EQ(60, rc.top);
    EXPECT_EQ(250, rc.right);
    EXPECT_EQ(210, rc.bottom);
}

TEST_F(WinWindowTest, PostQuitMessageEndsGetMessageWithTheCode) {
    // Posted before the quit request, and must come out before it: the quit does not overtake or
    // discard messages already waiting.
    PostMessageA(m_hWnd, WM_USER + 2, 0, 0);
    PostQuitMessage(42);
    MSG msg = {};
    EXPECT_EQ(1, GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(static_cast<UINT>(WM_USER + 2), msg.message);
    // Returns 0 for WM_QUIT, which is what ends a message loop, yet still fills in the message so
    // that the exit code can be read from wParam.
    EXPECT_EQ(0, GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(static_cast<UINT>(WM_QUIT), msg.message);
    EXPECT_EQ(42u, msg.wParam);
    // Even a filter that excludes it lets the end of the session through.
    PostQuitMessage(3);
    EXPECT_EQ(0, GetMessageA(&msg, m_hWnd, WM_USER, WM_USER));
}

TEST_F(WinWindowTest, GetMessageRefusesBadArguments) {
    MSG msg;
    // An error is -1, not 0, and so counts as true in a bare loop condition. The loops in these
    // tests compare with > 0 for that reason.
    EXPECT_EQ(-1, GetMessageA(nullptr, nullptr, 0, 0));
    HWND hGone = CreateExtraWindow();
    DestroyWindow(hGone);
    // A filter on a dead window must fail at once, since no message for it could ever end the
    // wait.
    EXPECT_EQ(-1, GetMessageA(&msg, hGone, 0, 0));
    EXPECT_FALSE(PeekMessageA(nullptr, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(WinWindowTest, PeekKeepsOrderAndHonoursRemovalAndFilters) {
    HWND hOther = CreateExtraWindow();
    ASSERT_NE(nullptr, hOther);
    // The wParam values 1, 2 and 3 mark the order of posting, so each peek below shows which
    // message it picked. The third has no window and belongs to the thread alone.
    PostMessageA(m_hWnd, WM_USER + 2, 1, 0);
    PostMessageA(hOther, WM_USER + 3, 2, 0);
    PostMessageA(nullptr, WM_USER + 4, 3, 0);

    MSG msg = {};
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(1u, msg.wParam);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(1u, msg.wParam) << "PM_NOREMOVE left the message in place";

    // Both filtered peeks pass over message 1 and take a later one out of the middle of the queue.
    // Message 1 must stay where it is and turn up in the unfiltered peek at the end.
    ASSERT_TRUE(PeekMessageA(&msg, hOther, 0, 0, PM_REMOVE));
    EXPECT_EQ(2u, msg.wParam);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_USER + 4, WM_USER + 4, PM_REMOVE));
    EXPECT_EQ(3u, msg.wParam);
    EXPECT_EQ(nullptr, msg.hwnd);
    EXPECT_FALSE(PeekMessageA(&msg, hOther, 0, 0, PM_REMOVE));
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(1u, msg.wParam);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(WinWindowTest, DispatchDropsMessagesWithoutALiveWindow) {
    PostMessageA(nullptr, WM_USER + 1, 1, 2);
    HWND hGone = CreateExtraWindow();
    // Accepted because the window is still alive; it dies with the message in the queue, so it is
    // the dispatch that has to notice.
    PostMessageA(hGone, WM_USER + 1, 1, 2);
    DestroyWindow(hGone);
    CMessageRecorder::Get().Take();
    auto lTaken = DispatchAll();
    // Destroying the window does not clear its messages from the queue: both are taken out, and
    // neither reaches the procedure.
    EXPECT_EQ(2u, lTaken.size());
    EXPECT_TRUE(CMessageRecorder::Get().Take({WM_USER + 1}).empty());
}

TEST_F(WinWindowTest, DefaultProcedureTurnsSystemCloseIntoCloseAndCloseIntoDestroy) {
    // The low four bits of a WM_SYSCOMMAND wParam are reserved for the system and have to be
    // masked off before comparing. With 0x3 set, a plain comparison with SC_CLOSE would miss the
    // command.
    SendMessageA(m_hWnd, WM_SYSCOMMAND, SC_CLOSE | 0x3, 0);
    auto lMessages = CMessageRecorder::Get().Take({WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY});
    ASSERT_EQ(3u, lMessages.size());
    EXPECT_EQ(static_cast<UINT>(WM_CLOSE), lMessages[1].m_nMessage);
    EXPECT_EQ(static_cast<UINT>(WM_DESTROY), lMessages[2].m_nMessage);
    EXPECT_FALSE(IsWindow(m_hWnd));
    EXPECT_EQ(0, DefWindowProcA(nullptr, WM_PAINT, 0, 0));
}

TEST_F(WinWindowTest, RegisteredMessageNumbersArePerName) {
    UINT nFirst = RegisterWindowMessageA("QueryCancelAutoPlay");
    // Registered messages live from 0xC000 to 0xFFFF, above the WM_USER and WM_APP ranges, so they
    // cannot clash with a program's own numbers. Zero is left to mean failure.
    EXPECT_GE(nFirst, 0xC000u);
    EXPECT_LE(nFirst, 0xFFFFu);
    EXPECT_EQ(nFirst, RegisterWindowMessageA("QueryCancelAutoPlay"));
    EXPECT_EQ(nFirst, RegisterWindowMessageA("querycancelautoplay"));
    EXPECT_NE(nFirst, RegisterWindowMessageA("SomethingElse"));
    EXPECT_EQ(0u, RegisterWindowMessageA(""));
    EXPECT_EQ(0u, RegisterWindowMessageA(nullptr));
}

TEST_F(WinWindowTest, CoordinatesConvertThroughTheClientOrigin) {
    ASSERT_TRUE(MoveWindow(m_hWnd, 100, 50, 300, 200, TRUE));
    // The client origin is the window's corner at 100,50, so 5,6 becomes 105,56 and converts back
    // to the same point.
    POINT pt = {5, 6};
    ASSERT_TRUE(ClientToScreen(m_hWnd, &pt));
    EXPECT_EQ(105, pt.x);
    EXPECT_EQ(56, pt.y);
    ASSERT_TRUE(ScreenToClient(m_hWnd, &pt));
    EXPECT_EQ(5, pt.x);
    EXPECT_EQ(6, pt.y);

    // NOMOVE and NOSIZE keep what they say.
    ASSERT_TRUE(SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 640, 480, SWP_NOMOVE));
    RECT rc = {};
    GetWindowRect(m_hWnd, &rc);
    EXPECT_EQ(100, rc.left);
    EXPECT_EQ(740, rc.right);
    // Now the size 1 by 1 is ignored and 640 by 480 is kept: 7 + 640 = 647 and 8 + 480 = 488.
    ASSERT_TRUE(SetWindowPos(m_hWnd, nullptr, 7, 8, 1, 1, SWP_NOSIZE | SWP_NOZORDER));
    GetWindowRect(m_hWnd, &rc);
    EXPECT_EQ(7, rc.left);
    EXPECT_EQ(8, rc.top);
    EXPECT_EQ(647, rc.right);
    EXPECT_EQ(488, rc.bottom);
}

TEST_F(WinWindowTest, ShowingAndHidingMoveTheFocus) {
    EXPECT_EQ(m_hWnd, GetFocus()) << "a window created visible has the focus";
    HWND hOther = CreateExtraWindow();
    EXPECT_EQ(m_hWnd, GetFocus()) << "a hidden window does not take it";
    // ShowWindow answers whether the window was visible before, not whether the call worked: FALSE
    // on this first show, TRUE on the hide below.
    EXPECT_FALSE(ShowWindow(hOther, SW_SHOW));
    EXPECT_EQ(hOther, GetFocus());
    EXPECT_EQ(hOther, GetForegroundWindow());
    EXPECT_TRUE(ShowWindow(hOther, SW_HIDE));
    // Hiding the focused window leaves no window with the focus; it does not fall back to the one
    // that had it before. SetFocus then returns that previous holder, first null and then m_hWnd.
    EXPECT_EQ(nullptr, GetFocus());
    EXPECT_EQ(nullptr, SetFocus(m_hWnd));
    EXPECT_EQ(m_hWnd, SetFocus(nullptr));
    EXPECT_TRUE(UpdateWindow(m_hWnd));
    EXPECT_TRUE(SetWindowTextA(m_hWnd, "Renamed"));
    EXPECT_TRUE(CloseWindow(m_hWnd));
}

TEST_F(WinWindowTest, WndWrapsAHandleWithoutOwningIt) {
    CWnd wnd;
    EXPECT_EQ(nullptr, wnd.GetSafeHwnd());
    EXPECT_FALSE(wnd.Attach(nullptr));
    ASSERT_TRUE(wnd.Attach(m_hWnd));
    EXPECT_FALSE(wnd.Attach(m_hWnd)) << "a second attach would lose the first window";
    EXPECT_EQ(m_hWnd, static_cast<HWND>(wnd));

    EXPECT_EQ(3, wnd.SendMessage(WM_USER + 1, 1, 2));
    EXPECT_TRUE(wnd.PostMessage(WM_USER + 2));
    RECT rc = {};
    wnd.GetClientRect(&rc);
    EXPECT_EQ(WINDOW_W, rc.right);
    wnd.GetWindowRect(&rc);
    EXPECT_EQ(WINDOW_X, rc.left);
    EXPECT_TRUE(wnd.UpdateWindow());

    // Detach hands the handle back and empties the wrapper, but the window lives on. Calls through
    // the empty wrapper then fail.
    EXPECT_EQ(m_hWnd, wnd.Detach());
    EXPECT_EQ(nullptr, wnd.GetSafeHwnd());
    EXPECT_FALSE(wnd.PostMessage(WM_USER + 2));
    EXPECT_TRUE(IsWindow(m_hWnd));

    wnd.Attach(m_hWnd);
    // Unlike Detach, this ends the window itself, and the wrapper must drop the handle too so that
    // it does not keep a stale one.
    EXPECT_TRUE(wnd.DestroyWindow());
    EXPECT_EQ(nullptr, wnd.GetSafeHwnd());
    EXPECT_FALSE(IsWindow(m_hWnd));
}

TEST_F(WinWindowTest, FullScreenCoversTheDesktopAndTellsTheWindow) {
    SetWindowFullScreen(m_hWnd, TRUE);
    RECT rc = {};
    ASSERT_TRUE(GetWindowRect(m_hWnd, &rc));
    EXPECT_EQ(0, rc.left);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), rc.right);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), rc.bottom);
    bool bSized = false;
    // The new size arrives as a queued WM_SIZE with the width in the low word of lParam and the
    // height in the high word. Other messages may be waiting as well, so the whole queue is
    // searched for a match.
    for (const MSG& msg : DispatchAll()) {
        if (msg.message == WM_SIZE && GET_X_LPARAM(msg.lParam) == rc.right && GET_Y_LPARAM(msg.lParam) == rc.bottom)
            bSized = true;
    }
    EXPECT_TRUE(bSized);
    SetWindowFullScreen(m_hWnd, FALSE);
    EXPECT_TRUE(IsWindow(m_hWnd));
}

TEST_F(WinWindowTest, ShutdownReleasesTheWindowsAndVideoStartsAgain) {
    PlatformShutdownVideo();
    EXPECT_FALSE(IsWindow(m_hWnd));
    // No call starts video again in between: creating a window after the shutdown has to be
    // enough.
    HWND hWnd = CreateExtraWindow();
    EXPECT_NE(nullptr, hWnd);
    EXPECT_TRUE(IsWindow(hWnd));
}

}  // namespace
