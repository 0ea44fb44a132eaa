/*
 * Draws an animated cell as a rectangle filled with its current frame's colour, and copies the
 * screen area around a cell to another surface and back. A cell made by name takes its own copy of
 * the frames registered under that name, so a later registration does not reach it. Frame numbers
 * are stored unchecked and brought into range by CurrentFrame, which drawing, copying and the
 * queries all go through. The rectangle CopyFrameRect hands back is what RestoreFrameRect needs to
 * return the pixels to their place.
 */
#include "TkVidCell.h"

#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "TkTalvik.h"
#include "TkVidMode.h"
#include "TkVideo.h"

namespace {

// Held for the whole lookup and copy, because the map's vectors may be replaced or erased by
// another registration.
std::mutex g_standInMutex;
std::map<std::string, std::vector<CVidCellFrame>>& StandIns() {
    // Made on the first call and never deleted, so no destructor empties it at program exit.
    static std::map<std::string, std::vector<CVidCellFrame>>* s_pMap =
        new std::map<std::string, std::vector<CVidCellFrame>>;
    return *s_pMap;
}

// Builds the map key, so names match whatever their case: "Abc1" and "ABC1" are one entry. Only
// ASCII letters are folded, and null gives the empty key.
std::string UpperName(const char* szName) {
    std::string s = szName != nullptr ? szName : "";
    for (char& c : s) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return s;
}

CVidMode* CurrentMode() { return g_pTalvik != nullptr ? g_pTalvik->GetCurrentVideoMode() : nullptr; }

// Copies with the retry rule; each result goes through the mode's check.
BOOL CopyBlock(CVidMode* pMode, UINT nDest, DWORD x, DWORD y, UINT nSrc, RECT* pSrcRect) {
    IDirectDrawSurface* pDest = pMode->GetSurface(nDest);
    IDirectDrawSurface* pSrc = pMode->GetSurface(nSrc);
    if (pDest == nullptr || pSrc == nullptr) return FALSE;
    HRESULT hr = DD_OK;
    for (int nTry = 0; nTry < CVIDMODE_RETRY_LIMIT; nTry++) {
        hr = g_pTalvik->cVideo.cSoftBlt.BltFast(pDest, x, y, pSrc, pSrcRect, DDBLTFAST_WAIT);
        pMode->CheckSurfaceResult(hr);
        // Only a lost or busy surface is tried again. An exit request ends the tries early, and
        // the last failure then makes the result FALSE.
        if ((hr != DDERR_SURFACELOST && hr != DDERR_WASSTILLDRAWING) || g_pTalvik->m_bExitRequested) break;
    }
    return hr == DD_OK;
}

}  // namespace

CVidCell::CVidCell()
    : m_nCurrentFrame(0), m_nCurrentSequence(0), m_bLoopingFrames(TRUE), m_nTintColor(0xFFFFFF) {}

CVidCell::CVidCell(const char* szName) : CVidCell() {
    m_sName = szName != nullptr ? szName : "";
    std::lock_guard<std::mutex> lock(g_standInMutex);
    auto it = StandIns().find(UpperName(szName));
    // An unknown name leaves the cell without frames; CurrentFrame then gives null and drawing
    // returns FALSE.
    if (it != StandIns().end()) m_aFrames = it->second;
}

CVidCell::~CVidCell() {}

void CVidCell::RegisterStandIn(const char* szName, const std::vector<CVidCellFrame>& aFrames) {
    std::lock_guard<std::mutex> lock(g_standInMutex);
    // An empty list withdraws the name.
    if (aFrames.empty()) {
        StandIns().erase(UpperName(szName));
    } else {
        StandIns()[UpperName(szName)] = aFrames;
    }
}

// The frame number is kept; the next CurrentFrame fits it to the new count.
void CVidCell::SetStandInFrames(const std::vector<CVidCellFrame>& aFrames) { m_aFrames = aFrames; }

BOOL CVidCell::NextFrame() {
    m_nCurrentFrame++;
    return TRUE;
}

BOOL CVidCell::SetFrame(SHORT nFrame) {
    m_nCurrentFrame = nFrame;
    return TRUE;
}

BOOL CVidCell::SetSequence(SHORT nSequence) {
    m_nCurrentSequence = nSequence;
    return TRUE;
}

BOOL CVidCell::GetFrame(BOOL /*bDemanded*/) { return CurrentFrame() != nullptr; }

const CVidCellFrame* CVidCell::CurrentFrame() {
    // One sequence: any other number means sequence 0.
    m_nCurrentSequence = 0;
    int nCount = static_cast<int>(m_aFrames.size());
    if (nCount == 0) return nullptr;
    // With 4 frames, number 9 becomes 1 when looping and 3 when not.
    if (m_nCurrentFrame >= nCount) m_nCurrentFrame = static_cast<SHORT>(m_bLoopingFrames ? m_nCurrentFrame % nCount : nCount - 1);
    if (m_nCurrentFrame < 0) {
        if (!m_bLoopingFrames) {
            m_nCurrentFrame = 0;
        } else {
            // The remainder of a negative number is zero or negative: with 4 frames, -1 gives 3,
            // while -4 gives 4, which must become 0.
            int n = nCount + m_nCurrentFrame % nCount;
            m_nCurrentFrame = static_cast<SHORT>(n == nCount ? 0 : n);
        }
    }
    // Points into m_aFrames, so it is good only until the frames are replaced.
    return &m_aFrames[static_cast<size_t>(m_nCurrentFrame)];
}

