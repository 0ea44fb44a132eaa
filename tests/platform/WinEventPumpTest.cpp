// SDL events pushed into SDL's queue come out of PeekMessageA as window messages.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

#include "WinInput.h"
#include "WinMessages.h"
#include "WinWindow.h"
#include "WinWindowInternal.h"
#include "WinWindowTestSupport.h"

namespace {

// Hand-built SDL events go in through SDL_PushEvent, and the tests check the window messages that
// PeekMessageA or DispatchAll then yields. The Push helpers address the fixture's window m_hWnd
// through its SDL window ID; tests that need another window, or an event without one, fill in the
// SDL_Event themselves. Pumped runs DispatchAll and returns just the message numbers asked for, so
// everything whose relative order matters has to be pushed before one call and listed in it. Many
// tests also look at state the pump keeps beside the messages: focus, polled keys, cursor position
// and window position.
class WinEventPumpTest : public CWindowFixture {
protected:
    // SDL events name their window by number, not by pointer, so the HWND is first mapped to its
    // SDL window and then to that window's ID.
    Uint32 SdlId(HWND hWnd) { return SDL_GetWindowID(PlatformGetSdlWindow(hWnd)); }

    // The data arguments carry the new position for MOVED and the new size for RESIZED and
    // SIZE_CHANGED. SDL_PushEvent returns 1 when the event is queued, 0 when a filter drops it and
    // a negative value on error. A failed ASSERT leaves only this helper; the calling test runs
    // on.
    void PushWindowEvent(Uint8 nEvent, Sint32 nData1 = 0, Sint32 nData2 = 0) {
        SDL_Event ev = {};
        ev.type = SDL_WINDOWEVENT;
        ev.window.windowID = SdlId(m_hWnd);
        ev.window.event = nEvent;
        ev.window.data1 = nData1;
        ev.window.data2 = nData2;
        ASSERT_EQ(1, SDL_PushEvent(&ev));
    }

    // The modifiers are the caller's claim and are not derived from nKey, so a test can make them
    // disagree with the keys pressed before. That is how held Alt is checked both from the presses
    // and from the modifiers.
    void PushKey(bool bDown, SDL_Keycode nKey, Uint16 nMods = KMOD_NONE, bool bRepeat = false) {
        SDL_Event ev = {};
        ev.type = bDown ? SDL_KEYDOWN : SDL_KEYUP;
        ev.key.windowID = SdlId(m_hWnd);
        ev.key.state = bDown ? SDL_PRESSED : SDL_RELEASED;
        ev.key.repeat = bRepeat ? 1 : 0;
        ev.key.keysym.sym = nKey;
        ev.key.keysym.scancode = SDL_GetScancodeFromKey(nKey);
        ev.key.keysym.mod = nMods;
        ASSERT_EQ(1, SDL_PushEvent(&ev));
    }

    void PushText(const char* pszText) {
        SDL_Event ev = {};
        ev.type = SDL_TEXTINPUT;
        ev.text.windowID = SdlId(m_hWnd);
        // At most size - 1 bytes are copied. The event was zeroed, so the last byte stays a
        // terminator even when the text fills the array; longer text would be cut, possibly inside
        // a UTF-8 sequence.
        std::strncpy(ev.text.text, pszText, sizeof(ev.text.text) - 1);
        ASSERT_EQ(1, SDL_PushEvent(&ev));
    }

    // nClicks is SDL's own click count: 2 marks the second press of a double click. The
    // coordinates are relative to the client area, and a test may pass ones that differ from the
    // last motion.
    void PushButton(bool bDown, Uint8 nButton, Uint8 nClicks, Sint32 x, Sint32 y) {
        SDL_Event ev = {};
        ev.type = bDown ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        ev.button.windowID = SdlId(m_hWnd);
        ev.button.button = nButton;
        ev.button.state = bDown ? SDL_PRESSED : SDL_RELEASED;
        ev.button.clicks = nClicks;
        ev.button.x = x;
        ev.button.y = y;
        ASSERT_EQ(1, SDL_PushEvent(&ev));
    }

    void PushMotion(Sint32 x, Sint32 y) {
        SDL_Event ev = {};
        ev.type = SDL_MOUSEMOTION;
        ev.motion.windowID = SdlId(m_hWnd);
        ev.motion.x = x;
        ev.motion.y = y;
        ASSERT_EQ(1, SDL_PushEvent(&ev));
    }

