// System metrics, parameters, device capabilities, the pointer, message boxes and
// string resources under SDL's dummy video driver.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>

#include "WinMessages.h"
#include "WinSystem.h"
#include "WinWindow.h"

namespace {

// Gives every test the same start: SDL's dummy driver is chosen before anything starts video, and
// afterwards the message box handler is removed and video is shut down. Both are state of the
// whole process and would otherwise carry over into the next test.
class WinSystemTest : public ::testing::Test {
protected:
    // The last argument overwrites an existing value, which matters after a test that has selected
    // a different driver.
    void SetUp() override { setenv("SDL_VIDEODRIVER", "dummy", 1); }
    void TearDown() override {
        // A handler left installed would go on answering the message boxes of later tests.
        SetMessageBoxHandler(nullptr);
        PlatformShutdownVideo();
    }
};

TEST_F(WinSystemTest, ScreenMetricsAreTheDesktopMode) {
    // The metrics are read before SDL is asked directly, because SDL can report the desktop mode
    // only once video is running, and nothing in this test starts it explicitly.
    int nWidth = GetSystemMetrics(SM_CXSCREEN);
    int nHeight = GetSystemMetrics(SM_CYSCREEN);
    SDL_DisplayMode mode;
    ASSERT_EQ(0, SDL_GetDesktopDisplayMode(0, &mode));
    EXPECT_EQ(mode.w, nWidth);
    EXPECT_EQ(mode.h, nHeight);
    EXPECT_GT(nWidth, 0);
    // The full-screen sizes equal the whole screen: nothing is taken off for a title bar or a
    // taskbar.
    EXPECT_EQ(nWidth, GetSystemMetrics(SM_CXFULLSCREEN));
    EXPECT_EQ(nHeight, GetSystemMetrics(SM_CYFULLSCREEN));
}

TEST_F(WinSystemTest, FixedMetrics) {
    EXPECT_EQ(0, GetSystemMetrics(SM_SWAPBUTTON));
    EXPECT_EQ(4, GetSystemMetrics(SM_CXDOUBLECLK));
    EXPECT_EQ(4, GetSystemMetrics(SM_CYDOUBLECLK));
    // An index that is not supported answers 0 and not an error.
    EXPECT_EQ(0, GetSystemMetrics(9999));
    EXPECT_EQ(500u, GetDoubleClickTime());
}

TEST_F(WinSystemTest, WithoutVideoTheScreenIs640By480AndNoWindowCanBeCreated) {
    // Has to come before the first call that starts video, since SDL reads the variable when it
    // initialises. From then on the sizes are the fallback of 640 by 480 and the depth is 32 bits.
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    EXPECT_EQ(640, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(480, GetSystemMetrics(SM_CYFULLSCREEN));
    EXPECT_EQ(32, GetDeviceCaps(GetDC(nullptr), BITSPIXEL));
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "NoVideoClass";
    // Registering a class needs no video, so this must succeed. The null window below is then due
    // to the missing driver and not to an unknown class.
    ASSERT_NE(0, RegisterClassExA(&wc));
    EXPECT_EQ(nullptr,
              CreateWindowExA(0, "NoVideoClass", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr));
    BOOL bActive = FALSE;
    // The screen saver state comes from the video system, so the query fails where the metrics
    // have fallback values.
    EXPECT_FALSE(SystemParametersInfoA(SPI_GETSCREENSAVEACTIVE, 0, &bActive, 0));
    // The failure is remembered until video is shut down; then a good driver works.
    PlatformShutdownVideo();
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    EXPECT_TRUE(PlatformInitVideo());
}

TEST_F(WinSystemTest, SystemParametersAnswerTheFixedValues) {
    // The 99s match none of the expected answers, so a call that returned TRUE without writing its
    // output would be noticed.
    UINT nDelay = 99;
    DWORD dwSpeed = 99;
    UINT nLines = 99;
    EXPECT_TRUE(SystemParametersInfoA(SPI_GETKEYBOARDDELAY, 0, &nDelay, 0));
    EXPECT_TRUE(SystemParametersInfoA(SPI_GETKEYBOARDSPEED, 0, &dwSpeed, 0));
    EXPECT_TRUE(SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &nLines, 0));
    EXPECT_EQ(1u, nDelay);
    EXPECT_EQ(31u, dwSpeed);
    EXPECT_EQ(3u, nLines);
    // A query without a place for its answer fails, and so does an action code that is not
    // supported, even with a usable pointer.
    EXPECT_FALSE(SystemParametersInfoA(SPI_GETKEYBOARDDELAY, 0, nullptr, 0));
    EXPECT_FALSE(SystemParametersInfoA(SPI_GETSCREENSAVEACTIVE, 0, nullptr, 0));
    EXPECT_FALSE(SystemParametersInfoA(0x7777, 0, &nDelay, 0));
}

TEST_F(WinSystemTest, TheScreenSaverSwitchIsReadBack) {
    BOOL bActive = FALSE;
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETSCREENSAVEACTIVE, 0, &bActive, 0));
    // SDL turns the screen saver off by default when its video starts, so TRUE here shows that
    // this has been undone.
    EXPECT_TRUE(bActive) << "starting video leaves the screen saver as the system has it";
    // The set action takes its new value in the second argument; the pointer is not used and may
    // be null.
    ASSERT_TRUE(SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, FALSE, nullptr, SPIF_SENDCHANGE));
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETSCREENSAVEACTIVE, 0, &bActive, 0));
    EXPECT_FALSE(bActive);
    ASSERT_TRUE(SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, TRUE, nullptr, SPIF_SENDCHANGE));
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETSCREENSAVEACTIVE, 0, &bActive, 0));
    EXPECT_TRUE(bActive);
}

