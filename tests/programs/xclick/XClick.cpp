// Clicks into a program's window on a bare X server, as a player would: the
// pointer moves to the point (so the program sees it there), then the left
// button goes down and up. Or types keys into it.
//
//   qv_xclick NAME X Y [SECONDS]
//   qv_xclick NAME --keys KEY...
//   qv_xclick NAME --move X Y          (the pointer only moves there)
//   qv_xclick NAME --drag X1 Y1 X2 Y2  (button down at the first point,
//                                       moved in steps, up at the second)
//   qv_xclick NAME --right X Y         (the right button instead)
//   qv_xclick NAME --double X Y        (two clicks of the left button, the
//                                       second straight after the first)
//
// X and Y are in the window's own coordinates. A KEY is "text:WORDS" (each
// character typed, capitals and the US keyboard's upper signs with Shift
// held), or a key's X name ("Return", "End", "BackSpace", "a"), with
// "ctrl+" or "shift+" before it to hold that modifier. Exit status 0 once
// the click or the keys were sent, 1 when no window of that name showed
// within SECONDS (default 30; 30 for keys), 2 on bad use.
//
// With QV_XCLICK_LOG naming the program's log, each button press and
// release and each key press and release waits until the log says the
// program's update took it ("Input: button N pressed", "Input: key
// released"), so that on a loaded machine, where an update may come long
// after the fixed holds below, no input is lost or merged with the next.
// One that the program never reports (a screen that takes no keys, input
// suspended while an area loads) is given up after a few seconds, as the
// holds alone would have.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace {

int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

// The program's log, when QV_XCLICK_LOG names it.
const char* LogPath() {
    const char* szPath = std::getenv("QV_XCLICK_LOG");
    return szPath != nullptr && *szPath != 0 ? szPath : nullptr;
}

// The log's size now: input sent after it is looked for past it.
std::streamoff LogMark() {
    const char* szPath = LogPath();
    if (szPath == nullptr) return 0;
    std::ifstream cLog(szPath, std::ios::binary | std::ios::ate);
    return cLog ? static_cast<std::streamoff>(cLog.tellg()) : 0;
}

