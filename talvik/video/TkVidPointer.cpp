// The game's own mouse pointer: drawn last into the frame, with the background
// under it saved in the pointer surface so the next frame can take it out.
#include <algorithm>

#include "TkTalvik.h"
#include "WinDebug.h"
#include "WinWindow.h"
#include "video/TkVidVnt.h"
#include "video/TkVideo.h"
#include "video/image/TkVidCell.h"

BOOL CVidVnt::GetPointerSaveSize(SIZE* pSize) {
    if (pSize == nullptr) return FALSE;
    if (GetSurface(CVIDVNT_SURFACE_POINTER) == nullptr) {
        pSize->cx = pSize->cy = 0;
        return FALSE;
    }
    pSize->cx = CVIDVNT_POINTER_WIDTH;
    pSize->cy = CVIDVNT_POINTER_HEIGHT;
    return TRUE;
}

BOOL CVidVnt::DrawPointer(UINT nSurface) {
    if (Is3d()) return DrawPointer3d(nSurface);
    return DrawPointerAt(nSurface, FALSE);
}

BOOL CVidVnt::RefreshPointer() {
    // The flag belongs to the pointer, which the update thread sets; read
    // alone, so that the mouse lock is still taken before the pointer's.
    BYTE bNoRefresh;
    {
        CCritSecLock lock(&m_csPointer);
        bNoRefresh = m_bPointerNoRefresh;
    }
    if (bNoRefresh || g_pTalvik == nullptr || g_pTalvik->cVideo.Is3dAccelerated()) return TRUE;
    return DrawPointerAt(CVIDVNT_SURFACE_FRONT, !g_pTalvik->cVideo.m_bFullScreenInit);
}

// bScreenCoordinates: the surface is the windowed front surface, which covers
// the desktop; the pointer goes where the window's client area lies on it.
BOOL CVidVnt::DrawPointerAt(UINT nSurface, BOOL bScreenCoordinates) {
    CTalvik* pApp = g_pTalvik;
    if (pApp == nullptr || GetSurface(nSurface) == nullptr) return FALSE;
    CSingleLock lockMouse(&pApp->m_csMouse, TRUE);
    CCritSecLock lockPointer(&m_csPointer);
    if (pApp->m_bPointerCurrent) return FALSE;
    CVidCell* pCell = m_pPointer;
    if (!m_bPointerInside || pCell == nullptr || !m_bPointerShown) {
        m_bPointerSaved = FALSE;
        return FALSE;
    }
    pApp->m_bPointerCurrent = TRUE;
    int nNumber = m_nPointerNumber;
    POINT pt = pApp->m_ptMouse;
    RECT rClip = {0, 0, g_nScreenWidth, g_nScreenHeight};
    POINT ptOrigin = {0, 0};
    if (bScreenCoordinates) {
        HWND hWnd = pApp->cVideo.m_hWnd;
        if (hWnd == nullptr || !ClientToScreen(hWnd, &ptOrigin)) return FALSE;
        pt.x += ptOrigin.x;
        pt.y += ptOrigin.y;
        OffsetRect(&rClip, ptOrigin.x, ptOrigin.y);
    }
    if (m_bPointerSaved && !IsRectEmpty(&m_rPointer)) {
        RECT rOld = m_rPointer;
        OffsetRect(&rOld, ptOrigin.x, ptOrigin.y);
        pCell->RestoreFrameRect(CVIDVNT_SURFACE_POINTER, nSurface, rOld);
    }
    m_bPointerSaved = TRUE;
    RECT rSaved;
    if (!pCell->CopyFrameRect(nSurface, CVIDVNT_SURFACE_POINTER, pt.x, pt.y, rClip, &rSaved, nNumber > 0)) {
        // Nothing was saved: nothing may be put back later.
        SetRectEmpty(&m_rPointer);
        m_bPointerSaved = FALSE;
        return FALSE;
    }
    OffsetRect(&rSaved, -ptOrigin.x, -ptOrigin.y);
    m_rPointer = rSaved;
    RenderPointerCell(pCell, nSurface, nNumber, pt.x, pt.y, rClip);
    return TRUE;
}

void CVidVnt::RenderPointerCell(CVidCell* pCell, UINT nSurface, int nNumber, int x, int y, const RECT& rClip) {
    // A pointer image that cannot be drawn is a data problem: the frame goes on
    // without it.
    if (!pCell->RenderOnSurface(nSurface, x, y, rClip, nullptr, 0, m_dwPointerFlags, 0)) {
        PlatformLogOnce("Video: the pointer image could not be drawn");
        return;
    }
    if (nNumber <= 0) return;
    CVidCell cDigits("NUMBER");
    cDigits.SetTintColor(pCell->GetTintColor());
    cDigits.SetSequence(0);
    POINT ptCenter = {0, 0};
    SIZE size = {0, 0};
    pCell->GetCurrentFrameCenter(&ptCenter, FALSE);
    pCell->GetCurrentFrameDimensions(&size, FALSE);
    int dx = std::max<int>(size.cx - ptCenter.x - 7, 9);
    int dy = std::max<int>(size.cy - ptCenter.y - 7, 9);
    int nX = x + dx;
    while (nNumber > 0 && nX >= x - ptCenter.x) {
        cDigits.SetFrame(static_cast<SHORT>(nNumber % 10));
        nNumber /= 10;
        if (!cDigits.RenderOnSurface(nSurface, nX, y + dy, rClip, nullptr, 0, 0, 0)) {
            PlatformLogOnce("Video: the pointer's number could not be drawn");
            return;
        }
        nX -= 5;
    }
}

BOOL CVidMode::SetPointerRes(CVidCell* pCell, const CResRef& cName, BYTE bNoRefresh, int nNumber) {
    if (pCell == nullptr) return FALSE;
    CCritSecLock lock(&m_csPointer);
    // Binding marks on the animation whether its header resource is missing.
    pCell->SetResRef(cName, FALSE, TRUE);
    pCell->SetFrame(0);
    if (pCell->GetResCell() == nullptr) return FALSE;
    m_pPointer = pCell;
    m_bPointerNoRefresh = bNoRefresh;
    m_nPointerNumber = nNumber;
    return TRUE;
}
