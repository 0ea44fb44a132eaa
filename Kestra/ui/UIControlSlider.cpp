/*
 * Turns pointer positions into one of a fixed number of knob positions and draws the knob over a
 * background. A press on the knob starts a grab, moves then change the position, and the release
 * confirms it; a press elsewhere in the active area moves the knob and confirms at once. Input
 * works in coordinates relative to the control, and PositionAt holds the rounding that clicks and
 * drags share.
 */
#include "ui/UIControlSlider.h"

#include <algorithm>

#include "KestraTalvik.h"
#include "base/TkAssert.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"
#include "video/TkVidVnt.h"

CUIControlSlider::CUIControlSlider(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlBase(pPanel, pRecord, FALSE),
      m_nKnobSequence(0),
      m_nKnobFrame(0),
      m_nKnobFrameGrabbed(0),
      m_nKnobFrameDisabled(CUICONTROLSLIDER_DISABLED_FRAME),
      m_nKnobX(0),
      m_nKnobY(0),
      m_nStepWidth(0),
      m_nPositionCount(0),
      m_rActive{0, 0, 0, 0},
      m_bEnabled(TRUE),
      m_nPosition(0),
      m_bGrabbed(FALSE),
      m_bMovedWhileGrabbed(FALSE),
      m_nGrabOffset(0) {
    TK_ASSERT(pPanel != nullptr && pRecord != nullptr);
    UI_SLIDER_INFO cInfo = {};
    pRecord->GetSlider(cInfo);
    const BOOL bDoubleSize = pPanel->m_pManager->m_bDoubleSize;
    const int nShift = bDoubleSize ? 1 : 0;
    m_cBackground.SetResRef(cInfo.m_refBackground, bDoubleSize, FALSE);
    m_cKnob.SetResRef(cInfo.m_refKnob, bDoubleSize, FALSE);
    m_nKnobSequence = cInfo.m_nKnobSequence;
    m_cKnob.SetSequence(static_cast<SHORT>(m_nKnobSequence));
    m_nKnobFrame = cInfo.m_nKnobFrame;
    m_nKnobFrameGrabbed = cInfo.m_nKnobFrameGrabbed;
    // Pixel measures are doubled with the double-size pictures, so 30 becomes 60. Frame numbers
    // and the position count are not measures and stay as they are.
    m_nKnobX = static_cast<LONG>(cInfo.m_nKnobX) << nShift;
    m_nKnobY = static_cast<LONG>(cInfo.m_nKnobY) << nShift;
    m_nStepWidth = static_cast<SHORT>(cInfo.m_nStepWidth << nShift);
    m_nPositionCount = static_cast<SHORT>(cInfo.m_nPositionCount);
    m_rActive.left = static_cast<LONG>(cInfo.m_nActiveLeft) << nShift;
    m_rActive.top = static_cast<LONG>(cInfo.m_nActiveTop) << nShift;
    m_rActive.right = static_cast<LONG>(cInfo.m_nActiveRight) << nShift;
    m_rActive.bottom = static_cast<LONG>(cInfo.m_nActiveBottom) << nShift;
}

CUIControlSlider::~CUIControlSlider() {}

SHORT CUIControlSlider::PositionAt(LONG x) const {
    // A layout with no step or no positions leaves one place for the knob.
    LONG nStep = std::max<LONG>(m_nStepWidth, 1);
    // Half a step is added to round to the nearest position. With the active area starting at 10
    // and a step of 8, x = 29 gives 23 / 8 = 2 and x = 33 gives 27 / 8 = 3. Points left of the
    // area clamp to 0.
    LONG nPosition = (x - m_rActive.left + (nStep >> 1)) / nStep;
    // A click past the last position's half step stays on the last position.
    return static_cast<SHORT>(std::clamp<LONG>(nPosition, 0, std::max<LONG>(m_nPositionCount - 1, 0)));
}

BOOL CUIControlSlider::OnLButtonDown(int x, int y) {
    if (!m_bActive || !m_bEnabled) return FALSE;
    // The knob and the active area are stored relative to the control, so the point is converted
    // before any test.
    x -= m_nX;
    y -= m_nY;
    SIZE s = {0, 0};
    m_cKnob.GetFrameDimensions(&s, static_cast<SHORT>(m_nKnobSequence), static_cast<SHORT>(m_nKnobFrame), FALSE);
    const LONG nLeft = KnobLeft();
    // The knob is tested before the active area, with a margin around it, so a press just beside
    // it grabs it instead of moving it.
    if (x >= nLeft - CUICONTROLSLIDER_GRAB_MARGIN && x < nLeft + s.cx + CUICONTROLSLIDER_GRAB_MARGIN &&
        y >= m_nKnobY - CUICONTROLSLIDER_GRAB_MARGIN && y < m_nKnobY + s.cy + CUICONTROLSLIDER_GRAB_MARGIN) {
        m_bGrabbed = TRUE;
        InvalidateRect();
        CUIManager* pManager = GetManager();
        if (pManager != nullptr) pManager->SetCapture(this, CUIMANAGER_CAPTURE_LEFT);
        m_bMovedWhileGrabbed = FALSE;
        // Distance from the pointer to the knob's middle: a knob at 40, 20 wide and pressed at 45,
        // gives 5. OnMouseMove adds it back, so the knob keeps its place under the pointer.
        m_nGrabOffset = nLeft + (s.cx >> 1) - x;
        return TRUE;
    }
    if (x >= m_rActive.left && x <= m_rActive.right && y >= m_rActive.top && y <= m_rActive.bottom) {
        SHORT nPosition = PositionAt(x);
        // A click on the current position is taken without any notification. Otherwise change and
        // confirmation follow each other here, as no drag comes after.
        if (nPosition == m_nPosition) return TRUE;
        m_nPosition = nPosition;
        InvalidateRect();
        OnPositionChanged();
        OnPositionConfirmed();
    }
    return TRUE;
}

void CUIControlSlider::OnMouseMove(int x, int /*y*/) {
    if (!m_bActive || !m_bEnabled) return;
    x -= m_nX;
    const LONG c = x + m_nGrabOffset;
    // At or past the right edge the last position is taken directly, even where the steps do not
    // reach it: with an area from 0 to 100, a step of 10 and 15 positions, rounding would stop at
    // 10, not 14.
    SHORT nPosition =
        c >= m_rActive.right ? static_cast<SHORT>(std::max<LONG>(m_nPositionCount - 1, 0)) : PositionAt(c);
    if (nPosition == m_nPosition) return;
    m_nPosition = nPosition;
    InvalidateRect();
    m_bMovedWhileGrabbed = TRUE;
    OnPositionChanged();
}

// Redraws even without a move, because the knob leaves its grabbed frame. A grab released without
// a change of position confirms nothing.
void CUIControlSlider::OnLButtonUp(int /*x*/, int /*y*/) {
    m_bGrabbed = FALSE;
    InvalidateRect();
    if (m_bActive && m_bEnabled && m_bMovedWhileGrabbed) OnPositionConfirmed();
}

SHORT CUIControlSlider::GetPosition() {
    CSingleLock lock(GetUILock(), TRUE);
    return m_nPosition;
}

// Stores the value as given and sends no notification; those come from pointer input alone.
void CUIControlSlider::SetPosition(SHORT nPosition) {
    CSingleLock lock(GetUILock(), TRUE);
    m_nPosition = nPosition;
}

void CUIControlSlider::SetEnabled(BOOL bEnabled) {
    CSingleLock lock(GetUILock(), TRUE);
    m_bEnabled = bEnabled ? TRUE : FALSE;
}

BOOL CUIControlSlider::Render(BOOL bForce) {
    if (!BeginRender(bForce)) return FALSE;
    CVidVnt* pVnt =
        g_pKestraTalvik != nullptr ? dynamic_cast<CVidVnt*>(g_pKestraTalvik->GetCurrentVideoMode()) : nullptr;
    if (pVnt == nullptr) return FALSE;
    RECT rControl = GetScreenRect();
    RECT rClip;
    if (!IntersectRect(&rClip, &rControl, &m_rClip)) return FALSE;
    RECT rSource = rClip;
    // The visible part relative to the control's corner selects the piece of background: a control
    // at 100 clipped from 120 starts at column 20.
    OffsetRect(&rSource, -rControl.left, -rControl.top);
    if (m_cBackground.m_resMosaic.GetRes() != nullptr) {
        m_cBackground.Render(0, rControl.left, rControl.top, rSource, rClip, 0, FALSE);
    }
    // The disabled frame takes precedence over the grabbed one. The frame is set before the size
    // and centre are read, since both belong to the current frame.
    WORD nFrame = !m_bEnabled ? m_nKnobFrameDisabled : (m_bGrabbed ? m_nKnobFrameGrabbed : m_nKnobFrame);
    m_cKnob.SetFrame(static_cast<SHORT>(nFrame));
    SIZE s = {0, 0};
    m_cKnob.GetCurrentFrameDimensions(&s, FALSE);
    POINT ptCenter = {0, 0};
    m_cKnob.GetCurrentFrameCenter(&ptCenter, FALSE);
    LONG x = rControl.left + KnobLeft();
    LONG y = rControl.top + m_nKnobY;
    RECT rKnob = {x, y, x + s.cx, y + s.cy};
    RECT rKnobClip;
    if (m_cKnob.GetResCell() != nullptr && IntersectRect(&rKnobClip, &rKnob, &rClip)) {
        m_cKnob.RenderOnSurface(0, x + ptCenter.x, y + ptCenter.y, rKnobClip, nullptr, 0, 0, -1);
    }
    return TRUE;
}
