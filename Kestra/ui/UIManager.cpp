/*
 * Builds a screen's panels and controls from a layout resource, then hands mouse, key, hover and
 * drawing calls on to them. Panels are drawn from the head of one list to its tail and offered
 * button presses from the tail back, so the panel drawn last gets the first chance at a click. One
 * control at a time can hold the capture: a mouse capture takes the moves and blocks further
 * presses, while a keyboard capture takes the keys and sees single presses before the panels do.
 * Load has to succeed before panels can be added, found or drawn, and Unload deletes them. The
 * viewport rectangles have a lock of their own, apart from the one for panels and input.
 */
#include "ui/UIManager.h"

#include <algorithm>

#include "KestraResTypes.h"
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "base/TkAssert.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "ui/UIControlBase.h"
#include "ui/UIControlInfo.h"
#include "ui/UIPanel.h"
#include "ui/VntCursor.h"

namespace {

// The pointer position the update tick recorded, in screen pixels.
POINT CurrentMousePosition() {
    if (g_pKestraTalvik != nullptr) return g_pKestraTalvik->m_ptMouse;
    // Without the program object there is no recorded pointer, and -1, -1 stands in for it.
    return POINT{-1, -1};
}

CUIPanel* PanelAt(POSITION pos, const CPtrList& lPanels) { return static_cast<CUIPanel*>(lPanels.GetAt(pos)); }

}  // namespace

CUIManager::CUIManager()
    : m_bHidden(FALSE),
      m_bLoaded(FALSE),
      m_pScreen(nullptr),
      m_pCapture(nullptr),
      m_bActive(TRUE),
      m_nToolTipTimer(0),
      m_nCaptureKind(0),
      m_bToolTipRunning(TRUE),
      m_nToolTipStoppedId(0xFFFFFFFF),
      m_bForceToolTip(FALSE),
      m_rPrevViewport{0, 0, 0, 0},
      m_rViewport{0, 0, 0, 0},
      m_rViewportArea{0, 0, 0, 0},
      m_bDoubleSize(FALSE),
      m_ptOffset{0, 0} {}

// The manager owns its panels, so they go with it; Unload does nothing if no layout was loaded.
CUIManager::~CUIManager() { Unload(); }

// ---------------------------------------------------------------------------
// Loading

void CUIManager::Load(CKestraScreenDoor* pScreen, const CResRef& cResRef, BOOL bDoubleSize) {
    CSingleLock lock(&m_csUI, TRUE);
    // A second Load is ignored until Unload has run, and the first layout, its name and its screen
    // stay in force. After a refused layout the flag is still FALSE, so Load can be tried again.
    if (m_bLoaded) return;
    m_cResRef = cResRef;
    m_pScreen = pScreen;
    CString sName = cResRef.GetResRefString();
    CResHandleCHU cLayout;
    cLayout.SetResRef(cResRef, FALSE, FALSE);
    CResUI* pRes = cLayout.GetRes();
    if (pRes == nullptr) {
        PlatformLog("Panel layout %s: not found; the screen has no panels", static_cast<LPCSTR>(sName));
        return;
    }
    if (cLayout.Demand() == nullptr) {
        cLayout.Release();
        // The resource manager or the layout's parse has said why, once.
        PlatformLogOnce("Panel layout %s was refused; the screen has no panels", static_cast<LPCSTR>(sName));
        return;
    }
    m_bDoubleSize = bDoubleSize;
    DWORD nPanels = pRes->GetPanelCount();
    DWORD nRecords = 0;
    for (DWORD n = 0; n < nPanels; n++) {
        const BYTE* pPanelData = pRes->GetPanel(n);
        UI_PANEL_INFO cPanelInfo;
        // Panel records are consecutive: once one lies outside, so do the rest.
        if (pPanelData == nullptr || !cPanelInfo.Read(pPanelData, pRes->GetBytesFrom(pPanelData))) {
            PlatformLog("Panel layout %s: panels %u to %u lie outside its data; skipped", static_cast<LPCSTR>(sName),
                        static_cast<unsigned>(n), static_cast<unsigned>(nPanels - 1));
            break;
        }
        // The limit is on the whole layout, not on one panel. A panel that would pass it is left
        // out entirely before anything is allocated for it, and so are the panels after it, while
        // those already built stay.
        if (nRecords + cPanelInfo.m_nControls > CUIMANAGER_MAX_CONTROLS) {
            PlatformLog("Panel layout %s: more than %u control records; panels %u to %u skipped",
                        static_cast<LPCSTR>(sName), static_cast<unsigned>(CUIMANAGER_MAX_CONTROLS),
                        static_cast<unsigned>(n), static_cast<unsigned>(nPanels - 1));
            break;
        }
        nRecords += cPanelInfo.m_nControls;
        CUIPanel* pPanel = new CUIPanel(this, &cPanelInfo);
        m_lPanels.AddTail(pPanel);
        DWORD nSkipped = 0;
        for (DWORD m = 0; m < cPanelInfo.m_nControls; m++) {
            const BYTE* pControlData = pRes->GetControl(n, m);
            UI_CONTROL_INFO cControlInfo;
            // A bad control record costs that control alone and the loop goes on, unlike a bad
            // panel record, which ends the loading. The skipped ones are counted so that one log
            // line covers the panel.
            if (pControlData == nullptr || !cControlInfo.Read(pControlData, pRes->GetBytesFrom(pControlData))) {
                nSkipped++;
                continue;
            }
            pPanel->AddControl(&cControlInfo);
        }
        if (nSkipped != 0) {
            PlatformLog("Panel layout %s: %u of the %u control records of panel %d lie outside its data; skipped",
                        static_cast<LPCSTR>(sName), static_cast<unsigned>(nSkipped),
                        static_cast<unsigned>(cPanelInfo.m_nControls), static_cast<int>(cPanelInfo.m_nID));
        }
    }
    // Set even when some panels or controls were skipped: a partly built screen counts as loaded,
    // so it is drawn and later unloaded in the normal way.
    m_bLoaded = TRUE;
    // The record pointers come from the demanded layout, so it is released only after the last of
    // them has been read.
    cLayout.Release();
}

