// The text display's strings and lines: construction, breaking strings into
// lines, adding, inserting, changing, querying and removing them. The view
// (scrolling, the mouse, drawing) is in UIControlTextDisplayView.cpp.
#include "ui/UIControlTextDisplay.h"

#include <algorithm>
#include <cstring>

#include "KestraTalvik.h"
#include "base/TkAssert.h"
#include "base/TkUtil.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"

namespace {

// Without a g_pTalvik object the text counts as single-byte.
BOOL IsDoubleByte() { return g_pTalvik != nullptr && g_pTalvik->m_bDBCS; }

// The text without leading and trailing white space.
CString Trimmed(const CString& sText) {
    // The end stops at nStart, so a text of nothing but white space gives an empty string. For "
    // a b \n" nStart becomes 2 and nEnd 5, and Mid(2, 3) gives "a b"; blanks between words stay.
    int nStart = 0;
    int nEnd = sText.GetLength();
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (nStart < nEnd && blank(sText[nStart])) nStart++;
    while (nEnd > nStart && blank(sText[nEnd - 1])) nEnd--;
    return sText.Mid(nStart, nEnd - nStart);
}

// Bytes of the character at p: two for a lead byte with its trail.
int CharBytes(const CString& s, int p) { return IsLeadByte(static_cast<BYTE>(s[p])) && p + 1 < s.GetLength() ? 2 : 1; }

}  // namespace

CUIControlTextDisplay::CUIControlTextDisplay(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord, BOOL bOwnList)
    : CUIControlBase(pPanel, pRecord, FALSE),
      m_rgbHighlightColor(0xFFFFFF),
      m_sSeparator("- "),
      m_nLabelIndentLines(0),
      m_plstStrings(nullptr),
      m_bOwnList(bOwnList),
      m_posTopString(nullptr),
      m_nTopLine(0),
      m_nLineHeight(0),
      m_nVisibleLines(0),
      m_nPixelOffset(0),
      m_nScrollDownCount(0),
      m_nScrollUpCount(0),
      m_bScrollDownContinue(FALSE),
      m_bScrollUpContinue(FALSE),
      m_nMaxStrings(CUICONTROLTEXTDISPLAY_MAX_STRINGS),
      m_nStringCount(0),
      m_nScrollBarId(0xFFFFFFFF),
      m_rgbLabelColor(0xFFFFFF),
      m_rgbBackgroundColor(0),
      m_rgbTextColor(0xFFFFFF),
      m_bLabelFontOwnColors(TRUE),
      m_bTextFontOwnColors(TRUE),
      m_posHighlighted(nullptr),
      m_rgbSavedLabelColor(0xFFFFFF),
      m_rgbSavedTextColor(0xFFFFFF),
      m_bHasLabelFont(FALSE) {
    // A display may stand outside any panel (a chat history's lines are
    // counted in one): it then has no manager, no lock and no double size.
    TK_ASSERT(pRecord != nullptr);
    // A display that does not own its list keeps the pointer null until CopyFrom, which is why
    // methods here test or assert it before use.
    if (bOwnList) m_plstStrings = new CPtrList(10);
    UI_TEXTDISPLAY_INFO cInfo = {};
    // The factory hands a text display only records that carry its fields
    // and name its font.
    if (pRecord->GetTextDisplay(cInfo)) {
        BOOL bDoubleSize = GetManager() != nullptr && GetManager()->m_bDoubleSize;
        m_nScrollBarId = cInfo.m_nScrollBarId;
        m_rgbLabelColor = cInfo.m_rgbLabel;
        m_rgbTextColor = cInfo.m_rgbText;
        m_rgbBackgroundColor = cInfo.m_rgbBackground;
        m_cTextFont.SetResRef(cInfo.m_refTextFont, bDoubleSize, TRUE);
        // Equal text and background colours in the record mean that the font keeps its own
        // colours: SetColor is then not called, and SetItemTextColor asserts that this is not the
        // case.
        m_bTextFontOwnColors = cInfo.m_rgbText == cInfo.m_rgbBackground;
        if (!m_bTextFontOwnColors) m_cTextFont.SetColor(cInfo.m_rgbText, cInfo.m_rgbBackground);
        if (cInfo.m_refLabelFont.IsValid()) {
            m_bHasLabelFont = TRUE;
            m_cLabelFont.SetResRef(cInfo.m_refLabelFont, bDoubleSize, TRUE);
            m_bLabelFontOwnColors = cInfo.m_rgbLabel == cInfo.m_rgbBackground;
            if (!m_bLabelFontOwnColors) m_cLabelFont.SetColor(cInfo.m_rgbLabel, cInfo.m_rgbBackground);
        }
    }
    // Without a label font the labels are measured and drawn in the text
    // font, so the rows are as high as that font alone asks.
    m_nLineHeight = m_cTextFont.GetLineHeight(FALSE);
    // Both fonts share a row, so the taller one sets its height.
    if (m_bHasLabelFont) m_nLineHeight = std::max(m_nLineHeight, m_cLabelFont.GetLineHeight(FALSE));
    SetNeedMouseOver();
    // The pointer highlights the string it is over.
    SetNeedMouseMove();
    // This has to follow the line height above, which GetRowPitch reads. The division drops a
    // partly visible row: a height of 100 with a pitch of 12 gives 8 lines.
    m_nVisibleLines = static_cast<SHORT>(m_nHeight / GetRowPitch());
}