    // The messages of these numbers that the pump produced, in order.
    std::vector<MSG> Pumped(std::initializer_list<UINT> lNumbers) {
        std::vector<MSG> lMatching;
        // The messages are really dispatched here, so window procedures run and may destroy
        // windows before the caller looks at the result. Messages of unlisted numbers are gone
        // after this call; a later Pumped will not return them.
        for (const MSG& msg : DispatchAll()) {
            for (UINT nNumber : lNumbers) {
                // There is no break after a match, so a number listed twice would return its
                // messages twice.
                if (msg.message == nNumber) lMatching.push_back(msg);
            }
        }
        return lMatching;
    }
};

TEST_F(WinEventPumpTest, WindowCloseBecomesWmCloseToThatWindowOnly) {
    // The second window shows that the close goes by the event's window ID and leaves other
    // top-level windows alone.
    HWND hOther = CreateExtraWindow();
    PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    auto lMessages = Pumped({WM_CLOSE});
    ASSERT_EQ(1u, lMessages.size());
    EXPECT_EQ(m_hWnd, lMessages[0].hwnd);
    // The recording procedure hands WM_CLOSE to the default, which destroys.
    EXPECT_FALSE(IsWindow(m_hWnd));
    EXPECT_TRUE(IsWindow(hOther));
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "closing a window is no quit";
}

TEST_F(WinEventPumpTest, SdlQuitDestroysEveryTopLevelWindow) {
    HWND hOther = CreateExtraWindow();
    SDL_Event ev = {};
    ev.type = SDL_QUIT;
    ASSERT_EQ(1, SDL_PushEvent(&ev));
    MSG msg;
    // Peeking without removing is enough to pump SDL's queue, and the windows are expected to be
    // gone when it returns. WM_DESTROY is therefore read from what the window procedure recorded,
    // not from dispatched messages.
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
    auto lDestroys = CMessageRecorder::Get().Take({WM_DESTROY});
    // One for m_hWnd and one for hOther.
    EXPECT_EQ(2u, lDestroys.size());
    EXPECT_FALSE(IsWindow(m_hWnd));
    EXPECT_FALSE(IsWindow(hOther));
}

TEST_F(WinEventPumpTest, FocusChangesBecomeActivationMessagesInOrder) {
    // The fixture's window has the focus at the start, so it is taken away first; otherwise the
    // gain would bring no change to report.
    SetFocus(nullptr);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    auto lGained = Pumped({WM_ACTIVATEAPP, WM_SETFOCUS, WM_KILLFOCUS});
    ASSERT_EQ(2u, lGained.size());
    EXPECT_EQ(static_cast<UINT>(WM_ACTIVATEAPP), lGained[0].message);
    EXPECT_EQ(1u, lGained[0].wParam);
    EXPECT_EQ(static_cast<UINT>(WM_SETFOCUS), lGained[1].message);
    EXPECT_EQ(m_hWnd, GetFocus());

    // The loss runs in the reverse order of the gain: the window loses the keyboard first, then
    // the application is told it is inactive. wParam of WM_ACTIVATEAPP is 1 for active and 0 for
    // inactive.
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    auto lLost = Pumped({WM_ACTIVATEAPP, WM_SETFOCUS, WM_KILLFOCUS});
    ASSERT_EQ(2u, lLost.size());
    EXPECT_EQ(static_cast<UINT>(WM_KILLFOCUS), lLost[0].message);
    EXPECT_EQ(static_cast<UINT>(WM_ACTIVATEAPP), lLost[1].message);
    EXPECT_EQ(0u, lLost[1].wParam);
    EXPECT_EQ(nullptr, GetFocus());
}

TEST_F(WinEventPumpTest, AFocusGainRepeatedWithoutALossActivatesOnce) {
    // X servers report the focus again as the window is mapped and raised;
    // a second activation would start the active screen's work anew (a
    // movie from its first frame, heard twice).
    SetFocus(nullptr);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    auto lGained = Pumped({WM_ACTIVATEAPP});
    ASSERT_EQ(1u, lGained.size());
    EXPECT_EQ(1u, lGained[0].wParam);
    // After a loss the next gain is an activation again.
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    // Both events wait in the queue together, so the pump has to keep the loss and the gain as two
    // changes and not cancel them out: wParam 0, then 1.
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    auto lAgain = Pumped({WM_ACTIVATEAPP});
    ASSERT_EQ(2u, lAgain.size());
    EXPECT_EQ(0u, lAgain[0].wParam);
    EXPECT_EQ(1u, lAgain[1].wParam);
}

TEST_F(WinEventPumpTest, AWindowShownWithTheFocusIsNotActivatedAgainByItsFirstFocusGain) {
    HWND hShown = CreateExtraWindow();
    // Showing the window already gives it the focus. The FOCUS_GAINED that SDL reports afterwards
    // is old news and must not activate a second time.
    ShowWindow(hShown, SW_SHOW);
    ASSERT_EQ(hShown, GetFocus());
    SDL_Event ev = {};
    ev.type = SDL_WINDOWEVENT;
    ev.window.windowID = SdlId(hShown);
    ev.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    ASSERT_EQ(1, SDL_PushEvent(&ev));
    EXPECT_TRUE(Pumped({WM_ACTIVATEAPP}).empty());
}

TEST_F(WinEventPumpTest, MovesSizesAndExposuresBecomeTheirMessages) {
    // The negative coordinate checks the sign through the 16-bit halves of lParam: -60 is stored
    // as 65476 and GET_Y_LPARAM has to turn it back into -60.
    PushWindowEvent(SDL_WINDOWEVENT_MOVED, 50, -60);
    auto lMoves = Pumped({WM_MOVE});
    ASSERT_EQ(1u, lMoves.size());
    EXPECT_EQ(50, GET_X_LPARAM(lMoves[0].lParam));
    EXPECT_EQ(-60, GET_Y_LPARAM(lMoves[0].lParam));
    // The client origin mapped to the screen gives the window's position, so the move must update
    // the stored position as well as send the message.
    POINT pt = {0, 0};
    ClientToScreen(m_hWnd, &pt);
    EXPECT_EQ(50, pt.x);
    EXPECT_EQ(-60, pt.y);

    // A resize by the user arrives as RESIZED then SIZE_CHANGED: one WM_SIZE.
    PushWindowEvent(SDL_WINDOWEVENT_RESIZED, 400, 300);
    PushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 400, 300);
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    PushWindowEvent(SDL_WINDOWEVENT_EXPOSED);
    auto lSizes = Pumped({WM_SIZE, WM_PAINT});
    // Four events give three messages: one WM_SIZE for the 400 by 300 pair, one WM_SIZE for
    // minimizing with a size of zero, and one WM_PAINT for the exposure.
    ASSERT_EQ(3u, lSizes.size());
    EXPECT_EQ(static_cast<UINT>(WM_SIZE), lSizes[0].message);
    EXPECT_EQ(static_cast<WPARAM>(SIZE_RESTORED), lSizes[0].wParam);
    EXPECT_EQ(400, GET_X_LPARAM(lSizes[0].lParam));
    EXPECT_EQ(300, GET_Y_LPARAM(lSizes[0].lParam));
    EXPECT_EQ(static_cast<WPARAM>(SIZE_MINIMIZED), lSizes[1].wParam);
    EXPECT_EQ(0, lSizes[1].lParam);
    EXPECT_EQ(static_cast<UINT>(WM_PAINT), lSizes[2].message);
}