BOOL CVidCell::GetCurrentFrameCenter(POINT* pCenter, BYTE /*bDemanded*/) {
    if (pCenter == nullptr) return FALSE;
    // CurrentFrame writes the fitted number back; restoring the old one keeps a mere query from
    // moving the animation.
    SHORT nSaved = m_nCurrentFrame;
    const CVidCellFrame* pFrame = CurrentFrame();
    m_nCurrentFrame = nSaved;
    if (pFrame == nullptr) {
        pCenter->x = pCenter->y = 0;
        return FALSE;
    }
    pCenter->x = pFrame->m_nCenterX;
    pCenter->y = pFrame->m_nCenterY;
    return TRUE;
}

BOOL CVidCell::GetCurrentFrameDimensions(SIZE* pSize, BYTE /*bDemanded*/) {
    if (pSize == nullptr) return FALSE;
    SHORT nSaved = m_nCurrentFrame;
    const CVidCellFrame* pFrame = CurrentFrame();
    m_nCurrentFrame = nSaved;
    if (pFrame == nullptr) {
        pSize->cx = pSize->cy = 0;
        return FALSE;
    }
    pSize->cx = pFrame->m_nWidth;
    pSize->cy = pFrame->m_nHeight;
    return TRUE;
}

BOOL CVidCell::RenderOnSurface(UINT nSurface, int x, int y, const RECT& rClip, CVidPoly* /*pPolys*/, int /*nPolys*/,
                               DWORD /*dwFlags*/, int /*nTransVal*/) {
    CVidMode* pMode = CurrentMode();
    const CVidCellFrame* pFrame = CurrentFrame();
    if (pMode == nullptr || pFrame == nullptr || pMode->GetSurface(nSurface) == nullptr) return FALSE;
    // The frame's centre lands on (x, y): centre (5, 5) and size 20 by 10 at (100, 50) give (95,
    // 45) to (115, 55).
    RECT rFrame = {x - pFrame->m_nCenterX, y - pFrame->m_nCenterY, x - pFrame->m_nCenterX + pFrame->m_nWidth,
                   y - pFrame->m_nCenterY + pFrame->m_nHeight};
    RECT rDraw;
    if (!IntersectRect(&rDraw, &rFrame, &rClip)) return TRUE;  // nothing of it is visible
    DDSURFACEDESC desc;
    std::memset(&desc, 0, sizeof(desc));
    // DirectDraw rejects a description whose size field is not set.
    desc.dwSize = sizeof(desc);
    if (pMode->GetSurface(nSurface)->GetSurfaceDesc(&desc) != DD_OK) return FALSE;
    RECT rSurface = {0, 0, static_cast<LONG>(desc.dwWidth), static_cast<LONG>(desc.dwHeight)};
    // The caller's clip may reach past the surface, so the fill is also cut to its real size.
    if (!IntersectRect(&rDraw, &rDraw, &rSurface)) return TRUE;
    pMode->FillRect(nSurface, pMode->ApplyBrightnessCorrection(pFrame->m_nRgb), 0, &rDraw);
    return TRUE;
}

BOOL CVidCell::CopyFrameRect(UINT nSrcSurface, UINT nDestSurface, int x, int y, const RECT& rClip, RECT* pRect,
                             BYTE bMargin) {
    CVidMode* pMode = CurrentMode();
    const CVidCellFrame* pFrame = CurrentFrame();
    if (pMode == nullptr || pFrame == nullptr || pRect == nullptr) return FALSE;
    RECT r = {x - pFrame->m_nCenterX, y - pFrame->m_nCenterY, x - pFrame->m_nCenterX + pFrame->m_nWidth,
              y - pFrame->m_nCenterY + pFrame->m_nHeight};
    // The margin makes the area reach at least 16 pixels right of and below (x, y); its left and
    // top stay.
    if (bMargin) {
        r.right = std::max<LONG>(r.right, x + 16);
        r.bottom = std::max<LONG>(r.bottom, y + 16);
    }
    if (!IntersectRect(pRect, &r, &rClip)) {
        // RestoreFrameRect refuses an empty rectangle, so nothing is put back for an unseen cell.
        SetRectEmpty(pRect);
        return TRUE;
    }
    // The save surface holds at most its own size; a larger area is cut.
    SIZE save = {0, 0};
    if (pMode->GetPointerSaveSize(&save) && nDestSurface != nSrcSurface) {
        pRect->right = std::min<LONG>(pRect->right, pRect->left + save.cx);
        pRect->bottom = std::min<LONG>(pRect->bottom, pRect->top + save.cy);
    }
    RECT rSrc = *pRect;
    CopyBlock(pMode, nDestSurface, 0, 0, nSrcSurface, &rSrc);
    return TRUE;
}

BOOL CVidCell::RestoreFrameRect(UINT nSrcSurface, UINT nDestSurface, const RECT& r) {
    CVidMode* pMode = CurrentMode();
    // Negative positions must stop here, as the casts to DWORD below would turn them into huge
    // offsets.
    if (pMode == nullptr || IsRectEmpty(&r) || r.left < 0 || r.top < 0) return FALSE;
    // CopyFrameRect stores its block at the surface's corner, so (95, 45)-(115, 55) is read from
    // (0, 0)-(20, 10).
    RECT rBlock = {0, 0, r.right - r.left, r.bottom - r.top};
    return CopyBlock(pMode, nDestSurface, static_cast<DWORD>(r.left), static_cast<DWORD>(r.top), nSrcSurface, &rBlock);
}
