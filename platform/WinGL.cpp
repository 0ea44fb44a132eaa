// OpenGL pixel formats, contexts and swaps over SDL's OpenGL windows, and the
// device contexts of windows that they are given.
#include "WinGL.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <set>

#include "WinDrawInternal.h"
#include "WinSystem.h"
#include "WinWindowInternal.h"

namespace {

// The device context of one window, as GetDC hands it out. Its address is the
// handle; the registry tells a live one from anything else.
struct CWindowDc {
    // Kept as given and not checked when stored. PlatformWindowOfDC asks IsWindow at each use, so
    // a device context that outlives its window answers null.
    HWND m_hWnd;
};

// Its address is the HGLRC. The window is remembered beside the SDL context because wglMakeCurrent
// refuses a device context of any other window.
struct CGLContext {
    SDL_GLContext m_pContext;
    HWND m_hWnd;
};

// Guards the three sets below. It is not recursive, and IsLiveContext, HasFormat and
// PlatformWindowOfDC each take it, so none of them may be called while it is held.
std::mutex g_glMutex;
// The set is made with new and not deleted, so it stays usable while static objects are being
// destroyed at exit. The other two sets follow the same pattern.
std::set<CWindowDc*>& LiveDcs() {
    static std::set<CWindowDc*>* s_pSet = new std::set<CWindowDc*>;
    return *s_pSet;
}
std::set<CGLContext*>& LiveContexts() {
    static std::set<CGLContext*>* s_pSet = new std::set<CGLContext*>;
    return *s_pSet;
}
// Windows that SetPixelFormat accepted. wglCreateContext requires membership, and
// PlatformForgetWindowFormat ends it; an entry left behind would make a later window with the same
// handle value count as formatted.
std::set<HWND>& FormattedWindows() {
    static std::set<HWND>* s_pSet = new std::set<HWND>;
    return *s_pSet;
}
std::atomic<bool> g_bOpenGLWindows{false};
// This and the context pointer below are per thread, as SDL's current context is. wglMakeCurrent
// sets both on success and clears both on failure or for a null context.
thread_local HDC t_hCurrentDc = nullptr;
thread_local CGLContext* t_pCurrentContext = nullptr;

// The pointer is only looked up by value, not followed, so a handle already deleted can be asked
// about.
bool IsLiveContext(CGLContext* p) {
    std::lock_guard<std::mutex> lock(g_glMutex);
    return p != nullptr && LiveContexts().count(p) != 0;
}

// The SDL window of a device context's window, when it is an OpenGL window.
SDL_Window* OpenGLWindowOf(HDC hDC, HWND* phWnd) {
    // The lock is taken and released inside this call, so callers must not hold g_glMutex. The
    // window is written to phWnd even when the result is null because the window has no OpenGL
    // flag.
    HWND hWnd = PlatformWindowOfDC(hDC);
    if (phWnd != nullptr) *phWnd = hWnd;
    if (hWnd == nullptr) return nullptr;
    SDL_Window* pWindow = PlatformGetSdlWindow(hWnd);
    if (pWindow == nullptr || (SDL_GetWindowFlags(pWindow) & SDL_WINDOW_OPENGL) == 0) return nullptr;
    return pWindow;
}

bool HasFormat(HWND hWnd) {
    std::lock_guard<std::mutex> lock(g_glMutex);
    return FormattedWindows().count(hWnd) != 0;
}

}  // namespace

// --- Window device contexts ------------------------------------------------------

HDC PlatformCreateWindowDC(HWND hWnd) {
    CWindowDc* p = new CWindowDc{hWnd};
    std::lock_guard<std::mutex> lock(g_glMutex);
    LiveDcs().insert(p);
    return p;
}

bool PlatformReleaseWindowDC(HDC hDC) {
    CWindowDc* p = static_cast<CWindowDc*>(hDC);
    {
        std::lock_guard<std::mutex> lock(g_glMutex);
        // Erasing decides ownership: a second release of the same handle finds nothing and returns
        // false before the delete is reached.
        if (LiveDcs().erase(p) == 0) return false;
    }
    if (t_hCurrentDc == hDC) t_hCurrentDc = nullptr;
    delete p;
    return true;
}

HWND PlatformWindowOfDC(HDC hDC) {
    HWND hWnd = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_glMutex);
        CWindowDc* p = static_cast<CWindowDc*>(hDC);
        if (p == nullptr || LiveDcs().count(p) == 0) return nullptr;
        hWnd = p->m_hWnd;
    }
    // The handle was copied out under the lock, and IsWindow is asked only after the lock is
    // released, so window code does not run inside it.
    return IsWindow(hWnd) ? hWnd : nullptr;
}

bool PlatformWindowsTakeOpenGL() { return g_bOpenGLWindows; }