TEST_F(WinEventPumpTest, DisplayChangesReachTheWindows) {
    SDL_Event ev = {};
    ev.type = SDL_DISPLAYEVENT;
    // A display event carries no window ID, so the pump has to pass it on to the windows itself.
    // Here m_hWnd is the one that gets it, with the screen width in the low word of lParam.
    ev.display.event = SDL_DISPLAYEVENT_ORIENTATION;
    ASSERT_EQ(1, SDL_PushEvent(&ev));
    auto lChanges = Pumped({WM_DISPLAYCHANGE});
    ASSERT_EQ(1u, lChanges.size());
    EXPECT_EQ(m_hWnd, lChanges[0].hwnd);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), GET_X_LPARAM(lChanges[0].lParam));
}

// One sequence of key events and the message expected for its last event. The earlier presses only
// build up state, such as a key already held; the modifiers and the repeat flag go with the last
// event alone.
struct CKeyCase {
    const char* m_pszName;
    std::vector<std::pair<bool, SDL_Keycode>> m_lPresses;  // down?, key; Alt from these alone
    Uint16 m_nLastMods;
    bool m_bLastRepeat;
    UINT m_nMessage;
    WPARAM m_wParam;
    DWORD m_dwBits;  // lParam
};

// Test names say which case failed; the raw bytes would not.
void PrintTo(const CKeyCase& test, std::ostream* pOut) { *pOut << test.m_pszName; }

