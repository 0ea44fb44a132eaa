/*
 * Implements push buttons: a press shows the pressed frame and takes the manager's capture, moves
 * follow the pointer in and out, and a release over the button calls the click handler. Mouse and
 * state methods change the frame under the UI lock and mostly ask for a redraw through
 * InvalidateRect. Render draws the picture and then the text, using the lines LayoutText broke
 * earlier. The toggle adds a selected state that a click flips.
 */
#include "ui/UIControlButton.h"
#include "sound/KestraSoundNames.h"

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "base/TkAssert.h"
#include "screens/KestraScreenDoor.h"
#include "ui/UIControlInfo.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"
#include "ui/UITextLayout.h"
#include "video/TkVidPal.h"
#include "video/TkVidVnt.h"

namespace {

BOOL DoubleSize(CUIPanel* pPanel) { return pPanel != nullptr && pPanel->m_pManager->m_bDoubleSize; }

// The cast gives null when the current video mode is of another kind, and Render then draws
// nothing.
CVidVnt* CurrentVnt() {
    return g_pKestraTalvik != nullptr ? dynamic_cast<CVidVnt*>(g_pKestraTalvik->GetCurrentVideoMode()) : nullptr;
}

}  // namespace

CUIControlButton::CUIControlButton(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord, BYTE nMouseButtons,
                                   BYTE bRedrawBackground)
    : CUIControlBase(pPanel, pRecord, bRedrawBackground),
      m_nNormalFrame(0),
      m_nPressedFrame(0),
      m_nDisabledFrame(0),
      m_bPressed(FALSE),
      m_nMouseButtons(nMouseButtons),
      m_ptPressedOffset{2, 2},
      m_bEnabled(TRUE),
      m_nTextLines(0),
      m_bGrey(FALSE),
      m_bUsable(TRUE),
      m_nTextFlags(CUICONTROLBUTTON_TEXT_WRAP),
      m_bReportedDrawFailure(FALSE) {
    TK_ASSERT(pPanel != nullptr && pRecord != nullptr);
    BOOL bDoubleSize = DoubleSize(pPanel);
    UI_BUTTON_INFO cInfo;
    // A record without button data leaves all three frames at 0 and sets no picture; the button
    // can still show text.
    if (pRecord->GetButton(cInfo)) {
        m_nNormalFrame = cInfo.m_nFrameNormal;
        m_nPressedFrame = cInfo.m_nFramePressed;
        m_nDisabledFrame = cInfo.m_nFrameDisabled;
        m_cVidCell.SetResRef(cInfo.m_refImage, bDoubleSize, FALSE);
        m_cVidCell.SetSequence(static_cast<SHORT>(cInfo.m_nSequence));
    }
    m_cVidCell.SetFrame(static_cast<SHORT>(m_nNormalFrame));
    m_cVidFont.SetResRef(CResRef("STONESML"), bDoubleSize, FALSE);
    if (bDoubleSize) m_ptPressedOffset = POINT{4, 4};
}

CUIControlButton::~CUIControlButton() {}

void CUIControlButton::ShowFrame(WORD nFrame) {
    CUIManager* pManager = GetManager();
    CSingleLock lock(pManager != nullptr ? pManager->GetUILock() : nullptr, pManager != nullptr);
    m_cVidCell.SetFrame(static_cast<SHORT>(nFrame));
}

void CUIControlButton::PlaySound(const CResRef& cSound) {
    CUIManager* pManager = GetManager();
    if (pManager != nullptr && pManager->m_pScreen != nullptr) pManager->m_pScreen->PlayGuiSound(cSound);
}

BOOL CUIControlButton::IsInside(int x, int y) const {
    // The far edges count as inside: x 10 and width 50 accept 10 to 60. The point is in panel
    // coordinates, like m_nX.
    return x >= m_nX && x <= m_nX + m_nWidth && y >= m_nY && y <= m_nY + m_nHeight;
}

// ---------------------------------------------------------------------------
// Mouse

