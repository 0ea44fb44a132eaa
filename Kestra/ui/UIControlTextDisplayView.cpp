// The text display's view: which line is at the top, page and knob moves,
// the smooth line-by-line scroll run by the hover pass, the link to a
// scroll bar, highlighting and clicking strings, and drawing the lines.
#include <algorithm>

#include "KestraTalvik.h"
#include "base/TkAssert.h"
#include "ui/UIControlScrollBar.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"
#include "video/TkVidVnt.h"

namespace {

BOOL IsDoubleByte() { return g_pTalvik != nullptr && g_pTalvik->m_bDBCS; }

}  // namespace

// ---------------------------------------------------------------------------
// The scroll bar link

CUIControlBase* CUIControlTextDisplay::LinkedScrollBar() {
    // The id 0xFFFFFFFF means that no bar is linked. The bar is looked up by id on every call and
    // no pointer is kept, so a bar that has left the panel is not remembered here.
    if (m_nScrollBarId == 0xFFFFFFFF || m_pPanel == nullptr) return nullptr;
    return m_pPanel->GetControl(m_nScrollBarId);
}

void CUIControlTextDisplay::UpdateScrollBar() {
    CSingleLock lock(GetUILock(), TRUE);
    // The layout names the bar by id alone: another kind of control under
    // that id is not told.
    CUIControlScrollBar* pBar = dynamic_cast<CUIControlScrollBar*>(LinkedScrollBar());
    if (pBar == nullptr) return;
    pBar->AdjustScrollBar(m_nTopLine, GetLineCount(), m_nVisibleLines);
}

BOOL CUIControlTextDisplay::IsScrollBarDragging() {
    CUIControlScrollBar* pBar = dynamic_cast<CUIControlScrollBar*>(LinkedScrollBar());
    return pBar != nullptr && pBar->m_bDragging;
}

// Works out m_nTopLine from m_posTopString by counting list nodes from the head, so the cost grows
// with the number of lines above the top. It is needed after a move that knows the node but not
// its number. MoveTopTo and the smooth scroll keep the two in step themselves. The position and
// the index must name the same line, because drawing starts from the position while scrolling
// limits and mouse hits use the index.
void CUIControlTextDisplay::UpdateTopLineIndex() {
    CSingleLock lock(GetUILock(), TRUE);
    LONG nIndex = 0;
    BOOL bFound = FALSE;
    if (m_plstStrings != nullptr) {
        for (POSITION pos = m_plstStrings->GetHeadPosition(); pos != nullptr; m_plstStrings->GetNext(pos)) {
            if (pos == m_posTopString) {
                bFound = TRUE;
                break;
            }
            nIndex++;
        }
    }
    // Without a match the walk has counted the whole list. The test for a positive count keeps an
    // empty list at 0 instead of -1.
    if (!bFound && IsDoubleByte() && nIndex > 0) nIndex--;
    m_nTopLine = static_cast<SHORT>(nIndex);
    UpdateScrollBar();
}

// ---------------------------------------------------------------------------
// Direct moves

BOOL CUIControlTextDisplay::MoveTopTo(LONG nIndex) {
    // Returns TRUE only when the top really changed, which the callers use to decide on a redraw.
    // An index outside the list finds no node and leaves the view as it was. The list pointer is
    // used unchecked, so callers test it first, and they hold the UI lock so that the node and the
    // index change together.
    if (nIndex == m_nTopLine) return FALSE;
    POSITION pos = m_plstStrings->FindIndex(nIndex);
    if (pos == nullptr) return FALSE;
    m_posTopString = pos;
    m_nTopLine = static_cast<SHORT>(nIndex);
    return TRUE;
}

// The position must be a node of the current list; null is ignored. A jump made this way cancels
// the pending line counts of the smooth scroll, and the scroll bar is told through
// UpdateTopLineIndex.
void CUIControlTextDisplay::SetTopString(POSITION pos) {
    if (pos == nullptr) return;
    {
        CSingleLock lock(GetUILock(), TRUE);
        m_posTopString = pos;
        UpdateTopLineIndex();
        m_nScrollDownCount = 0;
        m_nScrollUpCount = 0;
    }
    InvalidateInPanel();
}

