// Asks the X server where the pointer is, and keeps a vanished window from
// ending the program. Kept apart because the X headers' macros (Bool, None,
// Status) clash with the system types of the rest of the platform.
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include <cstdio>

#include "WinPointerDisplay.h"

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xproto.h>

namespace {

XErrorHandler s_pOuterHandler = nullptr;
bool s_bToldDroppedEvent = false;

// Xlib's own handler ends the program on any error. An event sent to a
// window that was destroyed meanwhile (a drawn question's, just answered) is
// only lost: the request failed and nothing else depends on it.
int DropEventsForGoneWindows(Display* pDisplay, XErrorEvent* pError) {
    if (pError->error_code == BadWindow && pError->request_code == X_SendEvent) {
        if (!s_bToldDroppedEvent) {
            std::fprintf(stderr, "Display: an event for window 0x%lx, gone already, is dropped\n",
                         static_cast<unsigned long>(pError->resourceid));
            s_bToldDroppedEvent = true;
        }
        return 0;
    }
    return s_pOuterHandler != nullptr ? s_pOuterHandler(pDisplay, pError) : 0;
}

}  // namespace
#endif

void PlatformTolerateGoneWindows() {
#if defined(SDL_VIDEO_DRIVER_X11)
    const char* pszDriver = SDL_GetCurrentVideoDriver();
    if (pszDriver == nullptr || SDL_strcmp(pszDriver, "x11") != 0) return;
    XErrorHandler pBefore = XSetErrorHandler(DropEventsForGoneWindows);
    // Video started again keeps the handler it had the first time.
    if (pBefore != DropEventsForGoneWindows) s_pOuterHandler = pBefore;
#endif
}

bool PlatformQueryDisplayPointer(SDL_Window* pWindow, int* pX, int* pY) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (pWindow == nullptr || !SDL_GetWindowWMInfo(pWindow, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    Window root = 0;
    Window child = 0;
    int xRoot = 0;
    int yRoot = 0;
    unsigned int nMask = 0;
    if (!XQueryPointer(info.info.x11.display, info.info.x11.window, &root, &child, &xRoot, &yRoot, pX, pY, &nMask))
        return false;
    return true;
#else
    (void)pWindow;
    (void)pX;
    (void)pY;
    return false;
#endif
}
