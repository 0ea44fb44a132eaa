// Key, button and pointer state shared between the window thread (which writes it
// from SDL's events) and the update thread (which polls it). Lock-free: every
// value is an atomic of its own.
#include "WinInput.h"

#include <atomic>

#include "WinMessages.h"
#include "WinWindow.h"
#include "WinWindowInternal.h"

namespace {

// A single instance serves every thread. The arrays are indexed by virtual key code, mouse buttons
// included. Since each value is atomic only by itself, a reader can catch SetKey halfway, with a
// key already down but its pressed mark not yet set.
class CInputState {
public:
    // IsDown does not read the VK_SHIFT, VK_CONTROL and VK_MENU slots; it derives those from the
    // two sides. The two arrays below do use their either-side slots.
    std::atomic<bool> m_bDown[256] = {};
    std::atomic<bool> m_bPressed[256] = {};  // since the last GetAsyncKeyState of the key
    std::atomic<bool> m_bToggled[256] = {};
    // Both coordinates share one atomic so that a reader never pairs the x of one move with the y
    // of another.
    std::atomic<uint64_t> m_nCursor{0};  // screen x in the high half, y in the low
    std::atomic<int> m_nLockMods{-1};    // SDL's lock-key flags; -1 until SDL reported
    // Set by SetCursorPos off the window thread, taken by InputApplyPendingWarp.
    std::atomic<bool> m_bWarpPending{false};
};

CInputState g_input;

// The casts through uint32_t keep a negative y from sign-extending over x: (2, -1) packs to
// 0x00000002FFFFFFFF.
uint64_t PackPoint(int x, int y) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(y);
}

// Going through int32_t brings the sign back whatever the width of LONG: a half of 0xFFFFFFFF
// reads as -1, not 4294967295.
POINT UnpackPoint(uint64_t nPacked) {
    POINT pt;
    pt.x = static_cast<LONG>(static_cast<int32_t>(static_cast<uint32_t>(nPacked >> 32)));
    pt.y = static_cast<LONG>(static_cast<int32_t>(static_cast<uint32_t>(nPacked & 0xFFFFFFFFu)));
    return pt;
}

// The either-side code of a side-specific modifier, else the code itself.
UINT GenericKey(UINT nKey) {
    switch (nKey) {
        case VK_LSHIFT:
        case VK_RSHIFT:
            return VK_SHIFT;
        case VK_LCONTROL:
        case VK_RCONTROL:
            return VK_CONTROL;
        case VK_LMENU:
        case VK_RMENU:
            return VK_MENU;
        default:
            return nKey;
    }
}

// An either-side modifier pressed without a side (injected) counts as the left one.
UINT StateKey(UINT nKey) {
    // An injected VK_SHIFT release therefore clears the left key only; while the right one is
    // held, VK_SHIFT still reads as down.
    switch (nKey) {
        case VK_SHIFT:
            return VK_LSHIFT;
        case VK_CONTROL:
            return VK_LCONTROL;
        case VK_MENU:
            return VK_LMENU;
        default:
            return nKey;
    }
}

bool IsDown(UINT nKey) {
    switch (nKey) {
        case VK_SHIFT:
            return g_input.m_bDown[VK_LSHIFT] || g_input.m_bDown[VK_RSHIFT];
        case VK_CONTROL:
            return g_input.m_bDown[VK_LCONTROL] || g_input.m_bDown[VK_RCONTROL];
        case VK_MENU:
            return g_input.m_bDown[VK_LMENU] || g_input.m_bDown[VK_RMENU];
        default:
            return g_input.m_bDown[nKey & 0xFF];
    }
}

// Records a press or release of a side-specific (or ordinary) key; answers whether
// it was down before.
bool SetKey(UINT nKey, bool bDown) {
    // Keeps the index inside the 256 slots.
    nKey &= 0xFF;
    UINT nGeneric = GenericKey(nKey);
    // Has to be read before the exchange below, after which the either-side state would already
    // include this key.
    bool bGenericWasDown = IsDown(nGeneric);
    bool bWasDown = g_input.m_bDown[nKey].exchange(bDown);
    if (bDown) {
        // Auto-repeat sets this mark again too. The side and either-side marks are separate, so
        // polling VK_SHIFT leaves the one of VK_LSHIFT standing.
        g_input.m_bPressed[nKey] = true;
        // Only a change from up to down flips the toggle; auto-repeat finds the key down and
        // leaves it alone.
        if (!bWasDown) g_input.m_bToggled[nKey] = !g_input.m_bToggled[nKey];
        if (nGeneric != nKey) {
            g_input.m_bPressed[nGeneric] = true;
            // With left Shift held, pressing right Shift flips VK_RSHIFT but not VK_SHIFT, which
            // was down already.
            if (!bGenericWasDown) g_input.m_bToggled[nGeneric] = !g_input.m_bToggled[nGeneric];
        }
    }
    return bWasDown;
}

