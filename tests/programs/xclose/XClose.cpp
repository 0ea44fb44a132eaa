// Closes a program's window the way a window manager does, on a bare X
// server with no window manager: asks every top-level window of the given
// name to close (WM_DELETE_WINDOW), then answers the question that the close
// raises in a new window of the same name. A window of that name and of a
// closed window's size that appears once the closed ones are gone took their
// place (a toolkit may remake its window for another kind of drawing): it is
// asked to close in turn.
//
//   qv_xclose NAME none|return|leftmost [SECONDS]
//
// "none" expects no question; "return" presses Return (the question's
// default button); "leftmost" clicks the leftmost button, found by clicking
// across the window from its left edge until the window goes. Exit status 0
// once the close was sent (and the question answered), 1 when no window of
// that name showed or no question came within SECONDS (default 30), 2 on bad
// use.
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "../xwindows/XWindows.h"

namespace {

using xwindows::IgnoreErrors;
using xwindows::IsShown;
using xwindows::NameOf;
using xwindows::TopLevelWindows;

// Sent with no event mask, an event goes to the client that made the window,
// whatever input that client selected.
void Send(Display* pDisplay, Window window, XEvent& cEvent) {
    XSendEvent(pDisplay, window, False, NoEventMask, &cEvent);
}

void PressReturn(Display* pDisplay, Window window) {
    XEvent cEvent = {};
    XKeyEvent& cKey = cEvent.xkey;
    cKey.display = pDisplay;
    cKey.window = window;
    cKey.root = DefaultRootWindow(pDisplay);
    cKey.same_screen = True;
    cKey.keycode = XKeysymToKeycode(pDisplay, XK_Return);
    for (int nType : {KeyPress, KeyRelease}) {
        cKey.type = nType;
        Send(pDisplay, window, cEvent);
    }
    XFlush(pDisplay);
}

// The pointer moves there first, as a real one does: a toolkit may place a
// click where the last motion left the pointer rather than where the click
// event says.
void Click(Display* pDisplay, Window window, int x, int y) {
    XEvent cMotion = {};
    XMotionEvent& cMove = cMotion.xmotion;
    cMove.type = MotionNotify;
    cMove.display = pDisplay;
    cMove.window = window;
    cMove.root = DefaultRootWindow(pDisplay);
    cMove.same_screen = True;
    cMove.x = x;
    cMove.y = y;
    Send(pDisplay, window, cMotion);
    XEvent cEvent = {};
    XButtonEvent& cButton = cEvent.xbutton;
    cButton.display = pDisplay;
    cButton.window = window;
    cButton.root = DefaultRootWindow(pDisplay);
    cButton.same_screen = True;
    cButton.button = Button1;
    cButton.x = x;
    cButton.y = y;
    cButton.type = ButtonPress;
    Send(pDisplay, window, cEvent);
    cButton.type = ButtonRelease;
    cButton.state = Button1Mask;
    Send(pDisplay, window, cEvent);
}

// Clicks column by column from the left edge; the first column that meets a
// button meets the leftmost one, and the window then goes. A loaded machine
// may take the clicks in well after the sweep has passed the button: the
// program handles them in order, so the first that met a button is the one
// it answers, and the window goes once it has.
bool ClickLeftmost(Display* pDisplay, Window window) {
    XWindowAttributes cAttributes;
    if (!IsShown(pDisplay, window, &cAttributes)) return false;
    for (int x = 2; x < cAttributes.width; x += 3) {
        for (int y = 2; y < cAttributes.height; y += 3) Click(pDisplay, window, x, y);
        XSync(pDisplay, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (!IsShown(pDisplay, window)) return true;
    }
    for (int i = 0; i < 100; i++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (!IsShown(pDisplay, window)) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string sMode = argc >= 3 ? argv[2] : "";
    if (argc < 3 || argc > 4 || (sMode != "none" && sMode != "return" && sMode != "leftmost")) {
        std::fprintf(stderr, "usage: %s NAME none|return|leftmost [SECONDS]\n", argv[0]);
        return 2;
    }
    const std::string sName = argv[1];
    const int nSeconds = argc == 4 ? std::atoi(argv[3]) : 30;
    Display* pDisplay = XOpenDisplay(nullptr);
    if (pDisplay == nullptr) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    XSetErrorHandler(IgnoreErrors);
    const auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(nSeconds);
    // The program may not have shown its window yet.
    std::set<Window> aBefore;
    std::vector<Window> aTargets;
    while (aTargets.empty() && std::chrono::steady_clock::now() < tEnd) {
        aBefore.clear();
        for (Window window : TopLevelWindows(pDisplay)) {
            aBefore.insert(window);
            if (IsShown(pDisplay, window) && NameOf(pDisplay, window) == sName) aTargets.push_back(window);
        }
        if (aTargets.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (aTargets.empty()) {
        std::fprintf(stderr, "no window named \"%s\"\n", sName.c_str());
        return 1;
    }
    Atom nProtocols = XInternAtom(pDisplay, "WM_PROTOCOLS", False);
    Atom nDelete = XInternAtom(pDisplay, "WM_DELETE_WINDOW", False);
    auto sendClose = [&](Window window) {
        XEvent cEvent = {};
        cEvent.xclient.type = ClientMessage;
        cEvent.xclient.window = window;
        cEvent.xclient.message_type = nProtocols;
        cEvent.xclient.format = 32;
        cEvent.xclient.data.l[0] = static_cast<long>(nDelete);
        cEvent.xclient.data.l[1] = CurrentTime;
        Send(pDisplay, window, cEvent);
        XFlush(pDisplay);
    };
    // The size of each window asked to close: a toolkit may put a new window
    // in the place of one (when it gives it a drawing context of another
    // kind), and the close must go to the new one.
    std::vector<std::pair<int, int>> aTargetSizes;
    for (Window window : aTargets) {
        XWindowAttributes cAttributes;
        if (XGetWindowAttributes(pDisplay, window, &cAttributes) != 0) {
            aTargetSizes.emplace_back(cAttributes.width, cAttributes.height);
        }
        sendClose(window);
    }
    auto targetsGone = [&] {
        for (Window window : aTargets) {
            XWindowAttributes cAttributes;
            if (XGetWindowAttributes(pDisplay, window, &cAttributes) != 0) return false;
        }
        return true;
    };
    if (sMode == "none") {
        XCloseDisplay(pDisplay);
        return 0;
    }

    while (std::chrono::steady_clock::now() < tEnd) {
        for (Window window : TopLevelWindows(pDisplay)) {
            if (aBefore.count(window) != 0 || !IsShown(pDisplay, window)) continue;
            if (NameOf(pDisplay, window) != sName) continue;
            XWindowAttributes cNew;
            if (targetsGone() && XGetWindowAttributes(pDisplay, window, &cNew) != 0 &&
                std::find(aTargetSizes.begin(), aTargetSizes.end(), std::make_pair(cNew.width, cNew.height)) !=
                    aTargetSizes.end()) {
                // The window asked to close was replaced: ask the new one.
                aBefore.insert(window);
                aTargets.push_back(window);
                sendClose(window);
                continue;
            }
            // Give the question a moment to draw and lay out its buttons.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            bool bAnswered = true;
            if (sMode == "return") {
                PressReturn(pDisplay, window);
                bAnswered = false;
                for (int i = 0; i < 100 && !bAnswered; i++) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                    bAnswered = !IsShown(pDisplay, window);
                }
            } else {
                bAnswered = ClickLeftmost(pDisplay, window);
            }
            XCloseDisplay(pDisplay);
            if (!bAnswered) {
                std::fprintf(stderr, "the question did not take the answer\n");
                return 1;
            }
            return 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::fprintf(stderr, "no question came\n");
    XCloseDisplay(pDisplay);
    return 1;
}