CUIControlTextDisplay::~CUIControlTextDisplay() {
    // A list borrowed through CopyFrom belongs to the other display and is left alone. An owning
    // display never changes m_pListLock, so m_csList is the lock that guards the list freed here.
    if (m_bOwnList && m_plstStrings != nullptr) {
        CSingleLock lock(&m_csList, TRUE);
        while (!m_plstStrings->IsEmpty()) delete static_cast<CTextDisplayLine*>(m_plstStrings->RemoveHead());
        delete m_plstStrings;
        m_plstStrings = nullptr;
    }
}

void CUIControlTextDisplay::SetActive(BYTE bActive) {
    CUIControlBase::SetActive(bActive);
    if (bActive) {
        m_cTextFont.RegisterFont3d();
    } else {
        m_cTextFont.UnregisterFont3d();
    }
}

LONG CUIControlTextDisplay::Margin() const {
    BOOL bDoubleSize = GetManager() != nullptr && GetManager()->m_bDoubleSize;
    return bDoubleSize ? 2 * CUICONTROLTEXTDISPLAY_MARGIN : CUICONTROLTEXTDISPLAY_MARGIN;
}

SHORT CUIControlTextDisplay::GetRowPitch() {
    LONG nPitch = m_nLineHeight;
    // Double-byte text gets extra room between rows, the difference between the text font's line
    // height and its baseline. With a line height of 12 and a baseline of 9 the pitch is 15.
    if (IsDoubleByte()) nPitch += m_cTextFont.GetLineHeight(FALSE) - m_cTextFont.GetBaseline(FALSE);
    // A font that cannot be had measures 0: rows of one pixel keep every
    // division defined.
    return static_cast<SHORT>(std::max<LONG>(nPitch, 1));
}

void CUIControlTextDisplay::InvalidateInPanel() {
    if (m_pPanel != nullptr) {
        RECT r = GetScreenRect();
        m_pPanel->InvalidateRect(&r);
    }
    InvalidateRect();
}

// ---------------------------------------------------------------------------
// Breaking strings into lines

LONG CUIControlTextDisplay::IndentFor(LONG nLine, LONG nLabelIndent, BOOL bInsert) const {
    if (m_nLabelIndentLines != 0) return nLine >= m_nLabelIndentLines ? Margin() : nLabelIndent;
    if (!bInsert && nLine >= 1) return std::min<LONG>(nLabelIndent, CUICONTROLTEXTDISPLAY_MAX_LABEL_INDENT);
    return nLabelIndent;
}