TEST_F(WinSystemTest, DeviceCapsGiveTheDesktopDepth) {
    HDC hDC = GetDC(nullptr);
    ASSERT_NE(nullptr, hDC);
    int nBits = GetDeviceCaps(hDC, BITSPIXEL);
    SDL_DisplayMode mode;
    ASSERT_EQ(0, SDL_GetDesktopDisplayMode(0, &mode));
    // Counts storage bits and not colour bits. A format such as SDL_PIXELFORMAT_RGB888 has 24 bits
    // of colour in 4 bytes, which gives 4 * 8 = 32.
    EXPECT_EQ(static_cast<int>(SDL_BYTESPERPIXEL(mode.format)) * 8, nBits);
    EXPECT_EQ(1, GetDeviceCaps(hDC, PLANES));
    EXPECT_EQ(0, GetDeviceCaps(hDC, 9999));
    // A null device context has no capabilities and answers 0 even for a known index. Releasing
    // one reports failure in the same way.
    EXPECT_EQ(0, GetDeviceCaps(nullptr, BITSPIXEL));
    EXPECT_EQ(1, ReleaseDC(nullptr, hDC));
    EXPECT_EQ(0, ReleaseDC(nullptr, nullptr));
}

TEST_F(WinSystemTest, GetDCRefusesAStaleWindow) {
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "DcClass";
    ASSERT_NE(0, RegisterClassExA(&wc));
    HWND hWnd = CreateWindowExA(0, "DcClass", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, hWnd);
    EXPECT_NE(nullptr, GetDC(hWnd));
    DestroyWindow(hWnd);
    // The handle is no longer null but its window is gone, so it must not be mistaken for the null
    // handle that stands for the screen.
    EXPECT_EQ(nullptr, GetDC(hWnd));
}

TEST_F(WinSystemTest, CursorVisibilityFollowsSetCursorAndTheDisplayCounter) {
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "CursorClass";
    ASSERT_NE(0, RegisterClassExA(&wc));
    HWND hWnd =
        CreateWindowExA(0, "CursorClass", "", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, hWnd);

    HCURSOR hArrow = LoadCursorA(nullptr, IDC_ARROW);
    ASSERT_NE(nullptr, hArrow);
    EXPECT_EQ(nullptr, LoadCursorA(nullptr, "CustomPointer"));
    // SetCursor returns the cursor it replaces, so the arrow must have been current before any
    // call here. Setting null hides the pointer, and the next call in turn returns that null.
    EXPECT_EQ(hArrow, SetCursor(nullptr));
    EXPECT_EQ(SDL_DISABLE, SDL_ShowCursor(SDL_QUERY));
    EXPECT_EQ(nullptr, SetCursor(hArrow));
    EXPECT_EQ(SDL_ENABLE, SDL_ShowCursor(SDL_QUERY));

    // The counter starts at 0 and ShowCursor returns its new value: -1, -2, -1, 0. The pointer is
    // visible only with a cursor set and a count of at least 0, so the first TRUE call, which
    // reaches -1, does not show it yet.
    EXPECT_EQ(-1, ShowCursor(FALSE));
    EXPECT_EQ(SDL_DISABLE, SDL_ShowCursor(SDL_QUERY));
    EXPECT_EQ(-2, ShowCursor(FALSE));
    EXPECT_EQ(-1, ShowCursor(TRUE));
    EXPECT_EQ(SDL_DISABLE, SDL_ShowCursor(SDL_QUERY)) << "shown only from a count of 0";
    EXPECT_EQ(0, ShowCursor(TRUE));
    EXPECT_EQ(SDL_ENABLE, SDL_ShowCursor(SDL_QUERY));
}

