/*
 * Breaks tooltip text into one or two measured lines and paints them on a scroll composed of a
 * middle strip and two end pieces. SetText measures the text, NextFrame turns that measure into
 * the current width, CopyFrameRect fixes the width for drawing, and RenderOnSurface composes the
 * scroll with it. Saving the background therefore has to come before drawing, with the same
 * position and clip. The private helpers take no lock themselves and rely on the calling method
 * holding it.
 */
#include "ui/VntToolTip.h"

#include <algorithm>

#include "KestraTalvik.h"
#include "ui/UITextLayout.h"
#include "video/TkVidMode.h"
#include "video/TkVidVnt.h"

namespace {

CVidMode* CurrentMode() { return g_pTalvik != nullptr ? g_pTalvik->GetCurrentVideoMode() : nullptr; }

}  // namespace

CVntToolTip::CVntToolTip()
    : m_nLeftFrame(0),
      m_nRightFrame(0),
      m_nWidth(0),
      m_nDrawnWidth(0),
      m_nState(CVNTTOOLTIP_STATE_CLOSED),
      m_nMaxWidth(CVNTTOOLTIP_MAX_WIDTH),
      m_nTextWidth(0),
      m_nLeftFrames(0),
      m_nRightFrames(0) {}

CVntToolTip::~CVntToolTip() {}

int CVntToolTip::FrameWidth(SHORT nSequence, SHORT nFrame) {
    SIZE size = {0, 0};
    if (!GetFrameDimensions(&size, nSequence, nFrame, FALSE)) return 0;
    return size.cx;
}

int CVntToolTip::FrameHeight(SHORT nSequence, SHORT nFrame) {
    SIZE size = {0, 0};
    if (!GetFrameDimensions(&size, nSequence, nFrame, FALSE)) return 0;
    return size.cy;
}

int CVntToolTip::TextWidth(const CString& sText) { return m_cFont.GetTextWidth(sText, TRUE); }

// Each end is halved on its own, rounding down, just as Placement and RenderOnSurface do it: ends
// of 21 and 15 pixels give 10 + 7 = 17, not 18. Halving the sum instead would put the width one
// pixel out of step with them.
int CVntToolTip::HalfEnds() {
    return FrameWidth(1, static_cast<SHORT>(m_nLeftFrame)) / 2 + FrameWidth(2, static_cast<SHORT>(m_nRightFrame)) / 2;
}

void CVntToolTip::Initialize() {
    CSingleLock lock(&m_cs, TRUE);
    SetSequence(0);
    m_cFont.SetResRef(CResRef("TOOLFONT"), FALSE, FALSE);
    m_cFont.SetColor(0xFFFFFF, 0x0E0E0E);
    m_nMaxWidth = CVNTTOOLTIP_MAX_WIDTH;
    m_nLeftFrame = m_nRightFrame = 0;
    m_nWidth = static_cast<WORD>(HalfEnds());
    m_nDrawnWidth = m_nWidth;
    // NextFrame wraps the end frames at these counts, so they have to be read again if the
    // animation is exchanged.
    m_nLeftFrames = GetFrameCount(1, FALSE);
    m_nRightFrames = GetFrameCount(2, FALSE);
    m_sLine1.Empty();
    m_sLine2.Empty();
    m_nTextWidth = 0;
    m_nState = CVNTTOOLTIP_STATE_OPEN;
}

// The lines and their measured width stay as they are; only the scroll's width falls back to the
// bare ends. A later opening step can thus restore the full width without a new SetText.
void CVntToolTip::Reset() {
    CSingleLock lock(&m_cs, TRUE);
    m_nState = CVNTTOOLTIP_STATE_CLOSED;
    m_nLeftFrame = m_nRightFrame = 0;
    m_nWidth = static_cast<WORD>(HalfEnds());
}

void CVntToolTip::SetState(BYTE nState) {
    CSingleLock lock(&m_cs, TRUE);
    m_nState = nState;
}

// One call is enough to open: the opening state steps both end frames once, takes the text's width
// and goes straight to open. While open, the width is worked out anew in each call, so a new text
// shows its width after the next step. A closed scroll keeps its width and frames.
BOOL CVntToolTip::NextFrame() {
    CSingleLock lock(&m_cs, TRUE);
    switch (m_nState) {
        case CVNTTOOLTIP_STATE_OPENING:
            m_nLeftFrame = static_cast<WORD>(m_nLeftFrame + 1);
            if (m_nLeftFrame >= m_nLeftFrames) m_nLeftFrame = 0;
            m_nRightFrame = static_cast<WORD>(m_nRightFrame + 1);
            if (m_nRightFrame >= m_nRightFrames) m_nRightFrame = 0;
            m_nWidth = static_cast<WORD>(m_nTextWidth + HalfEnds());
            m_nState = CVNTTOOLTIP_STATE_OPEN;
            break;
        case CVNTTOOLTIP_STATE_OPEN:
            m_nWidth = static_cast<WORD>(m_nTextWidth + HalfEnds());
            break;
        default:
            break;
    }
    return TRUE;
}

