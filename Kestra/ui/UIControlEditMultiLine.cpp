#include "ui/UIControlEditMultiLine.h"

#include <algorithm>
#include <cstring>

#include "KestraTalvik.h"
#include "TkIme.h"
#include "WinClipboard.h"
#include "WinMessages.h"
#include "base/TkAssert.h"
#include "base/TkUtil.h"
#include "screens/KestraScreenDoor.h"
#include "ui/UIControlEdit.h"
#include "ui/UIControlScrollBar.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"
#include "video/TkVidVnt.h"

namespace {

BOOL IsDoubleByte() { return g_pTalvik != nullptr && g_pTalvik->m_bDBCS; }

BOOL IsBreak(char c) { return c == '\n' || c == '\r'; }

BOOL IsSeparator(char c) { return c == '\n' || c == '\r' || c == ' '; }

}  // namespace

CUIControlEditMultiLine::CUIControlEditMultiLine(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord,
                                                 BOOL bRestoreOnOutsideClick)
    : CUIControlEditBase(pPanel, pRecord, bRestoreOnOutsideClick),
      m_nCaret(-1),
      m_nTopLine(0),
      m_bMetricsNeeded(TRUE),
      m_nVisibleLines(0),
      m_nLineCount(0) {
    ReadRecord(pRecord, FALSE);
}

CUIControlEditMultiLine::~CUIControlEditMultiLine() {}

void CUIControlEditMultiLine::SetTextColor(DWORD rgbForeground, DWORD rgbBackground) {
    CSingleLock lock(GetUILock(), TRUE);
    m_cVidFont.SetColor(rgbForeground, rgbBackground);
}

SHORT CUIControlEditMultiLine::LineHeight() { return m_cVidFont.GetLineHeight(FALSE); }

void CUIControlEditMultiLine::ComputeMetrics() {
    if (!m_bMetricsNeeded) return;
    m_cVidFont.PrepareFont3d(FALSE);
    // A font that cannot be had measures 0: one-pixel rows keep the
    // division defined.
    LONG nLineHeight = std::max<LONG>(LineHeight(), 1);
    m_nVisibleLines = std::max<LONG>((m_nHeight - m_nTextY) / nLineHeight, 0);
    m_bMetricsNeeded = FALSE;
}

std::vector<CUIControlEditMultiLine::SLine> CUIControlEditMultiLine::Lines() const {
    std::vector<SLine> lLines;
    const LONG nLength = m_sText.GetLength();
    LONG nStart = 0;
    for (LONG i = 0; i < nLength; i++) {
        if (!IsBreak(m_sText[i])) continue;
        lLines.push_back(SLine{nStart, i});
        nStart = i + 1;
    }
    // The last line: the rest of the text, or the empty line after a break.
    lLines.push_back(SLine{nStart, nLength});
    return lLines;
}

LONG CUIControlEditMultiLine::CaretLine() const {
    std::vector<SLine> lLines = Lines();
    for (size_t i = 0; i < lLines.size(); i++) {
        if (m_nCaret >= lLines[i].m_nStart && m_nCaret <= lLines[i].m_nEnd) return static_cast<LONG>(i);
    }
    return static_cast<LONG>(lLines.size()) - 1;
}

// ---------------------------------------------------------------------------
// Wrapping