BOOL CUIControlButton::OnLButtonDown(int /*x*/, int /*y*/) {
    if (!PressLeft()) return FALSE;
    PlaySound(g_cSoundButtonHighlight);
    return TRUE;
}

BOOL CUIControlButton::PressLeft() {
    if (!m_bActive || !(m_nMouseButtons & CUICONTROLBUTTON_LEFT)) return FALSE;
    ShowFrame(m_nPressedFrame);
    m_bPressed = TRUE;
    CUIManager* pManager = GetManager();
    if (pManager != nullptr) {
        pManager->SetCapture(this, CUIMANAGER_CAPTURE_LEFT);
        InvalidateRect();
        pManager->m_bToolTipRunning = FALSE;
        pManager->m_nToolTipStoppedId = m_nID;
        pManager->m_nToolTipTimer = 0;
    }
    return TRUE;
}

BOOL CUIControlButton::OnRButtonDown(int /*x*/, int /*y*/) {
    if (!m_bActive || !(m_nMouseButtons & CUICONTROLBUTTON_RIGHT)) return FALSE;
    ShowFrame(m_nPressedFrame);
    m_bPressed = TRUE;
    CUIManager* pManager = GetManager();
    if (pManager != nullptr) {
        pManager->SetCapture(this, CUIMANAGER_CAPTURE_RIGHT);
        InvalidateRect();
        pManager->m_bToolTipRunning = FALSE;
        pManager->m_nToolTipStoppedId = m_nID;
        pManager->m_nToolTipTimer = 0;
    }
    PlaySound(g_cSoundButtonPress);
    return TRUE;
}

void CUIControlButton::OnMouseMove(int x, int y) {
    BOOL bInside = IsInside(x, y);
    // Dragging out drops the pressed look but not the capture, so coming back presses the button
    // again. No mouse button is tested here, so callers must send moves only while one is held.
    if (!bInside && m_bPressed) {
        ShowFrame(m_nNormalFrame);
        m_bPressed = FALSE;
        InvalidateRect();
    } else if (bInside && !m_bPressed) {
        ShowFrame(m_nPressedFrame);
        m_bPressed = TRUE;
        InvalidateRect();
        PlaySound(g_cSoundButtonHighlight);
    }
}

void CUIControlButton::OnLButtonUp(int x, int y) {
    {
        // The frame, the flag and the redraw request change under one lock, so code holding it
        // sees them together. The block ends before the click handler, which therefore runs
        // without this lock.
        CUIManager* pManager = GetManager();
        CSingleLock lock(pManager != nullptr ? pManager->GetUILock() : nullptr, pManager != nullptr);
        m_cVidCell.SetFrame(static_cast<SHORT>(m_nNormalFrame));
        m_bPressed = FALSE;
        InvalidateRect();
    }
    // Tested at the release: a button switched off during the press, or left by the pointer, gives
    // no click. The call stands last, so nothing here touches the button after the handler.
    if (m_bActive && (m_nMouseButtons & CUICONTROLBUTTON_LEFT) && IsInside(x, y)) OnLButtonClick(x, y);
}

void CUIControlButton::OnRButtonUp(int x, int y) {
    ShowFrame(m_nNormalFrame);
    m_bPressed = FALSE;
    InvalidateRect();
    if (m_bActive && (m_nMouseButtons & CUICONTROLBUTTON_RIGHT) && IsInside(x, y)) OnRButtonClick(x, y);
}

BOOL CUIControlButton::OnLButtonDblClk(int x, int y) {
    if (!m_bActive || !(m_nMouseButtons & CUICONTROLBUTTON_LEFT)) return FALSE;
    OnLButtonDoubleClick(x, y);
    return TRUE;
}

void CUIControlButton::KillFocus() {
    // Losing the capture ends the press without a click, and a disabled button goes back to its
    // disabled frame.
    ShowFrame(m_bEnabled ? m_nNormalFrame : m_nDisabledFrame);
    m_bPressed = FALSE;
}

// ---------------------------------------------------------------------------
// States and text

