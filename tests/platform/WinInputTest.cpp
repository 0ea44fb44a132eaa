// Key and pointer state through injection, as the update thread polls it, and the
// translation of SDL keys to virtual keys.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <ostream>
#include <string>
#include <thread>

#include "WinInput.h"
#include "WinMessages.h"
#include "WinWindow.h"
#include "WinWindowInternal.h"
#include "WinWindowTestSupport.h"

namespace {

using WinInputTest = CWindowFixture;

// Key state belongs to the process, and the WinInputStateTest cases run without a fixture that
// could reset it. Each of them therefore releases the keys it pressed, so that a later test does
// not find them down.
void Press(BYTE bVk) { keybd_event(bVk, 0, 0, 0); }

void Release(BYTE bVk) { keybd_event(bVk, 0, KEYEVENTF_KEYUP, 0); }

// The two bits of GetAsyncKeyState are independent: 0x8000 says the key is down now, 0x0001 that
// it was pressed since the last read. A tap that is over before the poll leaves 0x0001 alone, and
// reading it clears it, so the second read gives 0.
TEST(WinInputStateTest, APressAndReleaseBetweenTwoPollsIsSeenOnce) {
    Press('K');
    Release('K');
    EXPECT_EQ(0x0001, GetAsyncKeyState('K'));
    EXPECT_EQ(0, GetAsyncKeyState('K'));
}

TEST(WinInputStateTest, AHeldKeyReadsDownUntilReleased) {
    Press(VK_SPACE);
    // The cast matters: 0x8001 as an int is 32769, while the function returns a SHORT, for which
    // the same bits are -32767. Without it the comparison would fail.
    EXPECT_EQ(static_cast<SHORT>(0x8001), GetAsyncKeyState(VK_SPACE));
    EXPECT_EQ(static_cast<SHORT>(0x8000), GetAsyncKeyState(VK_SPACE));
    Release(VK_SPACE);
    EXPECT_EQ(0, GetAsyncKeyState(VK_SPACE));
}

TEST(WinInputStateTest, ThePressedBitIsKeptPerKey) {
    Press('A');
    Press('B');
    EXPECT_EQ(static_cast<SHORT>(0x8001), GetAsyncKeyState('A'));
    EXPECT_EQ(static_cast<SHORT>(0x8001), GetAsyncKeyState('B')) << "reading A must not clear B";
    Release('A');
    Release('B');
}

// Sided and generic codes are linked both ways: the right Shift shows up under VK_SHIFT but not
// under VK_LSHIFT, and a generic Control press also sets VK_LCONTROL.
TEST(WinInputStateTest, EitherSideCountsForTheGenericModifier) {
    Press(VK_RSHIFT);
    EXPECT_NE(0, GetAsyncKeyState(VK_SHIFT) & 0x8000);
    EXPECT_NE(0, GetAsyncKeyState(VK_RSHIFT) & 0x8000);
    EXPECT_EQ(0, GetAsyncKeyState(VK_LSHIFT) & 0x8000);
    // A generic press counts as the left side.
    Press(VK_CONTROL);
    EXPECT_NE(0, GetAsyncKeyState(VK_LCONTROL) & 0x8000);
    EXPECT_NE(0, GetAsyncKeyState(VK_CONTROL) & 0x8000);
    Release(VK_RSHIFT);
    Release(VK_CONTROL);
    // Compared with plain 0, not masked. The pressed bits of both generic keys were used up by the
    // reads above, so nothing may be left once the keys are up.
    EXPECT_EQ(0, GetAsyncKeyState(VK_SHIFT));
    EXPECT_EQ(0, GetAsyncKeyState(VK_CONTROL));
}

// Valid codes are 0 to 255. The values -1 and 256 lie just outside on either side and must be
// turned away before they index the key table.
TEST(WinInputStateTest, KeyCodesOutsideTheTableReadNothing) {
    EXPECT_EQ(0, GetAsyncKeyState(-1));
    EXPECT_EQ(0, GetAsyncKeyState(256));
    EXPECT_EQ(0, GetKeyState(100000));
}

// In GetKeyState the low bit is a toggle, not a pressed-since mark: reading does not clear it and
// each new press flips it. The sequence runs 0, 1, still 1 after the repeat, then 0. It needs a
// key that earlier tests have not left toggled.
TEST(WinInputStateTest, GetKeyStateTogglesOnEachPress) {
    EXPECT_EQ(0, GetKeyState(VK_INSERT));
    Press(VK_INSERT);
    EXPECT_EQ(static_cast<SHORT>(0x8001), GetKeyState(VK_INSERT));
    Press(VK_INSERT);  // auto-repeat is no new press
    Release(VK_INSERT);
    EXPECT_EQ(0x0001, GetKeyState(VK_INSERT));
    Press(VK_INSERT);
    Release(VK_INSERT);
    EXPECT_EQ(0, GetKeyState(VK_INSERT));
}

TEST(WinInputStateTest, TheUpdateThreadSeesKeysPressedOnAnotherThread) {
    // Holds back the press until the other thread is running, so the key goes down while that
    // thread is about to poll or already polling.
    std::atomic<bool> bPolling{false};
    auto seen = std::async(std::launch::async, [&] {
        bPolling = true;
        // The time limit turns a key that is never seen into a failed test instead of a hang.
        auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < tEnd) {
            if (GetAsyncKeyState('Q') & 0x8000) return true;
            std::this_thread::yield();
        }
        return false;
    });
    while (!bPolling) std::this_thread::yield();
    Press('Q');
    EXPECT_TRUE(seen.get());
    // Must come after seen.get(). The poller looks at the down bit only, so an earlier release
    // could end the press between two of its reads.
    Release('Q');
}

