// Windows-style windows and the message queue, on SDL2.
//
// A window is an SDL window plus a window procedure. The program's window thread
// (the thread that creates the windows) owns them: it pumps SDL's events, which
// become messages in the queue, and it is where window procedures run. Other
// threads may post and send messages; a message sent from another thread is run
// by the window thread during its next PeekMessageA, GetMessageA or
// DispatchMessageA.
//
// Differences from the original, where the engine does not depend on it:
// - There is one queue for the whole process, as the engine has one window thread.
// - A window's position and size are those of its client area on the screen: the
//   window manager's frame is not counted (GetWindowRect equals the client area in
//   screen coordinates, and CreateWindowExA and SetWindowPos place and size the
//   client area), so a rectangle read back and applied again never drifts.
// - WM_QUIT is returned by PeekMessageA and GetMessageA whatever window and range
//   filter they were given, so a filtered loop cannot miss the end of the session.
// - When the session is ending (SDL reports a terminate or interrupt signal as its
//   quit event), the next pump calls DestroyWindow on every live top-level window
//   of the window thread, so each window procedure gets its WM_DESTROY and the
//   program shuts down along its ordinary path. Closing a window by the window
//   manager is WM_CLOSE to that window, never a quit of the whole session.
// - A window handle is never reused: after DestroyWindow every call with the old
//   handle fails (FALSE, 0 or NULL), whatever windows were created since.
#pragma once

// The message numbers, styles and flags that go with these calls.
#include "WinMessages.h"
#include "WinTypes.h"

typedef WORD ATOM;
typedef void* HMENU;

typedef LRESULT (*WNDPROC)(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

struct WNDCLASSEXA {
    UINT cbSize;
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
    HICON hIconSm;
};

// What WM_CREATE's lParam points to, valid during that call.
struct CREATESTRUCTA {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
};

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};
typedef MSG* LPMSG;

// Classes. Class names compare without regard to case. A class name may also be
// given as the ATOM that RegisterClassExA returned, cast to LPCSTR.
ATOM RegisterClassExA(const WNDCLASSEXA* pClass);
BOOL UnregisterClassA(LPCSTR lpClassName, HINSTANCE hInstance);

// Same name (without regard to case) gives the same number, from 0xC000 up; 0 on
// a null or empty name.
UINT RegisterWindowMessageA(LPCSTR lpString);

// Creates the SDL window (hidden unless WS_VISIBLE; borderless for a WS_POPUP
// without caption; resizable with WS_THICKFRAME; always on top with
// WS_EX_TOPMOST) and sends WM_CREATE. A WM_CREATE answer of -1 destroys the window
// again and gives NULL. CW_USEDEFAULT centres the window, or gives it 640x480.
// A window created visible becomes the focus window.
HWND CreateWindowExA(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int x, int y, int nWidth,
                     int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance, LPVOID lpParam);
// Sends WM_DESTROY (once, even when called again from inside it), destroys the
// window's children, then the SDL window. Only the window's own thread may destroy
// it (FALSE from any other thread). Pending cross-thread sends to it fail.
BOOL DestroyWindow(HWND hWnd);
BOOL IsWindow(HWND hWnd);
// WM_CLOSE destroys the window; WM_SYSCOMMAND SC_CLOSE sends WM_CLOSE; every other
// message answers 0.
LRESULT DefWindowProcA(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

// Window changes made from another thread are run on the window thread, as a
// sent message would be, and wait for it.
BOOL ShowWindow(HWND hWnd, int nCmdShow);  // the previous visibility
BOOL UpdateWindow(HWND hWnd);
BOOL CloseWindow(HWND hWnd);  // minimises
BOOL OpenIcon(HWND hWnd);     // restores a minimised window
BOOL SetWindowTextA(HWND hWnd, LPCSTR lpString);
// GWL_STYLE and GWL_EXSTYLE as the window was made; 0 for anything else.
LONG GetWindowLongA(HWND hWnd, int nIndex);
// Windows have no menus.
HMENU GetMenu(HWND hWnd);
// Window rectangles are client areas here: the rectangle stays as it is.
BOOL AdjustWindowRectEx(RECT* pRect, DWORD dwStyle, BOOL bMenu, DWORD dwExStyle);
BOOL GetWindowRect(HWND hWnd, RECT* pRect);
BOOL GetClientRect(HWND hWnd, RECT* pRect);  // 0 x 0 while minimised
BOOL ClientToScreen(HWND hWnd, POINT* pPoint);
BOOL ScreenToClient(HWND hWnd, POINT* pPoint);
BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int x, int y, int cx, int cy, UINT uFlags);
BOOL MoveWindow(HWND hWnd, int x, int y, int nWidth, int nHeight, BOOL bRepaint);
// The focus window is the window SDL last gave the keyboard focus, or the window
// last shown, created visible or given to SetFocus.
HWND GetForegroundWindow();
HWND GetFocus();
HWND SetFocus(HWND hWnd);  // the previous focus window; NULL for a window that is not alive

// Desktop full screen on or off (for the video code).
void SetWindowFullScreen(HWND hWnd, BOOL bFullScreen);

// The queue. Peek and Get first run the calls sent from other threads and, on the
// window thread, turn the pending SDL events into messages. hWnd NULL takes
// messages of every window and those posted without a window; min = max = 0 takes
// every message number.
BOOL PeekMessageA(MSG* pMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg);
// Blocks until a message arrives: 0 for WM_QUIT, -1 for a null MSG or a window
// filter that is not a live window, else 1.
BOOL GetMessageA(MSG* pMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax);
// WM_CHAR comes from SDL's text input, so there is nothing to translate.
BOOL TranslateMessage(const MSG* pMsg);
// Calls the window's procedure; a message without a live window is dropped (0).
LRESULT DispatchMessageA(const MSG* pMsg);
// Thread-safe; wakes a blocked GetMessageA. NULL posts a message without a window.
BOOL PostMessageA(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
// On the window's thread, calls the procedure. From another thread, waits until
// the window thread has run it and returns its answer; 0 when the window is or
// becomes destroyed, or its thread has ended, before it ran.
LRESULT SendMessageA(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int nExitCode);
