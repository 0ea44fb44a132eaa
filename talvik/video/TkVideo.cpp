/*
 * Starts, stops and restarts the DirectDraw display and owns the video modes that draw on it.
 * Initialize creates the interfaces, finds out which colour depths the display offers at the
 * game's size and activates the current mode; Shutdown undoes this in reverse. A new depth is
 * first noted by RequestBitDepth and takes effect in ApplyBitDepthChange, which in full screen
 * runs a whole shutdown and start around it. The mode objects outlive such a restart, while the
 * DirectDraw objects do not.
 */
#include "video/TkVideo.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "TkScreen.h"
#include "TkTalvik.h"
#include "WinDebug.h"
#include "WinMessages.h"
#include "WinSystem.h"
#include "WinWindow.h"
#include "base/TkAssert.h"
#include "base/TkUtil.h"
#include "video/TkVidVnt.h"

// Only display modes of exactly this size are taken into account by OnDisplayMode.
WORD g_nScreenWidth = 640;
WORD g_nScreenHeight = 480;
// The highest refresh rate that OnDisplayMode accepts. A full-screen start sets it anew from the
// rates it found, never below 60.
DWORD g_nRefreshRateCap = 60;
WORD g_nTileSurfaces = 100;
// Lets mirrored images use an FX surface of their own, if that surface exists.
BOOL g_bUseMirrorFx = TRUE;

CVideo::CVideo()
    : m_nBitsPerPixel(16),
      m_nNextBitsPerPixel(16),
      m_bSupports16(0),
      m_bSupports24(0),
      m_bSupports32(0),
      m_nRefreshRate16(0),
      m_nRefreshRate24(0),
      m_nRefreshRate32(0),
      m_nDoubleSizeId(-1),
      m_nDoubleSizeState(0),
      m_doubleSizeData(nullptr),
      m_nDoubleSizeDataSize(0),
      m_hDC3d(nullptr),
      m_hGLRC(nullptr),
      m_b3dAccelerated(FALSE),
      m_nTextureFormat(0x1908),
      m_bBackwardsCompatible3d(FALSE),
      m_nBoundTexture(0),
      m_pDirectDraw(nullptr),
      m_pDirectDraw2(nullptr),
      m_pClipper(nullptr),
      m_pVidModes{},
      m_pCurrentVidMode(nullptr),
      m_bExclusive(0),
      m_bFullScreenInit(0),
      m_hWnd(nullptr) {}

// Frees the modes and the double-size buffer. The DirectDraw interfaces are released by Shutdown.
CVideo::~CVideo() { DeleteModes(); }

void CVideo::DeleteModes() {
    // The loop variable is a reference to the slot, so setting it to null empties the array entry
    // and GetVidMode can fill it again.
    for (CVidMode*& pMode : m_pVidModes) {
        delete pMode;
        pMode = nullptr;
    }
    m_pCurrentVidMode = nullptr;
    FreeDoubleSizeData();
}

static HRESULT EnumDisplayModesCallback(DDSURFACEDESC* pDesc, LPVOID pContext) {
    if (pDesc != nullptr && pContext != nullptr) static_cast<CVideo*>(pContext)->OnDisplayMode(*pDesc);
    // This result asks DirectDraw to go on, so that every mode gets looked at.
    return DDENUMRET_OK;
}

// Gathers the supported depths and, for each, the best refresh rate within the cap. Modes of
// another size or depth are passed over.
void CVideo::OnDisplayMode(const DDSURFACEDESC& desc) {
    if (desc.dwWidth != g_nScreenWidth || desc.dwHeight != g_nScreenHeight) return;
    DWORD* pRate;
    switch (desc.ddpfPixelFormat.dwRGBBitCount) {
        case 16:
            m_bSupports16 = 1;
            pRate = &m_nRefreshRate16;
            break;
        case 24:
            m_bSupports24 = 1;
            pRate = &m_nRefreshRate24;
            break;
        case 32:
            m_bSupports32 = 1;
            pRate = &m_nRefreshRate32;
            break;
        default:
            return;
    }
    // With a cap of 60, rates of 56, 60 and 75 leave 60. If 75 is the only one, the depth still
    // counts as supported but its rate stays 0.
    if (desc.dwRefreshRate <= g_nRefreshRateCap && desc.dwRefreshRate > *pRate) *pRate = desc.dwRefreshRate;
}