TEST(WinInputStateTest, MouseMovesSetThePointerPosition) {
    // Absolute coordinates are taken as pixels here: 100 and 120 come back unchanged, without the
    // 0 to 65535 scaling that Windows applies.
    mouse_event(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, 100, 120, 0, 0);
    POINT pt = {};
    ASSERT_TRUE(GetCursorPos(&pt));
    EXPECT_EQ(100, pt.x);
    EXPECT_EQ(120, pt.y);
    // Relative steps are signed but travel in a DWORD, so -5 goes in as a large unsigned number
    // and must be read back as negative: 100 - 5 = 95 and 120 + 3 = 123.
    mouse_event(MOUSEEVENTF_MOVE, static_cast<DWORD>(-5), 3, 0, 0);
    GetCursorPos(&pt);
    EXPECT_EQ(95, pt.x);
    EXPECT_EQ(123, pt.y);
    EXPECT_FALSE(GetCursorPos(nullptr));
    // Negative positions are kept, not clamped to zero.
    EXPECT_TRUE(SetCursorPos(-4, 7));
    GetCursorPos(&pt);
    EXPECT_EQ(-4, pt.x);
    EXPECT_EQ(7, pt.y);
}

TEST(WinInputStateTest, MouseButtonsAreKeysToo) {
    mouse_event(MOUSEEVENTF_RIGHTDOWN, 0, 0, 0, 0);
    EXPECT_EQ(static_cast<SHORT>(0x8001), GetAsyncKeyState(VK_RBUTTON));
    // One call may carry several button changes. The middle button goes down and up within it, so
    // it reads as 0x0001, pressed but no longer held, while the right button's pressed bit was
    // already used up by the read above.
    mouse_event(MOUSEEVENTF_RIGHTUP | MOUSEEVENTF_MIDDLEDOWN | MOUSEEVENTF_MIDDLEUP, 0, 0, 0, 0);
    EXPECT_EQ(0, GetAsyncKeyState(VK_RBUTTON));
    EXPECT_EQ(0x0001, GetAsyncKeyState(VK_MBUTTON));
}

// One row of the key message test. The keys are injected in order, and the last three fields
// describe only the message that the final key must produce.
struct CInjectCase {
    const char* m_pszName;
    std::vector<std::pair<BYTE, bool>> m_lKeys;  // virtual key, down?
    UINT m_nMessage;
    WPARAM m_wParam;
    DWORD m_dwBits;
};

// Test names say which case failed; the raw bytes would not.
void PrintTo(const CInjectCase& test, std::ostream* pOut) { *pOut << test.m_pszName; }

// Joins the window fixture with the case parameter, so every row gets a window of its own to
// receive the messages.
class WinInputKeyMessageTest : public CWindowFixture, public ::testing::WithParamInterface<CInjectCase> {};