LONG CUIControlEditMultiLine::Reflow(BOOL bQuick) {
    ComputeMetrics();
    BOOL bHeld = m_cVidFont.DemandGlyphs();
    auto width = [this](const CString& s) { return static_cast<LONG>(m_cVidFont.GetTextWidth(s, TRUE)); };
    SIZE s = TextArea();
    const LONG nWidth = std::min<LONG>(s.cx, m_nWidth - m_nTextX) - CUICONTROLEDITMULTILINE_WRAP_MARGIN;
    if (bQuick && m_nCaret == m_sText.GetLength()) {
        LONG nLast = -1;
        for (LONG i = 0; i < m_sText.GetLength(); i++) {
            if (IsBreak(m_sText[i])) nLast = i;
        }
        if (width(m_sText.Mid(nLast + 1)) < nWidth) {
            if (bHeld) m_cVidFont.ReleaseGlyphs();
            return m_nLineCount;
        }
    }
    CString sPlain;
    LONG nCaret = m_nCaret;
    for (LONG i = 0; i < m_sText.GetLength(); i++) {
        if (m_sText[i] == '\r') {
            if (i < m_nCaret) nCaret--;
            continue;
        }
        sPlain += m_sText[i];
    }
    m_sText = sPlain;
    m_nCaret = nCaret;
    LONG nLines = 0;
    LONG nStart = 0;
    while (nStart < m_sText.GetLength()) {
        LONG p = m_sText.Find('\n', nStart);
        p = p < 0 ? m_sText.GetLength() - nStart : p - nStart;
        CString sLine = m_sText.Mid(nStart, p);
        if (width(sLine) < nWidth) {
            nStart = std::min<LONG>(nStart + p + 1, m_sText.GetLength());
            nLines++;
            continue;
        }
        // Keep the bytes that stay narrower than the width, and the byte
        // after them (a blank at the break stays at the end of its line);
        // at least one character, however narrow the area.
        LONG n = sLine.GetLength();
        while (n > 0 && width(sLine.Left(n)) >= nWidth) {
            LONG nBlank = sLine.Left(n).ReverseFind(' ');
            n = nBlank > 0 ? nBlank : n - 1;
        }
        LONG nAt = nStart + n + 1;
        if (nAt >= nStart + p) {
            // The line ends there anyway: a soft break would only add an
            // empty line after it.
            nStart = std::min<LONG>(nStart + p + 1, m_sText.GetLength());
            nLines++;
            continue;
        }
        m_sText = m_sText.Left(nAt) + "\r" + m_sText.Mid(nAt);
        if (nAt < m_nCaret) m_nCaret++;
        // The next line begins after the soft break.
        nStart = std::min<LONG>(nAt + 1, m_sText.GetLength());
        nLines++;
    }
    if (!m_sText.IsEmpty() && m_sText[m_sText.GetLength() - 1] == '\n') nLines++;
    m_nLineCount = nLines;
    ScrollToCaret();
    if (m_nCaret > m_sText.GetLength()) m_nCaret = m_sText.GetLength();
    if (bHeld) m_cVidFont.ReleaseGlyphs();
    return m_nLineCount;
}

void CUIControlEditMultiLine::ScrollToCaret() {
    if (m_nLineCount <= m_nVisibleLines) {
        m_nTopLine = 0;
        return;
    }
    if (m_nCaret >= m_sText.GetLength()) {
        m_nTopLine = m_nLineCount - m_nVisibleLines;
        return;
    }
    LONG L = CaretLine();
    if (m_nTopLine < L && L < m_nTopLine + m_nVisibleLines) {
        if (m_nLineCount - m_nTopLine >= m_nVisibleLines) return;
        m_nTopLine = m_nLineCount - m_nVisibleLines;
    }
    if (m_nTopLine < L) {
        m_nTopLine = std::max<LONG>(L - m_nVisibleLines + 1, 0);
    } else {
        m_nTopLine = L;
    }
}

// ---------------------------------------------------------------------------
// Text

CString CUIControlEditMultiLine::GetText() {
    CSingleLock lock(GetUILock(), TRUE);
    CString s;
    for (LONG i = 0; i < m_sText.GetLength(); i++) {
        if (m_sText[i] != '\r') s += m_sText[i];
    }
    return s;
}

void CUIControlEditMultiLine::SetText(const CString& sText) {
    {
        CSingleLock lock(GetUILock(), TRUE);
        // The text as the owner knows it, without the field's soft breaks.
        if (sText == GetText()) return;
        m_sText = sText;
        m_nCaret = 0;
        // An emptied field wraps and redraws as any other: its line count
        // would otherwise stay that of the old text.
        Reflow(FALSE);
    }
    InvalidateRect();
}