class WinEventPumpKeyTest : public WinEventPumpTest, public ::testing::WithParamInterface<CKeyCase> {};

TEST_P(WinEventPumpKeyTest, KeyEventsBecomeKeyMessages) {
    const CKeyCase& test = GetParam();
    // Events before the last are pushed with KMOD_NONE, even a press of Alt. In RightAltUp the
    // modifiers stay empty throughout, so the Alt bit can only come from the tracked press.
    for (size_t i = 0; i < test.m_lPresses.size(); ++i) {
        bool bLast = i + 1 == test.m_lPresses.size();
        PushKey(test.m_lPresses[i].first, test.m_lPresses[i].second,
                bLast ? test.m_nLastMods : static_cast<Uint16>(KMOD_NONE), bLast && test.m_bLastRepeat);
    }
    auto lKeys = Pumped({WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP});
    // Each press or release must give exactly one key message; otherwise lKeys.back() might not
    // belong to the last event.
    ASSERT_EQ(test.m_lPresses.size(), lKeys.size());
    const MSG& last = lKeys.back();
    EXPECT_EQ(m_hWnd, last.hwnd);
    EXPECT_EQ(test.m_nMessage, last.message);
    EXPECT_EQ(test.m_wParam, last.wParam);
    EXPECT_EQ(static_cast<LPARAM>(test.m_dwBits), last.lParam);
}

// Flag bits of a key message's lParam, added to a repeat count of 1 in the low word. A release of
// 'A' is 1 | WAS_DOWN_BIT | UP_BIT, or 0xC0000001. The expected values leave the scan code and
// extended-key bits at zero, even for right Alt and keypad Enter.
const DWORD ALT_BIT = 1u << 29;
const DWORD WAS_DOWN_BIT = 1u << 30;
const DWORD UP_BIT = 1u << 31;

// Alt makes a key a system key whether it was seen as a press (AltAlone) or only in the modifiers
// (AltFromModifiersOnly). F10 is a system key without Alt, so its lParam lacks ALT_BIT. Releasing
// Alt still counts as a system key with ALT_BIT set. Left and right keys fold into VK_SHIFT,
// VK_CONTROL and VK_MENU, and keypad Enter into VK_RETURN.
INSTANTIATE_TEST_SUITE_P(
    Keys, WinEventPumpKeyTest,
    ::testing::Values(
        CKeyCase{"Letter", {{true, SDLK_a}}, KMOD_NONE, false, WM_KEYDOWN, 'A', 1},
        CKeyCase{
            "LetterUp", {{true, SDLK_a}, {false, SDLK_a}}, KMOD_NONE, false, WM_KEYUP, 'A', 1 | WAS_DOWN_BIT | UP_BIT},
        CKeyCase{"AutoRepeat", {{true, SDLK_a}, {true, SDLK_a}}, KMOD_NONE, true, WM_KEYDOWN, 'A', 1 | WAS_DOWN_BIT},
        CKeyCase{"AltAlone", {{true, SDLK_LALT}}, KMOD_LALT, false, WM_SYSKEYDOWN, VK_MENU, 1 | ALT_BIT},
        CKeyCase{"AltEnter",
                 {{true, SDLK_LALT}, {true, SDLK_RETURN}},
                 KMOD_LALT,
                 false,
                 WM_SYSKEYDOWN,
                 VK_RETURN,
                 1 | ALT_BIT},
        CKeyCase{"RightAltUp",
                 {{true, SDLK_RALT}, {false, SDLK_RALT}},
                 KMOD_NONE,
                 false,
                 WM_SYSKEYUP,
                 VK_MENU,
                 1 | ALT_BIT | WAS_DOWN_BIT | UP_BIT},
        CKeyCase{
            "AltFromModifiersOnly", {{true, SDLK_RETURN}}, KMOD_RALT, false, WM_SYSKEYDOWN, VK_RETURN, 1 | ALT_BIT},
        CKeyCase{"F10", {{true, SDLK_F10}}, KMOD_NONE, false, WM_SYSKEYDOWN, VK_F10, 1},
        CKeyCase{"F10Up",
                 {{true, SDLK_F10}, {false, SDLK_F10}},
                 KMOD_NONE,
                 false,
                 WM_SYSKEYUP,
                 VK_F10,
                 1 | WAS_DOWN_BIT | UP_BIT},
        CKeyCase{"RightShift", {{true, SDLK_RSHIFT}}, KMOD_RSHIFT, false, WM_KEYDOWN, VK_SHIFT, 1},
        CKeyCase{"LeftControl", {{true, SDLK_LCTRL}}, KMOD_LCTRL, false, WM_KEYDOWN, VK_CONTROL, 1},
        CKeyCase{"KeypadEnter", {{true, SDLK_KP_ENTER}}, KMOD_NONE, false, WM_KEYDOWN, VK_RETURN, 1}),
    [](const ::testing::TestParamInfo<CKeyCase>& info) { return std::string(info.param.m_pszName); });

