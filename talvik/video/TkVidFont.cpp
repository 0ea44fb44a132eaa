// Bitmap fonts: measuring and drawing text glyph by glyph through the cell,
// coloured through a gradient palette.
#include "video/TkVidFont.h"

#include <algorithm>
#include <cstring>

#include "TkTalvik.h"
#include "WinDebug.h"
#include "base/TkAssert.h"
#include "base/TkUtil.h"
#include "video/TkVidMode.h"

// Picks between two sources for each measure: UsesGdi is asked afresh and sends the call to a
// system face or to the glyph frames. The face is made late, by the first measure or draw that
// finds m_bFontCreated unset, and its metrics stay cached until the font is bound again. SetColor
// turns the chosen colours into a palette for the glyphs, while the system face reads them as it
// draws. The glyph routines walk the text with StepGlyph, move a pen by each frame's width and
// give back only what they demanded themselves.
BOOL g_bFontDoubleSize = FALSE;

// The gradient colours start at 0xFFFFFFFF, which no 24-bit colour equals, so the first SetColor
// finds a difference even for white on white. Foreground and background start out equal, which
// DrawGdi reads as no colour chosen.
CVidFont::CVidFont()
    : m_hFont(nullptr),
      m_bFontCreated(FALSE),
      m_nBaselineGdi(-1),
      m_nLineHeightGdi(-1),
      m_rgbForeground(0xFFFFFF),
      m_rgbBackground(0xFFFFFF),
      m_rgbGradientForeground(0xFFFFFFFFu),
      m_rgbGradientBackground(0xFFFFFFFFu),
      m_posFont3d(0),
      m_bGdiRefused(FALSE) {
    std::memset(m_rgbGradient, 0, sizeof(m_rgbGradient));
}

CVidFont::~CVidFont() {
    UnregisterFont3d();
    DeleteGdiFont();
}

void CVidFont::SetResRef(const CResRef& cName, BOOL bDoubleSize, BOOL bRequest) {
    CVidCell::SetResRef(cName, bDoubleSize, bRequest);
    m_rgbForeground = m_rgbBackground = 0xFFFFFF;
    // The system font is sized from the glyphs: made again on next use.
    m_nBaselineGdi = m_nLineHeightGdi = -1;
    // Only the flag is cleared; the old face stays in m_hFont until CreateGdiFont or the
    // destructor deletes it.
    m_bFontCreated = FALSE;
    m_bGdiRefused = FALSE;
}

// ---------------------------------------------------------------------------
// The system font

BOOL CVidFont::UsesGdi() const {
    // Glyph textures take over in 3D; an unbound font has nothing to size
    // the face from.
    return g_pTalvik != nullptr && !g_pTalvik->m_sFontName.IsEmpty() && !g_pTalvik->cVideo.Is3dAccelerated() &&
           !m_bGdiRefused && m_resBam.GetRes() != nullptr;
}

void CVidFont::DeleteGdiFont() {
    if (m_hFont != nullptr) DeleteObject(m_hFont);
    m_hFont = nullptr;
    m_bFontCreated = FALSE;
}

HDC CVidFont::GetSurfaceDC(UINT nSurface) {
    CVidMode* pMode = g_pTalvik != nullptr ? g_pTalvik->GetCurrentVideoMode() : nullptr;
    return pMode != nullptr ? pMode->GetSurfaceDC(nSurface) : nullptr;
}

void CVidFont::ReleaseSurfaceDC(UINT nSurface, HDC hDC) {
    CVidMode* pMode = g_pTalvik != nullptr ? g_pTalvik->GetCurrentVideoMode() : nullptr;
    if (pMode != nullptr) pMode->ReleaseSurfaceDC(nSurface, hDC);
}