// Each enumeration describes the display as it is now.
static void EnumerateModes(CVideo* pVideo, DWORD dwFlags) {
    pVideo->m_bSupports16 = pVideo->m_bSupports24 = pVideo->m_bSupports32 = 0;
    pVideo->m_nRefreshRate16 = pVideo->m_nRefreshRate24 = pVideo->m_nRefreshRate32 = 0;
    DDSURFACEDESC desc;
    std::memset(&desc, 0, sizeof(desc));
    desc.dwSize = sizeof(desc);
    desc.dwWidth = g_nScreenWidth;
    desc.dwHeight = g_nScreenHeight;
    // The callback runs during this call, so the fields are complete when it returns.
    pVideo->m_pDirectDraw2->EnumDisplayModes(dwFlags, &desc, pVideo, EnumDisplayModesCallback);
}

// These are the errors by which DirectDraw turns down exclusive mode. They skip the assertion; the
// user gets the message box for any failure.
static BOOL IsRefusedExclusive(HRESULT hr) {
    return hr == DDERR_HWNDSUBCLASSED || hr == DDERR_HWNDALREADYSET || hr == DDERR_EXCLUSIVEMODEALREADYSET ||
           hr == DDERR_INVALIDOBJECT || hr == DDERR_OUTOFMEMORY || hr == DDERR_INVALIDPARAMS;
}

// Releases what was made from an interface before the interface itself. Each pointer is cleared,
// so a second call does nothing.
void CVideo::ReleaseDirectDraw() {
    if (m_pClipper != nullptr) {
        m_pClipper->Release();
        m_pClipper = nullptr;
    }
    if (m_pDirectDraw2 != nullptr) {
        m_pDirectDraw2->Release();
        m_pDirectDraw2 = nullptr;
    }
    if (m_pDirectDraw != nullptr) {
        m_pDirectDraw->Release();
        m_pDirectDraw = nullptr;
    }
}

// A refused exclusive mode releases everything again and returns FALSE. With no current mode set,
// a start succeeds without activating one.
BOOL CVideo::Initialize(HWND hWnd, BYTE bFullScreen) {
    if (hWnd == nullptr) return FALSE;
    // A second start without a shutdown would leak the display objects.
    if (m_pDirectDraw != nullptr) ReleaseDirectDraw();
    if (DirectDrawCreate(nullptr, &m_pDirectDraw, nullptr) != DD_OK) return FALSE;
    m_hWnd = hWnd;
    HRESULT hr;
    if (bFullScreen) {
        hr = m_pDirectDraw->SetCooperativeLevel(hWnd, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN);
        if (hr != DD_OK) {
            if (!IsRefusedExclusive(hr)) AssertionFailed(__LINE__, "TkVideo", "FALSE", nullptr);
            char szText[512] = {0};
            UINT nId = g_pTalvik != nullptr ? g_pTalvik->GetErrorIdExclusiveMode() : 0;
            LoadStringA(g_pTalvik != nullptr ? g_pTalvik->m_hInstance : nullptr, nId, szText, sizeof(szText));
            MessageBoxA(hWnd, szText, g_sProductName, MB_OK);
            ReleaseDirectDraw();
            return FALSE;
        }
        hr = m_pDirectDraw->QueryInterface(IID_IDirectDraw2, reinterpret_cast<LPVOID*>(&m_pDirectDraw2));
        if (hr != DD_OK) AssertionFailed(__LINE__, "TkVideo", "result == DD_OK", nullptr);
        m_bExclusive = 1;
        m_bFullScreenInit = 1;
        EnumerateModes(this, DDEDM_REFRESHRATES);
        DWORD nBest = std::max({m_nRefreshRate16, m_nRefreshRate24, m_nRefreshRate32});
        // The rates found are already within the old cap, so this can lower a cap above 60 but not
        // raise it: a cap of 75 with a best rate of 72 becomes 72, and a best rate of 56 gives 60.
        g_nRefreshRateCap = nBest >= 60 ? nBest : 60;
    } else {
        hr = m_pDirectDraw->SetCooperativeLevel(nullptr, DDSCL_NORMAL);
        if (hr != DD_OK) AssertionFailed(__LINE__, "TkVideo", "result == DD_OK", nullptr);
        hr = m_pDirectDraw->QueryInterface(IID_IDirectDraw2, reinterpret_cast<LPVOID*>(&m_pDirectDraw2));
        if (hr != DD_OK) AssertionFailed(__LINE__, "TkVideo", "result == DD_OK", nullptr);
        m_bExclusive = 0;
        m_bFullScreenInit = 0;
        EnumerateModes(this, 0);
        // In a window the game shares the screen, and the clipper keeps its output to the visible
        // part of the window.
        if (m_pDirectDraw2->CreateClipper(0, &m_pClipper, nullptr) != DD_OK) {
            AssertionFailed(__LINE__, "TkVideo", "FALSE", nullptr);
        }
        if (m_pClipper->SetHWnd(0, hWnd) != DD_OK) {
            m_pClipper->Release();
            m_pClipper = nullptr;
            AssertionFailed(__LINE__, "TkVideo", "FALSE", nullptr);
        }
    }
    BOOL bResult = TRUE;
    // A mode left in m_pCurrentVidMode before the call is brought up here, which
    // ApplyBitDepthChange depends on.
    if (CVidMode* pMode = m_pCurrentVidMode) bResult = pMode->Activate(nullptr, hWnd, bFullScreen);
    cSoftBlt.SelectRoutines();
    cSoftBlt.m_bSettingsChanged = FALSE;
    return bResult;
}