void CUIControlEditMultiLine::DeleteText(LONG nPosition, LONG nCount) {
    {
        CSingleLock lock(GetUILock(), TRUE);
        const LONG nLength = m_sText.GetLength();
        nPosition = std::min(nPosition, nLength);
        if (nPosition + nCount > nLength) nCount = nLength - std::max<LONG>(nPosition, 0);
        if (nCount < 1) {
            m_sText = nPosition < 1 ? CString() : m_sText.Left(nPosition);
        } else if (nPosition < 1) {
            m_sText = m_sText.Mid(nCount);
        } else {
            m_sText.Delete(nPosition, nCount);
        }
        m_nCaret = std::min<LONG>(m_nCaret, m_sText.GetLength());
        Reflow(FALSE);
    }
    InvalidateRect();
}

void CUIControlEditMultiLine::InsertText(const CString& sInsert) {
    if (m_nCaret < 0 || m_nCaret > m_sText.GetLength()) m_nCaret = m_sText.GetLength();
    m_sText = m_sText.Left(m_nCaret) + sInsert + m_sText.Mid(m_nCaret);
    m_nCaret += sInsert.GetLength();
    Reflow(TRUE);
}

void CUIControlEditMultiLine::SetFocus() {
    {
        CSingleLock lock(GetUILock(), TRUE);
        m_bEditing = TRUE;
        m_sBackup = m_sText;
    }
    InvalidateRect();
    if (OwnerScreen() != nullptr) OwnerScreen()->BeginTextEntry(m_nInputMode);
}

void CUIControlEditMultiLine::KillFocus() {
    if (OwnerScreen() != nullptr) OwnerScreen()->EndTextEntry();
    {
        CSingleLock lock(GetUILock(), TRUE);
        m_bEditing = FALSE;
    }
    InvalidateRect();
}

// ---------------------------------------------------------------------------
// The mouse

BOOL CUIControlEditMultiLine::OnLButtonDown(int x, int y) {
    if (!m_bActive) return FALSE;
    CSingleLock lock(GetUILock(), TRUE);
    x -= m_nX + m_nTextX;
    y -= m_nY + m_nTextY;
    SIZE s = TextArea();
    if (!(x >= 0 && x < s.cx && y >= 0 && y < s.cy)) {
        if (m_bEditing) {
            if (m_bRestoreOnOutsideClick) m_sText = m_sBackup;
            EndEditing();
        }
        return TRUE;
    }
    if (!m_bEditing) {
        CUIManager* pManager = GetManager();
        if (pManager != nullptr) pManager->SetCapture(this, CUIMANAGER_CAPTURE_KEYBOARD);
    }
    ComputeMetrics();
    BOOL bHeld = m_cVidFont.DemandGlyphs();
    LONG nRow = std::min<LONG>(y / std::max<LONG>(LineHeight(), 1), m_nVisibleLines);
    LONG nTarget = std::min<LONG>(nRow + m_nTopLine, m_nLineCount);
    std::vector<SLine> lLines = Lines();
    // A row below the last line walks off the end of the text.
    if (nTarget >= static_cast<LONG>(lLines.size())) {
        m_nCaret = m_sText.GetLength();
    } else {
        const SLine& l = lLines[nTarget];
        CString sLine = m_sText.Mid(l.m_nStart, l.m_nEnd - l.m_nStart);
        LONG q = sLine.GetLength();
        if (m_cVidFont.GetTextWidth(sLine, TRUE) < x) {
            m_nCaret = l.m_nStart + q;
        } else {
            LONG n = 1;
            while (n < q && m_cVidFont.GetTextWidth(sLine.Left(n), TRUE) < x) n++;
            m_nCaret = l.m_nStart + n - 1;
        }
    }
    if (bHeld) m_cVidFont.ReleaseGlyphs();
    InvalidateRect();
    return TRUE;
}

