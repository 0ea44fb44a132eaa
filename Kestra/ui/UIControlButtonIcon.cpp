/*
 * Draws a named picture or a once-played animation into a button's rectangle. The setters store
 * the name or rewind the cell under the UI lock and then ask for a redraw; Render does the drawing
 * through DrawFrameAt. The animation moves on in OnMouseOver, not in Render, so a repeated drawing
 * never skips a frame.
 */
#include "ui/UIControlButtonIcon.h"

#include <cstring>
#include "KestraTalvik.h"

#include "WinDebug.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"
#include "video/TkVidMode.h"

namespace {

// Draws a cell's current frame with its top-left corner at (x, y), clipped;
// FALSE when nothing could be drawn.
BOOL DrawFrameAt(CVidCell& cCell, LONG x, LONG y, const RECT& rClip) {
    SIZE s = {0, 0};
    POINT c = {0, 0};
    if (!cCell.GetCurrentFrameDimensions(&s, FALSE)) return FALSE;
    cCell.GetCurrentFrameCenter(&c, FALSE);
    RECT rFrame = {x, y, x + s.cx, y + s.cy};
    RECT rDraw;
    if (!IntersectRect(&rDraw, &rFrame, &rClip)) return FALSE;
    // The cell is placed by its frame's centre, so the centre is added back: a corner at (100, 50)
    // with centre (10, 12) is passed as (110, 62).
    return cCell.RenderOnSurface(0, x + c.x, y + c.y, rDraw, nullptr, 0, 0, -1);
}

}  // namespace

// ---------------------------------------------------------------------------
// Icon button

CUIControlButtonIcon::CUIControlButtonIcon(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord, 0, FALSE) {}

CUIControlButtonIcon::~CUIControlButtonIcon() {}

void CUIControlButtonIcon::SetIcon(const CResRef& cName) {
    {
        CSingleLock lock(GetUILock(), TRUE);
        // The same name again costs no redraw.
        if (memcmp(cName.GetData(), m_cIcon.GetData(), CRESREF_SIZE) == 0) return;
        m_cIcon = cName;
    }
    InvalidateRect();
}

BOOL CUIControlButtonIcon::Render(BOOL bForce) {
    if (!BeginRender(bForce)) return FALSE;
    if (g_pKestraTalvik == nullptr || g_pKestraTalvik->GetCurrentVideoMode() == nullptr) return FALSE;
    if (!m_cIcon.IsValid()) return FALSE;
    const BOOL bDoubleSize = GetManager() != nullptr && GetManager()->m_bDoubleSize;
    CVidCell cIcon;
    cIcon.SetResRef(m_cIcon, bDoubleSize, TRUE);
    // An item or spell whose picture is missing shows the stand-in picture.
    if (cIcon.GetResCell() == nullptr) cIcon.SetResRef(CResRef(CUICONTROLBUTTONICON_MISSING), bDoubleSize, TRUE);
    if (cIcon.GetResCell() == nullptr) return FALSE;
    RECT r = GetScreenRect();
    return DrawFrameAt(cIcon, r.left, r.top, m_rClip);
}

// ---------------------------------------------------------------------------
// Animation button

CUIControlButtonAnimation::CUIControlButtonAnimation(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord, 0, TRUE), m_bPlaying(FALSE) {
    SetNeedMouseOver();
}

CUIControlButtonAnimation::~CUIControlButtonAnimation() {}

void CUIControlButtonAnimation::SetAnimation(const CResRef& cName) {
    {
        CSingleLock lock(GetUILock(), TRUE);
        // Stopped even when the name stays the same; the cell is then not bound again, only
        // rewound.
        m_bPlaying = FALSE;
        if (cName.IsNotEqual(m_cAnimation.GetResRef())) m_cAnimation.SetResRef(cName, FALSE, TRUE);
        m_cAnimation.SetSequence(0);
        m_cAnimation.SetFrame(0);
    }
    InvalidateRect();
}

void CUIControlButtonAnimation::Play() {
    CSingleLock lock(GetUILock(), TRUE);
    // With no animation bound, m_bPlaying must stay FALSE.
    if (!m_cAnimation.GetResRef().IsValid()) return;
    m_cAnimation.SetFrame(0);
    m_bPlaying = TRUE;
}

void CUIControlButtonAnimation::OnMouseOver(BYTE /*bOver*/) {
    {
        CSingleLock lock(GetUILock(), TRUE);
        if (!m_bPlaying) return;
        // The test comes before the step, so the last frame stays: of three frames, two calls
        // advance and the third ends the play.
        if (m_cAnimation.IsLastFrame(FALSE)) {
            m_bPlaying = FALSE;
            return;
        }
        m_cAnimation.NextFrame();
    }
    InvalidateRect();
}

BOOL CUIControlButtonAnimation::Render(BOOL bForce) {
    if (!BeginRender(bForce)) return FALSE;
    if (m_cAnimation.GetResCell() == nullptr) return FALSE;
    RECT r = GetScreenRect();
    return DrawFrameAt(m_cAnimation, r.left, r.top, m_rClip);
}