// Each coordinate is cut to 16 bits, so a receiver must read the halves as signed: x = -5 travels
// as 0xFFFB.
LPARAM PointLParam(int x, int y) {
    return MAKELPARAM(static_cast<WORD>(static_cast<SHORT>(x)), static_cast<WORD>(static_cast<SHORT>(y)));
}

// Moves the real pointer through SDL, which belongs to the window thread; SetCursorPos defers the
// call when it runs elsewhere. Without an SDL window for the focus nothing moves, and the tracked
// position stands.
void WarpTo(POINT ptScreen) {
    HWND hFocus = GetFocus();
    SDL_Window* pWindow = PlatformGetSdlWindow(hFocus);
    if (pWindow == nullptr) return;
    POINT ptClient = ptScreen;
    if (ScreenToClient(hFocus, &ptClient)) SDL_WarpMouseInWindow(pWindow, ptClient.x, ptClient.y);
}

// Without a focus window the message is dropped, but the state change made before it remains.
void PostToFocus(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (HWND hFocus = GetFocus()) PostMessageA(hFocus, uMsg, wParam, lParam);
}

// A mouse message at the tracked pointer, in the focus window's client coordinates.
void PostMouseToFocus(UINT uMsg) {
    HWND hFocus = GetFocus();
    if (hFocus == nullptr) return;
    POINT pt = InputGetCursorScreen();
    ScreenToClient(hFocus, &pt);
    PostMessageA(hFocus, uMsg, InputMouseKeyFlags(), PointLParam(pt.x, pt.y));
}

}  // namespace

// --- SDL key translation ----------------------------------------------------------

