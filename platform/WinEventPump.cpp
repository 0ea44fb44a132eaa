// Turns SDL's events into window messages on the window thread. Each event first
// updates the input state, so the update thread's polls agree with the messages.
#include <cstring>
#include <string>

#include "WinClipboard.h"
#include "WinIme.h"
#include "WinInput.h"
#include "WinMessages.h"
#include "WinPointerDisplay.h"
#include "WinUtf8.h"
#include "WinWindow.h"
#include "WinWindowInternal.h"

namespace {

// Events turned into messages in one pump at most, so that a flood of input
// cannot keep the window thread from rendering.
const int PUMP_MAX_EVENTS = 512;

// Keyboard and text go to the window SDL names, else to the focus window.
HWND TargetWindow(Uint32 nWindowId) {
    HWND hWnd = PlatformWindowFromSdlId(nWindowId);
    return hWnd != nullptr ? hWnd : GetFocus();
}

LPARAM PointLParam(int x, int y) {
    return MAKELPARAM(static_cast<WORD>(static_cast<SHORT>(x)), static_cast<WORD>(static_cast<SHORT>(y)));
}

void PostAll(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    for (HWND hWnd : PlatformListTopLevelWindows()) PostMessageA(hWnd, uMsg, wParam, lParam);
}

// SDL learns where the pointer is from the display's motion and crossing
// events alone, and reports each button at the last place it learnt. When SDL
// makes a shown window anew (as it does when the window's first renderer
// needs another kind of window), a move of the pointer meanwhile reaches
// neither window, and SDL keeps the old place until the pointer moves again:
// every click lands there. The window whose pointer place came from the
// display instead, until SDL reports motion again; window thread only.
HWND g_hPointerFromDisplay = nullptr;

void FollowDisplayPointer(HWND hWnd) {
    int x = 0;
    int y = 0;
    if (PlatformQueryDisplayPointer(PlatformGetSdlWindow(hWnd), &x, &y)) PlatformPointerFoundAt(hWnd, x, y);
}

void OnWindowEvent(const SDL_WindowEvent& ev) {
    HWND hWnd = PlatformWindowFromSdlId(ev.windowID);
    if (hWnd == nullptr) return;
    switch (ev.event) {
        case SDL_WINDOWEVENT_SHOWN:
            FollowDisplayPointer(hWnd);
            break;
        case SDL_WINDOWEVENT_CLOSE:
            PostMessageA(hWnd, WM_CLOSE, 0, 0);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            // Another program may have changed the clipboard meanwhile.
            PlatformClipboardPump(true);
            // The system's windows hear of activation only when it passes
            // between programs. A window that already has the focus (shown
            // with it, or told of it before) is not activated again: X
            // servers report the focus as a window is mapped and raised, and
            // a screen that starts its work anew on activation (a movie from
            // its first frame) must not hear of it late or twice.
            if (PlatformSetFocusWindow(hWnd) != hWnd) PostMessageA(hWnd, WM_ACTIVATEAPP, TRUE, 0);
            PostMessageA(hWnd, WM_SETFOCUS, 0, 0);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            if (GetFocus() == hWnd) PlatformSetFocusWindow(nullptr);
            PostMessageA(hWnd, WM_KILLFOCUS, 0, 0);
            PostMessageA(hWnd, WM_ACTIVATEAPP, FALSE, 0);
            break;
        case SDL_WINDOWEVENT_MOVED:
            PlatformSetWindowOrigin(hWnd, ev.data1, ev.data2);
            PostMessageA(hWnd, WM_MOVE, 0, PointLParam(ev.data1, ev.data2));
            break;
        case SDL_WINDOWEVENT_RESIZED:
            // SDL follows a resize by the user with SIZE_CHANGED, and reports a size
            // the program set with SIZE_CHANGED alone: the window hears each change once.
            PlatformSetWindowSize(hWnd, ev.data1, ev.data2);
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            PlatformSetWindowSize(hWnd, ev.data1, ev.data2);
            PostMessageA(hWnd, WM_SIZE, SIZE_RESTORED, PointLParam(ev.data1, ev.data2));
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            PlatformRefreshWindowGeometry(hWnd);
            PostMessageA(hWnd, WM_SIZE, SIZE_MINIMIZED, 0);
            break;
        case SDL_WINDOWEVENT_RESTORED: {
            PlatformRefreshWindowGeometry(hWnd);
            RECT rc;
            if (GetClientRect(hWnd, &rc)) PostMessageA(hWnd, WM_SIZE, SIZE_RESTORED, PointLParam(rc.right, rc.bottom));
            break;
        }
        case SDL_WINDOWEVENT_EXPOSED:
            PostMessageA(hWnd, WM_PAINT, 0, 0);
            break;
        default:
            break;
    }
}

void OnKeyEvent(const SDL_KeyboardEvent& ev) {
    UINT nVirtualKey = InputVirtualKeyFromSdl(ev.keysym.sym, ev.keysym.scancode);
    if (nVirtualKey == 0) return;
    bool bDown = ev.type == SDL_KEYDOWN;
    CKeyMessage key = InputApplyKey(nVirtualKey, bDown, ev.repeat != 0, (ev.keysym.mod & KMOD_ALT) != 0);
    InputSetLockState(static_cast<SDL_Keymod>(SDL_GetModState()));
    if (HWND hWnd = TargetWindow(ev.windowID)) PostMessageA(hWnd, key.m_nMessage, key.m_wParam, key.m_lParam);
}

// One WM_CHAR per character of the UTF-8 text: code points up to 0xFF are that
// byte, every other character (and every malformed sequence) is '?'.
void OnTextEvent(const SDL_TextInputEvent& ev) {
    HWND hWnd = TargetWindow(ev.windowID);
    if (hWnd == nullptr) return;
    UINT uMsg = InputIsAltDown() ? WM_SYSCHAR : WM_CHAR;
    for (uint32_t nCode : PlatformDecodeUtf8(ev.text, strnlen(ev.text, sizeof(ev.text)))) {
        PostMessageA(hWnd, uMsg, nCode <= 0xFF ? nCode : static_cast<WPARAM>('?'), 1);
    }
}

void OnMouseMotion(const SDL_MouseMotionEvent& ev) {
    HWND hWnd = TargetWindow(ev.windowID);
    if (hWnd == nullptr) return;
    g_hPointerFromDisplay = nullptr;
    POINT pt = {ev.x, ev.y};
    ClientToScreen(hWnd, &pt);
    InputSetCursorScreen(pt.x, pt.y);
    PostMessageA(hWnd, WM_MOUSEMOVE, InputMouseKeyFlags(), PointLParam(ev.x, ev.y));
}

void OnMouseButton(const SDL_MouseButtonEvent& ev) {
    UINT nVirtualKey = 0;
    UINT nDownMsg = 0;
    switch (ev.button) {
        case SDL_BUTTON_LEFT:
            nVirtualKey = VK_LBUTTON;
            nDownMsg = WM_LBUTTONDOWN;
            break;
        case SDL_BUTTON_RIGHT:
            nVirtualKey = VK_RBUTTON;
            nDownMsg = WM_RBUTTONDOWN;
            break;
        case SDL_BUTTON_MIDDLE:
            nVirtualKey = VK_MBUTTON;
            nDownMsg = WM_MBUTTONDOWN;
            break;
        default:
            return;
    }
    bool bDown = ev.type == SDL_MOUSEBUTTONDOWN;
    InputApplyButton(nVirtualKey, bDown);
    HWND hWnd = TargetWindow(ev.windowID);
    if (hWnd == nullptr) return;
    POINT ptClient = {ev.x, ev.y};
    if (g_hPointerFromDisplay == hWnd) {
        ptClient = InputGetCursorScreen();
        ScreenToClient(hWnd, &ptClient);
    } else {
        POINT pt = ptClient;
        ClientToScreen(hWnd, &pt);
        InputSetCursorScreen(pt.x, pt.y);
    }
    // The message numbers run down, up, double-click for each button.
    UINT uMsg = bDown ? nDownMsg : nDownMsg + 1;
    CWindowInfo info;
    if (bDown && ev.clicks >= 2 && ev.clicks % 2 == 0 && PlatformQueryWindow(hWnd, &info) &&
        (info.m_nClassStyle & CS_DBLCLKS))
        uMsg = nDownMsg + 2;
    PostMessageA(hWnd, uMsg, InputMouseKeyFlags(), PointLParam(ptClient.x, ptClient.y));
}

void OnMouseWheel(const SDL_MouseWheelEvent& ev) {
    HWND hWnd = TargetWindow(ev.windowID);
    if (hWnd == nullptr || ev.y == 0) return;
    long nDelta = static_cast<long>(ev.y) * WHEEL_DELTA;
    if (ev.direction == SDL_MOUSEWHEEL_FLIPPED) nDelta = -nDelta;
    if (nDelta > 32767) nDelta = 32767;
    if (nDelta < -32768) nDelta = -32768;
    POINT pt = InputGetCursorScreen();
    WPARAM wParam = MAKEWPARAM(static_cast<WORD>(InputMouseKeyFlags()), static_cast<WORD>(static_cast<SHORT>(nDelta)));
    PostMessageA(hWnd, WM_MOUSEWHEEL, wParam, PointLParam(pt.x, pt.y));
}

void OnDisplayEvent() {
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return;
    WPARAM nBits = static_cast<WPARAM>(SDL_BYTESPERPIXEL(mode.format) >= 2 ? SDL_BYTESPERPIXEL(mode.format) * 8
                                                                           : SDL_BITSPERPIXEL(mode.format));
    PostAll(WM_DISPLAYCHANGE, nBits, PointLParam(mode.w, mode.h));
}

// The text of an event's fixed buffer, which need not end in a zero byte.
template <size_t N>
std::string BoundedText(const char (&aText)[N]) {
    return std::string(aText, strnlen(aText, N));
}

void TranslateEvent(const SDL_Event& ev) {
    switch (ev.type) {
        case SDL_WINDOWEVENT:
            OnWindowEvent(ev.window);
            break;
        case SDL_DISPLAYEVENT:
            OnDisplayEvent();
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            OnKeyEvent(ev.key);
            break;
        case SDL_TEXTINPUT:
            // Text an input method commits is the result of its composition.
            if (!PlatformImeOnTextInput(TargetWindow(ev.text.windowID), BoundedText(ev.text.text).c_str()))
                OnTextEvent(ev.text);
            break;
        case SDL_TEXTEDITING:
            PlatformImeOnEditing(TargetWindow(ev.edit.windowID), BoundedText(ev.edit.text).c_str(), ev.edit.start);
            break;
#if SDL_VERSION_ATLEAST(2, 0, 22)
        case SDL_TEXTEDITING_EXT:
            PlatformImeOnEditing(TargetWindow(ev.editExt.windowID), ev.editExt.text, ev.editExt.start);
            SDL_free(ev.editExt.text);
            break;
#endif
        case SDL_MOUSEMOTION:
            OnMouseMotion(ev.motion);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            OnMouseButton(ev.button);
            break;
        case SDL_MOUSEWHEEL:
            OnMouseWheel(ev.wheel);
            break;
        case SDL_CLIPBOARDUPDATE:
            PlatformClipboardPump(true);
            break;
        case SDL_QUIT:
            // Only a terminate or interrupt signal gets here (closing the last window
            // does not quit): end the session the way closing the program would.
            for (HWND hWnd : PlatformListTopLevelWindows()) DestroyWindow(hWnd);
            break;
        default:
            break;
    }
}

}  // namespace

void PlatformPointerFoundAt(HWND hWnd, int x, int y) {
    RECT rc;
    if (!GetClientRect(hWnd, &rc) || x < rc.left || y < rc.top || x >= rc.right || y >= rc.bottom) return;
    POINT pt = {x, y};
    ClientToScreen(hWnd, &pt);
    POINT ptKnown = InputGetCursorScreen();
    if (pt.x == ptKnown.x && pt.y == ptKnown.y) return;
    InputSetCursorScreen(pt.x, pt.y);
    g_hPointerFromDisplay = hWnd;
    PostMessageA(hWnd, WM_MOUSEMOVE, InputMouseKeyFlags(), PointLParam(x, y));
}

void PlatformPumpEvents() {
    if (!PlatformIsWindowThread() || SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    InputApplyPendingWarp();
    PlatformApplyCursorVisibility();
    SDL_Event ev;
    for (int n = 0; n < PUMP_MAX_EVENTS && SDL_PollEvent(&ev); ++n) TranslateEvent(ev);
    InputSetLockState(static_cast<SDL_Keymod>(SDL_GetModState()));
    PlatformClipboardPump(false);
}
