// Clicks into a program's window on a bare X server, as a player would: the
// pointer moves to the point (so the program sees it there), then the left
// button goes down and up.
//
//   qv_xclick NAME X Y [SECONDS]
//
// X and Y are in the window's own coordinates. Exit status 0 once the click
// was sent, 1 when no window of that name showed within SECONDS (default
// 30), 2 on bad use.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

std::string NameOf(Display* pDisplay, Window window) {
    XTextProperty cProperty = {};
    std::string sName;
    if (XGetTextProperty(pDisplay, window, &cProperty, XA_WM_NAME) != 0 && cProperty.value != nullptr &&
        cProperty.format == 8) {
        sName.assign(reinterpret_cast<const char*>(cProperty.value), cProperty.nitems);
    }
    if (cProperty.value != nullptr) XFree(cProperty.value);
    return sName;
}

Window FindWindow(Display* pDisplay, const std::string& sName) {
    Window root = DefaultRootWindow(pDisplay);
    Window parent = 0;
    Window* pChildren = nullptr;
    unsigned int nChildren = 0;
    Window found = 0;
    if (XQueryTree(pDisplay, root, &root, &parent, &pChildren, &nChildren) != 0) {
        for (unsigned int i = 0; i < nChildren && found == 0; i++) {
            XWindowAttributes cAttributes;
            if (XGetWindowAttributes(pDisplay, pChildren[i], &cAttributes) == 0) continue;
            if (cAttributes.map_state == IsViewable && NameOf(pDisplay, pChildren[i]) == sName) found = pChildren[i];
        }
    }
    if (pChildren != nullptr) XFree(pChildren);
    return found;
}

void Button(Display* pDisplay, Window window, int x, int y, int nType) {
    XEvent cEvent = {};
    XButtonEvent& cButton = cEvent.xbutton;
    cButton.type = nType;
    cButton.display = pDisplay;
    cButton.window = window;
    cButton.root = DefaultRootWindow(pDisplay);
    cButton.same_screen = True;
    cButton.button = Button1;
    cButton.state = nType == ButtonRelease ? Button1Mask : 0;
    cButton.x = x;
    cButton.y = y;
    XSendEvent(pDisplay, window, False, NoEventMask, &cEvent);
    XFlush(pDisplay);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4 || argc > 5) {
        std::fprintf(stderr, "usage: %s NAME X Y [SECONDS]\n", argv[0]);
        return 2;
    }
    const std::string sName = argv[1];
    const int x = std::atoi(argv[2]);
    const int y = std::atoi(argv[3]);
    const int nSeconds = argc == 5 ? std::atoi(argv[4]) : 30;
    Display* pDisplay = XOpenDisplay(nullptr);
    if (pDisplay == nullptr) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    XSetErrorHandler(IgnoreErrors);
    const auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(nSeconds);
    Window window = 0;
    while ((window = FindWindow(pDisplay, sName)) == 0 && std::chrono::steady_clock::now() < tEnd) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (window == 0) {
        std::fprintf(stderr, "no window named \"%s\"\n", sName.c_str());
        XCloseDisplay(pDisplay);
        return 1;
    }
    // The program polls the pointer once an update: it must have seen the
    // pointer at the point, and the button down, before the button goes up.
    XWarpPointer(pDisplay, None, window, 0, 0, 0, 0, x, y);
    XSync(pDisplay, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Button(pDisplay, window, x, y, ButtonPress);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Button(pDisplay, window, x, y, ButtonRelease);
    XCloseDisplay(pDisplay);
    return 0;
}