UINT InputVirtualKeyFromSdl(SDL_Keycode nKey, SDL_Scancode nScan) {
    // SDL's letter codes are lower case and virtual keys upper case: SDLK_c is 2 past SDLK_a and
    // gives 'C'. The key code is tried before the scan code, so a letter follows the user's layout
    // rather than its place on the keyboard.
    if (nKey >= SDLK_a && nKey <= SDLK_z) return static_cast<UINT>('A' + (nKey - SDLK_a));
    if (nKey >= SDLK_0 && nKey <= SDLK_9) return static_cast<UINT>(nKey);
    if (nKey >= SDLK_F1 && nKey <= SDLK_F12) return VK_F1 + static_cast<UINT>(nKey - SDLK_F1);
    // Needs a range of its own because SDL's codes for F12 and F13 are not adjacent.
    if (nKey >= SDLK_F13 && nKey <= SDLK_F24) return VK_F13 + static_cast<UINT>(nKey - SDLK_F13);
    // SDL places keypad 0 after keypad 9, so it cannot join this range and is a case below.
    if (nKey >= SDLK_KP_1 && nKey <= SDLK_KP_9) return VK_NUMPAD1 + static_cast<UINT>(nKey - SDLK_KP_1);
    switch (nKey) {
        case SDLK_RETURN:
            return VK_RETURN;
        case SDLK_ESCAPE:
            return VK_ESCAPE;
        case SDLK_BACKSPACE:
            return VK_BACK;
        case SDLK_TAB:
            return VK_TAB;
        case SDLK_SPACE:
            return VK_SPACE;
        case SDLK_CANCEL:
            return VK_CANCEL;
        case SDLK_CLEAR:
            return VK_CLEAR;
        case SDLK_SEMICOLON:
            return VK_OEM_1;
        case SDLK_EQUALS:
            return VK_OEM_PLUS;
        case SDLK_COMMA:
            return VK_OEM_COMMA;
        case SDLK_MINUS:
            return VK_OEM_MINUS;
        case SDLK_PERIOD:
            return VK_OEM_PERIOD;
        case SDLK_SLASH:
            return VK_OEM_2;
        case SDLK_BACKQUOTE:
            return VK_OEM_3;
        case SDLK_LEFTBRACKET:
            return VK_OEM_4;
        case SDLK_BACKSLASH:
            return VK_OEM_5;
        case SDLK_RIGHTBRACKET:
            return VK_OEM_6;
        case SDLK_QUOTE:
            return VK_OEM_7;
        case SDLK_CAPSLOCK:
            return VK_CAPITAL;
        case SDLK_NUMLOCKCLEAR:
            return VK_NUMLOCK;
        case SDLK_SCROLLLOCK:
            return VK_SCROLL;
        case SDLK_PRINTSCREEN:
            return VK_SNAPSHOT;
        case SDLK_PAUSE:
            return VK_PAUSE;
        case SDLK_INSERT:
            return VK_INSERT;
        case SDLK_DELETE:
            return VK_DELETE;
        case SDLK_HOME:
            return VK_HOME;
        case SDLK_END:
            return VK_END;
        case SDLK_PAGEUP:
            return VK_PRIOR;
        case SDLK_PAGEDOWN:
            return VK_NEXT;
        case SDLK_LEFT:
            return VK_LEFT;
        case SDLK_RIGHT:
            return VK_RIGHT;
        case SDLK_UP:
            return VK_UP;
        case SDLK_DOWN:
            return VK_DOWN;
        case SDLK_KP_0:
            return VK_NUMPAD0;
        case SDLK_KP_MULTIPLY:
            return VK_MULTIPLY;
        case SDLK_KP_PLUS:
            return VK_ADD;
        case SDLK_KP_COMMA:
            return VK_SEPARATOR;
        case SDLK_KP_MINUS:
            return VK_SUBTRACT;
        case SDLK_KP_PERIOD:
            return VK_DECIMAL;
        case SDLK_KP_DIVIDE:
            return VK_DIVIDE;
        // Same code as the main Return key, so the two cannot be told apart afterwards.
        case SDLK_KP_ENTER:
            return VK_RETURN;
        case SDLK_LSHIFT:
            return VK_LSHIFT;
        case SDLK_RSHIFT:
            return VK_RSHIFT;
        case SDLK_LCTRL:
            return VK_LCONTROL;
        case SDLK_RCTRL:
            return VK_RCONTROL;
        case SDLK_LALT:
            return VK_LMENU;
        case SDLK_RALT:
            return VK_RMENU;
        case SDLK_LGUI:
            return VK_LWIN;
        case SDLK_RGUI:
            return VK_RWIN;
        case SDLK_APPLICATION:
            return VK_APPS;
        default:
            break;
    }
    // Other layouts give letters and punctuation key codes of their own; the key's
    // place on the keyboard still names a virtual key.
    if (nScan >= SDL_SCANCODE_A && nScan <= SDL_SCANCODE_Z) return static_cast<UINT>('A' + (nScan - SDL_SCANCODE_A));
    // On a French layout the key in the place of 1 has the key code of '&', which no case above
    // takes; its scan code makes it '1'. Scan code 0 comes after 9 and needs its own case.
    if (nScan >= SDL_SCANCODE_1 && nScan <= SDL_SCANCODE_9) return static_cast<UINT>('1' + (nScan - SDL_SCANCODE_1));
    switch (nScan) {
        case SDL_SCANCODE_0:
            return '0';
        case SDL_SCANCODE_MINUS:
            return VK_OEM_MINUS;
        case SDL_SCANCODE_EQUALS:
            return VK_OEM_PLUS;
        case SDL_SCANCODE_LEFTBRACKET:
            return VK_OEM_4;
        case SDL_SCANCODE_RIGHTBRACKET:
            return VK_OEM_6;
        case SDL_SCANCODE_BACKSLASH:
            return VK_OEM_5;
        case SDL_SCANCODE_SEMICOLON:
            return VK_OEM_1;
        case SDL_SCANCODE_APOSTROPHE:
            return VK_OEM_7;
        case SDL_SCANCODE_GRAVE:
            return VK_OEM_3;
        case SDL_SCANCODE_COMMA:
            return VK_OEM_COMMA;
        case SDL_SCANCODE_PERIOD:
            return VK_OEM_PERIOD;
        case SDL_SCANCODE_SLASH:
            return VK_OEM_2;
        default:
            // 0 tells the caller that the key has no virtual key here.
            return 0;
    }
}

// --- Internal writers -------------------------------------------------------------