// Returns the number of lines made, which is at least one: both ways of breaking end with an
// unconditional emit, so an empty text still gives one empty line and posFirst is set on return.
// The caller holds the list lock, since lines are linked in as they are found.
LONG CUIControlTextDisplay::BreakIntoLines(const CString& sLabelIn, const CString& sText, DWORD rgbLabelColor,
                                           DWORD rgbTextColor, LONG nMarker, POSITION posInsertAfter,
                                           POSITION& posFirst) {
    const BOOL bInsert = posInsertAfter != nullptr;
    const BOOL bDoubleByte = IsDoubleByte();
    // The glyphs are held over all the measuring below. Each result is kept because only a demand
    // that succeeded is released at the end.
    BOOL bTextHeld = m_cTextFont.DemandGlyphs();
    BOOL bLabelHeld = m_bHasLabelFont && m_cLabelFont.DemandGlyphs();
    CString sLabel = sLabelIn;
    LONG nLabelIndent = Margin();
    if (!sLabel.IsEmpty()) {
        // The separator is added before measuring, so the text starts after it. An empty label
        // gets no separator and its text starts at the margin.
        sLabel += m_sSeparator;
        nLabelIndent += LabelFont().GetTextWidth(sLabel, TRUE);
    }
    const CString sSource = Trimmed(sText);
    LONG n = 0;
    posFirst = nullptr;
    POSITION posLast = posInsertAfter;
    CTextDisplayLine* pFirst = nullptr;

    // Lines are emitted with the indent of their number in the string, so a
    // last line emitted after the loop is indented like the others.
    auto emit = [&](const CString& sLine) {
        // n is both the count of lines so far and the number of the line being made. The lambda
        // captures sLabel by reference, and the code below empties it after a line is emitted,
        // which leaves the label on the first line alone.
        SHORT nIndent = static_cast<SHORT>(IndentFor(n, nLabelIndent, bInsert));
        CTextDisplayLine* pLine =
            new CTextDisplayLine(sLabel, sLine, rgbLabelColor, rgbTextColor, nIndent, static_cast<SHORT>(n), nMarker);
        // When appending, posLast stays null and each line goes to the tail. When inserting it
        // must follow the newest line; otherwise every line would land directly behind
        // posInsertAfter and the string would come out in reverse.
        POSITION pos = posLast == nullptr ? m_plstStrings->AddTail(pLine) : m_plstStrings->InsertAfter(posLast, pLine);
        if (bInsert) posLast = pos;
        if (n == 0) {
            posFirst = pos;
            pFirst = pLine;
        }
        pLine->m_posBoss = posFirst;
        n++;
    };

    // Each word goes onto the line with its blank (none before a line feed);
    // a word that does not fit starts the next line. Single-byte glyphs
    // measure a text as the sum of its bytes' widths, and a line is then the
    // source's bytes from its first word to its last word's blank: the line
    // is kept as that span and its width grows word by word. A zero byte
    // ends a measure, the system font may measure a whole differently from
    // its parts, and double-byte words are cut by characters: those texts
    // build and measure each line as it grows.
    const BOOL bSpans = !bDoubleByte && !m_cTextFont.UsesGdi() &&
                        memchr(static_cast<LPCSTR>(sSource), 0, static_cast<size_t>(sSource.GetLength())) == nullptr;
    // Example with 6 pixels a letter, 4 for the blank, an indent of 3 and a width of 20: in "ab
    // cd" the first word needs 0 + 12 + 3 + 3 = 18 and fits, leaving a line width of 16. "cd"
    // would need 16 + 12 + 6 = 34, so "ab " is emitted and "cd " becomes the second line.
    if (bSpans) {
        const LPCSTR pSource = sSource;
        const int nSource = sSource.GetLength();
        const LONG nBlankWidth = m_cTextFont.GetTextWidth(" ", 1, TRUE);
        // The line: bytes nLineAt to nLineEnd, and a blank past the source's
        // end when its last word is the source's last. An empty line always
        // stands where the next word begins.
        int nLineAt = 0;
        int nLineEnd = 0;
        BOOL bBlankPastEnd = FALSE;
        LONG nLineWidth = 0;
        auto line = [&]() {
            // Mid cannot supply a blank that the trimmed source does not have, so the last word's
            // blank is added by hand.
            CString sLine = sSource.Mid(nLineAt, nLineEnd - nLineAt);
            if (bBlankPastEnd) sLine += ' ';
            return sLine;
        };
        int nAt = 0;
        while (nAt < nSource) {
            // Taken afresh for each word, because n, and with it the indent, may have changed
            // since the last one.
            const LONG nIndent = IndentFor(n, nLabelIndent, bInsert);
            const int nWordAt = nAt;
            int nBreak = nAt;
            while (nBreak < nSource && pSource[nBreak] != ' ' && pSource[nBreak] != '\n') nBreak++;
            const BOOL bLineBreak = nBreak < nSource && pSource[nBreak] == '\n';
            // Steps over the blank or line feed. Two blanks in a row give a word of no width that
            // still adds its blank, so the spacing is kept.
            nAt = nBreak + 1;
            const LONG nWordWidth = m_cTextFont.GetTextWidth(pSource + nWordAt, nBreak - nWordAt, TRUE);
            // The span takes in the blank after the word but not a line feed. The limit matters
            // for the last word, where nBreak equals nSource.
            const int nWordEnd = bLineBreak ? nBreak : std::min(nBreak + 1, nSource);
            const BOOL bWordBlankPastEnd = !bLineBreak && nBreak == nSource;
            const LONG nWithBlank = nWordWidth + (bLineBreak ? 0 : nBlankWidth);
            // The word is tested without its blank, so a blank at the end of a line may stick out
            // past the width while the word itself fits.
            if (nLineWidth + nWordWidth + 3 + nIndent <= m_nWidth) {
                nLineEnd = nWordEnd;
                nLineWidth += nWithBlank;
            } else {
                // A word wider than a whole line stands alone and overflows,
                // with its blank like any other, so that the string's lines
                // put back together (GetString) keep their words apart.
                if (nLineEnd != nLineAt || bBlankPastEnd) {
                    emit(line());
                    sLabel.Empty();
                }
                nLineAt = nWordAt;
                nLineEnd = nWordEnd;
                nLineWidth = nWithBlank;
            }
            // Set only now, because the emit above still needs the flag of the line before this
            // word.
            bBlankPastEnd = bWordBlankPastEnd;
            if (bLineBreak) {
                emit(line());
                // The next line starts behind the line feed. Two feeds in a row give an empty line
                // between: "a\n\nb" becomes "a", "" and "b ".
                nLineAt = nLineEnd = nAt;
                bBlankPastEnd = FALSE;
                nLineWidth = 0;
                sLabel.Empty();
            }
        }
        emit(line());
    } else {
        // Here widths are not added up across words: the line built so far is measured again for
        // each word.
        auto width = [this](const CString& s) { return static_cast<LONG>(m_cTextFont.GetTextWidth(s, TRUE)); };
        CString sRest = sSource;
        CString sLine;
        while (!sRest.IsEmpty()) {
            const LONG nIndent = IndentFor(n, nLabelIndent, bInsert);
            CString sWord;
            BOOL bLineBreak = FALSE;
            int nBreak = -1;
            for (int p = 0; p < sRest.GetLength(); p++) {
                if (sRest[p] == ' ' || sRest[p] == '\n') {
                    nBreak = p;
                    break;
                }
            }
            // Each pass takes one word and its separator off sRest, so the rest always gets
            // shorter and the loop ends.
            if (nBreak < 0) {
                sWord = sRest;
                sRest.Empty();
            } else {
                sWord = sRest.Left(nBreak);
                bLineBreak = sRest[nBreak] == '\n';
                sRest = sRest.Mid(nBreak + 1);
            }
            if (width(sLine) + width(sWord) + 3 + nIndent <= m_nWidth) {
                sLine += sWord;
                if (!bLineBreak) sLine += ' ';
            } else if (sLine.IsEmpty()) {
                // A word wider than a whole line stands alone (see above).
                sLine = sWord;
                if (!bLineBreak) sLine += ' ';
                sWord.Empty();
            } else {
                // Double-byte text may have no blanks to break at, so it can be cut between
                // characters. CharBytes keeps a lead byte and its trail byte on the same line.
                if (bDoubleByte) {
                    // A word too wide for a line of its own first fills up the current line with
                    // as many whole characters as fit; what is left starts the next line and may
                    // be cut again when the next word arrives.
                    if (width(sWord) + 3 + nIndent > m_nWidth) {
                        int p = 0;
                        while (p < sWord.GetLength()) {
                            int k = CharBytes(sWord, p);
                            if (width(sLine + sWord.Left(p + k)) + 3 + nIndent > m_nWidth) break;
                            p += k;
                        }
                        sLine += sWord.Left(p);
                        sWord = sWord.Mid(p);
                    }
                    // The line itself can be too wide here: it may be a lone overlong word, or its
                    // closing blank may overhang because the fit test leaves it out. The
                    // characters past the limit move to the front of what goes onto the next line.
                    if (width(sLine) > m_nWidth - 3 - nIndent) {
                        int p = 0;
                        while (p < sLine.GetLength()) {
                            int k = CharBytes(sLine, p);
                            if (width(sLine.Left(p + k)) > m_nWidth - 3 - nIndent) break;
                            p += k;
                        }
                        sWord = sLine.Mid(p) + sWord;
                        sLine = sLine.Left(p);
                    }
                }
                emit(sLine);
                sLine = sWord;
                if (!bLineBreak) sLine += ' ';
                sLabel.Empty();
            }
            // This also runs after a wrap, so a word that starts a new line and is followed by a
            // line feed makes two lines in one pass: the full one, then its own.
            if (bLineBreak) {
                emit(sLine);
                sLine.Empty();
                sLabel.Empty();
            }
        }
        emit(sLine);
    }
    // The total is known only after the last emit. pFirst cannot be null here, since that emit
    // always runs.
    pFirst->m_nLineCount = n;
    if (bTextHeld) m_cTextFont.ReleaseGlyphs();
    if (bLabelHeld) m_cLabelFont.ReleaseGlyphs();
    return n;
}