// Takes things down while what they need still exists: the mode lets go before DirectDraw is
// released, and the old display mode is restored through m_pDirectDraw2 before that goes. The
// current mode is only forgotten, not deleted, since m_pVidModes owns it.
void CVideo::Shutdown() {
    if (m_b3dAccelerated) {
        Shutdown3d();
        return;
    }
    if (m_pCurrentVidMode != nullptr) {
        m_pCurrentVidMode.load()->Deactivate(nullptr);
        m_pCurrentVidMode = nullptr;
    }
    if (m_pClipper != nullptr) {
        m_pClipper->Release();
        m_pClipper = nullptr;
    }
    if (m_bFullScreenInit && m_pDirectDraw2 != nullptr) m_pDirectDraw2->RestoreDisplayMode();
    ReleaseDirectDraw();
}

// Slot 0 is created on first use; the other three give whatever they hold, which may be null. The
// caller must not delete the result.
CVidMode* CVideo::GetVidMode(int nIndex) {
    if (nIndex < 0 || nIndex >= 4) return nullptr;
    if (nIndex == 0 && m_pVidModes[0] == nullptr) m_pVidModes[0] = new CVidVnt();
    return m_pVidModes[nIndex];
}

// Gives up or takes back the screen after a full-screen start. m_bFullScreenInit stays set
// meanwhile, which is what allows the way back. Asking for the state already held does nothing.
void CVideo::SetExclusiveMode(BYTE bExclusive) {
    if (!m_bFullScreenInit) return;
    if (bExclusive == 0 && m_bExclusive && m_pDirectDraw2 != nullptr) {
        if (m_pDirectDraw2->SetCooperativeLevel(m_hWnd, DDSCL_NORMAL) != DD_OK) {
            AssertionFailed(__LINE__, "TkVideo", "result == DD_OK", nullptr);
        }
        m_bExclusive = 0;
    } else if (bExclusive == 1 && !m_bExclusive) {
        if (m_hWnd != nullptr && m_pDirectDraw2 != nullptr &&
            m_pDirectDraw2->SetCooperativeLevel(m_hWnd, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN) != DD_OK) {
            AssertionFailed(__LINE__, "TkVideo", "result == DD_OK", nullptr);
        }
        m_bExclusive = 1;
    }
}

BYTE CVideo::IsBitDepthSupported(WORD nBitsPerPixel) const {
    switch (nBitsPerPixel) {
        case 16:
            return m_bSupports16;
        case 24:
            return m_bSupports24;
        case 32:
            return m_bSupports32;
        default:
            return FALSE;
    }
}

BYTE CVideo::RequestBitDepth(WORD nNewBpp) {
    if (nNewBpp != 16 && nNewBpp != 24 && nNewBpp != 32) {
        AssertionFailed(__LINE__, "TkVideo", "nNewBpp == 16 || nNewBpp == 24 || nNewBpp == 32", nullptr);
    }
    if (nNewBpp == m_nBitsPerPixel) return 1;
    if (!IsBitDepthSupported(nNewBpp)) AssertionFailed(__LINE__, "TkVideo", "FALSE", nullptr);
    // The depth is only noted here; the display changes in ApplyBitDepthChange.
    m_nNextBitsPerPixel = nNewBpp;
    return 1;
}