TEST_F(WinEventPumpTest, KeyEventsUpdateThePolledStateBeforeTheMessageIsTaken) {
    PushKey(true, SDLK_RSHIFT, KMOD_RSHIFT);
    MSG msg;
    // PM_NOREMOVE leaves the key message in the queue, so the state checked next must have changed
    // when the SDL event was pumped, not when the message was taken or dispatched.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    // The high bit means the key is down now; the mask drops the low bit, which has another
    // meaning. Right Shift must set both its own code and the general VK_SHIFT, but not the left
    // one.
    EXPECT_NE(0, GetAsyncKeyState(VK_SHIFT) & 0x8000);
    EXPECT_NE(0, GetAsyncKeyState(VK_RSHIFT) & 0x8000);
    EXPECT_EQ(0, GetAsyncKeyState(VK_LSHIFT) & 0x8000);
    PushKey(false, SDLK_RSHIFT);
    DispatchAll();
    EXPECT_EQ(0, GetAsyncKeyState(VK_SHIFT) & 0x8000);
}

TEST_F(WinEventPumpTest, TextBecomesOneCharacterMessagePerCharacter) {
    // 'a', e-acute (fits a byte), the euro sign (does not), a stray continuation byte.
    PushText("a\xC3\xA9\xE2\x82\xAC\x80z");
    auto lChars = Pumped({WM_CHAR, WM_SYSCHAR});
    ASSERT_EQ(5u, lChars.size());
    const WPARAM aExpected[] = {'a', 0xE9, '?', '?', 'z'};
    for (size_t i = 0; i < lChars.size(); ++i) {
        EXPECT_EQ(static_cast<UINT>(WM_CHAR), lChars[i].message) << i;
        EXPECT_EQ(aExpected[i], lChars[i].wParam) << i;
    }
}

TEST_F(WinEventPumpTest, TextWithAltHeldBecomesSystemCharacters) {
    // An SDL text event has no modifier field, so WM_SYSCHAR can only be chosen from the Alt state
    // left by this key press, which is not released before the text.
    PushKey(true, SDLK_LALT, KMOD_LALT);
    PushText("x");
    auto lChars = Pumped({WM_CHAR, WM_SYSCHAR});
    ASSERT_EQ(1u, lChars.size());
    EXPECT_EQ(static_cast<UINT>(WM_SYSCHAR), lChars[0].message);
    EXPECT_EQ(static_cast<WPARAM>('x'), lChars[0].wParam);
}

TEST_F(WinEventPumpTest, TruncatedTextIsRefusedCharacterByCharacter) {
    // A three-byte lead with one continuation at the end of the text.
    PushText("\xE2\x82");
    auto lChars = Pumped({WM_CHAR});
    ASSERT_EQ(2u, lChars.size());
    EXPECT_EQ(static_cast<WPARAM>('?'), lChars[0].wParam);
    EXPECT_EQ(static_cast<WPARAM>('?'), lChars[1].wParam);
}

TEST_F(WinEventPumpTest, MouseMotionTracksTheScreenPosition) {
    SDL_Event ev = {};
    ev.type = SDL_MOUSEMOTION;
    ev.motion.windowID = SdlId(m_hWnd);
    ev.motion.x = 5;
    ev.motion.y = 7;
    ASSERT_EQ(1, SDL_PushEvent(&ev));
    auto lMoves = Pumped({WM_MOUSEMOVE});
    ASSERT_EQ(1u, lMoves.size());
    EXPECT_EQ(5, GET_X_LPARAM(lMoves[0].lParam));
    EXPECT_EQ(7, GET_Y_LPARAM(lMoves[0].lParam));
    POINT pt = {};
    ASSERT_TRUE(GetCursorPos(&pt));
    // The message holds client coordinates, while GetCursorPos answers in screen coordinates: the
    // window's position plus (5, 7).
    EXPECT_EQ(WINDOW_X + 5, pt.x);
    EXPECT_EQ(WINDOW_Y + 7, pt.y);
}