// ---------------------------------------------------------------------------
// Adding, inserting, removing

POSITION CUIControlTextDisplay::DisplayString(const CString& sLabel, const CString& sText, DWORD rgbLabelColor,
                                              DWORD rgbTextColor, LONG nMarker, BOOL bToTop) {
    POSITION posFirst = nullptr;
    {
        CSingleLock lock(GetUILock(), TRUE);
        TK_ASSERT(m_plstStrings != nullptr);
        // Room is made before the new string is added, so the count does not pass the limit.
        // RemoveString lowers m_nStringCount itself.
        if (m_nStringCount >= m_nMaxStrings && !m_plstStrings->IsEmpty())
            RemoveString(m_plstStrings->GetHeadPosition());
        // Counted after the removal, because the index arithmetic below needs the number of lines
        // directly in front of the new string.
        const LONG nBefore = m_plstStrings->GetCount();
        LONG nNew;
        {
            // Only the linking needs the list lock; the UI lock is already held, which keeps the
            // lock order.
            CSingleLock lockList(m_pListLock, TRUE);
            nNew = BreakIntoLines(sLabel, sText, rgbLabelColor, rgbTextColor, nMarker, nullptr, posFirst);
        }
        const LONG nLines = m_plstStrings->GetCount();
        m_nScrollDownCount = 0;
        // Only the lowest byte of bToTop decides. The first string in an empty list also goes to
        // the top, as there is no older view to scroll from.
        if ((bToTop & 0xFF) != 0 || nBefore == 0) {
            m_posTopString = posFirst;
            // The new lines are the last ones, so their first index is the total less their
            // number: 13 lines with 3 new ones give 10.
            m_nTopLine = static_cast<SHORT>(nLines - nNew);
            UpdateScrollBar();
        } else if (!IsScrollBarDragging() && nLines - m_nTopLine > m_nVisibleLines) {
            // The view first jumps to the last page of the old lines, then the new ones are left
            // to the smooth scroll. With 20 old lines, 8 visible and 3 new ones, the top becomes
            // 12 and the scroll count 3; with 12 new ones the count stops at a page, 8.
            m_nTopLine = static_cast<SHORT>(std::max<LONG>(nBefore - m_nVisibleLines, 0));
            UpdateScrollBar();
            m_posTopString = m_plstStrings->FindIndex(m_nTopLine);
            m_nScrollDownCount = static_cast<BYTE>(std::min<LONG>(m_nVisibleLines, nNew));
        }
        m_nStringCount++;
        m_nPixelOffset = 0;
        m_nScrollUpCount = 0;
    }
    if (m_bActive) InvalidateInPanel();
    return posFirst;
}