// Needs g_pTalvik set, which its callers check first. TRUE means that the face exists, not that it
// was measured: without a video mode or a context the metrics stay -1, and GetBaseline and
// GetLineHeight fall back on glyph heights.
BOOL CVidFont::CreateGdiFont(UINT nSurface, HDC hDC) {
    TK_ASSERT(!g_pTalvik->cVideo.Is3dAccelerated());
    SHORT nHeight = GlyphHeight(0, FALSE);
    DeleteGdiFont();
    // A negative height asks for a character height without internal leading, so a code-1 glyph 12
    // pixels high gives a 12-pixel face. A height of 0, which GlyphHeight answers for a missing
    // glyph, leaves the size to the system.
    m_hFont = CreateFontA(-nHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                          CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, g_pTalvik->m_sFontName);
    if (m_hFont == nullptr) {
        // A face that cannot be had is the player's setting, not an error of
        // ours: the glyphs answer instead.
        PlatformLogOnce("font %s: the face \"%s\" cannot be used; drawing with the font's own glyphs",
                        static_cast<LPCSTR>(m_resBam.GetResRef().GetResRefString()),
                        static_cast<LPCSTR>(g_pTalvik->m_sFontName));
        m_bGdiRefused = TRUE;
        return FALSE;
    }
    m_bFontCreated = TRUE;
    if (g_pTalvik->GetCurrentVideoMode() == nullptr) return TRUE;
    HDC hOwnDC = nullptr;
    if (hDC == nullptr) {
        hOwnDC = hDC = GetSurfaceDC(nSurface);
        if (hDC == nullptr) return TRUE;
    }
    HGDIOBJ hOld = SelectObject(hDC, m_hFont);
    TEXTMETRICA tm;
    if (GetTextMetricsA(hDC, &tm)) {
        m_nLineHeightGdi = static_cast<SHORT>(tm.tmHeight);
        // The descent lies below the baseline: a height of 16 with a descent of 3 puts the
        // baseline 13 below the line's top.
        m_nBaselineGdi = static_cast<SHORT>(tm.tmHeight - tm.tmDescent);
    }
    // The old font goes back before the context is given up, so m_hFont is no longer selected
    // there when DeleteObject gets it.
    SelectObject(hDC, hOld);
    if (hOwnDC != nullptr) ReleaseSurfaceDC(nSurface, hOwnDC);
    return TRUE;
}

int CVidFont::GetTextWidthGdi(const CString& sText) {
    if (g_pTalvik == nullptr) return -1;
    TK_ASSERT(!g_pTalvik->cVideo.Is3dAccelerated());
    if (g_pTalvik->GetCurrentVideoMode() == nullptr) return -1;
    HDC hDC = GetSurfaceDC(0);
    if (hDC == nullptr) return 0;
    if (!m_bFontCreated && !CreateGdiFont(0, hDC)) {
        ReleaseSurfaceDC(0, hDC);
        return 0;
    }
    HGDIOBJ hOld = SelectObject(hDC, m_hFont);
    SIZE size = {0, 0};
    if (!GetTextExtentPoint32A(hDC, sText, sText.GetLength(), &size)) size.cx = 0;
    SelectObject(hDC, hOld);
    ReleaseSurfaceDC(0, hDC);
    return static_cast<int>(size.cx);
}

int CVidFont::RenderTextGdi(UINT nSurface, const CString& sText, int x, int y, const RECT& rClip, DWORD dwFlags,
                            BOOL bDemanded) {
    if (g_pTalvik == nullptr) return -1;
    TK_ASSERT(!g_pTalvik->cVideo.Is3dAccelerated());
    CVidMode* pMode = g_pTalvik->GetCurrentVideoMode();
    if (pMode == nullptr) return -1;
    HDC hDC = GetSurfaceDC(nSurface);
    if (hDC == nullptr) return 0;
    int nResult = DrawGdi(hDC, pMode, nSurface, sText, x, y, rClip, dwFlags, bDemanded);
    ReleaseSurfaceDC(nSurface, hDC);
    return nResult;
}

