// A program whose check fails off its window thread: the window thread keeps
// serving its window, as the game's does while a worker reports a failed
// check, and never ends by itself (a request to end only takes its window
// away). The report must still go when the program is told to end.
//
//   qv_boxthread
//
// The report's box is titled "Off-thread check"; the failed check ends the
// process with status 3 once the box is gone.
#include <thread>

#include "TkTalvik.h"
#include "WinMessages.h"
#include "WinWindow.h"
#include "base/TkAssert.h"

static LRESULT WindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

int main() {
    g_sProductName = "Off-thread check";
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = WindowProc;
    wc.lpszClassName = "BoxThreadClass";
    if (RegisterClassExA(&wc) == 0) return 2;
    HWND hWnd = CreateWindowExA(0, "BoxThreadClass", "Box thread window", WS_POPUP | WS_VISIBLE, 0, 0, 320, 200,
                                nullptr, nullptr, nullptr, nullptr);
    if (hWnd == nullptr) return 2;
    std::thread([] { AssertionFailed(42, "BoxThread.cpp", "FALSE", "a check failed off the window thread"); }).detach();
    MSG msg;
    for (;;) {
        if (GetMessageA(&msg, nullptr, 0, 0) > 0) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
}