void CUIManager::Unload() {
    CSingleLock lock(&m_csUI, TRUE);
    if (!m_bLoaded) return;
    // Deleting a control makes it forget itself here and in the pointer.
    while (!m_lPanels.IsEmpty()) delete static_cast<CUIPanel*>(m_lPanels.RemoveHead());
    // Cleared after the deletions, so code run by a panel's destructor still finds the manager
    // loaded. Each panel is off the list before it is deleted, so a walk at that time does not
    // meet it.
    m_bLoaded = FALSE;
}

// Returns null when no layout is loaded or the record has no width or height. The manager owns the
// new panel, and the caller must not delete it. It goes to the tail, so it is drawn over the
// earlier panels and offered clicks before them. Ids are not compared; with a duplicate, GetPanel
// returns the earlier panel.
CUIPanel* CUIManager::AddPanel(const UI_PANEL_INFO* pRecord) {
    if (!m_bLoaded || pRecord == nullptr || pRecord->m_nWidth == 0 || pRecord->m_nHeight == 0) return nullptr;
    CSingleLock lock(&m_csUI, TRUE);
    CUIPanel* pPanel = new CUIPanel(this, pRecord);
    m_lPanels.AddTail(pPanel);
    return pPanel;
}

void CUIManager::RemovePanel(DWORD nID) {
    if (!m_bLoaded) return;
    CSingleLock lock(&m_csUI, TRUE);
    for (POSITION pos = m_lPanels.GetHeadPosition(); pos != nullptr; m_lPanels.GetNext(pos)) {
        CUIPanel* pPanel = PanelAt(pos, m_lPanels);
        if (pPanel->m_nID != nID) continue;
        // The capture is given up whichever panel its holder belongs to. This comes before the
        // delete, so KillFocus runs on a control that still exists.
        ReleaseCapture();
        m_lPanels.RemoveAt(pos);
        delete pPanel;
        // The walk has to end here, because the loop's own step would read the node just removed.
        // Just the first panel with this id is deleted.
        return;
    }
}

CUIPanel* CUIManager::GetPanel(DWORD nID) {
    if (!m_bLoaded) return nullptr;
    for (POSITION pos = m_lPanels.GetHeadPosition(); pos != nullptr;) {
        CUIPanel* pPanel = static_cast<CUIPanel*>(m_lPanels.GetNext(pos));
        if (pPanel->m_nID == nID) return pPanel;
    }
    return nullptr;
}

void CUIManager::ShiftPanels(POINT ptOffset) {
    m_ptOffset = ptOffset;
    for (POSITION pos = m_lPanels.GetHeadPosition(); pos != nullptr;) {
        static_cast<CUIPanel*>(m_lPanels.GetNext(pos))->SetOffset(ptOffset);
    }
}

// ---------------------------------------------------------------------------
// Capture