int CVidFont::RenderTextGdiOnBuffer(void* pBuffer, LONG nPitch, int nWidth, int nHeight, const CString& sText, int x,
                                    int y, const RECT& rClip, DWORD dwFlags, BOOL bDemanded) {
    if (g_pTalvik == nullptr) return -1;
    TK_ASSERT(!g_pTalvik->cVideo.Is3dAccelerated());
    CVidMode* pMode = g_pTalvik->GetCurrentVideoMode();
    if (pMode == nullptr) return -1;
    EDrawFormat eFormat;
    // The memory context must read the pixels as the video mode stores them. Depth alone does not
    // tell the 16-bit layouts apart, so the green mask is tested too: 0x3E0 is five bits of green,
    // 0x7E0 would be six.
    if (!PlatformDrawFormatOfDepth(g_pTalvik->cVideo.GetBitsPerPixels(), pMode->m_dwGreenMask == 0x3E0, eFormat)) {
        return 0;
    }
    HDC hDC = PlatformCreateSurfaceDC(static_cast<BYTE*>(pBuffer), nPitch, nWidth, nHeight, eFormat);
    if (hDC == nullptr) return 0;
    int nResult = DrawGdi(hDC, pMode, 0, sText, x, y, rClip, dwFlags, bDemanded);
    PlatformDeleteSurfaceDC(hDC);
    return nResult;
}

int CVidFont::DrawGdi(HDC hDC, CVidMode* pMode, UINT nSurface, const CString& sText, int x, int y, const RECT& rClip,
                      DWORD dwFlags, BOOL bDemanded) {
    if (!m_bFontCreated && !CreateGdiFont(nSurface, hDC)) return 0;
    // Taken before the font is selected: measuring may make the font again.
    int nBaseline = m_nBaselineGdi != -1 ? m_nBaselineGdi : GlyphHeight(0, bDemanded);
    HGDIOBJ hOld = SelectObject(hDC, m_hFont);
    SetBkMode(hDC, TRANSPARENT);
    // Equal colours count as none chosen, the state SetResRef leaves behind, and the font's
    // default is used. A caller that sets both to the same colour gets the default as well.
    DWORD rgb = m_rgbForeground == m_rgbBackground ? GetDefaultColor(m_resBam.GetResRef()) : m_rgbForeground;
    rgb = pMode->ApplyBrightnessCorrection(rgb);
    if ((dwFlags & 0x20000) != 0) {
        DWORD rgbTint = GetTintColor(), rgbTinted = 0;
        // Each channel is scaled by the tint over 256: 200 with a tint of 128 gives 25600 >> 8 =
        // 100. A full tint of 255 still darkens a little, 255 becoming 254.
        for (int nShift = 0; nShift < 24; nShift += 8) {
            rgbTinted |= ((((rgb >> nShift) & 0xFF) * ((rgbTint >> nShift) & 0xFF)) >> 8) << nShift;
        }
        rgb = rgbTinted;
    }
    SetTextColor(hDC, rgb);
    // The pen is on the baseline; the context draws from the cell's top.
    ExtTextOutA(hDC, x, y - nBaseline, ETO_CLIPPED, &rClip, sText, static_cast<UINT>(sText.GetLength()), nullptr);
    SelectObject(hDC, hOld);
    return 1;
}

// Red is in the low byte, as BuildGradient and SetTextColor read it: 0x0005F0FF is red 255, green
// 240, blue 5.
DWORD CVidFont::GetDefaultColor(const CResRef& cFont) {
    CString sName = cFont.GetResRefString();
    if (sName.CompareNoCase("MIRETH") == 0) return 0x0005F0FF;
    if (sName.CompareNoCase("STONESML") == 0 || sName.CompareNoCase("STONEBIG") == 0) return 0x00007DBE;
    return 0x00FFFFFF;
}

void CVidFont::SetColor(DWORD rgbForeground, DWORD rgbBackground, BOOL bForce) {
    m_rgbForeground = rgbForeground;
    m_rgbBackground = rgbBackground;
    // The glyph textures take their colour when they are drawn.
    if (!bForce && g_pTalvik != nullptr && g_pTalvik->cVideo.Is3dAccelerated()) {
        m_bPaletteOverride = TRUE;
        return;
    }
    if (bForce || rgbForeground != m_rgbGradientForeground || rgbBackground != m_rgbGradientBackground) {
        BuildGradient(rgbForeground, rgbBackground);
    }
}

