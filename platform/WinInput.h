// Windows-style key, mouse-button and pointer state. The window thread's event
// pump writes it as SDL reports input; the update thread polls it each tick. Every
// call here is safe from any thread.
#pragma once

#include "WinTypes.h"

typedef uintptr_t ULONG_PTR;

// Bit 15 set while the key or button is down; bit 0 set when it was pressed since
// the previous GetAsyncKeyState call for that key (this call clears it).
// VK_SHIFT, VK_CONTROL and VK_MENU mean either side. Codes outside 0..255 read 0.
SHORT GetAsyncKeyState(int vKey);
// Bit 15 set while down; bit 0 the toggle: caps, num and scroll lock as SDL reports
// them, every other key flips on each press.
SHORT GetKeyState(int vKey);

// The pointer in screen coordinates: the window's position plus the last position
// SDL reported in it; on a real display, read from SDL while a window has the
// pointer (on the window thread).
BOOL GetCursorPos(POINT* pPoint);
// Sets the tracked position and, when a window has the focus, moves the real
// pointer there (at once on the window thread, else at its next pump).
BOOL SetCursorPos(int x, int y);

// Input injection for tests: the state changes at once, as a real key press would
// change it, and the matching message is posted to the focus window if any.
#define KEYEVENTF_EXTENDEDKEY 0x0001
#define KEYEVENTF_KEYUP 0x0002
void keybd_event(BYTE bVk, BYTE bScan, DWORD dwFlags, ULONG_PTR dwExtraInfo);

// With MOUSEEVENTF_ABSOLUTE, dx and dy are screen pixels (not 0..65535); without it
// they are a signed move. dwData is the signed wheel delta (WHEEL_DELTA a notch).
#define MOUSEEVENTF_MOVE 0x0001
#define MOUSEEVENTF_LEFTDOWN 0x0002
#define MOUSEEVENTF_LEFTUP 0x0004
#define MOUSEEVENTF_RIGHTDOWN 0x0008
#define MOUSEEVENTF_RIGHTUP 0x0010
#define MOUSEEVENTF_MIDDLEDOWN 0x0020
#define MOUSEEVENTF_MIDDLEUP 0x0040
#define MOUSEEVENTF_WHEEL 0x0800
#define MOUSEEVENTF_ABSOLUTE 0x8000
void mouse_event(DWORD dwFlags, DWORD dx, DWORD dy, DWORD dwData, ULONG_PTR dwExtraInfo);