void CUIManager::SetCapture(CUIControlBase* pControl, BYTE nKind) {
    // The control must not be null. The former holder loses the focus first, and the new holder
    // and kind are recorded before SetFocus, so that code run from it sees the new state. A
    // control that captures again while holding gets KillFocus and then SetFocus.
    TK_ASSERT(pControl != nullptr);
    if (m_pCapture != nullptr) m_pCapture->KillFocus();
    m_pCapture = pControl;
    m_nCaptureKind = nKind;
    pControl->SetFocus();
}

void CUIManager::ReleaseCapture() {
    CUIControlBase* pHolder = m_pCapture;
    if (pHolder == nullptr) return;
    // KillFocus runs while the control is still recorded as the holder. The kind is left as it
    // was, since it has a meaning only while m_pCapture is not null; readers test the pointer as
    // well.
    pHolder->KillFocus();
    m_pCapture = nullptr;
}

// Drops the capture without calling KillFocus, because the control is being deleted. Without this,
// the next mouse or key event would go to freed memory.
void CUIManager::ForgetControl(CUIControlBase* pControl) {
    if (m_pCapture == pControl) m_pCapture = nullptr;
}

// Moves a screen point to the panel's own coordinates: with the origin at 100, 50, the point 130,
// 70 becomes 30, 20. Without a panel the point is passed back unchanged.
POINT CUIManager::ToPanel(const CUIPanel* pPanel, int x, int y) {
    if (pPanel == nullptr) return POINT{x, y};
    return POINT{x - pPanel->m_ptOrigin.x, y - pPanel->m_ptOrigin.y};
}

// ---------------------------------------------------------------------------
// Input
//
// Each entry point holds the UI lock while it walks the panels: a layout
// unloaded on another thread (the program's end) never goes from under it,
// and a frame is never drawn from half-changed controls. The lock is
// re-entrant, so the controls' own changes under it nest.

void CUIManager::OnMouseMove(int x, int y) {
    CSingleLock lock(&m_csUI, TRUE);
    // Any movement takes a shown tooltip away and starts its delay again.
    ClearToolTip(CVNTGAME_CURSOR_NORMAL);
    // A control that holds the mouse gets the moves even when the pointer has left its panel, and
    // even while the panels are hidden, as this comes before that test. A keyboard capture does
    // not divert moves.
    if (m_pCapture != nullptr && m_nCaptureKind != CUIMANAGER_CAPTURE_KEYBOARD) {
        POINT pt = ToPanel(m_pCapture->m_pPanel, x, y);
        m_pCapture->OnMouseMove(pt.x, pt.y);
        return;
    }
    if (m_bHidden) return;
    POINT ptMouse = CurrentMousePosition();
    for (POSITION pos = m_lPanels.GetHeadPosition(); pos != nullptr;) {
        CUIPanel* pPanel = static_cast<CUIPanel*>(m_lPanels.GetNext(pos));
        // The recorded pointer decides which panels are told, but they receive the coordinates of
        // this call. The walk does not stop at the first one, so overlapping panels can both get
        // the move.
        if (pPanel->m_bNeedMouseMove && pPanel->IsOver(ptMouse)) pPanel->OnMouseMove(POINT{x, y});
    }
}

void CUIManager::OnLButtonDown(int x, int y) {
    CSingleLock lock(&m_csUI, TRUE);
    if (!m_bLoaded || !m_bActive) return;
    if (m_pCapture != nullptr) {
        // While a mouse button holds the capture, a further press is dropped. A keyboard holder is
        // told of the press wherever it falls, and the walk below still offers it to the panels,
        // so a click elsewhere reaches both.
        if (m_nCaptureKind != CUIMANAGER_CAPTURE_KEYBOARD) return;
        POINT pt = ToPanel(m_pCapture->m_pPanel, x, y);
        m_pCapture->OnLButtonDown(pt.x, pt.y);
    }
    if (m_bHidden) return;
    // Goes from the tail, so the panel on top is asked first. A panel that does not take the press
    // lets it through to the ones beneath.
    for (POSITION pos = m_lPanels.GetTailPosition(); pos != nullptr;) {
        CUIPanel* pPanel = static_cast<CUIPanel*>(m_lPanels.GetPrev(pos));
        if (pPanel->m_bActive && pPanel->IsOver(POINT{x, y}) && pPanel->OnLButtonDown(POINT{x, y})) return;
    }
}