// An early return leaves the two gradient colours as they were, so a later SetColor still sees the
// difference and tries again.
void CVidFont::BuildGradient(DWORD rgbForeground, DWORD rgbBackground) {
    // The system font takes its colour at draw time.
    if (g_pTalvik != nullptr && !g_pTalvik->m_sFontName.IsEmpty()) return;
    m_rgbGradient[0] = {0, 255, 0, 0};
    for (int c = 0; c < 3; c++) {
        int f = static_cast<int>((rgbForeground >> (8 * c)) & 0xFF);
        int b = static_cast<int>((rgbBackground >> (8 * c)) & 0xFF);
        // The step is held in hundredths so that the ramp stays in whole numbers. White on black
        // gives d = 25500 / 256 = 99, so index 128 becomes 126 and index 255 becomes 252, just
        // short of the foreground. Entry 0 is not part of the ramp.
        int d = (f - b) * 100 / 256;
        for (int i = 1; i < 256; i++) {
            BYTE v = static_cast<BYTE>((b * 100 + i * d) / 100);
            if (c == 0) m_rgbGradient[i].m_nRed = v;
            if (c == 1) m_rgbGradient[i].m_nGreen = v;
            if (c == 2) m_rgbGradient[i].m_nBlue = v;
        }
    }
    SetPaletteEntries(m_rgbGradient, 256, CVidPalette::TYPE_NORMAL);
    m_rgbGradientForeground = rgbForeground;
    m_rgbGradientBackground = rgbBackground;
}

BOOL CVidFont::DemandGlyphs() {
    CResCell* pRes = m_resBam.GetRes();
    if (pRes == nullptr) return FALSE;
    // A Demand that yields nothing is still paired with its Release here, so after FALSE the
    // caller must not call ReleaseGlyphs.
    if (pRes->Demand() == nullptr) {
        pRes->Release();
        return FALSE;
    }
    return TRUE;
}

void CVidFont::ReleaseGlyphs() {
    if (m_resBam.GetRes() != nullptr) m_resBam.GetRes()->Release();
}

namespace {

// The glyph at *p of nLength bytes, *p moved past it: a zero byte ends the
// text, and a lead byte takes its trail byte along as the frame.
BOOL StepGlyph(const char* pText, int nLength, int* p, WORD* pSequence, WORD* pFrame) {
    if (*p >= nLength) return FALSE;
    // Read as an unsigned byte, since codes from 0x80 up would be negative where char is signed.
    // 'A', code 65, becomes sequence 64.
    const BYTE c = static_cast<BYTE>(pText[*p]);
    if (c == 0) return FALSE;
    (*p)++;
    *pSequence = static_cast<WORD>(c - 1);
    *pFrame = 0;
    // The trail byte must lie within nLength and not be zero; a lead byte at the very end stands
    // alone as frame 0. A trail byte of 0x40 gives frame 63.
    if (IsLeadByte(c) && *p < nLength && pText[*p] != 0) {
        *pFrame = static_cast<WORD>(static_cast<BYTE>(pText[*p]) - 1);
        (*p)++;
    }
    return TRUE;
}

// The widths of the text's glyphs summed. The cell that answers for the
// frames is the same for every glyph of a text, so it is chosen once by the
// caller rather than again for each glyph.
template <class TCell>
int SumGlyphWidths(TCell& cCell, BOOL bDoubleSize, const char* pText, int nLength) {
    int nWidth = 0;
    int p = 0;
    WORD nSequence, nFrame;
    while (StepGlyph(pText, nLength, &p, &nSequence, &nFrame)) {
        const SCellFrame* pGlyph = cCell.GetFrame(nSequence, nFrame, bDoubleSize);
        if (pGlyph != nullptr) nWidth += pGlyph->nWidth;
    }
    return nWidth;
}

}  // namespace

BOOL CVidFont::NextGlyph(const CString& sText, int* p, WORD* pSequence, WORD* pFrame) {
    return StepGlyph(sText, sText.GetLength(), p, pSequence, pFrame);
}

// One lookup a glyph, since every text is measured glyph by glyph: the
// frame lookup itself answers null for a sequence or frame the tables lack.
const SCellFrame* CVidFont::Glyph(WORD nSequence, WORD nFrame) { return HeaderFrame(nSequence, nFrame); }

int CVidFont::GetTextWidth(const CString& sText, BOOL bDemanded) {
    return GetTextWidth(sText, sText.GetLength(), bDemanded);
}