CKeyMessage InputApplyKey(UINT nVirtualKey, bool bDown, bool bRepeat, bool bAltHint) {
    UINT nStateKey = StateKey(nVirtualKey & 0xFF);
    UINT nReported = GenericKey(nStateKey);
    bool bAltBefore = InputIsAltDown();
    bool bWasDown = SetKey(nStateKey, bDown);
    // The Alt key counts as held for its own messages, even on its release, when the state no
    // longer shows it down. Pressing F with left Alt down gives WM_SYSKEYDOWN with bit 29 set.
    bool bAlt = bAltHint || nReported == VK_MENU || (bDown ? InputIsAltDown() : bAltBefore);
    // F10 is a system key even without Alt; bit 29 then stays clear.
    bool bSystem = bAlt || nReported == VK_F10;

    CKeyMessage key;
    if (bDown)
        key.m_nMessage = bSystem ? WM_SYSKEYDOWN : WM_KEYDOWN;
    else
        key.m_nMessage = bSystem ? WM_SYSKEYUP : WM_KEYUP;
    key.m_wParam = nReported;
    // Without Alt, a first press gives 0x00000001, a repeat 0x40000001 and a release 0xC0000001.
    // The scan code bits stay 0, so a receiver has to go by wParam.
    DWORD dwBits = 1;  // repeat count
    if (bAlt) dwBits |= 1u << 29;
    if (!bDown || bWasDown || bRepeat) dwBits |= 1u << 30;  // the key was down before this message
    if (!bDown) dwBits |= 1u << 31;
    key.m_lParam = static_cast<LPARAM>(dwBits);
    return key;
}

// Buttons have virtual key codes and share the key arrays, which lets GetAsyncKeyState and
// GetKeyState answer for them as well.
void InputApplyButton(UINT nVirtualKey, bool bDown) { SetKey(nVirtualKey, bDown); }

bool InputIsAltDown() { return IsDown(VK_MENU); }

// Reflects the state at the moment of the call, so a button change must be recorded before its
// message is built.
WPARAM InputMouseKeyFlags() {
    WPARAM wFlags = 0;
    if (IsDown(VK_LBUTTON)) wFlags |= MK_LBUTTON;
    if (IsDown(VK_RBUTTON)) wFlags |= MK_RBUTTON;
    if (IsDown(VK_MBUTTON)) wFlags |= MK_MBUTTON;
    if (IsDown(VK_SHIFT)) wFlags |= MK_SHIFT;
    if (IsDown(VK_CONTROL)) wFlags |= MK_CONTROL;
    return wFlags;
}

void InputSetCursorScreen(int x, int y) { g_input.m_nCursor = PackPoint(x, y); }

POINT InputGetCursorScreen() { return UnpackPoint(g_input.m_nCursor); }

void InputSetLockState(SDL_Keymod nMods) {
    // The masked value is never negative, so the first call ends the -1 state for good and
    // GetKeyState trusts SDL from then on.
    g_input.m_nLockMods = static_cast<int>(nMods & (KMOD_CAPS | KMOD_NUM | KMOD_SCROLL));
}

void InputApplyPendingWarp() {
    // The exchange takes and clears the request in one step. Several SetCursorPos calls before a
    // pump thus end in one warp, to the position tracked by then.
    if (g_input.m_bWarpPending.exchange(false)) WarpTo(InputGetCursorScreen());
}

// --- Public interface ---------------------------------------------------------------

SHORT GetAsyncKeyState(int vKey) {
    if (vKey < 0 || vKey > 0xFF) return 0;
    UINT nKey = static_cast<UINT>(vKey);
    // 0x8000 is the sign bit of SHORT, so the result is negative while the key is down.
    uint16_t nState = IsDown(nKey) ? 0x8000 : 0;
    // A tap that starts and ends between two polls still shows as 0x0001. Reading and clearing in
    // one exchange keeps a press that lands in between from being lost.
    if (g_input.m_bPressed[nKey].exchange(false)) nState |= 0x0001;
    return static_cast<SHORT>(nState);
}

SHORT GetKeyState(int vKey) {
    if (vKey < 0 || vKey > 0xFF) return 0;
    UINT nKey = static_cast<UINT>(vKey);
    uint16_t nState = IsDown(nKey) ? 0x8000 : 0;
    // Loaded once so that the check and the tests below use the same report.
    int nLockMods = g_input.m_nLockMods;
    bool bToggled = g_input.m_bToggled[nKey];
    // The flips counted by SetKey start from off and cannot know of a lock that was on before the
    // program started, so they serve the lock keys only until SDL has reported.
    if (nLockMods >= 0) {
        if (nKey == VK_CAPITAL)
            bToggled = (nLockMods & KMOD_CAPS) != 0;
        else if (nKey == VK_NUMLOCK)
            bToggled = (nLockMods & KMOD_NUM) != 0;
        else if (nKey == VK_SCROLL)
            bToggled = (nLockMods & KMOD_SCROLL) != 0;
    }
    if (bToggled) nState |= 0x0001;
    return static_cast<SHORT>(nState);
}

