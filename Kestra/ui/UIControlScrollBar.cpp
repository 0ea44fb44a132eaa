/*
 * Builds, draws and handles a vertical scroll bar whose state is one pixel offset of the knob,
 * from 0 to m_nKnobRange. The constructor derives the track and that range from the heights of the
 * picture's frames. Dragging sets the offset and AdjustScrollBar recomputes it from the linked
 * control's lines, while hit testing and drawing both read it. Arrow presses, drags and track
 * clicks end in virtual notifications, which look up the linked control anew and do nothing if it
 * is missing or of another kind. The multi-line variant replaces only these notifications and the
 * release test.
 */
#include "ui/UIControlScrollBar.h"

#include <algorithm>
#include <cstdint>

#include "KestraTalvik.h"
#include "base/TkAssert.h"
#include "ui/UIControlEditMultiLine.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"
#include "video/TkVidVnt.h"

namespace {

// Null without an application object and also when the current video mode is of another type; the
// bar's Render gives up in both cases.
CVidVnt* CurrentVnt() {
    return g_pKestraTalvik != nullptr ? dynamic_cast<CVidVnt*>(g_pKestraTalvik->GetCurrentVideoMode()) : nullptr;
}

// Takes panel coordinates and counts both edges as inside: a control at 10 with width 20 covers 10
// to 30.
BOOL Inside(const CUIControlBase* pControl, int x, int y) {
    return x >= pControl->m_nX && x <= pControl->m_nX + pControl->m_nWidth && y >= pControl->m_nY &&
           y <= pControl->m_nY + pControl->m_nHeight;
}

}  // namespace

// ---------------------------------------------------------------------------
// Arrows

CUIControlButtonScrollArrow::CUIControlButtonScrollArrow(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord,
                                                         CUIControlScrollBar* pOwner, BYTE nDirection)
    : CUIControlButton(pPanel, pRecord, CUICONTROLBUTTON_LEFT, FALSE),
      m_pOwner(pOwner),
      m_nDirection(nDirection),
      m_nRepeat(0) {}

// Scrolls once at the press itself, after the base button has accepted it. Setting m_nRepeat to 1
// marks the arrow as held; 0 means it is not.
BOOL CUIControlButtonScrollArrow::OnLButtonDown(int x, int y) {
    if (!CUIControlButton::OnLButtonDown(x, y)) return FALSE;
    if (m_nDirection == CUICONTROLSCROLLBAR_UP) {
        m_pOwner->OnScrollUp();
    } else {
        m_pOwner->OnScrollDown();
    }
    m_nRepeat = 1;
    return TRUE;
}

// Counts hover calls while the arrow is held. The press leaves 1, the next 19 calls raise it to 20
// without scrolling, and the call after those is the first to scroll again, as is each one that
// follows.
void CUIControlButtonScrollArrow::OnMouseOver(BYTE bOver) {
    CUIControlBase::OnMouseOver(bOver);
    if (m_nRepeat == 0) return;
    if (m_nRepeat < CUICONTROLSCROLLBAR_REPEAT_DELAY) {
        m_nRepeat++;
        return;
    }
    if (m_nDirection == CUICONTROLSCROLLBAR_UP) {
        m_pOwner->OnScrollUp();
    } else {
        m_pOwner->OnScrollDown();
    }
}

void CUIControlButtonScrollArrow::OnLButtonUp(int x, int y) {
    CUIControlButton::OnLButtonUp(x, y);
    m_nRepeat = 0;
    m_pOwner->OnArrowReleased(m_nDirection);
}

// Losing the focus ends the hold just as a release does; with the count left standing, later hover
// calls would go on scrolling.
void CUIControlButtonScrollArrow::KillFocus() {
    CUIControlButton::KillFocus();
    m_nRepeat = 0;
    m_pOwner->OnArrowReleased(m_nDirection);
}

