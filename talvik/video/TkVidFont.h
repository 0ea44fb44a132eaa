// A bitmap font: an animation resource whose sequences are the characters.
// The glyph of character c is frame 0 of sequence c - 1 (with double-byte
// text, the trail byte picks the frame of the lead byte's sequence); the
// glyph of code 1 is as high as the baseline lies below the top of a line,
// that of code 2 as high as a line. Glyph pixels are coverage indices, drawn
// through a gradient palette from the background to the foreground colour.
//
// When the application names a system font face, all measuring and drawing
// goes through that face instead, at the character height of the code-1
// glyph; a face that cannot be had at all leaves the font on its glyphs.
#pragma once

#include "AfxString.h"
#include "WinGdi.h"
#include "WinTypes.h"
#include "video/image/TkVidCell.h"

// The engine's fonts bind their resources at double size with it: the
// application sets it from its resolution layout before any screen exists.
extern BOOL g_bFontDoubleSize;

class CVidFont : public CVidCell {
public:
    CVidFont();
    ~CVidFont();

    // Binds the font resource (and its header resource); colours go back to
    // white.
    void SetResRef(const CResRef& cName, BOOL bDoubleSize, BOOL bRequest);
    // Rebuilds the gradient when a colour changed (or when forced).
    void SetColor(DWORD rgbForeground, DWORD rgbBackground = 0, BOOL bForce = FALSE);

    // A demand held across several measures; FALSE (no release due) when
    // the font cannot be had.
    BOOL DemandGlyphs();
    void ReleaseGlyphs();
    // Width of the text in pixels: the sum of its glyph widths.
    int GetTextWidth(const CString& sText, BOOL bDemanded);
    // The same for nLength bytes at pText, measured where they lie.
    int GetTextWidth(const char* pText, int nLength, BOOL bDemanded);
    SHORT GetBaseline(BOOL bDemanded);
    SHORT GetLineHeight(BOOL bDemanded);
    // Draws into a locked buffer of the current depth; (x, y) is the pen's
    // start on the baseline. Every glyph moves the pen by its width, drawn
    // or not.
    BOOL RenderString(const CString& sText, void* pBuffer, LONG nPitch, int x, int y, const RECT& rClip, DWORD dwFlags,
                      BOOL bDemanded);
    // Draws each glyph on a numbered surface through the FX surface.
    BOOL RenderStringOnSurface(const CString& sText, int x, int y, const RECT& rClip, UINT nSurface);

    // Draws with the system font on a numbered surface: 1 drawn, 0 the surface
    // refused its device context, -1 no video mode.
    int RenderTextGdi(UINT nSurface, const CString& sText, int x, int y, const RECT& rClip, DWORD dwFlags,
                      BOOL bDemanded);
    // The same into a buffer already locked in the current mode's format (the
    // video mode's text routines draw while they hold the lock).
    int RenderTextGdiOnBuffer(void* pBuffer, LONG nPitch, int nWidth, int nHeight, const CString& sText, int x, int y,
                              const RECT& rClip, DWORD dwFlags, BOOL bDemanded);
    // Whether measuring and drawing go through the system font now.
    BOOL UsesGdi() const;

    // The colour text of a font is drawn in when no colour was chosen.
    static DWORD GetDefaultColor(const CResRef& cFont);

    // ---- Glyph textures of the OpenGL road (TkVidFont3d.cpp) ----
    // All glyphs of a font resource are packed into at most eight textures,
    // shared by every font bound to that resource. Screens register their
    // fonts when activated and unregister them when deactivated; the textures
    // are built on first use. Without OpenGL or with double-byte text these
    // do nothing (registering and preparing answer 1).
    // 1: a new entry; 2: no memory for one; 3: the entry existed.
    int RegisterFont3d();
    void UnregisterFont3d();
    // Registers and builds the textures of a new entry at once: 1 ready, 0 not.
    int PrepareFont3d(BOOL bDemanded);
    // Empties the list with every entry and its textures.
    static void FreeAllFonts3d();
    // Draws on the OpenGL back buffer with the pen at (x, y) on the baseline;
    // 0 without OpenGL.
    int RenderString3d(const CString& sText, int x, int y, const RECT& rClip, DWORD dwFlags, BOOL bDemanded);
    // Draws glyph by glyph into the FX texture's image (the FX protocol's
    // text).
    BOOL RenderStringCellsGL(const CString& sText, BYTE* pBuffer, LONG nPitch, int x, int y, const RECT& rClip,
                             DWORD dwFlags, BOOL bDemanded);

    CVidPalEntry m_rgbGradient[256];
    HFONT m_hFont;
    BOOL m_bFontCreated;
    // Height above the baseline and line height of the system font; -1 until
    // measured.
    SHORT m_nBaselineGdi;
    SHORT m_nLineHeightGdi;
    DWORD m_rgbForeground;
    DWORD m_rgbBackground;
    DWORD m_rgbGradientForeground;
    DWORD m_rgbGradientBackground;
    // This font's entry in the glyph-texture list (its number there), 0 for none.
    DWORD m_posFont3d;

private:
    // Creates the system font and, given a surface (or a context over one),
    // caches its metrics. FALSE when no system font can be had.
    BOOL CreateGdiFont(UINT nSurface, HDC hDC);
    void DeleteGdiFont();
    int GetTextWidthGdi(const CString& sText);
    // The device context of a numbered surface with the retry rule; null when
    // the surface refuses it.
    HDC GetSurfaceDC(UINT nSurface);
    void ReleaseSurfaceDC(UINT nSurface, HDC hDC);
    // Draws with the system font through a context; nSurface is where the
    // font's metrics are read when it has to be made.
    int DrawGdi(HDC hDC, CVidMode* pMode, UINT nSurface, const CString& sText, int x, int y, const RECT& rClip,
                DWORD dwFlags, BOOL bDemanded);
    void BuildGradient(DWORD rgbForeground, DWORD rgbBackground);
    // The glyph of the character at p (moving p past a double-byte pair):
    // sequence and frame; FALSE at the end of the text.
    static BOOL NextGlyph(const CString& sText, int* p, WORD* pSequence, WORD* pFrame);
    // The entry of a glyph, null when the font has none; the header is held.
    const SCellFrame* Glyph(WORD nSequence, WORD nFrame);
    SHORT GlyphHeight(WORD nSequence, BOOL bDemanded);

    // Set when the named face could not be created for this font: it stays on
    // its glyphs until it is bound again.
    BOOL m_bGdiRefused;

    // 1 built, 2 failed.
    int UploadFont3d(BOOL bDemanded);
    // Finds the entry by name (building it when not yet built): 3 ready, 2 not.
    int ReloadFont3d();
    void UnregisterFont3dLocked();
    int RenderStringFallback3d(const CString& sText, int x, int y, const RECT& rClip, DWORD dwFlags, BOOL bDemanded);
    BOOL UploadGlyphTexture3d(DWORD nTexture, const BYTE* pImage);
};