BOOL GetCursorPos(POINT* pPoint) {
    if (pPoint == nullptr) return FALSE;
    // SDL's global pointer query talks to the display, so only the window thread
    // asks it; everyone else reads what the pump tracked.
    if (PlatformIsWindowThread() && PlatformHasRealDisplay() && SDL_GetMouseFocus() != nullptr) {
        int x = 0, y = 0;
        SDL_GetGlobalMouseState(&x, &y);
        // Storing the fresh position also passes it on to the threads that only read the tracked
        // one.
        InputSetCursorScreen(x, y);
    }
    *pPoint = InputGetCursorScreen();
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    // Stored first: other threads see the new position at once, and the warp, immediate or
    // pending, reads its target from here.
    InputSetCursorScreen(x, y);
    if (GetFocus() == nullptr) return TRUE;
    if (PlatformIsWindowThread())
        WarpTo(InputGetCursorScreen());
    else
        g_input.m_bWarpPending = true;
    return TRUE;
}

void keybd_event(BYTE bVk, BYTE, DWORD dwFlags, ULONG_PTR) {
    // No Alt hint is given, so Alt comes from the tracked state: injecting VK_MENU down and then
    // 'F' makes both of them WM_SYSKEYDOWN.
    CKeyMessage key = InputApplyKey(bVk, (dwFlags & KEYEVENTF_KEYUP) == 0, false, false);
    PostToFocus(key.m_nMessage, key.m_wParam, key.m_lParam);
}

// One call may combine flags. The move comes first, then the buttons, then the wheel, so a move
// with left down and left up clicks at the new point.
void mouse_event(DWORD dwFlags, DWORD dx, DWORD dy, DWORD dwData, ULONG_PTR) {
    if (dwFlags & MOUSEEVENTF_MOVE) {
        POINT pt = InputGetCursorScreen();
        if (dwFlags & MOUSEEVENTF_ABSOLUTE) {
            // Brings back the sign of a coordinate passed as unsigned, for screens left of or
            // above the origin.
            pt.x = static_cast<LONG>(static_cast<int32_t>(dx));
            pt.y = static_cast<LONG>(static_cast<int32_t>(dy));
        } else {
            // Wrapping arithmetic: a hostile move cannot overflow a signed value.
            pt.x = static_cast<LONG>(static_cast<uint32_t>(pt.x) + dx);
            pt.y = static_cast<LONG>(static_cast<uint32_t>(pt.y) + dy);
        }
        // Must precede the post, which reads the tracked position.
        InputSetCursorScreen(pt.x, pt.y);
        PostMouseToFocus(WM_MOUSEMOVE);
    }
    struct CButtonFlag {
        DWORD m_dwFlag;
        UINT m_nKey;
        bool m_bDown;
        UINT m_nMessage;
    };
    // Down stands before up for each button, so a call with both flags gives a full click.
    static const CButtonFlag s_aButtons[] = {
        {MOUSEEVENTF_LEFTDOWN, VK_LBUTTON, true, WM_LBUTTONDOWN},
        {MOUSEEVENTF_LEFTUP, VK_LBUTTON, false, WM_LBUTTONUP},
        {MOUSEEVENTF_RIGHTDOWN, VK_RBUTTON, true, WM_RBUTTONDOWN},
        {MOUSEEVENTF_RIGHTUP, VK_RBUTTON, false, WM_RBUTTONUP},
        {MOUSEEVENTF_MIDDLEDOWN, VK_MBUTTON, true, WM_MBUTTONDOWN},
        {MOUSEEVENTF_MIDDLEUP, VK_MBUTTON, false, WM_MBUTTONUP},
    };
    for (const CButtonFlag& button : s_aButtons) {
        if (dwFlags & button.m_dwFlag) {
            // Recorded before posting, so WM_LBUTTONDOWN carries MK_LBUTTON and WM_LBUTTONUP does
            // not.
            SetKey(button.m_nKey, button.m_bDown);
            PostMouseToFocus(button.m_nMessage);
        }
    }
    if (dwFlags & MOUSEEVENTF_WHEEL) {
        POINT pt = InputGetCursorScreen();
        // The high word keeps the low 16 bits of the delta: -120 becomes 0xFF88, to be read as
        // signed.
        WPARAM wParam = MAKEWPARAM(static_cast<WORD>(InputMouseKeyFlags()), static_cast<WORD>(dwData));
        // Unlike the other mouse messages, the wheel carries screen coordinates, as on Windows.
        PostToFocus(WM_MOUSEWHEEL, wParam, PointLParam(pt.x, pt.y));
    }
}
