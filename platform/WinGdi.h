// Text through system TrueType fonts, and filled polygons, shaped like the
// Windows GDI calls the engine's video code uses: fonts are created by face
// name and character height, pens and brushes by colour, selected into a
// device context that covers a locked surface, then measured and drawn there.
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
// - A new device context has no font, pen or brush selected; selecting a null
//   object takes the font out. Measuring or drawing text without a font fails
//   (GetStockObject(SYSTEM_FONT) is the font a context of the original starts
//   with).
// - Text bytes are in the Windows-1252 code page.
// - Device contexts exist only over surfaces (IDirectDrawSurface::GetDC).
// - All calls may come from any thread; they are serialised.
#pragma once

#include "WinDraw.h"
#include "WinTypes.h"

typedef void* HGDIOBJ;
typedef HGDIOBJ HFONT;
typedef HGDIOBJ HPEN;
typedef HGDIOBJ HBRUSH;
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

#define PS_SOLID 0
#define SYSTEM_FONT 13
// The cell height of the stock system font, in pixels.
#define GDI_SYSTEM_FONT_HEIGHT 16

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
// SYSTEM_FONT: the default face at a cell height of GDI_SYSTEM_FONT_HEIGHT,
// the font a context of the original starts with. Null for other objects or
// when no font can be had.
HGDIOBJ GetStockObject(int nObject);
// Pens draw one pixel wide and solid, whatever the style and width.
HPEN CreatePen(int nStyle, int nWidth, COLORREF rgbColor);
HBRUSH CreateSolidBrush(COLORREF rgbColor);
// An object still selected into a device context is deleted too; the context
// then has none of its kind. Stock objects stay (TRUE).
BOOL DeleteObject(HGDIOBJ hObject);
// The previously selected object of the same kind (null when there was none);
// null and nothing changed for an unknown context or object. A null object
// takes the font out.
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
BOOL TextOutA(HDC hDC, int x, int y, LPCSTR szText, int nCount);
// Fills the inside (pixels whose centres lie inside by the alternate rule) with
// the selected brush, then draws the closed outline with the selected pen;
// either is left out when none is selected. FALSE for fewer than 2 points.
BOOL Polygon(HDC hDC, const POINT* pPoints, int nCount);

// ---- For the surfaces ----------------------------------------------------------

// A device context over nWidth by nHeight pixels at pBits, nPitch bytes a row;
// the pixels must outlive it. Null for a bad size or format.
HDC PlatformCreateSurfaceDC(BYTE* pBits, LONG nPitch, int nWidth, int nHeight, EDrawFormat eFormat);
// FALSE for a context that PlatformCreateSurfaceDC did not give.
BOOL PlatformDeleteSurfaceDC(HDC hDC);
