/*
 * Ties the main window to the current video mode and owns the mode objects. Initialize shapes the
 * window and activates the current mode; Shutdown deactivates it and drops only the pointer, so a
 * caller that saved the pointer can put it back and initialise again. The modes themselves live
 * until DeleteModes.
 */
#include "TkVideo.h"

#include "TkTalvik.h"
#include "WinWindow.h"

WORD g_nScreenWidth = 640;
WORD g_nScreenHeight = 480;

CVidMode::CVidMode()
    : m_bScreenShotRequested(0), m_nSurfaces(0), m_bPointerInside(FALSE), m_nBrightness(0), m_nGamma(0) {}

CVidMode::~CVidMode() {}

CVideo::CVideo()
    : m_nBitsPerPixel(16),
      m_nNextBitsPerPixel(16),
      m_doubleSizeData(nullptr),
      m_nDoubleSizeDataSize(0),
      m_b3dAccelerated(FALSE),
      m_pVidModes{},
      m_pCurrentVidMode(nullptr),
      m_bFullScreenInit(0),
      m_hWnd(nullptr) {}

CVideo::~CVideo() { DeleteModes(); }

void CVideo::DeleteModes() {
    for (CVidMode*& pMode : m_pVidModes) {
        delete pMode;
        pMode = nullptr;
    }
    m_pCurrentVidMode = nullptr;
    delete[] m_doubleSizeData;
    m_doubleSizeData = nullptr;
    m_nDoubleSizeDataSize = 0;
}

BOOL CVideo::Initialize(HWND hWnd, BYTE bFullScreen) {
    if (hWnd == nullptr) return FALSE;
    m_hWnd = hWnd;
    m_bFullScreenInit = bFullScreen;
    if (bFullScreen) {
        SetWindowFullScreen(hWnd, TRUE);
    } else {
        SetWindowFullScreen(hWnd, FALSE);
        SetWindowPos(hWnd, nullptr, 0, 0, g_nScreenWidth, g_nScreenHeight, SWP_NOMOVE | SWP_NOZORDER);
    }
    // Having no current mode is no error: the call still succeeds.
    if (m_pCurrentVidMode != nullptr) m_pCurrentVidMode->Activate(nullptr, hWnd, bFullScreen);
    cSoftBlt.SelectRoutines();
    return TRUE;
}

void CVideo::Shutdown() {
    if (m_pCurrentVidMode != nullptr) {
        m_pCurrentVidMode->Deactivate(nullptr);
        m_pCurrentVidMode = nullptr;
    }
    m_hWnd = nullptr;
}

CVidMode* CVideo::GetVidMode(int nIndex) {
    if (nIndex < 0 || nIndex >= 4) return nullptr;
    // Only mode 0 is made on demand; slots 1 to 3 give null until something fills them.
    if (nIndex == 0 && m_pVidModes[0] == nullptr) m_pVidModes[0] = new CVidMode();
    return m_pVidModes[nIndex];
}

void CVideo::SetBitDepth(WORD nBitsPerPixel, BYTE bSave) {
    // Any other depth, such as 8, falls back to 16.
    if (nBitsPerPixel != 16 && nBitsPerPixel != 24 && nBitsPerPixel != 32) nBitsPerPixel = 16;
    m_nBitsPerPixel = nBitsPerPixel;
    m_nNextBitsPerPixel = nBitsPerPixel;
    if (bSave && g_pTalvik != nullptr) g_pTalvik->SaveBitsPerPixel(nBitsPerPixel);
}

void CVideo::ApplyBitDepthChange() {
    if (m_b3dAccelerated) return;
    // The display follows the desktop here; the request is kept for the next start.
    if (g_pTalvik != nullptr) g_pTalvik->SaveBitsPerPixel(m_nNextBitsPerPixel);
    // The running depth stays in force, so the pending value returns to it once saved.
    m_nNextBitsPerPixel = m_nBitsPerPixel;
}