// SDL keeps the place of the last motion it saw; when the pointer moved while
// SDL made the window anew, the display's place holds for the buttons until
// SDL reports motion again.
TEST_F(WinEventPumpTest, APointerPlaceFromTheDisplayHoldsForTheButtonsUntilSdlReportsMotion) {
    PushMotion(5, 7);
    Pumped({WM_MOUSEMOVE});
    // SDL still believes the pointer is at (5, 7), and the button events below say so. The place
    // given here must win, and it brings a WM_MOUSEMOVE of its own, which makes three messages,
    // all at (20, 30).
    PlatformPointerFoundAt(m_hWnd, 20, 30);
    PushButton(true, SDL_BUTTON_LEFT, 1, 5, 7);
    PushButton(false, SDL_BUTTON_LEFT, 1, 5, 7);
    auto lMessages = Pumped({WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP});
    ASSERT_EQ(3u, lMessages.size());
    for (const MSG& msg : lMessages) {
        EXPECT_EQ(20, GET_X_LPARAM(msg.lParam)) << msg.message;
        EXPECT_EQ(30, GET_Y_LPARAM(msg.lParam)) << msg.message;
    }
    POINT pt = {};
    ASSERT_TRUE(GetCursorPos(&pt));
    EXPECT_EQ(WINDOW_X + 20, pt.x);
    EXPECT_EQ(WINDOW_Y + 30, pt.y);

    // A new motion event ends the override, so the next press is placed by SDL's coordinates
    // again.
    PushMotion(8, 9);
    PushButton(true, SDL_BUTTON_LEFT, 1, 8, 9);
    auto lDown = Pumped({WM_LBUTTONDOWN});
    ASSERT_EQ(1u, lDown.size());
    EXPECT_EQ(8, GET_X_LPARAM(lDown[0].lParam));
    EXPECT_EQ(9, GET_Y_LPARAM(lDown[0].lParam));
}

// A place outside the client area, or the one already known, changes nothing.
TEST_F(WinEventPumpTest, APointerPlaceFromTheDisplayOutsideOrAlreadyKnownIsIgnored) {
    // The client area runs from 0 to WINDOW_W - 1 and WINDOW_H - 1, so WINDOW_W and WINDOW_H are
    // the first values outside. The last entry is the place the motion has just reported.
    const POINT aPlaces[] = {{-1, 5}, {5, -1}, {WINDOW_W, 5}, {5, WINDOW_H}, {5, 7}};
    for (const POINT& ptPlace : aPlaces) {
        // Every round starts from the same known place, and its move is pumped away here, so a
        // WM_MOUSEMOVE found later could only come from the place given. Two messages, the press
        // and the release, mean it was ignored.
        PushMotion(5, 7);
        Pumped({WM_MOUSEMOVE});
        PlatformPointerFoundAt(m_hWnd, ptPlace.x, ptPlace.y);
        PushButton(true, SDL_BUTTON_LEFT, 1, 5, 7);
        PushButton(false, SDL_BUTTON_LEFT, 1, 5, 7);
        auto lMessages = Pumped({WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP});
        ASSERT_EQ(2u, lMessages.size()) << ptPlace.x << "," << ptPlace.y;
        for (const MSG& msg : lMessages) {
            EXPECT_EQ(5, GET_X_LPARAM(msg.lParam)) << ptPlace.x << "," << ptPlace.y;
            EXPECT_EQ(7, GET_Y_LPARAM(msg.lParam)) << ptPlace.x << "," << ptPlace.y;
        }
    }
}