TEST_P(WinInputKeyMessageTest, InjectedKeysPostKeyMessagesToTheFocusWindow) {
    const CInjectCase& test = GetParam();
    for (const auto& key : test.m_lKeys) keybd_event(key.first, 0, key.second ? 0 : KEYEVENTF_KEYUP, 0);
    std::vector<MSG> lKeys;
    for (const MSG& msg : DispatchAll()) {
        // The range from WM_KEYFIRST to WM_KEYLAST also contains WM_CHAR, so the count check below
        // fails as well if an injected key produces a character message.
        if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) lKeys.push_back(msg);
    }
    ASSERT_EQ(test.m_lKeys.size(), lKeys.size());
    // Only the last message is compared; the keys before it are there to set up the state, such as
    // Alt held down or a key already pressed.
    EXPECT_EQ(m_hWnd, lKeys.back().hwnd);
    EXPECT_EQ(test.m_nMessage, lKeys.back().message);
    EXPECT_EQ(test.m_wParam, lKeys.back().wParam);
    EXPECT_EQ(static_cast<LPARAM>(test.m_dwBits), lKeys.back().lParam);
}

// These three bits sit in the upper part of lParam above the repeat count, which is 1 in each row.
// The "Up" row, for example, expects 1 | 1 << 30 | 1 << 31 = 0xC0000001, since a released key was
// by definition down before.
const DWORD ALT_BIT = 1u << 29;
const DWORD WAS_DOWN_BIT = 1u << 30;
const DWORD UP_BIT = 1u << 31;

// F10 is a system key even without Alt, so its message has no Alt bit. Sided modifiers are
// reported under their generic code, VK_RMENU as VK_MENU and VK_LSHIFT as VK_SHIFT.
// "EnterAfterAlt" shows that releasing Alt returns Enter to an ordinary WM_KEYDOWN.
INSTANTIATE_TEST_SUITE_P(
    Keys, WinInputKeyMessageTest,
    ::testing::Values(
        CInjectCase{"Letter", {{'A', true}}, WM_KEYDOWN, 'A', 1},
        CInjectCase{"Repeat", {{'A', true}, {'A', true}}, WM_KEYDOWN, 'A', 1 | WAS_DOWN_BIT},
        CInjectCase{"Up", {{'A', true}, {'A', false}}, WM_KEYUP, 'A', 1 | WAS_DOWN_BIT | UP_BIT},
        CInjectCase{"AltAlone", {{VK_MENU, true}}, WM_SYSKEYDOWN, VK_MENU, 1 | ALT_BIT},
        CInjectCase{"AltEnter", {{VK_MENU, true}, {VK_RETURN, true}}, WM_SYSKEYDOWN, VK_RETURN, 1 | ALT_BIT},
        CInjectCase{"EnterAfterAlt", {{VK_MENU, true}, {VK_MENU, false}, {VK_RETURN, true}}, WM_KEYDOWN, VK_RETURN, 1},
        CInjectCase{"F10", {{VK_F10, true}}, WM_SYSKEYDOWN, VK_F10, 1},
        CInjectCase{"RightMenu", {{VK_RMENU, true}}, WM_SYSKEYDOWN, VK_MENU, 1 | ALT_BIT},
        CInjectCase{"LeftShift", {{VK_LSHIFT, true}}, WM_KEYDOWN, VK_SHIFT, 1}),
    [](const ::testing::TestParamInfo<CInjectCase>& info) { return std::string(info.param.m_pszName); });

