/*
 * Keeps a panel's controls in one list that is drawn from head to tail and offered presses and
 * moves from tail to head, so the control drawn last is also the first to be asked. Input arrives
 * in screen coordinates and is turned into panel coordinates by subtracting the origin; control
 * positions and the dirty rectangle are kept in panel coordinates. InvalidateRect only records an
 * area and restarts a counter; Render later joins that area with the viewport overlap, repaints
 * the background there and redraws the controls it touches. Appending and removing controls take
 * the manager's UI lock, while the counter and dirty rectangle change under its render lock.
 */
#include "ui/UIPanel.h"

#include <vector>

#include "KestraTalvik.h"
#include "base/TkAssert.h"
#include "screens/KestraScreenDoor.h"
#include "ui/UIControlBase.h"
#include "ui/UIControlFactory.h"
#include "ui/UIControlInfo.h"
#include "ui/UIManager.h"
#include "video/TkVidMode.h"
#include "video/TkVidPrim3d.h"

namespace {

// Stricter than an emptiness test: {5, 5, 5, 5} has no area but is not a zero rectangle.
BOOL IsZeroRect(const RECT& r) { return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0; }

// Whether a lies wholly inside b.
BOOL IsInside(const RECT& a, const RECT& b) {
    // The union equals b only when a adds nothing to it. If b is empty, a control with an area
    // counts as outside, which Render relies on when no background was redrawn.
    RECT rUnion;
    UnionRect(&rUnion, &a, &b);
    return EqualRect(&rUnion, &b);
}

}  // namespace

CUIPanel::CUIPanel(CUIManager* pManager, const UI_PANEL_INFO* pRecord)
    : m_pManager(pManager),
      m_nID(0),
      m_ptOrigin{0, 0},
      m_ptRecordOrigin{0, 0},
      m_nWidth(0),
      m_nHeight(0),
      m_nRenderCount(0),
      m_bActive(TRUE),
      m_rDirty{0, 0, 0, 0},
      m_bNeedMouseOver(FALSE),
      m_bNeedMouseMove(FALSE),
      m_bInactiveRender(FALSE),
      m_bEnabled(TRUE) {
    TK_ASSERT(pManager != nullptr && pRecord != nullptr);
    // The manager's double-size flag must be set before its panels are built, as it is read once
    // here: with it a record x of 40 becomes 80, and width and height double likewise.
    int nShift = pManager->m_bDoubleSize ? 1 : 0;
    m_nID = static_cast<DWORD>(pRecord->m_nID);
    m_ptRecordOrigin.x = static_cast<LONG>(pRecord->m_nX) << nShift;
    m_ptRecordOrigin.y = static_cast<LONG>(pRecord->m_nY) << nShift;
    m_ptOrigin = m_ptRecordOrigin;
    m_nWidth = static_cast<LONG>(pRecord->m_nWidth) << nShift;
    m_nHeight = static_cast<LONG>(pRecord->m_nHeight) << nShift;
    CResRef cBackground(pRecord->m_refBackground);
    // A panel without this flag or a valid name keeps an unset mosaic, and RenderBackground
    // returns early when the mosaic has no resource.
    if (pRecord->m_bHasBackground == 1 && cBackground.IsValid()) {
        m_cBackground.SetResRef(cBackground, pManager->m_bDoubleSize, FALSE);
    }
}

CUIPanel::~CUIPanel() {
    while (!m_lControls.IsEmpty()) delete static_cast<CUIControlBase*>(m_lControls.RemoveHead());
}

// ---------------------------------------------------------------------------
// Controls

void CUIPanel::AddControl(const UI_CONTROL_INFO* pRecord) {
    TK_ASSERT(pRecord != nullptr);
    CUIControlBase* pControl = CreateUIControl(this, pRecord);
    if (pControl != nullptr) AppendControl(pControl);
}

void CUIPanel::AppendControl(CUIControlBase* pControl) {
    if (pControl == nullptr) return;
    // The main thread walks the list while it draws.
    CSingleLock lock(m_pManager->GetUILock(), TRUE);
    // The back pointer is set before the control enters the list, so a walk under the UI lock
    // finds no control without its panel.
    pControl->m_pPanel = this;
    m_lControls.AddTail(pControl);
}

BOOL CUIPanel::RemoveControl(DWORD nID) {
    CSingleLock lock(m_pManager->GetUILock(), TRUE);
    // GetAt leaves pos on the node under test, so RemoveAt can take out that very node; the step
    // to the next one happens in the loop header.
    for (POSITION pos = m_lControls.GetHeadPosition(); pos != nullptr; m_lControls.GetNext(pos)) {
        CUIControlBase* pControl = static_cast<CUIControlBase*>(m_lControls.GetAt(pos));
        if (pControl->m_nID != nID) continue;
        // The capture goes while the control still exists, because the manager tells the holder
        // about the loss and would otherwise keep a pointer to a deleted control.
        if (m_pManager->m_pCapture == pControl) m_pManager->ReleaseCapture();
        m_lControls.RemoveAt(pos);
        delete pControl;
        return TRUE;
    }
    return FALSE;
}

