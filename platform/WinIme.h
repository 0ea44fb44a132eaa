// Input-method interfaces on SDL's text input. SDL reports what an input method
// composes (SDL_TEXTEDITING, SDL_TEXTEDITING_EXT) and what it commits
// (SDL_TEXTINPUT); the event pump hands both to this file, which keeps them in
// the one input context of the program and posts the WM_IME_ messages a window
// procedure expects. Texts are handed out in the system's code page (Shift-JIS
// on Japanese systems, GBK or Big5 on Chinese ones, the Korean code page on
// Korean ones, Latin-1 with '?' for anything else).
//
// Differences from the original, where the engine does not depend on them:
// - One input context serves every live window; a null or dead window has none.
// - SDL has no candidate lists: a list exists only when a test reports one
//   through PlatformImeReportCandidates.
// - Two keyboard layouts exist: the system's plain keyboard and its input
//   method; HKL_NEXT switches between them.
// - A committed text carries one clause covering all of it.
// - Compositions become messages only while the context is open or in native
//   mode; otherwise committed text stays plain WM_CHAR input.
// All calls are safe from any thread.
#pragma once

#include "WinTypes.h"

struct CImeContextTag;
typedef CImeContextTag* HIMC;
struct CKeyboardLayoutTag;
typedef CKeyboardLayoutTag* HKL;
typedef WORD LANGID;

#define PRIMARYLANGID(lgid) (static_cast<WORD>(lgid) & 0x3ff)
#define LANG_CHINESE 0x04
#define LANG_ENGLISH 0x09
#define LANG_JAPANESE 0x11
#define LANG_KOREAN 0x12

// Parts of ImmGetCompositionStringA and the lParam of WM_IME_COMPOSITION.
#define GCS_COMPSTR 0x0008
#define GCS_CURSORPOS 0x0080
#define GCS_RESULTSTR 0x0800
#define GCS_RESULTCLAUSE 0x1000

#define IMM_ERROR_NODATA (-1)
#define IMM_ERROR_GENERAL (-2)

// Commands of WM_IME_NOTIFY.
#define IMN_CHANGECANDIDATE 0x0003
#define IMN_CLOSECANDIDATE 0x0004
#define IMN_OPENCANDIDATE 0x0005
#define IMN_SETOPENSTATUS 0x0008

// Conversion modes.
#define IME_CMODE_NATIVE 0x0001
#define IME_CMODE_KATAKANA 0x0002
#define IME_CMODE_FULLSHAPE 0x0008

#define HKL_NEXT (reinterpret_cast<HKL>(static_cast<uintptr_t>(1)))
#define HKL_PREV (reinterpret_cast<HKL>(static_cast<uintptr_t>(0)))
#define KLF_REORDER 0x00000008

// A candidate list as the input method hands it out: the header, one offset
// per candidate (from the start of the list), then the candidates' texts,
// each ending in a zero byte.
struct CANDIDATELIST {
    DWORD dwSize;
    DWORD dwStyle;
    DWORD dwCount;
    DWORD dwSelection;
    DWORD dwPageStart;
    DWORD dwPageSize;
    DWORD dwOffset[1];
};
#define IME_CAND_READ 0x0001

LANGID GetSystemDefaultLangID();

HKL GetKeyboardLayout(DWORD idThread);
// HKL_NEXT or HKL_PREV, or a layout handle; the layout that was active, or
// null for a handle that names no layout.
HKL ActivateKeyboardLayout(HKL hkl, UINT nFlags);

HIMC ImmGetContext(HWND hWnd);
BOOL ImmReleaseContext(HWND hWnd, HIMC hImc);
// With a buffer length of 0 the byte length of the part; otherwise the bytes
// copied (at most nBufLen). GCS_CURSORPOS answers the caret's byte offset.
// IMM_ERROR_GENERAL without a context, IMM_ERROR_NODATA for another part.
LONG ImmGetCompositionStringA(HIMC hImc, DWORD dwIndex, LPVOID pBuf, DWORD nBufLen);
// List 0 is the only one. With a buffer length of 0 the list's size in bytes;
// otherwise the size when the list fits, else 0. 0 when there is no list.
DWORD ImmGetCandidateListA(HIMC hImc, DWORD dwIndex, CANDIDATELIST* pList, DWORD nBufLen);
BOOL ImmGetOpenStatus(HIMC hImc);
BOOL ImmSetOpenStatus(HIMC hImc, BOOL bOpen);
BOOL ImmGetConversionStatus(HIMC hImc, DWORD* pdwConversion, DWORD* pdwSentence);
BOOL ImmSetConversionStatus(HIMC hImc, DWORD dwConversion, DWORD dwSentence);
// The layout's name, at most nBufLen - 1 bytes and a zero; the length copied.
// The plain keyboard has no name (0).
UINT ImmGetDescriptionA(HKL hkl, LPSTR pBuf, UINT nBufLen);

// ---- For the event pump ----

// SDL reported the text being composed and the caret (in characters). An
// empty text ends the composition.
void PlatformImeOnEditing(HWND hWnd, const char* szUtf8, int nCursor);
// SDL reported committed text. TRUE when it was taken as the result of a
// composition (the caller then posts no WM_CHAR for it).
BOOL PlatformImeOnTextInput(HWND hWnd, const char* szUtf8);

// ---- For tests ----

// Makes GetSystemDefaultLangID answer this language; 0 reads the locale of
// the environment again (LC_ALL, LC_CTYPE, LANG).
void PlatformImeSetSystemLanguage(LANGID nLanguage);
// Reports a candidate list (texts in UTF-8) as an input method would: posts
// WM_IME_NOTIFY with IMN_OPENCANDIDATE, or IMN_CHANGECANDIDATE while a list
// is open, and list mask 1.
void PlatformImeReportCandidates(HWND hWnd, const char* const* aszCandidates, DWORD nCount, DWORD nSelection,
                                 DWORD nPageStart, DWORD nPageSize);
// Closes the reported list: posts WM_IME_NOTIFY with IMN_CLOSECANDIDATE.
void PlatformImeCloseCandidates(HWND hWnd);
// Back to the state at program start.
void PlatformImeReset();