// Waits until the log holds TEXT past MARK; false when it has no log or the
// text did not come within the patience.
bool WaitForLog(std::streamoff nMark, const char* szText) {
    const char* szPath = LogPath();
    if (szPath == nullptr) return false;
    const auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    std::string sSeen;
    while (std::chrono::steady_clock::now() < tEnd) {
        std::ifstream cLog(szPath, std::ios::binary);
        if (cLog) {
            cLog.seekg(nMark);
            std::string sNew((std::istreambuf_iterator<char>(cLog)), std::istreambuf_iterator<char>());
            if (sNew.find(szText) != std::string::npos) return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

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

void Button(Display* pDisplay, Window window, int x, int y, int nType, unsigned int nButton = Button1) {
    const std::streamoff nMark = LogMark();
    XEvent cEvent = {};
    XButtonEvent& cButton = cEvent.xbutton;
    cButton.type = nType;
    cButton.display = pDisplay;
    cButton.window = window;
    cButton.root = DefaultRootWindow(pDisplay);
    cButton.same_screen = True;
    cButton.button = nButton;
    cButton.state = nType == ButtonRelease ? (nButton == Button3 ? Button3Mask : Button1Mask) : 0;
    cButton.x = x;
    cButton.y = y;
    XSendEvent(pDisplay, window, False, NoEventMask, &cEvent);
    XFlush(pDisplay);
    // The program counts its buttons from 0: left, right.
    const std::string sTaken = std::string("Input: button ") + (nButton == Button3 ? "1" : "0") +
                               (nType == ButtonPress ? " pressed" : " released");
    WaitForLog(nMark, sTaken.c_str());
}

// Each key stays down long enough for a program that polls the keyboard once
// an update to see it.
const std::chrono::milliseconds KEY_HOLD(120);

// A modifier's state is read when the key it changes is taken, and no line
// tells of it: it is held for its time alone.
void Key(Display* pDisplay, Window window, KeyCode nCode, unsigned int nState, bool bDown, bool bModifier = false) {
    const std::streamoff nMark = LogMark();
    XEvent cEvent = {};
    XKeyEvent& cKey = cEvent.xkey;
    cKey.type = bDown ? KeyPress : KeyRelease;
    cKey.display = pDisplay;
    cKey.window = window;
    cKey.root = DefaultRootWindow(pDisplay);
    cKey.subwindow = None;
    cKey.time = CurrentTime;
    cKey.same_screen = True;
    cKey.keycode = nCode;
    cKey.state = nState;
    XSendEvent(pDisplay, window, True, bDown ? KeyPressMask : KeyReleaseMask, &cEvent);
    XFlush(pDisplay);
    if (bModifier || !WaitForLog(nMark, bDown ? "Input: key pressed" : "Input: key released")) {
        std::this_thread::sleep_for(KEY_HOLD);
    }
}

// Presses and releases a key with the modifiers held around it.
bool Press(Display* pDisplay, Window window, KeySym nSym, bool bShift, bool bCtrl) {
    KeyCode nCode = XKeysymToKeycode(pDisplay, nSym);
    if (nCode == 0) return false;
    KeyCode nShift = XKeysymToKeycode(pDisplay, XK_Shift_L);
    KeyCode nCtrl = XKeysymToKeycode(pDisplay, XK_Control_L);
    unsigned int nState = 0;
    if (bCtrl) {
        Key(pDisplay, window, nCtrl, nState, true, true);
        nState |= ControlMask;
    }
    if (bShift) {
        Key(pDisplay, window, nShift, nState, true, true);
        nState |= ShiftMask;
    }
    Key(pDisplay, window, nCode, nState, true);
    Key(pDisplay, window, nCode, nState, false);
    if (bShift) {
        nState &= ~ShiftMask;
        Key(pDisplay, window, nShift, nState, false, true);
    }
    if (bCtrl) Key(pDisplay, window, nCtrl, 0, false, true);
    return true;
}

// The key and Shift state that type a character on a US keyboard.
bool CharacterKey(char c, KeySym* pSym, bool* pShift) {
    static const char s_szUpper[] = "~!@#$%^&*()_+{}|:\"<>?";
    static const char s_szLower[] = "`1234567890-=[]\\;',./";
    *pShift = false;
    if (c >= 'A' && c <= 'Z') {
        *pShift = true;
        c = static_cast<char>(c - 'A' + 'a');
    }
    if (const char* p = std::strchr(s_szUpper, c); p != nullptr && c != 0) {
        *pShift = true;
        c = s_szLower[p - s_szUpper];
    }
    if (c == ' ') {
        *pSym = XK_space;
        return true;
    }
    // Latin-1 characters are their own key symbols.
    *pSym = static_cast<KeySym>(static_cast<unsigned char>(c));
    return c > ' ' && c < 0x7F;
}

int TypeKeys(Display* pDisplay, Window window, int argc, char** argv) {
    XSetInputFocus(pDisplay, window, RevertToParent, CurrentTime);
    XSync(pDisplay, False);
    for (int i = 0; i < argc; i++) {
        std::string sKey = argv[i];
        if (sKey.rfind("text:", 0) == 0) {
            for (char c : sKey.substr(5)) {
                KeySym nSym;
                bool bShift;
                if (!CharacterKey(c, &nSym, &bShift) || !Press(pDisplay, window, nSym, bShift, false)) {
                    std::fprintf(stderr, "cannot type '%c'\n", c);
                    return 2;
                }
            }
            continue;
        }
        bool bCtrl = false;
        bool bShift = false;
        for (;;) {
            if (sKey.rfind("ctrl+", 0) == 0) {
                bCtrl = true;
                sKey = sKey.substr(5);
            } else if (sKey.rfind("shift+", 0) == 0) {
                bShift = true;
                sKey = sKey.substr(6);
            } else {
                break;
            }
        }
        KeySym nSym = XStringToKeysym(sKey.c_str());
        if (nSym == NoSymbol || !Press(pDisplay, window, nSym, bShift, bCtrl)) {
            std::fprintf(stderr, "no key \"%s\"\n", sKey.c_str());
            return 2;
        }
    }
    return 0;
}

// The program polls the pointer once an update: each position must last a
// few updates to be seen.
const std::chrono::milliseconds POINTER_HOLD(300);

void MovePointer(Display* pDisplay, Window window, int x, int y) {
    XWarpPointer(pDisplay, None, window, 0, 0, 0, 0, x, y);
    XSync(pDisplay, False);
    std::this_thread::sleep_for(POINTER_HOLD);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string sMode = argc >= 3 ? argv[2] : "";
    const bool bKeys = sMode == "--keys";
    const bool bMove = sMode == "--move" && argc == 5;
    const bool bDrag = sMode == "--drag" && argc == 7;
    const bool bRight = sMode == "--right" && argc == 5;
    const bool bDouble = sMode == "--double" && argc == 5;
    const bool bClick =
        !bKeys && !bMove && !bDrag && !bRight && !bDouble && argc >= 4 && argc <= 5 && sMode.rfind("--", 0) != 0;
    if (!bKeys && !bMove && !bDrag && !bRight && !bDouble && !bClick) {
        std::fprintf(stderr,
                     "usage: %s NAME X Y [SECONDS] | NAME --keys KEY... | NAME --move X Y | NAME --drag X1 Y1 X2 Y2 | "
                     "NAME --right X Y | NAME --double X Y\n",
                     argv[0]);
        return 2;
    }
    const std::string sName = argv[1];
    const int nFirst = bClick ? 2 : 3;
    const int x = bKeys ? 0 : std::atoi(argv[nFirst]);
    const int y = bKeys ? 0 : std::atoi(argv[nFirst + 1]);
    const int nSeconds = bClick && argc == 5 ? std::atoi(argv[4]) : 30;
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
    if (bKeys) {
        int nResult = TypeKeys(pDisplay, window, argc - 3, argv + 3);
        XCloseDisplay(pDisplay);
        return nResult;
    }
    // The program must have seen the pointer at the point, and the button
    // down, before the button goes up.
    MovePointer(pDisplay, window, x, y);
    if (bMove) {
        XCloseDisplay(pDisplay);
        return 0;
    }
    const unsigned int nButton = bRight ? Button3 : Button1;
    // The program tells a double click by the updates between the two
    // presses: each press and release goes as soon as the one before was
    // taken.
    if (bDouble) {
        for (int i = 0; i < 2; i++) {
            Button(pDisplay, window, x, y, ButtonPress);
            Button(pDisplay, window, x, y, ButtonRelease);
        }
        XCloseDisplay(pDisplay);
        return 0;
    }
    Button(pDisplay, window, x, y, ButtonPress, nButton);
    std::this_thread::sleep_for(POINTER_HOLD);
    int xUp = x;
    int yUp = y;
    if (bDrag) {
        xUp = std::atoi(argv[5]);
        yUp = std::atoi(argv[6]);
        const int nSteps = 4;
        for (int i = 1; i <= nSteps; i++) {
            MovePointer(pDisplay, window, x + (xUp - x) * i / nSteps, y + (yUp - y) * i / nSteps);
        }
    }
    Button(pDisplay, window, xUp, yUp, ButtonRelease, nButton);
    XCloseDisplay(pDisplay);
    return 0;
}
