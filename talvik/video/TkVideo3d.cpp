// The display object's OpenGL road: the full-screen mode change, the window's
// pixel format, the rendering context and the fixed OpenGL state.
#include <cstring>

#include "TkTalvik.h"
#include "WinDebug.h"
#include "WinDisplay.h"
#include "WinMessages.h"
#include "WinSystem.h"
#include "WinWindow.h"
#include "base/TkAssert.h"
#include "base/TkUtil.h"
#include "video/TkVidGL.h"
#include "video/TkVideo.h"

namespace {

BOOL Changed(DEVMODEA* pMode) { return ChangeDisplaySettingsA(pMode, CDS_RESET | CDS_FULLSCREEN) == 0; }

}  // namespace

void CVideo::ShowVideoMessage(UINT nStringId) {
    char szText[512] = {0};
    HWND hWnd = nullptr;
    if (g_pTalvik != nullptr) {
        LoadStringA(g_pTalvik->m_hInstance, nStringId, szText, sizeof(szText));
        hWnd = g_pTalvik->GetWnd()->GetSafeHwnd();
    }
    PlatformLog("Video: %s", szText);
    MessageBoxA(hWnd, szText, g_sProductName, MB_OK);
}

BOOL CVideo::Initialize3d(HWND hWnd, BYTE bFullScreen, BOOL bRestore) {
    if (hWnd == nullptr || g_pTalvik == nullptr) return FALSE;
    m_hWnd = hWnd;
    m_bFullScreenInit = bFullScreen;
    if (bFullScreen) {
        if (!SetDisplayMode3d()) return FALSE;
        if (bRestore) OpenIcon(hWnd);
        RECT r = {0, 0, g_nScreenWidth, g_nScreenHeight};
        AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongA(hWnd, GWL_STYLE)), GetMenu(hWnd) != nullptr,
                           static_cast<DWORD>(GetWindowLongA(hWnd, GWL_EXSTYLE)));
        SetWindowPos(hWnd, HWND_NOTOPMOST, 0, 0, r.right - r.left, r.bottom - r.top, 0);
    } else {
        AdjustWindowedFrame(hWnd);
    }
    m_hDC3d = GetDC(hWnd);
    if (m_hDC3d == nullptr || !SetPixelFormat3d(m_hDC3d)) {
        if (m_hDC3d != nullptr) ReleaseDC(hWnd, m_hDC3d);
        m_hDC3d = nullptr;
        return FALSE;
    }
    // Without a current context every later call would draw nothing: the
    // start-up stops here instead.
    m_hGLRC = g_glRenderer.wglCreateContext(m_hDC3d);
    if (m_hGLRC == nullptr || !g_glRenderer.wglMakeCurrent(m_hDC3d, m_hGLRC)) {
        if (m_hGLRC != nullptr) g_glRenderer.wglDeleteContext(m_hGLRC);
        m_hGLRC = nullptr;
        ReleaseDC(hWnd, m_hDC3d);
        m_hDC3d = nullptr;
        PlatformLog("Video: no OpenGL context could be made current for the window");
        ShowVideoMessage(g_pTalvik->GetErrorIdOpenGLDll());
        return FALSE;
    }
    InitState3d();
    if (CVidMode* pMode = m_pCurrentVidMode) return pMode->Activate3d(nullptr, hWnd, bFullScreen);
    return TRUE;
}

BOOL CVideo::SetPixelFormat3d(HDC hDC) {
    PIXELFORMATDESCRIPTOR pfd;
    std::memset(&pfd, 0, sizeof(pfd));
    pfd.nSize = sizeof(pfd);
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    pfd.iPixelType = PFD_TYPE_RGBA;
    pfd.cColorBits = g_pTalvik->m_b16BitTextures ? 16 : 32;
    int nFormat = g_glRenderer.ChoosePixelFormat(hDC, &pfd);
    if (nFormat == 0) {
        ShowVideoMessage(g_pTalvik->GetErrorIdChoosePixelFormat());
        return FALSE;
    }
    if (!g_glRenderer.SetPixelFormat(hDC, nFormat, &pfd)) {
        ShowVideoMessage(g_pTalvik->GetErrorIdSetPixelFormat());
        return FALSE;
    }
    return TRUE;
}