TEST_F(WinEventPumpTest, ButtonsBecomeButtonMessagesWithDoubleClicksForTheClass) {
    PushButton(true, SDL_BUTTON_LEFT, 1, 3, 4);
    PushButton(false, SDL_BUTTON_LEFT, 1, 3, 4);
    // A click count of 2 turns the press into WM_LBUTTONDBLCLK in place of a second
    // WM_LBUTTONDOWN. No release follows, so the left button is still held when the right one goes
    // down.
    PushButton(true, SDL_BUTTON_LEFT, 2, 3, 4);
    PushButton(true, SDL_BUTTON_RIGHT, 1, 3, 4);
    PushButton(false, SDL_BUTTON_RIGHT, 1, 3, 4);
    // No first middle click was pushed, so the double click is taken from SDL's count and not from
    // earlier messages.
    PushButton(true, SDL_BUTTON_MIDDLE, 2, 3, 4);
    auto lButtons = Pumped({WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN, WM_RBUTTONUP,
                            WM_MBUTTONDOWN, WM_MBUTTONDBLCLK});
    const UINT aExpected[] = {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK,
                              WM_RBUTTONDOWN, WM_RBUTTONUP, WM_MBUTTONDBLCLK};
    ASSERT_EQ(6u, lButtons.size());
    for (size_t i = 0; i < lButtons.size(); ++i) EXPECT_EQ(aExpected[i], lButtons[i].message) << i;
    // wParam holds the buttons as they are after the event: a press includes its own button, a
    // release does not. The right press therefore reports left and right together.
    EXPECT_EQ(static_cast<WPARAM>(MK_LBUTTON), lButtons[0].wParam);
    EXPECT_EQ(0u, lButtons[1].wParam);
    EXPECT_EQ(3, GET_X_LPARAM(lButtons[0].lParam));
    EXPECT_EQ(4, GET_Y_LPARAM(lButtons[0].lParam));
    EXPECT_EQ(static_cast<WPARAM>(MK_LBUTTON | MK_RBUTTON), lButtons[3].wParam);
    EXPECT_NE(0, GetAsyncKeyState(VK_MBUTTON) & 0x8000);
}

// Hands everything to the default procedure and records nothing, so the test's class differs from
// the fixture's in more than its style.
LRESULT PlainProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

TEST_F(WinEventPumpTest, AClassWithoutDoubleClicksGetsASecondDown) {
    // The style stays zero, without CS_DBLCLKS. Windows sends double-click messages only to
    // classes that ask for them, so the press with a click count of 2 must arrive as a plain
    // WM_LBUTTONDOWN.
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = PlainProc;
    wc.lpszClassName = "NoDoubleClicks";
    ASSERT_NE(0, RegisterClassExA(&wc));
    HWND hPlain = CreateWindowExA(0, "NoDoubleClicks", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
                                  nullptr, nullptr);
    ASSERT_NE(nullptr, hPlain);
    SDL_Event ev = {};
    // The event's state field stays zero, which is SDL_RELEASED, so the press has to be recognized
    // by the event type.
    ev.type = SDL_MOUSEBUTTONDOWN;
    ev.button.windowID = SdlId(hPlain);
    ev.button.button = SDL_BUTTON_LEFT;
    ev.button.clicks = 2;
    ASSERT_EQ(1, SDL_PushEvent(&ev));
    auto lButtons = Pumped({WM_LBUTTONDOWN, WM_LBUTTONDBLCLK});
    ASSERT_EQ(1u, lButtons.size());
    EXPECT_EQ(static_cast<UINT>(WM_LBUTTONDOWN), lButtons[0].message);
    EXPECT_EQ(hPlain, lButtons[0].hwnd);
}

// A wheel turn in SDL notches, its direction flag and the delta expected in the high word of
// wParam.
struct CWheelCase {
    const char* m_pszName;
    Sint32 m_nY;
    Uint32 m_nDirection;
    int m_nDelta;
};

// Test names say which case failed; the raw bytes would not.
void PrintTo(const CWheelCase& test, std::ostream* pOut) { *pOut << test.m_pszName; }

class WinEventPumpWheelTest : public WinEventPumpTest, public ::testing::WithParamInterface<CWheelCase> {};