void CUIControlButtonScrollArrow::RenderAt(CVidVnt* pVnt, int x, int y, const RECT& rClip) {
    if (!IsShown()) return;
    if (m_nRedraw != 0) {
        CUIManager* pManager = GetManager();
        CSingleLock lock(pManager != nullptr ? pManager->GetRenderLock() : nullptr, TRUE);
        m_nRedraw--;
    }
    // The cell is drawn by its centre point, so the frame's centre is added to make its top-left
    // corner land on (x, y).
    POINT ptCenter = {0, 0};
    m_cVidCell.GetCurrentFrameCenter(&ptCenter, TRUE);
    // A frame the picture lacks is not drawn; the bar goes on without it.
    pVnt->RenderCellOnBack(&m_cVidCell, x + ptCenter.x, y + ptCenter.y, rClip, FALSE, 0);
}

// ---------------------------------------------------------------------------
// The bar

CUIControlScrollBar::CUIControlScrollBar(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlBase(pPanel, pRecord, FALSE),
      m_nTextDisplayId(0xFFFFFFFF),
      m_nSequence(0),
      m_nTroughFrame(0),
      m_nKnobFrame(0),
      m_pUpArrow(nullptr),
      m_pDownArrow(nullptr),
      m_nTrackLength(0),
      m_nKnobRange(1),
      m_nKnobOffset(0),
      m_bDragging(FALSE),
      m_nGrabOffset(0) {
    TK_ASSERT(pPanel != nullptr && pRecord != nullptr);
    UI_SCROLLBAR_INFO cInfo = {};
    pRecord->GetScrollBar(cInfo);
    const BOOL bDoubleSize = pPanel->m_pManager->m_bDoubleSize;
    // Record values are in single-size units. With double size the shift converts pixel heights of
    // frames back to them, so a 24 pixel frame counts as 12.
    const int nShift = bDoubleSize ? 1 : 0;
    m_nTextDisplayId = cInfo.m_nTextDisplayId;
    m_nSequence = static_cast<SHORT>(cInfo.m_nSequence);
    m_nTroughFrame = static_cast<SHORT>(cInfo.m_nFrameTrough);
    m_nKnobFrame = static_cast<SHORT>(cInfo.m_nFrameKnob);
    m_cVidCell.SetResRef(cInfo.m_refImage, bDoubleSize, FALSE);
    m_cVidCell.SetSequence(m_nSequence);
    CResCell* pRes = m_cVidCell.GetResCell();
    BOOL bHeld = pRes != nullptr && pRes->Demand() != nullptr;
    // A failed demand is released as well, as in Render. Only a successful one is kept until the
    // frames have been measured.
    if (pRes != nullptr && !bHeld) pRes->Release();
    // Frame heights in record units.
    auto height = [&](WORD nFrame) {
        SIZE s = {0, 0};
        m_cVidCell.GetFrameDimensions(&s, m_nSequence, static_cast<SHORT>(nFrame), bHeld);
        return static_cast<WORD>(s.cy >> nShift);
    };
    // Both arrows take the bar's x, width, picture and sequence, and differ in place, height,
    // frames and direction. The record is a local of this lambda and lives only through the
    // constructor call.
    auto makeArrow = [&](WORD nY, WORD nHeight, WORD nNormal, WORD nPressed, BYTE nDirection) {
        UI_CONTROL_INFO r;
        r.m_nID = 0;
        r.m_nX = pRecord->m_nX;
        r.m_nY = nY;
        r.m_nWidth = pRecord->m_nWidth;
        r.m_nHeight = nHeight;
        r.m_nType = 0;
        UI_BUTTON_INFO b = {};
        b.m_refImage = cInfo.m_refImage;
        b.m_nSequence = cInfo.m_nSequence;
        b.m_nFrameNormal = nNormal;
        b.m_nFramePressed = nPressed;
        r.SetButton(b);
        return new CUIControlButtonScrollArrow(pPanel, &r, this, nDirection);
    };
    // The taller of the normal and pressed frames sets the arrow's height, so that either one
    // fits.
    WORD nUp = std::max(height(cInfo.m_nFrameUpNormal), height(cInfo.m_nFrameUpPressed));
    m_pUpArrow = makeArrow(pRecord->m_nY, nUp, cInfo.m_nFrameUpNormal, cInfo.m_nFrameUpPressed, 1);
    LONG nTrack = m_nHeight - m_pUpArrow->m_nHeight;
    SIZE sKnob = {0, 0};
    m_cVidCell.GetFrameDimensions(&sKnob, m_nSequence, m_nKnobFrame, bHeld);
    WORD nDown = std::max(height(cInfo.m_nFrameDownNormal), height(cInfo.m_nFrameDownPressed));
    // The down arrow ends flush with the bar: at y = 10 with height 200 and an arrow of 16, it
    // starts at 194.
    m_pDownArrow = makeArrow(static_cast<WORD>(pRecord->m_nY + pRecord->m_nHeight - nDown), nDown,
                             cInfo.m_nFrameDownNormal, cInfo.m_nFrameDownPressed, 2);
    nTrack -= m_pDownArrow->m_nHeight;
    if (bHeld) pRes->Release();
    m_nTrackLength = static_cast<SHORT>(nTrack);
    // The knob's top can travel the track less the knob's own height. A bar of 200 with two arrows
    // of 16 has a track of 168, and a knob of 20 leaves a range of 148. The range is at least 1
    // because it is passed on as the scale of the knob's offset.
    m_nKnobRange = static_cast<SHORT>(std::max<LONG>(1, nTrack - sKnob.cy));
    // A scroll bar asks for hover calls whatever its record says: its held
    // arrows repeat in them.
    SetNeedMouseOver();
}

// The arrows belong to the bar and point back to it, so they must not outlive it.
CUIControlScrollBar::~CUIControlScrollBar() {
    delete m_pUpArrow;
    delete m_pDownArrow;
}

// The id 0xFFFFFFFF means that no control is linked. The bar keeps no pointer to the control, so
// callers must expect null each time.
CUIControlBase* CUIControlScrollBar::GetLinkedControl() {
    if (m_nTextDisplayId == 0xFFFFFFFF || m_pPanel == nullptr) return nullptr;
    return m_pPanel->GetControl(m_nTextDisplayId);
}

void CUIControlScrollBar::AdjustScrollBar(LONG nTop, LONG nTotal, LONG nVisible) {
    {
        CSingleLock lock(GetUILock(), TRUE);
        // Texts of many thousand lines: the product is taken in 64 bits.
        const int64_t nRange = m_nKnobRange;
        int64_t nOffset;
        if (nTotal <= nVisible) {
            nOffset = nTotal <= 0 ? 0 : nRange * nTop / nTotal;
        } else {
            nOffset = std::min<int64_t>(nRange, nRange * nTop / (static_cast<int64_t>(nTotal) - nVisible));
        }
        m_nKnobOffset = static_cast<SHORT>(nOffset);
    }
    if (m_bActive) InvalidateRect();
}

// ---------------------------------------------------------------------------
// The pointer

BOOL CUIControlScrollBar::HitKnob(POINT pt) {
    SIZE s = {0, 0};
    m_cVidCell.GetFrameDimensions(&s, m_nSequence, m_nKnobFrame, FALSE);
    // The knob's place is computed as Render computes it, in panel coordinates. The two must stay
    // in step, or clicks would miss the knob that is seen.
    LONG nLeft = m_nX + (m_nWidth >> 1) - (s.cx >> 1);
    LONG nTop = m_nY + ArrowHeight(m_pUpArrow) + m_nKnobOffset;
    if (pt.x < nLeft || pt.x > nLeft + s.cx || pt.y < nTop || pt.y > nTop + s.cy) return FALSE;
    m_nGrabOffset = static_cast<SHORT>(pt.y - nTop);
    return TRUE;
}

BOOL CUIControlScrollBar::OnLButtonDown(int x, int y) {
    if (!m_bActive) return FALSE;
    POINT pt = {x, y};
    // The arrows come first, and a press on one counts as handled whatever the arrow returns. The
    // bar takes the capture itself only for presses elsewhere.
    if (Inside(m_pUpArrow, x, y) && m_pUpArrow->IsOver(pt)) return m_pUpArrow->OnLButtonDown(x, y), TRUE;
    if (Inside(m_pDownArrow, x, y) && m_pDownArrow->IsOver(pt)) return m_pDownArrow->OnLButtonDown(x, y), TRUE;
    CUIManager* pManager = GetManager();
    if (pManager != nullptr) pManager->SetCapture(this, CUIMANAGER_CAPTURE_LEFT);
    // A press off the knob does nothing yet: m_bDragging stays unset and the release then pages.
    if (HitKnob(pt)) m_bDragging = TRUE;
    return TRUE;
}

void CUIControlScrollBar::OnMouseMove(int /*x*/, int y) {
    if (!m_bActive || !m_bDragging) return;
    // Subtracting the grab offset keeps the knob from jumping to the pointer. With the track
    // starting at 26 and the knob at offset 50, a press at y = 80 grabs it 4 below its top, and a
    // move to 90 gives 90 - 26 - 4 = 60.
    LONG nOffset = y - (m_nY + ArrowHeight(m_pUpArrow)) - m_nGrabOffset;
    m_nKnobOffset = static_cast<SHORT>(std::clamp<LONG>(nOffset, 0, m_nKnobRange));
    OnKnobMoved();
    InvalidateRect();
}

void CUIControlScrollBar::EndDrag(int x, int y, BOOL bSnapBack) {
    if (m_bDragging && bSnapBack && m_nKnobOffset != 0) {
        m_nKnobOffset = 0;
        InvalidateRect();
    }
    if (!m_bActive) return;
    // A release inside the bar goes through OnTrackClick even after a drag, and m_bDragging must
    // still be set then, since it is what stops the page. A release outside never pages.
    if (Inside(this, x, y)) {
        OnTrackClick(x, y);
    } else {
        m_bDragging = FALSE;
    }
}

void CUIControlScrollBar::OnLButtonUp(int x, int y) {
    // Without a linked text display there is no snap back, and the release only pages or ends the
    // drag.
    CUIControlTextDisplay* pDisplay = dynamic_cast<CUIControlTextDisplay*>(GetLinkedControl());
    // A knob let go over a display whose lines all fit goes back to the top.
    BOOL bSnapBack = pDisplay != nullptr && pDisplay->GetLineCount() < pDisplay->GetVisibleLines();
    EndDrag(x, y, bSnapBack);
}

void CUIControlScrollBar::OnTrackClick(int /*x*/, int y) {
    if (!m_bDragging) {
        // The knob's top edge divides the track: a click below it pages down, and one at or above
        // it pages up.
        if (y > m_nY + ArrowHeight(m_pUpArrow) + m_nKnobOffset) {
            OnPageDown(0);
        } else {
            OnPageUp(0);
        }
    }
    m_bDragging = FALSE;
}

void CUIControlScrollBar::OnMouseOver(BYTE bOver) {
    POINT ptMouse = g_pKestraTalvik != nullptr ? g_pKestraTalvik->m_ptMouse : POINT{-1, -1};
    // The arrows are not in the panel's list, so their hover calls are passed on from here, after
    // the mouse position is turned into panel coordinates. While the pointer is off a held arrow
    // no call reaches it, so its repeat count stands still and goes on when the pointer returns.
    POINT pt = CUIManager::ToPanel(m_pPanel, ptMouse.x, ptMouse.y);
    for (CUIControlButtonScrollArrow* pArrow : {m_pUpArrow, m_pDownArrow}) {
        if (Inside(pArrow, pt.x, pt.y) && pArrow->IsOver(pt)) {
            pArrow->OnMouseOver(TRUE);
            return;
        }
    }
    CUIControlBase::OnMouseOver(bOver);
}

// ---------------------------------------------------------------------------
// Notifications: the linked text display follows. A control of another kind
// under the record's id is left alone.

void CUIControlScrollBar::OnKnobMoved() {
    CUIControlTextDisplay* pDisplay = dynamic_cast<CUIControlTextDisplay*>(GetLinkedControl());
    // Offset and range together give a fraction: 74 of 148 asks the display for the middle of its
    // text.
    if (pDisplay != nullptr) pDisplay->ScrollToPosition(m_nKnobOffset, m_nKnobRange);
}

void CUIControlScrollBar::OnScrollUp() {
    CUIControlTextDisplay* pDisplay = dynamic_cast<CUIControlTextDisplay*>(GetLinkedControl());
    if (pDisplay != nullptr) pDisplay->ScrollUp();
}

void CUIControlScrollBar::OnScrollDown() {
    CUIControlTextDisplay* pDisplay = dynamic_cast<CUIControlTextDisplay*>(GetLinkedControl());
    if (pDisplay != nullptr) pDisplay->ScrollDown();
}

// Reached from both the release and the loss of focus of an arrow. It clears the display's
// continued scrolling for that arrow's direction only.
void CUIControlScrollBar::OnArrowReleased(BYTE nDirection) {
    CUIControlTextDisplay* pDisplay = dynamic_cast<CUIControlTextDisplay*>(GetLinkedControl());
    if (pDisplay == nullptr) return;
    if (nDirection == CUICONTROLSCROLLBAR_UP) pDisplay->ClearScrollContinue(TRUE);
    if (nDirection == CUICONTROLSCROLLBAR_DOWN) pDisplay->ClearScrollContinue(FALSE);
}

// The line count is passed through unchanged: 0 from a click on the track, the given number from
// the mouse wheel.
void CUIControlScrollBar::OnPageUp(SHORT nLines) {
    CUIControlTextDisplay* pDisplay = dynamic_cast<CUIControlTextDisplay*>(GetLinkedControl());
    if (pDisplay != nullptr) pDisplay->PageUp(nLines);
}

void CUIControlScrollBar::OnPageDown(SHORT nLines) {
    CUIControlTextDisplay* pDisplay = dynamic_cast<CUIControlTextDisplay*>(GetLinkedControl());
    if (pDisplay != nullptr) pDisplay->PageDown(nLines);
}

// ---------------------------------------------------------------------------
// Drawing

void CUIControlScrollBar::InvalidateRect() {
    if (!IsShown()) return;
    // Each arrow has a redraw count of its own, and RenderAt lowers it, so all three are marked
    // together.
    SetRedrawCount();
    m_pUpArrow->InvalidateRect();
    m_pDownArrow->InvalidateRect();
}

BOOL CUIControlScrollBar::NeedRender() {
    if (!IsShown()) return FALSE;
    // An arrow that changed alone, when pressed for example, makes the whole bar redraw, because
    // only the bar draws its arrows.
    return m_pUpArrow->NeedRender() || m_pDownArrow->NeedRender() || m_nRedraw >= 1;
}

BOOL CUIControlScrollBar::Render(BOOL bForce) {
    if (!IsShown()) return FALSE;
    if (!NeedRender() && !bForce) return FALSE;
    if (m_nRedraw != 0) {
        CUIManager* pManager = GetManager();
        CSingleLock lock(pManager != nullptr ? pManager->GetRenderLock() : nullptr, TRUE);
        // The count is tested again under the lock, since it may have reached zero before the lock
        // was obtained.
        if (m_nRedraw != 0) m_nRedraw--;
    }
    CVidVnt* pVnt = CurrentVnt();
    if (pVnt == nullptr) return FALSE;
    CResCell* pRes = m_cVidCell.GetResCell();
    if (pRes == nullptr) return FALSE;
    if (pRes->Demand() == nullptr) {
        pRes->Release();
        return FALSE;
    }
    m_cVidCell.ConvertPalette(0);
    RECT rBar = GetScreenRect();
    RECT rClip;
    // The surface is locked only if some of the bar is within the clip, so on failure just the
    // cell needs releasing.
    if (!IntersectRect(&rClip, &rBar, &m_rClip) || !pVnt->LockBackSurface(rClip)) {
        pRes->Release();
        return FALSE;
    }
    const RECT rDraw = {0, 0, rClip.right - rClip.left, rClip.bottom - rClip.top};
    const LONG L = rBar.left - rClip.left;
    const LONG T = rBar.top - rClip.top;
    const LONG w = m_nWidth;
    const LONG nUp = ArrowHeight(m_pUpArrow);
    RECT rCommon;

    auto drawArrow = [&](CUIControlButtonScrollArrow* pArrow, LONG x, LONG y) {
        RECT rArrow = {x, y, x + pArrow->m_nWidth, y + pArrow->m_nHeight};
        if (IntersectRect(&rCommon, &rArrow, &rDraw)) pArrow->RenderAt(pVnt, x, y, rDraw);
    };
    // Draws the current frame with its top-left at (x, y), cut to rLimit.
    auto drawFrame = [&](SHORT nFrame, LONG x, LONG y, const RECT& rLimit) {
        // The frame has to be selected before its centre is asked for, as the centre is that of
        // the current frame.
        m_cVidCell.SetFrame(nFrame);
        POINT c = {0, 0};
        m_cVidCell.GetCurrentFrameCenter(&c, TRUE);
        RECT rPart;
        if (IntersectRect(&rPart, &rLimit, &rDraw))
            pVnt->RenderCellOnBack(&m_cVidCell, x + c.x, y + c.y, rPart, FALSE, 0);
    };

    drawArrow(m_pUpArrow, L + ((w - m_pUpArrow->m_nWidth) >> 1), T);
    SIZE s = {0, 0};
    m_cVidCell.GetFrameDimensions(&s, m_nSequence, m_nTroughFrame, TRUE);
    // A frame without height would never advance the loop below.
    if (s.cy > 0) {
        const LONG nTrackTop = T + nUp;
        for (LONG nOffset = 0; nOffset < m_nTrackLength; nOffset += s.cy) {
            LONG x = L + ((w - s.cx) >> 1);
            LONG y = nTrackTop + nOffset;
            // The last tile is cut at the end of the track: a track of 168 and a frame of 50 give
            // tiles at 0, 50, 100 and 150, the last showing 18 rows.
            RECT rTile = {x, y, x + s.cx, std::min<LONG>(y + s.cy, nTrackTop + m_nTrackLength)};
            drawFrame(m_nTroughFrame, x, y, rTile);
        }
    }
    drawArrow(m_pDownArrow, L + (w >> 1) - (m_pDownArrow->m_nWidth >> 1), T + nUp + m_nTrackLength);
    // The knob is drawn after the trough so that it lies on top.
    m_cVidCell.GetFrameDimensions(&s, m_nSequence, m_nKnobFrame, TRUE);
    LONG xKnob = L + (w >> 1) - (s.cx >> 1);
    LONG yKnob = T + nUp + m_nKnobOffset;
    drawFrame(m_nKnobFrame, xKnob, yKnob, RECT{xKnob, yKnob, xKnob + s.cx, yKnob + s.cy});
    pVnt->UnlockBackSurface();
    pRes->Release();
    return TRUE;
}

// ---------------------------------------------------------------------------
// The bar of a scrollable multi-line field

namespace {

// Null when no control is linked or the linked one is not a scrollable multi-line field; the
// callers below then do nothing.
CUIControlEditMultiLineScroll* LinkedField(CUIControlScrollBar* pBar) {
    return dynamic_cast<CUIControlEditMultiLineScroll*>(pBar->GetLinkedControl());
}

}  // namespace

void CUIControlScrollBarMultiLine::OnLButtonUp(int x, int y) {
    CUIControlEditMultiLineScroll* pField = LinkedField(this);
    // The knob returns to the top when the field still shows its first line. A drag of a few
    // pixels that did not move the text thus leaves no gap above the knob.
    EndDrag(x, y, pField != nullptr && pField->m_nTopLine == 0);
}

void CUIControlScrollBarMultiLine::OnKnobMoved() {
    CUIControlEditMultiLineScroll* pField = LinkedField(this);
    if (pField != nullptr) pField->ScrollToPosition(m_nKnobOffset, m_nKnobRange);
}

void CUIControlScrollBarMultiLine::OnScrollUp() {
    CUIControlEditMultiLineScroll* pField = LinkedField(this);
    if (pField != nullptr) pField->ScrollUp();
}

void CUIControlScrollBarMultiLine::OnScrollDown() {
    CUIControlEditMultiLineScroll* pField = LinkedField(this);
    if (pField != nullptr) pField->ScrollDown();
}

// The field is told nothing when an arrow is released; the arrow has already reset its own repeat
// count.
void CUIControlScrollBarMultiLine::OnArrowReleased(BYTE /*nDirection*/) {}

void CUIControlScrollBarMultiLine::OnPageUp(SHORT nLines) {
    CUIControlEditMultiLineScroll* pField = LinkedField(this);
    if (pField != nullptr) pField->PageUp(nLines);
}

// As in the base bar, 0 comes from a click on the track and other counts from the wheel.
void CUIControlScrollBarMultiLine::OnPageDown(SHORT nLines) {
    CUIControlEditMultiLineScroll* pField = LinkedField(this);
    if (pField != nullptr) pField->PageDown(nLines);
}