CUIControlBase* CUIPanel::GetControl(DWORD nID) {
    for (POSITION pos = m_lControls.GetHeadPosition(); pos != nullptr;) {
        CUIControlBase* pControl = static_cast<CUIControlBase*>(m_lControls.GetNext(pos));
        if (pControl->m_nID == nID) return pControl;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// States

void CUIPanel::SetActive(BOOL bActive) {
    m_bActive = bActive;
    for (POSITION pos = m_lControls.GetHeadPosition(); pos != nullptr;) {
        // The value is reduced to 0 or 1 before the cast: a BOOL of 256 cut to a byte would be 0
        // and switch the controls off.
        static_cast<CUIControlBase*>(m_lControls.GetNext(pos))->SetActive(static_cast<BYTE>(bActive ? TRUE : FALSE));
    }
}

void CUIPanel::SetInactiveRender(BOOL bRender) {
    m_bInactiveRender = bRender;
    for (POSITION pos = m_lControls.GetHeadPosition(); pos != nullptr;) {
        static_cast<CUIControlBase*>(m_lControls.GetNext(pos))->SetInactiveRender(bRender);
    }
}

void CUIPanel::SetEnabled(BOOL bEnabled) {
    // Reduced to TRUE or FALSE so that the comparison works: a 2 passed to an enabled panel counts
    // as no change.
    bEnabled = bEnabled ? TRUE : FALSE;
    if (bEnabled == m_bEnabled) return;
    m_bEnabled = bEnabled;
    SetActive(bEnabled);
    // Must come before InvalidateRect, which ignores a panel that is neither active nor drawn
    // while inactive; in the other order a panel being disabled would not get its darkened redraw.
    SetInactiveRender(!bEnabled);
    InvalidateRect(nullptr);
}

void CUIPanel::SetOffset(POINT ptOffset) {
    // Counted from the record position, not the present one, so calls do not add up: a record x of
    // 100 with offset 20 and then 30 gives 120 and then 130.
    m_ptOrigin.x = m_ptRecordOrigin.x + ptOffset.x;
    m_ptOrigin.y = m_ptRecordOrigin.y + ptOffset.y;
}

RECT CUIPanel::GetScreenRect() const {
    return RECT{m_ptOrigin.x, m_ptOrigin.y, m_ptOrigin.x + m_nWidth, m_ptOrigin.y + m_nHeight};
}

RECT CUIPanel::GetControlRect(const CUIControlBase* pControl) const {
    LONG x = m_ptOrigin.x + pControl->m_nX;
    LONG y = m_ptOrigin.y + pControl->m_nY;
    return RECT{x, y, x + pControl->m_nWidth, y + pControl->m_nHeight};
}

void CUIPanel::AdjustRect(RECT* pRect) {
    if (m_pManager->m_pScreen != nullptr) m_pManager->m_pScreen->AdjustPanelRect(m_nID, pRect);
}

// ---------------------------------------------------------------------------
// Input

BOOL CUIPanel::IsOver(POINT pt) {
    RECT r = GetScreenRect();
    AdjustRect(&r);
    return pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom;
}

BOOL CUIPanel::Hits(CUIControlBase* pControl, POINT p) {
    // With both edges in, a control at x 10 with width 20 takes 10 to 30. Two controls that share
    // an edge both match there, and the later one in the list is asked first.
    if (p.x < pControl->m_nX || p.x > pControl->m_nX + pControl->m_nWidth) return FALSE;
    if (p.y < pControl->m_nY || p.y > pControl->m_nY + pControl->m_nHeight) return FALSE;
    return pControl->IsOver(p);
}

// A control that declines the press passes it on to the next one beneath. The position has already
// moved on when the handler runs, so a handler that answers FALSE must leave the list as it was.
template <class TPress>
BOOL CUIPanel::OfferPress(POINT pt, TPress press) {
    if (!m_bActive) return FALSE;
    POINT p = {pt.x - m_ptOrigin.x, pt.y - m_ptOrigin.y};
    // A control that takes the press may change the list: nothing of it is
    // touched afterwards.
    for (POSITION pos = m_lControls.GetTailPosition(); pos != nullptr;) {
        CUIControlBase* pControl = static_cast<CUIControlBase*>(m_lControls.GetPrev(pos));
        if (Hits(pControl, p) && press(pControl, p)) return TRUE;
    }
    return FALSE;
}

BOOL CUIPanel::OnLButtonDown(POINT pt) {
    return OfferPress(pt, [](CUIControlBase* c, POINT p) { return c->OnLButtonDown(p.x, p.y); });
}

BOOL CUIPanel::OnLButtonDblClk(POINT pt) {
    return OfferPress(pt, [](CUIControlBase* c, POINT p) { return c->OnLButtonDblClk(p.x, p.y); });
}

BOOL CUIPanel::OnRButtonDown(POINT pt) {
    return OfferPress(pt, [](CUIControlBase* c, POINT p) { return c->OnRButtonDown(p.x, p.y); });
}

void CUIPanel::OnMouseMove(POINT pt) {
    if (!m_bActive || !m_bNeedMouseMove) return;
    POINT p = {pt.x - m_ptOrigin.x, pt.y - m_ptOrigin.y};
    for (POSITION pos = m_lControls.GetTailPosition(); pos != nullptr;) {
        CUIControlBase* pControl = static_cast<CUIControlBase*>(m_lControls.GetPrev(pos));
        // Controls without the flag are passed over and do not block the move for one beneath
        // them; the topmost flagged control under the pointer is the only one told.
        if (pControl->m_bNeedMouseMove && Hits(pControl, p)) {
            pControl->OnMouseMove(p.x, p.y);
            return;
        }
    }
}

DWORD CUIPanel::UpdateMouseOver() {
    POINT ptMouse = g_pKestraTalvik != nullptr ? g_pKestraTalvik->m_ptMouse : POINT{-1, -1};
    POINT m = {ptMouse.x - m_ptOrigin.x, ptMouse.y - m_ptOrigin.y};
    DWORD nResult = 0xFFFFFFFF;
    // An inactive panel that is still drawn goes on: its controls that ask for hover calls get
    // them, but the answer stays -1.
    if (!m_bActive && !m_bInactiveRender) return nResult;
    BOOL bWanted = m_pManager->ToolTipsWanted();
    for (POSITION pos = m_lControls.GetHeadPosition(); pos != nullptr;) {
        CUIControlBase* pControl = static_cast<CUIControlBase*>(m_lControls.GetNext(pos));
        BOOL bOver = m.x >= pControl->m_nX && m.x <= pControl->m_nX + pControl->m_nWidth && m.y >= pControl->m_nY &&
                     m.y <= pControl->m_nY + pControl->m_nHeight;
        // While tooltips are wanted, every control under the pointer is told, flagged or not.
        // Where controls 3 and 7 overlap, both are told and the answer is 7, the later in the
        // list.
        if (m_bActive && bWanted && bOver) {
            pControl->OnMouseOver(TRUE);
            nResult = pControl->m_nID;
        } else if (pControl->m_bNeedMouseOver) {
            // This branch also brings the FALSE that tells a flagged control the pointer is
            // elsewhere.
            pControl->OnMouseOver(static_cast<BYTE>(bOver));
        }
    }
    return nResult;
}

// ---------------------------------------------------------------------------
// Drawing

void CUIPanel::InvalidateRect(const RECT* pRect) {
    if (!m_bActive && !m_bInactiveRender) return;
    RECT rClip = {0, 0, 0, 0};
    if (pRect != nullptr) {
        RECT rPanel = GetScreenRect();
        if (!IntersectRect(&rClip, pRect, &rPanel)) return;
        // From screen to panel coordinates: with the origin at x 100, a rectangle from 120 to 160
        // is stored as 20 to 60.
        OffsetRect(&rClip, -m_ptOrigin.x, -m_ptOrigin.y);
    }
    // The drawing reads the dirty rectangle with the counter: both change
    // under the render lock.
    CSingleLock lock(m_pManager->GetRenderLock(), TRUE);
    // A counter at zero means the old rectangle has been fully drawn, so it is dropped. While the
    // counter still runs, the new area is joined to the old one, which would otherwise miss its
    // remaining passes.
    if (m_nRenderCount == 0) SetRectEmpty(&m_rDirty);
    m_nRenderCount = g_nUIRedrawFrames;
    if (pRect == nullptr) {
        m_rDirty = RECT{0, 0, m_nWidth, m_nHeight};
    } else {
        RECT rGrown;
        UnionRect(&rGrown, &m_rDirty, &rClip);
        m_rDirty = rGrown;
    }
    AdjustRect(&m_rDirty);
}

void CUIPanel::GetViewportOverlap(RECT& rOut) {
    RECT rArea;
    {
        CSingleLock lock(m_pManager->GetRenderLock(), TRUE);
        // The area is copied so that the render lock is held only for the read; the rest works on
        // the copy.
        rArea = m_pManager->m_rViewportArea;
    }
    OffsetRect(&rArea, -m_ptOrigin.x, -m_ptOrigin.y);
    RECT rPanel = {0, 0, m_nWidth, m_nHeight};
    if (!IntersectRect(&rOut, &rArea, &rPanel)) SetRectEmpty(&rOut);
    AdjustRect(&rOut);
}

void CUIPanel::RenderBackground(const RECT& rPart, const RECT& rClip) {
    if (m_cBackground.m_resMosaic.GetRes() == nullptr) return;
    m_cBackground.Render(0, m_ptOrigin.x, m_ptOrigin.y, rPart, rClip, 0, FALSE);
}

void CUIPanel::Render() {
    if (!m_bActive && !m_bInactiveRender) return;
    RECT rViewport;
    GetViewportOverlap(rViewport);
    RECT rArea = rViewport;
    {
        CSingleLock lock(m_pManager->GetRenderLock(), TRUE);
        // Reading the rectangle and counting down happen under one lock, so an InvalidateRect from
        // the update thread falls wholly before or wholly after this pass. A pass with nothing to
        // draw does not use up a count.
        if (m_nRenderCount != 0) UnionRect(&rArea, &m_rDirty, &rViewport);
        if (!IsRectEmpty(&rArea) && m_nRenderCount != 0) m_nRenderCount--;
    }
    RECT rScreenArea = {0, 0, 0, 0};
    BOOL bBackgroundDrawn = FALSE;
    if (!IsRectEmpty(&rArea)) {
        rScreenArea = rArea;
        OffsetRect(&rScreenArea, m_ptOrigin.x, m_ptOrigin.y);
        RenderBackground(rArea, rScreenArea);
        // Set even when the panel has no background picture, so the controls inside the area are
        // still redrawn.
        bBackgroundDrawn = TRUE;
    }
    // The controls drawn in this pass: a control laid over one of them (a
    // caption over its button) is drawn again on top where they meet, or the
    // redraw of the one beneath would wipe it.
    std::vector<RECT>& aDrawn = m_aDrawnThisPass;
    aDrawn.clear();
    for (POSITION pos = m_lControls.GetHeadPosition(); pos != nullptr;) {
        CUIControlBase* pControl = static_cast<CUIControlBase*>(m_lControls.GetNext(pos));
        RECT rControl = GetControlRect(pControl);
        RECT rCommon;
        // A control that neither asks to be drawn nor touches the redrawn area is drawn only where
        // it meets a control drawn earlier in this pass. Such a piece lies inside a rectangle
        // already in the list, so it needs no entry of its own.
        if (!pControl->NeedRender() && !(bBackgroundDrawn && IntersectRect(&rCommon, &rControl, &rScreenArea))) {
            for (const RECT& rBeneath : aDrawn) {
                if (!IntersectRect(&rCommon, &rControl, &rBeneath)) continue;
                pControl->m_rClip = rCommon;
                pControl->Render(TRUE);
            }
            continue;
        }
        if (pControl->NeedRender()) {
            // A control that touches the redrawn area has lost pixels there and must draw even if
            // it finds nothing changed itself.
            BOOL bForce = IntersectRect(&rCommon, &rControl, &rScreenArea);
            RECT rOwn = {pControl->m_nX, pControl->m_nY, pControl->m_nX + pControl->m_nWidth,
                         pControl->m_nY + pControl->m_nHeight};
            BOOL bOutside = !IsInside(rControl, rScreenArea);
            // Inside the redrawn area the background is already fresh; only a control reaching
            // beyond it needs its own piece restored. rOwn is that piece in panel coordinates,
            // rControl the same place on the screen.
            if (pControl->m_bRedrawBackground && !IsZeroRect(rOwn) && bOutside) {
                RenderBackground(rOwn, rControl);
                bForce = TRUE;
            }
            pControl->m_rClip = rControl;
            if (pControl->Render(bForce)) aDrawn.push_back(rControl);
            // Controls wholly inside the redrawn area are left to the darkening at the end.
            if (!m_bEnabled && bOutside) DimRect(rControl);
        } else if (bBackgroundDrawn && IntersectRect(&rCommon, &rControl, &rScreenArea)) {
            pControl->m_rClip = rCommon;
            pControl->Render(TRUE);
        }
    }
    // Comes after all controls, so that it darkens them along with the background.
    if (!m_bEnabled && !IsZeroRect(rScreenArea)) DimRect(rScreenArea);
}

void CUIPanel::DimRect(const RECT& rRect) {
    CVidMode* pMode = g_pKestraTalvik != nullptr ? g_pKestraTalvik->GetCurrentVideoMode() : nullptr;
    if (pMode == nullptr) return;
    RECT rScreen = {0, 0, static_cast<LONG>(g_nScreenWidth), static_cast<LONG>(g_nScreenHeight)};
    if (g_pKestraTalvik->cVideo.Is3dAccelerated()) {
        FillRectTranslucent3d(rRect, rScreen, 0.0f, 0.0f, 0.0f, 0.5f);
    } else {
        pMode->DarkenRect(rRect, 0, rScreen);
    }
}