void CUIManager::OnRButtonDown(int x, int y) {
    CSingleLock lock(&m_csUI, TRUE);
    if (!m_bLoaded || !m_bActive) return;
    if (m_pCapture != nullptr) {
        if (m_nCaptureKind != CUIMANAGER_CAPTURE_KEYBOARD) return;
        POINT pt = ToPanel(m_pCapture->m_pPanel, x, y);
        m_pCapture->OnRButtonDown(pt.x, pt.y);
    }
    if (m_bHidden) return;
    for (POSITION pos = m_lPanels.GetTailPosition(); pos != nullptr;) {
        CUIPanel* pPanel = static_cast<CUIPanel*>(m_lPanels.GetPrev(pos));
        if (pPanel->m_bActive && pPanel->IsOver(POINT{x, y}) && pPanel->OnRButtonDown(POINT{x, y})) return;
    }
}

void CUIManager::OnLButtonDblClk(int x, int y) {
    CSingleLock lock(&m_csUI, TRUE);
    if (!m_bLoaded || !m_bActive) return;
    // Unlike a single press, a double click is not passed to a keyboard holder; it goes straight
    // to the panels.
    if (m_pCapture != nullptr && m_nCaptureKind != CUIMANAGER_CAPTURE_KEYBOARD) return;
    if (m_bHidden) return;
    for (POSITION pos = m_lPanels.GetTailPosition(); pos != nullptr;) {
        CUIPanel* pPanel = static_cast<CUIPanel*>(m_lPanels.GetPrev(pos));
        if (pPanel->m_bActive && pPanel->IsOver(POINT{x, y}) && pPanel->OnLButtonDblClk(POINT{x, y})) return;
    }
}

void CUIManager::OnLButtonUp(int x, int y) {
    CSingleLock lock(&m_csUI, TRUE);
    CUIControlBase* pHolder = m_pCapture;
    // Only the button that began the capture can end it, so a left release during a right capture
    // changes nothing.
    if (pHolder == nullptr || m_nCaptureKind != CUIMANAGER_CAPTURE_LEFT) return;
    POINT pt = ToPanel(pHolder->m_pPanel, x, y);
    pHolder->OnLButtonUp(pt.x, pt.y);
    // The click may have moved the capture, or deleted its holder (which
    // then forgot itself here).
    if (m_pCapture == pHolder && m_nCaptureKind == CUIMANAGER_CAPTURE_LEFT) ReleaseCapture();
}

void CUIManager::OnRButtonUp(int x, int y) {
    CSingleLock lock(&m_csUI, TRUE);
    CUIControlBase* pHolder = m_pCapture;
    if (pHolder == nullptr || m_nCaptureKind != CUIMANAGER_CAPTURE_RIGHT) return;
    POINT pt = ToPanel(pHolder->m_pPanel, x, y);
    pHolder->OnRButtonUp(pt.x, pt.y);
    // pHolder may have been deleted by its own handler, so it is only compared here and not used.
    // If the handler gave the capture to another control, that one keeps it.
    if (m_pCapture == pHolder && m_nCaptureKind == CUIMANAGER_CAPTURE_RIGHT) ReleaseCapture();
}

BOOL CUIManager::OnKeyDown(SHORT nKey) {
    CSingleLock lock(&m_csUI, TRUE);
    if (m_bHidden) return FALSE;
    if (m_pCapture == nullptr || m_nCaptureKind != CUIMANAGER_CAPTURE_KEYBOARD) return FALSE;
    // The key counts as handled once a keyboard holder has been given it, whatever the holder did
    // with it. FALSE tells the caller that no control received the key.
    m_pCapture->OnKeyDown(nKey);
    return TRUE;
}

// ---------------------------------------------------------------------------
// Tooltips

LONG CUIManager::GetToolTipDelay() {
    CVntGame* pGame = Game();
    return pGame != nullptr ? pGame->m_cOptions.m_nTooltips : 30;
}

// With the option at its off value, tooltips are wanted only while ForceToolTip's flag stands,
// which ClearToolTip removes.
BOOL CUIManager::ToolTipsWanted() const { return GetToolTipDelay() != CUIMANAGER_TOOLTIPS_OFF || m_bForceToolTip; }