// ---------------------------------------------------------------------------
// Keys

void CUIControlEditMultiLine::MoveToLine(LONG nTarget) {
    std::vector<SLine> lLines = Lines();
    if (nTarget < 0 || nTarget >= static_cast<LONG>(lLines.size())) return;
    BOOL bHeld = m_cVidFont.DemandGlyphs();
    const SLine& lCaret = lLines[CaretLine()];
    LONG w = m_cVidFont.GetTextWidth(m_sText.Mid(lCaret.m_nStart, m_nCaret - lCaret.m_nStart), TRUE);
    const SLine& l = lLines[nTarget];
    CString sLine = m_sText.Mid(l.m_nStart, l.m_nEnd - l.m_nStart);
    LONG q = sLine.GetLength();
    LONG k = 0;
    while (k < q && m_cVidFont.GetTextWidth(sLine.Left(q - k), TRUE) > w) k++;
    m_nCaret = l.m_nStart + q - k;
    if (bHeld) m_cVidFont.ReleaseGlyphs();
}

BOOL CUIControlEditMultiLine::OnCtrlKey(SHORT nKey) {
    const LONG nLength = m_sText.GetLength();
    switch (nKey) {
        case VK_END:
            m_nCaret = nLength;
            ScrollToCaret();
            return TRUE;
        case VK_HOME:
            m_nCaret = 0;
            ScrollToCaret();
            return TRUE;
        case VK_LEFT: {
            if (m_nCaret == 0) return FALSE;
            LONG j = m_nCaret - 1;
            while (j >= 0 && !IsSeparator(m_sText[j])) j--;
            if (j < 0) {
                m_nCaret = 0;
            } else {
                LONG d = m_nCaret - 1 - j;
                BOOL bToStart = FALSE;
                if (d == 0 && m_sText[j] == ' ') {
                    LONG j2 = j - 1;
                    while (j2 >= 0 && !IsSeparator(m_sText[j2])) j2--;
                    if (j2 < 0) {
                        bToStart = TRUE;
                    } else {
                        d = 1 + (j - 1 - j2);
                    }
                } else if (d == 0) {
                    d = 1;
                }
                m_nCaret = bToStart ? 0 : std::max<LONG>(m_nCaret - d, 0);
            }
            ScrollToCaret();
            return TRUE;
        }
        case VK_RIGHT: {
            if (m_nCaret >= nLength) return FALSE;
            LONG j = m_nCaret;
            while (j < nLength && !IsSeparator(m_sText[j])) j++;
            if (j >= nLength) {
                m_nCaret = nLength;
            } else {
                LONG d = j - m_nCaret;
                BOOL bToEnd = FALSE;
                if (d == 0 && m_sText[j] == ' ') {
                    LONG j2 = j + 1;
                    while (j2 < nLength && !IsSeparator(m_sText[j2])) j2++;
                    if (j2 >= nLength) {
                        bToEnd = TRUE;
                    } else {
                        d = j2 - m_nCaret;
                    }
                } else if (d == 0) {
                    d = 1;
                }
                if (bToEnd) {
                    m_nCaret = nLength;
                } else {
                    if (m_nCaret + d < nLength && m_sText[m_nCaret + d] == ' ') d++;
                    m_nCaret = std::min<LONG>(m_nCaret + d, nLength);
                }
            }
            ScrollToCaret();
            return TRUE;
        }
        case 'C':
        case VK_INSERT:
            // The text as the owner knows it: soft breaks are the field's own.
            UIEditCopy(GetText());
            return TRUE;
        case 'V':
            UIEditPaste(m_sText, m_nCaret);
            Reflow(FALSE);
            return TRUE;
        default:
            return FALSE;
    }
}

