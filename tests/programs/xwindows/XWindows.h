// What the X test tools (qv_xclick, qv_xclose) ask of a bare X server: its
// top-level windows, whether one is shown, and a window's title.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <string>
#include <vector>

namespace xwindows {

// Events sent to a window that has just gone are not an error here.
inline int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

inline std::vector<Window> TopLevelWindows(Display* pDisplay) {
    Window root = DefaultRootWindow(pDisplay);
    Window parent = 0;
    Window* pChildren = nullptr;
    unsigned int nChildren = 0;
    std::vector<Window> aWindows;
    if (XQueryTree(pDisplay, root, &root, &parent, &pChildren, &nChildren) != 0) {
        aWindows.assign(pChildren, pChildren + nChildren);
    }
    if (pChildren != nullptr) XFree(pChildren);
    return aWindows;
}

inline bool IsShown(Display* pDisplay, Window window, XWindowAttributes* pAttributes = nullptr) {
    XWindowAttributes cAttributes;
    if (XGetWindowAttributes(pDisplay, window, &cAttributes) == 0) return false;
    if (pAttributes != nullptr) *pAttributes = cAttributes;
    return cAttributes.map_state == IsViewable;
}

// The window's title as stored, whatever its encoding (a dialog may store it
// as UTF-8, which XFetchName does not return).
inline std::string NameOf(Display* pDisplay, Window window) {
    XTextProperty cProperty = {};
    std::string sName;
    if (XGetTextProperty(pDisplay, window, &cProperty, XA_WM_NAME) != 0 && cProperty.value != nullptr &&
        cProperty.format == 8) {
        sName.assign(reinterpret_cast<const char*>(cProperty.value), cProperty.nitems);
    }
    if (cProperty.value != nullptr) XFree(cProperty.value);
    return sName;
}

}  // namespace xwindows