TEST_F(WinInputTest, InjectedButtonsPostClientCoordinatesToTheFocusWindow) {
    // The pointer is placed in screen coordinates, and the button messages below must report 30
    // and 40, the position with the window's origin taken off.
    mouse_event(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, WINDOW_X + 30, WINDOW_Y + 40, 0, 0);
    mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
    EXPECT_NE(0, GetAsyncKeyState(VK_LBUTTON) & 0x8000);
    mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
    std::vector<MSG> lMouse;
    for (const MSG& msg : DispatchAll()) {
        if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) lMouse.push_back(msg);
    }
    // The move posts a message of its own, which makes three with the press and the release.
    ASSERT_EQ(3u, lMouse.size());
    EXPECT_EQ(static_cast<UINT>(WM_MOUSEMOVE), lMouse[0].message);
    EXPECT_EQ(static_cast<UINT>(WM_LBUTTONDOWN), lMouse[1].message);
    EXPECT_EQ(m_hWnd, lMouse[1].hwnd);
    EXPECT_EQ(30, GET_X_LPARAM(lMouse[1].lParam));
    EXPECT_EQ(40, GET_Y_LPARAM(lMouse[1].lParam));
    EXPECT_EQ(static_cast<WPARAM>(MK_LBUTTON), lMouse[1].wParam);
    EXPECT_EQ(static_cast<UINT>(WM_LBUTTONUP), lMouse[2].message);
    // wParam lists the buttons still held after the event, so the release of the only one leaves
    // 0.
    EXPECT_EQ(0u, lMouse[2].wParam);
}

TEST_F(WinInputTest, InjectedWheelKeepsItsSignedDelta) {
    mouse_event(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, 70, 80, 0, 0);
    mouse_event(MOUSEEVENTF_WHEEL, 0, 0, static_cast<DWORD>(-2 * WHEEL_DELTA), 0);
    MSG msg;
    // The filter picks the wheel message out of the queue, past the move posted before it.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_MOUSEWHEEL, WM_MOUSEWHEEL, PM_REMOVE));
    // Two notches back are -2 * 120 = -240. The delta sits in the high word of wParam and has to
    // be read as a signed value.
    EXPECT_EQ(-240, GET_WHEEL_DELTA_WPARAM(msg.wParam));
    EXPECT_EQ(70, GET_X_LPARAM(msg.lParam)) << "the wheel reports screen coordinates";
    EXPECT_EQ(80, GET_Y_LPARAM(msg.lParam));
}

TEST_F(WinInputTest, WithoutAFocusWindowOnlyTheStateChanges) {
    SetFocus(nullptr);
    Press('Z');
    mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
    MSG msg;
    // No filter is given, so the queue must be completely empty: neither the key, nor the button,
    // nor the loss of focus may leave a message behind.
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_NE(0, GetAsyncKeyState('Z') & 0x8000);
    EXPECT_NE(0, GetAsyncKeyState(VK_LBUTTON) & 0x8000);
}

TEST_F(WinInputTest, SetCursorPosMovesThePointerInTheFocusWindow) {
    ASSERT_TRUE(SetCursorPos(WINDOW_X + 15, WINDOW_Y + 25));
    // Moving the pointer may produce motion events; after the pump has handled them the position
    // must still be the one that was set.
    DispatchAll();
    POINT pt = {};
    ASSERT_TRUE(GetCursorPos(&pt));
    EXPECT_EQ(WINDOW_X + 15, pt.x);
    EXPECT_EQ(WINDOW_Y + 25, pt.y);
}

// The other thread has finished before the pump runs, so the position it asked for must have been
// kept until then. Nothing is checked before the pump.
TEST_F(WinInputTest, SetCursorPosFromAnotherThreadWarpsAtTheNextPump) {
    std::thread other([] { SetCursorPos(WINDOW_X + 3, WINDOW_Y + 4); });
    other.join();
    DispatchAll();
    POINT pt = {};
    GetCursorPos(&pt);
    EXPECT_EQ(WINDOW_X + 3, pt.x);
    EXPECT_EQ(WINDOW_Y + 4, pt.y);
}

// The key code is looked at first and the scan code, the key's place on the keyboard, is the
// fallback, which is why each case gives both.
struct CSdlKeyCase {
    SDL_Keycode m_nKey;
    SDL_Scancode m_nScan;
    UINT m_nVirtualKey;
};