POSITION CUIControlTextDisplay::InsertString(POSITION posAfter, const CString& sLabel, const CString& sText,
                                             DWORD rgbLabelColor, DWORD rgbTextColor, LONG nMarker) {
    POSITION posFirst = nullptr;
    {
        CSingleLock lock(GetUILock(), TRUE);
        TK_ASSERT(m_plstStrings != nullptr);
        TK_ASSERT(posAfter != nullptr);
        // posAfter may be any line of its string. The walk below goes on to that string's last
        // line, so the new string cannot split it.
        POSITION posBoss = LineAt(posAfter)->m_posBoss;
        POSITION posLast = posAfter;
        for (POSITION pos = posAfter;;) {
            m_plstStrings->GetNext(pos);
            if (pos == nullptr || LineAt(pos)->m_posBoss != posBoss) break;
            posLast = pos;
        }
        {
            CSingleLock lockList(m_pListLock, TRUE);
            // posLast is not null, which makes BreakIntoLines link behind it and use the indents
            // of an inserted string.
            BreakIntoLines(sLabel, sText, rgbLabelColor, rgbTextColor, nMarker, posLast, posFirst);
        }
        m_nStringCount++;
        // Here the limit is applied after the insertion. The new string stands behind another one,
        // so it is never the head that is removed, and posFirst stays valid for the caller.
        if (m_nStringCount > m_nMaxStrings) RemoveString(m_plstStrings->GetHeadPosition());
        // m_posTopString still names its line, but lines put in or taken out ahead of it have
        // moved that line's index.
        UpdateTopLineIndex();
    }
    InvalidateInPanel();
    return posFirst;
}