void CUIControlButton::SetEnabled(BOOL bEnabled) {
    bEnabled = bEnabled ? TRUE : FALSE;
    // Both flags are compared because SetActive can change m_bActive on its own; the call then
    // brings the two back in line.
    if (bEnabled == m_bEnabled && bEnabled == m_bActive) return;
    if (bEnabled) {
        SetActive(TRUE);
        SetInactiveRender(FALSE);
        ShowFrame(m_bPressed ? m_nPressedFrame : m_nNormalFrame);
    } else {
        SetActive(FALSE);
        // IsShown needs this flag for an inactive control; without it BeginRender would refuse to
        // draw the disabled button.
        SetInactiveRender(TRUE);
        ShowFrame(m_nDisabledFrame);
    }
    m_bEnabled = bEnabled;
    // The input method draws over the interface while it is on.
    if (g_pTalvik != nullptr && g_pTalvik->m_bDBCS && g_pTalvik->m_bImeActive) return;
    InvalidateRect();
}

void CUIControlButton::SetText(const CString& sText) {
    CString sOld = m_sText;
    LayoutText(sText);
    // Compared after the layout, since m_sText holds the broken lines and not the text passed in.
    // An unchanged result costs no redraw.
    if (m_sText == sOld) return;
    InvalidateRect();
    if (m_pPanel != nullptr) {
        RECT r = GetScreenRect();
        m_pPanel->InvalidateRect(&r);
    }
}

void CUIControlButton::LayoutText(const CString& sText) {
    CUIManager* pManager = GetManager();
    CSingleLock lock(pManager != nullptr ? pManager->GetUILock() : nullptr, pManager != nullptr);
    if (!(m_nTextFlags & CUICONTROLBUTTON_TEXT_WRAP)) {
        m_sText = sText;
        m_nTextLines = 1;
        return;
    }
    // Measuring uses the glyphs, and they are released only if this call got them, so demands and
    // releases stay paired.
    BOOL bHeld = m_cVidFont.DemandGlyphs();
    CString sLaidOut;
    m_nTextLines = CUITextLayout::Break([this](const CString& s) { return m_cVidFont.GetTextWidth(s, TRUE); }, sText,
                                        m_nWidth, 4, sLaidOut);
    m_sText = sLaidOut;
    if (bHeld) m_cVidFont.ReleaseGlyphs();
}

void CUIControlButton::GetText(CString& sText) const {
    sText.Empty();
    for (int i = 0; i < m_sText.GetLength(); i++) {
        // Drops every line feed, those from the layout and those the caller passed in alike.
        if (m_sText[i] != '\n') sText += m_sText[i];
    }
}

void CUIControlButton::SetUsable(BOOL bUsable) {
    bUsable = bUsable ? TRUE : FALSE;
    if (bUsable == m_bUsable) return;
    m_bUsable = bUsable;
    InvalidateRect();
}

// ---------------------------------------------------------------------------
// Drawing

BOOL CUIControlButton::Render(BOOL bForce) {
    if (!BeginRender(bForce)) return FALSE;
    CVidVnt* pVnt = CurrentVnt();
    if (pVnt == nullptr) return FALSE;
    RECT rButton = GetScreenRect();
    RECT rClip;
    if (!IntersectRect(&rClip, &rButton, &m_rClip)) return FALSE;
    if (!pVnt->LockBackSurface(rClip)) return FALSE;
    // Drawing coordinates start at the locked clip's corner, so pos turns negative when the button
    // begins before it: a button at 100 and a clip at 120 give -20.
    POINT pos = {rButton.left - rClip.left, rButton.top - rClip.top};
    RECT rDraw = {0, 0, rClip.right - rClip.left, rClip.bottom - rClip.top};
    if (m_cVidCell.GetResCell() != nullptr) {
        DWORD dwFlags = m_bGrey ? (CVIDPAL_GREY | 1) : 1;
        m_cVidCell.ConvertPalette(dwFlags);
        // A picture that cannot be drawn is a data problem: the button goes
        // on without it.
        if (!pVnt->RenderCellOnBack(&m_cVidCell, pos.x, pos.y, rDraw, FALSE, dwFlags) && !m_bReportedDrawFailure) {
            m_bReportedDrawFailure = TRUE;
            PlatformLog("Button %u: its picture %s could not be drawn", static_cast<unsigned>(m_nID),
                        static_cast<LPCSTR>(m_cVidCell.GetResRef().GetResRefString()));
        }
    }
    if (!m_sText.IsEmpty()) RenderText(pVnt, pos, rDraw);
    // Every path after a successful lock comes through here; a return added above would leave the
    // surface locked.
    pVnt->UnlockBackSurface();
    return TRUE;
}

