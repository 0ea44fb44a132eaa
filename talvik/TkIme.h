// Input-method support: the window procedure hands the input method's
// messages here; the texts it composes, commits and offers are kept for the
// focused text field, which shows them in boxes of its own next to itself and
// takes the committed text. The system's own composition and candidate
// windows stay out of the way because the window procedure answers these
// messages itself.
#pragma once

#include <atomic>

#include "AfxString.h"
#include "WinIme.h"
#include "WinSync.h"
#include "WinTypes.h"

class CVidFont;

// The texts, each guarded by g_csIme.
extern CString g_sImeResult;
extern CString g_sImeComposition;
extern CString g_sImeCandidates;
extern CCriticalSection g_csIme;
// Switched on by ImeTurnOn and off by ImeTurnOff.
extern std::atomic<BOOL> g_bImeOn;
// Japanese systems: the last switch-on chose katakana.
extern std::atomic<BOOL> g_bImeKatakana;
// The layout that was active before the first switch-on; null before it.
extern std::atomic<HKL> g_hklSaved;

// The window procedure's handlers.
void ImeStartComposition(HWND hWnd);
void ImeEndComposition(HWND hWnd);
void ImeComposition(HWND hWnd, WPARAM wParam, LPARAM lParam);
// 1 for the candidate and open-status notifications, 0 for any other.
LRESULT ImeNotify(HWND hWnd, WPARAM nCommand, LPARAM lParam);

// F3 switches the input method on; Escape, F4, Enter on Korean systems and
// the screens that leave text entry switch it off. Both empty the texts and
// change nothing where the window has no input context.
void ImeTurnOn(HWND hWnd);
void ImeTurnOff(HWND hWnd);

// For the text field.
CString ImeTakeResultString();
CString ImeGetCompositionString();
CString ImeGetCandidateString();
CString ImeGetModeText(HWND hWnd);
// One box: the rectangle filled grey with the text in black at its top-left,
// clipped to it, on the active screen's back surface. 1 drawn, 0 when the
// back surface cannot be had, -1 without a video mode.
int ImeDrawTextBox(const CString& sText, const RECT& rBox);
// Width of the text in the box font; 0 without a font, -1 without a video
// mode.
int ImeGetTextWidth(const CString& sText);
// The font the boxes are written in; the application owns it and clears it
// before the font goes away.
void ImeSetBoxFont(CVidFont* pFont);

// The page of a candidate list shown to the player: "1:first  2:second  ".
// The list is read within its nSize bytes; entries that lie outside them
// end the page.
CString ImeFormatCandidatePage(const BYTE* pList, DWORD nSize);