// Keeps what the handler was given. The texts are copied into strings, so they can be compared
// after the message box call has returned.
struct CBoxCall {
    HWND m_hOwner;
    std::string m_sText;
    std::string m_sCaption;
    UINT m_nType;
};
// Global because the handler is a plain function with no argument through which a test could pass
// its own record.
CBoxCall g_lastBox;

// Both texts must be non-null here, since they are turned into std::string objects.
int AnswerNo(HWND hOwner, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
    g_lastBox = {hOwner, lpText, lpCaption, uType};
    return IDNO;
}

TEST_F(WinSystemTest, TheMessageBoxHandlerAnswersInsteadOfTheBox) {
    SetMessageBoxHandler(AnswerNo);
    // The default answer to this box would be IDYES, so IDNO can only have come from the handler.
    // The style flags must reach it whole, icon included.
    EXPECT_EQ(IDNO, MessageBoxA(nullptr, "Quit the game?", "Quorvel", MB_YESNO | MB_ICONQUESTION));
    EXPECT_EQ("Quit the game?", g_lastBox.m_sText);
    EXPECT_EQ("Quorvel", g_lastBox.m_sCaption);
    EXPECT_EQ(static_cast<UINT>(MB_YESNO | MB_ICONQUESTION), g_lastBox.m_nType);
}

// One style together with the button that must answer when nobody can press one. The name also
// becomes part of the test's name, so it must be unique and contain only letters and digits.
struct CDefaultCase {
    const char* m_pszName;
    UINT m_nType;
    int m_nAnswer;
};

// Test names say which case failed; the raw bytes would not.
void PrintTo(const CDefaultCase& test, std::ostream* pOut) { *pOut << test.m_pszName; }

class WinSystemMessageBoxTest : public WinSystemTest, public ::testing::WithParamInterface<CDefaultCase> {};

TEST_P(WinSystemMessageBoxTest, WithoutADisplayTheDefaultButtonAnswersAndTheTextGoesToStderr) {
    ASSERT_TRUE(PlatformInitVideo());
    ::testing::internal::CaptureStderr();
    // No handler is installed, so this goes the default way: the call returns at once and writes
    // the caption and the text to stderr as "caption: text".
    int nAnswer = MessageBoxA(nullptr, "Disc 2 please", "Quorvel", GetParam().m_nType);
    std::string sErr = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(GetParam().m_nAnswer, nAnswer);
    EXPECT_NE(std::string::npos, sErr.find("Quorvel: Disc 2 please")) << sErr;
}

// The default flag counts buttons from the left: the second of Yes, No, Cancel is IDNO and the
// third is IDCANCEL. If the box has no such button, as with the third of Yes and No, the first one
// answers. Icon and modal flags share the same value and must not disturb the choice.
INSTANTIATE_TEST_SUITE_P(
    Defaults, WinSystemMessageBoxTest,
    ::testing::Values(CDefaultCase{"Ok", MB_OK, IDOK}, CDefaultCase{"OkSecondMissing", MB_OK | MB_DEFBUTTON2, IDOK},
                      CDefaultCase{"OkCancel", MB_OKCANCEL, IDOK},
                      CDefaultCase{"OkCancelSecond", MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
                      CDefaultCase{"YesNo", MB_YESNO, IDYES},
                      CDefaultCase{"YesNoSecond", MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION, IDNO},
                      CDefaultCase{"YesNoThirdMissing", MB_YESNO | MB_DEFBUTTON3, IDYES},
                      CDefaultCase{"YesNoCancelSecond", MB_YESNOCANCEL | MB_DEFBUTTON2, IDNO},
                      CDefaultCase{"YesNoCancelThird", MB_YESNOCANCEL | MB_DEFBUTTON3 | MB_SYSTEMMODAL, IDCANCEL}),
    [](const ::testing::TestParamInfo<CDefaultCase>& info) { return std::string(info.param.m_pszName); });

TEST_F(WinSystemTest, AMessageBoxWithoutTextOrCaptionStillAnswers) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(IDOK, MessageBoxA(nullptr, nullptr, nullptr, MB_OK));
    // A null caption is replaced by "Error", and the null text adds nothing after the colon.
    EXPECT_NE(std::string::npos, ::testing::internal::GetCapturedStderr().find("Error: "));
}