void CVntToolTip::SetText(LONG nStrRef, const CString& sText, BOOL bSeparateFirstLine) {
    CSingleLock lock(&m_cs, TRUE);
    m_nTextWidth = 0;
    m_sLine1.Empty();
    m_sLine2.Empty();
    // The room for text leaves out both whole ends. With a maximum of 256 and ends of 20 and 24
    // this is 212; NextFrame adds the halves (22) to get 234, and Placement adds them once more,
    // which comes back to 256 at most.
    const int A = m_nMaxWidth - FrameWidth(1, static_cast<SHORT>(m_nLeftFrame)) -
                  FrameWidth(2, static_cast<SHORT>(m_nRightFrame));
    CString sString;
    BOOL bString = nStrRef != -1 && g_pKestraTalvik != nullptr && g_pKestraTalvik->FetchText(nStrRef, sString);
    // The glyphs stay demanded over all the measuring below, and are released at the end only if
    // this demand succeeded, so the two calls stay paired.
    BOOL bHeld = m_cFont.DemandGlyphs();
    int nLines = 0;
    int nTextWidth = 0;
    CString sWrap;
    if (sText.IsEmpty()) {
        if (bString) sWrap = sString;
    } else if (bSeparateFirstLine) {
        if (bString) {
            m_sLine1 = sString;
            CUITextLayout::TrimTrailing(m_sLine1);
            nTextWidth = TextWidth(m_sLine1);
            // The string's own line counts as the first, which leaves the wrapping below a single
            // line for sText.
            nLines = 1;
        }
        sWrap = sText;
    } else if (bString) {
        sWrap = sString + sText;
    }
    // A line ended by a break or by the end of the text is measured without
    // its trailing blanks; one that the next word did not fit, as it stood.
    // Line 1 is always stored without them.
    auto emit = [&](const CString& sLine, BOOL bEnded) {
        CString sTrimmed = sLine;
        CUITextLayout::TrimTrailing(sTrimmed);
        int nWidth = TextWidth(bEnded ? sTrimmed : sLine);
        if (nLines == 0) {
            m_sLine1 = sTrimmed;
            nTextWidth = nWidth;
        } else {
            m_sLine2 = bEnded ? sTrimmed : sLine;
            nTextWidth = std::max(nTextWidth, nWidth);
        }
        nLines++;
    };
    CString sLine;
    CString sRest = sWrap;
    // Wrapping stops at two lines; whatever text is left then is dropped.
    while (!sRest.IsEmpty() && nLines < 2) {
        int nSeparator = sRest.FindOneOf(" \n\r");
        CString sWord;
        BOOL bBreak = FALSE;
        if (nSeparator >= 0) {
            sWord = sRest.Left(nSeparator);
            bBreak = sRest[nSeparator] == '\n' || sRest[nSeparator] == '\r';
            sRest = sRest.Mid(nSeparator + 1);
        } else {
            sWord = sRest;
            sRest.Empty();
        }
        if (TextWidth(sLine) + TextWidth(sWord) > A) {
            // An empty line here means that the word alone is wider than the room. It is put out
            // whole as a line of its own, since words are not split; otherwise the loop would
            // carry it along forever as a word that never fits.
            BOOL bUsedUp = sLine.IsEmpty();
            if (bUsedUp) sLine = sWord;
            emit(sLine, FALSE);
            if (bUsedUp) {
                sLine.Empty();
            } else {
                sLine = bBreak ? sWord : sWord + ' ';
            }
        } else if (bBreak) {
            sLine += sWord;
            emit(sLine, TRUE);
            sLine.Empty();
        } else {
            sLine += sWord;
            sLine += ' ';
        }
    }
    if (!sLine.IsEmpty() && nLines < 2) emit(sLine, TRUE);
    if (bHeld) m_cFont.ReleaseGlyphs();
    // Eight pixels of air are added and the sum is held to the room: with room for 212, a text of
    // 100 gives 108 and one of 210 gives 212. The lower bound of 0 matters because a negative room
    // would turn into a huge number in the unsigned WORD.
    m_nTextWidth = static_cast<WORD>(std::max(0, std::min(nTextWidth + 8, A)));
}

