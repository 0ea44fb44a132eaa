// The clipboard and the movable memory blocks it trades in, on SDL's
// clipboard. Text goes in and out in the system's code page (CF_TEXT).
//
// SDL's clipboard belongs to the window thread (on X11 it is a selection
// that thread answers for). Other threads work on a copy: what they set
// reaches SDL at the window thread's next pump, and what they read is the
// clipboard as the window thread last saw it (at start, when a window gains
// the focus, and when SDL says the clipboard changed). Without a display the
// copy is the whole clipboard, within the program. All calls are safe from
// any thread; one thread at a time has the clipboard open.
#pragma once

#include <cstddef>

#include "WinTypes.h"

#define CF_TEXT 1

#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040
#define GMEM_DDESHARE 0x2000

struct CGlobalBlockTag;
typedef CGlobalBlockTag* HGLOBAL;

// A block of nBytes; null when it cannot be had.
HGLOBAL GlobalAlloc(UINT uFlags, size_t nBytes);
// The block's bytes, counted: each lock wants an unlock.
LPVOID GlobalLock(HGLOBAL hMem);
// TRUE while locks remain.
BOOL GlobalUnlock(HGLOBAL hMem);
// Null once freed; the block itself when it cannot be (a clipboard's block).
HGLOBAL GlobalFree(HGLOBAL hMem);
size_t GlobalSize(HGLOBAL hMem);

// FALSE while another thread has the clipboard open.
BOOL OpenClipboard(HWND hWndNewOwner);
BOOL CloseClipboard();
// Only while open: forgets what the clipboard held.
BOOL EmptyClipboard();
// Only while open: CF_TEXT takes the block (text up to its first zero byte)
// and owns it from then on; answers the block, or null when refused (the
// caller keeps its block).
HGLOBAL SetClipboardData(UINT uFormat, HGLOBAL hMem);
// Only while open: the clipboard's text as a block it owns (valid until the
// clipboard is closed), or null when it holds none.
HGLOBAL GetClipboardData(UINT uFormat);
BOOL IsClipboardFormatAvailable(UINT uFormat);

// ---- For the event pump (window thread) ----
// Hands text set by other threads to SDL, and reads SDL's when bRefresh.
void PlatformClipboardPump(bool bRefresh);

// ---- For tests ----
// Forgets the clipboard's text and any open state.
void PlatformClipboardReset();