BOOL CVideo::SetDisplayMode3d() {
    const DWORD nDepth = g_pTalvik->m_b16BitTextures ? 16 : 32;
    DEVMODEA mode;
    auto fetch = [&mode](DWORD i) -> BOOL {
        std::memset(&mode, 0, sizeof(mode));
        mode.dmSize = sizeof(mode);
        mode.dmDriverExtra = 0;
        return EnumDisplaySettingsA(nullptr, i, &mode);
    };
    DWORD nBest = 0;
    DWORD nBestRate = 0;
    BOOL bFound = FALSE;
    DWORD i = 0;
    while (fetch(i)) {
        if (mode.dmBitsPerPel == nDepth && mode.dmPelsWidth == g_nScreenWidth && mode.dmPelsHeight == g_nScreenHeight &&
            mode.dmDisplayFrequency <= g_nRefreshRateCap && (!bFound || mode.dmDisplayFrequency >= nBestRate)) {
            nBest = i;
            nBestRate = mode.dmDisplayFrequency;
            bFound = TRUE;
        }
        i++;
    }
    if (i == 0) AssertionFailed(__LINE__, "TkVideo3d", "i>0", "No video modes supported?");

    fetch(nBest);
    if (Changed(&mode)) {
        g_nRefreshRateCap = mode.dmDisplayFrequency;
        return TRUE;
    }
    fetch(nBest);
    mode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
    if (Changed(&mode)) return TRUE;
    BOOL bResult = TRUE;
    if (g_nScreenWidth != GetSystemMetrics(SM_CXFULLSCREEN) || g_nScreenHeight != GetSystemMetrics(SM_CYFULLSCREEN)) {
        fetch(nBest);
        mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
        bResult = Changed(&mode);
    }
    if (!bResult) {
        ShowVideoMessage(g_pTalvik->GetErrorIdGameResolution());
        return FALSE;
    }
    if (static_cast<DWORD>(GetDesktopBitDepth()) != nDepth) {
        fetch(nBest);
        mode.dmFields = DM_BITSPERPEL;
        bResult = Changed(&mode);
    }
    if (bResult) return TRUE;
    ChangeDisplaySettingsA(nullptr, 0);
    ShowVideoMessage(g_pTalvik->GetErrorIdGameBitDepth());
    return FALSE;
}

void CVideo::InitState3d() {
    glsEntry.glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    CVidMode::CheckGL();
    glsEntry.glClearDepth(1.0);
    CVidMode::CheckGL();
    glsEntry.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    CVidMode::CheckGL();
    glsEntry.glEnable(GL_TEXTURE_2D);
    CVidMode::CheckGL();
    glsEntry.glDisable(GL_LIGHTING);
    CVidMode::CheckGL();
    glsEntry.glDisable(GL_CULL_FACE);
    CVidMode::CheckGL();
    glsEntry.glFrontFace(GL_CCW);
    CVidMode::CheckGL();
    glsEntry.glCullFace(GL_BACK);
    CVidMode::CheckGL();
    glsEntry.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    CVidMode::CheckGL();
    glsEntry.glShadeModel(GL_SMOOTH);
    CVidMode::CheckGL();
    glsEntry.glViewport(0, 0, g_nScreenWidth, g_nScreenHeight);
    CVidMode::CheckGL();
    glsEntry.glMatrixMode(GL_PROJECTION);
    CVidMode::CheckGL();
    glsEntry.glPushMatrix();
    CVidMode::CheckGL();
    glsEntry.glLoadIdentity();
    CVidMode::CheckGL();
    // y grows downwards and one unit is one pixel.
    glsEntry.glOrtho(0.0, g_nScreenWidth, g_nScreenHeight, 0.0, 1.0, -1.0);
    CVidMode::CheckGL();
    glsEntry.glClear(GL_COLOR_BUFFER_BIT);
    CVidMode::CheckGL();
    m_nTextureFormat = GL_RGBA;
}

void CVideo::BindTexture3d(DWORD nTexture) {
    m_nBoundTexture = nTexture;
    glsEntry.glBindTexture(GL_TEXTURE_2D, nTexture);
    CVidMode::CheckGL();
}

void CVideo::Shutdown3d() {
    if (g_pTalvik != nullptr) g_pTalvik->ReleaseFonts3d();
    if (m_pCurrentVidMode != nullptr) {
        m_pCurrentVidMode.load()->Deactivate(nullptr);
        m_pCurrentVidMode = nullptr;
    }
    if (m_hGLRC != nullptr) {
        g_glRenderer.wglMakeCurrent(m_hDC3d, nullptr);
        g_glRenderer.wglDeleteContext(m_hGLRC);
        m_hGLRC = nullptr;
    }
    if (m_hDC3d != nullptr) {
        ReleaseDC(m_hWnd, m_hDC3d);
        m_hDC3d = nullptr;
    }
    if (m_bFullScreenInit) ChangeDisplaySettingsA(nullptr, 0);
}