CString CVntToolTip::GetLine1() {
    CSingleLock lock(&m_cs, TRUE);
    return m_sLine1;
}

CString CVntToolTip::GetLine2() {
    CSingleLock lock(&m_cs, TRUE);
    return m_sLine2;
}

WORD CVntToolTip::GetTextWidth() {
    CSingleLock lock(&m_cs, TRUE);
    return m_nTextWidth;
}

WORD CVntToolTip::GetWidth() {
    CSingleLock lock(&m_cs, TRUE);
    return m_nWidth;
}

BYTE CVntToolTip::GetState() {
    CSingleLock lock(&m_cs, TRUE);
    return m_nState;
}

// ---------------------------------------------------------------------------
// Drawing

RECT CVntToolTip::Placement(int x, int y, const RECT& rClip, int nDrawnWidth) {
    int hl = FrameWidth(1, static_cast<SHORT>(m_nLeftFrame)) / 2;
    int hr = FrameWidth(2, static_cast<SHORT>(m_nRightFrame)) / 2;
    int nWidth = nDrawnWidth + hl + hr;
    int nHeight = FrameHeight(0, 0);
    POINT ptCenter = {0, 0};
    GetFrameCenter(&ptCenter, 0, 0, FALSE);
    // The right edge is applied before the left one, so a scroll wider than the clip starts at the
    // clip's left side and runs over on the right. For example, a drawn width of 100 with halves
    // of 10 and 12 makes 122 pixels; at x = 630 in a clip from 0 to 640, left goes from 580 to
    // 518. Top and bottom follow the same order.
    LONG left = x - nDrawnWidth / 2;
    left = std::min<LONG>(left, rClip.right - nWidth);
    left = std::max<LONG>(left, rClip.left);
    LONG top = y - ptCenter.y;
    top = std::min<LONG>(top, rClip.bottom - nHeight);
    top = std::max<LONG>(top, rClip.top);
    return RECT{left, top, left + nWidth, top + nHeight};
}

void CVntToolTip::GetFrameBounds(int x, int y, const RECT& rClip, RECT* pRect, BYTE /*bMargin*/) {
    if (pRect == nullptr) return;
    CSingleLock lock(&m_cs, TRUE);
    // Uses the current width, not the drawn one, because CopyFrameRect would take over the current
    // width at its start.
    RECT r = Placement(x, y, rClip, m_nWidth);
    if (!IntersectRect(pRect, &r, &rClip)) SetRectEmpty(pRect);
}

BOOL CVntToolTip::CopyFrameRect(UINT nSrcSurface, UINT nDestSurface, int x, int y, const RECT& rClip, RECT* pRect,
                                BYTE /*bMargin*/) {
    CVidMode* pMode = CurrentMode();
    if (pMode == nullptr || pRect == nullptr) return FALSE;
    CSingleLock lock(&m_cs, TRUE);
    // RenderOnSurface reads this copy, so a NextFrame between saving and drawing cannot make the
    // scroll wider than the background that was saved for it.
    m_nDrawnWidth = m_nWidth;
    RECT r = Placement(x, y, rClip, m_nDrawnWidth);
    RECT rSurface = CVidMode::SurfaceRect(pMode->GetSurface(nSrcSurface));
    if (!IntersectRect(pRect, &r, &rClip) || !IntersectRect(pRect, pRect, &rSurface)) {
        SetRectEmpty(pRect);
        // A scroll wholly outside the clip or the surface is no failure: the empty rectangle tells
        // the caller that nothing was saved.
        return TRUE;
    }
    // The save surface holds at most its own size.
    RECT rSave = CVidMode::SurfaceRect(pMode->GetSurface(nDestSurface));
    pRect->right = std::min<LONG>(pRect->right, pRect->left + rSave.right);
    pRect->bottom = std::min<LONG>(pRect->bottom, pRect->top + rSave.bottom);
    RECT rSource = *pRect;
    pMode->BltFastRetry(pMode->GetSurface(nDestSurface), 0, 0, pMode->GetSurface(nSrcSurface), &rSource,
                        DDBLTFAST_WAIT);
    return TRUE;
}