// SDL reads these attributes when it creates a window, so they have to be set before that; setting
// them later does not change an existing window. The sizes are minimums, so zero means no demand.
void PlatformSetOpenGLWindowAttributes() {
    // At least five bits a channel: any true-colour visual serves, and the
    // colour depth asked of the pixel format is the display's business.
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

void PlatformForgetWindowFormat(HWND hWnd) {
    std::lock_guard<std::mutex> lock(g_glMutex);
    FormattedWindows().erase(hWnd);
}

// --- The public calls ----------------------------------------------------------

BOOL PlatformUseOpenGLWindows() {
    if (!PlatformInitVideo()) return FALSE;
    // Loading the library is the test that the video driver can run OpenGL;
    // each OpenGL window holds it again while it lives.
    if (SDL_GL_LoadLibrary(nullptr) != 0) {
        std::fprintf(stderr, "OpenGL cannot run on this display: %s\n", SDL_GetError());
        return FALSE;
    }
    // SDL counts loads, so this gives back the one taken by the test above.
    SDL_GL_UnloadLibrary();
    g_bOpenGLWindows = true;
    return TRUE;
}

void PlatformStopOpenGLWindows() { g_bOpenGLWindows = false; }

int ChoosePixelFormat(HDC hDC, const PIXELFORMATDESCRIPTOR* pDescriptor) {
    if (hDC == nullptr || pDescriptor == nullptr) return 0;
    const DWORD dwNeeded = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
    const DWORD dwOffered = dwNeeded | PFD_DOUBLEBUFFER;
    // Both needed flags must be present and nothing beyond the offered ones. Flags 0x25 (double
    // buffer, window, OpenGL) pass; adding PFD_STEREO makes 0x27, and 0x27 & ~0x25 leaves 0x02, so
    // the answer is 0.
    if ((pDescriptor->dwFlags & dwNeeded) != dwNeeded || (pDescriptor->dwFlags & ~dwOffered) != 0) return 0;
    if (pDescriptor->iPixelType != PFD_TYPE_RGBA || pDescriptor->cColorBits == 0 || pDescriptor->cColorBits > 32) {
        return 0;
    }
    return 1;
}

BOOL SetPixelFormat(HDC hDC, int nFormat, const PIXELFORMATDESCRIPTOR* /*pDescriptor*/) {
    HWND hWnd = nullptr;
    if (nFormat != 1 || OpenGLWindowOf(hDC, &hWnd) == nullptr) return FALSE;
    // Taken only now because OpenGLWindowOf locks the same mutex.
    std::lock_guard<std::mutex> lock(g_glMutex);
    FormattedWindows().insert(hWnd);
    return TRUE;
}

BOOL SwapBuffers(HDC hDC) {
    SDL_Window* pWindow = OpenGLWindowOf(hDC, nullptr);
    if (pWindow == nullptr) return FALSE;
    SDL_GL_SwapWindow(pWindow);
    DrawCountPresentedFrame();
    return TRUE;
}

HGLRC wglCreateContext(HDC hDC) {
    HWND hWnd = nullptr;
    SDL_Window* pWindow = OpenGLWindowOf(hDC, &hWnd);
    if (pWindow == nullptr || !HasFormat(hWnd)) return nullptr;
    // SDL makes a new context current; the original does not.
    SDL_Window* pPreviousWindow = SDL_GL_GetCurrentWindow();
    // The current window and context are both saved before creation, since putting the old state
    // back needs the pair.
    SDL_GLContext pPrevious = SDL_GL_GetCurrentContext();
    SDL_GLContext pContext = SDL_GL_CreateContext(pWindow);
    if (pContext == nullptr) {
        std::fprintf(stderr, "wglCreateContext: %s\n", SDL_GetError());
        return nullptr;
    }
    SDL_GL_MakeCurrent(pPreviousWindow, pPrevious);
    CGLContext* p = new CGLContext{pContext, hWnd};
    std::lock_guard<std::mutex> lock(g_glMutex);
    LiveContexts().insert(p);
    return p;
}

BOOL wglMakeCurrent(HDC hDC, HGLRC hContext) {
    CGLContext* p = static_cast<CGLContext*>(hContext);
    // Releasing needs no device context, so hDC is not looked at here.
    if (p == nullptr) {
        SDL_GL_MakeCurrent(SDL_GL_GetCurrentWindow(), nullptr);
        t_hCurrentDc = nullptr;
        t_pCurrentContext = nullptr;
        return TRUE;
    }
    HWND hWnd = nullptr;
    SDL_Window* pWindow = OpenGLWindowOf(hDC, &hWnd);
    // The order matters: IsLiveContext must pass before p->m_hWnd is read, and SDL is asked to
    // switch only when the window matches.
    if (!IsLiveContext(p) || pWindow == nullptr || hWnd != p->m_hWnd ||
        SDL_GL_MakeCurrent(pWindow, p->m_pContext) != 0) {
        SDL_GL_MakeCurrent(SDL_GL_GetCurrentWindow(), nullptr);
        t_hCurrentDc = nullptr;
        t_pCurrentContext = nullptr;
        return FALSE;
    }
    t_hCurrentDc = hDC;
    t_pCurrentContext = p;
    return TRUE;
}

BOOL wglDeleteContext(HGLRC hContext) {
    CGLContext* p = static_cast<CGLContext*>(hContext);
    {
        std::lock_guard<std::mutex> lock(g_glMutex);
        if (p == nullptr || LiveContexts().erase(p) == 0) return FALSE;
    }
    // The context is released from this thread before SDL deletes it, and the thread's records are
    // cleared so that no pointer to the deleted object stays behind.
    if (t_pCurrentContext == p) {
        SDL_GL_MakeCurrent(SDL_GL_GetCurrentWindow(), nullptr);
        t_hCurrentDc = nullptr;
        t_pCurrentContext = nullptr;
    }
    SDL_GL_DeleteContext(p->m_pContext);
    delete p;
    return TRUE;
}

HDC wglGetCurrentDC() { return t_hCurrentDc; }
