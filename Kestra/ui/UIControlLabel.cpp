/*
 * Lays out one text and draws it onto the back surface line by line. The constructor and SetText
 * both go through BreakText, which measures with the label's font and leaves the broken text and
 * its line count for Render. Render reads those lines back, places the first by the alignment
 * flags and steps down for the rest. Text and font colours are changed under the manager's UI lock
 * when there is a manager.
 */
#include "ui/UIControlLabel.h"

#include <algorithm>

#include "KestraTalvik.h"
#include "base/TkAssert.h"
#include "screens/KestraScreenDoor.h"
#include "ui/UIControlInfo.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"
#include "ui/UITextLayout.h"
#include "video/TkVidVnt.h"

CUIControlLabel::CUIControlLabel(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlBase(pPanel, pRecord, FALSE), m_nTextFlags(CUICONTROLLABEL_WORD_WRAP), m_nTextLines(0) {
    TK_ASSERT(pPanel != nullptr && pRecord != nullptr);
    // A label never asks for hover calls, whatever its record says.
    m_bNeedMouseOver = FALSE;
    UI_LABEL_INFO cInfo;
    if (!pRecord->GetLabel(cInfo)) return;
    // The font and the flags must be set before BreakText, which measures with the one and
    // branches on the other.
    m_cVidFont.SetResRef(cInfo.m_refTextFont, pPanel->m_pManager->m_bDoubleSize, FALSE);
    if (cInfo.m_nFlags & CUICONTROLLABEL_USE_COLORS) m_cVidFont.SetColor(cInfo.m_rgbForeground, cInfo.m_rgbBackground);
    m_nTextFlags = static_cast<WORD>(cInfo.m_nFlags | CUICONTROLLABEL_WORD_WRAP);
    BreakText(FetchString(static_cast<LONG>(cInfo.m_nStrRef)));
}

CUIControlLabel::~CUIControlLabel() {}

void CUIControlLabel::BreakText(const CString& sText) {
    if (!(m_nTextFlags & CUICONTROLLABEL_WORD_WRAP)) {
        m_sText = sText;
        m_nTextLines = 1;
        m_sLaidOutSource = sText;
        m_bLaidOut = TRUE;
        return;
    }
    // The glyphs are held only while widths are measured, and released below only if the demand
    // succeeded.
    BOOL bHeld = m_cVidFont.DemandGlyphs();
    CString sLaidOut;
    m_nTextLines = CUITextLayout::Break([this](const CString& s) { return m_cVidFont.GetTextWidth(s, TRUE); }, sText,
                                        m_nWidth, 0, sLaidOut);
    m_sText = sLaidOut;
    // Without its glyphs the text was broken blind: it is broken again the
    // next time it is given.
    m_sLaidOutSource = sText;
    m_bLaidOut = bHeld;
    if (bHeld) m_cVidFont.ReleaseGlyphs();
}

void CUIControlLabel::SetText(const CString& sText) {
    CString sOld;
    {
        CUIManager* pManager = GetManager();
        CSingleLock lock(pManager != nullptr ? pManager->GetUILock() : nullptr, pManager != nullptr);
        // An equal text is skipped only if its last layout was measured with glyphs. Otherwise it
        // falls through and is broken again, and a redraw follows only if the broken result
        // differs.
        if (m_bLaidOut && sText == m_sLaidOutSource) return;
        sOld = m_sText;
        BreakText(sText);
        if (m_sText == sOld) return;
    }
    InvalidateRect();
    if (m_pPanel != nullptr) {
        RECT r = GetScreenRect();
        // Render draws nothing but the lines of text, so the panel area behind has to be redrawn
        // for the old text to disappear.
        m_pPanel->InvalidateRect(&r);
    }
}

void CUIControlLabel::SetForegroundColor(DWORD rgbColor) {
    if (!(m_nTextFlags & CUICONTROLLABEL_USE_COLORS) || rgbColor == m_cVidFont.m_rgbForeground) return;
    {
        CUIManager* pManager = GetManager();
        CSingleLock lock(pManager != nullptr ? pManager->GetUILock() : nullptr, pManager != nullptr);
        m_cVidFont.SetColor(rgbColor, m_cVidFont.m_rgbBackground);
    }
    InvalidateRect();
}

BOOL CUIControlLabel::Render(BOOL bForce) {
    if (!BeginRender(bForce)) return FALSE;
    CVidVnt* pVnt =
        g_pKestraTalvik != nullptr ? dynamic_cast<CVidVnt*>(g_pKestraTalvik->GetCurrentVideoMode()) : nullptr;
    if (pVnt == nullptr) return FALSE;
    RECT rLabel = GetScreenRect();
    RECT rClip;
    if (!IntersectRect(&rClip, &rLabel, &m_rClip)) return FALSE;
    // From here on each way out must release the glyphs, and once the surface is locked, unlock it
    // too.
    if (!m_cVidFont.DemandGlyphs()) return FALSE;
    if (!pVnt->LockBackSurface(rClip)) {
        m_cVidFont.ReleaseGlyphs();
        return FALSE;
    }
    const BOOL bDoubleByte = g_pTalvik != nullptr && g_pTalvik->m_bDBCS;
    const BOOL bWrap = (m_nTextFlags & CUICONTROLLABEL_WORD_WRAP) != 0;
    const int nBaseline = m_cVidFont.GetBaseline(TRUE);
    const int nLineHeight = m_cVidFont.GetLineHeight(TRUE);
    const int nDescent = nLineHeight - nBaseline;
    const int nLines = std::max<int>(m_nTextLines, 1);
    // Coordinates are relative to the clipped rectangle that gets locked. A label at 100 clipped
    // from 120 gives L = -20, so its first 20 pixels fall outside rDraw.
    const LONG L = rLabel.left - rClip.left;
    const LONG T = rLabel.top - rClip.top;
    const LONG w = m_nWidth;
    const LONG h = m_nHeight;
    const RECT rDraw = {0, 0, rClip.right - rClip.left, rClip.bottom - rClip.top};

    CString sLine = CUITextLayout::GetLine(m_sText, 0);
    LONG W = m_cVidFont.GetTextWidth(sLine, TRUE);
    LONG x;
    if (m_nTextFlags & CUICONTROLLABEL_LEFT) {
        x = L;
    } else if (m_nTextFlags & CUICONTROLLABEL_RIGHT) {
        x = bWrap || bDoubleByte ? L + w - W : std::max(L, L + w - W);
    } else {
        LONG xCentred = L + (w >> 1) - (W >> 1);
        x = bWrap || bDoubleByte ? xCentred : std::max(L, xCentred);
    }
    LONG y;
    if (bDoubleByte || (m_nTextFlags & CUICONTROLLABEL_TOP)) {
        y = T;
    } else if (m_nTextFlags & CUICONTROLLABEL_BOTTOM) {
        y = T + h - nLineHeight * nLines;
    } else {
        // The block is centred without the last line's descent: 3 lines of height 16 and baseline
        // 12 count as 3 * 12 + 2 * 4 = 44, so in a height of 100 the text starts at 50 - 22 = 28.
        y = T + (h >> 1) - ((nLines * nBaseline + (nLines - 1) * nDescent) >> 1);
    }
    const LONG xFirst = x;
    pVnt->RenderTextOnBack(&m_cVidFont, sLine, x, y + nBaseline, rDraw, 0, TRUE);
    for (int n = 1; bWrap && n < nLines; n++) {
        sLine = CUITextLayout::GetLine(m_sText, n);
        W = m_cVidFont.GetTextWidth(sLine, TRUE);
        y += nLineHeight;
        // Later lines have their own rule: double-byte text keeps the first line's x, and
        // single-byte lines start at the left unless the right or centre-wrapped flag is set, even
        // below a centred first line.
        if (bDoubleByte) {
            x = xFirst;
        } else if (m_nTextFlags & CUICONTROLLABEL_RIGHT) {
            x = L + std::max<LONG>(0, w - W);
        } else if (m_nTextFlags & CUICONTROLLABEL_CENTER_WRAPPED) {
            x = L + std::max<LONG>(0, (w >> 1) - (W >> 1));
        } else {
            x = L;
        }
        pVnt->RenderTextOnBack(&m_cVidFont, sLine, x, y + nBaseline, rDraw, 0, TRUE);
    }
    m_cVidFont.ReleaseGlyphs();
    pVnt->UnlockBackSurface();
    return TRUE;
}