void CUIControlTextDisplay::ScrollToBottom() {
    CSingleLock lock(GetUILock(), TRUE);
    LONG nLines = GetLineCount();
    if (nLines > m_nVisibleLines) SetTopString(m_plstStrings->FindIndex(nLines - m_nVisibleLines));
}

void CUIControlTextDisplay::ScrollToPosition(SHORT nPosition, SHORT nRange) {
    BOOL bChanged = FALSE;
    {
        CSingleLock lock(GetUILock(), TRUE);
        // A bar whose knob cannot move has no range to divide by.
        if (m_plstStrings == nullptr || nRange <= 0) return;
        LONG nScrollable = std::max<LONG>(GetLineCount() - m_nVisibleLines, 0);
        bChanged = MoveTopTo(nScrollable * nPosition / nRange);
    }
    if (bChanged) InvalidateInPanel();
}

void CUIControlTextDisplay::PageDown(SHORT nLines) {
    BOOL bChanged = FALSE;
    {
        CSingleLock lock(GetUILock(), TRUE);
        if (m_plstStrings == nullptr) return;
        LONG nCount = GetLineCount();
        if (nCount > m_nVisibleLines) {
            LONG nStep = nLines != 0 ? nLines : m_nVisibleLines;
            bChanged = MoveTopTo(std::min<LONG>(nCount - m_nVisibleLines, m_nTopLine + nStep - 1));
        }
        // The bar is told even when the top did not move, so its knob returns to the place that
        // matches the text.
        UpdateScrollBar();
    }
    if (bChanged) InvalidateInPanel();
}

void CUIControlTextDisplay::PageUp(SHORT nLines) {
    BOOL bChanged = FALSE;
    {
        CSingleLock lock(GetUILock(), TRUE);
        if (m_plstStrings == nullptr) return;
        if (!m_plstStrings->IsEmpty()) {
            LONG nStep = nLines != 0 ? nLines : m_nVisibleLines - 1;
            // A full page up also overlaps by one line: from 7 with 5 visible it goes to 3, and
            // from 2 it stops at 0.
            bChanged = MoveTopTo(std::max<LONG>(0, m_nTopLine - nStep));
        }
        UpdateScrollBar();
    }
    if (bChanged) InvalidateInPanel();
}

// ---------------------------------------------------------------------------
// Smooth scrolling

void CUIControlTextDisplay::ScrollDown() {
    // Nothing moves here. The first request asks OnMouseOver for one line, and a further request
    // made before that line is finished sets the continue flag, so that the motion runs on without
    // a stop between lines. The opposite direction's count is dropped first.
    CSingleLock lock(GetUILock(), TRUE);
    m_nScrollUpCount = 0;
    if (m_nTopLine < GetLineCount() - m_nVisibleLines) {
        if (m_nScrollDownCount == 0) {
            m_nScrollDownCount = 1;
        } else {
            m_bScrollDownContinue = TRUE;
        }
    }
}

void CUIControlTextDisplay::ScrollUp() {
    CSingleLock lock(GetUILock(), TRUE);
    m_nScrollDownCount = 0;
    POSITION posHead = m_plstStrings != nullptr ? m_plstStrings->GetHeadPosition() : nullptr;
    // With the first line already at the top there may still be a part-line offset to bring back
    // to zero, so the request is accepted in that case too.
    if (m_posTopString != posHead || m_nPixelOffset != 0) {
        if (m_nScrollUpCount == 0) {
            m_nScrollUpCount = 1;
        } else {
            m_bScrollUpContinue = TRUE;
        }
    }
}