TEST(WinInputTranslationTest, SdlKeysMapToTheirVirtualKeys) {
    // Letters change case on the way: SDLK_a is the character 'a' (97) and the virtual key is 'A'
    // (65). For 0xE9, e-acute, there is no virtual key, so its place on the 2 key decides and
    // gives '2'. When both codes are unknown the answer is 0.
    const CSdlKeyCase aCases[] = {
        {SDLK_a, SDL_SCANCODE_A, 'A'},
        {SDLK_z, SDL_SCANCODE_Z, 'Z'},
        {SDLK_0, SDL_SCANCODE_0, '0'},
        {SDLK_9, SDL_SCANCODE_9, '9'},
        {SDLK_F1, SDL_SCANCODE_F1, VK_F1},
        {SDLK_F12, SDL_SCANCODE_F12, VK_F12},
        {SDLK_F13, SDL_SCANCODE_F13, VK_F13},
        {SDLK_F24, SDL_SCANCODE_F24, VK_F24},
        {SDLK_LEFT, SDL_SCANCODE_LEFT, VK_LEFT},
        {SDLK_DOWN, SDL_SCANCODE_DOWN, VK_DOWN},
        {SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, VK_PRIOR},
        {SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, VK_NEXT},
        {SDLK_HOME, SDL_SCANCODE_HOME, VK_HOME},
        {SDLK_END, SDL_SCANCODE_END, VK_END},
        {SDLK_INSERT, SDL_SCANCODE_INSERT, VK_INSERT},
        {SDLK_DELETE, SDL_SCANCODE_DELETE, VK_DELETE},
        {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, VK_BACK},
        {SDLK_TAB, SDL_SCANCODE_TAB, VK_TAB},
        {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, VK_ESCAPE},
        {SDLK_PAUSE, SDL_SCANCODE_PAUSE, VK_PAUSE},
        {SDLK_PRINTSCREEN, SDL_SCANCODE_PRINTSCREEN, VK_SNAPSHOT},
        {SDLK_CAPSLOCK, SDL_SCANCODE_CAPSLOCK, VK_CAPITAL},
        {SDLK_NUMLOCKCLEAR, SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK},
        {SDLK_SCROLLLOCK, SDL_SCANCODE_SCROLLLOCK, VK_SCROLL},
        {SDLK_KP_0, SDL_SCANCODE_KP_0, VK_NUMPAD0},
        {SDLK_KP_1, SDL_SCANCODE_KP_1, VK_NUMPAD1},
        {SDLK_KP_9, SDL_SCANCODE_KP_9, VK_NUMPAD9},
        {SDLK_KP_MULTIPLY, SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY},
        {SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, VK_ADD},
        {SDLK_KP_MINUS, SDL_SCANCODE_KP_MINUS, VK_SUBTRACT},
        {SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, VK_DECIMAL},
        {SDLK_KP_DIVIDE, SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE},
        {SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, VK_OEM_1},
        {SDLK_EQUALS, SDL_SCANCODE_EQUALS, VK_OEM_PLUS},
        {SDLK_COMMA, SDL_SCANCODE_COMMA, VK_OEM_COMMA},
        {SDLK_MINUS, SDL_SCANCODE_MINUS, VK_OEM_MINUS},
        {SDLK_PERIOD, SDL_SCANCODE_PERIOD, VK_OEM_PERIOD},
        {SDLK_SLASH, SDL_SCANCODE_SLASH, VK_OEM_2},
        {SDLK_BACKQUOTE, SDL_SCANCODE_GRAVE, VK_OEM_3},
        {SDLK_LEFTBRACKET, SDL_SCANCODE_LEFTBRACKET, VK_OEM_4},
        {SDLK_BACKSLASH, SDL_SCANCODE_BACKSLASH, VK_OEM_5},
        {SDLK_RIGHTBRACKET, SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6},
        {SDLK_QUOTE, SDL_SCANCODE_APOSTROPHE, VK_OEM_7},
        {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, VK_LSHIFT},
        {SDLK_RCTRL, SDL_SCANCODE_RCTRL, VK_RCONTROL},
        {SDLK_RALT, SDL_SCANCODE_RALT, VK_RMENU},
        {SDLK_LGUI, SDL_SCANCODE_LGUI, VK_LWIN},
        {SDLK_APPLICATION, SDL_SCANCODE_APPLICATION, VK_APPS},
        // A letter of another layout falls back to the key's place.
        {0xE9, SDL_SCANCODE_2, '2'},
        {0xF6, SDL_SCANCODE_SEMICOLON, VK_OEM_1},
        {SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN, 0},
    };
    for (const CSdlKeyCase& test : aCases)
        EXPECT_EQ(test.m_nVirtualKey, InputVirtualKeyFromSdl(test.m_nKey, test.m_nScan)) << test.m_nKey;
}

}  // namespace