BOOL CVntToolTip::RenderOnSurface(UINT nSurface, int x, int y, const RECT& rClip, CVidPoly* /*pPolys*/, int /*nPolys*/,
                                  DWORD dwFlags, int /*nTransVal*/) {
    // The scroll is composed whole on the mode's FX surface (the strip under
    // the text, the ends over both) and copied to the back surface in one
    // keyed copy. The mode draws it only there: it is stored as a pointer
    // that the surface-less pointer refresh leaves alone.
    CVidVnt* pMode = dynamic_cast<CVidVnt*>(CurrentMode());
    if (pMode == nullptr || nSurface != CVIDVNT_SURFACE_BACK) return FALSE;
    CSingleLock lock(&m_cs, TRUE);
    if (GetResCell() == nullptr) return FALSE;
    const int nLeftWidth = FrameWidth(1, static_cast<SHORT>(m_nLeftFrame));
    const int nRightWidth = FrameWidth(2, static_cast<SHORT>(m_nRightFrame));
    const int hl = nLeftWidth / 2;
    const int hr = nRightWidth / 2;
    const int nStripWidth = FrameWidth(0, 0);
    if (nStripWidth == 0) return FALSE;
    const int D = m_nDrawnWidth;
    const int nWidth = D + hl + hr;
    const int h = FrameHeight(2, static_cast<SHORT>(m_nRightFrame));
    // The scroll has to fit the FX surface in one piece, so a larger one is refused before
    // anything is prepared or locked.
    if (nWidth <= 0 || h <= 0 || nWidth > CVIDVNT_FX_WIDTH || h > CVIDVNT_FX_HEIGHT) return FALSE;
    const RECT rPlace = Placement(x, y, rClip, D);
    const RECT rFx = {0, 0, nWidth, h};
    if (!pMode->PrepareFxSurface(rFx, CVIDCELL_FXPREP_CLEARFILL, POINT{0, 0}, POINT{0, 0}, rClip)) return FALSE;
    if (!pMode->LockFxSurface(rFx, 0)) return FALSE;
    auto drawFrame = [&](SHORT nSequence, WORD nFrame, int xLeft, const RECT& rPartClip) {
        POINT ptCenter = {0, 0};
        GetFrameCenter(&ptCenter, nSequence, static_cast<SHORT>(nFrame), FALSE);
        SetSequence(nSequence);
        SetFrame(static_cast<SHORT>(nFrame));
        // The pointer's render flags (greying) go into the palette here: a
        // draw into a locked surface takes the palette as it stands.
        return RealizeForDraw(dwFlags, !m_bShadowOn) &&
               pMode->RenderCellOnFx(this, xLeft + ptCenter.x, ptCenter.y, rPartClip, 0, dwFlags);
    };
    // The band between the ends, where the strip and the text show.
    const RECT rBand = {hl, 0, hl + D, h};
    // From here to the unlock there is no early return: failures are gathered in this flag, so the
    // FX surface is unlocked on every path. Each drawFrame call stands before the && so that an
    // earlier failure does not skip the later parts.
    BOOL bResult = TRUE;
    if (D > 0) {
        // The strip is centred and cut to the band: a strip of 256 on a scroll of 122 starts at
        // -67, and only its middle shows.
        bResult = drawFrame(0, 0, (nWidth - nStripWidth) / 2, rBand) && bResult;
        if (m_cFont.DemandGlyphs()) {
            const int b = m_cFont.GetBaseline(TRUE);
            const int L = m_cFont.GetLineHeight(TRUE);
            auto drawLine = [&](const CString& sLine, int yBaseline) {
                // A line wider than the band starts at the band's left edge and is cut at the
                // right.
                const int xLine = hl + std::max(0, (D - TextWidth(sLine)) / 2);
                pMode->RenderTextOnFx(&m_cFont, sLine, xLine, yBaseline, rBand, 0, TRUE);
            };
            if (m_sLine2.IsEmpty()) {
                drawLine(m_sLine1, h / 2 + b / 2);
            } else {
                // The two baselines lie one line height apart around the middle. With h = 60, b =
                // 10 and L = 14 they are at 26 and 40, while a single line sits at 35.
                drawLine(m_sLine1, h / 2 - (L - b));
                drawLine(m_sLine2, h / 2 + b);
            }
            m_cFont.ReleaseGlyphs();
        }
    }
    // The ends come last because their inner halves cover the band's edges. With D = 100, a left
    // end of 20 and a right end of 24, the right one spans 98 to 122 and the left one 0 to 20,
    // while the band runs from 10 to 110.
    bResult = drawFrame(2, m_nRightFrame, D + hl - hr, rFx) && bResult;
    bResult = drawFrame(1, m_nLeftFrame, 0, rFx) && bResult;
    // The parts were drawn by moving this cell's own sequence and frame, so both are put back to
    // the strip.
    SetSequence(0);
    SetFrame(0);
    pMode->UnlockFxSurface(0, nullptr, 0);
    if (!pMode->BltFxToBack(rFx, rPlace.left, rPlace.top, 0, 0, rClip, 0)) return FALSE;
    return bResult;
}