// Moves the smooth scroll on by one step per call. m_nPixelOffset runs from 0 down to minus one
// line height and is added to the drawing position, so a negative value pushes the top line partly
// out of view. Scrolling down lowers the offset and then takes the next line as top; scrolling up
// takes the previous line first and then raises the offset. A down request is served before an up
// request.
void CUIControlTextDisplay::OnMouseOver(BYTE bOver) {
    CUIControlBase::OnMouseOver(bOver);
    if (!m_bActive) return;
    CSingleLock lock(GetUILock(), TRUE);
    if (m_posHighlighted != nullptr && !bOver) ClearHighlight();
    if (m_plstStrings == nullptr) return;
    const SHORT lh = m_nLineHeight;
    const LONG nScrollable = GetLineCount() - m_nVisibleLines;
    // Steps a copy of the position, so that at the tail, where there is no next node, the top
    // string and its index both stay unchanged instead of becoming null.
    auto nextLine = [this]() {
        POSITION pos = m_posTopString;
        if (pos != nullptr) m_plstStrings->GetNext(pos);
        if (pos == nullptr) return;
        m_posTopString = pos;
        m_nTopLine++;
        UpdateScrollBar();
    };
    auto previousLine = [this]() {
        POSITION pos = m_posTopString;
        if (pos != nullptr) m_plstStrings->GetPrev(pos);
        if (pos == nullptr) return;
        m_posTopString = pos;
        m_nTopLine--;
        UpdateScrollBar();
    };
    if (m_nScrollDownCount != 0 || m_bScrollDownContinue) {
        // The last full page is showing, or the text fits entirely, so both kinds of down request
        // end here.
        if (m_nTopLine >= nScrollable) {
            m_nScrollDownCount = 0;
            m_bScrollDownContinue = FALSE;
            return;
        }
        if (m_nPixelOffset <= -lh) {
            m_nPixelOffset = 0;
            nextLine();
        } else {
            m_nPixelOffset = static_cast<SHORT>(m_nPixelOffset - CUICONTROLTEXTDISPLAY_SCROLL_STEP);
            if (m_nPixelOffset <= -lh) {
                if (m_nScrollDownCount != 0) {
                    m_nScrollDownCount--;
                    nextLine();
                    // When the motion goes on, the overshoot is carried into the next line to keep
                    // the speed even. With a line height of 12 and a step of 5, the offset goes 0,
                    // -5, -10, -15; the next line becomes the top and the offset becomes -3. When
                    // the motion ends it is set to 0, so the text rests on a whole line.
                    BOOL bGoOn = m_bScrollDownContinue && m_nTopLine < nScrollable;
                    m_nPixelOffset = bGoOn ? static_cast<SHORT>(m_nPixelOffset + lh) : 0;
                } else {
                    m_nPixelOffset = static_cast<SHORT>(-lh);
                }
            }
        }
        InvalidateInPanel();
    } else if (m_nScrollUpCount != 0 || m_bScrollUpContinue) {
        // There is no line before the head, so what remains is to slide it fully into view. The
        // minimum with 0 stops the text from being pulled below the top edge, and the requests are
        // cleared once the offset is 0.
        if (m_posTopString == m_plstStrings->GetHeadPosition()) {
            if (m_nPixelOffset < 0) {
                m_nPixelOffset = static_cast<SHORT>(std::min(m_nPixelOffset + CUICONTROLTEXTDISPLAY_SCROLL_STEP, 0));
                InvalidateInPanel();
            }
            if (m_nPixelOffset >= 0) {
                m_nScrollUpCount = 0;
                m_bScrollUpContinue = FALSE;
            }
            return;
        }
        if (m_nPixelOffset >= 0) {
            // The previous line becomes the top at once but starts a full line height above the
            // edge. The following passes then slide it in.
            m_nPixelOffset = static_cast<SHORT>(-lh);
            previousLine();
        } else {
            m_nPixelOffset = static_cast<SHORT>(m_nPixelOffset + CUICONTROLTEXTDISPLAY_SCROLL_STEP);
            if (m_nPixelOffset >= 0) {
                if (m_nScrollUpCount != 0) m_nScrollUpCount--;
                if (m_nScrollUpCount != 0 || m_bScrollUpContinue) {
                    // The overshoot is carried here as well: with a line height of 12, an offset
                    // of 3 becomes -9 above the newly taken line.
                    m_nPixelOffset = static_cast<SHORT>(m_nPixelOffset - lh);
                    previousLine();
                } else {
                    m_nPixelOffset = 0;
                }
            }
        }
        InvalidateInPanel();
    }
}

// ---------------------------------------------------------------------------
// The mouse

LONG CUIControlTextDisplay::LineAtPoint(int /*x*/, int y) {
    // Turns a point in panel coordinates into a line index, or -1 when no line lies there, such as
    // below the last line of a short text. The column plays no part. The point must not lie above
    // the control, which OnLButtonUp and OnMouseMove check before they get here.
    if (m_plstStrings == nullptr) return -1;
    LONG nY = y - m_nY;
    TK_ASSERT(nY >= 0);
    LONG nRow = (nY + m_nPixelOffset) / GetRowPitch();
    LONG nIndex = m_nTopLine + nRow;
    return nIndex >= 0 && nIndex < GetLineCount() ? nIndex : -1;
}

