// Text through system TrueType fonts, shaped like the Windows GDI calls the
// engine's font code uses: fonts are created by face name and character
// height, selected into a device context that covers a locked surface, then
// measured and drawn there.
//
// Differences from the original, where the engine does not depend on them:
// - A face is found through fontconfig, which always offers its closest match:
//   an unknown face name gives a substitute face, not a failure. Creation fails
//   only when no font file can be found or opened at all.
// - Only the height, weight and face name of CreateFontA matter; the weight
//   picks a bold face when one is installed.
// - Glyphs are drawn monochrome: every pixel is either the text colour or
//   left untouched. The background is never painted, whatever SetBkMode says.
// - Text alignment is always top-left: y is the top of the character cell and
//   the baseline lies tmAscent below it. No kerning is applied.
// - A new device context has no font selected; selecting a null font puts
//   that state back. Measuring or drawing without a font fails.
// - Text bytes are in the Windows-1252 code page.
// - Device contexts exist only over surfaces (IDirectDrawSurface::GetDC).
// - All calls may come from any thread; they are serialised.
#pragma once

#include "WinDraw.h"
#include "WinTypes.h"

typedef void* HGDIOBJ;
typedef HGDIOBJ HFONT;
typedef DWORD COLORREF;

#define TRANSPARENT 1
#define OPAQUE 2

#define ETO_OPAQUE 0x0002u
#define ETO_CLIPPED 0x0004u

#define FW_DONTCARE 0
#define FW_NORMAL 400
#define FW_BOLD 700

#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define OUT_DEFAULT_PRECIS 0
#define CLIP_DEFAULT_PRECIS 0
#define DEFAULT_QUALITY 0
#define DEFAULT_PITCH 0
#define FF_DONTCARE 0

#define GDI_ERROR 0xFFFFFFFFu

struct TEXTMETRICA {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
};

// nHeight < 0: character (em) height of -nHeight pixels; nHeight > 0: cell
// height (ascent plus descent); 0: a default size. Null when no font could be
// found or opened (the reason goes to the log).
HFONT CreateFontA(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, DWORD bItalic,
                  DWORD bUnderline, DWORD bStrikeOut, DWORD nCharSet, DWORD nOutPrecision, DWORD nClipPrecision,
                  DWORD nQuality, DWORD nPitchAndFamily, LPCSTR szFaceName);
// A font still selected into a device context is deleted too; the context
// then has no font.
BOOL DeleteObject(HGDIOBJ hObject);
// The previously selected font (null when there was none); null and nothing
// changed for an unknown context or object.
HGDIOBJ SelectObject(HDC hDC, HGDIOBJ hObject);
// The previous mode, 0 on failure.
int SetBkMode(HDC hDC, int nMode);
// The previous colour, GDI_ERROR on failure.
COLORREF SetTextColor(HDC hDC, COLORREF rgbColor);
// Width is the sum of the glyph advances, height the font's cell height.
BOOL GetTextExtentPoint32A(HDC hDC, LPCSTR szText, int nCount, SIZE* pSize);
BOOL GetTextMetricsA(HDC hDC, TEXTMETRICA* pMetrics);
// Draws from the top-left (x, y). With ETO_CLIPPED and a rectangle, nothing is
// written outside it; nothing is ever written outside the surface. pDx, when
// given, holds the advance of each character.
BOOL ExtTextOutA(HDC hDC, int x, int y, UINT nOptions, const RECT* pRect, LPCSTR szText, UINT nCount, const INT* pDx);

// ---- For the surfaces ----------------------------------------------------------

// A device context over nWidth by nHeight pixels at pBits, nPitch bytes a row;
// the pixels must outlive it. Null for a bad size or format.
HDC PlatformCreateSurfaceDC(BYTE* pBits, LONG nPitch, int nWidth, int nHeight, EDrawFormat eFormat);
// FALSE for a context that PlatformCreateSurfaceDC did not give.
BOOL PlatformDeleteSurfaceDC(HDC hDC);