void CUIManager::UpdateMouseOver() {
    CSingleLock lock(&m_csUI, TRUE);
    if (!m_bLoaded || !m_bActive || m_bHidden) return;
    DWORD nHovered = 0xFFFFFFFF;
    BOOL bWanted = ToolTipsWanted();
    POINT ptMouse = CurrentMousePosition();
    for (POSITION pos = m_lPanels.GetHeadPosition(); pos != nullptr;) {
        CUIPanel* pPanel = static_cast<CUIPanel*>(m_lPanels.GetNext(pos));
        // Panels that ask for it are updated even with the pointer elsewhere, which lets their
        // controls notice that it has left. Other panels are updated only when tooltips are wanted
        // and the pointer is over them.
        if (pPanel->m_bNeedMouseOver || (bWanted && pPanel->IsOver(ptMouse))) nHovered = pPanel->UpdateMouseOver();
    }
    if (!m_bToolTipRunning) {
        // A stopped tooltip stays stopped while the pointer rests on the same control. If it was
        // stopped over id 7, passes that yield 7 end here; one that yields 3 starts it running
        // again and counts at once.
        if (nHovered == m_nToolTipStoppedId) return;
        m_bToolTipRunning = TRUE;
        m_nToolTipStoppedId = 0xFFFFFFFF;
    }
    // A count that sits at the top stays there rather than wrapping round.
    if (m_nToolTipTimer < CUIMANAGER_TOOLTIPS_OFF) m_nToolTipTimer++;
}

void CUIManager::ClearToolTip(BYTE nCursor) {
    m_nToolTipTimer = 0;
    m_bForceToolTip = FALSE;
    if (g_pKestraTalvik == nullptr) return;
    if (g_pKestraTalvik->m_pCursor != nullptr) g_pKestraTalvik->m_pCursor->ResetToolTipControl();
    CVntGame* pGame = Game();
    // The cursor is put back only if it is showing a tooltip, so a cursor chosen for another
    // reason survives a mouse move.
    if (pGame != nullptr && pGame->m_nCurrentCursor == CVNTGAME_CURSOR_TOOLTIP) pGame->m_nCurrentCursor = nCursor;
}

void CUIManager::ForceToolTip() {
    m_bForceToolTip = TRUE;
    // The count jumps to the full delay instead of growing by one per pass. The flag is needed
    // too, because with tooltips switched off the panels would otherwise not be asked about them.
    m_nToolTipTimer = GetToolTipDelay();
}

// ---------------------------------------------------------------------------
// Drawing

void CUIManager::Render() {
    CSingleLock lock(&m_csUI, TRUE);
    if (!m_bLoaded || !m_bActive || m_bHidden) return;
    // From head to tail, the reverse of the order in which presses are offered, so later panels
    // cover earlier ones.
    for (POSITION pos = m_lPanels.GetHeadPosition(); pos != nullptr;) {
        static_cast<CUIPanel*>(m_lPanels.GetNext(pos))->Render();
    }
}

void CUIManager::InvalidateRect(const RECT* pRect) {
    CSingleLock lock(&m_csUI, TRUE);
    if (!m_bLoaded || !m_bActive) return;
    for (POSITION pos = m_lPanels.GetHeadPosition(); pos != nullptr;) {
        static_cast<CUIPanel*>(m_lPanels.GetNext(pos))->InvalidateRect(pRect);
    }
}

void CUIManager::SetViewportRect(const RECT& rViewport) {
    CSingleLock lock(&m_csRender, TRUE);
    // The old rectangle has to be saved before it is overwritten. The area then spans both: an old
    // range of 100 to 500 and a new one of 120 to 520 give 100 to 520, which includes the strip
    // the viewport has just left.
    m_rPrevViewport = m_rViewport;
    m_rViewport = rViewport;
    m_rViewportArea.left = std::min(m_rPrevViewport.left, m_rViewport.left);
    m_rViewportArea.top = std::min(m_rPrevViewport.top, m_rViewport.top);
    m_rViewportArea.right = std::max(m_rPrevViewport.right, m_rViewport.right);
    m_rViewportArea.bottom = std::max(m_rPrevViewport.bottom, m_rViewport.bottom);
}

void CUIManager::SetActive(BOOL bActive) {
    CSingleLock lock(&m_csUI, TRUE);
    // Only the change from inactive to active clears the rectangles, so a repeated call does not
    // lose the current viewport. After the reset, the next SetViewportRect joins its rectangle
    // with an empty one at 0, 0, so that first area reaches to the screen's corner.
    if (bActive && !m_bActive) {
        // Taken while the UI lock is held. Code that needs both locks has to keep this order, or
        // two threads could each wait for the other.
        CSingleLock lock(&m_csRender, TRUE);
        m_rPrevViewport = m_rViewport = m_rViewportArea = RECT{0, 0, 0, 0};
    }
    // The manager's own flag changes before the panels are told, so anything they call back here
    // already sees the new state.
    m_bActive = bActive;
    for (POSITION pos = m_lPanels.GetHeadPosition(); pos != nullptr;) {
        static_cast<CUIPanel*>(m_lPanels.GetNext(pos))->SetActive(bActive);
    }
}