BOOL CUIControlTextDisplay::OnLButtonDown(int /*x*/, int /*y*/) {
    if (!m_bActive) return FALSE;
    CUIManager* pManager = GetManager();
    // With the capture held, the button's release comes to this control wherever the pointer is by
    // then. OnLButtonUp treats it as a click only if it is still inside.
    if (pManager != nullptr) pManager->SetCapture(this, CUIMANAGER_CAPTURE_LEFT);
    return TRUE;
}

void CUIControlTextDisplay::OnLButtonUp(int x, int y) {
    CSingleLock lock(GetUILock(), TRUE);
    if (m_posHighlighted != nullptr) ClearHighlight();
    if (m_bActive && x >= m_nX && x <= m_nX + m_nWidth && y >= m_nY && y <= m_nY + m_nHeight) OnItemClick(x, y);
}

void CUIControlTextDisplay::OnItemClick(int x, int y) {
    LONG nMarker;
    {
        CSingleLock lock(GetUILock(), TRUE);
        LONG nIndex = LineAtPoint(x, y);
        if (nIndex < 0) return;
        // The marker is copied out so that OnItemSelected does not depend on the line, which its
        // handler may replace. On a call from OnLButtonUp the UI lock is still held by that
        // method.
        nMarker = LineAt(m_plstStrings->FindIndex(nIndex))->m_nMarker;
    }
    OnItemSelected(nMarker);
}

void CUIControlTextDisplay::OnMouseMove(int x, int y) {
    if (!m_bActive) return;
    CSingleLock lock(GetUILock(), TRUE);
    BOOL bInside = x >= m_nX && x <= m_nX + m_nWidth && y >= m_nY && y <= m_nY + m_nHeight;
    LONG nIndex = bInside ? LineAtPoint(x, y) : -1;
    CTextDisplayLine* pLine = nIndex >= 0 ? LineAt(m_plstStrings->FindIndex(nIndex)) : nullptr;
    // A marker of -1 keeps a line from being highlighted. The highlight is set on the string's
    // first line, so pointing at any wrapped part of a string selects the same position.
    if (pLine != nullptr && pLine->m_nMarker != -1) {
        ClearHighlight();
        SetHighlight(pLine->m_posBoss);
    } else if (m_posHighlighted != nullptr) {
        ClearHighlight();
    }
}

// ---------------------------------------------------------------------------
// Drawing

BOOL CUIControlTextDisplay::NeedRender() { return IsShown() && m_nRedraw >= 1 && m_posTopString != nullptr; }

void CUIControlTextDisplay::DrawLineText(CVidVnt* pVnt, CVidFont& cFont, BOOL bOwnColors, DWORD rgbColor,
                                         const CString& sText, int x, int y, const RECT& rDraw) {
    // A font with colours of its own is never recoloured. For the others SetColor is skipped when
    // the foreground already matches, as it does for a run of lines in one colour.
    if (!bOwnColors && rgbColor != cFont.m_rgbForeground) cFont.SetColor(rgbColor, m_rgbBackgroundColor);
    if (IsDoubleByte()) {
        cFont.RenderTextGdi(0, sText, x, y, m_rClip, 0, TRUE);
    } else {
        pVnt->RenderTextOnBack(&cFont, sText, x, y, rDraw, 0, TRUE);
    }
}

