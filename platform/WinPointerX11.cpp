// Asks the X server where the pointer is. Kept apart because the X headers'
// macros (Bool, None, Status) clash with the system types of the rest of the
// platform.
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include "WinPointerDisplay.h"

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
