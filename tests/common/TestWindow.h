// A plain window of the screen's size for tests that bring up a video mode:
// its class answers every message with the default handling.
#pragma once

#include "WinWindow.h"
#include "video/TkVideo.h"

// The application's video mode shut down, its modes and its window gone,
// and the application itself: what a test that brought a video mode up
// leaves behind it.
template <class App>
void CloseVideoApp(App*& pApp) {
    if (pApp == nullptr) return;
    pApp->cVideo.Shutdown();
    pApp->cVideo.DeleteModes();
    HWND hWnd = pApp->m_wnd.Detach();
    if (hWnd != nullptr) DestroyWindow(hWnd);
    delete pApp;
    pApp = nullptr;
}

inline LRESULT TestWindowProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(hWnd, nMsg, wParam, lParam);
}

// A shown pop-up window of class szClass (registered once per class name)
// covering g_nScreenWidth by g_nScreenHeight.
inline HWND MakeTestWindow(const char* szClass, const char* szTitle) {
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = TestWindowProc;
    wc.lpszClassName = szClass;
    RegisterClassExA(&wc);
    return CreateWindowExA(0, szClass, szTitle, WS_POPUP | WS_VISIBLE, 0, 0, g_nScreenWidth, g_nScreenHeight, nullptr,
                           nullptr, nullptr, nullptr);
}