int CVidFont::GetTextWidth(const char* pText, int nLength, BOOL bDemanded) {
    if (UsesGdi()) {
        int nWidth = GetTextWidthGdi(CString(pText, nLength));
        // A face refused just now leaves the measure to the glyphs.
        if (!m_bGdiRefused) return nWidth;
    }
    // A caller's demand holds the glyphs; a header resource is held apart.
    BYTE bHeld = bDemanded && m_resBah.GetResRef().IsEmpty() ? TRUE : FALSE;
    // bHeld starts TRUE only when the caller holds the glyphs and no separate header resource is
    // named. If it is still FALSE after the sum, the demand made here is paired with
    // ReleaseHeader.
    if (m_resBam.GetRes() == nullptr || !DemandHeader(&bHeld)) return 0;
    // The frames come from the header resource when there is one (as
    // HeaderFrame answers them).
    const int nWidth = HeaderBound() ? SumGlyphWidths(*m_resBah.GetRes(), m_bDoubleSize, pText, nLength)
                                     : SumGlyphWidths(*m_resBam.GetRes(), m_bDoubleSize, pText, nLength);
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

SHORT CVidFont::GetBaseline(BOOL bDemanded) {
    if (UsesGdi()) {
        // With no context at hand, CreateGdiFont borrows surface 0 for the metrics. It may also
        // refuse the face, which is why m_bGdiRefused is tested again although UsesGdi has just
        // said yes.
        if (!m_bFontCreated) CreateGdiFont(0, nullptr);
        if (m_nBaselineGdi != -1 && !m_bGdiRefused) return m_nBaselineGdi;
    }
    return GlyphHeight(0, bDemanded);
}

SHORT CVidFont::GetLineHeight(BOOL bDemanded) {
    if (UsesGdi()) {
        if (!m_bFontCreated) CreateGdiFont(0, nullptr);
        if (m_nLineHeightGdi != -1 && !m_bGdiRefused) return m_nLineHeightGdi;
    }
    return GlyphHeight(1, bDemanded);
}

BOOL CVidFont::RenderString(const CString& sText, void* pBuffer, LONG nPitch, int x, int y, const RECT& rClip,
                            DWORD dwFlags, BOOL bDemanded) {
    CResCell* pRes = m_resBam.GetRes();
    if (pBuffer == nullptr || pRes == nullptr) return FALSE;
    // From here on each exit gives back what was taken: the glyphs when bDemanded is FALSE, the
    // header when bHeader is.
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
    // The resource's palette was set only for Realize and is taken off again; the loop draws with
    // the colours now in g_rgbPixelTable. An override palette stays for the next text.
    if (!m_bPaletteOverride) m_cPalette.SetPalette(nullptr, 0, CVidPalette::TYPE_NORMAL);
    int p = 0;
    WORD nSequence, nFrame;
    while (NextGlyph(sText, &p, &nSequence, &nFrame)) {
        const SCellFrame* pGlyph = Glyph(nSequence, nFrame);
        if (pGlyph == nullptr) continue;
        int w = pGlyph->nWidth;
        int cx = pGlyph->nCenterX;
        int cy = pGlyph->nCenterY;
        RECT rGlyph = {x, y - cy, x + w, y - cy + pGlyph->nHeight};
        RECT rCut;
        if (IntersectRect(&rCut, &rGlyph, &rClip)) {
            m_nCurrentSequence = static_cast<SHORT>(nSequence);
            m_nCurrentFrame = static_cast<SHORT>(nFrame);
            if (GetFrame(TRUE)) {
                // A glyph that rises past the buffer's top has to start lower in its own pixels.
                // With y = 5 and cy = 12 its top would be row -7, so ptSource skips 7 rows and the
                // drawing point moves down to 12, which puts the first kept row at 0.
                POINT ptSource = {0, std::max(cy - y, 0)};
                Render(pBuffer, nPitch, x + cx, std::max(y, cy), rClip, TRUE, dwFlags, ptSource);
            }
        }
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
        // There is no clip test here as in RenderString; rClip goes along with each glyph instead.
        // Adding cx makes up for the glyph's centre, so that its left edge falls on the pen.
        RenderOnSurface(nSurface, x + cx, y, rClip, nullptr, 0, 0, 0);
        x += w;
    }
    if (!bHeader) ReleaseHeader();
    return TRUE;
}