void CUIControlEditMultiLine::OnKeyDown(SHORT nKey) {
    CSingleLock lock(GetUILock(), TRUE);
    ComputeMetrics();
    if (m_nCaret < 0 || m_nCaret > m_sText.GetLength()) m_nCaret = m_sText.GetLength();
    CKestraScreenDoor* pScreen = OwnerScreen();
    if (IsDoubleByte() && g_bImeOn) {
        CString sResult = ImeTakeResultString();
        if (!sResult.IsEmpty()) InsertText(sResult);
        BOOL bTurnOff = nKey == VK_F4 || (nKey == VK_RETURN && PRIMARYLANGID(GetSystemDefaultLangID()) == LANG_KOREAN);
        if (bTurnOff) {
            ImeTurnOff(g_pTalvik->GetWnd()->GetSafeHwnd());
            if (m_pPanel != nullptr) m_pPanel->InvalidateRect(nullptr);
            if (GetManager() != nullptr) GetManager()->InvalidateRect(nullptr);
        } else {
            InvalidateRect();
        }
        return;
    }
    if (pScreen != nullptr && pScreen->GetSystemKeyMenu()) return;
    const BOOL bShift = pScreen != nullptr && pScreen->GetSystemKeyShift();
    if (pScreen != nullptr && pScreen->GetSystemKeyCtrl()) {
        if (bShift || !OnCtrlKey(nKey)) return;
        InvalidateRect();
        return;
    }
    const LONG nLength = m_sText.GetLength();
    std::vector<SLine> lLines = Lines();
    const LONG L = CaretLine();
    switch (nKey) {
        case VK_BACK:
            if (m_nCaret == 0) return;
            m_nCaret--;
            if (m_sText[m_nCaret] != '\r' && m_sText[m_nCaret] != '\n' && m_nCaret == nLength - 1) {
                m_sText.Delete(m_nCaret, 1);
            } else {
                if (m_sText[m_nCaret] == '\r') {
                    m_sText.Delete(m_nCaret, 1);
                    if (m_nCaret > 0) m_nCaret--;
                }
                if (m_nCaret < m_sText.GetLength()) m_sText.Delete(m_nCaret, 1);
                Reflow(FALSE);
            }
            break;
        case VK_RETURN:
            m_sText = m_sText.Left(m_nCaret) + "\n" + m_sText.Mid(m_nCaret);
            m_nCaret++;
            Reflow(FALSE);
            break;
        case VK_ESCAPE:
            m_sText = m_sBackup;
            EndEditing();
            break;
        case VK_SPACE:
            if (m_nInputMode == CUICONTROLEDIT_MODE_NO_LETTERS) return;
            InsertText(" ");
            break;
        case VK_PRIOR:
            if (m_nTopLine == 0 || L == 0) return;
            m_nTopLine = std::max<LONG>(m_nTopLine - m_nVisibleLines, 0);
            MoveToLine(std::max<LONG>(L - m_nVisibleLines, 0));
            break;
        case VK_NEXT:
            if (m_nLineCount <= m_nTopLine + m_nVisibleLines) return;
            if (L + m_nVisibleLines >= static_cast<LONG>(lLines.size())) return;
            m_nTopLine = std::min<LONG>(m_nTopLine + m_nVisibleLines, m_nLineCount - m_nVisibleLines);
            MoveToLine(L + m_nVisibleLines);
            break;
        case VK_END:
            m_nCaret = lLines[L].m_nEnd;
            ScrollToCaret();
            break;
        case VK_HOME:
            m_nCaret = lLines[L].m_nStart;
            ScrollToCaret();
            break;
        case VK_LEFT:
            if (m_nCaret == 0) return;
            m_nCaret--;
            while (m_nCaret > 0 && m_sText[m_nCaret] == '\r') m_nCaret--;
            ScrollToCaret();
            break;
        case VK_UP:
            if (L == 0) return;
            MoveToLine(L - 1);
            ScrollToCaret();
            break;
        case VK_RIGHT:
            if (m_nCaret >= nLength) return;
            m_nCaret++;
            while (m_nCaret < nLength && m_sText[m_nCaret] == '\r') m_nCaret++;
            ScrollToCaret();
            break;
        case VK_DOWN:
            if (L + 1 >= static_cast<LONG>(lLines.size())) return;
            MoveToLine(L + 1);
            ScrollToCaret();
            break;
        case VK_INSERT:
            if (bShift) {
                UIEditPaste(m_sText, m_nCaret);
                Reflow(FALSE);
            }
            break;
        case VK_DELETE:
            if (m_nCaret >= nLength) return;
            if (m_sText[m_nCaret] == '\r') m_sText.Delete(m_nCaret, 1);
            if (m_nCaret < m_sText.GetLength()) m_sText.Delete(m_nCaret, 1);
            Reflow(FALSE);
            break;
        default: {
            CString sTyped;
            if (!TakeOtherKey(nKey, bShift, FALSE, sTyped)) return;
            if (!sTyped.IsEmpty()) InsertText(sTyped);
            break;
        }
    }
    InvalidateRect();
}