TEST_P(WinEventPumpWheelTest, WheelNotchesAreWheelDeltasWithScreenCoordinates) {
    // The wheel event is given no position, so the place in the message must come from this
    // motion.
    SDL_Event motion = {};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = SdlId(m_hWnd);
    motion.motion.x = 1;
    motion.motion.y = 2;
    ASSERT_EQ(1, SDL_PushEvent(&motion));
    SDL_Event ev = {};
    ev.type = SDL_MOUSEWHEEL;
    ev.wheel.windowID = SdlId(m_hWnd);
    ev.wheel.y = GetParam().m_nY;
    ev.wheel.direction = GetParam().m_nDirection;
    ASSERT_EQ(1, SDL_PushEvent(&ev));
    auto lWheels = Pumped({WM_MOUSEWHEEL});
    ASSERT_EQ(1u, lWheels.size());
    EXPECT_EQ(GetParam().m_nDelta, GET_WHEEL_DELTA_WPARAM(lWheels[0].wParam));
    EXPECT_EQ(0, LOWORD(lWheels[0].wParam));
    // Unlike the other mouse messages, WM_MOUSEWHEEL carries screen coordinates, so the window's
    // position is added to (1, 2).
    EXPECT_EQ(WINDOW_X + 1, GET_X_LPARAM(lWheels[0].lParam));
    EXPECT_EQ(WINDOW_Y + 2, GET_Y_LPARAM(lWheels[0].lParam));
}

// A notch is worth 120, and SDL_MOUSEWHEEL_FLIPPED reverses the sign. 1000 notches would be
// 120000, which does not fit a signed 16-bit word: cut to 16 bits it would read as -11072, a turn
// the other way, so it is held at 32767.
INSTANTIATE_TEST_SUITE_P(Wheel, WinEventPumpWheelTest,
                         ::testing::Values(CWheelCase{"Up", 1, SDL_MOUSEWHEEL_NORMAL, 120},
                                           CWheelCase{"DownTwo", -2, SDL_MOUSEWHEEL_NORMAL, -240},
                                           CWheelCase{"Flipped", 1, SDL_MOUSEWHEEL_FLIPPED, -120},
                                           CWheelCase{"Clamped", 1000, SDL_MOUSEWHEEL_NORMAL, 32767}),
                         [](const ::testing::TestParamInfo<CWheelCase>& info) {
                             return std::string(info.param.m_pszName);
                         });

TEST_F(WinEventPumpTest, EventsForUnknownWindowsGoToTheFocusWindowOrNowhere) {
    SDL_Event ev = {};
    ev.type = SDL_KEYDOWN;
    // SDL gives no window the ID 0, so the key falls to the window with the focus.
    ev.key.windowID = 0;
    ev.key.keysym.sym = SDLK_b;
    ASSERT_EQ(1, SDL_PushEvent(&ev));
    auto lKeys = Pumped({WM_KEYDOWN});
    ASSERT_EQ(1u, lKeys.size());
    EXPECT_EQ(m_hWnd, lKeys[0].hwnd);

    SetFocus(nullptr);
    // SDL_PushEvent copies the event into its queue, so the same variable can be changed and
    // pushed again. The other key makes sure the polled state checked below comes from this event.
    ev.key.keysym.sym = SDLK_c;
    ASSERT_EQ(1, SDL_PushEvent(&ev));
    EXPECT_TRUE(Pumped({WM_KEYDOWN}).empty());
    EXPECT_NE(0, GetAsyncKeyState('C') & 0x8000) << "the state changes even without a window to tell";

    // SDL_Event is a union, so the fields read for a close are set anew over the key event. No
    // window has the focus now, and a close for an unknown ID must reach nobody.
    ev.type = SDL_WINDOWEVENT;
    ev.window.windowID = 0xFFFF;
    ev.window.event = SDL_WINDOWEVENT_CLOSE;
    ASSERT_EQ(1, SDL_PushEvent(&ev));
    EXPECT_TRUE(Pumped({WM_CLOSE}).empty());
}

TEST_F(WinEventPumpTest, EventsArePumpedOnlyOnTheWindowThread) {
    SDL_Event ev = {};
    ev.type = SDL_WINDOWEVENT;
    ev.window.windowID = SdlId(m_hWnd);
    ev.window.event = SDL_WINDOWEVENT_EXPOSED;
    ASSERT_EQ(1, SDL_PushEvent(&ev));
    // Starts as TRUE so that the check can pass only if the thread really stored FALSE. The join
    // must come before the read, since both threads use this variable.
    BOOL bFound = TRUE;
    std::thread other([&] {
        MSG msg;
        bFound = PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);
    });
    other.join();
    EXPECT_FALSE(bFound);
    // The other thread must also have left the SDL event in place: the window thread still gets
    // its one WM_PAINT from it.
    EXPECT_EQ(1u, Pumped({WM_PAINT}).size());
}

}  // namespace
