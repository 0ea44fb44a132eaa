/*
 * Keeps one window handle and forwards window calls to the platform through it. Attach fills the
 * handle, while Detach and a successful DestroyWindow set it back to null, after which another
 * window can be attached. No destructor touches the window.
 */
#include "AfxWnd.h"

CWnd::CWnd() : m_hWnd(nullptr) {}

BOOL CWnd::Attach(HWND hWnd) {
    if (hWnd == nullptr || m_hWnd != nullptr) return FALSE;
    m_hWnd = hWnd;
    return TRUE;
}

HWND CWnd::Detach() {
    HWND hWnd = m_hWnd;
    m_hWnd = nullptr;
    return hWnd;
}

HWND CWnd::GetSafeHwnd() const { return m_hWnd; }

CWnd::operator HWND() const { return m_hWnd; }

BOOL CWnd::DestroyWindow() {
    // The handle is cleared only after the platform reports success, so a failed destroy leaves
    // the object attached.
    if (m_hWnd == nullptr || !::DestroyWindow(m_hWnd)) return FALSE;
    m_hWnd = nullptr;
    return TRUE;
}

BOOL CWnd::ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }

BOOL CWnd::UpdateWindow() { return ::UpdateWindow(m_hWnd); }

void CWnd::GetWindowRect(RECT* pRect) const { ::GetWindowRect(m_hWnd, pRect); }

void CWnd::GetClientRect(RECT* pRect) const { ::GetClientRect(m_hWnd, pRect); }

BOOL CWnd::PostMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    // A detached object must not post a window-less message by accident.
    if (m_hWnd == nullptr) return FALSE;
    return ::PostMessageA(m_hWnd, uMsg, wParam, lParam);
}

LRESULT CWnd::SendMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    return ::SendMessageA(m_hWnd, uMsg, wParam, lParam);
}

void CWnd::SetWindowText(LPCSTR lpString) { ::SetWindowTextA(m_hWnd, lpString); }
