// Platform-internal links between the window, queue, event pump, input and system
// files, and the SDL window behind a window handle for the video code. Only code in
// platform/ (and its tests) includes this header; no SDL type appears in the public
// headers.
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "WinWindow.h"

// --- For the video code --------------------------------------------------------

// The SDL window of a live window, else NULL. Use it on the window thread only.
SDL_Window* PlatformGetSdlWindow(HWND hWnd);
// The live window whose SDL window has this id, else NULL.
HWND PlatformWindowFromSdlId(Uint32 nWindowId);
// TRUE on the thread that created the first window: SDL events are pumped there.
bool PlatformIsWindowThread();
// Whether any window was ever created (and so a window thread chosen).
bool PlatformHasWindowThread();

// --- OpenGL windows and window device contexts (WinGL.cpp) ----------------------

// A device context of one window, as GetDC hands it out; released by
// PlatformReleaseWindowDC (false for anything that is not a live one).
HDC PlatformCreateWindowDC(HWND hWnd);
bool PlatformReleaseWindowDC(HDC hDC);
// The live window of a window device context, else NULL.
HWND PlatformWindowOfDC(HDC hDC);
// Whether windows are made as OpenGL windows now, and the SDL attributes of
// their visual, set just before each is made.
bool PlatformWindowsTakeOpenGL();
void PlatformSetOpenGLWindowAttributes();
// A destroyed window loses its pixel format.
void PlatformForgetWindowFormat(HWND hWnd);

// --- Between the window files --------------------------------------------------

// A number for the calling thread that no other thread ever gets, not even after
// this one ended (system thread ids are reused).
uint64_t PlatformThreadToken();

// A snapshot of a live window.
struct CWindowInfo {
    WNDPROC m_pfnProc;
    UINT m_nClassStyle;
    DWORD m_dwStyle;
    HWND m_hParent;
    uint64_t m_nThread;  // PlatformThreadToken of the thread that created it
    bool m_bOwnThread;   // the calling thread created the window
    bool m_bThreadGone;  // the thread that created it has ended
};
bool PlatformQueryWindow(HWND hWnd, CWindowInfo* pInfo);
// Reads the SDL window's position, size and minimised state into the cached
// geometry that any thread can read. Window thread only.
void PlatformRefreshWindowGeometry(HWND hWnd);
// Records a position or size that SDL reported in an event.
void PlatformSetWindowOrigin(HWND hWnd, int x, int y);
void PlatformSetWindowSize(HWND hWnd, int nWidth, int nHeight);
// Makes hWnd (or nothing) the focus window without any message; the previous one.
HWND PlatformSetFocusWindow(HWND hWnd);
// Top-level windows created by the calling thread, oldest first.
std::vector<HWND> PlatformListTopLevelWindows();
// Removes every SDL window without sending messages (the video system is stopping).
void PlatformReleaseAllWindows();

// Runs fnCall on the thread that created hWnd, now when that is the caller, else
// by queueing it for that thread's next Peek, Get or Dispatch and waiting. Answers
// lFail when the window is not alive, or it is destroyed or its thread ends before
// the call ran.
LRESULT PlatformCallOnWindowThread(HWND hWnd, const std::function<LRESULT()>& fnCall, LRESULT lFail);
// The same from a thread that is not a window thread, for a call that must not
// wait for ever on a window thread that is stuck: when that thread has not
// taken the call within dwTakeMs, it is withdrawn and lFail answered. A call
// that was taken is waited for to its end.
LRESULT PlatformCallOnWindowThreadWithin(HWND hWnd, const std::function<LRESULT()>& fnCall, LRESULT lFail,
                                         DWORD dwTakeMs);
// A live top-level window of the window thread, else NULL.
HWND PlatformWindowThreadWindow();
// Runs the calls that other threads queued for the calling thread.
void PlatformRunSentCalls();
// Ends the waits of calls queued for a window, or for a thread, that will never run.
void PlatformFailSentCallsForWindow(HWND hWnd);
void PlatformFailSentCallsForThread();

// Turns pending SDL events into messages; does nothing off the window thread.
void PlatformPumpEvents();
// The display has the pointer at the client point x, y of the window, where
// SDL may not have seen it go: inside the client area and elsewhere than
// known, it becomes the pointer's place and that of the window's buttons until
// SDL reports motion again. Window thread only.
void PlatformPointerFoundAt(HWND hWnd, int x, int y);

// --- Video start-up and the pointer (WinSystem.cpp) -----------------------------

// TRUE when the running video driver shows real windows (not dummy or offscreen).
bool PlatformHasRealDisplay();
// Applies the pointer visibility that SetCursor and ShowCursor asked for, where
// that was asked on another thread. Window thread only.
void PlatformApplyCursorVisibility();

// --- Input state (WinInput.cpp) -------------------------------------------------

// The virtual-key code of an SDL key (the scan code decides for keys whose key code
// has no virtual key, such as letters of other layouts); 0 when there is none.
UINT InputVirtualKeyFromSdl(SDL_Keycode nKey, SDL_Scancode nScan);

// A key message and its parameters.
struct CKeyMessage {
    UINT m_nMessage;
    WPARAM m_wParam;
    LPARAM m_lParam;
};
// Records a key press or release in the key state and builds its message: with Alt
// held (or bAltHint) or for F10 a WM_SYSKEY message, else WM_KEY; the side-specific
// modifier codes are reported as VK_SHIFT, VK_CONTROL and VK_MENU.
CKeyMessage InputApplyKey(UINT nVirtualKey, bool bDown, bool bRepeat, bool bAltHint);
// Records a mouse button (VK_LBUTTON, VK_RBUTTON, VK_MBUTTON) press or release.
void InputApplyButton(UINT nVirtualKey, bool bDown);
bool InputIsAltDown();
// The MK_ flags of the buttons, Shift and Control held now.
WPARAM InputMouseKeyFlags();
// The tracked pointer position, in screen coordinates.
void InputSetCursorScreen(int x, int y);
POINT InputGetCursorScreen();
// Caches SDL's lock-key state for GetKeyState from any thread.
void InputSetLockState(SDL_Keymod nMods);
// Moves the real pointer where SetCursorPos asked from another thread. Window
// thread only.
void InputApplyPendingWarp();
