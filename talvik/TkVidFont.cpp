// Bitmap fonts: measuring and drawing text glyph by glyph through the cell,
// coloured through a gradient palette.
#include "TkVidFont.h"

#include <algorithm>
#include <cstring>

#include "TkTalvik.h"
#include "TkUtil.h"
#include "WinDebug.h"

// The remembered gradient pair starts as 0xFFFFFFFF, which no plain three-byte colour equals, so
// the first SetColor builds the table even without bForce, white on white included.
CVidFont::CVidFont()
    : m_rgbForeground(0xFFFFFF),
      m_rgbBackground(0xFFFFFF),
      m_rgbGradientForeground(0xFFFFFFFFu),
      m_rgbGradientBackground(0xFFFFFFFFu) {
    std::memset(m_rgbGradient, 0, sizeof(m_rgbGradient));
}

CVidFont::~CVidFont() {}

void CVidFont::SetResRef(const CResRef& cName, BOOL bDoubleSize, BOOL bRequest) {
    CVidCell::SetResRef(cName, bDoubleSize, bRequest);
    m_rgbForeground = m_rgbBackground = 0xFFFFFF;
}

// Names are compared without regard to case. The lowest byte is red, as BuildGradient reads it:
// 0x0005F0FF is red 255, green 240, blue 5.
DWORD CVidFont::GetDefaultColor(const CResRef& cFont) {
    CString sName = cFont.GetResRefString();
    if (sName.CompareNoCase("MIRETH") == 0) return 0x0005F0FF;
    if (sName.CompareNoCase("STONESML") == 0 || sName.CompareNoCase("STONEBIG") == 0) return 0x00007DBE;
    return 0x00FFFFFF;
}

void CVidFont::SetColor(DWORD rgbForeground, DWORD rgbBackground, BOOL bForce) {
    m_rgbForeground = rgbForeground;
    m_rgbBackground = rgbBackground;
    if (bForce || rgbForeground != m_rgbGradientForeground || rgbBackground != m_rgbGradientBackground) {
        BuildGradient(rgbForeground, rgbBackground);
    }
}

void CVidFont::BuildGradient(DWORD rgbForeground, DWORD rgbBackground) {
    // Entry 0 stays outside the ramp; the loop below starts at 1.
    m_rgbGradient[0] = {0, 255, 0, 0};
    for (int c = 0; c < 3; c++) {
        int f = static_cast<int>((rgbForeground >> (8 * c)) & 0xFF);
        int b = static_cast<int>((rgbBackground >> (8 * c)) & 0xFF);
        // The step per index in hundredths, kept whole by scaling with 100. From background 0 to
        // foreground 255 it is 25500 / 256 = 99, so entry 255 becomes 255 * 99 / 100 = 252: the
        // ramp ends just short of the foreground. A darker foreground gives a negative step.
        int d = (f - b) * 100 / 256;
        for (int i = 1; i < 256; i++) {
            BYTE v = static_cast<BYTE>((b * 100 + i * d) / 100);
            if (c == 0) m_rgbGradient[i].m_nRed = v;
            if (c == 1) m_rgbGradient[i].m_nGreen = v;
            if (c == 2) m_rgbGradient[i].m_nBlue = v;
        }
    }
    SetPaletteEntries(m_rgbGradient, 256, CVidPalette::TYPE_NORMAL);
    // Remembering the pair lets SetColor skip the rebuild while the colours stay the same.
    m_rgbGradientForeground = rgbForeground;
    m_rgbGradientBackground = rgbBackground;
}

BOOL CVidFont::DemandGlyphs() {
    CResCell* pRes = m_resBam.GetRes();
    if (pRes == nullptr) return FALSE;
    if (pRes->Demand() == nullptr) {
        // The failed demand is released here, so a caller owes ReleaseGlyphs only after TRUE.
        pRes->Release();
        return FALSE;
    }
    return TRUE;
}

void CVidFont::ReleaseGlyphs() {
    if (m_resBam.GetRes() != nullptr) m_resBam.GetRes()->Release();
}

// Turns the next one or two bytes into a glyph position: 'A' (65) gives sequence 64, frame 0. A
// zero byte ends the text, as c - 1 would otherwise wrap to 65535.
BOOL CVidFont::NextGlyph(const CString& sText, int* p, WORD* pSequence, WORD* pFrame) {
    int n = sText.GetLength();
    if (*p >= n) return FALSE;
    BYTE c = static_cast<BYTE>(sText[*p]);
    if (c == 0) return FALSE;
    (*p)++;
    *pSequence = static_cast<WORD>(c - 1);
    *pFrame = 0;
    // A pair needs a non-zero second byte. Lead 0x81 with trail 0x40 gives sequence 128, frame 63;
    // a lead byte at the very end is taken alone as frame 0.
    if (IsLeadByte(c) && *p < n && sText[*p] != 0) {
        *pFrame = static_cast<WORD>(static_cast<BYTE>(sText[*p]) - 1);
        (*p)++;
    }
    return TRUE;
}

const SCellFrame* CVidFont::Glyph(WORD nSequence, WORD nFrame) {
    if (nSequence >= HeaderSequenceCount()) return nullptr;
    const SCellSequence* pSeq = HeaderSequence(nSequence);
    if (pSeq == nullptr || nFrame >= pSeq->nFrames) return nullptr;
    return HeaderFrame(nSequence, nFrame);
}