TEST_F(WinSystemTest, StringResourcesAreCopiedWithinTheBuffer) {
    RegisterStringResource(6, "Unsupported desktop depth");
    char szBuffer[32];
    EXPECT_EQ(25, LoadStringA(nullptr, 6, szBuffer, sizeof(szBuffer)));
    EXPECT_STREQ("Unsupported desktop depth", szBuffer);
    // The size includes the terminator: 5 bytes hold 4 characters and the zero, and the return
    // value counts only the characters. With a size of 1 there is room for the terminator alone.
    EXPECT_EQ(4, LoadStringA(nullptr, 6, szBuffer, 5));
    EXPECT_STREQ("Unsu", szBuffer);
    EXPECT_EQ(0, LoadStringA(nullptr, 6, szBuffer, 1));
    EXPECT_STREQ("", szBuffer);

    // Makes the buffer non-empty, so the check below proves that an unknown id writes an empty
    // string and does not leave the old text.
    szBuffer[0] = 'x';
    EXPECT_EQ(0, LoadStringA(nullptr, 7, szBuffer, sizeof(szBuffer)));
    EXPECT_STREQ("", szBuffer);
    EXPECT_EQ(0, LoadStringA(nullptr, 6, nullptr, 10));
    szBuffer[0] = 'x';
    EXPECT_EQ(0, LoadStringA(nullptr, 6, szBuffer, 0));
    EXPECT_EQ('x', szBuffer[0]) << "a zero-sized buffer is not written";

    // Registering an id again replaces its text and does not keep the first one.
    RegisterStringResource(6, "Replaced");
    EXPECT_EQ(8, LoadStringA(nullptr, 6, szBuffer, sizeof(szBuffer)));
    EXPECT_STREQ("Replaced", szBuffer);
}

// The machine's memory from the system, in the original's 32-bit field.
TEST_F(WinSystemTest, PhysicalMemoryIsTheSystemsSaturatedTo32Bits) {
    // Both factors are widened before they are multiplied, so the product cannot overflow a 32-bit
    // type on a machine with more than 4 GB.
    const unsigned long long nSystem = static_cast<unsigned long long>(sysconf(_SC_PHYS_PAGES)) *
                                       static_cast<unsigned long long>(sysconf(_SC_PAGESIZE));
    MEMORYSTATUS cStatus;
    // Fills the structure with non-zero bytes, so that each field checked below must have been
    // written by the call, the zero one included.
    std::memset(&cStatus, 0xAB, sizeof(cStatus));
    GlobalMemoryStatus(&cStatus);
    EXPECT_EQ(cStatus.dwLength, sizeof(MEMORYSTATUS));
    EXPECT_EQ(cStatus.dwTotalPhys, nSystem > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<DWORD>(nSystem));
    EXPECT_EQ(cStatus.dwAvailVirtual, 0u);
    struct CCase {
        ULONGLONG nBytes;
        DWORD nReported;
    };
    // Covers both sides of the 32-bit limit. 0xFFFFFFFF still fits exactly; one byte more would be
    // cut to 0 if only the low half were kept, and so would 24 GB, which is 0x600000000. Both must
    // report the maximum instead.
    const CCase CASES[] = {
        {20000000, 20000000},
        {0xFFFFFFFFull, 0xFFFFFFFFu},
        {0x100000000ull, 0xFFFFFFFFu},
        {24ull << 30, 0xFFFFFFFFu},
    };
    for (const CCase& c : CASES) {
        PlatformSetFakePhysicalMemory(c.nBytes);
        GlobalMemoryStatus(&cStatus);
        EXPECT_EQ(cStatus.dwTotalPhys, c.nReported) << c.nBytes;
    }
    PlatformSetFakePhysicalMemory(0);
    // There is nothing to compare here: the call only has to return when given no structure.
    GlobalMemoryStatus(nullptr);
}

}  // namespace
