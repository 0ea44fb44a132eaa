// Drawing the action bar's positions: the face (an action face, or the
// selected face of an icon position), then the icons with their highlight
// and count. Runs on the main thread during the world screen's render and
// reads the records the update thread fills without a lock: a record read
// half-changed shows for one frame and is redrawn.
#include "KestraTalvik.h"
#include "screens/VntButtonArray.h"
#include "ui/Icon.h"
#include "video/TkVidPal.h"

namespace {

BOOL DoubleSize() { return g_pKestraTalvik != nullptr && g_pKestraTalvik->m_bDoubleSize; }

BOOL HasVideoMode() { return g_pKestraTalvik != nullptr && g_pKestraTalvik->GetCurrentVideoMode() != nullptr; }

// Draws the cell's frame of sequence 0 with its top-left corner at (x, y).
void DrawFrame(CVidCell& cCell, SHORT nFrame, LONG x, LONG y, const RECT& rClip, DWORD dwFlags) {
    if (cCell.GetResCell() == nullptr) return;
    cCell.SetSequence(0);
    cCell.SetFrame(nFrame);
    POINT c = {0, 0};
    cCell.GetCurrentFrameCenter(&c, FALSE);
    cCell.RenderOnSurface(0, x + c.x, y + c.y, rClip, nullptr, 0, dwFlags, -1);
}

RECT Clipped(LONG x, LONG y, LONG nSize, const RECT& rClip) {
    RECT r = {x, y, x + nSize, y + nSize};
    RECT rOut = {0, 0, 0, 0};
    if (!IntersectRect(&rOut, &r, &rClip)) return RECT{0, 0, 0, 0};
    return rOut;
}

}  // namespace

void CVntButtonArray::SetCellResource(CVidCell& cCell, const CResRef& cName, BOOL bDoubleSize) {
    if (cCell.GetResRef().IsNotEqual(cName) || cCell.m_bDoubleSize != bDoubleSize) {
        cCell.SetResRef(cName, bDoubleSize, cName.IsValid());
    }
}

BOOL CVntButtonArray::DrawButtonFace(POINT ptAt, const RECT& rClip, BOOL bPressed, LONG nPosition) {
    if (nPosition < 0 || nPosition >= NUM_BUTTONS) return TRUE;
    const CButtonArrayEntry& e = m_buttons[nPosition];
    if (!e.m_bActive) return TRUE;
    if (!HasVideoMode()) return FALSE;
    const BOOL bDouble = DoubleSize();
    SetCellResource(m_vcAction, CResRef(ACTION_CELL), bDouble);
    SetCellResource(m_vcButton, CResRef(BUTTON_CELL), bDouble);
    const DWORD dwFlags = e.m_bDisabled ? (CVIDPAL_GREY | CVIDPAL_IMAGE_TINT) : 0;
    const DWORD nTint = e.m_bDisabled ? GREY_TINT : 0xFFFFFF;
    m_vcAction.SetTintColor(nTint);
    m_vcButton.SetTintColor(nTint);
    const RECT rFace = Clipped(ptAt.x, ptAt.y, bDouble ? 88 : 44, rClip);
    const SHORT nPress = bPressed ? 1 : 0;
    if (e.m_bActionFrame && e.m_nFrame >= 0) {
        const LONG nFrame = e.m_bSelected ? e.m_nSelectedFrame : e.m_nFrame;
        DrawFrame(m_vcAction, static_cast<SHORT>(nFrame + nPress), ptAt.x, ptAt.y, rFace, dwFlags);
        return TRUE;
    }
    // An icon position that is not selected keeps the control's own face.
    if (!e.m_bSelected) return FALSE;
    DrawFrame(m_vcButton, static_cast<SHORT>(24 + 2 * nPosition + nPress), ptAt.x, ptAt.y, rFace, dwFlags);
    return TRUE;
}

BOOL CVntButtonArray::DrawButtonIcon(POINT ptAt, const RECT& rClip, BOOL bPressed, LONG nPosition) {
    if (nPosition < 0 || nPosition >= NUM_BUTTONS) return TRUE;
    const CButtonArrayEntry& e = m_buttons[nPosition];
    if (!e.m_bActive) return TRUE;
    if (!HasVideoMode() || !e.m_bIcon) return FALSE;
    const BOOL bDouble = DoubleSize();
    const LONG g = bDouble ? 2 : 1;
    LONG x = ptAt.x + 5 * g;
    LONG y = ptAt.y + 5 * g;
    if (bPressed) {
        x += 2 * g;
        y += 2 * g;
    }
    const RECT rIcon = Clipped(x, y, 32 * g, rClip);
    if (e.m_bHighlight) {
        CVidCell cHighlight;
        cHighlight.SetResRef(CResRef(HIGHLIGHT_CELL), bDouble, TRUE);
        DrawFrame(cHighlight, 0, x, y, rIcon, e.m_bDisabled ? CVIDPAL_GREY : 0);
    }
    const DWORD nLook = e.m_bDisabled ? CICON_LOOK_DISABLED : 0;
    const SIZE szIcon = {32 * g, 32 * g};
    CIcon::RenderIcon(POINT{x, y}, szIcon, rIcon, e.m_vcLauncher, bDouble, nLook, 0, FALSE, 0, FALSE);
    CIcon::RenderIcon(POINT{x, y}, szIcon, rIcon, e.m_vcIcon, bDouble, nLook, static_cast<WORD>(e.m_nCount),
                      e.m_bShowZero, 0, FALSE);
    return TRUE;
}
