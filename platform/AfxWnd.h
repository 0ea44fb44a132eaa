// A thin object around a window handle, in the shape the engine's application
// class embeds it. It does not own the window: the engine detaches the handle
// before the object goes away, and destroying the object leaves the window alone.
#pragma once

#include "WinTypes.h"
#include "WinWindow.h"

class CWnd {
public:
    CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    // FALSE for a null handle, or when a window is attached already.
    BOOL Attach(HWND hWnd);
    HWND Detach();
    HWND GetSafeHwnd() const;
    operator HWND() const;

    // Destroys the attached window and detaches it.
    BOOL DestroyWindow();
    BOOL ShowWindow(int nCmdShow);
    BOOL UpdateWindow();
    void GetWindowRect(RECT* pRect) const;
    void GetClientRect(RECT* pRect) const;
    BOOL PostMessage(UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0);
    LRESULT SendMessage(UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0);
    void SetWindowText(LPCSTR lpString);

    HWND m_hWnd;
};