void CUIControlButton::RenderText(CVidVnt* pVnt, POINT pos, const RECT& rDraw) {
    if (m_bPressed) {
        pos.x += m_ptPressedOffset.x;
        pos.y += m_ptPressedOffset.y;
    }
    DWORD dwFlags = 0;
    if (m_bGrey) {
        dwFlags = CVIDPAL_GREY;
    } else if (!m_bEnabled) {
        m_cVidFont.SetTintColor(CUICONTROLBUTTON_DISABLED_TINT);
        dwFlags = CVIDPAL_IMAGE_TINT;
    }
    if (!m_cVidFont.DemandGlyphs()) return;
    int nBaseline = m_cVidFont.GetBaseline(TRUE);
    int nLineHeight = m_cVidFont.GetLineHeight(TRUE);
    int nDescent = nLineHeight - nBaseline;
    int nLines = m_nTextLines > 0 ? m_nTextLines : 1;
    // The block runs from the top of the first line to the last baseline. With baseline 10, line
    // height 14 and two lines it is 2 * 10 + 1 * 4 = 24; in a button 40 high the text starts at 8
    // and the baselines fall at 18 and 32.
    int nBlock = nLines * nBaseline + (nLines - 1) * nDescent;
    int y = pos.y + (m_nHeight >> 1) - (nBlock >> 1);
    for (int n = 0; n < nLines; n++) {
        CString sLine = CUITextLayout::GetLine(m_sText, n);
        int nWidth = m_cVidFont.GetTextWidth(sLine, TRUE);
        int x = pos.x + (m_nWidth >> 1) - (nWidth >> 1);
        // A line wider than the button starts at its left edge, so its beginning stays visible.
        if (x < pos.x) x = pos.x;
        pVnt->RenderTextOnBack(&m_cVidFont, sLine, x, y + nBaseline, rDraw, dwFlags, TRUE);
        y += nLineHeight;
    }
    m_cVidFont.ReleaseGlyphs();
}

// ---------------------------------------------------------------------------
// Toggle

CUIControlButtonToggle::CUIControlButtonToggle(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord, BYTE nMouseButtons,
                                               BYTE bRedrawBackground)
    : CUIControlButton(pPanel, pRecord, nMouseButtons, bRedrawBackground),
      m_nSelectedFrame(m_nNormalFrame),
      m_nNotSelectedFrame(m_nNormalFrame),
      m_bSelected(FALSE) {}

BOOL CUIControlButtonToggle::Render(BOOL bForce) {
    if (!m_bPressed) {
        // Chosen afresh at each draw, so SetSelected need only store the state and ask for a
        // redraw. Disabled comes before selected, and a held button keeps its pressed frame.
        WORD nFrame = !m_bEnabled ? m_nDisabledFrame : (m_bSelected ? m_nSelectedFrame : m_nNotSelectedFrame);
        m_cVidCell.SetFrame(static_cast<SHORT>(nFrame));
    }
    return CUIControlButton::Render(bForce);
}

// Runs after OnLButtonUp has cleared m_bPressed, so the next draw can show the new state's frame.
void CUIControlButtonToggle::OnLButtonClick(int /*x*/, int /*y*/) { SetSelected(!m_bSelected); }

void CUIControlButtonToggle::SetSelected(BOOL bSelected) {
    bSelected = bSelected ? TRUE : FALSE;
    if (m_bSelected == bSelected) return;
    m_bSelected = bSelected;
    InvalidateRect();
}
