/*
 * Edits one line of text: keys, the clipboard and input method results change m_sText and the
 * caret, and Render draws the part that starts at m_nFirstVisible. SetFocus keeps a backup and
 * starts the editing; Return hands the text to OnEditReturn, while Escape puts the backup back.
 * Offsets and lengths are bytes, so in a double-byte system the keys must step over both bytes of
 * a character. InsertText, Paste and ScrollToCaret do not take the UI lock themselves; the key
 * handler holds it around them.
 */
#include "ui/UIControlEdit.h"

#include <algorithm>
#include <cstring>

#include "KestraTalvik.h"
#include "TkIme.h"
#include "WinClipboard.h"
#include "WinMessages.h"
#include "base/TkAssert.h"
#include "base/TkUtil.h"
#include "screens/KestraScreenDoor.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"
#include "video/TkVidMode.h"
#include "video/TkVidVnt.h"

namespace {

BOOL IsDoubleByte() { return g_pTalvik != nullptr && g_pTalvik->m_bDBCS; }

HWND MainWindow() { return g_pTalvik != nullptr ? g_pTalvik->GetWnd()->GetSafeHwnd() : nullptr; }

// Rows of the input method's boxes.
const LONG IME_ROW_WIDTH = 255;

// One key with its characters without and with Shift.
struct SPunctuation {
    BYTE m_nKey;
    char m_cPlain;
    char m_cShifted;
};

// The characters are those of a US keyboard; the table does not follow the active layout.
const SPunctuation s_aPunctuation[] = {
    {VK_OEM_1, ';', ':'},      {VK_OEM_PLUS, '=', '+'}, {VK_OEM_COMMA, ',', '<'}, {VK_OEM_MINUS, '-', '_'},
    {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'},    {VK_OEM_3, '`', '~'},     {VK_OEM_4, '[', '{'},
    {VK_OEM_5, '\\', '|'},     {VK_OEM_6, ']', '}'},    {VK_OEM_7, '\'', '"'},
};

}  // namespace

// Letters come back in upper case whatever Shift says, since UIEditLetter settles their case. 0
// means that the key has no character here.
char UIEditKeyCharacter(SHORT nKey, BOOL bShift) {
    // Indexed by the digit: Shift with 2 gives '@', and index 0 holds ')'.
    static const char s_szShiftedDigits[] = ")!@#$%^&*(";
    if (nKey >= 'A' && nKey <= 'Z') return static_cast<char>(nKey);
    int nDigit = -1;
    if (nKey >= '0' && nKey <= '9') nDigit = nKey - '0';
    if (nKey >= VK_NUMPAD0 && nKey <= VK_NUMPAD9) nDigit = nKey - VK_NUMPAD0;
    if (nDigit >= 0) return bShift ? s_szShiftedDigits[nDigit] : static_cast<char>('0' + nDigit);
    switch (nKey) {
        case VK_MULTIPLY:
            return '*';
        case VK_ADD:
            return '+';
        case VK_SUBTRACT:
            return '-';
        case VK_DECIMAL:
            return '.';
        case VK_DIVIDE:
            return '/';
        default:
            break;
    }
    for (const SPunctuation& p : s_aPunctuation) {
        if (p.m_nKey == nKey) return bShift ? p.m_cShifted : p.m_cPlain;
    }
    return 0;
}

// In keyboard case a letter is lower when Shift and Caps Lock agree: neither or both give 'a', one
// alone gives 'A'. The comparisons with FALSE make any two nonzero values count as equal.
// Characters other than A to Z pass unchanged.
char UIEditLetter(char cUpper, WORD nTextCase, BOOL bShift, BOOL bCaps) {
    BOOL bLower = nTextCase == CUICONTROLEDIT_CASE_LOWER ||
                  (nTextCase == CUICONTROLEDIT_CASE_KEYBOARD && (bShift != FALSE) == (bCaps != FALSE));
    return bLower && cUpper >= 'A' && cUpper <= 'Z' ? static_cast<char>(cUpper - 'A' + 'a') : cUpper;
}

BOOL UIEditCopy(const CString& sText) {
    if (!OpenClipboard(nullptr)) return FALSE;
    // CF_TEXT ends with a zero byte, so the terminator is copied too.
    const size_t nSize = static_cast<size_t>(sText.GetLength()) + 1;
    HGLOBAL hMem = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, nSize);
    char* pText = hMem != nullptr ? static_cast<char*>(GlobalLock(hMem)) : nullptr;
    if (pText == nullptr) {
        if (hMem != nullptr) GlobalFree(hMem);
        CloseClipboard();
        return FALSE;
    }
    memcpy(pText, static_cast<LPCSTR>(sText), nSize);
    GlobalUnlock(hMem);
    BOOL bSet = SetClipboardData(CF_TEXT, hMem) != nullptr;
    // After a successful SetClipboardData the system owns the block; it may be freed here only
    // when the call failed.
    if (!bSet) GlobalFree(hMem);
    CloseClipboard();
    return bSet;
}

// Returns the number of bytes inserted, 0 when the clipboard cannot be opened or holds no text.
// The clipboard keeps its block, which is unlocked here but not freed.
LONG UIEditPaste(CString& sText, LONG nCaret) {
    if (!OpenClipboard(nullptr)) return 0;
    LONG nPasted = 0;
    HGLOBAL hMem = GetClipboardData(CF_TEXT);
    const char* pText = hMem != nullptr ? static_cast<const char*>(GlobalLock(hMem)) : nullptr;
    if (pText != nullptr) {
        // The block holds its text up to the first zero byte, and never more
        // than its size.
        CString sPasted(pText, static_cast<int>(strnlen(pText, GlobalSize(hMem))));
        GlobalUnlock(hMem);
        // A caret outside the text appends. Inside it splits: "abcd" with caret 2 and "XY" pasted
        // gives "abXYcd" and returns 2.
        if (nCaret < 0 || nCaret > sText.GetLength()) nCaret = sText.GetLength();
        sText = sText.Left(nCaret) + sPasted + sText.Mid(nCaret);
        nPasted = sPasted.GetLength();
    }
    CloseClipboard();
    return nPasted;
}

CUIControlEdit::CUIControlEdit(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord, BOOL bRestoreOnOutsideClick)
    : CUIControlEditBase(pPanel, pRecord, bRestoreOnOutsideClick),
      m_nX2(0),
      m_nY2(0),
      m_nMaxLength(0),
      m_nCaret(-1),
      m_nFirstVisible(0),
      m_nHistoryCount(1),
      m_nHistoryIndex(1),
      m_bEndEditOnReturn(TRUE),
      m_bFontNotPrepared(TRUE) {
    if (!ReadRecord(pRecord, TRUE)) return;
    // Doubled size shifts the record's coordinates by one bit, so 10 becomes 20.
    const int nShift = m_pPanel->m_pManager->m_bDoubleSize ? 1 : 0;
    m_nX2 = static_cast<LONG>(m_cInfo.m_nX2) << nShift;
    m_nY2 = static_cast<LONG>(m_cInfo.m_nY2) << nShift;
    m_nMaxLength = m_cInfo.m_nMaxLength;
}

CUIControlEdit::~CUIControlEdit() {}

// ---------------------------------------------------------------------------
// Editing

void CUIControlEdit::SetFocus() {
    {
        CSingleLock lock(GetUILock(), TRUE);
        m_bEditing = TRUE;
        // What Escape, and with m_bRestoreOnOutsideClick a press outside the text, brings back.
        m_sBackup = m_sText;
        m_nCaret = static_cast<SHORT>(m_sText.GetLength());
        // ScrollToCaret only moves the view forward, so it starts from the first character.
        m_nFirstVisible = 0;
        ScrollToCaret();
    }
    InvalidateRect();
    if (OwnerScreen() != nullptr) OwnerScreen()->BeginTextEntry(m_nInputMode);
}

void CUIControlEdit::KillFocus() {
    if (OwnerScreen() != nullptr) OwnerScreen()->EndTextEntry();
    {
        CSingleLock lock(GetUILock(), TRUE);
        m_bEditing = FALSE;
        // -1 stands for no caret, and Render then draws none. The text is left as it is: whoever
        // cancels must restore the backup before the editing ends.
        m_nCaret = -1;
        m_nFirstVisible = 0;
    }
    InvalidateRect();
}

// Walks from the first visible character to the caret, taking each width off the room and dropping
// characters at the left when none remains. With 52 pixels the room is 50; three characters of 20
// leave -10, so the first is dropped and 10 remain. The view never moves back here; callers lower
// m_nFirstVisible themselves.
void CUIControlEdit::ScrollToCaret() {
    SIZE s = {0, 0};
    if (m_cBackground2.m_resMosaic.GetRes() != nullptr) m_cBackground2.GetSize(&s, FALSE);
    LONG nRoom = s.cx - 2;
    // Holds the glyphs over the whole walk; the release at the end must match a demand that
    // succeeded.
    BOOL bHeld = m_cVidFont.DemandGlyphs();
    const LONG nLength = m_sText.GetLength();
    const BOOL bDoubleByte = IsDoubleByte();
    auto charBytes = [&](LONG p) {
        // A lead byte at the very end counts as one byte, which keeps the walk inside the text.
        return bDoubleByte && IsLeadByte(static_cast<BYTE>(m_sText[p])) && p + 1 < nLength ? 2 : 1;
    };
    // A shorter text can leave the old start past its end.
    if (m_nFirstVisible > nLength) m_nFirstVisible = 0;
    for (LONG i = m_nFirstVisible; i < nLength && i < m_nCaret;) {
        LONG k = charBytes(i);
        nRoom -= m_cVidFont.GetTextWidth(m_sText.Mid(i, k), TRUE);
        i += k;
        // A text area too narrow for one character keeps the caret's own
        // character in view rather than running past it.
        while (nRoom < 1 && m_nFirstVisible < i) {
            LONG kFirst = charBytes(m_nFirstVisible);
            nRoom += m_cVidFont.GetTextWidth(m_sText.Mid(m_nFirstVisible, kFirst), TRUE);
            m_nFirstVisible += kFirst;
        }
    }
    if (bHeld) m_cVidFont.ReleaseGlyphs();
}

// Does not check the maximum length: callers refuse the key beforehand or cut the text afterwards.
void CUIControlEdit::InsertText(const CString& sInsert) {
    if (m_nCaret < 0 || m_nCaret > m_sText.GetLength()) m_nCaret = static_cast<SHORT>(m_sText.GetLength());
    m_sText = m_sText.Left(m_nCaret) + sInsert + m_sText.Mid(m_nCaret);
    m_nCaret = static_cast<SHORT>(m_nCaret + sInsert.GetLength());
    ScrollToCaret();
}

CString CUIControlEdit::GetText() {
    CSingleLock lock(GetUILock(), TRUE);
    return m_sText;
}

void CUIControlEdit::SetText(const CString& sText) {
    {
        CSingleLock lock(GetUILock(), TRUE);
        if (sText == m_sText) return;
        m_sText = sText;
        // Without editing the caret stays -1, so ScrollToCaret has nothing to walk and the view
        // stays at the start.
        if (m_bEditing) m_nCaret = static_cast<SHORT>(m_sText.GetLength());
        m_nFirstVisible = 0;
        ScrollToCaret();
    }
    InvalidateRect();
}

// ---------------------------------------------------------------------------
// The mouse

BOOL CUIControlEdit::OnLButtonDown(int x, int y) {
    if (!m_bActive) return FALSE;
    CSingleLock lock(GetUILock(), TRUE);
    // From panel coordinates to coordinates of the text area.
    x -= m_nX + m_nTextX;
    y -= m_nY + m_nTextY;
    SIZE s = TextArea();
    if (x >= 0 && x < s.cx && y >= 0 && y < s.cy) {
        // The press that begins the editing takes the keyboard and does not place the caret; a
        // press during the editing does.
        if (!m_bEditing) {
            CUIManager* pManager = GetManager();
            if (pManager != nullptr) pManager->SetCapture(this, CUIMANAGER_CAPTURE_KEYBOARD);
        } else {
            BOOL bHeld = m_cVidFont.DemandGlyphs();
            // The caret goes before the character under the pointer: with widths of 8 and x = 19
            // the rest runs 11, 3, -5, so it lands two characters after the first visible one. A
            // press right of the text puts it at the end.
            LONG i = m_nFirstVisible;
            while (i < m_sText.GetLength()) {
                x -= m_cVidFont.GetTextWidth(m_sText.Mid(i, 1), TRUE);
                if (x < 0) break;
                i++;
            }
            if (bHeld) m_cVidFont.ReleaseGlyphs();
            m_nCaret = static_cast<SHORT>(i);
            InvalidateRect();
        }
        return TRUE;
    }
    if (m_bEditing) {
        // Must come before EndEditing; without the flag the typed text is kept.
        if (m_bRestoreOnOutsideClick) m_sText = m_sBackup;
        EndEditing();
    }
    // A press outside the text area counts as handled as well, editing or not.
    return TRUE;
}

// ---------------------------------------------------------------------------
// Keys

void CUIControlEdit::Paste() {
    if (m_nCaret < 0 || m_nCaret > m_sText.GetLength()) m_nCaret = static_cast<SHORT>(m_sText.GetLength());
    // The joined text is cut at its end, so old text may go rather than the pasted part: with a
    // maximum of 5, "abcd" and "XY" at caret 2 become "abXYc".
    if (UIEditPaste(m_sText, m_nCaret) > 0 && m_sText.GetLength() > m_nMaxLength) {
        m_sText = m_sText.Left(m_nMaxLength);
    }
}

// TRUE means that the input method used the key and OnKeyDown must do nothing more with it. While
// the method is on in a double-byte system that holds for every key.
BOOL CUIControlEdit::OnImeKey(SHORT nKey) {
    if (!IsDoubleByte() || !g_bImeOn) return FALSE;
    // F4 ends the input method, and on a Korean system Return does too.
    const BOOL bTurnOff =
        nKey == VK_F4 || (nKey == VK_RETURN && PRIMARYLANGID(GetSystemDefaultLangID()) == LANG_KOREAN);
    // A full text takes no result, but the key is still used up and can still turn the method off.
    if (m_sText.GetLength() >= m_nMaxLength) {
        if (bTurnOff) ImeTurnOff(MainWindow());
        if (m_pPanel != nullptr) m_pPanel->InvalidateRect(nullptr);
        return TRUE;
    }
    CString sResult = ImeTakeResultString();
    if (!sResult.IsEmpty()) {
        InsertText(sResult);
        if (m_sText.GetLength() >= m_nMaxLength) m_sText = m_sText.Left(m_nMaxLength);
        // A result cut at the maximum leaves the caret at the text's end.
        if (m_nCaret > m_sText.GetLength()) m_nCaret = static_cast<SHORT>(m_sText.GetLength());
        ScrollToCaret();
    }
    if (bTurnOff) {
        ImeTurnOff(MainWindow());
        // The method's boxes lie outside the control's rectangle, so redrawing the control alone
        // would leave them on the screen.
        if (m_pPanel != nullptr) m_pPanel->InvalidateRect(nullptr);
        if (GetManager() != nullptr) GetManager()->InvalidateRect(nullptr);
    } else {
        InvalidateRect();
    }
    return TRUE;
}

// The order decides who gets a key: the input method first, then Alt, which drops it, then the
// Ctrl shortcuts, and only then the editing keys. A return inside the switch skips the redraw
// because nothing changed.
void CUIControlEdit::OnKeyDown(SHORT nKey) {
    CSingleLock lock(GetUILock(), TRUE);
    // The cases below index the text with the caret, so it must lie between 0 and the length.
    if (m_nCaret < 0 || m_nCaret > m_sText.GetLength()) m_nCaret = static_cast<SHORT>(m_sText.GetLength());
    if (OnImeKey(nKey)) return;
    CKestraScreenDoor* pScreen = OwnerScreen();
    const BOOL bShift = pScreen != nullptr && pScreen->GetSystemKeyShift();
    if (pScreen != nullptr && pScreen->GetSystemKeyMenu()) return;
    if (pScreen != nullptr && pScreen->GetSystemKeyCtrl()) {
        if (bShift) return;
        if (nKey == 'C' || nKey == VK_INSERT) {
            // There is no selection; the whole text is copied.
            UIEditCopy(m_sText);
        } else if (nKey == 'V') {
            Paste();
        } else {
            return;
        }
        InvalidateRect();
        return;
    }
    const BOOL bDoubleByte = IsDoubleByte();
    const BOOL bFull = m_sText.GetLength() >= m_nMaxLength;
    // Keeps a caret that moves left from leaving the view, which ScrollToCaret does not handle.
    auto followCaret = [this]() {
        if (m_nFirstVisible > m_nCaret) m_nFirstVisible = m_nCaret;
    };
    switch (nKey) {
        case VK_BACK: {
            if (m_nCaret == 0) return;
            m_nCaret--;
            followCaret();
            // Asked before the deletion, while the lead byte still has its trail byte. For one
            // plain byte and one double-byte character with caret 3, bytes 2 and 1 go and the
            // caret ends at 1.
            BOOL bTrail = bDoubleByte && IsTrailByte(m_sText, m_nCaret);
            m_sText.Delete(m_nCaret, 1);
            if (bTrail && m_nCaret > 0) {
                m_nCaret--;
                followCaret();
                m_sText.Delete(m_nCaret, 1);
            }
            break;
        }
        case VK_RETURN: {
            m_nHistoryIndex = 1;
            BYTE nCount = std::min<BYTE>(m_nHistoryCount, CUICONTROLEDIT_HISTORY);
            // Slot 0 holds the newest entry; entering the same text again does not store it twice.
            if (m_sText != m_aHistory[0]) {
                // Runs downwards so that each slot is read before it is overwritten: c entered
                // over b, a with a count of 3 gives c, b, a. With a count of 1 only slot 0 is
                // used.
                for (int i = nCount - 1; i >= 1; i--) m_aHistory[i] = m_aHistory[i - 1];
                m_aHistory[0] = m_sText;
            }
            // A handler that sets this control's text does not change the string it was given.
            CString sCopy = m_sText;
            OnEditReturn(sCopy);
            if (m_bEndEditOnReturn) EndEditing();
            break;
        }
        case VK_ESCAPE:
            // The backup must be in place before the editing ends.
            m_sText = m_sBackup;
            m_nHistoryIndex = 1;
            EndEditing();
            break;
        case VK_SPACE:
            if (m_nInputMode == CUICONTROLEDIT_MODE_NO_LETTERS || bFull) return;
            InsertText(" ");
            break;
        case VK_END:
            m_nCaret = static_cast<SHORT>(m_sText.GetLength());
            ScrollToCaret();
            break;
        case VK_HOME:
            // Set directly, since ScrollToCaret would not move the view back.
            m_nFirstVisible = 0;
            m_nCaret = 0;
            break;
        case VK_LEFT:
            if (m_nCaret == 0) return;
            m_nCaret--;
            if (bDoubleByte && m_nCaret > 0 && IsTrailByte(m_sText, m_nCaret)) m_nCaret--;
            followCaret();
            break;
        case VK_UP: {
            BYTE nCount = std::min<BYTE>(m_nHistoryCount, CUICONTROLEDIT_HISTORY);
            // m_nHistoryIndex is one more than the slot last shown, and 1 stands for slot 0. With
            // c, b, a and a count of 3, Up shows b, then a, and then stops; an empty slot stops it
            // too.
            if (m_nHistoryIndex >= nCount || m_aHistory[m_nHistoryIndex].IsEmpty()) return;
            m_sText = m_aHistory[m_nHistoryIndex];
            m_nHistoryIndex++;
            m_nCaret = static_cast<SHORT>(m_sText.GetLength());
            ScrollToCaret();
            break;
        }
        case VK_RIGHT:
            if (m_nCaret >= m_sText.GetLength()) return;
            // Steps over both bytes of a character; a lead byte without a successor counts as one.
            if (bDoubleByte && IsLeadByte(static_cast<BYTE>(m_sText[m_nCaret])) && m_nCaret + 1 < m_sText.GetLength()) {
                m_nCaret++;
            }
            m_nCaret++;
            ScrollToCaret();
            break;
        case VK_DOWN:
            // Goes back towards the newest entry: at index 3 it shows slot 1, at index 2 slot 0,
            // and at 1 nothing is left.
            if (m_nHistoryIndex < 2 || m_aHistory[m_nHistoryIndex - 2].IsEmpty()) return;
            m_sText = m_aHistory[m_nHistoryIndex - 2];
            m_nHistoryIndex--;
            m_nCaret = static_cast<SHORT>(m_sText.GetLength());
            ScrollToCaret();
            break;
        case VK_INSERT:
            // Insert pastes with Shift only; the Ctrl form was handled above as a copy.
            if (bShift) Paste();
            break;
        case VK_DELETE:
            if (m_nCaret >= m_sText.GetLength()) return;
            m_sText.Delete(m_nCaret, bDoubleByte && IsLeadByte(static_cast<BYTE>(m_sText[m_nCaret])) ? 2 : 1);
            break;
        default: {
            CString sTyped;
            // FALSE leaves the control untouched; TRUE with an empty string still redraws it.
            if (!TakeOtherKey(nKey, bShift, bFull, sTyped)) return;
            if (!sTyped.IsEmpty()) InsertText(sTyped);
            break;
        }
    }
    InvalidateRect();
}

// ---------------------------------------------------------------------------
// Drawing

BOOL CUIControlEdit::Render(BOOL bForce) {
    if (!IsShown()) return FALSE;
    if (m_nRedraw == 0 && !bForce) return FALSE;
    CVidVnt* pVnt =
        g_pKestraTalvik != nullptr ? dynamic_cast<CVidVnt*>(g_pKestraTalvik->GetCurrentVideoMode()) : nullptr;
    if (pVnt == nullptr) return FALSE;
    // The font is prepared once, at the first drawing that has a video mode.
    if (m_bFontNotPrepared) {
        m_cVidFont.PrepareFont3d(FALSE);
        m_bFontNotPrepared = FALSE;
    }
    const BOOL bDoubleByte = IsDoubleByte();
    RECT rControl = GetScreenRect();
    RECT rClip;
    if (!IntersectRect(&rClip, &rControl, &m_rClip)) return FALSE;
    // The visible part in the control's own coordinates: a control at x = 100 clipped from 110
    // starts its source at 10.
    RECT rSource = rClip;
    OffsetRect(&rSource, -rControl.left, -rControl.top);
    if (m_cBackground1.m_resMosaic.GetRes() != nullptr) {
        m_cBackground1.Render(0, rControl.left, rControl.top, rSource, rClip, 0, FALSE);
    }
    const LONG tx = rControl.left + m_nTextX;
    const LONG ty = rControl.top + m_nTextY;
    SIZE s = TextArea();
    // The text area must not reach past the control's right and bottom edges.
    s.cx = std::min<LONG>(s.cx, m_nWidth - m_nTextX);
    s.cy = std::min<LONG>(s.cy, m_nHeight - m_nTextY);
    CVidMosaic& cBackground = m_bEditing ? m_cBackground2 : m_cBackground3;
    RECT rArea = {tx, ty, tx + s.cx, ty + s.cy};
    RECT rAreaClip;
    if (cBackground.m_resMosaic.GetRes() != nullptr && IntersectRect(&rAreaClip, &rArea, &m_rClip)) {
        cBackground.Render(0, tx, ty, RECT{0, 0, s.cx, s.cy}, rAreaClip, 0, FALSE);
    }
    BOOL bFontHeld = m_cVidFont.DemandGlyphs();
    auto releaseFont = [&]() {
        if (bFontHeld) m_cVidFont.ReleaseGlyphs();
    };
    // One pixel in from the left and top and 3 less in size: an area 60 wide gives the text 57.
    RECT rText = {tx + 1, ty + 1, tx + 1 + s.cx - 3, ty + 1 + s.cy - 3};
    RECT rTextClip;
    // A text area wholly clipped away goes on with an empty rectangle, so that the redraw is still
    // counted as done.
    if (!IntersectRect(&rTextClip, &rText, &m_rClip)) SetRectEmpty(&rTextClip);
    // A back surface that cannot be locked is not drawn: the redraw count
    // stays, so the next pass tries again.
    if (!bDoubleByte && !pVnt->LockBackSurface(rTextClip)) {
        releaseFont();
        return FALSE;
    }
    RedrawDone();
    const POINT ptClip = {rTextClip.left, rTextClip.top};
    const RECT rDraw = {0, 0, rTextClip.right - rTextClip.left, rTextClip.bottom - rTextClip.top};
    // Drawing on the locked surface counts from the corner of rTextClip, so the screen position is
    // reduced by it.
    LONG x = tx + 1 - rTextClip.left;
    LONG y = ty + 1 - rTextClip.top;
    // Centres the line: an area 23 high with lines of 14 gives 10 - 7, so the text moves down by
    // 3.
    y += ((s.cy - 3) >> 1) - (m_cVidFont.GetLineHeight(TRUE) >> 1);
    const LONG nBaseline = m_cVidFont.GetBaseline(TRUE);
    const CString sShown = m_sText.Mid(std::min<LONG>(m_nFirstVisible, m_sText.GetLength()));
    if (bDoubleByte) {
        // Text drawn by GDI needs screen coordinates, so the clip corner is added again; the
        // surface is not locked in this branch.
        m_cVidFont.RenderTextGdi(0, sShown, ptClip.x + x, ptClip.y + y + nBaseline, m_rClip, 0, TRUE);
    } else {
        pVnt->RenderTextOnBack(&m_cVidFont, sShown, x, y + nBaseline, rDraw, 0, TRUE);
    }
    if (m_nCaret != -1 && m_cCaret.GetResCell() != nullptr) {
        POINT ptCenter = {0, 0};
        m_cCaret.GetCurrentFrameCenter(&ptCenter, FALSE);
        // The caret stands after the text between the first visible character and itself; the
        // lower bound of 0 keeps the length from going negative.
        LONG nCaretX =
            m_cVidFont.GetTextWidth(m_sText.Mid(m_nFirstVisible, std::max<LONG>(m_nCaret - m_nFirstVisible, 0)), TRUE);
        m_cCaret.ConvertPalette(0);
        if (bDoubleByte) {
            // Only the caret needs the lock here. If it fails, the text already drawn stays and
            // the caret is left out.
            if (pVnt->LockBackSurface(rTextClip)) {
                pVnt->RenderCellOnBack(&m_cCaret, x + nCaretX + ptCenter.x, y + ptCenter.y, rDraw, FALSE, 0);
                pVnt->UnlockBackSurface();
            }
        } else {
            pVnt->RenderCellOnBack(&m_cCaret, x + nCaretX + ptCenter.x, y + ptCenter.y, rDraw, FALSE, 0);
        }
    }
    releaseFont();
    if (bDoubleByte && g_bImeOn && m_bEditing) RenderImeWindow(POINT{x, y}, ptClip);
    // Matches the lock taken before the text; the double-byte branch has already released its own.
    if (!bDoubleByte) pVnt->UnlockBackSurface();
    return TRUE;
}

// Draws up to three rows: the mode with the composition, the candidates, and those that did not
// fit. ptText is relative to ptClip, so the clip corner goes into the offsets.
void CUIControlEdit::RenderImeWindow(POINT ptText, POINT ptClip) {
    CString sMode = ImeGetModeText(MainWindow());
    CString sComposition = ImeGetCompositionString();
    CString sCandidates = ImeGetCandidateString();
    const LONG h = m_nHeight;
    LONG dx = ptClip.x - 28;
    LONG dy = ptClip.y + h + 10;
    // When the first row would cross the screen's bottom, the rows start above the text instead.
    // With height 20, ptClip.y 570, ptText.y 0 and a screen of 600, the row would end at 620, so
    // dy becomes 520.
    if (ptText.y + dy + h > static_cast<LONG>(g_nScreenHeight)) {
        dx = ptClip.x;
        dy = ptClip.y - h - 30;
    }
    auto row = [&](int n) {
        LONG x = ptText.x + dx;
        LONG y = ptText.y + dy + n * h;
        return RECT{x, y, x + IME_ROW_WIDTH, y + h};
    };
    CString sFirst = sMode;
    // Both parts share the row with a colon between them; with one of them empty the other stands
    // alone.
    if (!sMode.IsEmpty() && !sComposition.IsEmpty()) {
        sFirst += " :  ";
        sFirst += sComposition;
    } else if (sMode.IsEmpty()) {
        sFirst = sComposition;
    }
    ImeDrawTextBox(sFirst, row(0));
    if (sCandidates.IsEmpty()) return;
    CString sRest;
    if (ImeGetTextWidth(sCandidates) > IME_ROW_WIDTH) {
        // Finds the longest beginning that fits the row, measured character by character so that a
        // double-byte one is not split.
        int p = 0;
        while (p < sCandidates.GetLength()) {
            int k = IsLeadByte(static_cast<BYTE>(sCandidates[p])) && p + 1 < sCandidates.GetLength() ? 2 : 1;
            if (ImeGetTextWidth(sCandidates.Left(p + k)) > IME_ROW_WIDTH) break;
            p += k;
        }
        // Taken before the next line shortens the candidates.
        sRest = sCandidates.Mid(p);
        sCandidates = sCandidates.Left(p);
    }
    ImeDrawTextBox(sCandidates, row(1));
    if (!sRest.IsEmpty()) ImeDrawTextBox(sRest, row(2));
}
