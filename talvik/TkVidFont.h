// A bitmap font: an animation resource whose sequences are the characters.
// The glyph of character c is frame 0 of sequence c - 1 (with double-byte
// text, the trail byte picks the frame of the lead byte's sequence); the
// glyph of code 1 is as high as the baseline lies below the top of a line,
// that of code 2 as high as a line. Glyph pixels are coverage indices, drawn
// through a gradient palette from the background to the foreground colour.
#pragma once

#include "AfxString.h"
#include "TkVidCell.h"
#include "WinTypes.h"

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
    SHORT GetBaseline(BOOL bDemanded);
    SHORT GetLineHeight(BOOL bDemanded);
    // Draws into a locked buffer of the current depth; (x, y) is the pen's
    // start on the baseline. Every glyph moves the pen by its width, drawn
    // or not.
    BOOL RenderString(const CString& sText, void* pBuffer, LONG nPitch, int x, int y, const RECT& rClip, DWORD dwFlags,
                      BOOL bDemanded);
    // Draws each glyph on a numbered surface through the FX surface.
    BOOL RenderStringOnSurface(const CString& sText, int x, int y, const RECT& rClip, UINT nSurface);

    // The colour text of a font is drawn in when no colour was chosen.
    static DWORD GetDefaultColor(const CResRef& cFont);

    CVidPalEntry m_rgbGradient[256];
    DWORD m_rgbForeground;
    DWORD m_rgbBackground;
    DWORD m_rgbGradientForeground;
    DWORD m_rgbGradientBackground;

private:
    void BuildGradient(DWORD rgbForeground, DWORD rgbBackground);
    // The glyph of the character at p (moving p past a double-byte pair):
    // sequence and frame; FALSE at the end of the text.
    static BOOL NextGlyph(const CString& sText, int* p, WORD* pSequence, WORD* pFrame);
    // The entry of a glyph, null when the font has none; the header is held.
    const SCellFrame* Glyph(WORD nSequence, WORD nFrame);
    SHORT GlyphHeight(WORD nSequence, BOOL bDemanded);
};