// Takes the position of a string's first line; the string count goes down by one per call.
// DisplayString and InsertString call it with the UI lock already held, which works because that
// lock is re-entrant.
void CUIControlTextDisplay::RemoveString(POSITION posBossItem) {
    {
        CSingleLock lock(GetUILock(), TRUE);
        TK_ASSERT(posBossItem != nullptr && m_plstStrings != nullptr);
        {
            CSingleLock lockList(m_pListLock, TRUE);
            POSITION pos = posBossItem;
            // After the first pass posBossItem points to a removed entry. From then on it is only
            // compared as a value, never followed.
            while (pos != nullptr && LineAt(pos)->m_posBoss == posBossItem) {
                POSITION posThis = pos;
                // pos has to move on before the entry is removed, because RemoveAt makes that
                // position invalid.
                m_plstStrings->GetNext(pos);
                // If the top line is among those removed, the top slides along to the line after
                // the string, or to null when the string was the last one. The null case is caught
                // below by going back to the head.
                if (posThis == m_posTopString) m_posTopString = pos;
                delete LineAt(posThis);
                m_plstStrings->RemoveAt(posThis);
            }
            m_nStringCount--;
            if (m_plstStrings->IsEmpty()) {
                m_posTopString = nullptr;
                m_nTopLine = 0;
            }
        }
        if (!m_plstStrings->IsEmpty()) {
            if (m_posTopString == nullptr) m_posTopString = m_plstStrings->GetHeadPosition();
            UpdateTopLineIndex();
        }
        // The remembered position would now dangle, and ClearHighlight would follow it. No colours
        // need restoring, since the lines are gone.
        if (m_posHighlighted == posBossItem) m_posHighlighted = nullptr;
    }
    InvalidateInPanel();
}

void CUIControlTextDisplay::RemoveAll() {
    {
        CSingleLock lock(GetUILock(), TRUE);
        // A display without a list passes through here and just has its view state reset.
        if (m_plstStrings != nullptr) {
            CSingleLock lockList(m_pListLock, TRUE);
            while (!m_plstStrings->IsEmpty()) delete static_cast<CTextDisplayLine*>(m_plstStrings->RemoveHead());
        }
        m_posTopString = nullptr;
        m_nTopLine = 0;
        m_posHighlighted = nullptr;
        m_nStringCount = 0;
    }
    InvalidateInPanel();
}

// ---------------------------------------------------------------------------
// Highlight and per-string changes

void CUIControlTextDisplay::SetHighlight(POSITION posBossItem) {
    {
        CSingleLock lock(GetUILock(), TRUE);
        // Highlighting the same string twice would save the highlight colour as the original and
        // lose the real one.
        if (posBossItem == m_posHighlighted) return;
        TK_ASSERT(posBossItem != nullptr);
        for (POSITION pos = posBossItem; pos != nullptr && LineAt(pos)->m_posBoss == posBossItem;) {
            CTextDisplayLine* pLine = static_cast<CTextDisplayLine*>(m_plstStrings->GetNext(pos));
            // One saved pair is enough because the lines of a string share their colours. It
            // serves one string at a time, so a highlight on another string has to be cleared
            // before this call.
            m_rgbSavedLabelColor = pLine->m_rgbLabelColor;
            m_rgbSavedTextColor = pLine->m_rgbTextColor;
            pLine->m_rgbLabelColor = m_rgbHighlightColor;
            pLine->m_rgbTextColor = m_rgbHighlightColor;
        }
        m_posHighlighted = posBossItem;
    }
    InvalidateRect();
}

void CUIControlTextDisplay::ClearHighlight() {
    {
        CSingleLock lock(GetUILock(), TRUE);
        if (m_posHighlighted == nullptr) return;
        for (POSITION pos = m_posHighlighted; pos != nullptr && LineAt(pos)->m_posBoss == m_posHighlighted;) {
            CTextDisplayLine* pLine = static_cast<CTextDisplayLine*>(m_plstStrings->GetNext(pos));
            pLine->m_rgbLabelColor = m_rgbSavedLabelColor;
            pLine->m_rgbTextColor = m_rgbSavedTextColor;
        }
        m_posHighlighted = nullptr;
    }
    InvalidateRect();
}

void CUIControlTextDisplay::SetItemLabelColor(POSITION posBossItem, DWORD rgbColor) {
    {
        CSingleLock lock(GetUILock(), TRUE);
        TK_ASSERT(!LabelFontOwnColors() && posBossItem != nullptr);
        // A highlighted string keeps the highlight colour on screen. The new colour goes to the
        // saved one, which ClearHighlight puts back later, so there is nothing to redraw now.
        if (posBossItem == m_posHighlighted) {
            m_rgbSavedLabelColor = rgbColor;
            return;
        }
        for (POSITION pos = posBossItem; pos != nullptr && LineAt(pos)->m_posBoss == posBossItem;) {
            static_cast<CTextDisplayLine*>(m_plstStrings->GetNext(pos))->m_rgbLabelColor = rgbColor;
        }
    }
    InvalidateInPanel();
}