// ---------------------------------------------------------------------------
// Drawing

BOOL CUIControlEditMultiLine::Render(BOOL bForce) {
    if (!IsShown()) return FALSE;
    if (m_nRedraw == 0 && !bForce) return FALSE;
    ComputeMetrics();
    CVidVnt* pVnt =
        g_pKestraTalvik != nullptr ? dynamic_cast<CVidVnt*>(g_pKestraTalvik->GetCurrentVideoMode()) : nullptr;
    if (pVnt == nullptr) return FALSE;
    RECT rControl = GetScreenRect();
    const LONG tx = rControl.left + m_nTextX;
    const LONG ty = rControl.top + m_nTextY;
    SIZE s = TextArea();
    s.cx = std::min<LONG>(s.cx, m_nWidth - m_nTextX);
    s.cy = std::min<LONG>(s.cy, m_nHeight - m_nTextY);
    RECT rText = {tx + 1, ty + 1, tx + 1 + s.cx - 3, ty + 1 + s.cy - 3};
    RECT rClip;
    if (!IntersectRect(&rClip, &rText, &m_rClip)) return FALSE;
    BOOL bHeld = m_cVidFont.DemandGlyphs();
    // A back surface that cannot be locked is not drawn: the redraw count
    // stays, so the next pass tries again.
    if (!pVnt->LockBackSurface(rClip)) {
        if (bHeld) m_cVidFont.ReleaseGlyphs();
        return FALSE;
    }
    RedrawDone();
    const RECT rDraw = {0, 0, rClip.right - rClip.left, rClip.bottom - rClip.top};
    const LONG x = tx + 1 - rClip.left;
    const LONG y = ty + 1 - rClip.top;
    const LONG nLineHeight = LineHeight();
    const LONG nBaseline = m_cVidFont.GetBaseline(TRUE);
    std::vector<SLine> lLines = Lines();
    const LONG nCaretLine = m_nCaret >= 0 ? CaretLine() : -1;
    BOOL bCaretFound = FALSE;
    LONG nCaretX = 0;
    LONG nCaretY = 0;
    for (LONG i = 0; i < static_cast<LONG>(lLines.size()) && i < m_nTopLine + m_nVisibleLines; i++) {
        const SLine& l = lLines[i];
        if (i == nCaretLine && i >= m_nTopLine) {
            nCaretX = m_cVidFont.GetTextWidth(m_sText.Mid(l.m_nStart, m_nCaret - l.m_nStart), TRUE);
            nCaretY = (i - m_nTopLine) * nLineHeight;
            bCaretFound = TRUE;
        }
        if (i < m_nTopLine) continue;
        pVnt->RenderTextOnBack(&m_cVidFont, m_sText.Mid(l.m_nStart, l.m_nEnd - l.m_nStart), x,
                               y + nBaseline + (i - m_nTopLine) * nLineHeight, rDraw, 0, TRUE);
    }
    if (m_bEditing && bCaretFound && m_cCaret.GetResCell() != nullptr) {
        POINT c = {0, 0};
        m_cCaret.GetCurrentFrameCenter(&c, FALSE);
        m_cCaret.ConvertPalette(0);
        pVnt->RenderCellOnBack(&m_cCaret, x + c.x + nCaretX, y + c.y + nCaretY, rDraw, FALSE, 0);
    }
    if (bHeld) m_cVidFont.ReleaseGlyphs();
    pVnt->UnlockBackSurface();
    return TRUE;
}