void CVideo::SetBitDepth(WORD nBitsPerPixel, BYTE bSave) {
    // An unknown depth falls back to 16, so a value of 8 is stored as 16. Both fields are set
    // together, which leaves no request pending.
    if (nBitsPerPixel != 16 && nBitsPerPixel != 24 && nBitsPerPixel != 32) nBitsPerPixel = 16;
    m_nBitsPerPixel = nBitsPerPixel;
    m_nNextBitsPerPixel = nBitsPerPixel;
    if (bSave && g_pTalvik != nullptr) g_pTalvik->SaveBitsPerPixel(nBitsPerPixel);
}

void CVideo::ApplyBitDepthChange() {
    if (m_b3dAccelerated) return;
    CTalvik* pApp = g_pTalvik;
    if (!m_bFullScreenInit || pApp == nullptr) {
        // The depth follows the desktop: the request is kept for the next start.
        if (pApp != nullptr) pApp->SaveBitsPerPixel(m_nNextBitsPerPixel);
        m_nNextBitsPerPixel = m_nBitsPerPixel;
        return;
    }
    pApp->m_bChangingDisplay = 1;
    CTalvikScreen* pScreen = pApp->GetActiveScreen();
    // The active screen is told before the display goes down and again once it is back.
    if (pScreen != nullptr) pScreen->OnDeactivated();
    pApp->m_bInputSuspended = 1;
    // Shutdown clears the current mode, so it is kept here and put back for Initialize to
    // activate.
    CVidMode* pMode = m_pCurrentVidMode;
    Shutdown();
    // The new depth has to be in place before Initialize brings the mode up again.
    SetBitDepth(m_nNextBitsPerPixel, TRUE);
    m_pCurrentVidMode = pMode;
    if (!Initialize(pApp->m_wnd.GetSafeHwnd(), pApp->FullScreen())) {
        pApp->ShutDown(-1, nullptr, nullptr);
        return;
    }
    pApp->ResetInputState();
    pApp->m_bChangingDisplay = 0;
    // The active screen is asked for afresh and may be null.
    pScreen = pApp->GetActiveScreen();
    if (pScreen != nullptr) pScreen->OnActivated();
}

// The buffer only grows: with 1000 bytes held, a request for 800 keeps it and one for 2000
// replaces it. The old contents are not carried over. If memory runs out the pointer is null, so
// the next call tries again.
void CVideo::AllocDoubleSizeData(DWORD nSize) {
    if (m_doubleSizeData != nullptr && m_nDoubleSizeDataSize >= nSize) return;
    delete[] m_doubleSizeData;
    m_nDoubleSizeDataSize = nSize;
    m_doubleSizeData = new (std::nothrow) BYTE[nSize];
    if (m_doubleSizeData == nullptr) AssertionFailed(__LINE__, "TkVideo", "m_doubleSizeData != NULL", nullptr);
}

void CVideo::FreeDoubleSizeData() {
    delete[] m_doubleSizeData;
    m_doubleSizeData = nullptr;
    m_nDoubleSizeDataSize = 0;
    m_doubleSizeResRef = CResRef();
    m_nDoubleSizeId = -1;
    m_nDoubleSizeState = 0;
}

// Gives the window its frame and the game's size, then brings it back if its corner lies outside
// the work area.
void CVideo::AdjustWindowedFrame(HWND hWnd) {
    if (hWnd == nullptr) return;
    SetWindowFullScreen(hWnd, FALSE);
    PlatformSetWindowFramed(hWnd, TRUE);
    // Window rectangles here are client areas, so the game size is the size.
    SetWindowPos(hWnd, nullptr, 0, 0, g_nScreenWidth, g_nScreenHeight, SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE);
    // This needs a call of its own, because SWP_NOZORDER in the call above makes the insert-after
    // argument count for nothing.
    SetWindowPos(hWnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
    RECT rWork, rWindow;
    if (!PlatformGetWorkArea(&rWork) || !GetWindowRect(hWnd, &rWindow)) return;
    LONG nLeft = rWindow.left;
    LONG nTop = rWindow.top;
    // Only the top left corner is tested. In a work area from 0 to 1920, a left of 2000 or -10
    // becomes 0, while 1900 stays and the window reaches past the edge.
    if (nLeft < rWork.left || nLeft >= rWork.right) nLeft = rWork.left;
    if (nTop < rWork.top || nTop >= rWork.bottom) nTop = rWork.top;
    if (nLeft != rWindow.left || nTop != rWindow.top) {
        SetWindowPos(hWnd, nullptr, nLeft, nTop, 0, 0, SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOSIZE);
    }
}