void CUIControlTextDisplay::SetItemTextColor(POSITION posBossItem, DWORD rgbColor) {
    {
        CSingleLock lock(GetUILock(), TRUE);
        TK_ASSERT(!m_bTextFontOwnColors && posBossItem != nullptr);
        // As with the label colour, a highlighted string takes the new colour only when its
        // highlight ends.
        if (posBossItem == m_posHighlighted) {
            m_rgbSavedTextColor = rgbColor;
            return;
        }
        for (POSITION pos = posBossItem; pos != nullptr && LineAt(pos)->m_posBoss == posBossItem;) {
            static_cast<CTextDisplayLine*>(m_plstStrings->GetNext(pos))->m_rgbTextColor = rgbColor;
        }
    }
    InvalidateInPanel();
}

void CUIControlTextDisplay::SetItemMarker(POSITION posBossItem, LONG nMarker) {
    CSingleLock lock(GetUILock(), TRUE);
    TK_ASSERT(posBossItem != nullptr);
    // The marker goes on each line, as BreakIntoLines does it, so that any line of the string can
    // answer for it.
    for (POSITION pos = posBossItem; pos != nullptr && LineAt(pos)->m_posBoss == posBossItem;) {
        static_cast<CTextDisplayLine*>(m_plstStrings->GetNext(pos))->m_nMarker = nMarker;
    }
}

// The text is neither trimmed nor broken again, and the number of lines stays as it was, so this
// suits strings that take up a single line.
void CUIControlTextDisplay::SetItemText(POSITION posBossItem, const CString& sText) {
    {
        CSingleLock lock(GetUILock(), TRUE);
        TK_ASSERT(posBossItem != nullptr);
        for (POSITION pos = posBossItem; pos != nullptr && LineAt(pos)->m_posBoss == posBossItem;) {
            static_cast<CTextDisplayLine*>(m_plstStrings->GetNext(pos))->m_sText = sText;
        }
    }
    InvalidateInPanel();
}

// The label is stored as given, without m_sSeparator, and the indent measured for the old label
// stays. A caller that wants the separator passes it along.
void CUIControlTextDisplay::SetItemLabel(POSITION posBossItem, const CString& sLabel) {
    {
        CSingleLock lock(GetUILock(), TRUE);
        TK_ASSERT(posBossItem != nullptr);
        for (POSITION pos = posBossItem; pos != nullptr && LineAt(pos)->m_posBoss == posBossItem;) {
            static_cast<CTextDisplayLine*>(m_plstStrings->GetNext(pos))->m_sLabel = sLabel;
        }
    }
    InvalidateInPanel();
}

// ---------------------------------------------------------------------------
// Queries

LONG CUIControlTextDisplay::GetStringLineCount(POSITION posBossItem) {
    CSingleLock lock(GetUILock(), TRUE);
    // Only a first line holds the count; the others hold 0, so a position from the middle of a
    // string is refused.
    TK_ASSERT(LineAt(posBossItem)->GetBossPos() == posBossItem);
    return LineAt(posBossItem)->m_nLineCount;
}

POSITION CUIControlTextDisplay::GetStringPosition(LONG nString) {
    CSingleLock lock(GetUILock(), TRUE);
    if (m_plstStrings == nullptr || nString < 0) return nullptr;
    LONG n = 0;
    for (POSITION pos = m_plstStrings->GetHeadPosition(); pos != nullptr; m_plstStrings->GetNext(pos)) {
        // Strings are counted from 0 by their first lines, the ones that are their own boss. The
        // walk starts at the head each time, so its cost grows with the number of lines.
        if (LineAt(pos)->m_posBoss != pos) continue;
        if (n++ == nString) return pos;
    }
    return nullptr;
}

BOOL CUIControlTextDisplay::GetString(LONG nString, CString& sLabel, CString& sText) {
    CSingleLock lock(GetUILock(), TRUE);
    sLabel.Empty();
    sText.Empty();
    POSITION posBoss = GetStringPosition(nString);
    if (posBoss == nullptr) return FALSE;
    // The stored label has its separator: a string added with the label "Ann" and the default
    // separator gives "Ann- ".
    sLabel = LineAt(posBoss)->m_sLabel;
    // The lines carry the blanks after their words, so plain joining keeps the words apart. "ab
    // cd", broken or not, comes back as "ab cd " with a blank at the end.
    for (POSITION pos = posBoss; pos != nullptr && LineAt(pos)->m_posBoss == posBoss;) {
        sText += static_cast<CTextDisplayLine*>(m_plstStrings->GetNext(pos))->m_sText;
    }
    return TRUE;
}

BOOL CUIControlTextDisplay::GetStringTextColor(LONG nString, DWORD& rgbColor) {
    CSingleLock lock(GetUILock(), TRUE);
    POSITION posBoss = GetStringPosition(nString);
    // When there is no such string the caller still gets a usable colour, white, along with FALSE.
    rgbColor = posBoss != nullptr ? LineAt(posBoss)->m_rgbTextColor : 0xFFFFFF;
    return posBoss != nullptr;
}

