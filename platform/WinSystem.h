// Windows-style system queries, the pointer, message boxes and string resources,
// on SDL2; and the start and end of SDL's video system.
#pragma once

#include "WinTypes.h"

// SDL video and events, started once (closing a window then never quits the
// session by itself). The window code calls it on first use; FALSE when video
// cannot start, which is not tried again until PlatformShutdownVideo. Which video
// driver runs is SDL's choice (SDL_VIDEODRIVER=dummy gives hidden windows).
BOOL PlatformInitVideo();
// Destroys every remaining SDL window (without messages) and stops SDL video.
void PlatformShutdownVideo();

// The desktop's size from SDL (640x480 when video cannot start); the full-screen
// client area is the whole screen; buttons are never swapped; double clicks are
// within 4x4 pixels and 500 ms.
int GetSystemMetrics(int nIndex);
UINT GetDoubleClickTime();

// Keyboard delay 1, speed 31, wheel lines 3 (UINT, DWORD and UINT out); the screen
// saver's state (BOOL out) and its switch (uiParam). FALSE for any other action or
// a missing out pointer.
BOOL SystemParametersInfoA(UINT uiAction, UINT uiParam, void* pvParam, UINT fWinIni);

// The screen's device context (GetDC of NULL) is one and the same; a window's is
// made by each GetDC and ends with its ReleaseDC (OpenGL is set up through it,
// WinGL.h). GetDeviceCaps answers the desktop's BITSPIXEL (32 for four-byte
// formats, 24 for three, 16 for 565 and 555) and PLANES (1) for both, 0 for a
// context of a window that is gone.
HDC GetDC(HWND hWnd);
int ReleaseDC(HWND hWnd, HDC hDC);
int GetDeviceCaps(HDC hDC, int nIndex);

// IDC_ARROW gives the arrow; no other pointer is known (NULL).
HCURSOR LoadCursorA(HINSTANCE hInstance, LPCSTR lpCursorName);
// NULL hides the system pointer, the arrow shows it; answers the previous pointer.
HCURSOR SetCursor(HCURSOR hCursor);
// The display counter: the pointer shows while it is 0 or more. Answers the new count.
int ShowCursor(BOOL bShow);

// A message box with the buttons of MB_OK, MB_OKCANCEL, MB_YESNO or MB_YESNOCANCEL
// and the default of MB_DEFBUTTON1..3, shown by SDL on a real display; where SDL's
// cannot be shown there, the platform draws one with a system font. Without a
// display (dummy driver, no display), or off the window thread when SDL's fails,
// "caption: text" goes to stderr and the answer is the default button's id.
int MessageBoxA(HWND hWndOwner, LPCSTR lpText, LPCSTR lpCaption, UINT uType);
// When set, MessageBoxA asks this instead and returns its answer (NULL removes it).
typedef int (*MESSAGEBOXHANDLER)(HWND hWndOwner, LPCSTR lpText, LPCSTR lpCaption, UINT uType);
void SetMessageBoxHandler(MESSAGEBOXHANDLER pfnHandler);

// The machine's memory, in the 32-bit fields of the original: sizes past 4 GiB
// saturate at 0xFFFFFFFF, as the original reported them to a 32-bit program.
// Only dwLength and dwTotalPhys are filled; the other fields are 0.
struct MEMORYSTATUS {
    DWORD dwLength;
    DWORD dwMemoryLoad;
    DWORD dwTotalPhys;
    DWORD dwAvailPhys;
    DWORD dwTotalPageFile;
    DWORD dwAvailPageFile;
    DWORD dwTotalVirtual;
    DWORD dwAvailVirtual;
};
void GlobalMemoryStatus(MEMORYSTATUS* pStatus);
// For tests: the physical memory GlobalMemoryStatus reports, in bytes (0
// brings the system's figure back).
void PlatformSetFakePhysicalMemory(ULONGLONG nBytes);

// String resources: a process-wide table that the program fills at start.
// RegisterStringResource replaces an earlier text of the same id.
void RegisterStringResource(UINT uID, LPCSTR lpText);
// Copies at most nBufferMax - 1 characters and a terminating zero; answers the
// number copied, 0 for an unknown id (the buffer then holds an empty string).
int LoadStringA(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int nBufferMax);