BOOL CUIControlTextDisplay::Render(BOOL bForce) {
    if (!IsShown() || m_posTopString == nullptr) return FALSE;
    // m_nRedraw counts the redraws still owed; bForce draws even when none is.
    if (m_nRedraw == 0 && !bForce) return FALSE;
    CUIManager* pManager = GetManager();
    if (m_nRedraw != 0 && m_bInactiveRender) {
        CSingleLock lockRender(pManager != nullptr ? pManager->GetRenderLock() : nullptr, TRUE);
        m_nRedraw--;
    }
    CVidVnt* pVnt =
        g_pKestraTalvik != nullptr ? dynamic_cast<CVidVnt*>(g_pKestraTalvik->GetCurrentVideoMode()) : nullptr;
    if (pVnt == nullptr) return FALSE;
    const BOOL bDoubleByte = IsDoubleByte();
    RECT rDisplay = GetScreenRect();
    RECT rClip;
    if (!IntersectRect(&rClip, &rDisplay, &m_rClip)) return FALSE;

    // Held until the method returns, so the list stays put while the lines are walked.
    CSingleLock lockList(m_pListLock, TRUE);
    BOOL bTextHeld = m_cTextFont.DemandGlyphs();
    BOOL bLabelHeld = m_bHasLabelFont && m_cLabelFont.DemandGlyphs();
    // Exits below this point must call this, or the glyphs demanded above stay held. Each font is
    // released only if its own demand succeeded.
    auto release = [&]() {
        if (bTextHeld) m_cTextFont.ReleaseGlyphs();
        if (bLabelHeld) m_cLabelFont.ReleaseGlyphs();
    };
    LONG nBaseline = m_cTextFont.GetBaseline(TRUE);
    // Label and text share one baseline, the larger of the two, so they line up in a row:
    // baselines of 11 and 14 give 14 for both.
    if (!bDoubleByte && m_bHasLabelFont) nBaseline = std::max<LONG>(nBaseline, m_cLabelFont.GetBaseline(TRUE));
    if (!bDoubleByte && !pVnt->LockBackSurface(rClip)) {
        release();
        return FALSE;
    }
    // Positions relative to the locked rectangle, or on the screen with the
    // system font.
    const POINT ptOrigin =
        bDoubleByte ? POINT{rDisplay.left, rDisplay.top} : POINT{rDisplay.left - rClip.left, rDisplay.top - rClip.top};
    const LONG nBottom = bDoubleByte ? rClip.bottom : rClip.bottom - rClip.top;
    const RECT rDraw = {0, 0, rClip.right - rClip.left, rClip.bottom - rClip.top};
    const SHORT nPitch = GetRowPitch();
    const LONG nMargin = Margin();
    LONG y = ptOrigin.y + m_nPixelOffset;
    // The part below the baseline is added so that, with nBaseline, the y passed on is a full line
    // height below the row's top: height 16 and baseline 12 give 4 + 12 = 16.
    if (bDoubleByte) y += m_cTextFont.GetLineHeight(TRUE) - m_cTextFont.GetBaseline(TRUE);

    CVidFont& cLabelFont = LabelFont();
    const BOOL bLabelOwn = LabelFontOwnColors();
    POSITION pos = m_posTopString;
    CTextDisplayLine* pTop = LineAt(pos);
    if (pTop->m_nLineIndex != 0) {
        // A tall label beside its continuation lines still shows its part.
        CTextDisplayLine* pFirst = LineAt(pTop->m_posBoss);
        if (!pFirst->m_sLabel.IsEmpty()) {
            // If the top is the third line of its string, with index 2 and a height of 12, the
            // label is placed 24 pixels higher, where the string's first line would be.
            LONG yFirst = y - static_cast<LONG>(m_nLineHeight) * pTop->m_nLineIndex;
            DrawLineText(pVnt, cLabelFont, bLabelOwn, pFirst->m_rgbLabelColor, pFirst->m_sLabel, ptOrigin.x + nMargin,
                         yFirst + nBaseline, rDraw);
        }
    }
    // The test is on a row's top edge, so a last line that fits only partly is still drawn.
    // GetNext moves pos on before the drawing and makes it null after the tail.
    while (pos != nullptr && y < nBottom) {
        CTextDisplayLine* pLine = static_cast<CTextDisplayLine*>(m_plstStrings->GetNext(pos));
        if (!pLine->m_sLabel.IsEmpty()) {
            DrawLineText(pVnt, cLabelFont, bLabelOwn, pLine->m_rgbLabelColor, pLine->m_sLabel, ptOrigin.x + nMargin,
                         y + nBaseline, rDraw);
        }
        DrawLineText(pVnt, m_cTextFont, m_bTextFontOwnColors, pLine->m_rgbTextColor, pLine->m_sText,
                     ptOrigin.x + pLine->m_nIndent, y + nBaseline, rDraw);
        y += nPitch;
    }
    release();
    if (!bDoubleByte) pVnt->UnlockBackSurface();
    return TRUE;
}
