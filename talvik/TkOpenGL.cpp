// The application's OpenGL loading: the choice between the driver-selection
// module and the system library, the binding of the system library's entries,
// and the failure message.
#include "TkTalvik.h"
#include "WinDebug.h"
#include "WinLibrary.h"
#include "WinProfile.h"
#include "WinSystem.h"
#include "video/TkVidGL.h"

CVidGLRenderer g_glRenderer = {};

namespace {

// The system's OpenGL library: the one the dynamic loader finds by this name.
const char* const TALVIK_OPENGL_LIBRARY = "libGL.so.1";

// The window system's calls come from the platform, which makes the contexts
// with SDL over the same OpenGL implementation, on either road.
void BindRendererEntries() {
    g_glRenderer.wglCreateContext = wglCreateContext;
    g_glRenderer.wglDeleteContext = wglDeleteContext;
    g_glRenderer.wglMakeCurrent = wglMakeCurrent;
    g_glRenderer.wglGetCurrentDC = wglGetCurrentDC;
    g_glRenderer.ChoosePixelFormat = ChoosePixelFormat;
    g_glRenderer.SetPixelFormat = SetPixelFormat;
    g_glRenderer.SwapBuffers = SwapBuffers;
}

// Binds the entries the game calls from a loaded library. A library without
// one of them cannot draw the game: FALSE, and the table keeps what it held.
BOOL BindOpenGLEntries(HMODULE hLibrary) {
    glsEntryTable table = glsEntry;
    BOOL bComplete = TRUE;
#define VIDGL_BIND(name)                                                            \
    table.name = reinterpret_cast<GLS_PFN_##name>(GetProcAddress(hLibrary, #name)); \
    if (table.name == nullptr) {                                                    \
        PlatformLog("Video: the OpenGL library has no %s", #name);                  \
        bComplete = FALSE;                                                          \
    }
    VIDGL_ENTRIES(VIDGL_BIND)
#undef VIDGL_BIND
    if (!bComplete) return FALSE;
    glsEntry = table;
    BindRendererEntries();
    return TRUE;
}

}  // namespace

void CTalvik::ClearOpenGLState() {
    m_hOpenGLLibrary = nullptr;
    m_bOpenGLFromDriver = FALSE;
    m_b16BitTextures = FALSE;
    m_sOpenGLLibraryName = TALVIK_OPENGL_LIBRARY;
}

BOOL CTalvik::LoadOpenGL() {
    // The display must be able to give a window an OpenGL context at all.
    BOOL bDisplay = PlatformUseOpenGLWindows();
    if (bDisplay && GetPrivateProfileIntA("Program Options", "Use GLSetup", 1, GetIniFileName()) != 0) {
        int nDriver = static_cast<int>(GetPrivateProfileIntA("Program Options", "GLSetup Driver", 0, GetIniFileName()));
        int nResult = glsLoadDriver(nDriver);
        if (nResult == GLS_OK) {
            BindRendererEntries();
            m_bOpenGLFromDriver = TRUE;
            glsDriverInfo info;
            if (glsGetLoadedDriverInfo(&info) == GLS_OK) {
                PlatformLog("Video: drawing through OpenGL driver %d, %s", nDriver, info.GLDriver.aFilePath);
            }
            return TRUE;
        }
        PlatformLog("Video: OpenGL driver %d did not load (%d); the system library is tried", nDriver, nResult);
    }
    char szText[512] = {0};
    LoadStringA(m_hInstance, GetErrorIdOpenGLDll(), szText, sizeof(szText));
    CString sMessage = CString(szText) + m_sOpenGLLibraryName;
    if (bDisplay) m_hOpenGLLibrary = LoadLibraryA(m_sOpenGLLibraryName);
    if (m_hOpenGLLibrary != nullptr && BindOpenGLEntries(m_hOpenGLLibrary)) {
        PlatformLog("Video: drawing through the system's OpenGL, %s", static_cast<LPCSTR>(m_sOpenGLLibraryName));
        return TRUE;
    }
    if (m_hOpenGLLibrary != nullptr) {
        FreeLibrary(m_hOpenGLLibrary);
        m_hOpenGLLibrary = nullptr;
    }
    PlatformStopOpenGLWindows();
    PlatformLog("Video: %s", static_cast<LPCSTR>(sMessage));
    MessageBoxA(m_wnd.GetSafeHwnd(), sMessage, g_sProductName, MB_OK);
    return FALSE;
}

void CTalvik::UnloadOpenGL() {
    // The driver road's driver stays loaded until the process ends.
    if (m_bOpenGLFromDriver) return;
    if (m_hOpenGLLibrary != nullptr) {
        FreeLibrary(m_hOpenGLLibrary);
        m_hOpenGLLibrary = nullptr;
    }
}