POSITION CUIControlTextDisplay::GetLinePosition(LONG nLine) {
    CSingleLock lock(GetUILock(), TRUE);
    return m_plstStrings != nullptr ? m_plstStrings->FindIndex(nLine) : nullptr;
}

// The line must exist; use GetLineStringIndex where the number may be out of range.
POSITION CUIControlTextDisplay::GetLineBossPosition(LONG nLine) {
    CSingleLock lock(GetUILock(), TRUE);
    POSITION pos = GetLinePosition(nLine);
    TK_ASSERT(pos != nullptr);
    return LineAt(pos)->m_posBoss;
}

LONG CUIControlTextDisplay::GetLineStringIndex(LONG nLine) {
    CSingleLock lock(GetUILock(), TRUE);
    POSITION posLine = nLine >= 0 ? GetLinePosition(nLine) : nullptr;
    if (posLine == nullptr) return -1;
    const POSITION posBoss = LineAt(posLine)->m_posBoss;
    LONG n = 0;
    for (POSITION pos = m_plstStrings->GetHeadPosition(); pos != nullptr; m_plstStrings->GetNext(pos)) {
        if (pos == posBoss) return n;
        if (LineAt(pos)->m_posBoss == pos) n++;
    }
    return -1;
}

void CUIControlTextDisplay::GetLineText(LONG nLine, CString& sText) {
    CSingleLock lock(GetUILock(), TRUE);
    POSITION pos = GetLinePosition(nLine);
    TK_ASSERT(pos != nullptr);
    sText = LineAt(pos)->m_sText;
}

// ---------------------------------------------------------------------------
// Sharing another display's lines

void CUIControlTextDisplay::CopyFrom(CUIControlTextDisplay* pOldDisplay) {
    CSingleLock lock(GetUILock(), TRUE);
    if (pOldDisplay == nullptr) return;
    // List and lock are taken over together: drawing the other display's lines under this
    // display's own lock would not keep the owner from deleting them meanwhile.
    if (!m_bOwnList) {
        m_plstStrings = pOldDisplay->m_plstStrings;
        m_pListLock = pOldDisplay->m_pListLock;
    }
    m_nStringCount = pOldDisplay->m_nStringCount;
    // A highlight is not taken over, because the colours saved for it are not copied either.
    m_posHighlighted = nullptr;
    if (pOldDisplay == this || m_plstStrings == nullptr) return;
    if (m_plstStrings->IsEmpty()) {
        m_posTopString = nullptr;
    } else {
        TK_ASSERT(pOldDisplay->m_posTopString != nullptr);
        const LONG nLines = m_plstStrings->GetCount();
        POSITION pos = pOldDisplay->m_posTopString;
        // A smaller display goes down from the old top to the old bottom line, then back up by its
        // own height. With the old top at 20 of 40 lines, 10 visible before and 4 now, it goes to
        // 29 and back to 26, and shows 26 to 29.
        if (m_nHeight < pOldDisplay->m_nHeight) {
            // The other display's bottom line stays at the bottom.
            for (LONG i = 0; i < pOldDisplay->m_nVisibleLines - 1; i++) {
                POSITION posNext = pos;
                m_plstStrings->GetNext(posNext);
                if (posNext == nullptr) break;
                pos = posNext;
            }
            // It stops early at the head of the list, so a short list is shown from its first
            // line.
            for (LONG i = 0; i < std::min<LONG>(m_nVisibleLines - 1, nLines - 1); i++) {
                POSITION posPrev = pos;
                m_plstStrings->GetPrev(posPrev);
                if (posPrev == nullptr) break;
                pos = posPrev;
            }
        } else {
            // The top line stays in view and the display is filled.
            LONG nBelow = 0;
            for (POSITION p = pos; p != nullptr; m_plstStrings->GetNext(p)) nBelow++;
            // The count included the top line itself; what is left is the number of lines below
            // it.
            nBelow--;
            // The top moves up only while the lines below it do not fill the view. With 12 lines,
            // the old top at 8 and 10 visible lines, 3 lie below; six steps up give 9 below and a
            // top of 2.
            while (nBelow < m_nVisibleLines - 1 && nBelow < nLines - 1) {
                POSITION posPrev = pos;
                m_plstStrings->GetPrev(posPrev);
                if (posPrev == nullptr) break;
                pos = posPrev;
                nBelow++;
            }
        }
        m_posTopString = pos;
    }
    // The top was found by position, so its line index has to be brought in step last.
    UpdateTopLineIndex();
}