// ---------------------------------------------------------------------------
// The scrollable kind

CUIControlEditMultiLineScroll::CUIControlEditMultiLineScroll(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlEditMultiLine(pPanel, pRecord, FALSE), m_nScrollBarId(3) {}

void CUIControlEditMultiLineScroll::ScrollToCaretAndUpdate() {
    CSingleLock lock(GetUILock(), TRUE);
    ScrollToCaret();
    UpdateScrollBar();
}

void CUIControlEditMultiLineScroll::UpdateScrollBar() {
    CSingleLock lock(GetUILock(), TRUE);
    if (m_nScrollBarId == 0xFFFFFFFF || m_pPanel == nullptr) return;
    // The layout names the bar by id alone: another kind of control under
    // that id is not told.
    CUIControlScrollBar* pBar = dynamic_cast<CUIControlScrollBar*>(m_pPanel->GetControl(m_nScrollBarId));
    if (pBar != nullptr) {
        pBar->AdjustScrollBar(m_nTopLine, m_nLineCount, m_nVisibleLines);
    }
}

void CUIControlEditMultiLineScroll::ScrollUp() {
    {
        CSingleLock lock(GetUILock(), TRUE);
        m_nTopLine = std::max<LONG>(m_nTopLine - 1, 0);
    }
    InvalidateRect();
}

void CUIControlEditMultiLineScroll::ScrollDown() {
    {
        CSingleLock lock(GetUILock(), TRUE);
        ComputeMetrics();
        m_nTopLine = std::max<LONG>(std::min<LONG>(m_nTopLine + 1, m_nLineCount - m_nVisibleLines), 0);
    }
    InvalidateRect();
}

void CUIControlEditMultiLineScroll::ScrollToPosition(SHORT nPosition, SHORT nRange) {
    {
        CSingleLock lock(GetUILock(), TRUE);
        ComputeMetrics();
        if (m_nLineCount < m_nVisibleLines || nRange == 0) return;
        LONG nTop = static_cast<LONG>(static_cast<float>(nPosition) / static_cast<float>(nRange) *
                                      static_cast<float>(m_nLineCount));
        if (nTop == m_nTopLine || nTop < 0 || nTop >= m_nLineCount - m_nVisibleLines) return;
        m_nTopLine = nTop;
    }
    InvalidateRect();
}

void CUIControlEditMultiLineScroll::PageUp(SHORT nLines) {
    {
        CSingleLock lock(GetUILock(), TRUE);
        ComputeMetrics();
        // A press on the bar's track asks for 0 lines: a whole page.
        LONG n = nLines & 0x7FFF;
        n = n == 0 ? m_nVisibleLines : std::min<LONG>(n, m_nVisibleLines);
        m_nTopLine = std::max<LONG>(m_nTopLine - n, 0);
        UpdateScrollBar();
    }
    InvalidateRect();
}

void CUIControlEditMultiLineScroll::PageDown(SHORT nLines) {
    {
        CSingleLock lock(GetUILock(), TRUE);
        ComputeMetrics();
        if (m_nLineCount < m_nVisibleLines) {
            m_nTopLine = 0;
        } else {
            LONG n = nLines & 0x7FFF;
            n = n == 0 ? m_nVisibleLines : std::min<LONG>(n, m_nVisibleLines);
            m_nTopLine = std::min<LONG>(m_nTopLine + n, m_nLineCount - m_nVisibleLines);
        }
        UpdateScrollBar();
    }
    InvalidateRect();
}