int CVidFont::GetTextWidth(const CString& sText, BOOL bDemanded) {
    // A caller's demand holds the glyphs; a header resource is held apart.
    BYTE bHeld = bDemanded && m_resBah.GetResRef().IsEmpty() ? TRUE : FALSE;
    if (m_resBam.GetRes() == nullptr || !DemandHeader(&bHeld)) return 0;
    int nWidth = 0;
    int p = 0;
    WORD nSequence, nFrame;
    while (NextGlyph(sText, &p, &nSequence, &nFrame)) {
        const SCellFrame* pGlyph = Glyph(nSequence, nFrame);
        // A character without a glyph adds nothing, just as the drawing loops skip it without
        // moving the pen, so measured and drawn widths agree.
        if (pGlyph != nullptr) nWidth += pGlyph->nWidth;
    }
    // Only a header hold taken by this call is given back; a set flag leaves the release to its
    // holder.
    if (!bHeld) ReleaseHeader();
    return nWidth;
}

SHORT CVidFont::GlyphHeight(WORD nSequence, BOOL bDemanded) {
    BYTE bHeld = bDemanded && m_resBah.GetResRef().IsEmpty() ? TRUE : FALSE;
    if (m_resBam.GetRes() == nullptr || !DemandHeader(&bHeld)) return 0;
    const SCellFrame* pGlyph = Glyph(nSequence, 0);
    SHORT nHeight = pGlyph != nullptr ? static_cast<SHORT>(pGlyph->nHeight) : 0;
    if (!bHeld) ReleaseHeader();
    return nHeight;
}

SHORT CVidFont::GetBaseline(BOOL bDemanded) { return GlyphHeight(0, bDemanded); }

SHORT CVidFont::GetLineHeight(BOOL bDemanded) { return GlyphHeight(1, bDemanded); }

// Takes the glyphs (unless the caller holds them), then the header, sets up the pixel table,
// draws, and releases in reverse order. Each early exit gives back just what was taken so far.
BOOL CVidFont::RenderString(const CString& sText, void* pBuffer, LONG nPitch, int x, int y, const RECT& rClip,
                            DWORD dwFlags, BOOL bDemanded) {
    CResCell* pRes = m_resBam.GetRes();
    if (pBuffer == nullptr || pRes == nullptr) return FALSE;
    if (!bDemanded && !DemandGlyphs()) return FALSE;
    BYTE bHeader = FALSE;
    if (!DemandHeader(&bHeader)) {
        if (!bDemanded) ReleaseGlyphs();
        return FALSE;
    }
    // The glyphs' own palette unless a colour was set; affects only with flags.
    if (!m_bPaletteOverride) {
        m_cPalette.SetPalette(reinterpret_cast<const CVidPalEntry*>(pRes->GetPalette()), 256, CVidPalette::TYPE_NORMAL);
    }
    WORD nDepth = g_pTalvik != nullptr ? g_pTalvik->cVideo.GetBitsPerPixels() : 32;
    if (m_cPalette.GetEntries() != nullptr) {
        m_cPalette.Realize(g_rgbPixelTable, nDepth, dwFlags, dwFlags != 0 ? this : nullptr, 255);
    }
    // The font's own palette is set only for the Realize call and taken out again, so m_cPalette
    // does not go on referring to a resource that is about to be released.
    if (!m_bPaletteOverride) m_cPalette.SetPalette(nullptr, 0, CVidPalette::TYPE_NORMAL);
    int p = 0;
    WORD nSequence, nFrame;
    while (NextGlyph(sText, &p, &nSequence, &nFrame)) {
        const SCellFrame* pGlyph = Glyph(nSequence, nFrame);
        if (pGlyph == nullptr) continue;
        int w = pGlyph->nWidth;
        int cx = pGlyph->nCenterX;
        int cy = pGlyph->nCenterY;
        // The pen x is the glyph's left edge and y its baseline: with y = 100, cy = 12 and height
        // 16 the glyph covers rows 88 to 103.
        RECT rGlyph = {x, y - cy, x + w, y - cy + pGlyph->nHeight};
        RECT rCut;
        if (IntersectRect(&rCut, &rGlyph, &rClip)) {
            m_nCurrentSequence = static_cast<SHORT>(nSequence);
            m_nCurrentFrame = static_cast<SHORT>(nFrame);
            if (GetFrame(TRUE)) {
                // A glyph reaching above row 0 loses its top rows. With cy = 12 and y = 5, drawing
                // starts at source row 7 and y is raised to 12, which puts the first drawn row at
                // 0.
                POINT ptSource = {0, std::max(cy - y, 0)};
                Render(pBuffer, nPitch, x + cx, std::max(y, cy), rClip, TRUE, dwFlags, ptSource);
            }
        }
        // Outside the clip test, so clipped glyphs still move the pen and later ones keep their
        // place.
        x += w;
    }
    if (!bHeader) ReleaseHeader();
    if (!bDemanded) ReleaseGlyphs();
    return TRUE;
}

BOOL CVidFont::RenderStringOnSurface(const CString& sText, int x, int y, const RECT& rClip, UINT nSurface) {
    BYTE bHeader = FALSE;
    if (!DemandHeader(&bHeader)) return FALSE;
    int p = 0;
    WORD nSequence, nFrame;
    while (NextGlyph(sText, &p, &nSequence, &nFrame)) {
        const SCellFrame* pGlyph = Glyph(nSequence, nFrame);
        if (pGlyph == nullptr) continue;
        int w = pGlyph->nWidth;
        int cx = pGlyph->nCenterX;
        m_nCurrentSequence = static_cast<SHORT>(nSequence);
        m_nCurrentFrame = static_cast<SHORT>(nFrame);
        // Adding cx cancels the centre offset that RenderOnSurface subtracts, so the glyph starts
        // at the pen. Clipping is left to that call, and a glyph it fails to draw does not stop
        // the string.
        RenderOnSurface(nSurface, x + cx, y, rClip, nullptr, 0, 0, 0);
        x += w;
    }
    if (!bHeader) ReleaseHeader();
    return TRUE;
}
